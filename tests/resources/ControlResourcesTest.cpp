// The control library's pictures and cursors are embedded and load by name through the window layer
// and the class library, with the sizes, depths and traits their users rely on.
#include "Graphics.h"
#include "Resources.h"
#include "WinUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// biBitCount of an embedded BMP file.
int StoredBits(const char* name) {
  HRSRC res = FindResource(name, "BITMAP");
  if (!res || SizeofResource(res) < 30) return 0;
  const uint8_t* p = LoadResource(res);
  return p[28] | p[29] << 8;
}

COLORREF At(TBitmap& b, int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; }

TEST(ControlResources, BitmapsLoadByNameWithTheirSizes) {
  struct TCase {
    const char* Name;
    int Width, Height, Bits;
  } cases[] = {
      {"DXSUBMENUEXPAND", 16, 16, 24},     {"DXEXPANDBUTTON_MINUS", 11, 11, 24}, {"DXEXPANDBUTTON_PLUS", 11, 11, 24},
      {"CX_ARROWBITMAP", 8, 9, 4},         {"CX_EDITBITMAP", 8, 9, 4},           {"CX_INSERTBITMAP", 8, 9, 4},
      {"CX_MULTIDOTBITMAP", 8, 9, 4},      {"CX_MULTIARROWBITMAP", 8, 9, 4},     {"CX_FILTERBITMAP", 8, 9, 4},
      {"CX_VERSCROLLBITMAP", 31, 31, 4},   {"CX_HORSCROLLBITMAP", 31, 31, 4},    {"CX_FULLSCROLLBITMAP", 31, 31, 4},
  };
  for (auto& k : cases) {
    EXPECT_EQ(StoredBits(k.Name), k.Bits) << k.Name;
    TBitmap b;
    b.LoadFromResourceName(k.Name);
    EXPECT_EQ(b.Width(), k.Width) << k.Name;
    EXPECT_EQ(b.Height(), k.Height) << k.Name;
    for (HBITMAP h : {LoadBitmap(nullptr, k.Name), static_cast<HBITMAP>(LoadImage(nullptr, k.Name, IMAGE_BITMAP, 0, 0,
                                                                                   LR_CREATEDIBSECTION))}) {
      ASSERT_TRUE(h) << k.Name;
      BITMAP bm{};
      GetObject(h, sizeof(bm), &bm);
      EXPECT_EQ(bm.bmWidth, k.Width) << k.Name;
      EXPECT_EQ(bm.bmHeight, k.Height) << k.Name;
      DeleteObject(h);
    }
  }
  // Lower case finds them too, as resource names do.
  HBITMAP lower = LoadBitmap(nullptr, "cx_arrowbitmap");
  EXPECT_TRUE(lower);
  DeleteObject(lower);
}

// The sub-menu arrows are recoloured by their red values: background at (0, 0), black kept, and
// the rest graded over more than one red value.
TEST(ControlResources, SubMenuArrowsHaveABackgroundBlackAndGradedRed) {
  TBitmap b;
  b.LoadFromResourceName("DXSUBMENUEXPAND");
  COLORREF background = At(b, 0, 0);
  std::set<int> reds;
  int black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF c = At(b, x, y);
      if (c == 0) ++black;
      else if (c != background) reds.insert(GetRValue(c));
    }
  EXPECT_GT(black, 0);
  EXPECT_GE(reds.size(), 2u);
  EXPECT_EQ(reds.count(GetRValue(background)), 0u);  // no shade mistaken for the background by its red
}

