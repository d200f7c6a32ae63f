// The bar painters: which look a manager's style gives, the metrics items are measured with, and
// the pixels of captions, check marks, buttons, statics, progress bars and docks in each look.
#include "controls/bars/BarsTestUtil.h"
#include "ImgList.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"
#include "dxOffice11.h"
#include "cxLookAndFeels.h"

#include "StdCtl.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <algorithm>
#include <memory>
#include <set>

namespace {

namespace E = dxOffice11Entry;

COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
COLORREF Sys(int Index) { return GetSysColor(Index) & 0xFFFFFF; }

class BarPaintersTest : public TBarsTest {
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
  void Resize(int W, int H, TColor Fill = clWhite) {
    Bitmap->SetSize(W, H);
    Bitmap->Canvas()->Brush()->SetColor(Fill);
    Bitmap->Canvas()->FillRect(TRect{0, 0, W, H});
    Bitmap->Canvas()->Font()->SetName("Tahoma");
    Bitmap->Canvas()->Font()->SetSize(8);
  }
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  COLORREF At(int X, int Y) { return GetPixel(DC(), X, Y) & 0xFFFFFF; }
  // The colours met in a rectangle.
  std::set<COLORREF> Colors(const TRect& R) {
    std::set<COLORREF> s;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) s.insert(At(x, y));
    return s;
  }
  // The leftmost column holding the colour; -1 when none.
  int LeftmostOf(COLORREF C, const TRect& R) {
    for (int x = R.left; x < R.right; ++x)
      for (int y = R.top; y < R.bottom; ++y)
        if (At(x, y) == C) return x;
    return -1;
  }
  template <class T = TdxBarItemControlDrawParams>
  T Params() {
    T p;
    p.DC = DC();
    p.Window.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
    return p;
  }
  std::unique_ptr<TBitmap> Bitmap;
};

TEST_F(BarPaintersTest, ManagerStylesChooseTheirLook) {
  auto* form = new TForm(nullptr);
  auto* m = new TdxBarManager(form);
  struct Case {
    TdxBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
    bool Skin;
    const char* Want;
  } cases[] = {
      {bmsStandard, lfStandard, false, "standard"},  {bmsEnhanced, lfStandard, false, "enhanced"},
      {bmsFlat, lfStandard, false, "flat"},           {bmsOffice11, lfStandard, false, "office11"},
      {bmsXP, lfStandard, false, "enhanced"},         // no theme class opens here
      {bmsUseLookAndFeel, lfFlat, false, "enhanced"}, {bmsUseLookAndFeel, lfStandard, false, "standard"},
      {bmsUseLookAndFeel, lfUltraFlat, false, "flat"}, {bmsUseLookAndFeel, lfOffice11, false, "office11"},
  };
  auto name = [](TdxBarPainter* p) -> String {
    if (dynamic_cast<TdxBarSkinnedPainter*>(p)) return "skinned";
    if (dynamic_cast<TdxBarOffice11Painter*>(p)) return "office11";
    if (dynamic_cast<TdxBarFlatPainter*>(p)) return "flat";
    if (dynamic_cast<TdxBarEnhancedPainter*>(p)) return "enhanced";
    if (dynamic_cast<TdxBarStandardPainter*>(p)) return "standard";
    return "none";
  };
  for (const Case& c : cases) {
    m->LookAndFeel()->SetKind(c.Kind);
    m->SetStyle(c.Style);
    // The painter is made anew by the style change.
    EXPECT_EQ(name(m->Painter()), c.Want) << int(c.Style) << " " << int(c.Kind);
  }
  std::unique_ptr<TdxBarPainter> other(CreateBarPainter(5));
  EXPECT_EQ(name(other.get()), "standard");

  // Drop-down arrows: the manager's width made odd, doubled with large icons.
  m->SetStyle(bmsEnhanced);
  EXPECT_EQ(m->Painter()->DropDownArrowWidth(m), 11);
  m->SetLargeIcons(true);
  EXPECT_EQ(m->Painter()->DropDownArrowWidth(m), 23);
  EXPECT_FALSE(TdxBarStandardPainter().OffersCustomizeMark());
  EXPECT_TRUE(TdxBarEnhancedPainter().OffersCustomizeMark());
  delete form;
}

TEST_F(BarPaintersTest, DisabledCaptionsAreEmbossedUnlessSelected) {
  TdxBarStandardPainter p;
  auto params = Params();
  // A background unlike both embossing colours.
  const TColor fill = TColor(0x00A05000);
  Resize(120, 60, fill);
  TRect r{4, 4, 100, 24};
  p.DrawItemText(params, DC(), DT_SINGLELINE, false, false, false, false, false, 0, r, "File");
  int shadow = LeftmostOf(Sys(COLOR_BTNSHADOW), r), light = LeftmostOf(Sys(COLOR_BTNHIGHLIGHT), r);
  ASSERT_GE(shadow, 0);
  // The highlight copy lies one pixel right and down, under the shadow.
  EXPECT_EQ(light, shadow + 1);

  Resize(120, 60, fill);
  p.DrawItemText(params, DC(), DT_SINGLELINE, false, false, false, true, false, 0, r, "File");
  std::set<COLORREF> c = Colors(r);
  EXPECT_TRUE(c.count(Sys(COLOR_GRAYTEXT)));
  EXPECT_FALSE(c.count(Sys(COLOR_BTNHIGHLIGHT)));
  EXPECT_FALSE(c.count(Sys(COLOR_BTNSHADOW)));
}

TEST_F(BarPaintersTest, VerticalCaptionsUnderlineTheirAccelerator) {
  TdxBarStandardPainter p;
  auto params = Params();
  Resize(40, 100);
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfEscapement = 2700;
  lf.lfOrientation = 2700;
  strcpy(lf.lfFaceName, "Tahoma");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(DC(), f);
  TRect r{0, 0, 24, 100};
  p.DrawItemText(params, DC(), DT_SINGLELINE, false, false, true, false, true, 0, r, "&File");
  TEXTMETRIC tm{};
  GetTextMetrics(DC(), &tm);
  SIZE ext{}, fw{};
  GetTextExtentPoint32(DC(), "File", 4, &ext);
  GetTextExtentPoint32(DC(), "F", 1, &fw);
  SelectObject(DC(), old);
  DeleteObject(f);
  int x = (r.left + r.right - ext.cy) / 2 + tm.tmDescent - 2;
  // The underline: a one-pixel column as long as the "F", from the top of the text.
  for (int y = 0; y < fw.cx; ++y) EXPECT_EQ(At(x, y), Rgb(clBlack)) << y;
  EXPECT_NE(At(x, fw.cx + 2), Rgb(clBlack));
  // The text itself lies beside it.
  EXPECT_TRUE(Colors(TRect{x + 1, 0, 24, ext.cx}).count(Rgb(clBlack)));
}

TEST_F(BarPaintersTest, MenuDescriptionsTakeTwoLinesAtMost) {
  TdxBarStandardPainter p;
  Resize(200, 80);
  auto params = Params();
  params.Caption = "Convert";
  params.ShowDescriptions = true;
  params.Window.TextSize = 70;
  params.Description =
      "Converts every clip of the list into the chosen format and writes each result beside its source file "
      "unless another folder was picked before";
  TRect r{0, 0, 200, 70};
  p.DrawMenuCaption(params, r);
  SIZE t{};
  GetTextExtentPoint32(DC(), "Wg", 2, &t);
  int top = r.bottom - ((70 - 3 * t.cy) / 4) * 2 - 2 * t.cy;
  auto rowHasInk = [&](int y0, int y1) { return Colors(TRect{0, y0, 200, y1}).size() > 1; };
  EXPECT_TRUE(rowHasInk(top, top + t.cy));
  EXPECT_TRUE(rowHasInk(top + t.cy, top + 2 * t.cy));
  // Nothing below the second line, nothing right of the text-size margin.
  EXPECT_FALSE(rowHasInk(top + 2 * t.cy + 1, 80));
  EXPECT_EQ(Colors(TRect{200 - 70 + 1, top, 200, top + 2 * t.cy}).size(), 1u);
  // The second line is cut with an ellipsis: its last ink lies close to the margin.
  int last = -1;
  for (int x = 0; x < 200; ++x)
    if (Colors(TRect{x, top + t.cy, x + 1, top + 2 * t.cy}).size() > 1) last = x;
  EXPECT_GT(last, 200 - 70 - 12);
}

// The caption above a description is drawn bold: more ink and wider than the same caption alone.
TEST_F(BarPaintersTest, ACaptionAboveADescriptionIsBold) {
  TdxBarStandardPainter p;
  auto ink = [&](bool Described, Integer& Right) {
    Resize(200, 80);
    auto params = Params();
    params.Caption = "Convert the clips";
    params.ShowDescriptions = Described;
    params.Window.TextSize = 70;
    params.Description = "Writes each result beside its source";
    p.DrawMenuCaption(params, TRect{0, 0, 200, 70});
    SIZE t{};
    GetTextExtentPoint32(DC(), "Wg", 2, &t);
    // Above the description, or the whole row without one.
    const int bottom = Described ? 70 - ((70 - 3 * t.cy) / 4) * 2 - 2 * t.cy : 70;
    Integer n = 0;
    Right = -1;
    for (int y = 0; y < bottom; ++y)
      for (int x = 0; x < 200; ++x)
        if (At(x, y) == Rgb(clBlack)) {
          ++n;
          Right = std::max<Integer>(Right, x);
        }
    return n;
  };
  Integer plainRight = 0, boldRight = 0;
  const Integer plain = ink(false, plainRight), bold = ink(true, boldRight);
  EXPECT_GT(plain, 0);
  EXPECT_GT(bold, plain * 6 / 5);
  EXPECT_GT(boldRight, plainRight);
}

