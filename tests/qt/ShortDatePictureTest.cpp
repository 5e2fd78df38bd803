// The locale's short date format, as the program's Windows picture letters.
#include <gtest/gtest.h>

#include "platform/qt/ShortDatePicture.h"
#include "support/CaseName.h"

namespace platform::qt {
namespace {

struct PictureCase {
  const char* qtFormat;
  const char* picture;
  const char* separator;
};

class WindowsDatePictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(WindowsDatePictureTest, ConvertsFieldsTextAndSeparator) {
  const DatePicture picture = WindowsDatePicture(QString::fromUtf8(GetParam().qtFormat));
  EXPECT_EQ(picture.format, GetParam().picture);
  EXPECT_EQ(picture.separator, GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(LocaleFormats, WindowsDatePictureTest,
                         testing::Values(PictureCase{"dd-MM-yyyy", "dd-MM-yyyy", "-"},
                                         PictureCase{"M/d/yy", "M/d/yy", "/"},
                                         PictureCase{"dd.MM.yy", "dd.MM.yy", "."},
                                         PictureCase{"d MMM yyyy", "d MMM yyyy", " "},
                                         // Only the first character between fields separates them.
                                         PictureCase{"yyyy. MM. dd.", "yyyy. MM. dd.", "."},
                                         PictureCase{"d. M. yyyy", "d. M. yyyy", "."},
                                         // Quoted text stays quoted and is no separator.
                                         PictureCase{"d.MM.yy 'г'.", "d.MM.yy 'г'.", "."},
                                         PictureCase{"'Week' d/M", "'Week' d/M", "/"},
                                         // Letters that are no field of Windows' would be read as
                                         // one, so they become text.
                                         PictureCase{"yyyy年M月d日", "yyyy'年'M'月'd'日'", ""},
                                         PictureCase{"d בMMMM", "d 'ב'MMMM", " "},
                                         // A quote doubled is a quote, inside text and out.
                                         PictureCase{"d''M", "d''''M", ""},
                                         PictureCase{"'l''an' yyyy", "'l''an' yyyy", ""},
                                         // Windows has no longer fields than four letters, and
                                         // years of two or four digits only.
                                         PictureCase{"ddddd-MMMMM-y", "dddd-MMMM-yy", "-"},
                                         PictureCase{"yyy/M", "yyyy/M", "/"}),
                         [](const auto& info) {
                           return CaseName(info.param.qtFormat, info.index);
                         });

TEST(ShortDateSettingsTest, NamesFollowTheLocaleWithSundayFirst) {
  const ShortDateSettings settings =
      ShortDateSettingsOf(QLocale(QLocale::Dutch, QLocale::Netherlands));
  EXPECT_EQ(settings.format, "dd-MM-yyyy");
  EXPECT_EQ(settings.separator, "-");
  EXPECT_EQ(settings.longMonthNames[0], "januari");
  EXPECT_EQ(settings.longMonthNames[11], "december");
  EXPECT_EQ(settings.longDayNames[0], "zondag");
  EXPECT_EQ(settings.longDayNames[6], "zaterdag");
  EXPECT_EQ(settings.shortDayNames[1], "ma");
}

}  // namespace
}  // namespace platform::qt
