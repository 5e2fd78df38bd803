// The pop-up menu and its entries. A chosen entry's command reaches the
// framework's own hidden menu window as a message of the loop, which turns it
// into the entry's click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Classes.h"
#include "platform/Platform.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);

  bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) override;

  const std::string& Caption() const { return caption_; }
  bool IsSeparator() const { return caption_ == "-"; }
  std::uint32_t Command() const { return command_; }
  void Click();

 private:
  std::string caption_;
  TNotifyEvent onClick_;
  std::uint32_t command_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  bool AddChild(TComponent& child) override;
  void Loaded() override;
  const std::vector<TMenuItem*>& Items() const { return items_; }
  TMenuItem* FindItem(std::uint32_t command) const;
  // Shows the menu with its top-left corner at (x, y) and returns when it
  // has closed.
  void Popup(int x, int y);

 private:
  // The menu of the system, made with the entries' accelerators once the
  // entries are read; they stay from then on.
  platform::Handle MenuHandle();

  std::vector<TMenuItem*> items_;
  platform::Handle menu_ = 0;
};

// The framework's hidden window that owns every pop-up menu.
class TPopupList : public platform::WindowProcedure {
 public:
  TPopupList() = default;
  ~TPopupList();
  TPopupList(const TPopupList&) = delete;
  TPopupList& operator=(const TPopupList&) = delete;

  // Made when a menu first shows.
  platform::Handle Window();
  void Add(TPopupMenu& menu);
  void Remove(TPopupMenu& menu);

  platform::LRESULT WindowProc(const platform::Message& message) override;

 private:
  platform::Handle window_ = 0;
  std::vector<TPopupMenu*> menus_;
};

// Captions with an accelerator each: the first letter of a caption that no
// earlier entry has taken gets a "&" before it.
std::vector<std::string> CaptionsWithAccelerators(const std::vector<std::string>& captions);
