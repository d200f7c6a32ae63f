// The flat, Office 11 and skinned looks.
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxBarPainters.h"
#include "dxBarControls.h"
#include "dxBarPainterUtils.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace dxBarPaint;

namespace E = dxOffice11Entry;




// The manager's five flat colours as brushes: border, toolbar, down, down-selected, selected.
// They follow the system colours they are mixed from, so a brush is made again once its colour moved.
HBRUSH GFlatBrushes[5] = {};
// The colour each cached brush was made with, meaningful only while the same slot of GFlatBrushes
// is not null. It is kept as a resolved COLORREF, so a change of the system colour behind an
// unchanged TColor still shows up in the comparison.
COLORREF GFlatBrushColors[5] = {};

// Index runs from 0 to 4 and is not checked. The cache owns the brush it returns: a caller must
// not delete it, and should fetch it again for each use, because a later call with the same index
// deletes the old handle if the colour has moved in the meantime.
HBRUSH FlatBrush(Integer Index) {
  const TColor colors[5] = {TdxBarManager::GetFlatBorderColor(), TdxBarManager::GetFlatBarColor(),
                            TdxBarManager::GetFlatDownedColor(), TdxBarManager::GetFlatDownedSelColor(),
                            TdxBarManager::GetFlatSelectionColor()};
  const COLORREF color = ColorToRGB(colors[Index]);
  if (GFlatBrushes[Index] && GFlatBrushColors[Index] != color) {
    DeleteObject(GFlatBrushes[Index]);
    GFlatBrushes[Index] = nullptr;
  }
  // Reached with an empty slot on first use and also just after a stale brush was dropped above,
  // so both cases share one way of making the brush. If creation fails the slot stays null and the
  // next call tries again.
  if (!GFlatBrushes[Index]) {
    GFlatBrushes[Index] = CreateSolidBrush(color);
    GFlatBrushColors[Index] = color;
  }
  return GFlatBrushes[Index];
}

// A glyph area big enough for a ring round the glyph.
bool HasRoomForGlyphFrame(const TRect& R) { return R.right - R.left > 2 && R.bottom - R.top > 2; }

// A button item whose own Down is set (not only drawn down).
bool IsDownButton(const TdxBarButtonLikeControlDrawParams& P) {
  // Null-tolerant on both levels: without an item control, or with an item that is not a
  // TdxBarButton, the cast gives null and the answer is false. DrawItemGlyphFrame of the Office 11
  // look uses this to tell a pressed-in button from an entry that is merely drawn down.
  auto* button = P.ItemControl ? dynamic_cast<TdxBarButton*>(P.ItemControl->Item()) : nullptr;
  return button && button->Down();
}

// A brush of an Office 11 palette entry: the palette's own where it keeps one, else made once.
HBRUSH GOffice11Brushes[Office11PaletteSize] = {};

// Entry must lie below Office11PaletteSize, as it indexes the table directly. The result is
// borrowed, whether it comes from the palette or from the table here, so callers must not delete
// it. A brush made here stays in its slot until FinalizeSkinnedPainterBrushes clears the table.
HBRUSH Office11EntryBrush(Integer Entry) {
  if (HBRUSH b = Office11Brush(Entry)) return b;
  if (!GOffice11Brushes[Entry]) GOffice11Brushes[Entry] = CreateSolidBrush(ColorToRGB(Office11Color(Entry)));
  return GOffice11Brushes[Entry];
}

}  // namespace

// These two open the cached brushes to code outside the unnamed namespace. The handles are the
// very ones the painters use, so a caller borrows them and must neither delete them nor keep them
// across FinalizeSkinnedPainterBrushes.
HBRUSH dxBarFlatBrush(Integer Index) { return FlatBrush(Index); }
HBRUSH dxBarOffice11EntryBrush(Integer Entry) { return Office11EntryBrush(Entry); }

// Deletes the brushes both tables hold; those that belong to the Office 11 palette itself are not
// in the tables and are left alone. Setting every slot to null matters as much as the deletion: a
// second call finds nothing to do, and a paint that still comes later makes a new brush instead of
// using a dead handle.
void FinalizeSkinnedPainterBrushes() {
  for (HBRUSH& b : GFlatBrushes) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  for (HBRUSH& b : GOffice11Brushes) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Flat look

TdxBarPainter* TdxBarFlatPainter::CreatePainter(TObject*) const { return new TdxBarFlatPainter; }

HBRUSH TdxBarFlatPainter::ToolbarBrush() const { return FlatBrush(1); }

// Main menus and status bars take the plain button face, a system brush that nobody has to delete.
// Other bars get the mixed toolbar colour, the same brush that ToolbarBrush returns.
HBRUSH TdxBarFlatPainter::BarControlBrush(bool IsMainMenu, bool StatusBarLike) const {
  return IsMainMenu || StatusBarLike ? GetSysColorBrush(COLOR_BTNFACE) : FlatBrush(1);
}

Integer TdxBarFlatPainter::TextVerticalShift(const TdxBarItemControlDrawParams& P) const {
  return P.Window.IsMainMenu ? 8 : TdxBarPainter::TextVerticalShift(P);
}

// Takes half of what is left of the cell after four pixels, and makes it even from 5 upwards. A
// cell of 18 gives 7, which becomes 6; a cell of 10 gives 3, which stays odd because it is below
// 5. So an odd positive result can only be 1 or 3, which is what SubMenuMarkAndArrowSizes relies
// on.
Integer TdxBarFlatPainter::MenuMarkGlyphSize(Integer CellSize) const {
  Integer g = (CellSize - 4) / 2;
  return g >= 5 && g % 2 != 0 ? g - 1 : g;
}

void TdxBarFlatPainter::SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize,
                                                 Integer& ArrowWidth) const {
  TdxBarPainter::SubMenuMarkAndArrowSizes(DC, TextSize, MarkSize, ArrowWidth);
  Integer g = MenuMarkGlyphSize(MarkSize - 2);
  // Only small marks get here, since MenuMarkGlyphSize returns larger sizes even. The mark is then
  // cut to fit its odd glyph: an inherited MarkSize of 13 gives a cell of 11 and a glyph of 3, so
  // MarkSize becomes 2 * 3 + 4 = 10. ArrowWidth keeps its inherited value.
  if (g % 2 != 0) MarkSize = 2 * g + 4;
}

Integer TdxBarFlatPainter::QuickCustomizationCheckRect(const TdxBarItemControlDrawParams& P, bool Selected,
                                                       TRect& R) const {
  // The inherited method places the square and tells its width. The width is returned as it was
  // before the shrinking below, so the row's layout does not depend on the ring, while R comes
  // back one pixel smaller on every side, selected or not, for the mark to be drawn inside.
  Integer width = TdxBarPainter::QuickCustomizationCheckRect(P, Selected, R);
  if (!Selected) FrameItemBackground(P, P.DC, false, BarBrush(P), R);
  InflateRect(&R, -1, -1);
  return width;
}

void TdxBarFlatPainter::FrameQuickCustomizationCheck(const TdxBarItemControlDrawParams& P, bool Selected,
                                                     const TRect& Check, const TRect& Row) const {
  if (!Selected) return;
  // The whole row is framed, not just the square. The two-pixel strip to the right of the square
  // then closes the gap between the check and the rest of the row in the selection colour; a brush
  // supplied by the window goes before the painter's own.
  FrameSelectedRect(P.DC, Row);
  TRect strip{Check.right, Check.top, Check.right + 2, Check.bottom};
  FillRect(P.DC, &strip, P.Window.SelectedBrush ? P.Window.SelectedBrush : SelectedItemBrush());
}

bool TdxBarFlatPainter::InPlaceSubItemArrowPlain(const TdxBarItemControlDrawParams& P) const {
  return !P.DrawSelected || IsButtonFaceWhite();
}

HBRUSH TdxBarOffice11Painter::OwnerConnectorBrush(TdxBarManager*) const { return Office11EntryBrush(E::Owner); }

void TdxBarOffice11Painter::SubMenuMarkAndArrowSizes(HDC DC, Integer TextSize, Integer& MarkSize,
                                                     Integer& ArrowWidth) const {
  // The flat sizes come first because ArrowWidth is kept from them and they also serve when there
  // is no expand picture. With a picture the mark becomes its height plus 2, and
  // DrawSubMenuExpandArrows takes those 2 off again: a picture 16 high gives a mark of 18 and is
  // drawn 16 high, without stretching.
  TdxBarFlatPainter::SubMenuMarkAndArrowSizes(DC, TextSize, MarkSize, ArrowWidth);
  if (TBitmap* picture = Office11SubMenuExpandBitmap(); picture && !picture->Empty()) MarkSize = picture->Height() + 2;
}
HBRUSH TdxBarFlatPainter::DownedItemBrush() const { return FlatBrush(2); }
HBRUSH TdxBarFlatPainter::DownedSelectedItemBrush() const { return FlatBrush(3); }
HBRUSH TdxBarFlatPainter::SelectedItemBrush() const { return FlatBrush(4); }

HBRUSH TdxBarFlatPainter::ItemPartBrush(const TdxBarButtonLikeControlDrawParams& P) const {
  if (!P.DrawSelected) return TdxBarPainter::ItemPartBrush(P);
  return P.DroppedDown || IsButtonFaceWhite() ? DownedSelectedItemBrush() : SelectedItemBrush();
}

// The cases are tested in order of strength. An item with its menu open ignores the hot and
// pressed flags; one at rest chooses between the down colour, the menu's glyph background and its
// own brush; a selected one looks darker when pressed or down. Only the selected cases go through
// the window's brushes, so a window may replace those.
HBRUSH TdxBarFlatPainter::ItemBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const {
  if (P.DroppedDown) return P.Down ? DownedSelectedItemBrush() : BarBrush(P);
  if (!P.DrawSelected) return P.Down ? DownedItemBrush() : P.PaintType == 1 ? MenuGlyphBackgroundBrush(P) : ItemBrush(P);
  return P.Pressed || P.Down ? WindowDownedSelectedBrush(P) : WindowSelectedBrush(P);
}

TColor TdxBarFlatPainter::SelectionFrameColor() const {
  return SysColor(IsButtonFaceBlack() ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT);
}

void TdxBarFlatPainter::FrameSelectedRect(HDC DC, const TRect& R) const { FrameSolid(DC, R, SelectionFrameColor()); }

TColor TdxBarFlatPainter::SeparatorLineColor() const { return SysColor(COLOR_BTNSHADOW); }

void TdxBarFlatPainter::FrameWithBorderBrush(HDC DC, const TRect& R) const { FrameRect(DC, &R, FlatBrush(0)); }

void TdxBarFlatPainter::FillJoinedEdge(HDC DC, const TRect& Edge, TdxBarDockingStyle, bool) const {
  FillRect(DC, &Edge, FlatBrush(1));
}

HBRUSH TdxBarFlatPainter::StaticBorderBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }

void TdxBarFlatPainter::PaintOwnerJoinedFrame(HDC DC, const TRect& R, TdxBarDockingStyle MenuSide,
                                              bool OwnerLink, const TCustomdxBarControl* Popup) const {
  // The frame is drawn complete first, and one side is then painted over. That way the other three
  // sides and the corners need no drawing of their own.
  FrameWithBorderBrush(DC, R);
  // The side that touches the open menu stays open: the connector colour fills it.
  TRect edge = R;
  // Cuts the one-pixel side that faces the menu out of the whole rectangle. dsBottom and dsNone
  // both land in the default branch and open the lower side, which agrees with the test for across
  // below.
  switch (MenuSide) {
    case dsTop: edge.bottom = edge.top + 1; break;
    case dsLeft: edge.right = edge.left + 1; break;
    case dsRight: edge.left = edge.right - 1; break;
    default: edge.top = edge.bottom - 1; break;
  }
  const bool across = MenuSide == dsTop || MenuSide == dsBottom || MenuSide == dsNone;
  // One pixel is taken off at both ends so that the corner pixels stay in the frame colour.
  // Otherwise the two neighbouring sides would lose their last pixel and the frame would look
  // broken where it meets the menu.
  if (across)
    InflateRect(&edge, -1, 0);
  else
    InflateRect(&edge, 0, -1);
  // A menu narrower than the element, or set off along it, leaves the rest of that side framed.
  // R is then the element's screen rect (the popup's owner bounds), or that rect lowered by a
  // pixel on each side; a part of the element keeps its whole side open.
  if (Popup && Popup->HandleAllocated() && Popup->TouchesOwnerBounds()) {
    const TRect& o = Popup->OwnerBounds();
    const Integer own = across ? o.right - o.left : o.bottom - o.top;
    const Integer drawn = across ? R.right - R.left : R.bottom - R.top;
    if (own - drawn == 0 || own - drawn == 2) {
      if (across) {
        // Shift turns the popup's screen coordinates into those of DC. With owner bounds from 100
        // to 160 and R from 0 to 60 it is 0 - 100 = -100, so a popup at 100 that is 40 wide opens
        // the edge from 1 to 39 and the rest stays framed. For a lowered element R runs from 1 to
        // 59, the difference is 2, and 1 - 100 - 1 gives the same shift.
        const Integer shift = R.left - o.left - (own - drawn) / 2;
        edge.left = std::max<Integer>(edge.left, Popup->Left() + 1 + shift);
        edge.right = std::min<Integer>(edge.right, Popup->Left() + Popup->Width() - 1 + shift);
      } else {
        const Integer shift = R.top - o.top - (own - drawn) / 2;
        edge.top = std::max<Integer>(edge.top, Popup->Top() + 1 + shift);
        edge.bottom = std::min<Integer>(edge.bottom, Popup->Top() + Popup->Height() - 1 + shift);
      }
      // A popup that lies wholly beside this element leaves nothing of the side to open, and the
      // full frame drawn at the start is the right result.
      if (IsRectEmpty(&edge)) return;
    }
  }
  FillJoinedEdge(DC, edge, MenuSide, OwnerLink);
}

// A popup that found no room on the usual side opens on another.
TdxBarDockingStyle TdxBarFlatPainter::OpenPopupSide(const TCustomdxBarControl* Popup, TdxBarDockingStyle Usual) {
  // Usual is the answer whenever the popup's position says nothing: no popup, no window yet, or a
  // window that does not touch its owner. Otherwise the side is read from an exact meeting of
  // edges, below first, then above, then right; whatever remains counts as left.
  if (!Popup || !Popup->HandleAllocated() || !Popup->TouchesOwnerBounds()) return Usual;
  const TRect& o = Popup->OwnerBounds();
  if (Popup->Top() == o.bottom) return dsBottom;
  if (Popup->Top() + Popup->Height() == o.top) return dsTop;
  return Popup->Left() == o.right ? dsRight : dsLeft;
}

namespace {
// The menu a dropped-down button or sub-item has open, null when the painter draws without one.
const TCustomdxBarControl* OpenMenuOf(const TdxBarItemControlDrawParams& P) {
  auto* c = dynamic_cast<TdxBarButtonLikeControl*>(P.ItemControl);
  return c ? c->DropDownBarControl() : nullptr;
}
}  // namespace

void TdxBarFlatPainter::PaintOpenMarkFrame(HDC DC, const TRect& R, TdxBarDockingStyle PopupSide,
                                           const TCustomdxBarControl* Popup) const {
  // OwnerLink is false here, so the open side is filled in the flat bar colour and not in a colour
  // of the Office 11 button gradient. The inside is painted afterwards with the connector brush,
  // which the Office 11 look replaces by overriding OwnerConnectorBrush; that override does not
  // look at the manager, hence the null.
  PaintOwnerJoinedFrame(DC, R, PopupSide, false, Popup);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  if (!IsRectEmpty(&inner)) FillRect(DC, &inner, OwnerConnectorBrush(nullptr));
}

void TdxBarFlatPainter::PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  // Only a toolbar drop-down whose menu is open needs the special look below. Menu rows and
  // buttons without an open menu are left to the base painter unchanged.
  if (P.PaintType == 1 || !P.DroppedDown || !P.IsDropDown) {
    TdxBarPainter::PaintButtonItem(P, R);
    return;
  }
  // The button is painted from a copy of the parameters in which every active flag is cleared, so
  // it comes out as if at rest, and the caller's parameters are not touched. The joined frame goes
  // on top last; painted earlier, the button's own background would cover it.
  TdxBarButtonLikeControlDrawParams plain = P;
  plain.DroppedDown = plain.FlatDropped = plain.DrawSelected = plain.Pressed = false;
  plain.HotPartIndex = -1;
  TdxBarPainter::PaintButtonItem(plain, R);
  TRect frame = R;
  // A lowered button has its frame one pixel further in on each side. PaintOwnerJoinedFrame
  // recognises exactly this case by the owner bounds being 2 pixels longer than the frame, so the
  // two must be changed together.
  if (P.Lowered) InflateRect(&frame, -1, -1);
  // PaintType 0 drops its menu below and the others open it to the right; that is only the usual
  // side, and OpenPopupSide replaces it when the menu had to go elsewhere. PaintType 1 does not
  // arrive here because it left at the top.
  PaintOwnerJoinedFrame(P.DC, frame, OpenPopupSide(OpenMenuOf(P), P.PaintType == 0 ? dsBottom : dsRight), false,
                        OpenMenuOf(P));
}

// An unselected row's square gets a ring of the window's own background.
Integer TdxBarFlatPainter::QuickCustomizationCheckRect(TdxBarItemControl* C, HDC DC, bool Selected, TRect& R) const {
  // C may be null, which only leaves out the ring; the square is still measured and shrunk. As in
  // the overload that takes draw parameters, the width returned is the one from before the
  // shrinking.
  Integer w = TdxBarPainter::QuickCustomizationCheckRect(C, DC, Selected, R);
  if (!Selected && C) FrameItemBackground(*C->DrawParams(), DC, false, nullptr, R);
  InflateRect(&R, -1, -1);
  return w;
}

void TdxBarFlatPainter::FrameQuickCustomizationCheck(TdxBarItemControl* C, HDC DC, bool Selected, const TRect& R,
                                                     const TRect& ItemRect) const {
  (void)C;
  if (!Selected) return;
  FrameSelectedRect(DC, ItemRect);
  // The strip starts a pixel below the row's top and ends a pixel above its bottom, so it does not
  // paint over the frame that was drawn around ItemRect just before.
  TRect strip{R.right, ItemRect.top + 1, R.right + 2, ItemRect.bottom - 1};
  FillRect(DC, &strip, SelectedItemBrush());
}

void TdxBarFlatPainter::DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                                           HBRUSH Brush) const {
  // Three outcomes: an open menu joins the frame to it, a down or selected button gets the
  // selection frame, and the rest get a ring in their own background. A split button is kept out
  // of the first case because its menu belongs to the arrow half, not to the glyph. Selection
  // alone does not frame the glyph of a menu row, since the row is framed as a whole.
  if (P.DroppedDown && P.IsDropDown && !P.SplitDropDown()) {
    PaintOwnerJoinedFrame(DC, R, OpenPopupSide(OpenMenuOf(P), P.PaintType == 0 ? dsBottom : dsRight), false,
                          OpenMenuOf(P));
  } else if (P.Down || (P.DrawSelected && P.PaintType != 1)) {
    FrameSelectedRect(DC, R);
  } else if (HasRoomForGlyphFrame(R)) {
    // The ring goes with the glyph area: a control with a colour of its own keeps it up to the edge.
    FrameItemBackground(P, DC, P.Down || P.DrawSelected || P.Pressed || P.Light || ItemLooksDown(P), Brush, R);
  }
}

