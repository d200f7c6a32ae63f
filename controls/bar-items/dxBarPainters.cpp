// The painter base and the standard and enhanced looks.
#include "dxBarPainters.h"
#include "dxBarFinally.h"
#include "dxBarControls.h"
#include "dxBarCanvas.h"
#include "dxBarPainterUtils.h"
#include "dxOffice11.h"
#include "StdCtl.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace dxBarPaint;


// A pen selected for the lifetime of the object.
class TPenScope {
public:
  // The members are set up in declaration order, so FPen exists before the body selects it. FOld
  // keeps whatever pen the DC held, and the DC must stay valid until the destructor has run.
  TPenScope(HDC DC, TColor Color) : FDC(DC), FPen(CreatePen(PS_SOLID, 1, ColorToRGB(Color))) {
    FOld = SelectObject(DC, FPen);
  }
  // The old pen goes back before the delete, because GDI does not free a pen that is still
  // selected into a DC.
  ~TPenScope() {
    SelectObject(FDC, FOld);
    DeleteObject(FPen);
  }
  // A copy would delete the same pen a second time and select the old one back twice, so copying
  // and assignment are off.
  TPenScope(const TPenScope&) = delete;
  TPenScope& operator=(const TPenScope&) = delete;

private:
  HDC FDC;
  HPEN FPen;
  HGDIOBJ FOld;
};

// LineTo leaves out its end point, so callers pass a coordinate one past the last pixel: Line(DC,
// 2, 5, 6, 5) paints x = 2 to 5, and equal start and end paint nothing. The arrow and triangle
// loops below count on this.
void Line(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}



// Takes the rectangle by value so the caller's own stays as it was. Negative amounts shrink it,
// which is how the frames ask for an inner ring.
TRect Inflated(TRect R, Integer DX, Integer DY) {
  InflateRect(&R, DX, DY);
  return R;
}

// Made on the first call of GetBarFlatPainter and deleted by FinalizeBarPainters, so callers
// borrow the pointer and must not delete it.
TdxBarPainter* GFlatPainter = nullptr;
// While this is set GetBarFlatPainter makes no new painter and can return null. ReviveBarPainters
// clears it again.
bool GFlatPainterFinalized = false;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Draw parameters

