/*
 * Checks date and time encoding, month arithmetic, formatting and parsing. Dates are doubles whose
 * whole part counts days and whose fraction is the time of day. Formatting and parsing also depend
 * on global settings filled from the current locale provider. The fixture therefore installs an
 * English provider before each test and resets it afterwards, and one test swaps in a German-like
 * one midway.
 */
#include "DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Overrides only the items the tests look at and leaves the rest to the English provider, so other
// month and day names stay English.
class GermanLikeLocale : public TEnglishLocaleProvider {
public:
  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override {
    switch (item) {
      case LOCALE_SSHORTDATE: value = "dd.MM.yyyy"; return true;
      case LOCALE_SDATE: value = "."; return true;
      case LOCALE_STIMEFORMAT: value = "HH:mm:ss"; return true;
      case LOCALE_SSHORTTIME: value = "HH:mm"; return true;
      case LOCALE_SDECIMAL: value = ","; return true;
      // Month items count from January, so an offset of 5 is June.
      case LOCALE_SMONTHNAME1 + 5: value = "Juni"; return true;
      case LOCALE_SDAYNAME1 + 4: value = "Freitag"; return true;  // the locale counts from Monday
      default: return TEnglishLocaleProvider::LocaleInfo(locale, item, value);
    }
  }
};

class DateTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
  }
  void TearDown() override {
    SetLocaleProvider(nullptr);
    UpdateFormatSettings();
  }
  // A Friday whose day, month, hour, minute and second all differ, so mixed-up fields show in the
  // output. The 45 milliseconds need a leading zero when padded.
  static TDateTime Sample() { return EncodeDateTime(2009, 6, 5, 14, 7, 3, 45); }
};

TEST_F(DateTest, EncodeAndDecodeAcrossTheRange) {
  // Day 0 is 30 December 1899 and earlier dates are negative. Weekdays run from 1 for Sunday to 7
  // for Saturday, so day 0, a Saturday, gives 7.
  struct Case {
    Word y, m, d;
    double serial;
    Word dow;
  } cases[] = {
      {1899, 12, 30, 0, 7}, {1900, 1, 1, 2, 2},  {2000, 2, 29, 36585, 3}, {2009, 6, 5, 39969, 6},
      {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6}, {1899, 12, 29, -1, 6},
  };
  for (const Case& c : cases) {
    TDateTime d = EncodeDate(c.y, c.m, c.d);
    EXPECT_EQ(d, c.serial) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, dd;
    DecodeDate(d, y, m, dd);
    EXPECT_EQ((std::tuple{y, m, dd}), (std::tuple{c.y, c.m, c.d}));
    EXPECT_EQ(DayOfWeek(d), c.dow);
  }

  // The time of day counts forward from midnight, also before the epoch.
  TDateTime before = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  // The day part is -1 and 6:00 is a quarter of a day. Before the epoch the fraction is added to
  // the magnitude, giving -1.25 and not -0.75.
  EXPECT_DOUBLE_EQ(before, -1.25);
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(before, y, m, d, h, n, s, ms);
  EXPECT_EQ((std::tuple{y, m, d, h, n, s, ms}), (std::tuple<Word, Word, Word, Word, Word, Word, Word>{1899, 12, 29, 6, 0, 0, 0}));
  DecodeDateTime(Sample(), y, m, d, h, n, s, ms);
  EXPECT_EQ((std::tuple{h, n, s, ms}), (std::tuple<Word, Word, Word, Word>{14, 7, 3, 45}));
  // Milliseconds survive the double: 23:59:59.999 does not roll into the next day.
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ((std::tuple{h, n, s, ms}), (std::tuple<Word, Word, Word, Word>{23, 59, 59, 999}));
}

