// The preview's decoding of ordinary files: the library's own pixels, at the
// scale the box asks for, and no picture where the file holds none.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CraftedJpegs.h"
#include "MemorySource.h"
#include "TestPictures.h"
#include "jpeg/Decompression.h"
#include "support/DecodedJpeg.h"

namespace {

constexpr std::uint8_t kOpaque = 0xFF;

DecompressionOutcome Decompress(const std::vector<std::uint8_t>& file, int boxWidth, int boxHeight,
                                DecompressedPicture& picture) {
  MemorySource source(file);
  return DecompressPicture(source, boxWidth, boxHeight, picture);
}

class DecompressionPixelsTest : public ::testing::TestWithParam<NamedJpeg> {};

// Every kind of file the library reads as colours, at its own size, gives
// what the library gives, in BGRX.
TEST_P(DecompressionPixelsTest, AreTheLibrarysOwn) {
  const NamedJpeg& file = GetParam();
  const DecodedJpeg expected = DecodeJpeg(file.bytes);
  ASSERT_TRUE(expected.decoded);
  DecompressedPicture picture;
  ASSERT_EQ(Decompress(file.bytes, 0, 0, picture), DecompressionOutcome::Done);
  ASSERT_EQ(picture.width, expected.width);
  ASSERT_EQ(picture.height, expected.height);
  EXPECT_EQ(picture.imageWidth, expected.width);
  EXPECT_EQ(picture.imageHeight, expected.height);
  ASSERT_EQ(picture.pixels.Size(), std::size_t(picture.width) * picture.height * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = picture.pixels.Data() + (std::size_t(y) * picture.width + x) * 4;
      const Rgb colour = expected.At(x, y);
      ASSERT_EQ(pixel[0], colour.blue) << x << ", " << y;
      ASSERT_EQ(pixel[1], colour.green) << x << ", " << y;
      ASSERT_EQ(pixel[2], colour.red) << x << ", " << y;
      ASSERT_EQ(pixel[3], kOpaque) << x << ", " << y;
    }
  }
}

std::vector<NamedJpeg> OrdinaryFiles() {
  std::vector<NamedJpeg> files = {{"saved", EncodeToVector(*MakeGradient(40, 30))}};
  for (NamedJpeg& file : CraftedJpegs()) {
    if (file.name.rfind("claims-", 0) == 0 || file.name.rfind("scan-", 0) == 0 ||
        file.name == "cmyk.jpg") {
      continue;
    }
    file.name = file.name.substr(0, file.name.find('.'));
    for (char& c : file.name) {
      if (c == '-') c = '_';
    }
    files.push_back(std::move(file));
  }
  return files;
}

INSTANTIATE_TEST_SUITE_P(Files, DecompressionPixelsTest, ::testing::ValuesIn(OrdinaryFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(DecompressionTest, CmykIsShownAsItsColour) {
  DecompressedPicture picture;
  ASSERT_EQ(Decompress(EncodeCrafted({16, 16, CraftedColours::Cmyk}), 0, 0, picture),
            DecompressionOutcome::Done);
  ASSERT_EQ(picture.pixels.Size(), std::size_t{16 * 16 * 4});
  for (std::size_t at = 0; at < picture.pixels.Size(); at += 4) {
    const std::uint8_t* pixel = picture.pixels.Data() + at;
    EXPECT_NEAR(pixel[0], kCmykBlue, 2) << at;
    EXPECT_NEAR(pixel[1], kCmykGreen, 2) << at;
    EXPECT_NEAR(pixel[2], kCmykRed, 2) << at;
    EXPECT_EQ(pixel[3], kOpaque) << at;
  }
}

// The smallest scale in eighths whose picture is at least the picture fitted
// into the box; never larger than the file's own.
TEST(DecompressionTest, ScaleIsTheSmallestThatFillsTheBox) {
  const struct {
    int boxWidth, boxHeight, width, height;
  } cases[] = {
      {0, 0, 64, 48},    {1000, 1000, 64, 48}, {64, 48, 64, 48}, {63, 100, 64, 48},
      {32, 24, 32, 24},  {16, 12, 16, 12},     {10, 10, 16, 12}, {1, 1, 8, 6},
      {100, 12, 16, 12}, {33, 1000, 40, 30},
  };
  const std::vector<std::uint8_t> file = EncodeCrafted({64, 48});
  for (const auto& scaled : cases) {
    SCOPED_TRACE(std::to_string(scaled.boxWidth) + " x " + std::to_string(scaled.boxHeight));
    DecompressedPicture picture;
    ASSERT_EQ(Decompress(file, scaled.boxWidth, scaled.boxHeight, picture),
              DecompressionOutcome::Done);
    EXPECT_EQ(picture.imageWidth, 64);
    EXPECT_EQ(picture.imageHeight, 48);
    EXPECT_EQ(picture.width, scaled.width);
    EXPECT_EQ(picture.height, scaled.height);
    EXPECT_EQ(picture.pixels.Size(), std::size_t(scaled.width) * scaled.height * 4);
  }
}

// A file cut off after its header still shows its size and what it holds.
TEST(DecompressionTest, CutOffFileShowsWhatItHolds) {
  std::vector<std::uint8_t> file = EncodeCrafted({64, 48});
  file.resize(file.size() * 3 / 4);
  DecompressedPicture picture;
  ASSERT_EQ(Decompress(file, 0, 0, picture), DecompressionOutcome::Done);
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 48);
}

TEST(DecompressionTest, FilesWithoutAPictureGiveNone) {
  const std::vector<std::uint8_t> whole = EncodeCrafted({64, 48});
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
  std::vector<std::uint8_t> noise(4096);
  std::mt19937 random(7);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"a PNG named .jpg", {png.begin(), png.end()}},
      {"noise", noise},
      {"start marker only", {0xFF, 0xD8}},
      {"cut off in the header", {whole.begin(), whole.begin() + 100}},
      {"start and end marker", {0xFF, 0xD8, 0xFF, 0xD9}},
  };
  for (const auto& file : cases) {
    SCOPED_TRACE(file.what);
    DecompressedPicture picture;
    picture.pixels.Reserve(16);
    picture.pixels.Commit(16);
    EXPECT_EQ(Decompress(file.bytes, 0, 0, picture), DecompressionOutcome::NotAPicture);
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
    EXPECT_TRUE(picture.pixels.Empty());
  }
}

}  // namespace
