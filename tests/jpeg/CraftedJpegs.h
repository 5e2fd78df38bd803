// JPEG files made with the library's own compressor in ways the program's
// writer never makes them, and made hostile the ways a preview must survive.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

enum class CraftedColours { YCbCr420, YCbCr444, Gray, Cmyk };

struct CraftedPicture {
  int width = 64;
  int height = 48;
  CraftedColours colours = CraftedColours::YCbCr420;
  bool progressive = false;
  bool arithmetic = false;  // only where the library was built with the encoder
  int restartRows = 0;
  int quality = 75;
};

// A CMYK picture is all of this colour: its inks stored inverted, as
// Adobe's programs store them, cyan as the red, magenta as the green, yellow
// as the blue, and no black.
inline constexpr std::uint8_t kCmykRed = 200;
inline constexpr std::uint8_t kCmykGreen = 40;
inline constexpr std::uint8_t kCmykBlue = 160;

// The other pictures rise in red from left to right and in blue from top to
// bottom, green halfway.
std::vector<std::uint8_t> EncodeCrafted(const CraftedPicture& picture);

// The file with its frame header claiming another size, the rest unchanged.
std::vector<std::uint8_t> WithClaimedSize(std::vector<std::uint8_t> file, int width, int height);
// The file with its first scan, header and data, standing `copies` times
// where it stood once.
std::vector<std::uint8_t> WithFirstScanRepeated(const std::vector<std::uint8_t>& file, int copies);

struct NamedJpeg {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A test that fails names the file, not its bytes.
inline void PrintTo(const NamedJpeg& file, std::ostream* out) { *out << file.name; }

// Files of every kind the library reads, good and hostile, under names that
// say what they are, each quick to decode or to refuse: the seeds of the
// decoder's fuzzing, and files the end-to-end tests put before the save
// dialog.
std::vector<NamedJpeg> CraftedJpegs();
// Hostile files that keep a decoder without bounds busy for minutes, for the
// end-to-end tests; too slow for fuzzing even within the bounds.
std::vector<NamedJpeg> SlowJpegs();
