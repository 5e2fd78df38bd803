// The frame of a flow test: a sim with its own desktop folder, the scripted
// user, the whole program run on it, and what the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sim/SimSystem.h"
#include "support/TestFolder.h"

inline constexpr std::uint32_t kKeyS = 0x53;
inline constexpr std::uint32_t WM_TRAYNOTIFY = platform::WM_USER + 1;
inline constexpr char kHotkeyTaken[] =
    "Could not assign [Windows-key] + [s] combination as hotkey!";

class FlowTest : public ::testing::Test {
 public:
  // The desktop folder as the program is to propose it: with a delimiter.
  std::string Desktop() const;
  std::string DesktopFile(const std::string& name) const;

 protected:
  FlowTest();
  ~FlowTest() override;

  // Runs the program to its end; its exit code.
  int Run();

  // The user's steps for the program's own actions.
  platform::sim::Script& Capture() { return user.PressKeys(platform::MOD_WIN, kKeyS); }
  platform::sim::Script& OpenMenu() { return user.TrayMouse(platform::WM_RBUTTONDOWN); }
  platform::sim::Script& ChooseAbout() { return OpenMenu().ChooseMenuCaption("About"); }
  platform::sim::Script& ChooseExit() { return OpenMenu().ChooseMenuCaption("Exit"); }

  std::vector<std::string> DesktopFiles() const;

  // The window the program created with this caption (0 when none).
  platform::Handle Created(const std::string& caption) const;
  // The texts of the error boxes shown, in order.
  std::vector<std::string> ErrorBoxTexts() const;
  // Index of the first call of that name whose arguments start so.
  std::size_t IndexOf(std::string_view name, platform::sim::Args prefix = {}) const;
  bool Called(std::string_view name, platform::sim::Args prefix = {}) const;
  // The right press's handler in its order: the main window to the
  // foreground, the pointer read, `menu` tracked at (x, y), the message
  // that does nothing; the chosen entry's command after the handler, and
  // the About window after that.
  void ExpectMenuSequence(const platform::sim::MenuShowing& menu, int x, int y) const;

  platform::sim::SimSystem sim;
  platform::sim::Script& user;
  // Of its own also beside the same test of another build running at once.
  TestFolder desktop;
  std::filesystem::path folder;
};

// The size of the screens in tests that save pictures: small, so that
// encoding stays quick, but with room for the dialogs to show.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
