// What the managers do with keys from the thread hooks, and the timing of the bar hint.
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"

#include <algorithm>

namespace {
// The process-wide hint state.
struct THintState {
  bool Requested = false;
  bool Shown = false;
  String Text;
  TdxBarManager* Manager = nullptr;
  TcxObjectLink* Object = nullptr;
  UINT_PTR Timer = 0;
  UINT_PTR ReshowTimer = 0;
  bool InReshowWindow = false;
};
THintState GHint;

void KillHintTimer() {
  if (GHint.Timer) KillTimer(nullptr, GHint.Timer);
  GHint.Timer = 0;
}

void SetHintObject(TObject* AObject) {
  ReleaseObjectLink(GHint.Object);
  GHint.Object = AObject ? CreateObjectLink(AObject) : nullptr;
}

bool HintWindowShowing() {
  TdxBarHintWindow* w = BarHintWindow();
  return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
}

void HideHintWindow() {
  if (HintWindowShowing()) ShowWindow(BarHintWindow()->Handle(), SW_HIDE);
}

void ShowHintNow();

void HintTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  KillHintTimer();
  if (GHint.Shown) {
    // The hint's time is over.
    if (GHint.Manager) GHint.Manager->HideHint();
    return;
  }
  ShowHintNow();
}

void ReshowTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (GHint.ReshowTimer) KillTimer(nullptr, GHint.ReshowTimer);
  GHint.ReshowTimer = 0;
  GHint.InReshowWindow = false;
}

// The hint of an item control under the mouse in a toolbar that is not active.
bool QueryControlHint(TdxBarItemControl* C, String& Hint, String& ShortCut) {
  TCustomdxBarControl* bar = C->Parent();
  if (!bar || !IsBarControlAlive(bar) || bar->BarControlKind() != 0 || bar->Active() || !C->Item()) return false;
  TPoint p{};
  GetCursorPos(&p);
  if (!bar->HandleAllocated() || bar->ItemControlAt(bar->ScreenToClient(p)) != C) return false;
  Hint = GetShortHint(C->Item()->Hint());
  if (Hint.empty()) Hint = StripAccelPrefixes(C->CaptionText());
  ShortCut = ShortCutHintText(C->Item()->ShortCut());
  return !Hint.empty();
}

void ShowHintNow() {
  TdxBarManager* m = GHint.Manager;
  if (!m) return;
  String hint = GHint.Text, shortcut;
  bool enabled = true;
  if (hint.empty()) {
    auto* c = GHint.Object ? dynamic_cast<TdxBarItemControl*>(GHint.Object->Ref) : nullptr;
    if (!c || !QueryControlHint(c, hint, shortcut)) {
      m->HideHint();
      return;
    }
    enabled = c->IsItemEnabled();
  }
  if (!enabled && !m->ShowHintForDisabledItems()) {
    m->HideHint();
    return;
  }
  if (!m->ShowShortCutInHint() && !(Application && Application->HintShortCuts())) shortcut.clear();
  TdxBarHintWindow* w = BarHintWindow();
  // A bar window's hint comes from its own painter, with the item's screen tip.
  auto* control = GHint.Object ? dynamic_cast<TdxBarItemControl*>(GHint.Object->Ref) : nullptr;
  TdxBarPainter* painter = control && control->Parent() ? control->Parent()->Painter() : m->Painter();
  TdxBarScreenTip* tip = control && control->Item() ? control->Item()->ScreenTip() : nullptr;
  TPoint cursor{};
  GetCursorPos(&cursor);
  TPoint at = painter ? painter->HintWindowPosition(cursor) : TPoint{cursor.x, cursor.y + 20};
  TdxBarCustomHintViewInfo* info =
      painter ? painter->CreateHintViewInfo(m, hint, shortcut, tip) : CreateBarHintViewInfo(m, hint, shortcut, tip, nullptr);
  if (!w || !w->ShowHintFor(info, at)) {
    m->HideHint();
    return;
  }
  GHint.Shown = true;
  GHint.Manager = m;
  KillHintTimer();
  GHint.Timer = SetTimer(nullptr, 0, static_cast<UINT>(w->HideDelay()), HintTimerProc);
}
}  // namespace

