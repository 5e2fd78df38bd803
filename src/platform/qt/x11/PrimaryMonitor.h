// Where the primary monitor lies on the root window, in device pixels, and
// how large the root window is, both as they are now: the screen can change
// size and its monitors their layout while the program runs.
#pragma once

#include "platform/Platform.h"
#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class PrimaryMonitor {
 public:
  explicit PrimaryMonitor(const X11Connection& x11);

  // The monitor RandR 1.5's list flags primary (monitors a dock or a driver
  // defines over one output's picture among them); else the primary
  // output's CRTC; else the whole root window.
  Rect Bounds() const;
  Rect WholeScreen() const;

 private:
  bool MonitorBounds(Rect& bounds) const;
  bool PrimaryOutputBounds(Rect& bounds) const;

  X11Connection x11_;
  bool hasPrimaryOutputs_ = false;  // RandR 1.3
  bool hasMonitors_ = false;        // RandR 1.5
};

}  // namespace platform::qt::x11
