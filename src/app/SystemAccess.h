// The window system the program runs on. The program entry installs it for
// the program's lifetime; everything in the core reaches the system here.
#pragma once

#include "platform/Platform.h"

platform::System& TheSystem();

class SystemInstallation {
 public:
  explicit SystemInstallation(platform::System& system);
  ~SystemInstallation();
  SystemInstallation(const SystemInstallation&) = delete;
  SystemInstallation& operator=(const SystemInstallation&) = delete;

 private:
  platform::System* previous_;
};
