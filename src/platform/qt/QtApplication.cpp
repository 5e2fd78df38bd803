#include "platform/qt/QtApplication.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>

#include "platform/qt/PaintingThread.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/RememberedIcons.h"

namespace platform::qt {
namespace {

// Qt's own dialogs keep their state in a settings file of Qt's, the file
// dialog its folder history, view and sidebar, written when each one closes
// and read when the next opens. The program keeps no state between runs, so
// Qt's settings go where no file can be: nothing is read, nothing written.
void KeepNoSettings() {
  const QString nowhere = QStringLiteral("/dev/null");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
  }
}

std::unique_ptr<QApplication> StartApplication(Session& session) {
  static int argc = 1;
  static char name[] = "korvane";
  static char* argv[] = {name, nullptr};
  session.PrepareQt();
  KeepNoSettings();
  StartPaintingThread();
  auto application = std::make_unique<QApplication>(argc, argv);
  // The title bar and the task bar show the program's own icon: on X11 each
  // window carries it, a Wayland compositor finds it through the desktop
  // entry the window names. The icon goes by its theme name where the icon
  // theme has it, so that a theme (a monochrome tray theme, say) can restyle
  // it in the notification area; the picture built in is the fallback.
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("korvane"), QIcon(QStringLiteral(":/korvane/korvane.png"))));
  QGuiApplication::setDesktopFileName(QStringLiteral("example.korvane.Korvane"));
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(new IconRememberingStyle);
  return application;
}

}  // namespace

class QtApplication::QuitEventFilter : public QObject {
 public:
  explicit QuitEventFilter(QtApplication& session) : session_(session) {}

 protected:
  // Qt hands the session manager's Die to the application as its quit.
  // Qt's own quit would end every running event loop and make later modal
  // windows return at once; the program decides when it ends.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != qApp || event->type() != QEvent::Quit) return false;
    session_.EndSessionNow();
    return true;
  }

 private:
  QtApplication& session_;
};

QtApplication::QtApplication(HandleCounter& counter, LastError& error,
                             const RegisteredMessages& messages, Session& session)
    : application_(StartApplication(session)),
      qtTranslations_(InstallQtTranslations()),
      windows_(counter, error, [this] { queue_.NoteInputHandled(); }),
      queue_([this](const Message& message) { windows_.Send(message); }),
      saveDialogs_(windows_, queue_, error),
      icons_(counter),
      messages_(messages),
      notificationAreas_(session.WatchNotificationAreas([this] { AnnounceNotificationArea(); })),
      menus_(counter, error, queue_),
      trayIcons_(
          error,
          [this](Handle icon) {
            const QIcon* found = icons_.Find(icon);
            return found ? *found : QIcon();
          },
          menus_, [this](const Message& message) { queue_.Post(message); },
          [this] { return notificationAreas_->Available(); }, session.Tray()),
      hotkeys_(session.CreateHotkeys(
          error,
          {.pressed = [this](Handle window, int id) { AnnounceHotkey(window, id); },
           .refused = [this](Handle window, int id) { AnnounceHotkeyRefused(window, id); }})),
      signals_([this] { RequestClose(); }),
      quitEventFilter_(std::make_unique<QuitEventFilter>(*this)) {
  application_->installEventFilter(quitEventFilter_.get());
  QObject::connect(application_.get(), &QGuiApplication::commitDataRequest,
                   [this](QSessionManager& manager) { EndSession(manager); });
}

QtApplication::~QtApplication() { application_->removeEventFilter(quitEventFilter_.get()); }

Handle QtApplication::ApplicationIcon() {
  if (!applicationIcon_)
    applicationIcon_ = icons_.Add(std::make_unique<QIcon>(QApplication::windowIcon()));
  return applicationIcon_;
}

void QtApplication::RequestClose() {
  const Handle application = windows_.ApplicationWindow();
  if (application)
    queue_.Post(Message{application, WM_CLOSE, 0, 0});
  else
    queue_.PostQuit(0);
}

void QtApplication::AnnounceNotificationArea() {
  const std::optional<std::uint32_t> taskbarCreated = messages_.Find("TaskbarCreated");
  if (!taskbarCreated) return;
  for (const Handle window : windows_.TopLevel())
    queue_.Post(Message{window, *taskbarCreated, 0, 0});
}

void QtApplication::AnnounceHotkey(Handle window, int id) {
  queue_.Post(Message{window, WM_HOTKEY, static_cast<WPARAM>(id), 0});
}

void QtApplication::AnnounceHotkeyRefused(Handle window, int id) {
  const std::optional<std::uint32_t> refused = messages_.Find("KorvaneHotkeyRefused");
  if (refused) queue_.Post(Message{window, *refused, static_cast<WPARAM>(id), 0});
}

// The session manager asks before the session ends, and asks the same when
// it only saves the session or when the user may still cancel the logout:
// the program answers, and goes on.
void QtApplication::EndSession(QSessionManager& manager) {
  const Handle application = windows_.ApplicationWindow();
  if (!application) return;
  if (!windows_.Send(Message{application, WM_QUERYENDSESSION, 0, 0})) manager.cancel();
}

// The end is certain once the session manager says Die. Windows ends the
// process after it has told the program so; here the program ends by
// itself, so the quit follows: it closes Qt's modal windows as cancelled and
// wakes the loop to see the end.
void QtApplication::EndSessionNow() {
  if (const Handle application = windows_.ApplicationWindow())
    windows_.Send(Message{application, WM_ENDSESSION, 1, 0});
  queue_.PostQuit(0);
}

}  // namespace platform::qt
