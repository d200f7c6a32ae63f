/*
 * Converts, compares, prints and indexes variants, and keeps the register of custom variant types.
 * VarAsType is the hub of conversion: for built-in types it calls the As methods, and for custom
 * ones it hands over to the CastTo or CastFrom of the registered type object, to which the As
 * methods also return when they meet a custom value. Compare first brings both sides to a common
 * kind, and the operators, VarCompareValue and VarSameValue rest on it. Arrays keep their elements
 * in one flat block that may be shared between variants until one is written. A custom type must
 * be constructed before values of it are made or converted.
 */
#include "Variants.h"

#include "DateUtils.h"

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace variants_detail {

struct CustomTypes {
  std::mutex Lock;
  std::vector<TCustomVariantType*> Types;  // index: type - varFirstCustom; null when unregistered
};

// Built on first use, so a custom type constructed during static initialization finds it ready.
// Being finished before that type's constructor ends, it also outlives a static type object, whose
// destructor still needs it.
CustomTypes& Customs() {
  static CustomTypes types;
  return types;
}

// The mask drops flag bits before the comparison, so the array flag has to be tested apart.
bool IsCustomType(TVarType t) { return (t & varTypeMask) >= varFirstCustom && !(t & varArray); }

// Matches the exact type only: an array of integers carries the array flag and fails. Booleans are
// left out too, so callers that accept them test varBoolean themselves.
bool IsIntType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsFloatVarType(TVarType t) { return t == varSingle || t == varDouble || t == varCurrency || t == varDate; }
bool IsStrType(TVarType t) { return t == varString || t == varOleStr; }

// The noreturn mark lets callers end a switch case or a whole function with this call and no
// return value.
[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

// The casts to unsigned char matter, as isspace is undefined for negative values, which the bytes
// of UTF-8 text can have. A text of blanks alone gives an empty result.
String Trimmed(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameAscii(const String& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  // Equal lengths are settled first, so the loop can index both texts with one counter.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Texts of numbers use the locale's decimal separator.
bool TextToDouble(const String& text, double& value) {
  String s = Trimmed(text);
  if (s.empty()) return false;
  // With another separator a point is refused, not read as a decimal mark: under a comma "1,5"
  // becomes "1.5" and parses, while "1.5" fails.
  if (DecimalSeparator != '.') {
    if (s.find('.') != String::npos) return false;
    for (char& c : s)
      if (c == DecimalSeparator) c = '.';
  }
  return TryStrToFloat(s, value);
}

// Takes only the two words, ignoring case and outer blanks; on failure the value is left
// untouched.
bool BoolText(const String& text, bool& value) {
  String s = Trimmed(text);
  if (SameAscii(s, "True")) {
    value = true;
    return true;
  }
  if (SameAscii(s, "False")) {
    value = false;
    return true;
  }
  return false;
}

String FloatText(double v, int digits) {
  // Handled first because to_chars would spell these values in its own way, and they have no
  // digits to tidy.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  String s(buf, written.ptr);
  // The class library writes exponents as E+N without leading zeros, and fixed notation up to
  // the precision: the general format already chooses; tidy the exponent.
  size_t e = s.find('e');
  // Splits at the 'e', keeps the sign and strips leading zeros down to one digit: "1e-05" becomes
  // "1E-5" and "1e+20" becomes "1E+20".
  if (e != String::npos) {
    String mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = exp[0];
    exp = exp.substr(1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + sign + exp;
  }
  // to_chars ignores the locale and writes a point, so the separator is put in last.
  for (char& c : s)
    if (c == '.') c = DecimalSeparator;
  return s;
}

// The raw value counts ten-thousandths: -12500 splits into 1 and 2500, the trailing zeros go, and
// the text is "-1.25" where the separator is a point.
String CurrencyText(Int64 raw) {
  bool neg = raw < 0;
  // Negating as unsigned also works for the lowest Int64, whose magnitude does not fit a signed
  // one.
  uint64_t u = neg ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  String s = std::to_string(u / 10000);
  uint64_t frac = u % 10000;
  if (frac) {
    char buf[8];
    // Padding to four digits keeps the place value: raw 500 gives "0500", then "05", so the text
    // is 0.05 and not 0.5.
    std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
    String f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += DecimalSeparator + f;
  }
  return neg ? "-" + s : s;
}

// Rounds halves to even, as the class library's Round does.
double RoundEven(double v) {
  // nearbyint follows the thread's current rounding mode, so the mode is set to nearest for the
  // call and put back after it. 2.5 gives 2 and 3.5 gives 4.
  int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(v);
  std::fesetround(mode);
  return r;
}

// Rounds halves to even in integers alone, with no loss through a double. Division truncates
// towards zero, so the remainder has the sign of the value: 25000 stays 2, 35000 goes from 3 to 4,
// and -35000 from -3 to -4.
Int64 CurrencyToInt(Int64 raw) {
  Int64 q = raw / 10000, r = raw % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

void RangeOf(TVarType t, Int64& lo, Int64& hi) {
  switch (t) {
    case varSmallint: lo = INT16_MIN, hi = INT16_MAX; break;
    case varInteger: lo = INT32_MIN, hi = INT32_MAX; break;
    case varShortInt: lo = INT8_MIN, hi = INT8_MAX; break;
    case varByte: lo = 0, hi = UINT8_MAX; break;
    case varWord: lo = 0, hi = UINT16_MAX; break;
    case varLongWord: lo = 0, hi = UINT32_MAX; break;
    // Covers varInt64, for which the range check in VarAsType can then never fail.
    default: lo = INT64_MIN, hi = INT64_MAX; break;
  }
}

// The month a word names, 1 to 12, by the locale's long or short month names (ignoring case);
// 0 for none.
int MonthOfName(const String& Word) {
  auto same = [](const String& a, const String& b) {
    // The test for empty text keeps an empty word from matching a month name that is blank in the
    // settings.
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  };
  for (int m = 0; m < 12; ++m)
    if (same(Word, FormatSettings.LongMonthNames[m]) || same(Word, FormatSettings.ShortMonthNames[m])) return m + 1;
  return 0;
}

// Three parts of a date written for the platform's own scan: the numbers as typed, or a named
// month (given as its number) put where the locale writes it.
String LooseDateOfThree(const String (&parts)[3], int named) {
  // Without a named month the parts stay in the order typed, and the platform's scan reads them by
  // the locale.
  String ordered[3] = {parts[0], parts[1], parts[2]};
  if (named >= 0) {
    // the month where the locale writes it, the other two in the order given
    String first, second;
    // The first part that is not the month fills first, the next one second. This relies on all
    // three parts being non-empty, which TryLooseDate ensures by calling here only with a count of
    // three.
    for (int n = 0; n < 3; ++n)
      if (n != named) (first.empty() ? first : second) = parts[n];
    char order[3] = {0, 0, 0};
    int k = 0;
    // Reduces the locale's format to the order of its letters, each taken once: "dd/mm/yyyy" gives
    // D, M, Y.
    for (char c : FormatSettings.ShortDateFormat) {
      const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if ((u == 'D' || u == 'M' || u == 'Y') && k < 3 && (k == 0 || order[k - 1] != u) &&
          std::find(order, order + k, u) == order + k)
        order[k++] = u;
    }
    // A format that lacks one of the three letters falls back to month, day, year.
    if (k != 3) order[0] = 'M', order[1] = 'D', order[2] = 'Y';
    // The day is taken to come before the year unless only the first number has more than two
    // digits. "2024 March 5" thus gives day 5 and year 2024, and in D, M, Y order with slashes the
    // result is "5/3/2024".
    const bool yearFirst = first.size() > 2 && second.size() <= 2;
    const String day = yearFirst ? second : first, year = yearFirst ? first : second;
    for (int n = 0; n < 3; ++n) ordered[n] = order[n] == 'D' ? day : order[n] == 'M' ? parts[named] : year;
  }
  return ordered[0] + FormatSettings.DateSeparator + ordered[1] + FormatSettings.DateSeparator + ordered[2];
}

// A date whose parts stand apart by blanks, points, dashes or slashes, as the system's own variant
// conversion takes it: numbers in the locale's order, or a month named in words with the day and
// the year in that order around it; a time may follow. A day and a month alone fall in the
// current year.
bool TryLooseDate(const String& Text, TDateTime& Value) {
  auto apart = [](char c) { return c == ' ' || c == '.' || c == '-' || c == '/' || c == ','; };
  size_t i = 0;
  String parts[3];
  int named = -1;  // which part is a month name
  int count = 0;
  for (int n = 0; n < 3; ++n) {
    while (i < Text.size() && apart(Text[i])) ++i;
    size_t start = i;
    while (i < Text.size() && !apart(Text[i])) ++i;
    String word = Text.substr(start, i - start);
    // The end of the text or a word with a colon stops the split. Stepping back to the start of
    // the word leaves the time for the rest: "5 March 10:30" counts two parts and keeps "10:30".
    if (word.empty() || word.find(':') != String::npos) {
      i = start;  // the time
      break;
    }
    ++count;
    bool digits = true;
    for (char c : word) digits = digits && c >= '0' && c <= '9';
    if (!digits) {
      const int month = MonthOfName(word);
      // A word that is not all digits must be a month name, and a second month name spoils the
      // date.
      if (!month || named >= 0) return false;
      named = n;
      word = std::to_string(month);
    }
    parts[n] = word;
  }
  // One part alone, such as a bare number or just a time, is not taken as a date.
  if (count < 2) return false;
  String date;
  if (count == 2) {
    // The unused third part is empty and passes this test.
    for (const String& part : parts)
      if (part.size() > 2) return false;  // a year without its day is no date
    // Two plain numbers keep the order typed, which the platform's scan reads by the locale.
    if (named < 0) {
      date = parts[0] + FormatSettings.DateSeparator + parts[1];
    } else {
      // the named month where the locale writes it against the day
      const String& day = parts[1 - named];
      // Only the first of the letters D, M and Y in the format counts, so a format that opens with
      // the year puts the month before the day.
      bool dayFirst = false;
      for (char c : FormatSettings.ShortDateFormat) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == 'D' || u == 'M' || u == 'Y') {
          dayFirst = u == 'D';
          break;
        }
      }
      date = dayFirst ? day + FormatSettings.DateSeparator + parts[named] : parts[named] + FormatSettings.DateSeparator + day;
    }
  } else {
    date = LooseDateOfThree(parts, named);
  }
  while (i < Text.size() && apart(Text[i])) ++i;
  // What remains is passed on unexamined as the time; the final parse accepts or refuses it
  // together with the date.
  String rest = Text.substr(i);
  return TryStrToDateTime(rest.empty() ? date : date + " " + rest, Value);
}

}  // namespace variants_detail

using variants_detail::CastError;
using variants_detail::IsCustomType;
using variants_detail::IsFloatVarType;
using variants_detail::IsIntType;
using variants_detail::IsStrType;
using variants_detail::OverflowError;

Currency::Currency(double value) {
  // Scales to ten-thousandths and rounds halves to even, so 1.25 is stored as 12500.
  double scaled = variants_detail::RoundEven(value * 10000.0);
  // Written as a negated test so that NaN, which fails both comparisons, is refused as well. The
  // upper bound is exclusive because 2^63 itself does not fit an Int64.
  if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18))
    throw EVariantOverflowError("Overflow while converting variant of type (Double) into type (Currency)");
  FRaw = static_cast<Int64>(scaled);
}

Variant Variant::FromDate(TDateTime value) {
  Variant v;
  v.FType = varDate;
  v.FD = value;
  return v;
}

Variant Variant::FromOleStr(const String& value) {
  // Both text types keep their characters in the same field, so changing the type tag is enough.
  Variant v(value);
  v.FType = varOleStr;
  return v;
}

Variant Variant::FromCustom(TVarType type, std::shared_ptr<const TCustomVarValue> value) {
  // The type number must be registered at this moment, otherwise no value is made.
  if (!FindCustomVariantType(type)) throw EVariantInvalidArgError("Invalid argument");
  Variant v;
  v.FType = type;
  v.FCustom = std::move(value);
  return v;
}

Variant Null() {
  Variant v;
  v.FType = varNull;
  return v;
}

Variant Unassigned() { return Variant(); }

// ---- conversions ----

Int64 Variant::AsInt64() const {
  // The field is read straight from the result, so a custom type's CastTo has to return a variant
  // of exactly the type asked for. The other As methods depend on the same rule.
  if (IsCustomType(FType)) return VarAsType(*this, varInt64).FI;
  switch (FType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return FI;
    case varSingle:
    case varDouble:
    case varDate: {
      double r = variants_detail::RoundEven(FD);
      // NaN fails this negated test too and is reported as overflow, before a cast that would be
      // undefined for it.
      if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) OverflowError(FType, varInt64);
      return static_cast<Int64>(r);
    }
    case varCurrency:
      return variants_detail::CurrencyToInt(FI);
    case varString:
    case varOleStr: {
      Int64 i;
      double d;
      bool b;
      // Whole numbers are tried first, so long ones keep digits that a double would lose. Then
      // come fractions, rounded to even ("2.5" gives 2), and last the words True and False.
      if (TryStrToInt64(variants_detail::Trimmed(FStr), i)) return i;
      if (variants_detail::TextToDouble(FStr, d)) {
        double r = variants_detail::RoundEven(d);
        if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) OverflowError(FType, varInt64);
        return static_cast<Int64>(r);
      }
      if (variants_detail::BoolText(FStr, b)) return b ? -1 : 0;
      CastError(FType, varInt64);
    }
    default:
      // Null and arrays match no case and are not integer types, so they end in the cast error.
      if (IsIntType(FType)) return FI;
      CastError(FType, varInt64);
  }
}