void TdxBarItemControlDrawParams::SetViewLevel(TdxBarItemViewLevel Level) {
  // Levels not named here leave ViewSize as it was. Size 2 is the large icon with its caption
  // placed by GlyphLayout and 0 the small icon. Size 1, the doubled image handled in
  // DrawItemImageArea, is not set by this method.
  switch (Level) {
    case ivlLargeIconWithText: ViewSize = 2; break;
    case ivlSmallIconWithText:
    case ivlSmallIcon: ViewSize = 0; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Painter base: construction, flags and metrics

TdxBarPainter* TdxBarPainter::CreatePainter(TObject*) const { return new TdxBarPainter; }

// A white button face is taken as the sign of a high contrast scheme; there the flat look falls
// back to highlighted arrow colours.
bool TdxBarPainter::FlatAndNotHighContrast() const { return IsFlatStyle() && !IsButtonFaceWhite(); }

// A missing bar control gives false before the look is asked.
bool TdxBarPainter::HasBarShadow(const TCustomdxBarControl* BarControl) const { return BarControl && FlatOrThemedLook(); }

// The width is forced to be odd so that a symmetric arrow has a middle column. Without a manager
// it is 11 and stays 11; a manager with large icons and an arrow width of 11 gives 22, which
// becomes 23.
Integer TdxBarPainter::DropDownArrowWidth(TdxBarManager* AManager) const {
  Integer w = (AManager ? AManager->ButtonArrowWidth() : 11) * (AManager && AManager->LargeIcons() ? 2 : 1);
  return w % 2 == 0 ? w + 1 : w;
}

Integer TdxBarPainter::LargeDropDownArrowWidth(TdxBarManager* AManager) const {
  return AManager ? AManager->LargeButtonArrowWidth() : 13;
}

Integer TdxBarPainter::ButtonHeightForGlyph(Integer GlyphSize, Integer) const {
  return GlyphSize + ButtonVerticalPadding();
}

Integer TdxBarPainter::ButtonWidthForGlyph(Integer GlyphSize, Integer) const {
  return GlyphSize + ButtonHorizontalPadding();
}

// Built from the two single methods, so the size agrees with what each of them returns for the
// same glyph.
TSize TdxBarPainter::ButtonSizeForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const {
  return TSize{ButtonWidthForGlyph(GlyphSize, ItemGlyphSize), ButtonHeightForGlyph(GlyphSize, ItemGlyphSize)};
}

// Measures with the font currently selected into DC, so the caller selects the bar's font first. A
// text height of 13 gives a row of 19.
Integer TdxBarPainter::BarRowTextHeight(HDC DC) const {
  SIZE s{};
  GetTextExtentPoint32(DC, "Wg", 2, &s);
  return s.cy + 6;
}

// The widths must match what PaintStaticBorder draws: styles 1 and 2 are one-pixel edges, 3 is the
// two-pixel etched edge and 4 is two nested one-pixel rings. The result holds four border widths,
// not a rectangle, and an unknown style counts as no border.
TRect TdxBarPainter::StaticBorderWidths(Integer BorderStyle) const {
  static const Integer widths[] = {0, 1, 1, 2, 2};
  Integer w = BorderStyle >= 0 && BorderStyle < 5 ? widths[BorderStyle] : 0;
  return TRect{w, w, w, w};
}

// Adds the room that the arrow takes beside the caption. Parameters that are not button-like leave
// Width unchanged.
void TdxBarPainter::AdjustItemWidth(const TdxBarItemControlDrawParams& P, Integer& Width) const {
  auto* b = dynamic_cast<const TdxBarButtonLikeControlDrawParams*>(&P);
  if (!b) return;
  // A drop-down button outside menus gets the caption's right offset plus the arrow width. Other
  // button-like items get half the text size, 10 more pixels for a TextSize of 20, unless they are
  // on the main menu, where PaintButtonItem draws no arrow.
  if (b->IsButton) {
    if (b->IsDropDown && P.PaintType != 1) Width += CaptionTextOffsets().right + b->DropDownArrowSize.cx;
  } else if (!b->OnMainMenu) {
    Width += P.Window.TextSize / 2;
  }
}

// DT_CALCRECT fills in the rectangle without drawing. The prefix handling is left on, so an
// ampersand marking the access key does not widen the result. The DC must already hold the item's
// font.
TRect TdxBarPainter::MeasureItemText(const TdxBarItemControlDrawParams& P) const {
  TRect r{0, 0, 0, 0};
  DrawText(P.DC, P.Caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Colours and brushes

TColor TdxBarPainter::ItemTextColor(const TdxBarItemControlDrawParams&, bool Selected, bool Flat) const {
  // In the flat case the selection fill is not the highlight colour, so a selected caption keeps
  // the button text colour.
  return SysColor(Selected && !Flat ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}

void TdxBarPainter::GrayedCaptionColors(const TdxBarItemControlDrawParams&, bool Selected, bool Flat, TColor& C1,
                                        TColor& C2) const {
  // Two equal colours ask DrawItemText for one plain pass. Two different ones ask for an embossed
  // caption: C1 is drawn one pixel down and right, then C2 over it.
  if (Selected || Flat) {
    C1 = C2 = SysColor(COLOR_GRAYTEXT);
  } else {
    C1 = SysColor(COLOR_BTNHIGHLIGHT);
    C2 = SysColor(COLOR_BTNSHADOW);
  }
}

void TdxBarPainter::ItemTextColors(const TdxBarItemControlDrawParams& P, bool Enabled, bool Selected, bool Flat,
                                   TColor& C1, TColor& C2) const {
  // For an enabled item a text colour of the item's style wins, and clDefault stands for "no
  // colour given". A disabled item ignores the style colour.
  if (Enabled) {
    C1 = C2 = P.StyleTextColor != clDefault ? P.StyleTextColor : DefaultItemTextColor(P, Selected, Flat);
  } else {
    GrayedCaptionColors(P, Selected, Flat, C1, C2);
  }
}

HBRUSH TdxBarPainter::ToolbarBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
bool TdxBarPainter::FadesDisabledImages(TdxBarManager* AManager) const {
  return AManager && AManager->MakeDisabledImagesFaded();
}

HBRUSH TdxBarPainter::DownedItemBrush() const { return BarCheckerBrush(); }
// System colour brushes belong to Windows, so code that receives one of these must not delete it.
HBRUSH TdxBarPainter::DownedSelectedItemBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TdxBarPainter::SelectedItemBrush() const { return GetSysColorBrush(COLOR_HIGHLIGHT); }

// The window's brush comes before the look's own. ItemBrush puts the item's brush in front of
// both, so the order is item, window, look.
HBRUSH TdxBarPainter::BarBrush(const TdxBarItemControlDrawParams& P) const {
  return P.Window.BackgroundBrush ? P.Window.BackgroundBrush : ToolbarBrush();
}

HBRUSH TdxBarPainter::ItemBrush(const TdxBarItemControlDrawParams& P) const {
  return P.BackgroundBrush ? P.BackgroundBrush : BarBrush(P);
}

// Tells DrawItemImage whether to fill the glyph area with the item's brush instead of letting the
// window's background through. A pale entry counts at once, a check-mark entry goes by its state,
// and other items count when they bring a background brush of their own.
bool TdxBarPainter::ItemLooksDown(const TdxBarButtonLikeControlDrawParams& P) const {
  if (P.Light) return true;
  if (P.CheckMarkMode) return P.Down || P.DrawSelected || P.Pressed;
  return P.BackgroundBrush != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Primitives

void TdxBarPainter::FillItemBackground(const TdxBarItemControlDrawParams& P, HDC DC, bool Opaque, HBRUSH Brush,
                                       const TRect& R) const {
  // Both the flag and a brush are needed for a solid fill. A null brush with Opaque set is
  // therefore allowed and shows the bar's background, as does Opaque off with any brush.
  if (Opaque && Brush)
    FillRect(DC, &R, Brush);
  else
    DrawBarBackgroundUnder(P, DC, nullptr, R);
}

void TdxBarPainter::ApplyInnerEditRect(HWND Edit, const TRect& R) const {
  if (!Edit) return;
  // the formatting rectangle is in the edit window's own coordinates
  TRect r{0, 0, R.right - R.left, R.bottom - R.top};
  // ContentRectOf narrows the rectangle in place. EM_SETRECTNP then sets it without repainting the
  // edit, so a caller that needs the new layout on screen has to invalidate the window itself.
  ContentRectOf(r);
  RECT rc = r;
  SendMessage(Edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rc));
}

void TdxBarPainter::SelectAllInnerEditText(HWND Edit, bool Notify) const {
  if (!Edit) return;
  // The change notice goes to the edit's own window procedure, not to its parent. SendMessage
  // returns after it has been handled, so the selection below covers the text as the handler left
  // it.
  if (Notify) SendMessage(Edit, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(Edit));
  SendMessage(Edit, EM_SETSEL, 0, -1);
}

void TdxBarPainter::FrameItemBackground(const TdxBarItemControlDrawParams& P, HDC DC, bool Opaque, HBRUSH Brush,
                                        const TRect& R) const {
  // With a brush this is a plain one-pixel FrameRect. Without one there is no colour to frame
  // with, and the ring has to be cut out of the bar's background instead.
  if (Opaque && Brush) {
    FrameRect(DC, &R, Brush);
    return;
  }
  // The ring only: the inside is clipped out while the window's background is drawn.
  Integer saved = SaveDC(DC);
  // Keeps whatever is already drawn inside the ring. The surrounding SaveDC and RestoreDC take the
  // exclusion away again, so later drawing can reach the inside.
  ExcludeClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  FillItemBackground(P, DC, false, nullptr, R);
  RestoreDC(DC, saved);
}

void TdxBarPainter::FillShadowRect(HDC DC, const TRect& R) const { FillRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW)); }

// R comes back one pixel smaller on each side, so that the caller goes on drawing inside the edge.
// PaintButtonItem relies on this for lowered buttons.
void TdxBarPainter::DrawSunkenEdge(HDC DC, TRect& R) const {
  DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&R, -1, -1);
}

void TdxBarPainter::DrawItemFrame(const TdxBarItemControlDrawParams&, HDC, bool, bool, bool, TRect) const {}

// The base look has no glyph frame. DrawItemImage calls this for every look, so a look adds its
// frame by overriding it, as the standard one does below.
void TdxBarPainter::DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams&, HDC, const TRect&, HBRUSH) const {}

void TdxBarPainter::DrawArrowMark(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Direction) const {
  // A third of the shorter side, but at least 2 pixels so the arrow stays visible in a tiny part:
  // a part of 16 by 12 gives 4.
  Integer size = std::max<Integer>(2, std::min(R.right - R.left, R.bottom - R.top) / 3);
  DrawArrowMarkEx(DC, R, Color, Enabled, size, Direction);
}

void TdxBarPainter::DrawArrowMarkEx(HDC DC, const TRect& R, TColor Color, bool Enabled, Integer Size,
                                    Integer Direction, bool NoEmboss, bool Highlighted) const {
  TColor c = Color;
  // Resolves clDefault first. The highlighted colour is the highlight text, except with a white
  // button face, where the button face itself is used. A colour passed in by the caller is kept
  // and Highlighted then has no effect.
  if (c == clDefault) c = !Highlighted ? SysColor(COLOR_BTNTEXT) : IsButtonFaceWhite() ? SysColor(COLOR_BTNFACE)
                                                                                        : SysColor(COLOR_HIGHLIGHTTEXT);
  // Being disabled overrides any colour, including one given by the caller.
  if (!Enabled) c = SysColor(COLOR_BTNSHADOW);
  Integer cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  auto draw = [&](TColor Pen, Integer Shift) {
    TPenScope pen(DC, Pen);
    for (Integer i = 0; i < Size; ++i) {
      // With Size 4 around (10, 10), the down arrow's first row is y = 8 from x = 7 to 13 and its
      // last is the single pixel (10, 11). Each row loses one pixel on both sides, so the base is
      // 2 * Size - 1 wide. Any Direction other than 1 gives the same shape turned to the right.
      if (Direction == 1)  // down: rows narrowing from the top
        Line(DC, cx - Size + 1 + i + Shift, cy - Size / 2 + i + Shift, cx + Size - i + Shift, cy - Size / 2 + i + Shift);
      else  // right: columns narrowing from the left
        Line(DC, cx - Size / 2 + i + Shift, cy - Size + 1 + i + Shift, cx - Size / 2 + i + Shift, cy + Size - i + Shift);
    }
  };
  // The emboss: a highlight copy one pixel down and right, under the arrow.
  if (!Enabled && !NoEmboss) draw(SysColor(COLOR_BTNHIGHLIGHT), 1);
  // Drawn last so that the arrow covers the emboss and leaves just its lower right edge showing.
  draw(c, 0);
}

// ---------------------------------------------------------------------------------------------
// Captions

void TdxBarPainter::DrawItemText(const TdxBarItemControlDrawParams& P, HDC DC, UINT Format, bool Flat, bool Clip,
                                 bool Vertical, bool Selected, bool Enabled, Integer Alignment, TRect R,
                                 const String& Text) const {
  // The pass below changes text colour, background mode and, for clipped vertical text, the clip
  // region. The guard puts them all back however the method is left.
  Integer saved = SaveDC(DC);
  TdxBarFinally restore{[&] { RestoreDC(DC, saved); }};
  if (!Clip) Format |= DT_NOCLIP;
  String text = Text;
  Integer accel = 0, offset = 0, beforeAccel = 0, accelWidth = 0, underlineX = 0;
  SIZE ext{};
  TEXTMETRIC tm{};
  GetTextMetrics(DC, &tm);
  if (Vertical) {
    // Vertical text is drawn by ExtTextOut, which does not see Format, so clipping has to be done
    // through the DC.
    if (Clip) IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    // The result is used as a 1-based position: accel - 1 characters lie before the underlined
    // one, and 0 means there is nothing to underline.
    accel = AccelCharPosition(text, true);
    GetTextExtentPoint32(DC, text.c_str(), static_cast<int>(text.size()), &ext);
    Integer h = R.bottom - R.top;
    // Places the text along the height, since its length ext.cx now runs downward. In a height of
    // 100 a text of 40 starts at 30 when centred, at 60 when aligned to the end and at 0
    // otherwise.
    offset = Alignment == 1 ? (h - ext.cx) / 2 : Alignment == 2 ? h - ext.cx : 0;
    // The text runs downward; its descent side faces left, so the underline lies left of the baseline.
    underlineX = (R.left + R.right - ext.cy) / 2 + tm.tmDescent - 2;
    // The font in the DC is expected to be turned already, so the text spreads left from its
    // origin. With a width of 20 and a text height of 14 the origin moves 17 to the right and the
    // text fills 3 to 17, centred. The underline position is computed before this because it needs
    // the edges as they were.
    OffsetRect(&R, (R.right - R.left + ext.cy) / 2, offset);
    // Measures the text before the access key and then that one character. The two widths become
    // the start and the length of the underline drawn by hand beside the turned text.
    if (accel > 0) {
      Format |= DT_NOPREFIX;
      SIZE s{};
      GetTextExtentPoint32(DC, text.c_str(), accel - 1, &s);
      beforeAccel = s.cx;
      GetTextExtentPoint32(DC, text.c_str() + accel - 1, 1, &s);
      accelWidth = s.cx;
    }
  } else {
    static const UINT align[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The clamp keeps an unexpected alignment inside the table. DT_VCENTER takes effect for
    // single-line text, so callers pass DT_SINGLELINE in Format.
    Format |= align[std::clamp<Integer>(Alignment, 0, 2)] | DT_VCENTER;
  }
  TColor c1, c2;
  // The caller's Flat wish counts just in a flat look; elsewhere the selected and greyed colours
  // of the raised look apply.
  ItemTextColors(P, Enabled, Selected, Flat && IsFlatStyle(), c1, c2);
  SetBkMode(DC, TRANSPARENT);
  auto draw = [&](TColor Color, Integer Shift) {
    SetTextColor(DC, ColorToRGB(Color));
    TRect r = R;
    OffsetRect(&r, Shift, Shift);
    if (Vertical) {
      ExtTextOut(DC, r.left, r.top, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      // ExtTextOut draws no access key underline, so it is added as a vertical line in the same
      // colour and with the same shift as the text.
      if (accel > 0) {
        TPenScope pen(DC, Color);
        Integer y = r.top + beforeAccel;
        Line(DC, underlineX + Shift, y, underlineX + Shift, y + accelWidth);
      }
    } else {
      DrawText(DC, text.c_str(), static_cast<int>(text.size()), &r, Format);
    }
  };
  // The shifted copy has to come first: the second pass covers it, leaving the light edge that
  // makes a greyed caption look engraved.
  if (c1 != c2) draw(c1, 1);
  draw(c1 != c2 ? c2 : c1, 0);
}

void TdxBarPainter::DrawItemCaptionText(const TdxBarItemControlDrawParams& P, TRect R, UINT Format,
                                        Integer Alignment) const {
  // Draws in the flat colours and without clipping. Turned bars, paint type 2, go through the
  // vertical path of DrawItemText.
  DrawItemText(P, P.DC, Format, true, false, P.PaintType == 2, P.DrawSelected, P.Enabled, Alignment, R, P.Caption);
}

// Draws up to three texts in the caption cell: a two-line description, the caption above it and
// the shortcut at the right. R is a copy, and its bottom moves up once the description has taken
// its share.
void TdxBarPainter::DrawMenuCaption(const TdxBarItemControlDrawParams& P, TRect R) const {
  HDC dc = P.DC;
  bool drawn = false;
  if (P.ShowDescriptions && !P.Description.empty()) {
    SIZE t{};
    GetTextExtentPoint32(dc, "Wg", 2, &t);
    // The two lines sit at the bottom of the row.
    Integer H = R.bottom - R.top;
    TRect d = R;
    // Three text lines are assumed in the row and the spare height is split into quarters, two of
    // them below the description. With H = 60 and a line of 13 the spare is 21, a quarter is 5,
    // and the description starts 36 above the bottom and ends 10 above it.
    d.top = R.bottom - ((H - 3 * t.cy) / 4) * 2 - 2 * t.cy;
    // Keeps a strip of the text size free at the right, so the description ends before the row
    // does.
    d.right = R.right - P.Window.TextSize;
    // Word-wrapped into at most two lines; the rest joins the second line.
    std::vector<String> words;
    for (size_t i = 0; i < P.Description.size();) {
      size_t j = P.Description.find(' ', i);
      if (j == String::npos) j = P.Description.size();
      // The test drops the empty pieces that several blanks in a row or a leading blank would
      // give. After the last word i passes the end and the loop stops.
      if (j > i) words.push_back(P.Description.substr(i, j - i));
      i = j + 1;
    }
    String first, rest;
    Integer width = d.right - d.left;
    size_t k = 0;
    // Words go into the first line as long as they fit. k is declared outside the loop because the
    // second line carries on from the word that did not.
    for (; k < words.size(); ++k) {
      String next = first.empty() ? words[k] : first + " " + words[k];
      SIZE s{};
      GetTextExtentPoint32(dc, next.c_str(), static_cast<int>(next.size()), &s);
      // The first word is taken even if it is too wide by itself. Otherwise the first line would
      // stay empty; the ellipsis format shortens it when it is drawn.
      if (s.cx > width && !first.empty()) break;
      first = next;
    }
    for (; k < words.size(); ++k) rest += (rest.empty() ? "" : " ") + words[k];
    TRect line = d;
    line.bottom = line.top + t.cy;
    DrawItemText(P, dc, DT_SINGLELINE | DT_END_ELLIPSIS, true, true, false, P.DrawSelected, P.Enabled, 0, line, first);
    if (!rest.empty()) {
      OffsetRect(&line, 0, t.cy);
      DrawItemText(P, dc, DT_SINGLELINE | DT_END_ELLIPSIS, true, true, false, P.DrawSelected, P.Enabled, 0, line,
                   rest);
    }
    // The caption, and the shortcut further down, are centred in what remains above the
    // description.
    R.bottom = d.top;
    // The caption above a description stands out in bold.
    LOGFONT lf{};
    // The bold font is a copy of the one in the DC with a new weight, so size and face stay the
    // same. If the font cannot be read, drawn stays false and the plain caption below is used.
    if (GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf)) {
      lf.lfWeight = FW_BOLD;
      HFONT bold = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(dc, bold);
      DrawItemText(P, dc, DT_SINGLELINE, true, false, false, P.DrawSelected, P.Enabled, 0, R, P.Caption);
      // The previous font goes back before the bold one is deleted, since a selected font must not
      // be deleted.
      SelectObject(dc, old);
      DeleteObject(bold);
      drawn = true;
    }
  }
  if (!drawn)
    DrawItemText(P, dc, DT_SINGLELINE, true, false, false, P.DrawSelected, P.Enabled, 0, R, P.Caption);
  if (P.ShowShortCuts && !P.ShortCutText.empty()) {
    // Aligned to the right, ending the text size plus 5 pixels before the cell's end. It uses the
    // shortened R, so it stands on the caption's line and not beside the description.
    TRect s = R;
    s.right -= P.Window.TextSize + 5;
    DrawItemText(P, dc, DT_SINGLELINE, true, false, false, P.DrawSelected, P.Enabled, 2, s, P.ShortCutText);
  }
}

// ---------------------------------------------------------------------------------------------
// Check marks

void TdxBarPainter::PaintTickShape(HDC, bool, Integer, Integer, Integer) const {}

void TdxBarPainter::DrawCenteredCheckMark(const TdxBarItemControlDrawParams& P, HDC DC, const TRect& R, Integer Kind,
                                          bool Down) const {
  // Kind 1 is the one kind that has a picture here, and an item that is not down shows no mark.
  if (!Down || Kind != 1) return;
  Integer s = 1;
  if (P.Font && P.Font->Size() >= 16) s = 2;
  // The tick takes up 9 by 7 units of s pixels. In a 16 by 16 cell at the origin with s = 1 it
  // starts at (3, 4). With a font size of 16 or more s is 2 and the mark doubles.
  PaintTickShape(DC, P.Enabled, (R.left + R.right - 9 * s) / 2, (R.top + R.bottom - 7 * s) / 2, s);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TdxBarPainter::ShiftPressedButtonContent(bool Down, bool Pressed, TRect& R) const {
  // Flat looks do not move their content. In the others one of the two states moves it by one
  // pixel, and both together move it by two unless the look is themed.
  if (IsFlatStyle()) return;
  if (Down || Pressed) OffsetRect(&R, 1, 1);
  if (Down && Pressed && !FlatOrThemedLook()) OffsetRect(&R, 1, 1);
}

Integer TdxBarPainter::SubMenuIconColumnWidth(Integer TextSize, bool LargeItems, bool InSubMenu, double Scale) const {
  (void)InSubMenu;
  // Large items start from 40 pixels times the screen's scale, so 1.25 gives 50; others start from
  // the text size. AdjustMenuItemHeight then changes the value in place, which keeps the icon
  // column in step with the row height.
  Integer w = LargeItems ? static_cast<Integer>(std::lround(40 * Scale)) : TextSize;
  AdjustMenuItemHeight(w);
  return w;
}

// The cell takes the row's full height. DrawItemSelection relies on that: the strips it fills
// above and below the cell are empty for this rectangle.
TRect TdxBarPainter::MenuIconCellRect(const TRect& ItemRect, Integer IconAreaSize) const {
  TRect r = ItemRect;
  r.right = r.left + IconAreaSize;
  return r;
}

void TdxBarPainter::PlaceGlyph(const TdxBarItemControlDrawParams& P, TSize G, TRect& R) const {
  TRect a = R;
  // The glyph is centred in both directions first. The layout below then moves it along a single
  // axis, so the other one stays centred.
  R.left = (a.left + a.right - G.cx) / 2;
  R.top = (a.top + a.bottom - G.cy) / 2;
  // Without a caption, or in a menu, there is nothing to make room for and the glyph stays in the
  // middle.
  if ((P.ViewStructure & 2) && P.PaintType != 1) {
    bool h = P.PaintType == 0;
    // On a turned bar the sides turn too: left becomes top, right becomes bottom, top becomes
    // right and bottom becomes left. Along the text the gap is 4 pixels, across it 2. In an area
    // from 0 to 60 a 20 pixel glyph with glRight on a horizontal bar starts at 36.
    switch (P.GlyphLayout) {
      case glLeft: h ? R.left = a.left + 4 : R.top = a.top + 4; break;
      case glRight: h ? R.left = a.right - 4 - G.cx : R.top = a.bottom - 4 - G.cy; break;
      case glTop: h ? R.top = a.top + 2 : R.left = a.right - 2 - G.cx; break;
      case glBottom: h ? R.top = a.bottom - 2 - G.cy : R.left = a.left + 2; break;
    }
  }
  // The size is put back last, because the steps above moved just the left and top edges.
  R.right = R.left + G.cx;
  R.bottom = R.top + G.cy;
}

TRect TdxBarPainter::DrawItemImageArea(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& Area) const {
  // Finds the image's size, scales it, places it, draws it through DrawItemImage and returns the
  // final rectangle, which the callers use to lay out the caption. The 16 by 16 default serves
  // items without any picture, such as check marks.
  TSize g{16, 16};
  if (P.Glyph && !P.Glyph->Empty())
    g = TSize{P.Glyph->Width(), P.Glyph->Height()};
  else if (P.Images)
    g = TSize{P.Images->Width(), P.Images->Height()};
  else if (P.ViewSize == 2)
    g = TSize{20, 20};
  // Large icons on a toolbar: a small image is drawn twice its size; one from the large
  // images (list or glyph) keeps its own.
  if (P.ViewSize == 1 && P.PaintType != 1) {
    TdxBarManager* m = P.ItemControl ? P.ItemControl->BarManager() : nullptr;
    TdxBarItem* item = P.ItemControl ? P.ItemControl->Item() : nullptr;
    // True when the image really comes from the large set: the image list is the manager's large
    // one and no glyph takes precedence, or the glyph is the item's own large glyph. Without a
    // manager it is false and the image is doubled, 16 becoming 32.
    bool fromLarge = m && ((P.Images && P.Images == m->LargeImages() && !(P.Glyph && !P.Glyph->Empty())) ||
                           (item && P.Glyph && P.Glyph == item->LargeGlyph()));
    if (!fromLarge) g = TSize{g.cx * 2, g.cy * 2};
  }
  // Menus stretch their images with the screen's scale; an image that would sit half a pixel off
  // in both directions loses a pixel instead.
  if (P.PaintType == 1 && P.ItemControl && P.ItemControl->BarManager() &&
      P.ItemControl->BarManager()->StretchGlyphs()) {
    double s = P.Window.ScaleFactor;
    g = TSize{static_cast<Integer>(std::lround(g.cx * s)), static_cast<Integer>(std::lround(g.cy * s))};
    // A glyph of 24 in a cell of 29 by 29 leaves 5 pixels each way, which cannot be split evenly.
    // At 23 it leaves 6, three on every side. If one direction is even already, the size is kept.
    if ((Area.right - Area.left - g.cx) % 2 != 0 && (Area.bottom - Area.top - g.cy) % 2 != 0) {
      --g.cx;
      --g.cy;
    }
  }
  TRect r = Area;
  // GlyphLayout matters for the large size on a toolbar. Everything else is centred in the area.
  if (P.ViewSize == 2 && P.PaintType != 1) {
    PlaceGlyph(P, g, r);
  } else {
    r.left = (Area.left + Area.right - g.cx) / 2;
    r.top = (Area.top + Area.bottom - g.cy) / 2;
    r.right = r.left + g.cx;
    r.bottom = r.top + g.cy;
  }
  Integer shift = P.Pressed ? PressedGlyphShift() : P.DrawSelected ? SelectedGlyphShift(P.Pressed) : 0;
  // A button that is down but neither pressed nor hot has no shift from the line above, so it gets
  // the pressed one here.
  if (P.Down && !P.Pressed && !P.DrawSelected) shift = PressedGlyphShift();
  OffsetRect(&r, shift, shift);
  // Stores the bounds after the shift, so the view info describes the place where the image is
  // really drawn.
  if (P.ItemControl) P.ItemControl->ViewInfo()->SetImageBounds(r);
  DrawItemImage(P, DC, r, Area);
  return r;
}

TRect TdxBarPainter::DrawControlGlyph(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& Area) const {
  // Works on a copy so that the view size and structure asked from the control reach
  // DrawItemImageArea without changing the caller's parameters.
  TdxBarButtonLikeControlDrawParams own = P;
  if (P.ItemControl) {
    own.ViewStructure = P.ItemControl->CalcViewStructure();
    own.ViewSize = P.ItemControl->ViewSize();
  }
  return DrawItemImageArea(own, DC, Area);
}

Integer TdxBarPainter::QuickCustomizationCheckRect(TdxBarItemControl* C, HDC DC, bool Selected, TRect& R) const {
  (void)C, (void)DC, (void)Selected;
  // The check cell is a square as high as the row: a row of 22 gives a width of 22, which is also
  // returned.
  Integer w = R.bottom - R.top;
  R.right = R.left + w;
  return w;
}

void TdxBarPainter::DrawItemImage(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& ImageRect,
                                  const TRect& Area) const {
  TRect glyphRect = Area;
  // The glyph area is narrowed by a pixel on each side if the image still fits with a one-pixel
  // margin. A 16 by 16 image needs an area of at least 18 by 18; in a smaller one the frame uses
  // the whole area.
  if (Area.right - Area.left >= ImageRect.right - ImageRect.left + 2 &&
      Area.bottom - Area.top >= ImageRect.bottom - ImageRect.top + 2)
    InflateRect(&glyphRect, -1, -1);
  HBRUSH brush = ItemBackgroundBrush(P);
  // The themed background lies under the image and is drawn first. In the other looks the area is
  // filled first, then comes the image, and the frame follows at the end of the method so that the
  // image cannot cover it.
  if (UsesThemedBackground()) DrawItemGlyphFrame(P, DC, glyphRect, brush);
  if (!UsesThemedBackground()) FillItemBackground(P, DC, ItemLooksDown(P) || P.Down, brush, glyphRect);
  // A check-mark entry shows its tick in place of an image, even if it has one.
  if (P.CheckMarkMode) {
    DrawCenteredCheckMark(P, DC, Area, 1, P.Down);
  } else if ((P.Glyph && !P.Glyph->Empty()) || ImageIndexValid(P.Images, P.ImageIndex)) {
    TdxBarManager* m = P.ItemControl ? P.ItemControl->BarManager() : nullptr;
    TdxBarGlyphSource source;
    source.Glyph = P.Glyph;
    source.Images = P.Images;
    source.ImageIndex = P.ImageIndex;
    // Without a manager the source keeps its own defaults for transparency and smoothing.
    if (m) {
      source.ImageListBkColor = m->ImageListBkColor();
      source.UseLeftBottomPixelAsTransparent = m->ImageOptions()->UseLeftBottomPixelAsTransparent();
      source.Smooth = m->ImageOptions()->SmoothGlyphs();
    }
    TdxBarGlyphDrawFlags flags;
    flags.HasReadyImage = P.HasReadyImage;
    flags.FadesDisabledImages = FadesDisabledImages(m);
    flags.FlatImageStyle = FlatImageStyle();
    flags.FlatHotImages = FlatHotImages();
    flags.HotGlyph = P.HotGlyph;
    flags.Selected = P.DrawSelected;
    flags.Down = P.Down;
    flags.Pressed = P.Pressed;
    // The glyph's own cache only when the manager caches glyphs.
    // The background is already filled: the glyph is drawn over it.
    DrawBarItemGlyph(P.ImageCache ? P.ItemControl : nullptr, DC, ImageRect, nullptr, source, flags);
  }
  if (!UsesThemedBackground()) DrawItemGlyphFrame(P, DC, glyphRect, brush);
}

void TdxBarPainter::DrawGlyph(const TdxBarItemControlDrawParams& P, HDC DC, const TRect& ImageRect,
                              TcxGlyphDrawState State) const {
  // An empty bitmap is treated as no glyph at all, so that the image list gets its turn.
  TBitmap* glyph = P.Glyph && !P.Glyph->Empty() ? P.Glyph : nullptr;
  // The lifted look draws a shadow outside the image: never cached.
  if (P.ImageCache && State != gdsShadowed)
    P.ImageCache->Draw(DC, ImageRect, State, glyph, P.Images, P.ImageIndex);
  else
    DrawStatefulGlyph(DC, ImageRect, ImageRect, glyph, P.Images, P.ImageIndex, State);
}

TdxCachedImageOptions::TdxCachedImageOptions() = default;
TdxCachedImageOptions::~TdxCachedImageOptions() = default;

bool TdxCachedImageOptions::Fits(TcxGlyphDrawState State, TBitmap* Glyph, TCustomImageList* Images,
                                 Integer ImageIndex, TSize Size, TcxStretch Stretch, TColor KeyColor,
                                 TcxGlyphKey GlyphKey) const {
  // The kept bitmap serves a request that matches in every respect: state, stretch, both keys,
  // size and source. One difference is enough to compose it anew.
  if (!FValid || !FBitmap || FBitmap->Empty() || FState != State) return false;
  if (FStretch != Stretch || FKeyColor != KeyColor || FGlyphKey != GlyphKey) return false;
  if (FBitmap->Width() != Size.cx || FBitmap->Height() != Size.cy) return false;
  // Pictures are compared by address and index, not by content, so one redrawn in place still fits
  // while FValid is set. With a glyph the image list is not compared, since the glyph is what gets
  // drawn.
  return Glyph ? FGlyph == Glyph : !FGlyph && FImages == Images && FImageIndex == ImageIndex;
}

void TdxCachedImageOptions::Draw(HDC DC, const TRect& R, TcxGlyphDrawState State, TBitmap* Glyph,
                                 TCustomImageList* Images, Integer ImageIndex, TcxStretch Stretch,
                                 TColor KeyColor, TcxGlyphKey GlyphKey) {
  TSize size{R.right - R.left, R.bottom - R.top};
  // Nothing to draw: an empty rectangle, or neither a glyph nor a usable list index. Returning
  // here also leaves the kept bitmap alone.
  if (size.cx <= 0 || size.cy <= 0 || (!Glyph && (!Images || ImageIndex < 0))) return;
  if (!Fits(State, Glyph, Images, ImageIndex, size, Stretch, KeyColor, GlyphKey)) {
    // The state's picture over nothing: its pixels keep their own coverage in the alpha channel.
    FBitmap = std::make_unique<TcxBitmap>(size.cx, size.cy, pf32bit);
    TRect all{0, 0, size.cx, size.cy};
    // Drawn at the origin of the bitmap, not at R. The position is not part of the key, so the
    // same picture can be reused anywhere on the bar.
    DrawStatefulGlyph(FBitmap->Canvas()->Handle(), all, all, Glyph, Images, ImageIndex, State, Stretch, nullptr,
                      KeyColor, GlyphKey);
    FState = State;
    FStretch = Stretch;
    FKeyColor = KeyColor;
    FGlyphKey = GlyphKey;
    FGlyph = Glyph;
    // With a glyph the list and index are stored as absent, matching the way Fits compares. That
    // way a later request for the list image cannot be taken for this one.
    FImages = Glyph ? nullptr : Images;
    FImageIndex = Glyph ? -1 : ImageIndex;
    FValid = true;
    // Goes up each time the picture is composed and not on reuse, so it shows how well the cache
    // works.
    ++FComposeCount;
  }
  // Runs for a new and for a kept bitmap alike. Source and target have the same size, as Fits has
  // checked, so nothing is stretched here.
  AlphaBlendBitmapOnDC(DC, FBitmap.get(), R, TRect{0, 0, size.cx, size.cy});
}

Integer TdxBarPainter::LargeButtonGlyphLayout(const TdxBarButtonLikeControlDrawParams& P, const TRect& GlyphRect,
                                              TRect& TextRect) const {
  // Moves the one edge of TextRect that faces the glyph and returns the alignment DrawItemText
  // expects: 0 start, 1 centre, 2 end. Beside the glyph there is a gap of 3 pixels, above or below
  // it none. The press shift is not applied here, because PaintButtonItem has already moved the
  // whole content for this size.
  if (P.ViewSize == 2) {
    bool h = P.PaintType == 0;
    switch (P.GlyphLayout) {
      case glLeft:
        h ? TextRect.left = GlyphRect.right + 3 : TextRect.top = GlyphRect.bottom + 3;
        return 0;
      case glRight:
        h ? TextRect.right = GlyphRect.left - 3 : TextRect.bottom = GlyphRect.top - 3;
        return 2;
      case glTop:
        h ? TextRect.top = GlyphRect.bottom : TextRect.right = GlyphRect.left;
        return 1;
      case glBottom:
        h ? TextRect.bottom = GlyphRect.top : TextRect.left = GlyphRect.right;
        return 1;
    }
  }
  if (P.PaintType == 0)
    TextRect.left += (P.ViewStructure & 1) ? P.GlyphSize.cx : 4;
  else
    TextRect.top += (P.ViewStructure & 1) ? P.GlyphSize.cy : 4;
  // For the small sizes the image has its own shift from DrawItemImageArea, so the caption is
  // moved separately here.
  ShiftPressedButtonContent(P.Down, P.Pressed, TextRect);
  return 0;
}

void TdxBarPainter::CalculateDropDownButtonParts(const TdxBarButtonLikeControlDrawParams& P, TRect Parts[2],
                                                 const TRect& R) const {
  // For a button that is not split both parts are the whole rectangle, so a hit test on either
  // covers the button.
  Parts[0] = Parts[1] = R;
  if (!P.SplitDropDown()) return;
  // The lower limit keeps the arrow part inside a button narrower than the arrow. For a button
  // from 0 to 40 and an arrow width of 11 the parts are 0 to 29 and 29 to 40, without a gap.
  Parts[1].left = std::max<Integer>(R.left, Parts[1].right - P.DropDownArrowSize.cx);
  Parts[0].right = Parts[1].left;
}

bool TdxBarPainter::IsDropDownPartOpaque(const TdxBarButtonLikeControlDrawParams& P) const {
  // Decides whether the arrow part gets a solid fill or lets the bar's background through. Looks
  // that are not flat fill it for pale entries alone.
  return P.Light || (IsFlatStyle() && (P.DroppedDown || P.DrawSelected));
}

bool TdxBarPainter::IsDropDownArrowHighlighted(const TdxBarButtonLikeControlDrawParams& P) const {
  // Within the flat look the highlight is needed where the arrow stands on a dark fill: a selected
  // part with a white button face, or an open entry in a menu. On a toolbar an open part is left
  // out.
  if (IsFlatStyle())
    return (IsButtonFaceWhite() && P.DrawSelected && (P.PaintType == 1 || !P.DroppedDown)) ||
           (P.DroppedDown && P.PaintType == 1);
  return FlatOrThemedLook() && P.DroppedDown;
}

void TdxBarPainter::PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                                HBRUSH Brush) const {
  TRect r = R;
  // The flat look takes in the pixel left of the part, so the seam to the main part is filled as
  // well. An open part on a flat toolbar keeps what is already drawn there.
  if (IsFlatStyle() && P.PaintType != 1) {
    r.left -= 1;
    if (P.DroppedDown) return;
  }
  FillItemBackground(P, P.DC, IsDropDownPartOpaque(P), Brush, r);
}

void TdxBarPainter::PaintDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, TRect R) const {
  // The arrow follows the pressed look of an open part. On a toolbar this needs a part wider than
  // 9 pixels.
  if (!FlatOrThemedLook() && P.DroppedDown && (R.right - R.left > 9 || P.PaintType == 1)) OffsetRect(&R, 1, 1);
  TColor c = P.StyleTextColor;
  if (IsDropDownArrowHighlighted(P)) c = SysColor(COLOR_HIGHLIGHTTEXT);
  // The arrow can be greyed while the button itself is usable, because either flag is enough to
  // disable it.
  bool enabled = P.Enabled && P.DropDownEnabled;
  if (P.PaintType == 1)
    DrawArrowMarkEx(P.DC, R, c, enabled, P.DropDownArrowSize.cy, 3);
  else
    DrawArrowMark(P.DC, R, c, enabled, 1);
}

void TdxBarPainter::PaintSplitDropDownPart(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  TRect part = R;
  // The part is cut from the right end with the same width that PaintButtonItem takes off the
  // content, so caption and arrow part meet without overlapping.
  part.left = part.right - P.DropDownArrowSize.cx;
  PaintDropDownPartBackground(P, part, ItemPartBrush(P));
  PaintDropDownArrow(P, part);
}

void TdxBarPainter::PaintInlineDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  // An arrow drawn inside the button: down on a horizontal toolbar, right in menus and on
  // vertical toolbars, in a strip measured from the row's text size.
  TRect part = R;
  Integer size = P.DropDownArrowSize.cy;
  bool highlighted;
  if (P.PaintType == 1) {
    // The strip is the text size less the arrow size wide: a TextSize of 22 and a size of 4 leave
    // 18 pixels, in whose middle the arrow is drawn.
    part.left = part.right + size - P.Window.TextSize;
    highlighted = P.DrawSelected && !FlatAndNotHighContrast();
  } else {
    ShiftPressedButtonContent(!P.Down, P.DroppedDown, part);
    Integer fontHeight = P.Font ? P.Font->Height() : 0;
    if (!P.Font) {
      TEXTMETRIC tm{};
      GetTextMetrics(P.DC, &tm);
      // Negative, to agree with the sign in which the sums below expect the font height. With -11
      // and a text size of 22 the strip is 5 + 11 = 16 pixels long.
      fontHeight = -(tm.tmHeight - tm.tmInternalLeading);
    }
    if (P.PaintType == 2)
      part.top = part.bottom + fontHeight / 2 - P.Window.TextSize / 2;
    else
      part.left = part.right + fontHeight / 2 - P.Window.TextSize / 2;
    highlighted = P.SelectedTextColors;
    // On a toolbar the arrow is one pixel smaller than the same item's arrow in a menu.
    --size;
  }
  DrawArrowMarkEx(P.DC, part, ItemStyleTextColor(P), P.Enabled, size, P.PaintType == 0 ? 1 : 3, IsFlatStyle(),
                  highlighted);
}

