// The owner-drawn tab control with tab rows on any side and a card below them, and the page
// control whose tabs are its sheets.
#pragma once

#include "ExtCtrls.h"
#include "ImgList.h"
#include "RzCommon.h"

enum TRzTabOrientation { toTop, toBottom, toLeft, toRight };
// The names run in the same order as the enumerators; a new enumerator needs its name added at the
// same position here, and the same goes for the pairs below.
VC_ENUM_NAMES(TRzTabOrientation, "toTop", "toBottom", "toLeft", "toRight")
enum TRzTabStyle { tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant };
VC_ENUM_NAMES(TRzTabStyle, "tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsBackSlant")
enum TRzTabSequence { tsStandard, tsReverse };
VC_ENUM_NAMES(TRzTabSequence, "tsStandard", "tsReverse")
enum TRzHorizontalAlignment { haLeft, haCenter, haRight };
VC_ENUM_NAMES(TRzHorizontalAlignment, "haLeft", "haCenter", "haRight")
enum TRzVerticalAlignment { vaTop, vaCenter, vaBottom };
VC_ENUM_NAMES(TRzVerticalAlignment, "vaTop", "vaCenter", "vaBottom")
enum TRzImagePosition { ipLeft, ipRight, ipTop, ipBottom, ipBack, ipStretch };
VC_ENUM_NAMES(TRzImagePosition, "ipLeft", "ipRight", "ipTop", "ipBottom", "ipBack", "ipStretch")
enum TRzTabHotTrackStyle { htsTab, htsText };
VC_ENUM_NAMES(TRzTabHotTrackStyle, "htsTab", "htsText")
enum TRzTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabledHighlight, tsDisabledShadow };
// All these enums are unscoped, so the ts names of tab styles, tab sequences and text styles share
// one scope, and a name used in one cannot be used again in another.
VC_ENUM_NAMES(TRzTextStyle, "tsHotTrack", "tsSelected", "tsUnselected", "tsDisabledHighlight", "tsDisabledShadow")

class TRzCustomTabControl;
class TRzTabSheet;

using TRzTabChangingEvent = Event<void(TObject*, Integer, bool&)>;
using TRzTabCloseEvent = Event<void(TObject*, bool&)>;
using TRzGetTextColorEvent = Event<void(TObject*, Integer, TRzTextStyle, TColor&, bool&)>;
using TRzPaintBackgroundEvent = Event<void(TObject*, TCanvas*, const TRect&, bool&)>;
using TRzPaintCardBackgroundEvent = Event<void(TObject*, TCanvas*, Integer, const TRect&, bool&)>;
using TRzPaintTabBackgroundEvent = Event<void(TObject*, TCanvas*, Integer, const TRect&, bool&)>;
using TRzTabOrderChangeEvent = Event<void(TObject*, Integer, Integer)>;

// The settings and placement of one tab, held as plain public fields. The object has no link to
// its control, so writing a field marks nothing dirty and repaints nothing by itself; code that
// changes a shown tab has to call InvalidateLayout or Redraw on the control.
class TRzTabData : public TPersistent {
  VC_DECLARE_CLASS(TRzTabData, TPersistent)
public:
  TRzTabData() = default;
  void Assign(TPersistent* Source) override;
  String Caption;
  TColor Color = clBtnFace;
  Integer DisabledIndex = -1;
  bool Enabled = true;
  String Hint;
  // Image lists count from 0, so -1 matches no picture and a new tab starts without one;
  // DisabledIndex starts the same way.
  Integer ImageIndex = -1;
  TRect RawRect{0, 0, 0, 0};
  bool Visible = true;
  // Rows count from 0, which fits the control's initial row count of 1.
  Integer Row = 0;
};

// Owns the tab data through unique_ptr. When the vector grows it moves the smart pointers, not the
// objects, so a pointer got from Items outlives later additions, but not the removal of its entry.
class TRzTabDataList : public TPersistent {
  VC_DECLARE_CLASS(TRzTabDataList, TPersistent)
public:
  TRzTabDataList() = default;
  ~TRzTabDataList() override { Clear(); }
  void Assign(TPersistent* Source) override;
  // The cast to a signed Integer lets callers compare the count with indexes that may be -1;
  // against an unsigned size, -1 would turn into a huge number.
  virtual Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // at checks the range: an index equal to Count throws std::out_of_range, and so does -1, which
  // becomes a huge size_t. The pointer is only lent; the list still owns the object.
  virtual TRzTabData* Items(Integer Index) const { return FItems.at(size_t(Index)).get(); }
  virtual void SetItems(Integer Index, TRzTabData* Value);
  TRzTabData* Add(TRzTabData* Item = nullptr);
  // Destroys every entry, so any TRzTabData pointer fetched earlier is dangling after this call.
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TRzTabData>> FItems;
};

