// Painters: the drawing, metric and colour operations every control of the library draws its
// elements with, in five looks (standard, flat, ultra-flat, Office 11, native), the registry of
// painters chosen by name (skins), the indicator images and the radio-button images.
//
// A painter is a stateless object whose operations are virtual: the object stands for its class,
// and a descendant's override replaces the operation for every caller holding it. Each built-in
// painter has one object (`Instance()`); a skin has one object per skin.
#pragma once

#include "Graphics.h"
#include "StdCtrls.h"
#include "cxClasses.h"
#include "cxGraphics.h"

#include <array>
#include <memory>
#include <vector>

// Forward declarations are enough because the types are used here only as pointers, references to
// pointers or a unique_ptr element. Code that dereferences them has to include the real headers.
class TcxCanvas;
class TControl;
class TCustomImageList;
class TImageList;

// The values run from 0 (cxbsDefault) to 4 (cxbsDisabled). Radio drawing treats cxbsNormal to
// cxbsDisabled as a range of four and folds cxbsDefault into cxbsNormal, so inserting or moving a
// state would disturb that range.
enum TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
// The strings follow the order of the enumerators. A state that is added, moved or renamed must
// change here in the same way, or values and names no longer match.
VC_ENUM_NAMES(TcxButtonState, "cxbsDefault", "cxbsNormal", "cxbsHot", "cxbsPressed", "cxbsDisabled")
enum TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
// Same rule as for the button states: one name for each enumerator, in declaration order.
VC_ENUM_NAMES(TcxCheckBoxState, "cbsUnchecked", "cbsChecked", "cbsGrayed")
enum TcxDirection { dirNone, dirLeft, dirRight, dirUp, dirDown };
// dirNone takes value 0, so the names start with it and the four real directions follow as 1 to 4.
VC_ENUM_NAMES(TcxDirection, "dirNone", "dirLeft", "dirRight", "dirUp", "dirDown")

enum TcxArrowDirection : Byte { adUp, adDown, adLeft, adRight };
// The underlying type is fixed to Byte, so a value occupies one byte wherever it is stored. The
// empty part is value 0, so a zero-initialised variable means no part.
enum TcxScrollBarPart : Byte { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };
// 0 flat, 1 standard, 2 ultra-flat, 3 native, 4 Office 11.
enum TcxLookAndFeelStyle : Byte { lfsFlat, lfsStandard, lfsUltraFlat, lfsNative, lfsOffice11 };
// The sides count 0 left, 1 top, 2 right, 3 bottom, which is the same numbering that the ASide
// argument of PaintTabFrame uses. The set type declared next is sized 4 for these values, so a
// further enumerator needs a larger size there.
enum TcxNeighbor { nLeft, nTop, nRight, nBottom };
using TcxNeighbors = Set<TcxNeighbor, 4>;
// The values are not in spatial order: centre is 2, after bottom. Code must not compare them to
// decide which of two alignments lies higher.
enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };
// The kind of an editor's button, handed to PaintEditButtonFace along with the state. The spin
// buttons have one value for each direction, so the kind alone tells which way the arrow should
// point.
enum TcxEditBtnKind {
  cxbkCloseBtn, cxbkComboBtn, cxbkEditorBtn, cxbkEllipsisBtn, cxbkSpinUpBtn, cxbkSpinDownBtn, cxbkSpinLeftBtn,
  cxbkSpinRightBtn
};
// Besides the four sides there is a centre value, so code that switches over a caption position
// has five cases to cover, not four.
enum TcxGroupBoxCaptionPosition { cxgpTop, cxgpBottom, cxgpLeft, cxgpRight, cxgpCenter };
// The enumerators name the up and down sides only. PaintTrackBarSlider receives the orientation
// separately, so the two arguments have to be read together for a vertical bar.
enum TcxTrackBarTicksAlign { tbtaUp, tbtaDown, tbtaBoth };

// Draws a cell's background itself: true means the painter leaves the background alone.
using TcxDrawBackgroundEvent = Event<bool(TcxCanvas* ACanvas, const TRect& ABounds)>;
using TcxArrowPoints = std::array<TPoint, 3>;

// Declared ahead of the class so that the alias below can name a pointer to it. That alias plays
// the part of a class reference: two values are equal exactly when they point to the same painter
// object.
class TcxCustomLookAndFeelPainter;
using TcxCustomLookAndFeelPainterClass = TcxCustomLookAndFeelPainter*;

// No operation here is pure, so each has a base version and a descendant overrides only what its
// look changes. Results other than single values come back through trailing reference parameters.
// Some sizes travel in a TPoint and others in a TSize, so check the signature before passing a
// variable. An override must repeat the signature exactly, which the `override` keyword in the
// descendants makes the compiler check.
class TcxCustomLookAndFeelPainter {
public:
  // Virtual and public, so a painter held through a pointer to this base can be destroyed
  // correctly whatever its real class is.
  virtual ~TcxCustomLookAndFeelPainter() = default;