void TdxBarPainter::PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  TRect rect = R;
  // The edge shrinks rect, so everything that follows is laid out inside it.
  if (P.Lowered) DrawSunkenEdge(P.DC, rect);
  // A menu row is painted in layers: the selection across the row, then the icon cell, the caption
  // and the arrow. DrawItemSelection has to come first, since it fills the area where caption and
  // arrow go.
  if (P.PaintType == 1) {
    DrawItemSelection(P, rect);
    TRect icon = MenuIconCellRect(rect, P.Window.IconAreaSize);
    if ((P.ViewStructure & 1) || P.CheckMarkMode) DrawItemImageArea(P, P.DC, icon);
    DrawMenuCaption(P, MenuCaptionCellRect(P, rect));
    if (P.IsDropDown && P.DropDownEnabled) PaintInlineDropDownArrow(P, rect);
    return;
  }
  TRect content = rect;
  // The room for an arrow is taken off the right for a split button on any bar, and for an inline
  // arrow unless the bar is turned, where that arrow sits at the bottom.
  if (P.SplitDropDown()) content.right -= P.DropDownArrowSize.cx;
  else if (P.IsDropDown && P.PaintType != 2) content.right -= P.DropDownArrowSize.cx;
  if (P.ViewSize == 2) {
    InflateRect(&content, -1, -1);
    // The large size moves image and caption together here. LargeButtonGlyphLayout therefore
    // returns without a second shift for it.
    ShiftPressedButtonContent(P.Down, P.Pressed, content);
  }
  TRect area = content;
  // With a small icon and a caption the image gets just the first GlyphSize pixels, across the
  // bar's full thickness. Without a caption it has the whole content.
  if (P.ViewSize != 2 && (P.ViewStructure & 2)) {
    if (P.PaintType == 0) area.right = area.left + P.GlyphSize.cx;
    else area.bottom = area.top + P.GlyphSize.cy;
  }
  TRect image = area;
  // An item without an image still needs its frame, which DrawItemImage would otherwise draw. Here
  // the frame goes round the content instead of round the glyph.
  if (P.ViewStructure & 1)
    image = DrawItemImageArea(P, P.DC, area);
  else
    DrawItemGlyphFrame(P, P.DC, content, ItemBackgroundBrush(P));
  if (P.ViewStructure & 2) {
    TRect text = content;
    // Adjusts text to start beside the image and returns how to align it, so it has to run before
    // the caption is drawn.
    Integer alignment = LargeButtonGlyphLayout(P, image, text);
    // The flat looks' pressed fills are light on this platform's colours: their captions keep the
    // button text colour.
    DrawItemText(P, P.DC, DT_SINGLELINE, P.FlatTextColors || IsFlatStyle(), false, P.PaintType == 2,
                 P.SelectedTextColors, P.Enabled, alignment, text, P.Caption);
  }
  // A sub-item on the main menu is sized without room for an arrow and shows none.
  if (P.IsDropDown && !P.OnMainMenu) {
    if (P.SplitDropDown())
      PaintSplitDropDownPart(P, rect);
    else
      PaintInlineDropDownArrow(P, rect);
  }
}

