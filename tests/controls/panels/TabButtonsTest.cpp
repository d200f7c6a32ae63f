// The scroller, close button and tab menu at the end of the tab strip.
#include "PanelsFixture.h"
#include "ImgList.h"
#include "RzTabs.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a tab strip or page control on a form and drives it through the simulated display and
// clock, so each test can check geometry, pixels and event order. A test creates its control with
// NewTabs or NewPages, shows the form, calls PaintNow so the end buttons get their places, and
// then clicks or holds them. The watched control's handlers append to FLog, so the log's order is
// the order of the events; a test that compares it first clears what its own setup logged. Press
// leaves the mouse button down until Release, which lets Tick run time forward in between.
class TabButtonsTest : public TPanelsTest {
public:
  // The form is 40 wider and 60 taller than the control, which leaves room around it for the mouse
  // to leave a button and still be over the form. The handlers go in after the tabs are added, so
  // filling the strip logs nothing. The captions are set on the data items themselves, so the
  // layout is invalidated once they are all in.
  TRzTabControl* NewTabs(int count, int w = 300, int h = 200) {
    FForm = NewForm(w + 40, h + 60);
    auto* t = Add<TRzTabControl>(FForm, 10, 10, w, h);
    for (int i = 0; i < count; ++i) t->Tabs()->Add()->Caption = "Tab " + std::to_string(i);
    Watch(t);
    t->InvalidateLayout();
    return t;
  }
  // The form owns the sheets, so deleting it frees them along with the page control. As in
  // NewTabs, the log starts only after the pages are in place.
  TRzPageControl* NewPages(int count) {
    FForm = NewForm(380, 260);
    auto* p = Add<TRzPageControl>(FForm, 10, 10, 320, 200);
    for (int i = 0; i < count; ++i) {
      auto* s = new TRzTabSheet(FForm);
      s->SetPageControl(p);
      s->SetCaption("Page " + std::to_string(i));
    }
    Watch(p);
    return p;
  }
  // OnChanging records the index being asked about and agrees to it, so a selection is not blocked
  // here. Selecting tab 0 by the menu, for example, gives "changing 0", "change", "page". "tab
  // click" is logged apart from these, so a test can tell a click on a tab from a selection made
  // another way.
  void Watch(TRzCustomTabControl* t) {
    t->SetOnChanging([this](TObject*, Integer i, bool& allow) {
      FLog.push_back("changing " + std::to_string(i));
      allow = true;
    });
    t->SetOnChange([this](TObject*) { FLog.push_back("change"); });
    t->SetOnPageChange([this](TObject*) { FLog.push_back("page"); });
    t->SetOnTabClick([this](TObject*) { FLog.push_back("tab click"); });
  }
  // Paints the control now, which places its buttons, and lets the buttons paint.
  void PaintNow(TControl* t) {
    t->Invalidate();
    t->Update();
    Pump();
  }
  // R is in the client coordinates of C, the result in screen coordinates, as the display's mouse
  // calls expect.
  TPoint CentreOf(TControl* c, const TRect& r) { return c->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}); }
  // Moves the mouse first, so the press lands on the target. The button stays down until Release
  // is called, with the mouse wherever the test has moved it by then.
  void Press(TControl* c, const TRect& r) {
    TPoint p = CentreOf(c, r);
    FDisplay.MoveMouse(p.x, p.y);
    FDisplay.Press();
    Pump();
  }
  void Release() {
    FDisplay.Release();
    Pump();
  }
  // Moves the test clock, not real time, so a test can stop one millisecond short of a timer and
  // then step onto it. Pump delivers the timer messages that have come due.
  void Tick(int ms) {
    AdvanceClock(ms);
    Pump();
  }
  // How many pixels inside R (frame left out) the control shows in `colour`.
  int CountInside(TControl* c, TRect r, COLORREF colour) {
    int n = 0;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) n += ScreenAt(c, x, y) == colour;
    return n;
  }
  // The form made last by NewTabs or NewPages. A test that calls them in a loop deletes it at the
  // end of each round.
  TForm* FForm = nullptr;
  std::vector<std::string> FLog;
};

// The sum of the differences in red, green and blue, from 0 for equal colours to 765 between black
// and white. RGB(250, 250, 150) and RGB(60, 120, 200) are 190 + 130 + 50 = 370 apart.
int Distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

