// The primary screen as the desktop names it: the screen the picture is
// of, whose scale the program's pixels follow, where its dialogs open.
// Qt's own primary screen is RandR's on X11; a Wayland compositor names no
// primary to its clients, and Qt takes the first output it heard of, so a
// desktop that orders its outputs itself names the primary through a
// PrimaryScreenName.
#pragma once

#include <QString>
#include <functional>

class QScreen;

namespace platform::qt {

// While it lives, PrimaryScreen() asks `name` for the primary's name.
class PrimaryScreenName {
 public:
  explicit PrimaryScreenName(std::function<QString()> name);
  ~PrimaryScreenName();
  PrimaryScreenName(const PrimaryScreenName&) = delete;
  PrimaryScreenName& operator=(const PrimaryScreenName&) = delete;
};

// The screen of the name where one is named and Qt has a screen of it,
// else Qt's primary screen; nullptr while there is no screen.
QScreen* PrimaryScreen();

}  // namespace platform::qt
