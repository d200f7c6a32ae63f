// The painters' smaller parts: edit captions and icons, colour combo buttons, combo list rows,
// date navigator buttons, the caption buttons of a maximized child form, the edges of pale
// menu entries and the drag bar of a detachable menu, in the base, standard, flat and Office 11
// looks.
#include "dxBarPainters.h"
#include "dxBarPainterUtils.h"
#include "dxOffice11.h"

#include <algorithm>

namespace {

using namespace dxBarPaint;
namespace E = dxOffice11Entry;

// The rectangle comes in by value, so the caller's copy is untouched. A negative D grows it
// instead: the flat and Office 11 combo button frames pass -1 to get a frame one pixel outside the
// button.
TRect Shrunk(TRect R, Integer D) {
  InflateRect(&R, -D, -D);
  return R;
}

// A zero or negative extent in either direction counts as empty. Taking indents off a narrow part
// can turn it inside out, and such a part has to be skipped rather than filled.
bool Empty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Fills with the window's own background, else its brush.
void FillWindowBackground(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window, HBRUSH Fallback) {
  // The window's drawing callback wins over its brush, and the fallback brush is used when the
  // window has neither. Callers therefore pass the brush of their own look without checking what
  // the window supplies.
  if (Empty(R)) return;
  if (Window.DrawBackground)
    Window.DrawBackground(DC, R);
  else
    FillRect(DC, &R, Window.BackgroundBrush ? Window.BackgroundBrush : Fallback);
}

// Button 0 is minimize and 1 is restore; every other number falls through to the close glyph.
UINT CaptionGlyphKind(Integer Button) {
  return Button == 0 ? DFCS_CAPTIONMIN : Button == 1 ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONCLOSE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Combo lists

void TdxBarPainter::PaintComboListItem(HDC DC, HBRUSH Brush, const TRect& R, const String& Text, bool) const {
  // A null brush means the plain window colour. The row is filled first because the text is then
  // drawn transparently and would otherwise stand on whatever was there before.
  FillRect(DC, &R, Brush ? Brush : GetSysColorBrush(COLOR_WINDOW));
  // The DC belongs to the caller, so its background mode is kept here and put back after the text.
  Integer mode = SetBkMode(DC, TRANSPARENT);
  TextOut(DC, R.left + 2, R.top, Text.c_str(), static_cast<int>(Text.size()));
  SetBkMode(DC, mode);
}

void TdxBarFlatPainter::PaintComboListItem(HDC DC, HBRUSH Brush, const TRect& R, const String& Text,
                                           bool Lowered) const {
  TRect r = R;
  FillRect(DC, &r, Brush ? Brush : GetSysColorBrush(COLOR_WINDOW));
  // The shift comes after the fill, so the background still covers the whole row and just the text
  // moves down: with a row top of 40, lowered text starts at 42.
  if (Lowered) r.top += 2;
  Integer mode = SetBkMode(DC, TRANSPARENT);
  TextOut(DC, r.left + 2, r.top, Text.c_str(), static_cast<int>(Text.size()));
  SetBkMode(DC, mode);
}

// ---------------------------------------------------------------------------------------------
// Edit items

bool TdxBarPainter::IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const {
  return P.PaintType == 1 && (P.DrawSelected || P.Light);
}

// A selected entry that is not light has an opaque caption but not an opaque band. That difference
// is why PaintEditPartBackgrounds fills the caption in two pieces with separate flags and brushes.
bool TdxBarPainter::IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const {
  return P.PaintType == 1 && P.Light;
}

// Bit 0 of ViewStructure says that the item has an icon part. With an icon the caption part
// already starts to its right, so outside paint type 1 no further indent is needed; without one
// the look supplies the indent itself.
Integer TdxBarPainter::EditCaptionLeftIndent(const TdxBarEditLikeControlDrawParams& P) const {
  if (!(P.ViewStructure & 1)) return EditCaptionIndentNoIcon(P);
  return P.PaintType == 1 ? MenuEditCaptionIndent(P) : 0;
}

// The result is four margins packed in a TRect, not a position. Callers subtract its right field
// from a right edge, so it must be read as a distance.
TRect TdxBarPainter::EditPartIndents(const TdxBarEditLikeControlDrawParams& P, bool Caption) const {
  if (Caption) {
    if (P.PaintType == 1) return MenuEditPartIndents(P);
    return TRect{EditCaptionLeftIndent(P), 0, EditCaptionRightIndent(), 0};
  }
  // The left margin centres the glyph in the icon part: a part 24 wide with a 16 wide glyph gives
  // (24 - 16) / 2 = 4. A glyph wider than its part would give a negative margin, which is held at
  // 0.
  Integer width = P.Parts[1].right - P.Parts[1].left;
  return TRect{std::max<Integer>(0, (width - P.GlyphSize.cx) / 2), 0, CaptionTextOffsets().left, 0};
}

// Fills the areas behind the icon and caption before anything is drawn on them. For paint type 1
// the icon part is not filled here, while the caption area is filled even without a caption if the
// look paints the icon column and the item has no icon.
void TdxBarPainter::PaintEditPartBackgrounds(const TdxBarEditLikeControlDrawParams& P, const TRect&) const {
  bool icon = (P.ViewStructure & 1) != 0;
  if ((P.ViewStructure & 2) || (P.PaintType == 1 && PaintsMenuEditIconColumn() && !icon)) {
    TRect caption = P.Parts[2];
    // The caption is cut at its right indent. With a caption from 30 to 100 and a right indent of
    // 4, the main piece runs from 30 to 96 and the band from 96 to 100. A zero indent leaves the
    // band empty, and it is skipped.
    Integer right = EditPartIndents(P, true).right;
    TRect band{caption.right - right, caption.top, caption.right, caption.bottom};
    caption.right -= right;
    if (!Empty(caption)) FillItemBackground(P, P.DC, IsEditCaptionOpaque(P), ItemBrush(P), caption);
    if (!Empty(band)) FillItemBackground(P, P.DC, IsEditCaptionBandOpaque(P), EditCaptionBandBrush(P), band);
  }
  if (icon && P.PaintType != 1 && !Empty(P.Parts[1]))
    FillItemBackground(P, P.DC, IsEditCaptionOpaque(P), ItemBrush(P), P.Parts[1]);
}

void TdxBarPainter::FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  FrameSelectedRect(P.DC, R);
}

// Grows the value part back to the outside of its frame, then stretches it right over the button
// parts 3 and 4. Parts of zero width, such as a custom colour button that did not fit, are passed
// over.
TRect TdxBarPainter::EditAreaRect(const TdxBarEditLikeControlDrawParams& P) const {
  // These are the same margins CalculateEditControlParts took off, so for a plain edit the right
  // edge comes back to that of the control. They must be asked for with the same paint type.
  TRect m = EditFrameMargins(P.PaintType);
  TRect r{P.Parts[0].left - m.left, P.Parts[0].top - m.top, P.Parts[0].right + m.right, P.Parts[0].bottom + m.bottom};
  for (Integer i : {3, 4})
    if (P.Parts[i].right > P.Parts[i].left) r.right = std::max(r.right, P.Parts[i].right);
  return r;
}

void TdxBarPainter::AdoptManagerLookAndFeel(TdxBarManager* AManager, TcxLookAndFeel* ALookAndFeel) const {
  // Without a manager the look and feel object keeps its settings.
  if (AManager) AManager->ApplyStyleToLookAndFeel(ALookAndFeel);
}

void TdxBarPainter::PaintEditCaption(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  TRect indents = EditPartIndents(P, true);
  TRect text{R.left + indents.left, R.top, R.right - indents.right, R.bottom};
  // The caption part keeps the item's own brush when selected: the classic looks' selection text
  // colour would stand white on grey there, so only the flat looks, whose selection colours are
  // made for that brush, draw it as selected.
  bool selected = P.PaintType == 1 && P.DrawSelected && IsFlatStyle();
  DrawItemText(P, P.DC, DT_SINGLELINE, FlatAndNotHighContrast(), true, false, selected, P.Enabled, 2, text,
               P.Caption);
  // The whole caption part leaves the clip region, not just the text. Later painting on this DC
  // cannot cover it, so its background must already be in place when this method runs.
  ExcludeClipRect(P.DC, R.left, R.top, R.right, R.bottom);
}

void TdxBarPainter::PaintEditIcon(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  TRect area = R;
  if (P.PaintType != 1) {
    // The indents narrow the area before centring. In a part from 0 to 24 with a 16 wide glyph, a
    // left indent of 4 and a right one of 3, the area is 4 to 21 and the glyph starts at 4 + (17 -
    // 16) / 2 = 4.
    TRect indents = EditPartIndents(P, false);
    area.left += indents.left;
    // Keeps the area from turning inside out when the indents are wider than the part.
    area.right = std::max(area.left, area.right - indents.right);
  }
  // The image rectangle has the glyph's full size even if the area is smaller; the glyph then
  // sticks out on both sides instead of being scaled down.
  TSize g = P.GlyphSize;
  TRect image{area.left + (area.right - area.left - g.cx) / 2, area.top + (area.bottom - area.top - g.cy) / 2, 0, 0};
  image.right = image.left + g.cx;
  image.bottom = image.top + g.cy;
  // The selected style shows the glyph as a hot one does: lifted by its shadow.
  TcxGlyphDrawState state = !P.Enabled ? gdsDisabled : EditIconStyle(P) == 1 ? gdsShadowed : gdsNormal;
  DrawGlyph(P, P.DC, image, state);
  ExcludeClipRect(P.DC, R.left, R.top, R.right, R.bottom);
}

// The order matters. Backgrounds come first, the selection frame goes over them, and the icon and
// caption come last because they remove their parts from the clip region; a fill or frame drawn
// after them would have gaps there.
void TdxBarPainter::PaintEditItem(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  PaintEditPartBackgrounds(P, R);
  if (P.PaintType == 1 && P.DrawSelected) FrameSelectedEdit(P, R);
  if (P.ViewStructure & 1) PaintEditIcon(P, P.Parts[1]);
  if (P.ViewStructure & 2) PaintEditCaption(P, P.Parts[2]);
}

// The flat look: the ring inside a selected entry's frame stays as the frame left it.
void TdxBarFlatPainter::FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  // The frame must be drawn before the exclusions that follow, which take away the one-pixel ring
  // just inside it. The clip stays reduced after the return, so the icon and caption drawn next by
  // PaintEditItem cannot touch that ring.
  TdxBarPainter::FrameSelectedEdit(P, R);
  TRect in = Shrunk(R, 1);
  ExcludeClipRect(P.DC, in.left, in.top, in.right, in.top + 1);
  ExcludeClipRect(P.DC, in.left, in.bottom - 1, in.right, in.bottom);
  ExcludeClipRect(P.DC, in.left, in.top, in.left + 1, in.bottom);
  ExcludeClipRect(P.DC, in.right - 1, in.top, in.right, in.bottom);
}

