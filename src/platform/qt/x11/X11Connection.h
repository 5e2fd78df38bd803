// Connections to the X server: the program's own, on which the screen is
// read without waiting for Qt's event thread, and the one Qt holds for the
// windows and the hotkey's key events.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace platform::qt::x11 {

// A connection in use and the screen the program runs on; it does not own
// the connection.
struct X11Connection {
  xcb_connection_t* connection = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_window_t Root() const { return screen->root; }
};

// The program's own connection to $DISPLAY, closed with the object.
class OwnConnection {
 public:
  OwnConnection();
  ~OwnConnection() { xcb_disconnect(connection_); }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;

  // 0, or the xcb_connection_has_error code of a failed connection.
  int Error() const { return xcb_connection_has_error(connection_); }
  int ScreenNumber() const { return screenNumber_; }
  // Only for a connection without error.
  X11Connection View() const;

 private:
  int screenNumber_ = 0;
  xcb_connection_t* connection_;
};

// The connection of the running QGuiApplication and its default screen.
X11Connection QtConnection(int screenNumber);

// The atom of that name, made where the server lacks it; XCB_NONE when the
// server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const std::string& name);

// Returns once the X server has handled every request sent on `connection`
// so far.
void RoundTrip(xcb_connection_t* connection);

}  // namespace platform::qt::x11