// Indexed by the enum's value, so the names must stay in its order: top, bottom, left, right. The
// loops in the tests visit the sides in another order, which does not matter here.
const char* SideName(TRzTabOrientation o) {
  static const char* names[] = {"top", "bottom", "left", "right"};
  return names[o];
}

// Works out the expected place of each button for 64 combinations: four sides, two sequences,
// shadow on or off, and four sets of shown buttons. One strip goes through them all, so a button
// left over from the combination before must also move or hide correctly.
TEST_F(TabButtonsTest, ButtonsSitAtTheStripEndOnEverySideAndSequence) {
  auto* t = NewTabs(20);
  // A margin other than zero makes a formula that drops M or gives it the wrong sign fail.
  t->SetMargin(3);
  ShowAndPaint(FForm);
  for (TRzTabOrientation side : {toTop, toLeft, toBottom, toRight})
    for (TRzTabSequence seq : {tsStandard, tsReverse})
      for (bool shadow : {true, false})
        for (int shown = 0; shown < 4; ++shown) {
          // SHOWN is read as two bits: 0 shows neither button, 1 the close button, 2 the menu
          // button, 3 both.
          bool close = shown & 1, menu = shown & 2;
          t->SetTabOrientation(side);
          t->SetTabSequence(seq);
          t->SetShowShadow(shadow);
          t->SetShowCloseButton(close);
          t->SetShowMenuButton(menu);
          PaintNow(t);
          std::string what = std::string(SideName(side)) + (seq == tsStandard ? " standard" : " reverse") +
                             (shadow ? " shadow" : "") + (close ? " close" : "") + (menu ? " menu" : "");
          ASSERT_TRUE(t->ScrollNeeded()) << what;
          // the placement table, read with R the tab area, M the margin, a the button side
          TRect R = t->TabAreaRect();
          // K moves the whole group two pixels right when there is no shadow; the table uses it
          // only for the top side in the standard sequence.
          int M = t->Margin(), a = t->ButtonSize(), k = shadow ? 0 : 2;
          // The room a button takes from those after it: its size plus a gap of two pixels, or
          // nothing when hidden, so the next one moves up into its place.
          int c = close ? a + 2 : 0, m = menu ? a + 2 : 0;
          bool vertical = side == toLeft || side == toRight;
          // The two halves share one pixel line, so the scroller is 2 * a - 1 long and A across.
          int W = vertical ? a : 2 * a - 1, H = vertical ? 2 * a - 1 : a;
          TPoint wc{}, wm{}, ws{};
          if (seq == tsStandard) switch (side) {
              case toTop:
                // The close button is outermost, then the menu button, then the scroller. With
                // R.right = 300, a = 16, M = 3, a shadow and both buttons shown, the close button
                // starts at 300 - 16 - 3 - 1 = 280, the menu button at 280 - 18 = 262, and the
                // scroller, 31 wide, at 300 - 31 - 3 - 1 - 36 = 229. It ends at 260, two pixels
                // short of the menu button.
                wc = {R.right - a - M - 1 + k, R.bottom - a - 2};
                wm = {R.right - a - M - 1 + k - c, R.bottom - a - 2};
                ws = {R.right - W - M - 1 + k - c - m, R.bottom - H - 2};
                break;
              case toLeft:
                wc = {R.right - a - 2, R.top + M};
                wm = {R.right - a - 2, R.top + M + c};
                ws = {R.right - a - 2, R.top + M + c + m};
                break;
              case toBottom:
                wc = {R.right - a - M + 1, R.top + 2};
                wm = {R.right - a - M + 1 - c, R.top + 2};
                ws = {R.right - W - M + 1 - c - m, R.top + 2};
                break;
              case toRight:
                wc = {R.left + 2, R.bottom - a - M + 1};
                wm = {R.left + 2, R.bottom - a - M + 1 - c};
                ws = {R.left + 2, R.bottom - H - M + 1 - c - m};
                break;
            }
          else switch (side) {
              case toTop:
                wc = {R.left + M, R.bottom - a - 2};
                wm = {R.left + M + c, R.bottom - a - 2};
                ws = {R.left + M + c + m, R.bottom - H - 2};
                break;
              case toLeft:
                wc = {R.right - a - 2, R.bottom - a - M + 1};
                wm = {R.right - a - 2, R.bottom - a - M + 1 - c};
                ws = {R.right - a - 2, R.bottom - H - M + 1 - c - m};
                break;
              case toBottom:
                wc = {R.left + M, R.top + 2};
                wm = {R.left + M + c, R.top + 2};
                ws = {R.left + M + c + m, R.top + 2};
                break;
              case toRight:
                wc = {R.left + 2, R.top + M};
                wm = {R.left + 2, R.top + M + c};
                ws = {R.left + 2, R.top + M + c + m};
                break;
            }
          auto* s = t->Scroller();
          ASSERT_NE(s, nullptr) << what;
          EXPECT_TRUE(s->Visible()) << what;
          EXPECT_EQ(s->Orientation(), vertical ? orVertical : orHorizontal) << what;
          EXPECT_EQ((std::vector<int>{s->Left(), s->Top(), s->Width(), s->Height()}),
                    (std::vector<int>{ws.x, ws.y, W, H}))
              << what;
          if (close) {
            auto* b = t->CloseButton();
            EXPECT_TRUE(b->Visible()) << what;
            EXPECT_EQ((std::vector<int>{b->Left(), b->Top(), b->Width(), b->Height()}),
                      (std::vector<int>{wc.x, wc.y, a, a}))
                << what;
          } else if (t->CloseButton()) {
            EXPECT_FALSE(t->CloseButton()->Visible()) << what;
          }
          if (menu) {
            auto* b = t->MenuButton();
            EXPECT_TRUE(b->Visible()) << what;
            EXPECT_EQ((std::vector<int>{b->Left(), b->Top(), b->Width(), b->Height()}),
                      (std::vector<int>{wm.x, wm.y, a, a}))
                << what;
          } else if (t->MenuButton()) {
            EXPECT_FALSE(t->MenuButton()->Visible()) << what;
          }
          // no tab that shows reaches under the buttons
          for (int i = 0; i < t->Tabs()->Count(); ++i) {
            // Tabs cut off by the end of the strip are skipped, as they may run under the buttons.
            // The scroller is the innermost of the group, so a tab coming from the other end meets
            // it first.
            if (!t->IsTabFullyShown(i)) continue;
            TRect tb = t->TabBounds(i), sb = s->BoundsRect();
            TRect cut;
            // An overlap of up to two pixels in area is let through: 1 x 2 passes, 1 x 3 fails.
            EXPECT_FALSE(IntersectRect(&cut, &tb, &sb) && (cut.right - cut.left) * (cut.bottom - cut.top) > 2)
                << what << " tab " << i;
          }
        }
}

