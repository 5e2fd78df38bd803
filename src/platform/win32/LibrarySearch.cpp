#include "platform/win32/LibrarySearch.h"

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

void SearchLibrariesInSystemFolderOnly() {
  // Windows 8 and later have it, Vista and 7 with update KB2533623; looked up
  // so that the program still starts without it.
  using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories =
      reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Without it the program's own folder stays first; the current folder at
  // least is no longer searched.
  SetDllDirectoryA("");
}

}  // namespace platform::win32
