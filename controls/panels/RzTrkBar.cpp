/*
 * Keeps an integer position between two limits and turns mouse, key and timer input into new
 * positions, drawing the result as a thumb on a track. Input handlers work out a candidate value,
 * ask PositionAllowed and hand it to SetPosition, which clamps it, lets OnChanging refuse it,
 * redraws the thumb and raises OnChange. Drawing has two layers: a cached background of backdrop,
 * track and ticks, and a thumb composed over it, so a move repaints only the thumb. Setters that
 * alter the look mark that cache stale. LoadThumbs must run before the geometry is computed,
 * because the track and thumb rectangles depend on the thumb's size.
 */
#include "RzTrkBar.h"

#include "Resources.h"
#include "RzGrafx.h"
#include "Themes.h"

#include <cmath>

// Each Default repeats the initial value from the header or the constructor. A property equal to
// its default is not written to a layout, so if the two differed, a saved bar would come back with
// another value.
VC_IMPLEMENT_CLASS(TRzTrackBar) {
  using T = TRzTrackBar;
  // streamed in this order: Max, Min, then Position
  c.Property("Max", &T::Max, &T::SetMax).Default(10);
  // The order matters because the setters clamp against each other. With Max 100 and Min 50,
  // reading Min first would cut it to 9, one below the initial Max of 10, and reading Position
  // early would clamp it to 10 in the same way.
  c.Property("Min", &T::Min, &T::SetMin).Default(0);
  c.Property("Position", &T::Position, &T::SetPosition).Default(0);
  c.Property("PageSize", &T::PageSize, &T::SetPageSize).Default(1);
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(orHorizontal);
  c.Property("ThumbStyle", &T::ThumbStyle, &T::SetThumbStyle).Default(tsPointer);
  c.Property("PointerType", &T::PointerType, &T::SetPointerType).Default(ptStandard);
  c.Property("CustomThumb", &T::CustomThumb, &T::SetCustomThumb);
  c.Property("ShowTicks", &T::ShowTicks, &T::SetShowTicks).Default(true);
  c.Property("TickStyle", &T::TickStyle, &T::SetTickStyle).Default(tkStandard);
  c.Property("TickStep", &T::TickStep, &T::SetTickStep).Default(1);
  c.Property("TickColor", &T::TickColor, &T::SetTickColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("TrackColor", &T::TrackColor, &T::SetTrackColor).Default(cl3DLight).TypeName("TColor");
  c.Property("TrackOffset", &T::TrackOffset, &T::SetTrackOffset).Default(20);
  c.Property("TrackWidth", &T::TrackWidth, &T::SetTrackWidth).Default(8);
  c.Property("TrackFrame", &T::TrackFrame, &T::SetTrackFrame).Default(fsStatus);
  c.Property("TrackFrameColor", &T::TrackFrameColor, &T::SetTrackFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("HighlightColor", &T::HighlightColor, &T::SetHighlightColor).Default(clHighlight).TypeName("TColor");
  c.Property("HotTrackColor", &T::HotTrackColor, &T::SetHotTrackColor).Default(0x149BF0).TypeName("TColor");
  c.Property("HotTrackColorType", &T::HotTrackColorType, &T::SetHotTrackColorType).Default(htctActual);
  c.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  // a bar starts as a tab stop, so a layout must name it when it is not one
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
  c.Property("TabOnEnter", &T::TabOnEnter, &T::SetTabOnEnter).Default(false);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("OnChange", &T::OnChange, &T::SetOnChange);
  c.Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
  c.Property("OnDrawTick", &T::OnDrawTick, &T::SetOnDrawTick);
}

// The bitmaps must exist before LoadThumbs fills them, and the CustomThumb handler is attached to
// a bitmap that is still empty, so the bar starts with the tsPointer style.
TRzTrackBar::TRzTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FThumb = std::make_unique<TBitmap>();
  FHotThumbImage = std::make_unique<TBitmap>();
  FMask = std::make_unique<TBitmap>();
  FDisabledThumb = std::make_unique<TBitmap>();
  FBackground = std::make_unique<TBitmap>();
  FCustomThumb = std::make_unique<TBitmap>();
  FCustomThumb->SetOnChange(TNotifyEvent(this, &TRzTrackBar::CustomThumbChanged));
  // The timer is owned by the bar as a component, which is why it is held by a plain pointer and
  // not deleted in the destructor.
  FRepeatTimer = new TTimer(this);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(200);
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TRzTrackBar::RepeatTimer));
  SetBounds(0, 0, 200, 35);
  SetTabStop(true);
  SetParentColor(true);
  LoadThumbs();
  FCursorH = LoadCursor(nullptr, "RZTRKBAR_H_CURSOR");
  FCursorV = LoadCursor(nullptr, "RZTRKBAR_V_CURSOR");
}

