// The paint cycle: update regions, erase and paint, clipping of children, window DCs, scrolling and
// what reaches the display.
#include "UserTestUtil.h"

namespace {

// Fixture for the paint tests, and the base of the later fixtures here. It adds a WM_PAINT handler
// that fills with one colour and a conversion that lets that colour be compared with a screen
// pixel.
class Paint : public TUserTest {
public:
  // Returns false for other messages, which leaves them to default processing, so a window handler
  // can simply return this result. The fill covers the whole client rectangle on purpose: the DC
  // from BeginPaint is clipped to the update region, so only the invalid part changes on screen.
  // When given, `painted` collects the box of that region for each paint.
  static bool FillOnPaint(HWND h, UINT m, COLORREF color, std::vector<RECT>* painted = nullptr) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (painted) painted->push_back(ps.rcPaint);
    HBRUSH b = CreateSolidBrush(color);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return true;
  }
  // A COLORREF holds red in its lowest byte while ScreenPixel gives red in the highest of three,
  // so the bytes are swapped: RGB(200, 100, 50) is 0x3264C8 as a COLORREF and becomes 0xC86432.
  static uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
};

TEST_F(Paint, PaintComesAfterPostedMessagesEraseFirstThenPaintUntilValid) {
  std::vector<RECT> painted;
  // A popup without a border has a client area as large as the window, so the first paint box is
  // 100 by 80. The window sits at 10,10, which makes screen pixel 50,50 client pixel 40,40.
  HWND h = Create(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, 0, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    return FillOnPaint(w, m, RGB(255, 0, 0), &painted);
  });
  // The window is already invalid from being shown, yet this later message must be retrieved
  // first, because WM_PAINT is made up only when no posted message waits.
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // Cleared between retrieving and dispatching, so the log holds only what the dispatch causes.
  // WM_PAINT leads the sequence because the frame and erase messages are sent from inside it, by
  // BeginPaint.
  Log().clear();
  DispatchMessage(&m);
  EXPECT_EQ(Seq(Only({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}, h)),
            (std::vector<std::pair<HWND, UINT>>{{h, WM_PAINT}, {h, WM_NCPAINT}, {h, WM_ERASEBKGND}}));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], (RECT{0, 0, 100, 80}));
  // WM_PAINT stays available as long as an update region exists, so finding none shows that the
  // paint cycle emptied the region.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(FDisplay.ScreenPixel(50, 50), 0xFF0000u);
  EXPECT_GE(FDisplay.PresentCount(h), 1);
  // a part invalidated without erasing paints just that part
  RECT part{10, 20, 30, 40};
  InvalidateRect(h, &part, FALSE);
  Log().clear();
  Pump();
  EXPECT_TRUE(Only({WM_ERASEBKGND}, h).empty());
  EXPECT_EQ(painted.back(), part);
  EXPECT_EQ(FDisplay.LastPresent(h), part);  // the display hears of the repainted part only
}

// What a window invalidates while it paints, after BeginPaint took the update region, is painted
// next, through the queue and through UpdateWindow alike; a window that paints without BeginPaint is
// still validated, so it does not come back forever.
TEST_F(Paint, InvalidationsMadeWhilePaintingAreKept) {
  std::vector<RECT> painted;
  int again = 0;  // how many more times the window invalidates a part of itself while painting
  RECT part{5, 5, 15, 15};
  // The handler invalidates after its paint is finished but before WM_PAINT returns. The counter
  // drops before the call, so the repaint it causes does not invalidate again; without it Pump
  // would never run out of paints.
  HWND h = Create(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, 0, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    if (!FillOnPaint(w, m, RGB(0, 128, 0), &painted)) return false;
    if (again > 0) {
      --again;
      InvalidateRect(w, &part, FALSE);
    }
    return true;
  });
  // Uses up the paint from creation while `again` is still 0, so the loop starts with a valid
  // window.
  Pump();
  for (bool byUpdateWindow : {false, true}) {
    SCOPED_TRACE(byUpdateWindow ? "UpdateWindow" : "the queue");
    painted.clear();
    again = 1;
    InvalidateRect(h, nullptr, FALSE);
    if (byUpdateWindow) {
      // UpdateWindow sends a single WM_PAINT and returns, so the part invalidated during it must
      // still be pending here. Validating the window after the handler returns would lose it.
      UpdateWindow(h);
      ASSERT_EQ(painted.size(), 1u);
      RECT box{};
      EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
      EXPECT_EQ(box, part);
    }
    Pump();
    // Both routes end the same way: one paint of the whole client area, then one of the part.
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1], part);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  }
  // without BeginPaint the window is valid after its WM_PAINT all the same
  int calls = 0;
  // The handler claims WM_PAINT as handled without calling BeginPaint, so neither it nor the
  // default procedure validates the window. The system has to do so once the message returns.
  HWND lazy = Create(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, 0, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_PAINT) return false;
    ++calls;
    r = 0;
    return true;
  });
  Pump();
  EXPECT_EQ(calls, 1);
  InvalidateRect(lazy, nullptr, FALSE);
  UpdateWindow(lazy);
  // Would deliver a third WM_PAINT if UpdateWindow had left the window invalid.
  Pump();
  EXPECT_EQ(calls, 2);
}