TEST_F(BarPaintersTest, CheckMarksAreDrawnStrokeByStroke) {
  TdxBarStandardPainter p;
  auto params = Params();
  TFont big;
  big.SetSize(16);
  params.Font = &big;
  TRect r{10, 10, 50, 40};
  p.DrawCenteredCheckMark(params, DC(), r, 1, true);
  int s = 2, x = (r.left + r.right - 9 * s) / 2, y = (r.top + r.bottom - 7 * s) / 2;
  // At the middle of the first leg the eight strokes lie one below the other.
  int cx = x + 2 * s, top = y + 3 * s;
  std::vector<COLORREF> want = {0xC0C0C0, 0xC0C0C0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF};
  std::vector<COLORREF> got;
  for (int k = 0; k < 8; ++k) got.push_back(At(cx, top + k));
  EXPECT_EQ(got, want);
  // Not down, or another kind: nothing.
  Resize(120, 60);
  p.DrawCenteredCheckMark(params, DC(), r, 1, false);
  p.DrawCenteredCheckMark(params, DC(), r, 0, true);
  EXPECT_EQ(Colors(r).size(), 1u);
}

// Each ring of a border in the button colours: the left edge's colours from the outside in, the
// right edge's likewise. A bump is a raised ring around a sunken one.
TEST_F(BarPaintersTest, StaticBordersTakeTheirWidth) {
  TdxBarStandardPainter p;
  auto params = Params<TdxBarStaticLikeControlDrawParams>();
  const int light = COLOR_BTNHIGHLIGHT, dark = COLOR_BTNSHADOW;
  struct Case {
    TdxBarStaticBorderStyle Style;
    int Width;
    std::vector<int> Left, Right;
  } cases[] = {{sbsNone, 0, {}, {}},
               {sbsLowered, 1, {dark}, {light}},
               {sbsRaised, 1, {light}, {dark}},
               {sbsEtched, 2, {dark, light}, {light, dark}},
               {sbsBump, 2, {light, dark}, {dark, light}}};
  for (const Case& c : cases) {
    params.BorderStyle = c.Style;
    TRect r{10, 10, 60, 30};
    p.PaintStaticBorder(params, r);
    EXPECT_EQ(r, (TRect{10 + c.Width, 10 + c.Width, 60 - c.Width, 30 - c.Width})) << int(c.Style);
    std::vector<int> left, right;
    for (int k = 0; k < c.Width; ++k) {
      left.push_back(At(10 + k, 20) == (GetSysColor(light) & 0xFFFFFF) ? light : At(10 + k, 20) == (GetSysColor(dark) & 0xFFFFFF) ? dark : -1);
      right.push_back(At(59 - k, 20) == (GetSysColor(light) & 0xFFFFFF) ? light : At(59 - k, 20) == (GetSysColor(dark) & 0xFFFFFF) ? dark : -1);
    }
    EXPECT_EQ(left, c.Left) << int(c.Style);
    EXPECT_EQ(right, c.Right) << int(c.Style);
  }
}

TEST_F(BarPaintersTest, ProgressBarsFillOnlyAValidRange) {
  struct Case {
    int Min, Max, Position;
    bool Filled;
  } cases[] = {{0, 100, 0, false}, {0, 100, 50, true}, {5, 5, 5, false}, {10, 0, 5, false}, {0, 100, 250, true}};
  for (TdxBarPainter* p : {static_cast<TdxBarPainter*>(new TdxBarStandardPainter),
                           static_cast<TdxBarPainter*>(new TdxBarSkinnedPainter)}) {
    for (const Case& c : cases) {
      Resize(120, 60);
      auto params = Params<TdxBarProgressControlDrawParams>();
      params.Min = c.Min, params.Max = c.Max, params.Position = c.Position;
      p->PaintProgressBar(params, TRect{0, 0, 100, 20});
      EXPECT_EQ(Colors(TRect{0, 0, 100, 20}).count(Rgb(p->ProgressBarColor())) > 0, c.Filled)
          << c.Min << ".." << c.Max << " at " << c.Position;
    }
    delete p;
  }
}

// A look that counts the pieces of a progress bar's fill and paints the blocks in its own colour.
class TBlockCountingPainter : public TdxBarStandardPainter {
public:
  void FillProgressBarPart(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const override {
    ++Parts;
    TdxBarStandardPainter::FillProgressBarPart(P, R, Brush);
  }
  void PaintProgressBarFill(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH Brush) const override {
    HBRUSH own = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(P.DC, &R, own);
    DeleteObject(own);
    (void)Brush;
  }
  mutable int Parts = 0;
};

// A progress bar that is not smooth fills in blocks two thirds of its thickness long with 2-pixel
// gaps, the last block ending at the filled length, through the look's block painting; a smooth
// one fills its length once. A vertical bar runs down from its top.
TEST_F(BarPaintersTest, ProgressBarsFillInBlocksUnlessSmooth) {
  for (bool vertical : {false, true})
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(std::string(vertical ? "vertical" : "horizontal") + (smooth ? " smooth" : " blocks"));
      Resize(200, 200);
      TBlockCountingPainter p;
      auto params = Params<TdxBarProgressControlDrawParams>();
      params.Min = 0, params.Max = 100, params.Position = 50;
      params.Smooth = smooth;
      params.BarThickness = 14;
      params.BarColor = TColor(0x0000FF);
      params.PaintType = vertical ? 2 : 0;
      const TRect r = vertical ? TRect{10, 10, 26, 160} : TRect{10, 10, 160, 26};
      p.PaintProgressBar(params, r);
      // Inside the sunken edge: 148 long and 12 thick, half of it filled.
      const int length = 148 / 2, block = MulDiv(12, 2, 3);
      std::vector<std::pair<int, int>> runs;  // offset from the fill's start, length
      COLORREF want = smooth ? Rgb(params.BarColor) : RGB(0, 160, 0);
      for (int i = 0; i < 148; ++i) {
        COLORREF c = vertical ? At(18, 11 + i) : At(11 + i, 18);
        if (c != want) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == i)
          ++runs.back().second;
        else
          runs.push_back({i, 1});
      }
      if (smooth) {
        EXPECT_EQ(p.Parts, 1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0], std::make_pair(0, length));
        continue;
      }
      EXPECT_EQ(p.Parts, 0);
      ASSERT_EQ(static_cast<int>(runs.size()), (length + block + 1) / (block + 2));
      for (size_t k = 0; k < runs.size(); ++k) {
        const int at = static_cast<int>(k) * (block + 2);
        EXPECT_EQ(runs[k], std::make_pair(at, std::min(block, length - at))) << k;
      }
    }
}

// A look that moves its menu captions: its caption cell is where a menu entry writes its caption.
class TFarCaptionPainter : public TdxBarFlatPainter {
public:
  TRect MenuCaptionCellRect(const TdxBarItemControlDrawParams& P, const TRect& R) const override {
    TRect r = TdxBarFlatPainter::MenuCaptionCellRect(P, R);
    r.left += 50;
    return r;
  }
};

TEST_F(BarPaintersTest, AMenuEntryWritesItsCaptionInTheCaptionCellOfItsLook) {
  struct Case {
    const char* What;
    TdxBarPainter* Painter;
    int From;
  } cases[] = {{"flat", new TdxBarFlatPainter, 0}, {"moved", new TFarCaptionPainter, 50}};
  std::vector<int> firstInk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Resize(200, 30);
    auto params = Params<TdxBarButtonLikeControlDrawParams>();
    params.PaintType = 1;
    params.Enabled = true;
    params.Caption = "Open";
    params.Window.IconAreaSize = 20;
    TRect r{0, 0, 200, 22};
    params.PartRects[0] = params.PartRects[1] = r;
    c.Painter->PaintButtonItem(params, r);
    int ink = -1;
    for (int x = 0; x < 200 && ink < 0; ++x)
      for (int y = 0; y < 22; ++y)
        if (At(x, y) == Sys(COLOR_BTNTEXT) || At(x, y) == Sys(COLOR_MENUTEXT)) {
          ink = x;
          break;
        }
    ASSERT_GE(ink, 0);
    firstInk.push_back(ink);
    delete c.Painter;
  }
  EXPECT_EQ(firstInk[1] - firstInk[0], 50);
}

