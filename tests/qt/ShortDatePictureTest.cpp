// The locale's short date format, as the program's Windows picture letters.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/DateFormat.h"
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
                                         PictureCase{"yyy/M", "yyyy/M", "/"},
                                         // Arabic locales mark each field right to left; the
                                         // marks are neither separator nor part of the name.
                                         PictureCase{"d\u200f/M\u200f/yyyy", "d/M/yyyy", "/"},
                                         PictureCase{"\u061cd-\u202bM\u202c-yy", "d-M-yy", "-"}),
                         [](const auto& info) {
                           return CaseName(info.param.qtFormat, info.index);
                         });

// The proposed name of every locale Qt knows: the day, the month and the
// year stand apart, and nothing in it is invisible or unfit for a file name
// on either system once the program has replaced the characters Windows
// forbids.
TEST(ShortDateSettingsTest, EveryLocalesDateShowsItsFieldsApartInAValidName) {
  const platform::SystemTime date{2027, 11, 23, 2};
  const QRegularExpression digitRun("[0-9]+");
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    TFormatSettings settings;
    settings.Use(ShortDateSettingsOf(locale));
    const QString text = QString::fromStdString(settings.FormatShortDate(date));
    SCOPED_TRACE((locale.name() + " " + locale.dateFormat(QLocale::ShortFormat) + " -> " + text)
                     .toStdString());
    for (auto match = digitRun.globalMatch(text); match.hasNext();) {
      const QString run = match.next().captured();
      EXPECT_TRUE(run == "23" || run == "11" || run == "2027" || run == "27") << run.toStdString();
    }
    for (const QChar c : text) {
      EXPECT_NE(c.category(), QChar::Other_Format) << std::hex << int{c.unicode()};
      EXPECT_GE(c.unicode(), 0x20) << std::hex << int{c.unicode()};
    }
    EXPECT_LE(("Screenshot " + text + ".jpg").toUtf8().size(), 255);
  }
}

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