  // ---- miscellaneous ----
  virtual void FillBackground(TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor AColor, TBitmap* ABitmap);
  // The rect and the colour come from the caller and no state is passed, so a caller that wants a
  // different look for a hot or disabled glyph has to choose the colour itself.
  virtual void PaintDownArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // The cell rect and the text rect are passed separately: the caller decides where the text sits
  // within the cell. A handler in AOnDrawBackground that returns true takes over the background,
  // and ABkColor then has no background to fill. Among the five looks only Office 11 replaces this
  // operation.
  virtual void PaintTextCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxButtonState AState,
                             TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                             bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                             TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolid);
  // Draws the face without any text, as it takes the arrow rect but no caption.
  // PaintSchedulerNavButton is the operation that also receives the text and its rect. Ultra-flat,
  // Office 11 and native each have their own face.
  virtual void PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect,
                                           bool AIsNextButton, TcxButtonState AState);
  // The result goes into R and ABounds is left alone. None of the five looks overrides this or the
  // text-rect variant, so a look influences them only through the other operations that the base
  // bodies may consult.
  virtual void FooterCellInnerRect(const TRect& ABounds, TRect& R);
  virtual void FooterCellTextRect(const TRect& ABounds, TRect& R);
  // Each of the five looks overrides this, including the two that derive from another look.
  // Without its own override, Office 11 would report ultra-flat and the native painter would
  // report standard.
  virtual TcxLookAndFeelStyle PainterStyle();

  // ---- default colours ----
  virtual TColor ContentColor();
  // Even and odd rows have a colour each, beside the general content colour. None of the five
  // looks replaces the content colours, so they are the same in all of them unless a skin
  // overrides them.
  virtual TColor ContentEvenColor();
  virtual TColor ContentOddColor();
  virtual TColor ContentTextColor();
  // Takes the disabled state as an argument instead of having a second method, so a caller must
  // ask again when the editor is enabled or disabled.
  virtual TColor EditorBackgroundColor(bool AIsDisabled);
  virtual TColor EditorTextColor(bool AIsDisabled);
  virtual TColor GridFilterPanelColor();
  virtual TColor GridFilterPanelTextColor();
  virtual TColor GridFixedLineColor();
  virtual TColor FooterPanelColor();
  virtual TColor FooterPanelTextColor();
  virtual TColor GridLineColor();
  // Of the five looks only Office 11 replaces this colour. The same holds for PresetColor51, 53,
  // 56 and 58, while the other numbered colours keep their base value in every built-in look.
  virtual TColor PresetColor19();
  virtual TColor GridGroupPanelTextColor();
  virtual TColor GroupRowColor();
  virtual TColor GroupRowTextColor();
  // Separate from HeaderColor: Office 11 overrides both, but leaves the two matching text colours
  // at their base values.
  virtual TColor HeaderBackgroundColor();
  virtual TColor HeaderBackgroundTextColor();
  virtual TColor HeaderColor();
  virtual TColor HeaderTextColor();
  virtual TColor PresetColor27();
  virtual TColor PresetColor28();
  virtual TColor PresetColor29();
  virtual TColor PresetColor30();
  virtual TColor FixedLineColor();
  virtual TColor FormContentColor();
  virtual TColor CategoryColor();
  virtual TColor CategoryTextColor();
  virtual TColor VerticalGridLineColor();
  virtual TColor BandBorderColor();
  // Office 11 replaces this together with the two calendar selection colours. The other four looks
  // take all three from the base.
  virtual TColor CalendarHeaderColor();
  virtual TColor CalendarSelectionColor();
  virtual TColor CalendarSelectionTextColor();
  virtual TColor SchedulerContentColor();
  virtual TColor SchedulerContentTextColor();
  // Ultra-flat, Office 11 and native each override the frame colour, whereas standard and flat use
  // the base value.
  virtual TColor SchedulerFrameColor();
  virtual TColor SchedulerFaceColor();
  virtual TColor SchedulerNavigatorColor();
  // Overridden by the standard painter and again by the native one, which would otherwise inherit
  // the standard answer.
  virtual TColor SchedulerViewColor();
  virtual TColor SelectedAppointmentTextColor();
  virtual TColor AppointmentTextColor();
  virtual TColor SelectionColor();
  virtual TColor SelectionTextColor();
  virtual TColor CardSeparatorColor();
  virtual TColor PresetColor51();
  virtual TColor PresetColor52();
  virtual TColor PresetColor53();
  virtual TColor PresetColor54();
  virtual TColor PresetColor55();
  virtual TColor PresetColor56();
  virtual TColor PresetColor57();
  virtual TColor PresetColor58();
  virtual TColor PresetColor59();
  virtual TColor PresetColor60();
  virtual TColor PresetColor61();
  virtual TColor PresetColor62();
  virtual TColor PresetColor63();
  virtual TColor PresetColor64();
  virtual TColor PresetColor65();
  virtual TColor PresetColor66();
  virtual TColor PresetColor67();
  virtual TColor PresetColor68();

  // ---- arrows and the control frame ----
  virtual void PaintSolidArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection, TColor AColor);
  // Frame and arrow in one call, with ABordered deciding about the border. The native painter
  // overrides this as well as the frame and the solid arrow.
  virtual void PaintArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                TcxArrowDirection ADirection, bool ABordered);
  // The frame alone, for callers that draw the arrow themselves. In the native painter it is
  // replaced together with PaintArrowButton, so the two should be kept consistent when either
  // changes.
  virtual void PaintArrowButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // Takes a state in place of the colour that PaintSolidArrow wants, so the painter and not the
  // caller settles the arrow colour.
  virtual void PaintStateArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection ADirection);
  // The width of a control's single border.
  virtual Integer ContainerFrameSize();
  // Each of the five looks draws its own frame. The drawing has to agree with ContainerFrameSize,
  // because a caller that insets its content by that size would otherwise leave a gap or paint
  // over the frame.
  virtual void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R);

  // ---- buttons ----
  virtual void ButtonInGroupDrawRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex, TRect& ADrawRect);
  // The width may depend on the state, so a caller should ask with the state it is about to draw
  // and not keep one value for all states.
  virtual Integer ButtonFrameSize(TcxButtonState AState);
  // Ultra-flat, Office 11 and native compute a face for each state. Standard and flat share the
  // base version and differ from each other in the frame instead.
  virtual TColor ButtonFaceColor(TcxButtonState AState);
  // Writes the focus rectangle to AFocusRect and leaves R unchanged. It only reports a rectangle,
  // although it takes a canvas.
  virtual void FocusRectInButton(TcxCanvas* ACanvas, const TRect& R, TRect& AFocusRect);
  // The TRect here holds four widths, one for each side, and not a position. Count and index are
  // passed so that a button at an end of the group can differ from one inside it: with three
  // buttons, index 0 is the first and index 2 the last.
  virtual void GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes);
  virtual Integer ButtonCaptionIndent();
  // How far a pressed button's caption and glyph move right and down.
  virtual Integer ButtonPressedShift();
  // ADefaultColor is what the caller would use by itself, and the painter may answer with another
  // colour for the state. Ultra-flat, Office 11 and native override it.
  virtual TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor);
  // Translates the state of a button to the state its glyph is drawn in, so that the two can
  // differ. Only ultra-flat overrides it, and Office 11 inherits that translation.
  virtual TcxButtonState ButtonGlyphState(TcxButtonState AState);
  // The whole button in one call: face, optional border and caption. The native painter replaces
  // this entire operation, while the other looks adapt it through smaller ones such as the frame
  // and its size.
  virtual void PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                               bool ABordered, TColor AFaceColor, TColor ATextColor, bool AWordWrap);
  // AButtonCount and AButtonIndex have the same meaning as in GroupButtonFrameSizes, and both
  // calls need the same pair for one button or its drawn frame and its measured frame disagree.
  virtual void PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer AButtonCount,
                                Integer AButtonIndex, TColor AFrameColor);
  // Every look has its own version. The widths it draws must match ButtonFrameSize for the same
  // state.
  virtual void PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The frame around the group as a whole, as it takes no button count or index. Ultra-flat alone
  // overrides it, so Office 11 shares the ultra-flat version.
  virtual void PaintButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool AEmphasised, bool AHighlighted);

  // ---- expand boxes ----
  virtual void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
  // Tells the caller about drawing order, so it has to be queried before the cell is painted.
  // Office 11 and native override the base answer.
  virtual bool ExpandBoxPaintedFirst();
  // Takes a button state, unlike PaintExpandBox, which takes a colour. Standard and native have
  // their own versions, and the other three use the base one.
  virtual void PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState);
  // Frame and interior colours are separate arguments here, where PaintExpandBox takes a single
  // one. Office 11 and native replace the drawing and also SmallExpandBoxSize, so the two need
  // changing together.
  virtual void PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                                   TColor AColor);
  // One number serves as both width and height, so the box is square. All five looks override it.
  virtual Integer ExpandBoxSize();
  // Only the native painter replaces this size. It also replaces the drawing and the hit test, and
  // all three have to describe the same shape.
  virtual Integer ExpandToggleButtonSize();
  // Whether buttons react to the hovering mouse.
  virtual bool HotTrackedButtons();
  // Hit test for the toggle button, with P in the same coordinates as R. It is virtual because a
  // look may draw a button that does not fill its rectangle, so a plain point-in-rectangle test by
  // the caller can give a different answer from the painter.
  virtual bool ExpandToggleButtonContainsPoint(const TRect& R, const TPoint& P);
  virtual Integer SmallExpandBoxSize();

  // ---- check boxes and radio buttons ----
  virtual Integer CheckboxFrameSize();
  // Office 11 alone changes this. The other looks, native included, take the base colour for the
  // state.
  virtual TColor CheckboxFaceColor(TcxButtonState AState);
  // The size of the glyph is returned in ASize. The native painter overrides it, so callers have
  // to ask the painter in use and not assume one size for all looks.
  virtual void CheckboxGlyphSize(TSize& ASize);
  // Draws only the mark. AChecked has two values, so a grayed box cannot be expressed here;
  // PaintCheckbox is the operation that takes the three-valued state.
  virtual void PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                              TColor ATickColor);
  virtual void PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The two-state form for callers holding a plain bool. It has the same canvas, rect and state
  // arguments as PaintCheckbox and differs in the last one.
  virtual void PaintBooleanCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked);
  virtual void PaintCheckbox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                             TcxCheckBoxState ACheckState);
  // AState is one of cxbsNormal .. cxbsDisabled.
  virtual void PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState, bool AChecked,
                                     bool AFocused, TColor ABkColor, bool AIsDesigning);
  // Belongs with PaintRadioButtonGlyph, which receives only a top-left point: the caller has to
  // ask for this size to know the area the glyph will cover.
  virtual void RadioButtonGlyphSize(TSize& ASize);

  // ---- headers ----
  virtual void PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                               TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                               TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                               const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                               const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast, bool AIsGroup);
  // Has the same arguments as PaintHeaderCell except AIsLast and AIsGroup. Ultra-flat customises
  // headers at this level, while Office 11 and native override the full PaintHeaderCell, so a
  // change to header drawing may need to be made in both places.
  virtual void PaintHeaderCellSimple(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                     TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                     bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                     TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground);
  // The neighbours say which sides touch another header and the borders say which lines are
  // wanted. A side can therefore be absent from one set and present in the other.
  virtual void PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders);
  // Gets no text or colours, so it works on a header that has already been drawn and must be
  // called after it. The native painter has its own version.
  virtual void InvertPressedHeader(TcxCanvas* ACanvas, const TRect& R);
  // Unlike PaintHeaderCell it takes no background handler. It stands for the whole section, with
  // separate virtual operations for the frame, the body and the text, so a look can replace
  // everything, as Office 11 and native do, or a single step, as ultra-flat does with frame and
  // body.
  virtual void PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                  TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                  TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                  bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                  TColor ABkColor);
  // The neighbours are not passed on to this level: only the borders and the state decide the
  // frame. Standard, flat and ultra-flat each supply one.
  virtual void PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                       TcxButtonState AState);
  // Background and text without the frame. It takes the background colour that
  // PaintHeaderSectionText lacks, so the filling belongs at this level and not to the text.
  virtual void PaintHeaderSectionBody(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                      TcxButtonState AState, TAlignment AAlignmentHorz,
                                      TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                      const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor);
  // Draws over an existing background, since it is given neither a cell rect nor a background
  // colour. None of the five looks overrides it.
  virtual void PaintHeaderSectionText(TcxCanvas* ACanvas, const TRect& ATextRect, TcxButtonState AState,
                                      TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                      bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor);
  virtual void PaintIndentedSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndent, TColor AColor,
                                      const TcxStyleParams& AViewParams);
  // The direction comes in as a bool and the colours are up to the look. PaintSortTriangle is a
  // shared helper for this shape that takes its dark and light colours from the caller.
  virtual void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending);
  // Turns a set of neighbours into the set of sides to be framed. Ultra-flat and Office 11
  // override it, so the sides drawn differ between looks for the same neighbours.
  virtual TcxBorders HeaderFramedSides(TcxNeighbors ANeighbors);
  // Used for both axes, as it is a single width. All five looks override it, so a header laid out
  // for one look has to be measured again after the painter changes.
  virtual Integer HeaderFrameSize();
  // The result is written to AOuter and R stays as it was. The neighbours are needed for the outer
  // bounds but not for the inner ones, which depend on the borders alone.
  virtual void HeaderOuterBounds(const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders, TRect& AOuter);
  virtual void HeaderInnerBounds(const TRect& R, TcxBorders ABorders, TRect& AInner);
  virtual bool HeaderOptionFlag();
  // Goes from the height of the text to the height of the whole header, so the caller measures the
  // font first and must not add the frame again.
  virtual Integer HeaderHeightForText(Integer ATextHeight);
  // Standard and native override this. Callers should pass the state they will draw, because the
  // width is allowed to vary with it.
  virtual Integer HeaderSectionFrameSize(TcxButtonState AState);
  // Gives a rectangle in the form that PaintHeaderSection expects as ATextRect. Passing the same
  // bounds and state to both keeps the text inside the drawn frame.
  virtual void HeaderSectionTextRect(const TRect& ABounds, TcxButtonState AState, TRect& ATextRect);
  virtual void HeaderSectionInnerRect(const TRect& ABounds, TcxButtonState AState, TRect& AInner);
  // Needs a canvas and a font because it measures the text itself, in contrast to
  // HeaderHeightForText, which is given a finished measurement.
  virtual Integer HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders ABorders, const String& AText, TFont* AFont);
  virtual bool HeaderThemedFlag();
  // The room set aside for the arrow, as opposed to the arrow itself, which SortArrowSize reports.
  // No look overrides the area, while four of them change the arrow. X carries the width and Y the
  // height.
  virtual void SortArrowAreaSize(TPoint& ASize);
  virtual void SortArrowSize(TPoint& ASize);

  // ---- grid panels and footers ----
  virtual void PaintGridGroupPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor AColor,
                                   TBitmap* ABitmap);
  // Only ultra-flat replaces this set, and Office 11 inherits it from there.
  virtual TcxBorders FooterBorderSides();
  // Standard, flat, ultra-flat and native each set the panel frame, cell frame and cell spacing as
  // a group, and Office 11 takes the ultra-flat values. A look that changes one of the three
  // should check the total height that results.
  virtual Integer FooterPanelFrameSize();
  virtual Integer FooterCellFrameSize();
  virtual Integer FooterCellSpacing();
  // A question about drawing order, to be asked before the footer is painted. Native is the only
  // look to override it.
  virtual bool FooterCellsPaintedFirst();
  // Office 11 changes the colour but no look changes FooterSeparatorSize, so the separator is
  // equally thick in all five.
  virtual TColor FooterSeparatorColor();
  virtual Integer FooterSeparatorSize();
  // Complete cell with background and text. The native painter replaces it as a whole; the others
  // vary the cell frame through PaintFooterCellFrame.
  virtual void PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz,
                               TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                               TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R);
  virtual void PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R);
  virtual void PaintFooterPanel(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams);
  virtual void PaintFooterSeparator(TcxCanvas* ACanvas, const TRect& R);

  // ---- filter ----
  virtual void PaintFilterActivateBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked);
  virtual void PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // AActive is independent of AState, so an active filter can be shown on a button in any state.
  // All five looks draw it themselves, yet none overrides FilterDropButtonSize.
  virtual void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive);
  virtual void PaintGridFilterPanel(TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor AColor,
                                    TBitmap* ABitmap);
  // The size is returned in a TPoint, with X as width and Y as height, as for the close button and
  // the filter drop button. Only native overrides this one.
  virtual void FilterActivateBoxSize(TPoint& ASize);
  virtual void CloseButtonSize(TPoint& ASize);
  virtual void FilterDropButtonSize(TPoint& ASize);

  // ---- forms, popups and tabs ----
  virtual void PaintFormContent(TcxCanvas* ACanvas, const TRect& R);
  // The return type is a plain Integer and not one of the enums above, so the compiler does not
  // check what a caller compares it with.
  virtual Integer PopupFrameStyle();
  // One call draws a complete tab with its text. It is worth using only after TabPaintingSupported
  // has been asked for the same orientation, since support can differ between horizontal and
  // vertical tabs.
  virtual void PaintTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const String& AText,
                            TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor,
                            bool AShowPrefix);
  // ASide: 0 left, 1 top, 2 right, 3 bottom strip of the tab.
  virtual void PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical);
  virtual void PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical);
  // Depends on the orientation, so one answer must not be reused for the other. Native is the only
  // look that overrides it, and it does the same for TabHotTracking.
  virtual bool TabPaintingSupported(bool AVertical);
  virtual bool TabHotTracking(bool AVertical);
  // Has no side argument: the same width applies to each of the strips that PaintTabFrame draws.
  virtual Integer TabFrameSize(bool AVertical);

  // ---- indicator cells ----
  virtual void PaintIndicatorLinesMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // Draws just the glyph selected by AKind. Background and frame belong to the indicator cell
  // operations, which take the same kind number.
  virtual void PaintIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, Integer AKind);
  virtual void PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind, TColor ABkColor,
                                  const TcxDrawBackgroundEvent& AOnDrawBackground);
  // The arguments are identical to those of PaintIndicatorCell. The native painter overrides only
  // the other one, so a caller choosing this form does not reach that override directly.
  virtual void PaintIndicatorCellSimple(TcxCanvas* ACanvas, const TRect& R, Integer AKind, TColor ABkColor,
                                        const TcxDrawBackgroundEvent& AOnDrawBackground);
  virtual bool IndicatorCellsPaintedFirst();

  // ---- scroll bars and size grip ----
  virtual Integer ScrollThumbMinSize(bool AVertical);
  // Draws one part in one state, so a full bar takes one call for each visible part. The
  // orientation is needed because sbpLineUp means up on a vertical bar but left on a horizontal
  // one.
  virtual void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                                     TcxButtonState AState);
  // None of the looks overrides the size although Office 11 and native replace the drawing, so
  // both must fit the grip into the base size.
  virtual void SizeGripAreaSize(TSize& ASize);
  virtual void PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor);

  // ---- scheduler and calendar ----
  virtual void LayoutSchedulerNavButton(bool AIsNextButton, bool ACompact, const TSize& AFirstTextExtent,
                                        const TSize& ASecondTextExtent, TRect& ABounds, TRect& ATextRect,
                                        TRect& AArrowRect);
  // AArrows: 1 left, 2 right, 3 both.
  virtual void PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxNeighbors ANeighbors,
                                 const TcxStyleParams& AViewParams, Integer AArrows, Integer AArrowInset,
                                 const TcxDrawBackgroundEvent& AOnDrawBackground);
  // Only Office 11 overrides this drawing. Ultra-flat and native change just the
  // SchedulerFrameColor.
  virtual void PaintSchedulerFrame(TcxCanvas* ACanvas, const TRect& R);
  virtual void PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgressRect,
                                        const TcxStyleParams& AViewParams, bool AFlat);
  // ATextRect and AArrowRect are what LayoutSchedulerNavButton returns, so layout has to run first
  // and with the same AIsNextButton. Otherwise the arrow could point one way and sit where the
  // other button's arrow belongs.
  virtual void PaintSchedulerNavButton(TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton,
                                       TcxButtonState AState, const String& AText, const TRect& ATextRect,
                                       const TRect& AArrowRect);
  // Only the arrow, in a colour chosen by the caller. AIsNextButton selects which of the two
  // directions it points to.
  virtual void PaintSchedulerNavArrow(TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton, TColor AColor);
  virtual void PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams,
                                           bool AIsHorizontal);
  // AMargins holds four distances and not a rectangle on the canvas. Native overrides it along
  // with PaintAppointmentProgress, so the two belong together.
  virtual void AppointmentProgressMargins(TRect& AMargins);
  // Returns two different things at once: frame widths by side in a TRect and the arrow's extent
  // in a TSize.
  virtual void SchedulerNavButtonMetrics(bool AIsNextButton, TRect& AFrameWidths, TSize& AArrowSize);
  virtual Integer PresetSize176();

  // ---- clock, editor buttons, navigator and progress ----
  virtual void PaintClockFace(TcxCanvas* ACanvas, const TRect& R, double ATime, TColor ABkColor);
  // The face of one editor button, chosen by kind and state. None of the five looks overrides it,
  // nor the editor button metrics that follow, so only a skin can make them differ.
  virtual void PaintEditButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AButtonKind,
                                   TcxButtonState AState);
  virtual Integer EditButtonCaptionIndent();
  // A lower bound and not the final size: the caller may make the button larger, but not smaller.
  virtual void EditButtonMinSize(TSize& ASize);
  virtual TColor EditButtonCaptionColor();
  virtual TColor ContainerFrameColor(bool AIsHighlighted);
  virtual void PaintNavigatorImage(TcxCanvas* ACanvas, TCustomImageList* AImageList, Integer AImageIndex,
                                   Integer ASpareValue, const TRect& R, bool AEnabled, bool AUseCustomImages);
  virtual void NavigatorImageSize(TSize& ASize);
  // The frame and the chunk are separate calls. ProgressFrameSizes, asked for the same
  // orientation, gives the widths between the frame's rectangle and the area left for the chunk.
  virtual void PaintProgressFrame(TcxCanvas* ACanvas, const TRect& R, bool AVertical);
  virtual void PaintProgressChunk(TcxCanvas* ACanvas, const TRect& R, bool AVertical);
  virtual void ProgressFrameSizes(bool AVertical, TRect& ASizes);
  virtual TColor ProgressCaptionColor();

  // ---- group boxes and panels ----
  virtual void PaintGroupBoxArea(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& R);
  // Receives only the caption rectangle, and the position tells which edge of the box it lies on.
  // The same position must go to PaintGroupBoxFrame and GroupBoxFrameSizes, or heading and frame
  // do not meet.
  virtual void PaintGroupBoxHeading(TcxCanvas* ACanvas, const TRect& ACaptionRect,
                                    TcxGroupBoxCaptionPosition APosition);
  virtual void PaintGroupBoxFrame(TcxCanvas* ACanvas, const TRect& AFrameRect, TcxGroupBoxCaptionPosition APosition);
  // The result depends on whether there is a caption and where it is, so it must be asked again
  // when either changes. ASizes holds widths by side.
  virtual void GroupBoxFrameSizes(bool AHasCaption, TcxGroupBoxCaptionPosition APosition, TRect& ASizes);
  virtual TColor GroupBoxCaptionColor(TcxGroupBoxCaptionPosition APosition);
  virtual bool GroupBoxSeeThrough(bool AHasCaption, TcxGroupBoxCaptionPosition APosition);
  // Two colours allow a transition from the first to the second, and passing the same colour twice
  // asks for none. The control is handed over in addition to the bounds. Office 11 and native have
  // their own versions.
  virtual void PaintPanelArea(TcxCanvas* ACanvas, TControl* AControl, const TRect& ABounds, TColor AColorFrom,
                              TColor AColorTo);
  virtual void PaintPanelFrame(TcxCanvas* ACanvas, const TRect& AFrameRect);
  virtual void PaintPanelCaption(TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition APosition);
  virtual void PaintPanelBody(TcxCanvas* ACanvas, const TRect& R, bool AWithFrame);
  // Four widths by side in one TRect. PaintPanelFrame should draw exactly these, as a caller
  // places its content inside them.
  virtual void PanelFrameSizes(TRect& ASizes);
  virtual TColor PanelTextColor();

  // ---- track bars and splitters ----
  virtual void PaintTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection, bool AShowSelection,
                                  bool AEnabled, bool AHorizontal);
  // The ticks argument tells which side the slider faces, so it matters beside the orientation.
  // The rectangle should have the extent that TrackBarSliderExtent gives for the same AHorizontal.
  virtual void PaintTrackBarSlider(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHorizontal,
                                   TcxTrackBarTicksAlign ATicks);
  // Width and height change places in meaning between orientations, so the size for a horizontal
  // bar cannot be used for a vertical one.
  virtual void TrackBarSliderExtent(bool AHorizontal, TSize& ASize);
  virtual TColor TrackBarTickMarkColor(bool AFlag);
  virtual Integer TrackBarTrackThickness();
  // Hot and clicked are two flags instead of a TcxButtonState, so both can be set at the same time
  // and an override has to decide which one wins.
  virtual void PaintSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool AClicked, bool AHorizontal);
  virtual void SplitterBarSize(bool AHorizontal, TSize& ASize);

  // ---- shared geometry, not replaced by descendants ----
  // The three corners of a filled arrow in the rect; a size of 0 takes it from the rect.
  static void ComputeArrowTriangle(const TRect& R, TcxArrowPoints& P, TcxArrowDirection ADirection,
                                   bool AProportional, Integer AArrowSize = 0);
  // Not virtual: a method of the same name in a descendant would hide it and leave callers holding
  // the base type unaffected. AArrows is a combination of bits as in PaintMonthCaption, so 1
  // (left) plus 2 (right) gives 3 for both.
  void PaintHeaderNavigationArrows(TcxCanvas* ACanvas, const TRect& R, Integer AArrows, Integer AArrowInset,
                                   TColor AColor);
  // Both colours come from the caller, which lets looks with different shades share one shape. The
  // direction is the last argument, as in PaintSortArrow.
  void PaintSortTriangle(TcxCanvas* ACanvas, const TRect& R, TColor ADarkColor, TColor ALightColor, bool AAscending);
  // Vertical bars: up for the line-up part, else down; horizontal bars: left, else right.
  static TcxArrowDirection ScrollBarArrowDirection(bool AHorizontal, TcxScrollBarPart APart);
  // Static, so it can be called without a painter and its result cannot depend on the look.
  static void PaintExpandCross(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
  // Unlike PaintExpandCross this is an instance method, so its body can call virtual operations of
  // the painter it is invoked on.
  void PaintExpandChevrons(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState);
  // Takes a colour and also a state, so the caller's colour does not have to carry all the
  // information about the button.
  void PaintCrossMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxButtonState AState);

