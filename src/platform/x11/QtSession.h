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
#include "PopupMenus.h"
#include "TerminationSignals.h"
#include "TrayIcons.h"
#include "WindowTable.h"

namespace platform::x11 {

class QtSession {
 public:
  // Starts Qt, and the hotkeys on it.
  QtSession(HandleCounter& counter, LastError& error, const HotkeysFactory& hotkeys);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  WindowTable& Windows() { return windows_; }
  MessageQueue& Queue() { return queue_; }
  TrayIcons& Tray() { return trayIcons_; }
  PopupMenus& Menus() { return menus_; }
  GlobalHotkeys& Hotkeys() { return *hotkeys_; }
  Handle ApplicationIcon();

 private:
  class QuitEventFilter;

  // A signal, or a request from Qt to quit, closes the application window,
  // which ends the program as its "Exit" does.
  void RequestClose();
  void EndSession(class QSessionManager& manager);

  std::unique_ptr<QApplication> application_;
  WindowTable windows_;
  MessageQueue queue_;
  HandleTable<QIcon> icons_;
  Handle applicationIcon_ = 0;
  TrayIcons trayIcons_;
  PopupMenus menus_;
  std::unique_ptr<GlobalHotkeys> hotkeys_;
  TerminationSignals signals_;
  std::unique_ptr<QuitEventFilter> quitEventFilter_;
};

}  // namespace platform::x11
