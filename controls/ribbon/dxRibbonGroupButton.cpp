// The quick access toolbar's group button.
#include "dxRibbonQuickAccessItems.h"

#include "dxBarAccessibility.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxRibbonGroups.h"

// Gives the quick access toolbar a button that stands for the toolbar of a ribbon group and drops
// that group down in a popup. The item holds the toolbar and rules on where it may sit; its
// control paints the button and creates, shows and frees the popup. A closing popup reports back
// through DoCloseBar to PopupClosed, which resets the button and deletes the popup. Opening and
// closing can destroy the objects involved, so object links are checked before members are touched
// again. The last part offers the button in the design-time menu and creates it there.
const char* const sdxRibbonGroupButtonOnlyOnQuickAccessToolbar =
    "You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar";
const char* const sdxRibbonGroupButtonToolbarNotInRibbon = "Quick Access Group Button's Toolbar is not docked in the Ribbon";
const char* const sdxRibbonGroupButtonDuplicate =
    "The Quick Access Toolbar already contains GroupButton with the same toolbar";

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessGroupButton) {
  // The caption is the toolbar's; a stored one would only be ignored when read.
  c.Property("Caption", &TdxRibbonQuickAccessGroupButton::Caption, &TdxRibbonQuickAccessGroupButton::SetCaption)
      .Stored(false);
  c.Property("Toolbar", &TdxRibbonQuickAccessGroupButton::Toolbar, &TdxRibbonQuickAccessGroupButton::SetToolbar);
}

const TdxBarItemControlClassRec TdxRibbonQuickAccessGroupButtonControlClass{
    "TdxRibbonQuickAccessGroupButtonControl",
    [](TdxBarItemLink* ALink) -> TdxBarItemControl* { return new TdxRibbonQuickAccessGroupButtonControl(ALink); }};

namespace {

// The bar that holds a link; nil for a sub-menu's links.
TdxBar* BarOfLink(TdxBarItemLink* ALink) {
  auto* links = ALink ? dynamic_cast<TdxBarItemLinks*>(ALink->Collection()) : nullptr;
  return links ? dynamic_cast<TdxBar*>(links->GetOwnerComponent()) : nullptr;
}

// The ribbon whose quick access toolbar is this bar; nil for any other bar.
TdxCustomRibbon* QuickAccessRibbonOf(TdxBar* ABar) {
  // A null bar and a bar docked elsewhere both end as null, so the result of BarOfLink can be
  // passed in unchecked.
  auto* dock = ABar ? dynamic_cast<TdxRibbonQuickAccessDockControl*>(ABar->DockControl()) : nullptr;
  return dock ? dock->Ribbon() : nullptr;
}

// The ribbon whose groups dock control holds the toolbar; nil when it is in no ribbon group.
TdxCustomRibbon* GroupsRibbonOf(TdxBar* ABar) {
  auto* dock = ABar ? dynamic_cast<TdxRibbonGroupsDockControl*>(ABar->DockControl()) : nullptr;
  return dock ? dock->Ribbon() : nullptr;
}

// Another group button for the toolbar on the bar.
bool HoldsOtherGroupButton(TdxBar* ABar, const TdxRibbonQuickAccessGroupButton* AButton, TdxBar* AToolbar) {
  // ABar must not be null; both callers first make sure that it is a quick access toolbar. The
  // button itself is skipped, so a second link to the same button does not count as a duplicate.
  TdxBarItemLinks* links = ABar->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i)
    if (auto* other = dynamic_cast<TdxRibbonQuickAccessGroupButton*>(links->GetLink(i)->Item()))
      if (other != AButton && other->Toolbar() == AToolbar) return true;
  return false;
}

}  // namespace

TdxRibbonQuickAccessGroupButton::TdxRibbonQuickAccessGroupButton(TComponent* AOwner) : TdxBarItem(AOwner) {}

TdxRibbonQuickAccessGroupButton::~TdxRibbonQuickAccessGroupButton() {
  // Pairs with the FreeNotification in SetToolbar, so the toolbar keeps no pointer to a destroyed
  // button.
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
}

