/*
 * Shows one decoded picture in a window of fixed size, fitted to the work area of the application
 * window's monitor. The constructor passes the object to Procedure through the creation parameter,
 * and Procedure keeps it in the window's user data until WM_NCDESTROY. The window can end before
 * its object: Closed then clears the handle and hides the application window again if the
 * constructor had shown it.
 */
#include "platform/win32/PreviewWindow.h"

#include <algorithm>

namespace platform::win32 {
namespace {

// Used both to compute the frame and to create the window; the two must agree, or the client area
// would miss the picture's size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

}  // namespace

PreviewWindow::PreviewWindow(HWND applicationWindow, DecompressedPicture picture)
    : applicationWindow_(applicationWindow), picture_(std::move(picture)) {
  const RECT work = WorkAreaOf(applicationWindow);
  // Adjusting an empty rectangle yields just the thickness of borders and caption.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  // The file's own size: the picture may have been decoded smaller.
  const double scale =
      std::min({1.0, static_cast<double>(work.right - work.left - frameWidth) / picture_.imageWidth,
                static_cast<double>(work.bottom - work.top - frameHeight) / picture_.imageHeight});
  // With room for 1900 x 1000, a 3800 x 1600 picture has the ratios 0.5 and 0.625; the smaller
  // gives 1900 x 800. A very narrow picture still gets one pixel.
  const int width = std::max(1, static_cast<int>(picture_.imageWidth * scale)) + frameWidth;
  const int height = std::max(1, static_cast<int>(picture_.imageHeight * scale)) + frameHeight;
  window_ =
      CreateWindowExA(0, kClassName, "Preview", kStyle,
                      work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2),
                      work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2),
                      width, height, applicationWindow, nullptr, GetModuleHandleA(nullptr), this);
  if (!window_) return;
  if (!::IsWindowVisible(applicationWindow_)) {
    ::ShowWindow(applicationWindow_, SW_SHOWNA);
    showedApplicationWindow_ = true;
  }
  ::ShowWindow(window_, SW_SHOW);
}

// Destroying the window runs Closed while the members still exist. After the user has closed it
// the handle is null and nothing is left to do.
PreviewWindow::~PreviewWindow() {
  if (window_) ::DestroyWindow(window_);
}

LRESULT CALLBACK PreviewWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept {
  // Messages that arrive before this one find no object and get the default handling.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  auto* preview = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (preview) {
    switch (message) {
      case WM_PAINT:
        preview->Paint();
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
          ::DestroyWindow(window);
          return 0;
        }
        break;
      case WM_NCDESTROY:
        // The window's last message: the link is cut here, while the object stays until its owner
        // drops it.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        preview->Closed();
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void PreviewWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // DrawFitted leaves the area around the picture untouched, so the whole client area is filled
  // first.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  DrawFitted(dc, picture_, client);
  EndPaint(window_, &paint);
}

void PreviewWindow::Closed() {
  window_ = nullptr;
  if (showedApplicationWindow_) ::ShowWindow(applicationWindow_, SW_HIDE);
  showedApplicationWindow_ = false;
}

}  // namespace platform::win32
