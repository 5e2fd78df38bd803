// A window system in memory, single-threaded and deterministic, that the
// program runs on in tests. It behaves as Windows does in everything the
// program relies on: one message queue with the quit rule, modal operations
// that run nested loops over that queue, windows with activation and focus,
// drawing surfaces and bitmaps, real files. The user is a script laid down
// beforehand (see Script.h). Every call the program makes is recorded
// (CallRecord.h) under the System method's name; the sim adds "WindowProc"
// for each message it hands to a procedure of the program, "Step" for each
// step of the script it performs and "ScriptEnded" when it runs out of steps.
//
// When the program waits with an empty queue and no step left, the sim posts
// the quit message once; waiting again after that is a deadlock, and a step
// that does not fit the moment (a menu choice with no menu open, say) is a
// broken flow. Both end the test process with a message on stderr.
//
// The methods are grouped by area in SimSystem<Area>.cpp (Windows,
// MessageQueue, Graphics, Files, Dialogs, Menus, Shell), the rest in
// SimSystem.cpp. What an area keeps is a class of its own under the plain
// name: WindowTable, MessageQueue, Screen and Graphics, Files, Dialogs.h's
// records, Menus, Shell.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/CallRecord.h"
#include "platform/sim/Dialogs.h"
#include "platform/sim/Failures.h"
#include "platform/sim/Files.h"
#include "platform/sim/Graphics.h"
#include "platform/sim/Handles.h"
#include "platform/sim/Menus.h"
#include "platform/sim/MessageQueue.h"
#include "platform/sim/Screen.h"
#include "platform/sim/Script.h"
#include "platform/sim/Shell.h"
#include "platform/sim/WindowTable.h"

namespace platform::sim {

// How many objects of each kind are alive, to check that nothing leaks.
struct LiveCounts {
  std::size_t windows = 0;
  std::size_t dcs = 0;
  std::size_t bitmaps = 0;
  std::size_t pixelViews = 0;
  std::size_t menus = 0;
  std::size_t files = 0;
  bool operator==(const LiveCounts&) const = default;
};
void PrintTo(const LiveCounts& counts, std::ostream* out);

class SimSystem : public platform::System {
 public:
  SimSystem();
  ~SimSystem() override;

  // --- What the test sets up before the program runs ---------------------
  Script& User() { return script_; }
  void SetScreenSize(int width, int height) { screen_.SetSize(width, height); }
  void SetScreenFill(Screen::Fill fill) { screen_.SetFill(std::move(fill)); }
  void SetScreenPixels(std::vector<std::uint8_t> bgrx) { screen_.SetPixels(std::move(bgrx)); }
  // The layout of new bitmaps' memory (BGRX unless set).
  void SetBitmapLayout(platform::PixelOrder order) { bitmapLayout_ = order; }
  void SetScreenPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
  void SetDesktopFolder(std::optional<std::string> folder) { desktop_ = std::move(folder); }
  void SetHomeFolder(std::optional<std::string> folder) { home_ = std::move(folder); }
  void SetPathDelimiter(char delimiter) { delimiter_ = delimiter; }
  void SetLocalTime(const platform::SystemTime& time) { localTime_ = time; }
  void SetShortDateSettings(platform::ShortDateSettings settings);
  static platform::ShortDateSettings EnglishShortDate(std::string format, std::string separator);
  // The desktop refuses the next copy from the screen, as a Wayland portal
  // may: StretchBlt fails with `reason` and ScreenCopyRefused says so.
  void RefuseScreenCopy(std::string reason) { screenRefusal_ = std::move(reason); }
  // Another program holds this hotkey.
  void TakeHotkey(std::uint32_t modifiers, std::uint32_t key) { shell_.TakeHotkey(modifiers, key); }
  // The named System call fails (returns its failure value) with this text
  // from LastErrorText, after `succeedFirst` calls of it have succeeded.
  // WriteFile fails after writing half the bytes, CloseHandle after closing
  // the file. See Failures.cpp for the calls that can fail.
  void Fail(const std::string& call, std::string errorText, Times times = Times::Once,
            int succeedFirst = 0);
  // The same for only the calls whose recorded arguments pass `when`.
  void FailWhere(const std::string& call, std::function<bool(const Args&)> when,
                 std::string errorText, Times times = Times::Once, int succeedFirst = 0);
  // Replaces the handler of a broken flow or deadlock, which must not return
  // (it may throw when no program code is on the stack).
  void SetFatalHandler(std::function<void(const std::string&)> handler);

  // --- What the test looks at ----------------------------------------------
  const CallRecord& Record() const { return record_; }
  LiveCounts Live() const;
  // Uses of the system that Windows would refuse or that lose an object,
  // such as deleting a bitmap still selected into a surface.
  const std::vector<std::string>& Misuses() const { return misuses_; }
  bool ScriptEnded() const { return scriptEnded_; }
  std::size_t StepsLeft() const { return script_.Left(); }

  const WindowInfo* Window(platform::Handle window) const { return windows_.Find(window); }
  std::vector<platform::Handle> Windows() const { return windows_.All(); }
  bool IsShown(platform::Handle window) const { return windows_.IsVisible(window); }
  platform::Rect ScreenRect(platform::Handle window) const { return windows_.ScreenRect(window); }
  platform::Handle ActiveWindowNow() const { return windows_.Active(); }
  platform::Handle FocusNow() const { return windows_.Focus(); }
  // The colour a drawn window shows on the screen.
  Color ColorOf(platform::Handle window) const;
  // The screen as the user sees it now, top-down BGRX rows.
  std::vector<std::uint8_t> ScreenPicture() const { return screen_.Compose(windows_); }