void TdxBarManager::ActivateHint(bool Show, const String& Text, TObject* HintObject) {
  if (IsCustomizingOrDesigning() || !FShowHint) return;
  TdxBarHintWindow* w = BarHintWindow();
  if (Show && w && w->ScreenTipMode() && HintWindowShowing()) ActivateHint(false);
  if (!Show && !GHint.Requested) return;
  GHint.Requested = Show;
  GHint.Text = Text;
  GHint.Shown = false;
  bool something = Show && (!Text.empty() || HintObject);
  KillHintTimer();
  SetHintObject(HintObject);
  GHint.Manager = this;
  if (something) {
    if (HintWindowShowing() || GHint.InReshowWindow) {
      ShowHintNow();
    } else {
      GHint.Timer = SetTimer(nullptr, 0, static_cast<UINT>(w ? w->ShowDelay() : 1000), HintTimerProc);
    }
    return;
  }
  bool wasShowing = HintWindowShowing();
  HideHintWindow();
  if (Show && wasShowing) {
    // Within the reshow window the next hint shows without its pause.
    if (GHint.ReshowTimer) KillTimer(nullptr, GHint.ReshowTimer);
    GHint.InReshowWindow = true;
    GHint.ReshowTimer = SetTimer(nullptr, 0, 400, ReshowTimerProc);
  }
}

void TdxBarManager::HideHint() {
  KillHintTimer();
  GHint.Requested = false;
  GHint.Shown = false;
  SetHintObject(nullptr);
  HideHintWindow();
  if (GHint.Manager == this) GHint.Manager = nullptr;
}

void ForgetBarHintManager(TdxBarManager* AManager) {
  if (GHint.Manager != AManager) return;
  KillHintTimer();
  SetHintObject(nullptr);
  GHint.Manager = nullptr;
  GHint.Requested = GHint.Shown = false;
}

void ResetBarHints() {
  KillHintTimer();
  if (GHint.ReshowTimer) KillTimer(nullptr, GHint.ReshowTimer);
  SetHintObject(nullptr);
  GHint = THintState{};
}

// ---------------------------------------------------------------------------------------------
// Keys

namespace {
TdxBarManager* ManagerOfWindowChain(HWND Wnd) {
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (TdxBarManager* m = FindOwnedBarManager(FindControl(w))) return m;
  return nullptr;
}

// The manager that handles a key: the focused window's chain, else the active window's.
TdxBarManager* FindKeyboardManager() {
  if (TdxBarManager* m = ManagerOfWindowChain(GetFocus())) return m;
  return ManagerOfWindowChain(GetActiveWindow());
}

// The bars that take keys: the main menu first, then every visible bar whose window shows.
std::vector<TdxBar*> KeyBars(TdxBarManager* M) {
  std::vector<TdxBar*> r;
  if (TdxBar* main = M->GetMainMenuBar(); main && main->GetBarControl()) r.push_back(main);
  for (Integer i = 0; i < M->Bars()->Count(); ++i) {
    TdxBar* b = M->Bars()->GetBar(i);
    TdxBarControl* w = b->GetBarControl();
    if (b != M->GetMainMenuBar() && b->Visible() && w && w->HandleAllocated() && IsWindowVisible(w->Handle()))
      r.push_back(b);
  }
  return r;
}

bool ManagerHandlesShortCut(TdxBarManager* M, TShortCut ShortCut) {
  for (TdxBar* b : KeyBars(M)) {
    TdxBarItemLinks* links = b->ItemLinks();
    for (Integer i = 0; i < links->GetAvailableLinkCount(); ++i)
      if (TdxBarItem* item = links->GetAvailableLink(i)->Item(); item && item->HandleShortCut(ShortCut)) return true;
  }
  return false;
}

// Alt with a letter: the first link whose accelerator it is; a unique one runs, else the bar
// becomes active with it selected.
bool HandleAccelerator(TdxBarManager* M, Word Key) {
  for (TdxBar* b : KeyBars(M)) {
    TdxBarItemLinks* links = b->ItemLinks();
    TdxBarItemLink* found = nullptr;
    Integer matches = 0;
    for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
      TdxBarItemLink* l = links->GetShownLink(i);
      if (!l->MatchesAccel(Key, TShiftState())) continue;
      ++matches;
      if (!found) found = l;
    }
    if (!found) continue;
    TdxBarItemControl* c = found->Control();
    if (!found->Item() || !found->Item()->Enabled() || !c) return false;
    TdxBarControl* w = b->GetBarControl();
    if (matches > 1 || !c->ClickClosesBar()) {
      w->SelectItemControl(c);
      w->SetActiveState(true);
    } else {
      c->PerformClick(false, 0);
    }
    return true;
  }
  return false;
}
}  // namespace

