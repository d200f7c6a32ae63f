// The calendar and the date editor: the first grid row, today and the selection, the keys of the
// popup calendar, a held arrow, the month list in its two styles, the wheel over the captions, the
// buttons area, the time kept by the date kind, dates that do not convert, a non-Gregorian
// calendar, the range rules, a picked date keeping the time, and the four-digit-year fallback.
#include "cxDateEdit.h"

#include "DateUtils.h"
#include "ExtCtrls.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "controls/foundation/TestLocale.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"
#include "cxFormats.h"
#include "cxTextEdit.h"
#include "dxOffice11.h"
#include "dxSkinsUnits.h"

#include <cmath>

namespace {

TDateTime FixedNow() { return EncodeDate(2024, 5, 17) + EncodeTime(9, 15, 0, 0); }

class CxDateEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    FOldClock = SetDateClock(&FixedNow);
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxSpinEdit();
    InitializecxTimeEdit();
    InitializecxDateEdit();
    Form = NewForm(500, 400);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxDateEdit();
    FinalizecxTimeEdit();
    FinalizecxSpinEdit();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    SetDateClock(FOldClock);
    TEditorsTest::TearDown();
  }
  TcxCustomCalendar* NewCalendar() {
    auto* c = new TcxCustomCalendar(Form);
    c->SetParent(Form);
    c->SetLeft(10);
    c->SetTop(10);
    c->HandleNeeded();
    c->Recalculate();
    Pump();
    return c;
  }
  TcxDateEdit* Edit(int y = 10) {
    auto* e = new TcxDateEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 150, 21);
    Pump();
    return e;
  }
  // Opens the popup and waits until it shows.
  void Open(TcxDateEdit* e) {
    e->SetFocus();
    Pump();
    e->DropDown();
    Pump();
  }
  // Leaves the editor, which validates and posts its text.
  void Leave(TcxDateEdit* e) {
    TcxDateEdit* other = Edit(300);
    other->SetFocus();
    Pump();
    (void)e;
  }
  // A focused date-time editor showing 05/17/2024 06:30:45 AM in its mask, after Delete over a range.
  TcxDateEdit* DeleteInFocusedDateTime(Integer Start, Integer Length) {
    TcxDateEdit* e = Edit();
    e->Properties()->SetKind(ckDateTime);
    EXPECT_EQ(e->Properties()->InputKind(), ikMask);
    e->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 17) + EncodeTime(6, 30, 45, 0)));
    ClickAt(e, 5, e->Height() / 2);
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->Text(), "05/17/2024 06:30:45 AM");
    e->SelectRange(Start, Length);
    FDisplay.Key(VK_DELETE);
    Pump();
    return e;
  }
  TPoint Center(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
  TForm* Form = nullptr;
  TcxDateClock FOldClock = nullptr;
};

// The first row always shows days of the previous month, a whole week when the month starts a week.
TEST_F(CxDateEditTest, FirstRowRule) {
  TcxCustomCalendar* c = NewCalendar();
  struct Case {
    TDateTime month;  // first day of the month
  } cases[] = {{EncodeDate(2024, 9, 1)}, {EncodeDate(2024, 5, 1)}, {EncodeDate(2023, 1, 1)}, {EncodeDate(2024, 2, 1)}};
  for (const auto& m : cases) {
    c->SetFirstDate(m.month);
    const TDateTime first = c->CellDate(0, 0);
    SCOPED_TRACE(DateToStr(m.month));
    EXPECT_LT(first, m.month);
    EXPECT_GE(m.month - first, 1);
    EXPECT_LE(m.month - first, 7);
    EXPECT_EQ(DayIndexInWeek(first), 0);
    EXPECT_EQ(c->CellDate(6, 5) - first, 41);
    EXPECT_EQ(c->FirstGridDate(), first);
    EXPECT_EQ(c->LastGridDate(), c->CellDate(6, 5));
  }
}

// With no selected date today's cell is drawn selected; today always has its maroon frame.
TEST_F(CxDateEditTest, TodayIsSelectedWithoutASelectedDate) {
  TcxCustomCalendar* c = NewCalendar();
  c->SetSelectDate(NullDate);
  c->SetFirstDate(EncodeDate(2024, 5, 1));
  Pump();
  c->Invalidate();
  Pump();
  // Today's cell is where the calendar answers today's date.
  const TDateTime today = EncodeDate(2024, 5, 17);
  TRect cell{c->Width(), c->Height(), -1, -1};
  for (int y = 0; y < c->Height(); ++y)
    for (int x = 0; x < c->Width(); ++x)
      if (c->DateAtPoint(TPoint{x, y}) == today) {
        cell.left = std::min<Integer>(cell.left, x), cell.top = std::min<Integer>(cell.top, y);
        cell.right = std::max<Integer>(cell.right, x + 1), cell.bottom = std::max<Integer>(cell.bottom, y + 1);
      }
  ASSERT_EQ(cell.right - cell.left, c->ColumnWidth());
  ASSERT_EQ(cell.bottom - cell.top, c->RowHeight());
  // The frame is maroon, the inside of the cell has the selection colour.
  const COLORREF maroon = ColorToRGB(clMaroon) & 0xFFFFFF;
  const COLORREF selection = ColorToRGB(c->LookAndFeel()->ActivePainter()->CalendarSelectionColor()) & 0xFFFFFF;
  for (TPoint p : {TPoint{cell.left, cell.top}, TPoint{cell.right - 1, cell.bottom - 1},
                   TPoint{cell.left, (cell.top + cell.bottom) / 2}, TPoint{(cell.left + cell.right) / 2, cell.top}})
    EXPECT_EQ(ScreenAt(c, p.x, p.y), maroon) << p.x << "," << p.y;
  EXPECT_EQ(ScreenAt(c, cell.left + 1, cell.top + 1), selection);
  EXPECT_EQ(ScreenAt(c, cell.right - 2, cell.bottom - 2), selection);
  // The day after is neither framed nor selected.
  EXPECT_NE(ScreenAt(c, cell.right + 1, cell.top + 1), selection);
  EXPECT_NE(ScreenAt(c, cell.right, cell.top), maroon);
  Review(c, "calendar-today");
}

