// The one interface between Korvane and the window system it runs on.
//
// Every operation here is one the program needs of the system, shaped after
// the Win32 call that provides it on Windows so that the Windows backend maps
// onto it call for call. Handles are opaque 32-bit values chosen by the
// backend; 0 is never a valid handle. Operations that can fail report it in
// their result and leave the system's own text for that failure (empty
// where the system gives none) in LastErrorText(), never a text left by an
// earlier failure; the program decides what to make of it. No operation
// throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Handle = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// One message of the thread's queue, or one sent straight to a window.
struct Message {
  Handle window = 0;
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The program's side of a window: the backend hands every message that is
// dispatched or sent to the window to its procedure, and returns its result.
// The procedure never lets an exception escape.
class WindowProcedure {
 public:
  virtual LRESULT WindowProc(const Message& message) = 0;

 protected:
  ~WindowProcedure() = default;
};

// The shell's notification icon record in its first ANSI layout. The program
// fills it and hands it unchanged to Shell_NotifyIcon; handles are 32 bits on
// every backend, so the record is 88 bytes everywhere.
struct NotifyIconData {
  std::uint32_t cbSize = 0;
  Handle hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  Handle hIcon = 0;
  std::array<char, 64> szTip{};
};
static_assert(sizeof(NotifyIconData) == 88);

// What kind of window CreateWindow makes.
enum class WindowKind {
  Application,  // hidden top-level window of zero size; carries the taskbar entry
  Hidden,       // never-shown window that only receives messages
  Form,         // visible top-level window of the program (the About window)
  Label,        // static text of a form; reports clicks to its form
  Button,       // push button of a form; reports clicks to its form
};

enum class Cursor { Default, HandPoint };

// A font as the program's window descriptions give it; height in pixels.
struct Font {
  std::string name;
  int height = 0;
  bool bold = false;
  bool underline = false;
  std::uint32_t color = 0;  // 0x00BBGGRR, as Windows colours
};

// Colours the program names that the system defines.
inline constexpr std::uint32_t clSystemWindowText = 0xFF000008;
inline constexpr std::uint32_t clSystemBtnFace = 0xFF00000F;

struct WindowDescription {
  WindowKind kind = WindowKind::Hidden;
  Handle parent = 0;  // owner of a top-level window, form of a control
  std::string caption;
  Rect bounds;          // controls: relative to the form's client area
  int clientWidth = 0;  // forms: the client area's size
  int clientHeight = 0;
  bool toolWindow = false;  // forms: thin frame, small title bar, not resizable
  bool systemMenu = true;   // forms: window menu and title-bar buttons
  std::uint32_t color = clSystemBtnFace;
  Font font;
  Cursor cursor = Cursor::Default;
  bool autoSize = false;  // labels: size to the text from the top-left corner
  bool tabStop = false;   // can take the keyboard focus
  int controlId = 0;      // reported in the WM_COMMAND of a control's click
};

// Pixels of a picture, as top-down rows of 8-bit samples.
enum class PixelOrder { BGR, BGRX };

struct PixelView {
  const std::uint8_t* firstRow = nullptr;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next
  PixelOrder order = PixelOrder::BGRX;
};

// Readable pixels of a bitmap: either the bitmap's own memory or a temporary
// copy, released with this object.
class BitmapPixels {
 public:
  virtual ~BitmapPixels() = default;
  virtual PixelView View() const = 0;
};

struct SystemTime {
  int year = 0;
  int month = 0;      // 1 to 12
  int day = 0;        // 1 to 31
  int dayOfWeek = 0;  // 0 = Sunday
};

// The user's short date picture (Windows picture letters: d, dd, ddd, dddd,
// M, MM, MMM, MMMM, y, yy, yyyy, text in single quotes) and date separator.
struct ShortDateSettings {
  std::string format;
  std::string separator;
  std::array<std::string, 12> shortMonthNames;
  std::array<std::string, 12> longMonthNames;
  std::array<std::string, 7> shortDayNames;  // Sunday first
  std::array<std::string, 7> longDayNames;
};

struct SaveFileRequest {
  Handle owner = 0;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filter;  // description, pattern
  int filterIndex = 1;
  std::string defaultExt;
  std::string initialDir;
  std::string fileName;  // in: the proposal; out: the chosen full path
  std::uint32_t flags = 0;
};

// What stands at a path that a file is to be saved to.
enum class PathKind {
  None,  // nothing yet: the save makes a new file
  File,  // a regular file that the save may replace
  // A regular file that this user may change but that a new file put in its
  // place would not be: its folder takes no new file, it has more than one
  // name, or its owner or group is one this user cannot give a file. The
  // save rewrites it in place.
  InPlaceFile,
  ReadOnlyFile,  // a regular file that this user may not change
  Other,         // a folder, device, pipe or socket: never opened for writing
};

struct PathInfo {
  PathKind kind = PathKind::None;
  // Where the bytes go: the path with any symbolic link at its end followed,
  // so that a saved link stays a link and the file it leads to is replaced.
  std::string target;
};

// Window messages and the values that go with them, as Windows numbers them.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_WININICHANGE = 0x001A;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
inline constexpr std::uint32_t WM_USER = 0x0400;

// Notification codes in the high word of a control's WM_COMMAND.
inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t STN_CLICKED = 0;
inline constexpr std::uint32_t STN_DBLCLK = 1;

inline constexpr std::uint32_t MOD_ALT = 0x0001;
inline constexpr std::uint32_t MOD_CONTROL = 0x0002;
inline constexpr std::uint32_t MOD_SHIFT = 0x0004;
inline constexpr std::uint32_t MOD_WIN = 0x0008;

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_DELETE = 2;
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_ICONERROR = 0x0010;

// Save dialog flags, the OFN_ values.
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_ENABLEHOOK = 0x00000020;
inline constexpr std::uint32_t OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr std::uint32_t OFN_EXPLORER = 0x00080000;
inline constexpr std::uint32_t OFN_ENABLESIZING = 0x00800000;

// The save dialog's name buffer: 260 characters and two zeros behind them.
inline constexpr std::size_t kMaxPath = 260;

class System {
 public:
  virtual ~System() = default;

