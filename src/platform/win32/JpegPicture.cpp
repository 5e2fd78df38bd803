#include "platform/win32/JpegPicture.h"

#include <algorithm>

namespace platform::win32 {
namespace {

// The file's bytes as the decoder asks for them, a part at a time: a file of
// gigabytes costs no more memory than a small one.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(HANDLE file) : file_(file) {}

  std::size_t Read(std::uint8_t* into, std::size_t capacity) noexcept override {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
    return ReadFile(file_, into, wanted, &read, nullptr) ? read : 0;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::optional<DecompressedPicture> ReadJpegFile(const std::string& path, int boxWidth,
                                                int boxHeight) {
  HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  const KernelHandle file(opened);
  // A pipe or a device could keep the dialog waiting for bytes that never
  // come.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  FileBytes bytes(file.get());
  DecompressedPicture picture;
  if (DecompressPicture(bytes, boxWidth, boxHeight, picture) != DecompressionOutcome::Done) {
    return std::nullopt;
  }
  return picture;
}

void DrawFitted(HDC dc, const DecompressedPicture& picture, const RECT& box) {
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
                height, 0, 0, picture.width, picture.height, picture.pixels.Data(), &layout,
                DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, previousMode);
}

}  // namespace platform::win32
