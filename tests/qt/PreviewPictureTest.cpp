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

// The bytes this process has read from files so far.
std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return 0;
}

class PreviewPictureTest : public ::testing::Test {
 protected:
  std::string PathIn(const std::string& name) const { return folder_.PathIn(name); }

  // Reads the path as the pane does, with the bytes it read from files;
  // each look at the count is a read of its own, which is left out.
  std::optional<PreviewPicture> Read(const std::string& path, std::uint64_t& bytesRead) {
    const std::uint64_t first = BytesReadSoFar();
    const std::uint64_t before = BytesReadSoFar();
    std::optional<PreviewPicture> picture = ReadPreviewPicture(QString::fromStdString(path), kBox);
    bytesRead = BytesReadSoFar() - before - (before - first);
    return picture;
  }

  std::optional<PreviewPicture> Read(const std::string& path) {
    std::uint64_t ignored = 0;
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
  std::uint64_t bytesRead = 0;
  EXPECT_FALSE(Read(PathIn("device.jpg"), bytesRead));
  EXPECT_EQ(bytesRead, 0u);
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
    std::uint64_t bytesRead = 0;
    EXPECT_FALSE(Read(PathIn(name), bytesRead));
    EXPECT_LE(bytesRead, kMostBytesRead + kPictureAndOnePart);
  }
}

TEST_F(PreviewPictureTest, HugeFileIsReadNoFurtherThanItsPicture) {
  std::vector<std::uint8_t> picture = EncodeCrafted({64, 48});
  picture.resize(picture.size() - 2);  // no end marker: more data could follow
  WriteFile(PathIn("huge.jpg"), picture, std::uint64_t{3} << 30);
  std::uint64_t bytesRead = 0;
  const std::optional<PreviewPicture> read = Read(PathIn("huge.jpg"), bytesRead);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size, QSize(64, 48));
  EXPECT_LE(bytesRead, kPictureAndOnePart);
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
