// Further item kinds: static texts and large buttons, with the routines their relatives use.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "cxDateUtils.h"
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "dxBarItemControl.h"

enum TdxBarStaticBorderStyle { sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump };
VC_ENUM_NAMES(TdxBarStaticBorderStyle, "sbsNone", "sbsLowered", "sbsRaised", "sbsEtched", "sbsBump")

// A text with an optional image that shows information and reacts to clicks only when asked.
class TdxBarStatic : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarStatic, TdxBarItem)
public:
  explicit TdxBarStatic(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  TdxBarStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  // Repaints when both sizes are fixed; otherwise the bars lay out again.
  void SetBorderStyle(TdxBarStaticBorderStyle Value);
  // Indexes 1 LeftIndent, 2 RightIndent, 3 Width, 4 Height; negative values become 0.
  Integer IndentOrSize(Integer Index) const;
  void SetIndentOrSize(Integer Index, Integer Value);
  Integer LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer Value) { SetIndentOrSize(1, Value); }
  Integer RightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer Value) { SetIndentOrSize(2, Value); }
  Integer StaticWidth() const { return FStaticWidth; }
  void SetStaticWidth(Integer Value) { SetIndentOrSize(3, Value); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetIndentOrSize(4, Value); }

  bool IsClickable() const override { return FAllowClick; }
  bool IsEnabledFor(TdxBarItemLink*) const override { return false; }
  bool UsesStyleBackground() const override { return true; }

private:
  TAlignment FAlignment = taCenter;
  bool FAllowClick = false;
  TdxBarStaticBorderStyle FBorderStyle = sbsNone;
  Integer FLeftIndent = 0, FRightIndent = 0, FStaticWidth = 0, FHeight = 0;
};

// A button whose normal look is a large glyph with its caption below; the small image index
// follows the large one while SyncImageIndex holds.
class TdxBarLargeButton : public TdxBarButton {
  VC_DECLARE_CLASS(TdxBarLargeButton, TdxBarButton)
public:
  explicit TdxBarLargeButton(TComponent* AOwner);
  void Loaded() override;
  // The link menu offers no paint style for a large button.
  Word DesignerFlags() const override;

  bool AutoGrayScale() const { return FAutoGrayScale; }
  void SetAutoGrayScale(bool Value);
  Integer Height() const { return FHeight; }
  // A negative height is ignored.
  void SetHeight(Integer Value);
  TBitmap* HotGlyph() const { return FHotGlyph.get(); }
  void SetHotGlyph(TBitmap* Value) { FHotGlyph->Assign(Value); }
  Integer HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(Integer Value);
  bool SyncImageIndex() const { return FSyncImageIndex; }
  void SetSyncImageIndex(bool Value);
  void SetImageIndex(Integer Value) override;
  void SetLargeImageIndex(Integer Value) override;

  Integer DisplayImageIndex() const override { return LargeImageIndex(); }
  void AssignDisplayImageIndex(Integer Value) override { SetLargeImageIndex(Value); }
  bool IsEnabledFor(TdxBarItemLink* ALink) const override;
  bool HasHotImage() const override { return FHotImageIndex >= 0; }
  bool HasImage() const override { return LargeImageIndex() >= 0; }

protected:
  void DefineProperties(TFiler& Filer) override;
  void HotGlyphChanged() override;
  void LargeGlyphChanged() override;
  void WidthChanged() override;

private:
  void HotGlyphBitmapChanged(TObject*) { HotGlyphChanged(); }
  // Runs an assignment inside the synchronisation guard, which is reset even when it raises.
  template <class F>
  void Guarded(F f);

  bool FAutoGrayScale = true;
  Integer FHeight = 0;
  std::unique_ptr<TBitmap> FHotGlyph;
  Integer FHotImageIndex = -1;
  bool FSyncImageIndex = true;
  bool FSyncGuard = false;
  bool FImageIndexLoaded = false, FLargeImageIndexLoaded = false, FSyncImageIndexLoaded = false;
};

class TdxBarStaticControl : public TdxBarCustomStaticControl {
public:
  using TdxBarCustomStaticControl::TdxBarCustomStaticControl;
  TdxBarStatic* StaticItem() const;
  // A clickable static fires and closes like a button.
  bool ClickFiresItem() const override;
  bool ClickClosesBar() const override;
  // A static follows the mouse (for its hint) even where it cannot be selected.
  bool CanHotTrack() const override;
  void CaptionChanged() override;
  void CalcDrawParams(bool Full = true) override;
  void DrawContent(const TRect& R) override;
  virtual bool HasOwnContent() const { return false; }
  virtual TAlignment TextAlignment() const { return StaticItem() ? StaticItem()->Alignment() : taCenter; }
  // Automatic sizes from the content and text, with the indents and the border.
  Integer StaticHeight(Integer ContentHeight);
  Integer StaticWidth(Integer ContentWidth);
  Integer HeightAcross() override;
  Integer WidthAlong() override;
  Integer ControlWidth() override;
  Integer ControlHeight() override;
};

class TdxBarLargeButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TdxBarLargeButton* LargeButton() const;
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  Byte CustomLevelViewStructure() override;
  Byte DefaultViewSize() const override;
  bool UsesGrayScaleGlyph() const override;
  // At large size: the hot picture first when asked (else the large one first), each a glyph or
  // an image of its list.
  bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                   TBitmap*& Glyph) const override;
  Integer HeightAcross() override;
  Integer WidthAlong() override;
  bool IsRotated() const override;
  Integer DropDownArrowWidth() const override;
  void AdjustToolbarPaintStyle(TdxBarPaintStyle& PaintStyle) const override;
  // A new hot glyph counts as a new large glyph.
  void HotGlyphChanged() override { LargeGlyphChanged(); }
  // Only the large view shows it: a repaint when its size cannot change (both sizes fixed, or in a
  // menu), else the bar is rebuilt.
  void LargeGlyphChanged() override;
};

// The borderless form a bar's control container places its hosted control on; it erases itself
// with the bar's background under the item it serves, so the hosted control sits on the bar.
class TPlaceForm : public TCustomForm {
public:
  explicit TPlaceForm(TComponent* AOwner);
  // The item control served now (not owned); null when none.
  TdxBarItemControl* ItemControl() const { return FItemControl; }
  void SetItemControl(TdxBarItemControl* Value) { FItemControl = Value; }

protected:
  void Dispatch(TMessage& Message) override;

private:
  void WMEraseBkgnd(TMessage& Message);
  TdxBarItemControl* FItemControl = nullptr;
};

extern const TdxBarItemControlClassRec TdxBarStaticControlClass;
extern const TdxBarItemControlClassRec TdxBarLargeButtonControlClass;

// A path shortened with an ellipsis in its middle to fit 300 by 100 pixels of the screen's font.
String ShortenPathForDisplay(const String& Text);
String DateTodayText();
String DateClearText();
// The dialogs' button captions.
String DialogOKText();
String DialogCancelText();

// ---------------------------------------------------------------------------------------------
// Colour and font name combos

class TColorDialog;
class TFontDialog;

// One of sixteen standard colours, an automatic one, or any colour through the colour dialog.
class TdxBarColorCombo : public TdxBarCustomCombo {
  VC_DECLARE_CLASS(TdxBarColorCombo, TdxBarCustomCombo)
public:
  static constexpr Integer StandardColorCount = 16;
  explicit TdxBarColorCombo(TComponent* AOwner);

  TColor AutoColor() const { return FAutoColor; }
  void SetAutoColor(TColor Value);
  const String& AutoColorText() const { return FAutoColorText; }
  void SetAutoColorText(const String& Value);
  TColor Color() const { return FColor; }
  // The same colour again still fires OnChange.
  void SetColor(TColor Value);
  const String& CustomColorText() const { return FCustomColorText; }
  void SetCustomColorText(const String& Value);
  bool ShowAutoColor() const { return FShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool ShowCustomColorButton() const { return FShowCustomColorButton; }
  void SetShowCustomColorButton(bool Value);
  Integer DefaultDropDownCount() const { return StandardColorCount + (FShowAutoColor ? 1 : 0); }

  TColor ColorOfIndex(Integer Index) const;
  Integer IndexOfColor(TColor Value) const;
  // Called by the control's custom colour button: the dialog starts from this list colour.
  void SetExchangeColor(TColor Value) {
    FExchangeColor = Value;
    FExchangeColorSet = true;
  }

  void Change() override;
  void DoClick() override;
  void DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) override;
  void MeasureItemHeight(Integer AIndex, Integer& AHeight) override;
  void MeasureItemWidth(Integer AIndex, Integer& AWidth) override;

private:
  void FillColorNames();
  TColor FAutoColor = clWindowText;
  String FAutoColorText, FCustomColorText;
  TColor FColor = clBlack;
  bool FShowAutoColor = false;
  bool FShowCustomColorButton = false;
  TColor FExchangeColor = clBlack;
  bool FExchangeColorSet = false;
  bool FSettingColor = false;
};

class TdxBarColorComboControl : public TdxBarComboControl {
public:
  using TdxBarComboControl::TdxBarComboControl;
  TdxBarColorCombo* ColorCombo() const;
  Integer PartCount() const override { return TdxBarComboControl::PartCount() + 1; }
  bool IsSelected() const override;
  Integer HotPartAt(TPoint P) override;
  void CalcDrawParams(bool Full = true) override;
  void CalcPartRects(const TRect& R) override;
  void AdjustFrameRect(TRect& R) override;
  void DrawEditValue() override;
  void EditWindowProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool CustomButtonPressed() const { return Pressed(); }
  // A pressed custom colour button closes the list.
  void PressedStateChanged() override;
  // The custom colour button: the dialog opens from the colour the list shows now.
  void PressCustomColorButton();

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;
};

// The installed font families, each marked TrueType or not, and the font dialog.
class TdxBarFontNameCombo : public TdxBarCustomCombo {
  VC_DECLARE_CLASS(TdxBarFontNameCombo, TdxBarCustomCombo)
public:
  explicit TdxBarFontNameCombo(TComponent* AOwner);
  // While a link edits, a text is completed to the entry sharing its longest beginning; a
  // text no entry begins with is refused.
  void SetText(const String& Value) override;
  void DoClick() override;
  void DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) override;
  void MeasureItemWidth(Integer AIndex, Integer& AWidth) override;
  void FillFontNames();
};

TColorDialog* SharedColorDialog();
TFontDialog* SharedFontDialog();
// A date from a text with full stops as separators; -700000 when it is none.
TDateTime ParseDateText(const String& Text);

// ---------------------------------------------------------------------------------------------
// Spin edit and progress

