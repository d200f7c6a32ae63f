/*
 * Converts between date values, which count days from 30 December 1899, and the dates of several
 * calendars, and between date values and locale text. Each calendar's table supplies ValueOf,
 * CalendarDateOf and its month lengths, and the base table builds month, year and week steps, era
 * lookup and range checks on them. Typed text is cleaned and handed to the platform's converters
 * when the user calendar is Gregorian, with smart words tried first by SmartTextToDate; otherwise
 * a field parser asks the user calendar's table. The smart words live in one shared array that
 * must be loaded before matching.
 */
#include "cxDateUtils.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "Variants.h"
#include "cxClasses.h"
#include "cxFormats.h"
#include "cxGraphics.h"
#include "cxLibraryStrs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// ---- date values ----

namespace cxDateUtilsDetail {

// Day number of a proleptic Gregorian date, 1 January 1 being day 1.
constexpr Int64 FixedOf(Int64 y, Int64 m, Int64 d) {
  Int64 p = y - 1;
  Int64 leap = ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 1 : 0;
  // The term (367 * m - 362) / 12 counts the days before month m as if February had 30 days; from
  // March on the next term takes back one day in a leap year and two in a common one. For 1 March
  // 2000 the sum is 730119 + 61 - 1 + 1 = 730180.
  return 365 * p + p / 4 - p / 100 + p / 400 + (367 * m - 362) / 12 + (m <= 2 ? 0 : (leap ? -1 : -2)) + d;
}

// The platform's encoders take 16-bit fields: values outside them are refused here, not wrapped.
bool TryEncodeDay(Integer y, Integer m, Integer d, TDateTime& value) {
  // Day 31 passes here for short months too; TryEncodeDate then refuses dates such as 31 April.
  // After an early refusal the caller must not read value, which was not written.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return ::TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), value);
}

// Raises EConvertError where TryEncodeDay answers false, so code that may meet a year outside 1 to
// 9999 has to test it first, as EraLookupPossible does.
TDateTime EncodeDay(Integer y, Integer m, Integer d) {
  TDateTime v;
  if (!TryEncodeDay(y, m, d, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

TDateTime EncodeClock(Integer h, Integer n, Integer s, Integer ms) {
  // A negative field would turn into a large Word in the casts below, -1 becoming 65535, so it is
  // refused before them.
  if (h < 0 || n < 0 || s < 0 || ms < 0) throw EConvertError("Invalid argument to time encode");
  return ::EncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), static_cast<Word>(ms));
}

// A whole day and a time of day as one value: the time counts away from zero before 30 December 1899.
TDateTime Combine(TDateTime day, TDateTime time) { return day >= 0 ? day + time : day - time; }

TDateTime EncodeDayTime(Integer y, Integer m, Integer d, Integer h, Integer n, Integer s, Integer ms) {
  return Combine(EncodeDay(y, m, d), EncodeClock(h, n, s, ms));
}

// The day (1 January 1 being day 1) and the milliseconds of the day of a value.
void SplitValue(TDateTime value, Int64& fixed, Int64& msecs) {
  // Rounding to whole milliseconds first keeps floating-point noise out of the split. The division
  // truncates toward zero, so -1.25 gives day -1 and 21600000 ms, which is 06:00, matching the way
  // Combine builds such values.
  Int64 total = static_cast<Int64>(std::llround(value * MSecsPerDay));
  fixed = DateDelta + total / MSecsPerDay;
  msecs = std::llabs(total) % MSecsPerDay;
}

// For a value before year 1 the platform answers 0 in the three fields; SmartTextToDate relies on
// that to refuse it.
void DecodeDay(TDateTime value, Integer& y, Integer& m, Integer& d) {
  Word wy, wm, wd;
  ::DecodeDate(value, wy, wm, wd);
  y = wy;
  m = wm;
  d = wd;
}

void DecodeDayTime(TDateTime value, Integer& y, Integer& m, Integer& d, Integer& h, Integer& n, Integer& s,
                    Integer& ms) {
  Word wy, wm, wd, wh, wn, ws, wms;
  ::DecodeDateTime(value, wy, wm, wd, wh, wn, ws, wms);
  y = wy;
  m = wm;
  d = wd;
  h = wh;
  n = wn;
  s = ws;
  ms = wms;
}

Integer YearOf(TDateTime value) {
  Integer y, m, d;
  DecodeDay(value, y, m, d);
  return y;
}

Integer MonthOf(TDateTime value) {
  Integer y, m, d;
  DecodeDay(value, y, m, d);
  return m;
}

// The time-of-day fields of a value.
void TimeFieldsOf(TDateTime value, TcxCalendarDateTime& r) {
  Word h, n, s, ms;
  ::DecodeTime(value, h, n, s, ms);
  r.Hour = static_cast<Byte>(h);
  r.Minute = static_cast<Byte>(n);
  r.Second = static_cast<Byte>(s);
  r.Millisecond = ms;
}

// 1 Sunday .. 7 Saturday.
Integer WeekDayOf(TDateTime value) { return ::DayOfWeek(value); }

// The month must be 1 to 12, as it indexes the name arrays unchecked; CalendarLongMonthName
// replaces other numbers before it calls this.
String MonthNameOf(Integer month, bool longName) {
  return longName ? LongMonthNames[static_cast<size_t>(month - 1)] : ShortMonthNames[static_cast<size_t>(month - 1)];
}

}  // namespace cxDateUtilsDetail

using namespace cxDateUtilsDetail;

// ---- Gregorian arithmetic ----

void PreviousMonth(Integer& year, Integer& month) {
  // Month 0 is treated like January: both become December of the year before.
  if (month <= 1) {
    month = 12;
    --year;
  } else {
    --month;
  }
}

void NextMonth(Integer& year, Integer& month) {
  if (month >= 12) {
    month = 1;
    ++year;
  } else {
    ++month;
  }
}

// Adds delta months in place and returns the whole years contained in delta, without the carry.
// Starting from a month in 1 to 12, one correction is enough, since the remainder lies between -11
// and 11: January 2024 with -14 gives year 2023 and month -1, corrected to November 2022, and
// returns -1.
Integer ShiftMonths(Integer& year, Integer& month, Integer delta) {
  Integer years = delta / 12;
  year += years;
  month += delta % 12;
  if (month > 12) {
    month -= 12;
    ++year;
  } else if (month < 1) {
    month += 12;
    --year;
  }
  return years;
}

bool IsGregorianLeapYear(Integer year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Answers 0 for a month outside 1 to 12 instead of reading beyond the array.
Integer MonthLength(Integer year, Integer month) {
  static const Integer lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsGregorianLeapYear(year) ? 29 : lengths[month - 1];
}

// Pulls a day into the month: 31 in April becomes 30, and 0 or a negative day becomes 1.
Integer ClampDayOfMonth(Integer year, Integer month, Integer day) {
  if (day <= 0) return 1;
  Integer length = MonthLength(year, month);
  return day > length ? length : day;
}

// The result has the sign of the date: -1.25 gives -0.25. Callers that test for a time of day take
// the absolute value.
TDateTime TimePortion(TDateTime date) { return date - std::trunc(date); }
TDateTime DatePortion(TDateTime date) { return std::trunc(date); }
TDateTime MinCalendarDate() { return EncodeDay(MinYear, 1, 1); }

// ---- eras ----

void TcxEra::Assign(TPersistent* Source) {
  // A source of another class, or null, leaves the cast null and is passed to the base class.
  auto* source = dynamic_cast<TcxEra*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  EraNumber = source->EraNumber;
  LastEraYear = source->LastEraYear;
  FirstEraYear = source->FirstEraYear;
  EraStart = source->EraStart;
  YearShift = source->YearShift;
}

// Ownership of the new era goes to the caller; the Japanese family's constructors hand it on to
// their era list.
TcxEra* NewEra(Integer eraNumber, Integer yearShift, Integer firstEraYear, TDateTime eraStart, Integer lastEraYear) {
  return new TcxEra(eraNumber, yearShift, firstEraYear, eraStart, lastEraYear);
}

// ---- the base table ----

TcxCustomCalendarTable::TcxCustomCalendarTable() : FEraList(std::make_unique<TcxEras>()) {}

TcxCustomCalendarTable::~TcxCustomCalendarTable() { FEraList->Clear(); }

// Resolves by 1 January, so a year in which an era changes counts to the older one: in the
// Japanese table 1989 becomes year 64 of the era at index 2, because the next starts on 8 January.
void TcxCustomCalendarTable::ResolveYearEra(Integer& year, Integer& era) { ResolveDateEra(year, era, 1, 1); }

// Restates a year in the era in force on the given day, going through the Gregorian year. Japanese
// era index 2, year 65, 1 January is 1925 + 65 = 1990, which becomes index 3, year 2. With eras in
// the list the lookup encodes the date and raises for an impossible one.
void TcxCustomCalendarTable::ResolveDateEra(Integer& year, Integer& era, Integer month, Integer day) {
  Integer g = year;
  EraYearToGregorian(g, era);
  Integer e = EraOfDate(g, month, day);
  era = e;
  if (e >= 0) {
    year = g - FEraList->EraAt(e)->YearShift;
  } else if (TcxEra* base = BaseEra()) {
    // Era -1 reads the year in the base era: a date before the first era keeps its day, so it falls
    // below the table's range instead of jumping into the base era.
    year = g - base->YearShift;
  }
}

// The bounds are compared with their time of day: where the upper bound is midnight, as in the
// Hijri table, a later time on the last day is cut back to midnight.
void TcxCustomCalendarTable::ClampDate(TDateTime& value) const {
  if (value < LowerDateBound()) value = LowerDateBound();
  if (value > UpperDateBound()) value = UpperDateBound();
}

TDateTime TcxCustomCalendarTable::WithTimeOf(TDateTime day, const TcxCalendarDateTime& date) {
  return Combine(day, EncodeClock(date.Hour, date.Minute, date.Second, date.Millisecond));
}

TDateTime TcxCustomCalendarTable::ShiftByDays(TDateTime value, Integer days) {
  // Move the day and keep the time of day, also across 30 December 1899.
  TDateTime day = std::trunc(value);
  // Before 30 December 1899 the time counts away from zero, so plain addition would shift the
  // clock. Moving -1.25 by 2 days splits into -1 and 0.25 and gives 1.25, still 06:00, where a sum
  // would give 0.75, or 18:00.
  TDateTime time = std::fabs(value - day);
  return Combine(day + days, time);
}

// A step that leaves the table stops at the end it went past, not at the other one.
TDateTime TcxCustomCalendarTable::BoundTowards(Integer steps) const {
  return steps > 0 ? UpperDateBound() : LowerDateBound();
}

// The era lookup encodes a Gregorian date, which has no year before 1 or after 9999.
bool TcxCustomCalendarTable::EraLookupPossible(Integer year, Integer era) const {
  EraYearToGregorian(year, era);
  return year >= 1 && year <= 9999;
}

// The record forms of AdvanceWeeks and of WeekStart without a start day step through here and so
// inherit the clamping.
TDateTime TcxCustomCalendarTable::AdvanceDays(const TcxCalendarDateTime& date, Integer days) {
  TDateTime v = ShiftByDays(ValueOf(date), days);
  ClampDate(v);
  return v;
}

TDateTime TcxCustomCalendarTable::AdvanceMonths(TDateTime value, Integer months) {
  return AdvanceMonths(CalendarDateOf(value), months);
}

// Rolls the month number over year by year, because the number of months can differ between years:
// a Hebrew year has 12 or 13. A start date that is not valid answers the table's lower bound,
// whatever the direction.
TDateTime TcxCustomCalendarTable::AdvanceMonths(const TcxCalendarDateTime& date, Integer months) {
  TDateTime v;
  if (RejectInvalidDate(date, v)) return v;
  TcxCalendarDateTime r = date;
  Integer n = r.Month + months;
  Integer y = r.Year;
  Integer era = r.Era;
  // The direction is fixed before the loop. Going forward, the months of the year being left are
  // subtracted; going back, those of the year being entered are added. In a 12-month calendar,
  // January with -14 starts at -13 and passes -1 to reach month 11 two years earlier.
  bool forward = n > MonthCount(era, y);
  while (MonthCount(era, y) < n || n <= 0) {
    if (forward) {
      n -= MonthCount(era, y);
      ++y;
    } else {
      n += MonthCount(era, y - 1);
      --y;
    }
  }
  // A day the target month lacks becomes its last day: 31 January 2024 plus 13 months gives 28
  // February 2025.
  if (!DayInRange(era, y, n, r.Day)) r.Day = MonthDayCount(era, y, n);
  // Must come before ResolveDateEra, whose date encoding raises for a Gregorian year outside 1 to
  // 9999.
  if (!EraLookupPossible(y, era)) return BoundTowards(months);
  ResolveDateEra(y, era, n, r.Day);
  r.Era = era;
  r.Year = y;
  r.Month = n;
  // The lower bound that RejectInvalidDate puts in v is dropped here in favour of the end lying in
  // the direction of the step.
  if (RejectInvalidDate(r, v)) return BoundTowards(months);
  v = ValueOf(r);
  ClampDate(v);
  return v;
}

TDateTime TcxCustomCalendarTable::AdvanceYears(TDateTime value, Integer years) {
  return AdvanceYears(CalendarDateOf(value), years);
}

// Keeps month and day where the target year has them and otherwise takes the last one it has, so
// 29 February plus one year gives 28 February.
TDateTime TcxCustomCalendarTable::AdvanceYears(const TcxCalendarDateTime& date, Integer years) {
  TDateTime v;
  if (RejectInvalidDate(date, v)) return v;
  TcxCalendarDateTime r = date;
  Integer y = r.Year + years;
  Integer era = r.Era;
  if (!EraLookupPossible(y, era)) return BoundTowards(years);
  ResolveYearEra(y, era);
  if (!YearInRange(era, y)) return BoundTowards(years);
  if (!MonthInRange(era, y, r.Month)) r.Month = MonthCount(era, y);
  if (!DayInRange(era, y, r.Month, r.Day)) r.Day = MonthDayCount(era, y, r.Month);
  // The era was resolved for 1 January above and is resolved again for the real day. In the
  // Japanese table 10 February of year 63 at era index 2, plus one year, is first year 64 of that
  // era and here becomes year 1 at index 3.
  ResolveDateEra(y, era, r.Month, r.Day);
  r.Era = era;
  r.Year = y;
  v = ValueOf(r);
  ClampDate(v);
  return v;
}

TDateTime TcxCustomCalendarTable::AdvanceWeeks(TDateTime value, Integer weeks) {
  return AdvanceWeeks(CalendarDateOf(value), weeks);
}

TDateTime TcxCustomCalendarTable::AdvanceWeeks(const TcxCalendarDateTime& date, Integer weeks) {
  TDateTime v = AdvanceDays(date, 7 * weeks);
  ClampDate(v);
  return v;
}

TcxCalendarDateTime TcxCustomCalendarTable::CalendarDateOf(Integer year, Integer month, Integer day) {
  return CalendarDateOf(year, month, day, 0, 0, 0, 0);
}

// The fields taken here are Gregorian and the result is in this table's calendar. The ValueOf
// overloads with separate fields work the other way: they take this calendar's own year, month and
// day.
TcxCalendarDateTime TcxCustomCalendarTable::CalendarDateOf(Integer year, Integer month, Integer day, Integer hour,
                                                           Integer minute, Integer second, Integer millisecond) {
  return CalendarDateOf(EncodeDayTime(year, month, day, hour, minute, second, millisecond));
}

Integer TcxCustomCalendarTable::DayInYear(TDateTime value) { return DayInYear(CalendarDateOf(value)); }

Integer TcxCustomCalendarTable::DayInYear(const TcxCalendarDateTime& date) {
  // The record's own era: an era year is a leap year by the Gregorian year it stands for.
  Integer result = date.Day;
  for (Integer k = 1; k < date.Month; ++k) result += MonthDayCount(date.Era, date.Year, k);
  return result;
}

// The overloads without an era pass -1, which EraYearToGregorian reads as the base era.
Integer TcxCustomCalendarTable::MonthDayCount(Integer year, Integer month) { return MonthDayCount(-1, year, month); }
Integer TcxCustomCalendarTable::YearDayCount(Integer year) { return YearDayCount(-1, year); }
Integer TcxCustomCalendarTable::EraOfYear(Integer year) { return EraOfDate(year, 1, 1); }

// Returns a position in the era list, not an EraNumber, or -1 when the list is empty or the date
// precedes the first era. The last era that has started wins, so eras must be added in ascending
// order of start: 24 December 1926 gives Japanese index 1, the next day index 2.
Integer TcxCustomCalendarTable::EraOfDate(Integer year, Integer month, Integer day) {
  // Tables without eras leave before the encoding, which would raise for dates that are not
  // Gregorian, such as a month 13.
  if (FEraList->Count() == 0) return -1;
  TDateTime v = EncodeDay(year, month, day);
  Integer result = -1;
  for (Integer i = 0; i < FEraList->Count(); ++i)
    if (FEraList->EraAt(i)->EraStart <= v) result = i;
  return result;
}

TDateTime TcxCustomCalendarTable::WeekStart(TDateTime value) { return ValueOf(WeekStart(CalendarDateOf(value))); }

// Moves back 0 to 6 days and keeps the time of day. With a start day of 1, Monday, a Tuesday has w
// = 2 and moves by -1, while a Sunday has w = 0 and shift 1 - 7 = -6. Unlike the form without a
// start day, it does not clamp the result.
TDateTime TcxCustomCalendarTable::WeekStart(Integer startDay, TDateTime value) {
  Integer w = WeekdayIndex(value);
  Integer shift = startDay - w;
  if (w < startDay) shift -= 7;
  return ShiftByDays(value, shift);
}

// Uses the table's own first day of the week. A week that begins before the table's first day
// answers that first day, since AdvanceDays clamps.
TcxCalendarDateTime TcxCustomCalendarTable::WeekStart(const TcxCalendarDateTime& date) {
  Integer w = WeekdayIndex(date);
  Integer s = DefaultWeekStartDay();
  Integer shift = s - w;
  if (w < s) shift -= 7;
  return CalendarDateOf(AdvanceDays(date, shift));
}

TcxCalendarDateTime TcxCustomCalendarTable::WeekStart(const TcxCalendarDateTime& date, Integer startDay) {
  return CalendarDateOf(WeekStart(startDay, ValueOf(date)));
}

Integer TcxCustomCalendarTable::MonthCount(Integer year) { return MonthCount(-1, year); }
Integer TcxCustomCalendarTable::CalendarYearOf(TDateTime value) { return CalendarDateOf(value).Year; }
Integer TcxCustomCalendarTable::CalendarYearOf(const TcxCalendarDate& date) { return date.Year; }
Integer TcxCustomCalendarTable::CalendarYearOf(const TcxCalendarDateTime& date) { return date.Year; }
// 0 is Sunday and 6 Saturday, the numbering that DefaultWeekStartDay and the startDay arguments
// share.
Integer TcxCustomCalendarTable::WeekdayIndex(TDateTime value) { return WeekDayOf(value) - 1; }
Integer TcxCustomCalendarTable::WeekdayIndex(const TcxCalendarDateTime& date) { return WeekdayIndex(ValueOf(date)); }

Integer TcxCustomCalendarTable::WeekNumberOf(TDateTime value, Integer firstDay, Integer rule) {
  return WeekNumberOf(CalendarDateOf(value), firstDay, rule);
}

bool TcxCustomCalendarTable::IsIntercalaryDay(Integer year, Integer month, Integer day) {
  return IsIntercalaryDay(-1, year, month, day);
}
bool TcxCustomCalendarTable::IsIntercalaryMonth(Integer year, Integer month) {
  return IsIntercalaryMonth(-1, year, month);
}
bool TcxCustomCalendarTable::IsIntercalaryYear(Integer year) { return IsIntercalaryYear(-1, year); }
bool TcxCustomCalendarTable::YearInRange(Integer year) { return YearInRange(-1, year); }

// The era is ignored: the year is held against the bounds of the whole table, not against the last
// year of its era.
bool TcxCustomCalendarTable::YearInRange(Integer, Integer year) {
  return LowerYearBound() <= year && year <= UpperYearBound();
}

bool TcxCustomCalendarTable::MonthInRange(Integer year, Integer month) { return MonthInRange(-1, year, month); }

// The year is tested first and the month count asked afterwards; DayInRange chains onto this test
// in the same way, so a day is compared with a month length only once the month is known to exist.
bool TcxCustomCalendarTable::MonthInRange(Integer era, Integer year, Integer month) {
  return YearInRange(era, year) && month >= 1 && month <= MonthCount(era, year);
}

bool TcxCustomCalendarTable::DayInRange(Integer year, Integer month, Integer day) {
  return DayInRange(-1, year, month, day);
}

bool TcxCustomCalendarTable::DayInRange(Integer era, Integer year, Integer month, Integer day) {
  return MonthInRange(era, year, month) && day >= 1 && day <= MonthDayCount(era, year, month);
}

bool TcxCustomCalendarTable::ValueInRange(TDateTime value) {
  TcxCalendarDateTime r = CalendarDateOf(value);
  return DayInRange(r.Era, r.Year, r.Month, r.Day);
}

TDateTime TcxCustomCalendarTable::ValueOf(const TcxCalendarDate& date) {
  TcxCalendarDateTime r;
  r.Era = date.Era;
  r.Year = date.Year;
  r.Month = date.Month;
  r.Day = date.Day;
  return ValueOf(r);
}

TDateTime TcxCustomCalendarTable::ValueOf(Integer year, Integer month, Integer day) {
  return ValueOf(year, month, day, 0, 0, 0, 0);
}

TDateTime TcxCustomCalendarTable::ValueOf(Integer year, Integer month, Integer day, Integer hour, Integer minute,
                                          Integer second, Integer millisecond) {
  TcxCalendarDateTime r;
  r.Era = -1;
  r.Year = year;
  r.Month = month;
  r.Day = day;
  r.Hour = static_cast<Byte>(hour);
  r.Minute = static_cast<Byte>(minute);
  r.Second = static_cast<Byte>(second);
  r.Millisecond = static_cast<Word>(millisecond);
  return ValueOf(r);
}

Integer TcxCustomCalendarTable::ParseDayNumber(const String& text) { return StrToInt(text); }

// Long and short names are compared without regard to case before the text is read as a number.
// The number is returned without a range check, and text that is neither raises EConvertError. The
// year matters only to calendars that override this.
Integer TcxCustomCalendarTable::ParseMonthNumber(Integer, const String& text) {
  for (Integer n = 1; n <= 12; ++n)
    if (AnsiSameText(MonthNameOf(n, true), text) || AnsiSameText(MonthNameOf(n, false), text)) return n;
  return StrToInt(text);
}

// One or two digits are placed in the hundred years ending at the user's two-digit limit. With a
// limit of 2049, 30 gives 2030, while 75 first gives 2075 and then 1975, as 49 < 75. Longer text
// is taken literally, so 0024 is the year 24.
Integer TcxCustomCalendarTable::ParseYearNumber(const String& text) {
  Integer n = StrToInt(text);
  if (text.size() > 2) return n;
  uint32_t m = 0;
  CallGetCalendarInfo(LOCALE_USER_DEFAULT, CalendarIdentifier(), CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                      &m);
  Integer limit = static_cast<Integer>(m);
  Integer result = n + (limit / 100) * 100;
  if (limit % 100 < n) result -= 100;
  return result;
}

// True means the date was refused and value now holds the table's lower bound; false leaves value
// untouched and the caller has to compute it.
bool TcxCustomCalendarTable::RejectInvalidDate(const TcxCalendarDateTime& date, TDateTime& value) {
  if (DayInRange(date.Era, date.Year, date.Month, date.Day)) return false;
  value = LowerDateBound();
  return true;
}

// Adds the era's shift, so year 1 of an era with shift 1988 becomes 1989. The era is a list index
// or -1 for the base era; an index outside the list leaves the year as it is.
void TcxCustomCalendarTable::EraYearToGregorian(Integer& year, Integer era) const {
  if (era == -1) {
    if (TcxEra* base = BaseEra()) year += base->YearShift;
  } else if (era >= 0 && era < FEraList->Count()) {
    year += FEraList->EraAt(era)->YearShift;
  }
}

// Numbers weeks by this calendar's own years, with weeks starting on the table's default day. Rule
// 1 starts at the week holding the year's first day, rule 2 at the first full week, rule 3 at the
// first with at least four days in the year; rule 0 takes the locale's setting.
Integer TcxCustomCalendarTable::OwnWeekNumberOf(const TcxCalendarDateTime& date, Integer rule) {
  // The locale counts these rules from 0, hence the added 1.
  if (rule == 0) rule = std::atoi(GetLocaleText(GetThreadLocale(), LOCALE_IFIRSTWEEKOFYEAR, "0").c_str()) + 1;
  TDateTime p = WeekStart(ValueOf(date.Year, 1, 1));
  if (rule == 2 && CalendarDateOf(p).Year < date.Year) p += 7;
  // The fourth day of the week decides: if p + 3 is still in the old year, at most three days of
  // that week belong to the new one.
  if (rule == 3 && CalendarDateOf(p + 3).Year < date.Year) p += 7;
  Integer week = static_cast<Integer>((std::trunc(ValueOf(date)) - p)) / 7 + 1;
  // In the last month the week may already be week 1 of the next year: under rule 1 when its last
  // day falls in month 1, under rule 3 when its fourth day does. Rule 2 needs no such test, as a
  // split week is never a full first week.
  if (date.Month == MonthCount(date.Year)) {
    TDateTime l = ValueOf(WeekStart(date));
    if ((rule == 1 && CalendarDateOf(l + 6).Month == 1) || (rule == 3 && CalendarDateOf(l + 3).Month == 1)) return 1;
  }
  return week;
}

// ---- Gregorian ----

TcxGregorianCalendarTable::TcxGregorianCalendarTable() : FOwnBaseEra(std::make_unique<TcxEra>(-1, 0, 1, NullDate, 9999)) {}
TcxGregorianCalendarTable::~TcxGregorianCalendarTable() = default;

// Includes the last millisecond, so any time on 31 December 9999 survives ClampDate.
TDateTime TcxGregorianCalendarTable::UpperDateBound() const {
  return EncodeDayTime(9999, 12, 31, 23, 59, 59, 999);
}
TDateTime TcxGregorianCalendarTable::LowerDateBound() const { return EncodeDay(100, 1, 1); }

TcxCalendarDateTime TcxGregorianCalendarTable::CalendarDateOf(TDateTime value) {
  TcxCalendarDateTime r;
  Integer h, n, s, ms;
  DecodeDayTime(value, r.Year, r.Month, r.Day, h, n, s, ms);
  r.Era = -1;
  r.Hour = static_cast<Byte>(h);
  r.Minute = static_cast<Byte>(n);
  r.Second = static_cast<Byte>(s);
  r.Millisecond = static_cast<Word>(ms);
  return r;
}

// The month is not checked: a number without a case of its own answers 31.
Integer TcxGregorianCalendarTable::MonthDayCount(Integer era, Integer year, Integer month) {
  if (month == 2) return IsIntercalaryYear(era, year) ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

Integer TcxGregorianCalendarTable::YearDayCount(Integer era, Integer year) {
  return IsIntercalaryYear(era, year) ? 366 : 365;
}

// Counted as in WeekdayIndex: 1 is Monday, 6 Saturday and 0 Sunday.
Integer TcxGregorianCalendarTable::DefaultWeekStartDay() const {
  switch (FGregorianType) {
  case 9:
  case 11:
  case 12: return 1;
  case 10: return 6;
  default: return 0;
  }
}

// b is the number of days from the start of the week to 1 January, 0 to 6. The result is the whole
// weeks in b plus the year's days: 53 needs b of 6 in a common year, (6 + 365) / 7, or 5 in a leap
// year, (5 + 366) / 7.
Integer TcxGregorianCalendarTable::WholeWeeksInYear(Integer year) {
  Integer b = WeekdayIndex(ValueOf(year, 1, 1)) - DefaultWeekStartDay();
  if (b < 0) b += 7;
  return ((IsIntercalaryYear(year) && b > 4) || b > 5) ? 53 : 52;
}

Integer TcxGregorianCalendarTable::MonthCount(Integer, Integer) { return 12; }

Integer TcxGregorianCalendarTable::WeekNumberOf(const TcxCalendarDateTime& date, Integer firstDay, Integer rule) {
  return GregorianWeekNumber(firstDay, rule, ValueOf(date));
}

bool TcxGregorianCalendarTable::IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) {
  return IsIntercalaryMonth(era, year, month) && day == 29;
}

bool TcxGregorianCalendarTable::IsIntercalaryMonth(Integer era, Integer year, Integer month) {
  return IsIntercalaryYear(era, year) && month == 2;
}

// The leap rule holds for Gregorian years, so an era year is shifted first: year 12 with shift
// 1988 is 2000, a leap year.
bool TcxGregorianCalendarTable::IsIntercalaryYear(Integer era, Integer year) {
  EraYearToGregorian(year, era);
  return IsGregorianLeapYear(year);
}

// An impossible date raises EConvertError here, while the Japanese and Hebrew tables answer their
// lower bound for one.
TDateTime TcxGregorianCalendarTable::ValueOf(const TcxCalendarDateTime& date) {
  return EncodeDayTime(date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second, date.Millisecond);
}

// ---- Japanese family ----

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable() {
  // The arguments are number, year shift, first year, start and last year. The shift is the
  // Gregorian year minus the era year, as in 1989 - 1988 = 1. The order matters twice: EraOfDate
  // needs ascending starts, and BaseEra picks the entry at index 3.
  EraList()->Add(NewEra(1, 1867, 1, EncodeDay(1868, 9, 8), 45));
  EraList()->Add(NewEra(2, 1911, 1, EncodeDay(1912, 7, 30), 15));
  EraList()->Add(NewEra(3, 1925, 1, EncodeDay(1926, 12, 25), 64));
  EraList()->Add(NewEra(4, 1988, 1, EncodeDay(1989, 1, 8), 8011));
}

// Takes over the given era as the list's one entry; the Taiwan, Korean and Thai tables are built
// this way and differ in that era.
TcxJapaneseCalendarTable::TcxJapaneseCalendarTable(TcxEra* singleEra) : FSingleEra(true) {
  EraList()->Add(singleEra);
}

// Years given with era -1 are read in this era: the one at index 3, the latest, or the single one.
TcxEra* TcxJapaneseCalendarTable::BaseEra() const { return EraList()->EraAt(FSingleEra ? 0 : 3); }
TDateTime TcxJapaneseCalendarTable::UpperDateBound() const { return EncodeDay(9999, 12, 31); }

TDateTime TcxJapaneseCalendarTable::LowerDateBound() const {
  return FSingleEra ? EraList()->EraAt(0)->EraStart : EncodeDay(1868, 9, 8);
}

// 8011 is 9999 - 1988, the base era's year that falls on the last Gregorian year.
Integer TcxJapaneseCalendarTable::UpperYearBound() const {
  return FSingleEra ? EraList()->EraAt(0)->LastEraYear : 8011;
}

Integer TcxJapaneseCalendarTable::LowerYearBound() const {
  return FSingleEra ? EraList()->EraAt(0)->FirstEraYear : 1;
}

// 7 January 1989 is year 64 at era index 2 and 8 January 1989 year 1 at index 3. A date before the
// first era gets a year below the table's range, so range checks refuse it: 1850 gives 1850 - 1988
// = -138.
TcxCalendarDateTime TcxJapaneseCalendarTable::CalendarDateOf(TDateTime value) {
  TcxCalendarDateTime r = TcxGregorianCalendarTable::CalendarDateOf(value);
  Integer era = EraOfDate(r.Year, r.Month, r.Day);
  TcxEra* e = era >= 0 ? EraList()->EraAt(era) : BaseEra();
  r.Era = era;
  if (e) r.Year -= e->YearShift;
  return r;
}

// A date that is not valid gives the table's lower bound instead of raising, so the result alone
// does not show that it was refused.
TDateTime TcxJapaneseCalendarTable::ValueOf(const TcxCalendarDateTime& date) {
  TDateTime v;
  if (RejectInvalidDate(date, v)) return v;
  Integer year = date.Year;
  EraYearToGregorian(year, date.Era);
  return WithTimeOf(EncodeDay(year, date.Month, date.Day), date);
}

// Year 113 is 113 + 1911 = 2024; the last year, 8088, is 9999 - 1911.
TcxTaiwanCalendarTable::TcxTaiwanCalendarTable()
    : TcxJapaneseCalendarTable(NewEra(1, 1911, 1, EncodeDay(1912, 1, 1), 8088)) {}

// The negative shift makes the calendar's years larger than the Gregorian ones: 4357 - 2333 =
// 2024. The era begins on 1 January 1, already in its year 2334.
TcxKoreanCalendarTable::TcxKoreanCalendarTable()
    : TcxJapaneseCalendarTable(NewEra(0, -2333, 2334, EncodeDay(1, 1, 1), 12332)) {}

// Works like the Korean table with a shift of 543 years: 2567 - 543 = 2024.
TcxThaiCalendarTable::TcxThaiCalendarTable()
    : TcxJapaneseCalendarTable(NewEra(0, -543, 544, EncodeDay(1, 1, 1), 10542)) {}

// ---- Hijri ----

namespace cxDateUtilsDetail {

bool IsHijriLeapYear(Integer year) {
  // The added 30 keeps the remainder in 0 to 29 for negative years as well, so -1 is treated as
  // 29. Eleven of the thirty years in a cycle have the extra day: 1445 leaves 5 and is one of
  // them.
  switch (((year % 30) + 30) % 30) {
  case 2: case 5: case 7: case 10: case 13: case 15: case 18: case 21: case 24: case 26: case 29: return true;
  default: return false;
  }
}

// The intercalary years among 1 to n (n below 30).
Integer HijriLeapYearsUpTo(Integer n) {
  Integer count = 0;
  for (Integer i = 1; i <= n; ++i)
    if (IsHijriLeapYear(i)) ++count;
  return count;
}

}  // namespace cxDateUtilsDetail

TcxHijriCalendarTable::TcxHijriCalendarTable() : FOwnBaseEra(std::make_unique<TcxEra>(-1, 0, 1, NullDate, 9999)) {}
TcxHijriCalendarTable::~TcxHijriCalendarTable() = default;

TDateTime TcxHijriCalendarTable::UpperDateBound() const { return EncodeDay(9999, 12, 31); }
// Day 1 of month 1 of year 1: day number 227014, one above the 227013 that the conversions use.
TDateTime TcxHijriCalendarTable::LowerDateBound() const { return EncodeDay(622, 7, 18); }

// Estimates the year from the average year length, works out the day within it, then walks the
// months. The estimate may be a year too far on, which the steps below put right.
TcxCalendarDateTime TcxHijriCalendarTable::CalendarDateOf(TDateTime value) {
  TcxCalendarDateTime r;
  TimeFieldsOf(value, r);
  Int64 fixed, msecs;
  SplitValue(value, fixed, msecs);
  Int64 a = fixed;  // 1 January 1 is day 1
  // This is 30 times the days since the start of the count, as 30 * 227013 = 6810390. Thirty years
  // have 30 * 354 + 11 = 10631 days, so dividing by 10631 gives the elapsed years and by 318930,
  // thirty times that, the full cycles.
  Int64 b = 30 * a - 6810390;
  Int64 c = b / 10631;
  Integer year = static_cast<Integer>(c + 1);
  // The day of the estimated year, counted from 1: 354 days are taken off per elapsed year, 11 per
  // full cycle and one per leap year of the cycle begun.
  Int64 d = a - 354 * c - 11 * (b / 318930) - 227013 - HijriLeapYearsUpTo(static_cast<Integer>(c % 30));
  // The estimate of the year can run one ahead: step back while no day of it is reached.
  while (d < 0) {
    --year;
    d += YearDayCount(year);
  }
  Integer month = 1;
  while (MonthDayCount(year, month) < d) {
    d -= MonthDayCount(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Happens at the end of a long year. For the 709th day of the count c is 2 and d is 709 - 708 -
  // 1 = 0 in year 3, so the date is day 30 of month 12 of year 2.
  if (d == 0) {
    // The day before the first of the month: the last day of the month before.
    if (--month < 1) {
      month = 12;
      --year;
    }
    d = MonthDayCount(year, month);
  }
  r.Era = -1;
  r.Year = year;
  r.Month = month;
  r.Day = static_cast<Integer>(d);
  return r;
}

// Odd months have 30 days and even ones 29, which makes 354; in an intercalary year month 12 has
// 30, which makes 355.
Integer TcxHijriCalendarTable::MonthDayCount(Integer era, Integer year, Integer month) {
  if (IsIntercalaryMonth(era, year, month)) return 30;
  return month >= 2 && month <= 12 && month % 2 == 0 ? 29 : 30;
}

Integer TcxHijriCalendarTable::YearDayCount(Integer era, Integer year) {
  return IsIntercalaryYear(era, year) ? 355 : 354;
}

// The first day passed in has no effect; the weeks start on the table's own default day.
Integer TcxHijriCalendarTable::WeekNumberOf(const TcxCalendarDateTime& date, Integer, Integer rule) {
  return OwnWeekNumberOf(date, rule);
}

bool TcxHijriCalendarTable::IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) {
  return IsIntercalaryMonth(era, year, month) && day == 30;
}

bool TcxHijriCalendarTable::IsIntercalaryMonth(Integer era, Integer year, Integer month) {
  return IsIntercalaryYear(era, year) && month == 12;
}

bool TcxHijriCalendarTable::IsIntercalaryYear(Integer, Integer year) { return IsHijriLeapYear(year); }

// Adds the days of the elapsed years to the day within the year and counts on from 1 January 1.
// Day 1 of month 1 of year 1 gives 227013 + 1 = 227014, or 18 July 622. The date is not
// range-checked first.
TDateTime TcxHijriCalendarTable::ValueOf(const TcxCalendarDateTime& date) {
  Int64 a = date.Year - 1;
  Int64 days = 354 * a + 227013 + 11 * (a / 30) + HijriLeapYearsUpTo(static_cast<Integer>(a % 30)) + DayInYear(date);
  return WithTimeOf(EncodeDay(1, 1, 1) + static_cast<TDateTime>(days - 1), date);
}

// ---- Hebrew ----

namespace cxDateUtilsDetail {

// Hebrew calendar arithmetic on day numbers (1 January 1 being day 1).
constexpr Int64 HebrewElapsedDays(Int64 year) {
  // The months before the year, at 235 months to 19 years, become days at 29 each, plus a
  // remainder kept in parts of which 25920 make a day. Whole numbers keep this exact and usable at
  // compile time.
  Int64 months = (235 * year - 234) / 19;
  Int64 parts = 12084 + 13753 * months;
  Int64 days = 29 * months + parts / 25920;
  // The new year may not fall on certain days of the week; where the test finds one, it moves on
  // by a day.
  return (3 * (days + 1)) % 7 < 3 ? days + 1 : days;
}

// Keeps year lengths within the six that HebrewTypeOfLength knows. A year that would have 356 days
// starts two days later, and one that follows a year of 382 days starts a day later, making that
// year 383.
constexpr Int64 HebrewYearCorrection(Int64 year) {
  Int64 ny0 = HebrewElapsedDays(year - 1), ny1 = HebrewElapsedDays(year), ny2 = HebrewElapsedDays(year + 1);
  if (ny2 - ny1 == 356) return 2;
  if (ny1 - ny0 == 382) return 1;
  return 0;
}

// On the same scale as FixedOf, so the difference of two new years is a year's length, and the
// table builder can subtract one from 1 January.
constexpr Int64 HebrewNewYear(Int64 year) { return -1373427 + HebrewElapsedDays(year) + HebrewYearCorrection(year); }

// One row per year type, from type 1: years of 353, 354 and 355 days with 12 months, then 383, 384
// and 385 with 13. The 0 at the end of the first three rows marks the month they lack.
constexpr Integer HebrewMonthLengths[6][13] = {
    {30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0}, {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0}, {30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29}, {30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29}};

// Types 4 to 6 are the years with 13 months, which other code tests as type > 3. 0 stands for an
// unknown length and must not be used to index the month lengths.
constexpr Integer HebrewTypeOfLength(Int64 length) {
  switch (length) {
  case 353: return 1;
  case 354: return 2;
  case 355: return 3;
  case 383: return 4;
  case 384: return 5;
  case 385: return 6;
  default: return 0;
  }
}

// For each Gregorian year, finds which Hebrew date 1 January has and what type that Hebrew year
// is. It counts the days from the Hebrew new year to 1 January and takes off month lengths until
// the rest fits in a month.
constexpr std::array<THebrewYearRow, HebrewTableRowCount> BuildHebrewYearTable() {
  std::array<THebrewYearRow, HebrewTableRowCount> rows{};
  for (Integer i = 0; i < HebrewTableRowCount; ++i) {
    Int64 g = HebrewTableFirstYear + i;
    Int64 h = g + 3760;
    Int64 start = HebrewNewYear(h);
    Integer type = HebrewTypeOfLength(HebrewNewYear(h + 1) - start);
    Int64 offset = FixedOf(g, 1, 1) - start;  // days after 1 Tishri
    Integer month = 1;
    while (type > 0 && offset >= HebrewMonthLengths[type - 1][month - 1]) offset -= HebrewMonthLengths[type - 1][month - 1], ++month;
    Integer day = static_cast<Integer>(offset) + 1;
    // Packs month and day into one number that JanuaryFirstHebrewDate unpacks: 1 to 29 are days of
    // month 4, while 0, 31 and 32 are days 1 to 3 of month 5, and 33 and 30 are days 29 and 30 of
    // month 3. Both places have to change together.
    Integer code = -1;
    if (month == 4) code = day;
    else if (month == 5 && day <= 3) code = day == 1 ? 0 : 29 + day;
    else if (month == 3 && day == 30) code = 30;
    else if (month == 3 && day == 29) code = 33;
    rows[static_cast<size_t>(i)] = {code, type};
  }
  return rows;
}

constexpr std::array<THebrewYearRow, HebrewTableRowCount> HebrewYearTable = BuildHebrewYearTable();

constexpr bool HebrewRowIs(Integer g, Integer code, Integer type) {
  return HebrewYearTable[static_cast<size_t>(g - HebrewTableFirstYear)].JanuaryFirstCode == code &&
         HebrewYearTable[static_cast<size_t>(g - HebrewTableFirstYear)].YearType == type;
}
// Stops the build if a change to the arithmetic alters these sample years. The row for 2000 says
// that 1 January is day 23 of month 4 in a year of 385 days.
static_assert(HebrewRowIs(1583, 7, 3) && HebrewRowIs(1584, 17, 3) && HebrewRowIs(1585, 0, 4) &&
              HebrewRowIs(2000, 23, 6) && HebrewRowIs(2001, 6, 1) && HebrewRowIs(2024, 20, 4) &&
              HebrewRowIs(2239, 24, 6));

// These are the table's Gregorian years plus 3760: 1583 gives 5343 and 2239 gives 5999.
constexpr bool HebrewYearInTable(Integer year) { return year >= 5343 && year <= 5999; }

// Answers 0 for a year outside the table, so callers that index HebrewMonthLengths with the type
// minus 1 must check the year first.
Integer HebrewRawType(Integer year) {
  return HebrewYearInTable(year) ? HebrewYearTable[static_cast<size_t>(year - 3760 - HebrewTableFirstYear)].YearType
                                 : 0;
}

// UTF-8 Hebrew letters (U+05D0 alef .. U+05EA tav) and their values; final forms count as the ordinary.
Integer HebrewLetterOf(uint32_t cp) {
  static const Integer values[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 20, 20, 30, 40,
                                     40, 50, 50, 60, 70, 80, 80, 90, 90, 100, 200, 300, 400};
  if (cp < 0x05D0 || cp > 0x05EA) return 0;
  return values[cp - 0x05D0];
}

}  // namespace cxDateUtilsDetail

// Raises ERangeError for a year outside the table, unlike HebrewRawType, which answers 0.
const THebrewYearRow& HebrewYearRow(Integer gregorianYear) {
  if (gregorianYear < HebrewTableFirstYear || gregorianYear >= HebrewTableFirstYear + HebrewTableRowCount)
    throw ERangeError("Range check error");
  return HebrewYearTable[static_cast<size_t>(gregorianYear - HebrewTableFirstYear)];
}

// Adds up the letters' values, so U+05D9 and U+05D0 give 10 + 1 = 11. Other characters add
// nothing, and the parsers take a sum of 0 to mean that the text holds no Hebrew number.
Integer HebrewLetterValue(const String& text) {
  Integer sum = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The Hebrew letters take two bytes in UTF-8; other bytes are passed one at a time, and
    // continuation bytes cannot match this lead pattern.
    if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      sum += HebrewLetterOf(cp);
      i += 2;
    } else {
      i += 1;
    }
  }
  return sum;
}

TcxHebrewCalendarTable::TcxHebrewCalendarTable() : FOwnBaseEra(std::make_unique<TcxEra>(-1, 0, 1, NullDate, 9999)) {}
TcxHebrewCalendarTable::~TcxHebrewCalendarTable() = default;

// The last moment of Hebrew year 5999, the last one the year table holds.
TDateTime TcxHebrewCalendarTable::UpperDateBound() const { return EncodeDayTime(2239, 9, 29, 23, 59, 59, 999); }
TDateTime TcxHebrewCalendarTable::LowerDateBound() const { return EncodeDay(1583, 1, 1); }

// Folds the two groups of types together: 4 to 6 become 1 to 3, so 1 is the shortest year of
// either group and 3 the longest. 0 stays 0.
Integer TcxHebrewCalendarTable::HebrewYearType(Integer year) const {
  Integer t = HebrewRawType(year);
  return t > 3 ? t - 3 : t;
}

// Undoes the packing of BuildHebrewYearTable: code 23 is day 23 of month 4, code 31 day 2 of month
// 5.
void TcxHebrewCalendarTable::JanuaryFirstHebrewDate(Integer gregorianYear, Integer& month, Integer& day) {
  Integer code = HebrewYearRow(gregorianYear).JanuaryFirstCode;
  if (code >= 1 && code <= 29) {
    month = 4;
    day = code;
  } else if (code == 0 || code == 31 || code == 32) {
    month = 5;
    day = code == 0 ? 1 : code - 29;
  } else {
    month = 3;
    day = code == 30 ? 30 : 29;
  }
}

bool TcxHebrewCalendarTable::IsIntercalaryYear(Integer, Integer year) { return HebrewRawType(year) > 3; }

Integer TcxHebrewCalendarTable::MonthCount(Integer era, Integer year) { return IsIntercalaryYear(era, year) ? 13 : 12; }

Integer TcxHebrewCalendarTable::MonthDayCount(Integer, Integer year, Integer month) {
  // The check guards the index below, which would be -1 for a year of type 0.
  if (!MonthInRange(year, month)) return 0;
  return HebrewMonthLengths[HebrewRawType(year) - 1][month - 1];
}

Integer TcxHebrewCalendarTable::YearDayCount(Integer, Integer year) {
  if (!YearInRange(year)) return 0;
  Integer t = HebrewYearType(year);
  Integer days = t == 2 ? 354 : t == 3 ? 355 : 353;
  // A 13-month year is 30 days longer than the 12-month year of the same folded type: 353 becomes
  // 383.
  return IsIntercalaryYear(year) ? days + 30 : days;
}

// Rounds down: 50 for a 12-month year, 54 or 55 for one with 13 months, and 0 for a year out of
// range.
Integer TcxHebrewCalendarTable::WholeWeeksInYear(Integer year) { return YearDayCount(year) / 7; }

bool TcxHebrewCalendarTable::IsIntercalaryMonth(Integer, Integer year, Integer month) {
  return MonthInRange(year, month) && IsIntercalaryYear(year) && month == 7;
}

bool TcxHebrewCalendarTable::IsIntercalaryDay(Integer, Integer year, Integer month, Integer day) {
  return DayInRange(year, month, day) && IsIntercalaryMonth(year, month);
}

Integer TcxHebrewCalendarTable::WeekNumberOf(const TcxCalendarDateTime& date, Integer, Integer rule) {
  return OwnWeekNumberOf(date, rule);
}

// Counts from 1 January of the Gregorian year in which the Hebrew year ends, whose Hebrew date the
// table knows, and adds the signed distance in days. A date that is not valid gives the lower
// bound.
TDateTime TcxHebrewCalendarTable::ValueOf(const TcxCalendarDateTime& date) {
  TDateTime v;
  if (RejectInvalidDate(date, v)) return v;
  Integer g = date.Year - 3760;
  Integer am, ad;
  JanuaryFirstHebrewDate(g, am, ad);
  const Integer* lengths = HebrewMonthLengths[HebrewRawType(date.Year) - 1];
  Integer distance = 0;
  if (date.Month == am) {
    distance = date.Day - ad;
  } else if (date.Month > am) {
    distance = lengths[am - 1] - ad;
    for (Integer k = am + 1; k < date.Month; ++k) distance += lengths[k - 1];
    distance += date.Day;
  } else {
    // The date lies before 1 January: the rest of its month, the whole months between and ad are
    // added and negated. For day 1 of month 1 of 5760 this is 29 + 60 + 23 = 112 days before 1
    // January 2000, or 11 September 1999.
    distance = lengths[date.Month - 1] - date.Day;
    for (Integer k = date.Month + 1; k < am; ++k) distance += lengths[k - 1];
    distance = -(distance + ad);
  }
  return WithTimeOf(EncodeDay(g, 1, 1) + distance, date);
}

TcxCalendarDateTime TcxHebrewCalendarTable::CalendarDateOf(TDateTime value) {
  // Clamping first keeps the year inside the table, since JanuaryFirstHebrewDate raises beyond it.
  if (value > UpperDateBound()) value = UpperDateBound();
  if (value < LowerDateBound()) value = LowerDateBound();
  TcxCalendarDateTime r;
  TimeFieldsOf(value, r);
  // This Hebrew year began in the previous autumn, so its first day is never after the value and
  // the search goes forward only. For 1 January 2000 i runs 113, 83, 53, 23 and stops at day 23 of
  // month 4.
  Integer y = YearOf(value) + 3760;
  Integer m = 1;
  TDateTime day = std::trunc(value);
  Integer i = static_cast<Integer>(day - ValueOf(y, m, 1)) + 1;
  while (MonthDayCount(y, m) < i && y <= UpperYearBound()) {
    if (++m > MonthCount(y)) {
      m = 1;
      ++y;
    }
    i = static_cast<Integer>(day - ValueOf(y, m, 1)) + 1;
  }
  r.Era = -1;
  r.Year = y;
  r.Month = m;
  r.Day = i;
  return r;
}

// Hebrew letters are tried first; a text without any is read as an ordinary number.
Integer TcxHebrewCalendarTable::ParseDayNumber(const String& text) {
  Integer v = HebrewLetterValue(text);
  return v != 0 ? v : TcxCustomCalendarTable::ParseDayNumber(text);
}

Integer TcxHebrewCalendarTable::ParseYearNumber(const String& text) {
  Integer v = HebrewLetterValue(text);
  // Years written in letters leave out the thousands, so letters worth 784 mean 5784.
  return v != 0 ? v + 5000 : TcxCustomCalendarTable::ParseYearNumber(text);
}

// ---- helpers of the tables ----

TDateTime WeekStartContaining(TDateTime date, Integer firstDay) {
  // b is the number of days since the week began, 0 to 6, with firstDay counted from 0 for Sunday.
  // The result is midnight, while the tables' WeekStart keeps the time.
  Integer b = WeekDayOf(date) - 1 - firstDay;
  if (b < 0) b += 7;
  return std::trunc(date) - b;
}

// Follows the same rules as OwnWeekNumberOf, but by Gregorian years and with the caller's first
// day of the week.
Integer GregorianWeekNumber(Integer firstDay, Integer rule, TDateTime date) {
  if (rule == 0) rule = std::atoi(ReadLocaleChar(LOCALE_IFIRSTWEEKOFYEAR, '0').c_str()) + 1;
  Integer year = YearOf(date);
  TDateTime p = WeekStartContaining(EncodeDay(year, 1, 1), firstDay);
  if (rule == 2 && YearOf(p) < year) p += 7;
  if (rule == 3 && YearOf(p + 3) < year) p += 7;
  // The integer division truncates toward zero, so the days before p, up to six under rule 2, also
  // give week 1.
  Integer week = static_cast<Integer>(std::trunc(date) - p) / 7 + 1;
  // With weeks from Monday and rule 3, 31 December 2024 would be week 365 / 7 + 1 = 53. Its week
  // starts on 30 December and l + 3 is 2 January, so it counts as week 1.
  if (MonthOf(date) == 12) {
    TDateTime l = WeekStartContaining(date, firstDay);
    if ((rule == 1 && MonthOf(l + 6) == 1) || (rule == 3 && MonthOf(l + 3) == 1)) return 1;
  }
  return week;
}

Integer CallGetCalendarInfo(LCID locale, CALID calendar, CALTYPE infoType, char* buffer, Integer bufferLength,
                            uint32_t* number) {
  return GetCalendarInfoA(locale, calendar, infoType, buffer, bufferLength, number);
}

// Returns a whole character, which may take several bytes, or the default when the locale's text
// is empty.
String ReadLocaleChar(LCTYPE item, char defaultChar) {
  String v = GetLocaleText(GetThreadLocale(), item, String(1, defaultChar));
  if (v.empty()) return String(1, defaultChar);
  return v.substr(0, static_cast<size_t>(CharByteCountAt(v, 1)));
}

// ---- user calendar ----

Integer UserCalendarType() {
  // With LOCALE_RETURN_NUMBER the platform writes a binary number into the buffer instead of text,
  // hence the cast. On failure the answer is 0, for which CreateCalendarTable builds a Gregorian
  // table.
  uint32_t n = 0;
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICALENDARTYPE | LOCALE_RETURN_NUMBER, reinterpret_cast<char*>(&n),
                     sizeof n) == 0)
    return 0;
  return static_cast<Integer>(n);
}

