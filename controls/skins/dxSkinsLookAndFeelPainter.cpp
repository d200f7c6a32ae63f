/*
 * Draws controls from the images and colours of a bitmap skin, and reports the matching sizes,
 * frame widths and colours, for a painter derived from the Office 11 one. A method typically asks
 * PainterSkinInfo for the skin data tied to this painter, picks an element or colour from it, and
 * hands over to the inherited method when that piece is absent. Size methods and paint methods
 * read the same elements, so layout and drawing agree. The data is found through a registry
 * pointer shared by the whole unit, so InitializedxSkinsLookAndFeelPainter has to run before
 * skinned painting can happen.
 */
#include "dxSkinsLookAndFeelPainter.h"

#include "DateUtils.h"
#include "Gdi.h"
#include "cxGeometry.h"
#include "cxGraphics.h"
#include "cxLookAndFeels.h"

#include <cmath>

namespace {

// Null before initialization and after finalization. Lookups then yield no skin data, which sends
// the methods to their inherited behaviour. The pointer is borrowed: nothing here frees the
// registry.
TcxExtendedStylePainters* GRegistry = nullptr;

using TBase = TcxOffice11LookAndFeelPainter;

// Paints on the canvas's device context. AImageIndex chooses one of the element's images and
// AState its look; the defaults suit elements that have one picture and no hot or pressed form.
void Draw(TdxSkinElement* AElement, TcxCanvas* ACanvas, const TRect& R, Integer AImageIndex = 0,
          TdxSkinElementState AState = esNormal) {
  AElement->PaintElement(ACanvas->Handle(), R, AImageIndex, AState);
}

TSize FrameSizeOf(TdxSkinElement* AElement) {
  SIZE S = AElement->ImageFrameSize();
  return TSize{S.cx, S.cy};
}

// The spare space is halved with integer division, so an odd pixel ends up at the right or bottom:
// a width of 7 in 0..20 gives 6..13. A size larger than R is not cut down but sticks out on both
// sides: 24 in 0..20 gives -2..22.
TRect CenteredRect(const TRect& R, TSize ASize) {
  int X = R.left + (R.right - R.left - ASize.cx) / 2, Y = R.top + (R.bottom - R.top - ASize.cy) / 2;
  return TRect{X, Y, X + ASize.cx, Y + ASize.cy};
}

}  // namespace

// The table is indexed by the numeric value of AState, so its order must follow TcxButtonState,
// whose first two values both paint as normal. There is no range check; a new button state needs a
// new entry here.
TdxSkinElementState SkinElementStateOf(TcxButtonState AState) {
  static const TdxSkinElementState Map[] = {esNormal, esNormal, esHot, esPressed, esDisabled};
  return Map[AState];
}

// The elements are rebound first and the notification sent afterwards, so that controls which
// react by asking for colours or sizes already get them from the new elements. Without a root look
// and feel there is nobody to notify.
void TdxSkinUserLookAndFeelPainterInfo::RebindSkinElements() {
  TdxSkinLookAndFeelPainterInfo::RebindSkinElements();
  if (TcxLookAndFeel* Root = CurrentRootLookAndFeel()) Root->NotifyAllValuesChanged();
}

// Looks up the info registered under this painter. Null means no registry, no entry, or an entry
// of another type, and callers take it as the signal to use inherited behaviour.
// FinishConstruction runs on every successful lookup before the info is handed out, so callers
// must go through here before they touch its fields.
TdxSkinLookAndFeelPainterInfo* TdxSkinLookAndFeelPainter::PainterSkinInfo() {
  TObject* Info = nullptr;
  if (!GRegistry || !GRegistry->LookupPainterInfo(this, Info)) return nullptr;
  auto* Result = dynamic_cast<TdxSkinLookAndFeelPainterInfo*>(Info);
  if (Result) Result->FinishConstruction();
  return Result;
}

String TdxSkinLookAndFeelPainter::SourceUnitName() { return "dxSkinsLookAndFeelPainter"; }

// Index 0 is the plain editor button, 1 the close button, and 2 to 9 map to
// EditorButtonElements[0] to [7]; index 5, for instance, reads entry 3. False means that nothing
// was painted, so the caller can still draw the control another way.
bool TdxSkinLookAndFeelPainter::PaintSkinEditorElement(TcxCanvas* ACanvas, const TRect& R,
                                                       TdxSkinElementState AState, Integer AIndex) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  if (!Info || AIndex < 0 || AIndex > 9) return false;
  TdxSkinElement* Element = AIndex == 0   ? Info->Element(sbeEditorButton)
                            : AIndex == 1 ? Info->Element(sbeCloseButton)
                                          : Info->EditorButtonElements[AIndex - 2];
  if (!Element) return false;
  Draw(Element, ACanvas, R, 0, AState);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Colours

#define VC_SKIN_INFO(Fallback)                        \
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo(); \
  if (!Info) return Fallback;

// Generates a colour getter from a skin colour object. Source may use Info because the nested
// macro declares it in the same function body. Inherited is pasted in as an expression, so the
// base method is called just when the skin info or the colour object is null.
#define VC_SKIN_COLOR_OF(Op, Source, Inherited)                       \
  TColor TdxSkinLookAndFeelPainter::Op() {                            \
    VC_SKIN_INFO(Inherited)                                           \
    auto* Bound = Source;                                             \
    return Bound ? Bound->Value() : Inherited;                        \
  }
// Generates a colour getter that reads Member, either Color or TextColor, from a skin element. The
// element's value is returned as it stands, with no test for clDefault, so a getter that must
// treat clDefault as unset has to be written by hand like the ones further down.
#define VC_SKIN_ELEMENT_COLOR(Op, Id, Member)                         \
  TColor TdxSkinLookAndFeelPainter::Op() {                            \
    VC_SKIN_INFO(TBase::Op())                                         \
    TdxSkinElement* Element = Info->Element(Id);                      \
    return Element ? Element->Member() : TBase::Op();                 \
  }

// Some getters share a source on purpose of the mapping: both the scheduler content and the
// scheduler face follow sbcContentColor, and both fixed line getters read sbeGridGridFixedLine.
// Changing one of those skin entries therefore changes more than one part of the display.
VC_SKIN_COLOR_OF(ContentColor, Info->SkinColor(sbcContentColor), TBase::ContentColor())
VC_SKIN_COLOR_OF(ContentTextColor, Info->SkinColor(sbcContentTextColor), TBase::ContentTextColor())
VC_SKIN_COLOR_OF(HeaderBackgroundColor, Info->SkinColor(sbcHeaderBackgroundColor), TBase::HeaderBackgroundColor())
VC_SKIN_COLOR_OF(HeaderBackgroundTextColor, Info->SkinColor(sbcHeaderBackgroundTextColor),
                 TBase::HeaderBackgroundTextColor())
VC_SKIN_COLOR_OF(SchedulerContentColor, Info->SkinColor(sbcContentColor), TBase::SchedulerContentColor())
VC_SKIN_COLOR_OF(SchedulerFaceColor, Info->SkinColor(sbcContentColor), TBase::SchedulerFaceColor())
VC_SKIN_COLOR_OF(SchedulerNavigatorColor, Info->SchedulerNavigatorColor, TBase::SchedulerNavigatorColor())
VC_SKIN_COLOR_OF(SelectionColor, Info->SkinColor(sbcSelectionColor), TBase::SelectionColor())
VC_SKIN_COLOR_OF(SelectionTextColor, Info->SkinColor(sbcSelectionTextColor), TBase::SelectionTextColor())

