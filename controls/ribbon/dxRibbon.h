// The ribbon control: tabs whose groups are toolbars of a bar manager, its view info (areas, tab
// headers, hit tests), its controller (mouse, wheel, scrolling, hints), the option objects and
// fonts, and the unit's start-up.
#pragma once

#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "IniFiles.h"
#include "cxClasses.h"
#include "cxControls.h"
#include "cxGraphics.h"
#include "dxBar.h"
#include "dxBarApplicationMenu.h"
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "dxFading.h"
#include "dxRibbonSkins.h"

#include <functional>
#include <memory>
#include <vector>

class TdxCustomRibbon;
class TdxRibbonTab;
class TdxRibbonTabGroup;
class TdxRibbonTabGroups;
class TdxRibbonTabCollection;
class TdxRibbonViewInfo;
class TdxRibbonTabsViewInfo;
class TdxRibbonTabViewInfo;
class TdxRibbonController;
class TdxRibbonFonts;
class TdxRibbonApplicationButton;
class TdxRibbonQuickAccessToolbar;
class TdxBarScreenTip;

// Owned by the painting side (dxRibbonPainter.h) and the groups side (dxRibbonGroups.h).
class TdxRibbonPainter;
class TdxRibbonBarPainter;
class TdxCustomRibbonDockControl;
class TdxRibbonGroupsDockControl;
class TdxRibbonGroupsDockControlViewInfo;
class TdxRibbonGroupsDockControlSite;
class TdxRibbonGroupBarControl;
class TdxRibbonQuickAccessDockControl;
class TdxRibbonQuickAccessBarControl;
class TdxRibbonQuickAccessPainter;
// Come with the ribbon's periphery (popups, menus, form caption).
class TdxRibbonTabGroupsPopupWindow;
class TdxRibbonFormCaptionHelper;
class TdxBarApplicationMenu;
class TdxBarAccessibilityHelper;

VC_DECLARE_EXCEPTION(EdxRibbonException, Exception)

enum TdxRibbonPopupMenuItem {
  rpmiItems, rpmiMoreCommands, rpmiQATPosition, rpmiQATAddRemoveItem, rpmiMinimizeRibbon
};
VC_ENUM_NAMES(TdxRibbonPopupMenuItem, "rpmiItems", "rpmiMoreCommands", "rpmiQATPosition", "rpmiQATAddRemoveItem",
              "rpmiMinimizeRibbon")
using TdxRibbonPopupMenuItems = Set<TdxRibbonPopupMenuItem>;

enum TdxQuickAccessToolbarPosition { qtpAboveRibbon, qtpBelowRibbon };
VC_ENUM_NAMES(TdxQuickAccessToolbarPosition, "qtpAboveRibbon", "qtpBelowRibbon")

enum TdxRibbonAssignedFont { afTabHeader, afGroup, afGroupHeader };
VC_ENUM_NAMES(TdxRibbonAssignedFont, "afTabHeader", "afGroup", "afGroupHeader")
using TdxRibbonAssignedFonts = Set<TdxRibbonAssignedFont>;

using TdxRibbonEvent = Event<void(TdxCustomRibbon* Sender)>;
using TdxRibbonApplicationMenuClickEvent = Event<void(TdxCustomRibbon* Sender, bool& AHandled)>;
using TdxRibbonHideMinimizedByClickEvent =
    Event<void(TdxCustomRibbon* Sender, HWND AWnd, TShiftState AShift, const TPoint& APos, bool& AAllowProcessing)>;
using TdxRibbonTabChangingEvent = Event<void(TdxCustomRibbon* Sender, TdxRibbonTab* ANewTab, bool& Allow)>;
using TdxRibbonTabGroupNotifyEvent =
    Event<void(TdxCustomRibbon* Sender, TdxRibbonTab* ATab, TdxRibbonTabGroup* AGroup)>;

// Parts of the ribbon a point can fall on.
namespace dxRibbonHit {
enum : Byte {
  None = 0, Tab = 1, ApplicationButton = 2, TabScrollLeft = 3, TabScrollRight = 4, GroupsScrollLeft = 5,
  GroupsScrollRight = 6, HelpButton = 7, MDIMinimize = 8, MDIRestore = 9, MDIClose = 10
};
}

struct TdxRibbonHitInfo {
  Byte Kind = dxRibbonHit::None;
  TdxRibbonTab* Tab = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Fonts

class TdxRibbonFonts : public TPersistent {
  VC_DECLARE_CLASS(TdxRibbonFonts, TPersistent)
public:
  explicit TdxRibbonFonts(TdxCustomRibbon* ARibbon);
  ~TdxRibbonFonts() override;
  void Assign(TPersistent* Source) override;

  // Each getter fills one shared result font and answers it: use it before the next call.
  virtual TFont* GetCaptionFont(Integer AState);
  virtual TFont* GetGroupFont();
  virtual TFont* GetGroupHeaderFont();
  virtual TFont* GetTabHeaderFont(Integer AState);
  TColor CaptionTextColor(Integer AState);
  // Unassigned fonts follow the bar manager's font (the ribbon's own without one).
  void UpdateFonts();

  TdxRibbonAssignedFonts AssignedFonts() const { return FAssignedFonts; }
  void SetAssignedFonts(TdxRibbonAssignedFonts Value);
  TColor DocumentNameColor() const { return FDocumentNameColor; }
  void SetDocumentNameColor(TColor Value);
  TFont* TabHeader() const { return FFonts[0].get(); }
  void SetTabHeader(TFont* Value) { FFonts[0]->Assign(Value); }
  TFont* Group() const { return FFonts[1].get(); }
  void SetGroup(TFont* Value) { FFonts[1]->Assign(Value); }
  TFont* GroupHeader() const { return FFonts[2].get(); }
  void SetGroupHeader(TFont* Value) { FFonts[2]->Assign(Value); }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }

protected:
  TPersistent* GetOwner() const override;

private:
  void UpdateFont(Integer Index);
  void FontChanged(TObject* Sender);
  void FontsChanged();
  TColor SchemeColor(Integer AColorID, Integer AState) const;

  TdxRibbonAssignedFonts FAssignedFonts;
  TColor FDocumentNameColor = clDefault;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FFonts[3];
  bool FLocked = false;
  TdxCustomRibbon* FRibbon;
};

// ---------------------------------------------------------------------------------------------
// Tabs and their groups

class TdxRibbonTabGroup : public TCollectionItem {
  VC_DECLARE_CLASS(TdxRibbonTabGroup, TCollectionItem)
public:
  explicit TdxRibbonTabGroup(TCollection* Collection);
  ~TdxRibbonTabGroup() override;
  void Assign(TPersistent* Source) override;

