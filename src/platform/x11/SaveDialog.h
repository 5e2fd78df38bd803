// The save dialog: Qt's own file dialog in save mode, the same on every
// desktop, with a pane that previews the picture in the selected file.
#pragma once

#include "LastError.h"
#include "MessageQueue.h"
#include "WindowTable.h"
#include "platform/Platform.h"

namespace platform::x11 {

// True with request.fileName set to the chosen full path; false when the
// user cancelled, the quit message came, or the path does not fit.
bool RunSaveDialog(SaveFileRequest& request, WindowTable& windows, MessageQueue& queue,
                   LastError& error);

}  // namespace platform::x11
