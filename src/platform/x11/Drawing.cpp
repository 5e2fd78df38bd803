#include "Drawing.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "XcbReply.h"

namespace platform::x11 {
namespace {

PixelFormat ScreenFormat(const X11Connection& x11) {
  const xcb_setup_t* setup = xcb_get_setup(x11.connection);
  PixelFormat format;
  format.depth = x11.screen->root_depth;
  format.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    if (formats.data->depth != format.depth) continue;
    format.bitsPerPixel = formats.data->bits_per_pixel;
    format.scanlinePad = formats.data->scanline_pad;
  }
  for (auto depths = xcb_screen_allowed_depths_iterator(x11.screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t& visual = *visuals.data;
      if (visual.visual_id != x11.screen->root_visual) continue;
      const bool direct = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                          visual._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
      format.redMask = direct ? visual.red_mask : 0;
      format.greenMask = direct ? visual.green_mask : 0;
      format.blueMask = direct ? visual.blue_mask : 0;
    }
  }
  return format;
}

bool ServerHasSharedMemory(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  return extension && extension->present;
}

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

// The part of `target` whose source pixels lie on the root window and whose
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

Drawing::Drawing(HandleCounter& counter, LastError& error, X11Connection x11)
    : error_(error),
      x11_(x11),
      format_(ScreenFormat(x11)),
      primaryMonitor_(x11),
      sharedMemory_(ServerHasSharedMemory(x11.connection)),
      surfaces_(counter),
      bitmaps_(counter),
      stockBitmap_(bitmaps_.Add(
          std::make_unique<Bitmap>(format_, 1, 1, AllocateHeapMemory(format_.Stride(1))))) {}

int Drawing::SystemMetric(int index) const {
  const Rect monitor = primaryMonitor_.Bounds();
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
  const Rect monitor = primaryMonitor_.Bounds();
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
  std::unique_ptr<PixelMemory> memory;
  if (sharedMemory_) {
    memory = AllocateSharedMemory(x11_.connection, size);
    // A server that cannot share memory with this process (a remote one)
    // will not later either.
    if (!memory) sharedMemory_ = false;
  }
  if (!memory) memory = AllocateHeapMemory(size);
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
    WritePixelValue(format_, x11_.screen->white_pixel, whiteRow.data() + x * bytesPerPixel);
  for (int y = 0; y < rows; ++y) std::memcpy(bitmap.Row(y), whiteRow.data(), whiteRow.size());
}

void Drawing::WritePendingWhite(Bitmap& bitmap) {
  if (!bitmap.pendingWhite) return;
  bitmap.pendingWhite = false;
  WriteWhite(bitmap, bitmap.Width(), bitmap.Height());
}

bool Drawing::Copy(Handle destination, const Rect& target, Handle source, Point sourceOrigin) {
  Surface* screen = surfaces_.Find(source);
  if (!screen || !screen->screen) {
    error_.Set("pictures are copied from the screen only");
    return false;
  }
  Bitmap* bitmap = SelectedBitmap(destination);
  if (!bitmap) return false;
  Point rootOrigin{screen->origin.x + sourceOrigin.x, screen->origin.y + sourceOrigin.y};
  const Rect clipped = Clip(target, rootOrigin, bitmap->Width(), bitmap->Height(),
                            x11_.screen->width_in_pixels, x11_.screen->height_in_pixels);
  const bool wholeBitmap = clipped.left == 0 && clipped.top == 0 &&
                           clipped.Width() == bitmap->Width() &&
                           clipped.Height() == bitmap->Height();
  if (!wholeBitmap) WritePendingWhite(*bitmap);
  if (clipped.Width() <= 0 || clipped.Height() <= 0) return true;
  // The X server writes whole rows into the shared segment, so it can fill
  // the bitmap in place when the copy spans the bitmap's full width.
  const bool copied =
      bitmap->Segment() != XCB_NONE && clipped.left == 0 && clipped.Width() == bitmap->Width()
          ? CopyShared(*bitmap, clipped, rootOrigin)
          : CopyByRequest(*bitmap, clipped, rootOrigin);
  // A picture whose copy failed stays white.
  if (copied)
    bitmap->pendingWhite = false;
  else
    WritePendingWhite(*bitmap);
  return copied;
}

bool Drawing::CopyShared(Bitmap& bitmap, const Rect& target, Point rootOrigin) {
  xcb_generic_error_t* failure = nullptr;
  XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
      x11_.connection,
      xcb_shm_get_image(x11_.connection, x11_.Root(), static_cast<std::int16_t>(rootOrigin.x),
                        static_cast<std::int16_t>(rootOrigin.y),
                        static_cast<std::uint16_t>(target.Width()),
                        static_cast<std::uint16_t>(target.Height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                        bitmap.Segment(), static_cast<std::uint32_t>(target.top * bitmap.Stride())),
      &failure));
  XcbReply<xcb_generic_error_t> error(failure);
  if (!reply) return CopyByRequest(bitmap, target, rootOrigin);
  // The server wrote the pixels; this process has not touched the segment
  // yet, and its first read, the encoder's after the user confirms, would
  // map it a page at a time. Mapped in one call now, before the dialog
  // opens, the save after Return reads it as fast as memory it has used.
  // A kernel that cannot do this leaves it to the read.
  madvise(bitmap.Row(0), static_cast<std::size_t>(bitmap.Stride()) * bitmap.Height(),
          MADV_POPULATE_READ);
  return true;
}

