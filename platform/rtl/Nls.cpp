/*
 * Answers the platform's questions about language and region (names, pictures, separators, money
 * forms) and formats dates and times with them, on top of one replaceable provider object. The
 * flat C-style functions fetch that provider, ask it for text, and then copy the text into the
 * caller's buffer or turn it into a number. The provider made by default takes its answers from
 * the C library's locale, rewritten into the platform's notation, and falls back item by item to a
 * fixed English table. Date and time formatting walks a picture string and asks the same provider
 * for names and markers. The provider slot is shared by the whole process under a lock, but the
 * lock covers only fetching or swapping it, not the use of the provider afterwards.
 */
#include "Nls.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <atomic>
#include <mutex>

namespace NlsDetail {

// The day tables start with Monday because they are indexed both by the offset from the first
// day-name item and by MondayBasedWeekday; reordering them would break both uses.
const char* const EnglishDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const EnglishShortDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const EnglishShortestDayNames[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char* const EnglishMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
const char* const EnglishShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table without a check; FormatDate tests the
// month before it calls this.
int DaysInMonth(int y, int m) {
  static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : len[m - 1];
}

// 0 Monday .. 6 Sunday, for the LOCALE_SDAYNAME order.
int MondayBasedWeekday(int y, int m, int d) {
  // Zeller-style count of days from a known Monday (1 January 1, proleptic Gregorian).
  long days = 0;
  // Whole years before y give 365 days each plus their leap days, then come the months and days
  // before the date. For 1 March 2024: 738885 days for 2023 years, plus 31 and 29, is 738945, and
  // the remainder by 7 is 4, a Friday.
  int yy = y - 1;
  days = 365L * yy + yy / 4 - yy / 100 + yy / 400;
  for (int k = 1; k < m; ++k) days += DaysInMonth(y, k);
  days += d - 1;
  return static_cast<int>(days % 7);
}

String Pad2(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The fallback is used only when the provider does not know the item; an empty text that the
// provider does answer is kept.
String Info(const TLocaleProvider& p, LCID locale, LCTYPE item, const char* fallback) {
  String v;
  return p.LocaleInfo(locale, item, v) ? v : String(fallback);
}

// Counts the run of the character at i.
size_t RunLength(const char* s, size_t i) {
  // The character at i must not be the terminator: the run then ends at the terminator at the
  // latest, so the loop cannot leave the string.
  size_t n = 1;
  while (s[i + n] == s[i]) ++n;
  return n;
}

// Appends a quoted literal starting at the quote at i; answers the index after it.
size_t CopyQuoted(const char* s, size_t i, String& out) {
  if (s[i + 1] == '\'') {  // two quotes outside a quoted text write one
    out += '\'';
    return i + 2;
  }
  // Inside the quotes a doubled quote stands for one, so 'o''clock' writes o'clock. A text without
  // a closing quote runs to the end of the picture, and the index answered is then that of the
  // terminator, which also ends the caller's loop.
  ++i;
  while (s[i]) {
    if (s[i] == '\'') {
      if (s[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      return i + 1;
    }
    out += s[i++];
  }
  return i;
}

}  // namespace NlsDetail

// Answers calendar items from the locale's own date pictures, so the calendar itself matters only
// for its number and its two-digit year limit. Numbers are answered as decimal text.
bool TLocaleProvider::CalendarInfo(LCID locale, CALID calendar, CALTYPE item, String& value) const {
  // The return-number flag is stripped because it says how the caller wants the answer, not which
  // item is meant; GetCalendarInfoA does the conversion.
  switch (item & ~CAL_RETURN_NUMBER) {
  case CAL_ICALINTVALUE:
    value = std::to_string(calendar);
    return true;
  case CAL_SSHORTDATE:
    return LocaleInfo(locale, LOCALE_SSHORTDATE, value);
  case CAL_SLONGDATE:
    return LocaleInfo(locale, LOCALE_SLONGDATE, value);
  case CAL_SYEARMONTH:
    return LocaleInfo(locale, LOCALE_SYEARMONTH, value);
  case CAL_ITWODIGITYEARMAX: {
    // The platform's defaults per calendar.
    int v = 2029;
    switch (calendar) {
    case CAL_JAPAN:
    case CAL_TAIWAN: v = 99; break;
    case CAL_KOREA: v = 4362; break;
    case CAL_HIJRI: v = 1451; break;
    case CAL_THAI: v = 2572; break;
    case CAL_HEBREW: v = 5790; break;
    default: break;
    }
    value = std::to_string(v);
    return true;
  }
  default:
    return false;
  }
}

// A provider without calendar lists answers none, which makes EnumCalendarInfoA return false and
// PlatformEraTable come out empty.
std::vector<String> TLocaleProvider::EnumCalendarInfo(LCID, CALID, CALTYPE) const { return {}; }

bool TLocaleProvider::FormatDate(LCID locale, uint32_t flags, const SYSTEMTIME& st, const char* picture,
                                 String& out) const {
  using namespace NlsDetail;
  // The order of the tests matters: the month is known to be 1 to 12 before DaysInMonth indexes
  // its table with it. A date such as 30 February is refused here and leaves the output untouched.
  if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wYear < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth))
    return false;
  String pattern;
  // A picture from the caller wins over the flags, and the long date wins over year and month when
  // both flags are set.
  if (picture)
    pattern = picture;
  else if (flags & DATE_LONGDATE)
    pattern = Info(*this, locale, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy");
  else if (flags & DATE_YEARMONTH)
    pattern = Info(*this, locale, LOCALE_SYEARMONTH, "MMMM yyyy");
  else
    pattern = Info(*this, locale, LOCALE_SSHORTDATE, "M/d/yyyy");
  const char* s = pattern.c_str();
  out.clear();
  // Each turn takes either a quoted text or a whole run of one character, because the length of
  // the run selects the form. For 5 March 2024, "ddd, MMM d" gives "Tue, Mar 5" with English
  // names.
  for (size_t i = 0; s[i];) {
    char c = s[i];
    if (c == '\'') {
      i = CopyQuoted(s, i, out);
      continue;
    }
    size_t n = RunLength(s, i);
    switch (c) {
    case 'd':
      if (n == 1) out += std::to_string(st.wDay);
      else if (n == 2) out += Pad2(st.wDay);
      else {
        // The weekday is worked out from year, month and day; the day-of-week field of the input
        // is not consulted. Its Monday-based value fits both the name items and the English
        // fallback tables.
        int w = MondayBasedWeekday(st.wYear, st.wMonth, st.wDay);
        out += Info(*this, locale, (n == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + w,
                    n == 3 ? EnglishShortDayNames[w] : EnglishDayNames[w]);
      }
      break;
    case 'M':
      if (n == 1) out += std::to_string(st.wMonth);
      else if (n == 2) out += Pad2(st.wMonth);
      else
        out += Info(*this, locale, (n == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + st.wMonth - 1,
                    n == 3 ? EnglishShortMonthNames[st.wMonth - 1] : EnglishMonthNames[st.wMonth - 1]);
      break;
    case 'y':
      // For 2005 one y gives "5", two give "05", and three or more give "2005".
      if (n == 1) out += std::to_string(st.wYear % 100);
      else if (n == 2) out += Pad2(st.wYear % 100);
      else out += std::to_string(st.wYear);
      break;
    case 'g':
      // A run of g of whatever length writes this one fixed text; the provider is not asked.
      out += "A.D.";
      break;
    default:
      // Separators and letters without a meaning here are copied as they stand, the full run at
      // once.
      out.append(n, c);
      break;
    }
    i += n;
  }
  return true;
}

bool TLocaleProvider::FormatTime(LCID locale, uint32_t flags, const SYSTEMTIME& st, const char* picture,
                                 String& out) const {
  using namespace NlsDetail;
  // Fields out of range fail before the output is cleared; a leap second of 60 is refused too.
  if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999) return false;
  String pattern = picture ? String(picture) : Info(*this, locale, LOCALE_STIMEFORMAT, "h:mm:ss tt");
  String marker = st.wHour < 12 ? Info(*this, locale, LOCALE_S1159, "AM") : Info(*this, locale, LOCALE_S2359, "PM");
  const char* s = pattern.c_str();
  out.clear();
  for (size_t i = 0; s[i];) {
    char c = s[i];
    if (c == '\'') {
      i = CopyQuoted(s, i, out);
      continue;
    }
    size_t n = RunLength(s, i);
    // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
    int h12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    switch (c) {
    case 'h':
    case 'H': {
      // The 24-hour flag makes h behave like H: hour 15 gives 15 instead of 3.
      int v = (c == 'H' || (flags & TIME_FORCE24HOURFORMAT)) ? st.wHour : h12;
      out += n == 1 ? std::to_string(v) : Pad2(v);
      break;
    }
    case 'm':
      out += n == 1 ? std::to_string(st.wMinute) : Pad2(st.wMinute);
      break;
    case 's':
      out += n == 1 ? std::to_string(st.wSecond) : Pad2(st.wSecond);
      break;
    case 't':
      if (!(flags & TIME_NOTIMEMARKER)) out += n == 1 ? marker.substr(0, 1) : marker;
      break;
    default:
      out.append(n, c);
      break;
    }
    i += n;
  }
  return true;
}

bool TEnglishLocaleProvider::LocaleInfo(LCID, LCTYPE item, String& value) const {
  using namespace NlsDetail;
  // The two flags are removed so that the range tests and the switch below see the plain item
  // number.
  item &= ~(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE);
  // The name items are consecutive numbers, so the distance from the first one is the index into
  // the table.
  if (item >= LOCALE_SDAYNAME1 && item < LOCALE_SDAYNAME1 + 7) {
    value = EnglishDayNames[item - LOCALE_SDAYNAME1];
    return true;
  }
  if (item >= LOCALE_SABBREVDAYNAME1 && item < LOCALE_SABBREVDAYNAME1 + 7) {
    value = EnglishShortDayNames[item - LOCALE_SABBREVDAYNAME1];
    return true;
  }
  if (item >= LOCALE_SSHORTESTDAYNAME1 && item < LOCALE_SSHORTESTDAYNAME1 + 7) {
    value = EnglishShortestDayNames[item - LOCALE_SSHORTESTDAYNAME1];
    return true;
  }
  if (item >= LOCALE_SMONTHNAME1 && item < LOCALE_SMONTHNAME1 + 12) {
    value = EnglishMonthNames[item - LOCALE_SMONTHNAME1];
    return true;
  }
  if (item >= LOCALE_SABBREVMONTHNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12) {
    value = EnglishShortMonthNames[item - LOCALE_SABBREVMONTHNAME1];
    return true;
  }
  const char* v = nullptr;
  // Number items are kept as decimal text as well; GetLocaleInfoA converts them when the caller
  // asks for a number. The first day of the week, "6", is Sunday in the platform's count from
  // Monday as 0.
  switch (item) {
  case LOCALE_SDECIMAL: v = "."; break;
  case LOCALE_STHOUSAND: v = ","; break;
  case LOCALE_SCURRENCY: v = "$"; break;
  case LOCALE_ICURRDIGITS: v = "2"; break;
  case LOCALE_ICURRENCY: v = "0"; break;
  case LOCALE_INEGCURR: v = "0"; break;
  case LOCALE_SDATE: v = "/"; break;
  case LOCALE_STIME: v = ":"; break;
  case LOCALE_SSHORTDATE: v = "M/d/yyyy"; break;
  case LOCALE_SLONGDATE: v = "dddd, MMMM d, yyyy"; break;
  case LOCALE_S1159: v = "AM"; break;
  case LOCALE_S2359: v = "PM"; break;
  case LOCALE_SSHORTTIME: v = "h:mm tt"; break;
  case LOCALE_STIMEFORMAT: v = "h:mm:ss tt"; break;
  case LOCALE_SYEARMONTH: v = "MMMM yyyy"; break;
  case LOCALE_ICALENDARTYPE: v = "1"; break;
  case LOCALE_IFIRSTDAYOFWEEK: v = "6"; break;
  case LOCALE_IFIRSTWEEKOFYEAR: v = "0"; break;
  default: return false;
  }
  value = v;
  return true;
}

namespace NlsDetail {

// Turns a strftime pattern into the platform's picture; false for a conversion it does not know.
bool PictureOfStrftime(const char* f, String& out) {
  out.clear();
  String literal;
  // Writes the collected plain text to the picture. Text with ASCII letters or a quote must be
  // quoted, or the formatters would read its letters as fields: "%d de %B" becomes "dd' de 'MMMM".
  // Other text, such as "/" or ". ", goes in bare.
  auto flush = [&] {
    if (literal.empty()) return;
    bool needsQuote = false;
    for (char ch : literal)
      if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '\'') needsQuote = true;
    if (needsQuote) {
      out += '\'';
      for (char ch : literal) out += ch == '\'' ? String("''") : String(1, ch);
      out += '\'';
    } else {
      out += literal;
    }
    literal.clear();
  };
  for (size_t i = 0; f[i]; ++i) {
    if (f[i] != '%') {
      literal += f[i];
      continue;
    }
    ++i;
    bool noPad = false;
    if (f[i] == '-' || f[i] == '_') {
      noPad = true;
      ++i;
    }
    // The modifiers for alternative eras and digits are skipped, so %Ey is treated like %y.
    if (f[i] == 'E' || f[i] == 'O') ++i;
    const char* p = nullptr;
    switch (f[i]) {
    case 'd': p = noPad ? "d" : "dd"; break;
    case 'e': p = "d"; break;
    case 'm': p = noPad ? "M" : "MM"; break;
    case 'y': p = "yy"; break;
    case 'Y': p = "yyyy"; break;
    case 'b':
    case 'h': p = "MMM"; break;
    case 'B': p = "MMMM"; break;
    case 'a': p = "ddd"; break;
    case 'A': p = "dddd"; break;
    case 'H': p = noPad ? "H" : "HH"; break;
    case 'k': p = "H"; break;
    case 'I': p = noPad ? "h" : "hh"; break;
    case 'l': p = "h"; break;
    case 'M': p = "mm"; break;
    case 'S': p = "ss"; break;
    case 'p': p = "tt"; break;
    case 'D': p = "MM/dd/yy"; break;
    case 'F': p = "yyyy-MM-dd"; break;
    case 'T': p = "HH:mm:ss"; break;
    case 'R': p = "HH:mm"; break;
    case 'r': p = "hh:mm:ss tt"; break;
    // A percent sign joins the surrounding literal, and continue skips the flush so that the text
    // stays in one piece.
    case '%': literal += '%'; continue;
    // A percent sign at the end of the pattern lands here too, since the terminator matches no
    // case. The output may be partly filled by then, so callers must look at the result first.
    default: return false;
    }
    // The text before a field must be written out before the field itself, or the two would change
    // places.
    flush();
    out += p;
  }
  flush();
  return true;
}

// The long date of a locale from the C library's full date and time (date_fmt): its weekday,
// day, month and year in their order, with the text that follows each, names written out and the
// time and zone left out. False when it names no day, month and year.
bool LongDatePicture(const char* f, String& out) {
  out.clear();
  String pending;  // the text after the last part kept
  // While keep is false, plain text is dropped: before the first kept part, and after a conversion
  // that was left out. So "%a %b %e %H:%M:%S %Z %Y" becomes "dddd MMMM d yyyy": the blank after
  // the day is kept, while the colons and blanks among the time parts are not.
  bool day = false, month = false, year = false, keep = false;
  for (size_t i = 0; f[i]; ++i) {
    if (f[i] != '%') {
      if (keep) pending += f[i];
      continue;
    }
    ++i;
    while (f[i] == '-' || f[i] == '_' || f[i] == '0' || f[i] == '^' || f[i] == '#' || f[i] == 'E' || f[i] == 'O') ++i;
    if (!f[i]) break;
    const char* p = nullptr;
    switch (f[i]) {
    case 'a': case 'A': p = "dddd"; break;
    case 'd': case 'e': p = "d", day = true; break;
    case 'b': case 'B': case 'h': p = "MMMM", month = true; break;
    case 'm': p = "M", month = true; break;
    case 'Y': p = "yyyy", year = true; break;
    case 'y': p = "yy", year = true; break;
    default: break;
    }
    if (!p) {
      keep = false;
      continue;
    }
    if (!out.empty()) {
      String literal;
      // The pending text holds no percent sign, so this call only adds quotes where the text needs
      // them.
      PictureOfStrftime(pending.c_str(), literal);
      // Two kept parts with no text between them get a blank, so that their fields do not run
      // together.
      out += literal.empty() ? String(" ") : literal;
    }
    out += p;
    pending.clear();
    keep = true;
  }
  // the text after the last part stays when it is not a blank (the "日" of a Japanese date)
  size_t end = pending.find_last_not_of(' ');
  if (end != String::npos) {
    String literal;
    PictureOfStrftime(pending.substr(0, end + 1).c_str(), literal);
    out += literal;
  }
  return day && month && year;
}

// The POSIX locale of the process (LC_ALL, LC_TIME, LANG) over the English table.
class TPosixLocaleProvider : public TEnglishLocaleProvider {
public:
  // The first of the variables that is set and not empty names the locale, and that one name
  // serves all categories, money and numbers included.
  TPosixLocaleProvider() {
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* v = std::getenv(var);
      if (v && *v) {
        name = v;
        break;
      }
    }
    String n = name ? name : "C";
    // For these names the locale handle stays null and the English table answers everything. The
    // same happens when newlocale does not know the name and returns null.
    if (n == "C" || n == "POSIX" || n.rfind("C.", 0) == 0 || n.rfind("en_US", 0) == 0) return;
    FLocale = newlocale(LC_ALL_MASK, n.c_str(), static_cast<locale_t>(nullptr));
  }
  ~TPosixLocaleProvider() override {
    if (FLocale) freelocale(FLocale);
  }

  // The fallback works item by item: whatever the C library's locale leaves open or expresses in
  // an untranslatable way comes from the English table, which overwrites any partial text left in
  // value.
  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override {
    if (FLocale && Posix(item & ~(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE), value)) return true;
    return TEnglishLocaleProvider::LocaleInfo(locale, item, value);
  }

private:
  // Needs a locale handle that is not null; LocaleInfo tests it before anything here runs.
  String Lang(nl_item item) const {
    const char* v = nl_langinfo_l(item, FLocale);
    return v ? String(v) : String();
  }

  bool Posix(LCTYPE item, String& value) const {
    // POSIX numbers the days from Sunday, the platform from Monday.
    if (item >= LOCALE_SDAYNAME1 && item < LOCALE_SDAYNAME1 + 7)
      return NonEmpty(Lang(DAY_1 + (item - LOCALE_SDAYNAME1 + 1) % 7), value);
    // The Monday item has offset 0 and maps to the second POSIX day; the Sunday item has offset 6,
    // and (6 + 1) % 7 wraps it to the first.
    if (item >= LOCALE_SABBREVDAYNAME1 && item < LOCALE_SABBREVDAYNAME1 + 7)
      return NonEmpty(Lang(ABDAY_1 + (item - LOCALE_SABBREVDAYNAME1 + 1) % 7), value);
    if (item >= LOCALE_SMONTHNAME1 && item < LOCALE_SMONTHNAME1 + 12)
      return NonEmpty(Lang(MON_1 + (item - LOCALE_SMONTHNAME1)), value);
    if (item >= LOCALE_SABBREVMONTHNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12)
      return NonEmpty(Lang(ABMON_1 + (item - LOCALE_SABBREVMONTHNAME1)), value);
    switch (item) {
    case LOCALE_SDECIMAL: return NonEmpty(Lang(RADIXCHAR), value);
    case LOCALE_STHOUSAND: return NonEmpty(Lang(THOUSEP), value);
    // The markers are accepted even when empty, since a locale with a 24-hour clock may have none;
    // going through NonEmpty would bring in the English AM and PM.
    case LOCALE_S1159: value = Lang(AM_STR); return true;
    case LOCALE_S2359: value = Lang(PM_STR); return true;
    case LOCALE_SSHORTDATE: return PictureOfStrftime(Lang(D_FMT).c_str(), value) && !value.empty();
    case LOCALE_SLONGDATE: return LongDatePicture(Lang(_DATE_FMT).c_str(), value);
    case LOCALE_STIMEFORMAT: return PictureOfStrftime(Lang(T_FMT).c_str(), value) && !value.empty();
    case LOCALE_SSHORTTIME: {
      // The C library has no short time: the locale's time without its seconds and their separator.
      if (!PictureOfStrftime(Lang(T_FMT).c_str(), value) || value.empty()) return false;
      // In "hh:mm:ss tt" the seconds start at 6 and end at 8; stepping back over the colon removes
      // three characters and leaves "hh:mm tt". A letter before the seconds belongs to another
      // field and is not removed.
      size_t seconds = value.find('s');
      if (seconds != String::npos) {
        size_t end = value.find_first_not_of('s', seconds);
        if (end == String::npos) end = value.size();
        if (seconds > 0 && !std::isalpha(static_cast<unsigned char>(value[seconds - 1]))) --seconds;
        value.erase(seconds, end - seconds);
      }
      return !value.empty();
    }
    case LOCALE_SDATE:
    case LOCALE_STIME: {
      // The separator is the character right after the first conversion that has plain text behind
      // it: "%d.%m.%Y" gives ".". A pattern such as "%T" has none, so the English table answers.
      String f = Lang(item == LOCALE_SDATE ? D_FMT : T_FMT);
      for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == '%') {
          size_t j = i + 2;
          if (j < f.size() && f[j] != '%') {
            value = String(1, f[j]);
            return true;
          }
        }
      return false;
    }
    case LOCALE_SCURRENCY: return NonEmpty(Lang(CURRENCY_SYMBOL), value);
    case LOCALE_ICURRDIGITS: {
      int digits = Monetary(FRAC_DIGITS);
      // A locale that leaves the digits open reports 127, which this limit turns into the English
      // default.
      if (digits > 9) return false;
      value = std::to_string(digits);
      return true;
    }
    case LOCALE_ICURRENCY: {
      int before = Monetary(P_CS_PRECEDES), space = Monetary(P_SEP_BY_SPACE);
      if (before > 1 || space > 2) return false;
      // The symbol before the number gives 0, or 2 with a blank; after the number it gives 1, or 3
      // with a blank.
      value = std::to_string(before ? (space == 1 ? 2 : 0) : (space == 1 ? 3 : 1));
      return true;
    }
    case LOCALE_INEGCURR: {
      // The sixteen negative patterns by where the symbol and the sign stand, without and with a
      // blank between symbol and number.
      int before = Monetary(N_CS_PRECEDES), space = Monetary(N_SEP_BY_SPACE), sign = Monetary(N_SIGN_POSN);
      // These limits keep the table indexes below in range and also reject 127, the mark for an
      // open value.
      if (before > 1 || space > 2 || sign > 4) return false;
      static const int symbolFirst[5][2] = {{0, 14}, {1, 9}, {3, 11}, {1, 9}, {2, 12}};
      static const int symbolLast[5][2] = {{4, 15}, {5, 8}, {7, 10}, {6, 13}, {7, 10}};
      // The row is the sign position and the column says whether there is a blank. Sign position 1
      // gives 1 for a leading symbol without a blank, and 8 for a trailing symbol with one.
      value = std::to_string((before ? symbolFirst : symbolLast)[sign][space == 1 ? 1 : 0]);
      return true;
    }
    case LOCALE_IFIRSTDAYOFWEEK: {
#ifdef __GLIBC__
      // The C library counts the first day of the week from 1, the weekday of a reference date
      // (YYYYMMDD, a Sunday in most locales); the platform counts 0 Monday .. 6 Sunday.
      int first = static_cast<unsigned char>(*nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, FLocale));
      // A number item: the answer's first bytes hold the word, the rest of the pointer is not set.
      const char* answer = nl_langinfo_l(_NL_TIME_WEEK_1STDAY, FLocale);
      unsigned int word = 0;
      std::memcpy(&word, &answer, sizeof word);
      long reference = static_cast<long>(word);
      if (first >= 1 && first <= 7 && reference > 0) {
        // Worked example: reference 19971130 is a Sunday, so 0; with first = 2 the week starts one
        // day later, at 1, Monday. The next line shifts to the count from Monday: (1 + 6) % 7 = 0.
        int fromSunday = (SundayBasedWeekday(reference / 10000, reference / 100 % 100, reference % 100) + first - 1) % 7;
        value = std::to_string((fromSunday + 6) % 7);
        return true;
      }
#endif
      // Without the GNU C library, or with values out of range, the English table's first day is
      // used.
      return false;
    }
    default:
      return false;
    }
  }

  // A one-number item of the locale's money formats; CHAR_MAX (127) when the locale leaves it open.
  int Monetary(nl_item item) const {
    const char* v = nl_langinfo_l(item, FLocale);
    // The first byte is the number itself, not a digit character.
    return v ? static_cast<unsigned char>(*v) : 127;
  }

  // 0 Sunday .. 6 Saturday, for a Gregorian date.
  static int SundayBasedWeekday(long y, long m, long d) {
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 1 || m > 12) return 0;
    // January and February count as part of the year before, so that a leap day falls at the end
    // of the counted year and the month offsets hold for all years.
    if (m < 3) --y;
    return static_cast<int>(((y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7 + 7) % 7);
  }

  // An empty answer counts as no answer and leaves value alone, which sends LocaleInfo on to the
  // English table.
  static bool NonEmpty(const String& v, String& value) {
    if (v.empty()) return false;
    value = v;
    return true;
  }

  locale_t FLocale = nullptr;
};

// Guards the provider slot. It is not recursive, so nothing that calls LocaleProvider may run
// while it is held.
std::mutex ProviderLock;
std::atomic<void (*)()> LocaleChangeNotice{nullptr};
// The slot is a static inside a function, so it is constructed on first use and is ready even for
// callers that run during static initialization.
std::unique_ptr<TLocaleProvider>& ProviderSlot() {
  static std::unique_ptr<TLocaleProvider> slot;
  return slot;
}

// Follows the platform's buffer convention: size 0 only asks for the length needed, counting the
// terminator, so "PM" answers 3. A missing or too small buffer gets nothing written, not even a
// shortened text, and the result is 0.
bool WriteText(const String& v, char* buffer, Integer size, Integer& result) {
  Integer need = static_cast<Integer>(v.size()) + 1;
  if (size == 0) {
    result = need;
    return true;
  }
  if (!buffer || size < need) {
    result = 0;
    return false;
  }
  std::memcpy(buffer, v.c_str(), need);
  result = need;
  return true;
}

// The text must be a decimal number to its very end: "12" passes, "12x" and an empty text fail. On
// failure n keeps its value, which PlatformEraTable relies on for its default.
bool ToSystemNumber(const String& v, uint32_t& n) {
  if (v.empty()) return false;
  char* end = nullptr;
  long x = std::strtol(v.c_str(), &end, 10);
  if (*end) return false;
  n = static_cast<uint32_t>(x);
  return true;
}

}  // namespace NlsDetail

