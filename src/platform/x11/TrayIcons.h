// Notification-area icons as Qt's tray icons: StatusNotifierItem where the
// desktop offers it, an XEmbed icon in the system tray otherwise.
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "LastError.h"
#include "platform/Platform.h"

namespace platform::x11 {

class TrayIcons {
 public:
  using IconLookup = std::function<QIcon(Handle)>;
  // `areaPresent` tells whether the desktop has a notification area now.
  TrayIcons(LastError& error, IconLookup icons, std::function<void(const Message&)> post,
            std::function<bool()> areaPresent)
      : error_(error),
        icons_(std::move(icons)),
        post_(std::move(post)),
        areaPresent_(std::move(areaPresent)) {}

  bool Add(const NotifyIconData& data);
  bool Delete(const NotifyIconData& data);

 private:
  using Key = std::pair<Handle, std::uint32_t>;  // window and icon identifier
  void Report(const NotifyIconData& data, QSystemTrayIcon::ActivationReason reason);

  LastError& error_;
  IconLookup icons_;
  std::function<void(const Message&)> post_;
  std::function<bool()> areaPresent_;
  std::map<Key, std::unique_ptr<QSystemTrayIcon>> trayIcons_;
};

}  // namespace platform::x11
