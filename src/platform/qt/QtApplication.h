// The part of the system that runs on Qt: the QApplication and what lives
// on it (windows, message queue, tray icons, menus, hotkeys, the handling of
// signals and session ends), with the session's hotkeys and notification
// areas. A process that only copies an X11 screen never starts it.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QTranslator>
#include <memory>

#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"
#include "platform/qt/MessageQueue.h"
#include "platform/qt/NotificationAreas.h"
#include "platform/qt/PopupMenus.h"
#include "platform/qt/RegisteredMessages.h"
#include "platform/qt/SaveDialog.h"
#include "platform/qt/Session.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/TrayIcons.h"
#include "platform/qt/WindowTable.h"

namespace platform::qt {

class QtApplication {
 public:
  // Starts Qt as `session` prepares it, and the session's hotkeys and
  // watch for notification areas on it.
  QtApplication(HandleCounter& counter, LastError& error, const RegisteredMessages& messages,
                Session& session);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  WindowTable& Windows() { return windows_; }
  MessageQueue& Queue() { return queue_; }
  TrayIcons& Tray() { return trayIcons_; }
  PopupMenus& Menus() { return menus_; }
  GlobalHotkeys& Hotkeys() { return *hotkeys_; }
  SaveDialogs& SaveDialog() { return saveDialogs_; }
  Handle ApplicationIcon();

 private:
  class QuitEventFilter;

  // A signal closes the application window, which ends the program as its
  // "Exit" does.
  void RequestClose();
  // The session manager's request to save, and its Die.
  void EndSession(class QSessionManager& manager);
  void EndSessionNow();
  // Tells the windows that a notification area has appeared, as the shell
  // on Windows does when its taskbar has been made.
  void AnnounceNotificationArea();
  void AnnounceHotkey(Handle window, int id);
  // Tells the window that the desktop has refused its hotkey after all.
  void AnnounceHotkeyRefused(Handle window, int id);

  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QTranslator> qtTranslations_;
  WindowTable windows_;
  MessageQueue queue_;
  SaveDialogs saveDialogs_;
  HandleTable<QIcon> icons_;
  Handle applicationIcon_ = 0;
  const RegisteredMessages& messages_;
  std::unique_ptr<NotificationAreas> notificationAreas_;
  PopupMenus menus_;
  TrayIcons trayIcons_;
  std::unique_ptr<GlobalHotkeys> hotkeys_;
  TerminationSignals signals_;
  std::unique_ptr<QuitEventFilter> quitEventFilter_;
};

}  // namespace platform::qt