const String& TdxRibbonQuickAccessGroupButton::Caption() const {
  // Static because the method returns a reference, which must outlive the call when there is no
  // toolbar.
  static const String Default = "GroupButton";
  return FToolbar ? FToolbar->Caption() : Default;
}

TdxBarItemControlClass TdxRibbonQuickAccessGroupButton::ItemControlClass() const {
  return &TdxRibbonQuickAccessGroupButtonControlClass;
}

// Accepts anything while the manager loads, a null toolbar, and any toolbar as long as the button
// has no link. Otherwise the first link decides: its bar must be the quick access toolbar of the
// same ribbon whose groups hold the toolbar, and no other button there may show that toolbar
// already.
bool TdxRibbonQuickAccessGroupButton::CanUseToolbar(TdxBar* AToolbar) const {
  if ((BarManager() && BarManager()->ComponentState().Contains(csLoading)) || !AToolbar || LinkCount() == 0)
    return true;
  TdxBar* holder = BarOfLink(Links(0));
  TdxCustomRibbon* ribbon = QuickAccessRibbonOf(holder);
  return ribbon && GroupsRibbonOf(AToolbar) == ribbon && !HoldsOtherGroupButton(holder, this, AToolbar);
}

void TdxRibbonQuickAccessGroupButton::SetToolbar(TdxBar* Value) {
  // A refused toolbar is dropped without an error and the old one stays. Null always passes
  // CanUseToolbar, so the toolbar can always be cleared.
  if (Value == FToolbar || !CanUseToolbar(Value)) return;
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
  FToolbar = Value;
  if (FToolbar) FToolbar->FreeNotification(this);
  RepaintLinkControls();
}

// Checks a placement before the link exists, so it works from the target bar and not from the
// button's links as CanUseToolbar does. ErrorText is written only when the answer is false.
bool TdxRibbonQuickAccessGroupButton::CanPlaceOn(bool InSubMenu, TComponent* Target, String& ErrorText) const {
  if (BarManager() && BarManager()->ComponentState().Contains(csLoading)) return true;
  auto* bar = dynamic_cast<TdxBar*>(Target);
  if (InSubMenu || !QuickAccessRibbonOf(bar)) {
    ErrorText = sdxRibbonGroupButtonOnlyOnQuickAccessToolbar;
    return false;
  }
  // A button without a toolbar may be placed on its own; its toolbar is then checked when
  // SetToolbar receives one.
  if (FToolbar) {
    auto* dock = dynamic_cast<TdxRibbonGroupsDockControl*>(FToolbar->DockControl());
    if (!dock || dock->BarManager() != BarManager()) {
      ErrorText = sdxRibbonGroupButtonToolbarNotInRibbon;
      return false;
    }
    if (HoldsOtherGroupButton(bar, this, FToolbar)) {
      ErrorText = sdxRibbonGroupButtonDuplicate;
      return false;
    }
  }
  return true;
}

void TdxRibbonQuickAccessGroupButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FToolbar) {
    // A popup shows the going toolbar's group: it goes first.
    for (Integer i = 0; i < LinkCount(); ++i)
      if (auto* c = dynamic_cast<TdxRibbonQuickAccessGroupButtonControl*>(Links(i)->Control())) c->ClosePopup();
    // Cleared directly and not through SetToolbar, which would call RemoveFreeNotification on the
    // component being removed.
    FToolbar = nullptr;
    RepaintLinkControls();
  }
}

// ---------------------------------------------------------------------------------------------
// Control

TdxRibbonQuickAccessGroupButton* TdxRibbonQuickAccessGroupButtonControl::Item() const {
  // The static cast holds because this control class is the one the group button names in
  // ItemControlClass.
  return static_cast<TdxRibbonQuickAccessGroupButton*>(ItemLink()->Item());
}