protected:
  // Protected, so no plain base painter can be created: only descendants can construct one.
  TcxCustomLookAndFeelPainter() = default;
  // Copying is deleted because a painter's address is its identity. The registry and the listeners
  // work with pointers, and a copy would count as a different painter.
  TcxCustomLookAndFeelPainter(const TcxCustomLookAndFeelPainter&) = delete;
  TcxCustomLookAndFeelPainter& operator=(const TcxCustomLookAndFeelPainter&) = delete;
};

// Overrides mostly frames, sizes and a few drawings, and leaves nearly all colours to the base.
// The native painter derives from this class, so a change here also reaches whatever that painter
// does not override.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  // Returns the one shared object, so the pointer can be compared to find out which look is in
  // use. Callers must not delete it.
  static TcxStandardLookAndFeelPainter* Instance();

  TcxLookAndFeelStyle PainterStyle() override;
  TColor SchedulerViewColor() override;
  Integer ContainerFrameSize() override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  Integer ButtonFrameSize(TcxButtonState AState) override;
  Integer ButtonCaptionIndent() override;
  // Should be read together with ButtonCaptionIndent: the shift moves the caption towards the
  // lower right, and too small an indent would let it run into the frame.
  Integer ButtonPressedShift() override;
  void PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  void PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) override;
  Integer ExpandBoxSize() override;
  bool HotTrackedButtons() override;
  void PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                               TcxButtonState AState) override;
  void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) override;
  Integer HeaderFrameSize() override;
  Integer HeaderSectionFrameSize(TcxButtonState AState) override;
  void SortArrowSize(TPoint& ASize) override;
  Integer FooterPanelFrameSize() override;
  Integer FooterCellFrameSize() override;
  Integer FooterCellSpacing() override;
  void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical) override;
  void PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabFrameSize(bool AVertical) override;
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxNeighbors ANeighbors,
                         const TcxStyleParams& AViewParams, Integer AArrows, Integer AArrowInset,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams,
                                   bool AIsHorizontal) override;

