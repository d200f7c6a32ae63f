// Extended-precision float texts: what converts and what does not, the locale's separator, the
// range past double, and the three formats with their switch to scientific notation.
#include "FloatText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 1e400 is beyond a double (about 1.8e308) but fits an 80-bit long double, while 1e5000 is beyond
// that too and must be refused. The test therefore needs a long double wider than a double.
TEST(FloatText, TextToFloatAcceptsNumbersOnly) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    long double value;
  } cases[] = {
      {"12.5", '.', true, 12.5L},       {" -0.25 ", '.', true, -0.25L},  {"+3", '.', true, 3.0L},
      {"1,5", ',', true, 1.5L},         {"1.5", ',', false, 0},          {"1e3", '.', true, 1000.0L},
      {"2E-2", '.', true, 0.02L},       {"1e", '.', false, 0},           {"", '.', false, 0},
      {".", '.', false, 0},             {"12a", '.', false, 0},          {"$12.50", '.', false, 0},
      {"1e400", '.', true, 1e400L},     {"1e5000", '.', false, 0},       {"--1", '.', false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long double v = -99;
    EXPECT_EQ(TextToFloat(c.text, v, c.separator), c.ok);
    // The comparison is exact, so the parser has to round to the same long double as the compiler
    // does for the literal.
    if (c.ok) EXPECT_EQ(v, c.value);
    else EXPECT_EQ(v, -99);  // untouched
  }
}

// Precision counts significant digits and is applied before the decimals: 123.456 with precision 4
// and 3 digits becomes 123.5, then "123.500". For ffExponent, digits is the least width of the
// exponent, so 2 gives E+03 and 0 gives E-1. A fixed number with more whole digits than the
// precision, such as 1e20 at 15, turns scientific. A negative value that rounds to zero loses its
// sign.
TEST(FloatText, FloatToStrFFormats) {
  struct Case {
    long double value;
    TFloatFormat format;
    Integer precision, digits;
    const char* text;
  } cases[] = {
      {0, ffGeneral, 15, 0, "0"},
      {1.5L, ffGeneral, 15, 0, "1.5"},
      {-1234.5L, ffGeneral, 15, 0, "-1234.5"},
      {0.0001L, ffGeneral, 15, 0, "0.0001"},
      {0.000001L, ffGeneral, 15, 0, "1E-6"},
      {1e20L, ffGeneral, 15, 0, "1E+20"},
      {123456L, ffGeneral, 4, 0, "1.235E+5"},
      {1.0L / 3, ffGeneral, 18, 0, "0.333333333333333333"},
      {2.0L / 3, ffGeneral, 5, 0, "0.66667"},
      {1e400L, ffGeneral, 15, 0, "1E+400"},
      {1234.5L, ffExponent, 4, 2, "1.235E+03"},
      {-0.5L, ffExponent, 3, 0, "-5.00E-1"},
      {0, ffExponent, 2, 2, "0.0E+00"},
      {1234.567L, ffFixed, 15, 2, "1234.57"},
      {-0.004L, ffFixed, 15, 2, "0.00"},
      {2.5L, ffFixed, 15, 0, "3"},
      {0.006L, ffFixed, 15, 2, "0.01"},
      {0.001L, ffFixed, 18, 2, "0.00"},
      {-0.006L, ffFixed, 15, 2, "-0.01"},
      {99.996L, ffFixed, 15, 2, "100.00"},
      {123.456L, ffFixed, 4, 3, "123.500"},
      {9.9999999L, ffGeneral, 3, 0, "10"},
      {1e20L, ffFixed, 15, 2, "1E+20"},
      {INFINITY, ffGeneral, 15, 0, "INF"},
      {-INFINITY, ffFixed, 15, 2, "-INF"},
      {NAN, ffExponent, 15, 2, "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text);
  }
  EXPECT_EQ(FloatToStrF(1.5L, ffGeneral, 15, 0, ','), "1,5");
  // 1.25 is exact in binary, so this is a true tie; rounding half to even would give "1,2".
  EXPECT_EQ(FloatToStrF(1.25L, ffFixed, 15, 1, ','), "1,3");  // half away from zero
}

// Pictures: placeholders, decimals, thousands, sections, literals and exponents.
TEST(FloatText, FormatFloatPictures) {
  // Semicolons part the picture into positive, negative and zero sections. The negative section
  // brings its own sign, so -1234.5 shows as ($1,234.50) with no minus. A 0 forces a digit and a #
  // does not: 7 under "000" is "007", 0.25 under "#.##" is ".25".
  struct Case {
    const char* format;
    long double value;
    const char* text;
  } cases[] = {
      {"0.00", 1234.5L, "1234.50"},           {"#,##0.00", 1234567.891L, "1,234,567.89"},
      {"0.##", 2.5L, "2.5"},                  {"0.##", 2.0L, "2"},
      {"#.##", 0.25L, ".25"},                 {"0", 2.5L, "3"},
      {"0.0", -1.25L, "-1.3"},                {"0.00", -0.001L, "0.00"},
      {"$,0.00;($,0.00)", 1234.5L, "$1,234.50"}, {"$,0.00;($,0.00)", -1234.5L, "($1,234.50)"},
      {"0.00;-0.00;'zero'", 0, "zero"},      {"0.00' EUR'", 3, "3.00 EUR"},
      {"0.00E+00", 1234.5L, "1.23E+03"},      {"0.0E-0", 0.05L, "5.0E-2"},
      {"", 0.1L, "0.1"},                      {"000", 7, "007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text);
  }
  // The picture keeps its comma and point whatever the locale; the last two arguments change only
  // the characters put out, the decimal one first.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, ',', '.'), "1.234,50");
}

}  // namespace
