// The ribbon's groups on screen: each group is a toolbar window of the bar manager with a caption
// band at its bottom, docked in its tab's groups dock control; the dock controls sit in the site
// that covers the ribbon's groups area. The dock control lays its groups out side by side, narrows
// them step by step when the tab is too narrow, collapses them as a last resort and scrolls them
// when even that does not fit.
#pragma once

#include "dxRibbon.h"
#include "dxRibbonGroupLayoutCalculator.h"

#include <memory>
#include <vector>

class TdxRibbonGroupBarControl;
class TdxRibbonGroupsDockControl;
class TdxRibbonCollapsedGroupPopupBarControl;

// ---------------------------------------------------------------------------------------------
// Group bar control

// The toolbar window of a bar inside the ribbon: no floating, no mark, no double clicks, and the
// whole window, frame included, takes the mouse as client area.
class TdxRibbonCustomBarControl : public TdxBarControl {
  VC_DECLARE_CLASS(TdxRibbonCustomBarControl, TdxBarControl)
public:
  TdxRibbonCustomBarControl(TdxBarManager* ABarManager, TdxBar* ABar);
  virtual TdxCustomRibbon* Ribbon() const = 0;
  // The cursor lies in the window's bottom frame band.
  virtual bool IsMouseInCaptionBand() const;
  bool ShowsMark() const override { return false; }
  // Any item may take the rest of its row as its alignment asks.
  bool ItemUsesRestSpace(TdxBarItemControl* AControl) const override {
    (void)AControl;
    return true;
  }
  // A drop answers for the control's own bounds: the ribbon's rows are not a toolbar's.
  TRect ItemControlRect(TdxBarItemControl* AControl) const override { return GetItemRect(AControl); }
  // Not even a bar marked as the main menu acts as one inside the ribbon.
  bool IsMainMenuBar() const override { return false; }
  // The ribbon's windows open their own popups from their marks.
  const TdxBarQuickControlClassRec* QuickControlClass() const override { return nullptr; }
  bool WrapsItems() const override { return false; }
  bool CanDragBar() const override { return false; }
  bool ShowsFloatingCaption() const override { return false; }
  // The ribbon shows a maximized child's buttons in its tab row, never on its bars.
  bool ShowsMDIButtons() const override { return false; }
  // Among them: the context menu opens on the right button's release.
  Word BehaviorOptions() const override { return 0x03CC; }
  // The ribbon's context entries this window offers: never the item ones, and the quick access
  // ones only while that toolbar is shown with a bar.
  virtual TdxRibbonPopupMenuItems AllowedMenuItems() const;
  void AfterDesignLinkMenu(TdxBarItemLinks* Links) override;
  void ExecuteMenuItem(TObject* Sender);
  // The ribbon's fader: the hot looks of the window's items fade.
  TdxFader* ItemFader() const override;
  // The items show in the ribbon's Group font, edits too.
  TFont* BarFont() const override;
  TFont* EditorFont() const override;

protected:
  // A window or handle that goes takes its fades and its items' fades with it (from the destructor
  // of a class that knows its ribbon, and as the handle goes).
  void DiscardFades();
  void DestroyWnd() override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // Outside design, a right click on a link or the caption band opens the ribbon's context
  // menu; the bars' own lists never show here.
  void ShowDesignLinkMenu(TdxBarItemControl* AControl) override;
  // The context menu for the control's link (or for the whole window), in the ribbon's look.
  void ShowRibbonLinkMenu(TdxBarItemControl* AControl);
  // While any bar's drop-down is open the ribbon's windows do not track the mouse.
  bool IgnoresMouse(bool CheckUnmoved) const override;
};

// Where key tips of a group stand: one base line per row and one at the bottom (window
// coordinates).
struct TdxRibbonGroupKeyTipsBaseLinePositions {
  Integer Bottom = 0;
  bool Calculated = false;
  Integer RowBaseLines[3] = {0, 0, 0};
};

// The layout of one group: the item view infos it shows, its content size, and the calculator
// held between the start and the end of a layout.
class TdxRibbonGroupBarControlViewInfo : public TCustomdxBarControlViewInfo {
public:
  explicit TdxRibbonGroupBarControlViewInfo(TdxRibbonGroupBarControl* ABarControl);
  ~TdxRibbonGroupBarControlViewInfo() override;
  TdxRibbonGroupBarControl* BarControl() const;

  // The dock control drives the layout; a rebuild of the window asks it for one.
  void Recalculate() override;

  virtual void CalculateInit();
  virtual void Calculate();
  virtual void CalculateDone();
  virtual TdxRibbonGroupLayoutCalculator* CreateLayoutCalculator();
  virtual void CalculateKeyTipBaseLines();
  virtual TSize GetNonContentSize();

