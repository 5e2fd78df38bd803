// A JPEG file's picture, decoded for showing on the screen.
#pragma once

#include <optional>
#include <string>

#include "jpeg/Decompression.h"
#include "platform/win32/Win32Api.h"

namespace platform::win32 {

// Decodes the file at the smallest of the decoder's scales that still
// fills the box (0 x 0: the file's own size), within the decoder's bounds;
// nullopt when the path names no file on a disk, or one that holds no
// picture the decoder can read within them.
std::optional<DecompressedPicture> ReadJpegFile(const std::string& path, int boxWidth,
                                                int boxHeight);

// Draws the picture as large as it fits into the box, keeping its
// proportions and never enlarging it, centred; the rest of the box is left
// as it is.
void DrawFitted(HDC dc, const DecompressedPicture& picture, const RECT& box);

}  // namespace platform::win32