TEST_F(Paint, UpdateRegionsGrowAndShrink) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 70};
  InvalidateRect(h, &a, TRUE);
  InvalidateRect(h, &b, TRUE);
  RECT box;
  EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
  // The box spans both rectangles: left and top come from `a`, right 60 and bottom 70 from `b`.
  EXPECT_EQ(box, (RECT{0, 0, 60, 70}));
  // GetUpdateRgn fills an existing region, so an empty one is made first. Two separate rectangles
  // give a complex region, and 30,30 lies in their bounding box but in neither of them.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(rgn, 5, 5));
  EXPECT_FALSE(PtInRegion(rgn, 30, 30));
  ValidateRect(h, &a);
  GetUpdateRect(h, &box, FALSE);
  EXPECT_EQ(box, b);
  ValidateRect(h, nullptr);
  EXPECT_FALSE(GetUpdateRect(h, &box, FALSE));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // switched-off redrawing drops invalidation until it is on again
  SendMessage(h, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(h, &box, FALSE));
  SendMessage(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  // Invalidates the client area and the frame afresh, since nothing asked for while redrawing was
  // off may be counted on. This is the usual step after WM_SETREDRAW turns drawing back on.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
  DeleteObject(rgn);
}

TEST_F(Paint, ParentsPaintBeforeChildrenAndClipChildrenProtectsThem) {
  std::vector<HWND> order;
  HWND parent = nullptr, child = nullptr;
  // Builds a handler for one colour. The colour is captured by value because the parameter is gone
  // once the handler is returned; `order` is captured by reference and outlives both windows'
  // messages.
  auto handler = [&](COLORREF c) {
    return [&, c](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_PAINT) order.push_back(w);
      return FillOnPaint(w, m, c);
    };
  };
  parent = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, 0, handler(RGB(255, 0, 0)));
  child = Create(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent, 0, handler(RGB(0, 0, 255)));
  // Both windows are invalid by now, so a single pump decides which of them paints first.
  Pump();
  EXPECT_EQ(order, (std::vector<HWND>{parent, child}));
  EXPECT_EQ(FDisplay.ScreenPixel(25, 25), 0x0000FFu);
  EXPECT_EQ(FDisplay.ScreenPixel(10, 10), 0xFF0000u);
  // the parent repaints alone: its DC leaves the child's pixels alone
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  // RDW_UPDATENOW painted the parent before the call returned, and RDW_NOCHILDREN kept the child
  // out of it. The blue pixel can therefore only have survived by clipping, not by the child
  // painting again.
  EXPECT_EQ(FDisplay.ScreenPixel(25, 25), 0x0000FFu);
  // hiding the child uncovers the parent there
  order.clear();
  // Hiding the child invalidates the area it covered in the parent, so the parent alone gets a
  // WM_PAINT and its red replaces the blue.
  ShowWindow(child, SW_HIDE);
  Pump();
  EXPECT_EQ(order, std::vector<HWND>{parent});
  EXPECT_EQ(FDisplay.ScreenPixel(25, 25), 0xFF0000u);
}

