/*
 * Runs fades on a stub control and checks, tick by tick, which pictures the fader hands over for
 * drawing. The stub supplies a black normal picture and a white hot one and turns each drawing
 * into a number, so a fade becomes a list of weights from 0 to 255, closed by -1 or -2 for an
 * original picture. Each stub is declared before its fader, because a fader being destroyed
 * finishes its running fades and still draws on their targets.
 */
#include "ControlsTestUtil.h"
#include "dxFading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Fades from black to white, so the red of a drawn picture is the weight of the hot picture.
class TFadeTarget : public TObject, public IdxFadingObject {
public:
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  bool CanFade() override { return Fadeable; }
  void DrawFadeImage(TBitmap* B) override {
    // The pointers are compared first because a last blended frame of weight 255 has the same
    // colour as the hot picture; only the marker shows that the original was passed.
    if (B == Hot) Drawn.push_back(-1);  // the hot picture itself
    else if (B == Normal) Drawn.push_back(-2);  // the normal picture itself
    else Drawn.push_back(GetRValue(ColorToRGB(B->Canvas()->Pixels(1, 1))));
  }
  void GetFadingParams(TBitmap*& N, TBitmap*& H, Integer& InCount, Integer& InInterval, Integer& OutCount,
                       Integer& OutInterval) override {
    // The defaults, 12 frames of 20 ms, are already in the parameters, so a target overwrites only
    // what it wants changed.
    EXPECT_EQ(InCount, 12);
    EXPECT_EQ(InInterval, 20);
    N = Normal = Picture(clBlack);
    H = Hot = Picture(clWhite);
    if (Count != 99) InCount = OutCount = Count;
    if (IntervalAsked) InInterval = OutInterval = IntervalAsked;
  }
  static TBitmap* Picture(TColor C) {
    auto* b = new TBitmap;
    b->SetPixelFormat(pf32bit);
    b->SetSize(4, 4);
    b->Canvas()->Brush()->SetColor(C);
    b->Canvas()->FillRect(TRect{0, 0, 4, 4});
    return b;
  }
  bool Fadeable = true;
  Integer Count = 99;
  Integer IntervalAsked = 0;
  TBitmap* Normal = nullptr;
  TBitmap* Hot = nullptr;
  std::vector<int> Drawn;
};

class FadingTest : public TcxControlsTest {
protected:
  void Ticks(int N, DWORD Ms = 20) {
    for (int i = 0; i < N; ++i) Tick(Ms);
  }
};

TEST_F(FadingTest, FadeInDrawsEveryFrameThenTheHotPicture) {
  TFadeTarget t;
  TdxFader fader;
  fader.FadeIn(&t);
  ASSERT_EQ(fader.Count(), 1);
  Ticks(12);
  std::vector<int> want;
  // Twelve frames move the weight by 256 / 12 = 21 each, from 21 up to 231 for the eleventh. The
  // twelfth is 255 rather than 252, so the blend ends fully white.
  for (int f = 1; f <= 11; ++f) want.push_back(21 * f);
  want.push_back(255);
  EXPECT_EQ(t.Drawn, want);
  EXPECT_EQ(fader.Count(), 1);
  Tick(20);
  want.push_back(-1);
  EXPECT_EQ(t.Drawn, want) << "the 13th tick draws the hot picture and ends";
  EXPECT_EQ(fader.Count(), 0);
}

TEST_F(FadingTest, FadeOutEndsWithTheNormalPicture) {
  TFadeTarget t;
  TdxFader fader;
  t.Count = 2;
  fader.FadeOut(&t);
  Ticks(3);
  // With two frames the step is 256 / 2 = 128: the first frame out weighs 255 - 128 = 127, the
  // second 0, and the third tick passes the normal picture itself.
  EXPECT_EQ(t.Drawn, (std::vector<int>{127, 0, -2}));
  EXPECT_EQ(fader.Count(), 0);
}

TEST_F(FadingTest, ZeroFramesEndOnTheFirstTick) {
  TFadeTarget t;
  TdxFader fader;
  t.Count = 0;
  fader.FadeIn(&t);
  Tick(20);
  EXPECT_EQ(t.Drawn, (std::vector<int>{-1}));
  EXPECT_EQ(fader.Count(), 0);
}

TEST_F(FadingTest, NumbersAreBounded) {
  struct {
    Integer Count, Interval;
    Integer WantCount, WantInterval;
  } cases[] = {{99, 5, 12, 20}, {99, 500, 12, 300}, {40, 0, 32, 20}, {-1, 10, 12, 10}, {32, 300, 32, 300}};
  // Values too large are cut to the limit: 40 frames to 32, 500 ms to 300. Values too small fall
  // back to the default: -1 frames to 12, 5 ms to 20, while 10 ms is accepted.
  for (auto& c : cases) {
    TFadeTarget t;
    TdxFader fader;
    t.Count = c.Count;
    t.IntervalAsked = c.Interval;
    fader.FadeIn(&t);
    TdxFadingElement* e = fader.Find(&t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FrameCount(fdIn), c.WantCount) << c.Count;
    EXPECT_EQ(e->Interval(fdOut), c.WantInterval) << c.Interval;
    fader.EndFadeOf(&t, true);
  }
  // the interval is the timer's: a 300 ms fade does not move at 20 ms
  TFadeTarget slow;
  TdxFader fader;
  slow.IntervalAsked = 500;
  fader.FadeIn(&slow);
  // Five ticks make 100 ms; the 200 ms after them complete the bounded interval of 300, so exactly
  // one frame is drawn.
  Ticks(5);
  EXPECT_TRUE(slow.Drawn.empty());
  Tick(200);
  EXPECT_EQ(slow.Drawn.size(), 1u);
}