VC_SKIN_ELEMENT_COLOR(GridFilterPanelTextColor, sbeGridFilterPanel, TextColor)
VC_SKIN_ELEMENT_COLOR(GridFixedLineColor, sbeGridGridFixedLine, Color)
VC_SKIN_ELEMENT_COLOR(GridLineColor, sbeGridGridLine, Color)
VC_SKIN_ELEMENT_COLOR(GridGroupPanelTextColor, sbeGridGridGroupPanel, TextColor)
VC_SKIN_ELEMENT_COLOR(GroupRowColor, sbeGridGroupRow, Color)
VC_SKIN_ELEMENT_COLOR(GroupRowTextColor, sbeGridGroupRow, TextColor)
VC_SKIN_ELEMENT_COLOR(HeaderColor, sbeHeader, Color)
VC_SKIN_ELEMENT_COLOR(HeaderTextColor, sbeHeader, TextColor)
VC_SKIN_ELEMENT_COLOR(FixedLineColor, sbeGridGridFixedLine, Color)
VC_SKIN_ELEMENT_COLOR(CategoryColor, sbeVGridCategory, Color)
VC_SKIN_ELEMENT_COLOR(CategoryTextColor, sbeVGridCategory, TextColor)
VC_SKIN_ELEMENT_COLOR(VerticalGridLineColor, sbeVGridGridLine, Color)
VC_SKIN_ELEMENT_COLOR(BandBorderColor, sbeVGridBandBorder, Color)
VC_SKIN_ELEMENT_COLOR(AppointmentTextColor, sbeAppointment, TextColor)
VC_SKIN_ELEMENT_COLOR(CardSeparatorColor, sbeGridCardSeparator, Color)
VC_SKIN_ELEMENT_COLOR(EditButtonCaptionColor, sbeEditorButton, TextColor)

TColor TdxSkinLookAndFeelPainter::ContentEvenColor() {
  VC_SKIN_INFO(TBase::ContentEvenColor())
  TdxSkinColor* Color = Info->SkinColor(sbcContentEvenColor);
  // A skin may carry the colour entry yet leave it at clDefault. That counts as unset here, so the
  // inherited stripe colour is used instead of passing clDefault on to the caller.
  return Color && Color->Value() != clDefault ? Color->Value() : TBase::ContentEvenColor();
}

TColor TdxSkinLookAndFeelPainter::ContentOddColor() {
  VC_SKIN_INFO(TBase::ContentOddColor())
  TdxSkinColor* Color = Info->SkinColor(sbcContentOddColor);
  // Follows the same rule as the even rows, so a skin can define one of the two stripe colours and
  // inherit the other.
  return Color && Color->Value() != clDefault ? Color->Value() : TBase::ContentOddColor();
}

TColor TdxSkinLookAndFeelPainter::FormContentColor() {
  VC_SKIN_INFO(TBase::FormContentColor())
  TdxSkinElement* Element = Info->Element(sbeFormFormContent);
  // Both a missing element and an element coloured clDefault lead to the inherited form colour.
  return Element && Element->Color() != clDefault ? Element->Color() : TBase::FormContentColor();
}

// Enabled and disabled editors have separate colour objects in the info, and each may be null by
// itself. A skin without a disabled background thus falls back for disabled editors alone.
TColor TdxSkinLookAndFeelPainter::EditorBackgroundColor(bool AIsDisabled) {
  VC_SKIN_INFO(TBase::EditorBackgroundColor(AIsDisabled))
  TdxSkinColor* Color = AIsDisabled ? Info->EditorBackgroundDisabledColor : Info->EditorBackgroundColor;
  return Color ? Color->Value() : TBase::EditorBackgroundColor(AIsDisabled);
}

TColor TdxSkinLookAndFeelPainter::EditorTextColor(bool AIsDisabled) {
  VC_SKIN_INFO(TBase::EditorTextColor(AIsDisabled))
  TdxSkinColor* Color = AIsDisabled ? Info->EditorTextDisabledColor : Info->EditorTextColor;
  return Color ? Color->Value() : TBase::EditorTextColor(AIsDisabled);
}

// Selecting an appointment does not change its text colour in a skin.
TColor TdxSkinLookAndFeelPainter::SelectedAppointmentTextColor() { return AppointmentTextColor(); }
// Footer separators follow the grid lines, including the fallback that GridLineColor applies when
// the skin has no such element.
TColor TdxSkinLookAndFeelPainter::FooterSeparatorColor() { return GridLineColor(); }

// The skin must have a button element before its disabled colour is considered at all. A disabled
// button takes ButtonDisabledTextColor if the skin sets it; other cases use the button's text
// colour. ADefaultColor matters to the inherited method only. PaintButtonFace also relies on this
// method for its caption colour.
TColor TdxSkinLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) {
  VC_SKIN_INFO(TBase::ButtonGlyphColor(AState, ADefaultColor))
  TdxSkinElement* Button = Info->Element(sbeButton);
  if (!Button) return TBase::ButtonGlyphColor(AState, ADefaultColor);
  if (AState == cxbsDisabled && Info->ButtonDisabledTextColor) return Info->ButtonDisabledTextColor->Value();
  return Button->TextColor();
}

TColor TdxSkinLookAndFeelPainter::ContainerFrameColor(bool AIsHighlighted) {
  VC_SKIN_INFO(TBase::ContainerFrameColor(AIsHighlighted))
  TdxSkinColor* Color = Info->SkinColor(AIsHighlighted ? sbcContainerHighlightBorderColor : sbcContainerBorderColor);
  return Color ? Color->Value() : TBase::ContainerFrameColor(AIsHighlighted);
}

// APosition indexes the element array directly, so it must be a valid caption position. The
// caption text takes its colour from the element that PaintGroupBoxHeading draws behind it.
TColor TdxSkinLookAndFeelPainter::GroupBoxCaptionColor(TcxGroupBoxCaptionPosition APosition) {
  VC_SKIN_INFO(TBase::GroupBoxCaptionColor(APosition))
  TdxSkinElement* Element = Info->GroupBoxCaptionElements[APosition];
  return Element ? Element->TextColor() : TBase::GroupBoxCaptionColor(APosition);
}

// ---------------------------------------------------------------------------------------------
// Metrics

#define VC_SKIN_ELEMENT(Id, Fallback)                      \
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo(); \
  TdxSkinElement* Element = Info ? Info->Element(Id) : nullptr; \
  if (!Element) return Fallback;

// With a skin the button's edge is part of its image, and PaintButtonFace insets the caption by
// the element's content offset. Reporting a frame here as well would count that edge twice.
Integer TdxSkinLookAndFeelPainter::ButtonFrameSize(TcxButtonState AState) {
  VC_SKIN_ELEMENT(sbeButton, TBase::ButtonFrameSize(AState))
  return 0;
}

// The margins are half the difference between the editor button image and the navigator image, so
// the glyph sits in the middle. A 20x18 button with a 10x10 glyph gives 5 at left and right and 4
// at top and bottom. NavigatorImageSize has its own fallback, so this works with a skin that lacks
// navigator images. The macro's return of a void call is valid in a void method.
void TdxSkinLookAndFeelPainter::GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes) {
  VC_SKIN_ELEMENT(sbeEditorButton, TBase::GroupButtonFrameSizes(AButtonCount, AButtonIndex, ASizes))
  TSize Image;
  NavigatorImageSize(Image);
  TSize Frame = FrameSizeOf(Element);
  int DX = (Frame.cx - Image.cx) / 2, DY = (Frame.cy - Image.cy) / 2;
  ASizes = TRect{DX, DY, DX, DY};
}