TEST_F(DateTest, EncodingRaisesOnFieldsOutOfRange) {
  EXPECT_THROW(EncodeDate(2009, 2, 29), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2008, 2, 29));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 in the table
  // above.
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2009, 13, 1), EConvertError);
  try {
    EncodeDate(2009, 4, 31);
    // Reached only if nothing was raised; FAIL then ends the test at once.
    FAIL();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument to date encode");
  }
  try {
    EncodeTime(24, 0, 0, 0);
    FAIL();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument to time encode");
  }
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
  try {
    EncodeDateTime(2009, 2, 30, 10, 0, 0, 0);
    FAIL();
  } catch (EConvertError& e) {
    // The message spells out the rejected fields in a fixed layout, since no date value exists to
    // be formatted.
    EXPECT_EQ(e.Message(), "'2009/02/30 10:00:00.000' is not a valid date and time");
  }
  TDateTime v = 7;
  // The Try form reports failure through its result and leaves the output variable as it was.
  EXPECT_FALSE(TryEncodeDateTime(2009, 1, 1, 25, 0, 0, 0, v));
  EXPECT_EQ(v, 7);
}

TEST_F(DateTest, IncMonthClampsTheDayAndKeepsTheTime) {
  // The day is cut to the length of the target month: 31 January plus one month is 28 February, or
  // the 29th in 2008. Thirteen months back from January 2009 crosses two year ends and lands in
  // December 2007.
  struct Case {
    Word y, m, d;
    int months;
    Word ey, em, ed;
  } cases[] = {
      {2009, 1, 31, 1, 2009, 2, 28}, {2008, 1, 31, 1, 2008, 2, 29}, {2009, 3, 31, -1, 2009, 2, 28},
      {2009, 1, 15, -13, 2007, 12, 15}, {2009, 12, 5, 1, 2010, 1, 5}, {2009, 5, 5, 0, 2009, 5, 5},
  };
  for (const Case& c : cases) {
    TDateTime r = IncMonth(EncodeDateTime(c.y, c.m, c.d, 9, 30, 0, 0), c.months);
    Word y, m, d, h, n, s, ms;
    DecodeDateTime(r, y, m, d, h, n, s, ms);
    EXPECT_EQ((std::tuple{y, m, d, h, n}), (std::tuple<Word, Word, Word, Word, Word>{c.ey, c.em, c.ed, 9, 30}));
  }
}

TEST_F(DateTest, FormatDateTimeSpecifiers) {
  // The letter m means minutes after an hour and months elsewhere, so "h:mm" gives 07 while
  // "d/m/yy" gives 6. An AM/PM marker anywhere in the format switches hours to the 12-hour clock,
  // even though it follows them.
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2009-06-05 14:07:03.045"},
      {"d/m/yy", "5/6/09"},
      {"ddd dddd mmm mmmm", "Fri Friday Jun June"},
      {"h:mm AM/PM", "2:07 PM"},
      {"hh:mm a/p", "02:07 p"},
      {"h:nn ampm", "2:07 PM"},
      {"hh:mm", "14:07"},
      {"c", "6/5/2009 2:07:03 PM"},
      {"ddddd", "6/5/2009"},
      {"t", "2:07 PM"},
      {"tt", "2:07:03 PM"},
      {"'at' h \"o'clock\"", "at 14 o'clock"},
      {"ddd ", "Fri "},
      {"s z", "3 45"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, Sample()), c.expected) << c.format;
  // Hour 0 is shown as 12 on the 12-hour clock.
  EXPECT_EQ(FormatDateTime("h AM/PM", EncodeTime(0, 30, 0, 0)), "12 AM");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2009, 6, 5)), "6/5/2009");  // no time part: no time text
  EXPECT_EQ(DateToStr(Sample()), "6/5/2009");
  EXPECT_EQ(TimeToStr(Sample()), "2:07:03 PM");
  String s;
  DateTimeToString(s, "yyyy", Sample());
  EXPECT_EQ(s, "2009");
}

