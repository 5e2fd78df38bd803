// Drawing surfaces and bitmaps: what copying the screen takes.
#include <new>

#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

// A bitmap's pixels copied into top-down 32-bit rows.
class DibPixels final : public platform::BitmapPixels {
 public:
  DibPixels(std::unique_ptr<std::uint8_t[]> pixels, int width)
      : pixels_(std::move(pixels)), stride_(static_cast<std::ptrdiff_t>(width) * 4) {}
  platform::PixelView View() const override {
    return platform::PixelView{pixels_.get(), stride_, platform::PixelOrder::BGRX};
  }

 private:
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::ptrdiff_t stride_;
};

}  // namespace

int Win32System::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

platform::Handle Win32System::GetDC(platform::Handle window) {
  ClearFailure();
  HDC dc = ::GetDC(ToHwnd(window));
  if (!dc) NoteFailure();
  return ToHandle(dc);
}

void Win32System::ReleaseDC(platform::Handle window, platform::Handle dc) {
  ::ReleaseDC(ToHwnd(window), FromHandle<HDC>(dc));
}

platform::Handle Win32System::CreateCompatibleDC(platform::Handle dc) {
  ClearFailure();
  HDC created = ::CreateCompatibleDC(FromHandle<HDC>(dc));
  if (!created) NoteFailure();
  return ToHandle(created);
}

void Win32System::DeleteDC(platform::Handle dc) { ::DeleteDC(FromHandle<HDC>(dc)); }

platform::Handle Win32System::CreateCompatibleBitmap(platform::Handle dc, int width, int height) {
  ClearFailure();
  HBITMAP bitmap = ::CreateCompatibleBitmap(FromHandle<HDC>(dc), width, height);
  if (!bitmap) NoteFailure();
  return ToHandle(bitmap);
}

platform::Handle Win32System::SelectObject(platform::Handle dc, platform::Handle object) {
  return ToHandle(::SelectObject(FromHandle<HDC>(dc), FromHandle<HGDIOBJ>(object)));
}

void Win32System::DeleteObject(platform::Handle object) {
  ::DeleteObject(FromHandle<HGDIOBJ>(object));
}

bool Win32System::PatBltWhite(platform::Handle dc, int width, int height) {
  ClearFailure();
  if (PatBlt(FromHandle<HDC>(dc), 0, 0, width, height, WHITENESS)) return true;
  NoteFailure();
  return false;
}

bool Win32System::StretchBlt(platform::Handle destination, int x, int y, int width, int height,
                             platform::Handle source, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight, std::uint32_t rop) {
  ClearFailure();
  if (::StretchBlt(FromHandle<HDC>(destination), x, y, width, height, FromHandle<HDC>(source),
                   sourceX, sourceY, sourceWidth, sourceHeight, rop)) {
    return true;
  }
  NoteFailure();
  return false;
}

std::unique_ptr<platform::BitmapPixels> Win32System::ReadBitmapPixels(platform::Handle bitmap,
                                                                      int width, int height) {
  // A bitmap compatible with the screen has no memory of its own to read,
  // so its pixels are copied out in the layout the encoder reads.
  ClearFailure();
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    NoteFailure();
    return nullptr;
  }
  BITMAPINFO layout{};
  layout.bmiHeader.biSize = sizeof layout.bmiHeader;
  layout.bmiHeader.biWidth = width;
  layout.bmiHeader.biHeight = -height;  // top-down rows
  layout.bmiHeader.biPlanes = 1;
  layout.bmiHeader.biBitCount = 32;
  layout.bmiHeader.biCompression = BI_RGB;
  ScreenDC screen;
  const int rows = screen.get()
                       ? GetDIBits(screen.get(), FromHandle<HBITMAP>(bitmap), 0,
                                   static_cast<UINT>(height), pixels.get(), &layout, DIB_RGB_COLORS)
                       : 0;
  if (rows != height) {
    NoteFailure();
    return nullptr;
  }
  return std::make_unique<DibPixels>(std::move(pixels), width);
}

}  // namespace platform::win32
