// The Wayland screen's chain of capture methods, and how a method's
// picture reaches the bitmap, on Qt's offscreen screen.
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/wayland/SharedPixels.h"
#include "platform/qt/wayland/WaylandScreen.h"

namespace platform::qt::wayland {
namespace {

constexpr QRgb kLeft = 0xFF0000;
constexpr QRgb kRight = 0x0000FF;

// Qt's screens, for the whole program.
void StartQt() {
  static int argc = 1;
  static char name[] = "qt_backend_test";
  static char* argv[] = {name, nullptr};
  static const bool started = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
    return true;
  }();
  (void)started;
}

// A picture whose left half is one colour and right half another.
QImage Halves(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(0, 0, size.width() / 2, size.height(), QColor::fromRgb(kLeft));
  painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                   QColor::fromRgb(kRight));
  return picture;
}

// Answers with what it was given, and counts the times it was asked.
class GivenCapture final : public CaptureMethod {
 public:
  GivenCapture(Capture answer, int& asked) : answer_(std::move(answer)), asked_(asked) {}
  Capture CaptureOutput(const QScreen&, const PictureRoom&) override {
    ++asked_;
    return answer_;
  }

 private:
  Capture answer_;
  int& asked_;
};

// Paints the halves into the room it is offered, where there is one, and
// tells which room that was.
class RoomPainting final : public CaptureMethod {
 public:
  explicit RoomPainting(PictureRoom& offered) : offered_(offered) {}
  Capture CaptureOutput(const QScreen&, const PictureRoom& room) override {
    offered_ = room;
    if (!room.data) return Capture::Of(Halves(QSize(64, 32)));
    QImage picture = room.Picture();
    QPainter(&picture).drawImage(0, 0, Halves(room.size));
    return Capture::Of(picture);
  }

 private:
  PictureRoom& offered_;
};

struct Chain {
  std::vector<int> asked;
  std::unique_ptr<WaylandScreen> screen;
};

Chain ChainOf(std::vector<Capture> answers) {
  Chain chain;
  chain.asked.assign(answers.size(), 0);
  std::vector<std::unique_ptr<CaptureMethod>> methods;
  for (std::size_t i = 0; i < answers.size(); ++i)
    methods.push_back(std::make_unique<GivenCapture>(std::move(answers[i]), chain.asked[i]));
  chain.screen = std::make_unique<WaylandScreen>(std::move(methods));
  return chain;
}

Chain RoomChain(PictureRoom& offered) {
  std::vector<std::unique_ptr<CaptureMethod>> methods;
  methods.push_back(std::make_unique<RoomPainting>(offered));
  return Chain{{}, std::make_unique<WaylandScreen>(std::move(methods))};
}

QRgb PixelAt(const Bitmap& bitmap, int x, int y) {
  const auto* row = reinterpret_cast<const QRgb*>(bitmap.Row(y));
  return row[x] & 0xFFFFFF;
}

class WaylandScreenTest : public ::testing::Test {
 protected:
  WaylandScreenTest() { StartQt(); }

  Bitmap MakeBitmap(Chain& chain, int width, int height) {
    return Bitmap(chain.screen->Format(), width, height,
                  chain.screen->Allocate(static_cast<std::size_t>(width) * height * 4));
  }
};

