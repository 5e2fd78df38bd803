// Saving a JPEG image: what reaches the file, and what is left at the path
// when a step fails. The files are real, in a folder of the test's own.
#include <gtest/gtest.h>
#include <jerror.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "TestPictures.h"
#include "app/SystemAccess.h"
#include "jpeg/JPEG.h"
#include "platform/sim/SimSystem.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class SaveToFile : public ::testing::Test {
 protected:
  SaveToFile() {
    std::random_device random;
    folder_ = fs::temp_directory_path() /
              ("korvane-jpeg-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directory(folder_);
  }
  ~SaveToFile() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  std::string PathIn(const std::string& name) const { return (folder_ / name).string(); }
  // The names in the test's folder, hidden ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The capture's use of the image: quality 85, a bitmap as its source.
  static void SaveCapture(const TBitmap& bitmap, const std::string& path) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(kCaptureQuality);
    jpeg.Assign(bitmap);
    jpeg.SaveToFile(path);
  }

  void ExpectSystemLeftClean() const {
    EXPECT_EQ(sim_.Live().files, 0u);
    EXPECT_EQ(sim_.Misuses(), std::vector<std::string>{});
  }

  fs::path folder_;
  platform::sim::SimSystem sim_;
  SystemInstallation installation_{sim_};
};

TEST_F(SaveToFile, WritesTheEncodedFileInOneWriteAndMovesItIntoPlace) {
  const auto picture = MakeGradient(64, 48);
  const std::string path = PathIn("shot.jpg");
  SaveCapture(TBitmap(picture), path);

  EXPECT_EQ(ReadFile(path), EncodeToVector(*picture, kCaptureQuality));
  EXPECT_EQ(
      sim_.Record().Sequence({"GetFileAttributes", "CreateFile", "WriteFile", "FlushFileBuffers",
                              "CloseHandle", "ReplaceFile", "MoveFileEx", "DeleteFile"}),
      (std::vector<std::string>{"GetFileAttributes", "CreateFile", "WriteFile", "FlushFileBuffers",
                                "CloseHandle", "MoveFileEx"}));
  // The bytes go to a hidden file of its own in the same folder first.
  const std::string temporary =
      std::get<std::string>(sim_.Record().Named("CreateFile").at(0).args.at(0));
  EXPECT_EQ(fs::path(temporary).parent_path(), folder_);
  EXPECT_EQ(fs::path(temporary).filename().string().front(), '.');
  EXPECT_EQ(sim_.Record().Named("MoveFileEx").at(0).args, (platform::sim::Args{temporary, path}));
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.jpg"});
  ExpectSystemLeftClean();
  EXPECT_EQ(picture->ViewsHeld(), 0);
}

