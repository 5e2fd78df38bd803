// Reads what the windows of a Wine desktop show, for the end-to-end tests:
//
//   korvane_window_probe windows    every visible top-level window with its
//                                   controls, one JSON object a line
//   korvane_window_probe tooltips   the texts of the tools of every tooltip
//                                   window, one JSON string a line
//   korvane_window_probe answering CLASS
//                                   the process id of every top-level window
//                                   of that class, shown or hidden, whose
//                                   thread takes its messages, one a line
//   korvane_window_probe paint RRGGBB LEFT TOP RIGHT BOTTOM
//                                   shows a rectangle of one colour until
//                                   the process is ended
//   korvane_window_probe forget-icons CLASS
//                                   takes the notification icons (identifier
//                                   0) of the windows of that class out of
//                                   the notification area, as a restarting
//                                   shell loses them
//   korvane_window_probe announce-taskbar
//                                   sends "TaskbarCreated" to every
//                                   top-level window, as the shell does
//                                   when its taskbar has been made
//   korvane_window_probe clipboard TEXT
//                                   puts the text on the clipboard, for the
//                                   test to paste as a user would
//   korvane_window_probe load-library PID NAME
//                                   has a new thread of that process ask
//                                   for the DLL by name, as the system's
//                                   own parts do while a program runs, and
//                                   prints "loaded" or "not loaded"
//
// Texts of other processes' windows are asked for with WM_GETTEXT, which the
// system carries across processes; a tooltip's texts are read from memory
// lent in the tooltip's own process.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// In UTF-8, whatever the code page of the window's own program.
std::string Text(HWND window) {
  constexpr int kTextChars = 4096;
  WCHAR text[kTextChars] = L"";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, kTextChars, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 2000, &length)) {
    return "";
  }
  char utf8[kTextChars * 3] = "";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8,
                                        sizeof utf8, nullptr, nullptr);
  return std::string(utf8, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string Rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  char text[80];
  std::snprintf(text, sizeof text, "[%ld, %ld, %ld, %ld]", rect.left, rect.top, rect.right,
                rect.bottom);
  return text;
}

std::string Common(HWND window) {
  char handle[32];
  std::snprintf(handle, sizeof handle, "%lu",
                static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return std::string("\"hwnd\": ") + handle + ", \"class\": " + Json(ClassOf(window)) +
         ", \"text\": " + Json(Text(window)) + ", \"rect\": " + Rect(window) +
         ", \"pid\": " + std::to_string(process) +
         ", \"visible\": " + (IsWindowVisible(window) ? "true" : "false") +
         ", \"enabled\": " + (IsWindowEnabled(window) ? "true" : "false") +
         ", \"style\": " + std::to_string(GetWindowLongA(window, GWL_STYLE)) +
         ", \"exstyle\": " + std::to_string(GetWindowLongA(window, GWL_EXSTYLE)) +
         ", \"id\": " + std::to_string(GetDlgCtrlID(window));
}

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  std::vector<HWND> children;
  EnumChildWindows(window, &AddChild, reinterpret_cast<LPARAM>(&children));
  char owner[32];
  std::snprintf(
      owner, sizeof owner, "%lu",
      static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetWindow(window, GW_OWNER))));
  std::string line = "{" + Common(window) + ", \"owner\": " + owner + ", \"children\": [";
  for (std::size_t index = 0; index < children.size(); ++index) {
    if (index) line += ", ";
    line += "{" + Common(children[index]) + "}";
  }
  std::printf("%s]}\n", line.c_str());
  return TRUE;
}

// Memory lent in another process, given back with this object.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, SIZE_T size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
  ~RemoteMemory() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  char* get() const { return static_cast<char*>(address_); }

 private:
  HANDLE process_;
  void* address_;
};

BOOL CALLBACK PrintTooltipTexts(HWND window, LPARAM) {
  if (ClassOf(window) != TOOLTIPS_CLASSA) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return TRUE;
  {
    constexpr SIZE_T kTextChars = 1024;
    RemoteMemory memory(process, sizeof(TTTOOLINFOW) + kTextChars * sizeof(WCHAR));
    char* remoteTool = memory.get();
    WCHAR* remoteText = reinterpret_cast<WCHAR*>(remoteTool + sizeof(TTTOOLINFOW));
    const LRESULT count = SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT index = 0; remoteTool && index < count; ++index) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      SIZE_T moved = 0;
      WriteProcessMemory(process, remoteTool, &tool, sizeof tool, &moved);
      if (!SendMessageW(window, TTM_ENUMTOOLSW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(remoteTool))) {
        continue;
      }
      ReadProcessMemory(process, remoteTool, &tool, sizeof tool, &moved);
      tool.lpszText = remoteText;
      WriteProcessMemory(process, remoteTool, &tool, sizeof tool, &moved);
      SendMessageW(window, TTM_GETTEXTW, kTextChars, reinterpret_cast<LPARAM>(remoteTool));
      WCHAR text[kTextChars] = L"";
      ReadProcessMemory(process, remoteText, text, sizeof text - sizeof(WCHAR), &moved);
      char utf8[kTextChars * 3] = "";
      WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
      std::printf("%s\n", Json(utf8).c_str());
    }
  }
  CloseHandle(process);
  return TRUE;
}

