#include "X11System.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QUrl>
#include <ctime>

#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "ShortDatePicture.h"

namespace platform::x11 {

class X11System::QuitEventFilter : public QObject {
 public:
  explicit QuitEventFilter(X11System& system) : system_(system) {}

 protected:
  // Qt's own quit would end every running event loop and make later modal
  // windows return at once; the program decides when it ends.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != qApp || event->type() != QEvent::Quit) return false;
    system_.RequestClose();
    return true;
  }

 private:
  X11System& system_;
};

X11System::X11System(std::unique_ptr<QApplication> application, int screenNumber)
    : application_(std::move(application)),
      x11_(QtConnection(screenNumber)),
      windows_(counter_, error_, [this] { queue_.NoteInputHandled(); }),
      queue_([this](const Message& message) { windows_.Send(message); }),
      icons_(counter_),
      trayIcons_(
          error_,
          [this](Handle icon) {
            const QIcon* found = icons_.Find(icon);
            return found ? *found : QIcon();
          },
          [this](const Message& message) { queue_.Post(message); }),
      menus_(counter_, error_, queue_),
      hotkeys_(x11_, error_, [this](const Message& message) { queue_.Post(message); }),
      drawing_(counter_, error_, x11_),
      files_(counter_, error_),
      signals_([this] { RequestClose(); }),
      quitEventFilter_(std::make_unique<QuitEventFilter>(*this)) {
  QApplication::setQuitOnLastWindowClosed(false);
  application_->installEventFilter(quitEventFilter_.get());
  QObject::connect(application_.get(), &QGuiApplication::commitDataRequest,
                   [this](QSessionManager& manager) { EndSession(manager); });
}

X11System::~X11System() { application_->removeEventFilter(quitEventFilter_.get()); }

void X11System::RequestClose() {
  const Handle application = windows_.ApplicationWindow();
  if (application)
    queue_.Post(Message{application, WM_CLOSE, 0, 0});
  else
    queue_.PostQuit(0);
}

// The session manager asks before the session ends; once the program has
// agreed it is told that the end has come, and its loop is woken to see it.
void X11System::EndSession(QSessionManager& manager) {
  const Handle application = windows_.ApplicationWindow();
  if (!application) return;
  if (!windows_.Send(Message{application, WM_QUERYENDSESSION, 0, 0})) {
    manager.cancel();
    return;
  }
  windows_.Send(Message{application, WM_ENDSESSION, 1, 0});
  queue_.Post(Message{application, WM_NULL, 0, 0});
}

Handle X11System::CreateWindow(const WindowDescription& description, WindowProcedure* procedure) {
  return windows_.Create(description, procedure);
}

bool X11System::SetForegroundWindow(Handle window) {
  if (!windows_.Exists(window)) return false;
  windows_.Activate(window);
  return true;
}

int X11System::ScreenPixelsPerInch() {
  return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

Handle X11System::LoadApplicationIcon() {
  if (!applicationIcon_)
    applicationIcon_ = icons_.Add(std::make_unique<QIcon>(QStringLiteral(":/korvane/korvane.png")));
  return applicationIcon_;
}

bool X11System::PostMessage(Handle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (window && !windows_.Exists(window)) {
    error_.Set("no such window");
    return false;
  }
  queue_.Post(Message{window, message, wParam, lParam});
  return true;
}

bool X11System::Shell_NotifyIcon(std::uint32_t action, const NotifyIconData& data) {
  switch (action) {
    case NIM_ADD:
      return trayIcons_.Add(data);
    case NIM_DELETE:
      return trayIcons_.Delete(data);
    default:
      error_.Set("the notification icon action is not supported");
      return false;
  }
}

bool X11System::GetCursorPos(Point& point) {
  const QPoint position = QCursor::pos();
  point = Point{position.x(), position.y()};
  return true;
}

bool X11System::TrackPopupMenu(Handle menu, std::uint32_t, int x, int y, int, Handle owner) {
  return menus_.Track(menu, x, y, owner);
}

Handle X11System::GetDC(Handle window) {
  if (window) {
    error_.Set("only the screen has a drawing surface");
    return 0;
  }
  return drawing_.GetScreenSurface();
}

bool X11System::StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           std::uint32_t rop) {
  if (rop != SRCCOPY || width != sourceWidth || height != sourceHeight) {
    error_.Set("only one-for-one copies are supported");
    return false;
  }
  return drawing_.Copy(destination, Rect{x, y, x + width, y + height}, source,
                       Point{sourceX, sourceY});
}

std::optional<std::string> X11System::DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) return std::nullopt;
  return desktop.toStdString();
}

std::optional<std::string> X11System::HomeFolder() {
  const QString home = QDir::homePath();
  if (home.isEmpty()) return std::nullopt;
  return home.toStdString();
}

SystemTime X11System::GetLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SystemTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

ShortDateSettings X11System::ReadShortDateSettings() {
  return ShortDateSettingsOf(QLocale::system());
}

bool X11System::GetSaveFileName(SaveFileRequest& request) {
  return RunSaveDialog(request, windows_, queue_, error_);
}

int X11System::MessageBox(Handle owner, const std::string& text, const std::string& caption,
                          std::uint32_t flags) {
  return RunMessageBox(owner, text, caption, flags, windows_, queue_);
}

void X11System::ShowMessageWindow(Handle owner, const std::string& caption,
                                  const std::string& text) {
  RunMessageWindow(owner, caption, text, windows_, queue_);
}

void X11System::ShellExecute(Handle, const std::string& operation, const std::string& file) {
  if (!operation.empty() && operation != "open") {
    error_.Set("only opening is supported");
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(file))))
    error_.Set("the desktop has no program to open " + file);
}

}  // namespace platform::x11