// The caller owns the table. The Gregorian variants share a class and differ by the type set here,
// which picks the first day of the week; an unknown type gives a plain Gregorian table.
TcxCustomCalendarTable* CreateCalendarTable(Integer calendarType) {
  switch (calendarType) {
  case 1: case 2: case 9: case 10: case 11: case 12: {
    auto* t = new TcxGregorianCalendarTable;
    t->SetGregorianType(calendarType);
    return t;
  }
  case 3: return new TcxJapaneseCalendarTable;
  case 4: return new TcxTaiwanCalendarTable;
  case 5: return new TcxKoreanCalendarTable;
  case 6: return new TcxHijriCalendarTable;
  case 7: return new TcxThaiCalendarTable;
  case 8: return new TcxHebrewCalendarTable;
  default: return new TcxGregorianCalendarTable;
  }
}

TcxCustomCalendarTable* CreateUserCalendarTable() { return CreateCalendarTable(UserCalendarType()); }

// Null asks about the user's calendar, through a table that lives until the function returns.
bool IsGregorianCalendar(TcxCustomCalendarTable* table) {
  std::unique_ptr<TcxCustomCalendarTable> temporary;
  if (!table) {
    temporary.reset(CreateUserCalendarTable());
    table = temporary.get();
  }
  CALID id = table->CalendarIdentifier();
  return id == 1 || id == 2 || (id >= 9 && id <= 12);
}

