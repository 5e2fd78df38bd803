// Windows of one size only. Qt's own title bar on a Wayland desktop without
// decorations of its own draws a maximise button whatever the window asks
// for; a window of fixed size that took it would only move to the corner.
#pragma once

#include <QObject>
#include <QWidget>

namespace platform::qt {

// Gives a window back its normal state whenever something maximises it or
// makes it fill the screen. Installed on the window, owned by it.
class KeepNormalState : public QObject {
 public:
  explicit KeepNormalState(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::qt
