// Pop-up menus, and the pointer they open at.
#include <algorithm>

#include "platform/sim/SimSystem.h"

namespace platform::sim {

namespace {

constexpr int kMenuWidth = 150;
constexpr int kMenuItemHeight = 20;
constexpr int kMenuSeparatorHeight = 8;
constexpr int kMenuFrame = 3;

// Where a menu of this size opens at (x, y): to the right of and below the
// point, or to the left and above where the screen ends.
int MenuOrigin(int at, int size, int screenSize) {
  if (at + size <= screenSize) return std::max(0, at);
  return std::max(0, at - size);
}

}  // namespace

Handle SimSystem::CreatePopupMenu() {
  const std::size_t call = record_.Begin("CreatePopupMenu", {});
  Handle menu = 0;
  if (!Failing(call)) {
    menu = handles_.Next();
    menus_.Create(menu);
  }
  record_.End(call, std::int64_t{menu});
  return menu;
}

void SimSystem::AppendMenu(Handle menu, std::uint32_t flags, std::uint32_t id,
                           const std::string& text) {
  record_.Add("AppendMenu", {menu, flags, id, text});
  if (!menus_.Append(menu, MenuItem{flags, id, text})) Misuse("AppendMenu to an unknown menu");
}

void SimSystem::DestroyMenu(Handle menu) {
  record_.Add("DestroyMenu", {menu});
  if (!menus_.Destroy(menu)) Misuse("DestroyMenu of an unknown menu");
}

bool SimSystem::GetCursorPos(platform::Point& point) {
  const std::size_t call = record_.Begin("GetCursorPos", {});
  const bool done = !Failing(call);
  if (done) point = cursor_;
  record_.End(call,
              done ? std::to_string(cursor_.x) + "," + std::to_string(cursor_.y) : std::string());
  return done;
}

bool SimSystem::TrackPopupMenu(Handle menu, std::uint32_t flags, int x, int y, int reserved,
                               Handle owner) {
  const std::size_t call = record_.Begin("TrackPopupMenu", {menu, flags, x, y, reserved, owner});
  const std::vector<MenuItem>* items = menus_.Items(menu);
  if (Failing(call)) {
    record_.End(call, 0);
    return false;
  }
  if (items == nullptr || windows_.Find(owner) == nullptr) {
    SetError("Invalid menu handle.");
    record_.End(call, 0);
    return false;
  }
  if (MenuShowing* host = UntrackedHostShowing(menu)) {
    // The host shows the menu already; a choice made there before now
    // reaches the owner as soon as it is known.
    host->tracked = true;
    host->owner = owner;
    if (!host->open && host->chosen)
      queue_.Post(platform::Message{owner, platform::WM_COMMAND, *host->chosen, 0});
    record_.End(call, 1);
    return true;
  }
  MenuShowing showing;
  showing.menu = menu;
  showing.items = *items;
  showing.flags = flags;
  showing.x = x;
  showing.y = y;
  showing.owner = owner;
  MenuShowing& open = ShowMenu(std::move(showing));
  RunModalLoop([&] { return open.open; }, [&] { CloseMenu(open, std::nullopt); });
  record_.End(call, 1);
  return true;
}

MenuShowing& SimSystem::ShowMenu(MenuShowing showing) {
  int height = 2 * kMenuFrame;
  for (const MenuItem& item : showing.items) {
    height += (item.flags & platform::MF_SEPARATOR) != 0 ? kMenuSeparatorHeight : kMenuItemHeight;
  }
  const int left = MenuOrigin(showing.x, kMenuWidth, screen_.Width());
  const int top = MenuOrigin(showing.y, height, screen_.Height());
  platform::WindowDescription description;
  description.bounds = {left, top, left + kMenuWidth, top + height};
  showing.window = handles_.Next();
  windows_.Create(showing.window, description, nullptr, SystemWindow::PopupMenu);
  windows_.Show(showing.window, true);
  menuShowings_.push_back(std::move(showing));
  return menuShowings_.back();
}

MenuShowing* SimSystem::UntrackedHostShowing(Handle menu) {
  for (MenuShowing& showing : menuShowings_) {
    if (showing.byHost && !showing.tracked && showing.menu == menu) return &showing;
  }
  return nullptr;
}

MenuShowing* SimSystem::OpenMenu() {
  for (auto showing = menuShowings_.rbegin(); showing != menuShowings_.rend(); ++showing) {
    if (showing->open) return &*showing;
  }
  return nullptr;
}

void SimSystem::CloseMenu(MenuShowing& showing, std::optional<std::uint32_t> chosen) {
  showing.open = false;
  showing.chosen = chosen;
  windows_.Destroy(showing.window);
  // The chosen entry's command reaches the owner through the queue; a
  // host's showing has an owner once the program has tracked it.
  if (chosen && (!showing.byHost || showing.tracked))
    queue_.Post(platform::Message{showing.owner, platform::WM_COMMAND, *chosen, 0});
}

}  // namespace platform::sim
