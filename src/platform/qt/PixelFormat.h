// How a screen lays out the pixels of its images (an X server's own layout,
// or Qt's RGB32 on Wayland), and the one conversion the program ever needs:
// rows of any supported layout to BGRX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::qt {

struct PixelFormat {
  int depth = 24;
  int bitsPerPixel = 32;
  int scanlinePad = 32;  // bits each row is padded to
  bool lsbFirst = true;  // byte order of a pixel's value
  // Direct colour: the value's bits of each channel. Zero masks mean the
  // value indexes a colour map instead.
  std::uint32_t redMask = 0xFF0000;
  std::uint32_t greenMask = 0x00FF00;
  std::uint32_t blueMask = 0x0000FF;

  std::ptrdiff_t Stride(int width) const;
  bool IsDirectColor() const { return redMask && greenMask && blueMask; }
  // Whether rows in memory already read as BGRX or as BGR bytes.
  bool IsBgrx() const;
  bool IsBgr() const;
  bool CanWiden() const;
};

// A colour map's entries, indexed by pixel value, each as 0x00RRGGBB.
using ColorMap = std::vector<std::uint32_t>;

std::uint32_t ReadPixelValue(const PixelFormat& format, const std::uint8_t* pixel);
void WritePixelValue(const PixelFormat& format, std::uint32_t value, std::uint8_t* pixel);

// Converts `height` rows of `width` pixels to BGRX rows of width * 4 bytes.
// Channels of fewer than 8 bits are scaled to the full 0 to 255 range.
void WidenToBgrx(const PixelFormat& format, const ColorMap& colorMap, const std::uint8_t* rows,
                 std::ptrdiff_t stride, int width, int height, std::uint8_t* destination);

}  // namespace platform::qt
