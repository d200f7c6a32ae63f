/*
 * Orders, classifies and streams variants, and converts text and floating-point values to the byte
 * layouts the stream uses. For the tagged format, one pass checks array nesting, then a second
 * writes a type byte and payload per value, recursing into array elements; the reader switches on
 * that byte and recurses the same way. The plain field functions write no type byte, so a reader
 * must call them in the order the writer did. Counts taken from the stream are checked against the
 * bytes left before memory is allocated for them. No state is kept between calls except the
 * stream's own position.
 */
#include "cxVariants.h"

#include "DateUtils.h"
#include "FMTBcd.h"
#include "SqlTimSt.h"
#include "Utf8.h"

#include <cmath>
#include <cstring>

namespace {

// The noreturn mark lets a switch end in a call to this without a return value, and lets
// ReadTagged use its count without an initial value.
[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void WriteError() { throw EWriteError("Stream write error"); }

// Builds the value by shifts, least significant byte first, so the result does not depend on the
// host's byte order. The bytes 34 12 read as uint16_t give 0x1234.
template <typename T>
T ReadLE(TStream* s) {
  Byte b[sizeof(T)];
  s->ReadBuffer(b, sizeof(T));
  uint64_t u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
  T v;
  if constexpr (sizeof(T) == 1) {
    v = static_cast<T>(u);
  } else {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    // Narrowing to an integer of T's own size first makes the copy take exactly the bits read;
    // copying also keeps a float's bit pattern, where a cast would convert the number.
    U w = static_cast<U>(u);
    std::memcpy(&v, &w, sizeof(T));
  }
  return v;
}

template <typename T>
void WriteLE(TStream* s, T v) {
  uint64_t u = 0;
  std::memcpy(&u, &v, sizeof(T));
  Byte b[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<Byte>(u >> (8 * i));
  s->WriteBuffer(b, sizeof(T));
}

// Bytes between the position and the end; a count larger than this cannot be read.
Int64 BytesLeft(TStream* s) {
  Int64 left = s->Size() - s->Position();
  // A position beyond the end counts as nothing left, so only a zero count passes there.
  return left < 0 ? 0 : left;
}

// Refuses a negative or oversized count before the caller allocates for it. Dividing the bytes
// left, rather than multiplying the count, cannot overflow: with 5 bytes left and 2 per item, a
// count of 2 passes and 3 is refused.
void CheckCount(TStream* s, Int64 count, Int64 bytesEach) {
  if (count < 0 || count > BytesLeft(s) / bytesEach) ReadError();
}

String ReadBytes(TStream* s, Int64 count) {
  CheckCount(s, count, 1);
  String text(static_cast<size_t>(count), '\0');
  if (count) s->ReadBuffer(text.data(), static_cast<Integer>(count));
  return text;
}

}  // namespace

// Decodes UTF-8 into UTF-16 code units without ever failing: a byte that starts no valid sequence
// becomes one U+FFFD and decoding resumes at the very next byte. C0 80 therefore gives two U+FFFD.
std::vector<uint16_t> TextToWideUnits(const String& text) {
  std::vector<uint16_t> units;
  size_t i = 0, n = text.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    // The high bits of the lead byte give the sequence length. Zero marks a byte that cannot lead,
    // such as a stray continuation byte 80 to BF.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 1) {
      cp = b;
    } else if (len && i + len <= n) {
      // The mask keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
      // 0x07 for four.
      uint32_t v = b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (c & 0x3F);
      }
      // Smallest code point that needs each length, indexed by length. Anything below it is an
      // overlong form and is rejected, as are surrogates and values above U+10FFFF.
      static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= least[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
      else len = 1;
    } else {
      len = 1;
    }
    i += len;
    // Code points past the 16-bit range become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
    // whose top bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 | (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  return units;
}

namespace {

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
String FromUtf16(const std::vector<uint16_t>& units) {
  String text;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      // The low half was used up with the high one; without this step it would be met again as
      // unpaired and add a U+FFFD.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(text, 0xFFFD);
    } else {
      AppendUtf8(text, u);
    }
  }
  return text;
}