// With check marks on, the mark itself shows the state, so the inherited rule decides alone.
// Without them, being down, pressed or selected is each enough to give the glyph area its active
// look.
bool TdxBarFlatPainter::ItemLooksDown(const TdxBarButtonLikeControlDrawParams& P) const {
  if (P.CheckMarkMode) return TdxBarPainter::ItemLooksDown(P);
  return TdxBarPainter::ItemLooksDown(P) || P.Down || P.Pressed || P.DrawSelected;
}

void TdxBarFlatPainter::PaintTickShape(HDC DC, bool Enabled, Integer x, Integer y, Integer s) const {
  TColor c = !Enabled ? SysColor(COLOR_BTNSHADOW)
             : IsButtonFaceWhite() || IsButtonFaceBlackTextNotWhite() ? clWhite
                                                                       : clBlack;
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(c));
  HGDIOBJ old = SelectObject(DC, pen);
  // The tick is 2 * s copies of the same bent line, each a pixel lower, which gives it its
  // thickness. With s = 1 there are two, the first from (x+1, y+2) down to (x+3, y+4) and up
  // towards (x+8, y-1). A disabled tick is shifted down by one pixel.
  for (Integer i = 0; i < 2 * s; ++i) {
    Integer k = Enabled ? i : i + 1;
    MoveToEx(DC, x + s, y + 2 * s + k, nullptr);
    LineTo(DC, x + 3 * s, y + 4 * s + k);
    LineTo(DC, x + 8 * s, y - s + k);
  }
  // The old pen has to be back in the DC before the deletion, because GDI does not delete a pen
  // that is still selected.
  SelectObject(DC, old);
  DeleteObject(pen);
}

// R is shrunk in place, so the caller can go on drawing inside the edge without knowing its width.
void TdxBarFlatPainter::DrawSunkenEdge(HDC DC, TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&R, -1, -1);
}

void TdxBarFlatPainter::DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  HBRUSH selected = P.Window.SelectedBrush ? P.Window.SelectedBrush : SelectedItemBrush();
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  // The icon cell is the one area this method leaves unfilled. The fills below go round it: two
  // pixels to its right, the parts above and below it, and the caption area. What lies in the cell
  // is therefore painted separately, together with the glyph.
  TRect icon = MenuIconCellRect(R, P.Window.IconAreaSize);
  if (P.DrawSelected) {
    FrameSelectedRect(P.DC, R);
  } else {
    // At rest the outer ring comes in two pieces, so that the icon column's side keeps the toolbar
    // colour and the caption's side keeps the menu's. One ring in a single brush would cut a
    // visible line across the column between rows.
    FrameItemBackground(P, P.DC, P.Light, ToolbarBrush(), TRect{R.left, R.top, icon.right + 1, R.bottom});
    FrameItemBackground(P, P.DC, P.Light, BarBrush(P), TRect{icon.right, R.top, R.right, R.bottom});
  }
  HBRUSH column = P.DrawSelected ? selected : ToolbarBrush();
  bool opaque = P.DrawSelected || P.Light;
  // These three fills make up the icon column around the cell and are opaque in every state, while
  // the caption area is filled opaquely only for a selected or light entry. At rest a background
  // picture can therefore show behind the caption but not in the column.
  FillItemBackground(P, P.DC, true, column, TRect{icon.right, inner.top, icon.right + 2, inner.bottom});
  FillItemBackground(P, P.DC, true, column, TRect{icon.left, inner.top, icon.right, icon.top});
  FillItemBackground(P, P.DC, true, column, TRect{icon.left, icon.bottom, icon.right, inner.bottom});
  FillItemBackground(P, P.DC, opaque, P.DrawSelected ? selected : ItemBrush(P),
                     TRect{icon.right + 2, inner.top, inner.right, inner.bottom});
}

void TdxBarFlatPainter::DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected,
                                      bool, TRect R) const {
  // R is passed by value, so shrinking it at the end does not reach the caller. Without selection
  // the frame and the inside share one brush, and the result is a plain filled rectangle with no
  // visible border.
  HBRUSH brush;
  if (Selected) {
    FrameSelectedRect(DC, R);
    brush = Pressed ? WindowDownedSelectedBrush(P) : WindowSelectedBrush(P);
  } else {
    brush = BarBrush(P);
    FrameRect(DC, &R, brush);
  }
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, brush);
}

void TdxBarFlatPainter::PaintDropDownPartBackground(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                                    HBRUSH Brush) const {
  TdxBarPainter::PaintDropDownPartBackground(P, R, Brush);
  // With its menu open, a toolbar button gets no frame around the arrow half: PaintButtonItem
  // draws one joined frame around the whole element instead. In a menu, or with the menu closed,
  // the half is framed here.
  if (P.DroppedDown && P.PaintType != 1) return;
  TRect r = R;
  // On a toolbar the frame reaches one pixel to the left, onto the last column of the main half.
  // The two halves then share one dividing line instead of showing two side by side.
  if (P.PaintType != 1) r.left -= 1;
  PaintDropDownPartFrame(P, r, Brush);
}

// The frame has three looks: invisible, in the bar's own brush, for a toolbar button that is
// neither selected nor down; a shadow line for an unselected menu entry; and the selection frame
// for everything else. The brush argument is not used.
void TdxBarFlatPainter::PaintDropDownPartFrame(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                               HBRUSH) const {
  if (P.PaintType != 1 && !P.DrawSelected && !P.Down)
    FrameRect(P.DC, &R, BarBrush(P));
  else if (P.PaintType == 1 && !P.DrawSelected)
    FrameRect(P.DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    FrameSelectedRect(P.DC, R);
}

void TdxBarFlatPainter::PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const {
  // The widths may differ from side to side, so the border is not drawn as a frame: the inside is
  // clipped away and the whole rectangle is filled, which leaves just the border. RestoreDC then
  // lifts the clip, and R is moved to the inside for the caller, also when no border was painted.
  TRect w = StaticBorderWidths(P.BorderStyle);
  TRect inner{R.left + w.left, R.top + w.top, R.right - w.right, R.bottom - w.bottom};
  if (P.BorderStyle != 0) {
    Integer saved = SaveDC(P.DC);
    ExcludeClipRect(P.DC, inner.left, inner.top, inner.right, inner.bottom);
    FillRect(P.DC, &R, StaticBorderBrush());
    RestoreDC(P.DC, saved);
  }
  R = inner;
}

void TdxBarFlatPainter::PaintMenuSeparatorLine(HDC DC, const TRect& R) const {
  FillSolid(DC, TRect{R.left, R.top, R.right, R.top + 1}, SeparatorLineColor());
}

void TdxBarFlatPainter::PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                                              const TBackgroundProc& Background) const {
  // The background has to go first because the line is laid over it. A callback, where there is
  // one, draws the real background of the bar; the brush is the simpler substitute. The line stops
  // two pixels short of the area at both ends.
  if (Background)
    Background(DC, R);
  else
    FillRect(DC, &R, Brush ? Brush : ToolbarBrush());
  TRect r = R;
  if (Horizontal) {
    InflateRect(&r, -2, 0);
    r.top = R.top + ToolbarSeparatorLineOffset();
    r.bottom = r.top + 1;
  } else {
    InflateRect(&r, 0, -2);
    r.left = R.left + ToolbarSeparatorLineOffset();
    r.right = r.left + 1;
  }
  FillSolid(DC, r, SysColor(COLOR_BTNSHADOW));
}

// ---------------------------------------------------------------------------------------------
// Office 11 look

TdxBarOffice11Painter::TdxBarOffice11Painter() { AcquireOffice11Palette(); }
// Each painter of this look takes hold of the shared palette in its constructor and lets it go
// here, so the two calls must stay paired. This includes skinned painters, which derive from this
// class and fall back on these colours when there is no skin. CreatePainter makes a new object
// with a hold of its own.
TdxBarOffice11Painter::~TdxBarOffice11Painter() { ReleaseOffice11Palette(); }

TdxBarPainter* TdxBarOffice11Painter::CreatePainter(TObject*) const { return new TdxBarOffice11Painter; }

bool TdxBarOffice11Painter::HasBarShadow(const TCustomdxBarControl* BarControl) const {
  // Docked and floating toolbars stay flat; menus and other bars that open for a moment cast one.
  return BarControl && (BarControl->IsTemporaryBar() || BarControl->IsPopupLike());
}

bool TdxBarOffice11Painter::AllowsShadows() const {
  return !UsesThemedOffice11Colors() && TdxBarFlatPainter::AllowsShadows();
}

// The selected colour is used only when Flat is false; with Flat set, a selected item keeps the
// normal text colour. If the button face is white, the selected text is white and not the
// palette's entry.
TColor TdxBarOffice11Painter::ItemTextColor(const TdxBarItemControlDrawParams&, bool Selected, bool Flat) const {
  if (Selected && !Flat) return IsButtonFaceWhite() ? clWhite : Office11Color(E::SelectedText);
  return Office11Color(E::ItemText);
}

void TdxBarOffice11Painter::GrayedCaptionColors(const TdxBarItemControlDrawParams&, bool, bool, TColor& C1,
                                                TColor& C2) const {
  C1 = C2 = Office11Color(E::DisabledText);
}

HBRUSH TdxBarOffice11Painter::ToolbarBrush() const { return Office11EntryBrush(E::Menu); }
HBRUSH TdxBarOffice11Painter::DownedItemBrush() const { return Office11EntryBrush(E::Down); }
HBRUSH TdxBarOffice11Painter::DownedSelectedItemBrush() const { return Office11EntryBrush(E::PressedColor); }
HBRUSH TdxBarOffice11Painter::SelectedItemBrush() const { return Office11EntryBrush(E::SelectionLight); }

HBRUSH TdxBarOffice11Painter::ItemPartBrush(const TdxBarButtonLikeControlDrawParams& P) const {
  if (!P.Enabled) return GetSysColorBrush(COLOR_BTNFACE);
  if (!P.DrawSelected) return BarBrush(P);
  return P.DroppedDown ? WindowDownedSelectedBrush(P) : WindowSelectedBrush(P);
}

TColor TdxBarOffice11Painter::SelectionFrameColor() const {
  return IsButtonFaceBlack() ? SysColor(COLOR_HIGHLIGHTTEXT) : Office11Color(E::Highlight);
}

void TdxBarOffice11Painter::FrameQuickCustomizationCheck(TdxBarItemControl* C, HDC DC, bool Selected,
                                                         const TRect& R, const TRect& ItemRect) const {
  (void)C;
  if (!Selected) return;
  FrameSelectedRect(DC, R);
  TRect strip{R.right, ItemRect.top + 1, R.right + 2, ItemRect.bottom - 1};
  FillRect(DC, &strip, SelectedItemBrush());
}

// With a black button face the frame is a single solid line in SelectionFrameColor, which in that
// case is the highlight text colour. In other schemes the palette's own selection frame is used.
void TdxBarOffice11Painter::FrameSelectedRect(HDC DC, const TRect& R) const {
  if (IsButtonFaceBlack())
    FrameSolid(DC, R, SelectionFrameColor());
  else
    Office11FrameSelection(DC, R);
}

// Only direction 1 points down; any other value is drawn pointing right. The colour argument has
// no effect, as the palette's arrow has its own colours for the enabled and disabled state.
void TdxBarOffice11Painter::DrawArrowMark(HDC DC, const TRect& R, TColor, bool Enabled, Integer Direction) const {
  Office11PaintItemArrow(DC, R, Direction == 1 ? TdxArrowDirection::Down : TdxArrowDirection::Right,
                         Enabled ? TdxArrowState::Normal : TdxArrowState::Disabled);
}

void TdxBarOffice11Painter::DrawArrowMarkEx(HDC DC, const TRect& R, TColor, bool Enabled, Integer Size,
                                            Integer Direction, bool, bool) const {
  Office11PaintArrowOfSize(DC, R, Direction == 1 ? TdxArrowDirection::Down : TdxArrowDirection::Right, Size,
                           Enabled ? TdxArrowState::Normal : TdxArrowState::Disabled);
}

void TdxBarOffice11Painter::SelectionColors(const TdxBarItemControl* ItemControl, bool Pressed, bool Selected,
                                            TColor& From, TColor& To) const {
  // The quick customizing popup and its menus light their items flat.
  if (ItemControl && ItemControl->BarControl() && ItemControl->BarControl()->IsInTemporaryBar()) {
    // Equal ends make the later gradient a flat fill, so callers need no special case for these
    // popups. A null item control skips this branch and gets the gradients below, which
    // PaintFlatCaptionButtonFace relies on.
    From = To = Office11Color(Pressed ? E::Owner : E::SelectionLight);
  } else if (!Pressed) {
    From = Office11Color(E::SelectionLight);
    To = Office11Color(E::SelectionDark);
  } else if (Selected) {
    // Pressed under the mouse runs from dark to light, while down without the mouse runs from
    // light to dark. The reversal is what lets the user tell a hot down button from one at rest.
    From = Office11Color(E::PressedDark);
    To = Office11Color(E::PressedLight);
  } else {
    From = Office11Color(E::PressedLight);
    To = Office11Color(E::PressedDark);
    // A scheme without a pressed gradient shows the down colour.
    if (From == To) From = To = Office11Color(E::Down);
  }
}

void TdxBarOffice11Painter::DrawItemGlyphFrame(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& R,
                                               HBRUSH Brush) const {
  bool active = P.DrawSelected || P.Down || P.Pressed;
  // Two cases end early with a plain fill and no frame: a selected menu entry that shows check
  // marks but is not down, and an item that brings a background brush of its own, whose colour
  // must then reach to the edge.
  if ((P.DrawSelected && P.PaintType == 1 && P.CheckMarkMode && !P.Down) || P.BackgroundBrush) {
    FillRect(DC, &R, Brush);
    return;
  }
  bool open = P.DroppedDown && P.IsDropDown && !P.SplitDropDown();
  auto direction = P.PaintType == 2 ? TcxGradientDirection::Horizontal : TcxGradientDirection::Vertical;
  // A button with its menu open, unless it is also down, shows the bar's own gradient and not the
  // selection colours. Its open side is then filled by FillJoinedEdge with OwnerLink true, which
  // picks the end colour of this same gradient, so button and edge run into each other.
  if (open && !P.Down) {
    PaintGradientRect(DC, R, Office11Color(E::BarLight), Office11Color(E::BarDark), direction);
  } else if (P.PaintType != 1 && active) {
    TColor from, to;
    SelectionColors(P.ItemControl, P.Pressed || P.Down, P.DrawSelected, from, to);
    PaintGradientRect(DC, R, from, to, direction);
  } else {
    FillItemBackground(P, DC, active, Brush, R);
  }
  // The frame is drawn after the fill, otherwise the gradient would cover it. An open menu comes
  // first in the choice, even for a button that is also down, since the joined frame is what ties
  // the button to its menu.
  if (P.Down || open || (P.DrawSelected && P.PaintType != 1)) {
    if (open) {
      PaintOwnerJoinedFrame(DC, R, OpenPopupSide(OpenMenuOf(P), P.PaintType == 0 ? dsBottom : dsRight), true,
                            OpenMenuOf(P));
    } else if (P.DrawSelected || IsDownButton(P)) {
      FrameSelectedRect(DC, R);
    } else {
      // Down for another reason (a shown link's entry of the quick customizing list).
      FrameRect(DC, &R, Office11EntryBrush(E::Highlight));
    }
  } else if (HasRoomForGlyphFrame(R)) {
    FrameItemBackground(P, DC, active, Brush, R);
  }
}

void TdxBarOffice11Painter::DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  if (!P.DrawSelected) {
    // At rest the entry shows the menu's own background, icon cell included (the glyph comes
    // after), so the icon column (pale for entries of the full menu) runs on from row to row.
    FrameItemBackground(P, P.DC, false, BarBrush(P), R);
    FillItemBackground(P, P.DC, false, ItemBrush(P), inner);
    return;
  }
  // Selected, the row is filled in three pieces that leave out the icon cell: above it, below it,
  // and everything to its right. The cell itself gets its background along with the glyph, so
  // filling it here would be painting it twice.
  TRect icon = MenuIconCellRect(R, P.Window.IconAreaSize);
  FrameSelectedRect(P.DC, R);
  HBRUSH brush = SelectedItemBrush();
  FillItemBackground(P, P.DC, true, brush, TRect{inner.left, inner.top, icon.right, icon.top});
  FillItemBackground(P, P.DC, true, brush, TRect{inner.left, icon.bottom, icon.right, inner.bottom});
  FillItemBackground(P, P.DC, true, brush, TRect{icon.right, inner.top, inner.right, inner.bottom});
}

void TdxBarOffice11Painter::DrawItemFrame(const TdxBarItemControlDrawParams& P, HDC DC, bool Pressed, bool Selected,
                                          bool Enabled, TRect R) const {
  // The frame and the inside are chosen together for three states. Selected uses the window's
  // brushes and the selection frame; enabled hides the frame in the bar's brush around an inside
  // of its own colour; disabled shows a grey text-coloured line around the button face. R is a
  // copy, so the caller's rectangle keeps its size.
  HBRUSH brush;
  if (Selected) {
    FrameSelectedRect(DC, R);
    brush = Pressed ? WindowDownedSelectedBrush(P) : WindowSelectedBrush(P);
  } else if (Enabled) {
    FrameRect(DC, &R, BarBrush(P));
    brush = Office11EntryBrush(E::Owner);
  } else {
    FrameSolid(DC, R, Office11Color(E::DisabledText));
    brush = GetSysColorBrush(COLOR_BTNFACE);
  }
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, brush);
}

TColor TdxBarOffice11Painter::SeparatorLineColor() const { return Office11Color(E::SeparatorDark); }

void TdxBarOffice11Painter::PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH, const TRect& R,
                                                  const TBackgroundProc& Background) const {
  // Without a callback nothing is erased: the brush argument is ignored and the two lines go
  // straight onto what is already there.
  if (Background) Background(DC, R);
  TRect r = R;
  if (Horizontal) {
    InflateRect(&r, 0, -2);
    FillSolid(DC, TRect{r.left + 3, r.top, r.right - 4, r.top + 1}, Office11Color(E::SeparatorDark));
    FillSolid(DC, TRect{r.left + 4, r.top + 1, r.right - 3, r.top + 2}, Office11Color(E::SeparatorLight));
  } else {
    InflateRect(&r, -2, 0);
    // A dark line with a light one a pixel further right and down gives the engraved look. For an
    // area from 0,0 to 6,22 the inset makes r run from 2 to 4, so the dark line stands at x = 2
    // from 3 to 18 and the light one at x = 3 from 4 to 19.
    FillSolid(DC, TRect{r.left, r.top + 3, r.left + 1, r.bottom - 4}, Office11Color(E::SeparatorDark));
    FillSolid(DC, TRect{r.left + 1, r.top + 4, r.left + 2, r.bottom - 3}, Office11Color(E::SeparatorLight));
  }
}

// The dock gradient always runs from left to right. Top and bottom docks go from light to dark;
// the left dock is light at both ends and the right one dark at both ends. The side docks are thus
// one flat colour each, the same as the end of the gradient they stand beside.
void TdxBarOffice11Painter::DockGradientColors(TdxBarDockingStyle Docking, TColor& From, TColor& To) const {
  From = Office11Color(Docking == dsRight ? E::DockDark : E::DockLight);
  To = Office11Color(Docking == dsLeft ? E::DockLight : E::DockDark);
}

void TdxBarOffice11Painter::PaintDockBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking) const {
  TColor from, to;
  DockGradientColors(Docking, from, to);
  PaintGradientRect(DC, R, from, to, TcxGradientDirection::Horizontal);
}

