// The save dialog's picture pane: the picture of the selected file with its
// size, and the "Preview" button that opens it in a window of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/JpegPicture.h"
#include "platform/win32/PreviewWindow.h"

namespace platform::win32 {

class PicturePane {
 public:
  // The preview window is owned by the application window.
  explicit PicturePane(HWND applicationWindow) : applicationWindow_(applicationWindow) {}

  // The pane's dialog has been created from the template, or is going.
  void Attach(HWND pane);
  void Detach();

  // Shows the picture of the file, or an empty pane when the file holds no
  // picture.
  void ShowFile(const std::string& path);
  void Clear() noexcept;

  // The pane has its new size: the picture's frame reaches down to its
  // bottom, as the dialog's own controls do.
  void Layout();

  // A command of one of the pane's controls, and the drawing of its
  // owner-drawn ones; true when handled.
  bool Command(WORD control, WORD code);
  bool Draw(const DRAWITEMSTRUCT& item);

 private:
  void Update() noexcept;
  void DrawPicture(const DRAWITEMSTRUCT& item);
  void DrawPreviewButton(const DRAWITEMSTRUCT& item);
  void OpenPreview();

  HWND applicationWindow_;
  HWND pane_ = nullptr;
  HWND tooltip_ = nullptr;
  std::string path_;
  std::optional<DecompressedPicture> picture_;
  std::unique_ptr<PreviewWindow> preview_;
};

}  // namespace platform::win32