// Element 0 is the year, 1 the month and 2 the day. A null table means Gregorian fields here, not
// the user's calendar as in the text helpers below.
Integer DateComponent(Integer element, TcxCustomCalendarTable* table, TDateTime date) {
  TcxCalendarDate r;
  if (table) {
    TcxCalendarDateTime c = table->CalendarDateOf(date);
    r = {c.Era, c.Year, c.Month, c.Day};
  } else {
    DecodeDay(date, r.Year, r.Month, r.Day);
  }
  switch (element) {
  case 0: return r.Year;
  case 1: return r.Month;
  case 2: return r.Day;
  default: return 0;
  }
}

// ---- locale texts ----

namespace cxDateUtilsDetail {

SYSTEMTIME SystemTimeOf(TDateTime date) {
  SYSTEMTIME st;
  Integer y, m, d, h, n, s, ms;
  DecodeDayTime(date, y, m, d, h, n, s, ms);
  st.wYear = static_cast<Word>(y);
  st.wMonth = static_cast<Word>(m);
  st.wDay = static_cast<Word>(d);
  // The platform counts the day of the week from 0 for Sunday, one less than WeekDayOf.
  st.wDayOfWeek = static_cast<Word>(WeekDayOf(date) - 1);
  st.wHour = static_cast<Word>(h);
  st.wMinute = static_cast<Word>(n);
  st.wSecond = static_cast<Word>(s);
  st.wMilliseconds = static_cast<Word>(ms);
  return st;
}

// Holds the table to use: the given one, or a temporary table of the user calendar.
class TTableScope {
public:
  explicit TTableScope(TcxCustomCalendarTable* table) : FTable(table) {
    if (!FTable) {
      FOwned.reset(CreateUserCalendarTable());
      FTable = FOwned.get();
    }
  }
  TcxCustomCalendarTable* operator->() const { return FTable; }
  TcxCustomCalendarTable* Get() const { return FTable; }

private:
  // The table in use. It belongs to the caller unless FOwned holds it too, in which case it is
  // freed with this object.
  TcxCustomCalendarTable* FTable;
  std::unique_ptr<TcxCustomCalendarTable> FOwned;
};

// The calendar date of the first day of the date's month, as a value.
TDateTime FirstOfMonthValue(TcxCustomCalendarTable* table, TDateTime date) {
  // The time of day of the date is kept.
  TcxCalendarDateTime r = table->CalendarDateOf(date);
  r.Day = 1;
  return table->ValueOf(r);
}

}  // namespace cxDateUtilsDetail

