// Input on the ribbon's own parts: tab switching, scrolling on a timer, hot and pressed parts,
// hints and the wheel.
#include "dxRibbon.h"
#include "dxRibbonMenus.h"
#include "dxRibbonPainter.h"
#include "dxRibbonPopups.h"
#include "dxBarHints.h"
#include "dxBarRoutines.h"

namespace {

// A press scrolls straight away, then the timer waits 400 ms before repeating at 20 ms intervals,
// so a quick click gives one step. A tab scroll button held for 500 ms moves the tabs by 14, then
// by 3 on the ticks due at 400, 420, 440, 460, 480 and 500 ms, 32 in total.
constexpr Cardinal ScrollFirstDelay = 400;
constexpr Cardinal ScrollRepeatDelay = 20;
constexpr Integer TabScrollFirstStep = 14;
constexpr Integer TabScrollRepeatStep = 3;

}  // namespace

// The timer has no owner component, so the unique pointer controls its lifetime. It stays disabled
// until StartScrolling enables it.
TdxRibbonController::TdxRibbonController(TdxCustomRibbon* ARibbon)
    : FRibbon(ARibbon), FScrollTimer(std::make_unique<TTimer>(nullptr)) {
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TdxRibbonController::ScrollTimerTick));
}

// The tick handler is bound to this object, so the timer is stopped before the members are torn
// down.
TdxRibbonController::~TdxRibbonController() { FScrollTimer->SetEnabled(false); }

// Drops what depends on the mouse staying with the ribbon. Stopping the scroll also clears
// FScrollKind, and while that is set IgnoresMouseMove blocks hot tracking.
void TdxRibbonController::CancelMode() {
  FRibbon->SetHotObject(nullptr);
  StopScrolling();
  ResetHint();
}

// Keeps FHintKind and FHintObject. UpdateHint therefore sees no change while the mouse stays on
// the same part, and a hint hidden by a click or a key does not pop up again at the next small
// move. ResetHint is the variant that forgets the part too.
void TdxRibbonController::HideHint() {
  if (FRibbon->HasBarManager()) FRibbon->BarManager()->HideHint();
}

void TdxRibbonController::KeyDown(Word& Key, TShiftState Shift) {
  (void)Key, (void)Shift;
  HideHint();
}

// Relies on the numeric order of the kinds: HelpButton and whatever lies above it count as having
// hints, so a new kind placed there becomes a hint kind without a change here.
bool TdxRibbonController::IsHintKind(Byte AKind) const {
  return AKind == dxRibbonHit::Tab || AKind == dxRibbonHit::ApplicationButton || AKind >= dxRibbonHit::HelpButton;
}

bool TdxRibbonController::HasHint(Byte AKind) const {
  if (!IsHintKind(AKind)) return false;
  switch (AKind) {
    case dxRibbonHit::Tab:
      // Only a truncated caption needs its hint.
      return FHintObject && FRibbon->ViewInfo()->TabsViewInfo()->Squeezed();
    case dxRibbonHit::ApplicationButton:
      return FRibbon->ApplicationButton()->ScreenTip() && !FRibbon->IsApplicationMenuShown();
    case dxRibbonHit::HelpButton: return FRibbon->HelpButtonScreenTip() != nullptr;
    default: return true;
  }
}

// True means that the part may show a hint, not that there is text: a help button tip with an
// empty header still returns true, so UpdateHint also tests for an empty string. On false AHint is
// left as the caller passed it.
bool TdxRibbonController::GetHintText(Integer& AFlags, String& AHint, String& AShortCut) const {
  AFlags = 0;
  AShortCut.clear();
  if (!HasHint(FHintKind)) return false;
  TdxBarScreenTip* tip = HintScreenTip();
  switch (FHintKind) {
    case dxRibbonHit::Tab: AHint = static_cast<TdxRibbonTab*>(FHintObject)->Caption(); break;
    case dxRibbonHit::ApplicationButton:
    case dxRibbonHit::HelpButton: AHint = tip ? tip->Header()->Text() : String(); break;
    case dxRibbonHit::MDIMinimize: AHint = "Minimize Window"; break;
    case dxRibbonHit::MDIRestore: AHint = "Restore Window"; break;
    case dxRibbonHit::MDIClose: AHint = "Close Window"; break;
    default: AHint.clear(); break;
  }
  return true;
}

