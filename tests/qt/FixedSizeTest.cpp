// Windows of fixed size stay in their normal state, whatever maximises them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/FixedSize.h"

namespace platform::qt {
namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "fixed_size_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

TEST(KeepNormalStateTest, AWindowMaximisedOrFullScreenComesBackToItsSize) {
  Application();
  for (const Qt::WindowState grown : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    SCOPED_TRACE(grown);
    QWidget window;
    window.setFixedSize(300, 120);
    new KeepNormalState(window);
    window.show();
    window.setWindowState(grown);
    QApplication::processEvents();
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_EQ(window.size(), QSize(300, 120));
  }
}

TEST(KeepNormalStateTest, MinimisingIsLeftAlone) {
  Application();
  QWidget window;
  window.setFixedSize(300, 120);
  new KeepNormalState(window);
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_EQ(window.windowState(), Qt::WindowMinimized);
}

}  // namespace
}  // namespace platform::qt
