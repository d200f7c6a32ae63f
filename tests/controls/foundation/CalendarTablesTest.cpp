/*
 * Checks the calendar tables against known dates: conversion both ways, eras, month and year
 * steps, week numbers, month lengths and the parsing of typed fields. Expected days are written as
 * Gregorian dates through G, so the other calendars are measured against the Gregorian table.
 * Tables are built directly or through CreateCalendarTable, whose number selects the calendar.
 * Answers that depend on user settings come from the fixture's test locale, which some tests
 * change halfway to see the answer follow. The Hijri and Hebrew tables are also walked day by day
 * over their whole range.
 */
#include "TestLocale.h"
#include "cxDateUtils.h"
#include "cxGeometry.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Midnight of a Gregorian date as a TDateTime, computed by a temporary table of its own.
TDateTime G(Integer y, Integer m, Integer d) { return TcxGregorianCalendarTable().ValueOf(y, m, d); }

class CalendarTest : public ::testing::Test {
protected:
  // Has to be declared before Scope. Members are initialized in this order, and Scope's
  // constructor fills in the pointer, which the tests then use without setting it.
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
};

// The fields y, m and d are a Gregorian date, and era and year are what the table should make of
// it. The era is a position counted from 0, so the fourth era is 3.
struct EraCase {
  const char* name;
  Integer calendar;
  Integer y, m, d;
  Integer era, year;
};

TEST_F(CalendarTest, EraCalendarsPutDatesIntoTheirEras) {
  const EraCase cases[] = {
      {"last day of the third era", 3, 1989, 1, 7, 2, 64},
      {"first day of the fourth era", 3, 1989, 1, 8, 3, 1},
      {"second era, first year", 3, 1912, 8, 1, 1, 1},
      {"Taiwan", 4, 2024, 5, 1, 0, 113},
      {"Korean", 5, 2024, 5, 1, 0, 4357},
      {"Thai", 7, 2024, 5, 1, 0, 2567},
  };
  for (const EraCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TcxCustomCalendarTable> t(CreateCalendarTable(c.calendar));
    TcxCalendarDateTime r = t->CalendarDateOf(G(c.y, c.m, c.d));
    EXPECT_EQ(c.era, r.Era);
    EXPECT_EQ(c.year, r.Year);
    // Month and day stay those of the Gregorian date in these calendars and just the year is
    // counted differently: 2024 is 2024 - 1911 = 113 for Taiwan, 2024 + 2333 = 4357 for Korea and
    // 2024 + 543 = 2567 for Thailand.
    EXPECT_EQ(c.m, r.Month);
    EXPECT_EQ(c.d, r.Day);
    EXPECT_EQ(G(c.y, c.m, c.d), t->ValueOf(r));
  }
}

TEST_F(CalendarTest, DateComponentsInATablesCalendarOrTheGregorian) {
  std::unique_ptr<TcxCustomCalendarTable> japanese(CreateCalendarTable(3)), hijri(CreateCalendarTable(6));
  TcxCalendarDateTime h = hijri->CalendarDateOf(G(1993, 3, 1));
  // A null table means the Gregorian calendar. The Japanese year is 5 because 1989 is year 1 of
  // its era. The Hijri values are taken from the table itself, so that case checks the choice of
  // component and not the conversion.
  const struct {
    TcxCustomCalendarTable* table;
    Integer year, month, day;
  } cases[] = {{nullptr, 1993, 3, 1}, {japanese.get(), 5, 3, 1}, {hijri.get(), h.Year, h.Month, h.Day}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.year, DateComponent(0, c.table, G(1993, 3, 1)));
    EXPECT_EQ(c.month, DateComponent(1, c.table, G(1993, 3, 1)));
    EXPECT_EQ(c.day, DateComponent(2, c.table, G(1993, 3, 1)));
  }
  EXPECT_NE(3, h.Month);  // the Hijri case says something only when its month differs
  // The components are 0 for the year, 1 for the month and 2 for the day. Number 3 names none of
  // them and gives 0.
  EXPECT_EQ(0, DateComponent(3, nullptr, G(1993, 3, 1)));
}

