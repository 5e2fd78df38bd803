// Global hotkeys on X11: passive key grabs on the root window. X11 counts NumLock
// and CapsLock as modifiers, so each combination is grabbed with and without
// them; any other extra modifier makes a press that is not the hotkey. GNOME's
// window manager takes the keys it binds ahead of any grab, also when it
// starts after the grab was made: its bindings are read again whenever a
// window manager comes or changes, once it has taken over the windows.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/LastError.h"
#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class KeyGrabs final : public GlobalHotkeys, public QAbstractNativeEventFilter {
 public:
  KeyGrabs(X11Connection x11, LastError& error, HotkeyEvents events);
  ~KeyGrabs() override;
  KeyGrabs(const KeyGrabs&) = delete;
  KeyGrabs& operator=(const KeyGrabs&) = delete;

  bool Register(Handle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  bool Unregister(Handle window, int id) override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Registration {
    Handle window;
    int id;
    std::uint16_t modifiers;  // X modifier mask
    xcb_keycode_t keycode;
    std::uint32_t hotkeyModifiers;  // as registered
    std::uint32_t virtualKey;
  };

  xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;
  bool Grab(std::uint16_t modifiers, xcb_keycode_t keycode);
  void Ungrab(std::uint16_t modifiers, xcb_keycode_t keycode);
  // Asks the server for the property changes of the window, beside the
  // events Qt's connection takes from it already.
  void WatchProperties(xcb_window_t window);
  // The window manager's check window, watched for its name: GNOME's may
  // name itself only after it has put the window up.
  void FollowWindowManager();
  // Gives up each registration whose combination GNOME keeps, once GNOME's
  // window manager has taken over the windows.
  void RefuseGnomesBindings();
  void HandlePropertyChange(const xcb_property_notify_event_t& change);

  X11Connection x11_;
  LastError& error_;
  HotkeyEvents events_;
  std::vector<Registration> registrations_;
  xcb_atom_t managerCheck_;
  xcb_atom_t managerName_;
  xcb_window_t manager_ = XCB_NONE;
  // GNOME's window manager has named itself but not yet taken over the
  // windows: the root's next property changes are looked at.
  bool awaitingTakeover_ = false;
};

}  // namespace platform::qt::x11
