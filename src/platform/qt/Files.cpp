#include "platform/qt/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace platform::qt {
namespace {

// Symbolic links the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename that put a file in place is on storage once its folder is.
// Some file systems cannot flush a folder; the file is in place all the same.
void FlushFolderOf(const std::string& path) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

// The text of the link at `path`, resolved against the link's folder.
bool ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  const std::string text(buffer.data(), static_cast<std::size_t>(length));
  if (text.empty()) {
    errno = ENOENT;
    return false;
  }
  target = text.front() == '/' || path.find('/') == std::string::npos
               ? text
               : path.substr(0, path.rfind('/') + 1) + text;
  return true;
}

bool InGroups(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(0, count), group) !=
         groups.begin() + std::max(0, count);
}

// Whether a file renamed into this one's place would be another file: the
// folder takes no new file, or other names lead to the old one, or the old
// one's owner or group is one this user cannot give (another user's file
// in a sticky folder is refused a rename for that reason too).
bool OnlyInPlace(const std::string& path, const struct stat& status) {
  if (status.st_nlink > 1) return true;
  if (::access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return true;
  if (::geteuid() == 0) return false;
  return status.st_uid != ::geteuid() || !InGroups(status.st_gid);
}

// A file without a name in the folder of `path`, where the file system
// makes such files; -1 otherwise.
int OpenUnnamed(const std::string& path) {
  return ::open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// The umask can only be read by setting it; this runs before any other
// thread of the program creates files.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Files::Files(HandleCounter& counter, LastError& error)
    : error_(error), newFileMode_(NewFileMode()), files_(counter) {}

Files::Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool Files::Descriptor::Close() {
  const int fd = fd_;
  fd_ = -1;
  // The kernel links a file by its descriptor alone for a program that may
  // read all files; through /proc, where it is mounted, any program can.
  const bool named =
      name_.empty() ||
      ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD, name_.c_str(),
               AT_SYMLINK_FOLLOW) == 0 ||
      (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) == 0);
  const int linkError = errno;
  // After an interrupted close the descriptor is gone on Linux; retrying
  // could close one opened meanwhile.
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  if (!named) errno = linkError;
  return named && closed;
}

bool Files::Failed() {
  error_.SetFromErrno();
  return false;
}

Files::Descriptor* Files::Find(Handle file) {
  Descriptor* descriptor = files_.Find(file);
  if (!descriptor) error_.Set(std::strerror(EBADF));
  return descriptor;
}

bool Files::Query(const std::string& path, PathInfo& info) {
  // lstat, not open: a pipe or a device is never opened, so never waited on.
  std::string target = path;
  struct stat status = {};
  for (int links = 0;; ++links) {
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno != ENOENT) return Failed();
      info = PathInfo{PathKind::None, target};
      return true;
    }
    if (!S_ISLNK(status.st_mode)) break;
    if (!FollowedHere(target, status)) return false;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return Failed();
    }
    if (!ReadLink(target, target)) return Failed();
  }
  PathKind kind = PathKind::Other;
  if (S_ISREG(status.st_mode)) {
    kind = ::access(target.c_str(), W_OK) != 0 ? PathKind::ReadOnlyFile
           : OnlyInPlace(target, status)       ? PathKind::InPlaceFile
                                               : PathKind::File;
  }
  info = PathInfo{kind, target};
  return true;
}

// Another user may plant a link in a folder everyone writes to, naming a
// file of the victim's; the kernel's own rule (fs.protected_symlinks) is
// kept for the links the program reads itself.
bool Files::FollowedHere(const std::string& link, const struct stat& status) {
  struct stat folder = {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return Failed();
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  if (!shared || status.st_uid == ::geteuid() || status.st_uid == folder.st_uid) return true;
  error_.Set("the link " + link +
             " belongs to another user in a folder everyone may write to, and is not followed");
  return false;
}

Handle Files::CreateNew(const std::string& path) {
  struct stat status = {};
  if (::lstat(path.c_str(), &status) == 0) {
    errno = EEXIST;
    Failed();
    return 0;
  }
  const int unnamed = OpenUnnamed(path);
  if (unnamed >= 0) return Add(unnamed, path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Failed();
    return 0;
  }
  // Nobody else knows the new file yet, so the lock is there at once.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return Add(fd, std::string());
}

Handle Files::OpenExisting(const std::string& path) {
  // Not waiting on a pipe that took the file's place meanwhile.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Failed();
    return 0;
  }
  struct stat status = {};
  bool usable = ::fstat(fd, &status) == 0;
  if (usable && !S_ISREG(status.st_mode)) {
    errno = EINVAL;
    usable = false;
  }
  if (!usable || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    Failed();
    ::close(fd);
    return 0;
  }
  return Add(fd, std::string());
}

