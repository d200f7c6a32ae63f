/*
 * Draws a strip of tabs with cards behind them and builds a page control on top of it that shows
 * one sheet at a time. Setters only mark the layout dirty; RecalculateLayout, run when painting
 * starts, then measures the tabs, puts them in rows and checks the selection. Tab rectangles are
 * kept in strip coordinates and turned to the window by ToClientPoint for painting and hit tests.
 * A selection goes through SetTabIndex, which may ask QueryChanging, and there the page control
 * swaps its sheets. The page control's tab records are copies rebuilt from its sheets, so a
 * pointer to one does not survive InvalidateLayout.
 */
#include "RzTabs.h"

#include "Forms.h"
#include "Menus.h"
#include "RzGrafx.h"
#include "Streaming.h"

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Tab records and colours

VC_IMPLEMENT_CLASS(TRzTabData) {}

// Row and RawRect are left out on purpose of the copy: they are results of the layout, and
// PlaceTabs fills them in for the list the record ends up in. A source of another type, or null,
// goes to the base class.
void TRzTabData::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRzTabData*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  Caption = s->Caption;
  DisabledIndex = s->DisabledIndex;
  ImageIndex = s->ImageIndex;
  Color = s->Color;
  Enabled = s->Enabled;
  Visible = s->Visible;
  Hint = s->Hint;
}

VC_IMPLEMENT_CLASS(TRzTabDataList) {}

// Makes a fresh record for each source tab, so the two lists never share a record and either may
// be changed or freed alone.
void TRzTabDataList::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRzTabDataList*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;  // clearing first would lose the very tabs to copy
  Clear();
  for (Integer i = 0; i < s->Count(); ++i) Add()->Assign(s->Items(i));
}

// The list takes ownership of Value and frees the record it replaces. An index out of range throws
// from at(); a negative one becomes a huge size_t and throws as well.
void TRzTabDataList::SetItems(Integer Index, TRzTabData* Value) {
  // the tab already in the slot stays alive when written back
  auto& slot = FItems.at(size_t(Index));
  if (slot.get() != Value) slot.reset(Value);
}

// Takes ownership of Item, or makes a default record when Item is null. The records are held by
// pointer, so the returned pointer stays good when the list grows, but it must not be deleted by
// the caller.
TRzTabData* TRzTabDataList::Add(TRzTabData* Item) {
  FItems.emplace_back(Item ? Item : new TRzTabData());
  return FItems.back().get();
}

VC_IMPLEMENT_CLASS(TRzTabColors) {
  c.Property("HighlightBar", &TRzTabColors::HighlightBar, &TRzTabColors::SetHighlightBar).Default(clHighlight).TypeName("TColor");
  c.Property("Shadow", &TRzTabColors::Shadow, &TRzTabColors::SetShadow).Default(clBtnFace).TypeName("TColor");
  c.Property("Unselected", &TRzTabColors::Unselected, &TRzTabColors::SetUnselected).Default(clWindow).TypeName("TColor");
}

VC_IMPLEMENT_CLASS(TRzTextColors) {
  using T = TRzTextColors;
  c.Property("DisabledHighlight", &T::DisabledHighlight, &T::SetDisabledHighlight).Default(clBtnHighlight).TypeName("TColor");
  c.Property("DisabledShadow", &T::DisabledShadow, &T::SetDisabledShadow).Default(clBtnShadow).TypeName("TColor");
  c.Property("Selected", &T::Selected, &T::SetSelected).Default(clBtnText).TypeName("TColor");
  c.Property("Unselected", &T::Unselected, &T::SetUnselected).Default(clBtnText).TypeName("TColor");
}

// Colours change no measurements, so the generated setters ask for a repaint and leave the layout
// alone. Without a control the value is just stored.
#define RZ_COLOR_SETTER(Cls, Name, Field)    \
  void Cls::Set##Name(TColor Value) {        \
    if (Value == Field) return;              \
    Field = Value;                           \
    if (FControl) FControl->Redraw();        \
  }
RZ_COLOR_SETTER(TRzTabColors, HighlightBar, FHighlightBar)
RZ_COLOR_SETTER(TRzTabColors, Shadow, FShadow)
RZ_COLOR_SETTER(TRzTabColors, Unselected, FUnselected)
RZ_COLOR_SETTER(TRzTextColors, DisabledHighlight, FDisabledHighlight)
RZ_COLOR_SETTER(TRzTextColors, DisabledShadow, FDisabledShadow)
RZ_COLOR_SETTER(TRzTextColors, Selected, FSelected)
RZ_COLOR_SETTER(TRzTextColors, Unselected, FUnselected)
#undef RZ_COLOR_SETTER

// ---------------------------------------------------------------------------------------------
// Region cache

namespace {
bool SameRect(const TRect& a, const TRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// Finds a region by its exact rectangle. A hit does not move the item forward; only AddRegion
// changes the order. The handle stays in the cache, so callers must not delete it.
HRGN TRzTabRegionCache::FindRegion(const TRect& R) const {
  for (auto& item : FItems)
    if (SameRect(item->TabRect, R)) return item->TabRegion();
  return nullptr;
}

// Keeps the latest added region in front, so that trimming at the back drops the one added longest
// ago. With a capacity of 2, adding A, B and then C leaves C, B. Adding the same pair of rectangle
// and region again only moves it to the front.
void TRzTabRegionCache::AddRegion(const TRect& R, HRGN Region) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameRect(FItems[i]->TabRect, R) && FItems[i]->TabRegion() == Region) {
      auto item = std::move(FItems[i]);
      // The item has been moved out by now, so erasing the slot destroys an empty pointer and the
      // region lives on.
      FItems.erase(FItems.begin() + long(i));
      FItems.insert(FItems.begin(), std::move(item));
      return;
    }
  auto item = std::make_unique<TRzTabRegionCacheItem>();
  item->TabRect = R;
  item->SetTabRegion(Region);
  FItems.insert(FItems.begin(), std::move(item));
  // A capacity of -1 means no limit. One item is added at a time, so dropping one is enough to get
  // back to the limit.
  if (FCapacity != -1 && Integer(FItems.size()) > FCapacity) FItems.pop_back();
}

// Zero is refused because TabRegion returns the region it has just added, which must still be in
// the cache then. Lowering the capacity trims at once, oldest additions first.
void TRzTabRegionCache::SetCapacity(Integer Value) {
  if (Value < -1 || Value == 0) throw ERzTabError("Capacity must be -1 (to cache all regions) or > 0");
  FCapacity = Value;
  if (Value != -1)
    while (Integer(FItems.size()) > Value) FItems.pop_back();
}

// ---------------------------------------------------------------------------------------------
// The tab control: set-up and properties

VC_IMPLEMENT_CLASS(TRzCustomTabControl) {
  using T = TRzCustomTabControl;
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
  c.Property("AlignTabs", &T::AlignTabs, &T::SetAlignTabs).Default(false);
  // The colour is written only when it does not follow the parent. Reading it back runs
  // SetBackgroundColor, which ends the following, so a stored copy of the parent's colour would
  // cut that link.
  c.Property("BackgroundColor", &T::BackgroundColor, &T::SetBackgroundColor).TypeName("TColor").Stored([](const T& o) {
    return !o.ParentBackgroundColor();
  });
  c.Property("BoldCurrentTab", &T::BoldCurrentTab, &T::SetBoldCurrentTab).Default(false);
  c.Property("CutCornerSize", &T::CutCornerSize, &T::SetCutCornerSize).Default(6);
  c.Property("FlatColor", &T::FlatColor, &T::SetFlatColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FlatColorAdjustment", &T::FlatColorAdjustment, &T::SetFlatColorAdjustment).Default(0);
  c.Property("HotTrack", &T::HotTrack, &T::SetHotTrack).Default(true);
  c.Property("HotTrackColor", &T::HotTrackColor, &T::SetHotTrackColor).Default(0x149BF0).TypeName("TColor");
  c.Property("HotTrackColorType", &T::HotTrackColorType, &T::SetHotTrackColorType).Default(htctActual);
  c.Property("HotTrackStyle", &T::HotTrackStyle, &T::SetHotTrackStyle).Default(htsTab);
  c.Property("ImageAlignment", &T::ImageAlignment, &T::SetImageAlignment).Default(haCenter);
  c.Property("ImageAlignmentVertical", &T::ImageAlignmentVertical, &T::SetImageAlignmentVertical).Default(vaCenter);
  c.Property("ImageMargin", &T::ImageMargin, &T::SetImageMargin).Default(2);
  c.Property("ImagePosition", &T::ImagePosition, &T::SetImagePosition).Default(ipLeft);
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("Margin", &T::Margin, &T::SetMargin).Default(0);
  c.Property("MultiLine", &T::MultiLine, &T::SetMultiLine).Default(false);
  c.Property("ParentBackgroundColor", &T::ParentBackgroundColor, &T::SetParentBackgroundColor).Default(true);
  c.Property("RowIndent", &T::RowIndent, &T::SetRowIndent).Default(5);
  c.Property("RowOverlap", &T::RowOverlap, &T::SetRowOverlap).Default(5);
  c.Property("ShowCardFrame", &T::ShowCardFrame, &T::SetShowCardFrame).Default(true);
  c.Property("ShowCloseButton", &T::ShowCloseButton, &T::SetShowCloseButton).Default(false);
  c.Property("ShowMenuButton", &T::ShowMenuButton, &T::SetShowMenuButton).Default(false);
  c.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  c.Property("ShowFullFrame", &T::ShowFullFrame, &T::SetShowFullFrame).Default(true);
  c.Property("ShowShadow", &T::ShowShadow, &T::SetShowShadow).Default(true);
  c.Property("SoftCorners", &T::SoftCorners, &T::SetSoftCorners).Default(false);
  c.Property("TabColors", &T::TabColors, &T::SetTabColors);
  c.Property("TabHeight", &T::TabHeight, &T::SetTabHeight).Default(0);
  c.Property("TabHints", &T::TabHints, &T::SetTabHints).Default(false);
  c.Property("TabIndex", &T::TabIndex, &T::SetTabIndex).Default(-1);
  c.Property("TabOrientation", &T::TabOrientation, &T::SetTabOrientation).Default(toTop);
  c.Property("TabOverlap", &T::TabOverlap, &T::SetTabOverlap).Default(-1);
  c.Property("TabSequence", &T::TabSequence, &T::SetTabSequence).Default(tsStandard);
  c.Property("TabStyle", &T::TabStyle, &T::SetTabStyle).Default(tsSingleSlant);
  c.Property("TabWidth", &T::TabWidth, &T::SetTabWidth).Default(0);
  c.Property("TextAlignment", &T::TextAlignment, &T::SetTextAlignment).Default(haCenter);
  c.Property("TextAlignmentVertical", &T::TextAlignmentVertical, &T::SetTextAlignmentVertical).Default(vaCenter);
  c.Property("TextColors", &T::TextColors, &T::SetTextColors);
  c.Property("TextOrientation", &T::TextOrientation, &T::SetTextOrientation).Default(orHorizontal);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("UseColoredTabs", &T::UseColoredTabs, &T::SetUseColoredTabs).Default(false);
  c.Property("UseGradients", &T::UseGradients, &T::SetUseGradients).Default(true);
  c.Property("AllowTabDragging", &T::AllowTabDragging, &T::SetAllowTabDragging).Default(false);
  c.Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
  c.Property("OnChange", &T::OnChange, &T::SetOnChange);
  c.Property("OnPageChange", &T::OnPageChange, &T::SetOnPageChange);
  c.Property("OnTabClick", &T::OnTabClick, &T::SetOnTabClick);
  c.Property("OnClose", &T::OnClose, &T::SetOnClose);
  c.Property("OnGetTextColor", &T::OnGetTextColor, &T::SetOnGetTextColor);
  c.Property("OnPaintBackground", &T::OnPaintBackground, &T::SetOnPaintBackground);
  c.Property("OnPaintCardBackground", &T::OnPaintCardBackground, &T::SetOnPaintCardBackground);
  c.Property("OnPaintTabBackground", &T::OnPaintTabBackground, &T::SetOnPaintTabBackground);
  c.Property("OnTabOrderChange", &T::OnTabOrderChange, &T::SetOnTabOrderChange);
}

VC_IMPLEMENT_CLASS(TRzTabControl) {}

TRzCustomTabControl::TRzCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  FTabs = std::make_unique<TRzTabDataList>();
  FBuffer = std::make_unique<TBitmap>();
  // Both colour sets get the control itself, so that their setters can repaint it.
  FTabColors = std::make_unique<TRzTabColors>(this);
  FTextColors = std::make_unique<TRzTextColors>(this);
  // a change of the image list's pictures shows at once
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->SetOnChange([this](TObject*) { Redraw(); });
  SetBounds(0, 0, 300, 100);
  SetTabStop(true);
}

TRzCustomTabControl::~TRzCustomTabControl() {
  KillHotTrackTimer();
  // The marker is drawn by inverting pixels, so toggling it once more with the same rectangle is
  // what removes it from the screen.
  if (FMarkerShown) ToggleDropMarker(FMarkerRect);
  // The buttons go while the tab list they read still exists.
  delete std::exchange(FScroller, nullptr);
  // The field is emptied before the delete runs, so anything called back meanwhile, Notification
  // included, finds null and not a half-destroyed button.
  delete std::exchange(FCloseButton, nullptr);
  delete std::exchange(FMenuButton, nullptr);
}

void TRzCustomTabControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Windows need not repaint the whole client area on a size change by itself, since the WM_SIZE
  // handler calls InvalidateLayout, which asks for a full repaint.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// The thickness of a tab row is really a result of CalculateLayout. It is streamed all the same,
// so TabAreaThickness and with it the page area have a usable value between loading and the first
// layout.
void TRzCustomTabControl::DefineProperties(TFiler& Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "FixedDimension", [this](TReader& r) { FFixedDimension = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(FFixedDimension); }, true);
}

void TRzCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Goes through the setter and not a plain assignment, because tabs measured with pictures need a
  // new layout once the list is gone.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FScroller) FScroller = nullptr;
  if (AComponent == FCloseButton) FCloseButton = nullptr;
  if (AComponent == FMenuButton) FMenuButton = nullptr;
}

// The change link must leave the old list before it joins the new one, so that only the current
// list triggers repaints. FreeNotification makes the new list's destruction arrive in
// Notification, which clears the field.
void TRzCustomTabControl::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  // the link knows its list only while that list lives
  if (TCustomImageList* old = FImagesLink->Sender()) old->UnRegisterChanges(FImagesLink.get());
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(FImagesLink.get());
    Value->FreeNotification(this);
  }
  InvalidateLayout();
}

// Clears the hover-only flag, so that the next paint is a full one. While that flag is set
// RecordShadow leaves the card's shadow out; a plain Invalidate() would keep it set.
void TRzCustomTabControl::Redraw() {
  FHotTrackOnly = false;
  Invalidate();
}

// Apart from InvalidateLayout, so that the page control can rebuild its tabs in its own version
// and then set the flag here without calling itself.
void TRzCustomTabControl::SetLayoutDirty(bool Value) {
  FLayoutDirty = Value;
  if (Value) Redraw();
}

// Nothing is measured here: several property changes in a row cost one layout, done by
// RecalculateLayout. TRzPageControl has its own version, which refills the tab list first.
void TRzCustomTabControl::InvalidateLayout() { SetLayoutDirty(true); }

// An unchanged or refused value returns with nothing done and no error: SetMargin(-3) keeps the
// old margin. The field is written before Then runs, so whatever that triggers sees the new value.
#define RZ_TAB_SETTER(Type, Name, Field, Guard, Then) \
  void TRzCustomTabControl::Set##Name(Type Value) {   \
    if (Value == Field || !(Guard)) return;           \
    Field = Value;                                    \
    Then;                                             \
  }
