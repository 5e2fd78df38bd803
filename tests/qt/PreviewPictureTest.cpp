// The save dialog's preview on the real file system: pictures by their
// content, whatever their name; pipes and devices never opened; huge and
// sparse files read no further than the decoder's bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "CraftedJpegs.h"
#include "jpeg/Decompression.h"
#include "platform/qt/PreviewPicture.h"
#include "support/TestFolder.h"

namespace platform::qt {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 160;
const QSize kBox(kSide, kSide);
constexpr std::uint64_t kPictureAndOnePart = 1 << 20;
// Far longer than reading a small file takes on a loaded machine.
constexpr auto kDeadline = std::chrono::seconds(30);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::uint64_t size = 0) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // What lies past the bytes is a hole: it takes no room on the disk.
  if (size > bytes.size()) fs::resize_file(path, size);
}

// What this process has read from files so far: bytes, and system calls.
struct Reads {
  std::uint64_t bytes = 0;
  std::uint64_t calls = 0;
};

Reads ReadsSoFar() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t value = 0;
  Reads reads;
  while (io >> field >> value) {
    if (field == "rchar:") reads.bytes = value;
    if (field == "syscr:") reads.calls = value;
  }
  return reads;
}

class PreviewPictureTest : public ::testing::Test {
 protected:
  std::string PathIn(const std::string& name) const { return folder_.PathIn(name); }

  // Reads the path as the pane does, with what it read from files; each
  // look at the counts is a read of its own, which is left out.
  std::optional<PreviewPicture> Read(const std::string& path, Reads& reads) {
    const Reads first = ReadsSoFar();
    const Reads before = ReadsSoFar();
    std::optional<PreviewPicture> picture = ReadPreviewPicture(QString::fromStdString(path), kBox);
    const Reads after = ReadsSoFar();
    reads.bytes = after.bytes - before.bytes - (before.bytes - first.bytes);
    reads.calls = after.calls - before.calls - (before.calls - first.calls);
    return picture;
  }

  std::optional<PreviewPicture> Read(const std::string& path) {
    Reads ignored;
    return Read(path, ignored);
  }

  TestFolder folder_{"korvane-preview-"};
};

TEST_F(PreviewPictureTest, JpegFileIsFittedIntoTheBox) {
  WriteFile(PathIn("picture.jpg"), EncodeCrafted({64, 48}));
  const std::optional<PreviewPicture> picture = Read(PathIn("picture.jpg"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size, QSize(64, 48));
  EXPECT_EQ(picture->image.size(), QSize(160, 120));
  // The gradient's top left is black with half a green, its bottom right
  // red and blue.
  EXPECT_NEAR(qRed(picture->image.pixel(2, 2)), 0, 12);
  EXPECT_NEAR(qGreen(picture->image.pixel(2, 2)), 128, 12);
  EXPECT_NEAR(qRed(picture->image.pixel(157, 117)), 255, 12);
  EXPECT_NEAR(qBlue(picture->image.pixel(157, 117)), 255, 12);
}

TEST_F(PreviewPictureTest, PictureIsReadByWhatItHoldsNotByItsName) {
  QImage png(20, 10, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(QString::fromStdString(PathIn("png.jpg")), "PNG"));
  WriteFile(PathIn("jpeg.png"), EncodeCrafted({64, 48}));
  for (const auto& [name, size] :
       {std::pair{"png.jpg", QSize(20, 10)}, {"jpeg.png", QSize(64, 48)}}) {
    SCOPED_TRACE(name);
    const std::optional<PreviewPicture> picture = Read(PathIn(name));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size, size);
    EXPECT_EQ(picture->image.size(), size.scaled(kBox, Qt::KeepAspectRatio));
  }
}

