// SIGTERM, SIGINT and SIGHUP end the program as its "Exit" does. A signal
// handler may do next to nothing, so it only writes to a pipe that the
// event loop watches; the rest happens there.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace platform::qt {

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> onSignal_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::qt
