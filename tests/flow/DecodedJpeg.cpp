#include "DecodedJpeg.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace {

// The manager must stay the first member, as Escape casts the library's pointer to it back to the
// whole struct.
struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

// libjpeg requires that error_exit does not return; its default handler ends the process.
void Escape(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Decodes into `picture`; false on any failure. Nothing with a destructor
// lives in this frame, so the jump out of the library is safe.
bool Decode(std::FILE* file, DecodedJpeg& picture) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Escape;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header sets a default colour space, so this choice must follow it and come before
  // decompression starts.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        picture.rgb.data() + static_cast<std::size_t>(info.output_scanline) * picture.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

platform::sim::Color DecodedJpeg::At(int x, int y) const {
  // With width 4, the pixel at x 1, y 2 starts at byte (2 * 4 + 1) * 3 = 27.
  const std::uint8_t* pixel = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  return {pixel[2], pixel[1], pixel[0]};
}

std::optional<DecodedJpeg> DecodeJpegFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  DecodedJpeg picture;
  const bool decoded = Decode(file, picture);
  std::fclose(file);
  if (!decoded) return std::nullopt;
  return picture;
}

int LargestDifference(const DecodedJpeg& picture, const std::vector<std::uint8_t>& screen) {
  int largest = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* expected =
          screen.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
      const platform::sim::Color actual = picture.At(x, y);
      largest =
          std::max({largest, std::abs(actual.blue - expected[0]),
                    std::abs(actual.green - expected[1]), std::abs(actual.red - expected[2])});
    }
  }
  return largest;
}