TEST_F(CalendarTest, JapaneseYearStepCrossesBackIntoThePreviousEra) {
  TcxJapaneseCalendarTable t;
  // The date lies in year 1 of the second era, which began on 30 July 1912. A year earlier is
  // therefore not year 0 of that era but year 44 of the first one, 1911 - 1867.
  TDateTime v = t.AdvanceYears(G(1912, 8, 1), -1);
  EXPECT_EQ(G(1911, 8, 1), v);
  TcxCalendarDateTime r = t.CalendarDateOf(v);
  EXPECT_EQ(0, r.Era);
  EXPECT_EQ(44, r.Year);
  // Year bounds hold for every era alike.
  EXPECT_TRUE(t.YearInRange(0, 100));
  // A record that is no date gives the lower bound.
  TcxCalendarDateTime bad{3, 1, 2, 30};
  EXPECT_EQ(t.LowerDateBound(), t.ValueOf(bad));
  EXPECT_EQ(t.LowerDateBound(), t.AdvanceMonths(bad, 1));
}

TEST_F(CalendarTest, JapaneseStepsBeforeTheFirstEraStopAtTheLowerBound) {
  TcxJapaneseCalendarTable t;
  // The table begins on 8 September 1868. A year back from 1 March 1869 and four months back from
  // 8 December 1868 both land before that day and are held at it.
  struct {
    const char* name;
    TDateTime from;
    Integer months, years;
  } cases[] = {
      {"a year back from the second year", G(1869, 3, 1), 0, -1},
      {"a month back from the first day", G(1868, 9, 8), -1, 0},
      {"months back into the summer before", G(1868, 12, 8), -4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime v = c.years ? t.AdvanceYears(c.from, c.years) : t.AdvanceMonths(c.from, c.months);
    EXPECT_EQ(t.LowerDateBound(), v);
  }
  // A date before the first era is the same day read in the base era, as a value decodes.
  Integer year = 1, era = 0;
  // Changes year and era in place. 8 August of the first era's year 1 lies a month before that era
  // began, so the pair has to become the one CalendarDateOf gives for the same day.
  t.ResolveDateEra(year, era, 8, 8);
  TcxCalendarDateTime r = t.CalendarDateOf(G(1868, 8, 8));
  EXPECT_EQ(r.Era, era);
  EXPECT_EQ(r.Year, year);
  // Dates inside the eras still move between them.
  EXPECT_EQ(G(1989, 2, 7), t.AdvanceMonths(G(1989, 1, 7), 1));
  EXPECT_EQ(G(1868, 10, 8), t.AdvanceMonths(G(1868, 11, 8), -1));
}

// A month or year step past either end of a table stops at that end, in every table.
TEST_F(CalendarTest, StepsPastTheEndOfATableStopAtThatEnd) {
  struct {
    const char* name;
    bool fromLast;
    Integer months, years;
  } steps[] = {
      {"next month after the last day", true, 1, 0},      {"next year after the last day", true, 0, 1},
      {"a long step forward", false, 0, 20000},           {"many months forward", false, 240000, 0},
      {"month before the first day", false, -1, 0},       {"year before the first day", false, 0, -1},
      {"a long step back", true, 0, -20000},              {"many months back", true, -240000, 0},
  };
  for (Integer calendar : {1, 3, 4, 5, 6, 7, 8}) {
    std::unique_ptr<TcxCustomCalendarTable> t(CreateCalendarTable(calendar));
    for (const auto& s : steps) {
      SCOPED_TRACE(testing::Message() << "calendar " << calendar << ": " << s.name);
      TDateTime from = s.fromLast ? t->UpperDateBound() : t->LowerDateBound();
      // One of the two counts is 0 in every row, so the sign of the sum gives the direction.
      bool forward = s.months + s.years > 0;
      TDateTime v = 0;
      // The step must neither throw nor run past the end. A nonzero years picks the year step,
      // otherwise the months are used.
      ASSERT_NO_THROW(v = s.years ? t->AdvanceYears(from, s.years) : t->AdvanceMonths(from, s.months));
      EXPECT_EQ(forward ? t->UpperDateBound() : t->LowerDateBound(), v);
    }
  }
}

TEST_F(CalendarTest, JapaneseDaysCountInTheirOwnEra) {
  TcxJapaneseCalendarTable t;
  // 1904 and 1988 are leap years, though the same era years of the last era are not.
  const std::pair<TDateTime, Integer> days[] = {
      {G(1904, 3, 1), 61}, {G(1988, 12, 31), 366}, {G(1989, 12, 31), 365}, {G(2024, 3, 1), 61}};
  // 1 March of a leap year is day 31 + 29 + 1 = 61. 31 December 1989 is day 365 although the
  // fourth era began on 8 January: days are counted from 1 January and not from the start of the
  // era.
  for (auto [date, day] : days) EXPECT_EQ(day, t.DayInYear(date)) << date;
  // The era's own year number says nothing about leap years, so 29 February has to be judged by
  // the Gregorian year. 7 September 1868 is refused as the day before the table begins.
  const std::pair<TDateTime, bool> inRange[] = {
      {G(1904, 2, 29), true}, {G(1988, 2, 29), true}, {G(2024, 2, 29), true}, {G(1868, 9, 7), false}};
  for (auto [date, in] : inRange) EXPECT_EQ(in, t.ValueInRange(date)) << date;
}

TEST_F(CalendarTest, EraTablesAreJapaneseTablesWithTheirOwnBounds) {
  // The year bounds follow from the shift to the Gregorian year. The upper end is 9999 in each
  // table, giving 9999 - 1988 = 8011 for the Japanese, 9999 - 1911 = 8088 for Taiwan, 9999 + 2333
  // = 12332 for the Korean and 9999 + 543 = 10542 for the Thai table.
  struct {
    Integer calendar;
    bool taiwan;
    Integer baseEraNumber, lowerYear, upperYear;
    TDateTime lower;
  } cases[] = {
      {3, false, 4, 1, 8011, G(1868, 9, 8)},
      {4, true, 1, 1, 8088, G(1912, 1, 1)},
      {5, false, 0, 2334, 12332, G(1, 1, 1)},
      {7, false, 0, 544, 10542, G(1, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calendar);
    std::unique_ptr<TcxCustomCalendarTable> t(CreateCalendarTable(c.calendar));
    EXPECT_NE(nullptr, dynamic_cast<TcxJapaneseCalendarTable*>(t.get()));
    // Only the Taiwan table is one: the Korean and Thai tables descend from the Japanese table.
    EXPECT_EQ(c.taiwan, dynamic_cast<TcxTaiwanCalendarTable*>(t.get()) != nullptr);
    EXPECT_EQ(c.baseEraNumber, t->BaseEra()->EraNumber);
    EXPECT_EQ(c.lowerYear, t->LowerYearBound());
    EXPECT_EQ(c.upperYear, t->UpperYearBound());
    EXPECT_EQ(c.lower, t->LowerDateBound());
    EXPECT_EQ(G(9999, 12, 31), t->UpperDateBound());
  }
}

TEST_F(CalendarTest, TableFactoryAndGregorianFamily) {
  // Each pair is the number asked for and the identifier the table then reports. The numbers 0 and
  // 13 lie outside the known types and fall back to the Gregorian table, 1.
  const std::pair<Integer, CALID> ids[] = {{1, 1}, {2, 2}, {9, 9}, {12, 12}, {3, 3}, {4, 4},
                                           {5, 5}, {6, 6}, {7, 7}, {8, 8}, {0, 1}, {13, 1}};
  for (auto [type, id] : ids) {
    std::unique_ptr<TcxCustomCalendarTable> t(CreateCalendarTable(type));
    EXPECT_EQ(id, t->CalendarIdentifier()) << type;
    EXPECT_EQ(id == 1 || id == 2 || id >= 9, IsGregorianCalendar(t.get())) << type;
  }
  // The user calendar comes from the locale.
  EXPECT_TRUE(IsGregorianCalendar(nullptr));
  // Type 8 is the Hebrew calendar. A null table stands for the user's calendar here, so the same
  // call that returned true above now returns false.
  Locale->Set(LOCALE_ICALENDARTYPE, "8");
  EXPECT_EQ(8, UserCalendarType());
  EXPECT_FALSE(IsGregorianCalendar(nullptr));
  std::unique_ptr<TcxCustomCalendarTable> user(CreateUserCalendarTable());
  EXPECT_EQ(3, user->AlgorithmKind());
}

TEST_F(CalendarTest, GregorianMonthAndYearSteps) {
  TcxGregorianCalendarTable t;
  // A day the target month lacks becomes its last day, so 31 January goes to 28 or 29 February.
  // Thirteen months back from January 2023 cross two year ends and reach December 2021.
  struct {
    TDateTime from;
    Integer months, years;
    TDateTime to;
  } cases[] = {
      {G(2023, 1, 31), 1, 0, G(2023, 2, 28)},  {G(2024, 1, 31), 1, 0, G(2024, 2, 29)},
      {G(2023, 3, 31), -1, 0, G(2023, 2, 28)}, {G(2023, 1, 15), -13, 0, G(2021, 12, 15)},
      {G(2023, 11, 30), 14, 0, G(2025, 1, 30)}, {G(2024, 2, 29), 0, 1, G(2025, 2, 28)},
      {G(100, 3, 1), -3, 0, G(100, 1, 1)},    // clamped to the lower bound
  };
  for (const auto& c : cases) {
    TDateTime v = c.years ? t.AdvanceYears(c.from, c.years) : t.AdvanceMonths(c.from, c.months);
    EXPECT_EQ(c.to, v) << c.from << " " << c.months << " " << c.years;
  }
  // The time of day survives a step, also before 30 December 1899.
  TDateTime noon = t.ValueOf(1800, 1, 31, 12, 0, 0, 0);
  // A negative TDateTime keeps its time as the size of the fraction, so -1.5 is noon on 29
  // December 1899. A step that changes the day has to take the time apart first and put it back
  // afterwards.
  TcxCalendarDateTime r = t.CalendarDateOf(t.AdvanceMonths(noon, 1));
  EXPECT_EQ(1800, r.Year);
  EXPECT_EQ(2, r.Month);
  EXPECT_EQ(28, r.Day);
  EXPECT_EQ(12, r.Hour);
  EXPECT_EQ(G(2023, 1, 8), t.AdvanceWeeks(G(2023, 1, 1), 1));
}

TEST_F(CalendarTest, GregorianWeeks) {
  // A firstDay of 0 is Sunday and 1 is Monday. Rule 1 counts from the week holding 1 January, rule
  // 2 from the first full week and rule 3 from the first week with four days in the year. Monday
  // 30 December 2024 shares its week with five days of January, so rules 1 and 3 give week 1,
  // while rule 2 still counts it as week 53.
  struct {
    Integer firstDay, rule;
    TDateTime date;
    Integer week;
  } cases[] = {
      {1, 3, G(2021, 1, 3), 1},  // days before the first week count as week 1
      {1, 1, G(2024, 12, 30), 1}, {1, 3, G(2024, 12, 30), 1}, {1, 2, G(2024, 12, 30), 53},
      {0, 1, G(2024, 1, 1), 1},   {0, 1, G(2024, 1, 7), 2},   {1, 3, G(2021, 1, 4), 1},
      {1, 3, G(2020, 12, 31), 53},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.week, GregorianWeekNumber(c.firstDay, c.rule, c.date)) << c.date << " rule " << c.rule;
  // Rule 0 asks the locale (0 = week of 1 January).
  EXPECT_EQ(1, GregorianWeekNumber(1, 0, G(2024, 12, 30)));
  // The locale numbers the rules from 0 and the function from 1. The locale's 1 is therefore rule
  // 2, and the same date moves from week 1 to week 53.
  Locale->Set(LOCALE_IFIRSTWEEKOFYEAR, "1");
  EXPECT_EQ(53, GregorianWeekNumber(1, 0, G(2024, 12, 30)));

  TcxGregorianCalendarTable t;
  EXPECT_EQ(52, t.WholeWeeksInYear(2015));
  EXPECT_EQ(53, t.WholeWeeksInYear(2016));
  // Weeks start by calendar type: 9 Monday, 10 Saturday, others Sunday.
  const std::pair<Integer, Integer> starts[] = {{1, 0}, {2, 0}, {9, 1}, {10, 6}, {11, 1}, {12, 1}};
  for (auto [type, day] : starts) {
    t.SetGregorianType(type);
    EXPECT_EQ(day, t.DefaultWeekStartDay()) << type;
  }
  // The loop leaves the type at 12, whose weeks start on Monday. Type 1 brings back Sunday for the
  // WeekStart call that names no day.
  t.SetGregorianType(1);
  // 3 January 2024 is a Wednesday: its week starts on Sunday 31 December 2023.
  EXPECT_EQ(G(2023, 12, 31), t.WeekStart(G(2024, 1, 3)));
  EXPECT_EQ(G(2024, 1, 1), t.WeekStart(1, G(2024, 1, 3)));
  EXPECT_EQ(G(2024, 1, 1), WeekStartContaining(G(2024, 1, 1), 1));
  // First day 2 is Tuesday. 1 January 2024 is a Monday, so it ends a week that began on 26
  // December.
  EXPECT_EQ(G(2023, 12, 26), WeekStartContaining(G(2024, 1, 1), 2));
}

TEST_F(CalendarTest, TwoDigitYears) {
  TcxGregorianCalendarTable t;
  // Two digits fall into the hundred years that end with 2029, so 29 is 2029 and 30 is 1930. Three
  // digits or more are taken as they stand.
  const std::pair<const char*, Integer> cases[] = {{"5", 2005}, {"29", 2029}, {"30", 1930}, {"123", 123}, {"2024", 2024}};
  for (auto [text, year] : cases) EXPECT_EQ(year, t.ParseYearNumber(text)) << text;
  // Moves the end of that window to 2049, after which 50 is the first number to fall into the
  // 1900s.
  Locale->CalendarItems[{CAL_GREGORIAN, CAL_ITWODIGITYEARMAX}] = "2049";
  EXPECT_EQ(2049, t.ParseYearNumber("49"));
  EXPECT_EQ(1950, t.ParseYearNumber("50"));
  EXPECT_THROW(t.ParseYearNumber("1x"), EConvertError);
  EXPECT_THROW(t.ParseDayNumber(""), EConvertError);
  // Month names are matched without regard to case, in full or in their short form, and plain
  // numbers are accepted as well.
  EXPECT_EQ(3, t.ParseMonthNumber(2024, "MARCH"));
  EXPECT_EQ(9, t.ParseMonthNumber(2024, "sep"));
  EXPECT_EQ(11, t.ParseMonthNumber(2024, "11"));
}

TEST_F(CalendarTest, HijriTable) {
  TcxHijriCalendarTable t;
  EXPECT_TRUE(t.IsIntercalaryYear(1445));
  // An intercalary year has one day more, and it is added at the end of month 12, which then has
  // 30 days instead of 29.
  EXPECT_EQ(355, t.YearDayCount(1445));
  EXPECT_EQ(354, t.YearDayCount(1444));
  EXPECT_EQ(30, t.MonthDayCount(1445, 12));
  EXPECT_EQ(29, t.MonthDayCount(1444, 12));
  EXPECT_TRUE(t.IsIntercalaryDay(1445, 12, 30));
  EXPECT_EQ(G(622, 7, 18), t.ValueOf(1, 1, 1));
  EXPECT_EQ(G(9999, 12, 31), t.ValueOf(9666, 4, 3));
  TcxCalendarDateTime r = t.CalendarDateOf(G(9999, 12, 31));
  EXPECT_EQ(9666, r.Year);
  EXPECT_EQ(4, r.Month);
  EXPECT_EQ(3, r.Day);
  EXPECT_EQ(6, t.DefaultWeekStartDay());
}

TEST_F(CalendarTest, HijriMonthLengthsOfEveryMonthNumber) {
  TcxHijriCalendarTable t;
  // Only the even months 2 to 12 are short; the last month is long in an intercalary year.
  const Integer cases[][3] = {{1444, 1, 30},  {1444, 2, 29},  {1444, 11, 30}, {1444, 12, 29}, {1445, 12, 30},
                              {1444, 0, 30},  {1444, -2, 30}, {1444, 13, 30}, {1444, 14, 30}, {1444, 16, 30}};
  // Month numbers outside 1 to 12 neither throw nor wrap round: they give 30, even for the even
  // numbers -2, 14 and 16.
  for (const auto& c : cases) EXPECT_EQ(c[2], t.MonthDayCount(c[0], c[1])) << c[0] << "/" << c[1];
}

// Every day of a table's range maps to the next calendar date of the day before and back.
void CheckWholeRange(TcxCustomCalendarTable& t, TDateTime from, TDateTime to) {
  TcxCalendarDateTime prev = t.CalendarDateOf(from);
  EXPECT_EQ(from, t.ValueOf(prev));
  for (TDateTime v = from + 1; v <= to; v += 1) {
    TcxCalendarDateTime r = t.CalendarDateOf(v);
    // A date follows the previous one as the next day of the month, as day 1 of the next month, or
    // as day 1 of month 1 in the next year. For the last two, prev must also have been the last
    // day of its month, so a table that drops a month's final days is caught. MonthCount is asked
    // because a year may have 12 or 13 months.
    bool next = (r.Year == prev.Year && r.Month == prev.Month && r.Day == prev.Day + 1) ||
                (r.Day == 1 && ((r.Year == prev.Year && r.Month == prev.Month + 1) ||
                                (r.Year == prev.Year + 1 && r.Month == 1 && prev.Month == t.MonthCount(prev.Year))) &&
                 prev.Day == t.MonthDayCount(prev.Year, prev.Month));
    if (!next || t.ValueOf(r) != v) {
      ADD_FAILURE() << "at " << v << ": " << r.Year << "/" << r.Month << "/" << r.Day << " after " << prev.Year << "/"
                    << prev.Month << "/" << prev.Day;
      // Stops at the first break, since one shifted date could otherwise fail again on each later
      // day of the range.
      return;
    }
    prev = r;
  }
}

TEST_F(CalendarTest, HijriRangeIsContinuous) {
  TcxHijriCalendarTable t;
  CheckWholeRange(t, t.LowerDateBound(), t.UpperDateBound());
}

TEST_F(CalendarTest, HebrewYearTableMatchesTheTellingRowsAndCounts) {
  // The columns are the Gregorian year, its JanuaryFirstCode and its YearType.
  const Integer telling[][3] = {{1583, 7, 3}, {1584, 17, 3}, {1585, 0, 4}, {2000, 23, 6},
                                {2001, 6, 1}, {2024, 20, 4}, {2239, 24, 6}};
  for (const auto& row : telling) {
    EXPECT_EQ(row[1], HebrewYearRow(row[0]).JanuaryFirstCode) << row[0];
    EXPECT_EQ(row[2], HebrewYearRow(row[0]).YearType) << row[0];
  }
  std::map<Integer, Integer> types, codes;
  for (Integer g = HebrewTableFirstYear; g < HebrewTableFirstYear + HebrewTableRowCount; ++g) {
    ++types[HebrewYearRow(g).YearType];
    ++codes[HebrewYearRow(g).JanuaryFirstCode];
  }
  // The counts add up to 657, one row for each year from 1583 to 2239. A single row with a wrong
  // type changes two of them, so such a slip shows up in years not listed above too.
  EXPECT_EQ((std::map<Integer, Integer>{{1, 64}, {2, 162}, {3, 189}, {4, 103}, {5, 32}, {6, 107}}), types);
  // With 34 different codes, the lowest 0 and the highest 33, every code in between has to occur.
  EXPECT_EQ(34u, codes.size());
  EXPECT_EQ(0, codes.begin()->first);
  EXPECT_EQ(33, codes.rbegin()->first);
  EXPECT_THROW(HebrewYearRow(1582), ERangeError);
}

TEST_F(CalendarTest, HebrewTable) {
  TcxHebrewCalendarTable t;
  // Months are counted from the autumn new year. The first and last days of the table are
  // included: 1 January 1583 falls in 5343 and 29 September 2239 is the last day of 5999.
  struct {
    TDateTime value;
    Integer y, m, d;
  } dates[] = {{G(2024, 10, 3), 5785, 1, 1}, {G(2024, 3, 11), 5784, 7, 1}, {G(2000, 1, 1), 5760, 4, 23},
               {G(1583, 1, 1), 5343, 4, 7},  {G(2239, 9, 29), 5999, 13, 29}};
  for (const auto& c : dates) {
    TcxCalendarDateTime r = t.CalendarDateOf(c.value);
    EXPECT_EQ(c.y, r.Year) << c.value;
    EXPECT_EQ(c.m, r.Month) << c.value;
    EXPECT_EQ(c.d, r.Day) << c.value;
    EXPECT_EQ(c.value, t.ValueOf(c.y, c.m, c.d));
  }
  // Month 7 is the inserted month of 5784, which has 13 months, and an ordinary month in 5785.
  EXPECT_TRUE(t.IsIntercalaryDay(5784, 7, 1));
  EXPECT_FALSE(t.IsIntercalaryDay(5785, 7, 1));
  EXPECT_EQ(383, t.YearDayCount(5784));
  EXPECT_EQ(13, t.MonthCount(5784));
  // The years 5342 and 6000 lie just outside the table. Questions about them answer 0 or false and
  // do not throw.
  EXPECT_EQ(0, t.MonthDayCount(6000, 1));
  EXPECT_EQ(0, t.YearDayCount(5342));
  EXPECT_FALSE(t.IsIntercalaryYear(6000));
  EXPECT_EQ(0, t.HebrewYearType(6000));
  // Values past the table's range are clamped, not walked without end.
  EXPECT_EQ(5999, t.CalendarDateOf(G(2300, 1, 1)).Year);
  // Not even a leap year has a month 14, and such a date gives the lower bound.
  EXPECT_EQ(t.LowerDateBound(), t.ValueOf(5784, 14, 1));
}

TEST_F(CalendarTest, HebrewRangeIsContinuous) {
  TcxHebrewCalendarTable t;
  CheckWholeRange(t, t.LowerDateBound(), std::trunc(t.UpperDateBound()));
}

// A month the year does not have has no name: an empty month field is no month, whatever the year.
TEST_F(CalendarTest, AnEmptyMonthFieldIsNoMonthName) {
  TcxHebrewCalendarTable hebrew;
  TcxHijriCalendarTable hijri;
  const struct {
    const char* name;
    TcxCustomCalendarTable* table;
    Integer year;
  } cases[] = {
      {"Hebrew common year (no month 13)", &hebrew, 5785},
      {"Hebrew leap year", &hebrew, 5784},
      {"Hebrew year outside the table", &hebrew, 6000},
      {"Hijri year outside the table", &hijri, 0},
      {"Hijri year", &hijri, 1445},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.table->ParseMonthNumber(c.year, ""), EConvertError);
  }
}

TEST_F(CalendarTest, HebrewNumerals) {
  // The letters add up to 400 + 300 + 80 + 4 = 784, and the thousands, which are not written, are
  // supplied by the parser.
  TcxHebrewCalendarTable t;
  // tav shin pe dalet; final pe (U+05E3) counts like pe (U+05E4).
  EXPECT_EQ(5784, t.ParseYearNumber("\u05EA\u05E9\u05E4\u05D3"));
  EXPECT_EQ(5784, t.ParseYearNumber("\u05EA\u05E9\u05E3\u05D3"));
  // Tet and vav, 9 + 6.
  EXPECT_EQ(15, t.ParseDayNumber("\u05D8\u05D5"));
  EXPECT_EQ(12, t.ParseDayNumber("12"));
  EXPECT_EQ(0, HebrewLetterValue("abc"));
}

TEST_F(CalendarTest, GregorianArithmetic) {
  Integer y = 2012, m = 1;
  EXPECT_EQ(0, ShiftMonths(y, m, -1));
  EXPECT_EQ(2011, y);
  EXPECT_EQ(12, m);
  y = 2012, m = 11;
  // ShiftMonths changes y and m in place and returns the whole years in the shift, not the change
  // in y. Fourteen months hold one whole year, while November 2012 moves to January 2014, two
  // years on.
  EXPECT_EQ(1, ShiftMonths(y, m, 14));
  EXPECT_EQ(2014, y);
  EXPECT_EQ(1, m);
  y = 2012, m = 3;
  // The return value is cut towards zero: -27 months are -2 years, and the three months left over
  // take March 2010 back to December 2009.
  EXPECT_EQ(-2, ShiftMonths(y, m, -27));
  EXPECT_EQ(2009, y);
  EXPECT_EQ(12, m);
  y = 2012, m = 1;
  PreviousMonth(y, m);
  EXPECT_EQ(2011, y);
  NextMonth(y, m);
  EXPECT_EQ(2012, y);
  EXPECT_EQ(1, m);
  EXPECT_EQ(28, ClampDayOfMonth(2011, 2, 30));
  EXPECT_EQ(29, ClampDayOfMonth(2012, 2, 30));
  EXPECT_EQ(1, ClampDayOfMonth(2011, 2, 0));
  EXPECT_TRUE(IsGregorianLeapYear(2000));
  EXPECT_FALSE(IsGregorianLeapYear(1900));
  EXPECT_EQ(G(100, 1, 1), MinCalendarDate());
  EXPECT_DOUBLE_EQ(0.25, TimePortion(10.25));
  EXPECT_DOUBLE_EQ(10.0, DatePortion(10.25));
}

}  // namespace

