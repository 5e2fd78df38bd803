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

// Qt paints its windows only in true colour; on a display that shows its
// colours through a colour map, or in fewer than 15 bits, it would crash the
// first time it draws. The reason when the display's own visual is such.
std::string ColourProblem(const x11::X11Connection& x11) {
  const xcb_screen_t& screen = *x11.screen;
  for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id != screen.root_visual) continue;
      const bool directColour = visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                visuals.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
      if (directColour && screen.root_depth >= 15) return "";
      return "it shows " + std::to_string(screen.root_depth) + "-bit colour" +
             (directColour ? "" : " through a colour map") +
             "; Korvane needs a true-colour display of 15 bits or more";
    }
  }
  return "";
}

}  // namespace

std::unique_ptr<System> CreateSystem() {
  if (wayland::WaylandChosen()) return wayland::CreateWaylandSystem();
  // The X11 backend, also in a Wayland session that offers XWayland.
  qputenv("QT_QPA_PLATFORM", "xcb");
  std::string problem;
  std::unique_ptr<x11::OwnConnection> connection = ConnectToDisplay(problem);
  if (!connection) {
    std::fprintf(stderr, "korvane: cannot connect to an X11 display: %s\n", problem.c_str());
    return nullptr;
  }
  problem = ColourProblem(connection->View());
  if (!problem.empty()) {
    std::fprintf(stderr, "korvane: cannot use the X11 display \"%s\": %s\n", std::getenv("DISPLAY"),
                 problem.c_str());
    return nullptr;
  }
  const int screenNumber = connection->ScreenNumber();
  auto screen = std::make_unique<x11::X11Screen>(std::move(connection));
  const x11::OwnConnection* own = &screen->Connection();
  return std::make_unique<x11::X11System>(
      std::move(screen), own,
      [screenNumber](x11::LastError& error, std::function<void(const Message&)> post) {
        return std::make_unique<x11::Hotkeys>(x11::QtConnection(screenNumber), error,
                                              std::move(post));
      });
}

}  // namespace platform
