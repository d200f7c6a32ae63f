/*
 * Checks how variants are stored in a stream as a one-byte tag followed by its data, and how
 * variants are compared and classified. Written and ReadFrom pass values through a memory stream,
 * so tests can compare exact bytes, make round trips or feed in damaged data. Values that cannot
 * be stored are expected to raise EWriteError, and unreadable bytes EReadError. The fixture fixes
 * the locale, because conversions between numbers and text depend on shared format settings.
 */
#include "cxVariants.h"

#include "FMTBcd.h"
#include "DateUtils.h"
#include "Nls.h"
#include "SqlTimSt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class TaggedVariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    // The format settings are refreshed after each change of provider; until then they would still
    // reflect the previous locale.
    UpdateFormatSettings();
  }
  void TearDown() override {
    SetLocaleProvider(nullptr);
    UpdateFormatSettings();
  }
};

std::vector<Byte> Written(const Variant& v) {
  TMemoryStream s;
  WriteTaggedVariant(&s, v);
  // The memory belongs to the stream, which ends with this function, so the bytes are copied out.
  const Byte* p = static_cast<const Byte*>(s.Memory());
  return std::vector<Byte>(p, p + s.Size());
}

Variant ReadFrom(const std::vector<Byte>& bytes) {
  TMemoryStream s;
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  // Writing leaves the position at the end; without the rewind the reader would find nothing.
  s.SetPosition(0);
  return ReadTaggedVariant(&s);
}

// Catches only EReadError. Any other exception passes through and fails the test, so damaged input
// has to end in this one kind of error.
String ReadErrorOf(const std::vector<Byte>& bytes) {
  try {
    ReadFrom(bytes);
  } catch (EReadError& e) {
    return e.Message();
  }
  return "no error";
}

// Bits are compared because == cannot do it: -0.0 equals 0.0, and a NaN does not even equal
// itself.
uint64_t BitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

TEST_F(TaggedVariantTest, IntegersTakeTheSmallestTag) {
  struct Case {
    Variant value;
    std::vector<Byte> bytes;
    TVarType readAs;
  };
  // The value decides the tag, not the variant's own type. Numbers are stored low byte first: 1000
  // is 0x03E8 and becomes E8 03. 200 is over 127, the limit of a signed byte, and takes two bytes.
  // 4294967295 is over the signed 32-bit limit and takes eight, so unsigned types come back as
  // wider signed ones.
  const Case cases[] = {
      {Variant(int32_t(100)), {2, 100}, varShortInt},
      {Variant(int32_t(-128)), {2, 0x80}, varShortInt},
      {Variant(int32_t(1000)), {3, 0xE8, 0x03}, varSmallint},
      {Variant(int32_t(100000)), {4, 0xA0, 0x86, 0x01, 0x00}, varInteger},
      {Variant(int64_t(5000000000)), {19, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0, 0, 0}, varInt64},
      {Variant(uint16_t(200)), {3, 200, 0}, varSmallint},
      {Variant(uint32_t(4294967295u)), {19, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, varInt64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.value), c.bytes) << VarToStr(c.value);
    Variant back = ReadFrom(c.bytes);
    EXPECT_EQ(back.VarType(), c.readAs) << VarToStr(c.value);
    EXPECT_EQ(back.RawInt(), c.value.RawInt());
  }
}

TEST_F(TaggedVariantTest, EveryTagRoundTrips) {
  struct Case {
    Variant value;
    Byte tag;
    TVarType readAs;
  };
  // The two Booleans differ in the tag itself. Text has two tags, by length, but both read back as
  // varString.
  const Case cases[] = {
      {Null(), 0, varNull},
      {Variant(), 13, varEmpty},
      {Variant(false), 8, varBoolean},
      {Variant(true), 9, varBoolean},
      {Variant(2.5f), 15, varSingle},
      {Variant(3.125), 5, varDouble},
      {Variant(Currency::FromRaw(-123456789)), 16, varCurrency},
      {Variant::FromDate(45000.75), 17, varDate},
      {Variant("short"), 6, varString},
      {Variant(String(300, 'x')), 12, varString},
      {Variant::FromOleStr("wide \xF0\x9F\x8E\xAC text"), 18, varOleStr},
  };
  for (const Case& c : cases) {
    std::vector<Byte> bytes = Written(c.value);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], c.tag) << VarTypeAsText(c.value.VarType());
    Variant back = ReadFrom(bytes);
    EXPECT_EQ(back.VarType(), c.readAs);
    EXPECT_EQ(VarToStr(back), VarToStr(c.value));
    EXPECT_TRUE(VariantsEqual(back, c.value)) << VarTypeAsText(c.value.VarType());
  }
  EXPECT_EQ(ReadFrom(Written(Variant(true))).RawInt(), -1);  // the all-ones Boolean
  // A character beyond the basic plane is written as a surrogate pair and counts two units.
  std::vector<Byte> wide = Written(Variant::FromOleStr("a\xF0\x9F\x8E\xAC"));
  // The count 3 takes four bytes. U+1F3AC less 0x10000 is 0xF3AC; its upper ten bits give D83C and
  // its lower ten DFAC, each stored low byte first.
  EXPECT_EQ(wide, (std::vector<Byte>{18, 3, 0, 0, 0, 'a', 0, 0x3C, 0xD8, 0xAC, 0xDF}));
  // 255 bytes stay short, 256 take the long form
  EXPECT_EQ(Written(Variant(String(255, 'a')))[0], 6);
  EXPECT_EQ(Written(Variant(String(256, 'a')))[0], 12);
}

