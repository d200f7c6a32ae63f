/*
 * Implements a month calendar with an optional time part, the clock face beside it and the popup
 * list that picks another month. Two dates drive it: FFirstDate, the first day of the month in
 * view, and FSelectDate, the chosen date, which may carry a time or be NullDate. Input handlers
 * change them through SetFirstDate and ChangeSelectDate, which drop dates out of range and request
 * a repaint. Recalculate measures the font, sizes the control, places the children and fills
 * FRects, which painting and hit testing then share, so it has to run before either.
 */
#include "cxCalendar.h"

#include "DateUtils.h"
#include "Utf8.h"
#include "cxEditUtils.h"
#include "cxExtEditUtils.h"
#include "cxFormats.h"
#include "dxOffice11.h"

#include <cmath>

const TResStringRec cxSDatePopupToday{"cxSDatePopupToday", "Today"};
const TResStringRec cxSDatePopupNow{"cxSDatePopupNow", "Now"};
const TResStringRec cxSDatePopupClear{"cxSDatePopupClear", "Clear"};
const TResStringRec cxSDatePopupOK{"cxSDatePopupOK", "OK"};

namespace {

// As a TDateTime, day 2958465 is 31 December 9999. The fraction lets times on that day through, up
// to about a second before midnight.
constexpr TDateTime kMaxCalendarDate = 2958465.99999;

// Cuts off the time of day, so the result can be compared with grid cells, which are whole days.
TDateTime Today() { return std::trunc(DateClockNow()); }

// A TDateTime before day 0 is negative while its fraction still counts forward through the day:
// -1.25 is day -1 at 06:00. A time is therefore added as sign times time, -1 + (-1 * 0.25). Zero
// counts as positive, so day 0 takes its time with a plus.
double CalSignOf(double V) { return V < 0 ? -1 : 1; }

// PtInRect leaves out the right and bottom edges, so a point on the border of two touching
// rectangles belongs to just one of them.
bool CalIn(const TRect& R, const TPoint& P) { return PtInRect(&R, P) != 0; }

void CalInflate(TRect& R, Integer D) { InflateRect(&R, D, D); }

// Works in the user's calendar, not necessarily the Gregorian one, which is why the date goes
// through the table. The time is cleared too, since SetFirstDate compares results for equality and
// the grid counts whole days from them.
TDateTime FirstOfMonth(TcxCustomCalendarTable* ATable, TDateTime ADate) {
  TcxCalendarDateTime parts = ATable->CalendarDateOf(ADate);
  parts.Day = 1;
  parts.Hour = parts.Minute = parts.Second = 0;
  parts.Millisecond = 0;
  return ATable->ValueOf(parts);
}

}  // namespace

// NullDate passes as "no date", so a caller that needs a real date has to test for it separately,
// as SetFirstDate does.
bool IsDateInCalendarRange(TDateTime ADate) {
  return ADate == NullDate || (ADate >= MinCalendarDate() && ADate <= kMaxCalendarDate);
}

// ---- clock --------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxClock) {
  using T = TcxClock;
  // The defaults repeat what the constructor sets. VCL streaming leaves out a property that equals
  // its default, so changing one without the other would make saved forms load a different colour.
  c.Property("Color", &T::Color, &T::SetColor).TypeName("TColor").Default(clWindow);
  c.Property("MinuteDotColor", &T::MinuteDotColor, &T::SetMinuteDotColor).TypeName("TColor").Default(clWindow);
  c.Property("Time", &T::Time, &T::SetTime);
}

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner) {
  SetColor(clWindow);
  FMinuteDotColor = clWindow;
}

void TcxClock::SetMinuteDotColor(TColor Value) {
  if (FMinuteDotColor == Value) return;
  FMinuteDotColor = Value;
  Invalidate();
}

void TcxClock::SetTime(TDateTime Value) {
  // Keeps the time of day only, also for negative dates: 45000.75 and -1.75 both give 0.75.
  // Comparing after this step avoids a repaint when just the date differs.
  Value = TimePortion(std::fabs(Value));
  if (FTime == Value) return;
  FTime = Value;
  Invalidate();
}

void TcxClock::Paint() {
  TRect r = ClientRect();
  LookAndFeel()->ActivePainter()->PaintClockFace(Canvas(), r, FTime, Color());
}

// ---- month list ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxMonthListBox) {}

TcxMonthListBox::TcxMonthListBox(TcxCustomCalendar* ACalendar) : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csClickEvents});
  SetTakesFocus(false);
  SetStaysOnTopOfOwner(true);
  SetRunsOwnLoop(false);
  SetFrameStyle(static_cast<TcxPopupFrameStyle>(2));
  FTimer = std::make_unique<TcxTimer>(nullptr);
  FTimer->SetEnabled(false);
  // A placeholder: MouseMove sets the interval that fits the mouse distance each time before it
  // starts the timer.
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxMonthListBox::ScrollTimerTick));
}

TcxMonthListBox::~TcxMonthListBox() { FTimer.reset(); }

// True: seven consecutive months captioned with their year, scrolled by dragging past the top or
// bottom and chosen on button release. False: the months of a single year, chosen by a click. Row
// count, mouse capture and closing all depend on this answer.
bool TcxMonthListBox::IsYearsStyle() { return !FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList(); }

// 0 means the list is not scrolling.
Cardinal TcxMonthListBox::ScrollInterval() const { return FTimer->Enabled() ? FTimer->Interval() : 0; }

// Rows count months from the month in view when the list opened, not from FFirstDate as it is now.
// The day is set to 1 first so the month steps start from a day every month has. Opened on May
// with FTopIndex -3, row 0 is February and row 3 is May.
TDateTime TcxMonthListBox::RowDate(Integer ARow) {
  TcxCustomCalendarTable* table = FCalendar->CalendarTable();
  TcxCalendarDateTime parts = FParts;
  parts.Day = 1;
  return table->AdvanceMonths(parts, FTopIndex + ARow);
}

TDateTime TcxMonthListBox::HotDate() { return FHotIndex < 0 ? NullDate : RowDate(FHotIndex); }

// FRowsNeeded must be set before this runs. The extra 2 pixels in each direction are the one-pixel
// border on both sides, the same offset that Paint, InvalidateRow and MouseMove use for the rows.
void TcxMonthListBox::UpdateMetrics() {
  FItemHeight = FCalendar->HeaderHeight() - 2;
  SetWidth(6 * FCalendar->ColumnWidth() + 2);
  SetHeight(FRowsNeeded * FItemHeight + 2);
}

void TcxMonthListBox::ShowList() {
  TcxCustomCalendarTable* table = FCalendar->CalendarTable();
  FParts = table->CalendarDateOf(FCalendar->FirstDate());
  FRowsNeeded = IsYearsStyle() ? 7 : table->MonthCount(FParts.Era, FParts.Year);
  Font()->Assign(FCalendar->Font());
  UpdateMetrics();
  // Year style puts the current month in the middle of the seven rows, three before and three
  // after. Otherwise row 0 has to be month 1: for May, 1 - 5 = -4, and four months before May is
  // January.
  FTopIndex = IsYearsStyle() ? -3 : 1 - FParts.Month;
  const TRect caption = FCalendar->MonthCaptionRect();
  const TPoint topLeft = FCalendar->ClientToScreen(TPoint{caption.left, caption.top});
  const TPoint bottomRight = FCalendar->ClientToScreen(TPoint{caption.right, caption.bottom});
  // Centres the list on the caption in both directions. With a caption from 100 to 200 and a list
  // 122 wide, left is 100 + (100 - 122) / 2 = 89.
  FPopupPosition = TPoint{topLeft.x + (bottomRight.x - topLeft.x - Width()) / 2,
                          (topLeft.y + bottomRight.y) / 2 - Height() / 2};
  FHotIndex = -1;
  ShowPopup(nullptr);
}