protected:
  TcxStandardLookAndFeelPainter() = default;
};

// Overrides the same operations as the standard painter except four that it leaves to the base:
// the scheduler view colour, the expand toggle button, the header section frame size and the month
// caption.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  static TcxFlatLookAndFeelPainter* Instance();

  TcxLookAndFeelStyle PainterStyle() override;
  Integer ContainerFrameSize() override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  Integer ButtonFrameSize(TcxButtonState AState) override;
  Integer ButtonCaptionIndent() override;
  Integer ButtonPressedShift() override;
  void PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  Integer ExpandBoxSize() override;
  bool HotTrackedButtons() override;
  void PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                               TcxButtonState AState) override;
  void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) override;
  Integer HeaderFrameSize() override;
  void SortArrowSize(TPoint& ASize) override;
  Integer FooterPanelFrameSize() override;
  Integer FooterCellFrameSize() override;
  Integer FooterCellSpacing() override;
  void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical) override;
  void PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabFrameSize(bool AVertical) override;
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams,
                                   bool AIsHorizontal) override;

protected:
  TcxFlatLookAndFeelPainter() = default;
};

// Adds its own frame colour operations to the base set. Office 11 derives from this class and
// changes those colours, so code here that needs a frame colour should call them and not use
// constants.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  static TcxUltraFlatLookAndFeelPainter* Instance();

  void PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect, bool AIsNextButton,
                                   TcxButtonState AState) override;
  TcxLookAndFeelStyle PainterStyle() override;
  TColor SchedulerFrameColor() override;
  Integer ContainerFrameSize() override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  Integer ButtonFrameSize(TcxButtonState AState) override;
  TColor ButtonFaceColor(TcxButtonState AState) override;
  void FocusRectInButton(TcxCanvas* ACanvas, const TRect& R, TRect& AFocusRect) override;
  void GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes) override;
  Integer ButtonCaptionIndent() override;
  Integer ButtonPressedShift() override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) override;
  TcxButtonState ButtonGlyphState(TcxButtonState AState) override;
  void PaintGroupButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, Integer AButtonCount,
                        Integer AButtonIndex, TColor AFrameColor) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool AEmphasised, bool AHighlighted) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  Integer ExpandBoxSize() override;
  bool HotTrackedButtons() override;
  void PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintHeaderCellSimple(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                             TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                             TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                             const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                             const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void PaintHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                               TcxButtonState AState) override;
  void PaintHeaderSectionBody(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxButtonState AState,
                              TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                              bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                              TColor ABkColor) override;
  void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) override;
  TcxBorders HeaderFramedSides(TcxNeighbors ANeighbors) override;
  Integer HeaderFrameSize() override;
  void SortArrowSize(TPoint& ASize) override;
  TcxBorders FooterBorderSides() override;
  Integer FooterPanelFrameSize() override;
  Integer FooterCellFrameSize() override;
  Integer FooterCellSpacing() override;
  void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void CloseButtonSize(TPoint& ASize) override;
  void PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical) override;
  void PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  Integer TabFrameSize(bool AVertical) override;
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams,
                                   bool AIsHorizontal) override;

  // Virtual hook for the frame colour in a given state. Office 11 overrides this and the three
  // colours after it, which gives inherited ultra-flat drawing that calls them the Office 11
  // palette.
  virtual TColor StateFrameColor(TcxButtonState AState);
  virtual TColor HotFrameColor();
  virtual TColor DarkFrameColor();
  virtual TColor HighlightFrameColor();