// One number has to describe the box, and the image's height is used; its width plays no part.
Integer TdxSkinLookAndFeelPainter::ExpandBoxSize() {
  VC_SKIN_ELEMENT(sbePlusMinus, TBase::ExpandBoxSize())
  return FrameSizeOf(Element).cy;
}

void TdxSkinLookAndFeelPainter::CheckboxGlyphSize(TSize& ASize) {
  VC_SKIN_ELEMENT(sbeCheckbox, TBase::CheckboxGlyphSize(ASize))
  ASize = FrameSizeOf(Element);
}

void TdxSkinLookAndFeelPainter::RadioButtonGlyphSize(TSize& ASize) {
  VC_SKIN_ELEMENT(sbeRadioButton, TBase::RadioButtonGlyphSize(ASize))
  ASize = FrameSizeOf(Element);
}

// Where a cell has a left or top neighbour, the shared edge is left to that neighbour, which keeps
// the line from being drawn twice. Right and bottom stay as the base method gave them.
// PaintHeaderCell depends on this result: it pushes the image's edge out of view on sides missing
// from the set.
TcxBorders TdxSkinLookAndFeelPainter::HeaderFramedSides(TcxNeighbors ANeighbors) {
  TcxBorders Result = TBase::HeaderFramedSides(ANeighbors);
  if (ANeighbors.Contains(nLeft)) Result.Exclude(bLeft);
  if (ANeighbors.Contains(nTop)) Result.Exclude(bTop);
  return Result;
}

bool TdxSkinLookAndFeelPainter::HeaderOptionFlag() { return false; }

Integer TdxSkinLookAndFeelPainter::FooterCellFrameSize() {
  VC_SKIN_ELEMENT(sbeFooterCell, TBase::FooterCellFrameSize())
  const TRect& O = Element->ContentOffset()->Rect();
  // The caller gets one frame width for all four sides, so the largest offset is taken to keep
  // content clear of the thickest edge: offsets 2, 1, 2, 3 give 3.
  return std::max({O.left, O.top, O.right, O.bottom});
}

bool TdxSkinLookAndFeelPainter::FooterCellsPaintedFirst() { return false; }

void TdxSkinLookAndFeelPainter::CloseButtonSize(TPoint& ASize) {
  VC_SKIN_ELEMENT(sbeCloseButton, TBase::CloseButtonSize(ASize))
  TSize S = FrameSizeOf(Element);
  ASize = TPoint{S.cx, S.cy};
}

bool TdxSkinLookAndFeelPainter::IndicatorCellsPaintedFirst() { return true; }

// Entry 0 of the scroll bar elements is the vertical bar and entry 1 the horizontal one, as in
// PaintScrollBarElement, although that method's flag has the opposite sense. The minimum is
// measured along the bar: image height for a vertical thumb, width for a horizontal one.
Integer TdxSkinLookAndFeelPainter::ScrollThumbMinSize(bool AVertical) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinScrollInfo* Part = Info ? Info->ScrollBarElements(AVertical ? 0 : 1, sbpThumbnail) : nullptr;
  if (!Part || !Part->Element) return TBase::ScrollThumbMinSize(AVertical);
  TSize S = FrameSizeOf(Part->Element);
  return AVertical ? S.cy : S.cx;
}

void TdxSkinLookAndFeelPainter::SizeGripAreaSize(TSize& ASize) {
  VC_SKIN_ELEMENT(sbeSizeGrip, TBase::SizeGripAreaSize(ASize))
  ASize = FrameSizeOf(Element);
}

// Reads the horizontal progress border, the same element that PaintAppointmentProgress draws, so
// the chunk fits inside the painted border.
void TdxSkinLookAndFeelPainter::AppointmentProgressMargins(TRect& AMargins) {
  VC_SKIN_ELEMENT(sbeProgressBorder, TBase::AppointmentProgressMargins(AMargins))
  AMargins = Element->ContentOffset()->Rect();
}

// Frame widths and arrow size come from two elements, and both must exist. If either is missing,
// the inherited method supplies both values, so skin and inherited metrics are not mixed.
void TdxSkinLookAndFeelPainter::SchedulerNavButtonMetrics(bool AIsNextButton, TRect& AFrameWidths,
                                                          TSize& AArrowSize) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Button = Info ? Info->Element(AIsNextButton ? sbeNavButtonNext : sbeNavButtonPrev) : nullptr;
  TdxSkinElement* Arrow = Info ? Info->Element(AIsNextButton ? sbeNavButtonNextArrow : sbeNavButtonPrevArrow) : nullptr;
  if (!Button || !Arrow) return TBase::SchedulerNavButtonMetrics(AIsNextButton, AFrameWidths, AArrowSize);
  AFrameWidths = Button->ContentOffset()->Rect();
  AArrowSize = FrameSizeOf(Arrow);
}

Integer TdxSkinLookAndFeelPainter::EditButtonCaptionIndent() { return 1; }

void TdxSkinLookAndFeelPainter::EditButtonMinSize(TSize& ASize) {
  VC_SKIN_ELEMENT(sbeEditorButton, TBase::EditButtonMinSize(ASize))
  ASize = FrameSizeOf(Element);
}

void TdxSkinLookAndFeelPainter::NavigatorImageSize(TSize& ASize) {
  VC_SKIN_ELEMENT(sbeNavigator, TBase::NavigatorImageSize(ASize))
  ASize = FrameSizeOf(Element);
}

// Chooses between the horizontal and vertical border exactly as PaintProgressFrame does; the two
// choices must stay in step or the chunk would not line up with the frame.
void TdxSkinLookAndFeelPainter::ProgressFrameSizes(bool AVertical, TRect& ASizes) {
  VC_SKIN_ELEMENT(AVertical ? sbeProgressBorderVert : sbeProgressBorder, TBase::ProgressFrameSizes(AVertical, ASizes))
  ASizes = Element->ContentOffset()->Rect();
}

// The caption strip and the box itself have separate element arrays, both indexed by caption
// position. AHasCaption selects the caption array here and in GroupBoxSeeThrough, so the two
// answers describe the same element.
void TdxSkinLookAndFeelPainter::GroupBoxFrameSizes(bool AHasCaption, TcxGroupBoxCaptionPosition APosition,
                                                   TRect& ASizes) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Element =
      Info ? (AHasCaption ? Info->GroupBoxCaptionElements[APosition] : Info->GroupBoxElements[APosition]) : nullptr;
  if (!Element) return TBase::GroupBoxFrameSizes(AHasCaption, APosition, ASizes);
  ASizes = Element->ContentOffset()->Rect();
}

// The answer depends on whether the element's image uses alpha, because what lies beneath such an
// image shows through it.
bool TdxSkinLookAndFeelPainter::GroupBoxSeeThrough(bool AHasCaption, TcxGroupBoxCaptionPosition APosition) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Element =
      Info ? (AHasCaption ? Info->GroupBoxCaptionElements[APosition] : Info->GroupBoxElements[APosition]) : nullptr;
  if (!Element) return TBase::GroupBoxSeeThrough(AHasCaption, APosition);
  return Element->IsAlphaUsed();
}