TEST_F(BarPaintersTest, ADownStandardButtonShowsTheDitherOnASunkenEdge) {
  TdxBarStandardPainter p;
  auto params = Params<TdxBarButtonLikeControlDrawParams>();
  params.Down = true;
  params.ViewStructure = 1;
  TRect r{0, 0, 23, 22};
  params.PartRects[0] = params.PartRects[1] = r;
  p.PaintButtonItem(params, r);
  // The glyph area (1 in from the edge) carries the two-colour pattern.
  std::set<COLORREF> inside = Colors(TRect{3, 3, 20, 19});
  EXPECT_TRUE(inside.count(Sys(COLOR_BTNFACE)));
  EXPECT_TRUE(inside.count(Sys(COLOR_BTNHIGHLIGHT)));
  // A sunken edge: shadow on top and left, highlight at the bottom and right.
  EXPECT_EQ(At(5, 1), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(1, 5), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(5, 20), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(21, 5), Sys(COLOR_BTNHIGHLIGHT));
  // Hot and not down: a raised edge on the item brush.
  Resize(120, 60);
  params.Down = false;
  params.DrawSelected = true;
  p.PaintButtonItem(params, r);
  EXPECT_EQ(At(5, 1), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(5, 20), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(Colors(TRect{3, 3, 20, 19}), std::set<COLORREF>{Sys(COLOR_BTNFACE)});
}

// A button whose item style gives it a colour of its own keeps that colour up to the ring round its
// glyph: the ring is filled like the glyph area, not with the bar's background.
TEST_F(BarPaintersTest, AButtonsOwnColourReachesTheRingRoundItsGlyph) {
  const COLORREF own = RGB(255, 220, 120);
  HBRUSH brush = CreateSolidBrush(own);
  struct Case {
    const char* What;
    std::shared_ptr<TdxBarPainter> Painter;
  } cases[] = {{"standard", std::make_shared<TdxBarStandardPainter>()},
               {"enhanced", std::make_shared<TdxBarEnhancedPainter>()},
               {"flat", std::make_shared<TdxBarFlatPainter>()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Resize(40, 30, clWhite);
    auto params = Params<TdxBarButtonLikeControlDrawParams>();
    params.ViewStructure = 1;
    params.IsButton = true;
    params.BackgroundBrush = brush;
    const TRect r{2, 2, 25, 24};
    params.PartRects[0] = params.PartRects[1] = r;
    c.Painter->PaintButtonItem(params, r);
    // The glyph area, ring included, lies one pixel inside the button.
    EXPECT_EQ(Colors(TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), std::set<COLORREF>{own});
  }
  DeleteObject(brush);
}

// A checked menu entry that cannot be used keeps its check cell on the menu's own background when
// the keyboard reaches it; a usable one shows its down-and-selected brush there. Neither shows the
// selection.
TEST_F(BarPaintersTest, ADisabledCheckedMenuEntryKeepsItsCheckCellOutOfTheSelection) {
  const COLORREF menu = RGB(250, 240, 200);
  HBRUSH menuBrush = CreateSolidBrush(menu);
  auto colourOf = [](HBRUSH B) {
    LOGBRUSH lb{};
    GetObject(B, sizeof(lb), &lb);
    return lb.lbColor & 0xFFFFFF;
  };
  for (auto painter : {std::shared_ptr<TdxBarPainter>(new TdxBarStandardPainter),
                       std::shared_ptr<TdxBarPainter>(new TdxBarEnhancedPainter)}) {
    struct Case {
      bool Enabled;
      COLORREF Cell;
    } cases[] = {{false, menu}, {true, colourOf(painter->DownedSelectedItemBrush())}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Enabled ? "enabled" : "disabled");
      Resize(120, 30, clWhite);
      auto params = Params<TdxBarButtonLikeControlDrawParams>();
      params.Window.BackgroundBrush = menuBrush;
      params.PaintType = 1;
      params.Caption = "Loop";
      params.ViewStructure = 3;
      params.IsButton = true;
      params.Down = true;
      params.CheckMarkMode = true;
      params.DrawSelected = true;
      params.Enabled = c.Enabled;
      params.Window.IconAreaSize = 22;
      params.Window.TextSize = 22;
      const TRect entry{0, 2, 110, 24};
      params.PartRects[0] = params.PartRects[1] = entry;
      painter->PaintButtonItem(params, entry);
      // Inside the cell's sunken edge, above and left of the check mark.
      const TRect cell = painter->MenuIconCellRect(entry, 22);
      EXPECT_EQ(Colors(TRect{cell.left + 2, cell.top + 2, cell.left + 5, cell.top + 5}), std::set<COLORREF>{c.Cell});
    }
  }
  DeleteObject(menuBrush);
}

TEST_F(BarPaintersTest, FlatFramesJoinTheirMenuAndFollowHighContrast) {
  TdxBarFlatPainter p;
  TRect r{10, 10, 40, 30};
  COLORREF border = Rgb(TdxBarManager::GetFlatBorderColor());
  p.PaintOwnerJoinedFrame(DC(), r, dsBottom);
  EXPECT_EQ(At(20, 10), border);
  EXPECT_EQ(At(10, 20), border);
  // Open towards the menu below: the bottom edge is not framed between the corners.
  EXPECT_NE(At(20, 29), border);
  EXPECT_EQ(At(10, 29), border);

  EXPECT_EQ(Rgb(p.SelectionFrameColor()), Sys(COLOR_HIGHLIGHT));
  INT index = COLOR_BTNFACE;
  COLORREF old = GetSysColor(COLOR_BTNFACE), black = 0;
  SetSysColors(1, &index, &black);
  EXPECT_EQ(Rgb(p.SelectionFrameColor()), Sys(COLOR_HIGHLIGHTTEXT));
  SetSysColors(1, &index, &old);
}

TEST_F(BarPaintersTest, Office11DocksBarsAndPressedColours) {
  TdxBarOffice11Painter p;
  Resize(60, 20);
  struct Case {
    TdxBarDockingStyle Docking;
    int LeftEntry, RightEntry;
  } cases[] = {{dsLeft, E::DockLight, E::DockLight}, {dsRight, E::DockDark, E::DockDark},
               {dsTop, E::DockLight, E::DockDark}, {dsBottom, E::DockLight, E::DockDark}};
  for (const Case& c : cases) {
    p.PaintDockBackground(DC(), TRect{0, 0, 60, 20}, c.Docking);
    EXPECT_EQ(At(0, 5), Rgb(Office11Color(c.LeftEntry))) << int(c.Docking);
    EXPECT_EQ(At(59, 5), Rgb(Office11Color(c.RightEntry))) << int(c.Docking);
  }

  // A docked toolbar gets cut corners; a main menu none, only dock-coloured ends.
  TRect dock{0, 0, 60, 20}, bar{5, 2, 55, 18};
  for (bool mainMenu : {false, true}) {
    p.PaintDockBackground(DC(), dock, dsTop);
    p.PaintBarBackground(DC(), bar, dsTop, mainMenu);
    p.PaintDockedBarFrame(DC(), p.ToolbarBrush(), bar, dock, dsTop, mainMenu, false);
    COLORREF dockHere = Rgb(GradientColorAt(dock, 54, Office11Color(E::DockLight), Office11Color(E::DockDark),
                                            TcxGradientDirection::Horizontal));
    if (mainMenu) {
      EXPECT_EQ(At(54, 10), Sys(COLOR_BTNFACE));  // the body keeps the main menu's face
      EXPECT_EQ(At(54, 17), dockHere);             // its end strip takes the dock
    } else {
      EXPECT_EQ(At(54, 17), dockHere);  // the bottom-right corner is cut
      EXPECT_EQ(At(30, 17), Rgb(Office11Color(E::BarBorder)));
    }
  }

  // Without a pressed gradient of its own the scheme shows the down colour.
  TColor from, to;
  p.SelectionColors(nullptr, true, false, from, to);
  if (Office11Color(E::PressedLight) == Office11Color(E::PressedDark)) {
    EXPECT_EQ(from, Office11Color(E::Down));
    EXPECT_EQ(to, Office11Color(E::Down));
  }
  p.SelectionColors(nullptr, false, true, from, to);
  EXPECT_EQ(from, Office11Color(E::SelectionLight));
}

TEST_F(BarPaintersTest, MarksOfferCustomizingOnlyInTheLooksThatHaveIt) {
  struct Case {
    TdxBarPainter* Painter;
    bool Triangle;
  } cases[] = {{new TdxBarStandardPainter, false}, {new TdxBarEnhancedPainter, true}, {new TdxBarFlatPainter, true}};
  for (const Case& c : cases) {
    for (bool hidden : {false, true}) {
      Resize(40, 40);
      TRect mark{20, 2, 31, 38};  // at the right end of a horizontal bar
      c.Painter->DrawMarkGlyph(DC(), mark, true, hidden, 0);
      // The triangle sits near the mark's bottom, the chevrons near its top.
      bool triangle = Colors(TRect{mark.left, mark.bottom - 8, mark.right, mark.bottom}).count(Sys(COLOR_BTNTEXT)) > 0;
      // Plain chevrons in the text colour, or the classic engraved ones in highlight and shadow.
      std::set<COLORREF> top = Colors(TRect{mark.left, mark.top, mark.right, mark.top + 12});
      bool chevrons = top.count(Sys(COLOR_BTNTEXT)) || (top.count(Sys(COLOR_BTNSHADOW)) && top.count(Sys(COLOR_BTNHIGHLIGHT)));
      EXPECT_EQ(triangle, c.Triangle) << hidden;
      EXPECT_EQ(chevrons, hidden);
    }
    delete c.Painter;
  }
}

// On a pure white button face the flat look draws a selected mark's arrow in the face colour; the
// other states and the other looks keep the text colour.
TEST_F(BarPaintersTest, AFlatMarksArrowTakesTheFaceColourWhenSelectedOnWhite) {
  TdxBarFlatPainter flat;
  TdxBarEnhancedPainter enhanced;
  INT index = COLOR_BTNFACE;
  COLORREF old = GetSysColor(COLOR_BTNFACE), white = RGB(255, 255, 255);
  SetSysColors(1, &index, &white);
  struct Case {
    TdxBarPainter* Painter;
    Integer State;
    Integer Colour;
  } cases[] = {{&flat, 1, COLOR_BTNFACE}, {&flat, 0, COLOR_BTNTEXT}, {&flat, 2, COLOR_BTNTEXT},
               {&enhanced, 1, COLOR_BTNTEXT}};
  for (const Case& c : cases) {
    Resize(40, 40, clFuchsia);
    TRect mark{20, 2, 31, 38};
    c.Painter->DrawMarkGlyph(DC(), mark, true, false, c.State);
    std::set<COLORREF> arrow = Colors(TRect{mark.left, mark.bottom - 8, mark.right, mark.bottom});
    EXPECT_TRUE(arrow.count(Sys(c.Colour))) << c.State;
  }
  SetSysColors(1, &index, &old);
  // With the ordinary face a selected flat mark keeps the text colour.
  Resize(40, 40, clFuchsia);
  flat.DrawMarkGlyph(DC(), TRect{20, 2, 31, 38}, true, false, 1);
  EXPECT_TRUE(Colors(TRect{20, 30, 31, 38}).count(Sys(COLOR_BTNTEXT)));
}

TEST_F(BarPaintersTest, DockedFramesAndGrips) {
  const TColor fill = TColor(0x00A05000);
  Resize(60, 30, fill);
  TRect bar{0, 0, 60, 26};
  TdxBarStandardPainter standard;
  // Within a saved state, as the bar window paints its frame: the grip lines leave the clip.
  Integer saved = SaveDC(DC());
  standard.PaintDockedBarFrame(DC(), standard.ToolbarBrush(), bar, bar, dsTop, false, true);
  RestoreDC(DC(), saved);
  // A raised edge, then two grip lines of three pixels, each with its own raised edge.
  EXPECT_EQ(At(10, 0), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(10, 25), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(4, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(6, 10), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(7, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(9, 10), Sys(COLOR_BTNSHADOW));
  Resize(60, 30, fill);
  TdxBarEnhancedPainter enhanced;
  saved = SaveDC(DC());
  enhanced.PaintDockedBarFrame(DC(), enhanced.ToolbarBrush(), bar, bar, dsTop, false, true);
  RestoreDC(DC(), saved);
  EXPECT_EQ(At(3, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(5, 10), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(7, 10), Rgb(fill));  // one grip line only
}

// The grip lines are drawn once: whatever the frame's caller paints after them leaves them as they
// are, while the rest of the frame stays open to it.
TEST_F(BarPaintersTest, DockedGripLinesAreKeptFromWhatIsDrawnAfterThem) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  struct Case {
    const char* What;
    const TdxBarPainter* Painter;
    TdxBarDockingStyle Docking;
    TRect Grip;  // the grip lines, from the frame's 2-pixel inset
  } cases[] = {{"standard top", &standard, dsTop, TRect{4, 2, 10, 24}},
               {"standard left", &standard, dsLeft, TRect{2, 4, 58, 10}},
               {"enhanced top", &enhanced, dsTop, TRect{3, 3, 6, 23}},
               {"enhanced left", &enhanced, dsLeft, TRect{3, 3, 57, 6}}};
  const TColor over = TColor(0x0000C000);
  const TRect bar{0, 0, 60, 26};
  // The frame's pixels in the grip, painted with (Over) or without a fill right after the frame.
  auto paint = [&](const Case& c, bool Over) {
    Resize(60, 30);
    const Integer saved = SaveDC(DC());
    c.Painter->PaintDockedBarFrame(DC(), c.Painter->ToolbarBrush(), bar, bar, c.Docking, false, true);
    if (Over) {
      HBRUSH brush = CreateSolidBrush(ColorToRGB(over));
      RECT all{0, 0, 60, 30};
      FillRect(DC(), &all, brush);
      DeleteObject(brush);
    }
    RestoreDC(DC(), saved);
    std::vector<COLORREF> grip;
    for (int y = c.Grip.top; y < c.Grip.bottom; ++y)
      for (int x = c.Grip.left; x < c.Grip.right; ++x) grip.push_back(At(x, y));
    return grip;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<COLORREF> grip = paint(c, false), after = paint(c, true);
    EXPECT_EQ(after, grip);
    EXPECT_FALSE(std::count(after.begin(), after.end(), Rgb(over)));
    EXPECT_EQ(At(40, 28), Rgb(over));
    EXPECT_EQ(At(0, 0), Rgb(over));
  }
}

// A selected menu entry lights its icon column unless it shows an image: an image index past the
// end of the list shows none.
TEST_F(BarPaintersTest, ASelectedMenuEntryLightsItsIconColumnOnlyWithoutAShownImage) {
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap pic;
  pic.SetSize(16, 16);
  images.Add(&pic, nullptr);
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  const struct {
    Integer Index;
    bool Lit;
  } cases[] = {{-1, true}, {1, true}, {7, true}, {0, false}};
  for (const TdxBarPainter* p : std::initializer_list<const TdxBarPainter*>{&standard, &enhanced})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.Index));
      Resize(160, 40);
      auto params = Params();
      params.PaintType = 1;
      params.DrawSelected = true;
      params.Images = &images;
      params.ImageIndex = c.Index;
      params.Window.IconAreaSize = 22;
      const TRect entry{0, 0, 160, 26};
      p->DrawItemSelection(params, entry);
      const COLORREF selected = Sys(COLOR_HIGHLIGHT);
      EXPECT_EQ(At(22, 10), c.Lit ? selected : Sys(COLOR_BTNFACE));
      EXPECT_EQ(At(100, 10), selected);
    }
}

