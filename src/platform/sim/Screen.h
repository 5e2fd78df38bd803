// The primary monitor: its size, the desktop's own pixels, and the picture
// the user sees, with every visible window of the sim drawn on top.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sim/WindowTable.h"

namespace platform::sim {

struct Color {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  bool operator==(const Color&) const = default;
};

// A visible form or system window (save dialog, message box, message window,
// pop-up menu) is drawn as a solid rectangle over its whole outer frame, in
// the colour of its number among the drawn windows: one of eight saturated
// colours, repeating.
Color WindowColor(int paintIndex);

class Screen {
 public:
  using Fill = std::function<Color(int x, int y)>;

  Screen();
  // The desktop keeps a fill of the test's own; the default one and pixels
  // given as such go back to the default for the new size.
  void SetSize(int width, int height);
  void SetFill(Fill fill);
  // Top-down rows of BGRX samples, width * height * 4 bytes, for the size
  // set now.
  void SetPixels(std::vector<std::uint8_t> bgrx);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The picture on the screen now: the desktop with the windows drawn over
  // it, bottom first, as top-down BGRX rows.
  std::vector<std::uint8_t> Compose(const WindowTable& windows) const;

  // The default desktop: blue rises from left to right, green from top to
  // bottom, red stays at 128.
  static Fill Gradient(int width, int height);

 private:
  const std::vector<std::uint8_t>& Desktop() const;

  int width_ = 800;
  int height_ = 600;
  Fill fill_;
  bool ownFill_ = false;
  mutable std::vector<std::uint8_t> desktop_;  // the desktop's pixels, made when first needed
};

}  // namespace platform::sim
