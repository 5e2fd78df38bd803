#include "platform/sim/UserActions.h"

#include <cctype>

#include "platform/sim/SimSystem.h"
#include "platform/sim/SystemMessages.h"

namespace platform::sim {

void UserActions::Post(Handle window, std::uint32_t message, platform::WPARAM wParam,
                       platform::LPARAM lParam) {
  sim_.queue_.Post(platform::Message{window, message, wParam, lParam});
}

Handle UserActions::Require(const WindowRef& window, const char* action) {
  const Handle handle = window.find(sim_);
  if (handle == 0) sim_.Fatal(std::string(action) + ": there is no " + window.description);
  return handle;
}

Handle UserActions::ApplicationWindow(const char* action) {
  return Require(sim::ApplicationWindow(), action);
}

void UserActions::PressKeys(std::uint32_t modifiers, std::uint32_t key) {
  // Only the exact combination fires a hotkey.
  for (const Hotkey& hotkey : sim_.shell_.Matching(modifiers, key)) {
    Post(hotkey.window, platform::WM_HOTKEY, static_cast<platform::WPARAM>(hotkey.id),
         static_cast<platform::LPARAM>(modifiers | (key << 16)));
  }
}

void UserActions::Press(Key key) {
  if (MenuShowing* menu = sim_.OpenMenu()) {
    Post(menu->window, WM_KEYDOWN, static_cast<platform::WPARAM>(key), 0);
    return;
  }
  const Handle active = sim_.windows_.Active();
  const WindowInfo* window = sim_.windows_.Find(active);
  // With no active window, or a disabled one, the key goes nowhere.
  if (window == nullptr || !window->enabled) return;
  const Handle focus = sim_.windows_.Focus();
  const Handle target = focus != 0 && sim_.windows_.TopLevelOf(focus) == active ? focus : active;
  Post(target, WM_KEYDOWN, static_cast<platform::WPARAM>(key), 0);
}

void UserActions::PressOk() {
  // The user clicks the OK button of the topmost window that has one.
  std::vector<Handle> stack = sim_.windows_.VisibleStack();
  for (auto window = stack.rbegin(); window != stack.rend(); ++window) {
    const WindowInfo& info = *sim_.windows_.Find(*window);
    if (info.system == SystemWindow::MessageBox || info.system == SystemWindow::MessageWindow) {
      if (info.enabled) Post(*window, platform::WM_COMMAND, IDOK, 0);
      return;
    }
    for (Handle control : sim_.windows_.Controls(*window)) {
      const WindowInfo& button = *sim_.windows_.Find(control);
      if (button.description.kind == platform::WindowKind::Button &&
          button.description.caption == "OK") {
        Click(WindowRef{"OK button", [control](const SimSystem&) { return control; }}, false);
        return;
      }
    }
  }
  sim_.Fatal("press OK: no window on the screen has an OK button");
}

void UserActions::TrayMouse(std::uint32_t mouseMessage) {
  const auto& icons = sim_.shell_.Icons();
  // Without an icon there is nothing to point at.
  if (icons.empty() || (icons.front().uFlags & platform::NIF_MESSAGE) == 0) return;
  const platform::NotifyIconData& icon = icons.front();
  Post(icon.hWnd, icon.uCallbackMessage, icon.uID, static_cast<platform::LPARAM>(mouseMessage));
}

// A host that shows an icon's menu itself opens the program's menu at the
// pointer and reports the press as the right press the program answers. With
// no menu to show it shows none, and the program hears of no press.
void UserActions::HostOpensTrayMenu() {
  const auto& icons = sim_.shell_.Icons();
  const Handle menu = sim_.menus_.Latest();
  if (icons.empty() || (icons.front().uFlags & platform::NIF_MESSAGE) == 0 || menu == 0) return;
  MenuShowing showing;
  showing.menu = menu;
  showing.items = *sim_.menus_.Items(menu);
  showing.x = sim_.cursor_.x;
  showing.y = sim_.cursor_.y;
  showing.byHost = true;
  sim_.ShowMenu(std::move(showing));
  TrayMouse(platform::WM_RBUTTONDOWN);
}

void UserActions::MovePointer(int x, int y) { sim_.cursor_ = {x, y}; }

void UserActions::ChooseMenu(const std::string& entry,
                             const std::function<bool(const MenuItem&)>& which) {
  MenuShowing* menu = sim_.OpenMenu();
  if (menu == nullptr) sim_.Fatal("choose menu entry " + entry + ": no pop-up menu is open");
  for (const MenuItem& item : menu->items) {
    if ((item.flags & platform::MF_SEPARATOR) == 0 && which(item)) {
      sim_.CloseMenu(*menu, item.id);
      return;
    }
  }
  sim_.Fatal("choose menu entry " + entry + ": the open menu has no such entry");
}

void UserActions::TypeMenuKey(char letter) {
  MenuShowing* menu = sim_.OpenMenu();
  if (menu == nullptr) sim_.Fatal(std::string("type ") + letter + ": no pop-up menu is open");
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (const MenuItem& item : menu->items) {
    if (item.Accelerator() == wanted) {
      sim_.CloseMenu(*menu, item.id);
      return;
    }
  }
  // A letter no entry has does nothing; the menu stays open.
}

void UserActions::DismissMenu() {
  MenuShowing* menu = sim_.OpenMenu();
  if (menu == nullptr) sim_.Fatal("dismiss the menu: no pop-up menu is open");
  sim_.CloseMenu(*menu, std::nullopt);
}

void UserActions::RequireEnabled(const SaveDialog& dialog, const char* action) {
  if (!sim_.windows_.Find(dialog.frame.window)->enabled) {
    sim_.Fatal(std::string(action) + ": the top save dialog is disabled");
  }
}

void UserActions::AnswerSave(const std::optional<std::string>& name) {
  SaveDialog* dialog = sim_.TopSaveDialog();
  if (dialog == nullptr) sim_.Fatal("answer the save dialog: no save dialog is open");
  RequireEnabled(*dialog, "answer the save dialog");
  sim_.AnswerSaveDialog(*dialog, name);
}

void UserActions::CancelSave() {
  SaveDialog* dialog = sim_.TopSaveDialog();
  if (dialog == nullptr) sim_.Fatal("cancel the save dialog: no save dialog is open");
  RequireEnabled(*dialog, "cancel the save dialog");
  if (dialog->replacing) sim_.Fatal("cancel the save dialog: it asks whether to replace a file");
  sim_.CloseSaveDialog(*dialog, false);
}

void UserActions::ConfirmReplace(bool replace) {
  SaveDialog* dialog = sim_.TopSaveDialog();
  if (dialog == nullptr) sim_.Fatal("answer whether to replace: no save dialog is open");
  RequireEnabled(*dialog, "answer whether to replace");
  sim_.ConfirmReplace(*dialog, replace);
}

void UserActions::Click(const WindowRef& control, bool twice) {
  const Handle handle = Require(control, twice ? "double-click" : "click");
  // A disabled control, or one on a disabled form, does not take the mouse.
  if (!sim_.windows_.TakesInput(handle)) return;
  Post(handle, platform::WM_LBUTTONDOWN, 0, 0);
  Post(handle, platform::WM_LBUTTONUP, 0, 0);
  if (!twice) return;
  Post(handle, platform::WM_LBUTTONDBLCLK, 0, 0);
  Post(handle, platform::WM_LBUTTONUP, 0, 0);
}

void UserActions::MoveWindow(const WindowRef& window, int left, int top) {
  const Handle handle = Require(window, "move");
  if (!sim_.windows_.IsVisible(handle)) {
    sim_.Fatal("move: the " + window.description + " is not on the screen");
  }
  sim_.windows_.Move(handle, left, top);
}

void UserActions::Close(const WindowRef& window) {
  const Handle handle = Require(window, "close");
  const WindowInfo* info = sim_.windows_.Find(handle);
  if (!info->enabled) return;
  Post(handle, platform::WM_CLOSE, 0, 0);
}

void UserActions::EndSession() {
  const Handle application = ApplicationWindow("end the session");
  const platform::LRESULT agreed = sim_.Send(application, platform::WM_QUERYENDSESSION, 0, 0);
  sim_.Send(application, platform::WM_ENDSESSION, agreed != 0 ? 1 : 0, 0);
}

void UserActions::RestartShell() {
  sim_.shell_.ClearIcons();
  const auto announcement = sim_.registeredMessages_.find("TaskbarCreated");
  if (announcement == sim_.registeredMessages_.end()) return;
  // The shell sends it to every top-level window.
  for (const Handle window : sim_.windows_.All()) {
    if (sim_.windows_.TopLevelOf(window) == window) sim_.Send(window, announcement->second, 0, 0);
  }
}

void UserActions::RefuseHotkey(std::uint32_t modifiers, std::uint32_t key) {
  const std::vector<Hotkey> refused = sim_.shell_.TakeHotkeyBack(modifiers, key);
  const auto announcement = sim_.registeredMessages_.find("KorvaneHotkeyRefused");
  if (announcement == sim_.registeredMessages_.end()) return;
  for (const Hotkey& hotkey : refused)
    Post(hotkey.window, announcement->second, static_cast<platform::WPARAM>(hotkey.id), 0);
}

void UserActions::ChangeShortDate(const platform::ShortDateSettings& settings) {
  sim_.shortDate_ = settings;
  sim_.Send(ApplicationWindow("change the date format"), platform::WM_WININICHANGE, 0, 0);
}

}  // namespace platform::sim
