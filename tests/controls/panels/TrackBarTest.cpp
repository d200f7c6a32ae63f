// The track bar: its value rules, streaming order, ticks, geometry, paging and dragging.
#include "PanelsFixture.h"
#include "Resources.h"
#include "RzTrkBar.h"
#include "Streaming.h"

namespace {

class TrackBarTest : public TPanelsTest {
public:
  // A thumb strip of three 11 x 21 frames: face, mask (black under the thumb), disabled.
  static void CustomThumb(TRzTrackBar* t) {
    TBitmap strip;
    strip.SetSize(33, 21);
    strip.Canvas()->Brush()->SetColor(clNavy);
    strip.Canvas()->FillRect(TRect{0, 0, 11, 21});
    strip.Canvas()->Brush()->SetColor(clBlack);
    strip.Canvas()->FillRect(TRect{11, 0, 22, 21});
    strip.Canvas()->Brush()->SetColor(clGray);
    strip.Canvas()->FillRect(TRect{22, 0, 33, 21});
    t->SetCustomThumb(&strip);
  }
  TRzTrackBar* NewBar(int w = 212, int h = 35) {
    FForm = NewForm(400, 200);
    auto* t = Add<TRzTrackBar>(FForm, 10, 10, w, h);
    CustomThumb(t);
    t->SetOnChanging([this](TObject*, Integer v, bool& allow) {
      FLog.push_back("changing " + std::to_string(v));
      allow = FVeto != v;
    });
    t->SetOnChange([this, t](TObject*) { FLog.push_back("change " + std::to_string(t->Position())); });
    return t;
  }
  TForm* FForm = nullptr;
  std::vector<std::string> FLog;
  int FVeto = -1000;
};

TEST_F(TrackBarTest, PositionInCodeAsksThenTells) {
  auto* t = NewBar();
  t->SetPosition(5);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 5", "change 5"}));
  FLog.clear();
  t->SetPosition(5);
  EXPECT_TRUE(FLog.empty());
  t->SetPosition(10);
  FLog.clear();
  t->SetPosition(99);  // beyond the end while already there: asked and told again
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 10", "change 10"}));
  FLog.clear();
  FVeto = 3;
  t->SetPosition(3);
  EXPECT_EQ(t->Position(), 10);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 3"}));
}

TEST_F(TrackBarTest, RangeEndsNeverCross) {
  auto* t = NewBar();
  t->SetMax(-5);
  EXPECT_EQ(t->Max(), 1);  // Min + 1
  t->SetMax(20);
  t->SetMin(30);
  EXPECT_EQ(t->Min(), 19);  // Max - 1
  EXPECT_EQ(t->Position(), 19);
}

TEST_F(TrackBarTest, StreamedInTheOrderMaxMinPosition) {
  InitializeRzTrkBar();
  struct Case {
    const char* Props;
    Integer Min, Max, Position;
  } cases[] = {{"Max = 500\n  Min = 50\n", 50, 500, 50}, {"Min = 50\n  Max = 500\n", 9, 500, 9}};
  for (auto& c : cases) {
    auto* f = new TForm(Application);
    String text = String("object F: TForm\n  object T: TRzTrackBar\n  ") + c.Props + "  end\nend\n";
    TReader r;
    r.ReadRootComponent(ParseLayoutText(text), f);
    auto* t = dynamic_cast<TRzTrackBar*>(f->FindComponent("T"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Min(), c.Min) << c.Props;
    EXPECT_EQ(t->Max(), c.Max) << c.Props;
    EXPECT_EQ(t->Position(), c.Position) << c.Props;
    delete f;
  }
}

// A bar starts as a tab stop, and a layout keeps it one or not.
TEST_F(TrackBarTest, ALayoutKeepsTheTabStop) {
  InitializeRzTrkBar();
  for (bool stop : {true, false}) {
    auto* t = NewBar();
    t->SetName("trbStop");
    EXPECT_TRUE(t->TabStop());
    t->SetTabStop(stop);
    TRzTrackBar* back = Reloaded(t);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TabStop(), stop);
  }
}

TEST_F(TrackBarTest, TicksSitOnMultiplesOfTheStep) {
  auto* t = NewBar();
  t->SetMin(-127);
  t->SetMax(127);
  t->SetTickStep(7);
  t->SetTickStyle(tkOwnerDraw);
  std::vector<Integer> ticks;
  t->SetOnDrawTick([&](TRzTrackBar*, TCanvas*, TPoint, Integer v) { ticks.push_back(v); });
  ShowAndPaint(FForm);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), -126);
  EXPECT_EQ(ticks[1], -119);
  EXPECT_EQ(ticks.back(), 126);
  EXPECT_EQ(ticks.size(), 37u);
}

