/*
 * Paints an editor's border, background and buttons, finds the button hint for a point, and works
 * out what must be redrawn when the picture changes. Painting goes from the background to the
 * buttons, and a button passes through frame, background and content, the frame step handing
 * narrowed rectangles and colours to the two after it. Event handlers can take over the editor
 * background, a whole button, its border or its background. Repainting compares a view info with
 * an older one, pairing buttons by index, so the counts are checked first. Button rectangles are
 * relative to the editor, and Origin places them in the control.
 */
#include "cxEdit.h"

#include "cxControls.h"
#include "cxEditPaintUtils.h"
#include "cxEditRects.h"
#include "Forms.h"
#include "dxOffice11.h"

#include <algorithm>
#include <memory>

using namespace cxEditRects;

// ---------------------------------------------------------------------------------------------
// View info

namespace {

void Ring(TcxCanvas* ACanvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
  ACanvas->PaintBorderStrips(R, TopLeft, BottomRight, cxBordersAll, 1);
}

// The dots, the arrow or a glyph in a colour, or embossed for a disabled button.
template <class Draw>
void Embossed(bool AEnabled, TColor AColor, Draw ADraw) {
  // An enabled button draws once. A disabled one draws the highlight copy first, one pixel right
  // and down, so that the shadow copy at offset 0 covers it where the two overlap.
  if (AEnabled) return ADraw(0, AColor);
  ADraw(1, clBtnHighlight);
  ADraw(0, clBtnShadow);
}

}  // namespace

// An explicit Width of 1 or more wins, but is raised to at least 4. Otherwise the system scroll
// bar height is the default and the lower limit for text. A caption 40 pixels wide needs 4 + 40 +
// 3 = 47, so it gets 47 if the scroll bar height is 17. Without a canvas the caption counts as 0
// pixels wide.
Integer EditButtonWidth(TcxCanvas* ACanvas, const TcxEditButtonViewInfo& AButton) {
  const Integer margins = 4;  // no theme class opens, so no native button margins
  if (AButton.Width >= 1) return std::max(AButton.Width, margins);
  const Integer scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  switch (AButton.Data.Kind) {
    case bkGlyph:
      return GlyphIsUsable(AButton.Glyph) ? AButton.Glyph->Width() + margins : scrollHeight;
    case bkText:
      return std::max(scrollHeight, margins + (ACanvas ? ACanvas->WidthOfText(AButton.Data.VisibleCaption) : 0) + 3);
    default:
      return scrollHeight;
  }
}

// Keeps the buttons that stay in range, destroys those cut off and fills new slots at once. No
// slot may be left null, because the loops over Buttons dereference the entries unchecked.
void TcxCustomEditViewInfo::SetButtonCount(Integer ACount) {
  if (ACount < 0) ACount = 0;
  Buttons.resize(static_cast<size_t>(ACount));
  for (auto& b : Buttons)
    if (!b) b.reset(CreateButtonViewInfo());
}

bool TcxCustomEditViewInfo::HasHotButton() const {
  for (const auto& b : Buttons)
    if (b->Data.State == ebsSelected) return true;
  return false;
}

bool TcxCustomEditViewInfo::IsPointOnButton(const TPoint& P) const {
  // Bounds are relative to the editor, so Origin is taken off the point before the test.
  const TPoint local{P.x - Origin.x, P.y - Origin.y};
  for (const auto& b : Buttons)
    if (Contains(b->Bounds, local)) return true;
  return false;
}

// Gives a button's Index, -1 for the rest of the editor inside BorderRect, or -2 outside it. Only
// the values from 0 up can lead to a hint in QueryHint.
Integer TcxCustomEditViewInfo::HintAreaAt(const TPoint& P) const {
  // A hot button answers for the hint without P being looked at. The result is the button's Index,
  // not its position in Buttons.
  if (HotButton >= 0 && HotButton < ButtonCount()) return Button(HotButton)->Index;
  return Contains(BorderRect, P) ? -1 : -2;
}

TRect TcxCustomEditViewInfo::HintAreaRect(Integer AArea) const {
  if (AArea == -1) {
    TRect r = BorderRect;
    // The text area ends where the first button begins: with BorderRect from 0 to 100 and that
    // button at 80, it runs from 0 to 80.
    if (!Buttons.empty()) r.right = std::min(r.right, Buttons.front()->Bounds.left);
    return r;
  }
  for (const auto& b : Buttons)
    if (b->Index == AArea) return b->Bounds;
  return TRect{0, 0, 0, 0};
}

String TcxCustomEditViewInfo::ButtonHintOf(Integer AIndex) const {
  if (!Properties || AIndex < 0 || AIndex >= Properties->Buttons()->Count()) return String();
  return Properties->Buttons()->Items(AIndex)->Hint();
}