  bool CanCollapse() const { return FCanCollapse; }
  void SetCanCollapse(bool Value);
  TdxBar* ToolBar() const;
  // Checks the value first; nil frees the group.
  void SetToolBar(TdxBar* Value);
  TdxRibbonTab* Tab() const;
  TdxCustomRibbon* Ribbon() const;
  // Binds the toolbar named while the group was read, once the bar manager is there.
  void ResolveLoadedToolbar();
  const String& LoadedToolbarName() const { return FLoadedToolbarName; }
  virtual void DockToolbar(TdxBar* ABar);

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  void ReleaseToolbar();
  void ReadToolbarName(TReader& Reader);
  void WriteToolbarName(TWriter& Writer);
  bool FCanCollapse = true;
  String FLoadedToolbarName;
  TdxBar* FToolBar = nullptr;
};

class TdxRibbonTabGroups : public TCollection {
  VC_DECLARE_CLASS(TdxRibbonTabGroups, TCollection)
public:
  explicit TdxRibbonTabGroups(TdxRibbonTab* ATab);
  TdxRibbonTabGroup* Add() { return static_cast<TdxRibbonTabGroup*>(TCollection::Add()); }
  TdxRibbonTabGroup* Items(Integer Index) const { return static_cast<TdxRibbonTabGroup*>(TCollection::Items(Index)); }
  TdxRibbonTab* Tab() const { return FTab; }
  void ResolveLoadedToolbars();
  // A group joins the collection from inside its construction, before its own fields exist.
  bool IsConstructing(const TCollectionItem* Item) const { return Item && Item == FConstructing; }

protected:
  TPersistent* GetOwner() const override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

private:
  friend class TdxRibbonTabGroup;
  TdxRibbonTab* FTab;
  TCollectionItem* FConstructing = nullptr;
};

// Makes a tab's part in keyboard navigation.
using TdxRibbonTabAccessibilityHelperClass = std::function<TdxBarAccessibilityHelper*(TdxRibbonTab* ATab)>;

// A tab header cross-fades between its normal and its hot look.
class TdxRibbonTab : public TcxComponentCollectionItem, public IdxFadingObject {
  VC_DECLARE_CLASS(TdxRibbonTab, TcxComponentCollectionItem)
public:
  explicit TdxRibbonTab(TComponent* AOwner);
  ~TdxRibbonTab() override;
  void BeforeDestruction() override;
  // Makes the dock control through the whole tab's slot.
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;
  void Loaded() override;
  String ItemDisplayName() const override;
  // Read from a layout before it joined the ribbon's tabs.
  bool HasParent() const override { return true; }

  bool Active() const;
  // True activates the tab; False does nothing.
  void SetActive(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Made on first use, so that its items are of the class the finished tab asks for.
  TdxRibbonTabGroups* Groups() const;
  void SetGroups(TdxRibbonTabGroups* Value) { Groups()->Assign(Value); }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Position among the visible tabs; -1 when hidden.
  Integer VisibleIndex() const;

  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  // A TdxRibbonGroupsDockControl made by slot CreateDockControl once the tab is whole (made
  // through its class, or joining a ribbon's tabs); null before, or when the slot makes none.
  TdxBarDockControl* DockControl() const { return FDockControl; }
  // Its index, kept once destruction began.
  Integer SavedIndex() const { return FSavedIndex; }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  // Virtual operations
  virtual void Activate();
  virtual void Deactivate();
  virtual TdxRibbonTabAccessibilityHelperClass AccessibilityHelperClass() const;
  virtual void GroupsAreaBounds(TRect& R);
  // The class of the groups the tab makes and reads.
  virtual TClass GroupClass() const;
  virtual void RecalculateGroups();

  void SetRibbon(TdxCustomRibbon* Value);
  void BindBarManager(TdxBarManager* AManager);
  void MakeVisible();
  void DockToolbars();
  void UpdateDockControl();
  void UpdateDockControlBounds();
  void ScrollGroups(bool Forward);
  void RefreshBarFonts();
  void InvalidateHeader();
  bool IsHot() const;
  // The tab is the keyboard's selection.
  bool IsKeyboardSelected() const;
  // Whether the dock control is shown; false before the groups side made one.
  bool IsDockControlVisible() const;
  // The tab's part in keyboard navigation, made on first use (dxRibbonAccessibility.cpp).
  TdxBarAccessibilityHelper* AccessibilityHelper();

  // Fading of the header's hot look: while a fade runs the header shows its picture.
  bool CanFade() override;
  void DrawFadeImage(TBitmap* ABitmap) override;
  void GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer& AFadeInFrameCount, Integer& AFadeInInterval,
                       Integer& AFadeOutFrameCount, Integer& AFadeOutInterval) override;
  // The picture the header shows now; none when it paints its state itself.
  TBitmap* FadeImage() const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TcxComponentCollection* CollectionOfParent(TComponent* AParent) override;
  // Made hidden, without alignment, for the ribbon's groups site.
  virtual TdxBarDockControl* CreateDockControl();
  // The dock control's view info lays the groups out for the rectangle (in site coordinates).
  void CalculateDockControl(const TRect& R);

private:
  friend class TdxRibbonTabGroup;
  void MakeDockControl();
  String FCaption;
  TdxBarDockControl* FDockControl = nullptr;
  bool FDockControlMade = false;
  String FKeyTip;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
  Integer FSavedIndex = -1;
  bool FTornDown = false;
  // What the tab undoes while it still belongs to its ribbon's tabs.
  void TearDown();
  TdxCustomRibbon* FRibbon = nullptr;
  mutable std::unique_ptr<TdxRibbonTabGroups> FGroups;
  bool FVisible = true;
  // The header drawn as if hot (1) or not (0) while a fade takes its pictures; -1 otherwise.
  Integer FForcedHot = -1;
  TdxFadePictures FFade;
};