TEST_F(SaveToFile, ReplacesAnExistingFileInOneStepKeepingItsPermissions) {
  const auto picture = MakeGradient(20, 20);
  const std::string path = PathIn("shot.jpg");
  WriteFile(path, std::string(100000, 'x'));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  SaveCapture(TBitmap(picture), path);

  EXPECT_EQ(ReadFile(path), EncodeToVector(*picture, kCaptureQuality));
  // Windows keeps only whether a file is read-only.
  if (fs::path::preferred_separator == '/') {
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
  ASSERT_EQ(sim_.Record().Count("ReplaceFile"), 1u);
  EXPECT_EQ(sim_.Record().Named("ReplaceFile").at(0).args.at(0), platform::sim::Arg{path});
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.jpg"});
  ExpectSystemLeftClean();
}

TEST_F(SaveToFile, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsReplaced) {
  if (fs::path::preferred_separator != '/') GTEST_SKIP() << "links are a POSIX matter here";
  const auto picture = MakeGradient(20, 20);
  fs::create_directory(folder_ / "pictures");
  WriteFile(folder_ / "pictures" / "real.jpg", "old");
  fs::create_symlink(fs::path("pictures") / "real.jpg", folder_ / "link.jpg");
  fs::create_symlink(folder_ / "pictures" / "new.jpg", folder_ / "dangling.jpg");
  SaveCapture(TBitmap(picture), PathIn("link.jpg"));
  SaveCapture(TBitmap(picture), PathIn("dangling.jpg"));

  EXPECT_TRUE(fs::is_symlink(folder_ / "link.jpg"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.jpg"));
  EXPECT_EQ(ReadFile(folder_ / "pictures" / "real.jpg"), EncodeToVector(*picture, kCaptureQuality));
  EXPECT_EQ(ReadFile(folder_ / "pictures" / "new.jpg"), EncodeToVector(*picture, kCaptureQuality));
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.jpg", "link.jpg", "pictures"}));
  ExpectSystemLeftClean();
}

TEST_F(SaveToFile, SeveralMegabytesOfJpegAreSavedWhole) {
  const auto picture = MakeNoise(2400, 1800);
  const std::string path = PathIn("noise.jpg");
  SaveCapture(TBitmap(picture), path);

  const Bytes file = ReadFile(path);
  EXPECT_EQ(file, EncodeToVector(*picture, kCaptureQuality));
  const DecodedJpeg decoded = DecodeJpeg(file);
  ASSERT_TRUE(decoded.decoded) << "JPEG error #" << decoded.errorCode;
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, 2400);
  EXPECT_EQ(decoded.height, 1800);
}

TEST_F(SaveToFile, NewImageEncodesAtQuality90) {
  const auto picture = MakeGradient(32, 32);
  const std::string path = PathIn("default.jpg");
  TJPEGImage jpeg;
  jpeg.Assign(TBitmap(picture));
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), EncodeToVector(*picture, 90));
}

// The quality is kept in one byte as given; the encoder then brings it into
// 1 to 100.
struct StoredQuality {
  int given;
  int encodedAs;
};

class SaveToFileQuality : public SaveToFile, public ::testing::WithParamInterface<StoredQuality> {};

TEST_P(SaveToFileQuality, IsKeptInOneByte) {
  const auto picture = MakeGradient(32, 32);
  const std::string path = PathIn("quality.jpg");
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(GetParam().given);
  jpeg.Assign(TBitmap(picture));
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), EncodeToVector(*picture, GetParam().encodedAs));
}

INSTANTIATE_TEST_SUITE_P(Values, SaveToFileQuality,
                         ::testing::Values(StoredQuality{85, 85}, StoredQuality{256 + 85, 85},
                                           StoredQuality{300, 44}, StoredQuality{256, 1},
                                           StoredQuality{0, 1}, StoredQuality{200, 100}));

TEST_F(SaveToFile, AssignSharesTheBitmapsPixelsWithoutReadingThem) {
  const auto picture = MakeGradient(30, 20);
  TJPEGImage jpeg;
  EXPECT_EQ(jpeg.Width(), 0);
  EXPECT_EQ(jpeg.Height(), 0);
  {
    TBitmap bitmap(picture);
    jpeg.Assign(bitmap);
  }
  EXPECT_EQ(picture.use_count(), 2);
  EXPECT_EQ(picture->Reads(), 0);
  EXPECT_EQ(jpeg.Width(), 30);
  EXPECT_EQ(jpeg.Height(), 20);

  // The bitmap is gone; the image still has its pixels.
  const std::string path = PathIn("shared.jpg");
  jpeg.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), EncodeToVector(*picture, 90));
}

TEST_F(SaveToFile, NewSourceOrQualityIsEncodedAfresh) {
  const auto first = MakeGradient(24, 24);
  auto second = std::make_shared<BufferBitmapImage>(24, 24, platform::PixelOrder::BGR);
  second->Fill({255, 0, 0});
  TJPEGImage jpeg;
  jpeg.Assign(TBitmap(first));
  jpeg.SaveToFile(PathIn("first.jpg"));

  jpeg.Assign(TBitmap(second));
  jpeg.SaveToFile(PathIn("second.jpg"));
  EXPECT_EQ(ReadFile(PathIn("second.jpg")), EncodeToVector(*second, 90));

  jpeg.SetCompressionQuality(40);
  jpeg.SaveToFile(PathIn("third.jpg"));
  EXPECT_EQ(ReadFile(PathIn("third.jpg")), EncodeToVector(*second, 40));
}