// ---------------------------------------------------------------------------------------------
// Statics, separators, progress

void TdxBarPainter::PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const {
  // Indexed by border style; entry 0 is a placeholder, because the test below lets through 1 to 3.
  static const UINT edges[] = {0, BDR_SUNKENOUTER, BDR_RAISEDINNER, EDGE_ETCHED};
  if (P.BorderStyle > 0 && P.BorderStyle < 4) DrawEdge(P.DC, &R, edges[P.BorderStyle], BF_RECT);
  if (P.BorderStyle == 4) {
    // The bump, in the same two colours as the other borders: a raised ring around a sunken one.
    TRect outer = R, inner = R;
    InflateRect(&inner, -1, -1);
    DrawEdge(P.DC, &outer, BDR_RAISEDINNER, BF_RECT);
    DrawEdge(P.DC, &inner, BDR_SUNKENOUTER, BF_RECT);
  }
  // DrawEdge is called without BF_ADJUST and leaves R as it was. R is narrowed here by the same
  // widths that were drawn, so the caller continues with the content area.
  TRect w = StaticBorderWidths(P.BorderStyle);
  R.left += w.left;
  R.top += w.top;
  R.right -= w.right;
  R.bottom -= w.bottom;
}

void TdxBarPainter::PaintStaticItem(const TdxBarStaticLikeControlDrawParams& P, const TRect& R) const {
  PaintStaticBackground(P, R);
  // On a turned bar the content runs down the bar: the upright image first, the turned caption
  // below it, its start at the top.
  const bool turned = P.PaintType == 2;
  TRect text = R;
  // These references stand for the two ends of the text along the bar, so the steps below work for
  // upright and turned bars without two versions.
  LONG& start = turned ? text.top : text.left;
  LONG& end = turned ? text.bottom : text.right;
  // The image bit alone is not enough; there must be a filled glyph or an image list behind it.
  bool image = (P.ViewStructure & 1) && ((P.Glyph && !P.Glyph->Empty()) || P.Images);
  if (P.IsStatic && !image) {
    // Without an image the caption keeps a quarter of the text size off the edge it is aligned to.
    if (P.Alignment == taLeftJustify) start += P.Window.TextSize / 4;
    if (P.Alignment == taRightJustify) end -= 2;
  }
  if (image) {
    TSize g = P.Glyph && !P.Glyph->Empty() ? TSize{P.Glyph->Width(), P.Glyph->Height()}
                                           : TSize{P.Images->Width(), P.Images->Height()};
    TRect img = turned ? TRect{(R.left + R.right - g.cx) / 2, R.top + 2, 0, 0}
                       : TRect{R.left + 2, (R.top + R.bottom - g.cy) / 2, 0, 0};
    // The initialisers above set just the top left corner, two pixels from the bar's start and
    // centred across it. The size is added here.
    img.right = img.left + g.cx;
    img.bottom = img.top + g.cy;
    DrawGlyph(P, P.DC, img, P.Enabled ? gdsNormal : gdsDisabled);
    // The caption begins two pixels after the image. This replaces the edge margin above, which
    // applies to items without an image.
    start = (turned ? img.bottom : img.right) + 2;
  }
  if (P.ViewStructure & 2) {
    Integer alignment = P.Alignment == taLeftJustify ? 0 : P.Alignment == taRightJustify ? 2 : 1;
    // Statics bring their own spacing from the steps above, while captions of separators use the
    // look's margins. The left margin is applied to the start, which on a turned bar is the top.
    TRect m = P.IsStatic ? TRect{0, 0, 0, 0} : SeparatorTextMargins();
    start += m.left;
    DrawItemText(P, P.DC, DT_SINGLELINE, true, true, P.PaintType == 2, false, P.Enabled, alignment, text, P.Caption);
  }
}

void TdxBarPainter::PaintStaticControl(const TdxBarStaticLikeControlDrawParams& P, const TRect& R,
                                       const TRect& Indents) const {
  TRect r = R;
  bool horizontal = P.PaintType != 2;
  // Three areas are cut from R: the indent before, the indent after and the control itself between
  // them. On a horizontal row the left and right indents count, on a turned bar the top and bottom
  // ones.
  TRect before = r, after = r;
  if (horizontal) {
    before.right = r.left + Indents.left;
    after.left = r.right - Indents.right;
    r.left += Indents.left;
    r.right -= Indents.right;
  } else {
    before.bottom = r.top + Indents.top;
    after.top = r.bottom - Indents.bottom;
    r.top += Indents.top;
    r.bottom -= Indents.bottom;
  }
  // The indents get the window's background, so the border drawn next encloses the control alone.
  FillItemBackground(P, P.DC, false, nullptr, before);
  FillItemBackground(P, P.DC, false, nullptr, after);
  // Draws the border and shrinks r to the inside, where the content is painted afterwards.
  PaintStaticBorder(P, r);
  // The control draws its own content (a progress control adds its bar).
  if (auto* control = dynamic_cast<TdxBarCustomStaticControl*>(P.ItemControl))
    control->DrawStaticContent(r);
  else
    PaintStaticItem(P, r);
}

void TdxBarPainter::PaintMenuSeparatorLine(HDC DC, const TRect& R) const {
  // Uses the top two pixels of R and ignores the rest of its height, so callers position the line
  // by the rectangle's top.
  TRect r{R.left, R.top, R.right, R.top + 2};
  DrawEdge(DC, &r, EDGE_ETCHED, BF_TOP);
}

void TdxBarPainter::PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                                          const TBackgroundProc& Background) const {
  // A background procedure takes precedence over the brush, and the look's toolbar brush is the
  // last resort.
  if (Background)
    Background(DC, R);
  else
    FillRect(DC, &R, Brush ? Brush : ToolbarBrush());
  TRect r = R;
  Integer o = ToolbarSeparatorLineOffset();
  // Horizontal describes the line, not the bar: PaintSeparatorItem passes true for a turned bar,
  // where separators lie across.
  if (Horizontal) {
    r.top = R.top + o;
    r.bottom = r.top + 2;
    DrawEdge(DC, &r, EDGE_ETCHED, BF_TOP);
  } else {
    r.left = R.left + o;
    r.right = r.left + 2;
    DrawEdge(DC, &r, EDGE_ETCHED, BF_LEFT);
  }
}

