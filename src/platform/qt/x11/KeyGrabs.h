// Global hotkeys on X11: passive key grabs on the root window. X11 counts NumLock
// and CapsLock as modifiers, so each combination is grabbed with and without
// them; any other extra modifier makes a press that is not the hotkey.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform.h"
#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/LastError.h"
#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class KeyGrabs final : public GlobalHotkeys, public QAbstractNativeEventFilter {
 public:
  // `post` receives each press as the WM_HOTKEY message to post.
  KeyGrabs(X11Connection x11, LastError& error, std::function<void(const Message&)> post);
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
  };

  xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;
  bool Grab(std::uint16_t modifiers, xcb_keycode_t keycode);
  void Ungrab(std::uint16_t modifiers, xcb_keycode_t keycode);

  X11Connection x11_;
  LastError& error_;
  std::function<void(const Message&)> post_;
  std::vector<Registration> registrations_;
};

}  // namespace platform::qt::x11