enum TdxBarSpinEditValueType { svtInteger, svtFloat };
VC_ENUM_NAMES(TdxBarSpinEditValueType, "svtInteger", "svtFloat")
enum TdxBarSpinEditPrefixPlace { ppStart, ppEnd };
VC_ENUM_NAMES(TdxBarSpinEditPrefixPlace, "ppStart", "ppEnd")
enum TdxBarSpinEditButton { sbNone, sbUp, sbDown };
class TdxBarSpinEdit;
using TdxBarSpinEditButtonClickEvent = Event<void(TdxBarSpinEdit* Sender, TdxBarSpinEditButton Button)>;

class TdxBarSpinEdit : public TdxBarEdit {
  VC_DECLARE_CLASS(TdxBarSpinEdit, TdxBarEdit)
public:
  explicit TdxBarSpinEdit(TComponent* AOwner);

  TdxBarSpinEditValueType ValueType() const { return FValueType; }
  void SetValueType(TdxBarSpinEditValueType Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value);
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value);
  TdxBarSpinEditPrefixPlace PrefixPlace() const { return FPrefixPlace; }
  void SetPrefixPlace(TdxBarSpinEditPrefixPlace Value);
  double Value() const { return ParseValue(Text()); }
  void SetValue(double Value);
  // Text that is no number is ignored; any other is clamped and written with the prefix.
  void SetText(const String& Value) override;
  const TdxBarSpinEditButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TdxBarSpinEditButtonClickEvent& V) { FOnButtonClick = V; }

  bool HasLimits() const { return FMinValue != 0 || FMaxValue != 0; }
  double TruncateIfInteger(double V) const;
  double ClampValue(double V) const;
  String FormatValue(double V) const;
  double ParseValue(const String& Text) const;
  double CurrentValue() const;
  void SetCurrentValue(double V);
  void ButtonClick(TdxBarSpinEditButton Button);

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

private:
  String AddPrefix(const String& S) const;
  String RemovePrefix(const String& S) const;
  bool ConvertsToNumber(const String& S) const;
  class TdxBarSpinEditControl* EditingSpinControl() const;
  TdxBarSpinEditValueType FValueType = svtInteger;
  double FIncrement = 1, FMaxValue = 0, FMinValue = 0;
  String FPrefix;
  TdxBarSpinEditPrefixPlace FPrefixPlace = ppEnd;
  TdxBarSpinEditButtonClickEvent FOnButtonClick;
};

class TdxBarSpinEditDrawParams : public TdxBarEditLikeControlDrawParams {
public:
  TSize ArrowSize{};
  Integer ActivePart = -1;
};

class TdxBarSpinEditControl : public TdxBarEditControl {
public:
  using TdxBarEditControl::TdxBarEditControl;
  ~TdxBarSpinEditControl() override;
  TdxBarSpinEdit* SpinEdit() const;
  Integer PartCount() const override { return TdxBarEditControl::PartCount() + 2; }
  Integer HotPartAt(TPoint P) override;
  void CalcDrawParams(bool Full = true) override;
  void CalcPartRects(const TRect& R) override;
  void AdjustFrameRect(TRect& R) override;
  void DrawEditValue() override;
  void EditWindowProc(TMessage& Message) override;
  void EditFocusLost(HWND NewFocus) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  bool HoldsMouse() const override { return FTimerId != 0; }
  Integer ActivePart() const { return FActivePart; }
  void SetActiveButton(Integer Part);
  UINT_PTR TimerId() const { return FTimerId; }
  void StopAutoRepeat();

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;

private:
  void StartPress(Integer Part);
  Integer FActivePart = -1;
  UINT_PTR FTimerId = 0;
};

class TdxBarProgressItem : public TdxBarStatic {
  VC_DECLARE_CLASS(TdxBarProgressItem, TdxBarStatic)
public:
  explicit TdxBarProgressItem(TComponent* AOwner);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value) { FStep = Value; }
  void SetRange(Integer AMin, Integer AMax);
  void RepaintProgress();

private:
  TColor FColor = clDefault;
  Integer FMax = 100, FMin = 0, FPosition = 0, FStep = 10;
  bool FSmooth = false;
};

class TdxBarProgressControl : public TdxBarStaticControl {
public:
  using TdxBarStaticControl::TdxBarStaticControl;
  TdxBarProgressItem* Progress() const;
  Integer ProgressLength();
  Integer ProgressThickness();
  TRect ProgressRect();
  TColor ProgressColor() const;
  void InvalidateProgress();
  void CalcDrawParams(bool Full = true) override;
  void DrawStaticContent(const TRect& R) override;
  bool HasOwnContent() const override { return true; }
  TAlignment TextAlignment() const override { return taLeftJustify; }
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  Integer HeightAcross() override;
  Integer WidthAlong() override;

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;
};

// ---------------------------------------------------------------------------------------------
// Date items

// The locale's first day of the week (0 Sunday .. 6 Saturday), read when the unit starts.
Integer DateFirstDayOfWeek();
void SetDateFirstDayOfWeek(Integer Value);

enum TdxBarDateOnStart { bdsToday, bdsNullDate, bdsCustom };
VC_ENUM_NAMES(TdxBarDateOnStart, "bdsToday", "bdsNullDate", "bdsCustom")

class TdxBarDateNavigator;
class TAMonthListBox;

// A month calendar's base: the first date shown, a selection, and the mouse picking dates.
class TdxBarCustomCalendar : public TCustomControl {
public:
  explicit TdxBarCustomCalendar(TComponent* AOwner);
  TDateTime FirstDate() const { return FFirstDate; }
  Byte Style() const { return FStyle; }
  void SetStyle(Byte Value) { FStyle = Value; }
  TNotifyEvent OnDateChosen;