// An empty pattern goes to the platform as null, which selects the locale's own date format. On
// failure text is cleared and false returned, so that callers can build the text themselves.
bool FormatLocaleDate(String& text, uint32_t flags, const String& pattern, TDateTime date) {
  SYSTEMTIME st = SystemTimeOf(date);
  char buffer[256];
  Integer n = GetDateFormatA(GetThreadLocale(), flags, &st, pattern.empty() ? nullptr : pattern.c_str(), buffer,
                             sizeof buffer);
  if (n <= 0) {
    text.clear();
    return false;
  }
  // The returned count includes the closing null character, which is left out.
  text.assign(buffer, static_cast<size_t>(n - 1));
  return true;
}

void ReadLocaleString(LCTYPE item, const String& defaultValue, String& text) {
  text = GetLocaleText(GetThreadLocale(), item, defaultValue);
}

void LocaleDayNumberText(String& text, TDateTime date) {
  if (FormatLocaleDate(text, 0, "d", date)) return;
  // What the short date "d" writes: the day of the month without a leading zero.
  Integer y, m, d;
  DecodeDay(date, y, m, d);
  text = std::to_string(d);
}

void CalendarDayText(Integer day, TcxCustomCalendarTable* table, String& text) {
  TTableScope t(table);
  // The platform formats dates, not bare numbers, so the day is placed in month 1 of the table's
  // lowest year.
  TcxCalendarDate r{-1, t->LowerYearBound(), 1, day};
  LocaleDayNumberText(text, t->ValueOf(r));
}

