/*
 * Converts between TDateTime, a count of days from 30 December 1899 with the time of day as its
 * fraction, and calendar fields, text and locale settings. Formatting and decoding split a value
 * with DateSplit and CivilFromDays; encoding goes back through DaysFromCivil and DateCombine. Text
 * is read by a DateScanner that ScanDateText and ScanTimeText move forward, and the TryStrTo
 * functions then require it to be at its end. Overloads without a settings argument use the global
 * FormatSettings, which UpdateFormatSettings refills from the thread's locale. Before day 0 the
 * fraction still counts forward from midnight, so code that joins or splits a value must respect
 * its sign.
 */
#include "DateUtils.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

TFormatSettings FormatSettings;

namespace dateutils_detail {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps it out of the month arithmetic below.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
  // negative years, so yoe stays within 0 to 399.
  const Int64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March. 30 December has month number 9, so (153 * 9 + 2) / 5 =
  // 275, and adding 30 - 1 gives 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 1 March of year 0 to 1970-01-01. For 1899-12-30: 4 * 146097
  // + 109511 - 719468 = -25569.
  return era * 146097 + static_cast<Int64>(doe) - 719468;
}

// The exact inverse of DaysFromCivil, with the same March-based year; change the two together.
void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
  z += 719468;
  const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of the era before dividing by 365; the last term keeps the
  // final day of the 400 years in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<Int64>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted with the year before, so they get their calendar year back
  // here.
  y += m <= 2;
}

// Add it to a TDateTime day to get days since 1970, subtract it to go back: 1970-01-01 is day
// 25569.
constexpr Int64 EpochOffset = -25569;  // DaysFromCivil(1899, 12, 30)

// Whole days and milliseconds of the day, the milliseconds rounded as the class library does.
void DateSplit(TDateTime v, Int64& days, Int64& msecs) {
  // Rounding happens before the split, so a value just short of midnight becomes the next day at 0
  // ms and never a 24th hour.
  Int64 total = std::llround(v * MSecsPerDay);
  days = total / MSecsPerDay;  // truncates toward zero
  // The absolute value makes the time run forward on negative dates too: -1.25 gives day -1 and
  // 21600000 ms, which is 06:00 on 29 December 1899.
  msecs = std::llabs(total) % MSecsPerDay;
}

// The width is a minimum: shorter numbers get leading zeros, longer ones are written whole.
String DatePad(Int64 v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
  return buf;
}

// True when the text at pos begins with what. An empty what matches anywhere, which is why
// DateScanner::Word refuses empty words first.
bool DateStartsWithNoCase(const String& s, size_t pos, const char* what) {
  for (size_t i = 0; what[i]; ++i) {
    if (pos + i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[pos + i])) != std::tolower(static_cast<unsigned char>(what[i])))
      return false;
  }
  return true;
}

// Splits one value into fields once, then appends its formatted text to Out. It keeps a reference
// to the settings, so they must outlive it.
class DateFormatter {
public:
  DateFormatter(const TFormatSettings& fs, TDateTime dt) : FS(fs) {
    Int64 days, ms;
    DateSplit(dt, days, ms);
    Int64 y;
    unsigned m, d;
    CivilFromDays(days + EpochOffset, y, m, d);
    Year = static_cast<int>(y);
    Month = static_cast<int>(m);
    Day = static_cast<int>(d);
    Int64 dow = (days + EpochOffset + 4) % 7;  // 1970-01-01 was a Thursday
    // The remainder is negative for days before 1970 and must be lifted into 0 to 6, as DOW
    // indexes the day names. Day 0 gives -25565 % 7 = -1, so 6, a Saturday.
    if (dow < 0) dow += 7;
    DOW = static_cast<int>(dow);  // 0 = Sunday
    Hour = static_cast<int>(ms / 3600000);
    Min = static_cast<int>(ms / 60000 % 60);
    Sec = static_cast<int>(ms / 1000 % 60);
    MSec = static_cast<int>(ms % 1000);
    // Lets the "c" form leave out the time at exact midnight.
    HasTime = ms != 0;
  }

