#include "platform/qt/wayland/ScreenshotPermission.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QStringList>

namespace platform::qt::wayland {
namespace {

constexpr char kStore[] = "org.freedesktop.impl.portal.PermissionStore";
constexpr char kStorePath[] = "/org/freedesktop/impl/portal/PermissionStore";
constexpr int kLookupTimeoutMs = 5000;

}  // namespace

bool ScreenshotsRefusedByStore() {
  QDBusMessage lookup =
      QDBusMessage::createMethodCall(kStore, kStorePath, kStore, QStringLiteral("Lookup"));
  lookup << QStringLiteral("screenshot") << QStringLiteral("screenshot");
  const QDBusMessage reply =
      QDBusConnection::sessionBus().call(lookup, QDBus::Block, kLookupTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // Programs outside a sandbox are the entry without an application id.
  const auto permissions = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().constFirst());
  return permissions.value(QString()) == QStringList{QStringLiteral("no")};
}

}  // namespace platform::qt::wayland
