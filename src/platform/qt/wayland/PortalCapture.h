// The desktop portal's Screenshot interface: a picture of the whole
// desktop, which the portal saves in a file, with the pointer where the
// desktop draws it. Every desktop offers it; it may ask the user first.
#pragma once

#include "platform/qt/wayland/CaptureMethod.h"

namespace platform::qt::wayland {

class PortalCapture final : public CaptureMethod {
 public:
  // Where the output lies in the picture; its reason when there is none
  // says what the portal answered.
  Capture CaptureOutput(const QScreen& output, const PictureRoom& room) override;
};

}  // namespace platform::qt::wayland
