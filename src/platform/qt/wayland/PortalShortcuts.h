// Global hotkeys as shortcuts of the desktop portal's GlobalShortcuts
// interface: each registration is a session of its own with one shortcut
// bound, its preferred trigger the combination; the desktop decides and
// reports each activation. Unregistering, or the end of the program, closes
// the session.
#pragma once

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/qt/GlobalHotkeys.h"
#include "platform/qt/LastError.h"

namespace platform::qt::wayland {

struct PortalShortcut;

class PortalShortcuts final : public QObject, public GlobalHotkeys {
  Q_OBJECT

 public:
  PortalShortcuts(LastError& error, std::function<void(const Message&)> post);
  ~PortalShortcuts() override;

  bool Register(Handle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  bool Unregister(Handle window, int id) override;

 private slots:
  void Activated(const QDBusMessage& signal);

 private:
  struct Binding {
    Handle window;
    int id;
    QString session;
    QString shortcut;
  };

  // The session's path, or "" with the error set.
  QString CreateSession(const QString& token, const QList<PortalShortcut>& wanted);
  // Whether the session holds the shortcut without being asked to bind it.
  bool Listed(const QString& session, const QString& shortcut);
  bool Bind(const QString& session, const QList<PortalShortcut>& wanted, const QString& trigger);
  // Whether the desktop gives the key to the shortcut, as far as it tells.
  bool KeyIsOurs(const QString& shortcut, std::uint32_t modifiers, std::uint32_t virtualKey,
                 const QString& trigger);

  LastError& error_;
  std::function<void(const Message&)> post_;
  std::vector<Binding> bindings_;
};

}  // namespace platform::qt::wayland