// A window that does not clip its children paints over all of them, grandchildren of a child
// that clips its own included: invalidating it invalidates each of them beneath the region.
TEST_F(Paint, AParentThatPaintsOverItsChildrenRepaintsEveryDescendantBeneath) {
  auto fill = [](COLORREF c) {
    return [c](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, c); };
  };
  // The two clip styles vary independently, because invalidation has to pass through a child that
  // clips its own children when the parent above does not clip. The first letter of the name
  // matters: a name starting with 'a' selects the partial redraw below.
  const struct {
    const char* Case;
    DWORD ParentClip, ChildClip;
    UINT Flags;
  } cases[] = {
      {"parent paints over, child clips", 0, WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ERASE},
      {"neither clips", 0, 0, RDW_INVALIDATE | RDW_ERASE},
      {"parent clips: nothing below is touched", WS_CLIPCHILDREN, WS_CLIPCHILDREN, RDW_INVALIDATE},
      {"a part over the grandchild only", 0, WS_CLIPCHILDREN, RDW_INVALIDATE},
  };
  for (const auto& c : cases) {
    HWND parent = Create(WS_POPUP | WS_VISIBLE | c.ParentClip, 0, 0, 100, 100, nullptr, 0, fill(RGB(255, 0, 0)));
    HWND child = Create(WS_CHILD | WS_VISIBLE | c.ChildClip, 10, 10, 80, 80, parent, 0, fill(RGB(0, 0, 255)));
    // Child positions add up: the grandchild covers 30,30 to 60,60 on screen, the child 10,10 to
    // 90,90. The three sampled points thus show the grandchild at 35, the child alone at 15 and
    // the parent alone at 5.
    Create(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, child, 0, fill(RGB(0, 255, 0)));
    Pump();
    ASSERT_EQ(FDisplay.ScreenPixel(35, 35), 0x00FF00u) << c.Case;
    // Lies wholly within the grandchild. When the parent does not clip, its red fill lands on the
    // grandchild's pixels, so green returns only if both levels below are invalidated too.
    RECT part{32, 32, 40, 40};
    RedrawWindow(parent, c.Case[0] == 'a' ? &part : nullptr, nullptr, c.Flags);
    Pump();
    EXPECT_EQ(FDisplay.ScreenPixel(35, 35), 0x00FF00u) << c.Case;
    EXPECT_EQ(FDisplay.ScreenPixel(15, 15), 0x0000FFu) << c.Case;
    EXPECT_EQ(FDisplay.ScreenPixel(5, 5), 0xFF0000u) << c.Case;
    // Destroys the child and grandchild along with the parent, so the next case starts on an empty
    // screen.
    DestroyWindow(parent);
  }
}

TEST_F(Paint, ClipChildrenLeavesWhatAChildsRegionHides) {
  auto fill = [](COLORREF c) {
    return [c](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, c); };
  };
  HWND parent = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, 0, fill(RGB(255, 0, 0)));
  HWND child = Create(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent, 0, fill(RGB(0, 0, 255)));
  HWND sibling = Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 30, 30, parent, 0, fill(RGB(0, 255, 0)));
  // The first child shows only its left half; the sibling below it is hidden by an empty region.
  SetWindowRgn(child, CreateRectRgn(0, 0, 15, 30), TRUE);
  // The sibling has the same rectangle as the child, so it would still keep the parent out of
  // 40,25 if its empty region were ignored. SetWindowRgn takes ownership of the region, which is
  // why neither handle is deleted here.
  SetWindowRgn(sibling, CreateRectRgn(0, 0, 0, 0), TRUE);
  Pump();
  // Paints the parent alone and at once, so both pixels depend only on what its DC clips. The
  // child's region reaches to screen x 35: 25,25 is inside it, while 40,25 is in the child's
  // rectangle but outside the region.
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(FDisplay.ScreenPixel(25, 25), 0x0000FFu) << "inside the child's region";
  EXPECT_EQ(FDisplay.ScreenPixel(40, 25), 0xFF0000u) << "the parent paints where the region hides the child";
}

TEST_F(Paint, WindowDCsStartAtTheWindowCornerAndClientDCsAtTheClient) {
  // The one pixel border puts the client corner at 101,101, while the window corner is at 100,100.
  HWND h = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 50, 50, nullptr, 0, [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
    return FillOnPaint(w, m, RGB(0, 255, 0));
  });
  Pump();
  HDC dc = GetWindowDC(h);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  ReleaseDC(h, dc);
  dc = GetDC(h);
  SetPixel(dc, 0, 0, RGB(4, 5, 6));
  // Client -1,-1 is screen 100,100, the border pixel set through the window DC. That pixel keeping
  // 0x010203 shows that the write was cut off.
  SetPixel(dc, -1, -1, RGB(7, 8, 9));  // outside the client area: clipped
  ReleaseDC(h, dc);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(100, 100), 0x010203u);
  EXPECT_EQ(FDisplay.ScreenPixel(101, 101), 0x040506u);
  EXPECT_EQ(FDisplay.ScreenPixel(120, 120), 0x00FF00u);
}

TEST_F(Paint, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
    return FillOnPaint(w, m, RGB(0, 0, 0));
  });
  Pump();
  HDC dc = GetDC(h);
  SetPixel(dc, 10, 50, RGB(255, 255, 255));
  ReleaseDC(h, dc);
  RECT uncovered;
  // Moves the content 20 pixels up, so the bottom strip from y 80 to 100 has no source and becomes
  // the update region, as well as being returned in `uncovered`.
  ScrollWindowEx(h, 0, -20, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
  EXPECT_EQ(uncovered, (RECT{0, 80, 100, 100}));
  RECT box;
  GetUpdateRect(h, &box, FALSE);
  EXPECT_EQ(box, uncovered);

  // Read without a pump, while the uncovered strip is still unpainted. The white pixel moved from
  // y 50 to y 30, and its old place took the black that was at y 70.
  EXPECT_EQ(FDisplay.ScreenPixel(10, 30), 0xFFFFFFu);
  EXPECT_EQ(FDisplay.ScreenPixel(10, 50), 0x000000u);
}

