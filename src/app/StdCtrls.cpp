/*
 * Gives labels and buttons their properties, their windows and their clicks. SetProperty stores
 * design-time values as they are read, and CreateHandle later scales them to the display and makes
 * the window under the form's. Notification codes then come in through Notify, which passes a
 * click on to Click and so to the bound event.
 */
#include "app/StdCtrls.h"

#include "app/DfmReader.h"
#include "app/Forms.h"
#include "app/Streaming.h"
#include "app/SystemAccess.h"

TControl::~TControl() { DestroyHandle(); }

bool TControl::SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) {
  if (name == "Left") return ReadInteger(value, left_);
  if (name == "Top") return ReadInteger(value, top_);
  if (name == "Width") return ReadInteger(value, width_);
  if (name == "Height") return ReadInteger(value, height_);
  if (name == "TabOrder") return ReadInteger(value, tabOrder_);
  if (name == "Caption" && value.IsString()) {
    caption_ = value.Text();
    return true;
  }
  // The prefix is cut off, so "Font.Name" reaches the font as "Name". Any font property of its own
  // detaches the control from the form's font; a ParentFont read afterwards decides anew.
  if (name.starts_with("Font.")) {
    parentFont_ = false;
    return font_.SetProperty(name.substr(5), value);
  }
  if (name == "ParentFont" && value.IsIdentifier()) {
    parentFont_ = value.Text() == "True";
    return true;
  }
  if (name == "Cursor" && value.IsIdentifier()) {
    if (value.Text() == "crHandPoint")
      cursor_ = platform::Cursor::HandPoint;
    else if (value.Text() == "crDefault")
      cursor_ = platform::Cursor::Default;
    else
      return false;
    return true;
  }
  if (name == "OnClick" && value.IsIdentifier()) {
    onClick_ = binder.FindEvent(value.Text());
    return true;
  }
  return TComponent::SetProperty(name, value, binder);
}

void TControl::CreateHandle(TCustomForm& form, int controlId) {
  const int ppi = TheSystem().ScreenPixelsPerInch();
  const int design = form.PixelsPerInch();
  platform::WindowDescription description;
  description.kind = Kind();
  description.parent = form.Handle();
  description.caption = caption_;
  description.bounds.left = ScaleToDisplay(left_, ppi, design);
  description.bounds.top = ScaleToDisplay(top_, ppi, design);
  // The edge is the scaled left plus the scaled width, so controls of equal designed width come
  // out equally wide wherever they stand.
  description.bounds.right = description.bounds.left + ScaleToDisplay(width_, ppi, design);
  description.bounds.bottom = description.bounds.top + ScaleToDisplay(height_, ppi, design);
  description.color = form.Color();
  description.font = (parentFont_ ? form.Font() : font_).Scaled(ppi, design);
  description.cursor = cursor_;
  description.autoSize = Kind() == platform::WindowKind::Label;
  description.tabStop = tabStop_;
  description.controlId = controlId;
  // Controls report to their form; they need no procedure of their own.
  handle_ = TheSystem().CreateWindow(description, nullptr);
}

// Clearing the handle makes a second call do nothing, so the destructor can call this whether or
// not the window was destroyed earlier.
void TControl::DestroyHandle() {
  if (handle_ == 0) return;
  TheSystem().DestroyWindow(handle_);
  handle_ = 0;
}

void TControl::Click() {
  if (onClick_) onClick_(this);
}

// Null when the owner is not a form, so callers have to check.
TCustomForm* TControl::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

void TLabel::Notify(std::uint32_t code) {
  // In a double click only the first press and release count.
  if (code == platform::STN_CLICKED) Click();
}

TButton::TButton(TComponent* owner) : TControl(owner) { tabStop_ = true; }

bool TButton::SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) {
  if (name == "ModalResult") return ReadInteger(value, modalResult_);
  return TControl::SetProperty(name, value, binder);
}

void TButton::Notify(std::uint32_t code) {
  if (code == platform::BN_CLICKED) Click();
}

void TButton::Click() {
  // Set before the event runs, so the handler has the last word: with a ModalResult of 2 the form
  // holds mrCancel, and a handler that calls SetModalResult(mrNone) puts it back to 0.
  if (TCustomForm* form = Form()) form->SetModalResult(modalResult_);
  TControl::Click();
}
