// The windows of the simulated desktop: their descriptions, state, geometry,
// stacking order, the active window and the keyboard focus.
#pragma once

#include <map>
#include <vector>

#include "platform/Platform.h"

namespace platform::sim {

// Windows the system itself opens for its modal operations.
enum class SystemWindow { None, SaveDialog, MessageBox, MessageWindow, PopupMenu };

// The frame a form gets around its client area.
inline constexpr int kToolWindowBorder = 3;
inline constexpr int kToolWindowTitleBar = 17;
inline constexpr int kWindowBorder = 4;
inline constexpr int kWindowTitleBar = 19;

// The size the sim gives an auto-sized label's text: each character is
// `ceil(0.55 * font height)` wide, the line is font height + 3 high.
platform::Point TextExtent(const std::string& text, int fontHeight);

struct WindowInfo {
  platform::Handle handle = 0;
  platform::WindowDescription description;
  SystemWindow system = SystemWindow::None;
  platform::WindowProcedure* procedure = nullptr;
  bool shown = false;  // its own visible flag; a control also needs its form shown
  bool enabled = true;
  // Top-level windows: the outer frame in screen coordinates. Controls:
  // relative to the form's client area.
  platform::Rect rect;
  int paintIndex = 0;       // drawn windows are numbered from 0 in order of creation
  bool buttonHeld = false;  // controls: the left button went down on it
};

class WindowTable {
 public:
  WindowInfo& Create(platform::Handle handle, const platform::WindowDescription& description,
                     platform::WindowProcedure* procedure, SystemWindow system);
  // Destroys the window, the windows it owns and its controls; returns every
  // handle destroyed, owned windows and controls first.
  std::vector<platform::Handle> Destroy(platform::Handle handle);

  WindowInfo* Find(platform::Handle handle);
  const WindowInfo* Find(platform::Handle handle) const;
  // Every live window, in the order of creation.
  std::vector<platform::Handle> All() const;
  std::vector<platform::Handle> Controls(platform::Handle form) const;
  std::size_t Count() const { return windows_.size(); }

  static bool IsControl(const WindowInfo& window);
  // Forms and the system's own windows show on the screen; the others have
  // no picture of their own.
  static bool IsDrawn(const WindowInfo& window);
  bool IsVisible(platform::Handle handle) const;
  // Whether the window and, for a control, its form take input.
  bool TakesInput(platform::Handle handle) const;
  platform::Rect ScreenRect(platform::Handle handle) const;
  platform::Handle TopLevelOf(platform::Handle handle) const;

  void Show(platform::Handle handle, bool visible);
  void Move(platform::Handle handle, int left, int top);
  void Raise(platform::Handle handle);
  // Visible top-level windows, bottom first.
  std::vector<platform::Handle> VisibleStack() const;

  platform::Handle Active() const { return active_; }
  void SetActive(platform::Handle handle) { active_ = handle; }
  platform::Handle Focus() const { return focus_; }
  void SetFocus(platform::Handle handle) { focus_ = handle; }

 private:
  platform::Point ClientOrigin(const WindowInfo& form) const;

  std::map<platform::Handle, WindowInfo> windows_;
  std::vector<platform::Handle> stack_;  // top-level windows, bottom first
  int nextPaintIndex_ = 0;
  platform::Handle active_ = 0;
  platform::Handle focus_ = 0;
};

}  // namespace platform::sim
