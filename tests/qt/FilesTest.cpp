// The Linux backend's files on the real file system: what a path is, writes
// that stop short on a full disk, and the reason every failure reports.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/Files.h"

namespace platform::qt {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("korvane-files-" + std::to_string(random()));
    fs::create_directory(folder_);
  }
  ~FilesTest() override {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string PathIn(const std::string& name) const { return (folder_ / name).string(); }

  // A new file with these bytes, flushed and closed, as a save has it just
  // before it takes its place.
  void WriteNew(const std::string& name, const std::string& content) {
    const Handle file = files_.CreateNew(PathIn(name));
    ASSERT_NE(file, 0u);
    std::size_t written = 0;
    EXPECT_TRUE(files_.Write(file, content.data(), content.size(), written));
    EXPECT_TRUE(files_.Flush(file));
    EXPECT_TRUE(files_.Close(file));
  }

  std::string Read(const std::string& name) const {
    std::ifstream file(folder_ / name);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A small tmpfs over the test's folder, where root may mount one.
  bool MountTmpfs(const char* size) {
    if (geteuid() != 0) return false;
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, size) == 0;
    return mounted_;
  }

  // Every failure below must give its own reason, not this one.
  void LeaveAnOldReason() { error_.Set("an earlier failure"); }

  HandleCounter counter_;
  LastError error_;
  Files files_{counter_, error_};
  fs::path folder_;
  bool mounted_ = false;
};

TEST_F(FilesTest, TellsWhatStandsAtAPathWithoutOpeningIt) {
  std::ofstream(folder_ / "file.jpg") << "x";
  fs::create_directory(folder_ / "folder.jpg");
  ASSERT_EQ(mkfifo(PathIn("pipe.jpg").c_str(), 0644), 0);
  fs::create_symlink("file.jpg", folder_ / "link.jpg");
  fs::create_symlink("link.jpg", folder_ / "link-to-link.jpg");
  fs::create_symlink("/dev/null", folder_ / "device.jpg");
  fs::create_symlink("missing.jpg", folder_ / "dangling.jpg");

  const struct {
    const char* name;
    PathKind kind;
    const char* target;
  } cases[] = {
      {"new.jpg", PathKind::None, "new.jpg"},
      {"file.jpg", PathKind::File, "file.jpg"},
      {"folder.jpg", PathKind::Other, "folder.jpg"},
      {"pipe.jpg", PathKind::Other, "pipe.jpg"},
      {"link-to-link.jpg", PathKind::File, "file.jpg"},
      {"dangling.jpg", PathKind::None, "missing.jpg"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.name);
    PathInfo info;
    ASSERT_TRUE(files_.Query(PathIn(expected.name), info));
    EXPECT_EQ(info.kind, expected.kind);
    EXPECT_EQ(info.target, PathIn(expected.target));
  }
  PathInfo device;
  ASSERT_TRUE(files_.Query(PathIn("device.jpg"), device));
  EXPECT_EQ(device.kind, PathKind::Other);
  EXPECT_EQ(device.target, "/dev/null");
}

TEST_F(FilesTest, APathTheSystemRefusesGivesItsReason) {
  fs::create_symlink("loop-b.jpg", folder_ / "loop-a.jpg");
  fs::create_symlink("loop-a.jpg", folder_ / "loop-b.jpg");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {PathIn(std::string(256, 'n') + ".jpg"), std::strerror(ENAMETOOLONG)},
      {PathIn("loop-a.jpg"), std::strerror(ELOOP)},
  };
  for (const auto& expected : cases) {
    LeaveAnOldReason();
    PathInfo info;
    EXPECT_FALSE(files_.Query(expected.path, info));
    EXPECT_EQ(error_.Text(), expected.reason);
  }
}

