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
#include <QSet>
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
// keyed by what decides the icon Qt's provider gives. A folder goes by
// whether it is the root or a link, and by its path only when it is the
// home or one of the user's standard folders: every other new folder the
// dialog showed would be asked of the theme again, and a theme without the
// folder's icon is searched through anew each time. Files go by their
// extension, or by their name when they have none, as Qt's own pixmap cache
// keys them. The file system model asks from its own thread as well.
class RememberedFileIcons : public QFileIconProvider {
 public:
  RememberedFileIcons();

  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;

 private:
  QString KindOf(const QFileInfo& info) const;

  QSet<QString> special_;
  mutable std::mutex mutex_;
  mutable QHash<int, QIcon> byType_;
  mutable QHash<QString, QIcon> byKind_;
};

}  // namespace platform::qt
