// Where the decoder reads a file's bytes from: in order, a part at a time,
// so that a file is never held in memory whole.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Copies the next bytes, at most `capacity` of them, to `into` and says how
  // many; 0 at the end of the file or when reading fails. The decoder calls
  // it from inside the library, through which nothing may be thrown.
  virtual std::size_t Read(std::uint8_t* into, std::size_t capacity) noexcept = 0;

 protected:
  ByteSource() = default;
  ByteSource(const ByteSource&) = default;
  ByteSource& operator=(const ByteSource&) = default;
};
