// Messages the sim's own controls and dialogs take that the program's
// interface does not name.
#pragma once

#include <cstdint>

namespace platform::sim {

inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
// The command of a dialog's OK button.
inline constexpr std::uint32_t IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace platform::sim