protected:
  TcxUltraFlatLookAndFeelPainter() = default;
};

// Gets its geometry mostly from ultra-flat: container and button frame sizes, footer metrics and
// tab frames are not redeclared here. Changing one of those in the parent therefore changes this
// look as well.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
public:
  // Needed although the parent has a method of the same name. A static method is not virtual, and
  // without this one the call on this class would return the ultra-flat object.
  static TcxOffice11LookAndFeelPainter* Instance();

  TColor GridFilterPanelColor() override;
  TColor GridFilterPanelTextColor() override;
  TColor FooterPanelColor() override;
  TColor FooterPanelTextColor() override;
  TColor PresetColor19() override;
  TColor GridGroupPanelTextColor() override;
  TColor GroupRowColor() override;
  TColor HeaderBackgroundColor() override;
  TColor HeaderColor() override;
  TColor CalendarHeaderColor() override;
  TColor CalendarSelectionColor() override;
  TColor CalendarSelectionTextColor() override;
  TColor SchedulerFrameColor() override;
  TColor SchedulerFaceColor() override;
  TColor PresetColor51() override;
  TColor PresetColor53() override;
  TColor PresetColor56() override;
  TColor PresetColor58() override;
  TColor ButtonFaceColor(TcxButtonState AState) override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) override;
  TColor CheckboxFaceColor(TcxButtonState AState) override;
  TColor FooterSeparatorColor() override;
  TColor StateFrameColor(TcxButtonState AState) override;
  TColor HotFrameColor() override;
  TColor DarkFrameColor() override;
  TColor HighlightFrameColor() override;

  TcxLookAndFeelStyle PainterStyle() override;
  bool ExpandBoxPaintedFirst() override;
  Integer ExpandBoxSize() override;
  Integer SmallExpandBoxSize() override;
  TcxBorders HeaderFramedSides(TcxNeighbors ANeighbors) override;
  // Overridden even though the parent has a value, along with HeaderFramedSides and
  // PaintHeaderFrame. The three describe the same frame and have to be changed together.
  Integer HeaderFrameSize() override;
  bool HeaderThemedFlag() override;

  void PaintTextCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxButtonState AState,
                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                     bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                     const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolid) override;
  void PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect, bool AIsNextButton,
                                   TcxButtonState AState) override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  void PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                           TColor AColor) override;
  void PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                       TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                       TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                       TFont* AFont, TColor ATextColor, TColor ABkColor,
                       const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast, bool AIsGroup) override;
  void PaintHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors, TcxBorders ABorders) override;
  void PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                          TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                          TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                          const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) override;
  void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) override;
  void PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxNeighbors ANeighbors,
                         const TcxStyleParams& AViewParams, Integer AArrows, Integer AArrowInset,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintSchedulerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintPanelArea(TcxCanvas* ACanvas, TControl* AControl, const TRect& ABounds, TColor AColorFrom,
                      TColor AColorTo) override;

  // These four scheme colours are introduced at this level, so they can be reached only through a
  // pointer to this class or a descendant, not through the base painter type.
  virtual TColor SchemeLightColor();
  virtual TColor SchemeFrameColor();
  virtual TColor SchemeShadowColor();
  virtual TColor SchemeHeaderColor();