TEST_F(WaylandScreenTest, TheFirstMethodWithAPictureGivesItAndNoLaterOneIsAsked) {
  Chain chain =
      ChainOf({Capture::None("first"), Capture::Of(Halves(QSize(64, 32))), Capture::None("third")});
  Bitmap bitmap = MakeBitmap(chain, 64, 32);
  LastError error;

  ASSERT_TRUE(chain.screen->Read(bitmap, Rect{0, 0, 64, 32}, Point{0, 0}, error));

  EXPECT_EQ(chain.asked, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(PixelAt(bitmap, 10, 10), kLeft);
  EXPECT_EQ(PixelAt(bitmap, 50, 10), kRight);
}

TEST_F(WaylandScreenTest, WithoutAPictureTheLastMethodsReasonIsTold) {
  Chain chain = ChainOf({Capture::None("the compositor has no screen copy"),
                         Capture::None("the screenshot was cancelled")});
  Bitmap bitmap = MakeBitmap(chain, 16, 16);
  LastError error;

  EXPECT_FALSE(chain.screen->Read(bitmap, Rect{0, 0, 16, 16}, Point{0, 0}, error));

  EXPECT_EQ(chain.asked, (std::vector<int>{1, 1}));
  EXPECT_EQ(error.Text(), "the screenshot was cancelled");
}

// The bitmap was made for the output's size at the trigger; the picture
// is fitted to that, whatever size the screen has by the time it is read.
TEST_F(WaylandScreenTest, ThePictureIsFittedToTheBitmapNotToTheScreensSizeNow) {
  const QSize now = QGuiApplication::primaryScreen()->size();
  Chain chain = ChainOf({Capture::Of(Halves(now))});
  const int width = now.width() / 4;
  const int height = now.height() / 4;
  Bitmap bitmap = MakeBitmap(chain, width, height);
  LastError error;
  const Rect bounds = chain.screen->Bounds();
  ASSERT_EQ(bounds.Width(), now.width());

  ASSERT_TRUE(chain.screen->Read(bitmap, Rect{0, 0, width, height}, Point{0, 0}, error));

  EXPECT_EQ(PixelAt(bitmap, width / 4, height / 2), kLeft);
  EXPECT_EQ(PixelAt(bitmap, width * 3 / 4, height / 2), kRight);
}

// The portal's picture shows more than the output: only the output's part
// is read, and what the picture lacks of it stays white.
TEST_F(WaylandScreenTest, OnlyTheOutputsPartIsReadAndWhatLacksStaysWhite) {
  Chain chain = ChainOf({Capture::Of(Halves(QSize(64, 32)), QRect(32, 0, 64, 32))});
  Bitmap bitmap = MakeBitmap(chain, 64, 32);
  LastError error;

  ASSERT_TRUE(chain.screen->Read(bitmap, Rect{0, 0, 64, 32}, Point{0, 0}, error));

  EXPECT_EQ(PixelAt(bitmap, 10, 10), kRight);
  EXPECT_EQ(PixelAt(bitmap, 50, 10), 0xFFFFFFu);
}

// A method may put the picture straight into the bitmap when it is read
// whole, a compositor through the file that is the bitmap's memory, and
// the picture it put there is the bitmap's as it stands.
TEST_F(WaylandScreenTest, AWholeReadOffersTheBitmapsMemoryForThePicture) {
  PictureRoom offered;
  Chain chain = RoomChain(offered);
  Bitmap bitmap = MakeBitmap(chain, 64, 32);
  LastError error;

  ASSERT_TRUE(chain.screen->Read(bitmap, Rect{0, 0, 64, 32}, Point{0, 0}, error));

  EXPECT_EQ(offered.data, bitmap.Row(0));
  EXPECT_EQ(offered.size, QSize(64, 32));
  EXPECT_EQ(offered.stride, bitmap.Stride());
  ASSERT_NE(offered.shared, nullptr);
  EXPECT_EQ(offered.shared, &bitmap.Memory());
  EXPECT_GE(offered.shared->Size(), static_cast<std::size_t>(bitmap.Stride()) * 32);
  EXPECT_EQ(PixelAt(bitmap, 10, 10), kLeft);
  EXPECT_EQ(PixelAt(bitmap, 50, 10), kRight);
}

// Part of the bitmap is another picture's: its memory is not the method's
// to write.
TEST_F(WaylandScreenTest, APartialReadOffersNoMemory) {
  std::uint8_t elsewhere[4];
  PictureRoom offered{elsewhere, QSize(1, 1), 4};
  Chain chain = RoomChain(offered);
  Bitmap bitmap = MakeBitmap(chain, 64, 32);
  LastError error;

  ASSERT_TRUE(chain.screen->Read(bitmap, Rect{0, 0, 32, 32}, Point{0, 0}, error));

  EXPECT_EQ(offered.data, nullptr);
  EXPECT_EQ(offered.shared, nullptr);
  EXPECT_EQ(PixelAt(bitmap, 10, 10), kLeft);
}

}  // namespace
}  // namespace platform::qt::wayland
