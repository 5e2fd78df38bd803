// The portal's answer names a file; only the picture made for the request
// is read and removed, and nothing it names can make the program wait.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/qt/wayland/PortalPicture.h"
#include "support/TestFolder.h"

namespace platform::qt::wayland {
namespace {

namespace fs = std::filesystem;

class PortalPictureTest : public ::testing::Test {
 protected:
  QString PathIn(const std::string& name) const {
    return QString::fromStdString(folder_.PathIn(name));
  }
  void SavePicture(const std::string& name, QSize size) const {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(PathIn(name), "PNG"));
  }

  // The request is sent once the coarse clock has passed the file made
  // last. A file's time can be ahead of that clock, into its next second:
  // the system takes a fine time for a change once the file's time has been
  // looked at.
  static RequestTime RequestTimeAfter(const fs::path& file) {
    struct stat status = {};
    EXPECT_EQ(stat(file.c_str(), &status), 0);
    const auto after = [&](const timespec& at) {
      return at.tv_sec > status.st_ctim.tv_sec ||
             (at.tv_sec == status.st_ctim.tv_sec && at.tv_nsec > status.st_ctim.tv_nsec);
    };
    RequestTime now = RequestTime::Now();
    while (!after(now.at)) now = RequestTime::Now();
    return now;
  }

  TestFolder folder_{"korvane-portal-"};
  LastError error_;
  const QSize desktop_{1024, 768};
};

TEST_F(PortalPictureTest, ThePictureMadeForTheRequestIsReadAndRemoved) {
  const RequestTime sent = RequestTime::Now();
  SavePicture("shot.png", QSize(64, 48));
  const QImage picture = TakePortalPicture(PathIn("shot.png"), sent, desktop_, error_);
  EXPECT_EQ(picture.size(), QSize(64, 48)) << error_.Text();
  EXPECT_FALSE(fs::exists(folder_.Path() / "shot.png"));
}

TEST_F(PortalPictureTest, AFileThePortalDidNotMakeIsLeftAlone) {
  SavePicture("older.png", QSize(8, 8));
  std::ofstream(folder_.Path() / "thesis.txt") << "years of work";
  SavePicture("holiday.png", QSize(8, 8));
  std::ofstream(folder_.Path() / "notes.txt") << "more work";
  SavePicture("linked.png", QSize(8, 8));
  SavePicture("target.png", QSize(8, 8));
  const RequestTime sent = RequestTimeAfter(folder_.Path() / "target.png");
  // A change of status after the request, to the mode each had, moves the
  // time of that change past the request but makes no file new.
  for (const char* name : {"holiday.png", "notes.txt"}) {
    const fs::path file = folder_.Path() / name;
    fs::permissions(file, fs::status(file).permissions());
  }
  SavePicture("fresh.png", QSize(8, 8));
  fs::create_hard_link(folder_.Path() / "fresh.png", folder_.Path() / "second-name.png");
  fs::create_symlink(folder_.Path() / "target.png", folder_.Path() / "link.png");
  ASSERT_EQ(mkfifo((folder_.Path() / "pipe.png").c_str(), 0600), 0);
  SavePicture("strangers.png", QSize(8, 8));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((folder_.Path() / "strangers.png").c_str(), 12345, 12345), 0);
  }

  std::vector<std::string> names = {"older.png", "thesis.txt", "holiday.png", "notes.txt",
                                    "fresh.png", "link.png",   "pipe.png"};
  if (root) names.push_back("strangers.png");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    error_.Set("");
    EXPECT_TRUE(TakePortalPicture(PathIn(name), sent, desktop_, error_).isNull());
    EXPECT_FALSE(error_.Text().empty());
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder_.Path() / name)));
  }
  EXPECT_TRUE(fs::exists(folder_.Path() / "target.png"));
}

// Only a file a picture was read from is removed: nothing shows that one
// without a picture was the portal's.
TEST_F(PortalPictureTest, AFreshFileWithoutAPictureIsLeftWithItsReason) {
  const RequestTime sent = RequestTime::Now();
  std::ofstream(folder_.Path() / "broken.png") << "\x89PNG not really";
  EXPECT_TRUE(TakePortalPicture(PathIn("broken.png"), sent, desktop_, error_).isNull());
  EXPECT_NE(error_.Text().find("cannot be read"), std::string::npos) << error_.Text();
  EXPECT_TRUE(fs::exists(folder_.Path() / "broken.png"));
}

// On a file system that keeps no time of a file's making, a picture written
// after the request is taken, and the file left: it may be the user's.
TEST_F(PortalPictureTest, WithoutATimeOfMakingAFreshPictureIsReadAndLeft) {
  const fs::path folder = folder_.Path() / "ramfs";
  fs::create_directory(folder);
  if (geteuid() != 0 || mount("ramfs", folder.c_str(), "ramfs", 0, nullptr) != 0)
    GTEST_SKIP() << "mounting a ramfs needs root";
  struct Unmount {
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    fs::path path;
  } unmount{folder};
  SavePicture("ramfs/older.png", QSize(8, 8));
  const RequestTime sent = RequestTimeAfter(folder / "older.png");
  fs::permissions(folder / "older.png", fs::status(folder / "older.png").permissions());
  SavePicture("ramfs/shot.png", QSize(64, 48));

  EXPECT_EQ(TakePortalPicture(PathIn("ramfs/shot.png"), sent, desktop_, error_).size(),
            QSize(64, 48))
      << error_.Text();
  EXPECT_TRUE(fs::exists(folder / "shot.png"));
  EXPECT_TRUE(TakePortalPicture(PathIn("ramfs/older.png"), sent, desktop_, error_).isNull());
  EXPECT_TRUE(fs::exists(folder / "older.png"));
}

TEST_F(PortalPictureTest, APictureIsReadUpToTheDesktopsSizeAndNoFurther) {
  // Larger than the 128 MiB Qt reads unless told otherwise.
  const QSize large(7680, 4400);
  const RequestTime sent = RequestTime::Now();
  SavePicture("large.png", large);
  SavePicture("huge.png", QSize(large.width() + 1, 8));
  EXPECT_EQ(TakePortalPicture(PathIn("large.png"), sent, large, error_).size(), large)
      << error_.Text();
  EXPECT_TRUE(TakePortalPicture(PathIn("huge.png"), sent, large, error_).isNull());
  EXPECT_NE(error_.Text().find("larger than the desktop"), std::string::npos) << error_.Text();
}

}  // namespace
}  // namespace platform::qt::wayland
