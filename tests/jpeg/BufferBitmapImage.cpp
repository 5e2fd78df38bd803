#include "BufferBitmapImage.h"

#include "app/SysUtils.h"

namespace {

constexpr std::uint8_t kPaddingByte = 0xA5;
constexpr std::uint8_t kUnusedFourthByte = 0x5A;

class BufferPixels : public platform::BitmapPixels {
 public:
  BufferPixels(platform::PixelView view, std::shared_ptr<int> viewsHeld)
      : view_(view), viewsHeld_(std::move(viewsHeld)) {
    ++*viewsHeld_;
  }
  ~BufferPixels() override { --*viewsHeld_; }
  platform::PixelView View() const override { return view_; }

 private:
  platform::PixelView view_;
  std::shared_ptr<int> viewsHeld_;
};

}  // namespace

BufferBitmapImage::BufferBitmapImage(int width, int height, platform::PixelOrder order,
                                     std::size_t rowPadding)
    : width_(width),
      height_(height),
      order_(order),
      pixelSize_(order == platform::PixelOrder::BGR ? 3 : 4),
      stride_(pixelSize_ * width + rowPadding),
      bytes_(stride_ * height, kPaddingByte) {
  Fill({});
}

std::unique_ptr<platform::BitmapPixels> BufferBitmapImage::ReadPixels() const {
  ++*reads_;
  if (readFailure_) throw EOutOfResources(*readFailure_);
  platform::PixelView view{bytes_.data(), static_cast<std::ptrdiff_t>(stride_), order_};
  return std::make_unique<BufferPixels>(view, viewsHeld_);
}

void BufferBitmapImage::SetPixel(int x, int y, Rgb colour) {
  std::uint8_t* pixel = bytes_.data() + y * stride_ + x * pixelSize_;
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
  if (pixelSize_ == 4) pixel[3] = kUnusedFourthByte;
}

void BufferBitmapImage::Fill(Rgb colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colour);
  }
}
