#include "platform/qt/PaintingThread.h"

#include <QThreadPool>
#include <QtGlobal>

namespace platform::qt {

void StartPaintingThread() {
  // Qt 6.6 and later make a pool of their own for painting, reachable only
  // through Qt's private interface, which starts up to eight threads on
  // demand. This variable keeps Qt from making it: the thread that paints
  // does every part itself.
  qputenv("QT_NO_GUI_THREADPOOL", "1");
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
