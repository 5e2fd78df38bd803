#include "jpeg/Encoder.h"

#include <algorithm>
#include <memory>

#include "app/SysUtils.h"
#include "jpeg/Compression.h"
#include "jpeg/JpegError.h"

namespace {
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;
}  // namespace

void EncodeJPEG(const TBitmapImage* picture, int quality, ByteBuffer& data) {
  data.Clear();
  CompressionRequest request;
  request.quality = std::clamp(quality, kLowestQuality, kHighestQuality);
  // Held until the library has read the last row: it may be a temporary copy.
  std::unique_ptr<platform::BitmapPixels> pixels;
  if (picture != nullptr) {
    pixels = picture->ReadPixels();
    request.pixels = pixels->View();
    request.width = picture->Width();
    request.height = picture->Height();
  }

  const CompressionResult result = CompressPixels(request, data);
  if (result.outcome == CompressionOutcome::Done) return;
  data.Clear();
  switch (result.outcome) {
    case CompressionOutcome::LibraryOutOfMemory:
      throw EOutOfMemory();
    case CompressionOutcome::OutputExhausted:
      throw EStreamError("Out of memory while expanding memory stream");
    default:
      throw EJPEG(result.messageCode);
  }
}