protected:
  TcxOffice11LookAndFeelPainter() = default;
};

// Draws with visual styles when a theme class opens, else as the standard painter.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
public:
  // Hides the Instance of the standard painter, from which this class derives, so that the call
  // returns the native object.
  static TcxWinXPLookAndFeelPainter* Instance();

  void PaintSchedulerNavButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect, bool AIsNextButton,
                                   TcxButtonState AState) override;
  // Reports the native style as a property of the class. The style by itself does not tell whether
  // the drawing is currently done with visual styles or falls back to the standard look.
  TcxLookAndFeelStyle PainterStyle() override;
  TColor SchedulerFrameColor() override;
  TColor SchedulerViewColor() override;
  void PaintSolidArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection, TColor AColor) override;
  void PaintArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection ADirection,
                        bool ABordered) override;
  void PaintArrowButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // Metrics are overridden as well as drawings, because themed parts may have other sizes than the
  // standard ones. Each must follow the same theme-or-standard choice as its drawing, or content
  // is laid out for one look and painted in the other.
  Integer ContainerFrameSize() override;
  void PaintContainerFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void ButtonInGroupDrawRect(const TRect& R, Integer AButtonCount, Integer AButtonIndex, TRect& ADrawRect) override;
  Integer ButtonFrameSize(TcxButtonState AState) override;
  TColor ButtonFaceColor(TcxButtonState AState) override;
  void FocusRectInButton(TcxCanvas* ACanvas, const TRect& R, TRect& AFocusRect) override;
  void GroupButtonFrameSizes(Integer AButtonCount, Integer AButtonIndex, TRect& ASizes) override;
  Integer ButtonCaptionIndent() override;
  Integer ButtonPressedShift() override;
  TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) override;
  void PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                       bool ABordered, TColor AFaceColor, TColor ATextColor, bool AWordWrap) override;
  void PaintExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  bool ExpandBoxPaintedFirst() override;
  void PaintExpandToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) override;
  void PaintSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                           TColor AColor) override;
  Integer ExpandBoxSize() override;
  Integer ExpandToggleButtonSize() override;
  Integer SmallExpandBoxSize() override;
  bool HotTrackedButtons() override;
  bool ExpandToggleButtonContainsPoint(const TRect& R, const TPoint& P) override;
  Integer CheckboxFrameSize() override;
  void CheckboxGlyphSize(TSize& ASize) override;
  void PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                      TColor ATickColor) override;
  void PaintCheckboxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AState, bool AChecked,
                             bool AFocused, TColor ABkColor, bool AIsDesigning) override;
  void RadioButtonGlyphSize(TSize& ASize) override;
  void PaintHeaderCell(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                       TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                       TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                       TFont* AFont, TColor ATextColor, TColor ABkColor,
                       const TcxDrawBackgroundEvent& AOnDrawBackground, bool AIsLast, bool AIsGroup) override;
  void InvertPressedHeader(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintHeaderSection(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect, TcxNeighbors ANeighbors,
                          TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                          TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                          const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) override;
  void PaintSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) override;
  Integer HeaderFrameSize() override;
  Integer HeaderSectionFrameSize(TcxButtonState AState) override;
  void HeaderSectionInnerRect(const TRect& ABounds, TcxButtonState AState, TRect& AInner) override;
  bool HeaderThemedFlag() override;
  void SortArrowSize(TPoint& ASize) override;
  void PaintFooterPanelFrame(TcxCanvas* ACanvas, const TRect& R) override;
  void PaintFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AAlignmentHorz,
                       TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                       TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  Integer FooterPanelFrameSize() override;
  Integer FooterCellFrameSize() override;
  Integer FooterCellSpacing() override;
  bool FooterCellsPaintedFirst() override;
  void PaintCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintFilterDropButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AActive) override;
  void FilterActivateBoxSize(TPoint& ASize) override;
  void CloseButtonSize(TPoint& ASize) override;
  void PaintTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const String& AText,
                    TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor,
                    bool AShowPrefix) override;
  void PaintTabFrame(TcxCanvas* ACanvas, const TRect& R, Integer ASide, TcxBorders ABorders, bool AVertical) override;
  void PaintTabStrip(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) override;
  bool TabPaintingSupported(bool AVertical) override;
  bool TabHotTracking(bool AVertical) override;
  Integer TabFrameSize(bool AVertical) override;
  void PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& R, Integer AKind, TColor ABkColor,
                          const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  Integer ScrollThumbMinSize(bool AVertical) override;
  void PaintScrollBarElement(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                             TcxButtonState AState) override;
  void PaintMonthCaption(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxNeighbors ANeighbors,
                         const TcxStyleParams& AViewParams, Integer AArrows, Integer AArrowInset,
                         const TcxDrawBackgroundEvent& AOnDrawBackground) override;
  void PaintAppointmentProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgressRect,
                                const TcxStyleParams& AViewParams, bool AFlat) override;
  void AppointmentProgressMargins(TRect& AMargins) override;
  void PaintSchedulerNavigatorItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void PaintSchedulerSplitterFrame(TcxCanvas* ACanvas, const TRect& R, const TcxStyleParams& AViewParams,
                                   bool AIsHorizontal) override;
  void PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor) override;
  void PaintPanelArea(TcxCanvas* ACanvas, TControl* AControl, const TRect& ABounds, TColor AColorFrom,
                      TColor AColorTo) override;

  // Text in a theme part; the rect and the background colour do not affect the drawing.
  virtual void PaintThemedText(TcxCanvas* ACanvas, HTHEME ATheme, Integer APartId, Integer AStateId,
                               const TRect& R, const TRect& ATextRect, TAlignment AAlignmentHorz,
                               TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                               bool AShowPrefix, const String& AText, TFont* AFont, TColor ATextColor,
                               TColor ABkColor);

