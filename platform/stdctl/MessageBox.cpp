// The message box: a modal window of our own with a drawn icon, the text and a row of buttons; and
// the keyboard and modal loop shared with the other dialogs of this library.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace stdctl_msgbox {

const char* const kClass = "StdCtl.MessageBox";
const char* const kProp = "StdCtl.MessageBox.State";

// Owned by MessageBoxButtons for as long as the box is open; the window only borrows a pointer to
// it through a property. Result stays 0 until a choice is made, and that change is what ends the
// modal loop. A CancelId of 0 means the box cannot be closed without pressing a button.
struct TBoxState {
  std::string Text;
  UINT Icon = 0;
  RECT TextRect{};
  HFONT Font = nullptr;
  int Result = 0;
  int CancelId = 0;
};

// Null for messages that arrive before MessageBoxButtons sets the property or after it removes it,
// so BoxProc tests the pointer before each use.
TBoxState* Get(HWND hwnd) { return static_cast<TBoxState*>(GetProp(hwnd, kProp)); }

void DrawBoxIcon(HDC dc, UINT icon, int x, int y) {
  if (!icon) return;
  const int s = 32;
  // Blue with "i" is the fallback: a nonzero icon that matches none of the tests below is drawn
  // this way.
  COLORREF fill = RGB(0, 90, 200);
  const char* mark = "i";
  if (icon == MB_ICONERROR) fill = RGB(200, 30, 30), mark = "X";
  if (icon == MB_ICONQUESTION) mark = "?";
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HBRUSH brush = CreateSolidBrush(icon == MB_ICONWARNING ? RGB(250, 200, 0) : fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (icon == MB_ICONWARNING) {
    // With x = y = 12 the corners are (28,13), (43,42) and (13,42), just inside the 32-pixel
    // square.
    POINT tri[3] = {{x + s / 2, y + 1}, {x + s - 1, y + s - 2}, {x + 1, y + s - 2}};
    Polygon(dc, tri, 3);
    mark = "!";
  } else {
    Ellipse(dc, x, y, x + s, y + s);
  }
  // The old objects go back first, because a pen or brush must not be deleted while a device
  // context still has it selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  LOGFONT lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Tahoma");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == MB_ICONWARNING ? RGB(0, 0, 0) : RGB(255, 255, 255));
  // The triangle is narrow at the top, so its mark is centred in a rectangle that starts 5 pixels
  // lower and lands in the wider part.
  RECT r{x, y + (icon == MB_ICONWARNING ? 5 : 0), x + s, y + s};
  DrawText(dc, mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

// The text wraps at spaces, and a word longer than a line (a long file name) wraps where the line
// ends: the box keeps its width whatever it says.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TBoxState* b = Get(hwnd);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      if (b) {
        RECT rc{};
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawBoxIcon(dc, b->Icon, 12, 12);
        HGDIOBJ old = SelectObject(dc, b->Font ? b->Font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT tr = b->TextRect;
        // Uses the same format flags and font as the measuring in MessageBoxButtons, so lines
        // break where they were measured and the text fits TextRect.
        DrawText(dc, b->Text.c_str(), static_cast<int>(b->Text.size()), &tr, kTextFormat);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
      // Only records the pressed button's id. The window stays up until RunModalLoop sees a
      // nonzero Result and MessageBoxButtons destroys it.
      if (b && HIWORD(wp) == BN_CLICKED) b->Result = LOWORD(wp);
      return 0;
    case WM_CLOSE:
      // The message is not passed on, since default handling would destroy the window while the
      // loop still runs. With CancelId 0, as in a Yes/No box, the request is ignored.
      if (b && b->CancelId) b->Result = b->CancelId;
      return 0;
    default: return DefDialogProc(hwnd, msg, wp, lp);
  }
}

void RegisterBoxClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  // The class needs registering only once, so later boxes return here.
  if (GetClassInfoEx(nullptr, kClass, &wc)) return;
  wc = WNDCLASSEX{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &BoxProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassEx(&wc);
}

// The key a caption marks with "&", lower case; 0 if none.
char AccelOf(const std::string& caption) {
  // The bound leaves out the last character, so a trailing "&" marks nothing, and an empty caption
  // is not read at all.
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == '&') {
      // A doubled "&" stands for a literal ampersand and both characters are skipped: "A && &B"
      // gives 'b'.
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
  return 0;
}

bool IsButton(HWND h) {
  char cls[16] = {};
  GetClassName(h, cls, sizeof cls);
  // strcmp is case-sensitive, hence the separate test for the upper-case name.
  return std::strcmp(cls, WC_BUTTON) == 0 || std::strcmp(cls, "BUTTON") == 0;
}

// The focusable children of a dialog in tab order.
std::vector<HWND> TabStops(HWND dialog) {
  // Only direct children are walked, in sibling order; hidden and disabled ones are left out, so
  // Tab never lands on them.
  std::vector<HWND> out;
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if ((GetWindowLongPtr(h, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h)) out.push_back(h);
  return out;
}

// A key that presses a push button tells the dialog directly, as the button's click would, and
// leaves the focus where it is; other buttons are clicked.
void Press(HWND button) {
  if (!button || !IsWindowEnabled(button)) return;
  // The low four bits of the style hold the button type.
  DWORD type = DWORD(GetWindowLongPtr(button, GWL_STYLE)) & 0xF;
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) {
    SendMessage(button, BM_CLICK, 0, 0);
    return;
  }
  // Sent rather than posted, so the dialog has handled the command by the time this returns; in a
  // message box Result is then already set.
  SendMessage(GetParent(button), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(button)), BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
}

}  // namespace stdctl_msgbox

// Returns true when the key has been used up, and RunModalLoop then neither translates nor
// dispatches it. False lets the message take its normal way to the control.
bool DialogKey(HWND dialog, const MSG& msg) {
  using namespace stdctl_msgbox;
  if (!msg.hwnd || (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd))) return false;
  // A letter with Alt works from any control, but a plain letter only while a button has the
  // focus; otherwise typing in an edit field would press buttons.
  if (msg.message == WM_SYSCHAR || (msg.message == WM_CHAR && IsButton(msg.hwnd))) {
    // a letter presses the button it marks
    char c = static_cast<char>(std::tolower(static_cast<int>(msg.wParam & 0xFF)));
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!IsButton(h)) continue;
      char text[128] = {};
      GetWindowText(h, text, sizeof text);
      // AccelOf gives 0 for a caption without a mark, so a zero character must not be compared or
      // it would match such a button.
      if (c && AccelOf(text) == c) {
        SetFocus(h);
        Press(h);
        return true;
      }
    }
    // An Alt letter that no button marks is swallowed here, while a plain character goes on to the
    // focused button.
    return msg.message == WM_SYSCHAR;
  }
  if (msg.message != WM_KEYDOWN) return false;
  HWND focus = GetFocus();
  // The focused control is asked first which keys it wants for itself. Without a focus the code is
  // 0 and the dialog handles the key.
  LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
      auto stops = TabStops(dialog);
      // Also keeps the modulo below from dividing by zero.
      if (stops.empty()) return true;
      auto it = std::find(stops.begin(), stops.end(), focus);
      int i = it == stops.end() ? -1 : static_cast<int>(it - stops.begin());
      int n = static_cast<int>(stops.size());
      // Wraps at both ends: with three stops, Tab goes from 2 to 0 and Shift+Tab from 0 to 2. A
      // focus outside the list counts as -1, so Tab starts at the first stop and Shift+Tab at the
      // last.
      i = GetKeyState(VK_SHIFT) < 0 ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
      SetFocus(stops[static_cast<size_t>(i)]);
      // A control that supports selection, such as an edit field, gets its whole content selected,
      // so typing replaces it.
      if (SendMessage(stops[static_cast<size_t>(i)], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(stops[static_cast<size_t>(i)], EM_SETSEL, 0, -1);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
      // among the buttons
      std::vector<HWND> buttons;
      for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsButton(h) && IsWindowVisible(h) && IsWindowEnabled(h)) buttons.push_back(h);
      auto it = std::find(buttons.begin(), buttons.end(), focus);
      // Arrows move only from one button to another; from any other control the key is passed on.
      if (it == buttons.end()) return false;
      int n = static_cast<int>(buttons.size()), i = static_cast<int>(it - buttons.begin());
      bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      // Going back adds n - 1 instead of subtracting 1, which keeps the sum from being negative:
      // with three buttons, 0 goes to (0 + 2) % 3 = 2.
      SetFocus(buttons[static_cast<size_t>((i + (back ? n - 1 : 1)) % n)]);
      return true;
    }
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) return false;
      HWND target = nullptr;
      // A focused push button takes Enter itself, even if another one is the default. From a check
      // box or any other control, the first child reporting itself as default is pressed.
      if (focus && IsButton(focus) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        target = focus;
      else
        for (HWND h = GetWindow(dialog, GW_CHILD); h && !target; h = GetWindow(h, GW_HWNDNEXT))
          if (IsButton(h) && (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) target = h;
      if (target) Press(target);
      return true;
    }
    case VK_ESCAPE: {
      if (code & DLGC_WANTALLKEYS) return false;
      // Without an IDCANCEL button the dialog gets WM_CLOSE instead, which is how a lone OK box
      // answers Escape through its CancelId.
      if (HWND cancel = GetDlgItem(dialog, IDCANCEL))
        Press(cancel);
      else
        SendMessage(dialog, WM_CLOSE, 0, 0);
      return true;
    }
    default: return false;
  }
}

