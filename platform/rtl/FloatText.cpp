/*
 * Converts text to long double and back, with the separators passed in by the caller. Parsing
 * checks the syntax itself and leaves only the arithmetic to the C library. Writing rests on one
 * routine that yields rounded significant digits and a decimal exponent, which the exponent,
 * general and fixed layouts then place around the separator. Picture formatting splits the picture
 * into sections, picks one by the value's sign, parses it into a record and lays out the absolute
 * value by it, normally through the fixed layout. No state is kept between calls.
 */
#include "FloatText.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Copies the text into a plain form while checking it against sign, digits, separator and
// exponent, so strtold sees only what this grammar lets through; hexadecimal forms, "inf" and
// "nan" fail here. On failure `value` keeps what it held.
bool TextToFloat(const String& s, long double& value, char decimalSeparator) {
  const String t = Trim(s);
  size_t i = 0, n = t.size();
  String plain;  // the number with '.' as separator, for strtold
  if (i < n && (t[i] == '+' || t[i] == '-')) plain += t[i++];
  // Counts digits on both sides of the separator together, so "5." and ".5" convert while a lone
  // separator does not.
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) plain += t[i++], ++digits;
  if (i < n && t[i] == decimalSeparator) {
    plain += '.';
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) plain += t[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) plain += t[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  // Anything left over, such as a second separator or a grouping character, fails the whole text
  // instead of converting its beginning.
  if (i != n) return false;
  // strtold reads the C locale's point, whatever the process locale says.
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  // strtold sets errno on a range error but does not clear it on success, so an older ERANGE would
  // otherwise be taken for this call's.
  errno = 0;
  char* end = nullptr;
  const long double v = c ? strtold_l(plain.c_str(), &end, c) : std::strtold(plain.c_str(), &end);
  // Saved before freelocale, which might change errno.
  const int err = errno;
  if (c) freelocale(c);
  // Overflow arrives as an infinity and fails. A result so small that it became zero is accepted
  // as zero, while a nonzero result reported as out of range fails.
  if (!std::isfinite(v) || (err == ERANGE && v != 0)) return false;
  value = v;
  return true;
}

namespace {

// The first `count` significant digits, rounded half away from zero, and the decimal exponent of
// the first. Twenty digits of the exact binary value decide the rounding.
void DecimalDigits(long double value, Integer count, String& digits, Integer& exponent) {
  char buf[96];
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 19).ptr = '\0';
  String all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) all += *p;
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // Scientific form with 19 decimals gives 20 digits, so `count` ends up between 1 and 20 and at
  // least one digit comes back, even for zero.
  count = std::clamp<Integer>(count, 1, static_cast<Integer>(all.size()));
  digits = all.substr(0, static_cast<size_t>(count));
  if (count < static_cast<Integer>(all.size()) && all[static_cast<size_t>(count)] >= '5') {
    Integer i = count - 1;
    // The carry runs left through nines. For 9.96875 and a count of 2, "99" is followed by a 6 and
    // becomes "00".
    for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
      ++digits[static_cast<size_t>(i)];
    } else {
      // Every digit was a nine: a leading 1 goes in and the last zero comes off, keeping the
      // length. The "00" above becomes "10" and the exponent goes from 0 to 1.
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
}

// `minDigits` only pads and never cuts: exponent 5 with 3 digits gives "E+005", and exponent 1234
// keeps all four.
String ExponentText(Integer exponent, Integer minDigits, bool alwaysSign) {
  String e = std::to_string(std::abs(exponent));
  while (static_cast<Integer>(e.size()) < minDigits) e.insert(e.begin(), '0');
  return String("E") + (exponent < 0 ? "-" : alwaysSign ? "+" : "") + e;
}

String GeneralText(long double value, Integer precision, Integer digits, char sep) {
  if (value == 0) return "0";
  String d;
  Integer e;
  DecimalDigits(value, precision, d, e);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  // Trailing zeros are gone by now, so `n` may be smaller than the count of integer digits; the
  // loop below puts those zeros back, as in "12" with exponent 3 giving "1200".
  const Integer n = static_cast<Integer>(d.size());
  String out = value < 0 ? "-" : "";
  // Tests the exponent after rounding: 999.9 at precision 3 has become "100" with exponent 3 and
  // so is written "1E+3".
  if (e >= precision || e < -5) {
    out += d[0];
    if (n > 1) out += sep + d.substr(1);
    return out + ExponentText(e, digits, true);
  }
  if (e >= 0) {
    for (Integer k = 0; k <= e; ++k) out += k < n ? d[static_cast<size_t>(k)] : '0';
    if (n > e + 1) out += sep + d.substr(static_cast<size_t>(e + 1));
  } else {
    out += '0';
    out += sep;
    // For 0.00001 the exponent is -5, which puts four zeros between the separator and the 1.
    out += String(static_cast<size_t>(-e - 1), '0') + d;
  }
  return out;
}

}  // namespace