// The date kind in the Office 11 look keeps 2 pixels above its header, so the days stand as far
// above the buttons as in the other looks, and its header has the navigator header colour.
TEST_F(CxDateEditTest, Office11CalendarKeepsItsTopInsetAndHeaderColour) {
  struct Case {
    TcxLookAndFeelKind Kind;
    Integer Inset;
    TColor Header;
  } cases[] = {{lfUltraFlat, 0, clBtnFace}, {lfFlat, 0, clBtnFace}, {lfOffice11, 2, Office11NavigatorHeaderColor()}};
  Integer gap = -1;
  for (const Case& k : cases) {
    TcxCustomCalendar* c = NewCalendar();
    c->OKButton()->LookAndFeel()->SetKind(k.Kind);
    c->SetFirstDate(EncodeDate(2024, 5, 1));
    c->Recalculate();
    Pump();
    SCOPED_TRACE(k.Kind);
    EXPECT_EQ(c->PartRect(6).top, k.Inset);
    // From the bottom of the days to the top of the buttons, the same in every look.
    const Integer below = c->TodayButton()->Top() - c->PartRect(4).bottom;
    if (gap < 0) gap = below;
    EXPECT_EQ(below, gap);
    EXPECT_GT(below, 0);
    // Between the first arrow and the month's name.
    const TRect month = c->MonthCaptionRect();
    EXPECT_EQ(ScreenAt(c, month.left + 2, (month.top + month.bottom) / 2), ColorToRGB(k.Header) & 0xFFFFFF);
    if (k.Kind == lfOffice11) Review(c, "calendar-office11");
    delete c;
  }
}

// The keys move the selection and the view with it; Up and Down with exactly Alt do not move.
TEST_F(CxDateEditTest, CalendarKeys) {
  TcxCustomCalendar* c = NewCalendar();
  const TShiftState none, ctrl{ssCtrl}, alt{ssAlt};
  // Friday 17 May 2024; the week starts on Sunday.
  struct Case {
    Word Key;
    TShiftState Shift;
    TDateTime Want;
  } cases[] = {
      {VK_PRIOR, none, EncodeDate(2024, 4, 17)},         {VK_NEXT, none, EncodeDate(2024, 6, 17)},
      {VK_END, none, EncodeDate(2024, 5, 18)},           {VK_END, ctrl, EncodeDate(2024, 5, 31)},
      {VK_END, TShiftState{ssCtrl, ssShift}, EncodeDate(2024, 5, 18)},
      {VK_HOME, none, EncodeDate(2024, 5, 12)},          {VK_HOME, ctrl, EncodeDate(2024, 5, 1)},
      {VK_LEFT, none, EncodeDate(2024, 5, 16)},          {VK_RIGHT, none, EncodeDate(2024, 5, 18)},
      {VK_UP, none, EncodeDate(2024, 5, 10)},            {VK_DOWN, none, EncodeDate(2024, 5, 24)},
      {VK_UP, alt, EncodeDate(2024, 5, 17)},             {VK_DOWN, alt, EncodeDate(2024, 5, 17)},
      {VK_UP, TShiftState{ssAlt, ssShift}, EncodeDate(2024, 5, 10)},
  };
  for (const Case& k : cases) {
    c->SetSelectDate(EncodeDate(2024, 5, 17));
    Word key = k.Key;
    c->KeyDown(key, k.Shift);
    EXPECT_EQ(c->SelectDate(), k.Want) << k.Key << " " << DateToStr(k.Want);
    Word y, m, d;
    DecodeDate(k.Want, y, m, d);
    EXPECT_EQ(c->FirstDate(), EncodeDate(y, m, 1)) << k.Key;
  }
}

// Each button of the date-time popup closes it with the accept reason and gives the editor its
// date: Clear none, Now the clock's moment, Today today at the time shown, OK the selected day at
// that time.
TEST_F(CxDateEditTest, CalendarButtonsGiveTheirDates) {
  struct Case {
    const char* Name;
    TcxButton* (TcxCustomCalendar::*Button)() const;
    TDateTime Want;
  } cases[] = {
      {"Clear", &TcxCustomCalendar::ClearButton, NullDate},
      {"Now", &TcxCustomCalendar::NowButton, FixedNow()},
      {"Today", &TcxCustomCalendar::TodayButton, EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0)},
      {"OK", &TcxCustomCalendar::OKButton, EncodeDate(2024, 5, 21) + EncodeTime(14, 30, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TcxDateEdit* e = Edit();
    e->Properties()->SetKind(ckDateTime);
    e->Properties()->SetDateButtons(TDateButtons{btnClear, btnNow, btnToday});
    e->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 0, 0)));
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    TcxPopupCalendar* c = e->Calendar();
    c->ChangeSelectDate(false, EncodeDate(2024, 5, 21));
    TcxButton* b = (c->*k.Button)();
    ASSERT_TRUE(b->Visible());
    b->Click();
    Pump();
    EXPECT_FALSE(e->IsPopupOpen());
    EXPECT_EQ(e->LastCloseReason(), 4);
    EXPECT_NEAR(e->Date(), k.Want, 1e-7);
    delete e;
  }
}

// An empty date-time editor typed through the locale's mask shows blanks for the date and
// midnight for the time, and stays empty when left.
TEST_F(CxDateEditTest, EmptyDateTimeEditorShowsMidnight) {
  TcxDateEdit* e = Edit();
  e->Properties()->SetKind(ckDateTime);
  ASSERT_EQ(e->Properties()->InputKind(), ikMask);
  e->SetDate(NullDate);
  e->SetFocus();
  Pump();
  EXPECT_EQ(e->GetDisplayText(), "  /  /     12:00:00 AM");
  Leave(e);
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  EXPECT_EQ(e->Date(), NullDate);
  // Not while showing, and not in the date kind.
  EXPECT_EQ(e->Properties()->EditingEmptyText(false).find("12"), String::npos);
  e->Properties()->SetKind(ckDate);
  e->Properties()->SetInputKind(ikMask);
  EXPECT_EQ(e->Properties()->EditingEmptyText(true).find("12"), String::npos);
}

