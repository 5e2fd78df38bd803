#include "platform/qt/PopupMenus.h"

#include <QAction>

#include "platform/qt/DisplayScale.h"

namespace platform::qt {

Handle PopupMenus::Create() { return menus_.Add(std::make_unique<QMenu>()); }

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

bool PopupMenus::Track(Handle handle, int x, int y, Handle owner) {
  QMenu* menu = menus_.Find(handle);
  if (!menu) {
    error_.Set("no such menu");
    return false;
  }
  // Without a window of the program's to pop up from, a Wayland compositor
  // makes the menu a window of its own; a fixed size keeps a tiling one
  // from stretching it.
  menu->setFixedSize(menu->sizeHint());
  QAction* chosen = nullptr;
  {
    MessageQueue::ModalScope modal(queue_, [menu] { menu->close(); });
    chosen = menu->exec(QPoint(ToQtPixels(x), ToQtPixels(y)));
  }
  if (chosen) queue_.Post(Message{owner, WM_COMMAND, chosen->data().toUInt(), 0});
  return true;
}

}  // namespace platform::qt
