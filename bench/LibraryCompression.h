// libjpeg-turbo called directly, the fastest way its interface allows, with
// the settings the tray program's JPEG writer uses: the measure of what the
// library itself costs for a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"

// Compresses the rows into `output`, which is sized once up front to hold
// any file the picture can give, and returns the file's size. All rows are
// handed to the library at once; the library's own error handling applies.
std::size_t CompressWithLibrary(const platform::PixelView& pixels, int width, int height,
                                int quality, std::vector<std::uint8_t>& output);