// A new masked editor that was never given a value shows its empty text on entry and takes typing.
TEST_F(CxDateEditTest, FreshMaskedEditorTakesTyping) {
  struct Case {
    TcxCalendarKind kind;
    TcxInputKind input;
    const char* empty;
  } cases[] = {
      {ckDateTime, ikMask, "  /  /     12:00:00 AM"},
      {ckDate, ikMask, "  /  /    "},
      {ckDate, ikRegExpr, ""},
  };
  int y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.input));
    TcxDateEdit* e = Edit(y);
    y += 30;
    e->Properties()->SetKind(c.kind);
    e->Properties()->SetInputKind(c.input);
    e->SetFocus();
    Pump();
    EXPECT_EQ(e->GetDisplayText(), c.empty);
    if (c.kind == ckDateTime) Review(e, "date-time-edit-entered-empty");
    // Entering selected the whole text; the date is typed from the start, over the blanks only.
    FDisplay.Key(VK_HOME);
    FDisplay.Type("05/20/2024");
    Pump();
    EXPECT_EQ(e->GetDisplayText().substr(0, 10), "05/20/2024");
    Leave(e);
    EXPECT_EQ(e->Date(), EncodeDate(2024, 5, 20));
  }
}

// The calendar's buttons and time editor draw with the editor's own skin, or with none when the
// editor has none, whatever skin the popup's look and feel has.
TEST_F(CxDateEditTest, CalendarButtonsFollowTheEditorsSkin) {
  InitializeSkinUnits();
  struct Finish {
    ~Finish() { FinalizeSkinUnits(); }
  } finish;
  struct Case {
    const char* Editor;
    const char* Popup;
  } cases[] = {{"Office2007Blue", ""}, {"", "Office2007Blue"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Editor);
    TcxDateEdit* e = Edit();
    e->Properties()->SetKind(ckDateTime);
    e->Style()->LookAndFeel()->SetSkinName(k.Editor);
    e->PopupWindow()->Style()->LookAndFeel()->SetSkinName(k.Popup);
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    TcxCustomLookAndFeelPainterClass skin = e->ViewInfo()->SkinPainter;
    EXPECT_EQ(skin != nullptr, *k.Editor != 0);
    TcxPopupCalendar* c = e->Calendar();
    for (TcxButton* b : {c->ClearButton(), c->OKButton(), c->NowButton(), c->TodayButton()})
      EXPECT_EQ(b->LookAndFeel()->SkinPainter(), skin) << b->Caption();
    EXPECT_EQ(c->TimeEdit()->Style()->LookAndFeel()->SkinPainter(), skin);
    if (skin) Review(c, "calendar-popup-skinned");
    e->CloseUp(3);
    Pump();
    delete e;
  }
}

// The calendar takes the look of the editor's buttons, whatever look the popup window has.
TEST_F(CxDateEditTest, CalendarFollowsTheLookOfTheEditorsButtons) {
  struct Case {
    TcxLookAndFeelKind Editor;
    TcxEditButtonStyle Buttons;
    TcxLookAndFeelKind Popup;  // the popup window's own look
    bool Flat;
    TcxLookAndFeelKind ButtonsKind;
  } cases[] = {{lfStandard, btsFlat, lfStandard, true, lfFlat},
               {lfFlat, bts3D, lfFlat, false, lfStandard},
               {lfUltraFlat, btsOffice11, lfStandard, true, lfOffice11},
               {lfStandard, btsDefault, lfFlat, false, lfStandard}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Editor << "/" << k.Buttons);
    TcxDateEdit* e = Edit();
    e->Properties()->SetKind(ckDateTime);
    e->Style()->LookAndFeel()->SetKind(k.Editor);
    e->Style()->SetButtonStyle(k.Buttons);
    e->PopupWindow()->Style()->LookAndFeel()->SetKind(k.Popup);
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    TcxPopupCalendar* c = e->Calendar();
    EXPECT_EQ(c->Flat(), k.Flat);
    for (TcxButton* b : {c->ClearButton(), c->OKButton(), c->NowButton(), c->TodayButton()})
      EXPECT_EQ(b->LookAndFeel()->Kind(), k.ButtonsKind) << b->Caption();
    EXPECT_EQ(c->TimeEdit()->Style()->LookAndFeel()->Kind(), k.ButtonsKind);
    e->CloseUp(3);
    Pump();
    delete e;
  }
}

// A masked date editor's mode follows the text while it is validated, also after the focus left.
TEST_F(CxDateEditTest, ModeFollowsTheTextWhileValidating) {
  TcxDateEdit* e = Edit();
  e->Properties()->SetInputKind(ikMask);
  e->SetDate(EncodeDate(2024, 5, 17));
  int calls = 0;
  bool followed = false, focused = true;
  e->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) {
    ++calls;
    followed = e->ModeFollowsText();
    focused = e->Focused();
  };
  e->SetFocus();
  Pump();
  EXPECT_TRUE(e->ModeFollowsText());
  e->SelectAll();
  FDisplay.Type("05/20/2024");
  Pump();
  Leave(e);
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(focused);
  EXPECT_TRUE(followed);
  EXPECT_FALSE(e->ModeFollowsText());
  EXPECT_EQ(e->Date(), EncodeDate(2024, 5, 20));
}

TEST_F(CxDateEditTest, HeldArrowRepeatsEvery200ms) {
  TcxCustomCalendar* c = NewCalendar();
  c->SetFirstDate(EncodeDate(2024, 5, 1));
  const TPoint arrow = Center(c->PartRect(1));  // next month
  MoveTo(c, arrow.x, arrow.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 6, 1));
  AdvanceClock(199);
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 6, 1));
  AdvanceClock(1);
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 7, 1));
  AdvanceClock(200);
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 8, 1));
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(c->RepeatTimerRunning());
  AdvanceClock(600);
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 8, 1));
}

TEST_F(CxDateEditTest, WheelOverTheCaptions) {
  TcxCustomCalendar* c = NewCalendar();
  c->SetFirstDate(EncodeDate(2024, 5, 1));
  c->SetFocus();  // the wheel goes to the focused window
  Pump();
  struct Case {
    bool year;
    int delta;
    TDateTime expected;
  } cases[] = {{true, 120, EncodeDate(2023, 5, 1)},
               {true, -120, EncodeDate(2024, 5, 1)},
               {false, -120, EncodeDate(2024, 6, 1)},
               {false, 120, EncodeDate(2024, 5, 1)}};
  for (const auto& w : cases) {
    const TPoint p = Center(w.year ? c->YearCaptionRect() : c->MonthCaptionRect());
    MoveTo(c, p.x, p.y);
    FDisplay.Wheel(w.delta);
    Pump();
    EXPECT_EQ(c->FirstDate(), w.expected) << w.year << " " << w.delta;
  }
  // Over the days the wheel is left alone.
  const TPoint days = Center(c->PartRect(4));
  MoveTo(c, days.x, days.y);
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 5, 1));
}

