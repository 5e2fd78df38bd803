/*
 * Holds the settings of a save dialog and runs it. SetProperty fills the fields from the window
 * description and passes names it does not handle to TComponent. Execute copies the fields into a
 * request, keeps the program's other windows disabled while the system shows the dialog, and then
 * throws, stores the chosen path or reports a cancel.
 */
#include "app/Dialogs.h"

#include <map>
#include <optional>

#include "app/DfmReader.h"
#include "app/Forms.h"
#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

bool ReadOptions(const TDfmValue& value, std::uint32_t& flags) {
  static const std::map<std::string, std::uint32_t, std::less<>> options = {
      {"ofOverwritePrompt", platform::OFN_OVERWRITEPROMPT},
      {"ofHideReadOnly", platform::OFN_HIDEREADONLY},
      {"ofEnableSizing", platform::OFN_ENABLESIZING},
  };
  if (!value.IsSet()) return false;
  flags = 0;
  for (const std::string& item : value.Items()) {
    auto found = options.find(item);
    // One unknown option refuses the whole property; flags then holds just the options read before
    // it.
    if (found == options.end()) return false;
    flags |= found->second;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = filter.find('|', start);
    // With no further bar, npos as the length takes the rest of the text, so even an empty filter
    // yields one part.
    parts.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // "Bitmaps|*.bmp|All|*.*" gives two pairs; a last description without a pattern is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

}  // namespace

bool TSavePictureDialog::SetProperty(std::string_view name, const TDfmValue& value,
                                     TFormBinder& binder) {
  if (value.IsString()) {
    if (name == "Title")
      title_ = value.Text();
    else if (name == "Filter")
      filter_ = value.Text();
    else if (name == "DefaultExt")
      defaultExt_ = value.Text();
    else
      return TComponent::SetProperty(name, value, binder);
    return true;
  }
  if (name == "FilterIndex" && value.IsInteger()) {
    filterIndex_ = static_cast<int>(value.AsInteger());
    return true;
  }
  if (name == "Options") return ReadOptions(value, options_);
  return TComponent::SetProperty(name, value, binder);
}

bool TSavePictureDialog::Execute() {
  platform::SaveFileRequest request;
  request.owner = Application->Handle();
  request.title = title_;
  request.filter = SplitFilter(filter_);
  request.filterIndex = filterIndex_;
  request.defaultExt = defaultExt_;
  request.initialDir = initialDir_;
  request.fileName = fileName_.substr(0, platform::kMaxPath);
  // The picture pane comes from the dialog's template and its hook.
  request.flags =
      options_ | platform::OFN_EXPLORER | platform::OFN_ENABLEHOOK | platform::OFN_ENABLETEMPLATE;
  platform::System& system = TheSystem();
  bool chosen;
  std::optional<std::string> failure;
  {
    TTaskWindowsDisabled disabled;
    chosen = system.GetSaveFileName(request);
    // The reason is read before the block ends, since enabling the windows again makes system
    // calls that could replace it. The throw waits until they are enabled.
    if (!chosen && system.SaveDialogFailed()) failure = system.LastErrorText();
  }
  // A dialog that never opened is no answer of the user's.
  if (failure) throw EOutOfResources(SystemErrorOr(*failure, "The save dialog cannot be opened"));
  // After a cancel the earlier name stays, ready for the next Execute.
  if (chosen) fileName_ = request.fileName;
  return chosen;
}
