// The screen's size, drawing surfaces and bitmaps.
#include "platform/sim/SimSystem.h"

namespace platform::sim {

namespace {

constexpr const char* kInvalidHandle = "The handle is invalid.";
constexpr const char* kInvalidParameter = "The parameter is incorrect.";

}  // namespace

Handle SimSystem::GetDC(Handle window) {
  const std::size_t call = record_.Begin("GetDC", {window});
  Handle dc = 0;
  if (!Failing(call)) {
    // Window 0 stands for the whole screen, as in Windows, and so is not looked up in the table.
    if (window != 0 && windows_.Find(window) == nullptr) {
      SetError("Invalid window handle.");
    } else {
      dc = graphics_.GetDC(window);
    }
  }
  record_.End(call, std::int64_t{dc});
  return dc;
}

void SimSystem::ReleaseDC(Handle window, Handle dc) {
  record_.Add("ReleaseDC", {window, dc});
  // The window is compared first, since a released surface could no longer be asked for it. If it
  // does not match, ReleaseDC is not called at all and the surface stays alive.
  if (graphics_.WindowOf(dc) != window || !graphics_.ReleaseDC(dc)) {
    Misuse("ReleaseDC of a surface that GetDC did not give for that window");
  }
}

Handle SimSystem::CreateCompatibleDC(Handle dc) {
  const std::size_t call = record_.Begin("CreateCompatibleDC", {dc});
  Handle memory = 0;
  if (!Failing(call)) {
    memory = graphics_.CreateCompatibleDC(dc);
    if (memory == 0) SetError(kInvalidHandle);
  }
  record_.End(call, std::int64_t{memory});
  return memory;
}

void SimSystem::DeleteDC(Handle dc) {
  record_.Add("DeleteDC", {dc});
  if (!graphics_.DeleteDC(dc)) Misuse("DeleteDC of something that is no memory surface");
}

Handle SimSystem::CreateCompatibleBitmap(Handle dc, int width, int height) {
  const std::size_t call = record_.Begin("CreateCompatibleBitmap", {dc, width, height});
  Handle bitmap = 0;
  if (!Failing(call)) {
    // The surface is only checked for being one; the layout of the bitmap's memory comes from
    // bitmapLayout_. A bad surface and a refused size give different error texts.
    if (!graphics_.IsDC(dc)) {
      SetError(kInvalidHandle);
    } else {
      bitmap = graphics_.CreateBitmap(width, height, bitmapLayout_);
      if (bitmap == 0) SetError(kInvalidParameter);
    }
  }
  record_.End(call, std::int64_t{bitmap});
  return bitmap;
}

// Returns the object that was selected before, or 0 on failure. The caller needs it to put it
// back: a bitmap that is still selected cannot be deleted by DeleteObject.
Handle SimSystem::SelectObject(Handle dc, Handle object) {
  const std::size_t call = record_.Begin("SelectObject", {dc, object});
  Handle previous = 0;
  if (!Failing(call)) {
    previous = graphics_.SelectObject(dc, object);
    if (previous == 0) SetError(kInvalidHandle);
  }
  record_.End(call, std::int64_t{previous});
  return previous;
}

void SimSystem::DeleteObject(Handle object) {
  record_.Add("DeleteObject", {object});
  switch (graphics_.DeleteObject(object)) {
    case Graphics::Deletion::Deleted:
      break;
    case Graphics::Deletion::Unknown:
      // Deleting 0 is let pass, so cleanup code may hand over a handle it never received.
      if (object != 0) Misuse("DeleteObject of an unknown object");
      break;
    case Graphics::Deletion::StillSelected:
      Misuse("DeleteObject of a bitmap still selected into a surface; it stays alive");
      break;
  }
}

bool SimSystem::PatBltWhite(Handle dc, int width, int height) {
  const std::size_t call = record_.Begin("PatBltWhite", {dc, width, height});
  bool done = false;
  if (!Failing(call)) {
    done = graphics_.PatBltWhite(dc, width, height);
    if (!done) SetError(kInvalidHandle);
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

// The checks run in a fixed order: a refusal by the desktop, a scripted failure, the operation
// code, then the copy itself. The first that applies decides the error text.
bool SimSystem::StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           std::uint32_t rop) {
  const std::size_t call = record_.Begin(
      "StretchBlt",
      {destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop});
  bool done = false;
  // Cleared by every call, so ScreenCopyRefused speaks only of the latest StretchBlt.
  screenCopyRefused_ = false;
  // Only a copy from the screen meets the refusal; copies between memory surfaces leave it
  // waiting. A refused copy does not consult the scripted failures.
  if (screenRefusal_ && graphics_.IsScreenDC(source)) {
    screenCopyRefused_ = true;
    SetError(*screenRefusal_);
    // Used up by this one copy, so a second attempt can succeed.
    screenRefusal_.reset();
  } else if (!Failing(call)) {
    if (rop != platform::SRCCOPY) {
      SetError(kInvalidParameter);
    } else {
      Graphics::ScreenPicture screen;
      // Declared outside the block below because `screen` keeps a pointer to it, which must still
      // be valid when graphics_ does the copy.
      std::vector<std::uint8_t> picture;
      if (graphics_.IsScreenDC(source)) {
        // Composed at the moment of the copy, so the picture shows the windows as they stand now.
        // For other sources this work is skipped and `screen` stays empty.
        picture = screen_.Compose(windows_);
        const Handle window = graphics_.WindowOf(source);
        const platform::Rect origin = windows_.ScreenRect(window);
        // The picture covers the whole screen, so the position of the source surface's window goes
        // along with it.
        screen = {&picture, screen_.Width(), screen_.Height(), origin.left, origin.top};
      }
      done = graphics_.StretchBlt(destination, x, y, width, height, source, sourceX, sourceY,
                                  sourceWidth, sourceHeight, screen);
      if (!done) SetError(kInvalidParameter);
    }
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

bool SimSystem::ScreenCopyRefused() {
  record_.Add("ScreenCopyRefused", {}, std::int64_t{screenCopyRefused_});
  return screenCopyRefused_;
}

// The caller owns the returned pixels. Null means failure, either scripted or because graphics_
// gave nothing for this bitmap and size.
std::unique_ptr<platform::BitmapPixels> SimSystem::ReadBitmapPixels(Handle bitmap, int width,
                                                                    int height) {
  const std::size_t call = record_.Begin("ReadBitmapPixels", {bitmap, width, height});
  std::unique_ptr<platform::BitmapPixels> pixels;
  if (!Failing(call)) {
    pixels = graphics_.ReadBitmapPixels(bitmap, width, height);
    if (!pixels) SetError(kInvalidParameter);
  }
  record_.End(call, pixels ? 1 : 0);
  return pixels;
}

}  // namespace platform::sim
