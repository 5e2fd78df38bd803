#include "support/DecodedJpeg.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct ReadErrors {
  jpeg_error_mgr library;
  std::jmp_buf escape;
  int warnings;
};

void ExitOnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ReadErrors*>(cinfo->err)->escape, 1);
}

void CountWarning(j_common_ptr cinfo, int level) {
  if (level < 0) ++reinterpret_cast<ReadErrors*>(cinfo->err)->warnings;
}

struct RawPicture {
  int errorCode;
  int warnings;
  int width;
  int height;
  unsigned char* rgb;  // malloc'd
};

// Holds no C++ objects, since a library error leaves it by longjmp.
bool DecodeRaw(const unsigned char* data, std::size_t size, RawPicture* picture) {
  jpeg_decompress_struct cinfo;
  ReadErrors errors;
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(picture, 0, sizeof *picture);
  cinfo.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = ExitOnError;
  errors.library.emit_message = CountWarning;
  errors.warnings = 0;
  if (setjmp(errors.escape) != 0) {
    picture->errorCode = errors.library.msg_code;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  picture->width = static_cast<int>(cinfo.output_width);
  picture->height = static_cast<int>(cinfo.output_height);
  const std::size_t stride = std::size_t(cinfo.output_width) * 3;
  picture->rgb = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = picture->rgb + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  picture->warnings = errors.warnings;
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Rgb DecodedJpeg::At(int x, int y) const {
  const std::uint8_t* pixel = rgb.data() + (std::size_t(y) * width + x) * 3;
  return {pixel[0], pixel[1], pixel[2]};
}

DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& file) {
  RawPicture raw;
  DecodedJpeg result;
  result.decoded = DecodeRaw(file.data(), file.size(), &raw);
  result.errorCode = raw.errorCode;
  result.warnings = raw.warnings;
  result.width = raw.width;
  result.height = raw.height;
  if (raw.rgb != nullptr) {
    if (result.decoded)
      result.rgb.assign(raw.rgb, raw.rgb + std::size_t(raw.width) * raw.height * 3);
    std::free(raw.rgb);
  }
  return result;
}

std::optional<DecodedJpeg> DecodeJpegFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  DecodedJpeg picture = DecodeJpeg(bytes);
  if (!picture.decoded) return std::nullopt;
  return picture;
}
