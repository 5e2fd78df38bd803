#include "platform/qt/wayland/KWinScreenShot.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QScreen>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
// KWin answers at once and writes the pixels while the program reads them;
// a compositor that stops halfway is not waited for longer than this.
constexpr auto kTimeout = 5s;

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
// rows `stride` bytes apart. A null image for any other answer.
QImage PictureOf(const QVariantMap& results, int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw")) return QImage();
  const uint width = results.value(QStringLiteral("width")).toUInt();
  const uint height = results.value(QStringLiteral("height")).toUInt();
  const uint stride = results.value(QStringLiteral("stride")).toUInt();
  const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toUInt());
  if (width == 0 || height == 0 || width > INT16_MAX || height > INT16_MAX) return QImage();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return QImage();
  const std::size_t rowBytes = std::size_t{width} * 4;
  if (stride < rowBytes) return QImage();
  QImage picture(static_cast<int>(width), static_cast<int>(height), format);
  if (picture.isNull()) return QImage();
  std::vector<std::uint8_t> padding(stride - rowBytes);
  for (int row = 0; row < picture.height(); ++row) {
    if (!ReadAll(fd, picture.scanLine(row), rowBytes, deadline) ||
        !ReadAll(fd, padding.data(), padding.size(), deadline))
      return QImage();
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::optional<QImage> KWinScreenShot::CaptureOutput(const QScreen& output) {
  if (refused_) return std::nullopt;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) return std::nullopt;
  Pipe pipe;
  if (!pipe.Open()) return std::nullopt;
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
    return std::nullopt;
  }
  if (reply.arguments().isEmpty()) return std::nullopt;
  const QImage picture =
      PictureOf(qdbus_cast<QVariantMap>(reply.arguments().front()), pipe.ReadEnd());
  if (picture.isNull()) return std::nullopt;
  return picture;
}

}  // namespace platform::qt::wayland