#define LAYOUT InvalidateLayout()
#define REDRAW Redraw()
// AlignRows does nothing on a single row, so this switch asks for a new layout only in multi-line
// mode. CutCornerSize below is treated likewise: it matters to one tab style only.
RZ_TAB_SETTER(bool, AlignTabs, FAlignTabs, true, if (FMultiLine) LAYOUT)
RZ_TAB_SETTER(bool, BoldCurrentTab, FBoldCurrentTab, true, LAYOUT)
RZ_TAB_SETTER(bool, CardVisible, FCardVisible, true, LAYOUT)
RZ_TAB_SETTER(Integer, CutCornerSize, FCutCornerSize, Value >= 0, if (FTabStyle == tsCutCorner) LAYOUT)
RZ_TAB_SETTER(TColor, HotTrackColor, FHotTrackColor, true, REDRAW)
RZ_TAB_SETTER(TRzHotTrackColorType, HotTrackColorType, FHotTrackColorType, true, REDRAW)
RZ_TAB_SETTER(TRzTabHotTrackStyle, HotTrackStyle, FHotTrackStyle, true, REDRAW)
RZ_TAB_SETTER(TRzHorizontalAlignment, ImageAlignment, FImageAlignment, true, LAYOUT)
RZ_TAB_SETTER(TRzVerticalAlignment, ImageAlignmentVertical, FImageAlignmentVertical, true, LAYOUT)
RZ_TAB_SETTER(Integer, ImageMargin, FImageMargin, Value >= 0, LAYOUT)
RZ_TAB_SETTER(TRzImagePosition, ImagePosition, FImagePosition, true, LAYOUT)
RZ_TAB_SETTER(Integer, Margin, FMargin, Value >= 0, LAYOUT)
RZ_TAB_SETTER(bool, MultiLine, FMultiLine, true, LAYOUT)
RZ_TAB_SETTER(Integer, RowIndent, FRowIndent, Value >= 0, LAYOUT)
RZ_TAB_SETTER(Integer, RowOverlap, FRowOverlap, Value >= 0, LAYOUT)
RZ_TAB_SETTER(bool, ShowCardFrame, FShowCardFrame, true, LAYOUT)
RZ_TAB_SETTER(bool, ShowFocusRect, FShowFocusRect, true, Invalidate())
RZ_TAB_SETTER(bool, SoftCorners, FSoftCorners, true, LAYOUT)
RZ_TAB_SETTER(Integer, TabHeight, FTabHeight, Value >= 0, LAYOUT)
RZ_TAB_SETTER(Integer, TabWidth, FTabWidth, Value >= 0, LAYOUT)
RZ_TAB_SETTER(Integer, TabOverlap, FTabOverlap, true, LAYOUT)
RZ_TAB_SETTER(TRzTabSequence, TabSequence, FTabSequence, true, LAYOUT)
RZ_TAB_SETTER(TRzTabStyle, TabStyle, FTabStyle, true, LAYOUT)
RZ_TAB_SETTER(TRzHorizontalAlignment, TextAlignment, FTextAlignment, true, LAYOUT)
RZ_TAB_SETTER(TRzVerticalAlignment, TextAlignmentVertical, FTextAlignmentVertical, true, LAYOUT)
RZ_TAB_SETTER(bool, Transparent, FTransparent, true, REDRAW)
RZ_TAB_SETTER(bool, UseGradients, FUseGradients, true, REDRAW)
#undef LAYOUT
#undef REDRAW
#undef RZ_TAB_SETTER

void TRzCustomTabControl::SetBackgroundColor(TColor Value) {
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
  // Setting a colour ends the following of the parent. An equal value has returned above, so in
  // that case the following goes on.
  FParentBackgroundColor = false;
  Redraw();
}

void TRzCustomTabControl::SetParentBackgroundColor(bool Value) {
  if (Value == FParentBackgroundColor) return;
  FParentBackgroundColor = Value;
  // The handler in Dispatch copies the parent's colour, and only when the flag is on, so switching
  // it off keeps the current colour. Without a parent there is nothing to copy yet.
  if (Parent()) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TRzCustomTabControl::SetHotTrack(bool Value) {
  FHotTrack = Value;
  // One timer serves both hot tracking and tab hints, so it may stop only when neither is in use.
  if (!FHotTrack && !FTabHints) KillHotTrackTimer();
}

void TRzCustomTabControl::SetTabHints(bool Value) {
  // Saved only on the change from off to on. While tab hints are on, the control's hint may be
  // that of a tab, and saving that would lose the control's own.
  if (Value && !FTabHints) FSavedHint = Hint();
  FTabHints = Value;
  if (!FHotTrack && !FTabHints) KillHotTrackTimer();
}

void TRzCustomTabControl::SetShowFullFrame(bool Value) {
  if (Value == FShowFullFrame) return;
  FShowFullFrame = Value;
  // A shadow needs the full frame. Taking the frame away takes the shadow with it, and
  // SetShowShadow(true) brings the frame back, so a shadow without a full frame never comes from
  // these setters.
  if (!Value) FShowShadow = false;
  InvalidateLayout();
}

void TRzCustomTabControl::SetShowShadow(bool Value) {
  if (Value == FShowShadow) return;
  FShowShadow = Value;
  if (Value) FShowFullFrame = true;
  InvalidateLayout();
  Redraw();
}

void TRzCustomTabControl::SetTabOrientation(TRzTabOrientation Value) {
  if (Value == FTabOrientation) return;
  FTabOrientation = Value;
  // During loading other properties are still to come, and Loaded marks the layout dirty once they
  // are all in.
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) InvalidateLayout();
}

void TRzCustomTabControl::SetTextOrientation(TOrientation Value) {
  if (Value == FTextOrientation) return;
  FTextOrientation = Value;
  // Vertical captions are drawn with a rotated font, which Windows does reliably only for scalable
  // fonts. During loading the font may not have been read yet, so Loaded makes the same check.
  if (!ComponentState().Contains(csLoading) && Value == orVertical && !FontIsTrueType(Font())) Font()->SetName("Verdana");
  InvalidateLayout();
}

void TRzCustomTabControl::SetUseColoredTabs(bool Value) {
  if (Value == FUseColoredTabs) return;
  FUseColoredTabs = Value;
  Redraw();
}

void TRzCustomTabControl::SetTabRegionCacheSize(Integer Value) {
  // SetCapacity throws on these sizes; here they are ignored and the old size stays.
  if (Value != -1 && Value <= 0) return;
  FTabRegionCacheSize = Value;
  FRegionCache.SetCapacity(Value);
}

// ---------------------------------------------------------------------------------------------
// Geometry

Integer TRzCustomTabControl::TabOverlapFor(Integer X) const {
  switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant: return X / 2;
    case tsDoubleSlant: return X;
    default: return FTabOverlap;
  }
}

// The right and bottom edges are the last pixels inside, not one past them as in a usual TRect.
// Code that fills or invalidates with rectangles made from this must add one.
TRect TRzCustomTabControl::PaintAreaRect() {
  if (HandleAllocated()) return TRect{0, 0, ClientWidth() - 1, ClientHeight() - 1};
  return TRect{0, 0, Width() - 1, Height() - 1};
}

// The depth of the strip with all its rows. With rows of 20, an overlap of 5 and three rows it is
// 20 + 15 * 2 = 50, and 53 for round corners, whose selected tab is drawn larger. Without a card
// the tabs take the whole depth of the control. CountRows must have set FRowCount first.
Integer TRzCustomTabControl::TabAreaThickness() {
  bool round = FTabStyle == tsRoundCorners;
  if (FCardVisible) return FFixedDimension + (FFixedDimension - FRowOverlap) * (FRowCount - 1) + (round ? 3 : 0);
  Integer whole = (Vertical() ? Width() : Height()) - 1;
  if (round && (FTabOrientation == toBottom || FTabOrientation == toRight)) --whole;
  return whole;
}

// Like PaintAreaRect this counts up to the last pixel. A strip on top in standard order ends two
// pixels early when there is a shadow, because the card's frame does so too.
TRect TRzCustomTabControl::TabAreaRect() {
  Integer W = Width() - 1, H = Height() - 1, T = TabAreaThickness();
  switch (FTabOrientation) {
    case toTop: return TRect{0, 0, W - (FShowShadow && FTabSequence == tsStandard ? 2 : 0), T};
    case toLeft: return TRect{0, 0, T, H};
    case toBottom: return TRect{0, H - T, W, H};
    case toRight: return TRect{W - T, 0, W, H};
  }
  return TRect{0, 0, 0, 0};
}

Integer TRzCustomTabControl::TabStripLength() {
  TRect a = TabAreaRect();
  return Vertical() ? a.bottom - a.top : a.right - a.left;
}

// The strip coordinate that falls on the starting edge of the tab area. If the first shown tab
// starts at 80 and the margin is 0, the result is 80 and that tab is drawn at the edge; this
// subtraction is all there is to scrolling. Reverse order measures from the tab's right side.
Integer TRzCustomTabControl::StripOffset() {
  if (FFirstShownTab < 0 || FFirstShownTab >= FTabs->Count()) return 0;
  Integer m = FMargin + (FTabStyle == tsRoundCorners ? 2 : 0);
  const TRect& r = FTabs->Items(FFirstShownTab)->RawRect;
  return FTabSequence == tsStandard ? r.left - m : r.right + m;
}

// In strip coordinates x runs along the tabs and y from the outer edge towards the card, whatever
// the orientation. On the left x runs upwards, hence the minus sign; at the bottom and on the
// right y is mirrored. With an offset of 80 on a top strip, x = 95 lands 15 pixels from the left
// edge.
TPoint TRzCustomTabControl::ToClientPoint(TPoint P) {
  TRect A = TabAreaRect();
  Integer s = StripOffset();
  bool std = FTabSequence == tsStandard;
  switch (FTabOrientation) {
    case toTop: return TPoint{(std ? A.left : A.right) + P.x - s, A.top + P.y};
    case toLeft: return TPoint{A.left + P.y, (std ? A.bottom : A.top) + s - P.x};
    case toBottom: return TPoint{(std ? A.left : A.right) + P.x - s, A.bottom - P.y};
    case toRight: return TPoint{A.right - P.y, (std ? A.top : A.bottom) + P.x - s};
  }
  return P;
}

// Some orientations mirror an axis, so the corners may change places. Taking the smaller and
// larger values puts left before right and top before bottom again.
TRect TRzCustomTabControl::ToClientRect(const TRect& R) {
  TPoint a = ToClientPoint(TPoint{R.left, R.top}), b = ToClientPoint(TPoint{R.right, R.bottom});
  return TRect{SmallerOf(a.x, b.x), SmallerOf(a.y, b.y), LargerOf(a.x, b.x), LargerOf(a.y, b.y)};
}

// Adds what RawRect leaves out: the indent of the row, so row 2 with an indent of 5 moves by 10,
// and the extra two pixels on three sides of a selected round tab. Its base stays where it is, so
// it still meets the card.
TRect TRzCustomTabControl::TabBoundsRaw(Integer Index) {
  TRzTabData* t = FTabs->Items(Index);
  TRect r = t->RawRect;
  OffsetRect(&r, (FTabSequence == tsStandard ? 1 : -1) * t->Row * FRowIndent, 0);
  if (Index == FTabIndex && FTabStyle == tsRoundCorners) {
    r.left -= 2;
    r.top -= 2;
    r.right += 2;
  }
  return r;
}

TRect TRzCustomTabControl::TabBounds(Integer Index) { return ToClientRect(TabBoundsRaw(Index)); }

// The card behind a row of tabs. Each further row lies one step outwards: with rows of 20 and an
// overlap of 5, card 1 is moved 15 pixels from card 0. The indents at both ends always add up to
// the same sum, so the cards look staggered but are equally long.
TRect TRzCustomTabControl::RowCardRect(Integer Row) {
  TRect P = PaintAreaRect();
  if (FTabs->Count() == 0 && FCardVisible) return P;
  Integer T = TabAreaThickness(), d = Row * (FFixedDimension - FRowOverlap);
  Integer i1 = Row * FRowIndent, i2 = (FRowCount - Row - 1) * FRowIndent;
  if (FTabSequence == tsReverse) std::swap(i1, i2);
  TRect r;
  switch (FTabOrientation) {
    case toTop: r = TRect{P.left + i1, P.top + T - d, P.right - i2, P.bottom - d}; break;
    case toLeft: r = TRect{P.left + T - d, P.top + i2, P.right - d, P.bottom - i1}; break;
    case toBottom: r = TRect{P.left + i1, P.top + d, P.right - i2, P.bottom - T + d}; break;
    case toRight: r = TRect{P.left + d, P.top + i1, P.right - T + d, P.bottom - i2}; break;
  }
  // An all-zero rectangle says there is no room, and PaintCard tests for exactly that.
  if (r.right < r.left || r.bottom < r.top) return TRect{0, 0, 0, 0};
  // With no card to show, every edge but the one facing the tabs is pushed out by three pixels,
  // which takes those lines of the frame outside the control.
  if (!FCardVisible) {
    if (FTabOrientation != toRight) r.right += 3;
    if (FTabOrientation != toLeft) r.left -= 3;
    if (FTabOrientation != toBottom) r.bottom += 3;
    if (FTabOrientation != toTop) r.top -= 3;
  }
  return r;
}

TRect TRzCustomTabControl::PageAreaRect() {
  // A small rectangle outside the window, so that children aligned to the page area cannot be seen
  // when there is no card.
  if (!FCardVisible) return TRect{-2, -2, -1, -1};
  TRect r = RowCardRect(0);
  if (!FShowCardFrame) {
    // The card's right and bottom are its last pixels; one more makes them the exclusive edges
    // that aligned children need.
    r.right += 1;
    r.bottom += 1;
  } else if (FShowFullFrame) {
    // Left and top step over the frame line. Right and bottom need no change here: read as
    // exclusive edges they already leave the line out.
    r.left += 1;
    r.top += 1;
    // The same three conditions decide in RecordCardFrame whether a shadow is drawn; both places
    // must agree, or the page would cover the shadow or leave a stripe.
    if (FTabOrientation == toTop && FTabSequence == tsStandard && FShowShadow) {
      r.right -= 2;
      r.bottom -= 2;
    }
  } else {
    if (FTabOrientation != toRight) r.top += 1;
    r.right += 1;
    r.bottom += 1;
  }
  return r;
}

Integer TRzCustomTabControl::FirstVisibleTab() {
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible) return i;
  return -1;
}

Integer TRzCustomTabControl::LastVisibleTab() {
  for (Integer i = FTabs->Count() - 1; i >= 0; --i)
    if (FTabs->Items(i)->Visible) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Measuring and laying out

namespace {

// The caption line as drawn: one "&" before the accelerator goes, "&&" shows one "&".
String LineWithoutAccelerator(const String& Line) {
  String r;
  for (size_t i = 0; i < Line.size(); ++i) {
    // "&File" gives "File" and "A && B" gives "A & B". The index moves past the second character
    // of the pair, so the second "&" is not read as the start of a new pair.
    if (Line[i] == '&' && i + 1 < Line.size()) {
      if (Line[i + 1] == '&') r += '&';
      ++i;
      if (Line[i] != '&') r += Line[i];
      continue;
    }
    r += Line[i];
  }
  return r;
}

// Splits at the pair "\r\n" only; a lone "\n" stays in the line. There is always at least one
// line: an empty caption gives one empty line, and a break at the end gives an empty last line.
std::vector<String> CaptionLines(const String& Caption) {
  std::vector<String> lines;
  size_t start = 0;
  for (;;) {
    size_t p = Caption.find("\r\n", start);
    lines.push_back(Caption.substr(start, p == String::npos ? String::npos : p - start));
    if (p == String::npos) break;
    start = p + 2;
  }
  return lines;
}

// A screen DC with a font selected, released on every path.
struct TMeasureDC {
  HDC DC;
  HGDIOBJ Old;
  explicit TMeasureDC(HFONT Font) : DC(GetDC(nullptr)), Old(SelectObject(DC, Font)) {}
  // The old font goes back in before the DC is released. The order also lets the caller delete its
  // font afterwards, since a font must not be deleted while selected into a DC.
  ~TMeasureDC() {
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
  }
  SIZE Extent(const String& s) const {
    SIZE e{0, 0};
    GetTextExtentPoint(DC, s.c_str(), static_cast<int>(s.size()), &e);
    // The extent of an empty string has no height, so a blank line takes the height of the font
    // and keeps its place in a caption of several lines.
    if (s.empty()) {
      TEXTMETRIC tm{};
      GetTextMetrics(DC, &tm);
      e.cy = tm.tmHeight;
    }
    return e;
  }
};

}  // namespace

// The caller owns the returned font and has to delete it. Underline is a separate argument because
// the accelerator letter is drawn with a font of its own.
HFONT TRzCustomTabControl::MakeTabFont(bool Bold, bool Underline) {
  LOGFONT lf{};
  lf.lfHeight = Font()->Height();
  // The angle is in tenths of a degree, counterclockwise: 900 makes the text read upwards, 2700
  // downwards, which is used for tabs on the right.
  if (FTextOrientation == orVertical) lf.lfEscapement = FTabOrientation == toRight ? 2700 : 900;
  TFontStyles st = Font()->Style();
  lf.lfWeight = Bold || st.Contains(fsBold) ? 700 : 400;
  lf.lfItalic = st.Contains(fsItalic);
  lf.lfUnderline = Underline || st.Contains(fsUnderline);
  lf.lfStrikeOut = st.Contains(fsStrikeOut);
  lf.lfCharSet = Font()->Charset();
  // A face name too long for the fixed array is cut, and the terminating zero is always written.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", Font()->Name().c_str());
  return CreateFontIndirect(&lf);
}

// Measures with an unrotated font and swaps the axes itself for vertical text. Two lines of 40 x
// 13 and 30 x 13 give 40 x 26 when horizontal and 26 x 40 when vertical, where the lines stand
// side by side.
SIZE TRzCustomTabControl::MeasureCaption(const String& Caption, bool Bold) {
  LOGFONT lf{};
  lf.lfHeight = Font()->Height();
  lf.lfWeight = Bold || Font()->Style().Contains(fsBold) ? 700 : 400;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", Font()->Name().c_str());
  HFONT f = CreateFontIndirect(&lf);
  SIZE total{0, 0};
  {
    // The inner block ends the life of this object, and so frees the font from its DC, before
    // DeleteObject below.
    TMeasureDC m(f);
    for (const String& line : CaptionLines(Caption)) {
      SIZE e = m.Extent(LineWithoutAccelerator(line));
      if (FTextOrientation == orHorizontal) {
        total.cx = LargerOf(total.cx, e.cx);
        total.cy += e.cy;
      } else {
        total.cx += e.cy;
        total.cy = LargerOf(total.cy, e.cx);
      }
    }
  }
  DeleteObject(f);
  return total;
}

// Gives the room a tab needs for picture and caption, before the style adds its slants and
// borders. A is always the width on screen and B the height, for side strips too.
TRzCustomTabControl::TMeasured TRzCustomTabControl::ContentSize(Integer Index) {
  TRzTabData* t = FTabs->Items(Index);
  // If the selected tab is shown in bold, each tab is measured in bold. Otherwise a tab would grow
  // when selected and the strip would need a new layout on every click.
  SIZE text = MeasureCaption(t->Caption, FBoldCurrentTab);
  Integer iw = 0, ih = 0;
  if (FImages && t->ImageIndex != -1) iw = FImages->Width(), ih = FImages->Height();
  TMeasured m;
  switch (FImagePosition) {
    case ipLeft:
    case ipRight:
      m.A = FImageMargin + iw + text.cx;
      m.B = LargerOf(ih, text.cy);
      break;
    case ipTop:
    case ipBottom:
      m.A = LargerOf(iw, text.cx);
      m.B = FImageMargin + ih + text.cy;
      break;
    case ipBack:
      m.A = LargerOf(iw, text.cx);
      m.B = LargerOf(ih, text.cy);
      break;
    case ipStretch:
      m.A = text.cx;
      m.B = text.cy;
      break;
  }
  return m;
}

// Adds what the tab's style needs around content of a by b. A single slant on top with 40 x 14 and
// TabHeight 0 gives 46 + 2 * 10 = 66 wide and 20 high. TextRectOfTab takes the same amounts off
// again, so a change here needs its counterpart there.
TSize TRzCustomTabControl::TabSizeForContent(Integer a, Integer b) {
  Integer Cut = FCutCornerSize, TH = FTabHeight;
  bool side = Vertical(), vtext = FTextOrientation == orVertical;
  switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
      return side ? TSize{a + 6, b + 6 + 2 * ((a + 6) / 2) + TH / 2} : TSize{a + 6 + 2 * ((b + 6) / 2) + TH / 2, b + 6};
    case tsDoubleSlant: return side ? TSize{a + 6, 2 * a + b + 10 + TH} : TSize{a + 2 * b + 10 + TH, b + 6};
    case tsCutCorner:
      if (!vtext) return side ? TSize{a + 7 + Cut, b + 10} : TSize{a + 8 + 2 * Cut, b + 7};
      return side ? TSize{a + 7, b + 8 + 2 * Cut} : TSize{a + 10, b + 7 + Cut};
    case tsRoundCorners: return vtext ? TSize{a + 6, b + 16} : TSize{a + 16, b + 6};
  }
  return TSize{a, b};
}