void TdxRibbonQuickAccessGroupButtonControl::CalcDrawParams(bool Full) {
  TdxBarButtonLikeControl::CalcDrawParams(Full);
  TdxBarItemControlDrawParams* p = DrawParams();
  p->DroppedDown = IsDroppedDown();
  TdxBarManager* m = BarManager();
  // At run time a button without a toolbar has nothing to drop down and shows disabled. In the
  // designer it keeps the enabled state worked out by the base.
  p->Enabled = p->Enabled && (Item()->Toolbar() || (m && m->IsDesigning()));
}

bool TdxRibbonQuickAccessGroupButtonControl::CanOpenDropDown() const {
  return !(BarManager() && BarManager()->IsDesigning()) && TdxBarButtonLikeControl::CanOpenDropDown();
}

void TdxRibbonQuickAccessGroupButtonControl::DrawContent(const TRect& R) {
  TdxBarItemControlDrawParams* p = DrawParams();
  TdxCustomRibbon* ribbon = QuickAccessRibbonOf(BarOfLink(ItemLink()));
  // Off a ribbon's quick access toolbar, or without a device context, there is no ribbon to paint
  // with, so the base draws.
  if (!ribbon || !p->DC) return TdxBarButtonLikeControl::DrawContent(R);
  Integer state = 0;
  // The order matters: disabled wins over everything, and dropped down or pressed wins over
  // selected. A button that is both selected and dropped down therefore gets 4, not 2.
  if (!p->Enabled)
    state = 0;
  else if (p->DroppedDown || p->Pressed)
    state = 4;
  else if (p->DrawSelected)
    state = 2;
  // The background goes first because the glyph is drawn over it, inset by 3 on each side: a 22 by
  // 22 button leaves 16 by 16 for the glyph.
  ribbon->DrawPart(p->DC, R, 520, state);
  if (TdxCustomRibbonSkin* scheme = ribbon->ColorScheme())
    scheme->DrawQuickAccessGroupButtonGlyph(p->DC, TRect{R.left + 3, R.top + 3, R.right - 3, R.bottom - 3});
}

bool TdxRibbonQuickAccessGroupButtonControl::ImageSource(Byte AViewSize, bool PreferHot, Integer& Index,
                                                         TCustomImageList*& List, TBitmap*& Glyph) const {
  (void)AViewSize, (void)PreferHot;
  TdxBar* toolbar = const_cast<TdxRibbonQuickAccessGroupButtonControl*>(this)->Item()->Toolbar();
  // The outputs are reset before the test, so a false result leaves no list, no glyph and index
  // -1.
  List = nullptr;
  Index = -1;
  Glyph = nullptr;
  if (!toolbar || !toolbar->Glyph() || toolbar->Glyph()->Empty()) return false;
  Glyph = toolbar->Glyph();
  Index = 0;
  return true;
}

String TdxRibbonQuickAccessGroupButtonControl::HintText() const { return ItemLink()->GetEffectiveCaption(); }

TdxBarItemControlAccessibilityHelper* TdxRibbonQuickAccessGroupButtonControl::CreateAccessibilityHelper() {
  // Its key tip drops the group down.
  class THelper : public TdxBarButtonLikeControlAccessibilityHelper {
  public:
    using TdxBarButtonLikeControlAccessibilityHelper::TdxBarButtonLikeControlAccessibilityHelper;
    bool OpensDropDownFromKeyTip() override { return true; }
    bool DropDownFromKeyTip() override {
      auto* c = dynamic_cast<TdxBarButtonLikeControl*>(ItemControl());
      if (!c) return false;
      c->OpenDropDown(false);
      // Opening can destroy the control. ItemControl() is asked again first, so that c is used
      // only while it still exists.
      return ItemControl() && c->IsDroppedDown();
    }
  };
  return new THelper(this);
}

TdxRibbonQuickAccessGroupButtonControl::~TdxRibbonQuickAccessGroupButtonControl() { FreePopup(); }