// The custom types are not restored: a time stamp comes back as a plain date and a BCD number as
// its decimal text, so a reader has to convert them itself.
TEST_F(TaggedVariantTest, CustomTypesWriteAsDateAndText) {
  TSQLTimeStamp stamp;
  stamp.Year = 2020;
  stamp.Month = 1;
  stamp.Day = 2;
  Variant back = ReadFrom(Written(VarSQLTimeStampCreate(stamp)));
  EXPECT_EQ(back.VarType(), varDate);
  EXPECT_DOUBLE_EQ(back.RawDouble(), SQLTimeStampToDateTime(stamp));
  back = ReadFrom(Written(VarFMTBcdCreate(StrToBcd("-12.75"))));
  EXPECT_EQ(back.VarType(), varString);
  EXPECT_EQ(back.RawString(), "-12.75");
}

// Numbers written with a comma, the thousands grouped with points.
class CommaDecimalLocale : public TEnglishLocaleProvider {
public:
  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override {
    switch (item) {
      case LOCALE_SDECIMAL: value = ","; return true;
      case LOCALE_STHOUSAND: value = "."; return true;
      default: return TEnglishLocaleProvider::LocaleInfo(locale, item, value);
    }
  }
};

TEST_F(TaggedVariantTest, DecimalsAreWrittenWithAPointInEveryLocale) {
  for (const char* text : {"-12.75", "0.5", "1234567.125", "42"}) {
    // Set again in each round, since the round before ended in the English locale.
    SetLocaleProvider(std::make_unique<CommaDecimalLocale>());
    UpdateFormatSettings();
    const TBcd value = StrToBcd(text);
    std::vector<Byte> bytes = Written(VarFMTBcdCreate(value));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 6);
    // The tag and a one-byte length come first, so the text starts at byte 2.
    EXPECT_EQ(String(bytes.begin() + 2, bytes.end()), text);
    EXPECT_EQ(BcdCompare(VarToBcd(ReadFrom(bytes)), value), 0) << text << " read where it was written";
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
    // The same bytes are read under both locales, so a value stored on one system keeps its
    // meaning on another.
    EXPECT_EQ(BcdCompare(VarToBcd(ReadFrom(bytes)), value), 0) << text << " read in another locale";
  }
}

