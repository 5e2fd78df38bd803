// Where the primary monitor lies on the root window, in device pixels.
#pragma once

#include "platform/Platform.h"
#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class PrimaryMonitor {
 public:
  explicit PrimaryMonitor(const X11Connection& x11);

  // The primary output's CRTC as RandR reports it now; the whole root
  // window where there is no RandR, no primary output, or it shows nothing.
  Rect Bounds() const;

 private:
  X11Connection x11_;
  bool hasPrimaryOutputs_;
};

}  // namespace platform::qt::x11