void CalendarLongMonthName(TcxCustomCalendarTable* table, String& text, TDateTime date) {
  TTableScope t(table);
  TcxCalendarDateTime r = t->CalendarDateOf(date);
  r.Day = 1;
  if (FormatLocaleDate(text, 0, "MMMM", t->ValueOf(r))) return;
  // The name arrays end at 12, so a number outside them, such as month 13, takes the first name
  // instead of an index out of range.
  text = MonthNameOf(r.Month >= 1 && r.Month <= 12 ? r.Month : 1, true);
}

void CalendarMonthName(Integer year, Integer month, TcxCustomCalendarTable* table, String& text) {
  TTableScope t(table);
  if (!t->MonthInRange(year, month)) {
    text.clear();
    return;
  }
  TcxCalendarDate r{-1, year, month, 1};
  CalendarLongMonthName(t.Get(), text, t->ValueOf(r));
}

void CalendarYearText(TcxCustomCalendarTable* table, String& text, TDateTime date) {
  TTableScope t(table);
  TcxCalendarDateTime r = t->CalendarDateOf(date);
  r.Day = 1;
  if (FormatLocaleDate(text, 0, "yyyy", t->ValueOf(r))) return;
  text = std::to_string(r.Year);
}

// Tries the calendar's own month-and-year pattern first. If the date cannot be formatted, month
// name and year are fetched separately and joined with a blank.
void CalendarYearMonthCaption(TcxCustomCalendarTable* table, String& text, TDateTime date) {
  TTableScope t(table);
  TcxCalendarDateTime r = t->CalendarDateOf(date);
  r.Day = 1;
  char buffer[256];
  String pattern;
  Integer n = CallGetCalendarInfo(LOCALE_USER_DEFAULT, t->CalendarIdentifier(), CAL_SYEARMONTH, buffer,
                                  sizeof buffer, nullptr);
  if (n > 0) pattern.assign(buffer, static_cast<size_t>(n - 1));
  if (FormatLocaleDate(text, 0, pattern, t->ValueOf(r))) return;
  String month, year;
  CalendarMonthName(r.Year, r.Month, t.Get(), month);
  CalendarYearText(t.Get(), year, date);
  text = month + " " + year;
}