TEST_F(TaggedVariantTest, ExtendedPayloadKeepsEveryDouble) {
  // Covers both zeros, the smallest and the largest denormal, the largest finite double, both
  // infinities and a NaN, the values a widening conversion is most likely to get wrong.
  const double values[] = {0.0, -0.0, 1.0, -1.5, 5e-324, 2.2250738585072009e-308, 1.7976931348623157e308,
                           HUGE_VAL, -HUGE_VAL, std::nan(""), 0.1};
  for (double d : values) {
    Byte bytes[10];
    DoubleToExtendedBytes(d, bytes);
    EXPECT_EQ(BitsOf(ExtendedBytesToDouble(bytes)), BitsOf(d)) << d;
  }
  // 1.0 in the x87 layout: integer bit set, exponent 16383
  Byte one[10];
  DoubleToExtendedBytes(1.0, one);
  // Bytes 0 to 7 hold the mantissa, low byte first, and the last two the sign and exponent: 0x3FFF
  // is 16383, which stands for 2^0.
  EXPECT_EQ(std::vector<Byte>(one, one + 10), (std::vector<Byte>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
  // the smallest double denormal: 2^-1074, normalised in the wider exponent
  Byte tiny[10];
  DoubleToExtendedBytes(5e-324, tiny);
  EXPECT_EQ(tiny[7], 0x80);
  // 16383 - 1074 = 15309, or 0x3BCD. The wider exponent reaches this far down, so the mantissa
  // gets its top bit set, which a double denormal lacks.
  EXPECT_EQ(tiny[8] | (tiny[9] << 8), 16383 - 1074);
  // beyond the double range: infinity, keeping the sign
  Byte huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F - 1};
  // The exponent field 0x7EFF is 32511, or 2^16128 once 16383 is taken off. A double ends just
  // below 2^1024, so this finite number has to become infinity.
  EXPECT_EQ(ExtendedBytesToDouble(huge), HUGE_VAL);
  // The top bit of the last byte is the sign; the exponent stays the same.
  huge[9] |= 0x80;
  EXPECT_EQ(ExtendedBytesToDouble(huge), -HUGE_VAL);
}

TEST_F(TaggedVariantTest, ArraysComeBackFromZero) {
  // The lower bound is not kept in the stream: indexes 5 to 7 come back as 0 to 2, so code that
  // reads an array must not rely on the old indexes.
  Variant a = VarArrayCreate({{5, 7}}, varVariant);
  a.PutElement({5}, Variant(int32_t(1)));
  a.PutElement({6}, Variant("two"));
  a.PutElement({7}, VarArrayOf({Variant(3.5), Null()}));
  Variant back = ReadFrom(Written(a));
  ASSERT_TRUE(back.IsArray());
  EXPECT_EQ(back.LowBound(1), 0);
  EXPECT_EQ(back.HighBound(1), 2);
  EXPECT_EQ(back[0].RawInt(), 1);
  EXPECT_EQ(back[1].RawString(), "two");
  EXPECT_TRUE(back[2].IsArray());
  EXPECT_TRUE(VarIsNull(back[2][1]));
  // An empty array stays an array, with upper bound -1, and does not turn into Null or Empty.
  EXPECT_EQ(ReadFrom(Written(VarArrayCreate({{0, -1}}, varVariant))).HighBound(1), -1);

  Variant twoDims = VarArrayCreate({{0, 1}, {0, 1}}, varVariant);
  try {
    Written(twoDims);
    ADD_FAILURE() << "a two-dimensional array was written";
  } catch (EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
}

// What the writer puts out the reader takes back: arrays nested as deep as the reader allows
// round-trip, one level more is refused before anything is written, also deep inside an array.
TEST_F(TaggedVariantTest, NestingTheReaderRefusesIsNotWritten) {
  // Each round wraps the value so far as element 1 of a new array: nested(2) is ["x", ["x", 7]].
  // The loop below unwraps it the same way, through back[1].
  auto nested = [](int depth) {
    Variant v(int32_t(7));
    for (int i = 0; i < depth; ++i) v = VarArrayOf({Variant("x"), v});
    return v;
  };
  for (int depth : {1, MaxTaggedVariantNesting - 1, MaxTaggedVariantNesting}) {
    Variant back = ReadFrom(Written(nested(depth)));
    for (int i = 0; i < depth; ++i) {
      ASSERT_TRUE(back.IsArray()) << depth;
      // The element is copied into a new variant first, because assigning to back releases the
      // array that holds it.
      back = Variant(back[1]);
    }
    EXPECT_EQ(back.RawInt(), 7) << depth;
  }
  // The outer array adds one level to a value that is just within the limit. The excess sits
  // behind a harmless first element, so a check of the first elements alone would miss it.
  const Variant tooDeepInside = VarArrayOf({Variant(1), nested(MaxTaggedVariantNesting)});
  for (const Variant& tooDeep : {nested(MaxTaggedVariantNesting + 1), tooDeepInside}) {
    TMemoryStream s;
    try {
      WriteTaggedVariant(&s, tooDeep);
      ADD_FAILURE() << "nesting the reader refuses was written";
    } catch (EWriteError& e) {
      EXPECT_EQ(e.Message(), "Stream write error");
    }
    // Not even the tag or the first element may be out by then, or the stream would be left with
    // half a value.
    EXPECT_EQ(s.Size(), 0);
  }
}

TEST_F(TaggedVariantTest, DamagedStreamsGiveReadErrors) {
  std::vector<Byte> deep;
  // Each {1, 2, 1} is an array tag followed by its count, itself a tagged value: tag 2, value 1.
  // This makes 100000 arrays inside each other, enough to exhaust the stack of a recursive reader
  // that has no limit.
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {1, 2, 1});
  // Lengths and counts must be checked before anything is allocated or multiplied. 0x40000000
  // characters are 2^31 bytes, too many for a signed 32-bit size. The 64-bit count is 2^32, which
  // would become 0 if cut to 32 bits and pass for an empty array.
  const std::vector<std::vector<Byte>> cases = {
      {},                                   // nothing at all
      {7},                                  // unknown tags
      {10},
      {20},
      {255},
      {3, 1},                               // short payloads
      {5, 0, 0, 0},
      {6, 5, 'a', 'b'},                     // a length beyond the end
      {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},    // an oversized length
      {12, 0xFF, 0xFF, 0xFF, 0xFF},         // a negative length
      {18, 0x00, 0x00, 0x00, 0x40, 'a', 0}, // a character count past the end
      {18, 0xFF, 0xFF, 0xFF, 0xFF},
      {1, 4, 0xFF, 0xFF, 0xFF, 0x7F, 13},   // an array count beyond the bytes left
      {1, 2, 0xFF},                         // a negative array count
      {1, 19, 0, 0, 0, 0, 1, 0, 0, 0},      // a count beyond 32 bits
      {1, 6, 1, '1'},                       // a count that is not an integer
      deep,                                 // nesting without end
  };
  for (const auto& bytes : cases) EXPECT_EQ(ReadErrorOf(bytes), "Stream read error") << bytes.size();
  // Nesting up to the cap reads.
  std::vector<Byte> nested;
  for (int i = 0; i < MaxTaggedVariantNesting; ++i) nested.insert(nested.end(), {1, 2, 1});
  // Tag 13 is the innermost element. One more array put in front then exceeds the limit by exactly
  // one level.
  nested.push_back(13);
  EXPECT_TRUE(ReadFrom(nested).IsArray());
  nested.insert(nested.begin(), {1, 2, 1});
  EXPECT_EQ(ReadErrorOf(nested), "Stream read error");
}

TEST_F(TaggedVariantTest, UnpairedSurrogatesReadAsReplacement) {
  // A high surrogate without its partner becomes U+FFFD, and the "x" after it must survive instead
  // of being taken as the second half. The next line does the same with a lone low surrogate.
  EXPECT_EQ(ReadFrom({18, 2, 0, 0, 0, 0x3C, 0xD8, 'x', 0}).RawString(), "\xEF\xBF\xBDx");
  EXPECT_EQ(ReadFrom({18, 1, 0, 0, 0, 0xAC, 0xDF}).RawString(), "\xEF\xBF\xBD");
}

TEST_F(TaggedVariantTest, PlainFieldsRoundTrip) {
  TMemoryStream s;
  WriteByteValue(&s, 200);
  WriteInt16Value(&s, -2);
  WriteUInt16Value(&s, 65535);
  WriteInt32Value(&s, INT32_MIN);
  WriteInt64Value(&s, INT64_MAX);
  WriteCurrencyValue(&s, Currency::FromRaw(-5));
  WriteDateTimeValue(&s, 1.25);
  WriteExtendedValue(&s, -0.0);
  WriteLengthPrefixedText(&s, "abc");
  WriteLengthPrefixedWideText(&s, "\xC3\xA9\xF0\x9F\x8E\xAC");
  // The text takes 4 bytes of length and 3 of data. The wide text has 4 bytes of count and three
  // units of 2 bytes, one for the first character and a pair for the second, 10 in all.
  EXPECT_EQ(s.Size(), 1 + 2 + 2 + 4 + 8 + 8 + 8 + 10 + 7 + 10);
  s.SetPosition(0);
  EXPECT_EQ(ReadByteValue(&s), 200);
  EXPECT_EQ(ReadInt16Value(&s), -2);
  EXPECT_EQ(ReadUInt16Value(&s), 65535);
  EXPECT_EQ(ReadInt32Value(&s), INT32_MIN);
  EXPECT_EQ(ReadInt64Value(&s), INT64_MAX);
  EXPECT_EQ(ReadCurrencyValue(&s).Raw(), -5);
  EXPECT_EQ(ReadDateTimeValue(&s), 1.25);
  EXPECT_EQ(BitsOf(ReadExtendedValue(&s)), BitsOf(-0.0));
  EXPECT_EQ(ReadLengthPrefixedText(&s), "abc");
  EXPECT_EQ(ReadLengthPrefixedWideText(&s), "\xC3\xA9\xF0\x9F\x8E\xAC");
  // The reads above consumed the stream exactly, so one more byte is already past the end.
  EXPECT_THROW(ReadByteValue(&s), EReadError);
}

// A one-dimensional array of integers whose first index is low.
Variant Bounded(Integer low, std::initializer_list<int32_t> items) {
  // The upper bound is inclusive: low 5 with three items gives 5 to 7.
  Variant a = VarArrayCreate({{low, low + static_cast<Integer>(items.size()) - 1}}, varVariant);
  Integer i = low;
  for (int32_t item : items) a.PutElement({i++}, Variant(item));
  return a;
}

TEST_F(TaggedVariantTest, ComparisonRules) {
  struct Case {
    Variant a, b;
    int order;
  };
  // Empty sorts before Null, and Null before a value. For arrays the elements decide first, and
  // the difference in length counts only when the shared ones are equal: 3 elements against 5 give
  // -2, so callers should test the sign and not for -1. An array sorts after a single value,
  // whatever it contains.
  const Case cases[] = {
      {Variant(), Variant(), 0},
      {Variant(), Null(), -1},
      {Null(), Variant(), 1},
      {Null(), Variant(int32_t(5)), -1},
      {Variant(int32_t(5)), Null(), 1},
      {Null(), Null(), 0},
      {Variant(int32_t(1)), Variant(1.0), 0},
      {Variant(int32_t(2)), Variant(int32_t(3)), -1},
      {Variant("b"), Variant("a"), 1},
      {Variant("abc"), Variant(int32_t(5)), -1},  // a conversion error answers -1 both ways
      {Variant(int32_t(5)), Variant("abc"), -1},
      {VarArrayOf({Variant(int32_t(1)), Variant(int32_t(2)), Variant(int32_t(3))}),
       VarArrayOf({Variant(int32_t(1)), Variant(int32_t(2)), Variant(int32_t(3)), Variant(int32_t(4)), Variant(int32_t(5))}), -2},
      {VarArrayOf({Variant(int32_t(1)), Variant(int32_t(2))}), VarArrayOf({Variant(int32_t(1)), Variant(int32_t(3))}), -1},
      {VarArrayOf({Variant(int32_t(1))}), Variant(int32_t(9)), 1},
      {Variant(int32_t(9)), VarArrayOf({Variant(int32_t(1))}), -1},
      {Bounded(5, {1, 2, 3}), Bounded(5, {1, 2, 3}), 0},
      {Bounded(5, {1, 2, 3}), Bounded(5, {1, 2, 4}), -1},
      {Bounded(0, {1, 1, 1}), Bounded(1, {1, 1}), 1},  // same upper bound, one element more
      {Bounded(1, {1, 1}), Bounded(0, {1, 1, 1}), -1},
      {Bounded(1, {2, 1}), Bounded(0, {1, 1, 1}), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VariantOrder(c.a, c.b), c.order) << "case " << &c - cases;  // arrays have no text
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({Variant(int32_t(1))}), VarArrayOf({Variant(int32_t(1))})), 0);
}

