// The main window: never shown, it owns the tray icon and the hotkey and
// receives their notifications, and it takes the screenshots.
#pragma once

#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/Menus.h"
#include "platform/Platform.h"

// The tray icon's callback message.
inline constexpr std::uint32_t WM_TRAYNOTIFY = platform::WM_USER + 1;

class TMainForm : public TForm {
 public:
  using TForm::TForm;

  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Website1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* Afsluiten1 = nullptr;
  TSavePictureDialog* SavePictureDialog = nullptr;

  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void Website1Click(TObject* sender);
  void Afsluiten1Click(TObject* sender);
  void WMHotKey(TMessage& message);
  void WMHotKeyRefused(TMessage& message);
  void WMTrayNotify(TMessage& message);
  void WMTaskbarCreated(TMessage& message);

  void TakeScreenshot();
  std::string GetDesktopPath();

 protected:
  const char* ResourceName() const override { return "Unit1.dfm"; }
  void DefineBindings(TFormBinder& binder) override;
  void DefineMessages(TMessageMap& messages) override;

 private:
  platform::NotifyIconData IconData{};
  // Captures under way, each inside the save dialog of the one before.
  int capturesUnderWay_ = 0;
};

extern TMainForm* MainForm;
