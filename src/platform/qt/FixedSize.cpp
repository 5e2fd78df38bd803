/*
 * Clears the maximised and full-screen flags as soon as a window reports them, and lets the event
 * go on.
 */
#include "platform/qt/FixedSize.h"

#include <QEvent>

namespace platform::qt {

KeepNormalState::KeepNormalState(QWidget& window) : QObject(&window) {
  window.installEventFilter(this);
}

bool KeepNormalState::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
    // This sends another state change, which finds neither flag and ends there.
    if (window->windowState() & grown) window->setWindowState(window->windowState() & ~grown);
  }
  return false;
}

}  // namespace platform::qt
