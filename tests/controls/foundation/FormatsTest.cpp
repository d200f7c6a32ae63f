/*
 * Checks how date, time and currency formats are turned into edit masks, regular expressions and
 * display formats, and how a format controller keeps them in step with the locale. A format string
 * is first parsed into a list of typed items, and the masks and display formats are then built
 * from that list. Most cases run on a replaceable test locale, so a test sets a locale item and
 * then parses or loads again to see its effect. The later tests follow a change from a window
 * message or a new locale provider to the registered listeners, which have to leave the controller
 * before they are destroyed.
 */
#include "TestLocale.h"
#include "cxDateUtils.h"
#include "cxFormats.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

class FormatsTest : public ::testing::Test {
protected:
  // Locale has to be declared before Scope: members are initialised in this order, and Scope fills
  // the pointer through its constructor argument. The other way round, the null initialiser would
  // wipe it.
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
};

// Writes each item as its kind number, a colon, its text and a space. Date and time separators
// (kinds 9 and 10) carry no text, so they show as "9: " and "10: ".
String Describe(const TcxDateTimeFormatInfo& info) {
  String s;
  for (const auto& item : info.ItemList) s += std::to_string(item.Kind) + ":" + item.Text + " ";
  return s;
}

TEST_F(FormatsTest, ParsesFormats) {
  // The 12 or 24 before an hour's letters is the clock, and it follows from the AM/PM marker, not
  // from the case of the letters: "hh" beside a marker gives 12HH, while "hh" alone gives 24HH.
  // The one-letter formats and "ddddd" are expanded from the locale's own formats.
  const std::pair<const char*, const char*> cases[] = {
      {"hh:mm AM/PM", "4:12HH 10: 5:NN 0:  8:AM/PM "},  // "mm" after "hh" counts as minutes
      {"H:mm:ss", "4:24H 10: 5:NN 10: 6:SS "},
      {"yyyy/MM/dd", "1:YYYY 9: 2:MM 9: 3:DD "},
      {"yyyy yyyy", "1:YYYY 0:  "},                     // a second year adds nothing
      {"AM/PM", ""},                                     // no hour: the marker goes
      {"dddd d MMMM", "3:DDDD 0:   2:MMMM "},           // the day kind is present already
      {"MMMM d", "2:MMMM 0:  3:D "},
      {"h a/p", "4:12H 0:  8:a/p "},
      {"h ampm", "4:12H 0:  8:AMPM "},
      {"aaaa, y", "3:DDDD 0:,  1:YY "},
      {"'at' hh \"o'clock\"", "0:at  4:24HH 0: o'clock "},
      {"c", "2:M 9: 3:D 9: 1:YYYY 0:  4:12H 10: 5:NN 10: 6:SS 0:  8:AMPM "},
      {"ee.zzz", "1:YY 0:. 7:ZZZ "},
      {"ddddd", "2:M 9: 3:D 9: 1:YYYY "},
      {"t", "4:12H 10: 5:NN 0:  8:AMPM "},
      {"\xC3\xA9 d", "0:\xC3\xA9  3:D "},
  };
  for (auto [format, expected] : cases) {
    TcxDateTimeFormatInfo info;
    EXPECT_TRUE(ParseDateTimeFormat(format, info)) << format;
    EXPECT_EQ(expected, Describe(info)) << format;
  }
  TcxDateTimeFormatInfo info;
  EXPECT_TRUE(ParseDateTimeFormat("", info));
  EXPECT_EQ(Describe(info), [] {
    TcxDateTimeFormatInfo c;
    ParseDateTimeFormat("C", c);
    return Describe(c);
  }());
  // An era cannot be edited: the whole info stays empty.
  EXPECT_FALSE(ParseDateTimeFormat("gg yyyy/MM/dd", info));
  // The same info served the parse before, so this also shows that a refused format clears what
  // was there.
  EXPECT_TRUE(info.ItemList.empty());
  EXPECT_FALSE(info.KindPresent[cxdfYear]);
  // Formats nested deeper than two levels add nothing.
  Locale->Set(LOCALE_SSHORTDATE, "ddddd");
  EXPECT_TRUE(ParseDateTimeFormat("ddddd", info));
  EXPECT_TRUE(info.ItemList.empty());
}