// Makes the default provider on the first call, which is when the environment variables are read.
// The reference outlives the lock, so whoever replaces the provider must keep the old one alive
// until no thread uses it any more.
TLocaleProvider& LocaleProvider() {
  std::lock_guard<std::mutex> lock(NlsDetail::ProviderLock);
  auto& slot = NlsDetail::ProviderSlot();
  if (!slot) slot = std::make_unique<NlsDetail::TPosixLocaleProvider>();
  return *slot;
}

// Hands the previous provider back to the caller, who then owns it; it is null when none had been
// made yet. Passing null empties the slot, and the next use builds the default provider again.
std::unique_ptr<TLocaleProvider> SetLocaleProvider(std::unique_ptr<TLocaleProvider> provider) {
  std::unique_ptr<TLocaleProvider> old;
  {
    std::lock_guard<std::mutex> lock(NlsDetail::ProviderLock);
    auto& slot = NlsDetail::ProviderSlot();
    old = std::move(slot);
    slot = std::move(provider);
  }
  // The notice runs after the lock is released, because a notice that asks for locale data would
  // otherwise block on the same lock. It sees the new provider already in place.
  if (auto notice = NlsDetail::LocaleChangeNotice.load()) notice();
  return old;
}

// There is one notice at a time: a new one replaces the last, and null turns it off.
void SetLocaleChangeNotice(void (*notice)()) { NlsDetail::LocaleChangeNotice = notice; }

