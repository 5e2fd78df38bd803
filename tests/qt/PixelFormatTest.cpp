// Screen pixels of every layout the X server may use, read as BGRX.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/qt/PixelFormat.h"

namespace platform::qt {
namespace {

PixelFormat DirectColor(int depth, int bitsPerPixel, std::uint32_t red, std::uint32_t green,
                        std::uint32_t blue, bool lsbFirst = true) {
  PixelFormat format;
  format.depth = depth;
  format.bitsPerPixel = bitsPerPixel;
  format.lsbFirst = lsbFirst;
  format.redMask = red;
  format.greenMask = green;
  format.blueMask = blue;
  return format;
}

std::array<std::uint8_t, 4> WidenOne(const PixelFormat& format, std::uint32_t value,
                                     const ColorMap& colorMap = {}) {
  std::array<std::uint8_t, 4> source{};
  WritePixelValue(format, value, source.data());
  std::array<std::uint8_t, 4> bgrx{};
  WidenToBgrx(format, colorMap, source.data(), format.Stride(1), 1, 1, bgrx.data());
  return bgrx;
}

using Bgrx = std::array<std::uint8_t, 4>;

TEST(PixelFormatTest, Rgb565ScalesEachChannelToTheFullRange) {
  const PixelFormat rgb565 = DirectColor(16, 16, 0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(WidenOne(rgb565, 0xF800), (Bgrx{0, 0, 255, 0}));
  EXPECT_EQ(WidenOne(rgb565, 0x07E0), (Bgrx{0, 255, 0, 0}));
  EXPECT_EQ(WidenOne(rgb565, 0x001F), (Bgrx{255, 0, 0, 0}));
  EXPECT_EQ(WidenOne(rgb565, 0xFFFF), (Bgrx{255, 255, 255, 0}));
  // Half of green's 63 steps is 130 of 255.
  EXPECT_EQ(WidenOne(rgb565, 32 << 5), (Bgrx{0, 130, 0, 0}));
}

TEST(PixelFormatTest, Rgb555AndMostSignificantByteFirstAreRead) {
  const PixelFormat rgb555 = DirectColor(15, 16, 0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(WidenOne(rgb555, 0x7C00), (Bgrx{0, 0, 255, 0}));
  const PixelFormat bigEndian = DirectColor(24, 32, 0xFF0000, 0x00FF00, 0x0000FF, false);
  std::array<std::uint8_t, 4> bytes{0x00, 0x11, 0x22, 0x33};  // 0x00112233
  std::array<std::uint8_t, 4> bgrx{};
  WidenToBgrx(bigEndian, {}, bytes.data(), 4, 1, 1, bgrx.data());
  EXPECT_EQ(bgrx, (Bgrx{0x33, 0x22, 0x11, 0}));
}

TEST(PixelFormatTest, TenBitChannelsKeepTheirHighBits) {
  const PixelFormat deep = DirectColor(30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
  EXPECT_EQ(WidenOne(deep, 0x3FF00000 | (0x200 << 10) | 0x004), (Bgrx{1, 128, 255, 0}));
}

TEST(PixelFormatTest, ColorMapPixelsTakeTheirEntry) {
  PixelFormat indexed = DirectColor(8, 8, 0, 0, 0);
  ColorMap colorMap(256, 0);
  colorMap[7] = 0x102030;
  EXPECT_EQ(WidenOne(indexed, 7, colorMap), (Bgrx{0x30, 0x20, 0x10, 0}));
}

TEST(PixelFormatTest, RowsFollowTheirPaddedStride) {
  PixelFormat rgb565 = DirectColor(16, 16, 0xF800, 0x07E0, 0x001F);
  rgb565.scanlinePad = 32;
  ASSERT_EQ(rgb565.Stride(3), 8);  // 6 bytes of pixels padded to 8
  std::vector<std::uint8_t> rows(16, 0);
  WritePixelValue(rgb565, 0x001F, &rows[8]);  // second row's first pixel: blue
  std::vector<std::uint8_t> bgrx(3 * 2 * 4, 0xAA);
  WidenToBgrx(rgb565, {}, rows.data(), rgb565.Stride(3), 3, 2, bgrx.data());
  EXPECT_EQ(bgrx[8], 0);     // first row's third pixel is black
  EXPECT_EQ(bgrx[12], 255);  // second row starts at 3 pixels of 4 bytes
  EXPECT_EQ(bgrx[12 + 2], 0);
}

TEST(PixelFormatTest, ScreenLayoutsThatNeedNoCopyAreRecognised) {
  EXPECT_TRUE(DirectColor(24, 32, 0xFF0000, 0xFF00, 0xFF).IsBgrx());
  EXPECT_TRUE(DirectColor(24, 24, 0xFF0000, 0xFF00, 0xFF).IsBgr());
  EXPECT_FALSE(DirectColor(24, 32, 0xFF, 0xFF00, 0xFF0000).IsBgrx());
  EXPECT_FALSE(DirectColor(24, 32, 0xFF0000, 0xFF00, 0xFF, false).IsBgrx());
  EXPECT_FALSE(DirectColor(1, 1, 0, 0, 0).CanWiden());
  EXPECT_FALSE(DirectColor(16, 16, 0, 0, 0).CanWiden());
}

}  // namespace
}  // namespace platform::qt
