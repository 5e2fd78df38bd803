// The picture in a file, read for the save dialog's preview pane within
// bounds that any file, however made, keeps to.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace platform::qt {

struct PreviewPicture {
  QSize size;    // the file's own
  QImage image;  // fitted into the box, keeping its proportions
};

// Reads a regular file only, looked at without opening it: a pipe or a
// device would keep the dialog waiting. A JPEG file is decoded by the
// program's bounded decoder; another picture by Qt's reader, which is shown
// no more bytes and may make no more pixels than the decoder. nullopt when
// the file holds no picture that can be read so.
std::optional<PreviewPicture> ReadPreviewPicture(const QString& path, QSize box);

}  // namespace platform::qt
