// Which display protocol the program runs on, and the system for a Wayland
// session.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace platform::wayland {

// KORVANE_SESSION=wayland or =x11 chooses; without it the program runs on
// Wayland when WAYLAND_DISPLAY is set and the desktop portal answers on the
// session bus, and on X11 otherwise.
bool WaylandChosen();

// Qt widgets on Wayland, with the screen and the hotkey from the portal.
// nullptr when no Wayland compositor can be reached (the user is told why).
std::unique_ptr<System> CreateWaylandSystem();

}  // namespace platform::wayland