  TSize GetSize() const { return TSize{FContentSize.cx + FNonContentSize.cx, FContentSize.cy + FNonContentSize.cy}; }
  void ApplyItemRects();
  void PrepareReduction();
  bool ReduceItemViewLevels();
  bool ReduceItemLevel();
  bool ReduceRows(Integer Stage);
  // Raises for a row outside 0..2 or a group without a visible window.
  Integer GetRowKeyTipBaseLine(Integer Index);
  Integer GetBottomKeyTipBaseLine();
  std::unique_ptr<IdxRibbonGroupViewInfo> CreateAdapter();

  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value) { FCollapsed = Value; }
  const TSize& ContentSize() const { return FContentSize; }
  void SetContentSize(const TSize& Value) { FContentSize = Value; }
  const TSize& NonContentSize() const { return FNonContentSize; }
  Integer RowHeight() const { return FRowHeight; }
  TdxRibbonGroupLayoutCalculator* LayoutCalculator() const { return FLayoutCalculator.get(); }

private:
  bool FCollapsed = false;
  TSize FContentSize{0, 0};
  Integer FRowHeight = 0;
  TdxRibbonGroupKeyTipsBaseLinePositions FKeyTipsBaseLinePositions;
  std::unique_ptr<TdxRibbonGroupLayoutCalculator> FLayoutCalculator;
  TSize FNonContentSize{0, 0};
};

// The group calculator's view of a group bar control's view info.
class TdxRibbonGroupBarControlViewInfoHelper : public TObject, public IdxRibbonGroupViewInfo {
public:
  explicit TdxRibbonGroupBarControlViewInfoHelper(TdxRibbonGroupBarControlViewInfo* AViewInfo)
      : FViewInfo(AViewInfo) {}
  void AddSeparator(const TdxRibbonGroupSeparatorInfo& Info) override;
  void ClearSeparators() override;
  TSize GetContentSize() const override;
  Integer ItemViewInfoCount() const override;
  IdxBarItemControlViewInfo* ItemViewInfoAt(Integer Index) const override;
  Integer GetGroupCaptionWidth() const override;
  void GetSeparatorMetrics(Integer& Width, Integer& LeftOffset, Integer& RightOffset) const override;
  Integer CountSeparators() const override;
  bool GetSeparatorInfo(Integer Index, TdxRibbonGroupSeparatorInfo& Info) const override;
  void SetContentSize(const TSize& Size) override;
  void SetSeparatorInfo(Integer Index, const TdxRibbonGroupSeparatorInfo& Info) override;

private:
  TdxRibbonGroupBarControlViewInfo* FViewInfo;
};

// A group's frame and body cross-fade between their normal and hot looks; its items fade on
// their own over that.
class TdxRibbonGroupBarControl : public TdxRibbonCustomBarControl, public IdxFadingObject {
  VC_DECLARE_CLASS(TdxRibbonGroupBarControl, TdxRibbonCustomBarControl)
public:
  TdxRibbonGroupBarControl(TdxBarManager* ABarManager, TdxBar* ABar);
  ~TdxRibbonGroupBarControl() override;

  TdxCustomRibbon* Ribbon() const override;
  // The group of the dock control's tab whose toolbar is this window's bar.
  TdxRibbonTabGroup* TabGroup() const;
  TdxRibbonGroupsDockControl* GroupsDockControl() const;
  // Made by slot CreateViewInfo on first use, once the window is whole.
  TdxRibbonGroupBarControlViewInfo* GroupViewInfo() const;
  // A group not laid out yet is not collapsed; asking makes no view info.
  bool Collapsed() const;
  // The body as the window shows it now (a running fade's picture too), in client coordinates.
  void DrawShownBody(HDC DC);

  TCustomdxBarControlViewInfo* CreateViewInfo() override { return new TdxRibbonGroupBarControlViewInfo(this); }
  // Left 2, top 2, right 3 and the caption band at the bottom; none while collapsed.
  TRect BorderSizes(TdxBarDockingStyle Style) const override;
  bool ShowsMark() const override { return Collapsed(); }
  // Hot while the keyboard has chosen the group, else its own state.
  Integer CurrentMarkState() const override;
  // A group's items take their shortcuts while its tab is not shown or the ribbon is minimized.
  bool IsWindowShowing() const override { return true; }
  // Collapsed, the whole window is the drop-down part, hinted with the group's caption.
  TRect MarkRect() const override { return Collapsed() ? ClientRect() : TRect{}; }
  String MarkHintText() const override { return Bar() ? Bar()->Caption() : String(); }
  bool IsMouseInCaptionBand() const override;
  // Places the caption buttons at the right end of the caption text rectangle.
  void AfterResize(TdxBarCaptionButton* Button) override;
  // The dock control scrolls the selected control into view.
  void ItemControlSelected(TdxBarItemControl* AControl) override;