// Scrolling part of a window in each direction: the moved pixels land where they belong, the pixels
// outside the scrolled rectangle stay, the uncovered strip is invalid and gets painted, and the
// display hears of the scrolled rectangle only.
TEST_F(Paint, ScrollingPartOfAWindowMovesItsPixelsAndPresentsThatPart) {
  // Uncovered is the strip on the side the content moves away from, within the area: moving by -7
  // leaves x from 90 - 7 = 83 to 90, moving by 9 leaves x from 10 to 19.
  struct TCase {
    int Dx, Dy;
    RECT Uncovered;
  };
  const RECT area{10, 20, 90, 80};
  const TCase cases[] = {
      {0, -20, {10, 60, 90, 80}}, {0, 15, {10, 20, 90, 35}}, {-7, 0, {83, 20, 90, 80}}, {9, 0, {10, 20, 19, 80}}};
  // The colour drawn at x,y, in ScreenPixel's byte order. It differs for each pixel of the window,
  // so a shift by a single pixel shows, and its blue of 200 keeps it apart from the black that
  // paints the strip. The largest coordinate gives 149, which fits a byte.
  auto pattern = [](int x, int y) { return uint32_t((x + 50) << 16 | (y + 50) << 8 | 200); };
  for (const TCase& c : cases) {
    HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
      return FillOnPaint(w, m, RGB(0, 0, 0));
    });
    Pump();
    HDC dc = GetDC(h);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) SetPixel(dc, x, y, RGB(x + 50, y + 50, 200));
    ReleaseDC(h, dc);
    Pump();
    // Taken after the pattern has been presented, so that what follows can be counted from here.
    int presents = FDisplay.PresentCount(h);
    RECT uncovered;
    // The area serves as both scroll and clip rectangle, so pixels are neither brought in from
    // outside it nor moved out of it.
    EXPECT_EQ(ScrollWindowEx(h, c.Dx, c.Dy, &area, &area, nullptr, &uncovered, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(uncovered, c.Uncovered);
    RECT box;
    GetUpdateRect(h, &box, FALSE);
    EXPECT_EQ(box, c.Uncovered);
    Pump();
    // The move and the paint of the uncovered strip must reach the display as one present, whose
    // box is the whole area and not just the strip.
    EXPECT_EQ(FDisplay.PresentCount(h), presents + 1);
    EXPECT_EQ(FDisplay.LastPresent(h), area);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        POINT p{x, y}, from{x - c.Dx, y - c.Dy};
        uint32_t want = pattern(x, y);
        // Inside the area a pixel comes from its source if that is inside too, and is otherwise
        // black from the repaint. For a move by -7, x 80 shows what was at 87, while x 85 would
        // need 92, which is outside, so it is black. Pixels outside the area keep their own
        // pattern.
        if (PtInRect(&area, p)) want = PtInRect(&area, from) ? pattern(from.x, from.y) : 0u;
        // Mismatches are counted and checked once, which avoids up to ten thousand failure
        // messages for one case.
        wrong += FDisplay.ScreenPixel(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << "scroll by " << c.Dx << "," << c.Dy;
    DestroyWindow(h);
  }
}

// A top-level window that changes size keeps the pixels it still covers; what it uncovers is
// erased with its class brush and painted, never left black. A class with CS_HREDRAW|CS_VREDRAW
// repaints all of it. Each step paints with a colour of its own, so kept and repainted parts show.
TEST_F(Paint, AResizedWindowKeepsItsPixelsAndPaintsWhatItUncovers) {
  // A window class stays registered after the test ends, and registering the name again would
  // fail, so a repeated run in the same process skips it.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &TUserTest::Proc;
    wc.lpszClassName = "TestRedrawWindow";
    // A system colour can stand for a brush as its index plus one; the one keeps index 0 apart
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassEx(&wc);
    registered = true;
  }
  const uint32_t brush = Rgb(GetSysColor(COLOR_WINDOW));
  ASSERT_NE(brush, 0u) << "the class brush must be told apart from black";
  struct TCase {
    const char* Name;
    const char* Class;
    DWORD Style;
    bool Paints;  // false: the default procedure erases with the class brush and paints nothing
    std::vector<SIZE> Sizes;  // window sizes, the first at creation
  };
  const TCase cases[] = {
      {"grows right and down", "TestWindow", WS_POPUP, true, {{100, 80}, {160, 130}}},
      {"grows right", "TestWindow", WS_POPUP, true, {{100, 80}, {150, 80}}},
      {"grows down", "TestWindow", WS_POPUP, true, {{100, 80}, {100, 140}}},
      {"shrinks then grows", "TestWindow", WS_POPUP, true, {{100, 80}, {60, 50}, {130, 110}}},
      {"framed", "TestWindow", WS_OVERLAPPEDWINDOW, true, {{160, 120}, {230, 190}}},
      {"class brush only", "TestWindow", WS_OVERLAPPEDWINDOW, false, {{160, 120}, {230, 190}}},
      {"redraws on size", "TestRedrawWindow", WS_POPUP, true, {{100, 80}, {60, 50}, {130, 110}}},
  };
  const COLORREF colors[] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200)};
  for (const TCase& c : cases) {
    COLORREF current = colors[0];
    // Set just for the creation below, because the class differs by case. The handler reads
    // `current` and `c` by reference, so a later change of `current` changes the next paint's
    // colour; the window is destroyed before either goes out of scope.
    NextHandler() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
      r = 0;
      return c.Paints && FillOnPaint(w, m, current);
    };
    HWND h = CreateWindowEx(0, c.Class, "", c.Style | WS_VISIBLE, 20, 20, c.Sizes[0].cx, c.Sizes[0].cy, nullptr,
                            nullptr, nullptr, nullptr);
    NextHandler() = nullptr;
    ASSERT_TRUE(h) << c.Name;
    Pump();
    // what each client pixel should show, kept across steps as the window keeps its pixels
    const int span = 300;
    std::vector<uint32_t> want(span * span, 0);
    RECT client;
    GetClientRect(h, &client);
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) want[y * span + x] = c.Paints ? Rgb(current) : brush;
    for (size_t step = 1; step < c.Sizes.size(); ++step) {
      current = colors[step % 3];
      RECT before = client;
      SetWindowPos(h, nullptr, 0, 0, c.Sizes[step].cx, c.Sizes[step].cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Pump();
      GetClientRect(h, &client);
      // Only newly uncovered pixels take the step's colour, unless the class redraws on size. For
      // 100x80, 60x50, 130x110, the shrink changes nothing expected; the growth then expects the
      // third colour wherever x is at least 60 or y at least 50. Pixel 80,20 was red at first but
      // is not remembered once the window has shrunk past it.
      bool all = std::string(c.Class) == "TestRedrawWindow";
      for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
          if (all || x >= before.right || y >= before.bottom) want[y * span + x] = c.Paints ? Rgb(current) : brush;
      // Framed windows have a client area that starts inside the window, so screen positions are
      // taken from the client origin.
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      // Black is counted separately because no expected colour is 0: a black pixel means surface
      // that was neither kept, erased nor painted, which tells more than a plain mismatch.
      int wrong = 0, black = 0;
      for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
          uint32_t got = FDisplay.ScreenPixel(origin.x + x, origin.y + y);
          wrong += got != want[y * span + x];
          black += got == 0;
        }
      EXPECT_EQ(wrong, 0) << c.Name << ", step " << step;
      EXPECT_EQ(black, 0) << c.Name << ", step " << step;
    }
    DestroyWindow(h);
    Pump();
  }
}

