#include "platform/qt/wayland/PlasmaShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include "platform/Platform.h"

namespace platform::qt::wayland {
namespace {

// The register answers at once; it is a part of the running compositor.
constexpr int kAnswerTimeoutMs = 2000;

// The combination as a Qt key code, modifiers included; 0 for a key this
// program never asks for.
int QtKeyOf(std::uint32_t modifiers, std::uint32_t virtualKey) {
  const bool letterOrDigit =
      (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
  if (!letterOrDigit) return 0;
  // Qt's key codes of letters and digits are their upper-case ASCII codes,
  // as Windows' virtual keys are.
  int key = static_cast<int>(virtualKey);
  if (modifiers & MOD_SHIFT) key |= Qt::ShiftModifier;
  if (modifiers & MOD_CONTROL) key |= Qt::ControlModifier;
  if (modifiers & MOD_ALT) key |= Qt::AltModifier;
  if (modifiers & MOD_WIN) key |= Qt::MetaModifier;
  return key;
}

}  // namespace

std::optional<ShortcutHolder> PlasmaShortcutHolder(std::uint32_t modifiers,
                                                   std::uint32_t virtualKey) {
  const int key = QtKeyOf(modifiers, virtualKey);
  if (key == 0) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
      QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("actionList"));
  call.setAutoStartService(false);
  // A key sequence travels as a structure holding its four keys.
  QDBusArgument sequence;
  sequence.beginStructure();
  sequence << QList<int>{key, 0, 0, 0};
  sequence.endStructure();
  call.setArguments({QVariant::fromValue(sequence)});
  const QDBusMessage reply =
      QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  // The component's and the action's unique names, then the names shown.
  const QStringList holder = reply.arguments().first().toStringList();
  if (holder.size() < 4) return ShortcutHolder{};
  return ShortcutHolder{holder[1], holder[3], holder[2]};
}

}  // namespace platform::qt::wayland