void TcxMonthListBox::DoShowing() {
  TcxCustomPopupWindow::DoShowing();
  // Scrolling needs mouse moves from outside the window, and the release that ends the drag, so
  // the year style takes the capture. The other style lets go of any capture still held from the
  // press that opened the list, so that mouse messages reach the list itself.
  if (IsYearsStyle()) SetCapture(Handle());
  else if (GetCapture()) ReleaseCapture();
}

// Every row shows another month after this, so the whole window is repainted. FHotIndex is a row
// number and stays, which means a hot row would now stand for a different month.
void TcxMonthListBox::SetTopIndex(Integer Value) {
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  Invalidate();
}

void TcxMonthListBox::InvalidateRow(Integer ARow) {
  // -1 is the "no row" value of FHotIndex and arrives here regularly through SetHotIndex.
  if (ARow < 0 || !HandleAllocated()) return;
  RECT r{1, 1 + ARow * FItemHeight, Width() - 1, 1 + (ARow + 1) * FItemHeight};
  InvalidateRect(Handle(), &r, FALSE);
}

void TcxMonthListBox::SetHotIndex(Integer Value) {
  if (FHotIndex == Value) return;
  // Both the row losing the highlight and the one gaining it need a repaint, hence one call on
  // each side of the assignment.
  InvalidateRow(FHotIndex);
  FHotIndex = Value;
  InvalidateRow(FHotIndex);
}

void TcxMonthListBox::ScrollTimerTick(TObject*) { SetTopIndex(FTopIndex + FScrollDirection); }

// Inside the window the row under the mouse becomes hot and scrolling stops. Level with the window
// but beside it, nothing is hot and nothing scrolls. Above or below it, the timer scrolls, faster
// with distance.
void TcxMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  if (X >= client.left && X < client.right && Y >= client.top && Y < client.bottom) {
    FTimer->SetEnabled(false);
    // The 1 is the top border. The clamp gives the border pixels to the nearest row, so Y = 0 is
    // row 0 and the bottom border is the last row.
    SetHotIndex(std::clamp<Integer>((Y - 1) / std::max(FItemHeight, 1), 0, FRowsNeeded - 1));
    return;
  }
  SetHotIndex(-1);
  if (Y >= client.top && Y < client.bottom) {
    FTimer->SetEnabled(false);
    return;
  }
  // Negative above the window and at least 1 below it: Y equal to client.bottom gives 1. The
  // direction is stored before the early return further down, so crossing from one side to the
  // other takes effect even at the same speed.
  const Integer distance = Y < 0 ? Y : Y - client.bottom + 1;
  FScrollDirection = distance < 0 ? -1 : 1;
  static constexpr Cardinal kIntervals[] = {500, 250, 100, 50};
  // One speed step for each row height of distance, capped at the fastest. With rows 15 high, 20
  // pixels outside gives 20 / 15 = 1 and so 250 ms; from 45 pixels on it is 50 ms.
  const Integer k = std::min<Integer>(std::abs(distance) / std::max(FItemHeight, 1), 3);
  const Cardinal interval = kIntervals[k];
  // A timer already running at this speed is left alone; restarting it on each mouse move would
  // keep pushing the next tick away.
  if (FTimer->Enabled() && FTimer->Interval() == interval) return;
  FTimer->SetEnabled(false);
  FTimer->SetInterval(interval);
  FTimer->SetEnabled(true);
}

// Ends the press-drag-release gesture begun on the calendar's caption. ClosePopup applies the hot
// row; released outside, no row is hot and the month stays.
void TcxMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (IsYearsStyle()) ClosePopup();
}

void TcxMonthListBox::Click() {
  TcxCustomPopupWindow::Click();
  if (IsYearsStyle()) return;
  // Read before the list closes. In this style ClosePopup does not apply the choice, so it is done
  // here.
  const TDateTime hot = HotDate();
  ClosePopup();
  if (hot != NullDate) FCalendar->SetFirstDate(hot);
}

// In the year style closing by any route, the calendar's HidePopup included, moves the view to the
// hot row if there is one. The capture is given up before the visibility test, so it is released
// even if the list is already hidden.
void TcxMonthListBox::ClosePopup() {
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (!Visible()) return;
  // Taken while the list is still open; the calendar is changed last, once the window is gone and
  // the scroll timer is off.
  const TDateTime hot = IsYearsStyle() ? HotDate() : NullDate;
  TcxCustomPopupWindow::ClosePopup();
  FTimer->SetEnabled(false);
  if (hot != NullDate) FCalendar->SetFirstDate(hot);
}

void TcxMonthListBox::Paint() {
  TcxCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->PaintBordersSolid(client, clBlack, 1);
  TcxCustomCalendarTable* table = FCalendar->CalendarTable();
  canvas->SetFont(FCalendar->Font());
  for (Integer row = 0; row < FRowsNeeded; ++row) {
    const TRect r{1, 1 + row * FItemHeight, client.right - 1, 1 + (row + 1) * FItemHeight};
    const bool hot = row == FHotIndex;
    canvas->SetBrushColor(hot ? clWindowText : FCalendar->Color());
    canvas->Font()->SetColor(hot ? FCalendar->Color() : clWindowText);
    canvas->Canvas()->FillRect(r);
    const TDateTime date = RowDate(row);
    const TcxCalendarDateTime parts = table->CalendarDateOf(date);
    // Scrolling can run past the years the calendar table knows. Such a row has had its background
    // filled already and just stays blank.
    if (!table->YearInRange(parts.Era, parts.Year)) continue;
    String text;
    if (IsYearsStyle()) CalendarYearMonthCaption(table, text, date);
    else CalendarLongMonthName(table, text, date);
    canvas->PaintText(text, r, ctfCenter | ctfVCenter | ctfSingleLine);
  }
}

// ---- calendar -----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomCalendar) {}

// The order matters: the table must exist before FirstOfMonth uses it, and the child controls
// before ShowButtons touches them. Fields are set directly instead of through their setters, which
// would each ask for a new layout.
TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  FArrowsForYear = true;
  FHotCaption = 0;
  FSelectDate = Today();
  FCalendarTable.reset(CreateUserCalendarTable());
  FFirstDate = FirstOfMonth(FCalendarTable.get(), FSelectDate);
  // A provisional size; ComputeSize replaces it at the first layout.
  SetWidth(20);
  SetHeight(20);
  FRepeatTimer = std::make_unique<TcxTimer>(nullptr);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(200);
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::RepeatTimerTick));
  FMonthList = new TcxMonthListBox(this);
  TcxKeys keys = WantedKeys();
  keys.Include(kAll);
  keys.Include(kArrows);
  keys.Include(kChars);
  keys.Include(kTab);
  SetWantedKeys(keys);
  CreateChildControls();
  FKind = ckDate;
  // Laid out once whole (AfterConstruction), through the layout a descendant may have.
  FButtons = TDateButtons{btnClear, btnToday};
  ShowButtons(FButtons);
  FFlat = true;
  FYearsInMonthList = true;
}

void TcxCustomCalendar::AfterConstruction() {
  TcxControl::AfterConstruction();
  Recalculate();
}

// The timer goes first so that no tick reaches a calendar being torn down. The month list holds a
// pointer back to the calendar and is deleted while that is still valid.
TcxCustomCalendar::~TcxCustomCalendar() {
  FRepeatTimer.reset();
  delete FMonthList;
  FMonthList = nullptr;
}