class TdxRibbonTabCollection : public TcxComponentCollection {
  VC_DECLARE_CLASS(TdxRibbonTabCollection, TcxComponentCollection)
public:
  explicit TdxRibbonTabCollection(TdxCustomRibbon* ARibbon);
  ~TdxRibbonTabCollection() override;
  TdxRibbonTab* Add();
  TdxRibbonTab* Items(Integer Index) const { return static_cast<TdxRibbonTab*>(ItemAt(Index)); }
  Integer Count() const { return ItemCount(); }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  void BindBarManager(TdxBarManager* AManager);
  TdxBarAccessibilityHelper* AccessibilityHelper();

protected:
  void NotifyItemAction(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;
  void ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;
  void NameNewItem(TcxComponentCollectionItem* AItem) override;
  // New tabs are of the ribbon's tab class.
  TClass NewItemClass() const override;

private:
  TdxCustomRibbon* FRibbon;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Option objects

// Makes the application button's part in keyboard navigation.
using TdxRibbonApplicationButtonAccessibilityHelperClass =
    std::function<TdxBarAccessibilityHelper*(TdxRibbonApplicationButton* AButton)>;

class TdxRibbonApplicationButton : public TPersistent {
  VC_DECLARE_CLASS(TdxRibbonApplicationButton, TPersistent)
public:
  explicit TdxRibbonApplicationButton(TdxCustomRibbon* ARibbon);
  ~TdxRibbonApplicationButton() override;
  void Assign(TPersistent* Source) override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  // A picture that is not 32 bits deep becomes one whose transparent colour is see-through.
  void SetGlyph(TBitmap* Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TdxBarApplicationMenu* Menu() const { return FMenu; }
  void SetMenu(TdxBarApplicationMenu* Value);
  TdxBarScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TdxBarScreenTip* Value);
  bool StretchGlyph() const { return FStretchGlyph; }
  void SetStretchGlyph(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  void Changed();
  // Made on first use through AccessibilityHelperClass.
  TdxBarAccessibilityHelper* AccessibilityHelper();
  virtual TdxRibbonApplicationButtonAccessibilityHelperClass AccessibilityHelperClass() const;
  // The button is the keyboard's selection.
  bool IsKeyboardSelected() const;

protected:
  TPersistent* GetOwner() const override;

private:
  void GlyphChanged(TObject* Sender);
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
  std::unique_ptr<TBitmap> FGlyph;
  String FKeyTip;
  TdxBarApplicationMenu* FMenu = nullptr;
  TdxCustomRibbon* FRibbon;
  TdxBarScreenTip* FScreenTip = nullptr;
  bool FStretchGlyph = true;
  bool FVisible = true;
};

class TdxRibbonQuickAccessToolbar : public TPersistent {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessToolbar, TPersistent)
public:
  explicit TdxRibbonQuickAccessToolbar(TdxCustomRibbon* ARibbon);
  ~TdxRibbonQuickAccessToolbar() override;
  void Assign(TPersistent* Source) override;

  // A TdxRibbonQuickAccessDockControl, made by slot CreateDockControl on first use, when the
  // options object is whole; null when the slot makes none.
  TdxBarDockControl* DockControl() const;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  TdxQuickAccessToolbarPosition Position() const { return FPosition; }
  void SetPosition(TdxQuickAccessToolbarPosition Value);
  TdxBar* Toolbar() const { return FToolbar; }
  void SetToolbar(TdxBar* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  virtual TdxRibbonPopupMenuItems PopupMenuItems() const;
  virtual void UpdateLayout();
  // Whether the quick access toolbar holds a group button for the toolbar.
  bool HasGroupButtonFor(TdxBar* AToolbar) const;
  bool ContainsLink(TdxBarItemLink* ALink) const;
  // The toolbar's group button forgets it (AClear) or repaints.
  void ReleaseGroupButton(TdxBar* AToolbar, bool AClear);
  void Relayout();
  // The quick access toolbar's entries of its customize menu.
  void BuildPopupMenu(TdxBarItemLinks* ALinks);

protected:
  TPersistent* GetOwner() const override;
  virtual TdxBarDockControl* CreateDockControl();

private:
  void UpdateDockControlVisibility();
  mutable TdxBarDockControl* FDockControl = nullptr;
  mutable bool FDockControlMade = false;
  TdxCustomRibbon* FRibbon;
  bool FVisible = true;
  TdxBar* FToolbar = nullptr;
  TdxQuickAccessToolbarPosition FPosition = qtpAboveRibbon;
};

// A dock control inside the ribbon (a tab's groups, the quick access toolbar): it never takes bars
// dragged to it, keeps its bars when a stored layout is read and leaves its background to the
// ribbon.
class TdxCustomRibbonDockControl : public TdxBarDockControl {
  VC_DECLARE_CLASS(TdxCustomRibbonDockControl, TdxBarDockControl)
public:
  explicit TdxCustomRibbonDockControl(TComponent* AOwner);
  bool IsPaintingCopy() const { return FPaintingCopy; }
  virtual void VisibilityChanged() {}
  // Refreshes the docked windows and repaints.
  void RefreshBars();
  bool UsesBarRows() const override { return false; }
  // The ribbon paints the area under the dock whole; the dock needs no picture of its own.
  bool NeedsDoubleBuffering() const override { return false; }
  // A stored bar layout never takes the ribbon's bars out: the ribbon docks them itself.
  bool CanUndockOnRestore() const override { return false; }
  // No frame: the ribbon's area continues under the bars, which stand at the area's own margins.
  bool EffectiveSunkenBorder() const override { return false; }
  // The ribbon's bars are no toolbars a user may list or hide.
  void ShowToolbarsPopup() override {}

protected:
  void Dispatch(TMessage& Message) override;
  void FitToRows() override {}
  bool FPaintingCopy = false;
};

// The dock control the quick access toolbar is docked in: hidden until a shown toolbar needs it,
// placed by the ribbon's view info; its changes make the ribbon lay out again.
class TdxRibbonQuickAccessDockControl : public TdxCustomRibbonDockControl {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessDockControl, TdxCustomRibbonDockControl)
public:
  explicit TdxRibbonQuickAccessDockControl(TdxCustomRibbon* ARibbon);
  ~TdxRibbonQuickAccessDockControl() override;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  void ArrangeRows() override;
  void ArrangeRow(Integer RowIndex, Integer Length) override;
  // Its own quick access painter, made for the ribbon on first use.
  TdxBarPainter* Painter() const override;
  TdxBarControlClass BarControlClass() const override;
  void VisibilityChanged() override;

private:
  TdxCustomRibbon* FRibbon;
  mutable std::unique_ptr<TdxRibbonQuickAccessPainter> FPainter;
};

// ---------------------------------------------------------------------------------------------
// Tab headers

class TdxRibbonTabPainter : public TObject {
public:
  explicit TdxRibbonTabPainter(TdxCustomRibbonSkin* AColorScheme) : FColorScheme(AColorScheme) {}
  virtual void PaintTab(TcxCanvas* ACanvas, const TRect& R, Integer AState);
  virtual void PaintTabSeparator(TcxCanvas* ACanvas, const TRect& R, Byte Alpha);
  virtual void PaintTabCaption(TcxCanvas* ACanvas, const TRect& R, bool LeftAligned, const String& AText);
  TdxCustomRibbonSkin* ColorScheme() const { return FColorScheme; }

private:
  TdxCustomRibbonSkin* FColorScheme;
};

// Makes the painter of one tab header for the ribbon's colour scheme.
using TdxRibbonTabPainterClass = std::function<TdxRibbonTabPainter*(TdxCustomRibbonSkin* AColorScheme)>;

class TdxRibbonTabViewInfo : public TObject {
public:
  explicit TdxRibbonTabViewInfo(TdxRibbonTab* ATab);
  ~TdxRibbonTabViewInfo() override;

  virtual void CalculateWidths(TcxCanvas* ACanvas);
  virtual TRect GetTextBounds() const;
  virtual TRect GetSeparatorBounds() const;
  virtual Integer GetState() const;
  virtual TdxRibbonTabPainterClass PainterClass() const;
  virtual void Calculate(const TRect& ABounds, Byte ASeparatorAlpha);
  bool HasSeparator() const { return FSeparatorSlot && FSeparatorAlpha > 0; }
  void Paint(TcxCanvas* ACanvas);
  TFont* GetFont() const;
  // Made on first use, so that a descendant's PainterClass makes it.
  TdxRibbonTabPainter* Painter();

  TdxRibbonTab* Tab() const { return FTab; }
  const TRect& Bounds() const { return FBounds; }
  const TRect& TextBounds() const { return FTextBounds; }
  const TRect& SeparatorBounds() const { return FSeparatorBounds; }
  Byte SeparatorAlpha() const { return FSeparatorAlpha; }
  bool SeparatorSlot() const { return FSeparatorSlot; }
  void SetSeparatorSlot(bool Value) { FSeparatorSlot = Value; }
  Integer MinimumWidth() const { return FMinimumWidth; }
  Integer OptimalWidth() const { return FOptimalWidth; }
  Integer TextWidth() const { return FTextWidth; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

private:
  std::unique_ptr<TdxRibbonTabPainter> FPainter;
  TdxRibbonTab* FTab;
  bool FSeparatorSlot = false;
  Integer FMinimumWidth = 0;
  Integer FOptimalWidth = 0;
  TRect FTextBounds{};
  Integer FTextWidth = 0;
  Byte FSeparatorAlpha = 0;
  TRect FSeparatorBounds{};
  Integer FWidth = 0;
  TRect FBounds{};
};

class TdxRibbonTabsViewInfo : public TObject {
public:
  explicit TdxRibbonTabsViewInfo(TdxRibbonViewInfo* AOwner) : FOwner(AOwner) {}
  ~TdxRibbonTabsViewInfo() override { Clear(); }

  virtual void Calculate(const TRect& ABounds);
  void Clear();
  void Rebuild();
  bool HitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo) const;
  void Paint(TcxCanvas* ACanvas);
  void MakeTabVisible(TdxRibbonTab* ATab);
  void SetScrollOffset(Integer Value);
  TRect GetVisibleTabsBounds() const;
  void UpdateTabGroups();
  void Invalidate();

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TdxRibbonTabViewInfo* Items(Integer Index) const { return FItems[Index].get(); }
  TdxRibbonTabViewInfo* FindItem(const TdxRibbonTab* ATab) const;
  const TRect& Bounds() const { return FBounds; }
  bool Squeezed() const { return FSqueezed; }
  bool HasLeftScrollButton() const { return FScrollLeft; }
  bool HasRightScrollButton() const { return FScrollRight; }
  const TRect& LeftScrollButtonBounds() const { return FScrollButtonBounds[0]; }
  const TRect& RightScrollButtonBounds() const { return FScrollButtonBounds[1]; }
  Integer ScrollOffset() const { return FScrollOffset; }
  Integer MaxScrollOffset() const { return FMaxScrollOffset; }
  Byte SeparatorAlpha() const { return FSeparatorAlpha; }
  Integer TotalMinimumWidth() const { return FTotalMinimumWidth; }
  Integer TotalOptimalWidth() const { return FTotalOptimalWidth; }
  TdxRibbonViewInfo* Owner() const { return FOwner; }

protected:
  virtual void LayoutOptimal();
  virtual void LayoutReduced();
  virtual void LayoutScrolled();

private:
  void PlaceTabs(Integer ALeft);
  std::vector<std::unique_ptr<TdxRibbonTabViewInfo>> FItems;
  TRect FBounds{};
  bool FTrailingButtons = false;
  bool FSqueezed = false;
  TdxRibbonViewInfo* FOwner;
  bool FScrollLeft = false, FScrollRight = false;
  TRect FScrollButtonBounds[2]{};
  Integer FScrollOffset = 0;
  Integer FMaxScrollOffset = 0;
  Byte FSeparatorAlpha = 0;
  Integer FTotalMinimumWidth = 0;
  Integer FTotalOptimalWidth = 0;
};

// ---------------------------------------------------------------------------------------------
// View info

// Makes the ribbon's part in keyboard navigation.
using TdxRibbonAccessibilityHelperClass = std::function<TdxBarAccessibilityHelper*(TdxCustomRibbon* ARibbon)>;

// Makes the header view info of one tab.
using TdxRibbonTabViewInfoClass = std::function<TdxRibbonTabViewInfo*(TdxRibbonTab* ATab)>;
// Makes the painter of the ribbon's own areas.
using TdxRibbonPainterClass = std::function<TdxRibbonPainter*(TdxCustomRibbon* ARibbon)>;

class TdxRibbonViewInfo : public TObject {
public:
  explicit TdxRibbonViewInfo(TdxCustomRibbon* ARibbon);
  ~TdxRibbonViewInfo() override;

  virtual void Calculate(const TRect& ABounds);
  virtual Integer CalculateRibbonHeight();
  // The height the ribbon takes: its caption's alone while hidden by the form's size.
  Integer RequiredHeight();
  void HitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo);
  TdxRibbonTab* TabAt(Integer X, Integer Y);
  void Paint(TcxCanvas* ACanvas);

  // Visibility of the parts; IgnoreHidden looks past the hidden-by-form-size flag.
  bool IsRibbonUsable(bool IgnoreHidden = false) const;
  bool HasTabHeaders(bool IgnoreHidden = false) const;
  bool HasQuickAccessToolbar(bool IgnoreHidden = false) const;
  bool IsQuickAccessToolbarBelow() const;
  bool HasTabGroups(bool IgnoreHidden = false) const;
  bool HasApplicationButton(bool IgnoreHidden = false) const;
  bool IsQuickAccessToolbarInCaption(bool IgnoreHidden = false) const;
  bool IsQuickAccessToolbarOnGlass() const;
  bool HasHelpButton() const;
  bool HasMDIButtons() const;
  bool IsFormTooSmall() const;

  virtual Integer GetTabRowHeight() const;
  virtual TRect GetTabsBounds() const;
  virtual Integer GetGroupsAreaHeight(bool IgnoreVisibility) const;
  virtual TRect GetGroupsAreaBounds() const;
  virtual TRect GetGroupsAreaContentBounds() const;
  virtual TRect GetGroupsAreaMargins() const { return TRect{4, 3, 4, 4}; }
  virtual Integer GetCaptionHeight() const;
  // The application button: its cell at the ribbon's origin, its face centred in the cell, the
  // button's size scaled to the screen and the part of the caption it takes from the form.
  virtual TRect GetApplicationButtonBounds() const;
  virtual TSize GetApplicationButtonBaseSize() const { return TSize{42, 42}; }
  virtual TRect GetApplicationButtonFaceRect() const;
  virtual TRect GetApplicationButtonMargins() const;
  // A region the caller deletes; none while the button is not shown.
  virtual HRGN CreateApplicationButtonRegion() const;
  virtual TSize GetApplicationButtonSize() const;
  virtual Byte GetApplicationButtonState() const;
  virtual String GetFormCaption() const;
  virtual String GetDocumentName() const;
  virtual TRect GetCaptionAreaBounds() const;
  virtual TRect GetCaptionTextBounds() const;
  virtual Integer GetQuickAccessToolbarHeight() const;
  virtual Integer GetQuickAccessToolbarLeft() const;
  virtual Integer GetQuickAccessToolbarTop() const;
  virtual Integer GetQuickAccessToolbarWidth() const;
  virtual TdxRibbonTabViewInfoClass TabViewInfoClass() const;
  virtual TdxRibbonPainterClass PainterClass() const;
  virtual TRect GetQuickAccessToolbarMargins() const;
  Integer GetQuickAccessToolbarOverlap() const;
  Integer GetTopOffset() const;
  Integer GetScrollButtonWidth() const;
  Byte GetPartState(Byte APart) const;
  Byte GetMDIButtonState(Integer AIndex) const { return GetPartState(Byte(dxRibbonHit::MDIMinimize + AIndex)); }
  // Fonts.DocumentNameColor, or by default the scheme's for an active or inactive form.
  TColor GetDocumentNameColor(bool AActive) const;
  // The caption font for an active or inactive form (the fonts' shared result: use it at once).
  TFont* GetCaptionFont(bool AActive) const;
  String GetCaptionText() const;
  void InvalidateHelpButton();
  void InvalidateMDIButtons();

  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  TdxRibbonTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  const TRect& Bounds() const { return FBounds; }
  const TRect& ApplicationButtonBounds() const { return FApplicationButtonBounds; }
  const TRect& ApplicationButtonFace() const { return FApplicationButtonFace; }
  const TRect& CaptionTextBounds() const { return FCaptionTextBounds; }
  const TRect& HelpButtonBounds() const { return FHelpButtonBounds; }
  const TRect& GroupsAreaBounds() const { return FGroupsAreaBounds; }
  const TRect& GroupsAreaContentBounds() const { return FGroupsAreaContentBounds; }
  const TRect& MDIButtonBounds(Integer Index) const { return FMDIButtonBounds[Index]; }
  const TRect& QuickAccessToolbarBounds() const { return FToolbarBounds; }
  const TSize& QuickAccessToolbarSize() const { return FToolbarSize; }
  bool HasCaption() const { return FHasCaption; }
  bool UsesGlass() const { return FUsesGlass; }
  bool DesignPlaceholder() const { return FDesignPlaceholder; }

protected:
  virtual void CalculateApplicationButton();
  virtual void CalculateQuickAccessToolbar();
  virtual void CalculateCaption();
  virtual void CalculateGroupsArea();
  virtual void CalculateTabs();
  virtual TSize GetQuickAccessToolbarSize();
  virtual TRect GetQuickAccessToolbarBounds() const;
  virtual TRect GetQuickAccessToolbarDockBounds() const;

private:
  void CalculateMDIButtons();
  void CalculateHelpButton();
  TRect ButtonStrip() const;
  void UpdateRibbonHeight();
  Integer GetQuickAccessToolbarMaxWidth() const;

  TRect FApplicationButtonBounds{};
  TRect FApplicationButtonFace{};
  TRect FBounds{};
  bool FDesignPlaceholder = false;
  TRect FCaptionTextBounds{};
  TRect FHelpButtonBounds{};
  TRect FGroupsAreaBounds{};
  TRect FMDIButtonBounds[3]{};
  TSize FToolbarSize{0, 0};
  TRect FToolbarBounds{};
  TdxCustomRibbon* FRibbon;
  bool FHasCaption = false;
  TRect FGroupsAreaContentBounds{};
  std::unique_ptr<TdxRibbonTabsViewInfo> FTabsViewInfo;
  bool FUsesGlass = false;
};

// ---------------------------------------------------------------------------------------------
// Controller

// Also the hint object the bar manager asks for the hint of the part under the mouse.
class TdxRibbonController : public TcxIUnknownObject, public IdxBarHintableObject {
public:
  explicit TdxRibbonController(TdxCustomRibbon* ARibbon);
  ~TdxRibbonController() override;

