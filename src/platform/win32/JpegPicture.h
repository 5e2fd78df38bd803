// A JPEG file's picture, decoded for showing on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

struct JpegPicture {
  int imageWidth = 0;  // the file's own size
  int imageHeight = 0;
  int width = 0;  // the decoded size
  int height = 0;
  std::unique_ptr<std::uint8_t[]> pixels;  // top-down rows of BGRX
};

// Decodes the file at the smallest of the decoder's scales that still
// fills the box (0 x 0: the file's own size); nullopt when the file holds
// no picture the decoder can read.
std::optional<JpegPicture> ReadJpegFile(const std::string& path, int boxWidth, int boxHeight);

// Draws the picture as large as it fits into the box, keeping its
// proportions and never enlarging it, centred; the rest of the box is left
// as it is.
void DrawFitted(HDC dc, const JpegPicture& picture, const RECT& box);

}  // namespace platform::win32
