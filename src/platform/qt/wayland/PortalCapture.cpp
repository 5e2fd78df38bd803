#include "platform/qt/wayland/PortalCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "platform/qt/LastError.h"
#include "platform/qt/wayland/Portal.h"
#include "platform/qt/wayland/PortalPicture.h"
#include "platform/qt/wayland/ScreenshotPermission.h"

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

// The desktop may ask the user first whether the program may take the
// picture.
constexpr auto kScreenshotTimeout = 30s;

// Where the output lies in the portal's picture. The picture shows every
// output as the compositor lays them out, in the layout's units (Qt's
// screen geometry) times one factor, often the largest output scale.
QRect OutputPart(const QImage& picture, const QScreen& output) {
  const QRect desktop = output.virtualGeometry();
  const QRect geometry = output.geometry();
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

Capture PortalCapture::CaptureOutput(const QScreen& output, const PictureRoom&) {
  LastError error;
  QImage picture = TakePicture(error);
  if (picture.isNull()) return Capture::None(error.Text());
  const QRect part = OutputPart(picture, output);
  return Capture::Of(std::move(picture), part);
}

}  // namespace platform::qt::wayland