  virtual void CancelMode();
  virtual void HideHint();
  virtual bool HasHint(Byte AKind) const;
  virtual bool IsHintKind(Byte AKind) const;
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key) { (void)Key; }
  virtual void KeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseLeave();
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool MouseWheelDown(TShiftState Shift, const TPoint& P);
  virtual bool MouseWheelUp(TShiftState Shift, const TPoint& P);
  virtual bool IgnoresMouseMove() const;

  // The hint the bar manager shows for the part under the mouse.
  bool GetHintText(Integer& AFlags, String& AHint, String& AShortCut) const;
  void ResetHint();
  // IdxBarHintableObject: the texts above, in the ribbon's look with the part's screen tip.
  bool GetHintInfo(String& AHint, String& AShortCut) const override;
  TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& AHint,
                                               const String& AShortCut) const override;
  bool IsHintEnabled() const override { return true; }
  // Below the cursor; under the application button, or above the ribbon when the work area ends.
  TPoint GetHintPosition(TPoint ACursor, Integer AHintHeight) const override;

  Byte HotKind() const { return FHotKind; }
  Byte PressedKind() const { return FPressedKind; }
  Byte ScrollKind() const { return FScrollKind; }
  Byte HintKind() const { return FHintKind; }
  TObject* HintObject() const { return FHintObject; }
  TTimer* ScrollTimer() const { return FScrollTimer.get(); }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  // The pressed part is forgotten without a click (the application menu closed).
  void ForgetPressedKind() { SetPressedKind(0); }

