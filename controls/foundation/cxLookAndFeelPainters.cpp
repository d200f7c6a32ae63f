/*
 * Draws the parts of controls, such as buttons, check boxes, headers, scroll bars and scheduler
 * pieces, in five looks. The custom painter supplies neutral colours and sizes and composes
 * drawing from small steps; the standard, flat, ultra-flat, Office 11 and native painters replace
 * those steps, and some borrow each other's through Instance. The native painter tries a visual
 * style first and falls back to the standard look. The painter registry, indicator images,
 * scroll-bar patterns and radio images live in one unit object that start-up fills and shutdown
 * frees; the radio images are modelled on the platform's own drawing at first use.
 */
#include "cxLookAndFeelPainters.h"

#include "DateUtils.h"
#include "ImgList.h"
#include "Resources.h"
#include "WinUser.h"
#include "cxGeometry.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

// ---- helpers shared by the painters ----

namespace {

// A starting value for calls made before start-up. InitializecxLookAndFeelPainters replaces it
// with the cell size of the system's check-box bitmap, and the custom painter's CheckboxGlyphSize
// returns it.
TSize CheckboxGlyphSizeValue{13, 13};
struct TRadioPattern;

// The unit's objects: made at start-up (the radio images on first use) and freed at shutdown, never
// by the program's exit, when the window layer they use may be gone.
struct TPaintersUnit {
  std::unique_ptr<TcxExtendedStylePainters> Registry;
  std::unique_ptr<TImageList> IndicatorImages;
  // Index 0 is the normal pattern and index 1 the pressed one; ScrollBarPageAreaBitmap picks
  // between them.
  std::unique_ptr<TBitmap> PageAreaBitmaps[2];
  std::unique_ptr<TcxSystemPaletteChangedNotifier> PaletteNotifier;
  // Made by SharedRadioButtonImageList on first use. The list is built from RadioPattern and also
  // looks its image indexes up there, so the two belong together.
  std::unique_ptr<TcxRadioButtonImageList> RadioImages;
  std::unique_ptr<TRadioPattern> RadioPattern;
};
// Null before start-up and after shutdown. Functions that may be called at such times test it
// directly and do not go through U, which would create the object.
TPaintersUnit* Unit = nullptr;
// From shutdown to the next start-up a late call makes none of the unit's objects again: nothing
// would free them.
bool PaintersUnitFinished = false;

// Creates the unit object when there is none, so a caller outside the start-up path has to check
// PaintersUnitFinished first, as SharedRadioButtonImageList does.
TPaintersUnit& U() {
  if (!Unit) Unit = new TPaintersUnit;
  return *Unit;
}

// Moves all four sides inwards by D. Painters use it to step from one ring of a frame to the next,
// so D is usually the width of what has just been drawn.
TRect Deflated(const TRect& R, Integer D) { return GrowRect(R, -D, -D); }

void FrameRect1(TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxBorders ABorders = cxBordersAll) {
  ACanvas->PaintBordersSolid(R, AColor, 1, ABorders);
}

// Draws a one-pixel bevel: the left and top edges in the first colour, the right and bottom edges
// in the second. Light before dark looks raised and dark before light looks sunken. Equal colours
// give a plain frame.
void Strips(TcxCanvas* ACanvas, const TRect& R, TColor ALeftTop, TColor ARightBottom,
            TcxBorders ABorders = cxBordersAll) {
  ACanvas->PaintBorderStrips(R, ALeftTop, ARightBottom, ABorders, 1);
}

void FillPolygon(TcxCanvas* ACanvas, const std::vector<TPoint>& P, TColor AColor) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  // The outline is drawn in the fill colour too. GDI's polygon fill alone would leave out pixels
  // on the right and lower edges, and the small arrows would look lopsided.
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polygon(P);
}

void FillTriangle(TcxCanvas* ACanvas, const TcxArrowPoints& P, TColor AColor) {
  FillPolygon(ACanvas, {P[0], P[1], P[2]}, AColor);
}

// The end point is not painted, as with GDI's LineTo. Callers therefore pass a point one step
// beyond the last pixel they want.
void Line(TcxCanvas* ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  ACanvas->MovePenTo(X1, Y1);
  ACanvas->DrawLineTo(X2, Y2);
}

void SetPenColor(TcxCanvas* ACanvas, TColor AColor) {
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetColor(AColor);
}

TcxCanvasText TextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis) {
  // Both tables are indexed by the enum value, so their order must follow TAlignment (left, right,
  // centre) and TcxAlignmentVert (top, bottom, centre). Reordering either enum would silently swap
  // alignments.
  static constexpr TcxCanvasText horz[] = {ctfLeft, ctfRight, ctfCenter};
  static constexpr TcxCanvasText vert[] = {ctfTop, ctfBottom, ctfVCenter};
  // Multi-line text wraps at words; other text is kept on one line, which GDI needs before it
  // centres or bottom-aligns vertically.
  TcxCanvasText flags = horz[AHorz] | vert[AVert] | (AMultiLine ? ctfWordBreak : ctfSingleLine);
  if (AEndEllipsis) flags |= ctfEndEllipsis;
  return flags;
}

// The text with a clear brush in the font and colour; the brush is solid again afterwards.
void DrawCellText(TcxCanvas* ACanvas, const String& AText, const TRect& R, TcxCanvasText AFlags, TFont* AFont,
                  TColor ATextColor) {
  // Empty text returns before the font and colour are touched, so such a call leaves the canvas as
  // it was.
  if (AText.empty()) return;
  if (AFont) ACanvas->SetFont(AFont);
  // clDefault and clNone both keep the colour the font already has. The indicator cells pass
  // clNone this way.
  if (ATextColor != clDefault && ATextColor != clNone) ACanvas->Font()->SetColor(ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->PaintText(AText, R, AFlags);
  ACanvas->Brush()->SetStyle(bsSolid);
}

bool DrawsOwnBackground(const TcxDrawBackgroundEvent& AHandler, TcxCanvas* ACanvas, const TRect& R) {
  // True means the handler has painted the background itself and the caller must skip its own
  // fill. Without a handler the answer is false and the painter fills as usual.
  return AHandler.Assigned() && AHandler(ACanvas, R);
}

}  // namespace

// ---- miscellaneous ----

void TcxCustomLookAndFeelPainter::FillBackground(TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                                 TColor AColor, TBitmap* ABitmap) {
  if (!ATransparent)
    ACanvas->FillRectWithColor(R, AColor);
  else if (GlyphHasImage(ABitmap))  // an empty bitmap would leave the canvas's last brush over the rect
    ACanvas->FillRectOrTile(R, ABitmap);
}

void TcxCustomLookAndFeelPainter::PaintDownArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // The arrow is half as wide as the rect, made odd so that the tip falls on a single pixel, and w
  // / 2 + 1 high so that its sides run at 45 degrees. In a 17 x 17 rect w is 9 and h is 5, with
  // corners at (4, 6), (12, 6) and (8, 10).
  Integer w = GetRectWidth(R) / 2;
  if (w % 2 == 0) ++w;
  Integer h = w / 2 + 1;
  Integer x0 = (R.left + R.right - w) / 2;
  // MulDiv rounds halves up where plain division would cut them off, so an odd remainder puts the
  // arrow one pixel lower.
  Integer y0 = MulDiv(R.top + R.bottom - h, 1, 2);
  FillPolygon(ACanvas, {{x0, y0}, {x0 + w - 1, y0}, {x0 + w / 2, y0 + h - 1}}, AColor);
}

void TcxCustomLookAndFeelPainter::PaintTextCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                TcxButtonState, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground, bool) {
  // The background covers the whole cell while the text is placed by its own rect, so the caller
  // decides the padding. The button state is not used here; painters that show it, such as Office
  // 11, override the method.
  if (!DrawsOwnBackground(AOnDrawBackground, ACanvas, R)) ACanvas->FillRectWithColor(R, ABkColor);
  DrawCellText(ACanvas, AText, ATextRect, TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis),
               AFont, ATextColor);
}

void TcxCustomLookAndFeelPainter::PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                              const TRect& AArrowRect, bool AIsNextButton,
                                                              TcxButtonState AState) {
  ACanvas->FillRectWithColor(R, clBtnFace);
  // The side facing the edge of the view stays open: a next button has no right line and a
  // previous button no left line. The inner bevel uses the same set of sides, and the inner rect
  // is shrunk on those sides only.
  TcxBorders sides = AIsNextButton ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  Strips(ACanvas, R, clBtnShadow, clBtnShadow, sides);
  TRect inner = GrowRectSides(R, AIsNextButton ? -1 : 0, -1, AIsNextButton ? 0 : -1, -1);
  // Pressed turns the bevel round, with the shadow at the left and top. The arrow is painted last,
  // over the face, in the glyph colour for the state.
  if (AState == cxbsPressed)
    Strips(ACanvas, inner, clBtnShadow, clBtnHighlight, sides);
  else
    Strips(ACanvas, inner, clBtnHighlight, clBtnFace, sides);
  PaintSchedulerNavArrow(ACanvas, AArrowRect, AIsNextButton, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::FooterCellInnerRect(const TRect& ABounds, TRect& R) {
  R = Deflated(ABounds, FooterCellFrameSize());
}

void TcxCustomLookAndFeelPainter::FooterCellTextRect(const TRect& ABounds, TRect& R) {
  // The text lies two pixels inside the cell's inner rect. PaintFooterCell fills the inner rect
  // and writes into this one, so both follow FooterCellFrameSize.
  FooterCellInnerRect(ABounds, R);
  R = Deflated(R, 2);
}

TcxLookAndFeelStyle TcxCustomLookAndFeelPainter::PainterStyle() { return lfsStandard; }

// ---- default colours ----

TColor TcxCustomLookAndFeelPainter::ContentColor() { return clWindow; }
// Even and odd rows both return ContentColor, so rows look alike until a painter or a style gives
// them different colours.
TColor TcxCustomLookAndFeelPainter::ContentEvenColor() { return ContentColor(); }
TColor TcxCustomLookAndFeelPainter::ContentOddColor() { return ContentColor(); }
TColor TcxCustomLookAndFeelPainter::ContentTextColor() { return clWindowText; }
// clDefault means that this painter has no opinion. The drawing code here treats it as a request
// to keep or look up another colour, so it must not be handed to a fill as if it were a real one.
TColor TcxCustomLookAndFeelPainter::EditorBackgroundColor(bool) { return clDefault; }
TColor TcxCustomLookAndFeelPainter::EditorTextColor(bool) { return clDefault; }
TColor TcxCustomLookAndFeelPainter::GridFilterPanelColor() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::GridFilterPanelTextColor() { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::GridFixedLineColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::FooterPanelColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::FooterPanelTextColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::GridLineColor() { return clBtnShadow; }
// Of the painters here the Office 11 one overrides this, and its HeaderBackgroundColor returns the
// same colour.
TColor TcxCustomLookAndFeelPainter::PresetColor19() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::GridGroupPanelTextColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::GroupRowColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::GroupRowTextColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::HeaderBackgroundColor() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::HeaderBackgroundTextColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderTextColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PresetColor27() { return clBlue; }
TColor TcxCustomLookAndFeelPainter::PresetColor28() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PresetColor29() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PresetColor30() { return clBlue; }
// The next few colours are chained: fixed lines follow the grid lines, categories follow the
// header, and band borders follow the vertical grid lines. A painter that overrides the first
// colour of a chain changes the rest with it.
TColor TcxCustomLookAndFeelPainter::FixedLineColor() { return GridLineColor(); }
TColor TcxCustomLookAndFeelPainter::FormContentColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::CategoryColor() { return HeaderColor(); }
TColor TcxCustomLookAndFeelPainter::CategoryTextColor() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::VerticalGridLineColor() { return clBlack; }
TColor TcxCustomLookAndFeelPainter::BandBorderColor() { return VerticalGridLineColor(); }
TColor TcxCustomLookAndFeelPainter::CalendarHeaderColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::CalendarSelectionColor() { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::CalendarSelectionTextColor() { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::SchedulerContentColor() { return clWindow; }
TColor TcxCustomLookAndFeelPainter::SchedulerContentTextColor() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::SchedulerFrameColor() { return 0x009D9DA1; }
TColor TcxCustomLookAndFeelPainter::SchedulerFaceColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::SchedulerNavigatorColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::SchedulerViewColor() { return 0x00D5FFFF; }
// Follows SelectionTextColor, so text in a selected appointment matches other selected text in
// painters that change only that colour.
TColor TcxCustomLookAndFeelPainter::SelectedAppointmentTextColor() { return SelectionTextColor(); }
TColor TcxCustomLookAndFeelPainter::AppointmentTextColor() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::SelectionColor() { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::SelectionTextColor() { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::CardSeparatorColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PresetColor51() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PresetColor52() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PresetColor53() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PresetColor54() { return clWhite; }
TColor TcxCustomLookAndFeelPainter::PresetColor55() { return clBlack; }
TColor TcxCustomLookAndFeelPainter::PresetColor56() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::PresetColor57() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::PresetColor58() { return clWhite; }
TColor TcxCustomLookAndFeelPainter::PresetColor59() { return clBlack; }
TColor TcxCustomLookAndFeelPainter::PresetColor60() { return clBlack; }
TColor TcxCustomLookAndFeelPainter::PresetColor61() { return clBlack; }
TColor TcxCustomLookAndFeelPainter::PresetColor62() { return 0x00CFCFCF; }
TColor TcxCustomLookAndFeelPainter::PresetColor63() { return clWhite; }
TColor TcxCustomLookAndFeelPainter::PresetColor64() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PresetColor65() { return 0x00F0CAA6; }
TColor TcxCustomLookAndFeelPainter::PresetColor66() { return clNavy; }
TColor TcxCustomLookAndFeelPainter::PresetColor67() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::PresetColor68() { return clBtnShadow; }

// ---- arrows and the control frame ----

void TcxCustomLookAndFeelPainter::PaintSolidArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection,
                                                  TColor AColor) {
  TcxArrowPoints p{};
  // The last argument asks for a proportional arrow: the rect is first cut to a square, so a long,
  // flat rect does not give an oversized triangle.
  ComputeArrowTriangle(R, p, ADirection, true);
  FillTriangle(ACanvas, p, AColor);
}

void TcxCustomLookAndFeelPainter::PaintArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                   TcxArrowDirection ADirection, bool ABordered) {
  // A bordered button gets its frame and face from PaintArrowButtonFrame; without a border the
  // face alone fills the rect. The arrow comes last and is measured from the full rect in both
  // cases, so it does not move when the border is switched.
  if (ABordered)
    PaintArrowButtonFrame(ACanvas, R, AState);
  else
    ACanvas->FillRectWithColor(R, ButtonFaceColor(AState));
  TcxArrowPoints p{};
  ComputeArrowTriangle(R, p, ADirection, false);
  FillTriangle(ACanvas, p, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The fill covers the whole rect, frame included, so it has to come before the frame.
  ACanvas->FillRectWithColor(R, ButtonFaceColor(AState));
  PaintButtonFrame(ACanvas, R, AState);
}

void TcxCustomLookAndFeelPainter::PaintStateArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  TcxArrowDirection ADirection) {
  TRect r = R;
  // A pressed arrow moves with the button by ButtonPressedShift, which is 0 in painters that show
  // the press by colour alone.
  if (AState == cxbsPressed) r = ShiftRect(r, ButtonPressedShift(), ButtonPressedShift());
  TcxArrowPoints p{};
  ComputeArrowTriangle(r, p, ADirection, true);
  if (AState == cxbsDisabled) {
    // A disabled arrow looks engraved: a light copy one pixel right and down, then the
    // shadow-coloured arrow over it. In the other order the light copy would cover the arrow.
    TcxArrowPoints shadow = p;
    for (TPoint& pt : shadow) pt = OffsetPoint(pt, 1, 1);
    FillTriangle(ACanvas, shadow, clBtnHighlight);
    FillTriangle(ACanvas, p, clBtnShadow);
  } else {
    FillTriangle(ACanvas, p, ButtonGlyphColor(AState, clDefault));
  }
}

// A painter that draws a container frame must return its thickness here. The navigation arrows,
// for one, start below a frame of this size.
Integer TcxCustomLookAndFeelPainter::ContainerFrameSize() { return 0; }
void TcxCustomLookAndFeelPainter::PaintContainerFrame(TcxCanvas*, const TRect&) {}

// ---- buttons ----

void TcxCustomLookAndFeelPainter::ButtonInGroupDrawRect(const TRect& R, Integer, Integer, TRect& ADrawRect) {
  // Buttons of a group are drawn in the rect they were given. The native painter enlarges it where
  // the theme's button has transparent edges.
  ADrawRect = R;
}

Integer TcxCustomLookAndFeelPainter::ButtonFrameSize(TcxButtonState) { return 0; }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) { return clBtnFace; }

void TcxCustomLookAndFeelPainter::FocusRectInButton(TcxCanvas*, const TRect& R, TRect& AFocusRect) {
  // The focus rect lies four pixels inside the button. A button eight pixels or less in either
  // direction would leave nothing, and then the whole rect is used.
  AFocusRect = Deflated(R, 4);
  if (IsEmptyRect(AFocusRect)) AFocusRect = R;
}

void TcxCustomLookAndFeelPainter::GroupButtonFrameSizes(Integer, Integer, TRect& ASizes) {
  Integer s = ButtonFrameSize(cxbsNormal);
  // The TRect holds four widths here, one for each side, and not a position. The base gives each
  // button of a group the frame of a normal single button.
  ASizes = TRect{s, s, s, s};
}

Integer TcxCustomLookAndFeelPainter::ButtonCaptionIndent() { return 0; }
Integer TcxCustomLookAndFeelPainter::ButtonPressedShift() { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) {
  // Disabled wins over the caller's colour, so a glyph with its own colour still greys out.
  // clDefault selects the button text colour.
  if (AState == cxbsDisabled) return clBtnShadow;
  return ADefaultColor == clDefault ? clBtnText : ADefaultColor;
}

// The state in which a glyph should be drawn. PaintCloseButton passes it to PaintCrossMark, which
// moves the cross when pressed; a painter whose glyphs stay put returns normal.
TcxButtonState TcxCustomLookAndFeelPainter::ButtonGlyphState(TcxButtonState AState) { return AState; }

void TcxCustomLookAndFeelPainter::PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption,
                                                  TcxButtonState AState, bool ABordered, TColor AFaceColor,
                                                  TColor ATextColor, bool AWordWrap) {
  TRect r = R;
  if (ABordered) {
    PaintButtonFrame(ACanvas, r, AState);
    // The face starts inside the frame, so ButtonFrameSize must agree with what PaintButtonFrame
    // draws for the same state. A size too large would leave a gap and one too small would paint
    // over the frame.
    r = Deflated(r, ButtonFrameSize(AState));
  }
  ACanvas->FillRectWithColor(r, AFaceColor == clDefault ? ButtonFaceColor(AState) : AFaceColor);
  ACanvas->Font()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState, clDefault) : ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // These adjustments come after the fill and so affect the caption only. An odd height loses a
  // row at the bottom, and a height below 18 gains one at the top: 17 rows become 16 and then 17
  // again, one row higher up.
  if (GetRectHeight(r) % 2 != 0) --r.bottom;
  if (GetRectHeight(r) < 18) --r.top;
  // The caption of a pressed button moves right and down by ButtonPressedShift, after the height
  // has been evened out.
  if (AState == cxbsPressed) r = ShiftRect(r, ButtonPressedShift(), ButtonPressedShift());
  if (!ACaption.empty()) {
    TcxCanvasText flags = AWordWrap ? (ctfCenter | ctfVCenter | ctfShowPrefix | ctfWordBreak)
                                    : (ctfCenter | ctfVCenter | ctfSingleLine | ctfShowPrefix);
    ACanvas->PaintText(ACaption, r, flags, AState != cxbsDisabled);
  }
  // The brush was made clear for the text. It is set back to solid even without a caption, because
  // PaintCheckMark and others look at the brush style.
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                   Integer, Integer, TColor) {
  // Count, index and frame colour are ignored: here a button in a group is an ordinary bordered
  // button without a caption. The ultra-flat painter is the one that draws shared dividers.
  PaintButtonFace(ACanvas, R, String(), AState, true, clDefault, clDefault, false);
}

void TcxCustomLookAndFeelPainter::PaintButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) {}
void TcxCustomLookAndFeelPainter::PaintButtonGroupFrame(TcxCanvas*, const TRect&, bool, bool) {}

// ---- expand boxes ----

void TcxCustomLookAndFeelPainter::PaintExpandBox(TcxCanvas*, const TRect&, bool, TColor) {}
// Tells the caller whether the expand box may be drawn before the background around it. Painters
// that clip the finished box out of the canvas allow this, since later fills then leave it alone.
bool TcxCustomLookAndFeelPainter::ExpandBoxPaintedFirst() { return true; }

void TcxCustomLookAndFeelPainter::PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                          TcxButtonState AState) {
  PaintButtonFace(ACanvas, R, String(), AState, true, clDefault, clDefault, false);
  // The chevrons go over the empty button face in the glyph colour of the same state.
  PaintExpandChevrons(ACanvas, R, AExpanded, AState);
}

void TcxCustomLookAndFeelPainter::PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AFrameColor, TColor AColor) {
  FrameRect1(ACanvas, R, AFrameColor);
  // clDefault leaves the inside as it is, so only the frame and the cross are added to the
  // existing background.
  if (AColor != clDefault) ACanvas->FillRectWithColor(Deflated(R, 1), AColor);
  PaintExpandCross(ACanvas, R, AExpanded, clBtnText);
}

