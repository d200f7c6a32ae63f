// The customizing dialog's painters: the commands list entry of a button, sub-item, edit or combo
// in the standard, flat, Office 11 and themed looks.
#include "dxBarCustFormPainters.h"

#include "ImgList.h"
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarItem.h"
#include "dxBarPainters.h"
#include "dxBarCustParts.h"
#include "dxBarRoutines.h"
#include "dxBarSubItems.h"
#include "dxOffice11.h"

#include <typeinfo>

using namespace dxBarCustParts;

namespace dxbar_custpainters_detail {

namespace E = dxOffice11Entry;

// Width of the image column in the base look's row. The flat and Office 11 rows use a square as
// wide as the row is high instead.
constexpr Integer kImageArea = 23;

void Fill(TCanvas* C, const TRect& R, TColor Color) {
  // Empty or inverted rectangles are skipped, so callers can pass strips that a narrow row has
  // squeezed to nothing.
  if (R.right <= R.left || R.bottom <= R.top) return;
  FillRectSolid(C->Handle(), R, Color);
}

// Draws on a copy, so the caller's rectangle never shrinks by the edge. Callers step inside it
// themselves, mostly with Shrunk.
void Edge(TCanvas* C, TRect R, UINT Edge, UINT Flags) {
  RECT r{R.left, R.top, R.right, R.bottom};
  DrawEdge(C->Handle(), &r, Edge, Flags);
}

void Frame(TCanvas* C, const TRect& R, TColor Color) { FrameRectSolid(C->Handle(), R, Color); }

TRect Shrunk(TRect R, Integer D) {
  InflateRect(&R, -D, -D);
  return R;
}

// Uses the font the canvas already has and puts the DC's text colour and background mode back
// afterwards. DT_NOPREFIX prints ampersands as they are, so accelerator marks must be stripped
// before the call. DT_NOCLIP lets a long caption run past R, so whatever lies to its right has to
// be painted later.
void Text(TCanvas* C, TRect R, const String& S, TColor Color) {
  RECT r{R.left, R.top, R.right, R.bottom};
  COLORREF old = SetTextColor(C->Handle(), ColorToRGB(Color));
  Integer mode = SetBkMode(C->Handle(), TRANSPARENT);
  DrawText(C->Handle(), S.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  SetBkMode(C->Handle(), mode);
  SetTextColor(C->Handle(), old);
}

Integer TextWidth(TCanvas* C, const String& S) {
  SIZE sz{};
  GetTextExtentPoint32(C->Handle(), S.c_str(), static_cast<int>(S.size()), &sz);
  return sz.cx;
}

// Accepts a null item. ImageSize and DrawItemGlyph do not, so this test has to come before them.
bool HasImage(TdxBarItem* Item) {
  return Item && ((Item->Glyph() && !Item->Glyph()->Empty()) || Item->HasListImage());
}

// An item's own non-empty glyph wins over the manager's image list, the same order DrawItemGlyph
// uses to fill its source. Without either, 16 by 16 is assumed.
SIZE ImageSize(TdxBarItem* Item) {
  if (Item->Glyph() && !Item->Glyph()->Empty()) return SIZE{Item->Glyph()->Width(), Item->Glyph()->Height()};
  TCustomImageList* l = Item->GetBarManager() ? Item->GetBarManager()->Images() : nullptr;
  return l ? SIZE{l->Width(), l->Height()} : SIZE{16, 16};
}

bool IsDropDownButton(TdxBarItem* Item) {
  auto* b = dynamic_cast<TdxBarButton*>(Item);
  return b && b->ButtonStyle() == bsDropDown;
}


// Container items stand for links made when they open: their caption shows in brackets.
bool StandsForGeneratedLinks(TdxBarItem* Item) {
  // In-place sub-items are left out, so their caption stays without brackets. A null item gives
  // false.
  return dynamic_cast<TCustomdxBarContainerItem*>(Item) && !IsInPlaceSubItem(Item);
}

bool HasSubMenuArrow(TdxBarItem* Item) {
  return dynamic_cast<TCustomdxBarSubItem*>(Item) || IsInPlaceSubItem(Item);
}

// The rectangle is widened by 2 on both sides before the arrow is drawn. In a 12 pixel button the
// painters pass an inner part 9 wide, which becomes 13 here.
void DrawArrowDown(TCanvas* C, TRect R, TColor Color) {
  InflateRect(&R, 2, 0);
  DrawBarArrow(C->Handle(), R, 1, Color);
}

}  // namespace dxbar_custpainters_detail

using namespace dxbar_custpainters_detail;

// ---------------------------------------------------------------------------------------------
// Base

TColor TdxBarCustomizingFormPainter::EntryBackgroundColor(bool Selected, TdxBarItem*) {
  return Selected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizingFormPainter::EntryTextColor(bool Selected) { return Selected ? clHighlightText : clBtnText; }

TColor TdxBarCustomizingFormPainter::SpareBackgroundColor() { return clBtnFace; }

Integer TdxBarCustomizingFormPainter::DropDownButtonWidth() { return 12; }

void TdxBarCustomizingFormPainter::DrawItemGlyph(TCanvas* C, const TRect& Area, TdxBarItem* Item, bool Selected,
                                                 bool Flat, bool UseBrush) {
  // The glyph is centred with integer division: 16 pixels in the 23 pixel column start at (23 -
  // 16) / 2 = 3, leaving 3 on the left and 4 on the right. A larger image hangs over Area evenly,
  // as nothing here clips it.
  SIZE sz = ImageSize(Item);
  TRect r{(Area.left + Area.right - sz.cx) / 2, (Area.top + Area.bottom - sz.cy) / 2, 0, 0};
  r.right = r.left + sz.cx;
  r.bottom = r.top + sz.cy;
  TdxBarManager* m = Item->GetBarManager();
  TdxBarGlyphSource src;
  // An empty glyph is not passed on, which leaves the image list and index as the source.
  if (Item->Glyph() && !Item->Glyph()->Empty()) src.Glyph = Item->Glyph();
  src.Images = m ? m->Images() : nullptr;
  src.ImageIndex = Item->ImageIndex();
  if (m) {
    src.ImageListBkColor = m->ImageListBkColor();
    src.UseLeftBottomPixelAsTransparent = m->ImageOptions()->UseLeftBottomPixelAsTransparent();
  }
  TdxBarGlyphDrawFlags flags;
  flags.Selected = Selected;
  flags.FlatImageStyle = Flat;
  // With UseBrush the canvas brush is handed over as the background, so the caller must set its
  // colour to match what is already under the glyph.
  DrawBarGlyph(C->Handle(), r, UseBrush ? C->Brush()->Handle() : nullptr, src, flags);
}

// Fills a small triangle pointing right, from X to X + 3 and Y to Y + 6. Its colour normally comes
// from the canvas font, so callers must set the font colour first.
void TdxBarCustomizingFormPainter::DrawSubMenuArrow(TCanvas* C, Integer X, bool Selected, Integer Y) {
  TColor color = Selected && IsButtonFaceWhite() ? clWhite : C->Font()->Color();
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  HPEN p = CreatePen(PS_SOLID, 1, ColorToRGB(color));
  HGDIOBJ ob = SelectObject(C->Handle(), b), op = SelectObject(C->Handle(), p);
  POINT pts[3] = {{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  Polygon(C->Handle(), pts, 3);
  // The old brush and pen go back before the deletes, because GDI objects must not be deleted
  // while selected into a DC.
  SelectObject(C->Handle(), ob);
  SelectObject(C->Handle(), op);
  DeleteObject(b);
  DeleteObject(p);
}

// Lays the row out as image column, one joining pixel column, caption and, for drop-down buttons,
// a 13 pixel part on the right. In a row from 0 to 200 that gives 0-23, 23-24, 24-187 and 187-200.
// A null Item draws the caption alone.
void TdxBarCustomizingFormPainter::DrawCommandEntry(TCanvas* C, TRect R, bool Selected, const String& Caption,
                                                    TdxBarItem* Item) {
  bool image = HasImage(Item);
  TRect a{R.left, R.top, R.left + kImageArea, R.bottom};
  // With an image the column keeps the normal background even when selected, and a raised edge
  // marks it instead. Without one the highlight runs across the whole row.
  TColor areaColor = EntryBackgroundColor(Selected && !image, Item);
  Fill(C, a, areaColor);
  Fill(C, TRect{a.right, a.top, a.right + 1, a.bottom}, areaColor);
  if (image) {
    if (Selected) Edge(C, a, BDR_RAISEDINNER, BF_RECT);
    C->Brush()->SetColor(EntryBackgroundColor(false, Item));
    DrawItemGlyph(C, a, Item, Selected, false, true);
  }
  C->Font()->SetColor(EntryTextColor(Selected));
  bool dropDown = IsDropDownButton(Item);
  TRect t{R.left + 24, R.top, R.right - (dropDown ? 13 : 0), R.bottom};
  Fill(C, t, EntryBackgroundColor(Selected, Item));
  t.left += 2;
  Text(C, t, StandsForGeneratedLinks(Item) ? "(" + Caption + ")" : Caption, EntryTextColor(Selected));
  if (dropDown) {
    TRect d{t.right, R.top, R.right, R.bottom};
    if (Selected) {
      Edge(C, d, BDR_RAISEDINNER, BF_RECT);
      d = Shrunk(d, 1);
    } else {
      // Two left edges side by side form an etched separator. With the drop part at 187 they take
      // columns 186 and 187, and the fill below starts at 188 so that it does not erase them.
      d.left -= 1;
      Edge(C, d, BDR_SUNKENOUTER, BF_LEFT);
      Edge(C, TRect{d.left + 1, d.top, d.right, d.bottom}, BDR_RAISEDINNER, BF_LEFT);
      d.left += 2;
    }
    Fill(C, d, EntryBackgroundColor(false, Item));
    // The drop part has the unselected background, so the font colour is switched back before the
    // arrow picks it up.
    C->Font()->SetColor(EntryTextColor(false));
    DrawSubMenuArrow(C, R.right - 9, Selected, R.top + 7);
  } else if (HasSubMenuArrow(Item)) {
    DrawSubMenuArrow(C, R.right - 9, Selected, R.top + 7);
  }
}

// The order matters because R is passed along by reference: the caption moves R.left past itself,
// the frame shrinks R to its inside, and the box fills what remains. The caller's own rectangle is
// unchanged.
void TdxBarCustomizingFormPainter::DrawEditCommandEntry(TCanvas* C, TRect R, bool Selected, bool HasButton,
                                                        TdxBarItem* Item) {
  DrawEditCaption(C, R, Selected, Item);
  DrawEditFrame(C, R, Selected, Item);
  DrawEditBox(C, R, HasButton, Selected, Item);
}

// Item must not be null here. DrawCaptionText widens cap.right by its look's margins, and that
// edge becomes the left side of the edit. An override must therefore set R.right to the end of
// what it painted.
void TdxBarCustomizingFormPainter::DrawEditCaption(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item) {
  String text = StripAccelPrefixes(Item->Caption());
  TRect cap{R.left, R.top, TextWidth(C, text), R.bottom};
  DrawCaptionText(C, cap, Selected, Item, text);
  R.left = cap.right;
}

void TdxBarCustomizingFormPainter::DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item,
                                                   const String& S) {
  Fill(C, TRect{R.left, R.top, R.right + 3, R.bottom}, EntryBackgroundColor(Selected, Item));
  Text(C, TRect{R.left + 2, R.top, R.right + 3, R.bottom}, S, EntryTextColor(Selected));
  // These 4 pixels keep the normal background, so a highlighted caption stays apart from the edit
  // frame. A text 40 wide ends its highlight at 43 and the edit starts at 47.
  Fill(C, TRect{R.right + 3, R.top, R.right + 7, R.bottom}, EntryBackgroundColor(false, Item));
  R.right += 7;
}

// Takes 2 pixels off each side whether selected or not, so the content does not move when the
// selection changes. C->FrameRect paints with the brush the canvas holds on entry.
void TdxBarCustomizingFormPainter::DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem*) {
  if (Selected)
    Edge(C, R, BDR_SUNKENOUTER, BF_RECT);
  else
    C->FrameRect(R);
  R = Shrunk(R, 1);
  C->FrameRect(R);
  R = Shrunk(R, 1);
}

void TdxBarCustomizingFormPainter::DrawEditBox(TCanvas* C, TRect R, bool HasButton, bool Selected, TdxBarItem* Item) {
  if (HasButton) {
    // The button is cut from the right end and the content gets the rest, so the two never
    // overlap: a box from 0 to 100 splits into content 0-88 and button 88-100.
    TRect b{R.right - DropDownButtonWidth(), R.top, R.right, R.bottom};
    DrawDropDownButton(C, Item, Selected, b);
    R.right = b.left;
  }
  DrawEditContent(C, R, Selected, Item);
}

void TdxBarCustomizingFormPainter::DrawEditContent(TCanvas* C, TRect R, bool Selected, TdxBarItem* Item) {
  // The edit area is not highlighted, so it gets the normal text colour even in a selected row.
  // The item learns of the selection through odSelected.
  C->Font()->SetColor(EntryTextColor(false));
  if (!Item) {
    Fill(C, R, clWindow);
    return;
  }
  TOwnerDrawState state;
  if (Selected) state << odSelected;
  Item->DrawCustomizingImage(C, R, state);
}

void TdxBarCustomizingFormPainter::DrawDropDownButton(TCanvas* C, TdxBarItem* Item, bool Selected, TRect R) {
  // Leaves one column between content and button, which is filled separately below. For a button
  // at 88-100 the column is 88, the frame 89-100 and the face 90-99.
  R.left += 1;
  if (Selected)
    Edge(C, R, BDR_RAISEDINNER, BF_RECT);
  else
    Frame(C, R, clBtnHighlight);
  Fill(C, TRect{R.left - 1, R.top, R.left, R.bottom}, Selected ? EntryBackgroundColor(false, Item) : clBtnHighlight);
  R = Shrunk(R, 1);
  Fill(C, R, EntryBackgroundColor(false, Item));
  DrawArrowDown(C, R, clBtnText);
}

// DrawFocusRect works by XOR, so a second call with the same rectangle removes the frame. The text
// and background colours set here stay on the DC.
void TdxBarCustomizingFormPainter::DrawFocusFrame(TCanvas* C, TRect R, TdxBarItem* Item) {
  SetTextColor(C->Handle(), ColorToRGB(EntryTextColor(true)));
  SetBkColor(C->Handle(), ColorToRGB(EntryBackgroundColor(true, Item)));
  RECT r{R.left, R.top, R.right, R.bottom};
  DrawFocusRect(C->Handle(), &r);
}

void TdxBarCustomizingFormStandardPainter::DrawFocusFrame(TCanvas* C, TRect R, TdxBarItem* Item) {
  TdxBarCustomizingFormPainter::DrawFocusFrame(C, Shrunk(R, 2), Item);
}

// ---------------------------------------------------------------------------------------------
// Flat

TColor TdxBarCustomizingFormFlatPainter::EntryBackgroundColor(bool Selected, TdxBarItem*) {
  return Selected ? TdxBarManager::GetFlatSelectionColor() : clWindow;
}

// The two states differ only when IsButtonFaceWhite() is true. Otherwise selected text keeps the
// normal colour.
TColor TdxBarCustomizingFormFlatPainter::EntryTextColor(bool Selected) {
  return Selected && IsButtonFaceWhite() ? clBtnFace : clBtnText;
}

void TdxBarCustomizingFormFlatPainter::FillImageSquare(TCanvas* C, const TRect& R) { Fill(C, R, clBtnFace); }

void TdxBarCustomizingFormFlatPainter::FrameDropPart(TCanvas* C, const TRect& R, bool Selected) {
  if (Selected)
    FrameHighlightRect(C->Handle(), R);
  else
    Frame(C, R, clBtnShadow);
}

void TdxBarCustomizingFormFlatPainter::FrameSelection(TCanvas* C, const TRect& R) {
  FrameHighlightRect(C->Handle(), R);
}

// Also serves the Office 11 look, which changes only the colours and the protected hooks called
// from here. With a row height of 20 the image square is 0-20 and the caption starts at 30.
void TdxBarCustomizingFormFlatPainter::DrawCommandEntry(TCanvas* C, TRect R, bool Selected, const String& Caption,
                                                        TdxBarItem* Item) {
  Integer h = R.bottom - R.top;
  TRect square{R.left, R.top, R.left + h, R.bottom};
  if (Selected) {
    Fill(C, R, EntryBackgroundColor(true, Item));
  } else {
    Fill(C, TRect{square.right, R.top, R.right, R.bottom}, EntryBackgroundColor(false, Item));
    FillImageSquare(C, square);
  }
  if (HasImage(Item)) {
    // Matches the brush to the fill just made under the glyph. Office 11 turns the brush off
    // through GlyphOnBrush, since its unselected square is a gradient that no single colour
    // matches.
    C->Brush()->SetColor(Selected ? EntryBackgroundColor(true, Item) : clBtnFace);
    DrawItemGlyph(C, square, Item, Selected, true, GlyphOnBrush());
  }
  bool dropDown = IsDropDownButton(Item);
  TRect t{R.left + h + 10, R.top, R.right - (dropDown ? 13 : 0), R.bottom};
  C->Font()->SetColor(EntryTextColor(Selected));
  Text(C, t, StandsForGeneratedLinks(Item) ? "(" + Caption + ")" : Caption, EntryTextColor(Selected));
  if (dropDown) {
    TRect d{t.right, R.top, R.right, R.bottom};
    FrameDropPart(C, d, Selected);
    d = Shrunk(d, 1);
    Fill(C, d, EntryBackgroundColor(Selected, Item));
    C->Font()->SetColor(EntryTextColor(false));
    DrawSubMenuArrow(C, R.right - 9, Selected, R.top + 7);
  } else if (HasSubMenuArrow(Item)) {
    DrawSubMenuArrow(C, R.right - 9, Selected, R.top + 7);
  }
  // Comes last because the fills and the drop part reach the row's border and would paint over the
  // frame.
  if (Selected) FrameSelection(C, R);
}

void TdxBarCustomizingFormFlatPainter::DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item) {
  // The frame calls below get no brush from here. The colour stays on the canvas for whatever is
  // drawn next.
  C->Brush()->SetColor(EntryBackgroundColor(false, Item));
  if (Selected)
    FrameHighlightRect(C->Handle(), R);
  else
    Frame(C, R, clBtnShadow);
  R = Shrunk(R, 1);
}

void TdxBarCustomizingFormFlatPainter::DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item,
                                                       const String& S) {
  // The 11 extra pixels are 5 before the text and 6 after it, so a text 40 wide gives a caption of
  // 51.
  TRect r{R.left, R.top, R.right + 11, R.bottom};
  Fill(C, r, EntryBackgroundColor(Selected, Item));
  // The frame goes one column past the caption, onto the column where the edit's own frame begins,
  // so both share one line.
  if (Selected) FrameHighlightRect(C->Handle(), TRect{r.left, r.top, r.right + 1, r.bottom});
  Text(C, TRect{r.left + 5, r.top, r.right, r.bottom}, S, EntryTextColor(Selected));
  R.right = r.right;
}

