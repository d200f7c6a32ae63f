// The date combo: its texts and range, streaming, and its navigator's grid, arrows, month list and
// buttons, driven by input on the headless display.
#include "controls/bars/BarsTestUtil.h"
#include "DateUtils.h"
#include "Nls.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

TDateTime ShiftMonthsForTest(TDateTime D, Integer Months) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  Integer total = Integer(y) * 12 + (m - 1) + Months;
  return EncodeDate(Word(total / 12), Word(total % 12 + 1), d);
}

class TDateItemsForm : public TForm {
  VC_DECLARE_CLASS(TDateItemsForm, TForm)
public:
  explicit TDateItemsForm(TComponent* AOwner) : TForm(AOwner) {}
};
VC_IMPLEMENT_CLASS(TDateItemsForm) {}

// A date combo that notes which of its dialog's handlers ran.
class TNotedDateCombo : public TdxBarDateCombo {
  VC_DECLARE_CLASS(TNotedDateCombo, TdxBarDateCombo)
public:
  explicit TNotedDateCombo(TComponent* AOwner) : TdxBarDateCombo(AOwner) {}
  void DialogNavigatorChanged(TObject* Sender) override {
    Log.push_back("navigator");
    TdxBarDateCombo::DialogNavigatorChanged(Sender);
  }
  void DialogEditChanged(TObject* Sender) override {
    Log.push_back("edit");
    TdxBarDateCombo::DialogEditChanged(Sender);
  }
  void DialogButtonClick(TObject* Sender) override {
    Log.push_back("button");
    TdxBarDateCombo::DialogButtonClick(Sender);
  }
  std::vector<String> Log;
};
VC_IMPLEMENT_CLASS(TNotedDateCombo) {}

// A program's date combo that notes the texts it is given and shows its text as its caption too.
class TCaptionedDateCombo : public TdxBarDateCombo {
  VC_DECLARE_CLASS(TCaptionedDateCombo, TdxBarDateCombo)
public:
  explicit TCaptionedDateCombo(TComponent* AOwner) : TdxBarDateCombo(AOwner) {}
  void SetText(const String& Value) override {
    Given.push_back(Value);
    TdxBarDateCombo::SetText(Value);
    SetCaption("On " + TdxBarDateCombo::Text());
  }
  std::vector<String> Given;
};
VC_IMPLEMENT_CLASS(TCaptionedDateCombo) {}

// A locale whose short date is day, month and year with full stops.
class TFullStopDateLocale : public TEnglishLocaleProvider {
public:
  bool LocaleInfo(LCID Locale, LCTYPE Item, String& Value) const override {
    switch (Item) {
      case LOCALE_SSHORTDATE: Value = "dd.MM.yyyy"; return true;
      case LOCALE_SDATE: Value = "."; return true;
      default: return TEnglishLocaleProvider::LocaleInfo(Locale, Item, Value);
    }
  }
};

class BarDateItemsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    // as in the program, and again after a test that finalized them
    InitializeFoundationUnits();
    RegisterClasses({TDateItemsForm::StaticClass(), TCaptionedDateCombo::StaticClass()});
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 600, 320);
    Manager = new TdxBarManager(Form);
    Combo = static_cast<TdxBarDateCombo*>(Manager->AddItem(TdxBarDateCombo::StaticClass()));
    Combo->SetName("When");
    Combo->SetWidth(160);
  }
  void TearDown() override {
    SetDateFirstDayOfWeek(FirstDay);
    delete Form;
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  // The combo's navigator shown on its own at a fixed screen place.
  TdxBarDateNavigator* ShowNavigator(TDateTime First) {
    TdxBarDateNavigator* n = Combo->Navigator();
    n->SetFirstDate(First);
    n->SetParent(Form);
    Form->Show();
    n->HandleNeeded();
    SetWindowPos(n->Handle(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Pump();
    return n;
  }
  TPoint Centre(TdxBarDateNavigator* N, const TRect& R) {
    return N->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }

  Integer FirstDay = DateFirstDayOfWeek();
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarDateCombo* Combo = nullptr;
};

// The date dialog runs the combo's own handlers: a typed date is selected in the navigator, the
// "Clear" and "Today" buttons put their date in the edit, and OK takes the edit's date.
TEST_F(BarDateItemsTest, TheDateDialogRunsTheCombosHandlers) {
  auto* combo = new TNotedDateCombo(Form);
  combo->SetDateValue(EncodeDate(2020, 3, 4));
  Form->Show();
  Pump();
  TDateTime typed = 0, afterClear = 0, afterToday = 0;
  String clearedText = "?";
  Integer step = 0;
  Application->SetOnIdle([&](TObject*, bool&) {
    if (step != 0 || !combo->DialogEdit()) return;
    ++step;
    TEdit* edit = combo->DialogEdit();
    edit->SetText(combo->FormatComboDate(EncodeDate(2021, 5, 6)));
    typed = combo->DialogNavigator()->SelectionStart();
    TComponent* dialog = edit->Owner();
    auto button = [&](Integer Tag) -> TButton* {
      for (Integer i = 0; i < dialog->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(dialog->Components(i)); b && b->Tag() == Tag) return b;
      return nullptr;
    };
    if (TButton* clear = button(2)) {
      clear->Click();
      clearedText = edit->Text();
      afterClear = combo->DialogNavigator()->SelectionStart();
    }
    if (TButton* today = button(1)) {
      today->Click();
      afterToday = combo->DialogNavigator()->SelectionStart();
    }
    static_cast<TForm*>(dialog)->SetModalResult(mrOk);
  });
  combo->DoClick();
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(typed, EncodeDate(2021, 5, 6));
  EXPECT_EQ(clearedText, "");
  EXPECT_EQ(afterClear, NullDate);
  EXPECT_EQ(afterToday, Date());
  EXPECT_EQ(combo->DateValue(), Date());
  EXPECT_EQ(combo->DialogEdit(), nullptr);
  const std::vector<String>& log = combo->Log;
  EXPECT_NE(std::find(log.begin(), log.end(), "edit"), log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), "button"), 2);
}

// The dialog shows its calendar, bordered, under an edit as wide and a margin off the buttons and
// the dialog's edges.
TEST_F(BarDateItemsTest, TheDialogShowsItsCalendarWithinItsMargins) {
  auto* combo = new TdxBarDateCombo(Form);
  combo->SetDateValue(EncodeDate(2020, 3, 4));
  Form->Show();
  Pump();
  bool shown = false;
  Integer editWidth = 0, navWidth = 0, gapToButtons = 0, gapBelow = 0, margin = 0;
  Application->SetOnIdle([&](TObject*, bool&) {
    TdxBarDateNavigator* n = combo->DialogNavigator();
    if (!n) return;
    auto* dialog = static_cast<TForm*>(n->Owner());
    shown = n->HandleAllocated() && IsWindowVisible(n->Handle());
    TEdit* edit = combo->DialogEdit();
    margin = edit->Left();
    editWidth = edit->Width();
    navWidth = n->Width();
    gapBelow = dialog->ClientHeight() - (n->Top() + n->Height());
    for (Integer i = 0; i < dialog->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(dialog->Components(i)); b && b->Default())
        gapToButtons = b->Left() - (n->Left() + n->Width());
    dialog->SetModalResult(mrCancel);
    PostMessage(dialog->Handle(), WM_NULL, 0, 0);  // wakes the modal loop to see it
  });
  combo->DoClick();
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_GT(margin, 0);
  EXPECT_EQ(navWidth, editWidth);
  EXPECT_EQ(gapToButtons, margin);
  EXPECT_EQ(gapBelow, margin);
}

TEST_F(BarDateItemsTest, TextsCarryTheDayNameAndReadBackWithoutIt) {
  EXPECT_EQ(Combo->DateOnStart(), bdsToday);
  EXPECT_EQ(Combo->DateValue(), Date());
  EXPECT_EQ(WriteComponentToText(Combo).find("Text ="), String::npos);
  const TDateTime d = EncodeDate(2026, 3, 17);  // a Tuesday
  Combo->SetDateValue(d);
  EXPECT_EQ(Combo->Text().substr(0, 4), ShortDayNames[2] + " ");
  EXPECT_EQ(Combo->DateValue(), d);
  Combo->SetShowDayText(false);
  EXPECT_NE(Combo->Text().substr(0, 4), ShortDayNames[2] + " ");
  EXPECT_EQ(Combo->DateValue(), d);
  // set at run time, the text makes the date custom and is then written
  Combo->SetText(Combo->FormatComboDate(d + 1));
  EXPECT_EQ(Combo->DateOnStart(), bdsCustom);
  EXPECT_EQ(Combo->DateValue(), d + 1);
  EXPECT_NE(WriteComponentToText(Combo).find("Text ="), String::npos);
  // no date: an empty text; a text that is no date too
  Combo->SetDateValue(NullDate);
  EXPECT_EQ(Combo->Text(), "");
  Combo->SetText("not a date");
  EXPECT_EQ(Combo->Text(), "");
}

