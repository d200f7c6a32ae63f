// Picture masks: parsing, fitting a text into the positions, value texts and completeness.
#include "cxStandardMask.h"

#include "DateUtils.h"

#include <gtest/gtest.h>

namespace {

// FormatText rewrites its argument, hence the copy. The mask is loaded anew on each call, so it
// picks up the separators in force at that moment.
String Formatted(const String& Mask, const String& Text, bool UseAccepted = true, bool IgnoreSaveLiterals = false) {
  TcxStandardMask m;
  m.LoadMask(Mask);
  String t = Text;
  m.FormatText(t, UseAccepted, IgnoreSaveLiterals);
  return t;
}

TEST(StandardMaskTest, FittingTextsIntoTheMask) {
  // The separators are global and appear in the expected texts, so the test fixes them here and
  // puts the old ones back at its end.
  const char oldDate = DateSeparator, oldTime = TimeSeparator;
  DateSeparator = '/';
  TimeSeparator = ':';
  struct Case {
    const char* mask;
    const char* text;
    bool useAccepted, ignoreSaveLiterals;
    const char* result;
  };
  // A separator in the text skips to its place in the mask: "1/2" leaves the second digit blank
  // and gives "1_/2_", while "1234" has the slash put in. With literals not saved, the '-' of "-5"
  // is no separator, so 5 fills the first place; ignoring that setting puts it after the dash. A
  // leading "!" fills from the right.
  const Case cases[] = {
      {"00/00", "1/2", true, false, "1_/2_"},
      {"00/00", "1234", true, false, "12/34"},
      {"!999", "12", true, false, "_12"},
      {"0-0;0", "-5", true, false, "5-_"},
      {"0-0;0", "-5", true, true, "_-5"},
      {">LL", "ab", true, false, "AB"},
      {">LL", "ab", false, false, "ab"},
      {"<LL", "AB", true, false, "ab"},
      {">L<>L", "ab", true, false, "Ab"},
      {"\\0\\9", "", true, false, "09"},
      {"99;1;*", "", true, false, "**"},
      {"99;1;*", "5 6", true, false, "5*"},
      {"(999) 000-0000", "1234567890", true, false, "(123) 456-7890"},
      {"LL", "a1b2c", true, false, "ab"},
      {"CC", "\xC3\xA9\xE2\x82\xAC", true, false, "\xC3\xA9\xE2\x82\xAC"},
      {">LL", "\xC3\xA9x", true, false, "X_"},
      {"#0", "-4", true, false, "-4"},
      {"00:00", "12:3", true, false, "12:3_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " / " << c.text);
    EXPECT_EQ(Formatted(c.mask, c.text, c.useAccepted, c.ignoreSaveLiterals), c.result);
  }
  DateSeparator = '.';
  EXPECT_EQ(Formatted("00/00", "1.2"), "1_.2_") << "the separator as it is when the mask is parsed";
  DateSeparator = oldDate;
  TimeSeparator = oldTime;
}

TEST(StandardMaskTest, ParsingTheMask) {
  struct Case {
    const char* mask;
    Integer items;
    bool leading, saveLiterals;
    char32_t blank;
    const char* blankText;
    const char* emptyValue;
  };
  // Settings that are not recognised stay in the mask as literals: "99;x" has 4 items, two digits
  // and the characters ";x". The leading "!" is a flag and not an item, and a backslash at the
  // very end adds nothing.
  const Case cases[] = {
      {"!(999) 000-0000;1;_", 14, true, true, '_', "(___) ___-____", "(   )    -    "},
      {"99;1;*", 2, false, true, '*', "**", "  "},
      {"99;x", 4, false, true, '_', "__;x", "  ;x"},
      {"0-0;0", 3, false, false, '_', "_-_", "  "},
      {"\\0\\9", 2, false, true, '_', "09", "09"},
      {"00\\", 2, false, true, '_', "__", "  "},
      {"0;y;z", 5, false, true, '_', "_;y;z", " ;y;z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    TcxStandardMask m;
    m.LoadMask(c.mask);
    EXPECT_EQ(m.Count(), c.items);
    EXPECT_EQ(m.Leading(), c.leading);
    EXPECT_EQ(m.SaveLiterals(), c.saveLiterals);
    EXPECT_EQ(m.Blank(), c.blank);
    EXPECT_EQ(m.BlankText(), c.blankText);
    EXPECT_EQ(m.EmptyValueText(), c.emptyValue);
    EXPECT_EQ(m.Mask(), c.mask);
  }
  TcxStandardMask m;
  m.LoadMask("0;0");
  m.LoadMask("L");
  EXPECT_TRUE(m.SaveLiterals()) << "loading resets the previous mask's settings";
  EXPECT_EQ(m.Count(), 1);
}

TEST(StandardMaskTest, ValueTextsAndCompleteness) {
  TcxStandardMask m;
  // ValueText turns the blank character into a space, so the places after a gap keep their
  // position in the value.
  m.LoadMask("(999) 000;1;_");
  String t = "(12_) 345";
  m.ValueText(t);
  EXPECT_EQ(t, "(12 ) 345");
  m.LoadMask("(999) 000;0;_");
  t = "(12_) 345";
  m.ValueText(t);
  EXPECT_EQ(t, "12 345") << "literals are left out of the value";

  m.LoadMask(">L0l9");
  struct Case {
    const char* text;
    bool complete;
    const char* after;
  };
  // L and 0 must be filled, while l and 9 may stay blank. IsComplete also writes the text back in
  // upper case, even when a required place is blank, but leaves it untouched when the length is
  // wrong ("a1b") or a character does not fit ("11b2").
  const Case cases[] = {{"a1b2", true, "A1B2"}, {"a1__", true, "A1__"}, {"a___", false, "A___"},
                        {"a1 2", true, "A1 2"}, {"a1b", false, "a1b"},  {"11b2", false, "11b2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    String text = c.text;
    EXPECT_EQ(m.IsComplete(text), c.complete);
    EXPECT_EQ(text, c.after);
  }
}

}  // namespace
