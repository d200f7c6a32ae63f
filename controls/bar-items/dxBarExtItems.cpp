// Static texts, large buttons and the small routines of their relatives.
#include "dxBarExtItems.h"
#include "ImgList.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarStrs.h"

#include <vector>


// ---------------------------------------------------------------------------------------------
// Static

VC_IMPLEMENT_CLASS(TdxBarStatic) {
  c.Property("Alignment", &TdxBarStatic::Alignment, &TdxBarStatic::SetAlignment).Default(taCenter);
  c.Property("AllowClick", &TdxBarStatic::AllowClick, &TdxBarStatic::SetAllowClick).Default(false);
  c.Property("BorderStyle", &TdxBarStatic::BorderStyle, &TdxBarStatic::SetBorderStyle).Default(sbsNone);
  c.Property("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  c.Property("Height", &TdxBarStatic::Height, &TdxBarStatic::SetHeight).Default(0);
  c.Property("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex).Default(-1);
  c.Property("LeftIndent", &TdxBarStatic::LeftIndent, &TdxBarStatic::SetLeftIndent).Default(0);
  c.Property("RightIndent", &TdxBarStatic::RightIndent, &TdxBarStatic::SetRightIndent).Default(0);
  c.Property("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).Default(true);
  c.Property("Width", &TdxBarStatic::StaticWidth, &TdxBarStatic::SetStaticWidth).Default(0);
  c.Property("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick).Stored(&TdxBarStatic::IsOnClickStored);
}

TdxBarStatic::TdxBarStatic(TComponent* AOwner) : TdxBarItem(AOwner) { FShowCaption = true; }

// Alignment does not enter the size calculation, so a repaint is enough.
void TdxBarStatic::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!IsLoading()) RepaintLinkControls();
}

void TdxBarStatic::SetBorderStyle(TdxBarStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (IsLoading()) return;
  // Border widths are added to automatic sizes only. With both width and height fixed the layout
  // cannot change; if either is 0 the bars must be laid out again.
  if (FStaticWidth != 0 && FHeight != 0)
    RepaintLinkControls();
  else
    RefreshBarsOfKinds(AllBarKinds);
}

// Maps 1 to the left indent, 2 to the right indent, 3 to the width and 4 to the height, the same
// numbering as SetIndentOrSize. Other indexes give 0.
Integer TdxBarStatic::IndentOrSize(Integer Index) const {
  switch (Index) {
    case 1: return FLeftIndent;
    case 2: return FRightIndent;
    case 3: return FStaticWidth;
    case 4: return FHeight;
  }
  return 0;
}

void TdxBarStatic::SetIndentOrSize(Integer Index, Integer Value) {
  Integer* field = Index == 1 ? &FLeftIndent : Index == 2 ? &FRightIndent : Index == 3 ? &FStaticWidth : Index == 4 ? &FHeight : nullptr;
  if (!field) return;
  // Clamped before the comparison, so setting -5 on a field that holds 0 counts as no change and
  // refreshes nothing.
  Value = std::max(Value, 0);
  if (*field == Value) return;
  *field = Value;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

// ---------------------------------------------------------------------------------------------
// Large button

VC_IMPLEMENT_CLASS(TdxBarLargeButton) {
  c.Property("AutoGrayScale", &TdxBarLargeButton::AutoGrayScale, &TdxBarLargeButton::SetAutoGrayScale).Default(true);
  c.Property("GlyphLayout", &TdxBarItem::GlyphLayout, &TdxBarItem::SetGlyphLayout).Default(glTop);
  c.Property("Height", &TdxBarLargeButton::Height, &TdxBarLargeButton::SetHeight).Default(0);
  c.Property("HotGlyph", &TdxBarLargeButton::HotGlyph, &TdxBarLargeButton::SetHotGlyph);
  c.Property("HotImageIndex", &TdxBarLargeButton::HotImageIndex, &TdxBarLargeButton::SetHotImageIndex).Default(-1);
  // The index is left out of the stream while an action link supplies it.
  c.Property("LargeImageIndex", &TdxBarItem::LargeImageIndex, &TdxBarItem::SetLargeImageIndex)
      .Default(-1)
      .Stored([](const TdxBarLargeButton& b) { return !b.ActionLink() || !b.ActionLink()->IsImageIndexLinked(); });
  c.Property("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).Default(true);
  c.Property("Width", &TdxBarItem::Width, &TdxBarItem::SetWidth).Default(0);
  // The small index is written as a defined property, only while it does not follow the large one.
  c.Property("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex).Stored(false);
  c.Property("SyncImageIndex", &TdxBarLargeButton::SyncImageIndex, &TdxBarLargeButton::SetSyncImageIndex)
      .Default(true);
}

TdxBarLargeButton::TdxBarLargeButton(TComponent* AOwner) : TdxBarButton(AOwner) {
  FShowCaption = true;
  // Created once here and used without a null check in ImageSource; an unset hot glyph is an empty
  // bitmap, not a null pointer.
  FHotGlyph = std::make_unique<TBitmap>();
  FHotGlyph->SetOnChange(TNotifyEvent(this, &TdxBarLargeButton::HotGlyphBitmapChanged));
}

// Runs a setter that copies one image index into the other. While the flag is set, the setters
// neither record the value as streamed nor copy it back, which would otherwise make the two
// directions call each other. The flag is cleared outright at the end, so calls must not be
// nested.
template <class F>
void TdxBarLargeButton::Guarded(F f) {
  FSyncGuard = true;
  TdxBarFinally reset{[this] { FSyncGuard = false; }};
  f();
}

void TdxBarLargeButton::DefineProperties(TFiler& Filer) {
  TdxBarButton::DefineProperties(Filer);
  // Written only while the two indexes are independent. Reading goes through SetImageIndex, so a
  // streamed value passes the same synchronisation rules as any other.
  Filer.DefineProperty(
      "ImageIndex", [this](TReader& r) { SetImageIndex(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(ImageIndex()); }, !FSyncImageIndex);
}

void TdxBarLargeButton::Loaded() {
  TdxBarButton::Loaded();
  // These flags describe a single load. Left set, FSyncImageIndexLoaded would keep a later
  // run-time SetImageIndex from ending the synchronisation.
  FImageIndexLoaded = FLargeImageIndexLoaded = FSyncImageIndexLoaded = false;
}

void TdxBarLargeButton::SetAutoGrayScale(bool Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  RepaintLinkControls();
}

void TdxBarLargeButton::SetHeight(Integer Value) {
  // Negative heights are ignored here, not clamped to 0 as in TdxBarStatic. Zero means the height
  // is calculated.
  if (Value < 0 || FHeight == Value) return;
  FHeight = Value;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

void TdxBarLargeButton::SetHotImageIndex(Integer Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  HotGlyphChanged();
}

void TdxBarLargeButton::SetSyncImageIndex(bool Value) {
  // Recorded before the equality test, so a streamed value that equals the current one still
  // counts as an explicit decision.
  if (IsLoading() && !FSyncGuard) FSyncImageIndexLoaded = true;
  if (FSyncImageIndex == Value) return;
  FSyncImageIndex = Value;
  // Switching on brings the small index into line with the large one; switching off leaves both as
  // they are.
  if (Value) LargeGlyphChanged();
}

void TdxBarLargeButton::SetLargeImageIndex(Integer Value) {
  if (IsLoading() && !FSyncGuard) FLargeImageIndexLoaded = true;
  TdxBarButton::SetLargeImageIndex(Value);
}

// Guarded calls only store the value. Otherwise, while loading with no large index yet, a small
// index of 5 also sets the large one to 5. At run time, setting 5 leaves the large index alone and
// turns synchronisation off.
void TdxBarLargeButton::SetImageIndex(Integer Value) {
  if (IsLoading() && !FSyncGuard) FImageIndexLoaded = true;
  TdxBarButton::SetImageIndex(Value);
  if (FSyncGuard) return;
  // A stream that carries only the small index fills the large one; any other explicit small
  // index, streamed after the large one or set at run time, ends the synchronisation unless a
  // streamed SyncImageIndex decides it.
  if (IsLoading() && LargeImageIndex() == -1 && (FSyncImageIndex || !FSyncImageIndexLoaded))
    Guarded([&] { SetLargeImageIndex(Value); });
  else if (!FSyncImageIndexLoaded)
    FSyncImageIndex = false;
}

// Copies the large index to the small one while synchronised. If the small index was already
// streamed, it is kept and the comparison decides instead: small 3 followed by large 4 ends the
// synchronisation, and equal values keep it. The guard also stops the copy from being taken for an
// explicit small index, which would end the synchronisation.
void TdxBarLargeButton::LargeGlyphChanged() {
  if (!FSyncGuard && FSyncImageIndex) {
    if (IsLoading() && FImageIndexLoaded)
      FSyncImageIndex = LargeImageIndex() == ImageIndex();
    else
      Guarded([&] { SetImageIndex(LargeImageIndex()); });
  }
  TdxBarButton::LargeGlyphChanged();
}

void TdxBarLargeButton::HotGlyphChanged() {
  ForEachControl([](TdxBarItemControl* c) { c->HotGlyphChanged(); });
}

void TdxBarLargeButton::WidthChanged() { RefreshBarsOfKinds(AllBarKinds); }

bool TdxBarLargeButton::IsEnabledFor(TdxBarItemLink* ALink) const {
  if (!TdxBarButton::IsEnabledFor(ALink)) return false;
  // The caption condition applies only where the link's list belongs to a TdxBar. For a null link
  // or another owner the inherited answer stands.
  bool onToolbar = ALink && ALink->GetItemLinks() && dynamic_cast<TdxBar*>(ALink->GetItemLinks()->GetOwnerComponent());
  return !onToolbar || ShowCaption();
}

// ---------------------------------------------------------------------------------------------
// Static and large button controls

TdxBarStatic* TdxBarStaticControl::StaticItem() const { return dynamic_cast<TdxBarStatic*>(Item()); }

bool TdxBarStaticControl::ClickFiresItem() const { return StaticItem() && StaticItem()->AllowClick(); }
// Follows ClickFiresItem, so a static that does not react to clicks also leaves its bar open.
bool TdxBarStaticControl::ClickClosesBar() const { return ClickFiresItem(); }

bool TdxBarStaticControl::CanHotTrack() const {
  // While its bar is customized, a static that another manager owns (not one this form inherits)
  // stays still.
  TdxBarManager* own = BarManager();
  TdxBarItem* item = Item();
  TdxBarManager* other = item ? item->BarManager() : nullptr;
  return !(own && own->IsCustomizing() && other && other != own &&
           !other->ComponentState().Contains(csAncestor));
}

void TdxBarStaticControl::CaptionChanged() {
  // A fixed width cannot be affected by the new caption, so repainting suffices; an automatic
  // width takes the inherited route.
  if (StaticItem() && StaticItem()->StaticWidth() != 0)
    RepaintControl();
  else
    TdxBarCustomStaticControl::CaptionChanged();
}

void TdxBarStaticControl::CalcDrawParams(bool Full) {
  TdxBarCustomStaticControl::CalcDrawParams(Full);
  auto& p = static_cast<TdxBarStaticLikeControlDrawParams&>(*DrawParams());
  TdxBarStatic* s = StaticItem();
  // The measuring methods call this with Full false and need only the inherited values, such as
  // ViewStructure; the fields below are filled for a full calculation.
  if (!Full || !s) return;
  p.Alignment = TextAlignment();
  p.IsStatic = true;
  p.BorderStyle = s->BorderStyle();
  p.BorderWidths = Painter()->StaticBorderWidths(s->BorderStyle());
}

void TdxBarStaticControl::DrawContent(const TRect& R) {
  TdxBarStatic* s = StaticItem();
  TRect indents{s ? s->LeftIndent() : 0, s ? s->LeftIndent() : 0, s ? s->RightIndent() : 0, s ? s->RightIndent() : 0};
  Painter()->PaintStaticControl(static_cast<TdxBarStaticLikeControlDrawParams&>(*DrawParams()), R, indents);
}

// Adds the vertical borders to the height of what is shown. In ViewStructure, bit 1 stands for the
// glyph and bit 2 for the text. With both, a 16 pixel glyph and a row text height of 20 give
// max(16, 17) = 17, and borders of 1 pixel above and below make it 19.
Integer TdxBarStaticControl::StaticHeight(Integer ContentHeight) {
  CalcDrawParams(false);
  Byte s = DrawParams()->ViewStructure;
  Integer text = RowTextHeight();
  Integer h;
  if (Parent() && Parent()->BarControlKind() == 2)
    h = text;
  else if (s & 2)
    h = (s & 1) ? std::max(ContentHeight, text - 3) : text - 3;
  else if (HasOwnContent())
    h = text - 3;
  else
    h = ContentHeight;
  TRect b = Painter()->StaticBorderWidths(StaticItem() ? StaticItem()->BorderStyle() : 0);
  return h + b.top + b.bottom;
}

// Uses the same bits as StaticHeight. Text alone, 40 wide with a row text height of 20, gives 40 +
// 10 = 50; with a 16 pixel glyph, outside paint type 1, it is 16 + 40 + 4 = 60. Indents and side
// borders are added in every case, even when the content counts as 0.
Integer TdxBarStaticControl::StaticWidth(Integer ContentWidth) {
  CalcDrawParams(false);
  Byte s = DrawParams()->ViewStructure;
  Integer w;
  if ((s & 2) && !(s & 1))
    w = TextWidth() + RowTextHeight() / 2;
  else if ((s & 3) == 3 && PaintType() == 1)
    w = Painter()->MenuCaptionLeftOffset(*DrawParams()) + TextWidth() + 4;
  else if ((s & 3) == 3)
    w = ContentWidth + TextWidth() + 4;
  else if (HasOwnContent())
    w = 0;
  else
    w = ContentWidth;
  TdxBarStatic* item = StaticItem();
  TRect b = Painter()->StaticBorderWidths(item ? item->BorderStyle() : 0);
  return w + (item ? item->LeftIndent() + item->RightIndent() : 0) + b.left + b.right;
}

Integer TdxBarStaticControl::HeightAcross() {
  TdxBarStatic* s = StaticItem();
  // A fixed height is taken as it stands, with no borders added. WidthAlong treats a fixed width
  // the same way, so indents and borders must fit inside it.
  if (s && s->Height() != 0) return s->Height();
  return StaticHeight(GlyphAlongAcross(ViewSize()).cy);
}

Integer TdxBarStaticControl::WidthAlong() {
  TdxBarStatic* s = StaticItem();
  if (s && s->StaticWidth() != 0) return s->StaticWidth();
  return StaticWidth(GlyphAlongAcross(ViewSize()).cx);
}

// The two measures are taken relative to the bar's direction, so a rotated control swaps them here
// and in ControlHeight.
Integer TdxBarStaticControl::ControlWidth() { return IsRotated() ? HeightAcross() : WidthAlong(); }
Integer TdxBarStaticControl::ControlHeight() { return IsRotated() ? WidthAlong() : HeightAcross(); }

TdxBarLargeButton* TdxBarLargeButtonControl::LargeButton() const { return dynamic_cast<TdxBarLargeButton*>(Item()); }

TdxBarItemViewLevels TdxBarLargeButtonControl::GetPossibleViewLevels() const {
  return TdxBarButtonControl::GetPossibleViewLevels() << ivlLargeIconWithText;
}

// Returns the bits read by the measuring code: 3 for glyph and text, 1 for the glyph alone. Paint
// type 1 keeps the inherited choice.
Byte TdxBarLargeButtonControl::CustomLevelViewStructure() {
  if (PaintType() == 1) return TdxBarButtonControl::CustomLevelViewStructure();
  return LargeButton() && LargeButton()->ShowCaption() ? 3 : 1;
}

// View size 2 is the one for which ImageSource looks up the large and hot images; other sizes take
// the inherited small ones.
Byte TdxBarLargeButtonControl::DefaultViewSize() const {
  return PaintType() == 1 ? TdxBarButtonControl::DefaultViewSize() : 2;
}

// The gray glyph is for an enabled button at rest; selecting it brings the colours back.
bool TdxBarLargeButtonControl::UsesGrayScaleGlyph() const {
  TdxBarLargeButton* b = LargeButton();
  return b && !IsSelected() && b->Enabled() && b->AutoGrayScale();
}

// Finds the image for view size 2 and returns true with either Glyph set, or List and Index. The
// outputs are reset first, so a caller never sees stale values. In both steps a bitmap wins over a
// list index, and an index outside its list counts as absent.
bool TdxBarLargeButtonControl::ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                                           TBitmap*& Glyph) const {
  if (AViewSize != 2) return TdxBarButtonControl::ImageSource(AViewSize, PreferHot, Index, List, Glyph);
  Glyph = nullptr;
  List = nullptr;
  Index = -1;
  TdxBarLargeButton* b = LargeButton();
  TdxBarManager* m = BarManager();
  if (!b) return false;
  TCustomImageList* hot = HotImageList();
  TCustomImageList* large = LargeImageList();
  // The index belongs to the large list; a disabled button shows it from the disabled one.
  TCustomImageList* indexed = m ? m->LargeImages() : nullptr;
  auto hotStep = [&] {
    // The comma operator does the assignment and then yields true, so each step fills the outputs
    // only when it succeeds.
    if (!b->HotGlyph()->Empty()) return Glyph = b->HotGlyph(), true;
    if (hot && b->HotImageIndex() >= 0 && b->HotImageIndex() < hot->Count())
      return List = hot, Index = b->HotImageIndex(), true;
    return false;
  };
  auto largeStep = [&] {
    if (!b->LargeGlyph()->Empty()) return Glyph = b->LargeGlyph(), true;
    if (indexed && b->LargeImageIndex() >= 0 && b->LargeImageIndex() < indexed->Count())
      return List = large, Index = b->LargeImageIndex(), true;
    return false;
  };
  // PreferHot only sets the order. With it set and no hot image, the large one is used, and the
  // other way round.
  if (PreferHot ? (hotStep() || largeStep()) : (largeStep() || hotStep())) return true;
  // Even when no image is found, List names the large list, or the hot list if there is none,
  // while Index stays -1.
  List = large ? large : hot;
  return false;
}

// A nonzero Height replaces the calculated one, and WidthAlong does the same with Width; 0 means
// automatic.
Integer TdxBarLargeButtonControl::HeightAcross() {
  TdxBarLargeButton* b = LargeButton();
  return b && b->Height() != 0 ? b->Height() : TdxBarButtonControl::HeightAcross();
}

Integer TdxBarLargeButtonControl::WidthAlong() {
  TdxBarLargeButton* b = LargeButton();
  return b && b->Width() != 0 ? b->Width() : TdxBarButtonControl::WidthAlong();
}

// Only a button with a caption turns with a vertical bar; a glyph alone stays upright.
bool TdxBarLargeButtonControl::IsRotated() const {
  return TdxBarButtonControl::IsRotated() && LargeButton() && LargeButton()->ShowCaption();
}

Integer TdxBarLargeButtonControl::DropDownArrowWidth() const {
  if (dynamic_cast<TdxBarControl*>(Parent())) return Painter()->LargeDropDownArrowWidth(BarManager());
  return TdxBarButtonControl::DropDownArrowWidth();
}

void TdxBarLargeButtonControl::LargeGlyphChanged() {
  if (ViewSize() != 2) return;
  TdxBarLargeButton* b = LargeButton();
  // The bar is rebuilt only if the new glyph could change the button's size. With both dimensions
  // fixed, or in paint type 1, a repaint is enough.
  if (PaintType() == 1 || (b && b->Width() != 0 && b->Height() != 0))
    RepaintControl();
  else
    RebuildOwnerBar();
}

// Whatever style is passed in, the result is psCaption. TdxBarLargeButton::DesignerFlags removes
// the paint style action to match.
void TdxBarLargeButtonControl::AdjustToolbarPaintStyle(TdxBarPaintStyle& PaintStyle) const { PaintStyle = psCaption; }

// ---------------------------------------------------------------------------------------------
// Routines

// ---------------------------------------------------------------------------------------------
// The host form of a control container

TPlaceForm::TPlaceForm(TComponent* AOwner) : TCustomForm(AOwner) { SetBorderStyle(bsNone); }

void TPlaceForm::Dispatch(TMessage& Message) {
  // Handled before the inherited dispatch, which would otherwise erase the form with its own
  // background.
  if (Message.Msg == WM_ERASEBKGND) {
    WMEraseBkgnd(Message);
    return;
  }
  TCustomForm::Dispatch(Message);
}

// Paints the form's background as a piece of the bar behind it. Without a control or parent bar it
// fills with the form's own brush. Result 1 tells Windows that the background has been erased.
void TPlaceForm::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TRect r = ClientRect();
  TCustomdxBarControl* bar = FItemControl ? FItemControl->Parent() : nullptr;
  if (!bar) {
    FillRect(dc, &r, Brush()->Handle());
    Message.Result = 1;
    return;
  }
  // Draw in the bar's coordinates, so the background lines up with the bar around the form.
  TPoint offset{0, 0};
  // Both windows need handles for the conversion; otherwise the offset stays 0 and the form's own
  // coordinates are used.
  if (HandleAllocated() && bar->HandleAllocated()) {
    POINT p{0, 0};
    ::ClientToScreen(Handle(), &p);
    ::ScreenToClient(bar->Handle(), &p);
    offset = TPoint{p.x, p.y};
  }
  POINT oldOrigin{};
  // For a form whose client area starts at (40, 5) in the bar, logical point (40, 5) now falls on
  // the form's top left corner. The rectangle is shifted by the same amount, so it still covers
  // the whole form.
  SetWindowOrgEx(dc, offset.x, offset.y, &oldOrigin);
  // The device context came with the message, so its origin has to be put back for whoever uses it
  // next.
  TdxBarFinally restore([&] { SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr); });
  OffsetRect(&r, offset.x, offset.y);
  TdxBarWindowMetrics m = FItemControl->WindowMetrics();
  if (m.DrawBackground)
    m.DrawBackground(dc, r);
  else
    FillRect(dc, &r, Brush()->Handle());
  Message.Result = 1;
}

// Shortens a path to fit 300 pixels, measured with the font of a fresh screen device context.
// DT_CALCRECT keeps anything from being drawn, and DT_MODIFYSTRING writes the shortened text back,
// which is why a writable copy is passed.
String ShortenPathForDisplay(const String& Text) {
  // The shortening may lengthen the text by the ellipsis: the buffer has room for that beyond
  // the text itself, however long the text is.
  std::vector<char> buffer(Text.size() + 8, '\0');
  std::copy(Text.begin(), Text.end(), buffer.begin());
  HDC dc = GetDC(nullptr);
  TdxBarFinally release{[dc] { ReleaseDC(nullptr, dc); }};
  RECT r{0, 0, 300, 100};
  DrawText(dc, buffer.data(), static_cast<int>(Text.size()), &r,
           DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  // Reads up to the first zero, so a shortened result drops the leftover characters behind it. The
  // zero-filled buffer also terminates a text that was not changed.
  return String(buffer.data());
}

String DateTodayText() { return ResolveResString(dxSBAR_TODAY); }
String DateClearText() { return ResolveResString(dxSBAR_CLEAR); }

const TdxBarItemControlClassRec TdxBarStaticControlClass{"TdxBarStaticControl", &CreateBarItemControl<TdxBarStaticControl>};
const TdxBarItemControlClassRec TdxBarLargeButtonControlClass{"TdxBarLargeButtonControl",
                                                              &CreateBarItemControl<TdxBarLargeButtonControl>};


// Drops the paint style action, since the control forces psCaption on toolbars and a choice there
// would have no effect.
Word TdxBarLargeButton::DesignerFlags() const {
  return TdxBarButton::DesignerFlags() & ~dxBarAction::Bit(dxBarAction::baPaintStyle);
}