// The tag ties a button to its case in ButtonClick: 0 clear, 1 now, 2 today, 3 OK. All children
// start hidden; PlaceChildControls shows those that the kind and the button set call for.
void TcxCustomCalendar::CreateChildControls() {
  struct TButtonPlan {
    TcxButton** button;
    const TResStringRec* caption;
    Integer tabOrder, tag;
    bool isDefault;
  } plans[] = {
      {&FTodayButton, &cxSDatePopupToday, 1, 2, false},
      {&FNowButton, &cxSDatePopupNow, 2, 1, false},
      {&FClearButton, &cxSDatePopupClear, 3, 0, false},
      {&FOKButton, &cxSDatePopupOK, 4, 3, true},
  };
  for (const TButtonPlan& s : plans) {
    auto* b = new TcxButton(this);
    b->AfterConstruction();
    b->SetUseSystemPaint(false);
    b->SetCaption(ResolveResString(*s.caption));
    b->SetTabOrder(s.tabOrder);
    b->SetTag(s.tag);
    b->SetDefault(s.isDefault);
    b->SetOnClick(TNotifyEvent(this, &TcxCustomCalendar::ButtonClick));
    b->SetVisible(false);
    *s.button = b;
  }
  FTimeEdit = new TcxTimeEdit(this);
  FTimeEdit->AfterConstruction();
  FTimeEdit->Properties()->SetCircular(true);
  FTimeEdit->Properties()->OnChange = TNotifyEvent(this, &TcxCustomCalendar::TimeEditChanged);
  FTimeEdit->SetTabOrder(0);
  FTimeEdit->SetVisible(false);
  FClock = new TcxClock(this);
  FClock->SetTabStop(false);
  FClock->SetVisible(false);
  // The clock follows the look of the OK button, from which CalendarPainter also takes its
  // painter, so all parts are drawn in one style.
  FClock->LookAndFeel()->AttachToMaster(FOKButton->LookAndFeel());
}

// Works in the plain date kind as well: the OK button is hidden there but still exists.
TcxCustomLookAndFeelPainterClass TcxCustomCalendar::CalendarPainter() {
  return FOKButton->LookAndFeel()->ActivePainter();
}

bool TcxCustomCalendar::IsOffice11() {
  return dynamic_cast<TcxOffice11LookAndFeelPainter*>(CalendarPainter()) != nullptr;
}

// The date kind in the Office 11 look keeps 2 pixels free left, above and right of its header.
Integer TcxCustomCalendar::OuterInset() { return FKind == ckDate && IsOffice11() ? 2 : 0; }

Integer TcxCustomCalendar::FontSize() { return Font()->Size(); }

void TcxCustomCalendar::SetArrowsForYear(bool Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  Recalculate();
}

// Sets visibility alone and leaves FButtons as it is. PlaceChildControls later applies the further
// rule that Now belongs to the date-time kind.
void TcxCustomCalendar::ShowButtons(TDateButtons Value) {
  FClearButton->SetVisible(Value.Contains(btnClear));
  FNowButton->SetVisible(Value.Contains(btnNow));
  FTodayButton->SetVisible(Value.Contains(btnToday));
}

void TcxCustomCalendar::SetButtons(TDateButtons Value) {
  ShowButtons(Value);
  if (FButtons == Value) return;
  FButtons = Value;
  Recalculate();
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Recalculate();
}

// Double clicks are enabled for the date-time kind alone, where one click selects and a double
// click accepts. In the date kind the first release on a day already accepts it.
void TcxCustomCalendar::SetKind(TcxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  TControlStyle style = ControlStyle();
  if (FKind == ckDateTime) style = style + TControlStyle{csClickEvents, csDoubleClicks};
  else style = style - TControlStyle{csClickEvents, csDoubleClicks};
  SetControlStyle(style);
  Recalculate();
}

void TcxCustomCalendar::SetWeekNumbers(bool Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  Recalculate();
}

TcxTimeEditTimeFormat TcxCustomCalendar::TimeFormat() { return FTimeEdit->Properties()->TimeFormat(); }

void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (TimeFormat() == Value) return;
  FTimeEdit->Properties()->SetTimeFormat(Value);
  // The time edit holds the format. A different format can be wider or narrower, and the control's
  // width depends on TimeEditWidth.
  Recalculate();
}

bool TcxCustomCalendar::Use24HourFormat() { return FTimeEdit->Properties()->Use24HourFormat(); }

void TcxCustomCalendar::SetUse24HourFormat(bool Value) {
  if (Use24HourFormat() == Value) return;
  FTimeEdit->Properties()->SetUse24HourFormat(Value);
  Recalculate();
}

// btnNow is not tested, because the date kind never places that button: with Now alone in the set,
// no room is reserved.
bool TcxCustomCalendar::HasButtonsArea() {
  return FKind == ckDateTime || FButtons.Contains(btnToday) || FButtons.Contains(btnClear);
}

Integer TcxCustomCalendar::TimeEditWidth() {
  const Integer zero = Canvas()->WidthOfText("0");
  TcxEditSizeParams params;
  TSize size = FTimeEdit->Properties()->EditSizeOf(Canvas(), FTimeEdit->Style(), true, Variant(1.0), params);
  // The widest text the format shows (an afternoon hour with its designator), its buttons and frame.
  Canvas()->SetFont(FTimeEdit->Style()->ActualFont());
  const Integer text = Canvas()->WidthOfText(TrimRight(FormatDateTime(FTimeEdit->Properties()->TimeDisplayFormat(), 0.99)));
  Canvas()->SetFont(Font());
  return std::max<Integer>(size.cx, text + GetSystemMetrics(SM_CYHSCROLL) + 8) + zero;
}

// Both margins are three quarters of the font size, rounded by MulDiv: 6 for size 8, 7 for size 9.
void TcxCustomCalendar::ClockMargins(Integer& X, Integer& Y) { X = Y = MulDiv(FontSize(), 3, 4); }

// The single entry point for layout; the setters that affect size all end here. Text can be
// measured only with a window handle, so without one it returns and leaves FCalculated false, and
// Paint runs it later.
void TcxCustomCalendar::Recalculate() {
  if (!HandleAllocated()) return;
  FCalculated = true;
  const bool dateTime = FKind == ckDateTime;
  for (TWinControl* c : std::initializer_list<TWinControl*>{FTodayButton, FNowButton, FClearButton, FOKButton, FTimeEdit})
    c->SetTabStop(dateTime);
  TcxKeys keys = WantedKeys();
  // In the date kind the calendar takes Tab itself and its children are no tab stops. In the
  // date-time kind Tab must move between the time edit and the buttons, so it is no longer
  // claimed.
  if (dateTime) keys.Exclude(kTab);
  else keys.Include(kTab);
  SetWantedKeys(keys);
  TcxCanvas* canvas = Canvas();
  {
    std::unique_ptr<TFont> small = std::make_unique<TFont>();
    small->Assign(Font());
    // Week numbers use two thirds of the font size. PaintDays builds the same font; change both
    // together, or the numbers will not fit the width measured here.
    small->SetSize(MulDiv(Font()->Size(), 2, 3));
    canvas->SetFont(small.get());
    FWeekNumberWidth = canvas->WidthOfText("99");
  }
  canvas->SetFont(Font());
  const Integer zeroWidth = canvas->WidthOfText("0"), zeroHeight = canvas->HeightOfText("0");
  // A column holds two digits and one digit's width of spacing. Most other widths are derived from
  // it, including the arrows and the button padding.
  FColWidth = 3 * zeroWidth;
  FSideWidth = 2 * zeroWidth;
  FRowHeight = zeroHeight + 2;
  FHeaderHeight = zeroHeight + 5;
  if (!dateTime && IsOffice11()) --FHeaderHeight;
  FDayNamesHeight = FRowHeight + 1;
  // All buttons share the width of the widest caption plus one column. Hidden buttons are skipped,
  // except OK in the date-time kind: PlaceChildControls makes it visible only later, yet its
  // caption has to count now.
  FButtonWidth = 0;
  for (TcxButton* b : {FTodayButton, dateTime ? FNowButton : nullptr, FClearButton, dateTime ? FOKButton : nullptr})
    if (b && (b->Visible() || b == FOKButton)) FButtonWidth = std::max(FButtonWidth, canvas->WidthOfText(b->Caption()));
  FButtonWidth += FColWidth;
  FHalfFontSize = FontSize() / 2;
  FButtonHeight = MulDiv(canvas->HeightOfText("Wg"), 20, 13) + 1;
  if (dateTime) {
    FButtonsAreaHeight = MulDiv(FontSize(), 5, 4) + 1;
    // The part besides the button is made odd: one pixel for the frame line, the rest split evenly
    // above and below. Size 8 gives 10 + 1 = 11, so 5 pixels on each side; size 9 gives 12, raised
    // to 13, so 6.
    if (FButtonsAreaHeight % 2 == 0) ++FButtonsAreaHeight;
    FButtonsAreaHeight += FButtonHeight;
  } else {
    FButtonsAreaHeight = MulDiv(FontSize(), 3, 4) + FHalfFontSize + FButtonHeight - 1;
  }
  // Must come before LayoutHeader, which needs the FGridWidth that ComputeSize sets and the new
  // control width.
  UpdateSize();
  LayoutHeader();
  Invalidate();
}

