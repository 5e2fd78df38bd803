// A file's bytes for the decoder from memory, optionally followed by a run
// of zeros that takes no memory, as a file with a hole in it reads; counts
// what the decoder read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "jpeg/ByteSource.h"

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size, std::uint64_t zeros = 0)
      : data_(data), size_(size), zeros_(zeros) {}
  explicit MemorySource(const std::vector<std::uint8_t>& file, std::uint64_t zeros = 0)
      : MemorySource(file.data(), file.size(), zeros) {}

  std::size_t Read(std::uint8_t* into, std::size_t capacity) noexcept override {
    std::size_t count = 0;
    if (read_ < size_) {
      count = std::min(capacity, static_cast<std::size_t>(size_ - read_));
      std::memcpy(into, data_ + read_, count);
    } else if (read_ < size_ + zeros_) {
      count = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size_ + zeros_ - read_));
      std::memset(into, 0, count);
    }
    read_ += count;
    return count;
  }

  std::uint64_t BytesRead() const { return read_; }
  std::uint64_t Size() const { return size_ + zeros_; }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t zeros_;
  std::uint64_t read_ = 0;
};