Integer Variant::AsInteger() const {
  if (FType == varNull || IsArray()) CastError(FType, varInteger);
  Int64 v;
  // The errors are caught and thrown anew so that the message names Integer, the type the caller
  // asked for, and not the Int64 used on the way.
  try {
    v = AsInt64();
  } catch (EVariantTypeCastError&) {
    CastError(FType, varInteger);
  } catch (EVariantOverflowError&) {
    OverflowError(FType, varInteger);
  }
  // The value may fit an Int64 and still be too large here: the text "3000000000" gets this far
  // and overflows.
  if (v < INT32_MIN || v > INT32_MAX) OverflowError(FType, varInteger);
  return static_cast<Integer>(v);
}

double Variant::AsDouble() const {
  if (IsCustomType(FType)) return VarAsType(*this, varDouble).FD;
  switch (FType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return static_cast<double>(FI);
    case varSingle:
    case varDouble:
    case varDate:
      return FD;
    case varCurrency:
      return static_cast<double>(FI) / 10000.0;
    case varString:
    case varOleStr: {
      double d;
      bool b;
      // A number is tried before the words; AsBoolean does it the other way round. No text can be
      // both, so only the cost differs.
      if (variants_detail::TextToDouble(FStr, d)) return d;
      if (variants_detail::BoolText(FStr, b)) return b ? -1 : 0;
      CastError(FType, varDouble);
    }
    default:
      if (IsIntType(FType)) return static_cast<double>(FI);
      CastError(FType, varDouble);
  }
}

