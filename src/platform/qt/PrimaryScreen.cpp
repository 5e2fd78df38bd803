/*
 * Finds the screen whose name a registered callback returns, falling back to Qt's primary without
 * a callback, name or match.
 */
#include "platform/qt/PrimaryScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <utility>

namespace platform::qt {
namespace {

// Asked on Qt's thread only, as Qt's screens are.
std::function<QString()>& Named() {
  static std::function<QString()> named;
  return named;
}

}  // namespace

PrimaryScreenName::PrimaryScreenName(std::function<QString()> name) { Named() = std::move(name); }

// Empties the one shared slot, whichever object filled it last, so lifetimes must not overlap.
PrimaryScreenName::~PrimaryScreenName() { Named() = nullptr; }

QScreen* PrimaryScreen() {
  if (Named()) {
    const QString name = Named()();
    if (!name.isEmpty()) {
      for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    }
  }
  return QGuiApplication::primaryScreen();
}

}  // namespace platform::qt
