// The user's regional date settings and the short date text made from them.
#pragma once

#include <string>

#include "platform/Platform.h"

class TFormatSettings {
 public:
  // Reads the settings from the system, as at start and on every change.
  void Read(platform::System& system) { Use(system.ReadShortDateSettings()); }
  void Use(platform::ShortDateSettings settings) { settings_ = std::move(settings); }
  // The date in the short date format. Picture letters: d dd ddd dddd, M MM
  // MMM MMMM, y yy yyyy; "/" stands for the date separator; text in quotes
  // and any other character stand as they are.
  std::string FormatShortDate(const platform::SystemTime& date) const;

 private:
  platform::ShortDateSettings settings_;
};

extern TFormatSettings FormatSettings;