Currency Variant::AsCurrency() const {
  if (FType == varCurrency) return Currency::FromRaw(FI);
  if (IsIntType(FType) || FType == varBoolean) {
    // The largest whole number that can be multiplied by 10000 and still fit an Int64. Integers
    // take this path to stay exact, without passing through a double.
    if (FI > 922337203685477 || FI < -922337203685477) OverflowError(FType, varCurrency);
    return Currency::FromRaw(FI * 10000);
  }
  double d;
  try {
    d = AsDouble();
  } catch (EVariantTypeCastError&) {
    CastError(FType, varCurrency);
  }
  // The Currency constructor names Double as the source in its error; the real type of this
  // variant is put in its place.
  try {
    return Currency(d);
  } catch (EVariantOverflowError&) {
    OverflowError(FType, varCurrency);
  }
}

TDateTime Variant::AsDate() const {
  if (IsCustomType(FType)) return VarAsType(*this, varDate).FD;
  if (FType == varString || FType == varOleStr) {
    TDateTime d;
    const String text = variants_detail::Trimmed(FStr);
    // The platform's own parse goes first, and the looser reading is tried only when that fails.
    if (TryStrToDateTime(text, d) || variants_detail::TryLooseDate(text, d)) return d;
    CastError(FType, varDate);
  }
  if (FType == varNull || IsArray()) CastError(FType, varDate);
  try {
    // Numbers are taken unchanged as the date value, and an Empty variant gives 0.
    return AsDouble();
  } catch (EVariantTypeCastError&) {
    CastError(FType, varDate);
  }
}

