#include "platform/qt/RememberedIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>

namespace platform::qt {

QIcon IconRememberingStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                         const QWidget* widget) const {
  // An option can ask for another state or direction; those are not kept.
  if (option) return QProxyStyle::standardIcon(icon, option, widget);
  const Qt::LayoutDirection direction =
      widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  const int key = static_cast<int>(icon) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
  auto found = icons_.constFind(key);
  if (found == icons_.constEnd())
    found = icons_.insert(key, QProxyStyle::standardIcon(icon, nullptr, widget));
  return *found;
}

RememberedFileIcons::RememberedFileIcons() {
  // A desktop's theme may give these folders icons of their own.
  special_.insert(QDir::home().absolutePath());
  for (QStandardPaths::StandardLocation folder :
       {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
        QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
        QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
        QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation}) {
    const QString path = QStandardPaths::writableLocation(folder);
    if (!path.isEmpty()) special_.insert(QDir(path).absolutePath());
  }
}

QIcon RememberedFileIcons::icon(IconType type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = byType_.constFind(type);
  if (found == byType_.constEnd()) found = byType_.insert(type, QFileIconProvider::icon(type));
  return *found;
}

QString RememberedFileIcons::KindOf(const QFileInfo& info) const {
  const QString link = info.isSymLink() ? QStringLiteral("link ") : QString();
  if (info.isDir()) {
    if (info.isRoot()) return QStringLiteral("root");
    const QString path = info.absoluteFilePath();
    if (special_.contains(path)) return link + QStringLiteral("folder ") + path;
    return link + QStringLiteral("folder");
  }
  if (info.isFile()) {
    const QString suffix = info.suffix();
    return link + (suffix.isEmpty() ? QStringLiteral("file ") + info.fileName()
                                    : QStringLiteral("file .") + suffix);
  }
  // Neither: the model's top, or a path that has gone.
  return QStringLiteral("other ") + info.absoluteFilePath();
}

QIcon RememberedFileIcons::icon(const QFileInfo& info) const {
  const QString kind = KindOf(info);
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = byKind_.constFind(kind);
  if (found == byKind_.constEnd()) found = byKind_.insert(kind, QFileIconProvider::icon(info));
  return *found;
}

}  // namespace platform::qt
