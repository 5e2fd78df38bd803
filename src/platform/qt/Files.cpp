#include "platform/qt/Files.h"

#include <fcntl.h>
#include <stdio.h>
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

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The rename or link that put a file in place is on storage once its folder
// is. Some file systems cannot flush a folder, nor can one that this user
// may not read be opened to be flushed; the file is in place all the same.
void FlushFolder(int folder) {
  const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  ::fsync(readable);
  ::close(readable);
}

// The kernel links a file by its descriptor alone for a program that may
// read all files; through /proc, where it is mounted, any program can. A
// link never replaces what stands at the name.
bool LinkAt(int fd, int folder, const std::string& name) {
  return ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), folder, name.c_str(),
                  AT_SYMLINK_FOLLOW) == 0 ||
         (errno == ENOENT && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0);
}

// A sticky folder that everyone may write: another user may make names in it.
bool Shared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
// folder takes no new file, or the old one's owner or group is one this
// user cannot give (another user's file in a sticky folder is refused a
// rename for that reason too).
bool OnlyInPlace(const std::string& path, const struct stat& status) {
  if (::access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return true;
  if (::geteuid() == 0) return false;
  return status.st_uid != ::geteuid() || !InGroups(status.st_gid);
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
    : error_(error), newFileMode_(NewFileMode()), files_(counter), newFiles_(counter) {}

Files::Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Files::Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool Files::Descriptor::Close() {
  // After an interrupted close the descriptor is gone on Linux; retrying
  // could close one opened meanwhile.
  return ::close(Release()) == 0 || errno == EINTR;
}

bool Files::Failed() {
  error_.SetFromErrno();
  return false;
}

int Files::FdOf(Handle file) {
  if (const Descriptor* existing = files_.Find(file)) return existing->Fd();
  if (const NewFile* made = newFiles_.Find(file)) return made->file.Fd();
  error_.Set(std::strerror(EBADF));
  return -1;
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
  if (S_ISREG(status.st_mode) && ::access(target.c_str(), W_OK) != 0) {
    kind = PathKind::ReadOnlyFile;
  } else if (S_ISREG(status.st_mode)) {
    struct stat folder = {};
    if (status.st_nlink > 1 && ::stat(FolderOf(target).c_str(), &folder) != 0) return Failed();
    const bool shared = status.st_nlink > 1 && Shared(folder);
    // A name another user made for a file is a hard link planted as a
    // symbolic one would be, where the kernel does not refuse it
    // (fs.protected_hardlinks): the file is not written through it.
    const bool inPlace = (status.st_nlink > 1 && !shared) || OnlyInPlace(target, status);
    if (shared && (inPlace || status.st_uid != ::geteuid())) {
      error_.Set("the file " + target +
                 " has several names in a folder everyone may write to, and is not written "
                 "through them");
      return false;
    }
    kind = inPlace ? PathKind::InPlaceFile : PathKind::File;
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
  if (!Shared(folder) || status.st_uid == ::geteuid() || status.st_uid == folder.st_uid)
    return true;
  error_.Set("the link " + link +
             " belongs to another user in a folder everyone may write to, and is not followed");
  return false;
}

Handle Files::CreateNew(const std::string& path) {
  // Every later step acts on this folder, not on its path, which another
  // user who may rename in a folder above could make lead elsewhere.
  Descriptor folder(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Fd() < 0) {
    Failed();
    return 0;
  }
  const std::string name = NameOf(path);
  struct stat status = {};
  if (::fstatat(folder.Fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    Failed();
    return 0;
  }
  bool named = false;
  int fd = ::openat(folder.Fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    named = true;
    fd = ::openat(folder.Fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
  }
  if (fd < 0) {
    Failed();
    return 0;
  }
  return newFiles_.Add(std::make_unique<NewFile>(path, folder.Release(), fd, named));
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
  return files_.Add(std::make_unique<Descriptor>(fd));
}

bool Files::Reserve(Handle file, std::size_t size) {
  const int fd = FdOf(file);
  if (fd < 0) return false;
  if (size == 0) return true;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
  return errno == EOPNOTSUPP || Failed();
}

bool Files::SetEnd(Handle file) {
  const int fd = FdOf(file);
  if (fd < 0) return false;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  return (end >= 0 && ::ftruncate(fd, end) == 0) || Failed();
}

bool Files::Write(Handle file, const void* data, std::size_t size, std::size_t& written) {
  written = 0;
  const int fd = FdOf(file);
  if (fd < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (written < size) {
    // A full disk shows first as a short count; the next call gives the reason.
    const ssize_t result = ::write(fd, bytes + written, size - written);
    if (result < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    written += static_cast<std::size_t>(result);
  }
  return true;
}

bool Files::Flush(Handle file) {
  const int fd = FdOf(file);
  if (fd < 0) return false;
  return ::fsync(fd) == 0 || Failed();
}

bool Files::Close(Handle file) {
  if (std::unique_ptr<NewFile> made = newFiles_.Take(file)) {
    closed_.push_back(std::move(made));
    return true;
  }
  Descriptor* existing = files_.Find(file);
  if (!existing) {
    error_.Set(std::strerror(EBADF));
    return false;
  }
  const bool closed = existing->Close();
  if (!closed) error_.SetFromErrno();
  files_.Remove(file);
  return closed;
}

Files::NewFile* Files::ClosedNew(const std::string& path, const std::string& other) {
  const auto found = std::find_if(closed_.begin(), closed_.end(),
                                  [&](const auto& made) { return made->path == path; });
  if (found == closed_.end()) {
    error_.Set(std::strerror(ENOENT));
    return nullptr;
  }
  if (FolderOf(other) != FolderOf(path)) {
    error_.Set(std::strerror(EXDEV));
    return nullptr;
  }
  return found->get();
}

void Files::Forget(const NewFile* file) {
  closed_.erase(std::find_if(closed_.begin(), closed_.end(),
                             [&](const auto& made) { return made.get() == file; }));
}

// Once the file has a name another user may rename in its folder, nothing
// is done through that name but the move: its mode is its own already.
bool Files::Place(NewFile& made, mode_t mode, const std::string& target, bool replace) {
  const int folder = made.folder.Fd();
  const std::string name = NameOf(made.path);
  if (::fchmod(made.file.Fd(), mode) != 0) return Failed();
  if (!made.named && !replace) {
    if (!LinkAt(made.file.Fd(), folder, NameOf(target))) return Failed();
  } else {
    if (!made.named && !LinkAt(made.file.Fd(), folder, name)) return Failed();
    made.named = true;
    int moved = ::renameat2(folder, name.c_str(), folder, NameOf(target).c_str(),
                            replace ? 0 : RENAME_NOREPLACE);
    // File systems that cannot promise not to replace get a plain rename.
    if (moved != 0 && errno == EINVAL && !replace)
      moved = ::renameat(folder, name.c_str(), folder, NameOf(target).c_str());
    if (moved != 0) return Failed();
  }
  FlushFolder(folder);
  // The bytes were flushed before, which reports what a close could.
  made.file.Close();
  Forget(&made);
  return true;
}

bool Files::Replace(const std::string& replaced, const std::string& replacement) {
  NewFile* made = ClosedNew(replacement, replaced);
  if (!made) return false;
  // The file keeps the permissions it had, as it did when it was rewritten
  // in place, and its owner and group where this user may give them. What
  // stands at the name now is looked at, not followed: a link that took the
  // file's place meanwhile lends it nothing.
  mode_t mode = newFileMode_;
  struct stat status = {};
  if (::fstatat(made->folder.Fd(), NameOf(replaced).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode)) {
    if (::fchown(made->file.Fd(), status.st_uid, status.st_gid) != 0 && errno != EPERM)
      return Failed();
    mode = status.st_mode & 07777;
  }
  return Place(*made, mode, replaced, true);
}

bool Files::MoveNew(const std::string& from, const std::string& to) {
  NewFile* made = ClosedNew(from, to);
  return made && Place(*made, newFileMode_, to, false);
}

bool Files::Delete(const std::string& path) {
  NewFile* made = ClosedNew(path, path);
  if (!made) return false;
  // Only while the name still stands for this file.
  struct stat named = {};
  struct stat own = {};
  const std::string name = NameOf(path);
  if (made->named && ::fstatat(made->folder.Fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      ::fstat(made->file.Fd(), &own) == 0 && SameFile(named, own) &&
      ::unlinkat(made->folder.Fd(), name.c_str(), 0) != 0) {
    return Failed();
  }
  Forget(made);
  return true;
}

}  // namespace platform::qt