void TdxBarOffice11Painter::FillBarBackground(HDC DC, HBRUSH Brush, const TRect& OriginRect, const TRect& DestRect,
                                              TBitmap* Cache, TdxBarDockingStyle Docking) const {
  // Without a cache bitmap there is nowhere to keep the gradient, and the flat look's fill takes
  // over. An empty origin area, tested next, has no gradient to make and would ask for a bitmap of
  // no size.
  if (!Cache) return TdxBarFlatPainter::FillBarBackground(DC, Brush, OriginRect, DestRect, Cache, Docking);
  const Integer w = OriginRect.right - OriginRect.left, h = OriginRect.bottom - OriginRect.top;
  if (w <= 0 || h <= 0) return;
  // The gradient spans the whole area: drawn once per size, copied from then on.
  if (Cache->Width() != w || Cache->Height() != h) {
    // Only the size is compared before this, so one cache bitmap must serve a single docking side
    // and a single set of colours. Sharing it between a left and a right dock of equal size would
    // show the wrong gradient.
    Cache->SetSize(w, h);
    PaintDockBackground(Cache->Canvas()->Handle(), TRect{0, 0, w, h}, Docking);
  }
  // The source position is the destination's offset inside the origin area. With an origin
  // starting at 10 and a part to paint starting at 30, copying begins at column 20 of the cache,
  // so parts painted at different times fit together without a seam.
  BitBlt(DC, DestRect.left, DestRect.top, DestRect.right - DestRect.left, DestRect.bottom - DestRect.top,
         Cache->Canvas()->Handle(), DestRect.left - OriginRect.left, DestRect.top - OriginRect.top, SRCCOPY);
}

void TdxBarOffice11Painter::PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking,
                                               bool IsMainMenu) const {
  // Main menus and bars that are not docked have no gradient: the former take the button face, the
  // latter the menu colour. On the others the gradient runs across the short side of the bar,
  // which is horizontal for a bar docked left or right.
  if (IsMainMenu || Docking == dsNone) {
    FillRect(DC, &R, IsMainMenu ? GetSysColorBrush(COLOR_BTNFACE) : ToolbarBrush());
    return;
  }
  bool across = Docking == dsLeft || Docking == dsRight;
  PaintTwoBandGradient(DC, R, Office11Color(E::BarLight), Office11Color(E::BarDark),
                       across ? TcxGradientDirection::Horizontal : TcxGradientDirection::Vertical);
}

namespace {
// The bar's own picture or colour, and a status bar's dock, come first as in every look.
bool HasOwnBackground(const TdxBarControl* BarControl) {
  // A control without a bar counts as having its own background, and that test comes first because
  // the later ones use the bar. A status bar counts only while the manager has no bar picture;
  // with one, the picture is free to show on it.
  TdxBar* bar = BarControl->Bar();
  TdxBarManager* m = BarControl->BarManager();
  bool managerBitmap = m && !m->Backgrounds()->Bar()->Empty();
  return !bar || !bar->BackgroundBitmap()->Empty() || bar->Color() != clDefault ||
         (bar->IsStatusBarLike() && !managerBitmap);
}
}  // namespace

// BarControl must not be null. PaintBarControlBackground asks this for docked bars to choose
// between the dock's background and the bar's own gradient. Bars with their own picture or colour,
// and bars that are not docked, never show the dock.
bool TdxBarOffice11Painter::ShowsDockBackground(const TdxBarControl* BarControl) const {
  TdxBar* bar = BarControl->Bar();
  if (HasOwnBackground(BarControl) || BarControl->DockingStyle() == dsNone) return false;
  // Only a toolbar with a single border that is not the main menu has a gradient of its own.
  return bar->BorderStyle() != bbsSingle || bar->IsMainMenu() || BarControl->DockHasBackgroundBitmap();
}

void TdxBarOffice11Painter::PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  // Three ways lead on from here. A bar with its own picture or colour is left to the flat look; a
  // docked one draws either the dock or its own layer; a bar that is not docked goes to
  // DrawBarBitmapBackground. The first test must stay first, or the gradient would hide the bar's
  // own colour.
  if (HasOwnBackground(BarControl)) {
    TdxBarFlatPainter::PaintBarControlBackground(BarControl, DC, R);
    return;
  }
  if (BarControl->DockingStyle() != dsNone) {
    if (ShowsDockBackground(BarControl))
      BarControl->DrawDockBackground(DC, R);
    else
      DrawBarBackgroundLayer(BarControl, DC, R);
    return;
  }
  DrawBarBitmapBackground(BarControl, DC, R);
}

void TdxBarOffice11Painter::DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  TdxBarManager* m = BarControl->BarManager();
  bool managerBitmap = m && !m->Backgrounds()->Bar()->Empty();
  if (!BarControl->Bar() || BarControl->IsInTemporaryBar() || managerBitmap) {
    TdxBarFlatPainter::DrawBarBitmapBackground(BarControl, DC, R);
    return;
  }
  // The gradient is laid over the whole client area and only clipped to R. If it were stretched
  // over R instead, a repaint of a small part would show the full run from light to dark in that
  // part.
  Integer saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  PaintGradientRect(DC, BarControl->ClientRect(), Office11Color(E::BarLight), Office11Color(E::BarDark),
                    TcxGradientDirection::Vertical);
  RestoreDC(DC, saved);
}

void TdxBarOffice11Painter::PaintDockedBarFrame(HDC DC, HBRUSH, const TRect& R, const TRect& DockRect,
                                                TdxBarDockingStyle Docking, bool IsMainMenu, bool ShowGrip,
                                                const TRect& Mark, Integer MarkState) const {
  // The frame is meant to melt into the dock, so its outer pixels are computed from the dock's
  // gradient over DockRect. That gradient is horizontal, which is why dockAt needs just an X.
  TColor from, to;
  DockGradientColors(Docking, from, to);
  auto dockAt = [&](Integer X) {
    return GradientColorAt(DockRect, X, from, to, TcxGradientDirection::Horizontal);
  };
  bool horizontal = Docking == dsTop || Docking == dsBottom || Docking == dsNone;
  if (IsMainMenu) {
    // A main menu has no outline: its ends take the dock background.
    TRect a = R, b = R;
    // The two strips are two pixels thick: the top and bottom rows of a horizontal menu, the left
    // and right columns of a vertical one. This is the same two pixels that DockedBarPadding
    // reserves for a main menu.
    if (horizontal) {
      a.bottom = a.top + 2;
      b.top = b.bottom - 2;
    } else {
      a.right = a.left + 2;
      b.left = b.right - 2;
    }
    // The strips are filled column by column because the dock's colour changes with X; a single
    // fill would stand out against the gradient around it.
    for (const TRect& s : {a, b})
      for (Integer x = s.left; x < s.right; ++x) FillSolid(DC, TRect{x, s.top, x + 1, s.bottom}, dockAt(x));
    return;
  }
  // The mark is already drawn: only its outline along the far sides is the frame's.
  bool hasMark = !IsRectEmpty(&Mark);
  auto inMark = [&](Integer X, Integer Y) {
    return hasMark && X >= Mark.left && X < Mark.right && Y >= Mark.top && Y < Mark.bottom;
  };
  // The mark was painted earlier and is clipped away so that the ring and the near sides do not
  // cover it. The clip is lifted again before the far lines are drawn, because those have to run
  // alongside the mark in its own edge colour.
  Integer saved = SaveDC(DC);
  if (hasMark) ExcludeClipRect(DC, Mark.left, Mark.top, Mark.right, Mark.bottom);
  {
    // The border ring is the frame's own: the bar's gradient runs on under the outline.
    TRect pad = DockedBarBorderRect(IsMainMenu, Docking);
    // A second, nested save: the bar's inside is excluded just for this one call. The gradient is
    // still computed over the full R, so the ring continues the gradient of the inside and does
    // not start a new one.
    Integer ringSaved = SaveDC(DC);
    ExcludeClipRect(DC, R.left + pad.left, R.top + pad.top, R.right - pad.right, R.bottom - pad.bottom);
    PaintBarBackground(DC, R, Docking, false);
    RestoreDC(DC, ringSaved);
  }
  TColor border = Office11Color(E::BarBorder), edge = Office11Color(E::BarEdge), markEdge, unused[3];
  // Only the mark's edge colour is needed here; the three other results land in the unused array.
  // It is fetched even without a mark, but is then not used because every place that draws with it
  // also tests hasMark.
  MarkColors(MarkState, unused[0], unused[1], unused[2], markEdge);
  // The near sides' outer line takes the dock background; the far sides a border line that keeps
  // two pixels from the corners, in the mark's edge colour alongside the mark.
  for (Integer x = R.left; x < R.right; ++x) FillSolid(DC, TRect{x, R.top, x + 1, R.top + 1}, dockAt(x));
  // The left line has a single X, so one colour does for its full height, whereas the top line
  // above needs one fill per column.
  FillSolid(DC, TRect{R.left, R.top, R.left + 1, R.bottom}, dockAt(R.left));
  RestoreDC(DC, saved);
  TRect bottom{R.left + 2, R.bottom - 1, R.right - 2, R.bottom}, right{R.right - 1, R.top + 2, R.right, R.bottom - 2};
  FillSolid(DC, bottom, border);
  FillSolid(DC, right, border);
  if (hasMark) {
    // Cuts from each far line the piece that lies beside the mark and repaints it in the mark's
    // edge colour. With a bottom line from 2 to 198 and a mark from 186 to 200, the piece is 186
    // to 198; where the two do not meet, IntersectRect fails and nothing is drawn.
    TRect along{};
    if (TRect m{Mark.left, bottom.top, Mark.right, bottom.bottom}; IntersectRect(&along, &bottom, &m))
      FillSolid(DC, along, markEdge);
    if (TRect m{right.left, Mark.top, right.right, Mark.bottom}; IntersectRect(&along, &right, &m))
      FillSolid(DC, along, markEdge);
  }
  // Cut corners: the corner pixel takes the dock, its neighbours a blend of dock and bar (of dock
  // and the mark's edge at the mark's corners).
  auto besideMark = [&](Integer X, Integer Y) {
    return hasMark && X >= Mark.left - 1 && X <= Mark.right && Y >= Mark.top - 1 && Y <= Mark.bottom;
  };
  // DX and DY point from the corner into the bar, and Bar is the colour next to the corner: the
  // light end of the gradient at the top left, where there is no border line, and the border
  // colour at the other three.
  struct TCorner {
    Integer X, Y, DX, DY;
    TColor Bar;
  } corners[] = {{R.left, R.top, 1, 1, Office11Color(E::BarLight)},
                 {R.right - 1, R.top, -1, 1, border},
                 {R.left, R.bottom - 1, 1, -1, border},
                 {R.right - 1, R.bottom - 1, -1, -1, border}};
  // For the top right corner this sets the pixel at (right-1, top) to the dock's colour and mixes
  // the ones at (right-2, top) and (right-1, top+1) half and half from dock and border. It must
  // come after the lines, which would otherwise paint over the softened pixels.
  for (const TCorner& c : corners) {
    TColor bar = besideMark(c.X, c.Y) ? markEdge : c.Bar;
    SetPixel(DC, c.X, c.Y, ColorToRGB(dockAt(c.X)));
    SetPixel(DC, c.X + c.DX, c.Y, ColorToRGB(MixTwoColorsPercent(dockAt(c.X + c.DX), bar, 50)));
    SetPixel(DC, c.X, c.Y + c.DY, ColorToRGB(MixTwoColorsPercent(dockAt(c.X), bar, 50)));
  }
  // The pixel diagonally inside a corner gets the edge colour, except at the top left, which has
  // no outline to round off. A pixel that belongs to the mark is left alone.
  for (TPoint p : {TPoint{R.right - 2, R.top + 1}, TPoint{R.left + 1, R.bottom - 2}, TPoint{R.right - 2, R.bottom - 2}})
    if (!inMark(p.x, p.y)) SetPixel(DC, p.x, p.y, ColorToRGB(edge));
  if (!ShowGrip) return;
  // The grip starts two pixels inside the bar plus the caption indent, is 3 thick, and keeps 3
  // pixels from the long sides. For a horizontal bar 26 high the dots run from 5 to 21.
  TRect g = R;
  InflateRect(&g, -2, -2);
  if (horizontal)
    g = TRect{g.left + BarCaptionLeftIndent(), g.top + 3, g.left + BarCaptionLeftIndent() + 3, g.bottom - 3};
  else
    g = TRect{g.left + 3, g.top + BarCaptionLeftIndent(), g.right - 3, g.top + BarCaptionLeftIndent() + 3};
  PaintGripDots(DC, horizontal, g);
}

// ---------------------------------------------------------------------------------------------
// Skinned look

TdxBarPainter* TdxBarSkinnedPainter::CreatePainter(TObject* AOwner) const { return new TdxBarSkinnedPainter(AOwner); }

TRect TdxBarSkinnedPainter::CaptionTextOffsets() const {
  return Skin() ? TRect{3, 0, 2, 0} : TdxBarOffice11Painter::CaptionTextOffsets();
}

Integer TdxBarSkinnedPainter::DropDownArrowWidth(TdxBarManager* AManager) const {
  return Skin() ? 13 : TdxBarOffice11Painter::DropDownArrowWidth(AManager);
}

// Under a skin the padding is the sum of the margins of part 3, the part ButtonPartIDs uses as the
// face of a small ungrouped button. Size and look thus come from the same part, and a skin with
// wider margins makes larger buttons without further changes.
Integer TdxBarSkinnedPainter::ButtonVerticalPadding() const {
  IdxSkin* s = Skin();
  if (!s) return TdxBarOffice11Painter::ButtonVerticalPadding();
  TRect m{};
  s->PartMargins(3, m);
  return m.top + m.bottom;
}

Integer TdxBarSkinnedPainter::ButtonHorizontalPadding() const {
  IdxSkin* s = Skin();
  if (!s) return TdxBarOffice11Painter::ButtonHorizontalPadding();
  TRect m{};
  s->PartMargins(3, m);
  return m.left + m.right;
}

namespace {
// max(16, glyph) + padding, made even.
Integer EvenButtonExtent(Integer ItemGlyphSize, Integer Padding) {
  // A glyph counts as at least 16. Glyph minus padding is odd exactly when their sum is, so one
  // pixel is added whenever the extent would be odd: 16 with a padding of 7 gives 23 and becomes
  // 24, while 24 with 6 stays 30.
  Integer g = std::max(16, ItemGlyphSize);
  return g + Padding + ((g - Padding) % 2 != 0 ? 1 : 0);
}
}  // namespace

// Under a skin the bar's general glyph size is not used; only the item's own glyph and the skin's
// padding count. The width is found the same way from the horizontal padding.
Integer TdxBarSkinnedPainter::ButtonHeightForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const {
  if (!Skin()) return TdxBarOffice11Painter::ButtonHeightForGlyph(GlyphSize, ItemGlyphSize);
  return EvenButtonExtent(ItemGlyphSize, ButtonVerticalPadding());
}

Integer TdxBarSkinnedPainter::ButtonWidthForGlyph(Integer GlyphSize, Integer ItemGlyphSize) const {
  if (!Skin()) return TdxBarOffice11Painter::ButtonWidthForGlyph(GlyphSize, ItemGlyphSize);
  return EvenButtonExtent(ItemGlyphSize, ButtonHorizontalPadding());
}

TSize TdxBarSkinnedPainter::ArrowGlyphSize() const { return Skin() ? TSize{5, 4} : TdxBarOffice11Painter::ArrowGlyphSize(); }

Integer TdxBarSkinnedPainter::BarRowTextHeight(HDC DC) const {
  if (!Skin()) return TdxBarOffice11Painter::BarRowTextHeight(DC);
  // The height is that of the font currently selected in DC, so the caller must select the font
  // first. The extent starts at zero, and a measure that fails therefore leaves just the 3 pixels
  // of spacing.
  SIZE s{};
  GetTextExtentPoint32(DC, "Wg", 2, &s);
  return s.cy + 3;
}

Integer TdxBarSkinnedPainter::SubMenuRowTextHeight(HDC DC) const {
  if (!Skin()) return TdxBarOffice11Painter::SubMenuRowTextHeight(DC);
  // A menu row is a bar row with the two paddings above and below. With the skin's values of 2 and
  // 1 this adds 6: text 16 high gives a bar row of 19 and a menu row of 25.
  return BarRowTextHeight(DC) + 2 * (SubMenuColumnPadding() + SubMenuRowPadding());
}

// With a skin the height is left as it is, because SubMenuRowTextHeight has already put the skin's
// padding into it.
void TdxBarSkinnedPainter::AdjustMenuItemHeight(Integer& Height) const {
  if (!Skin()) TdxBarOffice11Painter::AdjustMenuItemHeight(Height);
}

Integer TdxBarSkinnedPainter::SubMenuIconColumnWidth(Integer TextSize, bool LargeItems, bool InSubMenu,
                                                     double Scale) const {
  Integer w = TdxBarOffice11Painter::SubMenuIconColumnWidth(TextSize, LargeItems, InSubMenu, Scale);
  return Skin() && InSubMenu && !LargeItems ? w + 2 : w;
}

Integer TdxBarSkinnedPainter::MenuArrowWidthFromText(Integer TextSize) const {
  return Skin() ? TextSize : TdxBarOffice11Painter::MenuArrowWidthFromText(TextSize);
}

Integer TdxBarSkinnedPainter::MenuGroupSeparatorHeight() const {
  return Skin() ? 3 : TdxBarOffice11Painter::MenuGroupSeparatorHeight();
}

Integer TdxBarSkinnedPainter::SubMenuBorderWidth() const {
  return Skin() ? 2 : TdxBarOffice11Painter::SubMenuBorderWidth();
}

Integer TdxBarSkinnedPainter::SubMenuDragBarAreaHeight(Integer DragBarHeight) const {
  return Skin() ? DragBarHeight + 3 : TdxBarOffice11Painter::SubMenuDragBarAreaHeight(DragBarHeight);
}

Integer TdxBarSkinnedPainter::SubMenuIconColumnExtent(Integer IconAreaSize) const {
  return Skin() ? SubMenuColumnPadding() + IconAreaSize - 2 : TdxBarOffice11Painter::SubMenuIconColumnExtent(IconAreaSize);
}

Integer TdxBarSkinnedPainter::SubMenuColumnPadding() const {
  return Skin() ? 2 : TdxBarOffice11Painter::SubMenuColumnPadding();
}

Integer TdxBarSkinnedPainter::SubMenuRowPadding() const { return Skin() ? 1 : TdxBarOffice11Painter::SubMenuRowPadding(); }

Integer TdxBarSkinnedPainter::ScrollButtonHeight(Integer TextSize) const {
  Integer h = TdxBarOffice11Painter::ScrollButtonHeight(TextSize);
  // Three quarters of the inherited height after 6 pixels are taken off, with the multiplication
  // first so that less is lost in the integer division: 22 gives 16 * 3 / 4 = 12.
  return Skin() ? (h - 6) * 3 / 4 : h;
}

Integer TdxBarSkinnedPainter::BaseTextHeight() const { return Skin() ? 22 : TdxBarOffice11Painter::BaseTextHeight(); }

TColor TdxBarSkinnedPainter::ItemTextColor(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat) const {
  IdxSkin* s = Skin();
  if (!s) return TdxBarOffice11Painter::ItemTextColor(P, Selected, Flat);
  // Under a skin the two flags play no part: the state is worked out from P by ItemPartState,
  // which covers hot, disabled and both together. Menu entries and toolbar items take their text
  // colour from different parts.
  return s->PartColor(P.PaintType == 1 ? 362 : 335, ItemPartState(P, 0));
}

void TdxBarSkinnedPainter::GrayedCaptionColors(const TdxBarItemControlDrawParams& P, bool Selected, bool Flat,
                                               TColor& C1, TColor& C2) const {
  if (!Skin()) {
    TdxBarOffice11Painter::GrayedCaptionColors(P, Selected, Flat, C1, C2);
    return;
  }
  // Both shades are the same, so a greyed caption is drawn flat and not engraved. The disabled
  // look is already in ItemTextColor, whose state for a disabled item is 1, or 8 when it is hot.
  C1 = C2 = ItemTextColor(P, Selected, Flat);
}