// Unlike the base look, a selected entry is opaque in the band as well, so caption and band follow
// the same rule here.
bool TdxBarFlatPainter::IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const {
  return P.PaintType == 1 && (P.DrawSelected || P.Light);
}

Integer TdxBarFlatPainter::MenuEditCaptionIndent(const TdxBarItemControlDrawParams& P) const {
  // This indent is used when an icon part precedes the caption, so the width of the icon column is
  // taken off the menu's caption offset to avoid counting it twice.
  return MenuCaptionLeftOffset(P) - P.Window.IconAreaSize;
}

Integer TdxBarFlatPainter::EditIconStyle(const TdxBarItemControlDrawParams& P) const {
  // PaintEditIcon compares this value with 1 to choose the shadowed glyph; a disabled item is
  // drawn disabled whatever is returned here.
  return P.DrawSelected && P.PaintType == 1 ? 1 : 0;
}

bool TdxBarOffice11Painter::IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const {
  return P.PaintType == 1 && P.DrawSelected;
}

bool TdxBarOffice11Painter::IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const {
  return P.PaintType == 1 && P.DrawSelected;
}

Integer TdxBarOffice11Painter::EditCaptionIndentNoIcon(const TdxBarEditLikeControlDrawParams& P) const {
  // Without an icon part the caption starts at the item's left edge, so the full menu offset
  // applies, with nothing taken off for the icon column.
  return P.PaintType == 1 ? MenuCaptionLeftOffset(P) : P.TextSpacing;
}

TRect TdxBarOffice11Painter::MenuEditPartIndents(const TdxBarItemControlDrawParams& P) const {
  // The left margin is what the glyph leaves free of the icon area: 24 - 16 = 8, and 0 for a glyph
  // larger than the area. The right margin of 0 means that no separate caption band is filled.
  return TRect{std::max<Integer>(0, P.Window.IconAreaSize - P.GlyphSize.cx), 0, 0, 0};
}

// ---------------------------------------------------------------------------------------------
// Colour combos

Integer TdxBarPainter::CustomColorButtonWidth(Integer PaintType, const TRect& R) const {
  // The width follows the height, rounded down to a multiple of 7 plus 4, because DrawEllipsisDots
  // works in sevenths of the button. A height of 22 gives 18 / 7 * 7 + 4 = 18, less the left and
  // right offsets; a height of 24 still gives 18.
  TRect o = DropDownPartOffsets(PaintType);
  return (R.bottom - R.top - 4) / 7 * 7 + 4 - o.left - o.right;
}

// Cuts the custom colour button from the right end of R. The slice is as wide as the button plus
// its offsets, and the offsets are then taken off inside it.
TRect TdxBarPainter::SplitCustomColorButton(const TdxBarColorComboControlDrawParams& P, const TRect& R) const {
  TRect o = DropDownPartOffsets(P.PaintType);
  Integer width = CustomColorButtonWidth(P.PaintType, R);
  TRect part{R.right - width - o.left - o.right, R.top, R.right, R.bottom};
  Integer control = P.ControlWidth > 0 ? P.ControlWidth : R.right - R.left;
  // The button is dropped when it is switched off or would take half of the control or more: at a
  // width of 18 the control must be wider than 36. The empty result sits at the right edge, so its
  // left field remains usable for placing the parts beside it.
  if (!P.ShowCustomColorButton || 2 * width >= control) return TRect{R.right, R.top, R.right, R.bottom};
  return TRect{part.left + o.left, part.top + o.top, part.right - o.right, part.bottom - o.bottom};
}

