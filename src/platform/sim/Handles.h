// Handles of every kind come from one source, so no two live objects of the
// sim ever share a handle.
#pragma once

#include "platform/Platform.h"

namespace platform::sim {

class Handles {
 public:
  platform::Handle Next() { return next_++; }

 private:
  platform::Handle next_ = 0x100;
};

}  // namespace platform::sim
