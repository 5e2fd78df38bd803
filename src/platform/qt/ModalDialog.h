// Runs one of Qt's dialogs the way the program's modal windows run: the
// dialog's own event loop goes on while the program's messages keep being
// delivered. Qt's modality stays off, since it would block every other
// window, even one the program opens above the dialog; the program itself
// disables the windows a modal window has to block.
#pragma once

#include <QDialog>
#include <functional>

#include "platform/qt/MessageQueue.h"
#include "platform/qt/WindowTable.h"

namespace platform::qt {

// Returns the dialog's result once it has closed. `cancel` closes it as
// cancelled when the quit message comes; by default it rejects the dialog.
int RunModalDialog(QDialog& dialog, WindowTable& windows, MessageQueue& queue,
                   std::function<void()> cancel = nullptr);

// Centres the window across the primary screen's free area, with the
// `shareAbove`-th part of the free height above it.
void PlaceOnPrimaryScreen(QWidget& window, int shareAbove);

}  // namespace platform::qt
