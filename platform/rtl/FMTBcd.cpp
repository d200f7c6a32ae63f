/*
 * Converts a packed decimal record to and from text, doubles and Variants, and compares two
 * records. Text is the common ground: DoubleToBcd writes decimal text and hands it to TryStrToBcd,
 * which does all the packing, while BcdToStr, BcdToDouble and BcdCompare read records through
 * Normalized. The variant type wraps these routines, so its casts and comparisons follow the same
 * rules.
 */
#include "FMTBcd.h"
#include "DateUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int BcdMaxDigits = 64;

struct TBcdValue : TCustomVarValue {
  explicit TBcdValue(const TBcd& v) : Value(v) {}
  TBcd Value;
};

// Digits of the record as text, without sign or separator, and the count after the point.
String DigitsOf(const TBcd& v, int& places) {
  int precision = std::min<int>(v.Precision, BcdMaxDigits);
  places = std::min<int>(v.SignSpecialPlaces & 0x3F, precision);
  String digits;
  for (int i = 0; i < precision; ++i) {
    Byte b = v.Fraction[i / 2];
    int d = (i % 2 == 0) ? b >> 4 : b & 0x0F;
    digits += static_cast<char>('0' + std::min(d, 9));
  }
  return digits;
}

// Integer and fraction digits without leading or trailing zeros.
void Normalized(const TBcd& v, String& whole, String& frac, bool& negative) {
  int places;
  String digits = DigitsOf(v, places);
  whole = digits.substr(0, digits.size() - static_cast<size_t>(places));
  frac = digits.substr(digits.size() - static_cast<size_t>(places));
  size_t nz = whole.find_first_not_of('0');
  whole = nz == String::npos ? String() : whole.substr(nz);
  size_t last = frac.find_last_not_of('0');
  frac = last == String::npos ? String() : frac.substr(0, last + 1);
  negative = (v.SignSpecialPlaces & 0x80) != 0 && !(whole.empty() && frac.empty());
}

class TFMTBcdVariantType : public TCustomVariantType {
public:
  Variant CastTo(const Variant& Source, TVarType AVarType) const override {
    const TBcd& v = Value(Source);
    if (AVarType == varString || AVarType == varOleStr) return VarAsType(Variant(BcdToStr(v)), AVarType);
    // Targets other than strings pass through a double and so carry only its precision.
    return VarAsType(Variant(BcdToDouble(v)), AVarType);
  }
  Variant CastFrom(const Variant& Source) const override {
    if (VarIsStr(Source)) return VarFMTBcdCreate(StrToBcd(Source.RawString()));
    // Integers go through their decimal text, since DoubleToBcd keeps just fifteen digits.
    if (VarIsOrdinal(Source) && Source.VarType() != varBoolean) return VarFMTBcdCreate(StrToBcd(std::to_string(Source.RawInt())));
    return VarFMTBcdCreate(DoubleToBcd(Source.AsDouble()));
  }
  int Compare(const Variant& Left, const Variant& Right) const override {
    return BcdCompare(VarToBcd(Left), VarToBcd(Right));
  }
  bool IsNumeric() const override { return true; }
  String TypeName() const override { return "FMTBcdVariant"; }

  // The cast is unchecked: V must already hold this type. The reference points into V's payload.
  static const TBcd& Value(const Variant& V) { return static_cast<const TBcdValue*>(V.CustomValue())->Value; }
};

TFMTBcdVariantType& FMTBcdType() {
  static TFMTBcdVariantType type;
  return type;
}

}  // namespace

TVarType VarFMTBcd() { return FMTBcdType().VarType(); }

Variant VarFMTBcdCreate(const TBcd& Value) {
  return Variant::FromCustom(VarFMTBcd(), std::make_shared<TBcdValue>(Value));
}

TBcd VarToBcd(const Variant& V) {
  if (V.VarType() == VarFMTBcd()) return TFMTBcdVariantType::Value(V);
  // The cast result is a temporary; returning by value copies the record out before it is
  // destroyed.
  return TFMTBcdVariantType::Value(FMTBcdType().CastFrom(V));
}

