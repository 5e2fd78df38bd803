// korvane-portal-copy: the bare Screenshot portal, and nothing else: the
// floor that the tray program's capture through the portal is set against.
// Each line on standard input asks the portal for a screenshot without a
// dialog, waits for its answer and reads the picture file it names to the
// end, then removes it, as the tray program does; the program then prints
// the milliseconds from the call to the file's last byte, or "failed: "
// and why. The end of the input ends the program.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr int kTimeoutMs = 30000;

// The Response of one request, awaited in a loop of its own.
class Request : public QObject {
  Q_OBJECT

 public:
  explicit Request(const QString& token) {
    // The request's path is known before the call, so that an answer given
    // at once is not missed.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace('.', '_');
    QDBusConnection::sessionBus().connect(
        kService, QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + '/' + token,
        kRequestInterface, QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
    QTimer::singleShot(kTimeoutMs, &loop_, &QEventLoop::quit);
  }

  // The picture file's path, or "" with `problem` set.
  QString Wait(std::string& problem) {
    loop_.exec();
    if (!answered_)
      problem = "the portal did not answer";
    else if (code_ != 0)
      problem = "the portal answered " + std::to_string(code_);
    else if (uri_.isEmpty())
      problem = "the portal answered without a picture";
    return problem.empty() ? QUrl(uri_).toLocalFile() : QString();
  }

 private slots:
  void Response(uint code, const QVariantMap& results) {
    answered_ = true;
    code_ = code;
    uri_ = results.value(QStringLiteral("uri")).toString();
    loop_.quit();
  }

 private:
  QEventLoop loop_;
  bool answered_ = false;
  uint code_ = 0;
  QString uri_;
};

// One screenshot; the time it took, or an empty string with `problem` set.
std::string Take(unsigned number, std::string& problem) {
  const QString token = QStringLiteral("korvane_bench_%1").arg(number);
  Request request(token);
  const Clock::time_point start = Clock::now();
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
  call << QString()
       << QVariantMap{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("interactive"), false},
                      {QStringLiteral("modal"), false}};
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    problem = reply.errorMessage().toStdString();
    return {};
  }
  const QString path = request.Wait(problem);
  if (path.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    problem = file.errorString().toStdString();
    return {};
  }
  const QByteArray picture = file.readAll();
  const Clock::time_point end = Clock::now();
  file.remove();
  if (picture.isEmpty()) {
    problem = "the picture file is empty";
    return {};
  }
  return std::to_string(std::chrono::duration<double, std::milli>(end - start).count());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  unsigned number = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::string problem;
    const std::string milliseconds = Take(++number, problem);
    std::cout << (milliseconds.empty() ? "failed: " + problem : milliseconds) << std::endl;
  }
  return 0;
}

#include "PortalCopyMain.moc"