TRzTrackBar::~TRzTrackBar() {
  if (FCursorH) DestroyCursor(FCursorH);
  if (FCursorV) DestroyCursor(FCursorV);
}

// The setters have loaded pictures one by one while the properties came in; this last load works
// from the complete set.
void TRzTrackBar::Loaded() {
  TCustomControl::Loaded();
  LoadThumbs();
  Stale();
}

// ---------------------------------------------------------------------------------------------
// Thumb pictures

namespace {

// Gives the base resource name, to which LoadThumbs adds _HOT, _DISABLED and _MASK. The pointer
// type counts only for a horizontal tsPointer. tsCustom has no resource and yields null.
const char* ThumbName(TThumbStyle Style, TPointerType Pointer, bool Vertical) {
  switch (Style) {
    case tsPointer:
      if (Vertical) return "RZTRKBAR_V_PTR";
      return Pointer == ptWin95 ? "RZTRKBAR_WIN95" : "RZTRKBAR_H_PTR";
    case tsMixer: return Vertical ? "RZTRKBAR_V_MIXER" : "RZTRKBAR_H_MIXER";
    case tsBox: return Vertical ? "RZTRKBAR_V_BOX" : "RZTRKBAR_H_BOX";
    case tsFlat: return Vertical ? "RZTRKBAR_V_FLAT" : "RZTRKBAR_H_FLAT";
    case tsXPPointer: return Vertical ? "RZTRKBAR_V_XPPTR" : "RZTRKBAR_H_XPPTR";
    case tsXPBox: return Vertical ? "RZTRKBAR_V_XPBOX" : "RZTRKBAR_H_XPBOX";
    default: return nullptr;
  }
}

// Loads a picture into a 32-bit bitmap; an empty bitmap when the resource is missing.
void LoadPicture(TBitmap* Target, const String& Name) {
  if (!FindResource(Name, "BITMAP")) {
    Target->SetSize(0, 0);
    return;
  }
  TBitmap raw;
  raw.LoadFromResourceName(Name);
  Target->SetPixelFormat(pfDevice);
  Target->SetSize(raw.Width(), raw.Height());
  BitBlt(Target->Canvas()->Handle(), 0, 0, raw.Width(), raw.Height(), raw.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Replaces key colours in place and leaves other pixels alone. COLORREF keeps red in the low byte
// while a pixel row keeps blue there, so both directions need a conversion: yellow is 0x00FFFF as
// a COLORREF and 0xFFFF00 in the row. The top byte of the pixel is preserved.
void MapKeyColours(TBitmap* B, const std::vector<std::pair<COLORREF, COLORREF>>& Map) {
  for (Integer y = 0; y < B->Height(); ++y) {
    auto* row = static_cast<uint32_t*>(B->ScanLine(y));
    for (Integer x = 0; x < B->Width(); ++x) {
      // surfaces hold 0x00RRGGBB
      uint32_t p = row[x] & 0xFFFFFF;
      COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      for (auto& [key, to] : Map)
        if (c == key) {
          // The comparison uses the colour read before the write, and the search stops at the
          // first match, so a replacement that happens to equal another key is not mapped a second
          // time.
          row[x] = (row[x] & 0xFF000000u) | (GetRValue(to) << 16) | (GetGValue(to) << 8) | GetBValue(to);
          break;
        }
    }
  }
}

}  // namespace

// Fills the four thumb bitmaps for the current style, orientation and colours, then derives the
// thumb measurements from the normal picture. Call it after changing any of those, and mark the
// background stale afterwards, since the track's ends and the ticks move with the thumb size.
void TRzTrackBar::LoadThumbs() {
  bool vertical = FOrientation == orVertical;
  // The themed replacement is made on a local copy, so the ThumbStyle property keeps the value
  // that was set and the classic picture returns at the next load without themes.
  TThumbStyle style = FThumbStyle;
  if (ThemeServices()->ThemesEnabled()) {
    if (style == tsBox) style = tsXPBox;
    else if (style == tsPointer) style = tsXPPointer;
  }
  if (style == tsCustom) {
    // A custom bitmap holds three equal cells side by side: the thumb, its mask and the disabled
    // thumb. The first cell serves for the hot thumb too. A bitmap 33 pixels wide gives cells of
    // 11, copied from x = 0, 0, 11 and 22; columns left over by the division are ignored.
    Integer w = FCustomThumb->Width() / 3, h = FCustomThumb->Height();
    TBitmap* frames[4] = {FThumb.get(), FHotThumbImage.get(), FMask.get(), FDisabledThumb.get()};
    Integer cell[4] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
      frames[i]->SetSize(w, h);
      if (w > 0 && h > 0)
        BitBlt(frames[i]->Canvas()->Handle(), 0, 0, w, h, FCustomThumb->Canvas()->Handle(), cell[i] * w, 0, SRCCOPY);
    }
  } else if (const char* name = ThumbName(style, FPointerType, vertical)) {
    String base = name;
    LoadPicture(FThumb.get(), base);
    LoadPicture(FHotThumbImage.get(), base + "_HOT");
    LoadPicture(FDisabledThumb.get(), base + "_DISABLED");
    LoadPicture(FMask.get(), base + "_MASK");
    // The classic pictures are drawn in fixed key colours that are swapped here for system and
    // property colours. The XP pictures are used as they are, so HighlightColor and HotTrackColor
    // have no effect on them.
    if (style != tsXPPointer && style != tsXPBox) {
      TColor hot1, hot2, hot3;
      if (FHotTrackColorType == htctActual) {
        hot1 = hot2 = FHotTrackColor;
        hot3 = MixColors(clWhite, FHotTrackColor, 190);
      } else {
        TColor c = OppositeHueColor(FHotTrackColor, 140);
        hot1 = DarkenColor(c, 15);
        hot2 = DarkenColor(c, 30);
        hot3 = c;
      }
      auto rgb = [](TColor c) { return ColorToRGB(c) & 0xFFFFFF; };
      COLORREF highlight = rgb(FHighlightColor);
      std::vector<std::pair<COLORREF, COLORREF>> map = {
          {RGB(0xC0, 0xC0, 0xC0), rgb(clBtnFace)},
          {RGB(0x80, 0x80, 0x80), rgb(clBtnShadow)},
          {RGB(0x80, 0x80, 0x00), rgb(cl3DDkShadow)},
          {RGB(0xFF, 0xFF, 0x00), rgb(cl3DLight)},
          {RGB(0x00, 0x80, 0x00), rgb(LightenColor(clBtnShadow, 30))},
          {RGB(0x00, 0x00, 0xFF), (highlight + 1) & 0xFFFFFF},
          {RGB(0x00, 0x00, 0x80), rgb(DarkenColor(FHighlightColor, 30))},
          {RGB(0x00, 0xFF, 0xFF), rgb(LightenColor(FHighlightColor, 30))},
          {RGB(0xFF, 0x00, 0x00), rgb(hot1)},
          {RGB(0x80, 0x00, 0x00), rgb(hot2)},
          {RGB(0xFF, 0x00, 0xFF), rgb(hot3)},
          {RGB(0x00, 0x80, 0x80), rgb(clBtnShadow)},
          {RGB(0x80, 0x00, 0x80), rgb(DarkenColor(clBtnShadow, 30))},
          {RGB(0x00, 0xFF, 0x00), rgb(LightenColor(clBtnShadow, 30))},
      };
      // The mask is left out: its pixels are operands for the AND in DrawThumb, not colours.
      for (TBitmap* b : {FThumb.get(), FHotThumbImage.get(), FDisabledThumb.get()}) MapKeyColours(b, map);
    }
  }
  // FThumbWidth is measured along the track and FThumbHeight across it, whatever the orientation.
  // A vertical picture 20 wide and 10 high gives FThumbWidth 10, FThumbHeight 20 and FHalfWidth 5.
  if (vertical) {
    FThumbHeight = FThumb->Width();
    FThumbWidth = FThumb->Height();
  } else {
    FThumbHeight = FThumb->Height();
    FThumbWidth = FThumb->Width();
  }
  FHalfWidth = FThumbWidth / 2;
}

// Runs when the content of the custom bitmap changes and switches the bar to tsCustom. It writes
// the field directly, so the track width is not reset as it would be by SetThumbStyle.
void TRzTrackBar::CustomThumbChanged(TObject*) {
  FThumbStyle = tsCustom;
  LoadThumbs();
  Stale();
}

// ---------------------------------------------------------------------------------------------
// Properties

void TRzTrackBar::SetMax(Integer Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FMin >= FMax) FMax = FMin + 1;
  if (FMax < FPosition) SetPosition(FMax);
  Invalidate();
}