// Builds a space and as many points as it takes to be at least as wide as the arrow. The points
// are never shown: they stand in for the arrow while text is measured, so that width and line
// breaks leave room for it. With a point 3 wide and an arrow 5 wide the result is a space and two
// points.
String TdxBarSkinnedPainter::ArrowSuffix(const TdxBarItemControlDrawParams& P) const {
  if (!P.IsDropDown) return String();
  String s;
  SIZE e{};
  do {
    s += ".";
    // a measure that fails (no device) gives one point, not a string that grows for ever
    if (!GetTextExtentPoint32(P.DC, s.c_str(), static_cast<int>(s.size()), &e) || e.cx <= 0) break;
  } while (e.cx < ArrowGlyphSize().cx);
  return " " + s;
}

TRect TdxBarSkinnedPainter::MeasureItemText(const TdxBarItemControlDrawParams& P) const {
  // The two-line measure applies only to toolbar items with ViewSize 2 under a skin.
  // DrawItemCaptionText, PlaceGlyph, LargeButtonGlyphLayout and CalculateDropDownButtonParts all
  // take their caption size from here, so a change moves glyph, caption and split line together.
  if (!Skin() || P.ViewSize != 2 || P.PaintType == 1) return TdxBarOffice11Painter::MeasureItemText(P);
  String text = P.Caption + ArrowSuffix(P);
  // At most two lines: the widest line of the word-wrapped text, two lines high.
  std::vector<String> words;
  // Splits at spaces, and the test for j > i drops the empty pieces that several spaces in a row
  // would give. The arrow's points are a word of their own here, so the arrow may end up on the
  // second line.
  for (size_t i = 0; i < text.size();) {
    size_t j = text.find(' ', i);
    if (j == String::npos) j = text.size();
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  auto width = [&](const String& t) {
    SIZE e{};
    GetTextExtentPoint32(P.DC, t.c_str(), static_cast<int>(t.size()), &e);
    return static_cast<Integer>(e.cx);
  };
  // Starts with everything on one line and tries each break between two words, keeping the
  // narrowest result. For words 30, 40 and 20 wide with spaces of 5, one line takes 95 plus a
  // space, that is 100; breaking after the first word takes 65, after the second 75, so 65 wins.
  Integer best = width(text);
  for (size_t k = 1; k < words.size(); ++k) {
    String a, b;
    for (size_t i = 0; i < words.size(); ++i) (i < k ? a : b) += (i < k ? (a.empty() ? "" : " ") : (b.empty() ? "" : " ")) + words[i];
    best = std::min(best, std::max(width(a), width(b)));
  }
  SIZE line{};
  // The height is CaptionLines rows even when the text fits on one. Buttons side by side therefore
  // reserve the same caption height, and their glyphs stand at the same level.
  GetTextExtentPoint32(P.DC, "Wg", 2, &line);
  return TRect{0, 0, best, line.cy * CaptionLines};
}

void TdxBarSkinnedPainter::AdjustItemWidth(const TdxBarItemControlDrawParams& P, Integer& Width) const {
  if (!Skin()) {
    TdxBarOffice11Painter::AdjustItemWidth(P, Width);
    return;
  }
  auto* b = dynamic_cast<const TdxBarButtonLikeControlDrawParams*>(&P);
  // Extra width is needed only for a small toolbar button that drops down. With ViewSize 2 the
  // arrow is already part of the measured caption, and menu rows keep their inherited width. A
  // split button also gets the caption's right offset, to part the text from the arrow half.
  if (!b || P.ViewSize != 0 || P.PaintType == 1 || !P.IsDropDown) return;
  Width += b->DropDownArrowSize.cx;
  if (b->SplitDropDown()) Width += CaptionTextOffsets().right;
}

// Centres an arrow of the fixed ArrowGlyphSize in R, whatever the size of R, and draws nothing
// without a skin. Callers pass the whole area the arrow belongs to and need not do the centring.
void TdxBarSkinnedPainter::DrawSkinArrow(HDC DC, const TRect& R, Integer State) const {
  IdxSkin* s = Skin();
  if (!s) return;
  TSize a = ArrowGlyphSize();
  Integer x = (R.left + R.right - a.cx) / 2, y = (R.top + R.bottom - a.cy) / 2;
  s->DrawPart(DC, TRect{x, y, x + a.cx, y + a.cy}, 340, State);
}

void TdxBarSkinnedPainter::DrawItemCaptionText(const TdxBarItemControlDrawParams& P, TRect R, UINT Format,
                                               Integer Alignment) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawItemCaptionText(P, R, Format, Alignment);
    return;
  }
  SetBkMode(P.DC, TRANSPARENT);
  TColor c1, c2;
  // Only the first colour is used afterwards. A caption drawn for no item cannot go through
  // ItemTextColors, so its colour is taken from the skin with the state that P itself describes.
  if (P.ItemControl)
    ItemTextColors(P, P.Enabled, P.DrawSelected, true, c1, c2);
  else
    c1 = s->PartColor(335, ItemPartState(P, 0));  // a caption drawn for no item: the toolbar's text colour
  SetTextColor(P.DC, ColorToRGB(c1));
  if (P.ViewSize != 2) {
    DrawText(P.DC, P.Caption.c_str(), -1, &R, Format);
    return;
  }
  // Two lines at most; a drop-down button's arrow follows the last line.
  TRect measured = MeasureItemText(P);
  std::vector<String> lines;
  {
    String line;
    SIZE e{};
    size_t i = 0;
    const String& t = P.Caption;
    while (i < t.size()) {
      // Words are added to the line until the next one would make it wider than the measured
      // width. A word moves on only if the current line has something in it and another line is
      // still allowed; otherwise it stays, so a single long word is not split and whatever is left
      // over gathers on the last line.
      size_t j = t.find(' ', i);
      if (j == String::npos) j = t.size();
      String word = t.substr(i, j - i);
      String next = line.empty() ? word : line + " " + word;
      GetTextExtentPoint32(P.DC, next.c_str(), static_cast<int>(next.size()), &e);
      if (e.cx > measured.right && !line.empty() && lines.size() + 1 < CaptionLines) {
        lines.push_back(line);
        line = word;
      } else {
        line = next;
      }
      i = j + 1;
    }
    lines.push_back(line);
  }
  while (lines.size() < CaptionLines) lines.push_back(String());
  SIZE lh{};
  GetTextExtentPoint32(P.DC, "Wg", 2, &lh);
  TRect line{R.left, R.top, R.right, R.top + lh.cy};
  auto* b = dynamic_cast<const TdxBarButtonLikeControlDrawParams*>(&P);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The arrow goes only on the last line. A caption that fits on one line is padded with an
    // empty one before this, and its arrow then stands alone, centred, under the text.
    bool last = i + 1 == lines.size();
    if (last && P.IsDropDown) {
      String suffix = ArrowSuffix(P);
      SIZE plain{}, full{};
      GetTextExtentPoint32(P.DC, lines[i].c_str(), static_cast<int>(lines[i].size()), &plain);
      String withSuffix = lines[i] + suffix;
      GetTextExtentPoint32(P.DC, withSuffix.c_str(), static_cast<int>(withSuffix.size()), &full);
      // Text and arrow are centred as one block, the points giving the arrow's share of the width.
      // In a line from 0 to 60 with text 30 wide and 38 with the points, the block starts at 11,
      // the text ends at 41, and an arrow 5 wide stands from 44 to 49. The points themselves are
      // not drawn.
      Integer start = (line.left + line.right - full.cx) / 2;
      TRect arrow{start + full.cx - ArrowGlyphSize().cx, line.top, start + full.cx, line.bottom};
      if (lines[i].empty()) arrow = TRect{(line.left + line.right - ArrowGlyphSize().cx) / 2, line.top,
                                          (line.left + line.right + ArrowGlyphSize().cx) / 2, line.bottom};
      DrawSkinArrow(P.DC, arrow, b ? ButtonPartState(*b, 1) : ItemPartState(P, 1));
      TRect text{start, line.top, start + plain.cx, line.bottom};
      if (!lines[i].empty()) DrawText(P.DC, lines[i].c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
    } else if (!lines[i].empty()) {
      // Each line already has its own row, so vertical centring is taken out of the format and
      // horizontal centring is forced, whatever the caller passed.
      DrawText(P.DC, lines[i].c_str(), -1, &line, (Format & ~DT_VCENTER) | DT_CENTER | DT_SINGLELINE);
    }
    OffsetRect(&line, 0, lh.cy);
  }
}

Integer TdxBarSkinnedPainter::LargeButtonGlyphLayout(const TdxBarButtonLikeControlDrawParams& P,
                                                     const TRect& GlyphRect, TRect& TextRect) const {
  if (!Skin()) return TdxBarOffice11Painter::LargeButtonGlyphLayout(P, GlyphRect, TextRect);
  // Returns 1 when the caption was placed at the bottom of the button and 0 when it stands beside
  // the glyph. TextRect comes in as the area available and goes out as the caption's own place.
  TRect c = MeasureItemText(P);
  Integer w = c.right - c.left, h = c.bottom - c.top;
  if (P.ViewSize == 2) {
    TRect r;
    // With ViewSize 2 the caption is centred sideways and set one pixel above the lower edge. Its
    // height is the full two-line height from MeasureItemText, which PlaceGlyph subtracts as well,
    // so glyph and caption do not overlap.
    r.left = (TextRect.left + TextRect.right - w) / 2;
    r.right = r.left + w;
    r.bottom = TextRect.bottom - 1;
    r.top = r.bottom - h;
    TextRect = r;
    return 1;
  }
  if (P.ViewStructure & 1)
    TextRect.left = GlyphRect.right + 3;
  else
    // The control's own gap, which its width reserves on both sides of the caption.
    TextRect.left += P.ItemControl ? P.ItemControl->TextSpacing() : 4;
  // Beside a glyph only the left edge moves; the right edge stays, so a caption that is too long
  // can still be cut by the drawing format. Vertically the caption's height is centred on the
  // middle of the area.
  Integer mid = (TextRect.top + TextRect.bottom) / 2;
  TextRect.top = mid - h / 2;
  TextRect.bottom = TextRect.top + h;
  return 0;
}

void TdxBarSkinnedPainter::CalculateDropDownButtonParts(const TdxBarButtonLikeControlDrawParams& P, TRect Parts[2],
                                                        const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::CalculateDropDownButtonParts(P, Parts, R);
    return;
  }
  // Both parts start as the whole rectangle, so a button that is not split can use either one
  // without checking.
  Parts[0] = Parts[1] = R;
  if (!P.IsDropDown) return;
  if (P.PaintType != 1 && P.ViewSize != 0) {
    if (!P.SplitDropDown()) return;
    TRect c = MeasureItemText(P);
    // A split button with a ViewSize other than 0 is divided into an upper half for the glyph and
    // a lower half for caption and arrow. At a height of 66 with a caption 26 high, the line falls
    // at 66 - 26 - 2 = 38. Small buttons and menu rows keep the inherited split into left and
    // right.
    Parts[1].top = R.bottom - (c.bottom - c.top) - 2;
    Parts[0].bottom = Parts[1].top;
    return;
  }
  TdxBarOffice11Painter::CalculateDropDownButtonParts(P, Parts, R);
}

void TdxBarSkinnedPainter::PlaceGlyph(const TdxBarItemControlDrawParams& P, TSize G, TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PlaceGlyph(P, G, R);
    return;
  }
  TRect a = R;
  // The glyph is centred in what remains above the caption: in an area 60 high with a caption of
  // 26, a glyph of 32 starts at (60 - 26 - 32) / 2 = 1. The incoming area was copied first because
  // R is overwritten with the result step by step.
  Integer captionHeight = (P.ViewStructure & 2) ? MeasureItemText(P).bottom : 0;
  R.left = (a.left + a.right - G.cx) / 2;
  R.top = (a.top + a.bottom - captionHeight - G.cy) / 2;
  R.right = R.left + G.cx;
  R.bottom = R.top + G.cy;
}

void TdxBarSkinnedPainter::DrawItemImage(const TdxBarButtonLikeControlDrawParams& P, HDC DC, const TRect& ImageRect,
                                         const TRect& Area) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawItemImage(P, DC, ImageRect, Area);
    return;
  }
  if (P.PaintType == 1 && P.Down) {
    // The mark behind a checked menu entry is square whatever the cell's shape: its side is the
    // shorter of the two, it is centred, and then drawn one pixel smaller all round.
    Integer side = std::min(ImageRect.right - ImageRect.left, ImageRect.bottom - ImageRect.top);
    Integer x = (ImageRect.left + ImageRect.right - side) / 2, y = (ImageRect.top + ImageRect.bottom - side) / 2;
    TRect sq{x, y, x + side, y + side};
    InflateRect(&sq, -1, -1);
    s->DrawPart(DC, sq, P.CheckMarkMode ? 440 : 430, P.Enabled ? 0 : 1);
    // In check mark mode the mark takes the glyph's place and nothing more is drawn. Otherwise the
    // part just drawn is a backing, and the entry's own glyph is painted over it further down.
    if (P.CheckMarkMode) return;
  }
  if (P.CheckMarkMode) return;
  // A button that keeps its colours for the hot state shows its glyph grey until then.
  if ((P.Glyph && !P.Glyph->Empty()) || ImageIndexValid(P.Images, P.ImageIndex))
    DrawGlyph(P, DC, ImageRect, !P.Enabled ? gdsDisabled : P.HotGlyph ? gdsGrayed : gdsNormal);
}

void TdxBarSkinnedPainter::DrawItemSelection(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawItemSelection(P, R);
    return;
  }
  // The background goes first in every case, as the skin part of a selected row may not cover it
  // fully. The split halves are drawn in P.PartRects, which must therefore have been calculated
  // before this call.
  FillItemBackground(P, P.DC, false, nullptr, R);
  if (!P.DrawSelected) return;
  auto* b = dynamic_cast<const TdxBarButtonLikeControlDrawParams*>(&P);
  if (b && b->SplitDropDown()) {
    // The two halves get separate states: with the menu open the arrow half stays highlighted even
    // if the mouse is over the command, and the command half is highlighted while the entry is
    // selected.
    s->DrawPart(P.DC, P.PartRects[0], 5, SelectionPartState(P, 0));
    s->DrawPart(P.DC, P.PartRects[1], 4, SelectionPartState(P, 1));
  } else {
    s->DrawPart(P.DC, R, 3, SelectionPartState(P, 0));
  }
}

// ViewSize is tested before the group position, so a larger button uses its own three parts even
// inside a group. In a group the face and both halves share one part, and the group's ends and
// dividers are added by PaintButtonPart.
void TdxBarSkinnedPainter::ButtonPartIDs(const TdxBarButtonLikeControlDrawParams& P, Integer& Face, Integer& Main,
                                         Integer& DropDown) const {
  if (P.ViewSize != 0) {
    Face = 6, Main = 8, DropDown = 7;
  } else if (P.ButtonGroupPosition != 0) {
    Face = Main = DropDown = 460;
  } else {
    Face = 3, Main = 5, DropDown = 4;
  }
}

void TdxBarSkinnedPainter::PaintButtonPart(const TdxBarButtonLikeControlDrawParams& P, Integer Part,
                                           Integer PartID) const {
  IdxSkin* s = Skin();
  Integer state = ButtonPartState(P, Part);
  TRect r = P.PartRects[Part];
  // The group position a half of a split button takes.
  Integer pos = P.ButtonGroupPosition;
  if (P.SplitDropDown()) {
    // By the strips drawn below, position 1 has the left end of a group, 3 the right end, 4 both
    // and 2 neither. The main half gives up its right end, so 3 becomes 2 and 4 becomes 1; the
    // arrow half gives up its left end, so 1 becomes 2 and 4 becomes 3. Without this a split
    // button would show group ends in its middle.
    if (Part == 0) pos = pos == 3 ? 2 : pos == 4 ? 1 : pos;
    else pos = pos == 1 ? 2 : pos == 4 ? 3 : pos;
  }
  // The strips start out empty and are filled in only for the positions that have them; draw skips
  // an empty one. A button outside any group thus paints its face and nothing else.
  TRect face = r, left{}, middle{}, right{}, separator{};
  // For a part from 10 to 33 the left end covers 10 to 12, the right end 31 to 33, the divider
  // between halves 9 to 11, across the boundary, and the group separator the last column, 32 to
  // 33. Where an end is drawn, the face steps back one pixel underneath it.
  TRect leftStrip{r.left, r.top, r.left + 2, r.bottom}, middleStrip{r.left - 1, r.top, r.left + 1, r.bottom},
      rightStrip{r.right - 2, r.top, r.right, r.bottom}, sepStrip{r.right - 1, r.top, r.right, r.bottom};
  switch (pos) {
    case 1: left = leftStrip, middle = middleStrip, separator = sepStrip, face.left += 1; break;
    case 2: middle = middleStrip, separator = sepStrip; break;
    case 3: right = rightStrip, middle = middleStrip, face.right -= 1; break;
    case 4: left = leftStrip, right = rightStrip, middle = middleStrip, face.left += 1, face.right -= 1; break;
    default: break;
  }
  auto draw = [&](const TRect& R, Integer ID, Integer State) {
    if (R.right > R.left && R.bottom > R.top) s->DrawPart(P.DC, R, ID, State);
  };
  draw(face, PartID, state);
  draw(left, 470, 0);
  draw(right, 490, 0);
  if (!P.SplitDropDown()) {
    draw(separator, 480, state);
  } else if (Part == 1) {
    // The halves share one divider, drawn with the drop-down half; the main half leaves its edge to it.
    draw(middle, 500, state);
    draw(separator, 480, state);
  }
}

void TdxBarSkinnedPainter::PaintButtonParts(const TdxBarButtonLikeControlDrawParams& P) const {
  Integer face, main, drop;
  ButtonPartIDs(P, face, main, drop);
  if (P.SplitDropDown()) {
    PaintButtonPart(P, 0, main);
    PaintButtonPart(P, 1, drop);
  } else {
    PaintButtonPart(P, 0, face);
  }
}

void TdxBarSkinnedPainter::PaintButtonItem(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  if (!Skin() || P.PaintType == 1) {
    TdxBarOffice11Painter::PaintButtonItem(P, R);
    return;
  }
  // The faces go first because everything after them is drawn on top. Menu rows never get here;
  // they were handed to the inherited painter, which calls back into the overridden parts of this
  // class.
  PaintButtonParts(P);
  // In a small split button the glyph and caption must keep to the command half, so the content is
  // limited to the first part. With another ViewSize the halves lie one above the other and the
  // content uses the whole rectangle.
  TRect content = P.SplitDropDown() && P.ViewSize == 0 ? P.PartRects[0] : R;
  TRect area = content;
  // With a caption to follow, the glyph gets only its own width at the left. A button without a
  // caption leaves the area whole, and the glyph can be centred in it.
  if (P.ViewSize == 0 && (P.ViewStructure & 2)) area.right = area.left + P.GlyphSize.cx;
  TRect image = area;
  // The rectangle returned is where the image ended up, and LargeButtonGlyphLayout places the
  // caption to the right of it. Drawing the image must therefore come before laying out the text.
  if (P.ViewStructure & 1) image = DrawItemImageArea(P, P.DC, area);
  if (P.ViewStructure & 2) {
    TRect text = content;
    LargeButtonGlyphLayout(P, image, text);
    DrawItemCaptionText(P, text, DT_SINGLELINE | DT_END_ELLIPSIS, 0);
  }
  // Only small buttons get their arrow here. With ViewSize 2 DrawItemCaptionText has already put
  // it behind the last line of the caption, and PaintDropDownArrow keeps out of that case too.
  if (P.IsDropDown && P.ViewSize == 0) {
    if (P.SplitDropDown())
      PaintSplitDropDownPart(P, P.PartRects[1]);
    else
      PaintInlineDropDownArrow(P, R);
  }
}

