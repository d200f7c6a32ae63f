/*
 * Implements a static text editor that can be rotated, given depth copies, embossed, outlined or
 * filled with a picture, and that also works in the cells of a host. Calculate copies the settings
 * from the properties into the view info, and painting works from that copy. PaintLabel has
 * DrawLabel render into a bitmap and reuses it until NeedsRedraw, a move or transparency calls for
 * a new one. EditContentSize measures with the same offsets as the drawing, so the two have to
 * change together. The control keeps caption and edit value equal, with FUpdatingFromCaption
 * stopping each from setting the other again.
 */
#include "cxLabel.h"
#include "cxExtEditUtils.h"

#include "cxFilterControlUtils.h"

#include "Menus.h"
#include "cxEditUtils.h"

#include <cmath>

namespace cxlabel_detail {

Integer Sign(Integer V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

}  // namespace cxlabel_detail

using namespace cxlabel_detail;

// Extra pixels that the embossed copies take on each axis: raised or lowered text gives 1 at size
// 8 and 2 at size 12, other styles give 0. Measuring and drawing both use it, so a change here
// moves the text and alters the automatic size.
Integer LabelStyleOffset(TcxLabelStyle AStyle, Integer AFontSize) {
  if (AStyle != cxlsRaised && AStyle != cxlsLowered) return 0;
  return AFontSize < 12 ? 1 : 2;
}

// ---- properties ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxLabelEditStyle) {}

VC_IMPLEMENT_CLASS(TcxCustomLabelProperties) {}

TcxContainerStyleFactory TcxCustomLabelProperties::EditStyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TcxLabelEditStyle(O, D, P, S); };
}

VC_IMPLEMENT_CLASS(TcxLabelProperties) {
  using T = TcxLabelProperties;
  c.Property("Alignment", [](const T& p) { return const_cast<T&>(p).Alignment(); }, &T::SetAlignment);
  c.Property("Angle", &T::Angle, &T::SetAngle).Default(0);
  c.Property("Depth", &T::Depth, &T::SetDepth).Default(0);
  c.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored([](const T& p) { return p.HasGlyph(); });
  c.Property("LabelEffect", &T::LabelEffect, &T::SetLabelEffect).Default(cxleNormal);
  c.Property("LabelStyle", &T::LabelStyle, &T::SetLabelStyle).Default(cxlsNormal);
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(cxoRightBottom);
  c.Property("PenWidth", &T::PenWidth, &T::SetPenWidth).Default(1);
  c.Property("ShadowedColor", &T::ShadowedColor, &T::SetShadowedColor).Default(clGrayText).TypeName("TColor");
  c.Property("ShowAccelChar", &T::ShowAccelChar, &T::SetShowAccelChar).Default(true);
  c.Property("ShowEndEllipsis", &T::ShowEndEllipsis, &T::SetShowEndEllipsis).Default(false);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
}

// Creates the bitmap on first use, even from a const object, and hooks its change event so that
// edits made directly to the bitmap reach GlyphChanged. The properties object keeps ownership.
TBitmap* TcxCustomLabelProperties::Glyph() const {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    auto* self = const_cast<TcxCustomLabelProperties*>(this);
    FGlyph->SetOnChange(TNotifyEvent(self, &TcxCustomLabelProperties::GlyphChanged));
  }
  return FGlyph.get();
}

void TcxCustomLabelProperties::SetGlyph(TBitmap* Value) {
  if (!Value)
    FGlyph.reset();
  else
    Glyph()->Assign(Value);
  Changed();
}

// Room the depth copies need on each axis, without the direction, which DrawLabel applies. A Depth
// of 4 gives (4, 0) for left and right, (0, 4) for top and bottom and (4, 4) for the corners. A
// label with the normal effect gets (0, 0) whatever its Depth.
TPoint TcxCustomLabelProperties::DepthDeltas() const {
  if (FLabelEffect == cxleNormal) return TPoint{0, 0};
  switch (FOrientation) {
    case cxoLeft:
    case cxoRight: return TPoint{FDepth, 0};
    case cxoTop:
    case cxoBottom: return TPoint{0, FDepth};
    default: return TPoint{FDepth, FDepth};
  }
}

void TcxCustomLabelProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomLabelProperties*>(Source);
  if (!s) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  WithinPropertiesUpdate(this, [&] {
    TcxCustomEditProperties::Assign(Source);
    SetLabelEffect(s->LabelEffect());
    SetLabelStyle(s->LabelStyle());
    SetOrientation(s->Orientation());
    SetDepth(s->Depth());
    SetShadowedColor(s->ShadowedColor());
    SetAngle(s->Angle());
    SetPenWidth(s->PenWidth());
    // Asking HasGlyph() first avoids creating an empty bitmap in the source; null clears the one
    // held here.
    SetGlyph(s->HasGlyph() ? s->Glyph() : nullptr);
    SetShowAccelChar(s->ShowAccelChar());
    SetWordWrap(s->WordWrap());
  });
}

TcxCustomEditViewData* TcxCustomLabelProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                bool AFlag) {
  auto* data = new TcxCustomLabelViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomLabelProperties::CreateViewInfo() { return new TcxCustomLabelViewInfo; }

void TcxCustomLabelProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  DisplayValue = Variant(VarToStr(AEditValue));
}

String TcxCustomLabelProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  Variant v;
  PrepareDisplayValue(AEditValue, v, false);
  return VarToStr(v);
}

// ---- view data ----------------------------------------------------------------------------------

Integer TcxCustomLabelViewData::LabelTextFlags() {
  TcxCustomLabelProperties* p = LabelProperties();
  // Wrapping is for upright text only, so rotation switches it off.
  const bool wrap = p->WordWrap() && NormalizedLabelAngle(p->Angle()) == 0;
  return static_cast<Integer>(TextFlagsToEngineFlags(AlignmentToTextFlags(
      0, p->EffectiveAlignment()->Horz(), p->EffectiveAlignment()->Vert(), (PaintOptions & 8) != 0 || p->ShowEndEllipsis(),
      wrap, 0, false, false)));
}

void TcxCustomLabelViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TcxMouseButtonCode AButton, TShiftState AShift,
                                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  constexpr Integer kMaxInt = 2147483647;
  // A cell bound of the largest Integer is no real area to lay out, so the label's own fields keep
  // what they had.
  if (IsInplace && (ABounds.bottom == kMaxInt || ABounds.right >= kMaxInt)) return;
  auto* V = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  TcxCustomLabelProperties* p = LabelProperties();
  // no inner edit, selection or popup: the label draws its text itself
  V->InnerEditPaints = false;
  V->FullSelectionBar = false;
  V->PopupOpen = false;
  V->TextFlags = LabelTextFlags();
  if (!IsInplace && Edit) V->Transparent = static_cast<TcxCustomEdit*>(Edit)->Transparent();
  V->LabelEffect = p->LabelEffect();
  V->LabelStyle = p->LabelStyle();
  V->Orientation = p->Orientation();
  V->Depth = p->Depth();
  V->ShadowedColor = p->ShadowedColor();
  V->ShowAccelChar = p->ShowAccelChar();
  V->Angle = p->Angle();
  V->PenWidth = p->PenWidth();
  V->WordWrap = p->WordWrap();
  V->HorzAlignment = p->EffectiveAlignment()->Horz();
  V->VertAlignment = p->EffectiveAlignment()->Vert();
  // A text wider than the label ends in "..." where the label asks for it, or its cell does.
  V->EndEllipsis = ((PaintOptions & 8) != 0 && IsInplace) || p->ShowEndEllipsis();
  V->Glyph = p->Glyph();
  V->DepthOffset = p->DepthDeltas();
  V->Font = Style->ActualFont();
  V->TextBounds = V->ClientRect;
  V->LabelRect = V->ClientRect;
  // PaintLabel compares this with the position at its last paint, to notice that the control has
  // moved over its parent.
  if (Edit) V->EditOrigin = TPoint{Edit->Left(), Edit->Top()};
  V->LabelMargins = TRect{ContentMetrics.Left, ContentMetrics.Top, ContentMetrics.Right, ContentMetrics.Bottom};
  V->NeedsRedraw = true;
}

