// The user's short date format, read from the locale and written in the
// picture letters of Windows that the program formats dates with.
#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "platform/Platform.h"

namespace platform::qt {

struct DatePicture {
  std::string format;
  std::string separator;
};

// Converts a date format of Qt's (d to dddd, M to MMMM, yy, yyyy, text in
// single quotes) into Windows' letters. Letters that are no date field of
// Windows' become quoted text; invisible format characters outside quotes,
// such as bidirectional marks, are left out; the separator is the first
// character between two fields that is no letter.
DatePicture WindowsDatePicture(const QString& qtFormat);

ShortDateSettings ShortDateSettingsOf(const QLocale& locale);

}  // namespace platform::qt
