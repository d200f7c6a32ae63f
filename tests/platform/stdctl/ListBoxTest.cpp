// The list box by messages, mouse and keyboard: items with data, selection, owner drawing, scrolling.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <string>

namespace {

// Drives a list box inside a parent window and checks it from both sides: the answers it gives to
// messages, and what it tells the parent. The parent's message handler records notification codes
// and draw states and supplies item heights, so it has to exist before a box is filled. Tests
// build a box, send it messages or simulated mouse and keyboard input, pump the queue, then
// compare the box's state with those records. The records gather over a whole test, so expected
// notification counts are running totals.
class ListBoxTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
                       if (msg == WM_COMMAND) FCodes.push_back(HIWORD(wp));
                       if (msg == WM_MEASUREITEM) {
                         auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
                         // The height depends on the index alone, so positions can be worked out:
                         // items 0 to 4 are 10, 15, 20, 10 and 15 high.
                         m->itemHeight = 10 + 5 * (m->itemID % 3);  // 10, 15, 20, ...
                         r = TRUE;
                         return true;
                       }
                       if (msg == WM_DRAWITEM) {
                         auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
                         // A later draw of the same item overwrites its state, so a test sees the
                         // latest one.
                         FDrawn[d->itemID] = d->itemState;
                         r = TRUE;
                         return true;
                       }
                       return false;
                     });
  }
  HWND List(DWORD style, int count, int h = 100) {
    HWND l = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, h, FParent,
                            reinterpret_cast<HMENU>(5), nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      std::string s = "item " + std::to_string(i);
      // The data goes to the index returned, not to i, because a sorting box may put the string
      // elsewhere: "item 10" sorts before "item 2".
      int at = static_cast<int>(SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
      SendMessage(l, LB_SETITEMDATA, at, 1000 + i);
    }
    return l;
  }
  // The item must be in view, since the click lands on the screen point of its rectangle.
  void ClickItem(HWND l, int index) {
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, (r.top + r.bottom) / 2};
    ClientToScreen(l, &p);
    FDisplay.Click(p.x, p.y);
    Pump();
    // Moves past the double-click time, so that the next click on the same spot counts as a single
    // one.
    AdvanceClock(1000);
  }
  int Count(WORD code) const { return static_cast<int>(std::count(FCodes.begin(), FCodes.end(), code)); }
  HWND FParent = nullptr;
  std::vector<WORD> FCodes;
  std::map<UINT, UINT> FDrawn;
};

TEST_F(ListBoxTest, ItemsWithDataAndFinding) {
  HWND l = List(LBS_NOTIFY | LBS_SORT, 0);
  for (const char* s : {"pear", "Apple", "banana", "apricot"}) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char buf[32];
  SendMessage(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "Apple");
  SendMessage(l, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "pear");
  // A start of -1 searches from the first item. The order is Apple, apricot, banana, pear, and
  // case is ignored.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);  // after the start, wrapping
  // The search runs through banana and pear, then wraps round to Apple at 0.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("ap")), 0);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BANANA")), 2);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), LB_ERR);
  SendMessage(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz"));  // insert keeps the place given
  SendMessage(l, LB_SETITEMDATA, 1, 77);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 2, 0), 2);
  // The list is Apple, zz, apricot, banana, pear with apricot selected at 2. Deleting zz returns
  // the 4 items left and moves apricot to 1.
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 4);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);  // the selection moves with its item
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(Count(LBN_SELCHANGE), 0);  // messages do not notify
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, OwnerDrawVariableSelectsByMouseKeyboardAndMessages) {
  HWND l = List(LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL, 30);
  EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 1, 0), 15);
  RECT r2{};
  SendMessage(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
  EXPECT_EQ(r2.top, 25);
  EXPECT_EQ(r2.bottom, 45);
  LRESULT hit = SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30));
  EXPECT_EQ(LOWORD(hit), 2);
  // A high word of 0 says the point is inside the client area.
  EXPECT_EQ(HIWORD(hit), 0);
  ClickItem(l, 2);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Count(LBN_SELCHANGE), 1);
  UpdateWindow(l);
  EXPECT_EQ(FDrawn[2] & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(FDrawn[1] & ODS_SELECTED, 0u);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 4);
  // One notice from the click and one from each Down key.
  EXPECT_EQ(Count(LBN_SELCHANGE), 3);
  // End scrolls the last item into view; the scroll bar tells the top item
  FDisplay.Key(VK_END);
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 29);
  int top = static_cast<int>(SendMessage(l, LB_GETTOPINDEX, 0, 0));
  // Items 24 to 29 take 90 pixels and item 23 would make it 110, too much for a box 100 high, so
  // the top item lies well past 20.
  EXPECT_GT(top, 20);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(l, SB_VERT, &si);
  // The scroll bar counts items, not pixels: its position is the top index and its maximum the
  // last index, 29.
  EXPECT_EQ(si.nPos, top);
  EXPECT_EQ(si.nMax, 29);
  SendMessage(l, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), top - 1);
  SendMessage(l, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
  // a typed letter finds the next item with it
  SendMessage(l, LB_SETCURSEL, 0, 0);
  FDisplay.Type("i");
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  ClickItem(l, 1);
  // Item 1 spans 10 to 25 with the list scrolled to its start, so y = 15 hits it.
  POINT p{5, 15};
  ClientToScreen(l, &p);
  FDisplay.Click(p.x, p.y);
  // The clock does not move between these two clicks, so they pair into a double click.
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Count(LBN_DBLCLK), 1);
}