void TdxBarPainter::FillItemPartBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  // Disabled parts get the shadow fill and leave early. For the others the text colour is used,
  // except on a selected item while the button face is white, where the face colour takes its
  // place.
  if (!P.Enabled) {
    FillShadowRect(P.DC, R);
    return;
  }
  bool face = IsButtonFaceWhite() && P.DrawSelected;
  FillRect(P.DC, &R, GetSysColorBrush(face ? COLOR_BTNFACE : COLOR_BTNTEXT));
}

void TdxBarPainter::DrawEllipsisDots(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  // Three dots and two gaps of equal size take five of the seven units, and the rest is shared by
  // the sides. In a button 18 wide, c is 2, the dots start 4 in, and they stand at 4, 8 and 12.
  // Below a width of 7 there is no room and nothing is drawn.
  Integer c = (R.right - R.left) / 7;
  if (c <= 0) return;
  TRect cell{R.left + (R.right - R.left - 5 * c) / 2, R.bottom - c - ScaleMetric(c), 0, 0};
  cell.right = cell.left + c;
  cell.bottom = cell.top + c;
  // The shift for a pressed button is applied once, before the loop; the later dots are offset
  // from this cell and so move along with it.
  ShiftPressedPart(P.Pressed, cell);
  for (Integer i = 0; i < 3; ++i) {
    FillItemPartBackground(P, cell);
    OffsetRect(&cell, 2 * c, 0);
  }
}

void TdxBarPainter::PaintColorComboDropDown(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  // The frame goes first so that the dots lie on top of it.
  DrawItemFrame(P, P.DC, P.Pressed, P.DrawSelected, P.Enabled, R);
  DrawEllipsisDots(P, R);
}