// Works in two passes, because the length of a slanted tab depends on its thickness, and the
// thickness is that of the largest tab. The first pass finds the maxima, the second computes each
// length with the common thickness. Hidden tabs keep a length of 0 and are skipped throughout.
void TRzCustomTabControl::CalculateLayout() {
  Integer n = FTabs->Count();
  // the least content: "AAA" for round corners, "A" otherwise
  SIZE minText = MeasureCaption(FTabStyle == tsRoundCorners ? "AAA" : "A", FBoldCurrentTab);
  Integer fontH = std::abs(Font()->Height());
  TMeasured least = FTextOrientation == orHorizontal ? TMeasured{minText.cx, fontH} : TMeasured{fontH, minText.cy};
  std::vector<TMeasured> content(static_cast<size_t>(n));
  Integer maxW = 0, maxH = 0, maxA = 0, maxB = 0;
  for (Integer i = 0; i < n; ++i) {
    if (!FTabs->Items(i)->Visible) continue;
    TMeasured m = ContentSize(i);
    // The least size counts only where the size is automatic; a fixed width or height is taken as
    // the program set it.
    if (FTabWidth == 0) m.A = LargerOf(m.A, least.A);
    if (FTabHeight == 0) m.B = LargerOf(m.B, least.B);
    content[size_t(i)] = m;
    TSize full = TabSizeForContent(m.A, m.B);
    maxW = LargerOf(maxW, full.cx);
    maxH = LargerOf(maxH, full.cy);
    maxA = LargerOf(maxA, m.A);
    maxB = LargerOf(maxB, m.B);
  }
  if (FTabWidth > 0) maxW = FTabWidth;
  if (FTabHeight > 0) maxH = FTabHeight;
  // Must be known before CountRows and PlaceTabs, which take the overlap and the row positions
  // from it.
  FFixedDimension = Vertical() ? maxW : maxH;
  Integer avail = TabStripLength() - (FTabStyle == tsRoundCorners ? 4 : 0);
  std::vector<Integer> lengths(static_cast<size_t>(n), 0);
  for (Integer i = 0; i < n; ++i) {
    if (!FTabs->Items(i)->Visible) continue;
    TMeasured m = content[size_t(i)];
    // Across the strip each tab gets the largest content, so that the tabs of a row are equally
    // thick.
    if (Vertical()) m.A = maxA;
    else m.B = maxB;
    TSize full = TabSizeForContent(m.A, m.B);
    if (FTabWidth > 0) full.cx = FTabWidth;
    if (FTabHeight > 0) full.cy = FTabHeight;
    // No tab is longer than the strip, since one that never fits would never be painted or hit.
    // The inner LargerOf keeps the length from going negative in a very small control.
    lengths[size_t(i)] = SmallerOf(Vertical() ? full.cy : full.cx, LargerOf(avail, 0));
  }
  // The row count comes first: PlaceTabs starts from TabAreaThickness, which multiplies by it.
  FRowCount = FMultiLine ? CountRows(lengths) : 1;
  PlaceTabs(lengths);
  AlignRows();
}

// Each extra row shortens all rows by one indent, so the count cannot be had by division. The loop
// tries 1, 2, 3 rows and fills them in turn. Lengths 60 and 50 in a strip of 100 do not fit one
// row; with an indent of 5 the next try has 95 per row, the second tab wraps, and the result is 2.
Integer TRzCustomTabControl::CountRows(const std::vector<Integer>& Lengths) {
  Integer ov = TabOverlapFor(FFixedDimension);
  Integer last = LastVisibleTab();
  Integer B = TabStripLength() - 2 * FMargin;
  for (Integer j = 1;; ++j) {
    Integer k = 1, pos = FMargin;
    bool empty = true, restart = false;
    for (Integer i = 0; i < FTabs->Count() && !restart; ++i) {
      if (!FTabs->Items(i)->Visible) continue;
      Integer L = Lengths[size_t(i)];
      for (;;) {
        if (pos + L < B) {
          pos += L - ov + 1;
          empty = false;
          break;
        }
        if (k < j) {
          if (empty) {  // too long even for an empty row: alone on it
            ++k;
            pos = FMargin;
            break;
          }
          ++k;
          pos = FMargin;
          empty = true;
          continue;
        }
        // The rows of this try are used up. A larger count is tried, except when the tab in
        // question is the last one and has the row to itself, where another row would gain
        // nothing.
        if (!empty || i != last) {
          restart = true;
          break;
        }
        pos += L - ov + 1;  // the last tab, alone: taken as it is
        empty = false;
        break;
      }
    }
    // The second condition ends the search: every round shrinks the room, so a strip too short for
    // its tabs would otherwise be tried for ever.
    if (!restart || j > FTabs->Count()) return k;
    B -= FRowIndent;
  }
}

// Gives each visible tab its row and its rectangle in strip coordinates. Row 0 lies next to the
// card, and each further row one step outwards, so y falls as the row number grows. It has to wrap
// by the same rule as CountRows, or tabs would land in rows that have no card.
void TRzCustomTabControl::PlaceTabs(const std::vector<Integer>& Lengths) {
  Integer F = FFixedDimension, ov = TabOverlapFor(F);
  Integer y = TabAreaThickness() - F;
  // The length left for one row: the strip without both margins and without the indent of each
  // extra row.
  Integer D = TabStripLength() - 2 * FMargin - (FMultiLine ? (FRowCount - 1) * FRowIndent : 0);
  Integer row = 0;
  bool empty = true, forceNext = false;
  Integer p = FTabSequence == tsStandard ? FMargin : -FMargin;
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TRzTabData* t = FTabs->Items(i);
    if (!t->Visible) continue;
    Integer L = Lengths[size_t(i)];
    bool tooLong = FTabSequence == tsStandard ? p + L >= D : p - L <= -D;
    if (FMultiLine && (forceNext || (tooLong && !empty))) {
      ++row;
      y -= F - FRowOverlap;
      p = FTabSequence == tsStandard ? FMargin : -FMargin;
      empty = true;
      forceNext = false;
      tooLong = FTabSequence == tsStandard ? p + L >= D : p - L <= -D;
    }
    // A tab too long even for an empty row stands there alone, so the next one has to start a new
    // row whatever its length.
    if (FMultiLine && tooLong && empty) forceNext = true;
    if (FTabSequence == tsStandard) {
      t->RawRect = TRect{p, y, p + L, y + F};
      // The next tab starts inside this one by the overlap: with a length of 66 and an overlap of
      // 10 it begins 57 further on. An overlap of -1 gives 68, a gap of two pixels.
      p += L - ov + 1;
    } else {
      t->RawRect = TRect{p - L, y, p, y + F};
      p -= L - ov + 1;
    }
    t->Row = row;
    empty = false;
  }
  if (FTabSequence == tsReverse) {
    // Reverse order was placed from zero towards negative x. On a single row the shift is the
    // length used, so the first tab's right edge then tells how long the strip is, which
    // UpdateScrollNeeded relies on.
    Integer shift = FMultiLine ? Width() : std::abs(p);
    for (Integer i = 0; i < FTabs->Count(); ++i)
      if (FTabs->Items(i)->Visible) OffsetRect(&FTabs->Items(i)->RawRect, shift, 0);
  }
}

// Widens the tabs of each row until the row fills the strip. It applies only with several rows and
// an automatic size along the strip, since a fixed size is not to be stretched.
void TRzCustomTabControl::AlignRows() {
  if (!FMultiLine || !FAlignTabs) return;
  if (Vertical() ? FTabHeight != 0 : FTabWidth != 0) return;
  Integer extra = FTabStyle == tsRoundCorners ? 4 : 0;
  for (Integer r = 0; r < FRowCount; ++r) {
    std::vector<TRzTabData*> row;
    for (Integer i = 0; i < FTabs->Count(); ++i)
      if (FTabs->Items(i)->Visible && FTabs->Items(i)->Row == r) row.push_back(FTabs->Items(i));
    if (row.empty()) continue;
    Integer extent = FTabSequence == tsStandard ? row.back()->RawRect.right - row.front()->RawRect.left
                                                : row.front()->RawRect.right - row.back()->RawRect.left;
    Integer spare = TabStripLength() - 2 * FMargin - (FRowCount - 1) * FRowIndent - (extent + extra);
    if (spare < 1) continue;
    Integer n = static_cast<Integer>(row.size()), moved = 0;
    for (Integer k = 0; k < n; ++k) {
      // The remainder goes to the first tabs, one pixel each: 11 spare pixels over 3 tabs give 4,
      // 4 and 3. Each tab is also moved by what those before it gained, so the overlaps stay as
      // they were.
      Integer grow = spare / n + (k < spare % n ? 1 : 0);
      TRect& rr = row[size_t(k)]->RawRect;
      if (FTabSequence == tsStandard) {
        rr.left += moved;
        rr.right += moved + grow;
      } else {
        rr.right -= moved;
        rr.left -= moved + grow;
      }
      moved += grow;
    }
  }
}

// Compares the end of the tabs with the room in the strip. In reverse order the first tab lies
// furthest to the right, so its edge is the one to test. Several rows wrap instead and never
// scroll.
void TRzCustomTabControl::UpdateScrollNeeded() {
  Integer first = FirstVisibleTab(), last = LastVisibleTab();
  if (FMultiLine || first < 0) {
    FScrollNeeded = false;
    return;
  }
  Integer avail = TabStripLength() - 2 * FMargin - ButtonsLength();
  Integer edge = FTabSequence == tsStandard ? FTabs->Items(last)->RawRect.right : FTabs->Items(first)->RawRect.right;
  FScrollNeeded = avail < edge;
}

// The test for what is painted and what can be clicked: a tab that fits only in part counts as not
// shown. With 200 pixels of room and an offset of 80, a tab from 100 to 260 needs 180 and is
// shown; one ending at 290 needs 210 and is not. The answer depends on FFirstShownTab through
// StripOffset.
bool TRzCustomTabControl::IsTabFullyShown(Integer Tab) {
  if (Tab < 0 || Tab >= FTabs->Count() || !FTabs->Items(Tab)->Visible) return false;
  if (!FScrollNeeded) return true;
  // When the strip scrolls, two more button sizes come off the room that UpdateScrollNeeded worked
  // with.
  Integer avail = TabStripLength() - 2 * FMargin - ButtonsLength() - 2 * ButtonSize();
  Integer s = StripOffset();
  const TRect& r = FTabs->Items(Tab)->RawRect;
  if (FTabSequence == tsStandard) return r.left >= s && r.right - s <= avail;
  return r.right <= s && s - r.left <= avail;
}

// Compares with the area AlignControls last handed out, so the children are laid out again only
// when a new layout really moved the page.
void TRzCustomTabControl::RealignIfPageAreaChanged() {
  TRect p = PageAreaRect();
  if (!SameRect(p, FLastPageArea)) Realign();
}

// Brings measurements, scroll position, selection and page area up to date, in that order, since
// each step reads the results of the one before. It returns at once when nothing has changed, so
// it may be called freely before painting.
void TRzCustomTabControl::RecalculateLayout() {
  if (!FLayoutDirty) return;
  // Cleared first: if something called further down marks the layout dirty again, that mark
  // survives for the next run.
  FLayoutDirty = false;
  CalculateLayout();
  // Regions are found by rectangle alone. After a change of style or corners the same rectangle
  // may stand for another shape, so none of the old ones may be kept.
  FRegionCache.ClearRegions();
  UpdateScrollNeeded();
  Integer count = FTabs->Count();
  if (FScrollNeeded) {
    // Looks from the current first tab onwards for one that is fully shown, then backwards from
    // it, and takes the first visible tab if neither search finds one. That keeps the scroll
    // position as steady as possible.
    Integer old = FFirstShownTab;
    while (FFirstShownTab < count && !IsTabFullyShown(FFirstShownTab)) ++FFirstShownTab;
    if (FFirstShownTab >= count) {
      FFirstShownTab = old - 1;
      while (FFirstShownTab >= 0 && !IsTabFullyShown(FFirstShownTab)) --FFirstShownTab;
    }
    if (FFirstShownTab < 0) FFirstShownTab = FirstVisibleTab();
  } else {
    FFirstShownTab = FirstVisibleTab();
  }
  // A selected tab that has been hidden or disabled gives way to the next one that can be
  // selected, and if there is none, to the nearest one before it. If the current tab is still
  // good, the search stops on it at once without asking anyone.
  if (FirstVisibleTab() >= 0 && FTabIndex >= 0) {
    Integer found = -1;
    for (Integer i = FTabIndex; i < count && found < 0; ++i)
      if (CanSelectTab(i)) found = i;
    if (found < 0)
      for (Integer i = SmallerOf(FTabIndex, count - 1); i >= 0 && found < 0; --i)
        if (CanSelectTab(i)) found = i;
    // CanSelectTab has already asked for this change; the flag stops SetTabIndex from asking a
    // second time.
    if (found != FTabIndex) FChangeApproved = true;
    // Called even if the index is the same, because PlaceTabs has just numbered the rows afresh
    // and the selected tab's row has to come to the front again.
    if (found != -1) SetTabIndex(found);
    FChangeApproved = false;
  }
  RealignIfPageAreaChanged();
}

// Row 0 touches the card, so the row of the selected tab has to become row 0. The rows rotate and
// keep their cyclic order: with three rows and a tab in row 2, row 2 becomes 0, 0 becomes 1 and 1
// becomes 2. Positions along the strip do not change.
void TRzCustomTabControl::BringRowToFront(Integer Tab) {
  if (!FMultiLine || Tab < 0 || Tab >= FTabs->Count()) return;
  Integer c = 0;
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible) c = LargerOf(c, FTabs->Items(i)->Row);
  Integer tr = FTabs->Items(Tab)->Row;
  if (tr == 0) return;
  // the top and bottom of each row before the move
  std::vector<std::pair<Integer, Integer>> rowY(size_t(c + 1), {0, 0});
  // Collected before any tab is moved, because the loop below overwrites these very edges.
  for (Integer i = FTabs->Count() - 1; i >= 0; --i) {
    TRzTabData* t = FTabs->Items(i);
    if (t->Visible) rowY[size_t(t->Row)] = {t->RawRect.top, t->RawRect.bottom};
  }
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TRzTabData* t = FTabs->Items(i);
    if (!t->Visible) continue;
    t->Row = (t->Row + c + 1 - tr) % (c + 1);
    t->RawRect.top = rowY[size_t(t->Row)].first;
    t->RawRect.bottom = rowY[size_t(t->Row)].second;
  }
  // A cached rectangle may now belong to a different tab.
  FRegionCache.ClearRegions();
}

