/*
 * Checks theme availability, kept theme handles and theme-change notices, with the units started
 * anew for each test. Theme changes arrive as messages to a receiver window, which passes them on
 * to notificators. The last test swaps in two fake theme calls that log to a shared list, so it
 * can check exactly when a theme is opened or closed. A test that stops the units itself has to
 * start them again, because the fixture's teardown stops them once more.
 */
#include "DrawingTestUtil.h"
#include "platform/vcl/VclTestUtil.h"

#include "SysUtils.h"
#include "cxDWMApi.h"
#include "cxFoundationUnits.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <string>
#include <vector>

// The theme units started on the headless display with the class library.
class ThemeTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    Start();
  }
  void TearDown() override {
    Stop();
    // The reported version outlives a test, so it is put back here; otherwise the next SetUp would
    // start the units under the last version tried, such as 6.0.
    SetReportedVersion(6, 1);
    TVclTest::TearDown();
  }
  static void Start() {
    InitializedxUxTheme();
    InitializedxThemeManager();
    InitializecxDWMApi();
    InitializecxGraphics();
  }
  // Exact reverse of Start; a unit added there belongs at the mirrored place here.
  static void Stop() {
    FinalizecxGraphics();
    FinalizecxDWMApi();
    FinalizedxThemeManager();
    FinalizedxUxTheme();
  }
  static void Restart() {
    Stop();
    Start();
  }
};

TEST_F(ThemeTest, VisualStylesAreActiveButNoThemeClassOpens) {
  EXPECT_TRUE(IsUxThemeLoaded());
  EXPECT_TRUE(RunningOnXPOrLater());
  EXPECT_TRUE(IsThemeActive());
  EXPECT_FALSE(DwmCompositionActive());
  // An empty list asks only whether themes work at all; a list with kinds also needs each of them
  // to open, hence false below.
  EXPECT_TRUE(AreThemesAvailableFor({}));
  EXPECT_FALSE(AreThemesAvailableFor({totScrollBar}));
  EXPECT_FALSE(AreThemesAvailableFor({totButton, totWindow}));
  for (int k = 0; k < ThemedObjectTypeCount; ++k) {
    auto kind = static_cast<TdxThemedObjectType>(k);
    EXPECT_FALSE(IsThemeAvailableFor(kind)) << ThemedObjectClassName(kind);
    EXPECT_EQ(GetThemeHandleFor(kind), nullptr);
    EXPECT_EQ(CloseThemeOf(kind), 0);  // nothing is open
  }
  EXPECT_STREQ(ThemedObjectClassName(totHeader), "Header");
  EXPECT_STREQ(ThemedObjectClassName(totWindow), "Window");
}

TEST_F(ThemeTest, OlderSystemsLoadNoThemeLibraryAndNoComposition) {
  struct Case {
    int major, minor;
    bool xp;
  } cases[] = {{5, 0, false}, {5, 1, true}, {5, 2, true}, {6, 0, true}};
  for (const Case& c : cases) {
    // The version is set before the restart so that the units start under it. 5.0 and 5.1 lie on
    // either side of the limit.
    SetReportedVersion(c.major, c.minor);
    Restart();
    EXPECT_EQ(RunningOnXPOrLater(), c.xp) << c.major << "." << c.minor;
    EXPECT_EQ(IsUxThemeLoaded(), c.xp);
    EXPECT_EQ(AreThemesAvailableFor({}), c.xp);
    // 1 means there are no themes at all, 0 that themes work but this kind has nothing open.
    EXPECT_EQ(CloseThemeOf(totButton), c.xp ? 0 : 1);
    EXPECT_EQ(ThemeChangedReceiverHandle() != nullptr, c.xp);
    EXPECT_FALSE(DwmCompositionActive());
  }
}

TEST_F(ThemeTest, ABroadcastThemeChangeRunsTheNotificatorsInOrder) {
  std::vector<std::string> heard;
  TdxThemeChangedNotificator first, second, third;
  first.SetOnThemeChanged([&] { heard.push_back("first"); });
  second.SetOnThemeChanged([&] { heard.push_back("second"); });
  third.SetOnThemeChanged([&] { heard.push_back("third"); });
  {
    // Destroyed before the broadcast, so its absence from the expected list shows that a
    // notificator signs off when it goes.
    TdxThemeChangedNotificator gone;
    gone.SetOnThemeChanged([&] { heard.push_back("gone"); });
  }
  ASSERT_NE(ThemeChangedReceiverHandle(), nullptr);
  SendMessage(HWND_BROADCAST, WM_THEMECHANGED, 0, 0);
  Pump();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(AreThemesAvailableFor({}));
}