bool Variant::AsBoolean() const {
  if (IsCustomType(FType)) return VarAsType(*this, varBoolean).FI != 0;
  switch (FType) {
    case varEmpty:
      return false;
    case varBoolean:
      return FI != 0;
    case varSingle:
    case varDouble:
    case varDate:
      return FD != 0;
    case varCurrency:
      return FI != 0;
    case varString:
    case varOleStr: {
      bool b;
      double d;
      if (variants_detail::BoolText(FStr, b)) return b;
      if (variants_detail::TextToDouble(FStr, d)) return d != 0;
      CastError(FType, varBoolean);
    }
    default:
      if (IsIntType(FType)) return FI != 0;
      CastError(FType, varBoolean);
  }
}

String Variant::AsString() const {
  if (IsCustomType(FType)) return VarAsType(*this, varString).FStr;
  switch (FType) {
    case varEmpty:
      return String();
    case varBoolean:
      return FI ? "True" : "False";
    case varSingle:
      // A single holds about seven significant digits. Printing more would show the noise of
      // widening: 0.1 would come out as 0.100000001490116.
      return variants_detail::FloatText(FD, 7);
    case varDouble:
      return variants_detail::FloatText(FD, 15);
    case varDate:
      return DateTimeToStr(FD);
    case varCurrency:
      return variants_detail::CurrencyText(FI);
    case varString:
    case varOleStr:
      return FStr;
    default:
      if (IsIntType(FType)) return std::to_string(FI);
      CastError(FType, varString);
  }
}

