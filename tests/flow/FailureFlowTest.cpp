// Failures of a capture reach the error box, and the program goes on.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE before it.
#include <jpeglib.h>
// jerror.h needs jpeglib.h before it.
#include <jerror.h>

#include <fstream>
#include <iterator>

#include "FlowTest.h"
#include "app/Forms.h"
#include "app/SystemAccess.h"
#include "support/DecodedJpeg.h"

namespace {

// One way in which a capture can fail. The last two members take the test because paths depend on
// its own folder, which is not known when the table is built.
struct CaptureFailure {
  const char* name;
  // Runs after the default screen size is set and before the script is written, so a case may
  // replace that size.
  std::function<void(platform::sim::SimSystem&)> arrange;
  // What the user saves as (a name in the desktop, or a path), or nothing
  // when the capture is to fail before its dialog opens.
  std::function<std::optional<std::string>(const FlowTest&)> answer;
  std::function<std::string(const FlowTest&)> shown;
};

void PrintTo(const CaptureFailure& value, std::ostream* out) { *out << value.name; }

class CaptureFailureFlowTest : public FlowTest,
                               public ::testing::WithParamInterface<CaptureFailure> {};

// There are two captures in one run: the first fails and its box is closed with OK, the second
// opens a dialog that is cancelled. That the second gets as far as its dialog shows that the
// program still works.
TEST_P(CaptureFailureFlowTest, ReachesTheErrorBoxAndTheProgramGoesOn) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  GetParam().arrange(sim);
  const std::optional<std::string> answer = GetParam().answer(*this);
  Capture();
  if (answer) user.AnswerSave(*answer);
  user.Check("the error box is up", [](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MessageBoxes().size(), 1u);
    EXPECT_TRUE(s.MessageBoxes().front().open);
  });
  user.PressOk();
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{GetParam().shown(*this)});
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  const platform::sim::MessageBoxShowing& box = sim.MessageBoxes().front();
  EXPECT_EQ(box.caption, "Korvane");
  EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONERROR);
  EXPECT_EQ(box.frame.owner, Created("Korvane"));
  // One dialog belongs to the second capture; the first adds its own when it gets that far.
  EXPECT_EQ(sim.SaveDialogs().size(), answer ? 2u : 1u);
  EXPECT_TRUE(DesktopFiles().empty());
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

void Nothing(platform::sim::SimSystem&) {}

std::optional<std::string> NoDialog(const FlowTest&) { return std::nullopt; }

