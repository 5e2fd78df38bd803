// Where the primary monitor lies on the root window, in device pixels.
#pragma once

#include "X11Connection.h"
#include "platform/Platform.h"

namespace platform::x11 {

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

}  // namespace platform::x11