  // In window coordinates: the caption band and the caption's text rectangle in it.
  TRect CaptionBandRect() const;
  TRect CaptionTextRect() const;
  Integer CaptionWidth() const;
  Integer CollapsedWidth() const;

  // Where a collapsed group's popup opens (screen coordinates).
  using TdxRibbonCustomBarControl::AdjustPopupPosition;
  void AdjustPopupPosition(TPoint& Pos, Integer AHeight) const;
  // The group's items need a new layout: the dock control lays out the tab.
  virtual void LayoutChanged();
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  // A collapsed group drops its items down at full size in a popup under it (above it when the
  // work area ends too soon); the keyboard starts on the popup's first item.
  virtual void ShowCollapsedPopup(bool AByMouse);
  TdxRibbonCollapsedGroupPopupBarControl* CollapsedPopup() const;
  void CollapsedPopupClosed();

  // A new caption can change the group's width: the group is laid out again.
  void UpdateCaption() override;
  // The quick access toolbar's button for the group shows the bar's glyph.
  void BarGlyphChanged() override;
  // A group in a minimized ribbon's groups popup closes that popup.
  void ClosePopup() override;
  bool InTabGroupsPopup() const;

  // The skin state of the frame and body: hot (2) while the mouse is over the group, else 0.
  Integer GroupState() const;
  // The hot look fades in and out.
  void ViewStateChanged(Integer OldState) override;
  bool CanFade() override;
  void DrawFadeImage(TBitmap* ABitmap) override;
  void GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer& AFadeInFrameCount, Integer& AFadeInInterval,
                       Integer& AFadeOutFrameCount, Integer& AFadeOutInterval) override;
  // The frame and body the group shows now while it fades; none when it paints its state itself.
  TBitmap* FadeImage() const;

protected:
  void Dispatch(TMessage& Message) override;
  // A command run in the groups popup closes it.
  void DoCloseBar() override;
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  // The caption buttons light under the pointer; a held one only while the pointer is on it.
  void ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  void BarMouseLeave() override;
  void Paint() override;
  virtual void PaintNonClientArea(HDC DC);
  virtual void PaintClientArea(TCanvas* ACanvas);

private:
  void PaintCaptionButtons(HDC DC);
  // A client point in the window coordinates the caption buttons keep.
  TPoint ClientToWindowPoint(TPoint P) const;
  TdxBarCaptionButtons* ShownCaptionButtons() const;
  void UpdateCaptionButtonStates(TPoint AWindowPoint);
  // The release of a held caption button: a click when it is still on the button.
  bool ReleaseCaptionButton(TPoint AClientPoint);
  Integer FCaptionButtonHeld = -1;
  void FreeCollapsedPopup();
  TRect FCaptionButtonsBounds{};
  TdxRibbonCollapsedGroupPopupBarControl* FCollapsedPopup = nullptr;
  // The frame and body: caption text and skin part in a state.
  void DrawFrame(HDC DC, Integer AState);
  Integer FForcedState = -1;
  TdxFadePictures FFade;
};

extern const TdxBarControlClassRec TdxRibbonGroupBarControlClassOf;

// ---------------------------------------------------------------------------------------------
// Groups dock control

class TdxRibbonGroupsDockControlViewInfo : public TObject {
public:
  enum TScrollButton { sbLeft, sbRight };
  using TScrollButtons = Set<TScrollButton>;

  explicit TdxRibbonGroupsDockControlViewInfo(TdxRibbonGroupsDockControl* ADockControl);

  virtual void UpdateScrollButtons(Integer AWidth);
  virtual void Scroll(Integer ADelta, Integer AWidth);
  // Lays the groups out for the bounds' width.
  virtual void Calculate(const TRect& ABounds);
  virtual void ScrollStep(bool AForward, Integer AWidth) { Scroll(AForward ? -10 : 10, AWidth); }
  // No scroll buttons, at the start.
  void ResetScrolling() {
    FScrollButtons = TScrollButtons();
    FScrollPosition = 0;
  }

  Integer GroupCount() const;
  TdxRibbonGroupBarControlViewInfo* GroupViewInfo(Integer Index) const;
  TdxRibbonGroupBarControl* GroupBarControl(Integer Index) const;
  Integer GetTotalGroupsWidth() const;
  bool GroupsFit(Integer AWidth) const;
  Integer GetGroupsOffset() const;
  // The room between two groups: the skin's metric for groups, through the bar painter.
  Integer GroupSpacing() const;

