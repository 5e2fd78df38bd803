// The screen that Drawing copies from: its pixel format, where its primary
// monitor lies, and how its pixels are read. X11 reads the root window; a
// Wayland session asks for a picture of the primary output, through the
// compositor's own capture where it grants one, else the desktop portal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/LastError.h"
#include "platform/qt/PixelFormat.h"

namespace platform::qt {

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

  virtual const PixelFormat& Format() const = 0;
  // The pixel value of white in Format().
  virtual std::uint32_t WhitePixel() const = 0;
  // In device pixels: the whole screen from (0, 0), and the primary monitor
  // on it.
  virtual Rect Bounds() const = 0;
  virtual Rect PrimaryBounds() const = 0;
  // Memory for a bitmap's pixels, nullptr when none can be had.
  virtual std::unique_ptr<PixelMemory> Allocate(std::size_t size) = 0;
  // Copies the screen from `origin` into the `target` part of the bitmap,
  // which lies inside both; false with `error` set when the screen cannot
  // be read.
  virtual bool Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) = 0;
  // Whether a Read that fails is the desktop refusing its picture, which
  // the user is told of, rather than a copy gone wrong, which leaves the
  // picture white.
  virtual bool FailedReadIsRefusal() const = 0;
  // The colours of an indexed format, by pixel value.
  virtual ColorMap ReadColorMap() const = 0;
};

}  // namespace platform::qt
