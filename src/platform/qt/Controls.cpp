#include "platform/qt/Controls.h"

#include <QCloseEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "platform/qt/DisplayScale.h"
#include "platform/qt/FixedSize.h"

namespace platform::qt {
namespace {

QColor ColorOf(std::uint32_t color, QPalette::ColorRole systemRole) {
  if (color == clSystemWindowText) return QPalette().color(QPalette::WindowText);
  if (color == clSystemBtnFace) return QPalette().color(QPalette::Button);
  if (color & 0xFF000000) return QPalette().color(systemRole);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont FontOf(const Font& font) {
  QFont result(QString::fromStdString(font.name));
  if (font.height > 0) result.setPixelSize(std::max(1, ToQtPixels(font.height)));
  result.setBold(font.bold);
  result.setUnderline(font.underline);
  return result;
}

Qt::WindowFlags FlagsOf(const WindowDescription& description) {
  if (!description.toolWindow) return Qt::Window;
  if (description.systemMenu) return Qt::Tool;
  return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void PlaceControl(QWidget& control, const WindowDescription& description) {
  const Rect& bounds = description.bounds;
  control.move(ToQtPixels(bounds.left), ToQtPixels(bounds.top));
  if (description.autoSize)
    control.adjustSize();
  else
    control.resize(ToQtPixels(bounds.Width()), ToQtPixels(bounds.Height()));
  control.setCursor(description.cursor == Cursor::HandPoint ? Qt::PointingHandCursor
                                                            : Qt::ArrowCursor);
  control.setFocusPolicy(description.tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace

FormWidget::FormWidget(const WindowDescription& description, std::function<void()> onCloseRequest)
    : QWidget(nullptr, FlagsOf(description)), onCloseRequest_(std::move(onCloseRequest)) {
  setWindowTitle(QString::fromStdString(description.caption));
  setFixedSize(ToQtPixels(description.clientWidth), ToQtPixels(description.clientHeight));
  new KeepNormalState(*this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorOf(description.color, QPalette::Window));
  setPalette(palette);
  setAutoFillBackground(true);
  setFont(FontOf(description.font));
}

void FormWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  onCloseRequest_();
}

LabelControl::LabelControl(const WindowDescription& description, QWidget* form,
                           std::function<void(std::uint32_t code)> notify)
    : QLabel(QString::fromStdString(description.caption), form), notify_(std::move(notify)) {
  setTextFormat(Qt::PlainText);
  setFont(FontOf(description.font));
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ColorOf(description.font.color, QPalette::WindowText));
  setPalette(palette);
  PlaceControl(*this, description);
}

void LabelControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void LabelControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) notify_(STN_CLICKED);
}

void LabelControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) notify_(STN_DBLCLK);
}

ButtonControl::ButtonControl(const WindowDescription& description, QWidget* form,
                             std::function<void(std::uint32_t code)> notify)
    : QPushButton(QString::fromStdString(description.caption), form) {
  setFont(FontOf(description.font));
  // Enter presses the button that has the focus, as Space does.
  setAutoDefault(true);
  PlaceControl(*this, description);
  connect(this, &QPushButton::clicked, this, [notify = std::move(notify)] { notify(BN_CLICKED); });
}

}  // namespace platform::qt