TEST_F(BarPaintersTest, DropDownListsPutTheirGripPanelAwayFromTheirControl) {
  TdxBarFlatPainter p;
  TRect control{100, 100, 200, 120};
  struct Case {
    TRect Window;
    Integer Corner;
    bool PanelOnTop;
  } cases[] = {{{100, 120, 220, 220}, 3, false}, {{100, 0, 220, 100}, 1, true}};
  Integer h = GetSizeGripPanelHeight();
  for (const Case& c : cases) {
    TRect client{0, 0, c.Window.right - c.Window.left, c.Window.bottom - c.Window.top};
    TRect whole = client;
    EXPECT_EQ(p.DropDownWindowNCSize(client, true, control, c.Window), c.Corner);
    EXPECT_EQ(client.top, c.PanelOnTop ? 1 + h : 1);
    EXPECT_EQ(client.bottom, c.PanelOnTop ? whole.bottom - 1 : whole.bottom - 1 - h);
    Resize(whole.right, whole.bottom, TColor(0x00A05000));
    TRect grip, close;
    p.PaintDropDownWindowNC(DC(), whole, client, true, c.Corner, false, grip, close);
    // The frame, the line that closes the panel, and the grip in the panel's right corner.
    EXPECT_EQ(At(0, 50), Sys(COLOR_BTNSHADOW));
    Integer lineY = c.PanelOnTop ? h : whole.bottom - 1 - h;
    EXPECT_EQ(At(50, lineY), Sys(COLOR_BTNSHADOW));
    EXPECT_GT(grip.left + client.left, whole.right / 2);
    EXPECT_EQ(c.PanelOnTop, grip.top + client.top < whole.bottom / 2);
    EXPECT_LT(close.right + client.left, whole.right / 2);
  }
  TRect none{0, 0, 50, 50};
  EXPECT_EQ(p.DropDownWindowNCSize(none, false, control, TRect{}), 3);
  EXPECT_EQ(none, (TRect{1, 1, 49, 49}));
}