// A result of clDefault tells the caller to choose a colour itself. That happens without a skin,
// and also when the style has its own colour assigned, so an assigned style colour takes
// precedence over the skin's.
void TcxCustomEditViewInfo::SkinColors(TColor& ABackground, TColor& AText) const {
  ABackground = AText = clDefault;
  if (!SkinPainter) return;
  if (!(Style && Style->ValueAssigned(csvColor))) ABackground = SkinPainter->EditorBackgroundColor(!Enabled);
  if (!(Style && Style->ValueAssigned(csvTextColor))) AText = SkinPainter->EditorTextColor(!Enabled);
}

bool TcxCustomEditViewInfo::QueryHint(const TPoint& P, const TRect&, TRect& ATextRect, bool& AIsMultiLine,
                                      String& AText) {
  AText.clear();
  const Integer area = HintAreaAt(P);
  // Outside the buttons only AText has been written, as an empty string; the rectangle and the
  // multi-line flag keep the caller's values.
  if (area < 0) return false;
  AText = GetShortHint(ButtonHintOf(area));
  AIsMultiLine = false;
  // A picture painted without a control (a grid cell) has no screen of its own: P stands as given.
  ATextRect = HintRectFor(Edit ? Edit->ClientToScreen(P) : P, AText);
  return !AText.empty();
}

bool TcxCustomEditViewInfo::QueryHintText(const TPoint& P, String& AText) {
  TRect r{0, 0, 0, 0};
  bool multiLine = false;
  return QueryHint(P, TRect{0, 0, 0, 0}, r, multiLine, AText);
}

// Measures the text with a temporary hint window and puts the result under the cursor, so the
// pointer does not cover it. With P at (100, 50) and 20 pixels of cursor below the hot spot, the
// measured rectangle moves by (100, 70).
TRect TcxCustomEditViewInfo::HintRectFor(const TPoint& P, const String& AText) {
  THintWindow window(nullptr);
  TRect r = window.CalcHintRect(Screen->Width(), AText, nullptr);
  TSize cursor{0, 0};
  CursorSizeBelowHotSpot(cursor);
  return Moved(r, TPoint{P.x, P.y + cursor.cy});
}

// Only an in-place editor asks the handler. A null ACanvas makes the call a mere question whether
// the handler would draw, so a handler must cope with having no canvas.
bool TcxCustomEditViewInfo::CustomDrawBackground(TcxCanvas* ACanvas) {
  if (!IsInplace || !OnBackgroundDraw.Assigned()) return false;
  bool handled = false;
  OnBackgroundDraw(this, ACanvas, handled);
  return handled;
}

bool TcxCustomEditViewInfo::CustomDrawBackgroundAt(TcxCanvas* ACanvas, const TPoint& AOrigin) {
  if (!ACanvas) return CustomDrawBackground(nullptr);
  const TPoint saved = ACanvas->WindowOrg();
  // Adding AOrigin to the window origin makes the point AOrigin land where the canvas's old origin
  // was drawn. A handler can thus keep using the editor's own coordinates.
  ACanvas->SetWindowOrg(TPoint{saved.x + AOrigin.x, saved.y + AOrigin.y});
  bool handled = false;
  Finally([&] { handled = CustomDrawBackground(ACanvas); }, [&] { ACanvas->SetWindowOrg(saved); });
  return handled;
}

bool TcxCustomEditViewInfo::HasCustomBackground() { return CustomDrawBackground(nullptr); }

bool TcxCustomEditViewInfo::HasExternalBackground() {
  const TcxEditBackgroundKind kind = BackgroundKind();
  return kind != ebgPlain && kind != ebgDefault;
}

// Asks the same handler that PaintButton uses, but with a null canvas, to learn whether it would
// draw the button.
bool TcxCustomEditViewInfo::IsButtonCustomDrawn(Integer AIndex) {
  bool handled = false;
  if (OnButtonDraw.Assigned()) OnButtonDraw(this, nullptr, AIndex, handled);
  return handled;
}

// The order of the tests is the order of precedence. In place, a custom background beats
// transparency; standalone, transparency beats the native parent background. For an in-place
// editor this call fires OnBackgroundDraw with a null canvas, so it is more than a plain getter.
TcxEditBackgroundKind TcxCustomEditViewInfo::BackgroundKind() {
  auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
  const bool transparent = Transparent || (edit && edit->Transparent());
  if (IsInplace) {
    if (HasCustomBackground()) return ebgCustom;
    if (transparent) return ebgTransparentInplace;
    return ebgDefault;
  }
  if (transparent) return ebgParentImage;
  if (edit && edit->DrawsNativeParentBackground()) return ebgNativeParent;
  return NativeStyle ? ebgDefault : ebgPlain;
}

