// Item controls in a window whose look fades its items cross-fade between their normal and hot
// pictures on the driven clock, and a control that goes ends its fade.
#include "BarFormTest.h"
#include "ImageCodecs.h"
#include "dxBarControls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

class TFadingBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  TdxFader* ItemFader() const override { return FFader.get(); }

private:
  std::unique_ptr<TdxFader> FFader{new TdxFader};
};
using TFadingDockControl = TDockControlOf<TFadingBarControl>;

class BarItemFadingTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    InitializeDxBarControls();
    Form->SetBounds(20, 20, 400, 200);
    Bar->SetCaption("Main");
    auto* convert = Add<TdxBarButton>("Convert");
    convert->SetCaption("Convert");
    auto* stop = Add<TdxBarButton>("Stop");
    stop->SetCaption("Stop");
    ShowBar({convert, stop});
    auto* dock = new TFadingDockControl(Form);
    dock->SetParent(Form);
    dock->SetBarManager(Manager);
    dock->SetDockAlign(dalTop);
    Bar->SetDockControl(dock);
    Pump();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    FinalizeDxBarControls();
    TBarFormTest::TearDown();
  }
  TdxBarItemControl* Control(Integer I) const { return Bar->ItemLinks()->GetLink(I)->Control(); }
  // The control's pixels on the screen, after the window painted.
  std::vector<uint32_t> Shown(TdxBarItemControl* C) {
    Window()->Update();
    TRect r = Window()->GetItemScreenRect(C);
    std::vector<uint32_t> px;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) px.push_back(FDisplay.ScreenPixel(x, y) & 0xFFFFFF);
    return px;
  }
  void Frames(Integer N) {
    for (Integer i = 0; i < N; ++i) {
      AdvanceClock(dxFadingDefaultInterval);
      Pump();
    }
  }
  void SaveScreen(TdxBarItemControl* C, const std::string& Name) {
    TRect r = Window()->GetItemScreenRect(C);
    InflateRect(&r, 4, 4);
    TVclTest::SaveScreen(r, Name);
  }
};

TEST_F(BarItemFadingTest, AHotTrackedItemFadesInFrameByFrameAndOutAgain) {
  ASSERT_NE(dynamic_cast<TFadingBarControl*>(Window()), nullptr);
  TdxBarItemControl* convert = Control(0);
  ASSERT_TRUE(convert->HasFader());
  const std::vector<uint32_t> normal = Shown(convert);
  Window()->HotTrackItemControl(convert);
  TdxFadingElement* fade = convert->Fader()->Find(convert);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->Direction(), fdIn);
  // Before the first frame the control still shows its normal picture.
  EXPECT_EQ(Shown(convert), normal);
  Frames(6);
  const std::vector<uint32_t> middle = Shown(convert);
  SaveScreen(convert, "fade-middle");
  Frames(dxFadingDefaultFrameCount);
  EXPECT_EQ(convert->Fader()->Find(convert), nullptr);
  const std::vector<uint32_t> hot = Shown(convert);
  SaveScreen(convert, "fade-hot");
  ASSERT_EQ(middle.size(), hot.size());
  // Where the two pictures differ the middle frame lies between them, about half way.
  Integer differing = 0, between = 0;
  for (size_t i = 0; i < hot.size(); ++i) {
    if (hot[i] == normal[i]) {
      EXPECT_EQ(middle[i], hot[i]) << i;
      continue;
    }
    ++differing;
    auto channelBetween = [&](int shift) {
      int a = (normal[i] >> shift) & 0xFF, b = (hot[i] >> shift) & 0xFF, m = (middle[i] >> shift) & 0xFF;
      return a == b ? m == a : (m > std::min(a, b) && m < std::max(a, b));
    };
    between += channelBetween(0) && channelBetween(8) && channelBetween(16);
  }
  ASSERT_GT(differing, 10);
  EXPECT_EQ(between, differing);

  // Leaving fades it out to the normal picture.
  Window()->HotTrackItemControl(nullptr);
  ASSERT_NE(convert->Fader()->Find(convert), nullptr);
  EXPECT_EQ(convert->Fader()->Find(convert)->Direction(), fdOut);
  Frames(dxFadingDefaultFrameCount + 1);
  EXPECT_EQ(Shown(convert), normal);
}

TEST_F(BarItemFadingTest, MovingOnFadesBothAndAControlThatGoesDiscardsItsFade) {
  TdxBarItemControl* convert = Control(0);
  TdxBarItemControl* stop = Control(1);
  Window()->HotTrackItemControl(convert);
  Frames(2);
  Window()->HotTrackItemControl(stop);
  TdxFader* fader = Window()->ItemFader();
  ASSERT_EQ(fader->Count(), 2);
  EXPECT_EQ(fader->Find(convert)->Direction(), fdOut);
  EXPECT_EQ(fader->Find(stop)->Direction(), fdIn);
  // The link goes mid-fade and the window makes its controls anew: the fades of the controls that
  // went are discarded, and the clock runs on without drawing into them.
  delete Bar->ItemLinks()->GetLink(0);
  EXPECT_EQ(fader->Count(), 0);
  Frames(dxFadingDefaultFrameCount + 1);
  EXPECT_EQ(fader->Count(), 0);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 1);
}

TEST_F(BarItemFadingTest, AWindowWithoutFaderSwitchesAtOnce) {
  Bar->SetDockControl(nullptr);
  Bar->SetDockingStyle(dsTop);
  Pump();
  ASSERT_EQ(dynamic_cast<TFadingBarControl*>(Window()), nullptr);
  TdxBarItemControl* convert = Control(0);
  EXPECT_FALSE(convert->HasFader());
  const std::vector<uint32_t> normal = Shown(convert);
  Window()->HotTrackItemControl(convert);
  EXPECT_NE(Shown(convert), normal);
}

}  // namespace
