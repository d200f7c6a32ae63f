// What the managers do with keys from the thread hooks, and the timing of the bar hint.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarCustDialogs.h"
#include "dxBarCustForm.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarFinally.h"
#include "dxBarDesignController.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"
#include "dxBarSubItems.h"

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

bool QueryControlHint(TdxBarItemControl* C, String& Hint, String& ShortCut) {
  bool suppressed = false;
  return C->QueryHintTexts(Hint, ShortCut, suppressed);
}

// The selected item control of a bar window that is not active (a hot toolbar button).
TdxBarItemControl* SelectedInInactiveBar(const TdxBarManager* M) {
  TdxBarItemControl* c = M->SelectedItem();
  return c && c->Parent() && IsBarControlAlive(c->Parent()) && c->Parent()->IsInactive() ? c : nullptr;
}

// The hint is up: it hides when its time is over.
void HintShown(TdxBarManager* M, TdxBarHintWindow* W) {
  GHint.Shown = true;
  GHint.Manager = M;
  KillHintTimer();
  GHint.Timer = SetTimer(nullptr, 0, static_cast<UINT>(W->HideDelay()), HintTimerProc);
}

// An object that gives its own hint: its texts, view info and place.
void ShowHintableNow(TdxBarManager* M, const IdxBarHintableObject* H) {
  String hint, shortcut;
  TdxBarHintWindow* w = BarHintWindow();
  if (!w || !H->GetHintInfo(hint, shortcut) || (!H->IsHintEnabled() && !M->ShowHintForDisabledItems())) {
    M->HideHint();
    return;
  }
  if (!M->ShowShortCutInHint() && !(Application && Application->HintShortCuts())) shortcut.clear();
  TPoint cursor{};
  GetCursorPos(&cursor);
  if (!w->ShowHintFor(H->CreateHintViewInfo(M, hint, shortcut),
                      [H, cursor](Integer Height) { return H->GetHintPosition(cursor, Height); })) {
    M->HideHint();
    return;
  }
  HintShown(M, w);
}