TEST_F(TrackBarTest, TrackWidthRules) {
  auto* t = NewBar();
  t->SetTrackWidth(2);
  EXPECT_EQ(t->TrackWidth(), 4);
  t->SetTrackWidth(5);
  t->SetThumbStyle(tsMixer);
  EXPECT_EQ(t->TrackWidth(), 6);
  t->SetThumbStyle(tsBox);
  EXPECT_EQ(t->TrackWidth(), 8);
}

TEST_F(TrackBarTest, TheClipEditorsGeometry) {
  auto* t = NewBar(212, 35);
  t->SetMin(-127);
  t->SetMax(127);
  t->SetTrackOffset(10);
  t->SetTrackWidth(5);
  for (Integer pos : {-127, -1, 0, 50, 127}) {
    t->SetPosition(pos);
    t->UpdateGeometry();
    TRect track = t->TrackRect(), thumb = t->ThumbRect();
    EXPECT_EQ(track.left, 9);
    EXPECT_EQ(track.top, 10);
    EXPECT_EQ(track.right, 203);
    EXPECT_EQ(track.bottom, 15);
    EXPECT_EQ(thumb.left, 193 * (pos + 127) / 254 + 4) << pos;
  }
}

TEST_F(TrackBarTest, TheDrawnThumbsOfEveryStyle) {
  if (!FindResource("RZTRKBAR_H_PTR", "BITMAP")) GTEST_SKIP() << "the thumb pictures are not embedded";
  FForm = NewForm(460, 300);
  FForm->SetColor(clWhite);
  TThumbStyle styles[] = {tsPointer, tsBox, tsMixer, tsFlat};
  std::vector<TRzTrackBar*> bars;
  for (int i = 0; i < 4; ++i) {
    auto* t = Add<TRzTrackBar>(FForm, 10, 10 + i * 40, 200, 35);
    t->SetThumbStyle(styles[i]);
    t->SetPosition(3 + i);
    bars.push_back(t);
    auto* v = Add<TRzTrackBar>(FForm, 230 + i * 50, 10, 35, 160);
    v->SetThumbStyle(styles[i]);
    v->SetPosition(3 + i);
  }
  auto* clip = Add<TRzTrackBar>(FForm, 10, 190, 212, 35);
  clip->SetMin(-127);
  clip->SetMax(127);
  clip->SetShowTicks(false);
  clip->SetTrackColor(clInfoBk);
  clip->SetTrackOffset(10);
  clip->SetTrackWidth(5);
  ShowAndPaint(FForm);
  SaveSnap(FForm, "trackbars");
  clip->UpdateGeometry();
  EXPECT_EQ(clip->ThumbRect().top, 0);  // the pointer drops 2 pixels
  EXPECT_EQ(clip->ThumbRect().right - clip->ThumbRect().left, 11);
  // the thumb's face takes the button face colour through the key colours
  TRect r = bars[1]->ThumbRect();
  EXPECT_EQ(ScreenAt(bars[1], (r.left + r.right) / 2, (r.top + r.bottom) / 2), Rgb(clBtnFace));
}

TEST_F(TrackBarTest, ATallBarTurnsVerticalWithMinAtTheBottom) {
  auto* t = NewBar(35, 200);
  ShowAndPaint(FForm);
  EXPECT_EQ(t->Orientation(), orVertical);
  t->SetFocus();
  Pump();
  FDisplay.Key(VK_HOME);
  Pump();
  EXPECT_EQ(t->Position(), 10);
  t->UpdateGeometry();
  Integer topAtMax = t->ThumbRect().top;
  FDisplay.Key(VK_END);
  Pump();
  EXPECT_EQ(t->Position(), 0);
  t->UpdateGeometry();
  EXPECT_GT(t->ThumbRect().top, topAtMax);
}

