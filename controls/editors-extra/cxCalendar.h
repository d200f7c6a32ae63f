// The month calendar of the date editor's drop-down: a header with the month (and year) and its
// arrows, a grid of six weeks, the Today and Clear buttons, and in the date-time kind a clock, a
// time editor and Now and OK buttons; the month list that pops up from the month caption; and the
// analog clock face.
#pragma once

#include "cxButtons.h"
#include "cxContainer.h"
#include "cxDateUtils.h"
#include "cxTimeEdit.h"

#include <memory>

extern const TResStringRec cxSDatePopupToday;
extern const TResStringRec cxSDatePopupNow;
extern const TResStringRec cxSDatePopupClear;
extern const TResStringRec cxSDatePopupOK;

// The values also serve as members of TDateButtons, so one set can name any mix of the four
// buttons.
enum TCalendarButton : Byte { btnClear, btnNow, btnToday, btnOk };
// The strings stand in the order of the enumerators; a button added or moved above must be added
// or moved here in the same place.
VC_ENUM_NAMES(TCalendarButton, "btnClear", "btnNow", "btnToday", "btnOk")
using TDateButton = TCalendarButton;
using TDateButtons = Set<TDateButton>;
enum TcxCalendarKind : Byte { ckDate, ckDateTime };
VC_ENUM_NAMES(TcxCalendarKind, "ckDate", "ckDateTime")

// True for the null date and for dates from the first calendar day to the end of 9999.
bool IsDateInCalendarRange(TDateTime ADate);

// A control that draws whatever time it was last given. It declares no timer, so the hands move
// only when an owner calls SetTime.
class TcxClock : public TcxControl {
  VC_DECLARE_CLASS(TcxClock, TcxControl)
public:
  explicit TcxClock(TComponent* AOwner);
  TColor MinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);

protected:
  void Paint() override;

private:
  TColor FMinuteDotColor = clWindow;
  // TDateTime keeps the time of day in its fraction, so 0 is midnight and 0.75 would be 18:00.
  TDateTime FTime = 0;
};

class TcxCustomCalendar;

// The months of one year, or seven scrolling year-month rows around the shown month.
class TcxMonthListBox : public TcxCustomPopupWindow {
  VC_DECLARE_CLASS(TcxMonthListBox, TcxCustomPopupWindow)
public:
  // The list belongs to one calendar for its whole life: the pointer is taken here and there is no
  // setter to change it.
  explicit TcxMonthListBox(TcxCustomCalendar* ACalendar);
  ~TcxMonthListBox() override;
  bool IsYearsStyle();
  TDateTime HotDate();
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer Value);
  Integer HotIndex() const { return FHotIndex; }
  // A row index, with -1 for no hot row, which is also the starting state.
  void SetHotIndex(Integer Value);
  Integer ItemHeight() const { return FItemHeight; }
  Integer RowsNeeded() const { return FRowsNeeded; }
  Integer ScrollDirection() const { return FScrollDirection; }
  // The scroll timer's interval, 0 while it does not run.
  Cardinal ScrollInterval() const;
  // Use this to open the list: it settles FPopupPosition, which ComputePopupPosition then merely
  // hands back.
  void ShowList();
  void ClosePopup() override;
  // Where ShowList put the list: centred on the month caption.
  void ComputePopupPosition(TPoint& P) override { P = FPopupPosition; }
  // The first day of the month a row shows.
  TDateTime RowDate(Integer ARow);

protected:
  void DoShowing() override;
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;

private:
  void UpdateMetrics();
  void InvalidateRow(Integer ARow);
  void ScrollTimerTick(TObject* Sender);
  // A plain pointer back to the calendar, which in turn holds this list in FMonthList. The list
  // does not own it, so the calendar must outlive any use of it here.
  TcxCustomCalendar* FCalendar;
  TcxCalendarDateTime FParts;
  Integer FTopIndex = 0;
  Integer FItemHeight = 0;
  Integer FHotIndex = -1;
  Integer FRowsNeeded = 0;
  // Owned by the list and destroyed with it, so no tick can arrive after the list is gone.
  std::unique_ptr<TcxTimer> FTimer;
  Integer FScrollDirection = 1;
  // Stays at the origin until ShowList sets it; a popup opened by another route would appear at 0,
  // 0.
  TPoint FPopupPosition{0, 0};
};

