#include "platform/qt/WindowTable.h"

#include <QApplication>
#include <QWindow>
#include <vector>

#include "platform/qt/Controls.h"
#include "platform/qt/DisplayScale.h"

namespace platform::qt {

WindowTable::WindowTable(HandleCounter& counter, LastError& error,
                         std::function<void()> inputHandled)
    : error_(error), inputHandled_(std::move(inputHandled)), windows_(counter) {
  activated_ =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [this](QWindow* window) {
        if (activating_ && window && activating_->windowHandle() == window) activating_.clear();
      });
}

WindowTable::~WindowTable() { QObject::disconnect(activated_); }

Handle WindowTable::Create(const WindowDescription& description, WindowProcedure* procedure) {
  return windows_.AddMade([&](Handle handle) -> std::unique_ptr<Window> {
    auto window = std::make_unique<Window>(description, procedure);
    switch (description.kind) {
      case WindowKind::Application:
      case WindowKind::Hidden:
        break;
      case WindowKind::Form:
        MakeForm(*window, description, handle);
        break;
      case WindowKind::Label:
      case WindowKind::Button:
        if (!MakeControl(*window, description, handle)) return nullptr;
        break;
    }
    return window;
  });
}

void WindowTable::MakeForm(Window& window, const WindowDescription& description, Handle handle) {
  auto close = [this, handle] { SendInput(Message{handle, WM_CLOSE, 0, 0}); };
  window.widget = new FormWidget(description, close);
}

bool WindowTable::MakeControl(Window& window, const WindowDescription& description, Handle handle) {
  Window* form = windows_.Find(description.parent);
  auto* formWidget = form ? dynamic_cast<FormWidget*>(form->widget.data()) : nullptr;
  if (!formWidget) {
    error_.Set("a control needs a form as its parent");
    return false;
  }
  const Handle formHandle = description.parent;
  const auto controlId = static_cast<std::uint32_t>(description.controlId);
  auto notify = [this, formHandle, handle, controlId](std::uint32_t code) {
    SendInput(Message{formHandle, WM_COMMAND, (controlId & 0xFFFF) | (code << 16),
                      static_cast<LPARAM>(handle)});
  };
  if (description.kind == WindowKind::Label) {
    window.widget = new LabelControl(description, formWidget, notify);
    return true;
  }
  window.widget = new ButtonControl(description, formWidget, notify);
  return true;
}

void WindowTable::Destroy(Handle window) {
  if (!windows_.Find(window)) return;
  std::vector<Handle> owned;
  windows_.ForEach([&](Handle handle, const Window& candidate) {
    if (candidate.parent == window) owned.push_back(handle);
  });
  for (Handle handle : owned) Destroy(handle);
  windows_.Remove(window);
}

LRESULT WindowTable::Send(const Message& message) {
  Window* window = windows_.Find(message.window);
  if (!window) return 0;
  if (window->procedure) return window->procedure->WindowProc(message);
  return DefaultProcedure(message);
}

void WindowTable::SendInput(const Message& message) {
  Send(message);
  inputHandled_();
}

LRESULT WindowTable::DefaultProcedure(const Message& message) {
  switch (message.message) {
    case WM_CLOSE:
      // A form's close request arrives inside the handling of its widget's
      // own close event, which must not delete the widget under it.
      if (WidgetOf(message.window))
        QMetaObject::invokeMethod(
            qApp, [this, window = message.window] { Destroy(window); }, Qt::QueuedConnection);
      else
        Destroy(message.window);
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    default:
      return 0;
  }
}

void WindowTable::Show(Handle handle, bool visible) {
  Window* window = windows_.Find(handle);
  if (!window) return;
  window->visible = visible;
  if (window->widget) window->widget->setVisible(visible);
}

void WindowTable::Enable(Handle handle, bool enabled) {
  Window* window = windows_.Find(handle);
  if (!window) return;
  window->enabled = enabled;
  QWidget* widget = window->widget;
  if (!widget) return;
  if (!enabled && widget->isEnabled()) window->focusBeforeDisabled = widget->focusWidget();
  widget->setEnabled(enabled);
  if (enabled && window->focusBeforeDisabled) {
    window->focusBeforeDisabled->setFocus(Qt::OtherFocusReason);
    window->focusBeforeDisabled.clear();
  }
}

bool WindowTable::IsEnabled(Handle handle) const {
  Window* window = windows_.Find(handle);
  if (!window) return false;
  return window->widget ? window->widget->isEnabled() : window->enabled;
}

// A window that has closed since it was activated is active no longer; Qt
// then tells which is.
Handle WindowTable::Active() const {
  QWidget* active =
      activating_ && activating_->isVisible() ? activating_.data() : QApplication::activeWindow();
  Handle found = 0;
  windows_.ForEach([&](Handle handle, const Window& window) {
    if (active && window.widget == active) found = handle;
  });
  return found;
}

void WindowTable::Activate(Handle handle) {
  QWidget* widget = WidgetOf(handle);
  if (!widget || !widget->isWindow()) return;
  widget->raise();
  widget->activateWindow();
  activating_ = widget;
}

void WindowTable::Focus(Handle handle) {
  if (QWidget* widget = WidgetOf(handle)) widget->setFocus(Qt::OtherFocusReason);
}

namespace {

Rect ScreenRect(const QRect& qt) {
  return Rect{ToScreenPixels(qt.left()), ToScreenPixels(qt.top()),
              ToScreenPixels(qt.left() + qt.width()), ToScreenPixels(qt.top() + qt.height())};
}

}  // namespace

Rect WindowTable::FrameRect(Handle handle) const {
  QWidget* widget = WidgetOf(handle);
  if (!widget) return Rect{};
  if (!widget->isWindow()) {
    return ScreenRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
  }
  return ScreenRect(widget->frameGeometry());
}

void WindowTable::Move(Handle handle, int left, int top) {
  // For a window Qt places the frame's corner, as the program means it.
  if (QWidget* widget = WidgetOf(handle)) widget->move(ToQtPixels(left), ToQtPixels(top));
}

QWidget* WindowTable::WidgetOf(Handle handle) const {
  Window* window = windows_.Find(handle);
  return window ? window->widget.data() : nullptr;
}

std::vector<Handle> WindowTable::VisibleTopLevel() const {
  std::vector<Handle> visible;
  windows_.ForEach([&](Handle handle, const Window& window) {
    const bool shown = window.widget ? window.widget->isWindow() && window.widget->isVisible()
                                     : window.kind == WindowKind::Application && window.visible;
    if (shown) visible.push_back(handle);
  });
  return visible;
}

std::vector<Handle> WindowTable::TopLevel() const {
  std::vector<Handle> windows;
  windows_.ForEach([&](Handle handle, const Window& window) {
    if (window.kind != WindowKind::Label && window.kind != WindowKind::Button)
      windows.push_back(handle);
  });
  return windows;
}

WindowTable::SystemWindowScope::SystemWindowScope(WindowTable& windows, QWidget* dialog)
    : windows_(windows), handle_(windows.windows_.Add([dialog] {
        WindowDescription description;
        description.kind = WindowKind::Form;
        auto window = std::make_unique<Window>(description, nullptr);
        window->widget = dialog;
        window->ownsWidget = false;
        return window;
      }())) {}

Handle WindowTable::ApplicationWindow() const {
  Handle found = 0;
  windows_.ForEach([&](Handle handle, const Window& window) {
    if (!found && window.kind == WindowKind::Application) found = handle;
  });
  return found;
}

}  // namespace platform::qt