// A drop-down window's panel shows the shared size grip in its corner (its hit area the grip grown
// by 2 within the panel) and a close cross as large as the button's rect less its outer frame gives.
TEST_F(BarPaintersTest, ADropDownsPanelShowsTheSizeGripAndTheCloseCrossOfItsButton) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  const TRect whole{0, 0, 160, 120};
  struct Case {
    TdxBarPainter* P;
    TRect Control, Window;
    Integer Corner;
  } cases[] = {{&standard, {0, 0, 100, 20}, {0, 20, 160, 140}, 3},   {&flat, {0, 0, 100, 20}, {0, 20, 160, 140}, 3},
               {&standard, {0, 300, 100, 320}, {0, 180, 160, 300}, 1}, {&flat, {200, 0, 300, 20}, {0, 20, 160, 140}, 2}};
  const Integer h = GetSizeGripPanelHeight(), cs = GetSystemMetrics(SM_CXSIZE);
  // The cross the platform draws in the button's rect grown back by its outer frame.
  TBitmap cross;
  cross.SetPixelFormat(pf32bit);
  cross.SetSize(cs, cs - 1);
  HDC crossDC = cross.Canvas()->Handle();
  TRect crossRect{0, 0, cs, cs - 1};
  DrawFrameControl(crossDC, &crossRect, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
  const COLORREF ink = Sys(COLOR_BTNTEXT);
  auto inkColumns = [&](HDC D, const TRect& R) {
    std::set<int> xs;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if ((GetPixel(D, x, y) & 0xFFFFFF) == ink) xs.insert(x);
    return xs.empty() ? 0 : *xs.rbegin() - *xs.begin() + 1;
  };
  const int crossWidth = inkColumns(crossDC, crossRect);
  ASSERT_GT(crossWidth, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << typeid(*c.P).name() << " corner " << c.Corner);
    TRect client = whole;
    ASSERT_EQ(c.P->DropDownWindowNCSize(client, true, c.Control, c.Window), c.Corner);
    Resize(whole.right, whole.bottom, TColor(0x00A05000));
    TRect grip, close;
    c.P->PaintDropDownWindowNC(DC(), whole, client, true, c.Corner, false, grip, close);
    const TRect r{1, 1, whole.right - 1, whole.bottom - 1};
    const TRect panel = c.Corner < 2 ? TRect{r.left, r.top, r.right, r.top + h - 1}
                                     : TRect{r.left, r.bottom - h + 1, r.right, r.bottom};
    TBitmap want;
    want.SetPixelFormat(pf32bit);
    want.SetSize(whole.right, whole.bottom);
    TRect wantGrip = panel;
    PaintSizeGrip(want.Canvas()->Handle(), wantGrip, c.Corner);
    for (int y = wantGrip.top; y < wantGrip.bottom; ++y)
      for (int x = wantGrip.left; x < wantGrip.right; ++x)
        ASSERT_EQ(At(x, y), GetPixel(want.Canvas()->Handle(), x, y) & 0xFFFFFF) << x << "," << y;
    TRect hit = wantGrip;
    InflateRect(&hit, 2, 2);
    IntersectRect(&hit, &hit, &panel);
    OffsetRect(&grip, client.left, client.top);
    EXPECT_EQ(grip, hit);
    OffsetRect(&close, client.left, client.top);
    EXPECT_EQ(inkColumns(DC(), close), crossWidth);
  }
}

// A drop-down window's close button follows its states in the classic looks: a face frame at
// rest, raised while hot, sunken while hot and held; the flat looks keep their face frame.
TEST_F(BarPaintersTest, ADropDownsCloseButtonShowsItsHotAndPressedStatesInTheClassicLooks) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  enum TLook { Rest, Raised, Sunken };
  struct Case {
    TdxBarPainter* P;
    bool Hot, Pressed;
    TLook Look;
  } cases[] = {{&standard, false, false, Rest}, {&standard, true, false, Raised}, {&standard, true, true, Sunken},
               {&flat, true, false, Rest},      {&flat, true, true, Rest},        {&office11, true, true, Rest}};
  const TRect whole{0, 0, 160, 120}, control{0, 200, 100, 220};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << typeid(*c.P).name() << " hot " << c.Hot << " pressed " << c.Pressed);
    TRect client = whole, windowRect{0, 120, 160, 240};
    Integer corner = c.P->DropDownWindowNCSize(client, true, control, windowRect);
    Resize(whole.right, whole.bottom, TColor(0x00A05000));
    TRect grip, close;
    c.P->PaintDropDownWindowNC(DC(), whole, client, true, corner, false, grip, close, c.Hot, c.Pressed);
    OffsetRect(&close, client.left, client.top);
    const COLORREF topLeft = At(close.left, close.top), bottomRight = At(close.right - 1, close.bottom - 1);
    switch (c.Look) {
      case Rest:
        EXPECT_EQ(topLeft, Sys(COLOR_BTNFACE));
        EXPECT_EQ(bottomRight, Sys(COLOR_BTNFACE));
        break;
      case Raised:
        EXPECT_EQ(topLeft, Sys(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(bottomRight, Sys(COLOR_BTNSHADOW));
        break;
      case Sunken:
        EXPECT_EQ(topLeft, Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(bottomRight, Sys(COLOR_BTNHIGHLIGHT));
        break;
    }
  }
}

// A floating bar's caption in each look: its colour, the text clipped before the close button,
// and the close button of the look (the platform's glyph, or the flat looks' cross).
TEST_F(BarPaintersTest, FloatingCaptionsKeepTheirTextLeftOfTheCloseButton) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  struct Case {
    TdxBarPainter* P;
    COLORREF Caption, Line;
  } cases[] = {{&standard, Sys(COLOR_ACTIVECAPTION), Sys(COLOR_BTNFACE)},
               {&flat, Sys(COLOR_INACTIVECAPTION), Sys(COLOR_BTNFACE)},
               {&office11, Rgb(Office11Color(36)), Rgb(Office11Color(E::BarLight))}};
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  const String text = "Playback controls";
  for (const Case& c : cases) {
    Resize(80, 24, clFuchsia);
    const TRect caption{3, 3, 77, 18};
    c.P->PaintFloatingBarCaption(DC(), GetSysColorBrush(COLOR_BTNFACE), caption, text, font.Handle(), true, true, 0);
    EXPECT_EQ(At(4, 4), c.Caption);
    // The button takes the caption's right square; the text stops before it.
    const TRect button{62, 3, 77, 18};
    EXPECT_GE(LeftmostOf(Rgb(c.P->FloatingCaptionTextColor()), TRect{caption.left, 3, button.left, 18}), 0);
    std::set<COLORREF> inButton = Colors(button);
    if (c.P->IsFlatStyle()) {
      // A cross in the caption button colour, two pixels thick.
      EXPECT_TRUE(inButton.count(Rgb(c.P->CaptionButtonColor(0))));
      EXPECT_EQ(At(button.left + 3, button.top + 4), Rgb(c.P->CaptionButtonColor(0)));
      EXPECT_EQ(At(button.left + 4, button.top + 4), Rgb(c.P->CaptionButtonColor(0)));
    } else {
      // The platform's caption glyph inside a frame of the caption colour.
      EXPECT_EQ(At(button.left, button.top + 7), c.Caption);
      EXPECT_TRUE(inButton.count(Sys(COLOR_BTNFACE)));
    }
    // The line under the caption takes the bar's brush (bar light in the Office 11 look).
    EXPECT_EQ(At(20, 18), c.Line);
  }
}

// The box of an edit item per look and state: the ring it draws, how far the value area shrinks
// inside it, and the value area's colour.
TEST_F(BarPaintersTest, EditFramesAndFieldColours) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  struct Case {
    TdxBarPainter* P;
    bool Selected, Enabled;
    COLORREF Outer;  // the pixel at the top-left corner
    Integer Shrink;
  } cases[] = {
      {&standard, true, true, Sys(COLOR_BTNSHADOW), 2},
      {&standard, false, true, Sys(COLOR_BTNFACE), 2},
      {&flat, true, true, Sys(COLOR_HIGHLIGHT), 1},
      {&flat, false, false, Sys(COLOR_BTNSHADOW), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " selected " << c.Selected << " enabled " << c.Enabled);
    Resize(60, 24, clFuchsia);
    auto p = Params();
    p.DrawSelected = c.Selected;
    p.Enabled = c.Enabled;
    TRect r{2, 2, 58, 22};
    c.P->PaintEditFrame(p, r);
    EXPECT_EQ(r, (TRect{2 + c.Shrink, 2 + c.Shrink, 58 - c.Shrink, 22 - c.Shrink}));
    EXPECT_EQ(At(2, 2), c.Outer);
    // Nothing is drawn inside the box.
    EXPECT_EQ(At(30, 12), Rgb(clFuchsia));
  }
  // A disabled classic box has a highlight inner ring.
  Resize(60, 24, clFuchsia);
  auto p = Params();
  p.Enabled = false;
  TRect r{2, 2, 58, 22};
  standard.PaintEditFrame(p, r);
  EXPECT_EQ(At(3, 12), Sys(COLOR_BTNHIGHLIGHT));
  // The value area: the window colour, the item style's colour, the bar's colour when disabled.
  p.Enabled = true;
  EXPECT_EQ(Rgb(standard.EditFieldColor(p)), Sys(COLOR_WINDOW));
  p.StyleColor = TColor(0x00336699);
  EXPECT_EQ(standard.EditFieldColor(p), TColor(0x00336699));
  p.Enabled = false;
  EXPECT_EQ(Rgb(standard.EditFieldColor(p)), Sys(COLOR_BTNFACE));
  // A combo's list: a shadow frame with the colour inside, or the classic raised edge.
  Resize(40, 40, clFuchsia);
  TdxBarEnhancedPainter enhanced;
  flat.PaintComboListBorder(DC(), clRed, TRect{0, 0, 40, 40});
  EXPECT_EQ(At(0, 20), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(At(1, 20), Rgb(clRed));
  enhanced.PaintComboListBorder(DC(), clRed, TRect{0, 0, 40, 40});
  EXPECT_NE(At(1, 20), Rgb(clRed));
  EXPECT_EQ(At(39, 20), Sys(COLOR_3DDKSHADOW));
}