Integer TcxCustomLookAndFeelPainter::ExpandBoxSize() { return 0; }
Integer TcxCustomLookAndFeelPainter::ExpandToggleButtonSize() { return 15; }
bool TcxCustomLookAndFeelPainter::HotTrackedButtons() { return false; }

bool TcxCustomLookAndFeelPainter::ExpandToggleButtonContainsPoint(const TRect& R, const TPoint& P) {
  return IsPointInRect(R, P);
}

Integer TcxCustomLookAndFeelPainter::SmallExpandBoxSize() { return 9; }

// ---- check boxes and radio buttons ----

Integer TcxCustomLookAndFeelPainter::CheckboxFrameSize() { return 2; }

TColor TcxCustomLookAndFeelPainter::CheckboxFaceColor(TcxButtonState AState) {
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::CheckboxGlyphSize(TSize& ASize) { ASize = CheckboxGlyphSizeValue; }

void TcxCustomLookAndFeelPainter::PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                 bool AChecked, TColor ATickColor) {
  // The face is filled only while the canvas brush is solid. A caller that wants the tick over an
  // existing background sets a clear brush first.
  if (ACanvas->Brush()->Style() == bsSolid) ACanvas->FillRectWithColor(R, CheckboxFaceColor(AState));
  if (!AChecked) return;
  // The tick is one bent line drawn three times, each time a row lower, which makes it three
  // pixels thick. For a 13 x 13 box with a frame of two, R is (2, 2, 11, 11), so w is 7 and h is
  // 5. The first line runs from (3, 5) to (5, 7) and up towards (10, 2), whose end point is left
  // out.
  Integer w = GetRectWidth(R) - 2, h = GetRectHeight(R) - 4;
  Integer cx = (R.left + R.right) / 2 - 1;
  SetPenColor(ACanvas, ATickColor);
  for (Integer d = 0; d < 3; ++d) {
    Integer y = (R.top + R.bottom + h) / 2 - 2 + d;
    ACanvas->MovePenTo(cx + 1 - w / 2, y - h / 2);
    ACanvas->DrawLineTo(cx, y);
    ACanvas->DrawLineTo(cx + w / 2 + 2, y - h);
  }
}

void TcxCustomLookAndFeelPainter::PaintCheckboxFrame(TcxCanvas*, const TRect&, TcxButtonState) {}

void TcxCustomLookAndFeelPainter::PaintBooleanCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       bool AChecked) {
  PaintCheckbox(ACanvas, R, AState, AChecked ? cbsChecked : cbsUnchecked);
}

void TcxCustomLookAndFeelPainter::PaintCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                TcxCheckBoxState ACheckState) {
  // The frame comes first and the mark then fills the rect inside it. A painter whose mark already
  // includes the box returns 0 from CheckboxFrameSize, so the mark covers the full rect, as the
  // native one does with a theme.
  PaintCheckboxFrame(ACanvas, R, AState);
  TColor tick = AState == cxbsDisabled || ACheckState == cbsGrayed ? clGrayText : clBtnText;
  PaintCheckMark(ACanvas, Deflated(R, CheckboxFrameSize()), AState, ACheckState == cbsChecked, tick);
}

namespace {

// The numbers select a colour scheme in RadioColorMap and form part of the image's combination
// number, so they must stay within 0 to 3. Standard and native share kind 1.
Integer RadioKindOf(TcxLookAndFeelStyle AStyle) {
  switch (AStyle) {
    case lfsFlat: return 0;
    case lfsUltraFlat: return 2;
    case lfsOffice11: return 3;
    default: return 1;
  }
}

}  // namespace

void TcxCustomLookAndFeelPainter::PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y,
                                                        TcxButtonState AState, bool AChecked, bool AFocused,
                                                        TColor ABkColor, bool AIsDesigning) {
  // After shutdown there is no image list and the glyph is left out. RadioButtonGlyphSize then
  // reports 0 x 0.
  if (TcxRadioButtonImageList* images = SharedRadioButtonImageList())
    images->PaintGlyph(ACanvas, X, Y, ABkColor, RadioKindOf(PainterStyle()), AState, AChecked, AFocused,
                       AIsDesigning);
}

void TcxCustomLookAndFeelPainter::RadioButtonGlyphSize(TSize& ASize) {
  if (TcxRadioButtonImageList* images = SharedRadioButtonImageList())
    images->GlyphSize(ASize);
  else
    ASize = TSize{0, 0};
}

// ---- headers ----