// The mirror of SetMax: here Min gives way, so with Max 10 a request for 25 gives Min 9. The
// difference Max - Min, by which the drawing and paging code divides, therefore stays at 1 or
// more.
void TRzTrackBar::SetMin(Integer Value) {
  if (Value == FMin) return;
  FMin = Value;
  if (FMin >= FMax) FMin = FMax - 1;
  if (FPosition < FMin) SetPosition(FMin);
  Invalidate();
}

void TRzTrackBar::SetPosition(Integer Value) {
  if (Value == FPosition) return;
  // Clamped before OnChanging is asked, so the handler sees the value that would really be stored.
  // A refusal leaves the position and the picture untouched and OnChange silent.
  Integer v = Value < FMin ? FMin : Value > FMax ? FMax : Value;
  if (!QueryChanging(v)) return;
  FPosition = v;
  // With a current background the thumb is drawn to the window at once, without waiting for a
  // paint. Otherwise only the rectangles are updated, and the paint still to come draws the thumb
  // from them.
  if (!FBackgroundStale && HandleAllocated() && IsWindowVisible(Handle())) {
    HDC dc = GetDC(Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    DrawThumb(&canvas);
    // The canvas lets go of the device context before it is released, so it never holds a handle
    // that is no longer valid.
    canvas.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
  } else {
    UpdateGeometry();
  }
  NotifyChange();
  MarkFormDesignerModified(this);
}

void TRzTrackBar::SetThumbStyle(TThumbStyle Value) {
  if (Value == FThumbStyle) return;
  FThumbStyle = Value;
  // While a layout loads, the width must not follow the style. A saved tsMixer bar with TrackWidth
  // 8 does not store that default, so setting 6 here would lose it.
  if (!ComponentState().Contains(csLoading)) FTrackWidth = Value == tsMixer || Value == tsFlat ? 6 : 8;
  LoadThumbs();
  Stale();
}

// For properties that choose the thumb picture or its colours: the bitmaps are loaded again before
// the background is marked stale. The second macro below serves properties that affect the
// background alone.
#define RZ_TRACK_RELOAD(Type, Name, Field)  \
  void TRzTrackBar::Set##Name(Type Value) { \
    if (Value == Field) return;             \
    Field = Value;                          \
    LoadThumbs();                           \
    Stale();                                \
  }
