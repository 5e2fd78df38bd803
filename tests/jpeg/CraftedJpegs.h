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

// One scan of a progressive grey file: the coefficients it codes, from
// `start` to `end` in zigzag order, and the bit it codes of them, after
// `previousBit` (T.81's Ss, Se, Al and Ah), with its entropy-coded data.
struct ProgressiveScan {
  int start = 0;
  int end = 0;
  int previousBit = 0;
  int bit = 0;
  std::vector<std::uint8_t> data;
};

// A progressive grey file of that size made of nothing but its tables and
// its scans, each as given: the decoder passes over all of a scan's blocks
// however few data it has, and reads what is missing as zeros.
std::vector<std::uint8_t> ProgressiveGray(int width, int height, bool arithmetic,
                                          const std::vector<ProgressiveScan>& scans);
// 7800 x 7800 grey pixels in a DC scan, a scan of the rest, then 198
// refinements, all without data: each refinement a pass over every
// coefficient.
std::vector<std::uint8_t> EmptyRefinementScans(bool arithmetic);
// The scans of 7800 x 7800 grey pixels whose blocks are zero but for their
// last coefficient, as the library's arithmetic encoder writes them in its
// simple progression, with the last scan repeated up to 200 scans. Every
// block's last coefficient is refined again in every repetition, a walk over
// all its coefficients, and the 240 kB keep a decoder without a bound on its
// work busy for half a minute.
std::vector<ProgressiveScan> RefinementsOfTheLastCoefficient();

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
