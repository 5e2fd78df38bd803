// The window classes of the backend: one for each kind of window the
// program creates that the backend draws itself (buttons are the system's
// own), and the save dialog's preview window.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

class WindowClasses {
 public:
  // nullptr when a class cannot be registered; the system's error code is
  // then the thread's last error.
  static std::unique_ptr<WindowClasses> Register(HINSTANCE instance);
  ~WindowClasses();
  WindowClasses(const WindowClasses&) = delete;
  WindowClasses& operator=(const WindowClasses&) = delete;

  HINSTANCE instance() const { return instance_; }
  // The class name for the kind, or nullptr for kinds made of system controls.
  const char* NameOf(platform::WindowKind kind) const;

 private:
  explicit WindowClasses(HINSTANCE instance) : instance_(instance) {}

  HINSTANCE instance_;
  std::vector<const char*> names_;
};

}  // namespace platform::win32
