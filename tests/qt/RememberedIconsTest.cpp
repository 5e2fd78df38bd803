// The file icons kept once a run are the ones Qt's own provider gives, for
// every kind of entry, whichever entry of a kind is asked first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/RememberedIcons.h"
#include "support/TestFolder.h"

namespace platform::qt {
namespace {

constexpr int kSide = 16;

QImage Picture(const QIcon& icon) { return icon.pixmap(kSide, kSide).toImage(); }

// Qt on no display at all, with a home and an icon theme of the test's own,
// and beside them one entry of each kind.
class RememberedFileIconsTest : public testing::Test {
 protected:
  RememberedFileIconsTest() {
    namespace fs = std::filesystem;
    const fs::path& root = folder_.Path();
    for (const char* name : {"home", "home/Desktop", "folder a", "folder b"})
      fs::create_directory(root / name);
    for (const char* name : {"a.jpg", "b.jpg", "c.JPG", "d.txt", "Makefile", "README", "run"})
      WriteText(root / name, "text\n");
    fs::permissions(root / "run", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directory_symlink(root / "folder a", root / "folder link");
    fs::create_symlink(root / "a.jpg", root / "link.jpg");
    WriteTheme(root / "icons");
  }

  // An icon theme of the test's own whose folder and home icons differ, as
  // the desktops' themes' do.
  static void WriteTheme(const std::filesystem::path& icons) {
    const std::filesystem::path places = icons / "test" / "16x16" / "places";
    std::filesystem::create_directories(places);
    WriteText(icons / "test" / "index.theme",
              "[Icon Theme]\nName=test\nDirectories=16x16/places\n\n"
              "[16x16/places]\nSize=16\nContext=Places\nType=Fixed\n");
    for (const auto& [name, colour] : {std::pair{"folder", Qt::red}, {"user-home", Qt::blue}}) {
      QImage picture(kSide, kSide, QImage::Format_ARGB32);
      picture.fill(colour);
      picture.save(QString::fromStdString((places / (std::string(name) + ".png")).string()));
    }
    QIcon::setThemeSearchPaths({QString::fromStdString(icons.string())});
    QIcon::setThemeName(QStringLiteral("test"));
  }

  std::string Path(const std::string& name) const { return folder_.PathIn(name); }

  static int argc;
  static char name[];
  static char* argv[];
  TestFolder folder_{"remembered-icons"};
  const bool offscreen_ = qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool home_ = qputenv("HOME", QByteArray::fromStdString(Path("home")));
  QApplication application_{argc, argv};
};

int RememberedFileIconsTest::argc = 1;
char RememberedFileIconsTest::name[] = "remembered_icons_test";
char* RememberedFileIconsTest::argv[] = {name, nullptr};

TEST_F(RememberedFileIconsTest, EveryEntryGetsTheIconQtsProviderGivesIt) {
  // Each kind after another of its kind or of a kind it could be taken for.
  const std::vector<std::string> entries = {
      "folder a", "folder b", "home",   "folder link", "/",   "a.jpg",    "b.jpg",
      "c.JPG",    "d.txt",    "README", "Makefile",    "run", "link.jpg", "gone"};
  const RememberedFileIcons remembered;
  const QFileIconProvider qts;
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    const QFileInfo info(QString::fromStdString(entry == "/" ? entry : Path(entry)));
    EXPECT_EQ(Picture(remembered.icon(info)), Picture(qts.icon(info)));
  }
}

}  // namespace
}  // namespace platform::qt