void ShowHintNow() {
  TdxBarManager* m = GHint.Manager;
  if (!m) return;
  String hint = GHint.Text, shortcut;
  bool enabled = true;
  TObject* object = GHint.Object ? GHint.Object->Ref : nullptr;
  if (hint.empty())
    if (auto* hintable = dynamic_cast<IdxBarHintableObject*>(object)) {
      ShowHintableNow(m, hintable);
      return;
    }
  // Without text or object, the hot control of a toolbar.
  auto* control = object ? dynamic_cast<TdxBarItemControl*>(object) : hint.empty() ? SelectedInInactiveBar(m) : nullptr;
  if (hint.empty()) {
    if (!control || !QueryControlHint(control, hint, shortcut)) {
      m->HideHint();
      return;
    }
    enabled = control->IsItemEnabled();
  }
  if (!enabled && !m->ShowHintForDisabledItems()) {
    m->HideHint();
    return;
  }
  if (!m->ShowShortCutInHint() && !(Application && Application->HintShortCuts())) shortcut.clear();
  TdxBarHintWindow* w = BarHintWindow();
  TPoint cursor{};
  GetCursorPos(&cursor);
  // An item control makes its hint and places it itself, once the hint's height is known.
  if (control) {
    if (!w || !w->ShowHintFor(control->CreateHintViewInfo(hint, shortcut),
                              [control, cursor](Integer Height) { return control->HintPosition(cursor, Height); })) {
      m->HideHint();
      return;
    }
    HintShown(m, w);
    return;
  }
  // The hint of a bar window's own part (a mark, a menu's detach caption) is the window's.
  auto* window = dynamic_cast<TCustomdxBarControl*>(object);
  if (window && !IsBarControlAlive(window)) window = nullptr;
  TCustomdxBarControl* bar = window;
  TdxBarPainter* painter = bar ? bar->Painter() : m->Painter();
  TdxBarCustomHintViewInfo* info =
      painter ? painter->CreateHintViewInfo(m, hint, shortcut, nullptr) : CreateBarHintViewInfo(m, hint, shortcut, nullptr, nullptr);
  // The bar window may place the hint anew around its mark once the hint's height is known.
  TRect item{};
  if (window) {
    item = window->MarkScreenRect();
    // Without a mark on the screen there is nothing to place it by but the pointer.
    if (IsRectEmpty(&item)) bar = nullptr;
  }
  auto at = [painter, bar, item, cursor](Integer Height) {
    return painter ? painter->HintWindowPosition(bar, item, Height, cursor) : TPoint{cursor.x, cursor.y + 20};
  };
  if (!w || !w->ShowHintFor(info, at)) {
    m->HideHint();
    return;
  }
  HintShown(m, w);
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
  bool something = Show && (!Text.empty() || HintObject || SelectedInInactiveBar(this));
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

bool IsBarHintObject(const TObject* AObject) { return AObject && GHint.Object && GHint.Object->Ref == AObject; }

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
// The key whose key-down the bars took, so its key-up goes nowhere either.
WPARAM GKeyDownHandled = 0;
// Alt (or F10) went down and no other key since.
bool GMenuKeyAlone = false;

bool KeyUp(LPARAM KeyData) { return (static_cast<uint64_t>(KeyData) & (1u << 31)) != 0; }
bool KeyDown(int Vk) { return GetKeyState(Vk) < 0; }

HWND OwnerWindow(const TdxBarManager* M) {
  auto* w = dynamic_cast<TWinControl*>(M->Owner());
  return w && w->HandleAllocated() ? w->Handle() : nullptr;
}

TdxBarManager* ManagerOfWindowChain(HWND Wnd) {
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (TdxBarManager* m = FindOwnedBarManager(FindControl(w))) return m;
  return nullptr;
}

// The manager and every other one of its form, in NextManager order.
std::vector<TdxBarManager*> FormManagers(TdxBarManager* M) {
  std::vector<TdxBarManager*> r{M};
  for (TdxBarManager* n = BarManagerList()->NextManager(M, true); n != M && n; n = BarManagerList()->NextManager(n, true)) {
    if (std::find(r.begin(), r.end(), n) != r.end()) break;
    r.push_back(n);
  }
  return r;
}

// A bar window of the manager or of a manager on its form holds the focus (an edit on a bar).
bool AnyManagerHasFocusedBar(TdxBarManager* M) {
  HWND focus = GetFocus();
  if (!focus) return false;
  for (TdxBarManager* m : FormManagers(M))
    for (Integer i = 0; i < m->Bars()->Count(); ++i)
      if (TdxBarControl* w = m->Bars()->GetBar(i)->GetBarControl();
          w && w->HandleAllocated() && (w->Handle() == focus || IsChild(w->Handle(), focus)))
        return true;
  return false;
}

// The menu keys go to the first window of the chain that has a navigation root (a main menu or a
// ribbon), not merely a manager: a toolbar's manager on a panel leaves them to its form's menu.
TdxBarManager* ManagerOfMenuKeyChain(HWND Wnd, TdxBarAccessibilityHelper*& Root) {
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (TdxBarAccessibilityHelper* h = GetRootBarAccessibilityHelper(w))
      if (TdxBarManager* m = h->OwnerBarManager()) {
        Root = h;
        return m;
      }
  return nullptr;
}

// The manager that handles a key: the focused window's chain, else the active form's, else the
// main form's when it allows calls from other forms; for other keys than the menu keys also a
// manager that sits on a control of the active form. A menu key hands back the root it found.
TdxBarManager* FindKeyboardManager(bool MenuKey, TdxBarAccessibilityHelper*& Root) {
  Root = nullptr;
  auto chain = [MenuKey](HWND Wnd, TdxBarAccessibilityHelper*& R) {
    return MenuKey ? ManagerOfMenuKeyChain(Wnd, R) : ManagerOfWindowChain(Wnd);
  };
  TdxBarManager* m = chain(GetFocus(), Root);
  HWND active = GetActiveWindow();
  if (!m) m = chain(active, Root);
  if (!m && Application && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
      IsWindowEnabledInChain(Application->MainForm()->Handle())) {
    TdxBarAccessibilityHelper* mainRoot = nullptr;
    if (TdxBarManager* main = chain(Application->MainForm()->Handle(), mainRoot);
        main && main->AllowCallFromAnotherForm()) {
      m = main;
      Root = mainRoot;
    }
  }
  if (!m && !MenuKey && active && IsWindowEnabled(active)) {
    // A parentless form may be served by another form's managers.
    TComponent* target = FindControl(active);
    if (auto* f = dynamic_cast<TCustomForm*>(target); f && !f->Parent() && BarFormRedirectHook())
      if (TComponent* redirected = BarFormRedirectHook()(f)) target = redirected;
    if (auto* form = dynamic_cast<TCustomForm*>(target))
      for (Integer i = 0; !m && i < BarManagerList()->Count(); ++i)
        if (BarManagerList()->GetBarManager(i)->GetTopForm() == form) m = BarManagerList()->GetBarManager(i);
  }
  if (!m || m->IsCustomizingOrDesigning() || AnyManagerHasFocusedBar(m)) return nullptr;
  return m;
}

// The bars that take keys: the main menu first, then every visible bar whose window shows. The
// main menu takes shortcuts also while hidden, as a form's menu commands do; accelerators need it
// on the screen.
std::vector<TdxBar*> KeyBars(TdxBarManager* M, bool ForShortCut) {
  std::vector<TdxBar*> r;
  if (TdxBar* main = M->GetMainMenuBar(); main && (ForShortCut || main->GetBarControl())) r.push_back(main);
  for (Integer i = 0; i < M->Bars()->Count(); ++i) {
    TdxBar* b = M->Bars()->GetBar(i);
    TdxBarControl* w = b->GetBarControl();
    if (b != M->GetMainMenuBar() && b->Visible() && w && w->IsWindowShowing())
      r.push_back(b);
  }
  return r;
}

bool ManagerHandlesShortCut(TdxBarManager* M, TShortCut ShortCut) {
  for (TdxBar* b : KeyBars(M, true))
    if (b->HandleShortCut(ShortCut)) return true;
  for (Integer i = 0; i < M->GetPopupMenuCount(); ++i)
    if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(M->GetPopupMenu(i)); menu && menu->TakesShortCut(ShortCut)) return true;
  return false;
}

