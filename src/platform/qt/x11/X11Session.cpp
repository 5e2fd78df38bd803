#include "platform/qt/x11/X11Session.h"

#include <xcb/xcb.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/StatusNotifierHosts.h"
#include "platform/qt/x11/KeyGrabs.h"
#include "platform/qt/x11/ScreenResolution.h"
#include "platform/qt/x11/SessionManagerLoss.h"
#include "platform/qt/x11/SystemTraySelection.h"
#include "platform/qt/x11/X11Connection.h"
#include "platform/qt/x11/X11Screen.h"

namespace platform::qt::x11 {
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
std::unique_ptr<OwnConnection> ConnectToDisplay(std::string& problem) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    problem = "DISPLAY is not set";
    return nullptr;
  }
  auto connection = std::make_unique<OwnConnection>();
  const int error = connection->Error();
  if (!error) return connection;
  problem = ConnectionProblem(error, display);
  return nullptr;
}

// Qt paints its windows only in true colour; on a display that shows its
// colours through a colour map, or in fewer than 15 bits, it would crash the
// first time it draws. The reason when the display's own visual is such.
std::string ColourProblem(const X11Connection& x11) {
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

// On X11 an icon docks into a system tray or shows on a StatusNotifierHost,
// whichever the desktop has.
class TrayOrHosts final : public NotificationAreas {
 public:
  TrayOrHosts(X11Connection x11, int screenNumber, const std::function<void()>& appeared)
      : hosts_(appeared), tray_(x11, screenNumber, appeared) {}

  bool Available() const override { return tray_.Owned() || hosts_.Available(); }

 private:
  StatusNotifierHosts hosts_;
  SystemTraySelection tray_;
};

class X11Session final : public Session {
 public:
  explicit X11Session(std::unique_ptr<OwnConnection> connection)
      : screenNumber_(connection->ScreenNumber()), screen_(std::move(connection)) {}

  ScreenSource& Screen() override { return screen_; }
  // The screen is copied over the program's own connection; a process that
  // only copies it never starts Qt.
  bool NeedsQtAtOnce() const override { return false; }
  void PrepareQt() override {
    // Also in a Wayland session that offers XWayland.
    qputenv("QT_QPA_PLATFORM", "xcb");
    FollowScreenResolution(screen_.Connection().View());
    SurviveSessionManagerLoss();
  }

  std::unique_ptr<GlobalHotkeys> CreateHotkeys(LastError& error, HotkeyEvents events) override {
    return std::make_unique<KeyGrabs>(QtConnection(screenNumber_), error, std::move(events));
  }
  std::unique_ptr<NotificationAreas> WatchNotificationAreas(
      std::function<void()> appeared) override {
    return std::make_unique<TrayOrHosts>(QtConnection(screenNumber_), screenNumber_, appeared);
  }
  TrayQuirks Tray() const override { return {}; }
  bool WaitsInsideEventLoop() const override { return false; }

 private:
  int screenNumber_;
  X11Screen screen_;
};

}  // namespace

std::unique_ptr<Session> ConnectX11Session() {
  std::string problem;
  std::unique_ptr<OwnConnection> connection = ConnectToDisplay(problem);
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
  return std::make_unique<X11Session>(std::move(connection));
}

}  // namespace platform::qt::x11