TEST_F(TrackBarTest, HoldingOnTheTrackPagesThenPicksUpTheThumb) {
  auto* t = NewBar(212, 35);
  t->SetMax(100);
  t->SetPageSize(10);
  ShowAndPaint(FForm);
  t->UpdateGeometry();
  // hold near the right end of the track
  TPoint p = t->ClientToScreen(TPoint{180, t->TrackRect().top + 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(t->Position(), 10);  // at once
  AdvanceClock(150);
  Pump();
  EXPECT_EQ(t->Position(), 10);
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(t->Position(), 20);  // after 200 ms
  for (int i = 0; i < 5; ++i) {
    AdvanceClock(100);
    Pump();
  }
  EXPECT_EQ(t->Position(), 70);  // then every 100 ms
  for (int i = 0; i < 5; ++i) {
    AdvanceClock(100);
    Pump();
  }
  EXPECT_TRUE(t->Sliding());  // the thumb arrived under the pointer and follows it now
  Integer here = t->Position();
  FDisplay.MoveMouse(p.x + 10, p.y);
  Pump();
  EXPECT_GT(t->Position(), here);
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(t->Sliding());
}

// A bar that takes even positions only: every key and a press on the track ask it before the
// position moves, and the position setter then asks and tells as usual.
class TEvenTrackBar : public TRzTrackBar {
public:
  using TRzTrackBar::TRzTrackBar;
  std::vector<Integer> Asked;
  bool PositionAllowed(Integer Value) override {
    Asked.push_back(Value);
    return Value % 2 == 0;
  }
};

TEST_F(TrackBarTest, KeysAndPagingGoThroughTheAllowedPositionsAndThePositionSetter) {
  FForm = NewForm(400, 200);
  auto* t = Add<TEvenTrackBar>(FForm, 10, 10, 212, 35);
  CustomThumb(t);
  t->SetMax(10);
  t->SetPageSize(4);
  t->SetOnChanging([this](TObject*, Integer v, bool&) { FLog.push_back("changing " + std::to_string(v)); });
  t->SetOnChange([this, t](TObject*) { FLog.push_back("change " + std::to_string(t->Position())); });
  ShowAndPaint(FForm);
  t->SetFocus();
  Pump();
  struct TCase {
    Integer From;
    Word Key;
    Integer Asked, Position;
  } cases[] = {{4, VK_PRIOR, 8, 8},   {4, VK_NEXT, 0, 0},     {4, VK_END, 10, 10},   {4, VK_HOME, 0, 0},
               {4, VK_RIGHT, 5, 4},   {4, VK_LEFT, 3, 4},     {4, VK_ADD, 5, 4},     {4, VK_SUBTRACT, 3, 4},
               {10, VK_UP, 10, 10},   {0, VK_DOWN, 0, 0},     {9, VK_PRIOR, 13, 9}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " from " << c.From);
    t->SetPosition(c.From);
    ASSERT_EQ(t->Position(), c.From);
    t->Asked.clear();
    FLog.clear();
    FDisplay.Key(c.Key);
    Pump();
    EXPECT_EQ(t->Asked, std::vector<Integer>{c.Asked});
    EXPECT_EQ(t->Position(), c.Position);
    // a refused or unchanged position says nothing; an allowed one is asked and told
    std::vector<std::string> told;
    if (c.Position != c.From) told = {"changing " + std::to_string(c.Position), "change " + std::to_string(c.Position)};
    EXPECT_EQ(FLog, told);
  }
  // A press on the track toward the end pages through the same question.
  t->SetPosition(4);
  t->UpdateGeometry();
  t->Asked.clear();
  TPoint p = t->ClientToScreen(TPoint{200, t->TrackRect().top + 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  FDisplay.Release();
  Pump();
  ASSERT_FALSE(t->Asked.empty());
  EXPECT_EQ(t->Asked[0], 8);
  EXPECT_EQ(t->Position(), 8);
}

TEST_F(TrackBarTest, DraggingOnATrackShorterThanTheThumbKeepsThePosition) {
  struct Case {
    int Width;
    bool Moves;
  } cases[] = {{212, true}, {18, false}};
  for (auto& c : cases) {
    auto* t = NewBar(c.Width, 15);  // wider than high, so it stays horizontal
    t->SetTrackOffset(0);
    t->SetPosition(4);
    ShowAndPaint(FForm);
    t->UpdateGeometry();
    TRect th = t->ThumbRect();
    TPoint from = t->ClientToScreen(TPoint{(th.left + th.right) / 2, (th.top + th.bottom) / 2});
    FDisplay.MoveMouse(from.x, from.y);
    FDisplay.Press();
    Pump();
    EXPECT_TRUE(t->Sliding()) << c.Width;
    for (int dx = 10; dx <= 40; dx += 10) {  // one move at a time: the queue keeps only the last
      FDisplay.MoveMouse(from.x + dx, from.y);
      Pump();
    }
    FDisplay.Release();
    Pump();
    EXPECT_EQ(t->Position() > 4, c.Moves) << c.Width;
    EXPECT_GE(t->Position(), 4);
    delete FForm;
  }
}

// After a part of the bar away from the thumb is repainted, moving the thumb leaves no trace of it
// behind: the bar then looks like one painted at the new value from the start.
TEST_F(TrackBarTest, APartlyRepaintedBarMovesItsThumbCleanly) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    FForm = NewForm(400, 200);
    FForm->SetColor(RGB(200, 100, 50));
    auto* moved = Add<TRzTrackBar>(FForm, 10, 10, 212, 35);
    auto* painted = Add<TRzTrackBar>(FForm, 10, 60, 212, 35);
    painted->SetPosition(10);
    for (TRzTrackBar* t : {moved, painted}) {
      t->SetTransparent(transparent);
      t->SetShowFocusRect(false);
    }
    ShowAndPaint(FForm);
    RECT part{100, 0, 140, 35};  // the middle of the track, the thumb sits at the left end
    InvalidateRect(moved->Handle(), &part, TRUE);
    moved->Update();
    Pump();
    moved->SetPosition(10);
    Pump();
    int differ = 0;
    for (int y = 0; y < moved->Height(); ++y)
      for (int x = 0; x < moved->Width(); ++x) differ += ScreenAt(moved, x, y) != ScreenAt(painted, x, y);
    EXPECT_EQ(differ, 0);
    delete FForm;
  }
}

// A focused bar shows its dotted frame, whether it paints its own background or shows its parent's.
TEST_F(TrackBarTest, AFocusedBarShowsItsFocusRectangleOpaqueOrTransparent) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    auto* t = NewBar();
    t->SetTransparent(transparent);
    t->SetShowFocusRect(false);
    ShowAndPaint(FForm);
    t->SetFocus();
    Pump();
    ASSERT_TRUE(t->Focused());
    auto edge = [&] {
      int n = 0;  // pixels of the top row that are not the face colour
      for (int x = 0; x < t->Width(); ++x) n += ScreenAt(t, x, 0) != Rgb(clBtnFace);
      return n;
    };
    EXPECT_EQ(edge(), 0);
    t->SetShowFocusRect(true);
    t->Repaint();
    Pump();
    EXPECT_GT(edge(), t->Width() / 3);
    SaveSnap(t, transparent ? "trackbar-focused-transparent" : "trackbar-focused-opaque");
    delete FForm;
  }
}