// A path in a folder that does not exist, so that creating the file fails.
std::string Missing(const FlowTest& test, const std::string& name) {
  // The test folder starts empty, so "missing" has no folder behind it. With the desktop at
  // /tmp/x, the result for shot.jpg is /tmp/x/missing/shot.jpg.
  return test.DesktopFile("missing") +
         static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

// Makes a step that arms one failure of the named call. The first succeedFirst calls go through:
// with 0 the first call fails, with 1 the second. The pointers are copied, not the characters, so
// call and text must outlive the step, as string literals do.
std::function<void(platform::sim::SimSystem&)> Failing(const char* call, const char* text,
                                                       int succeedFirst = 0) {
  return [=](platform::sim::SimSystem& s) {
    s.Fail(call, text, platform::sim::Times::Once, succeedFirst);
  };
}

// The desktop refuses to give the screen's picture, as a portal may.
std::function<void(platform::sim::SimSystem&)> Refusing(const char* reason) {
  return [=](platform::sim::SimSystem& s) { s.RefuseScreenCopy(reason); };
}

std::function<std::string(const FlowTest&)> Text(std::string text) {
  return [text](const FlowTest&) { return text; };
}

// Shown in place of the system's own text when a drawing surface cannot be had: GetDC and
// CreateCompatibleDC fail with "Access is denied." below, yet the box holds this sentence.
constexpr char kCanvas[] = "Canvas does not allow drawing.";
constexpr char kNoMemory[] = "Not enough memory resources are available to process this command.";

// The rows pin down the closing full stop: it is added after a letter, even one outside ASCII such
// as é, and left out after "!", ".", ")" or a space. An empty system text gives a fallback
// sentence instead. A last argument of 1 moves the failure to the second GetDC or
// CreateCompatibleDC call. A width of 70000 does not fit the 16-bit size field of a JPEG header,
// which ends at 65535, so the encoder refuses it. Its error number comes from jerror.h, as the
// value may differ between libjpeg versions.
INSTANTIATE_TEST_SUITE_P(
    Failures, CaptureFailureFlowTest,
    ::testing::Values(
        CaptureFailure{
            "FileInAMissingFolder", Nothing,
            [](const FlowTest& t) { return Missing(t, "shot.jpg"); },
            [](const FlowTest& t) { return "Cannot create file " + Missing(t, "shot.jpg") + "."; }},
        CaptureFailure{
            "PathEndingInAnExclamationMark", Nothing,
            [](const FlowTest& t) { return Missing(t, "shot.!"); },
            [](const FlowTest& t) { return "Cannot create file " + Missing(t, "shot.!"); }},
        CaptureFailure{
            "PathEndingInAFullStop", Nothing, [](const FlowTest& t) { return Missing(t, "shot."); },
            [](const FlowTest& t) { return "Cannot create file " + Missing(t, "shot."); }},
        CaptureFailure{"FileRefused", Failing("CreateFile", "Access is denied."),
                       [](const FlowTest&) { return std::string("shot"); },
                       [](const FlowTest& t) {
                         // The extension is added to the typed "shot", and the system's reason is
                         // not part of the text for a failed creation.
                         return "Cannot create file " + t.DesktopFile("shot.jpg") + ".";
                       }},
        CaptureFailure{"PictureWithTheSystemsText", Failing("CreateCompatibleBitmap", kNoMemory),
                       NoDialog, Text(kNoMemory)},
        CaptureFailure{"TextEndingInAParenthesis",
                       Failing("CreateCompatibleBitmap", "Out of memory (8)"), NoDialog,
                       Text("Out of memory (8)")},
        CaptureFailure{"TextEndingInASpace", Failing("CreateCompatibleBitmap", "Out of memory "),
                       NoDialog, Text("Out of memory ")},
        CaptureFailure{"TextEndingInALetterOutsideAscii",
                       Failing("CreateCompatibleBitmap", "Mémoire épuisée"), NoDialog,
                       Text("Mémoire épuisée.")},
        CaptureFailure{"PictureWithoutText", Failing("CreateCompatibleBitmap", ""), NoDialog,
                       Text("Out of system resources.")},
        CaptureFailure{"SaveDialogThatCannotOpen",
                       Failing("GetSaveFileName", "Not enough memory to open the save dialog"),
                       NoDialog, Text("Not enough memory to open the save dialog.")},
        CaptureFailure{"SaveDialogThatCannotOpenWithoutText", Failing("GetSaveFileName", ""),
                       NoDialog, Text("The save dialog cannot be opened.")},
        CaptureFailure{"NoScreenSurfaceForThePicture", Failing("GetDC", "Access is denied."),
                       NoDialog, Text(kCanvas)},
        CaptureFailure{"NoScreenSurfaceForTheCopy", Failing("GetDC", "Access is denied.", 1),
                       NoDialog, Text(kCanvas)},
        CaptureFailure{"DesktopRefusesThePicture",
                       Refusing("The desktop gave no picture of the screen: it said no"), NoDialog,
                       Text("The desktop gave no picture of the screen: it said no.")},
        CaptureFailure{"DesktopRefusesThePictureWithoutAReason", Refusing(""), NoDialog,
                       Text("The desktop refused to give a picture of the screen.")},
        CaptureFailure{"NoSurfaceToCopyInto", Failing("CreateCompatibleDC", "Access is denied.", 1),
                       NoDialog, Text(kCanvas)},
        CaptureFailure{"EncoderRefusesTheSize",
                       [](platform::sim::SimSystem& s) { s.SetScreenSize(70000, 2); },
                       [](const FlowTest&) { return std::string("wide"); },
                       Text("JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG) + ".")},
        CaptureFailure{"DiskFull", Failing("WriteFile", "There is not enough space on the disk."),
                       [](const FlowTest&) { return std::string("full"); },
                       [](const FlowTest& t) {
                         // Unlike a failed creation, a failed write carries the system's reason;
                         // as that ends in a full stop, no other is added.
                         return "Cannot write file " + t.DesktopFile("full.jpg") +
                                ": There is not enough space on the disk.";
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// A step of saving over a file the user agreed to replace fails: the box
// names the path and the reason, the old file is as it was, and nothing
// else is left beside it.
struct ReplaceFailure {
  const char* call;
  const char* systemText;
  bool created;  // the new file was made before the step failed
};

void PrintTo(const ReplaceFailure& value, std::ostream* out) { *out << value.call; }

class ReplaceFailureFlowTest : public FlowTest,
                               public ::testing::WithParamInterface<ReplaceFailure> {};

// The new picture goes into a separate file that takes the old one's place through ReplaceFile, so
// a step that fails on the way leaves the old bytes untouched.
TEST_P(ReplaceFailureFlowTest, KeepsTheOldFileAndShowsTheReason) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  const std::string path = DesktopFile("shot.jpg");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // run and the save meets an existing file whose replacement must be confirmed.
  std::ofstream(path) << "the old picture";
  sim.Fail(GetParam().call, GetParam().systemText);
  Capture().AnswerSave("shot").ConfirmReplace(true).PressOk();

  EXPECT_EQ(Run(), 0);

  // Until the new file exists the box tells of a failed creation and gives no reason; after that
  // it tells of a failed write and adds the system's text.
  const std::string shown = GetParam().created
                                ? "Cannot write file " + path + ": " + GetParam().systemText
                                : "Cannot create file " + path + ".";
  EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{shown});
  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"shot.jpg"});
  std::ifstream old(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
  // The new file must be deleted once if it was made. If it was not, nothing may be deleted, since
  // the one file there is the user's.
  EXPECT_EQ(sim.Record().Count("DeleteFile"), GetParam().created ? 1u : 0u);
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceFailureFlowTest,
    ::testing::Values(
        ReplaceFailure{"GetFileAttributes", "The filename or extension is too long.", false},
        ReplaceFailure{"WriteFile", "There is not enough space on the disk.", true},
        ReplaceFailure{"FlushFileBuffers",
                       "The request could not be performed because of an I/O device error.", true},
        ReplaceFailure{"CloseHandle", "The specified network name is no longer available.", true},
        ReplaceFailure{"ReplaceFile",
                       "The process cannot access the file because it is being used by another "
                       "process.",
                       true}),
    [](const auto& info) { return std::string(info.param.call); });

class FailureFlowTest : public FlowTest {};

// A folder may forbid new files while an existing one stays writable. When CreateFile fails, the
// program opens the old file and writes into it, so the save succeeds without an error box.
TEST_F(FailureFlowTest, AFolderThatRefusesTheNewFileGetsTheOldOneRewrittenInPlace) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  const std::string path = DesktopFile("shot.jpg");
  std::ofstream(path) << "the old picture";
  sim.Fail("CreateFile", "Access is denied.");
  Capture().AnswerSave("shot").ConfirmReplace(true);

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"shot.jpg"});
  const auto picture = DecodeJpegFile(path);
  // The old text is no JPEG image, so a successful decode proves that the content was replaced.
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, kScreenWidth);
  EXPECT_EQ(sim.Record().Count("OpenFile"), 1u);
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

TEST_F(FailureFlowTest, AFullDiskUnderAFileRewrittenInPlaceKeepsItAndShowsTheReason) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  const std::string path = DesktopFile("shot.jpg");
  std::ofstream(path) << "the old picture";
  sim.Fail("CreateFile", "Access is denied.");
  // The failure before this one forces the rewrite in place, where no second copy protects the old
  // content. Space must therefore be reserved before the first byte is overwritten: that step
  // fails here, and the old text has to survive it.
  sim.Fail("ReserveFileSpace", "There is not enough space on the disk.");
  Capture().AnswerSave("shot").ConfirmReplace(true).PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{"Cannot write file " + path +
                                                      ": There is not enough space on the disk."});
  std::ifstream old(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

TEST_F(FailureFlowTest, TheHotkeyAndTheTrayStayLiveWhileTheErrorBoxIsOpen) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  sim.Fail("CreateFile", "Access is denied.");
  Capture().AnswerSave("refused");
  Capture().Check("a second dialog over the error box", [&](platform::sim::SimSystem& s) {
    EXPECT_TRUE(s.MessageBoxes().front().open);
    EXPECT_EQ(s.OpenSaveDialogs(), 1u);
    // Created is called inside the step because the window does not exist yet while the script is
    // being written. An enabled main form shows that the error box does not block it.
    EXPECT_TRUE(s.Window(Created("MainForm"))->enabled);
  });
  // The dialog lies over the error box, so it is answered first and OK then reaches the box.
  user.AnswerSave("accepted").PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(),
            std::vector<std::string>{"Cannot create file " + DesktopFile("refused.jpg") + "."});
  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"accepted.jpg"});
}