class TRzTabColors : public TPersistent {
  VC_DECLARE_CLASS(TRzTabColors, TPersistent)
public:
  // The control may be null, as the default argument shows, so code that passes a colour change on
  // through FControl has to test it first.
  explicit TRzTabColors(TRzCustomTabControl* Control = nullptr) : FControl(Control) {}
  TColor HighlightBar() const { return FHighlightBar; }
  virtual void SetHighlightBar(TColor Value);
  TColor Shadow() const { return FShadow; }
  virtual void SetShadow(TColor Value);
  TColor Unselected() const { return FUnselected; }
  virtual void SetUnselected(TColor Value);

private:
  TRzCustomTabControl* FControl;
  // These are system colour constants rather than RGB values. They follow the user's Windows
  // colours and must be resolved with ColorToRGB before their channels are used in arithmetic.
  TColor FHighlightBar = clHighlight, FShadow = clBtnFace, FUnselected = clWindow;
};

// Works like TRzTabColors, for captions. The two disabled colours match tsDisabledHighlight and
// tsDisabledShadow in TRzTextStyle; there is no entry for tsHotTrack, as the hot colour is a
// property of the control itself.
class TRzTextColors : public TPersistent {
  VC_DECLARE_CLASS(TRzTextColors, TPersistent)
public:
  explicit TRzTextColors(TRzCustomTabControl* Control = nullptr) : FControl(Control) {}
  TColor DisabledHighlight() const { return FDisabledHighlight; }
  virtual void SetDisabledHighlight(TColor Value);
  TColor DisabledShadow() const { return FDisabledShadow; }
  virtual void SetDisabledShadow(TColor Value);
  TColor Selected() const { return FSelected; }
  virtual void SetSelected(TColor Value);
  TColor Unselected() const { return FUnselected; }
  virtual void SetUnselected(TColor Value);

private:
  TRzCustomTabControl* FControl;
  TColor FDisabledHighlight = clBtnHighlight, FDisabledShadow = clBtnShadow, FSelected = clBtnText,
         FUnselected = clBtnText;
};

VC_DECLARE_EXCEPTION(ERzTabError, Exception)

class TRzTabRegionCacheItem : public TObject {
public:
  // A GDI region is a bare handle that C++ does not release, so the item does it here. Removing an
  // item from the cache is therefore enough to free its region.
  ~TRzTabRegionCacheItem() override {
    if (FTabRegion) DeleteObject(FTabRegion);
  }
  // Takes over the handle. Holding A and given B, it deletes A and keeps B; given null, it deletes
  // what it held and is empty again.
  virtual void SetTabRegion(HRGN Region) {
    // The second test matters when the same handle is set again: without it the region would be
    // deleted and then stored as a dead handle.
    if (FTabRegion && FTabRegion != Region) DeleteObject(FTabRegion);
    FTabRegion = Region;
  }
  // The handle is lent. The caller must not delete it, nor pass it to a function that takes
  // ownership, such as SetWindowRgn, because the item deletes it later.
  HRGN TabRegion() const { return FTabRegion; }
  // Starting from -1 keeps an unfilled item from matching an empty rectangle at the origin, which
  // has all zeros.
  TRect TabRect{-1, -1, -1, -1};

private:
  HRGN FTabRegion = nullptr;
};

// Tab regions by client rectangle, most recently used first; owns every region it answers.
class TRzTabRegionCache : public TObject {
public:
  HRGN FindRegion(const TRect& R) const;
  void AddRegion(const TRect& R, HRGN Region);
  // Deletes all the regions through the items' destructors, so handles answered before are invalid
  // afterwards. The rectangle is the only key: when the shape of a tab changes but its bounds do
  // not, the cache has to be cleared, or a lookup would still find the old shape.
  void ClearRegions() { FItems.clear(); }
  Integer Capacity() const { return FCapacity; }
  // -1 keeps every region; 0 and values below -1 raise.
  void SetCapacity(Integer Value);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }

private:
  // Held by pointer so that changing the order moves only pointers. Copying an item would leave
  // two owners of one handle, and it would be deleted twice.
  std::vector<std::unique_ptr<TRzTabRegionCacheItem>> FItems;
  // The control keeps its own number for this in FTabRegionCacheSize, also 1 at the start; the two
  // must be changed together.
  Integer FCapacity = 1;
};

class TPopupMenu;

// The two arrow halves at the end of a single row of tabs that does not fit; a held half repeats.
class TRzTabScroller : public TCustomControl {
  VC_DECLARE_CLASS(TRzTabScroller, TCustomControl)
public:
  explicit TRzTabScroller(TComponent* AOwner);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TOrientation Orientation() const { return FOrientation; }
  virtual void SetOrientation(TOrientation Value);
  const TNotifyEvent& OnUpRightClick() const { return FOnUpRightClick; }
  void SetOnUpRightClick(const TNotifyEvent& Value) { FOnUpRightClick = Value; }
  const TNotifyEvent& OnDownLeftClick() const { return FOnDownLeftClick; }
  void SetOnDownLeftClick(const TNotifyEvent& Value) { FOnDownLeftClick = Value; }
  // Being pressed and having the pointer over the pressed half are kept as separate states, so
  // that sliding off a held half can be told from letting it go.
  bool Pressed() const { return FPressed; }
  bool InsideHalf() const { return FInsideHalf; }
  // 0 the lower or left half, 1 the upper or right one.
  Integer PressedHalf() const { return FPressedHalf; }
  // The drawn box of a half; the two share the middle line.
  TRect HalfRect(Integer Half);

protected:
  virtual void DownLeftClicked();
  virtual void UpRightClicked();
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  bool InHalf(Integer Half, Integer X, Integer Y);
  void HalfClicked();
  void RepeatTimerExpired(TObject*);
  TColor FFrameColor = clBtnShadow;
  TOrientation FOrientation = orHorizontal;
  TRzCustomTabControl* FTabControl;
  bool FPressed = false, FInsideHalf = false;
  Integer FPressedHalf = 0;
  TTimer* FRepeatTimer = nullptr;
  // Timer intervals in milliseconds. The long first wait keeps a simple click from repeating: a
  // half held for one second gets its first repeat at 400 and then one every 100, so seven by
  // 1000.
  Word FInitialDelay = 400, FRepeatInterval = 100;
  TNotifyEvent FOnUpRightClick, FOnDownLeftClick;
};