String FloatToStrF(long double value, TFloatFormat format, Integer precision, Integer digits, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case ffExponent: {
      // Unlike the general form, this one keeps trailing zeros: 1.5 at precision 4 with no minimum
      // exponent digits gives "1.500E+0".
      String d;
      Integer e;
      DecimalDigits(value, precision, d, e);
      if (value == 0) e = 0;
      String out = std::signbit(value) && value != 0 ? "-" : "";
      out += d[0];
      if (d.size() > 1) out += decimalSeparator + d.substr(1);
      return out + ExponentText(e, std::clamp(digits, 0, 4), true);
    }
    case ffFixed: {
      digits = std::clamp(digits, 0, 18);
      String d;
      Integer e = 0;
      if (value != 0) DecimalDigits(value, precision, d, e);
      if (value != 0 && e >= precision) return GeneralText(value, precision, 0, decimalSeparator);
      // The digits kept: the precision, and no more than the decimals allow.
      String kept;
      Integer ke = e;
      if (value != 0) {
        // e + 1 is the number of integer digits, zero or negative below 0.1. For 0.046875 with 2
        // decimals, e is -2 and one digit is kept: it rounds to 5 and prints as "0.05". A negative
        // count leaves `kept` empty, and the value prints as zero.
        const Integer keep = std::min(precision, e + 1 + digits);
        if (keep >= 1) {
          DecimalDigits(value, keep, kept, ke);
        } else if (keep == 0 && d[0] != '0') {
          // Only the rounding digit is left (the first of the digits rounded to the precision): it
          // makes one unit of the last decimal or nothing.
          if (d[0] >= '5') {
            // With 2 decimals, 0.0078125 has e = -3 and keeps no digit, but its 7 rounds up to one
            // unit at power -2, giving "0.01".
            kept = "1";
            ke = -digits;
          }
        }
      }
      // Integer digits, then the decimals, from the kept digits.
      auto digitAt = [&](Integer power) -> char {
        // `ke` is the power of ten of the first kept digit. Powers outside the kept digits read as
        // '0', which fills in zeros on both sides.
        const Integer index = ke - power;
        return index >= 0 && index < static_cast<Integer>(kept.size()) ? kept[static_cast<size_t>(index)] : '0';
      };
      String out;
      // Starts at power 0 at the least, so values below one still show an integer zero.
      for (Integer power = std::max(ke, 0); power >= 0; --power) out += digitAt(power);
      if (digits > 0) {
        out += decimalSeparator;
        for (Integer power = -1; power >= -digits; --power) out += digitAt(power);
      }
      // A value that rounds to zero shows no sign.
      if (std::signbit(value) && out.find_first_not_of(String("0") + decimalSeparator) != String::npos)
        out.insert(out.begin(), '-');
      return out;
    }
    case ffGeneral:
    default:
      return GeneralText(value, precision, std::clamp(digits, 0, 4), decimalSeparator);
  }
}

namespace {

// The sections of a picture, split at ";" outside quotes.
std::vector<String> PictureSections(const String& format) {
  // There is at least one section, even for an empty picture, so callers may index the first.
  // Quotes stay in the section text because ParsePicture has to see them again.
  std::vector<String> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

struct TPicture {
  String prefix, suffix;  // literals before the first and after the last digit placeholder
  Integer intZeros = 0;   // integer digits always shown
  // Decimals between the two counts appear only when needed: "0.0##" has 1 and 3, so 2 shows as
  // "2.0" and 1.5 as "1.5".
  Integer minDecimals = 0, maxDecimals = 0;
  bool thousands = false, hasPoint = false;
  bool scientific = false, expSignAlways = false;
  Integer expDigits = 0;
};

// Reads the picture once, from left to right. Literals between placeholders do not split the
// number: "0-0" applied to 12 gives "12-".
TPicture ParsePicture(const String& s) {
  TPicture p;
  bool seenDigit = false, afterPoint = false, firstZero = false;
  String pending;  // literals after some digit placeholder, kept in case no digit follows
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      const String text = s.substr(i + 1, (end == String::npos ? s.size() : end) - i - 1);
      (seenDigit ? pending : p.prefix) += text;
      // An unclosed quote takes the rest of the picture as literal text and ends the loop.
      i = end == String::npos ? s.size() : end;
      continue;
    }
    if (c == '0' || c == '#') {
      seenDigit = true;
      p.suffix += pending;  // literals between placeholders follow the number
      pending.clear();
      if (afterPoint) {
        ++p.maxDecimals;
        // The last '0' after the point sets the minimum, so any '#' before it counts as required
        // as well.
        if (c == '0') p.minDecimals = p.maxDecimals;
      } else if (c == '0' || firstZero) {
        // From the first '0' on, each integer placeholder counts, '#' included: "#0##" always
        // shows three digits.
        firstZero = true;
        ++p.intZeros;
      }
      continue;
    }
    if (c == '.' && !p.hasPoint && !p.scientific) {
      // The point counts as a placeholder, so literals after it go to the suffix. Only the first
      // one gets here; a later '.' is a literal.
      p.hasPoint = afterPoint = seenDigit = true;
      p.suffix += pending;
      pending.clear();
      continue;
    }
    if (c == ',' && !p.scientific) {
      p.thousands = true;
      continue;
    }
    if ((c == 'E' || c == 'e') && seenDigit && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      p.scientific = true;
      p.expSignAlways = s[i + 1] == '+';
      i += 2;
      while (i < s.size() && s[i] == '0') ++p.expDigits, ++i;
      // The loop above stops one past the last zero, and the for loop's own increment would skip
      // that character.
      --i;
      continue;
    }
    (seenDigit ? pending : p.prefix) += c;
  }
  p.suffix += pending;
  return p;
}

