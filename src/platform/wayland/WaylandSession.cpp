#include "WaylandSession.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>

#include "Portal.h"
#include "PortalScreen.h"
#include "PortalShortcuts.h"
#include "X11System.h"

namespace platform::wayland {
namespace {

// The compositor's socket, as Wayland clients find it.
QString CompositorSocket() {
  const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty() || QDir::isAbsolutePath(display)) return display;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QString() : QDir(runtime).filePath(display);
}

}  // namespace

bool WaylandChosen() {
  const QByteArray chosen = qgetenv("KORVANE_SESSION");
  if (chosen == "wayland") return true;
  if (chosen == "x11") return false;
  if (!chosen.isEmpty())
    std::fprintf(stderr, "korvane: KORVANE_SESSION is \"%s\"; it can be wayland or x11\n",
                 chosen.constData());
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && PortalAnswers();
}

std::unique_ptr<System> CreateWaylandSystem() {
  const QString socket = CompositorSocket();
  if (socket.isEmpty() || !QFileInfo(socket).exists()) {
    std::fprintf(
        stderr, "korvane: cannot reach a Wayland compositor: %s\n",
        socket.isEmpty() ? "WAYLAND_DISPLAY is not set" : qPrintable(socket + " does not exist"));
    return nullptr;
  }
  // Without Qt's Wayland plugin the windows go through XWayland; the portal
  // serves either.
  qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  return std::make_unique<x11::X11System>(
      std::make_unique<PortalScreen>(), nullptr,
      [](x11::LastError& error, std::function<void(const Message&)> post) {
        return std::make_unique<PortalShortcuts>(error, std::move(post));
      });
}

}  // namespace platform::wayland