TEST_F(FormatsTest, MasksAndDisplayFormats) {
  TcxDateTimeFormatInfo info;
  ParseDateTimeFormat("yyyy/MM/dd", info);
  EXPECT_EQ("!9999/99/99;1; ", TcxFormatController::StandardMaskOf(info));
  EXPECT_EQ("yyyy/mm/dd", TcxFormatController::DisplayFormatOf(info));
  // One-letter day, month and hour items still get two places in the mask. Minutes become "nn" in
  // the display format, where "mm" is the month.
  ParseDateTimeFormat("M/d/yyyy h:mm:ss AMPM", info);
  EXPECT_EQ("!99/99/9999\\ 99:99:99\\ cc;1; ", TcxFormatController::StandardMaskOf(info));
  EXPECT_EQ("mm/dd/yyyy' 'hh:nn:ss' 'ampm", TcxFormatController::DisplayFormatOf(info));
  // A month name takes three letter places, "lll". The space before the dropped marker stays in
  // the mask as an escaped literal.
  ParseDateTimeFormat("dd-MMM-yy a/p", info);
  EXPECT_EQ("!99\\-lll\\-99\\ ;1; ", TcxFormatController::StandardMaskOf(info));  // no hour: the marker goes
  EXPECT_EQ("", TcxFormatController::StandardMaskOf(TcxDateTimeFormatInfo()));

  Locale->Set(LOCALE_SDATE, ".");
  ParseDateTimeFormat("d/M/yyyy", info);
  String months = "'Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|'Oct'|'Nov'|'Dec'";
  // The day part takes 1 to 31 with an optional leading zero: the first branch covers 1-9, 01-09,
  // 11-19 and 21-29, the second 10, 20 and 30. The month may be a number or a short name. The
  // locale's separator is escaped with a backslash.
  EXPECT_EQ("([012]?[1-9]|[123]0|31)\\.((0?[1-9]|1[012])|(" + months + "))\\.\\d\\d\\d\\d",
            TcxFormatController::RegExprMaskOf(info, rmpDate));
  // A "." written in the format is a literal, quoted.
  ParseDateTimeFormat("d.M.yy", info);
  EXPECT_EQ("([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|(" + months + "))'.'\\d\\d",
            TcxFormatController::RegExprMaskOf(info, rmpDate));
  Locale->Set(LOCALE_STIME, " ");
  ParseDateTimeFormat("hh:mm:ss am/pm", info);
  EXPECT_EQ("(0?[1-9]|1[012])' '[0-5]?\\d' '[0-5]?\\d' '(AM|PM)?", TcxFormatController::RegExprMaskOf(info, rmpTime));
  ParseDateTimeFormat("HH:mm", info);
  EXPECT_EQ("([01]?\\d|2[0-3])' '[0-5]?\\d", TcxFormatController::RegExprMaskOf(info, rmpTime));
  ParseDateTimeFormat("HH:mm AMPM", info);
  // The marker turns even "HH" into a 12-hour clock, so the hour part is 1 to 12 here, against 0
  // to 23 in the case above.
  EXPECT_EQ("(0?[1-9]|1[012])' '[0-5]?\\d' '('AM'|'PM')?", TcxFormatController::RegExprMaskOf(info, rmpTime));
  TimeAMString = "";
  ParseDateTimeFormat("h AMPM", info);
  EXPECT_EQ("(0?[1-9]|1[012])' '('PM')?", TcxFormatController::RegExprMaskOf(info, rmpTime));
}

