// Reaching the X server, unless the session is Wayland's (WaylandSession.h).
// Qt would abort the process when it cannot connect, so the program's own
// connection is made first and a failure explained; Qt starts later, when
// something first needs it.
#include <xcb/xcb.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Hotkeys.h"
#include "X11Screen.h"
#include "X11System.h"
#include "platform/wayland/WaylandSession.h"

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
  // The program scales its windows by the display's resolution itself.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (wayland::WaylandChosen()) return wayland::CreateWaylandSystem();
  // The X11 backend, also in a Wayland session that offers XWayland.
  qputenv("QT_QPA_PLATFORM", "xcb");
  std::string problem;
  std::unique_ptr<x11::OwnConnection> connection = ConnectToDisplay(problem);
  if (!connection) {
    std::fprintf(stderr, "korvane: cannot connect to an X11 display: %s\n", problem.c_str());
    return nullptr;
  }
  const int screenNumber = connection->ScreenNumber();
  return std::make_unique<x11::X11System>(
      std::make_unique<x11::X11Screen>(std::move(connection)),
      [screenNumber](x11::LastError& error, std::function<void(const Message&)> post) {
        return std::make_unique<x11::Hotkeys>(x11::QtConnection(screenNumber), error,
                                              std::move(post));
      },
      false);
}

}  // namespace platform