  void Format(const String& f, int depth) {
    // Levels 0, 1 and 2 are written and anything deeper adds nothing, so a ShortDateFormat that
    // contains "c" ends instead of recursing forever.
    if (depth > 2) return;  // the c, ddddd, t forms may name each other
    // Set by h and cleared by the other date and time fields, so that m or mm after an hour means
    // minutes. Separators and quoted text leave it alone, which is what makes "h:mm" work.
    bool lastWasHour = false;
    size_t i = 0;
    // Whether a 12-hour marker follows decides the hour of h and hh.
    while (i < f.size()) {
      char c = f[i];
      char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (u == 'C') {
        ++i;
        Format(FS.ShortDateFormat, depth + 1);
        if (HasTime) {
          Out += ' ';
          Format(FS.LongTimeFormat, depth + 1);
        }
        lastWasHour = false;
      } else if (u == 'D') {
        // Count moves i past the whole run of letters, so these branches don't advance it
        // themselves.
        size_t n = Count(f, i, 'D');
        if (n <= 2)
          Out += DatePad(Day, static_cast<int>(n));
        else if (n == 3)
          Out += FS.ShortDayNames[static_cast<size_t>(DOW)];
        else if (n == 4)
          Out += FS.LongDayNames[static_cast<size_t>(DOW)];
        else if (n == 5)
          Format(FS.ShortDateFormat, depth + 1);
        else
          Format(FS.LongDateFormat, depth + 1);
        lastWasHour = false;
      } else if (u == 'Y') {
        size_t n = Count(f, i, 'Y');
        // One or two letters give the last two digits, three or more the full year: 2005 is "05"
        // for yy and "2005" for yyyy.
        Out += n <= 2 ? DatePad(Year % 100, 2) : DatePad(Year, 4);
        lastWasHour = false;
      } else if (u == 'M') {
        size_t n = Count(f, i, 'M');
        // In "hh:mm mm" the first mm is the minutes and the second the month, because the flag is
        // cleared after one use.
        if (lastWasHour && n <= 2)
          Out += DatePad(Min, static_cast<int>(n));
        else if (n <= 2)
          Out += DatePad(Month, static_cast<int>(n));
        else if (n == 3)
          Out += FS.ShortMonthNames[static_cast<size_t>(Month - 1)];
        else
          Out += FS.LongMonthNames[static_cast<size_t>(Month - 1)];
        lastWasHour = false;
      } else if (u == 'H') {
        size_t n = Count(f, i, 'H');
        int h = Hour;
        // i already stands behind the hour letters, so only a marker later in the same format
        // string counts. With one, hour 0 shows as 12 and 13 as 1.
        if (UsesAmPm(f, i)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        Out += DatePad(h, n >= 2 ? 2 : 1);
        lastWasHour = true;
      } else if (u == 'N') {
        size_t n = Count(f, i, 'N');
        Out += DatePad(Min, n >= 2 ? 2 : 1);
        lastWasHour = false;
      } else if (u == 'S') {
        size_t n = Count(f, i, 'S');
        Out += DatePad(Sec, n >= 2 ? 2 : 1);
        lastWasHour = false;
      } else if (u == 'Z') {
        size_t n = Count(f, i, 'Z');
        // 5 ms is "005" for zzz and plain "5" for z or zz.
        Out += DatePad(MSec, n >= 3 ? 3 : 1);
        lastWasHour = false;
      } else if (u == 'T') {
        size_t n = Count(f, i, 'T');
        Format(n >= 2 ? FS.LongTimeFormat : FS.ShortTimeFormat, depth + 1);
        lastWasHour = false;
      } else if (u == 'A') {
        if (DateStartsWithNoCase(f, i, "AM/PM")) {
          // The marker's letters come from the format itself, so "am/pm" gives lower case and
          // "AM/PM" upper case. Hour 12, noon, already counts as PM.
          String t = Hour >= 12 ? f.substr(i + 3, 2) : f.substr(i, 2);
          Out += t;
          i += 5;
        } else if (DateStartsWithNoCase(f, i, "A/P")) {
          Out += Hour >= 12 ? f[i + 2] : f[i];
          i += 3;
        } else if (DateStartsWithNoCase(f, i, "AMPM")) {
          // Only this form uses the locale's texts, which may be empty.
          Out += Hour >= 12 ? FS.TimePMString : FS.TimeAMString;
          i += 4;
        } else {
          // An a that starts no marker is ordinary text.
          Out += c;
          ++i;
        }
      } else if (c == '/') {
        // A zero separator means that the locale has none, and nothing is written.
        if (FS.DateSeparator) Out += FS.DateSeparator;
        ++i;
      } else if (c == ':') {
        if (FS.TimeSeparator) Out += FS.TimeSeparator;
        ++i;
      } else if (c == '\'' || c == '"') {
        size_t end = f.find(c, i + 1);
        // Without a closing quote the rest of the format is taken as literal text.
        if (end == String::npos) end = f.size();
        Out += f.substr(i + 1, end - i - 1);
        i = end < f.size() ? end + 1 : end;
      } else {
        Out += c;
        ++i;
      }
    }
  }

  String Out;

private:
  // Counts a run of one letter in either case and leaves i behind it. upper must be the capital
  // letter, as the text is raised to upper case before the comparison.
  static size_t Count(const String& f, size_t& i, char upper) {
    size_t n = 0;
    while (i < f.size() && std::toupper(static_cast<unsigned char>(f[i])) == upper) {
      ++n;
      ++i;
    }
    return n;
  }
  static bool UsesAmPm(const String& f, size_t from) {
    for (size_t j = from; j < f.size(); ++j) {
      // Quoted text is skipped, so an "am/pm" inside a literal does not turn on the 12-hour clock.
      // After an unclosed quote everything is literal, so no marker can follow.
      if (f[j] == '\'' || f[j] == '"') {
        size_t end = f.find(f[j], j + 1);
        if (end == String::npos) return false;
        j = end;
        continue;
      }
      if (DateStartsWithNoCase(f, j, "AM/PM") || DateStartsWithNoCase(f, j, "A/P") || DateStartsWithNoCase(f, j, "AMPM"))
        return true;
    }
    return false;
  }

  const TFormatSettings& FS;
  int Year, Month, Day, DOW, Hour, Min, Sec, MSec;
  bool HasTime;
};

// ---- parsing ----

struct DateScanner {
  // Only a reference is held: the scanned string must outlive the scanner.
  const String& S;
  size_t Pos = 0;

