// Global hotkeys as the system offers them: key grabs on X11, the desktop
// portal's shortcuts on Wayland.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace platform::qt {

// Where a registration's news goes, by its window and id: each press, and a
// refusal that comes after Register has returned true (the registration is
// gone then).
struct HotkeyEvents {
  std::function<void(Handle window, int id)> pressed;
  std::function<void(Handle window, int id)> refused;
};

class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;
  virtual bool Register(Handle window, int id, std::uint32_t modifiers,
                        std::uint32_t virtualKey) = 0;
  virtual bool Unregister(Handle window, int id) = 0;
};

}  // namespace platform::qt
