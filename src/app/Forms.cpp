/*
 * Implements forms, the application object with its message loop, and the disabling of windows
 * around modal ones. A form's Create reads its description into fields, while the real window is
 * made when Handle is first called. Run and ShowModal both take messages through
 * TApplication::HandleMessage, and the system hands them on to the WindowProc methods, which do
 * their work inside AtBoundary. Forms reach the application through the global Application, so it
 * must exist before a form makes, shows or hides its window. Both kinds of window share the
 * taskbar state kept by UpdateTaskbarEntry.
 */
#include "app/Forms.h"

#include <algorithm>
#include <new>

#include "app/DateFormat.h"
#include "app/DfmReader.h"
#include "app/Menus.h"
#include "app/StdCtrls.h"
#include "app/Streaming.h"
#include "app/SysUtils.h"
#include "app/SystemAccess.h"

// Set by TApplication's constructor and cleared at the end of its destructor; the form code uses
// it without a null check.
TApplication* Application = nullptr;

namespace {

// The error box's text: a message that ends in a character above "." gets a
// "." appended; one that ends in "." or lower ("!", ")", a space) stays.
std::string ErrorBoxText(const std::string& message) {
  // The cast makes bytes from 128 up compare as large, so a message that ends in one gets its full
  // stop whether or not char is signed.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace

// Null means that no handler is registered, and Dispatch then falls back on its own cases.
const std::function<void(TMessage&)>* TMessageMap::Find(std::uint32_t message) const {
  auto found = handlers_.find(message);
  return found == handlers_.end() ? nullptr : &found->second;
}

platform::Handle CreateWindowChecked(platform::System& system,
                                     const platform::WindowDescription& description,
                                     platform::WindowProcedure* procedure) {
  const platform::Handle window = system.CreateWindow(description, procedure);
  if (window == 0)
    throw EOutOfResources(SystemErrorOr(system.LastErrorText(), "Error creating window"));
  return window;
}

// --- Forms -------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TComponent(owner) {}

// Does nothing after BeforeDestruction, which has already cleared the handle; it serves a form
// destroyed without that call.
TCustomForm::~TCustomForm() { DestroyHandle(); }

void TCustomForm::Create() {
  TFormBinder binder;
  // The bindings must be there before the description is read, because SetProperty looks up
  // OnCreate and OnDestroy in them. OnCreate runs last and so finds the properties set.
  DefineBindings(binder);
  DefineMessages(messages_);
  ReadFormResource(*this, ResourceName(), binder);
  if (onCreate_) AtBoundary([this] { onCreate_(this); });
}

void TCustomForm::BeforeDestruction() {
  // DestroyForms calls this while the object is still whole. The OnDestroy handler runs with the
  // window hidden but its handle still valid.
  Hide();
  if (onDestroy_) AtBoundary([this] { onDestroy_(this); });
  DestroyHandle();
}

bool TCustomForm::SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) {
  if (name == "Left") return ReadInteger(value, left_);
  if (name == "Top") return ReadInteger(value, top_);
  if (name == "Width") return ReadInteger(value, width_);
  if (name == "Height") return ReadInteger(value, height_);
  if (name == "ClientWidth") return ReadInteger(value, clientWidth_);
  if (name == "ClientHeight") return ReadInteger(value, clientHeight_);
  if (name == "PixelsPerInch") return ReadInteger(value, pixelsPerInch_);
  // Accepted so that the description loads, but the number is not used.
  if (name == "TextHeight") return value.IsInteger();
  if (name == "Caption" && value.IsString()) {
    caption_ = value.Text();
    return true;
  }
  if (name == "Color") return ReadColor(value, color_);
  if (name.starts_with("Font.")) return font_.SetProperty(name.substr(5), value);
  if (name == "BorderStyle" && value.IsIdentifier()) {
    toolWindow_ = value.Text() == "bsToolWindow";
    return toolWindow_ || value.Text() == "bsSizeable";
  }
  if (name == "BorderIcons" && value.IsSet()) {
    systemMenu_ = value.Contains("biSystemMenu");
    return true;
  }
  if (name == "Position" && value.IsIdentifier()) {
    if (value.Text() == "poScreenCenter")
      position_ = TPosition::poScreenCenter;
    else if (value.Text() == "poDesigned")
      position_ = TPosition::poDesigned;
    else
      return false;
    return true;
  }
  // Only False is accepted: a form becomes visible through Show, not through its description.
  if (name == "Visible" && value.IsIdentifier()) return value.Text() == "False";
  if (name == "OnCreate" && value.IsIdentifier()) {
    onCreate_ = binder.FindEvent(value.Text());
    return true;
  }
  if (name == "OnDestroy" && value.IsIdentifier()) {
    onDestroy_ = binder.FindEvent(value.Text());
    return true;
  }
  return TComponent::SetProperty(name, value, binder);
}

bool TCustomForm::AddChild(TComponent& child) {
  if (auto* control = dynamic_cast<TControl*>(&child)) {
    // The list holds plain pointers and does not own the controls. Its order decides their ids and
    // the order in which their windows are made.
    controls_.push_back(control);
    return true;
  }
  // Components that are not controls (menus, dialogs) have no place on the
  // window; they only belong to the form.
  return true;
}

platform::Handle TCustomForm::Handle() {
  if (handle_ == 0) CreateHandle();
  return handle_;
}

void TCustomForm::CreateHandle() {
  platform::System& system = TheSystem();
  const int ppi = system.ScreenPixelsPerInch();
  platform::WindowDescription description;
  // The main window of a program that never shows it only receives messages.
  const bool neverShown = !Application->ShowMainForm() && Application->MainForm() == nullptr;
  description.kind = neverShown ? platform::WindowKind::Hidden : platform::WindowKind::Form;
  description.parent = Application->Handle();
  description.caption = caption_;
  description.bounds = {left_, top_, left_ + width_, top_ + height_};
  description.clientWidth = ScaleToDisplay(clientWidth_, ppi, pixelsPerInch_);
  description.clientHeight = ScaleToDisplay(clientHeight_, ppi, pixelsPerInch_);
  description.toolWindow = toolWindow_;
  description.systemMenu = systemMenu_;
  description.color = color_;
  description.font = font_.Scaled(ppi, pixelsPerInch_);
  // The handle is stored before the controls are created, so a control that asks the form for
  // Handle gets this window and does not start a second creation.
  handle_ = CreateWindowChecked(system, description, this);
  int controlId = 0;
  for (TControl* control : controls_) control->CreateHandle(*this, ++controlId);
}

void TCustomForm::DestroyHandle() {
  if (handle_ == 0) return;
  // The controls let go of their windows while the parent window still exists.
  for (TControl* control : controls_) control->DestroyHandle();
  TheSystem().DestroyWindow(handle_);
  handle_ = 0;
}

void TCustomForm::Show() {
  // Makes the window if need be; PlaceOnFirstShowing relies on handle_ being set.
  platform::Handle handle = Handle();
  if (visible_) return;
  PlaceOnFirstShowing();
  // Set before UpdateTaskbarEntry, which counts visible forms by this flag. Hide clears it before
  // its own call for the same reason.
  visible_ = true;
  Application->UpdateTaskbarEntry();
  TheSystem().ShowWindow(handle, true);
}

void TCustomForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  TheSystem().ShowWindow(handle_, false);
  Application->UpdateTaskbarEntry();
}

