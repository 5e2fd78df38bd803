// The capture: what the dialog is asked, what a confirmed dialog leaves on
// disk, what a cancelled one leaves alone, and captures inside captures.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "DecodedJpeg.h"
#include "FlowTest.h"

namespace {

using platform::Handle;

// JPEG at quality 85 keeps a smooth picture within a few levels.
constexpr int kJpegTolerance = 12;

// Reads in binary mode, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error, so callers should compare with a text that is not empty.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CaptureFlowTest : public FlowTest {
 protected:
  // Set in the constructor so that a test body can still choose another size before Run(), as the
  // layout test and the thousand captures do.
  CaptureFlowTest() { sim.SetScreenSize(kScreenWidth, kScreenHeight); }

  // The screen as it looks at this step.
  platform::sim::Script& KeepScreen(std::vector<std::uint8_t>& picture) {
    // Must be queued before Capture() to hold the screen without the dialog. The vector is filled
    // during Run() and has to live until then.
    return user.Check("keep the screen",
                      [&picture](platform::sim::SimSystem& s) { picture = s.ScreenPicture(); });
  }
};

TEST_F(CaptureFlowTest, TheScreenIsCopiedFirstAndTheDialogIsAskedForTheProposal) {
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 1u);
  const platform::SaveFileRequest& request = sim.SaveDialogs().front().request;
  EXPECT_EQ(request.owner, Created("Korvane"));
  EXPECT_EQ(request.title, "Save screenshot");
  EXPECT_EQ(
      request.filter,
      (std::vector<std::pair<std::string, std::string>>{{"JPEG Image File (*.jpg)", "*.jpg"}}));
  // Filter indexes count from 1, so this selects the one filter there is.
  EXPECT_EQ(request.filterIndex, 1);
  EXPECT_EQ(request.defaultExt, "jpg");
  EXPECT_EQ(request.flags, platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY |
                               platform::OFN_ENABLESIZING | platform::OFN_EXPLORER |
                               platform::OFN_ENABLEHOOK | platform::OFN_ENABLETEMPLATE);
  EXPECT_EQ(request.initialDir, Desktop());
  EXPECT_EQ(request.fileName, "Screenshot 17-12-24.jpg");
  // The regional settings are read once, at start-up.
  EXPECT_EQ(sim.Record().Count("ReadShortDateSettings"), 1u);

  const std::vector<platform::sim::Call> metrics = sim.Record().Named("GetSystemMetrics");
  // The size is asked for first, width before height. Later calls for other metrics are allowed,
  // hence at least two and not exactly two.
  ASSERT_GE(metrics.size(), 2u);
  EXPECT_EQ(metrics[0].args, platform::sim::Args{platform::SM_CXSCREEN});
  EXPECT_EQ(metrics[1].args, platform::sim::Args{platform::SM_CYSCREEN});
  const platform::sim::Call bitmap = sim.Record().Named("CreateCompatibleBitmap").front();
  // Argument 0 is the device context; width and height follow it.
  EXPECT_EQ(bitmap.args[1], platform::sim::Arg{kScreenWidth});
  EXPECT_EQ(bitmap.args[2], platform::sim::Arg{kScreenHeight});
  const std::size_t copy = IndexOf("StretchBlt");
  // StretchBlt takes the target's context, left, top, width and height, then the same five for the
  // source, and the raster operation last, at index 10.
  EXPECT_EQ(sim.Record()[copy].args[1], platform::sim::Arg{0});
  EXPECT_EQ(sim.Record()[copy].args[3], platform::sim::Arg{kScreenWidth});
  EXPECT_EQ(sim.Record()[copy].args[4], platform::sim::Arg{kScreenHeight});
  EXPECT_EQ(sim.Record()[copy].args[10], platform::sim::Arg{platform::SRCCOPY});
  // The copy must come before the folder, the clock and the dialog are asked for; otherwise the
  // dialog could be in the picture, or the screen could have changed since the command.
  EXPECT_LT(copy, IndexOf("DesktopFolder"));
  EXPECT_LT(copy, IndexOf("GetLocalTime"));
  EXPECT_LT(copy, IndexOf("GetSaveFileName"));
}