// A literal holding a quote shows as written: the display format keeps it one literal.
TEST_F(FormatsTest, DisplayFormatsKeepLiteralsHoldingQuotes) {
  const TDateTime date = EncodeDate(2024, 3, 5);
  struct Case {
    const char* Format;
    const char* Shown;
  } cases[] = {
      {"yyyy \"d'M\" dd", "2024 d'M 05"},
      {"\"'\"dd\"''\"MM", "'05''03"},
      {"dd 'de' MM", "05 de 03"},
  };
  for (const Case& c : cases) {
    TcxDateTimeFormatInfo info;
    ASSERT_TRUE(ParseDateTimeFormat(c.Format, info)) << c.Format;
    // The literal d'M holds a quote and two format letters. If the quote ended the literal early,
    // the letters would be read as day and month; for 5 March 2024 the text must come out as 2024
    // d'M 05.
    const String display = TcxFormatController::DisplayFormatOf(info);
    EXPECT_EQ(FormatDateTime(display, date), c.Shown) << c.Format << " as " << display;
  }
}

TEST_F(FormatsTest, ItemPlacesAndWidths) {
  TcxFormatController c;
  TcxDateTimeFormatInfo info;
  ParseDateTimeFormat("hh:mm AM/PM", info);
  // Two hour digits, a separator, two minute digits, a space and a two-letter marker make 2 + 1 +
  // 2 + 1 + 2 = 8. Positions count from 1, so 0 and 9 below are outside.
  EXPECT_EQ(8, c.FormatTextWidth(info));
  TcxFormatItemPlace place;
  const std::tuple<Integer, Byte, Integer, Integer> cases[] = {
      {1, cxdfHour, 1, 2}, {2, cxdfHour, 1, 2}, {3, cxdfTimeSeparator, 3, 1}, {5, cxdfMinute, 4, 2},
      {6, cxdfText, 6, 1}, {8, cxdfAMPM, 7, 2}};
  for (auto [pos, kind, start, length] : cases) {
    ASSERT_TRUE(c.FindItemAtPosition(info, pos, place)) << pos;
    EXPECT_EQ(kind, place.Kind) << pos;
    EXPECT_EQ(start, place.Start) << pos;
    EXPECT_EQ(length, place.Length) << pos;
  }
  // The place still describes position 8, the last case of the loop, which is the "AM/PM" marker.
  EXPECT_EQ(1, place.MarkerKind);
  EXPECT_FALSE(c.FindItemAtPosition(info, 0, place));
  EXPECT_FALSE(c.FindItemAtPosition(info, 9, place));
  EXPECT_FALSE(c.FindItemAtPosition(TcxDateTimeFormatInfo(), 1, place));
  EXPECT_EQ(0, AMPMMarkerKind("a/p"));
  EXPECT_EQ(2, AMPMMarkerKind("AMPM"));
  // An "AMPM" marker is as wide as the longer locale marker.
  Locale->Set(LOCALE_S2359, "p.m.");
  EXPECT_EQ(4, FormatItemWidth({cxdfAMPM, "AMPM"}));
  EXPECT_EQ(0, FormatItemWidth({cxdfMillisecond, "ZZZ"}));
  EXPECT_EQ(3, FormatItemWidth({cxdfMonth, "MMMM"}));
  EXPECT_THROW(CharLengthAt("ab", 3), EAssertionFailed);
  // Lengths are in bytes: this one character takes two in UTF-8.
  EXPECT_EQ(2, CharLengthAt("\xC3\xA9", 1));
}

TEST_F(FormatsTest, CurrencyFormats) {
  struct {
    const char* symbol;
    const char* decimals;
    const char* positive;
    const char* negative;
    const char* expected;
  } cases[] = {
      {"$", "2", "0", "0", "$,0.00;($,0.00)"},
      {"$", "2", "1", "5", ",0.00$;-,0.00$"},
      {"EUR", "0", "3", "8", ",0. EUR;-,0. EUR"},
      {"kr.", "2", "2", "12", "kr'.' ,0.00;kr'.' -,0.00"},
      {"$", "1", "0", "15", "$,0.0;(,0.0 $)"},
      {"", "2", "0", "1", ";-,0.00"},
  };
  // Each row sets the symbol, the number of decimals and the positive and negative layouts, and
  // expects both patterns joined by a semicolon. For "$" with one decimal, layouts 0 and 15 give
  // "$,0.0" and "(,0.0 $)". The dot of "kr." is quoted, because a bare dot in a pattern is the
  // decimal point.
  for (const auto& c : cases) {
    Locale->Set(LOCALE_SCURRENCY, c.symbol);
    Locale->Set(LOCALE_ICURRDIGITS, c.decimals);
    Locale->Set(LOCALE_ICURRENCY, c.positive);
    Locale->Set(LOCALE_INEGCURR, c.negative);
    CurrencyString = c.symbol;  // the settings keep their own symbol for a locale without one
    EXPECT_EQ(c.expected, TcxFormatController::BuildCurrencyFormat()) << c.symbol << " " << c.negative;
  }
}

