// The message queue calls, the system's modal loops, and the script's turn
// whenever the program waits for input.
#include "platform/sim/SimSystem.h"

namespace platform::sim {

// A window of 0 skips the lookup and is queued as it is; any other handle has to name an existing
// window, or the error text is set and false returned. A call chosen to fail queues nothing.
bool SimSystem::PostMessage(Handle window, std::uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  const std::size_t call = record_.Begin("PostMessage", {window, message, wParam, lParam});
  bool posted = false;
  if (!Failing(call)) {
    if (window != 0 && windows_.Find(window) == nullptr) {
      SetError("Invalid window handle.");
    } else {
      queue_.Post(Message{window, message, wParam, lParam});
      posted = true;
    }
  }
  record_.End(call, posted ? 1 : 0);
  return posted;
}

void SimSystem::PostQuitMessage(int exitCode) {
  record_.Add("PostQuitMessage", {exitCode});
  queue_.PostQuit(exitCode);
}

// Does not wait or advance the script: an empty queue is recorded with result 0 and returns false.
bool SimSystem::PeekMessage(Message& message) {
  const bool taken = queue_.Take(message);
  if (taken) {
    record_.Add("PeekMessage", {message.window, message.message, message.wParam, message.lParam},
                1);
  } else {
    record_.Add("PeekMessage", {}, 0);
  }
  return taken;
}

void SimSystem::TranslateMessage(const Message& message) {
  record_.Add("TranslateMessage", {message.window, message.message});
}

platform::LRESULT SimSystem::DispatchMessage(const Message& message) {
  const std::size_t call = record_.Begin(
      "DispatchMessage", {message.window, message.message, message.wParam, message.lParam});
  const platform::LRESULT result = Deliver(message);
  record_.End(call, std::int64_t{result});
  return result;
}

// Waiting is what moves the script on. Steps run one at a time until one leaves input in the
// queue, so a step that posts nothing is followed at once by the next.
void SimSystem::WaitMessage() {
  const std::size_t call = record_.Begin("WaitMessage", {});
  while (!queue_.HasInput()) PerformNextStep();
  record_.End(call, 0);
}

// The size is read before the insertion, so the first name gets 0xC000 and the second new one
// 0xC001. emplace keeps an existing entry, so a repeated name gets its old number back. A failing
// call returns 0.
std::uint32_t SimSystem::RegisterWindowMessage(const std::string& name) {
  const std::size_t call = record_.Begin("RegisterWindowMessage", {name});
  std::uint32_t message = 0;
  if (!Failing(call)) {
    // Windows numbers registered messages from 0xC000 on.
    message = registeredMessages_.emplace(name, 0xC000 + registeredMessages_.size()).first->second;
  }
  record_.End(call, std::int64_t{message});
  return message;
}

void SimSystem::PerformNextStep() {
  if (!script_.Done()) {
    // Taken off the script before it runs, because a step can send a message whose handler enters
    // a modal loop and comes back here for the next step.
    Step step = script_.Take();
    record_.Add("Step", {step.description});
    step.perform(*this);
    return;
  }
  if (scriptEnded_) {
    Fatal(
        "deadlock: the program waits for input again after the script ended and the quit "
        "message was posted");
  }
  scriptEnded_ = true;
  record_.Add("ScriptEnded", {});
  queue_.PostQuit(0);
}

void SimSystem::RunModalLoop(const std::function<bool()>& isOpen,
                             const std::function<void()>& cancel) {
  while (isOpen()) {
    Message message;
    if (!queue_.Take(message)) {
      PerformNextStep();
    } else if (message.message == platform::WM_QUIT) {
      cancel();
      // Taking the quit message removed it from the queue, so it is posted again for the loop
      // outside this one, which has to end too.
      queue_.PostQuit(static_cast<int>(message.wParam));
      return;
    } else {
      Deliver(message);
    }
  }
}

}  // namespace platform::sim
