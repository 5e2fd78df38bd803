// The one place that knows both sessions: it picks X11 or Wayland and hands
// the session to the Qt backend.
#include <malloc.h>

#include <QtGlobal>
#include <cstdio>

#include "platform/qt/QtSystem.h"
#include "platform/qt/wayland/WaylandSession.h"
#include "platform/qt/x11/X11Session.h"

namespace platform {
namespace {

// The C library's own threshold, above which a block is a mapping of its
// own, given back to the system when freed.
constexpr int kOwnMappingBytes = 128 * 1024;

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
  // Left to itself, the C library raises that threshold to the size of the
  // first such block freed, a screen's picture, and keeps later pictures in
  // its heap once freed: up to two screens stayed resident after their
  // captures, holding their pixels. Set, it stays where it is.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  std::unique_ptr<qt::Session> session =
      WaylandChosen() ? qt::wayland::ConnectWaylandSession() : qt::x11::ConnectX11Session();
  if (!session) return nullptr;
  return std::make_unique<qt::QtSystem>(std::move(session));
}

}  // namespace platform
