// Pixel memory a compositor can write into itself: an anonymous file of the
// program's own, mapped, and given back to the system with the object. It
// is sealed against shrinking before the compositor has it: a compositor
// that cut it short would end the program with SIGBUS as it reads the
// pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/qt/Bitmap.h"

namespace platform::qt::wayland {

class SharedPixels final : public PixelMemory {
 public:
  // nullptr when the memory cannot be had.
  static std::unique_ptr<SharedPixels> Allocate(std::size_t size);

  ~SharedPixels() override;
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  std::uint8_t* Data() override { return data_; }
  const std::uint8_t* Data() const { return data_; }
  // The file the compositor is handed.
  int Fd() const { return fd_; }
  std::size_t Size() const { return size_; }

 private:
  SharedPixels(int fd, std::uint8_t* data, std::size_t size) : fd_(fd), data_(data), size_(size) {}

  int fd_;
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace platform::qt::wayland
