// The screen of a Wayland session, read as a picture from the desktop
// portal's Screenshot interface and cut to Qt's primary screen. Its pixels
// are 32-bit values 0x00RRGGBB in the machine's byte order, as Qt's RGB32
// images hold them.
#pragma once

#include "ScreenSource.h"

namespace platform::wayland {

class PortalScreen final : public x11::ScreenSource {
 public:
  PortalScreen();

  const x11::PixelFormat& Format() const override { return format_; }
  std::uint32_t WhitePixel() const override { return 0xFFFFFF; }
  // The screen is the primary output alone: the portal's picture is cut to
  // it before it is read.
  Rect Bounds() const override { return PrimaryBounds(); }
  Rect PrimaryBounds() const override;
  std::unique_ptr<x11::PixelMemory> Allocate(std::size_t size) override {
    return x11::AllocateHeapMemory(size);
  }
  bool Read(x11::Bitmap& bitmap, const Rect& target, Point origin, x11::LastError& error) override;
  x11::ColorMap ReadColorMap() const override { return {}; }

 private:
  x11::PixelFormat format_;
};

}  // namespace platform::wayland
