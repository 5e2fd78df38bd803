// One shortcut as the portal's GlobalShortcuts takes and reports it (its id
// and properties), and what the portal's answers say of one.
#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/qt/wayland/Portal.h"

namespace platform::qt::wayland {

struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Whether an answer's results hold the shortcut of that id.
bool HoldsShortcut(const QVariantMap& results, const QString& id);

// Whether the answer to a request to bind the shortcut gives it to the
// program; nullopt is a request that got no answer.
bool ShortcutGranted(const std::optional<PortalResponse>& response, const QString& id);

}  // namespace platform::qt::wayland

Q_DECLARE_METATYPE(platform::qt::wayland::PortalShortcut)
