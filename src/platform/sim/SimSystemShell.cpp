// Hotkeys, the notification area and opening documents.
#include <algorithm>

#include "platform/sim/SimSystem.h"

namespace platform::sim {

namespace {

// The tip ends at the first NUL, or at the end of the array when it holds none, so an unterminated
// tip is not read past its bounds.
std::string TipOf(const platform::NotifyIconData& data) {
  return std::string(data.szTip.begin(), std::find(data.szTip.begin(), data.szTip.end(), '\0'));
}

}  // namespace

// Two refusals are told apart by their error text: the window does not exist, or the shell's table
// turns the hotkey down. A call chosen to fail reaches neither check and sets no text here.
bool SimSystem::RegisterHotKey(Handle window, int id, std::uint32_t modifiers, std::uint32_t key) {
  const std::size_t call = record_.Begin("RegisterHotKey", {window, id, modifiers, key});
  bool registered = false;
  if (!Failing(call)) {
    if (windows_.Find(window) == nullptr) {
      SetError("Invalid window handle.");
    } else if (!shell_.RegisterHotKey(Hotkey{window, id, modifiers, key})) {
      SetError("Hot key is already registered.");
    } else {
      registered = true;
    }
  }
  record_.End(call, registered ? 1 : 0);
  return registered;
}

bool SimSystem::UnregisterHotKey(Handle window, int id) {
  const std::size_t call = record_.Begin("UnregisterHotKey", {window, id});
  bool unregistered = false;
  if (!Failing(call)) {
    if (!shell_.UnregisterHotKey(window, id)) {
      SetError("Hot key is not registered.");
    } else {
      unregistered = true;
    }
  }
  record_.End(call, unregistered ? 1 : 0);
  return unregistered;
}

// An action other than NIM_ADD or NIM_DELETE changes no icon and returns false.
bool SimSystem::Shell_NotifyIcon(std::uint32_t action, const platform::NotifyIconData& data) {
  const std::size_t call =
      record_.Begin("Shell_NotifyIcon", {action, data.cbSize, data.hWnd, data.uID, data.uFlags,
                                         data.uCallbackMessage, data.hIcon, TipOf(data)});
  bool done = false;
  if (!Failing(call)) {
    if (action == platform::NIM_ADD) {
      done = shell_.AddIcon(data);
    } else if (action == platform::NIM_DELETE) {
      done = shell_.DeleteIcon(data);
    }
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

// The caller gets no result, so a failed opening is still handed to the shell, marked as not
// succeeded. The record entry is complete when added; its index serves just to ask whether this
// call fails.
void SimSystem::ShellExecute(Handle owner, const std::string& operation, const std::string& file) {
  const std::size_t call = record_.Add("ShellExecute", {owner, operation, file});
  const bool failed = Failing(call);
  shell_.Open(ShellOpen{owner, operation, file, !failed});
}

}  // namespace platform::sim
