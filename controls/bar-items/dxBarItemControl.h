// Item controls: the view of one link inside its bar window. The window owns no child window for
// it; the control lives as long as its link keeps it.
#pragma once

#include "dxBarItem.h"
#include "dxBarPainters.h"
#include "dxFading.h"

class TCustomdxBarControl;
class TdxBarSubMenuControl;
class TdxBarItemControl;
class TdxBarItemControlAccessibilityHelper;

// What the ribbon's group layout reads and sets of an item control.
class IdxBarItemControlViewInfo {
public:
  virtual ~IdxBarItemControlViewInfo() = default;
  virtual TRect GetBounds() const = 0;
  virtual void SetBounds(const TRect& Value) = 0;
  virtual TdxBarItemAlign GetAlign() const = 0;
  virtual TdxBarItemPosition GetPosition() const = 0;
  virtual bool GetBeginGroup() const = 0;
  virtual TdxBarButtonGroupPosition GetButtonGroup() const = 0;
  virtual TdxBarItemViewLevels GetPossibleViewLevels() const = 0;
  virtual TdxBarItemViewLevel GetViewLevel() const = 0;
  virtual void SetViewLevel(TdxBarItemViewLevel Value) = 0;
  virtual TdxBarItemViewLevel GetViewLevelForButtonGroup() const = 0;
  virtual Integer GetWidth(TdxBarItemViewLevel Level) = 0;
  virtual Integer GetRowIndex() const = 0;
  virtual void SetRowIndex(Integer Value) = 0;
  virtual Integer GetRowCount() const = 0;
  virtual void SetRowCount(Integer Value) = 0;
  virtual Byte GetButtonGroupPosition() const = 0;
  virtual void SetButtonGroupPosition(Byte Value) = 0;
  virtual void LayoutFinished() = 0;
  // The multi-column view of gallery-like items; plain items answer none.
  virtual bool CanCollapse() const = 0;
  virtual void SetCollapsed(bool Value) = 0;
  virtual Integer GetColumnCount() const = 0;
  virtual void SetColumnCount(Integer Value) = 0;
  virtual Integer GetMinColumnCount() const = 0;
  virtual Integer GetMaxColumnCount() const = 0;
};

// The view info of an item control: levels, bounds and the width measured per level.
class TdxBarItemControlViewInfo : public TObject, public IdxBarItemControlViewInfo {
public:
  explicit TdxBarItemControlViewInfo(TdxBarItemControl* AControl);
  TdxBarItemControl* Control() const { return FControl; }
  // Measured once per level and kept; a level the control does not allow raises Exception.
  Integer GetWidth(TdxBarItemViewLevel Level) override;
  void ClearWidthCache();
  TdxBarItemViewLevels AllowedViewLevels() const { return FAllowedViewLevels; }
  // The allowed level nearest to Level; Level itself when it is allowed.
  TdxBarItemViewLevel NearestAllowedLevel(TdxBarItemViewLevel Level) const;
  bool HasViewLevel() const { return FHasViewLevel; }
  void ClearViewLevel() { FHasViewLevel = false; }