void TdxBarSkinnedPainter::PaintDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, TRect R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintDropDownArrow(P, R);
    return;
  }
  if (P.PaintType == 1) {
    TRect a = R;
    // In a menu the arrow has a column at the right end of the row, as wide as
    // MenuArrowWidthFromText gives, and points right, which is direction 3. R is a copy, and the
    // full row may be passed in.
    a.left = a.right - MenuArrowWidthFromText(P.Window.TextSize);
    PaintInPlaceArrow(P, 3, a);
  } else if (P.ViewSize != 2) {
    DrawSkinArrow(P.DC, R, ButtonPartState(P, 1));
  }
}

void TdxBarSkinnedPainter::PaintSplitDropDownPart(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintSplitDropDownPart(P, R);
    return;
  }
  PaintDropDownArrow(P, R);
  if (P.PaintType != 1 || P.ViewSize == 2 || P.DrawSelected) return;
  // In a menu a thin divider parts the command from its arrow; a selected entry's halves show apart anyway.
  Integer h = R.bottom - R.top;
  // The divider is 14 high for rows up to the base height of 22 and grows in proportion above
  // that: a row 44 high gets 28, one of 30 gets 19 after the cut. It is centred vertically and
  // stands at the left edge of the arrow's column.
  Integer length = static_cast<Integer>(14 * std::max(static_cast<double>(h) / BaseTextHeight(), 1.0));
  Integer x = R.right - MenuArrowWidthFromText(P.Window.TextSize), top = R.top + (h - length) / 2;
  FillSolid(P.DC, TRect{x, top, x + 1, top + length}, Skin()->PartColor(420, 0));
}

void TdxBarSkinnedPainter::PaintInlineDropDownArrow(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintInlineDropDownArrow(P, R);
    return;
  }
  // A split button's arrow in a menu is its own part.
  if (P.PaintType == 1 && P.SplitDropDown()) {
    PaintSplitDropDownPart(P, R);
    return;
  }
  // The arrow takes the last DropDownArrowSize.cx pixels of the button, the same width that
  // AdjustItemWidth added for it, so it does not run into the caption.
  TRect a = R;
  a.left = a.right - P.DropDownArrowSize.cx;
  PaintDropDownArrow(P, a);
}

// The order of the colours depends on the direction: a horizontal separator has Color1 above
// Color2, a vertical one has Color2 on the left and Color1 on the right. Both are centred in R,
// and only the two lines are painted, not the area around them.
void TdxBarSkinnedPainter::PaintTwoLineSeparator(HDC DC, const TRect& R, TColor Color1, TColor Color2,
                                                 bool Horizontal) const {
  if (Horizontal) {
    Integer y = (R.top + R.bottom) / 2;
    FillSolid(DC, TRect{R.left, y, R.right, y + 1}, Color1);
    FillSolid(DC, TRect{R.left, y + 1, R.right, y + 2}, Color2);
  } else {
    Integer x = (R.left + R.right) / 2;
    FillSolid(DC, TRect{x, R.top, x + 1, R.bottom}, Color2);
    FillSolid(DC, TRect{x + 1, R.top, x + 2, R.bottom}, Color1);
  }
}

void TdxBarSkinnedPainter::PaintToolbarSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R,
                                                 const TBackgroundProc& Background) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintToolbarSeparator(DC, Horizontal, Brush, R, Background);
    return;
  }
  PaintTwoLineSeparator(DC, R, TColor(0xAAA6A2), TColor(0xEBE8E6), Horizontal);
}

void TdxBarSkinnedPainter::PaintBarBackground(HDC DC, const TRect& R, TdxBarDockingStyle Docking,
                                              bool IsMainMenu) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 1, 0);
  else
    TdxBarOffice11Painter::PaintBarBackground(DC, R, Docking, IsMainMenu);
}

void TdxBarSkinnedPainter::PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintBarControlBackground(BarControl, DC, R);
    return;
  }
  Integer saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  DrawBarBackgroundLayer(BarControl, DC, R);
  RestoreDC(DC, saved);
}

void TdxBarSkinnedPainter::DrawDockedBarBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const {
  if (Skin())
    DrawBarBackgroundLayer(BarControl, DC, R);
  else
    TdxBarOffice11Painter::DrawDockedBarBackground(BarControl, DC, R);
}

void TdxBarSkinnedPainter::DrawBarBackgroundLayer(HDC DC, const TRect& R, TdxBarDockingStyle Docking,
                                                  bool IsMainMenu, Integer ViewState) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 1, BarState(ViewState));
  else
    TdxBarOffice11Painter::DrawBarBackgroundLayer(DC, R, Docking, IsMainMenu, ViewState);
}

void TdxBarSkinnedPainter::PaintProgressBar(const TdxBarProgressControlDrawParams& P, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintProgressBar(P, R);
    return;
  }
  // The item's background, then the bar's background part, its fill two pixels inside.
  FillItemBackground(P, P.DC, false, BarBrush(P), R);
  bool vertical = P.PaintType == 2;
  TRect bar = R;
  if (vertical) {
    // The bar is never thicker than the item itself and is centred across it. The horizontal case
    // does the same with the height.
    Integer t = std::min<Integer>(P.BarThickness, R.right - R.left);
    bar.left = (R.left + R.right - t) / 2;
    bar.right = bar.left + t;
  } else {
    Integer t = std::min<Integer>(P.BarThickness, R.bottom - R.top);
    bar.top = (R.top + R.bottom - t) / 2;
    bar.bottom = bar.top + t;
  }
  s->DrawPart(P.DC, bar, 32, 0);
  InflateRect(&bar, -2, -2);
  // An empty or reversed range has nothing to fill.
  if (P.Max <= P.Min || bar.right <= bar.left || bar.bottom <= bar.top) return;
  Integer span = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  // Position is first forced into the range, so a value outside it shows an empty or a full bar.
  // MulDiv keeps the product in 64 bits and rounds: over 96 pixels, position 50 of 0 to 100 fills
  // 48.
  Integer len = MulDiv(span, std::clamp(P.Position, P.Min, P.Max) - P.Min, P.Max - P.Min);
  if (len <= 0) return;
  // Turns a stretch along the bar into a rectangle, so the code below need not know the direction.
  // A vertical bar is counted from the top downwards.
  auto piece = [&](Integer From, Integer To) {
    return vertical ? TRect{bar.left, bar.top + From, bar.right, bar.top + To}
                    : TRect{bar.left + From, bar.top, bar.left + To, bar.bottom};
  };
  if (P.Smooth) {
    FillProgressBarPart(P, piece(0, len), nullptr);
    return;
  }
  Integer thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // A block is two thirds as long as the bar is thick, and at least one pixel, with gaps of 2. For
  // a thickness of 12 the blocks are 8 long and start at 0, 10, 20 and so on; the last is cut off
  // at the filled length, so it may be shorter.
  Integer block = std::max<Integer>(1, MulDiv(thickness, 2, 3));
  for (Integer at = 0; at < len; at += block + 2) PaintProgressBarFill(P, piece(at, std::min(at + block, len)), nullptr);
}

void TdxBarSkinnedPainter::FillProgressBarPart(const TdxBarProgressControlDrawParams& P, const TRect& R,
                                               HBRUSH Brush) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(P.DC, R, 30, 0);
  else
    TdxBarOffice11Painter::FillProgressBarPart(P, R, Brush);
}

void TdxBarSkinnedPainter::PaintProgressBarFill(const TdxBarProgressControlDrawParams& P, const TRect& R,
                                                HBRUSH Brush) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(P.DC, R, 31, 0);
  else
    TdxBarOffice11Painter::PaintProgressBarFill(P, R, Brush);
}

void TdxBarSkinnedPainter::PaintScreenTipBackground(HDC DC, const TRect& R) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 40, 0);
  else
    FillRect(DC, &R, GetSysColorBrush(COLOR_INFOBK));
}

void TdxBarSkinnedPainter::PaintScreenTipFooterLine(HDC DC, const TRect& R) const {
  IdxSkin* s = Skin();
  TColor line = s ? s->PartColor(41, 0) : SysColor(COLOR_BTNSHADOW);
  FillSolid(DC, TRect{R.left, R.top, R.right, R.top + 1}, line);
  FillSolid(DC, TRect{R.left, R.top + 1, R.right, R.top + 2}, clWhite);
}

// State rules

Integer TdxBarSkinnedPainter::ItemPartState(const TdxBarItemControlDrawParams& P, Integer Part) {
  // The state numbers, in the order they are decided: 2 for the hot part itself, 3 for the
  // remaining parts of a hot item, 8 for a hot or selected item that is disabled, then 0 at rest
  // and 1 disabled at rest. A HotPartIndex of -1 means that no part is hot. The other state rules
  // fall back on this one.
  if (Part == P.HotPartIndex && P.CanSelect) return 2;
  if ((P.CanSelect && P.DrawSelected) || P.HotPartIndex != -1) return P.Enabled ? 3 : 8;
  return P.Enabled ? 0 : 1;
}

Integer TdxBarSkinnedPainter::SelectionPartState(const TdxBarItemControlDrawParams& P, Integer Part) {
  // Goes beyond ItemPartState in two cases: the arrow part counts as hot as long as its menu is
  // open, and the command part does so whenever the row is selected, for instance by the keyboard,
  // when no part is under the mouse.
  if (Part == 1 && P.DroppedDown) return 2;
  if (Part == 0 && P.DrawSelected && P.ViewSize != 2) return 2;
  return ItemPartState(P, Part);
}

Integer TdxBarSkinnedPainter::ButtonPartState(const TdxBarButtonLikeControlDrawParams& P, Integer Part) {
  // While the bars are being customized the mouse has no influence: a button shows only whether it
  // is down or has its menu open, and is otherwise at rest.
  if (P.Customizing) return P.Down ? 6 : P.DroppedDown ? 5 : 0;
  if (Part == 1) {
    if (P.DroppedDown) return 5;
    // The arrow half follows the button's Down only while neither mouse nor keyboard is on the
    // button; after that the usual hot rule applies. An open menu wins over both.
    if (P.Down && P.HotPartIndex == -1 && !P.SelectedByKey) return 6;
    return ItemPartState(P, 1);
  }
  if (Part != 0) return 0;
  // For the main part, pressed outranks everything. A down button is 6, or 7 when it is hot, and 3
  // when its menu is open. If it is not down but its menu is open, a split button shows 3, because
  // its arrow half already shows the open state 5, and an undivided one shows 5 itself.
  if (P.Pressed) return 4;
  if (P.Down) {
    if (P.DroppedDown) return 3;
    return P.HotPartIndex == 0 || (P.SelectedByKey && !P.IsDropDown) ? 7 : 6;
  }
  if (P.DroppedDown) return P.SplitDropDown() ? 3 : 5;
  return ItemPartState(P, 0);
}

Integer TdxBarSkinnedPainter::EditPartState(const TdxBarItemControlDrawParams& P, Integer Part, bool Editing) {
  // Part 0 is the edit box, and 3 and 4 are the two kinds of button PaintSkinComboButton draws. An
  // open list comes first for the box and for part 3, whereas part 4 puts pressed first. Active
  // editing keeps the parts lit even when the mouse is elsewhere.
  if (P.Customizing) return 0;
  switch (Part) {
    case 0: return P.DroppedDown ? 5 : Editing ? 4 : ItemPartState(P, 0);
    case 3: return P.DroppedDown ? 5 : (P.Pressed && P.HotPartIndex == 3) || Editing ? 2 : ItemPartState(P, 3);
    case 4: return P.Pressed ? 4 : P.DroppedDown || Editing ? 2 : ItemPartState(P, 4);
  }
  return 0;
}

Integer TdxBarSkinnedPainter::SpinButtonState(const TdxBarItemControlDrawParams& P, Integer Button) const {
  if (!Skin()) return TdxBarOffice11Painter::SpinButtonState(P, Button);
  if (P.Customizing) return 0;
  if (P.Pressed && P.HotPartIndex == Button) return 5;
  Integer s = ItemPartState(P, Button);
  // State 3 means that another part of the item is hot. If that is the other spin button, or
  // nothing in particular, this button should look at rest, so 3 is turned into 0. For example,
  // with part 2 hot, button 1 comes out as 0 and button 2 as 2.
  if (s == 3 && (P.HotPartIndex == 1 || P.HotPartIndex == 2 || P.HotPartIndex == 100 || P.HotPartIndex == -1)) s = 0;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Bars and menus in the flat, Office 11 and skinned looks

void TdxBarFlatPainter::PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect&,
                                            TdxBarDockingStyle Docking, bool, bool ShowGrip, const TRect&,
                                            Integer) const {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TRect r = R;
  // The outer line is button face, which makes it disappear into the dock, and the four pixels
  // just inside the corners get the same colour, so the bar looks rounded. The second line is not
  // painted here, only stepped over.
  FrameRect(DC, &r, face);
  InflateRect(&r, -1, -1);
  for (TPoint p : {TPoint{r.left, r.top}, TPoint{r.right - 1, r.top}, TPoint{r.left, r.bottom - 1},
                   TPoint{r.right - 1, r.bottom - 1}})
    SetPixel(DC, p.x, p.y, GetSysColor(COLOR_BTNFACE));
  InflateRect(&r, -1, -1);
  if (!ShowGrip) return;
  bool horizontal = Docking == dsTop || Docking == dsBottom;
  // Alternating one-pixel lines across the grip, the ones between the shadows in the bar's own
  // brush so that they match its background.
  HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW), between = Brush ? Brush : ToolbarBrush();
  if (horizontal) {
    Integer x = r.left + 1;
    // The grip lines keep three pixels from both ends and begin with a shadow line; every second
    // one is drawn in the bar's brush. For a bar 20 high inside the frame that is 14 rows, 7 of
    // them dark. The vertical bar below does the same by columns.
    for (Integer y = r.top + 3, i = 0; y < r.bottom - 3; ++y, ++i) {
      RECT line{x, y, x + 3, y + 1};
      FillRect(DC, &line, i % 2 == 0 ? shadow : between);
    }
  } else {
    Integer y = r.top + 1;
    for (Integer x = r.left + 3, i = 0; x < r.right - 3; ++x, ++i) {
      RECT line{x, y, x + 1, y + 3};
      FillRect(DC, &line, i % 2 == 0 ? shadow : between);
    }
  }
}

void TdxBarFlatPainter::PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                                              const TCustomdxBarControl*) const {
  TRect r = R;
  FrameRect(DC, &r, FlatBrush(0));
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  // The rest of the frame in the brush, one ring at a time.
  for (Integer i = 2; i < std::max(FloatingFrameWidth(), FloatingFrameHeight()); ++i) {
    InflateRect(&r, -1, -1);
    FrameRect(DC, &r, Brush ? Brush : ToolbarBrush());
  }
}

void TdxBarFlatPainter::DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const {
  FrameSelectedRect(DC, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FillRect(DC, &inner, Window.SelectedBrush ? Window.SelectedBrush : SelectedItemBrush());
}

void TdxBarFlatPainter::PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const {
  // The order of the tests matters: selection wins over all, an inactive edit in a menu hides its
  // frame in the menu's background, and only an edit that is neither enabled nor active gets the
  // shadow line. In each case R is then reduced by the width of the frame, so the field has the
  // same size in all states.
  if (P.DrawSelected)
    FrameSelectedRect(P.DC, R);
  else if (P.PaintType == 1 && !P.EditActive)
    FrameRect(P.DC, &R, P.Window.BackgroundBrush ? P.Window.BackgroundBrush : SubMenuBackgroundBrush());
  else if (P.Enabled || P.EditActive)
    FrameItemBackground(P, P.DC, P.EditActive && P.Light, BarBrush(P), R);
  else
    FrameRect(P.DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&R, -1, -1);
}

TColor TdxBarFlatPainter::FloatingCaptionColor(bool) const { return SysColor(COLOR_INACTIVECAPTION); }

Integer TdxBarFlatPainter::MarkElementColorIndex(Integer State) const {
  return State == 1 && IsButtonFaceWhite() ? COLOR_BTNFACE : COLOR_BTNTEXT;
}

TColor TdxBarFlatPainter::CaptionButtonColor(Integer State) const {
  return SysColor(State == 1 || State == 2 ? COLOR_BTNTEXT : COLOR_CAPTIONTEXT);
}

void TdxBarPainter::PaintFlatCaptionButtonFace(HDC DC, Integer State, const TRect& R) const {
  // State 1 is the hot button and 2 the pressed one; any other value shows no button, just the
  // caption's colour. That colour has no cached brush, so one is made for this call and deleted
  // straight after.
  if (State != 1 && State != 2) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(FloatingCaptionColor(false)));
    FillRect(DC, &R, b);
    DeleteObject(b);
    return;
  }
  FrameSelectedRect(DC, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FillRect(DC, &inner, State == 1 ? SelectedItemBrush() : DownedSelectedItemBrush());
}

void TdxBarFlatPainter::PaintFloatingCloseButton(HDC DC, const TRect& R, Integer State, bool) const {
  PaintFlatCaptionButtonFace(DC, State, R);
  TRect r = R;
  InflateRect(&r, -3, -4);
  // The cross needs an even width to be symmetrical, and a height equal to its width. A button of
  // 17 by 15 is first cut to 11 by 7; the width drops to 10 and the height follows it to 10.
  if ((r.right - r.left) % 2) --r.right;
  r.bottom = r.top + (r.right - r.left);
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(CaptionButtonColor(State)));
  HGDIOBJ old = SelectObject(DC, pen);
  // Each diagonal consists of two strokes a pixel apart, which makes it two pixels thick. The end
  // points lie one step beyond the last pixel wanted, because LineTo does not draw its end point.
  const TPoint strokes[4][2] = {{{r.left, r.top}, {r.right - 1, r.bottom}},
                                {{r.left + 1, r.top}, {r.right, r.bottom}},
                                {{r.left, r.bottom - 1}, {r.right - 1, r.top - 1}},
                                {{r.left + 1, r.bottom - 1}, {r.right, r.top - 1}}};
  for (const auto& st : strokes) {
    MoveToEx(DC, st[0].x, st[0].y, nullptr);
    LineTo(DC, st[1].x, st[1].y);
  }
  SelectObject(DC, old);
  DeleteObject(pen);
}

void TdxBarFlatPainter::DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R, Integer State,
                                           bool Horizontal, bool) const {
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  // State 2 means that the quick popup is open, and the mark's frame is joined to it; 1 is the hot
  // mark in selection colours. At rest the ring and the inside show the bar's background, through
  // the window's callback where there is one, so that a picture is not interrupted by the mark.
  if (State == 2) {
    // The quick popup opens below a horizontal bar's mark and beside a vertical one's, unless
    // there is no room there.
    PaintOpenMarkFrame(DC, R, OpenPopupSide(Window.MarkPopup, Horizontal ? dsBottom : dsRight), Window.MarkPopup);
  } else if (State == 1) {
    FrameSelectedRect(DC, R);
    FillRect(DC, &inner, SelectedItemBrush());
  } else {
    FrameRect(DC, &R, Window.BackgroundBrush ? Window.BackgroundBrush : ToolbarBrush());
    if (IsRectEmpty(&inner)) return;
    if (Window.DrawBackground)
      Window.DrawBackground(DC, inner);
    else
      FillRect(DC, &inner, Window.BackgroundBrush ? Window.BackgroundBrush : ToolbarBrush());
  }
}