// A hidden window draws nothing, so the sizes it passes through before it shows give it no new
// surface; once shown it gets one at its size and paints all of it.
TEST_F(Paint, AWindowSizedWhileHiddenGetsItsSurfaceWhenItShows) {
  const COLORREF red = RGB(200, 30, 30);
  HWND h = Create(WS_POPUP, 20, 20, 100, 80, nullptr, 0, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    return FillOnPaint(w, m, red);
  });
  // A missing surface gives -1 by -1, so it fails the size checks instead of being dereferenced.
  auto surfaceSize = [&] {
    const TSurface* s = GetWindowSurface(h);
    return s ? SIZE{s->Width(), s->Height()} : SIZE{-1, -1};
  };
  // Asking for a DC is what might create or resize a surface. While the window is hidden the DC's
  // clip is empty, so there is nothing to draw and no reason to do so.
  auto drawHidden = [&] {
    HDC dc = GetDC(h);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(h, dc);
  };
  drawHidden();
  ASSERT_EQ(surfaceSize().cx, 100);
  // Neither size may reach the surface, which stays at the 100 by 80 of creation. The last one,
  // 140 by 120, is what the surface must have after showing.
  for (SIZE size : {SIZE{160, 130}, SIZE{140, 120}}) {
    SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    drawHidden();
    EXPECT_EQ(surfaceSize().cx, 100) << size.cx;
    EXPECT_EQ(surfaceSize().cy, 80) << size.cx;
  }
  ShowWindow(h, SW_SHOWNA);
  Pump();
  EXPECT_EQ(surfaceSize().cx, 140);
  EXPECT_EQ(surfaceSize().cy, 120);
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 140; ++x) wrong += FDisplay.ScreenPixel(20 + x, 20 + y) != Rgb(red);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Paint, AParentPaintsWhereAChildsRegionLeavesItsRectangle) {
  // The first child covers 10,10 to 50,50 and the second 30,30 to 70,70. The second clips its
  // siblings, so the first one owns the overlap from 30 to 50.
  HWND parent = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, 0,
                       [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 0, 255)); });
  HWND first = Create(WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent, 0,
                      [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(255, 0, 0)); });
  HWND second = Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, parent, 0,
                       [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 255, 0)); });
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(12, 12), 0xFF0000u);
  // The first child keeps only its middle: the parent paints the ring, the sibling the overlap.
  SetWindowRgn(first, CreateRectRgn(5, 5, 35, 35), TRUE);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(12, 12), 0x0000FFu) << "the parent's paint reaches outside the region";
  EXPECT_EQ(FDisplay.ScreenPixel(20, 20), 0xFF0000u);
  EXPECT_EQ(FDisplay.ScreenPixel(47, 47), 0x00FF00u) << "the sibling paints where the region ends";
  InvalidateRect(parent, nullptr, TRUE);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(12, 12), 0x0000FFu);
  EXPECT_EQ(FDisplay.ScreenPixel(20, 20), 0xFF0000u) << "the child's shape stays clipped out of the parent";
  (void)second;
}

