#include "platform/qt/Drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::qt {
namespace {

class OwnPixels : public BitmapPixels {
 public:
  explicit OwnPixels(PixelView view) : view_(view) {}
  PixelView View() const override { return view_; }

 private:
  PixelView view_;
};

class WidenedPixels : public BitmapPixels {
 public:
  WidenedPixels(std::unique_ptr<std::uint8_t[]> data, int width)
      : data_(std::move(data)), width_(width) {}
  PixelView View() const override {
    return PixelView{data_.get(), static_cast<std::ptrdiff_t>(width_) * 4, PixelOrder::BGRX};
  }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  int width_;
};

// The part of `target` whose source pixels lie on the screen and whose
// destination lies in the bitmap; `rootOrigin` moves with its corner.
Rect Clip(Rect target, Point& rootOrigin, int bitmapWidth, int bitmapHeight, int rootWidth,
          int rootHeight) {
  const int cutLeft = std::max({0, -target.left, -rootOrigin.x});
  const int cutTop = std::max({0, -target.top, -rootOrigin.y});
  target.left += cutLeft;
  target.top += cutTop;
  rootOrigin.x += cutLeft;
  rootOrigin.y += cutTop;
  target.right = std::min({target.right, bitmapWidth, target.left + rootWidth - rootOrigin.x});
  target.bottom = std::min({target.bottom, bitmapHeight, target.top + rootHeight - rootOrigin.y});
  return target;
}

}  // namespace

Drawing::Drawing(HandleCounter& counter, LastError& error, ScreenSource& screen)
    : error_(error),
      screen_(screen),
      format_(screen_.Format()),
      surfaces_(counter),
      bitmaps_(counter),
      stockBitmap_(bitmaps_.Add(
          std::make_unique<Bitmap>(format_, 1, 1, AllocateHeapMemory(format_.Stride(1))))) {}

int Drawing::SystemMetric(int index) const {
  const Rect monitor = screen_.PrimaryBounds();
  switch (index) {
    case SM_CXSCREEN:
      return monitor.Width();
    case SM_CYSCREEN:
      return monitor.Height();
    default:
      return 0;
  }
}

Handle Drawing::GetScreenSurface() {
  const Rect monitor = screen_.PrimaryBounds();
  return surfaces_.Add(std::make_unique<Surface>(Surface{true, {monitor.left, monitor.top}, 0}));
}

Handle Drawing::CreateMemorySurface(Handle compatibleWith) {
  if (compatibleWith && !surfaces_.Find(compatibleWith)) {
    error_.Set("no such drawing surface");
    return 0;
  }
  Handle surface = surfaces_.Add(std::make_unique<Surface>(Surface{false, {}, stockBitmap_}));
  bitmaps_.Find(stockBitmap_)->selectedInto = surface;
  return surface;
}

void Drawing::DeleteSurface(Handle handle) {
  Surface* surface = surfaces_.Find(handle);
  if (!surface) return;
  if (Bitmap* bitmap = bitmaps_.Find(surface->selected)) bitmap->selectedInto = 0;
  surfaces_.Remove(handle);
}

Handle Drawing::CreateBitmap(Handle compatibleWith, int width, int height) {
  if (!surfaces_.Find(compatibleWith)) {
    error_.Set("no such drawing surface");
    return 0;
  }
  if (width <= 0 || height <= 0) {
    error_.Set("a bitmap needs a width and a height");
    return 0;
  }
  const std::size_t size = static_cast<std::size_t>(format_.Stride(width)) * height;
  std::unique_ptr<PixelMemory> memory = screen_.Allocate(size);
  if (!memory) {
    error_.Set(std::strerror(ENOMEM));
    return 0;
  }
  return bitmaps_.Add(std::make_unique<Bitmap>(format_, width, height, std::move(memory)));
}

Handle Drawing::Select(Handle surfaceHandle, Handle bitmapHandle) {
  Surface* surface = surfaces_.Find(surfaceHandle);
  Bitmap* bitmap = bitmaps_.Find(bitmapHandle);
  if (!surface || surface->screen || !bitmap) {
    error_.Set("only a bitmap can be selected into a memory surface");
    return 0;
  }
  if (bitmap->selectedInto && bitmap->selectedInto != surfaceHandle) {
    error_.Set("the bitmap is selected into another surface");
    return 0;
  }
  const Handle previous = surface->selected;
  if (Bitmap* old = bitmaps_.Find(previous)) old->selectedInto = 0;
  surface->selected = bitmapHandle;
  bitmap->selectedInto = surfaceHandle;
  return previous;
}

