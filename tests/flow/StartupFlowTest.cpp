// Start-up and shutdown: the tray icon and the hotkey in their order, a
// hotkey that another program holds, a failing creation event, an
// application window the system does not make, and every way the program is
// told to end.
#include <algorithm>

#include "FlowTest.h"

namespace {

using platform::Handle;
using platform::sim::Args;

class StartupFlowTest : public FlowTest {};

TEST_F(StartupFlowTest, TheIconComesBeforeTheHotkeyAndExitUndoesBothInReverse) {
  std::array<char, 64> tip{};
  user.Check("the icon is in the tray", [&](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.TrayIcons().size(), 1u);
    tip = s.TrayIcons().front().szTip;
  });
  // The About window's own window comes into being when it is first shown.
  ChooseAbout().PressOk();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  const Handle main = Created("MainForm");
  const Handle about = Created("About");
  const Handle icon = static_cast<Handle>(
      std::get<std::int64_t>(sim.Record().Named("LoadApplicationIcon").front().result));
  ASSERT_NE(main, 0u);
  ASSERT_NE(icon, 0u);
  const Args record = {88, main, 0, 7, 0x0401, icon, "Korvane 0.1"};
  std::vector<Args> iconCalls;
  for (const platform::sim::Call& call : sim.Record().Named("Shell_NotifyIcon"))
    iconCalls.push_back(call.args);
  Args added = {platform::NIM_ADD};
  Args deleted = {platform::NIM_DELETE};
  added.insert(added.end(), record.begin(), record.end());
  deleted.insert(deleted.end(), record.begin(), record.end());
  EXPECT_EQ(iconCalls, (std::vector<Args>{added, deleted}));
  std::array<char, 64> expectedTip{};
  std::copy_n("Korvane 0.1", 11, expectedTip.begin());
  EXPECT_EQ(tip, expectedTip);

  EXPECT_EQ(sim.Record().Sequence({"Shell_NotifyIcon", "RegisterHotKey", "UnregisterHotKey"}),
            (std::vector<std::string>{"Shell_NotifyIcon", "RegisterHotKey", "Shell_NotifyIcon",
                                      "UnregisterHotKey"}));
  EXPECT_EQ(sim.Record().Named("RegisterHotKey").front().args,
            (Args{main, 1, platform::MOD_WIN, kKeyS}));
  EXPECT_EQ(sim.Record().Named("UnregisterHotKey").front().args, (Args{main, 1}));
  EXPECT_LT(IndexOf("CreateWindow", {static_cast<int>(platform::WindowKind::Hidden),
                                     Created("Korvane"), "MainForm"}),
            IndexOf("CreateWindow",
                    {static_cast<int>(platform::WindowKind::Form), Created("Korvane"), "About"}));
  const std::vector<std::size_t> shutdown = {
      IndexOf("DestroyWindow", {about}), IndexOf("Shell_NotifyIcon", {platform::NIM_DELETE}),
      IndexOf("UnregisterHotKey"), IndexOf("DestroyWindow", {main})};
  EXPECT_TRUE(std::is_sorted(shutdown.begin(), shutdown.end()));
  EXPECT_LT(shutdown.back(), sim.Record().Size());
  EXPECT_LT(IndexOf("RegisterHotKey"), IndexOf("Step"));

