// The system's modal windows as the sim keeps them: each one opened, with what
// the program asked for and how it ended. Every kind is kept in the order of
// opening; the open ones are always the last opened (they nest).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::sim {

// What every modal system window does to the program's windows: the owner is
// disabled while it is open and the activation comes back when it closes.
struct ModalFrame {
  platform::Handle window = 0;
  platform::Handle owner = 0;
  bool ownerWasEnabled = false;
  platform::Handle previousActive = 0;
};

struct SaveDialog {
  ModalFrame frame;
  platform::SaveFileRequest request;  // as the program handed it over
  bool open = true;
  bool confirmed = false;
  std::string chosenPath;                // the full path, once confirmed
  std::optional<std::string> replacing;  // the existing file the user is asked about
};

struct MessageBoxShowing {
  ModalFrame frame;
  std::string text;
  std::string caption;
  std::uint32_t flags = 0;
  bool open = true;
  int result = 0;
};

struct MessageWindowShowing {
  ModalFrame frame;
  std::string caption;
  std::string text;
  bool open = true;
};

struct MenuItem {
  std::uint32_t flags = 0;
  std::uint32_t id = 0;
  std::string text;  // '&' marks the accelerator letter
  // The text as shown, without the '&'.
  std::string Caption() const;
  // The accelerator letter in lower case, or 0.
  char Accelerator() const;
};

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
};

class Menus {
 public:
  void Create(platform::Handle menu) { menus_[menu]; }
  bool Append(platform::Handle menu, MenuItem item);  // false when no such menu
  bool Destroy(platform::Handle menu);
  const std::vector<MenuItem>* Items(platform::Handle menu) const;
  std::size_t Live() const { return menus_.size(); }

 private:
  std::map<platform::Handle, std::vector<MenuItem>> menus_;
};

}  // namespace platform::sim