  virtual Byte EffectiveStyle() const { return FStyle; }
  virtual TDateTime FirstVisibleDate() const { return FFirstDate; }
  virtual TDateTime LastVisibleDate() const { return FFirstDate; }
  virtual TDateTime LastDateOfFirstMonth() const = 0;
  virtual TDateTime SelectionStart() const;
  virtual TDateTime SelectionEnd() const;
  virtual void SetFirstDate(TDateTime Value);
  virtual void SelectDate(TDateTime Value);
  virtual void SetSelectionEnd(TDateTime Value);
  virtual void MakeSelectionVisible() = 0;
  virtual TDateTime DateAtPoint(TPoint P) const = 0;
  void CancelTracking();
  void RestoreDragDate();
  void DateChosen();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  virtual void CancelPopupTracking() {}
  TDateTime FFirstDate = 0;
  TDateTime FSelStart = NullDate, FSelFinish = NullDate;
  TDateTime FDragDate = NullDate;
  Byte FStyle = 1;
};

// The one-month calendar a date combo drops down, also the date dialog's.
class TdxBarDateNavigator : public TdxBarCustomCalendar {
public:
  TdxBarDateNavigator(TComponent* AOwner, class TdxBarDateCombo* ACombo, bool APopup);
  ~TdxBarDateNavigator() override;
  TdxBarDateCombo* Combo() const { return FCombo; }
  bool Popup() const { return FPopup; }
  bool ShowTodayButton() const { return FShowTodayButton; }
  void SetShowTodayButton(bool Value);
  bool ShowClearButton() const { return FShowClearButton; }
  void SetShowClearButton(bool Value);

  Byte EffectiveStyle() const override;
  TDateTime FirstVisibleDate() const override;
  TDateTime LastVisibleDate() const override { return FirstVisibleDate() + 41; }
  TDateTime LastDateOfFirstMonth() const override;
  void SetFirstDate(TDateTime Value) override;
  void SetSelectionEnd(TDateTime Value) override;
  void MakeSelectionVisible() override;
  TDateTime DateAtPoint(TPoint P) const override;
  // (weekday - first day of the week) mod 7, never negative.
  static Integer DayColumn(TDateTime Date);
  void ScrollToPreviousMonth();
  void ScrollToNextMonth();
  void CancelPopupTracking() override;
  void RecalcMetrics();