// Both arguments are pure output; the values passed in are ignored. It also stores FGridWidth and,
// for the date-time kind, FClockSize, which the placing code reads. The grid has six week rows
// whatever the month, so the height does not change from month to month.
void TcxCustomCalendar::ComputeSize(Integer& AWidth, Integer& AHeight) {
  Integer cx, cy;
  ClockMargins(cx, cy);
  AHeight = FDayNamesHeight + 6 * FRowHeight + FHeaderHeight + 1;
  if (HasButtonsArea()) AHeight += FButtonsAreaHeight;
  if (FKind == ckDateTime) AHeight += cy + FHeaderHeight + ButtonsGap();
  else AHeight += 1 + OuterInset();
  FGridWidth = WeekColumnWidth() + 2 * FSideWidth + 7 * FColWidth;
  AWidth = FGridWidth;
  if (FKind == ckDateTime) {
    const Integer g = (FButtonsAreaHeight - FButtonHeight - 1) / 2;
    const Integer timeHeight = FTimeEdit->Height();
    // The clock gets the height left between the header and the time edit, with three gaps of g:
    // above the clock, between clock and edit, and below the edit. PlaceChildControls relies on
    // the same g. If nothing is left the size is 0, not negative.
    FClockSize = std::max<Integer>(0, AHeight - (FHeaderHeight + cy + FButtonsAreaHeight + timeHeight + 3 * g));
    AWidth += 2 * cx + FColWidth + 2 * g + std::max(FClockSize, TimeEditWidth());
  }
}

// Once the metrics exist a requested size is replaced by the computed one, so the control cannot
// be stretched. Before that any size is accepted.
bool TcxCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (FCalculated) ComputeSize(NewWidth, NewHeight);
  return true;
}

void TcxCustomCalendar::UpdateSize() {
  Integer w, h;
  ComputeSize(w, h);
  SetBounds(Left(), Top(), w, h);
  PlaceChildControls();
}

void TcxCustomCalendar::PlaceChildControls() {
  if (!HandleAllocated()) return;
  const bool dateTime = FKind == ckDateTime;
  FClearButton->SetVisible(FButtons.Contains(btnClear));
  FNowButton->SetVisible(dateTime && FButtons.Contains(btnNow));
  FOKButton->SetVisible(dateTime);
  FTodayButton->SetVisible(FButtons.Contains(btnToday));
  FClock->SetVisible(dateTime);
  FTimeEdit->SetVisible(dateTime);
  if (!dateTime) {
    const Integer top = ClientHeight() + FHalfFontSize - FButtonsAreaHeight;
    // One button is centred; two leave three equal gaps. With a grid of 168 and buttons of 60 the
    // gap is (168 - 120) / 3 = 16, putting Today at 16 and Clear at 168 - 60 - 16 = 92.
    const Integer twoWide = (FGridWidth - 2 * FButtonWidth) / 3, oneWide = (FGridWidth - FButtonWidth) / 2;
    FTodayButton->SetBounds(FClearButton->Visible() ? twoWide : oneWide, top, FButtonWidth + 1, FButtonHeight);
    const Integer m = FTodayButton->Visible() ? twoWide : oneWide;
    FClearButton->SetBounds(FGridWidth - FButtonWidth - m, top, FButtonWidth + 1, FButtonHeight);
    return;
  }
  std::vector<TcxButton*> shown;
  for (TcxButton* b : {FTodayButton, FNowButton, FClearButton, FOKButton})
    if (b->Visible()) shown.push_back(b);
  const Integer top = Height() - FButtonsAreaHeight + 1 + (FButtonsAreaHeight - 1 - FButtonHeight) / 2;
  const Integer d = MulDiv(FontSize(), 5, 4);
  const Integer n = static_cast<Integer>(shown.size());
  for (Integer i = 0; i < n; ++i) {
    Integer left;
    // OK is shown in this kind and comes last, so it sits at the right edge. A single companion
    // goes directly to its left; with three or four buttons the others run from the left margin.
    if (i == n - 1) left = Width() - d - FButtonWidth - 1;
    else if (n == 2) left = Width() - d - FButtonWidth - 1 - d - FButtonWidth - 1;
    else left = d + i * (FButtonWidth + d + 1);
    shown[static_cast<size_t>(i)]->SetBounds(left, top, FButtonWidth + 1, FButtonHeight);
  }
  Integer cx, cy;
  ClockMargins(cx, cy);
  const Integer g = (FButtonsAreaHeight - FButtonHeight - 1) / 2;
  const Integer editWidth = TimeEditWidth();
  const Integer panel = FClockSize + 2 * g;
  // Centred in the panel formed by the clock and a gap on each side. An edit wider than the panel
  // sticks out equally at both ends; ComputeSize has reserved the wider of the two.
  FTimeEdit->SetBounds(Width() - cx - panel + (panel - editWidth) / 2,
                       Height() - FButtonsAreaHeight - FTimeEdit->Height() - g, editWidth, FTimeEdit->Height());
  FTimeEdit->SetSelStart(0);
  FClock->SetBounds(Width() - cx - g - FClockSize, cy + FHeaderHeight + g, FClockSize, FClockSize);
}

