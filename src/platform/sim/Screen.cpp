/*
 * Builds the monitor's picture in two layers: the desktop's pixels, made from the fill on first
 * need and kept, and the drawn windows as solid rectangles on a copy of them. An empty desktop_
 * means that the pixels must be made, so a change of the size or the fill clears it. SetPixels
 * puts given pixels there instead.
 */
#include "platform/sim/Screen.h"

#include <algorithm>
#include <array>

namespace platform::sim {

Color WindowColor(int paintIndex) {
  static constexpr std::array<Color, 8> kPalette = {{
      {0, 0, 255},    // red
      {0, 200, 0},    // green
      {255, 0, 0},    // blue
      {0, 255, 255},  // yellow
      {255, 0, 255},  // magenta
      {255, 255, 0},  // cyan
      {0, 128, 255},  // orange
      {128, 0, 128},  // purple
  }};
  // Index 8 starts again at red, so windows 0 and 8 share a colour.
  return kPalette[static_cast<std::size_t>(paintIndex) % kPalette.size()];
}

Screen::Screen() : fill_(Gradient(width_, height_)) {}

Screen::Fill Screen::Gradient(int width, int height) {
  return [width, height](int x, int y) {
    // Dividing by the last index lets the far edge reach 255: at width 800, x 400 gives 127 and x
    // 799 gives 255. The floor of 1 avoids a division by zero on a screen one pixel wide.
    return Color{static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)),
                 static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)), 128};
  };
}

void Screen::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  // A fill of the test's own stays; the default gradient and given pixels
  // are made anew for the size.
  if (!ownFill_) fill_ = Gradient(width, height);
  desktop_.clear();
}

void Screen::SetFill(Fill fill) {
  fill_ = std::move(fill);
  ownFill_ = true;
  desktop_.clear();
}

void Screen::SetPixels(std::vector<std::uint8_t> bgrx) {
  desktop_ = std::move(bgrx);
  // Missing bytes are filled with zeros and extra ones cut, so Compose can count on full rows.
  desktop_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  fill_ = Gradient(width_, height_);
  ownFill_ = false;
}

const std::vector<std::uint8_t>& Screen::Desktop() const {
  if (desktop_.empty()) {
    desktop_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    std::uint8_t* out = desktop_.data();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x, out += 4) {
        const Color color = fill_(x, y);
        out[0] = color.blue;
        out[1] = color.green;
        out[2] = color.red;
        out[3] = 0;
      }
    }
  }
  return desktop_;
}

std::vector<std::uint8_t> Screen::Compose(const WindowTable& windows) const {
  std::vector<std::uint8_t> picture = Desktop();
  for (platform::Handle handle : windows.VisibleStack()) {
    const WindowInfo* window = windows.Find(handle);
    if (!WindowTable::IsDrawn(*window)) continue;
    const Color color = WindowColor(window->paintIndex);
    const platform::Rect& rect = window->rect;
    // The part of a window outside the screen is cut off, as it has no place in the picture.
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, width_);
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
      std::uint8_t* out = picture.data() + (static_cast<std::size_t>(y) * width_ + left) * 4;
      for (int x = left; x < right; ++x, out += 4) {
        out[0] = color.blue;
        out[1] = color.green;
        out[2] = color.red;
      }
    }
  }
  return picture;
}

}  // namespace platform::sim
