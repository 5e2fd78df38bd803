/*
 * Runs the program from start to exit code, creating MainForm first so that it becomes the main
 * form, and destroying both forms while the application object still exists.
 */
#include "app/Korvane.h"

#include "Unit1.h"
#include "Unit2.h"
#include "app/Forms.h"
#include "app/SystemAccess.h"

int KorvaneMain(platform::System& system) {
  SystemInstallation installation(system);
  {
    TApplication application(system);
    Application->Initialize();
    Application->SetShowMainForm(false);
    Application->SetTitle("Korvane");
    Application->CreateForm(MainForm);
    Application->CreateForm(AboutForm);
    Application->Run();
    Application->DestroyForms();
  }
  MainForm = nullptr;
  AboutForm = nullptr;
  return 0;
}
