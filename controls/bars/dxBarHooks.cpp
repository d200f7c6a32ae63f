// The thread hooks of the bar library and the small drop-down routines.
#include "dxBar.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarCustForm.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"

#include <strings.h>

#include <utility>

namespace {
HHOOK GKeyboardHook = nullptr;
HHOOK GMouseHook = nullptr;
HHOOK GCallWndProcHook = nullptr;
bool GSwitchingAway = false;
bool GApplicationActive = true;
bool GFindingManager = false;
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

// The messages a manager hears of its owner; the first group also reaches the managers of
// controls inside the window.
bool IsChainedOwnerMessage(UINT Msg) {
  switch (Msg) {
    case WM_ACTIVATE: case WM_SYSCOLORCHANGE: case WM_SETTINGCHANGE: case WM_ACTIVATEAPP: case WM_CHILDACTIVATE:
    case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED: case WM_SYSCOMMAND: case WM_MDIACTIVATE: return true;
    default: return false;
  }
}

bool IsOwnerMessage(UINT Msg) {
  return IsChainedOwnerMessage(Msg) || Msg == WM_CREATE || Msg == WM_CANCELMODE || Msg == WM_HELP ||
         Msg == WM_DISPLAYCHANGE || Msg == WM_DESTROY || Msg == WM_SHOWWINDOW;
}

bool SameProcess(HWND A, HWND B) {
  DWORD a = 0, b = 0;
  GetWindowThreadProcessId(A, &a);
  GetWindowThreadProcessId(B, &b);
  return a == b;
}

void DispatchOwnerMessage(UINT Msg, HWND Wnd, WPARAM WParam, LPARAM LParam) {
  if (!IsOwnerMessage(Msg)) return;
  if (Msg == WM_ACTIVATE) {
    // Activation passing between a window and its own parent or child changes nothing.
    HWND other = reinterpret_cast<HWND>(LParam);
    if (other && SameProcess(other, Wnd) && (GetParent(other) == Wnd || GetParent(Wnd) == other)) return;
  }
  HWND target = Wnd;
  if (Msg == WM_HELP)
    // While a bar window is active, help goes to its manager unless asked on that manager's form.
    if (TCustomdxBarControl* bar = GetActiveBarControl(); bar && bar->BarManager())
      if (auto* owner = dynamic_cast<TWinControl*>(bar->BarManager()->Owner()); owner && owner->HandleAllocated()) {
        TCustomForm* helped = GetControlForm(FindControl(Wnd), 2);
        if (!helped || FindOwnedBarManager(helped) != bar->BarManager()) target = owner->Handle();
      }
  TdxBarManager* m = ManagerOfWindow(target);
  if (!m && Msg == WM_ACTIVATE)
    for (HWND p = GetParent(target); !m && p && IsWindowVisible(p); p = GetParent(p)) m = ManagerOfWindow(p);
  if (m) m->HandleOwnerMessage(target, Msg, WParam, LParam);
  if (!IsChainedOwnerMessage(Msg)) return;
  // Managers of controls inside the window hear of it too.
  for (Integer i = 0; i < BarManagerList()->Count(); ++i) {
    TdxBarManager* n = BarManagerList()->GetBarManager(i);
    auto* owner = dynamic_cast<TWinControl*>(n->Owner());
    if (n == m || !owner || !owner->HandleAllocated() || owner->Handle() == target || !IsChild(target, owner->Handle()))
      continue;
    n->HandleOwnerMessage(target, Msg, WParam, LParam);
  }
}

LRESULT BarKeyboardHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  try {
    if (Code == HC_NOREMOVE || Code < 0) {
    } else if (IsBarCaptionButtonHeld()) {
      result = 1;
    } else if (WParam != VK_PROCESSKEY) {
      // The active bar window takes every key; else the manager of the focused form takes its
      // shortcuts and accelerators.
      if (HandleActiveBarKey(WParam, LParam) || HandleQuickPopupKey(WParam, (LParam & 0x80000000) != 0) ||
          HandleManagerKey(WParam, LParam))
        result = 1;
    }
  } catch (...) {
    HandleHookException();
  }
  if (GDirectKeyboardCall) return 0;
  LRESULT next = CallNextHookEx(GKeyboardHook, Code, WParam, LParam);
  return result ? result : next;
}

