// The X11 session: the screen read over the program's own connection to
// the X server, key grabs for the hotkeys, and a system tray or a
// StatusNotifierHost for the icon.
#pragma once

#include <memory>

#include "platform/qt/Session.h"

namespace platform::qt::x11 {

// Connects to $DISPLAY. Qt would abort the process when it cannot, so the
// program's own connection is made first and a failure explained; nullptr
// when the display cannot be reached or used (the user is told why).
std::unique_ptr<Session> ConnectX11Session();

}  // namespace platform::qt::x11
