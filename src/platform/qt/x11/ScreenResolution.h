// The scale of the program's windows on X11. Qt follows the desktop's scale
// itself: the resolution the desktop sets in the X resources (Xft.dpi) and
// Qt's own scale settings. A display that tells its resolution only through
// the screen's size in millimetres (as `xrandr --dpi` and `Xvfb -dpi` set
// it) is followed here the same way.
#pragma once

#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

// The scale factor a screen of this resolution asks for: its ratio to
// 96 dots per inch in steps of a quarter, never below 1.
double ScaleForResolution(double dotsPerInch);

// Before Qt starts: where neither the desktop nor the user has set a scale,
// and the screen reports a higher resolution than 96 dots per inch, Qt is
// told to scale by it.
void FollowScreenResolution(const X11Connection& x11);

}  // namespace platform::qt::x11
