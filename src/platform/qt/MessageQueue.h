// The thread's message queue. The program runs its own loop over it; while a
// modal window of Qt's runs its nested event loop instead, the queue hands
// its messages to the windows itself, so that a trigger arriving then is
// handled as promptly as it is from the program's loop.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Platform.h"

namespace platform::qt {

class MessageQueue : public QObject {
 public:
  using Dispatcher = std::function<void(const Message&)>;
  explicit MessageQueue(Dispatcher dispatch);

  void Post(const Message& message);
  // WM_QUIT is taken once every message posted before or after it is gone.
  void PostQuit(int exitCode);
  bool Peek(Message& message);
  // Returns when a message is in the queue, or when the handling of input
  // inside Qt's event processing has called a window procedure: that call
  // stands for the input message Windows would have queued, and the
  // program's loop looks at what it changed once the wait returns.
  void Wait();
  void NoteInputHandled() { inputHandled_ = true; }

  // Marks the time a modal window of Qt's runs its event loop; `cancel` ends
  // that loop as if the user had cancelled the window.
  class ModalScope {
   public:
    ModalScope(MessageQueue& queue, std::function<void()> cancel);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    MessageQueue& queue_;
  };

  // Marks the time the system waits for an answer of its own inside Qt's
  // event loop: what is posted meanwhile stays queued until the wait is
  // over, so that no handler runs in the middle of the operation.
  class HoldScope {
   public:
    explicit HoldScope(MessageQueue& queue);
    ~HoldScope();
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

   private:
    MessageQueue& queue_;
  };

 private:
  // Who runs the innermost loop: the program (inside Peek or Wait) or a
  // modal window of Qt's.
  struct Frame {
    bool modal = false;
    std::function<void()> cancel;
    bool cancelled = false;
  };
  class ProgramLoopScope;

  void ScheduleDelivery();
  void DeliverToModal();
  bool ProgramCanTakeMessage() const;
  bool AnyModal() const;

  Dispatcher dispatch_;
  std::deque<Message> messages_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  // The program's loop, running inside a modal window of Qt's, has taken
  // the quit message; the modal windows below it close as they are reached.
  bool quitTakenAboveModal_ = false;
  bool deliveryScheduled_ = false;
  bool inputHandled_ = false;
  std::vector<Frame> frames_;
};

}  // namespace platform::qt
