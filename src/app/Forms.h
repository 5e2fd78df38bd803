// Forms and the application object: the windows of the program, the message
// loop, and the boundary at which every failure is caught and shown.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Classes.h"
#include "app/Font.h"
#include "platform/Platform.h"

class TControl;
class TFormBinder;
class TPopupList;

// A window message as a handler receives it.
struct TMessage {
  std::uint32_t Msg = 0;
  platform::WPARAM WParam = 0;
  platform::LPARAM LParam = 0;
  platform::LRESULT Result = 0;
};

// The message handlers of a form class, by message number.
class TMessageMap {
 public:
  template <class Form>
  void Message(std::uint32_t message, Form* form, void (Form::*handler)(TMessage&)) {
    handlers_[message] = [form, handler](TMessage& m) { (form->*handler)(m); };
  }
  const std::function<void(TMessage&)>* Find(std::uint32_t message) const;

 private:
  std::map<std::uint32_t, std::function<void(TMessage&)>> handlers_;
};

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

enum class TPosition { poDesigned, poScreenCenter };

class TCustomForm : public TComponent, public platform::WindowProcedure {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Reads the form's description and runs its creation event.
  void Create();
  // Hides the form, runs its destruction event while the window still
  // exists, then destroys the window.
  void BeforeDestruction();

  bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) override;
  bool AddChild(TComponent& child) override;

  // The form's window, made on first request.
  platform::Handle Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  void Close();
  // Shows the form and waits until it is closed; the modal result.
  int ShowModal();
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  const TFont& Font() const { return font_; }
  TColor Color() const { return color_; }
  int PixelsPerInch() const { return pixelsPerInch_; }

  platform::LRESULT WindowProc(const platform::Message& message) override;

 protected:
  // The window description this form is read from, e.g. "Unit1.dfm".
  virtual const char* ResourceName() const = 0;
  virtual void DefineBindings(TFormBinder& binder) = 0;
  virtual void DefineMessages(TMessageMap&) {}

 private:
  void CreateHandle();
  void DestroyHandle();
  // The window is the message's own: while the window is being made, the
  // form does not know its handle yet.
  void Dispatch(platform::Handle window, TMessage& message);
  void PlaceOnFirstShowing();
  void FocusFirstControl();

  std::string caption_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  bool toolWindow_ = false;
  bool systemMenu_ = true;
  TPosition position_ = TPosition::poDesigned;
  TColor color_ = clBtnFace;
  TFont font_;
  int pixelsPerInch_ = 96;
  TNotifyEvent onCreate_;
  TNotifyEvent onDestroy_;
  std::vector<TControl*> controls_;
  TMessageMap messages_;
  platform::Handle handle_ = 0;
  bool visible_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
};

using TForm = TCustomForm;

class TApplication : public TComponent, public platform::WindowProcedure {
 public:
  explicit TApplication(platform::System& system);
  ~TApplication() override;

  // Reads the user's regional settings.
  void Initialize();
  // Set once during start-up, before the first window is made.
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }
  void SetShowMainForm(bool show) { showMainForm_ = show; }
  bool ShowMainForm() const { return showMainForm_; }

  // Creates a form owned by the application; the reference is set before the
  // form's creation event runs. The first form becomes the main form once
  // its creation event has returned.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(this);
    reference = form.get();
    forms_.push_back(std::move(form));
    reference->Create();
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TCustomForm* MainForm() const { return mainForm_; }
  // The main form, or the first form while its creation event still runs:
  // closing either ends the program.
  bool IsMainForm(const TCustomForm* form) const {
    return form == mainForm_ ||
           (mainForm_ == nullptr && forms_.size() == 1 && forms_.front().get() == form);
  }
  const std::vector<std::unique_ptr<TCustomForm>>& Forms() const { return forms_; }
  // Destroys the forms, the last created first.
  void DestroyForms();

  void Run();
  void HandleMessage();
  // Asks the loop to end: it does once it takes the quit message.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Shows the failure being handled in the error box.
  void HandleException();
  void ShowException(const std::string& message);
  int MessageBox(const std::string& text, const std::string& caption, std::uint32_t flags);
  // The plain message window, captioned with the title.
  void ShowMessage(const std::string& text);

  // The hidden application window that owns the program's other windows,
  // made on first request.
  platform::Handle Handle();
  TPopupList& PopupList() { return *popupList_; }
  // The taskbar entry shows while a window of the program is visible.
  void UpdateTaskbarEntry();

  platform::LRESULT WindowProc(const platform::Message& message) override;

 private:
  // The application window, or none when the system cannot make it.
  platform::Handle BoxOwner();

  platform::System& system_;
  std::string title_;
  bool showMainForm_ = true;
  bool terminated_ = false;
  platform::Handle handle_ = 0;
  bool taskbarEntryShown_ = false;
  int messageWindowsOpen_ = 0;
  std::vector<std::unique_ptr<TCustomForm>> forms_;
  TCustomForm* mainForm_ = nullptr;
  std::unique_ptr<TPopupList> popupList_;
};

extern TApplication* Application;

// While a modal window is open, the program's other visible, enabled
// top-level windows are disabled; afterwards they are enabled again and the
// window that was active before is activated again if the modal window was
// still active.
class TTaskWindowsDisabled {
 public:
  explicit TTaskWindowsDisabled(platform::Handle modalWindow = 0);
  ~TTaskWindowsDisabled();
  TTaskWindowsDisabled(const TTaskWindowsDisabled&) = delete;
  TTaskWindowsDisabled& operator=(const TTaskWindowsDisabled&) = delete;

 private:
  platform::Handle modalWindow_;
  platform::Handle activeBefore_;
  std::vector<platform::Handle> disabled_;
};

// Makes a window of the framework; EOutOfResources with the system's reason
// when the system makes none.
platform::Handle CreateWindowChecked(platform::System& system,
                                     const platform::WindowDescription& description,
                                     platform::WindowProcedure* procedure);

// Runs an operation at the boundary of a window message, menu command or
// window event: a failure is shown in the error box and the program goes on.
template <class Operation>
void AtBoundary(Operation&& operation) {
  try {
    operation();
  } catch (...) {
    Application->HandleException();
  }
}
