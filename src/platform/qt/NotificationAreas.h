// The notification areas an icon can go to on this desktop, watched by
// notification rather than by polling; each session knows its kinds.
#pragma once

namespace platform::qt {

class NotificationAreas {
 public:
  virtual ~NotificationAreas() = default;
  // Whether an icon shown now has an area to appear in.
  virtual bool Available() const = 0;
};

}  // namespace platform::qt