// The scroller is made on first need and then kept: when the tabs fit again it moves outside the
// client area instead of going away. Code that asks whether scrolling is needed must therefore use
// ScrollNeeded, not the scroller's existence.
TEST_F(TabButtonsTest, TheScrollerIsCreatedWhenNeededAndParkedWhenAllTabsFit) {
  auto* t = NewTabs(3);
  ShowAndPaint(FForm);
  EXPECT_FALSE(t->ScrollNeeded());
  EXPECT_EQ(t->Scroller(), nullptr);
  for (int i = 3; i < 20; ++i) t->Tabs()->Add()->Caption = "Tab " + std::to_string(i);
  t->InvalidateLayout();
  PaintNow(t);
  ASSERT_NE(t->Scroller(), nullptr);
  // Kept for the check after the tabs are dropped, since parking moves the scroller but must not
  // change its size.
  int w = t->Scroller()->Width(), h = t->Scroller()->Height();
  TRect client = t->ClientRect(), placed = t->Scroller()->BoundsRect(), cut;
  EXPECT_TRUE(IntersectRect(&cut, &client, &placed));
  // fewer tabs: drop all but the first three
  auto* kept = new TRzTabDataList();
  // The three tabs are copied to a list of their own first, because Assign replaces the strip's
  // list they come from. The test owns that list and deletes it before the next paint.
  for (int i = 0; i < 3; ++i) kept->Add()->Assign(t->Tabs()->Items(i));
  t->Tabs()->Assign(kept);
  delete kept;
  t->InvalidateLayout();
  PaintNow(t);
  EXPECT_FALSE(t->ScrollNeeded());
  ASSERT_NE(t->Scroller(), nullptr);
  placed = t->Scroller()->BoundsRect();
  // Parked one pixel clear of the top left corner: at 31 x 16 it sits at (-32, -17), so its right
  // and bottom edges are at -1.
  EXPECT_EQ((std::vector<int>{placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top}),
            (std::vector<int>{-w - 1, -h - 1, w, h}));
  EXPECT_FALSE(IntersectRect(&cut, &client, &placed));
}


