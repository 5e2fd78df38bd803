#include "platform/qt/GnomeAccelerators.h"

#include <array>
#include <cctype>

#include "platform/Platform.h"

namespace platform::qt {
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

// The Windows modifier of one of GTK's accelerator modifier names; 0 for
// none a hotkey can hold.
std::uint32_t ModifierNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    std::uint32_t modifier;
  };
  constexpr std::array<Named, 8> kModifiers = {{
      {"Shift", MOD_SHIFT},
      {"Control", MOD_CONTROL},
      {"Ctrl", MOD_CONTROL},
      {"Primary", MOD_CONTROL},
      {"Alt", MOD_ALT},
      {"Mod1", MOD_ALT},
      {"Super", MOD_WIN},
      {"Mod4", MOD_WIN},
  }};
  for (const Named& named : kModifiers) {
    if (SameName(named.name, name)) return named.modifier;
  }
  return 0;
}

}  // namespace

bool AcceleratorNames(std::string_view accelerator, std::uint32_t modifiers,
                      std::uint32_t virtualKey) {
  std::uint32_t mask = 0;
  while (accelerator.size() > 1 && accelerator.front() == '<') {
    const std::size_t end = accelerator.find('>');
    if (end == std::string_view::npos) return false;
    const std::uint32_t modifier = ModifierNamed(accelerator.substr(1, end - 1));
    // A modifier this program never grabs with binds another combination.
    if (modifier == 0) return false;
    mask |= modifier;
    accelerator.remove_prefix(end + 1);
  }
  // Virtual keys of letters are their upper-case letters.
  return accelerator.size() == 1 && mask == modifiers &&
         static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(accelerator[0]))) ==
             virtualKey;
}

bool OverlayKeyIsSuper(std::string_view overlayKey) {
  for (std::string_view super : {"Super", "Super_L", "Super_R", "<Super>"}) {
    if (SameName(overlayKey, super)) return true;
  }
  return false;
}

}  // namespace platform::qt
