#include "PicturePaneDialog.h"

#include <memory>

#include "platform/Platform.h"

namespace {

std::unique_ptr<platform::System> theSystem;

}  // namespace

bool StartSystem() {
  theSystem = platform::CreateSystem();
  return theSystem != nullptr;
}

void OpenPicturePaneDialog(const std::string& folder, const std::string& name) {
  platform::SaveFileRequest request;
  request.title = "Picture pane dialog";
  request.filter = {{"JPEG Image File (*.jpg)", "*.jpg"}};
  request.defaultExt = "jpg";
  request.initialDir = folder;
  request.fileName = name;
  request.flags = platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY |
                  platform::OFN_ENABLESIZING | platform::OFN_EXPLORER | platform::OFN_ENABLEHOOK |
                  platform::OFN_ENABLETEMPLATE;
  theSystem->GetSaveFileName(request);
}
