/*
 * Draws the ribbon's window and its group bars through the ribbon's colour scheme. The window
 * painter takes places and states from the view info and leaves the actual drawing mostly to the
 * scheme; without a scheme most of its methods draw nothing. Buttons and the bottom edge are cut
 * out of the clip region once painted, so they have to be drawn before whatever fills the area
 * around them. The bar painter lets an open group draw its own body and builds a collapsed one
 * from a background, a caption with an arrow and a glyph box. Its measuring and drawing share one
 * parameter record, so neither may rely on what it last held.
 */
#include "dxRibbonPainter.h"

#include "dxRibbon.h"
#include "dxRibbonGroups.h"

#include <algorithm>

namespace {

// 0 normal, 2 hot, 4 pressed.
Integer ButtonState(bool Hot, bool Pressed) { return Pressed ? 4 : Hot ? 2 : 0; }

TRect Deflated(const TRect& R, Integer D) { return TRect{R.left + D, R.top + D, R.right - D, R.bottom - D}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TdxRibbonPainter

TdxCustomRibbonSkin* TdxRibbonPainter::ColorScheme() const { return FRibbon->ColorScheme(); }
TdxRibbonViewInfo* TdxRibbonPainter::ViewInfo() const { return FRibbon->ViewInfo(); }

// Later steps paint over earlier ones: the caption first, then the quick access toolbar, the
// application button and the text. On glass the caption background is skipped. A ribbon that is
// not usable still gets its caption and text.
void TdxRibbonPainter::PaintCaption(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  if (!ViewInfo()->UsesGlass()) scheme->DrawFormCaption(ACanvas->Handle(), R, AData);
  if (ViewInfo()->IsRibbonUsable()) {
    if (ViewInfo()->IsQuickAccessToolbarInCaption())
      PaintQuickAccessToolbar(ACanvas, ViewInfo()->QuickAccessToolbarBounds(), AData.Active);
    if (ViewInfo()->HasApplicationButton())
      PaintApplicationButton(ACanvas, ViewInfo()->ApplicationButtonFace(), ViewInfo()->GetApplicationButtonState());
  }
  PaintCaptionText(ACanvas, ViewInfo()->CaptionTextBounds(), AData, FRibbon->DocumentName(), ViewInfo()->GetCaptionText());
}

void TdxRibbonPainter::PaintCaptionButton(TcxCanvas* ACanvas, const TRect& R, Integer AKind, Integer AState) {
  // The scheme takes the state before the kind, the reverse of this method's order. Both are
  // Integer, so the compiler would not notice a swap.
  if (TdxCustomRibbonSkin* scheme = ColorScheme()) scheme->DrawFormCaptionButton(ACanvas->Handle(), R, AState, AKind);
}

void TdxRibbonPainter::PaintFormFrame(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  // A copy is made because the caller's record is const and its bounds have to be replaced by the
  // rectangle being painted.
  TdxRibbonFormData data = AData;
  data.Bounds = R;
  scheme->DrawFormBorders(ACanvas->Handle(), scheme->FormBorderWidths(false), data, FRibbon->CaptionAreaHeight());
}

void TdxRibbonPainter::PaintApplicationButton(TcxCanvas* ACanvas, const TRect& R, Integer AState) {
  if (!ViewInfo()->HasApplicationButton() || IsRectEmpty(&R) || !ColorScheme()) return;
  ColorScheme()->DrawApplicationButton(ACanvas->Handle(), R, AState);
  TBitmap* glyph = FRibbon->ApplicationButton()->Glyph();
  // Without a glyph of its own the button shows the form's or the application's icon, 9 pixels in
  // from each edge.
  if (!glyph || glyph->Empty())
    PaintFormIcon(ACanvas, Deflated(R, 9));
  else
    PaintApplicationButtonGlyph(ACanvas, R, FRibbon->ApplicationButton()->StretchGlyph(), glyph);
}

void TdxRibbonPainter::PaintApplicationButtonGlyph(TcxCanvas* ACanvas, const TRect& R, bool AStretch,
                                                   TBitmap* ABitmap) {
  // Stretched, the picture fills the button less 9 pixels on each side; otherwise it keeps its
  // size and is centred. On a button from 0 to 42, a 32-pixel picture starts at (42 - 32) / 2 = 5,
  // and the shift by -1 puts it at 4 to 36. A stretched one covers 8 to 32.
  TRect target;
  if (AStretch) {
    target = Deflated(R, 9);
  } else {
    const Integer w = ABitmap->Width(), h = ABitmap->Height();
    const Integer x = R.left + (GetRectWidth(R) - w) / 2, y = R.top + (GetRectHeight(R) - h) / 2;
    target = TRect{x, y, x + w, y + h};
  }
  target = ShiftRect(target, -1, -1);
  // A 32-bit picture carries its own alpha; any other is drawn with its transparent colour.
  if (ABitmap->PixelFormat() == pf32bit) {
    HDC source = CreateCompatibleDC(ACanvas->Handle());
    HGDIOBJ old = SelectObject(source, ABitmap->Handle());
    AlphaBlendRect(ACanvas->Handle(), source, target, TRect{0, 0, ABitmap->Width(), ABitmap->Height()});
    // The bitmap has to be out of the temporary device context before that is deleted, and a
    // bitmap can be selected into just one context at a time.
    SelectObject(source, old);
    DeleteDC(source);
    return;
  }
  const bool transparent = ABitmap->Transparent();
  // StretchDraw leaves out the transparent colour only when this flag is set. The bitmap belongs
  // to the button, so the old value is put back afterwards.
  ABitmap->SetTransparent(true);
  ACanvas->Canvas()->StretchDraw(target, ABitmap);
  ABitmap->SetTransparent(transparent);
}

void TdxRibbonPainter::PaintBackground(TcxCanvas* ACanvas, const TRect& R) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  TdxRibbonViewInfo* vi = ViewInfo();
  HDC dc = ACanvas->Handle();
  // The band is painted here only when the toolbar sits above the tabs and the ribbon has no
  // caption. With a caption, PaintCaption sees to the toolbar's background. Below the band, and
  // without one, the ribbon's plain fill is used.
  if (vi->HasQuickAccessToolbar() && !vi->IsQuickAccessToolbarBelow() && !vi->HasCaption()) {
    const Integer split = vi->QuickAccessToolbarBounds().bottom;
    // The band's pieces leave its edges free: the ribbon's colour shows there, not the buffer.
    scheme->FillPart10065(dc, TRect{R.left, R.top, R.right, split});
    scheme->DrawQuickAccessToolbarBackground(dc, TRect{R.left, R.top, R.right, split}, !vi->UsesGlass(), true,
                                             vi->HasApplicationButton(), false, false);
    scheme->FillPart10065(dc, TRect{R.left, split, R.right, R.bottom});
  } else {
    scheme->FillPart10065(dc, R);
  }
}

void TdxRibbonPainter::PaintGroupsArea(TcxCanvas* ACanvas, const TRect& R) {
  if (TdxCustomRibbonSkin* scheme = ColorScheme()) scheme->DrawGroupsPopupFrame(ACanvas->Handle(), R);
}

void TdxRibbonPainter::PaintGroupsScrollButton(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool APressed,
                                               Integer ADirection) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  HDC dc = ACanvas->Handle();
  scheme->DrawScrollButtonBackground(dc, R, ButtonState(AHot, APressed));
  DrawRibbonArrow(dc, TRect{R.left + 2, R.top, R.right - 2, R.bottom - 2}, ADirection == 0 ? 3 : 0, clBlack);
  // Taking the button out of the clip region keeps a later background fill from covering it.
  ExcludeRect(dc, R);
}