void TcxCustomLookAndFeelPainter::PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                  TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                  TcxButtonState AState, TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                  TColor ATextColor, TColor ABkColor,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground, bool, bool) {
  // The frame is drawn first and the text cell fills only the bounds inside it. HeaderInnerBounds
  // takes a side off only where ABorders has a border, so an unbordered side is filled to the
  // edge.
  PaintHeaderFrame(ACanvas, R, ANeighbors, ABorders);
  TRect content;
  HeaderInnerBounds(R, ABorders, content);
  PaintTextCell(ACanvas, content, ATextRect, AState, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::PaintHeaderCellSimple(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                        TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                        TcxButtonState AState, TAlignment AAlignmentHorz,
                                                        TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                        bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                        TColor ATextColor, TColor ABkColor,
                                                        const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The simple form leaves both trailing options off. It exists as its own step so that a painter
  // can give it a different drawing order, as the ultra-flat one does.
  PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                  AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false, false);
}

void TcxCustomLookAndFeelPainter::PaintHeaderFrame(TcxCanvas*, const TRect&, TcxNeighbors, TcxBorders) {}

void TcxCustomLookAndFeelPainter::InvertPressedHeader(TcxCanvas* ACanvas, const TRect& R) { ACanvas->InvertRect(R); }

void TcxCustomLookAndFeelPainter::PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                     TcxNeighbors, TcxBorders ABorders, TcxButtonState AState,
                                                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                     bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                     TFont* AFont, TColor ATextColor, TColor ABkColor) {
  // Three steps, each of which a painter can replace: the frame for the state, the rect left
  // inside it, and the body with the text. The inner rect depends on the state because a pressed
  // frame may be thinner than a raised one.
  PaintHeaderSectionFrame(ACanvas, R, ABorders, AState);
  TRect body;
  HeaderSectionInnerRect(R, AState, body);
  PaintHeaderSectionBody(ACanvas, body, ATextRect, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                         AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionFrame(TcxCanvas*, const TRect&, TcxBorders, TcxButtonState) {}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionBody(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                         TcxButtonState AState, TAlignment AAlignmentHorz,
                                                         TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                         bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                         TColor ATextColor, TColor ABkColor) {
  // The fill covers the body and the text rect is then shifted for a pressed section by
  // HeaderSectionTextRect, so the caption seems to sink with the button.
  ACanvas->FillRectWithColor(R, ABkColor);
  TRect textRect;
  HeaderSectionTextRect(ATextRect, AState, textRect);
  PaintHeaderSectionText(ACanvas, textRect, AState, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                         AText, AFont, ATextColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionText(TcxCanvas* ACanvas, const TRect& ATextRect,
                                                         TcxButtonState AState, TAlignment AAlignmentHorz,
                                                         TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                         bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                         TColor ATextColor) {
  ACanvas->Brush()->SetStyle(bsClear);
  if (!AText.empty()) {
    if (AFont) ACanvas->SetFont(AFont);
    TcxCanvasText flags = TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
    // Disabled text is written twice, first in the highlight colour one pixel right and down and
    // then in the shadow colour on top. That gives the engraved look, and the caller's text colour
    // is not used.
    if (AState == cxbsDisabled) {
      ACanvas->Font()->SetColor(clBtnHighlight);
      ACanvas->PaintText(AText, ShiftRect(ATextRect, 1, 1), flags);
      ACanvas->Font()->SetColor(clBtnShadow);
    } else if (ATextColor != clDefault) {
      ACanvas->Font()->SetColor(ATextColor);
    }
    ACanvas->PaintText(AText, ATextRect, flags);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintIndentedSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndent,
                                                         TColor AColor, const TcxStyleParams& AViewParams) {
  // The two ends of AIndent pixels are filled from the view's own style, which can bring a bitmap,
  // and only the middle gets AColor. With an indent of 10 in a row 200 wide the line covers 10 to
  // 190.
  ACanvas->FillWithViewParams(RectFromCoords(ABounds.left, ABounds.top, ABounds.left + AIndent, ABounds.bottom),
                              AViewParams, TcxBorders(), clDefault, 0);
  ACanvas->FillWithViewParams(RectFromCoords(ABounds.right - AIndent, ABounds.top, ABounds.right, ABounds.bottom),
                              AViewParams, TcxBorders(), clDefault, 0);
  ACanvas->FillRectWithColor(GrowRect(ABounds, -AIndent, 0), AColor);
}

void TcxCustomLookAndFeelPainter::PaintSortArrow(TcxCanvas*, const TRect&, bool) {}
TcxBorders TcxCustomLookAndFeelPainter::HeaderFramedSides(TcxNeighbors) { return cxBordersAll; }
Integer TcxCustomLookAndFeelPainter::HeaderFrameSize() { return 0; }

void TcxCustomLookAndFeelPainter::HeaderOuterBounds(const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                    TRect& AOuter) {
  Integer s = HeaderFrameSize();
  TcxBorders framed = HeaderFramedSides(ANeighbors);
  // A side grows when the caller wants a border there but the header does not frame it itself. In
  // the ultra-flat look a header with a left neighbour leaves its left line to that neighbour, so
  // the outer bounds reach one pixel over it.
  auto grows = [&](TcxBorder b) { return ABorders.Contains(b) && !framed.Contains(b) ? s : 0; };
  AOuter = GrowRectSides(R, grows(bLeft), grows(bTop), grows(bRight), grows(bBottom));
}

void TcxCustomLookAndFeelPainter::HeaderInnerBounds(const TRect& R, TcxBorders ABorders, TRect& AInner) {
  Integer s = HeaderFrameSize();
  // The opposite of the outer bounds: each bordered side gives up one frame width. With a frame of
  // 1 and borders at the left and bottom, (0, 0, 100, 20) becomes (1, 0, 100, 19).
  auto shrinks = [&](TcxBorder b) { return ABorders.Contains(b) ? -s : 0; };
  AInner = GrowRectSides(R, shrinks(bLeft), shrinks(bTop), shrinks(bRight), shrinks(bBottom));
}

bool TcxCustomLookAndFeelPainter::HeaderOptionFlag() { return true; }

Integer TcxCustomLookAndFeelPainter::HeaderHeightForText(Integer ATextHeight) {
  // A frame above and below, plus four pixels of air. A text 13 high with a frame of 1 needs 19.
  return 2 * HeaderFrameSize() + ATextHeight + 4;
}

Integer TcxCustomLookAndFeelPainter::HeaderSectionFrameSize(TcxButtonState) { return 1; }

void TcxCustomLookAndFeelPainter::HeaderSectionTextRect(const TRect& ABounds, TcxButtonState AState,
                                                        TRect& ATextRect) {
  // Only the text moves when pressed; the body keeps its place, so nothing outside it has to be
  // repainted.
  ATextRect = AState == cxbsPressed ? ShiftRect(ABounds, 1, 1) : ABounds;
}

void TcxCustomLookAndFeelPainter::HeaderSectionInnerRect(const TRect& ABounds, TcxButtonState AState, TRect& AInner) {
  AInner = Deflated(ABounds, HeaderSectionFrameSize(AState));
}

Integer TcxCustomLookAndFeelPainter::HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders ABorders, const String& AText,
                                                        TFont* AFont) {
  // The font is needed for measuring and stays selected in the canvas afterwards. Without a font
  // the canvas's current one is measured.
  if (AFont) ACanvas->SetFont(AFont);
  Integer width = ACanvas->WidthOfText(AText) + 4;
  // The right side's frame is subtracted, as the layouts that call this expect.
  if (ABorders.Contains(bLeft)) width += HeaderFrameSize();
  if (ABorders.Contains(bRight)) width -= HeaderFrameSize();
  return width;
}

bool TcxCustomLookAndFeelPainter::HeaderThemedFlag() { return false; }

void TcxCustomLookAndFeelPainter::SortArrowAreaSize(TPoint& ASize) {
  TPoint arrow;
  SortArrowSize(arrow);
  // The width is fixed at 16 whatever the arrow measures, while the height comes from
  // SortArrowSize.
  ASize = TPoint{16, arrow.y};
}

void TcxCustomLookAndFeelPainter::SortArrowSize(TPoint& ASize) { ASize = TPoint{0, 0}; }

// ---- grid panels and footers ----

void TcxCustomLookAndFeelPainter::PaintGridGroupPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                                      TColor AColor, TBitmap* ABitmap) {
  FillBackground(ACanvas, R, ATransparent, AColor, ABitmap);
}

TcxBorders TcxCustomLookAndFeelPainter::FooterBorderSides() { return cxBordersAll; }
Integer TcxCustomLookAndFeelPainter::FooterPanelFrameSize() { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellFrameSize() { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellSpacing() { return 0; }
bool TcxCustomLookAndFeelPainter::FooterCellsPaintedFirst() { return true; }
TColor TcxCustomLookAndFeelPainter::FooterSeparatorColor() { return clBtnShadow; }
Integer TcxCustomLookAndFeelPainter::FooterSeparatorSize() { return 1; }

void TcxCustomLookAndFeelPainter::PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  const String& AText, TFont* AFont, TColor ATextColor,
                                                  TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  PaintFooterCellFrame(ACanvas, R);
  TRect textRect, inner;
  // The text rect and the filled rect are both derived from the full cell: the fill reaches the
  // frame and the text keeps two more pixels away.
  FooterCellTextRect(R, textRect);
  FooterCellInnerRect(R, inner);
  // The last argument asks for a plain fill. The Office 11 painter answers it by leaving out the
  // gradient that its headers have.
  PaintTextCell(ACanvas, inner, textRect, cxbsDefault, AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont,
                ATextColor, ABkColor, AOnDrawBackground, true);
}

void TcxCustomLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas*, const TRect&) {}
void TcxCustomLookAndFeelPainter::PaintFooterCellFrame(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::PaintFooterPanel(TcxCanvas* ACanvas, const TRect& R,
                                                   const TcxStyleParams& AViewParams) {
  if (!IsEmptyRect(R)) ACanvas->FillWithViewParams(R, AViewParams, TcxBorders(), clDefault, 0);
}

void TcxCustomLookAndFeelPainter::PaintFooterSeparator(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRectWithColor(R, FooterSeparatorColor());
}

// ---- filter ----

void TcxCustomLookAndFeelPainter::PaintFilterActivateBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                         bool AChecked) {
  PaintBooleanCheckbox(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  PaintButtonFrame(ACanvas, R, AState);
  // The normal frame size is used for all states, so the face and the cross do not jump when the
  // button becomes the default one. ButtonGlyphState decides whether the cross moves when pressed.
  TRect r = Deflated(R, ButtonFrameSize(cxbsNormal));
  ACanvas->FillRectWithColor(r, ButtonFaceColor(AState));
  PaintCrossMark(ACanvas, r, ButtonGlyphColor(AState, clDefault), ButtonGlyphState(AState));
}

void TcxCustomLookAndFeelPainter::PaintFilterDropButton(TcxCanvas*, const TRect&, TcxButtonState, bool) {}

void TcxCustomLookAndFeelPainter::PaintGridFilterPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                                       TColor AColor, TBitmap* ABitmap) {
  FillBackground(ACanvas, R, ATransparent, AColor, ABitmap);
}

void TcxCustomLookAndFeelPainter::FilterActivateBoxSize(TPoint& ASize) { ASize = TPoint{13, 13}; }
void TcxCustomLookAndFeelPainter::CloseButtonSize(TPoint& ASize) { ASize = TPoint{16, 14}; }
void TcxCustomLookAndFeelPainter::FilterDropButtonSize(TPoint& ASize) { ASize = TPoint{15, 0}; }

// ---- forms, popups and tabs ----

void TcxCustomLookAndFeelPainter::PaintFormContent(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRectWithColor(R, clBtnFace);
}

Integer TcxCustomLookAndFeelPainter::PopupFrameStyle() { return 1; }
void TcxCustomLookAndFeelPainter::PaintTabItem(TcxCanvas*, const TRect&, TcxBorders, const String&, TcxButtonState,
                                               bool, TFont*, TColor, TColor, bool) {}
void TcxCustomLookAndFeelPainter::PaintTabFrame(TcxCanvas*, const TRect&, Integer, TcxBorders, bool) {}
void TcxCustomLookAndFeelPainter::PaintTabStrip(TcxCanvas*, const TRect&, TcxBorders, bool) {}
// The base draws no tabs and says so here; a caller can ask before relying on the empty tab
// methods above.
bool TcxCustomLookAndFeelPainter::TabPaintingSupported(bool) { return false; }
bool TcxCustomLookAndFeelPainter::TabHotTracking(bool) { return false; }
Integer TcxCustomLookAndFeelPainter::TabFrameSize(bool) { return 0; }

// ---- indicator cells ----

void TcxCustomLookAndFeelPainter::PaintIndicatorLinesMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Five one-pixel rows two pixels apart, nine in height, make a small picture of a list. Rows 0,
  // 2 and 4 start with a dot at x, and the line begins at x + 2 in every row, so rows 1 and 3 look
  // like continued text.
  Integer x = R.left + 3, length = GetRectWidth(R) - 6;
  Integer y0 = (R.top + R.bottom - 9) / 2;
  ACanvas->Brush()->SetStyle(bsSolid);
  for (Integer i = 0; i < 5; ++i) {
    Integer y = y0 + 2 * i;
    if (i % 2 == 0) ACanvas->FillRectWithColor(RectFromCoords(x, y, x + 1, y + 1), AColor);
    ACanvas->FillRectWithColor(RectFromCoords(x + 2, y, x + length, y + 1), AColor);
  }
}

void TcxCustomLookAndFeelPainter::PaintIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, Integer AKind) {
  // Reads Unit directly so that a call before start-up or after shutdown draws nothing and does
  // not create the unit object.
  TImageList* images = Unit ? Unit->IndicatorImages.get() : nullptr;
  if (AKind == 0 || !images) return;
  Integer x = (R.left + R.right - images->Width()) / 2;
  Integer y = (R.top + R.bottom - images->Height()) / 2;
  // The low seven bits hold the image number counted from one, so both 1 and 129 give image 0.
  // Kind 0 was sorted out above as no image. The order is that of the names in
  // LoadIndicatorImages.
  ACanvas->DrawImageFromList(images, x, y, (AKind & 127) - 1, true);
}

void TcxCustomLookAndFeelPainter::PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind,
                                                     TColor ABkColor,
                                                     const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The cell is a header cell without text, described as having neighbours above and below, so
  // painters that share lines between neighbours leave the top one out. The glyph follows after
  // the background has been filled.
  PaintHeaderCell(ACanvas, R, R, TcxNeighbors(), HeaderFramedSides({nTop, nBottom}), cxbsNormal, taLeftJustify, vaTop,
                  false, false, String(), nullptr, clNone, ABkColor, AOnDrawBackground, false, false);
  PaintIndicatorGlyph(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::PaintIndicatorCellSimple(TcxCanvas* ACanvas, const TRect& R, Integer AKind,
                                                           TColor ABkColor,
                                                           const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The simple cell asks for borders on all sides and leaves it to PaintHeaderCellSimple to place
  // them.
  PaintHeaderCellSimple(ACanvas, R, R, TcxNeighbors(), cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
                        String(), nullptr, clNone, ABkColor, AOnDrawBackground);
  PaintIndicatorGlyph(ACanvas, R, AKind);
}

bool TcxCustomLookAndFeelPainter::IndicatorCellsPaintedFirst() { return true; }

// ---- scroll bars and size grip ----

Integer TcxCustomLookAndFeelPainter::ScrollThumbMinSize(bool) { return 8; }
void TcxCustomLookAndFeelPainter::PaintScrollBarElement(TcxCanvas*, bool, const TRect&, TcxScrollBarPart,
                                                        TcxButtonState) {}

void TcxCustomLookAndFeelPainter::SizeGripAreaSize(TSize& ASize) {
  // The corner where the two scroll bars meet has the width of the vertical bar and the height of
  // the horizontal one.
  ASize = TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

void TcxCustomLookAndFeelPainter::PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) {
  ACanvas->FillRectWithColor(R, ABkColor);
  // DrawFrameControl wants a rect it may write to, so it is given a copy.
  TRect r = R;
  DrawFrameControl(ACanvas->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// ---- scheduler and calendar ----

void TcxCustomLookAndFeelPainter::LayoutSchedulerNavButton(bool AIsNextButton, bool ACompact,
                                                           const TSize& AFirstTextExtent,
                                                           const TSize& ASecondTextExtent, TRect& ABounds,
                                                           TRect& ATextRect, TRect& AArrowRect) {
  TRect f;
  TSize a;
  SchedulerNavButtonMetrics(AIsNextButton, f, a);
  // Three arrow heights are set aside for the arrow, with one above and one below it. The base
  // arrow of 7 gives 21.
  Integer b = 3 * a.cy;
  if (ACompact) {
    ATextRect = TRect{0, 0, 0, 0};
    // The compact form has no text and shrinks the button to the frame and the arrow area around
    // its old middle. With margins of 6 the height is 33, so bounds from 0 to 100 become 33 to 66.
    // The empty text rect later tells PaintSchedulerNavButton to skip the caption.
    Integer height = f.top + f.bottom + b;
    Integer top = (ABounds.top + ABounds.bottom - height) / 2;
    ABounds.top = top;
    ABounds.bottom = top + height;
    AArrowRect = CenteredRectOfSize(ABounds, a);
    return;
  }
  TRect c = DeflateRectByMargins(ABounds, f);
  AArrowRect = CenteredRectOfSize(RectFromCoords(c.left, c.top, c.right, c.top + b), a);
  // The text starts five pixels below the arrow area and leaves two arrow heights free at the
  // bottom.
  ATextRect = RectFromCoords(c.left, c.top + b + 5, c.right, c.bottom - 2 * a.cy);
  // The caption runs vertically, so its width is compared with the rect's height. The longer of
  // the two texts counts, which keeps paired buttons the same size.
  Integer d = std::max(AFirstTextExtent.cx, ASecondTextExtent.cx) - GetRectHeight(ATextRect);
  if (d > 0) {
    // When the text is d too long, the text and the bounds each grow by d at both ends, so the
    // middle stays where it was. The arrow moves up by d and keeps its distance from both.
    AArrowRect = ShiftRect(AArrowRect, 0, -d);
    ATextRect = GrowRectSides(ATextRect, 0, d, 0, d);
    ABounds = GrowRectSides(ABounds, 0, d, 0, d);
  }
}

void TcxCustomLookAndFeelPainter::PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                                    TcxNeighbors ANeighbors, const TcxStyleParams& AViewParams,
                                                    Integer AArrows, Integer AArrowInset,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  PaintHeaderCell(ACanvas, R, R, ANeighbors, HeaderFramedSides(ANeighbors), cxbsNormal, taCenter, vaCenter, false,
                  false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false,
                  false);
  // The arrows go over the finished caption cell, since the cell's background would cover them
  // otherwise.
  PaintHeaderNavigationArrows(ACanvas, R, AArrows, AArrowInset, clWindowText);
}

void TcxCustomLookAndFeelPainter::PaintSchedulerFrame(TcxCanvas* ACanvas, const TRect& R) {
  PaintContainerFrame(ACanvas, R);
}

void TcxCustomLookAndFeelPainter::PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                           const TRect& AProgressRect,
                                                           const TcxStyleParams& AViewParams, bool AFlat) {
  // The flat form draws just a frame and lets the background show. The other form also fills the
  // bounds from the view's style. The progress part is painted over either one, and the caller has
  // already sized it.
  if (AFlat)
    FrameRect1(ACanvas, ABounds, clGray);
  else
    ACanvas->FillWithViewParams(ABounds, AViewParams, cxBordersAll, clGray, 1);
  ACanvas->FillRectWithColor(AProgressRect, clNavy);
}

void TcxCustomLookAndFeelPainter::PaintSchedulerNavButton(TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton,
                                                          TcxButtonState AState, const String& AText,
                                                          const TRect& ATextRect, const TRect& AArrowRect) {
  // An empty text rect is the compact layout; the face can then be painted straight on the canvas.
  if (IsEmptyRect(ATextRect)) {
    PaintSchedulerNavButtonFace(ACanvas, R, AArrowRect, AIsNextButton, AState);
    return;
  }
  // The face is painted upright, turned so that the caption is written horizontally, and turned back.
  TcxCustomBitmap face(GetRectWidth(R), GetRectHeight(R), pf32bit);
  TRect bounds = face.BoundsRect();
  // The canvas content is copied in first, so whatever the face does not paint still shows what
  // was there.
  face.Canvas()->CopyRect(bounds, ACanvas->Canvas(), R);
  // The bitmap starts at (0, 0), so both rects are moved by the button's own position before the
  // face is painted.
  TPoint origin{-R.left, -R.top};
  PaintSchedulerNavButtonFace(face.cxCanvas(), ShiftRectByPoint(R, origin), ShiftRectByPoint(AArrowRect, origin),
                              AIsNextButton, AState);
  face.Rotate(raMinus90);
  // After the quarter turn the distance from the button's bottom becomes x and the distance from
  // its left becomes y. For a button (10, 100, 30, 200) and a text rect (12, 130, 30, 180) the
  // text lies at (20, 2, 70, 20): width and height have changed places.
  TRect text{R.bottom - ATextRect.bottom, ATextRect.left - R.left, 0, 0};
  text.right = text.left + GetRectHeight(ATextRect);
  text.bottom = text.top + GetRectWidth(ATextRect);
  TCanvas* c = face.Canvas();
  c->SetFont(ACanvas->Font());
  // The canvas font's colour is passed as the default, so a painter without its own colour for the
  // state keeps the caller's.
  c->Font()->SetColor(ButtonGlyphColor(AState, ACanvas->Font()->Color()));
  c->Brush()->SetStyle(bsClear);
  DrawText(c->Handle(), AText.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  c->Brush()->SetStyle(bsSolid);
  // The opposite turn must follow before the copy, because only then does the bitmap have the size
  // of R again.
  face.Rotate(raPlus90);
  ACanvas->CopyRectFrom(R, face.Canvas(), face.BoundsRect());
}

void TcxCustomLookAndFeelPainter::PaintSchedulerNavArrow(TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton,
                                                         TColor AColor) {
  Integer h = GetRectHeight(R);
  // Half the height rounded up, so that the two arms meet in the middle row. A height of 7 takes
  // four steps: rows 0 to 3 from the top and 6 to 3 from the bottom.
  Integer n = h / 2 + (h % 2 != 0 ? 1 : 0);
  Integer x = AIsNextButton ? R.left : R.right - 2;
  Integer step = AIsNextButton ? 1 : -1;
  Integer top = R.top, bottom = R.bottom - 1;
  for (Integer i = 0; i < n; ++i) {
    // Each step paints a run two pixels wide in the upper and in the lower arm and moves one pixel
    // towards the tip, which gives slanted strokes without gaps.
    ACanvas->FillRectWithColor(RectFromCoords(x, top, x + 2, top + 1), AColor);
    ACanvas->FillRectWithColor(RectFromCoords(x, bottom, x + 2, bottom + 1), AColor);
    ++top;
    --bottom;
    x += step;
  }
  // The bar stands at the tip's side, at the right for next and at the left for previous, and is
  // as high as the arrow.
  Integer col = AIsNextButton ? R.right - 1 : R.left;
  ACanvas->FillRectWithColor(RectFromCoords(col, R.top, col + 1, R.bottom), AColor);
}

void TcxCustomLookAndFeelPainter::PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                              TcxButtonState AState) {
  PaintButtonFace(ACanvas, R, String(), AState, true, clDefault, clDefault, false);
}

void TcxCustomLookAndFeelPainter::PaintSchedulerSplitterFrame(TcxCanvas*, const TRect&, const TcxStyleParams&,
                                                              bool) {}

void TcxCustomLookAndFeelPainter::AppointmentProgressMargins(TRect& AMargins) { AMargins = TRect{2, 2, 2, 2}; }

void TcxCustomLookAndFeelPainter::SchedulerNavButtonMetrics(bool AIsNextButton, TRect& AFrameWidths,
                                                            TSize& AArrowSize) {
  // The TRect holds widths for the four sides. The open side, right for next and left for
  // previous, has none, which agrees with the borders drawn by PaintSchedulerNavButtonFace.
  AFrameWidths = AIsNextButton ? TRect{2, 6, 0, 6} : TRect{0, 6, 2, 6};
  AArrowSize = TSize{7, 7};
}

Integer TcxCustomLookAndFeelPainter::PresetSize176() { return 1; }

// ---- clock, editor buttons, navigator and progress ----

void TcxCustomLookAndFeelPainter::PaintClockFace(TcxCanvas* ACanvas, const TRect& R, double ATime,
                                                 TColor ABkColor) {
  const double pi = 3.14159265358979323846;
  double cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  // Two pixels less than half the size keeps the 3 x 3 hour marks inside the rect.
  double rx = GetRectWidth(R) / 2.0 - 2, ry = GetRectHeight(R) / 2.0 - 2;
  auto rnd = [](double v) { return static_cast<Integer>(std::lround(v)); };
  for (Integer i = 0; i < 60; i += 5) {
    // Angle zero points to three o'clock, and since y grows downwards larger angles run clockwise.
    // Stepping by five minutes gives the twelve marks.
    double t = i * 2 * pi / 60;
    Integer x = rnd(rx * std::cos(t) + cx), y = rnd(ry * std::sin(t) + cy);
    // A 3 x 3 raised dot, then kept out of the face fill.
    ACanvas->FillRectWithColor(RectFromCoords(x - 1, y - 1, x + 2, y + 2), clBtnText);
    ACanvas->FillRectWithColor(RectFromCoords(x - 1, y - 1, x + 1, y), 0x00FFFF00);
    ACanvas->FillRectWithColor(RectFromCoords(x - 1, y - 1, x, y + 1), 0x00FFFF00);
    ACanvas->SetPixels(x, y, 0x00808000);
    ACanvas->ClipOutRect(RectFromCoords(x - 1, y - 1, x + 2, y + 2));
  }
  // The face is filled after the marks. They have been clipped out, so the fill goes round them.
  ACanvas->FillRectWithColor(R, ABkColor);

  Word hour, minute, second, msec;
  DecodeTime(ATime, hour, minute, second, msec);
  // A hand is a slim four-cornered shape: the tip at k2 of the radius, a short tail at k1 on the
  // other side, and two corners half of w from the centre. Separate radii for x and y let the
  // hands follow an oval face.
  auto hand = [&](double w, double k1, double k2, double t) {
    TPoint tip{rnd(cx + k2 * rx * std::cos(t)), rnd(cy + k2 * ry * std::sin(t))};
    TPoint side1{rnd(cx + w / 2 * std::cos(t + pi / 2)), rnd(cy + w / 2 * std::sin(t + pi / 2))};
    TPoint back{rnd(cx + k1 * rx * std::cos(t + pi)), rnd(cy + k1 * ry * std::sin(t + pi))};
    TPoint side2{rnd(cx + w / 2 * std::cos(t + 3 * pi / 2)), rnd(cy + w / 2 * std::sin(t + 3 * pi / 2))};
    FillPolygon(ACanvas, {tip, side1, back, side2}, 0x00808000);
    ACanvas->SetPixels(tip.x, tip.y, 0x00808000);
  };
  // 43200 seconds make one turn of the hour hand, and 10800 are taken off because angle zero is at
  // three o'clock. At 6:00 this is 10800 * 2 pi / 43200, a quarter turn, which points straight
  // down.
  hand(9, 0.15, 0.75, ((hour % 12) * 3600 + minute * 60 + second - 10800) * 2 * pi / 43200);
  // The same for the minute hand: 3600 seconds a turn and 900 for the quarter hour. Seconds are
  // included, so the hand creeps and does not jump.
  hand(7, 0.2, 0.85, (minute * 60 + second - 900) * 2 * pi / 3600);
  double ts = (second - 15) * 2 * pi / 60;
  // The second hand is drawn last as a thin line, so it lies over the other two.
  SetPenColor(ACanvas, clRed);
  Line(ACanvas, rnd(cx), rnd(cy), rnd(cx + 0.9 * rx * std::cos(ts)), rnd(cy + 0.9 * ry * std::sin(ts)));
}

void TcxCustomLookAndFeelPainter::PaintEditButtonFace(TcxCanvas*, const TRect&, TcxEditBtnKind, TcxButtonState) {}
Integer TcxCustomLookAndFeelPainter::EditButtonCaptionIndent() { return 0; }
void TcxCustomLookAndFeelPainter::EditButtonMinSize(TSize& ASize) { ASize = TSize{0, 0}; }
TColor TcxCustomLookAndFeelPainter::EditButtonCaptionColor() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ContainerFrameColor(bool) { return clDefault; }

void TcxCustomLookAndFeelPainter::PaintNavigatorImage(TcxCanvas* ACanvas, TCustomImageList* AImageList,
                                                      Integer AImageIndex, Integer, const TRect& R, bool AEnabled,
                                                      bool) {
  // The image is placed at the rect's top left corner at its own size; without a list nothing is
  // drawn.
  if (AImageList) ACanvas->DrawImageFromList(AImageList, R.left, R.top, AImageIndex, AEnabled);
}

void TcxCustomLookAndFeelPainter::NavigatorImageSize(TSize& ASize) { ASize = TSize{0, 0}; }
void TcxCustomLookAndFeelPainter::PaintProgressFrame(TcxCanvas*, const TRect&, bool) {}
void TcxCustomLookAndFeelPainter::PaintProgressChunk(TcxCanvas*, const TRect&, bool) {}
void TcxCustomLookAndFeelPainter::ProgressFrameSizes(bool, TRect& ASizes) { ASizes = TRect{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::ProgressCaptionColor() { return clDefault; }

// ---- group boxes and panels ----

void TcxCustomLookAndFeelPainter::PaintGroupBoxArea(TcxCanvas*, const TRect&, const TRect&) {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxHeading(TcxCanvas*, const TRect&, TcxGroupBoxCaptionPosition) {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas*, const TRect&, TcxGroupBoxCaptionPosition) {}

void TcxCustomLookAndFeelPainter::GroupBoxFrameSizes(bool, TcxGroupBoxCaptionPosition, TRect& ASizes) {
  ASizes = TRect{0, 0, 0, 0};
}

TColor TcxCustomLookAndFeelPainter::GroupBoxCaptionColor(TcxGroupBoxCaptionPosition) { return clDefault; }
bool TcxCustomLookAndFeelPainter::GroupBoxSeeThrough(bool, TcxGroupBoxCaptionPosition) { return false; }

void TcxCustomLookAndFeelPainter::PaintPanelArea(TcxCanvas* ACanvas, TControl*, const TRect& ABounds, TColor,
                                                 TColor) {
  // Panels reuse the group-box hooks for their area and caption, so a painter that overrides those
  // changes both. The control and the two colours are not used here.
  PaintGroupBoxArea(ACanvas, ABounds, ABounds);
}

void TcxCustomLookAndFeelPainter::PaintPanelFrame(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::PaintPanelCaption(TcxCanvas* ACanvas, const TRect& R,
                                                    TcxGroupBoxCaptionPosition APosition) {
  PaintGroupBoxHeading(ACanvas, R, APosition);
}

void TcxCustomLookAndFeelPainter::PaintPanelBody(TcxCanvas*, const TRect&, bool) {}
void TcxCustomLookAndFeelPainter::PanelFrameSizes(TRect& ASizes) { ASizes = TRect{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::PanelTextColor() { return clDefault; }

// ---- track bars and splitters ----

void TcxCustomLookAndFeelPainter::PaintTrackBarTrack(TcxCanvas*, const TRect&, const TRect&, bool, bool, bool) {}
void TcxCustomLookAndFeelPainter::PaintTrackBarSlider(TcxCanvas*, const TRect&, TcxButtonState, bool,
                                                      TcxTrackBarTicksAlign) {}
void TcxCustomLookAndFeelPainter::TrackBarSliderExtent(bool, TSize& ASize) { ASize = TSize{0, 0}; }
TColor TcxCustomLookAndFeelPainter::TrackBarTickMarkColor(bool) { return clDefault; }
Integer TcxCustomLookAndFeelPainter::TrackBarTrackThickness() { return 0; }
void TcxCustomLookAndFeelPainter::PaintSplitterBar(TcxCanvas*, const TRect&, bool, bool, bool) {}
void TcxCustomLookAndFeelPainter::SplitterBarSize(bool, TSize& ASize) { ASize = TSize{0, 0}; }

// ---- shared geometry ----

void TcxCustomLookAndFeelPainter::ComputeArrowTriangle(const TRect& R, TcxArrowPoints& P,
                                                       TcxArrowDirection ADirection, bool AProportional,
                                                       Integer AArrowSize) {
  TRect r = R;
  if (AProportional) {
    // A proportional arrow is measured in a square: the longer side loses half the difference at
    // each end. A 30 x 16 rect becomes 16 x 16.
    Integer d = GetRectWidth(r) - GetRectHeight(r);
    if (d > 0)
      r = GrowRect(r, -(d / 2), 0);
    else
      r = GrowRect(r, 0, -((-d) / 2));
  }
  bool vertical = ADirection == adUp || ADirection == adDown;
  // Unless a size is given, the arrow's depth is about a quarter of the side that its base lies
  // along, and at least 1 for a rect that is not empty. The base is 2s - 1, so it is odd and the
  // tip is one pixel. A 17 x 17 rect pointing down gives s = 5, a base of 9 and the points (12,
  // 6), (8, 10) and (4, 6).
  Integer s = AArrowSize != 0 ? AArrowSize : ((vertical ? GetRectWidth(r) : GetRectHeight(r)) - 1) / 4 + 1;
  Integer w = vertical ? 2 * s - 1 : s, h = vertical ? s : 2 * s - 1;
  Integer x0 = (r.left + r.right - w) / 2, xc = (r.left + r.right - 1) / 2;
  Integer y0 = MulDiv(r.top + r.bottom - h, 1, 2), yc = (r.top + r.bottom) / 2;
  switch (ADirection) {
    case adUp: P = {TPoint{x0, y0 + h - 1}, TPoint{xc, y0}, TPoint{x0 + w - 1, y0 + h - 1}}; break;
    case adDown: P = {TPoint{x0 + w - 1, y0}, TPoint{xc, y0 + h - 1}, TPoint{x0, y0}}; break;
    case adLeft: P = {TPoint{x0 + w - 1, y0 + h - 1}, TPoint{x0, yc}, TPoint{x0 + w - 1, y0}}; break;
    case adRight: P = {TPoint{x0, y0}, TPoint{x0 + w - 1, yc}, TPoint{x0, y0 + h - 1}}; break;
  }
}

void TcxCustomLookAndFeelPainter::PaintHeaderNavigationArrows(TcxCanvas* ACanvas, const TRect& R, Integer AArrows,
                                                              Integer AArrowInset, TColor AColor) {
  TRect inner = R;
  // Only the top is moved by the container frame; the second step then takes one more row off the
  // top and the bottom.
  inner.top += ContainerFrameSize();
  inner = GrowRect(inner, 0, -1);
  auto arrow = [&](bool left) {
    // The base line is about half the inner height and made odd, so that the tip lies exactly in
    // the middle.
    Integer h = GetRectHeight(inner) / 2;
    if (h % 2 == 0) ++h;
    Integer e = left ? 1 : -1;
    // AArrowInset is counted from the outer edge, inwards on both sides through the sign e. The
    // tip points back towards that edge, h / 2 + 1 columns away from the base.
    Integer x = (left ? inner.left : inner.right) + (AArrowInset - 1) * e;
    Integer y = (inner.top + inner.bottom - h) / 2 - 1;
    FillPolygon(ACanvas, {{x, y}, {x, y + h + 1}, {x - (h / 2 + 1) * e, y + h / 2 + 1}}, AColor);
  };
  // AArrows works as two bits: 1 for the left arrow, 2 for the right one, 3 for both. Other values
  // draw nothing.
  if (AArrows == 1 || AArrows == 3) arrow(true);
  if (AArrows == 2 || AArrows == 3) arrow(false);
}

void TcxCustomLookAndFeelPainter::PaintSortTriangle(TcxCanvas* ACanvas, const TRect& R, TColor ADarkColor,
                                                    TColor ALightColor, bool AAscending) {
  TPoint size;
  SortArrowSize(size);
  Integer w = size.x, h = size.y;
  // The triangle is described from its tip, and dir turns it over: ascending has the tip at the
  // top and the base h - 1 rows below, descending the reverse.
  Integer dir = AAscending ? 1 : -1;
  Integer x = (R.left + R.right) / 2 - (w % 2 == 0 ? 1 : 0);
  Integer y = AAscending ? (R.top + R.bottom - h) / 2 : (R.top + R.bottom + h) / 2 - 1;
  // An even width has no middle column, so a and b differ by one and x is moved left by one. For a
  // width of 8 they are 4 and 3.
  Integer a = w / 2, b = a - (w % 2 == 0 ? 1 : 0);
  SetPenColor(ACanvas, ALightColor);
  ACanvas->MovePenTo(x + a, y + (h - 2) * dir);
  ACanvas->DrawLineTo(x + a - b, y);
  ACanvas->DrawLineTo(x + a, y + (h - 1) * dir);
  // The pen changes at a different corner for each direction, so that the base is light when it
  // lies at the bottom and dark when it lies at the top. The light then seems to come from the
  // upper left both ways.
  if (!AAscending) SetPenColor(ACanvas, ADarkColor);
  ACanvas->DrawLineTo(x - b, y + (h - 1) * dir);
  if (AAscending) SetPenColor(ACanvas, ADarkColor);
  ACanvas->DrawLineTo(x, y);
  ACanvas->DrawLineTo(x - b, y + (h - (w & 1)) * dir);
}

TcxArrowDirection TcxCustomLookAndFeelPainter::ScrollBarArrowDirection(bool AHorizontal, TcxScrollBarPart APart) {
  // Every part other than sbpLineUp gets the right or down arrow, so callers should pass a line
  // button.
  if (AHorizontal) return APart == sbpLineUp ? adLeft : adRight;
  return APart == sbpLineUp ? adUp : adDown;
}

void TcxCustomLookAndFeelPainter::PaintExpandCross(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) {
  Integer cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  // The arms leave two pixels free at each side. A box of 9 gives a = 2 and so a line of 5 pixels.
  // The vertical line is left out when expanded, which turns the plus into a minus.
  Integer a = (GetRectWidth(R) - 4) / 2;
  ACanvas->FillRectWithColor(RectFromCoords(cx - a, cy, cx + a + 1, cy + 1), AColor);
  if (!AExpanded) ACanvas->FillRectWithColor(RectFromCoords(cx, cy - a, cx + 1, cy + a + 1), AColor);
}

void TcxCustomLookAndFeelPainter::PaintExpandChevrons(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TcxButtonState AState) {
  SetPenColor(ACanvas, ButtonGlyphColor(AState, clDefault));
  // The two chevrons fill a block 7 wide and 8 high that is centred in the rect.
  Integer x0 = (R.left + R.right - 7) / 2, y0 = (R.top + R.bottom - 8) / 2;
  const Integer rows[] = {y0, y0 + 1, y0 + 4, y0 + 5};
  for (Integer i = 0; i < 4; ++i) {
    // The pairs of rows make each chevron two pixels thick; the second line of the first pair
    // starts a pixel further right, that of the second pair ends a pixel further right.
    const Integer y = rows[i], vertex = AExpanded ? y : y + 3, dir = AExpanded ? 1 : -1;
    const Integer left = x0 + (i == 1 ? 1 : 0), right = x0 + 6 + (i == 3 ? 1 : 0);
    auto rowAt = [&](Integer x) { return vertex + dir * std::abs(x - (x0 + 3)); };
    ACanvas->MovePenTo(left, rowAt(left));
    ACanvas->DrawLineTo(x0 + 3, vertex);
    ACanvas->DrawLineTo(right + 1, rowAt(right + 1));  // the end point itself is left out
  }
}

void TcxCustomLookAndFeelPainter::PaintCrossMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor,
                                                 TcxButtonState AState) {
  TPoint size;
  CloseButtonSize(size);
  // The cross is sized from CloseButtonSize and not from the rect, so it stays the same in a
  // larger button. A width of 16 gives 8, made odd as 7.
  Integer s = size.x / 2;
  if (s % 2 == 0) --s;
  Integer x0 = (R.left + R.right - s) / 2, y0 = (R.top + R.bottom - s) / 2;
  if (AState == cxbsPressed) {
    ++x0;
    ++y0;
  }
  SetPenColor(ACanvas, AColor);
  for (Integer i = 0; i < 2; ++i) {
    // Each diagonal is drawn twice, one pixel apart, which gives strokes two pixels thick. The end
    // coordinates lie one step beyond the last pixel.
    Line(ACanvas, x0 + i, y0, x0 + i + s, y0 + s);
    Line(ACanvas, x0 + i, y0 + s - 1, x0 + i + s, y0 - 1);
  }
}

// =============================================================================================
// Standard painter: raised three-dimensional bevels.

namespace {

// Page areas of the standard, flat and ultra-flat scroll bars: the canvas brush patterned by the
// page-area bitmap.
void PaintPageArea(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  ACanvas->Brush()->SetBitmap(ScrollBarPageAreaBitmap(AState == cxbsPressed));
  ACanvas->Canvas()->FillRect(R);
  // The shared bitmap is taken out of the brush again, and the style is reset, so that later fills
  // use a plain colour.
  ACanvas->Brush()->SetBitmap(nullptr);
  ACanvas->Brush()->SetStyle(bsSolid);
}

bool IsPageArea(TcxScrollBarPart APart) { return APart == sbpPageUp || APart == sbpPageDown; }

void PaintHeaderFrame3D(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors) {
  // The raised edge is one pixel, so both painters that use this return 1 from HeaderFrameSize.
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
  // Adjacent headers join without notches.
  if (ANeighbors.Contains(nLeft)) {
    ACanvas->SetPixels(R.left, R.top + 1, clBtnFace);
    ACanvas->SetPixels(R.left, R.bottom - 2, clBtnFace);
  }
  if (ANeighbors.Contains(nRight)) {
    ACanvas->SetPixels(R.right - 1, R.top, clBtnHighlight);
    ACanvas->SetPixels(R.right - 1, R.top + 1, clBtnFace);
    ACanvas->SetPixels(R.right - 1, R.bottom - 2, clBtnFace);
  }
}

void PaintFilterDropButton3D(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas, const TRect& R,
                             TcxButtonState AState, bool AActive) {
  if (AState == cxbsPressed)
    ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
  else
    ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
  ACanvas->FillRectWithColor(Deflated(R, 1), clBtnFace);
  // A blue arrow marks a column whose filter is in use. The face is filled inside the one-pixel
  // edge, whichever of the two edges was drawn.
  APainter->PaintDownArrowGlyph(ACanvas, R, AActive ? clBlue : clBtnText);
}

// One strip of a tab's frame; ASide 0 left, 1 top, 2 right, 3 bottom.
void PaintTabFrame3D(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical) {
  TRect r = R;
  if (!AVertical) {
    if (ASide == 0 || ASide == 2) {
      // With a top or bottom border present the side strips are cut short, which leaves the corner
      // free. The top strip is narrowed by one pixel at each end and sets a single pixel one row
      // lower, so the tab's corners look rounded.
      if (ABorders.Contains(bTop)) r.top += 2;
      if (ABorders.Contains(bBottom)) r.bottom -= 1;
    } else if (ASide == 1) {
      r = GrowRect(r, -1, 0);
      ACanvas->SetPixels(r.left - 1, r.top + 1, clBtnHighlight);
      ACanvas->SetPixels(r.right, r.top + 1, clBtnHighlight);
    }
  } else {
    if (ASide == 0) {
      // In a vertical tab the left strip is the outer edge and is treated like the top one of a
      // horizontal tab: shortened at both ends, with one pixel set further in at each corner.
      r.top += ABorders.Contains(bTop) ? 2 : 1;
      r.bottom -= ABorders.Contains(bBottom) ? 2 : 1;
      ACanvas->SetPixels(r.left + 1, r.top - 1, clBtnHighlight);
      ACanvas->SetPixels(r.left + 1, r.bottom, clBtnHighlight);
    } else if ((ASide == 1 || ASide == 3) && ABorders.Contains(bLeft)) {
      r.left += 1;
    }
  }
  // The side away from the light is dark: the right one for a horizontal tab, the bottom one for a
  // vertical tab.
  bool dark = AVertical ? ASide == 3 : ASide == 2;
  ACanvas->FillRectWithColor(r, dark ? clBtnShadow : clBtnHighlight);
}

// The splitter's lines along both long edges, then the rest filled from the view params.
void PaintSplitterLines(TcxCanvas* ACanvas, TRect& R, bool AHorizontal, TColor ALeftTop, TColor ARightBottom) {
  ACanvas->PaintBorderStrips(R, ALeftTop, ARightBottom, AHorizontal ? TcxBorders{bTop, bBottom} : TcxBorders{bLeft, bRight},
                             1);
  // R comes back without the two lines just drawn and one pixel longer at the ends. A second call
  // with the same rect therefore draws the next pair inside the first.
  R = AHorizontal ? GrowRectSides(R, 1, -1, 1, -1) : GrowRectSides(R, -1, 1, -1, 1);
}

}  // namespace

TcxStandardLookAndFeelPainter* TcxStandardLookAndFeelPainter::Instance() {
  // Built on the first call, and the same object is returned from then on. Callers get a plain
  // pointer and must not delete it.
  static TcxStandardLookAndFeelPainter painter;
  return &painter;
}

TcxLookAndFeelStyle TcxStandardLookAndFeelPainter::PainterStyle() { return lfsStandard; }
TColor TcxStandardLookAndFeelPainter::SchedulerViewColor() { return clWindow; }
Integer TcxStandardLookAndFeelPainter::ContainerFrameSize() { return 2; }

void TcxStandardLookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  // Two one-pixel rings, dark at the left and top, look sunken. Together they make up the two
  // pixels that ContainerFrameSize reports.
  Strips(ACanvas, R, clBtnShadow, clBtnHighlight);
  Strips(ACanvas, Deflated(R, 1), cl3DDkShadow, cl3DLight);
}

// The default button has one more black ring around its bevel, hence 3 where the other states have
// 2. PaintButtonFrame has to draw exactly this much.
Integer TcxStandardLookAndFeelPainter::ButtonFrameSize(TcxButtonState AState) { return AState == cxbsDefault ? 3 : 2; }
Integer TcxStandardLookAndFeelPainter::ButtonCaptionIndent() { return 1; }
Integer TcxStandardLookAndFeelPainter::ButtonPressedShift() { return 1; }

void TcxStandardLookAndFeelPainter::PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  TRect r = R;
  // A pressed button has a black ring and a plain shadow ring, also two pixels, and no light edge.
  if (AState == cxbsPressed) {
    FrameRect1(ACanvas, r, clBlack);
    Strips(ACanvas, Deflated(r, 1), clBtnShadow, clBtnShadow);
    return;
  }
  if (AState == cxbsDefault) {
    FrameRect1(ACanvas, r, clBlack);
    // From here the default button goes on as a normal one inside its black ring.
    r = Deflated(r, 1);
  }
  Strips(ACanvas, r, clBtnHighlight, cl3DDkShadow);
  Strips(ACanvas, Deflated(r, 1), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner, {bLeft, bTop});
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Outer, {bRight, bBottom});
  TRect inner = Deflated(R, 1);
  ACanvas->Paint3DEdge(inner, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner, {bRight, bBottom});
  // The cross is centred on the face inside the bevel, not on the bevelled rect.
  TRect face = GrowRectSides(inner, 0, 0, -1, -1);
  ACanvas->FillRectWithColor(face, AColor == clDefault ? clBtnFace : AColor);
  PaintExpandCross(ACanvas, face, AExpanded, clBtnText);
  // Takes the finished box out of the clip region, so that the cell background filled later does
  // not cover it. ExpandBoxPaintedFirst stays true for this painter because of that.
  ACanvas->ClipOutRect(R);
}

void TcxStandardLookAndFeelPainter::PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                            TcxButtonState AState) {
  // Borrowed from the flat painter, so the button behind the chevrons has that painter's one-pixel
  // bevel.
  TcxFlatLookAndFeelPainter::Instance()->PaintExpandToggleButton(ACanvas, R, AExpanded, AState);
}

Integer TcxStandardLookAndFeelPainter::ExpandBoxSize() { return 12; }
bool TcxStandardLookAndFeelPainter::HotTrackedButtons() { return false; }

void TcxStandardLookAndFeelPainter::PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) {
  // Two sunken rings, matching the CheckboxFrameSize of 2 inherited from the base; the mark's face
  // begins right inside them.
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Inner);
  ACanvas->Paint3DEdge(Deflated(R, 1), TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
}

void TcxStandardLookAndFeelPainter::PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                     TcxBorders) {
  PaintHeaderFrame3D(ACanvas, R, ANeighbors);
}

void TcxStandardLookAndFeelPainter::PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                            TcxButtonState AState) {
  // Pressed is one ring in the shadow colour and raised is two, as HeaderSectionFrameSize reports
  // for each state. ABorders limits both rings to the sides asked for.
  if (AState == cxbsPressed) {
    Strips(ACanvas, R, clBtnShadow, clBtnShadow, ABorders);
    return;
  }
  Strips(ACanvas, R, clBtnHighlight, cl3DDkShadow, ABorders);
  Strips(ACanvas, Deflated(R, 1), cl3DLight, clBtnShadow, ABorders);
}