void TcxCustomEditViewInfo::DrawBackground(TcxCanvas* ACanvas, const TRect& ARect, bool ANoClip,
                                           const TRect& AClipRect) {
  // The saved state covers both the clip rectangles and the moved window origin set below, so the
  // caller gets its canvas back unchanged.
  ACanvas->PushCanvasState();
  Finally([&] {
    if (!ANoClip) ACanvas->ClipToRect(AClipRect);
    switch (BackgroundKind()) {
      case ebgCustom:
        ACanvas->ClipToRect(ARect);
        // This is the handler's second call: BackgroundKind has already asked it without a canvas,
        // and now it really draws.
        CustomDrawBackground(ACanvas);
        break;
      // Unlike the other cases this one paints the border and buttons too, and works from the view
      // info's own rectangles instead of ARect.
      case ebgPlain: DrawEditBackgroundAndButtons(ACanvas, this, true); break;
      case ebgDefault: ACanvas->FillRectWithColor(ARect, BackgroundColor()); break;
      case ebgParentImage:
        // The parent's picture lands at the canvas origin: move the origin to the rect.
        if (Edit) {
          const TPoint org = ACanvas->WindowOrg();
          ACanvas->SetWindowOrg(TPoint{org.x - ARect.left, org.y - ARect.top});
          CopyParentImage(Edit, ACanvas, ARect);
        }
        break;
      case ebgNativeParent:
        if (Edit) PaintParentBackground(Edit, ACanvas, ARect);
        break;
      case ebgTransparentInplace: break;
    }
  }, [&] { ACanvas->PopCanvasState(); });
}

void TcxCustomEditViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  if (auto* other = dynamic_cast<TcxCustomEditViewInfo*>(AOther)) {
    AssignBackgroundColor(other->BackgroundColor());
    BorderColor = other->BorderColor;
    EditBorderStyle = other->EditBorderStyle;
    ContainerState = other->ContainerState;
    NativeState = other->NativeState;
    // The counts must match before the loop pairs the buttons by index. When AOther is not an edit
    // view info, only the inherited part below is copied.
    SetButtonCount(other->ButtonCount());
    for (Integer i = 0; i < ButtonCount(); ++i) Button(i)->Assign(other->Button(i));
    PressedButton = other->PressedButton;
    HotButton = other->HotButton;
  }
  TcxContainerViewInfo::AssignFrom(AOther);
}

bool TcxCustomEditViewInfo::HasBorder() const { return EditBorderStyle != ebsNone; }

TcxRegion* TcxCustomEditViewInfo::UpdateRegionFor(TcxContainerViewInfo* AOther) {
  TcxRegion* region = TcxContainerViewInfo::UpdateRegionFor(AOther);
  auto* old = dynamic_cast<TcxCustomEditViewInfo*>(AOther);
  if (!old) return region;
  // These changes affect the picture as a whole, so all of Bounds is added. A different button
  // count belongs here as well, since the loop below reads the old buttons by the new indexes.
  const bool whole = (HasBorder() && BorderColor != old->BorderColor) || EditBorderStyle != old->EditBorderStyle ||
                     ButtonCount() != old->ButtonCount() || NativeState != old->NativeState;
  if (whole) {
    if (!Empty(Bounds)) region->CombineWith(TcxRegion::CreateFromRect(Bounds), roAdd);
    return region;
  }
  for (Integer i = 0; i < ButtonCount(); ++i)
    region->CombineWith(TcxRegion::CreateFromHandle(Button(i)->UpdateRegionAgainst(old->Button(i))), roAdd);
  return region;
}

// Moves the rectangles this class adds to the inherited ones. Both button rectangles must move
// together, because painting compares Bounds with BorderRect but clips to VisibleBounds.
void TcxCustomEditViewInfo::Translate(Integer DX, Integer DY) {
  TcxContainerViewInfo::Translate(DX, DY);
  const TPoint d{DX, DY};
  InnerEditRect = Moved(InnerEditRect, d);
  ShadowRect = Moved(ShadowRect, d);
  for (auto& b : Buttons) {
    b->Bounds = Moved(b->Bounds, d);
    b->VisibleBounds = Moved(b->VisibleBounds, d);
  }
}

void TcxCustomEditViewInfo::PaintOn(TcxCanvas* ACanvas) {
  if (OnPaintNotify.Assigned()) OnPaintNotify(this, ACanvas);
  TcxContainerViewInfo::PaintOn(ACanvas);
}

bool TcxCustomEditViewInfo::RepaintControl(TWinControl* AControl, TcxCustomEditViewInfo* AOld) {
  return RepaintControlPart(AControl, TRect{0, 0, 0, 0}, AOld);
}

