#include <gtest/gtest.h>

#include "app/DateFormat.h"
#include "support/CaseName.h"

namespace {

class FixedSettings : public ::testing::Test {
 protected:
  std::string Format(const std::string& picture, const std::string& separator,
                     platform::SystemTime date) {
    platform::ShortDateSettings settings;
    settings.format = picture;
    settings.separator = separator;
    settings.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    settings.longMonthNames = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
    settings.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    settings.longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
    TFormatSettings formatSettings;
    formatSettings.Use(settings);
    return formatSettings.FormatShortDate(date);
  }
};

struct DateCase {
  const char* picture;
  const char* separator;
  platform::SystemTime date;
  const char* expected;
};

class ShortDate : public FixedSettings, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ShortDate, FollowsThePicture) {
  const DateCase& c = GetParam();
  EXPECT_EQ(Format(c.picture, c.separator, c.date), c.expected);
}

constexpr platform::SystemTime kDecember17 = {2024, 12, 17, 2};
constexpr platform::SystemTime kMarch5 = {2007, 3, 5, 1};

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShortDate,
    ::testing::Values(DateCase{"d-M-yy", "-", kDecember17, "17-12-24"},
                      DateCase{"M/d/yy", "/", kDecember17, "12/17/24"},
                      DateCase{"dd.MM.yyyy", ".", kMarch5, "05.03.2007"},
                      DateCase{"yyyy-MM-dd", "-", kMarch5, "2007-03-05"},
                      DateCase{"d/M/yyyy", ".", kMarch5, "5.3.2007"},
                      DateCase{"dd-MMM-yy", "-", kMarch5, "05-Mar-07"},
                      DateCase{"dddd d MMMM yyyy", "/", kDecember17, "Tuesday 17 December 2024"},
                      DateCase{"yyyy'年'M'月'd'日'", "/", kMarch5, "2007年3月5日"},
                      DateCase{"", "/", kMarch5, ""}),
    [](const auto& info) { return CaseName(info.param.picture, info.index); });

}  // namespace