void TcxStandardLookAndFeelPainter::PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) {
  PaintSortTriangle(ACanvas, R, clBtnShadow, clBtnHighlight, AAscending);
}

Integer TcxStandardLookAndFeelPainter::HeaderFrameSize() { return 1; }

Integer TcxStandardLookAndFeelPainter::HeaderSectionFrameSize(TcxButtonState AState) {
  return AState == cxbsPressed ? 1 : 2;
}

void TcxStandardLookAndFeelPainter::SortArrowSize(TPoint& ASize) { ASize = TPoint{8, 7}; }
Integer TcxStandardLookAndFeelPainter::FooterPanelFrameSize() { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellFrameSize() { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellSpacing() { return 1; }

void TcxStandardLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
}

void TcxStandardLookAndFeelPainter::PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
}

void TcxStandardLookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                          bool AActive) {
  PaintFilterDropButton3D(this, ACanvas, R, AState, AActive);
}

void TcxStandardLookAndFeelPainter::PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide,
                                                  TcxBorders ABorders, bool AVertical) {
  PaintTabFrame3D(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxStandardLookAndFeelPainter::PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner, ABorders);
}

Integer TcxStandardLookAndFeelPainter::TabFrameSize(bool) { return 1; }

void TcxStandardLookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                          TcxScrollBarPart APart, TcxButtonState AState) {
  // A disabled scroll bar has no thumb, so that part is skipped and not drawn greyed.
  if (IsEmptyRect(R) || (APart == sbpThumbnail && AState == cxbsDisabled)) return;
  // Hot is treated as normal: this look does not react to the mouse.
  if (AState == cxbsHot) AState = cxbsNormal;
  if (IsPageArea(APart)) {
    PaintPageArea(ACanvas, R, AState);
    return;
  }
  bool pressedArrow = APart != sbpThumbnail && AState == cxbsPressed;
  if (APart == sbpLineUp || APart == sbpLineDown) {
    // The table is indexed by TcxArrowDirection, so its order must stay up, down, left, right.
    static constexpr UINT kinds[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    UINT state = kinds[ScrollBarArrowDirection(AHorizontal, APart)];
    if (AState == cxbsDisabled) state |= DFCS_INACTIVE;
    if (pressedArrow) state |= DFCS_FLAT;
    // The platform draws the arrow; when pressed it is drawn one pixel right and down. The frames
    // are painted afterwards, over the edge that DrawFrameControl has made.
    TRect r = pressedArrow ? ShiftRect(R, 1, 1) : R;
    DrawFrameControl(ACanvas->Handle(), &r, DFC_SCROLL, state);
  }
  // Only the arrow buttons sink when pressed. A pressed thumb keeps its raised edge.
  if (pressedArrow) {
    Strips(ACanvas, R, clBtnShadow, clBtnShadow);
    Strips(ACanvas, Deflated(R, 1), clBtnFace, clBtnFace);
  } else {
    Strips(ACanvas, R, clBtnFace, cl3DDkShadow);
    Strips(ACanvas, Deflated(R, 1), clBtnHighlight, clBtnShadow);
  }
  // The thumb has no platform drawing behind it, so its face has to be filled here.
  if (APart == sbpThumbnail) ACanvas->FillRectWithColor(Deflated(R, ButtonFrameSize(cxbsNormal)), clBtnFace);
}

void TcxStandardLookAndFeelPainter::PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                                      TcxNeighbors ANeighbors, const TcxStyleParams& AViewParams,
                                                      Integer AArrows, Integer AArrowInset,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) {
  TcxBorders sides = cxBordersAll;
  // Where another month adjoins, the black line is left out on that side. HeaderInnerBounds is
  // given the same set of sides, so the header inside reaches the edge there.
  if (ANeighbors.Contains(nLeft)) sides.Exclude(bLeft);
  if (ANeighbors.Contains(nRight)) sides.Exclude(bRight);
  FrameRect1(ACanvas, R, clBlack, sides);
  TRect inner;
  HeaderInnerBounds(R, sides, inner);
  PaintHeaderCell(ACanvas, inner, inner, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
                  AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false, false);
  PaintHeaderNavigationArrows(ACanvas, R, AArrows, AArrowInset, clWindowText);
}

void TcxStandardLookAndFeelPainter::PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R,
                                                                const TcxStyleParams& AViewParams,
                                                                bool AIsHorizontal) {
  TRect r = R;
  // The first call draws the outer pair of lines and shrinks r, and the second draws the inner
  // pair. What is left between them is filled from the view's style.
  PaintSplitterLines(ACanvas, r, AIsHorizontal, clBtnFace, cl3DDkShadow);
  PaintSplitterLines(ACanvas, r, AIsHorizontal, clBtnHighlight, clBtnShadow);
  ACanvas->FillWithViewParams(r, AViewParams, TcxBorders(), clDefault, 0);
}

// =============================================================================================
// Flat painter: one-pixel bevels.

TcxFlatLookAndFeelPainter* TcxFlatLookAndFeelPainter::Instance() {
  static TcxFlatLookAndFeelPainter painter;
  return &painter;
}

TcxLookAndFeelStyle TcxFlatLookAndFeelPainter::PainterStyle() { return lfsFlat; }
Integer TcxFlatLookAndFeelPainter::ContainerFrameSize() { return 1; }

void TcxFlatLookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
}

// A default button has a black ring around its one-pixel bevel, which gives 2; the other states
// have the bevel alone.
Integer TcxFlatLookAndFeelPainter::ButtonFrameSize(TcxButtonState AState) { return AState == cxbsDefault ? 2 : 1; }
Integer TcxFlatLookAndFeelPainter::ButtonCaptionIndent() { return 1; }
Integer TcxFlatLookAndFeelPainter::ButtonPressedShift() { return 1; }

void TcxFlatLookAndFeelPainter::PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (AState == cxbsPressed) {
    // Pressed swaps the two colours of the bevel, and ButtonPressedShift moves the caption by one
    // pixel to go with it.
    Strips(ACanvas, R, clBtnShadow, clBtnHighlight);
  } else if (AState == cxbsDefault) {
    FrameRect1(ACanvas, R, clBlack);
    Strips(ACanvas, Deflated(R, 1), clBtnHighlight, clBtnShadow);
  } else {
    Strips(ACanvas, R, clBtnHighlight, clBtnShadow);
  }
}

void TcxFlatLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // The box is a small normal button without a caption, and AColor replaces its face colour. The
  // cross is centred inside the frame. Clipping the box out at the end lets the background be
  // filled afterwards.
  PaintButtonFace(ACanvas, R, String(), cxbsNormal, true, AColor, clDefault, false);
  PaintExpandCross(ACanvas, Deflated(R, 1), AExpanded, clBtnText);
  ACanvas->ClipOutRect(R);
}

Integer TcxFlatLookAndFeelPainter::ExpandBoxSize() { return 11; }
bool TcxFlatLookAndFeelPainter::HotTrackedButtons() { return false; }

void TcxFlatLookAndFeelPainter::PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
  // The second ring is painted in the face colour, so the box looks one pixel thin although
  // CheckboxFrameSize still counts two. Without it that ring would show whatever was there before.
  FrameRect1(ACanvas, Deflated(R, 1), CheckboxFaceColor(AState));
}

void TcxFlatLookAndFeelPainter::PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                 TcxBorders) {
  PaintHeaderFrame3D(ACanvas, R, ANeighbors);
}

void TcxFlatLookAndFeelPainter::PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                        TcxButtonState AState) {
  if (AState == cxbsPressed)
    Strips(ACanvas, R, clBtnShadow, clBtnHighlight, ABorders);
  else
    Strips(ACanvas, R, clBtnHighlight, clBtnShadow, ABorders);
}

void TcxFlatLookAndFeelPainter::PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) {
  PaintSortTriangle(ACanvas, R, clBtnShadow, clBtnHighlight, AAscending);
}

Integer TcxFlatLookAndFeelPainter::HeaderFrameSize() { return 1; }
void TcxFlatLookAndFeelPainter::SortArrowSize(TPoint& ASize) { ASize = TPoint{8, 7}; }
Integer TcxFlatLookAndFeelPainter::FooterPanelFrameSize() { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellFrameSize() { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellSpacing() { return 1; }

void TcxFlatLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
}

void TcxFlatLookAndFeelPainter::PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
}

void TcxFlatLookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                      bool AActive) {
  PaintFilterDropButton3D(this, ACanvas, R, AState, AActive);
}

void TcxFlatLookAndFeelPainter::PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders,
                                              bool AVertical) {
  PaintTabFrame3D(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxFlatLookAndFeelPainter::PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) {
  ACanvas->Paint3DEdge(R, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner, ABorders);
}

Integer TcxFlatLookAndFeelPainter::TabFrameSize(bool) { return 1; }

void TcxFlatLookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                      TcxScrollBarPart APart, TcxButtonState AState) {
  if (IsEmptyRect(R) || (APart == sbpThumbnail && AState == cxbsDisabled)) return;
  // Hot falls back to normal, as this painter reports no hot-tracked buttons.
  if (AState == cxbsHot) AState = cxbsNormal;
  if (IsPageArea(APart)) {
    PaintPageArea(ACanvas, R, AState);
    return;
  }
  // Line buttons and the thumb share the button face. The line buttons then get an arrow inside
  // the frame, which PaintStateArrow shifts when pressed and engraves when disabled.
  PaintButtonFace(ACanvas, R, String(), AState, true, clDefault, clDefault, false);
  if (APart != sbpThumbnail)
    PaintStateArrow(ACanvas, Deflated(R, ButtonFrameSize(cxbsNormal)), AState,
                    ScrollBarArrowDirection(AHorizontal, APart));
}

void TcxFlatLookAndFeelPainter::PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R,
                                                            const TcxStyleParams& AViewParams, bool AIsHorizontal) {
  TRect r = R;
  // One pair of lines is enough here. PaintSplitterLines leaves in r the area between them, which
  // the view's style fills.
  PaintSplitterLines(ACanvas, r, AIsHorizontal, clBtnHighlight, clBtnShadow);
  ACanvas->FillWithViewParams(r, AViewParams, TcxBorders(), clDefault, 0);
}

// =============================================================================================
// Ultra-flat painter: one-pixel frames that light up under the mouse.

TcxUltraFlatLookAndFeelPainter* TcxUltraFlatLookAndFeelPainter::Instance() {
  static TcxUltraFlatLookAndFeelPainter painter;
  return &painter;
}

