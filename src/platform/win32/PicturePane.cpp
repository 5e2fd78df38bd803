/*
 * Keeps a decoded picture together with the path it came from, and redraws the pane's caption,
 * button and frame from that pair. Attach must come first, as it supplies the dialog whose
 * controls the other methods look up; Detach ends that use. ShowFile and Clear change the pair and
 * leave the visible result to Update, which invalidates the frame so that the drawing comes later
 * through Draw. A click on the button arrives through Command and decodes the file again, at
 * screen size, for a separate window.
 */
#include "platform/win32/PicturePane.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/win32/PicturePaneResources.h"

namespace platform::win32 {
namespace {

// A pen of a system colour, selected into a drawing surface while it lives.
class SelectedPen {
 public:
  // The initialisers run in the order of the members' declaration, so the pen exists before it is
  // selected. The destructor puts the previous pen back before pen_ is released, since a pen still
  // selected into a surface must not be deleted.
  SelectedPen(HDC dc, int colorIndex, int width)
      : dc_(dc),
        pen_(CreatePen(PS_SOLID, width, GetSysColor(colorIndex))),
        previous_(::SelectObject(dc, pen_.get())) {}
  ~SelectedPen() { ::SelectObject(dc_, previous_); }
  SelectedPen(const SelectedPen&) = delete;
  SelectedPen& operator=(const SelectedPen&) = delete;