TdxBarScreenTip* TdxRibbonController::HintScreenTip() const {
  switch (FHintKind) {
    case dxRibbonHit::ApplicationButton: return FRibbon->ApplicationButton()->ScreenTip();
    case dxRibbonHit::HelpButton: return FRibbon->HelpButtonScreenTip();
    default: return nullptr;
  }
}

bool TdxRibbonController::GetHintInfo(String& AHint, String& AShortCut) const {
  Integer flags = 0;
  return GetHintText(flags, AHint, AShortCut);
}

TdxBarCustomHintViewInfo* TdxRibbonController::CreateHintViewInfo(TdxBarManager* AManager, const String& AHint,
                                                                  const String& AShortCut) const {
  return CreateBarHintViewInfo(FRibbon->HasBarManager() ? FRibbon->BarManager() : AManager, AHint, AShortCut,
                               HintScreenTip(), FRibbon->BarPainter());
}

TPoint TdxRibbonController::GetHintPosition(TPoint ACursor, Integer AHintHeight) const {
  if (FHintKind != dxRibbonHit::ApplicationButton || !FRibbon->HandleAllocated())
    return TPoint{ACursor.x, ACursor.y + 20};
  // Below the application button, or above the ribbon when the work area ends too soon.
  const TRect button = FRibbon->ViewInfo()->ApplicationButtonBounds();
  const TPoint below = FRibbon->ClientToScreen(TPoint{button.left, button.bottom});
  TRect work{};
  GetWorkAreaAtPoint(below, work);
  // With a work area ending at 1040 and the button's bottom at 1000, a hint 60 high does not fit
  // in the 40 left, so it goes above: if the ribbon's top is at 970 on the screen, the hint starts
  // at 910.
  if (work.bottom - below.y >= AHintHeight) return below;
  const TPoint above = FRibbon->ClientToScreen(TPoint{button.left, 0});
  return TPoint{above.x, above.y - AHintHeight};
}

void TdxRibbonController::ResetHint() {
  FHintKind = 0;
  FHintObject = nullptr;
  HideHint();
}

