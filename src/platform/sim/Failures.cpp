/*
 * Decides whether a call is to fail, from a list of scripted failures kept in the order they were
 * added. Strike looks for the first entry that fits the call, and that entry alone is counted
 * down, spent or left standing. Asking therefore changes the state, so Strike must be asked once
 * per call.
 */
#include "platform/sim/Failures.h"

#include <array>
#include <string_view>

namespace platform::sim {

namespace {

constexpr std::array<std::string_view, 32> kFailingCalls = {
    "CreateWindow",          "PostMessage",     "RegisterHotKey",     "UnregisterHotKey",
    "Shell_NotifyIcon",      "CreatePopupMenu", "TrackPopupMenu",     "GetCursorPos",
    "SetForegroundWindow",   "GetDC",           "CreateCompatibleDC", "CreateCompatibleBitmap",
    "SelectObject",          "PatBltWhite",     "StretchBlt",         "ReadBitmapPixels",
    "GetFileAttributes",     "CreateFile",      "WriteFile",          "FlushFileBuffers",
    "CloseHandle",           "ReplaceFile",     "MoveFileEx",         "DeleteFile",
    "GetSaveFileName",       "MessageBox",      "ShellExecute",       "LoadApplicationIcon",
    "RegisterWindowMessage", "OpenFile",        "ReserveFileSpace",   "SetEndOfFile",
};

}  // namespace

bool Failures::CanFail(const std::string& call) {
  for (std::string_view name : kFailingCalls) {
    if (name == call) return true;
  }
  return false;
}

void Failures::Add(const std::string& call, std::function<bool(const Args&)> when,
                   std::string errorText, Times times, int succeedFirst) {
  failures_.push_back(Failure{call, std::move(when), std::move(errorText), times, succeedFirst});
}

std::optional<std::string> Failures::Strike(const std::string& call, const Args& args) {
  for (auto failure = failures_.begin(); failure != failures_.end(); ++failure) {
    // With `succeedFirst` 2 and Times::Once, the first two matching calls return nullopt, the
    // third gets the text and the entry is gone.
    if (failure->call != call || (failure->when && !failure->when(args))) continue;
    if (failure->succeedFirst > 0) {
      --failure->succeedFirst;
      // Returning here keeps later entries for the same call from counting it too.
      return std::nullopt;
    }
    // Copied out before the erase, which destroys the entry.
    std::string text = failure->errorText;
    if (failure->times == Times::Once) failures_.erase(failure);
    return text;
  }
  return std::nullopt;
}

}  // namespace platform::sim