// However a program makes its own date combo, today's date reaches it through its own SetText
// once, before the program reads the text: the caption it keeps shows the date.
TEST_F(BarDateItemsTest, AProgramsComboTakesTodayThroughItsOwnSetText) {
  const std::pair<const char*, std::function<TCaptionedDateCombo*()>> ways[] = {
      {"through its class",
       [&] { return static_cast<TCaptionedDateCombo*>(Manager->AddItem(TCaptionedDateCombo::StaticClass())); }},
      {"with new", [&] { return new TCaptionedDateCombo(Form); }},
      {"with new, on a bar",
       [&] {
         auto* c = new TCaptionedDateCombo(Form);
         TdxBar* bar = Manager->Bars()->Add();
         bar->SetDockingStyle(dsTop);
         bar->SetVisible(true);
         bar->ItemLinks()->AddItemLink(c);
         Form->Show();
         Pump();
         return c;
       }},
  };
  for (const auto& [way, make] : ways) {
    SCOPED_TRACE(way);
    TCaptionedDateCombo* c = make();
    Integer changes = 0;
    c->SetOnChange([&](TObject*) { ++changes; });
    EXPECT_EQ(c->DateValue(), Date());
    EXPECT_EQ(changes, 0);  // the start date is no change the program hears of
    ASSERT_EQ(c->Given.size(), 1u);
    EXPECT_EQ(c->Given[0], c->FormatComboDate(Date()));
    EXPECT_EQ(c->Caption(), "On " + c->Text());
    EXPECT_EQ(c->DateOnStart(), bdsToday);
    EXPECT_EQ(c->Given.size(), 1u);
    c->SetDateValue(Date() + 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c->Caption(), "On " + c->Text());
  }
  // A text the program gives before any use is the start: today's is not put over it.
  auto* c = new TCaptionedDateCombo(Form);
  c->SetDateValue(EncodeDate(2024, 2, 29));
  EXPECT_EQ(c->Given, std::vector<String>{c->FormatComboDate(EncodeDate(2024, 2, 29))});
  EXPECT_EQ(c->DateValue(), EncodeDate(2024, 2, 29));
}

