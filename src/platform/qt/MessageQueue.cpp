#include "platform/qt/MessageQueue.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform::qt {

class MessageQueue::ProgramLoopScope {
 public:
  explicit ProgramLoopScope(MessageQueue& queue) : queue_(queue) {
    queue_.frames_.push_back(Frame{});
  }
  ~ProgramLoopScope() { queue_.frames_.pop_back(); }
  ProgramLoopScope(const ProgramLoopScope&) = delete;
  ProgramLoopScope& operator=(const ProgramLoopScope&) = delete;

 private:
  MessageQueue& queue_;
};

MessageQueue::MessageQueue(Dispatcher dispatch) : dispatch_(std::move(dispatch)) {}

void MessageQueue::Post(const Message& message) {
  messages_.push_back(message);
  ScheduleDelivery();
}

void MessageQueue::PostQuit(int exitCode) {
  quitPending_ = true;
  quitCode_ = exitCode;
  ScheduleDelivery();
}

bool MessageQueue::Peek(Message& message) {
  {
    ProgramLoopScope scope(*this);
    QCoreApplication::processEvents();
  }
  if (!messages_.empty()) {
    message = messages_.front();
    messages_.pop_front();
    return true;
  }
  if (quitPending_) {
    quitPending_ = false;
    if (AnyModal()) quitTakenAboveModal_ = true;
    message = Message{0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0};
    return true;
  }
  return false;
}

void MessageQueue::Wait() {
  ProgramLoopScope scope(*this);
  while (!ProgramCanTakeMessage() && !inputHandled_)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  inputHandled_ = false;
}

bool MessageQueue::ProgramCanTakeMessage() const { return !messages_.empty() || quitPending_; }

bool MessageQueue::AnyModal() const {
  for (const Frame& frame : frames_)
    if (frame.modal) return true;
  return false;
}

// A queued call wakes whatever loop is waiting; only a modal window's loop
// needs it to deliver, the program's loop takes the messages itself.
void MessageQueue::ScheduleDelivery() {
  if (deliveryScheduled_) return;
  deliveryScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        deliveryScheduled_ = false;
        DeliverToModal();
      },
      Qt::QueuedConnection);
}

void MessageQueue::DeliverToModal() {
  if (frames_.empty() || !frames_.back().modal) return;
  const std::size_t depth = frames_.size();
  // A message may open a deeper modal window that delivers the rest itself;
  // whatever is left when it has closed is this level's again.
  while (frames_.size() == depth && !messages_.empty()) {
    Message message = messages_.front();
    messages_.pop_front();
    dispatch_(message);
  }
  if (frames_.size() != depth || !(quitPending_ || quitTakenAboveModal_)) return;
  Frame& frame = frames_.back();
  if (frame.cancelled) return;
  frame.cancelled = true;
  frame.cancel();
}

MessageQueue::ModalScope::ModalScope(MessageQueue& queue, std::function<void()> cancel)
    : queue_(queue) {
  queue_.frames_.push_back(Frame{true, std::move(cancel), false});
  if (queue_.ProgramCanTakeMessage() || queue_.quitTakenAboveModal_) queue_.ScheduleDelivery();
}

MessageQueue::ModalScope::~ModalScope() {
  queue_.frames_.pop_back();
  if (!queue_.AnyModal()) queue_.quitTakenAboveModal_ = false;
}

MessageQueue::HoldScope::HoldScope(MessageQueue& queue) : queue_(queue) {
  queue_.frames_.push_back(Frame{});
}

// A modal window's loop below gets what came in while the wait held it.
MessageQueue::HoldScope::~HoldScope() {
  queue_.frames_.pop_back();
  if (queue_.ProgramCanTakeMessage() || queue_.quitTakenAboveModal_) queue_.ScheduleDelivery();
}

}  // namespace platform::qt
