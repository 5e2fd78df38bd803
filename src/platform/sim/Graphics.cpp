/*
 * Models drawing surfaces and bitmaps in memory, with two tables keyed by handle. A memory surface
 * refers to the bitmap selected into it, and the bitmap refers back to the surface; SelectObject
 * and DeleteDC keep both sides in step, and DeleteObject and ReadBitmapPixels rely on that. A
 * picture is made by selecting a bitmap into a memory surface, drawing with StretchBlt, selecting
 * the previous bitmap back and then reading the pixels. The stock bitmap stands outside these
 * rules, as many surfaces may hold it at once.
 */
#include "platform/sim/Graphics.h"

#include <algorithm>

namespace platform::sim {

namespace {

int BytesPerPixel(PixelOrder order) { return order == PixelOrder::BGRX ? 4 : 3; }

}  // namespace

// The bitmap's own memory, kept alive while the view is.
class Graphics::PixelsView : public platform::BitmapPixels {
 public:
  // Shares ownership of the pixels, so the view stays valid after DeleteObject drops the bitmap.
  // The counter is shared as well, so that a view can still count itself out after the Graphics
  // object is gone.
  PixelsView(std::shared_ptr<std::vector<std::uint8_t>> pixels, std::ptrdiff_t stride,
             PixelOrder order, std::shared_ptr<std::size_t> live)
      : pixels_(std::move(pixels)), stride_(stride), order_(order), live_(std::move(live)) {
    ++*live_;
  }
  ~PixelsView() override { --*live_; }
  PixelsView(const PixelsView&) = delete;
  PixelsView& operator=(const PixelsView&) = delete;
  platform::PixelView View() const override { return {pixels_->data(), stride_, order_}; }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> pixels_;
  std::ptrdiff_t stride_;
  PixelOrder order_;
  std::shared_ptr<std::size_t> live_;
};

// Writes three bytes in the order blue, green, red and leaves the fourth byte of a BGRX pixel
// alone. The position is not checked, so callers clip to the bitmap first.
void Graphics::Bitmap::Set(int x, int y, Color color) {
  std::uint8_t* pixel = pixels->data() + y * stride + x * BytesPerPixel(order);
  pixel[0] = color.blue;
  pixel[1] = color.green;
  pixel[2] = color.red;
}

Color Graphics::Bitmap::Get(int x, int y) const {
  const std::uint8_t* pixel = pixels->data() + y * stride + x * BytesPerPixel(order);
  return {pixel[0], pixel[1], pixel[2]};
}

Graphics::Graphics(Handles& handles) : handles_(handles), stockBitmap_(handles.Next()) {
  // A new memory surface holds a 1 x 1 stock bitmap until another is selected.
  Bitmap& stock = bitmaps_[stockBitmap_];
  stock.width = 1;
  stock.height = 1;
  stock.stride = 4;
  stock.pixels = std::make_shared<std::vector<std::uint8_t>>(4, 0);
}

Handle Graphics::GetDC(Handle window) {
  const Handle dc = handles_.Next();
  dcs_[dc] = DC{true, window, 0};
  return dc;
}

bool Graphics::ReleaseDC(Handle dc) {
  auto found = dcs_.find(dc);
  // Screen and memory surfaces each have their own way to be released; the wrong one returns false
  // and leaves the surface in place.
  if (found == dcs_.end() || !found->second.screen) return false;
  dcs_.erase(found);
  return true;
}

Handle Graphics::CreateCompatibleDC(Handle dc) {
  if (dc != 0 && dcs_.count(dc) == 0) return 0;
  const Handle memory = handles_.Next();
  // Starting with the stock bitmap means a memory surface has a valid selection from the outset,
  // which SelectedBitmap depends on.
  dcs_[memory] = DC{false, 0, stockBitmap_};
  return memory;
}

bool Graphics::DeleteDC(Handle dc) {
  auto found = dcs_.find(dc);
  if (found == dcs_.end() || found->second.screen) return false;
  // The bitmap outlives the surface. Clearing its back reference lets it be deleted, read or
  // selected elsewhere afterwards.
  if (found->second.selected != stockBitmap_) bitmaps_[found->second.selected].selectedInto = 0;
  dcs_.erase(found);
  return true;
}

Handle Graphics::CreateBitmap(int width, int height, PixelOrder order) {
  if (width <= 0 || height <= 0) return 0;
  const Handle handle = handles_.Next();
  Bitmap& bitmap = bitmaps_[handle];
  bitmap.width = width;
  bitmap.height = height;
  bitmap.order = order;
  // Rows of device-independent bitmaps are padded to whole 32-bit words.
  bitmap.stride = (static_cast<std::ptrdiff_t>(width) * BytesPerPixel(order) + 3) / 4 * 4;
  bitmap.pixels = std::make_shared<std::vector<std::uint8_t>>(
      static_cast<std::size_t>(bitmap.stride) * height, 0);
  return handle;
}

Handle Graphics::SelectObject(Handle dc, Handle object) {
  auto surface = dcs_.find(dc);
  auto bitmap = bitmaps_.find(object);
  if (surface == dcs_.end() || surface->second.screen || bitmap == bitmaps_.end()) return 0;
  const Handle previous = surface->second.selected;
  // Selecting the current bitmap again succeeds and must be caught before the next check, which
  // would refuse it as already in use.
  if (object == previous) return previous;
  // An ordinary bitmap can be in one surface at a time. The stock bitmap is exempt, and its
  // `selectedInto` stays 0 throughout.
  if (object != stockBitmap_ && bitmap->second.selectedInto != 0) return 0;
  if (previous != stockBitmap_) bitmaps_[previous].selectedInto = 0;
  if (object != stockBitmap_) bitmap->second.selectedInto = dc;
  surface->second.selected = object;
  return previous;
}

Graphics::Deletion Graphics::DeleteObject(Handle object) {
  auto found = bitmaps_.find(object);
  if (found == bitmaps_.end() || object == stockBitmap_) return Deletion::Unknown;
  // Refusing here keeps each surface's `selected` handle pointing at an existing bitmap.
  if (found->second.selectedInto != 0) return Deletion::StillSelected;
  bitmaps_.erase(found);
  return Deletion::Deleted;
}

Graphics::Bitmap* Graphics::SelectedBitmap(Handle dc) {
  auto surface = dcs_.find(dc);
  if (surface == dcs_.end() || surface->second.screen) return nullptr;
  // The lookup with [] does not add an entry, since a selected bitmap cannot be deleted.
  return &bitmaps_[surface->second.selected];
}

bool Graphics::PatBltWhite(Handle dc, int width, int height) {
  Bitmap* bitmap = SelectedBitmap(dc);
  if (bitmap == nullptr) return false;
  // Fills from the top left corner and is clipped to the bitmap, so a size larger than the bitmap
  // is harmless.
  for (int y = 0; y < std::min(height, bitmap->height); ++y) {
    for (int x = 0; x < std::min(width, bitmap->width); ++x) bitmap->Set(x, y, {255, 255, 255});
  }
  return true;
}

bool Graphics::IsScreenDC(Handle dc) const {
  auto found = dcs_.find(dc);
  return found != dcs_.end() && found->second.screen;
}

Handle Graphics::WindowOf(Handle dc) const {
  auto found = dcs_.find(dc);
  return found == dcs_.end() ? 0 : found->second.window;
}

bool Graphics::StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                          int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                          const ScreenPicture& screen) {
  Bitmap* target = SelectedBitmap(destination);
  // The source must be a known surface. If it is not a screen surface it has a selected bitmap, so
  // `from` is null just when the screen is the source.
  if (target == nullptr || dcs_.count(source) == 0) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  const bool fromScreen = IsScreenDC(source);
  const Bitmap* from = fromScreen ? nullptr : SelectedBitmap(source);
  // Positions are reckoned in 64 bits: an offset into a wide picture times
  // the source's width passes what an int holds, as a position plus a size
  // may.
  using Position = std::int64_t;
  const Position bottom = std::min<Position>(Position{y} + height, target->height);
  const Position right = std::min<Position>(Position{x} + width, target->width);
  // Starting at 0 clips a negative position, while the offset below still counts from `x` and `y`.
  // With x = -3 the first column drawn is 0, at offset 3 into the picture.
  for (Position row = std::max(y, 0); row < bottom; ++row) {
    for (Position column = std::max(x, 0); column < right; ++column) {
      // Takes the nearest source pixel at or before the exact position, without blending.
      // Shrinking 4 columns to 2 reads columns 0 and 2; stretching 2 to 4 reads 0, 0, 1, 1.
      const Position sx = sourceX + (column - x) * sourceWidth / width;
      const Position sy = sourceY + (row - y) * sourceHeight / height;
      // What lies outside the source comes out black.
      Color color;
      if (fromScreen) {
        // Source positions are relative to the surface's own origin and are moved to screen
        // positions here, then checked against the picture's edges.
        const Position px = screen.originX + sx;
        const Position py = screen.originY + sy;
        if (px >= 0 && py >= 0 && px < screen.width && py < screen.height) {
          // The screen picture has 4 bytes per pixel and no padding between rows, so its width
          // serves as the stride.
          const std::uint8_t* pixel =
              screen.pixels->data() + static_cast<std::size_t>(py * screen.width + px) * 4;
          color = {pixel[0], pixel[1], pixel[2]};
        }
      } else if (sx >= 0 && sy >= 0 && sx < from->width && sy < from->height) {
        color = from->Get(static_cast<int>(sx), static_cast<int>(sy));
      }
      target->Set(static_cast<int>(column), static_cast<int>(row), color);
    }
  }
  return true;
}

std::unique_ptr<platform::BitmapPixels> Graphics::ReadBitmapPixels(Handle bitmap, int width,
                                                                   int height) {
  auto found = bitmaps_.find(bitmap);
  // The stock bitmap is refused by its handle, since its `selectedInto` would not show that it is
  // in use.
  if (found == bitmaps_.end() || bitmap == stockBitmap_) return nullptr;
  const Bitmap& pixels = found->second;
  if (pixels.width != width || pixels.height != height || pixels.selectedInto != 0) {
    return nullptr;
  }
  // The view shares the bitmap's memory instead of copying it, so drawing into the bitmap later
  // shows in the view.
  return std::make_unique<PixelsView>(pixels.pixels, pixels.stride, pixels.order, liveViews_);
}

}  // namespace platform::sim
