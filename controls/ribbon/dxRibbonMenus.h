// The ribbon's menus: a popup menu drawn in a ribbon's colour scheme, and the application button's
// menu, whose window lets a click on the button through to the ribbon while it is open.
#pragma once

#include "dxBarApplicationMenu.h"
#include "dxRibbon.h"

class TdxRibbonPopupMenu;

// The window of a ribbon popup menu: the ribbon's bar painter while the menu has a ribbon.
class TdxRibbonPopupMenuControl : public TdxBarSubMenuControl {
  VC_DECLARE_CLASS(TdxRibbonPopupMenuControl, TdxBarSubMenuControl)
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  Word BehaviorOptions() const override { return 0x19E; }
  TdxBarPainter* ActivePainter() const override;
  TdxRibbonPopupMenu* RibbonPopupMenu() const;
};

class TdxRibbonPopupMenu : public TdxBarPopupMenu {
  VC_DECLARE_CLASS(TdxRibbonPopupMenu, TdxBarPopupMenu)
public:
  // Dropped on a form being designed, it takes the form's first ribbon.
  explicit TdxRibbonPopupMenu(TComponent* AOwner);
  ~TdxRibbonPopupMenu() override;
  TdxBarSubMenuControl* CreateMenuControl() override;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  void SetRibbon(TdxCustomRibbon* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxCustomRibbon* FRibbon = nullptr;
};

// The application menu's window. Opened by the ribbon, it draws with the ribbon's bar painter,
// offers the ribbon's context entries in a link's customize menu and answers HTTRANSPARENT over
// the application button.
class TdxRibbonApplicationMenuControl : public TdxBarApplicationMenuControl {
  VC_DECLARE_CLASS(TdxRibbonApplicationMenuControl, TdxBarApplicationMenuControl)
public:
  using TdxBarApplicationMenuControl::TdxBarApplicationMenuControl;
  Word BehaviorOptions() const override { return 0x9E | 0x100; }
  TdxBarPainter* ActivePainter() const override;
  // The ribbon the menu was opened for; nil otherwise.
  TdxCustomRibbon* RibbonOwner() const;
  void AfterDesignLinkMenu(TdxBarItemLinks* Links) override;
  // Runs the ribbon's entry, then closes the menu when it is still there.
  void ExecuteMenuItem(TObject* Sender);

protected:
  void Dispatch(TMessage& Message) override;
};

class TdxBarApplicationMenu : public TdxBarCustomApplicationMenu {
  VC_DECLARE_CLASS(TdxBarApplicationMenu, TdxBarCustomApplicationMenu)
public:
  using TdxBarCustomApplicationMenu::TdxBarCustomApplicationMenu;
  TdxBarSubMenuControl* CreateMenuControl() override;
};

void InitializedxRibbonMenus();
void FinalizedxRibbonMenus();
