/*
 * Checks how Variant values convert, compare, hold arrays and carry custom types, and how dates
 * typed as text are read under several locales. Conversions depend on format settings shared by
 * the process, so a test first chooses a locale provider, then calls UpdateFormatSettings, and
 * only then converts. The fixture does this with an English provider for the general tests. The
 * date tests at the end switch provider and LC_ALL themselves and restore both before the settings
 * are refreshed a last time.
 */
#include "Variants.h"

#include "DateUtils.h"
#include "DecimalCommaLocale.h"
#include "FMTBcd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Gives each test English settings, whatever the machine uses. The provider is exchanged before
// the refresh in both methods, because the refresh takes its values from the current provider.
// This also undoes a test's own change to a setting such as DecimalSeparator.
class VariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
  }
  void TearDown() override {
    SetLocaleProvider(nullptr);
    UpdateFormatSettings();
  }
};

// Runs f and returns the message of the exception E it raises. Exceptions of another type pass
// through and fail the calling test, and "no error" matches none of the expected messages.
template <class E>
String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (E& e) {
    return e.Message();
  }
  return "no error";
}

TEST_F(VariantTest, ConversionsFollowTheClassLibraryRules) {
  struct Case {
    Variant value;
    TVarType to;
    String expected;  // VarToStr of the result
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14. Currency counts in
    // ten-thousandths, so the raw value 25000 is 2.5 and becomes 2, and "1234.56789" is rounded to
    // 1234.5679. True becomes -1 as an integer. Dates count days with the time as a fraction, so
    // 39969.5 is noon on 6/5/2009.
    TVarType type;
  } cases[] = {
      {Variant("12"), varInteger, "12", varInteger},
      {Variant(" 12.5 "), varInteger, "12", varInteger},  // halves go to even
      {Variant("13.5"), varInteger, "14", varInteger},
      {Variant(2.5), varInteger, "2", varInteger},
      {Variant(-3.5), varInt64, "-4", varInt64},
      {Variant(true), varInteger, "-1", varInteger},
      {Variant("True"), varBoolean, "True", varBoolean},
      {Variant("false"), varInteger, "0", varInteger},
      {Variant(int32_t(0)), varBoolean, "False", varBoolean},
      {Variant(), varInteger, "0", varInteger},
      {Variant(), varString, "", varString},
      {Variant(int32_t(200)), varWord, "200", varWord},
      {Variant(1.5), varString, "1.5", varString},
      {Variant(1e20), varString, "1E+20", varString},
      {Variant(0.1f), varString, "0.1", varString},
      {Variant(Currency(12.5)), varString, "12.5", varString},
      {Variant(Currency::FromRaw(25000)), varInteger, "2", varInteger},
      {Variant(Currency::FromRaw(35000)), varInteger, "4", varInteger},
      {Variant("1234.56789"), varCurrency, "1234.5679", varCurrency},
      {Variant(int64_t(5000000000)), varDouble, "5000000000", varDouble},
      {Variant("6/5/2009"), varDate, "6/5/2009", varDate},
      {Variant::FromDate(39969.5), varString, "6/5/2009 12:00:00 PM", varString},
      {Variant(int32_t(39969)), varDate, "6/5/2009", varDate},
      // numbers apart by blanks, points or dashes read in the locale's order
      {Variant("6 5 2009"), varDate, "6/5/2009", varDate},
      {Variant("6.5.2009"), varDate, "6/5/2009", varDate},
      {Variant("6-5-2009 12:00 PM"), varDate, "6/5/2009 12:00:00 PM", varDate},
  };
  for (const Case& c : cases) {
    Variant r = VarAsType(c.value, c.to);
    // The type is checked besides the text, since "12" would look the same as a string or as an
    // integer.
    EXPECT_EQ(r.VarType(), c.type) << c.expected;
    EXPECT_EQ(VarToStr(r), c.expected) << VarTypeAsText(c.value.VarType()) << " to " << VarTypeAsText(c.to);
  }
  EXPECT_EQ(VarToStr(Null()), "");
  // VarToStr shows Null as an empty text; only the Def form lets the caller choose another one.
  EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
  EXPECT_EQ(VarToDateTime(Variant("6/5/2009 2:07 PM")), EncodeDateTime(2009, 6, 5, 14, 7, 0, 0));
}

