// The scroll bar control and the static control driven by mouse, keys and messages.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

namespace {

// Puts a scroll bar and two static controls under a real parent window and checks what that parent
// is told. The parent's handler files scroll codes with their positions in FScrolls and command
// codes in FCodes, then returns false so that the messages go on to their normal handling. Mouse
// input is queued on FDisplay, so a test calls Pump before it reads either list.
class StaticScrollTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
                       if (msg == WM_HSCROLL) {
                         FScrolls.push_back({LOWORD(wp), HIWORD(wp)});
                         // FBar has to be set before the first scroll message arrives, or this
                         // comparison fails.
                         EXPECT_EQ(reinterpret_cast<HWND>(lp), FBar);
                       }
                       if (msg == WM_COMMAND) FCodes.push_back(HIWORD(wp));
                       return false;
                     });
  }
  HWND FParent = nullptr, FBar = nullptr;
  std::vector<std::pair<WORD, WORD>> FScrolls;
  std::vector<WORD> FCodes;
};

TEST_F(StaticScrollTest, ScrollBarTellsItsParentAndKeepsItsRange) {
  FBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 17, FParent, nullptr,
                        nullptr, nullptr);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 10, 50, 0};
  SetScrollInfo(FBar, SB_CTL, &si, TRUE);
  SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(FBar, SB_CTL, &got));
  EXPECT_EQ(got.nMax, 99);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 50);
  // SBM_SETPOS answers with the position it replaces, here 50.
  EXPECT_EQ(SendMessage(FBar, SBM_SETPOS, 500, TRUE), 50);
  // The position stops where the last page begins: 99 - 10 + 1 = 90, not 500.
  EXPECT_EQ(SendMessage(FBar, SBM_GETPOS, 0, 0), 90);  // the last page
  // The bar is 200 wide with arrows of 17, so x = 3 lies on the left arrow and x = 196 on the
  // right one.
  POINT left{3, 8}, right{196, 8};
  ClientToScreen(FBar, &left);
  ClientToScreen(FBar, &right);
  FDisplay.Click(left.x, left.y);
  AdvanceClock(1000);
  FDisplay.Click(right.x, right.y);
  Pump();
  ASSERT_GE(FScrolls.size(), 4u);
  EXPECT_EQ(FScrolls[0].first, SB_LINEUP);
  EXPECT_EQ(FScrolls[1].first, SB_ENDSCROLL);
  EXPECT_EQ(FScrolls[2].first, SB_LINEDOWN);
  // dragging the thumb tracks, then sets the position
  SendMessage(FBar, SBM_SETPOS, 0, TRUE);
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(FBar, OBJID_CLIENT, &sbi));
  EXPECT_EQ(sbi.dxyLineButton, 17);
  FScrolls.clear();
  // The drag takes hold 2 pixels inside the thumb and ends at x = 150, far along the 200 - 2 * 17
  // = 166 pixels between the arrows, hence a position above 50.
  POINT a{sbi.xyThumbTop + 2, 8}, b{150, 8};
  ClientToScreen(FBar, &a);
  ClientToScreen(FBar, &b);
  FDisplay.Drag(a, b);
  Pump();
  ASSERT_GE(FScrolls.size(), 3u);
  EXPECT_EQ(FScrolls.front().first, SB_THUMBTRACK);
  EXPECT_EQ(FScrolls[FScrolls.size() - 2].first, SB_THUMBPOSITION);
  EXPECT_GT(FScrolls[FScrolls.size() - 2].second, 50);
  EXPECT_EQ(FScrolls.back().first, SB_ENDSCROLL);
  EXPECT_EQ(SendMessage(FBar, SBM_GETPOS, 0, 0), 0);  // the parent decides the position
}

TEST_F(StaticScrollTest, StaticTakesTheMouseOnlyWhenItNotifies) {
  HWND plain = CreateWindowEx(0, "STATIC", "Anchor", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 100, 80, 20, FParent,
                              nullptr, nullptr, nullptr);
  HWND notify = CreateWindowEx(0, "STATIC", "Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 140, 80, 20, FParent,
                               nullptr, nullptr, nullptr);
  POINT p{10, 10};
  ClientToScreen(plain, &p);
  // A static without SS_NOTIFY is transparent to the mouse, so the point belongs to the window
  // beneath it.
  EXPECT_EQ(WindowFromPoint(p), FParent);
  FDisplay.Click(p.x, p.y);
  POINT q{10, 10};
  ClientToScreen(notify, &q);
  EXPECT_EQ(WindowFromPoint(q), notify);
  FDisplay.Click(q.x, q.y);
  Pump();
  // Exactly one code: the click over the plain static produced none.
  EXPECT_EQ(FCodes, std::vector<WORD>{STN_CLICKED});
  SetWindowText(plain, "Moved");
  char buf[16];
  GetWindowText(plain, buf, sizeof buf);
  EXPECT_STREQ(buf, "Moved");
  EXPECT_EQ(SendMessage(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

}  // namespace