  EXPECT_FALSE(sim.ScriptEnded());
  EXPECT_TRUE(sim.TrayIcons().empty());
  EXPECT_TRUE(sim.Hotkeys().empty());
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
  EXPECT_TRUE(sim.Misuses().empty()) << sim.Misuses().front();
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(StartupFlowTest, ATakenHotkeyIsReportedAndTheTrayStillCaptures) {
  sim.TakeHotkey(platform::MOD_WIN, kKeyS);
  user.Check("the message is up, with the icon already in the tray, before the About window",
             [&](platform::sim::SimSystem& s) {
               ASSERT_EQ(s.MessageWindows().size(), 1u);
               EXPECT_TRUE(s.MessageWindows().front().open);
               EXPECT_EQ(s.TrayIcons().size(), 1u);
               EXPECT_EQ(Created("About"), 0u);
               EXPECT_TRUE(s.IsShown(Created("Korvane")));
             })
      .PressOk();
  Capture();  // nothing holds the combination for the program now
  user.TrayMouse(platform::WM_LBUTTONDOWN).CancelSave();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.MessageWindows().size(), 1u);
  const platform::sim::MessageWindowShowing& message = sim.MessageWindows().front();
  EXPECT_EQ(message.text, kHotkeyTaken);
  EXPECT_EQ(message.caption, "Korvane");
  EXPECT_EQ(message.frame.owner, Created("Korvane"));
  EXPECT_EQ(sim.SaveDialogs().size(), 1u);
  EXPECT_TRUE(Called("UnregisterHotKey", {Created("MainForm"), 1}));
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(StartupFlowTest, AHotkeyTheDesktopRefusesLaterIsReportedThenAndTheTrayStillCaptures) {
  Capture().CancelSave();
  user.RefuseHotkey(platform::MOD_WIN, kKeyS)
      .Check("the message is up once the desktop has refused the hotkey",
             [&](platform::sim::SimSystem& s) {
               ASSERT_EQ(s.MessageWindows().size(), 1u);
               EXPECT_TRUE(s.MessageWindows().front().open);
               EXPECT_TRUE(s.Hotkeys().empty());
             })
      .PressOk();
  Capture();  // the desktop keeps it now
  user.TrayMouse(platform::WM_LBUTTONDOWN).CancelSave();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.MessageWindows().size(), 1u);
  EXPECT_EQ(sim.MessageWindows().front().text, kHotkeyTaken);
  EXPECT_EQ(sim.MessageWindows().front().caption, "Korvane");
  EXPECT_EQ(sim.SaveDialogs().size(), 2u);
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(StartupFlowTest, AboutChosenWhileTheStartUpMessageIsOpenDoesNothing) {
  sim.TakeHotkey(platform::MOD_WIN, kKeyS);
  ChooseAbout().Check("the message is still the only window", [&](platform::sim::SimSystem& s) {
    EXPECT_TRUE(s.MessageWindows().front().open);
    EXPECT_TRUE(s.MessageBoxes().empty());
  });
  user.PressOk();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  EXPECT_FALSE(Called("ShowWindow", {Created("About"), 1}));
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(StartupFlowTest, AFailureInTheCreationEventSkipsItsRestAndStartUpGoesOn) {
  sim.FailWhere(
      "CreateWindow",
      [](const platform::sim::Args& args) { return std::get<std::string>(args[2]) == "MainForm"; },
      "Not enough quota is available to process this command.");
  user.Check("the error box is up", [](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MessageBoxes().size(), 1u);
    EXPECT_TRUE(s.MessageBoxes().front().open);
  });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(),
            std::vector<std::string>{"Not enough quota is available to process this command."});
  EXPECT_FALSE(Called("Shell_NotifyIcon", {platform::NIM_ADD}));
  EXPECT_FALSE(Called("RegisterHotKey"));
  // The loop ran and waited for input once the box was closed.
  EXPECT_TRUE(sim.ScriptEnded());
}

// The application window that the system does not make: the main form's
// window, which needs it, fails, and the error box asks for it once more. The
// box is the application window's when that second request makes it, and
// has no owner when it fails too.
struct ApplicationWindowFailure {
  const char* name;
  int failures;
  bool boxOwned;
};

void PrintTo(const ApplicationWindowFailure& value, std::ostream* out) { *out << value.name; }

class ApplicationWindowFlowTest : public FlowTest,
                                  public ::testing::WithParamInterface<ApplicationWindowFailure> {};

TEST_P(ApplicationWindowFlowTest, IsReportedAndStartUpGoesOn) {
  for (int failure = 0; failure < GetParam().failures; ++failure) {
    sim.FailWhere(
        "CreateWindow",
        [](const Args& args) {
          return std::get<std::int64_t>(args[0]) ==
                 static_cast<std::int64_t>(platform::WindowKind::Application);
        },
        "Not enough quota is available to process this command.");
  }
  bool boxOwned = true;
  user.Check("the error box is up", [&](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MessageBoxes().size(), 1u);
    EXPECT_TRUE(s.MessageBoxes().front().open);
    const Handle owner = s.MessageBoxes().front().frame.owner;
    boxOwned = owner != 0;
    if (boxOwned) {
      EXPECT_EQ(s.Window(owner)->description.kind, platform::WindowKind::Application);
    }
  });
  user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(ErrorBoxTexts(),
            std::vector<std::string>{"Not enough quota is available to process this command."});
  EXPECT_EQ(boxOwned, GetParam().boxOwned);
  EXPECT_FALSE(Called("Shell_NotifyIcon", {platform::NIM_ADD}));
  EXPECT_FALSE(Called("RegisterHotKey"));
  EXPECT_TRUE(sim.ScriptEnded());
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