protected:
  TcxWinXPLookAndFeelPainter() = default;
};

// ---- the registry of painters chosen by name ----

class IcxPainterChangeListener {
public:
  // Lets an object that implements the interface be destroyed through an interface pointer.
  virtual ~IcxPainterChangeListener() = default;
  // Receives the painter that the change concerns, as a pointer to its shared object. Compare it
  // with the painter in use to see whether the change matters.
  virtual void PainterChanged(TcxCustomLookAndFeelPainterClass APainter) = 0;
};

// One registered skin: its name, its painter and an extra object. The extra object is owned and is
// freed with the entry, while the painter is a plain pointer that the entry does not free.
class TcxExtendedStylePainterInfo : public TObject {
public:
  // Takes the info object by value as a unique_ptr, so ownership has passed to the constructor as
  // soon as the call is made.
  TcxExtendedStylePainterInfo(const String& AName, TcxCustomLookAndFeelPainterClass APainter,
                              std::unique_ptr<TObject> APainterInfo);
  const String& Name() const { return FName; }
  TcxCustomLookAndFeelPainterClass Painter() const { return FPainter; }
  // A borrowed pointer that is valid only as long as the entry exists. It may be null when the
  // skin was registered without an info object.
  TObject* PainterInfo() const { return FPainterInfo.get(); }

private:
  // Deleting through TObject is correct for any descendant because its destructor is virtual.
  std::unique_ptr<TObject> FPainterInfo;
  String FName;
  // Not owned: whoever created the painter has to keep it alive for as long as the entry is
  // registered.
  TcxCustomLookAndFeelPainterClass FPainter;
};

