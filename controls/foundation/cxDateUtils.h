// Date arithmetic, conversions between date values and the texts a user sees or types, smart date
// input, and the calendar tables of the locale calendars with their texts.
#pragma once

#include "Nls.h"
#include "System.h"
#include "cxClasses.h"

#include <memory>
#include <vector>

// The empty date: converts to an empty text; failed conversions produce it.
constexpr TDateTime NullDate = -700000.0;
constexpr Integer MinYear = 100;
constexpr Integer MaxYear = 9999;

// ---- Gregorian date arithmetic ----

void PreviousMonth(Integer& year, Integer& month);
void NextMonth(Integer& year, Integer& month);
// Moves by delta months; answers the whole years in delta (truncated).
Integer ShiftMonths(Integer& year, Integer& month, Integer delta);
bool IsGregorianLeapYear(Integer year);
Integer MonthLength(Integer year, Integer month);
Integer ClampDayOfMonth(Integer year, Integer month, Integer day);
TDateTime TimePortion(TDateTime date);
TDateTime DatePortion(TDateTime date);
TDateTime MinCalendarDate();

// ---- calendar tables ----

// One era of a calendar. Gregorian year = era year + YearShift.
class TcxEra : public TPersistent {
public:
  TcxEra() = default;
  TcxEra(Integer eraNumber, Integer yearShift, Integer firstEraYear, TDateTime eraStart, Integer lastEraYear)
      : EraNumber(eraNumber), LastEraYear(lastEraYear), FirstEraYear(firstEraYear), EraStart(eraStart),
        YearShift(yearShift) {}
  // From another era: the five fields; any other source as a persistent assigns.
  void Assign(TPersistent* Source) override;

  Integer EraNumber = 0;
  Integer LastEraYear = 0;
  Integer FirstEraYear = 0;
  TDateTime EraStart = 0;
  Integer YearShift = 0;
};

TcxEra* NewEra(Integer eraNumber, Integer yearShift, Integer firstEraYear, TDateTime eraStart, Integer lastEraYear);

// An owning list of eras in ascending order of their start.
class TcxEras : public TcxObjectList {
public:
  TcxEra* EraAt(Integer index) const { return static_cast<TcxEra*>(ItemAt(index)); }
};

// A date of a calendar: era -1 is the table's base era, else an index into its era list.
struct TcxCalendarDate {
  Integer Era = -1;
  Integer Year = 0;
  Integer Month = 0;
  Integer Day = 0;
};

struct TcxCalendarDateTime {
  Integer Era = -1;
  Integer Year = 0;
  Integer Month = 0;
  Integer Day = 0;
  Byte Hour = 0;
  Byte Minute = 0;
  Byte Second = 0;
  Word Millisecond = 0;
};

// Converts between date values and the dates of one locale calendar and does its arithmetic.
// Era-less forms pass era -1 to the era forms.
class TcxCustomCalendarTable : public TObject {
public:
  TcxCustomCalendarTable();
  ~TcxCustomCalendarTable() override;

  virtual void ResolveYearEra(Integer& year, Integer& era);
  virtual void ResolveDateEra(Integer& year, Integer& era, Integer month, Integer day);
  virtual Integer AlgorithmKind() const = 0;
  virtual CALID CalendarIdentifier() const = 0;
  virtual TcxEra* BaseEra() const = 0;
  virtual TDateTime UpperDateBound() const = 0;
  virtual TDateTime LowerDateBound() const = 0;
  virtual void ClampDate(TDateTime& value) const;
  virtual Integer UpperYearBound() const = 0;
  virtual Integer LowerYearBound() const = 0;

  virtual TDateTime AdvanceDays(const TcxCalendarDateTime& date, Integer days);
  virtual TDateTime AdvanceMonths(TDateTime value, Integer months);
  virtual TDateTime AdvanceMonths(const TcxCalendarDateTime& date, Integer months);
  virtual TDateTime AdvanceYears(TDateTime value, Integer years);
  virtual TDateTime AdvanceYears(const TcxCalendarDateTime& date, Integer years);
  virtual TDateTime AdvanceWeeks(TDateTime value, Integer weeks);
  virtual TDateTime AdvanceWeeks(const TcxCalendarDateTime& date, Integer weeks);