RZ_TRACK_RELOAD(TColor, HighlightColor, FHighlightColor)
RZ_TRACK_RELOAD(TColor, HotTrackColor, FHotTrackColor)
RZ_TRACK_RELOAD(TRzHotTrackColorType, HotTrackColorType, FHotTrackColorType)
RZ_TRACK_RELOAD(TOrientation, Orientation, FOrientation)
RZ_TRACK_RELOAD(TPointerType, PointerType, FPointerType)
#undef RZ_TRACK_RELOAD

#define RZ_TRACK_STALE(Type, Name, Field)   \
  void TRzTrackBar::Set##Name(Type Value) { \
    if (Value == Field) return;             \
    Field = Value;                          \
    Stale();                                \
  }
RZ_TRACK_STALE(bool, ShowTicks, FShowTicks)
RZ_TRACK_STALE(TColor, TickColor, FTickColor)
RZ_TRACK_STALE(TTickStyle, TickStyle, FTickStyle)
RZ_TRACK_STALE(TColor, TrackColor, FTrackColor)
RZ_TRACK_STALE(Word, TrackOffset, FTrackOffset)
RZ_TRACK_STALE(TFrameStyle, TrackFrame, FTrackFrame)
RZ_TRACK_STALE(TColor, TrackFrameColor, FTrackFrameColor)
RZ_TRACK_STALE(bool, Transparent, FTransparent)
#undef RZ_TRACK_STALE

void TRzTrackBar::SetTickStep(TPositiveInteger Value) {
  // Values under 1 are ignored, not clamped. DrawTicks takes the remainder by this step, so a zero
  // must not get in.
  if (Value < 1 || Value == FTickStep) return;
  FTickStep = Value;
  Stale();
}

void TRzTrackBar::SetTrackWidth(Word Value) {
  // Raised to the minimum before the comparison, so asking for 2 when the width is already 4
  // causes no repaint.
  if (Value < 4) Value = 4;
  if (Value == FTrackWidth) return;
  FTrackWidth = Value;
  Stale();
}

void TRzTrackBar::NotifyChange() {
  if (FOnChange.Assigned()) FOnChange(this);
}

