// Windows of fixed size stay in their normal state, whatever maximises them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/FixedSize.h"

namespace platform::qt {
namespace {

// Qt on no display at all, for one test.
class KeepNormalStateTest : public testing::Test {
 protected:
  // QApplication keeps referring to argc and argv for as long as it lives, so they are static and
  // outlast it.
  static int argc;
  static char name[];
  static char* argv[];
  // Must stay ahead of application_: Qt reads this variable when the application is built, and
  // members are built in order.
  const bool offscreen_ = qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application_{argc, argv};
};

int KeepNormalStateTest::argc = 1;
char KeepNormalStateTest::name[] = "fixed_size_test";
char* KeepNormalStateTest::argv[] = {name, nullptr};

TEST_F(KeepNormalStateTest, AWindowMaximisedOrFullScreenComesBackToItsSize) {
  for (const Qt::WindowState grown : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    SCOPED_TRACE(grown);
    QWidget window;
    window.setFixedSize(300, 120);
    new KeepNormalState(window);
    window.show();
    window.setWindowState(grown);
    // The return to the normal state may wait in the event queue, so the events are run before the
    // window is looked at.
    QApplication::processEvents();
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_EQ(window.size(), QSize(300, 120));
  }
}

TEST_F(KeepNormalStateTest, MinimisingIsLeftAlone) {
  QWidget window;
  window.setFixedSize(300, 120);
  new KeepNormalState(window);
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  // Gives an unwanted restore the chance to happen before the state is checked.
  QApplication::processEvents();
  EXPECT_EQ(window.windowState(), Qt::WindowMinimized);
}

}  // namespace
}  // namespace platform::qt
