// What a display session hands the Qt backend: the screen to copy, the
// hotkeys, the watch for notification areas, what Qt needs before it starts,
// the tray's ways and whether its calls wait inside Qt's event loop. X11 and
// Wayland each make one (x11/X11Session.h, wayland/WaylandSession.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/LastError.h"
#include "platform/qt/NotificationAreas.h"
#include "platform/qt/ScreenSource.h"

namespace platform::qt {

// How the session's tray hosts report presses, where they differ from an
// X11 system tray's.
struct TrayQuirks {
  // A StatusNotifierItem's secondary activation (a middle press on most
  // hosts) asks for the menu too.
  bool middlePressOpensMenu = false;
};

class Session {
 public:
  virtual ~Session() = default;

  // The screen the drawing copies from; it lives as long as the session.
  virtual ScreenSource& Screen() = 0;
  // Whether Qt must run before the first call: a screen that is known only
  // through Qt.
  virtual bool NeedsQtAtOnce() const = 0;
  // Called once, just before the QApplication is made: the platform plugin
  // and the scale Qt is to use.
  virtual void PrepareQt() = 0;

  // The rest are called once Qt runs.
  virtual std::unique_ptr<GlobalHotkeys> CreateHotkeys(LastError& error, HotkeyEvents events) = 0;
  // `appeared` is called each time an area comes into being.
  virtual std::unique_ptr<NotificationAreas> WatchNotificationAreas(
      std::function<void()> appeared) = 0;
  virtual TrayQuirks Tray() const = 0;
  // Whether copying the screen and registering a hotkey wait for the
  // desktop's answer inside Qt's event loop; the queue then holds what is
  // posted meanwhile, so that no handler runs in the middle of either.
  virtual bool WaitsInsideEventLoop() const = 0;
};

}  // namespace platform::qt