// Dates are read in the locale's order; full stops separate them in any locale.
TEST_F(BarDateItemsTest, TextsWithFullStopsReadInEveryLocale) {
  struct Case {
    bool FullStopLocale;
    const char* Typed;
    TDateTime Date;
  } cases[] = {
      {false, "3.12.2026", EncodeDate(2026, 3, 12)},
      {true, "17.03.2026", EncodeDate(2026, 3, 17)},
      {true, "Tue 17.3.2026", EncodeDate(2026, 3, 17)},
      {true, "17/03/2026", EncodeDate(2026, 3, 17)},  // slashes read in every locale, as points and blanks do
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    SetLocaleProvider(c.FullStopLocale ? std::make_unique<TFullStopDateLocale>()
                                       : std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
    Combo->SetText(c.Typed);
    EXPECT_EQ(Combo->DateValue(), c.Date);
    // the combo's own text of a date reads back as that date
    Combo->SetDateValue(EncodeDate(2026, 11, 5));
    EXPECT_EQ(Combo->DateValue(), EncodeDate(2026, 11, 5)) << Combo->Text();
  }
  SetLocaleProvider(nullptr);
  UpdateFormatSettings();
}

TEST_F(BarDateItemsTest, RangeKeepsItsOrderAndClampsTheDate) {
  const TDateTime lo = EncodeDate(2026, 1, 10), hi = EncodeDate(2026, 1, 20);
  Combo->SetMinDate(lo);  // above a MaxDate of 0: becomes it
  EXPECT_EQ(Combo->MinDate(), 0);
  Combo->SetMaxDate(hi);
  Combo->SetMinDate(lo);
  EXPECT_EQ(Combo->MinDate(), lo);
  Combo->SetDateValue(EncodeDate(2026, 2, 1));
  EXPECT_EQ(Combo->DateValue(), hi);
  Combo->SetDateValue(NullDate);  // with a range, no date becomes the lower bound
  EXPECT_EQ(Combo->DateValue(), lo);
  Combo->SetMaxDate(EncodeDate(2026, 1, 5));  // below MinDate: becomes it
  EXPECT_EQ(Combo->MaxDate(), lo);
}

// Written lower bound first, the range is read whole: the lower bound is not clipped against an
// upper bound that is not read yet.
TEST_F(BarDateItemsTest, AStoredRangeSurvivesALoad) {
  const String text =
      "object F: TDateItemsForm\n  object M: TdxBarManager\n    object D: TdxBarDateCombo\n"
      "      Category = 0\n      DateOnStart = bdsCustom\n      MinDate = 46054\n      MaxDate = 46082\n"
      "      Text = '1/2/2026'\n    end\n  end\nend\n";
  std::unique_ptr<TForm> f(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  auto* d = static_cast<TdxBarDateCombo*>(f->FindComponent("D"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->MinDate(), 46054);
  EXPECT_EQ(d->MaxDate(), 46082);
  EXPECT_EQ(d->DateValue(), 46054);  // 2 January is clamped up to 1 February
  // written again and read back
  std::unique_ptr<TForm> g(static_cast<TForm*>(ReadComponentFromText(WriteComponentToText(f.get()), nullptr)));
  auto* d2 = static_cast<TdxBarDateCombo*>(g->FindComponent("D"));
  EXPECT_EQ(d2->MinDate(), 46054);
  EXPECT_EQ(d2->MaxDate(), 46082);
}

TEST_F(BarDateItemsTest, GridStartsAWeekEarlierAndPlacesTheFirstByTheLocalesWeek) {
  TdxBarDateNavigator* n = Combo->Navigator();
  struct Case {
    Integer FirstDay;  // 0 Sunday, 1 Monday
    TDateTime Month;
    Integer Column;     // of the month's 1st
    Integer Before;     // days shown before the 1st
  } cases[] = {
      {1, EncodeDate(2026, 2, 1), 6, 6},  // a Sunday under a Monday-first week: last column
      {0, EncodeDate(2026, 2, 1), 0, 7},  // on the week's first day: a whole week before
      {1, EncodeDate(2026, 6, 1), 0, 7},  // a Monday under a Monday-first week
      {1, EncodeDate(2026, 1, 1), 3, 3},  // a Thursday
  };
  for (const Case& c : cases) {
    SetDateFirstDayOfWeek(c.FirstDay);
    n->SetFirstDate(c.Month + 10);
    EXPECT_EQ(n->FirstDate(), c.Month);
    EXPECT_EQ(TdxBarDateNavigator::DayColumn(c.Month), c.Column);
    EXPECT_EQ(n->FirstVisibleDate(), c.Month - c.Before);
    EXPECT_EQ(n->LastVisibleDate(), n->FirstVisibleDate() + 41);
    // the 1st's cell is in the first row, in its column
    TRect days = n->DaysRect();
    TPoint cell{days.left + c.Column * n->ColWidth() + 2, days.top + (c.Before == 7 ? n->RowHeight() : 0) + 2};
    EXPECT_EQ(n->DateAtPoint(cell), c.Month);
  }
}

TEST_F(BarDateItemsTest, HoldingAnArrowScrollsEvery170ms) {
  TdxBarDateNavigator* n = ShowNavigator(EncodeDate(2026, 5, 1));
  TPoint next = Centre(n, n->NextArrowRect());
  FDisplay.MoveMouse(next.x, next.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 6, 1));
  AdvanceClock(169);
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 6, 1));
  AdvanceClock(1);
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 7, 1));
  AdvanceClock(170);
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 8, 1));
  // off the arrow the ticks do nothing
  TPoint cap = Centre(n, n->MonthCaptionRect());
  FDisplay.MoveMouse(cap.x, cap.y);
  AdvanceClock(340);
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 8, 1));
  FDisplay.Release();
  Pump();
  EXPECT_EQ(n->ScrollTimer(), 0u);
  // the previous arrow goes back
  TPoint prev = Centre(n, n->PrevArrowRect());
  FDisplay.Click(prev.x, prev.y);
  Pump();
  EXPECT_EQ(n->FirstDate(), EncodeDate(2026, 7, 1));
}