// Paths where no file can be created, whoever runs the test.
enum class Unwritable {
  MissingFolder,
  ParentIsAFile,
  PathIsAFolder,
  PathIsAReadOnlyFile,
  NameTooLong
};

class SaveToFileCreateFailure : public SaveToFile,
                                public ::testing::WithParamInterface<Unwritable> {
 protected:
  std::string Prepare() {
    switch (GetParam()) {
      case Unwritable::MissingFolder:
        return PathIn("missing") + std::string(1, fs::path::preferred_separator) + "shot.jpg";
      case Unwritable::ParentIsAFile:
        WriteFile(folder_ / "plain", "not a folder");
        return PathIn("plain") + std::string(1, fs::path::preferred_separator) + "shot.jpg";
      case Unwritable::PathIsAFolder:
        fs::create_directory(folder_ / "shot.jpg");
        return PathIn("shot.jpg");
      case Unwritable::PathIsAReadOnlyFile:
        WriteFile(folder_ / "shot.jpg", "kept");
        fs::permissions(folder_ / "shot.jpg",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return PathIn("shot.jpg");
      case Unwritable::NameTooLong:
        // Longer than any file system takes for one name.
        return PathIn(std::string(300, 'n') + ".jpg");
    }
    return {};
  }
};

TEST_P(SaveToFileCreateFailure, IsEFCreateErrorNamingThePathAndWritesNothing) {
  const std::string path = Prepare();
  const auto before = std::distance(fs::recursive_directory_iterator(folder_), {});
  try {
    SaveCapture(TBitmap(MakeGradient(16, 16)), path);
    FAIL() << "saved to " << path;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + path);
  }
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(folder_), {}), before);
  if (GetParam() == Unwritable::PathIsAReadOnlyFile) {
    EXPECT_EQ(ReadFile(path), (Bytes{'k', 'e', 'p', 't'}));
  }
  EXPECT_EQ(sim_.Record().Count("WriteFile"), 0u);
  ExpectSystemLeftClean();
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveToFileCreateFailure,
                         ::testing::Values(Unwritable::MissingFolder, Unwritable::ParentIsAFile,
                                           Unwritable::PathIsAFolder,
                                           Unwritable::PathIsAReadOnlyFile,
                                           Unwritable::NameTooLong),
                         [](const auto& info) {
                           switch (info.param) {
                             case Unwritable::MissingFolder:
                               return std::string("MissingFolder");
                             case Unwritable::ParentIsAFile:
                               return std::string("ParentIsAFile");
                             case Unwritable::PathIsAFolder:
                               return std::string("PathIsAFolder");
                             case Unwritable::PathIsAReadOnlyFile:
                               return std::string("PathIsAReadOnlyFile");
                             case Unwritable::NameTooLong:
                               return std::string("NameTooLong");
                           }
                           return std::string();
                         });

TEST_F(SaveToFile, ReadOnlyFolderIsEFCreateError) {
  const fs::path readOnly = folder_ / "read-only";
  fs::create_directory(readOnly);
  fs::permissions(readOnly,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const fs::path probe = readOnly / "probe";
  if (std::ofstream(probe)) {
    fs::remove(probe);
    GTEST_SKIP() << "permission bits do not keep this user from writing to a folder";
  }
  const std::string path = (readOnly / "shot.jpg").string();
  try {
    SaveCapture(TBitmap(MakeGradient(16, 16)), path);
    FAIL() << "saved to " << path;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + path);
  }
  EXPECT_TRUE(fs::is_empty(readOnly));
  ExpectSystemLeftClean();
}

