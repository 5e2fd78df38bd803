// The active window the program reads, while Qt hears of activations later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <functional>

#include "platform/qt/WindowTable.h"

namespace platform::qt {
namespace {

// Qt on no display at all, for one test, with two windows listed in the
// table as the program's dialogs are.
class ActiveWindowTest : public testing::Test {
 protected:
  static int argc;
  static char name[];
  static char* argv[];

  ActiveWindowTest() {
    first_.show();
    second_.show();
  }

  // Qt's own account of the active window, once it has taken in what is
  // on its way.
  bool QtReports(QWidget& window) {
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != &window && !deadline.hasExpired())
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    return QApplication::activeWindow() == &window;
  }

  const bool offscreen_ = qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application_{argc, argv};
  HandleCounter counter_;
  LastError error_;
  WindowTable windows_{counter_, error_, [] {}};
  QWidget first_;
  QWidget second_;
  WindowTable::SystemWindowScope firstListed_{windows_, &first_};
  WindowTable::SystemWindowScope secondListed_{windows_, &second_};
};

int ActiveWindowTest::argc = 1;
char ActiveWindowTest::name[] = "window_table_test";
char* ActiveWindowTest::argv[] = {name, nullptr};

// Dialogs opened one inside the other each note the active window before
// they open, to give it the keyboard back when they close; the next one
// opens before Qt has heard of the last activation.
TEST_F(ActiveWindowTest, TheWindowLastActivatedIsActiveAtOnce) {
  windows_.Activate(firstListed_.Listed());
  ASSERT_TRUE(QtReports(first_));
  windows_.Activate(secondListed_.Listed());
  EXPECT_EQ(windows_.Active(), secondListed_.Listed());
  ASSERT_TRUE(QtReports(second_));
  EXPECT_EQ(windows_.Active(), secondListed_.Listed());
}

// Once Qt has reported the activation, or the window has closed, Qt's
// account holds again: the user may go to another window.
TEST_F(ActiveWindowTest, QtTellsTheActiveWindowOnceItHasHeardOrTheWindowHasClosed) {
  const std::function<void()> leavings[] = {
      [this] {
        ASSERT_TRUE(QtReports(second_));
        first_.activateWindow();
      },
      [this] { second_.hide(); },
  };
  for (const auto& leave : leavings) {
    windows_.Activate(firstListed_.Listed());
    ASSERT_TRUE(QtReports(first_));
    second_.show();
    windows_.Activate(secondListed_.Listed());
    leave();
    ASSERT_TRUE(QtReports(first_));
    EXPECT_EQ(windows_.Active(), firstListed_.Listed());
  }
}

}  // namespace
}  // namespace platform::qt