LCID GetThreadLocale() { return LocaleProvider().ThreadLocale(); }
LCID GetUserDefaultLCID() { return LocaleProvider().UserDefaultLocale(); }

Integer GetLocaleInfoA(LCID locale, LCTYPE item, char* buffer, Integer size) {
  String v;
  if (!LocaleProvider().LocaleInfo(locale, item, v)) return 0;
  // With this flag the buffer receives a binary 32-bit number instead of text, and the sizes are
  // in bytes: first day "6" is stored as the integer 6 and the answer is 4. Text that is not a
  // number makes the call fail with 0.
  if (item & LOCALE_RETURN_NUMBER) {
    uint32_t n = 0;
    if (!NlsDetail::ToSystemNumber(v, n)) return 0;
    if (size == 0) return sizeof(uint32_t);
    if (!buffer || size < static_cast<Integer>(sizeof(uint32_t))) return 0;
    std::memcpy(buffer, &n, sizeof n);
    return sizeof(uint32_t);
  }
  Integer result = 0;
  // The success flag can be ignored, since result is already 0 when the buffer does not fit.
  NlsDetail::WriteText(v, buffer, size, result);
  return result;
}

Integer GetCalendarInfoA(LCID locale, CALID calendar, CALTYPE item, char* buffer, Integer size, uint32_t* value) {
  String v;
  if (!LocaleProvider().CalendarInfo(locale, calendar, item, v)) return 0;
  // Here the number goes through the value pointer, and the buffer and its size are not used. With
  // the flag set, a null pointer makes the call fail.
  if (item & CAL_RETURN_NUMBER) {
    uint32_t n = 0;
    if (!value || !NlsDetail::ToSystemNumber(v, n)) return 0;
    *value = n;
    return sizeof(uint32_t);
  }
  Integer result = 0;
  NlsDetail::WriteText(v, buffer, size, result);
  return result;
}

