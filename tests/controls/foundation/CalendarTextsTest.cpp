/*
 * Checks how date text is parsed and how dates, months and day names are turned back into text,
 * under locale settings that the tests fake. Scope installs a test provider for the life of each
 * fixture and leaves it reachable through Locale. A test first writes the settings it needs there,
 * then calls the conversion functions, which take no provider argument and so read them
 * indirectly. Expected dates are built with the Gregorian table, so results from other calendars
 * are compared as plain day values.
 */
#include "TestLocale.h"
#include "cxDateUtils.h"

#include "DateUtils.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

TDateTime Greg(Integer y, Integer m, Integer d) { return TcxGregorianCalendarTable().ValueOf(y, m, d); }

class CalendarTextsTest : public ::testing::Test {
protected:
  // A Japanese user calendar with four platform eras, most recent first.
  void UseJapaneseCalendar(const char* shortDate) {
    Locale->Set(LOCALE_ICALENDARTYPE, "3");
    Locale->Set(LOCALE_SSHORTDATE, shortDate);
    Locale->EraNames = {"EraD", "EraC", "EraB", "EraA"};
    // Matched to EraNames by position: EraD starts in 1989, EraA in 1868. Reorder both lists
    // together.
    Locale->EraOffsets = {"1989", "1926", "1912", "1868"};
    Locale->CalendarItems[{CAL_JAPAN, CAL_ITWODIGITYEARMAX}] = "99";
  }

  // Must stay declared before Scope. Members are initialised in declaration order, so the other
  // way round this nullptr would overwrite the pointer Scope had stored.
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
};

TEST_F(CalendarTextsTest, ParsesEraDates) {
  UseJapaneseCalendar("gg yy/MM/dd");
  ASSERT_EQ(4u, PlatformEraTable().size());
  EXPECT_EQ(1926, EraStartYearOf("EraC"));
  // Part of a name is enough to find an era, but an empty name gives 0 and does not match the
  // first one.
  EXPECT_EQ(1989, EraStartYearOf("D"));
  EXPECT_EQ(0, EraStartYearOf("EraX"));
  EXPECT_EQ(0, EraStartYearOf(""));
  TcxJapaneseCalendarTable t;
  TcxCalendarDateTime r = ParseCalendarText("EraD 5/3/1", &t);
  // Era numbers count up from the oldest, the reverse of the provider's list: EraB is 1 and EraD
  // is 3.
  EXPECT_EQ(3, r.Era);
  EXPECT_EQ(5, r.Year);
  EXPECT_EQ(3, r.Month);
  EXPECT_EQ(1, r.Day);
  EXPECT_EQ(0, r.Hour);
  // Era years count from 1, so year 5 of the era starting in 1989 is 1989 + 5 - 1 = 1993.
  EXPECT_EQ(Greg(1993, 3, 1), t.ValueOf(r));
  // An era an earlier year is counted in.
  r = ParseCalendarText("EraB 14/2/3", &t);
  EXPECT_EQ(1, r.Era);
  EXPECT_EQ(Greg(1925, 2, 3), t.ValueOf(r));
  // An unknown era: the era of 1 January of year 1, none for this table, so the base era.
  r = ParseCalendarText("Other 5/3/1", &t);
  EXPECT_EQ(-1, r.Era);
  EXPECT_EQ(Greg(1993, 3, 1), t.ValueOf(r));
  // A time after a blank.
  r = ParseCalendarText("EraD 5/3/1 12:30", &t);
  EXPECT_EQ(12, r.Hour);
  EXPECT_EQ(30, r.Minute);
  EXPECT_THROW(ParseCalendarText("EraD 5/x/1", &t), EConvertError);
  EXPECT_THROW(ParseCalendarText("EraD 5/3/1 25:99", &t), EConvertError);
  // The whole conversion for the user calendar.
  EXPECT_EQ(Greg(1993, 3, 1), CalendarTextToDate("EraD 5/3/1"));
}

TEST_F(CalendarTextsTest, FieldOrderFollowsThePattern) {
  // The number tells which field leads: 0 month, 1 day, 2 year. An era year "e" counts as a year,
  // while "gg" alone or an empty pattern falls back to 0.
  const std::pair<const char*, Integer> orders[] = {
      {"M/d/yyyy", 0}, {"dd.MM.yyyy", 1}, {"yyyy-MM-dd", 2}, {"ee/MM/dd", 2}, {"gg", 0}, {"", 0}};
  for (auto [pattern, order] : orders) EXPECT_EQ(order, DateOrderOfPattern(pattern)) << pattern;
  TcxGregorianCalendarTable g;
  // A copy, so the patterns set below do not leak into the global settings.
  TFormatSettings s = FormatSettings;
  struct {
    const char* pattern;
    char separator;
    const char* text;
    TDateTime date;
  } cases[] = {
      {"M/d/yyyy", '/', "3/15/2024", Greg(2024, 3, 15)},
      {"d.M.yyyy", '.', "15.3.2024", Greg(2024, 3, 15)},
      {"yyyy-MM-dd", '-', "2024-03-15", Greg(2024, 3, 15)},
      {"d M yyyy", ' ', "15 Mar 2024", Greg(2024, 3, 15)},
      {"MMM d yyyy", ' ', "march 15 24", Greg(2024, 3, 15)},
      {"zz", '/', "3/15/2024", Greg(2024, 3, 15)},  // no D, E, Y or M: month first
  };
  // Each case spells the same day, so only pattern and separator vary. Month names match in short
  // or full form and in lower case, and the two-digit year 24 becomes 2024.
  for (const auto& c : cases) {
    s.ShortDateFormat = c.pattern;
    s.DateSeparator = c.separator;
    TcxCalendarDateTime r = ParseCalendarDateText(c.text, s, &g);
    EXPECT_EQ(c.date, g.ValueOf(r)) << c.text;
  }
  // A missing table: a temporary one of the user calendar.
  s.ShortDateFormat = "M/d/yyyy";
  s.DateSeparator = '/';
  TcxCalendarDateTime r = ParseCalendarDateText("1/2/2003", s, nullptr);
  EXPECT_EQ(2003, r.Year);
}