// The size comes from the general thumb element for the orientation and does not depend on tick
// alignment, whereas PaintTrackBarSlider also selects its image by alignment.
void TdxSkinLookAndFeelPainter::TrackBarSliderExtent(bool AHorizontal, TSize& ASize) {
  VC_SKIN_ELEMENT(AHorizontal ? sbeTrackBarThumb : sbeTrackBarThumbVert, TBase::TrackBarSliderExtent(AHorizontal, ASize))
  ASize = FrameSizeOf(Element);
}

// The caller does not say which way the bar runs, so the height of the horizontal track image
// serves as the thickness for both directions.
Integer TdxSkinLookAndFeelPainter::TrackBarTrackThickness() {
  VC_SKIN_ELEMENT(sbeTrackBarTrack, TBase::TrackBarTrackThickness())
  return FrameSizeOf(Element).cy;
}

void TdxSkinLookAndFeelPainter::SplitterBarSize(bool AHorizontal, TSize& ASize) {
  VC_SKIN_ELEMENT(AHorizontal ? sbeSplitterHorz : sbeSplitter, TBase::SplitterBarSize(AHorizontal, ASize))
  ASize = FrameSizeOf(Element);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TdxSkinLookAndFeelPainter::PaintTextCell(TcxCanvas* ACanvas, const TRect&, const TRect& ATextRect,
                                              TcxButtonState, TAlignment AAlignmentHorz,
                                              TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                              bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                              TColor ATextColor, TColor, const TcxDrawBackgroundEvent&, bool) {
  // Empty text returns before the canvas is touched, which PaintIndicatorCell relies on when it
  // passes no font and clDefault as text colour. The unnamed parameters are unused: cell bounds,
  // background colour and background event have no effect, since PaintHeaderCell and
  // PaintFooterCell have painted the skin image beforehand.
  if (AText.empty()) return;
  // A clear brush keeps the text from filling its own background over the skin image.
  ACanvas->Brush()->SetStyle(bsClear);
  // The font has to be selected before its colour is set, otherwise the colour would go to the
  // previous font and be lost.
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Font()->SetColor(ATextColor);
  // One horizontal, one vertical and one line-breaking flag are combined. Alignments other than
  // left and right count as centred, and those other than top and bottom as vertically centred.
  // Left, top and single line, for example, give ctfLeft, ctfTop and ctfSingleLine together.
  int Flags = AAlignmentHorz == taLeftJustify ? ctfLeft : AAlignmentHorz == taRightJustify ? ctfRight : ctfCenter;
  Flags |= AAlignmentVert == vaTop ? ctfTop : AAlignmentVert == vaBottom ? ctfBottom : ctfVCenter;
  Flags |= AMultiLine ? ctfWordBreak : ctfSingleLine;
  if (AShowEndEllipsis) Flags |= ctfEndEllipsis;
  ACanvas->PaintText(AText, ATextRect, static_cast<TcxCanvasText>(Flags), true);
  // The brush is set to solid, not to the style it had on entry, so a caller with another style
  // must set it again.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// With a skin, ABordered and AFaceColor have no effect, because the image supplies both border and
// face. The caption is then laid out inside the element's content offset.
void TdxSkinLookAndFeelPainter::PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption,
                                                TcxButtonState AState, bool ABordered, TColor AFaceColor,
                                                TColor ATextColor, bool AWordWrap) {
  VC_SKIN_ELEMENT(sbeButton,
                  TBase::PaintButtonFace(ACanvas, R, ACaption, AState, ABordered, AFaceColor, ATextColor, AWordWrap))
  Draw(Element, ACanvas, R, 0, SkinElementStateOf(AState));
  TRect Content = DeflateRectByMargins(R, Element->ContentOffset()->Rect());
  // clDefault stands for no choice by the caller. It is resolved through ButtonGlyphColor so that
  // a disabled button gets the skin's disabled colour.
  if (ATextColor == clDefault) ATextColor = ButtonGlyphColor(AState, clDefault);
  ACanvas->Font()->SetColor(ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // These two steps settle the height in which the caption is centred. An odd height loses its
  // last row, then a height below 18 gains a row at the top. Content from 4 to 21 is 17 high,
  // shrinks to 4..20, and ends as 3..20. Content 25 high becomes 24 and is left there. The order
  // matters, as the second test uses the trimmed height.
  if ((Content.bottom - Content.top) % 2 != 0) --Content.bottom;
  if (Content.bottom - Content.top < 18) --Content.top;
  // The whole rectangle moves right and down by the same amount, so the caption shifts without
  // changing its size or wrapping.
  if (AState == cxbsPressed) {
    int Shift = ButtonPressedShift();
    Content = TRect{Content.left + Shift, Content.top + Shift, Content.right + Shift, Content.bottom + Shift};
  }
  if (!ACaption.empty()) {
    int Flags = ctfCenter | ctfVCenter | ctfShowPrefix | (AWordWrap ? ctfWordBreak : ctfSingleLine);
    // The last argument tells the canvas whether the text is enabled, so a disabled caption is
    // drawn in disabled style.
    ACanvas->PaintText(ACaption, Content, static_cast<TcxCanvasText>(Flags), AState != cxbsDisabled);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TdxSkinLookAndFeelPainter::PaintEditButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AButtonKind,
                                                    TcxButtonState AState) {
  // The close button has a face of its own; the other kinds share the plain editor button face and
  // are told apart by the glyph drawn on top. If the skin could not paint the face, the inherited
  // method draws the complete button and no skin glyph is added.
  if (!PaintSkinEditorElement(ACanvas, R, SkinElementStateOf(AState), AButtonKind == cxbkCloseBtn ? 1 : 0)) {
    TBase::PaintEditButtonFace(ACanvas, R, AButtonKind, AState);
    return;
  }
  // The info is fetched from the registry directly. That is enough here, because
  // PaintSkinEditorElement has just gone through PainterSkinInfo, which finished its construction.
  TObject* Found = nullptr;
  if (!GRegistry || !GRegistry->LookupPainterInfo(this, Found)) return;
  auto* Info = dynamic_cast<TdxSkinLookAndFeelPainterInfo*>(Found);
  // Still needed after a successful face: a close button is painted from sbeCloseButton, so a skin
  // may reach this point without having an editor button element, whose offset is used next.
  if (!Info || !Info->Element(sbeEditorButton)) return;
  TdxSkinElement* EditorButton = Info->Element(sbeEditorButton);
  TRect Content = DeflateRectByMargins(R, EditorButton->ContentOffset()->Rect());
  switch (AButtonKind) {
    case cxbkComboBtn:
    case cxbkEditorBtn:
    case cxbkSpinUpBtn:
    case cxbkSpinDownBtn:
    case cxbkSpinLeftBtn:
    case cxbkSpinRightBtn:
      // The array is indexed by the button kind itself. The glyph is drawn in its normal state
      // whatever AState is, since the face already shows hot, pressed and disabled. A kind without
      // an element keeps an empty face.
      if (TdxSkinElement* Glyph = Info->EditorButtonElements[AButtonKind])
        Glyph->Glyph()->Draw(ACanvas->Handle(), Content, 0, esNormal);
      break;
    case cxbkEllipsisBtn: {
      // Three square dots of side S with gaps of 2 take 3 * S + 4 pixels. S is 1 when the content
      // is narrower than 12, else 2. In content 16 wide S is 2, the row is 10 wide and starts at
      // 3, and the dots begin at 3, 7 and 11.
      int S = Content.right - Content.left < 12 ? 1 : 2;
      TRect Dots = CenteredRect(Content, TSize{3 * S + 4, S});
      // If the element leaves its text colour at clDefault, the dots are filled with whatever
      // colour the brush has at that moment.
      if (EditorButton->TextColor() != clDefault) ACanvas->Brush()->SetColor(EditorButton->TextColor());
      for (int I = 0; I < 3; ++I) {
        int X = Dots.left + I * (S + 2);
        ACanvas->Canvas()->FillRect(TRect{X, Dots.top, X + S, Dots.top + S});
      }
      break;
    }
    default: break;
  }
}

void TdxSkinLookAndFeelPainter::PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast,
                                                bool AIsGroup) {
  VC_SKIN_ELEMENT(AIsGroup ? sbeHeaderSpecial : sbeHeader,
                  TBase::PaintHeaderCell(ACanvas, R, ATextRect, ANeighbors, ABorders, AState, AAlignmentHorz,
                                         AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor,
                                         ABkColor, AOnDrawBackground, AIsLast, AIsGroup))
  TRect Work = R;
  // On a side without a border the image is made one pixel larger than the cell, and the clip to R
  // then cuts that pixel off, which hides the image's edge line. A cell at 10..60 without bLeft is
  // drawn from 9, and column 9 is clipped away.
  if (!ABorders.Contains(bLeft)) --Work.left;
  if (!ABorders.Contains(bTop)) --Work.top;
  if (!ABorders.Contains(bRight)) ++Work.right;
  if (!ABorders.Contains(bBottom)) ++Work.bottom;
  ACanvas->PushClipRegion();
  try {
    ACanvas->ClipToRect(R);
    Draw(Element, ACanvas, Work, 0, SkinElementStateOf(AState));
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
  TRect Inner;
  // The inner bounds fill the cell parameter of PaintTextCell, but that method places the text by
  // ATextRect.
  HeaderInnerBounds(R, ABorders, Inner);
  PaintTextCell(ACanvas, Inner, ATextRect, AState, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TdxSkinLookAndFeelPainter::PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind,
                                                   TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The header cell begins HeaderFrameSize() above R and so overlaps the edge of what lies over
  // it: with a frame of 1 and R.top at 20 it starts at 19. The glyph is centred in R itself and
  // painted last, because the header image would cover it.
  TRect Cell{R.left, R.top - HeaderFrameSize(), R.right, R.bottom};
  PaintHeaderCell(ACanvas, Cell, Cell, TcxNeighbors{nTop, nBottom}, HeaderFramedSides(TcxNeighbors{nTop, nBottom}),
                  cxbsNormal, taLeftJustify, vaTop, false, false, String(), nullptr, clDefault, ABkColor,
                  AOnDrawBackground, false, false);
  PaintIndicatorGlyph(ACanvas, R, AKind);
}

// The plain header and indicator cells are the skin's header cells too, not the ultra-flat ones
// the painter inherits: the common painter's plain cell is the full header cell.
void TdxSkinLookAndFeelPainter::PaintHeaderCellSimple(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                                      TcxNeighbors ANeighbors, TcxBorders ABorders,
                                                      TcxButtonState AState, TAlignment AAlignmentHorz,
                                                      TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                      bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                      TColor ATextColor, TColor ABkColor,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) {
  TcxCustomLookAndFeelPainter::PaintHeaderCellSimple(ACanvas, R, ATextRect, ANeighbors, ABorders, AState,
                                                     AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
                                                     AText, AFont, ATextColor, ABkColor, AOnDrawBackground);
}

void TdxSkinLookAndFeelPainter::PaintIndicatorCellSimple(TcxCanvas* ACanvas, const TRect& R, Integer AKind,
                                                         TColor ABkColor,
                                                         const TcxDrawBackgroundEvent& AOnDrawBackground) {
  PaintIndicatorCell(ACanvas, R, AKind, ABkColor, AOnDrawBackground);
}

void TdxSkinLookAndFeelPainter::PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinColor* Color = Info ? Info->SkinColor(sbcContainerBorderColor) : nullptr;
  if (!Color) return TBase::PaintContainerFrame(ACanvas, R);
  ACanvas->PaintBordersSolid(R, Color->Value(), 1);
}

void TdxSkinLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // Image 0 is the collapsed box and image 1 the expanded one. AColor reaches the inherited method
  // only.
  VC_SKIN_ELEMENT(sbePlusMinus, TBase::PaintExpandBox(ACanvas, R, AExpanded, AColor))
  Draw(Element, ACanvas, R, AExpanded ? 1 : 0);
}

void TdxSkinLookAndFeelPainter::PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                    TColor AFrameColor, TColor AColor) {
  // Small boxes use the same element and image order as the normal ones; the smaller size comes
  // from R alone.
  VC_SKIN_ELEMENT(sbePlusMinus, TBase::PaintSmallExpandBox(ACanvas, R, AExpanded, AFrameColor, AColor))
  Draw(Element, ACanvas, R, AExpanded ? 1 : 0);
}

void TdxSkinLookAndFeelPainter::PaintCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                              TcxCheckBoxState ACheckState) {
  // The numeric check state serves as image index, so the skin's images must be in the order of
  // TcxCheckBoxState. The button state selects the hot, pressed or disabled look separately.
  VC_SKIN_ELEMENT(sbeCheckbox, TBase::PaintCheckbox(ACanvas, R, AState, ACheckState))
  Draw(Element, ACanvas, R, static_cast<int>(ACheckState), SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y,
                                                      TcxButtonState AState, bool AChecked, bool AFocused,
                                                      TColor ABkColor, bool AIsDesigning) {
  VC_SKIN_ELEMENT(sbeRadioButton,
                  TBase::PaintRadioButtonGlyph(ACanvas, X, Y, AState, AChecked, AFocused, ABkColor, AIsDesigning))
  TSize S = FrameSizeOf(Element);
  TRect R{X, Y, X + S.cx, Y + S.cy};
  // The background goes first so that it lies beneath the glyph. clDefault means that the existing
  // background is kept.
  if (ABkColor != clDefault) ACanvas->FillRectWithColor(R, ABkColor);
  Draw(Element, ACanvas, R, AChecked ? 1 : 0, SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintIndentedSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndent,
                                                       TColor AColor, const TcxStyleParams& AViewParams) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinColor* Color = Info ? Info->SkinColor(sbcHeaderBackgroundColor) : nullptr;
  if (!Color) return TBase::PaintIndentedSeparator(ACanvas, ABounds, AIndent, AColor, AViewParams);
  // The indent is taken off both ends, so 0..100 with an indent of 5 fills 5..95. With a skin the
  // line has the header background colour, and AColor and AViewParams are not used.
  ACanvas->FillRectWithColor(TRect{ABounds.left + AIndent, ABounds.top, ABounds.right - AIndent, ABounds.bottom},
                             Color->Value());
}

void TdxSkinLookAndFeelPainter::PaintGridGroupPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                                    TColor AColor, TBitmap* ABitmap) {
  VC_SKIN_ELEMENT(sbeGridGridGroupPanel, TBase::PaintGridGroupPanel(ACanvas, R, ATransparent, AColor, ABitmap))
  Draw(Element, ACanvas, R);
}