TEST_F(SaveToFile, FailedEncodingLeavesTheExistingFileAlone) {
  const std::string path = PathIn("old.jpg");
  const std::string before = "the picture saved before";
  WriteFile(path, before);
  auto unreadable = std::make_shared<BufferBitmapImage>(16, 16, platform::PixelOrder::BGRX);
  unreadable->FailReads("Not enough storage is available to process this command.");

  try {
    SaveCapture(TBitmap(unreadable), path);
    FAIL() << "saved unreadable pixels";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "Not enough storage is available to process this command.");
  }
  try {
    TJPEGImage empty;
    empty.SaveToFile(path);
    FAIL() << "saved an image without a source";
  } catch (const EJPEG& error) {
    EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(JERR_EMPTY_IMAGE));
  }

  EXPECT_EQ(ReadFile(path), Bytes(before.begin(), before.end()));
  EXPECT_EQ(sim_.Record().Count("CreateFile"), 0u);
  EXPECT_EQ(unreadable->ViewsHeld(), 0);
}

// A step of the save that fails, with the system's text for it, and the
// message the save then gives.
struct FailingStep {
  const char* call;
  std::string systemText;
  std::string reason;  // empty: the file cannot be created
  bool replacing;      // a file stands at the path before
};

void PrintTo(const FailingStep& step, std::ostream* out) { *out << step.call; }

class SaveToFileFailingStep : public SaveToFile,
                              public ::testing::WithParamInterface<FailingStep> {};

TEST_P(SaveToFileFailingStep, LeavesWhatStoodAtThePathAndNamesTheReason) {
  const FailingStep& step = GetParam();
  const bool replacing = step.replacing;
  const std::string path = PathIn("shot.jpg");
  const std::string before = "the picture saved before";
  if (replacing) WriteFile(path, before);
  const char* placing = replacing ? "ReplaceFile" : "MoveFileEx";
  sim_.Fail(step.call, step.systemText);

  try {
    SaveCapture(TBitmap(MakeGradient(200, 100)), path);
    FAIL() << "a failing " << step.call << " went unreported";
  } catch (const EStreamError& error) {
    EXPECT_EQ(error.Message(), step.reason.empty()
                                   ? "Cannot create file " + path
                                   : "Cannot write file " + path + ": " + step.reason);
  }
  EXPECT_EQ(Names(), replacing ? std::vector<std::string>{"shot.jpg"} : std::vector<std::string>{});
  if (replacing) {
    EXPECT_EQ(ReadFile(path), Bytes(before.begin(), before.end()));
  }
  EXPECT_EQ(sim_.Record().Count(placing), std::string(step.call) == placing ? 1u : 0u);
  ExpectSystemLeftClean();
}

// Every step, over an old file and where there is none; the old file is put
// aside by ReplaceFile only, a new one placed by MoveFileEx only.
std::vector<FailingStep> FailingSteps() {
  const std::vector<FailingStep> steps = {
      {"GetFileAttributes", "The filename or extension is too long.", "", false},
      {"CreateFile", "Access is denied.", "", false},
      {"WriteFile", "There is not enough space on the disk.",
       "There is not enough space on the disk.", false},
      {"WriteFile", "", "not all bytes were written", false},
      {"FlushFileBuffers", "The request could not be performed because of an I/O device error.",
       "The request could not be performed because of an I/O device error.", false},
      {"CloseHandle", "The specified network name is no longer available.",
       "The specified network name is no longer available.", false},
  };
  std::vector<FailingStep> cases;
  for (FailingStep step : steps) {
    cases.push_back(step);
    step.replacing = true;
    cases.push_back(step);
  }
  cases.push_back({"ReplaceFile",
                   "The process cannot access the file because it is being used by another "
                   "process.",
                   "The process cannot access the file because it is being used by another "
                   "process.",
                   true});
  cases.push_back({"MoveFileEx", "Cannot create a file when that file already exists.",
                   "Cannot create a file when that file already exists.", false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveToFileFailingStep, ::testing::ValuesIn(FailingSteps()),
                         [](const auto& info) {
                           return std::string(info.param.call) + std::to_string(info.index) +
                                  (info.param.replacing ? "Replacing" : "New");
                         });

}  // namespace
