#include "platform/qt/MessageBoxes.h"

#include <QMessageBox>

#include "platform/Platform.h"
#include "platform/qt/FixedSize.h"
#include "platform/qt/ModalDialog.h"

namespace platform::qt {
namespace {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr std::uint32_t MB_ICONMASK = 0x00F0;

// Qt's message box wraps a long text to at most half the screen's width; its
// OK is both the default and the escape button, and Ctrl+C copies its text
// as on Windows. It keeps its size. Left to itself it would centre on whatever Qt takes for the
// screen of its owner, the application window; it stands in the middle of
// the primary monitor.
int RunBox(QMessageBox::Icon icon, Handle owner, const std::string& text,
           const std::string& caption, WindowTable& windows, MessageQueue& queue) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, windows.WidgetOf(owner));
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  new KeepNormalState(box);
  PlaceOnPrimaryScreen(box, 2);
  RunModalDialog(box, windows, queue);
  return box.clickedButton() ? IDOK : IDCANCEL;
}

}  // namespace

int RunMessageBox(Handle owner, const std::string& text, const std::string& caption,
                  std::uint32_t flags, WindowTable& windows, MessageQueue& queue) {
  const QMessageBox::Icon icon =
      (flags & MB_ICONMASK) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
  return RunBox(icon, owner, text, caption, windows, queue);
}

void RunMessageWindow(Handle owner, const std::string& caption, const std::string& text,
                      WindowTable& windows, MessageQueue& queue) {
  RunBox(QMessageBox::NoIcon, owner, text, caption, windows, queue);
}

}  // namespace platform::qt
