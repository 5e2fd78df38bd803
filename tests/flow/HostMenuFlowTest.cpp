// A notification area whose host shows the icon's menu itself: the program
// answers the press as it answers any right press, its tracking of the menu
// shows no second one, and the entry chosen in the host's menu runs after the
// handler, as a command of the loop.
#include "FlowTest.h"
#include "platform/sim/UserActions.h"

namespace {

class HostMenuFlowTest : public FlowTest {};

TEST_F(HostMenuFlowTest, TheFirstPressShowsTheMenuAndItsChoiceRunsAfterTheHandler) {
  user.MovePointer(123, 45).HostOpensTrayMenu();
  user.Check("the host's menu is open", [](platform::sim::SimSystem& s) {
    ASSERT_EQ(s.MenuShowings().size(), 1u);
    EXPECT_TRUE(s.MenuShowings().front().open);
  });
  user.ChooseMenuCaption("About").PressOk();

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(sim.MenuShowings().size(), 1u);
  const platform::sim::MenuShowing& menu = sim.MenuShowings().front();
  EXPECT_TRUE(menu.byHost);
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].text, "&About");
  EXPECT_EQ(menu.items[1].flags, platform::MF_SEPARATOR);
  EXPECT_EQ(menu.items[2].text, "&Exit");
  ExpectMenuSequence(menu, 123, 45);
}

// What the user does in the host's menu, and what the program then does.
struct HostChoice {
  const char* name;
  std::function<void(platform::sim::Script&)> act;
  bool showsAbout;
  bool exits;
};

void PrintTo(const HostChoice& value, std::ostream* out) { *out << value.name; }

class HostChoiceFlowTest : public HostMenuFlowTest,
                           public ::testing::WithParamInterface<HostChoice> {};

TEST_P(HostChoiceFlowTest, RunsTheEntryOrNothing) {
  GetParam().act(user);
  if (GetParam().showsAbout) user.PressOk();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(Called("ShowWindow", {Created("About"), 1}), GetParam().showsAbout);
  EXPECT_EQ(Called("PostQuitMessage"), GetParam().exits);
  EXPECT_EQ(sim.ScriptEnded(), !GetParam().exits);
  // Only the host showed a menu, however often it was opened.
  for (const platform::sim::MenuShowing& menu : sim.MenuShowings()) EXPECT_TRUE(menu.byHost);
  EXPECT_EQ(sim.Record().Count("CreatePopupMenu"), 1u);
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

// The choice made in the same moment as the press, before the program has
// answered it.
platform::sim::Script& ChooseAtOnce(platform::sim::Script& user, std::string caption) {
  return user.Check("the host opens the menu and " + caption + " is chosen at once",
                    [caption](platform::sim::SimSystem& s) {
                      platform::sim::UserActions act(s);
                      act.HostOpensTrayMenu();
                      act.ChooseMenu(caption, [&caption](const platform::sim::MenuItem& item) {
                        return item.Caption() == caption;
                      });
                    });
}

INSTANTIATE_TEST_SUITE_P(
    Choices, HostChoiceFlowTest,
    ::testing::Values(
        HostChoice{"Dismissed",
                   [](platform::sim::Script& u) {
                     u.HostOpensTrayMenu().DismissMenu().HostOpensTrayMenu().DismissMenu();
                   },
                   false, false},
        HostChoice{"AboutByLetterA",
                   [](platform::sim::Script& u) { u.HostOpensTrayMenu().TypeMenuKey('a'); }, true,
                   false},
        HostChoice{
            "Exit",
            [](platform::sim::Script& u) { u.HostOpensTrayMenu().ChooseMenuCaption("Exit"); },
            false, true},
        HostChoice{"AboutBeforeTheProgramAnswered",
                   [](platform::sim::Script& u) { ChooseAtOnce(u, "About"); }, true, false},
        HostChoice{"ExitBeforeTheProgramAnswered",
                   [](platform::sim::Script& u) { ChooseAtOnce(u, "Exit"); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