// Closes the current tab, as far as the control's OnClose allows.
class TRzTabCloseButton : public TCustomControl {
  VC_DECLARE_CLASS(TRzTabCloseButton, TCustomControl)
public:
  explicit TRzTabCloseButton(TComponent* AOwner);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TNotifyEvent& Value) { FOnClose = Value; }
  bool Pressed() const { return FPressed; }
  bool Inside() const { return FInside; }

protected:
  virtual void CloseClicked();
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TColor FFrameColor = clBtnShadow;
  TRzCustomTabControl* FTabControl;
  bool FPressed = false, FInside = false;
  TNotifyEvent FOnClose;
};

// Drops a menu of the visible tabs; choosing one selects it.
class TRzTabMenuButton : public TCustomControl {
  VC_DECLARE_CLASS(TRzTabMenuButton, TCustomControl)
public:
  explicit TRzTabMenuButton(TComponent* AOwner);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TPopupMenu* TabMenu() const { return FTabMenu; }
  bool Pressed() const { return FPressed; }
  bool Inside() const { return FInside; }
  // Public, so the menu can be opened from code as well as by a click on the button.
  void ShowTabMenu();

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  // The menu holds visible tabs only, so the position of an item is not its tab index: with tabs
  // 0, 1 and 2 and tab 1 hidden, the second item stands for tab 2.
  void TabMenuItemClick(TObject* Sender);
  TColor FFrameColor = clBtnShadow;
  TRzCustomTabControl* FTabControl;
  // Neither this pointer nor FTabControl has an initial value here, so the constructor must set
  // both before a paint or mouse method can read them.
  TPopupMenu* FTabMenu;
  bool FPressed = false, FInside = false;
};

// Keeps the tab data, works out the geometry, and paints and tracks the mouse for both concrete
// controls below. Placement is cached behind FLayoutDirty, so a change that affects it has to mark
// the layout dirty before the next query or paint relies on it. Descendants give the tabs a
// meaning by overriding virtual hooks, some of which are empty here.
class TRzCustomTabControl : public TCustomControl {
  VC_DECLARE_CLASS(TRzCustomTabControl, TCustomControl)
public:
  explicit TRzCustomTabControl(TComponent* AOwner);
  ~TRzCustomTabControl() override;
  void Loaded() override;
  // Rect comes by reference, so the area in which child controls are aligned can be narrowed here,
  // away from the tab strip, before the alignment is carried out.
  void AlignControls(TControl* AControl, TRect& Rect) override;