// Follows one long press on the clock: the first step comes at 400 ms, further ones at 500, 600
// and 700. The three ticks up to 1000 find the mouse outside and do nothing, the one at 1100
// scrolls again, and the release adds the last step, so the strip ends at tab 6.
TEST_F(TabButtonsTest, AHeldHalfScrollsAfter400MsThenEvery100MsAndOnceMoreOnRelease) {
  auto* t = NewTabs(20);
  ShowAndPaint(FForm);
  t->SetTabIndex(0);
  PaintNow(t);
  // Selecting and painting may have logged events; the empty log checked at the end must cover the
  // scrolling alone.
  FLog.clear();
  auto* s = t->Scroller();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(t->FirstShownTab(), 0);
  Press(s, s->HalfRect(1));  // the right half scrolls forward on top
  EXPECT_TRUE(s->Pressed());
  EXPECT_EQ(t->FirstShownTab(), 0);  // nothing at once
  Tick(399);
  EXPECT_EQ(t->FirstShownTab(), 0);
  Tick(1);
  EXPECT_EQ(t->FirstShownTab(), 1);
  // Checking at 99 ms and again at 100 catches a repeat that comes too early as well as one that
  // comes too late.
  for (int want = 2; want <= 4; ++want) {
    Tick(99);
    EXPECT_EQ(t->FirstShownTab(), want - 1);
    Tick(1);
    EXPECT_EQ(t->FirstShownTab(), want);
  }
  // out of the half, still held: the timer runs on but scrolls nothing
  TPoint other = CentreOf(s, s->HalfRect(0));
  FDisplay.MoveMouse(other.x, other.y);
  Pump();
  EXPECT_TRUE(s->Pressed());
  EXPECT_FALSE(s->InsideHalf());
  Tick(300);
  EXPECT_EQ(t->FirstShownTab(), 4);
  // back in: it goes on with the next tick
  TPoint back = CentreOf(s, s->HalfRect(1));
  FDisplay.MoveMouse(back.x, back.y);
  Pump();
  EXPECT_TRUE(s->InsideHalf());
  Tick(100);
  EXPECT_EQ(t->FirstShownTab(), 5);
  Release();  // a release inside scrolls once more
  EXPECT_EQ(t->FirstShownTab(), 6);
  EXPECT_FALSE(s->Pressed());
  // Five repeat intervals pass without a step, which shows that the release stopped the timer.
  Tick(500);
  EXPECT_EQ(t->FirstShownTab(), 6);
  // the selection stayed where it was, without a single event
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_TRUE(FLog.empty());
  // released outside the half, nothing more scrolls
  Press(s, s->HalfRect(0));
  // Goes from the half pressed to the other one. No time passes before the release, so only the
  // release itself could scroll here, and the half it lands on must not count as clicked.
  FDisplay.MoveMouse(back.x, back.y);
  Pump();
  Release();
  EXPECT_EQ(t->FirstShownTab(), 6);
}

// The side an arrow of `ink` inside R points to (0 up, 1 down, 2 left, 3 right): away from its
// broadest edge. -1 when R shows no such pixel.
int Pointing(TVclTest* test, TControl* c, const TRect& r, COLORREF ink) {
  // The box starts inside out, so the first pixel found sets all four sides; if none is found,
  // RIGHT stays below LEFT.
  int left = r.right, right = r.left - 1, top = r.bottom, bottom = r.top - 1;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x)
      if (test->ScreenAt(c, x, y) == ink) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < left) return -1;
  int edge[4] = {0, 0, 0, 0};  // pixels on the top, bottom, left and right edge of the glyph's box
  for (int x = left; x <= right; ++x) {
    edge[0] += test->ScreenAt(c, x, top) == ink;
    edge[1] += test->ScreenAt(c, x, bottom) == ink;
  }
  for (int y = top; y <= bottom; ++y) {
    edge[2] += test->ScreenAt(c, left, y) == ink;
    edge[3] += test->ScreenAt(c, right, y) == ink;
  }
  // On a tie the edge that comes first in the order top, bottom, left, right wins.
  int broadest = 0;
  for (int i = 1; i < 4; ++i)
    if (edge[i] > edge[broadest]) broadest = i;
  static const int opposite[4] = {1, 0, 3, 2};
  return opposite[broadest];
}

