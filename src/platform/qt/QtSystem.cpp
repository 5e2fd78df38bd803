#include "platform/qt/QtSystem.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <ctime>
#include <optional>

#include "platform/qt/DisplayScale.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/PrimaryScreen.h"
#include "platform/qt/ShortDatePicture.h"

namespace platform::qt {

QtSystem::QtSystem(std::unique_ptr<Session> session)
    : session_(std::move(session)),
      drawing_(counter_, error_, session_->Screen()),
      files_(counter_, error_) {
  if (session_->NeedsQtAtOnce()) StartQt();
}

QtApplication& QtSystem::Qt() {
  if (!qt_) qt_ = std::make_unique<QtApplication>(counter_, error_, registeredMessages_, *session_);
  return *qt_;
}

Handle QtSystem::CreateWindow(const WindowDescription& description, WindowProcedure* procedure) {
  return Qt().Windows().Create(description, procedure);
}

Point QtSystem::PrimaryOrigin() const {
  const Rect monitor = session_->Screen().PrimaryBounds();
  return Point{monitor.left, monitor.top};
}

Rect QtSystem::GetWindowRect(Handle window) {
  Rect frame = Qt().Windows().FrameRect(window);
  const Point origin = PrimaryOrigin();
  return Rect{frame.left - origin.x, frame.top - origin.y, frame.right - origin.x,
              frame.bottom - origin.y};
}

void QtSystem::MoveWindow(Handle window, int left, int top) {
  const Point origin = PrimaryOrigin();
  Qt().Windows().Move(window, left + origin.x, top + origin.y);
}

bool QtSystem::SetForegroundWindow(Handle window) {
  if (!Qt().Windows().Exists(window)) {
    error_.Set("no such window");
    return false;
  }
  Qt().Windows().Activate(window);
  return true;
}

int QtSystem::ScreenPixelsPerInch() {
  StartQt();
  // Qt's logical resolution is that of its own pixels; the program's
  // windows are laid out in the screen's.
  return qRound(PrimaryScreen()->logicalDotsPerInch() * ScreenPixelsPerQtPixel());
}

bool QtSystem::PostMessage(Handle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (window && !Qt().Windows().Exists(window)) {
    error_.Set("no such window");
    return false;
  }
  Qt().Queue().Post(Message{window, message, wParam, lParam});
  return true;
}

// A registration that waits for the desktop's answer lets no handler run
// meanwhile.
bool QtSystem::RegisterHotKey(Handle window, int id, std::uint32_t modifiers, std::uint32_t key) {
  std::optional<MessageQueue::HoldScope> hold;
  if (session_->WaitsInsideEventLoop()) hold.emplace(Qt().Queue());
  return Qt().Hotkeys().Register(window, id, modifiers, key);
}

bool QtSystem::Shell_NotifyIcon(std::uint32_t action, const NotifyIconData& data) {
  switch (action) {
    case NIM_ADD:
      return Qt().Tray().Add(data);
    case NIM_DELETE:
      return Qt().Tray().Delete(data);
    default:
      error_.Set("the notification icon action is not supported");
      return false;
  }
}

bool QtSystem::GetCursorPos(Point& point) {
  StartQt();
  const QPoint position = QCursor::pos();
  const Point origin = PrimaryOrigin();
  point = Point{ToScreenPixels(position.x()) - origin.x, ToScreenPixels(position.y()) - origin.y};
  return true;
}

bool QtSystem::TrackPopupMenu(Handle menu, std::uint32_t, int x, int y, int, Handle owner) {
  const Point origin = PrimaryOrigin();
  return Qt().Menus().Track(menu, x + origin.x, y + origin.y, owner);
}

Handle QtSystem::GetDC(Handle window) {
  if (window) {
    error_.Set("only the screen has a drawing surface");
    return 0;
  }
  return drawing_.GetScreenSurface();
}

bool QtSystem::StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                          int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                          std::uint32_t rop) {
  if (rop != SRCCOPY || width != sourceWidth || height != sourceHeight) {
    error_.Set("only one-for-one copies are supported");
    return false;
  }
  // The copy runs to its end before any handler: a screen that is read
  // through Qt's event loop holds the queue meanwhile.
  std::optional<MessageQueue::HoldScope> hold;
  if (session_->WaitsInsideEventLoop()) hold.emplace(Qt().Queue());
  return drawing_.Copy(destination, Rect{x, y, x + width, y + height}, source,
                       Point{sourceX, sourceY});
}

std::optional<std::string> QtSystem::DesktopFolder() {
  StartQt();
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) return std::nullopt;
  return desktop.toStdString();
}

std::optional<std::string> QtSystem::HomeFolder() {
  StartQt();
  // HOME may name a folder that does not exist; nothing is to be put there.
  const QString home = QDir::homePath();
  if (home.isEmpty() || !QFileInfo(home).isDir()) return std::nullopt;
  return home.toStdString();
}

SystemTime QtSystem::GetLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SystemTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

ShortDateSettings QtSystem::ReadShortDateSettings() {
  StartQt();
  return ShortDateSettingsOf(QLocale::system());
}

bool QtSystem::GetSaveFileName(SaveFileRequest& request) {
  // With no folder proposed, Qt's dialog would open on the list of drives
  // and take a bare name in "/"; it starts in the current folder instead,
  // as the Windows dialog does.
  SaveFileRequest shown = request;
  if (shown.initialDir.empty()) {
    StartQt();
    shown.initialDir = QDir::currentPath().toStdString();
  }
  // A cancelled dialog has no text for its result, as on Windows.
  error_.Set("");
  const SaveDialogResult result = Qt().SaveDialog().Run(shown);
  saveDialogFailed_ = result == SaveDialogResult::Failed;
  request.fileName = shown.fileName;
  return result == SaveDialogResult::Chosen;
}

int QtSystem::MessageBox(Handle owner, const std::string& text, const std::string& caption,
                         std::uint32_t flags) {
  return RunMessageBox(owner, text, caption, flags, Qt().Windows(), Qt().Queue());
}

void QtSystem::ShowMessageWindow(Handle owner, const std::string& caption,
                                 const std::string& text) {
  RunMessageWindow(owner, caption, text, Qt().Windows(), Qt().Queue());
}

void QtSystem::ShellExecute(Handle, const std::string& operation, const std::string& file) {
  if (!operation.empty() && operation != "open") {
    error_.Set("only opening is supported");
    return;
  }
  StartQt();
  if (!QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(file))))
    error_.Set("the desktop has no program to open " + file);
}

}  // namespace platform::qt
