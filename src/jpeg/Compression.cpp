#include "jpeg/Compression.h"

#include <jerror.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "jpeg/LibraryErrors.h"

namespace {

// Rows handed to the library per call: one row of 16 x 16 pixel units.
constexpr JDIMENSION kRowsPerCall = 16;

// The first allocation is sized so that a screen's picture rarely needs the
// buffer to grow; only beyond this size does it start smaller and grow.
constexpr std::uint64_t kLargestFirstCapacity = std::uint64_t{256} << 20;
constexpr std::uint64_t kCapacityMargin = std::uint64_t{64} << 10;

struct Destination {
  jpeg_destination_mgr library;  // first, so that the library's pointer is ours too
  ByteBuffer* output;
  std::size_t firstCapacity;
};

void ExitOnError(j_common_ptr cinfo) {
  Abandon(cinfo, cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? CompressionOutcome::LibraryOutOfMemory
                                                            : CompressionOutcome::LibraryError);
}

Destination* DestinationOf(j_compress_ptr cinfo) {
  return reinterpret_cast<Destination*>(cinfo->dest);
}

void OfferRoom(Destination* destination) {
  destination->library.next_output_byte = destination->output->Room();
  destination->library.free_in_buffer = destination->output->RoomSize();
}

void StartOutput(j_compress_ptr cinfo) {
  Destination* destination = DestinationOf(cinfo);
  const std::size_t wanted = destination->output->Size() + destination->firstCapacity;
  if (!destination->output->Reserve(wanted)) {
    Abandon(reinterpret_cast<j_common_ptr>(cinfo), CompressionOutcome::OutputExhausted);
  }
  OfferRoom(destination);
}

// The library calls this only when it has filled all the room it was given.
boolean GrowOutput(j_compress_ptr cinfo) {
  Destination* destination = DestinationOf(cinfo);
  ByteBuffer* output = destination->output;
  output->Commit(output->RoomSize());
  const std::size_t capacity = output->Capacity();
  if (capacity > std::numeric_limits<std::size_t>::max() / 2 || !output->Reserve(2 * capacity)) {
    Abandon(reinterpret_cast<j_common_ptr>(cinfo), CompressionOutcome::OutputExhausted);
  }
  OfferRoom(destination);
  return TRUE;
}

void FinishOutput(j_compress_ptr cinfo) {
  Destination* destination = DestinationOf(cinfo);
  ByteBuffer* output = destination->output;
  output->Commit(output->RoomSize() - destination->library.free_in_buffer);
}

std::size_t FirstCapacity(int width, int height) {
  const std::uint64_t pixels = std::uint64_t(width > 0 ? width : 0) * (height > 0 ? height : 0);
  std::uint64_t estimate = pixels * 3 / 4 + kCapacityMargin;
  if (estimate > kLargestFirstCapacity) estimate = kLargestFirstCapacity;
  return static_cast<std::size_t>(estimate);
}

}  // namespace

CompressionResult CompressPixels(const CompressionRequest& request, ByteBuffer& output) noexcept {
  jpeg_compress_struct cinfo;
  LibraryErrors<CompressionOutcome> errors;
  Destination destination;
  // A zeroed record can be destroyed even if creating it failed halfway.
  std::memset(&cinfo, 0, sizeof cinfo);

  cinfo.err = QuietErrors(errors, ExitOnError, CompressionOutcome::LibraryError);
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&cinfo);
    return {errors.failure, errors.library.msg_code};
  }

  jpeg_create_compress(&cinfo);

  destination.library.init_destination = StartOutput;
  destination.library.empty_output_buffer = GrowOutput;
  destination.library.term_destination = FinishOutput;
  destination.output = &output;
  destination.firstCapacity = FirstCapacity(request.width, request.height);
  cinfo.dest = &destination.library;

  // The library reads the rows in their own byte order; it has no need of
  // a reordered copy.
  const bool padded = request.pixels.order == platform::PixelOrder::BGRX;
  cinfo.image_width = static_cast<JDIMENSION>(request.width);
  cinfo.image_height = static_cast<JDIMENSION>(request.height);
  cinfo.input_components = padded ? 4 : 3;
  // Set before the defaults, so that they choose YCbCr in a JFIF file.
  cinfo.in_color_space = padded ? JCS_EXT_BGRX : JCS_EXT_BGR;

  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, request.quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.optimize_coding = FALSE;
  cinfo.restart_interval = 0;
  cinfo.restart_in_rows = 0;
  cinfo.smoothing_factor = 0;
#if JPEG_LIB_VERSION >= 70
  // Chroma is averaged over 2 x 2 pixels, not scaled down in the DCT.
  cinfo.do_fancy_downsampling = FALSE;
#endif
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 1;
  cinfo.density_unit = 0;
  cinfo.X_density = 1;
  cinfo.Y_density = 1;

  jpeg_start_compress(&cinfo, TRUE);

  JSAMPROW rows[kRowsPerCall];
  while (cinfo.next_scanline < cinfo.image_height) {
    JDIMENSION count = cinfo.image_height - cinfo.next_scanline;
    if (count > kRowsPerCall) count = kRowsPerCall;
    for (JDIMENSION i = 0; i < count; ++i) {
      const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(cinfo.next_scanline + i);
      // The library only reads the rows it is given.
      rows[i] = const_cast<JSAMPROW>(request.pixels.firstRow + row * request.pixels.stride);
    }
    jpeg_write_scanlines(&cinfo, rows, count);
  }

  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return {CompressionOutcome::Done, 0};
}
