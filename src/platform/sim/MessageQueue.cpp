/*
 * Hands out posted messages first and then a single WM_QUIT; taking it clears the request, and a
 * second PostQuit before that replaces the exit code.
 */
#include "platform/sim/MessageQueue.h"

namespace platform::sim {

void MessageQueue::PostQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

bool MessageQueue::Take(platform::Message& message) {
  if (!messages_.empty()) {
    message = messages_.front();
    messages_.pop_front();
    return true;
  }
  if (!quitRequested_) return false;
  quitRequested_ = false;
  message = platform::Message{0, platform::WM_QUIT, static_cast<platform::WPARAM>(exitCode_), 0};
  return true;
}

}  // namespace platform::sim
