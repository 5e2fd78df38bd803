// Global hotkeys: passive key grabs on the root window. X11 counts NumLock
// and CapsLock as modifiers, so each combination is grabbed with and without
// them; any other extra modifier makes a press that is not the hotkey.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "GlobalHotkeys.h"
#include "LastError.h"
#include "X11Connection.h"
#include "platform/Platform.h"

namespace platform::x11 {

class Hotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter {
 public:
  // `post` receives each press as the WM_HOTKEY message to post.
  Hotkeys(X11Connection x11, LastError& error, std::function<void(const Message&)> post);
  ~Hotkeys() override;
  Hotkeys(const Hotkeys&) = delete;
  Hotkeys& operator=(const Hotkeys&) = delete;

  bool Register(Handle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  bool Unregister(Handle window, int id) override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Registration {
    Handle window;
    int id;
    std::uint16_t modifiers;  // X modifier mask
    xcb_keycode_t keycode;
  };

  xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;
  bool Grab(std::uint16_t modifiers, xcb_keycode_t keycode);
  void Ungrab(std::uint16_t modifiers, xcb_keycode_t keycode);

  X11Connection x11_;
  LastError& error_;
  std::function<void(const Message&)> post_;
  std::vector<Registration> registrations_;
};

}  // namespace platform::x11