TEST_F(Paint, LayeredAlphaAndRegionsShapeWhatTheScreenShows) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                      [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 0, 0)); });
  HWND drag = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, WS_EX_LAYERED | WS_EX_TOPMOST,
                     [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(255, 255, 255)); });
  // White at alpha 180 over black gives 180 in each channel, which is 0xB4.
  SetLayeredWindowAttributes(drag, 0, 180, LWA_ALPHA);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(50, 50), 0xB4B4B4u);
  // The region cuts the window down to its top left 10 by 10 pixels. At 50,50 the black window
  // shows unmixed, while 5,5 is still blended.
  SetWindowRgn(drag, CreateRectRgn(0, 0, 10, 10), TRUE);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(50, 50), 0x000000u);
  EXPECT_EQ(FDisplay.ScreenPixel(5, 5), 0xB4B4B4u);
  (void)below;
}

// A window given its pixels by UpdateLayeredWindow, with their own alpha, keeps them: nothing paints
// over them, and the screen mixes them with what lies under. Made an ordinary window again, it paints.
TEST_F(Paint, PixelsGivenWithTheirAlphaAreKeptAndMixedWithWhatLiesUnder) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                      [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(200, 100, 50)); });
  // Static so that the handler can count without capturing anything; it is reset here because it
  // keeps its value if the test runs again.
  static int paints;
  paints = 0;
  HWND h = Create(WS_POPUP, 10, 10, 20, 10, nullptr, WS_EX_LAYERED | WS_EX_TOPMOST,
                  [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
                    if (m == WM_PAINT) ++paints;
                    return FillOnPaint(w, m, RGB(255, 0, 0));
                  });
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 20;
  // A negative height stores the rows from the top down, so row y starts at y * 20 in `bits`.
  bi.bmiHeader.biHeight = -10;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // left half black at alpha 60, right half opaque green (premultiplied)
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) static_cast<uint32_t*>(bits)[y * 20 + x] = x < 10 ? 0x3C000000u : 0xFF00FF00u;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, dib);
  SIZE size{20, 10};
  POINT from{0, 0};
  // The constant alpha of 255 adds no fading of its own, so only the alpha in the pixels counts.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, nullptr, &size, src, &from, 0, &blend, ULW_ALPHA));
  // The bitmap has to leave the DC before it can be deleted. The checks below run with the source
  // gone, so the window must show its pixels without it.
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(dib);
  EXPECT_TRUE(IsLayeredPixelAlphaShown());
  EXPECT_TRUE(LayeredWindowHasPixelAlpha(h));
  EXPECT_FALSE(LayeredWindowHasPixelAlpha(below));
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  // Would make an ordinary window paint; here the handler must not be called, or its red would
  // replace the given pixels.
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_EQ(paints, 0);
  // Adding 127 rounds to the nearest value: 200 gives (200 * 195 + 127) / 255 = 153. The black
  // source adds nothing, so this is the whole result for the left half.
  auto under = [](int c) { return (c * (255 - 60) + 127) / 255; };  // what alpha 60 leaves of it
  EXPECT_EQ(FDisplay.ScreenPixel(15, 15), Rgb(RGB(under(200), under(100), under(50))));
  EXPECT_EQ(FDisplay.ScreenPixel(25, 15), 0x00FF00u);
  EXPECT_EQ(FDisplay.ScreenPixel(5, 5), Rgb(RGB(200, 100, 50)));
  // Dropping the layered style discards the given pixels, so the window has to be invalidated and
  // paint itself. Both halves then show the handler's red.
  SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  Pump();
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(LayeredWindowHasPixelAlpha(h));
  for (int x : {15, 25}) EXPECT_EQ(FDisplay.ScreenPixel(x, 15), 0xFF0000u) << x;
  (void)below;
}

}  // namespace