protected:
  virtual void TabMouseDown(TdxRibbonTab* ATab, TMouseButton Button, TShiftState Shift);
  virtual void ScrollStep(bool ARepeat);

private:
  void ClickPart(Integer X, Integer Y);
  void InvalidateKinds(Byte AOld, Byte ANew);
  void InvalidateKind(Byte AKind);
  void SetHotKind(Byte AKind);
  void SetPressedKind(Byte AKind);
  void StartScrolling(Byte AKind);
  void StopScrolling();
  void ScrollTimerTick(TObject* Sender);
  void UpdateHint(Byte AKind, TObject* AObject);
  bool SwitchTab(bool AForward);
  // The screen tip of the hinted part: the application or help button's.
  TdxBarScreenTip* HintScreenTip() const;

  TdxCustomRibbon* FRibbon;
  Byte FHotKind = 0;
  Byte FPressedKind = 0;
  Byte FScrollKind = 0;
  std::unique_ptr<TTimer> FScrollTimer;
  Byte FHintKind = 0;
  TObject* FHintObject = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The ribbon

class TdxCustomRibbon : public TcxControl, public IdxSkin, public IdxBarApplicationMenuOwner {
  VC_DECLARE_CLASS(TdxCustomRibbon, TcxControl)
public:
  // Raises when the owner is no form (a nil owner means the main form) or already owns a ribbon.
  // A class unknown here is counted on its form once the ribbon is whole.
  explicit TdxCustomRibbon(TComponent* AOwner);
  ~TdxCustomRibbon() override;

  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsLayoutLocked() const;
  bool IsLoading() const { return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading); }
  void Changed() override;
  void FullInvalidate();
  void RecalculateBars();
  void SchemeChanged();

  void SetActiveTab(TdxRibbonTab* ATab);
  TdxRibbonTab* ActiveTab() const { return FActiveTab; }
  void ActivateNearestTab(TdxRibbonTab* ATab);
  TdxRibbonTab* FindNearestVisibleTab(TdxRibbonTab* ATab) const;
  Integer VisibleTabCount() const;
  TdxRibbonTab* VisibleTab(Integer Index) const;
  void TabAdded(TdxRibbonTab* ATab);
  void TabRemoving(TdxRibbonTab* ATab);

  bool HasBarManager() const;
  bool IsQuickAccessToolbarShown() const;
  TCustomForm* ParentForm() const;
  TObject* HotObject() const { return FHotObject; }
  // The hot object changes: the old one fades out, the new one in.
  void SetHotObject(TObject* Value);
  // Runs the fades of hot looks: tabs, groups and the items of the ribbon's bar windows.
  TdxFader* Fader() const { return FFader.get(); }
  void ForgetHotObject(TObject* AObject) {
    if (FHotObject == AObject) FHotObject = nullptr;
  }
  Byte ApplicationButtonState() const { return FApplicationButtonState; }
  void SetApplicationButtonState(Byte Value);
  bool ApplicationButtonHeld() const { return FApplicationButtonHeld; }
  void SetApplicationButtonHeld(bool Value) { FApplicationButtonHeld = Value; }
  bool IsApplicationMenuShown() const { return (FStateFlags & 2) != 0; }
  // Shows the application button's menu and returns once it closed; False when it did not show.
  bool ShowApplicationMenu();
  // The application menu asked for from the keyboard (0x807D: select its first entry, 0x807E: its
  // key tips): opens the menu, and once it shows, does what was asked.
  void ApplicationMenuFromKeyboard(UINT AMsg, bool AWhileShown);
  TdxBarAccessibilityHelper* ApplicationMenuKeyTipParent() override;
  void ShowTabGroupsPopup();
  void CloseTabGroupsPopup();
  bool IsTabGroupsPopupOpen() const;
  bool AreGroupsShown() const;
  bool CanScrollTabsByWheel() const;
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value) { FHidden = Value; }
  void SetRedraw(bool AOn);
  void RedrawFormFrame();
  void UpdateQuickAccessToolbarVisibility();
  void UpdateNonClientDrawing();
  void UpdateCaptionAreaHeight();

  // Group metrics from the bar painter.
  Integer GroupCaptionHeight() const;
  Integer RowHeight() const;
  Integer ContentHeight() const { return 3 * RowHeight(); }
  Integer GroupHeight() const;

  // The ribbon's section of the bar manager's layout store.
  String LayoutSectionName(const String& ABaseName) const;
  void ReadLayout(TObject* Sender, void* EventArgs);
  void WriteLayout(TObject* Sender, void* EventArgs);
  // Runs a context menu entry by its Tag: 1 more commands, 2 the toolbar's position, 3 the
  // customized link (or, with none, the customized group in the entry's Data) onto or off the quick
  // access toolbar, 4 minimizing.
  void ExecutePopupMenuItem(TObject* Sender);
  // The ribbon's own context menu: its entries without the item and quick access ones.
  void BuildPopupMenuItems(TdxBarItemLinks* ALinks);
  void AddOrRemoveQuickAccessLink(TdxBarControl* ACustomizedBar);
  void PaintApplicationButtonOverMenu(HDC DC, Integer PartID);

  // Virtual operations
  virtual Integer CaptionAreaHeight() const { return FCaptionAreaHeight; }
  virtual void UpdateDocumentNameFromMDIChild();
  virtual void CheckHiddenState();
  virtual void RedrawNow();
  virtual TdxRibbonApplicationButton* CreateApplicationButton();
  virtual TdxRibbonController* CreateController();
  virtual TdxRibbonPainter* CreatePainter();
  virtual TdxRibbonQuickAccessToolbar* CreateQuickAccessToolbar();
  virtual TdxRibbonBarPainter* CreateBarPainter();
  virtual TdxRibbonFormCaptionHelper* CreateCaptionHelper();
  virtual TdxRibbonViewInfo* CreateViewInfo();
  // A TdxRibbonGroupsDockControlSite parented to the ribbon.
  virtual TcxControl* CreateGroupsDockControlSite();
  virtual void DoHelpButtonClick();
  virtual bool DoHideMinimizedByClick(HWND AWnd, TShiftState AShift, const TPoint& APos);
  virtual bool DoTabChanging(TdxRibbonTab* ANewTab);
  virtual void DoTabChanged();
  virtual void DoTabGroupCollapsed(TdxRibbonTab* ATab, TdxRibbonTabGroup* AGroup);
  virtual void DoTabGroupExpanded(TdxRibbonTab* ATab, TdxRibbonTabGroup* AGroup);
  virtual void DoMoreCommandsExecute();
  // What AccessibilityHelper makes on first use.
  virtual TdxRibbonAccessibilityHelperClass AccessibilityHelperClass() const;
  virtual TClass TabClass() const;
  virtual void ShowCustomizePopup();

  // IdxSkin: the bar painters inside the ribbon draw numbered parts through the colour scheme.
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override;
  void DrawPartText(HDC DC, const String& Text, const TRect& R, Integer PartID, Integer State) override;
  void PartTextRect(const TRect& R, Integer PartID, TRect& TextRect) override;
  void PartMargins(Integer PartID, TRect& Margins) override;
  void SkinName(String& Name) override;
  TColor PartColor(Integer PartID, Integer State) override;
  Integer PartMetric(Integer PartID) override;

  // Parts
  TdxCustomRibbonSkin* ColorScheme() const { return FColorScheme; }
  TdxRibbonController* Controller() const { return FController.get(); }
  TdxRibbonViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TdxRibbonPainter* Painter() const { return FPainter; }
  TdxRibbonBarPainter* BarPainter() const { return FBarPainter; }
  TcxControl* GroupsDockControlSite() const { return FGroupsDockControlSite; }
  TdxRibbonTabGroupsPopupWindow* TabGroupsPopupWindow() const { return FTabGroupsPopupWindow; }
  TdxRibbonFormCaptionHelper* FormCaptionHelper() const { return FFormCaptionHelper; }
  // The root of keyboard navigation over the ribbon's parts (dxRibbonAccessibility.cpp).
  TdxBarAccessibilityHelper* AccessibilityHelper();
  TcxEventHandlerCollection& SchemeChangeHandlers() { return FSchemeChangeHandlers; }
  Integer LockCount() const { return FLockCount; }
  // The entries the context menus were last built with; they live until the next build.
  TComponentList* InternalItems() const { return FInternalItems.get(); }

  // Properties
  TdxRibbonApplicationButton* ApplicationButton() const { return FApplicationButton.get(); }
  void SetApplicationButton(TdxRibbonApplicationButton* Value) { FApplicationButton->Assign(Value); }
  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);
  String ColorSchemeName() const;
  void SetColorSchemeName(const String& Value);
  const String& DocumentName() const { return FDocumentName; }
  void SetDocumentName(const String& Value);
  TdxRibbonFonts* Fonts() const { return FFonts.get(); }
  void SetFonts(TdxRibbonFonts* Value) { FFonts->Assign(Value); }
  TdxBarScreenTip* HelpButtonScreenTip() const { return FHelpButtonScreenTip; }
  void SetHelpButtonScreenTip(TdxBarScreenTip* Value);
  TdxRibbonPopupMenuItems PopupMenuItems() const { return FPopupMenuItems; }
  void SetPopupMenuItems(TdxRibbonPopupMenuItems Value);
  TdxRibbonQuickAccessToolbar* QuickAccessToolbar() const { return FQuickAccessToolbar.get(); }
  void SetQuickAccessToolbar(TdxRibbonQuickAccessToolbar* Value) { FQuickAccessToolbar->Assign(Value); }
  bool ShowTabGroups() const { return FShowTabGroups; }
  void SetShowTabGroups(bool Value);
  bool ShowTabHeaders() const { return FShowTabHeaders; }
  void SetShowTabHeaders(bool Value);
  bool SupportNonClientDrawing() const { return FSupportNonClientDrawing; }
  void SetSupportNonClientDrawing(bool Value);
  TdxRibbonTabCollection* Tabs() const { return FTabs.get(); }
  void SetTabs(TdxRibbonTabCollection* Value) { FTabs->Assign(Value); }

  // Events
  const TdxRibbonApplicationMenuClickEvent& OnApplicationMenuClick() const { return FOnApplicationMenuClick; }
  void SetOnApplicationMenuClick(const TdxRibbonApplicationMenuClickEvent& Value) { FOnApplicationMenuClick = Value; }
  const TdxRibbonEvent& OnHelpButtonClick() const { return FOnHelpButtonClick; }
  void SetOnHelpButtonClick(const TdxRibbonEvent& Value) { FOnHelpButtonClick = Value; }
  const TdxRibbonHideMinimizedByClickEvent& OnHideMinimizedByClick() const { return FOnHideMinimizedByClick; }
  void SetOnHideMinimizedByClick(const TdxRibbonHideMinimizedByClickEvent& Value) { FOnHideMinimizedByClick = Value; }
  const TdxRibbonEvent& OnMoreCommandsExecute() const { return FOnMoreCommandsExecute; }
  void SetOnMoreCommandsExecute(const TdxRibbonEvent& Value) { FOnMoreCommandsExecute = Value; }
  const TdxRibbonEvent& OnTabChanged() const { return FOnTabChanged; }
  void SetOnTabChanged(const TdxRibbonEvent& Value) { FOnTabChanged = Value; }
  const TdxRibbonTabChangingEvent& OnTabChanging() const { return FOnTabChanging; }
  void SetOnTabChanging(const TdxRibbonTabChangingEvent& Value) { FOnTabChanging = Value; }
  const TdxRibbonTabGroupNotifyEvent& OnTabGroupCollapsed() const { return FOnTabGroupCollapsed; }
  void SetOnTabGroupCollapsed(const TdxRibbonTabGroupNotifyEvent& Value) { FOnTabGroupCollapsed = Value; }
  const TdxRibbonTabGroupNotifyEvent& OnTabGroupExpanded() const { return FOnTabGroupExpanded; }
  void SetOnTabGroupExpanded(const TdxRibbonTabGroupNotifyEvent& Value) { FOnTabGroupExpanded = Value; }

  // Platform and control overrides
  // Made through its class, or given its first parent after new, the whole ribbon is checked and
  // a descendant's creation slots make its parts.
  void AfterConstruction() override;
  void Loaded() override;
  void ReadState(TReader& Reader) override;
  void SetName(const String& NewName) override;
  void SetParent(TWinControl* AParent) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // The form re-aligns the ribbon on every size change: the ribbon hides on a form too small.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  bool CanFocus() override { return false; }
  void NotifyDesignerModified() override;
  void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  bool HasOwnScrollBars() override { return false; }
  void AfterBoundsChange() override;
  void ResetMouseState() override;
  void DoFontChanged() override;
  bool DesignHitAccepted(Integer X, Integer Y, TShiftState Shift) override;
  void DoMouseLeave(TControl* AControl) override;
  bool CanFocusOnClick() override { return false; }