// A thread that answers a message sent to its window has finished what it
// was doing before it took its messages again.
void PrintAnswering(const char* className) {
  for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window;
       window = FindWindowExA(nullptr, window, className, nullptr)) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result)) continue;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("%lu\n", static_cast<unsigned long>(process));
  }
}

LRESULT CALLBACK PaintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

int Paint(char** argv) {
  const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
  const int left = std::atoi(argv[3]);
  const int top = std::atoi(argv[4]);
  const int right = std::atoi(argv[5]);
  const int bottom = std::atoi(argv[6]);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &PaintProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  windowClass.lpszClassName = "KorvaneTestPaint";
  RegisterClassA(&windowClass);
  HWND window =
      CreateWindowExA(WS_EX_NOACTIVATE, windowClass.lpszClassName, "paint", WS_POPUP, left, top,
                      right - left, bottom - top, nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  std::printf("shown\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

BOOL CALLBACK ForgetIcon(HWND window, LPARAM className) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != reinterpret_cast<const char*>(className)) return TRUE;
  NOTIFYICONDATAA icon{};
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = window;
  icon.uID = 0;
  if (Shell_NotifyIconA(NIM_DELETE, &icon))
    std::printf("forgot the icon of %p\n", static_cast<void*>(window));
  return TRUE;
}

// The text is taken from the wide command line, so that it keeps every
// character whatever the process's code page.
int PutOnClipboard() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return 2;
  const std::size_t bytes = (std::wcslen(arguments[2]) + 1) * sizeof(WCHAR);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory) {
    std::memcpy(GlobalLock(memory), arguments[2], bytes);
    GlobalUnlock(memory);
  }
  LocalFree(arguments);
  if (!memory || !OpenClipboard(nullptr)) return 1;
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return placed ? 0 : 1;
}

int LoadLibraryIn(const char* pid, const char* name) {
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, std::strtoul(pid, nullptr, 10));
  if (!process) return 1;
  const std::size_t size = std::strlen(name) + 1;
  void* remoteName =
      VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  int result = 1;
  if (remoteName && WriteProcessMemory(process, remoteName, name, size, nullptr)) {
    // kernel32 lies at the same address in every process of the session.
    const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, loadLibrary, remoteName, 0, nullptr);
    if (thread) {
      DWORD module = 0;
      if (WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0 &&
          GetExitCodeThread(thread, &module)) {
        std::printf(module ? "loaded\n" : "not loaded\n");
        result = 0;
      }
      CloseHandle(thread);
    }
  }
  if (remoteName) VirtualFreeEx(process, remoteName, 0, MEM_RELEASE);
  CloseHandle(process);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "windows") {
    EnumWindows(&PrintTopLevel, 0);
  } else if (command == "tooltips") {
    EnumWindows(&PrintTooltipTexts, 0);
  } else if (command == "answering" && argc == 3) {
    PrintAnswering(argv[2]);
  } else if (command == "paint" && argc == 7) {
    return Paint(argv);
  } else if (command == "forget-icons" && argc == 3) {
    EnumWindows(&ForgetIcon, reinterpret_cast<LPARAM>(argv[2]));
  } else if (command == "announce-taskbar") {
    SendNotifyMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  } else if (command == "clipboard" && argc == 3) {
    return PutOnClipboard();
  } else if (command == "load-library" && argc == 4) {
    return LoadLibraryIn(argv[2], argv[3]);
  } else {
    std::fprintf(stderr,
                 "usage: %s windows|tooltips|answering CLASS|"
                 "paint RRGGBB LEFT TOP RIGHT BOTTOM|forget-icons CLASS|announce-taskbar|"
                 "clipboard TEXT|load-library PID NAME\n",
                 argv[0]);
    return 2;
  }
  std::fflush(stdout);
  return 0;
}