void TRzCustomTabControl::AlignControls(TControl* AControl, TRect& Rect) {
  PlaceCloseButton();
  PlaceMenuButton();
  PlaceScroller();
  Rect = PageAreaRect();
  // Stored before the clamping below, as RealignIfPageAreaChanged compares it with an unclamped
  // PageAreaRect.
  FLastPageArea = Rect;
  // A control smaller than its frame would give a negative page size, so such a page becomes empty
  // instead.
  if (Rect.right < Rect.left) Rect.right = Rect.left;
  if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
  TCustomControl::AlignControls(AControl, Rect);
}

// ---------------------------------------------------------------------------------------------
// Selection

bool TRzCustomTabControl::QueryChanging(Integer NewIndex) {
  bool allow = true;
  if (FOnChanging.Assigned()) FOnChanging(this, NewIndex, allow);
  return allow;
}

// More than a test: for any tab but the current one it raises OnChanging, and in a page control a
// yes has already switched the sheet. Call it only when the change is really wanted, and set
// FChangeApproved before passing its result to SetTabIndex. Hidden and disabled tabs fail before
// anyone is asked.
bool TRzCustomTabControl::CanSelectTab(Integer Index) {
  if (Index < 0 || Index >= FTabs->Count()) return false;
  TRzTabData* t = FTabs->Items(Index);
  if (!t->Visible || !t->Enabled) return false;
  if (Index == FTabIndex) return true;
  return QueryChanging(Index);
}

void TRzCustomTabControl::NotifyChange() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TRzCustomTabControl::PageChanged() {
  if (FOnPageChange.Assigned()) FOnPageChange(this);
}

void TRzCustomTabControl::TabClicked() {
  if (FOnTabClick.Assigned()) FOnTabClick(this);
}

// Starts from no, unlike QueryChanging: without a handler that agrees, nothing is closed.
bool TRzCustomTabControl::QueryClose() {
  bool allow = false;
  if (FOnClose.Assigned()) FOnClose(this, allow);
  return allow;
}

void TRzCustomTabControl::TabOrderChanged(Integer OldIndex, Integer NewIndex) {
  if (FOnTabOrderChange.Assigned()) FOnTabOrderChange(this, OldIndex, NewIndex);
}

// The central way to change the selection. It asks for approval, brings the tab into view by row
// or by scrolling, and only then raises the events. An index out of range clears the selection
// without asking and without raising an event.
void TRzCustomTabControl::SetTabIndex(Integer Value) {
  // The tabs may not exist yet while loading, so the index is kept unchecked until Loaded applies
  // it.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    FTabIndex = Value;
    return;
  }
  if (Value < 0 || Value >= FTabs->Count()) {
    FTabIndex = -1;
    Redraw();
    return;
  }
  // Nobody is asked about the tab already selected, or when a caller has had its answer from
  // CanSelectTab.
  bool approved = Value == FTabIndex || FChangeApproved || CanSelectTab(Value);
  if (!approved) {
    InvalidateCloseAndMenuButtons();
    return;
  }
  Integer oldIndex = FTabIndex, oldFirst = FFirstShownTab;
  FTabIndex = Value;
  // Without scrolling only the row may have to change. Otherwise a tab before the first shown one
  // becomes the first, and for a later one the strip moves on step by step until it fits, at the
  // furthest until it is the first itself.
  if (!FScrollNeeded) {
    BringRowToFront(Value);
  } else if (Value < FFirstShownTab) {
    FFirstShownTab = Value;
    Redraw();
  } else {
    while (FFirstShownTab < FTabIndex && !IsTabFullyShown(FTabIndex)) ++FFirstShownTab;
  }
  if (FFirstShownTab > oldFirst || FTabIndex != oldIndex) {
    Redraw();
    if (FScroller) FScroller->Invalidate();
  }
  // Raised last, so that handlers find the new index and scroll position in place. Choosing the
  // selected tab again raises neither event.
  if (FTabIndex != oldIndex) {
    NotifyChange();
    PageChanged();
  }
  InvalidateCloseAndMenuButtons();
}

// Moves the strip by one tab and passes over hidden ones, for which IsTabFullyShown is false: from
// tab 3 back over a hidden tab 2 it goes to 1. It stops as soon as the last tab on that side is in
// full view, and if no tab fits it puts the old position back.
void TRzCustomTabControl::ScrollTabs(bool Forward) {
  Integer count = FTabs->Count(), old = FFirstShownTab;
  if (Forward) {
    if (FFirstShownTab >= count - 1 || IsTabFullyShown(LastVisibleTab())) return;
    do ++FFirstShownTab;
    while (FFirstShownTab < count && !IsTabFullyShown(FFirstShownTab));
    if (FFirstShownTab >= count) FFirstShownTab = old;
    else Redraw();
  } else {
    if (FFirstShownTab <= 0 || IsTabFullyShown(FirstVisibleTab())) return;
    do --FFirstShownTab;
    while (FFirstShownTab >= 0 && !IsTabFullyShown(FFirstShownTab));
    if (FFirstShownTab < 0) FFirstShownTab = old;
    else Redraw();
  }
}

void TRzCustomTabControl::Loaded() {
  TCustomControl::Loaded();
  // SetTabHints may have run before the hint was read from the form, so the control's own hint is
  // saved again here.
  FSavedHint = Hint();
  SetLayoutDirty(true);
  if (FTextOrientation == orVertical && !FontIsTrueType(Font())) Font()->SetName("Verdana");
  // The stored selection is the current one: applying it again changes nothing.
  SetTabIndex(FTabIndex);
}

// ---------------------------------------------------------------------------------------------
// Shapes, regions and outlines

std::vector<TPoint> TRzCustomTabControl::TabShapePoints(Integer Index) {
  TRect r = TabBoundsRaw(Index);
  Integer L = r.left, T = r.top, R = r.right, B = r.bottom, h = B - T, Cut = FCutCornerSize;
  bool soft = FSoftCorners;
  switch (FTabStyle) {
    case tsSingleSlant:
      if (soft) return {{L, B}, {L, T + 2}, {L + 2, T}, {R - h - 4, T}, {R - h + 2, T + 2}, {R, B}};
      // Slants run at 45 degrees, as far along the strip as the tab is thick: a tab of 66 by 20
      // goes from (46, 0) down to (66, 20).
      return {{L, B}, {L, T + 2}, {L + 2, T}, {R - h, T}, {R, B}};
    case tsDoubleSlant:
      if (soft) return {{L, B}, {L + h - 2, T + 2}, {L + h + 4, T}, {R - h - 4, T}, {R - h + 2, T + 2}, {R, B}};
      return {{L, B}, {L + h, T}, {R - h, T}, {R, B}};
    case tsCutCorner: return {{L, B}, {L, T}, {R - Cut, T}, {R, T + Cut}, {R, B}};
    case tsRoundCorners: return {{L, B}, {L, T + 2}, {L + 2, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    case tsBackSlant:
      if (soft) return {{L, B}, {L + h - 2, T + 2}, {L + h + 4, T}, {R - 2, T}, {R, T + 2}, {R, B}};
      return {{L, B}, {L + h, T}, {R - 2, T}, {R, T + 2}, {R, B}};
  }
  return {};
}

std::vector<TPoint> TRzCustomTabControl::TabShapeClientPoints(Integer Index) {
  std::vector<TPoint> p = TabShapePoints(Index);
  for (TPoint& q : p) q = ToClientPoint(q);
  return p;
}

// Returns the tab's shape as a region, made once per rectangle. The handle stays with the cache,
// so callers must not delete it or keep it past the next added region or cleared cache. New
// regions go to the front of the cache and the trimming starts at the back, so the one returned
// here is not dropped by its own adding.
HRGN TRzCustomTabControl::TabRegion(Integer Index, const TRect& Bounds) {
  if (HRGN r = FRegionCache.FindRegion(Bounds)) return r;
  std::vector<TPoint> p = TabShapeClientPoints(Index);
  // An unknown tab style has no points; callers then treat the tab as having no region.
  if (p.size() < 3) return nullptr;
  std::vector<POINT> pts(p.begin(), p.end());
  HRGN rgn = CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), ALTERNATE);
  if (!rgn) throw ERzTabError("Error creating region");
  FRegionCache.AddRegion(Bounds, rgn);
  return rgn;
}

// The selected tab is tried first because it is painted over its neighbours. The others follow
// from the first shown one upwards, which within a row matches the painting, where lower indexes
// end up on top. Returns -1 where there is no tab.
Integer TRzCustomTabControl::TabAtPoint(Integer X, Integer Y) {
  Integer n = FTabs->Count();
  if (n == 0 || FFirstShownTab < 0) return -1;
  auto hit = [&](Integer i) {
    if (!IsTabFullyShown(i)) return false;
    TRect b = TabBounds(i);
    if (X < b.left || X >= b.right || Y < b.top || Y >= b.bottom) return false;
    // The box alone is not enough: slanted tabs overlap, and their boxes include corners that
    // belong to the neighbour.
    HRGN r = TabRegion(i, b);
    return r && PtInRegion(r, X, Y);
  };
  if (FTabIndex >= 0 && FTabIndex < n && hit(FTabIndex)) return FTabIndex;
  for (Integer k = 0; k < n; ++k) {
    Integer i = (FFirstShownTab + k) % n;
    if (i != FTabIndex && hit(i)) return i;
  }
  return -1;
}

// The list is flat. Command 0 is a single number and sets the pen to the frame colour; the others
// take three numbers, the command and a point. ReplayFrameCommands steps through by these lengths,
// so a command of another length has to be added in both its loops.
void TRzCustomTabControl::AddFrameCommand() { FFrameCommands.push_back(0); }

// Commands in use: 2 computes the frame colour afresh and ignores its point, 3 moves, 4 draws a
// line, 5 and 6 draw the two strengths of the shadow.
void TRzCustomTabControl::AddFrameCommandAt(Integer Op, TPoint P) {
  FFrameCommands.push_back(Op);
  FFrameCommands.push_back(P.x);
  FFrameCommands.push_back(P.y);
}

void TRzCustomTabControl::RecordTabOutline(Integer Index) {
  std::vector<TPoint> C = TabShapeClientPoints(Index);
  size_t want = FTabStyle == tsCutCorner      ? 5
                : FTabStyle == tsRoundCorners ? 6
                : FTabStyle == tsDoubleSlant  ? (FSoftCorners ? 6 : 4)
                                              : (FSoftCorners ? 6 : 5);
  // Guards the fixed point numbers used below, which would read past the end if TabShapePoints
  // returned fewer.
  if (C.size() != want) throw ERzTabError("Incorrect number of points in tab shape");
  AddFrameCommand();
  if (FTabStyle != tsRoundCorners) {
    // From one end of the base to the other and not back, so no line separates the tab from its
    // card.
    AddFrameCommandAt(3, C[0]);
    for (size_t i = 1; i < C.size(); ++i) AddFrameCommandAt(4, C[i]);
  } else if (FTabOrientation == toLeft) {
    // Round tabs are drawn in two strokes from an inner corner, since LineTo leaves out its last
    // pixel and the direction decides which end that is.
    AddFrameCommandAt(3, C[1]);
    AddFrameCommandAt(4, C[0]);
    AddFrameCommandAt(3, C[1]);
    for (int i : {2, 3, 4, 5}) AddFrameCommandAt(4, C[size_t(i)]);
  } else {
    AddFrameCommandAt(3, C[4]);
    AddFrameCommandAt(4, C[5]);
    AddFrameCommandAt(3, C[4]);
    for (int i : {3, 2, 1, 0}) AddFrameCommandAt(4, C[size_t(i)]);
  }
}

void TRzCustomTabControl::RecordShadow(TPoint TL, TPoint TR, TPoint BR, TPoint BL) {
  (void)TL;
  // A paint for hovering covers the tab strip alone, so the shadow, and the costly parent backdrop
  // it needs, can be skipped.
  if (FHotTrackOnly) return;
  // The inner, stronger line runs one pixel inside the card's edge, the lighter one on the edge.
  // RecordCardFrame draws the frame two pixels further in to leave room for both.
  AddFrameCommandAt(3, TPoint{TR.x - 1, TR.y + 1});
  AddFrameCommandAt(5, TPoint{BR.x - 1, BR.y - 1});
  AddFrameCommandAt(5, TPoint{BL.x, BL.y - 1});
  AddFrameCommandAt(3, TPoint{TR.x - 1, TR.y});
  AddFrameCommandAt(6, TR);
  AddFrameCommandAt(6, BR);
  AddFrameCommandAt(6, BL);
  AddFrameCommandAt(6, TPoint{BL.x, BL.y - 1});
}

// Records the frame of one row's card. The front card has a gap where the selected tab stands, so
// tab and card look like one piece; cards further back, or a front card whose tab is scrolled out
// of sight, get an unbroken line. Without the full frame only the line beside the tabs is drawn.
void TRzCustomTabControl::RecordCardFrame(Integer Row) {
  TRect c = RowCardRect(Row);
  TPoint TL{c.left, c.top}, TR{c.right, c.top}, BR{c.right, c.bottom}, BL{c.left, c.bottom};
  bool full = FShowFullFrame;
  bool shadow = FTabOrientation == toTop && FTabSequence == tsStandard && FShowShadow;
  bool joined = FTabIndex >= 0 && Row == 0 && IsTabFullyShown(FTabIndex);
  auto mv = [this](TPoint p) { AddFrameCommandAt(3, p); };
  auto ln = [this](TPoint p) { AddFrameCommandAt(4, p); };
  auto P = [](Integer x, Integer y) { return TPoint{x, y}; };
  AddFrameCommand();
  if (!joined) {
    if (shadow) {
      mv(TL);
      ln(P(TR.x - 2, TR.y));
      ln(P(BR.x - 2, BR.y - 2));
      ln(P(BL.x, BL.y - 2));
      ln(TL);
      RecordShadow(TL, TR, BR, BL);
    } else if (full) {
      mv(TL);
      ln(TR);
      ln(BR);
      ln(BL);
      ln(TL);
    } else {
      switch (FTabOrientation) {
        case toTop: mv(TL), ln(TR); break;
        case toLeft: mv(P(BL.x - 1, BL.y)), ln(P(TL.x - 1, TL.y)); break;
        case toBottom: mv(P(BR.x, BR.y + 1)), ln(P(BL.x, BL.y + 1)); break;
        case toRight: mv(P(TR.x + 1, TR.y)), ln(P(BR.x + 1, BR.y + 1)); break;
      }
    }
    return;
  }
  // The tab's first and last points lie on its base, so they mark where the card's line stops and
  // where it goes on. The start is moved one pixel along the strip, as LineTo leaves out its end
  // pixel.
  std::vector<TPoint> shape = TabShapePoints(FTabIndex);
  TPoint S = ToClientPoint(TPoint{shape.front().x + 1, shape.front().y});
  TPoint E = ToClientPoint(shape.back());
  if (FTabStyle != tsRoundCorners) {
    switch (FTabOrientation) {
      case toTop:
        if (shadow) {
          mv(TL), ln(S), mv(E), ln(P(TR.x - 2, TR.y));
          if (full) ln(P(BR.x - 2, BR.y - 2)), ln(P(BL.x, BL.y - 2)), ln(P(TL.x, TL.y - 1));
          RecordShadow(TL, TR, BR, BL);
        } else if (full) {
          mv(TL), ln(S), mv(E), ln(TR), ln(BR), ln(BL), ln(TL);
        } else {
          mv(TL), ln(S), mv(E), ln(P(TR.x + 1, TR.y));
        }
        break;
      case toLeft:
        if (full) mv(TL), ln(TR), ln(BR), ln(BL), ln(S), mv(E), ln(TL);
        else mv(P(BL.x - 1, BL.y)), ln(P(S.x - 1, S.y)), mv(P(E.x - 1, E.y)), ln(P(TL.x - 1, TL.y));
        break;
      case toBottom:
        if (full) mv(TL), ln(TR), ln(BR), ln(P(E.x - 1, E.y)), mv(P(S.x - 1, E.y)), ln(BL), ln(TL);
        else mv(P(BR.x, BR.y + 1)), ln(P(E.x - 1, E.y + 1)), mv(P(S.x - 1, E.y + 1)), ln(P(BL.x, BL.y + 1));
        break;
      case toRight:
        if (full) mv(TL), ln(TR), ln(S), mv(E), ln(BR), ln(BL), ln(TL);
        else mv(P(TR.x + 1, TR.y)), ln(P(S.x + 1, S.y)), mv(P(E.x + 1, E.y)), ln(P(BR.x + 1, BR.y + 1));
        break;
    }
    return;
  }
  // Sets the corner pixel at the far end of a round tab, which the strokes before it can leave
  // open.
  auto pixelAtE = [&] { mv(E), ln(E), ln(P(E.x + 1, E.y)); };
  switch (FTabOrientation) {
    case toTop:
      if (shadow) {
        mv(P(BL.x, BL.y - 2)), ln(TL), ln(S), mv(E), ln(P(TR.x - 2, TR.y)), ln(P(BR.x - 2, BR.y - 2)),
            ln(P(BL.x - 1, BL.y - 2));
        RecordShadow(TL, TR, BR, BL);
        pixelAtE();
      } else if (full) {
        mv(BL), ln(TL), ln(S), mv(E), ln(TR), ln(BR), ln(P(BL.x - 1, BL.y));
        pixelAtE();
      } else {
        mv(TL), ln(S), mv(E), ln(P(TR.x + 1, TR.y));
        pixelAtE();
      }
      break;
    case toLeft:
      if (full) mv(BL), ln(S), mv(E), ln(TL), ln(TR), ln(BR), ln(P(BL.x - 1, BL.y));
      else mv(P(BL.x - 1, BL.y)), ln(P(S.x - 1, S.y)), mv(P(E.x - 1, E.y)), ln(P(TL.x - 1, TL.y));
      break;
    case toBottom:
      S.x -= 1;
      E.x -= 1;
      if (full) mv(BL), ln(TL), ln(TR), ln(BR), ln(E), mv(S), ln(BL);
      else mv(P(BR.x, BR.y + 1)), ln(P(E.x, E.y + 1)), mv(P(S.x, E.y + 1)), ln(P(BL.x - 1, BL.y + 1));
      break;
    case toRight:
      if (full) mv(BL), ln(TL), ln(P(TR.x + 1, TR.y)), mv(TR), ln(S), mv(E), ln(BR), ln(P(BL.x - 1, BL.y));
      else mv(P(TR.x + 1, TR.y)), ln(P(S.x + 1, S.y)), mv(P(E.x + 1, E.y)), ln(P(BR.x + 1, BR.y + 1));
      break;
  }
}