  // Geometry in client coordinates.
  TRect HeaderRect() const;
  TRect PrevArrowRect() const;
  TRect NextArrowRect() const;
  TRect MonthCaptionRect() const;
  TRect DaysRect() const;
  TRect TodayButtonRect() const;
  TRect ClearButtonRect() const;
  Integer ColWidth() const { return FColWidth; }
  Integer RowHeight() const { return FRowHeight; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer TodayWidth() const { return FTodayWidth; }
  UINT_PTR ScrollTimer() const { return FTimerId; }
  TAMonthListBox* MonthList() const { return FMonthList; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DblClick() override;

private:
  TdxBarPainter* ActivePainter() const;
  void ApplySize();
  void PaintBorder();
  void DrawButton(TCanvas* C, const TRect& R, bool Pressed, const String& Caption);
  TdxBarDateCombo* FCombo;
  bool FPopup;
  bool FShowTodayButton = true, FShowClearButton = true;
  Integer FColWidth = 0, FSideWidth = 0, FRowHeight = 0, FHeaderHeight = 0, FDaysOfWeekHeight = 0;
  Integer FTodayWidth = 0, FClearWidth = 0, FButtonsOffset = 0, FButtonsHeight = 0, FButtonsRegionHeight = 0;
  UINT_PTR FTimerId = 0;
  TAMonthListBox* FMonthList = nullptr;
  bool FTodayActive = false, FTodayPressed = false, FClearActive = false, FClearPressed = false;
  bool FSecondClick = false;
};

// The popup list of months opened from a navigator's caption.
class TAMonthListBox : public TCustomControl {
public:
  explicit TAMonthListBox(TdxBarDateNavigator* ANavigator);
  ~TAMonthListBox() override;
  TDateTime TopDate() const { return FTopDate; }
  void SetTopDate(TDateTime Value);
  Integer Highlighted() const { return FItemIndex; }
  // The highlighted month's first day; NullDate when no row is highlighted.
  TDateTime HighlightedMonth() const;
  UINT_PTR TimerId() const { return FTimerId; }
  // Mouse moves from the navigator, in the list's client coordinates.
  void TrackMouse(Integer X, Integer Y);
  Integer RowHeight() const { return FItemHeight; }
  static UINT SpeedInterval(Integer Step);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

private:
  TDateTime FTopDate = NullDate;
  Integer FItemIndex = -1, FItemHeight = 0;
  UINT_PTR FTimerId = 0;
};

class TdxBarDateCombo : public TCustomdxBarCombo {
  VC_DECLARE_CLASS(TdxBarDateCombo, TCustomdxBarCombo)
public:
  explicit TdxBarDateCombo(TComponent* AOwner);
  ~TdxBarDateCombo() override;
  // The combo starts on today's date through its own SetText once it is whole: when made through
  // its class, else when its text is first asked, so a descendant's SetText takes part.
  void AfterConstruction() override;
  void Loaded() override;

  TdxBarDateOnStart DateOnStart() const { return FDateOnStart; }
  void SetDateOnStart(TdxBarDateOnStart Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  bool ShowTodayButton() const { return FShowTodayButton; }
  void SetShowTodayButton(bool Value) { FShowTodayButton = Value; }
  bool ShowClearButton() const { return FShowClearButton; }
  void SetShowClearButton(bool Value) { FShowClearButton = Value; }
  bool ShowDayText() const { return FShowDayText; }
  void SetShowDayText(bool Value);
  void SetText(const String& Value) override;
  const String& Text() const override {
    TakeStartDateOnce();
    return TCustomdxBarCombo::Text();
  }

  TDateTime DateValue() const { return ParseComboDate(Text()); }
  void SetDateValue(TDateTime Value);
  TdxBarDateNavigator* Navigator() const { return FNavigator; }
  String FormatComboDate(TDateTime Date) const;
  TDateTime ParseComboDate(const String& Text) const;
  TDateTime ClampDate(TDateTime Date) const;

  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND DropDownWindow() override;
  void DropDown(Integer X, Integer Y) override;
  void CloseUp() override;
  void DoClick() override;
  void PopupDateChosen(TObject* Sender);
  // The date dialog's handlers: the navigator's chosen date goes into the edit, a typed date (or
  // an empty text, no date) is selected in the navigator, and the "Today" (Tag 1) and "Clear"
  // (Tag 2) buttons select their date in both.
  virtual void DialogNavigatorChanged(TObject* Sender);
  virtual void DialogEditChanged(TObject* Sender);
  virtual void DialogButtonClick(TObject* Sender);
  // The dialog's edit and navigator while it is open.
  TEdit* DialogEdit() const { return FDialogEdit; }
  TdxBarDateNavigator* DialogNavigator() const { return FDialogNavigator; }

private:
  void ReclampDate();
  void ApplyDateOnStart();
  void RefreshText();
  void TakeStartDateOnce() const {
    if (FStartDatePending) const_cast<TdxBarDateCombo*>(this)->TakeStartDate();
  }
  void TakeStartDate();
  template <class F>
  void Internal(F Step);
  TdxBarDateOnStart FDateOnStart = bdsToday;
  TDateTime FMinDate = 0, FMaxDate = 0;
  bool FShowTodayButton = true, FShowClearButton = true, FShowDayText = true;
  bool FInternal = false;
  // Today's date is still to be set through the slot (a text set before that replaces it).
  bool FStartDatePending = true;
  TdxBarDateNavigator* FNavigator = nullptr;
  TEdit* FDialogEdit = nullptr;
  TdxBarDateNavigator* FDialogNavigator = nullptr;
  bool FDialogSyncing = false;
};

class TdxBarDateComboControl : public TCustomdxBarComboControl {
public:
  using TCustomdxBarComboControl::TCustomdxBarComboControl;
  TdxBarDateCombo* DateCombo() const;
  TDateTime EditedDate() const;
  void SetEditedDate(TDateTime Value);
  void KeyPress(char& Key) override;
};

// ---------------------------------------------------------------------------------------------
// Control container, MRU list and toolbars list

// Puts an application control into the bars: it sits on a borderless form placed over the item.
class TdxBarControlContainerItem : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarControlContainerItem, TdxBarItem)
public:
  explicit TdxBarControlContainerItem(TComponent* AOwner);
  ~TdxBarControlContainerItem() override;
  TControl* Control() const { return FControl; }
  // One control to one container of a manager: another raises and changes nothing.
  void SetControl(TControl* Value);
  TPlaceForm* PlaceForm() const { return FPlaceForm; }
  bool IsControlUsedElsewhere(TControl* Value) const;
  bool AnyControlPlacing() const;
  void SetName(const String& NewName) override;
  bool IsClickable() const override { return false; }
  bool IsExcludedFromCategoryList() const override { return true; }
  bool IsEnabledFor(TdxBarItemLink* ALink) const override;
  bool HostsWindowedControl() const override { return true; }
  // When AControl hosts the control now: the host form is hidden and leaves the bar window.
  void HideHostedControl(TdxBarItemControl* AControl) override;
  // The host form hidden and out of any window; with Forget it serves no item control any more.
  void ReleasePlaceForm(bool Forget);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ControlWindowProc(TMessage& Message);
  TControl* FControl = nullptr;
  TPlaceForm* FPlaceForm = nullptr;
  TWndMethod FPrevWindowProc;
  TSize FControlSize{};
};

class TdxBarControlContainerControl : public TdxBarItemControl {
public:
  using TdxBarItemControl::TdxBarItemControl;
  // The host form never keeps a control that is gone.
  ~TdxBarControlContainerControl() override;
  TdxBarControlContainerItem* Container() const;
  bool HostsControl() const;
  // Whether the host form serves this control now.
  bool OwnsPlaceForm() const;
  void DetachHostedControl() override;
  void HostedVisibilityChanged(bool Value) override;
  TControl* HostedControl() const override;
  // Once the control shows on the bar, the points there are its own.
  bool IsHitTestVisible() const override { return !FShown; }
  void PlaceHostedControl();
  bool Placing() const { return FPlacing; }
  bool Shown() const { return FShown; }
  void CalcPartRects(const TRect& R) override;
  void DrawContent(const TRect& R) override;
  bool CanSelect() const override;
  bool ClickFiresItem() const override { return BarControlKind() == 1; }
  bool ClickClosesBar() const override { return BarControlKind() == 1; }
  Integer ControlWidth() override;
  Integer ControlHeight() override;
  Integer WidthAlong() override;
  Integer HeightAcross() override;
  Integer MenuItemWidth() override;
  Integer MenuItemHeight() override;

private:
  Integer PlaceholderWidth();
  // On the quick customization bar: the check square (as wide as the row is high) and the gap
  // before the caption.
  Integer CheckColumnWidth(Integer RowHeight) const;
  void DrawCheckableEntry(const TRect& R);
  Integer TextWidthOf(const String& S);
  bool FPlacing = false;
  bool FShown = false;
};

// Recently used file names, newest first as the application puts them; shown shortened.
class TdxBarMRUListItem : public TdxBarListItem {
  VC_DECLARE_CLASS(TdxBarMRUListItem, TdxBarListItem)
public:
  explicit TdxBarMRUListItem(TComponent* AOwner) : TdxBarListItem(AOwner) {}
  Integer MaxItemCount() const { return FMaxItemCount; }
  // Negative counts are 0, which keeps every entry.
  void SetMaxItemCount(Integer Value);
  bool RemoveItemOnClick() const { return FRemoveItemOnClick; }
  void SetRemoveItemOnClick(bool Value) { FRemoveItemOnClick = Value; }
  void TrimToMaxItemCount();
  // The first entry with the text, or with an empty text the first with the object.
  void RemoveItem(const String& Text, TObject* AObject);
  String GetDisplayText(const String& Text) const override;
  void DoClick() override;

private:
  Integer FMaxItemCount = 5;
  bool FRemoveItemOnClick = false;
};

// A sub-item whose menu checks the manager's toolbars on and off.
class TdxBarToolbarsListItem : public TCustomdxBarSubItem {
  VC_DECLARE_CLASS(TdxBarToolbarsListItem, TCustomdxBarSubItem)
public:
  explicit TdxBarToolbarsListItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  ~TdxBarToolbarsListItem() override;
  bool CanMergeWith(TdxBarItem* AItem) const override {
    return dynamic_cast<TdxBarToolbarsListItem*>(AItem) != nullptr;
  }
  // One checked button per toolbar the user may close that is neither hidden nor merged.
  void RefillToolbarButtons();
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  TdxBarButton* Button(Integer Index) const { return FButtons[size_t(Index)]; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ClearToolbarButtons();
  std::vector<TdxBarButton*> FButtons;
};

class TdxBarToolbarsListItemControl : public TdxBarSubItemControl {
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  TdxBarToolbarsListItem* ToolbarsList() const;
  // While customizing nothing opens.
  void CreateSubMenuControl() override;
};

class TdxBarInPlaceSubItem;
using TdxBarInPlaceSubItemEvent = Event<void(TdxBarInPlaceSubItem* Sender, TdxBarItemLink* Link)>;

// A container whose links unfold inside the menu showing it, below its own row, while Expanded.
class TdxBarInPlaceSubItem : public TdxBarContainerItem {
  VC_DECLARE_CLASS(TdxBarInPlaceSubItem, TdxBarContainerItem)
public:
  explicit TdxBarInPlaceSubItem(TComponent* AOwner) : TdxBarContainerItem(AOwner) {}
  bool Expanded() const { return FExpanded; }
  // Collapsing: OnBeforeCollapse per link, the menus rebuilt without the links; expanding: the
  // menus rebuilt with them, then OnAfterExpand per link.
  void SetExpanded(bool Value);
  bool KeepBeginGroupWhileExpanded() const { return FKeepBeginGroupWhileExpanded; }
  void SetKeepBeginGroupWhileExpanded(bool Value) { FKeepBeginGroupWhileExpanded = Value; }
  const TdxBarInPlaceSubItemEvent& OnAfterExpand() const { return FOnAfterExpand; }
  void SetOnAfterExpand(const TdxBarInPlaceSubItemEvent& V) { FOnAfterExpand = V; }
  const TdxBarInPlaceSubItemEvent& OnBeforeCollapse() const { return FOnBeforeCollapse; }
  void SetOnBeforeCollapse(const TdxBarInPlaceSubItemEvent& V) { FOnBeforeCollapse = V; }
  bool ExpansionChanging() const { return FChanging; }

