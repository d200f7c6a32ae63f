// The ribbon popup menu and the application menu, and the ribbon's side of showing the latter.
#include "dxRibbonMenus.h"

#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxRibbonPainter.h"

// ---------------------------------------------------------------------------------------------
// Ribbon popup menu

VC_IMPLEMENT_CLASS(TdxRibbonPopupMenuControl) {}

// Null when the window belongs to another kind of popup menu, or to none; ActivePainter then takes
// the inherited painter.
TdxRibbonPopupMenu* TdxRibbonPopupMenuControl::RibbonPopupMenu() const {
  return dynamic_cast<TdxRibbonPopupMenu*>(PopupMenu());
}

// Asked for on demand and not stored, so a ribbon set or cleared while the window exists counts
// from the next call. The menu, its ribbon and the ribbon's bar painter may each be missing; the
// first one missing leads to the inherited painter.
TdxBarPainter* TdxRibbonPopupMenuControl::ActivePainter() const {
  // With a ribbon the menu draws in its scheme, also when it opens from a bar drawn otherwise.
  if (TdxRibbonPopupMenu* menu = RibbonPopupMenu(); menu && menu->Ribbon() && menu->Ribbon()->BarPainter())
    return menu->Ribbon()->BarPainter();
  return TdxBarSubMenuControl::ActivePainter();
}

VC_IMPLEMENT_CLASS(TdxRibbonPopupMenu) {
  c.Property("Ribbon", &TdxRibbonPopupMenu::Ribbon, &TdxRibbonPopupMenu::SetRibbon);
}

// Looks for a ribbon only when the owner is a form in design mode. The search follows the form's
// component order and stops at the first match; a form without a ribbon leaves FRibbon null. At
// run time the ribbon comes from the Ribbon property or from code.
TdxRibbonPopupMenu::TdxRibbonPopupMenu(TComponent* AOwner) : TdxBarPopupMenu(AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form || !form->ComponentState().Contains(csDesigning)) return;
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* ribbon = dynamic_cast<TdxCustomRibbon*>(form->Components(i))) {
      SetRibbon(ribbon);
      break;
    }
}

// The popup closes before the ribbon is let go, because an open window still draws with that
// ribbon's painter. SetRibbon(nullptr) then withdraws the free notification, so the ribbon keeps
// no pointer to a dead menu.
TdxRibbonPopupMenu::~TdxRibbonPopupMenu() {
  ClosePopup();
  SetRibbon(nullptr);
}

TdxBarSubMenuControl* TdxRibbonPopupMenu::CreateMenuControl() { return new TdxRibbonPopupMenuControl(BarManager()); }

// The menu does not own the ribbon. The free notification makes the ribbon's destruction reach
// Notification, which clears the pointer, so every change must withdraw the old registration and
// make the new one.
void TdxRibbonPopupMenu::SetRibbon(TdxCustomRibbon* Value) {
  if (FRibbon == Value) return;
  if (FRibbon) FRibbon->RemoveFreeNotification(this);
  FRibbon = Value;
  if (FRibbon) FRibbon->FreeNotification(this);
}

void TdxRibbonPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarPopupMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRibbon) {
    // An open menu stops drawing with the painter that goes with the ribbon.
    ClosePopup();
    // Cleared directly and not through SetRibbon: the ribbon is on its way out and needs no
    // RemoveFreeNotification call.
    FRibbon = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Application menu

VC_IMPLEMENT_CLASS(TdxRibbonApplicationMenuControl) {}

// Everything ribbon-specific in this window starts here. When the menu was opened for something
// other than a ribbon the cast gives null, and the callers fall back to the inherited behaviour or
// do nothing.
TdxCustomRibbon* TdxRibbonApplicationMenuControl::RibbonOwner() const {
  return dynamic_cast<TdxCustomRibbon*>(BoundOwnerControl());
}

TdxBarPainter* TdxRibbonApplicationMenuControl::ActivePainter() const {
  if (TdxCustomRibbon* ribbon = RibbonOwner(); ribbon && ribbon->BarPainter()) return ribbon->BarPainter();
  return TdxBarApplicationMenuControl::ActivePainter();
}

// The inherited entries are added first, then the ribbon's own with ExecuteMenuItem as their
// handler. Both the design controller and its customizing link may be null; the ribbon's entries
// are still added then, with a null link.
void TdxRibbonApplicationMenuControl::AfterDesignLinkMenu(TdxBarItemLinks* Links) {
  TdxBarApplicationMenuControl::AfterDesignLinkMenu(Links);
  TdxCustomRibbon* ribbon = RibbonOwner();
  if (!ribbon) return;
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLink* link = d ? d->CustomizingLink() : nullptr;
  TdxRibbonPopupMenuItems items = ribbon->PopupMenuItems();
  // The menu's own entries cannot go to the quick access toolbar.
  TdxBarItemLinks* own = ApplicationMenu() ? ApplicationMenu()->ItemLinks() : nullptr;
  if (link && own && own->IndexOfLink(link) >= 0) items.Exclude(rpmiQATAddRemoveItem);
  AddRibbonPopupMenuItems(ribbon, items, Links, TNotifyEvent(this, &TdxRibbonApplicationMenuControl::ExecuteMenuItem),
                          link);
}

void TdxRibbonApplicationMenuControl::ExecuteMenuItem(TObject* Sender) {
  // Running the entry may free this window. The guard must exist before the call, and no member
  // may be touched afterwards until Alive() has confirmed that the window is still there.
  TObjectLinkGuard self(this);
  if (TdxCustomRibbon* ribbon = RibbonOwner()) ribbon->ExecutePopupMenuItem(Sender);
  if (self.Alive()) CloseBar();
}

void TdxRibbonApplicationMenuControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    TdxCustomRibbon* ribbon = RibbonOwner();
    if (ribbon && ribbon->HandleAllocated()) {
      // WM_NCHITTEST carries screen coordinates. The GET_X/Y macros keep their sign, which matters
      // on a monitor left of or above the primary one, so the button's client bounds are moved to
      // the screen before the test.
      const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TRect b = ribbon->ViewInfo()->ApplicationButtonBounds();
      const TPoint origin = ribbon->ClientToScreen(TPoint{0, 0});
      const TRect button{b.left + origin.x, b.top + origin.y, b.right + origin.x, b.bottom + origin.y};
      if (PtInRect(&button, p)) {
        // The button shows through: a click on it reaches the ribbon.
        Message.Result = HTTRANSPARENT;
        return;
      }
    }
  }
  TdxBarApplicationMenuControl::Dispatch(Message);
}

VC_IMPLEMENT_CLASS(TdxBarApplicationMenu) {
  using T = TdxBarApplicationMenu;
  c.Property("ExtraPaneEvents", &T::ExtraPaneEvents, &T::ExtraPaneEvents);
  // The pane's settings are stored with ExtraPane; these name them directly.
  c.Property("ExtraPaneWidthRatio", &T::ExtraPaneWidthRatio, &T::SetExtraPaneWidthRatio).Stored(false);
  c.Property("ExtraPaneSize", &T::ExtraPaneSize, &T::SetExtraPaneSize).Stored(false);
  c.Property("ExtraPaneItems", &T::ExtraPaneItems, &T::SetExtraPaneItems).Stored(false);
  c.Property("ExtraPaneHeader", &T::ExtraPaneHeader, &T::SetExtraPaneHeader).Stored(false);
  c.Property("OnExtraPaneItemClick", &T::OnExtraPaneItemClick, &T::SetOnExtraPaneItemClick);
}

// Through this override the menu gets the window that knows about the ribbon, in place of the one
// the base class would make.
TdxBarSubMenuControl* TdxBarApplicationMenu::CreateMenuControl() {
  return new TdxRibbonApplicationMenuControl(BarManager());
}

