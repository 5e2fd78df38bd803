// A growable block of bytes. Growth reports failure instead of throwing, so
// that the library's C callbacks can fill it and decide for themselves what
// running out of memory means.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  // The content moves; the buffer moved from is left empty.
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }

  // Frees the content and the memory.
  void Clear() noexcept;
  // Makes room for at least `capacity` bytes in all, keeping the content;
  // false, with nothing changed, when the memory cannot be had.
  bool Reserve(std::size_t capacity) noexcept;

  // The free room behind the content, to be filled and then committed.
  std::uint8_t* Room() { return data_ + size_; }
  std::size_t RoomSize() const { return capacity_ - size_; }
  // Makes the first `count` bytes of the room part of the content.
  void Commit(std::size_t count) noexcept { size_ += count; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