TEST_F(TaggedVariantTest, SameValueAndClassification) {
  struct Same {
    Variant a, b;
    bool same;
  };
  // Values of different types may be the same: True matches the text "True", and 1 matches 1.0.
  // Null matches Null but not a value.
  const Same cases[] = {
      {Variant(true), Variant("True"), true}, {Null(), Null(), true},
      {Variant(false), Variant("True"), false}, {Variant(true), Null(), false},
      {Variant(int32_t(1)), Variant(1.0), true}, {Variant("x"), Variant("y"), false},
  };
  for (const Same& c : cases) EXPECT_EQ(SameVariantValue(c.a, c.b), c.same) << VarToStr(c.a) << " / " << VarToStr(c.b);

  TSQLTimeStamp stamp;
  stamp.Year = 2000;
  stamp.Month = stamp.Day = 1;
  EXPECT_TRUE(VariantIsDateTime(Variant::FromDate(1)));
  EXPECT_TRUE(VariantIsDateTime(VarSQLTimeStampCreate(stamp)));
  EXPECT_FALSE(VariantIsDateTime(Variant(1.0)));
  EXPECT_TRUE(VariantIsNumber(Variant(int8_t(1))));
  EXPECT_TRUE(VariantIsNumber(VarFMTBcdCreate(StrToBcd("1"))));
  // The type decides, not the content: text that reads as a number is still text.
  EXPECT_FALSE(VariantIsNumber(Variant("1")));
  // Null and zero-length text count as blank. A single space does not, and neither does an
  // unassigned variant, so callers that want to include that one must test for it separately.
  EXPECT_TRUE(VariantIsBlank(Null()));
  EXPECT_TRUE(VariantIsBlank(Variant("")));
  EXPECT_TRUE(VariantIsBlank(Variant::FromOleStr("")));
  EXPECT_FALSE(VariantIsBlank(Variant(" ")));
  EXPECT_FALSE(VariantIsBlank(Variant()));
}

}  // namespace
