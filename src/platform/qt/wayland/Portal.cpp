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

class ResponseReceiver : public QObject {
  Q_OBJECT

 public:
  std::optional<PortalResponse> response;
  QEventLoop loop;

 public slots:
  void Response(uint code, const QVariantMap& results) {
    response = PortalResponse{code, results};
    loop.quit();
  }
};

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

std::optional<PortalResponse> CallPortal(const QString& interface, const QString& method,
                                         const QVariantList& arguments, QVariantMap options,
                                         std::chrono::milliseconds timeout, LastError& error) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    error.Set("there is no session bus");
    return std::nullopt;
  }
  const QString token = NewToken();
  options.insert(QStringLiteral("handle_token"), token);
  ResponseReceiver receiver;
  const QString signal = QStringLiteral("Response");
  const char* slot = SLOT(Response(uint, QVariantMap));
  // Listening starts before the call, so that an answer given at once is
  // not missed.
  QString path = RequestPath(bus, token);
  bus.connect(kPortalService, path, kRequestInterface, signal, &receiver, slot);

  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
  call.setArguments(QVariantList(arguments) << options);
  const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    bus.disconnect(kPortalService, path, kRequestInterface, signal, &receiver, slot);
    error.Set(reply.errorMessage().isEmpty() ? "the desktop portal did not answer"
                                             : reply.errorMessage().toStdString());
    return std::nullopt;
  }
  // An older portal chooses the request's path itself.
  const QString handle = reply.arguments().isEmpty()
                             ? path
                             : reply.arguments().first().value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != path) {
    bus.disconnect(kPortalService, path, kRequestInterface, signal, &receiver, slot);
    path = handle;
    bus.connect(kPortalService, path, kRequestInterface, signal, &receiver, slot);
  }
  if (!receiver.response) {
    QTimer::singleShot(timeout, &receiver.loop, &QEventLoop::quit);
    receiver.loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  bus.disconnect(kPortalService, path, kRequestInterface, signal, &receiver, slot);
  if (!receiver.response) {
    bus.send(QDBusMessage::createMethodCall(kPortalService, path, kRequestInterface,
                                            QStringLiteral("Close")));
    error.Set("the desktop portal gave no answer in " +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
              " seconds");
  }
  return receiver.response;
}

}  // namespace platform::qt::wayland

#include "Portal.moc"