// FRects holds the hit and paint areas: 0 and 1 are the arrows to the previous and next month, 2
// and 3 to the previous and next year, 4 the days with their names, 5 the date-time strip, 6 the
// band of arrows and captions. Indexes 0 to 3 must match the cases in DoArrowAction.
void TcxCustomCalendar::LayoutHeader() {
  const bool dateTime = FKind == ckDateTime;
  const Integer a = dateTime ? 1 : (FFlat ? 0 : 1);
  const Integer il = OuterInset(), it = il, ir = il;
  if (dateTime) {
    FRects[5] = TRect{0, 0, Width(), FHeaderHeight};
    if (IsOffice11()) {
      FRects[5].left += 2;
      FRects[5].top += 2;
      FRects[5].right -= 2;
    }
  } else {
    FRects[5] = TRect{0, 0, 0, 0};
  }
  const TRect arrow0{il + a, it + a, il + a + FColWidth - 2, it + FHeaderHeight - 1};
  const TRect arrowLast{FGridWidth - FColWidth - a - ir + 2, it + a, FGridWidth - a - ir, it + FHeaderHeight - 1};
  FRects[0] = arrow0;
  if (!FArrowsForYear) {
    // The highest arrow index, not the number of arrows; loops over it run with <=. Here there are
    // two arrows, 0 and 1, and with year arrows there are four.
    FArrowCount = 1;
    FRects[1] = arrowLast;
    FRects[2] = FRects[3] = TRect{0, 0, 0, 0};
    FMonthCaption = TRect{arrow0.right, it, arrowLast.left, it + FHeaderHeight};
    // An empty rectangle contains no point, so the year caption can be neither hot nor turned by
    // the wheel in this layout.
    FYearCaption = TRect{0, 0, 0, 0};
  } else {
    FArrowCount = 3;
    FRects[3] = arrowLast;
    TcxCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    Integer widestMonth = 0, widestYear = 0;
    const TcxCalendarDateTime parts = FCalendarTable->CalendarDateOf(FFirstDate);
    const Integer months = FCalendarTable->MonthCount(parts.Era, parts.Year);
    // Measures all month names of the year and as many following years, so the inner arrows are
    // placed for the widest text and need not shift with each month's name.
    for (Integer i = 1; i <= months; ++i) {
      String text;
      CalendarLongMonthName(FCalendarTable.get(), text, FCalendarTable->AdvanceMonths(FFirstDate, i));
      widestMonth = std::max(widestMonth, canvas->WidthOfText(text));
      CalendarYearText(FCalendarTable.get(), text, FCalendarTable->AdvanceYears(FFirstDate, i));
      widestYear = std::max(widestYear, canvas->WidthOfText(text));
    }
    // The spare width is shared between the captions in proportion to their text. With a grid of
    // 168, columns of 21, no insets, and text widths of 54 and 24, free is 168 - 78 - 76 = 14; the
    // month gets 14 * 54 / 78 = 9, so x = 9 + 54 + 19 = 82.
    const Integer free = FGridWidth - 2 * a - il - ir - widestMonth - widestYear - 4 * (FColWidth - 2);
    const Integer x = (widestMonth + widestYear > 0 ? free * widestMonth / (widestMonth + widestYear) : 0) +
                      widestMonth + arrow0.right;
    FRects[1] = TRect{x, arrow0.top, x + FColWidth - 2, arrow0.bottom};
    FRects[2] = Moved(FRects[1], FColWidth - 2, 0);
    FMonthCaption = TRect{arrow0.right, it, FRects[1].left, it + FHeaderHeight};
    FYearCaption = TRect{FRects[2].right, it, FRects[3].left, it + FHeaderHeight};
  }
  FRects[6] = TRect{0, FMonthCaption.top, FGridWidth, FMonthCaption.bottom};
  FRects[4] = TRect{0, FMonthCaption.bottom + 1, FGridWidth, FMonthCaption.bottom + 1 + FDayNamesHeight + 6 * FRowHeight + 1};
  if (dateTime) {
    Integer cx, cy;
    ClockMargins(cx, cy);
    const Integer dy = cy + FRects[5].bottom;
    // Everything above was laid out from the top left corner; the date-time kind shifts it below
    // the strip and in by the margin. Index 5 is left out because it is that strip and spans the
    // whole control.
    for (Integer i : {0, 1, 2, 3, 4, 6}) FRects[i] = Moved(FRects[i], cx, dy);
    FMonthCaption = Moved(FMonthCaption, cx, dy);
    FYearCaption = Moved(FYearCaption, cx, dy);
  }
}

void TcxCustomCalendar::ParentScrollBars() {
  TcxControl::ParentScrollBars();
  // The children get their parent here, not where they are created. DoFontChanged then lays
  // everything out again.
  for (TWinControl* c : std::initializer_list<TWinControl*>{FTodayButton, FNowButton, FClearButton, FOKButton, FClock,
                                                           FTimeEdit})
    c->SetParent(this);
  DoFontChanged();
}

void TcxCustomCalendar::DoFontChanged() {
  TcxControl::DoFontChanged();
  Recalculate();
}

TDateTime TcxCustomCalendar::LastDateOfMonth() {
  TcxCalendarDateTime parts = FCalendarTable->CalendarDateOf(FFirstDate);
  parts.Day = FCalendarTable->MonthDayCount(parts.Era, parts.Year, parts.Month);
  return FCalendarTable->ValueOf(parts);
}

// A month that starts on the first weekday is moved down a row, so days of the month before are
// visible: index 3 goes back 3 days, index 0 goes back 7.
TDateTime TcxCustomCalendar::FirstGridDate() {
  const Integer index = DayIndexInWeek(FFirstDate);
  return FFirstDate - (index == 0 ? 7 : index);
}

TDateTime TcxCustomCalendar::LastGridDate() {
  const TDateTime last = LastDateOfMonth();
  const Integer length = static_cast<Integer>(last - FFirstDate) + 1;
  const Integer index = DayIndexInWeek(FFirstDate);
  // The grid has 42 cells, and this is what remains after the month and the leading days. For 30
  // days starting at index 3 it is 42 - 30 - 3 = 9 days past the end; at index 0 seven leading
  // days are taken off, leaving 5.
  return last + 42 - length - index - (index == 0 ? 7 : 0);
}

TDateTime TcxCustomCalendar::CellDate(Integer ACol, Integer ARow) {
  TDateTime d = FFirstDate - DayIndexInWeek(FFirstDate) + 7 * ARow + ACol;
  // The same full leading week as in FirstGridDate, except for the earliest month of the range,
  // where it would consist of dates before the minimum.
  if (DayIndexInWeek(FFirstDate) == 0 && !(MinCalendarDate() >= FFirstDate)) d -= 7;
  return d;
}

TRect TcxCustomCalendar::DaysGridRect() {
  const TRect& days = FRects[4];
  return TRect{days.left + WeekColumnWidth() + FSideWidth, days.top + FDayNamesHeight, days.right - FSideWidth,
               days.top + FDayNamesHeight + 6 * FRowHeight};
}

TDateTime TcxCustomCalendar::DateAtPoint(const TPoint& P) {
  const TRect grid = DaysGridRect();
  const TRect client = ClientRect();
  // The grid test keeps the column within 0 to 6 and the row within 0 to 5. The size tests prevent
  // a division by zero before the first layout.
  if (!CalIn(client, P) || !CalIn(grid, P) || FColWidth <= 0 || FRowHeight <= 0) return NullDate;
  return CellDate((P.x - grid.left) / FColWidth, (P.y - grid.top) / FRowHeight);
}

// Takes any day of the wanted month. Dates out of range and NullDate are ignored, which is also
// what stops the arrows at either end of the calendar. The selection is left alone.
void TcxCustomCalendar::SetFirstDate(TDateTime Value) {
  if (Value != NullDate && !IsDateInCalendarRange(Value)) return;
  if (Value == NullDate) return;
  const TDateTime first = FirstOfMonth(FCalendarTable.get(), Value);
  if (first == FFirstDate) return;
  FFirstDate = first;
  if (HandleAllocated()) LayoutHeader();
  Invalidate();
}

