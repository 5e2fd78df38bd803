// Writing a file whole: what reaches the file, and what is left at the path
// when a step fails. The files are real, in a folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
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
    // An old file whose folder refuses the new one is rewritten in place.
    if (std::string(step.call) != "CreateFile") cases.push_back(step);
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

// Another user who can plant files in a shared folder cannot take every
// name a save may give its new file, however short the target's name; and
// the name is no longer than the target's where that leaves room for the
// random part, so that a folder that barely holds the one holds the other.
TEST_F(FileWriting, TheNewFilesNameCarries64RandomBitsAndIsNoLongerThanTheTargetsWhereThatFits) {
  const struct {
    std::string name;
    std::string prefix;
    bool utf8;
  } cases[] = {
      {"a.jpg", ".", false},  // a dot, thirteen random characters and ".tmp"
      {"a.jpg", ".", false},
      {"Screenshot 17-12-24.jpg", ".korva", false},
      {std::string(40, 'n') + ".jpg", ".korvane-", false},
      // Counted as Windows counts a path: in UTF-16 units, not in bytes.
      {"Снимок экрана 17-12-24.jpg", ".korvane-", true},
      {"\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7.jpg",
       ".ko", true},
  };
  std::vector<std::string> randomParts;
  for (const auto& expected : cases) {
    // On Windows the sim's files take their paths in the test's own code
    // page, which is not UTF-8.
    if (expected.utf8 && fs::path::preferred_separator != '/') continue;
    SCOPED_TRACE(expected.name);
    Write(folder_.PathIn(expected.name));
    const std::string temporary =
        fs::path(std::get<std::string>(sim_.Record().Named("CreateFile").back().args.at(0)))
            .filename()
            .string();
    ASSERT_EQ(temporary.size(), expected.prefix.size() + 17);
    EXPECT_EQ(temporary.substr(0, expected.prefix.size()), expected.prefix);
    const std::string random = temporary.substr(expected.prefix.size(), 13);
    EXPECT_EQ(random.find_first_not_of("0123456789abcdefghijklmnopqrstuv"), std::string::npos);
    EXPECT_EQ(temporary.substr(temporary.size() - 4), ".tmp");
    randomParts.push_back(random);
    EXPECT_EQ(ReadBytes(folder_.PathIn(expected.name)), content_);
  }
  EXPECT_NE(randomParts[0], randomParts[1]);
  ExpectSystemLeftClean();
}

TEST_F(FileWriting, ANewFilesNameThatIsTakenGivesWayToAnother) {
  std::string planted;
  sim_.FailWhere(
      "CreateFile",
      [&](const platform::sim::Args& args) {
        // Another's file appears at the first name just as the save makes it.
        if (planted.empty()) {
          planted = std::get<std::string>(args.at(0));
          WriteText(planted, "another's");
        }
        return false;
      },
      "");
  Write(folder_.PathIn("shot.jpg"));

  EXPECT_EQ(ReadBytes(folder_.PathIn("shot.jpg")), content_);
  EXPECT_EQ(ReadBytes(planted), (Bytes{'a', 'n', 'o', 't', 'h', 'e', 'r', '\'', 's'}));
  EXPECT_EQ(sim_.Record().Count("CreateFile"), 2u);
  EXPECT_EQ(sim_.Record().Count("OpenFile"), 0u);
  EXPECT_EQ(folder_.Names(),
            (std::vector<std::string>{fs::path(planted).filename().string(), "shot.jpg"}));
  ExpectSystemLeftClean();
}

