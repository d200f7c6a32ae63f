// The quick access toolbar's windows: the bar control that shows the toolbar's links in one row
// with a customize mark at its end, its painters, the popup that shows the links that did not fit
// (or, when all fit, only opens the customize menu), and the items of that customize menu.
#pragma once

#include "dxBarSubItems.h"
#include "dxRibbonGroups.h"
#include "dxRibbonPainter.h"

#include <memory>

class TdxRibbonQuickAccessBarControl;
class TdxRibbonQuickAccessPopupBarControl;

// Draws the toolbar's band, its mark and its group buttons through the ribbon's scheme.
class TdxRibbonQuickAccessPainter : public TdxRibbonBarPainter {
public:
  using TdxRibbonBarPainter::TdxRibbonBarPainter;
  // The band behind the links: the ribbon's own toolbar cell, seen through the window.
  virtual void DrawToolbarBackground(TdxRibbonQuickAccessBarControl* ABarControl, HDC DC);
  // The mark's button in the hot (mark state 1) or pressed (2) state; nothing when normal.
  virtual void DrawQuickAccessMarkBackground(HDC DC, const TRect& R, Integer AMarkState);
  // The client rectangle's right end: MarkButtonWidth wide, MarkOffset from the edge.
  TRect QuickAccessMarkRect(const TdxRibbonQuickAccessBarControl* ABarControl) const;
  virtual Integer QuickAccessMarkSize() const { return MarkButtonWidth() + MarkOffset(); }
  // Half the item row height + 1, made odd.
  Integer MarkButtonWidth() const;
  // The scheme's: 5 below the ribbon, 12 above.
  virtual Integer MarkOffset() const;
  // A group button: the toolbar mark part in the item's state, its drop-down glyph inside.
  void PaintGroupButton(HDC DC, const TRect& R, Integer AState);
};

// The overflow popup's painter: its own background, no mark, and the customize button.
class TdxRibbonQuickAccessPopupPainter : public TdxRibbonQuickAccessPainter {
public:
  using TdxRibbonQuickAccessPainter::TdxRibbonQuickAccessPainter;
  void DrawToolbarBackground(TdxRibbonQuickAccessBarControl* ABarControl, HDC DC) override;
  Integer QuickAccessMarkSize() const override { return 0; }
  Integer MarkOffset() const override { return 0; }
  // State 0 normal, 2 hot, 3 selected, 4 pressed.
  virtual void PaintCustomizeButton(HDC DC, const TRect& R, Integer AState);
};

// The toolbar's layout: no separators; the last placed link ends the row.
class TdxRibbonQuickAccessBarControlViewInfo : public TdxBarControlViewInfo {
public:
  using TdxBarControlViewInfo::TdxBarControlViewInfo;
  bool UsesSeparators() const override { return false; }
  bool StopsAfter(TdxBarItemControl* AControl) const override { return AControl && AControl->RowEnd; }
};

class TdxRibbonQuickAccessBarControl : public TdxRibbonCustomBarControl {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessBarControl, TdxRibbonCustomBarControl)
public:
  TdxRibbonQuickAccessBarControl(TdxBarManager* ABarManager, TdxBar* ABar);
  ~TdxRibbonQuickAccessBarControl() override;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  TdxBarAccessibilityHelper* CreateMarkAccessibilityHelper() override;

  TdxCustomRibbon* Ribbon() const override;
  virtual TdxRibbonQuickAccessPainter* QuickAccessPainter() const;
  TCustomdxBarControlViewInfo* CreateViewInfo() override { return new TdxRibbonQuickAccessBarControlViewInfo(this); }
  TRect BorderSizes(TdxBarDockingStyle Style) const override {
    (void)Style;
    return TRect{};
  }
  // Shown while the ribbon offers context menu entries.
  bool ShowsMark() const override;
  Integer MarkAreaSize() const override;
  TRect MarkRect() const override;
  void RepaintMark() override;
  // The links in one row from the left margin; those that do not fit before the mark are hidden.
  void CalculateLayout() override;
  Integer ItemViewLevel(TdxBarItemControl* AControl) const override;
  bool WrapsItems() const override { return false; }
  // Its one row leaves out even the first link when that does not fit before the mark.
  bool HidesFirstItemOverflow() const override { return true; }
  // The mark, the links that fit and the margins for a width of ALimit.
  TSize GetSizeForWidth(Integer ALimit);
  // Its one row takes no length of its own in the bar's sizes.
  Integer ItemsExtentForKind(Integer AKind) override {
    (void)AKind;
    return 0;
  }
  // Shown: the larger of the window's and the ribbon's row height; hidden, the ribbon's.
  Integer RowHeightForKind(Integer AKind) override;
  virtual TRect GetMargins() const { return TRect{}; }
  bool HasHiddenLinks() const { return FHiddenLinks; }
  // The 16 x 16 glyph of the mark, drawn by the scheme when the window was made.
  TBitmap* MarkGlyph() const { return FMarkGlyph.get(); }
  void DrawMarkGlyph(TBitmap* ABitmap);
  // A command without an image of its own shows the mark glyph.
  TBitmap* CachedImage() const override { return FMarkGlyph.get(); }

  // A press on the mark opens the popup of the links that did not fit; the popup's customize
  // entry drops down at once when everything fits.
  virtual void ShowMarkPopup(bool AByMouse);
  TdxRibbonQuickAccessPopupBarControl* MarkPopup() const;
  void MarkPopupClosed();
  // The customize entry appended to the popup's links.
  void AddQuickCustomizeLink(TdxBarItemLinks* ALinks) override;
  // The customize menu: a heading, one checked entry per link of the toolbar, and the quick
  // access toolbar's own entries.
  void FillQuickCustomizeLinks(TdxBarItemLinks* ALinks) override;
  // The temporary items of the customize menu, freed with the next menu or the window.
  TComponentList* MenuItems() const { return FMenuItems.get(); }
  // The add or remove entry only for a link right-clicked.
  TdxRibbonPopupMenuItems AllowedMenuItems() const override;