void TcxCustomLabelViewData::DisplayValueIntoViewInfo(TcxCanvas*, const Variant& AValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  static_cast<TcxCustomLabelViewInfo*>(AViewInfo)->DisplayedText = EditValueToDisplayText(AValue);
}

// Returns the size needed for text, effects and frame. A negative AParams.Width means no limit;
// otherwise the room for depth, style and frame is taken off before measuring and added back at
// the end.
TSize TcxCustomLabelViewData::EditContentSize(TcxCanvas* ACanvas, const Variant& AValue,
                                              const TcxEditSizeParams& AParams) {
  TFontKeeper keep(ACanvas->Canvas());
  TcxCustomLabelProperties* p = LabelProperties();
  String text;
  if (auto* label = dynamic_cast<TcxCustomLabel*>(Edit))
    text = label->ViewInfo()->DisplayedText;
  else
    text = EditValueToDisplayText(AValue);
  // A blank still has the height of a line, so an empty label does not collapse.
  if (text.empty()) text = " ";
  Integer W = AParams.Width;
  const bool trueType = SelectRotatedFont(ACanvas->Canvas(), Style->ActualFont(), p->Angle());
  // When the font cannot be rotated the angle falls to 0, here and in DrawLabel, so size and
  // drawing agree.
  const Integer a = NormalizedLabelAngle(trueType ? p->Angle() : 0);
  const TPoint D = p->DepthDeltas();
  const Integer s = LabelStyleOffset(p->LabelStyle(), ACanvas->Font()->Size());
  const TSize O = ContentOffsetSize();
  bool wrap = p->WordWrap() && a == 0;
  // For example, a bordered label of width 100 with normal style and a horizontal depth of 3
  // leaves 100 - 3 - 2 = 95 pixels for text.
  if (W >= 0) {
    W -= s + D.x;
    if (Style->BorderStyle() != ebsNone && !IsInplace) W -= 2;
    if (IsInplace) W -= O.cx;
  }
  // W is negative when there was no limit or when the cell is narrower than its margins and
  // effects; wrapping at zero width would break the text at every word.
  if (W < 0 && IsInplace) wrap = false;
  RECT r{0, 0, std::max<Integer>(W, 0), 0};
  // DT_NOPREFIX makes an ampersand count as a character. Rotated text needs it too, since its
  // accelerator prefixes are removed below before measuring.
  UINT flags = DT_CALCRECT | (wrap ? DT_WORDBREAK : 0) | (p->ShowAccelChar() && a == 0 ? 0 : DT_NOPREFIX);
  if (a != 0 && p->ShowAccelChar()) text = RemoveAccelPrefixes(text);
  DrawText(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
  Integer w = r.right - r.left, h = r.bottom - r.top, w2 = w, h2 = h;
  if (a != 0) {
    // Size of the upright box that encloses the rotated text, rounded to whole pixels: 40 by 13
    // turned by 90 degrees becomes 13 by 40.
    const double rad = a * M_PI / 180;
    w2 = static_cast<Integer>(std::trunc(std::fabs(std::cos(rad) * w) + std::fabs(std::sin(rad) * h) + 0.5));
    h2 = static_cast<Integer>(std::trunc(std::fabs(std::sin(rad) * w) + std::fabs(std::cos(rad) * h) + 0.5));
  }
  TSize size{w2 + D.x + s, h2 + D.y + s};
  if (Style->BorderStyle() != ebsNone && !IsInplace) size.cx += 2;
  if (IsInplace) {
    size.cx += O.cx;
    size.cy += O.cy;
  }
  return size;
}

// ---- view info ----------------------------------------------------------------------------------

TcxCustomLabelViewInfo::TcxCustomLabelViewInfo() : LabelBitmap(std::make_unique<TBitmap>()) {}

void TcxCustomLabelViewInfo::AssignBackgroundColor(TColor AColor) {
  TcxCustomTextEditViewInfo::AssignBackgroundColor(AColor);
  NeedsRedraw = true;
}

// The bitmap is drawn from its own origin, so a shift alone does not spoil it. A transparent label
// is the exception, as its background depends on what lies beneath the new place.
void TcxCustomLabelViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  LabelRect = Moved(LabelRect, DX, DY);
  if (Transparent) NeedsRedraw = true;
}