TEST_F(CxDateEditTest, MonthListStylesAndScrollSpeeds) {
  TcxCustomCalendar* c = NewCalendar();
  c->SetFirstDate(EncodeDate(2024, 5, 1));
  // Months style: the list stays open after the press; clicking "March" shows March.
  c->SetYearsInMonthList(false);
  const TPoint caption = Center(c->MonthCaptionRect());
  ClickAt(c, caption.x, caption.y);
  TcxMonthListBox* list = c->MonthList();
  ASSERT_TRUE(list->Visible());
  EXPECT_FALSE(list->IsYearsStyle());
  EXPECT_EQ(list->RowsNeeded(), 12);
  EXPECT_EQ(list->RowDate(2), EncodeDate(2024, 3, 1));
  const Integer h = list->ItemHeight();
  FDisplay.MoveMouse(list->Left() + list->Width() / 2, list->Top() + 1 + 2 * h + h / 2);
  Pump();
  EXPECT_EQ(list->HotIndex(), 2);
  FDisplay.Click(list->Left() + list->Width() / 2, list->Top() + 1 + 2 * h + h / 2);
  Pump();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(c->FirstDate(), EncodeDate(2024, 3, 1));
  // Years style: seven rows around the month; dragging below scrolls faster farther away.
  c->SetYearsInMonthList(true);
  const TPoint caption2 = Center(c->MonthCaptionRect());
  MoveTo(c, caption2.x, caption2.y);
  FDisplay.Press();
  Pump();
  ASSERT_TRUE(list->Visible());
  EXPECT_TRUE(list->IsYearsStyle());
  EXPECT_EQ(list->RowsNeeded(), 7);
  EXPECT_EQ(list->RowDate(3), EncodeDate(2024, 3, 1));
  struct {
    int below;  // pixels below the list's bottom edge
    Cardinal interval;
  } speeds[] = {{1, 500}, {h + 1, 250}, {2 * h + 1, 100}, {5 * h, 50}};
  for (const auto& s : speeds) {
    FDisplay.MoveMouse(list->Left() + 5, list->Top() + list->Height() - 1 + s.below);
    Pump();
    EXPECT_EQ(list->ScrollInterval(), s.interval) << s.below;
    EXPECT_EQ(list->ScrollDirection(), 1);
  }
  const Integer top = list->TopIndex();
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(list->TopIndex(), top + 1);
  // Back inside: the row under the mouse is picked on release.
  FDisplay.MoveMouse(list->Left() + 5, list->Top() + 1 + h / 2);
  Pump();
  EXPECT_EQ(list->ScrollInterval(), 0u);
  const TDateTime hot = list->HotDate();
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(c->FirstDate(), hot);
}

// The month list opens centred on the month caption, in both styles and with either header.
TEST_F(CxDateEditTest, TheMonthListOpensCentredOnTheMonthCaption) {
  TcxCustomCalendar* c = NewCalendar();
  c->SetFirstDate(EncodeDate(2024, 5, 1));
  struct Case {
    bool ArrowsForYear, YearsInMonthList;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.ArrowsForYear << k.YearsInMonthList);
    c->SetArrowsForYear(k.ArrowsForYear);
    c->SetYearsInMonthList(k.YearsInMonthList);
    Pump();
    const TRect caption = c->MonthCaptionRect();
    c->MonthList()->ShowList();
    Pump();
    TcxMonthListBox* list = c->MonthList();
    ASSERT_TRUE(list->Visible());
    const TPoint tl = c->ClientToScreen(TPoint{caption.left, caption.top});
    const TPoint br = c->ClientToScreen(TPoint{caption.right, caption.bottom});
    RECT shown;
    GetWindowRect(list->Handle(), &shown);
    EXPECT_EQ(shown.left, tl.x + (br.x - tl.x - list->Width()) / 2);
    EXPECT_EQ(shown.top, (tl.y + br.y) / 2 - list->Height() / 2);
    list->ClosePopup();
    Pump();
  }
}

// The date-time strip ends in a line (flat) or a raised edge, except in the Office 11 look, where it
// is one band of the header colour.
TEST_F(CxDateEditTest, TheDateTimeStripHasItsEdgeUnlessOffice11) {
  const COLORREF band = ColorToRGB(Office11NavigatorHeaderColor()) & 0xFFFFFF;
  auto rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  struct Case {
    TcxLookAndFeelKind Kind;
    bool Flat;
    COLORREF Bottom, Left;  // the strip's last row and first column
  } cases[] = {
      {lfStandard, true, rgb(clBtnText), rgb(clBtnFace)},   {lfStandard, false, rgb(clBtnShadow), rgb(clBtnHighlight)},
      {lfFlat, true, rgb(clBtnText), rgb(clBtnFace)},       {lfFlat, false, rgb(clBtnShadow), rgb(clBtnHighlight)},
      {lfUltraFlat, true, rgb(clBtnText), rgb(clBtnFace)},  {lfUltraFlat, false, rgb(clBtnShadow), rgb(clBtnHighlight)},
      {lfOffice11, true, band, band},                        {lfOffice11, false, band, band},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Kind << " flat " << k.Flat);
    TcxCustomCalendar* c = NewCalendar();
    c->OKButton()->LookAndFeel()->SetKind(k.Kind);
    c->SetKind(ckDateTime);
    c->SetFlat(k.Flat);
    c->Recalculate();
    c->Invalidate();
    Pump();
    const TRect strip = c->PartRect(5);
    const Integer middle = (strip.top + strip.bottom) / 2;
    EXPECT_EQ(ScreenAt(c, strip.left + 4, strip.bottom - 1), k.Bottom);
    EXPECT_EQ(ScreenAt(c, strip.right - 4, strip.bottom - 1), k.Bottom);
    EXPECT_EQ(ScreenAt(c, strip.left, middle), k.Left);
    delete c;
  }
}

