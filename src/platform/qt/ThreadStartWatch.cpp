#include "platform/qt/ThreadStartWatch.h"

#include <QRegularExpression>
#include <atomic>

namespace platform::qt {
namespace {

// Only the watching thread sees its watch; Qt's other threads log on.
thread_local ThreadStartWatch* watchHere = nullptr;
// Where messages go on. It stays set after a watch: another thread may be
// inside the handler still, having found it before the old one came back.
std::atomic<QtMessageHandler> forward{nullptr};

// QThread::start's words, with the system's reason in parentheses.
const QRegularExpression kStartFailed(
    QStringLiteral("^QThread::start: Thread creation error(?: \\((.*)\\))?$"));

}  // namespace

ThreadStartWatch::ThreadStartWatch() : previous_(qInstallMessageHandler(nullptr)) {
  forward.store(previous_);
  watchHere = this;
  qInstallMessageHandler(&Handle);
}

ThreadStartWatch::~ThreadStartWatch() {
  qInstallMessageHandler(previous_);
  watchHere = nullptr;
}

void ThreadStartWatch::Handle(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (ThreadStartWatch* watch = watchHere) {
    const QRegularExpressionMatch failed = kStartFailed.match(message);
    if (failed.hasMatch()) {
      watch->failed_ = true;
      watch->reason_ = failed.captured(1);
    }
  }
  forward.load()(type, context, message);
}

}  // namespace platform::qt
