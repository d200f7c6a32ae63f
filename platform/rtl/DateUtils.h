// Dates and times (TDateTime: days since 30 December 1899, the time of day as the fraction), and the
// locale's format settings that date, time, number and currency texts use.
#pragma once

#include "Nls.h"
#include "SysUtils.h"

#include <array>

struct TFormatSettings {
  Byte CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 0;   // 0 "($1)", 1 "-$1", ...
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  Byte CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  String CurrencyString = "$";
  String ShortDateFormat = "M/d/yyyy";
  String LongDateFormat = "dddd, MMMM d, yyyy";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String ShortTimeFormat = "h:mm AMPM";
  String LongTimeFormat = "h:mm:ss AMPM";
  std::array<String, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<String, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  std::array<String, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<String, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  Word TwoDigitYearCenturyWindow = 50;
};

// Fills Settings from the locale provider of the process (Nls.h): the items it answers replace the
// defaults above, which are the fixed settings of the C/POSIX locale.
void GetLocaleFormatSettings(LCID Locale, TFormatSettings& Settings);
// Reloads the globals from the thread locale; the start-up sequence and the application call it,
// tests call it after installing a provider.
void UpdateFormatSettings();

// The global settings every routine without a settings argument uses.
extern TFormatSettings FormatSettings;
inline Byte& CurrencyFormat = FormatSettings.CurrencyFormat;
inline Byte& NegCurrFormat = FormatSettings.NegCurrFormat;
inline char& ThousandSeparator = FormatSettings.ThousandSeparator;
inline char& DecimalSeparator = FormatSettings.DecimalSeparator;
inline Byte& CurrencyDecimals = FormatSettings.CurrencyDecimals;
inline char& DateSeparator = FormatSettings.DateSeparator;
inline char& TimeSeparator = FormatSettings.TimeSeparator;
inline char& ListSeparator = FormatSettings.ListSeparator;
inline String& CurrencyString = FormatSettings.CurrencyString;
inline String& ShortDateFormat = FormatSettings.ShortDateFormat;
inline String& LongDateFormat = FormatSettings.LongDateFormat;
inline String& TimeAMString = FormatSettings.TimeAMString;
inline String& TimePMString = FormatSettings.TimePMString;
inline String& ShortTimeFormat = FormatSettings.ShortTimeFormat;
inline String& LongTimeFormat = FormatSettings.LongTimeFormat;
inline std::array<String, 12>& ShortMonthNames = FormatSettings.ShortMonthNames;
inline std::array<String, 12>& LongMonthNames = FormatSettings.LongMonthNames;
inline std::array<String, 7>& ShortDayNames = FormatSettings.ShortDayNames;
inline std::array<String, 7>& LongDayNames = FormatSettings.LongDayNames;
inline Word& TwoDigitYearCenturyWindow = FormatSettings.TwoDigitYearCenturyWindow;

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = 24 * 60;
constexpr Integer SecsPerDay = 24 * 60 * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
constexpr Integer DateDelta = 693594;  // days from 1 January 0001 to 30 December 1899
constexpr Integer UnixDateDelta = 25569;
constexpr TDateTime MinDateTime = -693593.0;        // 1 January 0001
constexpr TDateTime MaxDateTime = 2958465.99999999;  // 31 December 9999, 23:59:59.999

bool IsLeapYear(Word Year);
Word DaysInAMonth(Word Year, Word Month);

// Encoding raises EConvertError on fields out of range ("Invalid argument to date encode",
// "Invalid argument to time encode"); the Try forms answer false instead.
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value);
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
bool DecodeDateFully(TDateTime Date, Word& Year, Word& Month, Word& Day, Word& DOW);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec,
                    Word& MSec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime Date);
// The same day NumberOfMonths later (or earlier), clamped to the length of the month; keeps the time.
TDateTime IncMonth(TDateTime Date, Integer NumberOfMonths = 1);
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats by the class library's specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'literal' "literal".
String FormatDateTime(const String& Format, TDateTime DateTime);
String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& Settings);
void DateTimeToString(String& Result, const String& Format, TDateTime DateTime);
void DateTimeToString(String& Result, const String& Format, TDateTime DateTime, const TFormatSettings& Settings);
String DateToStr(TDateTime Date);
String TimeToStr(TDateTime Time);
String DateTimeToStr(TDateTime DateTime);

// Parsing follows ShortDateFormat's order of day, month and year with DateSeparator, and
// hours[:minutes[:seconds[.milliseconds]]] with an optional AM/PM marker. Errors raise
// EConvertError: "'%s' is not a valid date", "... time", "... date and time".
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToDateTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToDate(const String& S);
TDateTime StrToTime(const String& S);
TDateTime StrToDateTime(const String& S);
TDateTime StrToDateDef(const String& S, TDateTime Default);
TDateTime StrToTimeDef(const String& S, TDateTime Default);
TDateTime StrToDateTimeDef(const String& S, TDateTime Default);
