// A picture in the screen's own pixel format. Its pixels live where the
// screen source put them: on the heap, or in memory the display server
// writes into directly.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/qt/PixelFormat.h"

namespace platform::qt {

class PixelMemory {
 public:
  virtual ~PixelMemory() = default;
  virtual std::uint8_t* Data() = 0;
};

// nullptr when the memory cannot be had.
std::unique_ptr<PixelMemory> AllocateHeapMemory(std::size_t size);

class Bitmap {
 public:
  Bitmap(const PixelFormat& format, int width, int height, std::unique_ptr<PixelMemory> memory)
      : format_(format), width_(width), height_(height), memory_(std::move(memory)) {}

  const PixelFormat& Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return format_.Stride(width_); }
  std::uint8_t* Row(int y) { return memory_->Data() + y * Stride(); }
  const std::uint8_t* Row(int y) const { return memory_->Data() + y * Stride(); }
  const PixelMemory& Memory() const { return *memory_; }

  // The drawing surface the bitmap is selected into, or 0.
  Handle selectedInto = 0;
  // White over the whole bitmap is still to be written; a copy of the
  // screen over all of it makes the writing needless.
  bool pendingWhite = false;

 private:
  PixelFormat format_;
  int width_;
  int height_;
  std::unique_ptr<PixelMemory> memory_;
};

}  // namespace platform::qt