// ---------------------------------------------------------------------------------------------
// The ribbon's side

bool TdxCustomRibbon::ShowApplicationMenu() {
  // A second call while the menu is open does nothing and returns false.
  if (IsApplicationMenuShown()) return false;
  FApplicationButtonHeld = true;
  SetApplicationButtonState(2);
  bool handled = false;
  // The event comes first and may set handled to take over the click; the button's menu is then
  // left alone and the method returns false.
  if (FOnApplicationMenuClick.Assigned()) FOnApplicationMenuClick(this, handled);
  TdxBarApplicationMenu* menu = handled ? nullptr : FApplicationButton->Menu();
  if (!menu || !HandleAllocated()) return false;
  // The menu drops from the tab row's top at the button's left edge and keeps clear of the button.
  const TRect b = FViewInfo->ApplicationButtonBounds();
  const TRect tabs = FViewInfo->GetTabsBounds();
  // Both points are converted to the screen because the popup and the excluded button rectangle
  // work there. With the button's top at 2 and the tab row's top at 26, the menu opens at client y
  // = 26 and the offset passed on is 26 - 2 = 24.
  const TPoint at = ClientToScreen(TPoint{b.left, tabs.top});
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  const TRect button{b.left + origin.x, b.top + origin.y, b.right + origin.x, b.bottom + origin.y};
  TObjectLinkGuard self(this);
  FStateFlags |= 2;
  // Locals are destroyed in reverse order, so this clean-up runs while self still exists and can
  // ask whether the ribbon outlived the menu. It also runs when PopupForOwner throws, so the flag,
  // the held state and the pressed look do not stay behind.
  TdxBarFinally done{[this, &self] {
    if (!self.Alive()) return;
    FStateFlags &= ~Byte(2);
    FApplicationButtonHeld = false;
    SetApplicationButtonState(0);
    FController->ForgetPressedKind();
  }};
  menu->PopupForOwner(at.x, at.y, 0, tabs.top - b.top, true, &button, true, this);
  return true;
}

void TdxCustomRibbon::ApplicationMenuFromKeyboard(UINT AMsg, bool AWhileShown) {
  TdxBarApplicationMenu* menu = FApplicationButton ? FApplicationButton->Menu() : nullptr;
  if (!menu || !HandleAllocated()) return;
  if (!IsApplicationMenuShown()) {
    // The same message comes back from the menu's own loop once the menu shows.
    if (AWhileShown) return;
    // Posted before the menu opens because ShowApplicationMenu does not return until the menu has
    // closed; a message posted after it would come too late for the menu's loop.
    PostMessage(Handle(), AMsg, 1, 0);
    ShowApplicationMenu();
    return;
  }
  TdxBarApplicationMenuControl* w = menu->MenuControl();
  TdxBarNavigationController* nav = GetBarNavigationController();
  // The menu's window or the navigation controller may be missing, and the key then has no effect.
  if (!w || !nav) return;
  TdxBarAccessibilityHelper* helper = w->AccessibilityHelper();
  if (AMsg == 0x807D) {
    SelectFirstInHelper(helper);
  } else {
    nav->SetKeyTipContainer(helper, String());
  }
}

TdxBarAccessibilityHelper* TdxCustomRibbon::ApplicationMenuKeyTipParent() {
  return FApplicationButton ? FApplicationButton->AccessibilityHelper() : nullptr;
}

// Registration lets form streaming find both classes by name. FinalizedxRibbonMenus takes them out
// again in the opposite order.
void InitializedxRibbonMenus() {
  RegisterClasses({TdxRibbonPopupMenu::StaticClass(), TdxBarApplicationMenu::StaticClass()});
}

void FinalizedxRibbonMenus() {
  UnRegisterClasses({TdxBarApplicationMenu::StaticClass(), TdxRibbonPopupMenu::StaticClass()});
}
