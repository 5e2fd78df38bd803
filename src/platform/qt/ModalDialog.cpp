#include "platform/qt/ModalDialog.h"

#include <QEventLoop>
#include <QScreen>
#include <algorithm>

#include "platform/qt/PrimaryScreen.h"

namespace platform::qt {

int RunModalDialog(QDialog& dialog, WindowTable& windows, MessageQueue& queue,
                   std::function<void()> cancel) {
  if (!cancel) cancel = [&dialog] { dialog.reject(); };
  WindowTable::SystemWindowScope listed(windows, &dialog);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  MessageQueue::ModalScope modal(queue, std::move(cancel));
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  windows.Activate(listed.Listed());
  loop.exec(QEventLoop::DialogExec);
  return dialog.result();
}

void PlaceOnPrimaryScreen(QWidget& window, int shareAbove) {
  const QRect screen = PrimaryScreen()->availableGeometry();
  window.adjustSize();
  const QSize size = window.frameGeometry().size();
  window.move(screen.left() + std::max(0, (screen.width() - size.width()) / 2),
              screen.top() + std::max(0, (screen.height() - size.height()) / shareAbove));
}

}  // namespace platform::qt