HBRUSH TdxBarFlatPainter::SubMenuBackgroundBrush() const { return GetSysColorBrush(COLOR_WINDOW); }

void TdxBarFlatPainter::PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu) const {
  FrameRect(DC, &R, FlatBrush(0));
  // The row meeting the opener stays open: the menu joins the element's frame.
  FillOwnerConnectorStrip(Menu, DC);
}

void TdxBarOffice11Painter::FillOwnerConnectorStrip(const TCustomdxBarControl* BarControl, HDC DC) const {
  TRect strip;
  // The strip exists only while the menu is attached to an element; otherwise nothing is painted
  // and the frame stays closed. It has to be drawn after the frame, since its purpose is to open
  // the frame where the two meet.
  if (!BarControl || !BarControl->GetOwnerConnectorRect(true, strip)) return;
  FillRect(DC, &strip, SubMenuBackgroundBrush());
}

void TdxBarFlatPainter::PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                                                const TCustomdxBarControl*) const {
  FrameRect(DC, &R, SubMenuBackgroundBrush());
  // The left line continues the toolbar colour that the icon column has in DrawItemSelection, so
  // the column reaches to the menu's border. It leaves out the first and last pixel, which belong
  // to the ring in the menu's own background.
  TRect left{R.left, R.top + 1, R.left + 1, R.bottom - 1};
  FillRect(DC, &left, Brush ? Brush : ToolbarBrush());
}

void TdxBarFlatPainter::PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const {
  // The icon column's part of the gap: as far in as the row below starts its caption part.
  Integer column = P.ItemControl ? P.ItemControl->MenuExtraIndent() : MenuExtraIndent(P);
  // Filled only above a pale entry inside a pale run; elsewhere the window's own background shows,
  // as it does beside the rows.
  const bool opaque = P.Light && !(P.ItemControl && P.ItemControl->PaleRunStart());
  // The gap is filled in two pieces that follow the rows: the icon column in the toolbar colour
  // and the rest in the menu's background. The line is drawn only past the column, so the column
  // is not cut in two between groups.
  FillItemBackground(P, P.DC, opaque, ToolbarBrush(), TRect{Gap.left, Gap.top, Gap.left + column, Gap.bottom});
  FillItemBackground(P, P.DC, opaque, SubMenuBackgroundBrush(), TRect{Gap.left + column, Gap.top, Gap.right, Gap.bottom});
  Integer y = (Gap.top + Gap.bottom) / 2;
  FillSolid(P.DC, TRect{Gap.left + column + MenuSeparatorIndent(), y, Gap.right + 1, y + 1}, SeparatorLineColor());
}

// The caption's glyphs: its text colour at rest, the hot and pressed colours of the palette.
TColor TdxBarOffice11Painter::NavigatorHeaderBackColor() const { return Office11Color(E::NavigatorHeader); }

TColor TdxBarOffice11Painter::CaptionButtonColor(Integer State) const {
  return Office11Color(State == 1 ? o11K3 : State == 2 ? o11K4 : o11W);
}

TColor TdxBarOffice11Painter::FloatingCaptionTextColor() const { return Office11Color(o11W); }

void TdxBarOffice11Painter::PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                                                  const TCustomdxBarControl* BarControl) const {
  TRect r = R;
  // IsInTemporaryBar picks the simple frame. Its rings run from 1 up to the frame's width because
  // the line at 0 has just been drawn, and a missing brush is replaced by the toolbar's.
  if (BarControl && BarControl->IsInTemporaryBar()) {
    // A popup copy of a bar: one line in the frame colour, the rest of the frame in its own brush.
    FrameSolid(DC, r, Office11Color(E::Frame));
    for (Integer i = 1; i < FloatingFrameWidth(); ++i) {
      InflateRect(&r, -1, -1);
      FrameRect(DC, &r, Brush ? Brush : ToolbarBrush());
    }
    return;
  }
  // Three rings: the first two in the border colour and the third in the inner colour. R itself
  // stays unchanged, because the corner pixels below are counted from the outer edge.
  for (Integer i = 0; i < 3; ++i) {
    FrameSolid(DC, r, Office11Color(i < 2 ? E::FloatingBorder : E::FloatingInner));
    InflateRect(&r, -1, -1);
  }
  // Rounded outer corners.
  for (TPoint p : {TPoint{R.left + 1, R.top + 1}, TPoint{R.right - 2, R.top + 1}, TPoint{R.left + 1, R.bottom - 2},
                   TPoint{R.right - 2, R.bottom - 2}})
    SetPixel(DC, p.x, p.y, ColorToRGB(Office11Color(E::FloatingBorder)));
}

TColor TdxBarOffice11Painter::FloatingCaptionColor(bool) const { return Office11Color(36); }

void TdxBarOffice11Painter::PaintFlatCaptionButtonFace(HDC DC, Integer State, const TRect& R) const {
  if (State != 1 && State != 2) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(FloatingCaptionColor(false)));
    FillRect(DC, &R, b);
    DeleteObject(b);
    return;
  }
  FrameSelectedRect(DC, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  TColor from, to;
  // The null item control chooses the ordinary bar gradients, not the flat colours of temporary
  // popups. With selection set to true, a pressed button runs from dark to light, as a pressed hot
  // item on a bar does.
  SelectionColors(nullptr, State == 2, true, from, to);
  PaintGradientRect(DC, inner, from, to, TcxGradientDirection::Vertical);
}

void TdxBarOffice11Painter::PaintFloatingBarCaption(HDC DC, HBRUSH, const TRect& Caption, const String& Text,
                                                    HFONT Font, bool Active, bool ShowClose, Integer CloseState,
                                                    const TRect& Mark) const {
  // The caller's brush is replaced by the light bar colour for the whole caption. The brush exists
  // only for this call, and the flat look does the actual drawing, calling the overridden colours
  // and button face of this class.
  HBRUSH light = CreateSolidBrush(ColorToRGB(Office11Color(E::BarLight)));
  TdxBarFlatPainter::PaintFloatingBarCaption(DC, light, Caption, Text, Font, Active, ShowClose, CloseState, Mark);
  DeleteObject(light);
}

void TdxBarOffice11Painter::DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const {
  TBitmap* picture = Office11SubMenuExpandBitmap();
  if (!picture || picture->Empty()) {
    TdxBarFlatPainter::DrawSubMenuExpandArrows(DC, Selected, R);
    return;
  }
  // The picture is drawn as a square two pixels lower than the row and centred in it; the limit of
  // 0 keeps a row less than two pixels high from giving a reversed rectangle.
  // SubMenuMarkAndArrowSizes adds the same 2 to the picture's height.
  Integer side = std::max<Integer>(0, R.bottom - R.top - 2);
  Integer x = (R.left + R.right - side) / 2, y = (R.top + R.bottom - side) / 2;
  TRect square{x, y, x + side, y + side};
  DrawStatefulGlyph(DC, square, square, picture, nullptr, -1, gdsNormal, TcxStretch::Plain, nullptr, clNone);
}

void TdxBarOffice11Painter::PaintSeparatorCaption(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const {
  // Works on a copy so that the darker background applies to this call alone. The temporary brush
  // is deleted afterwards, and the copy that refers to it goes out of use at the same moment.
  TdxBarSeparatorControlDrawParams dark = P;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Office11Color(E::BarDark)));
  dark.BackgroundBrush = brush;
  TdxBarFlatPainter::PaintSeparatorCaption(dark, R);
  DeleteObject(brush);
}

void TdxBarOffice11Painter::DrawMarkBackground(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R,
                                               Integer State, bool Horizontal, bool PlainBorder) const {
  TColor start, end, middle, edge;
  MarkColors(State, start, end, middle, edge);
  // On an outlined bar the mark's inner corner is rounded off into the bar's own colour there.
  COLORREF bar = CLR_INVALID;
  if (!PlainBorder && !IsRectEmpty(&R)) {
    // The bar may show a gradient or a picture at this spot, so its colour cannot be looked up. It
    // is painted first and one pixel is read back; only then does the mark's gradient go over it.
    // Where the pixel is clipped away, GetPixel returns CLR_INVALID and the corner is left square.
    DrawWindowBackgroundIn(DC, Window, R);
    bar = GetPixel(DC, R.left, R.top);
  }
  PaintTwoBandGradient(DC, R, start, end,
                       Horizontal ? TcxGradientDirection::Vertical : TcxGradientDirection::Horizontal);
  if (bar != CLR_INVALID) SetPixel(DC, R.left, R.top, ColorToRGB(MixTwoColorsPercent(middle, TColor(bar), 50)));
}

void TdxBarOffice11Painter::MarkColors(Integer State, TColor& Start, TColor& End, TColor& Middle,
                                       TColor& Edge) const {
  static const Integer starts[] = {E::MarkStartNormal, E::MarkStartSelected, E::MarkStartPressed};
  static const Integer ends[] = {E::MarkEndNormal, E::MarkEndSelected, E::MarkEndPressed};
  static const Integer middles[] = {o11D1, o11D1b, o11D1c};
  static const Integer edges[] = {o11D2, o11D2b, o11D2c};
  // States are 0 at rest, 1 hot and 2 pressed; anything outside is moved to the nearest, so the
  // tables are not overrun. The four tables must keep the same order, as one index reads all of
  // them.
  const Integer s = std::clamp<Integer>(State, 0, 2);
  Start = Office11Color(starts[s]);
  End = Office11Color(ends[s]);
  Middle = Office11Color(middles[s]);
  Edge = Office11Color(edges[s]);
}

void TdxBarOffice11Painter::PaintGripDots(HDC DC, bool Horizontal, const TRect& R) const {
  Office11PaintGripDots(DC, R, Horizontal ? TdxGripStep::Down : TdxGripStep::Right);
}

TRect TdxBarOffice11Painter::ToolbarMarkRect(const TdxBarControl* BarControl) const {
  TRect r = TdxBarFlatPainter::ToolbarMarkRect(BarControl);
  // On an outlined bar the mark grows over the border: along the bar by 2 at its far end and
  // across it by 1 on each side. On a horizontal bar a mark of 186,2 to 198,24 becomes 186,1 to
  // 200,25. That is the rectangle whose edge PaintDockedBarFrame recolours. A plain border keeps
  // the mark where it was.
  if (!BarControl || IsRectEmpty(&r) || HasPlainBorder(BarControl)) return r;
  switch (BarControl->DockingStyle()) {
    case dsLeft:
    case dsRight:
      return TRect{r.left - 1, r.top, r.right + 1, r.bottom + 2};
    case dsTop:
    case dsBottom:
      return TRect{r.left, r.top - 1, r.right + 2, r.bottom + 1};
    default:
      return r;
  }
}

void TdxBarOffice11Painter::PaintMarkArrow(HDC DC, Integer X, Integer Y, bool Horizontal) const {
  if (Horizontal) {
    // Draws with the pen the caller has selected. For X = 10 the bar covers columns 8 to 12, since
    // LineTo leaves out 13. Below it, after a gap of two rows, come lines of 5, 3 and 1 pixels
    // that form the triangle. The vertical case is the same with the axes exchanged.
    MoveToEx(DC, X - 2, Y, nullptr);
    LineTo(DC, X + 3, Y);
    for (Integer i = 0; i < 3; ++i) {
      MoveToEx(DC, X - 2 + i, Y + 3 + i, nullptr);
      LineTo(DC, X + 3 - i, Y + 3 + i);
    }
  } else {
    MoveToEx(DC, X, Y - 2, nullptr);
    LineTo(DC, X, Y + 3);
    for (Integer i = 0; i < 3; ++i) {
      MoveToEx(DC, X + 3 + i, Y - 2 + i, nullptr);
      LineTo(DC, X + 3 + i, Y + 3 - i);
    }
  }
}

void TdxBarOffice11Painter::PaintMarkChevrons(HDC DC, Integer X, Integer Y, bool Horizontal) const {
  // Two chevrons, 4 pixels apart. Each goes two steps out to its tip and back again, and the end
  // point lies one pixel too far because LineTo does not draw it, so both arms end up on the same
  // column.
  for (Integer k = 0; k < 2; ++k) {
    if (Horizontal) {
      MoveToEx(DC, X + 4 * k, Y, nullptr);
      LineTo(DC, X + 4 * k + 2, Y + 2);
      LineTo(DC, X + 4 * k - 1, Y + 5);
    } else {
      MoveToEx(DC, X, Y + 4 * k, nullptr);
      LineTo(DC, X + 2, Y + 4 * k + 2);
      LineTo(DC, X + 5, Y + 4 * k - 1);
    }
  }
}

void TdxBarOffice11Painter::DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems, Integer,
                                          bool PlainBorder) const {
  // On a plain border the mark keeps to the client area: the glyphs move in from its far edges.
  const Integer p = PlainBorder ? 2 : 0, q = PlainBorder ? 1 : 0;
  // Draws the whole glyph in one colour, moved by Shift right and down. It is called twice below,
  // and the light copy has to come first so that the dark glyph lies on top of it. The chevrons
  // are added only when the bar has hidden items.
  auto draw = [&](TColor Color, Integer Shift) {
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(Color));
    HGDIOBJ old = SelectObject(DC, pen);
    if (Horizontal) {
      PaintMarkArrow(DC, R.right - p - 6 + Shift, R.bottom - q - 8 + Shift, true);
      if (HasHiddenItems) PaintMarkChevrons(DC, R.right - p - 7 + Shift - 3, R.top - q + 3 + Shift, true);
    } else {
      PaintMarkArrow(DC, R.right - q - 8 + Shift, R.bottom - p - 6 + Shift, false);
      if (HasHiddenItems) PaintMarkChevrons(DC, R.left - p + 3 + Shift, R.bottom - q - 7 + Shift - 3, false);
    }
    SelectObject(DC, old);
    DeleteObject(pen);
  };
  // The palette's glyph pair: a light copy a pixel down and right under the dark glyph.
  draw(Office11Color(o11K2), 1);
  draw(Office11Color(o11K1), 0);
}

HBRUSH TdxBarOffice11Painter::SubMenuBackgroundBrush() const { return Office11EntryBrush(E::Menu); }
HBRUSH TdxBarOffice11Painter::InPlaceSubItemBrush() const { return Office11EntryBrush(o11D2); }

void TdxBarOffice11Painter::PaintComboListBorder(HDC DC, TColor, const TRect& R) const {
  FrameRect(DC, &R, Office11EntryBrush(E::Frame));
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FrameRect(DC, &inner, SubMenuBackgroundBrush());
}

void TdxBarOffice11Painter::FrameWithBorderBrush(HDC DC, const TRect& R) const {
  FrameRect(DC, &R, Office11EntryBrush(E::Frame));
}

void TdxBarOffice11Painter::FillJoinedEdge(HDC DC, const TRect& Edge, TdxBarDockingStyle MenuSide,
                                           bool OwnerLink) const {
  if (!OwnerLink) return TdxBarFlatPainter::FillJoinedEdge(DC, Edge, MenuSide, OwnerLink);
  // The button's gradient runs from bar light at its top (left) to bar dark at its bottom (right).
  bool far = MenuSide == dsBottom || MenuSide == dsRight || MenuSide == dsNone;
  FillSolid(DC, Edge, Office11Color(far ? E::BarDark : E::BarLight));
}

HBRUSH TdxBarOffice11Painter::StaticBorderBrush() const { return Office11EntryBrush(E::Frame); }

void TdxBarOffice11Painter::PaintDropDownPartFrame(const TdxBarButtonLikeControlDrawParams& P, const TRect& R,
                                                   HBRUSH Brush) const {
  // A selected part gets the selection frame, as does a pressed one outside a menu. An unselected
  // menu entry has a thin separator-coloured line, and a toolbar part at rest shows no frame, only
  // a ring of its own background.
  if (P.DrawSelected || (P.PaintType != 1 && P.Pressed))
    FrameSelectedRect(P.DC, R);
  else if (P.PaintType == 1)
    FrameRect(P.DC, &R, Office11EntryBrush(E::SeparatorDark));
  else
    FrameItemBackground(P, P.DC, false, Brush, R);
}

void TdxBarOffice11Painter::PaintSubMenuBackground(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems,
                                                   bool Pale) const {
  FillRect(DC, &R, SubMenuBackgroundBrush());
  // The whole area has been filled by now, so without an icon column there is nothing more to do.
  // The column is then painted over its left part with a gradient of its own.
  if (IconColumnWidth <= 0) return;
  // Entries shown only in the full menu have a darker icon column.
  const TColor start = Pale ? Office11Color(o11E0) : Office11Color(E::BarLight);
  const TColor end = Pale ? Office11Color(o11E1) : Office11Color(E::BarDark);
  PaintTwoBandGradient(DC, TRect{R.left, R.top, R.left + IconColumnWidth, R.bottom}, start, end,
                       TcxGradientDirection::Horizontal);
  // The column reaches on in its end colour to where the rows indent their captions (the row text
  // size + 3, one past the icon area of a row of that size; a large row's area is wider still).
  const Integer extra = LargeItems ? 0 : 1;
  FillSolid(DC, TRect{R.left + IconColumnWidth, R.top, R.left + IconColumnWidth + extra, R.bottom}, end);
}

void TdxBarOffice11Painter::PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu) const {
  FrameSolid(DC, R, Office11Color(E::Frame));
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  // The window border is two rings, the outer in the frame colour and the inner in the menu's
  // background. The connector strip must follow both, as it cuts through them where the menu
  // touches its opener.
  FrameRect(DC, &inner, SubMenuBackgroundBrush());
  FillOwnerConnectorStrip(Menu, DC);
}

void TdxBarOffice11Painter::PaintSubMenuClientFrame(HDC DC, HBRUSH, const TRect& R,
                                                    const TCustomdxBarControl* SubMenu) const {
  FrameRect(DC, &R, SubMenuBackgroundBrush());
  TBitmap* picture = SubMenu ? SubMenu->BackgroundBitmap() : nullptr;
  if (!picture || picture->Empty()) return;
  // Over a picture the frame's left line continues the light of the icon column.
  FillSolid(DC, TRect{R.left, R.top, R.left + 1, R.bottom}, Office11Color(E::BarLight));
}

void TdxBarOffice11Painter::PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const {
  // The flat look's gap, never opaque here: the menu's own background shows, so the icon column
  // runs on through it; the line starts past the column as far in as the rows' captions.
  Integer column = P.ItemControl ? P.ItemControl->MenuExtraIndent() : MenuExtraIndent(P);
  FillItemBackground(P, P.DC, false, ToolbarBrush(), TRect{Gap.left, Gap.top, Gap.left + column, Gap.bottom});
  FillItemBackground(P, P.DC, false, SubMenuBackgroundBrush(), TRect{Gap.left + column, Gap.top, Gap.right, Gap.bottom});
  Integer y = (Gap.top + Gap.bottom) / 2;
  FillSolid(P.DC, TRect{Gap.left + column + MenuSeparatorIndent(), y, Gap.right + 1, y + 1}, SeparatorLineColor());
}

void TdxBarSkinnedPainter::DrawMarkGlyph(HDC DC, const TRect& R, bool Horizontal, bool HasHiddenItems,
                                         Integer State, bool PlainBorder) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawMarkGlyph(DC, R, Horizontal, HasHiddenItems, State, PlainBorder);
    return;
  }
  // A hot mark shows the skin's hot glyph, a pressed one its pressed glyph.
  s->DrawPart(DC, R, HasHiddenItems ? 337 : 336, State == 1 ? 2 : State == 2 ? 4 : 0);
}