void TdxRibbonPainter::PaintCaptionText(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData,
                                        const String& ADocumentName, const String& ACaption) {
  HDC dc = ACanvas->Handle();
  // The active and the inactive window have separate caption fonts, and a font's colour serves for
  // the caption as well as for a document name without a colour of its own.
  TFont* font = FRibbon->Fonts()->GetCaptionFont(AData.Active ? 1 : 0);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  const Integer mode = SetBkMode(dc, TRANSPARENT);
  TRect r = R;
  if (!ADocumentName.empty()) {
    const TColor c = ViewInfo()->GetDocumentNameColor(AData.Active);
    SetTextColor(dc, ColorToRGB(c == clDefault || c == dxRibbonNoColor ? font->Color() : c));
    // Measured on a copy, since DT_CALCRECT changes the rectangle. The caption then begins where
    // the name ends: with the left edge at 100 and a name 80 wide, it starts at 180. A name wider
    // than the space is cut with an ellipsis and leaves no room for the caption.
    TRect measured = r;
    DrawText(dc, ADocumentName.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    DrawText(dc, ADocumentName.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    r.left += GetRectWidth(measured);
  }
  SetTextColor(dc, ColorToRGB(font->Color()));
  DrawText(dc, ACaption.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

void TdxRibbonPainter::PaintQuickAccessToolbar(TcxCanvas* ACanvas, const TRect& R, bool AActive) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  TdxRibbonViewInfo* vi = ViewInfo();
  HDC dc = ACanvas->Handle();
  // Outside the caption the ribbon's own background is laid under the toolbar first. It is painted
  // for the whole client area so that it lines up with the rest, and the clip limits it to R;
  // RestoreDC then lifts that clip. In the caption, PaintCaption has already painted what lies
  // beneath.
  if (!vi->IsQuickAccessToolbarInCaption()) {
    const Integer saved = SaveDC(dc);
    IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
    PaintBackground(ACanvas, FRibbon->ClientRect());
    RestoreDC(dc, saved);
  }
  scheme->DrawQuickAccessToolbarBackground(dc, R, !vi->UsesGlass(), AActive, vi->HasApplicationButton(),
                                           vi->HasCaption(), vi->IsQuickAccessToolbarBelow());
}

void TdxRibbonPainter::PaintTabScrollButton(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool APressed,
                                            bool AIsLeft) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  HDC dc = ACanvas->Handle();
  scheme->DrawScrollButtonBackground(dc, R, ButtonState(AHot, APressed));
  DrawRibbonArrow(dc, TRect{R.left + 2, R.top, R.right - 2, R.bottom - 4}, AIsLeft ? 0 : 3, clBlack);
  ExcludeRect(dc, R);
}

void TdxRibbonPainter::PaintMDIButton(TcxCanvas* ACanvas, const TRect& R, Integer AIndex, Integer AState) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  scheme->DrawMdiButton(ACanvas->Handle(), R, AState, AIndex);
  ExcludeRect(ACanvas->Handle(), R);
}

void TdxRibbonPainter::PaintBottomEdge(TcxCanvas* ACanvas) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  const TRect client = FRibbon->ClientRect();
  // The strip is the lowest 2 pixels of the client area. It is then cut out of the clip region, so
  // a later background fill does not erase it.
  const TRect edge{client.left, client.bottom - 2, client.right, client.bottom};
  scheme->DrawSchemeStrip(ACanvas->Handle(), edge);
  ExcludeRect(ACanvas->Handle(), edge);
}

