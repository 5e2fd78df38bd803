// The program's windows: what each handle stands for, its procedure, and the
// Qt widget behind it where it has one. The application window and hidden
// windows need no X window: they exist to receive messages.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"

namespace platform::qt {

class WindowTable {
 public:
  // `inputHandled` is told each time the user's input has been handed to a
  // window procedure.
  // Qt's application is there before the table.
  WindowTable(HandleCounter& counter, LastError& error, std::function<void()> inputHandled);
  ~WindowTable();
  WindowTable(const WindowTable&) = delete;
  WindowTable& operator=(const WindowTable&) = delete;

  Handle Create(const WindowDescription& description, WindowProcedure* procedure);
  // Destroys the window together with every window it owns.
  void Destroy(Handle window);
  bool Exists(Handle window) const { return windows_.Find(window) != nullptr; }

  // Calls the window's procedure, or the default handling for a window
  // without one; returns 0 for a handle that is no window.
  LRESULT Send(const Message& message);
  LRESULT DefaultProcedure(const Message& message);

  void Show(Handle window, bool visible);
  void Enable(Handle window, bool enabled);
  bool IsEnabled(Handle window) const;
  // The active window as on Windows: the one last activated is active at
  // once, though the display tells Qt of it only later.
  Handle Active() const;
  void Activate(Handle window);
  void Focus(Handle window);
  Rect FrameRect(Handle window) const;
  void Move(Handle window, int left, int top);

  // The widget of a window that has one, else nullptr: the parent to give
  // Qt's dialogs for their owner.
  QWidget* WidgetOf(Handle window) const;
  // The program's shown top-level windows, its open dialogs included.
  std::vector<Handle> VisibleTopLevel() const;
  // Every window that is not a control, shown or not.
  std::vector<Handle> TopLevel() const;

  // A dialog of the system's, listed among the program's windows while it
  // is open so that the program can disable and activate it like its own.
  class SystemWindowScope {
   public:
    SystemWindowScope(WindowTable& windows, QWidget* dialog);
    ~SystemWindowScope() { windows_.Destroy(handle_); }
    SystemWindowScope(const SystemWindowScope&) = delete;
    SystemWindowScope& operator=(const SystemWindowScope&) = delete;
    Handle Listed() const { return handle_; }

   private:
    WindowTable& windows_;
    Handle handle_;
  };
  // The first application window, or 0 before there is one.
  Handle ApplicationWindow() const;

 private:
  struct Window {
    Window(const WindowDescription& description, WindowProcedure* procedure)
        : kind(description.kind), parent(description.parent), procedure(procedure) {}
    // A control's widget is a child of its form's; Qt would delete it with
    // the form, so it goes first if it is still there.
    ~Window() {
      if (ownsWidget) delete widget.data();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowKind kind;
    Handle parent;
    WindowProcedure* procedure;
    bool visible = false;
    bool enabled = true;
    QPointer<QWidget> widget;
    bool ownsWidget = true;
    // Qt takes the focus from the controls of a disabled window; as on
    // Windows the control that had it gets it back.
    QPointer<QWidget> focusBeforeDisabled;
  };

  void MakeForm(Window& window, const WindowDescription& description, Handle handle);
  bool MakeControl(Window& window, const WindowDescription& description, Handle handle);

  // Sends a message that the user's input caused.
  void SendInput(const Message& message);

  LastError& error_;
  std::function<void()> inputHandled_;
  HandleTable<Window> windows_;
  // The window last activated, until Qt reports it active: activations
  // asked for in a row, such as those of dialogs opened one inside the
  // other, reach Qt long after the program has gone on.
  QPointer<QWidget> activating_;
  QMetaObject::Connection activated_;
};

}  // namespace platform::qt