TEST_F(FormatsTest, ControllerDerivesEverythingFromTheLocale) {
  Locale->Set(LOCALE_SSHORTDATE, "d/M/yyyy");
  Locale->Set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  Locale->Set(LOCALE_IFIRSTDAYOFWEEK, "0");
  TcxFormatController c;
  // The locale counts days from Monday as 0, while the controller gives Monday as 1.
  EXPECT_EQ(1, c.WeekStartDay());
  EXPECT_EQ("dd/MM/yyyy", c.DateEntryFormat());
  EXPECT_EQ("!99/99/9999;1; ", c.StandardDateMask());
  EXPECT_EQ("!99/99/9999\\ 99:99:99;1; ", c.StandardDateTimeMask());
  EXPECT_EQ("dd/mm/yyyy", c.DisplayDateFormat());
  EXPECT_EQ("dd/mm/yyyy' 'hh:nn:ss", c.DisplayDateTimeFormat());
  EXPECT_EQ("$,0.00;($,0.00)", c.CurrencyDisplayFormat());
  EXPECT_EQ("24HH", c.TimeItems().ItemList[0].Text);
  // The date masks offer the smart words; only the date-time mask offers "now".
  EXPECT_EQ(0u, c.RegExprDateMask().find("(([012]?[1-9]|[123]0|31)\\/"));
  EXPECT_NE(String::npos, c.RegExprDateMask().find("'today'|'yesterday'"));
  EXPECT_EQ(String::npos, c.RegExprDateMask().find("'now'"));
  // After a smart word an optional plus or minus with one to four digits may follow.
  EXPECT_NE(String::npos, c.RegExprDateTimeMask().find("|'now')((\\+|-)\\d(\\d(\\d\\d?)?)?)?"));
  EXPECT_NE(String::npos, c.RegExprDateTimeMask().find(" ' '(([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d)?"));
  EXPECT_EQ(0, c.FirstWeekRule());
  EXPECT_FALSE(c.UsesPlatformFormats());
  // The locale changes; the controller follows when it loads again.
  Locale->Set(LOCALE_SSHORTDATE, "yyyy-MM-dd");
  c.LoadFormats();
  EXPECT_EQ("!9999\\-99\\-99;1; ", c.StandardDateMask());
}

TEST_F(FormatsTest, DateEntryFormat) {
  // Single day and month letters are doubled, longer runs stay. The flag cuts a full month name,
  // "MMMM", to "MMM".
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"M/d/yyyy", false, "MM/dd/yyyy"}, {"dd.MM.yy", false, "dd.MM.yy"}, {"d MMMM yyyy", false, "dd MMMM yyyy"},
      {"d MMMM yyyy", true, "dd MMM yyyy"}, {"ddd d", false, "ddd dd"}};
  for (auto [format, trim, expected] : cases) EXPECT_EQ(expected, DateEntryFormatOf(format, trim)) << format;
}

struct Listener : IcxFormatChangeListener {
  int Changes = 0;
  void FormatChanged() override { ++Changes; }
};

TEST_F(FormatsTest, ListenersAndTheHiddenWindow) {
  TcxFormatController c;
  Listener a, b;
  EXPECT_FALSE(c.HasMessageWindow());
  c.AddListener(&a);
  EXPECT_TRUE(c.HasMessageWindow());
  // Adding a listener again has no effect, so the count is 2 after three calls, and one removal is
  // enough for a. The window comes with the first listener and goes with the last.
  c.AddListener(&a);
  c.AddListener(&b);
  EXPECT_EQ(2, c.ListenerCount());
  c.RemoveListener(&a);
  EXPECT_TRUE(c.HasMessageWindow());
  c.RemoveListener(&a);
  c.RemoveListener(&b);
  EXPECT_EQ(0, c.ListenerCount());
  EXPECT_FALSE(c.HasMessageWindow());
}