// The calendar takes clicks and double clicks only in the date-time kind; the month list takes
// clicks but no double clicks.
TEST_F(CxDateEditTest, ControlStylesByKind) {
  TcxCustomCalendar* c = NewCalendar();
  const TControlStyle date{csCaptureMouse, csOpaque};
  const TControlStyle dateTime{csCaptureMouse, csOpaque, csClickEvents, csDoubleClicks};
  EXPECT_EQ(c->ControlStyle(), date);
  EXPECT_EQ(c->MonthList()->ControlStyle(), (TControlStyle{csCaptureMouse, csOpaque, csClickEvents}));
  int clicks = 0, doubles = 0;
  c->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  c->SetOnDblClick(TNotifyEvent([&](TObject*) { ++doubles; }));
  struct Case {
    TcxCalendarKind Kind;
    TControlStyle Style;
    int Clicks, Doubles;  // after a double click on a day
  } cases[] = {{ckDate, date, 0, 0}, {ckDateTime, dateTime, 1, 1}, {ckDate, date, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Kind);
    c->SetKind(k.Kind);
    EXPECT_EQ(c->ControlStyle(), k.Style);
    c->SetFirstDate(EncodeDate(2024, 5, 1));
    Pump();
    clicks = doubles = 0;
    const TPoint day = Center(c->PartRect(4));
    const TPoint at = c->ClientToScreen(TPoint{day.x, day.y + c->RowHeight()});
    FDisplay.Click(at.x, at.y);
    FDisplay.Click(at.x, at.y);  // a quick second click is a double click
    Pump();
    EXPECT_EQ(clicks, k.Clicks);
    EXPECT_EQ(doubles, k.Doubles);
  }
}

TEST_F(CxDateEditTest, ButtonsAreaComesAndGoes) {
  TcxCustomCalendar* c = NewCalendar();
  const Integer withButtons = c->Height();
  EXPECT_TRUE(c->HasButtonsArea());
  c->SetButtons(TDateButtons{});
  EXPECT_FALSE(c->HasButtonsArea());
  EXPECT_EQ(c->Height(), withButtons - c->ButtonsAreaHeight());
  EXPECT_FALSE(c->TodayButton()->Visible());
  EXPECT_FALSE(c->ClearButton()->Visible());
  Review(c, "calendar-no-buttons");
}

// The popup calendar: Alt+Up closes with reason 2, Alt+Shift+Up moves back a week and stays.
TEST_F(CxDateEditTest, PopupKeys) {
  TcxDateEdit* e = Edit();
  e->SetDate(EncodeDate(2024, 5, 17));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  TcxPopupCalendar* c = e->Calendar();
  Word key = VK_UP;
  c->KeyDown(key, TShiftState{ssAlt, ssShift});
  Pump();
  EXPECT_TRUE(e->IsPopupOpen());
  EXPECT_EQ(c->SelectDate(), EncodeDate(2024, 5, 10));
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key(VK_UP);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->LastCloseReason(), 2);
  EXPECT_EQ(e->Date(), EncodeDate(2024, 5, 17));
  // Enter takes the moved selection.
  Open(e);
  FDisplay.Key(VK_LEFT);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->Date(), EncodeDate(2024, 5, 16));
}

// Esc closes the date-time popup with the cancel reason while the focus is on one of its buttons
// or in its time editor, clicked into or tabbed to, as long as the time was not changed there.
TEST_F(CxDateEditTest, EscClosesThePopupFromItsButtonsAndUnchangedTimeEditor) {
  enum How { FocusNow, ClickTime, ClickTimeAndType };
  struct Case {
    const char* Name;
    How how;
    bool closes;
  } cases[] = {{"Now button", FocusNow, true},
               {"time editor clicked", ClickTime, true},
               {"time editor changed", ClickTimeAndType, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TcxDateEdit* e = Edit();
    e->Properties()->SetKind(ckDateTime);
    e->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 0, 0)));
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    TcxPopupCalendar* c = e->Calendar();
    if (k.how == FocusNow) {
      c->NowButton()->SetFocus();
    } else {
      TcxTimeEdit* t = c->TimeEdit();
      ClickAt(t, t->Width() / 2, t->Height() / 2);
      ASSERT_TRUE(t->Focused());
      if (k.how == ClickTimeAndType) {
        FDisplay.Key(VK_HOME);
        FDisplay.Type("1");
      }
    }
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(e->IsPopupOpen(), !k.closes);
    if (k.closes) {
      EXPECT_EQ(e->LastCloseReason(), 3);
    }
    EXPECT_EQ(e->Date(), EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 0, 0));
    if (e->IsPopupOpen()) e->CloseUp(0);
    delete e;
    Pump();
  }
}

TEST_F(CxDateEditTest, SaveTimeKeepsTheTimeAndClearingGivesNull) {
  TcxDateEdit* e = Edit();
  e->Properties()->SetInputKind(ikStandard);
  e->SetEditValue(Variant::FromDate(EncodeDate(2020, 3, 5) + EncodeTime(14, 30, 0, 0)));
  e->SetFocus();
  Pump();
  e->SelectAll();
  FDisplay.Type(DateToStr(EncodeDate(2020, 3, 6)));
  Pump();
  Leave(e);
  EXPECT_DOUBLE_EQ(e->EditValue().AsDouble(), EncodeDate(2020, 3, 6) + EncodeTime(14, 30, 0, 0));
  e->SetFocus();
  Pump();
  e->SelectAll();
  FDisplay.Key(VK_DELETE);
  Pump();
  Leave(e);
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  EXPECT_EQ(e->SavedTime(), 0.0);
}

