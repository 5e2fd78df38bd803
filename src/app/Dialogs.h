// The file-save dialog with a picture pane, as a component of a form.
#pragma once

#include <cstdint>
#include <string>

#include "app/Classes.h"

class TSavePictureDialog : public TComponent {
 public:
  using TComponent::TComponent;

  bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder) override;

  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(std::string dir) { initialDir_ = std::move(dir); }
  // After a confirmed dialog, the full path the user chose.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

  // Opens the dialog and waits until it closes; false when the user
  // cancelled. EOutOfResources, with the system's reason, when the system
  // says the dialog could not open.
  bool Execute();

 private:
  std::string title_;
  std::string filter_;  // "description|pattern|description|pattern..."
  int filterIndex_ = 1;
  std::string defaultExt_;
  std::uint32_t options_ = 0;
  std::string initialDir_;
  std::string fileName_;
};