// The managers a shortcut or accelerator may reach, in their order: those met climbing from the
// manager's owner window through its child-window parents, then the others of the same form.
std::vector<TdxBarManager*> ShortCutManagers(TdxBarManager* M) {
  std::vector<TdxBarManager*> r;
  for (HWND w = OwnerWindow(M); w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (TdxBarManager* m = FindOwnedBarManager(FindControl(w)); m && std::find(r.begin(), r.end(), m) == r.end())
      r.push_back(m);
  if (r.empty()) r.push_back(M);
  for (TdxBarManager* m : FormManagers(M))
    if (std::find(r.begin(), r.end(), m) == r.end()) r.push_back(m);
  return r;
}

bool DispatchShortCut(TdxBarManager* M, TShortCut ShortCut) {
  // The focused control's popup menu first.
  if (TControl* focused = FindControl(GetFocus()))
    if (TdxBarManager* fm = ManagerOfWindowChain(GetFocus()); fm && fm->PopupMenuLinks()->ProcessShortCut(focused, ShortCut))
      return true;
  for (TdxBarManager* m : ShortCutManagers(M))
    if (ManagerHandlesShortCut(m, ShortCut)) return true;
  return false;
}

// The first link of the managers' key bars whose accelerator is the key and whose item takes
// it, with the bar it is on and whether no other such link of that list shares the accelerator.
TdxBarItemLink* FindAccelLink(TdxBarManager* M, Word Key, TShiftState Shift, TdxBar*& OnBar, bool& Unique) {
  for (TdxBarManager* m : ShortCutManagers(M))
    for (TdxBar* b : KeyBars(m, false))
      if (TdxBarItemLink* found = b->ItemLinks()->FindLinkByAccel(Key, Shift, nullptr)) {
        OnBar = b;
        Unique = b->ItemLinks()->FindLinkByAccel(Key, Shift, found) == found;
        return found;
      }
  return nullptr;
}

// A shortcut (Alt from the key data's context bit) reaches its item; else, while Alt is down,
// the link whose accelerator the key is: a shared one or one whose click keeps its bar open makes
// its bar active with it selected, and a unique one is clicked.
bool HandleMenuKeyOrShortCut(TdxBarManager* M, WPARAM Key, LPARAM KeyData) {
  if (DispatchShortCut(M, KeyToShortCut(static_cast<Word>(Key), KeyData))) return true;
  if (!KeyDown(VK_MENU)) return false;
  TdxBar* bar = nullptr;
  bool unique = false;
  // Alt is the menu key here; Shift and Ctrl belong to the accelerator's character.
  TdxBarItemLink* link =
      FindAccelLink(M, static_cast<Word>(Key), KeyDataToShiftState(KeyData) - TShiftState{ssAlt}, bar, unique);
  if (!link || !link->Item() || !link->Item()->Enabled() || !link->Control()) return false;
  TdxBarItemControl* c = link->Control();
  TObjectLinkGuard alive(c);
  if (!unique || !c->ClickClosesBar()) bar->GetBarControl()->ActivateWithControl(c);
  if (!unique || !alive.Alive()) return true;
  // A sub-item's bar opens drop-downs on the way from here, as after a press.
  if (dynamic_cast<TdxBarSubItemControl*>(c) && c->Parent()) c->Parent()->SetDowned(true);
  c->PerformClick(false, 0);
  return true;
}
}  // namespace

