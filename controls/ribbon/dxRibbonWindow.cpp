// The ribbon's window: its class style, double-buffered painting, the two private messages, and
// the thread mouse hook that sends the wheel to an open bar menu or to the ribbon under the cursor.
#include "dxRibbon.h"
#include "dxRibbonPainter.h"

#include "SysUtils.h"
#include "dxBarControls.h"

namespace {

HHOOK GRibbonMouseHook = nullptr;

bool SystemHasExtendedMouseHook() {
  return (Win32Platform() == VER_PLATFORM_WIN32_NT && Win32MajorVersion() > 4) || Win32MajorVersion() > 5;
}

Word MouseKeysOfShift(TShiftState Shift) {
  Word keys = 0;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

}  // namespace

LRESULT RibbonMouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code >= 0 && WParam == WM_MOUSEWHEEL && Mouse && Mouse->WheelPresent()) {
    const auto* hook = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(LParam);
    const short delta = static_cast<short>(HIWORD(hook->mouseData));
    switch (BarWheelTarget()) {
      case 1:
        if (TCustomdxBarControl* active = GetActiveBarControl()) {
          SendMessage(active->Handle(), WM_MOUSEWHEEL,
                      MAKEWPARAM(MouseKeysOfShift(KeyboardStateToShiftState()), static_cast<WORD>(delta)),
                      MAKELPARAM(static_cast<WORD>(hook->pt.x), static_cast<WORD>(hook->pt.y)));
          return 1;
        }
        break;
      case 3: {
        TdxCustomRibbon* ribbon = FindRibbonForWindow(WindowFromPoint(hook->pt), false);
        if (ribbon && ribbon->HandleAllocated() && IsWindowEnabled(ribbon->Handle())) {
          ribbon->DoMouseWheel(KeyboardStateToShiftState(), delta, TPoint{-1, -1});
          return 1;
        }
        break;
      }
      default: break;
    }
  }
  return CallNextHookEx(GRibbonMouseHook, Code, WParam, LParam);
}

HHOOK RibbonMouseHook() { return GRibbonMouseHook; }

void RemoveRibbonMouseHook() {
  if (GRibbonMouseHook) UnhookWindowsHookEx(GRibbonMouseHook);
  GRibbonMouseHook = nullptr;
}

void TdxCustomRibbon::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Resizing repaints only what it uncovers.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TdxCustomRibbon::CreateWnd() {
  TcxControl::CreateWnd();
  // One hook serves every ribbon of the thread; it stays until the unit shuts down.
  if (!GRibbonMouseHook && !ComponentState().Contains(csDesigning) && SystemHasExtendedMouseHook())
    GRibbonMouseHook = SetWindowsHookEx(WH_MOUSE, &RibbonMouseHookProc, nullptr, GetCurrentThreadId());
  // The first layout runs once the window exists.
  Changed();
}

void TdxCustomRibbon::WMPaint(TMessage& Message) {
  if (IsLoading() || ComponentState().Contains(csDestroying)) {
    PAINTSTRUCT ps;
    if (!Message.WParam) {
      BeginPaint(Handle(), &ps);
      EndPaint(Handle(), &ps);
    }
    return;
  }
  if (Message.WParam) {
    // Painting into a given DC: the platform's handler paints the ribbon and the groups site.
    PaintHandler(Message);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  const TRect r = ps.rcPaint;
  const Integer w = GetRectWidth(r), h = GetRectHeight(r);
  if (w > 0 && h > 0) {
    HDC memDC = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(memDC, bitmap);
    SetWindowOrgEx(memDC, r.left, r.top, nullptr);
    try {
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), reinterpret_cast<LPARAM>(memDC));
      TMessage inner = Message;
      inner.WParam = reinterpret_cast<WPARAM>(memDC);
      PaintHandler(inner);
      SetWindowOrgEx(memDC, 0, 0, nullptr);
      BitBlt(dc, r.left, r.top, w, h, memDC, 0, 0, SRCCOPY);
    } catch (...) {
      SelectObject(memDC, old);
      DeleteDC(memDC);
      DeleteObject(bitmap);
      EndPaint(Handle(), &ps);
      throw;
    }
    SelectObject(memDC, old);
    DeleteDC(memDC);
    DeleteObject(bitmap);
  }
  EndPaint(Handle(), &ps);
}

void TdxCustomRibbon::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_GETOBJECT: DefaultHandler(Message); return;
    // The application button's menu asked for from the keyboard (Space, Down or its key tip).
    case 0x807D:
    case 0x807E: ApplicationMenuFromKeyboard(Message.Msg, Message.WParam != 0); return;
    default: TcxControl::Dispatch(Message); return;
  }
}