// Invalidates what differs from AOld and returns whether anything was invalidated in that
// comparison. AInnerRect, cut to ClientRect, is left out of the ring, so an inner part that paints
// itself is not redrawn for a mere frame change. Without an old picture the ring is invalidated
// and the result is false.
bool TcxCustomEditViewInfo::RepaintControlPart(TWinControl* AControl, const TRect& AInnerRect,
                                               TcxCustomEditViewInfo* AOld) {
  if (!AControl || !AControl->HandleAllocated()) return false;
  HWND wnd = AControl->Handle();
  // Window invalidation needs control coordinates, so Bounds is moved by Origin.
  const TRect r = Moved(Bounds, Origin);
  TRect inner;
  IntersectRect(&inner, &AInnerRect, &ClientRect);
  if (!AOld) {
    InvalidateRing(wnd, r, inner, HasBackground);
    return false;
  }
  bool invalidated = false;
  // A container state change counts only if StateAffectsContent says the content depends on it.
  const bool full = NativeState != AOld->NativeState || BackgroundColor() != AOld->BackgroundColor() ||
                    (ContainerState != AOld->ContainerState && StateAffectsContent()) ||
                    ButtonCount() != AOld->ButtonCount();
  bool changed = full;
  TRect exclusion = inner;
  if (!full) {
    if ((HasBorder() && BorderColor != AOld->BorderColor) || EditBorderStyle != AOld->EditBorderStyle) {
      changed = true;
      exclusion = Moved(BorderRect, Origin);  // only the border ring
    }
  }
  // If the ring's outer and inner rectangles are equal there is nothing between them to
  // invalidate.
  if (changed && !Empty(Bounds) && !(r == exclusion)) {
    InvalidateRing(wnd, r, exclusion, AOld->HasBackground);
    invalidated = true;
  }
  // Pairing by index needs equal counts. If the count went from 1 to 2, the full change above has
  // already invalidated the ring.
  if (ButtonCount() == AOld->ButtonCount())
    for (Integer i = 0; i < ButtonCount(); ++i)
      invalidated |= Button(i)->RepaintIfChanged(AControl, AOld->Button(i), Origin);
  return invalidated;
}

void TcxCustomEditViewInfo::DrawContent(TcxCanvas* ACanvas) { DrawEditBackgroundAndButtons(ACanvas, this, true); }

void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillAll) {
  // The background has to come first, since the buttons are painted over it, and a partly
  // transparent button lets it show through.
  AViewInfo->PaintPlainBackground(ACanvas, AFillAll);
  AViewInfo->PaintButtons(ACanvas);
}

// Paints shadow, border and fill, unless the custom handler takes the background, in which case
// none of the three is drawn. AFillAll false leaves the interior alone: an in-place editor then
// fills just the strip between Bounds and BorderRect, and a standalone one fills nothing.
void TcxCustomEditViewInfo::PaintPlainBackground(TcxCanvas* ACanvas, bool AFillAll) {
  // The background with the buttons left out.
  const bool exclude = !Buttons.empty() && !Buttons.front()->Data.BackgroundPartiallyTransparent;
  // The first button decides for all of them. Leaving the buttons out avoids painting their area
  // twice, but it also means that each button must cover its own rectangle completely.
  if (exclude) {
    ACanvas->PushClipRegion();
    for (const auto& b : Buttons) ACanvas->ClipOutRect(b->VisibleBounds);
  }
  const TColor background = BackgroundColor();
  if (!CustomDrawBackground(ACanvas)) {
    const Integer w = SkinPainter ? 1 : ContainerBorderWidth(BorderStyle);
    TRect frame = BorderRect;
    frame.left -= w;
    frame.top -= w;
    // The right and bottom sides grow before the shadow only where an edge is shown, and
    // afterwards where it is not. With BorderRect ending at 98, a width of 2 and no right edge,
    // the shadow is given 98 but the border is given 100.
    if (Edges.Contains(bRight)) frame.right += w;
    if (Edges.Contains(bBottom)) frame.bottom += w;
    if (Shadow) PaintContainerShadow(ACanvas, frame);
    if (!Edges.Contains(bRight)) frame.right += w;
    if (!Edges.Contains(bBottom)) frame.bottom += w;
    if (BorderStyle != cbsNone) {
      if (SkinPainter || BorderStyle == cbsSingle || BorderStyle == cbsThick) {
        ACanvas->PaintBordersSolid(frame, BorderColor, w);
      } else if (BorderStyle == cbsFlat) {
        ACanvas->Paint3DEdge(frame, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer, Edges);
        TRect in = frame;
        Inflate(in, 1);
        ACanvas->PaintBordersSolid(in, clBtnFace, 1);
      } else if (BorderStyle == cbs3D) {
        ACanvas->Paint3DEdge(frame, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer, Edges);
        TRect in = frame;
        Inflate(in, 1);
        ACanvas->PaintBorderStrips(in, cl3DDkShadow, cl3DLight, Edges, 1);
      }
    }
    HBRUSH brush = SolidBrushForColor(background);
    // An in-place editor fills out to Bounds, because its content offsets lie outside BorderRect;
    // a standalone one fills only BorderRect.
    if (IsInplace) {
      if (!Transparent) {
        if (AFillAll)
          FillRectByBrush(ACanvas->Handle(), Bounds, brush);
        else if (HasContentOffsets)
          FillRectAroundRect(ACanvas, Bounds, BorderRect, brush);
      }
    } else if (AFillAll && !Transparent) {
      FillRectByBrush(ACanvas->Handle(), BorderRect, brush);
    }
  }
  if (exclude) ACanvas->PopClipRegion();
}