void UserShortDatePattern(String& text) {
  char buffer[256];
  Integer n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, sizeof buffer);
  text = n > 0 ? String(buffer, static_cast<size_t>(n - 1)) : String();
}

void LocaleDayInitial(Integer day, Integer charset, String& text) {
  text.clear();
  if (day < 1 || day > 7) return;
  // Systems before version 6 have no shortest day names; their abbreviated names stand in.
  const LCTYPE first = Win32MajorVersion() >= 6 ? LOCALE_SSHORTESTDAYNAME1 : LOCALE_SABBREVDAYNAME1;
  // The platform's day-name items run from Monday to Sunday, so day 1 is Monday here, unlike
  // WeekDayOf, where 1 is Sunday.
  LCTYPE item = first + static_cast<LCTYPE>(day - 1);
  char buffer[256];
  Integer n = GetLocaleInfoA(GetThreadLocale(), item, buffer, sizeof buffer);
  String name = n > 0 ? String(buffer, static_cast<size_t>(n - 1)) : String();
  if (name.empty()) return;
  // Depending on the character set, the last character of the name stands for the day instead of
  // the first. Positions count from 1, and the search starts one past the end.
  if (AbbreviateByLastChar(static_cast<Byte>(charset), name)) {
    Integer p = PrevCharPos(name, static_cast<Integer>(name.size()) + 1);
    text = name.substr(static_cast<size_t>(p - 1));
  } else {
    text = name.substr(0, static_cast<size_t>(CharByteCountAt(name, 1)));
  }
}

// The first day, month, year or e letter decides: 0 for month first, 1 for day first, 2 for year
// first. dd.MM.yyyy gives 1; other letters, such as g, are passed over, and a pattern without any
// of them gives 0.
Integer DateOrderOfPattern(const String& pattern) {
  for (char c : pattern) {
    switch (c) {
    case 'D': case 'd': return 1;
    case 'E': case 'e': case 'Y': case 'y': return 2;
    case 'M': case 'm': return 0;
    default: break;
    }
  }
  return 0;
}

