#include "JpegSegments.h"

namespace {
constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kStuffedZero = 0x00;
}  // namespace

JpegSegments ReadJpegSegments(const std::vector<std::uint8_t>& file) {
  JpegSegments result;
  if (file.size() < 4 || file[0] != kMarkerPrefix || file[1] != kStartOfImage) {
    result.problem = "no SOI at the start";
    return result;
  }
  std::size_t at = 2;
  for (;;) {
    if (at + 4 > file.size() || file[at] != kMarkerPrefix) {
      result.problem = "no marker at " + std::to_string(at);
      return result;
    }
    const std::size_t length = std::size_t(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) {
      result.problem = "segment at " + std::to_string(at) + " runs past the end";
      return result;
    }
    JpegSegment segment;
    segment.marker = file[at + 1];
    segment.offset = at;
    segment.bytes.assign(file.begin() + at, file.begin() + at + 2 + length);
    const bool scanFollows = segment.marker == kStartOfScan;
    result.segments.push_back(std::move(segment));
    at += 2 + length;
    if (scanFollows) break;
  }
  result.scanOffset = at;
  for (; at + 1 < file.size(); ++at) {
    if (file[at] != kMarkerPrefix) continue;
    if (file[at + 1] == kStuffedZero) {
      ++at;
      continue;
    }
    if (file[at + 1] == kEndOfImage && at + 2 == file.size()) {
      result.endOffset = at;
      return result;
    }
    result.problem =
        "marker FF " + std::to_string(file[at + 1]) + " inside the scan at " + std::to_string(at);
    return result;
  }
  result.problem = "no EOI at the end";
  return result;
}