void TdxBarPainter::PaintColorComboSample(const TdxBarColorComboControlDrawParams& P, const TRect& R) const {
  // A disabled combo shows an empty sample in its frame.
  FrameRect(P.DC, &R, GetSysColorBrush(P.Enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
  // The sample colour stays one pixel inside, which leaves the frame visible around it.
  TRect inside = Shrunk(R, 1);
  if (P.Enabled)
    FillSolid(P.DC, inside, P.Color);
  else
    FillRect(P.DC, &inside, GetSysColorBrush(COLOR_BTNFACE));
}

// ---------------------------------------------------------------------------------------------
// Date navigator buttons

void TdxBarPainter::DrawCenteredText(HDC DC, const TRect& R, bool Opaque, const String& Text, Integer Offset) const {
  // The extent is measured with the font selected in the DC, so the caller has to select the font
  // first. Both colours and the background mode are put back at the end.
  SIZE s{};
  GetTextExtentPoint32(DC, Text.c_str(), static_cast<int>(Text.size()), &s);
  COLORREF oldText = SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  COLORREF oldBack = SetBkColor(DC, GetSysColor(COLOR_BTNFACE));
  Integer oldMode = SetBkMode(DC, Opaque ? OPAQUE : TRANSPARENT);
  // The offset moves the text equally right and down from the centre. For R from 0 to 40 and text
  // 20 wide, x is 10 with an offset of 0.
  Integer x = (R.left + R.right - s.cx) / 2 + Offset, y = (R.top + R.bottom - s.cy) / 2 + Offset;
  RECT clip = R;
  // With ETO_OPAQUE the whole rectangle is filled with the background colour, not just the cells
  // behind the characters. Text larger than R is cut at its edges.
  ExtTextOut(DC, x, y, (Opaque ? ETO_OPAQUE : 0) | ETO_CLIPPED, &clip, Text.c_str(),
             static_cast<UINT>(Text.size()), nullptr);
  SetBkMode(DC, oldMode);
  SetBkColor(DC, oldBack);
  SetTextColor(DC, oldText);
}

void TdxBarPainter::PaintDateNavigatorButton(HDC DC, const TRect& R, bool Pressed, const String& Caption) const {
  TRect r = R;
  if (Pressed) {
    DrawFrameControl(DC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    // Draws one strip as a filled rectangle. The right and bottom edges are exclusive, so a
    // one-pixel line needs B = T + 1 or Rt = L + 1.
    auto line = [&](Integer L, Integer T, Integer Rt, Integer B, Integer Color) {
      TRect l{L, T, Rt, B};
      FillRect(DC, &l, GetSysColorBrush(Color));
    };
    // Outer ring: dark at the bottom right; inner ring: shadow and highlight.
    line(r.left, r.top, r.right, r.top + 1, COLOR_BTNFACE);
    line(r.left, r.top, r.left + 1, r.bottom, COLOR_BTNFACE);
    // The dark lines come after the light ones and take over the corners they share, at the bottom
    // left and top right.
    line(r.left, r.bottom - 1, r.right, r.bottom, COLOR_BTNTEXT);
    line(r.right - 1, r.top, r.right, r.bottom, COLOR_BTNTEXT);
    TRect in = Shrunk(r, 1);
    line(in.left, in.top, in.right, in.top + 1, COLOR_BTNHIGHLIGHT);
    line(in.left, in.top, in.left + 1, in.bottom, COLOR_BTNHIGHLIGHT);
    line(in.left, in.bottom - 1, in.right, in.bottom, COLOR_BTNSHADOW);
    line(in.right - 1, in.top, in.right, in.bottom, COLOR_BTNSHADOW);
    // This covers a single pixel, the top right corner of the inner ring, where highlight and
    // shadow meet. It has to be last, since the two lines before it both pass through that pixel
    // or end beside it.
    line(in.right - 1, in.top, in.right, in.top + 1, COLOR_BTNFACE);
  }
  DrawCenteredText(DC, Shrunk(R, 2), Pressed, Caption, 0);
}

void TdxBarFlatPainter::PaintDateNavigatorButton(HDC DC, const TRect& R, bool, const String& Caption) const {
  // Pressed and released look alike in the flat look.
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  TRect in = Shrunk(R, 1);
  FrameRect(DC, &in, GetSysColorBrush(COLOR_BTNFACE));
  // Two one-pixel rings have been drawn by now, and the opaque text call fills everything inside
  // them. With transparent text the interior would keep its old pixels.
  DrawCenteredText(DC, Shrunk(R, 2), true, Caption, 0);
}

// ---------------------------------------------------------------------------------------------
// Caption buttons of a maximized child form

void TdxBarPainter::PaintMDIChildCaptionButton(HDC, const TRect&, Integer, Integer, bool,
                                               const TdxBarWindowMetrics&) const {}

void TdxBarStandardPainter::PaintMDIChildCaptionButton(HDC DC, const TRect& R, Integer Button, Integer State,
                                                       bool FlatClose, const TdxBarWindowMetrics&) const {
  // State 1 is the inactive button and 4 the pressed one. The inactive flag applies to both ways
  // of drawing below.
  UINT flags = CaptionGlyphKind(Button) | (State == 1 ? DFCS_INACTIVE : 0);
  if (Button == 2 && FlatClose) {
    TRect glyph = Shrunk(R, 1);
    Integer saved = SaveDC(DC);
    // The flat frame control is clipped to one pixel inside R, which hides its outermost ring. The
    // clip must be restored before DrawEdge, or the thin edge along R itself would be cut away as
    // well.
    IntersectClipRect(DC, glyph.left, glyph.top, glyph.right, glyph.bottom);
    TRect g = R;
    DrawFrameControl(DC, &g, DFC_CAPTION, flags | DFCS_FLAT);
    RestoreDC(DC, saved);
    TRect e = R;
    DrawEdge(DC, &e, State == 4 ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    return;
  }
  TRect r = R;
  DrawFrameControl(DC, &r, DFC_CAPTION, flags | (State == 4 ? DFCS_PUSHED : 0));
}

void TdxBarFlatPainter::PaintMDIChildCaptionButton(HDC DC, const TRect& R, Integer Button, Integer State, bool,
                                                   const TdxBarWindowMetrics& Window) const {
  TRect inner = Shrunk(R, 1);
  // A button of two pixels or less in either direction has no interior, so the method leaves
  // before asking for a bitmap without area.
  if (Empty(inner)) return;
  Integer w = inner.right - inner.left, h = inner.bottom - inner.top;
  // The glyph alone: drawn one pixel larger on every side of a bitmap so that the platform's
  // frame falls outside it, then laid over the face with the face colour as the key.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen and not with the new memory DC, which starts out
  // with a monochrome bitmap and would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  TRect g{-1, -1, w + 1, h + 1};
  DrawFrameControl(mem, &g, DFC_CAPTION, CaptionGlyphKind(Button) | DFCS_FLAT | (State == 1 ? DFCS_INACTIVE : 0));
  // States 2 to 4 show a selection fill with a frame around it. The other states get the window's
  // own background over the whole of R, without a frame, so an earlier selection frame is wiped
  // out.
  if (State >= 2 && State <= 4) {
    HBRUSH brush = State == 2 ? (Window.SelectedBrush ? Window.SelectedBrush : SelectedItemBrush())
                   : State == 3 ? DownedItemBrush()
                                : DownedSelectedItemBrush();
    FillRect(DC, &inner, brush);
    FrameSelectedRect(DC, R);
  } else {
    FillWindowBackground(DC, R, Window, ToolbarBrush());
  }
  // Pixels in the face colour are the key and are not copied, so the fill drawn just before shows
  // through around the glyph. This must therefore come after the fill.
  TransparentBlt(DC, inner.left, inner.top, w, h, mem, 0, 0, w, h, GetSysColor(COLOR_BTNFACE));
  // The bitmap has to leave the DC before it is deleted, because GDI does not delete a bitmap that
  // is still selected. The screen DC came from GetDC and is released, not deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// ---------------------------------------------------------------------------------------------
// Pale menu entries in the classic look

void TdxBarStandardPainter::PaintMenuItemEdge(HDC DC, const TdxBarMenuItemEdge& E) const {
  const TRect& r = E.ItemRect;
  HBRUSH back = E.Background ? E.Background : SubMenuBackgroundBrush();
  // Without a side strip the lines reach one pixel further left, over the column that the left
  // strip below fills for pale entries.
  Integer left = E.HasSideStrip ? r.left : r.left - 1;
  if (E.StartsRun) {
    // A recent entry that belongs to a group starts the run at its separator's top.
    Integer top = !E.Light && !Empty(E.SeparatorRect) ? E.SeparatorRect.top : r.top;
    TRect line{left, top - 1, r.right + 1, top};
    FillRect(DC, &line, GetSysColorBrush(E.Light ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  }
  // Recent entries need nothing but the line at the start of a run; the strips around the item are
  // for pale entries.
  if (!E.Light) return;
  // The first entry also covers the row between itself and the menu's edge. This is the same row
  // as the run line of a pale entry, and being painted later, the background is what stays
  // visible. With a drag bar above, that row is left alone.
  if (E.First && !E.HasDragBar) {
    TRect above{left, r.top - 1, r.right + 2, r.top};
    FillRect(DC, &above, back);
    SetPixel(DC, r.right + 1, r.top - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  if (!E.HasSideStrip) {
    TRect leftStrip{r.left - 1, r.top, r.left, r.bottom};
    FillRect(DC, &leftStrip, back);
  }
  // The right side is two pixels wide, against one on the left, and the rows above and below reach
  // equally far to r.right + 2 so that the corners are filled too.
  TRect rightStrip{r.right, r.top, r.right + 2, r.bottom};
  FillRect(DC, &rightStrip, back);
  if (E.Last) {
    // The last entry extends its background down to the bottom of the client area. If the item
    // already reaches that far the rectangle is empty and is skipped.
    TRect below{left, r.bottom, r.right + 2, E.ClientHeight};
    if (!Empty(below)) FillRect(DC, &below, back);
    if (!E.HasSideStrip) SetPixel(DC, r.left - 2, E.ClientHeight - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

// ---------------------------------------------------------------------------------------------
// Drag bars of detachable menus

void TdxBarPainter::PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                             const TdxBarWindowMetrics& Window) const {
  // The raised edge has no bottom side, since the menu's entries follow below. For R starting at
  // 0, 0 and 100 wide with a bar height of 9, the face frame covers 2 to 98 by 2 to 11 and the
  // caption fill 3 to 97 by 3 to 10.
  TRect r = Shrunk(R, 1);
  TRect e = r;
  DrawEdge(DC, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  r = Shrunk(r, 1);
  TRect area{r.left, r.top, r.right, r.top + DragBarHeight};
  FrameRect(DC, &area, GetSysColorBrush(COLOR_BTNFACE));
  FillDragBarCaption(DC, Shrunk(area, 1), Active, Hot, Window);
}

// Just the active state matters in this look; the hot state and the window metrics are accepted
// for the looks that use them.
void TdxBarPainter::FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool, const TdxBarWindowMetrics&) const {
  FillRect(DC, &R, GetSysColorBrush(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// Three window-coloured lines replace the raised edge, again leaving the bottom open. The caption
// lies one pixel inside them and runs to the full bar height: with R at 0, 0, a width of 100 and a
// height of 9, it covers 2 to 98 by 2 to 10.
void TdxBarFlatPainter::PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active, bool Hot,
                                                 const TdxBarWindowMetrics& Window) const {
  TRect r = Shrunk(R, 1);
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  TRect top{r.left, r.top, r.right, r.top + 1};
  TRect left{r.left, r.top, r.left + 1, r.top + DragBarHeight};
  TRect right{r.right - 1, r.top, r.right, r.top + DragBarHeight};
  FillRect(DC, &top, window);
  FillRect(DC, &left, window);
  FillRect(DC, &right, window);
  FillDragBarCaption(DC, TRect{r.left + 1, r.top + 1, r.right - 1, r.top + DragBarHeight}, Active, Hot, Window);
}

void TdxBarFlatPainter::FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool,
                                           const TdxBarWindowMetrics& Window) const {
  if (Active) {
    // An active bar is framed like a selected item and filled one pixel inside, so the frame
    // survives. The window's own selection brush is preferred to that of the look.
    FrameSelectedRect(DC, R);
    TRect in = Shrunk(R, 1);
    FillRect(DC, &in, Window.SelectedBrush ? Window.SelectedBrush : SelectedItemBrush());
  } else {
    FillRect(DC, &R, ToolbarBrush());
  }
  // The dotted grip: every second row of a 33-pixel strip in the middle.
  Integer x = (R.left + R.right - 33) / 2;
  HBRUSH dots = GetSysColorBrush(Active ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  for (Integer y = R.top + 1; y < R.bottom - 1; y += 2) {
    TRect row{x, y, x + 33, y + 1};
    FillRect(DC, &row, dots);
  }
}

void TdxBarOffice11Painter::PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active,
                                                     bool Hot, const TdxBarWindowMetrics& Window) const {
  HBRUSH menu = SubMenuBackgroundBrush();
  TRect band = Shrunk(R, 1);
  // The band is five pixels taller than the bar height: two rows on top and one at the bottom go
  // to the menu background, which leaves the caption two pixels taller than DragBarHeight.
  band.bottom = band.top + DragBarHeight + 5;
  FrameRect(DC, &band, menu);
  // FrameRect has already drawn one pixel all round; the top strip makes that side two pixels
  // thick.
  TRect top{band.left, band.top, band.right, band.top + 2}, bottom{band.left, band.bottom - 1, band.right, band.bottom};
  FillRect(DC, &top, menu);
  FillRect(DC, &bottom, menu);
  FillDragBarCaption(DC, TRect{band.left + 1, band.top + 2, band.right - 1, band.bottom - 1}, Active, Hot, Window);
}

void TdxBarOffice11Painter::FillDragBarCaption(HDC DC, const TRect& R, bool, bool Hot,
                                               const TdxBarWindowMetrics&) const {
  // Here the hot state decides and the active state is ignored, the reverse of the flat look.
  if (Hot) {
    FrameSelectedRect(DC, R);
    TRect in = Shrunk(R, 1);
    FillRect(DC, &in, SelectedItemBrush());
  } else {
    FillRect(DC, &R, dxBarOffice11EntryBrush(E::DragBar));
  }
  // The dots take about the middle half of the bar. At a width of 100 they run from 25 to 75 when
  // hot and from 27 to 73 otherwise. A bar too small for these insets gives an empty rectangle and
  // no dots.
  Integer dx = (R.right - R.left) / 4 + (Hot ? 0 : 2), dy = Hot ? 1 : 2;
  TRect dots{R.left + dx, R.top + dy, R.right - dx, R.bottom - dy};
  if (!Empty(dots)) PaintGripDots(DC, false, dots);
}

// ---------------------------------------------------------------------------------------------
// Menu scroll buttons and the toolbar mark

void TdxBarPainter::DrawScrollButtonSeparator(HDC DC, const TRect& NeighbourRect, bool NeighbourStartsRun,
                                              const TdxBarWindowMetrics& Window) const {
  // A separator is needed just when the neighbouring entry exists and starts a run. The line lies
  // on the row above that entry and is one pixel wider on both sides.
  if (!NeighbourStartsRun || Empty(NeighbourRect)) return;
  TRect line{NeighbourRect.left - 1, NeighbourRect.top - 1, NeighbourRect.right + 1, NeighbourRect.top};
  FillWindowBackground(DC, line, Window, SubMenuBackgroundBrush());
  // Taken out of the clip region so that whatever is painted next on this DC leaves the line
  // standing. The caller gets the DC back with this reduced clip.
  ExcludeClipRect(DC, line.left, line.top, line.right, line.bottom);
}

void TdxBarPainter::DrawScrollNeighbourItem(HDC DC, const TRect& ItemRect, const TRect& Button, bool Top,
                                            Integer TextSize, const TdxBarWindowMetrics& Window) const {
  if (Empty(ItemRect)) return;
  // The arrow's rows are clipped out while the neighbour's background is filled, so the pixels of
  // the arrow are not overwritten. Restoring the DC afterwards gives the caller its full clip
  // region back.
  Integer saved = SaveDC(DC);
  for (const TRect& r : ScrollButtonArrowRows(Button, Top, TextSize))
    ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
  FillWindowBackground(DC, ItemRect, Window, SubMenuBackgroundBrush());
  RestoreDC(DC, saved);
}

void TdxBarPainter::RepaintToolbarMark(HWND Wnd, bool Docked, const TRect& MarkRect,
                                       const std::function<void(HDC)>& PaintCaptionMark) const {
  if (!Wnd) return;
  // A docked mark lies in the client area and is repainted with the next paint message, without
  // erasing first. Otherwise the mark is in the caption, outside the client area, so it is painted
  // at once through a window DC.
  if (Docked) {
    RECT r = MarkRect;
    InvalidateRect(Wnd, &r, FALSE);
    return;
  }
  if (!PaintCaptionMark) return;
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  PaintCaptionMark(dc);
  ReleaseDC(Wnd, dc);
}

void TdxBarOffice11Painter::RepaintToolbarMark(HWND Wnd, bool Docked, const TRect& MarkRect,
                                               const std::function<void(HDC)>& PaintCaptionMark) const {
  TdxBarFlatPainter::RepaintToolbarMark(Wnd, Docked, MarkRect, PaintCaptionMark);
  // A wParam of 1 asks for the whole window frame to be painted. The message is sent, not posted,
  // so the frame is done on return, whereas the invalidated mark waits for its paint message.
  if (Wnd && Docked) SendMessage(Wnd, WM_NCPAINT, 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Part rectangles of edits, combos and colour combos

Integer TdxBarPainter::EditItemHeight(Integer TextHeight) const {
  // Uses the margins of paint type 0. With frame margins of 2 and text margins of 1 above and
  // below, a text height of 13 gives an item height of 13 + 4 + 2 = 19.
  TRect frame = EditFrameMargins(0), text = EditTextVerticalMargins();
  return TextHeight + frame.top + frame.bottom + text.top + text.bottom;
}

void TdxBarPainter::CalculateEditControlParts(TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  // Every part starts as the whole of R, so a part that no later step sets covers the full control
  // and is not empty. The combo and spin layouts replace parts 3 and 4 afterwards.
  for (TRect& part : P.Parts) part = R;
  TRect frame = EditFrameMargins(P.PaintType);
  // Outside paint type 1 an active edit moves its icon and caption right by the frame's left
  // margin. For R from 0 to 200 with an icon of 24, a caption of 60 and margins of 2, an inactive
  // edit gets the icon at 0 to 24, the caption at 24 to 84 and the value at 86 to 198.
  Integer left = R.left + (P.EditActive && P.PaintType != 1 ? frame.left : 0);
  P.Parts[1] = TRect{left, R.top, left + P.IconPartWidth, R.bottom};
  P.Parts[2] = TRect{P.Parts[1].right, R.top, P.Parts[1].right + P.TextPartWidth, R.bottom};
  // The value area: the rest of the control inside the edit frame.
  P.Parts[0] = TRect{P.Parts[2].right + frame.left, R.top + frame.top, R.right - frame.right, R.bottom - frame.bottom};
}

// Expects part 0 to be laid out already, because it only pulls in its right edge. With R from 0 to
// 200, margins of 2 and an arrow width of 11, the button runs from 187 to 198. In a very narrow
// control it becomes narrower instead of passing the left margin.
void TdxBarPainter::CalculateComboParts(TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  TRect m = EditAreaMargins(P.PaintType);
  TRect button{R.left + m.left, R.top + m.top, R.right - m.right, R.bottom - m.bottom};
  button.left = std::max(button.left, button.right - P.ComboArrowWidth);
  P.Parts[3] = button;
  P.Parts[0].right = std::min(P.Parts[0].right, button.left - ComboButtonGap());
}

void TdxBarPainter::CalculateColorComboParts(TdxBarColorComboControlDrawParams& P, const TRect& R) const {
  // The plain combo layout is run for the top and bottom of the arrow button; its left and right
  // are then set anew beside the custom colour button.
  CalculateComboParts(P, R);
  P.Parts[4] = SplitCustomColorButton(P, R);
  bool custom = HasCustomColorButton(P);
  // Without a custom button part 4 is empty at R.right, so the arrow ends at the usual edit
  // margin. With one from 182 to 200, no offsets, margins of 2 and an arrow of 11, the arrow runs
  // from 169 to 180. Looks that join the two buttons leave out the margin between them.
  Integer right = P.Parts[4].left;
  if (custom) right -= DropDownPartOffsets(P.PaintType).left;
  if (!(JoinsSplitButtonParts() && custom)) right -= EditAreaMargins(P.PaintType).right;
  P.Parts[3].right = right;
  P.Parts[3].left = right - P.ComboArrowWidth;
  P.Parts[0].right = P.Parts[3].left - ComboButtonGap();
}

void TdxBarPainter::ExtendOverCustomColorButton(const TdxBarEditLikeControlDrawParams& P, TRect& R) const {
  // SplitCustomColorButton took the right offset off the button, so adding it again leads back to
  // the outer edge of the control. Looks that keep the buttons apart leave R unchanged.
  if (JoinsSplitButtonParts() && HasCustomColorButton(P))
    R.right = P.Parts[4].right + DropDownPartOffsets(P.PaintType).right;
}

// ---------------------------------------------------------------------------------------------
// Combo buttons

void TdxBarPainter::DrawLargeItemArrow(const TdxBarItemControlDrawParams& P, const TRect& R, TColor Color,
                                       Integer Size) const {
  // Outside the flat looks a disabled arrow is handed clDefault instead of its colour, and the
  // enabled flag tells the arrow routine which way to draw it.
  bool keep = IsFlatStyle() || P.Enabled;
  DrawArrowMarkEx(P.DC, R, keep ? Color : clDefault, P.Enabled, std::max<Integer>(1, Size), 1);
}

void TdxBarPainter::PaintComboDropDownButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Kind) const {
  if (Kind == 4) {
    PaintColorComboDropDown(P, R);
    return;
  }
  TRect r = R;
  // The frame method changes r: it leaves the area inside the frame, in some looks shifted for a
  // dropped button, and the arrow is then centred on that. Swapping the two calls would misplace
  // the arrow and paint over it.
  PaintComboButtonFrame(P, r, ComboButtonBrush(P));
  Integer w = R.right - R.left;
  // The size always comes out odd, because bit 4 of the width is set exactly when w / 4 is odd,
  // and otherwise one is added. A width of 11 gives 2 + 1 = 3, a width of 13 gives 3 and a width
  // of 16 gives 4 + 1 = 5.
  DrawLargeItemArrow(P, r, ComboArrowColor(P), w / 4 + ((w & 4) == 0 ? 1 : 0));
}

void TdxBarStandardPainter::PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const {
  HBRUSH line;
  if (P.DrawSelected && P.Enabled) {
    TRect e = R;
    DrawEdge(P.DC, &e, P.DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    line = BarBrush(P);
  } else {
    line = P.Enabled ? ItemBrush(P) : BarBrush(P);
    FrameRect(P.DC, &R, line);
  }
  // This column lies one pixel outside the button, on the side of the value area, and takes the
  // brush chosen above.
  TRect column{R.left - 1, R.top, R.left, R.bottom};
  FillRect(P.DC, &column, line);
  R = Shrunk(R, 1);
  FillRect(P.DC, &R, Brush);
  // The shift follows the fill, so the face stays in place and just the arrow drawn in R
  // afterwards moves.
  if (P.DroppedDown) OffsetRect(&R, 1, 1);
}

void TdxBarFlatPainter::PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R, HBRUSH Brush) const {
  // The selected frame lies one pixel outside R, so the fill takes all of R. Without selection the
  // frame is drawn on R's own edge, and R has to shrink before the fill or the frame would be
  // covered.
  if (P.DrawSelected) {
    FrameSelectedRect(P.DC, Shrunk(R, -1));
  } else {
    HBRUSH line = P.Enabled ? ItemBrush(P) : BarBrush(P);
    FrameRect(P.DC, &R, line);
    TRect column{R.left - 1, R.top, R.left, R.bottom};
    FillRect(P.DC, &column, line);
    R = Shrunk(R, 1);
  }
  FillRect(P.DC, &R, Brush);
}

TColor TdxBarFlatPainter::ComboArrowColor(const TdxBarItemControlDrawParams& P) const {
  // The condition matches the one in ComboButtonBrush for the pressed selection brush, so the
  // light arrow colour goes with the dark fill. A change to one needs the same change in the
  // other.
  if (P.DrawSelected && (P.DroppedDown || IsButtonFaceWhite())) return clHighlightText;
  if (!P.DrawSelected && !P.Enabled) return clBtnShadow;
  return clBtnText;
}

HBRUSH TdxBarFlatPainter::ComboButtonBrush(const TdxBarItemControlDrawParams& P) const {
  if (P.PaintType == 1 && !P.DrawSelected) return BarBrush(P);
  if (!P.DrawSelected) return ItemBrush(P);
  return P.DroppedDown || IsButtonFaceWhite() ? DownedSelectedItemBrush() : SelectedItemBrush();
}

void TdxBarOffice11Painter::PaintComboButtonFrame(const TdxBarItemControlDrawParams& P, TRect& R,
                                                  HBRUSH Brush) const {
  // A selected button ignores the brush it is given and is filled with a gradient between the two
  // selection colours, which depend on whether the list is open.
  if (P.DrawSelected) {
    FrameSelectedRect(P.DC, Shrunk(R, -1));
    TColor from, to;
    SelectionColors(P.ItemControl, P.DroppedDown, true, from, to);
    PaintGradientRect(P.DC, R, from, to, TcxGradientDirection::Vertical);
  } else {
    HBRUSH line = P.Enabled ? ItemBrush(P) : Brush;
    FrameRect(P.DC, &R, line);
    TRect column{R.left - 1, R.top, R.left, R.bottom};
    FillRect(P.DC, &column, line);
    R = Shrunk(R, 1);
    if (P.PaintType == 1 && P.Enabled)
      FillRect(P.DC, &R, dxBarOffice11EntryBrush(E::Owner));
    else
      FillItemBackground(P, P.DC, true, Brush, R);
  }
  if (P.DroppedDown) OffsetRect(&R, 1, 1);
}

TColor TdxBarOffice11Painter::ComboArrowColor(const TdxBarItemControlDrawParams& P) const {
  // Disabled is tested first, so a disabled button shows the disabled colour even when it is
  // selected.
  if (!P.Enabled) return Office11Color(E::DisabledText);
  if (P.DrawSelected) {
    if (IsButtonFaceWhite()) return clWhite;
    if (P.DroppedDown && !UsesThemedOffice11Colors()) return clHighlightText;
  }
  return Office11Color(E::ItemText);
}

HBRUSH TdxBarOffice11Painter::ComboButtonBrush(const TdxBarItemControlDrawParams& P) const {
  // PaintComboButtonFrame of this look does not use the brush of a selected button, so for that
  // method the two lines below are the ones that count.
  if (P.DrawSelected) return SelectedItemBrush();
  if (P.DroppedDown) return DownedSelectedItemBrush();
  // The look's part brush: face when disabled, else the bar's background.
  return P.Enabled ? BarBrush(P) : GetSysColorBrush(COLOR_BTNFACE);
}

// ---------------------------------------------------------------------------------------------
// Spin edits

TSize TdxBarPainter::SpinArrowSize(Integer Height) const {
  // Half the height is one button; two pixels go to its borders and half of the rest is the arrow.
  // A height of 22 gives (11 - 2) / 2 = 4 rows and a width of 7. The width 2h - 1 lets the
  // triangle lose two pixels per row and end in a single one.
  Integer h = std::max<Integer>(1, (Height / 2 - 2) / 2);
  return TSize{2 * h - 1, h};
}

Integer TdxBarPainter::SpinButtonsWidth(Integer PaintType, const TRect& R) const {
  TSize a = SpinArrowSize(R.bottom - R.top);
  TRect m = SpinButtonsMargins(PaintType);
  // Room for the arrow plus its own height on either side. At a height of 22 this is 7 + 8 + 4 =
  // 19, less the left and right margins.
  return a.cx + 2 * a.cy - m.left - m.right + 4;
}

TRect TdxBarPainter::SpinButtonsRect(const TdxBarEditLikeControlDrawParams& P, const TRect& R, Integer Button) const {
  TRect m = SpinButtonsMargins(P.PaintType);
  Integer width = SpinButtonsWidth(P.PaintType, R);
  Integer left = R.right - width - m.left - m.right;
  Integer control = P.ControlWidth > 0 ? P.ControlWidth : R.right - R.left;
  // The same rule as for the custom colour button: at 19 pixels with the margins, the control must
  // be wider than 38. Otherwise both buttons are empty rectangles at the right edge.
  if (2 * (R.right - left) >= control) return TRect{R.right, R.top, R.right, R.bottom};
  TRect r{left + m.left, R.top + m.top, R.right - m.right, R.bottom - m.bottom};
  // Button 1 is the upper one, and the other number gets the lower half. An odd height gives the
  // spare row to the lower button when the top is 0: 0 to 23 splits into 0 to 11 and 11 to 23.
  Integer middle = (r.top + r.bottom) / 2;
  return Button == 1 ? TRect{r.left, r.top, r.right, middle} : TRect{r.left, middle, r.right, r.bottom};
}

void TdxBarPainter::LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  P.Parts[3] = SpinButtonsRect(P, R, 1);
  P.Parts[4] = SpinButtonsRect(P, R, 2);
  P.Parts[0].right = P.Parts[3].left - SpinButtonsMargins(P.PaintType).left - EditFrameMargins(P.PaintType).right;
}

void TdxBarFlatPainter::LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  TdxBarPainter::LayoutSpinButtons(P, R);
  // The upper button reaches one row into the lower one so that their borders share it: 0 to 11
  // becomes 0 to 12 above a button that starts at 11. Empty buttons stay empty.
  if (P.Parts[3].right > P.Parts[3].left) P.Parts[3].bottom += 1;
}

void TdxBarPainter::SpinEditAreaRight(const TdxBarEditLikeControlDrawParams& P, TRect& R) const {
  R.right = P.Parts[3].left - SpinButtonsMargins(P.PaintType).left;
}

namespace {

// Both spin buttons' arrows are sized from the two buttons together, so that a look whose upper
// button reaches a pixel further down still shows two arrows alike.
Integer SpinButtonsHeight(const TdxBarItemControlDrawParams& P, const TRect& R) {
  // The two parts are available only if the parameters really are those of an edit and both
  // buttons have been laid out. Otherwise the height is taken as twice that of the button at hand.
  if (auto* e = dynamic_cast<const TdxBarEditLikeControlDrawParams*>(&P)) {
    const TRect &up = e->Parts[3], &down = e->Parts[4];
    if (up.bottom > up.top && down.bottom > down.top) return down.bottom - up.top;
  }
  return 2 * (R.bottom - R.top);
}

}  // namespace

TPoint TdxBarPainter::SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const {
  // The arrow's height is also its offset from the button's left edge.
  Integer h = SpinArrowSize(SpinButtonsHeight(P, R)).cy;
  // The point is the base row of the triangle, which is the lowest row of an up arrow. For a
  // button from 0 to 11 and h = 4, both arrows fill rows 3 to 6: the down arrow starts at 3 and
  // the up arrow at 3 + 3 = 6.
  TPoint p{R.left + h, (R.top + R.bottom - h) / 2 + (Button == 1 ? h - 1 : 0)};
  if (SpinButtonState(P, Button) == 3) {
    ++p.x;
    ++p.y;
  }
  return p;
}

TPoint TdxBarFlatPainter::SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const {
  TdxBarItemControlDrawParams unpressed = P;
  unpressed.Pressed = false;
  return TdxBarPainter::SpinArrowOrigin(unpressed, R, Button);
}

Integer TdxBarPainter::SpinButtonState(const TdxBarItemControlDrawParams& P, Integer Button) const {
  // The order sets the priority: disabled is 4, a button without the mouse is 1, and the hot
  // button is 3 when pressed and 2 when not. So pressing one button leaves the other in state 1.
  if (!P.Enabled) return 4;
  if (P.HotPartIndex != Button) return 1;
  return P.Pressed ? 3 : 2;
}

namespace {

void Triangle(HDC DC, TPoint S, Integer W, bool Up, COLORREF Color) {
  HBRUSH b = CreateSolidBrush(Color);
  // Each row is two pixels narrower than the one before. A width of 7 gives rows of 7, 5, 3 and 1;
  // an even width ends in an empty row, which is skipped.
  for (Integer i = 0; i <= W / 2; ++i) {
    Integer y = Up ? S.y - i : S.y + i;
    TRect row{S.x + i, y, S.x + W - i, y + 1};
    if (row.right > row.left) FillRect(DC, &row, b);
  }
  DeleteObject(b);
}

}  // namespace

void TdxBarPainter::DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W, bool Up) const {
  if (P.Enabled) {
    Triangle(P.DC, Start, W, Up, GetSysColor(COLOR_BTNTEXT));
    return;
  }
  // The highlight copy, one pixel down and right, must be drawn first so that the shadow triangle
  // covers all but its rim. That rim makes the engraved look.
  Triangle(P.DC, TPoint{Start.x + 1, Start.y + 1}, W, Up, GetSysColor(COLOR_BTNHIGHLIGHT));
  Triangle(P.DC, Start, W, Up, GetSysColor(COLOR_BTNSHADOW));
}

void TdxBarFlatPainter::DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W,
                                          bool Up) const {
  int color = !P.Enabled ? COLOR_BTNSHADOW : P.DrawSelected && IsButtonFaceWhite() ? COLOR_BTNFACE : COLOR_BTNTEXT;
  Triangle(P.DC, Start, W, Up, GetSysColor(color));
}

void TdxBarPainter::PaintSpinButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const {
  const Integer state = SpinButtonState(P, Button);
  // A hot or pressed button is framed as selected even when the item itself is not. The arrow is
  // drawn afterwards, on top of the frame.
  DrawItemFrame(P, P.DC, state == 3, P.DrawSelected || state == 2 || state == 3, P.Enabled, R);
  TSize a = SpinArrowSize(SpinButtonsHeight(P, R));
  DrawEngravedGlyph(P, SpinArrowOrigin(P, R, Button), a.cx, Button == 1);
}

// ---------------------------------------------------------------------------------------------
// Edit values

TColor TdxBarPainter::EditFieldTextColor(const TdxBarItemControlDrawParams& P) const {
  // A disabled edit ignores the style's text colour. For an enabled one, clDefault means that the
  // style sets none and the colour of the look is used.
  if (!P.Enabled) return DisabledEditTextColor();
  return P.StyleTextColor != clDefault ? P.StyleTextColor : EditTextColor();
}

void TdxBarPainter::EditColors(const TdxBarItemControlDrawParams& P, TColor& Text, TColor& Background) const {
  Text = EditFieldTextColor(P);
  Background = EditFieldColor(P);
}

void TdxBarPainter::PaintEditValueArea(const TdxBarItemControlDrawParams& P, const TRect& R,
                                       const std::function<void(HDC, const TRect&)>& DrawValue) const {
  TColor text, back;
  EditColors(P, text, back);
  COLORREF oldText = SetTextColor(P.DC, ColorToRGB(text));
  COLORREF oldBack = SetBkColor(P.DC, ColorToRGB(back));
  // Saved after the colours are set, so the restore drops the clip and whatever DrawValue changed
  // in the DC, but not the two colours. Those are put back separately below.
  Integer saved = SaveDC(P.DC);
  IntersectClipRect(P.DC, R.left, R.top, R.right, R.bottom);
  if (DrawValue) DrawValue(P.DC, R);
  RestoreDC(P.DC, saved);
  SetBkColor(P.DC, oldBack);
  SetTextColor(P.DC, oldText);
}

void TdxBarPainter::PaintEditText(HDC DC, const TRect& R, const String& Text) const {
  // Fills with the background colour currently set in the DC, so that colour must be set
  // beforehand, as PaintEditValueArea does.
  HBRUSH back = CreateSolidBrush(GetBkColor(DC));
  FillRect(DC, &R, back);
  DeleteObject(back);
  SetBkMode(DC, TRANSPARENT);
  RECT r = R;
  // DT_NOPREFIX shows an ampersand in the value as it is, instead of underlining the next
  // character.
  DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  SetBkMode(DC, OPAQUE);
}

TColor TdxBarOffice11Painter::DisabledEditTextColor() const { return Office11Color(E::DisabledText); }

void TdxBarOffice11Painter::PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const {
  if (P.DrawSelected)
    FrameSelectedRect(P.DC, R);
  else if (!P.Enabled && !P.EditActive)
    FrameSolid(P.DC, R, Office11Color(E::DisabledText));
  else if (P.PaintType != 1 || P.EditActive)
    FrameItemBackground(P, P.DC, false, BarBrush(P), R);
  else
    FrameRect(P.DC, &R, dxBarOffice11EntryBrush(E::Owner));
  // R shrinks in every case, whichever frame was drawn, so the caller goes on with the area inside
  // a one-pixel frame.
  R = Shrunk(R, 1);
}

// ---------------------------------------------------------------------------------------------
// The classic look's engraved chevrons

void TdxBarStandardPainter::DrawExpandChevron(HDC DC, const TRect& Mark, Integer A, bool Horizontal) const {
  // LineTo leaves out its end point, so the last coordinates lie one step beyond the final pixel:
  // from A - 1 to A + 2 the pixels A - 1, A and A + 1 are set. The pen is taken out of the DC
  // before it is deleted.
  auto polyline = [&](int Color, std::initializer_list<TPoint> Points) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(Color));
    HGDIOBJ old = SelectObject(DC, pen);
    bool first = true;
    for (const TPoint& p : Points) {
      if (first)
        MoveToEx(DC, p.x, p.y, nullptr);
      else
        LineTo(DC, p.x, p.y);
      first = false;
    }
    SelectObject(DC, old);
    DeleteObject(pen);
  };
  // In the horizontal case A is an x position and the rows count down from the mark's top;
  // otherwise A is a y position and the columns count back from its right edge. The colour drawn
  // later wins where the lines cross, so the order of the calls is part of the picture.
  if (Horizontal) {
    Integer t = Mark.top;
    polyline(COLOR_BTNHIGHLIGHT, {{A - 1, t + 1}, {A + 2, t + 4}});
    polyline(COLOR_BTNHIGHLIGHT, {{A + 3, t + 4}, {A - 1, t + 8}});
    polyline(COLOR_BTNSHADOW, {{A, t + 1}, {A + 2, t + 3}, {A + 2, t + 4}, {A - 1, t + 7}});
  } else {
    Integer w = Mark.right;
    polyline(COLOR_BTNSHADOW, {{w - 8, A}, {w - 4, A + 4}});
    polyline(COLOR_BTNSHADOW, {{w - 4, A + 1}, {w - 2, A - 1}});
    polyline(COLOR_BTNHIGHLIGHT, {{w - 7, A}, {w - 5, A + 2}, {w - 4, A + 2}, {w - 1, A - 1}});
  }
}

// ---------------------------------------------------------------------------------------------
// Floating caption marks in the flat looks

void TdxBarFlatPainter::PaintFloatingCaptionMark(HDC DC, HBRUSH Brush, const TRect& R, bool Active, Integer State,
                                                 bool ShowClose, const TCustomdxBarControl* Popup) const {
  // With a close button shown, the one-pixel column to the right of the mark is painted in the
  // caption's colour.
  if (ShowClose) {
    HBRUSH caption = CreateSolidBrush(ColorToRGB(FloatingCaptionColor(Active)));
    TRect gap{R.right, R.top, R.right + 1, R.bottom};
    FillRect(DC, &gap, caption);
    DeleteObject(caption);
  }
  // States other than 1 and 2 are left to the base look. In state 2 the popup is open, and the
  // frame is drawn to suit the side on which it opened; state 1 gets the flat button face.
  if (State != 1 && State != 2) {
    TdxBarPainter::PaintFloatingCaptionMark(DC, Brush, R, Active, State);
    return;
  }
  // The caption's popup opens below the mark, above it when there is no room below.
  if (State == 2)
    PaintOpenMarkFrame(DC, R, OpenPopupSide(Popup, dsBottom), Popup);
  else
    PaintFlatCaptionButtonFace(DC, State, R);
  // The arrow comes last, over the face or frame, in the colour for the same state.
  DrawDropDownArrowGlyph(DC, R, CaptionButtonColor(State));
}
