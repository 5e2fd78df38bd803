#include "app/FileWriting.h"

#include <cstdint>
#include <optional>
#include <random>

#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

// The new file's name: the prefix, random hexadecimal digits and the
// suffix. Sixteen digits, 64 bits, whatever the target's length: nobody can
// take every name a save may choose. The name is 29 characters, within any
// file system's limit for one name. In a folder so deep that the target's
// path fits the system's limit and the new file's does not, an existing
// file is rewritten in place and a new one cannot be made.
constexpr char kTemporaryPrefix[] = ".korvane-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kRandomDigits = 16;
// A name that another file took gets another try or two; with 64 random
// bits more would mean something else refuses the file.
constexpr int kNameAttempts = 3;

// The folder part of a path, its delimiter included; empty for a bare name.
std::string FolderOf(const std::string& path, char delimiter) {
  const std::size_t end = path.find_last_of(std::string{delimiter, '/'});
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// A name in the folder that no user's file has, hidden by its leading dot
// where the system hides by name.
std::string TemporaryPathIn(const std::string& folder) {
  std::random_device random;
  std::uint64_t bits = std::uint64_t{random()} << 32 | random();
  // Written out by hand: a formatting call would link a printf family into
  // the Windows program for this one name.
  std::string hex(kRandomDigits, '0');
  for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit, bits >>= 4)
    *digit = "0123456789abcdef"[bits & 15];
  return folder + kTemporaryPrefix + hex + kTemporarySuffix;
}

// Whether something, a file or a link, stands at the path, so that a file
// of that name could not be made there.
bool Taken(platform::System& system, const std::string& path) {
  platform::PathInfo info;
  return !system.GetFileAttributes(path, info) || info.kind != platform::PathKind::None ||
         info.target != path;
}

// An open file of the save, closed when the save ends however it ends.
class HeldFile {
 public:
  HeldFile(platform::System& system, platform::Handle handle) : system_(system), handle_(handle) {}
  ~HeldFile() {
    if (handle_ != 0) system_.CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool Open() const { return handle_ != 0; }
  platform::Handle Handle() const { return handle_; }
  bool Close() {
    const platform::Handle handle = handle_;
    handle_ = 0;
    return system_.CloseHandle(handle);
  }

 private:
  platform::System& system_;
  platform::Handle handle_;
};

// The new file until it has taken the target's place: closed and removed
// if the save ends before that.
class NewFile {
 public:
  NewFile(platform::System& system, std::string path)
      : system_(system), path_(std::move(path)), file_(system, system.CreateFile(path_)) {}
  ~NewFile() {
    if (file_.Open()) file_.Close();
    if (created_ && !placed_) system_.DeleteFile(path_);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  bool Created() const { return created_; }
  const std::string& Path() const { return path_; }
  HeldFile& File() { return file_; }
  void Placed() { placed_ = true; }

 private:
  platform::System& system_;
  std::string path_;
  HeldFile file_;
  bool created_ = file_.Open();
  bool placed_ = false;
};

[[noreturn]] void CannotWrite(platform::System& system, const std::string& path,
                              const char* fallback) {
  // The reason is read before the new file is closed and removed, which
  // could replace it.
  throw EWriteError("Cannot write file " + path + ": " +
                    SystemErrorOr(system.LastErrorText(), fallback));
}

void WriteBytes(platform::System& system, const std::string& path, const HeldFile& file,
                const std::uint8_t* data, std::size_t size) {
  std::size_t written = 0;
  if (!system.WriteFile(file.Handle(), data, size, written))
    CannotWrite(system, path, "not all bytes were written");
}

void FlushAndClose(platform::System& system, const std::string& path, HeldFile& file) {
  if (!system.FlushFileBuffers(file.Handle()))
    CannotWrite(system, path, "the bytes did not reach the disk");
  if (!file.Close()) CannotWrite(system, path, "the file could not be closed");
}

// The file itself is rewritten, so it keeps its names, owner and
// permissions. Room for every byte is set aside before the first old one is
// overwritten, so that a full disk refuses with the old file whole; a
// program ended during the write leaves it part new, part old.
void WriteInPlace(platform::System& system, const std::string& path, const std::string& target,
                  const std::uint8_t* data, std::size_t size) {
  HeldFile file(system, system.OpenFile(target));
  if (!file.Open()) throw EFCreateError("Cannot create file " + path);
  if (!system.ReserveFileSpace(file.Handle(), size))
    CannotWrite(system, path, "there is no room for the new file");
  WriteBytes(system, path, file, data, size);
  if (!system.SetEndOfFile(file.Handle()))
    CannotWrite(system, path, "the file could not be cut to its new length");
  FlushAndClose(system, path, file);
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  platform::System& system = TheSystem();
  platform::PathInfo info;
  if (!system.GetFileAttributes(path, info) || info.kind == platform::PathKind::ReadOnlyFile ||
      info.kind == platform::PathKind::Other) {
    throw EFCreateError("Cannot create file " + path);
  }
  if (info.kind == platform::PathKind::InPlaceFile) {
    WriteInPlace(system, path, info.target, data, size);
    return;
  }
  const std::string folder = FolderOf(info.target, system.PathDelimiter());
  std::optional<NewFile> made;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    made.emplace(system, TemporaryPathIn(folder));
    if (made->Created() || !Taken(system, made->Path())) break;
  }
  NewFile& file = *made;
  if (!file.Created()) {
    // The folder takes no new file, or no path as long as the new file's;
    // the file that stands there can still be changed.
    if (info.kind != platform::PathKind::File) throw EFCreateError("Cannot create file " + path);
    WriteInPlace(system, path, info.target, data, size);
    return;
  }
  WriteBytes(system, path, file.File(), data, size);
  FlushAndClose(system, path, file.File());
  const bool placed = info.kind == platform::PathKind::File
                          ? system.ReplaceFile(info.target, file.Path())
                          : system.MoveFileEx(file.Path(), info.target);
  if (!placed) CannotWrite(system, path, "the file could not take the place of the old one");
  file.Placed();
}
