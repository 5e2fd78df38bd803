#include "X11Connection.h"

#include <QGuiApplication>

namespace platform::x11 {

X11Connection QtConnection(int screenNumber) {
  auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  X11Connection result;
  result.connection = native->connection();
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(result.connection));
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  result.screen = screens.data;
  return result;
}

}  // namespace platform::x11
