// The program's one call into libjpeg's compressor.
//
// A fatal error of the library leaves its code by longjmp, which must never
// pass over a C++ object that needs destroying. So the compression runs in a
// plain C-style function that holds none and returns what happened; its
// caller turns that into the program's errors.
#pragma once

#include "jpeg/ByteBuffer.h"
#include "platform/Platform.h"

struct CompressionRequest {
  platform::PixelView pixels;  // BGR or BGRX rows, top row first
  int width = 0;
  int height = 0;
  int quality = 0;  // 1 to 100
};

enum class CompressionOutcome {
  Done,
  LibraryError,        // the library gave up; messageCode says why
  LibraryOutOfMemory,  // the library could not get the memory it works in
  OutputExhausted,     // the encoded bytes outgrew the memory to be had
};

struct CompressionResult {
  CompressionOutcome outcome = CompressionOutcome::Done;
  int messageCode = 0;  // the library's message code, for LibraryError
};

// Appends the JFIF file of the pixels to `output`. On failure the output
// holds part of a file, or nothing.
CompressionResult CompressPixels(const CompressionRequest& request, ByteBuffer& output) noexcept;
