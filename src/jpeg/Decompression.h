// The program's one call into libjpeg's decompressor: the picture of a JPEG
// file that anybody may have made, decoded for a preview.
//
// Such a file may be made to hurt: a size whose pixels overflow the
// arithmetic, a scan repeated until the decoding takes minutes, scans that
// cost a walk over every coefficient for a few bytes, gigabytes of nothing
// behind a start marker. So every way the work can grow has a
// bound below, and a file that passes one is shown smaller, shown in part,
// or not at all, but never lets the preview write past its pixels or keep
// the program from its messages for long.
//
// A fatal error of the library leaves its code by longjmp, which must never
// pass over a C++ object that needs destroying. So the decompression runs in
// a plain C-style function that holds none and returns what happened.
#pragma once

#include <cstdint>

#include "jpeg/ByteBuffer.h"
#include "jpeg/ByteSource.h"

// The bytes of a file the decoder reads at most. A preview needs only a
// picture's own bytes; the rest of a picture whose data go on past the
// bound is left grey.
inline constexpr std::uint64_t kMostBytesRead = std::uint64_t{64} << 20;
// The scans of a file decoded at most. Every scan is a pass over the whole
// picture; a progressive file has about ten.
inline constexpr int kMostScans = 200;
// The decoder's work at most, counted before each scan from what the scan
// codes: for every block in it, its coefficients and kBlockWork more for the
// block's own handling; an arithmetic-coded scan counts kArithmeticWork
// times, as the library's arithmetic decoder takes about that much longer.
// A baseline picture of 7680 x 4320 costs 56 million and decodes in a tenth
// of a second on a 64-bit machine of today; a file at the bound takes at
// most about half a second there, and three times that in the 32-bit
// program under Wine.
inline constexpr std::uint64_t kMostWork = std::uint64_t{1} << 27;
inline constexpr std::uint64_t kBlockWork = 8;
inline constexpr std::uint64_t kArithmeticWork = 16;
// The decoded pixels at most. A picture larger than this at the scale its
// box asks for is decoded at a smaller scale, down to 1/8.
inline constexpr std::uint64_t kMostPictureBytes = std::uint64_t{256} << 20;
// The library's own memory at most, most of which a file of several scans
// takes for its coefficients: 128 bytes for every 8 x 8 block.
inline constexpr long kMostWorkingMemory = 128L << 20;

enum class DecompressionOutcome {
  Done,
  NotAPicture,   // the library found no picture it can read
  TooManyScans,  // the file has more than kMostScans scans
  TooMuchWork,   // its scans would pass kMostWork
  TooLarge,      // its coefficients would pass kMostWorkingMemory
  OutOfMemory,   // the pixels or the library's memory could not be had
};

struct DecompressedPicture {
  int imageWidth = 0;  // the file's own size
  int imageHeight = 0;
  int width = 0;  // the decoded size
  int height = 0;
  ByteBuffer pixels;  // top-down rows of BGRX, 4 * width bytes each
};

// Decodes the file at the smallest of the library's scales, from 1/8 to
// 8/8, whose picture is still as large as the picture fitted into the box
// (0 x 0: the file's own size), or at a smaller one where kMostPictureBytes
// says so. Anything but Done leaves the picture without pixels.
DecompressionOutcome DecompressPicture(ByteSource& source, int boxWidth, int boxHeight,
                                       DecompressedPicture& picture) noexcept;