void TdxSkinLookAndFeelPainter::PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) {
  VC_SKIN_ELEMENT(sbeFooterCell, TBase::PaintFooterCell(ACanvas, R, AAlignmentHorz, AAlignmentVert, AMultiLine,
                                                            AText, AFont, ATextColor, ABkColor, AOnDrawBackground))
  Draw(Element, ACanvas, R);
  // The inherited methods work out the inner and text rectangles from R; the text goes on top of
  // the element drawn just before.
  TRect Inner, Text;
  FooterCellInnerRect(R, Inner);
  FooterCellTextRect(R, Text);
  PaintTextCell(ACanvas, Inner, Text, cxbsNormal, AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont,
                ATextColor, ABkColor, AOnDrawBackground, false);
  // Takes the finished cell out of the clip region, and this stays in force after the return.
  // Whatever is painted next on this canvas, such as the panel behind the cells, leaves the cell
  // intact.
  ACanvas->ClipOutRect(R);
}

void TdxSkinLookAndFeelPainter::PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) {
  VC_SKIN_ELEMENT(sbeFooterPanel, TBase::PaintFooterPanelFrame(ACanvas, R))
  const TRect& CO = Element->ContentOffset()->Rect();
  ACanvas->PushClipRegion();
  try {
    // The inside of the panel is cut out of the clip region so that the image leaves just its
    // edges. With R at 0,0,100,20 and offsets of 2 on the right and 1 at the bottom, 0,0,98,19 is
    // excluded, leaving two columns at the right and one row at the bottom.
    ACanvas->ClipOutRect(TRect{R.left, R.top, R.right - CO.right, R.bottom - CO.bottom});
    // The image starts one row above R, so that row is excluded over the width of R to keep the
    // image's top line off whatever lies there.
    ACanvas->ClipOutRect(TRect{R.left, R.top - 1, R.right, R.top});
    Draw(Element, ACanvas, TRect{R.left - CO.left, R.top - 1, R.right, R.bottom});
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
}

void TdxSkinLookAndFeelPainter::PaintFooterPanel(TcxCanvas* ACanvas, const TRect& R,
                                                 const TcxStyleParams& AViewParams) {
  VC_SKIN_ELEMENT(sbeFooterPanel, TBase::PaintFooterPanel(ACanvas, R, AViewParams))
  if (AViewParams.Bitmap && !AViewParams.Bitmap->Empty()) return TBase::PaintFooterPanel(ACanvas, R, AViewParams);
  const TRect& CO = Element->ContentOffset()->Rect();
  // The image is enlarged by its content offsets so that its edges fall outside R and its middle
  // covers R. At the top it grows by a fixed single row, as in PaintFooterPanelFrame, which draws
  // the edges.
  Draw(Element, ACanvas, TRect{R.left - CO.left, R.top - 1, R.right + CO.right, R.bottom + CO.bottom});
}

void TdxSkinLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  VC_SKIN_ELEMENT(sbeCloseButton, TBase::PaintCloseButton(ACanvas, R, AState))
  Draw(Element, ACanvas, R, 0, SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                      bool AActive) {
  // An active filter has an element of its own instead of another image in the same element, so
  // each of the two can fall back separately.
  VC_SKIN_ELEMENT(AActive ? sbeFilterButtonActive : sbeFilterButton,
                  TBase::PaintFilterDropButton(ACanvas, R, AState, AActive))
  Draw(Element, ACanvas, R, 0, SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintGridFilterPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                                     TColor AColor, TBitmap* ABitmap) {
  VC_SKIN_ELEMENT(sbeGridFilterPanel, TBase::PaintGridFilterPanel(ACanvas, R, ATransparent, AColor, ABitmap))
  Draw(Element, ACanvas, R);
}

void TdxSkinLookAndFeelPainter::PaintFormContent(TcxCanvas* ACanvas, const TRect& R) {
  VC_SKIN_ELEMENT(sbeFormFormContent, TBase::PaintFormContent(ACanvas, R))
  ACanvas->FillRectWithColor(R, Element->Color());
}

void TdxSkinLookAndFeelPainter::PaintIndicatorLinesMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  VC_SKIN_ELEMENT(sbeIndicatorImages, TBase::PaintIndicatorLinesMark(ACanvas, R, AColor))
  Draw(Element, ACanvas, CenteredRect(R, FrameSizeOf(Element)), 2);
}

void TdxSkinLookAndFeelPainter::PaintIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, Integer AKind) {
  VC_SKIN_ELEMENT(sbeIndicatorImages, TBase::PaintIndicatorGlyph(ACanvas, R, AKind))
  static const int ImageOfKind[] = {-1, 0, 1, 2, 0, 0};
  // Rejects kinds outside the table as well as kind 0, so the -1 entry never reaches the element.
  if (AKind <= 0 || AKind > 5) return;
  Draw(Element, ACanvas, CenteredRect(R, FrameSizeOf(Element)), ImageOfKind[AKind]);
}