TEST_F(CxDateEditTest, ShowTimeAndDateOnError) {
  // Without ShowTime the time never shows but is kept.
  TcxDateEdit* e = Edit();
  e->Properties()->SetInputKind(ikStandard);
  e->Properties()->SetShowTime(false);
  e->SetEditValue(Variant::FromDate(EncodeDate(2020, 3, 5) + EncodeTime(14, 30, 0, 0)));
  Pump();
  EXPECT_EQ(e->Text(), DateToStr(EncodeDate(2020, 3, 5)));
  EXPECT_NEAR(TimePortion(e->Date()), EncodeTime(14, 30, 0, 0), 1e-9);
  struct Case {
    TDateOnError onError;
    bool null;
  } cases[] = {{deNull, true}, {deNoChange, false}};
  for (const auto& c : cases) {
    TcxDateEdit* d = Edit(60);
    d->Properties()->SetInputKind(ikStandard);
    d->Properties()->SetDateOnError(c.onError);
    d->SetDate(EncodeDate(2021, 1, 2));
    d->SetFocus();
    Pump();
    d->SelectAll();
    FDisplay.Type("garbage");
    Pump();
    Variant display(d->GetDisplayText());
    String error;
    bool failed = false;
    d->ActiveProperties()->ValidateDisplayValue(d, nullptr, d->GetDisplayText(), display, error, failed);
    EXPECT_EQ(failed, !c.null);
    if (c.null) {
      EXPECT_TRUE(VarIsNull(d->EditValue()));
    } else {
      EXPECT_EQ(error, "Invalid Date");
    }
    delete d;
  }
}

TEST_F(CxDateEditTest, NonGregorianCalendarForcesStandardInput) {
  TcxDateEdit* e = Edit();
  e->Properties()->SetInputKind(ikMask);
  EXPECT_EQ(e->Properties()->InputKind(), ikMask);
  Locale->Set(LOCALE_ICALENDARTYPE, "6");  // Hijri
  EXPECT_FALSE(IsGregorianCalendar(nullptr));
  EXPECT_EQ(e->Properties()->InputKind(), ikStandard);
}

TEST_F(CxDateEditTest, MinAndMaxDateActivity) {
  struct Case {
    TDateTime min, max;
    TDateTime value, expected;
  } cases[] = {
      {0, EncodeDate(2020, 1, 1), EncodeDate(2021, 1, 1), EncodeDate(2020, 1, 1)},
      {0, EncodeDate(2020, 1, 1), EncodeDate(2019, 1, 1), EncodeDate(2019, 1, 1)},
      {EncodeDate(2020, 1, 1), 0, EncodeDate(2019, 1, 1), EncodeDate(2020, 1, 1)},
      {EncodeDate(2020, 1, 1), EncodeDate(2019, 1, 1), EncodeDate(2018, 1, 1), EncodeDate(2018, 1, 1)},
      {EncodeDate(2020, 1, 1), EncodeDate(2022, 1, 1), EncodeDate(2023, 1, 1), EncodeDate(2022, 1, 1)},
  };
  for (const auto& c : cases) {
    TcxDateEdit* e = Edit();
    e->Properties()->SetMinDate(c.min);
    e->Properties()->SetMaxDate(c.max);
    e->SetDate(c.value);
    e->ClampValueToRange();
    EXPECT_EQ(e->Date(), c.expected) << DateToStr(c.value);
    delete e;
  }
}

// Picking a day keeps the value's time in the date kind; in the date-time kind the time editor's
// time replaces it.
TEST_F(CxDateEditTest, PickingKeepsTheTime) {
  TcxDateEdit* e = Edit();
  e->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0)));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  TcxPopupCalendar* c = e->Calendar();
  Review(c, "calendar-popup-date");
  Integer col = -1;
  for (Integer x = 0; x < 7 && col < 0; ++x)
    for (Integer y = 0; y < 6; ++y)
      if (c->CellDate(x, y) == EncodeDate(2024, 5, 20)) col = x;
  ASSERT_GE(col, 0);
  c->ChangeSelectDate(false, EncodeDate(2024, 5, 20));
  c->HidePopup(c, 4);
  c->FireDateTimeChanged();
  Pump();
  EXPECT_DOUBLE_EQ(e->Date(), EncodeDate(2024, 5, 20) + EncodeTime(14, 30, 0, 0));
  TcxDateEdit* t = Edit(60);
  t->Properties()->SetKind(ckDateTime);
  t->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0)));
  Open(t);
  ASSERT_TRUE(t->IsPopupOpen());
  Review(t->Calendar(), "calendar-popup-datetime");
  t->Calendar()->TimeEdit()->SetTime(EncodeTime(8, 0, 0, 0));
  t->Calendar()->ChangeSelectDate(false, EncodeDate(2024, 5, 21));
  t->Calendar()->FireDateTimeChanged();
  Pump();
  EXPECT_DOUBLE_EQ(t->Date(), EncodeDate(2024, 5, 21) + EncodeTime(8, 0, 0, 0));
}

// A picked date whose ordinary text would read back as another century is written with four digits.
TEST_F(CxDateEditTest, FourDigitYearFallback) {
  Locale->Set(LOCALE_SSHORTDATE, "M/d/yy");
  TcxDateEdit* e = Edit();
  e->Properties()->SetInputKind(ikStandard);
  struct Case {
    TDateTime date;
    bool fourDigits;
  } cases[] = {{EncodeDate(2024, 5, 17), false}, {EncodeDate(1890, 5, 17), true}};
  for (const auto& c : cases) {
    Variant shown;
    e->DateToDisplayValue(shown, c.date);
    const String text = VarToStr(shown);
    EXPECT_EQ(text.find(c.date > EncodeDate(2000, 1, 1) ? "2024" : "1890") != String::npos, c.fourDigits) << text;
    EXPECT_EQ(DatePortion(e->TextToDate(text)), c.date) << text;
  }
}

