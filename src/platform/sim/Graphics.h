// Drawing surfaces and bitmaps: the screen surface, memory surfaces with the
// bitmap selected into them, bitmaps with their own pixel memory, and views
// of those pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/sim/Handles.h"
#include "platform/sim/Screen.h"

namespace platform::sim {

class Graphics {
 public:
  explicit Graphics(Handles& handles);

  platform::Handle GetDC(platform::Handle window);
  // False when `dc` is no surface that GetDC gave.
  bool ReleaseDC(platform::Handle dc);
  platform::Handle CreateCompatibleDC(platform::Handle dc);  // 0 when `dc` is unknown
  bool DeleteDC(platform::Handle dc);                        // false when `dc` is no memory surface
  platform::Handle CreateBitmap(int width, int height, platform::PixelOrder order);
  // The object selected before, or 0 when either handle is wrong or the
  // bitmap is selected into another surface.
  platform::Handle SelectObject(platform::Handle dc, platform::Handle object);
  enum class Deletion { Deleted, Unknown, StillSelected };
  Deletion DeleteObject(platform::Handle object);
  bool PatBltWhite(platform::Handle dc, int width, int height);
  bool IsDC(platform::Handle dc) const { return dcs_.count(dc) != 0; }
  bool IsScreenDC(platform::Handle dc) const;
  // The window whose area a screen surface covers (0: the whole desktop).
  platform::Handle WindowOf(platform::Handle dc) const;
  // `screen` is the composed screen picture (BGRX) when `source` is a screen
  // surface whose origin is (originX, originY) on the screen.
  struct ScreenPicture {
    const std::vector<std::uint8_t>* pixels = nullptr;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
  };
  bool StretchBlt(platform::Handle destination, int x, int y, int width, int height,
                  platform::Handle source, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const ScreenPicture& screen);
  // nullptr when the handle is no bitmap, the size is not the bitmap's or the
  // bitmap is selected into a surface.
  std::unique_ptr<platform::BitmapPixels> ReadBitmapPixels(platform::Handle bitmap, int width,
                                                           int height);

  std::size_t LiveDCs() const { return dcs_.size(); }
  std::size_t LiveBitmaps() const { return bitmaps_.size() - 1; }  // the stock bitmap stays
  std::size_t LivePixelViews() const { return *liveViews_; }

 private:
  struct Bitmap {
    int width = 0;
    int height = 0;
    platform::PixelOrder order = platform::PixelOrder::BGRX;
    std::ptrdiff_t stride = 0;
    std::shared_ptr<std::vector<std::uint8_t>> pixels;
    platform::Handle selectedInto = 0;
    void Set(int x, int y, Color color);
    Color Get(int x, int y) const;
  };
  struct DC {
    bool screen = false;
    platform::Handle window = 0;
    platform::Handle selected = 0;
  };
  class PixelsView;

  Bitmap* SelectedBitmap(platform::Handle dc);

  Handles& handles_;
  platform::Handle stockBitmap_;
  std::map<platform::Handle, DC> dcs_;
  std::map<platform::Handle, Bitmap> bitmaps_;
  std::shared_ptr<std::size_t> liveViews_ = std::make_shared<std::size_t>(0);
};

}  // namespace platform::sim
