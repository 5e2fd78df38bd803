#include "TestPictures.h"

#include <random>

#include "jpeg/Encoder.h"

namespace {
std::uint8_t Ramp(int position, int length) {
  return length > 1 ? static_cast<std::uint8_t>(position * 255 / (length - 1)) : 0;
}
}  // namespace

std::shared_ptr<BufferBitmapImage> MakeGradient(int width, int height, platform::PixelOrder order,
                                                std::size_t rowPadding) {
  auto picture = std::make_shared<BufferBitmapImage>(width, height, order, rowPadding);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture->SetPixel(x, y, {Ramp(x, width), 128, Ramp(y, height)});
  }
  return picture;
}

std::shared_ptr<BufferBitmapImage> MakeNoise(int width, int height) {
  auto picture = std::make_shared<BufferBitmapImage>(width, height, platform::PixelOrder::BGRX);
  std::mt19937 random(20240517);
  std::bernoulli_distribution white(0.5);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture->SetPixel(x, y, white(random) ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    }
  }
  return picture;
}

std::vector<std::uint8_t> EncodeToVector(const TBitmapImage& picture, int quality) {
  ByteBuffer data;
  EncodeJPEG(&picture, quality, data);
  return {data.Data(), data.Data() + data.Size()};
}
