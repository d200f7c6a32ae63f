// Themed drawing without themes, parent backgrounds for see-through controls, buffered painting and
// image copies.
#include "UserTestUtil.h"

#include "SysUtils.h"

#include <cstring>
#include <vector>

namespace {

// A white 32-bit memory DC.
struct TMemCanvas {
  HDC DC;
  HBITMAP Bmp;
  // The bitmap the DC was created with, kept so that the destructor can select it back.
  HGDIOBJ Old;
  int W, H;
  TMemCanvas(int w, int h) : W(w), H(h) {
    // A new memory DC holds only a one-pixel monochrome bitmap, so it needs a bitmap of its own
    // before anything can be drawn.
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateCompatibleBitmap(nullptr, w, h);
    Old = SelectObject(DC, Bmp);
    RECT r{0, 0, w, h};
    // The white ground is the mark of an untouched pixel in the tests. The brush is a stock object
    // and is not deleted.
    FillRect(DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TMemCanvas() {
    // The order matters: a bitmap must leave the DC before it is deleted. Since the handles are
    // freed here, a canvas must not be copied.
    SelectObject(DC, Old);
    DeleteObject(Bmp);
    DeleteDC(DC);
  }
  COLORREF At(int x, int y) const { return GetPixel(DC, x, y); }
  // Counts the pixels that differ from c. Against white, 0 means nothing was drawn, and 100 means
  // an area such as 10 by 10 was covered completely.
  int CountNot(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += At(x, y) != c;
    return n;
  }
};

// Fills r in the DC's logical coordinates, right and bottom edges excluded, with a brush that
// lives only for this call.
void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Fixture for the drawing tests. They mostly let a call draw into a TMemCanvas and then read
// single pixels or count those no longer white, which also shows where nothing was drawn.
class ThemeTest : public TUserTest {};

TEST_F(ThemeTest, ThemedCallsDrawNothingAndFail) {
  TMemCanvas c(20, 20);
  RECT r{0, 0, 20, 20}, out{1, 2, 3, 4};
  HRGN rgn = nullptr;
  COLORREF color = 0;
  SIZE size{};
  DTTOPTS opts{};
  opts.dwSize = sizeof(opts);
  // Each call is wrapped in a function so that one loop can check them all; the name appears in
  // the failure message. The lambdas share the locals above by reference.
  struct TCase {
    const char* Name;
    std::function<HRESULT()> Call;
  } cases[] = {
      {"DrawThemeBackground", [&] { return DrawThemeBackground(nullptr, c.DC, 1, 1, &r, nullptr); }},
      {"DrawThemeEdge", [&] { return DrawThemeEdge(nullptr, c.DC, 1, 1, &r, EDGE_RAISED, BF_RECT, &out); }},
      {"DrawThemeText", [&] { return DrawThemeText(nullptr, c.DC, 1, 1, "Text", -1, DT_LEFT, 0, &r); }},
      {"DrawThemeTextEx", [&] { return DrawThemeTextEx(nullptr, c.DC, 1, 1, "Text", -1, DT_LEFT, &r, &opts); }},
      {"GetThemeBackgroundContentRect",
       [&] { return GetThemeBackgroundContentRect(nullptr, c.DC, 1, 1, &r, &out); }},
      {"GetThemeBackgroundRegion", [&] { return GetThemeBackgroundRegion(nullptr, c.DC, 1, 1, &r, &rgn); }},
      {"GetThemeColor", [&] { return GetThemeColor(nullptr, 1, 1, 3803, &color); }},
      {"GetThemePartSize", [&] { return GetThemePartSize(nullptr, c.DC, 1, 1, nullptr, TS_TRUE, &size); }},
  };
  // The canvas is checked after each call, so a stray pixel is blamed on the call that drew it.
  for (auto& k : cases) {
    EXPECT_EQ(k.Call(), E_FAIL) << k.Name;
    EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 0) << k.Name;
  }
  // The region call failed, so it must not have handed out a region either.
  EXPECT_EQ(rgn, nullptr);
  EXPECT_FALSE(IsThemeBackgroundPartiallyTransparent(nullptr, 1, 1));
  EXPECT_EQ(OpenThemeData(nullptr, "BUTTON"), nullptr);
  // Styles count as active although no theme data can be opened. Callers see a null theme handle
  // together with a TRUE here.
  EXPECT_TRUE(IsThemeActive());

  // The buffers start with a letter in each, so a failing call that left them as they were would
  // be noticed.
  char name[8] = "x", colour[8] = "y", sz[8] = "z";
  EXPECT_EQ(GetCurrentThemeName(name, 8, colour, 8, sz, 8), E_FAIL);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(colour, "");
  EXPECT_STREQ(sz, "");
}

// The parent paints blue on erase and, when asked to print its client area, a red pixel at (35, 25)
// and a green block at (60, 40)..(70, 50), all in its own coordinates. The child sits at (30, 20).
// Visual styles come with version 5.1: a system reported older answers that none are active.
TEST_F(ThemeTest, StylesAreActiveFromVersionFivePointOne) {
  // The border runs between 5.0 and 5.1, so the minor number has to be compared too, not just the
  // major one.
  struct Case {
    Integer Major, Minor;
    bool Active;
  } cases[] = {{4, 0, false}, {5, 0, false}, {5, 1, true}, {6, 0, true}, {6, 1, true}};
  for (const Case& c : cases) {
    SetReportedVersion(c.Major, c.Minor);
    // Comparing with FALSE first turns the BOOL into a bool, so any nonzero answer counts as yes.
    EXPECT_EQ(IsThemeActive() != FALSE, c.Active) << c.Major << "." << c.Minor;
    EXPECT_EQ(IsAppThemed() != FALSE, c.Active) << c.Major << "." << c.Minor;
  }
  // Ends on a version with styles active, which the themed-call test in this file expects.
  SetReportedVersion(6, 1);
}

TEST_F(ThemeTest, ParentBackgroundIsPaintedUnderTheChild) {
  // Notes each message with its lParam in the order of arrival, because erasing must come before
  // printing or it would wipe out the printed content.
  std::vector<std::pair<UINT, LPARAM>> order;
  HWND parent = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                       [&order](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
                         // Both messages handled here carry the DC in wParam. For other messages
                         // the cast value is never used.
                         HDC dc = reinterpret_cast<HDC>(wp);
                         if (msg == WM_ERASEBKGND) {
                           order.emplace_back(msg, lp);
                           Fill(dc, RECT{0, 0, 100, 100}, RGB(0, 0, 255));
                           r = 1;
                           return true;
                         }
                         if (msg == WM_PRINTCLIENT) {
                           order.emplace_back(msg, lp);
                           SetPixel(dc, 35, 25, RGB(255, 0, 0));
                           Fill(dc, RECT{60, 40, 70, 50}, RGB(0, 255, 0));
                           return true;
                         }
                         return false;
                       });
  // At (30, 20) the child sees parent pixel (35, 25) at its own (5, 5), and the green block at
  // (30, 20)..(40, 30), which is its lower right corner.
  HWND child = Create(WS_CHILD | WS_VISIBLE, 30, 20, 40, 30, parent);
  {
    TMemCanvas c(40, 30);
    // A null rectangle asks for the whole child area.
    EXPECT_EQ(DrawThemeParentBackground(child, c.DC, nullptr), S_OK);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].first, WM_ERASEBKGND);
    EXPECT_EQ(order[1].first, WM_PRINTCLIENT);
    EXPECT_EQ(order[1].second, PRF_CLIENT);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(30, 20), RGB(0, 255, 0));
    EXPECT_EQ(c.At(39, 29), RGB(0, 255, 0));
    // The pixel just outside the green block's corner is still blue, so the shift is exact and not
    // one off.
    EXPECT_EQ(c.At(29, 19), RGB(0, 0, 255));
    // The DC comes back with its origin and clipping as given.
    POINT org{1, 1};
    // org starts at (1, 1), so zeros can only come from the call.
    GetWindowOrgEx(c.DC, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(org.y, 0);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 0 when the DC has no clip region, so the clipping used during painting
    // has been taken off again.
    EXPECT_EQ(GetClipRgn(c.DC, clip), 0);
    DeleteObject(clip);
  }
  {
    // Clipped to the rect: only (0, 0)..(10, 10) of the child changes.
    TMemCanvas c(40, 30);
    RECT part{0, 0, 10, 10};
    EXPECT_EQ(DrawThemeParentBackground(child, c.DC, &part), S_OK);
    EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(9, 9), RGB(0, 0, 255));
    EXPECT_EQ(c.At(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(c.At(30, 20), RGB(255, 255, 255));
    // Exactly 10 by 10 pixels changed: 99 blue and the one red.
    EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 100);
  }
  TMemCanvas c(10, 10);
  EXPECT_EQ(DrawThemeParentBackground(parent, c.DC, nullptr), E_FAIL);  // a top-level window has no parent to show
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 0);
}