// The calendar keeps two separate dates: FFirstDate for the month in view and FSelectDate for the
// chosen moment, so the view can scroll without changing the choice. Layout results are cached in
// the rectangles and size fields below, which painting and mouse handling share, so both depend on
// a layout having run. Many steps are virtual so that a descendant can alter sizes, dates or popup
// behaviour.
class TcxCustomCalendar : public TcxControl {
  VC_DECLARE_CLASS(TcxCustomCalendar, TcxControl)
public:
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;
  // Lays the whole calendar out (Recalculate); a first parent does it for one made with plain new.
  void AfterConstruction() override;

  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons Buttons() const { return FButtons; }
  void SetButtons(TDateButtons Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  // Only stores the flag; this call itself neither lays out nor repaints anything.
  void SetYearsInMonthList(bool Value) { FYearsInMonthList = Value; }
  TcxTimeEditTimeFormat TimeFormat();
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat();
  void SetUse24HourFormat(bool Value);
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime SelectDate() const { return FSelectDate; }
  // A borrowed pointer: the calendar owns the table and frees it, so callers must not delete or
  // keep it beyond the calendar's life.
  TcxCustomCalendarTable* CalendarTable() const { return FCalendarTable.get(); }
  TcxMonthListBox* MonthList() const { return FMonthList; }
  TcxTimeEdit* TimeEdit() const { return FTimeEdit; }
  TcxClock* Clock() const { return FClock; }
  TcxButton* TodayButton() const { return FTodayButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TcxButton* NowButton() const { return FNowButton; }
  TcxButton* OKButton() const { return FOKButton; }
  Integer HotCaption() const { return FHotCaption; }
  // Reads through FRepeatTimer without a null test, so it may be called only while the timer
  // exists.
  bool RepeatTimerRunning() const { return FRepeatTimer->Enabled(); }
  // 0..3 the arrows, 4 the days area, 5 the date-time strip, 6 the header.
  const TRect& PartRect(Integer AIndex) const { return FRects[AIndex]; }
  // Returned by reference, as the other rectangles are: the result follows the next layout, so
  // copy it if the old position is needed.
  const TRect& MonthCaptionRect() const { return FMonthCaption; }
  const TRect& YearCaptionRect() const { return FYearCaption; }
  Integer ColumnWidth() const { return FColWidth; }
  Integer RowHeight() const { return FRowHeight; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer ButtonsAreaHeight() const { return FButtonsAreaHeight; }
  TNotifyEvent OnDateTimeChanged;

  virtual void Recalculate();
  virtual void UpdateHotCaption();
  // Integer division rounds down: a font size of 13 gives a gap of 6.
  virtual Integer ButtonsGap() { return FontSize() / 2; }
  virtual TDateTime LastDateOfMonth();
  virtual void ClockMargins(Integer& X, Integer& Y);
  virtual TDateTime FirstGridDate();
  virtual TDateTime LastGridDate();
  virtual void ComputeSize(Integer& AWidth, Integer& AHeight);
  virtual void HidePopup(TObject* Sender, Byte AReason);
  virtual TDateTime DateAtPoint(const TPoint& P);
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelectDate(TDateTime Value);

  TDateTime CellDate(Integer ACol, Integer ARow);
  void DoArrowAction(Integer AIndex);
  // AMoveView is separate from the date because a new selection need not bring its month into
  // view.
  void ChangeSelectDate(bool AMoveView, TDateTime ADate);
  void UpdateSize();
  void PlaceChildControls();
  bool HasButtonsArea();
  // Zero without week numbers, so layout code can add it unconditionally. With them it is the
  // number width plus 5 pixels: 20 gives 25.
  Integer WeekColumnWidth() { return FWeekNumbers ? FWeekNumberWidth + 5 : 0; }
  Integer TimeEditWidth();
  void FireDateTimeChanged();
  void SetHotCaption(Integer Value);
  TcxCustomLookAndFeelPainterClass CalendarPainter();
  bool IsOffice11();
  Integer OuterInset();
  // Both sizes are passed by reference, so the calendar can replace a proposed size as well as
  // accept or refuse it.
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void ParentScrollBars() override;
  void DoFontChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

protected:
  void Paint() override;
  // Virtual, so a descendant can answer differently from FKind. Code that depends on the kind
  // should ask this method and not read the field.
  virtual bool IsDateTimeKind() const { return FKind == ckDateTime; }

private:
  // Lets the month list reach the calendar's private and protected members; renaming or changing
  // those can break the list too.
  friend class TcxMonthListBox;
  Integer FontSize();
  void CreateChildControls();
  void ShowButtons(TDateButtons Value);
  void LayoutHeader();
  TRect CaptionTextRect(TRect R);
  TRect DaysGridRect();
  void ButtonClick(TObject* Sender);
  void TimeEditChanged(TObject* Sender);
  void RepeatTimerTick(TObject* Sender);
  void PaintHeader(TcxCanvas* ACanvas);
  void PaintDays(TcxCanvas* ACanvas);

  bool FArrowsForYear = true;
  // These metrics are zero until a layout fills them, so anything that divides by or positions
  // with them must run after it.
  Integer FButtonHeight = 0, FHalfFontSize = 0, FButtonsAreaHeight = 0, FButtonWidth = 0;
  TDateButtons FButtons;
  std::unique_ptr<TcxCustomCalendarTable> FCalendarTable;
  TcxButton* FClearButton = nullptr;
  TcxClock* FClock = nullptr;
  Integer FClockSize = 0, FColWidth = 0, FGridWidth = 0, FDayNamesHeight = 0;
  // TDateTime 0 is a real day, 30 December 1899, and not a mark for a missing date.
  TDateTime FFirstDate = 0;
  bool FFlat = true;
  Integer FHeaderHeight = 0, FHotCaption = 0;
  TcxCalendarKind FKind = ckDate;
  TcxMonthListBox* FMonthList = nullptr;
  TcxButton* FNowButton = nullptr;
  TcxButton* FOKButton = nullptr;
  TCursor FSavedCursor = crDefault;
  Integer FRowHeight = 0;
  TDateTime FSelectDate = 0;
  Integer FSideWidth = 0;
  TcxTimeEdit* FTimeEdit = nullptr;
  std::unique_ptr<TcxTimer> FRepeatTimer;
  TcxButton* FTodayButton = nullptr;
  // Indexed as PartRect describes. PartRect does no range check, so the index must be 0 to 6, and
  // a new part needs both a larger array and a new index.
  TRect FRects[7]{};
  Integer FArrowCount = 1;
  // Empty until laid out, so no point lies inside either caption before then.
  TRect FMonthCaption{0, 0, 0, 0}, FYearCaption{0, 0, 0, 0};
  bool FWeekNumbers = false;
  Integer FWeekNumberWidth = 0;
  bool FYearsInMonthList = true;
  bool FCalculated = false;
};

class TcxCustomDateEdit;

// The calendar as the date editor drops it down. It inherits the constructors and overrides only
// the hot caption, hiding, key and mouse-move handling; layout, dates and painting stay with the
// base class.
class TcxPopupCalendar : public TcxCustomCalendar {
  VC_DECLARE_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
  using TcxCustomCalendar::TcxCustomCalendar;
  // Not owned, and null until the code that creates the popup sets it, since the inherited
  // constructors know nothing of it.
  TcxCustomDateEdit* OwnerEdit = nullptr;
  // Carries the same sender and reason that HidePopup takes, so a listener can tell how the popup
  // came to close.
  Event<void(TObject* Sender, Byte AReason)> OnHidePopup;
  void UpdateHotCaption() override;
  void HidePopup(TObject* Sender, Byte AReason) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
};
