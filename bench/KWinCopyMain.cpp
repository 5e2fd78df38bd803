// korvane-kwin-copy: KWin's own copy of one output, to its last byte, and
// nothing else: the floor that the tray program's capture on Plasma is set
// against. Each line on standard input asks KWin's screenshot interface for
// the output named on the command line into a pipe sized for the picture,
// and reads the pipe to its end into memory kept from copy to copy; the
// program then prints the milliseconds from the call to the last byte, or
// "failed: " and why. The end of the input ends the program. KWin answers
// only a program whose desktop entry asks for the interface.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The largest pipe a program without privileges may make, as the system
// says; 0 when it does not.
int MostPipeSize() {
  std::FILE* file = std::fopen("/proc/sys/fs/pipe-max-size", "re");
  if (!file) return 0;
  int most = 0;
  if (std::fscanf(file, "%d", &most) != 1) most = 0;
  std::fclose(file);
  return most;
}

class KWinCopy {
 public:
  KWinCopy(QString output, int pictureBytes)
      : output_(std::move(output)), pipeBytes_(std::min(pictureBytes, MostPipeSize())) {}

  // One copy; the time it took, or an empty string with `problem` set.
  std::string Take(std::string& problem) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      problem = std::strerror(errno);
      return {};
    }
    if (pipeBytes_ > ::fcntl(ends[0], F_GETPIPE_SZ)) ::fcntl(ends[0], F_SETPIPE_SZ, pipeBytes_);
    const Clock::time_point start = Clock::now();
    const QDBusMessage reply = Call(ends[1]);
    // Only KWin's copy of the write end stays open: the read ends with it.
    ::close(ends[1]);
    std::size_t read = 0;
    if (reply.type() == QDBusMessage::ReplyMessage) {
      for (;;) {
        if (pixels_.size() - read < kChunk) pixels_.resize(read + kChunk);
        const ssize_t got = ::read(ends[0], pixels_.data() + read, pixels_.size() - read);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        read += static_cast<std::size_t>(got);
      }
    }
    const Clock::time_point end = Clock::now();
    ::close(ends[0]);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      problem = reply.errorMessage().toStdString();
      return {};
    }
    if (read == 0) {
      problem = "KWin wrote no pixels";
      return {};
    }
    return std::to_string(std::chrono::duration<double, std::milli>(end - start).count());
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;

  // The call, whose message holds a copy of the pipe's write end, is gone
  // once it returns.
  QDBusMessage Call(int pipe) const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    const QVariantMap options{{QStringLiteral("include-cursor"), false},
                              {QStringLiteral("native-resolution"), true}};
    call << output_ << options << QVariant::fromValue(QDBusUnixFileDescriptor(pipe));
    return QDBusConnection::sessionBus().call(call);
  }

  QString output_;
  int pipeBytes_;
  // Kept from copy to copy, so that the reads land in memory already
  // mapped: the floor has no first touch of fresh pages in it.
  std::vector<char> pixels_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  KWinCopy copy(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]) * std::atoi(argv[3]) * 4);
  for (std::string line; std::getline(std::cin, line);) {
    std::string problem;
    const std::string milliseconds = copy.Take(problem);
    std::cout << (milliseconds.empty() ? "failed: " + problem : milliseconds) << std::endl;
  }
  return 0;
}
