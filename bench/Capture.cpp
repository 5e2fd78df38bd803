#include "Capture.h"

#include "app/SystemAccess.h"
#include "jpeg/JPEG.h"

void SizeToPrimaryScreen(TBitmap& bitmap) {
  platform::System& system = TheSystem();
  bitmap.SetWidth(system.GetSystemMetrics(platform::SM_CXSCREEN));
  bitmap.SetHeight(system.GetSystemMetrics(platform::SM_CYSCREEN));
}

void CopyScreenInto(TBitmap& bitmap) {
  TScreenSurface screen;
  bitmap.Canvas().CopyFrom(screen.Handle(), platform::SRCCOPY);
}

void CaptureToFile(const std::string& path) {
  TBitmap bitmap;
  SizeToPrimaryScreen(bitmap);
  CopyScreenInto(bitmap);
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(kCaptureQuality);
  jpeg.Assign(bitmap);
  jpeg.SaveToFile(path);
}