TEST_F(VariantTest, ConversionErrors) {
  struct Case {
    // Wrapped in a function so that the conversion runs inside ErrorOf's try block, not while the
    // table is built.
    std::function<void()> f;
    const char* message;
  } casts[] = {
      {[] { Variant("abc").AsInteger(); }, "Could not convert variant of type (String) into type (Integer)"},
      {[] { Null().AsInteger(); }, "Could not convert variant of type (Null) into type (Integer)"},
      {[] { VarToDateTime(Null()); }, "Could not convert variant of type (Null) into type (Date)"},
      {[] { VarToDateTime(Variant("6/45/2009")); }, "Could not convert variant of type (String) into type (Date)"},
      {[] { VarToDateTime(Variant("6 45")); }, "Could not convert variant of type (String) into type (Date)"},
      {[] { VarToDateTime(Variant("6.45.2009")); }, "Could not convert variant of type (String) into type (Date)"},
      {[] { Variant("1.5.2").AsDouble(); }, "Could not convert variant of type (String) into type (Double)"},
      {[] { Variant("maybe").AsBoolean(); }, "Could not convert variant of type (String) into type (Boolean)"},
      {[] { VarAsType(Variant::FromOleStr("x"), varCurrency); },
       "Could not convert variant of type (OleStr) into type (Currency)"},
      {[] { VarArrayOf({1, 2}).AsInteger(); }, "Could not convert variant of type (Array Variant) into type (Integer)"},
  };
  for (const Case& c : casts) EXPECT_EQ(ErrorOf<EVariantTypeCastError>(c.f), c.message);

  // Here the source is a proper number that the target type cannot hold, such as 70000 for a
  // Smallint ending at 32767. That raises a different class from a value that cannot be read at
  // all.
  Case overflows[] = {
      {[] { VarAsType(Variant(int32_t(70000)), varSmallint); },
       "Overflow while converting variant of type (Integer) into type (Smallint)"},
      {[] { VarAsType(Variant(int32_t(-1)), varByte); },
       "Overflow while converting variant of type (Integer) into type (Byte)"},
      {[] { Variant(1e30).AsInteger(); }, "Overflow while converting variant of type (Double) into type (Integer)"},
      {[] { Variant(int64_t(5000000000)).AsInteger(); },
       "Overflow while converting variant of type (Int64) into type (Integer)"},
  };
  for (const Case& c : overflows) EXPECT_EQ(ErrorOf<EVariantOverflowError>(c.f), c.message);
  // Both are variant errors.
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
}

TEST_F(VariantTest, NumbersAsTextFollowTheLocaleSeparator) {
  DecimalSeparator = ',';
  EXPECT_EQ(VarToStr(Variant(1.5)), "1,5");
  EXPECT_EQ(Variant("2,5").AsDouble(), 2.5);
  // Once the comma is the separator the point is refused, neither skipped nor taken for a
  // thousands mark.
  EXPECT_THROW(Variant("2.5").AsDouble(), EVariantTypeCastError);
  EXPECT_EQ(VarToStr(Variant(Currency(0.25))), "0,25");
}

// The separator is the settings' own, whatever the process's locale: under a decimal comma the
// texts come out and read back as under the C locale.
TEST_F(VariantTest, NumbersAsTextDoNotFollowTheProcessLocale) {
  const std::function<String()> texts[] = {
      [] { return VarToStr(Variant(1.5)); },
      [] { return VarToStr(Variant(-1234567.125)); },
      [] { return VarToStr(Variant(2.5e-12)); },
      [] { return VarToStr(Variant(Variant("0.75").AsDouble())); },
      [] { return BcdToStr(DoubleToBcd(1.25)); },
      [] { return BcdToStr(DoubleToBcd(-0.000123456789012345)); },
      [] { return FloatToStr(BcdToDouble(StrToBcd("2.5"))); },
  };
  std::vector<String> plain;
  // Has to run before the comma locale is created, to give the texts for comparison.
  for (const auto& text : texts) plain.push_back(text());
  DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(texts[i](), plain[i]) << "case " << i << " under " << comma.Name();
  EXPECT_EQ(plain[0], "1.5");
  EXPECT_EQ(plain[6], "2.5");
}