void TcxCustomEditViewInfo::PaintButtons(TcxCanvas* ACanvas) {
  // The flag stops a nested call, for instance from a button handler that paints the editor again,
  // from drawing the buttons a second time or recursing without end.
  if (PaintingButtons) return;
  // A canvas of the editor's own parts (a button group's buttons) gets no edit buttons.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Edit); edit && ACanvas && edit->IsOwnPaintDC(ACanvas->Handle())) return;
  PaintingButtons = true;
  for (Integer i = 0; i < ButtonCount(); ++i) PaintButton(ACanvas, i);
  PaintingButtons = false;
}

void TcxCustomEditViewInfo::PaintButton(TcxCanvas* ACanvas, Integer AIndex) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  // Stored ahead of the visibility test, so that even a button with nothing visible carries the
  // current colour. The frame code uses it for transparent buttons.
  b.Data.BackgroundColor = BackgroundColor();
  if (Empty(b.VisibleBounds)) return;
  TRect inside;
  IntersectRect(&inside, &b.Bounds, &BorderRect);
  // Clipping is needed only if the button sticks out of BorderRect. Bounds from 80 to 100 with a
  // border rectangle ending at 96 intersect to 80 to 96, which differs from Bounds, so the drawing
  // is clipped.
  const bool clip = !(inside == b.Bounds);
  if (clip) {
    ACanvas->PushClipRegion();
    ACanvas->ClipToRect(b.VisibleBounds);
  }
  bool handled = false;
  if (OnButtonDraw.Assigned()) OnButtonDraw(this, ACanvas, AIndex, handled);
  if (!handled) RenderButton(ACanvas, AIndex);
  if (clip) ACanvas->PopClipRegion();
}

void TcxCustomEditViewInfo::RenderButton(TcxCanvas* ACanvas, Integer AIndex) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  // A glyph, and anything a skin draws, goes through a bitmap of the button's size first: the
  // button shows whole, and nothing drawn for it lands outside it.
  std::unique_ptr<TcxBitmap> offscreen;
  TcxCanvas* canvas = ACanvas;
  const Integer w = b.Bounds.right - b.Bounds.left, h = b.Bounds.bottom - b.Bounds.top;
  if ((SkinPainter || (b.Data.Kind == bkGlyph && GlyphIsUsable(b.Glyph))) && w > 0 && h > 0) {
    offscreen = std::make_unique<TcxBitmap>(w, h);
    canvas = offscreen->cxCanvas();
    // With this origin the bitmap accepts the same editor coordinates as the real canvas, so the
    // drawing code below need not know which of the two it has.
    canvas->SetWindowOrg(TPoint{b.Bounds.left, b.Bounds.top});
    // Whatever the button leaves unpainted shows what lies under it.
    BitBlt(canvas->Handle(), b.Bounds.left, b.Bounds.top, w, h, ACanvas->Handle(), b.Bounds.left, b.Bounds.top,
           SRCCOPY);
  }
  TColor textColor = clBtnText, background = b.Data.BackgroundColor;
  // The content starts empty and nothing is drawn for an empty content, so a border handler that
  // takes over must set the content rectangle if it wants a glyph or caption. The frame starts as
  // the whole button and is narrowed by DrawButtonFrame, which keeps the background fill from
  // covering the frame lines.
  TRect frame = b.Bounds, content{0, 0, 0, 0};
  DrawButtonFrame(canvas, AIndex, background, textColor, content, frame);
  if (!Empty(b.Bounds)) PaintButtonBackground(canvas, AIndex, background, frame);
  if (!Empty(content)) {
    const auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
    // A pressed button shifts its content if there is no editor to ask, or if bit 2 of the
    // editor's Layout is set.
    const bool offset = b.Data.State == ebsPressed && (!edit || (edit->ContentParams().Layout & 2));
    DrawButtonContent(canvas, AIndex, offset, background, textColor, content);
  }
  if (offscreen)
    BitBlt(ACanvas->Handle(), b.Bounds.left, b.Bounds.top, w, h, canvas->Handle(), b.Bounds.left, b.Bounds.top,
           SRCCOPY);
}

void TcxCustomEditViewInfo::PaintButtonBackground(TcxCanvas* ACanvas, Integer AIndex, TColor AColor, const TRect& R) {
  bool handled = false;
  if (OnButtonBackgroundDraw.Assigned()) OnButtonBackgroundDraw(this, ACanvas, AIndex, R, handled);
  if (!handled) DrawButtonBackground(ACanvas, AIndex, R, AColor);
}

TColor TcxCustomEditViewInfo::UltraFlatButtonBackground(const TcxEditButtonViewInfo& B, bool AOffice11) const {
  const Byte state = B.Data.State;
  // Transparency is tested before the state, so a transparent button keeps the editor's colour
  // even when disabled, hot or pressed.
  if (B.Data.Transparent) return B.Data.BackgroundColor;
  if (state == ebsDisabled) return clBtnFace;
  if (state == ebsNormal)
    return AOffice11 ? TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(cxbsNormal) : clBtnFace;
  return UltraFlatButtonFaceColor(state == ebsPressed, AOffice11);
}

