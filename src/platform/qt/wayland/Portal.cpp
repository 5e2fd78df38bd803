#include "platform/qt/wayland/Portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace platform::qt::wayland {
namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// Starting the portal by the bus may take a few seconds.
constexpr int kPingTimeoutMs = 10000;

// The object path at which the portal makes the request for this
// connection and token: the unique name without ':' and with '_' for '.'.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService();
  sender.remove(0, 1).replace('.', '_');
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

bool PortalAnswers() {
  const QString name = QStringLiteral("korvane-portal-probe");
  bool answers = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (bus.isConnected()) {
      const QDBusMessage ping = QDBusMessage::createMethodCall(
          kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Peer"),
          QStringLiteral("Ping"));
      answers = bus.call(ping, QDBus::Block, kPingTimeoutMs).type() == QDBusMessage::ReplyMessage;
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return answers;
}

QString NewToken() {
  static unsigned last = 0;
  return QStringLiteral("korvane%1").arg(++last);
}

void NameProgramToPortal(QDBusConnection bus, const QString& desktopFileId) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
      QStringLiteral("Register"));
  call.setArguments({desktopFileId, QVariantMap()});
  // A portal without the registry answers that it has no such interface;
  // a refused name shows in the answers of the calls that need it.
  bus.call(call, QDBus::Block, kPingTimeoutMs);
}

PortalRequest::PortalRequest(QDBusConnection bus, std::chrono::milliseconds timeout,
                             Answered answered)
    : bus_(std::move(bus)), timeout_(timeout), answered_(std::move(answered)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &PortalRequest::GiveUp);
}

PortalRequest::~PortalRequest() {
  if (path_.isEmpty()) return;
  const QString path = path_;
  Unfollow();
  bus_.send(QDBusMessage::createMethodCall(kPortalService, path, kRequestInterface,
                                           QStringLiteral("Close")));
}

void PortalRequest::Follow(const QString& path) {
  path_ = path;
  bus_.connect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::Unfollow() {
  bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(Response(uint, QVariantMap)));
  path_.clear();
}

std::unique_ptr<PortalRequest> PortalRequest::Start(QDBusConnection bus, const QString& interface,
                                                    const QString& method,
                                                    const QVariantList& arguments,
                                                    QVariantMap options,
                                                    std::chrono::milliseconds timeout,
                                                    LastError& error, Answered answered) {
  if (!bus.isConnected()) {
    error.Set("there is no session bus");
    return nullptr;
  }
  const QString token = NewToken();
  options.insert(QStringLiteral("handle_token"), token);
  std::unique_ptr<PortalRequest> request(new PortalRequest(bus, timeout, std::move(answered)));
  // Listening starts before the call, so that an answer given at once is
  // not missed.
  request->Follow(RequestPath(bus, token));

  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
  call.setArguments(QVariantList(arguments) << options);
  const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    request->Unfollow();
    error.Set(reply.errorMessage().isEmpty() ? "the desktop portal did not answer"
                                             : reply.errorMessage().toStdString());
    return nullptr;
  }
  // An older portal chooses the request's path itself.
  const QString handle = reply.arguments().isEmpty()
                             ? request->path_
                             : reply.arguments().first().value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != request->path_) {
    request->Unfollow();
    request->Follow(handle);
  }
  request->deadline_.start(timeout);
  return request;
}

void PortalRequest::Response(uint code, const QVariantMap& results) {
  deadline_.stop();
  Unfollow();
  Answer(PortalResponse{code, results}, "");
}

void PortalRequest::GiveUp() {
  const QString path = path_;
  Unfollow();
  bus_.send(QDBusMessage::createMethodCall(kPortalService, path, kRequestInterface,
                                           QStringLiteral("Close")));
  Answer(std::nullopt,
         "the desktop portal gave no answer in " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout_).count()) +
             " seconds");
}

void PortalRequest::Answer(std::optional<PortalResponse> response, std::string problem) {
  // The receiver may end this request; the function must outlive its call.
  const Answered answered = std::move(answered_);
  answered(std::move(response), std::move(problem));
}

std::optional<PortalResponse> CallPortal(const QString& interface, const QString& method,
                                         const QVariantList& arguments, QVariantMap options,
                                         std::chrono::milliseconds timeout, LastError& error) {
  return CallPortal(QDBusConnection::sessionBus(), interface, method, arguments, std::move(options),
                    timeout, error);
}

std::optional<PortalResponse> CallPortal(QDBusConnection bus, const QString& interface,
                                         const QString& method, const QVariantList& arguments,
                                         QVariantMap options, std::chrono::milliseconds timeout,
                                         LastError& error) {
  QEventLoop loop;
  bool answered = false;
  std::optional<PortalResponse> response;
  std::string problem;
  const std::unique_ptr<PortalRequest> request = PortalRequest::Start(
      std::move(bus), interface, method, arguments, std::move(options), timeout, error,
      [&](std::optional<PortalResponse> answer, std::string reason) {
        answered = true;
        response = std::move(answer);
        problem = std::move(reason);
        loop.quit();
      });
  if (!request) return std::nullopt;
  if (!answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!response) error.Set(problem);
  return response;
}

}  // namespace platform::qt::wayland