  TdxRibbonGroupsDockControl* DockControl() const { return FDockControl; }
  TScrollButtons ScrollButtons() const { return FScrollButtons; }
  Integer ScrollPosition() const { return FScrollPosition; }
  bool Calculating() const { return FCalculating; }

private:
  void SaveCollapsedStates();
  void NotifyCollapsedChanges();
  void Reduce(Integer AWidth);

  TdxRibbonGroupsDockControl* FDockControl;
  TScrollButtons FScrollButtons;
  Integer FScrollPosition = 0;
  std::vector<bool> FPrevCollapsedStates;
  bool FCalculating = false;
};

class TdxRibbonGroupsDockControl : public TdxCustomRibbonDockControl {
  VC_DECLARE_CLASS(TdxRibbonGroupsDockControl, TdxCustomRibbonDockControl)
public:
  explicit TdxRibbonGroupsDockControl(TdxRibbonTab* ATab);
  ~TdxRibbonGroupsDockControl() override;

  TdxRibbonTab* Tab() const { return FTab; }
  TdxCustomRibbon* Ribbon() const { return FTab ? FTab->Ribbon() : nullptr; }
  // Made by slot CreateViewInfo on first use, once the dock control is whole.
  TdxRibbonGroupsDockControlViewInfo* GroupsViewInfo() const;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void RepositionGroups();
  // Scrolls so that the rectangle (dock coordinates) shows.
  virtual void MakeRectVisible(const TRect& R);
  void VisibilityChanged() override;
  void ArrangeRows() override;
  void ArrangeRow(Integer, Integer) override {}
  TdxBarPainter* Painter() const override;
  TdxBarControlClass BarControlClass() const override { return &TdxRibbonGroupBarControlClassOf; }
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  // A group's window asks for a new layout of the tab.
  void GroupChanged();

protected:
  virtual TdxRibbonGroupsDockControlViewInfo* CreateViewInfo() { return new TdxRibbonGroupsDockControlViewInfo(this); }
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;

private:
  TdxRibbonTab* FTab;
  mutable std::unique_ptr<TdxRibbonGroupsDockControlViewInfo> FViewInfo;
  bool FRelayouting = false;
};

// ---------------------------------------------------------------------------------------------
// Groups dock control site

class TdxRibbonGroupsDockControlSite;

class TdxRibbonGroupsDockControlSiteViewInfo : public TObject {
public:
  explicit TdxRibbonGroupsDockControlSiteViewInfo(TdxRibbonGroupsDockControlSite* ASite) : FSite(ASite) {}
  void Calculate();
  // The point in ribbon coordinates; kinds 5 and 6 over the scroll buttons.
  bool HitTest(const TPoint& P, TdxRibbonHitInfo& AHitInfo) const;
  void Invalidate();
  void Paint(TcxCanvas* ACanvas);
  // The groups area as the ribbon paints it, in site coordinates (the dock controls use it too).
  void PaintBackground(HDC DC);
  // The part of the active tab's header that reaches into the groups area.
  void PaintActiveTabHeader(TcxCanvas* ACanvas);

  const TRect& LeftScrollButtonBounds() const { return FLeftScrollButtonBounds; }
  const TRect& RightScrollButtonBounds() const { return FRightScrollButtonBounds; }
  // Bit 0 left, bit 1 right.
  Byte ShownButtons() const { return FShownButtons; }

private:
  TdxRibbonGroupsDockControlSite* FSite;
  TRect FLeftScrollButtonBounds{}, FRightScrollButtonBounds{};
  Byte FShownButtons = 0;
};

// The child window of the ribbon over its groups area: it holds the tabs' dock controls, paints
// the groups area and the group scroll buttons, and hands the mouse to the ribbon's controller.
class TdxRibbonGroupsDockControlSite : public TcxControl {
  VC_DECLARE_CLASS(TdxRibbonGroupsDockControlSite, TcxControl)
public:
  explicit TdxRibbonGroupsDockControlSite(TdxCustomRibbon* ARibbon);
  ~TdxRibbonGroupsDockControlSite() override;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  TdxRibbonGroupsDockControlSiteViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool CanFocus() override { return false; }
  TPoint SiteToRibbon(Integer X, Integer Y);

protected:
  void CreateParams(TCreateParams& Params) override;
  void AlignControls(TControl*, TRect&) override {}
  bool HasOwnScrollBars() override { return false; }
  bool CanFocusOnClick() override { return false; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseLeave(TControl* AControl) override;
  void ResetMouseState() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Paint() override;

private:
  TdxCustomRibbon* FRibbon;
  std::unique_ptr<TdxRibbonGroupsDockControlSiteViewInfo> FViewInfo;
};