namespace {

class PaintExtras : public Paint {};

TEST_F(PaintExtras, PrintDrawsFrameClientAndChildrenIntoAnotherDC) {
  // Only WM_PRINTCLIENT is handled, with the target DC in wParam. WM_PRINT itself goes to default
  // processing, which draws the frame and asks the window and its child for their client areas.
  HWND parent = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 40, 40, nullptr, 0, [](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m != WM_PRINTCLIENT) return false;
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return true;
  });
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, parent, 0, [](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m != WM_PRINTCLIENT) return false;
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return true;
  });
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a one pixel monochrome bitmap, and a
  // bitmap compatible with that would have no colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ old = SelectObject(mem, bmp);
  ReleaseDC(nullptr, screen);
  SendMessage(parent, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
  EXPECT_EQ(GetPixel(mem, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 15, 15), RGB(0, 0, 255));  // the child at its place, inside the border
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  (void)child;
}

TEST_F(PaintExtras, LockedWindowsDrawNothingUntilUnlocked) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, 0,
                  [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 0, 0)); });
  Pump();
  // While the lock holds, drawing through the window's DC is held back from the screen, so the
  // white pixel below must not appear.
  EXPECT_TRUE(LockWindowUpdate(h));
  HDC dc = GetDC(h);
  SetPixel(dc, 5, 5, RGB(255, 255, 255));
  ReleaseDC(h, dc);
  EXPECT_EQ(FDisplay.ScreenPixel(5, 5), 0x000000u);
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  RECT box;
  EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));  // unlocking repaints it
}

}  // namespace

namespace {

class Caret : public Paint {};

TEST_F(Caret, TheCaretBlinksWhileShownAndHidesForPainting) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0,
                  [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 0, 0)); });
  Pump();
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 10));
  // The caret covers x 5 to 7 and y 5 to 15, so the sampled pixel 6,10 lies within it.
  SetCaretPos(5, 5);
  ShowCaret(h);
  EXPECT_EQ(FDisplay.ScreenPixel(6, 10), 0xFFFFFFu);  // inverted black
  // One blink time on the test's clock flips the caret once; the pump lets that flip happen. Two
  // flips bring it back.
  AdvanceClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(6, 10), 0x000000u);
  AdvanceClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(6, 10), 0xFFFFFFu);
  // a repaint does not leave a stale caret behind
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(6, 10), 0xFFFFFFu);
  // The caret is drawn by inversion, so a paint made under a visible caret would leave the two out
  // of step. Seeing black after hiding proves that the repaint took it off first and put it back
  // after.
  HideCaret(h);
  EXPECT_EQ(FDisplay.ScreenPixel(6, 10), 0x000000u);
  DestroyCaret();
}

}  // namespace

namespace {

// Fading in and out: a white window over a black one, so the grey on screen is the window's alpha.
class Blend : public Paint {
public:
  HWND Below = nullptr;
  // The black window is created before each test's white one, which is topmost and the same size,
  // so any light at 50,50 comes from the white window.
  void SetUp() override {
    Paint::SetUp();
    Below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                   [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(0, 0, 0)); });
  }
  // `layered` gives the window an alpha of its own, 180, before it first reaches the screen. A
  // fade must then end at 180, not 255.
  HWND White(bool visible, bool layered) {
    HWND h = Create(WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 100, 100, nullptr,
                    WS_EX_TOPMOST | (layered ? WS_EX_LAYERED : 0),
                    [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) { return FillOnPaint(w, m, RGB(255, 255, 255)); });
    if (layered) SetLayeredWindowAttributes(h, 0, 180, LWA_ALPHA);
    Pump();
    return h;
  }
  // Pumps first so that pending paints reach the display. White over black has equal channels, so
  // the lowest byte is enough.
  static int Grey(const THeadlessDisplay& d) {
    Pump();
    return static_cast<int>(d.ScreenPixel(50, 50) & 0xFF);
  }
  int Grey() const { return Grey(FDisplay); }
  static void Step(DWORD ms) {
    AdvanceClock(ms);
    Pump();
  }
  static bool Layered(HWND h) { return GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED; }
};