TEST_F(BarDateItemsTest, MonthListScrollsFasterTheFartherBelowItTheCursorIs) {
  TdxBarDateNavigator* n = ShowNavigator(EncodeDate(2026, 5, 1));
  TPoint cap = Centre(n, n->MonthCaptionRect());
  FDisplay.MoveMouse(cap.x, cap.y);
  FDisplay.Press();
  Pump();
  TAMonthListBox* list = n->MonthList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TopDate(), EncodeDate(2026, 2, 1));  // May in the middle of seven rows
  RECT lr{};
  GetWindowRect(list->Handle(), &lr);
  TPoint origin = list->ClientToScreen(TPoint{0, 0});
  Integer bottom = origin.y + list->ClientHeight();
  struct Case {
    Integer Below;  // pixels below the list's last row
    UINT Interval;
  } cases[] = {{1, 500}, {12, 250}, {24, 100}, {36, 50}, {120, 50}};
  for (const Case& c : cases) {
    FDisplay.MoveMouse(cap.x, bottom + c.Below - 1);
    Pump();
    TDateTime top = list->TopDate();
    AdvanceClock(c.Interval - 1);
    Pump();
    EXPECT_EQ(list->TopDate(), top) << c.Below;
    AdvanceClock(1);
    Pump();
    EXPECT_EQ(list->TopDate(), ShiftMonthsForTest(top, 1)) << c.Below;
  }
  // above the list it goes back; on a row it stops and highlights it
  FDisplay.MoveMouse(cap.x, origin.y - 1);
  Pump();
  TDateTime top = list->TopDate();
  AdvanceClock(500);
  Pump();
  EXPECT_EQ(list->TopDate(), ShiftMonthsForTest(top, -1));
  FDisplay.MoveMouse(cap.x, origin.y + list->RowHeight() * 2 + 1);
  Pump();
  EXPECT_EQ(list->TimerId(), 0u);
  EXPECT_EQ(list->Highlighted(), 2);
  TDateTime chosen = list->HighlightedMonth();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(n->MonthList(), nullptr);
  EXPECT_EQ(n->FirstDate(), chosen);
}

// "+" and "-" typed in the edit step the edited date; while the calendar is open they go to the
// calendar and leave the date as it is.
TEST_F(BarDateItemsTest, PlusAndMinusStepTheDateOnlyWhileTheCalendarIsClosed) {
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->ItemLinks()->AddItemLink(Combo);
  bar->SetVisible(true);
  const TDateTime d = EncodeDate(2026, 3, 17);
  Combo->SetDateValue(d);
  Form->Show();
  Pump();
  auto* c = dynamic_cast<TdxBarDateComboControl*>(Combo->Links(0)->Control());
  ASSERT_NE(c, nullptr);
  c->CalcDrawParams(true);
  c->CalcPartRects(c->Bounds());
  const TRect value = c->EditParams().Parts[0];
  TPoint at = bar->GetBarControl()->ClientToScreen(TPoint{value.left + 10, (value.top + value.bottom) / 2});
  FDisplay.Click(at.x, at.y);
  Pump();
  ASSERT_TRUE(c->Editing());
  FDisplay.Type("+");
  Pump();
  EXPECT_EQ(c->EditedDate(), d + 1);
  FDisplay.Key(VK_F4);
  Pump();
  TdxBarDateNavigator* n = Combo->Navigator();
  ASSERT_TRUE(n->HandleAllocated() && IsWindowVisible(n->Handle()));
  for (const char* typed : {"+", "-", "-"}) {
    FDisplay.Type(typed);
    Pump();
    EXPECT_EQ(c->EditedDate(), d + 1) << typed;
  }
  FDisplay.Key(VK_F4);
  Pump();
  EXPECT_FALSE(n->HandleAllocated() && IsWindowVisible(n->Handle()));
  ASSERT_TRUE(c->Editing());
  FDisplay.Type("-");
  Pump();
  EXPECT_EQ(c->EditedDate(), d);
}