void Drawing::DeleteObject(Handle handle) {
  Bitmap* bitmap = bitmaps_.Find(handle);
  // Windows refuses to delete a stock object or one still selected.
  if (!bitmap || handle == stockBitmap_ || bitmap->selectedInto) return;
  bitmaps_.Remove(handle);
}

Bitmap* Drawing::SelectedBitmap(Handle handle) {
  Surface* surface = surfaces_.Find(handle);
  if (!surface || surface->screen) {
    error_.Set("the surface is not a memory surface");
    return nullptr;
  }
  return bitmaps_.Find(surface->selected);
}

bool Drawing::FillWhite(Handle surface, int width, int height) {
  Bitmap* bitmap = SelectedBitmap(surface);
  if (!bitmap) return false;
  if (bitmap->pendingWhite) return true;
  if (width >= bitmap->Width() && height >= bitmap->Height())
    bitmap->pendingWhite = true;
  else
    WriteWhite(*bitmap, std::min(width, bitmap->Width()), std::min(height, bitmap->Height()));
  return true;
}

void Drawing::WriteWhite(Bitmap& bitmap, int columns, int rows) {
  if (columns <= 0 || rows <= 0) return;
  const int bytesPerPixel = format_.bitsPerPixel / 8;
  std::vector<std::uint8_t> whiteRow(static_cast<std::size_t>(columns) * bytesPerPixel);
  for (int x = 0; x < columns; ++x)
    WritePixelValue(format_, screen_.WhitePixel(), whiteRow.data() + x * bytesPerPixel);
  for (int y = 0; y < rows; ++y) std::memcpy(bitmap.Row(y), whiteRow.data(), whiteRow.size());
}

void Drawing::WritePendingWhite(Bitmap& bitmap) {
  if (!bitmap.pendingWhite) return;
  bitmap.pendingWhite = false;
  WriteWhite(bitmap, bitmap.Width(), bitmap.Height());
}

bool Drawing::Copy(Handle destination, const Rect& target, Handle source, Point sourceOrigin) {
  copyRefused_ = false;
  Surface* screen = surfaces_.Find(source);
  if (!screen || !screen->screen) {
    error_.Set("pictures are copied from the screen only");
    return false;
  }
  Bitmap* bitmap = SelectedBitmap(destination);
  if (!bitmap) return false;
  Point rootOrigin{screen->origin.x + sourceOrigin.x, screen->origin.y + sourceOrigin.y};
  const Rect screenBounds = screen_.Bounds();
  const Rect clipped = Clip(target, rootOrigin, bitmap->Width(), bitmap->Height(),
                            screenBounds.Width(), screenBounds.Height());
  const bool wholeBitmap = clipped.left == 0 && clipped.top == 0 &&
                           clipped.Width() == bitmap->Width() &&
                           clipped.Height() == bitmap->Height();
  if (!wholeBitmap) WritePendingWhite(*bitmap);
  if (clipped.Width() <= 0 || clipped.Height() <= 0) return true;
  const bool copied = screen_.Read(*bitmap, clipped, rootOrigin, error_);
  copyRefused_ = !copied && screen_.FailedReadIsRefusal();
  // A picture whose copy failed stays white.
  if (copied)
    bitmap->pendingWhite = false;
  else
    WritePendingWhite(*bitmap);
  return copied;
}

std::unique_ptr<BitmapPixels> Drawing::ReadPixels(Handle handle, int width, int height) {
  Bitmap* bitmap = bitmaps_.Find(handle);
  if (!bitmap || width > bitmap->Width() || height > bitmap->Height() || bitmap->selectedInto) {
    error_.Set("the bitmap cannot be read while it is selected or beyond its size");
    return nullptr;
  }
  WritePendingWhite(*bitmap);
  if (format_.IsBgrx() || format_.IsBgr()) {
    return std::make_unique<OwnPixels>(PixelView{
        bitmap->Row(0), bitmap->Stride(), format_.IsBgrx() ? PixelOrder::BGRX : PixelOrder::BGR});
  }
  if (!format_.CanWiden()) {
    error_.Set("the screen's pixel format cannot be read");
    return nullptr;
  }
  std::unique_ptr<std::uint8_t[]> data(
      new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * height * 4]);
  if (!data) {
    error_.Set(std::strerror(ENOMEM));
    return nullptr;
  }
  const ColorMap colorMap = format_.IsDirectColor() ? ColorMap{} : screen_.ReadColorMap();
  WidenToBgrx(format_, colorMap, bitmap->Row(0), bitmap->Stride(), width, height, data.get());
  return std::make_unique<WidenedPixels>(std::move(data), width);
}

}  // namespace platform::qt
