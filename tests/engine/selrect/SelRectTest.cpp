// The crop selection window: made, replaced and destroyed through its entry points, moved and
// resized with the mouse (reported only then), drawn over its background picture.
#include "SelRect.h"
#include "SelRectLibrary.h"

#include "ImageCodecs.h"
#include "SysUtils.h"
#include "TempDir.h"
#include "platform/user/UserTestUtil.h"

#include <array>
#include <cstdlib>
#include <fstream>

namespace {

// The id passed to SCSetMSGRectID in SetUp and matched by the panel's handler, so a message with
// this id is what counts as a report.
constexpr UINT kRectMessage = 1124;

class SelRectTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    // The crop panel: 360 x 270, the window 360 x 202 at (0, 34) as for a 16:9 clip.
    Panel = Create(WS_POPUP | WS_VISIBLE, 50, 40, 360, 270, nullptr, 0, [this](HWND, UINT msg, WPARAM w, LPARAM, LRESULT&) {
      if (msg != kRectMessage) return false;
      // The report's wParam carries the address of four 32-bit edges in the order left, top,
      // right, bottom. They are copied into Reports at once, so later checks do not depend on the
      // sender's storage.
      const auto* edges = reinterpret_cast<const int32_t*>(w);
      Reports.push_back({edges[0], edges[1], edges[2], edges[3]});
      return true;
    });
    ASSERT_EQ(SCCreateSelrectWnd(Panel, GetModuleHandle(nullptr), 0, 34, 360, 202), 1);
    SCSetMSGWnd(Panel);
    SCSetMSGRectID(kRectMessage);
    Pump();
  }
  void TearDown() override {
    // Destroys the window before the base fixture is torn down. The result is ignored because a
    // test may have destroyed the window already, in which case the call returns 0.
    SCDestroySelrectWnd();
    TUserTest::TearDown();
  }
  // Drags with the left button from one point of the selection window to another.
  void Drag(POINT from, POINT to) {
    // The points are in the window's client coordinates while the display takes screen ones. With
    // the window at (50, 74) on the screen, (150, 100) becomes (200, 174).
    POINT a = from, b = to;
    ClientToScreen(SelRectWindow(), &a);
    ClientToScreen(SelRectWindow(), &b);
    FDisplay.MoveMouse(a.x, a.y);
    FDisplay.Press();
    Pump();
    // A single move between press and release, pumped on its own, is why a drag that changes the
    // rectangle is expected to give exactly one report.
    FDisplay.MoveMouse(b.x, b.y);
    Pump();
    FDisplay.Release();
    Pump();
  }
  static std::array<int32_t, 4> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

  HWND Panel = nullptr;
  std::vector<std::array<int32_t, 4>> Reports;
};

TEST_F(SelRectTest, MadeInsideTheParentReplacedByASecondAndGoneWithTheDestroy) {
  HWND first = SelRectWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetParent(first), Panel);
  RECT r;
  GetWindowRect(first, &r);
  // The panel stands at (50, 40) and the window at (0, 34) inside it, so its screen edges are 50,
  // 40 + 34 = 74, 50 + 360 = 410 and 74 + 202 = 276.
  EXPECT_EQ(Edges(r), (std::array<int32_t, 4>{50, 74, 410, 276}));
  EXPECT_EQ(Edges(SelRectRect()), (std::array<int32_t, 4>{0, 0, 360, 202})) << "the whole window at first";

  ASSERT_EQ(SCCreateSelrectWnd(Panel, GetModuleHandle(nullptr), 0, 0, 360, 270), 1);
  EXPECT_FALSE(IsWindow(first));
  HWND second = SelRectWindow();
  EXPECT_TRUE(IsWindow(second));
  EXPECT_EQ(SCDestroySelrectWnd(), 1);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(SelRectWindow(), nullptr);
  EXPECT_EQ(SCDestroySelrectWnd(), 0) << "nothing to destroy";
  EXPECT_TRUE(Reports.empty());
}

