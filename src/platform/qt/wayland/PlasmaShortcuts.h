// Plasma's own register of global shortcuts (kglobalaccel, on the session
// bus). Its portal backend reports the trigger a program asked for even
// where the register keeps that key for another action, so the register is
// what tells whether a shortcut really is the program's.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform::qt::wayland {

// The action the register gives a combination to; all empty for none.
struct ShortcutHolder {
  QString action;      // its unique name within its component
  QString actionText;  // as the user sees it ("Stop Current Activity")
  QString component;   // as the user sees it ("Plasma")
};

// The holder of the combination (Windows modifiers and virtual key), or
// nullopt where the register does not run (it is never started for this).
std::optional<ShortcutHolder> PlasmaShortcutHolder(std::uint32_t modifiers,
                                                   std::uint32_t virtualKey);

}  // namespace platform::qt::wayland