TEST_F(Blend, TheAlphaRisesOrFallsWithTheClockAndTheWindowsOwnLayeringComesBack) {
  struct Case {
    bool Out, OwnLayered;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << (c.Out ? "out" : "in") << (c.OwnLayered ? ", own alpha 180" : ""));
    // A fade out has to start from a visible window and a fade in from a hidden one, so visibility
    // follows the direction.
    HWND h = White(c.Out, c.OwnLayered);
    const int full = c.OwnLayered ? 180 : 255;
    // The call returns as the fade begins; from there it moves only when the test's clock is
    // advanced and messages are pumped.
    ASSERT_TRUE(AnimateWindow(h, 100, AW_BLEND | (c.Out ? AW_HIDE : 0)));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(Grey(), c.Out ? full : 0);
    for (int t : {25, 50, 75}) {
      Step(25);
      // For example, 25 ms into a fade out from 180 this gives 180 * 75 / 100 = 135, and into a
      // fade in 45. The tolerance of 3 allows for rounding.
      const int expected = full * (c.Out ? 100 - t : t) / 100;
      EXPECT_NEAR(Grey(), expected, 3) << "at " << t << " ms";
    }
    Step(25);
    EXPECT_EQ(IsWindowVisible(h) != FALSE, !c.Out);
    // Fading needs the layered style even on a plain window, so it must be gone afterwards unless
    // the window had it before, in which case its alpha is restored as well.
    EXPECT_EQ(Layered(h), c.OwnLayered);
    BYTE alpha = 0;
    DWORD flags = 0;
    if (c.OwnLayered) {
      ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
      EXPECT_EQ(alpha, 180);
      EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    }
    EXPECT_EQ(Grey(), c.Out ? 0 : full);
    Step(100);  // nothing is left running
    EXPECT_EQ(IsWindowVisible(h) != FALSE, !c.Out);
    EXPECT_EQ(Grey(), c.Out ? 0 : full);
    DestroyWindow(h);
  }
}

TEST_F(Blend, WhatHappensToAWindowMidwayEndsItsFadeSafely) {
  struct Case {
    const char* Name;
    bool Out;
    // Takes the handle by reference so that a case which destroys the window can set it to null
    // for the checks that follow.
    std::function<void(HWND&)> Midway;
    bool Visible;  // at the end
    int Grey;      // at the end, and once the fade's time is over
  };
  const Case cases[] = {
      {"hidden while it fades in, shown again", false,
       [](HWND& h) {
         ShowWindow(h, SW_HIDE);
         // Hiding ends the fade at once and removes the borrowed style, so the window shows at
         // full strength when it comes back.
         EXPECT_FALSE(Layered(h));
         ShowWindow(h, SW_SHOWNA);
       },
       true, 255},
      {"shown while it fades out", true, [](HWND& h) { ShowWindow(h, SW_SHOWNA); }, true, 255},
      {"destroyed while it fades in", false,
       [](HWND& h) {
         DestroyWindow(h);
         h = nullptr;
       },
       false, 0},
      {"made half transparent while it fades in", false,
       [](HWND& h) {
         // The window asks for its own layering while the fade is using the same style. The fade
         // runs on, and this alpha of 128 shows when it ends.
         SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED);
         EXPECT_TRUE(SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA));
       },
       true, 128},
      {"asked to fade in again", false,
       [](HWND& h) { EXPECT_FALSE(AnimateWindow(h, 100, AW_BLEND)); }, true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND h = White(c.Out, false);
    ASSERT_TRUE(AnimateWindow(h, 100, AW_BLEND | (c.Out ? AW_HIDE : 0)));
    Step(50);
    const int half = Grey();
    ASSERT_GT(half, 64);
    ASSERT_LT(half, 192);
    c.Midway(h);
    const auto check = [&] {
      EXPECT_EQ(h && IsWindowVisible(h), c.Visible);
      EXPECT_EQ(Grey(), c.Grey);
    };
    // The final grey also selects this path, so a new case that ends at 128 would be treated as
    // one whose fade continues.
    if (c.Grey == 128) {
      Step(100);  // the window's own alpha comes at the end of the fade
      EXPECT_TRUE(Layered(h));
    } else {
      // In the other cases the fade must be over as soon as Midway returns. The step after it
      // outlasts the remaining time, to show that no leftover timer changes the result.
      check();
      EXPECT_FALSE(h && Layered(h));
      Step(100);
    }
    check();
    if (h) DestroyWindow(h);
  }
}

}  // namespace