bool HandleActiveBarKey(WPARAM Key, LPARAM KeyData) {
  bool up = KeyUp(KeyData);
  if (up && GKeyDownHandled && Key == GKeyDownHandled) {
    GKeyDownHandled = 0;
    return true;
  }
  // A drag loop reads its own keys.
  TdxBarDesignController* design = GetBarDesignController();
  if (design && design->IsDragging()) return false;
  // Keyboard navigation takes the keys it claims, but none while a modal window holds its form.
  if (TdxBarNavigationController* nav = GetBarNavigationController();
      nav && nav->WindowTakesKeys() && nav->WantsKey(static_cast<Word>(Key))) {
    if (!up) {
      GKeyDownHandled = Key;
      nav->HandleKey(static_cast<Word>(Key));
      if (nav->CurrentObject() || GetAsyncKeyState(static_cast<int>(Key)) >= 0) GKeyDownHandled = 0;
    }
    return true;
  }
  TCustomdxBarControl* bar = GetActiveBarControl();
  if (bar && !bar->HandleAllocated()) bar = nullptr;
  TdxBarManager* m = bar ? bar->BarManager() : nullptr;
  // A customizing menu on the screen is a menu like any other: it keeps its keys while the bars
  // are customized (hidden behind its own message box, it leaves them to the box).
  bool customizingMenu = false;
  for (TCustomdxBarControl* b = bar; b && !customizingMenu; b = b->ParentBar())
    customizingMenu = dynamic_cast<TdxBarCustomizingPopupControl*>(b) != nullptr;
  customizingMenu = customizingMenu && IsWindowVisible(bar->Handle());
  bool chainOpen = bar && IsWindowEnabledInChain(bar->Handle()) && (customizingMenu || !(m && m->IsCustomizing()));
  // An edit on the bar keeps the keys typed into it.
  if (chainOpen)
    if (TdxBarItemControl* c = bar->SelectedControl(); c && c->IsWindowedControl() && c->IsEditingNow()) return false;
  if (!chainOpen) {
    if (up) return false;
    // Escape takes the capture back from a bar that holds it.
    if (Key == VK_ESCAPE && bar && GetCapture() == bar->Handle()) {
      ReleaseCapture();
      return true;
    }
    TdxBarManager* customizing = (Key == VK_ESCAPE || Key == VK_DELETE) && design ? design->FindCustomizingManager() : nullptr;
    if (!customizing) return false;
    // Only on the form or its customizing dialog: a message box or another dialog keeps its keys,
    // and so does a text box.
    HWND active = GetActiveWindow();
    TCustomForm* top = customizing->GetTopForm();
    TdxBarCustomizingForm* dialog = CurrentCustomizingForm();
    const bool onDialog = active && dialog && dialog->HandleAllocated() && active == dialog->Handle();
    if (!active || !((top && top->HandleAllocated() && active == top->Handle()) || onDialog)) return false;
    // The dialog's own keys (Escape closes it, Delete removes what its list shows) are its own,
    // unless the choice is a link, which only the bars show.
    if (onDialog && !customizing->GetDesignSelectedLink()) return false;
    if (HWND focus = GetFocus(); focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) return false;
    // While customizing, Escape climbs from the chosen object to its owner, Delete removes it
    // (with Ctrl the item itself).
    if (Key == VK_ESCAPE) return design->SelectParentOfSelection();
    return design->DeleteSelectedObjects(KeyDown(VK_CONTROL) ? 1 : 0, true);
  }
  if (!up) GKeyDownHandled = Key;
  SendMessage(bar->Handle(), up ? WM_KEYUP : WM_KEYDOWN, Key, KeyData);
  // A bar still active hears the key-up itself; a key already released has none to come.
  if (GetActiveBarControl() || GetAsyncKeyState(static_cast<int>(Key)) >= 0) GKeyDownHandled = 0;
  return true;
}

bool HandleManagerKey(WPARAM Key, LPARAM KeyData) {
  if (GetCapture()) return false;
  bool menuKeyCode = Key == VK_MENU || Key == VK_F10;
  // For the menu keys the navigation root comes with the manager: the ribbon's, else the main menu's.
  TdxBarAccessibilityHelper* root = nullptr;
  TdxBarManager* m = FindKeyboardManager(menuKeyCode, root);
  if (!m) return false;
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
  TdxBarNavigationController* nav = GetBarNavigationController();
  IdxBarKeyTipWindowsManager* tipWindows = nullptr;
  bool keyTips = root && root->KeyTipWindowsManager(tipWindows);
  if (!KeyUp(KeyData)) {
    bool menuKey = (Key == VK_MENU && !ctrl) || (Key == VK_F10 && m->UseF10ForMenu() && !shift && !ctrl && !alt);
    if (menuKey) {
      if (Key != GKeyDownHandled) {
        m->HideHint();
        GMenuKeyAlone = true;
        if (nav && keyTips) nav->BeginKeyTipDelay(root);
      }
      return false;
    }
    GMenuKeyAlone = false;
    if (nav) nav->EndKeyTipDelay(false);
    if (Key == VK_SHIFT || Key == VK_CONTROL) return false;
    return HandleMenuKeyOrShortCut(m, Key, KeyData);
  }
  // Alt or F10 released alone enters keyboard navigation, with key tips where the form has them.
  if ((Key == VK_MENU && GMenuKeyAlone) || (Key == VK_F10 && m->UseF10ForMenu() && !shift && !ctrl && !alt)) {
    bool alone = GMenuKeyAlone;
    GMenuKeyAlone = false;
    if (alone && nav && root) {
      nav->EnterKeyboardNavigation(root);
      if (keyTips) nav->EndKeyTipDelay(true);
      return true;
    }
    return false;
  }
  if (nav) nav->EndKeyTipDelay(false);
  return false;
}

