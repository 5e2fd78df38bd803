// korvane-colour-clock: a small window on a Wayland desktop that shows a new
// colour in every frame the compositor asks it for, and prints each
// colour's index with the moment it was painted (CLOCK_MONOTONIC, ns). A
// screenshot that shows colour n was copied after colour n reached the
// screen and before colour n + 1 did, so the benchmark learns from the
// picture alone when its pixels were frozen.
#include <time.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>

namespace {

// 4096 colours, 16 steps a channel: far enough apart to survive JPEG
// compression (bench/harness/clock.py reads them back).
QColor ColourOf(unsigned index) {
  return QColor(static_cast<int>((index & 15) * 16 + 8),
                static_cast<int>(((index >> 4) & 15) * 16 + 8),
                static_cast<int>(((index >> 8) & 15) * 16 + 8));
}

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class ClockWindow : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(0, 0), size()), ColourOf(index_ & 4095));
    std::printf("%u %lld\n", index_, MonotonicNs());
    std::fflush(stdout);
    ++index_;
    // Asked for once this paint is over: Qt then waits for the compositor's
    // frame callback, so the next paint comes once this one has been drawn
    // on the output.
    QTimer::singleShot(0, this, [this] { update(); });
  }

 private:
  unsigned index_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("korvane-colour-clock"));
  ClockWindow window;
  window.setTitle(QStringLiteral("Colour clock"));
  window.resize(80, 80);
  window.show();
  return QGuiApplication::exec();
}
