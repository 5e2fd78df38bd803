// The X server connection that Qt holds, and the screen the program runs on.
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

struct X11Connection {
  xcb_connection_t* connection = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_window_t Root() const { return screen->root; }
};

// The connection of the running QGuiApplication and its default screen.
X11Connection QtConnection(int screenNumber);

}  // namespace platform::x11
