#include "platform/qt/ShortDatePicture.h"

#include <algorithm>

namespace platform::qt {
namespace {

QString Quoted(const QString& text) {
  QString escaped = text;
  escaped.replace('\'', "''");
  return "'" + escaped + "'";
}

int RunLength(const QString& text, int start) {
  int end = start;
  while (end < text.size() && text[end] == text[start]) ++end;
  return end - start;
}

QString WindowsField(QChar letter, int length) {
  if (letter == 'y') return length <= 2 ? "yy" : "yyyy";
  return QString(std::min(length, 4), letter);
}

// Reads quoted text starting at the opening quote; '' stands for a quote,
// inside quotes and out. Returns the index behind the text.
int ReadQuoted(const QString& format, int start, QString& text) {
  int index = start + 1;
  if (index < format.size() && format[index] == '\'') {
    text = "'";
    return index + 1;
  }
  while (index < format.size()) {
    if (format[index] == '\'') {
      if (index + 1 < format.size() && format[index + 1] == '\'') {
        text += '\'';
        index += 2;
        continue;
      }
      return index + 1;
    }
    text += format[index++];
  }
  return index;
}

}  // namespace

DatePicture WindowsDatePicture(const QString& qtFormat) {
  QString picture;
  QString separator;
  QString candidate;  // the first character of no letter since the last field
  bool afterField = false;
  for (int index = 0; index < qtFormat.size();) {
    const QChar c = qtFormat[index];
    if (c == '\'') {
      QString text;
      index = ReadQuoted(qtFormat, index, text);
      picture += Quoted(text);
    } else if (c == 'd' || c == 'M' || c == 'y') {
      const int length = RunLength(qtFormat, index);
      picture += WindowsField(c, length);
      index += length;
      if (afterField && separator.isEmpty()) separator = candidate;
      afterField = true;
      candidate.clear();
    } else if (c.isLetter()) {
      const int length = RunLength(qtFormat, index);
      picture += Quoted(qtFormat.mid(index, length));
      index += length;
    } else if (c.category() == QChar::Other_Format) {
      // Bidirectional marks (Arabic locales put one after each field) are
      // invisible: taken for the separator they would run the fields
      // together, and in a file name they only hide what it says.
      ++index;
    } else {
      picture += c;
      if (afterField && candidate.isEmpty()) candidate = c;
      ++index;
    }
  }
  return DatePicture{picture.toStdString(), separator.toStdString()};
}

ShortDateSettings ShortDateSettingsOf(const QLocale& locale) {
  const DatePicture picture = WindowsDatePicture(locale.dateFormat(QLocale::ShortFormat));
  ShortDateSettings settings;
  settings.format = picture.format;
  settings.separator = picture.separator;
  for (int month = 1; month <= 12; ++month) {
    settings.shortMonthNames[month - 1] =
        locale.monthName(month, QLocale::ShortFormat).toStdString();
    settings.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
  }
  // Qt counts the days from Monday as 1 to Sunday as 7.
  for (int day = 0; day < 7; ++day) {
    const int qtDay = day == 0 ? 7 : day;
    settings.shortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
    settings.longDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
  }
  return settings;
}

}  // namespace platform::qt
