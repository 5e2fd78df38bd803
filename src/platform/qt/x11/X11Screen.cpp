#include "platform/qt/x11/X11Screen.h"

#include <sys/mman.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qt/x11/SharedMemory.h"
#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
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

}  // namespace

X11Screen::X11Screen(std::unique_ptr<OwnConnection> connection)
    : connection_(std::move(connection)),
      x11_(connection_->View()),
      format_(ScreenFormat(x11_)),
      primaryMonitor_(x11_),
      sharedMemory_(ServerHasSharedMemory(x11_.connection)) {}

std::unique_ptr<PixelMemory> X11Screen::Allocate(std::size_t size) {
  if (sharedMemory_) {
    std::unique_ptr<PixelMemory> memory = SharedMemory::Allocate(x11_.connection, size);
    if (memory) return memory;
    // A server that cannot share memory with this process (a remote one)
    // will not later either.
    sharedMemory_ = false;
  }
  return AllocateHeapMemory(size);
}

bool X11Screen::Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) {
  // What the program's windows have asked Qt's connection to draw is on the
  // screen before this connection reads it.
  if (qGuiApp) RoundTrip(QtConnection(connection_->ScreenNumber()).connection);
  // The X server writes whole rows into the shared segment, so it can fill
  // the bitmap in place when the copy spans the bitmap's full width.
  const auto* shared = dynamic_cast<const SharedMemory*>(&bitmap.Memory());
  if (shared && target.left == 0 && target.Width() == bitmap.Width())
    return ReadShared(bitmap, shared->Segment(), target, origin, error);
  return ReadByRequest(bitmap, target, origin, error);
}

bool X11Screen::ReadShared(Bitmap& bitmap, xcb_shm_seg_t segment, const Rect& target, Point origin,
                           LastError& error) {
  xcb_generic_error_t* failure = nullptr;
  XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
      x11_.connection,
      xcb_shm_get_image(x11_.connection, x11_.Root(), static_cast<std::int16_t>(origin.x),
                        static_cast<std::int16_t>(origin.y),
                        static_cast<std::uint16_t>(target.Width()),
                        static_cast<std::uint16_t>(target.Height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                        segment, static_cast<std::uint32_t>(target.top * bitmap.Stride())),
      &failure));
  XcbReply<xcb_generic_error_t> failed(failure);
  if (!reply) return ReadByRequest(bitmap, target, origin, error);
  // The server wrote the pixels; this process has not touched the segment
  // yet, and its first read, the encoder's after the user confirms, would
  // map it a page at a time. Mapped in one call now, before the dialog
  // opens, the save after Return reads it as fast as memory it has used.
  // A kernel that cannot do this leaves it to the read.
  madvise(bitmap.Row(0), static_cast<std::size_t>(bitmap.Stride()) * bitmap.Height(),
          MADV_POPULATE_READ);
  return true;
}

bool X11Screen::ReadByRequest(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) {
  xcb_generic_error_t* failure = nullptr;
  XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      x11_.connection,
      xcb_get_image(x11_.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x11_.Root(),
                    static_cast<std::int16_t>(origin.x), static_cast<std::int16_t>(origin.y),
                    static_cast<std::uint16_t>(target.Width()),
                    static_cast<std::uint16_t>(target.Height()), ~0u),
      &failure));
  XcbReply<xcb_generic_error_t> failed(failure);
  if (!reply) {
    error.Set(failure ? "the X server refused to read the screen (error " +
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

ColorMap X11Screen::ReadColorMap() const {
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

}  // namespace platform::qt::x11
