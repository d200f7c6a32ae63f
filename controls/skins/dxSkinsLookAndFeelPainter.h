// The skin painter: every control part drawn with the elements, colours and values of one skin's
// painter info, falling back to the Office 11 drawing where the skin lacks a part.
#pragma once

#include "cxLookAndFeelPainters.h"
#include "dxSkinInfo.h"

// Adds no members of its own to TdxSkinInfo and inherits its constructors; what it gives is a
// separate type. PainterSkinInfo returns this type, so a skin with extra behaviour, such as the
// user skin, derives from here and can still be handed to a painter.
class TdxSkinLookAndFeelPainterInfo : public TdxSkinInfo {
public:
  using TdxSkinInfo::TdxSkinInfo;
};

// The user skin's info: every rebind repaints every control through the root look and feel.
class TdxSkinUserLookAndFeelPainterInfo : public TdxSkinLookAndFeelPainterInfo {
public:
  using TdxSkinLookAndFeelPainterInfo::TdxSkinLookAndFeelPainterInfo;
  // Overrides a virtual of the skin info, so a rebind called through a pointer to the base class
  // arrives here too. A further override has to keep the repaint, or controls can go on showing
  // the old elements.
  void RebindSkinElements() override;
};

// The methods form three groups that have to agree: a control asks for colours and sizes, lays
// itself out with them, then calls the matching paint method with the rectangles it worked out. A
// change to a size therefore usually needs a matching change in the drawing. A virtual of the
// Office 11 painter that is not overridden here keeps its inherited behaviour.
class TdxSkinLookAndFeelPainter : public TcxOffice11LookAndFeelPainter {
public:
  // The info of the painter's skin: asked of the registry here; each skin's painter returns its own.
  virtual TdxSkinLookAndFeelPainterInfo* PainterSkinInfo();
  // Draws editor element 0 "EditorButton", 1 "CloseButton", 2..9 the editor glyph elements; false when unbound.
  virtual bool PaintSkinEditorElement(TcxCanvas* ACanvas, const TRect& R, TdxSkinElementState AState,
                                      Integer AIndex);
  // Introduced here rather than overridden, like the two virtuals above, so a caller that holds
  // only a pointer to the Office 11 painter cannot reach it.
  virtual String SourceUnitName();

