#include "platform/qt/Bitmap.h"

#include <new>

namespace platform::qt {
namespace {

class HeapMemory : public PixelMemory {
 public:
  explicit HeapMemory(std::unique_ptr<std::uint8_t[]> data) : data_(std::move(data)) {}
  std::uint8_t* Data() override { return data_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace

std::unique_ptr<PixelMemory> AllocateHeapMemory(std::size_t size) {
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size]);
  if (!data) return nullptr;
  return std::make_unique<HeapMemory>(std::move(data));
}

}  // namespace platform::qt
