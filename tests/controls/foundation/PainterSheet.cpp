/*
 * Paints a look's elements at fixed places on one canvas and records a name and rectangle for
 * each, so that a pixel of the picture can be traced back to what drew it. PaintPainterSheet
 * clears the canvas, sets the font and then runs the group methods of TSheetPainter from the top
 * row to the bottom one; they share the painter, the canvas and the growing element list.
 * Positions are constants chosen so that the rows do not overlap, so a new element needs free
 * space and changes the picture of the looks that draw it.
 */
#include "PainterSheet.h"

#include "cxGeometry.h"

namespace {

// cxbsDefault is left out. The check box, radio and scroll bar rows index this table from 0 to 3,
// so its order decides which column or bar shows which state.
const TcxButtonState StatesWithoutDefault[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};

class TSheetPainter {
public:
  TSheetPainter(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas) : P(APainter), C(ACanvas) {}

  // Names may repeat, as with the twelve check boxes. The test that compares two sheets groups
  // differing pixels by name, so renaming an element listed there changes its expected set.
  void Element(const String& AName, const TRect& R) { Elements.push_back({AName, R}); }

  void Buttons() {
    const char* names[] = {"default", "normal", "hot", "pressed", "disabled"};
    // The state doubles as the index into names and as the column, which needs the five states to
    // run from 0 in the order of that list. State 4 lands at x = 4 + 4 * 50 = 204.
    for (Integer s = cxbsDefault; s <= cxbsDisabled; ++s) {
      TRect r = RectFromBounds(4 + s * 50, 4, 46, 22);
      // Captions on the normal and the pressed button are enough to show whether pressing moves
      // the text; the other three show the bare face.
      bool caption = s == cxbsNormal || s == cxbsPressed;
      P->PaintButtonFace(C, r, caption ? "Ok" : "", TcxButtonState(s), true, clDefault, clDefault, false);
      Element(String("button ") + names[s], r);
    }
  }

  void CheckBoxes() {
    for (Integer s = 0; s < 4; ++s)
      for (Integer c = 0; c < 3; ++c) {
        // Three check states for each button state, 16 pixels apart: the last box has s = 3 and c
        // = 2, so x = 4 + 11 * 16 = 180.
        TRect r = RectFromBounds(4 + (s * 3 + c) * 16, 32, 13, 13);
        P->PaintCheckbox(C, r, StatesWithoutDefault[s], TcxCheckBoxState(c));
        Element("check box", r);
      }
  }

  void Radios() {
    for (Integer checked = 0; checked <= 1; ++checked)
      for (Integer s = 0; s < 4; ++s) {
        Integer x = 4 + (checked * 4 + s) * 16;
        P->PaintRadioButtonGlyph(C, x, 50, StatesWithoutDefault[s], checked, false, clDefault, false);
        Element("radio", RectFromBounds(x, 50, 13, 13));
      }
    for (Integer checked = 0; checked <= 1; ++checked) {
      // Columns 0 to 7 are taken by the unfocused glyphs, so the two focused ones follow at x =
      // 132 and x = 148.
      Integer x = 4 + (8 + checked) * 16;
      P->PaintRadioButtonGlyph(C, x, 50, cxbsNormal, checked, true, clWindow, false);
      Element("radio focused", RectFromBounds(x, 50, 13, 13));
    }
  }

  void Headers() {
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed};
    // The three cells touch, and these sets say so: a neighbour on the right, on both sides, then
    // on the left. The same set goes to HeaderFramedSides, so the borders agree with the row.
    const TcxNeighbors neighbours[] = {{nRight}, {nLeft, nRight}, {nLeft}};
    const char* texts[] = {"A", "B", "C"};
    for (Integer i = 0; i < 3; ++i) {
      TRect r = RectFromBounds(4 + i * 40, 70, 40, 20);
      P->PaintHeaderCell(C, r, GrowRect(r, -3, -2), neighbours[i], P->HeaderFramedSides(neighbours[i]), states[i],
                         taLeftJustify, vaCenter, false, false, texts[i], nullptr, P->HeaderTextColor(),
                         P->HeaderColor(), nullptr, i == 2, false);
      Element("header cell", r);
    }
    const TcxButtonState sectionStates[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    for (Integer i = 0; i < 4; ++i) {
      TRect r = RectFromBounds(130 + i * 40, 70, 40, 20);
      P->PaintHeaderSection(C, r, GrowRect(r, -4, -3), TcxNeighbors(), cxBordersAll, sectionStates[i], taCenter,
                            vaCenter, false, false, i == 3 ? "D" : "", nullptr, clBtnText, clBtnFace);
      Element("header section", r);
    }
  }

  void ScrollBars() {
    for (Integer s = 0; s < 4; ++s) {
      TcxButtonState state = StatesWithoutDefault[s];
      TRect bar = RectFromBounds(4, 96 + s * 19, 100, 17);
      // Six offsets bound five parts: part k runs from parts[k] to parts[k + 1], so the thumb, k =
      // 2, covers 35 to 65. Both the horizontal and the vertical bar use them.
      Integer parts[] = {0, 17, 35, 65, 83, 100};
      const TcxScrollBarPart order[] = {sbpLineUp, sbpPageUp, sbpThumbnail, sbpPageDown, sbpLineDown};
      for (Integer k = 0; k < 5; ++k)
        P->PaintScrollBarElement(C, true, RectFromCoords(bar.left + parts[k], bar.top, bar.left + parts[k + 1], bar.bottom),
                                 order[k], state);
      Element("scroll bar", bar);
      TRect vbar = RectFromBounds(110 + s * 19, 96, 17, 100);
      for (Integer k = 0; k < 5; ++k)
        P->PaintScrollBarElement(C, false, RectFromCoords(vbar.left, vbar.top + parts[k], vbar.right, vbar.top + parts[k + 1]),
                                 order[k], state);
      Element("scroll bar", vbar);
    }
  }

