#include "jpeg/Decompression.h"

#include <jerror.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "jpeg/LibraryErrors.h"

namespace {

constexpr int kBytesPerPixel = 4;
constexpr unsigned kEighths = 8;
// The file is read in parts of this size into the library's own memory.
constexpr std::size_t kReadSize = 64 << 10;

struct Source {
  jpeg_source_mgr library;  // first, so that the library's pointer is ours too
  ByteSource* bytes;
  JOCTET* buffer;
  std::uint64_t unread;  // what the decoder may still read of the file
};

struct Progress {
  jpeg_progress_mgr library;  // first, so that the library's pointer is ours too
  int countedScans;
  std::uint64_t work;  // of the scans counted so far
};

void ExitOnError(j_common_ptr cinfo) {
  switch (cinfo->err->msg_code) {
    case JERR_OUT_OF_MEMORY:
      Abandon(cinfo, DecompressionOutcome::OutOfMemory);
    case JERR_NO_BACKING_STORE:
      // The library asks for a file to keep what passes its memory bound in.
      Abandon(cinfo, DecompressionOutcome::TooLarge);
    default:
      Abandon(cinfo, DecompressionOutcome::NotAPicture);
  }
}

// What the scan whose header was read last costs the decoder. A sequential
// file codes all 64 coefficients of a block in its one scan.
std::uint64_t ScanWork(j_decompress_ptr cinfo) {
  const std::uint64_t coefficients =
      cinfo->progressive_mode ? std::uint64_t(cinfo->Se - cinfo->Ss + 1) : DCTSIZE2;
  std::uint64_t blocks = 0;
  for (int component = 0; component < cinfo->comps_in_scan; ++component) {
    const jpeg_component_info* info = cinfo->cur_comp_info[component];
    blocks += std::uint64_t{info->width_in_blocks} * info->height_in_blocks;
  }
  return blocks * (coefficients + kBlockWork) * (cinfo->arith_code ? kArithmeticWork : 1);
}

// Called at every row of blocks a scan decodes, and so before each scan's
// first, once its header has been read.
void LimitWork(j_common_ptr common) {
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->input_scan_number > kMostScans) Abandon(common, DecompressionOutcome::TooManyScans);
  Progress* progress = reinterpret_cast<Progress*>(cinfo->progress);
  if (progress->countedScans == cinfo->input_scan_number) return;
  progress->countedScans = cinfo->input_scan_number;
  // A scan of four components at the largest size costs less than 2^39,
  // and kMostScans of them cannot overflow the sum.
  progress->work += ScanWork(cinfo);
  if (progress->work > kMostWork) Abandon(common, DecompressionOutcome::TooMuchWork);
}

Source* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<Source*>(cinfo->src); }