bool HandleActiveBarKey(WPARAM Key, LPARAM KeyData) {
  TCustomdxBarControl* bar = GetActiveBarControl();
  if (!bar || !bar->HandleAllocated()) return false;
  TdxBarManager* m = bar->BarManager();
  if (m && m->IsCustomizing()) return false;
  bool up = (KeyData & (1u << 31)) != 0;
  SendMessage(bar->Handle(), up ? WM_KEYUP : WM_KEYDOWN, Key, KeyData);
  return true;
}

bool HandleManagerKey(WPARAM Key, LPARAM KeyData) {
  if (GetCapture()) return false;
  bool up = (KeyData & (1u << 31)) != 0;
  if (up || Key == VK_MENU || Key == VK_F10 || Key == VK_SHIFT || Key == VK_CONTROL) return false;
  TdxBarManager* m = FindKeyboardManager();
  if (!m) return false;
  TShortCut sc = KeyToShortCut(static_cast<Word>(Key), KeyData);
  // The focused control's popup menu first.
  if (TControl* focused = FindControl(GetFocus()))
    if (TdxBarManager* fm = ManagerOfWindowChain(GetFocus()); fm && fm->PopupMenuLinks()->ProcessShortCut(focused, sc))
      return true;
  if (ManagerHandlesShortCut(m, sc)) return true;
  if (GetKeyState(VK_MENU) >= 0) return false;
  return HandleAccelerator(m, static_cast<Word>(Key));
}

