#include "platform/qt/x11/GnomeAccelerators.h"

#include <xcb/xproto.h>

#include <array>
#include <cctype>

namespace platform::qt::x11 {
namespace {

// GTK and Mutter read the names of modifiers and keys without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The X modifier of one of GTK's accelerator modifier names; 0 for none
// this program grabs with.
std::uint16_t ModifierNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    std::uint16_t modifier;
  };
  constexpr std::array<Named, 8> kModifiers = {{
      {"Shift", XCB_MOD_MASK_SHIFT},
      {"Control", XCB_MOD_MASK_CONTROL},
      {"Ctrl", XCB_MOD_MASK_CONTROL},
      {"Primary", XCB_MOD_MASK_CONTROL},
      {"Alt", XCB_MOD_MASK_1},
      {"Mod1", XCB_MOD_MASK_1},
      {"Super", XCB_MOD_MASK_4},
      {"Mod4", XCB_MOD_MASK_4},
  }};
  for (const Named& named : kModifiers) {
    if (SameName(named.name, name)) return named.modifier;
  }
  return 0;
}

}  // namespace

bool AcceleratorNames(std::string_view accelerator, std::uint16_t modifiers, std::uint32_t keysym) {
  std::uint16_t mask = 0;
  while (accelerator.size() > 1 && accelerator.front() == '<') {
    const std::size_t end = accelerator.find('>');
    if (end == std::string_view::npos) return false;
    const std::uint16_t modifier = ModifierNamed(accelerator.substr(1, end - 1));
    // A modifier this program never grabs with binds another combination.
    if (modifier == 0) return false;
    mask |= modifier;
    accelerator.remove_prefix(end + 1);
  }
  return accelerator.size() == 1 && mask == modifiers &&
         static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(accelerator[0]))) ==
             keysym;
}

bool OverlayKeyIsSuper(std::string_view overlayKey) {
  for (std::string_view super : {"Super", "Super_L", "Super_R", "<Super>"}) {
    if (SameName(overlayKey, super)) return true;
  }
  return false;
}

}  // namespace platform::qt::x11