// Whether Pt lies over Wnd, looking down from its top-level window through the visible children.
bool IsPointOverWindow(HWND Wnd, POINT Pt) {
  HWND w = GetAncestor(Wnd, GA_ROOT);
  RECT r{};
  if (!w || !GetWindowRect(w, &r) || !PtInRect(&r, Pt)) return false;
  while (w && w != Wnd) {
    POINT p = Pt;
    ScreenToClient(w, &p);
    HWND child = ChildWindowFromPointEx(w, p, CWP_SKIPINVISIBLE);
    if (child == w) return false;
    w = child;
  }
  return w == Wnd;
}

// While bars are customized, mouse input meant for them reaches them where it would not: over
// a customized manager that sits on a child control, and over a window that takes no input (a
// disabled form holding the bars). Msg, Wnd and Hit are the hook's view of the message, changed
// here; answers whether the message is to go to the bar window now in Wnd.
bool RedirectForCustomizing(UINT& Msg, HWND& Wnd, LRESULT& Hit, POINT Pt) {
  TdxBarCustomizingForm* form = CurrentCustomizingForm();
  if (form && form->BarManager() && Msg >= WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK)
    if (auto* owner = dynamic_cast<TWinControl*>(form->BarManager()->Owner());
        owner && owner->HandleAllocated() && (GetWindowLong(owner->Handle(), GWL_STYLE) & WS_CHILD) &&
        IsPointOverWindow(owner->Handle(), Pt)) {
      Msg = Msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
      Wnd = owner->Handle();
      Hit = HTERROR;
    }
  if (Hit != HTERROR || !FindControl(Wnd)) return false;
  TdxBarManager* m = BarManagerList()->FindCustomizingManager();
  if (!m) return false;
  HWND active = GetActiveWindow();
  auto* owner = dynamic_cast<TWinControl*>(m->Owner());
  bool formActive = form && form->BarManager() == m && form->HandleAllocated() && active == form->Handle();
  bool ownerActive = owner && owner->HandleAllocated() && active &&
                     (active == owner->Handle() || IsChild(owner->Handle(), active));
  if (!formActive && !ownerActive) return false;
  for (Integer i = 0; i < m->Bars()->Count(); ++i) {
    TdxBarControl* w = m->Bars()->GetBar(i)->GetBarControl();
    // The window under the message's own point: the pointer may have moved on since it was queued.
    if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) continue;
    RECT r{};
    if (!GetWindowRect(w->Handle(), &r) || !PtInRect(&r, Pt)) continue;
    Wnd = w->Handle();
    Hit = SendMessage(Wnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(Pt.x), static_cast<WORD>(Pt.y)));
    SendMessage(Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(Wnd),
                MAKELPARAM(static_cast<WORD>(Hit), static_cast<WORD>(Msg)));
    return IsWindow(Wnd);
  }
  return false;
}

// Hands a redirected message to its bar window as that window's own client message; a press
// keeps the customizing dialog in front.
void ForwardToBar(UINT Msg, HWND Wnd, POINT Pt) {
  if (Msg != WM_MOUSEMOVE && Msg != WM_NCMOUSEMOVE)
    if (TdxBarCustomizingForm* f = CurrentCustomizingForm(); f && f->HandleAllocated()) SetForegroundWindow(f->Handle());
  if (Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK) {
    Msg = Msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    ScreenToClient(Wnd, &Pt);
  }
  WPARAM keys = 0;
  for (auto [vk, flag] : {std::pair{VK_LBUTTON, MK_LBUTTON}, std::pair{VK_RBUTTON, MK_RBUTTON},
                          std::pair{VK_SHIFT, MK_SHIFT}, std::pair{VK_CONTROL, MK_CONTROL}, std::pair{VK_MBUTTON, MK_MBUTTON}})
    if (GetAsyncKeyState(vk) < 0) keys |= flag;
  SendMessage(Wnd, Msg, keys, MAKELPARAM(static_cast<WORD>(Pt.x), static_cast<WORD>(Pt.y)));
}

