// The bar painters: one class per look (standard, enhanced, flat, Office 11, skinned) answering
// every question of how items and bars are drawn and measured, from the draw parameters an item
// control fills. Painters hold no state, except the skinned painter's owner.
#pragma once

#include "StdCtrls.h"
#include "cxGraphics.h"
#include "dxBar.h"

#include <functional>

class TdxBarItemControl;
class TCustomdxBarControl;
class TdxBarControl;
class TdxBarSubMenuControl;
class TdxBarPainter;
class TdxBarCustomHintViewInfo;
class TdxBarScreenTip;

// What a bar window tells the painter about itself while its items are drawn.
struct TdxBarWindowMetrics {
  Integer TextSize = 22;      // row height of the window's text
  Integer IconAreaSize = 22;  // menus: the icon column's width
  Integer MenuRowTextSize = 22;  // menus: the rows' text size the column is made from (glyph room included)
  double ScaleFactor = 1.0;   // the screen's pixels per inch over 96
  HBRUSH BackgroundBrush = nullptr;  // the window's own background; null: COLOR_BTNFACE
  HBRUSH SelectedBrush = nullptr;    // null: the painter's SelectedItemBrush
  HBRUSH DownedSelectedBrush = nullptr;  // null: the painter's DownedSelectedItemBrush
  bool IsMainMenu = false;
  // A menu whose links show as large items.
  bool LargeItems = false;
  // Draws the window's own background into a part of the DC (under an item that is not opaque);
  // without it the background brush fills the part.
  std::function<void(HDC, const TRect&)> DrawBackground;
  // The popup open from the window's mark (null when none): an open mark is joined to it.
  const TCustomdxBarControl* MarkPopup = nullptr;
};

// The last composed image of an item control's glyph: repeated paints in the same state copy it
// instead of composing the state's picture again.
class TdxCachedImageOptions : public TObject {
public:
  TdxCachedImageOptions();
  ~TdxCachedImageOptions() override;
  TdxCachedImageOptions(const TdxCachedImageOptions&) = delete;
  TdxCachedImageOptions& operator=(const TdxCachedImageOptions&) = delete;
  bool Valid() const { return FValid; }
  void Invalidate() { FValid = false; }
  // Made for this state from this glyph (a glyph given) or this list's image, at this size, with
  // these stretch and transparency settings.
  bool Fits(TcxGlyphDrawState State, TBitmap* Glyph, TCustomImageList* Images, Integer ImageIndex,
            TSize Size, TcxStretch Stretch = TcxStretch::Plain, TColor KeyColor = clNone,
            TcxGlyphKey GlyphKey = TcxGlyphKey::Use) const;
  // Composes the picture anew when it does not fit, then draws it into R.
  void Draw(HDC DC, const TRect& R, TcxGlyphDrawState State, TBitmap* Glyph, TCustomImageList* Images,
            Integer ImageIndex, TcxStretch Stretch = TcxStretch::Plain, TColor KeyColor = clNone,
            TcxGlyphKey GlyphKey = TcxGlyphKey::Use);
  // How many times the picture was composed (for the item's own checks).
  Integer ComposeCount() const { return FComposeCount; }

private:
  std::unique_ptr<TcxBitmap> FBitmap;
  bool FValid = false;
  TcxGlyphDrawState FState = gdsNormal;
  TBitmap* FGlyph = nullptr;
  TCustomImageList* FImages = nullptr;
  Integer FImageIndex = -1;
  TcxStretch FStretch = TcxStretch::Plain;
  TColor FKeyColor = clNone;
  TcxGlyphKey FGlyphKey = TcxGlyphKey::Use;
  Integer FComposeCount = 0;
};

// What an item control gives its painter for one drawing or measuring step.
class TdxBarItemControlDrawParams {
public:
  virtual ~TdxBarItemControlDrawParams() = default;
  // The ribbon sets the level its layout chose; the view size follows it.
  void SetViewLevel(TdxBarItemViewLevel Level);

  Byte ViewSize = 0;  // 0 small, 1 large icons, 2 large
  TdxBarItemControl* ItemControl = nullptr;
  HDC DC = nullptr;
  TFont* Font = nullptr;  // the item font; null: the DC's font
  String Caption, Description, ShortCutText;
  Byte PaintType = 0;      // 0 horizontal toolbar, 1 menu, 2 vertical toolbar
  Byte ViewStructure = 3;  // bit 0 icon, bit 1 text
  bool Enabled = true;
  // Enabled, or a disabled image of its own exists for the view size.
  bool HasReadyImage = true;
  bool CanSelect = true;
  bool DrawSelected = false;
  bool DroppedDown = false;
  bool IsDropDown = false;
  Integer HotPartIndex = -1;
  bool Customizing = false;
  bool Pressed = false;
  bool SelectedByKey = false;
  TSize GlyphSize{23, 22};
  bool Light = false;  // a menu entry shown only in the full list
  // The picture: a glyph, else an image of the list.
  TBitmap* Glyph = nullptr;
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
  TdxBarGlyphLayout GlyphLayout = glTop;
  HBRUSH BackgroundBrush = nullptr;  // the control's own (item style); null: the window's
  TColor StyleTextColor = clDefault;
  TRect PartRects[2]{};  // button part and drop-down part
  TdxBarWindowMetrics Window;
  bool ShowShortCuts = true;
  bool ShowDescriptions = false;
  bool CheckMarkMode = false;  // a down menu entry without picture shows a check mark
  // An edit item drawn as active (being edited or holding its drop-down open).
  bool EditActive = false;
  // The item style's background colour; clDefault: none.
  TColor StyleColor = clDefault;
  // The control's image cache when the manager caches glyphs; null: composed at every paint.
  TdxCachedImageOptions* ImageCache = nullptr;
};

class TdxBarButtonLikeControlDrawParams : public TdxBarItemControlDrawParams {
public:
  bool Down = false;
  bool ShownPressed = false;
  bool FlatDropped = false;
  bool IsButton = false;
  bool DropDownEnabled = true;
  bool SelectedTextColors = false;
  bool FlatTextColors = false;
  bool HotGlyph = false;
  bool Lowered = false;
  bool OnMainMenu = false;
  TSize DropDownArrowSize{11, 5};
  Byte ButtonGroupPosition = 0;  // 0 none, 1 first, 2 middle, 3 last, 4 alone
  // A drop-down button whose arrow is a part of its own.
  bool SplitDropDown() const { return IsButton && IsDropDown; }
};

// An in-place sub-item's row: whether its links are unfolded, and the width of its arrow part
// (in menus only).
class TdxBarInPlaceSubItemControlDrawParams : public TdxBarButtonLikeControlDrawParams {
public:
  bool Expanded = false;
  Integer ArrowWidth = 0;
};

class TdxBarStaticLikeControlDrawParams : public TdxBarItemControlDrawParams {
public:
  TAlignment Alignment = taCenter;
  bool IsStatic = false;
  TRect BorderWidths{};
  Integer BorderStyle = 0;  // TdxBarStaticBorderStyle
};

class TdxBarSeparatorControlDrawParams : public TdxBarStaticLikeControlDrawParams {
public:
  bool FirstShown = false;
};

class TdxBarProgressControlDrawParams : public TdxBarStaticLikeControlDrawParams {
public:
  Integer Min = 0, Max = 100, Position = 0;
  Integer BarThickness = 12;
  bool Smooth = false;  // one solid bar; else blocks with gaps
  TColor BarColor = clDefault;  // the item's own fill colour; clDefault: the painter's
};

// An edit-like item: its part rectangles (0 value area, 1 icon, 2 caption, 3 button, 4 a colour
// combo's custom colour button).
class TdxBarEditLikeControlDrawParams : public TdxBarItemControlDrawParams {
public:
  TRect Parts[5]{};
  Integer TextSpacing = 3;  // the control's gap before a caption without icon
  Integer ControlWidth = 0;  // the whole control's width; 0: the rectangle's
  Integer IconPartWidth = 0, TextPartWidth = 0;
  Integer ComboArrowWidth = 11;  // the bar window's width of a combo's arrow button
};

class TdxBarColorComboControlDrawParams : public TdxBarEditLikeControlDrawParams {
public:
  TColor Color = clBlack;
  bool ShowCustomColorButton = true;
};

// What a menu tells the painter about one entry when it draws the classic edges of pale entries.
struct TdxBarMenuItemEdge {
  TRect ItemRect{};
  bool Light = false;
  bool StartsRun = false;     // its paleness differs from the entry before it
  bool First = false;         // the menu's first shown entry
  bool Last = false;          // the menu's last shown entry
  bool HasSideStrip = false;  // a popup menu's strip left of its entries
  bool HasDragBar = false;
  TRect SeparatorRect{};      // the begin-group gap above it; empty when none
  Integer ClientHeight = 0;
  HBRUSH Background = nullptr;  // the menu's background brush
};

// The skin contract between the skinned painter and the object it draws for.
class IdxSkin {
public:
  virtual ~IdxSkin() = default;
  virtual void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) = 0;
  virtual void DrawPartText(HDC DC, const String& Text, const TRect& R, Integer PartID, Integer State) = 0;
  virtual void PartTextRect(const TRect& R, Integer PartID, TRect& TextRect) = 0;
  virtual void PartMargins(Integer PartID, TRect& Margins) = 0;
  virtual void SkinName(String& Name) = 0;
  virtual TColor PartColor(Integer PartID, Integer State) = 0;
  virtual Integer PartMetric(Integer PartID) = 0;
};

// The Office 11 palette entries by the names the look uses.
namespace dxOffice11Entry {
enum : Integer {
  BarLight = 0, BarDark = 1, DockLight = 2, DockDark = 3,
  MarkEndNormal = 4, MarkStartNormal = 5, MarkStartSelected = 6, MarkEndSelected = 7,
  MarkStartPressed = 8, MarkEndPressed = 9, BarBorder = 10, BarEdge = 11, GripDark = 12, GripLight = 13,
  SeparatorDark = 14, SeparatorLight = 15, FloatingBorder = 16, FloatingInner = 17, Frame = 18, Menu = 19,
  SelectionLight = 20, Highlight = 21, SelectionDark = 22, PressedLight = 24, PressedDark = 25,
  Owner = 26, Down = 27, PressedColor = 28, DragBar = 29, ItemText = 30, DisabledText = 31,
  NavigatorHeader = 32, CaptionColor = 36, SelectedText = 48
};
}

// What a painter needs of a bar to size its window's non-client border.
struct TdxBarNonClientQuery {
  TdxBarDockingStyle Docking = dsNone;  // dsNone: floating
  bool SingleBorder = true;
  bool ShowsGrip = true;
  bool IsMainMenu = false;
  bool StatusBarLike = false;
  bool SizeGrip = false;
  // A floating window that takes the caption and the look's extra frame.
  bool ExtraBorders = true;
};

class TdxBarPainter : public TObject {
public:
  ~TdxBarPainter() override = default;
  // The virtual constructor; the base ignores the owner.
  virtual TdxBarPainter* CreatePainter(TObject* AOwner) const;

  // The selected and down-selected brushes of the item's window, else the look's own.
  HBRUSH WindowSelectedBrush(const TdxBarItemControlDrawParams& P) const {
    return P.Window.SelectedBrush ? P.Window.SelectedBrush : SelectedItemBrush();
  }
  HBRUSH WindowDownedSelectedBrush(const TdxBarItemControlDrawParams& P) const {
    return P.Window.DownedSelectedBrush ? P.Window.DownedSelectedBrush : DownedSelectedItemBrush();
  }

  // Flags and metrics
  virtual bool IsSkinPainter() const { return false; }
  // A skin's spacing metric (its bar part's); none without a skin.
  virtual Integer SkinMetric9() const { return 0; }
  // Answers each look gives that the bars do not ask yet (kept for the looks built on these).
  virtual bool SpareStandardFlag() const { return false; }
  virtual bool SpareFlatMenuFlag(Integer PaintType, bool Flag) const { (void)PaintType, (void)Flag; return false; }
  virtual Integer SpareMenuOffset() const { return 2; }
  virtual bool SpareEditTrueFlag() const { return true; }
  virtual bool SpareEditSkinlessFlag() const { return false; }
  virtual bool SpareEditSelectedFlag(const TdxBarItemControlDrawParams& P) const { return P.DrawSelected; }
  virtual bool SpareEditSkinlessOption() const { return false; }
  virtual bool SpareEditStateFlag(Integer State) const { (void)State; return false; }
  virtual void SpareEditSizeAdjust(Integer& Value) const { (void)Value; }

