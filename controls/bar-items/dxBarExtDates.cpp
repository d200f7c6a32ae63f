// The date combo, its one-month navigator with the popup month list, and the date dialog.
#include "dxBarExtItems.h"
#include "DateUtils.h"
#include "Nls.h"
#include "cxDateUtils.h"
#include "cxGraphics.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarStrs.h"

#include <algorithm>
#include <cmath>

namespace {

const TResStringRec sSelectDate{"dxSBAR_DATEDIALOGCAPTION", "Select the date"};
const TResStringRec sDialogOK{"dxSBAR_DIALOGOK", "OK"};
const TResStringRec sDialogCancel{"dxSBAR_DIALOGCANCEL", "Cancel"};

// Milliseconds between the repeated month steps while an arrow of the navigator is held down.
constexpr UINT kNavigatorScrollInterval = 170;

Integer Weekday(TDateTime D) {
  // 0 Sunday .. 6 Saturday; day 0 (30 December 1899) was a Saturday.
  Integer n = static_cast<Integer>(std::floor(D));
  // The second addition keeps days before day 0 in range: for -8 the inner remainder is -2, and
  // (-2 + 7) % 7 gives 5, a Friday.
  return ((n + 6) % 7 + 7) % 7;
}

TDateTime FirstOfMonth(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return EncodeDate(y, m, 1);
}

// Counts in months since year 0, so a shift across a year end needs no special case: January 2024
// less one is 2024 * 12 + 0 - 1 = 24287, which divides into year 2023 and remainder 11, December.
// The day goes through ClampDayOfMonth because EncodeDate must not be handed 31 for a shorter
// month. A time of day in D is lost.
TDateTime ShiftMonths(TDateTime D, Integer Months) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  Integer total = Integer(y) * 12 + (m - 1) + Months;
  Integer ny = total / 12, nm = total % 12 + 1;
  return EncodeDate(Word(ny), Word(nm), Word(ClampDayOfMonth(ny, nm, d)));
}

String MonthCaption(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return LongMonthNames[m - 1] + " " + IntToStr(y);
}

}  // namespace

void LoadItemGlyphResource(TdxBarItem* Item, const char* Name);
String DialogOKText() { return ResolveResString(sDialogOK); }
String DialogCancelText() { return ResolveResString(sDialogCancel); }

// ---------------------------------------------------------------------------------------------
// Calendar base

TdxBarCustomCalendar::TdxBarCustomCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  // Without this style the second press of a double click would arrive as an ordinary one, and
  // neither the ssDouble tests nor DblClick would work.
  SetControlStyle(ControlStyle() << csDoubleClicks);
}

void TdxBarCustomCalendar::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TdxBarCustomCalendar::CreateWnd() {
  TCustomControl::CreateWnd();
  // Announces the font once the window exists, so that a descendant measuring itself on
  // CM_FONTCHANGED can now take the window's borders into account.
  Perform(CM_FONTCHANGED, 0, 0);
}

// A drag may run backwards, so the earlier of the two ends is returned. With no finish set, the
// start stands alone, and it may itself be NullDate, meaning that nothing is selected.
TDateTime TdxBarCustomCalendar::SelectionStart() const {
  return FSelFinish != NullDate && FSelFinish <= FSelStart ? FSelFinish : FSelStart;
}

TDateTime TdxBarCustomCalendar::SelectionEnd() const { return std::max(FSelStart, FSelFinish); }

void TdxBarCustomCalendar::SetFirstDate(TDateTime Value) {
  if (FFirstDate == Value) return;
  FFirstDate = Value;
  Invalidate();
}

// The finish is cleared first because SetSelectionEnd returns early on an equal value; selecting
// the same date again would otherwise not bring it back into view. Passing NullDate leaves both
// ends empty.
void TdxBarCustomCalendar::SelectDate(TDateTime Value) {
  FSelStart = Value;
  FSelFinish = NullDate;
  SetSelectionEnd(Value);
}

void TdxBarCustomCalendar::SetSelectionEnd(TDateTime Value) {
  if (Value == FSelFinish) return;
  MakeSelectionVisible();
  FSelFinish = Value;
  MakeSelectionVisible();
  Invalidate();
}

// Takes the end of the selection back to the date noted when the button went down. It does nothing
// if no date was selected at that moment.
void TdxBarCustomCalendar::RestoreDragDate() {
  if (FDragDate != NullDate && FSelFinish != FDragDate) {
    FSelFinish = FDragDate;
    Invalidate();
  }
}

void TdxBarCustomCalendar::DateChosen() {
  if (OnDateChosen.Assigned()) OnDateChosen(this);
}

// Ends a press by sending the control a button release at (-1, -1). That point is outside the
// client area, so a date under way is put back and not reported as chosen. Whatever tracking is
// left over is then dropped.
void TdxBarCustomCalendar::CancelTracking() {
  if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  CancelPopupTracking();
}

void TdxBarCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The second press of a double click keeps the selection and the drag date that the first press
  // set.
  if (Shift.Contains(ssDouble)) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Must be read before SelectDate below replaces the selection, since RestoreDragDate returns to
  // this value.
  FDragDate = SelectionStart();
  TDateTime d = DateAtPoint(TPoint{X, Y});
  if (d != NullDate) SelectDate(d);
}

void TdxBarCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // A held left button is not enough: the press may have begun in another window. Only a drag for
  // which this control has the mouse capture may move the selection.
  if (!Shift.Contains(ssLeft) || !HandleAllocated() || GetCapture() != Handle()) return;
  TRect c = ClientRect();
  if (PtInRect(&c, TPoint{X, Y})) {
    TDateTime d = DateAtPoint(TPoint{X, Y});
    if (d != NullDate) SetSelectionEnd(d);
  } else {
    RestoreDragDate();
  }
  // Repaints at once, so the selection keeps up with the pointer during a fast drag.
  Update();
}

