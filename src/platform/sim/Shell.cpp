/*
 * Models the desktop's side of hotkeys and notification icons with plain lists, where a request
 * succeeds or fails by comparison with the stored entries. Held combinations and live
 * registrations are kept apart: the first list only blocks later registrations, the second is what
 * Matching reports. TakeHotkeyBack moves a combination from the second to the first, so no window
 * can register it again.
 */
#include "platform/sim/Shell.h"

#include <algorithm>

namespace platform::sim {

// Registrations already made stay live. A repeated pair is harmless, since the list is only
// searched for a match.
void Shell::TakeHotkey(std::uint32_t modifiers, std::uint32_t key) {
  taken_.emplace_back(modifiers, key);
}

bool Shell::RegisterHotKey(const Hotkey& hotkey) {
  const auto combination = std::make_pair(hotkey.modifiers, hotkey.key);
  if (std::find(taken_.begin(), taken_.end(), combination) != taken_.end()) return false;
  // A combination is unique across all windows, an id only within its window, so UnregisterHotKey
  // has at most one entry to erase.
  for (const Hotkey& other : hotkeys_) {
    if ((other.modifiers == hotkey.modifiers && other.key == hotkey.key) ||
        (other.window == hotkey.window && other.id == hotkey.id)) {
      return false;
    }
  }
  hotkeys_.push_back(hotkey);
  return true;
}

bool Shell::UnregisterHotKey(platform::Handle window, int id) {
  auto found = std::find_if(hotkeys_.begin(), hotkeys_.end(), [&](const Hotkey& hotkey) {
    return hotkey.window == window && hotkey.id == id;
  });
  if (found == hotkeys_.end()) return false;
  hotkeys_.erase(found);
  return true;
}

std::vector<Hotkey> Shell::TakeHotkeyBack(std::uint32_t modifiers, std::uint32_t key) {
  // Copied before the erase, or the caller would get an empty list.
  std::vector<Hotkey> taken = Matching(modifiers, key);
  std::erase_if(hotkeys_, [&](const Hotkey& hotkey) {
    return hotkey.modifiers == modifiers && hotkey.key == key;
  });
  TakeHotkey(modifiers, key);
  return taken;
}

std::vector<Hotkey> Shell::Matching(std::uint32_t modifiers, std::uint32_t key) const {
  std::vector<Hotkey> matching;
  for (const Hotkey& hotkey : hotkeys_) {
    if (hotkey.modifiers == modifiers && hotkey.key == key) matching.push_back(hotkey);
  }
  return matching;
}

namespace {

bool SameIcon(const platform::NotifyIconData& a, const platform::NotifyIconData& b) {
  return a.hWnd == b.hWnd && a.uID == b.uID;
}

}  // namespace

bool Shell::AddIcon(const platform::NotifyIconData& icon) {
  for (const auto& other : icons_) {
    if (SameIcon(other, icon)) return false;
  }
  icons_.push_back(icon);
  return true;
}

bool Shell::DeleteIcon(const platform::NotifyIconData& icon) {
  auto found = std::find_if(icons_.begin(), icons_.end(),
                            [&](const auto& other) { return SameIcon(other, icon); });
  if (found == icons_.end()) return false;
  icons_.erase(found);
  return true;
}

}  // namespace platform::sim
