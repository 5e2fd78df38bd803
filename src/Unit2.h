// The About window: product name and version, the copyright line, a link to
// the web page, a link for a mail to the author, and OK.
#pragma once

#include "app/Forms.h"
#include "app/StdCtrls.h"

class TAboutForm : public TForm {
 public:
  using TForm::TForm;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* WebsiteLabel = nullptr;
  TLabel* EmailLabel = nullptr;
  TButton* Button1 = nullptr;

  void WebsiteLabelClick(TObject* sender);
  void EmailLabelClick(TObject* sender);

 protected:
  const char* ResourceName() const override { return "Unit2.dfm"; }
  void DefineBindings(TFormBinder& binder) override;
};

extern TAboutForm* AboutForm;