  // The system's own text for the last failed operation, or "" if it has none.
  virtual std::string LastErrorText() = 0;

  // Windows.
  virtual Handle CreateWindow(const WindowDescription& description, WindowProcedure* procedure) = 0;
  virtual void DestroyWindow(Handle window) = 0;
  virtual void ShowWindow(Handle window, bool visible) = 0;
  virtual void EnableWindow(Handle window, bool enabled) = 0;
  virtual bool IsWindowEnabled(Handle window) = 0;
  virtual Handle GetActiveWindow() = 0;
  virtual void SetActiveWindow(Handle window) = 0;
  virtual void SetFocus(Handle window) = 0;
  virtual Rect GetWindowRect(Handle window) = 0;  // frame included, screen coordinates
  virtual void MoveWindow(Handle window, int left, int top) = 0;
  virtual bool SetForegroundWindow(Handle window) = 0;
  // The program's visible top-level windows, the system's dialogs and boxes
  // that it has open included (a modal window disables the others).
  virtual std::vector<Handle> VisibleTopLevelWindows() = 0;
  virtual LRESULT DefWindowProc(const Message& message) = 0;
  // Logical pixels per inch of the display (96 at 100 per cent).
  virtual int ScreenPixelsPerInch() = 0;
  virtual Handle LoadApplicationIcon() = 0;  // the icon resource "MAINICON"