void TdxBarPainter::PaintSeparatorItem(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const {
  if (P.ViewStructure & 2) {
    PaintSeparatorCaption(P, R);
    Integer t = MenuSeparatorThickness();
    // The first item shown has nothing above it to be separated from, so its upper line is left
    // out.
    if (!P.FirstShown) PaintMenuSeparatorLine(P.DC, TRect{R.left, R.top, R.right, R.top + t});
    PaintMenuSeparatorLine(P.DC, TRect{R.left, R.bottom - t, R.right, R.bottom});
  } else if (P.PaintType == 1) {
    FillItemBackground(P, P.DC, false, nullptr, R);
    TRect line = R;
    // The line starts three pixels after the icon column. Its top is one above the middle because
    // it is two pixels thick: in a gap from 0 to 8 it covers rows 3 and 4.
    line.left += P.Window.IconAreaSize + 3;
    line.top = (R.top + R.bottom) / 2 - 1;
    PaintMenuSeparatorLine(P.DC, line);
  } else {
    PaintToolbarSeparator(P.DC, P.PaintType == 2, BarBrush(P), R);
  }
}

void TdxBarPainter::PaintProgressBackground(const TdxBarProgressControlDrawParams& P, const TRect& R) const {
  FillRect(P.DC, &R, BarBrush(P));
}

void TdxBarPainter::PaintProgressBar(const TdxBarProgressControlDrawParams& P, const TRect& R) const {
  PaintProgressBackground(P, R);
  // A vertical bar runs from its top edge down, the others from the left edge rightwards.
  const bool vertical = P.PaintType == 2;
  TRect bar = R;
  if (vertical) {
    // The bar cannot be thicker than the room across it, and what is left over is split evenly on
    // both sides.
    Integer t = std::min<Integer>(P.BarThickness, R.right - R.left);
    bar.left = (R.left + R.right - t) / 2;
    bar.right = bar.left + t;
  } else {
    Integer t = std::min<Integer>(P.BarThickness, R.bottom - R.top);
    bar.top = (R.top + R.bottom - t) / 2;
    bar.bottom = bar.top + t;
  }
  TRect frame = bar;
  DrawEdge(P.DC, &frame, BDR_SUNKENOUTER, BF_RECT);
  // From here on frame is the inside of the sunken edge, so the fill does not touch the border.
  InflateRect(&frame, -1, -1);
  // An empty or reversed range has nothing to fill.
  if (P.Max <= P.Min || frame.right <= frame.left || frame.bottom <= frame.top) return;
  // The clamp needs Min to lie below Max, which the test above has made sure of. A position
  // outside the range shows an empty or a full bar.
  Integer pos = std::clamp(P.Position, P.Min, P.Max);
  Integer span = vertical ? frame.bottom - frame.top : frame.right - frame.left;
  // MulDiv multiplies in 64 bits, so a long span and a wide range do not overflow, and it rounds
  // to the nearest pixel: 1 of 3 over a span of 100 gives 33.
  Integer len = MulDiv(span, pos - P.Min, P.Max - P.Min);
  if (len <= 0) return;
  // Turns a stretch along the bar into a rectangle across the frame's full inner thickness, for
  // either direction.
  auto piece = [&](Integer From, Integer To) {
    return vertical ? TRect{frame.left, frame.top + From, frame.right, frame.top + To}
                    : TRect{frame.left + From, frame.top, frame.left + To, frame.bottom};
  };
  HBRUSH brush = CreateSolidBrush(ColorToRGB(P.BarColor != clDefault ? P.BarColor : ProgressBarColor()));
  // Frees the brush on the early return of the smooth bar as well as after the block loop.
  TdxBarFinally release{[brush] { DeleteObject(brush); }};
  if (P.Smooth) {
    FillProgressBarPart(P, piece(0, len), brush);
    return;
  }
  // Blocks two thirds of the bar's thickness long, 2 pixels apart; the last one ends at the length.
  Integer thickness = vertical ? frame.right - frame.left : frame.bottom - frame.top;
  // A thickness of 12 gives blocks of 8. A length of 25 is then drawn as 0 to 8, 10 to 18 and a
  // shortened 20 to 25. The lower limit of 1 keeps the blocks visible in a very thin bar.
  Integer block = std::max<Integer>(1, MulDiv(thickness, 2, 3));
  for (Integer at = 0; at < len; at += block + 2) PaintProgressBarFill(P, piece(at, std::min(at + block, len)), brush);
}

// ---------------------------------------------------------------------------------------------
// Bars

void TdxBarPainter::PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle, bool) const {
  FillRect(DC, &R, ToolbarBrush());
}

void TdxBarPainter::PaintDockBackground(HDC DC, const TRect& R, TdxBarDockingStyle) const {
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
}

