// Multiple-document windows: a frame with its client window and three children, driven by the
// client's messages, the keys of a frame's message loop and the mouse.
#include "UserTestUtil.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class Mdi : public TUserTest {
public:
  static LRESULT ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MDIACTIVATE || msg == WM_NCACTIVATE || msg == WM_CHILDACTIVATE) Log().push_back(TRecord{h, msg, wp, lp});
    return DefMDIChildProc(h, msg, wp, lp);
  }

  void SetUp() override {
    TUserTest::SetUp();
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &ChildProc;
      wc.lpszClassName = "TestMdiChild";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      RegisterClassEx(&wc);
      registered = true;
    }
    FFrame = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 640, 480, nullptr, 0,
                    [this](HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
                      if (!FClient || msg == WM_NCCREATE || msg == WM_CREATE) return false;
                      r = DefFrameProc(h, FClient, msg, wp, lp);
                      return true;
                    },
                    "Frame");
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    RECT rc{};
    GetClientRect(FFrame, &rc);
    FClient = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right, rc.bottom,
                             FFrame, nullptr, nullptr, &ccs);
    ASSERT_NE(FClient, nullptr);
    SetActiveWindow(FFrame);
    for (const char* name : {"A", "B", "C"})
      FKids.push_back(CreateMDIWindow("TestMdiChild", name, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, FClient,
                                      nullptr, 0));
  }

  HWND Active(BOOL* maximized = nullptr) const {
    return reinterpret_cast<HWND>(SendMessage(FClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  // A window's rectangle in the client window's coordinates.
  RECT Place(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, FClient, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  RECT ClientArea() const {
    RECT r{};
    GetClientRect(FClient, &r);
    return r;
  }
  // The WM_MDIACTIVATE records since the log was cleared, as (receiver, deactivated, activated).
  std::vector<std::vector<HWND>> Pairs() const {
    std::vector<std::vector<HWND>> out;
    for (auto& r : Only({WM_MDIACTIVATE}))
      out.push_back({r.Hwnd, reinterpret_cast<HWND>(r.WParam), reinterpret_cast<HWND>(r.LParam)});
    return out;
  }
  // A frame's message loop: the client's keys first.
  void PumpFrame() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateMDISysAccel(FClient, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  void CtrlKey(UINT vk, bool shift = false) {
    FDisplay.KeyDown(VK_CONTROL);
    if (shift) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(vk);
    if (shift) FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_CONTROL);
  }

  HWND FFrame = nullptr, FClient = nullptr;
  std::vector<HWND> FKids;
};

TEST_F(Mdi, ChildrenActivateInPairsOfNotices) {
  HWND a = FKids[0], b = FKids[1], c = FKids[2];
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Active(), c);  // the newest
  EXPECT_EQ(GetWindow(FClient, GW_CHILD), c);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_TRUE(GetWindowLong(c, GWL_EXSTYLE) & WS_EX_MDICHILD);
  EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_CAPTION);

  struct Case {
    const char* name;
    std::function<void()> act;
    HWND from, to;
  };
  const Case cases[] = {
      {"activate by message", [&] { SendMessage(FClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0); }, c, a},
      {"click on a child",
       [&] {
         RECT r{};
         GetWindowRect(b, &r);
         // B lies under A and C, one caption step from each: its bottom left corner shows
         POINT p{r.left + 10, r.bottom - 10};
         ASSERT_EQ(WindowFromPoint(p), b);
         FDisplay.MoveMouse(p.x, p.y);
         FDisplay.Click(p.x, p.y);
         Pump();
       },
       a, b},
      {"the active one again does nothing", [&] { SendMessage(FClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0); }, b,
       b},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    Log().clear();
    k.act();
    EXPECT_EQ(Active(), k.to);
    if (k.from == k.to) {
      EXPECT_TRUE(Pairs().empty());
      continue;
    }
    // the one leaving hears first, then the one coming, both naming the same two windows
    std::vector<std::vector<HWND>> want{{k.from, k.from, k.to}, {k.to, k.from, k.to}};
    EXPECT_EQ(Pairs(), want);
    EXPECT_EQ(GetWindow(FClient, GW_CHILD), k.to);
    EXPECT_EQ(GetFocus(), k.to);
    // the captions follow: the leaving one inactive, the coming one active
    auto nc = Only({WM_NCACTIVATE});
    ASSERT_GE(nc.size(), 2u);
    EXPECT_EQ(nc.front().Hwnd, k.from);
    EXPECT_EQ(nc.front().WParam, 0u);
    EXPECT_EQ(nc.back().Hwnd, k.to);
    EXPECT_NE(nc.back().WParam, 0u);
  }
}

TEST_F(Mdi, MaximizeCarriesOverToTheNextActivatedChild) {
  HWND a = FKids[0], b = FKids[1], c = FKids[2];
  RECT cBefore = Place(c);
  SendMessage(FClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), c);
  EXPECT_TRUE(maximized);
  // a maximized child's client area is the whole client window; its frame lies outside
  RECT cc{};
  GetClientRect(c, &cc);
  RECT area = ClientArea();
  EXPECT_EQ(cc.right, area.right);
  EXPECT_EQ(cc.bottom, area.bottom);
  RECT p = Place(c);
  EXPECT_LT(p.left, 0);
  EXPECT_LT(p.top, 0);

  for (auto [next, previous] : {std::pair{b, c}, std::pair{a, b}}) {
    SendMessage(FClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(&maximized), next);
    EXPECT_TRUE(maximized);
    EXPECT_TRUE(IsZoomed(next));
    EXPECT_FALSE(IsZoomed(previous));
  }
  RECT cAfter = Place(c);
  EXPECT_EQ(cAfter.left, cBefore.left);
  EXPECT_EQ(cAfter.right, cBefore.right);
  // the client window grows: the maximized child grows with it
  SetWindowPos(FClient, nullptr, 0, 0, area.right + 20, area.bottom + 10, SWP_NOZORDER | SWP_NOMOVE);
  GetClientRect(a, &cc);
  EXPECT_EQ(cc.right, area.right + 20);
  EXPECT_EQ(cc.bottom, area.bottom + 10);
  // restoring ends it; the next activation leaves the others as they are
  SendMessage(FClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  SendMessage(FClient, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(&maximized), c);
  EXPECT_FALSE(maximized);
}

// The active child maximized and restored by ShowWindow, as by the client's messages, hears
// WM_CHILDACTIVATE each time; an inactive child restored by the carried-over maximize does not.
TEST_F(Mdi, TheActiveChildHearsOfItsSizeStateChanges) {
  HWND b = FKids[1], c = FKids[2];
  auto heard = [&](HWND h) {
    return std::count_if(Log().begin(), Log().end(), [&](const TRecord& r) { return r.Hwnd == h && r.Msg == WM_CHILDACTIVATE; });
  };
  struct Case {
    const char* Name;
    std::function<void()> Act;
    bool Zoomed;
  } cases[] = {
      {"ShowWindow maximizes", [&] { ShowWindow(c, SW_SHOWMAXIMIZED); }, true},
      {"ShowWindow restores", [&] { ShowWindow(c, SW_SHOWNORMAL); }, false},
      {"the client maximizes", [&] { SendMessage(FClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0); }, true},
      {"the client restores", [&] { SendMessage(FClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(c), 0); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Log().clear();
    k.Act();
    EXPECT_EQ(IsZoomed(c) != FALSE, k.Zoomed);
    EXPECT_GE(heard(c), 1);
    EXPECT_EQ(Active(), c);
  }
  SendMessage(FClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  Log().clear();
  SendMessage(FClient, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(heard(c), 0);
}

TEST_F(Mdi, ControlF6WalksTheChildrenAndControlF4ClosesOne) {
  HWND a = FKids[0], b = FKids[1], c = FKids[2];
  struct Case {
    const char* name;
    UINT vk;
    bool shift;
    HWND active;
  };
  // walking forwards puts the one left at the bottom, so three steps come round again
  const Case cases[] = {
      {"Ctrl+F6", VK_F1 + 5, false, b}, {"Ctrl+F6", VK_F1 + 5, false, a},       {"Ctrl+F6", VK_F1 + 5, false, c},
      {"Ctrl+Shift+F6", VK_F1 + 5, true, a}, {"Ctrl+F4 closes A", VK_F4, false, c},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    CtrlKey(k.vk, k.shift);
    PumpFrame();
    EXPECT_EQ(Active(), k.active);
  }
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsWindow(b));
  // without Ctrl the keys pass on to the child
  FDisplay.Key(VK_F4);
  PumpFrame();
  EXPECT_TRUE(IsWindow(c));
}

TEST_F(Mdi, CascadeAndTileShareTheClientArea) {
  RECT area = ClientArea();
  int w = area.right, h = area.bottom;
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  std::vector<HWND> z;  // top first
  for (HWND k = GetWindow(FClient, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) z.push_back(k);
  ASSERT_EQ(z.size(), 3u);

  struct Case {
    const char* name;
    UINT msg;
    WPARAM how;
    std::vector<RECT> places;  // for the windows in z-order, top first
  };
  int cw = w - 2 * step, ch = h - 2 * step;
  const Case cases[] = {
      // the bottom window at the origin, each above it one caption step further
      {"cascade", WM_MDICASCADE, 0,
       {{2 * step, 2 * step, 2 * step + cw, 2 * step + ch}, {step, step, step + cw, step + ch}, {0, 0, cw, ch}}},
      // three windows make one lane: stacked for horizontal tiling, side by side for vertical
      {"tile horizontally", WM_MDITILE, MDITILE_HORIZONTAL,
       {{0, 0, w, h / 3}, {0, h / 3, w, 2 * h / 3}, {0, 2 * h / 3, w, h}}},
      {"tile vertically", WM_MDITILE, MDITILE_VERTICAL,
       {{0, 0, w / 3, h}, {w / 3, 0, 2 * w / 3, h}, {2 * w / 3, 0, w, h}}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(SendMessage(FClient, k.msg, k.how, 0), 3);
    for (size_t i = 0; i < z.size(); ++i) {
      RECT p = Place(z[i]);
      EXPECT_EQ(p.left, k.places[i].left) << i;
      EXPECT_EQ(p.top, k.places[i].top) << i;
      EXPECT_EQ(p.right, k.places[i].right) << i;
      EXPECT_EQ(p.bottom, k.places[i].bottom) << i;
    }
    EXPECT_EQ(GetWindow(FClient, GW_CHILD), z[0]);  // arranging keeps the z-order
  }
  // five windows: two lanes, the second holding the extra one
  for (const char* name : {"D", "E"})
    z.insert(z.begin(), CreateMDIWindow("TestMdiChild", name, WS_VISIBLE, 0, 0, 100, 100, FClient, nullptr, 0));
  EXPECT_EQ(SendMessage(FClient, WM_MDITILE, MDITILE_HORIZONTAL, 0), 5);
  const RECT five[] = {{0, 0, w / 2, h / 2},         {0, h / 2, w / 2, h},         {w / 2, 0, w, h / 3},
                       {w / 2, h / 3, w, 2 * h / 3}, {w / 2, 2 * h / 3, w, h}};
  for (size_t i = 0; i < 5; ++i) {
    RECT p = Place(z[i]);
    EXPECT_TRUE(p.left == five[i].left && p.top == five[i].top && p.right == five[i].right && p.bottom == five[i].bottom)
        << i << ": " << p.left << "," << p.top << "," << p.right << "," << p.bottom;
  }
}

TEST_F(Mdi, MinimizedChildrenLineUpAtTheBottomAndPassTheActivationOn) {
  HWND b = FKids[1], c = FKids[2];
  SendMessage(c, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(c));
  EXPECT_EQ(Active(), b);
  SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  RECT area = ClientArea();
  int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  // both at the bottom, side by side, the older first
  RECT pb = Place(b), pc = Place(c);
  EXPECT_EQ(pb.bottom, area.bottom);
  EXPECT_EQ(pc.bottom, area.bottom);
  EXPECT_EQ(pb.bottom - pb.top, cy);
  EXPECT_EQ(std::min(pb.left, pc.left), 0);
  EXPECT_EQ(std::abs(pb.left - pc.left), cx);
  EXPECT_EQ(Active(), FKids[0]);
  // tiling leaves the icon row free
  SendMessage(FClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  RECT pa = Place(FKids[0]);
  EXPECT_EQ(pa.bottom, area.bottom - cy);
  // closing the active child hands the activation to a restored one, else to none
  SendMessage(FClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(FKids[0]), 0);
  EXPECT_FALSE(IsWindow(FKids[0]));
  EXPECT_EQ(Active(), nullptr);
  SendMessage(FClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsIconic(b));
}

}  // namespace
