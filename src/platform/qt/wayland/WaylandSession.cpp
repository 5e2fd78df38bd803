#include "platform/qt/wayland/WaylandSession.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>

#include "platform/qt/PrimaryScreen.h"
#include "platform/qt/StatusNotifierHosts.h"
#include "platform/qt/wayland/KWinScreenShot.h"
#include "platform/qt/wayland/OutputOrder.h"
#include "platform/qt/wayland/Portal.h"
#include "platform/qt/wayland/PortalCapture.h"
#include "platform/qt/wayland/PortalShortcuts.h"
#include "platform/qt/wayland/ServerDecorations.h"
#include "platform/qt/wayland/WaylandScreen.h"
#include "platform/qt/wayland/WlrScreenCopy.h"

namespace platform::qt::wayland {
namespace {

// The compositor's socket, as Wayland clients find it.
QString CompositorSocket() {
  const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty() || QDir::isAbsolutePath(display)) return display;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QString() : QDir(runtime).filePath(display);
}

// The compositors' own first, each of which asks whether its compositor is
// there and gives way at once where it is not; the portal, which every
// desktop has, last.
std::vector<std::unique_ptr<CaptureMethod>> CaptureMethods() {
  std::vector<std::unique_ptr<CaptureMethod>> methods;
  methods.push_back(std::make_unique<KWinScreenShot>());
  methods.push_back(std::make_unique<WlrScreenCopy>());
  methods.push_back(std::make_unique<PortalCapture>());
  return methods;
}

class WaylandSession final : public Session {
 public:
  WaylandSession()
      : screen_(CaptureMethods()), primaryName_([this] { return outputOrder_.First(); }) {}

  ScreenSource& Screen() override { return screen_; }
  // The screen is known only through Qt.
  bool NeedsQtAtOnce() const override { return true; }
  // Without Qt's Wayland plugin the windows go through XWayland; the portal
  // serves either. The compositor tells Qt the scale itself. Qt loads the
  // whole GL stack, tens of MiB that then stay, only to learn whether it
  // could draw title bars of its own, also where the compositor draws them:
  // there it is told not to ask.
  void PrepareQt() override {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") &&
        CompositorDecoratesWindows())
      qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  }

  std::unique_ptr<GlobalHotkeys> CreateHotkeys(LastError& error, HotkeyEvents events) override {
    return std::make_unique<PortalShortcuts>(error, std::move(events));
  }
  // A Wayland session has no system tray, only StatusNotifierItems.
  std::unique_ptr<NotificationAreas> WatchNotificationAreas(
      std::function<void()> appeared) override {
    return std::make_unique<StatusNotifierHosts>(std::move(appeared));
  }
  TrayQuirks Tray() const override { return TrayQuirks{.middlePressOpensMenu = true}; }
  // Every portal call waits for its Response signal in Qt's event loop.
  bool WaitsInsideEventLoop() const override { return true; }

 private:
  WaylandScreen screen_;
  // Plasma names its primary output in an order of its own, which Qt does
  // not follow.
  OutputOrder outputOrder_;
  PrimaryScreenName primaryName_;
};

}  // namespace

bool WaylandDesktop() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && PortalAnswers(); }

std::unique_ptr<Session> ConnectWaylandSession() {
  const QString socket = CompositorSocket();
  if (socket.isEmpty() || !QFileInfo(socket).exists()) {
    std::fprintf(
        stderr, "korvane: cannot reach a Wayland compositor: %s\n",
        socket.isEmpty() ? "WAYLAND_DISPLAY is not set" : qPrintable(socket + " does not exist"));
    return nullptr;
  }
  return std::make_unique<WaylandSession>();
}

}  // namespace platform::qt::wayland
