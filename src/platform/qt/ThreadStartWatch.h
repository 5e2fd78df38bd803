// Qt starts some of its threads inside its own objects (the file dialog's
// file system model reads folders on one) and gives no result when the
// system refuses the thread: the object stays, and what it needs the
// thread for never happens. Qt's one report of it is a message, written on
// the thread that asked for the new one before the call returns.
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::qt {

// Notes the threads that Qt could not start on this thread while the watch
// lasts. Qt's messages still go where they went before. One watch at a time.
class ThreadStartWatch {
 public:
  ThreadStartWatch();
  ~ThreadStartWatch();
  ThreadStartWatch(const ThreadStartWatch&) = delete;
  ThreadStartWatch& operator=(const ThreadStartWatch&) = delete;

  bool AnyFailed() const { return failed_; }
  // The system's reason for the last one that failed.
  const QString& Reason() const { return reason_; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

  QtMessageHandler previous_;
  bool failed_ = false;
  QString reason_;
};

}  // namespace platform::qt
