// Drawing surfaces and bitmaps, as much of them as copying the screen into a
// picture takes: the screen's surface, memory surfaces holding a bitmap,
// white fill, and one-for-one copies from the screen its source reads.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"
#include "platform/qt/PixelFormat.h"
#include "platform/qt/ScreenSource.h"

namespace platform::qt {

class Drawing {
 public:
  // `screen` outlives the drawing.
  Drawing(HandleCounter& counter, LastError& error, ScreenSource& screen);

  int SystemMetric(int index) const;
  Handle GetScreenSurface();
  Handle CreateMemorySurface(Handle compatibleWith);
  void DeleteSurface(Handle surface);
  Handle CreateBitmap(Handle compatibleWith, int width, int height);
  Handle Select(Handle surface, Handle object);
  void DeleteObject(Handle object);
  bool FillWhite(Handle surface, int width, int height);
  bool Copy(Handle destination, const Rect& target, Handle source, Point sourceOrigin);
  // Whether the last Copy failed because the desktop refused its picture.
  bool CopyRefused() const { return copyRefused_; }
  std::unique_ptr<BitmapPixels> ReadPixels(Handle bitmap, int width, int height);

 private:
  struct Surface {
    bool screen = false;
    Point origin;         // the screen's: the primary monitor's corner on the root
    Handle selected = 0;  // memory surfaces: the bitmap they draw into
  };

  Bitmap* SelectedBitmap(Handle surface);
  void WriteWhite(Bitmap& bitmap, int columns, int rows);
  void WritePendingWhite(Bitmap& bitmap);

  LastError& error_;
  ScreenSource& screen_;
  PixelFormat format_;
  HandleTable<Surface> surfaces_;
  HandleTable<Bitmap> bitmaps_;
  // What a memory surface holds before a bitmap of the program's is
  // selected into it: the stand-in for Windows' 1 x 1 stock bitmap.
  Handle stockBitmap_;
  bool copyRefused_ = false;
};

}  // namespace platform::qt
