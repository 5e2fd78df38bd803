#include "LibraryCompression.h"

#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

std::size_t CompressWithLibrary(const platform::PixelView& pixels, int width, int height,
                                int quality, std::vector<std::uint8_t>& output) {
  const bool padded = pixels.order == platform::PixelOrder::BGRX;
  // Three bytes a pixel bounds a baseline file of 8-bit samples at any
  // quality but the highest; the headers fit in the slack.
  const std::size_t bound = std::size_t(width) * height * 3 + (1 << 16);
  if (output.size() < bound) output.resize(bound);

  std::vector<JSAMPROW> rows(height);
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<JSAMPROW>(pixels.firstRow + std::ptrdiff_t(y) * pixels.stride);

  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = output.data();
  unsigned long size = output.size();
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = padded ? 4 : 3;
  cinfo.in_color_space = padded ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height)
    jpeg_write_scanlines(&cinfo, rows.data() + cinfo.next_scanline,
                         cinfo.image_height - cinfo.next_scanline);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);

  // The library moves to a buffer of its own only when ours was too small.
  if (buffer != output.data()) {
    output.assign(buffer, buffer + size);
    std::free(buffer);
  }
  return size;
}