TEST_F(DateTest, SettingsComeFromTheLocaleProvider) {
  EXPECT_EQ(ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(DecimalSeparator, '.');
  // The new provider shows in the settings only after the update that follows.
  SetLocaleProvider(std::make_unique<GermanLikeLocale>());
  UpdateFormatSettings();
  EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
  // The locale's "HH" becomes "hh", and with no AM/PM marker in the format the hours stay on the
  // 24-hour clock.
  EXPECT_EQ(LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(ShortTimeFormat, "hh:mm");
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(LongMonthNames[5], "Juni");
  // Day names are stored from Sunday at 0, so Friday, at offset 4 in the locale, lands at index 5.
  EXPECT_EQ(LongDayNames[5], "Freitag");
  EXPECT_EQ(DateTimeToStr(Sample()), "05.06.2009 14:07:03");
  EXPECT_EQ(FormatDateTime("dddd, d. mmmm", Sample()), "Freitag, 5. Juni");
  EXPECT_EQ(StrToDate("5.6.2009"), EncodeDate(2009, 6, 5));
  // The decimal separator of the locale now sets off the milliseconds.
  EXPECT_EQ(StrToTime("14:07:03,045"), EncodeTime(14, 7, 3, 45));
  EXPECT_THROW(StrToDate("6/5/2009"), EConvertError);
}

TEST_F(DateTest, ParsingDatesAndTimesWithTheirErrors) {
  EXPECT_EQ(StrToDate("6/5/2009"), EncodeDate(2009, 6, 5));
  // Surrounding blanks are ignored, and the two-digit year 09 is read as 2009.
  EXPECT_EQ(StrToDate(" 06/05/09 "), EncodeDate(2009, 6, 5));
  EXPECT_EQ(StrToTime("2:07 PM"), EncodeTime(14, 7, 0, 0));
  EXPECT_EQ(StrToTime("12:00 AM"), 0);
  // Hour 0 is accepted with a marker: 00:30 AM stays half past midnight, and 00:30 PM means 12:30.
  EXPECT_EQ(StrToTime("00:30 AM"), EncodeTime(0, 30, 0, 0));
  EXPECT_EQ(StrToTime("00:30 PM"), EncodeTime(12, 30, 0, 0));
  EXPECT_EQ(StrToTime("12:30 pm"), EncodeTime(12, 30, 0, 0));
  // The digits after the point are a decimal fraction of a second, so .5 is 500 milliseconds and
  // not 5.
  EXPECT_EQ(StrToTime("14:07:03.5"), EncodeTime(14, 7, 3, 500));
  EXPECT_EQ(StrToTime("3 PM"), EncodeTime(15, 0, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("6/5/2009 2:07:03 PM"), EncodeDateTime(2009, 6, 5, 14, 7, 3, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));  // a time alone
  // The default lies below -693593, the serial of 1 January of year 1, so it cannot be mistaken
  // for a parsed date.
  EXPECT_EQ(StrToDateDef("nonsense", -700000), -700000);

  struct Case {
    // A function pointer lets the three parsers share one loop. The refused times include an hour
    // above 12 with a marker, and a bare "10", although "3 PM" is accepted above.
    TDateTime (*parse)(const String&);
    const char* text;
    const char* message;
  } cases[] = {
      {StrToDate, "13/45/2009", "'13/45/2009' is not a valid date"},
      {StrToDate, "2/30/2009", "'2/30/2009' is not a valid date"},
      {StrToDate, "6/5/2009 x", "'6/5/2009 x' is not a valid date"},
      {StrToTime, "25:00", "'25:00' is not a valid time"},
      {StrToTime, "13:00 PM", "'13:00 PM' is not a valid time"},
      {StrToTime, "10", "'10' is not a valid time"},
      {StrToDateTime, "x", "'x' is not a valid date and time"},
      {StrToDateTime, "6/5/2009 25:00", "'6/5/2009 25:00' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    try {
      c.parse(c.text);
      // Unlike FAIL, this records the failure and lets the remaining cases run.
      ADD_FAILURE() << c.text;
    } catch (EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

}  // namespace
