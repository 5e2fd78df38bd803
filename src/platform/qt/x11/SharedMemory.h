// Pixel memory shared with the X server (MIT-SHM), which writes the screen
// into it directly.
#pragma once

#include <xcb/shm.h>

#include <memory>

#include "platform/qt/Bitmap.h"

namespace platform::qt::x11 {

class SharedMemory final : public PixelMemory {
 public:
  // nullptr when the memory cannot be had or the server cannot attach it.
  static std::unique_ptr<SharedMemory> Allocate(xcb_connection_t* connection, std::size_t size);

  SharedMemory(xcb_connection_t* connection, xcb_shm_seg_t segment, void* address)
      : connection_(connection), segment_(segment), address_(address) {}
  ~SharedMemory() override;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  std::uint8_t* Data() override { return static_cast<std::uint8_t*>(address_); }
  // The segment the X server knows the memory by.
  xcb_shm_seg_t Segment() const { return segment_; }

 private:
  xcb_connection_t* connection_;
  xcb_shm_seg_t segment_;
  void* address_;
};

}  // namespace platform::qt::x11