namespace {
bool GActiveBarMouseBusy = false;

bool IsButtonDown(UINT Msg) {
  switch (Msg) {
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// The window is one of the chain's bar windows or lies inside one.
bool InActiveChain(TCustomdxBarControl* Bar, HWND Wnd) {
  for (TCustomdxBarControl* b = Bar; b; b = b->ParentBar() == b ? nullptr : b->ParentBar())
    if (b->HandleAllocated() && (b->Handle() == Wnd || IsChild(b->Handle(), Wnd))) return true;
  return false;
}

bool AnyManagerDragging() {
  for (Integer i = 0; i < BarManagerList()->Count(); ++i)
    if (BarManagerList()->GetBarManager(i)->IsDragging()) return true;
  return false;
}
}  // namespace

bool HandleActiveBarMouse(UINT Msg, HWND Wnd, TPoint ScreenPoint) {
  TCustomdxBarControl* bar = GetActiveBarControl();
  if (!bar || GActiveBarMouseBusy) return false;
  GActiveBarMouseBusy = true;
  TdxBarFinally done{[] { GActiveBarMouseBusy = false; }};
  // A right or middle release away from every item of the open chain goes nowhere.
  if (Msg == WM_RBUTTONUP || Msg == WM_NCRBUTTONUP || Msg == WM_MBUTTONUP || Msg == WM_NCMBUTTONUP) {
    auto* over = dynamic_cast<TCustomdxBarControl*>(FindControl(Wnd));
    bool onItem = over && over->HandleAllocated() && over->ItemControlAt(over->ScreenToClient(ScreenPoint));
    return !onItem && !InActiveChain(bar, Wnd);
  }
  if (!IsButtonDown(Msg) || AnyManagerDragging()) return false;
  // A press outside the open chain closes it, level by level.
  while (bar && IsBarControlAlive(bar)) {
    if (InActiveChain(bar, Wnd)) return false;
    // A press on the control a popup was opened for is that control's to handle.
    TdxBarManager* m = bar->BarManager();
    if (bar->IsPopupLike() && !(m && m->IsCustomizing()) && bar->IsOwnerWindow(Wnd)) return false;
    bar->CloseBar();
    if (!IsWindow(Wnd) || !IsWindowVisible(Wnd)) return true;
    TCustomdxBarControl* next = GetActiveBarControl();
    if (next == bar) break;
    bar = next;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Activation of the owner form

namespace {
HWND TopFormWindow(const TdxBarManager* M) {
  TCustomForm* f = M->GetTopForm();
  return f && f->HandleAllocated() ? f->Handle() : nullptr;
}

bool IsOwnWindow(HWND Top, HWND Wnd) { return Top && Wnd && (Wnd == Top || IsChild(Top, Wnd)); }
}  // namespace

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (FHideFloatingBarsWhenInactive == Value) return;
  FHideFloatingBarsWhenInactive = Value;
  if (!IsLoading()) ShowHideFloatingBars(FMainFormActive, false, nullptr);
}

void TdxBarManager::FormActivated(bool Active, bool, HWND OtherWindow, HWND) {
  HWND top = TopFormWindow(this);
  if (!top) return;
  if (!Active && OtherWindow) {
    // Focus moving to a bar window of a manager on the same form changes nothing.
    if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(OtherWindow)))
      if (bar->BarManager() && TopFormWindow(bar->BarManager()) == top) return;
  }
  // A modal window of this application covering the form keeps its bars.
  bool coveredByModal = FMainFormActive && !IsWindowEnabled(top) && !IsDesigning();
  SetMainFormActive(Active || coveredByModal || OtherWindow == top, false, OtherWindow);
}

void TdxBarManager::AppActivated(bool Active) {
  HWND top = TopFormWindow(this);
  if (!Active) {
    FWasActiveBeforeAppSwitch = FMainFormActive && top && !IsWindowEnabled(top);
    SetMainFormActive(false, false, nullptr);
    return;
  }
  // Otherwise the form's own activation shows the bars.
  if (FWasActiveBeforeAppSwitch) {
    FWasActiveBeforeAppSwitch = false;
    SetMainFormActive(true, false, nullptr);
  }
}

void TdxBarManager::SetMainFormActive(bool Active, bool HidingByWindowPos, HWND OtherWindow) {
  if (FMainFormActive == Active) return;
  FMainFormActive = Active;
  ShowHideFloatingBars(Active, HidingByWindowPos, OtherWindow);
}

void TdxBarManager::ShowHideFloatingBars(bool Show, bool HidingByWindowPos, HWND OtherWindow) {
  if (FChangingFloatingBars || IsDestroying()) return;
  FChangingFloatingBars = true;
  TdxBarFinally done{[this] { FChangingFloatingBars = false; }};
  HWND top = TopFormWindow(this);
  bool hideBars = FHideFloatingBarsWhenInactive || HidingByWindowPos;
  auto floating = [this](Integer I) -> TdxBarControl* {
    TdxBarControl* w = Bars()->GetBar(I)->GetBarControl();
    return w && w->DockingStyle() == dsNone && w->HandleAllocated() ? w : nullptr;
  };
  if (!hideBars) {
    // The captions repaint as active or inactive.
    for (Integer i = 0; i < Bars()->Count(); ++i)
      if (TdxBarControl* w = floating(i))
        SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!Show) {
    if (OtherWindow && top && GetParent(OtherWindow) == top) return;
    if (!hideBars) return;
    DWORD ours = 0, theirs = 0;
    if (top) GetWindowThreadProcessId(top, &ours);
    if (OtherWindow) GetWindowThreadProcessId(OtherWindow, &theirs);
    bool otherForm = OtherWindow && dynamic_cast<TCustomForm*>(FindControl(OtherWindow));
    bool appWindow = OtherWindow && Application && OtherWindow == Application->Handle();
    if (OtherWindow && theirs == ours && !otherForm && !appWindow) return;
    for (Integer i = 0; i < Bars()->Count(); ++i) {
      TdxBarControl* w = floating(i);
      // A bar whose edit holds the focus stays.
      if (!w || IsOwnWindow(w->Handle(), GetFocus())) continue;
      ShowWindow(w->Handle(), SW_HIDE);
    }
    return;
  }
  if (!top || !IsWindowVisible(top) || IsIconic(top)) return;
  for (Integer i = 0; i < Bars()->Count(); ++i) {
    TdxBarControl* w = floating(i);
    if (!w || !Bars()->GetBar(i)->Visible()) continue;
    ShowWindow(w->Handle(), SW_SHOWNA);
    w->Update();
  }
}