namespace {

TEST_F(CalendarTest, ErasCopyAndBelongToTheirList) {
  TcxJapaneseCalendarTable t;
  ASSERT_EQ(4, t.EraList()->Count());
  TcxEra copy;
  // Assign copies the era's values into an object outside the list. Positions start at 0 and era
  // numbers at 1, so position 1 holds era 2. Its YearShift of 1911 makes 1912 its year 1.
  copy.Assign(t.EraList()->EraAt(1));
  EXPECT_EQ(2, copy.EraNumber);
  EXPECT_EQ(1911, copy.YearShift);
  EXPECT_EQ(15, copy.LastEraYear);
  EXPECT_EQ(G(1912, 7, 30), copy.EraStart);
  EXPECT_EQ(copy.EraNumber, t.BaseEra()->EraNumber - 2);
  TcxRect other;
  // An object of an unrelated class cannot be assigned and is refused with an exception.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
  EXPECT_THROW(t.EraList()->EraAt(4), EListError);
  // The era of a Gregorian date; -1 before the first era.
  EXPECT_EQ(0, t.EraOfYear(1900));
  EXPECT_EQ(-1, t.EraOfYear(1800));
  EXPECT_EQ(-1, TcxGregorianCalendarTable().EraOfYear(2000));
  // 2023 is not a leap year, so this is no date at all. It throws, where a year before the first
  // era just gives -1.
  EXPECT_THROW(t.EraOfDate(2023, 2, 29), EConvertError);
}

}  // namespace