TEST_F(SelRectTest, SetRectTurnsInvertedRectanglesRoundAndNeverReports) {
  SCSetRect(200, 30, 100, 150);  // the left edge set past the right, as one spin edit at a time does
  EXPECT_EQ(Edges(SelRectRect()), (std::array<int32_t, 4>{100, 30, 200, 150}));
  SCSetRect(10, 20, 300, 180);
  // Pumped first so that a report posted by SCSetRect would have arrived before Reports is checked
  // for being empty.
  Pump();
  EXPECT_EQ(Edges(SelRectRect()), (std::array<int32_t, 4>{10, 20, 300, 180}));
  EXPECT_TRUE(Reports.empty());
}

TEST_F(SelRectTest, TheMouseMovesAndResizesWithinTheWindowAndEachChangeIsReported) {
  // Each drag starts from the rectangle 100, 40, 200, 140. A move keeps the 100 x 100 size: a drag
  // by (250, 200) ends at left 360 - 100 = 260 and top 202 - 100 = 102. An edge follows one axis
  // only, and the top edge stops at 139, leaving one pixel of height.
  struct Case {
    const char* What;
    POINT From, To;
    std::array<int32_t, 4> Want;
  } cases[] = {
      {"move inside", {150, 100}, {170, 90}, {120, 30, 220, 130}},
      {"move stops at the window", {150, 100}, {400, 300}, {260, 102, 360, 202}},
      {"bottom-right corner", {200, 140}, {250, 160}, {100, 40, 250, 160}},
      {"top-left corner past the edge", {100, 40}, {-30, -30}, {0, 0, 200, 140}},
      {"left edge", {100, 90}, {60, 120}, {60, 40, 200, 140}},
      {"top edge stops before the bottom", {150, 40}, {150, 190}, {100, 139, 200, 140}},
      {"outside: nothing", {20, 10}, {80, 60}, {100, 40, 200, 140}},
  };
  for (const Case& c : cases) {
    SCSetRect(100, 40, 200, 140);
    Reports.clear();
    Drag(c.From, c.To);
    EXPECT_EQ(Edges(SelRectRect()), c.Want) << c.What;
    // The case that expects no report is recognised by its text, so renaming it in the table means
    // renaming it here.
    if (std::string(c.What) == "outside: nothing") {
      EXPECT_TRUE(Reports.empty()) << c.What;
    } else {
      // Asserted, not merely expected, because back() on an empty vector is undefined.
      ASSERT_EQ(Reports.size(), 1u) << c.What;
      EXPECT_EQ(Reports.back(), c.Want) << c.What << ": the report holds the new rectangle";
    }
  }
}

TEST_F(SelRectTest, TheCursorShowsWhatADragWouldDo) {
  SCSetRect(100, 40, 200, 140);
  // Opposite corners share a diagonal cursor. The edges are probed at their middles: (100, 90)
  // lies halfway between 40 and 140 on the left one.
  struct Case {
    POINT At;
    LPCSTR Cursor;
  } cases[] = {{{100, 40}, IDC_SIZENWSE}, {{200, 140}, IDC_SIZENWSE}, {{200, 40}, IDC_SIZENESW},
               {{100, 140}, IDC_SIZENESW}, {{100, 90}, IDC_SIZEWE},   {{150, 140}, IDC_SIZENS},
               {{150, 90}, IDC_SIZEALL},  {{20, 10}, IDC_ARROW}};
  for (const Case& c : cases) {
    POINT p = c.At;
    ClientToScreen(SelRectWindow(), &p);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.Cursor)) << c.At.x << "," << c.At.y;
  }
}