// Indicator glyphs are black on white (the colour their list takes as transparent); plus and minus
// differ only in the vertical bar of the sign.
TEST(ControlResources, IndicatorsAndExpandButtonsDrawWhatTheirNamesSay) {
  for (const char* name : {"CX_ARROWBITMAP", "CX_EDITBITMAP", "CX_INSERTBITMAP", "CX_MULTIDOTBITMAP",
                           "CX_MULTIARROWBITMAP", "CX_FILTERBITMAP"}) {
    TBitmap b;
    b.LoadFromResourceName(name);
    int white = 0, black = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 8; ++x) {
        COLORREF c = At(b, x, y);
        white += c == RGB(255, 255, 255);
        black += c == 0;
      }
    EXPECT_EQ(white + black, 72) << name;
    EXPECT_GT(black, 4) << name;
    EXPECT_EQ(At(b, 0, 0), RGB(255, 255, 255)) << name;
  }
  TBitmap plus, minus;
  plus.LoadFromResourceName("DXEXPANDBUTTON_PLUS");
  minus.LoadFromResourceName("DXEXPANDBUTTON_MINUS");
  int differ = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x)
      if (At(plus, x, y) != At(minus, x, y)) {
        ++differ;
        EXPECT_EQ(x, 5);
        EXPECT_EQ(At(plus, x, y), 0u);
      }
  EXPECT_EQ(differ, 4);
  EXPECT_EQ(At(minus, 5, 5), 0u);
}

// The panning anchors: arrows in the directions their names give, around a centre dot.
TEST(ControlResources, PanningAnchorsPointTheirWays) {
  struct TCase {
    const char* Name;
    bool Vertical, Horizontal;
  } cases[] = {{"CX_VERSCROLLBITMAP", true, false},
               {"CX_HORSCROLLBITMAP", false, true},
               {"CX_FULLSCROLLBITMAP", true, true}};
  for (auto& k : cases) {
    TBitmap b;
    b.LoadFromResourceName(k.Name);
    int c = b.Width() / 2;
    EXPECT_EQ(At(b, c, c), 0u) << k.Name;
    EXPECT_EQ(At(b, c, 5) == 0, k.Vertical) << k.Name;
    EXPECT_EQ(At(b, c, b.Height() - 6) == 0, k.Vertical) << k.Name;
    EXPECT_EQ(At(b, 5, c) == 0, k.Horizontal) << k.Name;
    EXPECT_EQ(At(b, b.Width() - 6, c) == 0, k.Horizontal) << k.Name;
  }
}

TEST(ControlResources, CursorsLoadWithTheirHotSpots) {
  struct TCase {
    const char* Name;
    DWORD HotX, HotY;
  } cases[] = {
      {"CX_DRAGCOPYCURSOR", 0, 0},     {"CX_FULLSCROLLCURSOR", 15, 15}, {"CX_HORSCROLLCURSOR", 15, 15},
      {"CX_VERSCROLLCURSOR", 15, 15},  {"CX_UPSCROLLCURSOR", 15, 15},   {"CX_RIGHTSCROLLCURSOR", 15, 15},
      {"CX_DOWNSCROLLCURSOR", 15, 15}, {"CX_LEFTSCROLLCURSOR", 15, 15}, {"CX_REMOVECURSOR", 0, 0},
      {"CX_VERTSIZECURSOR", 15, 15},   {"CX_HORZSIZECURSOR", 15, 15},   {"CX_MULTIDRAGCURSOR", 0, 0},
      {"CX_NODROPCURSOR", 15, 15},     {"CX_DRAGCURSOR", 0, 0},         {"CX_COLORPICKERCURSOR", 1, 30},
      {"DXBARDRAGCURSOR", 0, 0},       {"DXBARDRAGCOPYCURSOR", 0, 0},   {"DXBARDRAGNODROPCURSOR", 15, 15},
      {"DXBAREDITSIZINGCURSOR", 15, 15},
  };
  std::set<HCURSOR> distinct;
  for (auto& k : cases) {
    HCURSOR h = LoadCursor(nullptr, k.Name);
    ASSERT_TRUE(h) << k.Name;
    distinct.insert(h);
    EXPECT_EQ(LoadImage(nullptr, k.Name, IMAGE_CURSOR, 0, 0, 0), static_cast<HANDLE>(h)) << k.Name;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(h, &info));
    EXPECT_EQ(info.xHotspot, k.HotX) << k.Name;
    EXPECT_EQ(info.yHotspot, k.HotY) << k.Name;
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 32) << k.Name;
    EXPECT_EQ(bm.bmHeight, 32) << k.Name;
    // The pixel under the hot spot is drawn (not see-through).
    EXPECT_EQ(GetBitmapSurface(info.hbmMask)->Pixel(int(k.HotX), int(k.HotY)) & 0xFFFFFF, 0u) << k.Name;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  EXPECT_EQ(distinct.size(), std::size(cases));
}

}  // namespace
