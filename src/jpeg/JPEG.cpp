#include "jpeg/JPEG.h"

#include "app/FileWriting.h"
#include "jpeg/Encoder.h"

void TJPEGImage::SetCompressionQuality(int quality) {
  compressionQuality_ = static_cast<std::uint8_t>(quality);
  data_.Clear();
}

void TJPEGImage::Assign(const TBitmap& source) {
  source_ = source.Image();
  data_.Clear();
}

void TJPEGImage::SaveToFile(const std::string& path) {
  if (data_.Empty()) EncodeJPEG(source_.get(), compressionQuality_, data_);
  WriteWholeFile(path, data_.Data(), data_.Size());
}
