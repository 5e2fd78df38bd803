// The About window: its description, where it opens, how it closes, its
// links, and how it lives with the rest of the program while it is open.
#include "FlowTest.h"
#include "support/DecodedJpeg.h"

namespace {

using platform::Handle;

// Base of the About tests. Steps are queued on user and take effect when Run() plays them, so what
// has to be seen while the window is open is copied into locals by Check callbacks and judged
// after Run() returns. Those locals must outlive Run().
class AboutFlowTest : public FlowTest {
 protected:
  // Looks the window up at each call. The callbacks and the checks after Run() ask for it when
  // they need it, even once the window has been closed again.
  Handle About() const { return Created("About"); }
  Handle OkButton() const { return Created("OK"); }
  // Queues a check and returns the script, so the next step can be chained, as in
  // ExpectShown(true).PressOk(). The flag is captured by value because the callback runs long
  // after this call has returned.
  platform::sim::Script& ExpectShown(bool shown) {
    return user.Check(
        shown ? "About is open" : "About is closed",
        [this, shown](platform::sim::SimSystem& s) { EXPECT_EQ(s.IsShown(About()), shown); });
  }
};

// What a control of the window is to look like.
struct ControlLook {
  // A null caption means the text is not compared; the test then asks just for a text that is not
  // empty.
  const char* caption;
  platform::WindowKind kind;
  int left;
  int top;
  const char* font;
  int fontHeight;
  bool bold;
  bool underline;
  std::uint32_t color;
  platform::Cursor cursor;
  bool tabStop;
};

TEST_F(AboutFlowTest, TheWindowIsDescribedAsDesigned) {
  std::vector<platform::WindowDescription> controls;
  platform::WindowDescription form;
  ChooseAbout().Check("read the descriptions", [&](platform::sim::SimSystem& s) {
    form = s.Window(About())->description;
    for (Handle window : s.Windows()) {
      // Keeps the direct children in the order in which Windows() lists them. The table below is
      // matched by index, so its rows must stand in that same order.
      if (s.Window(window)->description.parent == About()) {
        controls.push_back(s.Window(window)->description);
      }
    }
  });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(form.kind, platform::WindowKind::Form);
  EXPECT_EQ(form.parent, Created("Korvane"));
  EXPECT_TRUE(form.toolWindow);
  EXPECT_FALSE(form.systemMenu);
  EXPECT_EQ(form.clientWidth, 294);
  EXPECT_EQ(form.clientHeight, 132);
  EXPECT_EQ(form.color, platform::clSystemBtnFace);

  // Colours are 0x00BBGGRR, so the high byte of the three is blue.
  constexpr std::uint32_t kBlue = 0x00FF0000;
  using platform::Cursor;
  using platform::WindowKind;
  const std::uint32_t text = platform::clSystemWindowText;
  const std::vector<ControlLook> expected = {
      {"Korvane 0.1", WindowKind::Label, 16, 16, "Verdana", 21, true, false, text, Cursor::Default,
       false},
      {nullptr, WindowKind::Label, 16, 48, "Verdana", 13, false, false, text, Cursor::Default,
       false},
      {"Visit website", WindowKind::Label, 16, 80, "Verdana", 13, false, true, kBlue,
       Cursor::HandPoint, false},
      {"Contact author", WindowKind::Label, 16, 104, "Verdana", 13, false, true, kBlue,
       Cursor::HandPoint, false},
      {"OK", WindowKind::Button, 208, 96, "MS Sans Serif", 11, false, false, text, Cursor::Default,
       true},
  };
  // Must stop the test on a mismatch: the loop and the last check index controls by position and
  // would read past the end of a shorter vector.
  ASSERT_EQ(controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ControlLook& look = expected[i];
    const platform::WindowDescription& control = controls[i];
    SCOPED_TRACE(control.caption);
    if (look.caption != nullptr) {
      EXPECT_EQ(control.caption, look.caption);
    }
    EXPECT_EQ(control.kind, look.kind);
    EXPECT_EQ(control.bounds.left, look.left);
    EXPECT_EQ(control.bounds.top, look.top);
    EXPECT_EQ(control.font.name, look.font);
    EXPECT_EQ(control.font.height, look.fontHeight);
    EXPECT_EQ(control.font.bold, look.bold);
    EXPECT_EQ(control.font.underline, look.underline);
    EXPECT_EQ(control.font.color, look.color);
    EXPECT_EQ(control.cursor, look.cursor);
    EXPECT_EQ(control.tabStop, look.tabStop);
    // Derived from the kind instead of being a column of the table: the four labels size
    // themselves to their text, the button does not.
    EXPECT_EQ(control.autoSize, look.kind == WindowKind::Label);
    EXPECT_EQ(control.color, platform::clSystemBtnFace);
  }
  EXPECT_FALSE(controls[1].caption.empty());
}

// The first showing centres the outer window on the screen.
struct Centring {
  int screenWidth;
  int screenHeight;
  int pixelsPerInch;
  // Half of what the outer window leaves free, rounded down and never negative. At 800 x 600 that
  // is (800 - 300) / 2 = 250 and (600 - 155) / 2 = 222. At 144 pixels per inch the client area
  // grows by half to 441 x 198 while the frame still adds 6 and 23, giving 288 and 273 on 1024 x
  // 768. On 200 x 100 the window does not fit, and both become 0.
  int left;
  int top;
};

// GoogleTest finds this overload through the argument's namespace and names the case in its
// messages, such as 800x600@96.
void PrintTo(const Centring& value, std::ostream* out) {
  *out << value.screenWidth << "x" << value.screenHeight << "@" << value.pixelsPerInch;
}

// The parameter comes from WithParamInterface because the fixture already is a test class;
// TestWithParam would bring in a second test base.
class CentringFlowTest : public AboutFlowTest, public ::testing::WithParamInterface<Centring> {};

TEST_P(CentringFlowTest, TheFirstShowingIsCentred) {
  sim.SetScreenSize(GetParam().screenWidth, GetParam().screenHeight);
  sim.SetScreenPixelsPerInch(GetParam().pixelsPerInch);
  platform::Rect shown;
  ChooseAbout().Check("where it opened",
                      [&](platform::sim::SimSystem& s) { shown = s.ScreenRect(About()); });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(shown.left, GetParam().left);
  EXPECT_EQ(shown.top, GetParam().top);
}

// The outer frame is the client area and the sim's tool-window frame:
// 294 x 132 gives 300 x 155 at 96 pixels per inch, 447 x 221 at 144.
INSTANTIATE_TEST_SUITE_P(Screens, CentringFlowTest,
                         ::testing::Values(Centring{800, 600, 96, 250, 222},
                                           Centring{1024, 768, 144, 288, 273},
                                           Centring{200, 100, 96, 0, 0}),
                         [](const auto& info) {
                           const Centring& screen = info.param;
                           return std::to_string(screen.screenWidth) + "x" +
                                  std::to_string(screen.screenHeight) + "At" +
                                  std::to_string(screen.pixelsPerInch) + "Dpi";
                         });

// Moves the window, closes it and opens it again. The position must survive the closing, so the
// second showing may not centre.
TEST_F(AboutFlowTest, LaterShowingsOpenWhereTheWindowWasLeft) {
  platform::Rect reopened;
  ChooseAbout().MoveWindow(platform::sim::WindowCaptioned("About"), 30, 40).PressOk();
  ChooseAbout().Check("where it opened again",
                      [&](platform::sim::SimSystem& s) { reopened = s.ScreenRect(About()); });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(reopened.left, 30);
  EXPECT_EQ(reopened.top, 40);
  // One call in the whole run: a second one would mean that reopening had placed the window anew.
  EXPECT_EQ(sim.Record().Count("MoveWindow"), 1u);
}

// What the user does in the open window, and whether that closes it.
struct AboutInput {
  const char* name;
  // Queues its steps on the script it is given; nothing happens in the window until Run().
  std::function<void(platform::sim::Script&)> act;
  bool closes;
};

void PrintTo(const AboutInput& value, std::ostream* out) { *out << value.name; }

class AboutInputFlowTest : public AboutFlowTest,
                           public ::testing::WithParamInterface<AboutInput> {};

// The state is read right after the input and before the clean-up step, so an OK pressed by the
// test itself cannot be mistaken for the effect of the input.
TEST_P(AboutInputFlowTest, ClosesTheWindowOrLeavesItWithTheFocusOnOk) {
  ChooseAbout();
  GetParam().act(user);
  bool shown = false;
  Handle focus = 0;
  user.Check("after the input", [&](platform::sim::SimSystem& s) {
    shown = s.IsShown(About());
    focus = s.FocusNow();
  });
  // A case that leaves the window open still has to close it, or the checks after Run() would not
  // find the taskbar entry hidden.
  if (!GetParam().closes) user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(shown, !GetParam().closes);
  if (!GetParam().closes) {
    // OK is the one control with a tab stop, so Tab has nowhere else to go and the focus comes
    // back to it.
    EXPECT_EQ(focus, OkButton());
  }
  EXPECT_FALSE(sim.IsShown(Created("Korvane")));
  EXPECT_TRUE(sim.ScriptEnded());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AboutInputFlowTest,
    ::testing::Values(
        AboutInput{"ClickOk", [](platform::sim::Script& u) { u.PressOk(); }, true},
        AboutInput{"Enter", [](platform::sim::Script& u) { u.Press(platform::sim::Key::Enter); },
                   true},
        AboutInput{"Space", [](platform::sim::Script& u) { u.Press(platform::sim::Key::Space); },
                   true},
        AboutInput{
            "CloseRequest",
            [](platform::sim::Script& u) { u.Close(platform::sim::WindowCaptioned("About")); },
            true},
        AboutInput{"Escape", [](platform::sim::Script& u) { u.Press(platform::sim::Key::Escape); },
                   false},
        AboutInput{"Tab", [](platform::sim::Script& u) { u.Press(platform::sim::Key::Tab); },
                   false},
        AboutInput{"TabTwice",
                   [](platform::sim::Script& u) {
                     u.Press(platform::sim::Key::Tab).Press(platform::sim::Key::Tab);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutFlowTest, WhileItIsOpenTheTaskbarEntryShowsAndThenGoesAway) {
  bool entryWhileOpen = false;
  ChooseAbout().Check("the taskbar entry", [&](platform::sim::SimSystem& s) {
    entryWhileOpen = s.IsShown(Created("Korvane"));
  });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(entryWhileOpen);
  EXPECT_FALSE(sim.IsShown(Created("Korvane")));
}

// The second request must fail with an error box and change nothing about the window that is
// already open: neither its position nor, once the box is gone, its being enabled.
TEST_F(AboutFlowTest, AboutChosenWhileItIsOpenFailsAndLeavesItOpen) {
  platform::Rect before;
  // Moved away from where it opened, so that a second centring would show up as a changed
  // position.
  ChooseAbout()
      .MoveWindow(platform::sim::WindowCaptioned("About"), 10, 10)
      .Check("where it is", [&](platform::sim::SimSystem& s) { before = s.ScreenRect(About()); });
  ChooseAbout().Check("the error box disables the About window", [&](platform::sim::SimSystem& s) {
    // Guards the front() below. A failed ASSERT leaves this callback but not the test, so the
    // queued steps after it still run.
    ASSERT_EQ(s.MessageBoxes().size(), 1u);
    EXPECT_TRUE(s.MessageBoxes().front().open);
    EXPECT_FALSE(s.Window(About())->enabled);
  });
  ExpectShown(true).PressOk();  // the error box is on top
  user.Check("enabled again",
             [&](platform::sim::SimSystem& s) { EXPECT_TRUE(s.Window(About())->enabled); });
  ExpectShown(true).Check("unchanged", [&](platform::sim::SimSystem& s) {
    EXPECT_EQ(s.ScreenRect(About()).left, before.left);
    EXPECT_EQ(s.ScreenRect(About()).top, before.top);
  });
  // The first OK went to the error box; this one closes the About window.
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{"Cannot make a visible window modal."});
  EXPECT_EQ(sim.Record().Count("MoveWindow"), 1u);
}

TEST_F(AboutFlowTest, ExitWhileItIsOpenClosesItAndEndsTheProgram) {
  ChooseAbout();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  // The window has to be hidden before the tray icon is removed: ShowWindow with 0 hides a window.
  EXPECT_LT(IndexOf("ShowWindow", {About(), 0}),
            IndexOf("Shell_NotifyIcon", {platform::NIM_DELETE}));
  // Exit ends the program by itself, before the end of the script is reached. In the tests that
  // close the window with OK the script does run out.
  EXPECT_FALSE(sim.ScriptEnded());
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

// Each click on a link opens its address once.
struct LinkClick {
  const char* name;
  std::function<void(platform::sim::Script&)> click;
  // Addresses in the order of the clicks, repeats included; empty when the click must open
  // nothing.
  std::vector<std::string> opened;
};

void PrintTo(const LinkClick& value, std::ostream* out) { *out << value.name; }

class LinkFlowTest : public AboutFlowTest, public ::testing::WithParamInterface<LinkClick> {};

// The subject is expected with its space as it stands, not percent-encoded.
constexpr char kMail[] = "mailto:author@korvane.example?subject=Korvane 0.1";
constexpr char kWebsite[] = "https://korvane.example/";

TEST_P(LinkFlowTest, OpensTheAddressOncePerClick) {
  ChooseAbout();
  GetParam().click(user);
  // Following a link must not close the window, so OK is still there to be pressed.
  ExpectShown(true).PressOk();

  EXPECT_EQ(Run(), 0);

  std::vector<std::string> opened;
  for (const platform::sim::ShellOpen& open : sim.ShellOpens()) {
    EXPECT_EQ(open.owner, About());
    EXPECT_EQ(open.operation, "open");
    // Collected in call order, so the one comparison below covers the number of openings, their
    // order and their addresses.
    opened.push_back(open.file);
  }
  EXPECT_EQ(opened, GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkFlowTest,
    ::testing::Values(LinkClick{"Website",
                                [](platform::sim::Script& u) {
                                  u.Click(platform::sim::ControlCaptioned("Visit website"));
                                },
                                {kWebsite}},
                      LinkClick{"WebsiteDoubleClick",
                                [](platform::sim::Script& u) {
                                  // A double click counts as one click on the link: one address is
                                  // expected, not two.
                                  u.DoubleClick(platform::sim::ControlCaptioned("Visit website"));
                                },
                                {kWebsite}},
                      LinkClick{"Mail",
                                [](platform::sim::Script& u) {
                                  u.Click(platform::sim::ControlCaptioned("Contact author"));
                                },
                                {kMail}},
                      LinkClick{"BothTwice",
                                [](platform::sim::Script& u) {
                                  u.Click(platform::sim::ControlCaptioned("Contact author"))
                                      .Click(platform::sim::ControlCaptioned("Visit website"))
                                      .Click(platform::sim::ControlCaptioned("Visit website"));
                                },
                                {kMail, kWebsite, kWebsite}},
                      LinkClick{"TheTitleLine",
                                [](platform::sim::Script& u) {
                                  // The title is a label like the links but has no action, so the
                                  // list of openings must stay empty.
                                  u.Click(platform::sim::ControlCaptioned("Korvane 0.1"));
                                },
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The attempt is made and recorded as failed, yet the user sees no message box and the window
// stays open.
TEST_F(AboutFlowTest, ALinkTheShellCannotOpenReportsNothing) {
  sim.Fail("ShellExecute", "No application is associated with the specified file.",
           platform::sim::Times::Always);
  ChooseAbout().Click(platform::sim::ControlCaptioned("Visit website"));
  ExpectShown(true).PressOk();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.ShellOpens().size(), 1u);
  EXPECT_FALSE(sim.ShellOpens().front().succeeded);
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(AboutFlowTest, ACaptureWhileItIsOpenShowsItAndDisablesItDuringTheDialog) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  sim.SetScreenFill([](int, int) { return platform::sim::Color{90, 90, 90}; });
  platform::sim::Color aboutColor;
  platform::Rect aboutRect;
  ChooseAbout().Check("the About window", [&](platform::sim::SimSystem& s) {
    aboutColor = s.ColorOf(About());
    aboutRect = s.ScreenRect(About());
  });
  Capture().Check("the dialog disables it", [&](platform::sim::SimSystem& s) {
    EXPECT_EQ(s.OpenSaveDialogs(), 1u);
    EXPECT_FALSE(s.Window(About())->enabled);
  });
  user.AnswerSave("about").Check("enabled again", [&](platform::sim::SimSystem& s) {
    EXPECT_TRUE(s.Window(About())->enabled);
  });
  ExpectShown(true).Press(platform::sim::Key::Enter);

  EXPECT_EQ(Run(), 0);

  const auto picture = DecodeJpegFile(DesktopFile("about.jpg"));
  ASSERT_TRUE(picture);
  const Rgb shown =
      picture->At((aboutRect.left + aboutRect.right) / 2, (aboutRect.top + aboutRect.bottom) / 2);
  EXPECT_NEAR(shown.red, aboutColor.red, 12);
  EXPECT_NEAR(shown.green, aboutColor.green, 12);
  EXPECT_NEAR(shown.blue, aboutColor.blue, 12);
  EXPECT_FALSE(sim.IsShown(About()));
}

// The reverse nesting: the About window opens over a save dialog. The window opened last must
// close first, and only then can the dialog take its answer.
TEST_F(AboutFlowTest, OpenedDuringASaveDialogItDisablesTheDialogUntilItCloses) {
  sim.SetScreenSize(kScreenWidth, kScreenHeight);
  Capture();
  ChooseAbout().Check("the dialog waits under the About window", [&](platform::sim::SimSystem& s) {
    EXPECT_TRUE(s.IsShown(About()));
    EXPECT_FALSE(s.Window(s.SaveDialogs().front().frame.window)->enabled);
  });
  user.PressOk().Check("the dialog is usable again", [](platform::sim::SimSystem& s) {
    EXPECT_TRUE(s.Window(s.SaveDialogs().front().frame.window)->enabled);
  });
  // Shows that the interrupted capture still completes: the typed name gets its extension and
  // becomes later.jpg.
  user.AnswerSave("later");

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"later.jpg"});
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

}  // namespace
