// Where the system looks for the DLLs that load while the program runs.
#pragma once

namespace platform::win32 {

// Limits the search to the system folder, before anything is loaded on
// demand. Without it the system's own parts (the save dialog among them)
// look beside Korvane.exe first, and the program may be unpacked into a
// folder that others can write to.
void SearchLibrariesInSystemFolderOnly();

}  // namespace platform::win32
