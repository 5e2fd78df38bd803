/*
 * Reads the accelerator marks in entry texts and keeps each menu's entries under its handle; a
 * handle without a menu gives false or null.
 */
#include "platform/sim/Menus.h"

#include <cctype>

namespace platform::sim {

std::string MenuItem::Caption() const {
  std::string caption;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and takes the next character as it is, so "&&" gives one '&'; a lone '&' at
    // the end stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    caption += text[i];
  }
  return caption;
}

char MenuItem::Accelerator() const {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::tolower(text[i + 1]));
    ++i;  // "&&" is a plain '&'
  }
  return 0;
}

bool Menus::Append(platform::Handle menu, MenuItem item) {
  auto found = menus_.find(menu);
  if (found == menus_.end()) return false;
  found->second.push_back(std::move(item));
  return true;
}

bool Menus::Destroy(platform::Handle menu) { return menus_.erase(menu) != 0; }

const std::vector<MenuItem>* Menus::Items(platform::Handle menu) const {
  auto found = menus_.find(menu);
  return found == menus_.end() ? nullptr : &found->second;
}

}  // namespace platform::sim
