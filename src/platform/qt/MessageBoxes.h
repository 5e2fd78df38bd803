// The system's message box and the program's plain message window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/MessageQueue.h"
#include "platform/qt/WindowTable.h"

namespace platform::qt {

// Returns the Windows number of the button that closed the box (IDOK, or
// IDCANCEL when the quit message closed it).
int RunMessageBox(Handle owner, const std::string& text, const std::string& caption,
                  std::uint32_t flags, WindowTable& windows, MessageQueue& queue);

void RunMessageWindow(Handle owner, const std::string& caption, const std::string& text,
                      WindowTable& windows, MessageQueue& queue);

}  // namespace platform::qt
