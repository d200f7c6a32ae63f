/*
 * Parses date-time format texts into lists of typed items and builds from them the input masks,
 * regular expressions and display formats that editors use. TFormatParser fills a
 * TcxDateTimeFormatInfo, and the controller derives its strings from three such lists: date, time,
 * and both together. One shared controller is created on demand, and the first one built takes
 * that role. While listeners are registered it keeps a hidden window, whose messages make it
 * reload the locale settings, rebuild the formats and then notify the listeners.
 */
#include "cxFormats.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "Forms.h"
#include "WinUser.h"
#include "cxClasses.h"
#include "cxDateUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cxFormatsDetail {

// The first controller to load its formats is stored here, whoever created it. FinalizecxFormats
// deletes it, so a controller still shared at that point must have come from new.
TcxFormatController* SharedController = nullptr;
// Set at shutdown. While true, SharedFormatController answers null and a new controller does not
// register itself as the shared one.
bool UnitFinished = false;

// Changes only a to z, so the bytes of multibyte characters pass through unaltered and the length
// stays the same.
String UpperAscii(String s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// as one.
Integer CodePointCount(const String& s) {
  Integer n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A text of the regular-expression mask in single quotes; a quote inside is written as \'.
String QuotedExpressionText(const String& text) {
  // For o'clock the result is 'o'\''clock': the open literal is closed before the escaped quote
  // and a new one is opened after it.
  String out;
  bool open = false;
  for (char c : text) {
    if (c == '\'') {
      if (open) out += '\'';
      open = false;
      out += "\\'";
    } else {
      if (!open) out += '\'';
      open = true;
      out += c;
    }
  }
  if (open) out += '\'';
  return out;
}

// Reads a format from left to right and appends items to FInfo. FInfo must be empty at the start,
// because a kind already marked present is not added again; ParseDateTimeFormat resets it first.
class TFormatParser {
public:
  explicit TFormatParser(TcxDateTimeFormatInfo& info) : FInfo(info) {}

  bool Run(const String& format) {
    if (!Level(format, 0)) return false;
    Finish();
    return true;
  }

private:
  // Adjacent literals merge into one item and separators may repeat, but of each other kind only
  // the first occurrence is kept. In "dd dddd" the second day field is dropped, while the blank
  // before it stays.
  void Add(Byte kind, const String& text) {
    if (kind == cxdfText) {
      if (!FInfo.ItemList.empty() && FInfo.ItemList.back().Kind == cxdfText) {
        FInfo.ItemList.back().Text += text;
        return;
      }
    } else if (kind != cxdfDateSeparator && kind != cxdfTimeSeparator && FInfo.KindPresent[kind]) {
      return;
    }
    FInfo.ItemList.push_back({kind, text});
    FInfo.KindPresent[kind] = true;
  }

  // The parameter what must be in upper case, since only the text from the format is converted.
  static bool StartsWithNoCase(const String& s, size_t i, const char* what) {
    size_t n = std::strlen(what);
    if (i + n > s.size()) return false;
    return UpperAscii(s.substr(i, n)) == what;
  }

  // Parses one format text; C, T and long runs of D parse a format of FormatSettings one level
  // deeper. Returns false as soon as a G field is met, at whatever level, and the whole parse then
  // fails.
  bool Level(const String& s, Integer depth) {
    // Formats nested two deep are ignored. This ends the recursion when a setting refers to
    // itself, such as a ShortDateFormat that contains "ddddd".
    if (depth >= 2) return true;
    const TFormatSettings& fs = FormatSettings;
    bool sawHour = false, sawMarker = false;
    char lastLetter = 0;
    size_t i = 0;
    while (i < s.size()) {
      unsigned char ch = static_cast<unsigned char>(s[i]);
      if (ch >= 0x80) {
        // A multibyte character is taken whole as literal text. The fallback to 1 keeps the loop
        // moving if the byte count comes back as 0.
        size_t n = static_cast<size_t>(CharByteCountAt(s, static_cast<Integer>(i + 1)));
        Add(cxdfText, s.substr(i, n ? n : 1));
        i += n ? n : 1;
        continue;
      }
      char c = s[i];
      size_t run = 1;
      while (i + run < s.size() && s[i + run] == c) ++run;
      char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      // M means minutes when the last field letter was H. In "h:mm" the colon leaves lastLetter at
      // H, so mm becomes NN; in "dd/mm" the last letter is D and mm stays a month. Quoted text
      // does not touch lastLetter either.
      if (u == 'M' && lastLetter == 'H') u = 'N';
      if (u >= 'A' && u <= 'Z') lastLetter = u;
      switch (u) {
      case '"':
      case '\'': {
        size_t end = s.find(c, i + 1);
        // A quote without a partner makes the rest of the text literal.
        if (end == String::npos) end = s.size();
        Add(cxdfText, s.substr(i + 1, end - i - 1));
        i = end < s.size() ? end + 1 : end;
        continue;
      }
      case '/': Add(cxdfDateSeparator, ""); i += 1; continue;
      case ':': Add(cxdfTimeSeparator, ""); i += 1; continue;
      case 'A':
        // The markers differ in length, so these branches advance i themselves and skip the common
        // step by run. AAAA must be tried before AAA, or its fourth letter would be left over as
        // text.
        if (StartsWithNoCase(s, i, "AM/PM")) {
          Add(cxdfAMPM, s.substr(i, 5));
          sawMarker = true;
          i += 5;
        } else if (StartsWithNoCase(s, i, "A/P")) {
          Add(cxdfAMPM, s.substr(i, 3));
          sawMarker = true;
          i += 3;
        } else if (StartsWithNoCase(s, i, "AMPM")) {
          Add(cxdfAMPM, "AMPM");
          sawMarker = true;
          i += 4;
        } else if (StartsWithNoCase(s, i, "AAAA")) {
          Add(cxdfDay, "DDDD");
          i += 4;
        } else if (StartsWithNoCase(s, i, "AAA")) {
          Add(cxdfDay, "DDD");
          i += 3;
        } else {
          Add(cxdfText, String(1, c));
          i += 1;
        }
        continue;
      case 'C':
        if (!Level(fs.ShortDateFormat, depth + 1)) return false;
        Add(cxdfText, " ");
        if (!Level(fs.LongTimeFormat, depth + 1)) return false;
        break;
      case 'D':
        // Up to four letters are a day field, five stand for the short date format and six or more
        // for the long one.
        if (run <= 4) Add(cxdfDay, String(run, 'D'));
        else if (!Level(run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, depth + 1)) return false;
        break;
      case 'E':
      // There are only two year widths: one or two letters give YY, three or more give YYYY.
      case 'Y': Add(cxdfYear, run > 2 ? "YYYY" : "YY"); break;
      case 'G': return false;
      case 'H':
        Add(cxdfHour, run >= 2 ? "HH" : "H");
        sawHour = true;
        break;
      case 'M': Add(cxdfMonth, String(std::min<size_t>(run, 4), 'M')); break;
      case 'N': Add(cxdfMinute, String(std::min<size_t>(run, 2), 'N')); break;
      case 'S': Add(cxdfSecond, String(std::min<size_t>(run, 2), 'S')); break;
      case 'Z': Add(cxdfMillisecond, String(std::min<size_t>(run, 3), 'Z')); break;
      case 'T':
        if (!Level(run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1)) return false;
        break;
      default: Add(cxdfText, s.substr(i, run)); break;
      }
      i += run;
    }
    // Only a level that holds an hour decides between the 12 and 24 hour clock. For "C" the nested
    // time format sets the flag, and the outer level, which saw no hour itself, leaves it alone.
    if (sawHour) FMarkerRecorded = sawMarker;
    return true;
  }

  // Prefixes the hour text with its clock: "h:mm AM/PM" gives "12H", "hh:mm" gives "24HH".
  // HasTwentyFourHourClock and RegExprMaskOf read this prefix. Without an hour the AM/PM marker
  // has no meaning and is removed, together with its presence flag.
  void Finish() {
    auto hour = std::find_if(FInfo.ItemList.begin(), FInfo.ItemList.end(),
                             [](const TcxDateTimeFormatItem& it) { return it.Kind == cxdfHour; });
    if (hour != FInfo.ItemList.end()) {
      hour->Text = (FMarkerRecorded ? "12" : "24") + hour->Text;
      return;
    }
    auto marker = std::find_if(FInfo.ItemList.begin(), FInfo.ItemList.end(),
                               [](const TcxDateTimeFormatItem& it) { return it.Kind == cxdfAMPM; });
    if (marker != FInfo.ItemList.end()) {
      FInfo.ItemList.erase(marker);
      FInfo.KindPresent[cxdfAMPM] = false;
    }
  }

  TcxDateTimeFormatInfo& FInfo;
  bool FMarkerRecorded = false;
};

}  // namespace cxFormatsDetail

using namespace cxFormatsDetail;

// Relies on the prefix written by the parser's Finish; a format without an hour answers false.
bool TcxDateTimeFormatInfo::HasTwentyFourHourClock() const {
  for (const TcxDateTimeFormatItem& Item : ItemList)
    if (Item.Kind == cxdfHour) return Item.Text.rfind("24", 0) == 0;
  return false;
}

// Position is a 1-based byte index, not a character index; a value outside the text raises
// EAssertionFailed.
Integer CharLengthAt(const String& Text, Integer Position) {
  if (Position < 1 || Position > static_cast<Integer>(Text.size()))
    throw EAssertionFailed("Assertion failure (cxFormats, line 214)");
  return CharByteCountAt(Text, Position);
}

// An empty format is read as "C", the short date followed by the long time. On failure Info is
// left empty, never half filled.
bool ParseDateTimeFormat(const String& Format, TcxDateTimeFormatInfo& Info) {
  Info = TcxDateTimeFormatInfo();
  if (TFormatParser(Info).Run(Format.empty() ? String("C") : Format)) return true;
  Info = TcxDateTimeFormatInfo();
  return false;
}

// 0 is the one-letter marker, 1 the two-letter one. Every other text gives 2, where the AM and PM
// strings of FormatSettings apply.
Integer AMPMMarkerKind(const String& Text) {
  String u = UpperAscii(Text);
  if (u == "A/P") return 0;
  if (u == "AM/PM") return 1;
  return 2;
}

// Width in characters, matching the positions StandardMaskOf produces: month and day names take 3
// even for MMMM or DDDD, and AMPM takes the longer of the two locale strings. Milliseconds have no
// width, as the masks leave them out.
Integer FormatItemWidth(const TcxDateTimeFormatItem& Item) {
  switch (Item.Kind) {
  case cxdfText: return CodePointCount(Item.Text);
  case cxdfYear: return Item.Text == "YY" ? 2 : 4;
  case cxdfMonth:
  case cxdfDay: return Item.Text.size() > 2 ? 3 : 2;
  case cxdfHour:
  case cxdfMinute:
  case cxdfSecond: return 2;
  case cxdfAMPM: {
    Integer kind = AMPMMarkerKind(Item.Text);
    if (kind == 0) return 1;
    if (kind == 1) return 2;
    const TFormatSettings& fs = FormatSettings;
    return std::max(CodePointCount(fs.TimeAMString), CodePointCount(fs.TimePMString));
  }
  case cxdfDateSeparator:
  case cxdfTimeSeparator: return 1;
  default: return 0;
  }
}

// Doubles single d and M so that each field has at least two places: "d/M/yyyy" becomes
// "dd/MM/yyyy". With TrimMonthRunToThree a run of four or more M is cut to MMM. The match is
// case-sensitive, so other letters are copied as they are.
String DateEntryFormatOf(const String& ShortDateFormat, bool TrimMonthRunToThree) {
  const String& s = ShortDateFormat;
  String out;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == 'd' || c == 'M') {
      size_t run = 1;
      while (i + run < s.size() && s[i + run] == c) ++run;
      if (run == 1) out.append(2, c);
      else if (c == 'M' && TrimMonthRunToThree && run > 3) out.append(3, c);
      else out.append(run, c);
      i += run;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// ---- the controller ----

TcxFormatController::TcxFormatController() {
  FFirstWeekRule = 0;
  FUsesPlatformFormats = false;
  LoadFormats();
}

TcxFormatController::~TcxFormatController() {
  ReleaseWindow();
  // A controller that goes leaves no dangling shared reference behind.
  if (SharedController == this) SharedController = nullptr;
}

void TcxFormatController::LoadFormats() {
  // Registering comes before the formats are built, so a call to SharedFormatController during
  // loading finds this object instead of creating another.
  if (!SharedController && !UnitFinished) SharedController = this;
  FCurrencyDisplayFormat = BuildCurrencyFormat();
  FWeekStartDay = static_cast<Byte>(LocaleFirstDayOfWeek());
  BuildDateTimeFormats(true);
  FDateEntryFormat = DateEntryFormatOf(ShortDateFormat);
}

// Null and repeated listeners are ignored. The window exists only while there is at least one
// listener: the first creates it, and RemoveListener releases it with the last.
void TcxFormatController::AddListener(IcxFormatChangeListener* Listener) {
  if (!Listener || std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  if (FListeners.empty()) AllocateWindow();
  FListeners.push_back(Listener);
}

void TcxFormatController::RemoveListener(IcxFormatChangeListener* Listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  if (FListeners.empty()) ReleaseWindow();
}

// Position is 1-based and counts characters. For "dd/MM/yyyy" the items start at 1, 3, 4, 6 and 7,
// so position 5 gives the month with Start 4 and Length 2. When nothing is found, Place is left
// unchanged.
bool TcxFormatController::FindItemAtPosition(const TcxDateTimeFormatInfo& Info, Integer Position,
                                             TcxFormatItemPlace& Place) const {
  if (Position < 1) return false;
  Integer start = 1;
  for (const TcxDateTimeFormatItem& item : Info.ItemList) {
    Integer width = FormatItemWidth(item);
    if (Position >= start && Position < start + width) {
      Place.Kind = item.Kind;
      Place.Start = start;
      Place.Length = width;
      Place.MarkerKind = item.Kind == cxdfAMPM ? AMPMMarkerKind(item.Text) : 0;
      return true;
    }
    start += width;
  }
  return false;
}

Integer TcxFormatController::FormatTextWidth(const TcxDateTimeFormatInfo& Info) const {
  Integer sum = 0;
  for (const TcxDateTimeFormatItem& item : Info.ItemList) sum += FormatItemWidth(item);
  return sum;
}

// Joins a positive and a negative section with a semicolon. With "$", two decimals, CurrencyFormat
// 0 and NegCurrFormat 1 the result is "$,0.00;-$,0.00".
String TcxFormatController::BuildCurrencyFormat() {
  const TFormatSettings& fs = FormatSettings;
  String n = ",0." + String(fs.CurrencyDecimals, '0');
  String s;
  for (char c : fs.CurrencyString) {
    // A comma or point in the currency text is quoted, because unquoted it would be read as part
    // of the number pattern.
    if (c == ',' || c == '.') s += String("'") + c + "'";
    else s += c;
  }
  String positive;
  if (!s.empty()) {
    switch (fs.CurrencyFormat) {
    case 0: positive = s + n; break;
    case 1: positive = n + s; break;
    case 2: positive = s + " " + n; break;
    case 3: positive = n + " " + s; break;
    default: break;
    }
  }
  String negative;
  switch (fs.NegCurrFormat) {
  case 0: negative = "(" + s + n + ")"; break;
  case 1: negative = "-" + s + n; break;
  case 2: negative = s + "-" + n; break;
  case 3: negative = s + n + "-"; break;
  case 4: negative = "(" + n + s + ")"; break;
  case 5: negative = "-" + n + s; break;
  case 6: negative = n + "-" + s; break;
  case 7: negative = n + s + "-"; break;
  case 8: negative = "-" + n + " " + s; break;
  case 9: negative = "-" + s + " " + n; break;
  case 10: negative = n + " " + s + "-"; break;
  case 11: negative = s + " " + n + "-"; break;
  case 12: negative = s + " " + "-" + n; break;
  case 13: negative = n + "-" + " " + s; break;
  case 14: negative = "(" + s + " " + n + ")"; break;
  case 15: negative = "(" + n + " " + s + ")"; break;
  default: break;
  }
  return positive + ";" + negative;
}

// Rebuilds every date and time string from the current FormatSettings; the three parses must come
// first, since all the later steps read their items.
void TcxFormatController::BuildDateTimeFormats(bool SmartInput) {
  const TFormatSettings& fs = FormatSettings;
  ParseDateTimeFormat(fs.ShortDateFormat, FDateItems);
  ParseDateTimeFormat(fs.LongTimeFormat, FTimeItems);
  ParseDateTimeFormat(fs.ShortDateFormat + " " + fs.LongTimeFormat, FDateTimeItems);
  FStandardDateMask = StandardMaskOf(FDateItems);
  FRegExprDateMask = RegExprMaskOf(FDateItems, rmpDate);
  if (SmartInput) AddSmartDateRegExpr(FRegExprDateMask, false);
  // The date part is built afresh here because FRegExprDateMask may already contain the smart
  // words. The time is an optional group after a blank.
  FRegExprDateTimeMask = RegExprMaskOf(FDateItems, rmpDate) + " ' '(" + RegExprMaskOf(FTimeItems, rmpTime) + ")?";
  if (SmartInput) AddSmartDateRegExpr(FRegExprDateTimeMask, true);
  FStandardDateTimeMask = StandardMaskOf(FDateTimeItems);
  FDisplayDateFormat = DisplayFormatOf(FDateItems);
  FDisplayDateTimeFormat = DisplayFormatOf(FDateTimeItems);
}

// Builds an edit mask: "dd/MM/yyyy" gives "!99/99/9999;1; ". No items give an empty mask.
String TcxFormatController::StandardMaskOf(const TcxDateTimeFormatInfo& Info) {
  if (Info.ItemList.empty()) return "";
  const TFormatSettings& fs = FormatSettings;
  String m = "!";
  for (const TcxDateTimeFormatItem& item : Info.ItemList) {
    switch (item.Kind) {
    case cxdfText:
      for (size_t i = 0; i < item.Text.size();) {
        size_t n = static_cast<size_t>(CharByteCountAt(item.Text, static_cast<Integer>(i + 1)));
        // Each literal character gets its own backslash, so a 9 or an l in the text is not taken
        // for an input position.
        m += "\\" + item.Text.substr(i, n);
        i += n;
      }
      break;
    case cxdfYear: m += item.Text == "YY" ? "99" : "9999"; break;
    case cxdfMonth:
    case cxdfDay: m += item.Text.size() > 2 ? "lll" : "99"; break;
    case cxdfHour:
    case cxdfMinute:
    case cxdfSecond: m += "99"; break;
    case cxdfAMPM: {
      Integer kind = AMPMMarkerKind(item.Text);
      Integer n = kind == 0 ? 1
                  : kind == 1 ? 2
                              : std::max(CodePointCount(fs.TimeAMString), CodePointCount(fs.TimePMString));
      m += String(static_cast<size_t>(n), 'c');
      break;
    }
    case cxdfDateSeparator: m += "/"; break;
    case cxdfTimeSeparator: m += ":"; break;
    default: break;
    }
  }
  return m + ";1; ";
}

// Part selects which fields are written; fields and separators of the other part are skipped,
// while literal text is written for both.
String TcxFormatController::RegExprMaskOf(const TcxDateTimeFormatInfo& Info, TcxRegExprMaskPart Part) {
  const TFormatSettings& fs = FormatSettings;
  String e;
  for (const TcxDateTimeFormatItem& item : Info.ItemList) {
    switch (item.Kind) {
    case cxdfText: e += QuotedExpressionText(item.Text); break;
    case cxdfDateSeparator:
    case cxdfTimeSeparator: {
      if ((item.Kind == cxdfDateSeparator) != (Part == rmpDate)) break;
      char sep = Part == rmpDate ? fs.DateSeparator : fs.TimeSeparator;
      if (sep == '\0') break;
      // A blank separator is quoted; any other is escaped, so that a point matches only itself.
      e += sep == ' ' ? String("' '") : "\\" + String(1, sep);
      break;
    }
    case cxdfYear:
      if (Part == rmpDate) e += item.Text == "YY" ? "\\d\\d" : "\\d\\d\\d\\d";
      break;
    case cxdfMonth:
      if (Part == rmpDate) {
        // A month may be typed as a number from 1 to 12 or as a name, whichever form the format
        // shows. Long names are offered only for MMMM.
        e += "((0?[1-9]|1[012])|(";
        for (Integer k = 0; k < 12; ++k) {
          if (k) e += "|";
          e += "'" + (item.Text == "MMMM" ? fs.LongMonthNames[k] : fs.ShortMonthNames[k]) + "'";
        }
        e += "))";
      }
      break;
    case cxdfDay:
      // The three alternatives cover 1 to 31 without 0: the first takes 1 to 9, 11 to 19 and 21 to
      // 29, the second 10, 20 and 30. Day names in the format are entered as numbers too.
      if (Part == rmpDate) e += "([012]?[1-9]|[123]0|31)";
      break;
    case cxdfHour:
      // The "12" prefix from the parser limits the hour to 1 to 12; otherwise 0 to 23 is accepted.
      if (Part == rmpTime) e += item.Text.rfind("12", 0) == 0 ? "(0?[1-9]|1[012])" : "([01]?\\d|2[0-3])";
      break;
    case cxdfMinute:
    case cxdfSecond:
      if (Part == rmpTime) e += "[0-5]?\\d";
      break;
    case cxdfAMPM:
      if (Part == rmpTime) {
        Integer kind = AMPMMarkerKind(item.Text);
        if (kind == 0) e += "(A|P)?";
        else if (kind == 1) e += "(AM|PM)?";
        else if (!fs.TimeAMString.empty() && !fs.TimePMString.empty())
          e += "('" + fs.TimeAMString + "'|'" + fs.TimePMString + "')?";
        else if (!fs.TimeAMString.empty() || !fs.TimePMString.empty())
          e += "('" + fs.TimeAMString + fs.TimePMString + "')?";
      }
      break;
    default: break;
    }
  }
  return e;
}

namespace {

// Literal text for the platform's date-time formatting, which ends a quoted literal at the next
// quote of the same kind: single quotes around it, and a single quote in double quotes.
String QuotedLiteral(const String& Text) {
  // For o'clock this gives 'o'"'"'clock'.
  String r;
  size_t i = 0;
  while (i < Text.size()) {
    size_t quote = Text.find('\'', i);
    if (quote != i) {
      const size_t end = quote == String::npos ? Text.size() : quote;
      r += "'" + Text.substr(i, end - i) + "'";
      i = end;
    } else {
      r += "\"'\"";
      ++i;
    }
  }
  return r;
}

}  // namespace

// Writes the items back as a format in lower case. Names are shortened to three letters, and
// minutes are written as nn so they cannot be read as a month.
String TcxFormatController::DisplayFormatOf(const TcxDateTimeFormatInfo& Info) {
  String f;
  auto lower = [](String s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (const TcxDateTimeFormatItem& item : Info.ItemList) {
    switch (item.Kind) {
    case cxdfText: f += QuotedLiteral(item.Text); break;
    case cxdfYear: f += lower(item.Text); break;
    case cxdfMonth: f += item.Text.size() > 2 ? "mmm" : "mm"; break;
    case cxdfDay: f += item.Text.size() > 2 ? "ddd" : "dd"; break;
    // The clock prefix is not written; a 12-hour display comes from the AM/PM item that follows in
    // the list.
    case cxdfHour: f += "hh"; break;
    case cxdfMinute: f += "nn"; break;
    case cxdfSecond: f += "ss"; break;
    case cxdfAMPM: f += lower(item.Text); break;
    case cxdfDateSeparator: f += "/"; break;
    case cxdfTimeSeparator: f += ":"; break;
    default: break;
    }
  }
  return f;
}

TcxFormatController* SharedFormatController() {
  if (UnitFinished) return nullptr;
  if (!SharedController) new TcxFormatController;  // the first controller makes itself the shared one
  return SharedController;
}

// A start after a shutdown serves the shared controller again.
void InitializecxFormats() { UnitFinished = false; }

void FinalizecxFormats() {
  // The flag and the null pointer are set before the delete, so code that asks for the shared
  // controller during its destruction gets null and does not create a new one.
  UnitFinished = true;
  TcxFormatController* c = SharedController;
  SharedController = nullptr;
  delete c;
}

LRESULT TcxFormatController::ProcessMessage(UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A change of the "intl" section means the regional settings changed. If the application has
  // turned off updates of its format settings, nothing is reloaded and the message goes on to the
  // default handling.
  if (Msg == WM_SETTINGCHANGE && wParam == 0 && lParam &&
      std::strcmp(reinterpret_cast<const char*>(lParam), "intl") == 0 &&
      (!Application || Application->UpdateFormatSettings())) {
    ::UpdateFormatSettings();
    // The settings are refreshed just before, because LoadFormats reads them; listeners are told
    // last, so they see the new formats.
    LoadFormats();
    // The loop runs over a copy because a listener may add or remove listeners while it is called.
    // The search in the live list skips those removed meanwhile, which may no longer exist.
    std::vector<IcxFormatChangeListener*> listeners = FListeners;
    for (IcxFormatChangeListener* l : listeners)
      if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) l->FormatChanged();
    return 0;
  }
  if (Msg == WM_TIMECHANGE) {
    std::vector<IcxFormatChangeListener*> listeners = FListeners;
    for (IcxFormatChangeListener* l : listeners)
      if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end())
        if (auto* t = dynamic_cast<IcxSystemTimeListener*>(l)) t->TimeChanged();
    return 0;
  }
  return FWindow ? DefWindowProc(FWindow, Msg, wParam, lParam) : 0;
}

// The class library's hidden utility window: it receives the broadcasts of settings and clock changes.
void TcxFormatController::AllocateWindow() {
  if (FWindow) return;
  // The handler holds this, so the window must not outlive the controller; the destructor releases
  // it.
  FWindow = AllocateHWnd([this](TMessage& Message) {
    Message.Result = ProcessMessage(Message.Msg, Message.WParam, Message.LParam);
  });
}

void TcxFormatController::ReleaseWindow() {
  if (!FWindow) return;
  HWND window = FWindow;
  // Cleared before the window is destroyed, so a nested call finds nothing left to release.
  FWindow = nullptr;
  DeallocateHWnd(window);
}
