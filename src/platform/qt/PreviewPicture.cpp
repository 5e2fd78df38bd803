#include "platform/qt/PreviewPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cerrno>

#include "jpeg/Decompression.h"

namespace platform::qt {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr std::uint64_t kMebibyte = 1 << 20;

// The decoder's BGRX bytes are the pixels of Qt's RGB32 only where the
// lowest byte of a word comes first.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

// Closes the file when its reading ends, however it ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The file's bytes as the decoder asks for them, a part at a time.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(int fd) : fd_(fd) {}

  std::size_t Read(std::uint8_t* into, std::size_t capacity) noexcept override {
    for (;;) {
      const ssize_t read = ::read(fd_, into, capacity);
      if (read >= 0) return static_cast<std::size_t>(read);
      if (errno != EINTR) return 0;
    }
  }

 private:
  int fd_;
};

bool StartsAsJpeg(int fd) {
  unsigned char start[2];
  return ::pread(fd, start, sizeof start, 0) == sizeof start && start[0] == 0xFF &&
         start[1] == 0xD8;
}

QSize Fitted(QSize size, QSize box) {
  return size.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
}

std::optional<PreviewPicture> DecodeJpeg(int fd, QSize box) {
  FileBytes bytes(fd);
  DecompressedPicture picture;
  if (DecompressPicture(bytes, box.width(), box.height(), picture) != DecompressionOutcome::Done) {
    return std::nullopt;
  }
  const QSize size(picture.imageWidth, picture.imageHeight);
  const QSize fitted = Fitted(size, box);
  // Shares the decoder's pixels, which go when this returns: what it gives
  // is a copy.
  const QImage decoded(picture.pixels.Data(), picture.width, picture.height,
                       picture.width * kBytesPerPixel, QImage::Format_RGB32);
  if (decoded.size() == fitted) return PreviewPicture{size, decoded.copy()};
  return PreviewPicture{size,
                        decoded.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
}

// The file as Qt's reader sees it: no longer than the decoder's bound, and
// read only where the reader asks. Qt's buffer takes the file a part at a
// time: readers of text formats ask for a byte at a time, and a system call
// for each would keep the dialog busy for seconds.
class BoundedFile : public QIODevice {
 public:
  BoundedFile(int fd, qint64 size)
      : fd_(fd), size_(std::min(size, static_cast<qint64>(kMostBytesRead))) {
    open(QIODevice::ReadOnly);
  }

  qint64 size() const override { return size_; }

  // Qt's buffer stands between the reader's position and the file's; the
  // file's is the one after the last part read, or the one Qt seeks to.
  bool seek(qint64 position) override {
    if (!QIODevice::seek(position)) return false;
    offset_ = position;
    return true;
  }

 protected:
  qint64 readData(char* into, qint64 capacity) override {
    const qint64 wanted = std::min(capacity, size_ - offset_);
    if (wanted <= 0) return 0;
    for (;;) {
      const ssize_t read = ::pread(fd_, into, static_cast<std::size_t>(wanted), offset_);
      if (read >= 0) {
        offset_ += read;
        return read;
      }
      if (errno != EINTR) return -1;
    }
  }

  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  int fd_;
  qint64 size_;
  qint64 offset_ = 0;
};

// Qt's reader may make no more pixels than the decoder.
std::optional<PreviewPicture> ReadOtherPicture(int fd, qint64 size, QSize box) {
  BoundedFile file(fd, size);
  QImageReader reader(&file);
  reader.setAllocationLimit(static_cast<int>(kMostPictureBytes / kMebibyte));
  const QSize pictureSize = reader.size();
  if (!pictureSize.isValid()) return std::nullopt;
  reader.setScaledSize(Fitted(pictureSize, box));
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return PreviewPicture{pictureSize, image};
}

}  // namespace

std::optional<PreviewPicture> ReadPreviewPicture(const QString& path, QSize box) {
  const QByteArray name = QFile::encodeName(path);
  struct stat named = {};
  if (::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
  // A pipe put in the file's place meanwhile does not keep the opening
  // waiting, and is refused once open.
  const OpenFile file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened = {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    return std::nullopt;
  }
  return StartsAsJpeg(file.Fd()) ? DecodeJpeg(file.Fd(), box)
                                 : ReadOtherPicture(file.Fd(), opened.st_size, box);
}

}  // namespace platform::qt