Handle Files::Add(int fd, std::string name) {
  return files_.Add(std::make_unique<Descriptor>(fd, std::move(name)));
}

bool Files::Reserve(Handle file, std::size_t size) {
  Descriptor* descriptor = Find(file);
  if (!descriptor) return false;
  if (size == 0) return true;
  if (::fallocate(descriptor->Fd(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
    return true;
  return errno == EOPNOTSUPP || Failed();
}

bool Files::SetEnd(Handle file) {
  Descriptor* descriptor = Find(file);
  if (!descriptor) return false;
  const off_t end = ::lseek(descriptor->Fd(), 0, SEEK_CUR);
  return (end >= 0 && ::ftruncate(descriptor->Fd(), end) == 0) || Failed();
}

bool Files::Write(Handle file, const void* data, std::size_t size, std::size_t& written) {
  written = 0;
  Descriptor* descriptor = Find(file);
  if (!descriptor) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (written < size) {
    // A full disk shows first as a short count; the next call gives the reason.
    const ssize_t result = ::write(descriptor->Fd(), bytes + written, size - written);
    if (result < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    written += static_cast<std::size_t>(result);
  }
  return true;
}

bool Files::Flush(Handle file) {
  Descriptor* descriptor = Find(file);
  if (!descriptor) return false;
  return ::fsync(descriptor->Fd()) == 0 || Failed();
}

bool Files::Close(Handle file) {
  Descriptor* descriptor = Find(file);
  if (!descriptor) return false;
  const bool closed = descriptor->Close();
  if (!closed) error_.SetFromErrno();
  files_.Remove(file);
  return closed;
}

bool Files::Replace(const std::string& replaced, const std::string& replacement) {
  // The file keeps the permissions it had, as it did when it was rewritten
  // in place, and its owner and group where this user may give them.
  struct stat status = {};
  if (::stat(replaced.c_str(), &status) == 0) {
    if (::chown(replacement.c_str(), status.st_uid, status.st_gid) != 0 && errno != EPERM)
      return Failed();
    if (::chmod(replacement.c_str(), status.st_mode & 07777) != 0) return Failed();
  } else if (::chmod(replacement.c_str(), newFileMode_) != 0) {
    return Failed();
  }
  if (::rename(replacement.c_str(), replaced.c_str()) != 0) return Failed();
  FlushFolderOf(replaced);
  return true;
}

bool Files::MoveNew(const std::string& from, const std::string& to) {
  if (::chmod(from.c_str(), newFileMode_) != 0) return Failed();
  int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // File systems that cannot promise not to replace get a plain rename.
  if (moved != 0 && errno == EINVAL) moved = ::rename(from.c_str(), to.c_str());
  if (moved != 0) return Failed();
  FlushFolderOf(to);
  return true;
}

bool Files::Delete(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failed();
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!free && errno == EWOULDBLOCK) errno = EBUSY;
  const bool deleted = free && ::unlink(path.c_str()) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  return deleted || Failed();
}

std::vector<std::string> Files::Find(const std::string& pattern) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(FolderOf(pattern).c_str());
  if (!folder) return names;
  const std::string namePattern = pattern.substr(pattern.rfind('/') + 1);
  while (const dirent* entry = ::readdir(folder)) {
    if (::fnmatch(namePattern.c_str(), entry->d_name, 0) == 0) names.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  return names;
}

}  // namespace platform::qt
