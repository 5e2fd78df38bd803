#include "app/FileWriting.h"

#include <cstdint>
#include <random>

#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

// A name in the target's folder that no user's file has: hidden by its
// leading dot where the system hides by name, of fixed length whatever the
// target's name, and with a random part.
std::string TemporaryPathBeside(const std::string& target, char delimiter) {
  const std::size_t end = target.find_last_of(std::string{delimiter, '/'});
  const std::string folder = end == std::string::npos ? std::string() : target.substr(0, end + 1);
  std::random_device random;
  std::uint64_t bits = std::uint64_t{random()} << 32 | random();
  // Written out by hand: a formatting call would link a printf family into
  // the Windows program for this one name.
  std::string hex(16, '0');
  for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit, bits >>= 4)
    *digit = "0123456789abcdef"[bits & 15];
  return folder + ".korvane-" + hex + ".tmp";
}

// The new file until it has taken the target's place: closed and removed
// if the save ends before that.
class NewFile {
 public:
  NewFile(platform::System& system, std::string path)
      : system_(system),
        path_(std::move(path)),
        handle_(system.CreateFile(path_)),
        created_(handle_ != 0) {}
  ~NewFile() {
    if (handle_ != 0) system_.CloseHandle(handle_);
    if (created_ && !placed_) system_.DeleteFile(path_);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  bool Created() const { return created_; }
  const std::string& Path() const { return path_; }
  platform::Handle Handle() const { return handle_; }
  bool Close() {
    const platform::Handle handle = handle_;
    handle_ = 0;
    return system_.CloseHandle(handle);
  }
  void Placed() { placed_ = true; }

 private:
  platform::System& system_;
  std::string path_;
  platform::Handle handle_;
  bool created_;
  bool placed_ = false;
};

[[noreturn]] void CannotWrite(platform::System& system, const std::string& path,
                              const char* fallback) {
  // The reason is read before the new file is closed and removed, which
  // could replace it.
  throw EWriteError("Cannot write file " + path + ": " +
                    SystemErrorOr(system.LastErrorText(), fallback));
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  platform::System& system = TheSystem();
  platform::PathInfo info;
  if (!system.GetFileAttributes(path, info) || info.kind == platform::PathKind::ReadOnlyFile ||
      info.kind == platform::PathKind::Other) {
    throw EFCreateError("Cannot create file " + path);
  }
  NewFile file(system, TemporaryPathBeside(info.target, system.PathDelimiter()));
  if (!file.Created()) throw EFCreateError("Cannot create file " + path);

  std::size_t written = 0;
  if (!system.WriteFile(file.Handle(), data, size, written))
    CannotWrite(system, path, "not all bytes were written");
  if (!system.FlushFileBuffers(file.Handle()))
    CannotWrite(system, path, "the bytes did not reach the disk");
  if (!file.Close()) CannotWrite(system, path, "the file could not be closed");
  const bool placed = info.kind == platform::PathKind::File
                          ? system.ReplaceFile(info.target, file.Path())
                          : system.MoveFileEx(file.Path(), info.target);
  if (!placed) CannotWrite(system, path, "the file could not take the place of the old one");
  file.Placed();
}
