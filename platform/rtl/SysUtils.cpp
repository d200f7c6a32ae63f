/*
 * Converts numbers to and from text, formats, compares and edits strings, handles paths, and wraps
 * POSIX files, with routines that report a system version. Floating-point output runs through
 * BaseDigits, then RoundDigits, and then one of the layout functions, so Format and FloatToStr
 * round alike. Integer input goes through ParseInteger for both widths. The Ansi functions decode
 * UTF-8 and fold letters by a private C.UTF-8 locale, while the plain ones touch ASCII letters
 * only. The file routines pass raw descriptors and leave failure causes in errno. The fallback
 * temporary folder and the reported version are process-wide settings.
 */
#include "SysUtils.h"
#include "Utf8.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sysutils_detail {

[[noreturn]] void InvalidFormat(const String& fmt) {
  throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

// Works for bases 10 and 16: the longest result, a 64-bit value in decimal, has 20 digits and fits
// buf. to_chars writes no terminating null, hence the end pointer, and gives lower-case hex
// letters, hence the upper-casing.
String UnsignedDigits(uint64_t v, unsigned base) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  String s(buf, r.ptr);
  if (base == 16)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only ever lengthens: a number with more digits than asked for stays whole, and a negative
// minimum, such as Format's "no precision" of -1, changes nothing.
String PadDigits(String digits, int minDigits) {
  if (minDigits > 0 && static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

// For values already found not finite. NaN is tested first because it compares false with 0 and
// would otherwise come out as INF.
String SpecialFloat(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// The 17 significant decimal digits of |v| and the decimal exponent of the first one.
void BaseDigits(double v, String& digits, int& exponent) {
  // For 1234.5 the digits become 12345000000000000 and the exponent 3. The sign is dropped here,
  // so each caller puts it back itself.
  char buf[64];
  // to_chars writes a point whatever the locale
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
  String s(buf, r.ptr);
  size_t e = s.find('e');
  exponent = v == 0 ? 0 : std::atoi(s.c_str() + e + 1);
  digits.clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
}

// Keeps n digits, rounding half up in decimal (as the program's texts always did); a carry out
// of the first digit moves the exponent.
void RoundDigits(String& d, int& exponent, int n) {
  // More digits wanted than there are: zeros fill up the rest, so the result still has n digits.
  if (n >= static_cast<int>(d.size())) {
    d.append(n - d.size(), '0');
    return;
  }
  // The first digit lies beyond the place that decides the rounding, so the value vanishes.
  // Writing 0.0001 with 2 decimals asks for n = -1.
  if (n < 0) {
    d.clear();
    return;
  }
  // Only this one digit decides. n may be 0 here: the whole number is then dropped or rounds up
  // into a single 1.
  bool up = d[n] >= '5';
  d.resize(n);
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && d[i] == '9') d[i--] = '0';
  if (i >= 0) {
    ++d[i];
    return;
  }
  // Every kept digit was a 9, or none was kept. 999 cut to 2 digits turns from 00 into 100, then
  // 10 with the exponent one higher. With n = 0 the lone 1 must stay, which is why the last digit
  // is removed only when there are several.
  d.insert(0, "1");
  if (d.size() > 1) d.pop_back();
  ++exponent;
}

// The digits are padded without counting the sign: exponent 5 with 3 digits gives E+005, or E005
// when plusSign is off.
String Exponent(int exponent, int minDigits, bool plusSign) {
  String s = "E";
  if (exponent < 0)
    s += '-';
  else if (plusSign)
    s += '+';
  return s + PadDigits(std::to_string(std::abs(exponent)), minDigits);
}

// Also true for an empty string, which RoundDigits leaves when a value rounds away entirely.
bool AllZero(const String& d) { return d.find_first_not_of('0') == String::npos; }

// Shortest of fixed and scientific notation with `prec` significant digits (general format).
String GeneralFloat(double v, int prec, int expDigits) {
  if (!std::isfinite(v)) return SpecialFloat(v);
  if (v == 0) return "0";
  String digits;
  int exponent;
  BaseDigits(v, digits, exponent);
  RoundDigits(digits, exponent, prec);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  String s = v < 0 ? "-" : "";
  // Decided after rounding, since a carry can change the exponent. With prec 3, 999.9 rounds to
  // digit 1 and exponent 3, which is no longer below prec, and is written as 1E3. At the small end
  // 0.00001 is still fixed and 0.000001 becomes 1E-6.
  if (exponent >= prec || exponent < -5) {
    s += digits[0];
    if (digits.size() > 1) s += "." + digits.substr(1);
    return s + Exponent(exponent, expDigits, false);
  }
  // Exponent -3 with digits 25 needs two zeros after the point: 0.0025.
  if (exponent < 0) return s + "0." + String(-exponent - 1, '0') + digits;
  // Puts back the integer zeros stripped above: 1200 arrives as digits 12 with exponent 3 and gets
  // two zeros.
  if (static_cast<int>(digits.size()) <= exponent + 1) return s + digits + String(exponent + 1 - digits.size(), '0');
  return s + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// Here prec counts all significant digits, not those after the point: 1234.5 with prec 3 gives
// 1.23E+003.
String ExponentFloat(double v, int prec) {
  if (!std::isfinite(v)) return SpecialFloat(v);
  prec = std::clamp(prec, 1, 18);
  String digits;
  int exponent;
  BaseDigits(v, digits, exponent);
  RoundDigits(digits, exponent, prec);
  String s = v < 0 ? "-" : "";
  s += digits[0];
  if (digits.size() > 1) s += "." + digits.substr(1);
  return s + Exponent(exponent, 3, true);
}

String FixedFloat(double v, int decimals, bool thousands) {
  if (!std::isfinite(v)) return SpecialFloat(v);
  decimals = std::clamp(decimals, 0, 18);
  String d;
  int x;
  BaseDigits(v, d, x);
  // x + 1 digits stand before the point, so this keeps exactly the wanted decimals: 1234.567 with
  // 2 decimals has x = 3, keeps 6 digits and gives 1234.57. A carry raises x, and the code below
  // works with the new value.
  RoundDigits(d, x, x + 1 + decimals);
  // Places outside the kept digits read as zero. This supplies the zeros after the point in
  // 0.0025, and the last one in 10.0 when 9.99 is rounded to one decimal and the carry has dropped
  // a digit.
  auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(d.size()) ? d[i] : '0'; };
  String intPart;
  // Runs zero times for values below 1, where x is negative; the next line then supplies the
  // single 0.
  for (int p = x; p >= 0; --p) intPart += digitAt(x - p);
  if (intPart.empty()) intPart = "0";
  // Inserting from the right keeps the earlier positions valid, and stopping at 0 avoids a leading
  // comma: 123456 becomes 123,456.
  if (thousands)
    for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(i, ",");
  // A negative value that rounds to nothing loses its sign: -0.001 with 2 decimals is 0.00.
  String s = (v < 0 && !AllZero(d) ? "-" : "") + intPart;
  if (decimals > 0) {
    s += '.';
    for (int k = 1; k <= decimals; ++k) s += digitAt(x + k);
  }
  return s;
}

// Integer argument of a "*" width or precision.
int StarArg(const String& fmt, const TVarRec* args, size_t count, size_t& index) {
  // Takes the argument and moves index on, so a starred width, a starred precision and the value
  // itself are consumed in that order.
  if (index >= count) throw EConvertError("No argument for format '" + fmt + "'");
  const TVarRec& a = args[index++];
  if (a.Kind != TVarRec::vtInteger && a.Kind != TVarRec::vtInt64) InvalidFormat(fmt);
  return static_cast<int>(a.VInteger);
}

// Control characters count as space too. The cast keeps UTF-8 bytes from 0x80 up from looking
// negative and being trimmed.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Parses an integer text the way the run-time library's Val does. `bits` is 32 or 64; hexadecimal
// values may use the full unsigned range and wrap.
bool ParseInteger(const String& s, int bits, Int64& out) {
  // Only leading spaces are skipped. Anything after the last digit, a trailing space included,
  // fails the parse, and out is then left as it was.
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  unsigned base = 10;
  if (i < n && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i < n && (s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses an empty text, a lone sign and a prefix with no digits after it.
  if (i >= n) return false;
  uint64_t v = 0;
  // A minus sign allows one more in decimal, so -2147483648 is accepted in 32 bits while
  // 2147483648 is not.
  const uint64_t limit = base == 16 ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                    : (bits == 32 ? uint64_t(INT32_MAX) + neg : uint64_t(INT64_MAX) + neg);
  for (; i < n; ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // Tests v * base + d against the limit without computing it, so nothing wraps first. For
    // 2147483648, v is 214748364 at the last digit and the quotient is 214748363, so it is
    // refused.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  // Reads the 32-bit pattern as signed: $FFFFFFFF gives -1 instead of 4294967295.
  if (base == 16 && bits == 32) v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))));
  // Negating while still unsigned lets the magnitude of the lowest 64-bit value through without
  // signed overflow.
  out = neg ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  return true;
}

// Created on first use and kept for the life of the process, without changing the global locale.
// It is null when the system has no C.UTF-8, so callers test it before use.
locale_t Utf8Locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

// Decodes one UTF-8 sequence at s[i]; an invalid byte decodes as itself with length 1 and is
// reported by a negative result.
int32_t DecodeUtf8(const String& s, size_t i, size_t& len) {
  unsigned char c = s[i];
  len = 1;
  if (c < 0x80) return c;
  // The number of continuation bytes by lead byte. A stray continuation byte, 0xC0 or 0xC1 gives
  // -1, and a sequence cut off by the end of the text is refused on the next line.
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (extra < 0 || i + extra >= s.size()) return -1;
  // The mask keeps the payload bits of the lead byte. For the bytes C3 A9 it leaves 3, and the
  // loop makes that 0xE9.
  int32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = s[i + k];
    if ((d & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Set only once the whole sequence has proved valid; on failure len stays 1, so callers advance
  // a single byte and try again there.
  len = extra + 1;
  return cp;
}

void EncodeUtf8(int32_t cp, String& out) { AppendUtf8(out, static_cast<uint32_t>(cp)); }

// Rebuilds s with map applied to each code point. Invalid bytes are copied unchanged, and without
// the locale so is the whole text. The result can differ from s in byte length, which
// StringReplace has to allow for.
template <class F>
String MapLetters(const String& s, F map) {
  locale_t loc = Utf8Locale();
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    int32_t cp = DecodeUtf8(s, i, len);
    if (cp < 0 || !loc)
      out.append(s, i, len);
    else
      EncodeUtf8(static_cast<int32_t>(map(static_cast<wint_t>(cp), loc)), out);
    i += len;
  }
  return out;
}

// Gives the text as comparable code points. An invalid byte stands for its own value, so a lone E9
// byte compares equal to the letter U+00E9. Without the locale, lower has no effect.
std::u32string CodePoints(const String& s, bool lower) {
  locale_t loc = Utf8Locale();
  std::u32string r;
  for (size_t i = 0; i < s.size();) {
    size_t len;
    int32_t cp = DecodeUtf8(s, i, len);
    if (cp < 0) cp = static_cast<unsigned char>(s[i]);
    if (lower && loc) cp = static_cast<int32_t>(towlower_l(static_cast<wint_t>(cp), loc));
    r += static_cast<char32_t>(cp);
    i += len;
  }
  return r;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace sysutils_detail

using namespace sysutils_detail;

// Copies fmt to the result, replacing each specifier by one argument. i and argIndex run through
// the whole call and are also moved by readNumber. Too few arguments or a kind that does not suit
// the type letter raise EConvertError; surplus arguments are ignored.
String Format(const String& fmt, std::initializer_list<TVarRec> argList) {
  const TVarRec* args = argList.begin();
  const size_t count = argList.size();
  String out;
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = fmt.size();
  // Reads a star or a run of digits at i. When there is neither it answers false and leaves i and
  // value alone.
  auto readNumber = [&](int& value) -> bool {
    if (i < n && fmt[i] == '*') {
      ++i;
      value = StarArg(fmt, args, count, argIndex);
      return true;
    }
    if (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
      // Capping at 1 << 20 after each digit keeps a long run of digits from overflowing the int.
      value = 0;
      while (i < n && fmt[i] >= '0' && fmt[i] <= '9') value = std::min(value * 10 + (fmt[i++] - '0'), 1 << 20);
      return true;
    }
    return false;
  };
  while (i < n) {
    char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) InvalidFormat(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    int width = -1, prec = -1, number = 0;
    bool has = readNumber(number);
    // The number was an argument index, not a width. Later specifiers go on from there: after %0:s
    // a plain %s takes argument 1.
    if (has && i < n && fmt[i] == ':') {
      argIndex = static_cast<size_t>(number);
      ++i;
      has = false;
    }
    // A minus sign can only come before the width, so it is looked for when no number has been
    // read or the one read was an index.
    if (!has) {
      if (i < n && fmt[i] == '-') {
        left = true;
        ++i;
      }
      has = readNumber(number);
    }
    if (has) width = number;
    if (i < n && fmt[i] == '.') {
      ++i;
      // A point with no number means precision 0, unlike no point at all, which leaves -1 and
      // selects the defaults below.
      if (!readNumber(prec)) prec = 0;
    }
    if (i >= n) InvalidFormat(fmt);
    // Type letters work in either case, so x and X both give upper-case hex digits.
    char type = static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[i++])));
    // Also catches an explicit index past the end of the arguments.
    if (argIndex >= count) throw EConvertError("No argument for format '" + fmt + "'");
    const TVarRec& a = args[argIndex++];
    const bool isInt = a.Kind == TVarRec::vtInteger || a.Kind == TVarRec::vtInt64;
    String text;
    switch (type) {
      case 'D': {
        if (!isInt) InvalidFormat(fmt);
        // The magnitude is taken in unsigned arithmetic because the lowest Int64 has no positive
        // counterpart.
        uint64_t mag = a.VInteger < 0 ? 0 - static_cast<uint64_t>(a.VInteger) : static_cast<uint64_t>(a.VInteger);
        text = (a.VInteger < 0 ? "-" : "") + PadDigits(UnsignedDigits(mag, 10), prec);
        break;
      }
      case 'U':
      case 'X': {
        if (!isInt) InvalidFormat(fmt);
        // A 32-bit argument is cut to 32 bits first, so -1 as an Integer prints FFFFFFFF, and as
        // an Int64 sixteen F digits.
        uint64_t v = a.Kind == TVarRec::vtInteger ? static_cast<uint32_t>(a.VInteger) : static_cast<uint64_t>(a.VInteger);
        text = PadDigits(UnsignedDigits(v, type == 'U' ? 10 : 16), prec);
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        // Integers are not converted: passing one to a floating-point specifier raises the error.
        if (a.Kind != TVarRec::vtExtended) InvalidFormat(fmt);
        double v = a.VExtended;
        if (type == 'E')
          text = ExponentFloat(v, prec < 0 ? 15 : prec);
        else if (type == 'F')
          text = FixedFloat(v, prec < 0 ? 2 : prec, false);
        else if (type == 'N')
          text = FixedFloat(v, prec < 0 ? 2 : prec, true);
        else if (type == 'G')
          text = GeneralFloat(v, std::clamp(prec < 0 ? 15 : prec, 1, 18), 3);
        else {
          // The amount is formatted without its sign, as negatives are shown in brackets: -1234.5
          // gives ($1,234.50).
          String amount = FixedFloat(std::fabs(v), prec < 0 ? 2 : prec, true);
          // An amount that rounds to zero gets no brackets: -0.001 gives $0.00.
          bool negative = v < 0 && amount.find_first_not_of("0.,") != String::npos;
          text = negative ? "($" + amount + ")" : "$" + amount;
        }
        break;
      }
      case 'S':
        if (a.Kind == TVarRec::vtString)
          text.assign(a.VText, a.VLength);
        else if (a.Kind == TVarRec::vtChar)
          text.assign(1, a.VChar);
        else
          InvalidFormat(fmt);
        // For strings the precision is a maximum length, counted in bytes.
        if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text.resize(prec);
        break;
      case 'P':
        if (a.Kind != TVarRec::vtPointer) InvalidFormat(fmt);
        text = PadDigits(UnsignedDigits(reinterpret_cast<uintptr_t>(a.VPointer), 16), int(sizeof(void*) * 2));
        break;
      default:
        InvalidFormat(fmt);
    }
    // Width only pads, and counts bytes. The comparison is done in int so that the default of -1
    // stays below any length instead of becoming a huge unsigned number.
    if (width > static_cast<int>(text.size())) {
      if (left)
        text.append(width - text.size(), ' ');
      else
        text.insert(0, width - text.size(), ' ');
    }
    out += text;
  }
  return out;
}

String IntToStr(Integer value) { return std::to_string(value); }
String IntToStr(Int64 value) { return std::to_string(value); }
// Going through the unsigned type of the same width keeps a negative Integer at 8 digits; digits
// is a minimum and cuts nothing off.
String IntToHex(Integer value, Integer digits) { return PadDigits(UnsignedDigits(static_cast<uint32_t>(value), 16), digits); }
String IntToHex(Int64 value, Integer digits) { return PadDigits(UnsignedDigits(static_cast<uint64_t>(value), 16), digits); }

// value is written only on success. Hex input is already sign-extended, so the narrowing loses
// nothing.
bool TryStrToInt(const String& s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const String& s) {
  Integer v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

Integer StrToIntDef(const String& s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const String& s, Int64& value) { return ParseInteger(s, 64, value); }

Int64 StrToInt64(const String& s) {
  Int64 v;
  if (!ParseInteger(s, 64, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

Int64 StrToInt64Def(const String& s, Int64 def) {
  Int64 v;
  return ParseInteger(s, 64, v) ? v : def;
}

// 15 significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3. Two values that differ
// only beyond that produce the same text. From 1E15 upwards the scientific form is used.
String FloatToStr(double value) { return GeneralFloat(value, 15, 0); }

bool TryStrToFloat(const String& s, double& value) {
  String t = Trim(s);
  // sign, digits with at most one point, an optional exponent: nothing else
  size_t i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  // At least one digit on either side of the point is enough: .5 and 5. pass, a lone point does
  // not.
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  // from_chars refuses a leading plus sign, so it is stepped over. t[0] exists because a digit has
  // been seen.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  double v = 0;
  auto r = std::from_chars(first, t.data() + n, v);
  // A well-formed number too large for a double, such as 1e999, is refused and value stays
  // unchanged.
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const String& s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(const String& s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

String TrimLeft(const String& s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

String TrimRight(const String& s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return s.substr(0, n);
}

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

// Changes ASCII letters only, so UTF-8 sequences stay intact and the byte length never changes;
// StringReplace falls back on it for that reason.
String UpperCase(const String& s) {
  String r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

String LowerCase(const String& s) {
  String r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

String AnsiUpperCase(const String& s) { return MapLetters(s, [](wint_t c, locale_t l) { return towupper_l(c, l); }); }
String AnsiLowerCase(const String& s) { return MapLetters(s, [](wint_t c, locale_t l) { return towlower_l(c, l); }); }

// Only the sign of the result matters. Bytes compare as unsigned, so non-ASCII text sorts after
// ASCII, and a text that is a prefix of the other comes first.
Integer CompareStr(const String& a, const String& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
  return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

Integer CompareText(const String& a, const String& b) { return CompareStr(LowerCase(a), LowerCase(b)); }
// ASCII folding keeps the length, so texts of different size can be told apart without folding
// them.
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Compares by folded code point, not by the sorting rules of a language, and answers -1, 0 or 1.
Integer AnsiCompareText(const String& a, const String& b) {
  std::u32string x = CodePoints(a, true), y = CodePoints(b, true);
  return Sign(x.compare(y));
}

Integer AnsiCompareStr(const String& a, const String& b) {
  if (int r = AnsiCompareText(a, b)) return r;
  // equal but for case: the lower-case letter sorts first
  std::u32string x = CodePoints(a, false), y = CodePoints(b, false);
  locale_t loc = Utf8Locale();
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (x[i] != y[i]) {
      // The folded texts matched, so the first difference is one of case: abc comes before aBc
      // because its b is lower-case.
      bool xLower = loc ? iswlower_l(static_cast<wint_t>(x[i]), loc) : (x[i] >= 'a' && x[i] <= 'z');
      return xLower ? -1 : 1;
    }
  return Sign(static_cast<int>(x.size()) - static_cast<int>(y.size()));
}

bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }
bool AnsiSameStr(const String& a, const String& b) { return a == b; }

// The position is counted in bytes from 1; 0 means not found, and is also the answer for an empty
// sub.
Integer Pos(const String& sub, const String& s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  return p == String::npos ? 0 : static_cast<Integer>(p + 1);
}

String Copy(const String& s, Integer index, Integer count) {
  // A start before the text moves to the first byte without shortening count: index -1 with count
  // 2 on hello gives he. A count reaching past the end is cut by substr.
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return String();
  return s.substr(index - 1, count);
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
  if (oldPattern.empty()) return s;
  const bool ignoreCase = flags.Contains(rfIgnoreCase);
  const String hay = ignoreCase ? AnsiUpperCase(s) : s;
  const String needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  // Upper-casing may change byte lengths of some letters; fall back to ASCII folding then.
  const bool sameLength = hay.size() == s.size() && needle.size() == oldPattern.size();
  // Matches are found in h but the text is copied from s by the same offsets, so the two must
  // agree in byte length.
  const String& h = sameLength ? hay : (ignoreCase ? UpperCase(s) : s);
  const String& nd = sameLength ? needle : (ignoreCase ? UpperCase(oldPattern) : oldPattern);
  String out;
  size_t from = 0;
  while (true) {
    size_t p = h.find(nd, from);
    if (p == String::npos) break;
    out.append(s, from, p - from);
    out += newPattern;
    // Searching resumes after the match in the source, so inserted text is not searched again and
    // replacing a with aa ends.
    from = p + nd.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  out.append(s, from, String::npos);
  return out;
}

// Doubles the quotes inside, so it's becomes 'it''s'.
String QuotedStr(const String& s) {
  String r = "'";
  for (char c : s) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// Undoes the doubling and stops at the first single quote, dropping whatever follows it. A text
// that does not start with the quote, or never closes it, comes back unchanged.
String AnsiDequotedStr(const String& s, char quote) {
  if (s.empty() || s[0] != quote) return s;
  String r;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      return r;
    }
    r += s[i++];
  }
  return s;  // no closing quote
}

// An empty string becomes a lone delimiter, which names the root rather than the current folder.
String IncludeTrailingPathDelimiter(const String& s) {
  return !s.empty() && s.back() == PathDelim ? s : s + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& s) {
  return !s.empty() && s.back() == PathDelim ? s.substr(0, s.size() - 1) : s;
}

String ExtractFilePath(const String& fileName) {
  size_t p = fileName.rfind(PathDelim);
  return p == String::npos ? String() : fileName.substr(0, p + 1);
}

String ExtractFileDir(const String& fileName) {
  size_t p = fileName.rfind(PathDelim);
  if (p == String::npos) return String();
  // Drops the delimiter after the folder but keeps it for the root: /etc/x gives /etc, while /x
  // gives /.
  if (p > 0 && fileName[p - 1] != PathDelim) return fileName.substr(0, p);
  return fileName.substr(0, p + 1);
}

String ExtractFileName(const String& fileName) {
  size_t p = fileName.rfind(PathDelim);
  return p == String::npos ? fileName : fileName.substr(p + 1);
}

String ExtractFileExt(const String& fileName) {
  // Finds the last point or delimiter, whichever comes later, so a point in a folder name is not
  // taken for an extension: /a.b/c has none. The result includes the point.
  size_t p = fileName.find_last_of(String(1, PathDelim) + ".");
  return p == String::npos || fileName[p] != '.' ? String() : fileName.substr(p);
}

// The extension must bring its own point; an empty one strips the old extension.
String ChangeFileExt(const String& fileName, const String& extension) {
  size_t p = fileName.find_last_of(String(1, PathDelim) + ".");
  if (p == String::npos || fileName[p] != '.') return fileName + extension;
  return fileName.substr(0, p) + extension;
}

String ExpandFileName(const String& fileName) {
  String full = fileName;
  if (full.empty() || full[0] != PathDelim) {
    char buf[4096];
    // When the current folder cannot be read, a relative name is taken from the root.
    String cwd = getcwd(buf, sizeof buf) ? buf : "/";
    full = IncludeTrailingPathDelimiter(cwd) + full;
  }
  // fold "." and ".." steps
  std::vector<String> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find(PathDelim, i);
    if (j == String::npos) j = full.size();
    String part = full.substr(i, j - i);
    // Works on the text alone, without following symbolic links. A .. at the root is dropped, so
    // the result cannot climb above it.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  String r;
  for (const String& p : parts) r += PathDelim + p;
  // Keeps a trailing delimiter and gives the root for an empty result: /a/b/../c/ becomes /a/c/.
  if (r.empty() || (full.size() > 1 && full.back() == PathDelim)) r += PathDelim;
  return r;
}

// Anything but a folder counts, pipes and devices included, though FileOpen refuses those. stat
// follows links, so a link to nothing does not exist.
bool FileExists(const String& fileName) {
  struct stat st;
  return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& dir) {
  struct stat st;
  return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& dir) { return mkdir(dir.c_str(), 0777) == 0; }
bool RemoveDir(const String& dir) { return rmdir(dir.c_str()) == 0; }

bool ForceDirectories(const String& dir) {
  String d = ExcludeTrailingPathDelimiter(dir);
  if (d.empty()) {
    if (dir.empty()) throw EInOutError("Unable to create directory");
    return true;  // the root
  }
  if (DirectoryExists(d)) return true;
  String parent = ExtractFileDir(d);
  // Makes the missing parents first. The recursion ends at an existing folder, at a relative name
  // without a delimiter, or where the parent equals the folder itself.
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
  // The second test accepts a folder that another process created in the meantime.
  return CreateDir(d) || DirectoryExists(d);
}

bool DeleteFile(const String& fileName) { return unlink(fileName.c_str()) == 0; }
bool RenameFile(const String& oldName, const String& newName) { return rename(oldName.c_str(), newName.c_str()) == 0; }

Int64 FileSize(const String& fileName) {
  struct stat st;
  return stat(fileName.c_str(), &st) == 0 ? static_cast<Int64>(st.st_size) : -1;
}

namespace {
// A static inside a function is set up on first call, so it is ready even when used during the
// start-up of other globals.
String& SystemTempDir() {
  static String dir = "/tmp";
  return dir;
}

// A folder this program may make files in.
bool UsableTempDir(const String& dir) {
  struct stat sb {};
  // Creating files in a folder takes both write and search permission, hence the two flags.
  return stat(dir.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}
}  // namespace

void SetSystemTempDir(const String& dir) { SystemTempDir() = dir.empty() ? String("/tmp") : dir; }

String GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like one that is not set.
  const String chosen = t && *t ? String(t) : String();
  // A $TMPDIR that names no folder, or one that may not be written to, is passed over for the
  // system's folder as other programs do; when neither serves, the one asked for is answered,
  // so that what fails names it.
  if (!chosen.empty() && UsableTempDir(chosen)) return IncludeTrailingPathDelimiter(chosen);
  if (UsableTempDir(SystemTempDir()) || chosen.empty()) return IncludeTrailingPathDelimiter(SystemTempDir());
  return IncludeTrailingPathDelimiter(chosen);
}

String GetModuleName() {
  char buf[4096];
  // readlink does not terminate the text, so the length comes from n. The answer is empty when the
  // link cannot be read, and GetExeDir is then empty too.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? String(buf, static_cast<size_t>(n)) : String();
}

String GetExeDir() { return ExtractFilePath(GetModuleName()); }
String ParamStr(Integer index) { return index == 0 ? GetModuleName() : String(); }

namespace {
// Opens without waiting and keeps only a file: a pipe or a device would wait for another program
// on open or on every read (a settings file made a pipe would stop the start for good), and a
// folder opens under Linux but is no file to stream. Those are refused as a file that may not be
// read is.
int OpenFileOnly(const String& fileName, int flags, mode_t mode) {
  int fd;
  do fd = open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;  // a pipe without a reader, a socket
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The reason is worked out before close, which may overwrite errno, and stored again after it
    // for GetLastError.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    close(fd);
    errno = error;
    return INVALID_HANDLE_VALUE;
  }
  // Non-blocking mode was needed only for the open, so it is cleared before the descriptor is
  // handed out.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
}  // namespace

THandle FileOpen(const String& fileName, Cardinal mode) {
  // Only the two lowest bits of mode choose the access, and the value 3 opens for reading; higher
  // bits are ignored.
  static const int access[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDONLY};
  return OpenFileOnly(fileName, access[mode & 3], 0);
}

THandle FileCreate(const String& fileName) { return OpenFileOnly(fileName, O_RDWR | O_CREAT | O_TRUNC, 0666); }

// Repeats short reads until count bytes have arrived or the file ends, so a smaller result means
// the end or an error.
Integer FileRead(THandle handle, void* buffer, Integer count) {
  if (count <= 0) return 0;
  Integer done = 0;
  while (done < count) {
    ssize_t r = read(handle, static_cast<char*>(buffer) + done, count - done);
    if (r < 0 && errno == EINTR) continue;
    // Bytes already read are reported rather than lost; -1 comes back only when the error struck
    // before the first byte.
    if (r < 0) return done > 0 ? done : -1;
    if (r == 0) break;
    done += static_cast<Integer>(r);
  }
  return done;
}

Integer FileWrite(THandle handle, const void* buffer, Integer count) {
  if (count <= 0) return 0;
  Integer done = 0;
  while (done < count) {
    ssize_t r = write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (r < 0 && errno == EINTR) continue;
    // A write that accepts nothing also ends the loop, which could otherwise spin forever.
    if (r <= 0) return done > 0 ? done : -1;
    done += static_cast<Integer>(r);
  }
  return done;
}

Int64 FileSeek(THandle handle, Int64 offset, Integer origin) {
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The origin indexes the table: 0 is the start, 1 the current position, 2 the end. Others answer
  // -1 without touching errno.
  if (origin < 0 || origin > 2) return -1;
  return lseek(handle, offset, whence[origin]);
}

void FileClose(THandle handle) {
  // Negative handles are ignored, so the result of a failed open may be passed in.
  if (handle >= 0) close(handle);
}

String SysErrorMessage(Integer errorCode) {
  char buf[256];
  // This form of strerror_r returns the text, which need not lie in buf, so the return value is
  // what counts.
  return strerror_r(errorCode, buf, sizeof buf);
}

// Must be called right after the failure, before another call overwrites errno.
Integer GetLastError() { return errno; }

Integer MulDiv(Integer number, Integer numerator, Integer denominator) {
  if (denominator == 0) return -1;
  // The product of two 32-bit numbers fits in 64 bits, so only the quotient needs a range check.
  Int64 p = static_cast<Int64>(number) * numerator;
  Int64 q = p / denominator, r = p % denominator;
  // Rounds halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The direction comes
  // from the operands because q may be 0 and carry no sign, as in -1 * 1 / 2, which gives -1.
  if (2 * std::llabs(r) >= std::llabs(static_cast<Int64>(denominator))) q += (p < 0) != (denominator < 0) ? -1 : 1;
  // A result out of range answers -1, as a zero denominator does, so callers cannot tell it from a
  // true -1.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<Integer>(q);
}

void Abort() { throw EAbort("Operation aborted"); }

// ---------------------------------------------------------------------------------------------
// The system version

namespace {
// Atomic, so one thread may set the reported version while others read it.
std::atomic<Integer> ReportedMajor{6}, ReportedMinor{1};
// Fixed: SetReportedVersion changes the major and minor numbers but not this one.
constexpr Integer kBuildNumber = 7601;
}  // namespace

bool GetVersionEx(OSVERSIONINFO* info) {
  // The caller must fill in the structure size beforehand; a null pointer or another size is
  // refused with nothing written.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return false;
  info->dwMajorVersion = static_cast<Cardinal>(ReportedMajor.load());
  info->dwMinorVersion = static_cast<Cardinal>(ReportedMinor.load());
  info->dwBuildNumber = kBuildNumber;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // Clears the whole field, so the bytes after the short text are zero rather than leftovers of
  // the caller.
  std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
  std::strcpy(info->szCSDVersion, "Service Pack 1");
  return true;
}

Integer Win32Platform() { return VER_PLATFORM_WIN32_NT; }
Integer Win32MajorVersion() { return ReportedMajor; }
Integer Win32MinorVersion() { return ReportedMinor; }
Integer Win32BuildNumber() { return kBuildNumber; }

// Affects both GetVersionEx and the Win32 version functions from the next call on.
void SetReportedVersion(Integer major, Integer minor) {
  ReportedMajor = major;
  ReportedMinor = minor;
}