  // Small metrics and flags of the looks.
  virtual Integer DragGripLineWidth() const { return 3; }
  virtual TSize CaptionButtonSize() const { return TSize{FloatingCaptionHeight(), FloatingCaptionHeight()}; }
  virtual Integer PopupBorderSize() const { return 2; }
  Integer ComboListBorderWidth() const { return 2; }
  virtual Integer ContainerExtraWidth() const { return 0; }
  virtual bool FlatSeparatorStyle() const { return false; }
  // The quick-customization popup of a docked bar aligns to the mark's right edge, or its left.
  virtual bool AlignsQuickPopupLeft() const { return false; }
  // Button and sub-item controls repaint themselves when their drop-down closes.
  bool RepaintsItemAfterDropDown() const { return IsFlatStyle(); }
  // Room a dock site leaves after every row of bars but the last; none in the looks given here.
  virtual Integer DockRowSpacing() const { return 0; }
  // The in-place edit window's style: multi-line, scrolling sideways.
  Integer InnerEditStyle() const { return 0x84; }  // ES_MULTILINE | ES_AUTOHSCROLL
  virtual bool UsesThemedGlyphFrame(const TdxBarItemControlDrawParams& P) const { (void)P; return false; }
  // The item style's text colour where the look uses style colours, else clDefault.
  TColor ItemStyleTextColor(const TdxBarItemControlDrawParams& P) const {
    return UsesItemStyleColors() ? P.StyleTextColor : clDefault;
  }
  // An item's glyph area takes a background part of its own: always with a themed background,
  // never for light menu entries, else as the window says (Allowed).
  bool HasItemBackgroundPart(const TdxBarItemControlDrawParams& P, bool Allowed) const {
    if (UsesThemedBackground()) return true;
    return !P.Light && Allowed;
  }
  // Half the item font's height.
  virtual Integer TextVerticalShift(const TdxBarItemControlDrawParams& P) const;
  // In a menu window the icon column before a caption: the rows' text size + 1.
  virtual Integer MenuExtraIndent(const TdxBarItemControlDrawParams& P) const {
    return P.PaintType == 1 ? P.Window.MenuRowTextSize + 1 : 0;
  }
  // R less the item content margins (the item caption margins).
  void ContentRectOf(TRect& R) const {
    TRect m = ItemCaptionMargins();
    R = TRect{R.left + m.left, R.top + m.top, R.right - m.right, R.bottom - m.bottom};
  }
  // A pressed part's content moves by (1, 1) outside the flat looks.
  void ShiftPressedPart(bool Pressed, TRect& R) const {
    if (Pressed && !IsFlatStyle()) OffsetRect(&R, 1, 1);
  }
  // The brushes of a bar window, of the strip joining a popup to its opener, and of the
  // quick-customization popup.
  virtual HBRUSH BarControlBrush(bool IsMainMenu, bool StatusBarLike) const {
    (void)IsMainMenu, (void)StatusBarLike;
    return ToolbarBrush();
  }
  virtual HBRUSH OwnerConnectorBrush(TdxBarManager* AManager) const;
  virtual HBRUSH QuickCustomizationBrush() const { return BarControlBrush(false, false); }
  // The check square of a quick-customization row, as wide as the row is high, at its left: R
  // becomes the square; the answer is the width the row's own drawing leaves to it.
  virtual Integer QuickCustomizationCheckRect(TdxBarItemControl* C, HDC DC, bool Selected, TRect& R) const;
  virtual void FrameQuickCustomizationCheck(TdxBarItemControl* C, HDC DC, bool Selected, const TRect& R,
                                            const TRect& ItemRect) const {
    (void)C, (void)DC, (void)Selected, (void)R, (void)ItemRect;
  }
  // A menu's check-mark cell and sub-menu arrow for its text size; the mark glyph in a cell.
  virtual Integer MenuMarkGlyphSize(Integer CellSize) const { return (CellSize - 6) / 2; }
  virtual void SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize, Integer& ArrowWidth) const;
  // The side strip and icon column left of a menu's captions.
  Integer SubMenuLeftAreaWidth(Integer SideStripWidth, Integer IconAreaSize) const {
    Integer w = SideStripWidth + IconAreaSize;
    AdjustMenuItemHeight(w);
    return w;
  }
  virtual TRect MenuCaptionCellRect(const TdxBarItemControlDrawParams& P, const TRect& R) const {
    return TRect{R.left + MenuCaptionLeftOffset(P), R.top, R.right, R.bottom};
  }
  // Where a detachable menu's drag bar lies in its client rectangle.
  virtual void SubMenuDragBarInsets(TRect& R) const { InflateRect(&R, -3, -3); }
  // The brush an item control draws on in a menu window.
  void AssignSubMenuBackgroundBrush(HBRUSH& Brush) const {
    if (NonClassicStyleFlag()) Brush = SubMenuBackgroundBrush();
  }
  // Progress bars: the bar's default thickness, its background, its filled part, and how far a
  // menu's progress item stands in.
  virtual Integer ProgressBarThickness() const { return 12; }
  virtual void PaintProgressBackground(const TdxBarProgressControlDrawParams& P, const TRect& R) const;
  virtual void FillProgressBarPart(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const {
    FillRect(P.DC, &R, Brush);
  }
  virtual void PaintProgressBarFill(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const {
    FillProgressBarPart(P, R, Brush);
  }
  virtual Integer ProgressMenuIndent(const TdxBarProgressControlDrawParams& P) const { (void)P; return 0; }
  // In-place sub-items: the unselected row's brush, the arrow's width and whether it is plain.
  virtual HBRUSH InPlaceSubItemBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }
  virtual Integer InPlaceSubItemArrowWidth(const TdxBarButtonLikeControlDrawParams& P) const { return P.Window.TextSize; }
  virtual bool InPlaceSubItemArrowPlain(const TdxBarItemControlDrawParams& P) const { (void)P; return true; }
  // A static item's background.
  void PaintStaticBackground(const TdxBarStaticLikeControlDrawParams& P, const TRect& R) const {
    FillItemBackground(P, P.DC, IsStaticBackgroundOpaque(P), ItemBrush(P), R);
  }
  // The size grip of a status-bar-like bar: the classic diagonal grip.
  void DrawSizeGrip(HDC DC, const TRect& R) const {
    RECT r = R;
    DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  // A menu scroll button's triangle, its size from the menu's text size, pointing up (top) or down.
  void DrawScrollButtonArrow(HDC DC, const TRect& R, bool Top, Integer TextSize, TColor Color) const;
  // Its rows, one rectangle each.
  std::vector<TRect> ScrollButtonArrowRows(const TRect& R, bool Top, Integer TextSize) const;
  // The size-grip panel's height of a drop-down window.
  virtual Integer DropDownPanelHeight() const;
  // The in-place edit window of an edit item: its formatting rectangle is the control's rectangle
  // (in the edit's client coordinates) less the content margins; selecting all its text first
  // tells it of a change when asked.
  void ApplyInnerEditRect(HWND Edit, const TRect& R) const;
  void SelectAllInnerEditText(HWND Edit, bool Notify) const;
  // The bar window's background under an item: the window draws it, else the brush (the bar's).
  void DrawBarBackgroundUnder(const TdxBarItemControlDrawParams& P, HDC DC, HBRUSH Brush, const TRect& R) const {
    if (P.Window.DrawBackground)
      P.Window.DrawBackground(DC, R);
    else
      FillRect(DC, &R, Brush ? Brush : BarBrush(P));
  }
  // Quick customization rows: the check square at the row's left, as wide as the row is high (R
  // becomes it; answers its width), and the selection frame of a selected row.
  virtual Integer QuickCustomizationCheckRect(const TdxBarItemControlDrawParams& P, bool Selected, TRect& R) const {
    (void)P, (void)Selected;
    R.right = R.left + (R.bottom - R.top);
    return R.right - R.left;
  }
  virtual void FrameQuickCustomizationCheck(const TdxBarItemControlDrawParams& P, bool Selected, const TRect& Check,
                                            const TRect& Row) const {
    (void)P, (void)Selected, (void)Check, (void)Row;
  }
  // A toolbar window's background over R (client coordinates), by the first rule that applies:
  // the bar's own picture; a status-bar-like bar without the manager's bar picture shows the
  // dock's background; the bar's colour; else the window's picture or the look's layer.
  virtual void PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const;
  // A docked bar without a picture or colour of its own goes on with its dock's background.
  virtual void DrawDockedBarBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const;
  // A floating one: the window's picture (its bar's, else the manager's for bars), else the
  // look's layer.
  virtual void DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const;
  // The window's own layer: its picture, else the look's layer drawn through the window.
  virtual void DrawBarBackgroundLayer(TdxBarControl* BarControl, HDC DC, const TRect& R) const;
  // A docked bar that shows its dock's background, frame included, in this look.
  virtual bool ShowsDockBackground(const TdxBarControl* BarControl) const;
  // The icon column of the item's window.
  virtual Integer ItemIconColumnWidth(const TdxBarItemControlDrawParams& P) const { return P.Window.IconAreaSize; }
  // Fills R with the colour (a skin draws its small glyph area instead).
  virtual void FillRectWithColor(HDC DC, const TRect& R, TColor Color) const;
  virtual bool AllowsLargeIcons() const { return true; }
  virtual bool StandardStyleFlag() const { return false; }
  virtual bool Office11StyleFlag() const { return false; }
  virtual bool IsFlatStyle() const { return false; }
  virtual bool FlatOrThemedLook() const { return IsFlatStyle(); }
  bool FlatAndNotHighContrast() const;
  virtual bool NonClassicStyleFlag() const { return true; }
  virtual bool OffersCustomizeMark() const { return true; }
  virtual bool UsesThemedBackground() const { return false; }
  virtual bool UsesItemStyleColors() const { return false; }
  virtual bool AllowsShadows() const { return true; }
  // Only the flat and themed looks cast a drop shadow under menus and popup bars; the owner
  // element joined to a menu shares it unless the look draws that joint itself.
  virtual bool HasBarShadow(const TCustomdxBarControl* BarControl) const;
  virtual bool ShowsControlShadow(const TCustomdxBarControl* BarControl) const { return HasBarShadow(BarControl); }
  // A look may ask for the selected text colours on a control of its own.
  virtual bool ControlUsesSelectedTextColors(const TdxBarItemControlDrawParams& P) const { (void)P; return false; }
  virtual bool FlatImageStyle() const { return false; }
  virtual bool FlatHotImages() const { return false; }
  // Disabled images drawn faded rather than in the plain disabled look: the manager's choice.
  virtual bool FadesDisabledImages(TdxBarManager* AManager) const;
  virtual Integer DropDownArrowWidth(TdxBarManager* AManager) const;
  virtual Integer LargeDropDownArrowWidth(TdxBarManager* AManager) const;
  virtual Integer ButtonVerticalPadding() const { return 6; }
  virtual Integer ButtonHorizontalPadding() const { return 7; }
  virtual Integer ButtonHeightForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const;
  virtual Integer ButtonWidthForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const;
  TSize ButtonSizeForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const;
  virtual TRect CaptionTextOffsets() const { return TRect{4, 0, 0, 0}; }
  virtual TRect ItemCaptionMargins() const { return TRect{2, 2, 2, 3}; }
  TRect ItemTextMargins() const { return TRect{3, 0, 3, 0}; }
  virtual TSize ArrowGlyphSize() const { return TSize{5, 3}; }
  virtual Integer PressedGlyphShift() const { return 0; }
  virtual Integer SelectedGlyphShift(bool Pressed) const { (void)Pressed; return 0; }
  virtual Integer HasBarBorderEdge() const { return 0; }
  virtual Integer BarRowTextHeight(HDC DC) const;
  // The row height of a menu's text.
  virtual Integer SubMenuRowTextHeight(HDC DC) const { return BarRowTextHeight(DC); }
  virtual Integer BaseTextHeight() const { return 19; }
  virtual Integer MenuSeparatorThickness() const { return 2; }
  TRect SeparatorTextMargins() const { return TRect{6, 0, 0, 0}; }
  virtual Integer DragGripWidth() const { return 0; }
  virtual Integer BarCaptionLeftIndent() const { return 0; }
  // Floating frames and docked borders.
  virtual Integer FloatingFrameWidth() const { return GetSystemMetrics(SM_CXFRAME); }
  virtual Integer FloatingFrameHeight() const { return GetSystemMetrics(SM_CYFRAME); }
  Integer FloatingCaptionHeight() const;
  // The caption and the line under it.
  Integer FloatingCaptionFullHeight() const { return FloatingCaptionHeight() + 1; }
  virtual Integer FloatingBarExtraSideWidth() const { return 0; }
  virtual Integer FloatingBarExtraTopHeight() const { return 0; }
  virtual Integer FloatingBarExtraBottomHeight() const { return 0; }
  // A floating toolbar's caption strip inside its frame (window coordinates).
  virtual TRect FloatingCaptionRect(const TRect& WindowRect) const;
  virtual Integer GriplessBarIndent() const { return 0; }
  virtual TRect DockedBarPadding(bool IsMainMenu, TdxBarDockingStyle Docking) const {
    (void)IsMainMenu, (void)Docking;
    return TRect{2, 2, 2, 2};
  }
  virtual Integer DockedBarBorderWidth() const { return 1; }
  // The gap a begin-group link leaves before it on a toolbar, and where its line lies across it.
  virtual Integer ToolbarGroupSeparatorSize() const { return 6; }
  virtual Integer ToolbarSeparatorLineOffset() const { return (ToolbarGroupSeparatorSize() - 2) / 2; }
  virtual TRect DockedBarBorderRect(bool IsMainMenu, TdxBarDockingStyle Docking) const;
  // The non-client border of a bar window: left, top, right, bottom.
  virtual TRect BarNonClientBorders(const TdxBarNonClientQuery& Q) const;
  virtual Integer MenuArrowIndent() const { return 0; }
  virtual Integer MenuSeparatorIndent() const { return 0; }
  virtual Integer SubMenuInnerMargin() const { return 1; }
  // How a menu window measures itself: the row height a look adds to, the icon column for the
  // menu's row height (large items: 40 at the menu's scale), the width of a sub-menu arrow, the
  // begin-group gap, the frame (border, then the inner margin round the items), the drag bar's
  // area, the column and row paddings, and the height of a scroll button.
  virtual void AdjustMenuItemHeight(Integer& Height) const { (void)Height; }
  virtual void AdjustMenuItemWidth(Integer& Width) const { (void)Width; }
  // A menu item starting a run of light (not recently used) items keeps a pixel off the row above.
  virtual bool GapBeforeLightItemRuns() const { return false; }
  // The floating caption's close button: hot-tracked by the bar, or handed to the platform at once.
  virtual bool UsesSystemCloseHitTest() const { return false; }
  virtual Integer SubMenuIconColumnWidth(Integer TextSize, bool LargeItems, bool InSubMenu, double Scale = 1.0) const;
  virtual Integer MenuArrowWidthFromText(Integer TextSize) const { return TextSize / 4 * 3 + 1; }
  virtual Integer MenuGroupSeparatorHeight() const { return 10; }
  virtual Integer SubMenuBorderWidth() const { return 1; }
  Integer SubMenuFrameWidth() const { return SubMenuBorderWidth() + SubMenuInnerMargin(); }
  TRect SubMenuItemsMargins() const {
    Integer m = SubMenuInnerMargin();
    return TRect{m, m, m, m};
  }
  virtual Integer SubMenuDragBarAreaHeight(Integer DragBarHeight) const { return DragBarHeight + 3; }
  // The margins round a menu's links, below a detach caption or not.
  virtual TRect SubMenuItemsMarginsFor(bool Detachable) const { return (void)Detachable, SubMenuItemsMargins(); }
  // How far a detachable menu's client frame reaches up into the caption's band, so the two join.
  virtual Integer SubMenuClientFrameRaise() const { return 2; }
  virtual Integer SubMenuIconColumnExtent(Integer IconAreaSize) const { return IconAreaSize; }
  virtual Integer SubMenuColumnPadding() const { return 0; }
  virtual Integer SubMenuRowPadding() const { return 0; }
  virtual Integer ScrollButtonHeight(Integer TextSize) const { return TextSize; }
  // A menu's top or bottom scroll strip: over its first or last rows, or, with skin scroll
  // buttons, just outside its item area, which gives them room.
  virtual TRect ScrollButtonRect(const TdxBarSubMenuControl* SubMenu, bool Top) const;
  Integer ToolbarMarkSize() const { return 11; }
  // Border width of a static item on all four sides per border style: 0, 1, 1, 2, 2.
  TRect StaticBorderWidths(Integer BorderStyle) const;
  virtual void AdjustItemWidth(const TdxBarItemControlDrawParams& P, Integer& Width) const;
  virtual TRect MeasureItemText(const TdxBarItemControlDrawParams& P) const;
  virtual Integer MenuCaptionLeftOffset(const TdxBarItemControlDrawParams& P) const {
    return SubMenuIconColumnExtent(P.Window.IconAreaSize) + 3;
  }

  // Colours and brushes
  virtual TColor ItemTextColor(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat) const;
  virtual void GrayedCaptionColors(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat, TColor& C1,
                                   TColor& C2) const;
  virtual TColor DefaultItemTextColor(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat) const {
    return ItemTextColor(P, Selected, Flat);
  }
  void ItemTextColors(const TdxBarItemControlDrawParams& P, bool Enabled, bool Selected, bool Flat, TColor& C1,
                      TColor& C2) const;
  virtual HBRUSH ToolbarBrush() const;
  virtual HBRUSH DownedItemBrush() const;
  virtual HBRUSH DownedSelectedItemBrush() const;
  virtual HBRUSH SelectedItemBrush() const;
  HBRUSH BarBrush(const TdxBarItemControlDrawParams& P) const;
  HBRUSH ItemBrush(const TdxBarItemControlDrawParams& P) const;
  virtual HBRUSH ItemBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const { return ItemBrush(P); }
  virtual HBRUSH ItemPartBrush(const TdxBarButtonLikeControlDrawParams& P) const { return ItemBrush(P); }
  virtual bool ItemLooksDown(const TdxBarButtonLikeControlDrawParams& P) const;

  // Primitives
  void FillItemBackground(const TdxBarItemControlDrawParams& P, HDC DC, bool Opaque, HBRUSH Brush,
                          const TRect& R) const;
  void FrameItemBackground(const TdxBarItemControlDrawParams& P, HDC DC, bool Opaque, HBRUSH Brush,
                           const TRect& R) const;
  virtual void FillShadowRect(HDC DC, const TRect& R) const;
  virtual void DrawSunkenEdge(HDC DC, TRect& R) const;
  virtual void DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected,
                             bool Enabled, TRect R) const;
  virtual void DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const { (void)P, (void)R; }
  virtual void DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                                  HBRUSH Brush) const;
  virtual void FrameSelectedRect(HDC DC, const TRect& R) const { (void)DC, (void)R; }
  virtual void DrawArrowMark(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Direction) const;
  // clDefault takes the state's colour: the highlight text colour (the button face on a white
  // face) for a Highlighted arrow; a disabled arrow is embossed unless NoEmboss.
  virtual void DrawArrowMarkEx(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Size, Integer Direction,
                               bool NoEmboss = true, bool Highlighted = false) const;

  // Captions: embossed when disabled in the classic looks; vertical text with its accelerator
  // underlined by hand. Flat asks for the flat text colours, which only a flat look gives.
  void DrawItemText(const TdxBarItemControlDrawParams& P, HDC DC, UINT Format, bool Flat, bool Clip,
                    bool Vertical, bool Selected, bool Enabled, Integer Alignment, TRect R,
                    const String& Text) const;
  virtual void DrawItemCaptionText(const TdxBarItemControlDrawParams& P, TRect R, UINT Format,
                                   Integer Alignment) const;
  // A menu caption with its two-line description and its shortcut.
  void DrawMenuCaption(const TdxBarItemControlDrawParams& P, TRect R) const;

  // Check marks
  virtual void PaintTickShape(HDC DC, bool Enabled, Integer X, Integer Y, Integer Scale) const;
  void DrawCenteredCheckMark(const TdxBarItemControlDrawParams& P, HDC DC, const TRect& R, Integer Kind,
                             bool Down) const;

  // Buttons
  virtual void PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const;
  virtual Integer LargeButtonGlyphLayout(const TdxBarButtonLikeControlDrawParams& P, const TRect& GlyphRect,
                                         TRect& TextRect) const;
  virtual void PlaceGlyph(const TdxBarItemControlDrawParams& P, TSize GlyphSize, TRect& R) const;
  // The image's rectangle in its area.
  TRect DrawItemImageArea(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& Area) const;
  // The same with the control's own view structure and view level.
  TRect DrawControlGlyph(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& Area) const;
  virtual void DrawItemImage(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& ImageRect,
                             const TRect& Area) const;
  // The glyph (or list image) in the state, through the control's image cache when it has one.
  void DrawGlyph(const TdxBarItemControlDrawParams& P, HDC DC, const TRect& ImageRect, TcxGlyphDrawState State) const;
  virtual void CalculateDropDownButtonParts(const TdxBarButtonLikeControlDrawParams& P, TRect Parts[2],
                                            const TRect& R) const;
  virtual void PaintSplitDropDownPart(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const;
  virtual void PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                           HBRUSH Brush) const;
  virtual void PaintDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, TRect R) const;
  virtual void PaintInlineDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const;
  bool IsDropDownPartOpaque(const TdxBarButtonLikeControlDrawParams& P) const;
  bool IsDropDownArrowHighlighted(const TdxBarButtonLikeControlDrawParams& P) const;
  void ShiftPressedButtonContent(bool Down, bool Pressed, TRect& R) const;
  // A menu entry's icon cell: the entry cut to the icon area's width.
  virtual TRect MenuIconCellRect(const TRect& ItemRect, Integer IconAreaSize) const;

  // Statics, separators, progress
  virtual void PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const;
  virtual void PaintStaticItem(const TdxBarStaticLikeControlDrawParams& P, const TRect& R) const;
  // A static with a background of its own (its style's) fills it; else the window's shows.
  virtual bool IsStaticBackgroundOpaque(const TdxBarStaticLikeControlDrawParams& P) const {
    return P.BackgroundBrush != nullptr;
  }
  void PaintStaticControl(const TdxBarStaticLikeControlDrawParams& P, const TRect& R, const TRect& Indents) const;
  virtual void PaintSeparatorItem(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const;
  // The text band of a separator that shows its caption.
  virtual void PaintSeparatorCaption(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const {
    PaintStaticItem(P, R);
  }
  virtual void PaintMenuSeparatorLine(HDC DC, const TRect& R) const;
  // A toolbar's begin-group separator; Background, when given, draws the window's own background
  // where the separator leaves it (else the brush fills there).
  using TBackgroundProc = std::function<void(HDC, const TRect&)>;
  virtual void PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                                     const TBackgroundProc& Background = {}) const;
  virtual TColor ProgressBarColor() const { return TColor(COLOR_HIGHLIGHT | 0x80000000); }
  // A range of Max <= Min draws the background only.
  virtual void PaintProgressBar(const TdxBarProgressControlDrawParams& P, const TRect& R) const;

  // Bars and menus
  // Brush: the bar window's own background brush. Mark: the part of the bar's mark in the frame
  // (R's coordinates; empty when none reaches it), drawn before the frame; MarkState its state
  // (0 normal, 1 selected, 2 pressed).
  virtual void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect,
                                   TdxBarDockingStyle Docking, bool IsMainMenu, bool ShowGrip,
                                   const TRect& Mark = TRect{}, Integer MarkState = 0) const;
  // BarControl: the floating window (null: a plain floating bar).
  virtual void PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                                     const TCustomdxBarControl* BarControl = nullptr) const;
  virtual TColor CaptionButtonColor(Integer State) const;
  // A floating bar's caption: its colours, its close button (state 0 normal, 1 hot, 2 pressed)
  // and the whole caption with its text clipped before the button.
  virtual TColor FloatingCaptionColor(bool Active) const;
  virtual TColor FloatingCaptionTextColor() const;
  virtual bool FillsFloatingCaptionBackground() const { return false; }
  virtual void PaintFloatingCaptionBackground(HDC DC, const TRect& R, HBRUSH Brush) const { FillRect(DC, &R, Brush); }
  virtual void PaintFloatingCloseButton(HDC DC, const TRect& R, Integer State, bool Active) const;
  // Mark: the caption mark's rectangle, empty when the caption shows none.
  virtual void PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text, HFONT Font,
                                       bool Active, bool ShowClose, Integer CloseState,
                                       const TRect& Mark = TRect{}) const;
  // A floating bar's frame and caption from a skin over the window rectangle but its client
  // area, the text kept left of the caption buttons' union (window coordinates, empty when none);
  // false when the look has no skin, and the caption is drawn the plain way.
  // The bar's view state (1 hot) chooses the skin's state.
  virtual bool DrawFloatingBarSkinCaption(HDC DC, const TRect& WindowRect, const TRect& ClientRect,
                                          const TRect& Buttons, const String& Text, HFONT Font,
                                          Integer ViewState) const {
    (void)DC, (void)WindowRect, (void)ClientRect, (void)Buttons, (void)Text, (void)Font, (void)ViewState;
    return false;
  }
  // The 7 x 4 triangle of a floating caption's mark.
  void DrawDropDownArrowGlyph(HDC DC, const TRect& R, TColor Color) const;
  // A floating caption's mark: a caption-high square at the caption's right end, left of the
  // close button (and one pixel apart from it); drawn on the caption's background.
  virtual TRect FloatingCaptionMarkRect(const TRect& Caption, bool ShowClose) const;
  // Where a bar's mark lies: docked, a strip along the client area's far end (client
  // coordinates); floating, its caption mark (window coordinates). A look may reach past it.
  virtual TRect ToolbarMarkRectByDocking(const TdxBarControl* BarControl) const;
  virtual TRect ToolbarMarkRect(const TdxBarControl* BarControl) const { return ToolbarMarkRectByDocking(BarControl); }
  // Where a floating caption's text starts when the caption shows its mark (X), and how far the
  // caption reaches (Caption.right): right of a mark at the caption's left end.
  virtual void FloatingCaptionTextLeft(const TRect& Mark, Integer& X, TRect& Caption) const {
    (void)Caption;
    X = Mark.right + 3;
  }
  // ShowClose: the caption shows its close button beside the mark; Popup: the one open from it.
  virtual void PaintFloatingCaptionMark(HDC DC, HBRUSH Brush, const TRect& R, bool Active, Integer State,
                                        bool ShowClose = false, const TCustomdxBarControl* Popup = nullptr) const;
  // State 0 normal, 1 selected, 2 pressed; the window gives its brush and draws its own background.
  // PlainBorder as for DrawMarkGlyph.
  virtual void DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                                  bool Horizontal, bool PlainBorder = true) const;
  // PlainBorder: the bar has no outline for the mark to reach into (HasPlainBorder).
  virtual void DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems, Integer State,
                             bool PlainBorder = false) const;
  // A docked bar drawn without its outline: no border, or the main menu (whose ends take the
  // dock's background).
  bool HasPlainBorder(const TdxBarControl* BarControl) const;
  // The system colour of the mark's arrow in a mark state.
  virtual Integer MarkElementColorIndex(Integer State) const { (void)State; return COLOR_BTNTEXT; }
  virtual void DrawExpandChevron(HDC DC, const TRect& Mark, Integer Position, bool Horizontal) const;
  // A mark less than 17 pixels high draws its glyphs a pixel higher (lower for the arrow).
  virtual bool IsSmallCaption(const TRect& R) const { return R.bottom - R.top < 17; }
  void PaintToolbarMark(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, bool Horizontal,
                        bool HasHiddenItems, Integer State, bool PlainBorder = false) const;
  virtual HBRUSH SubMenuBackgroundBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
  // A menu's background over its client rectangle, with its icon column.
  // Pale: behind an entry shown only in the full menu.
  virtual void PaintSubMenuBackground(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems,
                                      bool Pale = false) const;
  // Menu: the menu window, whose strip meeting its opener a look may join to it.
  virtual void PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu = nullptr) const;
  // The strip of a window's frame that meets the element that opened it, in the connector brush.
  virtual void FillOwnerConnectorStrip(const TCustomdxBarControl* BarControl, HDC DC) const;
  // SubMenu: the menu window (null: a menu without a background picture).
  virtual void PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                                       const TCustomdxBarControl* SubMenu = nullptr) const;
  // The begin-group gap above a menu entry: it ends at the entry's top, a pixel higher for an
  // entry starting a run of light entries (that pixel is the run's own edge).
  virtual TRect MenuGroupSeparatorRect(const TRect& ItemRect, bool StartsLightRun) const {
    Integer bottom = ItemRect.top - (StartsLightRun ? 1 : 0);
    return TRect{ItemRect.left, bottom - MenuGroupSeparatorHeight(), ItemRect.right, bottom};
  }
  // The begin-group gap above a menu entry and its line.
  virtual void PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const;
  virtual void PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking, bool IsMainMenu) const;
  // A flat caption button's face: state 0 the caption colour; 1 hot and 2 pressed in a selection
  // frame.
  virtual void PaintFlatCaptionButtonFace(HDC DC, Integer State, const TRect& R) const;
  // The background of a bar window in its view state (1 while the mouse is over it).
  virtual void DrawBarBackgroundLayer(HDC DC, const TRect& R, TdxBarDockingStyle Docking, bool IsMainMenu,
                                       Integer ViewState) const {
    (void)ViewState;
    PaintBarBackground(DC, R, Docking, IsMainMenu);
  }

  // The application menu: its frame, the buttons along its bottom, the background around its
  // items rectangle and the extra pane beside them.
  virtual TRect ApplicationMenuMargins() const { return TRect{}; }
  virtual void PaintApplicationMenuFrame(HDC DC, const TRect& R) const { PaintSubMenuWindowFrame(DC, R); }
  virtual void PaintApplicationMenuButton(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
    (void)P, (void)R;
  }
  // Fills Bounds but Rect (the items, pane and owner strip) with the brush.
  virtual void PaintApplicationMenuBackground(HDC DC, const TRect& Rect, const TRect& Bounds, HBRUSH Brush) const;
  // The pane's own picture tiled, else the brush.
  virtual void PaintExtraPaneBackground(HDC DC, const TRect& R, HBRUSH Brush, TBitmap* Picture) const;
  virtual void PaintExtraPaneSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R) const {
    PaintToolbarSeparator(DC, Horizontal, Brush, R);
  }
  // The caption of a button-like control that draws it apart from its picture.
  void PaintButtonCaption(const TdxBarButtonLikeControlDrawParams& P, const TRect& GlyphRect, TRect R) const;
  virtual void PaintDockBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking) const;
  // Fills DestRect of a dock site (or of a bar showing its site's background): with the brush,
  // its pattern anchored at OriginRect's top-left; a look whose docks show a gradient draws it
  // once into Cache at OriginRect's size and copies DestRect from there.
  virtual void FillBarBackground(HDC DC, HBRUSH Brush, const TRect& OriginRect, const TRect& DestRect,
                                 TBitmap* Cache, TdxBarDockingStyle Docking) const;

  // Spin edits, combo buttons and menu scroll buttons (the edit items draw through these).
  virtual Integer SpinButtonsWidth(Integer PaintType, const TRect& R) const;
  // Button 1 the upper, 2 the lower; states by SpinButtonState.
  virtual void PaintSpinButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const;
  // The spin part behind both buttons: the bar's brush.
  virtual void PaintSpinButtonsBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  // Kind 3 the drop-down button of a combo, 4 a colour combo's button.
  virtual void PaintComboDropDownButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Kind) const;
  // In-place sub-items: a heading row in a menu whose links unfold below it; the arrow points
  // right while collapsed and down while expanded.
  virtual void PaintInPlaceSubItemBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const;
  void PaintInPlaceSubItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R, bool Expanded) const;
  void PaintInPlaceSubItem(const TdxBarInPlaceSubItemControlDrawParams& P, const TRect& R) const {
    PaintInPlaceSubItem(P, R, P.Expanded);
  }
  virtual void PaintInPlaceSubItemArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction,
                                        const TRect& R) const;
  virtual bool InPlaceSubItemTextSelected(const TdxBarItemControlDrawParams& P) const { return P.DrawSelected; }
  static constexpr Integer InPlaceSubItemTextIndent = 5;
  // Edit items: the box frame (R shrinks inside it), the value area's colour, the border of a
  // combo's list window.
  virtual void PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const;
  virtual TColor EditFieldColor(const TdxBarItemControlDrawParams& P) const;
  virtual TColor EditBackgroundColor(const TdxBarItemControlDrawParams& P) const { (void)P; return clWindow; }
  // The colour of the bar's background brush.
  virtual TColor DisabledEditBackgroundColor(const TdxBarItemControlDrawParams& P) const;
  virtual TColor EditTextColor() const { return clWindowText; }
  virtual TColor DisabledEditTextColor() const { return clGrayText; }
  TColor EditFieldTextColor(const TdxBarItemControlDrawParams& P) const;
  void EditColors(const TdxBarItemControlDrawParams& P, TColor& Text, TColor& Background) const;
  // The value area: its colours set on the DC and the DC clipped to R while the item draws its
  // value (DrawValue), both restored afterwards.
  void PaintEditValueArea(const TdxBarItemControlDrawParams& P, const TRect& R,
                          const std::function<void(HDC, const TRect&)>& DrawValue) const;
  // An edit's value text on the DC's background colour, without prefix handling.
  void PaintEditText(HDC DC, const TRect& R, const String& Text) const;
  virtual void PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const;
  // One row of a combo's list, the entry written 2 pixels in from the left; Lowered (asked by
  // the combo item) moves it down in the looks that honour it.
  virtual void PaintComboListItem(HDC DC, HBRUSH Brush, const TRect& R, const String& Text, bool Lowered) const;
  // Edit items: the caption and icon parts before the control draws its frame, value and button.
  virtual TRect EditFrameMargins(Integer PaintType) const { (void)PaintType; return TRect{2, 2, 2, 2}; }
  virtual Integer MenuEditCaptionIndent(const TdxBarItemControlDrawParams& P) const { (void)P; return 2; }
  virtual Integer EditCaptionIndentNoIcon(const TdxBarEditLikeControlDrawParams& P) const { (void)P; return 2; }
  virtual Integer EditCaptionRightIndent() const { return 4; }
  virtual TRect MenuEditPartIndents(const TdxBarItemControlDrawParams& P) const { (void)P; return TRect{4, 0, 0, 0}; }
  Integer EditCaptionLeftIndent(const TdxBarEditLikeControlDrawParams& P) const;
  // The caption part's indents, or the icon's (centred in its part) when Caption is false.
  TRect EditPartIndents(const TdxBarEditLikeControlDrawParams& P, bool Caption) const;
  virtual HBRUSH EditCaptionBandBrush(const TdxBarItemControlDrawParams& P) const { return BarBrush(P); }
  virtual bool IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const;
  virtual bool IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const;
  virtual bool PaintsMenuEditIconColumn() const { return false; }
  // 0 the plain icon, 1 the selected one.
  virtual Integer EditIconStyle(const TdxBarItemControlDrawParams& P) const { (void)P; return 0; }
  // The backgrounds around the value area of the edit item in R.
  virtual void PaintEditPartBackgrounds(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  // The value area with its frame: part 0 grown by the frame margins, reaching over the buttons.
  TRect EditAreaRect(const TdxBarEditLikeControlDrawParams& P) const;
  // Whether an edit item shows its icon at all.
  virtual bool EditShowsIcon(const TdxBarItemControlDrawParams& P) const { (void)P; return false; }
  // The header of a date navigator.
  virtual TColor NavigatorHeaderBackColor() const { return clBtnFace; }
  // Makes a control's look and feel follow the manager's style.
  virtual void AdoptManagerLookAndFeel(TdxBarManager* AManager, TcxLookAndFeel* ALookAndFeel) const;
  virtual void FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  // Both clip their part out of the DC afterwards, so the control's own drawing keeps off it.
  void PaintEditCaption(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  void PaintEditIcon(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  void PaintEditItem(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const;

  // Part rectangles of edits, combos and colour combos from the control's rectangle.
  virtual TRect EditTextVerticalMargins() const { return TRect{0, 2, 0, 2}; }  // top and bottom used
  virtual TRect EditAreaMargins(Integer PaintType) const { return EditFrameMargins(PaintType); }
  Integer EditItemHeight(Integer TextHeight) const;
  virtual Integer ComboButtonGap() const { return 1; }
  void CalculateEditControlParts(TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  void CalculateComboParts(TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  void CalculateColorComboParts(TdxBarColorComboControlDrawParams& P, const TRect& R) const;
  bool HasCustomColorButton(const TdxBarEditLikeControlDrawParams& P) const { return P.Parts[4].right > P.Parts[4].left; }
  // Widens an edit frame over the custom colour button where the look joins them.
  void ExtendOverCustomColorButton(const TdxBarEditLikeControlDrawParams& P, TRect& R) const;
  // Combo buttons: frame and face (R shrinks inside; a dropped-down button's content moves), the
  // arrow's colour and the face's brush.
  virtual void PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const {
    (void)P, (void)R, (void)Brush;
  }
  virtual TColor ComboArrowColor(const TdxBarItemControlDrawParams& P) const { (void)P; return clBtnText; }
  virtual HBRUSH ComboButtonBrush(const TdxBarItemControlDrawParams& P) const { return ItemBrush(P); }
  // A down arrow of the given size; greyed when the item is disabled outside the flat looks.
  void DrawLargeItemArrow(const TdxBarItemControlDrawParams& P, const TRect& R, TColor Color, Integer Size) const;
  // Spin edits: the arrow of a button of this height, the margins and both button rectangles
  // (1 upper, 2 lower; empty when they would take half the control).
  TSize SpinArrowSize(Integer Height) const;
  virtual TRect SpinButtonsMargins(Integer PaintType) const { (void)PaintType; return TRect{1, 0, 1, 0}; }
  virtual TRect SpinButtonsRect(const TdxBarEditLikeControlDrawParams& P, const TRect& R, Integer Button) const;
  // Parts 3 and 4 become the buttons, part 0 ends before them.
  virtual void LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const;
  virtual void SpinEditAreaRight(const TdxBarEditLikeControlDrawParams& P, TRect& R) const;
  // Where the button's triangle starts: its base's left end.
  virtual TPoint SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const;
  // A spin button's state: 4 disabled, 3 pressed, 2 hot, 1 normal.
  virtual Integer SpinButtonState(const TdxBarItemControlDrawParams& P, Integer Button) const;
  // An edit button's frame and the area behind it; the base draws neither (Inner stays R).
  virtual void PaintEditButtonFrame(const TdxBarItemControlDrawParams& P, Integer State, TRect& Inner, TRect& R) const {
    (void)P, (void)State;
    Inner = R;
  }
  virtual void PaintEditButtonAreaBackground(const TdxBarItemControlDrawParams& P, Integer State,
                                             const TRect& R) const {
    (void)P, (void)State, (void)R;
  }
  // The triangle of a spin button from its start, W wide, pointing up or down.
  virtual void DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W, bool Up) const;

  // Colour combos: the custom colour button cut off the right end, its three dots, the sample.
  virtual TRect DropDownPartOffsets(Integer PaintType) const { (void)PaintType; return TRect{1, 2, 1, 2}; }
  virtual bool JoinsSplitButtonParts() const { return false; }
  virtual Integer ScaleMetric(Integer Value) const { return Value; }
  virtual Integer CustomColorButtonWidth(Integer PaintType, const TRect& R) const;
  // A combo's arrow button for the width of the editor font's "0".
  virtual Integer ComboDropDownButtonWidth(Integer DigitWidth) const { return 2 * DigitWidth - 1; }
  // Empty (left = right) when the combo hides the button or it would take half the control.
  TRect SplitCustomColorButton(const TdxBarColorComboControlDrawParams& P, const TRect& R) const;
  virtual void FillItemPartBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  void DrawEllipsisDots(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  virtual void PaintColorComboDropDown(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  virtual void PaintColorComboSample(const TdxBarColorComboControlDrawParams& P, const TRect& R) const;

  // Date navigator buttons: the caption centred in COLOR_BTNTEXT on COLOR_BTNFACE.
  void DrawCenteredText(HDC DC, const TRect& R, bool Opaque, const String& Text, Integer Offset) const;
  virtual void PaintDateNavigatorButton(HDC DC, const TRect& R, bool Pressed, const String& Caption) const;
  virtual bool DateNavigatorFlatStyle() const { return false; }

  // The minimize, restore and close buttons of a maximized child form on the main menu bar
  // (Button 0, 1, 2; State 0 normal, 1 inactive, 2 hot, 3 down, 4 pressed).
  virtual void PaintMDIChildCaptionButton(HDC DC, const TRect& R, Integer Button, Integer State, bool FlatClose,
                                          const TdxBarWindowMetrics& Window) const;
  // The edges a classic menu draws around its pale entries; the other looks draw none.
  virtual void PaintMenuItemEdge(HDC DC, const TdxBarMenuItemEdge& E) const { (void)DC, (void)E; }
  // A detachable menu: its drag bar's frame under the window frame, then the drag bar itself.
  virtual void PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                        const TdxBarWindowMetrics& Window) const;
  virtual void FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool Hot,
                                  const TdxBarWindowMetrics& Window) const;
  // Window: the menu the button lies on, whose bands run on under it.
  virtual void PaintScrollButtonBackground(HDC DC, const TRect& R, bool CanScroll,
                                           const TdxBarWindowMetrics& Window) const {
    (void)DC, (void)R, (void)CanScroll, (void)Window;
  }
  // A menu's scroll buttons: the strip's background, then a triangle pointing up (top button) or
  // down, its size from the menu's text size.
  virtual Integer ScrollArrowSize(Integer TextSize) const { return TextSize / 3 - 1; }
  void DrawScrollButton(HDC DC, const TRect& R, bool Top, Integer TextSize, bool CanScroll,
                        const TdxBarWindowMetrics& Window = TdxBarWindowMetrics()) const;
  // Skin scroll buttons lie outside the item area and step more slowly.
  virtual bool UsesSkinScrollButtons() const { return false; }
  // Under the bottom scroll button, when the entry next to it starts a run of pale entries: the
  // line at that entry's top (one pixel wider each side) gets the window's background and is
  // clipped out, so no run edge shows through.
  virtual void DrawScrollButtonSeparator(HDC DC, const TRect& NeighbourRect, bool NeighbourStartsRun,
                                         const TdxBarWindowMetrics& Window) const;
  // The entry hidden under a scroll button (Button, as given to DrawScrollButton): its whole row
  // gets the window's background, so no part of it shows past the strip; the arrow stays.
  virtual void DrawScrollNeighbourItem(HDC DC, const TRect& ItemRect, const TRect& Button, bool Top,
                                       Integer TextSize, const TdxBarWindowMetrics& Window) const;
  // A mark whose state changed: a docked bar's mark rectangle is invalidated without erasing, a
  // floating bar's caption mark is drawn at once through PaintCaptionMark on a window DC.
  virtual void RepaintToolbarMark(HWND Wnd, bool Docked, const TRect& MarkRect,
                                  const std::function<void(HDC)>& PaintCaptionMark) const;
  // The button that shows a menu's full list: the menu's background (DrawBackground), the hot
  // frame when hot, then the double chevron.
  void DrawSubMenuExpandButton(HDC DC, const TRect& R, bool Hot, const TdxBarWindowMetrics& Window) const;
  virtual void DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const;
  virtual void DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const;

  // Status-bar-like bars: the strip above the content and the size grip in its bottom-right
  // corner, both over the window's background.
  Integer StatusBarTopStripHeight() const { return 2; }
  virtual TRect StatusBarContentMargins() const { return TRect{}; }
  TSize SizeGripSize() const;
  void PaintStatusBarTopStrip(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const;
  void PaintStatusBarSizeGrip(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const;

  // Drop-down windows (combo lists, date and tree pop-ups): the client rectangle inside the
  // one-pixel frame and the size-grip panel, which lies at the top when the window opened above
  // its control; answers the grip's corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
  Integer DropDownWindowNCSize(TRect& R, bool HasPanel, const TRect& ControlRect, const TRect& WindowRect) const;
  // Frame, panel, grip and close button in window coordinates; the grip and close rectangles
  // come back in client coordinates (empty without panel).
  // The close button is raised while hot and sunken (its glyph pushed) while also held, except in
  // the flat looks, which keep it flat.
  virtual void PaintDropDownWindowNC(HDC DC, const TRect& WindowRect, const TRect& ClientRect, bool HasPanel,
                                     Integer Corner, bool BothScrollBars, TRect& GripRect, TRect& CloseRect,
                                     bool CloseHot = false, bool ClosePressed = false) const;

  // Hints: the view info a bar window's hint gets, and where its window goes (the cursor moved
  // 20 pixels down); a bar window's hint of the given height may be placed anew by the window.
  virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& HintText,
                                                       const String& ShortCutText, TdxBarScreenTip* AScreenTip) const;
  TPoint HintWindowPosition(TPoint Cursor) const { return TPoint{Cursor.x, Cursor.y + 20}; }
  virtual TPoint HintWindowPosition(TCustomdxBarControl* BarControl, const TRect& ItemScreenRect, Integer Height,
                                    TPoint Cursor) const {
    (void)BarControl, (void)ItemScreenRect, (void)Height;
    return HintWindowPosition(Cursor);
  }
  // The shape of a temporary bar's window (window coordinates); plain rectangles keep none.
  virtual void ShapeTemporaryBarWindow(HWND Wnd, const TRect& R, bool Redraw) const { (void)Wnd, (void)R, (void)Redraw; }

  // Screen tips
  virtual TColor ScreenTipTitleColor() const { return clDefault; }
  virtual TColor ScreenTipDescriptionColor() const { return clDefault; }
  Integer ScreenTipFooterLineHeight() const { return 3; }
  virtual void PaintScreenTipBackground(HDC DC, const TRect& R) const { (void)DC, (void)R; }
  virtual void PaintScreenTipFooterLine(HDC DC, const TRect& R) const { (void)DC, (void)R; }
};

// The classic 3D look: raised and sunken edges, dithered down states, embossed disabled parts.
class TdxBarStandardPainter : public TdxBarPainter {
public:
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  // The links of a detachable menu start right under its caption's frame.
  TRect SubMenuItemsMarginsFor(bool Detachable) const override {
    TRect m = SubMenuItemsMargins();
    if (Detachable) m.top = 0;
    return m;
  }
  bool StandardStyleFlag() const override { return true; }
  bool SpareStandardFlag() const override { return true; }
  bool NonClassicStyleFlag() const override { return false; }
  bool OffersCustomizeMark() const override { return false; }
  bool GapBeforeLightItemRuns() const override { return true; }
  bool UsesSystemCloseHitTest() const override { return true; }
  TRect ItemCaptionMargins() const override { return TRect{2, 1, 2, 1}; }
  Integer PressedGlyphShift() const override { return 1; }
  Integer SelectedGlyphShift(bool) const override { return 1; }
  Integer HasBarBorderEdge() const override { return 1; }
  Integer BarCaptionLeftIndent() const override { return 2; }
  Integer DragGripWidth() const override { return 2 * DragGripLineWidth() + BarCaptionLeftIndent() + 1; }
  // The raised frame of a floating bar stands off its links.
  Integer FloatingBarExtraSideWidth() const override { return 4; }
  Integer FloatingBarExtraTopHeight() const override { return 2; }
  Integer FloatingBarExtraBottomHeight() const override { return 1; }
  Integer MenuArrowIndent() const override { return 2; }
  Integer MenuSeparatorIndent() const override { return 2; }
  Integer SubMenuInnerMargin() const override { return 2; }
  void FillShadowRect(HDC DC, const TRect& R) const override;
  void DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                          HBRUSH Brush) const override;
  HBRUSH ItemBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const override;
  void PaintTickShape(HDC DC, bool Enabled, Integer X, Integer Y, Integer Scale) const override;
  void DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  void DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected, bool Enabled,
                     TRect R) const override;
  void PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                   HBRUSH Brush) const override;
  void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect, TdxBarDockingStyle Docking,
                           bool IsMainMenu, bool ShowGrip, const TRect& Mark = TRect{},
                           Integer MarkState = 0) const override;
  void PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                             const TCustomdxBarControl* BarControl = nullptr) const override;
  // No frame: the mark lies on the window's own background.
  void DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                          bool Horizontal, bool PlainBorder = true) const override;
  // A raised edge instead of the frames.
  void PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const override;
  void PaintMDIChildCaptionButton(HDC DC, const TRect& R, Integer Button, Integer State, bool FlatClose,
                                  const TdxBarWindowMetrics& Window) const override;
  void PaintMenuItemEdge(HDC DC, const TdxBarMenuItemEdge& E) const override;
  void PaintFloatingCloseButton(HDC DC, const TRect& R, Integer State, bool Active) const override;
  TRect EditTextVerticalMargins() const override { return TRect{0, 0, 0, 2}; }
  bool IsSmallCaption(const TRect&) const override { return false; }
  // A floating caption's mark sits at its left end, 13 wide; the text starts right of it.
  TRect FloatingCaptionMarkRect(const TRect& Caption, bool ShowClose) const override;
  // Engraved: a highlight and a shadow stroke for each chevron.
  void DrawExpandChevron(HDC DC, const TRect& Mark, Integer Position, bool Horizontal) const override;
  void PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const override;
};

