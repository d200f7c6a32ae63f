// The thread hooks of the bar library and the small drop-down routines.
#include "dxBar.h"
#include "dxBarControls.h"

namespace {
HHOOK GKeyboardHook = nullptr;
HHOOK GMouseHook = nullptr;
HHOOK GCallWndProcHook = nullptr;
bool GSwitchingAway = false;
bool GApplicationActive = true;
bool GFindingManager = false;
bool GCaptionButtonHeld = false;
bool GDirectKeyboardCall = false;

// What a hook procedure raises goes to the application's handler, so the hook chain goes on.
void HandleHookException() {
  if (Application)
    Application->HandleException(nullptr);
}

TdxBarManager* ManagerOfWindow(HWND Wnd) {
  GFindingManager = true;
  TdxBarManager* m = FindOwnedBarManager(FindControl(Wnd));
  GFindingManager = false;
  return m;
}

// The owner-window messages a manager watches.
void DispatchOwnerMessage(UINT Msg, HWND Wnd, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_DESTROY && Msg != WM_SHOWWINDOW && Msg != WM_SYSCOMMAND && Msg != WM_SETTINGCHANGE &&
      Msg != WM_DISPLAYCHANGE && Msg != WM_ACTIVATE && Msg != WM_ACTIVATEAPP)
    return;
  TdxBarManager* m = ManagerOfWindow(Wnd);
  if (!m) return;
  TComponent* owner = m->Owner();
  if (Msg == WM_ACTIVATE || Msg == WM_ACTIVATEAPP) {
    if (owner != FindControl(Wnd) || m->IsDestroying() || m->IsDesigning()) return;
    if (Msg == WM_ACTIVATEAPP) {
      m->AppActivated(WParam != 0);
      return;
    }
    // Activation passing between a window and its own parent or child changes nothing.
    HWND other = reinterpret_cast<HWND>(LParam);
    if (other && (GetParent(other) == Wnd || GetParent(Wnd) == other)) return;
    m->FormActivated(LOWORD(WParam) != WA_INACTIVE, HIWORD(WParam) != 0, other, Wnd);
    return;
  }
  if (Msg == WM_SETTINGCHANGE || Msg == WM_DISPLAYCHANGE) {
    // Floating bars left outside a changed work area come back onto it.
    if (owner != FindControl(Wnd) || m->IsDestroying() || (Msg == WM_SETTINGCHANGE && WParam != SPI_SETWORKAREA))
      return;
    for (Integer i = 0; i < m->Bars()->Count(); ++i)
      if (TdxBarControl* w = m->Bars()->GetBar(i)->GetBarControl();
          w && w->DockingStyle() == dsNone && w->HandleAllocated())
        SetWindowPos(w->Handle(), nullptr, w->Left(), w->Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (Msg == WM_SYSCOMMAND) {
    // Minimizing or closing the form hides its floating bars; maximizing or restoring shows the
    // visible ones again without taking the activation.
    UINT cmd = static_cast<UINT>(WParam & 0xFFF0);
    if (owner != FindControl(Wnd) || m->IsDestroying() ||
        (cmd != SC_MINIMIZE && cmd != SC_CLOSE && cmd != SC_MAXIMIZE && cmd != SC_RESTORE))
      return;
    bool show = cmd == SC_MAXIMIZE || cmd == SC_RESTORE;
    for (Integer i = 0; i < m->Bars()->Count(); ++i) {
      TdxBar* bar = m->Bars()->GetBar(i);
      TdxBarControl* w = bar->GetBarControl();
      if (!w || w->DockingStyle() != dsNone || !w->HandleAllocated() || !bar->Visible()) continue;
      ShowWindow(w->Handle(), show ? SW_SHOWNA : SW_HIDE);
      if (show) w->Update();
    }
    return;
  }
  if (Msg == WM_SHOWWINDOW && owner == FindControl(Wnd) && !m->IsDestroying()) {
    // Floating bars show and hide with their form.
    for (Integer i = 0; i < m->Bars()->Count(); ++i)
      if (TdxBarControl* w = m->Bars()->GetBar(i)->GetBarControl(); w && w->DockingStyle() == dsNone)
        w->SetVisible(WParam != 0);
    return;
  }
  if (Msg == WM_DESTROY && owner->ComponentState().Contains(csDestroying) && !m->IsDesigning()) {
    if (m->StoreInRegistry()) m->SaveToRegistry(m->RegistryPath());
    if (m->StoreInIniFile()) m->SaveToIniFile(m->IniFileName());
  }
}

LRESULT BarKeyboardHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  try {
    if (Code == HC_NOREMOVE || Code < 0) {
    } else if (GCaptionButtonHeld) {
      result = 1;
    } else if (WParam != VK_PROCESSKEY) {
      // The active bar window takes every key; else the manager of the focused form takes its
      // shortcuts and accelerators.
      if (HandleActiveBarKey(WParam, LParam) || HandleManagerKey(WParam, LParam)) result = 1;
    }
  } catch (...) {
    HandleHookException();
  }
  if (GDirectKeyboardCall) return 0;
  LRESULT next = CallNextHookEx(GKeyboardHook, Code, WParam, LParam);
  return result ? result : next;
}

LRESULT BarMouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  try {
    const auto* mh = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
    UINT msg = static_cast<UINT>(WParam);
    // Only messages taken from the queue; a window holding the capture keeps its own.
    if (Code == HC_ACTION && mh && !(GetCapture() == mh->hwnd && msg != WM_RBUTTONUP))
      result = HandleActiveBarMouse(msg, mh->hwnd, TPoint{mh->pt.x, mh->pt.y}) ? 1 : 0;
  } catch (...) {
    HandleHookException();
  }
  LRESULT next = CallNextHookEx(GMouseHook, Code, WParam, LParam);
  return result ? result : next;
}

