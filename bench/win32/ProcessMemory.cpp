#include "ProcessMemory.h"

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

namespace {

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return counters;
}

}  // namespace

std::uint64_t ResidentKiB() { return Counters().WorkingSetSize / 1024; }

std::uint64_t PeakResidentKiB() { return Counters().PeakWorkingSetSize / 1024; }

// Windows keeps the peak working set for the life of the process.
bool ResetPeakResident() { return false; }