TEST_F(ThemeTest, AFailingNotificatorGoesToTheApplicationsHandler) {
  std::vector<String> handled;
  Application->SetOnException([&](TObject*, Exception& E) { handled.push_back(E.Message()); });
  TdxThemeChangedNotificator failing;
  failing.SetOnThemeChanged([] { throw Exception("theme handler failed"); });
  // The exception must not escape SendMessage: it ends up in the application's handler, exactly
  // once.
  SendMessage(ThemeChangedReceiverHandle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(handled, (std::vector<String>{"theme handler failed"}));
}

TEST_F(ThemeTest, FoundationUnitsStopInReverseAndStartAgain) {
  // The fixture has already started the units, so they are stopped before the foundation start
  // brings them up itself.
  Stop();
  InitializeFoundationUnits();
  EXPECT_TRUE(AreThemesAvailableFor({}));
  EXPECT_NE(SharedScreenCanvas(), nullptr);
  FinalizeFoundationUnits();
  EXPECT_FALSE(AreThemesAvailableFor({}));
  EXPECT_EQ(SharedScreenCanvas(), nullptr);
  EXPECT_EQ(ThemeChangedReceiverHandle(), nullptr);
  InitializeFoundationUnits();
  EXPECT_TRUE(AreThemesAvailableFor({}));
  FinalizeFoundationUnits();
  // Gives TearDown a started set of units to stop.
  Start();
}

namespace {
// A theme library that opens every class but "Spin", recording the calls.
std::vector<std::string> ThemeCalls;
// Logs the call before refusing "Spin", so failed attempts count too. Each success yields a new
// non-null value, 0x1001, then 0x1002, so a reopened theme differs from a kept one.
HTHEME FakeOpen(HWND, LPCSTR classList) {
  ThemeCalls.push_back(std::string("open ") + classList);
  if (std::string(classList) == "Spin") return nullptr;
  static int next = 0;
  return reinterpret_cast<HTHEME>(static_cast<intptr_t>(0x1000 + ++next));
}
HRESULT FakeClose(HTHEME) {
  ThemeCalls.push_back("close");
  return 7;  // told apart from "nothing open" (0) and "no themes" (1)
}
}  // namespace

TEST_F(ThemeTest, OpenedThemesAreKeptPerKindUntilTheThemeChanges) {
  ThemeCalls.clear();
  SetThemeCallsForTesting(&FakeOpen, &FakeClose);
  HTHEME scroll = GetThemeHandleFor(totScrollBar);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(GetThemeHandleFor(totScrollBar), scroll);  // opened once
  HTHEME button = GetThemeHandleFor(totButton, "Button");
  EXPECT_EQ(GetThemeHandleFor(totButton, "BUTTON"), button);  // the same list in other letters
  // A different list for the same kind closes the old handle before opening the new one, which
  // gives "close" between the two button opens.
  HTHEME other = GetThemeHandleFor(totButton, "Explorer::Button");
  EXPECT_NE(other, button);
  EXPECT_EQ(GetThemeHandleFor(totSpin), nullptr);
  // The scroll bar is already open, so only Spin is asked again: a failed open is not remembered,
  // hence "open Spin" twice in the log.
  EXPECT_FALSE(AreThemesAvailableFor({totScrollBar, totSpin}));
  EXPECT_TRUE(AreThemesAvailableFor({totScrollBar, totButton}));
  EXPECT_TRUE(IsThemeAvailableFor(totButton));
  EXPECT_EQ((std::vector<std::string>{"open ScrollBar", "open Button", "close", "open Explorer::Button",
                                      "open Spin", "open Spin"}),
            ThemeCalls);
  // A theme change closes everything; the next use opens with the list used before.
  ThemeCalls.clear();
  SendMessage(ThemeChangedReceiverHandle(), WM_THEMECHANGED, 0, 0);
  // Two closes, for the scroll bar and the button; Spin never got a handle.
  EXPECT_EQ(ThemeCalls, (std::vector<std::string>{"close", "close"}));
  ThemeCalls.clear();
  GetThemeHandleFor(totButton);
  EXPECT_EQ(ThemeCalls, (std::vector<std::string>{"open Explorer::Button"}));
  // The 7 comes straight from FakeClose; the handle is then forgotten, so the second call finds
  // nothing open.
  EXPECT_EQ(CloseThemeOf(totButton), 7);
  EXPECT_EQ(CloseThemeOf(totButton), 0);
  // No fake handle is left open here: the scroll bar was not reopened after the change and the
  // button has just been closed.
  SetThemeCallsForTesting(nullptr, nullptr);
}
