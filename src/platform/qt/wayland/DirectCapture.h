// A compositor's own way to hand the program one output's picture, faster
// than the portal and without the pointer. The portal stays the way of
// every desktop; a direct capture that is refused or fails gives way to it
// without a word.
#pragma once

#include <QImage>
#include <optional>

class QScreen;

namespace platform::qt::wayland {

class DirectCapture {
 public:
  virtual ~DirectCapture() = default;
  // The output's picture in device pixels, or nullopt when this compositor
  // offers none to the program.
  virtual std::optional<QImage> CaptureOutput(const QScreen& output) = 0;
};

}  // namespace platform::qt::wayland