  virtual TcxCalendarDateTime CalendarDateOf(TDateTime value) = 0;
  // From a Gregorian date (and time).
  virtual TcxCalendarDateTime CalendarDateOf(Integer year, Integer month, Integer day);
  virtual TcxCalendarDateTime CalendarDateOf(Integer year, Integer month, Integer day, Integer hour,
                                             Integer minute, Integer second, Integer millisecond);

  virtual Integer DayInYear(TDateTime value);
  virtual Integer DayInYear(const TcxCalendarDateTime& date);
  virtual Integer MonthDayCount(Integer year, Integer month);
  virtual Integer MonthDayCount(Integer era, Integer year, Integer month) = 0;
  virtual Integer YearDayCount(Integer year);
  virtual Integer YearDayCount(Integer era, Integer year) = 0;
  // The era of a Gregorian year or date: an index into EraList, -1 for none.
  virtual Integer EraOfYear(Integer year);
  virtual Integer EraOfDate(Integer year, Integer month, Integer day);

  virtual TDateTime WeekStart(TDateTime value);
  virtual TDateTime WeekStart(Integer startDay, TDateTime value);
  virtual TcxCalendarDateTime WeekStart(const TcxCalendarDateTime& date);
  virtual TcxCalendarDateTime WeekStart(const TcxCalendarDateTime& date, Integer startDay);
  // 0 Sunday .. 6 Saturday.
  virtual Integer DefaultWeekStartDay() const = 0;
  virtual Integer WholeWeeksInYear(Integer year) = 0;
  virtual Integer MonthCount(Integer year);
  virtual Integer MonthCount(Integer era, Integer year) = 0;
  virtual Integer CalendarYearOf(TDateTime value);
  virtual Integer CalendarYearOf(const TcxCalendarDate& date);
  virtual Integer CalendarYearOf(const TcxCalendarDateTime& date);
  // 0 Sunday .. 6 Saturday.
  virtual Integer WeekdayIndex(TDateTime value);
  virtual Integer WeekdayIndex(const TcxCalendarDateTime& date);
  // Rule 0 the locale's, 1 the week of the first day, 2 the first full week, 3 the first 4-day week.
  virtual Integer WeekNumberOf(TDateTime value, Integer firstDay, Integer rule);
  virtual Integer WeekNumberOf(const TcxCalendarDateTime& date, Integer firstDay, Integer rule) = 0;
  virtual bool IsIntercalaryDay(Integer year, Integer month, Integer day);
  virtual bool IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) = 0;
  virtual bool IsIntercalaryMonth(Integer year, Integer month);
  virtual bool IsIntercalaryMonth(Integer era, Integer year, Integer month) = 0;
  virtual bool IsIntercalaryYear(Integer year);
  virtual bool IsIntercalaryYear(Integer era, Integer year) = 0;
  virtual bool YearInRange(Integer year);
  virtual bool YearInRange(Integer era, Integer year);
  virtual bool MonthInRange(Integer year, Integer month);
  virtual bool MonthInRange(Integer era, Integer year, Integer month);
  virtual bool DayInRange(Integer year, Integer month, Integer day);
  virtual bool DayInRange(Integer era, Integer year, Integer month, Integer day);
  virtual bool ValueInRange(TDateTime value);
  virtual TDateTime ValueOf(const TcxCalendarDate& date);
  virtual TDateTime ValueOf(Integer year, Integer month, Integer day);
  virtual TDateTime ValueOf(Integer year, Integer month, Integer day, Integer hour, Integer minute, Integer second,
                            Integer millisecond);
  virtual TDateTime ValueOf(const TcxCalendarDateTime& date) = 0;
  // These raise EConvertError for a text that is neither a number nor a name the table knows.
  virtual Integer ParseDayNumber(const String& text);
  virtual Integer ParseMonthNumber(Integer year, const String& text);
  virtual Integer ParseYearNumber(const String& text);

  // True, with value the lower bound, when the record is no date of the table.
  bool RejectInvalidDate(const TcxCalendarDateTime& date, TDateTime& value);
  void EraYearToGregorian(Integer& year, Integer era) const;

  TcxEras* EraList() const { return FEraList.get(); }

