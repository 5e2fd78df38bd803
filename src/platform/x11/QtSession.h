// The part of the system that runs on Qt: the QApplication and what lives
// on it (windows, message queue, tray icons, menus, hotkeys, the handling of
// signals and session ends). A process that only copies an X11 screen never
// starts it.
#pragma once

#include <QApplication>
#include <QIcon>
#include <memory>

#include "GlobalHotkeys.h"
#include "HandleTable.h"
#include "LastError.h"
#include "MessageQueue.h"
#include "NotificationAreas.h"
#include "PopupMenus.h"
#include "RegisteredMessages.h"
#include "SaveDialog.h"
#include "TerminationSignals.h"
#include "TrayIcons.h"
#include "WindowTable.h"
#include "X11Connection.h"

namespace platform::x11 {

class QtSession {
 public:
  // Starts Qt, on X11 on the display and default screen of the program's
  // own connection (`x11`; nullptr on Wayland), and the hotkeys on it.
  QtSession(HandleCounter& counter, LastError& error, const RegisteredMessages& messages,
            const OwnConnection* x11, const HotkeysFactory& hotkeys);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  WindowTable& Windows() { return windows_; }
  MessageQueue& Queue() { return queue_; }
  TrayIcons& Tray() { return trayIcons_; }
  PopupMenus& Menus() { return menus_; }
  GlobalHotkeys& Hotkeys() { return *hotkeys_; }
  SaveDialogs& SaveDialog() { return saveDialogs_; }
  Handle ApplicationIcon();

 private:
  class QuitEventFilter;

  // A signal, or a request from Qt to quit, closes the application window,
  // which ends the program as its "Exit" does.
  void RequestClose();
  void EndSession(class QSessionManager& manager);
  // Tells the windows that a notification area has appeared, as the shell
  // on Windows does when its taskbar has been made.
  void AnnounceNotificationArea();

  std::unique_ptr<QApplication> application_;
  X11Connection x11_;  // none on Wayland
  WindowTable windows_;
  MessageQueue queue_;
  SaveDialogs saveDialogs_;
  HandleTable<QIcon> icons_;
  Handle applicationIcon_ = 0;
  const RegisteredMessages& messages_;
  NotificationAreas notificationAreas_;
  TrayIcons trayIcons_;
  PopupMenus menus_;
  std::unique_ptr<GlobalHotkeys> hotkeys_;
  TerminationSignals signals_;
  std::unique_ptr<QuitEventFilter> quitEventFilter_;
};

}  // namespace platform::x11