  void SkipBlanks() {
    while (Pos < S.size() && std::isspace(static_cast<unsigned char>(S[Pos]))) ++Pos;
  }
  // Reads at most 9 digits, which keeps the value within an int. digits also counts leading zeros;
  // callers need it to tell a two-digit year and to scale fractions of a second.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    size_t start = Pos;
    Int64 v = 0;
    while (Pos < S.size() && std::isdigit(static_cast<unsigned char>(S[Pos])) && Pos - start < 9) {
      v = v * 10 + (S[Pos] - '0');
      ++Pos;
    }
    digits = static_cast<int>(Pos - start);
    value = static_cast<int>(v);
    return digits > 0;
  }
  bool Char(char c) {
    SkipBlanks();
    // A zero character, the sign of a missing separator in the settings, never matches. Blanks
    // before the character are skipped even when the answer is false.
    if (c && Pos < S.size() && S[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  // Matches a prefix and does not ask for a word boundary, so callers must try "AM" before "A" or
  // the M would be left unread.
  bool Word(const String& w) {
    SkipBlanks();
    if (w.empty() || !DateStartsWithNoCase(S, Pos, w.c_str())) return false;
    Pos += w.size();
    return true;
  }
  bool AtEnd() {
    SkipBlanks();
    return Pos >= S.size();
  }
};

enum DateFieldOrder { doMDY, doDMY, doYMD };

// The first y, m or d of the format decides the order: "dd.mm.yyyy" is day first. With none of
// them the month comes first.
DateFieldOrder DateOrderOf(const String& fmt) {
  for (char c : fmt) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'Y') return doYMD;
    if (u == 'M') return doMDY;
    if (u == 'D') return doDMY;
  }
  return doMDY;
}

bool ScanDateText(DateScanner& sc, TDateTime& value, const TFormatSettings& fs) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
  bool three = false;
  size_t save = sc.Pos;
  // The third number is optional, but once its separator has been read the number must follow.
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    three = true;
  } else {
    // Goes back to just behind the second number, where a time may begin.
    sc.Pos = save;
  }
  int y, m, d, yl;
  std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  int currentYear = tmv.tm_year + 1900;
  DateFieldOrder order = DateOrderOf(fs.ShortDateFormat);
  if (three) {
    switch (order) {
      case doMDY: m = n1, d = n2, y = n3, yl = l3; break;
      case doDMY: d = n1, m = n2, y = n3, yl = l3; break;
      default: y = n1, yl = l1, m = n2, d = n3; break;
    }
  } else {
    // Two numbers are month and day of the current year; only a day-first format swaps them, so a
    // year-first one reads them as month, day.
    y = currentYear;
    yl = 4;
    if (order == doDMY)
      d = n1, m = n2;
    else
      m = n1, d = n2;
  }
  // The digits typed decide, not the value: "99" is moved into a century, while "0099" stays year
  // 99.
  if (yl <= 2) {
    // Two-digit years fall in the window of TwoDigitYearCenturyWindow years before now.
    int century = currentYear - currentYear % 100;
    y += century;
    if (fs.TwoDigitYearCenturyWindow > 0) {
      // The year lands in the 100 years that start at pivot. With 2024 as the current year and a
      // window of 50 they run from 1974 to 2073: "99" becomes 2099, then 1999, and "30" stays
      // 2030. A window of 0 keeps the current century.
      int pivot = currentYear - fs.TwoDigitYearCenturyWindow;
      if (y < pivot) y += 100;
      else if (y > pivot + 99) y -= 100;
    }
  }
  // The ranges must be checked before the casts to the 16-bit Word, where 65537 would turn into 1.
  // TryEncodeDate then checks the day against its month.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return TryEncodeDate(static_cast<::Word>(y), static_cast<::Word>(m), static_cast<::Word>(d), value);
}