protected:
  // The time of the record added to a whole day, the way date-time values carry it.
  static TDateTime WithTimeOf(TDateTime day, const TcxCalendarDateTime& date);
  static TDateTime ShiftByDays(TDateTime value, Integer days);
  // The week number rule of the tables whose weeks start on their own first day.
  Integer OwnWeekNumberOf(const TcxCalendarDateTime& date, Integer rule);

private:
  // The lower bound for a step back, the upper bound for a step forward.
  TDateTime BoundTowards(Integer steps) const;
  bool EraLookupPossible(Integer year, Integer era) const;

  std::unique_ptr<TcxEras> FEraList;
};

class TcxGregorianCalendarTable : public TcxCustomCalendarTable {
public:
  using TcxCustomCalendarTable::CalendarDateOf;
  using TcxCustomCalendarTable::IsIntercalaryDay;
  using TcxCustomCalendarTable::IsIntercalaryMonth;
  using TcxCustomCalendarTable::IsIntercalaryYear;
  using TcxCustomCalendarTable::MonthCount;
  using TcxCustomCalendarTable::MonthDayCount;
  using TcxCustomCalendarTable::ValueOf;
  using TcxCustomCalendarTable::WeekNumberOf;
  using TcxCustomCalendarTable::YearDayCount;

  TcxGregorianCalendarTable();
  ~TcxGregorianCalendarTable() override;

  Integer AlgorithmKind() const override { return 1; }
  CALID CalendarIdentifier() const override { return static_cast<CALID>(FGregorianType); }
  TcxEra* BaseEra() const override { return FOwnBaseEra.get(); }
  TDateTime UpperDateBound() const override;
  TDateTime LowerDateBound() const override;
  Integer UpperYearBound() const override { return 9999; }
  Integer LowerYearBound() const override { return 1; }
  TcxCalendarDateTime CalendarDateOf(TDateTime value) override;
  Integer MonthDayCount(Integer era, Integer year, Integer month) override;
  Integer YearDayCount(Integer era, Integer year) override;
  Integer DefaultWeekStartDay() const override;
  Integer WholeWeeksInYear(Integer year) override;
  Integer MonthCount(Integer era, Integer year) override;
  Integer WeekNumberOf(const TcxCalendarDateTime& date, Integer firstDay, Integer rule) override;
  bool IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) override;
  bool IsIntercalaryMonth(Integer era, Integer year, Integer month) override;
  bool IsIntercalaryYear(Integer era, Integer year) override;
  TDateTime ValueOf(const TcxCalendarDateTime& date) override;

  Integer GregorianType() const { return FGregorianType; }
  void SetGregorianType(Integer value) { FGregorianType = value; }

private:
  std::unique_ptr<TcxEra> FOwnBaseEra;
  Integer FGregorianType = 1;
};

class TcxJapaneseCalendarTable : public TcxGregorianCalendarTable {
public:
  using TcxGregorianCalendarTable::CalendarDateOf;
  using TcxGregorianCalendarTable::ValueOf;

  TcxJapaneseCalendarTable();
  CALID CalendarIdentifier() const override { return CAL_JAPAN; }
  TcxEra* BaseEra() const override;
  TDateTime UpperDateBound() const override;
  TDateTime LowerDateBound() const override;
  Integer UpperYearBound() const override;
  Integer LowerYearBound() const override;
  Integer DefaultWeekStartDay() const override { return 0; }
  TcxCalendarDateTime CalendarDateOf(TDateTime value) override;
  TDateTime ValueOf(const TcxCalendarDateTime& date) override;

protected:
  // The Taiwan, Korean and Thai tables: one era (owned) that sets their base era and bounds.
  explicit TcxJapaneseCalendarTable(TcxEra* singleEra);

private:
  bool FSingleEra = false;
};

