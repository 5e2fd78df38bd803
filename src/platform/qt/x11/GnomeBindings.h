// GNOME's own key bindings. On X11 its window manager takes the keys it binds
// before any other client's grab sees them, while the grab itself succeeds:
// Super pressed alone is its overlay key, and its shell and window manager
// bind Super with letters, Super+S (the overview) among them. They live in
// GSettings, defaults included.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

// Whether the window manager that runs is GNOME's (GNOME Shell or Mutter).
bool GnomeManagesWindows(const X11Connection& x11);

// What GNOME keeps the combination for (an X modifier mask and the keysym
// of a letter or digit), in words, or "" when it leaves it to programs.
std::string GnomeBindingOf(std::uint16_t modifiers, std::uint32_t keysym);

}  // namespace platform::qt::x11