void TCustomForm::PlaceOnFirstShowing() {
  if (position_ != TPosition::poScreenCenter) return;
  platform::System& system = TheSystem();
  platform::Rect frame = system.GetWindowRect(handle_);
  // A frame 800 wide on a screen of 1920 starts at 560; one wider than the screen starts at 0, not
  // to the left of it.
  int left = std::max(0, (system.GetSystemMetrics(platform::SM_CXSCREEN) - frame.Width()) / 2);
  int top = std::max(0, (system.GetSystemMetrics(platform::SM_CYSCREEN) - frame.Height()) / 2);
  system.MoveWindow(handle_, left, top);
  // From now on the window stays wherever the user leaves it.
  position_ = TPosition::poDesigned;
}

void TCustomForm::FocusFirstControl() {
  const TControl* first = nullptr;
  // The lowest tab order wins; between equal ones the strict comparison keeps the control that
  // comes first in the list.
  for (const TControl* control : controls_)
    if (control->TabStop() && (first == nullptr || control->TabOrder() < first->TabOrder()))
      first = control;
  if (first != nullptr) TheSystem().SetFocus(first->Handle());
}

void TCustomForm::Close() {
  if (modal_) {
    // Only records the answer; the loop in ShowModal sees it and does the hiding.
    modalResult_ = mrCancel;
  } else if (Application->IsMainForm(this)) {
    Application->Terminate();
  } else {
    Hide();
  }
}