// Draws the recorded list. Shadow pixels are mixed from the parent's backdrop and not from what
// the canvas holds, so painting twice does not make them darker. The backdrop is drawn at most
// once for each replay, and not at all if no shadow command is found.
void TRzCustomTabControl::ReplayFrameCommands(TCanvas* Canvas) {
  TColor frame = ShiftColorLightness(FFlatColor, FFlatColorAdjustment);
  std::unique_ptr<TBitmap> backdrop;
  for (size_t i = 0; i < FFrameCommands.size();) {
    Integer op = FFrameCommands[i];
    if (op == 5 || op == 6) {
      backdrop = std::make_unique<TBitmap>();
      backdrop->SetSize(Width(), Height());
      DrawParentBackdropOnCanvas(this, backdrop->Canvas(), false);
      break;
    }
    // Must step exactly as the drawing loop does, or coordinates would be taken for commands.
    i += op == 0 ? 1 : 3;
  }
  TPoint pen{0, 0};
  for (size_t i = 0; i < FFrameCommands.size();) {
    Integer op = FFrameCommands[i];
    if (op == 0) {
      Canvas->Pen()->SetColor(frame);
      ++i;
      continue;
    }
    TPoint p{FFrameCommands[i + 1], FFrameCommands[i + 2]};
    i += 3;
    switch (op) {
      case 2: frame = ShiftColorLightness(FFlatColor, FFlatColorAdjustment); break;
      case 3:
        Canvas->MoveTo(p.x, p.y);
        pen = p;
        break;
      case 4:
        Canvas->LineTo(p.x, p.y);
        pen = p;
        break;
      case 5:
      case 6: {
        Byte w = op == 5 ? 30 : 15;
        // Shadow strokes are expected to run straight down or straight across; both ends are
        // included, and either direction works because the smaller end comes first.
        if (pen.x == p.x) {
          for (Integer y = SmallerOf(pen.y, p.y); y <= LargerOf(pen.y, p.y); ++y)
            Canvas->SetPixels(p.x, y, MixColors(clBlack, backdrop->Canvas()->Pixels(p.x, y), w));
        } else {
          for (Integer x = SmallerOf(pen.x, p.x); x <= LargerOf(pen.x, p.x); ++x)
            Canvas->SetPixels(x, p.y, MixColors(clBlack, backdrop->Canvas()->Pixels(x, p.y), w));
        }
        Canvas->MoveTo(p.x, p.y);
        pen = p;
        break;
      }
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

bool TRzCustomTabControl::DoPaintBackground(TCanvas* Canvas, const TRect& R) {
  bool handled = false;
  if (FOnPaintBackground.Assigned()) FOnPaintBackground(this, Canvas, R, handled);
  return handled;
}

bool TRzCustomTabControl::DoPaintCardBackground(TCanvas* Canvas, Integer Row, const TRect& R) {
  bool handled = false;
  if (FOnPaintCardBackground.Assigned()) FOnPaintCardBackground(this, Canvas, Row, R, handled);
  return handled;
}

bool TRzCustomTabControl::DoPaintTabBackground(TCanvas* Canvas, Integer TabIndex, const TRect& R) {
  bool handled = false;
  if (FOnPaintTabBackground.Assigned()) FOnPaintTabBackground(this, Canvas, TabIndex, R, handled);
  return handled;
}

bool TRzCustomTabControl::QueryTextColor(Integer TabIndex, TRzTextStyle Style, TColor& Color) {
  bool handled = false;
  if (FOnGetTextColor.Assigned()) FOnGetTextColor(this, TabIndex, Style, Color, handled);
  return handled;
}

// Paints into a bitmap and copies it over in one go, so no half-drawn strip is seen. The layout
// comes first, because the rectangles used from here on are its results.
void TRzCustomTabControl::Paint() {
  FPaintedOnce = true;
  RecalculateLayout();
  Integer W = Width(), H = Height();
  if (FHotTrackOnly) {
    // Something else was exposed since the hover asked for the tabs alone: the shadow goes
    // into this paint too.
    TRect hot = TabAreaRect(), box{};
    hot.right += 1;
    hot.bottom += 1;
    // Anything from SIMPLEREGION up means that there is an area to paint; an error or an empty
    // region keeps the flag as it is.
    if (GetClipBox(Canvas()->Handle(), &box) >= SIMPLEREGION &&
        (box.left < hot.left || box.top < hot.top || box.right > hot.right || box.bottom > hot.bottom))
      FHotTrackOnly = false;
  }
  if (FBuffer->Width() != W || FBuffer->Height() != H) FBuffer->SetSize(W, H);
  TCanvas* c = FBuffer->Canvas();
  c->Brush()->SetColor(clBlack);
  TRect r = PaintAreaRect();
  // PaintAreaRect ends on the last pixel while FillRect stops before its right and bottom edges,
  // hence the one more.
  r.right += 1;
  r.bottom += 1;
  if (!DoPaintBackground(c, r)) {
    if (FTransparent) {
      DrawParentBackdropOnCanvas(this, c, false);
    } else {
      c->Brush()->SetColor(FBackgroundColor);
      c->Brush()->SetStyle(bsSolid);
      c->FillRect(r);
    }
  }
  PlaceCloseButton();
  PlaceMenuButton();
  PlaceScroller();
  InvalidateButtons();
  PaintTabsAndCards(c);
  BitBlt(Canvas()->Handle(), 0, 0, W, H, c->Handle(), 0, 0, SRCCOPY);
  // Reset only now, because RecordShadow reads the flag while the cards are drawn.
  FHotTrackOnly = false;
}

// Paints from back to front: the tabs of the last row, their card, the next row and its card, and
// so on. The selected tab and the front card come last, so they cover everything they touch.
// Within a row the tabs go from the highest index down, so each one lies over the next.
void TRzCustomTabControl::PaintTabsAndCards(TCanvas* C) {
  Integer n = FTabs->Count();
  if (n > 0) {
    Integer s = -1;
    for (Integer i = 0; i < n; ++i)
      if (FTabs->Items(i)->Visible && FTabs->Items(i)->Row == 0) {
        s = i - 1;
        break;
      }
    // The walk goes down from the tab before the front row's first, so it ends on the front row.
    if (s < 0) s = n - 1;
    Integer c = FRowCount - 1;
    for (Integer k = 0; k < n; ++k) {
      // The remainder of a negative number is negative in C++, so n is added: with five tabs, s =
      // 0 and k = 1 this gives 4.
      Integer i = ((s - k) % n + n) % n;
      TRzTabData* t = FTabs->Items(i);
      if (!t->Visible || !IsTabFullyShown(i) || i < FFirstShownTab || i == FTabIndex) continue;
      // Reaching a row nearer the front means the row before is finished, so its card goes over
      // the feet of its tabs now.
      if (t->Row < c && c > 0) {
        PaintCard(C, c);
        c = t->Row;
      }
      PaintTab(C, i);
    }
    // If the front row holds just the selected tab, no other tab of that row came by to trigger
    // this card, so it is still due.
    if (c == 1) PaintCard(C, 1);
  }
  if (FTabIndex >= 0 && FTabIndex >= FFirstShownTab && IsTabFullyShown(FTabIndex)) PaintTab(C, FTabIndex);
  PaintCard(C, 0);
}

// Background and caption are clipped to the tab's shape. The outline follows after the clipping is
// undone, because its right and bottom lines lie on the region's edge and would be cut off.
void TRzCustomTabControl::PaintTab(TCanvas* C, Integer Index) {
  TRect r = TabBounds(Index);
  TRect clip = C->ClipRect(), x;
  if (!IntersectRect(&x, &r, &clip)) return;
  HRGN rgn = TabRegion(Index, r);
  if (rgn) {
    HDC dc = C->Handle();
    int saved = SaveDC(dc);
    // Checked before the clip region is set, which without a saved state could not be taken back.
    if (!saved) throw ERzTabError("Error saving device context");
    SelectClipRgn(dc, rgn);
    FillTabBackground(C, Index, r);
    PaintTabContent(C, Index, r);
    RestoreDC(dc, saved);
  }
  FFrameCommands.clear();
  AddFrameCommandAt(2, TPoint{0, 0});
  RecordTabOutline(Index);
  ReplayFrameCommands(C);
}

void TRzCustomTabControl::PaintCard(TCanvas* C, Integer Row) {
  TRect r = RowCardRect(Row);
  // RowCardRect's sign that there is no room for this card.
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return;
  if (FCardVisible) {
    r.right += 1;
    r.bottom += 1;
  }
  if (!DoPaintCardBackground(C, Row, r)) {
    // A selection left behind by an emptied or shortened list has no tab to lend its colour.
    bool selected = FTabIndex >= 0 && FTabIndex < FTabs->Count();
    // With coloured tabs the card takes the colour of the selected tab, so the two join without a
    // seam.
    TColor fill = FUseColoredTabs && selected ? FTabs->Items(FTabIndex)->Color : Color();
    C->Brush()->SetColor(fill);
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(r);
  }
  if (FShowCardFrame) {
    FFrameCommands.clear();
    AddFrameCommandAt(2, TPoint{0, 0});
    RecordCardFrame(Row);
    ReplayFrameCommands(C);
  }
}

// A handler that says it did the work replaces everything here. Otherwise the selected tab gets
// one flat colour, to merge with the card, and the others get a gradient or the plain base colour.
void TRzCustomTabControl::FillTabBackground(TCanvas* C, Integer Index, const TRect& R) {
  if (DoPaintTabBackground(C, Index, R)) return;
  TRzTabData* t = FTabs->Items(Index);
  TColor face, base, shade;
  if (FUseColoredTabs) {
    face = base = t->Color;
    // Masks off the top byte and compares the rest with white. A white tab shades into the button
    // face colour, any other into a darker tone of itself.
    shade = (ColorToRGB(t->Color) & 0xFFFFFF) == 0xFFFFFF ? clBtnFace : DarkenColor(t->Color, 30);
  } else {
    face = Color();
    base = FTabColors->Unselected();
    shade = FTabColors->Shadow();
  }
  C->Brush()->SetStyle(bsSolid);
  if (Index == FTabIndex) {
    C->Brush()->SetColor(face);
    C->FillRect(R);
  } else if (FUseGradients && ScreenFullColorFlag) {
    // The two colours change places for the bottom and right strips, so that the shading keeps the
    // same relation to the card on each side.
    switch (FTabOrientation) {
      case toTop: PaintGradientArea(C, R, gdHorizontalEnd, base, shade, 1); break;
      case toBottom: PaintGradientArea(C, R, gdHorizontalEnd, shade, base, 1); break;
      case toLeft: PaintGradientArea(C, R, gdVerticalEnd, base, shade, 1); break;
      case toRight: PaintGradientArea(C, R, gdVerticalEnd, shade, base, 1); break;
    }
  } else {
    C->Brush()->SetColor(base);
    C->FillRect(R);
  }
}

// Takes off what TabSizeForContent added for the style and leaves the room for picture and
// caption. A single slant of 66 x 20 on top first shrinks to 64 x 18, loses 2 * 10 + 2 for the
// slants and 2 at the top, then one pixel all round: 40 x 14, the content it was computed from.
TRect TRzCustomTabControl::TextRectOfTab(const TRect& Client) {
  TRect r = Client;
  Integer w = r.right - r.left, h = r.bottom - r.top, Cut = FCutCornerSize;
  bool side = Vertical(), vtext = FTextOrientation == orVertical;
  // This helper and the next shift the result along the strip, away from the slant or towards it,
  // and keep it clear of the tab's outer edge.
  auto A = [&](Integer d) {
    OffsetRect(&r, d, 0);
    if (FTabOrientation == toTop) r.top += 2;
    if (FTabOrientation == toBottom) r.bottom -= 2, OffsetRect(&r, 0, d);
  };
  auto B = [&](Integer d) {
    OffsetRect(&r, 0, d);
    if (FTabOrientation == toLeft) r.left += 2;
    if (FTabOrientation == toRight) r.right -= 2, OffsetRect(&r, 1, 0);
  };
  switch (FTabStyle) {
    case tsSingleSlant:
      InflateRect(&r, -1, -1);
      // On a side strip the slant runs across the width, so w takes the part that h has here.
      if (!side) {
        r.right -= 2 * TabOverlapFor(h) + 2;
        OffsetRect(&r, 2, 0);
        A(1);
      } else {
        if (FTabOrientation == toLeft) r.top += 2 * TabOverlapFor(w) + 2, OffsetRect(&r, 0, -2);
        else r.bottom -= 2 * TabOverlapFor(w) + 2, OffsetRect(&r, 0, 2);
        B(1);
      }
      break;
    case tsDoubleSlant:
      if (!side) {
        InflateRect(&r, 1, -1);
        InflateRect(&r, -TabOverlapFor(h), 0);
        A(1);
      } else {
        InflateRect(&r, -1, 1);
        InflateRect(&r, 0, -TabOverlapFor(w));
        r.bottom += 2;
        B(1);
      }
      break;
    case tsCutCorner:
      if (!side) {
        if (vtext) {
          InflateRect(&r, -4, -1);
          if (FTabOrientation == toTop) r.top += Cut + 3;
          else r.bottom -= Cut + 3;
        } else {
          InflateRect(&r, -(Cut + 3), -1);
          if (FTabOrientation == toTop) r.top += 3;
          else r.bottom -= 3;
        }
        if (FTabOrientation == toBottom) OffsetRect(&r, 0, 1);
      } else {
        if (vtext) {
          InflateRect(&r, -1, -(Cut + 3));
          if (FTabOrientation == toLeft) r.left += 5;
          else r.right -= 5;
        } else {
          InflateRect(&r, -1, -4);
          if (FTabOrientation == toLeft) r.left += Cut + 5;
          else r.right -= Cut + 5;
        }
        if (FTabOrientation == toRight) OffsetRect(&r, 1, 0);
      }
      break;
    case tsRoundCorners:
      if (vtext) InflateRect(&r, -2, -4);
      else InflateRect(&r, -4, -2);
      break;
    case tsBackSlant:
      InflateRect(&r, -1, -1);
      if (!side) {
        r.left += 2 * TabOverlapFor(h) + 2;
        OffsetRect(&r, -2, 0);
        A(-1);
      } else {
        if (FTabOrientation == toLeft) r.bottom -= 2 * TabOverlapFor(w) + 2, OffsetRect(&r, 0, 2);
        else r.top += 2 * TabOverlapFor(w) + 2, OffsetRect(&r, 0, -2);
        B(-1);
      }
      break;
  }
  InflateRect(&r, -1, -1);
  return r;
}

// Draws one line in up to three pieces, because an underline belongs to the font and only the
// accelerator has one. "&File" becomes an underlined "F" and "ile"; "Save && Exit" becomes "Save
// &" and " Exit".
void TRzCustomTabControl::DrawCaptionLine(TCanvas* C, Integer X, Integer Y, TColor Color, const String& Line,
                                          bool Bold) {
  // cut at the first "&": the part before, the accelerator (underlined), the rest
  std::vector<std::pair<String, bool>> parts;
  size_t amp = Line.find('&');
  if (amp == String::npos) {
    parts.push_back({Line, false});
  } else if (amp + 1 < Line.size() && Line[amp + 1] == '&') {
    parts.push_back({Line.substr(0, amp + 1), false});
    parts.push_back({Line.substr(amp + 2), false});
  } else {
    // a final "&" has nothing after it to mark and is not drawn
    parts.push_back({Line.substr(0, amp), false});
    parts.push_back({Line.substr(amp + 1, 1), true});
    if (amp + 2 < Line.size()) parts.push_back({Line.substr(amp + 2), false});
  }
  HDC dc = C->Handle();
  for (auto& [text, under] : parts) {
    if (text.empty()) continue;
    HFONT f = MakeTabFont(Bold, under);
    int saved = SaveDC(dc);
    if (!saved) {
      // An exception would otherwise leave the font just made without an owner.
      DeleteObject(f);
      throw ERzTabError("Error saving device context");
    }
    SelectObject(dc, f);
    SetTextColor(dc, ColorToRGB(Color));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, X, Y, text.c_str(), static_cast<int>(text.size()));
    SIZE e{0, 0};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &e);
    // Takes the font out of the DC again, which has to happen before it is deleted.
    RestoreDC(dc, saved);
    DeleteObject(f);
    // The next piece starts where this one ended: to the right, downwards for tabs on the right,
    // or upwards for other vertical text, in line with the angles in MakeTabFont.
    if (FTextOrientation == orHorizontal) X += e.cx;
    else if (FTabOrientation == toRight) Y += e.cx;
    else Y -= e.cx;
  }
}

// Draws the picture, then the bar for hovering or selection, the caption and the focus frame.
// PaintTab has set the clipping, so parts that reach past the tab's shape, such as the bars, are
// cut to fit it.
void TRzCustomTabControl::PaintTabContent(TCanvas* C, Integer Index, const TRect& R) {
  TRzTabData* t = FTabs->Items(Index);
  TRect content = TextRectOfTab(R);
  bool hasImage = FImages && t->ImageIndex != -1;
  Integer iw = hasImage ? FImages->Width() : 0, ih = hasImage ? FImages->Height() : 0;
  // A tab without a picture gives its caption the whole room, with no margin kept free.
  Integer m = hasImage ? FImageMargin : 0;
  TRect text = content, area = content;
  switch (FImagePosition) {
    case ipLeft:
      text.left += iw + m;
      area = TRect{content.left, content.top, content.left + iw, content.bottom};
      break;
    case ipTop:
      text.top += ih + m;
      area = TRect{content.left, content.top, content.right, content.top + ih};
      break;
    case ipRight:
      text.right -= iw + m;
      area = TRect{content.right - iw, content.top, content.right, content.bottom};
      break;
    case ipBottom:
      text.bottom -= ih + m;
      area = TRect{content.left, content.bottom - ih, content.right, content.bottom};
      break;
    default: break;
  }
  if (hasImage) {
    Integer x = area.left, y = area.top;
    if (FImagePosition != ipStretch) {
      Integer aw = area.right - area.left, ah = area.bottom - area.top;
      // Beside the caption the area is just as wide as the picture, so only the vertical alignment
      // has an effect there; above or below it, only the horizontal one.
      x += FImageAlignment == haLeft ? 0 : FImageAlignment == haCenter ? (aw - iw) / 2 : aw - iw;
      y += FImageAlignmentVertical == vaTop ? 0 : FImageAlignmentVertical == vaCenter ? (ah - ih) / 2 : ah - ih;
    }
    // With a picture of its own for the disabled state, that one is drawn as if enabled; otherwise
    // the normal picture is drawn with the tab's enabled state.
    if (t->DisabledIndex == -1) FImages->Draw(C, x, y, t->ImageIndex, t->Enabled);
    else FImages->Draw(C, x, y, t->Enabled ? t->ImageIndex : t->DisabledIndex, true);
  }
  // text colour and bars
  auto bar = [&](TColor color) {
    TRect b = TabBounds(Index);
    // One pixel larger than the tab, so the bar reaches under the outline; the clip region trims
    // the excess.
    InflateRect(&b, 1, 1);
    switch (FTabOrientation) {
      case toTop: b.bottom = b.top + 6; break;
      case toLeft: b.right = b.left + 6; break;
      case toBottom: b.top = b.bottom - 4; break;
      case toRight: b.left = b.right - 4; break;
    }
    TColor old = C->Brush()->Color();
    C->Brush()->SetColor(color);
    C->FillRect(b);
    C->Brush()->SetColor(old);
  };
  bool bold = FBoldCurrentTab && Index == FTabIndex;
  // the handler's colour counts only when it says it handled the text
  auto textColor = [&](TRzTextStyle Style, TColor Default) {
    TColor c = Default;
    return QueryTextColor(Index, Style, c) ? c : Default;
  };
  std::vector<std::pair<TColor, Integer>> passes;  // colour and emboss offset
  // Hovering comes before selection, so the selected tab also shows the hot look while the pointer
  // is over it. Disabled tabs never do.
  if (t->Enabled && FHotTrack && FHotTab == Index) {
    TColor c = textColor(tsHotTrack, FHotTrackStyle == htsText ? FHotTrackColor : FTextColors->Selected());
    if (FHotTrackStyle == htsTab)
      bar(FHotTrackColorType == htctActual ? FHotTrackColor : OppositeHueColor(FHotTrackColor, 140));
    passes.push_back({c, 0});
  } else if (Index == FTabIndex) {
    TColor c = textColor(tsSelected, FTextColors->Selected());
    if (FHotTrack && FHotTrackStyle == htsTab) bar(FTabColors->HighlightBar());
    passes.push_back({c, 0});
  } else if (t->Enabled) {
    TColor c = textColor(tsUnselected, FTextColors->Unselected());
    passes.push_back({c, 0});
  } else {
    TColor hi = textColor(tsDisabledHighlight, FTextColors->DisabledHighlight());
    TColor sh = textColor(tsDisabledShadow, FTextColors->DisabledShadow());
    // An embossed look: the light copy goes first, one pixel down and to the right, and the dark
    // one over it. The order of the passes is the order of drawing.
    passes.push_back({hi, 1});
    passes.push_back({sh, 0});
  }
  if (!t->Caption.empty()) {
    SIZE whole = MeasureCaption(t->Caption, bold);
    // Narrowed in place: the focus frame below hugs the caption's block.
    TRect& tr = text;
    if (FTextOrientation == orHorizontal) {
      // With 30 pixels of height and a text block of 13, centring moves the top by 8. The top
      // alignment needs nothing, since the block then starts at the rectangle's edge.
      Integer spare = (tr.bottom - tr.top) - whole.cy;
      if (FTextAlignmentVertical == vaCenter) tr.top += spare / 2, tr.bottom = tr.top + whole.cy;
      else if (FTextAlignmentVertical == vaBottom) tr.top = tr.bottom - whole.cy;
    } else if (FTabOrientation == toRight) {
      if (FTextAlignment == haLeft) tr.right = tr.left + whole.cx;
      else if (FTextAlignment == haCenter) tr.left += ((tr.right - tr.left) - whole.cx) / 2, tr.right = tr.left + whole.cx;
    } else {
      if (FTextAlignment == haCenter) tr.left += ((tr.right - tr.left) - whole.cx) / 2, tr.right = tr.left + whole.cx;
      else if (FTextAlignment == haRight) tr.left = tr.right - whole.cx;
    }
    for (auto& [color, offset] : passes) {
      Integer acc = 0;
      for (const String& line : CaptionLines(t->Caption)) {
        // For vertical text the measurement comes back with its axes swapped: cx is the thickness
        // of the line and cy the length of its run.
        SIZE e = MeasureCaption(line, bold);
        Integer x, y;
        if (FTextOrientation == orHorizontal) {
          Integer diff = (tr.right - tr.left) - e.cx;
          x = tr.left + (FTextAlignment == haLeft ? 0 : FTextAlignment == haCenter ? diff / 2 : diff);
          y = tr.top + acc;
          acc += e.cy;
        } else if (FTabOrientation == toRight) {
          Integer diff = (tr.bottom - tr.top) - e.cy;
          // Text turned by 270 degrees hangs to the left of its starting point, so the first line
          // starts at the right edge and the following ones move left.
          x = tr.right - acc;
          y = tr.top + (FTextAlignmentVertical == vaTop ? 0 : FTextAlignmentVertical == vaCenter ? diff / 2 : diff);
          acc += e.cx;
        } else {
          Integer diff = (tr.bottom - tr.top) - e.cy;
          x = tr.left + acc;
          // This text reads upwards and starts at its lower end. To sit at the top it therefore
          // has to start higher by the whole difference, and at the bottom by none.
          y = tr.bottom - (FTextAlignmentVertical == vaTop ? diff : FTextAlignmentVertical == vaCenter ? diff / 2 : 0);
          acc += e.cx;
        }
        DrawCaptionLine(C, x + offset, y + offset, color, line, bold);
      }
    }
  }
  if (FShowFocusRect && Index == FTabIndex && Focused()) {
    TRect f = text;
    if (Vertical()) InflateRect(&f, 0, 1);
    else InflateRect(&f, 1, 0), f.bottom += 1;
    if (FTabStyle == tsRoundCorners) {
      switch (FTabOrientation) {
        case toTop: f.top += 1; break;
        case toLeft: f.left += 2; break;
        case toBottom: f.bottom -= 1; break;
        case toRight: f.right -= 2; break;
      }
    }
    C->DrawFocusRect(f);
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse, keys, hot tracking and dragging

namespace {
constexpr UINT_PTR kHotTrackTimer = 0x5254;  // the leave check's timer id on the control's window
}

// The id is set to zero even without a window, because a timer dies with its window and MouseMove
// starts a new one only when the id is zero.
void TRzCustomTabControl::KillHotTrackTimer() {
  if (FHotTrackTimer && HandleAllocated()) KillTimer(Handle(), FHotTrackTimer);
  FHotTrackTimer = 0;
}

void TRzCustomTabControl::EndHotTrack() {
  KillHotTrackTimer();
  FHotTab = -1;
  if (HandleAllocated()) {
    // Only the strip changes when hovering ends. The rectangle counts up to the last pixel, so it
    // grows by one each way before it is invalidated.
    TRect a = TabAreaRect();
    a.right += 1;
    a.bottom += 1;
    InvalidateRect(Handle(), &a, FALSE);
  }
  // only tab hints ever swap the control's hint; hot tracking alone leaves it as the program set it
  if (FTabHints) SetHint(FSavedHint);
}

void TRzCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  Integer t = TabAtPoint(X, Y);
  if (t >= 0 && FTabs->Items(t)->Enabled) {
    // A click on the tab that is already selected moves the focus to the strip. If the focus is
    // refused, the click ends here with the tab only remembered for dragging.
    if (TabStop() && t == FTabIndex) {
      SetFocus();
      if (!Focused()) {
        FDragTab = t;
        return;
      }
    }
    SetTabIndex(t);
    // Reported only if the tab really is selected now; a handler may have refused the change.
    if (FTabIndex == t) TabClicked();
  }
  // Outside the tabs this stores -1, so a move with the button held cannot drag the tab of an
  // earlier click.
  FDragTab = t;
}

// Follows the pointer from tab to tab for the hot look and the tab hints. Most of the work is in
// the hint: it belongs to the control, so a tab's text replaces it for a time and FSavedHint holds
// the original.
void TRzCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FHotTrack || FTabHints) {
    Integer t = TabAtPoint(X, Y);
    if (t < 0) {
      TRect a = TabAreaRect();
      bool inside = X >= a.left && X < a.right && Y >= a.top && Y < a.bottom;
      String saved = FSavedHint;
      if (FTabHints && (FHotTab >= 0 || inside) && Application) Application->CancelHint();
      // EndHotTrack puts FSavedHint back into the control. Emptying it for that moment leaves the
      // free part of the strip without a hint, and the real text returns to the field below.
      if (FTabHints && inside) FSavedHint.clear();
      if (FHotTab >= 0 || inside) EndHotTrack();
      // over the card the control's own hint is back, also when the pointer came from the empty
      // part of the strip, where it was cleared
      else if (FTabHints) SetHint(FSavedHint);
      if (FTabHints && inside) FSavedHint = saved;
    } else if (t != FHotTab) {
      FHotTab = t;
      if (FHotTrack && HandleAllocated()) {
        // Only the strip is invalidated, so the paint may leave out the shadow. Paint drops the
        // flag again if more than the strip turns out to need painting.
        FHotTrackOnly = true;
        TRect a = TabAreaRect();
        a.right += 1;
        a.bottom += 1;
        InvalidateRect(Handle(), &a, FALSE);
      }
      if (FTabHints) {
        // the hint shown for the previous tab goes, so that this tab's own can come
        if (Application) Application->CancelHint();
        // a tab without a hint of its own shows the control's, not the one of the tab before
        SetHint(FTabs->Items(t)->Hint.empty() ? FSavedHint : FTabs->Items(t)->Hint);
      }
      // No further mouse moves arrive once the pointer has left the control, so a timer checks
      // every 60 milliseconds whether it is still over a tab.
      if (!FHotTrackTimer && HandleAllocated()) FHotTrackTimer = SetTimer(Handle(), kHotTrackTimer, 60, nullptr);
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
  // FDragTab was set when the button went down, so a drag starts only if the press was on an
  // enabled tab, not if the pointer came in with the button already held. The index is checked
  // again because the list may have changed since.
  if (FAllowTabDragging && Shift.Contains(ssLeft) && FDragTab >= 0 && FDragTab < FTabs->Count() &&
      FTabs->Items(FDragTab)->Enabled && !Dragging())
    BeginDrag(false);
}

void TRzCustomTabControl::SelectTab(Integer Index, bool) {
  if (Index == FTabIndex || Index < 0) return;
  // KeyDown passes a tab that CanSelectTab has already accepted, so the question must not be put a
  // second time.
  FChangeApproved = true;
  SetTabIndex(Index);
  FChangeApproved = false;
  TabClicked();
}

// Arrow keys walk to the next tab that can be selected and wrap at the ends; Home and End search
// from an end. Each candidate is put to CanSelectTab, so a handler may be asked about several tabs
// for one key press until it accepts one.
void TRzCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  Integer n = FTabs->Count();
  if (n == 0) return;
  bool reverse = FTabSequence == tsReverse;
  bool left = FTabOrientation == toLeft;
  auto stepFrom = [&](bool next) {
    Integer i = FTabIndex;
    for (Integer k = 0; k < n; ++k) {
      // with no tab selected (-1) the steps start from the ends: the first, or the last
      i = next ? (i + 1 < n ? i + 1 : 0) : (i - 1 >= 0 ? i - 1 : n - 1);
      // Back at the start: no other tab would take the selection.
      if (i == FTabIndex) return FTabIndex;
      if (CanSelectTab(i)) return i;
    }
    return FTabIndex;
  };
  auto fromEnd = [&](bool fromFirst) {
    if (fromFirst) {
      for (Integer i = 0; i < n && i != FTabIndex; ++i)
        if (CanSelectTab(i)) return i;
    } else {
      for (Integer i = n - 1; i >= 0 && i != FTabIndex; --i)
        if (CanSelectTab(i)) return i;
    }
    return FTabIndex;
  };
  Integer target = FTabIndex;
  switch (Key) {
    case VK_LEFT:
    // On a left strip the tabs run upwards, so Up leads to the next tab there and to the previous
    // one elsewhere. Reverse order turns each case round once more.
    case VK_UP: target = stepFrom(left != reverse); break;
    case VK_RIGHT:
    case VK_DOWN: target = stepFrom(left == reverse); break;
    case VK_HOME: target = fromEnd(left == reverse); break;
    case VK_END: target = fromEnd(left != reverse); break;
    default: return;
  }
  if (target != FTabIndex) SelectTab(target, true);
}

void TRzCustomTabControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  if (!FAllowTabDragging) return;
  auto* src = dynamic_cast<TBaseDragControlObject*>(Source);
  // Only the control's own tabs can be dropped here. The source may be the control itself or a
  // drag object that stands for it.
  if (Source != this && !(src && src->Control() == this)) return;
  if (State == dsDragLeave) {
    if (FMarkerShown) ToggleDropMarker(FMarkerRect);
    FMarkerShown = false;
    FDragTarget = -1;
    return;
  }
  Integer t = TabAtPoint(X, Y);
  // Away from the tabs the timer is started, which scrolls the strip when the pointer is past one
  // of its ends. DragScrollTimer switches from this first delay to the shorter or longer repeat
  // interval.
  if (t == -1) {
    if (!FDragTimer) {
      FDragTimer = new TTimer(this);
      FDragTimer->SetOnTimer(TNotifyEvent(this, &TRzCustomTabControl::DragScrollTimer));
    }
    FDragTimer->SetInterval(FDragDelay);
    FDragTimer->SetEnabled(true);
  }
  // A drop on the dragged tab itself would change nothing, so it is refused.
  Accept = t != -1 && t != FTabIndex;
  // The marker is touched only when the target changes. Each call of ToggleDropMarker inverts the
  // pixels, so showing and hiding must strictly alternate; FMarkerShown and FMarkerRect keep track
  // of that.
  if (t != FDragTarget) {
    FDragTarget = t;
    if (FMarkerShown) ToggleDropMarker(FMarkerRect);
    FMarkerShown = false;
    if (Accept) {
      FMarkerRect = DropMarkerRect(t);
      ToggleDropMarker(FMarkerRect);
      FMarkerShown = true;
    }
  }
}

void TRzCustomTabControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  auto* src = dynamic_cast<TBaseDragControlObject*>(Source);
  if (FAllowTabDragging && (Source == this || (src && src->Control() == this))) {
    if (FDragTimer) FDragTimer->SetEnabled(false);
    // The marker has to go before the tab moves: the move repaints the strip, and inverting
    // afterwards would draw a marker instead of removing it.
    if (FMarkerShown) ToggleDropMarker(FMarkerRect);
    FMarkerShown = false;
    Integer t = TabAtPoint(X, Y);
    if (t != -1) MoveCurrentTab(t);
  }
  TCustomControl::DragDrop(Source, X, Y);
}

void TRzCustomTabControl::DragCanceled() {
  TCustomControl::DragCanceled();
  // a cancelled tab drag leaves the control as a drag out of it does: no marker stays behind
  if (FMarkerShown) ToggleDropMarker(FMarkerRect);
  FMarkerShown = false;
  FDragTarget = -1;
}

void TRzCustomTabControl::DragScrollTimer(TObject*) {
  // The first tick came after the starting delay; from now on the repeat interval applies.
  FDragTimer->SetInterval(FDragInterval);
  // a drag that was dropped elsewhere or cancelled leaves the timer behind: it scrolls nothing then
  if (!Dragging()) {
    FDragTimer->SetEnabled(false);
    return;
  }
  POINT sp;
  GetCursorPos(&sp);
  TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
  Integer dir = 0;
  // Past the left or upper end the strip goes back, past the other end forward. On the left strip
  // it is the other way round, because its tabs run upwards, and reverse order flips the result
  // again.
  switch (FTabOrientation) {
    case toTop:
    case toBottom: dir = p.x < 0 ? -1 : p.x > Width() ? 1 : 0; break;
    case toLeft: dir = p.y < 0 ? 1 : p.y > Height() ? -1 : 0; break;
    case toRight: dir = p.y < 0 ? -1 : p.y > Height() ? 1 : 0; break;
  }
  if (FTabSequence == tsReverse) dir = -dir;
  try {
    if (dir != 0) ScrollTabs(dir > 0);
  } catch (...) {
    // Stopped before the error goes on, or it would come back with each tick.
    FDragTimer->SetEnabled(false);
    throw;
  }
}