void TdxRibbonPainter::PaintHelpButton(TcxCanvas* ACanvas, const TRect& R, Integer AState) {
  TdxCustomRibbonSkin* scheme = ColorScheme();
  if (!scheme) return;
  HDC dc = ACanvas->Handle();
  scheme->DrawMdiButtonBackground(dc, R, AState);
  scheme->DrawHelpButtonGlyph(dc, R);
  ExcludeRect(dc, R);
}

// The form's icon wins over the application's; null when neither has one. The handle still belongs
// to the icon object and must not be destroyed by the caller.
HICON TdxRibbonPainter::FormIcon() const {
  TCustomForm* form = FRibbon->ParentForm();
  if (form && form->Icon() && !form->Icon()->Empty()) return form->Icon()->Handle();
  if (Application && Application->Icon() && !Application->Icon()->Empty()) return Application->Icon()->Handle();
  return nullptr;
}

void TdxRibbonPainter::PaintFormIcon(TcxCanvas* ACanvas, const TRect& R) {
  // A button of 18 pixels or less has nothing left after 9 are taken from each side. The test
  // matters because DrawIconEx reads a zero width or height as the icon's own size.
  if (IsRectEmpty(&R)) return;
  if (HICON icon = FormIcon())
    DrawIconEx(ACanvas->Handle(), R.left, R.top, icon, GetRectWidth(R), GetRectHeight(R), 0, nullptr, DI_NORMAL);
}

void TdxRibbonPainter::PaintDesignPlaceholder(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, 0);
  // A hatch brush fills the gaps between its black lines with the background colour only in OPAQUE
  // mode, so both are set for the fill and then restored, and the brush is deleted.
  const COLORREF back = SetBkColor(dc, 0xC0C0C0);
  const Integer mode = SetBkMode(dc, OPAQUE);
  const TRect r = FRibbon->ClientRect();
  FillRect(dc, &r, hatch);
  SetBkMode(dc, mode);
  SetBkColor(dc, back);
  DeleteObject(hatch);
}

// ---------------------------------------------------------------------------------------------
// TdxRibbonBarPainter