  void Small() {
    Integer e = P->ExpandBoxSize();
    for (Integer i = 0; i < 2; ++i) {
      TRect r = RectFromBounds(190 + i * 16, 96, e, e);
      // The DC is restored straight after the call, so clipping or other DC settings made while
      // drawing the box do not reach the next element.
      C->PushSavedDC();
      P->PaintExpandBox(C, r, i == 1, clDefault);
      C->PopSavedDC();
      Element("expand box", r);
      Integer s = P->SmallExpandBoxSize();
      TRect small = RectFromBounds(222 + i * 14, 96, s, s);
      C->PushSavedDC();
      P->PaintSmallExpandBox(C, small, i == 1, clBtnShadow, clWindow);
      C->PopSavedDC();
      Element("small expand box", small);
    }
    TRect grip = RectFromBounds(254, 96, 17, 17);
    P->PaintSizeGripArea(C, grip, clBtnFace);
    Element("size grip", grip);
    TRect frame = RectFromCoords(276, 96, 316, 126);
    P->PaintContainerFrame(C, frame);
    Element("container frame", frame);

    // Read together with filterStates: normal and inactive, pressed and inactive, then normal and
    // active.
    const bool active[] = {false, false, true};
    const TcxButtonState filterStates[] = {cxbsNormal, cxbsPressed, cxbsNormal};
    for (Integer i = 0; i < 3; ++i) {
      TRect r = RectFromBounds(190 + i * 18, 132, 15, 16);
      P->PaintFilterDropButton(C, r, filterStates[i], active[i]);
      Element("filter button", r);
    }
    const TcxButtonState closeStates[] = {cxbsNormal, cxbsHot, cxbsPressed};
    for (Integer i = 0; i < 3; ++i) {
      TRect r = RectFromBounds(246 + i * 20, 132, 16, 15);
      P->PaintCloseButton(C, r, closeStates[i]);
      Element("close button", r);
    }
    for (Integer i = 0; i < 2; ++i) {
      TRect r = RectFromBounds(190 + i * 18, 154, 16, 14);
      P->PaintSortArrow(C, r, i == 0);
      Element(i == 0 ? "sort ascending" : "sort descending", r);
    }
    // Kinds start at 1 because kind 0 draws no glyph.
    for (Integer k = 1; k <= 6; ++k) {
      TRect r = RectFromBounds(230 + (k - 1) * 14, 152, 12, 18);
      P->PaintIndicatorCell(C, r, k, P->HeaderColor(), nullptr);
      Element("indicator", r);
    }
  }

  void Bottom() {
    TRect tab = RectFromCoords(4, 200, 64, 222);
    TcxBorders sides{bLeft, bTop, bRight};
    // The tab frame is painted edge by edge in one-pixel strips: 0 is the left, 1 the top, 2 the
    // right. The strip below starts at the tab's right edge, x = 64, so no line is drawn under the
    // tab itself.
    P->PaintTabFrame(C, RectFromCoords(tab.left, tab.top, tab.left + 1, tab.bottom), 0, sides, false);
    P->PaintTabFrame(C, RectFromCoords(tab.left, tab.top, tab.right, tab.top + 1), 1, sides, false);
    P->PaintTabFrame(C, RectFromCoords(tab.right - 1, tab.top, tab.right, tab.bottom), 2, sides, false);
    P->PaintTabStrip(C, RectFromCoords(tab.left, tab.bottom, 120, tab.bottom + 2), {bTop}, false);
    Element("tab", RectFromCoords(tab.left, tab.top, 120, tab.bottom + 2));
    TRect footer = RectFromCoords(124, 200, 184, 220);
    P->PaintFooterCell(C, footer, taRightJustify, vaCenter, false, "12", nullptr, P->FooterPanelTextColor(),
                       P->FooterPanelColor(), nullptr);
    Element("footer cell", footer);
    TRect month = RectFromCoords(190, 200, 316, 220);
    TcxStyleParams params;
    params.Color = P->CalendarHeaderColor();
    params.TextColor = clBtnText;
    P->PaintMonthCaption(C, month, "May", TcxNeighbors(), params, 3, 10, nullptr);
    Element("month caption", month);
  }

  TcxCustomLookAndFeelPainter* P;
  TcxCanvas* C;
  std::vector<TPainterSheetElement> Elements;
};

}  // namespace

std::vector<TPainterSheetElement> PaintPainterSheet(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FillRectWithColor(TRect{0, 0, PainterSheetWidth, PainterSheetHeight}, clBtnFace);
  // The font is set before the elements because captions are drawn with the canvas font. Windows
  // takes a negative height as the height of the characters rather than of the whole cell.
  ACanvas->Font()->SetName("Tahoma");
  ACanvas->Font()->SetHeight(-11);
  ACanvas->Font()->SetColor(clBtnText);
  TSheetPainter sheet(APainter, ACanvas);
  sheet.Buttons();
  sheet.CheckBoxes();
  sheet.Radios();
  sheet.Headers();
  sheet.ScrollBars();
  sheet.Small();
  sheet.Bottom();
  return sheet.Elements;
}

std::vector<TPainterSheetLook> PainterSheetLooks() {
  return {{"standard", TcxStandardLookAndFeelPainter::Instance()},
          {"flat", TcxFlatLookAndFeelPainter::Instance()},
          {"ultraflat", TcxUltraFlatLookAndFeelPainter::Instance()},
          {"office11", TcxOffice11LookAndFeelPainter::Instance()},
          {"native", TcxWinXPLookAndFeelPainter::Instance()}};
}