  TRect GetBounds() const override { return FBounds; }
  void SetBounds(const TRect& Value) override { FBounds = Value; }
  const TRect& ImageBounds() const { return FImageBounds; }
  void SetImageBounds(const TRect& Value) { FImageBounds = Value; }
  TdxBarItemAlign GetAlign() const override;
  TdxBarItemPosition GetPosition() const override;
  bool GetBeginGroup() const override;
  TdxBarButtonGroupPosition GetButtonGroup() const override;
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  TdxBarItemViewLevel GetViewLevel() const override { return FViewLevel; }
  void SetViewLevel(TdxBarItemViewLevel Value) override;
  TdxBarItemViewLevel GetViewLevelForButtonGroup() const override;
  Integer GetRowIndex() const override { return FRowIndex; }
  void SetRowIndex(Integer Value) override { FRowIndex = Value; }
  Integer GetRowCount() const override { return FRowCount; }
  void SetRowCount(Integer Value) override { FRowCount = Value; }
  Byte GetButtonGroupPosition() const override { return FButtonGroupPosition; }
  void SetButtonGroupPosition(Byte Value) override { FButtonGroupPosition = Value; }
  void LayoutFinished() override { ++FLayoutsFinished; }
  Integer LayoutsFinished() const { return FLayoutsFinished; }
  bool CanCollapse() const override { return false; }
  void SetCollapsed(bool Value) override { FCollapsed = Value; }
  Integer GetColumnCount() const override { return FColumnCount; }
  void SetColumnCount(Integer Value) override { FColumnCount = Value; }
  Integer GetMinColumnCount() const override { return 0; }
  Integer GetMaxColumnCount() const override { return 0; }

private:
  TdxBarItemControl* FControl;
  TdxBarItemViewLevels FAllowedViewLevels;
  TRect FBounds{}, FImageBounds{};
  TdxBarItemViewLevel FViewLevel = ivlSmallIconWithText;
  bool FHasViewLevel = false;
  Byte FButtonGroupPosition = 0;
  Integer FRowIndex = 0, FRowCount = 1, FColumnCount = 0, FLayoutsFinished = 0;
  bool FCollapsed = false;
  struct TCachedWidth {
    bool Valid = false;
    Integer Width = 0;
  } FWidths[4];
};


