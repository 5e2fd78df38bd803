// The pop-up menus the program makes, with their entries, and each showing
// of one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::sim {

struct MenuItem {
  std::uint32_t flags = 0;
  std::uint32_t id = 0;
  std::string text;  // '&' marks the accelerator letter
  // The text as shown, without the '&'.
  std::string Caption() const;
  // The accelerator letter in lower case, or 0.
  char Accelerator() const;
};

// A showing of a menu, kept like the modal windows: in the order of opening,
// the open one the last opened.
struct MenuShowing {
  platform::Handle window = 0;
  platform::Handle menu = 0;
  std::vector<MenuItem> items;
  std::uint32_t flags = 0;
  int x = 0;
  int y = 0;
  platform::Handle owner = 0;
  bool open = true;
  std::optional<std::uint32_t> chosen;
  // Shown by a notification area's host for its icon, not by the program;
  // the program's tracking of it, in answer to the press, gives the owner.
  bool byHost = false;
  bool tracked = false;
};

class Menus {
 public:
  void Create(platform::Handle menu) { menus_[menu]; }
  bool Append(platform::Handle menu, MenuItem item);  // false when no such menu
  bool Destroy(platform::Handle menu);
  const std::vector<MenuItem>* Items(platform::Handle menu) const;
  // The menu made last that still exists, or 0.
  platform::Handle Latest() const { return menus_.empty() ? 0 : menus_.rbegin()->first; }
  std::size_t Live() const { return menus_.size(); }

 private:
  std::map<platform::Handle, std::vector<MenuItem>> menus_;
};

}  // namespace platform::sim
