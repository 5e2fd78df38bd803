#include "platform/qt/DisplayScale.h"

#include <QScreen>
#include <QtGlobal>

#include "platform/qt/PrimaryScreen.h"

namespace platform::qt {

double ScreenPixelsPerQtPixel() {
  const QScreen* screen = PrimaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

int ToQtPixels(int screenPixels) { return qRound(screenPixels / ScreenPixelsPerQtPixel()); }

int ToScreenPixels(int qtPixels) { return qRound(qtPixels * ScreenPixelsPerQtPixel()); }

}  // namespace platform::qt