TdxRibbonQuickAccessGroupButtonPopupBarControl* TdxRibbonQuickAccessGroupButtonControl::Popup() const {
  // A popup that still exists but is hidden counts as closed. IsDroppedDown rests on this, so the
  // button does not stay dropped down because of a popup waiting to be freed.
  return FPopup && IsBarControlAlive(FPopup) && FPopup->Visible() ? FPopup : nullptr;
}

bool TdxRibbonQuickAccessGroupButtonControl::IsDroppedDown() const { return Popup() != nullptr; }

void TdxRibbonQuickAccessGroupButtonControl::FreePopup() {
  TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = FPopup;
  // The field is cleared before the delete, so code that runs during the destruction finds no
  // popup and cannot free it twice.
  FPopup = nullptr;
  if (popup && IsBarControlAlive(popup)) delete popup;
}

void TdxRibbonQuickAccessGroupButtonControl::OpenDropDown(bool ByMouse) {
  // The click opens it (the base would drop it down first, and the click close it again).
  if (Parent()) Parent()->SetDowned(true);
  // The click can destroy this control, so the flag is reset only if it survived. The reset sits
  // in a scope object so that it also happens when the click throws.
  TObjectLinkGuard self(this);
  // Tells ControlEnter that a click is already under way. Without it a mouse entry during the
  // click would be sent back here again instead of going on to DoDropDown.
  FOpeningByClick = true;
  TdxBarFinally done{[this, &self] {
    if (self.Alive()) FOpeningByClick = false;
  }};
  PerformClick(ByMouse, 0);
}

void TdxRibbonQuickAccessGroupButtonControl::ControlEnter(bool ByMouse, Word Key) {
  if (IsDroppedDown()) {
    // A second press on the button closes its popup.
    ControlInactivate(true);
    return;
  }
  // A press opens it as the keys do: with one click of the button.
  if (ByMouse && !FOpeningByClick) return OpenDropDown(true);
  TObjectLinkGuard self(this);
  TdxBarButtonLikeControl::ControlEnter(ByMouse, Key);
  // The base call may have destroyed the control or taken it off its bar, so both are checked
  // before the bar is marked as down.
  if (!self.Alive() || !Parent() || !CanOpenDropDown()) return;
  Parent()->SetDowned(true);
  DoDropDown(ByMouse);
}

void TdxRibbonQuickAccessGroupButtonControl::DoDropDown(bool ByMouse) {
  (void)ByMouse;
  TCustomdxBarControl* bar = Parent();
  // The popup's constructor uses both the bar and the toolbar, and the placement needs the bar's
  // window, so all three must be there before anything is created.
  if (IsDroppedDown() || !Item()->Toolbar() || !bar || !bar->HandleAllocated()) return;
  // Not being dropped down does not mean that no popup exists: a hidden one may remain and is
  // freed before the field is overwritten.
  FreePopup();
  FPopup = new TdxRibbonQuickAccessGroupButtonPopupBarControl(this);
  const TSize size = FPopup->PopupSize();
  const TRect owner = bar->GetItemScreenRect(this);
  TPoint p{owner.left, owner.bottom};
  TRect work{};
  GetWorkAreaAtPoint(p, work);
  // The popup opens below the button and flips above it when it would pass the bottom of the work
  // area. With a button from 1000 to 1022, a popup 100 high and a work area ending at 1040, 1122
  // is too low, so the top becomes 900.
  if (p.y + size.cy > work.bottom) p.y = owner.top - size.cy;
  SetDroppedDown(true);
  // Showing the popup can end with this control destroyed, hence the check before the repaint.
  TObjectLinkGuard self(this);
  // Walked by the keyboard, the popup starts on its first entry unless key tips are up.
  TdxBarNavigationController* nav = GetBarNavigationController();
  const bool keys = nav && nav->KeyboardNavigating() && !nav->KeyTipsShown();
  FPopup->ShowAt(p, keys);
  if (self.Alive()) RepaintControl();
}