bool IsBarMenuKeyAlone() { return GMenuKeyAlone; }

void ResetBarMenuKeyAlone() { GMenuKeyAlone = false; }

void ResetBarKeyState() {
  GKeyDownHandled = 0;
  GMenuKeyAlone = false;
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
  {
    if (b->HandleAllocated() && (b->Handle() == Wnd || IsChild(b->Handle(), Wnd))) return true;
    // An open drop-down of the bar's edit belongs to the chain.
    if (TdxBarItemControl* c = b->SelectedControl(); c && c->OwnsWindow(Wnd)) return true;
  }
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
    if (InActiveChain(bar, Wnd)) {
      bar->HookedMessage(Msg, Wnd, ScreenPoint);
      return false;
    }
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

// The manager's open bar window (a menu or a toolbar in keyboard mode); null when another's.
TCustomdxBarControl* ActiveBarOf(const TdxBarManager* M) {
  TCustomdxBarControl* bar = GetActiveBarControl();
  return bar && bar->BarManager() == M ? bar : nullptr;
}

// The manager's bar windows that track the mouse hear that it left: the form lost the activation.
void EndMouseTracking(TdxBarManager* M) {
  for (Integer i = 0; i < M->Bars()->Count(); ++i)
    if (TdxBarControl* w = M->Bars()->GetBar(i)->GetBarControl(); w && w->IsMouseTracked())
      static_cast<IcxMouseTrackingCaller*>(w)->MouseLeave();
}

// The floating bar windows of the manager that have a window.
template <class F>
void ForEachFloatingBar(TdxBarManager* M, F Proc) {
  for (Integer i = 0; i < M->Bars()->Count(); ++i) {
    TdxBar* bar = M->Bars()->GetBar(i);
    TdxBarControl* w = bar->GetBarControl();
    if (w && w->DockingStyle() == dsNone && w->HandleAllocated()) Proc(bar, w);
  }
}
}  // namespace

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (FHideFloatingBarsWhenInactive == Value) return;
  FHideFloatingBarsWhenInactive = Value;
  if (!IsLoading()) ShowHideFloatingBars(FMainFormActive, false, nullptr);
}

void TdxBarManager::HandleOwnerMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (IsDestroying() || !owner || owner->ComponentState().Contains(csDestroying)) {
    // The layout is saved as the owner's window goes.
    if (Message != WM_DESTROY || IsDesigning() || !owner || !owner->HandleAllocated() || owner->Handle() != Window)
      return;
    if (StoreInRegistry()) SaveToRegistry(RegistryPath());
    if (StoreInIniFile()) SaveToIniFile(IniFileName());
    return;
  }
  if (!FBars) return;
  switch (Message) {
    case WM_ACTIVATE:
      FormActivated(LOWORD(WParam) != WA_INACTIVE, HIWORD(WParam) != 0, reinterpret_cast<HWND>(LParam), Window);
      break;
    case WM_SYSCOLORCHANGE:
      // The screen may have changed too; down buttons and flat colours take the new colours.
      ReadScreenColorDepth();
      CreateCheckerBrush();
      RefreshColors();
      // The strips may change between alpha and a solid band with the screen.
      ForEachFloatingBar(this, [](TdxBar*, TdxBarControl* w) { w->RefreshShadow(); });
      break;
    case WM_SETTINGCHANGE:
      if (WParam == SPI_SETNONCLIENTMETRICS) UpdateSystemFont();
      if (WParam == SPI_SETWORKAREA) KeepFloatingBarsInWorkArea();
      break;
    case WM_DISPLAYCHANGE: KeepFloatingBarsInWorkArea(); break;
    case WM_ACTIVATEAPP: AppActivated(WParam != 0); break;
    case WM_CHILDACTIVATE: SetMainFormActive(true, false, nullptr); break;
    case WM_MDIACTIVATE: SetMainFormActive(reinterpret_cast<HWND>(LParam) == Window, false, nullptr); break;
    case WM_WINDOWPOSCHANGING:
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam); pos && (pos->flags & SWP_HIDEWINDOW))
        SetMainFormActive(false, true, nullptr);
      break;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (!pos) break;
      // The customizing dialog and an open sub-menu editor go and come with the form.
      if (IsCustomizing()) {
        if (TdxBarCustomizingForm* f = CurrentCustomizingForm()) f->FollowMainFormVisibility(*pos);
        if (TdxBarSubMenuEditor* e = CurrentSubMenuEditor(); e && e->HandleAllocated()) {
          if (pos->flags & SWP_SHOWWINDOW) ShowWindow(e->Handle(), SW_SHOWNA);
          else if (pos->flags & SWP_HIDEWINDOW) ShowWindow(e->Handle(), SW_HIDE);
        }
      }
      if (pos->flags & SWP_SHOWWINDOW) SetMainFormActive(true, false, nullptr);
      break;
    }
    case WM_SYSCOMMAND: {
      // Minimizing or closing the form hides its floating bars; maximizing or restoring shows the
      // visible ones again without taking the activation.
      UINT cmd = static_cast<UINT>(WParam & 0xFFF0);
      if (cmd != SC_MINIMIZE && cmd != SC_CLOSE && cmd != SC_MAXIMIZE && cmd != SC_RESTORE) break;
      bool show = cmd == SC_MAXIMIZE || cmd == SC_RESTORE;
      ForEachFloatingBar(this, [show](TdxBar* bar, TdxBarControl* w) {
        if (!bar->Visible()) return;
        ShowWindow(w->Handle(), show ? SW_SHOWNA : SW_HIDE);
        if (show) w->Update();
      });
      break;
    }
    case WM_SHOWWINDOW:
      // Floating bars show and hide with their form; a bar read with the form gets its window now.
      for (Integer i = 0; i < Bars()->Count(); ++i)
        if (TdxBarControl* w = Bars()->GetBar(i)->GetBarControl(); w && w->DockingStyle() == dsNone)
          w->SetVisible(WParam != 0);
      break;
    case WM_CREATE: OwnerHandleCreated(); break;
    case WM_CANCELMODE: CancelModeReceived(); break;
    case WM_HELP: HandleHelp(reinterpret_cast<const HELPINFO*>(LParam)); break;
  }
}

