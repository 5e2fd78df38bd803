// The X11 screen: the root window, read over the program's own connection,
// into shared memory where the server offers MIT-SHM.
#pragma once

#include <xcb/shm.h>

#include <memory>

#include "platform/qt/ScreenSource.h"
#include "platform/qt/x11/PrimaryMonitor.h"
#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class X11Screen final : public ScreenSource {
 public:
  explicit X11Screen(std::unique_ptr<OwnConnection> connection);

  const OwnConnection& Connection() const { return *connection_; }

  const PixelFormat& Format() const override { return format_; }
  std::uint32_t WhitePixel() const override { return x11_.screen->white_pixel; }
  Rect Bounds() const override { return primaryMonitor_.WholeScreen(); }
  Rect PrimaryBounds() const override { return primaryMonitor_.Bounds(); }
  std::unique_ptr<PixelMemory> Allocate(std::size_t size) override;
  bool Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) override;
  // The root window is every client's to read: a read that fails is a fault.
  bool FailedReadIsRefusal() const override { return false; }
  ColorMap ReadColorMap() const override;

 private:
  bool ReadShared(Bitmap& bitmap, xcb_shm_seg_t segment, const Rect& target, Point origin,
                  LastError& error);
  bool ReadByRequest(Bitmap& bitmap, const Rect& target, Point origin, LastError& error);

  std::unique_ptr<OwnConnection> connection_;
  X11Connection x11_;
  PixelFormat format_;
  PrimaryMonitor primaryMonitor_;
  bool sharedMemory_;
};

}  // namespace platform::qt::x11
