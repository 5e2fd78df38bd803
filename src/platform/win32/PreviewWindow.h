// The save dialog's "Preview" window: the selected picture at its own size,
// or as large as the screen allows.
#pragma once

#include "platform/win32/JpegPicture.h"

namespace platform::win32 {

class PreviewWindow {
 public:
  static constexpr const char* kClassName = "KorvanePreview";
  // Called by the system, through which nothing may be thrown; nothing it
  // does throws.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept;

  // Opens the window, owned by the application window, on the monitor of
  // that window. While the window is open the application window is shown,
  // so that the program has its taskbar entry.
  PreviewWindow(HWND applicationWindow, DecompressedPicture picture);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

 private:
  void Paint();
  void Closed();

  HWND applicationWindow_;
  DecompressedPicture picture_;
  HWND window_ = nullptr;
  bool showedApplicationWindow_ = false;
};

}  // namespace platform::win32
