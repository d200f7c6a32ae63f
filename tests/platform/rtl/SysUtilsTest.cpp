/*
 * Checks the text, number, path, file and arithmetic routines of SysUtils against fixed inputs and
 * expected results. Several tests fill a local table and loop over it, adding the case's input to
 * the failure text so that a broken row can be found. Error cases call the routine inside a try
 * block, count a normal return as a failure and compare the exception's message word for word. The
 * temp folder test changes state of the whole process, TMPDIR and the system folder setting, and
 * so has to put it back before it ends.
 */
#include "SysUtils.h"

#include "DecimalCommaLocale.h"
#include "FloatText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace {

TEST(FormatTest, Directives) {
  int dummy = 0;
  struct Case {
    // Format runs while the table is built, so got already holds the result. An index moves the
    // argument position: "%1:s %0:s %s" takes argument 1, then 0, and the plain %s goes on with 1,
    // giving "b a b". A star reads the width or precision from the arguments: "%-*.*d" with 5, 3,
    // 9 makes "009" and pads it on the right to five characters. Halves round away from zero (2.25
    // becomes 2.3), and -0.0004 at three places loses its sign.
    String got, want;
  } cases[] = {
      {Format("%d items", {5}), "5 items"},
      {Format("%5d|%-5d|%.3d|%5.3d", {42, 42, 7, -7}), "   42|42   |007| -007"},
      {Format("%d", {INT64_MIN}), "-9223372036854775808"},
      {Format("%u %u", {-1, Int64(-1)}), "4294967295 18446744073709551615"},
      {Format("%x %.4x %X", {255, 10, -1}), "FF 000A FFFFFFFF"},
      {Format("%s-%s-%s", {"a", String("bc"), 'z'}), "a-bc-z"},
      {Format("%.2s|%6s|%-4s|", {"abcdef", "ab", "ab"}), "ab|    ab|ab  |"},
      {Format("%f %.1f %.0f %.3f", {1.0, 2.25, 2.5, -0.0004}), "1.00 2.3 3 0.000"},
      {Format("%e", {1.5}), "1.50000000000000E+000"},
      {Format("%.3e", {-1234.5}), "-1.23E+003"},
      {Format("%g %g %g", {0.5, 1e20, 123456.0}), "0.5 1E020 123456"},
      {Format("%n %.0n", {1234567.891, 999.5}), "1,234,567.89 1,000"},
      {Format("%m %m", {1234.5, -2.0}), "$1,234.50 ($2.00)"},
      {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {Format("%*d|%-*.*d", {4, 7, 5, 3, 9}), "   7|009  "},
      {Format("100%% %D", {1}), "100% 1"},
      {Format("no args"), "no args"},
      {Format("%s=%d", String("n"), 3), "n=3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(Format("%p", {static_cast<const void*>(nullptr)}), "0000000000000000");
  // The address changes from run to run, so only its length is checked: sixteen hex digits,
  // zero-padded like the null pointer above.
  EXPECT_EQ(Format("%p", {static_cast<const void*>(&dummy)}).size(), 16u);
}

TEST(FormatTest, BadDirectivesAndArguments) {
  const char* invalid[] = {"%d", "%s", "%f", "%q", "%", "%5"};
  for (const char* fmt : invalid) {
    String f = fmt;
    try {
      // The first three formats are sound but get an argument of the wrong kind; even %f refuses
      // the integer 3. The others get a plain integer, so what fails there is the directive
      // itself: an unknown letter, or a text that ends before its type letter.
      if (f == "%d")
        Format(f, {"text"});
      else if (f == "%s")
        Format(f, {3});
      else if (f == "%f")
        Format(f, {3});
      else
        Format(f, {1});
      ADD_FAILURE() << fmt;
    } catch (EConvertError& e) {
      EXPECT_EQ(e.Message(), "Format '" + f + "' invalid or incompatible with argument") << fmt;
    }
  }
  try {
    // The first %d uses up the only argument. Running out of arguments has its own message, apart
    // from the one for a wrong type.
    Format("%d %d", {1});
    ADD_FAILURE();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%d %d'");
  }
}

TEST(ConvertTest, IntegerTexts) {
  struct Case {
    const char* text;
    bool ok;
    // Hex texts are read as a 32-bit pattern, so "$FFFFFFFF" is -1, while "$100000000" needs 33
    // bits and is refused. Decimal texts must fit the signed range, so 2147483648 fails. Blanks
    // may lead but not trail.
    Integer value;
  } cases[] = {
      {"0", true, 0},       {"-17", true, -17},      {"+8", true, 8},           {"  12", true, 12},
      {"$1F", true, 31},    {"0x1f", true, 31},      {"$FFFFFFFF", true, -1},   {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},              {"2147483648", false, 0},  {"12 ", false, 0},
      {"", false, 0},       {"-", false, 0},         {"1.5", false, 0},         {"12abc", false, 0},
      {"$", false, 0},      {"$100000000", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a value that was not written shows up, and the same number serves
    // below as the default for refused texts.
    Integer v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
  }
  try {
    StrToInt("12abc");
    ADD_FAILURE();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12abc' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  // One above the largest Int64, so the default 5 comes back instead of a wrapped value.
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
  EXPECT_THROW(StrToInt64("x"), EConvertError);
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(Int64(1) << 40), "1099511627776");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum and cuts nothing off: -1 gives eight digits as an Integer and
  // sixteen as an Int64, though 2 were asked for.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-1), 2), "FFFFFFFFFFFFFFFF");
}

TEST(ConvertTest, FloatTexts) {
  struct Case {
    double value;
    // Texts carry at most 15 significant digits, which is why 1/3 stops after fifteen threes. The
    // exponent has neither a plus sign nor leading zeros.
    const char* text;
  } cases[] = {{0, "0"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"},
               {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
  EXPECT_DOUBLE_EQ(StrToFloat(" 1.5 "), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-2e3"), -2000);
  EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
  // The C library's strtod would take "inf" and "nan", and would read "1,5" up to the comma; here
  // the whole text must be a plain number with a point.
  const char* bad[] = {"", "1,5", "abc", "1e", "inf", "nan", "1.2.3", "--1"};
  for (const char* b : bad) {
    double v;
    EXPECT_FALSE(TryStrToFloat(b, v)) << b;
  }
  try {
    StrToFloat("1,5");
    ADD_FAILURE();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
}

// Number texts carry their own separator whatever the process's locale says: under a decimal
// comma they read exactly as under the C locale, and read back the same.
TEST(ConvertTest, NumberTextsDoNotFollowTheProcessLocale) {
  // Functions rather than finished texts, because each conversion has to run twice: once under the
  // starting locale and once under the decimal comma.
  const std::function<String()> texts[] = {
      [] { return FloatToStr(1.5); },
      [] { return FloatToStr(-2.0 / 3); },
      [] { return FloatToStr(1.5e-7); },
      [] { return Format("%.3f %g %e %n", {2.25, 0.125, 1.5, 1234.5}); },
      [] { return FloatToStrF(0.1L, ffGeneral, 18, 0, '.'); },
      [] { return FloatToStrF(1234.5678L, ffFixed, 18, 2, '.'); },
      [] { return FloatToStrF(-1.25L, ffExponent, 5, 2, ';'); },
      [] { return FormatFloat("#,##0.000", 1234.5678L); },
      [] { return FormatFloat("0.00E+00", 0.000123L); },
      [] { return FormatFloat("0.00E+00", 9.999L); },
      [] { return FloatToStr(StrToFloat("2.75")); },
      [] {
        long double v = 0;
        return TextToFloat("-12.5e1", v, '.') ? FloatToStrF(v, ffGeneral, 15, 0, '.') : String("none");
      },
  };
  std::vector<String> plain;
  // These reference texts must be made before the comma locale is set up on the next line;
  // afterwards both sides of the comparison would come from the same locale.
  for (const auto& text : texts) plain.push_back(text());
  DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(texts[i](), plain[i]) << "case " << i << " under " << comma.Name();
  // Comparing the two runs alone would pass if both were wrong in the same way, so two texts are
  // also checked against fixed values. The indexes count rows of the table above, and a row
  // inserted before them shifts them.
  EXPECT_EQ(plain[0], "1.5");
  EXPECT_EQ(plain[7], "1,234.568");
}

TEST(StringsTest, TrimCaseAndCompare) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  // The bytes C3 A9 are é in UTF-8. UpperCase changes ASCII letters only and leaves them alone;
  // AnsiUpperCase turns them into É, C3 89.
  EXPECT_EQ(UpperCase("abc\xC3\xA9"), "ABC\xC3\xA9");
  EXPECT_EQ(AnsiUpperCase("abc\xC3\xA9"), "ABC\xC3\x89");
  EXPECT_EQ(AnsiLowerCase("\xC3\x89X"), "\xC3\xA9x");
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareStr("abc", "ABC"), 0);
  EXPECT_EQ(AnsiCompareText("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), 0);
  // The Ansi order puts a before A before b, as a dictionary does. CompareStr goes by character
  // code, where A (65) comes before a (97), hence the opposite sign above.
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);
  EXPECT_LT(AnsiCompareStr("A", "b"), 0);
  EXPECT_GT(AnsiCompareStr("b", "A"), 0);
}

TEST(StringsTest, PosCopyReplaceQuote) {
  EXPECT_EQ(Pos("b", "abcb"), 2);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // Positions start at 1; an index of 0 is taken as 1 and the count stays 2. A count past the end
  // is cut off, and a negative one gives an empty text.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {}), "aXb-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {rfReplaceAll, rfIgnoreCase}), "a-b-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {rfIgnoreCase}), "a-bxc");
  // Text put in by a replacement is not searched again, otherwise this call would never end. Three
  // letters become six.
  EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
  EXPECT_EQ(StringReplace("abc", "", "x", {rfReplaceAll}), "abc");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  // Reading stops at the closing quote, so the tail is dropped, and the doubled quote inside
  // becomes one.
  EXPECT_EQ(AnsiDequotedStr("'it''s' tail", '\''), "it's");
}

TEST(PathTest, Parts) {
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    // The extension starts at the last dot of the file name alone: "/v.d/clip" has none, for its
    // dot belongs to the folder. The dir column is the path without its closing slash, except that
    // the root stays "/".
    const char* ext;
  } cases[] = {
      {"/v/a.b.mp4", "/v/", "/v", "a.b.mp4", ".mp4"},
      {"/v/clip", "/v/", "/v", "clip", ""},
      {"/v.d/clip", "/v.d/", "/v.d", "clip", ""},
      {"clip.avi", "", "", "clip.avi", ".avi"},
      {"/a", "/", "/", "a", ""},
      {"/x/y/", "/x/y/", "/x/y", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("/v/a.b.mp4", ".avi"), "/v/a.b.avi");
  EXPECT_EQ(ChangeFileExt("/v.d/clip", ".avi"), "/v.d/clip.avi");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
}

TEST(FileTest, CreateFindRenameDelete) {
  TempDir tmp;
  ASSERT_FALSE(tmp.Path().empty());
  String deep = tmp / "x/y/z";
  EXPECT_FALSE(DirectoryExists(deep));
  // Creates x and x/y on the way, and accepts a closing slash.
  EXPECT_TRUE(ForceDirectories(deep + "/"));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));  // a folder is no file
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  String f = tmp / "x/a.txt";
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before its size is read.
  std::ofstream(f) << "abc";
  EXPECT_TRUE(FileExists(f));
  EXPECT_EQ(FileSize(f), 3);
  EXPECT_TRUE(RenameFile(f, tmp / "x/b.txt"));
  EXPECT_FALSE(FileExists(f));
  EXPECT_TRUE(DeleteFile(tmp / "x/b.txt"));
  EXPECT_FALSE(DeleteFile(tmp / "x/b.txt"));
}

// $TMPDIR when files can be made in it, else the system's folder as other programs do; when
// neither serves, the one asked for, so that what fails names it.
TEST(FileTest, TempAndProgramFolders) {
  const char* old = std::getenv("TMPDIR");
  // A copy is needed because setenv and unsetenv may invalidate the pointer from getenv. Later on
  // old is only tested for null, to tell an unset variable from an empty one.
  String saved = old ? old : "";
  TempDir tmp;
  ASSERT_FALSE(tmp.Path().empty());
  std::ofstream(tmp / "file") << "x";
  ForceDirectories(tmp / "locked");
  chmod((tmp / "locked").c_str(), 0500);
  // Root may write in spite of mode 0500, so the test asks access what really holds and picks the
  // expected folder from the answer.
  const bool lockedStops = access((tmp / "locked").c_str(), W_OK) != 0;
  // These strings must outlive the loop, since the table keeps their c_str pointers. folder drops
  // the closing slash of tmp.Path(), so its rows also show that GetTempDir adds one.
  const String folder = tmp.Path().substr(0, tmp.Path().size() - 1), missing = tmp / "missing", file = tmp / "file",
               locked = tmp / "locked";
  struct Case {
    const char* name;
    const char* env;  // null: not set
    String system;    // empty: /tmp
    String want;
  } cases[] = {
      {"not set", nullptr, "", "/tmp/"},
      {"empty", "", "", "/tmp/"},
      {"a folder", folder.c_str(), "", folder + "/"},
      {"no such folder", missing.c_str(), "", "/tmp/"},
      {"a file", file.c_str(), "", "/tmp/"},
      {"a folder that may not be written to", locked.c_str(), "", lockedStops ? "/tmp/" : locked + "/"},
      {"neither serves", missing.c_str(), tmp / "gone", missing + "/"},
      {"not set, and the system's folder missing", nullptr, tmp / "gone", tmp / "gone/"},
      {"the system's folder elsewhere", file.c_str(), folder, folder + "/"},
  };
  if (!lockedStops) std::cerr << "a folder's permissions stop nobody here: its case checks only that it serves\n";
  for (const Case& c : cases) {
    if (c.env)
      setenv("TMPDIR", c.env, 1);
    else
      unsetenv("TMPDIR");
    SetSystemTempDir(c.system);
    EXPECT_EQ(GetTempDir(), c.want) << c.name;
  }
  SetSystemTempDir(String());
  chmod((tmp / "locked").c_str(), 0700);
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  String exe = ParamStr(0);
  EXPECT_EQ(ExtractFileName(exe), "rtl_tests");
  EXPECT_EQ(GetExeDir(), ExtractFilePath(exe));
  EXPECT_TRUE(DirectoryExists(GetExeDir()));
}

TEST(MiscTest, MulDivRoundsAndReportsOverflow) {
  struct Case {
    // The product needs more than 32 bits: INT32_MAX * INT32_MAX / INT32_MAX must still give
    // INT32_MAX. A zero divisor and a result out of range both return -1, as in INT32_MAX * 4 / 2
    // = 4294967294.
    Integer a, b, c, want;
  } cases[] = {
      {10, 3, 4, 8},  // 7.5 rounds away from zero
      {-10, 3, 4, -8},        {10, -3, 4, -8},     {10, 3, -4, -8},          {7, 1, 3, 2},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {5, 5, 0, -1},           {INT32_MAX, 4, 2, -1},
      {96, 120, 96, 120},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MiscTest, AbortRaisesTheSilentException) {
  EXPECT_THROW(Abort(), EAbort);
  try {
    Abort();
  } catch (Exception& e) {
    EXPECT_EQ(e.ClassName(), "EAbort");
  }
}

}  // namespace
