// The system's modal dialogs: the save dialog, the message box and the
// message window.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/sim/SimSystem.h"
#include "platform/sim/SystemMessages.h"

namespace platform::sim {

namespace {

// The size of the save dialog; smaller screens clip it.
constexpr int kSaveDialogWidth = 560;
constexpr int kSaveDialogHeight = 420;
// The system message font's height, and the parts around a box's text.
constexpr int kMessageFontHeight = 13;
constexpr int kMessageMargin = 16;
constexpr int kMessageButtonHeight = 25;
constexpr const char* kNameBufferTooSmall = "The buffer for the file name is too small.";

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

// A leading delimiter or a drive letter with a colon is enough, so "C:shot" counts as absolute too
// and is not joined to the initial folder.
bool IsAbsolute(const std::string& path) {
  return (!path.empty() && IsDelimiter(path[0])) ||
         (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':');
}

bool HasExtension(const std::string& path) {
  // The reverse search stops at the last delimiter and base() gives the position just after it, or
  // the start of the path when there is none. A dot in a folder name thus does not count:
  // "C:\a.b\shot" has no extension, while "shot." has one.
  const auto lastDelimiter = std::find_if(path.rbegin(), path.rend(), IsDelimiter).base();
  return std::find(lastDelimiter, path.end(), '.') != path.end();
}

bool Exists(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw for a failed query; such a path counts as not
  // existing.
  return std::filesystem::exists(std::filesystem::path(path), error);
}

// Flattens the filter list into one string for the call record, with a bar after each part: an
// entry "PNG" with "*.png" becomes "PNG|*.png|".
std::string FilterText(const platform::SaveFileRequest& request) {
  std::string text;
  for (const auto& [description, pattern] : request.filter) {
    text += description + "|" + pattern + "|";
  }
  return text;
}

}  // namespace

platform::Rect SimSystem::CentredRect(int width, int height) const {
  // A window larger than the screen starts at 0 and runs over the right or bottom edge. On a
  // screen 1000 wide, a width of 200 gives left 400 and right 600.
  const int left = std::max(0, (screen_.Width() - width) / 2);
  const int top = std::max(0, (screen_.Height() - height) / 2);
  return {left, top, left + width, top + height};
}

// Makes the window of a modal dialog, disables its owner and takes the activation. The returned
// frame holds what CloseModalFrame needs to undo this, so each frame must be closed through that
// method.
ModalFrame SimSystem::OpenModalFrame(SystemWindow kind, Handle owner, const std::string& caption,
                                     const platform::Rect& rect) {
  platform::WindowDescription description;
  description.kind = platform::WindowKind::Hidden;
  // An owner that is no known window is replaced by 0, and the dialog then opens without a parent.
  description.parent = windows_.Find(owner) != nullptr ? owner : 0;
  description.caption = caption;
  description.bounds = rect;
  ModalFrame frame;
  frame.window = handles_.Next();
  windows_.Create(frame.window, description, nullptr, kind);
  windows_.Show(frame.window, true);
  frame.owner = description.parent;
  if (WindowInfo* ownerInfo = windows_.Find(frame.owner)) {
    // Kept so that closing a dialog over an owner that was already disabled, say by an outer
    // dialog, does not enable it too early.
    frame.ownerWasEnabled = ownerInfo->enabled;
    ownerInfo->enabled = false;
  }
  // Must be read before SetActive puts the new frame in its place.
  frame.previousActive = windows_.Active();
  windows_.SetActive(frame.window);
  return frame;
}

void SimSystem::CloseModalFrame(const ModalFrame& frame) {
  if (WindowInfo* owner = windows_.Find(frame.owner); owner != nullptr && frame.ownerWasEnabled) {
    owner->enabled = true;
  }
  // Asked before Destroy, while the frame still exists. If another window has become active in the
  // meantime, it keeps the activation.
  const bool wasActive = windows_.Active() == frame.window;
  windows_.Destroy(frame.window);
  if (wasActive) {
    // The window that was active before may have been destroyed while the modal loop ran; then no
    // window is made active.
    windows_.SetActive(windows_.Find(frame.previousActive) != nullptr ? frame.previousActive : 0);
  }
}

// Blocks in a nested loop until a step of the script or the quit message closes the dialog. The
// caller's request changes only on confirmation, when fileName receives the full path.
bool SimSystem::GetSaveFileName(platform::SaveFileRequest& request) {
  const std::size_t call =
      record_.Begin("GetSaveFileName",
                    {request.owner, request.title, request.initialDir, request.fileName,
                     request.defaultExt, request.flags, request.filterIndex, FilterText(request)});
  // Set anew by each call, so SaveDialogFailed speaks of the latest one. A cancel by the user
  // leaves it false.
  saveDialogFailed_ = Failing(call);
  if (saveDialogFailed_) {
    record_.End(call, 0);
    return false;
  }
  if (request.fileName.size() > platform::kMaxPath) {
    Misuse("GetSaveFileName with a proposed name longer than the name buffer");
    SetError(kNameBufferTooSmall);
    record_.End(call, 0);
    return false;
  }
  const int width = std::min(kSaveDialogWidth, screen_.Width());
  const int height = std::min(kSaveDialogHeight, screen_.Height());
  const int left = (screen_.Width() - width) / 2;
  // A third of the free height lies above the dialog: on a screen 1080 high, (1080 - 420) / 3 puts
  // the top at 220.
  const int top = (screen_.Height() - height) / 3;
  // The reference is used throughout the loop, during which a nested call may add another record.
  // Appending to a deque keeps references to its elements valid; a vector could move them. The
  // record also stays after closing, for the test to look at.
  SaveDialog& dialog = saveDialogs_.emplace_back();
  dialog.frame = OpenModalFrame(SystemWindow::SaveDialog, request.owner, request.title,
                                {left, top, left + width, top + height});
  dialog.request = request;
  RunModalLoop([&] { return dialog.open; }, [&] { CloseSaveDialog(dialog, false); });
  if (dialog.confirmed) request.fileName = dialog.chosenPath;
  record_.End(call, dialog.confirmed ? 1 : 0);
  return dialog.confirmed;
}

bool SimSystem::SaveDialogFailed() {
  record_.Add("SaveDialogFailed", {}, std::int64_t{saveDialogFailed_});
  return saveDialogFailed_;
}

SaveDialog* SimSystem::SaveDialogOf(Handle window) {
  for (SaveDialog& dialog : saveDialogs_) {
    if (dialog.open && dialog.frame.window == window) return &dialog;
  }
  return nullptr;
}

// Searches from the newest record back, so that with nested dialogs the one opened last gets the
// answer.
SaveDialog* SimSystem::TopSaveDialog() {
  for (auto dialog = saveDialogs_.rbegin(); dialog != saveDialogs_.rend(); ++dialog) {
    if (dialog->open) return &*dialog;
  }
  return nullptr;
}

// Turns the typed name, or the proposed one if none is given, into a full path. With the folder
// "C:\Pics" and the default extension "png", "shot" becomes "C:\Pics\shot.png". The dialog then
// closes, or stays open with a question that ConfirmReplace must answer.
void SimSystem::AnswerSaveDialog(SaveDialog& dialog, const std::optional<std::string>& name) {
  if (dialog.replacing) {
    Fatal("the save dialog asks whether to replace " + *dialog.replacing +
          "; a name cannot be typed now");
  }
  std::string path = name.value_or(dialog.request.fileName);
  // An empty name does not close the dialog.
  if (path.empty()) return;
  const std::string& folder = dialog.request.initialDir;
  if (!IsAbsolute(path) && !folder.empty()) {
    path = IsDelimiter(folder.back()) ? folder + path : folder + delimiter_ + path;
  }
  if (!HasExtension(path) && !dialog.request.defaultExt.empty()) {
    path += "." + dialog.request.defaultExt;
  }
  // Checked only now because the folder and the extension count towards the length as well.
  if (path.size() > platform::kMaxPath) {
    SetError(kNameBufferTooSmall);
    CloseSaveDialog(dialog, false);
    return;
  }
  // While `replacing` is set the dialog stays open and its loop goes on; typing another name in
  // that state is a broken flow.
  if ((dialog.request.flags & platform::OFN_OVERWRITEPROMPT) != 0 && Exists(path)) {
    dialog.replacing = path;
    return;
  }
  dialog.chosenPath = path;
  CloseSaveDialog(dialog, true);
}

void SimSystem::ConfirmReplace(SaveDialog& dialog, bool replace) {
  if (!dialog.replacing) Fatal("the save dialog asks nothing about replacing a file");
  // Copied first, because the reset on the next line destroys the string.
  const std::string path = *dialog.replacing;
  dialog.replacing.reset();
  // A refusal only withdraws the question: the dialog is still open and can be given another name.
  if (!replace) return;
  dialog.chosenPath = path;
  CloseSaveDialog(dialog, true);
}

void SimSystem::CloseSaveDialog(SaveDialog& dialog, bool confirmed) {
  // Ends the loop in GetSaveFileName, which tests this flag and afterwards reads `confirmed` from
  // the same record.
  dialog.open = false;
  dialog.confirmed = confirmed;
  CloseModalFrame(dialog.frame);
}

int SimSystem::MessageBox(Handle owner, const std::string& text, const std::string& caption,
                          std::uint32_t flags) {
  const std::size_t call = record_.Begin("MessageBox", {owner, text, caption, flags});
  if (Failing(call)) {
    record_.End(call, 0);
    return 0;
  }
  const platform::Point extent = TextExtent(text, kMessageFontHeight);
  // The text gets 6 * 16 = 96 extra, with 200 as the least width and the screen's as the greatest:
  // a text 300 wide makes a box of 396.
  const int width = std::min(screen_.Width(), std::max(200, extent.x + 6 * kMessageMargin));
  const int height = std::min(screen_.Height(), 140);
  MessageBoxShowing& box = messageBoxes_.emplace_back();
  box.frame = OpenModalFrame(SystemWindow::MessageBox, owner, caption, CentredRect(width, height));
  box.text = text;
  box.caption = caption;
  box.flags = flags;
  // The quit message answers with IDCANCEL whatever buttons the flags ask for.
  RunModalLoop([&] { return box.open; }, [&] { CloseMessageBox(box, IDCANCEL); });
  record_.End(call, std::int64_t{box.result});
  return box.result;
}

MessageBoxShowing* SimSystem::MessageBoxOf(Handle window) {
  for (MessageBoxShowing& box : messageBoxes_) {
    if (box.open && box.frame.window == window) return &box;
  }
  return nullptr;
}

void SimSystem::CloseMessageBox(MessageBoxShowing& box, int result) {
  box.open = false;
  box.result = result;
  CloseModalFrame(box.frame);
}

void SimSystem::ShowMessageWindow(Handle owner, const std::string& caption,
                                  const std::string& text) {
  const std::size_t call = record_.Begin("ShowMessageWindow", {owner, caption, text});
  // The text wraps at half the screen's width.
  const platform::Point extent = TextExtent(text, kMessageFontHeight);
  // At least 1, because the next line divides by it and an empty text may have no width.
  const int textWidth = std::max(1, std::min(screen_.Width() / 2, extent.x));
  // Rounds up: on a screen 1000 wide, a text of 1200 wraps at 500 and takes (1200 + 499) / 500 = 3
  // lines.
  const int lines = std::max(1, (extent.x + textWidth - 1) / textWidth);
  const int width = textWidth + 2 * kMessageMargin + 2 * kWindowBorder;
  const int height = lines * extent.y + 3 * kMessageMargin + kMessageButtonHeight +
                     kWindowTitleBar + 2 * kWindowBorder;
  MessageWindowShowing& showing = messageWindows_.emplace_back();
  showing.frame =
      OpenModalFrame(SystemWindow::MessageWindow, owner, caption, CentredRect(width, height));
  showing.caption = caption;
  showing.text = text;
  RunModalLoop([&] { return showing.open; }, [&] { CloseMessageWindow(showing); });
  record_.End(call, 0);
}

MessageWindowShowing* SimSystem::MessageWindowOf(Handle window) {
  for (MessageWindowShowing& showing : messageWindows_) {
    if (showing.open && showing.frame.window == window) return &showing;
  }
  return nullptr;
}

void SimSystem::CloseMessageWindow(MessageWindowShowing& showing) {
  showing.open = false;
  CloseModalFrame(showing.frame);
}

}  // namespace platform::sim