// Shows where the dragged tab would land. It takes the target's place, so it ends up before a
// target that stood before it and after one that stood behind it; the marker sits on that edge.
TRect TRzCustomTabControl::DropMarkerRect(Integer T) {
  TRect B = TabBounds(T), r{0, 0, 0, 0};
  Integer F = FFixedDimension;
  bool before = FTabSequence == tsStandard ? T < FTabIndex : T > FTabIndex;
  bool dbl = FTabStyle == tsDoubleSlant, back = FTabStyle == tsBackSlant, single = FTabStyle == tsSingleSlant;
  bool plain = FTabStyle == tsCutCorner || FTabStyle == tsRoundCorners;
  switch (FTabOrientation) {
    case toTop:
    case toBottom:
      if (FTabOrientation == toTop) r.top = B.top - 2, r.bottom = B.top + 6;
      else r.top = B.bottom - 6, r.bottom = B.bottom + 2;
      if (before) {
        r.left = B.left - 8, r.right = B.left + 7;
        // A slanted edge is met halfway: with a thickness of 20 the marker moves 10 pixels along
        // the strip, to the middle of the slant.
        if (dbl || back) OffsetRect(&r, F / 2, 0);
      } else {
        r.left = B.right - 7, r.right = B.right + 8;
        if (single || dbl) OffsetRect(&r, -F / 2, 0);
        if (plain) OffsetRect(&r, 1, 0);
      }
      break;
    case toLeft:
      r.left = B.left - 2, r.right = B.left + 6;
      if (before) {
        r.top = B.bottom - 7, r.bottom = B.bottom + 8;
        if (dbl || back) OffsetRect(&r, 0, -F / 2);
        if (plain) OffsetRect(&r, 0, 1);
      } else {
        r.top = B.top - 8, r.bottom = B.top + 7;
        if (single || dbl) OffsetRect(&r, 0, F / 2);
      }
      break;
    case toRight:
      r.left = B.right - 5, r.right = B.right + 3;
      if (before) {
        r.top = B.top - 8, r.bottom = B.top + 7;
        if (dbl || back) OffsetRect(&r, 0, F / 2 + 1);
      } else {
        r.top = B.bottom - 7, r.bottom = B.bottom + 8;
        if (single || dbl) OffsetRect(&r, 0, -F / 2);
        if (plain) OffsetRect(&r, 0, 1);
      }
      break;
  }
  return r;
}

// Draws the marker by inverting what is on screen, so a second call with the same rectangle
// restores it. The picture under the marker must not be repainted between the two calls.
void TRzCustomTabControl::ToggleDropMarker(const TRect& R) {
  Integer w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  TPoint origin = ClientToScreen(TPoint{R.left, R.top});
  TBitmap b;
  b.SetSize(w, h);
  b.Canvas()->Brush()->SetColor(clBtnShadow);
  b.Canvas()->FillRect(TRect{0, 0, w, h});
  // Without a pen the polygons have no outline of their own and fill only their inside.
  b.Canvas()->Pen()->SetStyle(psClear);
  b.Canvas()->Brush()->SetColor(clBlack);
  switch (FTabOrientation) {
    case toTop:
      b.Canvas()->Polygon({{0, 0}, {8, 8}, {0, 8}});
      b.Canvas()->Polygon({{7, 8}, {15, 0}, {15, 8}});
      break;
    case toLeft:
      b.Canvas()->Polygon({{1, 0}, {8, 0}, {8, 8}});
      b.Canvas()->Polygon({{-1, 15}, {8, 7}, {8, 15}});
      break;
    case toBottom:
      b.Canvas()->Polygon({{-1, 8}, {-1, -1}, {8, -1}});
      b.Canvas()->Polygon({{7, -1}, {15, 0}, {15, 8}});
      break;
    case toRight:
      b.Canvas()->Polygon({{0, 0}, {7, 0}, {0, 7}});
      b.Canvas()->Polygon({{0, 7}, {8, 15}, {0, 15}});
      break;
  }
  // The screen's own DC paints the backdrop behind every window here, so the marker goes over the
  // control's window and, where it reaches beyond it, over the parent's (its children left out, so
  // no pixel is inverted twice).
  auto blit = [&](HWND wnd, DWORD flags) {
    HDC dc = GetDCEx(wnd, nullptr, flags);
    if (!dc) return;
    POINT at{origin.x, origin.y};
    ::ScreenToClient(wnd, &at);
    BitBlt(dc, at.x, at.y, w, h, b.Canvas()->Handle(), 0, 0, SRCINVERT);
    ReleaseDC(wnd, dc);
  };
  if (!HandleAllocated()) return;
  blit(Handle(), DCX_CACHE);
  if (Parent() && Parent()->HandleAllocated()) blit(Parent()->Handle(), DCX_CACHE | DCX_CLIPCHILDREN);
}

void TRzCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Says that the erasing is done. Paint covers the whole area from its bitmap, and clearing it
    // first would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PAINT:
      // Laid out and with its buttons in place before painting begins: what a moved button
      // uncovers then belongs to this paint, and the strip shows no stale button.
      RecalculateLayout();
      PlaceCloseButton();
      PlaceMenuButton();
      PlaceScroller();
      TCustomControl::Dispatch(Message);
      return;
    // Keeps a dialog from using the arrow keys to change controls, so they reach KeyDown.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      InvalidateLayout();
      return;
    case WM_TIMER:
      if (Message.WParam == kHotTrackTimer) {
        POINT sp;
        GetCursorPos(&sp);
        TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
        // The pointer has left the tabs, perhaps the whole control, without a last mouse move to
        // say so.
        if (TabAtPoint(p.x, p.y) < 0) EndHotTrack();
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus frame is part of the painted strip, so it appears and goes only with a repaint.
      Redraw();
      TCustomControl::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      InvalidateLayout();
      return;
    case CM_COLORCHANGED:
      if (FUseColoredTabs) {
        // Coloured tabs do not show the control's colour: nothing to repaint, the children take it.
        Brush()->SetColor(Color());
        NotifyControls(CM_PARENTCOLORCHANGED);
        return;
      }
      TCustomControl::Dispatch(Message);
      Redraw();
      return;
    case CM_PARENTCOLORCHANGED:
      TCustomControl::Dispatch(Message);
      // The colour is taken over only while it follows the parent's. The field is written
      // directly, because the setter would end the following.
      if (FParentBackgroundColor && Parent()) {
        FBackgroundColor = Parent()->Color();
        Redraw();
      }
      return;
    case CM_DIALOGCHAR:
      if (CanFocus()) {
        for (Integer i = 0; i < FTabs->Count(); ++i) {
          TRzTabData* t = FTabs->Items(i);
          if (t->Enabled && t->Visible && IsAccel(static_cast<Word>(Message.WParam), t->Caption)) {
            // The key is used up by the first tab that matches, even if the focus is refused
            // below.
            Message.Result = 1;
            SetFocus();
            // If the focus stays elsewhere, for instance because another control would not give it
            // up, the tab is not changed either.
            if (Focused()) {
              SetTabIndex(i);
              if (FTabIndex == i) TabClicked();
            }
            return;
          }
        }
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_DRAG:
      TCustomControl::Dispatch(Message);
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Tab sheets

VC_IMPLEMENT_CLASS(TRzTabSheet) {
  using T = TRzTabSheet;
  // a sheet fills its page control from the start
  c.Property("Align", &T::Align, &T::SetAlign).Default(alClient);
  c.Property("Color", &T::SheetColor, &T::SetSheetColor).Default(clBtnFace).TypeName("TColor");
  c.Property("DisabledIndex", &T::DisabledIndex, &T::SetDisabledIndex).Default(-1);
  c.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  // The position is given by the order in which the page control writes its sheets, so storing a
  // number as well could only contradict it. Visible is not stored either, since the page control
  // decides which sheet is seen.
  c.Property("PageIndex", &T::PageIndex, &T::SetPageIndex).Stored(false);
  c.Property("TabEnabled", &T::TabEnabled, &T::SetTabEnabled).Default(true);
  c.Property("TabVisible", &T::TabVisible, &T::SetTabVisible).Default(true);
  c.Property("Visible", &T::Visible, &T::SetSheetVisible).Stored(false);
  c.Property("OnPaintBackground", &T::OnPaintBackground, &T::SetOnPaintBackground);
}

TRzTabSheet::TRzTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csOpaque, csNoDesignVisible};
  // A new sheet starts hidden, and the page control shows it when it becomes the active page. The
  // field is set directly, as nothing is on screen yet.
  FVisible = false;
  SetAlign(alClient);
  SetColor(clBtnFace);
  FParentColor = false;
}

TRzTabSheet::~TRzTabSheet() {
  // Takes the sheet out of the page list, so the page control keeps no pointer to a destroyed
  // page.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TRzTabSheet::ReadState(TReader& Reader) {
  TCustomControl::ReadState(Reader);
  // Reading has set the parent but not the membership. SetPageControl would set the parent again,
  // so the two remaining steps are done here.
  if (auto* pc = dynamic_cast<TRzPageControl*>(Parent()); pc && pc != FPageControl) {
    FPageControl = pc;
    pc->InsertPage(this);
  }
}

void TRzTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Leaves the old page control before joining the new one, so a sheet is never listed in two. The
// parent is set before InsertPage, which rebuilds the tabs from the page list.
void TRzTabSheet::SetPageControl(TRzPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = nullptr;
  SetParent(Value);
  if (Value) {
    FPageControl = Value;
    Value->InsertPage(this);
  }
}

Integer TRzTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : Integer(it - pages.begin());
}

// Moves the page among all pages, hidden tabs counted too, and reports the old and the new place
// once the move is done. Values outside the list throw, and the same place is no change and raises
// no event.
void TRzTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  Integer last = FPageControl->PageCount() - 1;
  if (Value > last)
    throw ERzTabError(Format("%d is an invalid PageIndex value. PageIndex must be between 0 and %d", Value, last));
  if (Value < 0) throw EListError(Format("List index out of bounds (%d)", Value));
  Integer old = PageIndex();
  if (old == Value) return;
  FPageControl->MovePage(this, Value);
  FPageControl->TabOrderChanged(old, Value);
}

// The position among the visible tabs, which differs from PageIndex as soon as a tab is hidden.
// For pages A, B and C with B hidden, C has PageIndex 2 and TabIndex 1. A hidden tab gives -1.
Integer TRzTabSheet::TabIndex() const {
  if (!FTabVisible || !FPageControl) return -1;
  Integer n = 0;
  for (TRzTabSheet* p : FPageControl->FPages) {
    if (p == this) return n;
    if (p->FTabVisible) ++n;
  }
  return -1;
}

// The page control holds copies of caption, pictures and state, so each change on the sheet has to
// rebuild them.
void TRzTabSheet::TabChanged() {
  if (FPageControl) FPageControl->InvalidateLayout();
}

#define RZ_SHEET_SETTER(Type, Name, Field)  \
  void TRzTabSheet::Set##Name(Type Value) { \
    if (Value == Field) return;             \
    Field = Value;                          \
    TabChanged();                           \
  }
RZ_SHEET_SETTER(Integer, DisabledIndex, FDisabledIndex)
RZ_SHEET_SETTER(Integer, ImageIndex, FImageIndex)
RZ_SHEET_SETTER(bool, TabEnabled, FTabEnabled)
RZ_SHEET_SETTER(bool, TabVisible, FTabVisible)
#undef RZ_SHEET_SETTER

void TRzTabSheet::SetSheetColor(TColor Value) {
  if (Value == Color()) return;
  if (FPageControl && !FPageControl->UseColoredTabs()) {
    // Sheets can differ in colour only when the tabs are coloured, so a colour unlike the
    // control's switches that mode on.
    if (Value != FPageControl->Color()) FPageControl->SetUseColoredTabs(true);
    // If the mode is still off, only a return to the control's own colour goes through. That is
    // the case when CM_COLORCHANGED hands the control's colour to its sheets.
    if (!FPageControl->UseColoredTabs() && !(Color() != FPageControl->Color() && Value == FPageControl->Color()))
      return;
  }
  SetColor(Value);
  TabChanged();
}

void TRzTabSheet::Paint() {
  TRect r{0, 0, Width(), Height()};
  bool handled = false;
  if (FOnPaintBackground.Assigned()) FOnPaintBackground(this, Canvas(), r, handled);
  if (handled) return;
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(r);
}

// Fills the tab record for this sheet when InvalidateLayout rebuilds the list. Whatever a tab
// takes from its sheet has to be copied here; a value written straight into the record is lost at
// the next rebuild.
void TRzTabSheet::AssignTo(TPersistent* Dest) {
  auto* t = dynamic_cast<TRzTabData*>(Dest);
  if (!t) {
    TCustomControl::AssignTo(Dest);
    return;
  }
  t->Caption = Caption();
  t->Color = Color();
  t->Enabled = FTabEnabled;
  t->Visible = FTabVisible;
  t->Hint = Hint();
  t->ImageIndex = FImageIndex;
  t->DisabledIndex = FDisabledIndex;
}

void TRzTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      TabChanged();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Page control

VC_IMPLEMENT_CLASS(TRzPageControl) {
  using T = TRzPageControl;
  c.Property("ActivePage", &T::ActivePage, &T::SetActivePage);
  c.Property("ActivePageDefault", &T::ActivePageDefault, &T::SetActivePageDefault);
  c.Property("SaveResources", &T::SaveResources, &T::SetSaveResources).Default(false);
  c.Property("DblClickUndocks", &T::DblClickUndocks, &T::SetDblClickUndocks).Default(true);
  // as a docking host its layout may bind the docking events too
  PublishDockSiteEvents(c);
}

TRzPageControl::TRzPageControl(TComponent* AOwner) : TRzCustomTabControl(AOwner) {
  // Sheets are created by class name when a form is read, so the class has to be registered; the
  // test avoids doing it again for each control.
  if (!GetClass("TRzTabSheet")) RegisterClass(TRzTabSheet::StaticClass());
  SetHeight(150);
  SetParentColor(true);
  // Controls belong on the sheets, not on the page control itself, which therefore does not accept
  // them.
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls} + TControlStyle{csOpaque};
  SetUseColoredTabs(false);
}

void TRzPageControl::CreateParams(TCreateParams& Params) {
  TRzCustomTabControl::CreateParams(Params);
  // a repaint of the strip leaves the shown page and its controls alone
  Params.Style |= WS_CLIPCHILDREN;
}

