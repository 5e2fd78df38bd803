/*
 * Works on real files through C streams and std::filesystem. CreateNew and OpenExisting enter each
 * stream in `open_` under a fresh handle; Write, Flush, SetEnd and Close find it there, and an
 * unknown handle gives the EBADF text. Close drops the entry, and the destructor closes whatever
 * is left. Query, Replace, MoveNew and Remove take paths instead, though Remove also looks through
 * `open_`.
 */
#include "platform/sim/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::sim {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxName = 255;

// The result is false so that a caller can set the text and leave in one return statement.
bool Failed(const std::error_code& code, std::string& error) {
  error = code.message();
  return false;
}

bool FailedWithErrno(std::string& error) {
  error = std::strerror(errno);
  return false;
}

// A file a new one in its place would not be: one of several names for it,
// or in a folder that takes no new file (as its permissions say; the sim
// runs where users may own no file but their own).
bool OnlyInPlace(const fs::path& file, std::error_code& code) {
  // On an error the count is the largest uintmax_t, so this returns true with `code` set; Query
  // therefore checks `code` before it hands out the kind.
  if (fs::hard_link_count(file, code) > 1) return true;
  // A bare name such as "a.bmp" has an empty parent path, so "." stands for its folder.
  const fs::perms folder =
      fs::status(file.parent_path().empty() ? "." : file.parent_path(), code).permissions();
  return !code && (folder & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

Files::~Files() {
  for (auto& [handle, file] : open_) std::fclose(file.stream);
}

// Follows symbolic links by hand, so that `info` names the final target and not the link. A
// missing file is a success of kind None, also at the end of a dangling link. `info` is set only
// on success.
bool Files::Query(const std::string& path, platform::PathInfo& info, std::string& error) {
  std::error_code code;
  fs::path target = path;
  // What every file system the program meets refuses, whatever the C
  // library makes of it.
  for (const fs::path& name : target) {
    // The limit holds for each component, not the whole path: a name of 255 bytes passes, one of
    // 256 is refused.
    if (name.string().size() > kMaxName)
      return Failed(std::make_error_code(std::errc::filename_too_long), error);
  }
  // A chain of 40 links is followed to its end; a 41st link, or a circle, ends in the error.
  for (int links = 0; fs::is_symlink(fs::symlink_status(target, code)); ++links) {
    if (links == 40)
      return Failed(std::make_error_code(std::errc::too_many_symbolic_link_levels), error);
    const fs::path text = fs::read_symlink(target, code);
    if (code) return Failed(code, error);
    // A relative link counts from the link's own folder: /a/b pointing to c/d gives /a/c/d.
    target = text.is_absolute() ? text : target.parent_path() / text;
  }
  const fs::file_status status = fs::symlink_status(target, code);
  // A missing file may set `code` too, so its type is what lets it through.
  if (code && status.type() != fs::file_type::not_found) return Failed(code, error);
  platform::PathKind kind = platform::PathKind::Other;
  if (status.type() == fs::file_type::not_found) {
    kind = platform::PathKind::None;
  } else if (status.type() == fs::file_type::regular) {
    const bool writable = (status.permissions() & fs::perms::owner_write) != fs::perms::none;
    kind = !writable                   ? platform::PathKind::ReadOnlyFile
           : OnlyInPlace(target, code) ? platform::PathKind::InPlaceFile
                                       : platform::PathKind::File;
    if (code) return Failed(code, error);
  }
  info = platform::PathInfo{kind, target.string()};
  return true;
}

platform::Handle Files::CreateNew(const std::string& path, std::string& error) {
  // Not atomic, as the system's exclusive creation is, but no other
  // program races the sim's.
  std::error_code code;
  // symlink_status looks at the link itself, so even a dangling link counts as existing; fopen
  // would follow it and create its target.
  if (fs::exists(fs::symlink_status(path, code))) {
    Failed(std::make_error_code(std::errc::file_exists), error);
    return 0;
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (file == nullptr) {
    FailedWithErrno(error);
    return 0;
  }
  return Add(file, path);
}

platform::Handle Files::OpenExisting(const std::string& path, std::string& error) {
  std::error_code code;
  // A link is refused even when it leads to a regular file; Query gives the resolved path. A
  // folder or link leaves `code` clear, hence the fallback error.
  if (!fs::is_regular_file(fs::symlink_status(path, code))) {
    Failed(code ? code : std::make_error_code(std::errc::no_such_file_or_directory), error);
    return 0;
  }
  errno = 0;
  // This mode keeps the old content, so a shorter new one leaves a tail until SetEnd cuts it.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) {
    FailedWithErrno(error);
    return 0;
  }
  return Add(file, path);
}

platform::Handle Files::Add(std::FILE* stream, const std::string& path) {
  const platform::Handle handle = handles_.Next();
  open_[handle] = OpenFile{stream, path};
  return handle;
}

// The pointer leads into `open_` and is good only until Close erases the entry.
const Files::OpenFile* Files::Find(platform::Handle file, std::string& error) const {
  auto found = open_.find(file);
  if (found != open_.end()) return &found->second;
  error = std::strerror(EBADF);
  return nullptr;
}

std::FILE* Files::FindStream(platform::Handle file, std::string& error) const {
  const OpenFile* found = Find(file, error);
  return found ? found->stream : nullptr;
}

bool Files::Write(platform::Handle file, const void* data, std::size_t size,
                  std::optional<std::size_t> limit, std::size_t& written, std::string& error) {
  written = 0;
  std::FILE* stream = FindStream(file, error);
  if (stream == nullptr) return false;
  // With size 100 and limit 40, 40 bytes go out, `written` is 40 and the call returns false.
  const std::size_t wanted = limit ? std::min(*limit, size) : size;
  errno = 0;
  written = std::fwrite(data, 1, wanted, stream);
  // Flushing here makes a failure such as a full disk show in this call and not in a later one.
  const bool flushed = std::fflush(stream) == 0;
  if (written == size && flushed) return true;
  // errno is still 0 when only the limit cut the write short, and the text is then empty.
  error = errno != 0 ? std::strerror(errno) : "";
  return false;
}

bool Files::Flush(platform::Handle file, std::string& error) {
  std::FILE* stream = FindStream(file, error);
  if (stream == nullptr) return false;
  errno = 0;
  return std::fflush(stream) == 0 || FailedWithErrno(error);
}

bool Files::SetEnd(platform::Handle file, std::string& error) {
  const OpenFile* open = Find(file, error);
  if (open == nullptr) return false;
  errno = 0;
  const long end = std::ftell(open->stream);
  // The buffer must be empty before the resize, which goes by path and not through the stream.
  // After 600 bytes written over a file of 1000, `end` is 600 and the rest is cut.
  if (end < 0 || std::fflush(open->stream) != 0) return FailedWithErrno(error);
  std::error_code code;
  fs::resize_file(open->path, static_cast<std::uintmax_t>(end), code);
  return !code || Failed(code, error);
}

bool Files::Close(platform::Handle file, std::string& error) {
  std::FILE* stream = FindStream(file, error);
  if (stream == nullptr) return false;
  errno = 0;
  const bool closed = std::fclose(stream) == 0;
  // The entry goes even when fclose failed, since the stream may not be used again either way.
  open_.erase(file);
  return closed || FailedWithErrno(error);
}

bool Files::Replace(const std::string& replaced, const std::string& replacement,
                    std::string& error) {
  std::error_code code;
  const fs::perms permissions = fs::status(replaced, code).permissions();
  // The new file takes over the old one's permissions before the rename, so a failure here leaves
  // the old file in place.
  if (!code) fs::permissions(replacement, permissions, code);
  if (code) return Failed(code, error);
  fs::rename(replacement, replaced, code);
  return !code || Failed(code, error);
}

bool Files::MoveNew(const std::string& from, const std::string& to, std::string& error) {
  std::error_code code;
  // rename would silently replace a file at `to`, so the check comes first.
  if (fs::exists(fs::symlink_status(to, code)))
    return Failed(std::make_error_code(std::errc::file_exists), error);
  fs::rename(from, to, code);
  return !code || Failed(code, error);
}

bool Files::Remove(const std::string& path, std::string& error) {
  for (const auto& [handle, file] : open_) {
    // Paths are compared as text, in the spelling the file was opened with.
    if (file.path == path) {
      error = std::strerror(EBUSY);
      return false;
    }
  }
  errno = 0;
  if (std::remove(path.c_str()) == 0) return true;
  return FailedWithErrno(error);
}

}  // namespace platform::sim