  bool HasContent() const override { return true; }
  bool ReplacesOwnLink() const override { return false; }
  bool CanMergeWith(TdxBarItem* AItem) const override {
    return dynamic_cast<TdxBarInPlaceSubItem*>(AItem) != nullptr;
  }
  void AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) override;
  void RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) override;
  // The link after the unfolded ones begins a group while expanded.
  void UpdateFollowingBeginGroup(TdxBarItemLink* Link, bool Value);

private:
  bool ContentPresent() const { return FExpanded != FChanging; }
  bool FExpanded = false;
  bool FKeepBeginGroupWhileExpanded = false;
  bool FChanging = false;
  TdxBarInPlaceSubItemEvent FOnAfterExpand, FOnBeforeCollapse;
};

class TdxBarInPlaceSubItemControl : public TdxBarContainerItemControl {
public:
  using TdxBarContainerItemControl::TdxBarContainerItemControl;
  TdxBarInPlaceSubItem* InPlaceSubItem() const;
  bool IsInSubMenu() const override { return BarControlKind() == 2; }
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;
  TdxBarInPlaceSubItemControlDrawParams& InPlaceParams();
  void CalcDrawParams(bool Full = true) override;
  bool ActivationTogglesSubMenu() const override { return !IsInSubMenu(); }
  bool IsDropDown() const override { return !IsInSubMenu(); }
  bool OpensSubMenu() const override { return !IsInSubMenu() && TdxBarContainerItemControl::OpensSubMenu(); }
  // In a menu: entering unfolds or folds the item's links in place, the row staying selected.
  void ControlEnter(bool ByMouse, Word Key) override;
  // While customizing, a double click on an enabled row enters it as a click does.
  void CustomizingDoubleClick() override {
    if (IsItemEnabled()) ControlEnter(true, 0);
  }
  bool IsDropDownKey(Word Key) const override;
  void KeyDown(Word& Key) override;
  void DrawContent(const TRect& R) override;
  Integer MenuItemWidth() override;
  Integer MenuItemHeight() override;

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;
};