class TcxTaiwanCalendarTable : public TcxJapaneseCalendarTable {
public:
  TcxTaiwanCalendarTable();
  CALID CalendarIdentifier() const override { return CAL_TAIWAN; }
};

class TcxKoreanCalendarTable : public TcxJapaneseCalendarTable {
public:
  TcxKoreanCalendarTable();
  CALID CalendarIdentifier() const override { return CAL_KOREA; }
};

class TcxThaiCalendarTable : public TcxJapaneseCalendarTable {
public:
  TcxThaiCalendarTable();
  CALID CalendarIdentifier() const override { return CAL_THAI; }
};

class TcxHijriCalendarTable : public TcxCustomCalendarTable {
public:
  using TcxCustomCalendarTable::CalendarDateOf;
  using TcxCustomCalendarTable::IsIntercalaryDay;
  using TcxCustomCalendarTable::IsIntercalaryMonth;
  using TcxCustomCalendarTable::IsIntercalaryYear;
  using TcxCustomCalendarTable::MonthCount;
  using TcxCustomCalendarTable::MonthDayCount;
  using TcxCustomCalendarTable::ValueOf;
  using TcxCustomCalendarTable::WeekNumberOf;
  using TcxCustomCalendarTable::YearDayCount;

  TcxHijriCalendarTable();
  ~TcxHijriCalendarTable() override;
  Integer AlgorithmKind() const override { return 2; }
  CALID CalendarIdentifier() const override { return CAL_HIJRI; }
  TcxEra* BaseEra() const override { return FOwnBaseEra.get(); }
  TDateTime UpperDateBound() const override;
  TDateTime LowerDateBound() const override;
  Integer UpperYearBound() const override { return 9666; }
  Integer LowerYearBound() const override { return 1; }
  TcxCalendarDateTime CalendarDateOf(TDateTime value) override;
  Integer MonthDayCount(Integer era, Integer year, Integer month) override;
  Integer YearDayCount(Integer era, Integer year) override;
  Integer DefaultWeekStartDay() const override { return 6; }
  Integer WholeWeeksInYear(Integer) override { return 50; }
  Integer MonthCount(Integer, Integer) override { return 12; }
  Integer WeekNumberOf(const TcxCalendarDateTime& date, Integer firstDay, Integer rule) override;
  bool IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) override;
  bool IsIntercalaryMonth(Integer era, Integer year, Integer month) override;
  bool IsIntercalaryYear(Integer era, Integer year) override;
  TDateTime ValueOf(const TcxCalendarDateTime& date) override;
  Integer ParseMonthNumber(Integer year, const String& text) override;

private:
  std::unique_ptr<TcxEra> FOwnBaseEra;
};

class TcxHebrewCalendarTable : public TcxCustomCalendarTable {
public:
  using TcxCustomCalendarTable::CalendarDateOf;
  using TcxCustomCalendarTable::IsIntercalaryDay;
  using TcxCustomCalendarTable::IsIntercalaryMonth;
  using TcxCustomCalendarTable::IsIntercalaryYear;
  using TcxCustomCalendarTable::MonthCount;
  using TcxCustomCalendarTable::MonthDayCount;
  using TcxCustomCalendarTable::ValueOf;
  using TcxCustomCalendarTable::WeekNumberOf;
  using TcxCustomCalendarTable::YearDayCount;

