#include "platform/qt/TrayIcons.h"

#include <algorithm>
#include <cstring>

#include "platform/qt/StatusNotifierHosts.h"

namespace platform::qt {
namespace {

QString TipOf(const NotifyIconData& data) {
  const auto end = std::find(data.szTip.begin(), data.szTip.end(), '\0');
  return QString::fromUtf8(data.szTip.data(), end - data.szTip.begin());
}

}  // namespace

// Qt reports a left or right press as Trigger or Context, the second press
// of a double click as DoubleClick.
std::uint32_t TrayIcons::MouseMessageOf(QSystemTrayIcon::ActivationReason reason) const {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return WM_LBUTTONDOWN;
    case QSystemTrayIcon::Context:
      return WM_RBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
      return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
      return quirks_.middlePressOpensMenu ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    case QSystemTrayIcon::Unknown:
      break;
  }
  return WM_NULL;
}

bool TrayIcons::Add(const NotifyIconData& data) {
  const Key key{data.hWnd, data.uID};
  if (trayIcons_.count(key)) {
    error_.Set("the icon is already in the notification area");
    return false;
  }
  // Qt settles on the kind of area once it has first looked, so it looks
  // only once there is one: StatusNotifierItems if a host shows them then,
  // an X11 system tray's icons otherwise.
  if (!areaPresent_()) {
    error_.Set("the desktop has no notification area");
    return false;
  }
  if (!statusNotifierItems_) statusNotifierItems_ = StatusNotifierHostRegistered();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    error_.Set("the desktop has no notification area");
    return false;
  }
  auto icon = std::make_unique<QSystemTrayIcon>();
  if (data.uFlags & NIF_ICON) icon->setIcon(icons_(data.hIcon));
  if (data.uFlags & NIF_TIP) icon->setToolTip(TipOf(data));
  if (data.uFlags & NIF_MESSAGE) {
    QObject::connect(
        icon.get(), &QSystemTrayIcon::activated,
        [this, data](QSystemTrayIcon::ActivationReason reason) { Report(data, reason); });
  }
  // The menu is the host's before the item shows, for the host's first look.
  if (*statusNotifierItems_) OfferMenu(*icon, data);
  icon->show();
  trayIcons_.emplace(key, std::move(icon));
  return true;
}

bool TrayIcons::Delete(const NotifyIconData& data) {
  auto found = trayIcons_.find(Key{data.hWnd, data.uID});
  if (found == trayIcons_.end()) {
    error_.Set("the icon is not in the notification area");
    return false;
  }
  found->second->hide();
  trayIcons_.erase(found);
  return true;
}

// Hosts ask for the menu's entries as the item appears and show them on a
// right press without calling the item's ContextMenu; the menu they show is
// the one the program tracks in answer to that press. An X11 system tray
// icon would pop up a menu of its own, so only an item gets one.
void TrayIcons::OfferMenu(QSystemTrayIcon& icon, const NotifyIconData& data) {
  QMenu* menu = menus_.Latest();
  if (!menu || !(data.uFlags & NIF_MESSAGE)) return;
  icon.setContextMenu(menu);
  QObject::connect(menu, &QMenu::aboutToShow, &icon, [this, menu, data] {
    if (menus_.NoteHostOpening(menu)) Report(data, QSystemTrayIcon::Context);
  });
}

void TrayIcons::Report(const NotifyIconData& data, QSystemTrayIcon::ActivationReason reason) {
  const std::uint32_t mouseMessage = MouseMessageOf(reason);
  if (mouseMessage == WM_NULL) return;
  post_(Message{data.hWnd, data.uCallbackMessage, data.uID, static_cast<LPARAM>(mouseMessage)});
}

}  // namespace platform::qt
