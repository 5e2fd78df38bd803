// Where the primary monitor lies on the root window, in device pixels.
#pragma once

#include "X11Connection.h"
#include "platform/Platform.h"

namespace platform::x11 {

// The primary output's CRTC as RandR reports it; the whole root window
// where there is no RandR, no primary output, or it shows nothing.
Rect PrimaryMonitorRect(const X11Connection& x11);

}  // namespace platform::x11