TEST_F(FilesTest, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  const uid_t folderOwner = 23456;
  const uid_t stranger = 12345;
  auto makeFolder = [this](const char* name, fs::perms sticky, uid_t owner) {
    fs::create_directory(folder_ / name);
    fs::permissions(folder_ / name, fs::perms::all | sticky);
    EXPECT_EQ(chown(PathIn(name).c_str(), owner, 0), 0);
  };
  makeFolder("shared", fs::perms::sticky_bit, folderOwner);
  makeFolder("open", fs::perms::none, folderOwner);
  std::ofstream(folder_ / "private.txt") << "kept";
  auto plant = [this](const std::string& link, const std::string& target, uid_t owner) {
    fs::create_symlink(target, folder_ / link);
    EXPECT_EQ(lchown(PathIn(link).c_str(), owner, 0), 0);
  };
  plant("shared/mine.jpg", PathIn("private.txt"), 0);
  plant("shared/owners.jpg", PathIn("private.txt"), folderOwner);
  plant("shared/trap.jpg", PathIn("private.txt"), stranger);
  plant("shared/dangling.jpg", PathIn("planted.jpg"), stranger);
  plant("shared/to-trap.jpg", "trap.jpg", 0);
  plant("open/other.jpg", PathIn("private.txt"), stranger);

  const struct {
    const char* link;
    bool followed;
  } cases[] = {
      {"shared/mine.jpg", true},      {"shared/owners.jpg", true},   {"shared/trap.jpg", false},
      {"shared/dangling.jpg", false}, {"shared/to-trap.jpg", false}, {"open/other.jpg", true},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.link);
    PathInfo info;
    EXPECT_EQ(files_.Query(PathIn(expected.link), info), expected.followed);
    if (expected.followed) {
      EXPECT_EQ(info.target, PathIn("private.txt"));
    }
  }
  EXPECT_FALSE(fs::exists(folder_ / "planted.jpg"));
}

TEST_F(FilesTest, ANewFileIsPrivateUntilItTakesItsPlace) {
  const mode_t before = umask(002);
  Files files(counter_, error_);
  umask(before);
  std::ofstream(folder_ / "old") << "old";
  fs::permissions(folder_ / "old", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read);
  auto modeOf = [this](const std::string& name) {
    struct stat status = {};
    EXPECT_EQ(stat(PathIn(name).c_str(), &status), 0);
    return status.st_mode & 07777;
  };
  for (const char* name : {"new", "replacement"}) {
    const Handle file = files.CreateNew(PathIn(name));
    ASSERT_NE(file, 0u);
    std::size_t written = 0;
    EXPECT_TRUE(files.Write(file, "abc", 3, written));
    EXPECT_TRUE(files.Close(file));
    // Where the file system makes files without a name, nobody sees it yet.
    if (fs::exists(folder_ / name)) {
      EXPECT_EQ(modeOf(name), 0600u);
    }
  }
  ASSERT_TRUE(files.MoveNew(PathIn("new"), PathIn("moved")));
  EXPECT_EQ(modeOf("moved"), 0664u);
  ASSERT_TRUE(files.Replace(PathIn("old"), PathIn("replacement")));
  EXPECT_EQ(modeOf("old"), 0644u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"moved", "old"}));
}

