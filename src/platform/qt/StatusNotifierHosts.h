// The session bus's notification area: a StatusNotifierWatcher with a host
// that shows its items. The bus reports a new owner of the watcher's name
// and each host that registers with it.
#pragma once

#include <QObject>
#include <functional>

#include "platform/qt/NotificationAreas.h"

class QDBusServiceWatcher;

namespace platform::qt {

// Whether the watcher on the session bus says a host shows the items now.
bool StatusNotifierHostRegistered();

class StatusNotifierHosts final : public QObject, public NotificationAreas {
  Q_OBJECT

 public:
  // `appeared` is called each time a watcher or a host comes.
  explicit StatusNotifierHosts(std::function<void()> appeared);

  bool Available() const override;

 private slots:
  // The bus delivers its signals to slots named at run time.
  void HostRegistered() { appeared_(); }

 private:
  std::function<void()> appeared_;
  QDBusServiceWatcher* watcherName_ = nullptr;  // a child of this object
};

}  // namespace platform::qt
