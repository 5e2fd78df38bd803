// This process's resident memory, as the kernel counts it.
#pragma once

#include <cstdint>

// Resident set now, in KiB; 0 when the kernel does not say.
std::uint64_t ResidentKiB();
// The highest resident set since start or since the last ResetPeakResident.
std::uint64_t PeakResidentKiB();
// Starts the peak anew from the current resident set.
bool ResetPeakResident();
