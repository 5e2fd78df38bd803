// Icons looked up once a run. Qt's file dialog asks the icon theme for the
// same few dozen icons every time one is built, and each look-up goes
// through every folder of the theme and its parents, thousands of file
// checks for an icon the theme does not have. The program keeps what the
// first look-up found.
#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <mutex>

namespace platform::qt {

// The desktop's style, with its standard icons kept once asked for.
class IconRememberingStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;

 private:
  mutable QHash<int, QIcon> icons_;
};

// The icons of the files and folders the dialog lists: one for each kind,
// folders by path, files by their extension. The file system model asks
// for them from its own thread as well.
class RememberedFileIcons : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;

 private:
  mutable std::mutex mutex_;
  mutable QHash<int, QIcon> byType_;
  mutable QHash<QString, QIcon> byFile_;
};

}  // namespace platform::qt
