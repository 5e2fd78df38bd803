// The scale of the program's windows. The program speaks the screen's own
// pixels, as a Windows program that knows the display's resolution does:
// the screen's size, its windows' sizes and places, the pointer, its fonts.
// Qt's widgets speak pixels of the desktop's scale, which each session sets
// before Qt starts. These convert, at the primary screen's scale.
#pragma once

namespace platform::qt {

double ScreenPixelsPerQtPixel();
int ToQtPixels(int screenPixels);
int ToScreenPixels(int qtPixels);

}  // namespace platform::qt
