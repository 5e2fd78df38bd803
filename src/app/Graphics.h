// Pictures: the abstract TGraphic and TBitmap, a picture in the display's own
// pixel format whose pixels live in a bitmap of the window system.
#pragma once

#include <memory>

#include "platform/Platform.h"

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// The pixels behind a TBitmap. Pictures share one image until one of them is
// changed, which gives that picture an image of its own.
class TBitmapImage {
 public:
  virtual ~TBitmapImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Readable top-down rows; throws EOutOfResources when a needed temporary
  // copy cannot be made.
  virtual std::unique_ptr<platform::BitmapPixels> ReadPixels() const = 0;
};

// A bitmap of the window system, compatible with the screen.
class TDeviceBitmapImage : public TBitmapImage {
 public:
  // Creates the bitmap, white; throws EOutOfResources when the system cannot.
  TDeviceBitmapImage(int width, int height);
  ~TDeviceBitmapImage() override;
  TDeviceBitmapImage(const TDeviceBitmapImage&) = delete;
  TDeviceBitmapImage& operator=(const TDeviceBitmapImage&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<platform::BitmapPixels> ReadPixels() const override;
  platform::Handle Handle() const { return bitmap_; }

 private:
  int width_;
  int height_;
  platform::Handle bitmap_;
};

class TBitmap;

// The whole desktop as a drawing surface, whose (0, 0) is the top-left
// corner of the primary monitor; released with this object.
class TScreenSurface {
 public:
  TScreenSurface();
  ~TScreenSurface();
  TScreenSurface(const TScreenSurface&) = delete;
  TScreenSurface& operator=(const TScreenSurface&) = delete;
  // 0 when the system gives no surface.
  platform::Handle Handle() const { return dc_; }

 private:
  platform::Handle dc_;
};

// Drawing into a bitmap. Each drawing operation selects the bitmap into a
// memory surface of its own and releases it afterwards, so the bitmap's
// pixels can be read between operations.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  // Copies the picture-sized rectangle at (0, 0) of another surface one for
  // one into the picture. A picture whose pixels are shared gets pixels of
  // its own first. Throws EInvalidOperation "Canvas does not allow drawing"
  // when no surface can be had, and EInvalidOperation with the desktop's
  // reason when the desktop refuses to give the screen's picture; a copy
  // that fails otherwise leaves the picture as it was, unreported.
  void CopyFrom(platform::Handle source, std::uint32_t rop);

 private:
  TBitmap& bitmap_;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  explicit TBitmap(std::shared_ptr<const TBitmapImage> image);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The picture comes into being once both sizes are known.
  void SetWidth(int width);
  void SetHeight(int height);

  TCanvas& Canvas() { return canvas_; }
  // The pixels, shared with whoever takes them; null while the picture is empty.
  std::shared_ptr<const TBitmapImage> Image() const { return image_; }

 private:
  friend class TCanvas;
  void NewImage();
  const TDeviceBitmapImage* DeviceImage() const;

  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<const TBitmapImage> image_;
  TCanvas canvas_;
};
