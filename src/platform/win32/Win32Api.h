// The Windows API as the backend uses it. Platform.h comes first: its members
// are named like Windows functions that windows.h turns into macros, so the
// macros that would rename them are removed here and the backend calls the
// explicit ANSI functions instead.
#pragma once

// clang-format off
#include "platform/Platform.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#undef AppendMenu
#undef CreateFile
#undef CreateWindow
#undef DefWindowProc
#undef DeleteFile
#undef DispatchMessage
#undef GetFileAttributes
#undef GetSaveFileName
#undef MessageBox
#undef MoveFileEx
#undef PeekMessage
#undef PostMessage
#undef RegisterWindowMessage
#undef ReplaceFile
#undef ShellExecute
#undef Shell_NotifyIcon

namespace platform::win32 {

// In here the message types are the system's own, not the platform
// interface's of the same names around this namespace.
using ::LPARAM;
using ::LRESULT;
using ::WPARAM;

// Handles cross the platform interface as 32-bit values, which they are on
// the 32-bit Windows this program is built for.
static_assert(sizeof(HWND) == sizeof(platform::Handle));
static_assert(sizeof(HANDLE) == sizeof(platform::Handle));
static_assert(sizeof(WPARAM) == sizeof(platform::WPARAM));
static_assert(sizeof(LPARAM) == sizeof(platform::LPARAM));
static_assert(sizeof(LRESULT) == sizeof(platform::LRESULT));

// The program's tray record is the shell's first ANSI layout, byte for byte.
static_assert(sizeof(platform::NotifyIconData) == NOTIFYICONDATAA_V1_SIZE);
static_assert(offsetof(platform::NotifyIconData, hWnd) == offsetof(NOTIFYICONDATAA, hWnd));
static_assert(offsetof(platform::NotifyIconData, uID) == offsetof(NOTIFYICONDATAA, uID));
static_assert(offsetof(platform::NotifyIconData, uFlags) == offsetof(NOTIFYICONDATAA, uFlags));
static_assert(offsetof(platform::NotifyIconData, uCallbackMessage) ==
              offsetof(NOTIFYICONDATAA, uCallbackMessage));
static_assert(offsetof(platform::NotifyIconData, hIcon) == offsetof(NOTIFYICONDATAA, hIcon));
static_assert(offsetof(platform::NotifyIconData, szTip) == offsetof(NOTIFYICONDATAA, szTip));
// The first layout ends with a tip of 64 characters.
static_assert(offsetof(NOTIFYICONDATAA, szTip) + sizeof(platform::NotifyIconData::szTip) ==
              NOTIFYICONDATAA_V1_SIZE);

template <typename T>
platform::Handle ToHandle(T handle) {
  return static_cast<platform::Handle>(reinterpret_cast<std::uintptr_t>(handle));
}

template <typename T>
T FromHandle(platform::Handle handle) {
  return reinterpret_cast<T>(static_cast<std::uintptr_t>(handle));
}

inline HWND ToHwnd(platform::Handle handle) { return FromHandle<HWND>(handle); }

// Owners of GDI objects and kernel handles.
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
template <typename T>
using GdiObject = std::unique_ptr<std::remove_pointer_t<T>, GdiObjectDeleter>;
using FontObject = GdiObject<HFONT>;
using BrushObject = GdiObject<HBRUSH>;

struct KernelHandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using KernelHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, KernelHandleCloser>;

// A drawing surface of the screen, released with this object.
class ScreenDC {
 public:
  ScreenDC() : dc_(::GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ::ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// The font the program's description gives, as a GDI font; the height is the
// character height in pixels, which GDI takes as a negative cell height.
FontObject CreateDescribedFont(const platform::Font& font);

// Colours are Windows colours (0x00BBGGRR) or system colours the program
// names (0xFF0000nn, nn the COLOR_ index).
constexpr bool IsSystemColor(std::uint32_t color) { return (color >> 24) == 0xFF; }
constexpr int SystemColorIndex(std::uint32_t color) { return static_cast<int>(color & 0xFF); }
COLORREF ResolveColor(std::uint32_t color);

// The most bytes a path the system opens takes: MAX_PATH UTF-16 units, each
// up to three bytes in the program's UTF-8 code page.
constexpr std::size_t kLongestPathBytes = MAX_PATH * 3;

// The rectangle of the work area of the monitor that shows most of the window.
RECT WorkAreaOf(HWND window);

}  // namespace platform::win32
