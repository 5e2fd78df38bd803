// Pop-up menus as QMenus. A menu runs modally at the given point; the chosen
// entry's command is posted to the owner once the menu has closed. A desktop
// that shows a notification icon's menu itself (over DBusMenu) shows the
// QMenu the program built; the program's tracking of it then leaves the
// showing to the desktop, and the entry chosen there is posted to the owner
// the same way.
#pragma once

#include <QMenu>
#include <cstdint>
#include <map>
#include <optional>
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
  void Destroy(Handle menu);
  bool Track(Handle menu, int x, int y, Handle owner);

  // The menu a desktop is to show for a notification icon: the one made
  // last, or none.
  QMenu* Latest() const { return menus_.Find(latest_); }
  // Called as `menu` is about to show; true when the desktop shows it, not
  // the program: the program then tracks it once more in answer.
  bool NoteHostOpening(QMenu* menu);

 private:
  // A desktop's showings of one menu: the openings the program has not yet
  // tracked, the owner of the one it has, and an entry chosen before that.
  struct HostShowing {
    int untracked = 0;
    std::optional<Handle> owner;
    std::optional<std::uint32_t> chosen;
  };
  void HostChose(QMenu* menu, std::uint32_t command);

  LastError& error_;
  MessageQueue& queue_;
  HandleTable<QMenu> menus_;
  Handle latest_ = 0;
  QMenu* executing_ = nullptr;  // the menu the program shows itself now
  std::map<QMenu*, HostShowing> hostShowings_;
};

}  // namespace platform::qt