bool TRzTrackBar::QueryChanging(Integer NewPos) {
  // Starts as true, so without a handler each change is permitted.
  bool allow = true;
  if (FOnChanging.Assigned()) FOnChanging(this, NewPos, allow);
  return allow;
}

void TRzTrackBar::NotifyDrawTick(TCanvas* Canvas, TPoint Location, Integer Value) {
  if (FOnDrawTick.Assigned()) FOnDrawTick(this, Canvas, Location, Value);
}

// ---------------------------------------------------------------------------------------------
// Geometry and drawing

void TRzTrackBar::UpdateGeometry() {
  // The track is inset by the gap plus half a thumb, so that its ends lie under the thumb's centre
  // at Min and Max. With a width of 200 and a thumb of 10, the track runs from 9 to 191.
  Integer W = Width(), H = Height();
  if (FOrientation == orHorizontal)
    FTrackRect = TRect{FHalfWidth + Gap, FTrackOffset, W - Gap - FHalfWidth, FTrackOffset + FTrackWidth};
  else
    FTrackRect = TRect{FTrackOffset, FHalfWidth + Gap, FTrackOffset + FTrackWidth, H - Gap - FHalfWidth};
  FThumbRect = ComputeThumbRect();
}

TRect TRzTrackBar::ComputeThumbRect() const {
  Integer W = Width(), H = Height(), TW = FThumbWidth, TH = FThumbHeight;
  Integer range = FMax - FMin;
  if (range == 0) range = 1;
  bool pointer = FThumbStyle == tsPointer || FThumbStyle == tsXPPointer;
  // Pointer thumbs are shifted 2 pixels towards the top or left, the side on which their ticks are
  // drawn. The horizontal ptWin95 pointer has its ticks below and is not shifted.
  Integer p = pointer && !(FOrientation == orHorizontal && FThumbStyle == tsPointer && FPointerType == ptWin95) ? 2 : 0;
  if (FOrientation == orHorizontal) {
    // Multiplying before dividing keeps the fraction. With a width of 200, a thumb of 10 and
    // position 5 in 0 to 10, this is 182 * 5 / 10 + 4 = 95, so the thumb covers 95 to 105 and is
    // centred at 100.
    Integer left = (W - TW - 2 * Gap) * (FPosition - FMin) / range + Gap;
    Integer top = (FTrackWidth - TH) / 2 + FTrackOffset - p;
    return TRect{left, top, left + TW, top + TH};
  }
  // A vertical bar grows upwards, so the offset is taken from the bottom edge: with a height of
  // 200, Min puts the thumb's bottom at 196.
  Integer bottom = H - ((H - TW - 2 * Gap) * (FPosition - FMin) / range + Gap);
  Integer left = (FTrackWidth - TH) / 2 + FTrackOffset - p;
  return TRect{left, bottom - TW, left + TH, bottom};
}

