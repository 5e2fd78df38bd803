#include "platform/qt/PaintingThread.h"

#include <QThreadPool>

namespace platform::qt {

void StartPaintingThread() {
  QThreadPool* pool = QThreadPool::globalInstance();
  // A thread that has ended would be started again by the next paint, and
  // one more thread would be started by a paint while this one is busy.
  // One is enough for every part to be done; each kept thread holds its
  // stack and its share of the heap's address space for the whole run.
  pool->setExpiryTimeout(-1);
  pool->setMaxThreadCount(1);
  pool->start([] {});
}

}  // namespace platform::qt
