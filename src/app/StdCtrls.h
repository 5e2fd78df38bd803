// The controls a form can hold: text labels and push buttons. Each becomes a
// window of the system when its form's window is made.
#pragma once

#include <cstdint>
#include <string>

#include "app/Classes.h"
#include "app/Font.h"
#include "platform/Platform.h"

class TCustomForm;

class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TControl() override;

  bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) override;

  const std::string& Caption() const { return caption_; }
  platform::Handle Handle() const { return handle_; }
  bool TabStop() const { return tabStop_; }
  int TabOrder() const { return tabOrder_; }

  // Makes the control's window on the form's window, scaled from the form's
  // design resolution to the display's.
  void CreateHandle(TCustomForm& form, int controlId);
  void DestroyHandle();
  // A notification of the control's window, from the WM_COMMAND it sent.
  virtual void Notify(std::uint32_t code) = 0;

 protected:
  virtual platform::WindowKind Kind() const = 0;
  virtual void Click();
  TCustomForm* Form() const;

  bool tabStop_ = false;

 private:
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string caption_;
  TFont font_;
  bool parentFont_ = true;
  platform::Cursor cursor_ = platform::Cursor::Default;
  int tabOrder_ = -1;
  TNotifyEvent onClick_;
  platform::Handle handle_ = 0;
};

// A single line of text that sizes itself to its text.
class TLabel : public TControl {
 public:
  using TControl::TControl;
  void Notify(std::uint32_t code) override;

 protected:
  platform::WindowKind Kind() const override { return platform::WindowKind::Label; }
};

class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner);
  bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) override;
  void Notify(std::uint32_t code) override;

 protected:
  platform::WindowKind Kind() const override { return platform::WindowKind::Button; }
  void Click() override;

 private:
  int modalResult_ = 0;
};
