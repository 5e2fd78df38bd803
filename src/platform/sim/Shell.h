// What the desktop shell keeps for the program: hotkeys, notification-area
// icons and the documents it was asked to open.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace platform::sim {

struct Hotkey {
  platform::Handle window = 0;
  int id = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t key = 0;
};

struct ShellOpen {
  platform::Handle owner = 0;
  std::string operation;
  std::string file;
  bool succeeded = false;
};

class Shell {
 public:
  // Another program holds this combination.
  void TakeHotkey(std::uint32_t modifiers, std::uint32_t key);
  // False when the combination is held, or the window already has the id.
  bool RegisterHotKey(const Hotkey& hotkey);
  bool UnregisterHotKey(platform::Handle window, int id);
  // The desktop takes every registration of the combination back for
  // itself; the ones it took.
  std::vector<Hotkey> TakeHotkeyBack(std::uint32_t modifiers, std::uint32_t key);
  // The hotkeys that this exact combination fires.
  std::vector<Hotkey> Matching(std::uint32_t modifiers, std::uint32_t key) const;
  const std::vector<Hotkey>& Hotkeys() const { return hotkeys_; }

  // False when an icon of that window and id is there already (add) or is
  // not there (delete).
  bool AddIcon(const platform::NotifyIconData& icon);
  bool DeleteIcon(const platform::NotifyIconData& icon);
  const std::vector<platform::NotifyIconData>& Icons() const { return icons_; }
  // A new notification area starts empty.
  void ClearIcons() { icons_.clear(); }

  void Open(ShellOpen open) { opens_.push_back(std::move(open)); }
  const std::vector<ShellOpen>& Opens() const { return opens_; }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> taken_;
  std::vector<Hotkey> hotkeys_;
  std::vector<platform::NotifyIconData> icons_;
  std::vector<ShellOpen> opens_;
};

}  // namespace platform::sim
