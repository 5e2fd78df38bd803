/*
 * Turns a date into text by walking the regional picture one run of equal letters at a time.
 * FormatShortDate holds an index into the picture; each case appends its piece and leaves in run
 * how many picture characters it used, so the loop moves on by that much. The small helpers pad
 * numbers and look up names. The settings live in the global FormatSettings, which has to be
 * filled through Read or Use first.
 */
#include "app/DateFormat.h"

#include <cctype>

TFormatSettings FormatSettings;

namespace {

std::string TwoDigits(int value) {
  // Keeps the last two digits, so the year 2024 gives "24" and day 7 gives "07". Values are
  // expected to be zero or more.
  value %= 100;
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

std::string FourDigits(int value) {
  std::string digits = std::to_string(value);
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

template <std::size_t N>
const std::string& Name(const std::array<std::string, N>& names, int index) {
  // Static because a reference to it is returned; an index outside the table gives this empty
  // text.
  static const std::string none;
  return index >= 0 && index < static_cast<int>(N) ? names[index] : none;
}

}  // namespace

std::string TFormatSettings::FormatShortDate(const platform::SystemTime& date) const {
  const std::string& format = settings_.format;
  std::string text;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    std::size_t run = 1;
    while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) ==
                                          std::tolower(static_cast<unsigned char>(c)))
      ++run;
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'd':
        if (run == 1)
          text += std::to_string(date.day);
        else if (run == 2)
          text += TwoDigits(date.day);
        else if (run == 3)
          text += Name(settings_.shortDayNames, date.dayOfWeek);
        else
          text += Name(settings_.longDayNames, date.dayOfWeek);
        break;
      case 'm':
        if (run == 1)
          text += std::to_string(date.month);
        else if (run == 2)
          text += TwoDigits(date.month);
        else if (run == 3)
          text += Name(settings_.shortMonthNames, date.month - 1);
        else
          text += Name(settings_.longMonthNames, date.month - 1);
        break;
      case 'y':
        text += run <= 2 ? TwoDigits(date.year) : FourDigits(date.year);
        break;
      case 'g':
        // No era is shown in a Gregorian date.
        break;
      case '\'':
      case '"': {
        std::size_t end = format.find(c, i + 1);
        if (end == std::string::npos) end = format.size();
        text += format.substr(i + 1, end - i - 1);
        // Both quotes count as used: with quotes at 3 and 6, two characters are copied and run is
        // 4. Without a closing quote the rest of the picture is text.
        run = end + 1 - i;
        break;
      }
      case '/':
        text += settings_.separator;
        // Only one character is used up, so "//" gives two separators.
        run = 1;
        break;
      default:
        text += c;
        run = 1;
    }
    i += run;
  }
  return text;
}