// The count is in 16-bit units, not bytes, hence two bytes each in the check.
String ReadWideUnits(TStream* s, Int64 count) {
  CheckCount(s, count, 2);
  std::vector<uint16_t> units(static_cast<size_t>(count));
  for (auto& u : units) u = ReadLE<uint16_t>(s);
  return FromUtf16(units);
}

void WriteWideUnits(TStream* s, const String& text) {
  // Converted before anything is written because the prefix holds the number of UTF-16 units,
  // which can differ from the UTF-8 length: "é" is two bytes but one unit.
  std::vector<uint16_t> units = TextToWideUnits(text);
  WriteLE<Integer>(s, static_cast<Integer>(units.size()));
  for (uint16_t u : units) WriteLE<uint16_t>(s, u);
}

bool IsIntegerType(TVarType t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

// Picks the smallest form that holds the value, whatever integer type it came from. 200 does not
// fit in a signed byte, so it goes out as tag 3 and the bytes C8 00. Array counts use this form
// too.
void WriteTaggedInteger(TStream* s, Int64 v) {
  if (v >= -128 && v <= 127) {
    WriteLE<Byte>(s, 2);
    WriteLE<int8_t>(s, static_cast<int8_t>(v));
  } else if (v >= -32768 && v <= 32767) {
    WriteLE<Byte>(s, 3);
    WriteLE<int16_t>(s, static_cast<int16_t>(v));
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    WriteLE<Byte>(s, 4);
    WriteLE<Integer>(s, static_cast<Integer>(v));
  } else {
    WriteLE<Byte>(s, 19);
    WriteLE<Int64>(s, v);
  }
}

// Up to 255 bytes the length fits in one byte after tag 6; from 256 on, tag 12 carries a four-byte
// length. The length counts bytes of the stored text, with no conversion.
void WriteTaggedString(TStream* s, const String& text) {
  if (text.size() <= 255) {
    WriteLE<Byte>(s, 6);
    WriteLE<Byte>(s, static_cast<Byte>(text.size()));
  } else {
    WriteLE<Byte>(s, 12);
    WriteLE<Integer>(s, static_cast<Integer>(text.size()));
  }
  if (!text.empty()) s->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

Variant ReadTagged(TStream* s, int depth) {
  Byte tag = ReadLE<Byte>(s);
  switch (tag) {
    case 0: return Null();
    case 1: {
      // Bounds the recursion on nested arrays. The outermost value has depth 0, and CheckNesting
      // makes the same test, so both must change together.
      if (depth >= MaxTaggedVariantNesting) ReadError();
      Int64 count;
      // The count is itself a tagged integer, as WriteTaggedInteger wrote it, so only the four
      // integer tags are accepted.
      switch (ReadLE<Byte>(s)) {
        case 2: count = ReadLE<int8_t>(s); break;
        case 3: count = ReadLE<int16_t>(s); break;
        case 4: count = ReadLE<int32_t>(s); break;
        case 19: count = ReadLE<int64_t>(s); break;
        default: ReadError();
      }
      CheckCount(s, count, 1);  // every element takes at least its tag byte
      // A count of 0 gives the bounds 0 to -1, an empty array, and the loop does not run.
      Variant result = VarArrayCreate({{0, static_cast<Integer>(count) - 1}}, varVariant);
      for (Integer i = 0; i < count; ++i) result.PutElement({i}, ReadTagged(s, depth + 1));
      return result;
    }
    case 2: return Variant(ReadLE<int8_t>(s));
    case 3: return Variant(ReadLE<int16_t>(s));
    case 4: return Variant(ReadLE<int32_t>(s));
    case 5: return Variant(ReadExtendedValue(s));
    case 6: return Variant(ReadBytes(s, ReadLE<Byte>(s)));
    case 8: return Variant(false);
    case 9: return Variant(true);
    case 12: return Variant(ReadBytes(s, ReadLE<Integer>(s)));
    case 13: return Variant();
    case 15: return Variant(ReadLE<float>(s));
    case 16: return Variant(Currency::FromRaw(ReadLE<Int64>(s)));
    case 17: return Variant::FromDate(ReadLE<double>(s));
    case 18: return Variant::FromOleStr(ReadWideUnits(s, ReadLE<Integer>(s)));
    case 19: return Variant(ReadLE<int64_t>(s));
    default: ReadError();
  }
}

}  // namespace

// ---- comparison and classification ----

int VariantOrder(const Variant& V1, const Variant& V2) {
  if (V1.IsArray() || V2.IsArray()) return CompareVariantArrays(V1, V2);
  return CompareScalarVariants(V1, V2);
}

// The high bound decides before any element is looked at: an array 0..0 holding 9 sorts below an
// array 0..1 holding 1. Elements go back through VariantOrder, so nested arrays compare the same
// way.
int CompareVariantArrays(const Variant& V1, const Variant& V2) {
  bool a1 = V1.IsArray(), a2 = V2.IsArray();
  if (a1 && !a2) return 1;
  if (!a1 && a2) return -1;
  if (!a1) return CompareScalarVariants(V1, V2);
  Integer high = V1.HighBound(1);
  if (int diff = high - V2.HighBound(1)) return diff;
  // Elements at the same place from each array's start (arrays read back start at 0).
  Integer low1 = V1.LowBound(1), low2 = V2.LowBound(1);
  // With equal high bounds, different low bounds mean different lengths. For 0..2 against 1..2,
  // two pairs are compared; if both are equal, the first array has one element over and the result
  // is 1.
  for (Integer i = 0; low1 + i <= high && low2 + i <= high; ++i)
    if (int c = VariantOrder(V1[low1 + i], V2[low2 + i])) return c;
  // Equal as far as the shorter goes: the one with elements left over is the greater.
  return low1 == low2 ? 0 : low1 < low2 ? 1 : -1;
}

int CompareScalarVariants(const Variant& V1, const Variant& V2) {
  // Empty is settled before the operators are used and sorts below everything else; Null comes
  // next, below the remaining values.
  bool e1 = VarIsEmpty(V1), e2 = VarIsEmpty(V2);
  if (e1 || e2) return e1 && e2 ? 0 : e1 ? -1 : 1;
  try {
    if (V1 == V2) return 0;
    if (VarIsNull(V1)) return -1;
    if (VarIsNull(V2)) return 1;
    return V1 < V2 ? -1 : 1;
  } catch (EVariantTypeCastError&) {
    // A failed cast counts as a difference, so VariantsEqual answers false instead of throwing.
    return -1;
  }
}

bool VariantsEqual(const Variant& V1, const Variant& V2) { return VariantOrder(V1, V2) == 0; }

// Differs from VariantsEqual only when one side is Boolean and neither is Null: both are then
// converted to strings and must match exactly. A value that cannot be converted is not the same.
bool SameVariantValue(const Variant& V1, const Variant& V2) {
  if (VarIsNull(V1) || VarIsNull(V2) || (V1.VarType() != varBoolean && V2.VarType() != varBoolean))
    return VariantsEqual(V1, V2);
  try {
    return VarAsType(V1, varString).RawString() == VarAsType(V2, varString).RawString();
  } catch (EVariantTypeCastError&) {
    return false;
  }
}

bool VariantIsDateTime(const Variant& V) { return V.VarType() == varDate || V.VarType() == VarSQLTimeStamp(); }

bool VariantIsNumber(const Variant& V) { return VarIsNumeric(V) || V.VarType() == VarFMTBcd(); }

// Only zero length counts for a string, so one made of spaces is not blank.
bool VariantIsBlank(const Variant& V) { return VarIsNull(V) || (VarIsStr(V) && V.RawString().empty()); }

// ---- tagged format ----

namespace {

// Arrays nested deeper than the reader takes are refused before a byte of them is written.
void CheckNesting(const Variant& Value, int depth) {
  if (!Value.IsArray()) return;
  // The format stores a single count per array, so an array with more than one dimension has no
  // way to be written.
  if (depth >= MaxTaggedVariantNesting || Value.DimCount() != 1) WriteError();
  for (Integer i = Value.LowBound(1), high = Value.HighBound(1); i <= high; ++i) CheckNesting(Value[i], depth + 1);
}

void WriteTagged(TStream* AStream, const Variant& Value) {
  if (Value.IsArray()) {
    Integer low = Value.LowBound(1), high = Value.HighBound(1);
    WriteLE<Byte>(AStream, 1);
    // Only the number of elements is stored, not the low bound: an array 5..7 is written with the
    // count 3 and reads back as 0..2.
    WriteTaggedInteger(AStream, static_cast<Int64>(high) - low + 1);
    for (Integer i = low; i <= high; ++i) WriteTagged(AStream, Value[i]);
    return;
  }
  TVarType t = Value.VarType();
  // Integer types are taken out first because their tag depends on the value, not the type.
  if (IsIntegerType(t)) return WriteTaggedInteger(AStream, Value.RawInt());
  switch (t) {
    case varEmpty: return WriteLE<Byte>(AStream, 13);
    case varNull: return WriteLE<Byte>(AStream, 0);
    case varSingle:
      WriteLE<Byte>(AStream, 15);
      return WriteLE<float>(AStream, static_cast<float>(Value.RawDouble()));
    case varDouble:
      WriteLE<Byte>(AStream, 5);
      return WriteExtendedValue(AStream, Value.RawDouble());
    case varCurrency:
      WriteLE<Byte>(AStream, 16);
      // The raw scaled integer is written, so no rounding takes place on the way out or back.
      return WriteLE<Int64>(AStream, Value.RawInt());
    case varDate:
      WriteLE<Byte>(AStream, 17);
      return WriteLE<double>(AStream, Value.RawDouble());
    case varOleStr:
      WriteLE<Byte>(AStream, 18);
      return WriteWideUnits(AStream, Value.RawString());
    case varBoolean: return WriteLE<Byte>(AStream, Value.RawInt() ? 9 : 8);
    case varString: return WriteTaggedString(AStream, Value.RawString());
    default: break;
  }
  // A timestamp has no tag of its own and shares the date tag, so it reads back as a date. The
  // conversion comes before the tag, so a failure leaves no lone tag behind.
  if (t == VarSQLTimeStamp()) {
    TDateTime date;
    try {
      date = VarToDateTime(Value);
    } catch (Exception&) {
      WriteError();
    }
    WriteLE<Byte>(AStream, 17);
    return WriteLE<double>(AStream, date);
  }
  // Types without a tag, decimals among them, are written as text and come back as strings.
  String text;
  try {
    if (t == VarFMTBcd()) {
      // A decimal is written with a point whatever the locale, so that any reader takes it back.
      text = BcdToStr(VarToBcd(Value));
      if (DecimalSeparator != '.')
        if (size_t at = text.find(DecimalSeparator); at != String::npos) text[at] = '.';
    } else {
      text = VarAsType(Value, varString).RawString();
    }
  } catch (Exception&) {
    WriteError();
  }
  WriteTaggedString(AStream, text);
}

}  // namespace

void WriteTaggedVariant(TStream* AStream, const Variant& Value) {
  // Must come first: WriteTagged makes no check of its own on depth or dimensions.
  CheckNesting(Value, 0);
  WriteTagged(AStream, Value);
}

Variant ReadTaggedVariant(TStream* AStream) { return ReadTagged(AStream, 0); }

// ---- plain fields ----

Byte ReadByteValue(TStream* AStream) { return ReadLE<Byte>(AStream); }
void WriteByteValue(TStream* AStream, Byte Value) { WriteLE(AStream, Value); }
int16_t ReadInt16Value(TStream* AStream) { return ReadLE<int16_t>(AStream); }
void WriteInt16Value(TStream* AStream, int16_t Value) { WriteLE(AStream, Value); }
Word ReadUInt16Value(TStream* AStream) { return ReadLE<Word>(AStream); }
void WriteUInt16Value(TStream* AStream, Word Value) { WriteLE(AStream, Value); }
Integer ReadInt32Value(TStream* AStream) { return ReadLE<Integer>(AStream); }
void WriteInt32Value(TStream* AStream, Integer Value) { WriteLE(AStream, Value); }
Int64 ReadInt64Value(TStream* AStream) { return ReadLE<Int64>(AStream); }
void WriteInt64Value(TStream* AStream, Int64 Value) { WriteLE(AStream, Value); }
Currency ReadCurrencyValue(TStream* AStream) { return Currency::FromRaw(ReadLE<Int64>(AStream)); }
void WriteCurrencyValue(TStream* AStream, Currency Value) { WriteLE<Int64>(AStream, Value.Raw()); }
TDateTime ReadDateTimeValue(TStream* AStream) { return ReadLE<double>(AStream); }
void WriteDateTimeValue(TStream* AStream, TDateTime Value) { WriteLE<double>(AStream, Value); }

double ReadExtendedValue(TStream* AStream) {
  Byte bytes[10];
  AStream->ReadBuffer(bytes, 10);
  return ExtendedBytesToDouble(bytes);
}

void WriteExtendedValue(TStream* AStream, double Value) {
  Byte bytes[10];
  DoubleToExtendedBytes(Value, bytes);
  AStream->WriteBuffer(bytes, 10);
}

String ReadLengthPrefixedText(TStream* AStream) { return ReadBytes(AStream, ReadLE<Integer>(AStream)); }

// The prefix counts bytes as held in the string, unlike the wide form below, which counts UTF-16
// units.
void WriteLengthPrefixedText(TStream* AStream, const String& Value) {
  WriteLE<Integer>(AStream, static_cast<Integer>(Value.size()));
  if (!Value.empty()) AStream->WriteBuffer(Value.data(), static_cast<Integer>(Value.size()));
}

String ReadLengthPrefixedWideText(TStream* AStream) { return ReadWideUnits(AStream, ReadLE<Integer>(AStream)); }

void WriteLengthPrefixedWideText(TStream* AStream, const String& Value) { WriteWideUnits(AStream, Value); }

// ---- 80-bit extended by bits: sign and 15-bit exponent (bias 16383), 64-bit mantissa with its
// integer bit explicit ----

void DoubleToExtendedBytes(double Value, Byte Bytes[10]) {
  uint64_t bits;
  std::memcpy(&bits, &Value, 8);
  uint16_t sign = static_cast<uint16_t>((bits >> 63) << 15);
  int exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint16_t exp80;
  uint64_t mant;
  if (exp == 0x7FF) {
    exp80 = 0x7FFF;
    // Infinity keeps only the integer bit, while a NaN also carries its fraction, shifted to the
    // top of the 63 bits below it.
    mant = (uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0 && frac == 0) {
    // Zero is the one case without the integer bit; the sign is still added later, so -0.0 is
    // kept.
    exp80 = 0;
    mant = 0;
  } else if (exp == 0) {
    int top = 63 - __builtin_clzll(frac);  // the highest set bit of the subnormal fraction
    // A subnormal double is frac x 2^-1074, which the wider exponent can hold as a normal number.
    // For the smallest, frac is 1 and top is 0, giving the exponent 15309 and a mantissa of just
    // the top bit.
    exp80 = static_cast<uint16_t>(top - 1074 + 16383);
    mant = frac << (63 - top);
  } else {
    exp80 = static_cast<uint16_t>(exp - 1023 + 16383);
    mant = (uint64_t(1) << 63) | (frac << 11);
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<Byte>(mant >> (8 * i));
  uint16_t se = sign | exp80;
  Bytes[8] = static_cast<Byte>(se);
  Bytes[9] = static_cast<Byte>(se >> 8);
}

double ExtendedBytesToDouble(const Byte Bytes[10]) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= static_cast<uint64_t>(Bytes[i]) << (8 * i);
  uint16_t se = static_cast<uint16_t>(Bytes[8] | (Bytes[9] << 8));
  bool negative = (se & 0x8000) != 0;
  int exp = se & 0x7FFF;
  double r;
  if (exp == 0x7FFF) {
    // The integer bit is dropped so that what is left tells infinity, with zero, from NaN.
    uint64_t payload = mant & ~(uint64_t(1) << 63);
    if (payload == 0) {
      r = HUGE_VAL;
    } else {
      uint64_t bits = (uint64_t(0x7FF) << 52) | (payload >> 11);
      // Shifting out 11 bits can leave a zero fraction, which would read as infinity.
      if ((bits & ((uint64_t(1) << 52) - 1)) == 0) bits |= uint64_t(1) << 51;  // stays a NaN
      std::memcpy(&r, &bits, 8);
    }
  } else {
    // mantissa x 2^(exp - bias - 63); the extended subnormals use the exponent 1
    r = std::ldexp(static_cast<double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
  }
  // The value is built without its sign, so zero and infinity get theirs here as well.
  return negative ? -r : r;
}
