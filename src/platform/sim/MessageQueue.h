// The thread's message queue: posted messages in order, and the quit request,
// which is taken only once every posted message has been.
#pragma once

#include <deque>

#include "platform/Platform.h"

namespace platform::sim {

class MessageQueue {
 public:
  void Post(const platform::Message& message) { messages_.push_back(message); }
  void PostQuit(int exitCode);
  // Takes the front message, or WM_QUIT when the queue is empty and a quit
  // was requested; false when there is nothing to take.
  bool Take(platform::Message& message);
  // Whether Take would give something.
  bool HasInput() const { return !messages_.empty() || quitRequested_; }

 private:
  std::deque<platform::Message> messages_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace platform::sim
