// The screen of a Wayland session, read as a picture of the desktop's
// primary output (PrimaryScreen.h) from the first of its capture methods
// that gives one. Its pixels are 32-bit values 0x00RRGGBB in the machine's
// byte order, as Qt's RGB32 images hold them.
#pragma once

#include <memory>
#include <vector>

#include "platform/qt/ScreenSource.h"
#include "platform/qt/wayland/CaptureMethod.h"

namespace platform::qt::wayland {

class WaylandScreen final : public ScreenSource {
 public:
  // `methods`: asked in this order.
  explicit WaylandScreen(std::vector<std::unique_ptr<CaptureMethod>> methods);

  const PixelFormat& Format() const override { return format_; }
  std::uint32_t WhitePixel() const override { return 0xFFFFFF; }
  // The screen is the primary output alone: a picture of more is cut to it
  // before it is read.
  Rect Bounds() const override { return PrimaryBounds(); }
  Rect PrimaryBounds() const override;
  // Memory a compositor can write the picture into itself, where the
  // system gives such memory.
  std::unique_ptr<PixelMemory> Allocate(std::size_t size) override;
  // Fails with the last method's reason, which says what the portal
  // answered.
  bool Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) override;
  // The picture is the desktop's to give: without it, whether the portal
  // said no, gave up waiting or answered without one, it refused.
  bool FailedReadIsRefusal() const override { return true; }
  ColorMap ReadColorMap() const override { return {}; }

 private:
  Capture CaptureOutput(const QScreen& primary, const PictureRoom& room);

  std::vector<std::unique_ptr<CaptureMethod>> methods_;
  PixelFormat format_;
};

}  // namespace platform::qt::wayland