String GroupThousands(const String& digits, char separator) {
  String out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // Separators go where a multiple of three digits remains: with seven digits, before the second
    // and the fifth.
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Fixed notation with a point, whatever the locale.
String FixedText(long double v, Integer decimals) {
  String text(size_t(5000 + std::max<Integer>(decimals, 0)), '\0');
  const auto r = std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed, decimals);
  text.resize(r.ec == std::errc() ? size_t(r.ptr - text.data()) : 0);
  return text;
}

// Works on the absolute value and writes no sign; that is left to FormatFloat.
String FormatSection(const TPicture& p, long double value, char decimalSeparator, char thousandSeparator) {
  String intPart, fracPart, exponent;
  long double v = std::fabs(value);
  if (p.scientific) {
    Integer e = 0;
    if (v != 0) {
      e = static_cast<Integer>(std::floor(std::log10(v)));
      v /= std::pow(10.0L, e);
      // log10 may round to just under a whole number, leaving the quotient at 10 or more; this
      // brings it back to one integer digit.
      if (v >= 10) v /= 10, ++e;
    }
    String m = FixedText(v, p.maxDecimals);
    if (m.rfind("10", 0) == 0) {  // rounding carried into a new digit
      // With one decimal, 9.96875 becomes "10.0"; formatting a tenth of it gives "1.0", and the
      // exponent goes up by one.
      m = FixedText(v / 10, p.maxDecimals);
      ++e;
    }
    const size_t dot = m.find('.');
    intPart = m.substr(0, dot);
    fracPart = dot == String::npos ? String() : m.substr(dot + 1);
    String digits = std::to_string(std::abs(e));
    while (static_cast<Integer>(digits.size()) < p.expDigits) digits.insert(digits.begin(), '0');
    exponent = String("E") + (e < 0 ? "-" : p.expSignAlways ? "+" : "") + digits;
  } else {
    // Halves round away from zero, as the fixed format does; past its 18 digits, plainly.
    String m = FloatToStrF(v, ffFixed, 18, std::min<Integer>(p.maxDecimals, 18), '.');
    if (m.find('E') != String::npos) m = FixedText(v, p.maxDecimals);
    const size_t dot = m.find('.');
    intPart = m.substr(0, dot);
    fracPart = dot == String::npos ? String() : m.substr(dot + 1);
  }
  while (static_cast<Integer>(fracPart.size()) > p.minDecimals && !fracPart.empty() && fracPart.back() == '0')
    fracPart.pop_back();
  // Without a required integer digit the lone zero goes: "#.00" shows 0.5 as ".50", and "#" shows
  // zero as no digits at all.
  if (intPart == "0" && p.intZeros == 0) intPart.clear();
  while (static_cast<Integer>(intPart.size()) < p.intZeros) intPart.insert(intPart.begin(), '0');
  // Grouping comes after the zero padding, so the padded zeros are grouped too: "0,000" shows 12
  // as "0,012".
  if (p.thousands && !p.scientific) intPart = GroupThousands(intPart, thousandSeparator);
  String number = intPart;
  // The separator depends on decimals being left, not on the picture having a point: "0.##" shows
  // 3 as "3".
  if (!fracPart.empty()) number += decimalSeparator + fracPart;
  return p.prefix + number + exponent + p.suffix;
}

}  // namespace

String FormatFloat(const String& format, long double value, char decimalSeparator, char thousandSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (format.empty()) return FloatToStrF(value, ffGeneral, 15, 0, decimalSeparator);
  const std::vector<String> sections = PictureSections(format);
  // A missing or empty section falls back to the first one.
  auto picture = [&](size_t index) {
    return index < sections.size() && !sections[index].empty() ? ParsePicture(sections[index])
                                                               : ParsePicture(sections[0]);
  };
  if (value == 0 && sections.size() >= 3) return FormatSection(picture(2), 0, decimalSeparator, thousandSeparator);
  if (value < 0 && sections.size() >= 2) {
    const String text = FormatSection(picture(1), value, decimalSeparator, thousandSeparator);
    return text;
  }
  const TPicture p = picture(0);
  // The sign is added to the finished text, so it stands before the prefix: "$0.00" shows -1.5 as
  // "-$1.50".
  String text = FormatSection(p, value, decimalSeparator, thousandSeparator);
  // A single section signs negative values that do not round to zero.
  if (value < 0 && text.find_first_of("123456789") != String::npos) text.insert(text.begin(), '-');
  return text;
}
