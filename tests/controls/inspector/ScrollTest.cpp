// Scroll bars of the inspector family: range rules, moving pixels, the drawn bar's auto-repeat and
// the middle-button roll on a driven clock.
#include "InspectorFixture.h"
#include "NxFlyoutControl.h"
#include "NxPopupControl.h"
#include "NxScrollControl.h"

namespace {
// A scroll control that moves 10 pixels per position and counts the line steps it receives.
class TProbe : public TNxScrollControl {
public:
  using TNxScrollControl::TNxScrollControl;
  Integer VertScrollDelta(Integer OldPos, Integer NewPos) override { return (OldPos - NewPos) * 10; }
  void ScrollContent(TNxCustomScrollBar* Bar, Integer DX, Integer DY) override {
    Moves.push_back(DY);
    TNxScrollControl::ScrollContent(Bar, DX, DY);
  }
  std::vector<Integer> Moves;

protected:
  void Paint() override {
    // rows of alternating colours, 10 pixels each, numbered by the position
    for (int y = 0; y < ClientHeight(); y += 10) {
      Canvas()->Brush()->SetColor(((y / 10 + VertScrollBar()->Position()) & 1) ? clRed : clBlue);
      Canvas()->FillRect(TRect{0, y, ClientWidth(), y + 10});
    }
  }
};
}  // namespace

class InspectorScroll : public TInspectorTest {};

TEST_F(InspectorScroll, RangeAndPageRules) {
  auto* f = NewForm();
  auto* p = Add<TProbe>(f, 0, 0, 100, 100);
  auto* bar = p->VertScrollBar();
  bar->SetMax(-5);
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_FALSE(bar->Visible());
  bar->SetAutoHide(false);
  bar->SetMax(0);
  EXPECT_TRUE(bar->Visible());  // shown disabled rather than hidden
  bar->SetPageSize(3);
  EXPECT_EQ(bar->PageSize(), 8);
  bar->SetPageSize(20);
  EXPECT_EQ(bar->PageSize(), 20);
}