// A save cannot tell a new file that an earlier one left from a user's file
// of that name, so it removes neither.
TEST_F(FileWriting, NoFileIsRemovedThatTheSaveDidNotMake) {
  const std::vector<std::string> others = {".korvane-0123456789abcdef.tmp", ".korvane-beef.tmp",
                                           ".korvane-notes.txt", "korvane-0123.tmp"};
  for (const std::string& name : others) WriteText(folder_.Path() / name, "the user's");
  Write(folder_.PathIn("shot.jpg"));

  std::vector<std::string> expected = others;
  expected.push_back("shot.jpg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_.Names(), expected);
  for (const std::string& name : others) {
    EXPECT_EQ(ReadBytes(folder_.PathIn(name)),
              (Bytes{'t', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's'}));
  }
  EXPECT_EQ(ReadBytes(folder_.PathIn("shot.jpg")), content_);
  ExpectSystemLeftClean();
}

// Files that a new one in their place would not be, and a folder that takes
// no new file: the file itself is rewritten, cut to the new length.
enum class InPlace { SecondLink, FolderTakesNoNewFile, NewFileRefused };

class FileWritingInPlace : public FileWriting, public ::testing::WithParamInterface<InPlace> {
 protected:
  void SetUp() override {
    // Windows counts one name for every file here and keeps no folder
    // permissions; a folder that refuses the new file stands for both.
    if (GetParam() != InPlace::NewFileRefused && fs::path::preferred_separator != '/')
      GTEST_SKIP() << "links and folder permissions are a POSIX matter here";
  }

  // The old file, longer than the new one, and the path to save to.
  std::string Prepare() {
    const fs::path folder = folder_.Path() / "pictures";
    fs::create_directory(folder);
    const std::string path = (folder / "shot.jpg").string();
    WriteText(path, std::string(content_.size() * 3, 'x'));
    switch (GetParam()) {
      case InPlace::SecondLink:
        fs::create_hard_link(path, folder_.Path() / "other-name.jpg");
        break;
      case InPlace::FolderTakesNoNewFile:
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        break;
      case InPlace::NewFileRefused:
        sim_.Fail("CreateFile", "The filename or extension is too long.");
        break;
    }
    return path;
  }
};

TEST_P(FileWritingInPlace, RewritesTheFileWithRoomSetAsideFirst) {
  const std::string path = Prepare();
  Write(path);

  EXPECT_EQ(ReadBytes(path), content_);
  if (GetParam() == InPlace::SecondLink) {
    EXPECT_EQ(ReadBytes(folder_.Path() / "other-name.jpg"), content_);
    EXPECT_EQ(fs::hard_link_count(path), 2u);
  }
  EXPECT_EQ(
      sim_.Record().Sequence({"OpenFile", "ReserveFileSpace", "WriteFile", "SetEndOfFile",
                              "FlushFileBuffers", "CloseHandle", "ReplaceFile", "MoveFileEx"}),
      (std::vector<std::string>{"OpenFile", "ReserveFileSpace", "WriteFile", "SetEndOfFile",
                                "FlushFileBuffers", "CloseHandle"}));
  EXPECT_EQ(sim_.Record().Named("ReserveFileSpace").at(0).args.at(1),
            platform::sim::Arg{static_cast<std::int64_t>(content_.size())});
  fs::permissions(folder_.Path() / "pictures", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path() / "pictures"), {}), 1);
  ExpectSystemLeftClean();
}

TEST_P(FileWritingInPlace, AFullDiskLeavesTheOldFileWholeAndSaysWhy) {
  const std::string path = Prepare();
  const Bytes before = ReadBytes(path);
  sim_.Fail("ReserveFileSpace", "There is not enough space on the disk.");
  try {
    Write(path);
    FAIL() << "a full disk went unreported";
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message(),
              "Cannot write file " + path + ": There is not enough space on the disk.");
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(sim_.Record().Count("WriteFile"), 0u);
  ExpectSystemLeftClean();
}

TEST_P(FileWritingInPlace, AFileThatCannotBeOpenedIsEFCreateError) {
  const std::string path = Prepare();
  const Bytes before = ReadBytes(path);
  sim_.Fail("OpenFile", "Access is denied.");
  try {
    Write(path);
    FAIL() << "wrote " << path;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + path);
  }
  EXPECT_EQ(ReadBytes(path), before);
  ExpectSystemLeftClean();
}

INSTANTIATE_TEST_SUITE_P(Files, FileWritingInPlace,
                         ::testing::Values(InPlace::SecondLink, InPlace::FolderTakesNoNewFile,
                                           InPlace::NewFileRefused),
                         [](const auto& info) {
                           switch (info.param) {
                             case InPlace::SecondLink:
                               return std::string("SecondLink");
                             case InPlace::FolderTakesNoNewFile:
                               return std::string("FolderTakesNoNewFile");
                             case InPlace::NewFileRefused:
                               return std::string("NewFileRefused");
                           }
                           return std::string();
                         });

}  // namespace