void TcxCustomLabelViewInfo::DrawContent(TcxCanvas* ACanvas) {
  // the frame and its background; the label paints its own area
  ACanvas->PushClipRegion();
  ACanvas->ClipOutRect(LabelRect);
  DrawEditBackgroundAndButtons(ACanvas, this, false);
  ACanvas->PopClipRegion();
  PaintLabel(ACanvas);
}

// Paints from the cached bitmap, redrawing it first when needed. C is the label area and T the
// part of it for text, inset by the cell margins or by one pixel left and right inside a border.
void TcxCustomLabelViewInfo::PaintLabel(TcxCanvas* ACanvas) {
  TFontKeeper keep(ACanvas->Canvas());
  TRect C = LabelRect, T = LabelRect;
  if (IsInplace)
    AddToRectSides(T, LabelMargins.left, LabelMargins.top, -LabelMargins.right, -LabelMargins.bottom);
  else if (BorderStyle != cbsNone)
    AddToRectSides(T, 1, 0, -1, 0);
  const bool paintCopy = Edit && Edit->ControlState().Contains(csPaintCopy);
  // A transparent label asked to paint a copy of itself draws straight onto the target, whose
  // background must show through; the bitmap would cover it.
  if (!IsInplace && Transparent && paintCopy) {
    DrawLabel(ACanvas, C, T, C, ACanvas);
    return;
  }
  const bool moved = !(EditOrigin == LastOrigin);
  LastOrigin = EditOrigin;
  if (moved || NeedsRedraw || Transparent) {
    LabelBitmap->SetSize(ClampedRectWidth(C), ClampedRectHeight(C));
    TcxCanvas bitmapCanvas(LabelBitmap->Canvas());
    // Coordinates change here: the bitmap starts at (0, 0), so T is shifted back by the corner of
    // C, while C itself is passed on to find the matching background.
    DrawLabel(&bitmapCanvas, TRect{0, 0, LabelBitmap->Width(), LabelBitmap->Height()}, Moved(T, -C.left, -C.top), C,
              ACanvas);
    NeedsRedraw = false;
  }
  BitBlt(ACanvas->Handle(), C.left, C.top, LabelBitmap->Width(), LabelBitmap->Height(), LabelBitmap->Canvas()->Handle(),
         0, 0, SRCCOPY);
}

// Draws one copy of the text at offset Q. Rotated text is placed by its start point alone, which
// DrawLabel has already centred. Upright text is aligned within T, less the depth, which leaves
// room for the shifted copies.
void TcxCustomLabelViewInfo::OutputText(TcxCanvas* ACanvas, const TPoint& Q, const TRect& T, Integer A) {
  if (A != 0) {
    const String s = ShowAccelChar ? RemoveAccelPrefixes(DisplayedText) : DisplayedText;
    ExtTextOut(ACanvas->Handle(), Q.x, Q.y, 0, nullptr, s.c_str(), static_cast<UINT>(s.size()), nullptr);
    return;
  }
  TRect r = T;
  r.right -= DepthOffset.x;
  r.bottom -= DepthOffset.y;
  r = Moved(r, Q.x, Q.y);
  ACanvas->PaintText(DisplayedText, r,
                     AlignmentToTextFlags(0, HorzAlignment, VertAlignment, EndEllipsis, WordWrap, 0, false,
                                          ShowAccelChar));
}

void TcxCustomLabelViewInfo::MainText(TcxCanvas* ACanvas, const TPoint& Q, const TRect& R, const TRect& T, Integer A,
                                      bool TrueType) {
  MainPoint = Q;
  HDC dc = ACanvas->Handle();
  // Filling with a picture needs the letter outlines as a clip path, which GDI records for
  // TrueType fonts but not for bitmap fonts. A missing or zero-sized picture falls back to plain
  // text.
  if (TrueType && Glyph && !Glyph->Empty() && Glyph->Width() > 0 && Glyph->Height() > 0) {
    BeginPath(dc);
    OutputText(ACanvas, Q, T, A);
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
    ACanvas->FillRectOrTile(R, Glyph);
    SelectClipRgn(dc, nullptr);
    return;
  }
  OutputText(ACanvas, Q, T, A);
}

