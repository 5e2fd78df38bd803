#include "platform/qt/wayland/PortalPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <cstring>

namespace platform::qt::wayland {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr qint64 kMebibyte = 1024 * 1024;

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Why the file at `path` cannot be one the portal made for this request,
// or "" when it may be. Looked at without opening it: a pipe is never
// waited on.
std::string Refusal(const struct stat& file) {
  if (!S_ISREG(file.st_mode)) return "is not a regular file";
  if (file.st_uid != ::geteuid()) return "belongs to another user";
  if (file.st_nlink != 1) return "has several names";
  return "";
}

// How sure the program is that the open file was made for the request.
enum class Made {
  Before,     // it was there before the request was sent
  ForIt,      // its file system says it was made after
  Uncertain,  // no time of its making is kept, but it was written after
};

// Judged by the time the file was made where its file system keeps one. A
// change of status (a chmod, a new link) moves the change time of any old
// file past the request, so that says nothing. Where only the time of the
// last write is kept, a file written after the request may be the portal's
// picture, and may be someone's file written meanwhile.
Made WhenMade(int fd, const struct stat& opened, RequestTime sent) {
  struct statx birth = {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME)) {
    const timespec made{birth.stx_btime.tv_sec, birth.stx_btime.tv_nsec};
    return Before(made, sent.at) ? Made::Before : Made::ForIt;
  }
  return Before(opened.st_mtim, sent.at) ? Made::Before : Made::Uncertain;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QImage ReadPicture(int fd, QSize largest, LastError& error) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    error.Set("the portal's picture cannot be read: " + file.errorString().toStdString());
    return QImage();
  }
  QImageReader reader(&file);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > largest.width() || size.height() > largest.height())) {
    error.Set("the portal's picture is larger than the desktop");
    return QImage();
  }
  // Qt refuses pictures above 128 MiB unless told otherwise; a desktop of
  // several large screens gives more.
  if (size.isValid()) {
    const qint64 bytes = qint64{size.width()} * size.height() * kBytesPerPixel;
    reader.setAllocationLimit(static_cast<int>(bytes / kMebibyte + 1));
  }
  QImage picture = reader.read();
  if (picture.isNull())
    error.Set("the portal's picture cannot be read: " + reader.errorString().toStdString());
  return picture;
}

}  // namespace

RequestTime RequestTime::Now() {
  // A file's time is the coarse clock's, or the fine clock's, which is never
  // behind it; read here, the fine one could be ahead of a file made after.
  RequestTime time{};
  clock_gettime(CLOCK_REALTIME_COARSE, &time.at);
  return time;
}

QImage TakePortalPicture(const QString& path, RequestTime sent, QSize largest, LastError& error) {
  const QByteArray name = QFile::encodeName(path);
  struct stat named = {};
  if (::lstat(name.constData(), &named) != 0) {
    error.Set("the portal's picture " + path.toStdString() +
              " cannot be found: " + std::strerror(errno));
    return QImage();
  }
  const std::string refusal = Refusal(named);
  if (!refusal.empty()) {
    error.Set("the portal answered with " + path.toStdString() + ", which " + refusal);
    return QImage();
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat opened = {};
  if (fd < 0 || ::fstat(fd, &opened) != 0 || !SameFile(named, opened)) {
    error.Set("the portal's picture " + path.toStdString() + " changed while it was opened");
    if (fd >= 0) ::close(fd);
    return QImage();
  }
  const Made made = WhenMade(fd, opened, sent);
  if (made == Made::Before) {
    error.Set("the portal answered with " + path.toStdString() +
              ", which was there before the screenshot was asked for");
    ::close(fd);
    return QImage();
  }
  QImage picture = ReadPicture(fd, largest, error);
  ::close(fd);
  // Removed only when it was surely made for the request and held the
  // picture, and only while the name still stands for the file that was
  // read: a file that cannot be told from the user's own stays.
  struct stat now = {};
  if (made == Made::ForIt && !picture.isNull() && ::lstat(name.constData(), &now) == 0 &&
      SameFile(now, opened)) {
    ::unlink(name.constData());
  }
  return picture;
}

}  // namespace platform::qt::wayland
