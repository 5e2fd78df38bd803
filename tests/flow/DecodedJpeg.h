// A saved JPEG file decoded back into pixels, to compare with the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/Screen.h"

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top-down rows, three samples a pixel
  platform::sim::Color At(int x, int y) const;
};

// nullopt when the file cannot be read or is no JPEG image.
std::optional<DecodedJpeg> DecodeJpegFile(const std::string& path);

// The largest difference of one sample between the picture and the screen
// picture (top-down BGRX rows of the same size).
int LargestDifference(const DecodedJpeg& picture, const std::vector<std::uint8_t>& screen);
