#include "platform/sim/Failures.h"

#include <array>
#include <string_view>

namespace sim {

namespace {

constexpr std::array<std::string_view, 23> kFailingCalls = {
    "CreateWindow",        "PostMessage",     "RegisterHotKey",      "UnregisterHotKey",
    "Shell_NotifyIcon",    "CreatePopupMenu", "TrackPopupMenu",      "GetCursorPos",
    "SetForegroundWindow", "GetDC",           "CreateCompatibleDC",  "CreateCompatibleBitmap",
    "SelectObject",        "PatBltWhite",     "StretchBlt",          "ReadBitmapPixels",
    "CreateFile",          "WriteFile",       "DeleteFile",          "GetSaveFileName",
    "MessageBox",          "ShellExecute",    "LoadApplicationIcon",
};

}  // namespace

bool Failures::CanFail(const std::string& call) {
  for (std::string_view name : kFailingCalls) {
    if (name == call) return true;
  }
  return false;
}

void Failures::Add(const std::string& call, std::string errorText, Times times, int succeedFirst) {
  failures_[call] = Failure{std::move(errorText), times, succeedFirst};
}

std::optional<std::string> Failures::Strike(const std::string& call) {
  auto found = failures_.find(call);
  if (found == failures_.end()) return std::nullopt;
  Failure& failure = found->second;
  if (failure.succeedFirst > 0) {
    --failure.succeedFirst;
    return std::nullopt;
  }
  std::string text = failure.errorText;
  if (failure.times == Times::Once) failures_.erase(found);
  return text;
}

}  // namespace sim
