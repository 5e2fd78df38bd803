// Running out of memory while the encoded bytes grow, shown by limiting the
// address space of a child process where the system allows that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestPictures.h"
#include "app/SysUtils.h"
#include "jpeg/Encoder.h"

#if __has_include(<sys/resource.h>) && __has_include(<unistd.h>) && __has_include(<malloc.h>)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef M_MMAP_THRESHOLD
#define KORVANE_CAN_LIMIT_MEMORY 1
#endif
#endif
// AddressSanitizer holds terabytes of address space for its shadow memory
// and allocates past mallopt: under a limit it finds no room and no way to
// fail.
#ifdef __SANITIZE_ADDRESS__
#undef KORVANE_CAN_LIMIT_MEMORY
#endif

namespace {

#ifdef KORVANE_CAN_LIMIT_MEMORY
// The address space the process takes up now; 0 when the system does not say.
std::size_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return statm ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

constexpr int kOwnMappingFrom = 256 << 10;

enum ChildOutcome { kStreamError = 0, kOtherError, kWrongMessage, kEncoded, kNoLimit };

// Room for the first buffer and the library's own working memory, but not
// for doubling the buffer.
[[noreturn]] void EncodeWithinLimit(const TBitmapImage& picture, std::size_t headroom) {
  // Large blocks get address space of their own, whatever memory earlier
  // tests left free in the heap.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  const std::size_t inUse = AddressSpaceInUse();
  const rlimit limit{inUse + headroom, inUse + headroom};
  if (inUse == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(kNoLimit);
  ByteBuffer data;
  try {
    EncodeJPEG(&picture, kCaptureQuality, data);
  } catch (const EStreamError& error) {
    std::_Exit(error.Message() == "Out of memory while expanding memory stream" ? kStreamError
                                                                                : kWrongMessage);
  } catch (...) {
    std::_Exit(kOtherError);
  }
  std::_Exit(kEncoded);
}
#endif

TEST(JpegEncoderDeathTest, BufferThatCannotGrowIsEStreamError) {
#ifdef KORVANE_CAN_LIMIT_MEMORY
  // The child starts afresh, so that no memory earlier tests freed is there
  // to grow into.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int width = 2400;
  const int height = 1800;
  const auto picture = MakeNoise(width, height);
  const std::size_t firstBuffer = std::size_t{width} * height * 3 / 4 + (64 << 10);
  const std::size_t headroom = firstBuffer + (2 << 20);
  EXPECT_EXIT(EncodeWithinLimit(*picture, headroom), ::testing::ExitedWithCode(kStreamError), "");
#else
  GTEST_SKIP() << "the memory of a process cannot be limited on this system or in this build";
#endif
}

}  // namespace
