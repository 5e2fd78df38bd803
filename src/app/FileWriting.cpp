#include "app/FileWriting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

// The new file's name: a dot, as much of the rest of the prefix as fits,
// random characters and the suffix. Thirteen random characters of 32 kinds
// carry 64 random bits whatever the target's length, so that nobody can
// take every name a save may choose; one letter case, for Windows.
constexpr char kTemporaryPrefix[] = ".korvane-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kRandomCharacters[] = "0123456789abcdefghijklmnopqrstuv";
constexpr std::size_t kRandomLength = 13;
constexpr std::size_t kShortestTemporaryName = 1 + kRandomLength + sizeof kTemporarySuffix - 1;
// A name that another file took gets another try or two; with 64 random
// bits more would mean something else refuses the file.
constexpr int kNameAttempts = 3;

// The folder part of a path, its delimiter included; empty for a bare name.
std::string FolderOf(const std::string& path, char delimiter) {
  const std::size_t end = path.find_last_of(std::string{delimiter, '/'});
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// A UTF-8 name's length in UTF-16 units, which Windows counts a path's
// length in; Linux counts bytes, never fewer. A name of ASCII characters no
// longer than this is no longer on either system.
std::size_t Utf16Length(std::string_view name) {
  std::size_t units = 0;
  for (const unsigned char byte : name) {
    if ((byte & 0xC0) != 0x80) ++units;  // each character's first byte
    if (byte >= 0xF0) ++units;           // a character beyond 16 bits takes two
  }
  return units;
}

// A name in the target's folder that no user's file has: hidden by its
// leading dot where the system hides by name, and no longer than the
// target's own name where that leaves the random part whole, so that a
// folder deep enough to hold the target just barely holds the new file too.
// Far below any file system's limit for one name.
std::string TemporaryPathBeside(const std::string& folder, const std::string& target) {
  const std::size_t nameLength = Utf16Length(std::string_view(target).substr(folder.size()));
  const std::size_t prefix =
      std::min(std::max(nameLength, kShortestTemporaryName) - kShortestTemporaryName + 1,
               sizeof kTemporaryPrefix - 1);
  std::random_device random;
  std::uint64_t bits = std::uint64_t{random()} << 32 | random();
  // Written out by hand: a formatting call would link a printf family into
  // the Windows program for this one name.
  std::string characters(kRandomLength, '0');
  for (auto character = characters.rbegin(); character != characters.rend();
       ++character, bits >>= 5)
    *character = kRandomCharacters[bits & 31];
  return folder + std::string(kTemporaryPrefix, prefix) + characters + kTemporarySuffix;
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
    made.emplace(system, TemporaryPathBeside(folder, info.target));
    if (made->Created() || !Taken(system, made->Path())) break;
  }
  NewFile& file = *made;
  if (!file.Created()) {
    // The folder takes no new file, or no name longer than the file's own;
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
