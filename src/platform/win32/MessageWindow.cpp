// The error box and the plain message window.
#include <algorithm>

#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

// A dialog with no controls of its own: the message window lays itself out
// once it knows its text and font.
#pragma pack(push, 2)
struct EmptyDialogTemplate {
  // The system reads the template by position, so the words must follow the header directly. Each
  // is zero: no menu, the standard dialog class and an empty title, which Layout replaces with the
  // caption.
  DLGTEMPLATE header;
  WORD menu = 0;
  WORD windowClass = 0;
  WORD title = 0;
};
#pragma pack(pop)

// Runs one modal window. Show hands this object to Procedure as the dialog's parameter, and
// WM_INITDIALOG passes it on to Layout, the one place that needs it. The strings are held by
// reference, so they must outlive Show.
class MessageWindow {
 public:
  MessageWindow(const std::string& caption, const std::string& text)
      : caption_(caption), text_(text) {}

  void Show(HWND owner) {
    // Packed to two bytes, the struct alone would not ensure the DWORD alignment the system
    // requires of a template in memory.
    alignas(DWORD) EmptyDialogTemplate dialog{};
    // Without DS_SETFONT in the style, the system expects no font data behind the title.
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Returns only once the dialog has ended, so the template and this object can live on the
    // caller's stack.
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialog.header, owner, &Procedure,
                            reinterpret_cast<LPARAM>(this));
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_INITDIALOG:
        return reinterpret_cast<MessageWindow*>(lParam)->Layout(dialog);
      case WM_COMMAND:
        // OK is the default and the cancel button: the button, Enter, Esc
        // and the close box all close the window.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        }
        break;
    }
    return FALSE;
  }

  // Measures the text in the message font first, then derives the client area, the controls and
  // finally the outer frame from it.
  INT_PTR Layout(HWND dialog) {
    SetWindowTextA(dialog, caption_.c_str());
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      // The controls use the font without owning it, so the member keeps it until the modal dialog
      // is gone.
      font_.reset(CreateFontIndirectA(&metrics.lfMessageFont));
    }
    const HFONT font = font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    // Dialog units of the font give the margins and the button's size.
    HDC dc = ::GetDC(dialog);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICA textMetrics{};
    GetTextMetricsA(dc, &textMetrics);
    SIZE alphabet{};
    GetTextExtentPoint32A(dc, kAlphabet, kAlphabetLength, &alphabet);
    // Average letter width, rounded: 52 letters taking 312 pixels give 312 / 26 = 12, and (12 + 1)
    // / 2 = 6.
    const int unitX = std::max(1, static_cast<int>((alphabet.cx / 26 + 1) / 2));
    const int unitY = std::max(1, static_cast<int>(textMetrics.tmHeight));
    // Lines wrap at half the primary screen's width; the measuring call then sets the rectangle to
    // the size the text needs.
    RECT textBounds{0, 0, ::GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    DrawTextA(dc, text_.c_str(), -1, &textBounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, previous);
    ::ReleaseDC(dialog, dc);

    // A horizontal dialog unit is a quarter of unitX, a vertical one an eighth of unitY. With 6
    // and 13 the margin is 12, the gap 13 and the button 75 x 23 pixels.
    const int margin = MulDiv(8, unitX, 4);
    const int gap = MulDiv(8, unitY, 8);
    const int buttonWidth = MulDiv(50, unitX, 4);
    const int buttonHeight = MulDiv(14, unitY, 8);
    const int clientWidth = std::max<int>(textBounds.right, buttonWidth) + 2 * margin;
    const int clientHeight = margin + textBounds.bottom + gap + buttonHeight + margin;

    // SS_NOPREFIX matches the DT_NOPREFIX of the measurement: an ampersand is shown as written and
    // takes the width measured for it.
    HWND label = CreateWindowExA(
        0, "STATIC", text_.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin, margin,
        textBounds.right, textBounds.bottom, dialog, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(
        0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        (clientWidth - buttonWidth) / 2, margin + textBounds.bottom + gap, buttonWidth,
        buttonHeight, dialog, reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
    for (HWND control : {label, button}) {
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // A window larger than the screen starts at 0, which keeps its caption reachable.
    SetWindowPos(dialog, nullptr, std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2),
                 std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetFocus(button);
    return FALSE;  // the focus is set
  }

  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static constexpr int kAlphabetLength = 52;

  const std::string& caption_;
  const std::string& text_;
  FontObject font_;
};

}  // namespace

int Win32System::MessageBox(platform::Handle owner, const std::string& text,
                            const std::string& caption, std::uint32_t flags) {
  return MessageBoxA(ToHwnd(owner), text.c_str(), caption.c_str(), flags);
}

void Win32System::ShowMessageWindow(platform::Handle owner, const std::string& caption,
                                    const std::string& text) {
  MessageWindow(caption, text).Show(ToHwnd(owner));
}

}  // namespace platform::win32