TRzPageControl::~TRzPageControl() {
  // The sheets may outlive this point. Without the link their destructors do not call RemovePage
  // on a page control that is already going.
  for (TRzTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
}

// Hands the sheets out in page order, and that order is what restores PageIndex when they are read
// again.
void TRzPageControl::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (TRzTabSheet* p : FPages) Proc(p);
}

void TRzPageControl::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* p = dynamic_cast<TRzTabSheet*>(Child)) p->SetPageIndex(Order);
}

void TRzPageControl::InsertPage(TRzTabSheet* Page) {
  FPages.push_back(Page);
  InvalidateLayout();
}

// Takes a page out of the list without deleting it. The link is cleared here, so the sheet's
// destructor or a later SetPageControl has nothing left to undo.
void TRzPageControl::RemovePage(TRzTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  bool active = Page == FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (Page == FActivePageDefault) FActivePageDefault = nullptr;
  // While the control is being destroyed, no other page is switched to and no layout or event is
  // started.
  if (ComponentState().Contains(csDestroying)) {
    if (active) FActivePage = nullptr;
    return;
  }
  // the active page going writes none to ActivePage
  if (active) SetActivePage(nullptr);
  InvalidateLayout();
}

void TRzPageControl::MovePage(TRzTabSheet* Page, Integer NewIndex) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // The index counts after the removal: moving A to 2 in A, B, C, D gives B, C, A, D. The moved
  // page ends up exactly at NewIndex in either direction.
  FPages.insert(FPages.begin() + NewIndex, Page);
  InvalidateLayout();
}

// Throws the tab records away and makes new ones from the visible sheets, so pointers into the old
// list are dead afterwards. Each change to a sheet ends up here.
void TRzPageControl::InvalidateLayout() {
  Tabs()->Clear();
  for (TRzTabSheet* p : FPages)
    if (p->TabVisible()) p->AssignTo(Tabs()->Add());
  if (FActivePage) {
    // Hiding or moving a tab shifts the indexes, so the selection is set again to follow the
    // active page. If that page's own tab is hidden the result is -1: the page stays in view with
    // no tab selected.
    Integer t = FActivePage->TabIndex();
    if (t != TabIndex()) SetTabIndex(t);
  }
  SetLayoutDirty(true);
}

TRzTabSheet* TRzPageControl::PageOfTab(Integer Index) const {
  // Sheets with a hidden tab report -1 as well, so without this test -1 would find the first of
  // them.
  if (Index < 0) return nullptr;
  for (TRzTabSheet* p : FPages)
    if (p->TabIndex() == Index) return p;
  return nullptr;
}

// The sheet is switched here, as part of the approval, and so before the tab index changes. The
// change events follow from SetTabIndex once both agree. While loading the program is not asked.
bool TRzPageControl::QueryChanging(Integer NewIndex) {
  bool allow = true;
  if (!FLoading && OnChanging().Assigned()) OnChanging()(this, NewIndex, allow);
  if (allow) SwitchToPage(PageOfTab(NewIndex));
  return allow;
}

void TRzPageControl::NotifyChange() {
  if (!FLoading) TRzCustomTabControl::NotifyChange();
}

void TRzPageControl::PageChanged() {
  if (!FLoading) TRzCustomTabControl::PageChanged();
}

// A page with a visible tab goes through SetTabIndex, which asks for approval and switches by way
// of QueryChanging. A page without one, or null, has no tab to select and is switched directly,
// without asking. Pages of another page control are ignored.
void TRzPageControl::SetActivePage(TRzTabSheet* Value) {
  if (Value && Value->PageControl() != this) return;
  const bool wasShown = Value && Value->Visible();
  if (Value) Value->TControl::SetVisible(true);
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    // Only remembered while the form is being read; Loaded makes the real switch.
    FActivePage = Value;
    return;
  }
  if (!Value || Value->TabIndex() == -1) {
    // Compared now, because SwitchToPage overwrites FActivePage.
    const bool changed = Value != FActivePage;
    SwitchToPage(Value);
    if (changed) PageChanged();
    SetTabIndex(-1);
  } else {
    SetTabIndex(Value->TabIndex());
    // a refused page goes back out of sight, or its controls would take the focus unseen
    if (FActivePage != Value && !wasShown) Value->TControl::SetVisible(false);
  }
}

// Brings the sheet to the front when something on it is to be shown, before the base class goes
// on.
void TRzPageControl::ShowControl(TControl* AControl) {
  auto* sheet = dynamic_cast<TRzTabSheet*>(AControl);
  if (sheet && sheet->PageControl() == this) SetActivePage(sheet);
  TRzCustomTabControl::ShowControl(AControl);
}

void TRzPageControl::SetUseColoredTabs(bool Value) {
  TRzCustomTabControl::SetUseColoredTabs(Value);
  // the pages take the control's colour again
  if (!Value && Parent()) Perform(CM_COLORCHANGED, 0, 0);
}

void TRzPageControl::SetActivePageIndex(Integer Value) {
  if (Value >= 0 && Value < PageCount()) SetActivePage(FPages[size_t(Value)]);
  else SetTabIndex(-1);
}

void TRzPageControl::SetActivePageDefault(TRzTabSheet* Value) {
  FActivePageDefault = Value;
  // Makes the page's destruction known to Notification, which clears the pointer.
  if (Value) Value->FreeNotification(this);
}

void TRzPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TRzCustomTabControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActivePageDefault) FActivePageDefault = nullptr;
}

// Swaps the two sheets and takes care of the focus; it asks nobody and raises no events, which is
// left to the callers. The new page is shown before the old one is hidden, so there is always a
// visible place for the focus.
void TRzPageControl::SwitchToPage(TRzTabSheet* Page) {
  if (Page == FActivePage) return;
  auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
  TRzTabSheet* old = FActivePage;
  // A control about to disappear must not stay the active one. The focus first moves to the old
  // page itself, then to the new page once that is visible, or to the page control if the new page
  // cannot take it.
  if (form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl()))
    form->SetActiveControl(old);
  if (Page) {
    Page->BringToFront();
    Page->TControl::SetVisible(true);
    if (form && old && form->ActiveControl() == old) {
      if (Page->CanFocus()) form->SetActiveControl(Page);
      else form->SetActiveControl(this);
    }
  }
  if (old) {
    old->TControl::SetVisible(false);
    // Saves window resources by destroying the hidden page's window; the sheet object and its
    // controls stay.
    if (FSaveResources && old->HandleAllocated()) old->DestroyHandle();
  }
  FActivePage = Page;
  // The page was only a stopover for the focus, which now moves on to its first control.
  if (form && Page && form->ActiveControl() == Page) Page->SelectFirst();
}

// Walks the pages as a ring. The last step comes back to the starting page, so that page is
// returned if no other qualifies. Without a start, forward begins at the first page and backward
// at the last.
TRzTabSheet* TRzPageControl::NextPageFrom(TRzTabSheet* Page, bool GoForward, bool OnlyTabVisible) const {
  Integer n = PageCount();
  if (n == 0) return nullptr;
  Integer start = Page ? Page->PageIndex() : (GoForward ? n - 1 : 0);
  Integer i = start;
  for (Integer k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TRzTabSheet* p = FPages[size_t(i)];
    if (!OnlyTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

void TRzPageControl::StepPage(bool GoForward) {
  if (TRzTabSheet* p = NextPageFrom(FActivePage, GoForward, true)) SetActivePage(p);
}

void TRzPageControl::RemoveCurrentTab() {
  if (!FActivePage) return;
  // Deleting the page clears the selection through RemovePage, so the index is read beforehand.
  Integer t = TabIndex();
  delete FActivePage;
  // Selects the tab before the removed one, or the new first tab if the first was removed. With no
  // tabs left, 0 is out of range and SetTabIndex turns it into -1.
  SetTabIndex(t > 0 ? t - 1 : 0);
}

void TRzPageControl::MoveCurrentTab(Integer NewIndex) {
  if (FActivePage) FActivePage->SetPageIndex(NewIndex);
}

void TRzPageControl::HideAllTabs() {
  for (TRzTabSheet* p : FPages) p->SetTabVisible(false);
}

void TRzPageControl::ShowAllTabs() {
  for (TRzTabSheet* p : FPages) p->SetTabVisible(true);
}

void TRzPageControl::SetSaveResources(bool Value) {
  FSaveResources = Value;
  // Pages already hidden give up their windows now; later ones do so as SwitchToPage leaves them.
  if (Value)
    for (TRzTabSheet* p : FPages)
      if (p != FActivePage && p->HandleAllocated()) p->DestroyHandle();
}

// The front card takes the active page's colour, so card and sheet show no seam. A handler of the
// program comes first, and cards further back are left to the base class.
bool TRzPageControl::DoPaintCardBackground(TCanvas* Canvas, Integer Row, const TRect& R) {
  if (TRzCustomTabControl::DoPaintCardBackground(Canvas, Row, R)) return true;
  if (Row == 0 && TabIndex() >= 0 && FActivePage) {
    Canvas->Brush()->SetColor(FActivePage->Color());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(R);
    return true;
  }
  return false;
}

// Makes the page remembered during reading the active one, as a complete switch. FLoading keeps
// the program's events quiet meanwhile; it is reset on an error too, or they would stay silent for
// good.
void TRzPageControl::Loaded() {
  FLoading = true;
  try {
    TRzCustomTabControl::Loaded();
    TRzTabSheet* streamed = FActivePage;
    RecalculateLayout();
    // Selection and active page are both cleared before the final call. SetTabIndex skips the
    // approval step, where the sheets are switched, for a tab already selected, and SwitchToPage
    // returns at once for a page already active.
    SetTabIndex(-1);
    TRzTabSheet* page = streamed;
    // A default page wins over the one stored as active. Reading has already made that one
    // visible, so it is hidden here.
    if (FActivePageDefault && FActivePageDefault != streamed) {
      if (streamed) streamed->TControl::SetVisible(false);
      page = FActivePageDefault;
    }
    FActivePage = nullptr;
    InvalidateLayout();
    SetActivePage(page);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
}

void TRzPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      // through the sheets' own colour, so their tabs take it too
      if (!UseColoredTabs())
        for (TRzTabSheet* p : FPages) p->SetSheetColor(Color());
      TRzCustomTabControl::Dispatch(Message);
      return;
    case CM_DIALOGKEY: {
      TRzCustomTabControl::Dispatch(Message);
      // Another handler had the key first; if it used it, the page stays.
      if (Message.Result) return;
      auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      // Ctrl+Tab goes to the next page and Ctrl+Shift+Tab to the previous one, but only while the
      // focus is on this control or inside it, so that other page controls on the form keep their
      // turn.
      if (Message.WParam == VK_TAB && shift.Contains(ssCtrl) && form && form->ActiveControl() &&
          (form->ActiveControl() == this || ContainsControl(form->ActiveControl()))) {
        StepPage(!shift.Contains(ssShift));
        Message.Result = 1;
      }
      return;
    }
    case WM_SETFOCUS:
      TRzCustomTabControl::Dispatch(Message);
      // With no tab to show the focus on, it goes straight on to the first control of the page.
      if (FActivePage && !FActivePage->TabVisible() && FActivePage->ControlCount() > 0) FActivePage->SelectFirst();
      return;
    case CM_DOCKCLIENT: CMDockClient(Message); return;
    case CM_DOCKNOTIFICATION: CMDockNotification(Message); return;
    case CM_UNDOCKCLIENT: CMUndockClient(Message); return;
    case WM_LBUTTONDOWN: {
      TRzCustomTabControl::Dispatch(Message);
      // a press on a docked window's tab may drag it out
      if (TControl* c = DockClientFromMousePos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))
        c->BeginDrag(false);
      return;
    }
    case WM_LBUTTONDBLCLK: {
      TRzCustomTabControl::Dispatch(Message);
      if (!FDblClickUndocks) return;
      // Docking to no host makes the window float on its own again.
      if (TControl* c = DockClientFromMousePos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))
        c->ManualDock(nullptr, nullptr, alNone);
      return;
    }
    default: TRzCustomTabControl::Dispatch(Message);
  }
}

// ---- docking host -------------------------------------------------------------------------------

TRzTabSheet* TRzPageControl::PageFromDockClient(TControl* Client) const {
  if (!Client || Client->HostDockSite() != this) return nullptr;
  for (TRzTabSheet* p : FPages)
    if (Client->Parent() == p) return p;
  return nullptr;
}

TControl* TRzPageControl::DockClientFromMousePos(Integer X, Integer Y) {
  if (!DockSite()) return nullptr;
  TRzTabSheet* page = PageOfTab(TabAtPoint(X, Y));
  if (!page || page->ControlCount() == 0) return nullptr;
  TControl* c = page->Controls(0);
  // Ordinary controls live on sheets too, so the first child counts only if it is really docked
  // here.
  return c->HostDockSite() == this ? c : nullptr;
}

void TRzPageControl::CMDockClient(TMessage& Message) {
  auto* source = reinterpret_cast<TDragDockObject*>(Message.WParam);
  TControl* client = source->Control();
  Message.Result = 1;  // the client docks here through its new page
  // Each docked window gets a sheet of its own. The field tells DoAddDockClient which sheet to use
  // while Dock runs, and it is cleared on every way out, so no later docking can pick up an old
  // sheet.
  FNewDockSheet = new TRzTabSheet(this);
  try {
    try {
      if (auto* form = dynamic_cast<TCustomForm*>(client)) FNewDockSheet->SetCaption(form->Caption());
      FNewDockSheet->SetPageControl(this);
      client->Dock(this, source->DockRect());
    } catch (...) {
      // The window did not come in, so its empty sheet goes again. A failure after this point
      // leaves the sheet, as it holds the window by then.
      delete FNewDockSheet;
      throw;
    }
    bool visible = client->Visible();
    // A window that docks while hidden gets no visible tab; CMDockNotification brings the tab out
    // when the window is shown.
    FNewDockSheet->SetTabVisible(visible);
    if (visible) SetActivePage(FNewDockSheet);
    client->SetAlign(alClient);
  } catch (...) {
    FNewDockSheet = nullptr;
    throw;
  }
  FNewDockSheet = nullptr;
}

void TRzPageControl::DoAddDockClient(TControl* Client, const TRect&) {
  if (FNewDockSheet) Client->SetParent(FNewDockSheet);
}

// The preview covers the whole control in screen coordinates, since a docked window will fill a
// page. Without a window handle the rectangle stays empty.
void TRzPageControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  RECT r{};
  if (HandleAllocated()) GetWindowRect(Handle(), &r);
  Source->SetDockRect(TRect{r.left, r.top, r.right, r.bottom});
  DoDockOver(Source, X, Y, State, Accept);
}

// Keeps the tab in step with its docked window: a new title becomes the sheet's caption, and
// showing or hiding the window does the same to the tab. Everything else goes to the base class.
void TRzPageControl::CMDockNotification(TMessage& Message) {
  auto* client = reinterpret_cast<TControl*>(Message.WParam);
  auto* rec = reinterpret_cast<TDockNotifyRec*>(Message.LParam);
  TRzTabSheet* page = PageFromDockClient(client);
  if (page && rec) {
    switch (rec->ClientMsg) {
      case WM_SETTEXT: {
        // the caption's first line
        String text = rec->MsgLParam ? reinterpret_cast<const char*>(rec->MsgLParam) : "";
        // "Report\r\nDraft" gives "Report", so the tab does not grow by a line; either character
        // alone ends the text as well.
        size_t end = text.find_first_of("\r\n");
        page->SetCaption(end == String::npos ? text : text.substr(0, end));
        return;
      }
      case CM_VISIBLECHANGED: page->SetTabVisible(rec->MsgWParam != 0); return;
      default: break;
    }
  }
  TRzCustomTabControl::Dispatch(Message);
}

void TRzPageControl::CMUndockClient(TMessage& Message) {
  Message.Result = 0;
  auto* client = reinterpret_cast<TControl*>(Message.LParam);
  if (TRzTabSheet* page = PageFromDockClient(client)) {
    // Only remembered for now. The window is still a child of this sheet, so the sheet may not be
    // deleted until DoRemoveDockClient is called.
    FUndockingPage = page;
    client->SetAlign(alNone);
  }
}

void TRzPageControl::DoRemoveDockClient(TControl*) {
  if (!FUndockingPage || ComponentState().Contains(csDestroying)) return;
  TRzTabSheet* page = FUndockingPage;
  // Cleared before the delete, so that anything called during it does not find a sheet that is
  // going away.
  FUndockingPage = nullptr;
  // a window docked here again has its new page in front already
  if (page == FActivePage)
    if (TRzTabSheet* next = NextPageFrom(FActivePage, true, true)) SetActivePage(next);
  // The sheet's destructor takes it off the page list through RemovePage, which also rebuilds the
  // tabs.
  delete page;
}

// A window that already has a sheet here is not offered this control as a place to dock.
void TRzPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  CanDock = PageFromDockClient(Client) == nullptr;
  TRzCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

// Forms name their classes in the stream, so this has to run before a form with these controls is
// loaded.
void InitializeRzTabs() { RegisterClasses({TRzPageControl::StaticClass(), TRzTabSheet::StaticClass()}); }