bool ScanTimeText(DateScanner& sc, TDateTime& value, const TFormatSettings& fs) {
  // Tries the locale's texts first, then the English ones, the longer before the shorter. ampm is
  // written only on a match: 0 for AM, 1 for PM.
  auto marker = [&](int& ampm) {
    if (sc.Word(fs.TimeAMString) || sc.Word("AM") || sc.Word("A")) {
      ampm = 0;
      return true;
    }
    if (sc.Word(fs.TimePMString) || sc.Word("PM") || sc.Word("P")) {
      ampm = 1;
      return true;
    }
    return false;
  };
  int ampm = -1;
  // A marker may stand before the time, as in "PM 3:15"; finding none here is no failure.
  marker(ampm);
  int h, n = 0, s = 0, ms = 0, len;
  if (!sc.Number(h, len)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(n, len)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(s, len)) return false;
      if (sc.Char(fs.DecimalSeparator) || sc.Char('.')) {
        if (!sc.Number(ms, len)) return false;
        // ".5" is half a second: scale the fraction to milliseconds.
        while (len < 3) ms *= 10, ++len;
        while (len > 3) ms /= 10, --len;
      }
    }
  } else if (ampm < 0) {
    // A lone number is a time only with a marker after it.
    size_t save = sc.Pos;
    // This look ahead only tests for the marker; the position is restored so that the shared step
    // below reads it for both kinds of time.
    int after;
    if (!marker(after)) return false;
    sc.Pos = save;
  }
  // Skipped when a marker came first, so a second one stays unread and the caller's end check
  // refuses the text.
  if (ampm < 0) marker(ampm);
  if (ampm >= 0) {
    // hour 0 with a marker is the hour a cleared 12-hour field leaves: midnight or noon
    if (h > 12) return false;
    // 12 AM becomes 0, 12 PM becomes 0 + 12 = 12, and 3 PM becomes 15.
    if (h == 12) h = 0;
    if (ampm == 1) h += 12;
  }
  return TryEncodeTime(static_cast<::Word>(h), static_cast<::Word>(n), static_cast<::Word>(s),
                       static_cast<::Word>(ms), value);
}

// time must be the positive fraction of a day. On a negative date it is subtracted, since
// DateSplit reads the fraction without its sign: day -1 at 06:00 is -1.25, not -0.75.
TDateTime DateCombine(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

// The class library's form of a locale time format: 't' markers become AMPM, 'H' becomes 'h' (the
// hour is 24-hour unless a marker follows).
String LocaleTimeFormat(const String& f) {
  // "HH:mm:ss" becomes "hh:mm:ss" and "h:mm:ss tt" becomes "h:mm:ss AMPM". The mm can stay, as
  // DateFormatter reads it as minutes after an hour.
  String out;
  bool marker = false;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '\'') {
      size_t end = f.find('\'', i + 1);
      if (end == String::npos) end = f.size() - 1;
      // Quoted text is copied with its quotes, so that DateFormatter still sees it as literal and
      // a t or H inside is not converted.
      out += f.substr(i, end - i + 1);
      i = end;
    } else if (c == 't') {
      while (i + 1 < f.size() && f[i + 1] == 't') ++i;
      if (!marker) out += "AMPM";
      marker = true;
    } else if (c == 'H') {
      out += 'h';
    } else {
      out += c;
    }
  }
  // A marker before the time leaves a blank at the start; one after leaves it at the end.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

}  // namespace dateutils_detail