// AMoveView false keeps the month in view. The mouse handlers use that, since otherwise the grid
// would jump under the pointer when a day of a neighbouring month is pressed. NullDate is a valid
// selection but does not move the view.
void TcxCustomCalendar::ChangeSelectDate(bool AMoveView, TDateTime ADate) {
  if (ADate == FSelectDate || !IsDateInCalendarRange(ADate)) return;
  FSelectDate = ADate;
  if (AMoveView && ADate != NullDate) SetFirstDate(DatePortion(ADate));
  // Repainting the grid is enough when nothing else shows the selection. The date-time kind also
  // prints it in the top strip, and a moved view changes the captions.
  if (AMoveView || FKind == ckDateTime || !HandleAllocated()) {
    Invalidate();
  } else {
    const TRect grid = DaysGridRect();
    RECT r{grid.left, grid.top, grid.right, grid.bottom};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TcxCustomCalendar::SetSelectDate(TDateTime Value) { ChangeSelectDate(true, Value); }

void TcxCustomCalendar::DoArrowAction(Integer AIndex) {
  switch (AIndex) {
    case 0: SetFirstDate(FCalendarTable->AdvanceMonths(FFirstDate, -1)); break;
    case 1: SetFirstDate(FCalendarTable->AdvanceMonths(FFirstDate, 1)); break;
    case 2: SetFirstDate(FCalendarTable->AdvanceYears(FFirstDate, -1)); break;
    case 3: SetFirstDate(FCalendarTable->AdvanceYears(FFirstDate, 1)); break;
    default: break;
  }
}

void TcxCustomCalendar::FireDateTimeChanged() {
  if (OnDateTimeChanged.Assigned()) OnDateTimeChanged(this);
}

void TcxCustomCalendar::HidePopup(TObject*, Byte) {
  FRepeatTimer->SetEnabled(false);
  // In the year style this also applies the list's hot row.
  if (FMonthList->Visible()) FMonthList->ClosePopup();
}

// 0 is none, 1 the month caption, 2 the year caption; PaintHeader compares with the same codes.
void TcxCustomCalendar::SetHotCaption(Integer Value) {
  if (FHotCaption == Value) return;
  auto invalidate = [this](Integer which) {
    if (!HandleAllocated() || which == 0) return;
    const TRect& r = which == 1 ? FMonthCaption : FYearCaption;
    RECT rr{r.left, r.top, r.right, r.bottom};
    InvalidateRect(Handle(), &rr, FALSE);
  };
  invalidate(FHotCaption);
  const Integer old = FHotCaption;
  FHotCaption = Value;
  invalidate(FHotCaption);
  // The cursor is saved on entering from 0 and put back on return to 0. Moving straight from one
  // caption to the other does neither, so the saved cursor is not overwritten.
  if (old == 0 && Value != 0) FSavedCursor = Screen->Cursor();
  else if (Value == 0 && old != 0) Screen->SetCursor(FSavedCursor);
}

// Reads the real cursor position, so handlers without coordinates, such as mouse enter and leave,
// can use it too. Nothing is hot while the month list is open or a window holds the mouse capture.
void TcxCustomCalendar::UpdateHotCaption() {
  Integer hot = 0;
  if (!FMonthList->Visible() && !GetCapture() && HandleAllocated()) {
    const TPoint p = ScreenToClient(GetCursorPosition());
    if (CalIn(FMonthCaption, p)) hot = 1;
    else if (CalIn(FYearCaption, p)) hot = 2;
  }
  SetHotCaption(hot);
}

void TcxCustomCalendar::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  UpdateHotCaption();
}

void TcxCustomCalendar::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  UpdateHotCaption();
}

// Cuts off the pixels taken by edge lines. MouseDown tests the same rectangle, so a press on such
// a line does not open the month list.
TRect TcxCustomCalendar::CaptionTextRect(TRect R) {
  if (FKind == ckDateTime || !FFlat) R.top += 1;
  R.bottom -= 1;
  return R;
}

// Each step goes through SetSelectDate, so the view follows the selection and a step beyond the
// range does nothing. The inherited handler runs last for every key.
void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  const TcxCalendarDateTime parts = FCalendarTable->CalendarDateOf(FSelectDate);
  const TShiftState ctrl{ssCtrl}, alt{ssAlt};
  switch (Key) {
    case VK_PRIOR: SetSelectDate(FCalendarTable->AdvanceMonths(FSelectDate, -1)); break;
    case VK_NEXT: SetSelectDate(FCalendarTable->AdvanceMonths(FSelectDate, 1)); break;
    case VK_END:
      if (Shift == ctrl) {
        TcxCalendarDateTime p = parts;
        p.Day = FCalendarTable->MonthDayCount(p.Era, p.Year, p.Month);
        SetSelectDate(FCalendarTable->ValueOf(p));
      } else {
        // Goes to the last day of the week: at index 2 it adds 6 - 2 = 4 days, at index 6 none.
        SetSelectDate(FSelectDate + 6 - DayIndexInWeek(FSelectDate));
      }
      break;
    case VK_HOME:
      if (Shift == ctrl) {
        TcxCalendarDateTime p = parts;
        p.Day = 1;
        SetSelectDate(FCalendarTable->ValueOf(p));
      } else {
        SetSelectDate(FSelectDate - DayIndexInWeek(FSelectDate));
      }
      break;
    case VK_LEFT: SetSelectDate(FSelectDate - 1); break;
    case VK_RIGHT: SetSelectDate(FSelectDate + 1); break;
    case VK_UP:
      // Alt+Up, like Alt+Down below, is left to the inherited handler and does not move the
      // selection.
      if (Shift != alt) SetSelectDate(FSelectDate - 7);
      break;
    case VK_DOWN:
      if (Shift != alt) SetSelectDate(FSelectDate + 7);
      break;
    default: break;
  }
  TcxControl::KeyDown(Key, Shift);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  UpdateHotCaption();
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  const TDateTime d = DateAtPoint(p);
  if (d != NullDate) {
    // The view stays put during the press; for the date-time kind MouseUp moves it to the selected
    // month afterwards.
    ChangeSelectDate(false, d);
    return;
  }
  for (Integer i = 0; i <= FArrowCount; ++i)
    if (CalIn(FRects[i], p)) {
      DoArrowAction(i);
      // The first step is taken at once and the timer repeats it. A running timer also marks an
      // arrow press in progress, which MouseMove and MouseUp test to tell it from selecting a day.
      FRepeatTimer->SetEnabled(true);
      return;
    }
  if (CalIn(CaptionTextRect(FMonthCaption), p)) FMonthList->ShowList();
}

void TcxCustomCalendar::RepeatTimerTick(TObject*) {
  if (!HandleAllocated()) return;
  // The cursor is looked up on each tick, so repeating pauses while it is off the arrows and
  // follows it if it slides onto another one.
  const TPoint p = ScreenToClient(GetCursorPosition());
  for (Integer i = 0; i <= FArrowCount; ++i)
    if (CalIn(FRects[i], p)) DoArrowAction(i);
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  UpdateHotCaption();
  // While an arrow is held, dragging over the grid must not change the selection.
  if (FRepeatTimer->Enabled()) return;
  TcxControl::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft)) {
    const TDateTime d = DateAtPoint(TPoint{X, Y});
    if (d != NullDate) ChangeSelectDate(false, d);
  }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  UpdateHotCaption();
  // Letting go of an arrow just ends the repeat; it is not taken as a choice of date, so nothing
  // closes and no event fires.
  if (FRepeatTimer->Enabled()) {
    FRepeatTimer->SetEnabled(false);
    return;
  }
  const TPoint p{X, Y};
  if (FKind == ckDate) {
    if (CalIn(ClientRect(), p) && !CalIn(FMonthCaption, p) && !CalIn(FYearCaption, p)) {
      // Decided before HidePopup, which can close the month list and thereby change the month the
      // grid shows. A release off the days still closes but reports no date.
      const bool onDay = DateAtPoint(p) != NullDate;
      HidePopup(this, 4);
      if (onDay) FireDateTimeChanged();
    }
  } else if (FSelectDate != NullDate) {
    // Presses and drags left the view where it was; now that the button is up, the month of the
    // selected day can be shown.
    SetFirstDate(DatePortion(FSelectDate));
  }
}