Integer GetDateFormatA(LCID locale, uint32_t flags, const SYSTEMTIME* date, const char* format, char* buffer,
                       Integer size) {
  // A missing date fails; today's date is not put in its place.
  if (!date) return 0;
  String v;
  if (!LocaleProvider().FormatDate(locale, flags, *date, format, v)) return 0;
  Integer result = 0;
  NlsDetail::WriteText(v, buffer, size, result);
  return result;
}

Integer GetTimeFormatA(LCID locale, uint32_t flags, const SYSTEMTIME* time, const char* format, char* buffer,
                       Integer size) {
  if (!time) return 0;
  String v;
  if (!LocaleProvider().FormatTime(locale, flags, *time, format, v)) return 0;
  Integer result = 0;
  NlsDetail::WriteText(v, buffer, size, result);
  return result;
}

bool EnumCalendarInfoA(bool (*proc)(const char* value), LCID locale, CALID calendar, CALTYPE item) {
  if (!proc) return false;
  // The values are collected before the first callback, so the list being walked is a local one,
  // whatever the callback does to the provider.
  std::vector<String> values = LocaleProvider().EnumCalendarInfo(locale, calendar, item);
  if (values.empty()) return false;
  // A callback that answers false ends the walk early, but the function still returns true, since
  // there were values to show.
  for (const String& v : values)
    if (!proc(v.c_str())) break;
  return true;
}

