// The encoder's failures and its handling of the picture's pixels.
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include <cstdio>

#include "TestPictures.h"
#include "app/SysUtils.h"
#include "jpeg/Encoder.h"
#include "jpeg/JPEG.h"
#include "jpeg/JpegError.h"
#include "support/DecodedJpeg.h"

namespace {

TEST(JpegEncoder, NoisePictureOfSeveralMegabytesIsEncodedWhole) {
  const int width = 2400;
  const int height = 1800;
  const std::vector<std::uint8_t> file = EncodeToVector(*MakeNoise(width, height));
  // More than the writer sets aside at first (three quarters of a byte a
  // pixel and 64 KiB), so its buffer had to grow on the way.
  EXPECT_GT(file.size(), std::size_t{width} * height * 3 / 4 + (64 << 10));
  const DecodedJpeg decoded = DecodeJpeg(file);
  ASSERT_TRUE(decoded.decoded) << "JPEG error #" << decoded.errorCode;
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
}

TEST(JpegEncoder, LibraryFailureIsEJpegWithTheLibrarysCode) {
  // Wider than a JPEG frame can be.
  const BufferBitmapImage picture(JPEG_MAX_DIMENSION + 1, 2, platform::PixelOrder::BGR);
  ByteBuffer data;
  try {
    EncodeJPEG(&picture, kCaptureQuality, data);
    FAIL() << "encoded a picture too wide for JPEG";
  } catch (const EInvalidGraphic& error) {
    EXPECT_NE(dynamic_cast<const EJPEG*>(&error), nullptr);
    EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
  }
  EXPECT_TRUE(data.Empty());
  EXPECT_EQ(picture.ViewsHeld(), 0);
}

TEST(JpegEncoder, EmptyPictureIsRefusedByTheLibrary) {
  ByteBuffer data;
  try {
    EncodeJPEG(nullptr, kCaptureQuality, data);
    FAIL() << "encoded an empty picture";
  } catch (const EJPEG& error) {
    EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(JERR_EMPTY_IMAGE));
  }
  EXPECT_TRUE(data.Empty());
}

TEST(JpegEncoder, UnreadablePixelsPassTheirErrorOnUnchanged) {
  BufferBitmapImage picture(32, 32, platform::PixelOrder::BGRX);
  picture.FailReads("Not enough memory resources are available to process this command.");
  ByteBuffer data;
  try {
    EncodeJPEG(&picture, kCaptureQuality, data);
    FAIL() << "encoded without pixels";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(),
              "Not enough memory resources are available to process this command.");
  }
  EXPECT_TRUE(data.Empty());
}

TEST(JpegEncoder, ReadsThePixelsOnceAndReleasesThem) {
  const auto picture = MakeGradient(48, 48);
  ByteBuffer data;
  EncodeJPEG(picture.get(), kCaptureQuality, data);
  EXPECT_FALSE(data.Empty());
  EXPECT_EQ(picture->Reads(), 1);
  EXPECT_EQ(picture->ViewsHeld(), 0);
}

TEST(JpegEncoder, EncodingAgainReplacesTheEarlierBytes) {
  const auto picture = MakeGradient(48, 48);
  ByteBuffer data;
  EncodeJPEG(picture.get(), kCaptureQuality, data);
  const std::vector<std::uint8_t> first(data.Data(), data.Data() + data.Size());
  EncodeJPEG(picture.get(), kCaptureQuality, data);
  EXPECT_EQ(std::vector<std::uint8_t>(data.Data(), data.Data() + data.Size()), first);
}

}  // namespace