namespace {
// Content margins of the parts a collapsed group is drawn from.
constexpr TRect CollapsedBackgroundMargins{2, 2, 2, 2};  // part 1000
// Read as four edge widths, not as a rectangle: 4 above and 11 below, which leaves a 16-pixel
// glyph a box 16 + 4 + 11 = 31 high.
constexpr TRect CollapsedButtonMargins{7, 4, 7, 11};     // part 1001
}  // namespace

TdxRibbonBarPainter::TdxRibbonBarPainter(TdxCustomRibbon* ARibbon)
    : TdxBarSkinnedPainter(ARibbon),
      FDrawParams(std::make_unique<TdxBarButtonLikeControlDrawParams>()),
      FRibbon(ARibbon) {
  // Fixed at creation: a 16-pixel glyph box with the collapsed button's margins, and a group of
  // three 22-pixel rows at a 13-pixel caption text less the collapsed background's margins.
  FCollapsedGlyphBand = 16 + CollapsedButtonMargins.top + CollapsedButtonMargins.bottom + 3 + 4;
  // This gives a glyph band of 16 + 4 + 11 + 3 + 4 = 38 and a reference height of 2 + 66 + 1 + 14
  // + 3 - 4 = 82. Groups of other heights are divided in the ratio of these two numbers, so a
  // change to either moves the caption and resizes the glyph box.
  FReferenceGroupHeight = 2 + 3 * 22 + 1 + (13 + 1) + 3 - (CollapsedBackgroundMargins.top + CollapsedBackgroundMargins.bottom);
}

TdxRibbonBarPainter::~TdxRibbonBarPainter() = default;

TdxBarPainter* TdxRibbonBarPainter::CreatePainter(TObject* AOwner) const {
  return new TdxRibbonBarPainter(dynamic_cast<TdxCustomRibbon*>(AOwner));
}

// The ribbon is null when CreatePainter was given an owner that is not one; the separator is then
// 2, as it is without a scheme.
Integer TdxRibbonBarPainter::MenuSeparatorThickness() const {
  TdxCustomRibbonSkin* scheme = FRibbon ? FRibbon->ColorScheme() : nullptr;
  return scheme ? scheme->MenuSeparatorSize() : 2;
}

// A bar that is no ribbon group is painted by the inherited code. For a group the clip is needed
// because DrawBarBackgroundLayer draws the entire group and does not look at R.
void TdxRibbonBarPainter::PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  auto* group = dynamic_cast<TdxRibbonGroupBarControl*>(BarControl);
  if (!group || !group->Ribbon()) {
    TdxBarSkinnedPainter::PaintBarControlBackground(BarControl, DC, R);
    return;
  }
  const Integer saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  DrawBarBackgroundLayer(BarControl, DC, R);
  RestoreDC(DC, saved);
}

void TdxRibbonBarPainter::DrawBarBackgroundLayer(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  auto* group = dynamic_cast<TdxRibbonGroupBarControl*>(BarControl);
  if (!group || !group->Ribbon()) {
    TdxBarSkinnedPainter::DrawBarBackgroundLayer(BarControl, DC, R);
    return;
  }
  // The group's full client rectangle is used and not R, since the caption and the box are centred
  // in it. Drawing for a smaller R would shift them.
  if (group->Collapsed())
    DrawCollapsedGroup(group, DC, group->ClientRect());
  else
    group->DrawShownBody(DC);
}

// The row depends on the font alone. Text 13 high gives max(16, 16) = 16, text 15 high gives 18,
// and that size goes to ButtonHeightForGlyph as both glyph and text height.
Integer TdxRibbonBarPainter::ItemRowHeight(Integer AGlyphSize, TFont* AFont) const {
  (void)AGlyphSize;
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(AFont);
  const Integer size = std::max(16, canvas.HeightOfText("Wg") + 3);
  return ButtonHeightForGlyph(size, size);
}

Integer TdxRibbonBarPainter::GroupCaptionHeight(TFont* AFont) const {
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(AFont);
  // Fonts below size 8 are measured as size 8, so a tiny font does not shrink the caption. A text
  // height of 13 gives 14, the 13 + 1 counted in the reference height.
  if (canvas.Font()->Size() < 8) canvas.Font()->SetSize(8);
  return canvas.HeightOfText("Qq") + 1;
}

Integer TdxRibbonBarPainter::GroupCaptionWidth(TdxBarControl* ABarControl) const {
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(FRibbon->Fonts()->GetGroupHeaderFont());
  Integer width = canvas.WidthOfText(ABarControl->Bar()->Caption());
  TdxBarCaptionButtons* buttons = ABarControl->Bar()->CaptionButtons();
  // Caption buttons widen the caption by their own bounds and by the right margin of part 1; a
  // group without buttons needs the text's width only.
  if (buttons && buttons->Count() > 0) {
    TRect m{};
    FRibbon->PartMargins(1, m);
    width += m.right + GetRectWidth(buttons->GetButtonsBounds());
  }
  return width;
}

