// The X11 system tray: the XEmbed manager that owns the
// _NET_SYSTEM_TRAY_S<n> selection. The X server reports each new owner of
// the selection through XFixes.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

#include "platform/qt/x11/X11Connection.h"

namespace platform::qt::x11 {

class SystemTraySelection final : public QAbstractNativeEventFilter {
 public:
  // `appeared` is called each time a tray takes the selection. `x11` is
  // Qt's connection, whose events the filter sees.
  SystemTraySelection(X11Connection x11, int screenNumber, std::function<void()> appeared);
  ~SystemTraySelection() override;
  SystemTraySelection(const SystemTraySelection&) = delete;
  SystemTraySelection& operator=(const SystemTraySelection&) = delete;

  bool Owned() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  X11Connection x11_;
  std::function<void()> appeared_;
  xcb_atom_t traySelection_ = XCB_NONE;
  std::uint8_t selectionNotify_ = 0;  // the event code, 0 without XFixes
};

}  // namespace platform::qt::x11