// An in-place sub-item's heading: a shadow-coloured row (the selection when selected) above a line
// of the bar, its caption in the highlight text colour, and an arrow only while enabled.
TEST_F(BarPaintersTest, InPlaceSubItemHeadings) {
  TdxBarStandardPainter p;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  struct Case {
    bool Selected, Enabled;
    COLORREF Row;
    bool Arrow;
  } cases[] = {{false, true, Sys(COLOR_BTNSHADOW), true},
               {true, true, Sys(COLOR_HIGHLIGHT), true},
               {false, false, Sys(COLOR_BTNSHADOW), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.Selected << " enabled " << c.Enabled);
    Resize(100, 20, clFuchsia);
    SelectObject(DC(), font.Handle());
    auto q = Params<TdxBarButtonLikeControlDrawParams>();
    q.Caption = "Recent";
    q.DrawSelected = c.Selected;
    q.Enabled = c.Enabled;
    q.DropDownArrowSize = TSize{11, 4};
    p.PaintInPlaceSubItem(q, TRect{0, 0, 100, 20}, false);
    EXPECT_EQ(At(2, 2), c.Row);
    EXPECT_EQ(At(50, 19), Sys(COLOR_BTNFACE));
    EXPECT_TRUE(Colors(TRect{5, 0, 60, 19}).count(Sys(COLOR_HIGHLIGHTTEXT)));
    EXPECT_EQ(Colors(TRect{89, 0, 100, 19}).count(Sys(COLOR_HIGHLIGHTTEXT)) > 0, c.Arrow);
  }
}

// The arrow of an in-place sub-item heading is lit as the look says its row is: the highlight text
// colour while plain (the standard look always; the flat look on a row that is not selected), the
// button text colour otherwise. A disabled arrow is embossed unless the caller says not to.
TEST_F(BarPaintersTest, InPlaceSubItemArrowsAreLitWhilePlainAndDisabledArrowsEmbossed) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  struct Case {
    const char* What;
    TdxBarPainter* Painter;
    bool Selected;
    int Arrow;
  } cases[] = {{"standard", &standard, false, COLOR_HIGHLIGHTTEXT},
               {"standard selected", &standard, true, COLOR_HIGHLIGHTTEXT},
               {"flat", &flat, false, COLOR_HIGHLIGHTTEXT},
               {"flat selected", &flat, true, COLOR_BTNTEXT}};
  ASSERT_NE(Sys(COLOR_BTNFACE), RGB(255, 255, 255));
  ASSERT_NE(Sys(COLOR_HIGHLIGHTTEXT), Sys(COLOR_BTNTEXT));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Resize(100, 20, clFuchsia);
    auto q = Params<TdxBarButtonLikeControlDrawParams>();
    q.DrawSelected = c.Selected;
    q.DropDownArrowSize = TSize{11, 4};
    c.Painter->PaintInPlaceSubItemArrow(q, 3, TRect{0, 0, 100, 19});
    std::set<COLORREF> arrow = Colors(TRect{89, 0, 100, 19});
    EXPECT_TRUE(arrow.count(Sys(c.Arrow)));
    EXPECT_FALSE(arrow.count(Sys(c.Arrow == COLOR_BTNTEXT ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)));
  }
  for (bool noEmboss : {false, true}) {
    Resize(40, 20, clFuchsia);
    standard.DrawArrowMarkEx(DC(), TRect{0, 0, 40, 20}, clDefault, false, 4, 1, noEmboss);
    std::set<COLORREF> drawn = Colors(TRect{0, 0, 40, 20});
    EXPECT_TRUE(drawn.count(Sys(COLOR_BTNSHADOW)));
    EXPECT_EQ(drawn.count(Sys(COLOR_BTNHIGHLIGHT)) > 0, !noEmboss) << noEmboss;
  }
}

// A menu's scroll buttons point away from the menu's middle; its expand button shows the look's hot
// frame when hot and its double chevron always.
// The begin-group gap of a menu: above an ordinary entry the window's own background shows
// through; above a pale entry the gap is filled with the menu's colour and takes in the edge
// columns beside the entry, one pixel on the left and two on the right.
TEST_F(BarPaintersTest, TheGapAboveAPaleMenuEntryIsFilledAcrossItsEdges) {
  TdxBarStandardPainter painter;
  const COLORREF face = ColorToRGB(clBtnFace), window = RGB(250, 0, 250);
  for (bool pale : {false, true}) {
    SCOPED_TRACE(pale);
    Resize(120, 40);
    auto p = Params();
    p.Light = pale;
    p.Window.DrawBackground = [=](HDC DC, const TRect& R) {
      HBRUSH b = CreateSolidBrush(window);
      FillRect(DC, &R, b);
      DeleteObject(b);
    };
    painter.PaintMenuGroupSeparator(p, TRect{10, 10, 100, 20});
    EXPECT_EQ(At(50, 11), pale ? face : window);
    EXPECT_EQ(At(9, 11), pale ? face : RGB(255, 255, 255));
    EXPECT_EQ(At(101, 11), pale ? face : RGB(255, 255, 255));
    EXPECT_EQ(At(102, 11), RGB(255, 255, 255));
  }
}

// In the flat look the begin-group gap above an ordinary entry shows the window's own background,
// icon column included; above a pale entry it is filled: the column in the toolbar colour, the rest
// in the menu's.
TEST_F(BarPaintersTest, AFlatMenusGapIsFilledOnlyAbovePaleEntries) {
  TdxBarFlatPainter painter;
  const COLORREF window = RGB(250, 0, 250);
  auto colourOf = [](HBRUSH b) {
    LOGBRUSH lb{};
    GetObject(b, sizeof lb, &lb);
    return lb.lbColor;
  };
  for (bool pale : {false, true}) {
    SCOPED_TRACE(pale);
    Resize(120, 40);
    auto p = Params();
    p.Light = pale;
    p.PaintType = 1;
    p.Window.MenuRowTextSize = 20;
    p.Window.DrawBackground = [=](HDC DC, const TRect& R) {
      HBRUSH b = CreateSolidBrush(window);
      FillRect(DC, &R, b);
      DeleteObject(b);
    };
    const Integer column = painter.MenuExtraIndent(p);
    ASSERT_GT(column, 2);
    painter.PaintMenuGroupSeparator(p, TRect{0, 10, 100, 20});
    EXPECT_EQ(At(column / 2, 11), pale ? colourOf(painter.ToolbarBrush()) : window);
    EXPECT_EQ(At(column + 20, 11), pale ? colourOf(painter.SubMenuBackgroundBrush()) : window);
    EXPECT_EQ(At(column + 20, 15), ColorToRGB(painter.SeparatorLineColor())) << "the line at the middle";
  }
}

// An Office 11 menu's icon column reaches one pixel past the icon area of its rows, in the column's
// end colour, to where the rows indent their captions; a begin-group gap lets the column run on
// through it and starts its line that far in plus the look's separator indent.
TEST_F(BarPaintersTest, AnOffice11MenusIconColumnReachesTheCaptionIndent) {
  TdxBarOffice11Painter p;
  Resize(120, 40);
  const Integer text = 22, area = p.SubMenuIconColumnWidth(text, false, true);
  const TRect menu{0, 0, 120, 40};
  auto params = Params();
  params.PaintType = 1;
  params.Window.MenuRowTextSize = text;
  params.Window.IconAreaSize = area;
  params.Window.DrawBackground = [&](HDC DC, const TRect& R) {
    Integer saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    p.PaintSubMenuBackground(DC, menu, area, false);
    RestoreDC(DC, saved);
  };
  params.Window.DrawBackground(DC(), menu);
  const COLORREF end = Rgb(Office11Color(E::BarDark)), body = At(100, 5);
  ASSERT_NE(end, body);
  EXPECT_EQ(At(area, 5), end);
  EXPECT_EQ(At(area + 1, 5), body);
  EXPECT_EQ(text + 3, area + 1);
  // The gap between two rows: the column unbroken, the line past the caption indent.
  std::vector<COLORREF> column;
  for (Integer x = 0; x <= area; ++x) column.push_back(At(x, 5));
  p.PaintMenuGroupSeparator(params, TRect{0, 20, 110, 29});
  const Integer y = 24, line = text + 3 + p.MenuSeparatorIndent();
  for (Integer x = 0; x <= area; ++x) EXPECT_EQ(At(x, y), column[x]) << x;
  EXPECT_EQ(At(line - 1, y), body);
  EXPECT_EQ(At(line, y), Rgb(p.SeparatorLineColor()));
  EXPECT_EQ(At(110, y), Rgb(p.SeparatorLineColor()));
  EXPECT_EQ(At(line, y - 1), body);
}

