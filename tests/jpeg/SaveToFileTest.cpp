// Saving a JPEG image: what reaches the file, and that a failed encoding
// leaves the file at the path alone. The writing itself is the framework's
// and tested there. The files are real, in a folder of the test's own.
#include <gtest/gtest.h>
#include <jerror.h>

#include <string>
#include <vector>

#include "TestPictures.h"
#include "app/SystemAccess.h"
#include "jpeg/JPEG.h"
#include "jpeg/JpegError.h"
#include "platform/sim/SimSystem.h"
#include "support/DecodedJpeg.h"
#include "support/TestFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SaveToFile : public ::testing::Test {
 protected:
  // The capture's use of the image: quality 85, a bitmap as its source.
  static void SaveCapture(const TBitmap& bitmap, const std::string& path) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(kCaptureQuality);
    jpeg.Assign(bitmap);
    jpeg.SaveToFile(path);
  }

  void ExpectSystemLeftClean() const {
    EXPECT_EQ(sim_.Live().files, 0u);
    EXPECT_EQ(sim_.Misuses(), std::vector<std::string>{});
  }

  TestFolder folder_{"korvane-jpeg-"};
  platform::sim::SimSystem sim_;
  SystemInstallation installation_{sim_};
};

TEST_F(SaveToFile, WritesTheEncodedFileInOneWrite) {
  const auto picture = MakeGradient(64, 48);
  const std::string path = folder_.PathIn("shot.jpg");
  SaveCapture(TBitmap(picture), path);

  const Bytes encoded = EncodeToVector(*picture, kCaptureQuality);
  EXPECT_EQ(ReadBytes(path), encoded);
  ASSERT_EQ(sim_.Record().Count("WriteFile"), 1u);
  EXPECT_EQ(sim_.Record().Named("WriteFile").at(0).args.at(1),
            platform::sim::Arg{static_cast<std::int64_t>(encoded.size())});
  ExpectSystemLeftClean();
  EXPECT_EQ(picture->ViewsHeld(), 0);
}

TEST_F(SaveToFile, SeveralMegabytesOfJpegAreSavedWhole) {
  const auto picture = MakeNoise(2400, 1800);
  const std::string path = folder_.PathIn("noise.jpg");
  SaveCapture(TBitmap(picture), path);

  const Bytes file = ReadBytes(path);
  EXPECT_EQ(file, EncodeToVector(*picture, kCaptureQuality));
  const DecodedJpeg decoded = DecodeJpeg(file);
  ASSERT_TRUE(decoded.decoded) << "JPEG error #" << decoded.errorCode;
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, 2400);
  EXPECT_EQ(decoded.height, 1800);
}

TEST_F(SaveToFile, NewImageEncodesAtQuality90) {
  const auto picture = MakeGradient(32, 32);
  const std::string path = folder_.PathIn("default.jpg");
  TJPEGImage jpeg;
  jpeg.Assign(TBitmap(picture));
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), EncodeToVector(*picture, 90));
}

// The quality is kept in one byte as given; the encoder then brings it into
// 1 to 100.
struct StoredQuality {
  int given;
  int encodedAs;
};

class SaveToFileQuality : public SaveToFile, public ::testing::WithParamInterface<StoredQuality> {};

TEST_P(SaveToFileQuality, IsKeptInOneByte) {
  const auto picture = MakeGradient(32, 32);
  const std::string path = folder_.PathIn("quality.jpg");
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(GetParam().given);
  jpeg.Assign(TBitmap(picture));
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), EncodeToVector(*picture, GetParam().encodedAs));
}

INSTANTIATE_TEST_SUITE_P(Values, SaveToFileQuality,
                         ::testing::Values(StoredQuality{85, 85}, StoredQuality{256 + 85, 85},
                                           StoredQuality{300, 44}, StoredQuality{256, 1},
                                           StoredQuality{0, 1}, StoredQuality{200, 100}),
                         [](const auto& info) {
                           return "Given" + std::to_string(info.param.given);
                         });

TEST_F(SaveToFile, AssignSharesTheBitmapsPixelsWithoutReadingThem) {
  const auto picture = MakeGradient(30, 20);
  TJPEGImage jpeg;
  EXPECT_EQ(jpeg.Width(), 0);
  EXPECT_EQ(jpeg.Height(), 0);
  {
    TBitmap bitmap(picture);
    jpeg.Assign(bitmap);
  }
  EXPECT_EQ(picture.use_count(), 2);
  EXPECT_EQ(picture->Reads(), 0);
  EXPECT_EQ(jpeg.Width(), 30);
  EXPECT_EQ(jpeg.Height(), 20);

  // The bitmap is gone; the image still has its pixels.
  const std::string path = folder_.PathIn("shared.jpg");
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), EncodeToVector(*picture, 90));
}

TEST_F(SaveToFile, NewSourceOrQualityIsEncodedAfresh) {
  const auto first = MakeGradient(24, 24);
  auto second = std::make_shared<BufferBitmapImage>(24, 24, platform::PixelOrder::BGR);
  second->Fill({255, 0, 0});
  TJPEGImage jpeg;
  jpeg.Assign(TBitmap(first));
  jpeg.SaveToFile(folder_.PathIn("first.jpg"));

  jpeg.Assign(TBitmap(second));
  jpeg.SaveToFile(folder_.PathIn("second.jpg"));
  EXPECT_EQ(ReadBytes(folder_.PathIn("second.jpg")), EncodeToVector(*second, 90));

  jpeg.SetCompressionQuality(40);
  jpeg.SaveToFile(folder_.PathIn("third.jpg"));
  EXPECT_EQ(ReadBytes(folder_.PathIn("third.jpg")), EncodeToVector(*second, 40));
}

TEST_F(SaveToFile, FailedEncodingLeavesTheExistingFileAlone) {
  const std::string path = folder_.PathIn("old.jpg");
  const std::string before = "the picture saved before";
  WriteText(path, before);
  auto unreadable = std::make_shared<BufferBitmapImage>(16, 16, platform::PixelOrder::BGRX);
  unreadable->FailReads("Not enough storage is available to process this command.");

  try {
    SaveCapture(TBitmap(unreadable), path);
    FAIL() << "saved unreadable pixels";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "Not enough storage is available to process this command.");
  }
  try {
    TJPEGImage empty;
    empty.SaveToFile(path);
    FAIL() << "saved an image without a source";
  } catch (const EJPEG& error) {
    EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(JERR_EMPTY_IMAGE));
  }

  EXPECT_EQ(ReadBytes(path), Bytes(before.begin(), before.end()));
  EXPECT_EQ(sim_.Record().Count("CreateFile"), 0u);
  EXPECT_EQ(unreadable->ViewsHeld(), 0);
}

}  // namespace