TEST_F(ThemeTest, BufferedPaintDrawsOffScreenInTargetCoordinates) {
  TMemCanvas target(40, 40);
  HDC buffer = nullptr;
  // The buffer stands for these 20 by 20 pixels, but is drawn to in the target's coordinates, so
  // (10, 10) is its first pixel.
  RECT area{10, 10, 30, 30};
  EXPECT_EQ(BufferedPaintInit(), S_OK);
  HPAINTBUFFER pb = BeginBufferedPaint(target.DC, &area, BPBF_TOPDOWNDIB, nullptr, &buffer);
  ASSERT_TRUE(pb);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(GetPixel(buffer, 10, 10), RGB(0, 0, 0));  // cleared
  Fill(buffer, RECT{10, 10, 20, 20}, RGB(255, 0, 0));
  EXPECT_EQ(target.At(15, 15), RGB(255, 255, 255));  // nothing reaches the target before the end
  // The right half of the area. Below, the surface is read in its own coordinates, starting at 0:
  // (15, 5) is the target's (25, 15), inside this half, and (5, 5) is (15, 15), outside it.
  RECT half{20, 10, 30, 30};
  EXPECT_EQ(BufferedPaintSetAlpha(pb, &half, 200), S_OK);
  EXPECT_EQ(GetBitmapSurface(static_cast<HBITMAP>(GetCurrentObject(buffer, OBJ_BITMAP)))->Pixel(15, 5) >> 24, 200u);
  EXPECT_EQ(GetBitmapSurface(static_cast<HBITMAP>(GetCurrentObject(buffer, OBJ_BITMAP)))->Pixel(5, 5) >> 24, 0u);
  // TRUE copies the buffer to the target. The copy does not blend: the red at (15, 15) arrives in
  // full although its alpha is 0.
  EXPECT_EQ(EndBufferedPaint(pb, TRUE), S_OK);
  EXPECT_EQ(target.At(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(target.At(25, 25), RGB(0, 0, 0));
  EXPECT_EQ(target.At(9, 9), RGB(255, 255, 255));
  // The area's right and bottom edges are exclusive, so (30, 30) stays white.
  EXPECT_EQ(target.At(30, 30), RGB(255, 255, 255));

  TMemCanvas other(40, 40);
  pb = BeginBufferedPaint(other.DC, &area, BPBF_TOPDOWNDIB, nullptr, &buffer);
  Fill(buffer, area, RGB(255, 0, 0));
  // FALSE ends the painting and drops the buffer, so the fully red area never reaches the target.
  EXPECT_EQ(EndBufferedPaint(pb, FALSE), S_OK);
  EXPECT_EQ(other.CountNot(RGB(255, 255, 255)), 0);

  // Width 0 and height 4: one empty dimension is enough for a refusal. The DC output still holds
  // the earlier handle and must be reset to null.
  RECT empty{5, 5, 5, 9};
  EXPECT_EQ(BeginBufferedPaint(other.DC, &empty, BPBF_TOPDOWNDIB, nullptr, &buffer), nullptr);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(BufferedPaintUnInit(), S_OK);
}

TEST_F(ThemeTest, BufferedPaintSetUpsAreCountedUntilLetGo) {
  // Other code may hold set-ups already, so the counts are measured from here and not from zero.
  const int before = BufferedPaintInitCount();
  EXPECT_EQ(S_OK, BufferedPaintInit());
  EXPECT_EQ(S_OK, BufferedPaintInit());
  EXPECT_EQ(before + 2, BufferedPaintInitCount());
  EXPECT_EQ(S_OK, BufferedPaintUnInit());
  EXPECT_EQ(S_OK, BufferedPaintUnInit());
  EXPECT_EQ(before, BufferedPaintInitCount());
  // Only at zero is one more release an error to test; otherwise it would take away a set-up held
  // by someone else.
  if (before == 0) {
    EXPECT_EQ(E_FAIL, BufferedPaintUnInit());
  }
  // The refused release must not have pushed the count below zero.
  EXPECT_EQ(before, BufferedPaintInitCount());
}

TEST_F(ThemeTest, CopyImageCopiesAndStretchesBitmaps) {
  uint32_t pixels[3][4];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels[y][x] = 0x80000000u | uint32_t(y * 0x300000 + x * 0x2211 + 7);
  HBITMAP original = CreateBitmap(4, 3, 1, 32, pixels);
  struct TCase {
    int Cx, Cy;
    UINT Flags;
    bool Dib;
  } cases[] = {{0, 0, 0, false}, {0, 0, LR_CREATEDIBSECTION, true}, {8, 6, 0, false}, {8, 6, LR_CREATEDIBSECTION, true}};
  for (auto& k : cases) {
    HBITMAP copy = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, k.Cx, k.Cy, k.Flags));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    DIBSECTION ds{};
    int got = GetObject(copy, sizeof(ds), &ds);
    // As GetObject fills a whole DIBSECTION only for a DIB section, its return value shows which
    // kind of bitmap the copy is.
    EXPECT_EQ(got == int(sizeof(DIBSECTION)), k.Dib) << k.Flags;
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    int scale = k.Cx ? 2 : 1;
    EXPECT_EQ(ds.dsBm.bmWidth, 4 * scale);
    EXPECT_EQ(ds.dsBm.bmHeight, 3 * scale);
    TSurface* s = GetBitmapSurface(copy);
    int wrong = 0;
    // Stretching repeats pixels without mixing them: in the 8 by 6 copy, (7, 5) must equal the
    // source's (3, 2).
    for (int y = 0; y < 3 * scale; ++y)
      for (int x = 0; x < 4 * scale; ++x) wrong += s->Pixel(x, y) != pixels[y / scale][x / scale];
    EXPECT_EQ(wrong, 0) << k.Cx << " " << k.Flags;
    DeleteObject(copy);
  }
  // Without LR_COPYDELETEORG the original is still alive after all the copies.
  EXPECT_EQ(GetObjectType(original), OBJ_BITMAP);

  // One bit stays one bit; LR_MONOCHROME makes one bit of a colour bitmap.
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, nullptr);
  BITMAP bm{};
  HBITMAP monoCopy = static_cast<HBITMAP>(CopyImage(mono, IMAGE_BITMAP, 0, 0, 0));
  GetObject(monoCopy, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP made = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  GetObject(made, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(monoCopy);
  DeleteObject(made);
  DeleteObject(mono);

  // A bitmap selected into a DC is copied all the same.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, original);
  HBITMAP busy = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 0, 0, 0));
  ASSERT_TRUE(busy);
  // Pixel takes x first while the array is indexed by row first, so both sides name the last
  // pixel.
  EXPECT_EQ(GetBitmapSurface(busy)->Pixel(3, 2), pixels[2][3]);
  // Taken out of the DC again, because the original is copied once more and then deleted below.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(busy);

  // The type asked for must match the handle: a bitmap cannot be copied as an icon.
  EXPECT_EQ(CopyImage(original, IMAGE_ICON, 0, 0, 0), nullptr);
  HBITMAP moved = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG));
  ASSERT_TRUE(moved);
  // The flag deleted the original, so its handle no longer has a type and the test does not delete
  // it again.
  EXPECT_EQ(GetObjectType(original), 0u);
  DeleteObject(moved);
}

