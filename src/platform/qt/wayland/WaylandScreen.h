// The screen of a Wayland session, read as a picture of Qt's primary screen
// from the compositor's own interface where it grants one, else from the
// desktop portal's Screenshot interface, cut to the primary screen. Its pixels
// are 32-bit values 0x00RRGGBB in the machine's byte order, as Qt's RGB32
// images hold them.
#pragma once

#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/ScreenSource.h"
#include "platform/qt/wayland/DirectCapture.h"

namespace platform::qt::wayland {

class WaylandScreen final : public ScreenSource {
 public:
  // `direct`: the compositors' own ways, asked in this order.
  explicit WaylandScreen(std::vector<std::unique_ptr<DirectCapture>> direct);

  const PixelFormat& Format() const override { return format_; }
  std::uint32_t WhitePixel() const override { return 0xFFFFFF; }
  // The screen is the primary output alone: the portal's picture is cut to
  // it before it is read.
  Rect Bounds() const override { return PrimaryBounds(); }
  Rect PrimaryBounds() const override;
  std::unique_ptr<PixelMemory> Allocate(std::size_t size) override {
    return AllocateHeapMemory(size);
  }
  // Fails with a text for the user, which says what the portal answered.
  bool Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) override;
  // The picture is the desktop's to give: without it, whether the portal
  // said no, gave up waiting or answered without one, it refused.
  bool FailedReadIsRefusal() const override { return true; }
  ColorMap ReadColorMap() const override { return {}; }

 private:
  std::optional<QImage> CaptureDirectly(const QScreen& primary);

  std::vector<std::unique_ptr<DirectCapture>> direct_;
  PixelFormat format_;
  // The primary output's size in device pixels as last reported, which the
  // bitmap being copied into was made for.
  mutable QSize reported_;
};

}  // namespace platform::qt::wayland