using namespace dateutils_detail;

// Overwrites only what the provider answers, so Settings must hold usable defaults on entry.
void GetLocaleFormatSettings(LCID Locale, TFormatSettings& Settings) {
  using dateutils_detail::LocaleTimeFormat;
  const TLocaleProvider& p = LocaleProvider();
  // Scratch text shared by the three helpers and the direct calls below; each use overwrites the
  // last.
  String v;
  auto text = [&](LCTYPE item, String& out) {
    if (p.LocaleInfo(Locale, item, v) && !v.empty()) out = v;
  };
  auto ch = [&](LCTYPE item, char& out) {
    // Unlike the texts, an empty answer is taken here: it stores the zero character that
    // formatting leaves out and scanning never matches.
    if (p.LocaleInfo(Locale, item, v)) out = v.empty() ? '\0' : v[0];
  };
  auto num = [&](LCTYPE item, Byte& out) {
    if (p.LocaleInfo(Locale, item, v) && !v.empty() && std::isdigit(static_cast<unsigned char>(v[0])))
      out = static_cast<Byte>(std::atoi(v.c_str()));
  };
  constexpr LCTYPE LocaleList = 0x0C;  // the list separator
  text(LOCALE_SCURRENCY, Settings.CurrencyString);
  num(LOCALE_ICURRENCY, Settings.CurrencyFormat);
  num(LOCALE_INEGCURR, Settings.NegCurrFormat);
  num(LOCALE_ICURRDIGITS, Settings.CurrencyDecimals);
  ch(LOCALE_STHOUSAND, Settings.ThousandSeparator);
  ch(LOCALE_SDECIMAL, Settings.DecimalSeparator);
  ch(LOCALE_SDATE, Settings.DateSeparator);
  ch(LOCALE_STIME, Settings.TimeSeparator);
  ch(LocaleList, Settings.ListSeparator);
  text(LOCALE_SSHORTDATE, Settings.ShortDateFormat);
  text(LOCALE_SLONGDATE, Settings.LongDateFormat);
  // A locale with a 24-hour clock has no AM and PM texts: empty ones are taken as they are.
  if (p.LocaleInfo(Locale, LOCALE_S1159, v)) Settings.TimeAMString = v;
  if (p.LocaleInfo(Locale, LOCALE_S2359, v)) Settings.TimePMString = v;
  String timeFormat;
  text(LOCALE_STIMEFORMAT, timeFormat);
  // Must come before the short format, whose fallback is cut from LongTimeFormat.
  if (!timeFormat.empty()) Settings.LongTimeFormat = LocaleTimeFormat(timeFormat);
  String shortTime;
  text(LOCALE_SSHORTTIME, shortTime);
  if (!shortTime.empty())
    Settings.ShortTimeFormat = LocaleTimeFormat(shortTime);
  else if (!timeFormat.empty()) {
    // Without a short form: the long one without its seconds.
    String s = Settings.LongTimeFormat;
    size_t pos = s.find(":ss");
    if (pos == String::npos) pos = s.find(":s");
    // Removes the separator along with the seconds: "h:mm:ss AMPM" becomes "h:mm AMPM".
    if (pos != String::npos) s.erase(pos, s.compare(pos, 3, ":ss") == 0 ? 3 : 2);
    Settings.ShortTimeFormat = s;
  }
  for (LCTYPE i = 0; i < 12; ++i) {
    // Relies on the month name identifiers being consecutive.
    text(LOCALE_SMONTHNAME1 + i, Settings.LongMonthNames[i]);
    text(LOCALE_SABBREVMONTHNAME1 + i, Settings.ShortMonthNames[i]);
  }
  // The locale lists Monday first; the class library's names start with Sunday.
  for (LCTYPE i = 0; i < 7; ++i) {
    // Index 0, Sunday, asks for item (0 + 6) % 7 = 6, the last of the week; index 1 asks for item
    // 0, Monday.
    text(LOCALE_SDAYNAME1 + (i + 6) % 7, Settings.LongDayNames[i]);
    text(LOCALE_SABBREVDAYNAME1 + (i + 6) % 7, Settings.ShortDayNames[i]);
  }
}

