// What a decoder shows of the written file: the picture's colours, the right
// way up, whatever the layout of the rows the writer was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestPictures.h"
#include "support/DecodedJpeg.h"

namespace {

using platform::PixelOrder;

struct RowLayout {
  PixelOrder order;
  std::size_t padding;  // bytes behind each row
};

void PrintTo(const RowLayout& layout, std::ostream* out) {
  *out << (layout.order == PixelOrder::BGR ? "BGR" : "BGRX") << "+" << layout.padding;
}

// How far a decoded sample may stray from the source at quality 85.
constexpr int kFlatTolerance = 12;
constexpr int kGradientTolerance = 16;

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance) {
  if (std::abs(actual.red - expected.red) <= tolerance &&
      std::abs(actual.green - expected.green) <= tolerance &&
      std::abs(actual.blue - expected.blue) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "decoded (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue)
         << "), expected (" << int(expected.red) << ", " << int(expected.green) << ", "
         << int(expected.blue) << ")";
}

DecodedJpeg EncodeAndDecode(const BufferBitmapImage& picture) {
  DecodedJpeg decoded = DecodeJpeg(EncodeToVector(picture));
  EXPECT_TRUE(decoded.decoded) << "JPEG error #" << decoded.errorCode;
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, picture.Width());
  EXPECT_EQ(decoded.height, picture.Height());
  return decoded;
}

class JpegPixels : public ::testing::TestWithParam<RowLayout> {
 protected:
  std::shared_ptr<BufferBitmapImage> Picture(int width, int height) const {
    return std::make_shared<BufferBitmapImage>(width, height, GetParam().order, GetParam().padding);
  }
};

TEST_P(JpegPixels, PureRedStaysRed) {
  const Rgb red{255, 0, 0};
  auto picture = Picture(37, 21);
  picture->Fill(red);
  const DecodedJpeg decoded = EncodeAndDecode(*picture);
  for (int y = 0; y < decoded.height; ++y) {
    for (int x = 0; x < decoded.width; ++x) {
      ASSERT_TRUE(Near(decoded.At(x, y), red, kFlatTolerance)) << "at " << x << ", " << y;
    }
  }
}

TEST_P(JpegPixels, TopRowStaysOnTop) {
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  auto picture = Picture(40, 33);
  picture->Fill(white);
  for (int x = 0; x < picture->Width(); ++x) picture->SetPixel(x, 0, black);
  const DecodedJpeg decoded = EncodeAndDecode(*picture);
  // A sharp edge rings a little into the rows next to it.
  constexpr int kEdgeTolerance = 40;
  for (int x = 0; x < decoded.width; ++x) {
    ASSERT_TRUE(Near(decoded.At(x, 0), black, kEdgeTolerance)) << "at " << x << ", top";
    ASSERT_TRUE(Near(decoded.At(x, decoded.height - 1), white, kFlatTolerance))
        << "at " << x << ", bottom";
  }
}

TEST_P(JpegPixels, GradientKeepsItsColoursInPlace) {
  const int width = 97;
  const int height = 61;
  const auto picture = MakeGradient(width, height, GetParam().order, GetParam().padding);
  const DecodedJpeg decoded = EncodeAndDecode(*picture);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb expected{static_cast<std::uint8_t>(x * 255 / (width - 1)), 128,
                         static_cast<std::uint8_t>(y * 255 / (height - 1))};
      ASSERT_TRUE(Near(decoded.At(x, y), expected, kGradientTolerance)) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, JpegPixels,
    ::testing::Values(RowLayout{PixelOrder::BGR, 0}, RowLayout{PixelOrder::BGR, 3},
                      RowLayout{PixelOrder::BGRX, 0}, RowLayout{PixelOrder::BGRX, 8}),
    [](const auto& info) {
      return std::string(info.param.order == PixelOrder::BGR ? "BGR" : "BGRX") + "_padding" +
             std::to_string(info.param.padding);
    });

}  // namespace