class TdxBarEnhancedPainter : public TdxBarStandardPainter {
public:
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  bool OffersCustomizeMark() const override { return true; }
  Integer BarCaptionLeftIndent() const override { return 1; }
  Integer DragGripWidth() const override { return DragGripLineWidth() + BarCaptionLeftIndent() + 2; }
  Integer MenuSeparatorIndent() const override { return 12; }
  void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect, TdxBarDockingStyle Docking,
                           bool IsMainMenu, bool ShowGrip, const TRect& Mark = TRect{},
                           Integer MarkState = 0) const override;
  void DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                          bool Horizontal, bool PlainBorder = true) const override;
  // The plain chevron in the text colour, as the base draws it.
  void DrawExpandChevron(HDC DC, const TRect& Mark, Integer Position, bool Horizontal) const override {
    TdxBarPainter::DrawExpandChevron(DC, Mark, Position, Horizontal);
  }
};

// The flat look: flat selection frames and fills from the manager's flat colours.
class TdxBarFlatPainter : public TdxBarPainter {
public:
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  Integer SubMenuClientFrameRaise() const override { return 0; }
  bool IsFlatStyle() const override { return true; }
  bool SpareFlatMenuFlag(Integer PaintType, bool Flag) const override { return PaintType == 1 && Flag; }
  bool FlatSeparatorStyle() const override { return true; }
  bool AlignsQuickPopupLeft() const override { return true; }
  Integer ContainerExtraWidth() const override { return 9; }
  // The main menu bar's captions sit 8 pixels lower.
  Integer TextVerticalShift(const TdxBarItemControlDrawParams& P) const override;
  Integer MenuExtraIndent(const TdxBarItemControlDrawParams& P) const override {
    return P.PaintType == 1 ? P.Window.MenuRowTextSize + 3 : 0;
  }
  // The main menu bar and status-bar-like bars keep the button face.
  HBRUSH BarControlBrush(bool IsMainMenu, bool StatusBarLike) const override;
  HBRUSH QuickCustomizationBrush() const override { return GetSysColorBrush(COLOR_WINDOW); }
  // A mark glyph made even from 5 on; the cell grows round an odd glyph.
  Integer MenuMarkGlyphSize(Integer CellSize) const override;
  void SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize, Integer& ArrowWidth) const override;
  Integer BaseTextHeight() const override { return 20; }
  // The cell stays a pixel inside the entry's ring, its icon area two narrower.
  TRect MenuIconCellRect(const TRect& ItemRect, Integer IconAreaSize) const override {
    return TdxBarPainter::MenuIconCellRect(TRect{ItemRect.left + 1, ItemRect.top + 1, ItemRect.right - 1, ItemRect.bottom - 1},
                                           IconAreaSize - 2);
  }
  TRect MenuCaptionCellRect(const TdxBarItemControlDrawParams& P, const TRect& R) const override {
    return TdxBarPainter::MenuCaptionCellRect(P, TRect{R.left, R.top + 1, R.right - 1, R.bottom - 1});
  }
  void SubMenuDragBarInsets(TRect& R) const override { InflateRect(&R, -2, -2); }
  bool InPlaceSubItemArrowPlain(const TdxBarItemControlDrawParams& P) const override;
  // An unselected row's square gets a ring of the window's background and shrinks inside it; a
  // selected row is framed, with a two-pixel strip of the selection right of its square.
  Integer QuickCustomizationCheckRect(const TdxBarItemControlDrawParams& P, bool Selected, TRect& R) const override;
  void FrameQuickCustomizationCheck(const TdxBarItemControlDrawParams& P, bool Selected, const TRect& Check,
                                    const TRect& Row) const override;
  Integer SpareMenuOffset() const override { return 1; }
  bool FlatImageStyle() const override { return true; }
  Integer BarCaptionLeftIndent() const override { return 1; }
  Integer DragGripWidth() const override { return DragGripLineWidth() + BarCaptionLeftIndent() + 2; }
  // A one-pixel line in a narrower gap.
  Integer ToolbarGroupSeparatorSize() const override { return 5; }
  Integer ToolbarSeparatorLineOffset() const override { return (ToolbarGroupSeparatorSize() - 1) / 2; }
  Integer DropDownArrowWidth(TdxBarManager* AManager) const override {
    return TdxBarPainter::DropDownArrowWidth(AManager) - 1;
  }
  Integer LargeDropDownArrowWidth(TdxBarManager* AManager) const override {
    return TdxBarPainter::LargeDropDownArrowWidth(AManager) - 1;
  }
  bool FlatHotImages() const override { return true; }
  HBRUSH ToolbarBrush() const override;
  HBRUSH DownedItemBrush() const override;
  HBRUSH DownedSelectedItemBrush() const override;
  HBRUSH SelectedItemBrush() const override;
  HBRUSH ItemPartBrush(const TdxBarButtonLikeControlDrawParams& P) const override;
  HBRUSH ItemBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const override;
  // What an item at rest in a menu stands on behind its glyph: the look's toolbar brush.
  virtual HBRUSH MenuGlyphBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const {
    (void)P;
    return ToolbarBrush();
  }
  void FrameSelectedRect(HDC DC, const TRect& R) const override;
  Integer QuickCustomizationCheckRect(TdxBarItemControl* C, HDC DC, bool Selected, TRect& R) const override;
  void FrameQuickCustomizationCheck(TdxBarItemControl* C, HDC DC, bool Selected, const TRect& R,
                                    const TRect& ItemRect) const override;
  void DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                          HBRUSH Brush) const override;
  void DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  void DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected, bool Enabled,
                     TRect R) const override;
  void PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                   HBRUSH Brush) const override;
  bool ItemLooksDown(const TdxBarButtonLikeControlDrawParams& P) const override;
  void PaintTickShape(HDC DC, bool Enabled, Integer X, Integer Y, Integer Scale) const override;
  void DrawSunkenEdge(HDC DC, TRect& R) const override;
  void PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const override;
  void PaintMenuSeparatorLine(HDC DC, const TRect& R) const override;
  void PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                             const TBackgroundProc& Background = {}) const override;
  Integer MenuSeparatorIndent() const override { return 8; }
  Integer MenuArrowIndent() const override { return 1; }
  // A lowered button keeps a border edge round it.
  Integer HasBarBorderEdge() const override { return 1; }
  // On a white button face a selected mark's arrow stands out in the face colour.
  Integer MarkElementColorIndex(Integer State) const override;
  // Menu rows a pixel taller, their captions 6 pixels further from the icon column.
  Integer SubMenuRowTextHeight(HDC DC) const override { return BarRowTextHeight(DC) + 1; }
  Integer MenuCaptionLeftOffset(const TdxBarItemControlDrawParams& P) const override {
    return TdxBarPainter::MenuCaptionLeftOffset(P) + 6;
  }
  void AdjustMenuItemHeight(Integer& Height) const override { Height += 2; }
  // Menus of the flat looks leave room after the caption.
  void AdjustMenuItemWidth(Integer& Width) const override { Width += 9; }
  Integer MenuGroupSeparatorHeight() const override { return 5; }
  // Light runs keep no pixel of their own here: the gap ends at the entry's top.
  TRect MenuGroupSeparatorRect(const TRect& ItemRect, bool) const override {
    return TRect{ItemRect.left, ItemRect.top - MenuGroupSeparatorHeight(), ItemRect.right, ItemRect.top};
  }
  Integer SubMenuDragBarAreaHeight(Integer DragBarHeight) const override { return DragBarHeight + 1; }
  void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect, TdxBarDockingStyle Docking,
                           bool IsMainMenu, bool ShowGrip, const TRect& Mark = TRect{},
                           Integer MarkState = 0) const override;
  void PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                             const TCustomdxBarControl* BarControl = nullptr) const override;
  void DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const override;
  bool InPlaceSubItemTextSelected(const TdxBarItemControlDrawParams& P) const override {
    return P.DrawSelected && FlatAndNotHighContrast();
  }
  // One ring: the selection frame, the window's background in a menu, else the bar's.
  void PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const override;
  TColor FloatingCaptionColor(bool Active) const override;
  TColor CaptionButtonColor(Integer State) const override;
  // The face, then a cross two pixels thick.
  void PaintFloatingCloseButton(HDC DC, const TRect& R, Integer State, bool Active) const override;
  void DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                          bool Horizontal, bool PlainBorder = true) const override;
  HBRUSH SubMenuBackgroundBrush() const override;
  void PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu = nullptr) const override;
  void PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                               const TCustomdxBarControl* SubMenu = nullptr) const override;
  void PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const override;
  // The frame of a dropped-down button joined to its open menu: open on the menu's side, only
  // where the menu (Popup, when given) touches it.
  // OwnerLink: the item itself opens the menu (not the arrow half of a split button).
  void PaintOwnerJoinedFrame(HDC DC, const TRect& R, TdxBarDockingStyle MenuSide, bool OwnerLink = false,
                             const TCustomdxBarControl* Popup = nullptr) const;
  // The joined frame's parts: its outline, and the side it shares with the open menu.
  virtual void FrameWithBorderBrush(HDC DC, const TRect& R) const;
  virtual void FillJoinedEdge(HDC DC, const TRect& Edge, TdxBarDockingStyle MenuSide, bool OwnerLink) const;
  // A mark whose popup is open: the joined frame, its inside in the connector colour.
  virtual void PaintOpenMarkFrame(HDC DC, const TRect& R, TdxBarDockingStyle PopupSide,
                                  const TCustomdxBarControl* Popup = nullptr) const;
  // The side of an element its open popup lies against; Usual while none is known to touch it.
  static TdxBarDockingStyle OpenPopupSide(const TCustomdxBarControl* Popup, TdxBarDockingStyle Usual);
  // The ring of a static item's border.
  virtual HBRUSH StaticBorderBrush() const;
  // The frame round the drop-down half of a split button (R already joined to the button half).
  virtual void PaintDropDownPartFrame(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                      HBRUSH Brush) const;
  // A toolbar button whose menu is open is drawn plain inside one joined frame around both parts.
  void PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  virtual TColor SeparatorLineColor() const;
  // The frame colour of a selected element: the highlight colour, or the highlight text colour
  // when the button face is black (high contrast).
  virtual TColor SelectionFrameColor() const;
  void PaintComboListItem(HDC DC, HBRUSH Brush, const TRect& R, const String& Text, bool Lowered) const override;
  TRect EditFrameMargins(Integer) const override { return TRect{1, 1, 1, 1}; }
  // The caption mark sits at the caption's right end: the text starts 2 pixels further in than
  // a caption's without mark and stops at the mark.
  void FloatingCaptionTextLeft(const TRect& Mark, Integer& X, TRect& Caption) const override;
  // The caption mark on the face of its state: hot and pressed in a selection frame.
  // With a close button the column between the mark and the button takes the caption colour.
  void PaintFloatingCaptionMark(HDC DC, HBRUSH Brush, const TRect& R, bool Active, Integer State,
                                bool ShowClose = false, const TCustomdxBarControl* Popup = nullptr) const override;
  void PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const override;
  TColor ComboArrowColor(const TdxBarItemControlDrawParams& P) const override;
  HBRUSH ComboButtonBrush(const TdxBarItemControlDrawParams& P) const override;
  // The upper button reaches a pixel further down: both share a border line.
  void LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const override;
  TPoint SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const override;
  void DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W, bool Up) const override;
  Integer MenuEditCaptionIndent(const TdxBarItemControlDrawParams& P) const override;
  Integer EditCaptionIndentNoIcon(const TdxBarEditLikeControlDrawParams&) const override { return 6; }
  Integer EditCaptionRightIndent() const override { return 5; }
  TRect MenuEditPartIndents(const TdxBarItemControlDrawParams&) const override { return TRect{7, 0, 0, 0}; }
  HBRUSH EditCaptionBandBrush(const TdxBarItemControlDrawParams& P) const override { return ItemBrush(P); }
  bool IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const override;
  Integer EditIconStyle(const TdxBarItemControlDrawParams& P) const override;
  void FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  bool DateNavigatorFlatStyle() const override { return true; }
  void DrawScrollButtonSeparator(HDC, const TRect&, bool, const TdxBarWindowMetrics&) const override {}
  void PaintDateNavigatorButton(HDC DC, const TRect& R, bool Pressed, const String& Caption) const override;
  // The glyph without its frame over the window's background, or over a selection.
  void PaintMDIChildCaptionButton(HDC DC, const TRect& R, Integer Button, Integer State, bool FlatClose,
                                  const TdxBarWindowMetrics& Window) const override;
  void PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                const TdxBarWindowMetrics& Window) const override;
  void FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool Hot,
                          const TdxBarWindowMetrics& Window) const override;
};