void UpdateFormatSettings() {
  // Starts from fresh defaults, so items this locale lacks don't keep the values of the one
  // before, and the global is replaced only when all are read.
  TFormatSettings s;
  GetLocaleFormatSettings(GetThreadLocale(), s);
  FormatSettings = s;
}

// 1900 is not a leap year, 2000 is.
bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Word DaysInAMonth(Word Year, Word Month) {
  static const Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // No day fits into 0 days, so a bad month fails any check against this result.
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  // The month is tested before DaysInAMonth is asked. Date is left untouched on failure.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  Date = static_cast<TDateTime>(DaysFromCivil(Year, Month, Day) - EpochOffset);
  return true;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  // The factors are floating point on purpose: whole-number division would give 0 for every time
  // of day. 18:00 gives 0.75.
  Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
  return true;
}

bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value) {
  TDateTime d, t;
  if (!TryEncodeDate(Year, Month, Day, d) || !TryEncodeTime(Hour, Min, Sec, MSec, t)) return false;
  // Before 30 December 1899 the time still counts forward from midnight of the day.
  Value = DateCombine(d, t);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime r;
  if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime r;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime r;
  // The message shows the refused fields as given, for example '2023/02/30 10:00:00.000'.
  if (!TryEncodeDateTime(Year, Month, Day, Hour, Min, Sec, MSec, r))
    throw EConvertError("'" + DatePad(Year, 4) + "/" + DatePad(Month, 2) + "/" + DatePad(Day, 2) + " " + DatePad(Hour, 2) + ":" +
                        DatePad(Min, 2) + ":" + DatePad(Sec, 2) + "." + DatePad(MSec, 3) + "' is not a valid date and time");
  return r;
}

// The result tells whether the year is a leap year, not whether decoding worked; outside years 1
// to 9999 all fields are 0.
bool DecodeDateFully(TDateTime Date, Word& Year, Word& Month, Word& Day, Word& DOW) {
  Int64 days, ms;
  DateSplit(Date, days, ms);
  Int64 y;
  unsigned m, d;
  CivilFromDays(days + EpochOffset, y, m, d);
  if (y < 1 || y > 9999) {
    Year = Month = Day = DOW = 0;
    return false;
  }
  Year = static_cast<Word>(y);
  Month = static_cast<Word>(m);
  Day = static_cast<Word>(d);
  Int64 dow = (days + EpochOffset + 4) % 7;
  if (dow < 0) dow += 7;
  // 1 is Sunday and 7 Saturday, one more than DateFormatter's DOW, which leaves 0 for a date out
  // of range.
  DOW = static_cast<Word>(dow + 1);
  return IsLeapYear(Year);
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  Word dow;
  DecodeDateFully(Date, Year, Month, Day, dow);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  Int64 days, ms;
  DateSplit(Time, days, ms);
  Hour = static_cast<Word>(ms / 3600000);
  Min = static_cast<Word>(ms / 60000 % 60);
  Sec = static_cast<Word>(ms / 1000 % 60);
  MSec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec,
                    Word& MSec) {
  // Both calls round the same value in DateSplit, so date and time agree even just before
  // midnight.
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

Word DayOfWeek(TDateTime Date) {
  Word y, m, d, dow;
  DecodeDateFully(Date, y, m, d, dow);
  return dow;
}

TDateTime IncMonth(TDateTime Date, Integer NumberOfMonths) {
  Word y, m, d;
  DecodeDate(Date, y, m, d);
  // Counts months from year 0, so adding and subtracting carry over years alike. 31 January 2023
  // plus 1 is 24277, which is year 2023, month 2.
  Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + NumberOfMonths;
  Int64 ny = total / 12;
  Int64 nm = total % 12 + 1;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  // A day the new month lacks becomes its last one: 31 January 2023 plus one month is 28 February.
  Word nd = std::min<Word>(d, DaysInAMonth(static_cast<Word>(ny), static_cast<Word>(nm)));
  TDateTime result = EncodeDate(static_cast<Word>(ny), static_cast<Word>(nm), nd);
  // Joined again by the sign of the new date, which may have crossed day 0: 16.25 less one month
  // is -15.25, still 06:00.
  return DateCombine(result, std::fabs(Date - std::trunc(Date)));
}

// Truncates toward zero as DateSplit does; rounding down would turn -1.25 into day -2.
TDateTime DateOf(TDateTime Value) { return std::trunc(Value); }
TDateTime TimeOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

TDateTime Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tmv{};
  localtime_r(&t, &tmv);
  // Taken from the same clock reading as the seconds, so the two belong together.
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(static_cast<Word>(tmv.tm_year + 1900), static_cast<Word>(tmv.tm_mon + 1),
                        static_cast<Word>(tmv.tm_mday), static_cast<Word>(tmv.tm_hour), static_cast<Word>(tmv.tm_min),
                        static_cast<Word>(std::min(tmv.tm_sec, 59)), static_cast<Word>(ms));
}

