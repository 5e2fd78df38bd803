#include "platform/win32/WindowClasses.h"

#include "platform/win32/PreviewWindow.h"
#include "platform/win32/WindowRecord.h"

namespace platform::win32 {
namespace {

struct WindowClass {
  const char* name;
  WNDPROC procedure;
  UINT style;
};

struct ClassOfKind {
  platform::WindowKind kind;
  WindowClass windowClass;
};

// Labels take double clicks, so that the second press of one is not a
// second click.
constexpr ClassOfKind kKinds[] = {
    {platform::WindowKind::Application, {"KorvaneApplication", &WindowRecord::Procedure, 0}},
    {platform::WindowKind::Hidden, {"KorvaneHidden", &WindowRecord::Procedure, 0}},
    {platform::WindowKind::Form, {"KorvaneForm", &WindowRecord::Procedure, 0}},
    {platform::WindowKind::Label, {"KorvaneLabel", &WindowRecord::Procedure, CS_DBLCLKS}},
};
constexpr WindowClass kPreview{PreviewWindow::kClassName, &PreviewWindow::Procedure, 0};

}  // namespace

std::unique_ptr<WindowClasses> WindowClasses::Register(HINSTANCE instance) {
  std::unique_ptr<WindowClasses> classes(new WindowClasses(instance));
  const HICON icon = LoadIconA(instance, "MAINICON");
  auto add = [&](const WindowClass& entry) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = entry.style;
    windowClass.lpfnWndProc = entry.procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = entry.name;
    if (!RegisterClassExA(&windowClass)) return false;
    classes->names_.push_back(entry.name);
    return true;
  };
  for (const ClassOfKind& kind : kKinds) {
    if (!add(kind.windowClass)) return nullptr;
  }
  if (!add(kPreview)) return nullptr;
  return classes;
}

WindowClasses::~WindowClasses() {
  for (const char* name : names_) UnregisterClassA(name, instance_);
}

const char* WindowClasses::NameOf(platform::WindowKind kind) const {
  for (const ClassOfKind& entry : kKinds) {
    if (entry.kind == kind) return entry.windowClass.name;
  }
  return nullptr;
}

}  // namespace platform::win32
