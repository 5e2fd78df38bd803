// The tray icon after the shell's notification area is made anew: the icon
// comes back with the record it was first added with, also when there was
// no notification area to add it to at start-up.
#include "FlowTest.h"

namespace {

using platform::sim::Args;

class TrayReturnFlowTest : public FlowTest {
 protected:
  std::vector<Args> AddedRecords() const {
    std::vector<Args> records;
    for (const platform::sim::Call& call : sim.Record().Named("Shell_NotifyIcon"))
      if (call.args.front() == platform::sim::Arg{platform::NIM_ADD}) records.push_back(call.args);
    return records;
  }
};

TEST_F(TrayReturnFlowTest, TheIconComesBackAfterTheShellRestartsAndStillCaptures) {
  user.RestartShell()
      .Check("the icon is back",
             [](platform::sim::SimSystem& s) { EXPECT_EQ(s.TrayIcons().size(), 1u); })
      .TrayMouse(platform::WM_LBUTTONDOWN)
      // A restart while the capture's dialog is open brings it back too.
      .RestartShell()
      .Check("the icon is back again", [](platform::sim::SimSystem& s) {
        EXPECT_EQ(s.TrayIcons().size(), 1u);
        EXPECT_EQ(s.OpenSaveDialogs(), 1u);
      });
  user.CancelSave();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  const std::vector<Args> added = AddedRecords();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[1], added[0]);
  EXPECT_EQ(added[2], added[0]);
  EXPECT_EQ(sim.SaveDialogs().size(), 1u);
  EXPECT_TRUE(sim.TrayIcons().empty());
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(TrayReturnFlowTest, AnIconThatFailedAtStartUpIsAddedWhenTheNotificationAreaAppears) {
  sim.Fail("Shell_NotifyIcon", "The operation timed out.");
  user.Check("there is no icon, and the hotkey works",
             [](platform::sim::SimSystem& s) { EXPECT_TRUE(s.TrayIcons().empty()); });
  Capture().CancelSave();
  user.RestartShell().TrayMouse(platform::WM_LBUTTONDOWN).CancelSave();
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  const std::vector<Args> added = AddedRecords();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[1], added[0]);
  EXPECT_EQ(sim.SaveDialogs().size(), 2u);
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(TrayReturnFlowTest, TheAnnouncementWhileTheIconIsThereLeavesOneIconAndShowsNothing) {
  user.Check("the shell announces its area without having lost the icon",
             [](platform::sim::SimSystem& s) {
               const std::uint32_t announcement = s.RegisterWindowMessage("TaskbarCreated");
               s.PostMessage(s.TrayIcons().front().hWnd, announcement, 0, 0);
             });
  ChooseExit();

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(AddedRecords().size(), 2u);
  EXPECT_TRUE(Called("Shell_NotifyIcon", {platform::NIM_DELETE}));
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

}  // namespace