// Date and Time each read the clock; code that needs a matching pair should split one Now, or
// midnight may fall between the two.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& Settings) {
  DateFormatter f(Settings, DateTime);
  f.Format(Format.empty() ? String("c") : Format, 0);
  return f.Out;
}

String FormatDateTime(const String& Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings);
}

void DateTimeToString(String& Result, const String& Format, TDateTime DateTime, const TFormatSettings& Settings) {
  Result = FormatDateTime(Format, DateTime, Settings);
}

void DateTimeToString(String& Result, const String& Format, TDateTime DateTime) {
  Result = FormatDateTime(Format, DateTime, FormatSettings);
}

// "ddddd" stands for ShortDateFormat and "tt" for LongTimeFormat; "c" writes both but drops the
// time at midnight.
String DateToStr(TDateTime Date) { return FormatDateTime("ddddd", Date); }
String TimeToStr(TDateTime Time) { return FormatDateTime("tt", Time); }
String DateTimeToStr(TDateTime DateTime) { return FormatDateTime("c", DateTime); }

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  DateScanner sc{S};
  TDateTime v;
  // Text left over after the date is a failure, and Value is written only on success.
  if (!ScanDateText(sc, v, Settings) || !sc.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  DateScanner sc{S};
  TDateTime v;
  if (!ScanTimeText(sc, v, Settings) || !sc.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  DateScanner sc{S};
  TDateTime d, t = 0;
  // The time is optional and t stays 0 without it, giving midnight.
  if (ScanDateText(sc, d, Settings) && (sc.AtEnd() || (ScanTimeText(sc, t, Settings) && sc.AtEnd()))) {
    Value = DateCombine(d, t);
    return true;
  }
  // Starts again from the beginning of the text, so a time alone is accepted and gives a value on
  // day 0.
  return TryStrToTime(S, Value, Settings);
}

bool TryStrToDate(const String& S, TDateTime& Value) { return TryStrToDate(S, Value, FormatSettings); }
bool TryStrToTime(const String& S, TDateTime& Value) { return TryStrToTime(S, Value, FormatSettings); }
bool TryStrToDateTime(const String& S, TDateTime& Value) { return TryStrToDateTime(S, Value, FormatSettings); }

TDateTime StrToDate(const String& S) {
  TDateTime v;
  // Unlike the Try and Def forms, this one reports bad text by an exception that quotes it.
  if (!TryStrToDate(S, v)) throw EConvertError("'" + S + "' is not a valid date");
  return v;
}

TDateTime StrToTime(const String& S) {
  TDateTime v;
  if (!TryStrToTime(S, v)) throw EConvertError("'" + S + "' is not a valid time");
  return v;
}

TDateTime StrToDateTime(const String& S) {
  TDateTime v;
  if (!TryStrToDateTime(S, v)) throw EConvertError("'" + S + "' is not a valid date and time");
  return v;
}

TDateTime StrToDateDef(const String& S, TDateTime Default) {
  TDateTime v;
  return TryStrToDate(S, v) ? v : Default;
}
TDateTime StrToTimeDef(const String& S, TDateTime Default) {
  TDateTime v;
  return TryStrToTime(S, v) ? v : Default;
}
TDateTime StrToDateTimeDef(const String& S, TDateTime Default) {
  TDateTime v;
  return TryStrToDateTime(S, v) ? v : Default;
}