// Its key tip drops down as a sub-item's does, and in a menu also whenever the row is there: it
// unfolds or folds the links in place.
class TdxBarInPlaceSubItemControlAccessibilityHelper : public TdxBarSubItemControlAccessibilityHelper {
public:
  using TdxBarSubItemControlAccessibilityHelper::TdxBarSubItemControlAccessibilityHelper;
  bool OpensDropDownFromKeyTip() override;
};

// ---------------------------------------------------------------------------------------------
// Tree-view combo

class TdxBarTreeViewCombo;
using TdxBarTreeViewComboCanSelectNodeEvent =
    Event<void(TdxBarTreeViewCombo* Sender, TTreeNode* Node, bool& CanSelect)>;

// The tree a tree-view combo drops down (the popup one) or its dialog shows; it never takes the
// focus and paints as focused.
class TdxBarTreeView : public TCustomTreeView {
public:
  TdxBarTreeView(TComponent* AOwner, TdxBarTreeViewCombo* ACombo, bool APopup);
  ~TdxBarTreeView() override;
  TdxBarTreeViewCombo* Combo() const { return FCombo; }
  bool Popup() const { return FPopup; }
  void SetFocus() override {}
  // The size grip's corner and the panel's grip and close rectangles (client coordinates).
  Integer GripCorner() const { return FCorner; }
  const TRect& GripRect() const { return FGripRect; }
  const TRect& CloseRect() const { return FCloseRect; }
  bool CloseHot() const { return FCloseHot; }
  // Whether a hit kind lies on a node's parts (its icons or label).
  static bool OnItemPart(UINT HitFlags) { return (HitFlags & TVHT_ONITEM) != 0; }
  // Asks the tree's image events for the node, as drawing it does, for the combo's edit area.
  void AskImages(TTreeNode* Node);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;

private:
  TdxBarPainter* ActivePainter() const;
  bool HasPanel() const;
  void SetCloseHot(bool Value);
  void RedrawFrame();
  TdxBarTreeViewCombo* FCombo;
  bool FPopup;
  Integer FCorner = 3;
  TRect FGripRect{}, FCloseRect{};
  bool FCloseHot = false, FCloseTracking = false;
  // The chosen node's place while the window is made anew.
  Integer FChosenIndex = -1;
  bool FAskingImages = false;
};

// A combo whose drop-down is a tree: the chosen node gives the text.
class TdxBarTreeViewCombo : public TCustomdxBarCombo {
  VC_DECLARE_CLASS(TdxBarTreeViewCombo, TCustomdxBarCombo)
public:
  explicit TdxBarTreeViewCombo(TComponent* AOwner);
  ~TdxBarTreeViewCombo() override;
  void Loaded() override;

