// Global hotkeys as the system offers them: key grabs on X11, the desktop
// portal's shortcuts on Wayland.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace platform::qt {

class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;
  // Every press of the combination goes to the poster given at creation as
  // WM_HOTKEY with wParam = id.
  virtual bool Register(Handle window, int id, std::uint32_t modifiers,
                        std::uint32_t virtualKey) = 0;
  virtual bool Unregister(Handle window, int id) = 0;
};

}  // namespace platform::qt