LRESULT BarMouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  try {
    const auto* mh = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
    UINT msg = static_cast<UINT>(WParam);
    // A wheel turned while a bar window is active (a toolbar in keyboard mode, an open menu) goes
    // nowhere, unless an edit of that bar is editing.
    TdxBarNavigationController* nav = GetBarNavigationController();
    bool press = Code == HC_ACTION && IsMouseButtonDownMessage(msg);
    if (press && nav) nav->ClearNavigationFlag();
    const Integer wheelTarget = Code >= 0 && msg == WM_MOUSEWHEEL ? BarWheelTarget() : 3;
    if (wheelTarget == 0 || wheelTarget == 1) {
      result = 1;
    } else if (Code == HC_ACTION && mh && !(GetCapture() == mh->hwnd && msg != WM_RBUTTONUP)) {
      // Only messages taken from the queue; a window holding the capture keeps its own.
      HWND wnd = mh->hwnd;
      auto hit = static_cast<LRESULT>(static_cast<int>(mh->wHitTestCode));
      bool forward = RedirectForCustomizing(msg, wnd, hit, mh->pt);
      result = HandleActiveBarMouse(msg, wnd, TPoint{mh->pt.x, mh->pt.y}) ? 1 : 0;
      if (!result && press) CloseQuickPopupOnPress(msg, wnd);
      // A press the bars let through ends the part navigation kept and any key tips.
      if (!result && press && nav) nav->MousePressed();
      if (!result && forward && IsWindow(wnd)) {
        ForwardToBar(msg, wnd, mh->pt);
        result = 1;
      }
    }
  } catch (...) {
    HandleHookException();
  }
  LRESULT next = CallNextHookEx(GMouseHook, Code, WParam, LParam);
  return result ? result : next;
}

// The main form when it is an MDI frame with a window.
TCustomForm* MDIMainForm() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  return main && main->HandleAllocated() && IsMDIFrameForm(main) ? main : nullptr;
}

// The MDI frame's activation shows or hides the floating bars of its active child's managers.
void MDIFrameActivated(HWND Wnd, bool Active) {
  TCustomForm* main = MDIMainForm();
  if (!main || main->Handle() != Wnd) return;
  if (IsAnyPopupMenuShowing()) return;
  HWND child = GetActiveMDIChildWindow();
  if (!child) return;
  for (Integer i = 0; i < BarManagerList()->Count(); ++i) {
    TdxBarManager* m = BarManagerList()->GetBarManager(i);
    TCustomForm* f = m->GetFormUpToMDIChild();
    if (f && f->HandleAllocated() && f->Handle() == child) m->SetMainFormActive(Active, false, nullptr);
  }
}

// The MDI frame shown or hidden takes the open customizing dialog along.
void MDIFramePositionChanged(HWND Wnd, LPARAM LParam) {
  TCustomForm* main = MDIMainForm();
  if (!main || main->Handle() != Wnd || IsAnyPopupMenuShowing()) return;
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
  if (TdxBarCustomizingForm* f = CurrentCustomizingForm(); f && pos) f->FollowMainFormVisibility(*pos);
}

