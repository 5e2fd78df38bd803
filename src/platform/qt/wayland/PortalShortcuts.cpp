#include "platform/qt/wayland/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>

#include "platform/qt/GnomeBindings.h"
#include "platform/qt/wayland/PlasmaShortcuts.h"
#include "platform/qt/wayland/Portal.h"
#include "platform/qt/wayland/PortalShortcut.h"

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

constexpr char kInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char kConnectionName[] = "korvane-shortcuts";
constexpr auto kAnswerTimeout = 30s;
// The desktop may ask the user whether the program is to have the shortcut
// (GNOME does); unanswered, the program goes on without it.
constexpr auto kUserAnswerTimeout = 60s;
// What the desktop shows the user for the shortcut: the program's one
// hotkey captures the screen.
constexpr char kDescription[] = "Take a screenshot";

// The trigger in the shortcut notation of the portal ("LOGO+s"), or "" for
// a combination it cannot name.
QString TriggerOf(std::uint32_t modifiers, std::uint32_t virtualKey) {
  constexpr std::uint32_t kKnown = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
  QString key;
  if (virtualKey >= 'A' && virtualKey <= 'Z')
    key = QChar(static_cast<char>(virtualKey - 'A' + 'a'));
  if (virtualKey >= '0' && virtualKey <= '9') key = QChar(static_cast<char>(virtualKey));
  if (key.isEmpty() || (modifiers & ~kKnown)) return QString();
  QString trigger;
  if (modifiers & MOD_CONTROL) trigger += QStringLiteral("CTRL+");
  if (modifiers & MOD_ALT) trigger += QStringLiteral("ALT+");
  if (modifiers & MOD_SHIFT) trigger += QStringLiteral("SHIFT+");
  if (modifiers & MOD_WIN) trigger += QStringLiteral("LOGO+");
  return trigger + key;
}

QList<PortalShortcut> Wanted(const QString& shortcut, const QString& trigger) {
  return {{shortcut,
           {{QStringLiteral("description"), QString::fromLatin1(kDescription)},
            {QStringLiteral("preferred_trigger"), trigger}}}};
}

// How long a closing session may keep the program from going on.
constexpr int kCloseTimeoutMs = 2000;

void CloseSession(QDBusConnection& bus, const QString& session) {
  // Waited for, so that the desktop has it also when the program ends next.
  bus.call(QDBusMessage::createMethodCall(kPortalService, session,
                                          QStringLiteral("org.freedesktop.portal.Session"),
                                          QStringLiteral("Close")),
           QDBus::Block, kCloseTimeoutMs);
}

// Whether GNOME's shell runs: its own bindings then take their keys ahead
// of any program's shortcut.
bool GnomeShellRuns(QDBusConnection& bus) {
  const QDBusReply<bool> owned =
      bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell"));
  return owned.isValid() && owned.value();
}

// Whether this copy of the program now owns the name; a copy that runs
// already keeps it.
bool Own(QDBusConnection& bus, const QString& name) {
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

PortalShortcuts::PortalShortcuts(LastError& error, HotkeyEvents events)
    : error_(error),
      events_(std::move(events)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
  NameProgramToPortal(bus_, QGuiApplication::desktopFileName());
  bus_.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
               SLOT(Activated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts() {
  for (const Binding& binding : bindings_) Release(binding);
  bindings_.clear();
  QDBusConnection::disconnectFromBus(kConnectionName);
}

void PortalShortcuts::Release(const Binding& binding) {
  CloseSession(bus_, binding.session);
  bus_.interface()->unregisterService(binding.owner);
}

QString PortalShortcuts::CreateSession(const QString& token, const QList<PortalShortcut>& wanted) {
  // Some desktops take the wanted shortcuts only here, none from BindShortcuts.
  const std::optional<PortalResponse> response =
      CallPortal(bus_, kInterface, QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), token},
                  {QStringLiteral("shortcuts"), QVariant::fromValue(wanted)}},
                 kAnswerTimeout, error_);
  if (!response) return QString();
  const QVariant handle = response->results.value(QStringLiteral("session_handle"));
  const QString session = handle.canConvert<QDBusObjectPath>()
                              ? handle.value<QDBusObjectPath>().path()
                              : handle.toString();
  if (response->code != PortalResponse::kSuccess || session.isEmpty()) {
    error_.Set("the desktop refused a session for shortcuts");
    return QString();
  }
  return session;
}

