// The picture file the Screenshot portal answers with. The answer names a
// path; the program reads and removes only a file the portal made for this
// request, so that an answer naming another file costs the user nothing.
#pragma once

#include <QImage>
#include <QString>
#include <ctime>

#include "platform/qt/LastError.h"

namespace platform::qt::wayland {

// Taken just before the request is sent.
struct RequestTime {
  static RequestTime Now();
  timespec at;
};

// The picture in the regular file at `path`, this user's, with one link,
// made after `sent`; the file is removed once read, also when its picture
// cannot be read. `largest` bounds the picture's size in pixels. A null
// image with `error` set when the file is not such a file (and it is left
// alone) or holds no readable picture.
QImage TakePortalPicture(const QString& path, RequestTime sent, QSize largest, LastError& error);

}  // namespace platform::qt::wayland
