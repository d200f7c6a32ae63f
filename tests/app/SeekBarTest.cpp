/*
 * Drives a range slider in a shown form through its setters, the mouse and the keyboard, and
 * compares pixel edges, values and callbacks. The callbacks are turned into text lines in Events,
 * in call order, so a test can check both what fired and when. Pixels and values are tied by the
 * 307 pixels of the track: with a range of 0 to 1000 a value v stands at 15 + v * 307 / 1000,
 * rounded to a pixel, which is why many checks carry a tolerance. Each test calls Setup before its
 * checks, and input is followed by Pump so that the slider has handled it.
 */
#include "support/AppTest.h"

#include "SeekBar.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The range slider as the clip editor places it: a 337-pixel frame whose track runs from 15 to 322.
class SeekBarTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(40, 40, 400, 80);
    Bar = CreateForm<TframSeekBar>(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(20, 20, 337, 23);
    // Starting places only, which Setup replaces. The end handle begins at 325 while a full range
    // must put it at 322, so the checks after Setup cannot pass on what is set here.
    Bar->imgBackground->SetLeft(8);
    Bar->imgBackground->SetWidth(321);
    Bar->imgStart->SetLeft(5);
    Bar->imgEnd->SetLeft(325);
    Bar->imgSel->SetLeft(56);
    Bar->imgPosition->SetLeft(26);
    Bar->SetActive(true);
    Bar->OnHandleDown = [this](TObject*, Integer h, double s, double e) { Log("HandleDown", h, s, e); };
    Bar->OnHandleMove = [this](TObject*, Integer h, double s, double e) { Log("HandleMove", h, s, e); };
    Bar->OnHandleUp = [this](TObject*, Integer h, double s, double e) { Log("HandleUp", h, s, e); };
    Bar->OnSelectionDown = [this](TObject*, double s, double e, double p) { Log("SelectionDown", s, e, p); };
    Bar->OnSelectionMove = [this](TObject*, double s, double e, double p) { Log("SelectionMove", s, e, p); };
    Bar->OnSelectionUp = [this](TObject*, double s, double e, double p) { Log("SelectionUp", s, e, p); };
    Bar->OnPositionDown = [this](TObject*, double p) { Log("PositionDown", p); };
    Bar->OnPositionMove = [this](TObject*, double p) { Log("PositionMove", p); };
    Bar->OnPositionUp = [this](TObject*, double p) { Log("PositionUp", p); };
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // Bar is a child of Form and goes with it. Its handlers point back at this fixture, so the
    // form is removed while the fixture is still whole.
    delete Form;
    TAppTest::TearDown();
  }
  // Appends each value after a space. Integers print plainly and doubles with six decimals, so
  // handle 1 over 0 to 500 gives "HandleDown 1 0.000000 500.000000"; tests match the start of a
  // line or build the same text with std::to_string.
  template <class... A>
  void Log(const char* name, A... values) {
    std::string line = name;
    ((line += " " + std::to_string(values)), ...);
    Events.push_back(line);
  }
  std::vector<std::string> EventsNamed(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test that
    // keeps the order of the events.
    for (const auto& e : Events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  // A drag that lets the slider see every step (moves waiting together are read as one).
  void DragSlowly(TControl* Control, TPoint From, TPoint To, int Steps) {
    TPoint a = Control->ClientToScreen(From), b = Control->ClientToScreen(To);
    Display().MoveMouse(a.x, a.y);
    Display().Press();
    Pump();
    for (int i = 1; i <= Steps; ++i) {
      // Multiplying before dividing keeps the rounding from adding up and lands the last step
      // exactly on the target: 390 pixels in 40 steps go to 9, 19 and so on, up to 390.
      Display().MoveMouse(a.x + (b.x - a.x) * i / Steps, a.y + (b.y - a.y) * i / Steps);
      Pump();
    }
    Display().Release();
    Pump();
  }
  // The selection begins at the right edge of the start handle and finishes at the left edge of
  // the end handle, so these two edges, not the handles' centres, stand for the values.
  int StartEdge() const { return Bar->imgStart->Left() + Bar->imgStart->Width(); }
  int EndEdge() const { return Bar->imgEnd->Left(); }
  // Dividing by 2.0 keeps the half pixel of a marker with an odd width.
  double MarkerCentre() const { return Bar->imgPosition->Left() + Bar->imgPosition->Width() / 2.0; }
  // The selection bar fills the gap between the handles.
  void ExpectBarBetweenHandles() const {
    EXPECT_EQ(Bar->imgSel->Left(), StartEdge());
    EXPECT_EQ(Bar->imgSel->Left() + Bar->imgSel->Width(), EndEdge());
  }

  TForm* Form = nullptr;
  TframSeekBar* Bar = nullptr;
  std::vector<std::string> Events;
};

TEST_F(SeekBarTest, SetupPlacesTheHandlesAtTheTrackEndsAndTheMarkerAtTheStart) {
  Bar->Setup(0, 1000, 0, 1000, 0);
  EXPECT_EQ(StartEdge(), 15);
  EXPECT_EQ(EndEdge(), 322);
  EXPECT_EQ(MarkerCentre(), 15);
  EXPECT_EQ(Bar->imgStart->Top(), 2);  // centred on the 16-pixel track at 3
  EXPECT_EQ(Bar->imgEnd->Top(), 2);
  ExpectBarBetweenHandles();
  // Setup places everything without firing a callback; only user input is reported.
  EXPECT_TRUE(Events.empty());
  // Values in between land on the track in proportion.
  Bar->Setup(0, 1000, 250, 750, 500);
  EXPECT_EQ(StartEdge(), 92);  // 15 + 76.75
  EXPECT_EQ(EndEdge(), 245);   // 15 + 230.25
  EXPECT_NEAR(MarkerCentre(), 168.5, 0.5);
  ExpectBarBetweenHandles();
}

TEST_F(SeekBarTest, StartHandleStopsAtTheEndHandle) {
  Bar->Setup(0, 1000, 0, 500, 0);
  Drag(Bar->imgStart, TPoint{3, 9}, TPoint{320, 9}, 8);
  Pump();
  EXPECT_EQ(StartEdge(), EndEdge());
  ExpectBarBetweenHandles();
  EXPECT_LE(Bar->SelStart(), Bar->SelEnd());
  // The value is read back from the pixel where the handle stopped, so it need not equal the end's
  // 500. An edge at 168 gives 1000 * 153 / 307, about 498.4; 169 would give about 501.6 and break
  // the order checked just before.
  EXPECT_NEAR(Bar->SelStart(), 1000.0 * (EndEdge() - 15) / 307, 1e-9);
  EXPECT_EQ(Bar->SelEnd(), 500);  // the start handle's drag leaves the end alone
  // The marker rides on the dragged handle.
  EXPECT_NEAR(MarkerCentre(), StartEdge(), 0.5);
  // front and back on an empty vector are undefined, so the test has to stop here if nothing was
  // logged.
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.front().rfind("HandleDown 1", 0), 0u);
  EXPECT_EQ(Events.back().rfind("HandleUp 1", 0), 0u);
  // Eight moves were sent, but moves waiting together may be read as one, so only one is certain.
  EXPECT_GE(EventsNamed("HandleMove 1").size(), 1u);
  // And the end handle stops at the start handle.
  Bar->Setup(0, 1000, 500, 1000, 500);
  Drag(Bar->imgEnd, TPoint{3, 9}, TPoint{-320, 9}, 8);
  Pump();
  EXPECT_EQ(EndEdge(), StartEdge());
  EXPECT_LE(Bar->SelStart(), Bar->SelEnd());
  // Dragged off the track they stop at its ends.
  Bar->Setup(0, 1000, 500, 600, 500);
  // The start edge stands near 168 and is pulled 203 pixels left, well past the track's beginning
  // at 15.
  Drag(Bar->imgStart, TPoint{3, 9}, TPoint{-200, 9}, 8);
  Pump();
  EXPECT_EQ(StartEdge(), 15);
  EXPECT_EQ(Bar->SelStart(), 0);
  Drag(Bar->imgEnd, TPoint{3, 9}, TPoint{300, 9}, 8);
  Pump();
  EXPECT_EQ(EndEdge(), 322);
  EXPECT_EQ(Bar->SelEnd(), 1000);
}