// Value is written only on success. ".5" and "5." are accepted, a lone sign or point is not.
bool TryStrToBcd(const String& Text, TBcd& Value) {
  size_t i = 0, n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  while (n > i && Text[n - 1] == ' ') --n;
  bool negative = false;
  if (i < n && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  String whole, frac;
  bool point = false;
  for (; i < n; ++i) {
    char c = Text[i];
    if (c >= '0' && c <= '9')
      (point ? frac : whole) += c;
    else if ((c == DecimalSeparator || c == '.') && !point)
      point = true;
    else
      return false;
  }
  if (whole.empty() && frac.empty()) return false;
  // Leading zeros don't count towards the 64 digits, but one integer digit is kept: ".5" packs as
  // "05", Precision 2 with one place.
  size_t nz = whole.find_first_not_of('0');
  whole = nz == String::npos ? String() : whole.substr(nz);
  if (whole.empty()) whole = "0";
  if (whole.size() + frac.size() > BcdMaxDigits) {
    if (whole.size() > BcdMaxDigits) return false;
    frac.resize(BcdMaxDigits - whole.size());  // digits beyond the record are dropped
  }
  // "-12.5" gives digits "125", Precision 3, SignSpecialPlaces 0x81 and Fraction bytes 0x12 0x50.
  String digits = whole + frac;
  TBcd r;
  r.Precision = static_cast<Byte>(digits.size());
  r.SignSpecialPlaces = static_cast<Byte>(frac.size()) | (negative ? 0x80 : 0);
  for (size_t k = 0; k < digits.size(); ++k) {
    Byte d = static_cast<Byte>(digits[k] - '0');
    r.Fraction[k / 2] |= (k % 2 == 0) ? static_cast<Byte>(d << 4) : d;
  }
  Value = r;
  return true;
}

TBcd StrToBcd(const String& Text) {
  TBcd r;
  if (!TryStrToBcd(Text, r)) throw EConvertError("'" + Text + "' is not a valid BCD value");
  return r;
}

String BcdToStr(const TBcd& Value) {
  String whole, frac;
  bool negative;
  Normalized(Value, whole, frac, negative);
  String s = (negative ? "-" : "") + (whole.empty() ? String("0") : whole);
  if (!frac.empty()) s += DecimalSeparator + frac;
  return s;
}

// 1234.5 is written as 1.23450000000000e+03, so the point goes after four digits; 0.05 has
// exponent -2 and gets one zero after "0.". Magnitudes from 1e64 up need more than 64 integer
// digits and raise EConvertError.
TBcd DoubleToBcd(double Value) {
  if (!std::isfinite(Value)) throw EConvertError("Invalid argument to BCD conversion");
  // Fifteen significant digits, as the double's text has them, placed by the exponent.
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::scientific, 14);
  String s(buf, written.ptr);
  size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  bool negative = s[0] == '-';
  String digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits += s[i];
  // digits = d.dddd: the point sits after exponent + 1 digits
  int point = exponent + 1;
  String text;
  if (point <= 0)
    text = "0." + String(static_cast<size_t>(-point), '0') + digits;
  else if (point >= static_cast<int>(digits.size()))
    text = digits + String(static_cast<size_t>(point) - digits.size(), '0');
  else
    text = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  TBcd r;
  if (!TryStrToBcd((negative ? "-" : "") + text, r)) throw EConvertError("Invalid argument to BCD conversion");
  return r;
}

double BcdToDouble(const TBcd& Value) {
  String whole, frac;
  bool negative;
  Normalized(Value, whole, frac, negative);
  // from_chars expects "." whatever the locale, so BcdToStr's text can't be used here.
  String s = (negative ? "-" : "") + (whole.empty() ? String("0") : whole) + (frac.empty() ? "" : "." + frac);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

int BcdCompare(const TBcd& A, const TBcd& B) {
  String wa, fa, wb, fb;
  bool na, nb;
  Normalized(A, wa, fa, na);
  Normalized(B, wb, fb, nb);
  // Zero carries no sign here, so differing signs settle the order.
  if (na != nb) return na ? -1 : 1;
  int magnitude;
  if (wa.size() != wb.size())
    magnitude = wa.size() < wb.size() ? -1 : 1;
  else if (int c = wa.compare(wb))
    magnitude = c < 0 ? -1 : 1;
  else {
    // Without trailing zeros, text order is numeric order for fractions: "5" sorts after "49", as
    // 0.5 exceeds 0.49.
    int c2 = fa.compare(fb);
    magnitude = c2 < 0 ? -1 : c2 > 0 ? 1 : 0;
  }
  return na ? -magnitude : magnitude;
}