// Part of an era's name is enough, and the first entry containing it wins. The search ends at an
// entry without a name; 0 means that nothing was found.
Integer EraStartYearOf(const String& eraText) {
  if (eraText.empty()) return 0;
  for (const TPlatformEra& era : PlatformEraTable()) {
    if (era.Name.empty()) break;
    if (era.Name.find(eraText) != String::npos) return era.StartYear;
  }
  return 0;
}

// Positions count from 1. Without a digit the position ends beyond the text, at length + 1.
void SkipToDigit(const String& text, Integer& position) {
  if (position < 1) position = 1;
  Integer length = static_cast<Integer>(text.size());
  while (position <= length && !(text[position - 1] >= '0' && text[position - 1] <= '9'))
    position = NextCharPos(text, position);
}

void SkipBlanks(const String& text, Integer& position) {
  if (position < 1) position = 1;
  while (position <= static_cast<Integer>(text.size()) && text[position - 1] == ' ') ++position;
}

// ---- month names typed in the Hijri and Hebrew calendars ----
// A month the year does not have answers an empty name, which names nothing.

Integer TcxHijriCalendarTable::ParseMonthNumber(Integer year, const String& text) {
  // The names are compared for the given year, so the year has to be parsed before the month.
  // Month names of the platform and plain numbers are left to the base method.
  for (Integer n = 1; n <= 12; ++n) {
    String name;
    CalendarMonthName(year, n, this, name);
    if (!name.empty() && AnsiSameText(name, text)) return n;
  }
  return TcxCustomCalendarTable::ParseMonthNumber(year, text);
}

Integer TcxHebrewCalendarTable::ParseMonthNumber(Integer year, const String& text) {
  // Tries the month as Hebrew letters, then by name, then as the locale writes the number, and
  // last as the base table reads it. A letter sum of 0 fails the range check and so moves on.
  Integer v = HebrewLetterValue(text);
  if (MonthInRange(year, v)) return v;
  for (Integer n = 1; n <= 13; ++n) {
    String name, dayText;
    CalendarMonthName(year, n, this, name);
    CalendarDayText(n, this, dayText);
    if ((!name.empty() && AnsiSameText(name, text)) || AnsiSameText(dayText, text)) return n;
  }
  return TcxCustomCalendarTable::ParseMonthNumber(year, text);
}

// ---- week days and smart date input ----

namespace cxDateUtilsDetail {

// Replaces the system clock while set; null means Now().
TcxDateClock DateClock = nullptr;
// The index carries the meaning: 0 to 2 today, yesterday and tomorrow, 3 to 9 Sunday to Saturday,
// 10 to 16 first to seventh day of the week, 17 and 18 start and end of the month, 19 now. Holds
// empty strings until LoadSmartDateWords runs.
String SmartWords[SmartDateWordCount];

}  // namespace cxDateUtilsDetail

// Asked by EvaluateSmartDateText when the text begins with none of the smart words; may be null.
TcxSmartDateTextHook SmartDateTextHook = nullptr;

Integer LocaleFirstDayOfWeek() {
  Integer d = std::atoi(GetLocaleText(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, "0").c_str()) + 1;
  // The locale counts from 0 for Monday, the code from 0 for Sunday: 0 becomes 1, and 6 becomes 7
  // and then 0.
  return d == 7 ? 0 : d;
}

Integer DayIndexInWeek(TDateTime date) {
  TcxFormatController* c = SharedFormatController();
  Integer start = c ? c->WeekStartDay() : LocaleFirstDayOfWeek();
  // The added 7 keeps the remainder from going negative: with weeks from Monday a Sunday gives (0
  // - 1 + 7) % 7 = 6.
  return (WeekDayOf(date) - 1 - start + 7) % 7;
}

// Returns the clock that was set before, so the caller can put it back.
TcxDateClock SetDateClock(TcxDateClock clock) {
  TcxDateClock old = DateClock;
  DateClock = clock;
  return old;
}

TDateTime DateClockNow() { return DateClock ? DateClock() : Now(); }

void LoadSmartDateWords() {
  // The order has to match the cases in EvaluateSmartDateText, and the word for now has to stay
  // last, because AddSmartDateRegExpr leaves it out by its index.
  const TResStringRec* recs[SmartDateWordCount] = {
      &cxSDateToday,  &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
      &cxSDateTuesday, &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
      &cxSDateFirst,  &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
      &cxSDateSixth,  &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow};
  for (Integer i = 0; i < SmartDateWordCount; ++i) SmartWords[i] = ResolveResString(*recs[i]);
}

const String& SmartDateWord(Integer index) { return SmartWords[index]; }

// The text needs only to begin with a word. Longer words are tried first, so that a word which
// begins with another one is not mistaken for the shorter. Returns the index in SmartWords, or -1.
Integer MatchSmartWord(const String& text) {
  Integer order[SmartDateWordCount];
  for (Integer i = 0; i < SmartDateWordCount; ++i) order[i] = i;
  std::stable_sort(order, order + SmartDateWordCount, [](Integer a, Integer b) {
    const String& x = SmartWords[a];
    const String& y = SmartWords[b];
    if (x.size() != y.size()) return x.size() > y.size();
    return AnsiCompareText(x, y) > 0;
  });
  for (Integer i : order) {
    const String& w = SmartWords[i];
    if (w.empty() || text.size() < w.size()) continue;
    if (AnsiSameText(text.substr(0, w.size()), w)) return i;
  }
  return -1;
}

// Reads a smart word with an optional offset in days, such as the word for today followed by +3.
// Text without a smart word goes to the hook, and without a hook the answer is false.
bool EvaluateSmartDateText(const String& text, TDateTime& date) {
  LoadSmartDateWords();
  String t = Trim(text);
  Integer index = MatchSmartWord(t);
  if (index < 0) return SmartDateTextHook ? SmartDateTextHook(t, date) : false;
  TDateTime now = DateClockNow();
  TDateTime today = std::trunc(now);
  Integer y, m, d;
  DecodeDay(today, y, m, d);
  switch (index) {
  case 0: date = today; break;
  case 1: date = today - 1; break;
  case 2: date = today + 1; break;
  case 17: date = EncodeDay(y, m, 1); break;
  case 18: date = EncodeDay(y, m, MonthLength(y, m)); break;
  case 19: date = now; break;
  default:
    if (index <= 9) {
      // Finds the next such weekday, with today counting as a match. On a Wednesday, which is 4,
      // the word for Monday at index 4 gives 4 - 2 - 4 = -2, hence 5 days ahead.
      Integer shift = index - 2 - WeekDayOf(today);
      if (shift < 0) shift += 7;
      date = today + shift;
    } else {
      // Picks a day within the current week: with weeks from Monday, on a Wednesday the word at
      // index 10 gives today - (2 - 0), the Monday.
      date = today - (DayIndexInWeek(today) - (index - 10));
    }
    break;
  }
  String rest = Trim(t.substr(SmartWords[index].size()));
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    Integer days = 0;
    // An offset that is not a number is ignored: the word's own date stands and the result is
    // still true.
    if (TryStrToInt(Trim(rest.substr(1)), days)) date += rest[0] == '+' ? days : -days;
  }
  return true;
}

// Puts runs of ordinary characters between apostrophes and writes an apostrophe itself as an
// escape outside them, so o'clock becomes 'o'\''clock'.
void AppendQuotedRegExprText(String& expression, const String& text) {
  bool open = false;
  for (char c : text) {
    if (c == '\'') {
      if (open) expression += '\'';
      open = false;
      expression += "\\'";
    } else {
      if (!open) expression += '\'';
      open = true;
      expression += c;
    }
  }
  if (open) expression += '\'';
}

// Widens an input expression to accept either what it accepted before or a smart word. The word
// for now is offered only where a time may be typed.
void AddSmartDateRegExpr(String& expression, bool withTime) {
  LoadSmartDateWords();
  String e = "(" + expression + ")|(";
  Integer last = withTime ? 19 : 18;
  for (Integer i = 0; i <= last; ++i) {
    if (i) e += "|";
    AppendQuotedRegExprText(e, SmartWords[i]);
  }
  // The optional tail allows a sign with one to four digits, the day offset that
  // EvaluateSmartDateText reads.
  e += ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  expression = e;
}

// ---- typed dates of the locale calendars ----

void CalendarDateTimeText(String& text, TDateTime date) {
  String pattern;
  UserShortDatePattern(pattern);
  FormatLocaleDate(text, 0, pattern, date);
  if (TimePortion(std::fabs(date)) > 0) text += " " + TimeToStr(date);
}

void FillCalendarFormatSettings(TFormatSettings& settings) {
  settings.DateSeparator = DateSeparator;
  settings.TimeSeparator = TimeSeparator;
  UserShortDatePattern(settings.ShortDateFormat);
  settings.ShortTimeFormat = ShortTimeFormat;
}

TcxCalendarDateTime ParseCalendarText(const String& text, TcxCustomCalendarTable* table) {
  TFormatSettings settings = FormatSettings;
  FillCalendarFormatSettings(settings);
  return ParseCalendarDateText(text, settings, table);
}

// Splits the text into three fields at the date separator, assigns them by the pattern's field
// order and lets the table read each one. Whatever remains is the time. Field text that cannot be
// read raises from the table's parsers.
TcxCalendarDateTime ParseCalendarDateText(const String& text, const TFormatSettings& settings,
                                          TcxCustomCalendarTable* table) {
  const String& pattern = settings.ShortDateFormat;
  const Integer length = static_cast<Integer>(text.size());
  Integer p = 0;
  // p counts from 1 and rests on the last character consumed. Each call steps past it first and
  // stops on the next separator, so code that has moved p onto a field's first character must take
  // 1 off.
  auto readField = [&](char stop) {
    String field;
    ++p;
    while (p <= length && text[p - 1] != stop) field += text[(p++) - 1];
    return field;
  };
  Integer a = 0;
  if (!pattern.empty() && pattern[0] == 'g') {
    // The pattern begins with an era name: the text before the first digit is looked up as the
    // era, and p is put just before that digit for readField.
    p = 0;
    SkipToDigit(text, p);
    a = EraStartYearOf(Trim(text.substr(0, static_cast<size_t>(p - 1))));
    p -= 1;
  } else if (pattern.find('e') != String::npos) {
    std::vector<TPlatformEra> eras = PlatformEraTable();
    a = eras.empty() ? 0 : eras[0].StartYear;
  }
  String f1 = readField(settings.DateSeparator);
  String f2 = readField(settings.DateSeparator);
  String f3 = readField(' ');
  TTableScope t(table);
  TcxCalendarDateTime r;
  r.Era = -1;
  SkipBlanks(text, p);
  // With a blank as separator, text left after three fields that does not begin with a digit means
  // that one field held a blank itself. The month's two parts are then joined and one more field
  // is read; a digit is taken as the start of the time instead.
  bool runOn = settings.DateSeparator == ' ' && p < length && !(text[p - 1] >= '0' && text[p - 1] <= '9');
  switch (DateOrderOfPattern(pattern)) {
  case 0:
    if (runOn) {
      f1 += " " + f2;
      f2 = f3;
      p -= 1;
      f3 = readField(' ');
    }
    // The year comes first in each branch, since month names are looked up for that year.
    r.Year = t->ParseYearNumber(f3);
    r.Month = t->ParseMonthNumber(r.Year, f1);
    r.Day = t->ParseDayNumber(f2);
    break;
  case 1:
    if (runOn) {
      f2 += " " + f3;
      p -= 1;
      f3 = readField(' ');
    }
    r.Year = t->ParseYearNumber(f3);
    r.Month = t->ParseMonthNumber(r.Year, f2);
    r.Day = t->ParseDayNumber(f1);
    break;
  default:
    if (runOn) {
      f2 += " " + f3;
      p -= 1;
      f3 = readField(' ');
    }
    r.Year = t->ParseYearNumber(f1);
    r.Month = t->ParseMonthNumber(r.Year, f2);
    r.Day = t->ParseDayNumber(f3);
    break;
  }
  // Era starts may fall after 1 January, so the year after the start is looked up: a start year of
  // 1989 asks for 1 January 1990 and finds the Japanese era that began on 8 January 1989. Without
  // an era a is 0 and year 1 is asked.
  r.Era = t->EraOfYear(a + 1);
  if (p >= 1 && p <= length) {
    TDateTime time = StrToTime(text.substr(static_cast<size_t>(p - 1)));
    TimeFieldsOf(time, r);
  }
  return r;
}