TEST_F(FailureFlowTest, AMenuOwnerTheSystemDoesNotMakeIsShownAndTheNextPressOpensTheMenu) {
  // The framework's menu window is the one hidden window without a caption.
  sim.FailWhere(
      "CreateWindow",
      [](const platform::sim::Args& args) {
        // args[0] is the window kind and args[2] the caption. Both are tested, so that a hidden
        // window with a caption or a visible one without is still made.
        return std::get<std::int64_t>(args[0]) ==
                   static_cast<std::int64_t>(platform::WindowKind::Hidden) &&
               std::get<std::string>(args[2]).empty();
      },
      "Not enough quota is available to process this command.");
  OpenMenu().Check("the error box is up instead of the menu", [](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MessageBoxes().size(), 1u);
    EXPECT_TRUE(s.MessageBoxes().front().open);
    EXPECT_TRUE(s.MenuShowings().empty());
  });
  user.PressOk();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(),
            std::vector<std::string>{"Not enough quota is available to process this command."});
  // The first press failed before its menu came up, so the one showing belongs to the second
  // press.
  EXPECT_EQ(sim.MenuShowings().size(), 1u);
  EXPECT_TRUE(Called("PostQuitMessage"));
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

TEST_F(FailureFlowTest, AFailureInTheDestructionEventIsShownAndShutdownGoesOn) {
  // Without its window the main form fails in its creation event and again
  // in its destruction event, which needs the window to release the hotkey.
  sim.FailWhere(
      "CreateWindow",
      [](const platform::sim::Args& args) { return std::get<std::string>(args[2]) == "MainForm"; },
      "Not enough quota is available to process this command.", platform::sim::Times::Always);
  // The steps follow the run: OK closes the box from the failed creation, closing the application
  // window starts the shutdown, and the destruction event then brings up the second box, which is
  // still open at the check.
  user.PressOk()
      .Close(platform::sim::ApplicationWindow())
      .Check("the box at shutdown", [](platform::sim::SimSystem& s) {
        ASSERT_EQ(s.MessageBoxes().size(), 2u);
        EXPECT_TRUE(s.MessageBoxes().back().open);
      });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(),
            std::vector<std::string>(2, "Not enough quota is available to process this command."));
  // The last box opens after the quit message was posted, so it must still come up and take its OK
  // during shutdown.
  EXPECT_LT(IndexOf("PostQuitMessage"), sim.Record().Named("MessageBox").back().index);
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

TEST_F(FailureFlowTest, AnEmptyMessageGivesABoxWithoutText) {
  SystemInstallation installation(sim);
  TApplication application(sim);
  application.SetTitle("Korvane");
  user.PressOk();

  application.ShowException("");

  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  // An empty message gets no closing full stop, and no fallback sentence like the empty system
  // texts above.
  EXPECT_EQ(sim.MessageBoxes().front().text, "");
  EXPECT_EQ(sim.MessageBoxes().front().caption, "Korvane");
  EXPECT_FALSE(sim.MessageBoxes().front().open);
}

}  // namespace
