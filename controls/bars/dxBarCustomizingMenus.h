// The menus of customizing: a link's menu, the toolbars popup and the quick customization popup
// of a toolbar's mark, with the items and item controls they are made of.
#pragma once

#include "dxBarControls.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxBarSubItems.h"

#include <functional>

// The link menu opened while customizing, or a window's own context menu; it draws with the
// painter it was given, else as any menu.
class TdxBarCustomizingPopup : public TdxBarPopupMenu {
  VC_DECLARE_CLASS(TdxBarCustomizingPopup, TdxBarPopupMenu)
public:
  using TdxBarPopupMenu::TdxBarPopupMenu;
  TdxBarSubMenuControl* CreateSubMenuControl() override;
  TdxBarPainter* Painter() const { return FPainter; }
  void SetPainter(TdxBarPainter* Value) { FPainter = Value; }
  // The link menu opens at once, without the manager's menu animation.
  virtual bool OpensAnimated() const { return false; }

private:
  TdxBarPainter* FPainter = nullptr;
};

class TdxBarCustomizingPopupControl : public TdxBarSubMenuControl {
  VC_DECLARE_CLASS(TdxBarCustomizingPopupControl, TdxBarSubMenuControl)
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  TdxBarPainter* ActivePainter() const override;
  // The library's own menu: it runs its entries while the manager customizes, and so do the
  // menus opened from it.
  bool IsInTemporaryBar() const override { return true; }
  void ShowWithAnimation(TPoint ScreenPoint) override;
};

// The list of toolbars with "&Customize...", drawn like the site or bar it opens from; it opens
// as any menu does.
class TdxBarToolbarsPopup : public TdxBarCustomizingPopup {
  VC_DECLARE_CLASS(TdxBarToolbarsPopup, TdxBarCustomizingPopup)
public:
  using TdxBarCustomizingPopup::TdxBarCustomizingPopup;
  bool OpensAnimated() const override { return true; }
};

// The menu of "&Add or Remove Buttons".
class TdxBarQuickAccessSubControl : public TdxBarSubMenuControl {
  VC_DECLARE_CLASS(TdxBarQuickAccessSubControl, TdxBarSubMenuControl)
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  bool IsQuickCustomizationBar() const override { return true; }
};

// "&Add or Remove Buttons": the toolbar window fills its menu each time it opens.
class TdxBarQuickAccessItem : public TdxBarSubItem {
  VC_DECLARE_CLASS(TdxBarQuickAccessItem, TdxBarSubItem)
public:
  explicit TdxBarQuickAccessItem(TComponent* AOwner);
  ~TdxBarQuickAccessItem() override;
  TdxBarSubMenuControl* CreateSubMenuBarControl() override;
  // Fills the links, then the item's own popup step.
  void Popup() override;
  // The toolbar window that fills the menu, and how; the item may outlive the window.
  using TFillHandler = void (TdxBarControl::*)(TdxBarItemLinks* Links);
  void SetFillHandler(TdxBarControl* AWindow, TFillHandler AHandler);

private:
  TcxObjectLink* FFillWindow = nullptr;
  TFillHandler FFillHandler = nullptr;
};

// One entry per toolbar link (its index in the link's Data): checking it shows or hides the link.
class TdxBarQuickCustItem : public TdxBarButton {
  VC_DECLARE_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
  explicit TdxBarQuickCustItem(TComponent* AOwner) : TdxBarButton(AOwner) {}
  void DoClick() override;
  TdxBarItemLinks* ToolbarLinks() const { return FToolbarLinks; }
  void SetToolbarLinks(TdxBarItemLinks* Value) { FToolbarLinks = Value; }

private:
  TdxBarItemLinks* FToolbarLinks = nullptr;
};

// "&Reset Toolbar" and "&Customize..." of that menu.
class TdxBarQuickCustExtButton : public TdxBarButton {
  VC_DECLARE_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
  explicit TdxBarQuickCustExtButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};

// A row with a check square at its left, then the button's own menu drawing.
class TdxCustomQuickCustItemControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  void DrawContent(const TRect& R) override;
  Integer ControlWidth() override;
};

// Shows the toolbar link it stands for, checked while that link is visible; a click keeps the
// menu open.
class TdxBarQuickCustItemControl : public TdxCustomQuickCustItemControl {
public:
  using TdxCustomQuickCustItemControl::TdxCustomQuickCustItemControl;
  bool ClickClosesBar() const override;
  bool IsDownNow() const override;
  void CalcDrawParams(bool Full = true) override;
  String CaptionText() const override;
  String HintText() const override;
  TShortCut ItemShortCut() const override;
  TBitmap* LinkGlyph() const override;
  bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                   TBitmap*& Glyph) const override;
  // The toolbar link the entry stands for.
  TdxBarItemLink* Represented() const;
};

class TdxBarQuickCustExtButtonControl : public TdxCustomQuickCustItemControl {
public:
  using TdxCustomQuickCustItemControl::TdxCustomQuickCustItemControl;
  bool IsDownNow() const override { return false; }
  // The row's check square comes before its icon column.
  Integer MenuExtraIndent() override { return ControlHeight() + TdxCustomQuickCustItemControl::MenuExtraIndent(); }
};

void InitializeDxBarCustomizingMenus();