TEST_F(ListBoxTest, DragSelectsUnderCaptureAndExtendedSelection) {
  HWND l = List(LBS_NOTIFY, 10);
  RECT r0{}, r3{};
  SendMessage(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  SendMessage(l, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r3));
  POINT a{5, r0.top + 2}, b{5, r3.top + 2};
  ClientToScreen(l, &a);
  ClientToScreen(l, &b);
  FDisplay.Drag(a, b);
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(GetCapture(), nullptr);
  // The next box takes the same place in the parent, so this one has to go before the clicks
  // below.
  DestroyWindow(l);
  HWND m = List(LBS_NOTIFY | LBS_EXTENDEDSEL, 10);
  ClickItem(m, 1);
  FDisplay.KeyDown(VK_SHIFT);
  // Shift extends the selection from item 1 to 1, 2, 3, 4. The Ctrl clicks then add 7 and take 2
  // out, which leaves 1, 3, 4, 7.
  ClickItem(m, 4);
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.KeyDown(VK_CONTROL);
  ClickItem(m, 7);
  ClickItem(m, 2);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  int sel[10] = {};
  int n = static_cast<int>(SendMessage(m, LB_GETSELITEMS, 10, reinterpret_cast<LPARAM>(sel)));
  EXPECT_EQ(std::vector<int>(sel, sel + n), (std::vector<int>{1, 3, 4, 7}));
  EXPECT_EQ(SendMessage(m, LB_GETSELCOUNT, 0, 0), 4);
  // An index of -1 applies the change to every item.
  SendMessage(m, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessage(m, LB_GETSELCOUNT, 0, 0), 0);
  SendMessage(m, LB_SETHORIZONTALEXTENT, 500, 0);
  EXPECT_EQ(SendMessage(m, LB_GETHORIZONTALEXTENT, 0, 0), 500);
}

// A box made a top-level window after its creation (a drop-down list) still asks the window it
// was created under to measure and draw its entries, and tells it of selection changes; being a
// child on the desktop, it never takes the focus.
TEST_F(ListBoxTest, BoxMadeTopLevelKeepsNotifyingItsCreator) {
  HWND l = List(LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 6);
  SetParent(l, nullptr);
  SetWindowPos(l, HWND_TOP, 500, 400, 150, 100, SWP_NOACTIVATE);
  EXPECT_EQ(GetParent(l), GetDesktopWindow());
  // Drops what was drawn before the move, so the count below covers only painting as a top-level
  // window.
  FDrawn.clear();
  UpdateWindow(l);
  // The six items take 10 + 15 + 20 + 10 + 15 + 20 = 90 pixels, so all of them fit in the height
  // of 100 and are drawn.
  EXPECT_EQ(FDrawn.size(), 6u);
  // Item 4 sits below items of 10, 15, 20 and 10 pixels: measured by the creator too.
  RECT r4{};
  SendMessage(l, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r4));
  EXPECT_EQ(r4.top, 55);
  // A child on the desktop cannot be activated: a click selects without taking the focus.
  SetFocus(FParent);
  ClickItem(l, 4);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(Count(LBN_SELCHANGE), 1);
  EXPECT_EQ(GetFocus(), FParent);
  EXPECT_EQ(GetActiveWindow(), FParent);
}

}  // namespace
