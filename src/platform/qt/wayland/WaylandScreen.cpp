#include "platform/qt/wayland/WaylandScreen.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSysInfo>
#include <QtMath>
#include <algorithm>
#include <cstring>

#include "platform/qt/PrimaryScreen.h"
#include "platform/qt/wayland/SharedPixels.h"

namespace platform::qt::wayland {
namespace {

QSize DeviceSize(const QScreen& screen) {
  const QSizeF size = QSizeF(screen.geometry().size()) * screen.devicePixelRatio();
  return QSize(qRound(size.width()), qRound(size.height()));
}

}  // namespace

WaylandScreen::WaylandScreen(std::vector<std::unique_ptr<CaptureMethod>> methods)
    : methods_(std::move(methods)) {
  format_.lsbFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
}

Capture WaylandScreen::CaptureOutput(const QScreen& primary, const PictureRoom& room) {
  Capture capture = Capture::None("the desktop offers no way to a picture");
  for (const auto& method : methods_) {
    capture = method->CaptureOutput(primary, room);
    if (capture.HasPicture()) break;
  }
  return capture;
}

std::unique_ptr<PixelMemory> WaylandScreen::Allocate(std::size_t size) {
  if (std::unique_ptr<PixelMemory> shared = SharedPixels::Allocate(size)) return shared;
  return AllocateHeapMemory(size);
}

Rect WaylandScreen::PrimaryBounds() const {
  const QScreen* primary = PrimaryScreen();
  const QSize size = primary ? DeviceSize(*primary) : QSize();
  return Rect{0, 0, size.width(), size.height()};
}

bool WaylandScreen::Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) {
  const QScreen* primary = PrimaryScreen();
  if (!primary) {
    error.Set("The desktop has no screen");
    return false;
  }
  // A picture of the whole bitmap may be read straight into it.
  const bool whole = target.left == 0 && target.top == 0 && target.right == bitmap.Width() &&
                     target.bottom == bitmap.Height() && origin.x == 0 && origin.y == 0;
  const PictureRoom room =
      whole ? PictureRoom{bitmap.Row(0), QSize(bitmap.Width(), bitmap.Height()), bitmap.Stride(),
                          dynamic_cast<const SharedPixels*>(&bitmap.Memory())}
            : PictureRoom{};
  const Capture capture = CaptureOutput(*primary, room);
  if (!capture.HasPicture()) {
    error.Set(capture.Reason());
    return false;
  }
  const QImage& picture = capture.Picture();
  if (room.data && picture.constBits() == room.data) return true;
  const QRect part = capture.Output();
  // The output's part, one for one where the picture has the bitmap's
  // size, else scaled to it, also when the output changed size while the
  // picture was taken; what the picture lacks of it stays white. Read
  // whole, the bitmap is drawn in itself, else a picture of the screen is,
  // which the bitmap's part is copied from.
  const QSize size(bitmap.Width(), bitmap.Height());
  const bool oneForOne = part == picture.rect() && picture.size() == size;
  QImage screen;
  if (!whole && oneForOne && picture.format() == QImage::Format_RGB32) {
    screen = picture;
  } else {
    screen = whole ? room.Picture() : QImage(size, QImage::Format_RGB32);
    if (!oneForOne) screen.fill(Qt::white);
    QPainter painter(&screen);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect inside = part.intersected(picture.rect());
    const double x = static_cast<double>(screen.width()) / std::max(1, part.width());
    const double y = static_cast<double>(screen.height()) / std::max(1, part.height());
    painter.drawImage(QRectF((inside.x() - part.x()) * x, (inside.y() - part.y()) * y,
                             inside.width() * x, inside.height() * y),
                      picture, inside);
  }
  if (whole) return true;
  // The bitmap's part is read from the screen's, never past its end.
  const Rect copied{target.left, target.top,
                    target.left + std::clamp(screen.width() - origin.x, 0, target.Width()),
                    target.top + std::clamp(screen.height() - origin.y, 0, target.Height())};
  const std::size_t rowBytes = static_cast<std::size_t>(copied.Width()) * 4;
  for (int row = 0; row < copied.Height(); ++row) {
    std::memcpy(bitmap.Row(target.top + row) + static_cast<std::ptrdiff_t>(target.left) * 4,
                screen.constScanLine(origin.y + row) + static_cast<std::ptrdiff_t>(origin.x) * 4,
                rowBytes);
  }
  return true;
}

}  // namespace platform::qt::wayland
