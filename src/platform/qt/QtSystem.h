// The window system of Korvane on Linux desktops: Qt widgets for what the
// user sees, and from the session (X11 or Wayland) the screen, the hotkey
// and the notification areas. Qt starts on the first call that needs it; a
// session whose screen is copied without Qt (X11's) copies it and writes the
// files without starting it.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/qt/Drawing.h"
#include "platform/qt/Files.h"
#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/RegisteredMessages.h"
#include "platform/qt/Session.h"

namespace platform::qt {

class QtSystem final : public System {
 public:
  explicit QtSystem(std::unique_ptr<Session> session);

  std::string LastErrorText() override { return error_.Text(); }

  Handle CreateWindow(const WindowDescription& description, WindowProcedure* procedure) override;
  void DestroyWindow(Handle window) override { Qt().Windows().Destroy(window); }
  void ShowWindow(Handle window, bool visible) override { Qt().Windows().Show(window, visible); }
  void EnableWindow(Handle window, bool enabled) override {
    Qt().Windows().Enable(window, enabled);
  }
  bool IsWindowEnabled(Handle window) override { return Qt().Windows().IsEnabled(window); }
  Handle GetActiveWindow() override { return Qt().Windows().Active(); }
  void SetActiveWindow(Handle window) override { Qt().Windows().Activate(window); }
  void SetFocus(Handle window) override { Qt().Windows().Focus(window); }
  Rect GetWindowRect(Handle window) override;
  void MoveWindow(Handle window, int left, int top) override;
  bool SetForegroundWindow(Handle window) override;
  std::vector<Handle> VisibleTopLevelWindows() override { return Qt().Windows().VisibleTopLevel(); }
  LRESULT DefWindowProc(const Message& message) override {
    return Qt().Windows().DefaultProcedure(message);
  }
  int ScreenPixelsPerInch() override;
  Handle LoadApplicationIcon() override { return Qt().ApplicationIcon(); }

  bool PostMessage(Handle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void PostQuitMessage(int exitCode) override { Qt().Queue().PostQuit(exitCode); }
  bool PeekMessage(Message& message) override { return Qt().Queue().Peek(message); }
  // Qt turns keys into text itself; the queue holds no key messages.
  void TranslateMessage(const Message&) override {}
  LRESULT DispatchMessage(const Message& message) override { return Qt().Windows().Send(message); }
  void WaitMessage() override { Qt().Queue().Wait(); }
  std::uint32_t RegisterWindowMessage(const std::string& name) override {
    return registeredMessages_.Register(name);
  }

  bool RegisterHotKey(Handle window, int id, std::uint32_t modifiers, std::uint32_t key) override;
  bool UnregisterHotKey(Handle window, int id) override {
    return Qt().Hotkeys().Unregister(window, id);
  }

  bool Shell_NotifyIcon(std::uint32_t action, const NotifyIconData& data) override;

  Handle CreatePopupMenu() override { return Qt().Menus().Create(); }
  void AppendMenu(Handle menu, std::uint32_t flags, std::uint32_t id,
                  const std::string& text) override {
    Qt().Menus().Append(menu, flags, id, text);
  }
  void DestroyMenu(Handle menu) override { Qt().Menus().Destroy(menu); }
  bool GetCursorPos(Point& point) override;
  bool TrackPopupMenu(Handle menu, std::uint32_t flags, int x, int y, int reserved,
                      Handle owner) override;

  int GetSystemMetrics(int index) override { return drawing_.SystemMetric(index); }
  Handle GetDC(Handle window) override;
  void ReleaseDC(Handle, Handle dc) override { drawing_.DeleteSurface(dc); }
  Handle CreateCompatibleDC(Handle dc) override { return drawing_.CreateMemorySurface(dc); }
  void DeleteDC(Handle dc) override { drawing_.DeleteSurface(dc); }
  Handle CreateCompatibleBitmap(Handle dc, int width, int height) override {
    return drawing_.CreateBitmap(dc, width, height);
  }
  Handle SelectObject(Handle dc, Handle object) override { return drawing_.Select(dc, object); }
  void DeleteObject(Handle object) override { drawing_.DeleteObject(object); }
  bool PatBltWhite(Handle dc, int width, int height) override {
    return drawing_.FillWhite(dc, width, height);
  }
  bool StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                  int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  std::uint32_t rop) override;
  bool ScreenCopyRefused() override { return drawing_.CopyRefused(); }
  std::unique_ptr<BitmapPixels> ReadBitmapPixels(Handle bitmap, int width, int height) override {
    return drawing_.ReadPixels(bitmap, width, height);
  }

  std::optional<std::string> DesktopFolder() override;
  std::optional<std::string> HomeFolder() override;
  char PathDelimiter() override { return '/'; }
  SystemTime GetLocalTime() override;
  ShortDateSettings ReadShortDateSettings() override;
  bool GetFileAttributes(const std::string& path, PathInfo& info) override {
    return files_.Query(path, info);
  }
  Handle CreateFile(const std::string& path) override { return files_.CreateNew(path); }
  Handle OpenFile(const std::string& path) override { return files_.OpenExisting(path); }
  bool ReserveFileSpace(Handle file, std::size_t size) override {
    return files_.Reserve(file, size);
  }
  bool WriteFile(Handle file, const void* data, std::size_t size, std::size_t& written) override {
    return files_.Write(file, data, size, written);
  }
  bool SetEndOfFile(Handle file) override { return files_.SetEnd(file); }
  bool FlushFileBuffers(Handle file) override { return files_.Flush(file); }
  bool CloseHandle(Handle file) override { return files_.Close(file); }
  bool ReplaceFile(const std::string& replaced, const std::string& replacement) override {
    return files_.Replace(replaced, replacement);
  }
  bool MoveFileEx(const std::string& from, const std::string& to) override {
    return files_.MoveNew(from, to);
  }
  bool DeleteFile(const std::string& path) override { return files_.Delete(path); }

  bool GetSaveFileName(SaveFileRequest& request) override;
  bool SaveDialogFailed() override { return saveDialogFailed_; }
  int MessageBox(Handle owner, const std::string& text, const std::string& caption,
                 std::uint32_t flags) override;
  void ShowMessageWindow(Handle owner, const std::string& caption,
                         const std::string& text) override;

  void ShellExecute(Handle owner, const std::string& operation, const std::string& file) override;

 private:
  // Windows counts the screen's coordinates from the primary monitor's
  // corner, and so does the program; the root window counts them from its
  // own, wherever the primary monitor lies on it.
  Point PrimaryOrigin() const;

  // Qt and what runs on it, started by the first call.
  QtApplication& Qt();
  // For what needs Qt running but none of its parts: the screens, the
  // pointer, the standard folders, the locale.
  void StartQt() { Qt(); }

  LastError error_;
  HandleCounter counter_;
  std::unique_ptr<Session> session_;
  Drawing drawing_;
  Files files_;
  RegisteredMessages registeredMessages_;
  std::unique_ptr<QtApplication> qt_;
  bool saveDialogFailed_ = false;
};

}  // namespace platform::qt