// The window's bar follows AutoHide for the same range as for a new one: hidden with it, shown
// disabled without it, and alive again once a range needs it.
TEST_F(InspectorScroll, TheWindowsBarFollowsAutoHide) {
  auto* f = NewForm();
  auto* p = Add<TProbe>(f, 0, 0, 100, 100);
  auto* bar = p->VertScrollBar();
  bar->SetPageSize(20);
  const auto shown = [&] { return (GetWindowLong(p->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; };
  const auto available = [&] {
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof(sbi);
    GetScrollBarInfo(p->Handle(), OBJID_VSCROLL, &sbi);
    return !(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
  };
  struct TStep {
    const char* Name;
    bool AutoHide;
    Integer Max;
    bool Shown, Available;
  } steps[] = {
      {"empty, hidden", true, 0, false, false},
      {"the same empty range without AutoHide", false, 0, true, false},
      {"a range needing the bar, with AutoHide", true, 50, true, true},
      {"empty again without AutoHide", false, 0, true, false},
      {"a range again, still without AutoHide", false, 50, true, true},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    bar->SetAutoHide(s.AutoHide);
    bar->SetMax(s.Max);
    EXPECT_EQ(shown(), s.Shown);
    if (s.Shown) {
      EXPECT_EQ(available(), s.Available);
    }
  }
}

TEST_F(InspectorScroll, PositionClampsAndScrollsByTheOwnersDelta) {
  auto* f = NewForm();
  auto* p = Add<TProbe>(f, 0, 0, 100, 100);
  ShowAndPaint(f);
  auto* bar = p->VertScrollBar();
  bar->SetMax(100);
  bar->SetPosition(40);
  p->Moves.clear();
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  ASSERT_EQ(p->Moves.size(), 1u);
  EXPECT_EQ(p->Moves[0], (40 - 100) * 10);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 0);
  // the window's own bar follows, with range, page and position
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  bar->SetPosition(7);
  GetScrollInfo(p->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPos, 7);
}

TEST_F(InspectorScroll, ScrollMessagesMoveThePixels) {
  auto* f = NewForm();
  auto* p = Add<TProbe>(f, 0, 0, 100, 100);
  p->SetVertClipRect(TRect{0, 0, 80, 100});
  ShowAndPaint(f);
  p->VertScrollBar()->SetMax(10);
  Pump();
  COLORREF second = ScreenAt(p, 5, 15);
  Integer events = 0, last = -1;
  p->SetOnVerticalScroll(TNxScrollEvent([&](TObject*, Integer pos) { ++events, last = pos; }));
  SendMessage(p->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(p->VertScrollBar()->Position(), 1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(last, 1);
  // moved up by 10 pixels before any repaint
  EXPECT_EQ(ScreenAt(p, 5, 5), second);
  SendMessage(p->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(p->VertScrollBar()->Position(), 10);
  SendMessage(p->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(p->VertScrollBar()->Position(), 0);
}

TEST_F(InspectorScroll, RollingStepsByTheDistanceFromTheOrigin) {
  auto* f = NewForm(300, 300);
  auto* p = Add<TProbe>(f, 0, 0, 200, 200);
  ShowAndPaint(f);
  p->VertScrollBar()->SetMax(1000);
  p->VertScrollBar()->SetPosition(500);
  PressAt(p, 50, 100, VK_MBUTTON);
  ASSERT_TRUE(p->Rolling());
  EXPECT_TRUE(p->RollShadow()->Visible());

  MoveTo(p, 50, 97);  // within 5 pixels: no step
  Advance(200);
  EXPECT_EQ(p->VertScrollBar()->Position(), 500);

  MoveTo(p, 50, 70);  // 30 pixels above: one line up every 70 ms
  Advance(97);        // the tick already due takes the new distance
  Integer start = p->VertScrollBar()->Position();
  EXPECT_EQ(p->RollTimer()->Interval(), 70u);
  for (int i = 0; i < 5; ++i) Advance(70);
  EXPECT_EQ(start - p->VertScrollBar()->Position(), 5);

  ReleaseAt(p, 50, 70, VK_MBUTTON);
  EXPECT_FALSE(p->Rolling());
  EXPECT_FALSE(p->RollTimer()->Enabled());
  EXPECT_FALSE(p->RollShadow()->Visible());
}

TEST_F(InspectorScroll, RollOriginMarkerShowsOnTheScreen) {
  auto* f = NewForm(300, 300);
  auto* p = Add<TProbe>(f, 10, 10, 200, 200);
  ShowAndPaint(f);
  p->VertScrollBar()->SetMax(1000);
  p->VertScrollBar()->SetPosition(500);
  const COLORREF grey = ColorToRGB(clGrayText) & 0xFFFFFF;
  const TPoint origin{50, 100};
  ASSERT_NE(ScreenAt(p, origin.x, origin.y), grey);

  // Two rolls: the second starts after the first ended rolling down.
  for (int round = 0; round < 2; ++round) {
    PressAt(p, origin.x, origin.y, VK_MBUTTON);
    ASSERT_TRUE(p->Rolling());
    HWND shadow = p->RollShadow()->Handle();
    EXPECT_TRUE(IsWindowVisible(shadow)) << round;
    EXPECT_EQ(p->RollShadow()->Cursor(), crRoll) << round;
    RECT r;
    GetWindowRect(shadow, &r);
    TPoint at = p->ClientToScreen(origin);
    EXPECT_EQ(r.left, at.x - 7);
    EXPECT_EQ(r.top, at.y - 11);
    if (round == 0) SaveScreen(TRect{r.left - 8, r.top - 8, r.left + 24, r.top + 32}, "roll_marker");
    // the dot sits on the origin; the corners of the window are cut away by its shape
    EXPECT_EQ(ScreenAt(p, origin.x, origin.y), grey) << round;
    EXPECT_NE(ScreenAt(r.left + 20, r.top + 20), grey) << round;
    EXPECT_EQ(ScreenAt(r.left + 7, r.top + 3), grey) << round;   // the up arrow
    EXPECT_EQ(ScreenAt(r.left + 6, r.top + 18), grey) << round;  // the down arrow

    MoveTo(p, origin.x, origin.y + 30);
    EXPECT_EQ(p->RollShadow()->Cursor(), crRollDown);
    ReleaseAt(p, origin.x, origin.y + 30, VK_MBUTTON);
    EXPECT_FALSE(IsWindowVisible(shadow)) << round;
    EXPECT_NE(ScreenAt(p, origin.x, origin.y), grey) << round;
  }
}

TEST_F(InspectorScroll, DrawnBarRepeatsAfterADelay) {
  auto* f = NewForm(300, 300);
  auto* list = new TNxPopupList(f);
  TStringList items;
  for (int i = 0; i < 40; ++i) items.Add("line " + IntToStr(i));
  list->SetItems(&items);
  list->SetClientHeight(8 * 16 + 4);
  list->SetClientWidth(120);
  list->ShowAt(50, 50);
  Pump();
  ASSERT_TRUE(list->VertBar()->Visible());
  TRect fwd = list->VertBar()->ForwardButtonRect();
  TPoint at{(fwd.left + fwd.right) / 2, (fwd.top + fwd.bottom) / 2};
  PressAt(list, at.x, at.y);
  EXPECT_EQ(list->VertBar()->Position(), 1);  // at once
  Advance(299);
  EXPECT_EQ(list->VertBar()->Position(), 1);
  Advance(1);  // the delay ends
  Advance(50);
  EXPECT_EQ(list->VertBar()->Position(), 2);
  Advance(50);
  Advance(50);
  EXPECT_EQ(list->VertBar()->Position(), 4);
  ReleaseAt(list, at.x, at.y);
  Advance(200);
  EXPECT_EQ(list->VertBar()->Position(), 4);
  list->Close();
}