void TRzTrackBar::DrawTrack(TCanvas* Canvas) {
  UpdateGeometry();
  Canvas->Brush()->SetColor(Enabled() ? FTrackColor : clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(FTrackRect);
  if (FTrackFrame == fsFlat) PaintEdgeLines(Canvas, FTrackRect, FTrackFrameColor, FTrackFrameColor, sdAllSides);
  else PaintStyleFrame(Canvas, FTrackRect, FTrackFrame);
}

// Visits each value from Min to Max, so the time grows with the range even when the step is large.
// Ticks use the thumb's travel and land on its centre: with a width of 200, a thumb of 10 and a
// range of 0 to 10, value 5 gives 91 + 4 + 5 = 100.
void TRzTrackBar::DrawTicks(TCanvas* Canvas) {
  Canvas->Pen()->SetColor(FTickColor);
  Integer W = Width(), H = Height();
  bool horizontal = FOrientation == orHorizontal;
  double travel = horizontal ? W - FThumbWidth - 2 * Gap : H - FThumbWidth - 2 * Gap;
  double scale = travel / (FMax - FMin);
  bool pointer = FThumbStyle == tsPointer || FThumbStyle == tsXPPointer;
  for (Integer v = FMin; v <= FMax; ++v) {
    if (v % FTickStep != 0) continue;  // on multiples of the step, not steps from Min
    Integer d = static_cast<Integer>(std::trunc((v - FMin) * scale));
    if (horizontal) {
      Integer x = d + Gap + FHalfWidth;
      // An owner-drawn tick gets only its coordinate along the track; the other one is 0, and no
      // standard line is drawn.
      if (FTickStyle == tkOwnerDraw) {
        NotifyDrawTick(Canvas, TPoint{x, 0}, v);
        continue;
      }
      // The ticks go where the thumb points: above for most pointers, below for ptWin95, and on
      // both sides for thumbs without a point.
      if (!(FThumbStyle == tsPointer && FPointerType == ptWin95)) {
        Canvas->MoveTo(x, Gap);
        Canvas->LineTo(x, 10);
      }
      if (!pointer || (FThumbStyle == tsPointer && FPointerType == ptWin95)) {
        Canvas->MoveTo(x, H - 10);
        Canvas->LineTo(x, H - Gap);
      }
    } else {
      Integer y = H - FThumbWidth - d - Gap + FHalfWidth;
      if (FTickStyle == tkOwnerDraw) {
        NotifyDrawTick(Canvas, TPoint{0, y}, v);
        continue;
      }
      Canvas->MoveTo(Gap, y);
      Canvas->LineTo(10, y);
      if (!pointer) {
        Canvas->MoveTo(W - 10, y);
        Canvas->LineTo(W - Gap, y);
      }
    }
  }
}

// Draws all that lies beneath the thumb, and never the thumb itself, because DrawThumb copies from
// here both to erase the old thumb and to compose the new one.
void TRzTrackBar::RebuildBackground() {
  Integer W = Width(), H = Height();
  FBackground->SetSize(W, H);
  TCanvas* c = FBackground->Canvas();
  if (FTransparent) {
    // The parent's image, drawn afresh: the window itself may still show the thumb outside the
    // part being repainted.
    DrawParentBackdropOnCanvas(this, c, false);
  } else {
    c->Brush()->SetColor(Color());
    c->FillRect(TRect{0, 0, W, H});
  }
  DrawTrack(c);
  if (FShowTicks) DrawTicks(c);
  FBackgroundStale = false;
}

void TRzTrackBar::DrawThumb(TCanvas* Canvas) {
  // The old rectangle must be saved first: UpdateGeometry overwrites FThumbRect, and without the
  // old one the previous thumb would stay on screen.
  TRect old = FThumbRect;
  UpdateGeometry();
  if (FBackgroundStale) RebuildBackground();
  TRect now = FThumbRect;
  // the part of the old thumb the new one leaves uncovered gets its background back
  TRect rest;
  // SubtractRect leaves only the uncovered strip when the thumb moves along the track: old 95 to
  // 105 and new 100 to 110 leave 95 to 100. It returns zero when nothing remains, as for a redraw
  // in place; the whole old area is then restored before the thumb is drawn over it.
  if (!SubtractRect(&rest, &old, &now)) rest = old;
  if (rest.right > rest.left && rest.bottom > rest.top)
    BitBlt(Canvas->Handle(), rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top,
           FBackground->Canvas()->Handle(), rest.left, rest.top, SRCCOPY);
  Integer w = FThumb->Width(), h = FThumb->Height();
  if (w <= 0 || h <= 0) return;
  // The thumb is composed off screen and copied in one step, so the window shows no half-drawn
  // state. White mask pixels keep the background and black ones clear it; the OR then adds the
  // face, which has to be black wherever the background should show through.
  TBitmap temp;
  temp.SetSize(w, h);
  HDC t = temp.Canvas()->Handle();
  BitBlt(t, 0, 0, w, h, FBackground->Canvas()->Handle(), now.left, now.top, SRCCOPY);
  BitBlt(t, 0, 0, w, h, FMask->Canvas()->Handle(), 0, 0, SRCAND);
  // The disabled picture takes precedence over the hot one.
  TBitmap* face = !Enabled() ? FDisabledThumb.get() : FHotThumb ? FHotThumbImage.get() : FThumb.get();
  BitBlt(t, 0, 0, w, h, face->Canvas()->Handle(), 0, 0, SRCPAINT);
  BitBlt(Canvas->Handle(), now.left, now.top, w, h, t, 0, 0, SRCCOPY);
}

void TRzTrackBar::PaintControl() {
  // A paint may come without an erase, after a parent painted over the bar: the whole bar is drawn
  // from its background, made afresh so that a transparent bar shows its parent as it is now.
  FBackgroundStale = true;
  if (FBackgroundStale) RebuildBackground();
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
  // DrawFocusRect inverts pixels, so it relies on the fresh copy just made; drawn twice over the
  // same pixels it would erase itself.
  if (Focused() && FShowFocusRect) {
    Canvas()->DrawFocusRect(ClientRect());
    // a track that reaches the edge of the bar lies over the focus frame
    DrawTrack(Canvas());
  }
  DrawThumb(Canvas());
}

// ---------------------------------------------------------------------------------------------
// Input

void TRzTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (HandleAllocated() && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateGeometry();
  TPoint pt{X, Y};
  if (PtInRect(&FThumbRect, pt)) {
    if (FPaging) EndPaging();
    SetMouseCapture(true);
    FSliding = true;
    // The distance from the thumb's centre to the grab point is kept so that the thumb does not
    // jump under the pointer. A thumb at 95 to 105 grabbed at 98 gives -2.
    FGrabX = X - (FThumbRect.left + (FThumbRect.right - FThumbRect.left) / 2);
    FGrabY = Y - (FThumbRect.top + (FThumbRect.bottom - FThumbRect.top) / 2);
    return;
  }
  if (PtInRect(&FTrackRect, pt)) PagePress(X, Y);
}

// Moves one page towards the click. The first call starts the timer, and its repeats come back
// here until the button is released or the thumb reaches or passes the point.
void TRzTrackBar::PagePress(Integer X, Integer Y) {
  if (!FPaging) {
    FRepeatTimer->SetInterval(200);
    FRepeatTimer->SetEnabled(true);
  }
  FPaging = true;
  FLastX = X;
  FLastY = Y;
  Integer W = Width(), H = Height();
  bool horizontal = FOrientation == orHorizontal;
  double travel = horizontal ? W - FThumbWidth - 2 * Gap : H - FThumbWidth - 2 * Gap;
  double scale = travel / (FMax - FMin);
  // Adding Gap to this gives the thumb's left edge, or its top edge on a vertical bar. A click
  // beyond that edge raises the position when it is to the right, or above.
  Integer a = static_cast<Integer>(std::trunc((horizontal ? FPosition - FMin : FMax - FPosition) * scale));
  bool increasing = horizontal ? X >= a + Gap : Y < a + Gap;
  // The first step fixes the direction, which stops the thumb from swinging to and fro around the
  // point. With a width of 200, a thumb of 10, range 0 to 10 and page size 5, a click at 60 moves
  // from 0 to 5; the thumb is then at 95, the direction turns round and paging ends.
  if (!FDirectionFixed) {
    FDirectionFixed = true;
    FIncreasing = increasing;
  }
  if (increasing != FIncreasing) {
    // the thumb has passed the point
    EndPaging();
    return;
  }
  // May lie outside the limits; PositionAllowed sees it so, and SetPosition clamps it.
  Integer n = FPosition + (increasing ? FPageSize : -Integer(FPageSize));
  if (PositionAllowed(n)) SetPosition(n);
}

// Puts back the 200 ms first delay and forgets the direction, so the next press starts afresh.
void TRzTrackBar::EndPaging() {
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(200);
  FPaging = false;
  FDirectionFixed = false;
}

void TRzTrackBar::RepeatTimer(TObject*) {
  // The first repeat comes after 200 ms, later ones every 100 ms. Without the mouse capture a tick
  // does nothing more.
  FRepeatTimer->SetInterval(100);
  if (!MouseCapture() && GetCaptureControl() != this) return;
  try {
    // the press repeated at the last click point: on the thumb, paging ends and the drag begins
    MouseDown(mbLeft, TShiftState{}, FLastX, FLastY);
  } catch (...) {
    // The timer is stopped before the exception goes on, or the same error could be raised again
    // at each tick.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(200);
    throw;
  }
}

void TRzTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FSliding) {
    double v;
    if (FOrientation == orHorizontal) {
      Integer span = FTrackRect.right - FTrackRect.left;
      // a track shorter than the thumb plus its gaps keeps the position
      if (span <= 0) return;
      // Subtracting the grab offset recovers the thumb's centre. With the track at 9 to 191 and an
      // offset of -2, X = 98 gives 91 / 182 * 10 = 5, the position at the grab, and X = 110 gives
      // 5.66, rounded to 6.
      v = double(X - FTrackRect.left - FGrabX) / span * (FMax - FMin) + FMin;
    } else {
      Integer span = FTrackRect.bottom - FTrackRect.top;
      if (span <= 0) return;
      v = double(FTrackRect.bottom - Y + FGrabY) / span * (FMax - FMin) + FMin;
    }
    Integer n = static_cast<Integer>(std::nearbyint(v));
    // The captured mouse can travel past either end of the track, so the result is held within the
    // limits.
    n = n < FMin ? FMin : n > FMax ? FMax : n;
    if (PositionAllowed(n)) SetPosition(n);
    return;
  }
  UpdateGeometry();
  TPoint pt{X, Y};
  bool hot = PtInRect(&FThumbRect, pt);
  if (hot != FHotThumb) {
    FHotThumb = hot;
    // If the background is stale, the new flag is enough: the coming paint picks the matching
    // picture.
    if (HandleAllocated() && !FBackgroundStale) {
      HDC dc = GetDC(Handle());
      TCanvas canvas;
      canvas.SetHandle(dc);
      DrawThumb(&canvas);
      canvas.SetHandle(nullptr);
      ReleaseDC(Handle(), dc);
    }
  }
}

void TRzTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releasing any button ends paging, but only the left one ends a drag.
  EndPaging();
  if (Button == mbLeft) EndSliding();
}

// Does nothing unless a drag is on, so MouseUp and WM_CANCELMODE can both call it. The flag is
// cleared before the capture is released, so a nested call returns at once.
void TRzTrackBar::EndSliding() {
  if (!FSliding) return;
  FSliding = false;
  SetMouseCapture(false);
  FHotThumb = false;
  Invalidate();
}

void TRzTrackBar::MouseEnter() { TCustomControl::MouseEnter(); }

void TRzTrackBar::MouseLeave() {
  TCustomControl::MouseLeave();
  // During a drag the pointer may leave the bar while the thumb is still held, so the thumb stays
  // hot until EndSliding.
  if (!FSliding && FHotThumb) {
    FHotThumb = false;
    Invalidate();
  }
}

// The base class goes first and receives Key by reference, so the switch acts on whatever it left
// there. Other keys leave n equal to the position, and SetPosition then returns at once.
void TRzTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  bool horizontal = FOrientation == orHorizontal;
  Integer n = FPosition;
  switch (Key) {
    case VK_PRIOR: n = FPosition + FPageSize; break;
    case VK_NEXT: n = FPosition - FPageSize; break;
    // Home and End follow the screen: Home goes to the left end or the top, and the top of a
    // vertical bar is Max. Page Up raises the value in both orientations.
    case VK_END: n = horizontal ? FMax : FMin; break;
    case VK_HOME: n = horizontal ? FMin : FMax; break;
    case VK_LEFT:
    case VK_DOWN:
    case VK_SUBTRACT:
      if (FPosition > FMin) n = FPosition - 1;
      break;
    case VK_UP:
    case VK_RIGHT:
    case VK_ADD:
      if (FPosition < FMax) n = FPosition + 1;
      break;
    default: break;
  }
  if (PositionAllowed(n)) SetPosition(n);
}