void TcxCustomEditViewInfo::DrawButtonFrameUltraFlat(TcxCanvas* ACanvas, Integer AIndex, bool AOffice11,
                                                     TColor& ABackground, TRect& AContent, TRect& AFrame) {
  TcxEditButtonViewInfo& B = *Button(AIndex);
  const Byte state = B.Data.State;
  ABackground = UltraFlatButtonBackground(B, AOffice11);
  const TColor frameColor = HighlightBorderColor(AOffice11);
  // Bit 4 of PaintOptions says whether an in-place editor has a border to share; a standalone
  // editor answers by its border style.
  const bool noBorder = IsInplace ? !(PaintOptions & 4) : EditBorderStyle == ebsNone;
  if (state == ebsDisabled || state == ebsNormal || noBorder) {
    // A transparent button's ring takes the editor's background too: the editor's own background
    // leaves the button out, so an unpainted ring would keep the last hot or pressed ring.
    if (state == ebsPressed || state == ebsSelected)
      ACanvas->PaintBordersSolid(AFrame, frameColor, 1);
    else
      ACanvas->PaintBordersSolid(AFrame, ABackground, 1);
    Inflate(AFrame, 1);
    AContent = AFrame;
    AContent.left += 1;
    AContent.right -= 1;
    return;
  }
  // Pressed or hot inside a bordered editor: the button shares the editor's border.
  TcxBorders lines;
  // A side gets a line only where the editor's border or a neighbouring button does not already
  // supply one. For a rightmost button from 80 to 100 in a border rectangle from 0 to 100, only
  // the left line is drawn and the frame becomes 81 to 100.
  if (B.Data.LeftAlignment) {
    if (!B.Data.Leftmost) lines.Include(bLeft);
    if (B.Bounds.right < BorderRect.right) lines.Include(bRight);
  } else {
    if (!B.Data.Rightmost) lines.Include(bRight);
    if (B.Bounds.left > BorderRect.left) lines.Include(bLeft);
  }
  ACanvas->PaintBordersSolid(AFrame, frameColor, 1, lines);
  if (lines.Contains(bLeft)) AFrame.left += 1;
  if (lines.Contains(bRight)) AFrame.right -= 1;
  AContent = AFrame;
  Inflate(AContent, 1);
}

// Draws the border and sets the colours and rectangles that RenderButton uses next. A handler that
// reports itself as having drawn the border ends the method, leaving the background colour as the
// caller passed it.
void TcxCustomEditViewInfo::DrawButtonFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                            TColor& ATextColor, TRect& AContentRect, TRect& AFrameRect) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const Byte state = b.Data.State;
  ATextColor = clBtnText;
  if (OnButtonBorderDraw.Assigned()) {
    bool handled = false;
    OnButtonBorderDraw(this, ACanvas, AIndex, handled, AContentRect, AFrameRect);
    if (handled) return;
  }
  if (SkinPainter) {
    // A skinned button gets no border here, so its content covers the whole button;
    // DrawButtonContent lets the skin paint the face.
    AContentRect = AFrameRect;
    SkinColors(ABackground, ATextColor);
    // Without an editor (a painted cell) there is no editor's colour to take.
    if (ABackground == clDefault) ABackground = Edit && Style ? Style->Color() : (b.Data.Default ? clWindow : clBtnFace);
    if (ATextColor == clDefault) ATextColor = clBtnText;
    return;
  }
  TcxEditButtonStyle style = b.Data.Style;
  // A simple button has a visible edge only while hot or pressed, which is done by treating it as
  // flat.
  if (style == btsSimple && (state == ebsPressed || state == ebsSelected)) style = btsFlat;
  ABackground = b.Data.Transparent ? b.Data.BackgroundColor : clBtnFace;
  switch (style) {
    case btsUltraFlat:
    case btsOffice11:
      DrawButtonFrameUltraFlat(ACanvas, AIndex, style == btsOffice11, ABackground, AContentRect, AFrameRect);
      // The ultra-flat code has set its own content rectangle, so it must not reach the shared
      // assignment after the switch.
      return;
    case btsFlat: DrawButtonFrameFlat(ACanvas, AIndex, ABackground, AFrameRect); break;
    case btsSimple: DrawButtonFrameSimple(ACanvas, AIndex, ABackground, AFrameRect); break;
    case btsHotFlat: DrawButtonFrameHotFlat(ACanvas, AIndex, ABackground, ATextColor, AFrameRect); break;
    default: DrawButtonFrame3D(ACanvas, AIndex, ABackground, AFrameRect); break;  // bts3D and the default
  }
  AContentRect = AFrameRect;
}

