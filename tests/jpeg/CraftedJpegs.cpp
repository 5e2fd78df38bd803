#include "CraftedJpegs.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

#include "AnnexK.h"
#include "JpegSegments.h"

namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStuffedZero = 0x00;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kProgressiveHuffman = 0xC2;
constexpr std::uint8_t kProgressiveArithmetic = 0xCA;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kQuantisationTables = 0xDB;
constexpr std::uint8_t kStartOfScan = 0xDA;

std::uint8_t Ramp(int position, int length) {
  return length > 1 ? static_cast<std::uint8_t>(position * 255 / (length - 1)) : 0;
}

std::vector<JSAMPLE> Pixels(const CraftedPicture& picture, int components) {
  std::vector<JSAMPLE> pixels;
  pixels.reserve(std::size_t(picture.width) * picture.height * components);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      switch (picture.colours) {
        case CraftedColours::Gray:
          pixels.push_back(Ramp(x, picture.width));
          break;
        case CraftedColours::Cmyk:
          pixels.insert(pixels.end(), {kCmykRed, kCmykGreen, kCmykBlue, 255});
          break;
        default:
          pixels.insert(pixels.end(), {Ramp(x, picture.width), 128, Ramp(y, picture.height)});
      }
    }
  }
  return pixels;
}

bool IsFrameHeader(std::uint8_t marker) {
  // SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Where the entropy-coded data that begin at `at` end: at the first marker
// that is neither a stuffed zero nor a restart marker.
std::size_t EndOfScanData(const std::vector<std::uint8_t>& file, std::size_t at) {
  for (; at + 1 < file.size(); ++at) {
    const std::uint8_t next = file[at + 1];
    if (file[at] == kMarkerPrefix && next != kStuffedZero &&
        (next < kFirstRestart || next > kLastRestart)) {
      return at;
    }
  }
  throw std::invalid_argument("the first scan has no end");
}

void AppendSegment(std::vector<std::uint8_t>& file, std::uint8_t marker,
                   const std::vector<std::uint8_t>& body) {
  const std::size_t length = body.size() + 2;
  file.insert(file.end(), {kMarkerPrefix, marker, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
  file.insert(file.end(), body.begin(), body.end());
}

template <std::size_t N>
std::vector<std::uint8_t> HuffmanTableBody(std::uint8_t classAndTable,
                                           const annex_k::HuffmanTable<N>& table) {
  std::vector<std::uint8_t> body{classAndTable};
  body.insert(body.end(), table.counts.begin(), table.counts.end());
  body.insert(body.end(), table.symbols.begin(), table.symbols.end());
  return body;
}

}  // namespace

// A test's own picture: a failure of the library ends the test program with
// the library's message, which is what such a failure deserves.
std::vector<std::uint8_t> EncodeCrafted(const CraftedPicture& picture) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* output = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &output, &size);

  const bool gray = picture.colours == CraftedColours::Gray;
  const bool cmyk = picture.colours == CraftedColours::Cmyk;
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = gray ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, picture.quality, TRUE);
  if (picture.colours == CraftedColours::YCbCr444) {
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
  }
  if (picture.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = picture.arithmetic ? TRUE : FALSE;
  cinfo.restart_in_rows = picture.restartRows;

  const std::vector<JSAMPLE> pixels = Pixels(picture, cinfo.input_components);
  const std::size_t stride = std::size_t(picture.width) * cinfo.input_components;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> file(output, output + size);
  std::free(output);
  return file;
}

std::vector<std::uint8_t> WithClaimedSize(std::vector<std::uint8_t> file, int width, int height) {
  for (const JpegSegment& segment : ReadJpegSegments(file).segments) {
    if (!IsFrameHeader(segment.marker)) continue;
    // FF, marker, length (2), precision, then height and width (2 each).
    const std::size_t size = segment.offset + 5;
    file[size] = static_cast<std::uint8_t>(height >> 8);
    file[size + 1] = static_cast<std::uint8_t>(height);
    file[size + 2] = static_cast<std::uint8_t>(width >> 8);
    file[size + 3] = static_cast<std::uint8_t>(width);
    return file;
  }
  throw std::invalid_argument("the file has no frame header");
}

std::vector<std::uint8_t> WithFirstScanRepeated(const std::vector<std::uint8_t>& file, int copies) {
  const JpegSegments segments = ReadJpegSegments(file);
  if (segments.segments.empty()) throw std::invalid_argument("the file has no scan");
  const std::size_t start = segments.segments.back().offset;
  const std::size_t end = EndOfScanData(file, segments.scanOffset);
  std::vector<std::uint8_t> repeated(file.begin(), file.begin() + start);
  for (int copy = 0; copy < copies; ++copy) {
    repeated.insert(repeated.end(), file.begin() + start, file.begin() + end);
  }
  repeated.insert(repeated.end(), file.begin() + end, file.end());
  return repeated;
}

