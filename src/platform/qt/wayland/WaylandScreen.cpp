#include "platform/qt/wayland/WaylandScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/wayland/Portal.h"
#include "platform/qt/wayland/PortalPicture.h"
#include "platform/qt/wayland/ScreenshotPermission.h"

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

// The desktop may ask the user first whether the program may take the
// picture.
constexpr auto kScreenshotTimeout = 30s;

QSize DeviceSize(const QScreen& screen) {
  const QSizeF size = QSizeF(screen.geometry().size()) * screen.devicePixelRatio();
  return QSize(qRound(size.width()), qRound(size.height()));
}

// Where the primary output lies in the portal's picture. The picture shows
// every output as the compositor lays them out, in the layout's units (Qt's
// screen geometry) times one factor, often the largest output scale.
QRect PrimaryPart(const QImage& picture, const QScreen& primary) {
  const QRect desktop = primary.virtualGeometry();
  const QRect geometry = primary.geometry();
  const double factor =
      desktop.width() > 0 ? static_cast<double>(picture.width()) / desktop.width() : 1.0;
  auto scaled = [factor](int length) { return static_cast<int>(std::lround(length * factor)); };
  return QRect(scaled(geometry.x() - desktop.x()), scaled(geometry.y() - desktop.y()),
               scaled(geometry.width()), scaled(geometry.height()));
}

// The largest picture of the whole desktop the portal can give: every
// screen at the largest scale of any, and as much again for a compositor
// that reports its layout in other units.
QSize LargestPicture() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  qreal scale = 1;
  for (const QScreen* screen : QGuiApplication::screens())
    scale = std::max(scale, screen->devicePixelRatio());
  const QSizeF desktop = QSizeF(primary->virtualGeometry().size()) * scale * 2;
  return QSize(qCeil(desktop.width()), qCeil(desktop.height()));
}

// Why the portal answered a screenshot with `code` and no picture, as far
// as the program can tell.
std::string RefusalReason(std::uint32_t code) {
  // KDE's portal saves the picture in the Pictures folder before it
  // answers, and without that folder answers as if cancelled.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':');
  if (desktops.contains("KDE") && !pictures.isEmpty() && !QFileInfo(pictures).isDir())
    return "KDE saves a screenshot in the Pictures folder first, and " +
           QDir::toNativeSeparators(pictures).toStdString() +
           " does not exist. Create that folder and try again";
  if (desktops.contains("GNOME") && code != PortalResponse::kCancelled &&
      ScreenshotsRefusedByStore())
    return std::string(
               "GNOME was once told not to let applications take screenshots, and "
               "keeps to that answer. To be asked again, run: ") +
           kForgetScreenshotAnswer;
  return code == PortalResponse::kCancelled ? "the screenshot was cancelled"
                                            : "the desktop ended the screenshot";
}

// The picture the portal took, with its temporary file removed; a null
// image with `error` set to a text for the user when there is none.
QImage TakePicture(LastError& error) {
  const std::string refused = "The desktop gave no picture of the screen: ";
  const RequestTime sent = RequestTime::Now();
  const std::optional<PortalResponse> response = CallPortal(
      QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
      {QString()}, {{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}},
      kScreenshotTimeout, error);
  if (!response) {
    // GNOME asks once whether programs may take screenshots, and gives up
    // without an answer when nobody answers in time.
    const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':').contains("GNOME");
    error.Set(refused + error.Text() +
              (gnome ? ". Answer its question \"Allow Applications to Take Screenshots?\" "
                       "with Allow when it comes"
                     : ""));
    return QImage();
  }
  if (response->code != PortalResponse::kSuccess) {
    error.Set(refused + RefusalReason(response->code));
    return QImage();
  }
  const QUrl uri(response->results.value(QStringLiteral("uri")).toString());
  if (!uri.isLocalFile()) {
    error.Set(refused + "its portal answered without a picture file");
    return QImage();
  }
  QImage picture = TakePortalPicture(uri.toLocalFile(), sent, LargestPicture(), error);
  if (picture.isNull()) error.Set(refused + error.Text());
  return picture;
}

}  // namespace

WaylandScreen::WaylandScreen(std::vector<std::unique_ptr<DirectCapture>> direct)
    : direct_(std::move(direct)) {
  format_.lsbFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
}

std::optional<QImage> WaylandScreen::CaptureDirectly(const QScreen& primary) {
  for (const auto& capture : direct_) {
    std::optional<QImage> picture = capture->CaptureOutput(primary);
    if (picture) return picture;
  }
  return std::nullopt;
}

Rect WaylandScreen::PrimaryBounds() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  reported_ = primary ? DeviceSize(*primary) : QSize();
  return Rect{0, 0, reported_.width(), reported_.height()};
}

bool WaylandScreen::Read(Bitmap& bitmap, const Rect& target, Point origin, LastError& error) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) {
    error.Set("The desktop has no screen");
    return false;
  }
  const std::optional<QImage> direct = CaptureDirectly(*primary);
  const QImage picture = direct ? *direct : TakePicture(error);
  if (picture.isNull()) return false;
  const QRect part = direct ? picture.rect() : PrimaryPart(picture, *primary);
  // The primary output's part, one for one where the picture has the
  // output's own scale, else scaled to the size the bitmap was made for,
  // also when the output changed size while the picture was taken; what
  // the picture lacks of it stays white.
  QImage screen;
  if (part == picture.rect() && picture.size() == reported_ &&
      picture.format() == QImage::Format_RGB32) {
    screen = picture;
  } else {
    screen = QImage(reported_, QImage::Format_RGB32);
    screen.fill(Qt::white);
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