TEST_F(FilesTest, ANewFileGetsANameOnlyWhenItTakesItsPlaceSoAKillLeavesNothing) {
  const int probe = open(folder_.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system makes no file without a name";
  close(probe);
  WriteNew(".new.tmp", "abc");
  EXPECT_TRUE(fs::is_empty(folder_));
  ASSERT_TRUE(files_.MoveNew(PathIn(".new.tmp"), PathIn("shot.jpg")));
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.jpg"});
  EXPECT_EQ(Read("shot.jpg"), "abc");
}

// Another user who may rename in the folder (their own open folder, say)
// swaps a name for a link to a file of the victim's while the save goes on.
// The save sets its file's mode and owner through its descriptor and does
// nothing through a name but move it, so no other file is changed and the
// picture takes no mode from a file it does not replace.
TEST_F(FilesTest, ANameSwappedDuringASaveChangesNoOtherFile) {
  const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms teamMode =
      fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  std::ofstream(folder_ / "private.txt") << "diary";
  fs::permissions(folder_ / "private.txt", privateMode);
  std::ofstream(folder_ / "team.txt") << "minutes";
  fs::permissions(folder_ / "team.txt", teamMode);
  const struct {
    const char* swapped;
    const char* linkedTo;
    bool replacing;
  } cases[] = {
      {".new.tmp", "private.txt", false},  // the new file's own name, moved
      {".new.tmp", "private.txt", true},   // the same, replacing
      {"shot.jpg", "team.txt", true},      // the replaced file's name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.swapped) + (c.replacing ? " replacing" : " new"));
    if (c.replacing) {
      std::ofstream(folder_ / "shot.jpg") << "the old picture";
      fs::permissions(folder_ / "shot.jpg", privateMode);
    }
    WriteNew(".new.tmp", "the new picture");
    if (fs::exists(fs::symlink_status(folder_ / c.swapped)))
      fs::rename(folder_ / c.swapped, folder_ / "moved-aside");
    fs::create_symlink(folder_ / c.linkedTo, folder_ / c.swapped);

    // Whether the save then succeeds is the system's matter; what it changed is the test's.
    if (c.replacing) {
      files_.Replace(PathIn("shot.jpg"), PathIn(".new.tmp"));
    } else {
      files_.MoveNew(PathIn(".new.tmp"), PathIn("shot.jpg"));
    }
    EXPECT_EQ(fs::status(folder_ / "private.txt").permissions(), privateMode);
    EXPECT_EQ(fs::status(folder_ / "team.txt").permissions(), teamMode);
    EXPECT_EQ(Read("private.txt"), "diary");
    EXPECT_EQ(Read("team.txt"), "minutes");
    if (fs::is_regular_file(fs::symlink_status(folder_ / "shot.jpg"))) {
      EXPECT_EQ(fs::status(folder_ / "shot.jpg").permissions() & fs::perms::others_write,
                fs::perms::none);
    }
    files_.Delete(PathIn(".new.tmp"));
    for (const char* name : {".new.tmp", "moved-aside", "shot.jpg"}) fs::remove(folder_ / name);
  }
}

TEST_F(FilesTest, AFileOfSeveralNamesIsRewrittenInPlaceAndEveryNameSeesIt) {
  std::ofstream(folder_ / "shot.jpg") << "the old picture, longer than the new";
  fs::create_hard_link(folder_ / "shot.jpg", folder_ / "other.jpg");
  std::ofstream(folder_ / "single.jpg") << "x";
  PathInfo info;
  ASSERT_TRUE(files_.Query(PathIn("single.jpg"), info));
  EXPECT_EQ(info.kind, PathKind::File);
  ASSERT_TRUE(files_.Query(PathIn("other.jpg"), info));
  EXPECT_EQ(info.kind, PathKind::InPlaceFile);

  const Handle file = files_.OpenExisting(info.target);
  ASSERT_NE(file, 0u);
  EXPECT_TRUE(files_.Reserve(file, 3));
  std::size_t written = 0;
  EXPECT_TRUE(files_.Write(file, "new", 3, written));
  EXPECT_TRUE(files_.SetEnd(file));
  EXPECT_TRUE(files_.Flush(file));
  EXPECT_TRUE(files_.Close(file));
  for (const char* name : {"shot.jpg", "other.jpg"}) {
    std::ifstream read(folder_ / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "new") << name;
  }
  EXPECT_EQ(fs::hard_link_count(folder_ / "shot.jpg"), 2u);
}

// A name in a sticky folder that everyone may write can be anyone's, so a
// file of several names is not written through it, as the kernel would not
// follow a stranger's symbolic link there: this user's own file gets a new
// one at that name and its other names keep it; another user's is refused.
TEST_F(FilesTest, AFileOfSeveralNamesInASharedFolderIsNotWrittenThroughThere) {
  fs::create_directory(folder_ / "shared");
  fs::permissions(folder_ / "shared", fs::perms::all | fs::perms::sticky_bit);
  std::ofstream(folder_ / "notes.txt") << "notes";
  fs::create_hard_link(folder_ / "notes.txt", folder_ / "shared" / "shot.jpg");
  PathInfo info;
  ASSERT_TRUE(files_.Query(PathIn("shared/shot.jpg"), info)) << error_.Text();
  EXPECT_EQ(info.kind, PathKind::File);

  WriteNew("shared/.new.tmp", "picture");
  ASSERT_TRUE(files_.Replace(info.target, PathIn("shared/.new.tmp")));
  EXPECT_EQ(Read("notes.txt"), "notes");
  EXPECT_EQ(Read("shared/shot.jpg"), "picture");

  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  std::ofstream(folder_ / "team.txt") << "minutes";
  ASSERT_EQ(chown(PathIn("team.txt").c_str(), 12345, 12345), 0);
  fs::permissions(folder_ / "team.txt", fs::perms::all);
  fs::create_hard_link(folder_ / "team.txt", folder_ / "shared" / "team.jpg");
  LeaveAnOldReason();
  EXPECT_FALSE(files_.Query(PathIn("shared/team.jpg"), info));
  EXPECT_NE(error_.Text().find("several names"), std::string::npos) << error_.Text();
}

// Files an ordinary user may write but not replace by a new one, seen and
// rewritten by that user: each keeps its owner, mode and identity.
TEST_F(FilesTest, AFileAUserMayWriteButNotReplaceIsRewrittenInPlaceAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "files of several users need root";
  const uid_t user = 23456;
  const uid_t other = 12345;
  auto makeFolder = [this](const char* name, fs::perms mode, uid_t owner) {
    fs::create_directory(folder_ / name);
    fs::permissions(folder_ / name, mode);
    EXPECT_EQ(chown(PathIn(name).c_str(), owner, owner), 0);
  };
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec);
  makeFolder("closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec,
             user);
  makeFolder("shared", fs::perms::all | fs::perms::sticky_bit, 0);
  makeFolder("own", fs::perms::owner_all, user);
  const struct {
    const char* file;
    uid_t owner;
    PathKind kind;
  } cases[] = {
      {"closed/shot.jpg", user, PathKind::InPlaceFile},
      {"shared/shot.jpg", other, PathKind::InPlaceFile},
      {"own/other.jpg", other, PathKind::InPlaceFile},
      {"own/shot.jpg", user, PathKind::File},
  };
  for (const auto& c : cases) {
    std::ofstream(folder_ / c.file) << "the old picture, longer than the new";
    EXPECT_EQ(chown(PathIn(c.file).c_str(), c.owner, c.owner), 0);
    fs::permissions(folder_ / c.file, fs::perms::all);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only what the user sees and does counts; any difference ends the child.
    if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
        setresuid(user, user, user) != 0) {
      _exit(100);
    }
    int index = 0;
    for (const auto& c : cases) {
      ++index;
      PathInfo info;
      if (!files_.Query(PathIn(c.file), info) || info.kind != c.kind) _exit(index);
      if (info.kind != PathKind::InPlaceFile) continue;
      const Handle file = files_.OpenExisting(info.target);
      std::size_t written = 0;
      if (file == 0 || !files_.Reserve(file, 3) || !files_.Write(file, "new", 3, written) ||
          !files_.SetEnd(file) || !files_.Flush(file) || !files_.Close(file)) {
        _exit(10 + index);
      }
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "case " << WEXITSTATUS(status) % 10 << " failed";
  for (const auto& c : cases) {
    if (c.kind != PathKind::InPlaceFile) continue;
    SCOPED_TRACE(c.file);
    std::ifstream read(folder_ / c.file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "new");
    struct stat after = {};
    ASSERT_EQ(stat(PathIn(c.file).c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_mode & 07777, 0777u);
  }
}

TEST_F(FilesTest, AFullDiskRefusesTheRoomForARewriteAndLeavesTheFileWhole) {
  if (!MountTmpfs("size=64k")) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string old(16 * 1024, 'o');
  std::ofstream(folder_ / "old") << old;
  const Handle file = files_.OpenExisting(PathIn("old"));
  ASSERT_NE(file, 0u);
  LeaveAnOldReason();
  EXPECT_FALSE(files_.Reserve(file, 256 * 1024));
  EXPECT_EQ(error_.Text(), std::strerror(ENOSPC));
  EXPECT_TRUE(files_.Close(file));
  std::ifstream read(folder_ / "old");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), old);
}

