/*
 * Builds the scripted user of a test: a queue of steps, each a description and a function to run
 * on the sim. The methods only queue a step and return the script, so calls can be chained;
 * nothing reaches the sim until a step obtained from Take is run. Most steps then make a
 * UserActions for the sim and pass the action on to it, while Check runs a function of the test's
 * own. A WindowRef is built the same way, as a description with a lookup that runs later.
 */
#include "platform/sim/Script.h"

#include "platform/sim/SimSystem.h"
#include "platform/sim/UserActions.h"

namespace platform::sim {

namespace {

// The first match in the order of Windows() wins, so of two windows with the same caption the
// earlier listed is taken; 0 when none passes. Each listed handle must still have its WindowInfo,
// as the pointer is used unchecked.
Handle FirstWindow(const SimSystem& sim, const std::function<bool(const WindowInfo&)>& test) {
  for (Handle handle : sim.Windows()) {
    if (test(*sim.Window(handle))) return handle;
  }
  return 0;
}

// Takes digits from the low end and puts each in front: 26 gives A, then 1, so "0x1A". The loop
// tests at its end so that 0 still yields a digit, "0x0".
std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}

// The mouse messages of one button: press, release, double click.
struct ButtonMessages {
  std::uint32_t down;
  std::uint32_t up;
  std::uint32_t doubleClick;
};

ButtonMessages MessagesOf(MouseButton button) {
  switch (button) {
    case MouseButton::Right:
      return {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP, platform::WM_RBUTTONDBLCLK};
    case MouseButton::Middle:
      return {platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP, platform::WM_MBUTTONDBLCLK};
    // Left leaves the switch for the return below it, so that every path of the function returns a
    // value.
    case MouseButton::Left:
      break;
  }
  return {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, platform::WM_LBUTTONDBLCLK};
}

const char* NameOf(Key key) {
  switch (key) {
    case Key::Tab:
      return "Tab";
    case Key::Enter:
      return "Enter";
    case Key::Escape:
      return "Esc";
    case Key::Space:
      return "Space";
  }
  // Reached only by a value outside the cases above. With no default case, a compiler can warn
  // when a key is added to the enum but not here.
  return "?";
}

}  // namespace

// The search happens only when the lambda is given a sim, so a script can name a window that an
// earlier step has yet to open. The caption is captured by copy because the parameter is gone by
// then. Controls and system windows are passed over, so a dialog with the same caption is not
// mistaken for the program's window.
WindowRef WindowCaptioned(std::string caption) {
  return {"window \"" + caption + "\"", [caption](const SimSystem& sim) {
            return FirstWindow(sim, [&](const WindowInfo& window) {
              return window.system == SystemWindow::None && !WindowTable::IsControl(window) &&
                     window.description.caption == caption;
            });
          }};
}

// Unlike WindowCaptioned this also asks IsShown, so a control with the same caption on a hidden
// form is passed over.
WindowRef ControlCaptioned(std::string caption) {
  return {"control \"" + caption + "\" on a visible form", [caption](const SimSystem& sim) {
            return FirstWindow(sim, [&](const WindowInfo& window) {
              return WindowTable::IsControl(window) && window.description.caption == caption &&
                     sim.IsShown(window.handle);
            });
          }};
}

// Goes by the window's kind alone; neither its caption nor its visibility matters.
WindowRef ApplicationWindow() {
  return {"application window", [](const SimSystem& sim) {
            return FirstWindow(sim, [](const WindowInfo& window) {
              return window.description.kind == platform::WindowKind::Application;
            });
          }};
}

WindowRef ActiveWindow() {
  return {"active window", [](const SimSystem& sim) { return sim.ActiveWindowNow(); }};
}

// Takes the window of the first icon listed, or 0 while there is no icon.
WindowRef TrayIconWindow() {
  return {"window of a notification-area icon", [](const SimSystem& sim) -> Handle {
            return sim.TrayIcons().empty() ? 0 : sim.TrayIcons().front().hWnd;
          }};
}

Script& Script::Add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// The script must not be empty, as front() needs an element. The step is moved out before
// pop_front destroys its slot, so the caller owns it and can run it even if it adds further steps
// to this script.
Step Script::Take() {
  Step step = std::move(steps_.front());
  steps_.pop_front();
  return step;
}

// The description shows both numbers in hexadecimal: modifiers 6 and key 80 read "press keys
// 0x6+0x50".
Script& Script::PressKeys(std::uint32_t modifiers, std::uint32_t key) {
  return Add({"press keys " + Hex(modifiers) + "+" + Hex(key),
              [=](SimSystem& sim) { UserActions(sim).PressKeys(modifiers, key); }});
}

Script& Script::Press(Key key) {
  return Add(
      {std::string("press ") + NameOf(key), [=](SimSystem& sim) { UserActions(sim).Press(key); }});
}

Script& Script::PressOk() {
  return Add({"press OK", [](SimSystem& sim) { UserActions(sim).PressOk(); }});
}

// Sends a single raw message; TrayClick and TrayDoubleClick send whole sequences within one step.
Script& Script::TrayMouse(std::uint32_t mouseMessage) {
  return Add({"tray mouse " + Hex(mouseMessage),
              [=](SimSystem& sim) { UserActions(sim).TrayMouse(mouseMessage); }});
}

Script& Script::HostOpensTrayMenu() {
  return Add(
      {"host opens the tray menu", [](SimSystem& sim) { UserActions(sim).HostOpensTrayMenu(); }});
}

