// libjpeg's own reading of a JPEG file, the judge of what the program wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Rgb.h"

struct DecodedJpeg {
  bool decoded = false;
  int errorCode = 0;  // the library's message code when not decoded
  int warnings = 0;   // a cut-off or damaged file shows here
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top-down rows of red, green, blue

  Rgb At(int x, int y) const;
};

DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& file);

// The file's picture; nullopt when the file cannot be read or the library
// cannot decode it.
std::optional<DecodedJpeg> DecodeJpegFile(const std::string& path);
