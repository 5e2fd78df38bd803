// The scripted user: the steps a test lays down before the program runs. The
// sim performs the next step whenever the program waits for input with an
// empty queue; most steps post input to the program, some answer a modal
// window of the system, and a check runs the test's own code at that moment.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform::sim {

class SimSystem;

// Keys the user presses in the active window, as virtual-key codes.
enum class Key : std::uint32_t { Tab = 0x09, Enter = 0x0D, Escape = 0x1B, Space = 0x20 };

enum class MouseButton { Left, Right, Middle };

// A window named by what a user sees, looked up when the step is performed.
struct WindowRef {
  std::string description;
  std::function<platform::Handle(const SimSystem&)> find;  // 0 when there is none
};

// The first live window of the program (not a control) with this caption.
WindowRef WindowCaptioned(std::string caption);
// The first control with this caption whose form is visible.
WindowRef ControlCaptioned(std::string caption);
WindowRef ApplicationWindow();
// The window that is active at that moment (also a modal window of the system).
WindowRef ActiveWindow();
// The window that the first notification-area icon reports to.
WindowRef TrayIconWindow();

struct Step {
  std::string description;
  std::function<void(SimSystem&)> perform;
};

class Script {
 public:
  // Keyboard: a global key combination (MOD_* flags and a virtual key).
  Script& PressKeys(std::uint32_t modifiers, std::uint32_t key);
  // A key in the active window (or the open pop-up menu).
  Script& Press(Key key);
  // A click on the "OK" button of the topmost window that has one.
  Script& PressOk();

  // The notification-area icon: one mouse message, or the messages of a
  // click (down, up) or a double click (down, up, double click, up).
  Script& TrayMouse(std::uint32_t mouseMessage);
  // A right press on a host that shows the icon's menu itself.
  Script& HostOpensTrayMenu();
  Script& TrayClick(MouseButton button);
  Script& TrayDoubleClick(MouseButton button);
  Script& MovePointer(int x, int y);

  // The open pop-up menu.
  Script& ChooseMenuId(std::uint32_t id);
  Script& ChooseMenuCaption(std::string caption);  // caption without '&'
  Script& TypeMenuKey(char letter);
  Script& DismissMenu();

  // The top save dialog. A relative name is taken in the dialog's initial
  // folder; a name without an extension gets the default one.
  Script& AnswerSave(std::string name);
  Script& AcceptSave();  // the proposed name as it stands
  Script& CancelSave();
  // The question whether to replace an existing file.
  Script& ConfirmReplace(bool replace);

  // Windows.
  Script& Click(WindowRef control);
  Script& DoubleClick(WindowRef control);
  Script& MoveWindow(WindowRef window, int left, int top);  // dragged by the title bar
  Script& Close(WindowRef window);                          // the close box, or Alt+F4

  // The system.
  Script& EndSession();
  // The shell's notification area is made anew, as after a restart of the
  // shell: the icons are gone and "TaskbarCreated" is announced.
  Script& RestartShell();
  // The desktop refuses a registered combination after the registration has
  // returned (a later answer, a window manager that comes later) and keeps
  // it from then on.
  Script& RefuseHotkey(std::uint32_t modifiers, std::uint32_t key);
  Script& ChangeShortDate(platform::ShortDateSettings settings);

  // Runs the test's code when the step comes up: to assert on the state
  // mid-flow, or to change what the sim will give from then on.
  Script& Check(std::string description, std::function<void(SimSystem&)> check);

  Script& Add(Step step);
  bool Done() const { return steps_.empty(); }
  std::size_t Left() const { return steps_.size(); }
  Step Take();

 private:
  std::deque<Step> steps_;
};

}  // namespace platform::sim