protected:
  // The checks run before anything is made, for AClass or for the class the class library is
  // making: a descendant made with new names its own class here.
  TdxCustomRibbon(TComponent* AOwner, TClass AClass);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  // The window side (dxRibbonWindow.cpp): no full redraw on resize, the wheel hook installed with
  // the first ribbon window, double-buffered painting.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  friend class TdxRibbonViewInfo;
  friend LRESULT RibbonMouseHookProc(int Code, WPARAM WParam, LPARAM LParam);
  void WMPaint(TMessage& Message);
  void AddLayoutHandlers();
  void RemoveLayoutHandlers();
  void SystemFontChanged(TObject* Sender, void* EventArgs);
  // An MDI child of the frame was activated or maximized or restored: the document name follows it.
  void MDIStateChanged(TObject* Sender, void* EventArgs);
  void SetColorScheme(TdxCustomRibbonSkin* Value);
  // Frees the painters made by the creation slots.
  void FreePainters();
  // SetActiveTab; a change that cannot be refused still asks OnTabChanging but goes on.
  void ChangeActiveTab(TdxRibbonTab* ATab, bool ACanRefuse);
  // Runs once, when the ribbon is whole: the instance check, then a descendant's creation slots.
  void FinishCreation();
  void RenewGroupsDockControlSite();
  // The site's scroll buttons and their hit test (kinds 5 and 6), in ribbon coordinates.
  void GroupsSiteHitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo);
  // The site's scroll buttons worked out afresh, none while the groups area is not shown.
  void CalculateGroupsSite();
  void InvalidateGroupsSite();

  TdxRibbonTab* FActiveTab = nullptr;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
  std::unique_ptr<TdxRibbonApplicationButton> FApplicationButton;
  bool FApplicationButtonHeld = false;
  Byte FApplicationButtonState = 0;
  TdxBarManager* FBarManager = nullptr;
  Integer FCaptionAreaHeight = 0;
  TdxCustomRibbonSkin* FColorScheme = nullptr;
  TcxEventHandlerCollection FSchemeChangeHandlers;
  std::unique_ptr<TdxRibbonController> FController;
  String FDocumentName;
  std::unique_ptr<TdxRibbonFonts> FFonts;
  std::unique_ptr<TdxFader> FFader;
  TdxRibbonFormCaptionHelper* FFormCaptionHelper = nullptr;
  TcxControl* FGroupsDockControlSite = nullptr;
  TdxRibbonBarPainter* FBarPainter = nullptr;
  TdxBarScreenTip* FHelpButtonScreenTip = nullptr;
  bool FHidden = false;
  TObject* FHotObject = nullptr;
  std::unique_ptr<TComponentList> FInternalItems;
  Byte FStateFlags = 0;
  Integer FLockCount = 0;
  bool FSuppressDesignerNotification = false;
  TdxRibbonPainter* FPainter = nullptr;
  TdxRibbonPopupMenuItems FPopupMenuItems;
  std::unique_ptr<TdxRibbonQuickAccessToolbar> FQuickAccessToolbar;
  bool FShowTabGroups = true;
  bool FShowTabHeaders = true;
  bool FSupportNonClientDrawing = false;
  TdxRibbonTabGroupsPopupWindow* FTabGroupsPopupWindow = nullptr;
  std::unique_ptr<TdxRibbonTabCollection> FTabs;
  bool FTabsCleared = false;
  std::unique_ptr<TdxRibbonViewInfo> FViewInfo;
  bool FLayoutHandlersAdded = false;
  bool FCreationFinished = false;

  TdxRibbonApplicationMenuClickEvent FOnApplicationMenuClick;
  TdxRibbonEvent FOnHelpButtonClick;
  TdxRibbonHideMinimizedByClickEvent FOnHideMinimizedByClick;
  TdxRibbonEvent FOnMoreCommandsExecute;
  TdxRibbonEvent FOnTabChanged;
  TdxRibbonTabChangingEvent FOnTabChanging;
  TdxRibbonTabGroupNotifyEvent FOnTabGroupCollapsed;
  TdxRibbonTabGroupNotifyEvent FOnTabGroupExpanded;
};

