// The bytes of the file up to the scan are fixed for every picture size; the
// scan must be one well-formed interleaved scan that ends the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "AnnexK.h"
#include "JpegSegments.h"
#include "TestPictures.h"
#include "support/DecodedJpeg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAPP0 = 0xE0, kDQT = 0xDB, kSOF0 = 0xC0, kDHT = 0xC4, kSOS = 0xDA;

// SOI, then APP0: JFIF 1.01, no density unit, 1:1, no thumbnail.
const Bytes kFileStart = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                          0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
// Three components with DC/AC tables 0/0, 1/1, 1/1; spectral range 0 to 63.
const Bytes kStartOfScan = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                            0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};

// Natural-order index of each zigzag position: the anti-diagonals of the
// 8 x 8 block, alternately walked down-left and up-right.
std::array<int, 64> ZigzagOrder() {
  std::array<int, 64> order{};
  int position = 0;
  for (int diagonal = 0; diagonal < 15; ++diagonal) {
    const int first = std::max(0, diagonal - 7);
    const int last = std::min(diagonal, 7);
    for (int i = 0; i <= last - first; ++i) {
      const int row = diagonal % 2 == 1 ? first + i : last - i;
      order[position++] = row * 8 + (diagonal - row);
    }
  }
  return order;
}

// Quality 85 scales the example tables to 30 per cent, rounded, within 1..255.
Bytes QuantisationSegment(std::uint8_t table, const annex_k::QuantisationTable& example) {
  constexpr int kScalePercent = 200 - 2 * kCaptureQuality;
  Bytes segment = {0xFF, 0xDB, 0x00, 0x43, table};
  for (int natural : ZigzagOrder()) {
    segment.push_back(static_cast<std::uint8_t>(
        std::clamp((example[natural] * kScalePercent + 50) / 100, 1, 255)));
  }
  return segment;
}

template <std::size_t N>
Bytes HuffmanSegment(std::uint8_t classAndTable, const annex_k::HuffmanTable<N>& table) {
  const std::size_t length = 2 + 1 + 16 + N;
  Bytes segment = {0xFF, 0xC4, static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(length & 0xFF), classAndTable};
  segment.insert(segment.end(), table.counts.begin(), table.counts.end());
  segment.insert(segment.end(), table.symbols.begin(), table.symbols.end());
  return segment;
}

Bytes FrameSegment(int width, int height) {
  auto high = [](int value) { return static_cast<std::uint8_t>(value >> 8); };
  auto low = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
  return {0xFF, 0xC0, 0x00, 0x11, 0x08, high(height), low(height), high(width), low(width), 0x03,
          0x01, 0x22, 0x00, 0x02, 0x11, 0x01,         0x03,        0x11,        0x01};
}

Bytes Slice(const Bytes& file, std::size_t offset, std::size_t count) {
  if (offset >= file.size()) return {};
  return {file.begin() + offset, file.begin() + std::min(file.size(), offset + count)};
}

struct PictureSize {
  int width;
  int height;
};

void PrintTo(const PictureSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

class JpegFileLayout : public ::testing::TestWithParam<PictureSize> {};

TEST_P(JpegFileLayout, SegmentsAreTheBaselineJfifLayoutByteForByte) {
  const auto [width, height] = GetParam();
  const Bytes file = EncodeToVector(*MakeGradient(width, height));

  const JpegSegments layout = ReadJpegSegments(file);
  ASSERT_EQ(layout.problem, "");
  EXPECT_EQ(Slice(file, 0, kFileStart.size()), kFileStart);

  struct Expected {
    std::size_t offset;
    Bytes bytes;
  };
  const std::vector<Expected> expected = {
      {2, Slice(kFileStart, 2, 18)},
      {20, QuantisationSegment(0x00, annex_k::kLuminanceQuantisation)},
      {89, QuantisationSegment(0x01, annex_k::kChrominanceQuantisation)},
      {158, FrameSegment(width, height)},
      {177, HuffmanSegment(0x00, annex_k::kLuminanceDc)},
      {210, HuffmanSegment(0x10, annex_k::kLuminanceAc)},
      {393, HuffmanSegment(0x01, annex_k::kChrominanceDc)},
      {426, HuffmanSegment(0x11, annex_k::kChrominanceAc)},
      {609, kStartOfScan},
  };
  // Exactly these segments in this order: two DQT, four DHT, one SOS and
  // nothing else (no COM, APP14 or DRI).
  ASSERT_EQ(layout.segments.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i));
    EXPECT_EQ(layout.segments[i].offset, expected[i].offset);
    EXPECT_EQ(layout.segments[i].bytes, expected[i].bytes);
  }
  EXPECT_EQ(layout.scanOffset, 623u);
  EXPECT_EQ(layout.endOffset, file.size() - 2);
}