void TdxBarPainter::FillBarBackground(HDC DC, HBRUSH Brush, const TRect& OriginRect, const TRect& DestRect, TBitmap*,
                                      TdxBarDockingStyle) const {
  POINT old{};
  // A patterned brush starts at the brush origin. Setting it to the corner of OriginRect lets
  // separately painted pieces of one bar join without a visible break. The old origin is put back
  // afterwards.
  SetBrushOrgEx(DC, OriginRect.left, OriginRect.top, &old);
  FillRect(DC, &DestRect, Brush);
  SetBrushOrgEx(DC, old.x, old.y, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Standard and enhanced looks

TdxBarPainter* TdxBarStandardPainter::CreatePainter(TObject*) const { return new TdxBarStandardPainter; }
TdxBarPainter* TdxBarEnhancedPainter::CreatePainter(TObject*) const { return new TdxBarEnhancedPainter; }

void TdxBarStandardPainter::FillShadowRect(HDC DC, const TRect& R) const {
  // The light copy one pixel down and right is drawn first, so the shadow line covers all but its
  // lower right edge.
  TRect r = R;
  OffsetRect(&r, 1, 1);
  FillRect(DC, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TdxBarStandardPainter::DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                                               HBRUSH Brush) const {
  // A selected check-mark entry in a menu gets no raised frame unless it is down.
  bool checkMenu = P.CheckMarkMode && P.PaintType == 1;
  if (P.Down || (P.DrawSelected && !checkMenu)) {
    // A button that opens its menu as a whole looks pressed while it is open. A split button does
    // not, because there the arrow part shows that state.
    bool sunken = P.Down || P.Pressed || (P.DroppedDown && !P.SplitDropDown());
    TRect r = R;
    // The frame is drawn on a copy, since R is constant and DrawEdge asks for a writable
    // rectangle.
    DrawEdge(DC, &r, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (R.right - R.left > 2 && R.bottom - R.top > 2) {
    // The ring goes with the glyph area: a control with a colour of its own keeps it up to the edge.
    FrameItemBackground(P, DC, P.Down || P.DrawSelected || P.Pressed || P.Light || ItemLooksDown(P), Brush, R);
  }
}

HBRUSH TdxBarStandardPainter::ItemBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const {
  // Down comes first and splits by selection. A disabled down item falls through to the item's own
  // brush at the end.
  if (P.Down && P.Enabled) return P.DrawSelected ? DownedSelectedItemBrush() : DownedItemBrush();
  // A down entry that cannot be used keeps the menu's brush under its check mark.
  if (P.DrawSelected && !P.Down && P.CheckMarkMode && P.PaintType == 1) return SelectedItemBrush();
  return ItemBrush(P);
}

void TdxBarStandardPainter::PaintTickShape(HDC DC, bool Enabled, Integer x, Integer y, Integer s) const {
  // One tick is a short arm down to (x + 3s, y + 4s) and a long arm up to (x + 8s, y - s). k moves
  // the copy down, so stacked strokes give the mark its thickness.
  auto stroke = [&](Integer k) {
    MoveToEx(DC, x + s, y + 2 * s + k, nullptr);
    LineTo(DC, x + 3 * s, y + 4 * s + k);
    LineTo(DC, x + 8 * s, y - s + k);
  };
  if (Enabled) {
    // On a black button face dark and light change places, so the mark stays visible.
    bool black = IsButtonFaceBlack();
    TColor dark = black ? clWhite : clBlack, light = black ? clBlack : clWhite;
    // k runs on through all three pens, so each colour continues below the last. With s = 1 the
    // first pen draws offset 0, the dark one offsets 1 and 2 and the light one offset 3.
    Integer k = 0;
    {
      TPenScope pen(DC, TColor(0xC0C0C0));
      for (Integer i = 0; i < s; ++i) stroke(k++);
    }
    {
      TPenScope pen(DC, dark);
      for (Integer i = 0; i < 2 * s; ++i) stroke(k++);
    }
    TPenScope pen(DC, light);
    for (Integer i = 0; i < s; ++i) stroke(k++);
    // Two short upright lines close the light outline at both ends of the tick.
    Line(DC, x + s - 1, y + 2 * s + 1, x + s - 1, y + 6 * s - 1);
    Line(DC, x + 8 * s, y - s + 2, x + 8 * s, y + 3 * s);
  } else {
    {
      TPenScope pen(DC, SysColor(COLOR_BTNSHADOW));
      // The disabled tick starts one pixel lower than the enabled one. The highlight lines that
      // follow run along the lower side of its long arm.
      for (Integer i = 0; i < 2 * s; ++i) stroke(1 + i);
    }
    TPenScope pen(DC, SysColor(COLOR_BTNHIGHLIGHT));
    for (Integer i = 0; i < s; ++i) {
      Line(DC, x + 3 * s + 1, y + 7 * s - i - 1, x + 9 * s, y + s - i);
      Line(DC, x + 4 * s, y + 7 * s - i, x + 9 * s, y + 2 * s - i);
    }
  }
}

void TdxBarStandardPainter::DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  auto* b = dynamic_cast<const TdxBarButtonLikeControlDrawParams*>(&P);
  // Other item types have no down state, so a failed cast counts as not down.
  bool down = b && b->Down;
  // The brush of the window wins over the look's selection brush.
  HBRUSH selected = P.Window.SelectedBrush ? P.Window.SelectedBrush : SelectedItemBrush();
  TRect icon = MenuIconCellRect(R, P.Window.IconAreaSize);
  bool opaque = P.DrawSelected || P.Light;
  // An index past the list's end shows nothing: the cell is lit like one without image.
  bool image = (P.Glyph && !P.Glyph->Empty()) || ImageIndexValid(P.Images, P.ImageIndex);
  // The icon cell joins the selection bar when it is empty and not down. With an image it keeps
  // the item's brush, and the raised glyph frame shows the selection instead.
  HBRUSH iconBrush = P.DrawSelected && !image && !down ? selected : ItemBrush(P);
  // This is the one-pixel column between icon cell and caption. The cell itself is not filled in
  // this method; PaintButtonItem has it painted by DrawItemImageArea for entries with an image or
  // a check mark.
  FillItemBackground(P, P.DC, opaque, iconBrush, TRect{icon.right, R.top, icon.right + 1, R.bottom});
  // This strip and the next cover what lies above and below the icon cell. They are empty when the
  // cell is as high as the row, and an empty rectangle paints nothing.
  FillItemBackground(P, P.DC, opaque, iconBrush, TRect{icon.left, R.top, icon.right, icon.top});
  FillItemBackground(P, P.DC, opaque, iconBrush, TRect{icon.left, icon.bottom, icon.right, R.bottom});
  FillItemBackground(P, P.DC, opaque, P.DrawSelected ? selected : ItemBrush(P),
                     TRect{icon.right + 1, R.top, R.right, R.bottom});
}

void TdxBarStandardPainter::DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected,
                                          bool, TRect R) const {
  // Without a selection the frame is painted in the bar's brush and not skipped, which wipes out
  // an edge left from an earlier state.
  if (Selected)
    DrawEdge(DC, &R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else
    FrameRect(DC, &R, BarBrush(P));
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, BarBrush(P));
}

void TdxBarStandardPainter::PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                                        HBRUSH Brush) const {
  // The fill comes first, since the edge drawn below would otherwise be covered.
  TdxBarPainter::PaintDropDownPartBackground(P, R, Brush);
  TRect r = R;
  if (P.DrawSelected) {
    DrawEdge(P.DC, &r, P.DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (P.PaintType == 1) {
    // An unselected entry in a menu shows an etched line on the border between its two parts, one
    // pixel to either side of R.left.
    TRect line{R.left - 1, R.top, R.left + 1, R.bottom};
    DrawEdge(P.DC, &line, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
  }
}


// ---------------------------------------------------------------------------------------------
// Bars and menus

void TdxBarPainter::PaintDockedBarFrame(HDC, HBRUSH, const TRect&, const TRect&, TdxBarDockingStyle, bool, bool,
                                        const TRect&, Integer) const {}
void TdxBarPainter::PaintFloatingBarFrame(HDC, const TRect&, HBRUSH, const TCustomdxBarControl*) const {}
TColor TdxBarPainter::CaptionButtonColor(Integer) const { return SysColor(COLOR_CAPTIONTEXT); }

TColor TdxBarPainter::FloatingCaptionColor(bool Active) const {
  return SysColor(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

TColor TdxBarPainter::FloatingCaptionTextColor() const { return SysColor(COLOR_CAPTIONTEXT); }

void TdxBarPainter::PaintFloatingCloseButton(HDC, const TRect&, Integer, bool) const {}

// The caption colour round the platform's close glyph, pushed while pressed.
void TdxBarStandardPainter::PaintFloatingCloseButton(HDC DC, const TRect& R, Integer State, bool Active) const {
  FrameSolid(DC, R, FloatingCaptionColor(Active));
  TRect glyph = R;
  InflateRect(&glyph, -1, -1);
  // State 2 is the pressed button; other states look alike in this look.
  DrawFrameControl(DC, &glyph, DFC_CAPTION, DFCS_CAPTIONCLOSE | (State == 2 ? DFCS_PUSHED : 0));
}

void TdxBarPainter::PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text,
                                            HFONT Font, bool Active, bool ShowClose, Integer CloseState,
                                            const TRect& Mark) const {
  // The line lies directly below Caption, outside of it, so the caller's rectangle needs one more
  // pixel under it.
  TRect line{Caption.left, Caption.bottom, Caption.right, Caption.bottom + 1};
  FillRect(DC, &line, Brush);
  TRect caption = Caption;
  if (FillsFloatingCaptionBackground()) PaintFloatingCaptionBackground(DC, caption, Brush);
  if (ShowClose) {
    // The close button is a square as high as the caption. Its width comes off the copy, which
    // keeps the text from running under it.
    Integer h = caption.bottom - caption.top;
    caption.right -= h;
    PaintFloatingCloseButton(DC, TRect{caption.right, caption.top, caption.right + h, caption.bottom}, CloseState,
                             Active);
  }
  Integer x = caption.left + 2;
  // An empty mark means that there is none, and the text keeps its two-pixel indent. Otherwise the
  // look moves the start or the end of the text past the mark.
  if (!IsRectEmpty(&Mark)) FloatingCaptionTextLeft(Mark, x, caption);
  if (caption.right <= caption.left) return;
  // The text goes through the shared bar canvas. The caption's font is lent to it for this
  // drawing only: whoever draws through the canvas next (the bar's items) finds its own font.
  TdxBarCanvas* shared = GetBarCanvas();
  TFont before;
  if (shared) {
    // The shared canvas is pointed at this DC before its font is noted, and the guard below undoes
    // both in the opposite order: font first, then the state.
    shared->PushDC(DC);
    before.Assign(shared->Font());
  }
  TdxBarFinally pop{[shared, &before] {
    if (!shared) return;
    shared->Font()->Assign(&before);
    shared->PopState();
  }};
  HDC dc = DC;
  HGDIOBJ old = nullptr;
  LOGFONT lf{};
  if (shared) {
    // The canvas gets a font newly created from the description of Font, so the caller's handle is
    // not handed over and stays the caller's.
    if (Font && GetObject(Font, sizeof(lf), &lf)) shared->Font()->SetHandle(CreateFontIndirect(&lf));
    // The handle is taken after the font has been set. The text measure and the output below must
    // use this same DC.
    dc = shared->Handle();
  } else if (Font) {
    old = SelectObject(DC, Font);
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SetTextColor(dc, ColorToRGB(FloatingCaptionTextColor()));
  SetBkColor(dc, ColorToRGB(FloatingCaptionColor(Active)));
  // If the look has already painted a caption background, the text goes over it transparently.
  // Otherwise ETO_OPAQUE fills the rest of the caption with the background colour in the same
  // call.
  UINT options = FillsFloatingCaptionBackground() ? ETO_CLIPPED : ETO_OPAQUE | ETO_CLIPPED;
  SetBkMode(dc, FillsFloatingCaptionBackground() ? TRANSPARENT : OPAQUE);
  // Centred by the font's full height: a caption from 0 to 18 and a text height of 13 put the text
  // at 2. Clipping keeps long titles inside the caption left over.
  ExtTextOut(dc, x, (caption.top + caption.bottom - tm.tmHeight) / 2, options, &caption, Text.c_str(),
             static_cast<UINT>(Text.size()), nullptr);
  // Set just when the font was selected directly; with the shared canvas the guard does the
  // restoring.
  if (old) SelectObject(DC, old);
}

TRect TdxBarPainter::FloatingCaptionMarkRect(const TRect& Caption, bool ShowClose) const {
  Integer h = Caption.bottom - Caption.top;
  // The mark stands left of the close button with one pixel between them. For a caption from 0 to
  // 100 that is 18 high it runs from 63 to 81, or from 82 to 100 without a button. The lower limit
  // keeps it inside a narrow caption.
  Integer right = Caption.right - (ShowClose ? h + 1 : 0);
  return TRect{std::max<Integer>(Caption.left, right - h), Caption.top, right, Caption.bottom};
}

void TdxBarPainter::FillRectWithColor(HDC DC, const TRect& R, TColor Color) const {
  // clNone means leave the background as it is, so no brush is made.
  if (Color == clNone) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

Integer TdxBarPainter::TextVerticalShift(const TdxBarItemControlDrawParams& P) const {
  // A font height can be negative, depending on how the size was given, hence the absolute value.
  // Without a font the DC's current one is measured, and without a DC the result is 0.
  if (P.Font) return std::abs(P.Font->Height()) / 2;
  TEXTMETRIC tm{};
  if (P.DC) GetTextMetrics(P.DC, &tm);
  return tm.tmHeight / 2;
}

HBRUSH TdxBarPainter::OwnerConnectorBrush(TdxBarManager*) const { return dxBarFlatBrush(1); }

void TdxBarPainter::SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize, Integer& ArrowWidth) const {
  ArrowWidth = MenuArrowWidthFromText(TextSize);
  SIZE zero{};
  GetTextExtentPoint32(DC, "0", 1, &zero);
  MarkSize = zero.cy + 1;
  Integer g = MenuMarkGlyphSize(MarkSize);
  // An odd glyph size sets the cell to twice the glyph plus 4, so a glyph of 7 gives 18. An even
  // one leaves the cell at the height of a digit plus 1.
  if (g % 2 != 0) MarkSize = 2 * g + 4;
}

Integer TdxBarPainter::DropDownPanelHeight() const { return GetSizeGripPanelHeight(); }

TRect TdxBarPainter::ScrollButtonRect(const TdxBarSubMenuControl* SubMenu, bool Top) const {
  if (!SubMenu) return TRect{};
  TRect items = SubMenu->ItemsRect();
  Integer h = SubMenu->ScrollStripHeight();
  // Skinned buttons have strips of their own outside the items. In the other looks the strips lie
  // over the first and last items, limited so that a very low menu does not push them past its
  // other end.
  if (UsesSkinScrollButtons())
    return Top ? TRect{items.left, items.top - h, items.right, items.top}
               : TRect{items.left, items.bottom, items.right, items.bottom + h};
  return Top ? TRect{items.left, items.top, items.right, std::min(items.bottom, items.top + h)}
             : TRect{items.left, std::max(items.top, items.bottom - h), items.right, items.bottom};
}

void TdxBarPainter::PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  // The first match decides: the bar's own bitmap, the status bar fill, the bar's own colour, then
  // the dock or the floating background. ShowsDockBackground repeats these tests, so a change here
  // has to be made there too. BarControl must not be null.
  TdxBar* bar = BarControl->Bar();
  if (bar && !bar->BackgroundBitmap()->Empty()) {
    TileBitmap(DC, R, bar->BackgroundBitmap());
    return;
  }
  TdxBarManager* m = BarControl->BarManager();
  // A picture set for all bars in the manager beats the status bar fill. Without a manager there
  // can be no such picture.
  if (bar && bar->IsStatusBarLike() && (!m || m->Backgrounds()->Bar()->Empty())) {
    BarControl->DrawStatusBarBackground(DC, R);
    return;
  }
  if (bar && bar->Color() != clDefault) {
    FillSolid(DC, R, bar->Color());
    return;
  }
  if (BarControl->DockingStyle() != dsNone)
    DrawDockedBarBackground(BarControl, DC, R);
  else
    DrawBarBitmapBackground(BarControl, DC, R);
}

void TdxBarPainter::DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  DrawBarBackgroundLayer(BarControl, DC, R);
}

void TdxBarPainter::DrawBarBackgroundLayer(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  BarControl->DrawBackgroundLayer(DC, R);
}

void TdxBarPainter::DrawDockedBarBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  BarControl->DrawDockBackground(DC, R);
}

bool TdxBarPainter::ShowsDockBackground(const TdxBarControl* BarControl) const {
  // Where PaintBarControlBackground reaches the dock: docked, and no picture or colour of its own.
  TdxBar* bar = BarControl ? BarControl->Bar() : nullptr;
  // A control without a bar reports false here, although it may be docked.
  if (!bar || BarControl->DockingStyle() == dsNone) return false;
  TdxBarManager* m = BarControl->BarManager();
  bool statusBarFill = bar->IsStatusBarLike() && (!m || m->Backgrounds()->Bar()->Empty());
  return bar->BackgroundBitmap()->Empty() && !statusBarFill && bar->Color() == clDefault;
}

TRect TdxBarPainter::ToolbarMarkRectByDocking(const TdxBarControl* BarControl) const {
  if (!BarControl) return TRect{};
  // A floating bar has its mark in the caption; a docked one has it at the end of its client area.
  if (BarControl->DockingStyle() == dsNone)
    return FloatingCaptionMarkRect(BarControl->FloatingCaptionRect(), BarControl->HasCloseButton());
  Integer m = BarControl->MarkAreaSize();
  if (m == 0) return TRect{};
  TRect c = BarControl->ClientRect();
  // The mark takes the last m pixels along the bar and the full thickness across it. An area size
  // of 0 has already returned an empty rectangle.
  return BarControl->IsVertical() ? TRect{0, c.bottom - m, c.right, c.bottom} : TRect{c.right - m, 0, c.right, c.bottom};
}

TRect TdxBarStandardPainter::FloatingCaptionMarkRect(const TRect& Caption, bool) const {
  // In this look the mark sits at the left end of the caption, at most 13 pixels wide, so the
  // close button at the other end does not matter.
  return TRect{Caption.left, Caption.top, std::min<Integer>(Caption.right, Caption.left + 13), Caption.bottom};
}

void TdxBarFlatPainter::FloatingCaptionTextLeft(const TRect& Mark, Integer& X, TRect& Caption) const {
  // Here the mark is at the right, so the text keeps its start, four pixels in, and the caption is
  // cut off where the mark begins.
  X = Caption.left + 2 + 2;
  Caption.right = std::min<Integer>(Caption.right, Mark.left);
}

void TdxBarPainter::PaintFloatingCaptionMark(HDC DC, HBRUSH Brush, const TRect& R, bool Active, Integer State,
                                             bool, const TCustomdxBarControl*) const {
  // Follows the same choice as PaintFloatingBarCaption, so the mark's background matches the
  // caption around it.
  if (FillsFloatingCaptionBackground()) {
    PaintFloatingCaptionBackground(DC, R, Brush);
  } else {
    HBRUSH caption = CreateSolidBrush(ColorToRGB(FloatingCaptionColor(Active)));
    FillRect(DC, &R, caption);
    DeleteObject(caption);
  }
  DrawDropDownArrowGlyph(DC, R, CaptionButtonColor(State));
}

void TdxBarPainter::DrawDropDownArrowGlyph(HDC DC, const TRect& R, TColor Color) const {
  // The arrow is 7 wide and 4 high, with rows of 7, 5, 3 and 1 pixels. An odd rest in the height
  // is rounded up: for R from 0 to 17 the rest is 13 and the arrow starts at 7, not 6.
  Integer x = (R.left + R.right - 7) / 2, y = (R.top + R.bottom - 4) / 2 + (R.top + R.bottom - 4) % 2;
  TPenScope pen(DC, Color);
  for (Integer i = 0; i < 4; ++i) Line(DC, x + i, y + i, x + 7 - i, y + i);
}

void TdxBarPainter::DrawMarkBackground(HDC, const TdxBarWindowMetrics&, const TRect&, Integer, bool, bool) const {}

// Under a mark's frame, or where a look draws none, the window's own background shows.
void dxBarPaint::DrawWindowBackgroundIn(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R) {
  // An empty rectangle returns early, so the window's procedure is not called for nothing.
  if (IsRectEmpty(&R)) return;
  if (Window.DrawBackground)
    Window.DrawBackground(DC, R);
  else
    FillRect(DC, &R, Window.BackgroundBrush ? Window.BackgroundBrush : GetSysColorBrush(COLOR_BTNFACE));
}

void TdxBarPainter::DrawExpandChevron(HDC DC, const TRect& Mark, Integer P, bool Horizontal) const {
  TPenScope pen(DC, SysColor(COLOR_BTNTEXT));
  // The second pass repeats the stroke one pixel further along the bar, which makes the chevron
  // two pixels thick.
  for (Integer k = 0; k < 2; ++k) {
    if (Horizontal) {
      // P is the position along the bar. The stroke goes two pixels out and back again over five
      // rows, and since LineTo omits its end, the target lies one step beyond the last pixel
      // wanted.
      Integer y = Mark.top + (IsSmallCaption(Mark) ? 3 : 4);
      MoveToEx(DC, P + k, y, nullptr);
      LineTo(DC, P + k + 2, y + 2);
      LineTo(DC, P + k - 1, y + 5);
    } else {
      // On a vertical bar the chevron points down and is measured from the mark's right edge,
      // covering the columns from w - 8 to w - 4.
      Integer w = Mark.right;
      MoveToEx(DC, w - 8, P + k, nullptr);
      LineTo(DC, w - 6, P + k + 2);
      LineTo(DC, w - 3, P + k - 1);
    }
  }
}

void TdxBarPainter::DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems, Integer State,
                                  bool) const {
  if (OffersCustomizeMark()) {
    TPenScope pen(DC, SysColor(MarkElementColorIndex(State)));
    // The small triangle has lines of 5, 3 and 1 pixels. It points down near the bottom of a
    // horizontal bar's mark and to the left near the top of a vertical bar's.
    if (Horizontal) {
      Integer x = R.left + 3, y = R.bottom - 7 + (IsSmallCaption(R) ? 1 : 0);
      for (Integer i = 0; i < 3; ++i) Line(DC, x + i, y + i, x + 5 - i, y + i);
    } else {
      Integer x = R.left + 5, y = R.top + 3;
      for (Integer i = 0; i < 3; ++i) Line(DC, x - i, y + i, x - i, y + 5 - i);
    }
  }
  // Two chevrons, four pixels apart, tell that some items do not fit. They are drawn independently
  // of the customize triangle, so a mark can show both.
  if (HasHiddenItems)
    for (Integer offset : {2, 6}) DrawExpandChevron(DC, R, (Horizontal ? R.left : R.top) + offset, Horizontal);
}

void TdxBarPainter::PaintToolbarMark(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, bool Horizontal,
                                     bool HasHiddenItems, Integer State, bool PlainBorder) const {
  // The background has to come first, because in some looks it fills the whole mark.
  DrawMarkBackground(DC, Window, R, State, Horizontal, PlainBorder);
  DrawMarkGlyph(DC, R, Horizontal, HasHiddenItems, State, PlainBorder);
}

bool TdxBarPainter::HasPlainBorder(const TdxBarControl* BarControl) const {
  TdxBar* bar = BarControl ? BarControl->Bar() : nullptr;
  // A missing bar counts as having a plain border, so callers may pass a control without one.
  return !bar || bar->BorderStyle() == bbsNone || bar->IsMainMenu();
}

void TdxBarPainter::PaintSubMenuBackground(HDC DC, const TRect& R, Integer, bool, bool) const {
  FillRect(DC, &R, SubMenuBackgroundBrush());
}

void TdxBarPainter::FillOwnerConnectorStrip(const TCustomdxBarControl* BarControl, HDC DC) const {
  TRect strip;
  // strip is filled in by GetOwnerConnectorRect and is used just when that call reports success.
  if (!BarControl || !BarControl->GetOwnerConnectorRect(true, strip)) return;
  FillRect(DC, &strip, BarControl->GetOwnerConnectorBrush());
}

void TdxBarPainter::PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl*) const {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // The two face-coloured lines stop one pixel short of the bottom and right ends, which belong to
  // the edges drawn afterwards.
  TRect left{R.left, R.top, R.left + 1, R.bottom - 1}, top{R.left + 1, R.top, R.right - 1, R.top + 1};
  FillRect(DC, &left, face);
  FillRect(DC, &top, face);
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
}

void TdxBarPainter::PaintApplicationMenuBackground(HDC DC, const TRect& Rect, const TRect& Bounds,
                                                   HBRUSH Brush) const {
  Integer saved = SaveDC(DC);
  // With the inner rectangle excluded, the fill reaches just the border area between Rect and
  // Bounds. The clip is restored at the end so the caller can draw inside.
  ExcludeClipRect(DC, Rect.left, Rect.top, Rect.right, Rect.bottom);
  FillRect(DC, &Bounds, Brush ? Brush : SubMenuBackgroundBrush());
  RestoreDC(DC, saved);
}

void TdxBarPainter::PaintExtraPaneBackground(HDC DC, const TRect& R, HBRUSH Brush, TBitmap* Picture) const {
  // The picture is tiled from the corner of R, so it does not depend on where the pane lies in the
  // window.
  if (Picture && !Picture->Empty())
    TileBitmap(DC, R, Picture, TPoint{R.left, R.top});
  else
    FillRect(DC, &R, Brush ? Brush : SubMenuBackgroundBrush());
}

void TdxBarPainter::PaintButtonCaption(const TdxBarButtonLikeControlDrawParams& P, const TRect& GlyphRect,
                                       TRect R) const {
  if (!(P.ViewStructure & 2)) return;
  // Narrows R, which is a copy, to the room beside the glyph; the result is the matching text
  // alignment.
  Integer alignment = LargeButtonGlyphLayout(P, GlyphRect, R);
  DrawItemCaptionText(P, R, DT_SINGLELINE | DT_END_ELLIPSIS, alignment);
}

void TdxBarPainter::PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R, const TCustomdxBarControl*) const {
  TRect r = R;
  // Two rings: the raised edge outside and one pixel in the given brush inside it.
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, Brush);
}

