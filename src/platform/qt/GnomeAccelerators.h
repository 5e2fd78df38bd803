// How GNOME spells the keys it binds, read against a hotkey's combination
// (Windows modifiers and the virtual key of a letter or digit): GTK's
// accelerators ("<Super>s") and Mutter's overlay key.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::qt {

bool AcceleratorNames(std::string_view accelerator, std::uint32_t modifiers,
                      std::uint32_t virtualKey);

// Whether Mutter's overlay key, as its setting spells it, is Super: either
// Super key ("Super_L", "Super_R", as GNOME 43 has it) or both ("Super", as
// GNOME 48 has it).
bool OverlayKeyIsSuper(std::string_view overlayKey);

}  // namespace platform::qt
