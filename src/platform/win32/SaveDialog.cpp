// The save dialog: the system's Explorer-style dialog with the picture pane
// of this program, placed over the program's monitor.
#include <algorithm>
#include <array>

#include "platform/win32/PicturePane.h"
#include "platform/win32/PicturePaneResources.h"
#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

// What the hook of one open save dialog works with; nested dialogs have
// their own.
struct SaveDialogSession {
  HWND applicationWindow;
  PicturePane pane;
};

// Centred horizontally on the work area, with a third of the free height
// above the dialog and two thirds below.
void PlaceDialog(HWND dialog, HWND reference) {
  const RECT work = WorkAreaOf(reference);
  RECT frame;
  ::GetWindowRect(dialog, &frame);
  const int freeWidth = (work.right - work.left) - (frame.right - frame.left);
  const int freeHeight = (work.bottom - work.top) - (frame.bottom - frame.top);
  SetWindowPos(dialog, nullptr, work.left + std::max(0, freeWidth / 2),
               work.top + std::max(0, freeHeight / 3), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string SelectedPath(HWND dialog) {
  std::array<char, kLongestPathBytes + 1> path{};
  const LRESULT length =
      SendMessageA(dialog, CDM_GETFILEPATH, path.size(), reinterpret_cast<LPARAM>(path.data()));
  return length > 0 ? std::string(path.data()) : std::string();
}

SaveDialogSession* SessionOf(HWND pane) {
  return reinterpret_cast<SaveDialogSession*>(GetWindowLongPtrA(pane, DWLP_USER));
}

UINT_PTR HandlePaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* session =
        reinterpret_cast<SaveDialogSession*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData);
    SetWindowLongPtrA(pane, DWLP_USER, reinterpret_cast<LONG_PTR>(session));
    session->pane.Attach(pane);
    return TRUE;
  }
  SaveDialogSession* session = SessionOf(pane);
  if (!session) return FALSE;
  // The pane is a child of the system's dialog, which is the window to
  // place and to ask for the selection.
  HWND dialog = GetParent(pane);
  switch (message) {
    case WM_NOTIFY:
      switch (reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code) {
        case CDN_INITDONE:
          PlaceDialog(dialog, session->applicationWindow);
          break;
        case CDN_SELCHANGE:
          session->pane.ShowFile(SelectedPath(dialog));
          break;
        case CDN_FOLDERCHANGE:
          session->pane.Clear();
          break;
      }
      return FALSE;
    case WM_SIZE:
      session->pane.Layout();
      return FALSE;
    case WM_DRAWITEM:
      if (session->pane.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
        SetWindowLongPtrA(pane, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      return session->pane.Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_DESTROY:
      session->pane.Detach();
      SetWindowLongPtrA(pane, DWLP_USER, 0);
      return FALSE;
  }
  return FALSE;
}

// The system's dialog code calls the hook, and nothing may be thrown through
// it; a pane that ran short of memory shows no picture.
UINT_PTR CALLBACK SaveDialogHook(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandlePaneMessage(pane, message, wParam, lParam);
  } catch (...) {
    if (SaveDialogSession* session = SessionOf(pane)) session->pane.Clear();
    return FALSE;
  }
}

}  // namespace

bool Win32System::GetSaveFileName(platform::SaveFileRequest& request) {
  // Each file type as its description and its pattern, each ended by a
  // zero, and one more zero behind the last.
  std::string filter;
  for (const auto& [description, pattern] : request.filter) {
    filter += description;
    filter += '\0';
    filter += pattern;
    filter += '\0';
  }
  filter += '\0';
  // Room for any path the system opens, and two zeros behind.
  std::array<char, kLongestPathBytes + 2> fileName{};
  request.fileName.copy(fileName.data(), kLongestPathBytes);

  HWND owner = ToHwnd(request.owner);
  SaveDialogSession session{owner, PicturePane(owner)};
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = classes_->instance();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
  dialog.lpstrFile = fileName.data();
  dialog.nMaxFile = kLongestPathBytes + 1;
  dialog.lpstrInitialDir = request.initialDir.empty() ? nullptr : request.initialDir.c_str();
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  dialog.Flags = request.flags;
  dialog.lpstrDefExt = request.defaultExt.empty() ? nullptr : request.defaultExt.c_str();
  dialog.lCustData = reinterpret_cast<LPARAM>(&session);
  dialog.lpfnHook = &SaveDialogHook;
  dialog.lpTemplateName = KORVANE_PICTURE_PANE;
  if (!GetSaveFileNameA(&dialog)) {
    // Cancelled, or the dialog could not be shown; the dialog library keeps
    // its own error code, which has no system text.
    lastError_ = ERROR_SUCCESS;
    return false;
  }
  request.fileName = fileName.data();
  return true;
}

}  // namespace platform::win32
