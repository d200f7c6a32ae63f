// A toolbar window taking and giving up the keyboard.
#include "dxBarControls.h"
#include "dxBarItemControl.h"
#include "dxBarRoutines.h"
#include "dxBarSystemMenu.h"

void TdxBarControl::ActivateWithControl(TdxBarItemControl* AControl) {
  TObjectLinkGuard self(this);
  // The bar under the resting pointer lets go of its hot control: the keyboard moves elsewhere.
  POINT p{};
  if (GetCursorPos(&p))
    if (auto* under = dynamic_cast<TCustomdxBarControl*>(FindControl(::WindowFromPoint(p))); under && under != this)
      under->HandleMouseLeave();
  if (!self.Alive()) return;
  CancelActiveFormMode();
  if (!self.Alive()) return;
  FRememberedFocus = GetFocus();
  TdxBarManager* m = BarManager();
  auto* parent = dynamic_cast<TdxBarControl*>(ParentBar());
  if (m && !m->IsCustomizing() && (!IsTemporaryBar() || !(parent && parent->IsFocusedBarControl())) &&
      IsNotInPopupWindow()) {
    TCustomForm* form = FDockControl ? ::GetParentForm(FDockControl) : nullptr;
    if (!form) form = m->GetFormUpToMDIChild();
    if (form && form->HandleAllocated()) SetWindowZOrder(form->Handle(), HWND_TOP, true);
    if (!self.Alive()) return;
  }
  // Without a control the keyboard starts at the first command, past a child window's menu icon.
  if (!AControl)
    for (Integer i = 0; ItemLinks() && i < ItemLinks()->GetShownLinkCount() && !AControl; ++i)
      if (TdxBarItemControl* c = ItemLinks()->GetShownLink(i)->Control();
          c && c->CanSelect() && !dynamic_cast<TSystemMenuSubItemControl*>(c))
        AControl = c;
  TCustomdxBarControl::ActivateWithControl(AControl);
  if (!self.Alive() || !(m = BarManager()) || IsFocusedBarControl()) return;
  ReleaseObjectLink(FPrevFocusedBar);
  TCustomdxBarControl* previous = m->FocusedBarControl();
  FPrevFocusedBar = previous ? CreateObjectLink(previous) : nullptr;
  m->SetFocusedBarControl(this);
}

void TdxBarControl::CloseSelectedDropDown() {
  // A menu the keyboard opened leaves the button inactive: the button is told directly.
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(SelectedControl()); button && button->IsDroppedDown())
    button->ControlInactivate(true);
}

void TdxBarControl::DeactivateBar() {
  TObjectLinkGuard self(this);
  // The selected button's open menu closes with the bar.
  if (FActive) CloseSelectedDropDown();
  if (!self.Alive()) return;
  if (TdxBarManager* m = BarManager()) {
    m->SetFocusedBarControl(FPrevFocusedBar ? static_cast<TCustomdxBarControl*>(FPrevFocusedBar->Ref) : nullptr);
    ReleaseObjectLink(FPrevFocusedBar);
    FPrevFocusedBar = nullptr;
  }
  TCustomdxBarControl::DeactivateBar();
  if (!self.Alive()) return;
  RefreshHotTracking();
  // The keyboard goes back where it was, unless the user went to another form meanwhile.
  TCustomForm* form = GetHostForm();
  if (Application && Application->Active() && form && form->HandleAllocated() && GetActiveWindow() == form->Handle() &&
      FRememberedFocus && IsWindowVisible(FRememberedFocus))
    ::SetFocus(FRememberedFocus);
}

void TdxBarControl::ChangeActiveState(bool Value) {
  TObjectLinkGuard self(this);
  if (!Value && FActive) {
    CloseSelectedDropDown();
    if (!self.Alive()) return;
  }
  if (!Value && FDowned) {
    FDowned = false;
    TdxBarManager* m = BarManager();
    if (!(m && m->IsCustomizing())) DeactivateIfFocused();
    if (!self.Alive()) return;
  }
  TCustomdxBarControl::ChangeActiveState(Value);
  if (!Value && self.Alive()) DeactivateIfFocused();
}

void TdxBarControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  DeactivateIfFocused();
  if (self.Alive()) TCustomdxBarControl::DoCloseBar();
}
