/*
 * Checks the Windows-style calls for dates, times and locale facts, first against a fixed English
 * provider and then against the locale of the process. The provider is shared by the whole
 * process: a test swaps in its own, keeps the one it gets back and returns it at the end. The
 * process-locale tests also set LC_ALL before they install a null provider, and put the variable
 * back afterwards, so later tests see the same surroundings. They need that order of set, swap,
 * check and restore.
 */
#include "DateUtils.h"
#include "DecimalCommaLocale.h"
#include "Nls.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// SetLocaleProvider hands back the provider it replaces. FOld owns that one while a test runs, and
// TearDown moves it back in.
class NlsTest : public ::testing::Test {
protected:
  void SetUp() override { FOld = SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>()); }
  void TearDown() override { SetLocaleProvider(std::move(FOld)); }
  std::unique_ptr<TLocaleProvider> FOld;
};

// The weekday field is not filled in, so day names have to come from the date itself: 5 March 2007
// was a Monday.
String DateText(const char* picture, Word y, Word m, Word d, uint32_t flags = 0) {
  SYSTEMTIME st;
  st.wYear = y;
  st.wMonth = m;
  st.wDay = d;
  char buffer[256];
  // The count includes the ending zero, hence n - 1 for the text; 0 means the call failed.
  Integer n = GetDateFormatA(GetThreadLocale(), flags, &st, picture, buffer, sizeof buffer);
  return n > 0 ? String(buffer, n - 1) : String("<failed>");
}

TEST_F(NlsTest, DatePictures) {
  // Text in single quotes is copied, and a doubled quote stands for one quote. In "''yy''" the
  // quotes are therefore printed while yy is still replaced, which gives '07'.
  const std::pair<const char*, const char*> cases[] = {
      {"d/M/yy", "5/3/07"},
      {"dd.MM.yyyy", "05.03.2007"},
      {"ddd dddd", "Mon Monday"},
      {"MMM MMMM", "Mar March"},
      {"'d' ''yy''", "d '07'"},
      {"'it''s' d", "it's 5"},
      {"y", "7"},
      {"gg yyyy", "A.D. 2007"},
  };
  for (auto [picture, text] : cases) EXPECT_EQ(text, DateText(picture, 2007, 3, 5)) << picture;
  EXPECT_EQ("3/5/2007", DateText(nullptr, 2007, 3, 5));
  EXPECT_EQ("Monday, March 5, 2007", DateText(nullptr, 2007, 3, 5, DATE_LONGDATE));
  // 2007 is not a leap year, so 29 February is refused and not carried over into March.
  EXPECT_EQ("<failed>", DateText("d", 2007, 2, 29));
  // A buffer that is too small fails; size 0 asks for the size.
  SYSTEMTIME st{2007, 3, 0, 5};
  // The day name has six letters and needs 7 bytes with its ending zero, more than the 4 here.
  char small[4];
  EXPECT_EQ(0, GetDateFormatA(0, 0, &st, "dddd", small, sizeof small));
  EXPECT_EQ(7, GetDateFormatA(0, 0, &st, "dddd", nullptr, 0));
}

TEST_F(NlsTest, TimePicturesAndNumbers) {
  // The weekday comes third, between month and day, so the 5 is the day and 13, 7, 9 are the time.
  // The hour 13 shows as 1 PM in the default picture, and a single t prints just the P.
  SYSTEMTIME st{2007, 3, 0, 5, 13, 7, 9, 0};
  char buffer[64];
  ASSERT_GT(GetTimeFormatA(0, 0, &st, nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ("1:07:09 PM", buffer);
  ASSERT_GT(GetTimeFormatA(0, 0, &st, "HH:mm t", buffer, sizeof buffer), 0);
  EXPECT_STREQ("13:07 P", buffer);
  uint32_t n = 99;
  // With LOCALE_RETURN_NUMBER the buffer receives a binary 32-bit number instead of text, so the
  // result is its 4 bytes.
  EXPECT_EQ(4, GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                              reinterpret_cast<char*>(&n), sizeof n));
  // Days count from Monday as 0, so 6 is Sunday.
  EXPECT_EQ(6u, n);
  EXPECT_EQ(0, GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, buffer, sizeof buffer));
  uint32_t limit = 0;
  EXPECT_GT(GetCalendarInfoA(0, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, &limit), 0);
  // The last year of the two-digit window: 29 is read as 2029 and 30 as 1930.
  EXPECT_EQ(2029u, limit);
  EXPECT_TRUE(PlatformEraTable().empty());
}

