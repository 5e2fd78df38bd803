// Creating, showing and placing the program's windows.
#include <vector>

#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

bool IsOwnedBy(HWND window, HWND owner) {
  for (HWND current = GetWindow(window, GW_OWNER); current;
       current = GetWindow(current, GW_OWNER)) {
    if (current == owner) return true;
  }
  return false;
}

// The application window is the program's taskbar entry: unowned, not a
// tool window, and of zero size, so that showing it shows only the entry.
constexpr DWORD kApplicationStyle =
    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
// Forms have a fixed frame; a tool window's is thin with a small title bar.
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

BOOL CALLBACK CollectVisible(HWND window, LPARAM windows) {
  if (::IsWindowVisible(window)) {
    reinterpret_cast<std::vector<platform::Handle>*>(windows)->push_back(ToHandle(window));
  }
  return TRUE;
}

}  // namespace

platform::Handle Win32System::CreateWindow(const platform::WindowDescription& description,
                                           platform::WindowProcedure* procedure) {
  WindowRegistry& registry = *this;
  auto record = std::make_unique<WindowRecord>(registry, description);
  const char* className = classes_->NameOf(description.kind);
  const HINSTANCE instance = classes_->instance();
  const HWND parent = ToHwnd(description.parent);
  const char* caption = description.caption.c_str();
  HWND window = nullptr;
  ClearFailure();
  switch (description.kind) {
    case platform::WindowKind::Application:
      window = CreateWindowExA(
          0, className, caption, kApplicationStyle, ::GetSystemMetrics(SM_CXSCREEN) / 2,
          ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, parent, nullptr, instance, record.get());
      break;
    case platform::WindowKind::Hidden:
      window = CreateWindowExA(0, className, caption, WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                               instance, record.get());
      break;
    case platform::WindowKind::Form: {
      const DWORD style = kFormStyle | (description.systemMenu ? WS_SYSMENU : 0);
      const DWORD exStyle = description.toolWindow ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME;
      RECT frame{0, 0, description.clientWidth, description.clientHeight};
      AdjustWindowRectEx(&frame, style, FALSE, exStyle);
      window = CreateWindowExA(exStyle, className, caption, style, 0, 0, frame.right - frame.left,
                               frame.bottom - frame.top, parent, nullptr, instance, record.get());
      break;
    }
    case platform::WindowKind::Label:
      window = CreateWindowExA(
          0, className, caption, WS_CHILD | WS_VISIBLE, description.bounds.left,
          description.bounds.top, description.bounds.Width(), description.bounds.Height(), parent,
          reinterpret_cast<HMENU>(description.controlId), instance, record.get());
      break;
    case platform::WindowKind::Button:
      window = CreateControl(description, *record);
      break;
  }
  if (!window) {
    NoteFailure();
    return 0;
  }
  WindowRecord& created = *record;
  windows_.emplace(window, std::move(record));
  created.FitToText();
  // The program hears of the window once it knows its handle; what the
  // window is sent while it is being made gets the default handling.
  created.AttachProcedure(procedure);
  return ToHandle(window);
}

HWND Win32System::CreateControl(const platform::WindowDescription& description,
                                WindowRecord& record) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | (description.tabStop ? WS_TABSTOP : 0) | BS_PUSHBUTTON;
  HWND window = CreateWindowExA(
      0, "BUTTON", description.caption.c_str(), style, description.bounds.left,
      description.bounds.top, description.bounds.Width(), description.bounds.Height(),
      ToHwnd(description.parent), reinterpret_cast<HMENU>(description.controlId),
      classes_->instance(), nullptr);
  if (window) record.AttachControl(window);
  return window;
}

void Win32System::DestroyWindow(platform::Handle handle) {
  HWND window = ToHwnd(handle);
  // The window takes its controls and the windows it owns with it; none of
  // their procedures hears of it, as the program may be tearing them down.
  for (auto& [other, record] : windows_) {
    if (other == window || IsChild(window, other) || IsOwnedBy(other, window)) {
      record->DetachProcedure();
    }
  }
  ::DestroyWindow(window);
}

void Win32System::ShowWindow(platform::Handle handle, bool visible) {
  HWND window = ToHwnd(handle);
  int command = SW_HIDE;
  if (visible) {
    WindowRecord* record = Find(window);
    // Showing the application window brings up the taskbar entry and
    // leaves the activation where it is.
    command = record && record->kind() == platform::WindowKind::Application ? SW_SHOWNA : SW_SHOW;
  }
  ::ShowWindow(window, command);
}

void Win32System::EnableWindow(platform::Handle window, bool enabled) {
  ::EnableWindow(ToHwnd(window), enabled ? TRUE : FALSE);
}

bool Win32System::IsWindowEnabled(platform::Handle window) {
  return ::IsWindowEnabled(ToHwnd(window)) != FALSE;
}

platform::Handle Win32System::GetActiveWindow() { return ToHandle(::GetActiveWindow()); }

void Win32System::SetActiveWindow(platform::Handle window) { ::SetActiveWindow(ToHwnd(window)); }

void Win32System::SetFocus(platform::Handle window) { ::SetFocus(ToHwnd(window)); }

platform::Rect Win32System::GetWindowRect(platform::Handle window) {
  RECT rect{};
  ::GetWindowRect(ToHwnd(window), &rect);
  return platform::Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void Win32System::MoveWindow(platform::Handle window, int left, int top) {
  SetWindowPos(ToHwnd(window), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32System::SetForegroundWindow(platform::Handle window) {
  ClearFailure();
  if (::SetForegroundWindow(ToHwnd(window))) return true;
  NoteFailure();
  return false;
}

std::vector<platform::Handle> Win32System::VisibleTopLevelWindows() {
  // Every top-level window of the thread: the program's own, and the
  // dialogs and boxes the system opened for it.
  std::vector<platform::Handle> windows;
  EnumThreadWindows(GetCurrentThreadId(), &CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

platform::LRESULT Win32System::DefWindowProc(const platform::Message& message) {
  HWND window = ToHwnd(message.window);
  const auto wParam = static_cast<WPARAM>(message.wParam);
  const auto lParam = static_cast<LPARAM>(message.lParam);
  if (WindowRecord* record = Find(window)) return record->Default(message.message, wParam, lParam);
  return DefWindowProcA(window, message.message, wParam, lParam);
}

int Win32System::ScreenPixelsPerInch() {
  ScreenDC screen;
  const int pixelsPerInch = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return pixelsPerInch > 0 ? pixelsPerInch : USER_DEFAULT_SCREEN_DPI;
}

platform::Handle Win32System::LoadApplicationIcon() {
  ClearFailure();
  HICON icon = LoadIconA(classes_->instance(), "MAINICON");
  if (!icon) NoteFailure();
  return ToHandle(icon);
}

}  // namespace platform::win32
