// Writing a file whole: what reaches the file, and what is left at the path
// when a step fails. The files are real, in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/FileWriting.h"
#include "app/SysUtils.h"
#include "app/SystemAccess.h"
#include "platform/sim/SimSystem.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Bytes unlike their neighbours, so that one lost, added or moved shows.
Bytes Content(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

class FileWriting : public ::testing::Test {
 protected:
  void Write(const std::string& path) { WriteWholeFile(path, content_.data(), content_.size()); }

  void ExpectSystemLeftClean() const {
    EXPECT_EQ(sim_.Live().files, 0u);
    EXPECT_EQ(sim_.Misuses(), std::vector<std::string>{});
  }

  const Bytes content_ = Content(20000);
  TestFolder folder_{"korvane-files-"};
  platform::sim::SimSystem sim_;
  SystemInstallation installation_{sim_};
};

TEST_F(FileWriting, WritesTheBytesInOneWriteToAHiddenFileBesideAndMovesItIntoPlace) {
  const std::string path = folder_.PathIn("shot.jpg");
  Write(path);

  EXPECT_EQ(ReadBytes(path), content_);
  EXPECT_EQ(
      sim_.Record().Sequence({"GetFileAttributes", "CreateFile", "WriteFile", "FlushFileBuffers",
                              "CloseHandle", "ReplaceFile", "MoveFileEx", "DeleteFile"}),
      (std::vector<std::string>{"GetFileAttributes", "CreateFile", "WriteFile", "FlushFileBuffers",
                                "CloseHandle", "MoveFileEx"}));
  // The bytes go to a hidden file of its own in the same folder first.
  const std::string temporary =
      std::get<std::string>(sim_.Record().Named("CreateFile").at(0).args.at(0));
  EXPECT_EQ(fs::path(temporary).parent_path(), folder_.Path());
  EXPECT_EQ(fs::path(temporary).filename().string().front(), '.');
  EXPECT_EQ(sim_.Record().Named("MoveFileEx").at(0).args, (platform::sim::Args{temporary, path}));
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"shot.jpg"});
  ExpectSystemLeftClean();
}

TEST_F(FileWriting, ReplacesAnExistingFileInOneStepKeepingItsPermissions) {
  const std::string path = folder_.PathIn("shot.jpg");
  WriteText(path, std::string(100000, 'x'));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  Write(path);

  EXPECT_EQ(ReadBytes(path), content_);
  // Windows keeps only whether a file is read-only.
  if (fs::path::preferred_separator == '/') {
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
  ASSERT_EQ(sim_.Record().Count("ReplaceFile"), 1u);
  EXPECT_EQ(sim_.Record().Named("ReplaceFile").at(0).args.at(0), platform::sim::Arg{path});
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"shot.jpg"});
  ExpectSystemLeftClean();
}

TEST_F(FileWriting, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsReplaced) {
  if (fs::path::preferred_separator != '/') GTEST_SKIP() << "links are a POSIX matter here";
  fs::create_directory(folder_.Path() / "pictures");
  WriteText(folder_.Path() / "pictures" / "real.jpg", "old");
  fs::create_symlink(fs::path("pictures") / "real.jpg", folder_.Path() / "link.jpg");
  fs::create_symlink(folder_.Path() / "pictures" / "new.jpg", folder_.Path() / "dangling.jpg");
  Write(folder_.PathIn("link.jpg"));
  Write(folder_.PathIn("dangling.jpg"));

  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "link.jpg"));
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "dangling.jpg"));
  EXPECT_EQ(ReadBytes(folder_.Path() / "pictures" / "real.jpg"), content_);
  EXPECT_EQ(ReadBytes(folder_.Path() / "pictures" / "new.jpg"), content_);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"dangling.jpg", "link.jpg", "pictures"}));
  ExpectSystemLeftClean();
}

// Paths where no file can be created, whoever runs the test.
enum class Unwritable {
  MissingFolder,
  ParentIsAFile,
  PathIsAFolder,
  PathIsAReadOnlyFile,
  NameTooLong
};