// The calendar's time editor and the typed hour run a 24-hour clock exactly when the locale's hour
// item is a 24-hour one: an AM/PM marker elsewhere in the format does not make it 12-hour, and a
// format without hours is no 24-hour clock.
TEST_F(CxDateEditTest, The24HourClockFollowsTheHourItem) {
  struct Restore {
    TTestLocaleProvider* L;
    ~Restore() {
      L->Items.erase(LOCALE_STIMEFORMAT);
      L->Items.erase(LOCALE_SSHORTTIME);
      UpdateFormatSettings();
      SharedFormatController()->LoadFormats();
    }
  } restore{Locale};
  struct Case {
    const char* longTime;
    const char* shortTime;
    bool h24;
  } cases[] = {
      {"h:mm:ss tt", "h:mm tt", false},
      {"HH:mm:ss", "HH:mm", true},
      {"mm:ss", "mm", false},     // no hour item
      {"T AM/PM", "H:mm", true},  // the marker stands apart from the hour's own part of the format
  };
  int y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longTime);
    Locale->Set(LOCALE_STIMEFORMAT, c.longTime);
    Locale->Set(LOCALE_SSHORTTIME, c.shortTime);
    SharedFormatController()->LoadFormats();
    TcxDateEdit* e = Edit(y);
    y += 30;
    e->Properties()->SetKind(ckDateTime);
    ASSERT_EQ(e->Properties()->InputKind(), ikMask);
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    EXPECT_EQ(e->Calendar()->Use24HourFormat(), c.h24);
    e->CloseUp(3);
    Pump();
    // The hour typed into the text, where the format has one.
    TcxTimeItemInfo item;
    bool hour = false;
    for (Integer at = 1; at < 40 && !hour; ++at)
      hour = e->Properties()->TimeItemAt(at, item) && item.Part == 0;
    EXPECT_EQ(hour, SharedFormatController()->DateTimeItems().KindPresent[cxdfHour]);
    if (hour) {
      EXPECT_EQ(item.Use24Hour, c.h24);
    }
  }
}

TEST_F(CxDateEditTest, Registration) {
  ASSERT_GE(EditPropertiesRegistry()->IndexOfClass(TcxDateEditProperties::StaticClass()), 0);
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxDateEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxDateEdit::StaticClass());
  TcxDateEditProperties p(nullptr), source(nullptr);
  helper->InitializeFilterProperties(&p, &source, true);
  EXPECT_EQ(p.DateOnError(), deNull);
  EXPECT_EQ(p.InputKind(), ikRegExpr);
  FinalizecxDateEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxDateEditProperties::StaticClass()), 0);
}

// A date editor that types a filter value still opens its calendar.
TEST_F(CxDateEditTest, AFilterEditorKeepsTheDropDownButton) {
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxDateEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->KeepsEditButtons());
  TcxDateEditProperties source(nullptr);
  TcxDateEdit* e = Edit();
  helper->PrepareFilterEdit(e, &source);
  ASSERT_EQ(e->ActiveProperties()->Buttons()->Count(), 1);
  EXPECT_EQ(e->ActiveProperties()->Buttons()->Items(0)->Kind(), bkDown);
  Open(e);
  EXPECT_TRUE(e->IsPopupOpen());
}

// Deleting in the time of a date-time mask puts zeros into the hour, minute and second and leaves
// the designator alone, so the text still reads as a date when the editor is left.
TEST_F(CxDateEditTest, DeletingInTheTimeOfTheMaskLeavesZerosAndTheDesignator) {
  struct Case {
    const char* Name;
    Integer Start, Length;
    const char* Text;
    TDateTime Time;
  } cases[] = {
      {"minutes", 14, 2, "05/17/2024 06:00:45 AM", EncodeTime(6, 0, 45, 0)},
      {"designator", 20, 2, "05/17/2024 06:30:45 AM", EncodeTime(6, 30, 45, 0)},
      {"seconds and designator", 17, 5, "05/17/2024 06:30:00 AM", EncodeTime(6, 30, 0, 0)},
      {"first second digit", 17, 1, "05/17/2024 06:30:05 AM", EncodeTime(6, 30, 5, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TcxDateEdit* e = DeleteInFocusedDateTime(k.Start, k.Length);
    ASSERT_EQ(e->Text(), k.Text);
    Leave(e);
    EXPECT_FALSE(VarIsNull(e->EditValue()));
    EXPECT_NEAR(e->Date(), EncodeDate(2024, 5, 17) + k.Time, 1e-7);
    delete e;
  }
}

// On a 12-hour clock a deleted hour reads as 12, the hour of the empty text's midnight: deleting
// the whole text leaves the editor empty, and deleting the hour alone leaves a time after midnight.
TEST_F(CxDateEditTest, DeletingTheHourOnATwelveHourClockLeavesMidnightsTwelve) {
  struct Case {
    const char* Name;
    Integer Start, Length;
    const char* Text;
    TDateTime Value;  // the null date for no value
  } cases[] = {
      {"whole text", 0, 22, "  /  /     12:00:00 AM", NullDate},
      {"hour", 11, 2, "05/17/2024 12:30:45 AM", EncodeDate(2024, 5, 17) + EncodeTime(0, 30, 45, 0)},
      {"second hour digit", 12, 1, "05/17/2024 02:30:45 AM", EncodeDate(2024, 5, 17) + EncodeTime(2, 30, 45, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TcxDateEdit* e = DeleteInFocusedDateTime(k.Start, k.Length);
    EXPECT_EQ(e->Text(), k.Text);
    String error;
    try {
      e->ValidateEdit(true);
    } catch (const Exception& x) {
      error = x.Message();
    }
    EXPECT_EQ(error, "");
    if (k.Value == NullDate)
      EXPECT_TRUE(VarIsNull(e->EditValue()));
    else
      EXPECT_NEAR(e->Date(), k.Value, 1e-7);
    e->SetEditValue(Null());
    delete e;
    Pump();
  }
}

// In the date-time kind the editing empty text shows midnight; the mask's own empty text, all
// blanks, is no date either, also when unparsable text would become now.
TEST_F(CxDateEditTest, TheBlankMaskTextIsNoDate) {
  TcxDateEdit* e = Edit();
  TcxDateEditProperties* p = e->Properties();
  p->SetKind(ckDateTime);
  p->SetInputKind(ikMask);
  p->SetDateOnError(deToday);
  const String blank = e->Properties()->EditingEmptyText(false);
  ASSERT_NE(blank, p->EditingEmptyText(true));
  for (const String& text : {blank, p->EditingEmptyText(true), String()})
    EXPECT_TRUE(VarIsNull(p->TextToDateValue(text))) << "[" << text << "]";
  EXPECT_EQ(p->TextToDateValue("garbage").AsDouble(), FixedNow()) << "text that is no date gives now";
  EXPECT_FALSE(p->IsValidEditValue(Variant(blank), false)) << "the blank text holds no date";
}

// An empty string is no date: unlike Null it is not a valid value, and the editor shows it as the
// text it is rather than as the blanks of an empty date.
TEST_F(CxDateEditTest, AnEmptyStringIsNotAValidDate) {
  struct Case {
    TcxCalendarKind kind;
    TcxInputKind input;
  } cases[] = {{ckDate, ikRegExpr}, {ckDate, ikMask}, {ckDate, ikStandard}, {ckDateTime, ikMask}};
  int y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.input));
    TcxDateEdit* e = Edit(y);
    y += 30;
    TcxDateEditProperties* p = e->Properties();
    p->SetKind(c.kind);
    p->SetInputKind(c.input);
    EXPECT_FALSE(p->IsValidEditValue(Variant(String()), false));
    EXPECT_TRUE(p->IsValidEditValue(Null(), false));
    e->SetEditValue(Null());
    Pump();
    const String nullText = e->Text();
    e->SetEditValue(Variant(String()));
    Pump();
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(e->Date(), NullDate);
    if (c.input == ikMask) {
      EXPECT_NE(nullText, "") << "the blanks of an empty date";
    }
  }
}

// A form whose methods the layouts bind the editor's events to.
class TDateLayoutForm : public TForm {
  VC_DECLARE_CLASS(TDateLayoutForm, TForm)
public:
  explicit TDateLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void Noted(TObject*) {}
};
VC_IMPLEMENT_CLASS(TDateLayoutForm) { c.Method("Noted", &TDateLayoutForm::Noted); }

// The date editor's published settings go into a form layout and come back from it; its name is
// never taken as its text.
TEST_F(CxDateEditTest, ItsPublishedSettingsGoThroughAFormLayout) {
  RegisterClass(TDateLayoutForm::StaticClass());
  auto* source = new TDateLayoutForm(nullptr);
  source->AfterConstruction();
  source->SetName("Layout");
  auto* d = new TcxDateEdit(source);
  d->AfterConstruction();
  EXPECT_FALSE(d->ControlStyle().Contains(csSetCaption));
  d->SetName("Birthday");
  d->SetParent(source);
  d->SetBeepOnEnter(false);
  d->SetEditValue(Variant::FromDate(EncodeDate(2020, 3, 5)));
  TcxDateEditProperties* p = d->Properties();
  TBitmap glyph;
  glyph.SetSize(6, 5);
  p->SetButtonGlyph(&glyph);
  p->SetImeMode(imClose);
  p->SetImeName("Pinyin");
  p->OnCloseUp = TNotifyEvent(source, &TDateLayoutForm::Noted);
  p->OnInitPopup = TNotifyEvent(source, &TDateLayoutForm::Noted);
  p->OnPopup = TNotifyEvent(source, &TDateLayoutForm::Noted);
  const String text = WriteComponentToText(source);
  delete source;
  EXPECT_NE(text.find("EditValue = "), String::npos) << text;

  auto* read = new TDateLayoutForm(nullptr);
  read->AfterConstruction();
  ReadComponentFromText(text, read);
  auto* e = dynamic_cast<TcxDateEdit*>(read->FindComponent("Birthday"));
  ASSERT_NE(e, nullptr) << text;
  EXPECT_FALSE(e->BeepOnEnter());
  EXPECT_EQ(e->Date(), EncodeDate(2020, 3, 5));
  TcxDateEditProperties* q = e->Properties();
  ASSERT_NE(q->ButtonGlyph(), nullptr);
  EXPECT_EQ(q->ButtonGlyph()->Width(), 6);
  EXPECT_EQ(q->ImeMode(), imClose);
  EXPECT_EQ(q->ImeName(), "Pinyin");
  EXPECT_TRUE(q->OnCloseUp.Assigned());
  EXPECT_TRUE(q->OnInitPopup.Assigned());
  EXPECT_TRUE(q->OnPopup.Assigned());
  delete read;
}

}  // namespace

