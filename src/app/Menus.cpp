/*
 * Builds pop-up menus from entries read out of a form description and turns chosen commands back
 * into clicks. Each entry takes a command number on construction, and each menu registers itself
 * with the application's popup list. The list's window owns the menus while they are shown, so a
 * WM_COMMAND arrives there and is matched against the registered menus by number. The application
 * object must therefore outlive the menus.
 */
#include "app/Menus.h"

#include <algorithm>
#include <cctype>

#include "app/DfmReader.h"
#include "app/Forms.h"
#include "app/Streaming.h"
#include "app/SystemAccess.h"

namespace {

// Every menu entry of the program has a command number of its own.
std::uint32_t NextCommand() {
  // The first entry gets 1, so 0 stays free for separators, which are appended with that number.
  static std::uint32_t last = 0;
  return ++last;
}

}  // namespace

// Letters are compared in upper case. "Open", "Options", "-", "Exit" become "&Open", "O&ptions",
// "-", "&Exit", because O is taken when "Options" is reached. A caption that already has a "&", or
// has no free letter or digit, is kept as it is. The result has one string for each caption, in
// the same order.
std::vector<std::string> CaptionsWithAccelerators(const std::vector<std::string>& captions) {
  std::string taken;
  std::vector<std::string> result;
  for (const std::string& caption : captions) {
    std::string marked = caption;
    if (caption != "-" && caption.find('&') == std::string::npos) {
      for (std::size_t i = 0; i < caption.size(); ++i) {
        // The cast keeps bytes above 127 from becoming negative, which isalnum does not accept.
        unsigned char c = static_cast<unsigned char>(caption[i]);
        if (!std::isalnum(c) || taken.find(static_cast<char>(std::toupper(c))) != std::string::npos)
          continue;
        taken += static_cast<char>(std::toupper(c));
        marked.insert(i, "&");
        break;
      }
    }
    result.push_back(marked);
  }
  return result;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NextCommand()) {}

bool TMenuItem::SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) {
  if (name == "Caption" && value.IsString()) {
    caption_ = value.Text();
    return true;
  }
  if (name == "OnClick" && value.IsIdentifier()) {
    onClick_ = binder.FindEvent(value.Text());
    return true;
  }
  return TComponent::SetProperty(name, value, binder);
}

void TMenuItem::Click() {
  if (onClick_) onClick_(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {
  Application->PopupList().Add(*this);
}

// Leaving the list keeps later commands from being looked up in a destroyed menu.
TPopupMenu::~TPopupMenu() {
  if (menu_ != 0) TheSystem().DestroyMenu(menu_);
  Application->PopupList().Remove(*this);
}

bool TPopupMenu::AddChild(TComponent& child) {
  auto* item = dynamic_cast<TMenuItem*>(&child);
  // Only menu entries are taken; the order in which they are added is the order shown.
  if (item == nullptr) return false;
  items_.push_back(item);
  return true;
}

// A desktop that shows a notification icon's menu itself shows it from the
// first press on, before the program has ever popped it up.
void TPopupMenu::Loaded() { MenuHandle(); }

TMenuItem* TPopupMenu::FindItem(std::uint32_t command) const {
  for (TMenuItem* item : items_)
    if (item->Command() == command) return item;
  return nullptr;
}

platform::Handle TPopupMenu::MenuHandle() {
  // The entries are read only once, so an entry added or a caption changed after this point does
  // not appear in the system's menu.
  if (menu_ != 0) return menu_;
  platform::System& system = TheSystem();
  menu_ = system.CreatePopupMenu();
  std::vector<std::string> captions;
  for (const TMenuItem* item : items_) captions.push_back(item->Caption());
  captions = CaptionsWithAccelerators(captions);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->IsSeparator())
      system.AppendMenu(menu_, platform::MF_SEPARATOR, 0, "");
    else
      system.AppendMenu(menu_, platform::MF_STRING, items_[i]->Command(), captions[i]);
  }
  return menu_;
}

void TPopupMenu::Popup(int x, int y) {
  TheSystem().TrackPopupMenu(MenuHandle(), platform::TPM_LEFTALIGN | platform::TPM_RIGHTBUTTON, x,
                             y, 0, Application->PopupList().Window());
}

TPopupList::~TPopupList() {
  if (window_ != 0) TheSystem().DestroyWindow(window_);
}

platform::Handle TPopupList::Window() {
  if (window_ == 0) {
    platform::WindowDescription description;
    description.kind = platform::WindowKind::Hidden;
    window_ = CreateWindowChecked(TheSystem(), description, this);
  }
  return window_;
}

void TPopupList::Add(TPopupMenu& menu) { menus_.push_back(&menu); }

void TPopupList::Remove(TPopupMenu& menu) { std::erase(menus_, &menu); }

platform::LRESULT TPopupList::WindowProc(const platform::Message& message) {
  if (message.message != platform::WM_COMMAND) return TheSystem().DefWindowProc(message);
  // The low 16 bits carry the command number; the rest of wParam is dropped before the comparison.
  const std::uint32_t command = message.wParam & 0xFFFF;
  AtBoundary([&] {
    for (TPopupMenu* menu : menus_)
      if (TMenuItem* item = menu->FindItem(command)) {
        // The return leaves only the lambda, and the window procedure still answers 0. It also
        // ends the walk over the menus at once, so a click handler may change that list.
        item->Click();
        return;
      }
  });
  return 0;
}