std::vector<std::uint8_t> ProgressiveGray(int width, int height, bool arithmetic,
                                          const std::vector<ProgressiveScan>& scans) {
  std::vector<std::uint8_t> file{kMarkerPrefix, kStartOfImage};
  // The quantisation changes the pixels only, never the decoding's work.
  std::vector<std::uint8_t> quantisation(1 + 64, 1);
  quantisation[0] = 0;
  AppendSegment(file, kQuantisationTables, quantisation);
  AppendSegment(file, arithmetic ? kProgressiveArithmetic : kProgressiveHuffman,
                {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                 static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1,
                 0x11, 0});
  if (!arithmetic) {
    AppendSegment(file, kHuffmanTables, HuffmanTableBody(0x00, annex_k::kLuminanceDc));
    AppendSegment(file, kHuffmanTables, HuffmanTableBody(0x10, annex_k::kLuminanceAc));
  }
  for (const ProgressiveScan& scan : scans) {
    AppendSegment(file, kStartOfScan,
                  {1, 1, 0x00, static_cast<std::uint8_t>(scan.start),
                   static_cast<std::uint8_t>(scan.end),
                   static_cast<std::uint8_t>(scan.previousBit << 4 | scan.bit)});
    file.insert(file.end(), scan.data.begin(), scan.data.end());
  }
  file.insert(file.end(), {kMarkerPrefix, kEndOfImage});
  return file;
}

std::vector<std::uint8_t> EmptyRefinementScans(bool arithmetic) {
  std::vector<ProgressiveScan> scans{{0, 0, 0, 1, {}}, {1, 63, 0, 1, {}}};
  scans.insert(scans.end(), 198, {1, 63, 1, 0, {}});
  return ProgressiveGray(7800, 7800, arithmetic, scans);
}

std::vector<ProgressiveScan> RefinementsOfTheLastCoefficient() {
  // The arithmetic coder's few bytes for decisions it could predict.
  const std::vector<std::uint8_t> predicted{0x4B, 0xC6};
  const std::vector<std::uint8_t> firstOfTheHighest{0xA5, 0xE3};
  // The sign of every block's last coefficient where it first counts: a
  // start, then a run of bytes that code the same sign again and again.
  std::vector<std::uint8_t> signs{
      0x4B, 0xC6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x68, 0x74, 0x00, 0x9D, 0xD4, 0x00,
      0x00, 0xAF, 0xCA, 0x00, 0x00, 0x00, 0x0B, 0x97, 0x45, 0x98, 0x76, 0x83, 0x3E, 0x12,
      0x20, 0x45, 0xA5, 0x1D, 0x15, 0xC6, 0x45, 0x09, 0x6F, 0x17, 0x19, 0xB8, 0x00, 0x09,
      0xAA, 0x9E, 0x82, 0x3C, 0x87, 0x92, 0x8B, 0x0A, 0x2D, 0xD9, 0x36, 0x94};
  signs.insert(signs.end(), 237631, 0xAA);
  signs.push_back(0xB0);
  std::vector<ProgressiveScan> scans{{0, 0, 0, 1, predicted},
                                     {1, 5, 0, 2, firstOfTheHighest},
                                     {6, 63, 0, 2, firstOfTheHighest},
                                     {1, 63, 2, 1, signs},
                                     {0, 0, 1, 0, predicted}};
  scans.insert(scans.end(), 195, {1, 63, 1, 0, predicted});
  return scans;
}

std::vector<NamedJpeg> CraftedJpegs() {
  const std::vector<std::uint8_t> gray = EncodeCrafted({16, 16, CraftedColours::Gray});
  const std::vector<std::uint8_t> progressive = EncodeCrafted({16, 16, CraftedColours::Gray, true});
  std::vector<NamedJpeg> files = {
      {"baseline.jpg", EncodeCrafted({})},
      {"baseline-444.jpg", EncodeCrafted({64, 48, CraftedColours::YCbCr444})},
      {"gray.jpg", gray},
      {"cmyk.jpg", EncodeCrafted({16, 16, CraftedColours::Cmyk})},
      {"progressive.jpg", EncodeCrafted({64, 48, CraftedColours::YCbCr420, true})},
      {"restarts.jpg", EncodeCrafted({64, 48, CraftedColours::YCbCr420, false, false, 1})},
      {"odd-size.jpg", EncodeCrafted({37, 3, CraftedColours::YCbCr444})},
      {"claims-32768x32769.jpg", WithClaimedSize(gray, 32768, 32769)},
      {"claims-32768x32768.jpg", WithClaimedSize(gray, 32768, 32768)},
      // The largest square grey picture within the decoder's work bound.
      {"claims-10920x10920.jpg", WithClaimedSize(gray, 10920, 10920)},
      {"claims-65500x65500-progressive.jpg", WithClaimedSize(progressive, 65500, 65500)},
      {"scan-repeated-20000-times.jpg", WithFirstScanRepeated(progressive, 20000)},
      {"scan-refinements-empty-7800x7800.jpg", EmptyRefinementScans(false)},
      {"scan-refinements-empty-arithmetic-7800x7800.jpg", EmptyRefinementScans(true)},
      {"scan-refining-the-last-coefficient-195-times-7800x7800.jpg",
       ProgressiveGray(7800, 7800, true, RefinementsOfTheLastCoefficient())},
  };
#ifdef C_ARITH_CODING_SUPPORTED
  files.push_back(
      {"arithmetic.jpg", EncodeCrafted({64, 48, CraftedColours::YCbCr420, false, true})});
  files.push_back({"arithmetic-progressive.jpg",
                   EncodeCrafted({64, 48, CraftedColours::YCbCr420, true, true})});
#endif
  return files;
}

std::vector<NamedJpeg> SlowJpegs() {
  const std::vector<std::uint8_t> progressive = EncodeCrafted({16, 16, CraftedColours::Gray, true});
  // Every scan is a pass over all the picture's blocks, however few bytes it
  // has.
  return {{"scan-repeated-20000-times-7680x7680.jpg",
           WithFirstScanRepeated(WithClaimedSize(progressive, 7680, 7680), 20000)}};
}