namespace {

// A calendar kind of a user's date editor, and the editor that drops it down.
class TMarkedCalendar : public TcxPopupCalendar {
public:
  using TcxPopupCalendar::TcxPopupCalendar;
};
class TMarkedDateEdit : public TcxDateEdit {
public:
  using TcxDateEdit::TcxDateEdit;
  TcxPopupCalendarClass PopupCalendarClass() const override {
    return [](TcxCustomDateEdit* AOwner) { return new TMarkedCalendar(AOwner); };
  }
};

TEST_F(CxDateEditTest, AnEditorOfAUsersKindDropsDownItsOwnCalendarKind) {
  auto* e = new TMarkedDateEdit(Form);
  e->AfterConstruction();
  e->SetParent(Form);
  e->SetBounds(10, 10, 150, 21);
  e->SetDate(EncodeDate(2024, 5, 17));
  e->SetFocus();
  Pump();
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  EXPECT_NE(dynamic_cast<TMarkedCalendar*>(e->Calendar()), nullptr);
  EXPECT_EQ(e->Calendar()->SelectDate(), EncodeDate(2024, 5, 17));
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
}

// A program's calendar kind that lays a note of its own out across the calendar's top.
class TNotedCalendar : public TcxCustomCalendar {
public:
  explicit TNotedCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner), Note(new TcxButton(this)) {
    Note->AfterConstruction();
  }
  void Recalculate() override {
    TcxCustomCalendar::Recalculate();
    Note->SetBounds(0, 0, Width(), NoteHeight);
  }
  TcxButton* Note;
  static constexpr Integer NoteHeight = 16;
};

TEST_F(CxDateEditTest, ACalendarKindsOwnLayoutIsAskedOnceTheCalendarIsWhole) {
  TPanel holder(nullptr);  // no window: only the calendar's making lays it out
  const struct {
    const char* Name;
    void (*Finish)(TcxCustomCalendar* C, TPanel* Holder);
  } cases[] = {
      {"made through its class", [](TcxCustomCalendar* C, TPanel*) { C->AfterConstruction(); }},
      {"made with new, then parented", [](TcxCustomCalendar* C, TPanel* Holder) { C->SetParent(Holder); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* c = new TNotedCalendar(Form);
    k.Finish(c, &holder);
    ASSERT_FALSE(c->HandleAllocated());
    EXPECT_EQ(c->Note->BoundsRect(), (TRect{0, 0, c->Width(), TNotedCalendar::NoteHeight}));
    delete c;
  }
}

}  // namespace