void TdxBarCustomCalendar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased without touching it, which avoids flicker. In return, Paint
    // has to fill the whole client area itself.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE:
      TCustomControl::Dispatch(Message);
      CancelTracking();
      return;
    case WM_CAPTURECHANGED: {
      TCustomControl::Dispatch(Message);
      HWND other = reinterpret_cast<HWND>(Message.LParam);
      // LParam is the window that gains the capture. It is null when the capture is simply
      // released, as after a normal click, and that must not count as a cancel.
      if (other && HandleAllocated() && other != Handle()) CancelTracking();
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Navigator

TdxBarDateNavigator::TdxBarDateNavigator(TComponent* AOwner, TdxBarDateCombo* ACombo, bool APopup)
    : TdxBarCustomCalendar(AOwner), FCombo(ACombo), FPopup(APopup) {
  SetVisible(false);
  // FFirstDate is kept on the first day of a month; the grid's layout and the month steps depend
  // on it.
  FFirstDate = FirstOfMonth(Date());
  RecalcMetrics();
}

// The month list is created without an owner, so nothing else would free it.
TdxBarDateNavigator::~TdxBarDateNavigator() { CancelPopupTracking(); }

// Gives the grid column, 0 to 6, for the week start in use. With Monday (1) first, a Sunday (0)
// gives -1, which becomes 6, the last column.
Integer TdxBarDateNavigator::DayColumn(TDateTime Date) {
  // The remainder of a negative difference is negative in C++: brought into 0..6.
  return ((Weekday(Date) - DateFirstDayOfWeek()) % 7 + 7) % 7;
}

// Style 0 stays as it is; other styles turn into 2 when the painter wants a flat look. The frame
// and the colours follow this result, whereas the metrics and rectangles use FStyle itself, so
// sizes do not change with the painter.
Byte TdxBarDateNavigator::EffectiveStyle() const {
  TdxBarPainter* p = ActivePainter();
  if (FStyle != 0 && p && p->DateNavigatorFlatStyle()) return 2;
  return FStyle;
}

// The drop-down takes the painter of the bar control it was opened from, and otherwise that of the
// bar manager. The result can be null, so callers need a fallback.
TdxBarPainter* TdxBarDateNavigator::ActivePainter() const {
  if (FPopup && FCombo)
    if (TdxBarItemLink* l = FCombo->ClickItemLink())
      if (TdxBarItemControl* c = l->Control()) return c->Painter();
  TdxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  return m ? m->Painter() : nullptr;
}

void TdxBarDateNavigator::SetShowTodayButton(bool Value) {
  if (FShowTodayButton == Value) return;
  FShowTodayButton = Value;
  ApplySize();
}

void TdxBarDateNavigator::SetShowClearButton(bool Value) {
  if (FShowClearButton == Value) return;
  FShowClearButton = Value;
  ApplySize();
}

void TdxBarDateNavigator::RecalcMetrics() {
  // Measured on the screen: the metrics are wanted before the window exists.
  HDC dc = GetDC(nullptr);
  // Declared before the canvas and the detach step, so it runs last: the canvas lets go of the DC
  // before the DC is released.
  TdxBarFinally release{[dc] { ReleaseDC(nullptr, dc); }};
  TCanvas canvas;
  canvas.SetHandle(dc);
  TdxBarFinally detach{[&canvas] { canvas.SetHandle(nullptr); }};
  TCanvas* c = &canvas;
  c->Font()->Assign(Font());
  Integer zw = c->TextWidth("0"), zh = c->TextHeight("0");
  Integer size = Font()->Size();
  // All sizes follow the font. If "0" measures 6 by 13 pixels and the font size is 8, columns are
  // 18 wide, side margins 12, rows 15 high and the header 17, or 18 in style 1.
  FColWidth = 3 * zw;
  FSideWidth = 2 * zw;
  FRowHeight = zh + 2;
  FHeaderHeight = zh + 4 + (FStyle == 1 ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FTodayWidth = c->TextWidth(DateTodayText()) + FColWidth;
  FClearWidth = c->TextWidth(DateClearText()) + FColWidth;
  FButtonsOffset = size / 2;
  FButtonsHeight = MulDiv(size, 5, 2);
  // Height added for the buttons, including the space above and below them. For font size 8 that
  // is 6 + 20 + 4 = 30 pixels.
  FButtonsRegionHeight = size * 3 / 4 + FButtonsHeight + FButtonsOffset;
  ApplySize();
}

// The control has one fixed size, computed from the metrics plus the window's own frame. With
// 18-pixel columns, 15-pixel rows and a 17-pixel header, style 0 has a client area of 150 by 17 +
// 16 + 90 + 1 + 1 = 125, and the buttons of a drop-down add 30. Before the window exists the frame
// counts as 0, so the size has to be computed again afterwards.
void TdxBarDateNavigator::ApplySize() {
  Integer ncw = 0, nch = 0;
  if (HandleAllocated()) {
    RECT w{}, cl{};
    GetWindowRect(Handle(), &w);
    ::GetClientRect(Handle(), &cl);
    ncw = (w.right - w.left) - cl.right;
    nch = (w.bottom - w.top) - cl.bottom;
  }
  Integer width = ncw + 2 * FSideWidth + 7 * FColWidth;
  Integer height = nch + FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1 + (FStyle == 0 ? 1 : 0);
  if (FPopup && (FShowTodayButton || FShowClearButton)) height += FButtonsRegionHeight;
  // SetBounds leads to WM_SIZE, which calls this method again; the comparison is what ends that
  // loop.
  if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

void TdxBarDateNavigator::CreateParams(TCreateParams& Params) {
  TdxBarCustomCalendar::CreateParams(Params);
  if (FPopup) {
    // Assigned and not or-ed: the styles set by the base classes, WS_CLIPCHILDREN among them, are
    // dropped for the drop-down.
    Params.Style = WS_CHILD | (EffectiveStyle() == 2 ? 0 : WS_DLGFRAME);
    Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
  if (FStyle == 0) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The drop-down is created as a child window and then handed to the desktop, so that it is not
// clipped to the bar window it belongs to.
void TdxBarDateNavigator::CreateWnd() {
  TdxBarCustomCalendar::CreateWnd();
  if (FPopup) {
    ::SetParent(Handle(), nullptr);
    // Passed straight to the default handler, not through Dispatch; it does not move the real
    // keyboard focus.
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    DefaultHandler(focus);
  }
}

// The grid shows at least one day of the previous month. With Sunday first, 1 March 2024 is a
// Friday in column 5, so the grid starts on 25 February; 1 September 2024 is in column 0, so a
// full week is put before it and the grid starts on 25 August. At most 7 + 31 = 38 of the 42 cells
// are needed, so the month always fits.
TDateTime TdxBarDateNavigator::FirstVisibleDate() const {
  Integer col = DayColumn(FFirstDate);
  return FFirstDate - (col == 0 ? 7 : col);
}

TDateTime TdxBarDateNavigator::LastDateOfFirstMonth() const {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  return EncodeDate(y, m, Word(MonthLength(y, m)));
}

// Any date of the month may be passed; it is brought to the first day, as FirstVisibleDate needs.
void TdxBarDateNavigator::SetFirstDate(TDateTime Value) { TdxBarCustomCalendar::SetFirstDate(FirstOfMonth(Value)); }

// Moves the start along with the end, so the navigator selects a single day and a drag shifts that
// day instead of stretching a range.
void TdxBarDateNavigator::SetSelectionEnd(TDateTime Value) {
  FSelStart = Value;
  TdxBarCustomCalendar::SetSelectionEnd(Value);
}

// Scrolls only when the selected date is out of view. Going back, the first step shows the month
// before the date's own; if the date then lies past the last visible day, the second step moves on
// to its month. The second test must therefore stay after the first and must not become an else.
void TdxBarDateNavigator::MakeSelectionVisible() {
  TDateTime start = SelectionStart();
  if (start == NullDate) return;
  if (FirstVisibleDate() > start) SetFirstDate(ShiftMonths(FirstOfMonth(start), -1));
  if (LastVisibleDate() < start) SetFirstDate(start);
}

TRect TdxBarDateNavigator::HeaderRect() const { return TRect{0, 0, ClientWidth(), FHeaderHeight}; }

TRect TdxBarDateNavigator::PrevArrowRect() const { return TRect{1, 1, FColWidth - 1, FHeaderHeight - 1}; }

TRect TdxBarDateNavigator::NextArrowRect() const {
  Integer s = FStyle == 0 ? 1 : 0;
  return TRect{ClientWidth() - FColWidth, 1, ClientWidth() - 1 - s, FHeaderHeight - 1};
}

// The 7 by 6 cells. DateAtPoint and Paint both work from this rectangle, so a changed layout stays
// the same for drawing and for clicks.
TRect TdxBarDateNavigator::DaysRect() const {
  Integer s = FStyle == 0 ? 1 : 0;
  Integer top = FHeaderHeight + s + FDaysOfWeekHeight;
  return TRect{FSideWidth, top, FSideWidth + 7 * FColWidth, top + 6 * FRowHeight};
}

// The space between the two arrows. The pixel for style 0 cancels out vertically: the rectangle
// runs from 1 to FHeaderHeight - 1 in every style.
TRect TdxBarDateNavigator::MonthCaptionRect() const {
  Integer s = FStyle == 0 ? 1 : 0;
  Integer bodyTop = FHeaderHeight + s;
  Integer bottom = bodyTop - s - 1;
  return TRect{FColWidth, bottom - FHeaderHeight + 2, ClientWidth() - FColWidth - s, bottom};
}

// The free width is shared out as equal gaps around the buttons. In a client width of 150 with
// widths 50 for Today and 40 for Clear, 60 pixels remain and make three gaps of 20, so Today runs
// from 20 to 70. The rectangle is empty when the button is not shown.
TRect TdxBarDateNavigator::TodayButtonRect() const {
  if (!FPopup || !FShowTodayButton) return TRect{};
  Integer top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  Integer gaps = FShowClearButton ? 3 : 2;
  Integer free = ClientWidth() - FTodayWidth - (FShowClearButton ? FClearWidth : 0);
  Integer gap = free / gaps;
  return TRect{gap, top, gap + FTodayWidth, top + FButtonsHeight};
}

// Measured from the right edge, so pixels lost in the division end up between the two buttons.
// With the widths 50 and 40 in 150, it runs from 90 to 130.
TRect TdxBarDateNavigator::ClearButtonRect() const {
  if (!FPopup || !FShowClearButton) return TRect{};
  Integer top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  Integer gaps = FShowTodayButton ? 3 : 2;
  Integer free = ClientWidth() - FClearWidth - (FShowTodayButton ? FTodayWidth : 0);
  Integer gap = free / gaps;
  Integer right = ClientWidth() - gap;
  return TRect{right - FClearWidth, top, right, top + FButtonsHeight};
}

// Turns a point into a cell: with 18 by 15 cells, a point 40 to the right of the grid's corner and
// 20 below it is in column 2 of row 1, nine days after the first visible date. Points outside the
// grid give NullDate, which callers use as their hit test. PtInRect excludes the right and bottom
// edges, so column 7 and row 6 cannot come out.
TDateTime TdxBarDateNavigator::DateAtPoint(TPoint P) const {
  TRect c{0, 0, ClientWidth(), ClientHeight()};
  TRect days = DaysRect();
  if (!PtInRect(&c, P) || !PtInRect(&days, P)) return NullDate;
  Integer col = (P.x - days.left) / FColWidth, row = (P.y - days.top) / FRowHeight;
  return FirstVisibleDate() + 7 * row + col;
}

// Moves the view only; the selection stays where it is, even if it scrolls out of sight.
void TdxBarDateNavigator::ScrollToPreviousMonth() {
  FFirstDate = ShiftMonths(FFirstDate, -1);
  Invalidate();
}

void TdxBarDateNavigator::ScrollToNextMonth() {
  FFirstDate = ShiftMonths(FFirstDate, 1);
  Invalidate();
}

// Drops the arrow timer, the month list and the button states together. It can be called at any
// time, also when nothing is being tracked.
void TdxBarDateNavigator::CancelPopupTracking() {
  if (FTimerId && HandleAllocated()) KillTimer(Handle(), FTimerId);
  FTimerId = 0;
  delete FMonthList;
  FMonthList = nullptr;
  FTodayActive = FTodayPressed = FClearActive = FClearPressed = false;
}

void TdxBarDateNavigator::DrawButton(TCanvas* C, const TRect& R, bool Pressed, const String& Caption) {
  if (TdxBarPainter* p = ActivePainter())
    p->PaintDateNavigatorButton(C->Handle(), R, Pressed, Caption);
  else
    DrawFrameControl(C->Handle(), const_cast<TRect*>(&R), DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
}

void TdxBarDateNavigator::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  TdxBarPainter* painter = ActivePainter();
  bool flat = EffectiveStyle() == 2;
  TRect client = ClientRect();
  TColor back = Color();
  // Header: its frame, the arrows and the caption.
  TRect h = HeaderRect();
  if (FStyle == 0) {
    c->Brush()->SetColor(clBtnText);
    c->FillRect(TRect{h.left, h.bottom - 1, h.right, h.bottom});
    h.bottom -= 1;
  } else if (flat) {
    TRect line{h.left, h.bottom - 1, h.right, h.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    h.bottom -= 1;
  } else {
    // BF_ADJUST shrinks h to the inside of the edge, so the fill that follows does not paint over
    // all of it.
    DrawEdge(dc, &h, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }
  c->Brush()->SetColor(painter ? painter->NavigatorHeaderBackColor() : clBtnFace);
  c->FillRect(h);
  // Made odd so that the arrow has a middle row. A header of 17 gives 9, hence five columns that
  // are 1, 3, 5, 7 and 9 pixels high.
  Integer ah = (FHeaderHeight / 2) | 1;
  for (Integer side = 0; side < 2; ++side) {
    TRect a = side == 0 ? PrevArrowRect() : NextArrowRect();
    Integer mid = (a.top + a.bottom) / 2;
    Integer w = ah / 2 + 1;
    Integer x0 = (a.left + a.right - w) / 2;
    c->Brush()->SetColor(clBtnText);
    for (Integer i = 0; i < w; ++i) {
      // The left arrow grows from its tip on the left, while the right one uses the same columns
      // in reverse order.
      Integer half = side == 0 ? i : w - 1 - i;
      c->FillRect(TRect{x0 + i, mid - half, x0 + i + 1, mid + half + 1});
    }
  }
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, ColorToRGB(painter ? painter->NavigatorHeaderBackColor() : clBtnFace));
  TRect cap = MonthCaptionRect();
  String caption = MonthCaption(FFirstDate);
  DrawText(dc, caption.c_str(), -1, &cap, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Weekday initials.
  Integer s = FStyle == 0 ? 1 : 0;
  TRect week{FSideWidth, FHeaderHeight + s, FSideWidth + 7 * FColWidth, FHeaderHeight + s + FDaysOfWeekHeight};
  c->Brush()->SetColor(back);
  c->FillRect(TRect{0, h.bottom + (FStyle == 0 ? 1 : flat ? 1 : 0), client.right, week.bottom});
  SetBkColor(dc, ColorToRGB(back));
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  for (Integer i = 0; i < 7; ++i) {
    // Uses the same week start as DayColumn, so each initial stands over its own days. With Monday
    // (1) first, the last column is (1 + 6) % 7 = 0, Sunday.
    const String& name = ShortDayNames[(DateFirstDayOfWeek() + i) % 7];
    String letter = name.empty() ? String() : AbbreviateByLastChar(DEFAULT_CHARSET, name) ? name.substr(name.size() - 1) : name.substr(0, 1);
    // The 3 pixels left free on the right match the day cells below, so the initials line up with
    // the numbers.
    TRect cell{week.left + i * FColWidth, week.top, week.left + (i + 1) * FColWidth - 3, week.bottom - 2};
    DrawText(dc, letter.c_str(), -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(TRect{week.left, week.bottom - 2, week.right, week.bottom - 1});
  // Days.
  TRect days = DaysRect();
  c->Brush()->SetColor(back);
  // The margins beside and below the cells must be filled here, because WM_ERASEBKGND leaves the
  // background alone.
  c->FillRect(TRect{0, days.top, days.left, days.bottom + 1});
  c->FillRect(TRect{days.right, days.top, client.right, days.bottom + 1});
  c->FillRect(TRect{0, days.bottom, client.right, days.bottom + 1});
  TDateTime first = FirstVisibleDate(), selA = SelectionStart(), selB = SelectionEnd(), today = Date();
  Word fy, fm, fd;
  DecodeDate(FFirstDate, fy, fm, fd);
  for (Integer k = 0; k < 42; ++k) {
    TDateTime d = first + k;
    TRect cell{days.left + (k % 7) * FColWidth, days.top + (k / 7) * FRowHeight,
               days.left + (k % 7 + 1) * FColWidth, days.top + (k / 7 + 1) * FRowHeight};
    bool selected = selA != NullDate && d >= selA && d <= selB;
    TColor fill = !selected ? back : flat ? TdxBarManager::GetFlatSelectionColor() : FStyle == 1 ? clBtnFace : clHighlight;
    if (std::floor(d) == std::floor(today)) {
      HBRUSH red = CreateSolidBrush(RGB(128, 0, 0));
      FrameRect(dc, &cell, red);
      DeleteObject(red);
      // The cell shrinks by one pixel so that the fill below leaves the frame around today
      // visible.
      InflateRect(&cell, -1, -1);
    }
    c->Brush()->SetColor(fill);
    c->FillRect(cell);
    Word y, m, dd;
    DecodeDate(d, y, m, dd);
    // Days of the neighbouring months are grey, unless they are selected in a style that is not
    // flat.
    Integer color = selected && !flat ? COLOR_HIGHLIGHTTEXT : m == fm ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    SetTextColor(dc, GetSysColor(color));
    SetBkColor(dc, ColorToRGB(fill));
    String t = IntToStr(dd);
    TRect tr{cell.left, cell.top, cell.right - 3, cell.bottom};
    DrawText(dc, t.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The buttons of the drop-down.
  TRect rest{0, days.bottom + 1, client.right, client.bottom};
  c->Brush()->SetColor(back);
  c->FillRect(rest);
  if (FPopup && (FShowTodayButton || FShowClearButton)) {
    Integer y = ClientHeight() - FButtonsRegionHeight;
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(TRect{FSideWidth, y, ClientWidth() - FSideWidth, y + 1});
    c->Font()->Assign(Font());
    if (FShowTodayButton) DrawButton(c, TodayButtonRect(), FTodayActive && FTodayPressed, DateTodayText());
    if (FShowClearButton) DrawButton(c, ClearButtonRect(), FClearActive && FClearPressed, DateClearText());
  }
}

void TdxBarDateNavigator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Remembered for MouseUp, which must not report a date a second time when the button comes up
  // after a double click.
  FSecondClick = Shift.Contains(ssDouble);
  TPoint p{X, Y};
  if (FPopup && Button == mbLeft) {
    TRect today = TodayButtonRect(), clear = ClearButtonRect();
    if (FShowTodayButton && PtInRect(&today, p)) {
      FTodayActive = FTodayPressed = true;
      InvalidateRect(Handle(), &today, false);
      // Returns before the base class sees the press, so the selection stays until the button is
      // released over it.
      return;
    }
    if (FShowClearButton && PtInRect(&clear, p)) {
      FClearActive = FClearPressed = true;
      InvalidateRect(Handle(), &clear, false);
      return;
    }
    // A press in the button area that misses both buttons is ignored.
    if (Y >= ClientHeight() - FButtonsRegionHeight && (FShowTodayButton || FShowClearButton)) return;
  }
  // The base class returns at once on a double click, but the tests below still run, so each of
  // several quick clicks on an arrow moves a month.
  TdxBarCustomCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TRect cap = MonthCaptionRect(), prev = PrevArrowRect(), next = NextArrowRect();
  if (PtInRect(&cap, p)) {
    delete FMonthList;
    // The list shows itself on creation. The mouse stays with the navigator, which passes the
    // moves on to the list until the button is released.
    FMonthList = new TAMonthListBox(this);
    return;
  }
  bool back = PtInRect(&prev, p), forward = PtInRect(&next, p);
  if (!back && !forward) return;
  if (back)
    ScrollToPreviousMonth();
  else
    ScrollToNextMonth();
  // The first step has already been made above; the timer repeats it. Its id carries the direction
  // to WM_TIMER: 1 for back, 2 for forward.
  if (!FTimerId) FTimerId = SetTimer(Handle(), back ? 1 : 2, kNavigatorScrollInterval, nullptr);
}

// What the press began on decides who gets the move: an arrow ignores it, then come the month
// list, a button and, last, the days.
void TdxBarDateNavigator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FTimerId) return;
  if (FMonthList) {
    TPoint s = ClientToScreen(TPoint{X, Y});
    // The point arrives relative to the navigator, so it goes through screen coordinates to reach
    // those of the list.
    TPoint l = FMonthList->ScreenToClient(s);
    FMonthList->TrackMouse(l.x, l.y);
    return;
  }
  TPoint p{X, Y};
  if (FTodayActive || FClearActive) {
    TRect r = FTodayActive ? TodayButtonRect() : ClearButtonRect();
    // Refers to the flag of the button being held. Sliding off it lifts the button and sliding
    // back presses it again, with a repaint only when that changes.
    bool& pressed = FTodayActive ? FTodayPressed : FClearPressed;
    bool on = PtInRect(&r, p);
    if (on != pressed) {
      pressed = on;
      InvalidateRect(Handle(), &r, false);
    }
    return;
  }
  TdxBarCustomCalendar::MouseMove(Shift, X, Y);
}

// Finishes whatever MouseDown began. An arrow or the month list ends here without choosing a date;
// a button first sets the selection and then goes on to DateChosen like a click on a day.
void TdxBarDateNavigator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FTimerId) {
    KillTimer(Handle(), FTimerId);
    FTimerId = 0;
    return;
  }
  if (FMonthList) {
    // Read before the list is deleted. It is NullDate if the pointer was outside the list, and
    // then the shown month stays.
    TDateTime month = FMonthList->HighlightedMonth();
    delete FMonthList;
    FMonthList = nullptr;
    if (month != NullDate) {
      FFirstDate = month;
      Invalidate();
    }
    return;
  }
  TPoint p{X, Y};
  if (FTodayActive) {
    FTodayActive = false;
    // Released away from the button: the press is dropped and the selection is left as it was.
    if (!FTodayPressed) return;
    FTodayPressed = false;
    SelectDate(Date());
  } else if (FClearActive) {
    FClearActive = false;
    if (!FClearPressed) return;
    FClearPressed = false;
    SelectDate(NullDate);
  }
  // A handler called by the base class may destroy the navigator, so no member may be touched
  // before Alive is checked.
  TObjectLinkGuard self(this);
  TdxBarCustomCalendar::MouseUp(Button, Shift, X, Y);
  if (!self.Alive() || FSecondClick) return;
  TRect c = ClientRect(), today = TodayButtonRect(), clear = ClearButtonRect();
  bool onDate = DateAtPoint(p) != NullDate;
  bool onButton = (FShowTodayButton && PtInRect(&today, p)) || (FShowClearButton && PtInRect(&clear, p));
  if (PtInRect(&c, p) && (onDate || (FPopup && onButton)))
    DateChosen();
  else
    RestoreDragDate();
}

// In the dialog, a double click on a day does the same as OK. The event carries no position, so
// the cursor is asked for it.
void TdxBarDateNavigator::DblClick() {
  TdxBarCustomCalendar::DblClick();
  if (FPopup || !HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  if (DateAtPoint(TPoint{p.x, p.y}) != NullDate)
    if (TCustomForm* f = ::GetParentForm(this)) f->SetModalResult(mrOk);
}

// The keys work on the drop-down only. Each one selects a new date, and SelectDate scrolls the
// month if the date is out of view.
void TdxBarDateNavigator::KeyDown(Word& Key, TShiftState Shift) {
  TdxBarCustomCalendar::KeyDown(Key, Shift);
  if (!FPopup) return;
  if (Key == VK_RETURN) {
    // With the month list open, Return chooses nothing, because the user is still picking a month.
    if (!FMonthList) DateChosen();
    return;
  }
  TDateTime d = SelectionStart();
  if (d == NullDate) return;
  // True for Ctrl alone; with Shift or a mouse button held as well, Home and End act on the week.
  bool ctrl = Shift == TShiftState{ssCtrl};
  Word y, m, dd;
  DecodeDate(d, y, m, dd);
  switch (Key) {
    case VK_PRIOR: SelectDate(ShiftMonths(d, -1)); break;
    case VK_NEXT: SelectDate(ShiftMonths(d, 1)); break;
    case VK_LEFT: SelectDate(d - 1); break;
    case VK_RIGHT: SelectDate(d + 1); break;
    case VK_UP: SelectDate(d - 7); break;
    case VK_DOWN: SelectDate(d + 7); break;
    // For a Wednesday in a week starting on Monday the column is 2, so Home goes back 2 days and
    // End goes forward 4.
    case VK_HOME: SelectDate(ctrl ? EncodeDate(y, m, 1) : d - DayColumn(d)); break;
    case VK_END: SelectDate(ctrl ? EncodeDate(y, m, Word(MonthLength(y, m))) : d - DayColumn(d) + 6); break;
    default: break;
  }
}

void TdxBarDateNavigator::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER: {
      // Each tick scrolls while the cursor stays on the arrow the press started on.
      POINT c{};
      GetCursorPos(&c);
      ::ScreenToClient(Handle(), &c);
      TRect a = Message.WParam == 1 ? PrevArrowRect() : NextArrowRect();
      if (PtInRect(&a, TPoint{c.x, c.y})) {
        if (Message.WParam == 1)
          ScrollToPreviousMonth();
        else
          ScrollToNextMonth();
      }
      return;
    }
    case WM_SIZE:
      TdxBarCustomCalendar::Dispatch(Message);
      // The size belongs to the metrics, so a resize from outside is undone here.
      ApplySize();
      return;
    case CM_FONTCHANGED:
      TdxBarCustomCalendar::Dispatch(Message);
      RecalcMetrics();
      return;
    // Asks for the arrow keys, which a dialog would otherwise use to move between controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_NCCALCSIZE:
      TdxBarCustomCalendar::Dispatch(Message);
      // Styles 1 and 2 keep one pixel of frame inside the window's own border.
      if (EffectiveStyle() != 0) InflateRect(reinterpret_cast<RECT*>(Message.LParam), -1, -1);
      return;
    case WM_NCPAINT:
      TdxBarCustomCalendar::Dispatch(Message);
      // Drawn after the base class has painted the frame, which would cover it in the other order.
      PaintBorder();
      return;
    default: break;
  }
  TdxBarCustomCalendar::Dispatch(Message);
}

// Draws in the pixel that WM_NCCALCSIZE kept free around the client area. The rectangle is in
// window coordinates: if the client area starts at (4, 4), the line starts at (3, 3). Style 0
// reserves no such pixel and is skipped.
void TdxBarDateNavigator::PaintBorder() {
  Byte style = EffectiveStyle();
  if (style == 0 || !HandleAllocated()) return;
  RECT w{};
  GetWindowRect(Handle(), &w);
  POINT origin{0, 0};
  ::ClientToScreen(Handle(), &origin);
  TRect r{origin.x - w.left - 1, origin.y - w.top - 1, origin.x - w.left + ClientWidth() + 1,
          origin.y - w.top + ClientHeight() + 1};
  HDC dc = GetWindowDC(Handle());
  if (style == 2)
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

// ---------------------------------------------------------------------------------------------
// Month list

TAMonthListBox::TAMonthListBox(TdxBarDateNavigator* ANavigator) : TCustomControl(nullptr) {
  SetVisible(false);
  Font()->Assign(ANavigator->Font());
  // Seven months are listed, so starting three earlier puts the navigator's month in the middle
  // row: for June the list runs from March to September.
  FTopDate = ShiftMonths(FirstOfMonth(ANavigator->FirstDate()), -3);
  FItemHeight = ANavigator->HeaderHeight() - 2;
  Integer w = 2 * GetSystemMetrics(SM_CXBORDER) + 6 * ANavigator->ColWidth();
  Integer h = 2 * GetSystemMetrics(SM_CYBORDER) + 7 * FItemHeight;
  TRect cap = ANavigator->MonthCaptionRect();
  // Centred on the caption, which brings the middle row, the current month, to where the user
  // pressed.
  TPoint centre = ANavigator->ClientToScreen(TPoint{(cap.left + cap.right) / 2, (cap.top + cap.bottom) / 2});
  SetBounds(centre.x - w / 2, centre.y - h / 2, w, h);
  HandleNeeded();
  // Shown without being activated, so the focus does not leave the window that has it.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

TAMonthListBox::~TAMonthListBox() {
  if (FTimerId && HandleAllocated()) KillTimer(Handle(), FTimerId);
}

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.DesktopType = WDT_COMBO;
}

void TAMonthListBox::SetTopDate(TDateTime Value) {
  if (FTopDate == Value) return;
  FTopDate = Value;
  Invalidate();
}

// The row counts months from the top one: with March on top, row 3 is June. No row, -1, gives
// NullDate.
TDateTime TAMonthListBox::HighlightedMonth() const {
  return FItemIndex < 0 ? NullDate : ShiftMonths(FirstOfMonth(FTopDate), FItemIndex);
}

// The further the pointer is from the list, the shorter the interval: step 1 waits 500 ms and step
// 4 only 50. Other steps are clamped, so the index stays within the table.
UINT TAMonthListBox::SpeedInterval(Integer Step) {
  static const UINT intervals[4] = {500, 250, 100, 50};
  return intervals[std::clamp(Step, 1, 4) - 1];
}

// Called by the navigator with list coordinates. Inside the list it marks the row under the
// pointer and stops scrolling; above or below it clears the mark and scrolls at a speed that grows
// with the distance.
void TAMonthListBox::TrackMouse(Integer X, Integer Y) {
  Integer h = ClientHeight();
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < h) {
    if (FTimerId) KillTimer(Handle(), FTimerId);
    FTimerId = 0;
    Integer row = Y / std::max<Integer>(1, FItemHeight);
    if (row != FItemIndex) {
      FItemIndex = row;
      Invalidate();
    }
    return;
  }
  if (FItemIndex != -1) {
    FItemIndex = -1;
    Invalidate();
  }
  if (Y >= 0 && Y < h) return;  // beside the list
  Integer d = Y < 0 ? Y : Y - h + 1;
  // One step, plus one more for each 12 pixels, up to 4. At 30 pixels below, this is 1 + 2 = 3; at
  // 30 above, -3.
  Integer step = (d > 0 ? 1 : -1) + d / 12;
  step = std::clamp(step, -4, 4);
  // The timer id holds direction and speed: 1 to 4 scroll to earlier months, 6 to 9 to later ones.
  // Step 0 cannot occur, so 5 is not used. WM_TIMER tells the directions apart by comparing with
  // 6.
  UINT_PTR id = static_cast<UINT_PTR>(step + 5);
  // Restarting the timer on each move at the same speed would keep putting off its tick while the
  // mouse is in motion.
  if (FTimerId == id) return;
  if (FTimerId) KillTimer(Handle(), FTimerId);
  FTimerId = SetTimer(Handle(), id, SpeedInterval(std::abs(step)), nullptr);
}

void TAMonthListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  for (Integer i = 0; i < 7; ++i) {
    TRect r{0, i * FItemHeight, ClientWidth(), (i + 1) * FItemHeight};
    bool hot = i == FItemIndex;
    c->Brush()->SetColor(hot ? clWindowText : Color());
    c->FillRect(r);
    c->Font()->SetColor(hot ? Color() : clWindowText);
    String t = MonthCaption(ShiftMonths(FirstOfMonth(FTopDate), i));
    c->Brush()->SetStyle(bsClear);
    DrawText(c->Handle(), t.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Back to a solid brush, which the fill of the next row needs.
    c->Brush()->SetStyle(bsSolid);
  }
}

void TAMonthListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_TIMER) {
    // Only the top month moves; rows are computed from it when painting.
    SetTopDate(ShiftMonths(FTopDate, Message.WParam < 6 ? -1 : 1));
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Date combo

VC_IMPLEMENT_CLASS(TdxBarDateCombo) {
  c.Property("DateOnStart", &TdxBarDateCombo::DateOnStart, &TdxBarDateCombo::SetDateOnStart).Default(bdsToday);
  c.Property("MinDate", &TdxBarDateCombo::MinDate, &TdxBarDateCombo::SetMinDate)
      .Stored([](const TdxBarDateCombo& C) { return C.MinDate() != 0; });
  c.Property("MaxDate", &TdxBarDateCombo::MaxDate, &TdxBarDateCombo::SetMaxDate)
      .Stored([](const TdxBarDateCombo& C) { return C.MaxDate() != 0; });
  c.Property("ShowClearButton", &TdxBarDateCombo::ShowClearButton, &TdxBarDateCombo::SetShowClearButton).Default(true);
  c.Property("ShowDayText", &TdxBarDateCombo::ShowDayText, &TdxBarDateCombo::SetShowDayText).Default(true);
  c.Property("ShowTodayButton", &TdxBarDateCombo::ShowTodayButton, &TdxBarDateCombo::SetShowTodayButton).Default(true);
  // The text is written to the form only for bdsCustom, since the other settings work it out again
  // on loading.
  c.Property("Text", [](const TdxBarDateCombo& C) { return C.Text(); }, &TdxBarDateCombo::SetText)
      .Stored([](const TdxBarDateCombo& C) { return C.DateOnStart() == bdsCustom; });
}

template <class F>
void TdxBarDateCombo::Internal(F Step) {
  // While FInternal is set, SetText leaves DateOnStart alone. The earlier value is put back, not
  // just false, so nested calls work, and the restore also runs if Step throws.
  bool was = FInternal;
  FInternal = true;
  TdxBarFinally restore{[&] { FInternal = was; }};
  Step();
}

TdxBarDateCombo::TdxBarDateCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  LoadItemGlyphResource(this, "DXBARDATECOMBO");
  // Owned by the combo and created as a drop-down; the same window is used each time the combo
  // opens.
  FNavigator = new TdxBarDateNavigator(this, this, true);
}

TdxBarDateCombo::~TdxBarDateCombo() {
  // A window that held the open drop-down may have taken the navigator with it.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (Components(i) == FNavigator) {
      delete FNavigator;
      // The delete changes the component list being walked, so the loop must stop.
      break;
    }
  FNavigator = nullptr;
}

void TdxBarDateCombo::AfterConstruction() {
  TCustomdxBarCombo::AfterConstruction();
  TakeStartDateOnce();
}

void TdxBarDateCombo::TakeStartDate() {
  FStartDatePending = false;
  // The start date is part of making the combo: the program's OnChange does not hear of it.
  TNotifyEvent change = OnChange();
  SetOnChange(TNotifyEvent());
  // Puts the program's handler back even if setting the date throws.
  TdxBarFinally restore{[&] { SetOnChange(change); }};
  Internal([&] { SetDateValue(Date()); });
}

// The time is added only if the date has a fraction: 45000 shows just the date, 45000.5 also shows
// noon. NullDate gives an empty text.
String TdxBarDateCombo::FormatComboDate(TDateTime D) const {
  if (D == NullDate) return String();
  String text;
  FormatLocaleDate(text, DATE_SHORTDATE, String(), D);
  if (std::floor(D) != D) text += " " + FormatDateTime("t", D);
  return FShowDayText ? FormatDateTime("ddd ", D) + text : text;
}

// The reverse of FormatComboDate: a short day name in front is cut off up to the first space, so
// "Mon 5/6/2024" is parsed as "5/6/2024". This is done whatever ShowDayText says.
TDateTime TdxBarDateCombo::ParseComboDate(const String& Text) const {
  String t = Text;
  for (const String& day : ShortDayNames)
    if (!day.empty() && t.find(day + " ") != String::npos) {
      t.erase(0, t.find(' ') + 1);
      break;
    }
  return ParseDateText(t);
}

// Two zero bounds mean no limits. Otherwise both apply: between 45000 and 45030, the date 45100
// becomes 45030.
TDateTime TdxBarDateCombo::ClampDate(TDateTime D) const {
  if (FMinDate == 0 && FMaxDate == 0) return D;
  return std::min(std::max(FMinDate, D), FMaxDate);
}

void TdxBarDateCombo::SetDateValue(TDateTime Value) { SetText(FormatComboDate(ClampDate(Value))); }

void TdxBarDateCombo::SetText(const String& Value) {
  FStartDatePending = false;
  // Typed or assigned text is parsed, clamped and formatted again, so it ends up in the combo's
  // own form. During loading it is kept as read, because the bounds may not have been read yet;
  // Loaded applies them later.
  String t = IsLoading() ? Value : FormatComboDate(ClampDate(ParseComboDate(Value)));
  // A text set from outside replaces the automatic start date and has to be stored with the form.
  if (!FInternal) FDateOnStart = bdsCustom;
  TCustomdxBarCombo::SetText(t);
}

void TdxBarDateCombo::ReclampDate() {
  TDateTime d = DateValue(), c = ClampDate(d);
  // Set as an internal step, so that moving a bound does not turn DateOnStart into bdsCustom.
  if (c != d) Internal([&] { SetDateValue(c); });
}

// While a form loads, the pair is stored as read and checked in Loaded: a lower bound read before
// its upper one must not be clipped against an upper bound that is still 0.
void TdxBarDateCombo::SetMinDate(TDateTime Value) {
  // Outside loading, the upper bound has to be set first: while MaxDate is still 0, a MinDate of
  // 45000 is cut to 0.
  if (!IsLoading()) Value = std::min(FMaxDate, Value);
  if (FMinDate == Value) return;
  FMinDate = Value;
  if (!IsLoading()) ReclampDate();
}

void TdxBarDateCombo::SetMaxDate(TDateTime Value) {
  if (!IsLoading()) Value = std::max(FMinDate, Value);
  if (FMaxDate == Value) return;
  FMaxDate = Value;
  if (!IsLoading()) ReclampDate();
}

void TdxBarDateCombo::SetDateOnStart(TdxBarDateOnStart Value) {
  if (FDateOnStart == Value) return;
  FDateOnStart = Value;
  if (!IsLoading()) ApplyDateOnStart();
}

void TdxBarDateCombo::ApplyDateOnStart() {
  Internal([&] {
    switch (FDateOnStart) {
      case bdsToday: SetDateValue(Date()); break;
      case bdsNullDate: SetDateValue(NullDate); break;
      // Writes the combo's own date again, which formats it and brings it within the bounds.
      case bdsCustom: SetDateValue(DateValue()); break;
    }
  });
}

void TdxBarDateCombo::Loaded() {
  // The bounds are put in order before ApplyDateOnStart, which clamps against them.
  if (FMinDate > FMaxDate) FMinDate = FMaxDate;
  ApplyDateOnStart();
  TCustomdxBarCombo::Loaded();
}

void TdxBarDateCombo::SetShowDayText(bool Value) {
  if (FShowDayText == Value) return;
  // The date is taken from the old text and written back after the switch, so the text gains or
  // loses its day name and the date stays.
  TDateTime d = DateValue();
  FShowDayText = Value;
  Internal([&] { SetDateValue(d); });
}

void TdxBarDateCombo::RefreshText() { Internal([&] { SetDateValue(DateValue()); }); }

bool TdxBarDateCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  // Return has to reach the navigator, whose KeyDown takes it as the choice of the selected date.
  return TCustomdxBarCombo::CheckKeyForDropDownWindow(Key, Shift) || Key == VK_RETURN;
}

HWND TdxBarDateCombo::DropDownWindow() {
  HWND w = TCustomdxBarCombo::DropDownWindow();
  if (w) return w;
  if (!FNavigator) return nullptr;
  // The navigator's window is made under the bar window it drops from.
  if (FNavigator->HandleAllocated()) return FNavigator->Handle();
  TWinControl* parent = FNavigator->Parent();
  // Asking for Handle creates the window, so this is done only when the parent already has one to
  // create it under.
  return parent && parent->HandleAllocated() ? FNavigator->Handle() : nullptr;
}

void TdxBarDateCombo::DropDown(Integer X, Integer Y) {
  TDateTime d = DateValue();
  // An empty combo opens on today, though its own text stays empty until a date is chosen.
  if (d == NullDate) d = Date();
  // Set before SelectDate, which scrolls only if the date is out of view and could otherwise leave
  // it among the grey days of another month.
  FNavigator->SetFirstDate(d);
  FNavigator->SelectDate(d);
  FNavigator->OnDateChosen = TNotifyEvent(this, &TdxBarDateCombo::PopupDateChosen);
  FNavigator->SetShowTodayButton(FShowTodayButton);
  FNavigator->SetShowClearButton(FShowClearButton);
  if (TdxBarItemControl* c = ActiveControl()) {
    // ActivePainter finds the painter through this link, so it is set before the navigator's
    // window is needed.
    SetClickItemLink(c->ItemLink());
    FNavigator->SetParent(c->Parent());
    ApplyEditLook(FNavigator);
  }
  // Measured after the parent and the look are set, and before the base class drops the window.
  FNavigator->RecalcMetrics();
  TCustomdxBarCombo::DropDown(X, Y);
}

void TdxBarDateCombo::CloseUp() {
  if (FNavigator && FNavigator->HandleAllocated() && IsWindowVisible(FNavigator->Handle())) {
    // The message this causes names no new capture window, so the navigator's Dispatch does not
    // treat it as a cancel and the chosen date survives.
    if (GetCapture() == FNavigator->Handle()) ReleaseCapture();
    FNavigator->CancelPopupTracking();
  }
  TCustomdxBarCombo::CloseUp();
  // Detached once closed, so that the bar window does not take the navigator along when it is
  // destroyed.
  if (FNavigator) FNavigator->SetParent(static_cast<TWinControl*>(nullptr));
}

void TdxBarDateCombo::PopupDateChosen(TObject*) {
  // Closing menus and the drop-down can destroy the combo, hence the check after each of these
  // steps.
  TObjectLinkGuard self(this);
  if (TdxBarItemLink* l = ClickItemLink(); l && l->Control()) {
    l->UpdateRecentUsage(true);
    CloseActiveBarMenus();
  }
  if (!self.Alive()) return;
  if (TdxBarItemControl* c = ActiveControl())
    if (auto* combo = dynamic_cast<TCustomdxBarComboControl*>(c)) combo->SetDroppedDown(false);
  // Set last, when the drop-down is already closed. Closing leaves the navigator's selection
  // alone, so it can still be read here.
  if (self.Alive()) SetDateValue(FNavigator->SelectionStart());
}

void TdxBarDateCombo::DoClick() {
  TCustomdxBarCombo::DoClick();
  // A program that handles OnClick takes the place of the dialog, and a read-only combo does not
  // open one.
  if (OnClick().Assigned() || ReadOnly()) return;
  std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBorderStyle(bsDialog);
  form->SetCaption(ResolveResString(sSelectDate));
  form->SetPosition(poScreenCenter);
  if (BarManager() && BarManager()->Font()) form->Font()->Assign(BarManager()->Font());
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  auto* nav = new TdxBarDateNavigator(form.get(), this, false);
  nav->SetStyle(0);
  nav->SetParent(form.get());
  // Made hidden for its life as the drop-down; in the dialog it is always shown.
  nav->SetVisible(true);
  // Its window first: the layout below takes the navigator's size with its sunken border.
  nav->HandleNeeded();
  nav->RecalcMetrics();
  FDialogEdit = edit;
  FDialogNavigator = nav;
  // Declared after the form, so the pointers are cleared before the form frees the controls, also
  // when an exception is thrown. The handlers test them and do nothing once they are null.
  TdxBarFinally forget{[this] {
    FDialogEdit = nullptr;
    FDialogNavigator = nullptr;
  }};
  nav->OnDateChosen = TNotifyEvent(this, &TdxBarDateCombo::DialogNavigatorChanged);
  edit->SetOnChange(TNotifyEvent(this, &TdxBarDateCombo::DialogEditChanged));
  // Spacing follows the font as well: size 8 gives MulDiv(8, 5, 2) = 20, so the margin is 5 and
  // the buttons are MulDiv(20, 7, 6) = 23 high.
  Integer m = MulDiv(nav->Font()->Size(), 5, 2) / 4;
  Integer bh = MulDiv(MulDiv(nav->Font()->Size(), 5, 2), 7, 6);
  Integer bw = MulDiv(nav->TodayWidth(), 3, 2);
  edit->SetBounds(m, m, nav->Width(), edit->Height());
  nav->SetLeft(m);
  nav->SetTop(edit->Top() + edit->Height() + m);
  // Across: margin, navigator, margin, buttons, margin. Down: margin, edit, margin, navigator,
  // margin.
  Integer cw = nav->Width() + bw + 3 * m, ch = 3 * m + edit->Height() + nav->Height();
  form->SetClientWidth(cw);
  form->SetClientHeight(ch);
  auto button = [&](const String& Caption, Integer X, Integer Y) {
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(X, Y, bw, bh);
    b->SetCaption(Caption);
    return b;
  };
  Integer bx = edit->Left() + edit->Width() + m;
  TButton* ok = button(ResolveResString(sDialogOK), bx, m);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TButton* cancel = button(ResolveResString(sDialogCancel), bx, m + bh + m);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  if (FShowTodayButton) {
    // Counted from the bottom, one place above Clear. The tag tells DialogButtonClick which button
    // was pressed.
    TButton* today = button(DateTodayText(), bx, ch - 2 * m - 2 * bh);
    today->SetTag(1);
    today->SetOnClick(TNotifyEvent(this, &TdxBarDateCombo::DialogButtonClick));
  }
  if (FShowClearButton) {
    TButton* clear = button(DateClearText(), bx, ch - m - bh);
    clear->SetTag(2);
    clear->SetOnClick(TNotifyEvent(this, &TdxBarDateCombo::DialogButtonClick));
  }
  TDateTime start = DateValue();
  edit->SetText(FormatComboDate(start));
  if (start != NullDate) {
    nav->SetFirstDate(start);
    nav->SelectDate(start);
  }
  // The text of the edit is the result, not the navigator's selection, so a typed date counts too.
  // Any other way of closing leaves the combo unchanged.
  if (form->ShowModal() == mrOk) SetDateValue(ParseComboDate(edit->Text()));
}

void TdxBarDateCombo::DialogNavigatorChanged(TObject*) {
  if (FDialogSyncing || !FDialogEdit || !FDialogNavigator) return;
  // Setting the text calls DialogEditChanged, which this flag stops from writing back to the
  // navigator.
  FDialogSyncing = true;
  TdxBarFinally end{[this] { FDialogSyncing = false; }};
  FDialogEdit->SetText(FormatComboDate(FDialogNavigator->SelectionStart()));
}

void TdxBarDateCombo::DialogEditChanged(TObject*) {
  if (FDialogSyncing || !FDialogEdit || !FDialogNavigator) return;
  const String text = FDialogEdit->Text();
  TDateTime d = text.empty() ? NullDate : ParseComboDate(text);
  // A half-typed text that is no date yet leaves the navigator as it is; only an empty text clears
  // the selection.
  if (d == NullDate && !text.empty()) return;
  FDialogSyncing = true;
  TdxBarFinally end{[this] { FDialogSyncing = false; }};
  FDialogNavigator->SelectDate(d);
}

void TdxBarDateCombo::DialogButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button || !FDialogEdit || !FDialogNavigator) return;
  const TDateTime d = button->Tag() == 1 ? Date() : NullDate;
  // Selecting by code does not raise OnDateChosen, so the text has to be set separately below.
  FDialogNavigator->SelectDate(d);
  FDialogSyncing = true;
  TdxBarFinally end{[this] { FDialogSyncing = false; }};
  FDialogEdit->SetText(FormatComboDate(d));
}

// ---------------------------------------------------------------------------------------------
// Date combo control

TdxBarDateCombo* TdxBarDateComboControl::DateCombo() const { return dynamic_cast<TdxBarDateCombo*>(Item()); }

// Reads what is in the edit at this moment, which may not have been passed to the item yet.
TDateTime TdxBarDateComboControl::EditedDate() const {
  TdxBarDateCombo* c = DateCombo();
  return c ? c->ParseComboDate(GetEditText()) : NullDate;
}

// Changes the text of the edit only, clamped and formatted by the item; the item's own date is not
// set here.
void TdxBarDateComboControl::SetEditedDate(TDateTime Value) {
  if (TdxBarDateCombo* c = DateCombo()) SetEditText(c->FormatComboDate(c->ClampDate(Value)));
}

void TdxBarDateComboControl::KeyPress(char& Key) {
  if (Key == '+' || Key == '-') {
    TDateTime d = EditedDate();
    if (d != NullDate) SetEditedDate(d + (Key == '+' ? 1 : -1));
    // The key is consumed even when the text holds no date, so neither sign is entered as a
    // character.
    Key = 0;
    return;
  }
  TCustomdxBarComboControl::KeyPress(Key);
}
