/*
 * Checks how typed text becomes a date and how a date becomes text. Words such as today, weekday
 * names and ordinals are worked out from a clock the tests set, with an optional offset in days;
 * other text is read by the locale's date format. The fixture swaps in the fixed clock and a test
 * locale. The shared format controller keeps what it loaded, so a test that changes the locale
 * calls LoadFormats again wherever the loaded formats matter.
 */
#include "TestLocale.h"
#include "cxClasses.h"
#include "cxDateUtils.h"
#include "cxFormats.h"
#include "cxLibraryStrs.h"

#include <gtest/gtest.h>

namespace {

TDateTime Day(Integer y, Integer m, Integer d) { return TcxGregorianCalendarTable().ValueOf(y, m, d); }

TDateTime FixedNow = 0;
// Reads FixedNow at each call, so a test can move today as often as it likes.
TDateTime FixedClock() { return FixedNow; }

class SmartDateTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock belongs to the whole process; the former one is kept so that TearDown can put it
    // back.
    FOldClock = SetDateClock(FixedClock);
    SharedFormatController()->LoadFormats();
  }
  void TearDown() override {
    SetDateClock(FOldClock);
    SharedFormatController()->LoadFormats();
  }
  // The default time is noon, half a day, which tells results that carry the time from those that
  // are whole days.
  void Today(Integer y, Integer m, Integer d, double time = 0.5) { FixedNow = Day(y, m, d) + time; }
  TDateTime Smart(const String& text) {
    TDateTime date = -1;
    EXPECT_TRUE(EvaluateSmartDateText(text, date)) << text;
    return date;
  }

  TTestLocaleProvider* Locale = nullptr;
  // Members are initialised in the order they are declared. The scope is given Locale, which
  // nothing else here sets, so Locale must come first; declared later, its nullptr would overwrite
  // the pointer.
  TLocaleScope Scope{Locale};
  TcxDateClock FOldClock = nullptr;
};

TEST_F(SmartDateTest, WordsAndOffsets) {
  Today(2012, 2, 15);  // a Wednesday
  // An offset that is no number counts as none, and letters after a word are ignored. A weekday is
  // today or the next such day, so Tuesday asked on a Wednesday is six days on. 2012 is a leap
  // year, so eom+1 passes from 29 February to 1 March. Only now keeps the time.
  const std::pair<const char*, TDateTime> cases[] = {
      {"today", Day(2012, 2, 15)},      {"yesterday", Day(2012, 2, 14)}, {"tomorrow", Day(2012, 2, 16)},
      {"eom", Day(2012, 2, 29)},        {"bom", Day(2012, 2, 1)},        {"today+10", Day(2012, 2, 25)},
      {"today + 10", Day(2012, 2, 25)}, {"today-1", Day(2012, 2, 14)},  {"today+x", Day(2012, 2, 15)},
      {"today+", Day(2012, 2, 15)},     {"  TODAY  ", Day(2012, 2, 15)}, {"todayx", Day(2012, 2, 15)},
      {"Wednesday", Day(2012, 2, 15)},  {"thursday", Day(2012, 2, 16)},  {"Tuesday", Day(2012, 2, 21)},
      {"eom+1", Day(2012, 3, 1)},       {"now", Day(2012, 2, 15) + 0.5}, {"now-2", Day(2012, 2, 13) + 0.5},
  };
  for (auto [text, date] : cases) EXPECT_EQ(date, Smart(text)) << text;
  TDateTime date = 7;
  EXPECT_FALSE(EvaluateSmartDateText("2/3/2012", date));
  EXPECT_FALSE(EvaluateSmartDateText("", date));
}

TEST_F(SmartDateTest, WeekdaysLookAhead) {
  Today(2024, 6, 1);  // a Saturday
  EXPECT_EQ(Day(2024, 6, 1), Smart("Saturday"));
  Today(2024, 6, 2);  // a Sunday
  EXPECT_EQ(Day(2024, 6, 8), Smart("Saturday"));
  EXPECT_EQ(Day(2024, 6, 2), Smart("sunday"));
}