protected:
  // Outside design a right click anywhere on the toolbar opens the ribbon's context menu.
  void ShowDesignLinkMenu(TdxBarItemControl* AControl) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;

private:
  void FreeMarkPopup();
  // Every shown link gets its control, and button groups their places, before anything is measured.
  void PrepareItemControls();
  std::unique_ptr<TBitmap> FMarkGlyph;
  std::unique_ptr<TComponentList> FMenuItems;
  TdxRibbonQuickAccessPopupBarControl* FMarkPopup = nullptr;
  bool FCreatingWindow = false;
  bool FHiddenLinks = false;
};

extern const TdxBarControlClassRec TdxRibbonQuickAccessBarControlClassOf;

// The links of the toolbar that did not fit, and the customize entry, in a popup under the mark.
class TdxRibbonQuickAccessPopupBarControl : public TdxRibbonQuickAccessBarControl {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessPopupBarControl, TdxRibbonQuickAccessBarControl)
public:
  explicit TdxRibbonQuickAccessPopupBarControl(TdxRibbonQuickAccessBarControl* AParentToolbar);
  ~TdxRibbonQuickAccessPopupBarControl() override;

  TdxCustomRibbon* Ribbon() const override;
  TdxRibbonQuickAccessPainter* QuickAccessPainter() const override { return FPainter.get(); }
  // Its own popup painter, not the toolbar's it hangs from.
  TdxBarPainter* ActivePainter() const override;
  TdxRibbonQuickAccessBarControl* ParentToolbar() const { return FParentToolbar; }
  bool ShowsMark() const override { return false; }
  TRect GetMargins() const override { return TRect{3, 3, 3, 3}; }
  bool HasShadow() const override { return FParentToolbar->HasHiddenLinks(); }
  bool IsTemporaryBar() const override { return true; }
  bool IsPopupLike() const override { return true; }
  bool CanBeActive() const override { return true; }
  bool IsOwnerWindow(HWND Wnd) const override;
  // Shows the popup under the mark; when nothing overflows, the window takes an empty region
  // and its customize entry, placed over the mark, drops down at once.
  using TdxRibbonQuickAccessBarControl::ShowAsPopup;
  void ShowAsPopup(bool AByMouse);
  // The customize entry's control (the popup's last link).
  TdxBarItemControl* CustomizeControl() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoCloseBar() override;
  void Resize() override;

private:
  TdxRibbonQuickAccessBarControl* FParentToolbar;
  std::unique_ptr<TdxRibbonQuickAccessPopupPainter> FPainter;
  std::unique_ptr<TdxBarItemLinks> FPopupLinks;
};

// The customize entry at the end of the overflow popup.
class TdxRibbonQuickAccessPopupSubItem : public TdxBarSubItem {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessPopupSubItem, TdxBarSubItem)
public:
  explicit TdxRibbonQuickAccessPopupSubItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}
  TdxBarItemControlClass ItemControlClass() const override;
  TdxBarSubMenuControl* CreateSubMenuBarControl() override;
  // The toolbar whose customize menu the entry opens.
  TdxRibbonQuickAccessBarControl* Toolbar() const { return FToolbar; }
  void SetToolbar(TdxRibbonQuickAccessBarControl* Value) { FToolbar = Value; }
  void Popup() override;

private:
  TdxRibbonQuickAccessBarControl* FToolbar = nullptr;
};

class TdxRibbonQuickAccessPopupSubMenuControl : public TdxBarSubMenuControl {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessPopupSubMenuControl, TdxBarSubMenuControl)
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
};

class TdxRibbonQuickAccessPopupSubItemControl : public TdxBarSubItemControl {
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  Integer MeasureWidth() override;
  Integer MeasureHeight() override;
  void Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType) override;
  // 4 dropped down, 3 selected, else 0.
  Integer CustomizeButtonState() const;
  // The menu opens under the entry's window's own opener: the toolbar's mark.
  void SubMenuPosition(TPoint& Point, Integer& OwnerWidth, Integer& OwnerHeight) override;
  // Opened straight from the mark, Escape in the menu closes the unseen popup too and, in keyboard
  // navigation, gives the keyboard back to the mark.
  void DoDropDown(bool ByMouse) override;
};

// The window part of a checked entry of the customize menu.
class TdxRibbonQuickAccessPopupSubItemButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
};

// A checked entry of the customize menu: its state is whether the toolbar's link is visible.
class TdxRibbonQuickAccessPopupSubItemButton : public TdxBarButton {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessPopupSubItemButton, TdxBarButton)
public:
  explicit TdxRibbonQuickAccessPopupSubItemButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
  TdxBarItemControlClass ItemControlClass() const override;
  TdxBarItemLink* ToolbarLink() const { return FToolbarLink; }
  void SetToolbarLink(TdxBarItemLink* Value) { FToolbarLink = Value; }
  void DoClick() override;

private:
  TdxBarItemLink* FToolbarLink = nullptr;
};

extern const char* const sdxRibbonQuickAccessCustomizeMenuCaption;

void InitializedxRibbonQuickAccessBar();
void FinalizedxRibbonQuickAccessBar();
