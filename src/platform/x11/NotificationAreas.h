// The notification areas an icon can go to on this desktop: a system tray
// (the XEmbed manager that owns the _NET_SYSTEM_TRAY_S<n> selection) and a
// StatusNotifierWatcher on the session bus with a host that shows its items.
// Both are watched by notification, not by polling: the X server reports a
// new owner of the selection, the bus a new owner of the watcher's name.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>
#include <memory>

#include "X11Connection.h"

class QDBusServiceWatcher;

namespace platform::x11 {

class NotificationAreas : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // `appeared` is called each time an area comes into being, also a second
  // one beside the first.
  NotificationAreas(X11Connection x11, int screenNumber, std::function<void()> appeared);
  ~NotificationAreas() override;
  NotificationAreas(const NotificationAreas&) = delete;
  NotificationAreas& operator=(const NotificationAreas&) = delete;

  // Whether an icon shown now has an area to appear in.
  bool Available() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private slots:
  // The bus delivers its signals to slots named at run time.
  void HostRegistered() { appeared_(); }

 private:
  bool SystemTrayOwned() const;
  bool StatusNotifierHostRegistered() const;
  void WatchSessionBus();

  X11Connection x11_;
  std::function<void()> appeared_;
  xcb_atom_t traySelection_ = XCB_NONE;
  std::uint8_t selectionNotify_ = 0;            // the event code, 0 without XFixes
  QDBusServiceWatcher* watcherName_ = nullptr;  // a child of this object
};

}  // namespace platform::x11
