// A StatusNotifierWatcher for the tests: it takes the watcher's name on the
// session bus, says that a host shows the items, and prints the bus name of
// each item that registers, one a line, so that the test can drive it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

class Watcher : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.kde.StatusNotifierWatcher\">"
        "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
        "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/></method>"
        "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
        "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
        "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    const QList<QVariant> arguments = message.arguments();
    if (message.interface() == kWatcher && message.member() == "RegisterStatusNotifierItem" &&
        !arguments.isEmpty()) {
      // An item names its bus name or its object path; the path's bus name
      // is the sender.
      QString item = arguments.front().toString();
      if (item.startsWith('/')) item = message.service();
      items_ << item;
      std::printf("%s\n", qPrintable(item));
      std::fflush(stdout);
      bus.send(message.createReply());
      bus.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                          QStringLiteral("StatusNotifierItemRegistered"))
               << item);
      return true;
    }
    if (message.interface() == kWatcher && message.member() == "RegisterStatusNotifierHost") {
      bus.send(message.createReply());
      return true;
    }
    if (message.interface() == kProperties && message.member() == "Get" && arguments.size() == 2) {
      bus.send(message.createReply(
          QVariant::fromValue(QDBusVariant(Property(arguments[1].toString())))));
      return true;
    }
    if (message.interface() == kProperties && message.member() == "GetAll") {
      QVariantMap all;
      for (const char* name :
           {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
        all.insert(name, Property(name));
      bus.send(message.createReply(all));
      return true;
    }
    return false;
  }

 private:
  QVariant Property(const QString& name) const {
    if (name == "RegisteredStatusNotifierItems") return items_;
    if (name == "IsStatusNotifierHostRegistered") return true;
    return 0;
  }

  QStringList items_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Watcher watcher;
  if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
      !bus.registerService(kWatcher)) {
    std::fprintf(stderr, "cannot become the watcher: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  return application.exec();
}
