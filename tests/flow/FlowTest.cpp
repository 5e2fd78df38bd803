#include "FlowTest.h"

#include <algorithm>
#include <cctype>

#include "app/Korvane.h"

namespace {

std::filesystem::path FreshFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("korvane-flow-") + test->test_suite_name() + "-" + test->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

FlowTest::FlowTest() : user(sim.User()), folder(FreshFolder()) {
  sim.SetDesktopFolder(folder.string());
  sim.SetPathDelimiter(static_cast<char>(std::filesystem::path::preferred_separator));
}

FlowTest::~FlowTest() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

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

std::size_t FlowTest::IndexOf(std::string_view name, platform::sim::Args prefix) const {
  const auto index = sim.Record().First(name, platform::sim::ArgsStartWith(std::move(prefix)));
  return index ? *index : sim.Record().Size();
}

bool FlowTest::Called(std::string_view name, platform::sim::Args prefix) const {
  return IndexOf(name, std::move(prefix)) < sim.Record().Size();
}