void TcxUltraFlatLookAndFeelPainter::PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                 const TRect& AArrowRect, bool AIsNextButton,
                                                                 TcxButtonState AState) {
  ACanvas->FillRectWithColor(R, clBtnFace);
  // Both frame colours come from overridable methods. The side facing the view's edge stays open,
  // as in the base drawing, but there is no bevel and no sunken form.
  TColor frame = AState == cxbsHot ? HotFrameColor() : DarkFrameColor();
  Strips(ACanvas, R, frame, frame, AIsNextButton ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom});
  PaintSchedulerNavArrow(ACanvas, AArrowRect, AIsNextButton, ButtonGlyphColor(AState, clDefault));
}

TcxLookAndFeelStyle TcxUltraFlatLookAndFeelPainter::PainterStyle() { return lfsUltraFlat; }
TColor TcxUltraFlatLookAndFeelPainter::SchedulerFrameColor() { return clBtnShadow; }
Integer TcxUltraFlatLookAndFeelPainter::ContainerFrameSize() { return 1; }

void TcxUltraFlatLookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  FrameRect1(ACanvas, R, clBtnShadow);
}

Integer TcxUltraFlatLookAndFeelPainter::ButtonFrameSize(TcxButtonState AState) {
  return AState == cxbsDefault ? 2 : 1;
}

TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) {
  // The mouse states get shades of the highlight colour and the other states keep the base's face.
  if (AState == cxbsHot) return PaleHighlightColor();
  if (AState == cxbsPressed) return LightHighlightColor();
  return TcxCustomLookAndFeelPainter::ButtonFaceColor(AState);
}

void TcxUltraFlatLookAndFeelPainter::FocusRectInButton(TcxCanvas*, const TRect& R, TRect& AFocusRect) {
  // Three pixels instead of the base's four; a button too small for that is focused over its whole
  // rect.
  AFocusRect = Deflated(R, 3);
  if (IsEmptyRect(AFocusRect)) AFocusRect = R;
}

void TcxUltraFlatLookAndFeelPainter::GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex,
                                                           TRect& ASizes) {
  // Four widths, not a position. One pixel at the top and bottom belongs to the group's frame and
  // one to the button's own line. Inner buttons share their side lines and have 1 there, while the
  // first button adds the group's frame at the left.
  ASizes = TRect{1, 2, 1, 2};
  if (AButtonIndex == 0)
    ASizes.left = 2;
  else if (AButtonIndex == AButtonCount - 1)
    ASizes.right = 2;
}

Integer TcxUltraFlatLookAndFeelPainter::ButtonCaptionIndent() { return 2; }
Integer TcxUltraFlatLookAndFeelPainter::ButtonPressedShift() { return 0; }

TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) {
  // The pressed face is a shade of the highlight colour, so the glyph takes the matching text
  // colour. This overrides a colour given by the caller.
  if (AState == cxbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

// Keeps the cross of a close button still when pressed; the face colour alone shows the press.
TcxButtonState TcxUltraFlatLookAndFeelPainter::ButtonGlyphState(TcxButtonState) { return cxbsNormal; }

void TcxUltraFlatLookAndFeelPainter::PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                      Integer AButtonCount, Integer AButtonIndex,
                                                      TColor AFrameColor) {
  bool first = AButtonIndex == 0, last = AButtonIndex == AButtonCount - 1;
  // The line belonging to the group's frame is left free: at the top and bottom for every button,
  // at the left for the first and at the right for the last.
  TRect r = GrowRectSides(R, first ? -1 : 0, -1, last ? -1 : 0, -1);
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    // A resting button has a full frame in the group's colour.
    FrameRect1(ACanvas, r, AFrameColor);
    r = Deflated(r, 1);
  } else {
    TColor highlight = HighlightFrameColor();
    // A hot or pressed button shows highlight lines only towards its neighbours. Its outer sides
    // touch the group's frame, which PaintButtonGroupFrame can draw in the same highlight colour.
    if (!first) {
      ACanvas->FillRectWithColor(RectFromCoords(r.left, r.top, r.left + 1, r.bottom), highlight);
      ++r.left;
    }
    if (!last) {
      ACanvas->FillRectWithColor(RectFromCoords(r.right - 1, r.top, r.right, r.bottom), highlight);
      --r.right;
    }
  }
  ACanvas->FillRectWithColor(r, ButtonFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  switch (AState) {
    case cxbsDefault:
      // Two rings give the default button the two pixels that ButtonFrameSize reports.
      FrameRect1(ACanvas, R, clWindowFrame);
      FrameRect1(ACanvas, Deflated(R, 1), clWindowFrame);
      break;
    case cxbsNormal: FrameRect1(ACanvas, R, clBtnText); break;
    case cxbsDisabled: FrameRect1(ACanvas, R, clBtnShadow); break;
    // Hot and pressed share the highlight frame; the face colour tells them apart.
    default: FrameRect1(ACanvas, R, clHighlight); break;
  }
}

void TcxUltraFlatLookAndFeelPainter::PaintButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool AEmphasised,
                                                           bool AHighlighted) {
  // Emphasis is tested first, so a group that is both emphasised and highlighted gets the button
  // text colour.
  FrameRect1(ACanvas, R, AEmphasised ? clBtnText : AHighlighted ? HighlightFrameColor() : clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                    TColor AColor) {
  FrameRect1(ACanvas, R, clBtnShadow);
  TRect inner = Deflated(R, 1);
  ACanvas->FillRectWithColor(inner, AColor == clDefault ? clBtnFace : AColor);
  PaintExpandCross(ACanvas, inner, AExpanded, clBtnText);
  // The box is kept out of later fills, so that the row's background can be painted after it.
  ACanvas->ClipOutRect(R);
}

Integer TcxUltraFlatLookAndFeelPainter::ExpandBoxSize() { return 11; }
bool TcxUltraFlatLookAndFeelPainter::HotTrackedButtons() { return true; }

void TcxUltraFlatLookAndFeelPainter::PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  FrameRect1(ACanvas, R, clBtnText);
  // Fills the second of the two frame pixels with the face colour, which makes it look like part
  // of the box's inside.
  FrameRect1(ACanvas, Deflated(R, 1), CheckboxFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderCellSimple(
    TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors, TcxBorders ABorders,
    TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
    bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The cell is filled first and the frame drawn on top, one pixel further in, the reverse of the
  // base's order. The text rect is reduced by one as well, so that the text clears the inset
  // frame.
  PaintTextCell(ACanvas, R, Deflated(ATextRect, 1), AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
  PaintHeaderFrame(ACanvas, Deflated(R, 1), ANeighbors, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors,
                                                      TcxBorders ABorders) {
  // The right and bottom lines are drawn whatever ABorders says; the left and top ones need to be
  // asked for. Adjoining headers can then share a single line.
  TcxBorders lines{bRight, bBottom};
  if (ABorders.Contains(bLeft)) lines.Include(bLeft);
  if (ABorders.Contains(bTop)) lines.Include(bTop);
  FrameRect1(ACanvas, R, clBtnText, lines);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                             TcxButtonState AState) {
  // The strips have one colour on all sides, so there is no bevel; only the disabled state is
  // lighter.
  TColor color = AState == cxbsDisabled ? clBtnShadow : clBlack;
  Strips(ACanvas, R, color, color, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderSectionBody(TcxCanvas* ACanvas, const TRect& R,
                                                            const TRect& ATextRect, TcxButtonState AState,
                                                            TAlignment AAlignmentHorz,
                                                            TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                            bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                            TColor ATextColor, TColor ABkColor) {
  // For hot, pressed and disabled the state's face replaces the caller's background.
  TColor bk = AState == cxbsHot || AState == cxbsPressed || AState == cxbsDisabled ? ButtonFaceColor(AState) : ABkColor;
  ACanvas->FillRectWithColor(R, bk);
  if (AFont) ACanvas->SetFont(AFont);
  if (ATextColor != clDefault) ACanvas->Font()->SetColor(ATextColor);
  // The font has been set above and is passed as null so that it is not selected again. The text
  // rect goes in unshifted, so a pressed caption stays where it is.
  PaintHeaderSectionText(ACanvas, ATextRect, AState, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                         AText, nullptr, ATextColor);
}

void TcxUltraFlatLookAndFeelPainter::PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) {
  // Both halves get the same colour, so the triangle is an even outline without light and shade.
  PaintSortTriangle(ACanvas, R, clBtnShadow, clBtnShadow, AAscending);
}

TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderFramedSides(TcxNeighbors ANeighbors) {
  TcxBorders sides = TcxCustomLookAndFeelPainter::HeaderFramedSides(ANeighbors);
  // A left or upper neighbour already has the line between the two, so it is not framed again.
  // HeaderOuterBounds uses the difference to reach over the neighbour's line.
  if (ANeighbors.Contains(nLeft)) sides.Exclude(bLeft);
  if (ANeighbors.Contains(nTop)) sides.Exclude(bTop);
  return sides;
}

Integer TcxUltraFlatLookAndFeelPainter::HeaderFrameSize() { return 1; }
void TcxUltraFlatLookAndFeelPainter::SortArrowSize(TPoint& ASize) { ASize = TPoint{7, 8}; }
TcxBorders TcxUltraFlatLookAndFeelPainter::FooterBorderSides() { return {bRight, bBottom}; }
Integer TcxUltraFlatLookAndFeelPainter::FooterPanelFrameSize() { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellFrameSize() { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellSpacing() { return 2; }

void TcxUltraFlatLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) {
  FrameRect1(ACanvas, R, FooterSeparatorColor(), {bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) {
  FrameRect1(ACanvas, R, FooterSeparatorColor());
}

void TcxUltraFlatLookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                           bool AActive) {
  // The frame shows the state through StateFrameColor, which Office 11 replaces. The arrow turns
  // blue for an active filter and otherwise follows the state.
  FrameRect1(ACanvas, R, StateFrameColor(AState));
  TRect inner = Deflated(R, 1);
  ACanvas->FillRectWithColor(inner, ButtonFaceColor(AState));
  PaintDownArrowGlyph(ACanvas, inner, AActive ? clBlue : ButtonGlyphColor(AState, clDefault));
}

void TcxUltraFlatLookAndFeelPainter::CloseButtonSize(TPoint& ASize) {
  TcxCustomLookAndFeelPainter::CloseButtonSize(ASize);
  // One row taller than the base button; the cross depends on the width and stays the same.
  ++ASize.y;
}

void TcxUltraFlatLookAndFeelPainter::PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders,
                                                   bool AVertical) {
  TRect r = R;
  TColor color = HotFrameColor();
  if (!AVertical && ASide == 2) {
    // The right strip of a horizontal tab stops short of the bottom by one frame width, leaving
    // that pixel to the line below. It and the bottom strip of a vertical tab are the dark sides.
    r.bottom -= TabFrameSize(AVertical);
    color = DarkFrameColor();
  } else if (AVertical && ASide == 3) {
    color = DarkFrameColor();
  }
  ACanvas->FillRectWithColor(r, color);
}

void TcxUltraFlatLookAndFeelPainter::PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                   bool AVertical) {
  ACanvas->PaintBorderStrips(R, HotFrameColor(), HotFrameColor(), ABorders, TabFrameSize(AVertical));
}

Integer TcxUltraFlatLookAndFeelPainter::TabFrameSize(bool) { return 1; }

void TcxUltraFlatLookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                           TcxScrollBarPart APart, TcxButtonState AState) {
  if (IsEmptyRect(R) || (APart == sbpThumbnail && AState == cxbsDisabled)) return;
  if (IsPageArea(APart)) {
    PaintPageArea(ACanvas, R, AState);
    return;
  }
  // Hot is passed on here, unlike in the standard and flat painters, so the face and the frame
  // light up under the mouse.
  PaintButtonFace(ACanvas, R, String(), AState, true, clDefault, clDefault, false);
  if (APart != sbpThumbnail) PaintStateArrow(ACanvas, R, AState, ScrollBarArrowDirection(AHorizontal, APart));
}

void TcxUltraFlatLookAndFeelPainter::PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                                 TcxButtonState AState) {
  // The item has a border only while hot or pressed. Without one the face fills the full rect, so
  // nothing of the old frame is left.
  PaintButtonFace(ACanvas, R, String(), AState, AState == cxbsHot || AState == cxbsPressed, clDefault, clDefault,
                  false);
}

void TcxUltraFlatLookAndFeelPainter::PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R,
                                                                 const TcxStyleParams& AViewParams,
                                                                 bool AIsHorizontal) {
  TRect r = R;
  PaintSplitterLines(ACanvas, r, AIsHorizontal, SchedulerFrameColor(), SchedulerFrameColor());
  ACanvas->FillWithViewParams(r, AViewParams, TcxBorders(), clDefault, 0);
}

TColor TcxUltraFlatLookAndFeelPainter::StateFrameColor(TcxButtonState AState) {
  return AState == cxbsNormal ? clBtnShadow : clHighlight;
}

// These three colours are the hooks through which the Office 11 painter recolours the shapes it
// inherits from here.
TColor TcxUltraFlatLookAndFeelPainter::HotFrameColor() { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::DarkFrameColor() { return clBtnText; }
TColor TcxUltraFlatLookAndFeelPainter::HighlightFrameColor() { return clHighlight; }

// =============================================================================================
// Office 11 painter: the ultra-flat shapes in the Office 11 palette, with gradient cells.

TcxOffice11LookAndFeelPainter* TcxOffice11LookAndFeelPainter::Instance() {
  static TcxOffice11LookAndFeelPainter painter;
  return &painter;
}

TColor TcxOffice11LookAndFeelPainter::GridFilterPanelColor() { return Office11Color(16); }
TColor TcxOffice11LookAndFeelPainter::GridFilterPanelTextColor() { return Office11Color(o11W); }
TColor TcxOffice11LookAndFeelPainter::FooterPanelColor() { return Office11Color(2); }
TColor TcxOffice11LookAndFeelPainter::FooterPanelTextColor() { return HeaderTextColor(); }
TColor TcxOffice11LookAndFeelPainter::PresetColor19() { return Office11Color(o11D2); }
TColor TcxOffice11LookAndFeelPainter::GridGroupPanelTextColor() { return Office11Color(0); }
TColor TcxOffice11LookAndFeelPainter::GroupRowColor() { return Office11Color(32); }
TColor TcxOffice11LookAndFeelPainter::HeaderBackgroundColor() { return PresetColor19(); }
TColor TcxOffice11LookAndFeelPainter::HeaderColor() { return SchemeHeaderColor(); }
TColor TcxOffice11LookAndFeelPainter::CalendarHeaderColor() { return Office11NavigatorHeaderColor(); }
TColor TcxOffice11LookAndFeelPainter::CalendarSelectionColor() { return Office11Color(33); }
TColor TcxOffice11LookAndFeelPainter::CalendarSelectionTextColor() { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::SchedulerFrameColor() { return Office11Color(35); }
TColor TcxOffice11LookAndFeelPainter::SchedulerFaceColor() { return Office11Color(34); }
TColor TcxOffice11LookAndFeelPainter::PresetColor51() { return Office11Color(3); }
TColor TcxOffice11LookAndFeelPainter::PresetColor53() { return PresetColor51(); }
TColor TcxOffice11LookAndFeelPainter::PresetColor56() { return Office11Color(2); }
TColor TcxOffice11LookAndFeelPainter::PresetColor58() { return SchedulerFaceColor(); }

TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) {
  // The default and normal states share a palette colour, and disabled falls back to the plain
  // button face.
  switch (AState) {
    case cxbsHot: return Office11Color(22);
    case cxbsPressed: return Office11Color(24);
    case cxbsDisabled: return clBtnFace;
    default: return Office11Color(2);
  }
}

TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor) {
  // The caller's colour is ignored in this look. With plain system colours the pressed face is
  // dark enough to need highlight text, while with themed colours the usual glyph colour is kept.
  if (AState == cxbsPressed && !UsesThemedOffice11Colors()) return clHighlightText;
  return AState == cxbsDisabled ? Office11Color(31) : Office11Color(30);
}

TColor TcxOffice11LookAndFeelPainter::CheckboxFaceColor(TcxButtonState AState) {
  // The three states that change a button's face change a check box in the same way; the rest use
  // the base's window colour.
  if (AState == cxbsHot || AState == cxbsPressed || AState == cxbsDisabled) return ButtonFaceColor(AState);
  return TcxCustomLookAndFeelPainter::CheckboxFaceColor(AState);
}

TColor TcxOffice11LookAndFeelPainter::FooterSeparatorColor() { return SchemeFrameColor(); }

TColor TcxOffice11LookAndFeelPainter::StateFrameColor(TcxButtonState AState) {
  // Used for the frame of the filter button, where every state but normal is shown as highlighted.
  return AState == cxbsNormal ? SchemeFrameColor() : Office11Color(21);
}

TColor TcxOffice11LookAndFeelPainter::HotFrameColor() { return SchemeFrameColor(); }
TColor TcxOffice11LookAndFeelPainter::DarkFrameColor() { return clBtnText; }
TColor TcxOffice11LookAndFeelPainter::HighlightFrameColor() { return Office11Color(21); }

TcxLookAndFeelStyle TcxOffice11LookAndFeelPainter::PainterStyle() { return lfsOffice11; }
// PaintExpandBox reads the pixels already on the canvas to blend its corners, so the background
// has to be there before the box.
bool TcxOffice11LookAndFeelPainter::ExpandBoxPaintedFirst() { return false; }
Integer TcxOffice11LookAndFeelPainter::ExpandBoxSize() { return 11; }
Integer TcxOffice11LookAndFeelPainter::SmallExpandBoxSize() { return ExpandBoxSize(); }
// Takes back the ultra-flat rule of leaving sides to neighbours. With all sides framed,
// HeaderOuterBounds has nothing to grow.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderFramedSides(TcxNeighbors) { return cxBordersAll; }
Integer TcxOffice11LookAndFeelPainter::HeaderFrameSize() { return 1; }
bool TcxOffice11LookAndFeelPainter::HeaderThemedFlag() { return true; }

void TcxOffice11LookAndFeelPainter::PaintTextCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                  TcxButtonState AState, TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                  TColor ATextColor, TColor,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolid) {
  bool hot = AState == cxbsHot;
  if (!DrawsOwnBackground(AOnDrawBackground, ACanvas, R)) {
    // A hot header uses one colour for both ends, so its gradient is in effect a flat fill. The
    // caller's background colour is ignored in either case.
    TColor c1 = hot ? Office11Color(0) : SchemeHeaderColor();
    TColor c2 = hot ? Office11Color(0) : SchemeLightColor();
    if (ASolid) {
      ACanvas->FillRectWithColor(R, c1);
    } else {
      // The gradient is limited to the bottom four rows; above it the cell is flat. The two areas
      // overlap by one row, which rules out a gap between them.
      ACanvas->FillRectWithColor(RectFromCoords(R.left, R.top, R.right, R.bottom - 3), c1);
      PaintGradientRect(ACanvas->Handle(), RectFromCoords(R.left, R.bottom - 4, R.right, R.bottom), c1, c2, TcxGradientDirection::Vertical);
    }
  }
  DrawCellText(ACanvas, AText, ATextRect, TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis),
               AFont, ATextColor);
  if (hot)
    PaintGradientRect(ACanvas->Handle(), RectFromCoords(R.left - 1, R.bottom - 2, R.right, R.bottom + 1),
                      Office11Color(22), Office11Color(23), TcxGradientDirection::Vertical);
}

void TcxOffice11LookAndFeelPainter::PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                const TRect& AArrowRect, bool AIsNextButton,
                                                                TcxButtonState AState) {
  // Picks a palette entry for the face: one for hot, one for pressed, and one for the remaining
  // states. The frame does not change with the state.
  Integer face = AState == cxbsHot ? 22 : AState == cxbsPressed ? 24 : 2;
  ACanvas->FillRectWithColor(R, Office11Color(face));
  TColor frame = Office11Color(35);
  Strips(ACanvas, R, frame, frame, AIsNextButton ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom});
  PaintSchedulerNavArrow(ACanvas, AArrowRect, AIsNextButton, ButtonGlyphColor(AState, clDefault));
}

void TcxOffice11LookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  FrameRect1(ACanvas, R, Office11Color(18));
}

void TcxOffice11LookAndFeelPainter::PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  switch (AState) {
    // The default button keeps the inherited double frame; the cases below change only the colours
    // of the single one.
    case cxbsDefault: TcxUltraFlatLookAndFeelPainter::PaintButtonFrame(ACanvas, R, AState); break;
    case cxbsNormal: FrameRect1(ACanvas, R, clBtnText); break;
    case cxbsDisabled: FrameRect1(ACanvas, R, Office11Color(31)); break;
    default: FrameRect1(ACanvas, R, Office11Color(21)); break;
  }
}

void TcxOffice11LookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor) {
  TBitmap* source = AExpanded ? Office11ExpandButtonMinusBitmap() : Office11ExpandButtonPlusBitmap();
  if (!source) return;
  // The corners are blended with what the canvas shows, so the box sits on any background.
  TBitmap bitmap;
  // Works on a copy, because the source bitmap is shared and the blended corners fit only this
  // place on the canvas.
  bitmap.Assign(source);
  TCanvas* canvas = ACanvas->Canvas();
  TColor topLeft = canvas->Pixels(R.left, R.top), bottomRight = canvas->Pixels(R.right - 1, R.bottom - 1);
  // The last column index is used as the last row too, so the bitmaps are expected to be square.
  Integer last = bitmap.Width() - 1;
  bitmap.Canvas()->SetPixels(0, 0, MixTwoColorsPercent(Office11ExpandBoxTopLeftColor, topLeft, 25));
  TColor corner = MixTwoColorsPercent(Office11ExpandBoxCornerColor, bottomRight, 25);
  bitmap.Canvas()->SetPixels(last, last, corner);
  bitmap.Canvas()->SetPixels(0, last, corner);
  bitmap.Canvas()->SetPixels(last, 0, corner);
  ACanvas->DrawGraphicAt(R.left, R.top, &bitmap);
}

