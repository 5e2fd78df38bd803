// The JPEG picture the program saves its screenshots as.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Graphics.h"
#include "jpeg/ByteBuffer.h"

// A picture that takes a bitmap's pixels without copying them and encodes
// them, as a baseline JFIF file, only when it is saved.
class TJPEGImage : public TGraphic {
 public:
  TJPEGImage() = default;

  int Width() const override { return source_ ? source_->Width() : 0; }
  int Height() const override { return source_ ? source_->Height() : 0; }

  // Kept in one byte as given; the encoder brings it into 1 to 100.
  void SetCompressionQuality(int quality);
  // Shares the bitmap's pixels; a later change of the bitmap gives the
  // bitmap pixels of its own and leaves these alone.
  void Assign(const TBitmap& source);
  // Encodes the picture, unless that was done already, and only then writes
  // it in one write to a new hidden file beside the path, flushed to storage,
  // which then takes the place of whatever stood at the path in one step. A
  // failed encoding or a failed step of the writing leaves the path as it
  // was and no new file behind.
  void SaveToFile(const std::string& path);

 private:
  std::uint8_t compressionQuality_ = 90;
  std::shared_ptr<const TBitmapImage> source_;
  ByteBuffer data_;  // the encoded file, empty until a save
};