// Takes a strip with too many tabs through each side and sequence, from the start to the end and
// back, by single clicks on the scroller. At both ends it reads the arrows' colours, black for a
// way still open and grey for one that is not. The selection must stay on the first tab all along.
TEST_F(TabButtonsTest, ScrollerHalvesFollowTheSideAndSequenceAndDrawImpossibleOnesDisabled) {
  auto* t = NewTabs(20);
  t->SetShowMenuButton(true);
  ShowAndPaint(FForm);
  const COLORREF black = RGB(0, 0, 0), grey = Rgb(clBtnShadow);
  for (TRzTabOrientation side : {toTop, toLeft, toBottom, toRight})
    for (TRzTabSequence seq : {tsStandard, tsReverse}) {
      t->SetTabOrientation(side);
      t->SetTabSequence(seq);
      // Each round has to begin at the first tab, since the checks of colour below rest on there
      // being nothing to scroll back to.
      t->SetTabIndex(0);
      PaintNow(t);
      std::string what = std::string(SideName(side)) + (seq == tsStandard ? " standard" : " reverse");
      auto* s = t->Scroller();
      ASSERT_TRUE(t->ScrollNeeded()) << what;
      ASSERT_EQ(t->FirstShownTab(), 0) << what;
      SaveSnap(t, "tab_buttons_" + std::string(SideName(side)) + (seq == tsStandard ? "" : "_reverse"));
      {
        // the buttons moved while the strip painted; what they left is painted by then too
        auto first = Snap(t);
        PaintNow(t);
        auto second = Snap(t);
        int differ = 0;
        for (int y = 0; y < t->Height(); ++y)
          for (int x = 0; x < t->Width(); ++x) differ += first->Canvas()->Pixels(x, y) != second->Canvas()->Pixels(x, y);
        EXPECT_EQ(differ, 0) << what;
      }
      bool vertical = side == toLeft || side == toRight;
      // the upper or right half goes forward, but for the right side in the standard sequence
      // and the other sides in reverse
      int forwardHalf = (side == toRight) == (seq == tsReverse) ? 1 : 0;
      EXPECT_EQ(t->UpRightScrollsForward(), forwardHalf == 1) << what;
      // arrows: the lower or left half points down or left, the other up or right
      for (int half : {0, 1})
        EXPECT_EQ(Pointing(this, s, s->HalfRect(half), half == forwardHalf ? black : grey),
                  vertical ? (half == 0 ? 1 : 0) : (half == 0 ? 2 : 3))
            << what << " half " << half;
      // at the start only forward is possible: its half is black, the other grey
      EXPECT_GT(CountInside(s, s->HalfRect(forwardHalf), black), 0) << what;
      EXPECT_EQ(CountInside(s, s->HalfRect(forwardHalf), grey), 0) << what;
      EXPECT_EQ(CountInside(s, s->HalfRect(1 - forwardHalf), black), 0) << what;
      EXPECT_GT(CountInside(s, s->HalfRect(1 - forwardHalf), grey), 0) << what;
      // the menu button points toward the card
      auto* mb = t->MenuButton();
      // Uses the same numbers as Pointing and is indexed by the enum's value like SideName: tabs
      // on top have the card below them, so the arrow points down (1).
      static const int towardCard[4] = {1, 0, 3, 2};  // by side: top, bottom, left, right
      EXPECT_EQ(Pointing(this, mb, mb->ClientRect(), black), towardCard[side]) << what;
      // forward to the end
      int last = -1;
      // Starting LAST at -1 lets the first click through, and the loop ends once a click no longer
      // moves the strip. The limit of 30 is more than the 20 tabs can need and keeps a fault from
      // looping for ever. The clock stands still during a click, so each one scrolls by its
      // release alone.
      for (int i = 0; i < 30 && t->FirstShownTab() != last; ++i) {
        last = t->FirstShownTab();
        Press(s, s->HalfRect(forwardHalf));
        Release();
        // The arrows' colours are read after the loop, so the last state must be on the screen by
        // then.
        PaintNow(t);
      }
      EXPECT_GT(t->FirstShownTab(), 0) << what;
      EXPECT_TRUE(t->IsTabFullyShown(t->LastVisibleTab())) << what;
      EXPECT_EQ(CountInside(s, s->HalfRect(forwardHalf), black), 0) << what;
      EXPECT_GT(CountInside(s, s->HalfRect(forwardHalf), grey), 0) << what;
      EXPECT_GT(CountInside(s, s->HalfRect(1 - forwardHalf), black), 0) << what;
      // and back to the start
      for (int i = 0; i < 30 && t->FirstShownTab() != 0; ++i) {
        Press(s, s->HalfRect(1 - forwardHalf));
        Release();
      }
      EXPECT_EQ(t->FirstShownTab(), 0) << what;
      EXPECT_EQ(t->TabIndex(), 0) << what;
    }
}

