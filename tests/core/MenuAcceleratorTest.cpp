#include <gtest/gtest.h>

#include "app/Menus.h"

namespace {

TEST(MenuAccelerators, FirstFreeLetterOfEachCaption) {
  EXPECT_EQ(CaptionsWithAccelerators({"About", "-", "Exit"}),
            (std::vector<std::string>{"&About", "-", "&Exit"}));
  EXPECT_EQ(CaptionsWithAccelerators({"Save", "Save as", "&Open", "Stop"}),
            (std::vector<std::string>{"&Save", "S&ave as", "&Open", "S&top"}));
}

}  // namespace
