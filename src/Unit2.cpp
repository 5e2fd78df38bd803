#include "Unit2.h"

#include "app/Streaming.h"
#include "app/SystemAccess.h"

TAboutForm* AboutForm = nullptr;

namespace {

constexpr char kWebsite[] = "https://korvane.example/";
// One fixed text: the space in the subject stays a plain space.
constexpr char kMailTo[] = "mailto:author@korvane.example?subject=Korvane 0.1";

}  // namespace

void TAboutForm::DefineBindings(TFormBinder& binder) {
  binder.Field("Label1", Label1);
  binder.Field("Label2", Label2);
  binder.Field("WebsiteLabel", WebsiteLabel);
  binder.Field("EmailLabel", EmailLabel);
  binder.Field("Button1", Button1);
  binder.Event("WebsiteLabelClick", this, &TAboutForm::WebsiteLabelClick);
  binder.Event("EmailLabelClick", this, &TAboutForm::EmailLabelClick);
}

void TAboutForm::WebsiteLabelClick(TObject*) {
  TheSystem().ShellExecute(Handle(), "open", kWebsite);
}

void TAboutForm::EmailLabelClick(TObject*) { TheSystem().ShellExecute(Handle(), "open", kMailTo); }