void TcxOffice11LookAndFeelPainter::PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor,
                                                        TColor AColor) {
  // The small box is the same picture as the large one, which is why SmallExpandBoxSize returns
  // ExpandBoxSize. The frame colour is not used.
  PaintExpandBox(ACanvas, R, AExpanded, AColor);
}

void TcxOffice11LookAndFeelPainter::PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                    TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                    TcxButtonState AState, TAlignment AAlignmentHorz,
                                                    TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                    bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                    TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent&,
                                                    bool AIsLast, bool) {
  TcxCustomLookAndFeelPainter::PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz,
                                               AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor,
                                               ABkColor, nullptr, AIsLast, false);
}

void TcxOffice11LookAndFeelPainter::PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                     TcxBorders ABorders) {
  TColor h = SchemeHeaderColor(), l = SchemeLightColor(), f = SchemeFrameColor(), s = SchemeShadowColor();
  auto column = [&](Integer x, Integer top, Integer bottom, TColor c) {
    ACanvas->FillRectWithColor(RectFromCoords(x, top, x + 1, bottom), c);
  };
  // The top and bottom lines go first across the whole width; the side columns below then replace
  // single pixels at their ends.
  if (ABorders.Contains(bTop)) ACanvas->FillRectWithColor(RectFromCoords(R.left, R.top, R.right, R.top + 1), h);
  if (ABorders.Contains(bBottom))
    ACanvas->FillRectWithColor(RectFromCoords(R.left, R.bottom - 1, R.right, R.bottom), f);
  if (ABorders.Contains(bLeft)) {
    ACanvas->SetPixels(R.left, R.top + 1, h);
    // Towards a left neighbour the dividing line is shortened, so the two headers seem to run
    // together at the ends. In a header 20 high it covers rows 2 to 16; at a free edge it covers
    // rows 1 to 17.
    if (ANeighbors.Contains(nLeft)) {
      ACanvas->SetPixels(R.left, R.top + 2, h);
      ACanvas->SetPixels(R.left, R.bottom - 3, MixTwoColorsPercent(h, l, 25));
      ACanvas->SetPixels(R.left, R.bottom - 2, l);
      column(R.left, R.top + 2, R.bottom - 3, s);
    } else {
      ACanvas->SetPixels(R.left, R.bottom - 2, l);
      column(R.left, R.top + 1, R.bottom - 2, s);
    }
  }
  if (ABorders.Contains(bRight)) {
    Integer x = R.right - 1;
    if (ANeighbors.Contains(nRight)) {
      ACanvas->SetPixels(x, R.top + 1, h);
      ACanvas->SetPixels(x, R.top + 2, h);
      ACanvas->SetPixels(x, R.bottom - 3, MixTwoColorsPercent(h, l, 25));
      ACanvas->SetPixels(x, R.bottom - 2, l);
      column(x, R.top + 2, R.bottom - 3, f);
    } else {
      // At a free right edge the top and bottom pixels are mixed half and half with the frame
      // colour, which softens the corner.
      ACanvas->SetPixels(x, R.top, MixTwoColorsPercent(h, f, 50));
      ACanvas->SetPixels(x, R.bottom - 2, MixTwoColorsPercent(l, f, 50));
      column(x, R.top + 1, R.bottom - 2, f);
    }
  }
}

void TcxOffice11LookAndFeelPainter::PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                       TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                       TcxButtonState AState, TAlignment AAlignmentHorz,
                                                       TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                       bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                       TColor ATextColor, TColor ABkColor) {
  PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                  AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false, false);
  // There is no pressed drawing for sections in this look, so the finished section is inverted,
  // text included.
  if (AState == cxbsPressed) InvertPressedHeader(ACanvas, R);
}

void TcxOffice11LookAndFeelPainter::PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) {
  PaintSortTriangle(ACanvas, R, SchemeFrameColor(), SchemeShadowColor(), AAscending);
}

void TcxOffice11LookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                          bool AActive) {
  TcxUltraFlatLookAndFeelPainter::PaintFilterDropButton(ACanvas, R, AState, AActive);
}

void TcxOffice11LookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                          TcxScrollBarPart APart, TcxButtonState AState) {
  // The scroll bar follows the system and not the Office palette: the native painter draws it
  // where a theme exists, the standard one elsewhere. This also skips the inherited ultra-flat
  // bar.
  if (IsThemeAvailableFor(totScrollBar))
    TcxWinXPLookAndFeelPainter::Instance()->PaintScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
  else
    TcxStandardLookAndFeelPainter::Instance()->PaintScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
}

void TcxOffice11LookAndFeelPainter::PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) {
  ACanvas->FillRectWithColor(R, ABkColor);
  Office11PaintSizeGrip(ACanvas->Handle(), R, clDefault, clDefault);
}

void TcxOffice11LookAndFeelPainter::PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                                      TcxNeighbors, const TcxStyleParams& AViewParams,
                                                      Integer AArrows, Integer AArrowInset,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The caption leaves one pixel free all round and is a plain filled area, not a header cell. The
  // arrows are still measured from the full rect.
  TRect inner = Deflated(R, 1);
  if (!DrawsOwnBackground(AOnDrawBackground, ACanvas, inner))
    ACanvas->FillWithViewParams(inner, AViewParams, TcxBorders(), clDefault, 0);
  DrawCellText(ACanvas, AText, inner, ctfCenter | ctfVCenter | ctfSingleLine, AViewParams.Font, AViewParams.TextColor);
  PaintHeaderNavigationArrows(ACanvas, R, AArrows, AArrowInset, clWindowText);
}

void TcxOffice11LookAndFeelPainter::PaintSchedulerFrame(TcxCanvas* ACanvas, const TRect& R) {
  FrameRect1(ACanvas, R, SchedulerFrameColor());
}

void TcxOffice11LookAndFeelPainter::PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                                TcxButtonState AState) {
  TcxWinXPLookAndFeelPainter::Instance()->PaintSchedulerNavigatorItem(ACanvas, R, AState);
}

void TcxOffice11LookAndFeelPainter::PaintPanelArea(TcxCanvas* ACanvas, TControl* AControl, const TRect& ABounds,
                                                   TColor AColorFrom, TColor AColorTo) {
  // clDefault as the first colour asks for a see-through panel, so the parent's picture is copied
  // in. One colour fills the panel, and two give a gradient from top to bottom.
  if (AColorFrom == clDefault)
    CopyParentImage(AControl, ACanvas, ABounds);
  else if (AColorTo == clDefault)
    ACanvas->FillRectWithColor(ABounds, AColorFrom);
  else
    PaintGradientRect(ACanvas->Handle(), ABounds, AColorFrom, AColorTo, TcxGradientDirection::Vertical);
}

TColor TcxOffice11LookAndFeelPainter::SchemeLightColor() { return Office11Color(1); }
TColor TcxOffice11LookAndFeelPainter::SchemeFrameColor() { return Office11Color(14); }
TColor TcxOffice11LookAndFeelPainter::SchemeShadowColor() { return Office11Color(15); }

TColor TcxOffice11LookAndFeelPainter::SchemeHeaderColor() {
  // The header colour is not in the palette itself but is mixed in equal parts from its first two
  // entries, so it changes with them.
  return MixTwoColorsPercent(Office11Color(0), Office11Color(1), 50);
}

// =============================================================================================
// Native painter: visual-style parts where a theme class opens, else the standard look. On this
// platform no theme class opens, so the classic drawing is what shows.

namespace {

HTHEME ThemeOf(TdxThemedObjectType AKind) { return GetThemeHandleFor(AKind); }

// The themed parts: false (and nothing drawn) when the kind's theme does not open or the call fails,
// so that every caller can fall back to its classic drawing.
bool DrawThemePart(TcxCanvas* ACanvas, TdxThemedObjectType AKind, Integer APart, Integer AState, const TRect& R) {
  HTHEME theme = ThemeOf(AKind);
  RECT r = R;
  // The theme API takes a RECT pointer, hence the local copy. The handle is tested first, so no
  // drawing call is made without a theme.
  return theme && DrawThemeBackground(theme, ACanvas->Handle(), APart, AState, &r, nullptr) == S_OK;
}

bool ThemePartSize(TdxThemedObjectType AKind, Integer APart, Integer AState, TSize& ASize) {
  HTHEME theme = ThemeOf(AKind);
  SIZE size{};
  // ASize is written only on success. Callers rely on this when they pass their own result in and
  // call the inherited method after a failure.
  if (!theme || GetThemePartSize(theme, nullptr, APart, AState, nullptr, TS_TRUE, &size) != S_OK) return false;
  ASize = size;
  return true;
}

bool ThemeColor(TdxThemedObjectType AKind, Integer APart, Integer AState, Integer AProperty, TColor& AColor) {
  HTHEME theme = ThemeOf(AKind);
  COLORREF color = 0;
  // As with the size, AColor keeps its old value when there is no answer.
  if (!theme || GetThemeColor(theme, APart, AState, AProperty, &color) != S_OK) return false;
  AColor = static_cast<TColor>(color);
  return true;
}

// The content rect of a part laid over the bounds.
bool ThemeContentRect(TdxThemedObjectType AKind, Integer APart, Integer AState, const TRect& ABounds,
                      TRect& AContent) {
  HTHEME theme = ThemeOf(AKind);
  RECT bounds = ABounds, content{};
  if (!theme || GetThemeBackgroundContentRect(theme, nullptr, APart, AState, &bounds, &content) != S_OK) return false;
  AContent = content;
  return true;
}

bool ThemePartTransparent(TdxThemedObjectType AKind, Integer APart, Integer AState) {
  HTHEME theme = ThemeOf(AKind);
  return theme && IsThemeBackgroundPartiallyTransparent(theme, APart, AState);
}

constexpr Integer TMT_BORDERCOLOR = 3801, TMT_TEXTCOLOR = 3803, TMT_FILLCOLOR = 204;

// Push-button states by button state; also used for the toolbar and tab rows below.
constexpr Integer PushButtonStates[] = {5, 1, 2, 3, 4};
// These tables are indexed by TcxButtonState in the order default, normal, hot, pressed, disabled.
// Any change to that enum has to be carried over to all of them.
constexpr Integer ToolbarStates[] = {2, 2, 5, 3, 4};
// For parts that have no default look the first entry repeats the normal state. Adding 4 to an
// entry gives the checked form for check boxes and radio buttons.
constexpr Integer ItemStates[] = {1, 1, 2, 3, 4};

}  // namespace

TcxWinXPLookAndFeelPainter* TcxWinXPLookAndFeelPainter::Instance() {
  static TcxWinXPLookAndFeelPainter painter;
  return &painter;
}

void TcxWinXPLookAndFeelPainter::PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                             const TRect& AArrowRect, bool AIsNextButton,
                                                             TcxButtonState AState) {
  // The theme's part replaces the background and frame together, so the arrow is all that remains
  // to be drawn over it.
  if (DrawThemePart(ACanvas, totTab, 1, ItemStates[AState], R))
    PaintSchedulerNavArrow(ACanvas, AArrowRect, AIsNextButton, ButtonGlyphColor(AState, clDefault));
  else
    TcxCustomLookAndFeelPainter::PaintSchedulerNavButtonFace(ACanvas, R, AArrowRect, AIsNextButton, AState);
}

TcxLookAndFeelStyle TcxWinXPLookAndFeelPainter::PainterStyle() { return lfsNative; }

TColor TcxWinXPLookAndFeelPainter::SchedulerFrameColor() {
  TColor color = clDefault;
  if (ThemeColor(totComboBox, 1, 1, TMT_BORDERCOLOR, color)) return color;
  // Without a theme answer the inherited colour, not an unset value.
  return TcxStandardLookAndFeelPainter::SchedulerFrameColor();
}

// Goes past the standard painter, which returns clWindow, to the base's colour.
TColor TcxWinXPLookAndFeelPainter::SchedulerViewColor() { return TcxCustomLookAndFeelPainter::SchedulerViewColor(); }

void TcxWinXPLookAndFeelPainter::PaintSolidArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection,
                                                 TColor AColor) {
  TcxCustomLookAndFeelPainter::PaintSolidArrow(ACanvas, R, ADirection, AColor);
}

void TcxWinXPLookAndFeelPainter::PaintArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  TcxArrowDirection ADirection, bool ABordered) {
  // The theme numbers its arrow buttons in fours by direction: up 1 to 4, down 5 to 8 and so on. A
  // hot down arrow is 4 * 1 + 2 = 6. The default state has no number of its own and counts as
  // normal.
  Integer state = 4 * ADirection + (AState == cxbsDefault ? 1 : AState);
  if (!DrawThemePart(ACanvas, totScrollBar, 1, state, R))
    TcxStandardLookAndFeelPainter::PaintArrowButton(ACanvas, R, AState, ADirection, ABordered);
}

void TcxWinXPLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (!DrawThemePart(ACanvas, totButton, 1, PushButtonStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintArrowButtonFrame(ACanvas, R, AState);
}

Integer TcxWinXPLookAndFeelPainter::ContainerFrameSize() {
  // The themed frame counts as one pixel because PaintContainerFrame lets just the outermost ring
  // through.
  return ThemeOf(totListView) ? 1 : TcxStandardLookAndFeelPainter::ContainerFrameSize();
}

void TcxWinXPLookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  if (!ThemeOf(totListView)) {
    TcxStandardLookAndFeelPainter::PaintContainerFrame(ACanvas, R);
    return;
  }
  // The theme part would also paint the inside. That area is clipped out first, and the saved DC
  // state brings the old clip region back afterwards.
  ACanvas->PushSavedDC();
  ACanvas->ClipOutRect(Deflated(R, 1));
  DrawThemePart(ACanvas, totListView, 5, 0, R);
  ACanvas->PopSavedDC();
}

void TcxWinXPLookAndFeelPainter::ButtonInGroupDrawRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex,
                                                       TRect& ADrawRect) {
  TcxStandardLookAndFeelPainter::ButtonInGroupDrawRect(R, AButtonCount, AButtonIndex, ADrawRect);
  // A button with see-through edges is drawn one pixel larger, so that adjoining buttons of a
  // group touch.
  if (ThemePartTransparent(totButton, 1, 1)) ADrawRect = GrowRect(ADrawRect, 1, 1);
}

Integer TcxWinXPLookAndFeelPainter::ButtonFrameSize(TcxButtonState AState) {
  TRect content;
  // The frame width is found by asking for the content area of a 100 x 100 sample; a content left
  // of 3 means a frame of 3.
  if (ThemeContentRect(totButton, 1, PushButtonStates[AState], TRect{0, 0, 100, 100}, content)) return content.left;
  return TcxStandardLookAndFeelPainter::ButtonFrameSize(cxbsNormal);
}

TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) {
  TColor color = clDefault;
  if (ThemeColor(totButton, 1, PushButtonStates[AState], TMT_FILLCOLOR, color)) return color;
  return TcxStandardLookAndFeelPainter::ButtonFaceColor(AState);
}

void TcxWinXPLookAndFeelPainter::FocusRectInButton(TcxCanvas* ACanvas, const TRect& R, TRect& AFocusRect) {
  if (!ThemeContentRect(totButton, 1, 1, R, AFocusRect))
    TcxStandardLookAndFeelPainter::FocusRectInButton(ACanvas, R, AFocusRect);
}

void TcxWinXPLookAndFeelPainter::GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes) {
  TRect content;
  if (ThemeContentRect(totButton, 1, 1, TRect{0, 0, 100, 100}, content)) {
    // The same sample gives all four sides: a content rect of (3, 3, 97, 97) yields 3 for each,
    // since the right and bottom are counted from 100.
    ASizes = TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
    if (ThemePartTransparent(totButton, 1, 1)) ASizes = GrowRect(ASizes, -1, -1);
    return;
  }
  // Without a theme answer the inherited sizes, not unset values.
  TcxStandardLookAndFeelPainter::GroupButtonFrameSizes(AButtonCount, AButtonIndex, ASizes);
}

Integer TcxWinXPLookAndFeelPainter::ButtonCaptionIndent() { return 2; }
Integer TcxWinXPLookAndFeelPainter::ButtonPressedShift() { return 0; }

TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) {
  TColor color = clDefault;
  if (ThemeColor(totButton, 1, PushButtonStates[AState], TMT_TEXTCOLOR, color)) return color;
  return TcxStandardLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

void TcxWinXPLookAndFeelPainter::PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption,
                                                 TcxButtonState AState, bool ABordered, TColor AFaceColor,
                                                 TColor ATextColor, bool AWordWrap) {
  if (!DrawThemePart(ACanvas, totButton, 1, PushButtonStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintButtonFace(ACanvas, R, ACaption, AState, ABordered, AFaceColor, ATextColor,
                                                   AWordWrap);
}

void TcxWinXPLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // Part 2 has state 2 for open and 1 for closed. The drawn box is clipped out as in the standard
  // look; on failure the standard method does its own clipping.
  if (DrawThemePart(ACanvas, totTreeView, 2, AExpanded ? 2 : 1, R))
    ACanvas->ClipOutRect(R);
  else
    TcxStandardLookAndFeelPainter::PaintExpandBox(ACanvas, R, AExpanded, AColor);
}

bool TcxWinXPLookAndFeelPainter::ExpandBoxPaintedFirst() { return false; }

void TcxWinXPLookAndFeelPainter::PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TcxButtonState AState) {
  if (!DrawThemePart(ACanvas, totExplorerBar, AExpanded ? 6 : 7, ItemStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintExpandToggleButton(ACanvas, R, AExpanded, AState);
}

void TcxWinXPLookAndFeelPainter::PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                     TColor AFrameColor, TColor) {
  // The themed small box is the same as the normal one, and SmallExpandBoxSize follows the same
  // test, so size and picture agree.
  if (ThemeOf(totTreeView))
    PaintExpandBox(ACanvas, R, AExpanded, clDefault);
  else
    TcxStandardLookAndFeelPainter::PaintSmallExpandBox(ACanvas, R, AExpanded, AFrameColor, clDefault);
}

Integer TcxWinXPLookAndFeelPainter::ExpandBoxSize() {
  TSize size{};
  // Only the width is used, as the box is treated as square.
  return ThemePartSize(totTreeView, 2, 1, size) ? size.cx : TcxStandardLookAndFeelPainter::ExpandBoxSize();
}

Integer TcxWinXPLookAndFeelPainter::ExpandToggleButtonSize() {
  TSize size{};
  return ThemePartSize(totExplorerBar, 7, 1, size) ? size.cx : TcxStandardLookAndFeelPainter::ExpandToggleButtonSize();
}

Integer TcxWinXPLookAndFeelPainter::SmallExpandBoxSize() {
  return ThemeOf(totTreeView) ? ExpandBoxSize() : TcxStandardLookAndFeelPainter::SmallExpandBoxSize();
}

bool TcxWinXPLookAndFeelPainter::HotTrackedButtons() { return true; }

bool TcxWinXPLookAndFeelPainter::ExpandToggleButtonContainsPoint(const TRect& R, const TPoint& P) {
  if (HTHEME theme = ThemeOf(totExplorerBar)) {
    RECT r = R;
    HRGN region = nullptr;
    // A themed button need not be rectangular, so the point is tested against its real outline.
    // The region belongs to the caller and is deleted before returning; when none is given, the
    // rect test decides.
    if (GetThemeBackgroundRegion(theme, nullptr, 7, 1, &r, &region) == S_OK && region) {
      bool inside = PtInRegion(region, P.x, P.y);
      DeleteObject(region);
      return inside;
    }
  }
  return TcxStandardLookAndFeelPainter::ExpandToggleButtonContainsPoint(R, P);
}

Integer TcxWinXPLookAndFeelPainter::CheckboxFrameSize() {
  // The themed mark includes its box, so there is no separate frame and PaintCheckbox gives the
  // mark the whole rect.
  return ThemeOf(totButton) ? 0 : TcxStandardLookAndFeelPainter::CheckboxFrameSize();
}

void TcxWinXPLookAndFeelPainter::CheckboxGlyphSize(TSize& ASize) {
  if (!ThemePartSize(totButton, 3, 5, ASize)) TcxStandardLookAndFeelPainter::CheckboxGlyphSize(ASize);
}

void TcxWinXPLookAndFeelPainter::PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                bool AChecked, TColor ATickColor) {
  // Unchecked states are 1 to 4 and checked ones 5 to 8, so a hot checked box is 2 + 4 = 6.
  if (!DrawThemePart(ACanvas, totButton, 3, ItemStates[AState] + (AChecked ? 4 : 0), R))
    TcxStandardLookAndFeelPainter::PaintCheckMark(ACanvas, R, AState, AChecked, ATickColor);
}

void TcxWinXPLookAndFeelPainter::PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // With a theme this stays empty because PaintCheckMark draws the box. It must use the same test
  // as CheckboxFrameSize, or the frame would be missing or doubled.
  if (!ThemeOf(totButton)) TcxStandardLookAndFeelPainter::PaintCheckboxFrame(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y,
                                                       TcxButtonState AState, bool AChecked, bool AFocused,
                                                       TColor ABkColor, bool AIsDesigning) {
  TSize size;
  // The size has to be known first, since the theme draws into a rect while the caller gives only
  // a corner.
  RadioButtonGlyphSize(size);
  // Without a theme the radio button is drawn as the standard painter's, never left out.
  if (!DrawThemePart(ACanvas, totButton, 2, ItemStates[AState] + (AChecked ? 4 : 0), RectFromBounds(X, Y, size.cx, size.cy)))
    TcxStandardLookAndFeelPainter::PaintRadioButtonGlyph(ACanvas, X, Y, AState, AChecked, AFocused, ABkColor,
                                                         AIsDesigning);
}