TEST_F(SeekBarTest, SelectionBarStaysOnTheTrack) {
  Bar->Setup(0, 1000, 200, 600, 300);
  // Kept from the placed bar, since 200 and 600 fall between pixels: 76.4 and 199.2.
  int left = Bar->imgSel->Left(), width = Bar->imgSel->Width();
  // One jump that would leave the track is refused whole.
  Drag(Bar->imgSel, TPoint{10, 8}, TPoint{410, 8}, 1);
  Pump();
  EXPECT_EQ(Bar->imgSel->Left(), left);
  EXPECT_EQ(Bar->SelStart(), 200);
  EXPECT_EQ(Bar->SelEnd(), 600);
  // A small move carries the whole selection and the marker.
  Events.clear();
  Drag(Bar->imgSel, TPoint{10, 8}, TPoint{-10, 8}, 2);
  Pump();
  EXPECT_EQ(Bar->imgSel->Left(), left - 20);
  EXPECT_EQ(Bar->imgSel->Width(), width);
  ExpectBarBetweenHandles();
  // 20 pixels are worth about 65.1, so 200 should become about 134.9. One pixel is worth about
  // 3.26, so the tolerance of 2 allows for rounding by half a pixel but not for a whole one.
  double shift = 1000.0 * 20 / 307;
  EXPECT_NEAR(Bar->SelStart(), 200 - shift, 2);
  EXPECT_NEAR(Bar->SelEnd(), 600 - shift, 2);
  EXPECT_NEAR(Bar->SelEnd() - Bar->SelStart(), 400, 2);
  EXPECT_NEAR(Bar->Position(), 300 - shift, 2);
  EXPECT_EQ(Events.front().rfind("SelectionDown", 0), 0u);
  EXPECT_EQ(Events.back().rfind("SelectionUp", 0), 0u);
  // Pushed against the right end step by step, it stops inside the track.
  DragSlowly(Bar->imgSel, TPoint{10, 8}, TPoint{400, 8}, 40);
  // A step that would leave the track is refused, so the bar may stop a few pixels short of 322;
  // only the bounds are certain.
  EXPECT_LE(Bar->imgSel->Left() + Bar->imgSel->Width(), 322);
  EXPECT_GE(Bar->imgSel->Left(), 15);
  EXPECT_LE(Bar->SelEnd(), Bar->Max());
  ExpectBarBetweenHandles();
}