void TdxSkinLookAndFeelPainter::PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                      TcxScrollBarPart APart, TcxButtonState AState) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinScrollInfo* Part = Info ? Info->ScrollBarElements(AHorizontal ? 1 : 0, APart) : nullptr;
  if (!Part || !Part->Element) return TBase::PaintScrollBarElement(ACanvas, AHorizontal, R, APart, AState);
  // The scroll info pairs an element with an image index, so different bar parts can use different
  // images of one element.
  Draw(Part->Element, ACanvas, R, Part->ImageIndex, SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) {
  VC_SKIN_ELEMENT(sbeSizeGrip, TBase::PaintSizeGripArea(ACanvas, R, ABkColor))
  ACanvas->FillRectWithColor(R, ABkColor);
  Draw(Element, ACanvas, R);
}

void TdxSkinLookAndFeelPainter::PaintNavigatorImage(TcxCanvas* ACanvas, TCustomImageList* AImageList,
                                                    Integer AImageIndex, Integer ASpareValue, const TRect& R,
                                                    bool AEnabled, bool AUseCustomImages) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Horz = Info ? Info->Element(sbeNavigator) : nullptr;
  TdxSkinElement* Vert = Info ? Info->Element(sbeNavigatorVert) : nullptr;
  // Both elements are required, even if the wanted image lies in the first, because the index runs
  // on from one to the other. Custom images are left to the inherited method, as the skin has none
  // for them.
  if (AUseCustomImages || !Horz || !Vert)
    return TBase::PaintNavigatorImage(ACanvas, AImageList, AImageIndex, ASpareValue, R, AEnabled, AUseCustomImages);
  // The horizontal element's images are numbered first and the vertical element's follow. If the
  // horizontal one has 12 images, index 11 is its last, and index 13 is image 1 of the vertical
  // one.
  if (AImageIndex < Horz->ImageCount())
    Draw(Horz, ACanvas, R, AImageIndex);
  else
    Draw(Vert, ACanvas, R, AImageIndex - Horz->ImageCount());
}

void TdxSkinLookAndFeelPainter::PaintProgressFrame(TcxCanvas* ACanvas, const TRect& R, bool AVertical) {
  VC_SKIN_ELEMENT(AVertical ? sbeProgressBorderVert : sbeProgressBorder,
                  TBase::PaintProgressFrame(ACanvas, R, AVertical))
  Draw(Element, ACanvas, R);
}

