// Pop-up menus as QMenus. A menu runs modally at the given point; the chosen
// entry's command is posted to the owner once the menu has closed.
#pragma once

#include <QMenu>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"
#include "platform/qt/MessageQueue.h"

namespace platform::qt {

class PopupMenus {
 public:
  PopupMenus(HandleCounter& counter, LastError& error, MessageQueue& queue)
      : error_(error), queue_(queue), menus_(counter) {}

  Handle Create();
  void Append(Handle menu, std::uint32_t flags, std::uint32_t id, const std::string& text);
  void Destroy(Handle menu) { menus_.Remove(menu); }
  bool Track(Handle menu, int x, int y, Handle owner);

 private:
  LastError& error_;
  MessageQueue& queue_;
  HandleTable<QMenu> menus_;
};

}  // namespace platform::qt
