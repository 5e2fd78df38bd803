#include "platform/qt/wayland/WaylandSession.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>

#include "platform/qt/StatusNotifierHosts.h"
#include "platform/qt/wayland/KWinScreenShot.h"
#include "platform/qt/wayland/Portal.h"
#include "platform/qt/wayland/PortalShortcuts.h"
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

// Each asks first whether its compositor is there and gives way at once
// where it is not.
std::vector<std::unique_ptr<DirectCapture>> DirectCaptures() {
  std::vector<std::unique_ptr<DirectCapture>> captures;
  captures.push_back(std::make_unique<KWinScreenShot>());
  captures.push_back(std::make_unique<WlrScreenCopy>());
  return captures;
}

class WaylandSession final : public Session {
 public:
  WaylandSession() : screen_(DirectCaptures()) {}

  ScreenSource& Screen() override { return screen_; }
  // The screen is known only through Qt.
  bool NeedsQtAtOnce() const override { return true; }
  // Without Qt's Wayland plugin the windows go through XWayland; the portal
  // serves either. The compositor tells Qt the scale itself.
  void PrepareQt() override { qputenv("QT_QPA_PLATFORM", "wayland;xcb"); }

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