TEST_F(SelRectTest, TheBackgroundPictureIsPaintedUnderTheFrameAndItsHandles) {
  TempDir tmp;
  // Smaller than the 360 x 202 window, so columns from 320 on have no picture under them; the
  // probe at x = 340 relies on that.
  TRasterImage picture;
  picture.Width = 320;
  picture.Height = 180;
  // Red runs from 40 to 199 and green from 60 to 149, so no picture pixel can pass for the black
  // surround or the white frame. Pixel (10, 10) is 0x2D4190.
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      picture.Pixels.push_back(0xFF000000u | uint32_t(40 + x / 2) << 16 | uint32_t(60 + y / 2) << 8 | 0x90u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeBMP(picture, 24, bytes));
  String file = tmp / "snap.bmp";
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before SCDrawBackGround reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_EQ(SCDrawBackGround(file.c_str()), 1);
  // The probes below follow from these edges: (150, 30) lies on the top edge, (160, 150) is the
  // middle of the bottom one, and (58, 28) is two pixels outside the top-left corner, where only a
  // handle reaches.
  SCSetRect(60, 30, 260, 150);
  Pump();
  POINT origin{0, 0};
  ClientToScreen(SelRectWindow(), &origin);
  auto at = [&](int x, int y) { return FDisplay.ScreenPixel(origin.x + x, origin.y + y) & 0xFFFFFF; };
  EXPECT_EQ(at(10, 10), (picture.Pixels[10 * 320 + 10] & 0xFFFFFF)) << "the picture";
  EXPECT_EQ(at(340, 10), 0u) << "black past the picture";
  EXPECT_EQ(at(150, 30), 0xFFFFFFu) << "the frame";
  EXPECT_EQ(at(160, 150), 0xFFFFFFu) << "the bottom handle";
  EXPECT_EQ(at(58, 28), 0xFFFFFFu) << "the top-left handle";
  // Saves a screenshot for viewing when the variable names a directory; no expectation depends on
  // it.
  if (const char* dir = std::getenv("VC_PICTURES")) {
    TRasterImage shot;
    shot.Width = 360;
    shot.Height = 202;
    for (int y = 0; y < shot.Height; ++y)
      for (int x = 0; x < shot.Width; ++x) shot.Pixels.push_back(0xFF000000u | at(x, y));
    std::vector<uint8_t> png;
    EncodePNG(shot, png);
    std::ofstream(std::string(dir) + "/selrect.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // A failed load also drops the picture shown before, so the pixel that matched it turns black.
  EXPECT_EQ(SCDrawBackGround((tmp / "missing.bmp").c_str()), 0);
  Pump();
  EXPECT_EQ(at(10, 10), 0u) << "an unreadable file leaves black";
}

TEST_F(SelRectTest, TheTableBindsEveryEntryAndAStandInTakesTheCalls) {
  const TSelRectLibrary& bound = SelRectLibrary();
  EXPECT_EQ(bound.SCSetRect, &SCSetRect);
  EXPECT_EQ(bound.SCCreateSelrectWnd, &SCCreateSelrectWnd);
  EXPECT_EQ(bound.SCDestroySelrectWnd, &SCDestroySelrectWnd);
  EXPECT_NE(bound.SCDrawBackGround, nullptr);
  EXPECT_NE(bound.SCSetMSGWnd, nullptr);
  EXPECT_NE(bound.SCSetMSGRectID, nullptr);
  EXPECT_EQ(SelRectProcAddress("SCNoSuchEntry"), nullptr);
  static std::vector<std::array<int, 4>> calls;
  calls.clear();  // the list outlives the test: a repeat starts it empty
  TSelRectLibrary standIn = bound;
  standIn.SCSetRect = [](int l, int t, int r, int b) {
    calls.push_back({l, t, r, b});
    return 1;
  };
  // A copy of the table taken before the swap, so the original entries can be put back for later
  // tests. Nothing between the swap and the restore can leave the test early by a failed
  // assertion.
  TSelRectLibrary saved = bound;
  SetSelRectLibrary(standIn);
  SelRectLibrary().SCSetRect(1, 2, 3, 4);
  SetSelRectLibrary(saved);
  EXPECT_EQ(calls, (std::vector<std::array<int, 4>>{{1, 2, 3, 4}}));
}

}  // namespace
