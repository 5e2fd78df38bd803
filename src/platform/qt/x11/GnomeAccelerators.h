// How GNOME spells the keys it binds, read against the X combination a
// hotkey grabs: GTK's accelerators ("<Super>s") and Mutter's overlay key.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::qt::x11 {

// Whether an accelerator names the combination (an X modifier mask and the
// keysym of a letter or digit).
bool AcceleratorNames(std::string_view accelerator, std::uint16_t modifiers, std::uint32_t keysym);

// Whether Mutter's overlay key, as its setting spells it, is Super: either
// Super key ("Super_L", "Super_R", up to GNOME 47) or both ("Super", from
// GNOME 48). Mutter then takes every combination that holds Super.
bool OverlayKeyIsSuper(std::string_view overlayKey);

}  // namespace platform::qt::x11
