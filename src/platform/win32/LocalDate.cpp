// Today's date and the user's way of writing it.
#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

// In the process's code page, as every other text of the program: without
// the flag the system would write the text in the locale's own code page,
// which cannot hold the characters of every date format and name.
std::string LocaleText(LCTYPE item) {
  item |= LOCALE_USE_CP_ACP;
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, nullptr, 0);
  if (length <= 0) return "";
  std::string text(static_cast<std::size_t>(length), '\0');
  const int copied = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text.data(), length);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied - 1) : 0);
  return text;
}

}  // namespace

platform::SystemTime Win32System::GetLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return platform::SystemTime{now.wYear, now.wMonth, now.wDay, now.wDayOfWeek};
}

platform::ShortDateSettings Win32System::ReadShortDateSettings() {
  platform::ShortDateSettings settings;
  settings.format = LocaleText(LOCALE_SSHORTDATE);
  settings.separator = LocaleText(LOCALE_SDATE);
  for (int month = 0; month < 12; ++month) {
    settings.shortMonthNames[month] = LocaleText(LOCALE_SABBREVMONTHNAME1 + month);
    settings.longMonthNames[month] = LocaleText(LOCALE_SMONTHNAME1 + month);
  }
  // The locale counts the days from Monday, the program from Sunday.
  for (int day = 0; day < 7; ++day) {
    const int fromMonday = (day + 6) % 7;
    settings.shortDayNames[day] = LocaleText(LOCALE_SABBREVDAYNAME1 + fromMonday);
    settings.longDayNames[day] = LocaleText(LOCALE_SDAYNAME1 + fromMonday);
  }
  return settings;
}

}  // namespace platform::win32