class FileWritingCreateFailure : public FileWriting,
                                 public ::testing::WithParamInterface<Unwritable> {
 protected:
  std::string Prepare() {
    switch (GetParam()) {
      case Unwritable::MissingFolder:
        return folder_.PathIn("missing") + std::string(1, fs::path::preferred_separator) +
               "shot.jpg";
      case Unwritable::ParentIsAFile:
        WriteText(folder_.Path() / "plain", "not a folder");
        return folder_.PathIn("plain") + std::string(1, fs::path::preferred_separator) + "shot.jpg";
      case Unwritable::PathIsAFolder:
        fs::create_directory(folder_.Path() / "shot.jpg");
        return folder_.PathIn("shot.jpg");
      case Unwritable::PathIsAReadOnlyFile:
        WriteText(folder_.Path() / "shot.jpg", "kept");
        fs::permissions(folder_.Path() / "shot.jpg",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return folder_.PathIn("shot.jpg");
      case Unwritable::NameTooLong:
        // Longer than any file system takes for one name.
        return folder_.PathIn(std::string(300, 'n') + ".jpg");
    }
    return {};
  }
};

TEST_P(FileWritingCreateFailure, IsEFCreateErrorNamingThePathAndWritesNothing) {
  const std::string path = Prepare();
  const auto before = std::distance(fs::recursive_directory_iterator(folder_.Path()), {});
  try {
    Write(path);
    FAIL() << "wrote " << path;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + path);
  }
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(folder_.Path()), {}), before);
  if (GetParam() == Unwritable::PathIsAReadOnlyFile) {
    EXPECT_EQ(ReadBytes(path), (Bytes{'k', 'e', 'p', 't'}));
  }
  EXPECT_EQ(sim_.Record().Count("WriteFile"), 0u);
  ExpectSystemLeftClean();
}

INSTANTIATE_TEST_SUITE_P(Paths, FileWritingCreateFailure,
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

TEST_F(FileWriting, ReadOnlyFolderIsEFCreateError) {
  const fs::path readOnly = folder_.Path() / "read-only";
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
    Write(path);
    FAIL() << "wrote " << path;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + path);
  }
  EXPECT_TRUE(fs::is_empty(readOnly));
  ExpectSystemLeftClean();
}

// A step of the writing that fails, with the system's text for it, and the
// message the writing then gives.
struct FailingStep {
  const char* call;
  std::string systemText;
  std::string reason;  // empty: the file cannot be created
  bool replacing;      // a file stands at the path before
};

void PrintTo(const FailingStep& step, std::ostream* out) { *out << step.call; }

class FileWritingFailingStep : public FileWriting,
                               public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FileWritingFailingStep, LeavesWhatStoodAtThePathAndNamesTheReason) {
  const FailingStep& step = GetParam();
  const bool replacing = step.replacing;
  const std::string path = folder_.PathIn("shot.jpg");
  const std::string before = "the picture saved before";
  if (replacing) WriteText(path, before);
  const char* placing = replacing ? "ReplaceFile" : "MoveFileEx";
  sim_.Fail(step.call, step.systemText);

  try {
    Write(path);
    FAIL() << "a failing " << step.call << " went unreported";
  } catch (const EStreamError& error) {
    EXPECT_EQ(error.Message(), step.reason.empty()
                                   ? "Cannot create file " + path
                                   : "Cannot write file " + path + ": " + step.reason);
  }
  EXPECT_EQ(folder_.Names(),
            replacing ? std::vector<std::string>{"shot.jpg"} : std::vector<std::string>{});
  if (replacing) {
    EXPECT_EQ(ReadBytes(path), Bytes(before.begin(), before.end()));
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

INSTANTIATE_TEST_SUITE_P(Steps, FileWritingFailingStep, ::testing::ValuesIn(FailingSteps()),
                         [](const auto& info) {
                           return std::string(info.param.call) + std::to_string(info.index) +
                                  (info.param.replacing ? "Replacing" : "New");
                         });

}  // namespace