void TdxRibbonController::UpdateHint(Byte AKind, TObject* AObject) {
  if (FRibbon->IsLayoutLocked() || !FRibbon->HasBarManager()) return;
  if (AKind == FHintKind && AObject == FHintObject) return;
  // Taken before the fields change: leaving a hinted part for a plain one must hide the hint,
  // while a move between two plain parts leaves the manager alone.
  const bool wasHintKind = IsHintKind(FHintKind);
  // The fields are set before GetHintText runs, since it and HasHint read the part from them, and
  // so do the manager's later calls back into this object.
  FHintKind = AKind;
  FHintObject = AObject;
  Integer flags = 0;
  String hint, shortcut;
  // The manager asks the controller for the texts, the screen tip and the place.
  if (IsHintKind(AKind) && GetHintText(flags, hint, shortcut) && !hint.empty())
    FRibbon->BarManager()->ActivateHint(true, String(), this);
  else if (wasHintKind || IsHintKind(AKind))
    HideHint();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TdxRibbonController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  HideHint();
  // A press on the ribbon while its application menu runs (the menu lets the button show
  // through) closes the menu; the menu being shown keeps a press on the button from reopening it.
  if (FRibbon->IsApplicationMenuShown())
    if (TdxBarApplicationMenu* menu = FRibbon->ApplicationButton()->Menu(); menu && menu->IsShown())
      menu->SubMenuControl()->CloseBar();
  TdxRibbonHitInfo hit;
  FRibbon->ViewInfo()->HitTest(X, Y, hit);
  switch (hit.Kind) {
    case dxRibbonHit::Tab:
      // The first press of a double click on an inactive tab activates it, so the second finds it
      // active and toggles the groups. If the activation was refused, the second press goes to
      // TabMouseDown instead.
      if (!FRibbon->InDesignMode() && Shift.Contains(ssDouble) && hit.Tab == FRibbon->ActiveTab()) {
        FRibbon->SetShowTabGroups(!FRibbon->ShowTabGroups());
      } else {
        TabMouseDown(hit.Tab, Button, Shift);
      }
      break;
    case dxRibbonHit::ApplicationButton:
      if (Button == mbLeft) {
        if (Shift.Contains(ssDouble)) {
          if (TCustomForm* form = FRibbon->ParentForm()) form->Close();
          return;
        }
        if (FRibbon->ShowApplicationMenu()) return;
      }
      break;
    case dxRibbonHit::TabScrollLeft:
    case dxRibbonHit::TabScrollRight:
    case dxRibbonHit::GroupsScrollLeft:
    case dxRibbonHit::GroupsScrollRight:
      if (Button == mbLeft) StartScrolling(hit.Kind);
      break;
    default:
      if (Button == mbRight) {
        const TPoint p{X, Y};
        const TRect tabs = FRibbon->ViewInfo()->GetTabsBounds();
        const bool inRow = p.x >= tabs.left && p.x < tabs.right && p.y >= tabs.top && p.y < tabs.bottom;
        // The quick access toolbar's band under the ribbon is the ribbon's too.
        TdxRibbonViewInfo* vi = FRibbon->ViewInfo();
        const TRect band = vi->QuickAccessToolbarBounds();
        const bool inBand = vi->HasQuickAccessToolbar() && vi->IsQuickAccessToolbarBelow() && PtInRect(&band, p);
        if (inRow || inBand) FRibbon->ShowCustomizePopup();
      }
      break;
  }
  if (Button == mbLeft) SetPressedKind(hit.Kind);
}

void TdxRibbonController::TabMouseDown(TdxRibbonTab* ATab, TMouseButton Button, TShiftState Shift) {
  if (FRibbon->InDesignMode()) {
    if (FRibbon->HasBarManager()) FRibbon->SetActiveTab(ATab);
    return;
  }
  if (Button == mbLeft) {
    FRibbon->SetActiveTab(ATab);
    // With hidden groups the tab opens them as a popup.
    if (!Shift.Contains(ssDouble) && !FRibbon->ShowTabGroups()) FRibbon->ShowTabGroupsPopup();
  } else if (Button == mbRight) {
    FRibbon->ShowCustomizePopup();
  }
}

// Several states suspend hot tracking and hints: no bar manager, design mode, a scroll in
// progress, another active window, or an open bar control. GetActiveWindow returns null when this
// thread has no active window, so the ribbon does not light up while the user works in another
// program.
bool TdxRibbonController::IgnoresMouseMove() const {
  if (!FRibbon->HasBarManager() || FRibbon->InDesignMode() || FScrollKind != 0) return true;
  TCustomForm* form = FRibbon->ParentForm();
  if (!form || !form->HandleAllocated()) return true;
  // The minimized ribbon's groups popup, when active, keeps the ribbon tracking.
  TdxRibbonTabGroupsPopupWindow* popup = FRibbon->TabGroupsPopupWindow();
  const HWND active = GetActiveWindow();
  if (active != form->Handle() && !(popup && popup->HandleAllocated() && active == popup->Handle())) return true;
  return GetActiveBarControl() != nullptr;
}

