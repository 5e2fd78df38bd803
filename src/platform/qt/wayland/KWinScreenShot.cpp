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
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

 private:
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
// rows `stride` bytes apart. A null image for any other answer, and for a
// picture larger than `largest` or rows padded more than a picture's rows
// are, which are refused before any memory is taken for them.
QImage PictureOf(const QVariantMap& results, QSize largest, int fd) {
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
  QImage picture(static_cast<int>(width), static_cast<int>(height), format);
  if (picture.isNull()) return QImage();
  std::array<std::uint8_t, kMostRowPadding> padding;
  for (int row = 0; row < picture.height(); ++row) {
    if (!ReadAll(fd, picture.scanLine(row), rowBytes, deadline) ||
        !ReadAll(fd, padding.data(), stride - rowBytes, deadline))
      return QImage();
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

// The output's size in device pixels, twice over: KWin's picture has the
// output's own size, and a scale rounded another way must not refuse it.
QSize LargestPicture(const QScreen& output) {
  const QSizeF size = QSizeF(output.geometry().size()) * output.devicePixelRatio() * 2;
  return QSize(qCeil(size.width()), qCeil(size.height()));
}

}  // namespace

Capture KWinScreenShot::CaptureOutput(const QScreen& output) {
  if (refused_) return Capture::None("KWin does not let the program take screenshots");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
    return Capture::None("KWin is not running");
  Pipe pipe;
  if (!pipe.Open()) return Capture::None(std::strerror(errno));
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
                             LargestPicture(output), pipe.ReadEnd());
  if (picture.isNull()) return Capture::None("KWin's picture cannot be read");
  return Capture::Of(std::move(picture));
}

}  // namespace platform::qt::wayland
