// Fonts and colours as window descriptions give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

class TDfmValue;

using TColor = std::uint32_t;  // 0x00BBGGRR, or one of the system's colours

inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clWindowText = platform::clSystemWindowText;
inline constexpr TColor clBtnFace = platform::clSystemBtnFace;

// A colour named by its identifier (clBlue, clBtnFace, ...) or given as a number.
bool ReadColor(const TDfmValue& value, TColor& color);

class TFont {
 public:
  // Sets the part of the font that a "Font.<part>" property names.
  bool SetProperty(std::string_view part, const TDfmValue& value);
  // The font at the display's resolution, for a design at designPixelsPerInch.
  platform::Font Scaled(int pixelsPerInch, int designPixelsPerInch) const;

 private:
  std::string name_ = "MS Sans Serif";
  int height_ = -11;  // negative: the character height; positive: the cell height
  bool bold_ = false;
  bool underline_ = false;
  TColor color_ = clWindowText;
};

// A design-time length at the display's resolution.
int ScaleToDisplay(int length, int pixelsPerInch, int designPixelsPerInch);
