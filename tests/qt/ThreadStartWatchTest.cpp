// The watch on threads that Qt could not start, with a child process whose
// address space leaves no room for a thread's stack.
#include <gtest/gtest.h>

#include <QThread>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "platform/qt/ThreadStartWatch.h"

#if __has_include(<sys/resource.h>) && __has_include(<unistd.h>)
#include <sys/resource.h>
#include <unistd.h>
#define KORVANE_CAN_LIMIT_MEMORY 1
#endif
// AddressSanitizer holds terabytes of address space for its shadow memory:
// under a limit it finds no room and no way to fail.
#ifdef __SANITIZE_ADDRESS__
#undef KORVANE_CAN_LIMIT_MEMORY
#endif

namespace platform::qt {
namespace {

#ifdef KORVANE_CAN_LIMIT_MEMORY
constexpr unsigned kStackBytes = 8u << 20;
constexpr std::size_t kHeadroomBytes = 1u << 20;

enum ChildOutcome {
  kFailedWithReason = 0,
  kFailedWithoutReason,
  kNotFailed,
  kNotForwarded,
  kNoLimit
};

struct ThreadStart {
  const char* name;
  bool limited;
  bool onOtherThread;
  ChildOutcome expected;
};

void PrintTo(const ThreadStart& value, std::ostream* out) { *out << value.name; }

std::size_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return statm ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

int forwarded = 0;
void Count(QtMsgType, const QMessageLogContext&, const QString&) { ++forwarded; }

bool StartThread() {
  std::unique_ptr<QThread> thread(QThread::create([] {}));
  thread->setStackSize(kStackBytes);
  thread->start();
  const bool started = thread->isRunning() || thread->isFinished();
  thread->wait();
  return started;
}

[[noreturn]] void StartUnderWatch(const ThreadStart& start) {
  qInstallMessageHandler(&Count);
  // The other thread exists before the limit; it starts its own once asked.
  std::promise<void> ask;
  std::thread other;
  if (start.onOtherThread)
    other = std::thread([asked = ask.get_future()]() mutable {
      asked.wait();
      StartThread();
    });
  if (start.limited) {
    const std::size_t inUse = AddressSpaceInUse();
    const rlimit limit{inUse + kHeadroomBytes, inUse + kHeadroomBytes};
    if (inUse == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(kNoLimit);
  }
  bool failed = false;
  bool hasReason = false;
  {
    ThreadStartWatch watch;
    if (start.onOtherThread) {
      ask.set_value();
      other.join();
    } else if (StartThread() == start.limited) {
      std::_Exit(kNoLimit);
    }
    failed = watch.AnyFailed();
    hasReason = !watch.Reason().isEmpty();
  }
  if (start.limited && forwarded == 0) std::_Exit(kNotForwarded);
  if (!failed) std::_Exit(kNotFailed);
  std::_Exit(hasReason ? kFailedWithReason : kFailedWithoutReason);
}

class ThreadStartWatchTest : public ::testing::TestWithParam<ThreadStart> {};

TEST_P(ThreadStartWatchTest, NotesOnlyThisThreadsFailedStartsAndPassesMessagesOn) {
  // A child of its own, started afresh, so that the limit meets no thread
  // of earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartUnderWatch(GetParam()), ::testing::ExitedWithCode(GetParam().expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ThreadStartWatchTest,
    ::testing::Values(ThreadStart{"Started", false, false, kNotFailed},
                      ThreadStart{"NoRoomForTheStack", true, false, kFailedWithReason},
                      ThreadStart{"NoRoomOnAnotherThread", true, true, kNotFailed}),
    [](const ::testing::TestParamInfo<ThreadStart>& info) { return info.param.name; });
#else
TEST(ThreadStartWatchTest, NotesOnlyThisThreadsFailedStartsAndPassesMessagesOn) {
  GTEST_SKIP() << "the memory of a process cannot be limited on this system or in this build";
}
#endif

}  // namespace
}  // namespace platform::qt