  // The thread's message queue.
  virtual bool PostMessage(Handle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;
  // Takes the next message, removing it; false when the queue is empty.
  virtual bool PeekMessage(Message& message) = 0;
  virtual void TranslateMessage(const Message& message) = 0;
  virtual LRESULT DispatchMessage(const Message& message) = 0;
  // Returns when a message is in the queue.
  virtual void WaitMessage() = 0;
  // The message number the system gives this name, the same for every
  // program that asks; 0 when it cannot give one.
  virtual std::uint32_t RegisterWindowMessage(const std::string& name) = 0;

  // Global hotkey; every press posts WM_HOTKEY with wParam = id to the window.
  // Where the desktop refuses a registration only after this has returned
  // (its answer comes later, or a window manager that starts later keeps the
  // combination), the registration is gone and the window is posted the
  // message registered as "KorvaneHotkeyRefused" with wParam = id.
  virtual bool RegisterHotKey(Handle window, int id, std::uint32_t modifiers,
                              std::uint32_t key) = 0;
  virtual bool UnregisterHotKey(Handle window, int id) = 0;

  // Notification-area icon; mouse activity over it posts the record's
  // callback message with wParam = uID and lParam = the mouse message. When
  // a notification area appears (the shell started or restarted), the
  // top-level windows are sent the message registered as "TaskbarCreated";
  // an icon the new area does not show has to be added again.
  virtual bool Shell_NotifyIcon(std::uint32_t action, const NotifyIconData& data) = 0;

  // Pop-up menus. A chosen entry posts WM_COMMAND with wParam = its id to the
  // owner after TrackPopupMenu has returned.
  virtual Handle CreatePopupMenu() = 0;
  virtual void AppendMenu(Handle menu, std::uint32_t flags, std::uint32_t id,
                          const std::string& text) = 0;
  virtual void DestroyMenu(Handle menu) = 0;
  virtual bool GetCursorPos(Point& point) = 0;
  virtual bool TrackPopupMenu(Handle menu, std::uint32_t flags, int x, int y, int reserved,
                              Handle owner) = 0;

  // Screen and pictures.
  virtual int GetSystemMetrics(int index) = 0;
  virtual Handle GetDC(Handle window) = 0;  // 0: the whole desktop
  virtual void ReleaseDC(Handle window, Handle dc) = 0;
  virtual Handle CreateCompatibleDC(Handle dc) = 0;
  virtual void DeleteDC(Handle dc) = 0;
  virtual Handle CreateCompatibleBitmap(Handle dc, int width, int height) = 0;
  virtual Handle SelectObject(Handle dc, Handle object) = 0;
  virtual void DeleteObject(Handle object) = 0;
  // Fills a rectangle of a drawing surface with white.
  virtual bool PatBltWhite(Handle dc, int width, int height) = 0;
  virtual bool StretchBlt(Handle destination, int x, int y, int width, int height, Handle source,
                          int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                          std::uint32_t rop) = 0;
  // Whether the last StretchBlt from the screen failed because the desktop
  // refused to give the screen's picture (a portal that says no, gives up
  // waiting for the user or answers without a picture), its reason then in
  // LastErrorText(). Such a refusal is an answer the user is told of; any
  // other failed copy leaves the picture white. Windows never refuses.
  virtual bool ScreenCopyRefused() = 0;
  // The pixels of a bitmap not selected into a drawing surface; nullptr when
  // the temporary copy that some bitmaps need cannot be made.
  virtual std::unique_ptr<BitmapPixels> ReadBitmapPixels(Handle bitmap, int width, int height) = 0;

  // Folders, dates and files.
  virtual std::optional<std::string> DesktopFolder() = 0;
  virtual std::optional<std::string> HomeFolder() = 0;
  virtual char PathDelimiter() = 0;
  virtual SystemTime GetLocalTime() = 0;
  virtual ShortDateSettings ReadShortDateSettings() = 0;

  // Files. A file is saved by writing a new file beside it, flushing that to
  // storage and then putting it in the file's place in one step, so that the
  // path holds the old file or the whole new one at every moment; a file
  // that cannot be replaced that way is rewritten in place.
  //
  // What stands at the path (FindFirstFileA and GetFileAttributesA, and
  // GetFinalPathNameByHandleA for a link). False when the system refuses the
  // path itself, such as one too long or in a folder that cannot be
  // searched, or when a link leads nowhere it can tell. Never opens the path
  // for reading or writing.
  virtual bool GetFileAttributes(const std::string& path, PathInfo& info) = 0;
  // Creates a new file for reading and writing, not shared, hidden where the
  // system hides files by an attribute (CreateFileA with CREATE_NEW). Fails
  // when anything stands at the path. Returns 0 when it cannot. Where the
  // file system can make a file without a name, the file gets a name only
  // as ReplaceFile or MoveFileEx puts it in place, so that a program ended
  // before leaves nothing behind.
  virtual Handle CreateFile(const std::string& path) = 0;
  // Opens an existing regular file for reading and writing in place, not
  // shared, at its start (CreateFileA with OPEN_EXISTING). Returns 0 when it
  // cannot.
  virtual Handle OpenFile(const std::string& path) = 0;
  // Sets aside room on the storage device for a file of this many bytes
  // without changing its content or length (SetFileInformationByHandle with
  // FileAllocationInfo), so that writing that much cannot find the disk full.
  virtual bool ReserveFileSpace(Handle file, std::size_t size) = 0;
  // Writes all the bytes, however many calls the system takes for them; on
  // false, `written` says how many reached the file.
  virtual bool WriteFile(Handle file, const void* data, std::size_t size, std::size_t& written) = 0;
  // Ends the file where the last write ended, cutting what lay behind it.
  virtual bool SetEndOfFile(Handle file) = 0;
  // Waits until the file's bytes are on the storage device.
  virtual bool FlushFileBuffers(Handle file) = 0;
  // The handle is gone either way; false when the system reports a failure
  // on closing, such as a write that a network file system refused late.
  virtual bool CloseHandle(Handle file) = 0;
  // Puts `replacement` in the place of the existing file `replaced` in one
  // step; the result keeps the replaced file's attributes and permissions
  // (carried over, then MoveFileExA with MOVEFILE_REPLACE_EXISTING).
  virtual bool ReplaceFile(const std::string& replaced, const std::string& replacement) = 0;
  // Moves a file to a path where nothing stands, in one step and through to
  // storage (MoveFileExA with MOVEFILE_WRITE_THROUGH).
  virtual bool MoveFileEx(const std::string& from, const std::string& to) = 0;
  // Removes the new file of a save that did not get to its place.
  virtual bool DeleteFile(const std::string& path) = 0;

  // Modal windows of the system. Each goes on dispatching the thread's
  // messages while it is open, and closes as cancelled when the quit message
  // arrives (which stays in the queue for the caller's loop).
  virtual bool GetSaveFileName(SaveFileRequest& request) = 0;
  // Whether the last GetSaveFileName that gave no file could not open its
  // dialog at all (the system short of what the dialog needs), its reason
  // then in LastErrorText(). Such a failure is told to the user; a cancel is
  // not. On Windows a dialog that cannot open counts as cancelled.
  virtual bool SaveDialogFailed() = 0;
  virtual int MessageBox(Handle owner, const std::string& text, const std::string& caption,
                         std::uint32_t flags) = 0;
  // The framework's plain message dialog: the text word-wrapped to half the
  // screen's width, no icon, one "OK" that is default and cancel button.
  virtual void ShowMessageWindow(Handle owner, const std::string& caption,
                                 const std::string& text) = 0;

  // Hands a URI to the desktop to open with the user's default program.
  virtual void ShellExecute(Handle owner, const std::string& operation,
                            const std::string& file) = 0;
};

// What the command line asks for before the program starts, answered in the
// conventions of the backend's system: the exit code when the process is to
// end at once (it has printed its help or version, or refused the line), or
// nothing when the program starts as usual.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The system of the backend this program was built with. nullptr when the
// system cannot be reached (the backend has then told the user why).
std::unique_ptr<System> CreateSystem();

}  // namespace platform