TEST_F(SmartDateTest, OrdinalsCountFromTheFirstDayOfTheWeek) {
  Today(2024, 6, 5);  // a Wednesday
  // The locale counts days from Monday as 0 while LocaleFirstDayOfWeek counts from Sunday as 0, so
  // "0" comes back as 1 and "6" as 0.
  Locale->Set(LOCALE_IFIRSTDAYOFWEEK, "0");  // Monday
  SharedFormatController()->LoadFormats();
  EXPECT_EQ(1, LocaleFirstDayOfWeek());
  EXPECT_EQ(2, DayIndexInWeek(Day(2024, 6, 5)));
  // The ordinals stay within the week that holds today: from Monday 3 June to Sunday 9 June. With
  // Sunday as the first day the same Wednesday gives 2 June.
  EXPECT_EQ(Day(2024, 6, 3), Smart("first"));
  EXPECT_EQ(Day(2024, 6, 9), Smart("seventh"));
  EXPECT_EQ(Day(2024, 6, 5), Smart("third"));
  Locale->Set(LOCALE_IFIRSTDAYOFWEEK, "6");  // Sunday
  SharedFormatController()->LoadFormats();
  EXPECT_EQ(0, LocaleFirstDayOfWeek());
  EXPECT_EQ(Day(2024, 6, 2), Smart("first"));
}

TEST_F(SmartDateTest, LongerWordsWinAndTranslationsApply) {
  Today(2024, 6, 5);
  // The new word is also the beginning of tomorrow. As letters after a word are ignored, trying
  // the short word first would turn tomorrow into today.
  ReplaceResString(cxSDateToday, "to");
  EXPECT_EQ(Day(2024, 6, 6), Smart("tomorrow"));
  EXPECT_EQ(Day(2024, 6, 5), Smart("to"));
  ReplaceResString(cxSDateToday, "heute");
  EXPECT_EQ(Day(2024, 6, 5), Smart("Heute+1") - 1);
  ReplaceResString(cxSDateToday, "");
  LoadSmartDateWords();
  // The result is the word's index, 0 for the first and -1 for no match; the beginning of a word
  // is not enough.
  EXPECT_EQ(0, MatchSmartWord("today"));
  EXPECT_EQ(-1, MatchSmartWord("tod"));
}

TEST_F(SmartDateTest, HookRunsWhenNoWordMatches) {
  // The hook receives the text without its outer blanks, and its result decides whether the
  // evaluation succeeds.
  SmartDateTextHook = [](const String& text, TDateTime& date) {
    date = 42;
    return text == "answer";
  };
  TDateTime date = 0;
  EXPECT_TRUE(EvaluateSmartDateText(" answer ", date));
  EXPECT_EQ(42, date);
  EXPECT_FALSE(EvaluateSmartDateText("question", date));
  // The hook is global and would answer in later tests if it stayed.
  SmartDateTextHook = nullptr;
}

TEST_F(SmartDateTest, RegularExpressionOfTheWords) {
  String e = "X";
  // The expression so far becomes the first alternative. The words follow as quoted literals with
  // an optional sign and one to four digits; now joins them only when the second argument is true.
  AddSmartDateRegExpr(e, false);
  EXPECT_EQ(
      "(X)|('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|"
      "'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
      "((\\+|-)\\d(\\d(\\d\\d?)?)?)?",
      e);
  e = "X";
  AddSmartDateRegExpr(e, true);
  EXPECT_NE(String::npos, e.find("|'eom'|'now')"));
  String q;
  AppendQuotedRegExprText(q, "it's");
  // A quote cannot stand inside a quoted literal, so the literal is closed, an escaped quote added
  // and a new literal opened. A lone quote needs no literal around it.
  EXPECT_EQ("'it'\\''s'", q);
  q.clear();
  AppendQuotedRegExprText(q, "'");
  EXPECT_EQ("\\'", q);
}

}  // namespace