void TcxCustomCalendar::DblClick() {
  TcxControl::DblClick();
  if (FKind != ckDateTime || !HandleAllocated()) return;
  const TDateTime d = DateAtPoint(ScreenToClient(GetCursorPosition()));
  if (d == NullDate) return;
  SetSelectDate(d);
  HidePopup(this, 4);
  FireDateTimeChanged();
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (FMonthList->Visible() || !HandleAllocated()) return false;
  const TPoint p = ScreenToClient(MousePos);
  const bool year = CalIn(FYearCaption, p);
  if (!year && !CalIn(FMonthCaption, p)) return false;
  // Builds the arrow index: the base is 0 for months and 2 for years, plus 1 when the wheel turns
  // down. Down over the year caption gives 3, the next year.
  DoArrowAction((year ? 2 : 0) + (WheelDelta < 0 ? 1 : 0));
  return true;
}

void TcxCustomCalendar::ButtonClick(TObject* Sender) {
  auto* button = static_cast<TcxButton*>(Sender);
  TDateTime value;
  switch (button->Tag()) {
    case 0: value = NullDate; break;
    case 1: value = DateClockNow(); break;
    // The time comes from the clock, which TimeEditChanged keeps equal to the time edit. The sign
    // makes it count forward on dates before day 0 as well.
    case 2: value = Today() + CalSignOf(Today()) * FClock->Time(); break;
    default: value = FSelectDate + CalSignOf(FSelectDate) * FClock->Time(); break;
  }
  // The clock is set first. Writing the time edit can come back through TimeEditChanged, which
  // then finds the clock already at that time and changes nothing.
  FClock->SetTime(value == NullDate ? 0 : TimePortion(value));
  FTimeEdit->SetTime(FClock->Time());
  SetSelectDate(value);
  // Here the event comes before the popup is hidden, the reverse of MouseUp and DblClick; handlers
  // should not count on one order.
  FireDateTimeChanged();
  HidePopup(this, 4);
}

void TcxCustomCalendar::TimeEditChanged(TObject*) {
  FClock->SetTime(FTimeEdit->Time());
  if (!HandleAllocated()) return;
  // Of the calendar's own drawing, the time appears only in the text of the top strip, so only
  // that is repainted.
  TRect strip{0, 0, Width(), FHeaderHeight - 1};
  if (!FFlat) CalInflate(strip, -1);
  RECT r{strip.left, strip.top, strip.right, strip.bottom};
  InvalidateRect(Handle(), &r, FALSE);
}

// ---- painting -----------------------------------------------------------------------------------

