// Which window manager runs on X11, as it names itself on the check window
// it puts up (the root's _NET_SUPPORTING_WM_CHECK), and whether it has taken
// over the screen's windows yet.
#pragma once

#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

// Whether the window manager that runs is GNOME's (GNOME Shell or Mutter).
bool GnomeManagesWindows(const X11Connection& x11);

// Whether a window manager has taken over the windows: it is the one client
// that redirects the maps and configures of the root window's children.
bool RedirectsWindows(const X11Connection& x11);

}  // namespace platform::qt::x11