 private:
  HDC dc_;
  GdiObject<HPEN> pen_;
  HGDIOBJ previous_;
};

// Below the picture's frame, in dialog units.
constexpr int kBottomMargin = 6;

// " (width x height)", made in place: the pane is also emptied when memory
// has run out.
constexpr std::size_t kCaptionSize = 32;
// The buffer holds the longest case: two numbers of at most 11 characters, four other characters
// and the final zero make 27 of 32. A 640 by 480 picture gives " (640x480)".
void SizeCaption(char (&caption)[kCaptionSize], int width, int height) {
  char* at = caption;
  char* const end = caption + kCaptionSize - 1;
  *at++ = ' ';
  *at++ = '(';
  at = std::to_chars(at, end, width).ptr;
  *at++ = 'x';
  at = std::to_chars(at, end, height).ptr;
  *at++ = ')';
  *at = '\0';
}

// A path whose attributes cannot be read counts as a folder too, so ShowFile does not try to
// decode it.
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void PicturePane::Attach(HWND pane) {
  pane_ = pane;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pane,
                             nullptr, nullptr, nullptr);
  if (tooltip_) {
    char hint[] = "Preview";
    TTTOOLINFOA tool{};
    // The size of the structure's first form, which older and newer common controls both accept.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // The tool is named by its window handle, and the tooltip watches that window's mouse messages
    // itself, so nobody has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = pane;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(pane, IDC_PICTURE_PREVIEW));
    tool.lpszText = hint;
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  Layout();
  Update();
}

// Once pane_ is null, Layout and ShowFile return at once, and Clear only drops the data.
void PicturePane::Detach() {
  preview_.reset();
  if (tooltip_) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  picture_.reset();
  path_.clear();
  pane_ = nullptr;
}

void PicturePane::Layout() {
  if (!pane_) return;
  HWND frame = GetDlgItem(pane_, IDC_PICTURE_FRAME);
  RECT bounds;
  ::GetWindowRect(frame, &bounds);
  // From screen to pane coordinates, treating the rectangle as its two corner points.
  MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&bounds), 2);
  RECT client;
  GetClientRect(pane_, &client);
  RECT margin{0, 0, 0, kBottomMargin};
  MapDialogRect(pane_, &margin);
  // The frame's top stays and only its height changes: a client height of 300, a margin of 10 and
  // a top of 40 give 250. A pane too low for any height keeps the frame as it was.
  const int height = client.bottom - margin.bottom - bounds.top;
  if (height <= 0) return;
  SetWindowPos(frame, nullptr, 0, 0, bounds.right - bounds.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(frame, nullptr, TRUE);
}

void PicturePane::ShowFile(const std::string& path) {
  if (!pane_) return;
  // The old picture goes before the new one is decoded, so a failed read leaves none behind. The
  // path is kept only beside a decoded picture, which lets OpenPreview test the path alone.
  picture_.reset();
  path_.clear();
  if (!IsFolder(path)) {
    RECT box;
    GetClientRect(GetDlgItem(pane_, IDC_PICTURE_FRAME), &box);
    picture_ = ReadJpegFile(path, box.right, box.bottom);
    if (picture_) path_ = path;
  }
  Update();
}

void PicturePane::Clear() noexcept {
  picture_.reset();
  path_.clear();
  if (pane_) Update();
}

void PicturePane::Update() noexcept {
  char caption[kCaptionSize] = "Picture:";
  if (picture_) SizeCaption(caption, picture_->imageWidth, picture_->imageHeight);
  SetDlgItemTextA(pane_, IDC_PICTURE_CAPTION, caption);
  EnableWindow(GetDlgItem(pane_, IDC_PICTURE_PREVIEW), picture_ ? TRUE : FALSE);
  InvalidateRect(GetDlgItem(pane_, IDC_PICTURE_FRAME), nullptr, TRUE);
}

bool PicturePane::Command(WORD control, WORD code) {
  if (control != IDC_PICTURE_PREVIEW || code != BN_CLICKED) return false;
  OpenPreview();
  return true;
}

bool PicturePane::Draw(const DRAWITEMSTRUCT& item) {
  switch (item.CtlID) {
    case IDC_PICTURE_FRAME:
      DrawPicture(item);
      return true;
    case IDC_PICTURE_PREVIEW:
      DrawPreviewButton(item);
      return true;
  }
  return false;
}

void PicturePane::DrawPicture(const DRAWITEMSTRUCT& item) {
  RECT box = item.rcItem;
  // BF_ADJUST shrinks the box to the inside of the edge, so the fill and the picture do not cover
  // it.
  DrawEdge(item.hDC, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  if (picture_) DrawFitted(item.hDC, *picture_, box);
}

void PicturePane::DrawPreviewButton(const DRAWITEMSTRUCT& item) {
  RECT face = item.rcItem;
  const bool pushed = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  DrawFrameControl(item.hDC, &face, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
  // A magnifying glass.
  const int size = std::min(face.right - face.left, face.bottom - face.top);
  // For a 24 x 24 face at 0, 0, not pushed: radius 6, centre 9, 9 and a pen 2 wide. The lens spans
  // 3 to 15 and the handle runs from 13, 13 to 21, 21, so the whole glass sits about the middle.
  const int radius = std::max(2, size / 4);
  const int shift = pushed ? 1 : 0;
  const int centreX = (face.left + face.right) / 2 - radius / 2 + shift;
  const int centreY = (face.top + face.bottom) / 2 - radius / 2 + shift;
  {
    SelectedPen pen(item.hDC, disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT, std::max(1, size / 12));
    // The hollow brush lets the button's face show through the lens.
    const HGDIOBJ previousBrush = ::SelectObject(item.hDC, GetStockObject(NULL_BRUSH));
    Ellipse(item.hDC, centreX - radius, centreY - radius, centreX + radius, centreY + radius);
    ::SelectObject(item.hDC, previousBrush);
    // 7/10 is close to the cosine of 45 degrees, so the handle starts on the lens's rim.
    MoveToEx(item.hDC, centreX + radius * 7 / 10, centreY + radius * 7 / 10, nullptr);
    LineTo(item.hDC, centreX + radius * 2, centreY + radius * 2);
  }
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&face, -3, -3);
    DrawFocusRect(item.hDC, &face);
  }
}

void PicturePane::OpenPreview() {
  if (path_.empty()) return;
  // The window shows the picture no larger than the screen it opens on.
  const RECT work = WorkAreaOf(applicationWindow_);
  // Decoded anew from the file, because picture_ was scaled for the small frame. If that fails
  // now, a preview already open stays.
  std::optional<DecompressedPicture> picture =
      ReadJpegFile(path_, work.right - work.left, work.bottom - work.top);
  if (!picture) return;
  // The old window must close before the new one is made. Otherwise the new one would find the
  // application window already shown by the old, and the old one's closing would then hide it
  // under the open preview.
  preview_.reset();
  preview_ = std::make_unique<PreviewWindow>(applicationWindow_, std::move(*picture));
}

}  // namespace platform::win32