// Reads the face at two opposite inner corners, the frame, and the box around the cross, in four
// states: with gradients or plain, released or pressed. Colours far apart are set for the frame
// and both gradient ends, so that a pixel can be told from the others and from the black cross.
TEST_F(TabButtonsTest, FaceBoxesTurnTheirGradientOverWhilePressedAndTheCrossMoves) {
  auto* t = NewTabs(4);
  t->SetShowCloseButton(true);
  t->SetFlatColor(clRed);
  t->TabColors()->SetUnselected(TColor(RGB(250, 250, 150)));
  t->TabColors()->SetShadow(TColor(RGB(60, 120, 200)));
  ShowAndPaint(FForm);
  auto* b = t->CloseButton();
  const COLORREF light = RGB(250, 250, 150), dark = RGB(60, 120, 200), black = RGB(0, 0, 0);
  int a = b->Width();
  ASSERT_GT(a, 8);
  // Finds the smallest box around the black pixels inside the frame, with its right and bottom
  // included in it. It reads the screen on each call, so it shows the button as last painted.
  // Without any black pixel it stays inside out at {a, a, -1, -1}, which the assertion on RELEASED
  // catches.
  auto crossBox = [&] {
    TRect box{a, a, -1, -1};
    for (int y = 1; y < a - 1; ++y)
      for (int x = 1; x < a - 1; ++x)
        if (ScreenAt(b, x, y) == black) {
          box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x), box.bottom = std::max<int>(box.bottom, y);
        }
    return box;
  };
  struct Case {
    bool Gradients, Pressed;
    COLORREF Top, Bottom;
  } cases[] = {{true, false, light, dark}, {true, true, dark, light}, {false, false, light, light}, {false, true, light, light}};
  // Measured before any press, as the place the cross is compared with in all four cases.
  TRect released = crossBox();
  ASSERT_LT(released.left, released.right);
  for (auto& c : cases) {
    t->SetUseGradients(c.Gradients);
    PaintNow(t);
    if (c.Pressed) Press(b, b->ClientRect());
    std::string what = std::string(c.Gradients ? "gradients" : "plain") + (c.Pressed ? " pressed" : "");
    EXPECT_EQ(b->Inside(), c.Pressed) << what;
    // a gradient starts and ends within one step of its colours; a plain face is one colour
    COLORREF top = ScreenAt(b, 1, 1), bottom = ScreenAt(b, a - 2, a - 2);
    if (c.Top == c.Bottom) {
      EXPECT_EQ(top, c.Top) << what;
      EXPECT_EQ(bottom, c.Bottom) << what;
    } else {
      EXPECT_LT(Distance(top, c.Top), Distance(top, c.Bottom)) << what;
      EXPECT_LT(Distance(bottom, c.Bottom), Distance(bottom, c.Top)) << what;
      // The ends are 370 apart by Distance, so 40 allows for the first step of the gradient but
      // not for a colour from its middle.
      EXPECT_LT(Distance(top, c.Top), 40) << what;
      EXPECT_LT(Distance(bottom, c.Bottom), 40) << what;
    }
    for (TPoint frame : {TPoint{0, 0}, TPoint{a - 1, 0}, TPoint{0, a - 1}, TPoint{a - 1, a - 1}, TPoint{a / 2, 0}})
      EXPECT_EQ(ScreenAt(b, frame.x, frame.y), Rgb(clRed)) << what << " frame " << frame.x << "," << frame.y;
    SaveSnap(b, std::string("tab_close_") + (c.Gradients ? "gradient" : "plain") + (c.Pressed ? "_pressed" : ""));
    TRect cross = crossBox();
    // The cross goes one pixel right and one down while pressed, with its size unchanged.
    int shift = c.Pressed ? 1 : 0;
    EXPECT_EQ((std::vector<int>{cross.left, cross.top, cross.right, cross.bottom}),
              (std::vector<int>{released.left + shift, released.top + shift, released.right + shift,
                                released.bottom + shift}))
        << what;
    if (c.Pressed) {
      // leaving the button shows it released while the press goes on; releasing there closes nothing
      TPoint away = b->ClientToScreen(TPoint{-20, a / 2});
      FDisplay.MoveMouse(away.x, away.y);
      Pump();
      EXPECT_TRUE(b->Pressed()) << what;
      EXPECT_FALSE(b->Inside()) << what;
      // Both a released gradient and a plain face begin with the light colour, so one check serves
      // both pressed cases.
      EXPECT_LT(Distance(ScreenAt(b, 1, 1), light), 40) << what;
      // Ends the press, so that the next case starts with the mouse button up.
      Release();
    }
  }
}