TEST_F(SeekBarTest, MarkerStaysInsideTheSelection) {
  Bar->Setup(0, 1000, 200, 600, 300);
  DragSlowly(Bar->imgPosition, TPoint{5, 10}, TPoint{300, 10}, 30);
  EXPECT_LE(MarkerCentre(), EndEdge());
  EXPECT_LE(Bar->Position(), Bar->SelEnd());
  // Shows that the marker did move, which the upper bounds alone would not.
  EXPECT_GT(Bar->Position(), 300);
  DragSlowly(Bar->imgPosition, TPoint{5, 10}, TPoint{-300, 10}, 30);
  EXPECT_GE(MarkerCentre(), StartEdge());
  EXPECT_GE(Bar->Position(), Bar->SelStart());
  EXPECT_FALSE(EventsNamed("PositionMove").empty());
}

// Tab reaches the slider, which frames itself; the arrows, Home and End move the marker within the
// selection with the events of a drag of it.
TEST_F(SeekBarTest, TheKeyboardReachesTheSliderAndMovesTheMarkerInsideTheSelection) {
  auto* before = new TEdit(Form);
  before->SetParent(Form);
  before->SetBounds(20, 50, 60, 20);
  before->SetTabOrder(0);
  Bar->SetTabOrder(1);
  // as the clip editor has it
  Bar->SetDoubleBuffered(true);
  Bar->Setup(0, 1000, 200, 600, 300);
  Pump();
  before->SetFocus();
  Pump();
  // the slider's top row and its left and right columns, where the frame's dots show; the marker
  // passes over the top row
  auto topRow = [&] {
    std::vector<uint32_t> px;
    auto at = [&](int x, int y) {
      const TPoint p = Bar->ClientToScreen(TPoint{x, y});
      px.push_back(Display().ScreenPixel(p.x, p.y));
    };
    // The corners are left out. The top row is collected first and the two sides after it; the
    // sides lambda relies on that order.
    for (int x = 2; x < Bar->Width() - 2; ++x) at(x, 0);
    for (int y = 2; y < Bar->Height() - 2; ++y) {
      at(0, y);
      at(Bar->Width() - 1, y);
    }
    return px;
  };
  auto sides = [&](const std::vector<uint32_t>& px) {
    // Takes the tail of the samples: two columns of Height - 4 pixels, 38 for a height of 23. The
    // top row is dropped because the marker changes it as it moves.
    return std::vector<uint32_t>(px.end() - 2 * (Bar->Height() - 4), px.end());
  };
  // Taken while the edit has the focus, as the unframed picture to compare with.
  const std::vector<uint32_t> plain = topRow();
  Key(VK_TAB);
  Pump();
  ASSERT_EQ(::FindControl(GetFocus()), Bar);
  const std::vector<uint32_t> framed = topRow();
  EXPECT_NE(framed, plain) << "framed";
  // the marker moving, as while the clip plays, keeps the frame whole
  for (double p : {320.0, 340.0, 300.0}) {
    Bar->SetPosition(p);
    Pump();
    EXPECT_EQ(sides(topRow()), sides(framed)) << p;
  }
  // Each step starts where the one before left the marker, and the first from 300, the last
  // position set above. An arrow moves it by 10; at 600 Right and at 200 Left leave it where it
  // is.
  struct Step {
    UINT Key;
    double Position;
  } steps[] = {{VK_RIGHT, 310}, {VK_LEFT, 300}, {VK_END, 600}, {VK_RIGHT, 600}, {VK_HOME, 200}, {VK_LEFT, 200}};
  for (const Step& k : steps) {
    SCOPED_TRACE(k.Key);
    Events.clear();
    Key(k.Key);
    Pump();
    EXPECT_DOUBLE_EQ(Bar->Position(), k.Position);
    // A key press gives one down and one up event, even when the marker is already at the limit
    // and does not move.
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].rfind("PositionDown", 0), 0u);
    EXPECT_EQ(Events[1], "PositionUp " + std::to_string(k.Position));
  }
}

