#include "platform/qt/RememberedIcons.h"

#include <QFileInfo>
#include <QGuiApplication>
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

QIcon RememberedFileIcons::icon(IconType type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = byType_.constFind(type);
  if (found == byType_.constEnd()) found = byType_.insert(type, QFileIconProvider::icon(type));
  return *found;
}

QIcon RememberedFileIcons::icon(const QFileInfo& info) const {
  const QString key = info.isDir() ? QStringLiteral("/") + info.absoluteFilePath()
                                   : QStringLiteral(".") + info.suffix().toLower();
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = byFile_.constFind(key);
  if (found == byFile_.constEnd()) found = byFile_.insert(key, QFileIconProvider::icon(info));
  return *found;
}

}  // namespace platform::qt