  // ---- colours ----
  TColor ContentColor() override;
  TColor ContentEvenColor() override;
  TColor ContentOddColor() override;
  TColor ContentTextColor() override;
  // The flag picks between two states of one editor. Ask EditorTextColor with the same value,
  // since the text colour of one state may be hard to read on the background of the other.
  TColor EditorBackgroundColor(bool AIsDisabled) override;
  TColor EditorTextColor(bool AIsDisabled) override;
  TColor GridFilterPanelTextColor() override;
  TColor GridFixedLineColor() override;
  TColor GridLineColor() override;
  TColor GridGroupPanelTextColor() override;
  TColor GroupRowColor() override;
  TColor GroupRowTextColor() override;
  TColor HeaderBackgroundColor() override;
  TColor HeaderBackgroundTextColor() override;
  TColor HeaderColor() override;
  TColor HeaderTextColor() override;
  TColor FixedLineColor() override;
  TColor FormContentColor() override;
  TColor CategoryColor() override;
  TColor CategoryTextColor() override;
  TColor VerticalGridLineColor() override;
  TColor BandBorderColor() override;
  TColor SchedulerContentColor() override;
  TColor SchedulerFaceColor() override;
  TColor SchedulerNavigatorColor() override;
  TColor SelectedAppointmentTextColor() override;
  TColor AppointmentTextColor() override;
  TColor SelectionColor() override;
  TColor SelectionTextColor() override;
  TColor CardSeparatorColor() override;
  TColor FooterSeparatorColor() override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) override;
  TColor EditButtonCaptionColor() override;
  TColor ContainerFrameColor(bool AIsHighlighted) override;
  TColor GroupBoxCaptionColor(TcxGroupBoxCaptionPosition APosition) override;

  // ---- metrics ----
  Integer ButtonFrameSize(TcxButtonState AState) override;
  // ASizes is a result, not a place on the screen: its left, top, right and bottom hold four
  // separate frame widths. With 2, 3, 2, 3 a button of 100 by 20 keeps 96 by 14 for its content.
  // The frame may differ by place in the group, so pass PaintGroupButton the same count and index.
  void GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes) override;
  Integer ExpandBoxSize() override;
  void CheckboxGlyphSize(TSize& ASize) override;
  // PaintRadioButtonGlyph takes a position and no rectangle, so the caller needs this size to know
  // how much room the glyph covers. At position 10, 4 a glyph of 13 by 13 reaches to 23, 17.
  void RadioButtonGlyphSize(TSize& ASize) override;
  // The set of framed sides can depend on the neighbours. PaintHeaderCell takes ANeighbors as
  // well, and both need the same set, or the room kept for the frame and the frame drawn can
  // differ.
  TcxBorders HeaderFramedSides(TcxNeighbors ANeighbors) override;
  bool HeaderOptionFlag() override;
  Integer FooterCellFrameSize() override;
  // A question of order, not of looks: the answer tells the control whether the cells go before
  // the rest of the footer. Changing it changes which drawing lies on top where the two overlap.
  // IndicatorCellsPaintedFirst does the same for the indicator.
  bool FooterCellsPaintedFirst() override;
  // Reports through a TPoint where the neighbouring sizes use TSize, so the width is read from x
  // and the height from y.
  void CloseButtonSize(TPoint& ASize) override;
  bool IndicatorCellsPaintedFirst() override;
  // Measured along the bar: the height of the thumb when AVertical is true, its width otherwise.
  Integer ScrollThumbMinSize(bool AVertical) override;
  void SizeGripAreaSize(TSize& ASize) override;
  void AppointmentProgressMargins(TRect& AMargins) override;
  // AFrameWidths holds four widths, as in GroupButtonFrameSizes. With 4 on each side and an arrow
  // of 8 by 8, the button needs at least 16 by 16.
  void SchedulerNavButtonMetrics(bool AIsNextButton, TRect& AFrameWidths, TSize& AArrowSize) override;
  Integer EditButtonCaptionIndent() override;
  void EditButtonMinSize(TSize& ASize) override;
  void NavigatorImageSize(TSize& ASize) override;
  // The four widths belong to one direction of the bar, so PaintProgressFrame has to get the same
  // AVertical as this call.
  void ProgressFrameSizes(bool AVertical, TRect& ASizes) override;
  // A position is passed even for a box without a caption, so APosition means something only when
  // AHasCaption is true.
  void GroupBoxFrameSizes(bool AHasCaption, TcxGroupBoxCaptionPosition APosition, TRect& ASizes) override;
  bool GroupBoxSeeThrough(bool AHasCaption, TcxGroupBoxCaptionPosition APosition) override;
  void TrackBarSliderExtent(bool AHorizontal, TSize& ASize) override;
  // Takes no direction, unlike TrackBarSliderExtent: the one value is the height of a horizontal
  // track and the width of a vertical one.
  Integer TrackBarTrackThickness() override;
  void SplitterBarSize(bool AHorizontal, TSize& ASize) override;

  // ---- drawing ----
  void PaintTextCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxButtonState AState,
                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                     bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                     const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolid) override;
  void PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                       bool ABordered, TColor AFaceColor, TColor ATextColor, bool AWordWrap) override;
  void PaintEditButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AButtonKind,
                           TcxButtonState AState) override;
  // R is the whole cell and ATextRect the caller's place for the text, so a new frame width also
  // has to reach the code that works out the text rectangle. AIsLast and AIsGroup are what this
  // call has beyond PaintHeaderCellSimple.
  void PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                       TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                       TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                       TFont* AFont, TColor ATextColor, TColor ABkColor,
                       const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast, bool AIsGroup) override;
  void PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind, TColor ABkColor,
                          const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintHeaderCellSimple(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                             TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                             TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                             const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                             const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintIndicatorCellSimple(TcxCanvas* ACanvas, const TRect& R, Integer AKind, TColor ABkColor,
                                const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  // Unlike PaintExpandBox it takes a frame colour, placed before AColor. Both are TColor, so
  // swapped arguments still compile.
  void PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                           TColor AColor) override;
  void PaintCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                     TcxCheckBoxState ACheckState) override;
  void PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState, bool AChecked,
                             bool AFocused, TColor ABkColor, bool AIsDesigning) override;
  void PaintIndentedSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndent, TColor AColor,
                              const TcxStyleParams& AViewParams) override;
  void PaintGridGroupPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor AColor,
                           TBitmap* ABitmap) override;
  void PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                       bool AMultiLine, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                       const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFooterPanel(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams) override;
  void PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void PaintGridFilterPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor AColor,
                            TBitmap* ABitmap) override;
  void PaintFormContent(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintIndicatorLinesMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) override;
  void PaintIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, Integer AKind) override;
  // One call draws one part, so a whole bar takes several calls, each with its own rectangle and
  // state. That lets one part look pressed while the others stay normal.
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) override;
  void PaintNavigatorImage(TcxCanvas* ACanvas, TCustomImageList* AImageList, Integer AImageIndex, Integer ASpareValue,
                           const TRect& R, bool AEnabled, bool AUseCustomImages) override;
  void PaintProgressFrame(TcxCanvas* ACanvas, const TRect& R, bool AVertical) override;
  void PaintProgressChunk(TcxCanvas* ACanvas, const TRect& R, bool AVertical) override;
  void PaintGroupBoxArea(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& R) override;
  void PaintGroupBoxHeading(TcxCanvas* ACanvas, const TRect& ACaptionRect,
                            TcxGroupBoxCaptionPosition APosition) override;
  void PaintGroupBoxFrame(TcxCanvas* ACanvas, const TRect& AFrameRect, TcxGroupBoxCaptionPosition APosition) override;
  void PaintPanelFrame(TcxCanvas* ACanvas, const TRect& AFrameRect) override;
  void PaintPanelBody(TcxCanvas* ACanvas, const TRect& R, bool AWithFrame) override;
  void PaintTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection, bool AShowSelection,
                          bool AEnabled, bool AHorizontal) override;
  void PaintTrackBarSlider(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHorizontal,
                           TcxTrackBarTicksAlign ATicks) override;
  void PaintSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool AClicked, bool AHorizontal) override;
  void PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer AButtonCount,
                        Integer AButtonIndex, TColor AFrameColor) override;
  void PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool AEmphasised, bool AHighlighted) override;
  // AArrowRect is the rectangle LayoutSchedulerNavButton returns for the same AIsNextButton, so
  // the layout has to run first.
  void PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect, bool AIsNextButton,
                                   TcxButtonState AState) override;
  // ABounds is a plain reference beside the two result rectangles, so the caller's own variable
  // may change. Draw with ABounds as it stands after the call, not with a copy taken before it.
  void LayoutSchedulerNavButton(bool AIsNextButton, bool ACompact, const TSize& AFirstTextExtent,
                                const TSize& ASecondTextExtent, TRect& ABounds, TRect& ATextRect,
                                TRect& AArrowRect) override;
  void PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgressRect,
                                const TcxStyleParams& AViewParams, bool AFlat) override;
  void PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxNeighbors ANeighbors,
                         const TcxStyleParams& AViewParams, Integer AArrows, Integer AArrowInset,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintClockFace(TcxCanvas* ACanvas, const TRect& R, double ATime, TColor ABkColor) override;

protected:
  // Protected, so outside code cannot create this class directly, while a derived skin painter
  // can.
  TdxSkinLookAndFeelPainter() = default;
};

// The element state a button state draws.
TdxSkinElementState SkinElementStateOf(TcxButtonState AState);

// Start and end of the painter unit: takes and clears the registry it looks infos up in.
void InitializedxSkinsLookAndFeelPainter();
// The base PainterSkinInfo looks infos up in this registry, so drawing that relies on it has to be
// over before this runs.
void FinalizedxSkinsLookAndFeelPainter();