TEST_F(VariantTest, ComparisonsWithNullEmptyTextsAndNumbers) {
  EXPECT_TRUE(Null() == Null());
  EXPECT_FALSE(Null() == Variant(int32_t(0)));
  EXPECT_TRUE(Null() < Variant(int32_t(-5)));  // Null is below every value
  // An unassigned variant equals both zero and the empty text when compared by operator, unlike
  // Null, which differs from zero.
  EXPECT_TRUE(Variant() == Variant(int32_t(0)));
  EXPECT_TRUE(Variant() == Variant(""));
  EXPECT_TRUE(Variant("10") == Variant(int32_t(10)));  // a text against a number: as numbers
  EXPECT_TRUE(Variant("9") < Variant(int32_t(10)));
  // Between two texts the characters decide, and '9' comes after '1'. Against the integer 10 the
  // same "9" is read as a number and is the smaller one.
  EXPECT_TRUE(Variant("9") > Variant("10"));           // two texts: as texts
  EXPECT_TRUE(Variant("abc") < Variant("abd"));
  EXPECT_TRUE(Variant(int32_t(1)) < Variant(2.5));
  EXPECT_TRUE(Variant(Currency(2.5)) == Variant(2.5));
  EXPECT_TRUE(Variant(int64_t(5000000000)) > Variant(int32_t(7)));
  EXPECT_TRUE(Variant(false) < Variant(true));
  // A text that is no number raises when compared with one, instead of counting as unequal. Code
  // comparing variants of unknown content must expect this.
  EXPECT_THROW((void)(Variant("abc") == Variant(int32_t(1))), EVariantTypeCastError);
  EXPECT_THROW((void)(VarArrayOf({1}) == Variant(int32_t(1))), EVariantInvalidOpError);

  // VarCompareValue is stricter than the operators: Null against a value is just not equal, though
  // < puts Null first, and an unassigned variant no longer equals 0.
  EXPECT_EQ(VarCompareValue(Null(), Variant(int32_t(1))), vrNotEqual);
  EXPECT_EQ(VarCompareValue(Variant(), Variant()), vrEqual);
  EXPECT_EQ(VarCompareValue(Variant(), Variant(int32_t(0))), vrNotEqual);
  EXPECT_EQ(VarCompareValue(Variant(int32_t(1)), Variant(int32_t(2))), vrLessThan);
  EXPECT_EQ(VarCompareValue(Variant("b"), Variant("a")), vrGreaterThan);
  EXPECT_TRUE(VarSameValue(Null(), Null()));
  EXPECT_FALSE(VarSameValue(Variant(), Variant(int32_t(0))));
  EXPECT_TRUE(VarIsNumeric(Variant(Currency(1.0))));
  // Only the type counts, not whether the text could be read as a number.
  EXPECT_FALSE(VarIsNumeric(Variant("1")));
  EXPECT_TRUE(VarIsOrdinal(Variant(true)));
}

