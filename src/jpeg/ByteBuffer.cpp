#include "jpeg/ByteBuffer.h"

#include <cstdlib>

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Clear() noexcept {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

bool ByteBuffer::Reserve(std::size_t capacity) noexcept {
  if (capacity <= capacity_) return true;
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}