// Draws background, depth copies and main text in that order, so later parts cover earlier ones. R
// is the area on ACanvas, T the text area in the same coordinates, C the label area on the control
// and ATarget the canvas finally painted on.
void TcxCustomLabelViewInfo::DrawLabel(TcxCanvas* ACanvas, const TRect& R, const TRect& T, const TRect& C,
                                       TcxCanvas* ATarget) {
  CopyPoints.clear();
  CopyColors.clear();
  // background
  if (!CustomDrawBackgroundAt(ACanvas, TPoint{C.left - R.left, C.top - R.top})) {
    if (Transparent && (!IsInplace || !Focused)) {
      if (IsInplace) {
        // the pixels already under the label in the host's cell are its background
        if (ATarget && ATarget->Handle() != ACanvas->Handle())
          BitBlt(ACanvas->Handle(), R.left, R.top, ClampedRectWidth(R), ClampedRectHeight(R), ATarget->Handle(), C.left,
                 C.top, SRCCOPY);
      } else if (Edit && !Edit->ControlState().Contains(csPaintCopy)) {
        ACanvas->PushSavedDC();
        // Shifts the origin so that the parent's pixels at C land on R.
        ACanvas->SetWindowOrg(TPoint{C.left - R.left, C.top - R.top});
        CopyParentImage(Edit, ACanvas, C);
        ACanvas->PopSavedDC();
      }
    } else {
      ACanvas->FillRectWithColor(R, BackgroundColor());
    }
  }
  const bool trueType = SelectRotatedFont(ACanvas->Canvas(), Font, Angle);
  const Integer A = NormalizedLabelAngle(trueType ? Angle : 0);
  const Integer s = LabelStyleOffset(LabelStyle, Font ? Font->Size() : 8);
  TPoint P{0, 0}, D{0, 0};
  if (A != 0) {
    TRect r2 = T;
    r2.right -= DepthOffset.x;
    r2.bottom -= DepthOffset.y;
    const String text = ShowAccelChar ? RemoveAccelPrefixes(DisplayedText) : DisplayedText;
    // measured unrotated
    TFont upright;
    upright.Assign(Font);
    HGDIOBJ old = SelectObject(ACanvas->Handle(), upright.Handle());
    RECT m{0, 0, 0, 0};
    DrawText(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &m, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(ACanvas->Handle(), old);
    const double w = m.right - m.left, h = m.bottom - m.top, rad = A * M_PI / 180;
    // Finds the start point that puts the middle of the rotated text on the middle of the area.
    // For a 100 by 100 area and text of 40 by 12 at 90 degrees, P is (50 - 6, 50 + 20) = (44, 70),
    // and the text runs upwards from there.
    P.x = static_cast<Integer>(std::nearbyint((r2.left + r2.right) / 2.0 - w / 2 * std::cos(rad) - h / 2 * std::sin(rad)));
    P.y = static_cast<Integer>(std::nearbyint(w / 2 * std::sin(rad) + (r2.top + r2.bottom) / 2.0 - h / 2 * std::cos(rad)));
  }
  const bool effect = LabelEffect != cxleNormal && Depth != 0;
  if (effect) {
    D = DepthOffset;
    // For the right and bottom directions the copies start at the far side and step back. With
    // normal style, Depth 4 and a single shadow to the right, the shadow is at x offset 4 and the
    // main text at 0; to the left, the shadow is at 0 and the text at 4.
    if (Orientation == cxoRight || Orientation == cxoRightTop || Orientation == cxoRightBottom) {
      P.x += s + DepthOffset.x;
      D.x = -D.x;
    }
    if (Orientation == cxoBottom || Orientation == cxoLeftBottom || Orientation == cxoRightBottom) {
      P.y += s + DepthOffset.y;
      D.y = -D.y;
    }
    // These two effects fill the depth with copies one pixel apart. Depth 4 to the right gives
    // copies at x offsets 4, 3, 2 and 1 before the main text at 0.
    if (LabelEffect == cxleFun || LabelEffect == cxleExtrude) D = TPoint{Sign(D.x), Sign(D.y)};
  }
  HDC dc = ACanvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  ACanvas->Brush()->SetStyle(bsClear);
  if (effect) {
    const Integer k = D.x != 0 ? D.x : D.y;
    Integer n = k != 0 ? Depth / std::abs(k) : 0;
    if (LabelEffect == cxleFun || LabelEffect == cxleExtrude) n = Depth;
    if (LabelEffect == cxleCool) n = 1;
    const TColor B = ColorToRGB(BackgroundColor()), S = ColorToRGB(ShadowedColor);
    for (Integer i = 1; i <= n; ++i) {
      TColor color = S;
      if (LabelEffect == cxleFun) {
        auto channel = [&](int shift) {
          const int b = (B >> shift) & 0xFF, sv = (S >> shift) & 0xFF;
          // Blends from near the background to the full shadow colour at the last copy. For a
          // channel going from 200 to 100 in four copies the values are 175, 150, 125 and 100.
          return static_cast<uint32_t>(std::trunc(static_cast<double>(i) * (sv - b) / n + b)) << shift;
        };
        color = static_cast<TColor>(channel(0) | channel(8) | channel(16));
      }
      ACanvas->Font()->SetColor(color);
      CopyPoints.push_back(P);
      CopyColors.push_back(color);
      OutputText(ACanvas, P, T, A);
      P.x += D.x;
      P.y += D.y;
    }
  }
  // Takes back the style offset added for these directions, so the main text ends at the place it
  // had without the effect.
  if (D.x < 0) P.x -= s;
  if (D.y < 0) P.y -= s;
  ACanvas->Font()->SetColor(TextColor == clDefault ? clWindowText : TextColor);
  const bool big = (Font ? Font->Size() : 8) >= 12;
  const TColor textColor = ACanvas->Font()->Color();
  switch (LabelStyle) {
    case cxlsNormal: MainText(ACanvas, P, R, T, A, trueType); break;
    case cxlsRaised:
      ACanvas->Font()->SetColor(clBtnHighlight);
      OutputText(ACanvas, P, T, A);
      if (big) {
        ACanvas->Font()->SetColor(clBtnShadow);
        OutputText(ACanvas, TPoint{P.x + 2, P.y + 2}, T, A);
      }
      ACanvas->Font()->SetColor(textColor);
      MainText(ACanvas, TPoint{P.x + 1, P.y + 1}, R, T, A, trueType);
      break;
    case cxlsLowered:
      if (big) {
        ACanvas->Font()->SetColor(clBtnShadow);
        OutputText(ACanvas, P, T, A);
      }
      ACanvas->Font()->SetColor(clBtnHighlight);
      OutputText(ACanvas, TPoint{P.x + 2, P.y + 2}, T, A);
      ACanvas->Font()->SetColor(textColor);
      MainText(ACanvas, TPoint{P.x + 1, P.y + 1}, R, T, A, trueType);
      break;
    case cxlsOutLine:
      // An outline is stroked along a path taken from the font, so a font that gives none is drawn
      // as plain text.
      if (!trueType) {
        MainText(ACanvas, P, R, T, A, trueType);
        break;
      }
      // The picture has to go first, or it would cover the inner half of the outline.
      if (Glyph && !Glyph->Empty()) MainText(ACanvas, P, R, T, A, trueType);
      MainPoint = P;
      {
        BeginPath(dc);
        OutputText(ACanvas, P, T, A);
        EndPath(dc);
        HPEN pen = CreatePen(PS_SOLID, std::max<Integer>(1, PenWidth), ColorToRGB(textColor));
        HGDIOBJ old = SelectObject(dc, pen);
        StrokePath(dc);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      break;
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---- the control --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomLabel) {}

VC_IMPLEMENT_CLASS(TcxLabel) {
  using T = TcxLabel;
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Property("FocusControl", &T::FocusControl, &T::SetFocusControl);
  c.Property("Properties", &T::Properties, &T::SetProperties);
  // A label offers a layout no editing events, repository item or tab stop.
  for (const char* name : {"OnEditing", "OnFocusChanged", "PropertiesEvents", "RepositoryItem", "TabStop"})
    c.Unpublish(name);
}

TcxCustomLabel::~TcxCustomLabel() { SetFocusControl(nullptr); }

void TcxCustomLabel::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  FControlStyle.Exclude(csCaptureMouse);
  TakeDefaultParentColor();
  SetBounds(Left(), Top(), 121, 21);
}

// Keeps a pointer, not ownership. The free notification lets Notification clear it if the other
// control goes first. The label itself is refused as target, and null just ends the link.
void TcxCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == this || Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Carries a new edit value into the caption. While the flag is set, DoTextChanged returns without
// writing back; when DoTextChanged itself started the change, the caption is already right and is
// left alone. The flag is cleared on an exception too, or the two would stop following each other.
void TcxCustomLabel::StoreEditValue(const Variant& Value, bool AIsUserAction) {
  TcxCustomEdit::StoreEditValue(Value, AIsUserAction);
  if (!FUpdatingFromCaption) {
    FUpdatingFromCaption = true;
    try {
      SetCaption(VarToStr(Value));
    } catch (...) {
      FUpdatingFromCaption = false;
      throw;
    }
    FUpdatingFromCaption = false;
  }
  PassValueToInnerEdit(Variant(Caption()));
}

void TcxCustomLabel::PassValueToInnerEdit(const Variant& Value) {
  if (ViewInfo()) ViewInfo()->DisplayedText = VarToStr(Value);
  RefreshAtCursor(false);
}

void TcxCustomLabel::DoTextChanged() {
  TcxCustomEdit::DoTextChanged();
  if (FUpdatingFromCaption) return;
  FUpdatingFromCaption = true;
  try {
    InternalAssignEditValue(Variant(Caption()));
  } catch (...) {
    FUpdatingFromCaption = false;
    throw;
  }
  FUpdatingFromCaption = false;
}

TcxEditSizeParams TcxCustomLabel::AutoSizeParams() {
  TcxEditSizeParams p = TcxCustomEdit::AutoSizeParams();
  // EditContentSize reads a negative width as unlimited, so the label grows to its full text.
  if (CanAutoWidth()) p.Width = -1;
  return p;
}

// Tells whether automatic sizing should hold the right edge, which suits right-aligned text;
// right-to-left layout swaps left and right first. The first call after loading answers false and
// clears the flag, so the position read from the form is not shifted.
bool TcxCustomLabel::AutoSizeKeepsRightEdge() {
  // Returns before the flag is cleared, so calls during loading do not use it up.
  if (ComponentState().Contains(csLoading)) return false;
  TAlignment a = ActiveProperties()->EffectiveAlignment()->Horz();
  if (UseRightToLeftAlignment()) a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
  const bool keeps = a == taRightJustify && !FStateJustRead;
  FStateJustRead = false;
  return keeps;
}

void TcxCustomLabel::ReadState(TReader& Reader) {
  FStateJustRead = true;
  TcxCustomEdit::ReadState(Reader);
}

// An accelerator typed in the dialog moves the focus to FFocusControl if the label is enabled and
// shows accelerators and the control can take the focus. Result 1 reports the key as handled;
// otherwise 0 is returned without asking the base class, so other controls get their turn.
void TcxCustomLabel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (FFocusControl && Enabled() && static_cast<TcxCustomLabelProperties*>(Properties())->ShowAccelChar() &&
        IsAccel(static_cast<Word>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
      return;
    }
    Message.Result = 0;
    return;
  }
  TcxCustomEdit::Dispatch(Message);
}

// ---- registration -------------------------------------------------------------------------------

void InitializecxLabel() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxLabelProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxLabelProperties::StaticClass(), "Label|Represents a Label");
  FilterEditsController()->AddAssociation(TcxLabelProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
  RegisterClasses({TcxLabel::StaticClass(), TcxLabelProperties::StaticClass()});
}

// Removes the filter association and then the registry entry, the reverse of how they were added.
// It does nothing when the class is not registered, so a repeated call has no effect.
void FinalizecxLabel() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxLabelProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxLabelProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxLabelProperties::StaticClass());
}

TClass TcxCustomLabelProperties::EditClass() { return TcxLabel::StaticClass(); }