// A click closes the active page only when a handler is there and sets ALLOW to true. Each case
// gets its own form and page control, so neither a handler nor a closed page carries over to the
// next.
TEST_F(TabButtonsTest, TheCloseButtonClosesOnlyWhatOnCloseAllows) {
  enum Handler { None, Refuses, Allows };
  // Start is the page active before the click; the fields from Pages on are what is expected after
  // it. A null Active skips the checks on the active page.
  struct Case {
    const char* Name;
    Handler H;
    int Start;
    int Pages, Index;
    const char* Active;
    std::vector<std::string> Log;
  } cases[] = {
      {"no handler", None, 2, 4, 2, "Page 2", {}},
      {"refused", Refuses, 2, 4, 2, "Page 2", {"close"}},
      {"allowed", Allows, 2, 3, 1, "Page 1", {"close", "page", "changing 1", "change", "page"}},
      {"allowed at the first tab", Allows, 0, 3, 0, "Page 1", {"close", "page", "changing 0", "change", "page"}},
      {"allowed without a tab", Allows, -1, 4, -1, nullptr, {}},
  };
  for (auto& c : cases) {
    auto* p = NewPages(4);
    p->SetShowCloseButton(true);
    ShowAndPaint(FForm);
    p->SetActivePageIndex(c.Start);
    if (c.H != None)
      p->SetOnClose([this, p, &c](TObject* sender, bool& allow) {
        EXPECT_EQ(sender, p);
        EXPECT_FALSE(allow);  // asked with the answer no
        FLog.push_back("close");
        allow = c.H == Allows;
      });
    PaintNow(p);
    // Drops what choosing the start page logged, so the log compared below begins with the click.
    FLog.clear();
    auto* b = p->CloseButton();
    ClickAt(b, b->Width() / 2, b->Height() / 2);
    PaintNow(p);
    EXPECT_EQ(p->PageCount(), c.Pages) << c.Name;
    EXPECT_EQ(p->TabIndex(), c.Index) << c.Name;
    if (c.Active) {
      ASSERT_NE(p->ActivePage(), nullptr) << c.Name;
      EXPECT_EQ(p->ActivePage()->Caption(), c.Active) << c.Name;
      EXPECT_TRUE(p->ActivePage()->Visible()) << c.Name;
    }
    EXPECT_EQ(FLog, c.Log) << c.Name;
    delete FForm;
  }
}