void TdxBarManager::FormActivated(bool Active, bool Minimized, HWND OtherWindow, HWND Window) {
  HWND top = TopFormWindow(this);
  if (!top || IsDesigning()) return;
  // The bars of an MDI child behind the active one stay as they are.
  if (TCustomForm* child = GetFormUpToMDIChild();
      IsMDIChildForm(child) && child->HandleAllocated() && GetActiveMDIChildWindow() != child->Handle())
    return;
  bool wasActivating = FFormActivating;
  FFormActivating = true;
  TdxBarFinally done{[this, wasActivating] { FFormActivating = wasActivating; }};
  if (!Active && OtherWindow) {
    // An edit's drop-down taking the activation changes nothing.
    if (TCustomdxBarControl* bar = GetActiveBarControl())
      if (TdxBarItemControl* c = bar->SelectedControl(); c && c->OwnsWindow(OtherWindow)) return;
    // Focus moving to a bar window of a manager on the same form changes nothing.
    if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(OtherWindow)))
      if (bar->BarManager() && TopFormWindow(bar->BarManager()) == top) return;
  }
  // A modal window of this application covering the form keeps its bars.
  bool coveredByModal = FMainFormActive && !IsWindowEnabled(top);
  SetMainFormActive(Active || coveredByModal || OtherWindow == top, false, OtherWindow);
  // A form that waits for the customizing dialog hands its activation on to the dialog.
  if (Active && !FChangingFloatingBars && IsCustomizing() && !IsWindowEnabled(top))
    if (TdxBarCustomizingForm* f = CurrentCustomizingForm(); f && f->HandleAllocated() && Window != f->Handle() &&
                                                              !IsChild(f->Handle(), Window))
      SendMessage(f->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, Minimized ? 1 : 0), reinterpret_cast<LPARAM>(top));
  if (!Active && OtherWindow != top) EndMouseTracking(this);
}

