/*
 * Keeps pictures as screen-compatible bitmaps of the window system and copies other surfaces into
 * them. A TBitmap gets its pixels through NewImage once both sizes are positive; its canvas then
 * selects that image into a temporary memory surface, copies, and puts the old selection back.
 * Images are held by shared pointers, so a picture replaces a shared image before drawing and the
 * other holders keep their pixels.
 */
#include "app/Graphics.h"

#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

class MemoryDC {
 public:
  explicit MemoryDC(platform::Handle compatibleWith)
      : dc_(TheSystem().CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDC() {
    if (dc_ != 0) TheSystem().DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  platform::Handle Get() const { return dc_; }

 private:
  platform::Handle dc_;
};

}  // namespace

TScreenSurface::TScreenSurface() : dc_(TheSystem().GetDC(0)) {}

TScreenSurface::~TScreenSurface() {
  if (dc_ != 0) TheSystem().ReleaseDC(0, dc_);
}

TDeviceBitmapImage::TDeviceBitmapImage(int width, int height)
    : width_(width), height_(height), bitmap_(0) {
  platform::System& system = TheSystem();
  // Declared before the memory surface below, so it is released after it; a throw in between
  // releases it too.
  TScreenSurface screen;
  if (screen.Handle() == 0) throw EInvalidOperation("Canvas does not allow drawing");
  bitmap_ = system.CreateCompatibleBitmap(screen.Handle(), width, height);
  if (bitmap_ == 0)
    throw EOutOfResources(SystemErrorOr(system.LastErrorText(), "Out of system resources"));
  // A new picture is white until something is drawn into it.
  MemoryDC memory(screen.Handle());
  if (memory.Get() != 0) {
    platform::Handle previous = system.SelectObject(memory.Get(), bitmap_);
    system.PatBltWhite(memory.Get(), width, height);
    system.SelectObject(memory.Get(), previous);
  }
}

TDeviceBitmapImage::~TDeviceBitmapImage() { TheSystem().DeleteObject(bitmap_); }

std::unique_ptr<platform::BitmapPixels> TDeviceBitmapImage::ReadPixels() const {
  platform::System& system = TheSystem();
  auto pixels = system.ReadBitmapPixels(bitmap_, width_, height_);
  if (!pixels)
    throw EOutOfResources(SystemErrorOr(system.LastErrorText(), "Out of system resources"));
  return pixels;
}

void TCanvas::CopyFrom(platform::Handle source, std::uint32_t rop) {
  // The replacement starts white, not as a copy of the shared pixels.
  if (bitmap_.image_.use_count() > 1) bitmap_.NewImage();
  const TDeviceBitmapImage* image = bitmap_.DeviceImage();
  // The image is null while a side is zero or less, and also when the picture holds an image of
  // another class.
  if (image == nullptr || source == 0) throw EInvalidOperation("Canvas does not allow drawing");
  MemoryDC surface(source);
  if (surface.Get() == 0) throw EInvalidOperation("Canvas does not allow drawing");
  platform::System& system = TheSystem();
  platform::Handle previous = system.SelectObject(surface.Get(), image->Handle());
  const int width = bitmap_.Width();
  const int height = bitmap_.Height();
  system.StretchBlt(surface.Get(), 0, 0, width, height, source, 0, 0, width, height, rop);
  // A white picture would pass for a screenshot of a desktop that said no.
  const bool refused = system.ScreenCopyRefused();
  // Read before the next system call, which could replace the last error.
  const std::string reason = refused ? system.LastErrorText() : std::string();
  system.SelectObject(surface.Get(), previous);
  if (refused)
    throw EInvalidOperation(
        SystemErrorOr(reason, "The desktop refused to give a picture of the screen"));
}

TBitmap::TBitmap() : canvas_(*this) {}

// The members are initialized in declaration order, so both sizes are read before the image is
// moved away. The image must not be null.
TBitmap::TBitmap(std::shared_ptr<const TBitmapImage> image)
    : width_(image->Width()), height_(image->Height()), image_(std::move(image)), canvas_(*this) {}

// A new size discards the old pixels. On an empty picture, SetWidth(800) allocates nothing as the
// height is still 0; SetHeight(600) then makes the 800 by 600 image.
void TBitmap::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  NewImage();
}

void TBitmap::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  NewImage();
}

void TBitmap::NewImage() {
  image_.reset();
  if (width_ > 0 && height_ > 0) image_ = std::make_shared<TDeviceBitmapImage>(width_, height_);
}

const TDeviceBitmapImage* TBitmap::DeviceImage() const {
  return dynamic_cast<const TDeviceBitmapImage*>(image_.get());
}
