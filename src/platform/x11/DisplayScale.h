// The scale of the program's windows. Qt follows the desktop's scale
// itself: the resolution the desktop sets in the X resources (Xft.dpi) and
// Qt's own scale settings. A display that tells its resolution only through
// the screen's size in millimetres (as `xrandr --dpi` and `Xvfb -dpi` set
// it) is followed here the same way.
#pragma once

#include "X11Connection.h"

namespace platform::x11 {

// The scale factor a screen of this resolution asks for: its ratio to
// 96 dots per inch in steps of a quarter, never below 1.
double ScaleForResolution(double dotsPerInch);

// Before Qt starts: where neither the desktop nor the user has set a scale,
// and the screen reports a higher resolution than 96 dots per inch, Qt is
// told to scale by it.
void FollowScreenResolution(const X11Connection& x11);

// The program speaks the screen's own pixels, as a Windows program that
// knows the display's resolution does: the screen's size, its windows'
// sizes and places, the pointer, its fonts. Qt's widgets speak pixels of
// the desktop's scale. These convert, at the primary screen's scale.
double ScreenPixelsPerQtPixel();
int ToQtPixels(int screenPixels);
int ToScreenPixels(int qtPixels);

}  // namespace platform::x11