// A drag or a paging press that loses the mouse to an error report or to the bar being disabled
// ends there: after the button is let go elsewhere, the pointer passing over the bar moves nothing,
// and the next press pages toward where it lands.
TEST_F(TrackBarTest, AGestureCutOffByAnErrorOrByDisablingEndsThere) {
  enum TCut { ErrorInOnChange, DisabledInOnChange };
  struct TCase {
    bool Drag;
    TCut Cut;
  } cases[] = {{true, ErrorInOnChange}, {true, DisabledInOnChange}, {false, ErrorInOnChange}, {false, DisabledInOnChange}};
  int errors = 0;
  Application->SetOnException([&](TObject*, Exception&) { ++errors; });
  struct TRestore {
    ~TRestore() { Application->SetOnException(TExceptionEvent()); }
  } restore;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Drag ? "drag" : "paging") << (c.Cut == ErrorInOnChange ? ", error" : ", disabled"));
    auto* t = NewBar(212, 35);
    auto* other = Add<TRzTrackBar>(FForm, 10, 100, 212, 35);
    t->SetMax(100);
    t->SetPageSize(10);
    t->SetPosition(50);
    ShowAndPaint(FForm);
    t->UpdateGeometry();
    TRect th = t->ThumbRect();
    Integer y = t->TrackRect().top + 2;
    bool cut = false;
    t->SetOnChange([&](TObject*) {
      if (cut) return;
      cut = true;
      if (c.Cut == ErrorInOnChange) throw Exception("the preview failed");
      t->SetEnabled(false);
    });
    errors = 0;
    MoveTo(t, c.Drag ? (th.left + th.right) / 2 : th.right + 20, y);
    FDisplay.Press();
    Pump();
    if (c.Drag) MoveTo(t, th.right + 20, y);
    ASSERT_TRUE(cut);
    EXPECT_EQ(errors, c.Cut == ErrorInOnChange ? 1 : 0);
    Integer at = t->Position();
    EXPECT_GT(at, 50);
    MoveTo(other, 5, 5);
    FDisplay.Release();
    Pump();
    t->SetEnabled(true);
    Pump();
    EXPECT_FALSE(t->Sliding());
    // the pointer passes over the bar with no button held, and time goes by
    for (int x : {20, 60, 190}) MoveTo(t, x, y);
    AdvanceClock(500);
    Pump();
    EXPECT_EQ(t->Position(), at);
    // a press on the track left of the thumb pages down
    t->UpdateGeometry();
    ClickAt(t, t->ThumbRect().left - 5, y);
    EXPECT_EQ(t->Position(), at - 10);
    delete FForm;
  }
}

