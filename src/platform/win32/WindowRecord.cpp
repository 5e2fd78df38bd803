#include "platform/win32/WindowRecord.h"

#include <string>

namespace platform::win32 {
namespace {

std::string WindowText(HWND window) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

constexpr UINT kLabelTextFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

WindowRecord::WindowRecord(WindowRegistry& registry, const platform::WindowDescription& description)
    : registry_(registry),
      kind_(description.kind),
      textColor_(ResolveColor(description.font.color)),
      cursor_(description.cursor),
      autoSize_(description.autoSize) {
  if (kind_ == platform::WindowKind::Label || kind_ == platform::WindowKind::Button) {
    font_ = CreateDescribedFont(description.font);
  }
  if (kind_ == platform::WindowKind::Form) {
    if (IsSystemColor(description.color)) {
      background_ = GetSysColorBrush(SystemColorIndex(description.color));
    } else {
      ownBackground_.reset(CreateSolidBrush(description.color));
      background_ = ownBackground_.get();
    }
  }
}

LRESULT CALLBACK WindowRecord::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<WindowRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!record && message == WM_NCCREATE) {
    record = static_cast<WindowRecord*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    record->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  }
  // The first messages of a window come before its creation data.
  if (!record) return DefWindowProcA(window, message, wParam, lParam);
  const LRESULT result = record->Handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    record->registry_.Forget(window);
  }
  return result;
}

void WindowRecord::AttachControl(HWND window) {
  window_ = window;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  controlProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  if (font_) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

void WindowRecord::FitToText() {
  if (kind_ != platform::WindowKind::Label || !autoSize_) return;
  HDC dc = GetDC(window_);
  if (!dc) return;
  const HGDIOBJ previous = SelectObject(dc, font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
  RECT bounds{};
  DrawTextA(dc, WindowText(window_).c_str(), -1, &bounds, kLabelTextFormat | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);
  SetWindowPos(window_, nullptr, 0, 0, bounds.right, bounds.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT WindowRecord::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter and Esc reach a form that has no control to answer them as
  // commands without a control handle; a form has no menu that could send
  // such a command, so there is nothing for the program in them.
  if (kind_ == platform::WindowKind::Form && message == WM_COMMAND && lParam == 0) return 0;
  if (!procedure_) return Default(message, wParam, lParam);
  return procedure_->WindowProc(platform::Message{ToHandle(window_), message,
                                                  static_cast<platform::WPARAM>(wParam),
                                                  static_cast<platform::LPARAM>(lParam)});
}

LRESULT WindowRecord::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && SetCursorOverClient(wParam, lParam)) return TRUE;
  switch (kind_) {
    case platform::WindowKind::Application:
    case platform::WindowKind::Hidden:
      // Whether a close request ends anything is the program's decision; a
      // window that is never shown is not destroyed by one.
      if (message == WM_CLOSE) return 0;
      break;
    case platform::WindowKind::Form:
      return FormDefault(message, wParam, lParam);
    case platform::WindowKind::Label:
      return LabelDefault(message, wParam, lParam);
    case platform::WindowKind::Button:
      break;
  }
  return SystemDefault(message, wParam, lParam);
}

LRESULT WindowRecord::SystemDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  if (controlProcedure_)
    return CallWindowProcA(controlProcedure_, window_, message, wParam, lParam);
  return DefWindowProcA(window_, message, wParam, lParam);
}

bool WindowRecord::SetCursorOverClient(WPARAM wParam, LPARAM lParam) {
  if (cursor_ != platform::Cursor::HandPoint) return false;
  if (reinterpret_cast<HWND>(wParam) != window_ || LOWORD(lParam) != HTCLIENT) return false;
  SetCursor(LoadCursorA(nullptr, IDC_HAND));
  return true;
}

LRESULT WindowRecord::FormDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
      return 1;
    }
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(background_);
    case DM_GETDEFID: {
      // Enter presses the focused button; a form has no default button.
      HWND focus = GetFocus();
      WindowRecord* focused = registry_.Find(focus);
      const bool focusedButton =
          focused && focused->kind_ == platform::WindowKind::Button && GetParent(focus) == window_;
      return focusedButton ? MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID) : 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // The form passes the focus on to its control, as a dialog does.
      if (HWND target = FocusTarget()) {
        SetFocus(target);
        return 0;
      }
      break;
    case WM_CLOSE:
      ShowWindow(window_, SW_HIDE);
      return 0;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

HWND WindowRecord::FocusTarget() {
  if (lastFocus_ && IsWindow(lastFocus_) && IsChild(window_, lastFocus_) &&
      IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    return lastFocus_;
  }
  return GetNextDlgTabItem(window_, nullptr, FALSE);
}

LRESULT WindowRecord::LabelDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintLabel();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the text
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCapture(window_);
      return 0;
    case WM_LBUTTONUP:
      // A click is a press and a release over the label.
      if (pressed_) {
        pressed_ = false;
        ReleaseCapture();
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client;
        GetClientRect(window_, &client);
        if (PtInRect(&client, point)) NotifyForm(STN_CLICKED);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      // Takes the place of the second press of a double click.
      NotifyForm(STN_DBLCLK);
      return 0;
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(window_, message, wParam, lParam);
      FitToText();
      InvalidateRect(window_, nullptr, TRUE);
      return result;
    }
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

HBRUSH WindowRecord::FormBackground() const {
  WindowRecord* form = registry_.Find(GetParent(window_));
  return form && form->background_ ? form->background_ : GetSysColorBrush(COLOR_BTNFACE);
}

void WindowRecord::PaintLabel() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, FormBackground());
  const HGDIOBJ previous = SelectObject(dc, font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, textColor_);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, WindowText(window_).c_str(), -1, &client, kLabelTextFormat);
  SelectObject(dc, previous);
  EndPaint(window_, &paint);
}

void WindowRecord::NotifyForm(WORD code) {
  SendMessageA(GetParent(window_), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window_)), code),
               reinterpret_cast<LPARAM>(window_));
}

}  // namespace platform::win32
