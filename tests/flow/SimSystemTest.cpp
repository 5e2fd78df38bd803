// The sim's own logic, driven the way the program drives it: the queue and
// its quit rule, the script's turn when the program waits, and modal
// operations nesting over one queue.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/SimSystem.h"

namespace {

using platform::Handle;
using platform::Message;

// A window procedure that hands every message to a test function.
class Procedure : public platform::WindowProcedure {
 public:
  std::function<platform::LRESULT(const Message&)> onMessage;
  platform::LRESULT WindowProc(const Message& message) override {
    return onMessage ? onMessage(message) : 0;
  }
};

// The program's loop: takes and dispatches until the quit message, which it
// returns.
Message RunLoop(platform::sim::SimSystem& system) {
  for (;;) {
    Message message;
    if (!system.PeekMessage(message)) {
      system.WaitMessage();
    } else if (message.message == platform::WM_QUIT) {
      return message;
    } else {
      system.DispatchMessage(message);
    }
  }
}

struct BrokenFlow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The screen copied into a new bitmap as a capture copies it, as top-down
// BGRX rows; empty when the bitmap cannot be read.
std::vector<std::uint8_t> CopyOfTheScreen(platform::sim::SimSystem& sim, int width, int height) {
  const Handle screen = sim.GetDC(0);
  const Handle bitmap = sim.CreateCompatibleBitmap(screen, width, height);
  const Handle memory = sim.CreateCompatibleDC(screen);
  const Handle old = sim.SelectObject(memory, bitmap);
  EXPECT_TRUE(
      sim.StretchBlt(memory, 0, 0, width, height, screen, 0, 0, width, height, platform::SRCCOPY));
  sim.SelectObject(memory, old);
  sim.DeleteDC(memory);
  sim.ReleaseDC(0, screen);
  std::vector<std::uint8_t> copy;
  if (auto pixels = sim.ReadBitmapPixels(bitmap, width, height)) {
    const platform::PixelView view = pixels->View();
    copy.assign(view.firstRow, view.firstRow + view.stride * height);
  }
  sim.DeleteObject(bitmap);
  return copy;
}

class SimSystemTest : public ::testing::Test {
 protected:
  SimSystemTest() {
    system.SetFatalHandler([](const std::string& message) { throw BrokenFlow(message); });
    platform::WindowDescription description;
    description.kind = platform::WindowKind::Hidden;
    window = system.CreateWindow(description, &procedure);
  }

