// What the test sets up and looks at, the scripted failures, and the
// system's settings: folders, date, the screen's size and resolution, the icon.
#include "platform/sim/SimSystem.h"

#include <cstdio>
#include <cstdlib>

namespace platform::sim {

// GoogleTest looks for a function of this form to print a value in a failed assertion.
void PrintTo(const LiveCounts& counts, std::ostream* out) {
  *out << "{windows " << counts.windows << ", dcs " << counts.dcs << ", bitmaps " << counts.bitmaps
       << ", pixelViews " << counts.pixelViews << ", menus " << counts.menus << ", files "
       << counts.files << "}";
}

// Graphics, files and the icon draw on the same handles_, which keeps their handles distinct.
// Members are built in the order the class declares them, so handles_ must be declared before
// those that use it.
SimSystem::SimSystem()
    : graphics_(handles_),
      files_(handles_),
      shortDate_(EnglishShortDate("d-M-yy", "-")),
      applicationIcon_(handles_.Next()) {}

SimSystem::~SimSystem() = default;

// Only the format and separator vary. The lists of names start with January and Sunday, and their
// order carries the meaning.
platform::ShortDateSettings SimSystem::EnglishShortDate(std::string format, std::string separator) {
  return {std::move(format),
          std::move(separator),
          {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
          {"January", "February", "March", "April", "May", "June", "July", "August", "September",
           "October", "November", "December"},
          {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
          {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
}

void SimSystem::SetShortDateSettings(platform::ShortDateSettings settings) {
  shortDate_ = std::move(settings);
}

void SimSystem::Fail(const std::string& call, std::string errorText, Times times,
                     int succeedFirst) {
  FailWhere(call, nullptr, std::move(errorText), times, succeedFirst);
}

void SimSystem::FailWhere(const std::string& call, std::function<bool(const Args&)> when,
                          std::string errorText, Times times, int succeedFirst) {
  // The name is checked before anything is added, so a call that cannot be made to fail is
  // reported at setup.
  if (!Failures::CanFail(call)) Fatal("the sim cannot make \"" + call + "\" fail");
  failures_.Add(call, std::move(when), std::move(errorText), times, succeedFirst);
}

void SimSystem::SetFatalHandler(std::function<void(const std::string&)> handler) {
  fatalHandler_ = std::move(handler);
}

// Does not return: the handler can leave by throwing, and if it returns or none is set, the
// process aborts. The flush comes first because abort need not write out buffered text.
void SimSystem::Fatal(const std::string& message) {
  if (fatalHandler_) fatalHandler_(message);
  std::fprintf(stderr, "sim: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// Takes the index of an entry already begun in the record. When a scripted failure strikes, its
// text becomes the last error, so the caller has only to return its failure value. WriteFile asks
// Strike itself, since it still has bytes to write.
bool SimSystem::Failing(std::size_t call) {
  std::optional<std::string> text = failures_.Strike(record_[call].name, record_[call].args);
  if (!text) return false;
  lastError_ = *text;
  return true;
}

// The counts are given by position, so their order must follow the fields of LiveCounts.
LiveCounts SimSystem::Live() const {
  return {windows_.Count(),           graphics_.LiveDCs(), graphics_.LiveBitmaps(),
          graphics_.LivePixelViews(), menus_.Live(),       files_.LiveFiles()};
}

Color SimSystem::ColorOf(Handle window) const {
  const WindowInfo* info = windows_.Find(window);
  // An unknown window gives black, which is not among the window colours and so cannot be mistaken
  // for one.
  return info == nullptr ? Color{} : WindowColor(info->paintIndex);
}

std::size_t SimSystem::OpenSaveDialogs() const {
  std::size_t open = 0;
  // The list can hold dialogs that are no longer open, so its size would not do as the count.
  for (const SaveDialog& dialog : saveDialogs_) open += dialog.open ? 1 : 0;
  return open;
}

// Reading does not clear the text, so asking twice with no new error between gives the same
// answer.
std::string SimSystem::LastErrorText() {
  record_.Add("LastErrorText", {}, lastError_);
  return lastError_;
}

int SimSystem::ScreenPixelsPerInch() {
  record_.Add("ScreenPixelsPerInch", {}, std::int64_t{pixelsPerInch_});
  return pixelsPerInch_;
}

Handle SimSystem::LoadApplicationIcon() {
  const std::size_t call = record_.Begin("LoadApplicationIcon", {});
  // Success gives the one handle made in the constructor, however often the icon is loaded.
  const Handle icon = Failing(call) ? 0 : applicationIcon_;
  record_.End(call, std::int64_t{icon});
  return icon;
}

int SimSystem::GetSystemMetrics(int index) {
  // An index other than the two screen sizes gives 0 and is still recorded.
  int value = 0;
  if (index == platform::SM_CXSCREEN) value = screen_.Width();
  if (index == platform::SM_CYSCREEN) value = screen_.Height();
  record_.Add("GetSystemMetrics", {index}, std::int64_t{value});
  return value;
}

std::optional<std::string> SimSystem::DesktopFolder() {
  // The record takes plain text, so a missing folder is entered as the fallback, while the caller
  // still gets nullopt. HomeFolder does the same.
  record_.Add("DesktopFolder", {}, desktop_.value_or(""));
  return desktop_;
}

std::optional<std::string> SimSystem::HomeFolder() {
  record_.Add("HomeFolder", {}, home_.value_or(""));
  return home_;
}

char SimSystem::PathDelimiter() {
  record_.Add("PathDelimiter", {}, std::string(1, delimiter_));
  return delimiter_;
}

platform::SystemTime SimSystem::GetLocalTime() {
  record_.Add("GetLocalTime", {localTime_.year, localTime_.month, localTime_.day});
  return localTime_;
}

platform::ShortDateSettings SimSystem::ReadShortDateSettings() {
  // Only the format goes into the record; the caller gets the names and separator as well.
  record_.Add("ReadShortDateSettings", {}, shortDate_.format);
  return shortDate_;
}

}  // namespace platform::sim