TEST_F(ThemeTest, CopyImageCopiesIconsAtTheSizeAsked) {
  // a 32 x 32 icon: left half red, right half blue, its mask clear (all drawn)
  std::vector<uint32_t> colour(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) colour[size_t(y * 32 + x)] = x < 16 ? 0xFFFF0000u : 0xFF0000FFu;
  // TRUE makes it an icon and not a cursor, so the two zero hotspot values do not matter.
  ICONINFO ii{TRUE, 0, 0, CreateBitmap(32, 32, 1, 1, nullptr), CreateBitmap(32, 32, 1, 32, colour.data())};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so the caller's own can go at once.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  ASSERT_TRUE(icon);
  HICON small = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  ASSERT_TRUE(small);
  EXPECT_NE(small, icon);
  ICONINFO got{};
  // GetIconInfo creates new bitmaps for mask and colour, which the caller has to delete.
  ASSERT_TRUE(GetIconInfo(small, &got));
  BITMAP bm{};
  GetObject(got.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  // At half size the colours meet at x = 8. Columns 3 and 12 lie well inside each half, so the
  // check does not depend on how the edge is scaled.
  EXPECT_EQ(GetBitmapSurface(got.hbmColor)->Pixel(3, 8), 0xFFFF0000u);
  EXPECT_EQ(GetBitmapSurface(got.hbmColor)->Pixel(12, 8), 0xFF0000FFu);
  DeleteObject(got.hbmMask);
  DeleteObject(got.hbmColor);
  DestroyIcon(small);
  // the original stays unless it is to go
  HICON moved = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 0, 0, LR_COPYDELETEORG));
  ASSERT_TRUE(moved);
  ICONINFO gone{};
  EXPECT_FALSE(GetIconInfo(icon, &gone));
  DestroyIcon(moved);
}

}  // namespace