class TdxBarOffice11Painter : public TdxBarFlatPainter {
public:
  TdxBarOffice11Painter();
  ~TdxBarOffice11Painter() override;
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  bool Office11StyleFlag() const override { return true; }
  bool SpareEditStateFlag(Integer State) const override { return State == 0 || State == 3; }
  HBRUSH OwnerConnectorBrush(TdxBarManager* AManager) const override;
  HBRUSH QuickCustomizationBrush() const override { return SubMenuBackgroundBrush(); }
  // The strip takes the menu's own colour.
  void FillOwnerConnectorStrip(const TCustomdxBarControl* BarControl, HDC DC) const override;
  // A menu's progress item without an icon stands in by the menu's left area.
  Integer ProgressMenuIndent(const TdxBarProgressControlDrawParams& P) const override {
    return P.PaintType == 1 && !(P.ViewStructure & 1) ? SubMenuLeftAreaWidth(0, P.Window.IconAreaSize) : 0;
  }
  void SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize, Integer& ArrowWidth) const override;
  void SubMenuDragBarInsets(TRect& R) const override { InflateRect(&R, -2, -4); }
  bool FadesDisabledImages(TdxBarManager*) const override { return true; }
  bool UsesThemedBackground() const override { return true; }
  void FillBarBackground(HDC DC, HBRUSH Brush, const TRect& OriginRect, const TRect& DestRect, TBitmap* Cache,
                         TdxBarDockingStyle Docking) const override;
  bool FlatImageStyle() const override { return false; }
  bool FlatHotImages() const override { return false; }
  bool AllowsShadows() const override;
  bool HasBarShadow(const TCustomdxBarControl* BarControl) const override;
  // The grip stands further in than the flat look's, by GripIndentExtra.
  Integer BarCaptionLeftIndent() const override {
    return TdxBarFlatPainter::BarCaptionLeftIndent() + GripIndentExtra();
  }
  virtual Integer GripIndentExtra() const { return 2; }
  // The palette's grip dots over R: stepping down for the grip of a horizontal bar, else rightward.
  virtual void PaintGripDots(HDC DC, bool Horizontal, const TRect& R) const;
  // The mark's colours in its state (0 normal, 1 selected, 2 pressed): its gradient's start and
  // end, the middle its inner corner blends with, and its outline.
  void MarkColors(Integer State, TColor& Start, TColor& End, TColor& Middle, TColor& Edge) const;
  // The mark's arrow (pointing down on a horizontal bar, else right) and its two chevrons, each
  // from its origin, in one colour.
  void PaintMarkArrow(HDC DC, Integer X, Integer Y, bool Horizontal) const;
  void PaintMarkChevrons(HDC DC, Integer X, Integer Y, bool Horizontal) const;
  Integer FloatingFrameWidth() const override { return 3; }
  Integer FloatingFrameHeight() const override { return 3; }
  Integer GriplessBarIndent() const override { return 2; }
  TRect DockedBarPadding(bool IsMainMenu, TdxBarDockingStyle Docking) const override;
  TRect DockedBarBorderRect(bool IsMainMenu, TdxBarDockingStyle Docking) const override {
    return DockedBarPadding(IsMainMenu, Docking);
  }
  TColor ItemTextColor(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat) const override;
  void GrayedCaptionColors(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat, TColor& C1,
                           TColor& C2) const override;
  HBRUSH ToolbarBrush() const override;
  HBRUSH DownedItemBrush() const override;
  HBRUSH DownedSelectedItemBrush() const override;
  HBRUSH SelectedItemBrush() const override;
  HBRUSH ItemPartBrush(const TdxBarButtonLikeControlDrawParams& P) const override;
  void FrameSelectedRect(HDC DC, const TRect& R) const override;
  void FrameQuickCustomizationCheck(TdxBarItemControl* C, HDC DC, bool Selected, const TRect& R,
                                    const TRect& ItemRect) const override;
  void DrawArrowMark(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Direction) const override;
  void DrawArrowMarkEx(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Size, Integer Direction,
                       bool NoEmboss = true, bool Highlighted = false) const override;
  void DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                          HBRUSH Brush) const override;
  void DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  void DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected, bool Enabled,
                     TRect R) const override;
  void PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                             const TBackgroundProc& Background = {}) const override;
  // The expand picture in a square of the rectangle's height less 2.
  void DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const override;
  // The caption band on bar dark.
  void PaintSeparatorCaption(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const override;
  void PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking, bool IsMainMenu) const override;
  // A docked bar with a single border shows its own gradient, any other docked bar the dock's
  // background; a floating bar a gradient from top to bottom.
  void PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  // Floating: a gradient from bar light to bar dark down the client area, unless the window is a
  // popup copy or the manager gives bars a picture.
  void DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  bool ShowsDockBackground(const TdxBarControl* BarControl) const override;
  void PaintDockBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking) const override;
  // The outline of a docked toolbar: cut corners for ordinary bars, none for the main menu.
  void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect, TdxBarDockingStyle Docking,
                           bool IsMainMenu, bool ShowGrip, const TRect& Mark = TRect{},
                           Integer MarkState = 0) const override;
  TColor CaptionButtonColor(Integer State) const override;
  void PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                             const TCustomdxBarControl* BarControl = nullptr) const override;
  TColor FloatingCaptionColor(bool Active) const override;
  TColor FloatingCaptionTextColor() const override;
  void PaintFlatCaptionButtonFace(HDC DC, Integer State, const TRect& R) const override;
  // The flat caption on a line of bar light.
  void PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text, HFONT Font,
                               bool Active, bool ShowClose, Integer CloseState,
                               const TRect& Mark = TRect{}) const override;
  void DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                          bool Horizontal, bool PlainBorder = true) const override;
  void DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems, Integer State,
                     bool PlainBorder = false) const override;
  // The joined frame in the frame colour; its open side continues the button's gradient.
  void FrameWithBorderBrush(HDC DC, const TRect& R) const override;
  void FillJoinedEdge(HDC DC, const TRect& Edge, TdxBarDockingStyle MenuSide, bool OwnerLink) const override;
  HBRUSH StaticBorderBrush() const override;
  // The drop-down half of a split button: framed in the selection when lit, in the separator
  // colour in a menu, else on the bar's background.
  void PaintDropDownPartFrame(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                              HBRUSH Brush) const override;
  HBRUSH SubMenuBackgroundBrush() const override;
  // A heading row of an in-place sub-item at rest: the palette's own heading brush.
  HBRUSH InPlaceSubItemBrush() const override;
  void PaintSubMenuBackground(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems,
                              bool Pale = false) const override;
  void PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu = nullptr) const override;
  void PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                               const TCustomdxBarControl* SubMenu = nullptr) const override;
  void PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const override;
  // Unless the bar has a plain border, a docked mark reaches into the outline: a pixel before
  // the bar's near side and up to the far side's edge.
  TRect ToolbarMarkRect(const TdxBarControl* BarControl) const override;
  // A docked bar's mark reaches into its frame: the frame is repainted too.
  void RepaintToolbarMark(HWND Wnd, bool Docked, const TRect& MarkRect,
                          const std::function<void(HDC)>& PaintCaptionMark) const override;
  TColor SeparatorLineColor() const override;
  TColor SelectionFrameColor() const override;
  // The two gradient colours of a hot, pressed or down item (null: an item of no bar window).
  void SelectionColors(const TdxBarItemControl* ItemControl, bool Pressed, bool Selected, TColor& From,
                       TColor& To) const;
  void DockGradientColors(TdxBarDockingStyle Docking, TColor& From, TColor& To) const;
  bool PaintsMenuEditIconColumn() const override { return true; }
  bool EditShowsIcon(const TdxBarItemControlDrawParams& P) const override { return P.PaintType == 1; }
  TColor NavigatorHeaderBackColor() const override;
  Integer ComboDropDownButtonWidth(Integer) const override { return 13; }
  Integer SubMenuDragBarAreaHeight(Integer DragBarHeight) const override { return DragBarHeight + 5; }
  TColor DisabledEditBackgroundColor(const TdxBarItemControlDrawParams&) const override { return clBtnFace; }
  TColor DisabledEditTextColor() const override;
  // Selected: the selection frame; disabled: a frame in the disabled text colour; in a menu one
  // in the owner colour; else the bar's background ring.
  void PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const override;
  void PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const override;
  // The frame colour, then a pixel of the menu background: the combo's own colour stays inside.
  void PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const override;
  TColor ComboArrowColor(const TdxBarItemControlDrawParams& P) const override;
  HBRUSH ComboButtonBrush(const TdxBarItemControlDrawParams& P) const override;
  bool IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const override;
  bool IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const override;
  Integer EditCaptionIndentNoIcon(const TdxBarEditLikeControlDrawParams& P) const override;
  TRect MenuEditPartIndents(const TdxBarItemControlDrawParams& P) const override;
  void PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                const TdxBarWindowMetrics& Window) const override;
  // The drag bar in the owner colour, hot in the selection; grip dots along its middle.
  void FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool Hot,
                          const TdxBarWindowMetrics& Window) const override;
};