TEST_F(FadingTest, ReversingHalfwayReusesTheElement) {
  TFadeTarget t;
  TdxFader fader;
  fader.FadeIn(&t);
  Ticks(6);
  TdxFadingElement* e = fader.Find(&t);
  fader.FadeOut(&t);
  EXPECT_EQ(fader.Count(), 1);
  EXPECT_EQ(fader.Find(&t), e);
  EXPECT_EQ(e->Direction(), fdOut);
  // Six frames in weigh 6 * 21 = 126, and 126 / 19 gives frame 6 of the way out.
  EXPECT_EQ(e->Frame(), 126 / (256 / 13)) << "the frame whose weight is nearest the one reached";
  fader.FadeOut(&t);
  EXPECT_EQ(e->Frame(), 6) << "the same direction changes nothing";
  t.Drawn.clear();
  Tick(20);
  ASSERT_EQ(t.Drawn.size(), 1u);
  EXPECT_EQ(t.Drawn[0], 255 - 7 * 21);
}

// Turning back at any point carries on from the picture shown: the first frame after the turn is
// within two frames of the last one and the fade then goes straight to the other end.
TEST_F(FadingTest, TurningBackCarriesOnFromThePictureShown) {
  const int step = 256 / dxFadingDefaultFrameCount;
  struct {
    TdxFadingDirection First;
    int Ticks;
  } cases[] = {{fdIn, 1}, {fdIn, 3}, {fdIn, 9}, {fdIn, 11}, {fdIn, 12}, {fdOut, 1}, {fdOut, 3}, {fdOut, 9}, {fdOut, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.First == fdIn ? "in, then out after " : "out, then in after ") + std::to_string(c.Ticks));
    TFadeTarget t;
    TdxFader fader;
    c.First == fdIn ? fader.FadeIn(&t) : fader.FadeOut(&t);
    Ticks(c.Ticks);
    c.First == fdIn ? fader.FadeOut(&t) : fader.FadeIn(&t);
    Ticks(dxFadingDefaultFrameCount + 2);
    EXPECT_EQ(fader.Count(), 0);
    // the hot picture weighs 255, the normal one 0
    std::vector<int> weights;
    for (int d : t.Drawn) weights.push_back(d == -1 ? 255 : d == -2 ? 0 : d);
    ASSERT_GT(weights.size(), size_t(c.Ticks));
    // Each tick before the turn drew one picture, so index Ticks - 1 is the last before it and
    // Ticks the first after.
    const int before = weights[size_t(c.Ticks) - 1], after = weights[size_t(c.Ticks)];
    EXPECT_LE(std::abs(after - before), 2 * step) << before << " then " << after;
    const int end = c.First == fdIn ? 0 : 255;
    EXPECT_EQ(weights.back(), end);
    EXPECT_EQ(t.Drawn.back(), c.First == fdIn ? -2 : -1) << "ends with the picture it turned to";
    // The distance may stay equal, since the last blend and the original picture after it weigh
    // the same.
    for (size_t i = size_t(c.Ticks) + 1; i < weights.size(); ++i)
      EXPECT_LE(std::abs(weights[i] - end), std::abs(weights[i - 1] - end)) << "frame " << i;
  }
}

TEST_F(FadingTest, DiscardingDrawsNothing) {
  TFadeTarget t, other;
  TdxFader fader;
  fader.FadeIn(&t);
  fader.EndFadeOf(&t, true);
  EXPECT_EQ(fader.Count(), 0);
  Ticks(2);
  EXPECT_TRUE(t.Drawn.empty());
  fader.FadeIn(&other);
  fader.EndFadeOf(&other, false);
  EXPECT_EQ(other.Drawn, (std::vector<int>{-1})) << "ending without discarding draws the final picture";
  TFadeTarget& refused = t;
  // A fade is refused quietly when CanFade answers false or, as with plain below, when the object
  // lacks the fading interface.
  refused.Fadeable = false;
  fader.FadeIn(&refused);
  EXPECT_EQ(fader.Count(), 0);
  TObject plain;
  fader.FadeIn(&plain);
  EXPECT_EQ(fader.Count(), 0);
}

TEST_F(FadingTest, TheSeventhFadeFinishesTheOldest) {
  TFadeTarget t[7];
  {
    TdxFader fader;
    // Six fades run at once; starting the seventh draws the final picture of the oldest and drops
    // its element.
    for (auto& x : t) fader.FadeIn(&x);
    EXPECT_EQ(fader.Count(), 6);
    EXPECT_EQ(t[0].Drawn, (std::vector<int>{-1}));
    EXPECT_EQ(fader.Find(&t[0]), nullptr);
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(t[i].Drawn.empty());
  }
  for (int i = 1; i < 7; ++i) EXPECT_EQ(t[i].Drawn, (std::vector<int>{-1})) << "the fader finishes all when freed";
}

}  // namespace
