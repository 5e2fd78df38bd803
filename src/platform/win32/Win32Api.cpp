#include "platform/win32/Win32Api.h"

namespace platform::win32 {

FontObject CreateDescribedFont(const platform::Font& font) {
  if (font.name.empty()) return nullptr;
  return FontObject(CreateFontA(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                                font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, font.name.c_str()));
}

COLORREF ResolveColor(std::uint32_t color) {
  return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : color;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

}  // namespace platform::win32