bool Drawing::CopyByRequest(Bitmap& bitmap, const Rect& target, Point rootOrigin) {
  xcb_generic_error_t* failure = nullptr;
  XcbReply<xcb_get_image_reply_t> reply(
      xcb_get_image_reply(x11_.connection,
                          xcb_get_image(x11_.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x11_.Root(),
                                        static_cast<std::int16_t>(rootOrigin.x),
                                        static_cast<std::int16_t>(rootOrigin.y),
                                        static_cast<std::uint16_t>(target.Width()),
                                        static_cast<std::uint16_t>(target.Height()), ~0u),
                          &failure));
  XcbReply<xcb_generic_error_t> error(failure);
  if (!reply) {
    error_.Set(failure ? "the X server refused to read the screen (error " +
                             std::to_string(failure->error_code) + ")"
                       : "the connection to the X server is broken");
    return false;
  }
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  const std::ptrdiff_t sourceStride = format_.Stride(target.Width());
  const std::ptrdiff_t offset = format_.Stride(target.left);
  const std::size_t rowBytes = static_cast<std::size_t>(target.Width()) * format_.bitsPerPixel / 8;
  for (int y = 0; y < target.Height(); ++y)
    std::memcpy(bitmap.Row(target.top + y) + offset, data + y * sourceStride, rowBytes);
  return true;
}

ColorMap Drawing::ReadColorMap() const {
  const std::uint32_t entries = 1u << format_.depth;
  std::vector<std::uint32_t> pixels(entries);
  for (std::uint32_t i = 0; i < entries; ++i) pixels[i] = i;
  XcbReply<xcb_query_colors_reply_t> reply(xcb_query_colors_reply(
      x11_.connection,
      xcb_query_colors(x11_.connection, x11_.screen->default_colormap, entries, pixels.data()),
      nullptr));
  ColorMap colors(entries, 0);
  if (!reply) return colors;
  const xcb_rgb_t* rgb = xcb_query_colors_colors(reply.get());
  const int count = std::min<int>(xcb_query_colors_colors_length(reply.get()), entries);
  for (int i = 0; i < count; ++i) {
    colors[i] = static_cast<std::uint32_t>(rgb[i].red >> 8) << 16 |
                static_cast<std::uint32_t>(rgb[i].green >> 8) << 8 | (rgb[i].blue >> 8);
  }
  return colors;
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
  const ColorMap colorMap = format_.IsDirectColor() ? ColorMap{} : ReadColorMap();
  WidenToBgrx(format_, colorMap, bitmap->Row(0), bitmap->Stride(), width, height, data.get());
  return std::make_unique<WidenedPixels>(std::move(data), width);
}

}  // namespace platform::x11
