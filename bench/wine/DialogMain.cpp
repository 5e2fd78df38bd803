// korvane-wine-dialog.exe: the save dialog two ways, for the benchmark to
// time under Wine beside Korvane.exe's. A left press on its window opens a
// bare GetSaveFileNameA titled "Bare dialog"; a right press opens the
// dialog as Korvane.exe opens it, through the program's own system with the
// picture pane's template and hook, titled "Picture pane dialog". Both
// propose the desktop folder and the same name; closing the window ends it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
// clang-format on

#include <array>
#include <string>

#include "PicturePaneDialog.h"

namespace {

constexpr char kName[] = "Screenshot.jpg";
// The dialog's buffer holds this many characters and two zeros behind them.
constexpr std::size_t kMaxPath = 260;

std::string DesktopFolder() {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path);
  return path;
}

void OpenBareDialog() {
  const std::string folder = DesktopFolder();
  std::array<char, kMaxPath + 2> file{};
  std::string(kName).copy(file.data(), kMaxPath);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = "JPEG Image File (*.jpg)\0*.jpg\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kMaxPath + 1;
  dialog.lpstrInitialDir = folder.c_str();
  dialog.lpstrTitle = "Bare dialog";
  dialog.lpstrDefExt = "jpg";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  GetSaveFileNameA(&dialog);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OpenBareDialog();
      return 0;
    case WM_RBUTTONDOWN:
      OpenPicturePaneDialog(DesktopFolder(), kName);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!StartSystem()) return 1;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "KorvaneDialogBench";
  RegisterClassA(&windowClass);
  CreateWindowExA(WS_EX_TOPMOST, "KorvaneDialogBench", "Dialog bench", WS_POPUP | WS_VISIBLE, 0, 0,
                  120, 60, nullptr, nullptr, instance, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