void TdxBarCustomizingFormFlatPainter::DrawDropDownButton(TCanvas* C, TdxBarItem* Item, bool Selected, TRect R) {
  R.left += 1;
  if (Selected) {
    // Growing by 1 puts the highlight frame on the edit's border at the top, right and bottom, and
    // on the spare column at the left.
    InflateRect(&R, 1, 1);
    FrameHighlightRect(C->Handle(), R);
  } else {
    Frame(C, R, clBtnHighlight);
    Fill(C, TRect{R.left - 1, R.top, R.left, R.bottom}, clBtnHighlight);
  }
  R = Shrunk(R, 1);
  Fill(C, R, Selected ? TdxBarManager::GetFlatSelectionColor() : EntryBackgroundColor(false, Item));
  // Undoes the earlier growth, so the arrow gets the same rectangle in both states and does not
  // jump. For a button at 88-100 that is 90-99 either way.
  if (Selected) R = Shrunk(R, 1);
  DrawArrowDown(C, R, Selected && IsButtonFaceWhite() ? clWhite : clBtnText);
}

// ---------------------------------------------------------------------------------------------
// Office 11

TColor TdxBarCustomizingFormOffice11Painter::EntryBackgroundColor(bool Selected, TdxBarItem*) {
  return Office11Color(Selected ? E::Highlight : E::Menu);
}

