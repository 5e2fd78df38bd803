// The Wayland session: Qt's Wayland plugin for the windows, the screen
// through the compositor's own capture or the desktop portal, the hotkey
// from the portal; the icon is a StatusNotifierItem.
#pragma once

#include <memory>

#include "platform/qt/Session.h"

namespace platform::qt::wayland {

// Whether the session is Wayland's: WAYLAND_DISPLAY is set and the desktop
// portal answers on the session bus.
bool WaylandDesktop();

// nullptr when no Wayland compositor can be reached (the user is told why).
std::unique_ptr<Session> ConnectWaylandSession();

}  // namespace platform::qt::wayland