  TRzTabDataList* Tabs() const { return FTabs.get(); }
  // -1 means that no tab is current, which is also the state of a new control; test for it before
  // using the result as an index into Tabs.
  Integer TabIndex() const { return FTabIndex; }
  virtual void SetTabIndex(Integer Value);
  bool CanSelectTab(Integer Index);
  Integer TabAtPoint(Integer X, Integer Y);
  // The geometry queries are not const, so a call may do layout work. Do not call them from code
  // that is itself halfway through changing the layout without checking what they touch.
  TRect TabBounds(Integer Index);
  TRect TabAreaRect();
  TRect PageAreaRect();
  TRect RowCardRect(Integer Row);
  TRect PaintAreaRect();
  // The geometry is worked out in the strip's own coordinates, and this conversion takes it to the
  // control. Do not mix the two kinds of point: mouse positions and TabShapeClientPoints are in
  // client coordinates, TabShapePoints is not.
  TPoint ToClientPoint(TPoint P);
  TRect ToClientRect(const TRect& R);
  bool IsTabFullyShown(Integer Tab);
  Integer FirstVisibleTab();
  Integer LastVisibleTab();
  // Leaves two pixels on either side of a centred button: a strip 20 pixels thick gives 16. The
  // lower limit of 0 catches thin strips, where 3 would give -1, and the time before the first
  // layout, when FFixedDimension is still 0.
  Integer ButtonSize() const { return LargerOf(FFixedDimension - 4, 0); }
  Integer TabStripLength();
  // A plain read of the last calculated value, like FixedDimension and ScrollNeeded. While
  // LayoutDirty is true these may describe the previous layout.
  Integer RowCount() const { return FRowCount; }
  Integer FixedDimension() const { return FFixedDimension; }
  Integer FirstShownTab() const { return FFirstShownTab; }
  bool ScrollNeeded() const { return FScrollNeeded; }
  Integer HotTab() const { return FHotTab; }
  void ScrollTabs(bool Forward);
  // Whether the strip can scroll back or forward from where it is.
  bool CanScrollTabs(bool Forward);
  // Whether the scroller's upper or right half scrolls forward.
  bool UpRightScrollsForward() const;
  // The buttons at the end of the strip: null until first needed.
  TRzTabScroller* Scroller() const { return FScroller; }
  TRzTabCloseButton* CloseButton() const { return FCloseButton; }
  TRzTabMenuButton* MenuButton() const { return FMenuButton; }
  Integer CloseButtonSize() const;
  Integer MenuButtonSize() const;
  void InvalidateButtons();
  // The polygon of a tab in the strip's own coordinates, and on the control.
  std::vector<TPoint> TabShapePoints(Integer Index);
  std::vector<TPoint> TabShapeClientPoints(Integer Index);
  // When the region comes from the cache it is only lent, and a later addition may push it out, so
  // use it at once rather than storing it.
  HRGN TabRegion(Integer Index, const TRect& Bounds);
  TRzTabRegionCache* RegionCache() { return &FRegionCache; }
  void RecalculateLayout();
  void BringRowToFront(Integer Tab);
  virtual void Redraw();
  virtual void InvalidateLayout();
  bool LayoutDirty() const { return FLayoutDirty; }
  // A flat list in which opcodes and coordinates are all Integers. Opcode 0 has no point while the
  // others do, so it can only be read from the start, step by step: a number taken from the middle
  // may be either an opcode or a coordinate.
  const std::vector<Integer>& FrameCommands() const { return FFrameCommands; }
  // Recording only adds to the command list and needs no canvas. Order counts, since the list is
  // replayed in sequence and later lines cover earlier ones.
  void RecordTabOutline(Integer Index);
  void RecordCardFrame(Integer Row);
  void ReplayFrameCommands(TCanvas* Canvas);

// Builds an inline getter and declares a virtual setter: RZ_TAB_PROP(bool, HotTrack, FHotTrack)
// yields HotTrack() and SetHotTrack(bool). The field has to be declared separately, and each
// setter needs its own definition, which is where any repaint or new layout belongs.
#define RZ_TAB_PROP(Type, Name, Field) \
  Type Name() const { return Field; }  \
  virtual void Set##Name(Type Value);
  RZ_TAB_PROP(bool, AlignTabs, FAlignTabs)
  RZ_TAB_PROP(TColor, BackgroundColor, FBackgroundColor)
  RZ_TAB_PROP(bool, BoldCurrentTab, FBoldCurrentTab)
  RZ_TAB_PROP(bool, CardVisible, FCardVisible)
  RZ_TAB_PROP(Integer, CutCornerSize, FCutCornerSize)
  RZ_TAB_PROP(TColor, FlatColor, FFlatColor)
  RZ_TAB_PROP(Integer, FlatColorAdjustment, FFlatColorAdjustment)
  RZ_TAB_PROP(bool, HotTrack, FHotTrack)
  RZ_TAB_PROP(TColor, HotTrackColor, FHotTrackColor)
  RZ_TAB_PROP(TRzHotTrackColorType, HotTrackColorType, FHotTrackColorType)
  RZ_TAB_PROP(TRzTabHotTrackStyle, HotTrackStyle, FHotTrackStyle)
  RZ_TAB_PROP(TRzHorizontalAlignment, ImageAlignment, FImageAlignment)
  RZ_TAB_PROP(TRzVerticalAlignment, ImageAlignmentVertical, FImageAlignmentVertical)
  RZ_TAB_PROP(Integer, ImageMargin, FImageMargin)
  RZ_TAB_PROP(TRzImagePosition, ImagePosition, FImagePosition)
  RZ_TAB_PROP(Integer, Margin, FMargin)
  RZ_TAB_PROP(bool, MultiLine, FMultiLine)
  RZ_TAB_PROP(bool, ParentBackgroundColor, FParentBackgroundColor)
  RZ_TAB_PROP(Integer, RowIndent, FRowIndent)
  RZ_TAB_PROP(Integer, RowOverlap, FRowOverlap)
  RZ_TAB_PROP(bool, ShowCardFrame, FShowCardFrame)
  RZ_TAB_PROP(bool, ShowCloseButton, FShowCloseButton)
  RZ_TAB_PROP(bool, ShowMenuButton, FShowMenuButton)
  RZ_TAB_PROP(bool, ShowFocusRect, FShowFocusRect)
  RZ_TAB_PROP(bool, ShowFullFrame, FShowFullFrame)
  RZ_TAB_PROP(bool, ShowShadow, FShowShadow)
  RZ_TAB_PROP(bool, SoftCorners, FSoftCorners)
  RZ_TAB_PROP(Integer, TabHeight, FTabHeight)
  RZ_TAB_PROP(Integer, TabWidth, FTabWidth)
  RZ_TAB_PROP(bool, TabHints, FTabHints)
  RZ_TAB_PROP(TRzTabOrientation, TabOrientation, FTabOrientation)
  RZ_TAB_PROP(Integer, TabOverlap, FTabOverlap)
  RZ_TAB_PROP(TRzTabSequence, TabSequence, FTabSequence)
  RZ_TAB_PROP(TRzTabStyle, TabStyle, FTabStyle)
  RZ_TAB_PROP(TRzHorizontalAlignment, TextAlignment, FTextAlignment)
  RZ_TAB_PROP(TRzVerticalAlignment, TextAlignmentVertical, FTextAlignmentVertical)
  RZ_TAB_PROP(TOrientation, TextOrientation, FTextOrientation)
  RZ_TAB_PROP(bool, Transparent, FTransparent)
  bool UseColoredTabs() const { return FUseColoredTabs; }
  virtual void SetUseColoredTabs(bool Value);
  RZ_TAB_PROP(bool, UseGradients, FUseGradients)
  RZ_TAB_PROP(Integer, TabRegionCacheSize, FTabRegionCacheSize)
#undef RZ_TAB_PROP
  bool AllowTabDragging() const { return FAllowTabDragging; }
  // Only stores the flag, as it affects how later mouse input is treated and not how the tabs look
  // or where they lie.
  void SetAllowTabDragging(bool Value) { FAllowTabDragging = Value; }
  TCustomImageList* Images() const { return FImages; }
  // The image list is not owned. Changes inside it reach the control through FImagesLink, and its
  // destruction through Notification.
  virtual void SetImages(TCustomImageList* Value);
  TRzTabColors* TabColors() const { return FTabColors.get(); }
  virtual void SetTabColors(TRzTabColors* Value) { FTabColors->Assign(Value); }
  TRzTextColors* TextColors() const { return FTextColors.get(); }
  virtual void SetTextColors(TRzTextColors* Value) { FTextColors->Assign(Value); }

// The field name is made by putting F before the event name, so OnClose uses FOnClose, declared
// further down. The setter stores and nothing more: a paint handler attached at run time takes
// effect at the next paint, so call Redraw to see it at once.
#define RZ_TAB_EVENT(Type, Name) \
  const Type& Name() const { return F##Name; } \
  void Set##Name(const Type& Value) { F##Name = Value; }
  RZ_TAB_EVENT(TRzTabChangingEvent, OnChanging)
  RZ_TAB_EVENT(TNotifyEvent, OnChange)
  RZ_TAB_EVENT(TNotifyEvent, OnPageChange)
  RZ_TAB_EVENT(TNotifyEvent, OnTabClick)
  RZ_TAB_EVENT(TRzTabCloseEvent, OnClose)
  RZ_TAB_EVENT(TRzGetTextColorEvent, OnGetTextColor)
  RZ_TAB_EVENT(TRzPaintBackgroundEvent, OnPaintBackground)
  RZ_TAB_EVENT(TRzPaintCardBackgroundEvent, OnPaintCardBackground)
  RZ_TAB_EVENT(TRzPaintTabBackgroundEvent, OnPaintTabBackground)
  RZ_TAB_EVENT(TRzTabOrderChangeEvent, OnTabOrderChange)
#undef RZ_TAB_EVENT

  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // The drop marker's rectangle for a drag onto tab T.
  TRect DropMarkerRect(Integer T);

protected:
  virtual bool QueryChanging(Integer NewIndex);
  virtual bool QueryTextColor(Integer TabIndex, TRzTextStyle Style, TColor& Color);
  virtual void TabClicked();
  // The paint events hand their handler a bool by reference, and these wrappers return a bool, so
  // that the painter can learn whether the default fill is still needed.
  virtual bool DoPaintBackground(TCanvas* Canvas, const TRect& R);
  virtual bool DoPaintCardBackground(TCanvas* Canvas, Integer Row, const TRect& R);
  virtual bool DoPaintTabBackground(TCanvas* Canvas, Integer TabIndex, const TRect& R);
  // Showing and removing the marker are the same operation, so calls must come in pairs with the
  // same rectangle. FMarkerShown and FMarkerRect hold what is needed to undo the last one.
  virtual void ToggleDropMarker(const TRect& R);
  // Empty because this class cannot tell what a tab stands for; here, and in TRzTabControl, the
  // call removes nothing. The page control overrides it.
  virtual void RemoveCurrentTab() {}
  virtual void MoveCurrentTab(Integer) {}
  virtual void NotifyChange();
  virtual void HideAllTabs() {}
  virtual void ShowAllTabs() {}
  // Gets both positions, since after a move the old index belongs to another tab and can no longer
  // be found from the list.
  virtual void TabOrderChanged(Integer OldIndex, Integer NewIndex);
  virtual void PageChanged();
  virtual bool QueryClose();
  virtual void SetLayoutDirty(bool Value);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  // The VCL calls this with opRemove when a linked component is being destroyed. FImages is a raw
  // pointer and would dangle if it were not cleared at that point.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler& Filer) override;
  void CreateParams(TCreateParams& Params) override;
  void EndHotTrack();
  void KillHotTrackTimer();
  void DragScrollTimer(TObject*);
  // A cancelled drag does not reach DragDrop, so the drop marker and the scroll timer have to be
  // cleared from here too.
  void DragCanceled() override;
  bool FChangeApproved = false;
  bool FLoadingTabIndex = false;

private:
  struct TMeasured {
    Integer A = 0, B = 0;  // content size
  };
  // The weight is a parameter because bold text is wider: with BoldCurrentTab, a tab measured in
  // the normal weight would be too short once it became current.
  SIZE MeasureCaption(const String& Caption, bool Bold);
  TMeasured ContentSize(Integer Index);
  TSize TabSizeForContent(Integer A, Integer B);
  Integer TabOverlapFor(Integer X) const;
  Integer TabAreaThickness();
  TRect TabBoundsRaw(Integer Index);
  Integer StripOffset();
  void CalculateLayout();
  // Takes the same lengths as PlaceTabs. Both must see the same measurements, or tabs could be
  // placed in a row that the count does not include.
  Integer CountRows(const std::vector<Integer>& Lengths);
  void PlaceTabs(const std::vector<Integer>& Lengths);
  void AlignRows();
  void UpdateScrollNeeded();
  void RealignIfPageAreaChanged();
  // For toLeft and toRight the strip runs down the side, so length along the strip is a height and
  // thickness is a width; code that handles both directions asks this first.
  bool Vertical() const { return FTabOrientation == toLeft || FTabOrientation == toRight; }
  void PaintTabsAndCards(TCanvas* C);
  void PaintTab(TCanvas* C, Integer Index);
  void PaintCard(TCanvas* C, Integer Row);
  void FillTabBackground(TCanvas* C, Integer Index, const TRect& R);
  void PaintTabContent(TCanvas* C, Integer Index, const TRect& R);
  TRect TextRectOfTab(const TRect& C);
  void DrawCaptionLine(TCanvas* C, Integer X, Integer Y, TColor Color, const String& Line, bool Bold);
  HFONT MakeTabFont(bool Bold, bool Underline);
  void SelectTab(Integer Index, bool ByKey);
  // The pen to the frame colour (opcode 0, no point), or an opcode with its point.
  void AddFrameCommand();
  void AddFrameCommandAt(Integer Op, TPoint P);
  void RecordShadow(TPoint TL, TPoint TR, TPoint BR, TPoint BL);
  // Scroller and buttons
  void CreateScroller();
  void CreateCloseButton();
  void CreateMenuButton();
  void PlaceScroller();
  void PlaceCloseButton();
  void PlaceMenuButton();
  // Where a W x H element sits whose nearer edge lies Offset pixels in from the strip's end.
  TPoint StripButtonOrigin(Integer W, Integer H, Integer Offset);
  // The strip length the close and menu buttons take, gaps included.
  Integer ButtonsLength() const;
  void InvalidateCloseAndMenuButtons();
  // Has the shape of a TNotifyEvent so that it can serve as the close button's handler; the sender
  // is left unnamed because there is only one current tab to act on.
  void CloseCurrentTab(TObject*);
  void ScrollerDownLeftClick(TObject*);
  // Upper or right does not always mean forward; UpRightScrollsForward gives the direction to pass
  // to ScrollTabs, and the other half takes the opposite one.
  void ScrollerUpRightClick(TObject*);

  std::unique_ptr<TRzTabDataList> FTabs;
  std::unique_ptr<TBitmap> FBuffer;
  Integer FTabIndex = -1;
  Integer FFirstShownTab = 0;
  bool FScrollNeeded = false;
  Integer FRowCount = 1;
  Integer FHotTab = -1;
  // True from the start, so the first user of the geometry calculates it instead of trusting the
  // zeros and the row count of 1 set here.
  bool FLayoutDirty = true;
  bool FPaintedOnce = false;
  bool FHotTrackOnly = false;
  Integer FFixedDimension = 0;
  // The page area at the last alignment of the children. Comparing with it avoids a new alignment
  // when nothing moved, which matters because aligning can itself bring on further layout work.
  TRect FLastPageArea{0, 0, 0, 0};
  std::vector<Integer> FFrameCommands;
  TRzTabRegionCache FRegionCache;
  // A Windows timer identifier, not a component, so no owner frees it: it must be ended through
  // KillHotTrackTimer, and 0 means that none is running.
  UINT_PTR FHotTrackTimer = 0;
  // Keeps the control's own hint while TabHints puts a tab's hint in its place, so that it can be
  // put back afterwards.
  String FSavedHint;
  Integer FDragTab = -1;
  TTimer* FDragTimer = nullptr;
  Word FDragDelay = 400, FDragInterval = 300;
  Integer FDragTarget = -1;
  bool FMarkerShown = false;
  TRect FMarkerRect{0, 0, 0, 0};
  TRzTabScroller* FScroller = nullptr;
  TRzTabCloseButton* FCloseButton = nullptr;
  TRzTabMenuButton* FMenuButton = nullptr;

  bool FAlignTabs = false;
  TColor FBackgroundColor = clBtnFace;
  bool FBoldCurrentTab = false;
  bool FCardVisible = true;
  Integer FCutCornerSize = 6;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 0;
  bool FHotTrack = true;
  // A literal colour, unlike the system constants around it. TColor has blue in the high byte, so
  // this is red 240, green 155 and blue 20, an orange.
  TColor FHotTrackColor = 0x149BF0;
  TRzHotTrackColorType FHotTrackColorType = htctActual;
  TRzTabHotTrackStyle FHotTrackStyle = htsTab;
  TRzHorizontalAlignment FImageAlignment = haCenter;
  TRzVerticalAlignment FImageAlignmentVertical = vaCenter;
  Integer FImageMargin = 2;
  TRzImagePosition FImagePosition = ipLeft;
  TCustomImageList* FImages = nullptr;
  // Destroying a TChangeLink takes it off the image list's list of listeners, so the list does not
  // call a control that is gone.
  std::unique_ptr<TChangeLink> FImagesLink;
  Integer FMargin = 0;
  bool FMultiLine = false;
  bool FParentBackgroundColor = true;
  Integer FRowIndent = 5, FRowOverlap = 5;
  bool FShowCardFrame = true, FShowCloseButton = false, FShowMenuButton = false, FShowFocusRect = true;
  bool FShowFullFrame = true, FShowShadow = true, FSoftCorners = false;
  std::unique_ptr<TRzTabColors> FTabColors;
  std::unique_ptr<TRzTextColors> FTextColors;
  // Zero is no usable size, so it stands for no fixed size, and the tab is then sized from its
  // content.
  Integer FTabHeight = 0, FTabWidth = 0;
  bool FTabHints = false;
  TRzTabOrientation FTabOrientation = toTop;
  // An overlap of 0 is a real choice, so the unset state needs a value outside the range, -1.
  Integer FTabOverlap = -1;
  TRzTabSequence FTabSequence = tsStandard;
  TRzTabStyle FTabStyle = tsSingleSlant;
  TRzHorizontalAlignment FTextAlignment = haCenter;
  TRzVerticalAlignment FTextAlignmentVertical = vaCenter;
  TOrientation FTextOrientation = orHorizontal;
  bool FTransparent = false;
  bool FUseColoredTabs = false;
  bool FUseGradients = true;
  bool FAllowTabDragging = false;
  Integer FTabRegionCacheSize = 1;

  TRzTabChangingEvent FOnChanging;
  TNotifyEvent FOnChange, FOnPageChange, FOnTabClick;
  TRzTabCloseEvent FOnClose;
  TRzGetTextColorEvent FOnGetTextColor;
  TRzPaintBackgroundEvent FOnPaintBackground;
  TRzPaintCardBackgroundEvent FOnPaintCardBackground;
  TRzPaintTabBackgroundEvent FOnPaintTabBackground;
  TRzTabOrderChangeEvent FOnTabOrderChange;
};

// Adds nothing to the base class but a constructor. The empty hooks stay empty, so the program
// that uses the control has to keep Tabs in step itself when a tab is closed or moved.
class TRzTabControl : public TRzCustomTabControl {
  VC_DECLARE_CLASS(TRzTabControl, TRzCustomTabControl)
public:
  explicit TRzTabControl(TComponent* AOwner) : TRzCustomTabControl(AOwner) {}
};

class TRzPageControl;

// One page of a page control, whose settings supply the data of its tab. The sheet points to its
// page control and the page control lists the sheet; both links must change together, which is why
// the two classes are friends.
class TRzTabSheet : public TCustomControl {
  VC_DECLARE_CLASS(TRzTabSheet, TCustomControl)
public:
  explicit TRzTabSheet(TComponent* AOwner);
  // The page control holds raw pointers to its sheets, in FPages and as active and default page,
  // so a sheet has to leave all of them before it is gone.
  ~TRzTabSheet() override;
  // The VCL calls this while a form is loaded, with the reader knowing the parent, which makes it
  // the place where a streamed sheet can join its page control.
  void ReadState(TReader& Reader) override;