  const std::vector<Hotkey>& Hotkeys() const { return shell_.Hotkeys(); }
  const std::vector<platform::NotifyIconData>& TrayIcons() const { return shell_.Icons(); }
  const std::vector<ShellOpen>& ShellOpens() const { return shell_.Opens(); }
  const std::deque<SaveDialog>& SaveDialogs() const { return saveDialogs_; }
  std::size_t OpenSaveDialogs() const;
  const std::deque<MessageBoxShowing>& MessageBoxes() const { return messageBoxes_; }
  const std::deque<MessageWindowShowing>& MessageWindows() const { return messageWindows_; }
  const std::deque<MenuShowing>& MenuShowings() const { return menuShowings_; }

  // --- platform::System -------------------------------------------------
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
  bool ScreenCopyRefused() override;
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
  bool SaveDialogFailed() override;
  int MessageBox(platform::Handle owner, const std::string& text, const std::string& caption,
                 std::uint32_t flags) override;
  void ShowMessageWindow(platform::Handle owner, const std::string& caption,
                         const std::string& text) override;
  void ShellExecute(platform::Handle owner, const std::string& operation,
                    const std::string& file) override;

 private:
  friend class UserActions;

  // True (with the error text set) when the recorded call is to fail.
  bool Failing(std::size_t call);
  void SetError(std::string text) { lastError_ = std::move(text); }
  // A recorded file call that may be scripted to fail; `action` does the
  // work and gives the C library's text for a failure.
  bool FileCall(const std::string& name, Args args,
                const std::function<bool(std::string& error)>& action);
  // The same for a call on an open file; any other handle is a misuse.
  bool OpenFileCall(const std::string& name, Args args, platform::Handle file,
                    const std::function<bool(std::string& error)>& action);
  void Misuse(std::string what) { misuses_.push_back(std::move(what)); }
  [[noreturn]] void Fatal(const std::string& message);

  // Messages.
  platform::LRESULT Deliver(const platform::Message& message);
  platform::LRESULT Send(platform::Handle window, std::uint32_t message, platform::WPARAM wParam,
                         platform::LPARAM lParam);
  platform::LRESULT CallProcedure(const platform::Message& message);
  platform::LRESULT DefaultHandling(const platform::Message& message);
  void PerformNextStep();
  // Takes and dispatches the queue and performs steps until `isOpen` is
  // false; the quit message calls `cancel` and is put back for the caller.
  void RunModalLoop(const std::function<bool()>& isOpen, const std::function<void()>& cancel);

  // The system's own windows.
  platform::LRESULT DeliverToControl(platform::Handle control, const platform::Message& message);
  void DialogKey(platform::Handle form, Key key);
  void ClickControl(platform::Handle control);
  platform::LRESULT DeliverToSystemWindow(const WindowInfo& window,
                                          const platform::Message& message);
  ModalFrame OpenModalFrame(SystemWindow kind, platform::Handle owner, const std::string& caption,
                            const platform::Rect& rect);
  void CloseModalFrame(const ModalFrame& frame);
  platform::Rect CentredRect(int width, int height) const;
  SaveDialog* SaveDialogOf(platform::Handle window);
  SaveDialog* TopSaveDialog();
  void AnswerSaveDialog(SaveDialog& dialog, const std::optional<std::string>& name);
  void ConfirmReplace(SaveDialog& dialog, bool replace);
  void CloseSaveDialog(SaveDialog& dialog, bool confirmed);
  MessageBoxShowing* MessageBoxOf(platform::Handle window);
  void CloseMessageBox(MessageBoxShowing& box, int result);
  MessageWindowShowing* MessageWindowOf(platform::Handle window);
  void CloseMessageWindow(MessageWindowShowing& showing);
  MenuShowing* OpenMenu();
  MenuShowing& ShowMenu(MenuShowing showing);
  // The host's showing of `menu` that the program has not tracked yet.
  MenuShowing* UntrackedHostShowing(platform::Handle menu);
  void CloseMenu(MenuShowing& showing, std::optional<std::uint32_t> chosen);

  Handles handles_;
  CallRecord record_;
  Failures failures_;
  std::string lastError_;
  std::vector<std::string> misuses_;
  std::function<void(const std::string&)> fatalHandler_;

  MessageQueue queue_;
  Script script_;
  bool scriptEnded_ = false;
  WindowTable windows_;
  Screen screen_;
  Graphics graphics_;
  std::optional<std::string> screenRefusal_;
  bool screenCopyRefused_ = false;
  Files files_;
  Shell shell_;
  Menus menus_;
  std::deque<SaveDialog> saveDialogs_;
  bool saveDialogFailed_ = false;
  std::deque<MessageBoxShowing> messageBoxes_;
  std::deque<MessageWindowShowing> messageWindows_;
  std::deque<MenuShowing> menuShowings_;

  platform::PixelOrder bitmapLayout_ = platform::PixelOrder::BGRX;
  int pixelsPerInch_ = 96;
  std::optional<std::string> desktop_ = "C:\\Users\\User\\Desktop";
  std::optional<std::string> home_ = "C:\\Users\\User";
  char delimiter_ = '\\';
  platform::SystemTime localTime_{2024, 12, 17, 2};
  platform::ShortDateSettings shortDate_;
  platform::Point cursor_{0, 0};
  platform::Handle applicationIcon_ = 0;
  std::map<std::string, std::uint32_t> registeredMessages_;
};

}  // namespace platform::sim
