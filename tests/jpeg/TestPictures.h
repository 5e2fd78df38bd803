// Pictures the JPEG tests encode, and their encoding as a byte vector.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BufferBitmapImage.h"

inline constexpr int kCaptureQuality = 85;

// Red rising from left to right, blue from top to bottom, green halfway.
std::shared_ptr<BufferBitmapImage> MakeGradient(
    int width, int height, platform::PixelOrder order = platform::PixelOrder::BGRX,
    std::size_t rowPadding = 0);
// Black and white pixels at random, from a fixed seed: sharp edges
// everywhere, which compress worst.
std::shared_ptr<BufferBitmapImage> MakeNoise(int width, int height);

// The file the writer makes of the picture.
std::vector<std::uint8_t> EncodeToVector(const TBitmapImage& picture,
                                         int quality = kCaptureQuality);