// Default handling for dialog windows: remembers which child had the focus when the dialog is
// deactivated and restores it on the next activation. BoxProc passes on here whatever it does not
// handle.
LRESULT DefDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // the control to give the keyboard back to
  static const char* const kSavedFocus = "StdCtl.Dialog.Focus";
  switch (msg) {
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) SetProp(dialog, kSavedFocus, f);
        break;
      }
      HWND saved = static_cast<HWND>(GetProp(dialog, kSavedFocus));
      // Nothing is restored while the window is minimized, is not really the active one, or has no
      // saved control.
      if (HIWORD(wParam) || GetActiveWindow() != dialog || !saved) break;
      if (IsWindow(saved) && IsChild(dialog, saved) && IsWindowVisible(saved) && IsWindowEnabled(saved)) {
        SetFocus(saved);
        // Returns without DefWindowProc, which would move the focus to the dialog window itself.
        return 0;
      }
      // The saved control is gone, hidden or disabled, so the handle is forgotten and default
      // activation follows.
      RemoveProp(dialog, kSavedFocus);
      break;
    }
    case WM_NCDESTROY: RemoveProp(dialog, kSavedFocus); break;
    default: break;
  }
  return DefWindowProc(dialog, msg, wParam, lParam);
}

void RunModalLoop(HWND dialog, HWND owner, HWND focus, const std::function<bool()>& done) {
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // The owner is enabled again only if it was enabled here, so a box opened over an already
  // disabled window leaves it disabled.
  bool reenable = root && IsWindowEnabled(root);
  if (reenable) EnableWindow(root, FALSE);
  // Shown only once its owner is disabled: the desktop sees a modal window from the start.
  ShowWindow(dialog, SW_SHOW);
  SetActiveWindow(dialog);
  SetFocus(focus ? focus : dialog);
  MSG m{};
  // A handler may destroy the dialog while a message is dispatched, so the window is checked
  // before done() each time round.
  while (IsWindow(dialog) && !done()) {
    // Leaves the loop rather than the function, so the owner is still enabled again. A message box
    // ended this way returns 0.
    if (!GetModalMessage(&m)) break;
    if (DialogKey(dialog, m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Must come before the caller destroys the dialog: with the owner still disabled, Windows would
  // activate some other window.
  if (reenable) EnableWindow(root, TRUE);
  if (root && IsWindow(root)) SetActiveWindow(root);
}

// Returns the Id of the chosen button, or 0 if the window could not be created or the loop ended
// without a choice. Button ids must be nonzero and fit in 16 bits, because 0 means "still open"
// and the id travels in a LOWORD.
int MessageBoxButtons(HWND owner, const std::string& text, const std::string& caption, UINT icon,
                      const std::vector<TMessageBoxButton>& buttons, int defaultIndex, int cancelId) {
  using namespace stdctl_msgbox;
  RegisterStdControls();
  RegisterBoxClass();
  auto state = std::make_unique<TBoxState>();
  state->Text = text;
  state->Icon = icon & MB_ICONMASK;
  state->CancelId = cancelId;
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  HFONT font = CreateFontIndirect(&ncm.lfMessageFont);
  state->Font = font;
  // measure the text within a sensible width
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // Only the 380-pixel width limits the text; DT_CALCRECT fills in the height it needs without
  // drawing.
  RECT tr{0, 0, 380, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CALCRECT | kTextFormat);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int bw = 75, bh = 23, gap = 6, margin = 12;
  int textLeft = state->Icon ? margin + 32 + 12 : margin;
  int textW = std::max<int>(tr.right - tr.left, 60), textH = std::max<int>(tr.bottom - tr.top, 13);
  int contentH = std::max(textH, state->Icon ? 32 : 0);
  int buttonsW = static_cast<int>(buttons.size()) * (bw + gap) - gap;
  // The wider of text and button row decides. With an icon and text 200 wide, the text needs 56 +
  // 200 + 12 = 268 and two buttons need 156 + 24 = 180, so the client area is 268 wide.
  int clientW = std::max(textLeft + textW + margin, buttonsW + 2 * margin);
  int clientH = margin + contentH + margin + bh + margin;
  // Text shorter than the icon is centred beside it: for a height of 13 against 32, the top is 12
  // + 19 / 2 = 21.
  state->TextRect = RECT{textLeft, margin + (contentH - textH) / 2, textLeft + textW, margin + (contentH - textH) / 2 + textH};
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT wr{0, 0, clientW, clientH};
  AdjustWindowRectEx(&wr, style, FALSE, exStyle);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // centred over the owner, or the screen
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (root && IsIconic(root)) {
    // A minimized owner's place is a caption at the foot of the screen, or nothing at all: the
    // box goes in the middle of the screen the owner stands on.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfo(MonitorFromWindow(root, MONITOR_DEFAULTTOPRIMARY), &mi)) area = mi.rcWork;
  } else if (root) {
    GetWindowRect(root, &area);
  }
  // A box larger than the area gets a negative offset and sticks out evenly on both sides.
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  HWND box = CreateWindowEx(exStyle, kClass, caption.c_str(), style, x, y, w, h, root, nullptr, nullptr, nullptr);
  if (!box) {
    DeleteObject(font);
    return 0;
  }
  // The window was created hidden, so the state is in place before the first paint.
  SetProp(box, kProp, state.get());
  int bx = (clientW - buttonsW) / 2, by = clientH - margin - bh;
  HWND focus = nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool isDefault = static_cast<int>(i) == defaultIndex;
    HWND b = CreateWindowEx(0, WC_BUTTON, buttons[i].Caption.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                            bx + static_cast<int>(i) * (bw + gap), by, bw, bh, box,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(buttons[i].Id)), nullptr, nullptr);
    SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first button holds the focus until the default one is reached, and keeps it if
    // defaultIndex matches no button.
    if (isDefault || !focus) focus = b;
  }
  MessageBeep(icon & MB_ICONMASK);
  TBoxState* s = state.get();
  RunModalLoop(box, root, focus, [s] { return s->Result != 0; });
  int result = s->Result;
  // The order matters: the property goes first so that messages during destruction find no state,
  // and the font goes last because the buttons use it until they are destroyed.
  RemoveProp(box, kProp);
  DestroyWindow(box);
  DeleteObject(font);
  return result;
}

// Returns a copy of the text shown by an open box. The class name is checked first, so null or a
// window of another class gives an empty string.
std::string MessageBoxText(HWND box) {
  using namespace stdctl_msgbox;
  char cls[32] = {};
  if (!box || !GetClassName(box, cls, sizeof cls) || std::strcmp(cls, kClass) != 0) return std::string();
  const TBoxState* s = Get(box);
  return s ? s->Text : std::string();
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<TMessageBoxButton> buttons;
  int cancel = 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
      cancel = IDCANCEL;
      break;
    // Cancel stays 0 here and for Yes/No, so Escape and the close button do nothing and one of the
    // choices must be pressed.
    case MB_ABORTRETRYIGNORE: buttons = {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}}; break;
    case MB_YESNOCANCEL:
      buttons = {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
      cancel = IDCANCEL;
      break;
    case MB_YESNO: buttons = {{"&Yes", IDYES}, {"&No", IDNO}}; break;
    case MB_RETRYCANCEL:
      buttons = {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
      cancel = IDCANCEL;
      break;
    default:
      // a lone OK answers Escape too
      buttons = {{"OK", IDOK}};
      cancel = IDOK;
      break;
  }
  // The default button is stored as an index in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives 1.
  // An index past the last button falls back to the first.
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (def >= static_cast<int>(buttons.size())) def = 0;
  return MessageBoxButtons(owner, text ? text : "", caption ? caption : "Error", type & MB_ICONMASK, buttons, def,
                           cancel);
}