int TCustomForm::ShowModal() {
  if (visible_ || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  platform::System& system = TheSystem();
  platform::Handle handle = Handle();
  modal_ = true;
  // A result left from an earlier showing would end the loop after its first pass.
  modalResult_ = mrNone;
  {
    // Made before Show, with the form's own handle exempt, so that the form stays usable while the
    // others are disabled.
    TTaskWindowsDisabled disabled(handle);
    Show();
    system.SetActiveWindow(handle);
    FocusFirstControl();
    do {
      Application->HandleMessage();
      // When the program is ending, a modal form must not keep its loop running; the loops outside
      // it see the same flag.
      if (Application->Terminated()) modalResult_ = mrCancel;
    } while (modalResult_ == mrNone);
  }
  // Hidden only after the block has enabled the other windows. The other way round, Windows could
  // find no enabled window here and activate another program's.
  Hide();
  modal_ = false;
  return modalResult_;
}

platform::LRESULT TCustomForm::WindowProc(const platform::Message& message) {
  TMessage m{message.message, message.wParam, message.lParam, 0};
  AtBoundary([&] { Dispatch(message.window, m); });
  return m.Result;
}

void TCustomForm::Dispatch(platform::Handle window, TMessage& message) {
  // Registered handlers come first and replace the handling below: one for WM_CLOSE keeps Close
  // from being called here.
  if (const auto* handler = messages_.Find(message.Msg)) {
    (*handler)(message);
    return;
  }
  switch (message.Msg) {
    case platform::WM_CLOSE:
      Close();
      return;
    case platform::WM_COMMAND:
      // The sender is found by its window handle in LParam. The test for zero keeps a menu
      // command, whose LParam is 0, from matching a control that has no window yet.
      for (TControl* control : controls_)
        if (control->Handle() != 0 &&
            control->Handle() == static_cast<platform::Handle>(message.LParam)) {
          // The high word is the notification code: 0x03000002 passes 0x300 on.
          control->Notify(message.WParam >> 16);
          return;
        }
      return;
    default:
      message.Result =
          TheSystem().DefWindowProc({window, message.Msg, message.WParam, message.LParam});
  }
}

// --- The application -----------------------------------------------------------

TApplication::TApplication(platform::System& system) : TComponent(nullptr), system_(system) {
  Application = this;
}

TApplication::~TApplication() {
  // Forms go first, because hiding them still uses Application, the taskbar state and the
  // application window. The global is cleared last for the same reason.
  DestroyForms();
  popupList_.reset();
  if (handle_ != 0) system_.DestroyWindow(handle_);
  Application = nullptr;
}

void TApplication::Initialize() {
  popupList_ = std::make_unique<TPopupList>();
  FormatSettings.Read(system_);
}

platform::Handle TApplication::Handle() {
  // The application window comes into being when first needed, captioned
  // with the title set during start-up.
  if (handle_ == 0) {
    platform::WindowDescription description;
    description.kind = platform::WindowKind::Application;
    description.caption = title_;
    handle_ = CreateWindowChecked(system_, description, this);
  }
  return handle_;
}

platform::Handle TApplication::BoxOwner() {
  try {
    return Handle();
  } catch (const EOutOfResources&) {
    // Without the application window the box shows all the same, and tells
    // what failed.
    return 0;
  }
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    // The newest form goes first, and it stays in the list while its handler runs. mainForm_ is
    // cleared before the form is freed, so WM_CLOSE cannot reach a dead one.
    forms_.back()->BeforeDestruction();
    if (forms_.back().get() == mainForm_) mainForm_ = nullptr;
    forms_.pop_back();
  }
}

void TApplication::Run() {
  do HandleMessage();
  while (!terminated_);
}