TEST_F(CalendarTextsTest, NamesAndCaptions) {
  TcxGregorianCalendarTable g;
  String text;
  // Month 13 is out of range and yields empty text, not an error.
  CalendarMonthName(2024, 13, &g, text);
  EXPECT_EQ("", text);
  CalendarMonthName(2024, 3, &g, text);
  EXPECT_EQ("March", text);
  CalendarYearMonthCaption(&g, text, Greg(2024, 3, 15));
  EXPECT_EQ("March 2024", text);
  CalendarYearText(nullptr, text, Greg(2024, 3, 15));
  EXPECT_EQ("2024", text);
  LocaleDayNumberText(text, Greg(2024, 3, 5));
  EXPECT_EQ("5", text);
  Locale->CalendarItems[{CAL_GREGORIAN, CAL_SYEARMONTH}] = "yyyy 'y' MMM";
  CalendarYearMonthCaption(&g, text, Greg(2024, 3, 15));
  EXPECT_EQ("2024 y Mar", text);
  // A platform that cannot format: the fall-backs.
  Locale->FailFormatting = true;
  TcxThaiCalendarTable thai;
  CalendarYearText(&thai, text, Greg(2024, 5, 1));
  // The Thai year is 543 ahead: 2024 + 543 = 2567.
  EXPECT_EQ("2567", text);
  CalendarYearMonthCaption(&thai, text, Greg(2024, 5, 1));
  EXPECT_EQ("May 2567", text);
  LocaleDayNumberText(text, Greg(2024, 3, 5));
  EXPECT_EQ("5", text);
  CalendarDayText(7, &g, text);
  EXPECT_EQ("7", text);
  // On failure the text is also cleared: it still held "7" from the call before.
  EXPECT_FALSE(FormatLocaleDate(text, 0, "d", Greg(2024, 3, 5)));
  EXPECT_EQ("", text);
  CalendarDateTimeText(text, Greg(2024, 3, 5));
  EXPECT_EQ("", text);
}

TEST_F(CalendarTextsTest, DateTimeTexts) {
  String text;
  CalendarDateTimeText(text, Greg(2024, 3, 5));
  EXPECT_EQ("3/5/2024", text);  // midnight: no time
  // The fraction is the time of day, so 0.75 is 18:00.
  CalendarDateTimeText(text, Greg(2024, 3, 5) + 0.75);
  EXPECT_EQ("3/5/2024 " + TimeToStr(0.75), text);
  Locale->Set(LOCALE_SSHORTDATE, "yyyy-MM-dd");
  CalendarDateTimeText(text, Greg(1800, 1, 2));
  EXPECT_EQ("1800-01-02", text);
}

TEST_F(CalendarTextsTest, DayInitials) {
  String text;
  // Valid days run from 1, Monday, to 7, Sunday.
  for (Integer day : {0, 8}) {
    LocaleDayInitial(day, 0, text);
    EXPECT_EQ("", text) << day;
  }
  LocaleDayInitial(1, 0, text);
  EXPECT_EQ("M", text);
  LocaleDayInitial(7, 0, text);
  EXPECT_EQ("S", text);
  // Arabic names are labelled by their last letter; Latin names stay with the first.
  Locale->Set(LOCALE_SSHORTESTDAYNAME1, "\xD8\xA7\xD9\x86");
  // Each of these letters takes two bytes in UTF-8, so the initial must be cut at a character
  // boundary, not after one byte.
  LocaleDayInitial(1, 178, text);
  EXPECT_EQ("\xD9\x86", text);
  LocaleDayInitial(1, 0, text);
  EXPECT_EQ("\xD8\xA7", text);
  LocaleDayInitial(2, 178, text);
  EXPECT_EQ("T", text);
}

// Systems before version 6 have no shortest day names: the initial comes from the abbreviated name.
TEST_F(CalendarTextsTest, DayInitialsFollowTheSystemVersion) {
  // Restores the reported version when the test ends, even by an early exit, so later tests do not
  // see the last case's value.
  struct VersionGuard {
    ~VersionGuard() { SetReportedVersion(6, 1); }
  } guard;
  Locale->Set(LOCALE_SABBREVDAYNAME1 + 2, "Xed");
  Locale->Set(LOCALE_SSHORTESTDAYNAME1 + 2, "We");
  const std::pair<Integer, const char*> cases[] = {{5, "X"}, {6, "W"}, {10, "W"}};
  for (auto [major, initial] : cases) {
    SetReportedVersion(major, 0);
    String text;
    LocaleDayInitial(3, 0, text);
    EXPECT_EQ(initial, text) << major;
  }
}

TEST_F(CalendarTextsTest, Positions) {
  // Positions are byte-based and start at 1. Without a digit the result is one past the end: 4 for
  // "abc", 1 for "".
  const std::tuple<const char*, Integer, Integer> digits[] = {
      {"ab12", 0, 3}, {"ab12", 3, 3}, {"\xC3\xA9x9", 1, 4}, {"abc", 1, 4}, {"", 0, 1}};
  for (auto [text, from, to] : digits) {
    Integer p = from;
    SkipToDigit(text, p);
    EXPECT_EQ(to, p) << text << " " << from;
  }
  Integer p = 2;
  SkipBlanks("a   b", p);
  EXPECT_EQ(5, p);
}

}  // namespace
