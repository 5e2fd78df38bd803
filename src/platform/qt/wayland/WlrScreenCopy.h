// The screen copy protocol of wlroots compositors (sway and those that
// speak the same protocol): one output's pixels straight into shared
// memory, without the pointer, over a connection of the program's own.
#pragma once

#include "platform/qt/wayland/CaptureMethod.h"

namespace platform::qt::wayland {

class WlrScreenCopy final : public CaptureMethod {
 public:
  Capture CaptureOutput(const QScreen& output, const PictureRoom& room) override;

 private:
  // The compositor lacks the protocol: asked no more this run.
  bool unavailable_ = false;
};

}  // namespace platform::qt::wayland
