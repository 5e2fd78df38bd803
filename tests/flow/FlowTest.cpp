#include "FlowTest.h"

#include <algorithm>
#include <cctype>

#include "app/Korvane.h"

namespace {

// A prefix for the test's folder that names the test.
std::string FolderPrefix() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("korvane-flow-") + test->test_suite_name() + "-" + test->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return name + "-";
}

}  // namespace

FlowTest::FlowTest() : user(sim.User()), desktop(FolderPrefix()), folder(desktop.Path()) {
  sim.SetDesktopFolder(folder.string());
  sim.SetPathDelimiter(static_cast<char>(std::filesystem::path::preferred_separator));
}

FlowTest::~FlowTest() = default;

int FlowTest::Run() { return KorvaneMain(sim); }

std::string FlowTest::Desktop() const {
  return folder.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string FlowTest::DesktopFile(const std::string& name) const { return Desktop() + name; }

std::vector<std::string> FlowTest::DesktopFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the first window made with this caption, or 0 if there is none.
platform::Handle FlowTest::Created(const std::string& caption) const {
  for (const platform::sim::Call& call : sim.Record().Named("CreateWindow")) {
    if (std::get<std::string>(call.args[2]) == caption) {
      return static_cast<platform::Handle>(std::get<std::int64_t>(call.result));
    }
  }
  return 0;
}

std::vector<std::string> FlowTest::ErrorBoxTexts() const {
  std::vector<std::string> texts;
  for (const platform::sim::MessageBoxShowing& box : sim.MessageBoxes()) texts.push_back(box.text);
  return texts;
}

// A missing call gives the record's size, one past the last index, and Called relies on that.
std::size_t FlowTest::IndexOf(std::string_view name, platform::sim::Args prefix) const {
  const auto index = sim.Record().First(name, platform::sim::ArgsStartWith(std::move(prefix)));
  return index ? *index : sim.Record().Size();
}

bool FlowTest::Called(std::string_view name, platform::sim::Args prefix) const {
  return IndexOf(name, std::move(prefix)) < sim.Record().Size();
}

void FlowTest::ExpectMenuSequence(const platform::sim::MenuShowing& menu, int x, int y) const {
  const platform::Handle main = Created("MainForm");
  const platform::sim::Call track = sim.Record().Named("TrackPopupMenu").front();
  EXPECT_EQ(track.args,
            (platform::sim::Args{menu.menu, platform::TPM_RIGHTBUTTON, x, y, 0, menu.owner}));
  const std::size_t handler =
      IndexOf("WindowProc", {main, WM_TRAYNOTIFY, 0, platform::WM_RBUTTONDOWN});
  const std::size_t foreground = IndexOf("SetForegroundWindow", {main});
  const std::size_t cursor = IndexOf("GetCursorPos");
  const std::size_t nullMessage = IndexOf("PostMessage", {main, platform::WM_NULL, 0, 0});
  ASSERT_TRUE(menu.chosen);
  const std::size_t command =
      IndexOf("WindowProc", {menu.owner, platform::WM_COMMAND, *menu.chosen});
  EXPECT_LT(handler, foreground);
  EXPECT_LT(foreground, cursor);
  EXPECT_LT(cursor, track.index);
  // end is the position after the last call nested in the menu call, so the next call may have
  // that very index.
  EXPECT_LE(track.end, nullMessage);
  EXPECT_LT(nullMessage, sim.Record()[handler].end);
  // WM_NULL is posted inside the tray handler, but the command must arrive after the handler has
  // returned.
  EXPECT_GE(command, sim.Record()[handler].end);
  EXPECT_LT(command, IndexOf("ShowWindow", {Created("About"), 1}));
}