TEST_F(BarPaintersTest, MenuScrollAndExpandButtons) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  EXPECT_EQ(standard.ScrollArrowSize(22), 6);
  for (bool top : {true, false}) {
    Resize(60, 22, clWhite);
    standard.DrawScrollButton(DC(), TRect{0, 0, 60, 22}, top, 22, true);
    Integer n = 6, cx = 30, y = (22 - n) / 2;
    Integer apex = top ? y : y + n - 1, base = top ? y + n - 1 : y;
    EXPECT_EQ(At(cx, apex), Sys(COLOR_BTNTEXT)) << top;
    EXPECT_EQ(At(cx - 1, apex), Rgb(clWhite)) << top;
    EXPECT_EQ(At(cx - n + 1, base), Sys(COLOR_BTNTEXT)) << top;
  }
  struct Case {
    TdxBarPainter* P;
    COLORREF Corner;
  } cases[] = {{&standard, Sys(COLOR_BTNHIGHLIGHT)}, {&flat, Sys(COLOR_HIGHLIGHT)}};
  for (const Case& c : cases) {
    for (bool hot : {false, true}) {
      Resize(60, 20, clWhite);
      TdxBarWindowMetrics w;
      w.BackgroundBrush = GetSysColorBrush(COLOR_BTNFACE);
      c.P->DrawSubMenuExpandButton(DC(), TRect{0, 0, 60, 20}, hot, w);
      EXPECT_EQ(At(0, 0), hot ? c.Corner : Sys(COLOR_BTNFACE)) << c.P->ClassName() << hot;
      EXPECT_TRUE(Colors(TRect{20, 4, 40, 16}).count(Sys(COLOR_BTNTEXT))) << c.P->ClassName() << hot;
    }
  }
}

// The expand button's chevrons are as many rows as the look's check-mark glyph for the button's
// height: the two chevrons together stand n + 2 * (n div 2) pixels high.
TEST_F(BarPaintersTest, TheExpandChevronsTakeTheLooksGlyphSizeForTheButtonsHeight) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  struct Case {
    TdxBarPainter* P;
    Integer Height, Rows;
  } cases[] = {{&standard, 16, 9}, {&flat, 16, 12}, {&flat, 14, 8}, {&flat, 20, 16}, {&standard, 20, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P->ClassName() << " " << c.Height);
    Resize(60, c.Height, clWhite);
    c.P->DrawSubMenuExpandArrows(DC(), false, TRect{0, 0, 60, c.Height});
    Integer top = -1, bottom = -1;
    for (Integer y = 0; y < c.Height; ++y)
      if (Colors(TRect{0, y, 60, y + 1}).count(Sys(COLOR_BTNTEXT))) {
        if (top < 0) top = y;
        bottom = y;
      }
    ASSERT_GE(top, 0);
    EXPECT_EQ(bottom - top + 1, c.Rows);
  }
}

// A status-bar-like bar: the strip above its content and the size grip in the bottom-right corner
// take the window's background first.
TEST_F(BarPaintersTest, StatusBarStripAndSizeGrip) {
  TdxBarStandardPainter p;
  Resize(120, 30, clWhite);
  std::vector<TRect> background;
  TdxBarWindowMetrics w;
  w.DrawBackground = [&](HDC DC, const TRect& R) {
    background.push_back(R);
    FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  };
  p.PaintStatusBarTopStrip(DC(), TRect{0, 0, 120, 30}, w);
  p.PaintStatusBarSizeGrip(DC(), TRect{0, 0, 120, 30}, w);
  TSize g = p.SizeGripSize();
  EXPECT_EQ(g, (TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)}));
  ASSERT_EQ(background.size(), 2u);
  EXPECT_EQ(background[0], (TRect{0, 0, 120, 2}));
  EXPECT_EQ(background[1], (TRect{120 - g.cx, 30 - g.cy, 120, 30}));
  // The grip's ridges lie in its square only.
  EXPECT_TRUE(Colors(background[1]).count(Sys(COLOR_BTNSHADOW)));
  EXPECT_EQ(At(60, 20), Rgb(clWhite));
}

// A menu's begin-group gap ends at its entry's top; in the classic looks an entry starting a run
// of light entries keeps the pixel above it, so the gap ends one higher.
TEST_F(BarPaintersTest, TheMenuGroupGapEndsAtTheEntryOrAPixelAboveALightRun) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  struct TCase {
    const TdxBarPainter* P;
    bool Run;
    Integer Top, Bottom;
  } cases[] = {{&standard, false, 90, 100}, {&standard, true, 89, 99}, {&enhanced, true, 89, 99},
               {&flat, false, 95, 100},     {&flat, true, 95, 100},     {&office11, true, 95, 100}};
  for (const TCase& c : cases) {
    TRect gap = c.P->MenuGroupSeparatorRect(TRect{4, 100, 120, 122}, c.Run);
    EXPECT_EQ(gap.top, c.Top) << c.Run;
    EXPECT_EQ(gap.bottom, c.Bottom) << c.Run;
    EXPECT_EQ(gap.left, 4);
    EXPECT_EQ(gap.right, 120);
  }
}