// A window of the MDI client came, went or was activated: the main form's manager notes the state.
void MDIChildChanged(HWND Wnd) {
  HWND parent = IsWindow(Wnd) ? GetParent(Wnd) : nullptr;
  char name[64] = {};
  if (!parent || !GetClassName(parent, name, sizeof name) || strcasecmp(name, "MDICLIENT") != 0) return;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || !main->HandleAllocated()) return;
  if (TdxBarManager* m = FindOwnedBarManager(main)) m->UpdateMDIState();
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
        // Leaving the program forgets the object last selected for customizing.
        if (TdxBarDesignController* d = GetBarDesignController()) d->ValidateLastSelected();
      }
      if (!GFindingManager) {
        DispatchOwnerMessage(cwp->message, cwp->hwnd, cwp->wParam, cwp->lParam);
        if (cwp->message == WM_ACTIVATE) MDIFrameActivated(cwp->hwnd, LOWORD(cwp->wParam) != WA_INACTIVE);
        if (cwp->message == WM_WINDOWPOSCHANGED) MDIFramePositionChanged(cwp->hwnd, cwp->lParam);
      }
    }
  } catch (...) {
    GFindingManager = false;
    HandleHookException();
  }
  LRESULT result = CallNextHookEx(GCallWndProcHook, Code, WParam, LParam);
  try {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code >= 0 && cwp &&
        (cwp->message == WM_DESTROY || cwp->message == WM_CHILDACTIVATE || cwp->message == WM_MDIACTIVATE))
      MDIChildChanged(cwp->hwnd);
  } catch (...) {
    HandleHookException();
  }
  return result;
}
}  // namespace

void InstallBarHooks() {
  if (GKeyboardHook) return;
  DWORD thread = GetCurrentThreadId();
  GKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, BarKeyboardHookProc, nullptr, thread);
  GMouseHook = SetWindowsHookEx(WH_MOUSE, BarMouseHookProc, nullptr, thread);
  GCallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, BarCallWndProcHookProc, nullptr, thread);
  PrimeSoundSystem();
}

void RemoveBarHooks() {
  for (HHOOK* h : {&GCallWndProcHook, &GMouseHook, &GKeyboardHook}) {
    if (*h) UnhookWindowsHookEx(*h);
    *h = nullptr;
  }
  ResetBarKeyState();
}

bool HandBarKeyFromEdit(WPARAM Key, LPARAM KeyData) {
  bool taken = false;
  GDirectKeyboardCall = true;
  try {
    taken = HandleActiveBarKey(Key, KeyData) || (!GetCapture() && HandleManagerKey(Key, KeyData));
  } catch (...) {
    HandleHookException();
  }
  GDirectKeyboardCall = false;
  return taken;
}

bool IsBarKeyFromEditWindow() { return GDirectKeyboardCall; }

HHOOK BarKeyboardHook() { return GKeyboardHook; }
HHOOK BarMouseHook() { return GMouseHook; }
HHOOK BarCallWndProcHook() { return GCallWndProcHook; }
bool IsBarSwitchingAway() { return GSwitchingAway; }
bool IsBarApplicationActive() { return GApplicationActive; }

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

void PaintSizeGrip(HDC DC, TRect& R, Integer Corner) {
  Integer cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  bool right = Corner == 1 || Corner == 3, bottom = Corner == 2 || Corner == 3;
  Integer left = right ? R.right - cx : R.left, top = bottom ? R.bottom - cy : R.top;
  R = TRect{left, top, left + cx, top + cy};
  // The 2-pixel strips on the grip's outer edges keep the face colour.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TRect vertical = right ? TRect{R.right - 2, R.top, R.right, R.bottom} : TRect{R.left, R.top, R.left + 2, R.bottom};
  TRect horizontal = bottom ? TRect{R.left, R.bottom - 2, R.right, R.bottom} : TRect{R.left, R.top, R.right, R.top + 2};
  FillRect(DC, &vertical, face);
  FillRect(DC, &horizontal, face);
  Integer w = cx - 2, h = cy - 2;
  if (w <= 0 || h <= 0) return;
  TRect rest{right ? R.left : R.left + 2, bottom ? R.top : R.top + 2, 0, 0};
  rest.right = rest.left + w;
  rest.bottom = rest.top + h;
  // The system grip points down and right: mirrored so its lines always point into the corner.
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bmp = CreateCompatibleBitmap(DC, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT pic{0, 0, w, h};
  DrawFrameControl(mem, &pic, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  StretchBlt(DC, right ? rest.left : rest.right - 1, bottom ? rest.top : rest.bottom - 1, right ? w : -w, bottom ? h : -h,
             mem, 0, 0, w, h, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}