void TdxBarPainter::PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const {
  TRect r = Gap;
  // True for the first entry of a run of pale ones. It decides below between the window's
  // background and the menu's colour.
  bool runStart = P.ItemControl && P.ItemControl->PaleRunStart();
  if (P.Light) {
    // A pale entry's gap takes in the edges drawn beside the entry: one pixel on the left (unless
    // a side strip lies there) and two on the right.
    auto* menu = P.ItemControl ? dynamic_cast<TdxBarSubMenuControl*>(P.ItemControl->Parent()) : nullptr;
    if (!menu || menu->OwnerBarSize() <= 0) r.left -= 1;
    r.right += 2;
  }
  // The gap where a pale run starts shows the window behind it; others the menu's colour, filled
  // for pale entries.
  if (runStart)
    FillItemBackground(P, P.DC, !P.Light, BarBrush(P), r);
  else
    FillItemBackground(P, P.DC, P.Light, SubMenuBackgroundBrush(), r);
  // Four pixels are taken off at the top and bottom. In a gap of 10 the line, which uses the first
  // two rows of what is left, lies in rows 4 and 5, the middle.
  InflateRect(&r, -MenuSeparatorIndent(), -4);
  PaintMenuSeparatorLine(P.DC, r);
}

// Standard and enhanced bars

void TdxBarStandardPainter::PaintDockedBarFrame(HDC DC, HBRUSH, const TRect& R, const TRect&,
                                                TdxBarDockingStyle Docking, bool, bool ShowGrip, const TRect&,
                                                Integer) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -2, -2);
  // A frame without a grip ends here and leaves the clip region unchanged. With a grip the method
  // returns with the grip still excluded, so the caller has to save and restore the DC around it.
  if (!ShowGrip) return;
  bool horizontal = Docking == dsTop || Docking == dsBottom;
  for (Integer i = 0; i < 2; ++i) {
    // The two grip lines stand side by side, each DragGripLineWidth wide, starting after the
    // look's indent. On a vertical bar they lie one below the other.
    const Integer line = DragGripLineWidth(), at = BarCaptionLeftIndent() + i * line;
    TRect g = horizontal ? TRect{r.left + at, r.top, r.left + at + line, r.bottom}
                         : TRect{r.left, r.top + at, r.right, r.top + at + line};
    TRect e = g;
    DrawEdge(DC, &e, BDR_RAISEDINNER, BF_RECT);
    // One corner pixel is set to the highlight colour over the shadow of the edge, the bottom left
    // on a horizontal bar and the top right on a vertical one.
    if (horizontal)
      SetPixel(DC, g.left, g.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    else
      SetPixel(DC, g.right - 1, g.top, GetSysColor(COLOR_BTNHIGHLIGHT));
    TRect inner{g.left + 1, g.top + 1, g.right - 1, g.bottom - 1};
    FillRect(DC, &inner, GetSysColorBrush(COLOR_BTNFACE));
    // What the frame's caller draws next (the mark reaching into the frame) leaves the grip alone.
    ExcludeClipRect(DC, g.left, g.top, g.right, g.bottom);
  }
}

void TdxBarStandardPainter::PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH, const TCustomdxBarControl*) const {
  TRect r = R;
  DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
  // EDGE_RAISED covers the two outer pixels. The rings at 2 and 3 continue inward in the face
  // colour, which makes a frame four pixels wide.
  for (Integer i = 2; i <= 3; ++i) {
    TRect f = Inflated(R, -i, -i);
    FrameRect(DC, &f, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TdxBarEnhancedPainter::PaintDockedBarFrame(HDC DC, HBRUSH, const TRect& R, const TRect&,
                                                TdxBarDockingStyle Docking, bool, bool ShowGrip, const TRect&,
                                                Integer) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -2, -2);
  if (!ShowGrip) return;
  bool horizontal = Docking == dsTop || Docking == dsBottom;
  Integer at = BarCaptionLeftIndent();
  // A single grip three pixels wide, one pixel shorter at each end than the frame's inside. The
  // exclusion at the end works as in the standard look: it stays in force for the caller.
  TRect g = horizontal ? TRect{r.left + at, r.top + 1, r.left + at + 3, r.bottom - 1}
                       : TRect{r.left + 1, r.top + at, r.right - 1, r.top + at + 3};
  TRect e = g;
  DrawEdge(DC, &e, BDR_RAISEDINNER, BF_RECT);
  TRect inner{g.left + 1, g.top + 1, g.right - 1, g.bottom - 1};
  FillRect(DC, &inner, GetSysColorBrush(COLOR_BTNFACE));
  ExcludeClipRect(DC, g.left, g.top, g.right, g.bottom);
}

void TdxBarStandardPainter::DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer,
                                               bool, bool) const {
  DrawWindowBackgroundIn(DC, Window, R);
}

void TdxBarEnhancedPainter::DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R,
                                               Integer State, bool, bool) const {
  TRect r = R;
  // State 1 is the hot mark and gets a raised edge, 2 the pressed one with a sunken edge. Any
  // other state paints the ring in the background's brush, which removes an earlier edge. The
  // inside shows the window's background in each case.
  if (State == 1)
    DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  else if (State == 2)
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  else
    FrameRect(DC, &r, Window.BackgroundBrush ? Window.BackgroundBrush : ToolbarBrush());
  DrawWindowBackgroundIn(DC, Window, Inflated(R, -1, -1));
}


// Spin edits, combo buttons

void TdxBarPainter::PaintSpinButtonsBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  FillRect(P.DC, &R, BarBrush(P));
}

void TdxBarPainter::PaintInPlaceSubItemBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  // The last pixel row belongs to the bar and stays outside the selection, which separates this
  // item from the next one.
  TRect bottom{R.left, R.bottom - 1, R.right, R.bottom};
  FillRect(P.DC, &bottom, BarBrush(P));
  TRect rest{R.left, R.top, R.right, R.bottom - 1};
  HBRUSH selected = P.Window.SelectedBrush ? P.Window.SelectedBrush : SelectedItemBrush();
  FillItemBackground(P, P.DC, true, P.DrawSelected ? selected : InPlaceSubItemBrush(), rest);
  if (P.DrawSelected) FrameSelectedRect(P.DC, rest);
}

void TdxBarPainter::PaintInPlaceSubItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                        bool Expanded) const {
  PaintInPlaceSubItemBackground(P, R);
  TRect text = R;
  text.left += InPlaceSubItemTextIndent;
  // Leaves out the bottom row that the background kept for the bar, so the text is centred in the
  // coloured part.
  text.bottom -= 1;
  DrawItemText(P, P.DC, DT_SINGLELINE, InPlaceSubItemTextSelected(P), false, false, true, true, 0, text, P.Caption);
  // The arrow points down when the item is expanded and to the right when it is not. A disabled
  // item shows none.
  if (P.Enabled) PaintInPlaceSubItemArrow(P, Expanded ? 1 : 3, TRect{R.left, R.top, R.right, R.bottom - 1});
}

void TdxBarPainter::PaintInPlaceSubItemArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction,
                                             const TRect& R) const {
  // The arrow sits in the strip the row keeps for it at its right end.
  TRect arrow = R;
  // The limit keeps the strip inside a row that is narrower than the arrow's width.
  arrow.left = std::max(arrow.left, arrow.right - InPlaceSubItemArrowWidth(P));
  DrawArrowMarkEx(P.DC, arrow, ItemStyleTextColor(P), P.Enabled, P.DropDownArrowSize.cy, Direction, IsFlatStyle(),
                  InPlaceSubItemArrowPlain(P));
}

void TdxBarPainter::DrawScrollButton(HDC DC, const TRect& R, bool Top, Integer TextSize, bool CanScroll,
                                     const TdxBarWindowMetrics& Window) const {
  // Whether scrolling is possible affects the background alone; the arrow keeps the button text
  // colour.
  PaintScrollButtonBackground(DC, R, CanScroll, Window);
  DrawScrollButtonArrow(DC, R, Top, TextSize, SysColor(COLOR_BTNTEXT));
}

std::vector<TRect> TdxBarPainter::ScrollButtonArrowRows(const TRect& R, bool Top, Integer TextSize) const {
  Integer n = std::max<Integer>(1, ScrollArrowSize(TextSize));
  Integer cx = (R.left + R.right) / 2, y = (R.top + R.bottom - n) / 2;
  std::vector<TRect> rows;
  for (Integer i = 0; i < n; ++i) {
    // For the upper button the point is the first row, for the lower one the rows are counted from
    // the bottom up. With n = 4 the widths are 1, 3, 5 and 7, widening away from the point.
    Integer row = Top ? y + i : y + n - 1 - i;
    rows.push_back(TRect{cx - i, row, cx + i + 1, row + 1});
  }
  return rows;
}

void TdxBarPainter::DrawScrollButtonArrow(HDC DC, const TRect& R, bool Top, Integer TextSize, TColor Color) const {
  TPenScope pen(DC, Color);
  // The right edge is exclusive both in the rectangles and for LineTo, so each line paints exactly
  // its row.
  for (const TRect& r : ScrollButtonArrowRows(R, Top, TextSize)) Line(DC, r.left, r.top, r.right, r.top);
}

void TdxBarPainter::DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -1, -1);
  // Without a procedure the inside keeps the fill that DrawSubMenuExpandButton has made before
  // calling this.
  if (Window.DrawBackground) Window.DrawBackground(DC, r);
}

void TdxBarPainter::DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const {
  TColor c = SysColor(IsFlatStyle() && Selected && IsButtonFaceWhite() ? COLOR_BTNFACE : COLOR_BTNTEXT);
  // Two chevrons pointing down, one above the other: n rows of the look's check-mark glyph size
  // for the button's height (the menu's mark cell), the second half of them moved down by n div 2.
  Integer n = std::max<Integer>(2, MenuMarkGlyphSize(R.bottom - R.top)), half = n / 2;
  Integer x = (R.left + R.right - (n + 1)) / 2, y = (R.top + R.bottom - 2 * n) / 2;
  TPenScope pen(DC, c);
  for (Integer i = 0; i < n; ++i) {
    // For n = 6 the first three strokes start at rows 0 to 2 and the other three at 6 to 8, giving
    // two separate chevrons. Each stroke reaches half rows further down, so together they fit into
    // 2 * n rows.
    Integer top = y + i + (i >= half ? half : 0);
    MoveToEx(DC, x, top, nullptr);
    LineTo(DC, x + half, top + half);
    // Ends one column and one row past the last pixel wanted, since LineTo omits the end; both
    // arms finish on the same row.
    LineTo(DC, x + n + 1, top - 1);
  }
}

void TdxBarPainter::DrawSubMenuExpandButton(HDC DC, const TRect& R, bool Hot, const TdxBarWindowMetrics& Window) const {
  if (Window.DrawBackground)
    Window.DrawBackground(DC, R);
  else
    FillRect(DC, &R, Window.BackgroundBrush ? Window.BackgroundBrush : SubMenuBackgroundBrush());
  // The hot frame goes over the background and under the arrows, because it repaints the button's
  // inside.
  if (Hot) DrawExpandButtonHotFrame(DC, R, Window);
  DrawSubMenuExpandArrows(DC, Hot, R);
}