void TdxSkinLookAndFeelPainter::PaintProgressChunk(TcxCanvas* ACanvas, const TRect& R, bool AVertical) {
  VC_SKIN_ELEMENT(AVertical ? sbeProgressChunkVert : sbeProgressChunk, TBase::PaintProgressChunk(ACanvas, R, AVertical))
  Draw(Element, ACanvas, R);
}

// The image is laid over the whole of ABounds, while R is passed to the inherited method only.
void TdxSkinLookAndFeelPainter::PaintGroupBoxArea(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& R) {
  VC_SKIN_ELEMENT(sbeGroupPanelNoBorder, TBase::PaintGroupBoxArea(ACanvas, ABounds, R))
  Draw(Element, ACanvas, ABounds);
}

void TdxSkinLookAndFeelPainter::PaintGroupBoxHeading(TcxCanvas* ACanvas, const TRect& ACaptionRect,
                                                     TcxGroupBoxCaptionPosition APosition) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Element = Info ? Info->GroupBoxCaptionElements[APosition] : nullptr;
  if (!Element) return TBase::PaintGroupBoxHeading(ACanvas, ACaptionRect, APosition);
  Draw(Element, ACanvas, ACaptionRect);
}

void TdxSkinLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas* ACanvas, const TRect& AFrameRect,
                                                   TcxGroupBoxCaptionPosition APosition) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Frame = Info ? Info->GroupBoxElements[APosition] : nullptr;
  TdxSkinElement* Body = Info ? Info->Element(sbeGroupPanelNoBorder) : nullptr;
  if (!Frame || !Body) return TBase::PaintGroupBoxFrame(ACanvas, AFrameRect, APosition);
  TRect Inner = DeflateRectByMargins(AFrameRect, Frame->ContentOffset()->Rect());
  TdxSkinBorders* Borders = Frame->Borders();
  // The interior is the frame rectangle less the content offset and less the Thin() value of each
  // border. With an offset of 3 and a value of 1 on both sides, 0..100 becomes 4..96.
  Inner = TRect{Inner.left + Borders->Left()->Thin(), Inner.top + Borders->Top()->Thin(),
                Inner.right - Borders->Right()->Thin(), Inner.bottom - Borders->Bottom()->Thin()};
  // The body is painted first and then cut out of the clip region, so the frame image, which spans
  // the whole rectangle, cannot cover it and shows at the edges only.
  Draw(Body, ACanvas, Inner);
  ACanvas->ClipOutRect(Inner);
  Draw(Frame, ACanvas, AFrameRect);
}

void TdxSkinLookAndFeelPainter::PaintPanelFrame(TcxCanvas* ACanvas, const TRect& AFrameRect) {
  VC_SKIN_ELEMENT(sbeGroupPanel, TBase::PaintPanelFrame(ACanvas, AFrameRect))
  ACanvas->PushClipRegion();
  try {
    // With the inside excluded, just the ring between AFrameRect and its content area is painted.
    // That lets PaintPanelBody draw its background first and put the frame on top without losing
    // it.
    ACanvas->ClipOutRect(DeflateRectByMargins(AFrameRect, Element->ContentOffset()->Rect()));
    Draw(Element, ACanvas, AFrameRect);
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
}

void TdxSkinLookAndFeelPainter::PaintPanelBody(TcxCanvas* ACanvas, const TRect& R, bool AWithFrame) {
  VC_SKIN_ELEMENT(sbeGroupPanelNoBorder, TBase::PaintPanelBody(ACanvas, R, AWithFrame))
  Draw(Element, ACanvas, R);
  if (AWithFrame) PaintPanelFrame(ACanvas, R);
}

void TdxSkinLookAndFeelPainter::PaintTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection,
                                                   bool AShowSelection, bool AEnabled, bool AHorizontal) {
  VC_SKIN_ELEMENT(AHorizontal ? sbeTrackBarTrack : sbeTrackBarTrackVert,
                  TBase::PaintTrackBarTrack(ACanvas, R, ASelection, AShowSelection, AEnabled, AHorizontal))
  int Image = AEnabled ? 0 : 2;
  Draw(Element, ACanvas, R, Image);
  if (AShowSelection) Draw(Element, ACanvas, ASelection, Image + 1);
}

void TdxSkinLookAndFeelPainter::PaintTrackBarSlider(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    bool AHorizontal, TcxTrackBarTicksAlign ATicks) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  // The first index is 1 for a horizontal bar and 0 for a vertical one, the second is the tick
  // alignment, which decides the side the thumb points to.
  TdxSkinElement* Element = Info ? Info->TrackBarThumb[AHorizontal ? 1 : 0][ATicks] : nullptr;
  if (!Element) return TBase::PaintTrackBarSlider(ACanvas, R, AState, AHorizontal, ATicks);
  Draw(Element, ACanvas, R, 0, SkinElementStateOf(AState));
}

void TdxSkinLookAndFeelPainter::PaintSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool AClicked,
                                                 bool AHorizontal) {
  VC_SKIN_ELEMENT(AHorizontal ? sbeSplitterHorz : sbeSplitter,
                  TBase::PaintSplitterBar(ACanvas, R, AHot, AClicked, AHorizontal))
  Draw(Element, ACanvas, R, AHot ? 1 : 0);
}

void TdxSkinLookAndFeelPainter::PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer,
                                                 Integer, TColor) {
  // Each button in a group is drawn as a complete editor button, whatever its position; the count,
  // index and colour parameters are ignored.
  PaintEditButtonFace(ACanvas, R, cxbkEditorBtn, AState);
}

void TdxSkinLookAndFeelPainter::PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                            TcxButtonState AState) {
  PaintSkinEditorElement(ACanvas, R, SkinElementStateOf(AState), 0);
}

// Nothing is drawn around a group, since PaintGroupButton gives the buttons their own edges.
void TdxSkinLookAndFeelPainter::PaintButtonGroupFrame(TcxCanvas*, const TRect&, bool, bool) {}

void TdxSkinLookAndFeelPainter::PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                            const TRect& AArrowRect, bool AIsNextButton,
                                                            TcxButtonState AState) {
  VC_SKIN_ELEMENT(AIsNextButton ? sbeNavButtonNext : sbeNavButtonPrev,
                  TBase::PaintSchedulerNavButtonFace(ACanvas, R, AArrowRect, AIsNextButton, AState))
  TRect DrawRect = R;
  // The image is widened by one pixel on the right for the next button and on the left for the
  // previous one, and the clip to R removes that column. A next button at 0..20 is drawn to 0..21,
  // so its rightmost column disappears.
  if (AIsNextButton)
    ++DrawRect.right;
  else
    --DrawRect.left;
  TdxSkinElement* Arrow = Info->Element(AIsNextButton ? sbeNavButtonNextArrow : sbeNavButtonPrevArrow);
  ACanvas->PushClipRegion();
  try {
    ACanvas->ClipToRect(R);
    Draw(Element, ACanvas, DrawRect, 0, SkinElementStateOf(AState));
    // The arrow is optional: a skin without it still gets its button face, unlike in
    // SchedulerNavButtonMetrics, where both elements are needed.
    if (Arrow) Draw(Arrow, ACanvas, AArrowRect, 0, SkinElementStateOf(AState));
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
}

void TdxSkinLookAndFeelPainter::LayoutSchedulerNavButton(bool AIsNextButton, bool ACompact,
                                                         const TSize& AFirstTextExtent,
                                                         const TSize& ASecondTextExtent, TRect& ABounds,
                                                         TRect& ATextRect, TRect& AArrowRect) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Element = Info ? Info->Element(AIsNextButton ? sbeNavButtonNext : sbeNavButtonPrev) : nullptr;
  // Zero stands for no minimum, either because the skin lacks the element or because the element
  // sets none.
  int MinWidth = Element ? Element->MinSize()->Width() : 0;
  if (MinWidth > 0 && ABounds.right - ABounds.left < MinWidth) {
    // The button grows away from the edge it is attached to. With a minimum of 20, a next button
    // at 180..195 becomes 175..195, and a previous button at 0..15 becomes 0..20. This has to come
    // before the inherited layout, which receives the widened bounds for placing text and arrow.
    if (AIsNextButton)
      ABounds.left = ABounds.right - MinWidth;
    else
      ABounds.right = ABounds.left + MinWidth;
  }
  TBase::LayoutSchedulerNavButton(AIsNextButton, ACompact, AFirstTextExtent, ASecondTextExtent, ABounds, ATextRect,
                                  AArrowRect);
}