// The menu holds an entry for each visible tab, in order, and choosing one selects its tab. Since
// hidden tabs are left out, an entry's position is not its tab's index; the Tag carries that, as
// with "Tab 2", which is entry 1 with Tag 2.
TEST_F(TabButtonsTest, TheTabMenuListsTheVisibleTabsAndSelectsTheChosenOne) {
  auto* t = NewTabs(6, 300, 120);
  auto* images = new TImageList(FForm);
  images->SetWidth(8);
  images->SetHeight(8);
  for (int i = 0; i < 6; ++i) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(TColor(RGB(40 * i, 100, 200)));
    b.Canvas()->FillRect(TRect{0, 0, 8, 8});
    images->AddMasked(&b, clNone);
  }
  t->SetImages(images);
  auto tab = [&](int i) { return t->Tabs()->Items(i); };
  tab(1)->Visible = false;
  // The tabs cover the ways an image is chosen: disabled with a disabled image (4, not 1), enabled
  // with both (2, not 5), and disabled with only its own (3). Tabs 0 and 2 have none and give -1.
  tab(3)->Enabled = false, tab(3)->ImageIndex = 1, tab(3)->DisabledIndex = 4;
  tab(4)->ImageIndex = 2, tab(4)->DisabledIndex = 5;  // enabled: its own image
  tab(5)->Enabled = false, tab(5)->ImageIndex = 3;     // no disabled image: its own
  t->InvalidateLayout();
  t->SetShowMenuButton(true);
  ShowAndPaint(FForm);
  t->SetTabIndex(2);
  PaintNow(t);
  FLog.clear();
  auto* b = t->MenuButton();
  TPopupMenu* menu = b->TabMenu();
  struct Item {
    std::string Caption;
    bool Enabled, Checked;
    int Image, Tag;
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> seen;
  // Runs while the menu opens, so it notes the entries first and then sends the keys that choose
  // one. They have to be sent from here, because the click that opens the menu waits until it
  // closes.
  menu->SetOnPopup([&](TObject*) {
    seen.clear();
    for (int i = 0; i < menu->Items()->Count(); ++i) {
      TMenuItem* m = menu->Items()->Items(i);
      seen.push_back({m->Caption(), m->Enabled(), m->Checked(), m->ImageIndex(), m->Tag()});
    }
    FDisplay.Key(VK_DOWN);  // the first entry
    FDisplay.Key(VK_RETURN);
  });
  ClickAt(b, b->Width() / 2, b->Height() / 2);
  EXPECT_EQ(menu->Images(), images);
  EXPECT_EQ(seen, (std::vector<Item>{{"Tab 0", true, false, -1, 0},
                                     {"Tab 2", true, true, -1, 2},
                                     {"Tab 3", false, false, 4, 3},
                                     {"Tab 4", true, false, 2, 4},
                                     {"Tab 5", false, false, 3, 5}}));
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 0", "change", "page"}));  // and no tab click
  // built afresh each time: the selection moved, and no entries pile up
  ClickAt(b, b->Width() / 2, b->Height() / 2);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].Checked);
  EXPECT_FALSE(seen[1].Checked);
}

// The menu is closed with Escape each time, so the test sees only where it would open. The log is
// not cleared in between, so it also shows that changing side or sequence and cancelling the menu
// raise no event.
TEST_F(TabButtonsTest, TheTabMenuOpensBesideItsButtonTowardTheCard) {
  auto* t = NewTabs(4);
  t->SetShowMenuButton(true);
  ShowAndPaint(FForm);
  auto* b = t->MenuButton();
  TPopupMenu* menu = b->TabMenu();
  TPoint at{};
  // No case expects paCenter, so a menu that did not open at all fails the first comparison.
  TPopupAlignment align = paCenter;
  menu->SetOnPopup([&](TObject*) {
    at = menu->PopupPoint();
    align = menu->Alignment();
    FDisplay.Key(VK_ESCAPE);
  });
  // AtRight and AtBottom name the corner of the button the menu hangs from, and Align the side of
  // the menu placed there. For toTop standard that is the bottom right corner with paRight, so the
  // menu drops below the button and reaches to the left, back over the card.
  struct Case {
    TRzTabOrientation Side;
    TRzTabSequence Seq;
    bool AtRight, AtBottom;
    TPopupAlignment Align;
  } cases[] = {
      {toTop, tsStandard, true, true, paRight},    {toTop, tsReverse, false, true, paLeft},
      {toLeft, tsStandard, true, false, paLeft},   {toLeft, tsReverse, true, false, paLeft},
      {toBottom, tsStandard, true, false, paRight}, {toBottom, tsReverse, false, false, paLeft},
      {toRight, tsStandard, false, false, paRight}, {toRight, tsReverse, false, false, paRight},
  };
  for (auto& c : cases) {
    t->SetTabOrientation(c.Side);
    t->SetTabSequence(c.Seq);
    PaintNow(t);
    ClickAt(b, b->Width() / 2, b->Height() / 2);
    std::string what = std::string(SideName(c.Side)) + (c.Seq == tsStandard ? " standard" : " reverse");
    // Uses the full width and height, not one less, so the point lies just past the button's last
    // pixel.
    TPoint want = b->ClientToScreen(TPoint{c.AtRight ? b->Width() : 0, c.AtBottom ? b->Height() : 0});
    EXPECT_EQ((std::vector<int>{at.x, at.y}), (std::vector<int>{want.x, want.y})) << what;
    EXPECT_EQ(align, c.Align) << what;
    EXPECT_EQ(FLog, std::vector<std::string>{}) << what;
  }
}

}  // namespace