TEST_F(VariantTest, ArraysHaveBoundsValueCopiesAndTypedElements) {
  // Both bounds are included, so this array has the three elements 5, 6 and 7. Dimensions are
  // numbered from 1 in the calls below.
  Variant a = VarArrayCreate({{5, 7}}, varVariant);
  EXPECT_EQ(VarTypeAsText(a.VarType()), "Array Variant");
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 5);
  EXPECT_EQ(VarArrayHighBound(a, 1), 7);
  a.PutElement({5}, "five");
  a.PutElement({6}, 6);
  a.PutElement({7}, VarArrayOf({1, 2}));
  EXPECT_EQ(VarToStr(a[5]), "five");
  // The inner array made by VarArrayOf starts at 0, so index 1 is its second element.
  EXPECT_EQ(a[7][1].AsInteger(), 2);
  EXPECT_TRUE(VarIsEmpty(VarArrayCreate({{0, 0}}, varVariant)[0]));
  EXPECT_THROW(a[8], EVariantBadIndexError);
  // The number of indexes must match the number of dimensions, even when the first one is in
  // range.
  EXPECT_THROW(a.GetElement({5, 1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayHighBound(a, 2), EVariantBadIndexError);

  Variant copy = a;
  a.PutElement({6}, 60);
  EXPECT_EQ(copy[6].AsInteger(), 6);  // a copy keeps its values
  EXPECT_EQ(a[6].AsInteger(), 60);

  Variant ints = VarArrayCreate({{0, 1}, {0, 2}}, varInteger);
  // A typed array converts on storing: the text "12" is kept as an Integer, and a text that cannot
  // be converted is refused right here, not on reading. Elements never written read as 0.
  ints.PutElement({1, 2}, "12");
  EXPECT_EQ(ints.GetElement({1, 2}).VarType(), varInteger);
  EXPECT_EQ(ints.GetElement({1, 2}).AsInteger(), 12);
  EXPECT_EQ(ints.GetElement({0, 0}).AsInteger(), 0);
  EXPECT_THROW(ints.PutElement({0, 0}, "x"), EVariantTypeCastError);
  // With a low bound of 0, a high bound of -1 means no elements, so a loop from low to high does
  // not run.
  EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
}

// A custom type as the editors define them: a value in hundredths shown as text.
class THundredths : public TCustomVarValue {
public:
  explicit THundredths(Int64 v) : Value(v) {}
  // The amount times 100: 1250 stands for 12.5.
  Int64 Value;
};

// Connects THundredths to the variant routines. Make wraps a value under the type code of this
// object, Of takes it out again, and the two casts go through Double, so the usual rounding and
// text rules apply to custom values too.
class THundredthsType : public TCustomVariantType {
public:
  Variant Make(Int64 v) const { return Variant::FromCustom(VarType(), std::make_shared<THundredths>(v)); }
  // The cast is not checked, so v must hold a value made by this type.
  static Int64 Of(const Variant& v) { return static_cast<const THundredths*>(v.CustomValue())->Value; }
  Variant CastTo(const Variant& Source, TVarType AVarType) const override {
    // 1250 becomes 12.5, and VarAsType does the rest: "12.5" as text, or 12 as an Integer, since
    // halves go to even.
    double d = static_cast<double>(Of(Source)) / 100;
    return VarAsType(Variant(d), AVarType);
  }
  Variant CastFrom(const Variant& Source) const override {
    // Rounds instead of cutting, because the product may land just below the whole number meant.
    // "3.25" arrives as 3.25 and is stored as 325.
    return Make(static_cast<Int64>(std::llround(Source.AsDouble() * 100)));
  }
  bool IsNumeric() const override { return true; }
  String TypeName() const override { return "Hundredths"; }
};

TEST_F(VariantTest, CustomTypesConvertAndCompareThroughTheirType) {
  // Declared outside the block so that the code can still be looked up after the type object is
  // gone.
  TVarType code;
  {
    THundredthsType type;
    code = type.VarType();
    EXPECT_GE(code, varFirstCustom);
    EXPECT_EQ(FindCustomVariantType(code), &type);
    // Declared after type and so destroyed before it: no variant of this type outlives the object
    // that handles it.
    Variant v = type.Make(1250);
    EXPECT_TRUE(VarIsCustom(v));
    EXPECT_TRUE(VarIsNumeric(v));
    EXPECT_EQ(VarToStr(v), "12.5");
    EXPECT_EQ(v.AsInteger(), 12);
    EXPECT_TRUE(v == Variant(12.5));
    EXPECT_TRUE(v < Variant(int32_t(13)));
    // The target is a custom code, so VarAsType has to go through CastFrom.
    Variant back = VarAsType(Variant("3.25"), code);
    EXPECT_EQ(THundredthsType::Of(back), 325);
    EXPECT_EQ(VarTypeAsText(code), "Hundredths");
  }
  EXPECT_EQ(FindCustomVariantType(code), nullptr);  // gone with its type
}

}  // namespace
namespace {

// Under a German desktop a typed date converts with blanks for its separators or a month named in
// words, as the system's own conversion takes it.
TEST(VariantGermanDates, BlanksAndMonthNamesConvert) {
  DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  setenv("LC_ALL", german.Name().c_str(), 1);
  // Without a provider the settings come from the system's locale, which LC_ALL now names; hence
  // the variable is set first and the settings are refreshed after both. The earlier provider is
  // kept to be put back.
  auto previous = SetLocaleProvider(nullptr);
  UpdateFormatSettings();
  struct Case {
    const char* Text;
    int Year, Month, Day, Hour;
  } cases[] = {
      {"5 3 2024", 2024, 3, 5, 0},     {"5. M\xC3\xA4rz 2024", 2024, 3, 5, 0}, {"m\xC3\xA4rz 5, 2024", 2024, 3, 5, 0},
      {"5 3 2024 10:30", 2024, 3, 5, 10},      {"12 Dez 2023", 2023, 12, 12, 0},
  };
  for (const Case& c : cases) {
    try {
      const TDateTime value = VarToDateTime(Variant(String(c.Text)));
      // Compared as text down to the hour, since a fraction such as 10/24 has no exact binary form
      // and the two sums might differ in the last bits.
      EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh", value),
                FormatDateTime("yyyy-mm-dd hh", EncodeDate(c.Year, c.Month, c.Day) + c.Hour / 24.0))
          << c.Text;
    } catch (Exception& e) {
      ADD_FAILURE() << c.Text << ": " << e.Message();
    }
  }
  EXPECT_THROW(VarToDateTime(Variant(String("5 Quark 2024"))), EVariantTypeCastError);
  // Provider and LC_ALL must both be back before the refresh, or the German settings would stay in
  // force for later tests.
  SetLocaleProvider(std::move(previous));
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
  UpdateFormatSettings();
}

}  // namespace

