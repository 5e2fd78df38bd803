/*
 * Checks ShortcutGranted against a table of portal answers built in memory, each a response code
 * with a result map, or no answer at all.
 */
#include <gtest/gtest.h>

#include <QList>

#include "platform/qt/wayland/PortalShortcut.h"

namespace platform::qt::wayland {
namespace {

constexpr char kShortcut[] = "hotkey-1";

// The list is stored as exactly QList<PortalShortcut>, with a single entry, so the id alone
// decides whether the wanted shortcut is found.
QVariantMap Holding(const QString& id) {
  return {{QStringLiteral("shortcuts"),
           QVariant::fromValue(QList<PortalShortcut>{
               {id, {{QStringLiteral("description"), QStringLiteral("Take a screenshot")}}}})}};
}

// Neither code nor list is enough alone: hotkey-1 is granted under codes 0 and 2 but refused under
// 1, and code 0 with only hotkey-2 is refused.
TEST(PortalShortcutTest, OnlyAnAnswerThatHoldsTheShortcutGrantsIt) {
  const struct {
    const char* answer;
    std::optional<PortalResponse> response;
    bool granted;
  } cases[] = {
      {"none in time", std::nullopt, false},
      {"success holding it", PortalResponse{0, Holding(kShortcut)}, true},
      // GNOME 48's answer once the user has added the shortcut.
      {"ended otherwise holding it", PortalResponse{2, Holding(kShortcut)}, true},
      {"cancelled by the user", PortalResponse{1, {}}, false},
      {"cancelled, holding it all the same", PortalResponse{1, Holding(kShortcut)}, false},
      // GNOME 48's answer once the user has cancelled its dialog.
      {"ended otherwise without it", PortalResponse{2, {}}, false},
      {"success without it", PortalResponse{0, {}}, false},
      {"success holding another", PortalResponse{0, Holding(QStringLiteral("hotkey-2"))}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShortcutGranted(c.response, QString::fromLatin1(kShortcut)), c.granted) << c.answer;
}

}  // namespace
}  // namespace platform::qt::wayland
