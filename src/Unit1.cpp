#include "Unit1.h"

#include <cstring>

#include "Unit2.h"
#include "app/DateFormat.h"
#include "app/Graphics.h"
#include "app/Streaming.h"
#include "app/SystemAccess.h"
#include "jpeg/JPEG.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr int kHotKeyId = 1;
constexpr std::uint32_t kHotKeyS = 0x53;
constexpr char kHotKeyTaken[] = "Could not assign [Windows-key] + [s] combination as hotkey!";
constexpr char kTip[] = "Korvane 0.1";
constexpr int kJpegQuality = 85;
// A trigger during a capture's dialog starts a capture inside it; any
// program of the session can send triggers, and each capture holds a
// screen-sized picture and a dialog on the stack. Beyond this many at once
// a trigger is ignored, far from what the memory and the stack can take,
// and more than a user stacks up by hand.
constexpr int kMostCapturesAtOnce = 4;

// The date text as part of a file name: characters no file name can hold
// become "-".
std::string FileNameSafe(std::string text) {
  for (char& c : text)
    if (std::strchr("\\/:*?\"<>|", c) != nullptr && c != '\0') c = '-';
  return text;
}

}  // namespace

void TMainForm::DefineBindings(TFormBinder& binder) {
  binder.Field("PopupMenu1", PopupMenu1);
  binder.Field("Website1", Website1);
  binder.Field("N1", N1);
  binder.Field("Afsluiten1", Afsluiten1);
  binder.Field("SavePictureDialog", SavePictureDialog);
  binder.Event("FormCreate", this, &TMainForm::FormCreate);
  binder.Event("FormDestroy", this, &TMainForm::FormDestroy);
  binder.Event("Website1Click", this, &TMainForm::Website1Click);
  binder.Event("Afsluiten1Click", this, &TMainForm::Afsluiten1Click);
}

void TMainForm::DefineMessages(TMessageMap& messages) {
  messages.Message(platform::WM_HOTKEY, this, &TMainForm::WMHotKey);
  messages.Message(WM_TRAYNOTIFY, this, &TMainForm::WMTrayNotify);
  // The shell announces a new notification area, after its own start or a
  // restart, under a registered message number.
  const std::uint32_t taskbarCreated = TheSystem().RegisterWindowMessage("TaskbarCreated");
  if (taskbarCreated != 0) messages.Message(taskbarCreated, this, &TMainForm::WMTaskbarCreated);
  // A desktop that answers the registration later, or a window manager
  // that comes later, can still keep the combination for itself.
  const std::uint32_t hotKeyRefused = TheSystem().RegisterWindowMessage("KorvaneHotkeyRefused");
  if (hotKeyRefused != 0) messages.Message(hotKeyRefused, this, &TMainForm::WMHotKeyRefused);
}

void TMainForm::FormCreate(TObject*) {
  platform::System& system = TheSystem();
  IconData.cbSize = sizeof(IconData);
  IconData.hWnd = Handle();
  IconData.uID = 0;
  IconData.uFlags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
  IconData.uCallbackMessage = WM_TRAYNOTIFY;
  IconData.hIcon = system.LoadApplicationIcon();
  std::memcpy(IconData.szTip.data(), kTip, sizeof(kTip));
  system.Shell_NotifyIcon(platform::NIM_ADD, IconData);

  if (!system.RegisterHotKey(Handle(), kHotKeyId, platform::MOD_WIN, kHotKeyS))
    Application->ShowMessage(kHotKeyTaken);
}

void TMainForm::FormDestroy(TObject*) {
  platform::System& system = TheSystem();
  system.Shell_NotifyIcon(platform::NIM_DELETE, IconData);
  system.UnregisterHotKey(Handle(), kHotKeyId);
}

void TMainForm::Website1Click(TObject*) {
  // The About window does not exist yet while start-up is still under way.
  if (AboutForm != nullptr) AboutForm->ShowModal();
}

void TMainForm::Afsluiten1Click(TObject*) { Application->Terminate(); }

void TMainForm::WMHotKey(TMessage& message) {
  if (message.WParam == kHotKeyId) TakeScreenshot();
}

void TMainForm::WMHotKeyRefused(TMessage& message) {
  if (message.WParam == kHotKeyId) Application->ShowMessage(kHotKeyTaken);
}

void TMainForm::WMTrayNotify(TMessage& message) {
  platform::System& system = TheSystem();
  switch (static_cast<std::uint32_t>(message.LParam)) {
    case platform::WM_LBUTTONDOWN:
      TakeScreenshot();
      break;
    case platform::WM_RBUTTONDOWN: {
      // A notification-area menu closes when the user clicks elsewhere only
      // while a window of its program is in the foreground.
      system.SetForegroundWindow(Handle());
      platform::Point cursor;
      system.GetCursorPos(cursor);
      PopupMenu1->Popup(cursor.x, cursor.y);
      // A message that does nothing, to switch to the program once the menu
      // has closed: without it the menu of the next press on the icon closes
      // again at once.
      system.PostMessage(Handle(), platform::WM_NULL, 0, 0);
      break;
    }
    default:
      break;
  }
}

// The new notification area holds no icons: the icon is added again with the
// same record, also when adding it at start-up failed for want of one.
void TMainForm::WMTaskbarCreated(TMessage&) {
  TheSystem().Shell_NotifyIcon(platform::NIM_ADD, IconData);
}

void TMainForm::TakeScreenshot() {
  if (capturesUnderWay_ >= kMostCapturesAtOnce) return;
  ++capturesUnderWay_;
  struct Ended {
    int& count;
    ~Ended() { --count; }
  } ended{capturesUnderWay_};

  platform::System& system = TheSystem();
  TBitmap bitmap;
  bitmap.SetWidth(system.GetSystemMetrics(platform::SM_CXSCREEN));
  bitmap.SetHeight(system.GetSystemMetrics(platform::SM_CYSCREEN));
  {
    TScreenSurface screen;
    bitmap.Canvas().CopyFrom(screen.Handle(), platform::SRCCOPY);
  }

  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(kJpegQuality);
  jpeg.Assign(bitmap);

  SavePictureDialog->SetInitialDir(GetDesktopPath());
  SavePictureDialog->SetFileName(
      "Screenshot " + FileNameSafe(FormatSettings.FormatShortDate(system.GetLocalTime())) + ".jpg");
  if (SavePictureDialog->Execute()) jpeg.SaveToFile(SavePictureDialog->FileName());
}

std::string TMainForm::GetDesktopPath() {
  platform::System& system = TheSystem();
  std::optional<std::string> folder = system.DesktopFolder();
  if (!folder || folder->empty()) folder = system.HomeFolder();
  // With no folder known the dialog starts where it would by itself.
  if (!folder || folder->empty()) return "";
  const char delimiter = system.PathDelimiter();
  if (folder->back() != delimiter) *folder += delimiter;
  return *folder;
}