// A file of the program's name pattern that it did not make, such as a
// user's, is never removed; its own new file is, name and all.
TEST_F(FilesTest, OnlyANewFileOfItsOwnIsDeleted) {
  std::ofstream(folder_ / ".korvane-0123456789abcdef.tmp") << "the user's";
  LeaveAnOldReason();
  EXPECT_FALSE(files_.Delete(PathIn(".korvane-0123456789abcdef.tmp")));
  EXPECT_EQ(error_.Text(), std::strerror(ENOENT));

  WriteNew(".korvane-fedcba9876543210.tmp", "a picture");
  EXPECT_TRUE(files_.Delete(PathIn(".korvane-fedcba9876543210.tmp")));
  EXPECT_EQ(Names(), std::vector<std::string>{".korvane-0123456789abcdef.tmp"});
  // Once removed, it is no longer the program's to remove.
  EXPECT_FALSE(files_.Delete(PathIn(".korvane-fedcba9876543210.tmp")));
}

TEST_F(FilesTest, ANewFileIsCreatedOnlyWhereNothingStands) {
  std::ofstream(folder_ / "taken") << "kept";
  LeaveAnOldReason();
  EXPECT_EQ(files_.CreateNew(PathIn("taken")), 0u);
  EXPECT_EQ(error_.Text(), std::strerror(EEXIST));

  const Handle file = files_.CreateNew(PathIn("new"));
  ASSERT_NE(file, 0u);
  std::size_t written = 0;
  EXPECT_TRUE(files_.Write(file, "abc", 3, written));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(files_.Flush(file));
  EXPECT_TRUE(files_.Close(file));
  LeaveAnOldReason();
  EXPECT_FALSE(files_.MoveNew(PathIn("new"), PathIn("taken")));
  EXPECT_EQ(error_.Text(), std::strerror(EEXIST));
  std::ifstream taken(folder_ / "taken");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "kept");
}

