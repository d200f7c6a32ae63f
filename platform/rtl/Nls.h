// Locale and calendar services: the national-language entry points (GetLocaleInfoA, GetDateFormatA,
// GetTimeFormatA, GetCalendarInfoA, EnumCalendarInfoA) answered by an exchangeable locale provider.
// The default provider reads the POSIX locale of the process where it has the answer and falls back
// to a fixed English (United States) table; tests install their own provider.
#pragma once

#include "System.h"

#include <memory>
#include <vector>

using LCID = uint32_t;
using LCTYPE = uint32_t;
using CALID = uint32_t;
using CALTYPE = uint32_t;

struct SYSTEMTIME {
  Word wYear = 0;
  Word wMonth = 0;
  Word wDayOfWeek = 0;
  Word wDay = 0;
  Word wHour = 0;
  Word wMinute = 0;
  Word wSecond = 0;
  Word wMilliseconds = 0;
};

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_EN_US = 0x0409;

constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;

constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
constexpr LCTYPE LOCALE_ICURRDIGITS = 0x19;
constexpr LCTYPE LOCALE_ICURRENCY = 0x1B;
constexpr LCTYPE LOCALE_INEGCURR = 0x1C;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_STIME = 0x1E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;        // .. 0x30, Monday first
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;  // .. 0x37
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;      // .. 0x43
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44; // .. 0x4F
constexpr LCTYPE LOCALE_SSHORTESTDAYNAME1 = 0x60; // .. 0x66
constexpr LCTYPE LOCALE_SSHORTTIME = 0x79;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
constexpr LCTYPE LOCALE_ICALENDARTYPE = 0x1009;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;   // 0 Monday .. 6 Sunday
constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;  // 0 week of 1 January, 1 first full week, 2 first 4-day week

constexpr CALTYPE CAL_RETURN_NUMBER = LOCALE_RETURN_NUMBER;
constexpr CALTYPE CAL_ICALINTVALUE = 0x01;
constexpr CALTYPE CAL_SCALNAME = 0x02;
constexpr CALTYPE CAL_IYEAROFFSETRANGE = 0x03;
constexpr CALTYPE CAL_SERASTRING = 0x04;
constexpr CALTYPE CAL_SSHORTDATE = 0x05;
constexpr CALTYPE CAL_SLONGDATE = 0x06;
constexpr CALTYPE CAL_SYEARMONTH = 0x2F;
constexpr CALTYPE CAL_ITWODIGITYEARMAX = 0x30;

constexpr CALID CAL_GREGORIAN = 1;
constexpr CALID CAL_GREGORIAN_US = 2;
constexpr CALID CAL_JAPAN = 3;
constexpr CALID CAL_TAIWAN = 4;
constexpr CALID CAL_KOREA = 5;
constexpr CALID CAL_HIJRI = 6;
constexpr CALID CAL_THAI = 7;
constexpr CALID CAL_HEBREW = 8;
constexpr CALID CAL_GREGORIAN_ME_FRENCH = 9;
constexpr CALID CAL_GREGORIAN_ARABIC = 10;
constexpr CALID CAL_GREGORIAN_XLIT_ENGLISH = 11;
constexpr CALID CAL_GREGORIAN_XLIT_FRENCH = 12;
constexpr CALID ENUM_ALL_CALENDARS = 0xFFFFFFFF;

constexpr uint32_t DATE_SHORTDATE = 0x01;
constexpr uint32_t DATE_LONGDATE = 0x02;
constexpr uint32_t DATE_YEARMONTH = 0x08;
constexpr uint32_t TIME_NOMINUTESORSECONDS = 0x01;
constexpr uint32_t TIME_NOSECONDS = 0x02;
constexpr uint32_t TIME_NOTIMEMARKER = 0x04;
constexpr uint32_t TIME_FORCE24HOURFORMAT = 0x08;

// Answers the locale questions of the process. Values are UTF-8 texts; numeric items are decimal
// texts. A missing answer is reported as false, never as an empty default.
class TLocaleProvider {
public:
  virtual ~TLocaleProvider() = default;
  virtual LCID ThreadLocale() const { return LOCALE_EN_US; }
  virtual LCID UserDefaultLocale() const { return ThreadLocale(); }
  virtual bool LocaleInfo(LCID locale, LCTYPE item, String& value) const = 0;
  virtual bool CalendarInfo(LCID locale, CALID calendar, CALTYPE item, String& value) const;
  // Every value of an enumerable calendar item (era names, era year offsets), most recent era first.
  virtual std::vector<String> EnumCalendarInfo(LCID locale, CALID calendar, CALTYPE item) const;
  // Writes the date of st in picture (the locale's pattern for flags when picture is null).
  virtual bool FormatDate(LCID locale, uint32_t flags, const SYSTEMTIME& st, const char* picture, String& out) const;
  virtual bool FormatTime(LCID locale, uint32_t flags, const SYSTEMTIME& st, const char* picture, String& out) const;
};

// The fixed English (United States) answers; the base of test providers that change a few items.
class TEnglishLocaleProvider : public TLocaleProvider {
public:
  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override;
};

// The provider in use (created on first use: the POSIX locale of the process over the English table).
TLocaleProvider& LocaleProvider();
// Installs a provider and answers the one it replaces; null restores the default provider.
std::unique_ptr<TLocaleProvider> SetLocaleProvider(std::unique_ptr<TLocaleProvider> provider);
// Called after each change of the provider, outside its lock: the window layer tells its windows.
void SetLocaleChangeNotice(void (*notice)());

LCID GetThreadLocale();
LCID GetUserDefaultLCID();
// The Windows contracts: the number of bytes written including the terminating null (or needed, when
// size is 0); 0 on failure. With LOCALE_RETURN_NUMBER the value is written as a 32-bit number.
Integer GetLocaleInfoA(LCID locale, LCTYPE item, char* buffer, Integer size);
Integer GetCalendarInfoA(LCID locale, CALID calendar, CALTYPE item, char* buffer, Integer size, uint32_t* value);
Integer GetDateFormatA(LCID locale, uint32_t flags, const SYSTEMTIME* date, const char* format, char* buffer, Integer size);
Integer GetTimeFormatA(LCID locale, uint32_t flags, const SYSTEMTIME* time, const char* format, char* buffer, Integer size);
// Calls proc with each value until it answers false; false when the locale has no such values.
bool EnumCalendarInfoA(bool (*proc)(const char* value), LCID locale, CALID calendar, CALTYPE item);

// Convenience for callers in this layer: the value or the default.
String LocaleInfoText(LCID locale, LCTYPE item, const String& defaultValue);

// The era table of the thread locale's calendar (only for the Japanese, Taiwan and Korean calendars;
// empty otherwise): up to seven era names with the first Gregorian year of each, most recent first.
struct TPlatformEra {
  String Name;
  Integer StartYear = 0;
};
std::vector<TPlatformEra> PlatformEraTable();
