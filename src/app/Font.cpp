/*
 * Reads fonts and colours from description values and fits them to the display. TFont::SetProperty
 * takes one part at a time, and parts that are not given keep their defaults; Scaled then builds
 * the platform's font, with its height passed through ScaleToDisplay, which forms also use for
 * their client size.
 */
#include "app/Font.h"

#include <map>

#include "app/DfmReader.h"

bool ReadColor(const TDfmValue& value, TColor& color) {
  static const std::map<std::string, TColor, std::less<>> names = {
      {"clBlue", clBlue}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace}};
  if (value.IsInteger()) {
    color = static_cast<TColor>(value.AsInteger());
    return true;
  }
  if (!value.IsIdentifier()) return false;
  auto found = names.find(value.Text());
  if (found == names.end()) return false;
  color = found->second;
  return true;
}

bool TFont::SetProperty(std::string_view part, const TDfmValue& value) {
  if (part == "Name" && value.IsString()) {
    name_ = value.Text();
    return true;
  }
  if (part == "Height" && value.IsInteger()) {
    height_ = static_cast<int>(value.AsInteger());
    return true;
  }
  if (part == "Color") return ReadColor(value, color_);
  if (part == "Style" && value.IsSet()) {
    // The set replaces the whole style: a flag it does not list is turned off.
    bold_ = value.Contains("fsBold");
    underline_ = value.Contains("fsUnderline");
    return true;
  }
  return false;
}

platform::Font TFont::Scaled(int pixelsPerInch, int designPixelsPerInch) const {
  platform::Font font;
  font.name = name_;
  // The descriptions give character heights as negative numbers.
  int characterHeight = height_ < 0 ? -height_ : height_;
  font.height = ScaleToDisplay(characterHeight, pixelsPerInch, designPixelsPerInch);
  font.bold = bold_;
  font.underline = underline_;
  font.color = color_;
  return font;
}

int ScaleToDisplay(int length, int pixelsPerInch, int designPixelsPerInch) {
  // This also keeps a design resolution of zero from reaching the division.
  if (designPixelsPerInch <= 0 || pixelsPerInch == designPixelsPerInch) return length;
  // Rounded to the nearest pixel, as MulDiv does.
  long long scaled = static_cast<long long>(length) * pixelsPerInch;
  // From 96 to 144, a length of 11 gives (1584 + 48) / 96 = 17. Division cuts toward zero, so
  // negative lengths subtract the half: -11 gives -17.
  long long half = designPixelsPerInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / designPixelsPerInch
                                      : (scaled - half) / designPixelsPerInch);
}