void TdxBarManager::AppActivated(bool Active) {
  if (FModalActivating || IsDesigning()) return;
  HWND top = TopFormWindow(this);
  if (!Active) {
    FWasActiveBeforeAppSwitch = FMainFormActive && top && !IsWindowEnabled(top);
    SetMainFormActive(false, false, nullptr);
    if (TCustomdxBarControl* bar = ActiveBarOf(this)) bar->CloseBar();
    // The hot item of a toolbar cools down.
    EndMouseTracking(this);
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
  if (!hideBars)
    // The captions repaint as active or inactive.
    ForEachFloatingBar(this, [](TdxBar*, TdxBarControl* w) {
      SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
  if (!Show) {
    if (OtherWindow && top && GetParent(OtherWindow) == top) return;
    // An open menu closes as the form loses the activation.
    if (TCustomdxBarControl* bar = ActiveBarOf(this); bar && bar->AllowsManagerFocus(this, OtherWindow)) bar->CloseBar();
    // So does keyboard navigation.
    if (TdxBarNavigationController* nav = GetBarNavigationController();
        nav && (nav->KeyboardNavigating() || nav->KeyTipDelayRunning() || nav->KeyTipsShown()))
      nav->LeaveKeyboardNavigation();
    // So does the quick customization popup of a toolbar's mark.
    if (TdxBarDesignController* d = GetBarDesignController())
      if (TdxBarQuickControl* q = d->QuickControl(); q && q->BarManager() == this) q->ClosePopup();
    if (!hideBars) return;
    DWORD ours = 0, theirs = 0;
    if (top) GetWindowThreadProcessId(top, &ours);
    if (OtherWindow) GetWindowThreadProcessId(OtherWindow, &theirs);
    // The open customizing form is where the user works on these bars: they stay for it.
    TdxBarCustomizingForm* customizing = IsCustomizing() ? CurrentCustomizingForm() : nullptr;
    bool otherForm = OtherWindow && dynamic_cast<TCustomForm*>(FindControl(OtherWindow)) &&
                     !(customizing && customizing->HandleAllocated() && OtherWindow == customizing->Handle());
    bool appWindow = OtherWindow && Application && OtherWindow == Application->Handle();
    if (OtherWindow && theirs == ours && !otherForm && !appWindow) return;
    ForEachFloatingBar(this, [](TdxBar*, TdxBarControl* w) {
      // A bar whose edit holds the focus stays.
      if (!IsOwnWindow(w->Handle(), GetFocus())) ShowWindow(w->Handle(), SW_HIDE);
    });
    // The form's caption shows it inactive even when a bar window held the activation last.
    if (TCustomForm* form = GetNearestForm(); form && form->HandleAllocated())
      SendMessage(form->Handle(), WM_NCACTIVATE, FALSE, 0);
    return;
  }
  if (!top || !IsWindowVisible(top) || IsIconic(top)) return;
  for (HWND p = GetParent(top); p; p = GetParent(p))
    if (IsIconic(p)) return;
  ForEachFloatingBar(this, [](TdxBar* bar, TdxBarControl* w) {
    if (!bar->Visible()) return;
    ShowWindow(w->Handle(), SW_SHOWNA);
    w->Update();
  });
}

void TdxBarManager::CancelModeReceived() {
  FModalActivating = true;
  TdxBarFinally done{[this] { FModalActivating = false; }};
  if (TCustomdxBarControl* bar = ActiveBarOf(this); bar && bar->IsPopupLike()) bar->CloseBar();
}

void TdxBarManager::KeepFloatingBarsInWorkArea() {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (!owner || !owner->HandleAllocated()) return;
  RECT o{};
  GetWindowRect(owner->Handle(), &o);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfo(MonitorFromPoint(POINT{(o.left + o.right) / 2, (o.top + o.bottom) / 2}, MONITOR_DEFAULTTONEAREST), &info))
    return;
  const RECT& area = info.rcWork;
  for (Integer i = 0; i < Bars()->Count(); ++i) {
    TdxBar* bar = Bars()->GetBar(i);
    if (bar->DockingStyle() != dsNone) continue;
    TdxBarControl* w = bar->GetBarControl();
    bool windowed = w && w->HandleAllocated();
    RECT r{};
    if (windowed) {
      GetWindowRect(w->Handle(), &r);
    } else {
      // The client size plus the borders a floating window puts around it.
      RECT frame{0, 0, bar->FloatClientWidth(), bar->FloatClientHeight()};
      AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
      r = RECT{bar->FloatLeft(), bar->FloatTop(), bar->FloatLeft() + frame.right - frame.left,
               bar->FloatTop() + frame.bottom - frame.top};
    }
    Integer x = r.left, y = r.top;
    if (r.bottom > area.bottom) y -= r.bottom - area.bottom;
    if (y < area.top) y = area.top;
    if (r.right > area.right) x -= r.right - area.right;
    if (x < area.left) x = area.left;
    if (x == r.left && y == r.top) continue;
    if (windowed) {
      SetWindowPos(w->Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      LockDesignerNotification(true);
      TdxBarFinally unlock{[this] { LockDesignerNotification(false); }};
      bar->SetFloatLeft(x);
      bar->SetFloatTop(y);
    }
  }
}

// Help on an item: the selected one of the open bars (climbing to parent bars) or the one under
// the help point; the open bar's own context when no item has one.
void TdxBarManager::HandleHelp(const HELPINFO* Info) {
  if (IsDesigning() || !Info || Info->iContextType != HELPINFO_WINDOW || !Application) return;
  TdxBarItemControl* found = nullptr;
  Integer context = 0;
  if (TCustomdxBarControl* bar = GetActiveBarControl()) {
    for (TCustomdxBarControl* b = bar; b; b = b->ParentBar() == b ? nullptr : b->ParentBar()) {
      TdxBarItemControl* c = b->SelectedControl();
      if (c && c->Item() && c->Item()->HelpContext() != 0) {
        found = c;
        break;
      }
      context = b->HelpContext();
    }
  } else if (auto* b = dynamic_cast<TCustomdxBarControl*>(FindControl(static_cast<HWND>(Info->hItemHandle)));
             b && b->HandleAllocated()) {
    found = b->ItemControlAt(b->ScreenToClient(TPoint{Info->MousePos.x, Info->MousePos.y}));
    if (!found || !found->Item()) return;
  } else {
    return;
  }
  // Taken before the menus close and free their controls.
  TPoint at{};
  if (found) {
    context = found->Item()->HelpContext();
    TRect r = found->Parent()->GetItemScreenRect(found);
    at = TPoint{(r.left + r.right) / 2, r.bottom};
  }
  CloseActiveBarMenus();
  if (TCustomdxBarControl* bar = GetActiveBarControl()) bar->CloseBar();
  if (context == 0) return;
  TCustomForm* form = GetNearestForm();
  if (form && form->BorderIcons().Contains(biHelp)) {
    if (found) Application->HelpCommand(HELP_SETPOPUP_POS, static_cast<intptr_t>(MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y))));
    Application->HelpCommand(HELP_CONTEXTPOPUP, context);
  } else {
    Application->HelpContext(context);
  }
}

// ---------------------------------------------------------------------------------------------
// Key tips

void TdxBarKeyTipData::ShowKeyTipWindow(IdxBarKeyTipWindowsManager* AManager) {
  if (FWindow || !AManager) return;
  AManager->AddKeyTipWindow(AnsiUpperCase(FInfo.KeyTip), FInfo.BasePoint, FWindow, FInfo.Enabled, FInfo.VertAlign,
                            FInfo.HorzAlign);
}

void TdxBarKeyTipData::HideKeyTipWindow(IdxBarKeyTipWindowsManager* AManager) {
  if (!FWindow || !AManager) return;
  TObject* w = FWindow;
  FWindow = nullptr;
  AManager->RemoveKeyTipWindow(w);
}

// The hint of an item control under the mouse in a window that shows hints now (a toolbar that is
// not active, a menu whose behaviour asks for them).
bool TdxBarItemControl::QueryHintTexts(String& AHintText, String& AShortCutText, bool& Suppressed) {
  Suppressed = false;
  TCustomdxBarControl* bar = Parent();
  if (!bar || !IsBarControlAlive(bar) || !bar->IsInactive() || !Item()) return false;
  TPoint p{};
  GetCursorPos(&p);
  if (!bar->HandleAllocated() || bar->ItemControlAt(bar->ScreenToClient(p)) != this) return false;
  AHintText = GetShortHint(HintText());
  AShortCutText = ShortCutHintText(Item()->ShortCut());
  if (auto* action = dynamic_cast<TCustomAction*>(Item()->Action()); action && !action->DoHint(AHintText)) {
    Suppressed = true;
    return false;
  }
  return !AHintText.empty();
}

// The short menu a selected opener shows now, if any.
static TdxBarSubMenuControl* OpenShortMenu(const TCustomdxBarControl* ABar, TdxBarItemControl* AControl) {
  auto* opener = AControl == ABar->SelectedControl() && AControl->OpensSubMenu()
                     ? dynamic_cast<TdxBarSubItemControl*>(AControl)
                     : nullptr;
  TdxBarSubMenuControl* menu = opener ? opener->SubMenuControl() : nullptr;
  return menu && menu->Visible() && menu->ShowsMark() ? menu : nullptr;
}

// A control that takes double clicks keeps the second press from closing what the first opened: an
// opener of a sub-menu takes it while its menu is open (a menu closed meanwhile opens again); any
// other double click is a press as the first was.
bool TCustomdxBarControl::TakesDoubleClick(TdxBarItemControl* AControl) const {
  if (!AControl) return false;
  if (OpenShortMenu(this, AControl)) return true;
  return AControl->AcceptsDesignDoubleClick() && (!AControl->OpensSubMenu() || AControl->IsDroppedDown());
}

void TCustomdxBarControl::DoubleClickItemControl(TdxBarItemControl* AControl) {
  if (IsCustomizing()) {
    TdxBarManager* m = BarManager();
    if (!AControl->AcceptsDesignDoubleClick())
      AControl->CustomizingDoubleClick();
    else if (!(m && m->IsDesigning())) {
      // An opener of a sub-menu opens or closes it. (In design mode the form designer would show
      // the item's default event handler; none runs with the program.)
      if (AControl->Active())
        AControl->ControlInactivate(true);
      else
        AControl->ControlActivate(true);
    }
    return;
  }
  if (TdxBarSubMenuControl* menu = OpenShortMenu(this, AControl))
    menu->ChangeMarkState(2);
  else
    AControl->CustomizingDoubleClick();
}