  TcxHebrewCalendarTable();
  ~TcxHebrewCalendarTable() override;
  Integer AlgorithmKind() const override { return 3; }
  CALID CalendarIdentifier() const override { return CAL_HEBREW; }
  TcxEra* BaseEra() const override { return FOwnBaseEra.get(); }
  TDateTime UpperDateBound() const override;
  TDateTime LowerDateBound() const override;
  Integer UpperYearBound() const override { return 5999; }
  Integer LowerYearBound() const override { return 5343; }
  TcxCalendarDateTime CalendarDateOf(TDateTime value) override;
  Integer MonthDayCount(Integer era, Integer year, Integer month) override;
  Integer YearDayCount(Integer era, Integer year) override;
  Integer DefaultWeekStartDay() const override { return 0; }
  Integer WholeWeeksInYear(Integer year) override;
  Integer MonthCount(Integer era, Integer year) override;
  Integer WeekNumberOf(const TcxCalendarDateTime& date, Integer firstDay, Integer rule) override;
  bool IsIntercalaryDay(Integer era, Integer year, Integer month, Integer day) override;
  bool IsIntercalaryMonth(Integer era, Integer year, Integer month) override;
  bool IsIntercalaryYear(Integer era, Integer year) override;
  TDateTime ValueOf(const TcxCalendarDateTime& date) override;
  Integer ParseDayNumber(const String& text) override;
  Integer ParseMonthNumber(Integer year, const String& text) override;
  Integer ParseYearNumber(const String& text) override;

  // 0 outside 5343 to 5999; else 1 deficient, 2 regular, 3 complete.
  Integer HebrewYearType(Integer year) const;
  // The Hebrew month and day of 1 January of a Gregorian year of the table.
  static void JanuaryFirstHebrewDate(Integer gregorianYear, Integer& month, Integer& day);

private:
  std::unique_ptr<TcxEra> FOwnBaseEra;
};

// One row of the Hebrew year table, for Gregorian years 1583 to 2239 (Hebrew year = Gregorian + 3760):
// the coded Hebrew date of 1 January and the raw year type 1 to 6.
struct THebrewYearRow {
  Integer JanuaryFirstCode;
  Integer YearType;
};
constexpr Integer HebrewTableFirstYear = 1583;
constexpr Integer HebrewTableRowCount = 657;
const THebrewYearRow& HebrewYearRow(Integer gregorianYear);

// The sum of the Hebrew letter values of a text (UTF-8 Hebrew letters; every other character counts 0).
Integer HebrewLetterValue(const String& text);

// The most recent day (the date included) whose weekday (0 Sunday .. 6 Saturday) is firstDay.
TDateTime WeekStartContaining(TDateTime date, Integer firstDay);
Integer GregorianWeekNumber(Integer firstDay, Integer rule, TDateTime date);
// The platform's calendar information; 0 (outputs untouched) when it has none.
Integer CallGetCalendarInfo(LCID locale, CALID calendar, CALTYPE infoType, char* buffer, Integer bufferLength,
                            uint32_t* number);
// The first character of the thread locale's value of the item, or the default.
String ReadLocaleChar(LCTYPE item, char defaultChar);

// ---- user calendar ----

// The user default locale's calendar type.
Integer UserCalendarType();
// A new table for the calendar identifier; the caller owns it.
TcxCustomCalendarTable* CreateCalendarTable(Integer calendarType);
TcxCustomCalendarTable* CreateUserCalendarTable();
// True for the Gregorian family; with null, the user calendar is asked.
bool IsGregorianCalendar(TcxCustomCalendarTable* table);
// Part of a date: 0 the year, 1 the month, 2 the day, in the table's calendar (Gregorian with
// null); 0 for any other element.
Integer DateComponent(Integer element, TcxCustomCalendarTable* table, TDateTime date);

// ---- locale texts ----

// GetDateFormatA of the thread locale for the date; the locale default when the pattern is empty.
bool FormatLocaleDate(String& text, uint32_t flags, const String& pattern, TDateTime date);
// The thread locale's value of the item, or the default.
void ReadLocaleString(LCTYPE item, const String& defaultValue, String& text);

// ---- calendar texts (a null table means a temporary table of the user calendar) ----

