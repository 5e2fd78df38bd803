// The save dialog as Korvane.exe opens it, through the program's own system:
// kept apart from the Windows headers, whose macros the system's names share.
#pragma once

#include <string>

bool StartSystem();
void OpenPicturePaneDialog(const std::string& folder, const std::string& name);
