// libFuzzer's target: any bytes, decoded as the save dialog's picture pane
// and its preview window decode a file. Besides what the sanitizers catch,
// a picture that breaks the decoder's promises stops the fuzzing.
#include <cstdio>
#include <cstdlib>

#include "MemorySource.h"
#include "jpeg/Decompression.h"

namespace {

// The pane's picture box; 0 x 0 is the preview window's own size.
constexpr int kBoxes[][2] = {{160, 120}, {0, 0}};

void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "the decoder broke its promise: %s\n", promise);
  std::abort();
}

void Decode(const std::uint8_t* data, std::size_t size, int boxWidth, int boxHeight) {
  MemorySource source(data, size);
  DecompressedPicture picture;
  const DecompressionOutcome outcome = DecompressPicture(source, boxWidth, boxHeight, picture);
  Require(source.BytesRead() <= kMostBytesRead, "it reads no more than its bound");
  if (outcome != DecompressionOutcome::Done) {
    Require(picture.pixels.Empty() && picture.width == 0 && picture.height == 0,
            "a failure leaves no picture");
    return;
  }
  Require(picture.width > 0 && picture.height > 0, "a picture has pixels");
  Require(picture.width <= picture.imageWidth && picture.height <= picture.imageHeight,
          "a picture is never enlarged");
  Require(picture.pixels.Size() == std::size_t(picture.width) * picture.height * 4,
          "the pixels are the picture's rows and nothing more");
  Require(picture.pixels.Size() <= kMostPictureBytes, "the pixels keep to their bound");
  // The library, uninstrumented, wrote the rows; a read of the last byte
  // here shows whether the memory reaches that far.
  const volatile std::uint8_t last = picture.pixels.Data()[picture.pixels.Size() - 1];
  static_cast<void>(last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& box : kBoxes) Decode(data, size, box[0], box[1]);
  return 0;
}