  TRzPageControl* PageControl() const { return FPageControl; }
  virtual void SetPageControl(TRzPageControl* Value);
  Integer PageIndex() const;
  virtual void SetPageIndex(Integer Value);
  // Do not assume that this equals PageIndex: the page control offers PageOfTab for the way back
  // from a tab to its page.
  Integer TabIndex() const;
  Integer DisabledIndex() const { return FDisabledIndex; }
  virtual void SetDisabledIndex(Integer Value);
  Integer ImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(Integer Value);
  bool TabEnabled() const { return FTabEnabled; }
  virtual void SetTabEnabled(bool Value);
  bool TabVisible() const { return FTabVisible; }
  virtual void SetTabVisible(bool Value);
  TColor SheetColor() const { return Color(); }
  virtual void SetSheetColor(TColor Value);
  // Pages are shown by their page control only (through the control's own visibility).
  void SetSheetVisible(bool) { throw ERzTabError("You cannot change the Visible property of a page"); }
  // SetSheetVisible raises ERzTabError for true and false alike. To take a page's tab away or
  // bring it back, use SetTabVisible.
  void SetVisible(bool Value) { SetSheetVisible(Value); }
  const TRzPaintBackgroundEvent& OnPaintBackground() const { return FOnPaintBackground; }
  void SetOnPaintBackground(const TRzPaintBackgroundEvent& Value) { FOnPaintBackground = Value; }

protected:
  friend class TRzPageControl;
  void Paint() override;
  // In the VCL, Assign on the target falls back to AssignTo on the source, so copying a sheet into
  // a type that knows nothing of sheets is handled here.
  void AssignTo(TPersistent* Dest) override;
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void TabChanged();

private:
  Integer FDisabledIndex = -1, FImageIndex = -1;
  // Null while the sheet belongs to no page control, so setters that report a change have to allow
  // for that.
  TRzPageControl* FPageControl = nullptr;
  bool FTabEnabled = true, FTabVisible = true;
  TRzPaintBackgroundEvent FOnPaintBackground;
};

// Keeps an ordered list of sheets and lets the inherited strip show them as tabs. A change of tab
// goes through the inherited query and notice hooks, overridden here so that the active page
// follows the current tab. Docking uses the same page list, with a sheet made for each docked
// window.
class TRzPageControl : public TRzCustomTabControl {
  VC_DECLARE_CLASS(TRzPageControl, TRzCustomTabControl)
public:
  explicit TRzPageControl(TComponent* AOwner);
  ~TRzPageControl() override;
  void Loaded() override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