void TdxRibbonQuickAccessGroupButtonControl::DropDownClosed(bool Flag) {
  if (TdxRibbonQuickAccessGroupButtonPopupBarControl* open = Popup()) open->CloseBar();
  TdxBarButtonLikeControl::DropDownClosed(Flag);
}

// Called by the popup from its own DoCloseBar. FreePopup deletes that popup, so the caller must
// not use its members afterwards.
void TdxRibbonQuickAccessGroupButtonControl::PopupClosed() {
  SetDroppedDown(false);
  if (TCustomdxBarControl* bar = Parent(); bar && IsBarControlAlive(bar)) bar->SetDowned(false);
  FreePopup();
  RepaintControl();
}

void TdxRibbonQuickAccessGroupButtonControl::ClosePopup() {
  TObjectLinkGuard self(this);
  if (TdxRibbonQuickAccessGroupButtonPopupBarControl* open = Popup()) open->CloseBar();
  // Closing a visible popup normally frees it through PopupClosed already; this also covers one
  // that was hidden or whose close did not report back.
  if (self.Alive()) FreePopup();
}

// ---------------------------------------------------------------------------------------------
// Popup

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessGroupButtonPopupBarControl) {}

// The control must have a parent and its item a toolbar, as both go straight to the base;
// DoDropDown checks this before it creates a popup.
TdxRibbonQuickAccessGroupButtonPopupBarControl::TdxRibbonQuickAccessGroupButtonPopupBarControl(
    TdxRibbonQuickAccessGroupButtonControl* AControl)
    : TdxRibbonCollapsedGroupPopupBarControl(AControl->Parent(), AControl->Item()->Toolbar()),
      FGroupButtonControl(AControl) {}

void TdxRibbonQuickAccessGroupButtonPopupBarControl::ActivateItemControl(TdxBarItemControl* AControl) {
  if (!AControl) return TdxRibbonCollapsedGroupPopupBarControl::ActivateItemControl(AControl);
  TObjectLinkGuard self(this);
  FActivatingItem = true;
  // Clears the flag on every way out, exceptions included, unless the activation destroyed the
  // popup.
  TdxBarFinally done{[this, &self] {
    if (self.Alive()) FActivatingItem = false;
  }};
  TdxRibbonCollapsedGroupPopupBarControl::ActivateItemControl(AControl);
}

void TdxRibbonQuickAccessGroupButtonPopupBarControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  // Control, opener and the Escape state are read before the base closes the bar. The last step
  // needs them after PopupClosed has deleted this popup, so from there on only locals are used.
  TdxRibbonQuickAccessGroupButtonControl* control = FGroupButtonControl;
  TCustomdxBarControl* bar = Opener();
  const bool escaped = ClosedByEscape();
  TdxRibbonCollapsedGroupPopupBarControl::DoCloseBar();
  // The control pointer may be stale by now, so the bar is asked whether it still holds that
  // control before it is called.
  if (!self.Alive() || !IsBarControlAlive(bar) || !bar->ContainsItemControl(control)) return;
  control->PopupClosed();
  // Left by Escape, the button is where the keyboard goes on.
  if (TdxBarNavigationController* nav = GetBarNavigationController(); escaped && nav && nav->KeyboardNavigating())
    nav->ChangeSelectedObject(true, control->AccessibilityHelper());
}

void TdxRibbonQuickAccessGroupButtonPopupBarControl::HookedMessage(UINT Msg, HWND Wnd, TPoint ScreenPoint) {
  TdxRibbonCollapsedGroupPopupBarControl::HookedMessage(Msg, Wnd, ScreenPoint);
  TCustomdxBarControl* bar = Opener();
  // Only left presses on the owner's window matter here, and only while the opening bar still
  // exists.
  if ((Msg != WM_LBUTTONDOWN && Msg != WM_LBUTTONDBLCLK) || !IsOwnerWindow(Wnd) || !IsBarControlAlive(bar)) return;
  // A press on the toolbar closes the popup; the press on the button itself then does not open
  // it again.
  const TRect button = bar->ContainsItemControl(FGroupButtonControl) ? bar->GetItemScreenRect(FGroupButtonControl)
                                                                     : TRect{};
  // Must come before CloseBar, which can delete this popup. If the button has left the bar its
  // rectangle is empty, contains no point, and no click is ignored.
  if (PtInRect(&button, ScreenPoint)) bar->IgnoreNextClick();
  CloseBar();
}