// The small answers of each look: grips, menu cells and indents, brushes and insets.
TEST_F(BarPaintersTest, EachLookAnswersItsSmallMetricsAndBrushes) {
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  struct TCase {
    const TdxBarPainter* P;
    const char* Name;
    Integer Grip, MarkGlyph10, MarkGlyph16, ExtraIndent, DragInsetX, DragInsetY, ContainerExtra, ArrowIndent;
    bool FlatSeparators, QuickLeft;
  } cases[] = {{&standard, "standard", 9, 2, 5, 23, 3, 3, 0, 2, false, false},
               {&enhanced, "enhanced", 6, 2, 5, 23, 3, 3, 0, 2, false, false},
               {&flat, "flat", 6, 3, 6, 25, 2, 2, 9, 1, true, true},
               {&office11, "office11", 8, 3, 6, 25, 2, 4, 9, 1, true, true}};
  TdxBarItemControlDrawParams menu = Params();
  menu.PaintType = 1;
  menu.Window.TextSize = 22;
  TdxBarItemControlDrawParams toolbar = Params();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.P->DragGripLineWidth(), 3);
    EXPECT_EQ(c.P->DragGripWidth(), c.Grip);
    EXPECT_EQ(c.P->MenuMarkGlyphSize(10), c.MarkGlyph10);
    EXPECT_EQ(c.P->MenuMarkGlyphSize(16), c.MarkGlyph16);
    EXPECT_EQ(c.P->MenuExtraIndent(menu), c.ExtraIndent);
    EXPECT_EQ(c.P->MenuExtraIndent(toolbar), 0);
    TRect r{10, 10, 50, 40};
    c.P->SubMenuDragBarInsets(r);
    EXPECT_EQ(r.left, 10 + c.DragInsetX);
    EXPECT_EQ(r.top, 10 + c.DragInsetY);
    EXPECT_EQ(c.P->ContainerExtraWidth(), c.ContainerExtra);
    EXPECT_EQ(c.P->MenuArrowIndent(), c.ArrowIndent);
    EXPECT_EQ(c.P->FlatSeparatorStyle(), c.FlatSeparators);
    EXPECT_EQ(c.P->AlignsQuickPopupLeft(), c.QuickLeft);
    EXPECT_EQ(c.P->RepaintsItemAfterDropDown(), c.P->IsFlatStyle());
    // A pressed part moves only outside the flat looks.
    TRect part{0, 0, 10, 10};
    c.P->ShiftPressedPart(true, part);
    EXPECT_EQ(part.left, c.P->IsFlatStyle() ? 0 : 1);
  }
  // The flat looks keep the button face for the main menu and status bars; the quick
  // customization popup is white in the flat look and the menu's colour in Office 11.
  EXPECT_EQ(flat.BarControlBrush(true, false), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(flat.BarControlBrush(false, true), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(flat.BarControlBrush(false, false), flat.ToolbarBrush());
  EXPECT_EQ(standard.BarControlBrush(true, true), standard.ToolbarBrush());
  EXPECT_EQ(flat.QuickCustomizationBrush(), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(office11.QuickCustomizationBrush(), office11.SubMenuBackgroundBrush());
  EXPECT_EQ(standard.QuickCustomizationBrush(), standard.ToolbarBrush());
  EXPECT_EQ(standard.OwnerConnectorBrush(nullptr), flat.ToolbarBrush());
  EXPECT_NE(office11.OwnerConnectorBrush(nullptr), flat.ToolbarBrush());
  // The main menu bar's captions sit 8 lower in the flat looks; elsewhere half the font.
  TdxBarItemControlDrawParams main = Params();
  TFont font;
  font.SetHeight(-14);
  main.Font = &font;
  main.Window.IsMainMenu = true;
  EXPECT_EQ(flat.TextVerticalShift(main), 8);
  EXPECT_EQ(standard.TextVerticalShift(main), 7);
  // Classic looks take a menu's background brush only when they are not classic.
  HBRUSH b = nullptr;
  standard.AssignSubMenuBackgroundBrush(b);
  EXPECT_EQ(b, nullptr);
  flat.AssignSubMenuBackgroundBrush(b);
  EXPECT_EQ(b, flat.SubMenuBackgroundBrush());
}

// Drawing goes through the look's own steps: a look that changes one step changes the picture.
TEST_F(BarPaintersTest, DrawingGoesThroughTheLooksOwnSteps) {
  class TTinted : public TdxBarEnhancedPainter {
  public:
    mutable Integer Backgrounds = 0, Fills = 0;
    void PaintProgressBackground(const TdxBarProgressControlDrawParams& P, const TRect& R) const override {
      ++Backgrounds;
      TdxBarEnhancedPainter::PaintProgressBackground(P, R);
    }
    void PaintProgressBarFill(const TdxBarProgressControlDrawParams& P, const TRect& R, HBRUSH) const override {
      ++Fills;
      HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
      FillProgressBarPart(P, R, green);
      DeleteObject(green);
    }
    HBRUSH InPlaceSubItemBrush() const override { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }
    Integer DropDownPanelHeight() const override { return 30; }
  } tinted;
  Resize(120, 60);
  auto progress = Params<TdxBarProgressControlDrawParams>();
  progress.Min = 0;
  progress.Max = 10;
  progress.Position = 5;
  tinted.PaintProgressBar(progress, TRect{0, 0, 100, 20});
  EXPECT_EQ(tinted.Backgrounds, 1);
  // A bar that is not smooth fills block by block.
  const Integer blocks = tinted.Fills;
  EXPECT_GT(blocks, 1);
  EXPECT_EQ(At(10, 10), RGB(0, 200, 0));
  EXPECT_NE(At(90, 10), RGB(0, 200, 0));
  // A range of Max <= Min draws the background alone.
  progress.Max = 0;
  tinted.PaintProgressBar(progress, TRect{0, 0, 100, 20});
  EXPECT_EQ(tinted.Backgrounds, 2);
  EXPECT_EQ(tinted.Fills, blocks);
  // An unselected in-place sub-item row takes the look's brush.
  auto row = Params<TdxBarButtonLikeControlDrawParams>();
  tinted.PaintInPlaceSubItemBackground(row, TRect{0, 30, 100, 50});
  EXPECT_EQ(At(50, 40), RGB(0, 0, 0));
  // A drop-down window's grip panel is the look's height.
  TRect client{0, 0, 200, 200};
  Integer corner = tinted.DropDownWindowNCSize(client, true, TRect{0, 0, 50, 20}, TRect{0, 20, 200, 220});
  EXPECT_GE(corner, 2);
  EXPECT_EQ(client.bottom, 199 - 30);
  // A menu scroll button's arrow in the colour asked.
  Resize(40, 20);
  tinted.DrawScrollButtonArrow(DC(), TRect{0, 0, 40, 20}, true, 22, clRed);
  EXPECT_TRUE(Colors(TRect{0, 0, 40, 20}).count(RGB(255, 0, 0)));
}

// A quick-customization row's check square: as wide as the row is high at its left; the flat
// looks ring an unselected one in the window's background and keep the square inside the ring,
// and frame a selected row with a strip of the selection right of its square.
TEST_F(BarPaintersTest, QuickCustomizationRowsPlaceAndFrameTheirCheckSquare) {
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  Resize(120, 40, clWhite);
  auto p = Params();
  p.Window.BackgroundBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  p.Window.SelectedBrush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  TRect r{10, 5, 100, 25};
  EXPECT_EQ(enhanced.QuickCustomizationCheckRect(p, false, r), 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(At(10, 5), RGB(255, 255, 255));
  r = TRect{10, 5, 100, 25};
  EXPECT_EQ(flat.QuickCustomizationCheckRect(p, false, r), 20);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.right, 29);
  EXPECT_EQ(At(10, 5), RGB(0, 0, 0));
  EXPECT_EQ(At(15, 15), RGB(255, 255, 255));
  // A selected row: nothing rings the square; the row is framed, the strip after the square filled.
  Resize(120, 40, clWhite);
  r = TRect{10, 5, 100, 25};
  flat.QuickCustomizationCheckRect(p, true, r);
  EXPECT_EQ(At(10, 5), RGB(255, 255, 255));
  flat.FrameQuickCustomizationCheck(p, true, r, TRect{10, 5, 100, 25});
  EXPECT_EQ(At(50, 5), Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(At(r.right, 15), At(r.right + 1, 15));
  EXPECT_NE(At(r.right, 15), RGB(255, 255, 255));
  enhanced.FrameQuickCustomizationCheck(p, true, r, TRect{10, 5, 100, 25});
  // The Office 11 look indents a menu's progress item without icon by the menu's left area (its
  // icon area, adjusted as its rows are: 2 more).
  TdxBarOffice11Painter office11;
  auto progress = Params<TdxBarProgressControlDrawParams>();
  progress.PaintType = 1;
  progress.ViewStructure = 2;
  progress.Window.IconAreaSize = 24;
  EXPECT_EQ(office11.ProgressMenuIndent(progress), 26);
  EXPECT_EQ(flat.ProgressMenuIndent(progress), 0);
  progress.ViewStructure = 3;
  EXPECT_EQ(office11.ProgressMenuIndent(progress), 0);
}

// A menu entry's icon cell is the entry cut to the icon area's width; the flat looks keep it a
// pixel inside the entry and two narrower, and a checked entry's glyph frame a pixel inside that.
TEST_F(BarPaintersTest, AMenuEntrysIconCellAndTheCheckedGlyphFrameInIt) {
  const TRect entry{10, 5, 150, 27};
  const TRect whole{10, 5, 32, 27}, inside{11, 6, 31, 26};
  struct Case {
    const char* What;
    std::shared_ptr<TdxBarPainter> Painter;
    TRect Cell;
    bool FramedWithSelection;
  } cases[] = {{"standard", std::make_shared<TdxBarStandardPainter>(), whole, false},
               {"enhanced", std::make_shared<TdxBarEnhancedPainter>(), whole, false},
               {"flat", std::make_shared<TdxBarFlatPainter>(), inside, true},
               {"office11", std::make_shared<TdxBarOffice11Painter>(), inside, true},
               {"skinned without a skin", std::make_shared<TdxBarSkinnedPainter>(), inside, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(c.Painter->MenuIconCellRect(entry, 22), c.Cell);
    if (!c.FramedWithSelection) continue;
    Resize(160, 50);
    // The look's selection frame colour, from a frame of its own below the entry.
    c.Painter->FrameSelectedRect(DC(), TRect{0, 40, 6, 46});
    const COLORREF frame = At(0, 40);
    auto params = Params<TdxBarButtonLikeControlDrawParams>();
    params.PaintType = 1;
    params.Enabled = true;
    params.Caption = "Loop";
    params.ViewStructure = 3;
    params.IsButton = true;
    params.Down = true;
    params.CheckMarkMode = true;
    params.Window.IconAreaSize = 22;
    params.Window.TextSize = 22;
    params.PartRects[0] = params.PartRects[1] = entry;
    c.Painter->PaintButtonItem(params, entry);
    // The glyph frame, a pixel inside the cell, is the only trace of the frame's colour in the icon
    // column.
    TRect glyph = c.Cell;
    InflateRect(&glyph, -1, -1);
    TRect found{1000, 1000, -1, -1};
    for (int y = entry.top; y < entry.bottom; ++y)
      for (int x = entry.left; x < whole.right; ++x)
        if (At(x, y) == frame) {
          found.left = std::min<Integer>(found.left, x);
          found.top = std::min<Integer>(found.top, y);
          found.right = std::max<Integer>(found.right, x + 1);
          found.bottom = std::max<Integer>(found.bottom, y + 1);
        }
    EXPECT_EQ(found, glyph);
    int edges = 0;
    for (int x = glyph.left; x < glyph.right; ++x) edges += (At(x, glyph.top) == frame) + (At(x, glyph.bottom - 1) == frame);
    EXPECT_EQ(edges, 2 * (glyph.right - glyph.left));
  }
}

// An edit item's in-place edit window: its formatting rectangle less the content margins, and all
// its text selected.
TEST_F(BarPaintersTest, TheInPlaceEditTakesItsRectangleAndSelectsAllItsText) {
  RegisterStdControls();
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  form.Show();
  HWND edit = CreateWindowEx(0, WC_EDIT, "Some text", WS_CHILD | WS_VISIBLE | 0x84, 5, 5, 120, 24, form.Handle(),
                             nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  for (const TdxBarPainter* p : {static_cast<const TdxBarPainter*>(&standard), static_cast<const TdxBarPainter*>(&flat)}) {
    p->ApplyInnerEditRect(edit, TRect{0, 0, 120, 24});
    RECT r{};
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    const TRect m = p->ItemCaptionMargins();
    EXPECT_EQ(r.left, m.left);
    EXPECT_EQ(r.top, m.top);
    EXPECT_EQ(r.right, 120 - m.right);
    EXPECT_EQ(r.bottom, 24 - m.bottom);
  }
  SendMessage(edit, EM_SETSEL, 2, 2);
  flat.SelectAllInnerEditText(edit, true);
  DWORD from = 0, to = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 9u);
  DestroyWindow(edit);
}

// The settings the looks read are stored with a form's layout; each must be found through the
// class registry.
TEST_F(BarPaintersTest, TheSettingsTheLooksReadArePublished) {
  struct TCase {
    const char* Class;
    std::vector<const char*> Names;
  } cases[] = {{"TdxBarManager",
                {"Style", "LookAndFeel", "LargeIcons", "ButtonArrowWidth", "LargeButtonArrowWidth",
                 "MakeDisabledImagesFaded", "Backgrounds", "FlatCloseButton"}},
               {"TdxBarLargeButton", {"GlyphLayout"}},
               {"TdxBarStatic", {"BorderStyle"}}};
  for (const TCase& c : cases) {
    TClass cls = GetClass(c.Class);
    ASSERT_NE(cls, nullptr) << c.Class;
    for (const char* name : c.Names) EXPECT_NE(cls->FindProp(name), nullptr) << c.Class << "." << name;
  }
}

}  // namespace
