// KWin's screenshot interface (org.kde.KWin.ScreenShot2): the output's
// pixels through a pipe, without a file and without the pointer. KWin
// grants it to programs whose desktop file names the interface
// (X-KDE-DBUS-Restricted-Interfaces).
#pragma once

#include "platform/qt/wayland/CaptureMethod.h"

namespace platform::qt::wayland {

class KWinScreenShot final : public CaptureMethod {
 public:
  Capture CaptureOutput(const QScreen& output, const PictureRoom& room) override;

 private:
  // KWin answered that the program may not: asked no more this run.
  bool refused_ = false;
};

}  // namespace platform::qt::wayland