void LocaleDayNumberText(String& text, TDateTime date);
void CalendarDayText(Integer day, TcxCustomCalendarTable* table, String& text);
void CalendarLongMonthName(TcxCustomCalendarTable* table, String& text, TDateTime date);
// Empty for a month the year does not have.
void CalendarMonthName(Integer year, Integer month, TcxCustomCalendarTable* table, String& text);
void CalendarYearMonthCaption(TcxCustomCalendarTable* table, String& text, TDateTime date);
void CalendarYearText(TcxCustomCalendarTable* table, String& text, TDateTime date);
void UserShortDatePattern(String& text);
// A one-character weekday label; day 1 is Monday, 7 Sunday; empty outside 1 to 7.
void LocaleDayInitial(Integer day, Integer charset, String& text);

// 0 month-day-year, 1 day-month-year, 2 year-month-day.
Integer DateOrderOfPattern(const String& pattern);
// The first Gregorian year of the first platform era whose name contains the text; 0 when none.
Integer EraStartYearOf(const String& eraText);
void SkipToDigit(const String& text, Integer& position);
void SkipBlanks(const String& text, Integer& position);

// ---- week days and smart date input ----

// The locale's first day of the week, 0 Sunday .. 6 Saturday.
Integer LocaleFirstDayOfWeek();
// 0..6: the date's weekday counted from the shared format controller's first day of the week.
Integer DayIndexInWeek(TDateTime date);

// Where "today" and "now" come from; tests put a fixed clock in. Answers the previous source
// (null when the platform clock was in use); null restores the platform clock.
using TcxDateClock = TDateTime (*)();
TcxDateClock SetDateClock(TcxDateClock clock);
TDateTime DateClockNow();

// Called when no smart word matches a typed text; nothing installs one by default.
using TcxSmartDateTextHook = bool (*)(const String& text, TDateTime& date);
extern TcxSmartDateTextHook SmartDateTextHook;

// The smart words in their index order: today, yesterday, tomorrow, Sunday .. Saturday, first ..
// seventh, bom, eom, now; reloaded from the resource strings on every use.
constexpr Integer SmartDateWordCount = 20;
void LoadSmartDateWords();
const String& SmartDateWord(Integer index);
// The index of the smart word the text begins with (longest first), -1 when none.
Integer MatchSmartWord(const String& text);
bool EvaluateSmartDateText(const String& text, TDateTime& date);
// Extends a date mask expression by the smart words and an optional signed day offset.
void AddSmartDateRegExpr(String& expression, bool withTime);
void AppendQuotedRegExprText(String& expression, const String& text);

// ---- typed dates of the locale calendars ----

struct TFormatSettings;

// The user calendar's text of a date, with its time when it has one.
void CalendarDateTimeText(String& text, TDateTime date);
// Date and time separators, the user's short date pattern and the platform's short time format.
void FillCalendarFormatSettings(TFormatSettings& settings);
// These raise EConvertError for a field that is neither a number nor a name the table knows, or
// a time the platform cannot read.
TcxCalendarDateTime ParseCalendarText(const String& text, TcxCustomCalendarTable* table);
TcxCalendarDateTime ParseCalendarDateText(const String& text, const TFormatSettings& settings,
                                          TcxCustomCalendarTable* table);
TDateTime CalendarTextToDate(const String& text);

// ---- conversions between values and texts ----

// The text a date editor shows: empty for the null date; the user calendar's text when it is not
// Gregorian; the controller's display formats in mask mode; else the display text.
void DateTimeToEditText(bool maskMode, bool withTime, bool fourDigitYear, String& text, TDateTime date);
void DateTimeToDisplayText(bool fourDigitYear, String& text, TDateTime date);
void DateTimeToLocaleText(bool fourDigitYear, bool platformFormats, String& text, TDateTime date);
// Blanks out the literal texts of the controller's date and time formats, so the platform's
// conversion reads only the fields.
void NormalizeDateText(String& text, bool useLocaleTokens);
// These never raise: a text they cannot read gives the null date and false.
bool TryTextToDate(const String& text, bool throughVariant, TDateTime& date);
bool SmartTextToDate(const String& text, TDateTime& date);
