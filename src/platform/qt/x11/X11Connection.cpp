#include "platform/qt/x11/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

X11Connection ViewOf(xcb_connection_t* connection, int screenNumber) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  return X11Connection{connection, screens.data};
}

}  // namespace

OwnConnection::OwnConnection() : connection_(xcb_connect(nullptr, &screenNumber_)) {}

X11Connection OwnConnection::View() const { return ViewOf(connection_, screenNumber_); }

X11Connection QtConnection(int screenNumber) {
  auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return ViewOf(native->connection(), screenNumber);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const std::string& name) {
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr));
  return reply ? reply->atom : XCB_NONE;
}

void RoundTrip(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace platform::qt::x11
