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
// made after `sent` by the time its file system keeps of its making, or,
// where none is kept, written after `sent`. The file is removed once its
// picture is read, if the time of its making was kept; any other file is
// left as it was. `largest` bounds the picture's size in pixels. A null
// image with `error` set when the file is not such a file or holds no
// readable picture.
QImage TakePortalPicture(const QString& path, RequestTime sent, QSize largest, LastError& error);

}  // namespace platform::qt::wayland
