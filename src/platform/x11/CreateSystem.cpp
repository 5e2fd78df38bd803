// Reaching the X server. Qt would abort the process when it cannot connect,
// so the connection is tried first and a failure explained.
#include <xcb/xcb.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "X11System.h"

namespace platform {
namespace {

std::string ConnectionProblem(int error, const char* display) {
  switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
      return std::string("the display name \"") + display + "\" is not valid";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return std::string("the display \"") + display + "\" has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory";
    default:
      return std::string("cannot open the display \"") + display + "\"";
  }
}

// The default screen's number when the display answers, else -1 with the
// reason in `problem`.
int ProbeDisplay(std::string& problem) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    problem = "DISPLAY is not set";
    return -1;
  }
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (!error) return screen;
  problem = ConnectionProblem(error, display);
  return -1;
}

}  // namespace

std::unique_ptr<System> CreateSystem() {
  // The X11 backend, also in a Wayland session that offers XWayland; and the
  // program scales its windows by the display's resolution itself.
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  std::string problem;
  const int screen = ProbeDisplay(problem);
  if (screen < 0) {
    std::fprintf(stderr, "korvane: cannot connect to an X11 display: %s\n", problem.c_str());
    return nullptr;
  }
  static int argc = 1;
  static char name[] = "korvane";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<QApplication>(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("korvane"));
  return std::make_unique<x11::X11System>(std::move(application), screen);
}

}  // namespace platform
