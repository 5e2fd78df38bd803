// The marker segments of a JPEG file, read the way a decoder walks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct JpegSegment {
  std::uint8_t marker = 0;          // the byte after FF
  std::size_t offset = 0;           // of the FF
  std::vector<std::uint8_t> bytes;  // the whole segment, marker included
};

struct JpegSegments {
  std::string problem;                // empty when the file is well formed
  std::vector<JpegSegment> segments;  // from the first after SOI up to SOS
  std::size_t scanOffset = 0;         // where the entropy-coded data begins
  std::size_t endOffset = 0;          // of the EOI marker
};

// A well-formed file is SOI, segments with lengths up to SOS, one scan in
// which every FF byte is stuffed with a zero, and EOI as its last two bytes.
JpegSegments ReadJpegSegments(const std::vector<std::uint8_t>& file);