  bool AllowResizing() const { return FAllowResizing; }
  void SetAllowResizing(bool Value) { FAllowResizing = Value; }
  bool ChooseByDblClick() const { return FChooseByDblClick; }
  void SetChooseByDblClick(bool Value) { FChooseByDblClick = Value; }
  // Below 100 stores 100.
  Integer DropDownHeight() const { return FDropDownHeight; }
  void SetDropDownHeight(Integer Value);
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value);
  bool FullExpand() const { return FFullExpand; }
  void SetFullExpand(bool Value) { FFullExpand = Value; }
  bool ShowImageInEdit() const { return FShowImageInEdit; }
  void SetShowImageInEdit(bool Value);
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const;
  void SetStateImages(TCustomImageList* Value);
  Integer Indent() const;
  void SetIndent(Integer Value);
  TTreeNodes* Items() const;
  bool ShowButtons() const;
  void SetShowButtons(bool Value);
  bool ShowLines() const;
  void SetShowLines(bool Value);
  bool ShowRoot() const;
  void SetShowRoot(bool Value);
  TSortType SortType() const;
  void SetSortType(TSortType Value);
  const TdxBarTreeViewComboCanSelectNodeEvent& OnCanSelectNode() const { return FOnCanSelectNode; }
  void SetOnCanSelectNode(const TdxBarTreeViewComboCanSelectNodeEvent& V) { FOnCanSelectNode = V; }

  // The drop-down tree's own events (none once the tree is gone).
  TTVChangedEvent OnTreeViewChange() const { return FTreeView ? FTreeView->OnChange : TTVChangedEvent(); }
  TTVChangingEvent OnChanging() const { return FTreeView ? FTreeView->OnChanging : TTVChangingEvent(); }
  TTVExpandingEvent OnExpanding() const { return FTreeView ? FTreeView->OnExpanding : TTVExpandingEvent(); }
  TTVExpandedEvent OnExpanded() const { return FTreeView ? FTreeView->OnExpanded : TTVExpandedEvent(); }
  TTVCollapsingEvent OnCollapsing() const { return FTreeView ? FTreeView->OnCollapsing : TTVCollapsingEvent(); }
  TTVExpandedEvent OnCollapsed() const { return FTreeView ? FTreeView->OnCollapsed : TTVExpandedEvent(); }
  TTVCompareEvent OnCompare() const { return FTreeView ? FTreeView->OnCompare : TTVCompareEvent(); }
  TTVExpandedEvent OnGetImageIndex() const { return FTreeView ? FTreeView->OnGetImageIndex : TTVExpandedEvent(); }
  TTVExpandedEvent OnGetSelectedIndex() const {
    return FTreeView ? FTreeView->OnGetSelectedIndex : TTVExpandedEvent();
  }
  void SetOnTreeViewChange(const TTVChangedEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnChange = V; }); }
  void SetOnChanging(const TTVChangingEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnChanging = V; }); }
  void SetOnExpanding(const TTVExpandingEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnExpanding = V; }); }
  void SetOnExpanded(const TTVExpandedEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnExpanded = V; }); }
  void SetOnCollapsing(const TTVCollapsingEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnCollapsing = V; }); }
  void SetOnCollapsed(const TTVExpandedEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnCollapsed = V; }); }
  void SetOnCompare(const TTVCompareEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnCompare = V; }); }
  void SetOnGetImageIndex(const TTVExpandedEvent& V) { ForTree([&](TdxBarTreeView* T) { T->OnGetImageIndex = V; }); }
  void SetOnGetSelectedIndex(const TTVExpandedEvent& V) {
    ForTree([&](TdxBarTreeView* T) { T->OnGetSelectedIndex = V; });
  }

  // The drop-down tree; null once freed elsewhere.
  TdxBarTreeView* TreeView() const { return FTreeView; }
  TTreeNode* SelectedNode() const { return FSelectedNode; }
  void SetSelectedNode(TTreeNode* Value);
  // The first node in tree order with the text, ignoring case.
  TTreeNode* FindNodeByText(const String& Value) const;
  void SetText(const String& Value) override;
  virtual void SelectedNodeChanged();
  // A node picked in the drop-down or the dialog tree.
  void ChooseNode(TdxBarTreeView* Sender);
  // Closes the open drop-down with the bar menus, and ends the toolbar's keyboard mode.
  void CloseDropDown();
  // While the dialog shows: its form and tree (null otherwise).
  TForm* DialogForm() const { return FDialogForm; }
  TdxBarTreeView* DialogTree() const { return FDialogTree; }
  bool HasEditImages() const;

  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND DropDownWindow() override;
  void DropDown(Integer X, Integer Y) override;
  void CloseUp() override;
  void DoClick() override;
  void DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                    const TRect& R) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarTreeView;
  template <class F>
  void ForTree(F Step) {
    if (FTreeView) Step(FTreeView);
  }
  void TreeViewGone();
  void NodeDeleted(TTreeNode* Node);
  bool FAllowResizing = true, FChooseByDblClick = true, FFullExpand = false, FShowImageInEdit = true;
  Integer FDropDownHeight = 200, FDropDownWidth = 150;
  TdxBarTreeView* FTreeView = nullptr;
  TTreeNode* FSelectedNode = nullptr;
  bool FApplyingNode = false;
  String FLoadedText;
  bool FHasLoadedText = false;
  TForm* FDialogForm = nullptr;
  TdxBarTreeView* FDialogTree = nullptr;
  // The dialog's tree chose a node itself (Enter or a double click): closing with OK adds nothing.
  bool FDialogChosen = false;
  TdxBarTreeViewComboCanSelectNodeEvent FOnCanSelectNode;
};

class TdxBarTreeViewComboControl : public TCustomdxBarComboControl {
public:
  using TCustomdxBarComboControl::TCustomdxBarComboControl;
  TdxBarTreeViewCombo* TreeCombo() const;
  Integer ControlHeight() override;
};

// ---------------------------------------------------------------------------------------------
// Image combo

class TChangeLink;

// A string combo whose entries each show an image of Images (the entry's object holds its index + 1).
class TdxBarImageCombo : public TdxBarCustomCombo {
  VC_DECLARE_CLASS(TdxBarImageCombo, TdxBarCustomCombo)
public:
  explicit TdxBarImageCombo(TComponent* AOwner);
  ~TdxBarImageCombo() override;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  // -1 for an entry without image.
  Integer ImageIndexes(Integer Index) const;
  void SetImageIndexes(Integer Index, Integer Value);
  void DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) override;
  void MeasureItemHeight(Integer AIndex, Integer& AHeight) override;
  void MeasureItemWidth(Integer AIndex, Integer& AWidth) override;
  // Without an OnClick handler the "Select item" dialog lets the user pick an entry.
  void DoClick() override;
  // While the dialog shows: its form and list (null otherwise).
  TForm* DialogForm() const { return FDialogForm; }
  TListBox* DialogList() const { return FDialogList; }

protected:
  void DefineProperties(TFiler& Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ImagesChanged(TObject* Sender);
  TForm* FDialogForm = nullptr;
  TListBox* FDialogList = nullptr;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  bool FShowText = true;
};

class TdxBarImageComboControl : public TdxBarComboControl {
public:
  using TdxBarComboControl::TdxBarComboControl;
  TdxBarImageCombo* ImageCombo() const;
  Integer ControlHeight() override;
};

void InitializeDxBarExtItems();
void FinalizeDxBarExtItems();