TColor TdxBarCustomizingFormOffice11Painter::EntryTextColor(bool Selected) {
  return Selected && IsButtonFaceWhite() ? clBtnFace : Office11Color(E::ItemText);
}

TColor TdxBarCustomizingFormOffice11Painter::SpareBackgroundColor() { return Office11Color(E::SelectionLight); }

void TdxBarCustomizingFormOffice11Painter::FillImageSquare(TCanvas* C, const TRect& R) {
  PaintTwoBandGradient(C->Handle(), R, Office11Color(E::BarLight), Office11Color(E::BarDark),
                       TcxGradientDirection::Horizontal);
}

void TdxBarCustomizingFormOffice11Painter::FrameDropPart(TCanvas* C, const TRect& R, bool Selected) {
  if (Selected)
    Office11FrameSelection(C->Handle(), R);
  else
    Frame(C, R, Office11Color(E::SeparatorDark));
}

void TdxBarCustomizingFormOffice11Painter::FrameSelection(TCanvas* C, const TRect& R) {
  Office11FrameSelection(C->Handle(), R);
}

void TdxBarCustomizingFormOffice11Painter::DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item) {
  C->Brush()->SetColor(EntryBackgroundColor(false, Item));
  if (Selected)
    Office11FrameSelection(C->Handle(), R);
  else
    Frame(C, R, Office11Color(E::BarBorder));
  R = Shrunk(R, 1);
}