namespace {

// A locale that writes the year first, with dashes.
class YearFirstLocale : public TEnglishLocaleProvider {
public:
  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override {
    // Callers may add the flag LOCALE_RETURN_NUMBER to an item, so it is masked out before the
    // comparison. Items not handled here, month names among them, keep their English values.
    switch (item & ~LOCALE_RETURN_NUMBER) {
      case LOCALE_SSHORTDATE: value = "yyyy-MM-dd"; return true;
      case LOCALE_SDATE: value = "-"; return true;
      default: return TEnglishLocaleProvider::LocaleInfo(locale, item, value);
    }
  }
};

// A day and a month typed without a year fall in the current year, in each locale's own order and
// with its month names; what is no day of a month stays refused.
TEST(VariantDatesWithoutAYear, TakeTheCurrentYear) {
  DecimalCommaLocale german;
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  struct Case {
    const char* Text;
    int Month, Day, Hour;  // month 0: refused
  };
  struct Locale {
    const char* Name;  // a POSIX locale, or null for the provider below
    // A factory rather than an object, because SetLocaleProvider takes over the provider it is
    // given. When empty, the system's locale is used.
    std::function<std::unique_ptr<TLocaleProvider>()> Provider;
    std::vector<Case> Cases;
  };
  // The order of the two numbers follows the locale: "17 12" is refused in English, where 17 would
  // be the month, but is 17 December in German. A month name settles it, so "17 Dec" and "Dec 17"
  // both work. A month with only a year, or a single number, is not enough. Where the German
  // locale is not installed its name is left empty.
  const Locale locales[] = {
      {nullptr, [] { return std::make_unique<TEnglishLocaleProvider>(); },
       {{"12/17", 12, 17, 0}, {"12 17", 12, 17, 0}, {"12-17", 12, 17, 0}, {"Dec 17", 12, 17, 0},
        {"december 17", 12, 17, 0}, {"17 Dec", 12, 17, 0}, {"12/17/", 12, 17, 0}, {"12 17 10:30", 12, 17, 10},
        {"Dec 2024", 0, 0, 0}, {"17 12", 0, 0, 0}, {"12 32", 0, 0, 0}, {"Quark 17", 0, 0, 0}, {"12", 0, 0, 0}}},
      {german.Active() ? german.Name().c_str() : "", nullptr,
       {{"17.12", 12, 17, 0}, {"17.12.", 12, 17, 0}, {"17 12", 12, 17, 0}, {"17. Dezember", 12, 17, 0},
        {"17. Dez.", 12, 17, 0}, {"Dez 17", 12, 17, 0}, {"5. M\xC3\xA4rz", 3, 5, 0}, {"17.12. 10:30", 12, 17, 10},
        {"12.17.", 0, 0, 0}, {"17.", 0, 0, 0}}},
      {nullptr, [] { return std::make_unique<YearFirstLocale>(); },
       {{"12-17", 12, 17, 0}, {"12 17", 12, 17, 0}, {"17 Dec", 12, 17, 0}, {"Dec 17", 12, 17, 0},
        {"17-12", 0, 0, 0}}},
  };
  for (const Locale& l : locales) {
    // Passes over the German block when that locale is not there. A null name is something else, a
    // block with its own provider, and has to be tested before the pointer is read.
    if (l.Name && !*l.Name) continue;
    if (l.Name) setenv("LC_ALL", l.Name, 1);
    auto previous = SetLocaleProvider(l.Provider ? l.Provider() : nullptr);
    UpdateFormatSettings();
    Word year, month, day;
    // The expected year is taken from today's date, as the conversion should do, so the table does
    // not age.
    DecodeDate(Date(), year, month, day);
    for (const Case& c : l.Cases) {
      // Adds the locale and the text to any failure below, because the same text appears in
      // several blocks with different results.
      SCOPED_TRACE(std::string(l.Name ? l.Name : "provider") + ": " + c.Text);
      const Variant text{String(c.Text)};
      if (!c.Month) {
        EXPECT_THROW(VarToDateTime(text), EVariantTypeCastError);
        continue;
      }
      try {
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh", VarToDateTime(text)),
                  FormatDateTime("yyyy-mm-dd hh", EncodeDate(year, c.Month, c.Day) + c.Hour / 24.0));
      } catch (Exception& e) {
        ADD_FAILURE() << e.Message();
      }
    }
    // Restored after each block, so the next one starts from the original provider and LC_ALL.
    SetLocaleProvider(std::move(previous));
    if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    UpdateFormatSettings();
  }
  // Placed last so that the other two blocks run even without the German locale; the skip then
  // reports only what was left out.
  if (!german.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
}

}  // namespace
