#include "platform/qt/wayland/PortalShortcut.h"

#include <QList>
#include <algorithm>

namespace platform::qt::wayland {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

bool HoldsShortcut(const QVariantMap& results, const QString& id) {
  const auto held = qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")));
  return std::any_of(held.begin(), held.end(),
                     [&](const PortalShortcut& given) { return given.id == id; });
}

bool ShortcutGranted(const std::optional<PortalResponse>& response, const QString& id) {
  // GNOME 48 ends the request as "otherwise" (2) also when the user has
  // added the shortcut; its answer holds the shortcut only then.
  return response && response->code != PortalResponse::kCancelled &&
         HoldsShortcut(response->results, id);
}

}  // namespace platform::qt::wayland