// Where the track meets the edge of the bar, the track lies over the dotted focus frame; along the
// rest of that edge the frame shows.
TEST_F(TrackBarTest, TheTrackLiesOverTheFocusRectangle) {
  struct TCase {
    int Width, Height;
    Word TrackOffset;
    bool Row;  // the edge is a row (else a column)
    int Edge;
  } cases[] = {{212, 35, 0, true, 0}, {212, 28, 20, true, 27}, {35, 212, 0, false, 0}, {28, 212, 20, false, 27}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << ", track offset " << c.TrackOffset);
    auto* t = NewBar(c.Width, c.Height);
    t->SetTrackOffset(c.TrackOffset);
    t->SetPosition(5);
    ShowAndPaint(FForm);
    t->SetFocus();
    Pump();
    ASSERT_TRUE(t->Focused());
    t->SetShowFocusRect(false);
    t->Repaint();
    Pump();
    auto plain = Snap(t);
    t->SetShowFocusRect(true);
    t->Repaint();
    Pump();
    t->UpdateGeometry();
    TRect track = t->TrackRect(), thumb = t->ThumbRect();
    int onTrack = 0, changedOnTrack = 0, changedElsewhere = 0;
    for (int i = 0; i < (c.Row ? c.Width : c.Height); ++i) {
      TPoint p = c.Row ? TPoint{i, c.Edge} : TPoint{c.Edge, i};
      if (PtInRect(&thumb, p)) continue;
      bool changed = ScreenAt(t, p.x, p.y) != COLORREF(plain->Canvas()->Pixels(p.x, p.y) & 0xFFFFFF);
      if (PtInRect(&track, p)) {
        ++onTrack;
        changedOnTrack += changed;
      } else {
        changedElsewhere += changed;
      }
    }
    EXPECT_GT(onTrack, 100);
    EXPECT_EQ(changedOnTrack, 0);
    EXPECT_GT(changedElsewhere, 2);
    delete FForm;
  }
}

}  // namespace