void TdxRibbonController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  (void)Shift;
  TdxRibbonHitInfo hit;
  FRibbon->ViewInfo()->HitTest(X, Y, hit);
  // The button's state is updated ahead of the IgnoresMouseMove test, so it also follows the mouse
  // in design mode or with the menu open. Being held or having the menu open gives 2 and outranks
  // the plain hover, 1.
  if (FRibbon->ViewInfo()->HasApplicationButton()) {
    const Byte state = FRibbon->ApplicationButtonHeld() || FRibbon->IsApplicationMenuShown() ? 2
                       : hit.Kind == dxRibbonHit::ApplicationButton                           ? 1
                                                                                              : 0;
    FRibbon->SetApplicationButtonState(state);
  }
  if (IgnoresMouseMove()) return;
  FRibbon->SetHotObject(hit.Tab);
  SetHotKind(hit.Kind);
  UpdateHint(hit.Kind, hit.Tab);
}

void TdxRibbonController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  (void)Shift;
  StopScrolling();
  if (Button != mbLeft) return;
  if (FRibbon->HandleAllocated() && GetCapture() == FRibbon->Handle()) ReleaseCapture();
  if (FRibbon->ViewInfo()->HasApplicationButton()) FRibbon->SetApplicationButtonHeld(false);
  // ClickPart compares the part under the mouse with FPressedKind, so the kind is cleared after
  // it. The capture is already released by then, because a click may run an event handler or act
  // on an MDI child.
  ClickPart(X, Y);
  SetPressedKind(0);
}

void TdxRibbonController::ClickPart(Integer X, Integer Y) {
  TdxRibbonHitInfo hit;
  FRibbon->ViewInfo()->HitTest(X, Y, hit);
  if (hit.Kind != FPressedKind) return;
  if (hit.Kind == dxRibbonHit::HelpButton) FRibbon->DoHelpButtonClick();
  // the maximized MDI child's buttons act on the active child
  static const WPARAM kCommands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  // The kinds must stay consecutive in the order minimize, restore, close, as their distance from
  // MDIMinimize indexes the table: MDIRestore gives 1 and so SC_RESTORE.
  if (hit.Kind >= dxRibbonHit::MDIMinimize && hit.Kind <= dxRibbonHit::MDIClose)
    if (HWND child = GetActiveMDIChildWindow()) SendMessage(child, WM_SYSCOMMAND, kCommands[hit.Kind - dxRibbonHit::MDIMinimize], 0);
}

void TdxRibbonController::MouseLeave() {
  if (IsHintKind(FHintKind)) ResetHint();
  FRibbon->SetHotObject(nullptr);
  SetHotKind(0);
}

// Moves to the neighbouring visible tab without wrapping round. With three visible tabs and the
// last one active at index 2, a forward step asks for index 3 and relies on VisibleTab giving null
// there. With no active visible tab, forward starts at index 0 and backward at index 2.
bool TdxRibbonController::SwitchTab(bool AForward) {
  const Integer count = FRibbon->VisibleTabCount();
  if (count == 0) return false;
  TdxRibbonTab* active = FRibbon->ActiveTab();
  const Integer index = active ? active->VisibleIndex() : -1;
  TdxRibbonTab* next = nullptr;
  if (index < 0)
    next = FRibbon->VisibleTab(AForward ? 0 : count - 1);
  else
    next = FRibbon->VisibleTab(AForward ? index + 1 : index - 1);
  if (!next || !FRibbon->CanScrollTabsByWheel()) return false;
  FRibbon->SetActiveTab(next);
  return FRibbon->ActiveTab() == next;
}

bool TdxRibbonController::MouseWheelDown(TShiftState Shift, const TPoint& P) {
  (void)Shift, (void)P;
  return SwitchTab(true);
}

bool TdxRibbonController::MouseWheelUp(TShiftState Shift, const TPoint& P) {
  (void)Shift, (void)P;
  return SwitchTab(false);
}

// ---------------------------------------------------------------------------------------------
// Hot and pressed parts

