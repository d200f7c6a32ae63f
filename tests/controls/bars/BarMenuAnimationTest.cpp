// A menu's opening animation: the kinds a random draw picks, slide and unfold step by step, and
// the menus that show at once.
#include "controls/bars/BarWindowsTest.h"

namespace barwin {
namespace {

// Opens a popup menu under each animation kind and checks its size, edges, pixels and shadow as a
// test-driven clock moves on. Open sets the kind on the manager before it pops the menu up, then
// hands back the menu's window; Tick moves the animation along. The final bounds have to be read
// between Open and the first Tick, because a step shrinks the window to its partial size. Closing
// and opening again is part of several tests, to show that nothing of a stopped animation carries
// over.
class MenuAnimationTest : public BarWindowsTest {
public:
  TdxBarPopupMenu* Menu = nullptr;
  void SetUp() override {
    BarWindowsTest::SetUp();
    Menu = new TdxBarPopupMenu(Form);
    for (const char* n : {"Open", "Save", "Cut", "Paste", "About"}) Menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  }
  TdxBarSubMenuControl* Open(TdxBarMenuAnimations Kind) {
    Manager->SetMenuAnimations(Kind);
    Menu->PopupNoWait(100, 120);
    return Menu->SubMenuControl();
  }
  // The clock moves first, so that timers falling due within these 10 ms have their messages
  // handled by the Pump that follows.
  void Tick() {
    AdvanceClock(10);
    Pump();
  }
};

TEST_F(MenuAnimationTest, RandomDrawPicksTheKind) {
  struct Case {
    Integer Draw;
    TdxBarMenuAnimations Kind;
  };
  // The draws sit on both sides of each boundary: 0 to 32 unfolds, 33 to 65 slides, 66 to 99
  // fades.
  for (const Case& c : {Case{0, maUnfold}, Case{32, maUnfold}, Case{33, maSlide}, Case{65, maSlide}, Case{66, maFade},
                        Case{99, maFade}})
    EXPECT_EQ(TdxBarSubMenuControl::RandomAnimation(c.Draw), c.Kind) << c.Draw;
}

TEST_F(MenuAnimationTest, SlideGrowsTheMenuOneStepPerTickToItsFinalBounds) {
  TdxBarSubMenuControl* w = Open(maSlide);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth(), frameH = w->Height() - clientH;
  // Integer division: a client height of 100 gives 5 steps of 17, reaching 85, so the last 15
  // pixels must come from the jump to the final bounds.
  EXPECT_EQ(w->AnimationStepCount(), clientH / 17);
  EXPECT_FALSE(IsWindowVisible(w->Handle()));  // the first step shows it
  Tick();
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Height(), frameH + 17);
  EXPECT_EQ(w->ClientWidth(), clientW);  // full width from the first step
  Tick();
  EXPECT_EQ(w->Height(), frameH + 34);
  // The cap of 40 ticks makes an animation that never ends fail the next check instead of hanging
  // the test.
  for (int i = 0; i < 40 && w->IsAnimating(); ++i) Tick();
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_EQ(w->ClientHeight(), clientH);
  EXPECT_EQ(w->Top(), 120);
}

TEST_F(MenuAnimationTest, UnfoldGrowsBothWaysAndInputStopsItAtTheFinalSize) {
  TdxBarSubMenuControl* w = Open(maUnfold);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth();
  // The shorter side grows by 8 a step and the longer one stays ahead by this difference. A client
  // area 100 wide and 140 high has offset 40, takes 12 steps and starts at 8 by 48; one 140 wide
  // and 100 high has offset -40 and starts at 48 by 8.
  const Integer offset = clientH - clientW;
  EXPECT_EQ(w->AnimationStepCount(), offset > 0 ? clientW / 8 : clientH / 8);
  Tick();
  EXPECT_EQ(w->ClientWidth(), offset > 0 ? 8 : 8 - offset);
  EXPECT_EQ(w->ClientHeight(), offset > 0 ? 8 + offset : 8);
  // A mouse move over the menu stops it where it will end.
  MoveOver(TPoint{w->Left() + 3, w->Top() + 3});
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_EQ(w->ClientWidth(), clientW);
  EXPECT_EQ(w->ClientHeight(), clientH);
  // Closing a running animation stops it first.
  Menu->ClosePopup();
  w = Open(maUnfold);
  ASSERT_TRUE(w->IsAnimating());
  Menu->ClosePopup();
  // Gives a timer left over from the closed animation the chance to fire; the menu must stay
  // hidden.
  Tick();
  EXPECT_FALSE(Menu->IsShown());
}

TEST_F(MenuAnimationTest, AMenuThatFlippedGrowsAwayFromItsPoint) {
  RECT wa{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  struct Case {
    TPoint At;
    bool Leftward, Upward;
  } cases[] = {{{100, 120}, false, false}, {{wa.right - 5, 120}, true, false}, {{100, wa.bottom - 5}, false, true},
               {{wa.right - 5, wa.bottom - 5}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.At.x << "," << c.At.y);
    Manager->SetMenuAnimations(maUnfold);
    Menu->PopupNoWait(c.At.x, c.At.y);
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    ASSERT_TRUE(w->IsAnimating());
    const TRect final{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    for (int step = 0; step < 3; ++step) {
      Tick();
      ASSERT_TRUE(w->IsAnimating());
      // Without a window still narrower than its final width, the edge checks below would hold
      // trivially.
      ASSERT_LT(w->Width(), final.right - final.left);
      // The fixed edges are the ones at the point the menu opened from.
      EXPECT_EQ(c.Leftward ? w->Left() + w->Width() : w->Left(), c.Leftward ? final.right : final.left);
      // A menu that ends at 200 to 300 and opened upward must, at 48 high, stand at 252 to 300:
      // its top moves while its bottom stays.
      EXPECT_EQ(c.Upward ? w->Top() + w->Height() : w->Top(), c.Upward ? final.bottom : final.top);
    }
    Menu->ClosePopup();
  }
}

TEST_F(MenuAnimationTest, AFadingMenuPassesThroughPartialAlphaAndEndsOpaque) {
  // Shown without animation first, to record the opaque pixels that the fade is later measured
  // against.
  Manager->SetMenuAnimations(maNone);
  Menu->PopupNoWait(100, 120);
  Pump();
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  // The point and channel of the menu's face that differ most from what lies below the menu.
  const TRect box{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
  std::vector<uint32_t> faces;
  for (Integer y = box.top; y < box.bottom; ++y)
    for (Integer x = box.left; x < box.right; ++x) faces.push_back(FDisplay.ScreenPixel(x, y));
  Menu->ClosePopup();
  Pump();
  TPoint at{};
  int shift = 0, most = -1;
  for (Integer y = box.top, i = 0; y < box.bottom; ++y)
    for (Integer x = box.left; x < box.right; ++x, ++i)
      for (int s : {0, 8, 16}) {
        // The shift binds tighter than the mask, so this compares one 8-bit channel of the two
        // pixels.
        const int d = std::abs(int(faces[i] >> s & 0xFF) - int(FDisplay.ScreenPixel(x, y) >> s & 0xFF));
        if (d > most) most = d, at = TPoint{x, y}, shift = s;
      }
  // The pixels were stored row by row: in a box 50 wide, the point 3 right and 2 down is entry 2 *
  // 50 + 3 = 103.
  const uint32_t face = faces[(at.y - box.top) * (box.right - box.left) + at.x - box.left];
  const uint32_t below = FDisplay.ScreenPixel(at.x, at.y);
  const int from = below >> shift & 0xFF, to = face >> shift & 0xFF;
  // Too little contrast would leave too few distinct values between the two ends to count partial
  // steps.
  ASSERT_GT(std::abs(to - from), 40);

  w = Open(maFade);
  HWND h = w->Handle();
  EXPECT_FALSE(w->IsAnimating());  // no steps of its own: the window fades
  ASSERT_TRUE(IsWindowVisible(h));
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(at.x, at.y), below);  // fully transparent at first
  int partial = 0, last = from, elapsed = 0;
  // The fade counts as over once the window loses its layered style; the 300 ms limit only stops a
  // fade that never ends.
  for (; elapsed < 300 && (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED); elapsed += 10) {
    Tick();
    const int now = FDisplay.ScreenPixel(at.x, at.y) >> shift & 0xFF;
    // Each tick may hold the channel where it is or bring it nearer the face, but never take it
    // back.
    EXPECT_LE(std::abs(to - now), std::abs(to - last)) << "after " << elapsed + 10 << " ms";
    if (now != from && now != to) ++partial;
    last = now;
    if (elapsed == 60) SaveScreen(TRect{box.left - 20, box.top - 20, box.right + 20, box.bottom + 20}, "menu-fade-half");
  }
  SaveScreen(TRect{box.left - 20, box.top - 20, box.right + 20, box.bottom + 20}, "menu-fade-done");
  EXPECT_GE(partial, 10);
  EXPECT_EQ(elapsed, 150);
  EXPECT_EQ(FDisplay.ScreenPixel(at.x, at.y), face);

  // Closed while it fades, the menu shows opaque the next time.
  Menu->ClosePopup();
  w = Open(maFade);
  Tick();
  Tick();
  Menu->ClosePopup();
  Tick();
  EXPECT_FALSE(Menu->IsShown());
  w = Open(maNone);
  EXPECT_FALSE(GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(at.x, at.y), face);
  // 200 ms outlasts the whole 150 ms fade, so a leftover step of the closed one would show up
  // here.
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(FDisplay.ScreenPixel(at.x, at.y), face);
}

// A fading menu casts its shadow once it stands opaque; closed while it fades, it casts it at once
// the next time it opens without a fade.
TEST_F(MenuAnimationTest, AFadingMenuCastsItsShadowWhenItStandsOpaque) {
  Manager->SetStyle(bmsFlat);
  TdxBarSubMenuControl* w = Open(maFade);
  // Captures w by reference, so it reads the window w points to at the time of the call.
  const auto layered = [&] { return (GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; };
  ASSERT_TRUE(layered());
  Integer elapsed = 0;
  for (; layered() && elapsed < 300; elapsed += 10) {
    // Checked before the tick, while the window is known to be layered; after the tick that ends
    // the fade the shadow may already show.
    EXPECT_FALSE(w->Shadow()->Visible()) << "after " << elapsed << " ms";
    if (elapsed == 70) SaveScreen(TRect{w->Left() - 10, w->Top() - 10, w->Left() + w->Width() + 12, w->Top() + w->Height() + 12}, "menu-fade-flat-half");
    Tick();
  }
  EXPECT_EQ(elapsed, 150);
  EXPECT_TRUE(w->Shadow()->Visible());
  SaveScreen(TRect{w->Left() - 10, w->Top() - 10, w->Left() + w->Width() + 12, w->Top() + w->Height() + 12}, "menu-fade-flat-done");
  Menu->ClosePopup();
  w = Open(maFade);
  Tick();
  Menu->ClosePopup();
  Pump();
  w = Open(maNone);
  Pump();
  EXPECT_TRUE(w->Shadow()->Visible());
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_TRUE(w->Shadow()->Visible());
}

TEST_F(MenuAnimationTest, FadeNoneAndEmptyMenusShowAtOnce) {
  BarAnimateWindow = nullptr;  // no system blend: the fallback shows the menu
  for (TdxBarMenuAnimations kind : {maFade, maNone}) {
    TdxBarSubMenuControl* w = Open(kind);
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    Menu->ClosePopup();
  }
  // With no links left, even a kind that otherwise animates has to show the menu at once.
  Menu->ItemLinks()->Clear();
  TdxBarSubMenuControl* w = Open(maSlide);
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  // The pointer is shared beyond this test, so it is put back; the checks above are all EXPECTs,
  // which let a failing run still get here.
  BarAnimateWindow = &AnimateWindow;
}

}  // namespace
}  // namespace barwin