TEST_F(BarDateItemsTest, DropDownPicksADateAndItsButtons) {
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->ItemLinks()->AddItemLink(Combo);
  bar->SetVisible(true);
  Combo->SetDateValue(NullDate);
  Form->Show();
  Pump();
  auto* c = dynamic_cast<TdxBarDateComboControl*>(Combo->Links(0)->Control());
  ASSERT_NE(c, nullptr);
  c->CalcDrawParams(true);
  c->CalcPartRects(c->Bounds());
  TRect b = c->EditParams().Parts[3];
  TdxBarControl* w = bar->GetBarControl();
  TPoint arrow = w->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  FDisplay.Click(arrow.x, arrow.y);
  Pump();
  TdxBarDateNavigator* n = Combo->Navigator();
  ASSERT_TRUE(n->HandleAllocated() && IsWindowVisible(n->Handle()));
  EXPECT_EQ(n->SelectionStart(), Date());  // no date: opens on today
  RECT nr{};
  GetWindowRect(n->Handle(), &nr);
  SaveScreen(TRect{0, 0, 600, nr.bottom + 10}, "date_combo_dropped");
  // the 15th of the shown month
  AdvanceClock(GetDoubleClickTime() + 1);
  TDateTime first = n->FirstDate();
  TDateTime target = first + 14;
  TRect days = n->DaysRect();
  Integer k = static_cast<Integer>(target - n->FirstVisibleDate());
  TPoint cell = n->ClientToScreen(
      TPoint{days.left + (k % 7) * n->ColWidth() + n->ColWidth() / 2, days.top + (k / 7) * n->RowHeight() + n->RowHeight() / 2});
  FDisplay.Click(cell.x, cell.y);
  Pump();
  EXPECT_EQ(Combo->DateValue(), target);
  EXPECT_FALSE(n->HandleAllocated() && IsWindowVisible(n->Handle()));
  // opened again, Clear empties the date
  AdvanceClock(GetDoubleClickTime() + 1);
  c = dynamic_cast<TdxBarDateComboControl*>(Combo->Links(0)->Control());
  ASSERT_NE(c, nullptr);
  c->SetDroppedDown(true);
  Pump();
  AdvanceClock(GetDoubleClickTime() + 1);
  ASSERT_TRUE(n->HandleAllocated() && IsWindowVisible(n->Handle()));
  TPoint clear = Centre(n, n->ClearButtonRect());
  FDisplay.Click(clear.x, clear.y);
  Pump();
  EXPECT_EQ(Combo->Text(), "");
}

// The drop-down keeps one pixel of frame inside its window's border: a sunken edge in the
// raised looks, a shadow line alone in the flat one.
TEST_F(BarDateItemsTest, DroppedCalendarHasItsOnePixelFrame) {
  struct Case {
    TdxBarManagerStyle Style;
    Integer OuterBorder;  // the window's own frame around it
    Integer BottomRight;  // colour index of the frame's bottom right pixel
  } cases[] = {{bmsStandard, GetSystemMetrics(SM_CXDLGFRAME), COLOR_BTNHIGHLIGHT},
               {bmsFlat, 0, COLOR_BTNSHADOW}};
  Form->Show();
  for (const Case& k : cases) {
    Manager->SetStyle(k.Style);
    auto* combo = static_cast<TdxBarDateCombo*>(Manager->AddItem(TdxBarDateCombo::StaticClass()));
    combo->SetWidth(160);
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetDockingStyle(dsTop);
    bar->ItemLinks()->AddItemLink(combo);
    bar->SetVisible(true);
    Pump();
    auto* c = dynamic_cast<TdxBarDateComboControl*>(combo->Links(0)->Control());
    ASSERT_NE(c, nullptr);
    c->SetDroppedDown(true);
    Pump();
    TdxBarDateNavigator* n = combo->Navigator();
    ASSERT_TRUE(n->HandleAllocated() && IsWindowVisible(n->Handle())) << k.Style;
    RECT w{};
    GetWindowRect(n->Handle(), &w);
    TPoint o = n->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(o.x - w.left, k.OuterBorder + 1) << k.Style;
    EXPECT_EQ(w.bottom - (o.y + n->ClientHeight()), k.OuterBorder + 1) << k.Style;
    auto at = [&](Integer X, Integer Y) {
      uint32_t p = FDisplay.ScreenPixel(X, Y);
      return COLORREF(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    };
    EXPECT_EQ(at(o.x - 1, o.y - 1), GetSysColor(COLOR_BTNSHADOW)) << k.Style;
    EXPECT_EQ(at(o.x + n->ClientWidth(), o.y + n->ClientHeight()), GetSysColor(k.BottomRight)) << k.Style;
    c->SetDroppedDown(false);
    Pump();
    delete bar;
    delete combo;
    Pump();
  }
}

}  // namespace