TEST_F(FormatsTest, SharedController) {
  TcxFormatController* shared = SharedFormatController();
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(shared, SharedFormatController());
  // Creating another controller does not replace the shared one.
  TcxFormatController other;
  EXPECT_EQ(shared, SharedFormatController());
}

}  // namespace

namespace {

struct TimeListener : IcxFormatChangeListener, IcxSystemTimeListener {
  int Changes = 0, Times = 0;
  TcxFormatController* Controller = nullptr;
  void FormatChanged() override {
    ++Changes;
    if (Controller) Controller->RemoveListener(this);  // leaving while told is safe
  }
  void TimeChanged() override { ++Times; }
};

TEST_F(FormatsTest, SettingAndClockBroadcasts) {
  TcxFormatController c;
  Listener plain;
  TimeListener timed;
  c.AddListener(&plain);
  c.AddListener(&timed);
  Locale->Set(LOCALE_SSHORTDATE, "yyyy.MM.dd");
  char intl[] = "intl";
  char other[] = "Environment";
  // 0x001A is WM_SETTINGCHANGE. Formats are loaded again only when wParam is 0 and the text is
  // "intl"; another section name or a nonzero wParam leaves the listeners untouched.
  EXPECT_EQ(0, c.ProcessMessage(0x001A, 0, reinterpret_cast<LPARAM>(other)));
  EXPECT_EQ(0, plain.Changes);
  EXPECT_EQ(0, c.ProcessMessage(0x001A, 1, reinterpret_cast<LPARAM>(intl)));
  EXPECT_EQ(0, plain.Changes);
  EXPECT_EQ(0, c.ProcessMessage(0x001A, 0, reinterpret_cast<LPARAM>(intl)));
  EXPECT_EQ(1, plain.Changes);
  EXPECT_EQ(1, timed.Changes);
  EXPECT_EQ("!9999\\.99\\.99;1; ", c.StandardDateMask());
  c.ProcessMessage(0x001E, 0, 0);
  EXPECT_EQ(1, timed.Times);
  timed.Controller = &c;
  // The timed listener removes itself during the call, and the plain one must still be told.
  c.ProcessMessage(0x001A, 0, reinterpret_cast<LPARAM>(intl));
  EXPECT_EQ(1, c.ListenerCount());
  EXPECT_EQ(2, plain.Changes);
  // The listeners are declared after the controller and so are destroyed before it; leaving first
  // keeps it from holding dead pointers.
  c.RemoveListener(&plain);
}

}  // namespace

#include "WinUser.h"

namespace {

TEST_F(FormatsTest, TheHiddenWindowHearsBroadcasts) {
  TcxFormatController c;
  TimeListener timed;
  c.AddListener(&timed);
  ASSERT_TRUE(c.HasMessageWindow());
  char intl[] = "intl";
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  SendMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(1, timed.Changes);
  EXPECT_EQ(1, timed.Times);
  c.RemoveListener(&timed);
  EXPECT_FALSE(c.HasMessageWindow());
  // With its last listener gone the controller has no window, so this broadcast must not be
  // counted.
  SendMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(1, timed.Times);
}

}  // namespace

#include "Forms.h"

