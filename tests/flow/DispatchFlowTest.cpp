// What reaches the main window and what it does: which triggers start a
// capture, and the tray menu's sequence.
#include "FlowTest.h"

namespace {

using platform::Handle;
using platform::sim::Args;

// A trigger from the user, and whether it starts a capture.
struct Trigger {
  const char* name;
  std::function<void(platform::sim::Script&)> press;
  // Also gives the expected number of save dialogs: one for true, none for false.
  bool captures;
};

// GoogleTest finds this overload by argument lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Trigger& value, std::ostream* out) { *out << value.name; }

class TriggerFlowTest : public FlowTest, public ::testing::WithParamInterface<Trigger> {};

// The steps on user are queued first and play out inside Run, so openDialogs is filled by
// reference during the run and read after it.
TEST_P(TriggerFlowTest, CapturesOrDoesNothing) {
  GetParam().press(user);
  std::size_t openDialogs = 0;
  user.Check("count the open dialogs",
             [&](platform::sim::SimSystem& s) { openDialogs = s.OpenSaveDialogs(); });
  // Esc closes a dialog that came up, and with none up reaches no window.
  user.Press(platform::sim::Key::Escape);

  EXPECT_EQ(Run(), 0);

  // The first count is taken while the dialog should still be up and the second covers the whole
  // run, so a dialog that closed early or a second one would show.
  EXPECT_EQ(openDialogs, GetParam().captures ? 1u : 0u);
  EXPECT_EQ(sim.SaveDialogs().size(), GetParam().captures ? 1u : 0u);
  EXPECT_TRUE(sim.MessageBoxes().empty());
  EXPECT_FALSE(Called("TrackPopupMenu"));
}

platform::sim::Script& Keys(platform::sim::Script& user, std::uint32_t modifiers) {
  return user.PressKeys(modifiers, kKeyS);
}

platform::sim::Script& Tray(platform::sim::Script& user, std::uint32_t mouseMessage) {
  return user.TrayMouse(mouseMessage);
}

// A hotkey message with another identifier than the program's.
platform::sim::Script& OtherHotkey(platform::sim::Script& user, platform::WPARAM id) {
  // Posting the message directly lets the test choose the identifier, which a key press cannot do.
  // The window is taken from the first tray icon, so the icon must exist when this step runs.
  return user.Check("post WM_HOTKEY " + std::to_string(id), [id](platform::sim::SimSystem& s) {
    s.PostMessage(s.TrayIcons().front().hWnd, platform::WM_HOTKEY, id, 0);
  });
}

using platform::MOD_ALT;
using platform::MOD_CONTROL;
using platform::MOD_SHIFT;
using platform::MOD_WIN;

// The names become parts of test names, so they must be unique and made of letters and digits. For
// the left button the press captures while the release and double-click messages do not, which
// keeps a double click from capturing twice.
INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerFlowTest,
    ::testing::Values(
        Trigger{"WinS", [](platform::sim::Script& u) { Keys(u, MOD_WIN); }, true},
        Trigger{"WinShiftS", [](platform::sim::Script& u) { Keys(u, MOD_WIN | MOD_SHIFT); }, false},
        Trigger{"WinCtrlS", [](platform::sim::Script& u) { Keys(u, MOD_WIN | MOD_CONTROL); },
                false},
        Trigger{"WinAltS", [](platform::sim::Script& u) { Keys(u, MOD_WIN | MOD_ALT); }, false},
        Trigger{"HotkeyId2", [](platform::sim::Script& u) { OtherHotkey(u, 2); }, false},
        Trigger{"HotkeyId0", [](platform::sim::Script& u) { OtherHotkey(u, 0); }, false},
        Trigger{"TrayLeftPress",
                [](platform::sim::Script& u) { Tray(u, platform::WM_LBUTTONDOWN); }, true},
        Trigger{"TrayPointerMove",
                [](platform::sim::Script& u) { Tray(u, platform::WM_MOUSEMOVE); }, false},
        Trigger{"TrayLeftRelease",
                [](platform::sim::Script& u) { Tray(u, platform::WM_LBUTTONUP); }, false},
        Trigger{"TrayLeftDoubleClickMessage",
                [](platform::sim::Script& u) { Tray(u, platform::WM_LBUTTONDBLCLK); }, false},
        Trigger{"TrayRightRelease",
                [](platform::sim::Script& u) { Tray(u, platform::WM_RBUTTONUP); }, false},
        Trigger{"TrayRightDoubleClickMessage",
                [](platform::sim::Script& u) { Tray(u, platform::WM_RBUTTONDBLCLK); }, false},
        Trigger{"TrayMiddlePress",
                [](platform::sim::Script& u) { Tray(u, platform::WM_MBUTTONDOWN); }, false},
        Trigger{"TrayMiddleRelease",
                [](platform::sim::Script& u) { Tray(u, platform::WM_MBUTTONUP); }, false},
        Trigger{"TrayMiddleDoubleClickMessage",
                [](platform::sim::Script& u) { Tray(u, platform::WM_MBUTTONDBLCLK); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

class DispatchFlowTest : public FlowTest {};

// A double click sends a press, a release and a double-click message. The press opens the dialog,
// and the two others must reach the main window while GetSaveFileName is still running, without a
// second capture.
TEST_F(DispatchFlowTest, ALeftDoubleClickCapturesOnceAndTheRestArrivesDuringTheDialog) {
  user.TrayDoubleClick(platform::sim::MouseButton::Left).CancelSave();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(sim.SaveDialogs().size(), 1u);
  const platform::sim::Call dialog = sim.Record().Named("GetSaveFileName").front();
  const Handle main = Created("MainForm");
  for (std::uint32_t message : {platform::WM_LBUTTONUP, platform::WM_LBUTTONDBLCLK}) {
    const auto delivered = sim.Record().First(
        "WindowProc", platform::sim::ArgsStartWith({main, WM_TRAYNOTIFY, 0, message}));
    ASSERT_TRUE(delivered) << message;
    // index and end bracket the dialog call in the record, so a message with an index strictly
    // between them was delivered before that call returned.
    EXPECT_GT(*delivered, dialog.index);
    EXPECT_LT(*delivered, dialog.end);
  }
}

TEST_F(DispatchFlowTest, TheMenuOpensAtThePointerAndItsCommandRunsAfterTheHandler) {
  user.MovePointer(123, 45);
  OpenMenu().Check("the menu is open at the pointer", [](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MenuShowings().size(), 1u);
    EXPECT_TRUE(s.MenuShowings().front().open);
  });
  // The pointer moves away before the choice, so the position 123, 45 checked below must come from
  // the moment the menu opened.
  user.MovePointer(300, 200).ChooseMenuCaption("About").PressOk();

  EXPECT_EQ(Run(), 0);

  const Handle main = Created("MainForm");
  const platform::sim::MenuShowing& menu = sim.MenuShowings().front();
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].text, "&About");
  EXPECT_EQ(menu.items[1].flags, platform::MF_SEPARATOR);
  EXPECT_EQ(menu.items[2].text, "&Exit");
  // The menu belongs to a window other than the main form, so its WM_COMMAND is looked for there.
  EXPECT_NE(menu.owner, main);

  ExpectMenuSequence(menu, 123, 45);
}

TEST_F(DispatchFlowTest, ADismissedMenuRunsNothing) {
  OpenMenu().DismissMenu();
  OpenMenu().Press(platform::sim::Key::Escape);

  EXPECT_EQ(Run(), 0);

  // The menu is made once and kept for every showing.
  EXPECT_EQ(sim.Record().Count("CreatePopupMenu"), 1u);
  // Two showings but three AppendMenu calls: About, the separator and Exit are added once, which
  // would be six calls if each showing built its own menu.
  EXPECT_EQ(sim.Record().Count("AppendMenu"), 3u);
  EXPECT_EQ(sim.MenuShowings().size(), 2u);
  // WM_NULL is posted to the main form even when nothing was chosen.
  EXPECT_TRUE(Called("PostMessage", {Created("MainForm"), platform::WM_NULL}));
  EXPECT_FALSE(Called("WindowProc", {sim.MenuShowings().front().owner, platform::WM_COMMAND}));
  EXPECT_FALSE(Called("PostQuitMessage"));
  // Created gives 0 when no window has the caption, so this means that no About window was made.
  EXPECT_EQ(Created("About"), 0u);
  EXPECT_TRUE(sim.ScriptEnded());
}

// The entries can be chosen by their letters as well.
struct MenuChoice {
  const char* name;
  std::function<void(platform::sim::Script&)> choose;
  // Also decides whether the script must press OK, since an Exit entry opens no About window to
  // close.
  bool showsAbout;
};

void PrintTo(const MenuChoice& value, std::ostream* out) { *out << value.name; }

class MenuChoiceFlowTest : public FlowTest, public ::testing::WithParamInterface<MenuChoice> {};

TEST_P(MenuChoiceFlowTest, RunsTheEntry) {
  OpenMenu();
  GetParam().choose(user);
  if (GetParam().showsAbout) user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(Called("ShowWindow", {Created("About"), 1}), GetParam().showsAbout);
  // "Exit" ends the program by itself, before the script runs out.
  EXPECT_EQ(sim.ScriptEnded(), GetParam().showsAbout);
}

// One letter is lower case and the other upper case, so the mnemonics of "&About" and "&Exit" must
// match whatever the case.
INSTANTIATE_TEST_SUITE_P(
    Choices, MenuChoiceFlowTest,
    ::testing::Values(
        MenuChoice{"AboutByCaption", [](platform::sim::Script& u) { u.ChooseMenuCaption("About"); },
                   true},
        MenuChoice{"AboutByLetterA", [](platform::sim::Script& u) { u.TypeMenuKey('a'); }, true},
        MenuChoice{"ExitByCaption", [](platform::sim::Script& u) { u.ChooseMenuCaption("Exit"); },
                   false},
        MenuChoice{"ExitByLetterE", [](platform::sim::Script& u) { u.TypeMenuKey('E'); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