void TcxWinXPLookAndFeelPainter::RadioButtonGlyphSize(TSize& ASize) {
  if (!ThemePartSize(totButton, 2, 1, ASize)) TcxStandardLookAndFeelPainter::RadioButtonGlyphSize(ASize);
}

void TcxWinXPLookAndFeelPainter::PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                 TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                                 TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                 bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                 TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast,
                                                 bool AIsGroup) {
  // Headers have no default or disabled look of their own; both use the normal state.
  static constexpr Integer headerStates[] = {1, 1, 2, 3, 1};
  HTHEME theme = ThemeOf(totHeader);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz,
                                                   AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont,
                                                   ATextColor, ABkColor, AOnDrawBackground, AIsLast, AIsGroup);
    return;
  }
  Integer state = headerStates[AState];
  Integer scheme = Office11SchemeIndex();
  // Part 3 is a separate end piece for the last header. It is used just in the normal state and
  // under two of the colour schemes; in other cases the last header looks like the rest.
  Integer part = AIsLast && state == 1 && (scheme == 1 || scheme == 2) ? 3 : 1;
  DrawThemePart(ACanvas, totHeader, part, state, R);
  TRect textRect = AState == cxbsPressed ? ShiftRect(ATextRect, 1, 1) : ATextRect;
  // Text that is too long, or shifted by the press, is held inside the header. The clip is undone
  // right after the text.
  ACanvas->PushSavedDC();
  ACanvas->ClipToRect(R);
  PaintThemedText(ACanvas, theme, part, state, R, textRect, AAlignmentHorz, AAlignmentVert, AMultiLine,
                  AShowEndEllipsis, false, AText, AFont, ATextColor, ABkColor);
  ACanvas->PopSavedDC();
}

void TcxWinXPLookAndFeelPainter::InvertPressedHeader(TcxCanvas*, const TRect&) {}

void TcxWinXPLookAndFeelPainter::PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                    TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                    TcxButtonState AState, TAlignment AAlignmentHorz,
                                                    TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                    bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                    TColor ATextColor, TColor ABkColor) {
  // The button colour goes under the header, so any spot that the header's drawing leaves open
  // shows this and not old pixels.
  ACanvas->FillRectWithColor(R, clBtnFace);
  PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                  AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false, false);
}

void TcxWinXPLookAndFeelPainter::PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) {
  // The ultra-flat painter's arrow is used, and SortArrowSize returns the same 7 x 8 as there. The
  // triangle itself is measured by that painter's method.
  TcxUltraFlatLookAndFeelPainter::Instance()->PaintSortArrow(ACanvas, R, AAscending);
}

Integer TcxWinXPLookAndFeelPainter::HeaderFrameSize() {
  TRect content;
  // The left and top margins of the sample may differ, and their average serves for all sides.
  if (ThemeContentRect(totHeader, 1, 1, TRect{0, 0, 100, 100}, content)) return (content.left + content.top) / 2;
  return TcxStandardLookAndFeelPainter::HeaderFrameSize();
}

Integer TcxWinXPLookAndFeelPainter::HeaderSectionFrameSize(TcxButtonState) { return HeaderFrameSize(); }

void TcxWinXPLookAndFeelPainter::HeaderSectionInnerRect(const TRect& ABounds, TcxButtonState AState, TRect& AInner) {
  // The inner rect ignores the pressed state when themed, as the frame has one width for every
  // state.
  if (ThemeOf(totHeader))
    AInner = Deflated(ABounds, HeaderFrameSize());
  else
    TcxStandardLookAndFeelPainter::HeaderSectionInnerRect(ABounds, AState, AInner);
}

bool TcxWinXPLookAndFeelPainter::HeaderThemedFlag() { return true; }
void TcxWinXPLookAndFeelPainter::SortArrowSize(TPoint& ASize) { ASize = TPoint{7, 8}; }

void TcxWinXPLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME theme = ThemeOf(totEdit);
  RECT r = R, content{};
  // The edge is drawn by the theme API; a missing theme or a failed call leads to the standard
  // raised edge.
  if (!theme || DrawThemeEdge(theme, ACanvas->Handle(), 0, 0, &r, BDR_RAISEDINNER, BF_RECT, &content) != S_OK)
    TcxStandardLookAndFeelPainter::PaintFooterPanelFrame(ACanvas, R);
}

void TcxWinXPLookAndFeelPainter::PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 const String& AText, TFont* AFont, TColor ATextColor,
                                                 TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  HTHEME theme = ThemeOf(totTrackBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintFooterCell(ACanvas, R, AAlignmentHorz, AAlignmentVert, AMultiLine, AText,
                                                   AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  // The footer cell borrows a part of the track-bar theme as its sunken field. FooterCellFrameSize
  // and FooterCellSpacing ask the same theme, so measurements and drawing stay together.
  DrawThemePart(ACanvas, totTrackBar, 1, 1, R);
  TRect textRect;
  FooterCellTextRect(R, textRect);
  PaintThemedText(ACanvas, theme, 1, 1, R, textRect, AAlignmentHorz, AAlignmentVert, AMultiLine, false, false, AText,
                  AFont, ATextColor, ABkColor);
}

Integer TcxWinXPLookAndFeelPainter::FooterPanelFrameSize() {
  return ThemeOf(totEdit) ? 1 : TcxStandardLookAndFeelPainter::FooterPanelFrameSize();
}

Integer TcxWinXPLookAndFeelPainter::FooterCellFrameSize() {
  TRect content;
  if (ThemeContentRect(totTrackBar, 1, 1, TRect{0, 0, 100, 100}, content)) return content.left;
  return TcxStandardLookAndFeelPainter::FooterCellFrameSize();
}

Integer TcxWinXPLookAndFeelPainter::FooterCellSpacing() {
  return ThemeOf(totTrackBar) ? 1 : TcxStandardLookAndFeelPainter::FooterCellSpacing();
}

bool TcxWinXPLookAndFeelPainter::FooterCellsPaintedFirst() { return false; }

void TcxWinXPLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // Part 19 of the window theme is the close button, cross included, so nothing more is drawn over
  // it.
  if (!DrawThemePart(ACanvas, totWindow, 19, ItemStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintCloseButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       bool AActive) {
  if (!DrawThemePart(ACanvas, totComboBox, 1, ItemStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintFilterDropButton(ACanvas, R, AState, AActive);
}

void TcxWinXPLookAndFeelPainter::FilterActivateBoxSize(TPoint& ASize) {
  TSize size{};
  // Same part and state as CheckboxGlyphSize, because the activate box is drawn as a check box.
  if (ThemePartSize(totButton, 3, 5, size))
    ASize = TPoint{size.cx, size.cy};
  else
    TcxStandardLookAndFeelPainter::FilterActivateBoxSize(ASize);
}

void TcxWinXPLookAndFeelPainter::CloseButtonSize(TPoint& ASize) {
  TSize size{};
  if (ThemePartSize(totWindow, 19, 1, size))
    ASize = TPoint{size.cx + 4, size.cy + 4};
  else
    TcxStandardLookAndFeelPainter::CloseButtonSize(ASize);
}

void TcxWinXPLookAndFeelPainter::PaintTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                              const String& AText, TcxButtonState AState, bool AVertical,
                                              TFont* AFont, TColor ATextColor, TColor ABkColor, bool AShowPrefix) {
  // The themed tab (with its turned bitmap for vertical tabs) can only be drawn where a theme opens.
  if (!ThemeOf(totTab))
    TcxStandardLookAndFeelPainter::PaintTabItem(ACanvas, R, ABorders, AText, AState, AVertical, AFont, ATextColor,
                                                ABkColor, AShowPrefix);
}

void TcxWinXPLookAndFeelPainter::PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders,
                                               bool AVertical) {
  if (!ThemeOf(totTab)) TcxStandardLookAndFeelPainter::PaintTabFrame(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                               bool AVertical) {
  if (!ThemeOf(totTab)) TcxStandardLookAndFeelPainter::PaintTabStrip(ACanvas, R, ABorders, AVertical);
}

bool TcxWinXPLookAndFeelPainter::TabPaintingSupported(bool AVertical) {
  return ThemeOf(totTab) ? true : TcxStandardLookAndFeelPainter::TabPaintingSupported(AVertical);
}

bool TcxWinXPLookAndFeelPainter::TabHotTracking(bool AVertical) {
  return ThemeOf(totTab) ? true : TcxStandardLookAndFeelPainter::TabHotTracking(AVertical);
}

Integer TcxWinXPLookAndFeelPainter::TabFrameSize(bool AVertical) {
  return ThemeOf(totTab) ? 1 : TcxStandardLookAndFeelPainter::TabFrameSize(AVertical);
}

void TcxWinXPLookAndFeelPainter::PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind,
                                                    TColor ABkColor,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The default cell with the flat painter's frame.
  TcxFlatLookAndFeelPainter::Instance()->TcxCustomLookAndFeelPainter::PaintIndicatorCell(ACanvas, R, AKind, ABkColor,
                                                                                         AOnDrawBackground);
}

Integer TcxWinXPLookAndFeelPainter::ScrollThumbMinSize(bool AVertical) {
  // The gripper's minimum size can only be read where the scroll-bar theme opens.
  return TcxStandardLookAndFeelPainter::ScrollThumbMinSize(AVertical);
}

void TcxWinXPLookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TcxScrollBarPart APart, TcxButtonState AState) {
  if (IsEmptyRect(R)) return;
  if (!ThemeOf(totScrollBar)) {
    TcxStandardLookAndFeelPainter::PaintScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
    return;
  }
  switch (APart) {
    case sbpLineUp:
    case sbpLineDown: PaintArrowButton(ACanvas, R, AState, ScrollBarArrowDirection(AHorizontal, APart), true); break;
    case sbpThumbnail:
      // The thumb's body comes first and the gripper over it. The gripper has one state, and
      // horizontal and vertical bars use different parts for both.
      DrawThemePart(ACanvas, totScrollBar, AHorizontal ? 2 : 3, ItemStates[AState], R);
      DrawThemePart(ACanvas, totScrollBar, AHorizontal ? 8 : 9, 0, R);
      break;
    case sbpPageUp:
    case sbpPageDown: {
      // The page areas are numbered in pairs: 4 and 5 for a horizontal bar, 6 and 7 for a vertical
      // one, with the second of each pair for page down.
      Integer part = (AHorizontal ? 4 : 6) + (APart == sbpPageDown ? 1 : 0);
      DrawThemePart(ACanvas, totScrollBar, part, ItemStates[AState], R);
      break;
    }
    case sbpNone: break;
  }
}

void TcxWinXPLookAndFeelPainter::PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                                   TcxNeighbors ANeighbors, const TcxStyleParams& AViewParams,
                                                   Integer AArrows, Integer AArrowInset,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The month without a right neighbour is passed as the last header, which lets PaintHeaderCell
  // choose the end piece.
  PaintHeaderCell(ACanvas, R, R, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
                  AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
                  !ANeighbors.Contains(nRight), false);
  PaintHeaderNavigationArrows(ACanvas, R, AArrows, AArrowInset, clWindowText);
}

void TcxWinXPLookAndFeelPainter::PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                          const TRect& AProgressRect,
                                                          const TcxStyleParams& AViewParams, bool AFlat) {
  // The filled part is themed only if the bar behind it was, so the two styles are not mixed.
  if (DrawThemePart(ACanvas, totProgress, 1, 0, ABounds))
    DrawThemePart(ACanvas, totProgress, 3, 0, AProgressRect);
  else
    TcxStandardLookAndFeelPainter::PaintAppointmentProgress(ACanvas, ABounds, AProgressRect, AViewParams, AFlat);
}

// One pixel more than the base, which leaves room for the themed bar's thicker edge.
void TcxWinXPLookAndFeelPainter::AppointmentProgressMargins(TRect& AMargins) { AMargins = TRect{3, 3, 3, 3}; }

void TcxWinXPLookAndFeelPainter::PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                             TcxButtonState AState) {
  if (!DrawThemePart(ACanvas, totToolBar, 1, ToolbarStates[AState], R))
    TcxStandardLookAndFeelPainter::PaintSchedulerNavigatorItem(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R,
                                                             const TcxStyleParams& AViewParams, bool AIsHorizontal) {
  // The line colour comes from the combo-box theme through SchedulerFrameColor. When either theme
  // is missing the standard splitter is drawn whole.
  if (!ThemeOf(totListView) || !ThemeOf(totComboBox)) {
    TcxStandardLookAndFeelPainter::PaintSchedulerSplitterFrame(ACanvas, R, AViewParams, AIsHorizontal);
    return;
  }
  TRect r = R;
  TColor border = SchedulerFrameColor();
  PaintSplitterLines(ACanvas, r, AIsHorizontal, border, border);
  ACanvas->FillWithViewParams(r, AViewParams, TcxBorders(), clDefault, 0);
}

void TcxWinXPLookAndFeelPainter::PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) {
  if (!ThemeOf(totScrollBar)) {
    TcxStandardLookAndFeelPainter::PaintSizeGripArea(ACanvas, R, ABkColor);
    return;
  }
  // The background goes first because the grip covers just part of the corner.
  ACanvas->FillRectWithColor(R, ABkColor);
  DrawThemePart(ACanvas, totScrollBar, 10, 1, R);
}

void TcxWinXPLookAndFeelPainter::PaintPanelArea(TcxCanvas* ACanvas, TControl* AControl, const TRect& ABounds,
                                                TColor AColorFrom, TColor) {
  // clDefault shows the parent through the panel. A second colour is not used, so there is no
  // gradient in this look.
  if (AColorFrom == clDefault)
    CopyParentImage(AControl, ACanvas, ABounds);
  else
    ACanvas->FillRectWithColor(ABounds, AColorFrom);
}

void TcxWinXPLookAndFeelPainter::PaintThemedText(TcxCanvas* ACanvas, HTHEME ATheme, Integer APartId,
                                                 Integer AStateId, const TRect&, const TRect& ATextRect,
                                                 TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                 bool AMultiLine, bool AShowEndEllipsis, bool AShowPrefix,
                                                 const String& AText, TFont* AFont, TColor ATextColor, TColor) {
  if (AText.empty() || !ATheme) return;
  if (AFont) ACanvas->SetFont(AFont);
  // Sets the font colour for code that reads it from the canvas; clDefault leaves it alone.
  if (ATextColor != clDefault) ACanvas->Font()->SetColor(ATextColor);
  TRect r = ATextRect;
  TcxCanvasText flags = TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
  // GDI centres or bottom-aligns single lines only, so wrapped text is measured at the rect's
  // width and its top is moved by hand. In a rect from 0 to 40 a text 26 high starts at 7 when
  // centred and at 14 at the bottom. Text aligned to the top needs none of this.
  if (AMultiLine && AAlignmentVert != vaTop) {
    TRect measured = RectFromCoords(0, 0, GetRectWidth(r), 0);
    ACanvas->MeasureTextRect(AText, measured, ctfLeft | ctfTop | ctfWordBreak);
    Integer h = GetRectHeight(measured);
    r.top = AAlignmentVert == vaBottom ? r.bottom - h : (r.top + r.bottom - h) / 2;
  }
  UINT format = CanvasFlagsToDrawTextFlags(flags) | DT_EDITCONTROL;
  // Without this flag an ampersand in a caption would vanish and underline the next letter.
  if (!AShowPrefix) format |= DT_NOPREFIX;
  RECT rr = r;
  DrawThemeText(ATheme, ACanvas->Handle(), APartId, AStateId, AText.c_str(), -1, format, 0, &rr);
}

// =============================================================================================
// Registry of painters chosen by name

TcxExtendedStylePainterInfo::TcxExtendedStylePainterInfo(const String& AName, TcxCustomLookAndFeelPainterClass APainter,
                                                         std::unique_ptr<TObject> APainterInfo)
    : FPainterInfo(std::move(APainterInfo)), FName(AName), FPainter(APainter) {}

TcxExtendedStylePainterInfo* TcxExtendedStylePainters::Items(Integer Index) const {
  return static_cast<TcxExtendedStylePainterInfo*>(ItemAt(Index));
}

Integer TcxExtendedStylePainters::IndexOfName(const String& AName, TcxExtendedStylePainterInfo*& AEntry) const {
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), AName)) {
      AEntry = Items(i);
      return i;
    }
  // On failure the entry is null and the result is -1, so a caller can test either.
  AEntry = nullptr;
  return -1;
}

bool TcxExtendedStylePainters::RegisterPainter(const String& AName, TcxCustomLookAndFeelPainterClass APainter,
                                               std::unique_ptr<TObject>&& APainterInfo) {
  TcxExtendedStylePainterInfo* entry = nullptr;
  // A name in use is refused and nothing changes. APainterInfo is moved from only below this line,
  // so after a refusal the caller still owns it.
  if (IndexOfName(AName, entry) >= 0) return false;
  Add(new TcxExtendedStylePainterInfo(AName, APainter, std::move(APainterInfo)));
  // Sorted after each addition, so that an index runs in name order. Existing indexes may shift,
  // and a caller should not keep one across a registration.
  Sort([](void* A, void* B) {
    return AnsiCompareStr(static_cast<TcxExtendedStylePainterInfo*>(A)->Name(),
                          static_cast<TcxExtendedStylePainterInfo*>(B)->Name());
  });
  // Listeners are told last, when the new entry can already be found by name.
  NotifyListeners(APainter);
  return true;
}

bool TcxExtendedStylePainters::UnregisterPainter(const String& AName) {
  TcxExtendedStylePainterInfo* entry = nullptr;
  Integer index = IndexOfName(AName, entry);
  if (index < 0) return false;
  // Keeps the entry alive after it has left the list, because its painter class is still needed
  // for the notice. It is freed on return.
  std::unique_ptr<TcxExtendedStylePainterInfo> owned(entry);
  Delete(index);
  NotifyListeners(owned->Painter());
  return true;
}

bool TcxExtendedStylePainters::PainterByName(const String& AName, TcxCustomLookAndFeelPainterClass& APainter) const {
  TcxExtendedStylePainterInfo* entry = nullptr;
  if (IndexOfName(AName, entry) < 0) return false;
  // APainter is left untouched when the name is unknown, so a caller can set a default beforehand.
  APainter = entry->Painter();
  return true;
}

bool TcxExtendedStylePainters::NameOfPainter(TcxCustomLookAndFeelPainterClass APainter, String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Painter() == APainter) {
      AName = Items(i)->Name();
      return true;
    }
  AName.clear();
  return false;
}

bool TcxExtendedStylePainters::LookupPainterInfo(TcxCustomLookAndFeelPainterClass APainter,
                                                 TObject*& APainterInfo) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Painter() == APainter) {
      // True means that the painter is registered, even when the info is null because none was
      // given.
      APainterInfo = Items(i)->PainterInfo();
      return true;
    }
  APainterInfo = nullptr;
  return false;
}

void TcxExtendedStylePainters::AttachListener(IcxPainterChangeListener* AListener) {
  // Null is ignored and a listener already present is not added again, so one detach is enough to
  // remove it.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TcxExtendedStylePainters::DetachListener(IcxPainterChangeListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TcxExtendedStylePainters::NotifyListeners(TcxCustomLookAndFeelPainterClass APainter) {
  // From the last to the first; a listener may leave the list while it is told.
  for (size_t i = FListeners.size(); i > 0; --i) {
    // When a listener removes others, the list may now be shorter than i; those places are
    // skipped. With three listeners and two gone during the first call, i = 2 is passed over and i
    // = 1 is still told.
    if (i > FListeners.size()) continue;
    FListeners[i - 1]->PainterChanged(APainter);
  }
}

// Null before start-up and after shutdown, so callers have to check the result.
TcxExtendedStylePainters* ExtendedStylePainterRegistry() { return Unit ? Unit->Registry.get() : nullptr; }

// =============================================================================================
// Radio-button images

namespace {

// Pixel classes of the measured glyph.
enum TRadioPixel : Byte { rpOutside, rpOuterUpper, rpOuterLower, rpInnerUpper, rpInnerLower, rpInterior, rpDot };

// The shape of the radio glyph without colours: each cell names the zone it belongs to, and
// RadioColorMap supplies a colour for each zone. One pattern therefore serves all kinds and
// states.
struct TRadioPattern {
  Integer Width = 0, Height = 0;
  // Where the glyph starts within the system's check-box cell. Dot is measured in cell coordinates
  // and has to be moved back by this before it is drawn into the glyph.
  TPoint Offset{0, 0};
  TRect Dot{0, 0, 0, 0};
  std::vector<Byte> Cells;  // Height rows of Width classes
  // Leads from a combination number to an index in the image list; -1 marks a combination without
  // an image.
  std::vector<Integer> IndexMap;
  Byte& At(Integer Row, Integer Col) { return Cells[static_cast<size_t>(Row * Width + Col)]; }
};


TSize SystemCheckBoxCell() {
  TSize cell{13, 13};
  if (HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES))) {
    BITMAP data{};
    // The system bitmap holds four columns and three rows of boxes, so a cell is a quarter of its
    // width and a third of its height. 13 x 13 remains if the bitmap cannot be loaded.
    if (GetObject(bitmap, sizeof(data), &data)) cell = TSize{data.bmWidth / 4, data.bmHeight / 3};
    DeleteObject(bitmap);
  }
  return cell;
}