INSTANTIATE_TEST_SUITE_P(Failures, ApplicationWindowFlowTest,
                         ::testing::Values(ApplicationWindowFailure{"Once", 1, true},
                                           ApplicationWindowFailure{"Twice", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each way of ending runs the same shutdown and nothing after it.
struct Ending {
  const char* name;
  std::function<void(platform::sim::SimSystem&, platform::sim::Script&)> script;
  bool postsQuit = true;  // as "Exit" does; the session's end only sets the flag
};

void PrintTo(const Ending& value, std::ostream* out) { *out << value.name; }

class EndingFlowTest : public FlowTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingFlowTest, EndsAsExitDoes) {
  GetParam().script(sim, user);
  Capture();  // never reached

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(sim.StepsLeft(), 1u);
  EXPECT_FALSE(sim.ScriptEnded());
  EXPECT_EQ(Called("PostQuitMessage", {0}), GetParam().postsQuit);
  EXPECT_TRUE(sim.TrayIcons().empty());
  EXPECT_TRUE(Called("UnregisterHotKey", {Created("MainForm"), 1}));
  if (Created("About") != 0) {
    EXPECT_LT(IndexOf("DestroyWindow", {Created("About")}),
              IndexOf("DestroyWindow", {Created("MainForm")}));
  }
  EXPECT_TRUE(sim.MessageBoxes().empty());
  for (const auto& dialog : sim.SaveDialogs()) EXPECT_FALSE(dialog.confirmed);
  for (const auto& message : sim.MessageWindows()) EXPECT_FALSE(message.open);
  EXPECT_TRUE(DesktopFiles().empty());
  EXPECT_EQ(sim.Live(), platform::sim::LiveCounts{});
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingFlowTest,
    ::testing::Values(Ending{"ExitFromTheMenu",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               user.TrayMouse(platform::WM_RBUTTONDOWN).ChooseMenuCaption("Exit");
                             }},
                      Ending{"CloseTheMainWindow",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               user.Close(platform::sim::TrayIconWindow());
                             }},
                      Ending{"CloseTheApplicationWindowWhileAboutIsShown",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               user.TrayMouse(platform::WM_RBUTTONDOWN)
                                   .ChooseMenuCaption("About")
                                   .Close(platform::sim::ApplicationWindow());
                             }},
                      Ending{"ExitWhileAboutIsShown",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               user.TrayMouse(platform::WM_RBUTTONDOWN)
                                   .ChooseMenuCaption("About")
                                   .TrayMouse(platform::WM_RBUTTONDOWN)
                                   .ChooseMenuCaption("Exit");
                             }},
                      Ending{"ExitWhileTheSaveDialogIsOpen",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               user.PressKeys(platform::MOD_WIN, kKeyS)
                                   .TrayMouse(platform::WM_RBUTTONDOWN)
                                   .ChooseMenuCaption("Exit");
                             }},
                      Ending{"ExitWhileTheStartUpMessageIsOpen",
                             [](platform::sim::SimSystem& sim, platform::sim::Script& user) {
                               sim.TakeHotkey(platform::MOD_WIN, kKeyS);
                               user.TrayMouse(platform::WM_RBUTTONDOWN).ChooseMenuCaption("Exit");
                             }},
                      Ending{"CloseRequestWhileTheStartUpMessageIsOpen",
                             [](platform::sim::SimSystem& sim, platform::sim::Script& user) {
                               sim.TakeHotkey(platform::MOD_WIN, kKeyS);
                               // Sent by the system (a signal, a task manager), not by
                               // the user, so the disabled taskbar entry does not stop it.
                               user.Check("a close request", [](platform::sim::SimSystem& s) {
                                 for (Handle window : s.Windows())
                                   if (s.Window(window)->description.kind ==
                                       platform::WindowKind::Application)
                                     s.PostMessage(window, platform::WM_CLOSE, 0, 0);
                               });
                             }},
                      Ending{"CloseRequestToTheMainWindowWhileTheStartUpMessageIsOpen",
                             [](platform::sim::SimSystem& sim, platform::sim::Script& user) {
                               sim.TakeHotkey(platform::MOD_WIN, kKeyS);
                               user.Check("a close request", [](platform::sim::SimSystem& s) {
                                 for (Handle window : s.Windows())
                                   if (s.Window(window)->description.caption == "MainForm")
                                     s.PostMessage(window, platform::WM_CLOSE, 0, 0);
                               });
                             }},
                      Ending{"SessionEnd",
                             [](platform::sim::SimSystem&, platform::sim::Script& user) {
                               // The notice arrives while the program waits; the loop stops
                               // after the next message.
                               user.EndSession().TrayMouse(platform::WM_MOUSEMOVE);
                             },
                             false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupFlowTest, TheSessionEndIsAgreedToAndShowsNothing) {
  user.EndSession().TrayMouse(platform::WM_MOUSEMOVE);

  EXPECT_EQ(Run(), 0);

  const Handle application = Created("Korvane");
  const auto query = sim.Record().First(
      "WindowProc", platform::sim::ArgsStartWith({application, platform::WM_QUERYENDSESSION}));
  ASSERT_TRUE(query);
  EXPECT_EQ(sim.Record()[*query].result, platform::sim::Arg{1});
  EXPECT_TRUE(Called("WindowProc", {application, platform::WM_ENDSESSION, 1}));
  EXPECT_TRUE(sim.MessageBoxes().empty());
  EXPECT_TRUE(sim.MessageWindows().empty());
  EXPECT_TRUE(sim.SaveDialogs().empty());
}

TEST_F(StartupFlowTest, ChangedRegionalSettingsAreReadAgain) {
  user.ChangeShortDate(platform::sim::SimSystem::EnglishShortDate("yyyy-MM-dd", "-"));
  Capture().CancelSave();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.SaveDialogs().size(), 1u);
  EXPECT_EQ(sim.SaveDialogs().front().request.fileName, "Screenshot 2024-12-17.jpg");
  EXPECT_EQ(sim.Record().Count("ReadShortDateSettings"), 2u);
}

}  // namespace
