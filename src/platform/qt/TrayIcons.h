// Notification-area icons as Qt's tray icons: StatusNotifierItem where the
// desktop offers it, an XEmbed icon in the system tray otherwise. A
// StatusNotifierItem's host shows the program's menu itself, and its opening
// reaches the program as the right press it answers.
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/Platform.h"
#include "platform/qt/LastError.h"
#include "platform/qt/PopupMenus.h"
#include "platform/qt/Session.h"

namespace platform::qt {

class TrayIcons {
 public:
  using IconLookup = std::function<QIcon(Handle)>;
  // `areaPresent` tells whether the desktop has a notification area now.
  TrayIcons(LastError& error, IconLookup icons, PopupMenus& menus,
            std::function<void(const Message&)> post, std::function<bool()> areaPresent,
            TrayQuirks quirks)
      : error_(error),
        icons_(std::move(icons)),
        menus_(menus),
        post_(std::move(post)),
        areaPresent_(std::move(areaPresent)),
        quirks_(quirks) {}

  bool Add(const NotifyIconData& data);
  bool Delete(const NotifyIconData& data);

 private:
  using Key = std::pair<Handle, std::uint32_t>;  // window and icon identifier
  void Report(const NotifyIconData& data, QSystemTrayIcon::ActivationReason reason);
  // What the host reports, as the mouse message the program's handler
  // reads.
  std::uint32_t MouseMessageOf(QSystemTrayIcon::ActivationReason reason) const;
  // Hands a StatusNotifierItem's host the menu to show.
  void OfferMenu(QSystemTrayIcon& icon, const NotifyIconData& data);

  LastError& error_;
  IconLookup icons_;
  PopupMenus& menus_;
  std::function<void(const Message&)> post_;
  std::function<bool()> areaPresent_;
  TrayQuirks quirks_;
  std::map<Key, std::unique_ptr<QSystemTrayIcon>> trayIcons_;
  // Whether Qt made its icons StatusNotifierItems, once it has looked.
  std::optional<bool> statusNotifierItems_;
};

}  // namespace platform::qt
