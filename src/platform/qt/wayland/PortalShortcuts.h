// Global hotkeys as shortcuts of the desktop portal's GlobalShortcuts
// interface: each registration is a session of its own with one shortcut
// bound, its preferred trigger the combination; the desktop decides and
// reports each activation. Unregistering, or the end of the program, closes
// the session. The portal gives every copy of the program the same
// shortcut, so one copy per user session holds each hotkey: the one that
// owns its name on the session bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <list>
#include <memory>

#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/LastError.h"
#include "platform/qt/wayland/Portal.h"

namespace platform::qt::wayland {

struct PortalShortcut;

class PortalShortcuts final : public QObject, public GlobalHotkeys {
  Q_OBJECT

 public:
  PortalShortcuts(LastError& error, HotkeyEvents events);
  ~PortalShortcuts() override;

  bool Register(Handle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  bool Unregister(Handle window, int id) override;

 private slots:
  void Activated(const QDBusMessage& signal);

 private:
  struct Binding {
    Handle window;
    int id;
    QString owner;  // the name on the session bus that makes it this copy's
    QString session;
    QString shortcut;
    // The desktop's answer to the binding while the user has yet to give it.
    std::unique_ptr<PortalRequest> asked;
  };

  // The session's path, or "" with the error set.
  QString CreateSession(const QString& token, const QList<PortalShortcut>& wanted);
  // Whether the session holds the shortcut without being asked to bind it.
  bool Listed(const QString& session, const QString& shortcut);
  // Asks the desktop to bind the shortcut; its answer may wait for the user.
  std::unique_ptr<PortalRequest> AskToBind(Handle window, int id, const QString& session,
                                           const QList<PortalShortcut>& wanted);
  void Answered(Handle window, int id, const QString& shortcut,
                const std::optional<PortalResponse>& response);
  // Whether the desktop gives the key to the shortcut, as far as it tells.
  bool KeyIsOurs(const QString& shortcut, std::uint32_t modifiers, std::uint32_t virtualKey,
                 const QString& trigger);
  void Release(const Binding& binding);

  LastError& error_;
  HotkeyEvents events_;
  // A connection of the shortcuts' own, on which the program names itself
  // before its first call: Qt may have used the portal on its shared one.
  QDBusConnection bus_;
  std::list<Binding> bindings_;
};

}  // namespace platform::qt::wayland