// Draws through the skin its owner offers; without a skin it draws as the Office 11 painter.
class TdxBarSkinnedPainter : public TdxBarOffice11Painter {
public:
  explicit TdxBarSkinnedPainter(TObject* AOwner = nullptr) : FOwner(AOwner) {}
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  TObject* Owner() const { return FOwner; }
  // The owner's skin, asked anew at every step; null when the owner offers none.
  IdxSkin* Skin() const { return dynamic_cast<IdxSkin*>(FOwner); }
  static constexpr Integer CaptionLines = 2;

  bool IsSkinPainter() const override { return Skin() != nullptr; }
  Integer SkinMetric9() const override;
  // The arrow as wide as the draw parameters keep it.
  Integer InPlaceSubItemArrowWidth(const TdxBarButtonLikeControlDrawParams& P) const override {
    return Skin() ? P.DropDownArrowSize.cx : TdxBarOffice11Painter::InPlaceSubItemArrowWidth(P);
  }
  bool SpareEditTrueFlag() const override { return Skin() ? false : TdxBarOffice11Painter::SpareEditTrueFlag(); }
  bool SpareEditSkinlessFlag() const override {
    return Skin() ? !HasNamedSkin() : TdxBarOffice11Painter::SpareEditSkinlessFlag();
  }
  bool SpareEditSelectedFlag(const TdxBarItemControlDrawParams& P) const override {
    return Skin() ? true : TdxBarOffice11Painter::SpareEditSelectedFlag(P);
  }
  bool SpareEditSkinlessOption() const override {
    return Skin() ? !HasNamedSkin() : TdxBarOffice11Painter::SpareEditSkinlessOption();
  }
  bool SpareEditStateFlag(Integer State) const override {
    return Skin() ? true : TdxBarOffice11Painter::SpareEditStateFlag(State);
  }
  void SpareEditSizeAdjust(Integer& Value) const override {
    if (Skin()) --Value;
  }
  // Large items take the window's row height as their icon column.
  Integer ItemIconColumnWidth(const TdxBarItemControlDrawParams& P) const override;
  void FillRectWithColor(HDC DC, const TRect& R, TColor Color) const override;
  // The spin triangle's shape with the skin's small glyph area seen through it.
  void DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W, bool Up) const override;
  bool ShowsControlShadow(const TCustomdxBarControl*) const override { return false; }
  bool AllowsLargeIcons() const override { return Skin() == nullptr; }
  TRect CaptionTextOffsets() const override;
  Integer DropDownArrowWidth(TdxBarManager* AManager) const override;
  Integer ButtonVerticalPadding() const override;
  Integer ButtonHorizontalPadding() const override;
  Integer ButtonHeightForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const override;
  Integer ButtonWidthForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const override;
  TSize ArrowGlyphSize() const override;
  Integer BarRowTextHeight(HDC DC) const override;
  // The bar's text height and, above and below, the column and row paddings (2 and 1).
  Integer SubMenuRowTextHeight(HDC DC) const override;
  Integer BaseTextHeight() const override;
  Integer HasBarBorderEdge() const override { return 0; }
  // With a skin the frame and caption are the skin's bar part.
  TRect BarNonClientBorders(const TdxBarNonClientQuery& Q) const override;
  TRect FloatingCaptionRect(const TRect& WindowRect) const override;
  TPoint HintWindowPosition(TCustomdxBarControl* BarControl, const TRect& ItemScreenRect, Integer Height,
                            TPoint Cursor) const override;
  void ShapeTemporaryBarWindow(HWND Wnd, const TRect& R, bool Redraw) const override;
  TColor ItemTextColor(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat) const override;
  void GrayedCaptionColors(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat, TColor& C1,
                           TColor& C2) const override;
  void AdjustItemWidth(const TdxBarItemControlDrawParams& P, Integer& Width) const override;
  TRect MeasureItemText(const TdxBarItemControlDrawParams& P) const override;
  void DrawItemCaptionText(const TdxBarItemControlDrawParams& P, TRect R, UINT Format,
                           Integer Alignment) const override;
  Integer LargeButtonGlyphLayout(const TdxBarButtonLikeControlDrawParams& P, const TRect& GlyphRect,
                                 TRect& TextRect) const override;
  void CalculateDropDownButtonParts(const TdxBarButtonLikeControlDrawParams& P, TRect Parts[2],
                                    const TRect& R) const override;
  void PlaceGlyph(const TdxBarItemControlDrawParams& P, TSize GlyphSize, TRect& R) const override;
  void DrawItemImage(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& ImageRect,
                     const TRect& Area) const override;
  void DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  void PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  void PaintDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, TRect R) const override;
  void PaintSplitDropDownPart(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  void PaintInlineDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  void PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                             const TBackgroundProc& Background = {}) const override;
  void PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking, bool IsMainMenu) const override;
  bool ShowsDockBackground(const TdxBarControl* BarControl) const override {
    return !Skin() && TdxBarOffice11Painter::ShowsDockBackground(BarControl);
  }
  // With a skin the bar's part is the whole background: a colour of the bar's own does not replace it.
  void PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  // A skin draws a docked bar's own layer.
  void DrawDockedBarBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  // And a floating one's.
  void DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override {
    if (Skin())
      TdxBarPainter::DrawBarBitmapBackground(BarControl, DC, R);
    else
      TdxBarOffice11Painter::DrawBarBitmapBackground(BarControl, DC, R);
  }
  using TdxBarOffice11Painter::DrawBarBackgroundLayer;
  // Skin part 1, hot (state 2) while the mouse is over the bar.
  void DrawBarBackgroundLayer(HDC DC, const TRect& R, TdxBarDockingStyle Docking, bool IsMainMenu,
                              Integer ViewState) const override;
  // The skin state of a bar window's view state: hot 2, else normal 0.
  static Integer BarState(Integer ViewState) { return ViewState == 1 ? 2 : 0; }
  void PaintProgressBar(const TdxBarProgressControlDrawParams& P, const TRect& R) const override;
  void FillProgressBarPart(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const override;
  void PaintProgressBarFill(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const override;
  void PaintScreenTipBackground(HDC DC, const TRect& R) const override;
  void PaintScreenTipFooterLine(HDC DC, const TRect& R) const override;
  // A screen tip instead of the plain hint.
  TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& HintText,
                                               const String& ShortCutText, TdxBarScreenTip* AScreenTip) const override;

  void DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems, Integer State,
                     bool PlainBorder = false) const override;
  void PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect, TdxBarDockingStyle Docking,
                           bool IsMainMenu, bool ShowGrip, const TRect& Mark = TRect{},
                           Integer MarkState = 0) const override;
  // A floating bar in the skin: part 1 over its frame and the caption text through the skin, kept
  // left of the close button.
  void PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                             const TCustomdxBarControl* BarControl = nullptr) const override;
  void PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text, HFONT Font,
                               bool Active, bool ShowClose, Integer CloseState,
                               const TRect& Mark = TRect{}) const override;
  bool DrawFloatingBarSkinCaption(HDC DC, const TRect& WindowRect, const TRect& ClientRect, const TRect& Buttons,
                                  const String& Text, HFONT Font, Integer ViewState) const override;
  void PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu = nullptr) const override;
  void PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                               const TCustomdxBarControl* SubMenu = nullptr) const override;
  void PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const override;
  TRect ApplicationMenuMargins() const override;
  // Skin part 452 around the menu's inner area.
  void PaintApplicationMenuFrame(HDC DC, const TRect& R) const override;
  // Skin part 458 with the glyph and caption centred together.
  void PaintApplicationMenuButton(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  // Two frames (colours 457, 456) around Rect, bands 453 above and 454 below, colour 455 beside.
  void PaintApplicationMenuBackground(HDC DC, const TRect& Rect, const TRect& Bounds, HBRUSH Brush) const override;
  void PaintExtraPaneSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R) const override;
  // The menu's bands: icon column, a two-pixel separator and the body (390 for all with large items).
  void PaintSubMenuBands(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems) const;
  void PaintSubMenuBackground(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems,
                              bool = false) const override {
    PaintSubMenuBands(DC, R, IconColumnWidth, LargeItems);
  }

  void PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const override;
  TColor EditFieldColor(const TdxBarItemControlDrawParams& P) const override;
  void PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const override;
  // With a skin: the edit box takes the whole control (no margins, no gap before its button,
  // one frame over a colour combo's two buttons), menu edits show their icon column, and the
  // parts round the box take the item's background.
  bool PaintsMenuEditIconColumn() const override { return true; }
  bool EditShowsIcon(const TdxBarItemControlDrawParams& P) const override;
  bool JoinsSplitButtonParts() const override { return Skin() != nullptr; }
  // A named skin's buttons are 19 wide; the unnamed one's arrow button is 8 wider than a digit.
  Integer CustomColorButtonWidth(Integer PaintType, const TRect& R) const override;
  Integer ComboDropDownButtonWidth(Integer DigitWidth) const override;
  Integer ComboButtonGap() const override { return Skin() ? 0 : TdxBarOffice11Painter::ComboButtonGap(); }
  TRect EditAreaMargins(Integer PaintType) const override;
  TRect DropDownPartOffsets(Integer PaintType) const override;
  TRect SpinButtonsMargins(Integer PaintType) const override;
  bool IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const override;
  bool IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const override;
  bool IsStaticBackgroundOpaque(const TdxBarStaticLikeControlDrawParams& P) const override;
  void PaintEditPartBackgrounds(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const override;
  // The skin's button face over the row round the box, the box's inside left out, and a line in
  // colour 425 along its top and bottom.
  void FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  TColor NavigatorHeaderBackColor() const override;
  // A named skin names the look and feel's skin; the unnamed one follows the themes or the style.
  void AdoptManagerLookAndFeel(TdxBarManager* AManager, TcxLookAndFeel* ALookAndFeel) const override;
  // The spin buttons lie inside the box's frame, the lower one starting where the upper ends.
  TRect SpinButtonsRect(const TdxBarEditLikeControlDrawParams& P, const TRect& R, Integer Button) const override;
  void LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const override;
  void SpinEditAreaRight(const TdxBarEditLikeControlDrawParams& P, TRect& R) const override;
  void PaintColorComboDropDown(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  void PaintColorComboSample(const TdxBarColorComboControlDrawParams& P, const TRect& R) const override;
  // An edit button's frame: Inner is R less the edit frame margins; the unnamed skin frames R in
  // colour 12 in the hot, pressed, dropped-down and down states, kept inside the edit box, and R
  // becomes Inner.
  void PaintEditButtonFrame(const TdxBarItemControlDrawParams& P, Integer State, TRect& Inner,
                            TRect& R) const override;
  // Named skin: the edit field colour; unnamed: part 11 in the state.
  void PaintEditButtonAreaBackground(const TdxBarItemControlDrawParams& P, Integer State,
                                     const TRect& R) const override;
  // Kind 3 a combo's button, 4 a colour combo's: frame, area, then part 13 or 14 of a named skin,
  // else the arrow or the three colour cells.
  void PaintSkinComboButton(const TdxBarItemControlDrawParams& P, Integer Kind, const TRect& R) const;
  // The unnamed skin's frame around the spin part.
  void PaintSpinFrame(const TdxBarItemControlDrawParams& P, const TRect& R) const;
  void PaintSpinButtonsBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const override;
  // Where a spin button's 5 x 3 arrow starts: centred, one pixel lower for the upper button.
  // Without a skin as the Office 11 look.
  TPoint SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const override;
  // The extra pane: part 410 along its left edge, colour 395 over the rest.
  void PaintExtraPane(HDC DC, const TRect& R) const;
  void PaintExtraPaneBackground(HDC DC, const TRect& R, HBRUSH Brush, TBitmap* Picture) const override;
  void PaintMenuSeparatorLine(HDC DC, const TRect& R) const override;
  Integer MenuArrowIndent() const override { return Skin() ? 2 : TdxBarOffice11Painter::MenuArrowIndent(); }
  Integer SubMenuInnerMargin() const override { return Skin() ? 0 : TdxBarOffice11Painter::SubMenuInnerMargin(); }
  // With a skin: rows as measured, the icon column of a sub-menu 2 wider (it takes the skin's
  // column padding), an arrow a row wide, a thin group gap over a two-pixel border, lower scroll
  // buttons.
  void AdjustMenuItemHeight(Integer& Height) const override;
  Integer SubMenuIconColumnWidth(Integer TextSize, bool LargeItems, bool InSubMenu, double Scale = 1.0) const override;
  Integer MenuArrowWidthFromText(Integer TextSize) const override;
  Integer MenuGroupSeparatorHeight() const override;
  Integer SubMenuBorderWidth() const override;
  Integer SubMenuDragBarAreaHeight(Integer DragBarHeight) const override;
  Integer SubMenuIconColumnExtent(Integer IconAreaSize) const override;
  Integer SubMenuColumnPadding() const override;
  Integer SubMenuRowPadding() const override;
  Integer ScrollButtonHeight(Integer TextSize) const override;
  Integer MenuCaptionLeftOffset(const TdxBarItemControlDrawParams& P) const override;
  // With a skin the entry cut to the icon area's width, as the plain looks have it; else as Office 11.
  TRect MenuIconCellRect(const TRect& ItemRect, Integer IconAreaSize) const override;
  Integer ScrollArrowSize(Integer TextSize) const override;
  // Skin part 3 in state 2; the chevron as part 442.
  void DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const override;
  void DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const override;
  // A one-pixel frame in the skin's colour 10 for every border style.
  void PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const override;
  // The skin's colour 20 under the caption.
  void PaintSeparatorCaption(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const override;
  // Selected: the menu selection; else skin part 380. The arrow: part 366 (right) or 365 (down).
  void PaintInPlaceSubItemBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override;
  void PaintInPlaceSubItemArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction,
                                const TRect& R) const override;
  // The skin's small arrow (part 366 pointing right for Direction 3, else 365) centred in Part.
  void PaintInPlaceArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction, const TRect& Part) const;
  Integer SpinButtonsWidth(Integer PaintType, const TRect& R) const override;
  void PaintSpinButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const override;
  void PaintComboDropDownButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Kind) const override;
  // Skin part 446, hot (state 2) only in the direction the menu can still scroll.
  void PaintScrollButtonBackground(HDC DC, const TRect& R, bool CanScroll,
                                   const TdxBarWindowMetrics& Window) const override;
  // With a skin the scroll buttons lie outside the links and step more slowly.
  bool UsesSkinScrollButtons() const override { return Skin() != nullptr; }
  // Skin scroll buttons hide no entry.
  void DrawScrollNeighbourItem(HDC, const TRect&, const TRect&, bool, Integer,
                               const TdxBarWindowMetrics&) const override {}
  // A detachable menu: inside the frame the skin's colour 375, then the drag bar at its top.
  void PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                const TdxBarWindowMetrics& Window) const override;
  // Skin part 370, hot in state 2.
  void FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool Hot,
                          const TdxBarWindowMetrics& Window) const override;
  // A skin with a name draws edits, spins and combo buttons from its parts 13 to 16.
  bool HasNamedSkin() const;

  // State rules
  static Integer ItemPartState(const TdxBarItemControlDrawParams& P, Integer Part);
  static Integer SelectionPartState(const TdxBarItemControlDrawParams& P, Integer Part);
  static Integer ButtonPartState(const TdxBarButtonLikeControlDrawParams& P, Integer Part);
  // Part 0 edit, 3 drop-down button, 4 colour drop-down.
  static Integer EditPartState(const TdxBarItemControlDrawParams& P, Integer Part, bool Editing);
  Integer SpinButtonState(const TdxBarItemControlDrawParams& P, Integer Button) const override;
  String ArrowSuffix(const TdxBarItemControlDrawParams& P) const;
  void DrawSkinArrow(HDC DC, const TRect& R, Integer State) const;
  void PaintTwoLineSeparator(HDC DC, const TRect& R, TColor Color1, TColor Color2, bool Horizontal) const;
  // Face, main half and drop-down half part ids for the draw parameters.
  void ButtonPartIDs(const TdxBarButtonLikeControlDrawParams& P, Integer& Face, Integer& Main,
                     Integer& DropDown) const;
  void PaintButtonParts(const TdxBarButtonLikeControlDrawParams& P) const;

