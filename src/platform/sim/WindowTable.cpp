#include "platform/sim/WindowTable.h"

#include <algorithm>

namespace platform::sim {

platform::Point TextExtent(const std::string& text, int fontHeight) {
  const int charWidth = (fontHeight * 55 + 99) / 100;
  return {static_cast<int>(text.size()) * charWidth, fontHeight + 3};
}

namespace {

Rect InitialRect(const platform::WindowDescription& description) {
  const Rect& bounds = description.bounds;
  switch (description.kind) {
    case WindowKind::Form: {
      const int border = description.toolWindow ? kToolWindowBorder : kWindowBorder;
      const int titleBar = description.toolWindow ? kToolWindowTitleBar : kWindowTitleBar;
      return {bounds.left, bounds.top, bounds.left + description.clientWidth + 2 * border,
              bounds.top + description.clientHeight + 2 * border + titleBar};
    }
    case WindowKind::Label:
      if (description.autoSize) {
        const platform::Point extent = TextExtent(description.caption, description.font.height);
        return {bounds.left, bounds.top, bounds.left + extent.x, bounds.top + extent.y};
      }
      return bounds;
    case WindowKind::Application:
      return {bounds.left, bounds.top, bounds.left, bounds.top};
    case WindowKind::Hidden:
    case WindowKind::Button:
      return bounds;
  }
  return bounds;
}

}  // namespace

WindowInfo& WindowTable::Create(Handle handle, const platform::WindowDescription& description,
                                platform::WindowProcedure* procedure, SystemWindow system) {
  WindowInfo& window = windows_[handle];
  window.handle = handle;
  window.description = description;
  window.system = system;
  window.procedure = procedure;
  window.rect = InitialRect(description);
  if (IsDrawn(window)) window.paintIndex = nextPaintIndex_++;
  // Controls come up visible within their form; top-level windows hidden.
  window.shown = IsControl(window);
  if (!IsControl(window)) stack_.push_back(handle);
  return window;
}

std::vector<Handle> WindowTable::Destroy(Handle handle) {
  std::vector<Handle> destroyed;
  if (Find(handle) == nullptr) return destroyed;
  for (Handle other : All()) {
    const WindowInfo* window = Find(other);
    if (window != nullptr && window->description.parent == handle) {
      std::vector<Handle> inner = Destroy(other);
      destroyed.insert(destroyed.end(), inner.begin(), inner.end());
    }
  }
  windows_.erase(handle);
  stack_.erase(std::remove(stack_.begin(), stack_.end(), handle), stack_.end());
  if (active_ == handle) active_ = 0;
  if (focus_ == handle) focus_ = 0;
  destroyed.push_back(handle);
  return destroyed;
}

WindowInfo* WindowTable::Find(Handle handle) {
  auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : &found->second;
}

const WindowInfo* WindowTable::Find(Handle handle) const {
  auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : &found->second;
}

std::vector<Handle> WindowTable::All() const {
  std::vector<Handle> all;
  for (const auto& [handle, window] : windows_) all.push_back(handle);
  return all;
}

std::vector<Handle> WindowTable::Controls(Handle form) const {
  std::vector<Handle> controls;
  for (const auto& [handle, window] : windows_) {
    if (IsControl(window) && window.description.parent == form) controls.push_back(handle);
  }
  return controls;
}

bool WindowTable::IsControl(const WindowInfo& window) {
  return window.description.kind == WindowKind::Label ||
         window.description.kind == WindowKind::Button;
}

bool WindowTable::IsDrawn(const WindowInfo& window) {
  return window.system != SystemWindow::None || window.description.kind == WindowKind::Form;
}

bool WindowTable::IsVisible(Handle handle) const {
  const WindowInfo* window = Find(handle);
  if (window == nullptr || !window->shown) return false;
  return !IsControl(*window) || IsVisible(window->description.parent);
}

bool WindowTable::TakesInput(Handle handle) const {
  const WindowInfo* window = Find(handle);
  if (window == nullptr || !window->enabled || !IsVisible(handle)) return false;
  return !IsControl(*window) || TakesInput(window->description.parent);
}

platform::Point WindowTable::ClientOrigin(const WindowInfo& form) const {
  if (form.description.kind != WindowKind::Form) return {form.rect.left, form.rect.top};
  const bool tool = form.description.toolWindow;
  const int border = tool ? kToolWindowBorder : kWindowBorder;
  const int titleBar = tool ? kToolWindowTitleBar : kWindowTitleBar;
  return {form.rect.left + border, form.rect.top + border + titleBar};
}

Rect WindowTable::ScreenRect(Handle handle) const {
  const WindowInfo* window = Find(handle);
  if (window == nullptr) return {};
  if (!IsControl(*window)) return window->rect;
  const WindowInfo* form = Find(window->description.parent);
  if (form == nullptr) return window->rect;
  const platform::Point origin = ClientOrigin(*form);
  return {origin.x + window->rect.left, origin.y + window->rect.top, origin.x + window->rect.right,
          origin.y + window->rect.bottom};
}

Handle WindowTable::TopLevelOf(Handle handle) const {
  const WindowInfo* window = Find(handle);
  if (window == nullptr) return 0;
  return IsControl(*window) ? window->description.parent : handle;
}

void WindowTable::Show(Handle handle, bool visible) {
  WindowInfo* window = Find(handle);
  if (window == nullptr) return;
  window->shown = visible;
  if (visible) {
    if (!IsControl(*window)) Raise(handle);
    return;
  }
  if (focus_ != 0 && (focus_ == handle || TopLevelOf(focus_) == handle)) focus_ = 0;
  if (active_ == handle) {
    // Activation passes to the owner where it can take it.
    const Handle owner = window->description.parent;
    active_ = IsVisible(owner) ? owner : 0;
  }
}

void WindowTable::Move(Handle handle, int left, int top) {
  WindowInfo* window = Find(handle);
  if (window == nullptr) return;
  Rect& rect = window->rect;
  rect = {left, top, left + rect.Width(), top + rect.Height()};
}

void WindowTable::Raise(Handle handle) {
  auto found = std::find(stack_.begin(), stack_.end(), handle);
  if (found == stack_.end()) return;
  stack_.erase(found);
  stack_.push_back(handle);
}

std::vector<Handle> WindowTable::VisibleStack() const {
  std::vector<Handle> visible;
  for (Handle handle : stack_) {
    if (IsVisible(handle)) visible.push_back(handle);
  }
  return visible;
}

}  // namespace platform::sim