Variant VarAsType(const Variant& V, TVarType AVarType) {
  TVarType from = V.VarType();
  // A value already of the type asked for is returned as it is, Null and arrays included, so the
  // steps below deal only with real changes of type.
  if (from == AVarType) return V;
  // The source is asked before the target, so between two custom types the CastTo of the source
  // decides.
  if (IsCustomType(from)) {
    TCustomVariantType* t = FindCustomVariantType(from);
    if (!t) throw EVariantInvalidOpError("Invalid variant operation");
    return t->CastTo(V, AVarType);
  }
  if (IsCustomType(AVarType)) {
    TCustomVariantType* t = FindCustomVariantType(AVarType);
    if (!t) CastError(from, AVarType);
    return t->CastFrom(V);
  }
  // An array converts to no other built-in type, and a single value is never wrapped into an
  // array.
  if (V.IsArray() || (AVarType & varArray)) CastError(from, AVarType);
  // Null becomes only Empty, or stays Null when varVariant is asked for. Other built-in targets
  // raise the cast error here, before the As methods are reached.
  if (from == varNull && AVarType != varVariant) {
    if (AVarType == varEmpty) return Variant();
    CastError(from, AVarType);
  }
  switch (AVarType) {
    case varEmpty:
      return Variant();
    case varNull:
      return Null();
    case varVariant:
      return V;
    case varSingle:
      try {
        return Variant(static_cast<float>(V.AsDouble()));
      } catch (EVariantTypeCastError&) {
        CastError(from, AVarType);
      }
    case varDouble:
      return Variant(V.AsDouble());
    case varCurrency:
      return Variant(V.AsCurrency());
    case varDate:
      return Variant::FromDate(V.AsDate());
    case varBoolean:
      return Variant(V.AsBoolean());
    case varString:
      return Variant(V.AsString());
    case varOleStr:
      return Variant::FromOleStr(V.AsString());
    default:
      if (IsIntType(AVarType)) {
        // Every integer type goes through Int64 and is then checked against its own range: 300
        // converted to Byte exceeds 255 and raises the overflow error.
        Int64 v;
        try {
          v = V.AsInt64();
        } catch (EVariantTypeCastError&) {
          CastError(from, AVarType);
        } catch (EVariantOverflowError&) {
          OverflowError(from, AVarType);
        }
        Int64 lo, hi;
        variants_detail::RangeOf(AVarType, lo, hi);
        if (v < lo || v > hi) OverflowError(from, AVarType);
        // The range check above makes these narrowing casts exact.
        switch (AVarType) {
          case varSmallint: return Variant(static_cast<int16_t>(v));
          case varInteger: return Variant(static_cast<int32_t>(v));
          case varShortInt: return Variant(static_cast<int8_t>(v));
          case varByte: return Variant(static_cast<uint8_t>(v));
          case varWord: return Variant(static_cast<uint16_t>(v));
          case varLongWord: return Variant(static_cast<uint32_t>(v));
          default: return Variant(static_cast<int64_t>(v));
        }
      }
      CastError(from, AVarType);
  }
}

// ---- comparison ----