bool PortalShortcuts::Listed(const QString& session, const QString& shortcut) {
  const std::optional<PortalResponse> response =
      CallPortal(bus_, kInterface, QStringLiteral("ListShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(session))}, {}, kAnswerTimeout, error_);
  return response && response->code == PortalResponse::kSuccess &&
         HoldsShortcut(response->results, shortcut);
}

std::unique_ptr<PortalRequest> PortalShortcuts::AskToBind(Handle window, int id,
                                                          const QString& session,
                                                          const QList<PortalShortcut>& wanted) {
  const QString shortcut = wanted.first().id;
  return PortalRequest::Start(
      bus_, kInterface, QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(wanted), QString()}, {},
      kUserAnswerTimeout, error_,
      [this, window, id, shortcut](std::optional<PortalResponse> response, std::string) {
        Answered(window, id, shortcut, response);
      });
}

void PortalShortcuts::Answered(Handle window, int id, const QString& shortcut,
                               const std::optional<PortalResponse>& response) {
  auto found = std::find_if(bindings_.begin(), bindings_.end(),
                            [&](const Binding& b) { return b.window == window && b.id == id; });
  if (found == bindings_.end()) return;
  // The request is still on its way out of this answer.
  found->asked.release()->deleteLater();
  if (ShortcutGranted(response, shortcut)) return;
  Release(*found);
  bindings_.erase(found);
  events_.refused(window, id);
}

bool PortalShortcuts::Register(Handle window, int id, std::uint32_t modifiers,
                               std::uint32_t virtualKey) {
  const bool taken = std::any_of(bindings_.begin(), bindings_.end(), [&](const Binding& b) {
    return b.window == window && b.id == id;
  });
  if (taken) {
    error_.Set("the hotkey identifier is already registered");
    return false;
  }
  const QString trigger = TriggerOf(modifiers, virtualKey);
  if (trigger.isEmpty()) {
    error_.Set("the key combination cannot be a shortcut of the desktop");
    return false;
  }
  if (GnomeShellRuns(bus_)) {
    const std::string binding = GnomeBindingOf(modifiers, virtualKey, OverlayKey::Alone);
    if (!binding.empty()) {
      error_.Set("GNOME keeps the key combination for " + binding);
      return false;
    }
  }
  const QString owner =
      QStringLiteral("%1.Hotkey%2").arg(QGuiApplication::desktopFileName()).arg(id);
  if (!Own(bus_, owner)) {
    error_.Set("another copy of the program holds the hotkey");
    return false;
  }
  const QString shortcut = QStringLiteral("hotkey-%1").arg(id);
  const QList<PortalShortcut> wanted = Wanted(shortcut, trigger);
  // Plasma names the shortcut's group in its settings after the session's
  // token, and keeps the key the user gives it there under that name.
  const QString session = CreateSession(QStringLiteral("Korvane_hotkey_%1").arg(id), wanted);
  Binding binding{window, id, owner, session, shortcut, nullptr};
  if (session.isEmpty()) {
    bus_.interface()->unregisterService(owner);
    return false;
  }
  bool bound = false;
  if (Listed(session, shortcut)) {
    bound = KeyIsOurs(shortcut, modifiers, virtualKey, trigger);
  } else if (PlasmaShortcutHolder(modifiers, virtualKey)) {
    // Plasma answers BindShortcuts by opening its shortcut settings, which
    // the user never asked for; there they can give the key themselves.
    error_.Set("Plasma gives the shortcut its key only in its shortcut settings");
  } else {
    binding.asked = AskToBind(window, id, session, wanted);
    bound = binding.asked != nullptr;
  }
  if (!bound) {
    Release(binding);
    return false;
  }
  bindings_.push_back(std::move(binding));
  return true;
}

bool PortalShortcuts::KeyIsOurs(const QString& shortcut, std::uint32_t modifiers,
                                std::uint32_t virtualKey, const QString& trigger) {
  // Plasma's portal reports the trigger asked for also when its register
  // gives the key to nothing of this program's: when the key was another
  // action's, such as Meta+S for "Stop Current Activity", on the first
  // binding, the register keeps the shortcut without a key from then on.
  const std::optional<ShortcutHolder> holder = PlasmaShortcutHolder(modifiers, virtualKey);
  if (!holder || holder->action == shortcut) return true;
  error_.Set(holder->action.isEmpty()
                 ? QStringLiteral("the desktop gives %1 to nothing").arg(trigger).toStdString()
                 : QStringLiteral("the desktop keeps %1 for \"%2\" of %3")
                       .arg(trigger, holder->actionText, holder->component)
                       .toStdString());
  return false;
}

bool PortalShortcuts::Unregister(Handle window, int id) {
  auto found = std::find_if(bindings_.begin(), bindings_.end(),
                            [&](const Binding& b) { return b.window == window && b.id == id; });
  if (found == bindings_.end()) {
    error_.Set("the hotkey is not registered");
    return false;
  }
  Release(*found);
  bindings_.erase(found);
  return true;
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
void PortalShortcuts::Activated(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2) return;
  const QString session = arguments[0].value<QDBusObjectPath>().path();
  const QString shortcut = arguments[1].toString();
  for (const Binding& binding : bindings_) {
    // A shortcut the user has yet to grant is not the program's.
    if (!binding.asked && binding.session == session && binding.shortcut == shortcut)
      events_.pressed(binding.window, binding.id);
  }
}

}  // namespace platform::qt::wayland
