/*
 * Checks SQL time stamps and decimal numbers, both on their own and wrapped in custom variants.
 * Values are converted to dates, doubles or text and back, then compared with ordinary variants.
 * The fixture pins an English locale so that texts do not depend on the machine.
 */
#include "DateUtils.h"
#include "FMTBcd.h"
#include "Nls.h"
#include "SqlTimSt.h"

#include <gtest/gtest.h>

namespace {

class CustomVariantsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Installing a provider is not enough: the format settings change when UpdateFormatSettings
    // reads it. TearDown repeats both steps to undo this for later tests.
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
  }
  void TearDown() override {
    SetLocaleProvider(nullptr);
    UpdateFormatSettings();
  }
};

TEST_F(CustomVariantsTest, TimeStampConvertsToAndFromDates) {
  TSQLTimeStamp stamp;
  stamp.Year = 2024;
  stamp.Month = 2;
  stamp.Day = 29;
  stamp.Hour = 13;
  stamp.Minute = 5;
  stamp.Second = 9;
  // Fractions count milliseconds here: 250 matches the last argument of EncodeDateTime below.
  stamp.Fractions = 250;
  Variant v = VarSQLTimeStampCreate(stamp);
  EXPECT_TRUE(VarIsCustom(v));
  TDateTime date = VarToDateTime(v);
  EXPECT_DOUBLE_EQ(date, EncodeDateTime(2024, 2, 29, 13, 5, 9, 250));
  TSQLTimeStamp back = DateTimeToSQLTimeStamp(date);
  EXPECT_EQ(std::make_tuple(back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second, back.Fractions),
            std::make_tuple(int16_t(2024), Word(2), Word(29), Word(13), Word(5), Word(9), Cardinal(250)));
  // A later date compares greater, whichever side holds the custom type.
  Variant later = Variant::FromDate(date + 1);
  EXPECT_TRUE(v < later);
  EXPECT_TRUE(later > v);
  EXPECT_EQ(VarToStr(v), VarToStr(Variant::FromDate(date)));

  TSQLTimeStamp bad = stamp;
  bad.Month = 13;
  EXPECT_THROW(SQLTimeStampToDateTime(bad), EConvertError);
}

TEST_F(CustomVariantsTest, DecimalTextsDoublesAndOrder) {
  struct Case {
    const char* text;
    const char* shown;
    double value;
  };
  // Text comes back normalised: leading zeros, trailing zeros of the fraction and the sign of a
  // zero disappear.
  const Case cases[] = {
      {"0", "0", 0.0},           {"-0.000", "0", 0.0},     {"12.50", "12.5", 12.5},
      {"-3.25", "-3.25", -3.25}, {"007", "7", 7.0},        {"0.001", "0.001", 0.001},
  };
  for (const Case& c : cases) {
    TBcd bcd = StrToBcd(c.text);
    EXPECT_EQ(BcdToStr(bcd), c.shown) << c.text;
    EXPECT_DOUBLE_EQ(BcdToDouble(bcd), c.value) << c.text;
  }
  // Large and small values are written out in full digits, never with an exponent, and "1e5" is
  // refused as input below.
  EXPECT_EQ(BcdToStr(DoubleToBcd(1e-5)), "0.00001");
  EXPECT_EQ(BcdToStr(DoubleToBcd(-2.5e20)), "-250000000000000000000");
  TBcd unused;
  for (const char* bad : {"", "-", "1.2.3", "abc", "1e5"}) EXPECT_FALSE(TryStrToBcd(bad, unused)) << bad;
  EXPECT_FALSE(TryStrToBcd(String(65, '9'), unused));

  struct Order {
    const char* a;
    const char* b;
    int expected;
  };
  // The order is by value and not by text: 10 is above 9, 1.5 equals 1.50, and -0 equals 0.
  const Order orders[] = {{"1", "2", -1},      {"10", "9", 1},   {"-10", "-9", -1}, {"1.5", "1.50", 0},
                          {"-1", "0.001", -1}, {"0", "-0", 0},   {"2.01", "2.1", -1}};
  for (const Order& o : orders) EXPECT_EQ(BcdCompare(StrToBcd(o.a), StrToBcd(o.b)), o.expected) << o.a << " " << o.b;

  Variant v = VarFMTBcdCreate(StrToBcd("12.5"));
  EXPECT_TRUE(VarIsNumeric(v));
  EXPECT_EQ(VarToStr(v), "12.5");
  EXPECT_DOUBLE_EQ(v.AsDouble(), 12.5);
  // The decimal stands on the left of an ordinary integer variant, so the comparison has to
  // convert between the types.
  EXPECT_TRUE(v < Variant(13));
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(int32_t(-42)))), "-42");
}

}  // namespace
