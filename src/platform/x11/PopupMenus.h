// Pop-up menus as QMenus. A menu runs modally at the given point; the chosen
// entry's command is posted to the owner once the menu has closed.
#pragma once

#include <QMenu>
#include <cstdint>
#include <string>

#include "HandleTable.h"
#include "LastError.h"
#include "MessageQueue.h"
#include "platform/Platform.h"

namespace platform::x11 {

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

}  // namespace platform::x11
