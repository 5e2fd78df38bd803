#include "platform/win32/JpegPicture.h"

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

// jpeglib.h takes FILE and size_t from the headers before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace platform::win32 {
namespace {

// libjpeg's fatal errors must not return; they jump back to the decoding.
struct DecodingErrors {
  jpeg_error_mgr manager;
  std::jmp_buf exit;
};

[[noreturn]] void LeaveDecoding(j_common_ptr decoder) {
  std::longjmp(reinterpret_cast<DecodingErrors*>(decoder->err)->exit, 1);
}

void KeepQuiet(j_common_ptr) {}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  const KernelHandle file(opened);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    return std::nullopt;
  }
  return bytes;
}

// The decoder scales by eighths; the smallest scale whose picture is at
// least as large as the fitted picture.
unsigned ScaleInEighths(unsigned width, unsigned height, int boxWidth, int boxHeight) {
  if (boxWidth <= 0 || boxHeight <= 0 || width == 0 || height == 0) return 8;
  const double fit = std::min(
      {1.0, static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height});
  for (unsigned eighths = 1; eighths < 8; ++eighths) {
    if (eighths >= fit * 8) return eighths;
  }
  return 8;
}

// Decodes into the picture, which lives outside this frame so that nothing
// in it is left to registers across the jump.
bool Decode(const std::vector<std::uint8_t>& bytes, int boxWidth, int boxHeight,
            JpegPicture& picture) {
  jpeg_decompress_struct decoder{};
  DecodingErrors errors{};
  decoder.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &LeaveDecoding;
  errors.manager.output_message = &KeepQuiet;
  if (setjmp(errors.exit)) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&decoder, TRUE);
  picture.imageWidth = static_cast<int>(decoder.image_width);
  picture.imageHeight = static_cast<int>(decoder.image_height);
  decoder.scale_num =
      ScaleInEighths(decoder.image_width, decoder.image_height, boxWidth, boxHeight);
  decoder.scale_denom = 8;
  decoder.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&decoder);
  picture.width = static_cast<int>(decoder.output_width);
  picture.height = static_cast<int>(decoder.output_height);
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  picture.pixels.reset(new (std::nothrow) std::uint8_t[stride * decoder.output_height]);
  if (!picture.pixels) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = picture.pixels.get() + stride * decoder.output_scanline;
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return true;
}

}  // namespace

std::optional<JpegPicture> ReadJpegFile(const std::string& path, int boxWidth, int boxHeight) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  JpegPicture picture;
  if (!Decode(*bytes, boxWidth, boxHeight, picture)) return std::nullopt;
  return picture;
}

void DrawFitted(HDC dc, const JpegPicture& picture, const RECT& box) {
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  if (picture.width <= 0 || picture.height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
  const double scale = std::min({1.0, static_cast<double>(boxWidth) / picture.imageWidth,
                                 static_cast<double>(boxHeight) / picture.imageHeight});
  const int width = std::max(1, static_cast<int>(picture.imageWidth * scale));
  const int height = std::max(1, static_cast<int>(picture.imageHeight * scale));
  BITMAPINFO layout{};
  layout.bmiHeader.biSize = sizeof layout.bmiHeader;
  layout.bmiHeader.biWidth = picture.width;
  layout.bmiHeader.biHeight = -picture.height;
  layout.bmiHeader.biPlanes = 1;
  layout.bmiHeader.biBitCount = 32;
  layout.bmiHeader.biCompression = BI_RGB;
  const int previousMode = SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, box.left + (boxWidth - width) / 2, box.top + (boxHeight - height) / 2, width,
                height, 0, 0, picture.width, picture.height, picture.pixels.get(), &layout,
                DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, previousMode);
}

}  // namespace platform::win32
