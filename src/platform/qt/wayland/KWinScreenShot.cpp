#include "platform/qt/wayland/KWinScreenShot.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
// KWin answers at once and writes the pixels while the program reads them;
// a compositor that stops halfway is not waited for longer than this.
constexpr auto kTimeout = 5s;
// KWin's rows are a QImage's, padded to 4 bytes; a graphics card's would
// be to 256 at the most.
constexpr std::size_t kMostRowPadding = 256;
// Where the system says how large a program without privileges may make a
// pipe.
constexpr char kMostPipeSize[] = "/proc/sys/fs/pipe-max-size";

// Both ends of a pipe, closed with the object.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    CloseWriteEnd();
    if (ends_[0] >= 0) ::close(ends_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool Open() const { return ends_[0] >= 0; }
  int ReadEnd() const { return ends_[0]; }
  int WriteEnd() const { return ends_[1]; }
  void CloseWriteEnd() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }
  // Makes the pipe hold up to `bytes`, as far as the system allows; it
  // keeps its size where the system says no.
  void Widen(std::size_t bytes) {
    static const std::size_t most = MostPipeSize();
    const std::size_t size = std::min(bytes, most);
    if (size > static_cast<std::size_t>(::fcntl(ends_[0], F_GETPIPE_SZ)))
      ::fcntl(ends_[0], F_SETPIPE_SZ, static_cast<int>(size));
  }

 private:
  static std::size_t MostPipeSize() {
    std::FILE* file = std::fopen(kMostPipeSize, "re");
    if (!file) return 0;
    unsigned long most = 0;
    if (std::fscanf(file, "%lu", &most) != 1) most = 0;
    std::fclose(file);
    return std::min<unsigned long>(most, INT32_MAX);
  }

  int ends_[2];
};

// Reads exactly `size` bytes, or fails when the writer stops or the
// deadline passes.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size,
             std::chrono::steady_clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = ::read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The picture KWin describes in its answer: raw pixels of a QImage format,
// rows `stride` bytes apart, read into the room where it has the room's
// size. A null image for any other answer, and for a picture larger than
// `largest` or rows padded more than a picture's rows are, which are
// refused before any memory is taken for them.
QImage PictureOf(const QVariantMap& results, QSize largest, const PictureRoom& room, int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw")) return QImage();
  const uint width = results.value(QStringLiteral("width")).toUInt();
  const uint height = results.value(QStringLiteral("height")).toUInt();
  const uint stride = results.value(QStringLiteral("stride")).toUInt();
  const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toUInt());
  if (width == 0 || height == 0 || width > static_cast<uint>(largest.width()) ||
      height > static_cast<uint>(largest.height()))
    return QImage();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return QImage();
  const std::size_t rowBytes = std::size_t{width} * 4;
  if (stride < rowBytes || stride - rowBytes > kMostRowPadding) return QImage();
  const QSize size(static_cast<int>(width), static_cast<int>(height));
  // KWin's outputs are opaque: their pixels read the same in RGB32.
  QImage picture = room.data && room.size == size ? room.Picture() : QImage(size, format);
  if (picture.isNull()) return QImage();
  if (stride == rowBytes && picture.bytesPerLine() == static_cast<qsizetype>(rowBytes)) {
    if (!ReadAll(fd, picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()), deadline))
      return QImage();
  } else {
    std::array<std::uint8_t, kMostRowPadding> padding;
    for (int row = 0; row < picture.height(); ++row) {
      if (!ReadAll(fd, picture.scanLine(row), rowBytes, deadline) ||
          !ReadAll(fd, padding.data(), stride - rowBytes, deadline))
        return QImage();
    }
  }
  picture.convertTo(QImage::Format_RGB32);
  return picture;
}

// The output's size in device pixels, which KWin's picture has.
QSizeF DeviceSize(const QScreen& output) {
  return QSizeF(output.geometry().size()) * output.devicePixelRatio();
}

// Twice the output's size: a scale rounded another way must not refuse
// KWin's picture.
QSize LargestPicture(const QScreen& output) {
  const QSizeF size = DeviceSize(output) * 2;
  return QSize(qCeil(size.width()), qCeil(size.height()));
}

}  // namespace

Capture KWinScreenShot::CaptureOutput(const QScreen& output, const PictureRoom& room) {
  if (refused_) return Capture::None("KWin does not let the program take screenshots");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
    return Capture::None("KWin is not running");
  Pipe pipe;
  if (!pipe.Open()) return Capture::None(std::strerror(errno));
  // KWin writes the picture as fast as the pipe takes it: a pipe that
  // holds the whole picture has it wait the least for the program.
  const QSizeF size = DeviceSize(output);
  pipe.Widen(static_cast<std::size_t>(qCeil(size.width()) * qCeil(size.height())) * 4);
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CaptureScreen"));
  const QVariantMap options{{QStringLiteral("include-cursor"), false},
                            {QStringLiteral("native-resolution"), true}};
  call << output.name() << options << QVariant::fromValue(QDBusUnixFileDescriptor(pipe.WriteEnd()));
  const QDBusMessage reply =
      bus.call(call, QDBus::Block, static_cast<int>(std::chrono::milliseconds(kTimeout).count()));
  // Only KWin's copy of the write end may stay open, so that the read ends
  // when KWin is done.
  pipe.CloseWriteEnd();
  if (reply.type() != QDBusMessage::ReplyMessage) {
    if (reply.errorName() == QLatin1String("org.kde.KWin.ScreenShot2.Error.NoAuthorized"))
      refused_ = true;
    return Capture::None("KWin answered: " + reply.errorMessage().toStdString());
  }
  if (reply.arguments().isEmpty()) return Capture::None("KWin answered without a picture");
  QImage picture = PictureOf(qdbus_cast<QVariantMap>(reply.arguments().front()),
                             LargestPicture(output), room, pipe.ReadEnd());
  if (picture.isNull()) return Capture::None("KWin's picture cannot be read");
  return Capture::Of(std::move(picture));
}

}  // namespace platform::qt::wayland
