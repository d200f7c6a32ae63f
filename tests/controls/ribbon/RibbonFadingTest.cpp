// The ribbon's hot looks fade on the driven clock: a button in a group, the group's frame and a tab
// header go from their normal picture to their hot picture over several frames and back, and an
// object that goes mid-fade takes its fade with it.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxRibbonGroups.h"

#include <gtest/gtest.h>

namespace ribbon_fading_test {

class RibbonFading : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    R = NewRibbon();
    for (const char* tab : {"Home", "View"}) {
      TdxRibbonTab* t = R->Tabs()->Add();
      t->SetCaption(tab);
      for (Integer g = 0; g < 2; ++g) {
        TdxBar* bar = Toolbar(String(tab) + IntToStr(g));
        for (Integer i = 0; i < 2; ++i) {
          auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
          b->SetCaption("Button " + IntToStr(i + 1));
          bar->ItemLinks()->AddItemLink(b);
        }
        bar->SetVisible(true);
        t->Groups()->Add()->SetToolBar(bar);
      }
    }
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    TRibbonTest::TearDown();
  }
  TdxRibbonGroupBarControl* Group(Integer I) const {
    auto* dock = static_cast<TdxRibbonGroupsDockControl*>(R->ActiveTab()->DockControl());
    return dock->GroupsViewInfo()->GroupBarControl(I);
  }
  TdxBarItemControl* Button(Integer G, Integer I) const { return Group(G)->Bar()->ItemLinks()->GetLink(I)->Control(); }
  // The pixels the user sees in a screen rectangle.
  std::vector<uint32_t> Shown(const TRect& S) {
    std::vector<uint32_t> px;
    for (Integer y = S.top; y < S.bottom; ++y)
      for (Integer x = S.left; x < S.right; ++x) px.push_back(FDisplay.ScreenPixel(x, y) & 0xFFFFFF);
    return px;
  }
  void Frames(Integer N) {
    for (Integer i = 0; i < N; ++i) {
      AdvanceClock(dxFadingDefaultInterval);
      Pump();
    }
  }
  static TRect WindowScreenRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return r;
  }
  TRect TabScreenRect(Integer I) const {
    TRect r = R->ViewInfo()->TabsViewInfo()->Items(I)->Bounds();
    const TPoint o = R->ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, o.x, o.y);
    return r;
  }
  // Moves the mouse to a screen point, then steps the clock frame by frame: the picture before the
  // first frame, half way and at the end must be the normal one, one between the two and the hot
  // one; moving away fades back to the normal picture.
  void ExpectCrossFade(TObject* AObject, const TRect& S, TPoint AInside, TPoint AOutside, const std::string& AName) {
    SCOPED_TRACE(AName);
    FDisplay.MoveMouse(AOutside.x, AOutside.y);
    Pump();
    Frames(dxFadingDefaultFrameCount + 2);
    const std::vector<uint32_t> normal = Shown(S);
    FDisplay.MoveMouse(AInside.x, AInside.y);
    Pump();
    TdxFadingElement* fade = R->Fader()->Find(AObject);
    ASSERT_NE(nullptr, fade) << "no fade started";
    EXPECT_EQ(fdIn, fade->Direction());
    EXPECT_EQ(normal, Shown(S)) << "before the first frame the normal picture stays";
    Frames(dxFadingDefaultFrameCount / 2);
    const std::vector<uint32_t> middle = Shown(S);
    SaveScreen(S, AName + "-middle");
    Frames(dxFadingDefaultFrameCount + 1);
    EXPECT_EQ(nullptr, R->Fader()->Find(AObject));
    const std::vector<uint32_t> hot = Shown(S);
    SaveScreen(S, AName + "-hot");
    ASSERT_EQ(hot.size(), middle.size());
    Integer differing = 0, between = 0;
    for (size_t i = 0; i < hot.size(); ++i) {
      if (hot[i] == normal[i]) continue;
      ++differing;
      auto channelBetween = [&](int shift) {
        const int a = (normal[i] >> shift) & 0xFF, b = (hot[i] >> shift) & 0xFF, m = (middle[i] >> shift) & 0xFF;
        return std::abs(a - b) < 4 || (m >= std::min(a, b) && m <= std::max(a, b) && m != a && m != b);
      };
      between += channelBetween(0) && channelBetween(8) && channelBetween(16);
    }
    ASSERT_GT(differing, 20) << "the hot look differs from the normal one";
    EXPECT_GT(between, differing * 9 / 10) << "the middle frame lies between the two pictures";
    FDisplay.MoveMouse(AOutside.x, AOutside.y);
    Pump();
    ASSERT_NE(nullptr, R->Fader()->Find(AObject));
    EXPECT_EQ(fdOut, R->Fader()->Find(AObject)->Direction());
    Frames(dxFadingDefaultFrameCount + 2);
    EXPECT_EQ(normal, Shown(S)) << "faded back to the normal picture";
  }

  TdxRibbon* R = nullptr;
};