// With a skin nothing is drawn here, neither frame nor grip nor the mark's outline. The bar's
// borders are then the margins of skin part 1, as BarNonClientBorders reports them, and that part
// is drawn as the bar's background.
void TdxBarSkinnedPainter::PaintDockedBarFrame(HDC DC, HBRUSH Brush, const TRect& R, const TRect& DockRect,
                                               TdxBarDockingStyle Docking, bool IsMainMenu, bool ShowGrip,
                                               const TRect& Mark, Integer MarkState) const {
  if (!Skin())
    TdxBarOffice11Painter::PaintDockedBarFrame(DC, Brush, R, DockRect, Docking, IsMainMenu, ShowGrip, Mark, MarkState);
}

void TdxBarSkinnedPainter::PaintFloatingBarFrame(HDC DC, const TRect& R, HBRUSH Brush,
                                                 const TCustomdxBarControl* BarControl) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 1, 0);
  else
    TdxBarOffice11Painter::PaintFloatingBarFrame(DC, R, Brush, BarControl);
}

void TdxBarSkinnedPainter::PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text,
                                                   HFONT Font, bool Active, bool ShowClose, Integer CloseState,
                                                   const TRect& Mark) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintFloatingBarCaption(DC, Brush, Caption, Text, Font, Active, ShowClose, CloseState, Mark);
    return;
  }
  TRect text;
  s->PartTextRect(Caption, 1, text);
  if (ShowClose) {
    // The close button is a square as high as the caption, at its right end. In a caption 200 wide
    // and 18 high it covers 182 to 200, and with a right margin of 4 the text must end at 178. The
    // smaller value is taken, so text the skin already ends earlier is not widened.
    Integer h = Caption.bottom - Caption.top;
    TRect close{Caption.right - h, Caption.top, Caption.right, Caption.bottom};
    TRect margins;
    s->PartMargins(1, margins);
    text.right = std::min<Integer>(text.right, close.left - margins.right);
    TdxBarFlatPainter::PaintFloatingCloseButton(DC, close, CloseState, Active);
  }
  // The previous font is put back after drawing; with no font given, the DC keeps its own and
  // nothing is restored.
  HGDIOBJ old = Font ? SelectObject(DC, Font) : nullptr;
  s->DrawPartText(DC, Text, text, 1, 0);
  if (old) SelectObject(DC, old);
}

void TdxBarSkinnedPainter::PaintSubMenuDragBarFrame(HDC DC, const TRect& R, Integer DragBarHeight, bool Active,
                                                    bool Hot, const TdxBarWindowMetrics& Window) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintSubMenuDragBarFrame(DC, R, DragBarHeight, Active, Hot, Window);
    return;
  }
  TRect inner = R;
  InflateRect(&inner, -SubMenuFrameWidth(), -SubMenuFrameWidth());
  FillSolid(DC, inner, s->PartColor(375, 0));
  FillDragBarCaption(DC, TRect{inner.left, inner.top, inner.right, inner.top + DragBarHeight}, Active, Hot, Window);
}

void TdxBarSkinnedPainter::PaintSubMenuWindowFrame(HDC DC, const TRect& R, const TCustomdxBarControl* Menu) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintSubMenuWindowFrame(DC, R, Menu);
    return;
  }
  // The frame is the skin's border; there is no inner margin.
  const Integer frame = SubMenuBorderWidth();
  // The part is drawn over the full window rectangle so that its borders have the right
  // proportions, but the inside is clipped away. Only the two-pixel frame appears, and the menu's
  // contents are not painted over.
  Integer saved = SaveDC(DC);
  ExcludeClipRect(DC, R.left + frame, R.top + frame, R.right - frame, R.bottom - frame);
  s->DrawPart(DC, R, 450, 0);
  RestoreDC(DC, saved);
}

TRect TdxBarSkinnedPainter::ApplicationMenuMargins() const {
  return Skin() ? TRect{4, 16, 4, 27} : TdxBarOffice11Painter::ApplicationMenuMargins();
}

void TdxBarSkinnedPainter::PaintApplicationMenuFrame(HDC DC, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintApplicationMenuFrame(DC, R);
    return;
  }
  Integer saved = SaveDC(DC);
  ExcludeClipRect(DC, R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
  s->DrawPart(DC, R, 452, 0);
  RestoreDC(DC, saved);
}

void TdxBarSkinnedPainter::PaintApplicationMenuButton(const TdxBarButtonLikeControlDrawParams& P,
                                                      const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintApplicationMenuButton(P, R);
    return;
  }
  FillItemBackground(P, P.DC, false, ItemBrush(P), R);
  s->DrawPart(P.DC, R, 458, P.DrawSelected ? 2 : 0);
  // Glyph and caption as one group in the middle of the button.
  TSize g{0, 0};
  // The size stays 0 by 0 when there is neither a glyph nor a valid image, and the caption is then
  // centred alone. The item's own glyph goes before the image list.
  if (P.Glyph && !P.Glyph->Empty())
    g = TSize{P.Glyph->Width(), P.Glyph->Height()};
  // An index past the list's end shows no picture and keeps no room for one.
  else if (ImageIndexValid(P.Images, P.ImageIndex))
    g = TSize{P.Images->Width(), P.Images->Height()};
  Integer text = 0;
  if (P.ViewStructure & 2) text = MeasureItemText(P).right + CaptionTextOffsets().left;
  // Spare is the room left beside glyph and text together. In a button 100 wide with a glyph of
  // 16, a caption of 53 and an offset of 3 it is 28, so the glyph stands from 14 to 30 and the
  // caption starts at 33. It is kept from going negative, so a caption that is too long starts at
  // the left edge and is shortened at the right.
  Integer spare = std::max<Integer>(0, (R.right - R.left) - g.cx - text);
  TRect glyph{R.left + spare / 2, (R.top + R.bottom - g.cy) / 2, R.left + spare / 2 + g.cx,
              (R.top + R.bottom - g.cy) / 2 + g.cy};
  if (g.cx > 0) DrawGlyph(P, P.DC, glyph, P.Enabled ? gdsNormal : gdsDisabled);
  if (P.ViewStructure & 2) {
    TRect caption{glyph.right + CaptionTextOffsets().left, R.top, R.right, R.bottom};
    DrawItemCaptionText(P, caption, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER, 0);
  }
}

void TdxBarSkinnedPainter::PaintApplicationMenuBackground(HDC DC, const TRect& Rect, const TRect& Bounds,
                                                          HBRUSH Brush) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintApplicationMenuBackground(DC, Rect, Bounds, Brush);
    return;
  }
  // Rect is the inner pane and is not painted itself; the two lines go round it on the outside,
  // one and two pixels away.
  TRect inner = Rect, outer = Rect;
  InflateRect(&inner, 1, 1);
  InflateRect(&outer, 2, 2);
  FrameSolid(DC, inner, s->PartColor(457, 0));
  FrameSolid(DC, outer, s->PartColor(456, 0));
  // Above and below run the full width, and the side strips fill only the height between them, so
  // no area is painted twice. For bounds of 200 by 300 and a pane from 4,16 to 196,273 the outer
  // line is at 2,14 to 198,275: the top takes 0 to 14, the bottom 275 to 300, and each side is 2
  // wide. Empty strips are skipped.
  TRect above{Bounds.left, Bounds.top, Bounds.right, outer.top};
  TRect below{Bounds.left, outer.bottom, Bounds.right, Bounds.bottom};
  if (above.bottom > above.top) s->DrawPart(DC, above, 453, 0);
  if (below.bottom > below.top) s->DrawPart(DC, below, 454, 0);
  TRect left{Bounds.left, outer.top, outer.left, outer.bottom};
  TRect right{outer.right, outer.top, Bounds.right, outer.bottom};
  HBRUSH side = CreateSolidBrush(ColorToRGB(s->PartColor(455, 0)));
  if (left.right > left.left) FillRect(DC, &left, side);
  if (right.right > right.left) FillRect(DC, &right, side);
  DeleteObject(side);
}

void TdxBarSkinnedPainter::PaintExtraPaneSeparator(HDC DC, bool Horizontal, HBRUSH Brush, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintExtraPaneSeparator(DC, Horizontal, Brush, R);
    return;
  }
  PaintTwoLineSeparator(DC, R, TColor(0xD8D8D8), TColor(0xF5F5F5), Horizontal);
}

void TdxBarSkinnedPainter::PaintSubMenuClientFrame(HDC DC, HBRUSH Brush, const TRect& R,
                                                   const TCustomdxBarControl* SubMenu) const {
  if (!Skin()) TdxBarOffice11Painter::PaintSubMenuClientFrame(DC, Brush, R, SubMenu);
}

void TdxBarSkinnedPainter::PaintSubMenuBands(HDC DC, const TRect& R, Integer IconColumnWidth, bool LargeItems) const {
  IdxSkin* s = Skin();
  if (!s) {
    FillRect(DC, &R, SubMenuBackgroundBrush());
    return;
  }
  // Three bands from left to right: the icon column, a separator two pixels wide, and the caption
  // area. For large entries all three use the same part, so no column is visible.
  // PaintMenuGroupSeparator and PaintScrollButtonBackground reuse this, so the bands line up
  // across the menu.
  TRect icon{R.left, R.top, R.left + IconColumnWidth, R.bottom};
  TRect separator{icon.right, R.top, icon.right + 2, R.bottom};
  TRect body{separator.right, R.top, R.right, R.bottom};
  s->DrawPart(DC, icon, LargeItems ? 390 : 380, 0);
  s->DrawPart(DC, separator, LargeItems ? 390 : 410, 0);
  s->DrawPart(DC, body, 390, 0);
}

void TdxBarSkinnedPainter::PaintMenuGroupSeparator(const TdxBarItemControlDrawParams& P, const TRect& Gap) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintMenuGroupSeparator(P, Gap);
    return;
  }
  // The menu's bands run on under the gap; the line lies at its bottom, past the icon column.
  if (P.Window.DrawBackground) {
    P.Window.DrawBackground(P.DC, Gap);
  } else {
    Integer saved = SaveDC(P.DC);
    IntersectClipRect(P.DC, Gap.left, Gap.top, Gap.right, Gap.bottom);
    PaintSubMenuBands(P.DC, Gap, P.Window.IconAreaSize, P.Window.LargeItems);
    RestoreDC(P.DC, saved);
  }
  // The line starts at the icon area plus 7, the same distance MenuCaptionLeftOffset gives for
  // entries that are not large: with an icon area of 24 it begins at 31. It lies at the very
  // bottom of the gap, and a gap too narrow for it gets none.
  TRect line{Gap.left + P.Window.IconAreaSize + 7, Gap.bottom - MenuSeparatorThickness(), Gap.right, Gap.bottom};
  if (line.right > line.left) s->DrawPart(P.DC, line, 400, 0);
}

void TdxBarSkinnedPainter::PaintMenuSeparatorLine(HDC DC, const TRect& R) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 400, 0);
  else
    TdxBarOffice11Painter::PaintMenuSeparatorLine(DC, R);
}

TRect TdxBarSkinnedPainter::MenuIconCellRect(const TRect& ItemRect, Integer IconAreaSize) const {
  if (!Skin()) return TdxBarOffice11Painter::MenuIconCellRect(ItemRect, IconAreaSize);
  // With a skin the base class is called directly, past the versions of the flat and Office 11
  // looks. Going through the immediate parent would bring back the cell of those looks.
  return TdxBarPainter::MenuIconCellRect(ItemRect, IconAreaSize);
}

Integer TdxBarSkinnedPainter::MenuCaptionLeftOffset(const TdxBarItemControlDrawParams& P) const {
  if (!Skin()) return TdxBarOffice11Painter::MenuCaptionLeftOffset(P);
  return P.Window.IconAreaSize + (P.Window.LargeItems ? 4 : 7);
}

void TdxBarSkinnedPainter::PaintExtraPane(HDC DC, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) return;
  // The pane starts with a two-pixel separator strip and is a plain colour to the right of it. The
  // strip is limited to the width of R, so a very narrow pane does not paint beyond its edge.
  TRect strip{R.left, R.top, std::min<Integer>(R.left + 2, R.right), R.bottom};
  s->DrawPart(DC, strip, 410, 0);
  FillSolid(DC, TRect{strip.right, R.top, R.right, R.bottom}, s->PartColor(395, 0));
}

void TdxBarSkinnedPainter::PaintExtraPaneBackground(HDC DC, const TRect& R, HBRUSH Brush, TBitmap* Picture) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintExtraPaneBackground(DC, R, Brush, Picture);
    return;
  }
  Integer saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  PaintExtraPane(DC, R);
  RestoreDC(DC, saved);
}

// Spin edits, combo buttons and scroll buttons

bool TdxBarSkinnedPainter::HasNamedSkin() const {
  IdxSkin* s = Skin();
  if (!s) return false;
  String name;
  s->SkinName(name);
  return !name.empty();
}

Integer TdxBarSkinnedPainter::SpinButtonsWidth(Integer PaintType, const TRect& R) const {
  if (!Skin()) return TdxBarOffice11Painter::SpinButtonsWidth(PaintType, R);
  if (HasNamedSkin()) return 17;
  // The width follows from half the height, the height of one button, at 8 to 5 plus one pixel: a
  // box 20 high gives 8 * 10 / 5 + 1 = 17. A named skin has a fixed width instead.
  return 8 * ((R.bottom - R.top) / 2) / 5 + 1;
}

void TdxBarSkinnedPainter::PaintEditFrame(const TdxBarItemControlDrawParams& P, TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintEditFrame(P, R);
    return;
  }
  // While the edit is active no frame is drawn here, but R is still made smaller. The field
  // therefore keeps its place when editing begins or ends.
  if (!P.EditActive) FrameSolid(P.DC, R, s->PartColor(10, EditPartState(P, 0, false)));
  InflateRect(&R, -1, -1);
}

TColor TdxBarSkinnedPainter::EditFieldColor(const TdxBarItemControlDrawParams& P) const {
  IdxSkin* s = Skin();
  return s ? s->PartColor(9, EditPartState(P, 0, P.EditActive)) : TdxBarOffice11Painter::EditFieldColor(P);
}

Integer TdxBarSkinnedPainter::ScrollArrowSize(Integer TextSize) const {
  return Skin() ? TextSize / 7 : TdxBarOffice11Painter::ScrollArrowSize(TextSize);
}

void TdxBarSkinnedPainter::DrawExpandButtonHotFrame(HDC DC, const TRect& R, const TdxBarWindowMetrics& Window) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 3, 2);
  else
    TdxBarOffice11Painter::DrawExpandButtonHotFrame(DC, R, Window);
}

void TdxBarSkinnedPainter::DrawSubMenuExpandArrows(HDC DC, bool Selected, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawSubMenuExpandArrows(DC, Selected, R);
    return;
  }
  Integer side = std::max<Integer>(0, R.bottom - R.top - 2);
  Integer x = (R.left + R.right - side) / 2, y = (R.top + R.bottom - side) / 2;
  s->DrawPart(DC, TRect{x, y, x + side, y + side}, 442, 0);
}

void TdxBarSkinnedPainter::PaintStaticBorder(const TdxBarStaticLikeControlDrawParams& P, TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintStaticBorder(P, R);
    return;
  }
  // Without a border R is returned unchanged, and any border style looks the same under a skin:
  // one line, with R then moved inside it.
  if (P.BorderStyle == 0) return;
  FrameSolid(P.DC, R, s->PartColor(10, 0));
  InflateRect(&R, -1, -1);
}

void TdxBarSkinnedPainter::PaintSeparatorCaption(const TdxBarSeparatorControlDrawParams& P, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintSeparatorCaption(P, R);
    return;
  }
  FillSolid(P.DC, R, s->PartColor(20, 0));
  TRect text = R;
  text.left += SeparatorTextMargins().left;
  // Translates the item's alignment into the value DrawItemText expects, where 1 and 2 change
  // places. The clamp keeps an unknown value within the table.
  static const Integer alignments[] = {0, 2, 1};
  DrawItemText(P, P.DC, DT_SINGLELINE, true, false, P.PaintType == 2, false, P.Enabled,
               alignments[std::clamp<Integer>(P.Alignment, 0, 2)], text, P.Caption);
}

void TdxBarSkinnedPainter::PaintInPlaceSubItemBackground(const TdxBarButtonLikeControlDrawParams& P,
                                                         const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintInPlaceSubItemBackground(P, R);
    return;
  }
  if (P.DrawSelected)
    DrawItemSelection(P, R);
  else
    s->DrawPart(P.DC, R, 380, 0);
}

void TdxBarSkinnedPainter::PaintInPlaceSubItemArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction,
                                                    const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintInPlaceSubItemArrow(P, Direction, R);
    return;
  }
  TRect part = R;
  part.left = part.right - P.DropDownArrowSize.cx;
  PaintInPlaceArrow(P, Direction, part);
}

void TdxBarSkinnedPainter::PaintInPlaceArrow(const TdxBarButtonLikeControlDrawParams& P, Integer Direction,
                                                 const TRect& part) const {
  IdxSkin* s = Skin();
  if (!s) return;
  // 7 x 4 at the window's scale (4 x 7 pointing right), centred in the arrow's part: the short
  // side rounded, the long side cut.
  const double scale = P.Window.ScaleFactor;
  // At a scale of 1.5 the long side is 10.5, cut to 10, and the short side is 6; at 1.25 they are
  // 8 and 5. Direction 3 points right and exchanges the two sides, all others use the wide form.
  const Integer lng = static_cast<Integer>(7 * scale), shrt = static_cast<Integer>(std::lround(4 * scale));
  TSize a = Direction == 3 ? TSize{shrt, lng} : TSize{lng, shrt};
  Integer x = (part.left + part.right - a.cx) / 2, y = (part.top + part.bottom - a.cy) / 2;
  s->DrawPart(P.DC, TRect{x, y, x + a.cx, y + a.cy}, Direction == 3 ? 366 : 365, 0);
}

void TdxBarSkinnedPainter::PaintComboListBorder(HDC DC, TColor Color, const TRect& R) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 450, 0);
  else
    TdxBarOffice11Painter::PaintComboListBorder(DC, Color, R);
}

namespace {
// A triangle of rows, Width wide at its base, pointing up or down, as a region.
HRGN TriangleRegion(Integer X, Integer Y, Integer Width, Integer Height, bool Up) {
  // Begins with an empty region and adds one row at a time. With a width of 5 and a height of 3
  // the rows are 1, 3 and 5 wide pointing up, and 5, 3 and 1 pointing down; a row that would have
  // no width is left out. The caller owns the region returned and must delete it.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  for (Integer row = 0; row < Height; ++row) {
    Integer inset = Up ? Height - 1 - row : row;
    if (Width - 2 * inset <= 0) continue;
    HRGN line = CreateRectRgn(X + inset, Y + row, X + Width - inset, Y + row + 1);
    CombineRgn(r, r, line, RGN_OR);
    DeleteObject(line);
  }
  return r;
}
}  // namespace

void TdxBarSkinnedPainter::PaintEditButtonFrame(const TdxBarItemControlDrawParams& P, Integer State, TRect& Inner,
                                                TRect& R) const {
  TRect m = EditFrameMargins(P.PaintType);
  // Inner is set in every case, because the caller places its glyph by it. R changes only when a
  // frame is really drawn: then it becomes Inner, so the background stays inside the frame, and
  // otherwise the background fills the full button.
  Inner = TRect{R.left + m.left, R.top + m.top, R.right - m.right, R.bottom - m.bottom};
  IdxSkin* s = Skin();
  // Only the states from 2 to 7 have a frame, that is hot, pressed or open ones; at rest and
  // disabled the button has none. Named skins are left out because their button parts are drawn
  // whole.
  if (!s || HasNamedSkin() || State < 2 || State > 7) return;
  Integer saved = SaveDC(P.DC);
  IntersectClipRect(P.DC, R.left, R.top, R.right, R.bottom);
  // The frame stays inside the edit box, whose own frame it may share.
  if (auto* edit = dynamic_cast<const TdxBarEditLikeControlDrawParams*>(&P)) {
    TRect area = EditAreaRect(*edit);
    if (area.right > area.left) IntersectClipRect(P.DC, area.left, area.top, area.right, area.bottom);
  }
  FrameSolid(P.DC, R, s->PartColor(12, State));
  RestoreDC(P.DC, saved);
  R = Inner;
}