std::unique_ptr<TBitmap> NewPixelBitmap(Integer AWidth, Integer AHeight, TColor AFill) {
  auto bitmap = std::make_unique<TBitmap>();
  // 32 bits per pixel keep the colours exact when they are read back, whatever the screen's depth.
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(AWidth, AHeight);
  bitmap->Canvas()->Brush()->SetColor(AFill);
  bitmap->Canvas()->FillRect(RectFromCoords(0, 0, AWidth, AHeight));
  return bitmap;
}

// Only the three colour bytes are compared, so anything in the top byte does not matter.
bool IsBlack(TBitmap* ABitmap, Integer X, Integer Y) { return (ABitmap->Canvas()->Pixels(X, Y) & 0xFFFFFF) == 0; }

// The round rectangle that stands for the glyph's ring and dot.
void RoundGlyph(TCanvas* ACanvas, const TRect& R, Integer W, Integer H, bool AFilled) {
  ACanvas->Pen()->SetColor(clBlack);
  ACanvas->Brush()->SetColor(clBlack);
  ACanvas->Brush()->SetStyle(AFilled ? bsSolid : bsClear);
  // Corner ellipses nearly as large as the glyph turn the rectangle into a circle. The same size
  // is used for the ring, the dot and the mask, so their outlines fit one another.
  ACanvas->RoundRect(R.left, R.top, R.right, R.bottom, W - 1, H - 1);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Measures the platform's radio drawing and classifies the glyph's pixels.
void MeasureRadioGlyph(TRadioPattern& P) {
  TSize cell = SystemCheckBoxCell();
  auto probe = NewPixelBitmap(cell.cx, cell.cy, clBlack);
  RECT r{0, 0, cell.cx, cell.cy};
  // The mask drawing leaves the glyph's own area black. Counting the columns and rows that hold a
  // black pixel gives the size, and the first of each gives the offset.
  DrawFrameControl(probe->Canvas()->Handle(), &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  Integer left = -1, top = -1, width = 0, height = 0;
  for (Integer x = 0; x < cell.cx; ++x)
    for (Integer y = 0; y < cell.cy; ++y)
      if (IsBlack(probe.get(), x, y)) {
        if (left < 0) left = x;
        ++width;
        break;
      }
  for (Integer y = 0; y < cell.cy; ++y)
    for (Integer x = 0; x < cell.cx; ++x)
      if (IsBlack(probe.get(), x, y)) {
        if (top < 0) top = y;
        ++height;
        break;
      }
  // If nothing black was found the whole cell is taken as the glyph, so later sizes are never zero
  // because of a failed measurement.
  if (width == 0 || height == 0) {
    left = top = 0;
    width = cell.cx;
    height = cell.cy;
  }
  P.Width = width;
  P.Height = height;
  P.Offset = TPoint{left, top};

  probe->Canvas()->Brush()->SetColor(clBlack);
  probe->Canvas()->FillRect(RectFromCoords(0, 0, cell.cx, cell.cy));
  DrawFrameControl(probe->Canvas()->Handle(), &r, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  COLORREF dot = ColorToRGB(clWindowText);
  // Points outside the cell count as not dot, which is what stops the walks below at the border.
  auto isDot = [&](Integer x, Integer y) {
    return x >= 0 && y >= 0 && x < cell.cx && y < cell.cy &&
           static_cast<COLORREF>(probe->Canvas()->Pixels(x, y) & 0xFFFFFF) == dot;
  };
  // The starting point lies near the glyph's middle, a little above it, where a checked button has
  // its dot. From here the walk goes up and down, and then left and right along the dot's middle
  // row.
  Integer cx = left + width / 2 - 1, cy = top + height / 2 - 2;
  Integer y = cy;
  while (isDot(cx, y - 1)) --y;
  Integer dotTop = y;
  y = dotTop;
  while (isDot(cx, y + 1)) ++y;
  // One beyond the last row, as the lower edge of a rect. If the starting pixel is not part of a
  // dot, the result is still one pixel in size.
  Integer dotBottom = y + 1;
  Integer midRow = (dotTop + dotBottom) / 2;
  Integer x = cx;
  while (isDot(x - 1, midRow)) --x;
  Integer dotLeft = x;
  x = cx;
  while (isDot(x + 1, midRow)) ++x;
  P.Dot = RectFromCoords(dotLeft, dotTop, x + 1, dotBottom);
}

bool BelowAntiDiagonal(const TRadioPattern& P, Integer Row, Integer Col) {
  // Compares the slopes in whole numbers, without dividing. For a 12 x 12 glyph it is true when
  // row + column is greater than 11, the lower right half, which is the side away from the light.
  return (P.Height - 1) * (P.Width - Col - 1) < Row * (P.Width - 1);
}

void BuildRadioPattern(TRadioPattern& P) {
  Integer W = P.Width, H = P.Height;
  // The classes are filled in order, each step relying on the one before: ring, interior, inner
  // ring, and dot. Cells that no step reaches stay outside.
  P.Cells.assign(static_cast<size_t>(W * H), rpOutside);
  auto ring = NewPixelBitmap(W, H, clWhite);
  RoundGlyph(ring->Canvas(), RectFromCoords(0, 0, W, H), W, H, false);
  for (Integer i = 0; i < H; ++i)
    for (Integer j = 0; j < W; ++j)
      if (IsBlack(ring.get(), j, i)) P.At(i, j) = BelowAntiDiagonal(P, i, j) ? rpOuterLower : rpOuterUpper;

  auto isOuter = [&](Integer i, Integer j) { return P.At(i, j) == rpOuterUpper || P.At(i, j) == rpOuterLower; };
  for (Integer i = 1; i <= H - 2; ++i) {
    // Fills each row from the middle to both sides until it meets the ring. Starting inside means
    // that no pixel beyond the ring is touched.
    for (Integer j = W / 2 - 1; j >= 0 && P.At(i, j) == rpOutside; --j) P.At(i, j) = rpInterior;
    for (Integer j = W / 2; j < W && P.At(i, j) == rpOutside; ++j) P.At(i, j) = rpInterior;
  }

  auto innerClass = [&](Integer i, Integer j) -> Byte {
    // The same diagonal test as for the outer ring, but a cell exactly on the diagonal goes to the
    // lower class in the right half and to the upper one in the left half.
    Integer a = (H - 1) * (W - j - 1), b = (W - 1) * i;
    if (a != b) return a < b ? rpInnerLower : rpInnerUpper;
    return j > W / 2 - 1 ? rpInnerLower : rpInnerUpper;
  };
  // Walks from the middle toward the ring: the last cell before it joins the inner ring, and every
  // walked cell does on the first and last line.
  auto walk = [&](Integer start, Integer step, Integer limit, bool wholeLine, auto cellAt) {
    Integer last = -1;
    for (Integer k = start; k >= 0 && k < limit; k += step) {
      auto [i, j] = cellAt(k);
      if (isOuter(i, j)) break;
      // Inner-ring cells may be walked over again, since rows and columns are both scanned and
      // meet in the same cells.
      if (P.At(i, j) != rpInterior && P.At(i, j) != rpInnerUpper && P.At(i, j) != rpInnerLower) break;
      if (wholeLine) P.At(i, j) = innerClass(i, j);
      last = k;
    }
    // No cell is marked when the walk stopped at its first step.
    if (last >= 0) {
      auto [i, j] = cellAt(last);
      P.At(i, j) = innerClass(i, j);
    }
  };
  for (Integer i = 1; i <= H - 2; ++i) {
    bool edge = i == 1 || i == H - 2;
    auto cell = [i](Integer k) { return std::pair<Integer, Integer>{i, k}; };
    walk(W / 2 - 1, -1, W, edge, cell);
    walk(W / 2, 1, W, edge, cell);
  }
  // The columns find the inner-ring cells that the rows missed, where the ring runs nearly level.
  for (Integer j = 1; j <= W - 2; ++j) {
    bool edge = j == 1 || j == W - 2;
    auto cell = [j](Integer k) { return std::pair<Integer, Integer>{k, j}; };
    walk(H / 2 - 1, -1, H, edge, cell);
    walk(H / 2, 1, H, edge, cell);
  }

  // The dot is drawn last and takes over whatever class the cells had. Its rect is first moved
  // from cell to glyph coordinates.
  auto dot = NewPixelBitmap(W, H, clWhite);
  RoundGlyph(dot->Canvas(), ShiftRect(P.Dot, -P.Offset.x, -P.Offset.y), W, H, true);
  for (Integer i = 0; i < H; ++i)
    for (Integer j = 0; j < W; ++j)
      if (IsBlack(dot.get(), j, i)) P.At(i, j) = rpDot;
}

TRadioPattern& SharedRadioPattern() {
  // Measured and built once, then kept until shutdown. System colour changes alter only the
  // images, not this shape.
  if (!U().RadioPattern) {
    U().RadioPattern = std::make_unique<TRadioPattern>();
    MeasureRadioGlyph(*U().RadioPattern);
    BuildRadioPattern(*U().RadioPattern);
  }
  return *U().RadioPattern;
}

Integer CombinationOf(Integer AKind, TcxButtonState AState, bool AChecked, bool AFocused, bool AIsDesigning) {
  // Each property has its own place in the number: state 0 to 3, checked 4, kind 8 to 24,
  // designing 32 and focused 64. A hot, checked, focused button of kind 2 is 1 + 4 + 16 + 64 = 85.
  // The largest is 127. The default state would give -1 in the first place and must be replaced or
  // refused beforehand.
  return (AState - 1) + 4 * AChecked + 8 * AKind + 32 * AIsDesigning + 64 * AFocused;
}

TColor RadioBodyColor(Integer AKind, TcxButtonState AState) {
  // Office 11 takes the colour of its own buttons for every state but normal, so a radio button
  // lights up as they do.
  if (AKind == 3)
    return AState == cxbsNormal ? clWindow : TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(AState);
  if (AState == cxbsDisabled) return clBtnFace;
  if (AKind == 2) {
    if (AState == cxbsHot) return PaleHighlightColor();
    if (AState == cxbsPressed) return LightHighlightColor();
    return clWindow;
  }
  return AState == cxbsPressed ? clBtnFace : clWindow;
}

std::array<TColor, 7> RadioColorMap(Integer AKind, TcxButtonState AState, bool AChecked, bool AFocused,
                                    bool AIsDesigning) {
  bool disabled = AState == cxbsDisabled;
  TColor body = RadioBodyColor(AKind, AState);
  // An unchecked button paints its dot in the body colour, so one pattern serves both cases.
  TColor dot = body;
  if (AChecked) dot = !disabled ? clWindowText : AKind == 3 ? Office11Color(31) : clBtnShadow;
  // The order is that of TRadioPixel: outside, outer upper and lower, inner upper and lower,
  // interior, dot. The outside is black and is hidden by the mask. Kind 0 uses this list as it
  // stands.
  std::array<TColor, 7> map{clBlack, clBtnShadow, clBtnHighlight, cl3DLight, cl3DLight, body, dot};
  switch (AKind) {
    case 1: map[3] = cl3DDkShadow; break;
    case 2: {
      // In design mode the ultra-flat ring stays lit unless the button is disabled, in the same
      // colour as under the mouse.
      bool lit = AFocused || AState == cxbsHot || AState == cxbsPressed || (AIsDesigning && !disabled);
      map[1] = map[2] = lit ? clHighlight : clBtnShadow;
      // The inner ring disappears into the body, which leaves a thin single outline.
      map[3] = map[4] = body;
      break;
    }
    case 3: {
      // Disabled is tested before the rest, so a focused but disabled button is not highlighted.
      TColor ring = disabled ? Office11Color(31)
                    : AFocused || AState == cxbsHot || AState == cxbsPressed || AIsDesigning ? Office11Color(21)
                                                                                            : clBtnText;
      map[1] = map[2] = ring;
      map[3] = map[4] = body;
      break;
    }
    default: break;
  }
  return map;
}

}  // namespace

TcxRadioButtonImageList::TcxRadioButtonImageList() {
  TRadioPattern& p = SharedRadioPattern();
  FImageList = std::make_unique<TImageList>(nullptr);
  // The size is set before anything is added, because a later change of cell size would empty the
  // list.
  FImageList->SetWidth(p.Width);
  FImageList->SetHeight(p.Height);
  FImageList->SetMasked(true);
  FImageList->SetImageType(itImage);
  FImageList->SetAllocBy(128);  // room for every image at once: the list never grows while building
  FButtonMask = std::make_unique<TBitmap>();
  FButtonMask->SetMonochrome(true);
  FButtonMask->SetSize(p.Width, p.Height);
  TCanvas* c = FButtonMask->Canvas();
  // White marks the transparent surroundings and the filled circle is black, which is opaque. All
  // images share this mask, as they differ in colour only.
  c->Brush()->SetColor(clWhite);
  c->FillRect(RectFromCoords(0, 0, p.Width, p.Height));
  RoundGlyph(c, RectFromCoords(0, 0, p.Width, p.Height), p.Width, p.Height, true);
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

void TcxRadioButtonImageList::BuildImages() {
  // A filled list is left alone, so RebuildImages has to clear it first.
  if (FImageList->Count() > 0) return;
  TRadioPattern& p = SharedRadioPattern();
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(p.Width, p.Height);
  // The nesting follows the weights in CombinationOf, from focused down to state, so images are
  // added in rising order of their combination. Two, two, four, two and four steps make the 128
  // that AllocBy has made room for.
  for (Integer focused = 0; focused <= 1; ++focused)
    for (Integer designing = 0; designing <= 1; ++designing)
      for (Integer kind = 0; kind <= 3; ++kind)
        for (Integer checked = 0; checked <= 1; ++checked)
          for (Integer state = cxbsNormal; state <= cxbsDisabled; ++state) {
            auto map = RadioColorMap(kind, static_cast<TcxButtonState>(state), checked, focused, designing);
            uint32_t pixels[7];
            // The seven colours are turned into pixel values once per image. The top byte stays
            // zero, and the shape comes from the mask.
            for (size_t k = 0; k < 7; ++k) pixels[k] = ColorToPixel(map[k], 0) & 0xFFFFFF;
            for (Integer row = 0; row < p.Height; ++row) {
              // Each row is written straight as 32-bit values, which holds only because the bitmap
              // was set to pf32bit.
              auto* line = static_cast<uint32_t*>(image.ScanLine(row));
              for (Integer col = 0; col < p.Width; ++col) line[col] = pixels[p.At(row, col)];
            }
            Integer index = FImageList->Add(&image, FButtonMask.get());
            Integer combination =
                CombinationOf(kind, static_cast<TcxButtonState>(state), checked, focused, designing);
            // Grows the map when needed and fills new places with -1, so that a missing image is
            // recognised as such.
            if (static_cast<Integer>(p.IndexMap.size()) <= combination) p.IndexMap.resize(combination + 1, -1);
            p.IndexMap[combination] = index;
          }
}

void TcxRadioButtonImageList::RebuildImages() {
  // The pattern is kept. Only the colours are looked up again, and the index map is overwritten as
  // the images are added.
  FImageList->Clear();
  BuildImages();
}

void TcxRadioButtonImageList::PaintGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TColor ABkColor, Integer AKind,
                                         TcxButtonState AState, bool AChecked, bool AFocused, bool AIsDesigning) {
  // No image exists for the default state: it is drawn as the normal one.
  if (AState == cxbsDefault) AState = cxbsNormal;
  Integer index = ImageIndexFor(AKind, AState, AChecked, AFocused, AIsDesigning);
  if (index < 0) return;
  // clNone, like clDefault, asks for no background: the glyph goes over what is already there.
  if (ABkColor == clDefault || ABkColor == clNone) {
    ACanvas->DrawImageFromList(FImageList.get(), X, Y, index, true);
    return;
  }
  TSize size;
  GlyphSize(size);
  // The glyph is put together over its background in a bitmap and reaches the canvas in one piece,
  // so the bare background is not seen in between.
  auto bitmap = NewPixelBitmap(size.cx, size.cy, ABkColor);
  FImageList->Draw(bitmap->Canvas(), 0, 0, index, true);
  ACanvas->DrawGraphicAt(X, Y, bitmap.get());
}

void TcxRadioButtonImageList::GlyphSize(TSize& ASize) const {
  ASize = TSize{FImageList->Width(), FImageList->Height()};
}

Integer TcxRadioButtonImageList::ImageIndexFor(Integer AKind, TcxButtonState AState, bool AChecked, bool AFocused,
                                               bool AIsDesigning) const {
  // The default state has no image, and without a pattern there is no map to look in. The upper
  // limit is tested below, so an unknown combination also gives -1.
  if (AState < cxbsNormal || !U().RadioPattern) return -1;
  Integer combination = CombinationOf(AKind, AState, AChecked, AFocused, AIsDesigning);
  const auto& map = U().RadioPattern->IndexMap;
  return combination < static_cast<Integer>(map.size()) ? map[combination] : -1;
}

// Null from the unit's shutdown until it starts again.
TcxRadioButtonImageList* SharedRadioButtonImageList() {
  // Must come before U, which would create the unit object again after shutdown.
  if (PaintersUnitFinished) return nullptr;
  if (!U().RadioImages) {
    // The constructor sets up the pattern and an empty list. The images are built in a second
    // step, the one that RebuildImages repeats.
    U().RadioImages = std::make_unique<TcxRadioButtonImageList>();
    U().RadioImages->BuildImages();
  }
  return U().RadioImages.get();
}

// =============================================================================================
// Unit start-up and shutdown

TBitmap* ScrollBarPageAreaBitmap(bool APressed) {
  return Unit ? Unit->PageAreaBitmaps[APressed ? 1 : 0].get() : nullptr;
}

void UpdatePageAreaBitmaps() {
  if (!Unit) return;
  for (Integer pressed = 0; pressed <= 1; ++pressed) {
    TBitmap* bitmap = Unit->PageAreaBitmaps[pressed].get();
    if (!bitmap) continue;
    // The two colours alternate like a chessboard: (x + y) is odd for one and even for the other.
    // Pressed uses a darker pair. An 8 x 8 tile repeats without a seam because its side is even.
    TColor odd = pressed ? cl3DDkShadow : clBtnHighlight, even = pressed ? clBlack : clBtnFace;
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 8; ++x) bitmap->Canvas()->SetPixels(x, y, (x + y) % 2 != 0 ? odd : even);
  }
}

namespace {

void LoadIndicatorImages() {
  static const char* const names[] = {"CX_ARROWBITMAP",     "CX_EDITBITMAP",       "CX_INSERTBITMAP",
                                      "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP", "CX_FILTERBITMAP"};
  U().IndicatorImages = std::make_unique<TImageList>(nullptr);
  bool sized = false;
  for (const char* name : names) {
    // A resource that is not linked in is passed over without an error.
    if (!FindResource(name, "BITMAP")) continue;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(name);
    // The first bitmap found sets the cell size, once and before it is added, since changing the
    // size later would drop the images already there.
    if (!sized) {
      U().IndicatorImages->SetWidth(bitmap.Width());
      U().IndicatorImages->SetHeight(bitmap.Height());
      sized = true;
    }
    // White is the transparent colour of these bitmaps.
    U().IndicatorImages->AddMasked(&bitmap, clWhite);
  }
}

// The unit's own hearer of system colour changes: the radio images are drawn in system colours.
class TSystemPaletteChangedNotifier : public TcxSystemPaletteChangedNotifier {
public:
  TSystemPaletteChangedNotifier() : TcxSystemPaletteChangedNotifier(true) {}
  void NotifyPaletteChanged() override {
    // Images that were never made need no rebuilding; they will take the new colours at first use.
    // The rebuild comes before the inherited notice, so whoever repaints because of it finds the
    // new images.
    if (U().RadioImages) U().RadioImages->RebuildImages();
    TcxSystemPaletteChangedNotifier::NotifyPaletteChanged();
  }
};

}  // namespace

void InitializecxLookAndFeelPainters() {
  // Cleared first, so that a second start after a shutdown can make the radio images again.
  PaintersUnitFinished = false;
  U().Registry = std::make_unique<TcxExtendedStylePainters>();
  LoadIndicatorImages();
  for (auto& bitmap : U().PageAreaBitmaps) {
    bitmap = std::make_unique<TBitmap>();
    // The size is set here, because UpdatePageAreaBitmaps only writes pixels and skips bitmaps
    // that do not exist. It must run after this loop.
    bitmap->SetSize(8, 8);
  }
  UpdatePageAreaBitmaps();
  U().PaletteNotifier = std::make_unique<TSystemPaletteChangedNotifier>();
  CheckboxGlyphSizeValue = SystemCheckBoxCell();
}

void FinalizecxLookAndFeelPainters() {
  // Set even when there is nothing to free, so a late request for radio images is answered with
  // null.
  PaintersUnitFinished = true;
  if (!Unit) return;
  // The notifier goes first, so that a colour change arriving during shutdown cannot rebuild
  // images that are being freed.
  Unit->PaletteNotifier.reset();
  for (auto& bitmap : Unit->PageAreaBitmaps) bitmap.reset();
  Unit->IndicatorImages.reset();
  Unit->RadioImages.reset();
  Unit->Registry.reset();
  // Freed after the radio images, which look up their indexes in it. Clearing Unit at the end
  // makes the functions that test it answer null.
  Unit->RadioPattern.reset();
  delete Unit;
  Unit = nullptr;
}
