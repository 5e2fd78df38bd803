// The thread's message queue, and the hotkey whose presses arrive through it.
#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

MSG ToMsg(const platform::Message& message) {
  MSG msg{};
  msg.hwnd = ToHwnd(message.window);
  msg.message = message.message;
  msg.wParam = static_cast<WPARAM>(message.wParam);
  msg.lParam = static_cast<LPARAM>(message.lParam);
  msg.time = static_cast<DWORD>(GetMessageTime());
  const DWORD position = GetMessagePos();
  msg.pt = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return msg;
}

}  // namespace

bool Win32System::PostMessage(platform::Handle window, std::uint32_t message,
                              platform::WPARAM wParam, platform::LPARAM lParam) {
  ClearFailure();
  if (PostMessageA(ToHwnd(window), message, wParam, lParam)) return true;
  NoteFailure();
  return false;
}

void Win32System::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

bool Win32System::PeekMessage(platform::Message& message) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  message =
      platform::Message{ToHandle(msg.hwnd), msg.message, static_cast<platform::WPARAM>(msg.wParam),
                        static_cast<platform::LPARAM>(msg.lParam)};
  return true;
}

void Win32System::TranslateMessage(const platform::Message& message) {
  // Keys for a form are translated by the dialog manager when they are
  // dispatched; translating them here too would type every character twice.
  if (FormOf(ToHwnd(message.window))) return;
  const MSG msg = ToMsg(message);
  ::TranslateMessage(&msg);
}

platform::LRESULT Win32System::DispatchMessage(const platform::Message& message) {
  MSG msg = ToMsg(message);
  if (HWND form = FormOf(msg.hwnd)) {
    // A form has no cancel button, so Esc does nothing; left to the dialog
    // manager, its cancel command could reach a control that happens to
    // carry its number.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return 0;
    // Tab, Enter and Space work in forms as they do in dialogs.
    if (IsDialogMessageA(form, &msg)) return 0;
  }
  return DispatchMessageA(&msg);
}

void Win32System::WaitMessage() { ::WaitMessage(); }

std::uint32_t Win32System::RegisterWindowMessage(const std::string& name) {
  const UINT message = RegisterWindowMessageA(name.c_str());
  if (message == 0) NoteFailure();
  return message;
}

bool Win32System::RegisterHotKey(platform::Handle window, int id, std::uint32_t modifiers,
                                 std::uint32_t key) {
  ClearFailure();
  if (::RegisterHotKey(ToHwnd(window), id, modifiers, key)) return true;
  NoteFailure();
  return false;
}

bool Win32System::UnregisterHotKey(platform::Handle window, int id) {
  ClearFailure();
  if (::UnregisterHotKey(ToHwnd(window), id)) return true;
  NoteFailure();
  return false;
}

}  // namespace platform::win32