namespace variants_detail {

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// -1, 0 or 1. Null is equal to itself and less than any other value; Empty is 0 or the empty text.
int Compare(const Variant& a0, const Variant& b0) {
  TVarType ta = a0.VarType(), tb = b0.VarType();
  // A custom type on either side takes over the whole comparison, the left one if both are custom.
  // The operands are passed in their original order, so the sign of the result needs no turning.
  if (IsCustomType(ta) || IsCustomType(tb)) {
    TCustomVariantType* t = FindCustomVariantType(IsCustomType(ta) ? ta : tb);
    if (!t) throw EVariantInvalidOpError("Invalid variant operation");
    return t->Compare(a0, b0);
  }
  if (ta == varNull || tb == varNull) {
    if (ta == tb) return 0;
    return ta == varNull ? -1 : 1;
  }
  if (a0.IsArray() || b0.IsArray()) throw EVariantInvalidOpError("Invalid variant operation");
  if (ta == varEmpty && tb == varEmpty) return 0;
  // Empty takes the kind of the other side: the empty text against a text, else the integer 0.
  // Empty against 5 is therefore compared as 0 against 5 and gives -1.
  Variant a = ta == varEmpty ? (IsStrType(tb) ? Variant(String()) : Variant(int32_t(0))) : a0;
  Variant b = tb == varEmpty ? (IsStrType(ta) ? Variant(String()) : Variant(int32_t(0))) : b0;
  ta = a.VarType();
  tb = b.VarType();
  if (IsStrType(ta) && IsStrType(tb)) {
    Integer c = AnsiCompareStr(a.RawString(), b.RawString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // Compared by truth and not by the stored number, so False comes before True whatever number
  // stands for True.
  if (ta == varBoolean && tb == varBoolean) return (a.RawInt() != 0) - (b.RawInt() != 0);
  bool aInt = IsIntType(ta) || ta == varBoolean, bInt = IsIntType(tb) || tb == varBoolean;
  // Integers are compared as Int64, which keeps large neighbours apart that would meet as doubles.
  if (aInt && bInt) return a.RawInt() < b.RawInt() ? -1 : a.RawInt() > b.RawInt() ? 1 : 0;
  // Both raw values have the same scale, so they can be compared directly and exactly.
  if (ta == varCurrency && tb == varCurrency) return a.RawInt() < b.RawInt() ? -1 : a.RawInt() > b.RawInt() ? 1 : 0;
  // A text against a number is compared as a number.
  return Sign(a.AsDouble() - b.AsDouble());
}

}  // namespace variants_detail

bool operator==(const Variant& a, const Variant& b) { return variants_detail::Compare(a, b) == 0; }
bool operator<(const Variant& a, const Variant& b) { return variants_detail::Compare(a, b) < 0; }

// Stricter than the operators: Empty and Null equal only themselves and are otherwise unequal,
// with no order. Empty against 0 gives vrNotEqual here, although == finds them equal.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  if (VarIsEmpty(A)) return VarIsEmpty(B) ? vrEqual : vrNotEqual;
  if (VarIsNull(A)) return VarIsNull(B) ? vrEqual : vrNotEqual;
  if (VarIsEmpty(B) || VarIsNull(B)) return vrNotEqual;
  int c = variants_detail::Compare(A, B);
  return c == 0 ? vrEqual : c < 0 ? vrLessThan : vrGreaterThan;
}

// Follows the same rule for Empty and Null as VarCompareValue, and raises the same errors as ==
// for arrays.
bool VarSameValue(const Variant& A, const Variant& B) {
  if (VarIsEmpty(A)) return VarIsEmpty(B);
  if (VarIsNull(A)) return VarIsNull(B);
  if (VarIsEmpty(B) || VarIsNull(B)) return false;
  return A == B;
}

// ---- arrays ----

Variant VarArrayCreate(std::initializer_list<std::pair<Integer, Integer>> Bounds, TVarType ElemType) {
  if (Bounds.size() == 0 || IsCustomType(ElemType) || (ElemType & varArray))
    throw EVariantInvalidArgError("Invalid argument");
  Variant v;
  v.FType = static_cast<TVarType>(varArray | ElemType);
  v.FArray = std::make_shared<Variant::ArrayData>();
  size_t count = 1;
  for (auto& b : Bounds) {
    // A high bound one below the low bound is allowed and makes an empty dimension; anything lower
    // is refused.
    if (b.second < b.first - 1) throw EVariantInvalidArgError("Invalid argument");
    // The extents multiply: bounds 1 to 3 and 0 to 1 give 3 * 2 = 6 elements.
    count *= static_cast<size_t>(b.second - b.first + 1);
    v.FArray->Bounds.push_back(b);
  }
  Variant zero = ElemType == varVariant ? Variant() : VarAsType(Variant(int32_t(0)), ElemType);
  // Converting 0 would fill text arrays with "0", so they start from the empty text instead.
  if (ElemType == varString || ElemType == varOleStr) zero = VarAsType(Variant(String()), ElemType);
  v.FArray->Elements.assign(count, zero);
  return v;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  // An empty list gives the bounds 0 to -1, which VarArrayCreate accepts as an array without
  // elements.
  Variant v = VarArrayCreate({{0, static_cast<Integer>(Values.size()) - 1}}, varVariant);
  Integer i = 0;
  for (const Variant& e : Values) v.PutElement({i++}, e);
  return v;
}

Integer Variant::DimCount() const { return IsArray() ? static_cast<Integer>(FArray->Bounds.size()) : 0; }

Integer Variant::LowBound(Integer Dim) const {
  if (!IsArray()) throw EVariantInvalidArgError("Invalid argument");
  // Dimensions are counted from 1, while the stored bounds are indexed from 0.
  if (Dim < 1 || Dim > DimCount()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return FArray->Bounds[static_cast<size_t>(Dim - 1)].first;
}

Integer Variant::HighBound(Integer Dim) const {
  if (!IsArray()) throw EVariantInvalidArgError("Invalid argument");
  if (Dim < 1 || Dim > DimCount()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return FArray->Bounds[static_cast<size_t>(Dim - 1)].second;
}

// Turns the indexes into a place in the flat block, with the first index varying fastest. With
// bounds 0 to 2 and 0 to 1, the indexes 1, 1 give 1 + 1 * 3 = 4. An empty dimension refuses every
// index.
size_t Variant::Offset(std::initializer_list<Integer> Indexes) const {
  if (!IsArray()) throw EVariantInvalidOpError("Invalid variant operation");
  if (Indexes.size() != FArray->Bounds.size()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
  size_t offset = 0, stride = 1;
  size_t d = 0;
  for (Integer i : Indexes) {
    auto [lo, hi] = FArray->Bounds[d++];
    if (i < lo || i > hi) throw EVariantBadIndexError("Variant or safe array index out of bounds");
    offset += static_cast<size_t>(i - lo) * stride;
    stride *= static_cast<size_t>(hi - lo + 1);
  }
  return offset;
}

Variant Variant::GetElement(std::initializer_list<Integer> Indexes) const {
  size_t at = Offset(Indexes);
  return FArray->Elements[at];
}

void Variant::PutElement(std::initializer_list<Integer> Indexes, const Variant& Value) {
  // Found first, so a bad index raises its error before shared storage is copied.
  size_t at = Offset(Indexes);
  if (FArray.use_count() > 1) FArray = std::make_shared<ArrayData>(*FArray);  // copies keep their values
  TVarType elem = FType & varTypeMask;
  // Typed arrays convert the value to their element type. If that conversion throws, the element
  // keeps its old value.
  FArray->Elements[at] = elem == varVariant ? Value : VarAsType(Value, elem);
}

Integer VarArrayDimCount(const Variant& A) { return A.DimCount(); }
Integer VarArrayLowBound(const Variant& A, Integer Dim) { return A.LowBound(Dim); }
Integer VarArrayHighBound(const Variant& A, Integer Dim) { return A.HighBound(Dim); }

// ---- custom types ----

TCustomVariantType::TCustomVariantType() {
  auto& c = variants_detail::Customs();
  std::lock_guard<std::mutex> lock(c.Lock);
  // Takes the lowest free slot, so the number of a destroyed type can be given to a later one. The
  // first slot yields varFirstCustom itself.
  size_t slot = 0;
  while (slot < c.Types.size() && c.Types[slot]) ++slot;
  if (slot == c.Types.size()) c.Types.push_back(nullptr);
  c.Types[slot] = this;
  FVarType = static_cast<TVarType>(varFirstCustom + slot);
}

TCustomVariantType::~TCustomVariantType() {
  auto& c = variants_detail::Customs();
  std::lock_guard<std::mutex> lock(c.Lock);
  size_t slot = FVarType - varFirstCustom;
  // The slot is cleared, not erased, because the other types' numbers depend on their positions.
  if (slot < c.Types.size() && c.Types[slot] == this) c.Types[slot] = nullptr;
}

int TCustomVariantType::Compare(const Variant& Left, const Variant& Right) const {
  // By default: as numbers when the type is numeric, else as texts.
  if (IsNumeric()) {
    // VarAsType sends custom operands through their type's CastTo, so a numeric type must be able
    // to cast to varDouble for this default to work.
    double a = VarAsType(Left, varDouble).RawDouble(), b = VarAsType(Right, varDouble).RawDouble();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // VarToStr turns Null and Empty into the empty text, so these compare as texts without a cast
  // error.
  Integer c = AnsiCompareStr(VarToStr(Left), VarToStr(Right));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Gives null for built-in numbers and for free slots. The register does not own the objects, so
// the pointer holds only while the type object lives. The mutex is not recursive: code that holds
// the lock must not call this.
TCustomVariantType* FindCustomVariantType(TVarType AVarType) {
  auto& c = variants_detail::Customs();
  std::lock_guard<std::mutex> lock(c.Lock);
  if (AVarType < varFirstCustom) return nullptr;
  size_t slot = AVarType - varFirstCustom;
  return slot < c.Types.size() ? c.Types[slot] : nullptr;
}

// ---- queries ----

bool VarIsNull(const Variant& V) { return V.VarType() == varNull; }
bool VarIsEmpty(const Variant& V) { return V.VarType() == varEmpty; }
bool VarIsClear(const Variant& V) { return V.VarType() == varEmpty; }
bool VarIsArray(const Variant& V) { return V.IsArray(); }
bool VarIsCustom(const Variant& V) { return IsCustomType(V.VarType()); }
bool VarIsType(const Variant& V, TVarType AVarType) { return V.VarType() == AVarType; }
bool VarIsStr(const Variant& V) { return IsStrType(V.VarType()); }
bool VarIsOrdinal(const Variant& V) { return IsIntType(V.VarType()) || V.VarType() == varBoolean; }
// Dates are not counted as floats here, though they are stored as doubles.
bool VarIsFloat(const Variant& V) {
  TVarType t = V.VarType();
  return t == varSingle || t == varDouble || t == varCurrency;
}
bool VarIsNumeric(const Variant& V) {
  if (VarIsCustom(V)) {
    TCustomVariantType* t = FindCustomVariantType(V.VarType());
    // A custom type answers for itself, and one no longer registered counts as not numeric.
    return t && t->IsNumeric();
  }
  return VarIsOrdinal(V) || VarIsFloat(V);
}

String VarTypeAsText(TVarType AVarType) {
  // Indexed by the type number, so the order must follow the numbers from varEmpty up to varInt64.
  // The "$0F" entry holds the place of a number without a name.
  static const char* const names[] = {"Empty",   "Null",    "Smallint", "Integer", "Single",  "Double",
                                      "Currency", "Date",   "OleStr",   "Dispatch", "Error",  "Boolean",
                                      "Variant", "Unknown", "Decimal",  "$0F",      "ShortInt", "Byte",
                                      "Word",    "LongWord", "Int64"};
  String prefix = (AVarType & varArray) ? "Array " : "";
  TVarType t = AVarType & varTypeMask;
  if (t <= varInt64) return prefix + names[t];
  if (t == varString) return prefix + "String";
  if (t == 0x0101) return prefix + "Any";
  if (TCustomVariantType* ct = FindCustomVariantType(t)) return prefix + ct->TypeName();
  char buf[16];
  // Types without a name show as four hexadecimal digits, such as "$0123".
  std::snprintf(buf, sizeof buf, "$%.4X", static_cast<unsigned>(t));
  return prefix + buf;
}

String VarToStr(const Variant& V) { return VarToStrDef(V, String()); }

String VarToStrDef(const Variant& V, const String& Default) {
  // Null is caught here because AsString would raise the cast error for it.
  if (VarIsNull(V) || VarIsEmpty(V)) return Default;
  return V.AsString();
}

// Converts first, so the raw field surely holds a date; Null raises the cast error.
TDateTime VarToDateTime(const Variant& V) { return VarAsType(V, varDate).RawDouble(); }
Variant VarFromDateTime(TDateTime DateTime) { return Variant::FromDate(DateTime); }
