// What the backend keeps for each window it creates: the program's procedure
// and the look and behaviour the description asked for. Every message of
// such a window passes through WindowRecord::Procedure, which hands it to the
// program's procedure; what the program leaves to the default handling comes
// back to Default(), which gives each kind of window its behaviour.
#pragma once

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

class WindowRecord;

// Keeps the records of live windows.
class WindowRegistry {
 public:
  // The record of a window the backend created, or nullptr.
  virtual WindowRecord* Find(HWND window) = 0;
  // The window is gone; its record goes with it.
  virtual void Forget(HWND window) = 0;

 protected:
  ~WindowRegistry() = default;
};

class WindowRecord {
 public:
  WindowRecord(WindowRegistry& registry, const platform::WindowDescription& description);
  WindowRecord(const WindowRecord&) = delete;
  WindowRecord& operator=(const WindowRecord&) = delete;

  // The window procedure of every window class the backend registers, and
  // of the system controls it subclasses.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Links the record to a system control made without it, taking over the
  // control's procedure.
  void AttachControl(HWND window);
  // Sizes a label to its text, keeping its top-left corner.
  void FitToText();

  // The default handling of a message for this kind of window.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

  // The program's procedure hears of the window from the moment it knows
  // the window's handle, after its creation, until the program destroys it.
  void AttachProcedure(platform::WindowProcedure* procedure) { procedure_ = procedure; }
  void DetachProcedure() { procedure_ = nullptr; }

  HWND window() const { return window_; }
  platform::WindowKind kind() const { return kind_; }

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT FormDefault(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT LabelDefault(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT SystemDefault(UINT message, WPARAM wParam, LPARAM lParam);
  bool SetCursorOverClient(WPARAM wParam, LPARAM lParam);
  HBRUSH FormBackground() const;
  void PaintLabel();
  void NotifyForm(WORD code);
  HWND FocusTarget();

  WindowRegistry& registry_;
  platform::WindowKind kind_;
  platform::WindowProcedure* procedure_ = nullptr;
  HWND window_ = nullptr;
  WNDPROC controlProcedure_ = nullptr;
  FontObject font_;
  COLORREF textColor_;
  BrushObject ownBackground_;
  HBRUSH background_ = nullptr;
  platform::Cursor cursor_;
  bool autoSize_;
  bool pressed_ = false;      // labels: the left button went down on it
  HWND lastFocus_ = nullptr;  // forms: the control that had the focus last
};

}  // namespace platform::win32
