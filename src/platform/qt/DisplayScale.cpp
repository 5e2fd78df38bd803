#include "platform/qt/DisplayScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

namespace platform::qt {

double ScreenPixelsPerQtPixel() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

int ToQtPixels(int screenPixels) { return qRound(screenPixels / ScreenPixelsPerQtPixel()); }

int ToScreenPixels(int qtPixels) { return qRound(qtPixels * ScreenPixelsPerQtPixel()); }

}  // namespace platform::qt