namespace {

TEST_F(SmartDateTest, TypedTextsBecomeDates) {
  Today(2024, 6, 5);
  const std::pair<const char*, TDateTime> good[] = {
      {"today", Day(2024, 6, 5)},
      {"3/15/2024", Day(2024, 3, 15)},
      {" 3/15/2024 ", Day(2024, 3, 15)},
      {"3/15/2024 12:00 PM", Day(2024, 3, 15) + 0.5},
  };
  for (auto [text, value] : good) {
    TDateTime date = 0;
    EXPECT_TRUE(SmartTextToDate(text, date)) << text;
    EXPECT_EQ(value, date) << text;
  }
  // The offset of three million days starts with a valid word but leads past the year 9999, the
  // last a TDateTime can hold. Each failure must overwrite the 0 with NullDate.
  for (const char* text : {"", "   ", "garbage", "today+3000000", "13/45/2024"}) {
    TDateTime date = 0;
    EXPECT_FALSE(SmartTextToDate(text, date)) << text;
    EXPECT_EQ(NullDate, date) << text;
  }
  TDateTime date = 0;
  for (bool throughVariant : {false, true}) {
    EXPECT_TRUE(TryTextToDate("3/15/2024", throughVariant, date)) << throughVariant;
    EXPECT_EQ(Day(2024, 3, 15), date);
    EXPECT_FALSE(TryTextToDate("x", throughVariant, date));
    EXPECT_EQ(NullDate, date);
  }
}

// A day and a month typed without a year, as the date editor reads them, fall in the current
// year in the locale's own order and separators.
TEST_F(SmartDateTest, ADateWithoutAYearIsInTheCurrentYear) {
  Word year, month, day;
  // The expected year is that of the real Date(), not of the fixed clock, which this test does not
  // set.
  DecodeDate(Date(), year, month, day);
  const struct {
    const char *Format, *Separator, *Text;
  } cases[] = {
      {"dd.MM.yyyy", ".", "17.12."}, {"dd.MM.yyyy", ".", "17 12"}, {"dd.MM.yyyy", ".", "17. Dec"},
      {"M/d/yyyy", "/", "12 17"},    {"M/d/yyyy", "/", "Dec 17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + " " + c.Text);
    Locale->Set(LOCALE_SSHORTDATE, c.Format);
    Locale->Set(LOCALE_SDATE, c.Separator);
    SharedFormatController()->LoadFormats();
    TDateTime date = 0;
    EXPECT_TRUE(SmartTextToDate(c.Text, date));
    EXPECT_EQ(date, EncodeDate(year, 12, 17));
    EXPECT_TRUE(TryTextToDate(c.Text, true, date));
    EXPECT_EQ(date, EncodeDate(year, 12, 17));
  }
}

TEST_F(SmartDateTest, LiteralsOfTheFormatAreBlankedOut) {
  Locale->Set(LOCALE_SSHORTDATE, "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'");
  SharedFormatController()->LoadFormats();
  // The literal is split before 3 and 15 because a hex escape in C++ takes in every hex digit that
  // follows it.
  String text = "2024\xE5\xB9\xB4" "3\xE6\x9C\x88" "15\xE6\x97\xA5";
  NormalizeDateText(text, false);
  EXPECT_EQ("2024 3 15", text);
  Locale->Set(LOCALE_SSHORTDATE, "d. MMMM yyyy 'r.'");
  SharedFormatController()->LoadFormats();
  text = "  15.  march   2024 R. ";
  NormalizeDateText(text, false);
  EXPECT_EQ("15 march 2024 R", text);  // ". " goes first, so " r." is no longer whole
  Locale->Set(LOCALE_SSHORTDATE, "d/M/yyyy");
  SharedFormatController()->LoadFormats();
  // Set after the formats were loaded and without loading them again, so they still have the slash
  // that the text is expected to end with.
  Locale->Items[LOCALE_SDATE] = "-";  // the locale's separator differs from the platform's
  text = "15-3-2024";
  NormalizeDateText(text, true);
  EXPECT_EQ("15/3/2024", text);
}

TEST_F(SmartDateTest, DatesBecomeTexts) {
  String text = "x";
  DateTimeToEditText(false, false, false, text, NullDate);
  EXPECT_EQ("", text);
  // With the first flag the parts are padded and the time is dropped unless the second flag asks
  // for it. Without both, the time appears only when it is not midnight, as the 0.75 below shows.
  DateTimeToEditText(true, false, false, text, Day(2024, 3, 5) + 0.5);
  EXPECT_EQ("03/05/2024", text);
  DateTimeToEditText(true, true, false, text, Day(2024, 3, 5) + 0.5);
  EXPECT_EQ("03/05/2024 12:00:00 PM", text);
  DateTimeToEditText(false, false, false, text, Day(2024, 3, 5));
  EXPECT_EQ("3/5/2024", text);
  DateTimeToEditText(false, false, false, text, Day(2024, 3, 5) + 0.75);
  EXPECT_EQ("3/5/2024 6:00:00 PM", text);
  Locale->Set(LOCALE_SSHORTDATE, "d.M.yy");
  // The new format takes effect without a call to LoadFormats.
  DateTimeToLocaleText(true, false, text, Day(2024, 3, 5));
  EXPECT_EQ("5.3.2024", text);  // "yy" widened to four digits
  DateTimeToLocaleText(false, false, text, Day(2024, 3, 5));
  EXPECT_EQ("5.3.24", text);
  DateTimeToLocaleText(true, true, text, Day(2024, 3, 5));
  EXPECT_EQ("5.3.2024", text);
  // A non-Gregorian user calendar shows its own texts.
  Locale->Set(LOCALE_ICALENDARTYPE, "6");
  Locale->Set(LOCALE_SSHORTDATE, "yyyy-MM-dd");
  DateTimeToEditText(true, false, false, text, Day(2024, 3, 5));
  EXPECT_EQ("2024-03-05", text);
}

}  // namespace
