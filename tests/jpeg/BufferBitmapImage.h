// A picture held in a plain buffer of top-down BGR or BGRX rows, for testing
// the JPEG writer without a window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Graphics.h"
#include "support/Rgb.h"

class BufferBitmapImage : public TBitmapImage {
 public:
  // `rowPadding` bytes follow each row; they hold a colour of their own, so
  // that a reader that ignores the stride shows it.
  BufferBitmapImage(int width, int height, platform::PixelOrder order, std::size_t rowPadding = 0);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<platform::BitmapPixels> ReadPixels() const override;

  void SetPixel(int x, int y, Rgb colour);
  void Fill(Rgb colour);
  // Makes every later ReadPixels fail as a conversion copy that cannot be
  // made: EOutOfResources with this text.
  void FailReads(std::string text) { readFailure_ = std::move(text); }

  int Reads() const { return *reads_; }
  // Pixel views handed out and not yet released.
  int ViewsHeld() const { return *viewsHeld_; }

 private:
  int width_;
  int height_;
  platform::PixelOrder order_;
  std::size_t pixelSize_;
  std::size_t stride_;
  std::vector<std::uint8_t> bytes_;
  std::optional<std::string> readFailure_;
  std::shared_ptr<int> reads_ = std::make_shared<int>(0);
  std::shared_ptr<int> viewsHeld_ = std::make_shared<int>(0);
};
