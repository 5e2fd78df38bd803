// The system's modal windows as the sim keeps them: each one opened, with what
// the program asked for and how it ended. Every kind is kept in the order of
// opening; the open ones are always the last opened (they nest).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace platform::sim