void TApplication::HandleMessage() {
  platform::Message message;
  // One call handles at most one message, so that ShowModal can check its result in between. After
  // a wait it returns empty-handed, and the next call picks the message up.
  if (!system_.PeekMessage(message)) {
    system_.WaitMessage();
    return;
  }
  // PeekMessage does not report the quit message through its result as GetMessage does, so it is
  // recognised here.
  if (message.message == platform::WM_QUIT) {
    terminated_ = true;
    return;
  }
  system_.TranslateMessage(message);
  system_.DispatchMessage(message);
}

// Only posts the request; terminated_ is set when the loop takes the message out.
void TApplication::Terminate() { system_.PostQuitMessage(0); }

void TApplication::HandleException() {
  try {
    // Throws the current exception again to sort it by type, so this may be called only while one
    // is being handled; otherwise the program would be terminated.
    throw;
  } catch (const std::bad_alloc&) {
    ShowException(EOutOfMemory().Message());
  } catch (const Exception& e) {
    ShowException(e.Message());
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TApplication::ShowException(const std::string& message) {
  MessageBox(ErrorBoxText(message), title_, platform::MB_OK | platform::MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption,
                             std::uint32_t flags) {
  const platform::Handle owner = BoxOwner();
  TTaskWindowsDisabled disabled;
  return system_.MessageBox(owner, text, caption, flags);
}

void TApplication::ShowMessage(const std::string& text) {
  // Unlike MessageBox, this lets EOutOfResources through when the application window cannot be
  // made.
  const platform::Handle owner = Handle();
  TTaskWindowsDisabled disabled;
  // A count and not a flag, so that with nested message windows the taskbar entry stays until the
  // last one closes.
  ++messageWindowsOpen_;
  UpdateTaskbarEntry();
  system_.ShowMessageWindow(owner, title_, text);
  --messageWindowsOpen_;
  UpdateTaskbarEntry();
}

void TApplication::UpdateTaskbarEntry() {
  bool anyVisible =
      messageWindowsOpen_ > 0 ||
      std::any_of(forms_.begin(), forms_.end(), [](const auto& form) { return form->Visible(); });
  // The system is called only on a change, so showing a second form does not show the entry again.
  if (anyVisible == taskbarEntryShown_) return;
  taskbarEntryShown_ = anyVisible;
  system_.ShowWindow(Handle(), anyVisible);
}

platform::LRESULT TApplication::WindowProc(const platform::Message& message) {
  platform::LRESULT result = 0;
  AtBoundary([&] {
    switch (message.message) {
      case platform::WM_CLOSE:
        // Closing the application window closes the main window, which ends
        // the program; while the main form is still being created there is
        // none to close, and the request ends the program all the same.
        if (mainForm_ != nullptr)
          mainForm_->Close();
        else
          Terminate();
        break;
      case platform::WM_ENDSESSION:
        // A wParam of zero means that the session goes on after all. Otherwise the flag is set
        // directly, without waiting for a posted quit message.
        if (message.wParam != 0) terminated_ = true;
        break;
      case platform::WM_WININICHANGE:
        // Replaces the settings read in Initialize, so dates formatted from now on follow the
        // user's change.
        FormatSettings.Read(system_);
        break;
      default:
        result = system_.DefWindowProc(message);
    }
  });
  return result;
}

// --- Modal windows --------------------------------------------------------------

TTaskWindowsDisabled::TTaskWindowsDisabled(platform::Handle modalWindow)
    : modalWindow_(modalWindow), activeBefore_(TheSystem().GetActiveWindow()) {
  platform::System& system = TheSystem();
  for (platform::Handle handle : system.VisibleTopLevelWindows()) {
    // Windows already disabled are left out, so nested instances undo only their own work: if an
    // outer one disabled the main window, the end of an inner one does not enable it.
    if (handle == modalWindow_ || !system.IsWindowEnabled(handle)) continue;
    system.EnableWindow(handle, false);
    disabled_.push_back(handle);
  }
}

TTaskWindowsDisabled::~TTaskWindowsDisabled() {
  platform::System& system = TheSystem();
  for (platform::Handle handle : disabled_) system.EnableWindow(handle, true);
  // Focus goes back only if the modal window is still the active one, or if none was named; a
  // window activated in the meantime keeps it.
  if (activeBefore_ != 0 && (modalWindow_ == 0 || system.GetActiveWindow() == modalWindow_))
    system.SetActiveWindow(activeBefore_);
}
