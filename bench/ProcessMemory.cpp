#include "ProcessMemory.h"

#include <fstream>
#include <string>

namespace {

std::uint64_t StatusFieldKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    if (name == field + ":") {
      std::uint64_t kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

std::uint64_t ResidentKiB() { return StatusFieldKiB("VmRSS"); }

std::uint64_t PeakResidentKiB() { return StatusFieldKiB("VmHWM"); }

bool ResetPeakResident() {
  // 5 clears the peak resident set size (Documentation/filesystems/proc).
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}