TEST_F(CaptureFlowTest, ACancelledCaptureEncodesNothingAndTouchesNoFile) {
  const std::string existing = DesktopFile("Screenshot 17-12-24.jpg");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // program runs. The file bears the proposed name, so a write that ignored the cancelling would
  // destroy it.
  std::ofstream(existing) << "kept";
  platform::sim::LiveCounts duringDialog;
  // Starts as true, so the expectation of false also fails if the callback never ran.
  bool taskbarEntry = true;
  Capture().Check("what the open dialog costs", [&](platform::sim::SimSystem& s) {
    duringDialog = s.Live();
    taskbarEntry = s.IsShown(Created("Korvane"));
  });
  user.CancelSave();

  EXPECT_EQ(Run(), 0);

  // Only the picture waits with the dialog: no surface, no pixels read.
  EXPECT_EQ(duringDialog.bitmaps, 1u);
  EXPECT_EQ(duringDialog.dcs, 0u);
  EXPECT_EQ(duringDialog.pixelViews, 0u);
  // Unlike the About window, a capture's dialog brings up no taskbar entry.
  EXPECT_FALSE(taskbarEntry);
  EXPECT_FALSE(Called("ReadBitmapPixels"));
  EXPECT_FALSE(Called("CreateFile"));
  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"Screenshot 17-12-24.jpg"});
  EXPECT_EQ(Contents(existing), "kept");
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

// The layout of the bitmaps' memory, and a screen width whose rows need
// padding in three-byte layouts.
struct BitmapLayout {
  const char* name;
  platform::PixelOrder order;
  // Rows of a bitmap are padded to a multiple of four bytes. With three bytes per pixel, 32 pixels
  // take 96 bytes and need no padding, while 29 take 87 and are padded to 88. Code that ignored
  // the padding would shift each row a little further.
  int screenWidth;
};

void PrintTo(const BitmapLayout& value, std::ostream* out) { *out << value.name; }

class ConfirmedCaptureFlowTest : public CaptureFlowTest,
                                 public ::testing::WithParamInterface<BitmapLayout> {};