TEST_P(JpegFileLayout, DecodesToExactlyThePictureSize) {
  const auto [width, height] = GetParam();
  const DecodedJpeg decoded = DecodeJpeg(EncodeToVector(*MakeGradient(width, height)));
  ASSERT_TRUE(decoded.decoded) << "JPEG error #" << decoded.errorCode;
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, JpegFileLayout,
                         ::testing::Values(PictureSize{1, 1}, PictureSize{15, 17},
                                           PictureSize{16, 16}, PictureSize{17, 15},
                                           PictureSize{800, 600}, PictureSize{1366, 768},
                                           PictureSize{4000, 3000}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// The values the file format's description spells out, independent of how
// the expectations above are computed.
TEST(JpegFile, Of800x600HasTheDocumentedHeaderBytes) {
  const Bytes file = EncodeToVector(*MakeGradient(800, 600));
  EXPECT_EQ(Slice(file, 0, 20), kFileStart);
  EXPECT_EQ(Slice(file, 158, 19), (Bytes{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x02, 0x58, 0x03, 0x20, 0x03,
                                         0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
  EXPECT_EQ(Slice(file, 609, 14), kStartOfScan);
  EXPECT_EQ(Slice(file, file.size() - 2, 2), (Bytes{0xFF, 0xD9}));
}

TEST(JpegFile, QuantisationStepsAreThoseOfQuality85) {
  const Bytes file = EncodeToVector(*MakeGradient(16, 16));
  const Bytes luminance = Slice(file, 25, 64);
  const Bytes chrominance = Slice(file, 94, 64);
  EXPECT_EQ(Slice(luminance, 0, 8), (Bytes{0x05, 0x03, 0x04, 0x04, 0x04, 0x03, 0x05, 0x04}));
  EXPECT_EQ(Slice(chrominance, 0, 8), (Bytes{0x05, 0x05, 0x05, 0x07, 0x06, 0x07, 0x0E, 0x08}));
  EXPECT_EQ(Slice(chrominance, 14, 50), Bytes(50, 0x1E));
  for (const Bytes* table : {&luminance, &chrominance}) {
    EXPECT_TRUE(std::all_of(table->begin(), table->end(),
                            [](int step) { return step >= 3 && step <= 36; }));
  }
}

// Qualities outside 1 to 100 are brought to the nearest end of the range.
struct QualityCase {
  int given;
  int used;
};

class JpegQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(JpegQuality, OutOfRangeIsBroughtIntoRange) {
  const auto picture = MakeGradient(40, 24);
  EXPECT_EQ(EncodeToVector(*picture, GetParam().given), EncodeToVector(*picture, GetParam().used));
}

INSTANTIATE_TEST_SUITE_P(Clamping, JpegQuality,
                         ::testing::Values(QualityCase{0, 1}, QualityCase{-40, 1},
                                           QualityCase{101, 100}, QualityCase{255, 100}),
                         [](const auto& info) {
                           const int given = info.param.given;
                           return given < 0 ? "GivenMinus" + std::to_string(-given)
                                            : "Given" + std::to_string(given);
                         });

TEST(JpegQuality, DecidesTheQuantisation) {
  const auto picture = MakeGradient(40, 24);
  EXPECT_NE(Slice(EncodeToVector(*picture, 1), 20, 138),
            Slice(EncodeToVector(*picture, 100), 20, 138));
}

}  // namespace