void TdxRibbonController::SetHotKind(Byte AKind) {
  if (FHotKind == AKind) return;
  const Byte old = FHotKind;
  FHotKind = AKind;
  if (FRibbon->ViewInfo()->HasApplicationButton() && !FRibbon->IsApplicationMenuShown())
    FRibbon->SetApplicationButtonState(0);
  InvalidateKinds(old, AKind);
}

void TdxRibbonController::SetPressedKind(Byte AKind) {
  if (FPressedKind == AKind) return;
  const Byte old = FPressedKind;
  FPressedKind = AKind;
  // With the capture, the release reaches MouseUp even when the mouse has left the ribbon;
  // otherwise scrolling could go on and the pressed part would stay set.
  if (AKind > dxRibbonHit::ApplicationButton && FRibbon->HandleAllocated()) SetCapture(FRibbon->Handle());
  InvalidateKinds(old, AKind);
}

void TdxRibbonController::InvalidateKinds(Byte AOld, Byte ANew) {
  InvalidateKind(AOld);
  InvalidateKind(ANew);
}

void TdxRibbonController::InvalidateKind(Byte AKind) {
  // The range test needs the four scroll kinds to be adjacent. One of them repaints both the tab
  // row and the groups, and a kind outside both ranges repaints nothing here.
  if (AKind >= dxRibbonHit::TabScrollLeft && AKind <= dxRibbonHit::GroupsScrollRight) {
    FRibbon->ViewInfo()->TabsViewInfo()->Invalidate();
    if (TcxControl* site = FRibbon->GroupsDockControlSite()) site->Invalidate();
  } else if (AKind >= dxRibbonHit::HelpButton) {
    FRibbon->ViewInfo()->InvalidateHelpButton();
    FRibbon->ViewInfo()->InvalidateMDIButtons();
  }
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TdxRibbonController::StartScrolling(Byte AKind) {
  // The kind goes first because ScrollStep switches on it, and the interval is set again because
  // an earlier scroll may have left it at 20 ms.
  FScrollKind = AKind;
  FScrollTimer->SetInterval(ScrollFirstDelay);
  ScrollStep(false);
  FScrollTimer->SetEnabled(true);
}

void TdxRibbonController::StopScrolling() {
  if (FScrollKind == 0 && !FScrollTimer->Enabled()) return;
  FScrollKind = 0;
  // TabScrollLeft stands for the four scroll buttons here, as InvalidateKind repaints the same
  // areas for them.
  InvalidateKind(dxRibbonHit::TabScrollLeft);
  FScrollTimer->SetEnabled(false);
}

void TdxRibbonController::ScrollTimerTick(TObject* Sender) {
  (void)Sender;
  FScrollTimer->SetInterval(ScrollRepeatDelay);
  TPoint p{};
  GetCursorPos(&p);
  if (FRibbon->HandleAllocated()) p = FRibbon->ScreenToClient(p);
  TdxRibbonHitInfo hit;
  FRibbon->ViewInfo()->HitTest(p.x, p.y, hit);
  // Off the button the timer keeps running; back on it scrolling resumes.
  if (hit.Kind == FScrollKind) ScrollStep(true);
}

void TdxRibbonController::ScrollStep(bool ARepeat) {
  ResetHint();
  const Integer step = ARepeat ? TabScrollRepeatStep : TabScrollFirstStep;
  TdxRibbonTabsViewInfo* tabs = FRibbon->ViewInfo()->TabsViewInfo();
  switch (FScrollKind) {
    case dxRibbonHit::TabScrollLeft: tabs->SetScrollOffset(tabs->ScrollOffset() - step); break;
    case dxRibbonHit::TabScrollRight: tabs->SetScrollOffset(tabs->ScrollOffset() + step); break;
    case dxRibbonHit::GroupsScrollLeft:
      if (FRibbon->ActiveTab()) FRibbon->ActiveTab()->ScrollGroups(false);
      break;
    case dxRibbonHit::GroupsScrollRight:
      if (FRibbon->ActiveTab()) FRibbon->ActiveTab()->ScrollGroups(true);
      break;
    default: break;
  }
}