class TdxBarItemControl : public TObject, public IdxFadingObject {
public:
  explicit TdxBarItemControl(TdxBarItemLink* ALink);
  ~TdxBarItemControl() override;
  // The link owns the control: references to its fading side count nothing.
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // Fading: the window's fader (none unless the window's look fades its items) cross-fades the
  // control between its normal and its hot picture; until the fade ends the control shows the
  // fade's latest frame.
  TdxFader* Fader() const;
  bool HasFader() const { return Fader() != nullptr; }
  bool CanFade() override;
  void DrawFadeImage(TBitmap* ABitmap) override;
  void GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer& AFadeInFrameCount, Integer& AFadeInInterval,
                       Integer& AFadeOutFrameCount, Integer& AFadeOutInterval) override;

  TdxBarItemLink* ItemLink() const { return FItemLink; }
  // The link's item and manager (null without link) and its rectangle, set by the window's layout.
  TdxBarItem* LinkedItem() const;
  TdxBarItem* Item() const { return LinkedItem(); }
  TdxBarManager* LinkBarManager() const;
  TdxBarManager* BarManager() const { return LinkBarManager(); }
  TRect LinkItemRect() const;
  // The control's part in keyboard navigation, made on first use and told when the control goes.
  TdxBarItemControlAccessibilityHelper* AccessibilityHelper();
  virtual TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper();

  // What the item tells its controls.
  // A rebuild makes every control of the bar anew (an open drop-down closes with its control), so
  // a change that leaves the sizes alone only repaints: a caption of a control filling the rest of
  // its row, a picture of the same size that neither shows nor hides the icon nor changes the
  // allowed levels, a large picture the control does not show large.
  virtual void CaptionChanged();
  // A control disabled while its bar window has it selected stops being the selection.
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged() { RepaintControl(); }
  virtual void LargeGlyphChanged();
  virtual void PaintStyleChanged() { RebuildOwnerBar(); }
  virtual void WidthChanged() { RebuildOwnerBar(); }
  // What changes here keeps the control's size: its parts are placed anew, then it repaints.
  virtual void ItemChanged() {
    RecalculateParts();
    RepaintControl();
  }
  virtual void VisibilityChanged() {}
  // The bar window showing the control hides (Flag) or shows again.
  virtual void OwnerBarHidden(bool Flag) { (void)Flag; }
  // Takes the item's style: the background brush of its colour and the row text height of its
  // font. The item repaints its controls after; the link has it taken once the control is made,
  // and a control made straight for a link takes it when first measured or painted.
  virtual void ApplyItemStyle();
  void TakeItemStyle() {
    FItemStyleTaken = true;
    ApplyItemStyle();
  }
  virtual void RepaintControl();

  // The bar window's side: its kind (0 toolbar, 1 quick customization bar, 2 sub-menu; -1
  // while the link is shown in no window), whether this control is its selected one and the
  // window is active, and its rebuilding.
  virtual Integer BarControlKind() const;
  bool IsOnQuickCustomizationBar() const { return BarControlKind() == 1; }
  virtual bool IsSelectedNow() const { return IsSelected(); }
  virtual bool IsBarActive() const;
  virtual void RebuildOwnerBar();

  // The bar window showing the control (the link's list's window when the control was made).
  TCustomdxBarControl* Parent() const { return FParent; }
  TCustomdxBarControl* BarControl() const { return FParent; }
  // The window as a sub-menu, null on toolbars.
  TdxBarSubMenuControl* SubMenuBar() const;
  // Whether the window is a sub-menu of an in-place sub-item, and whether it is its manager's main
  // menu bar.
  virtual bool IsInSubMenu() const { return false; }
  virtual bool IsOnMainMenu() const { return false; }
  // The item's alignment where the window lets the control take the rest of its row, else iaLeft.
  TdxBarItemAlign EffectiveAlign() const;
  // Sizes in the window, asked by the layout: the control's width and height for its paint type,
  // measured through the painter.
  virtual Integer MeasureWidth();
  virtual Integer MeasureHeight();
  // Draws the control through the painter: fills the draw parameters, divides the parts and
  // draws the content.
  virtual void Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType);
  // Paints the control on another canvas (a drag picture, a dialog's list): the control's own
  // state is left as it was.
  void PaintTo(TCanvas* ACanvas, const TRect& ARect, Integer Kind);
  // The kind PaintTo was given while it runs (1: drawn outside the bar window), else 0.
  Integer PaintKind() const { return FPaintKind; }
  // The canvas the control paints on: PaintTo's while it runs, else the window's.
  TCanvas* PaintCanvas() const;
  // Draws a picture at the top left corner of the link's rectangle on the paint canvas.
  void DrawGraphicAt(TGraphic* AGraphic);
  // A pale menu entry puts the menu's pale brush under it while it draws.
  void ApplyPaleState();
  void RestorePaleState();
  virtual String CaptionText() const;
  virtual bool IsItemEnabled() const;
  // Only an item of another manager cannot be chosen while its window customizes.
  virtual bool CanSelect() const { return !IsCustomizingForeignItem(); }
  // The window customizes and the item is not its manager's (nor of the form it inherits).
  bool IsCustomizingForeignItem() const;
  virtual bool CanHotTrack() const { return CanSelect(); }
  // A control that takes a double click as one: in design mode every control, else an opener of a
  // sub-menu. While customizing, one that does not take it gets CustomizingDoubleClick instead.
  virtual bool AcceptsDesignDoubleClick() const;
  virtual bool OpensSubMenu() const { return false; }
  // Whether the control's bar window may close as AManager's form loses the activation.
  virtual bool AcceptsManagerFocus(TdxBarManager* AManager) const {
    (void)AManager;
    return AllowsFocusTransfer();
  }
  virtual bool AllowsFocusTransfer() const { return true; }
  // The item belongs to the manager of the link's list (or that list's form inherits it): only
  // then is it offered for customizing through this control.
  virtual bool BelongsToOwnManager() const;
  // The bar window separates groups with flat lines; a drop-down then joins its control.
  virtual bool UsesFlatSeparators() const;
  // The control's own double click (while customizing, or one it accepts at run time).
  virtual void CustomizingDoubleClick() {}
  virtual bool ClickFiresItem() const { return true; }
  virtual bool ClickClosesBar() const { return true; }
  bool CanBeActivated() const { return CanSelect() || ClickFiresItem(); }
  // The pause of the hover timers that open and close drop-downs.
  static constexpr UINT DropDownInterval = 400;
  virtual bool CanActivate() const { return CanBeActivated(); }
  // Button-like controls press and open drop-downs.
  virtual bool IsButtonLike() const { return false; }
  // Whether a click shows the control pressed while the item runs it: a button's UnclickAfterDoing.
  virtual bool UnclickAfterClick() const;
  virtual void ControlActivate(bool) { FActive = true; }
  virtual void ControlInactivate(bool) { FActive = false; }
  virtual void ControlEnter(bool, Word) {}
  // A press on the control in an active toolbar (Selected: the bar has it selected already): the
  // bar stops being downed and selects it. A control that took the press itself sets Handled,
  // and the bar then does nothing more with it.
  virtual void SelectInOwner(bool Selected, bool& Handled);
  // The toolbar holding the control starts (true) or ends (false) a move with the pointer: a
  // control with a window of its own leaves it meanwhile and takes it back after. Item controls
  // here own no window.
  virtual void BarMovingChanged(bool Moving) { (void)Moving; }
  // Controls with an edit window of their own: whether they have one, edit in it now, own a
  // window (the edit, an open drop-down), and answer the edit window's colour request.
  virtual bool IsWindowedControl() const { return false; }
  virtual bool IsEditingNow() const { return false; }
  virtual bool OwnsWindow(HWND Wnd) const {
    (void)Wnd;
    return false;
  }
  virtual bool AnswerEditColor(HWND Wnd, HDC DC, LRESULT& Result) {
    (void)Wnd, (void)DC, (void)Result;
    return false;
  }
  // A window of the application placed on the bar (a control container's): it leaves the bar
  // window before that window goes, and shows or hides as it is told.
  virtual void DetachHostedControl() {}
  virtual TControl* HostedControl() const { return nullptr; }
  virtual void HostedVisibilityChanged(bool Value) { (void)Value; }
  // Whether a point on the control finds it in the bar window.
  virtual bool IsHitTestVisible() const { return true; }
  // Sizing by the edges while customizing (edit items): whether a point lies on an edge, and the
  // steps of the sizing from a press to its release.
  virtual bool IsResizeHandleAt(TPoint P) {
    (void)P;
    return false;
  }
  virtual void BeginResize(TPoint P) { (void)P; }
  virtual void ResizeTo(TPoint P) { (void)P; }
  virtual void EndResize(bool Accept) { (void)Accept; }
  // Enabled, the pointer on the control and the left button down.
  bool IsPressedByMouse() const;
  // Its bar window is none of the popup-like ones (a menu or another popup); so is a control
  // without a window.
  bool IsNotPopupBar() const;
  // Counts the use, closes the bar's chain when the click closes it, then clicks the item; a
  // handler that frees the control or the item ends the step silently.
  virtual void ControlClick(bool ByMouse);
  void PerformClick(bool ByMouse, Word Key);
  virtual void MouseDown(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void MouseUp(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void MouseEnter(TShiftState, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseMove(TShiftState, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseLeave() { UpdateHotPart(TPoint{-1, -1}); }
  bool Active() const { return FActive; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value);
  // A control that lets go shows it at once; a press shows with the click's own painting.
  virtual void PressedStateChanged() {
    if (!Pressed()) RepaintControl();
  }
  bool HotByMouse() const { return FHotByMouse; }
  // A menu entry shown only in the full menu (not among the recently used ones), and whether the
  // paleness changes at this entry.
  bool Pale() const { return FPale; }
  bool PaleRunStart() const { return FPaleRunStart; }
  void SetPaleState(bool Pale, bool RunStart) {
    FPale = Pale;
    FPaleRunStart = RunStart;
  }
  void SetHotByMouse(bool Value) { FHotByMouse = Value; }
  // -1 outside (or disabled), 100 inside the control.
  Integer HotPartIndex() const { return FHotPartIndex; }
  virtual bool IsSelected() const;
  // Set by a wrapping toolbar's layout for the first and last control of each row.
  bool RowStart = false;
  bool RowEnd = false;
  // The link's rectangle in the window.
  TRect Bounds() const { return LinkItemRect(); }

  // Caches the painter fills: the drawn image and the widths per view level.
  virtual void DropCachedImage() { FImageCache.Invalidate(); }
  TdxCachedImageOptions* ImageCache() { return &FImageCache; }
  virtual void DropCachedWidths();

  // Parts: 0 the button, 1 a drop-down arrow; the part under a point (-1 outside, 100 inside
  // but in no part).
  virtual bool IsDropDown() const { return false; }
  // A drop-down control opens its drop-down with this key (Right in a menu, Up or Down in a bar).
  virtual bool IsDropDownKey(Word Key) const {
    (void)Key;
    return false;
  }
  virtual void KeyDown(Word& Key) { (void)Key; }
  // Keys released and characters typed in the control's own window.
  virtual void KeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void KeyPress(char& Key) { (void)Key; }
  virtual bool IsDroppedDown() const { return false; }
  // The bar window of the menu the control drops down, null without one.
  virtual TCustomdxBarControl* DropDownMenuControl() const { return nullptr; }
  // A press the control follows with a capture of its own (a held spin button): the bar window
  // leaves the mouse to it.
  virtual bool HoldsMouse() const { return false; }
  virtual Integer PartCount() const { return 1; }
  virtual void CalcPartRects(const TRect& R);
  virtual Integer HotPartAt(TPoint P);
  // Places the parts in the link's rectangle again (run after the window laid the link out).
  void RecalculateParts();
  // Controls with an edit of their own: whether they lack an edit window, where its area is, and
  // whether the edit shows active although the item is disabled.
  virtual bool HasNoEditWindow() const { return true; }
  virtual TRect EditAreaRect() const { return TRect{}; }
  virtual bool DrawsEditAsActive() const { return false; }

  // Drawing through the active painter: the window's, else the manager's.
  virtual TdxBarPainter* ActivePainter() const;
  TdxBarPainter* Painter() const { return ActivePainter(); }
  // 0 horizontal toolbar, 1 menu, 2 vertical toolbar.
  virtual Integer PaintType() const;
  TdxBarItemControlDrawParams* DrawParams();
  // Fills the draw parameters; Full adds the texts and the state.
  virtual void CalcDrawParams(bool Full = true);
  virtual void DrawContent(const TRect& R) { (void)R; }
  TdxBarWindowMetrics WindowMetrics() const;

  // View levels and view sizes
  virtual TdxBarItemViewLevels GetPossibleViewLevels() const;
  // The possible levels, narrowed to the link's when they share one.
  TdxBarItemViewLevels AllowedViewLevels() const;
  TdxBarItemControlViewInfo* ViewInfo();
  virtual std::unique_ptr<TdxBarItemControlViewInfo> CreateViewInfo();
  virtual Byte DefaultViewSize() const;
  Byte ViewSize();
  // Bit 0 icon, bit 1 text, by the view level or, without one, by the kind's own rule.
  virtual Byte CalcViewStructure();
  virtual Byte CustomLevelViewStructure() { return 0; }
  // The manager asks for large icons and the painter allows them.
  virtual bool UsesLargeIcons() const;
  bool UsesLargeImages(Byte AViewSize) const;
  bool UsesLargeGlyph(Byte AViewSize) const;
  bool HasLargeListImage(Byte AViewSize) const;
  // The image's list and index for a view size, and the pieces they are chosen from.
  virtual TCustomImageList* ImageListFor(Byte AViewSize) const;
  virtual Integer ImageIndexFor(Byte AViewSize) const;
  virtual TCustomImageList* SmallImageList() const;
  virtual TCustomImageList* LargeImageList() const;
  virtual TCustomImageList* HotImageList() const;
  virtual Integer SmallImageIndex() const;
  virtual Integer ItemLargeImageIndex() const;
  virtual TBitmap* ItemLargeGlyph() const;
  // Whether the image can be drawn as it is: enabled, or a disabled list image from a disabled list.
  virtual bool HasReadyImage() const;
  virtual bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                           TBitmap*& Glyph) const;
  bool HasImageFor(Byte AViewSize) const;
  // The glyph its link shows: the link's own when it holds one, else the item's; none without link.
  virtual TBitmap* LinkGlyph() const;
  virtual bool UsesGrayScaleGlyph() const { return false; }
  TSize GlyphSize(Byte AViewSize) const;
  // The glyph's size along the bar (cx) and across it (cy).
  TSize GlyphAlongAcross(Byte AViewSize) const;

  // Sizes
  Integer TextWidth();
  Integer TextHeight();
  Integer RowTextHeight() const;
  // The item font: what SelectItemFont put on a canvas, so that RestoreItemFont puts the font it
  // replaced back.
  struct TItemFontData {
    bool Made = false;
    LOGFONT Kept{};
  };
  // The style's font (else FontHandle's) replaces the canvas font, keeping its direction; nothing
  // changes when neither is there. Captions are measured and drawn between the two calls.
  virtual void SelectItemFont(TCanvas* Canvas, HFONT FontHandle, const TdxBarItemStyleValues& Style,
                              TItemFontData& Data);
  virtual void RestoreItemFont(TCanvas* Canvas, const TItemFontData& Data);
  TdxBarItemStyleValues ItemStyle() const;
  // A solid brush of the style's colour for an item that paints a style background, else none.
  virtual void UpdateBackgroundBrush(TCanvas* Canvas);
  HBRUSH BackgroundBrush() const {
    TakeItemStyleOnce();
    return FBackgroundBrush;
  }
  // The gap around a caption without icon grows with the bar window's font.
  virtual Integer TextSpacing() const;
  Integer LargeViewWidth();
  Integer LargeViewHeight();
  virtual Integer NormalViewHeight();
  virtual Integer TextPartWidth();
  // The caption's margins (Kind 0 the icon part, 1 the caption part), the icon part and the
  // extra part (an edit's value area) of a row.
  virtual TRect CaptionMargins(Integer Kind);
  virtual Integer IconPartWidth();
  virtual Integer ExtraPartWidth() const { return 0; }
  // Large menu rows show descriptions under their captions.
  bool ShowsLargeDescriptions() const;
  virtual Integer MenuItemWidth();
  // The width a menu row asks for: the look may widen it.
  virtual Integer AdjustedMenuItemWidth();
  // The least width and height the control takes.
  virtual Integer MinimumWidth() { return 1; }
  virtual Integer MinimumHeight() { return 1; }
  virtual Integer MenuItemHeight();
  // Where a menu row's caption part begins past its icon column, as the look says.
  virtual Integer MenuExtraIndent();
  // The row a menu gives the control before its size and descriptions: its text, or its image
  // with the look's padding, whichever is higher.
  Integer MenuRowBaseHeight() const;
  // 1 when the control's link list asks for large menu rows, else 0.
  virtual Byte LinksKind() const;
  virtual Integer HeightAcross();
  virtual Integer WidthAlong();
  virtual Integer ControlWidth();
  virtual Integer ControlHeight();
  Integer MeasureWithViewLevel(TdxBarItemViewLevel Level);
  virtual bool IsRotated() const;
  // The texts of the hint for this control while the pointer rests on it in a window that shows
  // hints now; the action's hint handler may change the hint or refuse it (Suppressed).
  bool QueryHintTexts(String& AHintText, String& AShortCutText, bool& Suppressed);
  // The hint's view info with the item's screen tip, and where it shows for the pointer at ACursor
  // once its height is known.
  virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(const String& AHintText, const String& AShortCutText);
  virtual TPoint HintPosition(TPoint ACursor, Integer AHeight);
  // Hints: the item's whole hint (the shown hint is its short part, a status line takes its long
  // part) and its shortcut; menus show none.
  virtual String HintText() const;
  virtual TShortCut ItemShortCut() const;
  virtual bool HasHint() const;

protected:
  void UpdateHotPart(TPoint P);
  virtual std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const;

private:
  std::unique_ptr<TdxBarItemControlDrawParams> FDrawParams;
  std::unique_ptr<TdxBarItemControlViewInfo> FViewInfo;
  TdxCachedImageOptions FImageCache;
  TdxBarItemLink* FItemLink;
  TCustomdxBarControl* FParent = nullptr;
  bool FActive = false;
  bool FPressed = false;
  bool FHotByMouse = false;
  bool FPale = false, FPaleRunStart = false;
  Integer FHotPartIndex = -1;
  // Whether the icon showed when the control was last drawn, and the picture size it was measured by.
  bool FIconShown = false;
  TSize FShownGlyphSize{0, 0};
  HBRUSH FBackgroundBrush = nullptr;
  // The row text height in the style's font (read while the style sets a font).
  Integer FRowTextHeight = 0;
  bool FItemStyleTaken = false;
  void TakeItemStyleOnce() const {
    if (!FItemStyleTaken) const_cast<TdxBarItemControl*>(this)->TakeItemStyle();
  }
  Integer MeasureRowTextHeight(HDC DC) const;
  // The drawing itself, in the item font, on any canvas.
  void DrawOn(TCanvas* ACanvas, const TRect& ARect);
  // A picture of the control in one state, over the window's background.
  TBitmap* RenderState(bool Hot);
  TdxFadePictures FFade;  // the running fade's pictures
  Integer FForcedState = -1;  // 0 normal, 1 hot while a picture is made
  TdxBarItemControlAccessibilityHelper* FAccessibilityHelper = nullptr;
  TCanvas* FPaintCanvas = nullptr;  // PaintTo's canvas while it runs
  Integer FPaintKind = 0;           // PaintTo's kind while it runs
};

// The control classes of the item kinds, each a registry record that makes one for a link.
template <class TControl>
TdxBarItemControl* CreateBarItemControl(TdxBarItemLink* ALink) {
  return new TControl(ALink);
}

// The base of every control that can be pressed and can open something, with the two hover
// timers (400 ms) that open and close drop-downs while the pointer rests on a menu entry.
class TdxBarButtonLikeControl : public TdxBarItemControl {
public:
  using TdxBarItemControl::TdxBarItemControl;
  ~TdxBarButtonLikeControl() override;
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;
  bool IsButtonLike() const override { return true; }
  virtual Integer DropDownArrowWidth() const;
  virtual bool CanOpenDropDown() const { return IsItemEnabled() || (BarManager() && BarManager()->IsDesigning()); }
  void CalcDrawParams(bool Full = true) override;
  void DrawContent(const TRect& R) override;
  void ControlActivate(bool AtOnce) override;
  void ControlInactivate(bool AtOnce) override;
  virtual void DropDownClosed(bool Flag);
  virtual void DoDropDown(bool ByMouse) { (void)ByMouse; }
  // Marks the bar downed, so further drop-downs of the bar open on the way, then drops down.
  virtual void OpenDropDown(bool ByMouse);
  bool IsDropDownKey(Word Key) const override;
  // A press on the selected control whose drop-down the downed bar shows ends the keyboard's hold
  // on the bar.
  void SelectInOwner(bool Selected, bool& Handled) override;
  // The drop-down key opens the drop-down as the keyboard does: its menu starts on its first link.
  void KeyDown(Word& Key) override;
  bool IsDroppedDown() const override { return FDroppedDown; }
  void SetDroppedDown(bool Value) { FDroppedDown = Value; }
  // Whether the menu this control opens next animates: set when the user activates the control
  // with the mouse or Enter, or hovers a sub-item; a keyboard selection clears it.
  bool MenuAnimation() const { return FMenuAnimation; }
  void SetMenuAnimation(bool Value) { FMenuAnimation = Value; }
  // Whether the open timer runs for this control.
  bool IsOpenPending() const;
  void CancelHoverTimers();
  TdxBarButtonLikeControlDrawParams& ButtonParams();
  // Whether the item shows itself down (a checked button).
  virtual bool IsDownNow() const { return false; }
  // The caption in the selected text colours and in the flat looks' text colours: as the painter
  // says for the control; buttons and sub-items have rules of their own.
  virtual bool UsesSelectedTextColors();
  virtual bool UsesFlatTextColors();
  // The bar window of the menu the control drops down, null without one.
  virtual TCustomdxBarControl* DropDownBarControl() const { return nullptr; }

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;

private:
  bool FDroppedDown = false;
  bool FMenuAnimation = false;
};

class TdxBarButtonControl : public TdxBarButtonLikeControl {
public:
  using TdxBarButtonLikeControl::TdxBarButtonLikeControl;
  // The menu it holds open goes with it.
  ~TdxBarButtonControl() override;
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;
  TdxBarButton* Button() const;
  bool IsDropDown() const override;
  Integer PartCount() const override;
  void CalcPartRects(const TRect& R) override;
  void CalcDrawParams(bool Full = true) override;
  // The link's paint style in effect; on a toolbar a standard one without an image shows its
  // caption.
  virtual TdxBarPaintStyle EffectivePaintStyle() const;
  virtual void AdjustToolbarPaintStyle(TdxBarPaintStyle& PaintStyle) const;
  Byte CustomLevelViewStructure() override;
  Byte CalcViewStructure() override;
  Integer NormalViewHeight() override;
  Integer ControlWidth() override;
  Integer ControlHeight() override;
  bool IsSelected() const override;
  bool ClickClosesBar() const override;
  // A mouse click on the arrow part opens the menu instead: only the button part toggles Down
  // and clicks.
  void ControlClick(bool ByMouse) override;
  // A press on the arrow of a downed toolbar's button opens its menu at once.
  void ControlEnter(bool ByMouse, Word Key) override;
  // A press on the button part while its menu is open: a bar whose behaviour asks for it (bit 9)
  // first gives up the keyboard's hold, and then takes the button as a press does.
  void SelectInOwner(bool Selected, bool& Handled) override;
  // With Flag the open menu closes too.
  void DropDownClosed(bool Flag) override;
  // Opens the drop-down menu below the button (beside it in menus and vertical bars).
  void DoDropDown(bool ByMouse) override;
  bool IsDroppedDown() const override;
  bool IsDownNow() const override;
  // The window of the drop-down menu's links.
  TCustomdxBarControl* DropDownMenuControl() const override;
  TCustomdxBarControl* DropDownBarControl() const override { return DropDownMenuControl(); }
  // Flat looks: a pressed button, or a down one under the pointer, on a look with shadows; else a
  // pressed, down or hot one on a white button face or where the painter says so.
  bool UsesSelectedTextColors() override;
  bool UsesFlatTextColors() override;
  // Drawn pressed while the mouse holds the button part down, and while its click runs (unless
  // the button is checkable: its down state shows that).
  bool IsPressedNow() const;
};

// A label's view: shown, never selected at run time, its click fires nothing.
class TdxBarCustomStaticControl : public TdxBarItemControl {
public:
  using TdxBarItemControl::TdxBarItemControl;
  bool CanSelect() const override;
  bool ClickFiresItem() const override { return false; }
  bool ClickClosesBar() const override { return false; }
  Byte CustomLevelViewStructure() override;
  void DrawContent(const TRect& R) override;
  // What lies inside the indents and the border: the icon and the caption here.
  virtual void DrawStaticContent(const TRect& R);

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;
};

class TdxBarSeparatorControl : public TdxBarCustomStaticControl {
public:
  using TdxBarCustomStaticControl::TdxBarCustomStaticControl;
  void CalcDrawParams(bool Full = true) override;
  Byte CustomLevelViewStructure() override;
  void DrawContent(const TRect& R) override;
  Integer MenuItemHeight() override;
  // A separator's caption row keeps its normal height in large menus.
  Byte LinksKind() const override { return 0; }
  Integer HeightAcross() override;
  Integer WidthAlong() override;
  // The caption stands out in the bold face of the bar's font, whatever the item's style.
  void SelectItemFont(TCanvas* Canvas, HFONT FontHandle, const TdxBarItemStyleValues& Style,
                      TItemFontData& Data) override;
  // The caption row has no icon part: its caption stands in from the row's left edge by the
  // look's separator margins.
  Integer IconPartWidth() override { return 0; }
  TRect CaptionMargins(Integer Kind) override;
  // The icon column and the window's icon area; a menu is never narrower for it.
  Integer MinimumWidth() override;
  Integer AdjustedMenuItemWidth() override;

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;

private:
  // The window's begin-group gap: a menu's or a toolbar's.
  Integer GroupSeparatorSize();
};

extern const TdxBarItemControlClassRec TdxBarButtonControlClass;
extern const TdxBarItemControlClassRec TdxBarCustomStaticControlClass;
extern const TdxBarItemControlClassRec TdxBarSeparatorControlClass;

// Registers the item kinds of the bar unit with their control kinds.
void InitializeDxBarItems();
void FinalizeDxBarExtItems();
