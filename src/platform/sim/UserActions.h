// What the scripted user does to the sim: each step of a script performs one
// of these when its turn comes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/sim/Script.h"

namespace platform::sim {

struct MenuItem;
struct SaveDialog;

class UserActions {
 public:
  explicit UserActions(SimSystem& sim) : sim_(sim) {}

  void PressKeys(std::uint32_t modifiers, std::uint32_t key);
  void Press(Key key);
  void PressOk();
  void TrayMouse(std::uint32_t mouseMessage);
  void HostOpensTrayMenu();
  void MovePointer(int x, int y);
  void ChooseMenu(const std::string& entry, const std::function<bool(const MenuItem&)>& which);
  void TypeMenuKey(char letter);
  void DismissMenu();
  void AnswerSave(const std::optional<std::string>& name);
  void CancelSave();
  void ConfirmReplace(bool replace);
  void Click(const WindowRef& control, bool twice);
  void MoveWindow(const WindowRef& window, int left, int top);
  void Close(const WindowRef& window);
  void EndSession();
  void RestartShell();
  void RefuseHotkey(std::uint32_t modifiers, std::uint32_t key);
  void ChangeShortDate(const platform::ShortDateSettings& settings);

 private:
  platform::Handle Require(const WindowRef& window, const char* action);
  platform::Handle ApplicationWindow(const char* action);
  void RequireEnabled(const SaveDialog& dialog, const char* action);
  void Post(platform::Handle window, std::uint32_t message, platform::WPARAM wParam,
            platform::LPARAM lParam);

  SimSystem& sim_;
};

}  // namespace platform::sim