void TdxBarCustomizingFormOffice11Painter::DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item,
                                                           const String& S) {
  Integer h = R.bottom - R.top;
  // Adds a square of the row's height, 10 pixels before the text and 6 after it. With height 20
  // and text 40 wide the caption ends at 76 and its text starts at 30, in line with the captions
  // of DrawCommandEntry.
  R.right += h + 16;
  if (Selected) {
    Fill(C, R, EntryBackgroundColor(true, Item));
    Office11FrameSelection(C->Handle(), TRect{R.left, R.top, R.right + 1, R.bottom});
  } else {
    FillImageSquare(C, TRect{R.left, R.top, R.left + h, R.bottom});
    Fill(C, TRect{R.left + h, R.top, R.right, R.bottom}, EntryBackgroundColor(false, Item));
  }
  Text(C, TRect{R.left + h + 10, R.top, R.right, R.bottom}, S, EntryTextColor(Selected));
}

void TdxBarCustomizingFormOffice11Painter::DrawDropDownButton(TCanvas* C, TdxBarItem*, bool Selected, TRect R) {
  R.left += 1;
  if (Selected) {
    // As in the flat look, the selected frame overlaps the edit's border, and the second shrink
    // below brings the arrow back to its unselected place.
    InflateRect(&R, 1, 1);
    Office11FrameSelection(C->Handle(), R);
  } else {
    Frame(C, R, clWindow);
    Fill(C, TRect{R.left - 1, R.top, R.left, R.bottom}, clWindow);
  }
  R = Shrunk(R, 1);
  Fill(C, R, Selected ? Office11Color(E::Highlight) : SpareBackgroundColor());
  if (Selected) R = Shrunk(R, 1);
  DrawArrowDown(C, R, Selected && IsButtonFaceWhite() ? clWhite : clBtnText);
}

// ---------------------------------------------------------------------------------------------

TdxBarCustomizingFormPainter* CustomizingPainterFor(TdxBarManager* ABarManager) {
  // One shared object per look, built on the first call and owned by this function, so callers
  // must not delete it. The choice is made anew on each call, so a kept pointer does not follow a
  // later change of the manager's painter.
  static TdxBarCustomizingFormStandardPainter standard;
  static TdxBarCustomizingFormFlatPainter flat;
  static TdxBarCustomizingFormOffice11Painter office11;
  TdxBarPainter* p = ABarManager ? ABarManager->Painter() : nullptr;
  // Covers a null manager as well as one without a painter. It must come before typeid(*p), which
  // throws on a null pointer.
  if (!p) return &standard;
  // By exact class: the skinned look derives from the Office 11 one and still takes the standard.
  const std::type_info& t = typeid(*p);
  if (t == typeid(TdxBarOffice11Painter)) return &office11;
  if (t == typeid(TdxBarFlatPainter)) return &flat;
  return &standard;
}
