/*
 * Checks how GNOME's key settings are read: whether an overlay key is Super, and whether an
 * accelerator's text names a given combination. Each test goes through a table and prints the text
 * of a failing row, so one failure does not hide the others.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/qt/GnomeAccelerators.h"

namespace platform::qt {
namespace {

constexpr std::uint32_t kSuper = MOD_WIN;
constexpr std::uint32_t kS = 'S';

// Case and angle brackets make no difference, but the whole name must match: Super_X is refused
// although it begins like the others.
TEST(GnomeAcceleratorsTest, EverySpellingOfSuperAsTheOverlayKeyTakesIt) {
  const struct {
    const char* overlayKey;
    bool super;
  } cases[] = {
      {"Super_L", true},   // GNOME 43
      {"Super_R", true},   //
      {"Super", true},     // GNOME 48
      {"super", true},     //
      {"<Super>", true},   //
      {"", false},         // freed
      {"Alt_L", false},    //
      {"Hyper_L", false},  //
      {"Super_X", false},  //
  };
  for (const auto& c : cases) EXPECT_EQ(OverlayKeyIsSuper(c.overlayKey), c.super) << c.overlayKey;
}

// The modifiers must agree both ways: one too many in the text fails as surely as one too few. An
// unknown modifier, an unclosed bracket or an empty text names nothing.
TEST(GnomeAcceleratorsTest, AnAcceleratorNamesExactlyItsCombination) {
  const struct {
    const char* accelerator;
    std::uint32_t modifiers;
    bool names;
  } cases[] = {
      {"<Super>s", kSuper, true},  // the overview on 43, quick settings on 48
      {"<Super>S", kSuper, true},
      {"<super>s", kSuper, true},
      {"<Mod4>s", kSuper, true},
      {"<Super>s", 0, false},
      {"<Shift><Super>s", kSuper, false},
      {"<Shift><Super>s", kSuper | MOD_SHIFT, true},
      {"<Primary><Super>s", kSuper | MOD_CONTROL, true},
      {"<Hyper>s", kSuper, false},
      {"<Super>a", kSuper, false},
      {"<Super>space", kSuper, false},
      {"s", 0, true},
      {"<Super", kSuper, false},
      {"", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceleratorNames(c.accelerator, c.modifiers, kS), c.names)
        << c.accelerator << " with modifiers " << c.modifiers;
}

}  // namespace
}  // namespace platform::qt