TRect TdxRibbonBarPainter::CollapsedGroupCaptionRect(const TRect& R) const {
  TRect r{R.left + CollapsedBackgroundMargins.left + 1, R.top + CollapsedBackgroundMargins.top,
          R.right - CollapsedBackgroundMargins.right - 1, R.bottom - CollapsedBackgroundMargins.bottom};
  // The caption starts below the glyph band, scaled to the group's height. For a group 86 high the
  // inner height is 82 and the caption begins at 2 + 82 * 38 / 82 = 40. Multiplying before
  // dividing matters, as 38 / 82 alone is 0 in integers.
  r.top += GetRectHeight(r) * FCollapsedGlyphBand / FReferenceGroupHeight;
  return r;
}

// Scales the 31-pixel box of the reference group. A group 86 high gives 31 * 82 / 82 = 31; one 64
// high gives 31 * 60 / 82 = 22, rounded down.
Integer TdxRibbonBarPainter::CollapsedGlyphBoxSide(Integer AGroupHeight) const {
  const Integer h = AGroupHeight - CollapsedBackgroundMargins.top - CollapsedBackgroundMargins.bottom;
  return 31 * h / FReferenceGroupHeight;
}

// Null stands for a missing bar, a missing glyph and an empty one alike, so callers need a single
// test.
TBitmap* TdxRibbonBarPainter::CollapsedGroupGlyph(TdxBarControl* ABarControl) const {
  TdxBar* bar = ABarControl ? ABarControl->Bar() : nullptr;
  return bar && bar->Glyph() && !bar->Glyph()->Empty() ? bar->Glyph() : nullptr;
}

// Larger glyphs are reduced to fit 16 by 16 with their proportions kept: 32 by 24 becomes 16 by
// 12. Small ones keep their size, and without a glyph the full 16 by 16 is reported.
TSize TdxRibbonBarPainter::GlyphSizeInBox(TBitmap* glyph) {
  if (!glyph || glyph->Empty()) return TSize{16, 16};
  const Integer w = glyph->Width(), h = glyph->Height();
  if (w <= 16 && h <= 16) return TSize{w, h};
  return w >= h ? TSize{16, h * 16 / w} : TSize{w * 16 / h, 16};
}

// Keyboard selection goes before the mouse mark. DrawCollapsedGroup depends on these values: 0
// means not hot, and 4 is drawn as pressed.
Integer TdxRibbonBarPainter::CollapsedGroupState(TdxBarControl* ABarControl) const {
  if (ABarControl->AccessibilityHelper()->IsNavigationSelected()) return 3;
  switch (ABarControl->CurrentMarkState()) {
    case 1: return 2;
    case 2: return 4;
    default: return 0;
  }
}

Integer TdxRibbonBarPainter::CollapsedGroupWidth(TdxBarControl* ABarControl) const {
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(ABarControl->Font());
  FDrawParams->DC = canvas.Handle();
  FDrawParams->Caption = ABarControl->Bar()->Caption();
  FDrawParams->ViewSize = 0;
  FDrawParams->IsDropDown = true;
  // The probe rectangle yields the caption's side insets, 3 left and 3 right, without repeating
  // the margins here. With text and suffix 50 wide and an arrow of 5, w1 is 50 + 5 + 6 = 61; a
  // 31-pixel box gives w2 = 41, so the group becomes 61 wide.
  const TRect probe{0, 0, 100, 100}, inner = CollapsedGroupCaptionRect(probe);
  const Integer w1 = canvas.WidthOfText(FDrawParams->Caption + ArrowSuffix(*FDrawParams)) + ArrowGlyphSize().cx +
                     (probe.right - inner.right) + (inner.left - probe.left);
  const Integer w2 = CollapsedGlyphBoxSize(ABarControl) + 3 + 3 + 2 + 2;
  // The parameter record outlives the canvas, so the handle is cleared before the canvas goes and
  // does not stay behind in it.
  FDrawParams->DC = nullptr;
  return std::max(w1, w2);
}

