// The painters' smaller parts drawn into bitmaps: colour combo buttons and their dots, combo list
// rows, date navigator buttons, the caption buttons of a maximized child form, the classic edges
// of pale menu entries, drag bars of detachable menus, edit captions and icons, the separator
// under a menu's bottom scroll button, the immediate repaint of a toolbar's mark and a skin's
// floating caption kept left of its caption buttons.
#include "controls/bars/BarsTestUtil.h"
#include "ImageCodecs.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"
#include "dxBarPainterUtils.h"
#include "dxBarPainters.h"
#include "dxOffice11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

namespace painter_parts {

namespace E = dxOffice11Entry;

COLORREF Sys(int Index) { return GetSysColor(Index) & 0xFFFFFF; }
COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
COLORREF BrushColor(HBRUSH B) {
  LOGBRUSH lb{};
  GetObject(B, sizeof(lb), &lb);
  return lb.lbColor & 0xFFFFFF;
}

// A colour no painter uses, to see what a painter left alone.
constexpr TColor Paper = TColor(0x00123456);

class BarPainterPartsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf32bit);
    Resize(120, 60);
  }
  void TearDown() override {
    Bitmap.reset();
    TBarsTest::TearDown();
  }
  void Resize(int W, int H) {
    Bitmap->SetSize(W, H);
    Bitmap->Canvas()->Brush()->SetColor(Paper);
    Bitmap->Canvas()->FillRect(TRect{0, 0, W, H});
    Bitmap->Canvas()->Font()->SetName("Tahoma");
    Bitmap->Canvas()->Font()->SetSize(8);
  }
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  COLORREF At(int X, int Y) { return GetPixel(DC(), X, Y) & 0xFFFFFF; }
  std::set<COLORREF> Colors(const TRect& R) {
    std::set<COLORREF> s;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) s.insert(At(x, y));
    return s;
  }
  int Count(COLORREF C, const TRect& R) {
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) n += At(x, y) == C;
    return n;
  }
  // The bounds of the pixels that are not C inside R; empty when all are C.
  TRect InkBounds(const TRect& R, COLORREF C) {
    TRect b{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (At(x, y) != C) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    return b;
  }
  template <class T = TdxBarItemControlDrawParams>
  T Params() {
    T p;
    p.DC = DC();
    p.Window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
    return p;
  }
  // The bitmap as a picture to look at, when VC_PICTURES names a folder.
  void Save(const std::string& Name) {
    const char* dir = std::getenv("VC_PICTURES");
    if (!dir) return;
    TRasterImage img;
    img.Width = Bitmap->Width();
    img.Height = Bitmap->Height();
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        COLORREF c = At(x, y);
        img.Pixels.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(img, png));
    std::ofstream(std::string(dir) + "/" + Name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::unique_ptr<TBitmap> Bitmap;
};

// ---------------------------------------------------------------------------------------------
// Colour combos

TEST_F(BarPainterPartsTest, TheCustomColourButtonIsCutOffTheRightEndUnlessItWouldTakeHalf) {
  TdxBarPainter p;
  struct Case {
    Integer Height, ControlWidth;
    bool Shown;
    TRect Want;
  } cases[] = {
      // (22 - 4) div 7 x 7 + 4 - 1 - 1 = 16 wide, the offsets (1, 2, 1, 2) taken off.
      {22, 100, true, {83, 2, 99, 20}},
      // (30 - 4) div 7 = 3 cells: 21 + 4 - 2 = 23.
      {30, 100, true, {76, 2, 99, 28}},
      {22, 100, false, {100, 0, 100, 22}},
      // 16 of 32 is half the control: no button.
      {22, 32, true, {100, 0, 100, 22}},
      {22, 33, true, {83, 2, 99, 20}},
  };
  for (const Case& c : cases) {
    auto params = Params<TdxBarColorComboControlDrawParams>();
    params.ShowCustomColorButton = c.Shown;
    params.ControlWidth = c.ControlWidth;
    TRect r{0, 0, 100, c.Height};
    TRect got = p.SplitCustomColorButton(params, r);
    EXPECT_EQ(got, c.Want) << c.Height << " " << c.ControlWidth << " " << c.Shown;
  }
}

TEST_F(BarPainterPartsTest, TheColourComboButtonShowsThreeDotsInTheTextColourOrGreyed) {
  Resize(21, 21);
  TdxBarFlatPainter p;
  TdxBarStandardPainter standard;
  struct Case {
    const TdxBarPainter* P;
    bool Enabled, Pressed;
    Integer Shift;  // a pressed button's dots move outside the flat looks only
    COLORREF Dot;
  } cases[] = {
      {&p, true, false, 0, Sys(COLOR_BTNTEXT)},
      {&p, true, true, 0, Sys(COLOR_BTNTEXT)},
      {&p, false, false, 0, Sys(COLOR_BTNSHADOW)},
      {&standard, true, false, 0, Sys(COLOR_BTNTEXT)},
      {&standard, true, true, 1, Sys(COLOR_BTNTEXT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " pressed " << c.Pressed);
    Resize(21, 21);
    auto params = Params();
    params.Enabled = c.Enabled;
    params.Pressed = c.Pressed;
    c.P->DrawEllipsisDots(params, TRect{0, 0, 21, 21});
    // Cells of 3: five cells centred from x = 3, the row raised by one cell off the bottom.
    for (Integer i = 0; i < 3; ++i) {
      Integer x = 3 + 6 * i + c.Shift, y = 15 + c.Shift;
      EXPECT_EQ(Colors(TRect{x, y, x + 3, y + 3}), std::set<COLORREF>{c.Dot}) << i << " " << c.Enabled;
      // The gaps between them stay.
      if (i < 2) {
        EXPECT_EQ(At(x + 3, y), Rgb(Paper));
      }
    }
    EXPECT_EQ(Count(c.Dot, TRect{0, 0, 21, 21}), 27);
  }
  // A whole button: the frame of the look, then the dots.
  Resize(21, 21);
  auto params = Params();
  params.DrawSelected = true;
  p.PaintColorComboDropDown(params, TRect{0, 0, 21, 21});
  EXPECT_EQ(At(0, 0), Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(At(4, 16), Sys(COLOR_BTNTEXT));
}

// ---------------------------------------------------------------------------------------------
// Combo lists and date navigators

TEST_F(BarPainterPartsTest, ComboListRowsWriteTheirEntryTwoPixelsInAndTheFlatLookLowersItOnRequest) {
  TdxBarPainter base;
  TdxBarFlatPainter flat;
  struct Case {
    const TdxBarPainter* P;
    bool Lowered;
    Integer Down;
  } cases[] = {{&base, false, 0}, {&base, true, 0}, {&flat, false, 0}, {&flat, true, 2}};
  Resize(80, 20);
  base.PaintComboListItem(DC(), GetSysColorBrush(COLOR_WINDOW), TRect{0, 0, 80, 20}, "Wide", false);
  TRect reference = InkBounds(TRect{0, 0, 80, 20}, Sys(COLOR_WINDOW));
  ASSERT_LT(reference.left, reference.right);
  EXPECT_GE(reference.left, 2);
  for (const Case& c : cases) {
    Resize(80, 20);
    c.P->PaintComboListItem(DC(), GetSysColorBrush(COLOR_WINDOW), TRect{0, 0, 80, 20}, "Wide", c.Lowered);
    EXPECT_FALSE(Colors(TRect{0, 0, 80, 20}).count(Rgb(Paper)));
    TRect ink = InkBounds(TRect{0, 0, 80, 20}, Sys(COLOR_WINDOW));
    EXPECT_EQ(ink.top, reference.top + c.Down);
    EXPECT_EQ(ink.left, reference.left);
  }
}

TEST_F(BarPainterPartsTest, DateNavigatorButtonsByLook) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office;
  struct Case {
    const TdxBarPainter* P;
    bool Pressed;
    TPoint At;
    int Color;
  } cases[] = {
      // The classic frame: face on the outer top-left, text colour outer bottom-right, the inner
      // ring in highlight and shadow, its top-right pixel face.
      {&standard, false, {0, 0}, COLOR_BTNFACE},
      {&standard, false, {39, 19}, COLOR_BTNTEXT},
      {&standard, false, {1, 5}, COLOR_BTNHIGHLIGHT},
      {&standard, false, {38, 5}, COLOR_BTNSHADOW},
      {&standard, false, {38, 1}, COLOR_BTNFACE},
      // Flat and Office 11 (no themes here): shadow ring, face ring, released or pressed alike.
      {&flat, false, {0, 0}, COLOR_BTNSHADOW},
      {&flat, false, {1, 1}, COLOR_BTNFACE},
      {&flat, true, {0, 0}, COLOR_BTNSHADOW},
      {&flat, true, {39, 19}, COLOR_BTNSHADOW},
      {&office, true, {1, 18}, COLOR_BTNFACE},
  };
  for (const Case& c : cases) {
    Resize(40, 20);
    c.P->PaintDateNavigatorButton(DC(), TRect{0, 0, 40, 20}, c.Pressed, "14");
    EXPECT_EQ(At(c.At.x, c.At.y), Sys(c.Color)) << c.At.x << "," << c.At.y << " " << c.Pressed;
    // The caption in the middle, in the text colour.
    EXPECT_GT(Count(Sys(COLOR_BTNTEXT), TRect{10, 4, 30, 16}), 5);
  }
  // The flat look draws the pressed and released button alike; the classic one does not.
  auto picture = [&](const TdxBarPainter& P, bool Pressed) {
    Resize(40, 20);
    P.PaintDateNavigatorButton(DC(), TRect{0, 0, 40, 20}, Pressed, "14");
    std::vector<COLORREF> px;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) px.push_back(At(x, y));
    return px;
  };
  EXPECT_EQ(picture(flat, true), picture(flat, false));
  EXPECT_NE(picture(standard, true), picture(standard, false));
}

// ---------------------------------------------------------------------------------------------
// Caption buttons of a maximized child form

TEST_F(BarPainterPartsTest, ChildFormCaptionButtonsInTheClassicAndFlatLooks) {
  TdxBarWindowMetrics window;
  window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
  TdxBarStandardPainter standard;
  // The platform's caption glyph, raised, pushed in state 4.
  Resize(16, 14);
  standard.PaintMDIChildCaptionButton(DC(), TRect{0, 0, 16, 14}, 2, 0, false, window);
  EXPECT_EQ(At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
  Resize(16, 14);
  standard.PaintMDIChildCaptionButton(DC(), TRect{0, 0, 16, 14}, 2, 4, false, window);
  EXPECT_NE(At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
  // A flat close button: the glyph clipped inside a raised-inner edge, sunken while pressed.
  Resize(16, 14);
  standard.PaintMDIChildCaptionButton(DC(), TRect{0, 0, 16, 14}, 2, 0, true, window);
  EXPECT_EQ(At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(15, 13), Sys(COLOR_BTNSHADOW));
  Resize(16, 14);
  standard.PaintMDIChildCaptionButton(DC(), TRect{0, 0, 16, 14}, 2, 4, true, window);
  EXPECT_EQ(At(0, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(15, 13), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_GT(Count(Sys(COLOR_BTNTEXT), TRect{2, 2, 14, 12}), 8);

  // The flat look: the glyph alone, over the window's background or a selection in the frame.
  TdxBarFlatPainter flat;
  struct Case {
    Integer Button, State;
    COLORREF Inside;
  } cases[] = {
      {0, 0, Sys(COLOR_BTNFACE)},
      {1, 2, BrushColor(flat.SelectedItemBrush())},
      {2, 3, BrushColor(flat.DownedItemBrush())},
      {2, 4, BrushColor(flat.DownedSelectedItemBrush())},
  };
  for (const Case& c : cases) {
    Resize(16, 14);
    flat.PaintMDIChildCaptionButton(DC(), TRect{0, 0, 16, 14}, c.Button, c.State, false, window);
    std::set<COLORREF> inside = Colors(TRect{1, 1, 15, 13});
    EXPECT_TRUE(inside.count(c.Inside)) << c.Button << " " << c.State;
    EXPECT_TRUE(inside.count(Sys(COLOR_BTNTEXT))) << c.Button << " " << c.State;
    // No trace of the platform's raised frame.
    EXPECT_FALSE(inside.count(Sys(COLOR_BTNHIGHLIGHT)) && c.State >= 2) << c.Button << " " << c.State;
    EXPECT_FALSE(inside.count(Rgb(Paper)));
    if (c.State >= 2) {
      EXPECT_EQ(At(0, 0), Sys(COLOR_HIGHLIGHT));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pale menu entries in the classic look

TEST_F(BarPainterPartsTest, TheClassicLookEdgesPaleMenuEntries) {
  TdxBarStandardPainter standard;
  HBRUSH back = GetSysColorBrush(COLOR_BTNFACE);
  const COLORREF face = Sys(COLOR_BTNFACE), light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
  TdxBarMenuItemEdge e;
  e.ItemRect = TRect{10, 10, 90, 30};
  e.ClientHeight = 60;
  e.Background = back;

  // The first entry of a menu without drag bar, pale: the strip above and the light pixel at
  // its top-right, the strips beside it.
  Resize(120, 60);
  e.Light = e.First = true;
  standard.PaintMenuItemEdge(DC(), e);
  EXPECT_EQ(Colors(TRect{9, 9, 92, 10}), std::set<COLORREF>{face});  // the strip above, left - 1 to right + 2
  EXPECT_EQ(At(91, 8), light);
  EXPECT_EQ(At(9, 20), face);     // left strip
  EXPECT_EQ(Colors(TRect{90, 10, 92, 30}), std::set<COLORREF>{face});
  EXPECT_EQ(At(92, 20), Rgb(Paper));
  EXPECT_EQ(At(50, 20), Rgb(Paper));  // the entry itself is the control's

  // A detachable menu's first entry gets no strip above and no light pixel; a pale run starting
  // there draws its shadow line from left - 1 to right + 1.
  Resize(120, 60);
  e.HasDragBar = true;
  standard.PaintMenuItemEdge(DC(), e);
  EXPECT_EQ(At(91, 8), Rgb(Paper));
  EXPECT_EQ(At(50, 9), Rgb(Paper));
  Resize(120, 60);
  e.StartsRun = true;
  standard.PaintMenuItemEdge(DC(), e);
  EXPECT_EQ(Colors(TRect{9, 9, 91, 10}), std::set<COLORREF>{shadow});
  EXPECT_EQ(At(91, 9), Rgb(Paper));
  e.StartsRun = false;

  // The last pale entry fills down to the client's bottom, with the light pixel at the bottom
  // left; with a side strip there is neither the left strip nor the pixel.
  for (bool strip : {false, true}) {
    Resize(120, 60);
    e.First = false;
    e.Last = true;
    e.HasSideStrip = strip;
    standard.PaintMenuItemEdge(DC(), e);
    EXPECT_EQ(Colors(TRect{strip ? 10 : 9, 30, 92, 60}), std::set<COLORREF>{face}) << strip;
    EXPECT_EQ(At(8, 59), strip ? Rgb(Paper) : light);
    EXPECT_EQ(At(9, 20), strip ? Rgb(Paper) : face);
  }

  // A recent entry after pale ones starts its run with a light line; a grouped one at its gap.
  TdxBarMenuItemEdge n;
  n.ItemRect = TRect{10, 30, 90, 50};
  n.StartsRun = true;
  n.Background = back;
  Resize(120, 60);
  standard.PaintMenuItemEdge(DC(), n);
  EXPECT_EQ(At(50, 29), light);
  EXPECT_EQ(At(95, 40), Rgb(Paper));
  Resize(120, 60);
  n.SeparatorRect = TRect{10, 20, 90, 30};
  standard.PaintMenuItemEdge(DC(), n);
  EXPECT_EQ(At(50, 19), light);
  EXPECT_EQ(At(50, 29), Rgb(Paper));

  // The other looks draw no edges.
  TdxBarFlatPainter flat;
  TdxBarEnhancedPainter enhanced;
  for (const TdxBarPainter* p : std::initializer_list<const TdxBarPainter*>{&flat}) {
    Resize(120, 60);
    p->PaintMenuItemEdge(DC(), e);
    EXPECT_EQ(Colors(TRect{0, 0, 120, 60}), std::set<COLORREF>{Rgb(Paper)});
  }
  // The enhanced look keeps the classic menus.
  Resize(120, 60);
  enhanced.PaintMenuItemEdge(DC(), e);
  EXPECT_TRUE(Colors(TRect{0, 0, 120, 60}).count(face));
}

// ---------------------------------------------------------------------------------------------
// Drag bars of detachable menus

TEST_F(BarPainterPartsTest, DetachableMenusDrawTheirDragBarInEachLook) {
  TdxBarWindowMetrics window;
  window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
  const TRect menu{0, 0, 100, 40};
  const Integer bar = 8;

  // The classic look: raised edges, a face frame around the bar and the caption colours.
  TdxBarStandardPainter standard;
  for (bool active : {true, false}) {
    Resize(100, 40);
    standard.PaintSubMenuDragBarFrame(DC(), menu, bar, active, false, window);
    EXPECT_EQ(At(1, 5), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(5, 2), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(50, 5), Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    EXPECT_EQ(At(50, 20), Rgb(Paper));
  }

  // The flat look: window-coloured edges, the selection while active, a 33-pixel dotted grip.
  TdxBarFlatPainter flat;
  for (bool active : {true, false}) {
    Resize(100, 40);
    flat.PaintSubMenuDragBarFrame(DC(), menu, bar, active, false, window);
    EXPECT_EQ(At(1, 1), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(1, 6), Sys(COLOR_WINDOW));
    TRect caption{2, 2, 98, 1 + bar};
    COLORREF dot = Sys(active ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    TRect grip = InkBounds(caption, At(10, 4));
    // Dots rows: every second one, 33 wide and centred.
    Integer x = (caption.left + caption.right - 33) / 2;
    EXPECT_EQ(Count(dot, TRect{0, caption.top + 1, 100, caption.top + 2}), 33) << active;
    EXPECT_EQ(At(x, caption.top + 1), dot);
    EXPECT_EQ(At(x + 32, caption.top + 1), dot);
    EXPECT_NE(At(x + 33, caption.top + 1), dot);
    EXPECT_NE(At(x, caption.top + 2), dot);
    (void)grip;
    if (active) {
      EXPECT_EQ(At(2, 2), Sys(COLOR_HIGHLIGHT));
      EXPECT_EQ(At(10, 4), BrushColor(flat.SelectedItemBrush()));
    } else {
      EXPECT_EQ(At(10, 4), BrushColor(flat.ToolbarBrush()));
    }
  }

  // Office 11: the band in the menu colour, the bar in the owner colour or hot in the selection,
  // grip dots in its middle half.
  AcquireOffice11Palette();
  TdxBarOffice11Painter office;
  for (bool hot : {false, true}) {
    Resize(100, 40);
    office.PaintSubMenuDragBarFrame(DC(), menu, bar, true, hot, window);
    const COLORREF menuColour = BrushColor(office.SubMenuBackgroundBrush());
    EXPECT_EQ(At(1, 1), menuColour);
    EXPECT_EQ(At(50, 2), menuColour);
    EXPECT_EQ(At(50, 1 + bar + 5 - 1), menuColour);
    TRect caption{2, 3, 98, 1 + bar + 4};
    COLORREF fill = hot ? BrushColor(office.SelectedItemBrush()) : Rgb(Office11Color(E::DragBar));
    EXPECT_EQ(At(caption.left + 3, caption.top + 3), fill) << hot;
    // The dots keep to the middle half.
    TRect dots = InkBounds(caption, fill);
    if (hot) dots = InkBounds(TRect{caption.left + 1, caption.top + 1, caption.right - 1, caption.bottom - 1}, fill);
    ASSERT_LT(dots.left, dots.right) << hot;
    EXPECT_GE(dots.left, caption.left + (caption.right - caption.left) / 4) << hot;
    EXPECT_LE(dots.right, caption.right - (caption.right - caption.left) / 4) << hot;
    if (hot) {
      EXPECT_EQ(At(caption.left, caption.top), Rgb(Office11Color(E::Highlight)));
    }
  }
  ReleaseOffice11Palette();
  Save("drag-bars");
}

// ---------------------------------------------------------------------------------------------
// Edit captions and icons

TEST_F(BarPainterPartsTest, EditCaptionIndentsByLook) {
  TdxBarPainter base;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office;
  struct Case {
    const TdxBarPainter* P;
    Byte PaintType;
    bool Icon;
    TRect Want;  // the caption part's indents
  } cases[] = {
      {&base, 0, true, {0, 0, 4, 0}},   {&base, 0, false, {2, 0, 4, 0}},   {&base, 1, true, {4, 0, 0, 0}},
      {&flat, 0, true, {0, 0, 5, 0}},   {&flat, 0, false, {6, 0, 5, 0}},   {&flat, 1, true, {7, 0, 0, 0}},
      {&office, 0, true, {0, 0, 5, 0}}, {&office, 0, false, {3, 0, 5, 0}}, {&office, 1, true, {8, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto params = Params<TdxBarEditLikeControlDrawParams>();
    params.PaintType = c.PaintType;
    params.ViewStructure = c.Icon ? 3 : 2;
    params.Window.IconAreaSize = 24;
    params.GlyphSize = TSize{16, 16};
    EXPECT_EQ(c.P->EditPartIndents(params, true), c.Want) << int(c.PaintType) << " " << c.Icon;
  }
  // Left indents in menus: 2, the flat caption offset less the icon column, and without icon
  // Office 11's full caption offset.
  auto menu = Params<TdxBarEditLikeControlDrawParams>();
  menu.PaintType = 1;
  menu.Window.IconAreaSize = 24;
  EXPECT_EQ(base.EditCaptionLeftIndent(menu), 2);
  EXPECT_EQ(flat.EditCaptionLeftIndent(menu), 9);
  menu.ViewStructure = 2;
  EXPECT_EQ(office.EditCaptionLeftIndent(menu), 24 + 3 + 6);
}

TEST_F(BarPainterPartsTest, AnEditItemDrawsItsCaptionRightAlignedAndKeepsItsPartsFromTheValue) {
  Resize(160, 22);
  TdxBarFlatPainter flat;
  auto p = Params<TdxBarEditLikeControlDrawParams>();
  p.Caption = "Size";
  p.ViewStructure = 2;
  p.Parts[2] = TRect{0, 0, 60, 22};
  p.Parts[0] = TRect{61, 2, 158, 20};
  Integer saved = SaveDC(DC());
  flat.PaintEditItem(p, TRect{0, 0, 160, 22});
  // What the control draws after it (its frame and value) does not reach the caption.
  FillRect(DC(), &p.Parts[0], GetSysColorBrush(COLOR_WINDOW));
  TRect all{0, 0, 160, 22};
  FillRect(DC(), &all, GetSysColorBrush(COLOR_WINDOW));
  RestoreDC(DC(), saved);
  TRect ink = InkBounds(TRect{0, 0, 60, 22}, At(1, 1));
  ASSERT_LT(ink.left, ink.right);
  // Right-aligned against the right indent (5 in the flat look), in the text colour.
  EXPECT_LE(ink.right, 60 - 5);
  EXPECT_GE(ink.right, 60 - 5 - 2);
  EXPECT_TRUE(Colors(ink).count(Sys(COLOR_BTNTEXT)));
  // The band of the right indent has the item's brush; the rest right of the caption the value's.
  EXPECT_EQ(At(57, 11), BrushColor(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(At(100, 11), Sys(COLOR_WINDOW));

  // A selected entry in an Office 11 menu draws its caption part opaque in the item's brush,
  // framed by the selection.
  AcquireOffice11Palette();
  Resize(160, 22);
  TdxBarOffice11Painter office;
  auto m = p;
  m.DC = DC();
  m.PaintType = 1;
  m.DrawSelected = true;
  m.BackgroundBrush = office.SelectedItemBrush();
  m.Window.DrawBackground = [](HDC DC, const TRect& R) { FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW)); };
  saved = SaveDC(DC());
  office.PaintEditItem(m, TRect{0, 0, 160, 22});
  RestoreDC(DC(), saved);
  EXPECT_EQ(At(0, 0), Rgb(Office11Color(E::Highlight)));
  EXPECT_EQ(At(3, 11), BrushColor(office.SelectedItemBrush()));
  // Not selected, the window draws its own background there.
  Resize(160, 22);
  m.DrawSelected = false;
  saved = SaveDC(DC());
  office.PaintEditItem(m, TRect{0, 0, 160, 22});
  RestoreDC(DC(), saved);
  EXPECT_EQ(At(3, 11), Sys(COLOR_WINDOW));
  ReleaseOffice11Palette();
}

// A selected edit in a menu of the classic looks keeps its caption on the item's own brush: the
// caption stays in the menu's text colour there, readable, not in the selection's text colour.
TEST_F(BarPainterPartsTest, ASelectedMenuEditsCaptionStaysReadableOnTheItemsBrush) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  for (TdxBarPainter* look : std::initializer_list<TdxBarPainter*>{&standard, &enhanced}) {
    Resize(160, 22);
    auto p = Params<TdxBarEditLikeControlDrawParams>();
    p.Caption = "Size";
    p.ViewStructure = 2;
    p.PaintType = 1;
    p.DrawSelected = true;
    p.Window.BackgroundBrush = look->SubMenuBackgroundBrush();
    p.Parts[2] = TRect{0, 0, 60, 22};
    p.Parts[0] = TRect{61, 2, 158, 20};
    Integer saved = SaveDC(DC());
    look->PaintEditItem(p, TRect{0, 0, 160, 22});
    RestoreDC(DC(), saved);
    const COLORREF ground = At(8, 11);
    EXPECT_EQ(ground, BrushColor(look->SubMenuBackgroundBrush()));
    TRect ink = InkBounds(TRect{2, 2, 58, 20}, ground);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_TRUE(Colors(ink).count(Rgb(look->ItemTextColor(p, false, false))));
    EXPECT_FALSE(Colors(ink).count(Sys(COLOR_HIGHLIGHTTEXT)));
  }
}

TEST_F(BarPainterPartsTest, AnEditItemCentresItsIconInTheIconPart) {
  // Glyphs are drawn by the foundation's image units.
  InitializeFoundationUnits();
  struct TStop {
    ~TStop() { FinalizeFoundationUnits(); }
  } stop;
  Resize(100, 22);
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  // The bottom-left pixel names the transparent colour.
  SetPixel(glyph.Canvas()->Handle(), 0, 15, RGB(255, 255, 255));
  TdxBarPainter base;
  auto p = Params<TdxBarEditLikeControlDrawParams>();
  p.ViewStructure = 1;
  p.Glyph = &glyph;
  p.GlyphSize = TSize{16, 16};
  p.Parts[1] = TRect{0, 0, 30, 22};
  Integer saved = SaveDC(DC());
  base.PaintEditItem(p, TRect{0, 0, 100, 22});
  // Clipped out for the rest of the control's drawing.
  TRect all{0, 0, 100, 22};
  FillRect(DC(), &all, GetSysColorBrush(COLOR_WINDOW));
  RestoreDC(DC(), saved);
  TRect red = InkBounds(TRect{0, 0, 30, 22}, At(1, 1));
  // Left indent (30 - 16) div 2 = 7, right indent the caption offset 4: centred in 7 .. 26.
  TRect want{7 + (19 - 16) / 2, 3, 7 + (19 - 16) / 2 + 16, 19};
  EXPECT_EQ(red, want);
  EXPECT_EQ(At(want.left, want.top), Rgb(clRed));
  EXPECT_EQ(At(50, 11), Sys(COLOR_WINDOW));
}

// ---------------------------------------------------------------------------------------------
// Scroll buttons

TEST_F(BarPainterPartsTest, TheBottomScrollButtonHidesTheEdgeOfAPaleRunBelowIt) {
  TdxBarWindowMetrics window;
  window.DrawBackground = [](HDC DC, const TRect& R) { FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW)); };
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TRect neighbour{10, 20, 90, 40};
  for (bool run : {false, true}) {
    Resize(120, 60);
    Integer saved = SaveDC(DC());
    standard.DrawScrollButtonSeparator(DC(), neighbour, run, window);
    // What the menu draws afterwards keeps off the line.
    TRect all{0, 0, 120, 60};
    FillRect(DC(), &all, GetSysColorBrush(COLOR_BTNSHADOW));
    RestoreDC(DC(), saved);
    EXPECT_EQ(At(9, 19), Sys(run ? COLOR_WINDOW : COLOR_BTNSHADOW)) << run;
    EXPECT_EQ(At(90, 19), Sys(run ? COLOR_WINDOW : COLOR_BTNSHADOW)) << run;
    EXPECT_EQ(At(91, 19), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(At(50, 20), Sys(COLOR_BTNSHADOW));
  }
  Resize(120, 60);
  flat.DrawScrollButtonSeparator(DC(), neighbour, true, window);
  EXPECT_EQ(Colors(TRect{0, 0, 120, 60}), std::set<COLORREF>{Rgb(Paper)});
  EXPECT_FALSE(standard.UsesSkinScrollButtons());
}

// The entry hidden under a scroll button: its whole row, past the strip too, takes the window's
// background, and the button's arrow stays on top of it.
TEST_F(BarPainterPartsTest, TheEntryUnderAScrollButtonTakesTheWindowsBackgroundAroundTheArrow) {
  TdxBarWindowMetrics window;
  window.DrawBackground = [](HDC DC, const TRect& R) { FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW)); };
  TdxBarStandardPainter standard;
  struct Case {
    bool Top;
    TRect Strip, Row;
    TPoint Tip;
  } cases[] = {
      // Text size 12: a 3-row triangle centred in the strip, its tip one pixel wide.
      {true, {0, 0, 80, 12}, {0, 0, 80, 20}, {40, 4}},
      {false, {0, 28, 80, 40}, {0, 20, 80, 40}, {40, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Top);
    Resize(80, 60);
    TRect all{0, 0, 80, 60};
    FillRect(DC(), &all, GetSysColorBrush(COLOR_BTNSHADOW));
    standard.DrawScrollButton(DC(), c.Strip, c.Top, 12, true, window);
    standard.DrawScrollNeighbourItem(DC(), c.Row, c.Strip, c.Top, 12, window);
    EXPECT_EQ(At(c.Tip.x, c.Tip.y), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(Count(Sys(COLOR_BTNTEXT), all), 1 + 3 + 5);
    // Outside the strip the row is the window's, below it the canvas is untouched.
    EXPECT_EQ(At(2, c.Top ? 15 : 24), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(78, c.Top ? 19 : 20), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(2, c.Top ? 20 : 19), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(At(2, 50), Sys(COLOR_BTNSHADOW));
  }
}

// ---------------------------------------------------------------------------------------------
// Edit, combo and spin parts

TEST_F(BarPainterPartsTest, EditComboAndColourComboPartsByLook) {
  TdxBarPainter base;
  TdxBarFlatPainter flat;
  const TRect r{0, 0, 150, 22};
  auto params = [&](bool Active) {
    TdxBarColorComboControlDrawParams p;
    p.IconPartWidth = 20;
    p.TextPartWidth = 40;
    p.EditActive = Active;
    return p;
  };
  struct Case {
    const TdxBarPainter* P;
    bool Active;
    TRect Icon, Caption, Value, Button, ColorValue, ColorButton, Custom;
  } cases[] = {
      // Frame margins 2: the button is 11 wide inside them, the value ends a pixel before it;
      // the custom colour button (16 wide) takes the right end, the arrow button moves left of it.
      {&base, false, {0, 0, 20, 22}, {20, 0, 60, 22}, {62, 2, 136, 20}, {137, 2, 148, 20}, {62, 2, 118, 20},
       {119, 2, 130, 20}, {133, 2, 149, 20}},
      // Drawn as active on a toolbar the icon starts inside the frame.
      {&base, true, {2, 0, 22, 22}, {22, 0, 62, 22}, {64, 2, 136, 20}, {137, 2, 148, 20}, {64, 2, 118, 20},
       {119, 2, 130, 20}, {133, 2, 149, 20}},
      {&flat, false, {0, 0, 20, 22}, {20, 0, 60, 22}, {61, 1, 137, 21}, {138, 1, 149, 21}, {61, 1, 119, 21},
       {120, 1, 131, 21}, {133, 2, 149, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " active " << c.Active);
    auto p = params(c.Active);
    c.P->CalculateEditControlParts(p, r);
    EXPECT_EQ(p.Parts[1], c.Icon);
    EXPECT_EQ(p.Parts[2], c.Caption);
    auto combo = p;
    c.P->CalculateComboParts(combo, r);
    EXPECT_EQ(combo.Parts[0], c.Value);
    EXPECT_EQ(combo.Parts[3], c.Button);
    c.P->CalculateColorComboParts(p, r);
    EXPECT_EQ(p.Parts[0], c.ColorValue);
    EXPECT_EQ(p.Parts[3], c.ColorButton);
    EXPECT_EQ(p.Parts[4], c.Custom);
    EXPECT_TRUE(c.P->HasCustomColorButton(p));
    // No look here joins the frame over the custom button.
    TRect frame = p.Parts[0];
    c.P->ExtendOverCustomColorButton(p, frame);
    EXPECT_EQ(frame, p.Parts[0]);
  }
  // Heights for a 13-pixel text: frame and text margins above and below.
  TdxBarStandardPainter standard;
  EXPECT_EQ(base.EditItemHeight(13), 13 + 4 + 4);
  EXPECT_EQ(standard.EditItemHeight(13), 13 + 4 + 2);
  EXPECT_EQ(flat.EditItemHeight(13), 13 + 2 + 4);
}

TEST_F(BarPainterPartsTest, SpinButtonsTakeTheRightEndUnlessTheyWouldTakeHalfTheControl) {
  TdxBarPainter base;
  TdxBarFlatPainter flat;
  // A 20-pixel box: arrows 7 x 4, buttons 7 + 8 - 2 + 4 = 17 wide.
  EXPECT_EQ(base.SpinArrowSize(20), (TSize{7, 4}));
  EXPECT_EQ(base.SpinButtonsWidth(0, TRect{0, 0, 100, 20}), 17);
  struct Case {
    const TdxBarPainter* P;
    Integer ControlWidth;
    TRect Upper, Lower;
    Integer ValueRight;
  } cases[] = {
      {&base, 0, {82, 0, 99, 10}, {82, 10, 99, 20}, 82 - 1 - 2},
      // The flat upper button shares its bottom line with the lower one.
      {&flat, 0, {82, 0, 99, 11}, {82, 10, 99, 20}, 82 - 1 - 1},
      {&base, 38, {100, 0, 100, 20}, {100, 0, 100, 20}, 100 - 1 - 2},
  };
  for (const Case& c : cases) {
    TdxBarEditLikeControlDrawParams p;
    p.ControlWidth = c.ControlWidth;
    p.Parts[0] = TRect{0, 0, 100, 20};
    c.P->LayoutSpinButtons(p, TRect{0, 0, 100, 20});
    EXPECT_EQ(p.Parts[3], c.Upper) << c.P->ClassName() << " " << c.ControlWidth;
    EXPECT_EQ(p.Parts[4], c.Lower) << c.P->ClassName() << " " << c.ControlWidth;
    EXPECT_EQ(p.Parts[0].right, c.ValueRight) << c.P->ClassName() << " " << c.ControlWidth;
  }
}

TEST_F(BarPainterPartsTest, SpinButtonArrowsAreEngravedTrianglesThatMoveWhenPressed) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  const COLORREF text = Sys(COLOR_BTNTEXT);
  struct Case {
    const TdxBarPainter* P;
    Integer Button;
    bool Pressed, Enabled;
    TPoint Apex;  // the triangle's single-pixel tip
  } cases[] = {
      // A 17 x 10 button: 7 x 4 arrow whose base starts at (4, 6) for the upper button.
      {&standard, 1, false, true, {7, 3}},
      {&standard, 2, false, true, {7, 16}},
      {&standard, 1, true, true, {8, 4}},
      {&flat, 1, true, true, {7, 3}},
      {&standard, 1, false, false, {7, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " button " << c.Button << " pressed " << c.Pressed
                                    << " enabled " << c.Enabled);
    Resize(17, 20);
    auto p = Params();
    p.Enabled = c.Enabled;
    p.Pressed = c.Pressed;
    p.HotPartIndex = c.Enabled ? c.Button : -1;
    TRect button = c.Button == 1 ? TRect{0, 0, 17, 10} : TRect{0, 10, 17, 20};
    c.P->PaintSpinButton(p, button, c.Button);
    COLORREF ink = c.Enabled ? text : Sys(COLOR_BTNSHADOW);
    EXPECT_EQ(Count(ink, button), 16);
    EXPECT_EQ(At(c.Apex.x, c.Apex.y), ink);
    EXPECT_NE(At(c.Apex.x - 1, c.Apex.y), ink);
    EXPECT_NE(At(c.Apex.x + 1, c.Apex.y), ink);
    // A disabled arrow has its highlight copy a pixel right and down.
    if (!c.Enabled) {
      EXPECT_EQ(At(11, 7), Sys(COLOR_BTNHIGHLIGHT));
      // Only the copy's base row shows below the shadow triangle.
      EXPECT_EQ(Count(Sys(COLOR_BTNHIGHLIGHT), button), 7);
    }
  }
}

// A look that answers every spin button pressed and moves its arrow to the button's corner.
class TMovedSpinLook : public TdxBarStandardPainter {
public:
  TPoint SpinArrowOrigin(const TdxBarItemControlDrawParams&, const TRect& R, Integer) const override {
    ++Origins;
    return TPoint{R.left + 3, R.top + 8};
  }
  Integer SpinButtonState(const TdxBarItemControlDrawParams&, Integer) const override { return 3; }
  mutable Integer Origins = 0;
};

// A spin button is drawn in the state its look answers and with the arrow where the look puts it.
TEST_F(BarPainterPartsTest, ASpinButtonTakesItsStateAndArrowOriginFromTheLook) {
  TMovedSpinLook look;
  TdxBarStandardPainter standard;
  const TRect button{0, 0, 17, 10};
  auto paint = [&](const TdxBarPainter& P) {
    Resize(17, 10);
    auto p = Params();
    p.Enabled = true;
    p.HotPartIndex = 1;
    P.PaintSpinButton(p, button, 1);
  };
  paint(standard);
  const COLORREF hotCorner = At(0, 0);
  paint(look);
  EXPECT_EQ(look.Origins, 1);
  // The pressed frame's corner, not the hot one's.
  EXPECT_NE(At(0, 0), hotCorner);
  // The upward arrow's base starts at the origin.
  EXPECT_EQ(At(3, 8), Sys(COLOR_BTNTEXT));
  EXPECT_NE(At(2, 8), Sys(COLOR_BTNTEXT));
}

// The two spin buttons of a control show arrows of one size, also in the flat look whose upper
// button reaches a pixel further down than half the control: a triangle w wide at its base,
// ((w + 1) / 2)^2 pixels, w from the control's height.
TEST_F(BarPainterPartsTest, BothSpinButtonsShowArrowsOfOneSize) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  for (const TdxBarPainter* painter : {static_cast<const TdxBarPainter*>(&standard),
                                       static_cast<const TdxBarPainter*>(&flat)}) {
    for (Integer height : {20, 22, 24}) {
      SCOPED_TRACE(testing::Message() << painter->ClassName() << " height " << height);
      auto p = Params<TdxBarEditLikeControlDrawParams>();
      p.Enabled = true;
      p.ControlWidth = 100;
      painter->LayoutSpinButtons(p, TRect{0, 2, 30, 2 + height});
      const Integer w = painter->SpinArrowSize(height).cx;
      for (Integer button : {1, 2}) {
        Resize(40, 30);
        p.DC = DC();
        painter->PaintSpinButton(p, p.Parts[button == 1 ? 3 : 4], button);
        EXPECT_EQ(Count(Sys(COLOR_BTNTEXT), TRect{0, 0, 40, 30}), (w + 1) / 2 * ((w + 1) / 2)) << "button " << button;
      }
    }
  }
}

TEST_F(BarPainterPartsTest, ComboButtonsByLookAndState) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  AcquireOffice11Palette();
  TdxBarOffice11Painter office;
  struct Case {
    const TdxBarPainter* P;
    bool Selected, DroppedDown, Enabled;
    TPoint At;
    COLORREF Want;
    COLORREF Arrow;
  } cases[] = {
      // The classic button: raised when hot, sunken while dropped down.
      {&standard, true, false, true, {10, 2}, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNTEXT)},
      {&standard, true, true, true, {10, 2}, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNTEXT)},
      // Flat: the selection frame one pixel outside, the face in the selection brush; a disabled
      // arrow in the shadow colour.
      {&flat, true, false, true, {9, 1}, Sys(COLOR_HIGHLIGHT), Sys(COLOR_BTNTEXT)},
      {&flat, true, false, true, {12, 5}, BrushColor(flat.SelectedItemBrush()), Sys(COLOR_BTNTEXT)},
      {&flat, false, false, false, {12, 5}, Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW)},
      {&flat, true, true, true, {12, 5}, BrushColor(flat.DownedSelectedItemBrush()), Sys(COLOR_HIGHLIGHTTEXT)},
      // Office 11: the selection gradient inside the selection frame.
      {&office, true, false, true, {9, 1}, Rgb(Office11Color(E::Highlight)), Rgb(Office11Color(E::ItemText))},
      {&office, false, false, false, {12, 5}, Sys(COLOR_BTNFACE), Rgb(Office11Color(E::DisabledText))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " selected " << c.Selected << " dropped "
                                    << c.DroppedDown << " enabled " << c.Enabled);
    Resize(30, 24);
    auto p = Params();
    p.DrawSelected = c.Selected;
    p.DroppedDown = c.DroppedDown;
    p.Enabled = c.Enabled;
    TRect button{10, 2, 21, 22};
    c.P->PaintComboDropDownButton(p, button, 3);
    EXPECT_EQ(At(c.At.x, c.At.y), c.Want);
    // The arrow: 11 wide gives size 11 div 4 + 1 = 3, a triangle of 5, 3 and 1 pixels.
    EXPECT_EQ(Count(c.Arrow, TRect{11, 3, 20, 21}), 9);
  }
  ReleaseOffice11Palette();
  // The colour combo's own button draws its dots.
  Resize(30, 24);
  auto p = Params();
  flat.PaintComboDropDownButton(p, TRect{0, 0, 21, 21}, 4);
  EXPECT_EQ(Count(Sys(COLOR_BTNTEXT), TRect{0, 0, 21, 21}), 27);
}

TEST_F(BarPainterPartsTest, EditValueColoursAndTheValueAreaByLook) {
  TdxBarStandardPainter standard;
  AcquireOffice11Palette();
  TdxBarOffice11Painter office;
  const TColor style = TColor(0x00336699), styleText = TColor(0x00112233);
  struct Case {
    const TdxBarPainter* P;
    bool Enabled, Styled;
    COLORREF Back, Text;
  } cases[] = {
      {&standard, true, false, Sys(COLOR_WINDOW), Sys(COLOR_WINDOWTEXT)},
      {&standard, true, true, Rgb(style), Rgb(styleText)},
      // Disabled: the bar's own background, grey text.
      {&standard, false, true, Sys(COLOR_BTNFACE), Sys(COLOR_GRAYTEXT)},
      {&office, false, false, Sys(COLOR_BTNFACE), Rgb(Office11Color(E::DisabledText))},
      {&office, true, false, Sys(COLOR_WINDOW), Sys(COLOR_WINDOWTEXT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " enabled " << c.Enabled << " styled " << c.Styled);
    Resize(80, 20);
    auto p = Params();
    p.Window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
    p.Enabled = c.Enabled;
    if (c.Styled) {
      p.StyleColor = style;
      p.StyleTextColor = styleText;
    }
    SetTextColor(DC(), 0x00ABCDEF);
    TColor text, back;
    c.P->EditColors(p, text, back);
    EXPECT_EQ(Rgb(back), c.Back);
    EXPECT_EQ(Rgb(text), c.Text);
    // The value is drawn in these colours, clipped to its area.
    const TRect value{10, 2, 70, 18};
    c.P->PaintEditValueArea(p, value, [&](HDC DC, const TRect& R) {
      TRect wide{0, 0, 80, 20};
      (void)R;
      c.P->PaintEditText(DC, wide, "Wide value");
    });
    EXPECT_EQ(At(12, 3), c.Back);
    EXPECT_EQ(At(5, 10), Rgb(Paper));
    EXPECT_EQ(At(75, 10), Rgb(Paper));
    // The text's pixels: in its colour where fully covered, blends of it and the back elsewhere.
    EXPECT_GT(Count(c.Text, value), 5);
    EXPECT_GT((value.right - value.left) * (value.bottom - value.top) - Count(c.Back, value), 40);
    // The DC's colours are the caller's again.
    EXPECT_EQ(GetTextColor(DC()) & 0xFFFFFF, 0x00ABCDEFu);
  }
  ReleaseOffice11Palette();
}

TEST_F(BarPainterPartsTest, Office11EditFramesByState) {
  AcquireOffice11Palette();
  TdxBarOffice11Painter office;
  struct Case {
    bool Selected, Enabled, Active;
    Byte PaintType;
    COLORREF Corner;
  } cases[] = {
      {true, true, false, 0, Rgb(Office11Color(E::Highlight))},
      {false, false, false, 0, Rgb(Office11Color(E::DisabledText))},
      // On a toolbar the window's own background rings the box.
      {false, true, false, 0, Sys(COLOR_WINDOW)},
      {false, true, false, 1, Rgb(Office11Color(E::Owner))},
      {false, false, true, 1, Sys(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.Selected << " enabled " << c.Enabled << " active " << c.Active
                                    << " paint type " << int(c.PaintType));
    Resize(60, 24);
    auto p = Params();
    p.DrawSelected = c.Selected;
    p.Enabled = c.Enabled;
    p.EditActive = c.Active;
    p.PaintType = c.PaintType;
    p.Window.DrawBackground = [](HDC DC, const TRect& R) { FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW)); };
    TRect r{2, 2, 58, 22};
    office.PaintEditFrame(p, r);
    EXPECT_EQ(r, (TRect{3, 3, 57, 21}));
    EXPECT_EQ(At(2, 2), c.Corner);
    EXPECT_EQ(At(30, 12), Rgb(Paper));
  }
  ReleaseOffice11Palette();
}

TEST_F(BarPainterPartsTest, TheClassicLookEngravesItsChevronsTheEnhancedOneDrawsThemPlain) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW), text = Sys(COLOR_BTNTEXT);
  // Horizontal bars: the chevron at position 24 of a mark whose top is 2.
  const TRect mark{20, 2, 31, 38};
  Resize(40, 40);
  standard.DrawExpandChevron(DC(), mark, 24, true);
  EXPECT_EQ(At(23, 3), light);   // (a - 1, 1) starts the light stroke
  EXPECT_EQ(At(24, 3), shadow);  // (a, 1) the shadow one beside it
  EXPECT_EQ(At(26, 5), shadow);  // its corner (a + 2, 3)
  EXPECT_EQ(At(27, 6), light);   // (a + 3, 4) the light lower stroke
  EXPECT_FALSE(Colors(TRect{0, 0, 40, 40}).count(text));
  // Vertical bars: near the right edge W at position 10.
  Resize(40, 40);
  const TRect side{2, 2, 30, 13};
  standard.DrawExpandChevron(DC(), side, 10, false);
  EXPECT_EQ(At(22, 10), shadow);  // (W - 8, a)
  EXPECT_EQ(At(23, 10), light);   // (W - 7, a)
  EXPECT_EQ(At(27, 10), shadow);  // on the way to (W - 2, a - 1)
  EXPECT_EQ(At(28, 10), light);   // on the way to (W - 1, a - 1)
  // The enhanced look: one colour, the text's.
  Resize(40, 40);
  enhanced.DrawExpandChevron(DC(), mark, 24, true);
  std::set<COLORREF> plain = Colors(TRect{0, 0, 40, 40});
  EXPECT_TRUE(plain.count(text));
  EXPECT_FALSE(plain.count(light));
  EXPECT_FALSE(plain.count(shadow));
  // A mark under 17 pixels high draws its chevron a pixel higher; the classic looks never do.
  TdxBarFlatPainter flat;
  for (const TdxBarPainter* p : std::initializer_list<const TdxBarPainter*>{&flat, &enhanced}) {
    bool small = p == &flat;
    Resize(40, 40);
    p->DrawExpandChevron(DC(), TRect{20, 2, 31, 19}, 24, true);
    EXPECT_EQ(At(24, 6), text) << p->ClassName();
    Resize(40, 40);
    p->DrawExpandChevron(DC(), TRect{20, 2, 31, 14}, 24, true);
    EXPECT_EQ(At(24, small ? 5 : 6), text) << p->ClassName();
  }
}

// A floating caption's close button: the classic looks frame the platform's glyph in the caption
// colour; a look of its own built on the bare painter draws nothing there.
TEST_F(BarPainterPartsTest, FloatingCloseButtonsByLook) {
  TdxBarPainter base;
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  struct Case {
    const TdxBarPainter* P;
    const char* Name;
    bool Active;
    COLORREF Corner;
  } cases[] = {{&base, "base", true, Rgb(Paper)},
               {&standard, "standard", true, Sys(COLOR_ACTIVECAPTION)},
               {&standard, "standard-inactive", false, Sys(COLOR_INACTIVECAPTION)},
               {&enhanced, "enhanced", true, Sys(COLOR_ACTIVECAPTION)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Resize(40, 20);
    c.P->PaintFloatingCloseButton(DC(), TRect{2, 2, 18, 16}, 0, c.Active);
    Save(std::string("floating-close-") + c.Name);
    EXPECT_EQ(At(2, 2), c.Corner);
    EXPECT_EQ(At(17, 15), c.Corner);
    // Inside the frame: the glyph, or still the paper.
    EXPECT_EQ(Colors(TRect{3, 3, 17, 15}).count(Rgb(Paper)) == 1, c.P == &base);
    EXPECT_EQ(At(20, 2), Rgb(Paper));
  }
}

TEST_F(BarPainterPartsTest, AFloatingCaptionMarkShowsItsStateInTheFlatLooks) {
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  const TRect mark{2, 2, 17, 17};
  struct Case {
    const TdxBarPainter* P;
    Integer State;
    COLORREF Corner, Inside, Arrow;
  } cases[] = {
      {&enhanced, 0, Rgb(enhanced.FloatingCaptionColor(true)), Rgb(enhanced.FloatingCaptionColor(true)),
       Rgb(enhanced.CaptionButtonColor(0))},
      // The classic looks show no state on the mark.
      {&enhanced, 1, Rgb(enhanced.FloatingCaptionColor(true)), Rgb(enhanced.FloatingCaptionColor(true)),
       Rgb(enhanced.CaptionButtonColor(1))},
      {&flat, 0, Rgb(flat.FloatingCaptionColor(true)), Rgb(flat.FloatingCaptionColor(true)),
       Rgb(flat.CaptionButtonColor(0))},
      {&flat, 1, Sys(COLOR_HIGHLIGHT), BrushColor(flat.SelectedItemBrush()), Rgb(flat.CaptionButtonColor(1))},
      // Its popup open: the border colour, the inside in the connector colour.
      {&flat, 2, BrushColor(dxBarFlatBrush(0)), BrushColor(flat.OwnerConnectorBrush(nullptr)),
       Rgb(flat.CaptionButtonColor(2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " state " << c.State);
    Resize(20, 20);
    c.P->PaintFloatingCaptionMark(DC(), GetSysColorBrush(COLOR_BTNFACE), mark, true, c.State);
    EXPECT_EQ(At(2, 2), c.Corner);
    EXPECT_EQ(At(4, 4), c.Inside);
    // The 7 x 4 triangle: 7, 5, 3 and 1 pixels.
    EXPECT_EQ(Count(c.Arrow, mark), 16);
  }
}

// A flat mark whose popup is open is framed in the border colour and filled with the connector
// colour; the side its popup touches stays open.
TEST_F(BarPainterPartsTest, AFlatMarkWhosePopupIsOpenIsJoinedToIt) {
  TdxBarFlatPainter flat;
  const COLORREF border = BrushColor(dxBarFlatBrush(0)), connector = BrushColor(flat.OwnerConnectorBrush(nullptr));
  ASSERT_NE(border, connector);
  const TRect mark{2, 2, 13, 24};
  TdxBarWindowMetrics window;
  window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
  enum Kind { Toolbar, Caption };
  struct Case {
    const char* Name;
    Kind What;
    bool Horizontal;
    TdxBarDockingStyle Open;
  } cases[] = {{"horizontal toolbar", Toolbar, true, dsBottom},
               {"vertical toolbar", Toolbar, false, dsRight},
               {"floating caption", Caption, true, dsBottom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Resize(20, 30);
    if (c.What == Toolbar)
      flat.DrawMarkBackground(DC(), window, mark, 2, c.Horizontal);
    else
      flat.PaintFloatingCaptionMark(DC(), flat.ToolbarBrush(), mark, true, 2);
    Save(std::string("open-mark-") + c.Name);
    const TRect inside{mark.left + 1, mark.top + 1, mark.right - 1, mark.bottom - 1};
    EXPECT_EQ(Count(Sys(COLOR_HIGHLIGHT), mark), 0);
    // The corners always take the border colour.
    for (TPoint p : {TPoint{mark.left, mark.top}, TPoint{mark.right - 1, mark.top}, TPoint{mark.left, mark.bottom - 1},
                     TPoint{mark.right - 1, mark.bottom - 1}})
      EXPECT_EQ(At(p.x, p.y), border) << p.x << "," << p.y;
    // Along each side between the corners: open (connector) towards the popup, else the border.
    struct Side {
      TdxBarDockingStyle Style;
      TRect Line;
    } sides[] = {{dsTop, TRect{mark.left + 1, mark.top, mark.right - 1, mark.top + 1}},
                 {dsBottom, TRect{mark.left + 1, mark.bottom - 1, mark.right - 1, mark.bottom}},
                 {dsLeft, TRect{mark.left, mark.top + 1, mark.left + 1, mark.bottom - 1}},
                 {dsRight, TRect{mark.right - 1, mark.top + 1, mark.right, mark.bottom - 1}}};
    for (const Side& s : sides) {
      const int n = (s.Line.right - s.Line.left) * (s.Line.bottom - s.Line.top);
      EXPECT_EQ(Count(s.Style == c.Open ? connector : border, s.Line), n) << "side " << int(s.Style);
    }
    // The inside: the connector colour, under the caption mark's arrow.
    const int arrow = c.What == Caption ? 16 : 0;
    EXPECT_EQ(Count(connector, inside), (inside.right - inside.left) * (inside.bottom - inside.top) - arrow);
  }
}

// The arrow of an undivided drop-down points down on a horizontal toolbar, at its right end, and
// right on a vertical toolbar, in the room below the caption.
TEST_F(BarPainterPartsTest, AnInlineDropDownArrowPointsAcrossItsBar) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  struct Case {
    const TdxBarPainter* P;
    Integer PaintType;
    TRect R;
  } cases[] = {{&standard, 0, TRect{2, 2, 62, 24}},
               {&standard, 2, TRect{2, 2, 24, 62}},
               {&flat, 0, TRect{2, 2, 62, 24}},
               {&flat, 2, TRect{2, 2, 24, 62}}};
  const Integer textSize = 18;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " paint type " << c.PaintType);
    Resize(70, 70);
    auto p = Params<TdxBarButtonLikeControlDrawParams>();
    p.PaintType = c.PaintType;
    p.Enabled = p.DropDownEnabled = true;
    p.IsDropDown = true;
    p.DropDownArrowSize = TSize{11, 4};
    p.Window.TextSize = textSize;
    c.P->PaintInlineDropDownArrow(p, c.R);
    Save(std::string("inline-arrow-") + c.P->ClassName() + "-" + std::to_string(c.PaintType));
    const TRect ink = InkBounds(c.R, Rgb(Paper));
    ASSERT_FALSE(IsRectEmpty(&ink));
    const bool vertical = c.PaintType == 2;
    // At the bar's far end of the item.
    if (vertical)
      EXPECT_GE(ink.top, c.R.bottom - textSize);
    else
      EXPECT_GE(ink.left, c.R.right - textSize);
    // Widest at its back, one pixel at its tip.
    const TRect back = vertical ? TRect{ink.left, ink.top, ink.left + 1, ink.bottom}
                                : TRect{ink.left, ink.top, ink.right, ink.top + 1};
    const TRect tip = vertical ? TRect{ink.right - 1, ink.top, ink.right, ink.bottom}
                               : TRect{ink.left, ink.bottom - 1, ink.right, ink.bottom};
    auto inked = [&](const TRect& L) { return (L.right - L.left) * (L.bottom - L.top) - Count(Rgb(Paper), L); };
    EXPECT_EQ(inked(tip), 1);
    EXPECT_GT(inked(back), 1);
  }
}

// The inline arrow of a menu entry takes the selected text colour with its row in the classic
// look and stays dark on the flat look's light selection, open or not; on a horizontal toolbar it
// sits in a strip of half the text size less half the font height at the right end, moved as a
// pressed button's content is.
TEST_F(BarPainterPartsTest, AnInlineDropDownArrowFollowsItsRowAndItsBarsText) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  const Integer textSize = 22;
  struct Case {
    const TdxBarPainter* P;
    Integer PaintType;
    bool Selected, DroppedDown, Down;
    int Ink;           // the arrow's colour
    Integer CentreX;  // the arrow's middle column
  } cases[] = {
      // Menus: the strip is the right end less the text size plus the arrow size (4): 82..100.
      {&standard, 1, false, false, false, COLOR_BTNTEXT, 91},
      {&standard, 1, true, false, false, COLOR_HIGHLIGHTTEXT, 91},
      {&standard, 1, true, true, false, COLOR_HIGHLIGHTTEXT, 91},
      {&flat, 1, true, false, false, COLOR_BTNTEXT, 91},
      {&flat, 1, true, true, false, COLOR_BTNTEXT, 91},
      // Toolbars: 100 - 5 - 11 = 84; the classic look moves a button that is not down by one.
      {&standard, 0, false, false, false, COLOR_BTNTEXT, 93},
      {&standard, 0, false, false, true, COLOR_BTNTEXT, 92},
      {&flat, 0, false, false, false, COLOR_BTNTEXT, 92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " paint type " << c.PaintType << " selected "
                                    << c.Selected << " dropped " << c.DroppedDown << " down " << c.Down);
    Resize(110, 30);
    auto p = Params<TdxBarButtonLikeControlDrawParams>();
    p.PaintType = c.PaintType;
    p.Enabled = p.DropDownEnabled = true;
    p.IsDropDown = true;
    p.DrawSelected = c.Selected;
    p.DroppedDown = c.DroppedDown;
    p.Down = c.Down;
    p.DropDownArrowSize = TSize{11, 4};
    p.Window.TextSize = textSize;
    p.Font = &font;
    const TRect r{0, 2, 100, 24};
    c.P->PaintInlineDropDownArrow(p, r);
    Save(std::string("inline-arrow-row-") + c.P->ClassName() + "-" + std::to_string(c.PaintType) + "-" +
         std::to_string(c.Selected) + std::to_string(c.DroppedDown) + std::to_string(c.Down));
    const TRect ink = InkBounds(TRect{0, 0, 110, 30}, Rgb(Paper));
    ASSERT_FALSE(IsRectEmpty(&ink));
    EXPECT_EQ(Colors(ink).count(Sys(c.Ink)), 1u);
    EXPECT_EQ(Count(Sys(c.Ink), ink) + Count(Rgb(Paper), ink), (ink.right - ink.left) * (ink.bottom - ink.top));
    // A down arrow is as wide on both sides of its middle; a right one of size 4 starts 2 before it.
    if (c.PaintType == 0)
      EXPECT_EQ((ink.left + ink.right - 1) / 2, c.CentreX);
    else
      EXPECT_EQ(ink.left, c.CentreX - 2);
  }
}

// Caption colours asked for by the drawing: a disabled toolbar caption of the classic looks is
// embossed (highlight copy a pixel right and down, shadow on top) although the control asks for
// flat text colours; an in-place sub-item's row writes its caption in the highlight text colour
// on its shadow-coloured row in every look, and the flat look's light selection takes the button
// text colour.
TEST_F(BarPainterPartsTest, CaptionsTakeTheFlatTextColoursOnlyInAFlatLook) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  struct Case {
    const TdxBarPainter* P;
    bool InPlace, Enabled, Selected;
    int Ink;        // the caption's colour
    int Embossed;   // the copy under it; -1: none
  } cases[] = {
      {&standard, false, false, false, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {&enhanced, false, false, false, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {&flat, false, false, false, COLOR_GRAYTEXT, -1},
      {&standard, true, true, false, COLOR_HIGHLIGHTTEXT, -1},
      {&standard, true, true, true, COLOR_HIGHLIGHTTEXT, -1},
      {&flat, true, true, false, COLOR_HIGHLIGHTTEXT, -1},
      {&flat, true, true, true, COLOR_BTNTEXT, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " in place " << c.InPlace << " enabled " << c.Enabled
                                    << " selected " << c.Selected);
    Resize(100, 24);
    const TRect r{0, 0, 100, 24};
    if (c.InPlace) {
      auto p = Params<TdxBarInPlaceSubItemControlDrawParams>();
      p.PaintType = 1;
      p.Enabled = c.Enabled;
      p.DrawSelected = c.Selected;
      p.Caption = "HHHH";
      p.Window.TextSize = 20;
      p.Window.SelectedBrush = c.P->SelectedItemBrush();
      c.P->PaintInPlaceSubItem(p, r);
    } else {
      auto p = Params<TdxBarButtonLikeControlDrawParams>();
      p.PaintType = 0;
      p.Enabled = c.Enabled;
      p.ViewStructure = 2;
      p.IsButton = true;
      // What a button control asks for outside the flat looks: no selected text colours, flat ones.
      p.SelectedTextColors = false;
      p.FlatTextColors = true;
      p.Caption = "HHHH";
      p.Window.TextSize = 20;
      c.P->PaintButtonItem(p, r);
    }
    Save(std::string("caption-colours-") + c.P->ClassName() + "-" + std::to_string(c.InPlace) +
         std::to_string(c.Enabled) + std::to_string(c.Selected));
    // The caption's four stems, 60 pixels in from the left: well clear of any frame or arrow.
    const TRect text{2, 2, 60, 22};
    EXPECT_GT(Count(Sys(c.Ink), text), 20);
    // The copy under the caption shows at the stems' right edges only.
    if (c.Embossed >= 0) {
      EXPECT_GT(Count(Sys(c.Embossed), text), 8);
    }
    const COLORREF under = Sys(c.Embossed >= 0 ? c.Embossed : c.Ink);
    for (int other : {COLOR_GRAYTEXT, COLOR_BTNHIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNTEXT})
      if (Sys(other) != Sys(c.Ink) && Sys(other) != under) {
        EXPECT_EQ(Count(Sys(other), text), 0) << "colour index " << other;
      }
  }
}

// An in-place sub-item's arrow lies in the strip its row keeps for it (the text size at the right
// end), in the look's own colour whatever the item's style says.
TEST_F(BarPainterPartsTest, AnInPlaceSubItemsArrowSitsInItsOwnStrip) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  struct Case {
    const TdxBarPainter* P;
    bool Expanded;
  } cases[] = {{&standard, false}, {&standard, true}, {&flat, false}, {&flat, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " expanded " << c.Expanded);
    Resize(120, 24);
    auto p = Params<TdxBarInPlaceSubItemControlDrawParams>();
    p.PaintType = 1;
    p.Enabled = true;
    p.Expanded = c.Expanded;
    p.Caption = "Ab";
    p.StyleTextColor = clRed;
    p.DropDownArrowSize = TSize{11, 4};
    p.Window.TextSize = 20;
    c.P->PaintInPlaceSubItem(p, TRect{0, 0, 120, 23});
    Save(std::string("in-place-arrow-") + c.P->ClassName() + "-" + std::to_string(c.Expanded));
    const TRect ink = InkBounds(TRect{60, 0, 120, 22}, Sys(COLOR_BTNSHADOW));
    ASSERT_FALSE(IsRectEmpty(&ink));
    // The strip is 100..120, its middle column 110.
    if (c.Expanded)
      EXPECT_EQ((ink.left + ink.right - 1) / 2, 110);
    else
      EXPECT_EQ(ink.left, 110 - 2);
    EXPECT_EQ(Count(Rgb(clRed), TRect{60, 0, 120, 22}), 0);
  }
}

// A static item's caption without an image stands a quarter of the text size in from the left
// edge, 2 pixels in from the right edge, or centred.
TEST_F(BarPainterPartsTest, AStaticCaptionWithoutImageKeepsOffItsEdge) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  const TRect r{4, 4, 104, 26};
  const Integer textSize = 20;
  struct Case {
    const TdxBarPainter* P;
    TAlignment Alignment;
  } cases[] = {{&standard, taLeftJustify}, {&standard, taRightJustify}, {&standard, taCenter},
               {&flat, taLeftJustify},     {&flat, taRightJustify},     {&flat, taCenter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " alignment " << int(c.Alignment));
    Resize(110, 30);
    auto p = Params<TdxBarStaticLikeControlDrawParams>();
    p.IsStatic = true;
    p.Enabled = true;
    p.ViewStructure = 2;
    p.Alignment = c.Alignment;
    p.Caption = "HIH";
    p.Window.TextSize = textSize;
    p.BackgroundBrush = GetSysColorBrush(COLOR_WINDOW);
    c.P->PaintStaticItem(p, r);
    Save(std::string("static-caption-") + c.P->ClassName() + "-" + std::to_string(int(c.Alignment)));
    const TRect ink = InkBounds(r, Sys(COLOR_WINDOW));
    ASSERT_FALSE(IsRectEmpty(&ink));
    // "H" and "I" start and end on their stems (a pixel of bearing at most).
    if (c.Alignment == taLeftJustify) {
      EXPECT_GE(ink.left, r.left + textSize / 4);
      EXPECT_LE(ink.left, r.left + textSize / 4 + 1);
    } else if (c.Alignment == taRightJustify) {
      EXPECT_LE(ink.right, r.right - 2);
      EXPECT_GE(ink.right, r.right - 3);
    } else {
      EXPECT_LE(std::abs((ink.left - r.left) - (r.right - ink.right)), 2);
    }
  }
}

}  // namespace painter_parts