void TcxCustomCalendar::PaintHeader(TcxCanvas* ACanvas) {
  TcxCustomLookAndFeelPainterClass skin = FOKButton->LookAndFeel()->SkinPainter();
  const bool themed = skin != nullptr;
  const bool office11 = IsOffice11();
  const TColor headerColor = office11 ? Office11NavigatorHeaderColor() : clBtnFace;
  const bool dateTime = FKind == ckDateTime;
  if (dateTime) {
    TRect strip = FRects[5];
    String text;
    // Shows the selected day with the time now in the edit, so the text follows typing before OK
    // is pressed. Without a selection NullDate is passed alone, with no time added.
    DateTimeToEditText(false, true, false, text, FSelectDate == NullDate ? NullDate
                                                                          : FSelectDate + CalSignOf(FSelectDate) *
                                                                                              FTimeEdit->Time());
    if (themed) {
      TRect wide = strip;
      wide.left -= 1;
      wide.right += 1;
      skin->PaintHeaderCell(ACanvas, wide, wide, TcxNeighbors(), TcxBorders{bLeft, bTop, bRight, bBottom}, cxbsNormal,
                            taCenter, vaCenter, false, false, String(), Font(), clBtnText, headerColor,
                            TcxDrawBackgroundEvent(), false, false);
    } else {
      ACanvas->SetBrushColor(headerColor);
      ACanvas->Canvas()->FillRect(strip);
      // the Office 11 strip is one flat band of the header colour
      if (!office11 && FFlat) {
        ACanvas->FillRectWithColor(TRect{strip.left, strip.bottom - 1, strip.right, strip.bottom}, clBtnText);
        strip.bottom -= 1;
      } else if (!office11) {
        ACanvas->Paint3DEdge(strip, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
        CalInflate(strip, -1);
      }
    }
    ACanvas->SetFont(Font());
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->PaintText(text, strip, ctfCenter | ctfVCenter | ctfSingleLine);
    ACanvas->Brush()->SetStyle(bsSolid);
    // Painting goes from front to back: each finished area is cut from the clip region, so the
    // later, larger fills, down to the whole client in Paint, cannot cover it or make it flicker.
    ACanvas->ClipOutRect(FRects[5]);
  }
  const TRect header = FRects[6];
  if (themed) {
    skin->PaintHeaderCell(ACanvas, header, header, TcxNeighbors(),
                          dateTime ? TcxBorders{bLeft, bTop, bRight, bBottom} : TcxBorders{bBottom}, cxbsNormal,
                          taCenter, vaCenter, false, false, String(), Font(), clBtnText, headerColor,
                          TcxDrawBackgroundEvent(), false, false);
  } else {
    ACanvas->SetBrushColor(headerColor);
    ACanvas->Canvas()->FillRect(header);
  }
  for (Integer i = 0; i <= FArrowCount; ++i) {
    TRect r = FRects[i];
    if (!themed) {
      if (FFlat && !dateTime)
        ACanvas->FillRectWithColor(TRect{r.left, r.top, r.right, r.top + 1}, headerColor);
      ACanvas->FillRectWithColor(TRect{r.left, r.bottom - 1, r.right, r.bottom}, headerColor);
      if (FFlat && !dateTime && !office11) r.top += 1;
      r.bottom -= 1;
      ACanvas->FillRectWithColor(r, headerColor);
    }
    const TcxEditArrowDirection direction = i % 2 == 0 ? eadLeft : eadRight;
    const TSize size = ArrowSizeFor(TSize{r.right - r.left, r.bottom - r.top}, direction);
    DrawSolidArrows(ACanvas, std::max<Integer>(2, size.cx), r, direction, 0, false, clBtnText);
    ACanvas->ClipOutRect(FRects[i]);
  }
  ACanvas->SetFont(Font());
  // A clear brush keeps the text from painting a box over the header behind it. It is set back to
  // solid before the frames and fills that follow.
  ACanvas->Brush()->SetStyle(bsClear);
  auto caption = [&](const TRect& R, const String& AText, Integer AWhich) {
    ACanvas->Font()->SetColor(FHotCaption == AWhich ? clHotLight : clBtnText);
    ACanvas->PaintText(AText, CaptionTextRect(R), ctfCenter | ctfVCenter | ctfSingleLine);
  };
  String text;
  if (FArrowsForYear) {
    CalendarLongMonthName(FCalendarTable.get(), text, FFirstDate);
    caption(FMonthCaption, text, 1);
    CalendarYearText(FCalendarTable.get(), text, FFirstDate);
    caption(FYearCaption, text, 2);
  } else {
    CalendarYearMonthCaption(FCalendarTable.get(), text, FFirstDate);
    caption(FMonthCaption, text, 1);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
  if (!themed) {
    if (!FFlat) {
      TRect r = header;
      ACanvas->Paint3DEdge(r, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
    } else if (dateTime) {
      ACanvas->PaintBordersSolid(header, office11 ? Color() : clBtnShadow, 1);
    } else if (office11) {
      // Grown by 2 pixels at the top to cover the space OuterInset keeps free there, so the
      // two-pixel frame in the calendar's colour falls into that space.
      TRect r = header;
      r.top -= 2;
      r.bottom += 1;
      ACanvas->PaintBordersSolid(r, Color(), 2);
    } else {
      ACanvas->FillRectWithColor(TRect{header.left, header.bottom - 1, header.right, header.bottom}, clBtnText);
    }
  }
  ACanvas->ClipOutRect(header);
}

void TcxCustomCalendar::PaintDays(TcxCanvas* ACanvas) {
  TcxCustomLookAndFeelPainterClass painter = CalendarPainter();
  const TRect days = FRects[4];
  const TRect grid = DaysGridRect();
  // The last 2 pixels of the names row are left for the dark and light lines of the divider drawn
  // just below.
  const Integer namesTop = days.top, namesBottom = days.top + FDayNamesHeight - 2;
  const Integer left = days.left, right = days.right;
  ACanvas->FillRectWithColor(TRect{left, namesTop, right, days.bottom}, Color());
  ACanvas->FillRectWithColor(TRect{grid.left, namesBottom, grid.right, namesBottom + 1}, clBtnShadow);
  ACanvas->FillRectWithColor(TRect{grid.left, namesBottom + 1, grid.right, namesBottom + 2}, clWindow);
  // The date-time kind draws its own line above the buttons in Paint.
  const bool buttonsLine = FKind == ckDate && HasButtonsArea();
  if (buttonsLine) ACanvas->FillRectWithColor(TRect{grid.left, days.bottom - 1, grid.right, days.bottom}, clBtnShadow);
  if (FWeekNumbers) {
    const Integer x = days.left + WeekColumnWidth() + FSideWidth - 2;
    ACanvas->FillRectWithColor(TRect{x, grid.top, x + 1, grid.bottom}, clBtnShadow);
    ACanvas->FillRectWithColor(TRect{x + 1, grid.top, x + 2, grid.bottom}, clWindow);
  }
  ACanvas->SetFont(Font());
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->SetColor(clBtnText);
  const Integer firstDay = SharedFormatController() ? SharedFormatController()->WeekStartDay() : 0;
  for (Integer c = 0; c < 7; ++c) {
    // Turns a column into an index of ShortDayNames. With Monday (1) as the first day, column 6 is
    // (1 + 6) % 7 = 0, Sunday.
    const Integer day = (firstDay + c) % 7;  // 0 Sunday
    // A name wider than its column keeps as many of its first letters as fit, never cut mid-letter.
    std::u32string name = Utf8ToCodePoints(FormatSettings.ShortDayNames[static_cast<size_t>(day)]);
    while (name.size() > 1 && ACanvas->WidthOfText(CodePointsToUtf8(name)) > FColWidth - 4) name.pop_back();
    const TRect cell{grid.left + c * FColWidth, namesTop, grid.left + (c + 1) * FColWidth - 3, namesBottom};
    ACanvas->PaintText(CodePointsToUtf8(name), cell, ctfRight | ctfVCenter | ctfSingleLine);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
  const TDateTime today = Today(), last = LastDateOfMonth();
  for (Integer c = 0; c < 7; ++c)
    for (Integer r = 0; r < 6; ++r) {
      const TDateTime d = CellDate(c, r);
      TRect cell{grid.left + c * FColWidth, grid.top + r * FRowHeight, grid.left + (c + 1) * FColWidth,
                 grid.top + (r + 1) * FRowHeight};
      // The selection may carry a time while cells are whole days, so only its date is compared.
      // With no selection today is highlighted in its place.
      const bool selected = d == DatePortion(FSelectDate) || (FSelectDate == NullDate && d == today);
      if (d == today) {
        ACanvas->PaintBordersSolid(cell, clMaroon, 1);
        // Shrinks the cell so that the background fill below does not wipe out the frame around
        // today.
        CalInflate(cell, -1);
      }
      ACanvas->SetBrushColor(selected ? painter->CalendarSelectionColor() : Color());
      ACanvas->Font()->SetColor(selected                          ? painter->CalendarSelectionTextColor()
                                : d < FFirstDate || d > last ? clGrayText
                                                             : clWindowText);
      ACanvas->Canvas()->FillRect(cell);
      const TcxCalendarDateTime parts = FCalendarTable->CalendarDateOf(d);
      // At the ends of the calendar the 42 cells can reach past the valid dates. Those cells keep
      // their background but get no number.
      if (!IsDateInCalendarRange(d) || !FCalendarTable->ValueInRange(d)) continue;
      String text;
      CalendarDayText(parts.Day, FCalendarTable.get(), text);
      TRect textRect = cell;
      textRect.right -= 3;
      ACanvas->PaintText(text, textRect, ctfRight | ctfVCenter | ctfSingleLine);
    }
  if (FWeekNumbers) {
    std::unique_ptr<TFont> small = std::make_unique<TFont>();
    small->Assign(Font());
    small->SetSize(MulDiv(Font()->Size(), 2, 3));
    ACanvas->SetFont(small.get());
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->Brush()->SetStyle(bsClear);
    const Integer rule = SharedFormatController() ? SharedFormatController()->FirstWeekRule() : 0;
    for (Integer r = 0; r < 6; ++r) {
      // A row's number is that of the date in its first column, so in a row shared by two months
      // it may belong to the earlier one.
      const TDateTime d = CellDate(0, r);
      if (!IsDateInCalendarRange(d)) continue;
      const TRect cell{days.left + FSideWidth, grid.top + r * FRowHeight, days.left + FSideWidth + FWeekNumberWidth,
                       grid.top + (r + 1) * FRowHeight};
      ACanvas->PaintText(IntToStr(FCalendarTable->WeekNumberOf(d, firstDay, rule)), cell,
                        ctfRight | ctfVCenter | ctfSingleLine);
    }
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  // Leaves the bottom pixel row unclipped. Its middle part is clipped separately when the line was
  // drawn there; the rest is filled with the background by Paint.
  ACanvas->ClipOutRect(TRect{days.left, days.top, days.right, days.bottom - 1});
  if (buttonsLine) ACanvas->ClipOutRect(TRect{grid.left, days.bottom - 1, grid.right, days.bottom});
}

void TcxCustomCalendar::Paint() {
  // Catches up on a layout that was skipped because there was no window handle yet.
  if (!FCalculated) Recalculate();
  TcxCanvas* canvas = Canvas();
  // Saves the clip region, since the steps below keep cutting pieces out of it; the matching pop
  // at the end restores it for the next painting.
  canvas->PushClipRegion();
  PaintHeader(canvas);
  PaintDays(canvas);
  const TRect client = ClientRect();
  if (FKind == ckDateTime) {
    TcxCustomLookAndFeelPainterClass painter = CalendarPainter();
    TColor frame = painter->ContainerFrameColor(false);
    if (frame == clDefault) frame = clBtnText;
    TRect band{0, client.bottom - FButtonsAreaHeight, client.right, client.bottom};
    canvas->FillRectWithColor(TRect{band.left, band.top, band.right, band.top + 1}, frame);
    band.top += 1;
    if (!FFlat) {
      canvas->Paint3DEdge(band, TcxEdgeStyle::Raised, TcxEdgeLayer::Inner);
      CalInflate(band, -1);
    }
    canvas->FillRectWithColor(band, Color());
    canvas->ClipOutRect(TRect{0, client.bottom - FButtonsAreaHeight, client.right, client.bottom});
  }
  // Fills whatever the earlier steps have not cut from the clip region. Run any sooner, it would
  // paint over parts still to be protected.
  canvas->FillRectWithColor(client, Color());
  if (FKind == ckDateTime) {
    // The divider between the days and the clock panel, half a column to the right of the grid. It
    // lies in an area that was not clipped, so it must follow the background fill.
    const Integer x = FRects[4].right + FColWidth / 2;
    canvas->FillRectWithColor(TRect{x, FRects[4].top, x + 1, FTimeEdit->Top() + FTimeEdit->Height()}, clBtnShadow);
  }
  canvas->PopClipRegion();
}
