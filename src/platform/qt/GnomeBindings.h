// GNOME's own key bindings. GNOME takes the keys it binds before a program's
// grab (X11) or a portal shortcut (Wayland) sees them, while the grab or the
// binding itself succeeds. They live in GSettings, defaults included: its
// shell's and window manager's, its media keys and the user's own.
#pragma once

#include <cstdint>
#include <string>

namespace platform::qt {

// What Mutter's overlay key (Super pressed alone) does to the combinations
// that hold Super: on X11 it takes every one of them, on Wayland none.
enum class OverlayKey { TakesSuperCombinations, Alone };

// What GNOME keeps the combination (Windows modifiers and the virtual key of
// a letter or digit) for, in words, or "" when it leaves it to programs.
std::string GnomeBindingOf(std::uint32_t modifiers, std::uint32_t virtualKey,
                           OverlayKey overlayKey);

}  // namespace platform::qt