// Painted from back to front: the background part, the caption with its arrow, the button box and
// the glyph. One state drives all but the glyph, which is drawn in its normal look.
void TdxRibbonBarPainter::DrawCollapsedGroup(TdxBarControl* ABarControl, HDC DC, const TRect& AClientRect) const {
  const Integer state = CollapsedGroupState(ABarControl);
  FRibbon->DrawPart(DC, AClientRect, 1000, state);

  // The caption with its drop-down arrow.
  TdxBarButtonLikeControlDrawParams& p = *FDrawParams;
  // The record is shared with CollapsedGroupWidth, so it is reset before being filled and nothing
  // from an earlier measurement remains.
  p = TdxBarButtonLikeControlDrawParams();
  p.HotPartIndex = state == 0 ? -1 : 0;
  p.Pressed = state == 4;
  p.DC = DC;
  p.Font = ABarControl->Font();
  p.Caption = ABarControl->Bar()->Caption();
  p.IsDropDown = true;
  p.ViewSize = 0;
  p.Enabled = true;
  p.CanSelect = true;
  const TRect caption = CollapsedGroupCaptionRect(AClientRect);
  HGDIOBJ oldFont = SelectObject(DC, ABarControl->Font()->Handle());
  const String suffix = ArrowSuffix(p);
  SIZE text{}, full{};
  // Two widths are needed: the text alone sets the caption's rectangle, while the text with its
  // suffix tells where the arrow begins.
  GetTextExtentPoint32(DC, p.Caption.c_str(), Integer(p.Caption.size()), &text);
  const String withSuffix = p.Caption + suffix;
  GetTextExtentPoint32(DC, withSuffix.c_str(), Integer(withSuffix.size()), &full);
  const Integer arrowW = ArrowGlyphSize().cx;
  // Text, suffix and arrow are centred as one piece. In a caption 54 wide, a text with suffix of
  // 30 and an arrow of 6 start (54 - 36) / 2 = 9 pixels in.
  const Integer left = caption.left + (GetRectWidth(caption) - (full.cx + arrowW)) / 2;
  TRect line{left, caption.top, left + text.cx, caption.top + text.cy};
  TColor c1, c2;
  ItemTextColors(p, true, false, true, c1, c2);
  SetBkMode(DC, TRANSPARENT);
  // The scheme's colour for part 335 goes before the one from ItemTextColors, which serves only
  // when the scheme defines none.
  SetTextColor(DC, ColorToRGB(FRibbon->PartColor(335, 0) == dxRibbonNoColor ? c1 : FRibbon->PartColor(335, 0)));
  DrawText(DC, p.Caption.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX);
  DrawSkinArrow(DC, TRect{left + full.cx, line.top, left + full.cx + arrowW, line.bottom}, state);
  SelectObject(DC, oldFont);

  // The button box: centred across, then centred in the band less 3 above and 4 below.
  TRect r{AClientRect.left + CollapsedBackgroundMargins.left, AClientRect.top + CollapsedBackgroundMargins.top,
          AClientRect.right - CollapsedBackgroundMargins.right, caption.top};
  const Integer side = CollapsedGlyphBoxSize(ABarControl);
  // For a group 60 wide and 86 high the band runs from 2 to 58 across and from 2 to 40 down. A
  // 31-pixel box gets x = 2 + 25 / 2 = 14, and with 3 and 4 taken off, the height from 5 to 36
  // fits it exactly, so y = 5.
  const Integer x = r.left + (GetRectWidth(r) - side) / 2;
  r.top += 3;
  r.bottom -= 4;
  const Integer y = r.top + (GetRectHeight(r) - side) / 2;
  const TRect box{x, y, x + side, y + side};
  FRibbon->DrawPart(DC, box, 1001, state);

  // A bar without a glyph shows the empty box.
  if (TBitmap* glyph = CollapsedGroupGlyph(ABarControl)) {
    // The button's top and bottom margins shift the glyph above the box's middle. In a box from 5
    // to 36 the room is 9 to 25, just 16 pixels, so a 16-pixel glyph starts at 9.
    const TRect inner{box.left, box.top + CollapsedButtonMargins.top, box.right, box.bottom - CollapsedButtonMargins.bottom};
    const TSize size = CollapsedGlyphSize(ABarControl);
    const Integer gx = inner.left + (GetRectWidth(inner) - size.cx) / 2, gy = inner.top + (GetRectHeight(inner) - size.cy) / 2;
    // As the bar's items draw their glyphs: keyed by the glyph's transparent colour.
    const TRect target{gx, gy, gx + size.cx, gy + size.cy};
    DrawStatefulGlyph(DC, target, target, glyph, nullptr, -1, gdsNormal);
  }
}
