// Files made to hurt a preview, decoded as the save dialog's picture pane
// and its preview window decode them: each ends within its bounds, with a
// smaller picture or none, and the decoder reads no more than it needs.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "CraftedJpegs.h"
#include "MemorySource.h"
#include "jpeg/Decompression.h"

namespace {

constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
// A picture's own bytes and the one part the decoder reads beyond them.
constexpr std::uint64_t kPictureAndOnePart = 1 << 20;
// The pane's picture box; 0 x 0 is the preview window's own size.
constexpr int kPaneWidth = 160;
constexpr int kPaneHeight = 120;

std::vector<std::uint8_t> SmallGray() { return EncodeCrafted({16, 16, CraftedColours::Gray}); }

std::vector<std::uint8_t> SmallProgressive() {
  return EncodeCrafted({16, 16, CraftedColours::Gray, true});
}

// The largest square grey baseline picture within the work bound: 1365 x
// 1365 blocks. Its pixels pass their bound at its own size and at 7/8, and
// keep to it at 6/8.
constexpr int kLargestSide = 1365 * 8;
constexpr int kLargestScaled = kLargestSide * 6 / 8;
static_assert((64 + kBlockWork) * (kLargestSide / 8) * (kLargestSide / 8) <= kMostWork);
static_assert((64 + kBlockWork) * (kLargestSide / 8 + 1) * (kLargestSide / 8 + 1) > kMostWork);
static_assert(std::uint64_t{4} * (kLargestSide * 7 / 8) * (kLargestSide * 7 / 8) >
              kMostPictureBytes);
static_assert(std::uint64_t{4} * kLargestScaled * kLargestScaled <= kMostPictureBytes);

// DC scans over 4096 x 4096 grey pixels, without data: the decoder passes
// over every block of each.
constexpr int kDcSide = 4096;
constexpr std::uint64_t kDcScanWork = (1 + kBlockWork) * (kDcSide / 8) * (kDcSide / 8);
constexpr int kMostDcScans = kMostWork / kDcScanWork;
constexpr int kMostArithmeticDcScans = kMostWork / (kDcScanWork * kArithmeticWork);

std::vector<std::uint8_t> DcScans(bool arithmetic, int count) {
  return ProgressiveGray(kDcSide, kDcSide, arithmetic,
                         std::vector<ProgressiveScan>(std::size_t(count), {0, 0, 0, 0, {}}));
}

// A picture whose end marker is missing, as if more data followed.
std::vector<std::uint8_t> WithoutEnd(std::vector<std::uint8_t> file) {
  file.resize(file.size() - 2);
  return file;
}

struct HostileCase {
  std::string name;
  std::function<std::vector<std::uint8_t>()> file;
  std::uint64_t zerosAfter;  // a hole behind the bytes, read as zeros
  int boxWidth;
  int boxHeight;
  DecompressionOutcome outcome;
  int imageWidth;  // the claimed size, once the header was read
  int imageHeight;
  int width;  // the decoded size, when Done
  int height;
  std::uint64_t mostBytesRead;
};

const HostileCase kCases[] = {
    // 4 x 32768 x 32769 bytes of pixels wrap to 128 KiB in 32 bits; decoding
    // so many blocks is past the work bound, which refuses it before any
    // pixel is made.
    {"HeaderClaiming32768x32769InThePane",
     [] { return WithClaimedSize(SmallGray(), 32768, 32769); }, 0, kPaneWidth, kPaneHeight,
     DecompressionOutcome::TooMuchWork, 32768, 32769, 0, 0, kPictureAndOnePart},
    {"HeaderClaiming32768x32769AtItsOwnSize",
     [] { return WithClaimedSize(SmallGray(), 32768, 32769); }, 0, 0, 0,
     DecompressionOutcome::TooMuchWork, 32768, 32769, 0, 0, kPictureAndOnePart},
    // The largest picture within the work bound, at its own size: decoded at
    // the scale whose pixels keep to their bound.
    {"LargestHeaderWithinTheWorkBoundAtItsOwnSize",
     [] { return WithClaimedSize(SmallGray(), kLargestSide, kLargestSide); }, 0, 0, 0,
     DecompressionOutcome::Done, kLargestSide, kLargestSide, kLargestScaled, kLargestScaled,
     kPictureAndOnePart},
    // A progressive file keeps all its coefficients: 8 GiB at this size.
    {"ProgressiveHeaderClaiming65500x65500",
     [] { return WithClaimedSize(SmallProgressive(), 65500, 65500); }, 0, kPaneWidth, kPaneHeight,
     DecompressionOutcome::TooLarge, 65500, 65500, 0, 0, kPictureAndOnePart},
    {"FirstScanRepeated20000Times", [] { return WithFirstScanRepeated(SmallProgressive(), 20000); },
     0, kPaneWidth, kPaneHeight, DecompressionOutcome::TooManyScans, 16, 16, 0, 0,
     kPictureAndOnePart},
    // A gray progressive file has six scans.
    {"ScansUpToTheBound", [] { return WithFirstScanRepeated(SmallProgressive(), kMostScans - 5); },
     0, 0, 0, DecompressionOutcome::Done, 16, 16, 16, 16, kPictureAndOnePart},
    {"OneScanPastTheBound",
     [] { return WithFirstScanRepeated(SmallProgressive(), kMostScans - 4); }, 0, 0, 0,
     DecompressionOutcome::TooManyScans, 16, 16, 0, 0, kPictureAndOnePart},
    // The work of a scan is counted before the scan is decoded.
    {"DcScansUpToTheWorkBound", [] { return DcScans(false, kMostDcScans); }, 0, kPaneWidth,
     kPaneHeight, DecompressionOutcome::Done, kDcSide, kDcSide, kDcSide / 8, kDcSide / 8,
     kPictureAndOnePart},
    {"OneDcScanPastTheWorkBound", [] { return DcScans(false, kMostDcScans + 1); }, 0, kPaneWidth,
     kPaneHeight, DecompressionOutcome::TooMuchWork, kDcSide, kDcSide, 0, 0, kPictureAndOnePart},
    {"ArithmeticDcScansUpToTheWorkBound", [] { return DcScans(true, kMostArithmeticDcScans); }, 0,
     kPaneWidth, kPaneHeight, DecompressionOutcome::Done, kDcSide, kDcSide, kDcSide / 8,
     kDcSide / 8, kPictureAndOnePart},
    {"OneArithmeticDcScanPastTheWorkBound",
     [] { return DcScans(true, kMostArithmeticDcScans + 1); }, 0, kPaneWidth, kPaneHeight,
     DecompressionOutcome::TooMuchWork, kDcSide, kDcSide, 0, 0, kPictureAndOnePart},
    {"EmptyRefinementScansOver7800x7800", [] { return EmptyRefinementScans(false); }, 0, kPaneWidth,
     kPaneHeight, DecompressionOutcome::TooMuchWork, 7800, 7800, 0, 0, kPictureAndOnePart},
    {"EmptyArithmeticRefinementScansOver7800x7800", [] { return EmptyRefinementScans(true); }, 0,
     kPaneWidth, kPaneHeight, DecompressionOutcome::TooMuchWork, 7800, 7800, 0, 0,
     kPictureAndOnePart},
    {"ArithmeticRefinementsOfEveryBlocksLastCoefficient",
     [] { return ProgressiveGray(7800, 7800, true, RefinementsOfTheLastCoefficient()); }, 0, 0, 0,
     DecompressionOutcome::TooMuchWork, 7800, 7800, 0, 0, kPictureAndOnePart},
    // A sparse file of a start marker and nothing: every byte is skipped in
    // search of a marker.
    {"StartMarkerThenAGibibyteOfZeros",
     [] {
       return std::vector<std::uint8_t>{0xFF, 0xD8};
     },
     kGibibyte, kPaneWidth, kPaneHeight, DecompressionOutcome::NotAPicture, 0, 0, 0, 0,
     kMostBytesRead},
    // A huge file that starts as a picture: only the picture is read.
    {"PictureThenAGibibyteOfZeros", [] { return WithoutEnd(EncodeCrafted({})); }, kGibibyte,
     kPaneWidth, kPaneHeight, DecompressionOutcome::Done, 64, 48, 64, 48, kPictureAndOnePart},
    {"PictureThenAGibibyteOfZerosAtItsOwnSize", [] { return WithoutEnd(EncodeCrafted({})); },
     kGibibyte, 0, 0, DecompressionOutcome::Done, 64, 48, 64, 48, kPictureAndOnePart},
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

class HostileJpegTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileJpegTest, EndsWithinItsBounds) {
  const HostileCase& hostile = GetParam();
  const std::vector<std::uint8_t> file = hostile.file();
  MemorySource source(file, hostile.zerosAfter);
  DecompressedPicture picture;
  EXPECT_EQ(DecompressPicture(source, hostile.boxWidth, hostile.boxHeight, picture),
            hostile.outcome);
  EXPECT_LE(source.BytesRead(), hostile.mostBytesRead);
  EXPECT_EQ(picture.imageWidth, hostile.imageWidth);
  EXPECT_EQ(picture.imageHeight, hostile.imageHeight);
  EXPECT_EQ(picture.width, hostile.width);
  EXPECT_EQ(picture.height, hostile.height);
  EXPECT_EQ(picture.pixels.Size(), std::size_t(hostile.width) * hostile.height * 4);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileJpegTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