private:
  void PaintButtonPart(const TdxBarButtonLikeControlDrawParams& P, Integer Part, Integer PartID) const;
  TObject* FOwner;
};

// A class reference of a bar look: its name and how to make a painter of it for an owner.
struct TdxBarPainterClassRec {
  const char* ClassName;
  TdxBarPainter* (*Create)(TObject* AOwner);
};
using TdxBarPainterClass = const TdxBarPainterClassRec*;
extern const TdxBarPainterClassRec TdxBarStandardPainterClassOf, TdxBarEnhancedPainterClassOf,
    TdxBarFlatPainterClassOf, TdxBarOffice11PainterClassOf;
// The painter class of each kind (0 standard, 1 enhanced, 2 flat, 3 themed, 4 Office 11, 5 the
// kind-5 class), and a new painter of it for the owner.
TdxBarPainterClass BarPainterClassOf(Integer Kind);
TdxBarPainter* CreateBarPainter(Integer Kind, TObject* AOwner = nullptr);
// The flat painter shared by the process, made on first use.
TdxBarPainter* GetBarFlatPainter();
void FinalizeBarPainters();
// The flat and Office 11 brushes the looks made for themselves.
void FinalizeSkinnedPainterBrushes();
// Side of the glyph area that skinned small glyphs take.
constexpr Integer dxBarSkinnedSmallGlyphSize = 16;
