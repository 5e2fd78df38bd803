// A picture of KWin's output as the test sees it, the active one or the one
// named, without the pointer,
// through KWin's own screenshot interface, saved as a PNG file: the tests'
// eye on a Wayland desktop that the X tools cannot see. KWin answers only a
// program whose desktop entry asks for the interface.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>
#include <cstdio>

namespace {

constexpr unsigned kSeconds = 30;

// The call, whose message holds a copy of the pipe's write end, is gone
// once it returns: the read then ends with KWin's copy.
QDBusMessage CaptureInto(int pipe, const QString& output) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
      QStringLiteral("org.kde.KWin.ScreenShot2"),
      output.isEmpty() ? QStringLiteral("CaptureActiveScreen") : QStringLiteral("CaptureScreen"));
  const QVariantMap options{{QStringLiteral("include-cursor"), false},
                            {QStringLiteral("native-resolution"), true}};
  if (!output.isEmpty()) call << output;
  call << options << QVariant::fromValue(QDBusUnixFileDescriptor(pipe));
  return QDBusConnection::sessionBus().call(call);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s PICTURE.png [OUTPUT]\n", argv[0]);
    return 2;
  }
  // A KWin that stops writing halfway ends the program, rather than
  // leaving it waiting after the test has given up on it.
  ::alarm(kSeconds);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return 1;
  const QDBusMessage reply =
      CaptureInto(ends[1], argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
  ::close(ends[1]);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(reply.errorMessage()));
    return 1;
  }
  QByteArray pixels;
  char chunk[65536];
  for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) return 1;
    pixels.append(chunk, got);
  }
  ::close(ends[0]);
  const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().front());
  const int width = results.value(QStringLiteral("width")).toInt();
  const int height = results.value(QStringLiteral("height")).toInt();
  const qsizetype stride = results.value(QStringLiteral("stride")).toInt();
  if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw") ||
      pixels.size() < stride * height) {
    std::fprintf(stderr, "an answer without the picture\n");
    return 1;
  }
  const QImage picture(
      reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
      static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt()));
  return picture.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[1]), "PNG")
             ? 0
             : 1;
}