Script& Script::TrayClick(MouseButton button) {
  const ButtonMessages messages = MessagesOf(button);
  return Add({"tray click " + Hex(messages.down), [=](SimSystem& sim) {
                UserActions user(sim);
                user.TrayMouse(messages.down);
                user.TrayMouse(messages.up);
              }});
}

// Four messages, in the order Windows sends them: press, release, double click, release. The
// double click stands in place of the second press, so the first click arrives complete before it.
Script& Script::TrayDoubleClick(MouseButton button) {
  const ButtonMessages messages = MessagesOf(button);
  return Add({"tray double click " + Hex(messages.down), [=](SimSystem& sim) {
                UserActions user(sim);
                user.TrayMouse(messages.down);
                user.TrayMouse(messages.up);
                user.TrayMouse(messages.doubleClick);
                user.TrayMouse(messages.up);
              }});
}

Script& Script::MovePointer(int x, int y) {
  return Add({"move the pointer to " + std::to_string(x) + "," + std::to_string(y),
              [=](SimSystem& sim) { UserActions(sim).MovePointer(x, y); }});
}

// `entry` serves twice, in the step's description and as the name ChooseMenu is given for the
// entry it looks for.
Script& Script::ChooseMenuId(std::uint32_t id) {
  const std::string entry = "with id " + std::to_string(id);
  return Add({"choose menu entry " + entry, [=](SimSystem& sim) {
                UserActions(sim).ChooseMenu(entry,
                                            [id](const MenuItem& item) { return item.id == id; });
              }});
}

// Compares the text as shown, without the accelerator mark: an entry made as "&Save" is chosen by
// "Save", not by "&Save".
Script& Script::ChooseMenuCaption(std::string caption) {
  const std::string entry = "\"" + caption + "\"";
  return Add({"choose menu entry " + entry, [=](SimSystem& sim) {
                UserActions(sim).ChooseMenu(
                    entry, [caption](const MenuItem& item) { return item.Caption() == caption; });
              }});
}

Script& Script::TypeMenuKey(char letter) {
  return Add({std::string("type ") + letter + " in the menu",
              [=](SimSystem& sim) { UserActions(sim).TypeMenuKey(letter); }});
}

Script& Script::DismissMenu() {
  return Add({"dismiss the menu", [](SimSystem& sim) { UserActions(sim).DismissMenu(); }});
}

Script& Script::AnswerSave(std::string name) {
  return Add(
      {"save as \"" + name + "\"", [=](SimSystem& sim) { UserActions(sim).AnswerSave(name); }});
}

// nullopt stands for keeping the proposed name, which differs from AnswerSave with an empty
// string: that passes on a name, though an empty one.
Script& Script::AcceptSave() {
  return Add({"save under the proposed name",
              [](SimSystem& sim) { UserActions(sim).AnswerSave(std::nullopt); }});
}

Script& Script::CancelSave() {
  return Add({"cancel the save dialog", [](SimSystem& sim) { UserActions(sim).CancelSave(); }});
}

Script& Script::ConfirmReplace(bool replace) {
  return Add({replace ? "replace the file" : "do not replace the file",
              [=](SimSystem& sim) { UserActions(sim).ConfirmReplace(replace); }});
}

// The step keeps a copy of the whole WindowRef, lookup included, so the control need not exist yet
// when the step is queued. The last argument of Click tells a double click from a single one.
Script& Script::Click(WindowRef control) {
  return Add({"click the " + control.description,
              [=](SimSystem& sim) { UserActions(sim).Click(control, false); }});
}

Script& Script::DoubleClick(WindowRef control) {
  return Add({"double-click the " + control.description,
              [=](SimSystem& sim) { UserActions(sim).Click(control, true); }});
}

Script& Script::MoveWindow(WindowRef window, int left, int top) {
  return Add(
      {"move the " + window.description + " to " + std::to_string(left) + "," + std::to_string(top),
       [=](SimSystem& sim) { UserActions(sim).MoveWindow(window, left, top); }});
}

Script& Script::Close(WindowRef window) {
  return Add(
      {"close the " + window.description, [=](SimSystem& sim) { UserActions(sim).Close(window); }});
}

Script& Script::EndSession() {
  return Add({"end the session", [](SimSystem& sim) { UserActions(sim).EndSession(); }});
}

Script& Script::RestartShell() {
  return Add({"restart the shell", [](SimSystem& sim) { UserActions(sim).RestartShell(); }});
}

Script& Script::RefuseHotkey(std::uint32_t modifiers, std::uint32_t key) {
  return Add({"the desktop refuses the hotkey",
              [=](SimSystem& sim) { UserActions(sim).RefuseHotkey(modifiers, key); }});
}

// The settings are copied when the step is queued, so later changes to the caller's own object do
// not reach it. Only the format appears in the description, but all the settings are passed on.
Script& Script::ChangeShortDate(platform::ShortDateSettings settings) {
  return Add({"change the short date format to \"" + settings.format + "\"",
              [=](SimSystem& sim) { UserActions(sim).ChangeShortDate(settings); }});
}

// The check takes its turn in the queue like any action, so it sees the sim as the steps run
// before it left it.
Script& Script::Check(std::string description, std::function<void(SimSystem&)> check) {
  return Add({"check: " + description, std::move(check)});
}

}  // namespace platform::sim