  // The index counts pages, not tabs, and at throws std::out_of_range for anything outside 0 to
  // PageCount - 1, including the -1 that ActivePageIndex may return.
  virtual TRzTabSheet* Pages(Integer Index) const { return FPages.at(size_t(Index)); }
  virtual Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TRzTabSheet* ActivePage() const { return FActivePage; }
  virtual void SetActivePage(TRzTabSheet* Value);
  // Asks the page for its position instead of storing a number, so the answer stays right when
  // pages are moved or inserted before it.
  virtual Integer ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  virtual void SetActivePageIndex(Integer Value);
  TRzTabSheet* ActivePageDefault() const { return FActivePageDefault; }
  void SetActivePageDefault(TRzTabSheet* Value);
  bool SaveResources() const { return FSaveResources; }
  virtual void SetSaveResources(bool Value);
  bool DblClickUndocks() const { return FDblClickUndocks; }
  void SetDblClickUndocks(bool Value) { FDblClickUndocks = Value; }
  TRzTabSheet* PageOfTab(Integer Index) const;
  TRzTabSheet* NextPageFrom(TRzTabSheet* Page, bool GoForward, bool OnlyTabVisible) const;
  void StepPage(bool GoForward);
  void InvalidateLayout() override;
  // This hook and the next three are protected in the base class but public here, so a program can
  // call them on a page control directly.
  void RemoveCurrentTab() override;
  void MoveCurrentTab(Integer NewIndex) override;
  void HideAllTabs() override;
  void ShowAllTabs() override;
  // The VCL calls this to bring a nested control into view. If the control sits on a page that is
  // not active, that page has to be made active first.
  void ShowControl(TControl* AControl) override;
  void SetUseColoredTabs(bool Value) override;
  // Docking host: each docked window gets a page of its own.
  void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;
  // The page that holds Client docked here, or none.
  TRzTabSheet* PageFromDockClient(TControl* Client) const;

protected:
  friend class TRzTabSheet;
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  // The page cannot be freed at this point: the client is still leaving it, and a VCL window
  // control destroys its children along with itself. FUndockingPage remembers the page until the
  // client is gone.
  void DoRemoveDockClient(TControl* Client) override;
  // The docked window on the page whose tab lies under a point of the client area, or none.
  TControl* DockClientFromMousePos(Integer X, Integer Y);
  void CMDockClient(TMessage& Message);
  void CMDockNotification(TMessage& Message);
  void CMUndockClient(TMessage& Message);
  bool QueryChanging(Integer NewIndex) override;
  void NotifyChange() override;
  void PageChanged() override;
  bool DoPaintCardBackground(TCanvas* Canvas, Integer Row, const TRect& R) override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SwitchToPage(TRzTabSheet* Page);
  // Inserting and removing must keep FPages and the sheet's FPageControl in agreement; a sheet
  // listed here but pointing elsewhere would report a wrong PageIndex.
  void InsertPage(TRzTabSheet* Page);
  void RemovePage(TRzTabSheet* Page);
  void MovePage(TRzTabSheet* Page, Integer NewIndex);

private:
  // Either null or one of the sheets in FPages, and to be reset before that sheet is removed,
  // since ActivePageIndex uses it without any further check.
  TRzTabSheet* FActivePage = nullptr;
  TRzTabSheet* FActivePageDefault = nullptr;
  bool FDblClickUndocks = true;
  // Raw pointers that do not own the sheets, which are components with their own owner. The order
  // in this list is the page order.
  std::vector<TRzTabSheet*> FPages;
  bool FSaveResources = false;
  bool FLoading = false;
  TRzTabSheet* FNewDockSheet = nullptr;  // the page a client docking now goes to
  TRzTabSheet* FUndockingPage = nullptr;  // the page a client undocking leaves, freed when it is gone
};

void InitializeRzTabs();