// Entries sorted by name (case-sensitive, locale order); names are unique ignoring case.
class TcxExtendedStylePainters : public TcxObjectList {
public:
  // False, leaving the painter info with the caller, when the name is taken.
  bool RegisterPainter(const String& AName, TcxCustomLookAndFeelPainterClass APainter,
                       std::unique_ptr<TObject>&& APainterInfo);
  // Frees the entry and its painter info; false when not registered.
  bool UnregisterPainter(const String& AName);
  // The out value stays as it was when the name is not registered.
  bool PainterByName(const String& AName, TcxCustomLookAndFeelPainterClass& APainter) const;
  // Searches in the opposite direction from PainterByName, from the object to the name. The
  // comparison is by painter object, and the order of the list, being by name, is of no help to
  // it.
  bool NameOfPainter(TcxCustomLookAndFeelPainterClass APainter, String& AName) const;
  // APainterInfo receives a borrowed pointer that the entry still owns. The caller must not free
  // it or keep it past UnregisterPainter.
  bool LookupPainterInfo(TcxCustomLookAndFeelPainterClass APainter, TObject*& APainterInfo) const;
  // Gives both the position and the entry. Because names sort with regard to case but are unique
  // without it, reaching the sorted position of one spelling does not prove that another spelling
  // is absent. For example, once "Blue" is registered, "blue" counts as taken even if it would
  // sort elsewhere.
  Integer IndexOfName(const String& AName, TcxExtendedStylePainterInfo*& AEntry) const;
  TcxExtendedStylePainterInfo* Items(Integer Index) const;
  // Dereferences the entry without a test, as Painters does, so Index must refer to an existing
  // entry. Positions shift when an entry is added or removed, so an index should not be kept
  // across such calls.
  String Names(Integer Index) const { return Items(Index)->Name(); }
  TcxCustomLookAndFeelPainterClass Painters(Integer Index) const { return Items(Index)->Painter(); }
  // Stores a plain pointer and takes no ownership. A listener has to be detached before it is
  // destroyed, or a later notification would call into freed memory.
  void AttachListener(IcxPainterChangeListener* AListener);
  void DetachListener(IcxPainterChangeListener* AListener);
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }

private:
  // Private, so notifications start only from the registry's own methods.
  void NotifyListeners(TcxCustomLookAndFeelPainterClass APainter);
  std::vector<IcxPainterChangeListener*> FListeners;
};

// The single registry; null outside the unit's lifetime.
TcxExtendedStylePainters* ExtendedStylePainterRegistry();

// ---- radio-button images ----

// Radio glyphs for the flat, standard, ultra-flat and Office 11 looks, rendered from the platform's
// radio drawing measured once into classes of pixels.
class TcxRadioButtonImageList : public TObject {
public:
  // The constructor does not have to produce the images: BuildImages fills the list when it is
  // empty, and the members can exist before that.
  TcxRadioButtonImageList();
  // Defined outside the header because TImageList is only forward-declared here, and a unique_ptr
  // needs the complete type at the point where it destroys its object.
  ~TcxRadioButtonImageList() override;
  // Builds the 128 images when the list is empty.
  void BuildImages();
  // Meant for when existing images are out of date. BuildImages alone would not refresh them,
  // since it does its work only on an empty list.
  void RebuildImages();
  // AKind: 0 flat, 1 standard, 2 ultra-flat, 3 Office 11. cxbsDefault draws as cxbsNormal.
  void PaintGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TColor ABkColor, Integer AKind, TcxButtonState AState,
                  bool AChecked, bool AFocused, bool AIsDesigning);
  // Const, so it cannot change the list through its own members. The size is the same for all
  // kinds and states, as neither is an argument.
  void GlyphSize(TSize& ASize) const;
  // Maps one combination to one image: 4 kinds x 4 states x 2 for checked x 2 for focused x 2 for
  // designing make the 128 images. cxbsDefault adds none because it shares the image of
  // cxbsNormal. A new kind or state changes that total, so this mapping and the order in which the
  // images are built have to change together.
  Integer ImageIndexFor(Integer AKind, TcxButtonState AState, bool AChecked, bool AFocused, bool AIsDesigning) const;
  // The list stays owned by this object, so the pointer must not be freed and must not outlive it.
  TImageList* ImageList() const { return FImageList.get(); }

private:
  std::unique_ptr<TImageList> FImageList;
  std::unique_ptr<TBitmap> FButtonMask;
};

// Gives access to the one list that the looks share. Shutdown frees it, so the pointer must not be
// used after FinalizecxLookAndFeelPainters.
TcxRadioButtonImageList* SharedRadioButtonImageList();

// Start-up: the registry, the indicator images, the page-area bitmaps, the system-colour notifier
// and the check-box glyph size. Shutdown frees them, the radio images and the registry.
void InitializecxLookAndFeelPainters();
// Call it once no control will paint or look up a skin any more, because the shared images,
// bitmaps and registry go away here. Pointers obtained from them earlier become invalid.
void FinalizecxLookAndFeelPainters();

// The page-area brush patterns of the scroll bars (normal, pressed), refilled from the system colours.
TBitmap* ScrollBarPageAreaBitmap(bool APressed);
// Refills the existing patterns, so it has to run after a change of the system colours. Until then
// the scroll bars would go on painting their page areas with the old ones.
void UpdatePageAreaBitmaps();