namespace {

struct ThrowingListener : IcxFormatChangeListener {
  void FormatChanged() override { throw EConvertError("listener failed"); }
};

TEST_F(FormatsTest, AFailureWhileHandlingGoesToTheApplication) {
  // The application object may exist already; only a test that created it may finalize it, after
  // the controller in the block below is gone.
  bool ownApplication = Application == nullptr;
  if (ownApplication) InitializeForms();
  // The handler set next refers to the local string, so the old one is put back before the test
  // returns.
  TExceptionEvent old = Application->OnException();
  String seen;
  Application->SetOnException([&](TObject*, Exception& e) { seen = e.Message(); });
  {
    TcxFormatController c;
    ThrowingListener failing;
    Listener plain;
    c.AddListener(&failing);
    c.AddListener(&plain);
    char intl[] = "intl";
    SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
    EXPECT_EQ("listener failed", seen);
    // Cleared so that the second broadcast has to fill it again, which proves that the window
    // survived the exception.
    seen.clear();
    SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
    EXPECT_EQ("listener failed", seen);  // the window goes on
    c.RemoveListener(&failing);
    c.RemoveListener(&plain);
  }
  Application->SetOnException(old);
  if (ownApplication) FinalizeForms();
}

}  // namespace


namespace {

// What the platform itself tells when its locale changes, and the application's say.
TEST_F(FormatsTest, ThePlatformsLocaleChangesReachTheListeners) {
  bool ownApplication = Application == nullptr;
  if (ownApplication) InitializeForms();
  {
    TcxFormatController c;
    TimeListener timed;
    c.AddListener(&timed);

    // SetLocaleProvider takes ownership of what it is given, so each call needs a freshly made
    // provider.
    auto dayFirst = [] {
      auto p = std::make_unique<TTestLocaleProvider>();
      p->Items[LOCALE_SSHORTDATE] = "dd.MM.yyyy";
      p->Items[LOCALE_SDATE] = ".";
      return p;
    };
    Application->SetUpdateFormatSettings(false);
    // The provider in force until now is handed back and kept, so that it can be installed again
    // at the end.
    std::unique_ptr<TLocaleProvider> english = SetLocaleProvider(dayFirst());
    EXPECT_EQ(0, timed.Changes);  // the application keeps its formats
    EXPECT_EQ("mm/dd/yyyy", c.DisplayDateFormat());
    Application->SetUpdateFormatSettings(true);
    SetLocaleProvider(dayFirst());
    EXPECT_EQ(1, timed.Changes);
    EXPECT_EQ("dd'.'mm'.'yyyy", c.DisplayDateFormat());
    SetLocaleProvider(std::move(english));
    EXPECT_EQ(2, timed.Changes);
    EXPECT_EQ("mm/dd/yyyy", c.DisplayDateFormat());

    c.RemoveListener(&timed);
  }
  if (ownApplication) FinalizeForms();
}

}  // namespace

#include "DecimalCommaLocale.h"

namespace {

// On a German desktop the controller follows the desktop's locale: the week starts on Monday,
// amounts read "1.234,50 €" and the short time has 24 hours.
TEST(FormatsDesktopLocaleTest, TheControllerFollowsTheDesktopLocale) {
  DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  // The value is copied because setenv may invalidate the pointer; afterwards old only tells
  // whether the variable was set.
  const char* old = std::getenv("LC_ALL");
  String saved = old ? old : "";
  setenv("LC_ALL", german.Name().c_str(), 1);
  // Without a provider of the tests the formats come from the desktop's locale, and the settings
  // are then refreshed before the controller reads them.
  auto previous = SetLocaleProvider(nullptr);
  UpdateFormatSettings();
  {
    TcxFormatController c;
    EXPECT_EQ(1, c.WeekStartDay());
    // The comma and dot in the pattern stand for the thousands and decimal marks, so it reads the
    // same for every locale; the German marks appear only when a number is formatted.
    EXPECT_EQ(",0.00 \xE2\x82\xAC;-,0.00 \xE2\x82\xAC", c.CurrencyDisplayFormat());
    TcxDateTimeFormatInfo info;
    ParseDateTimeFormat("t", info);
    EXPECT_EQ("24HH", info.ItemList.empty() ? String() : info.ItemList[0].Text);
  }
  // No fixture restores the locale here, so it is undone by hand and in order: the environment,
  // the provider, the settings read from them, and last the shared controller, which may have
  // loaded German formats.
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
  SetLocaleProvider(std::move(previous));
  UpdateFormatSettings();
  if (TcxFormatController* shared = SharedFormatController()) shared->LoadFormats();
}

}  // namespace
