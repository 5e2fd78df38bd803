// The Qt widgets behind the program's forms and their controls. Each reports
// what the user did through a callback; the window table turns that into the
// message the program expects.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace platform::qt {

// A top-level window of the program. A close request from the window manager
// is only reported: the program decides whether the window goes.
class FormWidget : public QWidget {
 public:
  FormWidget(const WindowDescription& description, std::function<void()> onCloseRequest);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> onCloseRequest_;
};

// A static text. A left press and release over it is a click; the second
// press of a double click is reported as such and starts no click.
class LabelControl : public QLabel {
 public:
  LabelControl(const WindowDescription& description, QWidget* form,
               std::function<void(std::uint32_t code)> notify);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void(std::uint32_t code)> notify_;
  bool pressed_ = false;
};

class ButtonControl : public QPushButton {
 public:
  ButtonControl(const WindowDescription& description, QWidget* form,
                std::function<void(std::uint32_t code)> notify);
};

}  // namespace platform::qt