TEST_F(PreviewPictureTest, FilesWithoutAPictureShowNone) {
  const std::vector<std::uint8_t> whole = EncodeCrafted({64, 48});
  WriteFile(PathIn("empty.jpg"), {});
  WriteFile(PathIn("text.jpg"), {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  WriteFile(PathIn("header-only.jpg"), {whole.begin(), whole.begin() + 100});
  fs::create_directory(folder_.Path() / "folder.jpg");
  for (const char* name :
       {"empty.jpg", "text.jpg", "header-only.jpg", "folder.jpg", "missing.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Read(PathIn(name)));
  }
}

// Opening a pipe for reading waits for a writer; the preview never opens one.
TEST_F(PreviewPictureTest, PipeIsNeverOpened) {
  const std::string pipe = PathIn("pipe.jpg");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  auto read = std::async(std::launch::async, [&] { return Read(pipe); });
  if (read.wait_for(kDeadline) != std::future_status::ready) {
    // A writer that comes and goes lets the opening and then the reading
    // go, so that the test can end.
    ::close(::open(pipe.c_str(), O_WRONLY));
    read.wait();
    FAIL() << "the preview waited on the pipe";
  }
  EXPECT_FALSE(read.get());
}

TEST_F(PreviewPictureTest, DeviceIsNeverRead) {
  fs::create_symlink("/dev/zero", folder_.Path() / "device.jpg");
  Reads reads;
  EXPECT_FALSE(Read(PathIn("device.jpg"), reads));
  EXPECT_EQ(reads.bytes, 0u);
}

// 64 GiB of nothing behind a start marker, or behind nothing, take no room
// on the disk; without a bound the preview would read them all.
TEST_F(PreviewPictureTest, SparseFileIsReadNoFurtherThanTheBound) {
  constexpr std::uint64_t kSize = std::uint64_t{64} << 30;
  for (const auto& [name, start] : {std::pair{"sparse.jpg", std::vector<std::uint8_t>{0xFF, 0xD8}},
                                    {"sparse.png", std::vector<std::uint8_t>{}}}) {
    SCOPED_TRACE(name);
    try {
      WriteFile(PathIn(name), start, kSize);
    } catch (const fs::filesystem_error& error) {
      GTEST_SKIP() << "the test's file system holds no file of 64 GiB: " << error.what();
    }
    Reads reads;
    EXPECT_FALSE(Read(PathIn(name), reads));
    EXPECT_LE(reads.bytes, kMostBytesRead + kPictureAndOnePart);
  }
}

TEST_F(PreviewPictureTest, HugeFileIsReadNoFurtherThanItsPicture) {
  std::vector<std::uint8_t> picture = EncodeCrafted({64, 48});
  picture.resize(picture.size() - 2);  // no end marker: more data could follow
  WriteFile(PathIn("huge.jpg"), picture, std::uint64_t{3} << 30);
  Reads reads;
  const std::optional<PreviewPicture> read = Read(PathIn("huge.jpg"), reads);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size, QSize(64, 48));
  EXPECT_LE(reads.bytes, kPictureAndOnePart);
}

// Pictures in text, which Qt's readers take a byte at a time: at a system
// call for each, a file of tens of megabytes kept the dialog busy for half a
// minute.
std::string AsciiGray(int side) {
  std::string text = "P2\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
  for (int pixel = 0; pixel < side * side; ++pixel) text += pixel % 2 ? "255 " : "0 ";
  return text;
}

std::string GrayAfterAComment(std::size_t commentSize) {
  return "P5\n#" + std::string(commentSize, 'x') + "\n2 2\n255\n" + std::string(4, '\x80');
}

std::string Bitmap(int side) {
  const std::string size = std::to_string(side);
  std::string text = "#define picture_width " + size + "\n#define picture_height " + size +
                     "\nstatic char picture_bits[] = {\n";
  for (int byte = 0; byte < (side + 7) / 8 * side; ++byte) text += "0x55,";
  return text + "};\n";
}

struct TextPicture {
  const char* name;
  std::string text;
  QSize size;
};

TEST_F(PreviewPictureTest, TextPictureIsReadInFewSystemCalls) {
  const TextPicture pictures[] = {{"ascii.jpg", AsciiGray(400), QSize(400, 400)},
                                  {"comment.jpg", GrayAfterAComment(1 << 20), QSize(2, 2)},
                                  {"bitmap.jpg", Bitmap(1000), QSize(1000, 1000)}};
  for (const TextPicture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    WriteFile(PathIn(picture.name), {picture.text.begin(), picture.text.end()});
    Reads reads;
    const std::optional<PreviewPicture> read = Read(PathIn(picture.name), reads);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size, picture.size);
    // A part of the file in each call, however little the reader asks for.
    EXPECT_LE(reads.calls, picture.text.size() / 4096 + 16);
  }
}

// The largest grey picture the decoder's work bound lets it decode.
TEST_F(PreviewPictureTest, HeaderClaimingAHugeSizeIsShownSmall) {
  const std::vector<std::uint8_t> gray = EncodeCrafted({16, 16, CraftedColours::Gray});
  WriteFile(PathIn("claims.jpg"), WithClaimedSize(gray, 10920, 10920));
  const std::optional<PreviewPicture> picture = Read(PathIn("claims.jpg"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size, QSize(10920, 10920));
  EXPECT_EQ(picture->image.size(), kBox);
}

TEST_F(PreviewPictureTest, HeaderClaimingMoreWorkThanTheBoundShowsNone) {
  const std::vector<std::uint8_t> gray = EncodeCrafted({16, 16, CraftedColours::Gray});
  WriteFile(PathIn("claims.jpg"), WithClaimedSize(gray, 32768, 32769));
  EXPECT_FALSE(Read(PathIn("claims.jpg")));
}

TEST_F(PreviewPictureTest, ScanRepeatedThousandsOfTimesShowsNone) {
  const std::vector<std::uint8_t> progressive = EncodeCrafted({16, 16, CraftedColours::Gray, true});
  WriteFile(PathIn("scans.jpg"), WithFirstScanRepeated(progressive, 20000));
  EXPECT_FALSE(Read(PathIn("scans.jpg")));
}

}  // namespace
}  // namespace platform::qt
