// The window calls, and how the system's controls and dialogs take input.
#include "platform/sim/SimSystem.h"
#include "platform/sim/SystemMessages.h"

namespace platform::sim {

namespace {

constexpr const char* kInvalidWindow = "Invalid window handle.";

}  // namespace

// A nonzero parent has to exist, and a label or button needs a parent that is a form, so a button
// inside another button is refused. The handle is drawn after these checks, so a refused call uses
// up no number and returns 0.
Handle SimSystem::CreateWindow(const platform::WindowDescription& description,
                               platform::WindowProcedure* procedure) {
  const std::size_t call = record_.Begin(
      "CreateWindow", {static_cast<std::int64_t>(description.kind), description.parent,
                       description.caption, description.controlId});
  Handle window = 0;
  const WindowInfo* parent = windows_.Find(description.parent);
  const bool control =
      description.kind == WindowKind::Label || description.kind == WindowKind::Button;
  if (!Failing(call)) {
    if ((description.parent != 0 && parent == nullptr) ||
        (control && (parent == nullptr || parent->description.kind != WindowKind::Form))) {
      SetError(kInvalidWindow);
    } else {
      window = handles_.Next();
      windows_.Create(window, description, procedure, SystemWindow::None);
    }
  }
  record_.End(call, std::int64_t{window});
  return window;
}

void SimSystem::DestroyWindow(Handle window) {
  record_.Add("DestroyWindow", {window});
  // Destroy gives back a collection, and an empty one means that the handle named no window.
  if (windows_.Destroy(window).empty()) Misuse("DestroyWindow of an unknown window");
}

void SimSystem::ShowWindow(Handle window, bool visible) {
  record_.Add("ShowWindow", {window, visible ? 1 : 0});
  windows_.Show(window, visible);
}

void SimSystem::EnableWindow(Handle window, bool enabled) {
  record_.Add("EnableWindow", {window, enabled ? 1 : 0});
  if (WindowInfo* info = windows_.Find(window)) info->enabled = enabled;
}

bool SimSystem::IsWindowEnabled(Handle window) {
  const WindowInfo* info = windows_.Find(window);
  const bool enabled = info != nullptr && info->enabled;
  record_.Add("IsWindowEnabled", {window}, enabled ? 1 : 0);
  return enabled;
}

Handle SimSystem::GetActiveWindow() {
  record_.Add("GetActiveWindow", {}, std::int64_t{windows_.Active()});
  return windows_.Active();
}

// Activation belongs to top-level windows: the handle of a control activates the form it sits on.
// An unknown nonzero handle changes nothing.
void SimSystem::SetActiveWindow(Handle window) {
  record_.Add("SetActiveWindow", {window});
  if (window == 0 || windows_.Find(window) != nullptr)
    windows_.SetActive(windows_.TopLevelOf(window));
}

// Focus and activation move together, so focusing a control also activates its top-level window.
// An unknown or disabled window leaves both as they were, while 0 clears the focus and leaves the
// active window alone.
void SimSystem::SetFocus(Handle window) {
  record_.Add("SetFocus", {window});
  if (window == 0) {
    windows_.SetFocus(0);
    return;
  }
  const WindowInfo* info = windows_.Find(window);
  if (info == nullptr || !info->enabled) return;
  windows_.SetFocus(window);
  windows_.SetActive(windows_.TopLevelOf(window));
}

platform::Rect SimSystem::GetWindowRect(Handle window) {
  const platform::Rect rect = windows_.ScreenRect(window);
  record_.Add("GetWindowRect", {window},
              std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                  std::to_string(rect.right) + "," + std::to_string(rect.bottom));
  return rect;
}

void SimSystem::MoveWindow(Handle window, int left, int top) {
  record_.Add("MoveWindow", {window, left, top});
  windows_.Move(window, left, top);
}

bool SimSystem::SetForegroundWindow(Handle window) {
  const std::size_t call = record_.Begin("SetForegroundWindow", {window});
  bool done = false;
  if (!Failing(call)) {
    if (windows_.Find(window) == nullptr) {
      SetError(kInvalidWindow);
    } else {
      windows_.SetActive(windows_.TopLevelOf(window));
      done = true;
    }
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

// Keeps the order of the visible stack. The record holds the handles joined by commas, as in
// "3,7", or an empty text when no window is left.
std::vector<Handle> SimSystem::VisibleTopLevelWindows() {
  std::vector<Handle> visible;
  for (Handle window : windows_.VisibleStack()) {
    // An open pop-up menu is no window the program could disable.
    if (windows_.Find(window)->system != SystemWindow::PopupMenu) visible.push_back(window);
  }
  std::string list;
  for (Handle window : visible) list += (list.empty() ? "" : ",") + std::to_string(window);
  record_.Add("VisibleTopLevelWindows", {}, list);
  return visible;
}

LRESULT SimSystem::DefWindowProc(const Message& message) {
  const LRESULT result = DefaultHandling(message);
  record_.Add("DefWindowProc", {message.window, message.message, message.wParam, message.lParam},
              std::int64_t{result});
  return result;
}

LRESULT SimSystem::DefaultHandling(const Message& message) {
  // Windows may end the session unless a window objects.
  return message.message == platform::WM_QUERYENDSESSION ? 1 : 0;
}

// Queued and sent messages both pass through here. A message can outlive its window in the queue,
// so an unknown window answers 0. The system's own windows come first, then controls, then a
// form's keys; what remains goes to the window's procedure.
LRESULT SimSystem::Deliver(const Message& message) {
  const WindowInfo* window = windows_.Find(message.window);
  if (window == nullptr) return 0;
  if (window->system != SystemWindow::None) return DeliverToSystemWindow(*window, message);
  if (WindowTable::IsControl(*window)) return DeliverToControl(message.window, message);
  // Keys on a form work as dialog keys, so its window procedure does not see WM_KEYDOWN.
  if (message.message == WM_KEYDOWN && window->description.kind == WindowKind::Form) {
    DialogKey(message.window, static_cast<Key>(message.wParam));
    return 0;
  }
  return CallProcedure(message);
}

// Goes around the queue: the receiver has handled the message by the time this returns, and its
// result comes back to the caller.
LRESULT SimSystem::Send(Handle window, std::uint32_t message, platform::WPARAM wParam,
                        platform::LPARAM lParam) {
  return Deliver(Message{window, message, wParam, lParam});
}

LRESULT SimSystem::CallProcedure(const Message& message) {
  const WindowInfo* window = windows_.Find(message.window);
  if (window == nullptr) return 0;
  // A window created without a procedure gets the same answers as DefWindowProc, but with no
  // record entry.
  if (window->procedure == nullptr) return DefaultHandling(message);
  const std::size_t call = record_.Begin(
      "WindowProc", {message.window, message.message, message.wParam, message.lParam});
  // The procedure may destroy its own window, so the window pointer must not be used after this
  // call.
  const LRESULT result = window->procedure->WindowProc(message);
  record_.End(call, std::int64_t{result});
  return result;
}

// A click is a press followed by a release on the same control; a release with no press before it
// does nothing. For the sequence down, up, double click, up, a button reports two clicks, while a
// label reports one click and then STN_DBLCLK, since its double click does not set buttonHeld and
// the last release is ignored.
LRESULT SimSystem::DeliverToControl(Handle control, const Message& message) {
  WindowInfo& info = *windows_.Find(control);
  const bool label = info.description.kind == WindowKind::Label;
  switch (message.message) {
    case platform::WM_LBUTTONDOWN:
      info.buttonHeld = true;
      if (!label) windows_.SetFocus(control);
      return 0;
    case platform::WM_LBUTTONDBLCLK:
      // A label reports the second press of a double click as such; a
      // button takes it as one more press.
      if (label) {
        Send(info.description.parent, platform::WM_COMMAND,
             static_cast<platform::WPARAM>(info.description.controlId) |
                 (platform::STN_DBLCLK << 16),
             static_cast<platform::LPARAM>(control));
      } else {
        info.buttonHeld = true;
      }
      return 0;
    case platform::WM_LBUTTONUP:
      if (!info.buttonHeld) return 0;
      // Cleared before the click is reported, because the parent's procedure runs inside
      // ClickControl and may destroy this control, which would leave info dangling.
      info.buttonHeld = false;
      ClickControl(control);
      return 0;
    case WM_KEYDOWN:
      // The key acts on the parent form, where DialogKey works out the target from the focus, not
      // from the control that received the message.
      DialogKey(info.description.parent, static_cast<Key>(message.wParam));
      return 0;
    default:
      return CallProcedure(message);
  }
}

void SimSystem::ClickControl(Handle control) {
  const WindowInfo& info = *windows_.Find(control);
  const std::uint32_t code =
      info.description.kind == WindowKind::Label ? platform::STN_CLICKED : platform::BN_CLICKED;
  // The control's id sits in the low 16 bits of wParam and the notification code above them;
  // lParam carries the control's handle. This is sent, not posted, so the parent has answered the
  // click before the control's message is finished.
  Send(info.description.parent, platform::WM_COMMAND,
       static_cast<platform::WPARAM>(info.description.controlId) | (code << 16),
       static_cast<platform::LPARAM>(control));
}

// The focus counts only if it lies within this form; otherwise Enter and Space press nothing. They
// also do nothing on a focused control that is not a button, as there is no default button to fall
// back on.
void SimSystem::DialogKey(Handle form, Key key) {
  const Handle focus = windows_.Focus();
  const WindowInfo* focused =
      focus != 0 && windows_.TopLevelOf(focus) == form ? windows_.Find(focus) : nullptr;
  const bool focusedButton = focused != nullptr && focused->description.kind == WindowKind::Button;
  Handle pressed = 0;
  switch (key) {
    case Key::Enter:
    case Key::Space:
      pressed = focusedButton ? focus : 0;
      break;
    case Key::Escape:
      // A form has no cancel button: Esc does nothing.
      break;
    case Key::Tab: {
      std::vector<Handle> stops;
      for (Handle control : windows_.Controls(form)) {
        if (windows_.TakesInput(control) && windows_.Find(control)->description.tabStop) {
          stops.push_back(control);
        }
      }
      if (stops.empty()) return;
      // Tab moves to the stop after the focused one and wraps: with three stops and the focus on
      // index 2, (2 + 1) % 3 gives 0. If the focus is on none of the stops, next stays 0 and Tab
      // enters at the first one.
      std::size_t next = 0;
      for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == focus) next = (i + 1) % stops.size();
      }
      windows_.SetFocus(stops[next]);
      return;
    }
  }
  if (pressed != 0) ClickControl(pressed);
}

// Input is reduced to two intentions. Enter, Space and the OK command accept; Esc and WM_CLOSE
// cancel; other messages are dropped with 0. What either one means then depends on the kind of
// window.
LRESULT SimSystem::DeliverToSystemWindow(const WindowInfo& window, const Message& message) {
  const bool key = message.message == WM_KEYDOWN;
  const bool accept = (key && (message.wParam == static_cast<std::uint32_t>(Key::Enter) ||
                               message.wParam == static_cast<std::uint32_t>(Key::Space))) ||
                      (message.message == platform::WM_COMMAND && message.wParam == IDOK);
  const bool cancel = (key && message.wParam == static_cast<std::uint32_t>(Key::Escape)) ||
                      message.message == platform::WM_CLOSE;
  if (!accept && !cancel) return 0;
  const Handle handle = window.handle;
  switch (window.system) {
    case SystemWindow::SaveDialog: {
      SaveDialog* dialog = SaveDialogOf(handle);
      // While the dialog asks whether to replace a file, accept and cancel answer that question,
      // yes or no, and the dialog's own name entry or cancelling has to wait.
      if (dialog->replacing) {
        ConfirmReplace(*dialog, accept);
      } else if (accept) {
        AnswerSaveDialog(*dialog, std::nullopt);
      } else {
        CloseSaveDialog(*dialog, false);
      }
      break;
    }
    case SystemWindow::MessageBox:
      // A box with only an OK button gives OK however it is closed.
      CloseMessageBox(*MessageBoxOf(handle), IDOK);
      break;
    case SystemWindow::MessageWindow:
      CloseMessageWindow(*MessageWindowOf(handle));
      break;
    case SystemWindow::PopupMenu:
      // Enter and Space pick no entry in a menu. Closing it without a choice makes CloseMenu post
      // no command to the owner.
      if (cancel) CloseMenu(*OpenMenu(), std::nullopt);
      break;
    case SystemWindow::None:
      break;
  }
  return 0;
}

}  // namespace platform::sim