namespace {

TEST_F(CalendarTest, LunarWeeksStartOnTheTablesOwnDay) {
  TcxHebrewCalendarTable t;
  // The year 5785 begins on Thursday 3 October 2024, in the week of Sunday 29 September. By rule 1
  // that is week 1 and 20 October opens week 4. By rule 2 the first full week starts on 6 October,
  // so 20 October opens week 3.
  struct {
    TDateTime date;
    Integer rule, week;
  } cases[] = {
      {G(2024, 10, 3), 1, 1},  {G(2024, 10, 3), 2, 1}, {G(2024, 10, 3), 3, 1}, {G(2024, 10, 20), 1, 4},
      {G(2024, 10, 20), 2, 3}, {G(2024, 10, 2), 1, 1},  // the last days of 5784 lie in 5785's first week
      {G(2024, 10, 2), 2, 55},  // a leap year of 383 days
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.week, t.WeekNumberOf(c.date, 1, c.rule)) << c.date << " rule " << c.rule;  // the first day is not used
  EXPECT_EQ(G(2024, 9, 29), t.WeekStart(G(2024, 10, 3)));  // weeks start on Sunday
  EXPECT_EQ(54, t.WholeWeeksInYear(5784));
  TcxHijriCalendarTable h;
  // The Hijri table brings its own first day as well: 5 June 2024 is a Wednesday, and its week
  // goes back to 1 June.
  EXPECT_EQ(6, h.WeekdayIndex(h.WeekStart(G(2024, 6, 5))));  // Saturday
  EXPECT_EQ(1, h.WeekNumberOf(h.ValueOf(1446, 1, 1), 0, 1));
  EXPECT_EQ(50, h.WholeWeeksInYear(1446));
}

}  // namespace
