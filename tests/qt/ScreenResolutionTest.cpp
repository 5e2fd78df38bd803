#include <gtest/gtest.h>

#include "platform/qt/x11/ScreenResolution.h"

namespace platform::qt::x11 {
namespace {

TEST(ScreenResolutionTest, AScreenScalesByItsResolutionInQuartersAndNeverShrinks) {
  const struct {
    double dotsPerInch;
    double scale;
  } cases[] = {{72, 1.0},  {96, 1.0},   {100, 1.0}, {120, 1.25}, {144, 1.5},
               {150, 1.5}, {168, 1.75}, {192, 2.0}, {288, 3.0}};
  for (const auto& c : cases)
    EXPECT_EQ(ScaleForResolution(c.dotsPerInch), c.scale) << c.dotsPerInch;
}

}  // namespace
}  // namespace platform::qt::x11