void TdxSkinLookAndFeelPainter::PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                         const TRect& AProgressRect,
                                                         const TcxStyleParams& AViewParams, bool AFlat) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Border = Info ? Info->Element(sbeProgressBorder) : nullptr;
  TdxSkinElement* Chunk = Info ? Info->Element(sbeProgressChunk) : nullptr;
  if (!Border || !Chunk) return TBase::PaintAppointmentProgress(ACanvas, ABounds, AProgressRect, AViewParams, AFlat);
  // The chunk is painted after the border because it lies inside it. Both elements have to exist,
  // so a skinned border is not combined with an inherited bar.
  Draw(Border, ACanvas, ABounds);
  Draw(Chunk, ACanvas, AProgressRect);
}

void TdxSkinLookAndFeelPainter::PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                                  TcxNeighbors ANeighbors, const TcxStyleParams& AViewParams,
                                                  Integer AArrows, Integer AArrowInset,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The default drawing: a header cell and the arrows, not the Office 11 caption.
  TcxCustomLookAndFeelPainter::PaintMonthCaption(ACanvas, R, AText, ANeighbors, AViewParams, AArrows, AArrowInset,
                                                 AOnDrawBackground);
}

void TdxSkinLookAndFeelPainter::PaintClockFace(TcxCanvas* ACanvas, const TRect& R, double ATime, TColor ABkColor) {
  TdxSkinLookAndFeelPainterInfo* Info = PainterSkinInfo();
  TdxSkinElement* Face = Info ? Info->Element(sbeClockFace) : nullptr;
  TdxSkinElement* Glass = Info ? Info->Element(sbeClockGlass) : nullptr;
  if (!Face || !Glass) return TBase::PaintClockFace(ACanvas, R, ATime, ABkColor);
  int W = R.right - R.left, H = R.bottom - R.top;
  // An empty or inverted rectangle is left before a bitmap of that size is created.
  if (W <= 0 || H <= 0) return;
  // The clock is put together in a memory bitmap and copied in one step, so the screen does not
  // show the face without its hands while they are being drawn.
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf32bit);
  Bitmap.SetSize(W, H);
  TCanvas* C = Bitmap.Canvas();
  C->Brush()->SetColor(ABkColor);
  C->FillRect(TRect{0, 0, W, H});
  Face->PaintElement(C->Handle(), TRect{0, 0, W, H});
  Word Hours, Minutes, Secs, MSecs;
  DecodeTime(ATime, Hours, Minutes, Secs, MSecs);
  TColor HandColor = Face->TextColor();
  // The centre uses integer division to fall on a whole pixel, while the radii keep the fraction
  // and leave 2 pixels free at the rim. A width of 101 gives a centre of 50 and a radius of 48.5.
  // Separate radii let the hands follow an oval face.
  double CX = W / 2, CY = H / 2, RX = W / 2.0 - 2, RY = H / 2.0 - 2;
  // Angle 0 points right, to 3 o'clock. Since y grows downwards, larger angles turn clockwise, as
  // the hands do.
  auto At = [&](double A, double Rx, double Ry) {
    return TPoint{int(std::lround(CX + Rx * std::cos(A))), int(std::lround(CY + Ry * std::sin(A)))};
  };
  // A hand is a four-cornered shape: the tip, a point on either side of the centre, and a short
  // tail opposite the tip. Tip and Tail are fractions of the radius, but HalfWidth is in pixels,
  // so hands keep their thickness on a larger clock.
  auto Hand = [&](double A, double Tip, double Tail, double HalfWidth) {
    TPoint TipPoint = At(A, Tip * RX, Tip * RY);
    C->SetPixels(TipPoint.x, TipPoint.y, static_cast<TColor>(0x808000));
    std::vector<TPoint> Shape = {TipPoint, At(A + M_PI / 2, HalfWidth, HalfWidth),
                                 At(A + M_PI, Tail * RX, Tail * RY), At(A - M_PI / 2, HalfWidth, HalfWidth)};
    C->Brush()->SetColor(HandColor);
    // Only filled: an outline in the pen would widen the hand and cover the tip's mark.
    BeginPath(C->Handle());
    // Between BeginPath and EndPath the polygon is recorded rather than painted. FillPath then
    // fills it with the current brush, which is why HandColor is set beforehand.
    C->Polygon(Shape);
    EndPath(C->Handle());
    FillPath(C->Handle());
  };
  // A turn of the hour hand is 43200 seconds. Subtracting 10800, three hours, moves the zero from
  // 12 o'clock to the right, where angles start. 3:00:00 gives 0 and points right; 6:00:00 gives a
  // quarter turn and points down. Minutes and seconds are included, so the hand moves on between
  // hours.
  Hand(((Hours % 12) * 3600 + Minutes * 60 + Secs - 10800) * 2 * M_PI / 43200, 0.75, 0.15, 4.5);
  // The same calculation for a turn of 3600 seconds, shifted by a quarter hour: at 15 minutes
  // past, 900 - 900 is 0 and the hand points right.
  Hand((Minutes * 60 + Secs - 900) * 2 * M_PI / 3600, 0.85, 0.2, 3.5);
  C->Pen()->SetColor(HandColor);
  C->MoveTo(int(CX), int(CY));
  // The second hand is a plain line from the centre. Second 15 points right, and second 30 gives
  // 15 * 2 * pi / 60, a quarter turn, so it points down.
  TPoint Second = At((Secs - 15) * 2 * M_PI / 60, 0.9 * RX, 0.9 * RY);
  C->LineTo(Second.x, Second.y);
  // The glass goes on last because it has to lie over the hands. The finished bitmap then replaces
  // everything in R, so ABkColor shows wherever the face is transparent.
  Glass->PaintElement(C->Handle(), TRect{0, 0, W, H});
  BitBlt(ACanvas->Handle(), R.left, R.top, W, H, C->Handle(), 0, 0, SRCCOPY);
}

// Run this before painting starts; until then PainterSkinInfo returns null.
void InitializedxSkinsLookAndFeelPainter() { GRegistry = ExtendedStylePainterRegistry(); }
// Drops the borrowed pointer, so painters that are still used afterwards find no skin data and do
// not reach into a registry that may be gone.
void FinalizedxSkinsLookAndFeelPainter() { GRegistry = nullptr; }
