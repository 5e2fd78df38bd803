// A colour as the tests' pictures hold it and a decoded file gives it back.
#pragma once

#include <cstdint>

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
