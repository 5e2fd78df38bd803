// The one place that knows both sessions: it picks X11 or Wayland and hands
// the session to the Qt backend.
#include <QtGlobal>
#include <cstdio>

#include "platform/qt/QtSystem.h"
#include "platform/qt/wayland/WaylandSession.h"
#include "platform/qt/x11/X11Session.h"

namespace platform {
namespace {

// KORVANE_SESSION=wayland or =x11 chooses; without it the program runs on
// Wayland when the desktop is Wayland's, and on X11 otherwise, also under
// XWayland.
bool WaylandChosen() {
  const QByteArray chosen = qgetenv("KORVANE_SESSION");
  if (chosen == "wayland") return true;
  if (chosen == "x11") return false;
  if (!chosen.isEmpty())
    std::fprintf(stderr, "korvane: KORVANE_SESSION is \"%s\"; it can be wayland or x11\n",
                 chosen.constData());
  return qt::wayland::WaylandDesktop();
}

}  // namespace

std::unique_ptr<System> CreateSystem() {
  std::unique_ptr<qt::Session> session =
      WaylandChosen() ? qt::wayland::ConnectWaylandSession() : qt::x11::ConnectX11Session();
  if (!session) return nullptr;
  return std::make_unique<qt::QtSystem>(std::move(session));
}

}  // namespace platform
