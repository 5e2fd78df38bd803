// The save dialog: Qt's own file dialog in save mode, the same on every
// desktop, with a pane that previews the picture in the selected file.
#pragma once

#include <QFileDialog>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/qt/LastError.h"
#include "platform/qt/MessageQueue.h"
#include "platform/qt/RememberedIcons.h"
#include "platform/qt/WindowTable.h"

namespace platform::qt {

// Every capture gets a dialog of its own, nested captures too. Building one
// takes longer than the rest of the way from the key to the dialog, so the
// next one is built while the program waits after a capture (or after the
// start), and a closed one is destroyed then, after its capture has written
// the file.
enum class SaveDialogResult { Chosen, Cancelled, Failed };

class SaveDialogs {
 public:
  SaveDialogs(WindowTable& windows, MessageQueue& queue, LastError& error);
  ~SaveDialogs();
  SaveDialogs(const SaveDialogs&) = delete;
  SaveDialogs& operator=(const SaveDialogs&) = delete;

  // Chosen with request.fileName set to the chosen full path; Cancelled
  // when the user cancelled or the quit message came; Failed, with the
  // reason in the last error, when the dialog could not be made.
  SaveDialogResult Run(SaveFileRequest& request);

 private:
  // nullptr, with the system's reason, when a thread the dialog needs could
  // not start.
  std::unique_ptr<QFileDialog> Take(QString& failure);
  std::unique_ptr<QFileDialog> Build(QString& failure);
  // Destroys the closed dialogs and builds the next one.
  void Tidy();

  WindowTable& windows_;
  MessageQueue& queue_;
  LastError& error_;
  RememberedFileIcons icons_;
  std::unique_ptr<QFileDialog> next_;
  std::vector<std::unique_ptr<QFileDialog>> closed_;
  QTimer tidy_;
};

}  // namespace platform::qt