// Compares the decoded file with the screen kept just before the capture, and checks how the file
// came about: one file is created, filled by a single write and then moved to its final name.
TEST_P(ConfirmedCaptureFlowTest, WritesAJpegOfTheScreenInOneWrite) {
  sim.SetBitmapLayout(GetParam().order);
  sim.SetScreenSize(GetParam().screenWidth, kScreenHeight);
  std::vector<std::uint8_t> screen;
  KeepScreen(screen);
  Capture().AcceptSave();

  EXPECT_EQ(Run(), 0);

  const std::string path = DesktopFile("Screenshot 17-12-24.jpg");
  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"Screenshot 17-12-24.jpg"});
  EXPECT_EQ(sim.Record().Named("CreateFile").size(), 1u);
  ASSERT_EQ(sim.Record().Count("MoveFileEx"), 1u);
  // Argument 1 is the new name: the picture reaches its final path by the move, so a half-written
  // file never stands there.
  EXPECT_EQ(sim.Record().Named("MoveFileEx").front().args[1], platform::sim::Arg{path});
  ASSERT_EQ(sim.Record().Count("WriteFile"), 1u);
  // The length of the one write equals the size of the finished file, so nothing was added before
  // or after it.
  EXPECT_EQ(sim.Record().Named("WriteFile").front().args[1],
            platform::sim::Arg{static_cast<std::int64_t>(std::filesystem::file_size(path))});
  const auto picture = DecodeJpegFile(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, GetParam().screenWidth);
  EXPECT_EQ(picture->height, kScreenHeight);
  EXPECT_LE(LargestDifference(*picture, screen), kJpegTolerance);
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
  EXPECT_TRUE(sim.Misuses().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConfirmedCaptureFlowTest,
    ::testing::Values(BitmapLayout{"BGRX", platform::PixelOrder::BGRX, kScreenWidth},
                      BitmapLayout{"BGR", platform::PixelOrder::BGR, kScreenWidth},
                      BitmapLayout{"PaddedBGR", platform::PixelOrder::BGR, kScreenWidth - 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The name the user types, and the file it gives.
struct TypedName {
  const char* typed;
  const char* saved;
};

void PrintTo(const TypedName& value, std::ostream* out) { *out << value.typed; }

class TypedNameFlowTest : public CaptureFlowTest,
                          public ::testing::WithParamInterface<TypedName> {};

// A name without an extension gets the default one; a typed extension is kept. The content is JPEG
// in each case, even in holiday.png.
TEST_P(TypedNameFlowTest, SavesAJpegUnderTheName) {
  Capture().AnswerSave(GetParam().typed);

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{GetParam().saved});
  EXPECT_TRUE(DecodeJpegFile(DesktopFile(GetParam().saved)));
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameFlowTest,
                         ::testing::Values(TypedName{"holiday", "holiday.jpg"},
                                           TypedName{"holiday.png", "holiday.png"},
                                           TypedName{"holiday.jpg", "holiday.jpg"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Two rounds on the same file: in the first the user declines and cancels, in the second agrees.
// The old content must still be there while the second question is open.
TEST_F(CaptureFlowTest, AnExistingFileIsReplacedOnlyOnceTheUserAgrees) {
  const std::string path = DesktopFile("shot.jpg");
  std::ofstream(path) << "old";
  Capture().AnswerSave("shot").Check("the dialog asks", [&](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.OpenSaveDialogs(), 1u);
    EXPECT_EQ(s.SaveDialogs().back().replacing, path);
  });
  // Declining closes just the question; the dialog stays open and needs its own answer.
  user.ConfirmReplace(false).CancelSave();
  Capture().AnswerSave("shot").Check("old content until agreed", [&](platform::sim::SimSystem&) {
    EXPECT_EQ(Contents(path), "old");
  });
  user.ConfirmReplace(true);

  EXPECT_EQ(Run(), 0);

  // One file created over both captures: the declined one wrote nothing. An existing target is
  // exchanged with ReplaceFile, where a new name is reached with MoveFileEx.
  EXPECT_EQ(sim.Record().Count("CreateFile"), 1u);
  EXPECT_EQ(sim.Record().Count("ReplaceFile"), 1u);
  EXPECT_TRUE(DecodeJpegFile(path));
}

TEST_F(CaptureFlowTest, EveryCaptureProposesTheDesktopAgain) {
  const std::filesystem::path elsewhere = folder / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  // A full path takes the file out of the desktop folder, which would show in the next proposals
  // if the last folder were remembered.
  Capture().AnswerSave((elsewhere / "first.jpg").string());
  Capture().CancelSave();
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 3u);
  for (const platform::sim::SaveDialog& dialog : sim.SaveDialogs()) {
    EXPECT_EQ(dialog.request.initialDir, Desktop());
    EXPECT_EQ(dialog.request.fileName, "Screenshot 17-12-24.jpg");
  }
  // Makes sure the first capture really was saved elsewhere; without that the loop above would
  // prove nothing.
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "first.jpg"));
}

// The proposed name for the user's short date format.
struct DateName {
  const char* format;
  const char* separator;
  const char* proposed;
  // Year, month, day and day of the week counted from Sunday as 0: a Tuesday by default, and the 3
  // in the rows for 5 March 2025 is a Wednesday.
  platform::SystemTime date{2024, 12, 17, 2};
};

void PrintTo(const DateName& value, std::ostream* out) { *out << value.format; }

class DateNameFlowTest : public FlowTest, public ::testing::WithParamInterface<DateName> {};

// Characters that a file name cannot hold become a hyphen one by one, whether they come from the
// separator or from quoted text in the format. Dots and spaces stay.
TEST_P(DateNameFlowTest, ProposesAFileNameTheDiskCanHold) {
  sim.SetShortDateSettings(
      platform::sim::SimSystem::EnglishShortDate(GetParam().format, GetParam().separator));
  sim.SetLocalTime(GetParam().date);
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 1u);
  EXPECT_EQ(sim.SaveDialogs().front().request.fileName, GetParam().proposed);
}