TEST_F(SeekBarTest, GuardedSettersIgnoreValuesThatBreakTheOrder) {
  struct Case {
    const char* what;
    int setter;  // 0 SetPosition, 1 SetSelStart, 2 SetSelEnd
    double value;
    double start, end, position;  // afterwards
  } cases[] = {
      {"start above the end", 1, 700, 200, 600, 300},
      {"start below the minimum", 1, -1, 200, 600, 300},
      {"end below the start", 2, 100, 200, 600, 300},
      {"end above the maximum", 2, 1001, 200, 600, 300},
      {"position before the selection", 0, 100, 200, 600, 300},
      {"position after the selection", 0, 700, 200, 600, 300},
      {"start within", 1, 250, 250, 600, 300},
      {"end within", 2, 900, 200, 900, 300},
      {"position within", 0, 550, 200, 600, 550},
      {"start above the position pulls it", 1, 450, 450, 600, 450},
      {"end below the position pulls it", 2, 250, 200, 250, 250},
  };
  for (const Case& c : cases) {
    // Every case starts from the same state, so a row of the table can be read on its own: a
    // refused value leaves 200, 600 and 300.
    Bar->Setup(0, 1000, 200, 600, 300);
    if (c.setter == 0) Bar->SetPosition(c.value);
    if (c.setter == 1) Bar->SetSelStart(c.value);
    if (c.setter == 2) Bar->SetSelEnd(c.value);
    EXPECT_EQ(Bar->SelStart(), c.start) << c.what;
    EXPECT_EQ(Bar->SelEnd(), c.end) << c.what;
    EXPECT_EQ(Bar->Position(), c.position) << c.what;
    // The picture must follow the values: position 550 belongs at 15 + 168.85 = 183.85, and half a
    // pixel is allowed for rounding.
    EXPECT_NEAR(MarkerCentre(), 15 + c.position * 307 / 1000, 0.5) << c.what;
    EXPECT_NEAR(StartEdge(), 15 + c.start * 307 / 1000, 0.5) << c.what;
    EXPECT_NEAR(EndEdge(), 15 + c.end * 307 / 1000, 0.5) << c.what;
  }
  // Setters report nothing, whether the value is taken, refused or pulls the marker along.
  EXPECT_TRUE(Events.empty());
}

TEST_F(SeekBarTest, EmptyRangeKeepsEverythingAtTheTrackStart) {
  // Minimum equals maximum here, so turning pixels into values has a range of zero to work with.
  Bar->Setup(0, 0, 0, 0, 0);
  EXPECT_EQ(StartEdge(), 15);
  EXPECT_EQ(EndEdge(), 15);
  EXPECT_EQ(MarkerCentre(), 15);
  Drag(Bar->imgEnd, TPoint{3, 9}, TPoint{100, 9}, 4);
  Pump();
  Drag(Bar->imgSel, TPoint{0, 8}, TPoint{30, 8}, 4);
  Pump();
  Drag(Bar->imgPosition, TPoint{5, 10}, TPoint{60, 10}, 4);
  Pump();
  // A division by the empty range would show up as NaN or infinity; the drags must leave plain
  // zeros.
  for (double v : {Bar->SelStart(), Bar->SelEnd(), Bar->Position()}) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0);
  }
  // 5 lies above the maximum of 0 and is refused like any other value outside the range.
  Bar->SetSelEnd(5);
  EXPECT_EQ(Bar->SelEnd(), 0);
}

TEST_F(SeekBarTest, InactiveSliderIgnoresTheMouse) {
  Bar->Setup(0, 1000, 200, 600, 300);
  // Switched off after Setup, so the values are in place and only the mouse is shut out.
  Bar->SetActive(false);
  int left = Bar->imgStart->Left();
  Drag(Bar->imgStart, TPoint{3, 9}, TPoint{60, 9}, 4);
  Pump();
  Drag(Bar->imgSel, TPoint{10, 8}, TPoint{30, 8}, 4);
  Pump();
  EXPECT_EQ(Bar->imgStart->Left(), left);
  EXPECT_EQ(Bar->SelStart(), 200);
  EXPECT_TRUE(Events.empty());
}

}  // namespace