// The published ribbon.
class TdxRibbon : public TdxCustomRibbon {
  VC_DECLARE_CLASS(TdxRibbon, TdxCustomRibbon)
public:
  explicit TdxRibbon(TComponent* AOwner) : TdxCustomRibbon(AOwner, StaticClass()) {}

protected:
  TdxRibbon(TComponent* AOwner, TClass AClass) : TdxCustomRibbon(AOwner, AClass) {}
};

// ---------------------------------------------------------------------------------------------
// Routines of the unit

// The ribbon's context menu entries named by AItems, made on the ribbon's bar manager and kept as
// its internal items, appended to ALinks (cleared first unless AItems holds rpmiItems); each runs
// AExecutor. ACustomizedLink is the link whose customize menu is built (none outside customizing).
void AddRibbonPopupMenuItems(TdxCustomRibbon* ARibbon, TdxRibbonPopupMenuItems AItems, TdxBarItemLinks* ALinks,
                             const TNotifyEvent& AExecutor, TdxBarItemLink* ACustomizedLink = nullptr,
                             TObject* AData = nullptr);
extern const char* const sdxRibbonRemoveFromQuickAccessToolbar;
extern const char* const sdxRibbonAddNamedToQuickAccessToolbar;
extern const char* const sdxRibbonAddToQuickAccessToolbar;
extern const char* const sdxRibbonMoreCommands;
extern const char* const sdxRibbonShowQuickAccessToolbarAbove;
extern const char* const sdxRibbonShowQuickAccessToolbarBelow;
extern const char* const sdxRibbonMinimizeRibbon;
// Closes and frees the ribbon's groups popup (dxRibbonPopups.cpp).
void FreeTabGroupsPopupWindow(TdxRibbonTabGroupsPopupWindow*& APopup);
// Moves a bar into a dock control, hiding it around the move (kept visible state restored).
void MoveBarToDockControl(TdxBar* ABar, TdxDockControl* ADockControl);
// Takes a bar out of its dock control: no dock control, no docking style.
void UndockBar(TdxBar* ABar);
// Invalidates a shown control with its frame (and children), painting at once with ANow.
void RedrawControl(TWinControl* AControl, bool AAllChildren, bool ANow);
// The ribbon holding the window (the first ribbon of its form with AFormSearch), when it shows
// tab headers or groups.
TdxCustomRibbon* FindRibbonForWindow(HWND AWnd, bool AFormSearch);
// Where the keyboard starts on a form: its ribbon's helper while that ribbon is visible, else none.
TdxBarAccessibilityHelper* RibbonAccessibilityHelperForWindow(HWND AWnd);
// The checks before a ribbon of AClass is made; a nil owner becomes the main form. Without
// ACountInstances the owner's other ribbons are left for CheckOnlyRibbonOnForm.
void CheckRibbonCreation(TComponent*& AOwner, TClass AClass, bool ACountInstances = true);
// The check once the ribbon is whole: its owner holds no other component of its class.
void CheckOnlyRibbonOnForm(const TComponent* ARibbon);
// Whether the component owns a component of that class (or of a descendant).
bool OwnsComponentOfClass(TComponent* AComponent, TClass AClass);
// Fills the rectangle with the colour; with AExclude it leaves the DC's clip region as well.
void FillRectAndExclude(HDC DC, const TRect& R, TColor AColor, bool AExclude);
// The work area of the window's monitor, or without a window of the monitor nearest the cursor;
// the whole desktop when there is no monitor to ask.
void MonitorWorkAreaAt(HWND AWnd, TRect& R);
// The helper's first selectable descendant becomes the keyboard selection.
void SelectFirstInHelper(TdxBarAccessibilityHelper* AHelper);

// The thread mouse hook of the ribbons: a wheel goes to an open bar menu, else to the ribbon under
// the cursor (eaten there); everything else passes on. The first ribbon window installs it.
LRESULT RibbonMouseHookProc(int Code, WPARAM WParam, LPARAM LParam);
HHOOK RibbonMouseHook();
void RemoveRibbonMouseHook();

// Registers the ribbon's classes for streaming; shutdown undoes it.
void InitializedxRibbon();
void FinalizedxRibbon();
