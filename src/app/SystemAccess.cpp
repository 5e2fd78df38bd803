#include "app/SystemAccess.h"

#include <cassert>

namespace {
platform::System* installed = nullptr;
}

platform::System& TheSystem() {
  assert(installed != nullptr);
  return *installed;
}

SystemInstallation::SystemInstallation(platform::System& system) : previous_(installed) {
  installed = &system;
}

SystemInstallation::~SystemInstallation() { installed = previous_; }
