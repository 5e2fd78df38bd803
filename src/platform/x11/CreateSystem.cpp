// Reaching the X server. Qt would abort the process when it cannot connect,
// so the program's own connection is made first and a failure explained;
// Qt starts later, when something first needs it.
#include <xcb/xcb.h>

#include <QtGlobal>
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

// The connection when the display answers, else nullptr with the reason in
// `problem`.
std::unique_ptr<x11::OwnConnection> ConnectToDisplay(std::string& problem) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    problem = "DISPLAY is not set";
    return nullptr;
  }
  auto connection = std::make_unique<x11::OwnConnection>();
  const int error = connection->Error();
  if (!error) return connection;
  problem = ConnectionProblem(error, display);
  return nullptr;
}

}  // namespace

std::unique_ptr<System> CreateSystem() {
  // The X11 backend, also in a Wayland session that offers XWayland.
  qputenv("QT_QPA_PLATFORM", "xcb");
  std::string problem;
  std::unique_ptr<x11::OwnConnection> connection = ConnectToDisplay(problem);
  if (!connection) {
    std::fprintf(stderr, "korvane: cannot connect to an X11 display: %s\n", problem.c_str());
    return nullptr;
  }
  return std::make_unique<x11::X11System>(std::move(connection));
}

}  // namespace platform