void TcxCustomEditViewInfo::DrawButtonFrameFlat(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                                TRect& AFrameRect) {
  const bool pressed = Button(AIndex)->Data.State == ebsPressed;
  ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1, TcxBorders{bLeft});
  AFrameRect.left += 1;
  // With a frame from 0 to 20, the face colour fills column 0, the ring spans 1 to 19, and the
  // face colour fills column 19. The remaining frame is 2 to 18, just inside the ring.
  const TRect ring{AFrameRect.left, AFrameRect.top, AFrameRect.right - 1, AFrameRect.bottom};
  if (pressed)
    Ring(ACanvas, ring, clBtnShadow, clBtnHighlight);
  else
    Ring(ACanvas, ring, clBtnHighlight, clBtnShadow);
  ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1, TcxBorders{bRight});
  AFrameRect.right -= 2;
  AFrameRect.left += 1;
  AFrameRect.top += 1;
  AFrameRect.bottom -= 1;
}

void TcxCustomEditViewInfo::DrawButtonFrameSimple(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                                  TRect& AFrameRect) {
  // Transparent or not, the ring is painted: the editor's background leaves the button out.
  ACanvas->PaintBordersSolid(AFrameRect, Button(AIndex)->Data.BackgroundColor, 1);
  Inflate(AFrameRect, 1);
  ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1, TcxBorders{bLeft, bRight});
  AFrameRect.left += 1;
  AFrameRect.right -= 1;
}

void TcxCustomEditViewInfo::DrawButtonFrameHotFlat(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                                   TColor& ATextColor, TRect& AFrameRect) {
  const TcxEditButtonViewInfo& b = *Button(AIndex);
  const Byte state = b.Data.State;
  // Indexed by the button state, in the order disabled, normal, pressed, hot; the tables further
  // down rely on the same order.
  static constexpr TColor kFaces[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
  ABackground = b.Data.Transparent ? b.Data.BackgroundColor : kFaces[state];
  if (state == ebsPressed || state == ebsSelected)
    ATextColor = (state == ebsSelected && b.Data.Transparent) ? clBtnShadow : clWindow;
  // True for the button next to the text, which gets a full ring. The others leave the side facing
  // the text to the neighbour's line and paint it in the face colour, so adjoining buttons are
  // parted by one line, not two.
  const bool inner = b.Data.LeftAlignment ? b.Data.Rightmost : b.Data.Leftmost;
  if (inner) {
    ACanvas->PaintBordersSolid(AFrameRect, clBtnShadow, 1);
  } else {
    TcxBorders outer{bTop, bBottom, b.Data.LeftAlignment ? bLeft : bRight};
    ACanvas->PaintBordersSolid(AFrameRect, clBtnShadow, 1, outer);
    ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1, TcxBorders{b.Data.LeftAlignment ? bRight : bLeft});
  }
  Inflate(AFrameRect, 1);
  ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1, TcxBorders{bLeft, bRight});
  AFrameRect.left += 1;
  AFrameRect.right -= 1;
}

void TcxCustomEditViewInfo::DrawButtonFrame3D(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                              TRect& AFrameRect) {
  // Both branches use up two nested rings, so the content rectangle is the same size whether the
  // button is pressed or raised.
  if (Button(AIndex)->Data.State == ebsPressed) {
    ACanvas->PaintBordersSolid(AFrameRect, clBtnShadow, 1);
    Inflate(AFrameRect, 1);
    ACanvas->PaintBordersSolid(AFrameRect, ABackground, 1);
  } else {
    Ring(ACanvas, AFrameRect, cl3DLight, cl3DDkShadow);
    Inflate(AFrameRect, 1);
    Ring(ACanvas, AFrameRect, clBtnHighlight, clBtnShadow);
  }
  Inflate(AFrameRect, 1);
}