String LocaleInfoText(LCID locale, LCTYPE item, const String& defaultValue) {
  String v;
  // The number flag is removed, so the answer is text in either case. An empty text the provider
  // answers is returned as it is; the default stands in only for an unknown item.
  return LocaleProvider().LocaleInfo(locale, item & ~LOCALE_RETURN_NUMBER, v) ? v : defaultValue;
}

// Builds the era list for the thread's locale. It is filled only when the calendar is one of the
// three tested below and the provider lists era names.
std::vector<TPlatformEra> PlatformEraTable() {
  std::vector<TPlatformEra> result;
  TLocaleProvider& p = LocaleProvider();
  LCID locale = p.ThreadLocale();
  String type;
  uint32_t calendar = 0;
  if (!p.LocaleInfo(locale, LOCALE_ICALENDARTYPE, type) || !NlsDetail::ToSystemNumber(type, calendar)) return result;
  if (calendar != CAL_JAPAN && calendar != CAL_TAIWAN && calendar != CAL_KOREA) return result;
  std::vector<String> names = p.EnumCalendarInfo(locale, calendar, CAL_SERASTRING);
  std::vector<String> offsets = p.EnumCalendarInfo(locale, calendar, CAL_IYEAROFFSETRANGE);
  // Names and year offsets belong together by position, and at most seven eras are taken. A name
  // whose offset is missing or not a number keeps the year 0 instead of being dropped.
  for (size_t i = 0; i < names.size() && i < 7; ++i) {
    uint32_t year = 0;
    if (i < offsets.size()) NlsDetail::ToSystemNumber(offsets[i], year);
    result.push_back({names[i], static_cast<Integer>(year)});
  }
  return result;
}
