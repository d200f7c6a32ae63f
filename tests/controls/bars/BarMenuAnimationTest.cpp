// A menu's opening animation: the kinds a random draw picks, slide and unfold step by step, and
// the menus that show at once.
#include "controls/bars/BarWindowsTest.h"

namespace barwin {
namespace {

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
  for (const Case& c : {Case{0, maUnfold}, Case{32, maUnfold}, Case{33, maSlide}, Case{65, maSlide}, Case{66, maFade},
                        Case{99, maFade}})
    EXPECT_EQ(TdxBarSubMenuControl::RandomAnimation(c.Draw), c.Kind) << c.Draw;
}

TEST_F(MenuAnimationTest, SlideGrowsTheMenuOneStepPerTickToItsFinalBounds) {
  TdxBarSubMenuControl* w = Open(maSlide);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth(), frameH = w->Height() - clientH;
  EXPECT_EQ(w->AnimationStepCount(), clientH / 17);
  EXPECT_FALSE(IsWindowVisible(w->Handle()));  // the first step shows it
  Tick();
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Height(), frameH + 17);
  EXPECT_EQ(w->ClientWidth(), clientW);  // full width from the first step
  Tick();
  EXPECT_EQ(w->Height(), frameH + 34);
  for (int i = 0; i < 40 && w->IsAnimating(); ++i) Tick();
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_EQ(w->ClientHeight(), clientH);
  EXPECT_EQ(w->Top(), 120);
}

TEST_F(MenuAnimationTest, UnfoldGrowsBothWaysAndInputStopsItAtTheFinalSize) {
  TdxBarSubMenuControl* w = Open(maUnfold);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth();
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
      ASSERT_LT(w->Width(), final.right - final.left);
      // The fixed edges are the ones at the point the menu opened from.
      EXPECT_EQ(c.Leftward ? w->Left() + w->Width() : w->Left(), c.Leftward ? final.right : final.left);
      EXPECT_EQ(c.Upward ? w->Top() + w->Height() : w->Top(), c.Upward ? final.bottom : final.top);
    }
    Menu->ClosePopup();
  }
}

TEST_F(MenuAnimationTest, FadeNoneAndEmptyMenusShowAtOnce) {
  BarAnimateWindow = nullptr;  // no system blend: the fallback shows the menu
  for (TdxBarMenuAnimations kind : {maFade, maNone}) {
    TdxBarSubMenuControl* w = Open(kind);
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    Menu->ClosePopup();
  }
  Menu->ItemLinks()->Clear();
  TdxBarSubMenuControl* w = Open(maSlide);
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  BarAnimateWindow = &AnimateWindow;
}

}  // namespace
}  // namespace barwin