void TdxBarSkinnedPainter::PaintEditButtonAreaBackground(const TdxBarItemControlDrawParams& P, Integer State,
                                                         const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) return;
  // With a named skin the area takes the colour of the edit field, and the button part is drawn on
  // top by the caller. Without a name the background is a skin part that follows the button's
  // state.
  if (HasNamedSkin())
    FillSolid(P.DC, R, EditFieldColor(P));
  else
    s->DrawPart(P.DC, R, 11, State);
}

void TdxBarSkinnedPainter::PaintSkinComboButton(const TdxBarItemControlDrawParams& P, Integer Kind,
                                                const TRect& R) const {
  IdxSkin* s = Skin();
  Integer state = EditPartState(P, Kind, P.EditActive);
  // Works on a copy, since PaintEditButtonFrame may shrink it. The order is frame, background in
  // what is left, then the glyph; the background depends on the rectangle the first step returns.
  TRect rect = R, inner;
  PaintEditButtonFrame(P, state, inner, rect);
  PaintEditButtonAreaBackground(P, state, rect);
  if (HasNamedSkin()) {
    s->DrawPart(P.DC, rect, Kind == 4 ? 14 : 13, state);
  } else if (Kind == 4) {
    // Three cells of five in a row near the bottom, an ellipsis, in the skin's glyph part.
    Integer c = (inner.right - inner.left) / 7;
    if (c <= 0) return;
    Integer x = inner.left + (inner.right - inner.left - 5 * c) / 2, y = inner.bottom - c - c;
    for (Integer i = 0; i < 3; ++i) s->DrawPart(P.DC, TRect{x + 2 * c * i, y, x + 2 * c * i + c, y + c}, 360, state);
  } else {
    DrawSkinArrow(P.DC, inner, state);
  }
}

TPoint TdxBarSkinnedPainter::SpinArrowOrigin(const TdxBarItemControlDrawParams& P, const TRect& R,
                                             Integer Button) const {
  if (!Skin()) return TdxBarOffice11Painter::SpinArrowOrigin(P, R, Button);
  const TSize a{5, 3};
  // Centres a glyph of 5 by 3, the size DrawEngravedGlyph makes from the width of 5 that
  // PaintSpinButton passes. The arrow of button 1, the one pointing up, is set one pixel lower.
  return TPoint{(R.left + R.right) / 2 - a.cx / 2, (R.top + R.bottom) / 2 - a.cy / 2 + (Button == 1 ? 1 : 0)};
}

void TdxBarSkinnedPainter::PaintSpinButton(const TdxBarItemControlDrawParams& P, const TRect& R, Integer Button) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::PaintSpinButton(P, R, Button);
    return;
  }
  Integer state = SpinButtonState(P, Button);
  bool named = HasNamedSkin();
  TRect r = R;
  if (!named) {
    // These are the states in which PaintEditButtonFrame draws no frame either. The button is then
    // stretched by one pixel towards its neighbour, so that after the common shrinking its
    // background still reaches the shared edge: an upper button from 0 to 10 is filled from 1 to
    // 10, a framed one only to 9.
    if (state == 0 || state == 1 || state == 3 || state == 8) {
      // Without a frame the two buttons share an edge.
      if (Button == 1) r.bottom += 1;
      else r.top -= 1;
    } else {
      FrameSolid(P.DC, r, s->PartColor(12, state));
    }
    InflateRect(&r, -1, -1);
  }
  PaintEditButtonAreaBackground(P, state, r);
  if (named) {
    s->DrawPart(P.DC, r, Button == 1 ? 16 : 15, state);
    return;
  }
  DrawEngravedGlyph(P, SpinArrowOrigin(P, r, Button), 5, Button == 1);
}

void TdxBarSkinnedPainter::DrawEngravedGlyph(const TdxBarItemControlDrawParams& P, TPoint Start, Integer W,
                                             bool Up) const {
  IdxSkin* s = Skin();
  if (!s) {
    TdxBarOffice11Painter::DrawEngravedGlyph(P, Start, W, Up);
    return;
  }
  // The skin's glyph part seen through the triangle, in the spin button's state.
  const Integer h = (W + 1) / 2;
  HRGN tri = TriangleRegion(Start.x, Start.y, W, h, Up);
  Integer saved = SaveDC(P.DC);
  // The triangle is combined with the clip already in force, so nothing is drawn outside the area
  // being painted. The DC keeps its own copy of the region, which is why it can be deleted after
  // the clip is restored.
  ExtSelectClipRgn(P.DC, tri, RGN_AND);
  s->DrawPart(P.DC, TRect{Start.x, Start.y, Start.x + W, Start.y + h}, 360, SpinButtonState(P, Up ? 1 : 2));
  RestoreDC(P.DC, saved);
  DeleteObject(tri);
}

Integer TdxBarSkinnedPainter::SkinMetric9() const {
  IdxSkin* s = Skin();
  return s ? s->PartMetric(1) : TdxBarOffice11Painter::SkinMetric9();
}

Integer TdxBarSkinnedPainter::ItemIconColumnWidth(const TdxBarItemControlDrawParams& P) const {
  return Skin() && P.ViewSize == 2 ? P.Window.TextSize : TdxBarOffice11Painter::ItemIconColumnWidth(P);
}

void TdxBarSkinnedPainter::FillRectWithColor(HDC DC, const TRect& R, TColor Color) const {
  // Under a skin the colour asked for is ignored and the skin's glyph part fills the rectangle,
  // the same part that DrawEngravedGlyph shows through its triangle.
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 360, 0);
  else
    TdxBarOffice11Painter::FillRectWithColor(DC, R, Color);
}

// Edit boxes

bool TdxBarSkinnedPainter::EditShowsIcon(const TdxBarItemControlDrawParams& P) const {
  return Skin() ? true : TdxBarOffice11Painter::EditShowsIcon(P);
}

TRect TdxBarSkinnedPainter::EditAreaMargins(Integer PaintType) const {
  // Under a skin the edit box has no margins of its own, and neither have the drop-down and spin
  // parts below. The space for the frame comes from PaintEditFrame and SpinButtonsRect, which both
  // step in by one pixel.
  return Skin() ? TRect{} : TdxBarOffice11Painter::EditAreaMargins(PaintType);
}

TRect TdxBarSkinnedPainter::DropDownPartOffsets(Integer PaintType) const {
  return Skin() ? TRect{} : TdxBarOffice11Painter::DropDownPartOffsets(PaintType);
}

TRect TdxBarSkinnedPainter::SpinButtonsMargins(Integer PaintType) const {
  return Skin() ? TRect{} : TdxBarOffice11Painter::SpinButtonsMargins(PaintType);
}

bool TdxBarSkinnedPainter::IsEditCaptionOpaque(const TdxBarItemControlDrawParams& P) const {
  return Skin() ? false : TdxBarOffice11Painter::IsEditCaptionOpaque(P);
}

bool TdxBarSkinnedPainter::IsEditCaptionBandOpaque(const TdxBarItemControlDrawParams& P) const {
  return Skin() ? false : TdxBarOffice11Painter::IsEditCaptionBandOpaque(P);
}

bool TdxBarSkinnedPainter::IsStaticBackgroundOpaque(const TdxBarStaticLikeControlDrawParams& P) const {
  // Statics lie on the skin's bar picture.
  return Skin() ? false : TdxBarOffice11Painter::IsStaticBackgroundOpaque(P);
}

void TdxBarSkinnedPainter::PaintEditPartBackgrounds(const TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintEditPartBackgrounds(P, R);
    return;
  }
  TRect area = EditAreaRect(P);
  Integer saved = SaveDC(P.DC);
  // The box itself is left out, and only the caption and icon areas around it get the item's
  // background. The field and its buttons paint their own.
  ExcludeClipRect(P.DC, area.left, area.top, area.right, area.bottom);
  FillItemBackground(P, P.DC, false, ItemBrush(P), R);
  RestoreDC(P.DC, saved);
}

void TdxBarSkinnedPainter::FrameSelectedEdit(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  IdxSkin* s = Skin();
  auto* edit = dynamic_cast<const TdxBarEditLikeControlDrawParams*>(&P);
  if (!s || !edit) {
    TdxBarOffice11Painter::FrameSelectedEdit(P, R);
    return;
  }
  Integer state = P.Enabled ? 3 : 8;
  TRect area = EditAreaRect(*edit);
  // The selection line runs one pixel inside the box at the top and bottom and along its full
  // width. For a box from 40,0 to 140,22 it is the outline of 40,1 to 140,21, and what it encloses
  // is 41,2 to 139,20.
  TRect line{area.left, area.top + 1, area.right, area.bottom - 1};
  TRect inner{line.left + 1, line.top + 1, line.right - 1, line.bottom - 1};
  Integer saved = SaveDC(P.DC);
  IntersectClipRect(P.DC, R.left, R.top, R.right, R.bottom);
  // The inside is clipped away before the highlight is drawn over the whole item, so the selection
  // colours caption and icon but does not cover the value.
  ExcludeClipRect(P.DC, inner.left, inner.top, inner.right, inner.bottom);
  s->DrawPart(P.DC, R, 3, state);
  FrameSolid(P.DC, line, s->PartColor(425, state));
  // This undoes the clipping needed for the highlight. The exclusions that follow are made after
  // it and stay in force when the method returns, so that the caller's next drawing spares the two
  // lines; a caller that goes on to paint there must restore the DC itself.
  RestoreDC(P.DC, saved);
  // The box's frame and value keep off the selection's lines.
  ExcludeClipRect(P.DC, line.left, line.top, line.right, inner.top);
  ExcludeClipRect(P.DC, line.left, inner.bottom, line.right, line.bottom);
}

TColor TdxBarSkinnedPainter::NavigatorHeaderBackColor() const {
  IdxSkin* s = Skin();
  return s ? s->PartColor(19, 0) : TdxBarOffice11Painter::NavigatorHeaderBackColor();
}

void TdxBarSkinnedPainter::AdoptManagerLookAndFeel(TdxBarManager* AManager, TcxLookAndFeel* ALookAndFeel) const {
  IdxSkin* s = Skin();
  if (!s || !ALookAndFeel) {
    TdxBarOffice11Painter::AdoptManagerLookAndFeel(AManager, ALookAndFeel);
    return;
  }
  // Native style is switched off before the name is set, so that a named skin takes effect, and
  // for a named skin the work ends there. Without a name the editors turn to native style if
  // themes are available, and otherwise to whatever the inherited look chooses.
  ALookAndFeel->SetNativeStyle(false);
  String name;
  s->SkinName(name);
  ALookAndFeel->SetSkinName(name);
  if (!name.empty()) return;
  if (AManager && AManager->AreThemesAvailable())
    ALookAndFeel->SetNativeStyle(true);
  else
    TdxBarOffice11Painter::AdoptManagerLookAndFeel(AManager, ALookAndFeel);
}

TRect TdxBarSkinnedPainter::SpinButtonsRect(const TdxBarEditLikeControlDrawParams& P, const TRect& R,
                                            Integer Button) const {
  if (!Skin()) return TdxBarOffice11Painter::SpinButtonsRect(P, R, Button);
  // The inherited layout is used on a box one pixel smaller on each side, so the buttons lie
  // inside the frame that PaintEditFrame draws round the whole box.
  return TdxBarOffice11Painter::SpinButtonsRect(P, TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1}, Button);
}

void TdxBarSkinnedPainter::LayoutSpinButtons(TdxBarEditLikeControlDrawParams& P, const TRect& R) const {
  TdxBarOffice11Painter::LayoutSpinButtons(P, R);
  // The flat layout lets the buttons overlap by a pixel; in the skin the lower starts below.
  if (Skin() && P.Parts[4].right > P.Parts[4].left) P.Parts[4].top = P.Parts[3].bottom;
}

void TdxBarSkinnedPainter::SpinEditAreaRight(const TdxBarEditLikeControlDrawParams& P, TRect& R) const {
  // The box's frame runs round the buttons too.
  if (!Skin()) TdxBarOffice11Painter::SpinEditAreaRight(P, R);
}

void TdxBarSkinnedPainter::PaintColorComboDropDown(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  if (Skin())
    PaintSkinComboButton(P, 4, R);
  else
    TdxBarOffice11Painter::PaintColorComboDropDown(P, R);
}

void TdxBarSkinnedPainter::PaintColorComboSample(const TdxBarColorComboControlDrawParams& P, const TRect& R) const {
  if (!Skin()) TdxBarOffice11Painter::PaintColorComboSample(P, R);
}

Integer TdxBarSkinnedPainter::CustomColorButtonWidth(Integer PaintType, const TRect& R) const {
  return HasNamedSkin() ? 19 : TdxBarOffice11Painter::CustomColorButtonWidth(PaintType, R);
}

Integer TdxBarSkinnedPainter::ComboDropDownButtonWidth(Integer DigitWidth) const {
  if (!Skin()) return TdxBarOffice11Painter::ComboDropDownButtonWidth(DigitWidth);
  return HasNamedSkin() ? 19 : DigitWidth + 8;
}

void TdxBarSkinnedPainter::FillDragBarCaption(HDC DC, const TRect& R, bool Active, bool Hot,
                                              const TdxBarWindowMetrics& Window) const {
  if (IdxSkin* s = Skin())
    s->DrawPart(DC, R, 370, Hot ? 2 : 0);
  else
    TdxBarOffice11Painter::FillDragBarCaption(DC, R, Active, Hot, Window);
}

void TdxBarSkinnedPainter::PaintSpinFrame(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  IdxSkin* s = Skin();
  if (!s) return;
  Integer h = P.HotPartIndex;
  // With the mouse on a spin button, on part 100, or nowhere, the outline is taken from the
  // field's own colour and so does not stand out; state 1 is used only for a disabled edit at
  // rest. When some other part is hot, the frame is the visible one in state 3.
  if (h == 1 || h == 2 || h == 100 || h == -1)
    FrameSolid(P.DC, R, s->PartColor(9, EditPartState(P, 0, P.EditActive) == 1 ? 1 : 0));
  else
    FrameSolid(P.DC, R, s->PartColor(12, 3));
}

void TdxBarSkinnedPainter::PaintSpinButtonsBackground(const TdxBarItemControlDrawParams& P, const TRect& R) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintSpinButtonsBackground(P, R);
    return;
  }
  if (!HasNamedSkin()) PaintSpinFrame(P, R);
}

void TdxBarSkinnedPainter::PaintComboDropDownButton(const TdxBarItemControlDrawParams& P, const TRect& R,
                                                    Integer Kind) const {
  if (!Skin()) {
    TdxBarOffice11Painter::PaintComboDropDownButton(P, R, Kind);
    return;
  }
  // Every kind except 4 is drawn as kind 3, the arrow button. Kind 4 is the one with three dots,
  // which the colour combo also uses.
  PaintSkinComboButton(P, Kind == 4 ? 4 : 3, R);
}

void TdxBarSkinnedPainter::PaintScrollButtonBackground(HDC DC, const TRect& R, bool CanScroll,
                                                       const TdxBarWindowMetrics& Window) const {
  IdxSkin* s = Skin();
  if (!s) return;
  // The button lies on the menu's bands, icon column included.
  if (Window.DrawBackground) {
    Window.DrawBackground(DC, R);
  } else {
    Integer saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    PaintSubMenuBands(DC, R, Window.IconAreaSize, Window.LargeItems);
    RestoreDC(DC, saved);
  }
  // Drawn over the bands, in its hot state while there is something to scroll to and in its normal
  // state at the end of the list.
  s->DrawPart(DC, R, 446, CanScroll ? 2 : 0);
}

bool TdxBarSkinnedPainter::DrawFloatingBarSkinCaption(HDC DC, const TRect& WindowRect, const TRect& ClientRect,
                                                      const TRect& Buttons, const String& Text, HFONT Font,
                                                      Integer ViewState) const {
  IdxSkin* s = Skin();
  // False tells the caller that nothing was drawn and that it has to paint the caption itself;
  // true means that frame, background and text are all done.
  if (!s) return false;
  Integer saved = SaveDC(DC);
  // The client area is excluded because the skin part covers the whole window rectangle, and the
  // bar's items would otherwise be painted over.
  ExcludeClipRect(DC, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
  Integer state = BarState(ViewState);
  s->DrawPart(DC, WindowRect, 1, state);
  TRect caption;
  s->PartTextRect(WindowRect, 1, caption);
  if (Buttons.right > Buttons.left) {
    TRect margins;
    s->PartMargins(1, margins);
    // The text gives up the width of the buttons plus the skin's right margin. With buttons 18
    // wide and a margin of 4 it ends 22 pixels earlier. If nothing is left, the test below leaves
    // the text out.
    caption.right -= Buttons.right - Buttons.left + margins.right;
  }
  HGDIOBJ old = Font ? SelectObject(DC, Font) : nullptr;
  if (caption.right > caption.left) s->DrawPartText(DC, Text, caption, 1, state);
  if (old) SelectObject(DC, old);
  RestoreDC(DC, saved);
  return true;
}

// Bar borders in the Office 11 look and through the skin

TRect TdxBarOffice11Painter::DockedBarPadding(bool IsMainMenu, TdxBarDockingStyle Docking) const {
  if (!IsMainMenu) return TdxBarFlatPainter::DockedBarPadding(IsMainMenu, Docking);
  // The main menu runs from edge to edge of its row.
  return Docking == dsTop || Docking == dsBottom ? TRect{0, 2, 0, 2} : TRect{2, 0, 2, 0};
}

TRect TdxBarSkinnedPainter::BarNonClientBorders(const TdxBarNonClientQuery& Q) const {
  IdxSkin* s = Skin();
  if (!s) return TdxBarOffice11Painter::BarNonClientBorders(Q);
  TRect r{};
  s->PartMargins(1, r);
  return r;
}

TRect TdxBarSkinnedPainter::FloatingCaptionRect(const TRect& WindowRect) const {
  IdxSkin* s = Skin();
  if (!s) return TdxBarOffice11Painter::FloatingCaptionRect(WindowRect);
  TRect r{};
  s->PartTextRect(WindowRect, 1, r);
  return r;
}

TPoint TdxBarSkinnedPainter::HintWindowPosition(TCustomdxBarControl* BarControl, const TRect& ItemScreenRect,
                                                Integer Height, TPoint Cursor) const {
  // The inherited position is only a first proposal. The bar may then correct it with the item's
  // rectangle and the hint's height; without a bar it is used as it is.
  TPoint p = TdxBarOffice11Painter::HintWindowPosition(BarControl, ItemScreenRect, Height, Cursor);
  if (BarControl) BarControl->AdjustPopupPosition(p, ItemScreenRect, Height);
  return p;
}

void TdxBarSkinnedPainter::ShapeTemporaryBarWindow(HWND Wnd, const TRect& R, bool Redraw) const {
  // The region is relative to the window, so it starts at 0,0 wherever R lies on the screen. One
  // pixel is added to both sizes because such a region leaves out its right and lower edge, and
  // the window would otherwise lose its last column and row.
  HRGN rgn = CreateRoundRectRgn(0, 0, R.right - R.left + 1, R.bottom - R.top + 1, 2, 2);
  // The window owns the region once it takes it.
  if (!SetWindowRgn(Wnd, rgn, Redraw)) DeleteObject(rgn);
}