void StartInput(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  Source* source = SourceOf(cinfo);
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, source->unread));
  std::size_t read = wanted > 0 ? source->bytes->Read(source->buffer, wanted) : 0;
  if (read > 0) {
    source->unread -= read;
  } else {
    // At the end of the file, or of what is read of it, an end marker stands
    // in for the rest, as in the library's own sources: what was decoded
    // until then is the picture.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    read = 2;
  }
  source->library.next_input_byte = source->buffer;
  source->library.bytes_in_buffer = read;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  while (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInput(cinfo);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void EndInput(j_decompress_ptr) {}

std::uint64_t PictureBytes(j_decompress_ptr cinfo) {
  return std::uint64_t{cinfo->output_width} * cinfo->output_height * kBytesPerPixel;
}

// The smallest scale in eighths whose picture is at least as large as the
// picture fitted into the box, never enlarged.
unsigned FittingEighths(j_decompress_ptr cinfo, int boxWidth, int boxHeight) {
  if (boxWidth <= 0 || boxHeight <= 0) return kEighths;
  const double fit = std::min({1.0, static_cast<double>(boxWidth) / cinfo->image_width,
                               static_cast<double>(boxHeight) / cinfo->image_height});
  for (unsigned eighths = 1; eighths < kEighths; ++eighths) {
    if (eighths >= fit * kEighths) return eighths;
  }
  return kEighths;
}

// The largest picture the library reads is within the bound at 1/8, so
// that the scale always comes down far enough.
constexpr std::uint64_t kLargestEighth = (JPEG_MAX_DIMENSION + kEighths - 1) / kEighths;
static_assert(kLargestEighth * kLargestEighth * kBytesPerPixel <= kMostPictureBytes);

void ChooseScale(j_decompress_ptr cinfo, int boxWidth, int boxHeight) {
  cinfo->scale_num = FittingEighths(cinfo, boxWidth, boxHeight);
  cinfo->scale_denom = kEighths;
  jpeg_calc_output_dimensions(cinfo);
  while (PictureBytes(cinfo) > kMostPictureBytes) {
    --cinfo->scale_num;
    jpeg_calc_output_dimensions(cinfo);
  }
}

// CMYK files are stored inverted, as Adobe's programs write them; each pixel
// becomes BGRX in its own four bytes.
void CmykToBgrx(JSAMPROW row, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, row += kBytesPerPixel) {
    const unsigned cyan = row[0], magenta = row[1], yellow = row[2], black = row[3];
    row[0] = static_cast<JSAMPLE>(yellow * black / 255);
    row[1] = static_cast<JSAMPLE>(magenta * black / 255);
    row[2] = static_cast<JSAMPLE>(cyan * black / 255);
    row[3] = 0xFF;
  }
}

}  // namespace

DecompressionOutcome DecompressPicture(ByteSource& bytes, int boxWidth, int boxHeight,
                                       DecompressedPicture& picture) noexcept {
  jpeg_decompress_struct cinfo;
  LibraryErrors<DecompressionOutcome> errors;
  Source source;
  Progress progress;
  // A zeroed record can be destroyed even if creating it failed halfway.
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(&progress, 0, sizeof progress);
  picture.pixels.Clear();
  picture.imageWidth = picture.imageHeight = picture.width = picture.height = 0;

  // Warnings, of damaged or cut-off files among others, are not failures:
  // the preview shows what could be decoded.
  cinfo.err = QuietErrors(errors, ExitOnError, DecompressionOutcome::NotAPicture);
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&cinfo);
    picture.pixels.Clear();
    picture.width = picture.height = 0;
    return errors.failure;
  }

  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMostWorkingMemory;
  progress.library.progress_monitor = LimitWork;
  cinfo.progress = &progress.library;

  source.library.init_source = StartInput;
  source.library.fill_input_buffer = FillInput;
  source.library.skip_input_data = SkipInput;
  source.library.resync_to_restart = jpeg_resync_to_restart;
  source.library.term_source = EndInput;
  source.library.next_input_byte = nullptr;
  source.library.bytes_in_buffer = 0;
  source.bytes = &bytes;
  source.buffer = static_cast<JOCTET*>((*cinfo.mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, kReadSize));
  source.unread = kMostBytesRead;
  cinfo.src = &source.library;

  jpeg_read_header(&cinfo, TRUE);
  picture.imageWidth = static_cast<int>(cinfo.image_width);
  picture.imageHeight = static_cast<int>(cinfo.image_height);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  ChooseScale(&cinfo, boxWidth, boxHeight);

  jpeg_start_decompress(&cinfo);
  // Below the bound, so that no product of these overflows.
  const std::size_t stride = std::size_t{cinfo.output_width} * kBytesPerPixel;
  const std::size_t size = static_cast<std::size_t>(PictureBytes(&cinfo));
  if (!picture.pixels.Reserve(size)) {
    Abandon(reinterpret_cast<j_common_ptr>(&cinfo), DecompressionOutcome::OutOfMemory);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = picture.pixels.Room() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmyk) CmykToBgrx(row, cinfo.output_width);
  }
  picture.pixels.Commit(size);
  picture.width = static_cast<int>(cinfo.output_width);
  picture.height = static_cast<int>(cinfo.output_height);
  // What follows the last row, up to the end marker, is not needed for the
  // picture: a file may hold gigabytes there.
  jpeg_destroy_decompress(&cinfo);
  return DecompressionOutcome::Done;
}