LRESULT BarCallWndProcHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  try {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code >= 0 && cwp) {
      if (cwp->message == WM_ACTIVATE && LOWORD(cwp->wParam) == WA_INACTIVE) {
        HWND other = reinterpret_cast<HWND>(cwp->lParam);
        DWORD ours = 0, theirs = 0;
        GetWindowThreadProcessId(cwp->hwnd, &ours);
        if (!other || (GetWindowThreadProcessId(other, &theirs), theirs != ours)) GSwitchingAway = true;
      } else if (cwp->message == WM_ACTIVATEAPP) {
        GSwitchingAway = false;
        GApplicationActive = cwp->wParam != 0;
      }
      if (!GFindingManager) DispatchOwnerMessage(cwp->message, cwp->hwnd, cwp->wParam, cwp->lParam);
    }
  } catch (...) {
    GFindingManager = false;
    HandleHookException();
  }
  return CallNextHookEx(GCallWndProcHook, Code, WParam, LParam);
}
}  // namespace

void InstallBarHooks() {
  if (GKeyboardHook) return;
  DWORD thread = GetCurrentThreadId();
  GKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, BarKeyboardHookProc, nullptr, thread);
  GMouseHook = SetWindowsHookEx(WH_MOUSE, BarMouseHookProc, nullptr, thread);
  GCallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, BarCallWndProcHookProc, nullptr, thread);
}

void RemoveBarHooks() {
  for (HHOOK* h : {&GCallWndProcHook, &GMouseHook, &GKeyboardHook}) {
    if (*h) UnhookWindowsHookEx(*h);
    *h = nullptr;
  }
}

HHOOK BarKeyboardHook() { return GKeyboardHook; }
HHOOK BarMouseHook() { return GMouseHook; }
HHOOK BarCallWndProcHook() { return GCallWndProcHook; }
bool IsBarSwitchingAway() { return GSwitchingAway; }
bool IsBarApplicationActive() { return GApplicationActive; }
void SetBarCaptionButtonHeld(bool Value) { GCaptionButtonHeld = Value; }
bool IsBarCaptionButtonHeld() { return GCaptionButtonHeld; }

Integer GetSizeGripPanelHeight() {
  Integer size = GetSystemMetrics(SM_CYSIZE), scroll = GetSystemMetrics(SM_CYHSCROLL);
  return scroll + 2 < size ? size + 1 : scroll + 3;
}

Integer CornerForDropDown(const TRect& EditRect, const TRect& DropDownRect) {
  bool below = EditRect.bottom < DropDownRect.bottom, right = EditRect.left < DropDownRect.right;
  return (below ? 2 : 0) + (right ? 1 : 0);
}

Integer HitTestForCorner(Integer Corner) {
  static const Integer codes[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  return Corner >= 0 && Corner < 4 ? codes[Corner] : HTNOWHERE;
}