TEST_F(RibbonFading, AButtonAGroupAndATabHeaderCrossFadeBetweenTheirLooks) {
  ASSERT_NE(nullptr, R->Fader());
  EXPECT_EQ(R->Fader(), Group(0)->ItemFader()) << "the ribbon's windows answer the ribbon's fader";
  const TRect g0 = WindowScreenRect(Group(0));
  const TPoint away{g0.left + 2, WindowScreenRect(R).bottom + 40};
  // The group's caption band: inside the group, on no button.
  const TPoint band{(g0.left + g0.right) / 2, g0.bottom - 6};
  // The group's body lightens, the buttons standing on it included.
  const TRect body{g0.left, g0.top, g0.right, g0.bottom - 20};
  ExpectCrossFade(Group(0), body, band, away, "ribbon-fade-group");

  // A button of the lit group lights over the group's hot body.
  TdxBarItemControl* button = Button(0, 0);
  const TRect b = Group(0)->GetItemScreenRect(button);
  ExpectCrossFade(button, b, TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, band, "ribbon-fade-button");

  // A tab header that is not the active one.
  const TRect tab = TabScreenRect(1);
  ExpectCrossFade(R->Tabs()->Items(1), tab, TPoint{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}, away,
                  "ribbon-fade-tab");
}

TEST_F(RibbonFading, ObjectsThatGoMidFadeTakeTheirFadesWithThem) {
  const TRect tab = TabScreenRect(1);
  FDisplay.MoveMouse((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  Pump();
  // The tab is half lit when the mouse leaves it, so it has as far to go back.
  Frames(dxFadingDefaultFrameCount / 2);
  const TRect b = Group(1)->GetItemScreenRect(Button(1, 0));
  FDisplay.MoveMouse((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  Pump();
  Frames(3);
  // The tab fades out, the group and its button fade in.
  ASSERT_NE(nullptr, R->Fader()->Find(R->Tabs()->Items(1)));
  ASSERT_NE(nullptr, R->Fader()->Find(Group(1)));
  ASSERT_NE(nullptr, R->Fader()->Find(Button(1, 0)));
  delete R->Tabs()->Items(1);
  delete Group(1)->Bar();
  EXPECT_EQ(0, R->Fader()->Count());
  Frames(dxFadingDefaultFrameCount + 2);
  EXPECT_EQ(0, R->Fader()->Count());
  EXPECT_EQ(1, R->Tabs()->Count());
  // A fade running when the ribbon goes ends with it.
  FDisplay.MoveMouse((b.left + b.right) / 2 - 150, (b.top + b.bottom) / 2);
  Pump();
  delete R;
  R = nullptr;
  Frames(dxFadingDefaultFrameCount + 2);
}

// While a combo's list is open in one group, the other groups neither light up nor start fades
// under the mouse; once it closes they do again.
TEST_F(RibbonFading, AnOpenDropDownKeepsTheOtherGroupsDark) {
  auto* combo = static_cast<TdxBarCombo*>(Manager->AddItem(TdxBarCombo::StaticClass()));
  combo->SetCaption("Size");
  for (const char* s : {"Small", "Medium", "Large"}) combo->Items()->Add(s);
  Group(0)->Bar()->ItemLinks()->AddItemLink(combo);
  Pump();
  auto* c = dynamic_cast<TdxBarComboControl*>(combo->LinkByIndex(0)->Control());
  ASSERT_NE(nullptr, c);
  const TRect r = Group(0)->GetItemScreenRect(c);
  FDisplay.Click(r.right - 30, (r.top + r.bottom) / 2);
  Pump();
  FDisplay.Key(VK_F4);
  Pump();
  ASSERT_TRUE(c->IsDroppedDown());
  const TRect b = Group(1)->GetItemScreenRect(Button(1, 0));
  for (Integer dx : {-4, 0, 4}) {
    FDisplay.MoveMouse((b.left + b.right) / 2 + dx, (b.top + b.bottom) / 2);
    Pump();
  }
  ASSERT_TRUE(c->IsDroppedDown());
  // A move that reaches the other group's window itself, as it does when no window holds the mouse.
  const TPoint in = Group(1)->ScreenToClient(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  SendMessage(Group(1)->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(in.x, in.y));
  Pump();
  EXPECT_NE(Button(1, 0), Group(1)->SelectedControl());
  EXPECT_EQ(nullptr, R->Fader()->Find(Button(1, 0)));
  EXPECT_EQ(nullptr, R->Fader()->Find(Group(1)));
  FDisplay.Key(VK_ESCAPE);
  Pump();
  FDisplay.Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(c->IsDroppedDown());
  FDisplay.MoveMouse((b.left + b.right) / 2, (b.top + b.bottom) / 2 + 2);
  Pump();
  EXPECT_NE(nullptr, R->Fader()->Find(Button(1, 0))) << "the group lights up again";
}

}  // namespace ribbon_fading_test
