// The shell's side: the tray icon, pop-up menus, the user's folders and
// handing addresses to the desktop.
#include <cstring>

#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

// An item ID list the shell allocated, freed with this object.
struct ItemIdListFree {
  // Shell item lists come from the shell's allocator and must go back through its own function,
  // not through delete.
  void operator()(LPITEMIDLIST list) const { ILFree(list); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListFree>;

}  // namespace

bool Win32System::Shell_NotifyIcon(std::uint32_t action, const platform::NotifyIconData& data) {
  NOTIFYICONDATAA record{};
  // Copies the bytes as they are, so the program's record must match the start of the system's
  // field for field and be no larger. Whatever lies behind it stays zero.
  std::memcpy(&record, &data, sizeof data);
  ClearFailure();
  if (Shell_NotifyIconA(action, &record)) return true;
  NoteFailure();
  return false;
}

platform::Handle Win32System::CreatePopupMenu() {
  ClearFailure();
  HMENU menu = ::CreatePopupMenu();
  if (!menu) NoteFailure();
  return ToHandle(menu);
}

void Win32System::AppendMenu(platform::Handle menu, std::uint32_t flags, std::uint32_t id,
                             const std::string& text) {
  // A separator carries no text, so the given one is ignored for it.
  AppendMenuA(FromHandle<HMENU>(menu), flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str());
}

void Win32System::DestroyMenu(platform::Handle menu) { ::DestroyMenu(FromHandle<HMENU>(menu)); }

bool Win32System::GetCursorPos(platform::Point& point) {
  POINT position{};
  ClearFailure();
  if (!::GetCursorPos(&position)) {
    NoteFailure();
    return false;
  }
  // Written only on success; after a failure the caller's point is unchanged.
  point = platform::Point{position.x, position.y};
  return true;
}

bool Win32System::TrackPopupMenu(platform::Handle menu, std::uint32_t flags, int x, int y,
                                 int reserved, platform::Handle owner) {
  ClearFailure();
  // Blocks while the menu is open. With TPM_RETURNCMD in the flags the system returns the chosen
  // command's number, of which only true or false is passed on; without it the choice reaches the
  // owner as a message.
  if (::TrackPopupMenu(FromHandle<HMENU>(menu), flags, x, y, reserved, ToHwnd(owner), nullptr)) {
    return true;
  }
  NoteFailure();
  return false;
}

void Win32System::ShellExecute(platform::Handle owner, const std::string& operation,
                               const std::string& file) {
  ShellExecuteA(ToHwnd(owner), operation.c_str(), file.c_str(), nullptr, nullptr, SW_SHOW);
}

// Asks the shell for the folder's item list, turns that into a UTF-16 path and converts the path
// to the process's code page. A failure on the way gives nullopt.
std::optional<std::string> Win32System::DesktopFolder() {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list)) || !list)
    return std::nullopt;
  // Takes the list over at once, so each return below frees it.
  const ItemIdList owned(list);
  // The UTF-16 form: a folder within MAX_PATH characters can need more bytes
  // than that in the program's UTF-8 code page.
  wchar_t path[MAX_PATH + 1] = L"";
  if (!SHGetPathFromIDListW(owned.get(), path)) return std::nullopt;
  // The first call only measures. The length -1 makes both calls count the final zero, which the
  // resize cuts off: "C:\A" needs 5 bytes and ends as 4 characters.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, path, -1, text.data(), bytes, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(bytes - 1));
  return text;
}

// The shell's answer comes first; the environment variable serves only when the shell gives none.
std::optional<std::string> Win32System::HomeFolder() {
  char path[MAX_PATH + 1] = "";
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::string(path);
  }
  const DWORD length = GetEnvironmentVariableA("USERPROFILE", path, sizeof path);
  // When the value does not fit, the call returns the size it needs, final zero included, instead
  // of the length copied. With this buffer of 261 bytes, 260 is thus the longest accepted result;
  // 0 means unset or empty.
  if (length == 0 || length >= sizeof path) return std::nullopt;
  return std::string(path);
}

char Win32System::PathDelimiter() { return '\\'; }

}  // namespace platform::win32