  platform::sim::SimSystem system;
  Procedure procedure;
  Handle window = 0;
};

TEST_F(SimSystemTest, QuitIsTakenOnlyAfterEveryPostedMessage) {
  system.PostMessage(window, platform::WM_USER, 1, 0);
  system.PostQuitMessage(3);
  system.PostMessage(window, platform::WM_USER, 2, 0);

  std::vector<std::pair<std::uint32_t, platform::WPARAM>> taken;
  Message message;
  while (system.PeekMessage(message)) taken.emplace_back(message.message, message.wParam);

  EXPECT_EQ(taken, (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{
                       {platform::WM_USER, 1}, {platform::WM_USER, 2}, {platform::WM_QUIT, 3}}));
}

TEST_F(SimSystemTest, WaitingPerformsStepsUntilAMessageArrives) {
  ASSERT_TRUE(system.RegisterHotKey(window, 7, platform::MOD_WIN, 0x53));
  bool checked = false;
  system.User()
      .PressKeys(platform::MOD_WIN | platform::MOD_SHIFT, 0x53)
      .Check("nothing is queued yet",
             [&](platform::sim::SimSystem& sim) {
               Message message;
               checked = true;
               EXPECT_FALSE(sim.PeekMessage(message));
             })
      .PressKeys(platform::MOD_WIN, 0x53)
      .PressKeys(platform::MOD_WIN, 0x53);

  system.WaitMessage();

  EXPECT_TRUE(checked);
  EXPECT_EQ(system.StepsLeft(), 1u);
  Message message;
  ASSERT_TRUE(system.PeekMessage(message));
  EXPECT_EQ(message.message, platform::WM_HOTKEY);
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(SimSystemTest, AnExhaustedScriptQuitsOnceThenReportsTheDeadlock) {
  system.User().PressKeys(platform::MOD_WIN, 0x53);

  RunLoop(system);
  EXPECT_TRUE(system.ScriptEnded());
  EXPECT_EQ(system.Record().Count("ScriptEnded"), 1u);

  EXPECT_THROW(system.WaitMessage(), BrokenFlow);
}

TEST_F(SimSystemTest, AStepThatDoesNotFitTheMomentBreaksTheFlow) {
  system.User().AnswerSave("picture");
  EXPECT_THROW(system.WaitMessage(), BrokenFlow);
}

// A hotkey press while a save dialog is open runs a second dialog inside the
// first one's loop; the inner one closes first and the answers go to the top.
TEST_F(SimSystemTest, SaveDialogsNestAndAnswersGoToTheTopOne) {
  ASSERT_TRUE(system.RegisterHotKey(window, 1, platform::MOD_WIN, 0x53));
  std::vector<std::string> saved;
  procedure.onMessage = [&](const Message& message) -> platform::LRESULT {
    if (message.message != platform::WM_HOTKEY) return 0;
    platform::SaveFileRequest request;
    request.initialDir = "C:\\Pictures\\";
    request.defaultExt = "jpg";
    request.fileName = "proposal.jpg";
    saved.push_back(system.GetSaveFileName(request) ? request.fileName : "cancelled");
    return 0;
  };
  system.User()
      .PressKeys(platform::MOD_WIN, 0x53)
      .PressKeys(platform::MOD_WIN, 0x53)
      .Check("two dialogs are open",
             [](platform::sim::SimSystem& sim) { EXPECT_EQ(sim.OpenSaveDialogs(), 2u); })
      .AnswerSave("inner")
      .AnswerSave("D:\\outer.png");

  RunLoop(system);

  EXPECT_EQ(saved, (std::vector<std::string>{"C:\\Pictures\\inner.jpg", "D:\\outer.png"}));
  EXPECT_EQ(system.Live().windows, 1u);
}

TEST_F(SimSystemTest, QuitDuringAModalOperationCancelsItAndStaysForTheOuterLoop) {
  ASSERT_TRUE(system.RegisterHotKey(window, 1, platform::MOD_WIN, 0x53));
  std::vector<std::string> events;
  procedure.onMessage = [&](const Message& message) -> platform::LRESULT {
    if (message.message == platform::WM_HOTKEY) {
      events.push_back(system.MessageBox(window, "text", "caption", platform::MB_OK) == 0
                           ? "box failed"
                           : "box closed");
    }
    return 0;
  };
  system.User().PressKeys(platform::MOD_WIN, 0x53).Check("quit", [](platform::sim::SimSystem& sim) {
    sim.PostQuitMessage(5);
  });

  const Message quit = RunLoop(system);

  EXPECT_EQ(events, std::vector<std::string>{"box closed"});
  EXPECT_EQ(quit.wParam, 5u);
  EXPECT_FALSE(system.MessageBoxes().front().open);
  EXPECT_FALSE(system.ScriptEnded());
}

TEST_F(SimSystemTest, AChosenMenuEntryArrivesAfterTrackPopupMenuHasReturned) {
  const Handle menu = system.CreatePopupMenu();
  system.AppendMenu(menu, platform::MF_STRING, 11, "&About");
  system.AppendMenu(menu, platform::MF_SEPARATOR, 0, "");
  system.AppendMenu(menu, platform::MF_STRING, 12, "&Exit");
  std::vector<std::string> events;
  procedure.onMessage = [&](const Message& message) -> platform::LRESULT {
    if (message.message == platform::WM_USER) {
      system.TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON, 10, 20, 0, window);
      events.push_back("menu closed");
    } else if (message.message == platform::WM_COMMAND) {
      events.push_back("command " + std::to_string(message.wParam));
    }
    return 0;
  };
  system.User()
      .Check(
          "open the menu",
          [&](platform::sim::SimSystem& sim) { sim.PostMessage(window, platform::WM_USER, 0, 0); })
      .TypeMenuKey('E')
      .Check(
          "open it again",
          [&](platform::sim::SimSystem& sim) { sim.PostMessage(window, platform::WM_USER, 0, 0); })
      .DismissMenu();

  RunLoop(system);

  EXPECT_EQ(events, (std::vector<std::string>{"menu closed", "command 12", "menu closed"}));
  system.DestroyMenu(menu);
  EXPECT_EQ(system.Live().menus, 0u);
}

TEST_F(SimSystemTest, TheScreenCopyShowsTheOpenDialog) {
  // The save dialog, centred, leaves the corners of the screen free.
  constexpr int kWidth = 800;
  constexpr int kHeight = 600;
  system.SetScreenSize(kWidth, kHeight);
  std::vector<std::uint8_t> desktop;
  for (int i = 0; i < kWidth * kHeight; ++i) desktop.insert(desktop.end(), {10, 20, 30, 0});
  system.SetScreenPixels(desktop);
  platform::SaveFileRequest request;
  std::vector<std::uint8_t> copy;
  system.User()
      .Check("copy the screen",
             [&](platform::sim::SimSystem& sim) { copy = CopyOfTheScreen(sim, kWidth, kHeight); })
      .CancelSave();

  EXPECT_FALSE(system.GetSaveFileName(request));
  ASSERT_EQ(copy.size(), std::size_t{kWidth} * kHeight * 4);

  auto at = [&](int x, int y) {
    const std::uint8_t* pixel = copy.data() + (y * kWidth + x) * 4;
    return platform::sim::Color{pixel[0], pixel[1], pixel[2]};
  };
  EXPECT_EQ(at(0, 0), (platform::sim::Color{10, 20, 30}));
  EXPECT_EQ(at(kWidth / 2, kHeight / 2), platform::sim::WindowColor(0));
  EXPECT_EQ(system.Live(), (platform::sim::LiveCounts{1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(system.Misuses().empty());
}

// A screen with one side so long that a place along it times the side's
// length passes what an int holds: the copy is the screen all along it.
struct LongSide {
  const char* name;
  int width;
  int height;
};

void PrintTo(const LongSide& value, std::ostream* out) { *out << value.name; }

class LongScreenSideTest : public SimSystemTest, public ::testing::WithParamInterface<LongSide> {};

TEST_P(LongScreenSideTest, TheCopyIsTheScreenToItsEnd) {
  const auto [name, width, height] = GetParam();
  system.SetScreenSize(width, height);
  // Every place along the side in a colour of its own.
  auto colour = [](int x, int y) {
    const int place = x + y;
    return platform::sim::Color{static_cast<std::uint8_t>(place),
                                static_cast<std::uint8_t>(place >> 8),
                                static_cast<std::uint8_t>(place >> 16)};
  };
  system.SetScreenFill(colour);

  const std::vector<std::uint8_t> copy = CopyOfTheScreen(system, width, height);

  ASSERT_EQ(copy.size(), static_cast<std::size_t>(width) * height * 4);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = copy.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      if (platform::sim::Color{pixel[0], pixel[1], pixel[2]} != colour(x, y)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(system.Live(), (platform::sim::LiveCounts{1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(system.Misuses().empty());
}

INSTANTIATE_TEST_SUITE_P(Sides, LongScreenSideTest,
                         ::testing::Values(LongSide{"Wide", 70000, 2}, LongSide{"Tall", 2, 70000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