TSize TdxBarPainter::SizeGripSize() const { return TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

void TdxBarPainter::PaintStatusBarTopStrip(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const {
  TRect strip{R.left, R.top, R.right, R.top + StatusBarTopStripHeight()};
  if (Window.DrawBackground)
    Window.DrawBackground(DC, strip);
  else
    FillRect(DC, &strip, Window.BackgroundBrush ? Window.BackgroundBrush : ToolbarBrush());
}

void TdxBarPainter::PaintStatusBarSizeGrip(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const {
  TRect m = StatusBarContentMargins();
  // The grip lies in the bottom right corner of the content, inside the margins.
  // BarNonClientBorders keeps the same width free at the right when the bar has a grip.
  TRect content{R.left + m.left, R.top + m.top, R.right - m.right, R.bottom - m.bottom};
  TSize g = SizeGripSize();
  TRect grip{content.right - g.cx, content.bottom - g.cy, content.right, content.bottom};
  if (Window.DrawBackground)
    Window.DrawBackground(DC, grip);
  else
    FillRect(DC, &grip, Window.BackgroundBrush ? Window.BackgroundBrush : ToolbarBrush());
  DrawSizeGrip(DC, grip);
}

void TdxBarPainter::PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const {
  if (P.DrawSelected)
    DrawEdge(P.DC, &R, BDR_SUNKENOUTER, BF_RECT);
  else
    FrameItemBackground(P, P.DC, P.Light, BarBrush(P), R);
  // The frame is two rings of one pixel. R comes back two pixels smaller on each side, ready for
  // the edit field.
  InflateRect(&R, -1, -1);
  bool plain = P.Enabled || P.EditActive;
  HBRUSH inner = plain ? BarBrush(P) : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  // The inner ring is solid for pale items and for selected or disabled ones that are not being
  // edited. Otherwise the window's background shows through.
  FrameItemBackground(P, P.DC, P.Light || ((P.DrawSelected || !P.Enabled) && !P.EditActive), inner, R);
  InflateRect(&R, -1, -1);
}

TColor TdxBarPainter::EditFieldColor(const TdxBarItemControlDrawParams& P) const {
  // A disabled field takes the bar's colour and ignores a colour set by the item's style.
  if (!P.Enabled) return DisabledEditBackgroundColor(P);
  return P.StyleColor != clDefault ? P.StyleColor : EditBackgroundColor(P);
}

TColor TdxBarPainter::DisabledEditBackgroundColor(const TdxBarItemControlDrawParams& P) const {
  LOGBRUSH lb{};
  // Reads the colour back from the brush. GetObject returns the number of bytes written, so any
  // other result means there is no usable description and the button face serves.
  if (GetObject(BarBrush(P), sizeof(lb), &lb) == sizeof(lb)) return static_cast<TColor>(lb.lbColor);
  return SysColor(COLOR_BTNFACE);
}

void TdxBarPainter::PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  // The second ring in the list's colour makes the border two pixels thick, the same as the raised
  // edge of the standard look.
  FrameSolid(DC, inner, Color);
}

void TdxBarStandardPainter::PaintComboListBorder(HDC DC, TColor, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
}

// Drop-down windows

Integer TdxBarPainter::DropDownWindowNCSize(TRect& R, bool HasPanel, const TRect& ControlRect,
                                            const TRect& WindowRect) const {
  InflateRect(&R, -1, -1);
  // Without a panel the corner number has no meaning for the layout, and a fixed 3 is returned.
  if (!HasPanel) return 3;
  // Corners 0 and 1 put the panel at the top of the window, 2 and 3 at the bottom.
  // PaintDropDownWindowNC reads its Corner the same way, so it should be given the value returned
  // here.
  Integer corner = CornerForDropDown(ControlRect, WindowRect);
  if (corner >= 2)
    R.bottom -= DropDownPanelHeight();
  else
    R.top += DropDownPanelHeight();
  return corner;
}

void TdxBarPainter::PaintDropDownWindowNC(HDC DC, const TRect& WindowRect, const TRect& ClientRect, bool HasPanel,
                                          Integer Corner, bool BothScrollBars, TRect& GripRect, TRect& CloseRect,
                                          bool CloseHot, bool ClosePressed) const {
  HBRUSH frame = GetSysColorBrush(IsFlatStyle() ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME);
  FrameRect(DC, &WindowRect, frame);
  // Both results are cleared first, so a window without a panel reports no grip and no close
  // button to hit.
  GripRect = CloseRect = TRect{};
  if (!HasPanel) return;
  TRect r = WindowRect;
  InflateRect(&r, -1, -1);
  Integer h = GetSizeGripPanelHeight();
  TRect panel, line;
  if (Corner < 2) {
    // The panel height includes the dividing line, which lies on the side of the client area. A
    // height of 20 gives 19 rows of panel and one of line.
    panel = TRect{r.left, r.top, r.right, r.top + h - 1};
    line = TRect{r.left, panel.bottom, r.right, panel.bottom + 1};
  } else {
    line = TRect{r.left, r.bottom - h, r.right, r.bottom - h + 1};
    panel = TRect{r.left, line.bottom, r.right, r.bottom};
  }
  FillRect(DC, &line, frame);
  // The panel is painted from its parts outward: each finished part is excluded from the clip, and
  // the remaining area is filled in one go at the end. That avoids painting over the parts or
  // drawing them twice.
  Integer saved = SaveDC(DC);
  bool right = Corner == 1 || Corner == 3;
  TRect grip = panel;
  PaintSizeGrip(DC, grip, Corner);
  ExcludeClipRect(DC, grip.left, grip.top, grip.right, grip.bottom);
  TPoint origin{ClientRect.left, ClientRect.top};
  // The area reported for the grip is two pixels larger than the picture but does not leave the
  // panel. Like CloseRect it is moved to be relative to the client area's corner, so it can have
  // negative coordinates.
  GripRect = grip;
  InflateRect(&GripRect, 2, 2);
  IntersectRect(&GripRect, &GripRect, &panel);
  OffsetRect(&GripRect, -origin.x, -origin.y);
  // The close button on the side away from the grip.
  Integer cs = GetSystemMetrics(SM_CXSIZE);
  TRect close = right ? TRect{panel.left, 0, panel.left + cs, 0} : TRect{panel.right - cs, 0, panel.right, 0};
  close.top = (panel.top + panel.bottom - cs - 1) / 2 + (Corner >= 2 ? 1 : 0);
  close.bottom = close.top + cs + 1;
  InflateRect(&close, -1, -2);
  const bool flat = IsFlatStyle();
  // The button looks pushed just while the pointer is on it; dragging away with the button held
  // raises it again. The flat look shows neither state.
  const bool held = CloseHot && ClosePressed && !flat;
  if ((!CloseHot && !ClosePressed) || flat) {
    FrameRect(DC, &close, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    TRect edge = close;
    DrawEdge(DC, &edge, held ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  TRect inner = close;
  InflateRect(&inner, -1, -1);
  FrameRect(DC, &inner, GetSysColorBrush(COLOR_BTNFACE));
  // The glyph is drawn one pixel larger than the button on each side, clipped to the inside of both frames.
  TRect glyph = close;
  InflateRect(&glyph, 1, 1);
  if (GetSystemMetrics(SM_CXSIZE) != 22) OffsetRect(&glyph, 0, 1);
  Integer inside = SaveDC(DC);
  TRect clip = inner;
  InflateRect(&clip, -1, -1);
  IntersectClipRect(DC, clip.left, clip.top, clip.right, clip.bottom);
  DrawFrameControl(DC, &glyph, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT | (held ? DFCS_PUSHED : 0));
  // Lifts the tight clip round the glyph but keeps the grip's exclusion, which the fill below
  // still needs.
  RestoreDC(DC, inside);
  ExcludeClipRect(DC, close.left, close.top, close.right, close.bottom);
  FillRect(DC, &panel, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(DC, saved);
  CloseRect = close;
  OffsetRect(&CloseRect, -origin.x, -origin.y);
  // With both scroll bars visible there is a square where they meet that neither covers. It lies
  // directly above the dividing line and is filled here.
  if (Corner >= 2 && BothScrollBars) {
    TRect corner{r.right - GetSystemMetrics(SM_CXVSCROLL), line.top - GetSystemMetrics(SM_CYHSCROLL), r.right,
                 line.top};
    FillRect(DC, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// ---------------------------------------------------------------------------------------------
// Painter kinds

const TdxBarPainterClassRec TdxBarStandardPainterClassOf{
    "TdxBarStandardPainter", [](TObject* O) { return TdxBarStandardPainter().CreatePainter(O); }};
// The temporary painter just serves to reach CreatePainter. What is returned is a separate object
// made with new.
const TdxBarPainterClassRec TdxBarEnhancedPainterClassOf{
    "TdxBarEnhancedPainter", [](TObject* O) { return TdxBarEnhancedPainter().CreatePainter(O); }};
const TdxBarPainterClassRec TdxBarFlatPainterClassOf{
    "TdxBarFlatPainter", [](TObject* O) { return TdxBarFlatPainter().CreatePainter(O); }};
const TdxBarPainterClassRec TdxBarOffice11PainterClassOf{
    "TdxBarOffice11Painter", [](TObject*) -> TdxBarPainter* { return new TdxBarOffice11Painter; }};

// Returns the address of a record that lives as long as the program, so it is not deleted. Unknown
// kinds get the standard look, which means the result is not null.
TdxBarPainterClass BarPainterClassOf(Integer Kind) {
  switch (Kind) {
    case 1: return &TdxBarEnhancedPainterClassOf;
    case 2: return &TdxBarFlatPainterClassOf;
    // The themed look needs an opened theme class; where none opens, the enhanced look serves.
    case 3: return &TdxBarEnhancedPainterClassOf;
    case 4: return &TdxBarOffice11PainterClassOf;
    default: return &TdxBarStandardPainterClassOf;
  }
}

// Each call makes a new painter, unlike GetBarFlatPainter, which hands out one shared object.
TdxBarPainter* CreateBarPainter(Integer Kind, TObject* AOwner) { return BarPainterClassOf(Kind)->Create(AOwner); }

TdxBarPainter* GetBarFlatPainter() {
  // Once the library has ended, nothing would free a painter made now.
  if (!GFlatPainter && !GFlatPainterFinalized) GFlatPainter = new TdxBarFlatPainter;
  return GFlatPainter;
}

void FinalizeBarPainters() {
  // Deleting a null pointer does nothing, so this can run before any painter was made or a second
  // time. The flag set afterwards keeps late callers from making another one.
  delete GFlatPainter;
  GFlatPainter = nullptr;
  GFlatPainterFinalized = true;
  FinalizeSkinnedPainterBrushes();
}

// Creates nothing by itself; the next call of GetBarFlatPainter makes the painter.
void ReviveBarPainters() { GFlatPainterFinalized = false; }

// Floating frames and docked borders

Integer TdxBarPainter::FloatingCaptionHeight() const {
  NONCLIENTMETRICS m{};
  // Windows checks cbSize to recognise the structure, so it must be set before the call. If the
  // call fails, the height stays 0 from the initialisation.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return m.iSmCaptionHeight;
}

TRect TdxBarPainter::FloatingCaptionRect(const TRect& WindowRect) const {
  // The caption starts inside the floating frame on three sides. BarNonClientBorders adds the
  // caption's height to the top border.
  Integer top = WindowRect.top + FloatingFrameHeight();
  return TRect{WindowRect.left + FloatingFrameWidth(), top, WindowRect.right - FloatingFrameWidth(),
               top + FloatingCaptionHeight()};
}

TRect TdxBarPainter::DockedBarBorderRect(bool, TdxBarDockingStyle) const {
  // The four values are thicknesses of the sides, not a rectangle's coordinates.
  Integer w = DockedBarBorderWidth();
  return TRect{w, w, w, w};
}

// Returns the width that the window keeps on each side outside the client area. Three cases are
// told apart in order: floating, docked with a single border and docked without one.
TRect TdxBarPainter::BarNonClientBorders(const TdxBarNonClientQuery& Q) const {
  if (Q.Docking == dsNone) {
    TRect r{FloatingFrameWidth(), FloatingFrameHeight(), FloatingFrameWidth(), FloatingFrameHeight()};
    if (Q.ExtraBorders) {
      r.left += FloatingBarExtraSideWidth();
      r.right += FloatingBarExtraSideWidth();
      // The caption and the extra space go to the top alone. Without ExtraBorders just the frame
      // remains on all sides.
      r.top += FloatingCaptionFullHeight() + FloatingBarExtraTopHeight();
      r.bottom += FloatingBarExtraBottomHeight();
    }
    return r;
  }
  if (Q.SingleBorder) {
    TRect r = DockedBarPadding(Q.IsMainMenu, Q.Docking);
    // The grip, or the look's indent of a bar without one, lies before the links.
    Integer indent = Q.ShowsGrip ? DragGripWidth() : GriplessBarIndent();
    // The indent goes to the end where the bar begins: the left of a horizontal bar, the top of a
    // vertical one.
    if (Q.Docking == dsTop || Q.Docking == dsBottom)
      r.left += indent;
    else
      r.top += indent;
    return r;
  }
  // A docked bar without a border keeps nothing, unless it looks like a status bar. That one gets
  // its margins, the strip along the top and room for the size grip at the right.
  TRect r{};
  if (Q.StatusBarLike) {
    TRect m = StatusBarContentMargins();
    r = TRect{m.left, m.top + StatusBarTopStripHeight(), m.right, m.bottom};
    if (Q.SizeGrip) r.right += SizeGripSize().cx;
  }
  return r;
}