// ---------------------------------------------------------------------------------------------
// Design-time entry

const char* const sdxRibbonAddGroupButton = "Add Gro&upButton";

void TdxRibbonQuickAccessBarControlDesignHelper::GetEditors(std::vector<String>& List) const {
  TCustomdxBarControlDesignHelper::GetEditors(List);
  List.push_back("TdxAddGroupButtonEditor");
}

Word TdxRibbonQuickAccessBarControlDesignHelper::UnsupportedActions() const {
  return TCustomdxBarControlDesignHelper::UnsupportedActions() | dxBarAction::Bit(dxBarAction::baBeginGroup);
}

Word TdxRibbonGroupBarControlDesignHelper::UnsupportedActions() const {
  // Returns just these two bits; unlike the quick access helper above, it does not add them to an
  // inherited set.
  return dxBarAction::Bit(dxBarAction::baPaintStyle) | dxBarAction::Bit(dxBarAction::baMostRecentlyUsed);
}

TClass TdxAddGroupButtonEditor::ItemClassFor(const String& Caption) {
  (void)Caption;
  return TdxRibbonQuickAccessGroupButton::StaticClass();
}

String TdxAddGroupButtonEditor::MenuCaption() { return sdxRibbonAddGroupButton; }

// The menu entry itself is a plain bar button. The group button is created only when the entry is
// clicked, with the class from ItemClassFor.
TClass TdxAddGroupButtonEditor::CommandItemClass() { return TdxBarButton::StaticClass(); }

TdxBarItemLink* TdxAddGroupButtonEditor::AddToMenu(TdxBarItemLinks* Links) {
  TdxBarDesignController* d = GetBarDesignController();
  if (!d || !Links) return nullptr;
  TdxBarItemLink* l = d->AddCommandLink(Links, CommandItemClass(), false, 0,
                                        TNotifyEvent([](TObject* Sender) { CreateItemFromCommand(Sender); }),
                                        MenuCaption());
  if (!l || !l->Item()) return l;
  TdxBarManager* m = d->CustomizingManager();
  // The entry is greyed when the manager's owner cannot be edited; without a customizing manager
  // it stays enabled.
  l->Item()->SetEnabled(!m || m->IsOwnerEditable());
  return l;
}

TdxBarItemLink* TdxAddGroupButtonEditor::CreateItemFromCommand(TObject* Sender) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarManager* m = d ? d->CustomizingManager() : nullptr;
  TdxBarItemLinks* links = d ? d->CustomizingLinks() : nullptr;
  if (!m || !links) return nullptr;
  auto* command = dynamic_cast<TdxBarItem*>(Sender);
  TdxBarItem* item = m->AddItem(ItemClassFor(command ? command->Caption() : String()));
  String refusal;
  // The item must exist before it can be asked about the placement. A refused one is deleted
  // before the exception, so no unlinked item is left in the manager.
  if (!item->CanPlaceOn(false, links->GetOwnerComponent(), refusal)) {
    delete item;
    throw Exception(refusal);
  }
  TdxBarItemLink* after = d->CustomizingLink();
  // Worked out before the new link is added, while Count() is still the index of the end. With
  // five links and the second selected the new one goes to index 2; with none selected, or one
  // from another bar, it goes to 5, the end.
  const Integer at = after && links->IndexOfLink(after) >= 0 ? links->IndexOfLink(after) + 1 : links->Count();
  TdxBarItemLink* link = links->AddItemLink(item);
  link->SetIndex(at);
  // Selects the new button on its bar, if the link already has a control there.
  if (TdxBarItemControl* c = link->Control(); c && c->Parent()) c->Parent()->SelectItemControl(c);
  return link;
}
