#include "platform/qt/PixelFormat.h"

#include <bit>

namespace platform::qt {
namespace {

constexpr std::uint32_t kBgrxRed = 0xFF0000;
constexpr std::uint32_t kBgrxGreen = 0x00FF00;
constexpr std::uint32_t kBgrxBlue = 0x0000FF;

std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t sample = (value & mask) >> shift;
  if (bits >= 8) return static_cast<std::uint8_t>(sample >> (bits - 8));
  const std::uint32_t maximum = (1u << bits) - 1;
  return static_cast<std::uint8_t>((sample * 255 + maximum / 2) / maximum);
}

}  // namespace

std::ptrdiff_t PixelFormat::Stride(int width) const {
  const std::ptrdiff_t bits = static_cast<std::ptrdiff_t>(width) * bitsPerPixel;
  return (bits + scanlinePad - 1) / scanlinePad * scanlinePad / 8;
}

bool PixelFormat::IsBgrx() const {
  return bitsPerPixel == 32 && lsbFirst && redMask == kBgrxRed && greenMask == kBgrxGreen &&
         blueMask == kBgrxBlue;
}

bool PixelFormat::IsBgr() const {
  return bitsPerPixel == 24 && lsbFirst && redMask == kBgrxRed && greenMask == kBgrxGreen &&
         blueMask == kBgrxBlue;
}

bool PixelFormat::CanWiden() const {
  const bool wholeBytes =
      bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  return wholeBytes && (IsDirectColor() || depth <= 8);
}

std::uint32_t ReadPixelValue(const PixelFormat& format, const std::uint8_t* pixel) {
  const int bytes = format.bitsPerPixel / 8;
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int shift = format.lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
    value |= static_cast<std::uint32_t>(pixel[i]) << shift;
  }
  return value;
}

void WritePixelValue(const PixelFormat& format, std::uint32_t value, std::uint8_t* pixel) {
  const int bytes = format.bitsPerPixel / 8;
  for (int i = 0; i < bytes; ++i) {
    const int shift = format.lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
    pixel[i] = static_cast<std::uint8_t>(value >> shift);
  }
}

void WidenToBgrx(const PixelFormat& format, const ColorMap& colorMap, const std::uint8_t* rows,
                 std::ptrdiff_t stride, int width, int height, std::uint8_t* destination) {
  const int bytesPerPixel = format.bitsPerPixel / 8;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = rows + y * stride;
    for (int x = 0; x < width; ++x, source += bytesPerPixel, destination += 4) {
      const std::uint32_t value = ReadPixelValue(format, source);
      if (format.IsDirectColor()) {
        destination[0] = Channel(value, format.blueMask);
        destination[1] = Channel(value, format.greenMask);
        destination[2] = Channel(value, format.redMask);
      } else {
        const std::uint32_t color = value < colorMap.size() ? colorMap[value] : 0;
        destination[0] = static_cast<std::uint8_t>(color);
        destination[1] = static_cast<std::uint8_t>(color >> 8);
        destination[2] = static_cast<std::uint8_t>(color >> 16);
      }
      destination[3] = 0;
    }
  }
}

}  // namespace platform::qt
