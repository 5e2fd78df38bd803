#include "platform/qt/PopupMenus.h"

#include <QAction>

#include "platform/qt/DisplayScale.h"

namespace platform::qt {

Handle PopupMenus::Create() {
  auto menu = std::make_unique<QMenu>();
  QMenu* made = menu.get();
  // During the program's own showing the choice is exec's result; any other
  // comes from a desktop's.
  QObject::connect(made, &QMenu::triggered, [this, made](QAction* action) {
    if (executing_ != made) HostChose(made, action->data().toUInt());
  });
  latest_ = menus_.Add(std::move(menu));
  return latest_;
}

// Qt marks a menu entry's accelerator with '&' as Windows does.
void PopupMenus::Append(Handle handle, std::uint32_t flags, std::uint32_t id,
                        const std::string& text) {
  QMenu* menu = menus_.Find(handle);
  if (!menu) return;
  if (flags & MF_SEPARATOR) {
    menu->addSeparator();
    return;
  }
  QAction* action = menu->addAction(QString::fromStdString(text));
  action->setData(id);
}

void PopupMenus::Destroy(Handle handle) {
  hostShowings_.erase(menus_.Find(handle));
  menus_.Remove(handle);
}

bool PopupMenus::Track(Handle handle, int x, int y, Handle owner) {
  QMenu* menu = menus_.Find(handle);
  if (!menu) {
    error_.Set("no such menu");
    return false;
  }
  auto host = hostShowings_.find(menu);
  if (host != hostShowings_.end() && host->second.untracked > 0) {
    HostShowing& showing = host->second;
    --showing.untracked;
    showing.owner = owner;
    if (showing.chosen) {
      HostChose(menu, *showing.chosen);
      showing.chosen.reset();
    }
    return true;
  }
  // Without a window of the program's to pop up from, a Wayland compositor
  // makes the menu a window of its own; a fixed size keeps a tiling one
  // from stretching it.
  menu->setFixedSize(menu->sizeHint());
  QAction* chosen = nullptr;
  executing_ = menu;
  {
    MessageQueue::ModalScope modal(queue_, [menu] { menu->close(); });
    chosen = menu->exec(QPoint(ToQtPixels(x), ToQtPixels(y)));
  }
  executing_ = nullptr;
  if (chosen) queue_.Post(Message{owner, WM_COMMAND, chosen->data().toUInt(), 0});
  return true;
}

bool PopupMenus::NoteHostOpening(QMenu* menu) {
  if (executing_ == menu) return false;
  HostShowing& showing = hostShowings_[menu];
  ++showing.untracked;
  showing.owner.reset();
  showing.chosen.reset();
  return true;
}

// The entry reaches the owner the program tracked the showing with; one
// chosen before the program has tracked it waits for that.
void PopupMenus::HostChose(QMenu* menu, std::uint32_t command) {
  auto host = hostShowings_.find(menu);
  if (host == hostShowings_.end()) return;
  HostShowing& showing = host->second;
  if (showing.owner) {
    queue_.Post(Message{*showing.owner, WM_COMMAND, command, 0});
    showing.owner.reset();
  } else if (showing.untracked > 0) {
    showing.chosen = command;
  }
}

}  // namespace platform::qt