// ---- conversions between values and texts ----

namespace cxDateUtilsDetail {

// Decodes UTF-8 into one element per code point, so that NormalizeDateText can match and blank
// letters by index.
std::u32string WideOf(const String& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = static_cast<size_t>(CharByteCountAt(s, static_cast<Integer>(i + 1)));
    char32_t cp = c;
    if (n == 2) cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
    else if (n == 3) cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    else if (n == 4)
      cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
    out += cp;
    // Moves on by at least one byte, so that a byte count of 0 cannot stall the loop.
    i += n ? n : 1;
  }
  return out;
}

String NarrowOf(const std::u32string& w) {
  String out;
  for (char32_t cp : w) AppendUtf8(out, cp);
  return out;
}

// Upper case letter by letter, so positions in the wide text stay where they were.
std::u32string UpperWideOf(const String& s) {
  std::u32string w = WideOf(s), out;
  for (char32_t cp : w) {
    std::u32string up = WideOf(AnsiUpperCase(NarrowOf(std::u32string(1, cp))));
    // Where the upper case is not exactly one letter the original letter is kept.
    out += up.size() == 1 ? up[0] : cp;
  }
  return out;
}

bool HasTimePart(TDateTime date) { return std::fabs(date - std::trunc(date)) > 0; }

}  // namespace cxDateUtilsDetail

void DateTimeToEditText(bool maskMode, bool withTime, bool fourDigitYear, String& text, TDateTime date) {
  if (date == NullDate) {
    text.clear();
    return;
  }
  // Checked before the mask mode, so with a non-Gregorian user calendar the text follows the
  // user's short date pattern in either mode.
  if (!IsGregorianCalendar(nullptr)) {
    CalendarDateTimeText(text, date);
    return;
  }
  if (maskMode) {
    TcxFormatController* c = SharedFormatController();
    text = withTime ? FormatDateTime(c->DisplayDateTimeFormat(), date)
                    : FormatDateTime(c->DisplayDateFormat(), DatePortion(date));
    return;
  }
  DateTimeToDisplayText(fourDigitYear, text, date);
}

void DateTimeToDisplayText(bool fourDigitYear, String& text, TDateTime date) {
  TcxFormatController* c = SharedFormatController();
  DateTimeToLocaleText(fourDigitYear, c && c->UsesPlatformFormats(), text, date);
}

// Writes the date with the application's format settings or with the locale's short date; NullDate
// gives an empty text. A time is added only when the value has one.
void DateTimeToLocaleText(bool fourDigitYear, bool platformFormats, String& text, TDateTime date) {
  text.clear();
  if (date == NullDate) return;
  String pattern;
  if (platformFormats) {
    pattern = ShortDateFormat;
    if (HasTimePart(date)) pattern += " " + LongTimeFormat;
  } else {
    ReadLocaleString(LOCALE_SSHORTDATE, "", pattern);
  }
  if (fourDigitYear) {
    String lower = LowerCase(pattern);
    size_t yy = lower.find("yy");
    // Doubles a two-letter year by copying the pattern's own letters, so dd/MM/yy becomes
    // dd/MM/yyyy. A pattern that already has three or more is left alone.
    if (yy != String::npos && lower.find("yyy") == String::npos) pattern.insert(yy + 2, pattern.substr(yy, 2));
  }
  if (platformFormats) {
    DateTimeToString(text, pattern, date);
    return;
  }
  SYSTEMTIME st = SystemTimeOf(date);
  char buffer[100];
  Integer n = GetDateFormatA(GetThreadLocale(), 0, &st, pattern.empty() ? nullptr : pattern.c_str(), buffer,
                             sizeof buffer);
  if (n > 0) {
    text.assign(buffer, static_cast<size_t>(n - 1));
    if (HasTimePart(date)) {
      char timeBuffer[100];
      Integer m = GetTimeFormatA(GetThreadLocale(), 0, &st, nullptr, timeBuffer, sizeof timeBuffer);
      if (m > 0) text += " " + String(timeBuffer, static_cast<size_t>(m - 1));
    }
    return;
  }
  // The platform refused the date or the pattern, so the variant conversion is tried; if that
  // fails as well, the text stays empty.
  try {
    text = VarToStr(VarFromDateTime(date));
  } catch (const EVariantError&) {
    text.clear();
  }
}

// Prepares typed text for a converter by blanking the literal words of the display format: with a
// literal of, 5 of May 2024 becomes 5 May 2024. useLocaleTokens must match the converter used
// next, true for the variant conversion and false for StrToDateTime.
void NormalizeDateText(String& text, bool useLocaleTokens) {
  String tokens[4];
  if (useLocaleTokens) {
    String v;
    ReadLocaleString(LOCALE_SDATE, "", v);
    tokens[0] = v.substr(0, static_cast<size_t>(CharByteCountAt(v, 1)));
    ReadLocaleString(LOCALE_STIME, "", v);
    tokens[1] = v.substr(0, static_cast<size_t>(CharByteCountAt(v, 1)));
    ReadLocaleString(LOCALE_S1159, "am", tokens[2]);
    ReadLocaleString(LOCALE_S2359, "pm", tokens[3]);
  } else {
    tokens[0] = DateSeparator ? String(1, DateSeparator) : String();
    tokens[1] = TimeSeparator ? String(1, TimeSeparator) : String();
    tokens[2] = TimeAMString;
    tokens[3] = TimePMString;
  }
  std::u32string known[4];
  // These four texts, the separators and the two day-half markers, mean something to the converter
  // and must survive even when the format holds them as literals.
  for (Integer i = 0; i < 4; ++i) known[i] = UpperWideOf(Trim(tokens[i]));
  std::u32string wide = WideOf(text);
  TcxFormatController* c = SharedFormatController();
  if (c) {
    for (const TcxDateTimeFormatInfo* info : {&c->DateItems(), &c->TimeItems()}) {
      for (const TcxDateTimeFormatItem& item : info->ItemList) {
        if (item.Kind != cxdfText) continue;
        std::u32string literal = UpperWideOf(Trim(item.Text));
        if (literal.empty() || std::find(std::begin(known), std::end(known), literal) != std::end(known)) continue;
        std::u32string upper = UpperWideOf(NarrowOf(wide));
        for (size_t pos = upper.find(literal); pos != std::u32string::npos; pos = upper.find(literal, pos + 1)) {
          // Each match is overwritten with as many blanks in both copies, so their indexes stay
          // aligned; the extra blanks are collapsed below.
          for (size_t k = 0; k < literal.size(); ++k) wide[pos + k] = U' ';
          for (size_t k = 0; k < literal.size(); ++k) upper[pos + k] = U' ';
        }
      }
    }
  }
  String result = Trim(NarrowOf(wide));
  String collapsed;
  for (char ch : result) {
    if (ch == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += ch;
  }
  // The platform's variant conversion reads the fields between its own date separators, so the
  // locale's separator becomes that one (a blank where the platform has none).
  if (useLocaleTokens && !tokens[0].empty())
    collapsed = StringReplace(collapsed, tokens[0], DateSeparator ? String(1, DateSeparator) : String(" "),
                              {rfReplaceAll});
  text = collapsed;
}

// Reports failure through the result: exceptions of the converters and tables end as false with
// date set to NullDate.
bool TryTextToDate(const String& text, bool throughVariant, TDateTime& date) {
  date = NullDate;
  try {
    if (IsGregorianCalendar(nullptr)) {
      String s = text;
      NormalizeDateText(s, throughVariant);
      date = throughVariant ? VarToDateTime(Variant(s)) : StrToDateTime(s);
    } else {
      date = CalendarTextToDate(text);
    }
    return true;
  } catch (const Exception&) {
    date = NullDate;
    return false;
  }
}

// Accepts smart words as well as dates, and does not let exceptions out. With a non-Gregorian user
// calendar the smart words are not tried and the text goes straight to the table's parser.
bool SmartTextToDate(const String& text, TDateTime& date) {
  String s = Trim(text);
  date = NullDate;
  if (s.empty()) return false;
  try {
    TDateTime value = NullDate;
    if (!IsGregorianCalendar(nullptr)) {
      value = CalendarTextToDate(s);
    } else if (!EvaluateSmartDateText(s, value)) {
      NormalizeDateText(s, true);
      value = VarToDateTime(Variant(s));
    }
    // Written as a negated range so that a value that is not a number is refused too.
    if (!(value > -2147483648.0 && value < 2147483647.0)) return false;
    Integer y, m, d;
    DecodeDay(value, y, m, d);
    // Day 0 is what decoding answers for a value before year 1.
    if (d == 0 || y > MaxYear) return false;
    date = value;
    return true;
  } catch (...) {
    date = NullDate;
    return false;
  }
}

TDateTime CalendarTextToDate(const String& text) {
  Integer type = UserCalendarType();
  // Types 3 to 8 are those with a table of their own. For the others the smart parser is used,
  // which sets date to NullDate on failure, so its result need not be checked here.
  if (type < 3 || type > 8) {
    TDateTime date;
    SmartTextToDate(text, date);
    return date;
  }
  std::unique_ptr<TcxCustomCalendarTable> table(CreateUserCalendarTable());
  // Exceptions from the parser pass through; TryTextToDate and SmartTextToDate catch them.
  return table->ValueOf(ParseCalendarText(text, table.get()));
}