void TcxCustomEditViewInfo::DrawButtonBackground(TcxCanvas* ACanvas, Integer AIndex, const TRect& R, TColor AColor) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  if (b.Data.Style == btsOffice11 && b.Data.Gradient && !b.Data.Transparent && b.Data.State != ebsDisabled &&
      !SkinPainter) {
    // The Office 11 button gradient over the border rect's height, clipped to the button.
    static constexpr Integer kPairs[][2] = {{0, 1}, {0, 1}, {24, 25}, {22, 23}};
    const Integer* pair = kPairs[b.Data.State];
    // The gradient is computed over the editor's height and then clipped to R, so it does not
    // restart at the button's own narrowed top edge.
    TRect g{R.left, BorderRect.top, R.right, BorderRect.bottom};
    if (b.Data.State == ebsNormal) {
      g.top += 1;
      g.bottom -= 1;
    }
    ACanvas->PushClipRegion();
    ACanvas->ClipToRect(R);
    PaintGradientRect(ACanvas->Handle(), g, Office11Color(pair[0]), Office11Color(pair[1]), TcxGradientDirection::Vertical);
    ACanvas->PopClipRegion();
    return;
  }
  FillRectByBrush(ACanvas->Handle(), R, SolidBrushForColor(AColor));
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, bool AOffset, TColor,
                                              TColor ATextColor, const TRect& R) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const bool enabled = b.Data.State != ebsDisabled;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  const Integer w = R.right - R.left, h = R.bottom - R.top;
  if (SkinPainter) {
    // The skin draws the face; glyph and text buttons then draw their content on it.
    static constexpr TcxEditBtnKind kKinds[] = {cxbkEllipsisBtn, cxbkComboBtn, cxbkEditorBtn, cxbkEditorBtn};
    static constexpr TcxButtonState kStates[] = {cxbsDisabled, cxbsNormal, cxbsPressed, cxbsHot};
    SkinPainter->PaintEditButtonFace(ACanvas, R, kKinds[b.Data.Kind], kStates[b.Data.State]);
  }
  // The skin's face already includes the dots or the arrow for these two kinds, so nothing is
  // added.
  if (SkinPainter && (b.Data.Kind == bkEllipsis || b.Data.Kind == bkDown)) {
  } else if (b.Data.Kind == bkEllipsis) {
    const Integer size = w > 11 ? 2 : 1;
    // Three dots and two gaps of 2 pixels. For a width of 17 the dots are 2 wide, the block is 3 *
    // 2 + 4 = 10 and starts at (17 - 10) / 2 = 3, giving dots at 3, 7 and 11.
    const Integer blockW = 3 * size + 4;
    Integer x = R.left + (w - blockW) / 2, y = R.top + (h - size) / 2;
    // The pressed shift is skipped if it would push the block past R, where the clip would cut it
    // off.
    if (AOffset && x + blockW + 1 <= R.right && y + size + 1 <= R.bottom) {
      ++x;
      ++y;
    }
    Embossed(enabled, ATextColor, [&](Integer d, TColor c) {
      for (Integer k = 0; k < 3; ++k)
        ACanvas->FillRectWithColor(TRect{x + d + k * (size + 2), y + d, x + d + k * (size + 2) + size, y + d + size}, c);
    });
  } else if (b.Data.Kind == bkDown) {
    // The arrow is placed by the button's full width, not by the content width, while the clip set
    // above still confines it to R.
    TRect arrow{b.Bounds.left, R.top, b.Bounds.right, R.bottom};
    const Integer bw = b.Bounds.right - b.Bounds.left;
    // An odd width loses one pixel so that the width becomes even. A button from 0 to 17 gives 0
    // to 16, or 1 to 17 when pressed, before the shift below.
    if (bw % 2) (AOffset ? arrow.left : arrow.right) += AOffset ? 1 : -1;
    if (IsInplace) {
      arrow.top = BorderRect.top;
      arrow.bottom = BorderRect.bottom;
    }
    if (AOffset) arrow = Moved(arrow, TPoint{1, 1});
    const TSize s = ArrowSizeFor(TSize{arrow.right - arrow.left, arrow.bottom - arrow.top}, eadDown);
    Embossed(enabled, ATextColor, [&](Integer d, TColor c) {
      DrawSolidArrows(ACanvas, s.cy, Moved(arrow, TPoint{d, d}), eadDown, 0, false, c);
    });
  } else if (b.Data.Kind == bkGlyph) {
    if (GlyphIsUsable(b.Glyph)) {
      // A glyph larger than the content counts as the content's size, so its start never lies left
      // of or above R and the clip trims the far side.
      const Integer gw = std::min(b.Glyph->Width(), w), gh = std::min(b.Glyph->Height(), h);
      Integer x = R.left + (w - gw) / 2, y = R.top + (h - gh) / 2;
      if (AOffset && x + gw + 1 <= R.right && y + gh + 1 <= R.bottom) {
        ++x;
        ++y;
      }
      DrawGlyphAt(ACanvas, x, y, b.Glyph, enabled, clNone);
    }
  } else {
    TRect t = R;
    t.left += 1;
    t.right -= 2;
    if (!IsInplace) {
      t.top += 1;
      t.bottom -= 1;
    }
    if (AOffset) t = Moved(t, TPoint{1, 1});
    const bool hotFlatActive = b.Data.Style == btsHotFlat && (b.Data.State == ebsPressed || b.Data.State == ebsSelected);
    // The frame's text colour applies only to a hot or pressed hot-flat button. Otherwise the
    // button's own colour is used, and clDefault there falls back to the editor's text colour.
    TColor color = hotFlatActive ? ATextColor : b.Data.TextColor;
    if (color == clDefault) color = TextColor;
    if (Font) ACanvas->SetFont(Font);
    AdjustTextFont(ACanvas);
    // A clear brush keeps the text from filling its background over the button face and, for a
    // disabled button, over the first embossed copy. It is set back to solid afterwards.
    ACanvas->Brush()->SetStyle(bsClear);
    static constexpr Integer kAlign[] = {ctfLeft, ctfRight, ctfCenter};
    const Integer flags = ctfSingleLine | ctfVCenter | ctfShowPrefix | ctfEndEllipsis | kAlign[b.Data.ContentAlignment];
    Embossed(enabled, color, [&](Integer d, TColor c) {
      ACanvas->Font()->SetColor(c);
      ACanvas->PaintText(b.Data.Caption, Moved(t, TPoint{d, d}), flags);
    });
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  ACanvas->PopClipRegion();
}
