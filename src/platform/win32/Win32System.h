// The platform interface on the Win32 API.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/Win32Api.h"
#include "platform/win32/WindowClasses.h"
#include "platform/win32/WindowRecord.h"

namespace platform::win32 {

class Win32System final : public platform::System, private WindowRegistry {
 public:
  // nullptr when the window classes cannot be registered.
  static std::unique_ptr<Win32System> Create();
  ~Win32System() override;

  std::string LastErrorText() override;

  platform::Handle CreateWindow(const platform::WindowDescription& description,
                                platform::WindowProcedure* procedure) override;
  void DestroyWindow(platform::Handle window) override;
  void ShowWindow(platform::Handle window, bool visible) override;
  void EnableWindow(platform::Handle window, bool enabled) override;
  bool IsWindowEnabled(platform::Handle window) override;
  platform::Handle GetActiveWindow() override;
  void SetActiveWindow(platform::Handle window) override;
  void SetFocus(platform::Handle window) override;
  platform::Rect GetWindowRect(platform::Handle window) override;
  void MoveWindow(platform::Handle window, int left, int top) override;
  bool SetForegroundWindow(platform::Handle window) override;
  std::vector<platform::Handle> VisibleTopLevelWindows() override;
  platform::LRESULT DefWindowProc(const platform::Message& message) override;
  int ScreenPixelsPerInch() override;
  platform::Handle LoadApplicationIcon() override;

  bool PostMessage(platform::Handle window, std::uint32_t message, platform::WPARAM wParam,
                   platform::LPARAM lParam) override;
  void PostQuitMessage(int exitCode) override;
  bool PeekMessage(platform::Message& message) override;
  void TranslateMessage(const platform::Message& message) override;
  platform::LRESULT DispatchMessage(const platform::Message& message) override;
  void WaitMessage() override;
  std::uint32_t RegisterWindowMessage(const std::string& name) override;

  bool RegisterHotKey(platform::Handle window, int id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  bool UnregisterHotKey(platform::Handle window, int id) override;

  bool Shell_NotifyIcon(std::uint32_t action, const platform::NotifyIconData& data) override;

  platform::Handle CreatePopupMenu() override;
  void AppendMenu(platform::Handle menu, std::uint32_t flags, std::uint32_t id,
                  const std::string& text) override;
  void DestroyMenu(platform::Handle menu) override;
  bool GetCursorPos(platform::Point& point) override;
  bool TrackPopupMenu(platform::Handle menu, std::uint32_t flags, int x, int y, int reserved,
                      platform::Handle owner) override;

  int GetSystemMetrics(int index) override;
  platform::Handle GetDC(platform::Handle window) override;
  void ReleaseDC(platform::Handle window, platform::Handle dc) override;
  platform::Handle CreateCompatibleDC(platform::Handle dc) override;
  void DeleteDC(platform::Handle dc) override;
  platform::Handle CreateCompatibleBitmap(platform::Handle dc, int width, int height) override;
  platform::Handle SelectObject(platform::Handle dc, platform::Handle object) override;
  void DeleteObject(platform::Handle object) override;
  bool PatBltWhite(platform::Handle dc, int width, int height) override;
  bool StretchBlt(platform::Handle destination, int x, int y, int width, int height,
                  platform::Handle source, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, std::uint32_t rop) override;
  // Windows gives every program the screen; a copy that fails is a failure.
  bool ScreenCopyRefused() override { return false; }
  std::unique_ptr<platform::BitmapPixels> ReadBitmapPixels(platform::Handle bitmap, int width,
                                                           int height) override;

  std::optional<std::string> DesktopFolder() override;
  std::optional<std::string> HomeFolder() override;
  char PathDelimiter() override;
  platform::SystemTime GetLocalTime() override;
  platform::ShortDateSettings ReadShortDateSettings() override;
  bool GetFileAttributes(const std::string& path, platform::PathInfo& info) override;
  platform::Handle CreateFile(const std::string& path) override;
  platform::Handle OpenFile(const std::string& path) override;
  bool ReserveFileSpace(platform::Handle file, std::size_t size) override;
  bool WriteFile(platform::Handle file, const void* data, std::size_t size,
                 std::size_t& written) override;
  bool SetEndOfFile(platform::Handle file) override;
  bool FlushFileBuffers(platform::Handle file) override;
  bool CloseHandle(platform::Handle file) override;
  bool ReplaceFile(const std::string& replaced, const std::string& replacement) override;
  bool MoveFileEx(const std::string& from, const std::string& to) override;
  bool DeleteFile(const std::string& path) override;

  bool GetSaveFileName(platform::SaveFileRequest& request) override;
  bool SaveDialogFailed() override { return false; }
  int MessageBox(platform::Handle owner, const std::string& text, const std::string& caption,
                 std::uint32_t flags) override;
  void ShowMessageWindow(platform::Handle owner, const std::string& caption,
                         const std::string& text) override;

  void ShellExecute(platform::Handle owner, const std::string& operation,
                    const std::string& file) override;

 private:
  explicit Win32System(std::unique_ptr<WindowClasses> classes);

  WindowRecord* Find(HWND window) override;
  void Forget(HWND window) override;

  // Keeps the system's error code of the operation that has just failed,
  // for LastErrorText.
  void NoteFailure();
  // Starts an operation whose failure the system may not explain.
  void ClearFailure();
  // The form whose keyboard handling a message to this window takes, or nullptr.
  HWND FormOf(HWND window);
  HWND CreateControl(const platform::WindowDescription& description, WindowRecord& record);

  std::unique_ptr<WindowClasses> classes_;
  std::unordered_map<HWND, std::unique_ptr<WindowRecord>> windows_;
  DWORD lastError_ = ERROR_SUCCESS;
};

}  // namespace platform::win32