void TRzTrackBar::KeyPress(char& Key) {
  if (FTabOnEnter && Key == '\r') {
    // Clearing the key swallows the Enter; the Tab is posted, so it is handled only after this
    // call has returned.
    Key = 0;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomControl::KeyPress(Key);
}

void TRzTrackBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Without this answer a dialog would use the arrow keys to move the focus, and KeyDown would
    // not see them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_CANCELMODE:
      // A dialog, a menu or an error took the mouse: the release will not come here, so the
      // drag or the paging ends now, as by a release.
      TCustomControl::Dispatch(Message);
      EndPaging();
      EndSliding();
      return;
    case WM_ERASEBKGND:
      if (FTransparent) {
        DrawParentBackdrop(this, reinterpret_cast<HDC>(Message.WParam), true);
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // The shape decides the orientation at each resize, overriding the property: 35 by 200
      // becomes vertical, while a square counts as horizontal. Stale is still needed, as
      // SetOrientation returns early when nothing changes.
      SetOrientation(Width() < Height() ? orVertical : orHorizontal);
      Stale();
      return;
    case WM_SETCURSOR: {
      POINT sp;
      GetCursorPos(&sp);
      TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
      HCURSOR c = FOrientation == orHorizontal ? FCursorH : FCursorV;
      // Tests against the last computed thumb rectangle. If the cursor did not load or the pointer
      // is elsewhere, the default handling chooses the cursor.
      if (c && PtInRect(&FThumbRect, p)) {
        ::SetCursor(c);
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    }
    // The cached background contains the bar's colour and a track fill that depends on Enabled, so
    // it has to be made again.
    case CM_ENABLEDCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      Stale();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void InitializeRzTrkBar() { RegisterClass(TRzTrackBar::StaticClass()); }