// In the row with the quoted text, seven forbidden characters stand between the apostrophes, which
// are dropped themselves. They give seven hyphens, and d adds the day: -------17.
INSTANTIATE_TEST_SUITE_P(
    Formats, DateNameFlowTest,
    ::testing::Values(DateName{"d-M-yy", "-", "Screenshot 17-12-24.jpg"},
                      DateName{"M/d/yy", "/", "Screenshot 12-17-24.jpg"},
                      DateName{"dd.MM.yyyy", ".", "Screenshot 17.12.2024.jpg"},
                      DateName{"yyyy-MM-dd", "-", "Screenshot 2024-12-17.jpg"},
                      DateName{"dd/MM/yyyy", "/", "Screenshot 17-12-2024.jpg"},
                      DateName{"yy:MM:dd", ":", "Screenshot 24-12-17.jpg"},
                      DateName{"d MMM yyyy", " ", "Screenshot 17 Dec 2024.jpg"},
                      DateName{"'*?<>|\"\\'d", "-", "Screenshot -------17.jpg"},
                      DateName{"dd/MM/yyyy", "/", "Screenshot 05-03-2025.jpg", {2025, 3, 5, 3}},
                      DateName{
                          "dddd d MMMM", "-", "Screenshot Wednesday 5 March.jpg", {2025, 3, 5, 3}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CaptureFlowTest, TheProposedNameIsCutToTheDialogsBuffer) {
  const std::string text(300, 'x');
  // Text in apostrophes is copied into the date literally, so the name becomes 11 + 300 + 4 = 315
  // characters long. The cut keeps the front, so the extension is the first thing to go.
  sim.SetShortDateSettings(platform::sim::SimSystem::EnglishShortDate("'" + text + "'", "-"));
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 1u);
  EXPECT_EQ(sim.SaveDialogs().front().request.fileName,
            ("Screenshot " + text + ".jpg").substr(0, platform::kMaxPath));
  EXPECT_TRUE(sim.Misuses().empty());
}

// Neither the desktop nor the home folder known: the dialog starts in its
// own default folder, never in the root.
struct FolderCase {
  const char* name;
  // No value means the folder is unknown. An empty string is treated the same way, and both fall
  // back to the home folder.
  std::optional<std::string> desktop;
  std::optional<std::string> home;
  bool homeProposed;
};

void PrintTo(const FolderCase& value, std::ostream* out) { *out << value.name; }

class FolderFlowTest : public FlowTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderFlowTest, ProposesTheBestFolderKnown) {
  sim.SetPathDelimiter('\\');
  sim.SetDesktopFolder(GetParam().desktop);
  sim.SetHomeFolder(GetParam().home);
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 1u);
  // The proposal ends in exactly one delimiter, whether the home folder was given with it or
  // without.
  const std::string expected = GetParam().homeProposed ? "C:\\Users\\Ann\\" : "";
  EXPECT_EQ(sim.SaveDialogs().front().request.initialDir, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderFlowTest,
    ::testing::Values(FolderCase{"NoDesktop", std::nullopt, "C:\\Users\\Ann", true},
                      FolderCase{"EmptyDesktop", "", "C:\\Users\\Ann\\", true},
                      FolderCase{"NoFolderAtAll", std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureFlowTest, ADesktopPathEndingInTheDelimiterGetsNoSecond) {
  sim.SetDesktopFolder(Desktop());
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(sim.SaveDialogs().front().request.initialDir, Desktop());
}

// A capture during another capture's dialog grabs the screen with that dialog
// on it and ends first; the first capture then saves its own picture.
TEST_F(CaptureFlowTest, ANestedCaptureShowsTheFirstDialogAndEndsFirst) {
  sim.SetScreenFill([](int, int) { return platform::sim::Color{90, 90, 90}; });
  platform::sim::Color dialogColor;
  platform::Rect dialogRect;
  // Left unanswered, so its dialog is still open when the next capture starts.
  Capture();
  Capture().Check("two dialogs, the first one under the second", [&](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.OpenSaveDialogs(), 2u);
    // Dialogs are listed in the order they were opened, so index 0 stays the first one even under
    // the second.
    const Handle first = s.SaveDialogs()[0].frame.window;
    dialogColor = s.ColorOf(first);
    dialogRect = s.ScreenRect(first);
    EXPECT_FALSE(s.Window(first)->enabled);
  });
  user.AnswerSave("second").Check("the first dialog is usable again",
                                  [](platform::sim::SimSystem& s) {
                                    ASSERT_EQ(s.OpenSaveDialogs(), 1u);
                                    EXPECT_TRUE(s.Window(s.SaveDialogs()[0].frame.window)->enabled);
                                  });
  user.AnswerSave("first");

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(sim.SaveDialogs()[1].request.fileName, sim.SaveDialogs()[0].request.fileName);
  // The attributes of a target are looked up when its capture saves, so the order of these calls
  // is the order in which the two captures finished.
  EXPECT_LT(IndexOf("GetFileAttributes", {DesktopFile("second.jpg")}),
            IndexOf("GetFileAttributes", {DesktopFile("first.jpg")}));
  const auto second = DecodeJpegFile(DesktopFile("second.jpg"));
  const auto first = DecodeJpegFile(DesktopFile("first.jpg"));
  ASSERT_TRUE(second && first);
  // One pixel, two pictures: in the middle of the first dialog the second picture shows the
  // dialog, while the first, taken before it opened, shows the grey of the desktop.
  const int x = (dialogRect.left + dialogRect.right) / 2;
  const int y = (dialogRect.top + dialogRect.bottom) / 2;
  const platform::sim::Color shownDialog = second->At(x, y);
  const platform::sim::Color shownDesktop = first->At(x, y);
  EXPECT_NEAR(shownDialog.red, dialogColor.red, kJpegTolerance);
  EXPECT_NEAR(shownDialog.green, dialogColor.green, kJpegTolerance);
  EXPECT_NEAR(shownDialog.blue, dialogColor.blue, kJpegTolerance);
  EXPECT_NEAR(shownDesktop.red, 90, kJpegTolerance);
  EXPECT_NEAR(shownDesktop.green, 90, kJpegTolerance);
  EXPECT_NEAR(shownDesktop.blue, 90, kJpegTolerance);
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

// A failed copy raises no error box; the capture goes on with a bitmap that is white, and the file
// is still written.
TEST_F(CaptureFlowTest, AFailedScreenCopyIsNotReportedAndLeavesThePictureWhite) {
  sim.Fail("StretchBlt", "The parameter is incorrect.");
  Capture().AnswerSave("white");

  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(sim.MessageBoxes().empty());
  const auto picture = DecodeJpegFile(DesktopFile("white.jpg"));
  ASSERT_TRUE(picture);
  const platform::sim::Color corner = picture->At(0, 0);
  const platform::sim::Color middle = picture->At(kScreenWidth / 2, kScreenHeight / 2);
  // The darkest channel of both pixels must reach 255 - 12 = 243, so one comparison covers six
  // values.
  EXPECT_GE(
      std::min({corner.red, corner.green, corner.blue, middle.red, middle.green, middle.blue}),
      255 - kJpegTolerance);
}

TEST_F(CaptureFlowTest, NothingOfAThousandCapturesStaysAlive) {
  sim.SetScreenSize(32, 24);
  for (int i = 0; i < 1000; ++i) {
    Capture();
    // Even rounds save under a name of their own, shot0 to shot998, and odd ones cancel: 500 files
    // from 1000 dialogs.
    if (i % 2 == 0) {
      user.AnswerSave("shot" + std::to_string(i));
    } else {
      user.CancelSave();
    }
  }
  platform::sim::LiveCounts afterwards;
  // Counted in a last step while the program is still running, so that its clean-up at the end
  // cannot hide something a capture left behind.
  user.Check("count what is alive",
             [&afterwards](platform::sim::SimSystem& s) { afterwards = s.Live(); });

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(sim.SaveDialogs().size(), 1000u);
  EXPECT_EQ(DesktopFiles().size(), 500u);
  EXPECT_EQ(afterwards.bitmaps, 0u);
  EXPECT_EQ(afterwards.pixelViews, 0u);
  EXPECT_EQ(afterwards.dcs, 0u);
  EXPECT_EQ(afterwards.files, 0u);
  // One bitmap for each capture, cancelled ones included, so the zeros above mean released and not
  // never created.
  EXPECT_EQ(sim.Record().Count("CreateCompatibleBitmap"), 1000u);
  EXPECT_TRUE(sim.Misuses().empty());
}

}  // namespace
