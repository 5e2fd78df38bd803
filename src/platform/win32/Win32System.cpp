#include "platform/win32/Win32System.h"

#include <vector>

#include "platform/win32/LibrarySearch.h"

namespace platform::win32 {

std::unique_ptr<Win32System> Win32System::Create() {
  std::unique_ptr<WindowClasses> classes = WindowClasses::Register(GetModuleHandleA(nullptr));
  if (!classes) return nullptr;
  return std::unique_ptr<Win32System>(new Win32System(std::move(classes)));
}

Win32System::Win32System(std::unique_ptr<WindowClasses> classes) : classes_(std::move(classes)) {}

Win32System::~Win32System() {
  // Windows the program left behind go before their classes do, without
  // bothering the program's procedures, which may be gone already.
  std::vector<HWND> remaining;
  for (auto& [window, record] : windows_) {
    record->DetachProcedure();
    remaining.push_back(window);
  }
  for (HWND window : remaining) {
    if (IsWindow(window)) ::DestroyWindow(window);
  }
}

WindowRecord* Win32System::Find(HWND window) {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.get();
}

void Win32System::Forget(HWND window) { windows_.erase(window); }

void Win32System::NoteFailure() { lastError_ = GetLastError(); }

void Win32System::ClearFailure() { SetLastError(ERROR_SUCCESS); }

std::string Win32System::LastErrorText() {
  if (lastError_ == ERROR_SUCCESS) return "";
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, lastError_, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result(text ? text : "", length);
  LocalFree(text);
  // The system ends its texts with a line break.
  while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.pop_back();
  return result;
}

HWND Win32System::FormOf(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  WindowRecord* record = Find(root);
  return record && record->kind() == platform::WindowKind::Form ? root : nullptr;
}

}  // namespace platform::win32

// The Windows program takes no command line: whatever it is given, it starts.
std::optional<int> platform::AnswerCommandLine(int, char**) { return std::nullopt; }

std::unique_ptr<platform::System> platform::CreateSystem() {
  win32::SearchLibrariesInSystemFolderOnly();
  std::unique_ptr<win32::Win32System> system = win32::Win32System::Create();
  if (!system) {
    const DWORD error = GetLastError();
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text, nullptr);
    MessageBoxA(nullptr, text, "Korvane", MB_OK | MB_ICONERROR);
  }
  return system;
}