TEST_F(FilesTest, AReplacedFileKeepsItsPermissionsAndOwner) {
  std::ofstream(folder_ / "old") << "old";
  fs::permissions(folder_ / "old",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Root can give the file away; anyone else keeps it.
  const uid_t owner = geteuid() == 0 ? 12345 : geteuid();
  ASSERT_EQ(chown(PathIn("old").c_str(), owner, static_cast<gid_t>(-1)), 0);
  WriteNew("new", "new");
  ASSERT_TRUE(files_.Replace(PathIn("old"), PathIn("new")));
  EXPECT_FALSE(fs::exists(folder_ / "new"));
  EXPECT_EQ(fs::status(folder_ / "old").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat status = {};
  ASSERT_EQ(stat(PathIn("old").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
}

TEST_F(FilesTest, AFullDiskIsReportedAsSuchAfterAShortWrite) {
  if (!MountTmpfs("size=64k")) GTEST_SKIP() << "mounting a tmpfs needs root";
  const Handle file = files_.CreateNew(PathIn("big"));
  ASSERT_NE(file, 0u);
  const std::vector<char> bytes(256 * 1024, 'x');
  LeaveAnOldReason();
  std::size_t written = 0;
  EXPECT_FALSE(files_.Write(file, bytes.data(), bytes.size(), written));
  EXPECT_EQ(error_.Text(), std::strerror(ENOSPC));
  // The first call wrote what fitted; the next one gave the reason.
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, bytes.size());
  EXPECT_TRUE(files_.Close(file));
}

TEST_F(FilesTest, AHandleThatIsNoFileFailsWithItsOwnReason) {
  std::size_t written = 0;
  const std::function<bool()> calls[] = {
      [&] { return files_.Write(99, "x", 1, written); },
      [&] { return files_.Flush(99); },
      [&] { return files_.Close(99); },
  };
  for (const auto& call : calls) {
    LeaveAnOldReason();
    EXPECT_FALSE(call());
    EXPECT_EQ(error_.Text(), std::strerror(EBADF));
  }
}

}  // namespace
}  // namespace platform::qt