TEST(NlsPosixTest, ReadsTheProcessLocaleOverTheEnglishTable) {
  // The C locale answers the English table.
  const char* old = std::getenv("LC_ALL");
  // The text is copied because setenv may invalidate the pointer that getenv gave.
  String saved = old ? old : "";
  // LC_ALL takes precedence over LANG and the single LC_ variables, so the result does not depend
  // on the user's settings.
  setenv("LC_ALL", "C", 1);
  auto previous = SetLocaleProvider(nullptr);
  EXPECT_EQ("M/d/yyyy", LocaleInfoText(0, LOCALE_SSHORTDATE, ""));
  // LOCALE_SDAYNAME1 is Monday, so six further on is Sunday.
  EXPECT_EQ("Sunday", LocaleInfoText(0, LOCALE_SDAYNAME1 + 6, ""));
  // A variable that was not set before is removed, not left behind as an empty one.
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
  SetLocaleProvider(std::move(previous));
}

// The first day of the week, the short time and the money formats come from the process locale: in
// Germany the week starts on Monday, the clock has 24 hours and amounts read "1,00 €" and "-1,00 €";
// the C locale answers the English table.
TEST(NlsPosixTest, TheWeekTheShortTimeAndTheMoneyFollowTheProcessLocale) {
  DecimalCommaLocale german;
  // The skip comes before the environment or the provider is touched, so there is nothing to put
  // back.
  if (!german.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  const char* old = std::getenv("LC_ALL");
  String saved = old ? old : "";
  struct {
    String locale;
    const char* firstDay;
    const char* shortTime;
    const char* currency[4];  // symbol, digits, positive and negative pattern
  } cases[] = {{german.Name(), "0", "HH:mm", {"\xE2\x82\xAC", "2", "3", "8"}},
               {"C", "6", "h:mm tt", {"$", "2", "0", "0"}}};
  // The order must match the currency array above, since the loop pairs the two by index.
  const LCTYPE money[4] = {LOCALE_SCURRENCY, LOCALE_ICURRDIGITS, LOCALE_ICURRENCY, LOCALE_INEGCURR};
  for (const auto& c : cases) {
    setenv("LC_ALL", c.locale.c_str(), 1);
    auto previous = SetLocaleProvider(nullptr);
    EXPECT_EQ(c.firstDay, LocaleInfoText(0, LOCALE_IFIRSTDAYOFWEEK, "")) << c.locale;
    uint32_t number = 99;
    EXPECT_GT(GetLocaleInfoA(0, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, reinterpret_cast<char*>(&number),
                             sizeof number),
              0)
        << c.locale;
    // The same fact asked for as text and as a number has to agree: '6' - '0' is 6.
    EXPECT_EQ(static_cast<uint32_t>(c.firstDay[0] - '0'), number) << c.locale;
    EXPECT_EQ(c.shortTime, LocaleInfoText(0, LOCALE_SSHORTTIME, "")) << c.locale;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.currency[i], LocaleInfoText(0, money[i], "")) << c.locale << " " << i;
    SetLocaleProvider(std::move(previous));
  }
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

// A German desktop has a 24-hour clock without AM and PM texts, and writes its long date day
// first; the C locale keeps the English ones.
TEST(NlsPosixTest, TheClockTextsAndTheLongDateFollowTheProcessLocale) {
  DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  const char* old = std::getenv("LC_ALL");
  String saved = old ? old : "";
  for (const String& locale : {String(german.Name()), String("C")}) {
    setenv("LC_ALL", locale.c_str(), 1);
    auto previous = SetLocaleProvider(nullptr);
    TFormatSettings fs;
    // Marker texts, so that the empty German ones below show that the call cleared the fields and
    // did not just leave them alone.
    fs.TimeAMString = "x", fs.TimePMString = "y";
    GetLocaleFormatSettings(0, fs);
    const String& longDate = fs.LongDateFormat;
    if (locale == "C") {
      EXPECT_EQ(fs.TimeAMString, "AM");
      EXPECT_EQ(fs.TimePMString, "PM");
      EXPECT_EQ(longDate, "dddd, MMMM d, yyyy");
    } else {
      EXPECT_EQ(fs.TimeAMString, "");
      EXPECT_EQ(fs.TimePMString, "");
      // Only the order of day, month and year is checked; whatever the locale puts around them is
      // left open.
      const size_t day = longDate.find("d "), month = longDate.find("MMMM"), year = longDate.find("yyyy");
      EXPECT_TRUE(day != String::npos && month != String::npos && year != String::npos && day < month && month < year)
          << longDate;
      const String shown = FormatDateTime(longDate, EncodeDate(2024, 3, 5), fs);
      const String tail = "5. M\xC3\xA4rz 2024";
      // The size test comes first because the subtraction would wrap around for a shorter text.
      // Asking for strictly more also requires something in front of the date.
      EXPECT_TRUE(shown.size() > tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0)
          << shown;
    }
    SetLocaleProvider(std::move(previous));
  }
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

}  // namespace
