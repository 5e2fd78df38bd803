#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ModalDialog.h"
#include "platform/Platform.h"

namespace platform::x11 {
namespace {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr std::uint32_t MB_ICONMASK = 0x00F0;

QMessageBox::Icon IconOf(std::uint32_t flags) {
  return (flags & MB_ICONMASK) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
}

}  // namespace

int RunMessageBox(Handle owner, const std::string& text, const std::string& caption,
                  std::uint32_t flags, WindowTable& windows, MessageQueue& queue) {
  QMessageBox box(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, windows.WidgetOf(owner));
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(QMessageBox::Ok);
  RunModalDialog(box, windows, queue);
  return box.clickedButton() ? IDOK : IDCANCEL;
}

void RunMessageWindow(Handle owner, const std::string& caption, const std::string& text,
                      WindowTable& windows, MessageQueue& queue) {
  QDialog window(windows.WidgetOf(owner));
  window.setWindowTitle(QString::fromStdString(caption));
  window.setFont(QApplication::font("QMessageBox"));
  auto* layout = new QVBoxLayout(&window);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* label = new QLabel(QString::fromStdString(text), &window);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
  const QRect natural =
      QFontMetrics(label->font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, label->text());
  label->setFixedWidth(std::min(natural.width() + 1, halfScreen));
  layout->addWidget(label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  // Esc and the close box reject the dialog, as the button accepts it:
  // either way it closes.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  buttons->setCenterButtons(true);
  layout->addWidget(buttons);
  PlaceOnPrimaryScreen(window, 2);
  RunModalDialog(window, windows, queue);
}

}  // namespace platform::x11
