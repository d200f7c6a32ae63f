// The skinned painter through a skin that records every part it is asked to draw: the state
// rules, the part numbers of buttons in and out of button groups, large captions with their
// arrow, the metrics read from the skin, and an owner that offers no skin.
#include "controls/bars/BarsTestUtil.h"
#include "BarFormTest.h"
#include "dxBarControls.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarEditItems.h"
#include "dxBarPainters.h"
#include "dxBarPainterUtils.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class TRecordingSkin : public TObject, public IdxSkin {
public:
  struct TCall {
    Integer Part, State;
    TRect R;
  };
  std::vector<TCall> Calls;
  // Parts drawn as a frame only, so that what lies under them shows.
  std::set<Integer> Outlined;
  TRect ButtonMargins{3, 3, 3, 3};
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override {
    Calls.push_back({PartID, State, R});
    HBRUSH b = CreateSolidBrush(RGB(PartID % 251, State * 20, 200));
    if (Outlined.count(PartID))
      FrameRect(DC, &R, b);
    else
      FillRect(DC, &R, b);
    DeleteObject(b);
  }
  void DrawPartText(HDC, const String&, const TRect&, Integer, Integer) override {}
  void PartTextRect(const TRect& R, Integer, TRect& TextRect) override { TextRect = R; }
  void PartMargins(Integer PartID, TRect& Margins) override { Margins = PartID == 3 ? ButtonMargins : TRect{}; }
  String Name;
  void SkinName(String& AName) override { AName = Name; }
  TColor PartColor(Integer PartID, Integer State) override { return TColor(PartID * 16 + State); }
  Integer PartMetric(Integer) override { return 2; }
  std::vector<Integer> Parts() const {
    std::vector<Integer> p;
    for (const TCall& c : Calls) p.push_back(c.Part);
    return p;
  }
  const TCall* Find(Integer Part) const {
    for (const TCall& c : Calls)
      if (c.Part == Part) return &c;
    return nullptr;
  }
};

class BarSkinnedPainterTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(160, 80);
    Bitmap->Canvas()->Font()->SetName("Tahoma");
    Bitmap->Canvas()->Font()->SetSize(8);
  }
  void TearDown() override {
    Bitmap.reset();
    TBarsTest::TearDown();
  }
  TdxBarButtonLikeControlDrawParams Button(const TRect& R, Byte ViewSize, bool DropDown = false) {
    TdxBarButtonLikeControlDrawParams p;
    p.DC = Bitmap->Canvas()->Handle();
    p.IsButton = true;
    p.IsDropDown = DropDown;
    p.ViewSize = ViewSize;
    p.ViewStructure = 2;
    p.Caption = "Add";
    p.DropDownArrowSize = TSize{13, 5};
    Painter.CalculateDropDownButtonParts(p, p.PartRects, R);
    return p;
  }
  std::unique_ptr<TBitmap> Bitmap;
  TRecordingSkin Skin;
  TdxBarSkinnedPainter Painter{&Skin};
};

TEST_F(BarSkinnedPainterTest, StateRules) {
  struct Case {
    bool Enabled, CanSelect, Selected, DroppedDown, Pressed, Down, Customizing, ByKey, DropDown;
    Integer Hot, Part;
    Integer Item, Button;
  } cases[] = {
      // enabled sel   sel    drop   press  down   cust   key    dd     hot part  item button
      {true, true, false, false, false, false, false, false, false, -1, 0, 0, 0},
      {false, true, false, false, false, false, false, false, false, -1, 0, 1, 1},
      {true, true, false, false, false, false, false, false, false, 0, 0, 2, 2},
      {true, true, true, false, false, false, false, false, false, -1, 0, 3, 3},
      {false, true, true, false, false, false, false, false, false, -1, 0, 8, 8},
      {true, true, false, false, true, false, false, false, false, 0, 0, 2, 4},
      {true, true, false, false, false, true, false, false, false, -1, 0, 0, 6},
      {true, true, false, false, false, true, false, false, false, 0, 0, 2, 7},
      {true, true, false, false, false, true, false, true, false, -1, 0, 0, 7},
      {true, true, false, false, false, true, false, true, true, -1, 0, 0, 6},
      {true, true, false, true, false, false, false, false, true, -1, 0, 0, 3},  // split half
      {true, true, false, true, false, false, false, false, false, -1, 0, 0, 5},
      {true, true, false, true, false, false, false, false, true, -1, 1, 0, 5},
      {true, true, false, false, false, true, false, false, false, -1, 1, 0, 6},
      {true, true, false, false, false, true, true, false, false, 0, 0, 2, 6},  // customizing
  };
  for (const Case& c : cases) {
    TdxBarButtonLikeControlDrawParams p;
    p.Enabled = c.Enabled, p.CanSelect = c.CanSelect, p.DrawSelected = c.Selected, p.DroppedDown = c.DroppedDown;
    p.Pressed = c.Pressed, p.Down = c.Down, p.Customizing = c.Customizing, p.SelectedByKey = c.ByKey;
    p.HotPartIndex = c.Hot, p.IsButton = true, p.IsDropDown = c.DropDown;
    EXPECT_EQ(TdxBarSkinnedPainter::ItemPartState(p, c.Part), c.Item) << &c - cases;
    EXPECT_EQ(TdxBarSkinnedPainter::ButtonPartState(p, c.Part), c.Button) << &c - cases;
  }
  struct EditCase {
    Integer Part;
    bool DroppedDown, Pressed, Editing;
    Integer Hot, Want;
  } edits[] = {{0, true, false, false, -1, 5}, {0, false, false, true, -1, 4}, {0, false, false, false, -1, 0},
               {3, false, true, false, 3, 2},  {3, false, false, true, -1, 2}, {3, true, false, false, -1, 5},
               {4, false, true, false, -1, 4}, {4, false, false, true, -1, 2}, {1, true, true, true, 1, 0}};
  for (const EditCase& e : edits) {
    TdxBarItemControlDrawParams p;
    p.DroppedDown = e.DroppedDown, p.Pressed = e.Pressed, p.HotPartIndex = e.Hot;
    EXPECT_EQ(TdxBarSkinnedPainter::EditPartState(p, e.Part, e.Editing), e.Want) << &e - edits;
  }
  struct SpinCase {
    Integer Button, Hot;
    bool Pressed, Selected;
    Integer Want;
  } spins[] = {{1, 1, true, false, 5}, {1, 1, false, false, 2}, {2, 1, false, false, 0}, {1, -1, false, true, 0},
               {1, 3, false, false, 3}};
  for (const SpinCase& s : spins) {
    TdxBarItemControlDrawParams p;
    p.HotPartIndex = s.Hot, p.Pressed = s.Pressed, p.DrawSelected = s.Selected;
    EXPECT_EQ(Painter.SpinButtonState(p, s.Button), s.Want) << &s - spins;
  }
}

TEST_F(BarSkinnedPainterTest, ButtonFacesByViewSizeAndGroup) {
  struct Case {
    Byte ViewSize;
    bool DropDown;
    Byte Group;
    std::vector<Integer> Parts;
  } cases[] = {
      {2, false, 0, {6}},
      {2, true, 0, {8, 7}},
      {0, false, 0, {3}},
      {0, true, 0, {5, 480, 4, 500, 480}},
      {0, false, 2, {460, 480}},
      {0, false, 4, {460, 470, 490}},
      // A split member: one divider between its halves, drawn with the drop-down half.
      {0, true, 1, {460, 470, 460, 500, 480}},
      {0, true, 3, {460, 460, 490, 500}},
      {0, true, 4, {460, 470, 460, 490, 500}},
  };
  for (const Case& c : cases) {
    Skin.Calls.clear();
    TRect r{10, 10, 60, c.ViewSize == 2 ? 70 : 32};
    auto p = Button(r, c.ViewSize, c.DropDown);
    p.ButtonGroupPosition = c.Group;
    Painter.PaintButtonParts(p);
    std::vector<Integer> parts = Skin.Parts();
    // Only the faces and group edges; split separators only inside a group.
    if (c.Group == 0) std::erase_if(parts, [](Integer x) { return x == 480 || x == 500; });
    std::vector<Integer> want = c.Parts;
    if (c.Group == 0) std::erase_if(want, [](Integer x) { return x == 480 || x == 500; });
    EXPECT_EQ(parts, want) << int(c.ViewSize) << c.DropDown << int(c.Group);
  }
  // A lone group member: borders at both ends, the face one pixel in on each side.
  Skin.Calls.clear();
  auto p = Button(TRect{10, 10, 60, 32}, 0);
  p.ButtonGroupPosition = 4;
  Painter.PaintButtonParts(p);
  EXPECT_EQ(Skin.Find(460)->R, (TRect{11, 10, 59, 32}));
  EXPECT_EQ(Skin.Find(470)->R, (TRect{10, 10, 12, 32}));
  EXPECT_EQ(Skin.Find(490)->R, (TRect{58, 10, 60, 32}));
}

TEST_F(BarSkinnedPainterTest, LargeDropDownCaptionsCarryTheirArrow) {
  HDC dc = Bitmap->Canvas()->Handle();
  SIZE line{};
  GetTextExtentPoint32(dc, "Wg", 2, &line);
  TRect r{0, 0, 80, 70};
  struct Case {
    const char* Caption;
    bool ArrowOnOwnLine;
  } cases[] = {{"Add", true}, {"Add video files", false}};
  for (const Case& c : cases) {
    Skin.Calls.clear();
    auto p = Button(r, 2, true);
    p.Caption = c.Caption;
    TRect text = r;
    Painter.LargeButtonGlyphLayout(p, TRect{}, text);
    Painter.DrawItemCaptionText(p, text, DT_SINGLELINE, 0);
    const auto* arrow = Skin.Find(340);
    ASSERT_NE(arrow, nullptr) << c.Caption;
    // The arrow sits on the second line.
    EXPECT_GE(arrow->R.top, text.top + line.cy) << c.Caption;
    EXPECT_LE(arrow->R.bottom, text.top + 2 * line.cy) << c.Caption;
    Integer center = (arrow->R.left + arrow->R.right) / 2;
    if (c.ArrowOnOwnLine)
      EXPECT_NEAR(center, (r.left + r.right) / 2, 1) << c.Caption;
    else
      EXPECT_GT(center, (r.left + r.right) / 2) << c.Caption;
  }
  // Text two lines high, one above the bottom.
  auto p = Button(r, 2, true);
  TRect text = r;
  EXPECT_EQ(Painter.LargeButtonGlyphLayout(p, TRect{}, text), 1);
  EXPECT_EQ(text.bottom, r.bottom - 1);
  EXPECT_EQ(text.bottom - text.top, 2 * line.cy);
}

// A caption drawn for no item control takes the toolbar's text colour, in a menu too; with a
// control, a menu caption takes the menu's.
TEST_F(BarSkinnedPainterTest, ACaptionForNoItemTakesTheToolbarsTextColour) {
  auto count = [&](TColor c) {
    Integer n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 80; ++x) n += Bitmap->Canvas()->Pixels(x, y) == c;
    return n;
  };
  const TColor toolbar = TColor(335 * 16), menu = TColor(362 * 16);
  auto p = Button(TRect{0, 0, 80, 20}, 0);
  p.PaintType = 1;
  p.Caption = "WWW";
  p.Enabled = true;
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
  Painter.DrawItemCaptionText(p, TRect{0, 0, 80, 20}, DT_SINGLELINE, 0);
  EXPECT_GT(count(toolbar), 0);
  EXPECT_EQ(count(menu), 0);
}

// Draw parameters with no device measure nothing: the arrow's room is one point, found at once.
TEST_F(BarSkinnedPainterTest, ALargeDropDownCaptionWithoutADeviceIsMeasuredAtOnce) {
  auto p = Button(TRect{0, 0, 80, 70}, 2, true);
  p.DC = nullptr;
  EXPECT_EQ(Painter.ArrowSuffix(p), " .");
}

TEST_F(BarSkinnedPainterTest, MetricsComeFromTheSkin) {
  EXPECT_EQ(Painter.ButtonHeightForGlyph(16, 16), 22);
  Skin.ButtonMargins = TRect{3, 3, 4, 4};
  EXPECT_EQ(Painter.ButtonHeightForGlyph(16, 16), 24);  // 16 + 7, made even
  EXPECT_EQ(Painter.ButtonWidthForGlyph(16, 12), 24);
  EXPECT_EQ(Painter.DropDownArrowWidth(nullptr), 13);
  EXPECT_TRUE(Painter.IsSkinPainter());
  EXPECT_FALSE(Painter.AllowsLargeIcons());
  TdxBarItemControlDrawParams p;
  p.PaintType = 1;
  EXPECT_EQ(Painter.ItemTextColor(p, false, false), TColor(362 * 16 + 0));
  p.PaintType = 0;
  p.Enabled = false;
  TColor c1, c2;
  Painter.GrayedCaptionColors(p, false, false, c1, c2);
  EXPECT_EQ(c1, TColor(335 * 16 + 1));
  EXPECT_EQ(c1, c2);
}

TEST_F(BarSkinnedPainterTest, AnOwnerWithoutSkinDrawsAsOffice11) {
  TObject plain;
  TdxBarSkinnedPainter p(&plain);
  TdxBarOffice11Painter o11;
  auto params = Button(TRect{10, 10, 60, 32}, 2, true);
  params.Caption = "Add";
  params.DrawSelected = true;
  params.ViewStructure = 3;
  auto paint = [&](TdxBarPainter& Painter) {
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    Painter.PaintButtonItem(params, TRect{10, 10, 60, 32});
    std::vector<COLORREF> px;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) px.push_back(GetPixel(params.DC, x, y));
    return px;
  };
  EXPECT_EQ(paint(p), paint(o11));
  EXPECT_EQ(p.ButtonHeightForGlyph(16, 16), o11.ButtonHeightForGlyph(16, 16));
  EXPECT_FALSE(p.IsSkinPainter());
}

// With a skin a menu entry's icon cell is the entry cut to the icon area's width, without the ring
// the flat looks keep round it.
TEST_F(BarSkinnedPainterTest, AMenuEntrysIconCellIsTheEntryCutToTheIconArea) {
  EXPECT_EQ(Painter.MenuIconCellRect(TRect{10, 5, 150, 27}, 22), (TRect{10, 5, 32, 27}));
}

// In a menu a split button's arrow is its own part, parted from the command by a 1-pixel divider
// in colour 420, 14 pixels long at the base text height and centred; a selected entry, a large
// view and an undivided drop-down have none.
TEST_F(BarSkinnedPainterTest, ASplitButtonInAMenuHasItsDivider) {
  const TColor divider = Skin.PartColor(420, 0);
  struct Case {
    bool Split, Selected;
    Byte ViewSize;
    Integer Height;
    bool Divider;
    Integer Top, Length;
  } cases[] = {{true, false, 0, 22, true, 4, 14},  {true, false, 0, 44, true, 8, 28},
               {true, true, 0, 22, false, 0, 0},   {true, false, 2, 22, false, 0, 0},
               {false, false, 0, 22, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Split << c.Selected << int(c.ViewSize) << " " << c.Height);
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    Skin.Calls.clear();
    TRect r{0, 0, 120, c.Height};
    auto p = Button(r, c.ViewSize, true);
    p.IsButton = c.Split;
    p.PaintType = 1;
    p.DrawSelected = c.Selected;
    p.Enabled = true;
    p.Window.TextSize = 22;
    Painter.PaintInlineDropDownArrow(p, r);
    ASSERT_NE(Skin.Find(366), nullptr);
    // The arrow, 4 x 7, is centred in the strip right of the divider (98 .. 120).
    EXPECT_EQ(Skin.Find(366)->R, (TRect{107, (c.Height - 7) / 2, 111, (c.Height - 7) / 2 + 7}));
    Integer lines = 0, first = -1;
    for (Integer y = 0; y < c.Height; ++y)
      if (Bitmap->Canvas()->Pixels(98, y) == divider) {
        ++lines;
        if (first < 0) first = y;
      }
    EXPECT_EQ(lines, c.Divider ? c.Length : 0);
    if (c.Divider) {
      EXPECT_EQ(first, c.Top);
    }
    EXPECT_NE(Bitmap->Canvas()->Pixels(97, c.Height / 2), divider);
  }
}

// A drop-down entry's arrow in a menu: the skin's small right-pointing arrow, 4 x 7 at the window's
// scale and in its plain state whatever the entry's, centred in the arrow strip; the rest of the
// strip is left to the entry's background.
TEST_F(BarSkinnedPainterTest, AMenuEntrysDropDownArrowIsTheSmallPlainArrowCentredInItsStrip) {
  const COLORREF plain = RGB(366 % 251, 0, 200);
  struct Case {
    double Scale;
    bool Selected;
    Integer Height;
    TRect Arrow;
  } cases[] = {
      // Text size 22: the strip is 98 .. 120.
      {1.0, false, 22, {107, 7, 111, 14}},
      {1.0, true, 22, {107, 7, 111, 14}},
      {2.0, true, 44, {105, 15, 113, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Scale << " " << c.Selected);
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    TRect r{0, 0, 120, c.Height};
    auto p = Button(r, 0, true);
    p.PaintType = 1;
    p.DrawSelected = c.Selected;
    p.Enabled = true;
    p.Window.TextSize = 22;
    p.Window.ScaleFactor = c.Scale;
    Painter.PaintDropDownArrow(p, r);
    TRect inked{};
    Integer count = 0;
    for (Integer y = 0; y < 80; ++y)
      for (Integer x = 0; x < 160; ++x) {
        COLORREF px = GetPixel(p.DC, x, y) & 0xFFFFFF;
        if (px == 0xFFFFFF) continue;
        EXPECT_EQ(px, plain) << x << "," << y;
        if (!count++) inked = TRect{x, y, x + 1, y + 1};
        inked = TRect{std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x + 1),
                      std::max(inked.bottom, y + 1)};
      }
    EXPECT_EQ(inked, c.Arrow);
    EXPECT_EQ(count, (c.Arrow.right - c.Arrow.left) * (c.Arrow.bottom - c.Arrow.top));
  }
}

// A button that waits for the pointer to show its colours draws its glyph in grey until then.
TEST_F(BarSkinnedPainterTest, TheGlyphIsGreyWhileTheButtonWaitsForThePointer) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->SetPixels(0, 15, clWhite);
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey);
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    TdxBarButtonLikeControlDrawParams p;
    p.DC = Bitmap->Canvas()->Handle();
    p.Enabled = true;
    p.Glyph = &glyph;
    p.HotGlyph = grey;
    Painter.DrawItemImage(p, p.DC, TRect{4, 4, 20, 20}, TRect{2, 2, 22, 22});
    COLORREF c = ColorToRGB(Bitmap->Canvas()->Pixels(12, 12));
    if (grey) {
      EXPECT_EQ(GetRValue(c), GetGValue(c));
      EXPECT_EQ(GetGValue(c), GetBValue(c));
      EXPECT_NE(c, RGB(255, 255, 255));
    } else {
      EXPECT_EQ(c, RGB(255, 0, 0));
    }
  }
}

TEST_F(BarSkinnedPainterTest, MenuBandsAndMarks) {
  HDC dc = Bitmap->Canvas()->Handle();
  struct Case {
    bool Large;
    std::vector<Integer> Parts;
  } cases[] = {{false, {380, 410, 390}}, {true, {390, 390, 390}}};
  for (const Case& c : cases) {
    Skin.Calls.clear();
    Painter.PaintSubMenuBands(dc, TRect{0, 0, 120, 60}, 24, c.Large);
    EXPECT_EQ(Skin.Parts(), c.Parts) << c.Large;
    EXPECT_EQ(Skin.Calls[1].R, (TRect{24, 0, 26, 60}));
  }
  // The mark's glyph: 337 while links are hidden; hot (mark state 1) in state 2, pressed in 4.
  for (bool hidden : {false, true})
    for (Integer state : {0, 1, 2}) {
      Skin.Calls.clear();
      Painter.DrawMarkGlyph(dc, TRect{0, 0, 11, 22}, true, hidden, state);
      EXPECT_EQ(Skin.Parts(), std::vector<Integer>{hidden ? 337 : 336});
      EXPECT_EQ(Skin.Calls[0].State, (std::vector<Integer>{0, 2, 4})[size_t(state)]) << state;
    }
  // The window frame covers the two-pixel border only.
  Skin.Calls.clear();
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
  Painter.PaintSubMenuWindowFrame(dc, TRect{0, 0, 50, 50});
  EXPECT_EQ(Skin.Parts(), std::vector<Integer>{450});
  const TColor frame = RGB(450 % 251, 0, 200);
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 25}, TPoint{48, 48}}) EXPECT_EQ(Bitmap->Canvas()->Pixels(p.x, p.y), frame);
  for (TPoint p : {TPoint{2, 2}, TPoint{25, 25}, TPoint{47, 10}}) EXPECT_EQ(Bitmap->Canvas()->Pixels(p.x, p.y), clWhite);
}

TEST_F(BarSkinnedPainterTest, NamedAndUnnamedSkinsForSpinsCombosAndScrollButtons) {
  HDC dc = Bitmap->Canvas()->Handle();
  TdxBarItemControlDrawParams p;
  p.DC = dc;
  struct Case {
    const char* Name;
    Integer Width, Spin, Combo;
  } cases[] = {{"Blue", 17, 16, 13}, {"", 17, 360, 340}};
  for (const Case& c : cases) {
    Skin.Name = c.Name;
    EXPECT_EQ(Painter.SpinButtonsWidth(0, TRect{0, 0, 40, 20}), c.Width) << c.Name;
    Skin.Calls.clear();
    Painter.PaintSpinButton(p, TRect{0, 0, 17, 10}, 1);
    ASSERT_FALSE(Skin.Calls.empty());
    EXPECT_EQ(Skin.Calls.back().Part, c.Spin) << c.Name;
    Skin.Calls.clear();
    Painter.PaintComboDropDownButton(p, TRect{0, 0, 17, 20}, 3);
    ASSERT_FALSE(Skin.Calls.empty());
    EXPECT_EQ(Skin.Calls.back().Part, c.Combo) << c.Name;
  }
  // The unnamed skin frames a spin button only in the hot, pressed and down states.
  Skin.Name.clear();
  p.HotPartIndex = 1;
  Skin.Calls.clear();
  Painter.PaintSpinButton(p, TRect{0, 0, 17, 10}, 1);
  ASSERT_NE(Skin.Find(11), nullptr);
  EXPECT_EQ(Skin.Find(11)->R, (TRect{1, 1, 16, 9}));
  p.HotPartIndex = -1;
  Skin.Calls.clear();
  Painter.PaintSpinButton(p, TRect{0, 0, 17, 10}, 1);
  ASSERT_NE(Skin.Find(11), nullptr);
  EXPECT_EQ(Skin.Find(11)->R, (TRect{1, 1, 16, 10}));  // shares its edge with the lower button
  for (bool can : {false, true}) {
    Skin.Calls.clear();
    Painter.PaintScrollButtonBackground(dc, TRect{0, 0, 50, 10}, can, TdxBarWindowMetrics());
    EXPECT_EQ(Skin.Calls.back().State, can ? 2 : 0);
    EXPECT_EQ(Skin.Calls.back().Part, 446);
  }
}

// The application menu: margins, the frame part, its buttons by state, and the background around
// the items rectangle: two frames, a band above and below, side strips.
TEST_F(BarSkinnedPainterTest, ApplicationMenuPartsAroundItsItems) {
  HDC dc = Bitmap->Canvas()->Handle();
  EXPECT_EQ(Painter.ApplicationMenuMargins(), (TRect{4, 16, 4, 27}));
  Painter.PaintApplicationMenuFrame(dc, TRect{0, 0, 100, 70});
  ASSERT_EQ(Skin.Parts(), std::vector<Integer>{452});
  for (bool selected : {false, true}) {
    Skin.Calls.clear();
    TdxBarButtonLikeControlDrawParams b = Button(TRect{10, 50, 80, 72}, 0);
    b.Caption = "Exit";
    b.DrawSelected = selected;
    Painter.PaintApplicationMenuButton(b, TRect{10, 50, 80, 72});
    ASSERT_EQ(Skin.Parts(), std::vector<Integer>{458});
    EXPECT_EQ(Skin.Calls[0].State, selected ? 2 : 0);
  }
  Skin.Calls.clear();
  const TRect items{20, 20, 120, 50}, bounds{0, 0, 160, 80};
  Painter.PaintApplicationMenuBackground(dc, items, bounds, nullptr);
  ASSERT_EQ(Skin.Parts(), (std::vector<Integer>{453, 454}));
  EXPECT_EQ(Skin.Calls[0].R, (TRect{0, 0, 160, 18}));
  EXPECT_EQ(Skin.Calls[1].R, (TRect{0, 52, 160, 80}));
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  EXPECT_EQ(at(50, 19), TColor(457 * 16));
  EXPECT_EQ(at(50, 18), TColor(456 * 16));
  EXPECT_EQ(at(5, 30), TColor(455 * 16));
  EXPECT_EQ(at(150, 30), TColor(455 * 16));
  // Without a skin the menu's brush fills all but the items rectangle.
  TdxBarSkinnedPainter plain;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(bounds);
  plain.PaintApplicationMenuBackground(dc, items, bounds, red);
  DeleteObject(red);
  EXPECT_EQ(at(5, 5), clRed);
  EXPECT_EQ(at(50, 30), clWhite);
  EXPECT_EQ(plain.ApplicationMenuMargins(), TRect{});
}

// An application menu button whose image index is past its list shows no picture and keeps no
// room for one: it draws as a button without images; a valid index does not.
TEST_F(BarSkinnedPainterTest, AnApplicationMenuButtonWithAnIndexPastItsListDrawsAsOneWithoutImages) {
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap pic;
  pic.SetSize(16, 16);
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images.Add(&pic, nullptr);
  const TRect r{0, 0, 120, 30};
  auto render = [&](TCustomImageList* list, Integer index) {
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    TdxBarButtonLikeControlDrawParams b = Button(r, 0);
    b.Caption = "Exit";
    b.ViewStructure = 3;
    b.Images = list;
    b.ImageIndex = index;
    Painter.PaintApplicationMenuButton(b, r);
    std::vector<TColor> px;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) px.push_back(Bitmap->Canvas()->Pixels(x, y));
    return px;
  };
  const std::vector<TColor> none = render(nullptr, -1);
  EXPECT_EQ(render(&images, 1), none);
  EXPECT_EQ(render(&images, 5), none);
  EXPECT_NE(render(&images, 0), none);
}

// Edit boxes take colour 10 for their frame (none while active) and colour 9 for their value area
// in the edit state; a combo's list takes part 450.
TEST_F(BarSkinnedPainterTest, EditBoxesAndListsFromTheSkin) {
  TdxBarItemControlDrawParams p;
  p.DC = Bitmap->Canvas()->Handle();
  for (bool active : {false, true}) {
    p.EditActive = active;
    TRect r{0, 0, 60, 20};
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 60, 20});
    Painter.PaintEditFrame(p, r);
    EXPECT_EQ(r, (TRect{1, 1, 59, 19}));
    Integer state = TdxBarSkinnedPainter::EditPartState(p, 0, false);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 10), active ? clWhite : TColor(10 * 16 + state)) << active;
    EXPECT_EQ(Painter.EditFieldColor(p), TColor(9 * 16 + TdxBarSkinnedPainter::EditPartState(p, 0, active)));
  }
  Skin.Calls.clear();
  Painter.PaintComboListBorder(p.DC, clRed, TRect{0, 0, 40, 40});
  EXPECT_EQ(Skin.Parts(), std::vector<Integer>{450});
}

// An in-place sub-item's heading in the skin: part 380 under it, and its arrow as part 366 (4 x 7,
// collapsed) or 365 (7 x 4, expanded) centred in the arrow's part.
TEST_F(BarSkinnedPainterTest, InPlaceSubItemHeadingsFromTheSkin) {
  for (bool expanded : {false, true}) {
    Skin.Calls.clear();
    TdxBarButtonLikeControlDrawParams p = Button(TRect{0, 0, 100, 21}, 0);
    p.DropDownArrowSize = TSize{13, 5};
    Painter.PaintInPlaceSubItem(p, TRect{0, 0, 100, 21}, expanded);
    ASSERT_EQ(Skin.Parts(), (std::vector<Integer>{380, expanded ? 365 : 366})) << expanded;
    const TRect& a = Skin.Calls[1].R;
    EXPECT_EQ(a.right - a.left, expanded ? 7 : 4);
    EXPECT_EQ(a.bottom - a.top, expanded ? 4 : 7);
    EXPECT_EQ((a.left + a.right) / 2, (87 + 100) / 2);
  }
}

// Statics frame themselves in colour 10 whatever their border style; a separator's caption band
// takes colour 20.
TEST_F(BarSkinnedPainterTest, StaticBordersAndSeparatorCaptionsFromTheSkin) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  for (Integer style : {0, 1, 4}) {
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    TdxBarStaticLikeControlDrawParams p;
    p.DC = dc;
    p.BorderStyle = style;
    TRect r{0, 0, 60, 20};
    Painter.PaintStaticBorder(p, r);
    EXPECT_EQ(r, (style ? TRect{1, 1, 59, 19} : TRect{0, 0, 60, 20})) << style;
    EXPECT_EQ(at(0, 10), style ? TColor(10 * 16) : clWhite) << style;
  }
  TdxBarSeparatorControlDrawParams sep;
  sep.DC = dc;
  sep.Caption = "Recent";
  sep.ViewStructure = 2;
  sep.PaintType = 1;
  Painter.PaintSeparatorItem(sep, TRect{0, 20, 120, 44});
  EXPECT_EQ(at(115, 32), TColor(20 * 16));
  // A static with a background of its own shows the bar's picture under it in the skin; without a
  // skin it fills its own background.
  TdxBarOffice11Painter office;
  HBRUSH own = CreateSolidBrush(RGB(255, 0, 0));
  for (TdxBarPainter* look : {static_cast<TdxBarPainter*>(&Painter), static_cast<TdxBarPainter*>(&office)}) {
    TdxBarStaticLikeControlDrawParams st;
    st.DC = dc;
    st.ViewStructure = 0;
    st.BackgroundBrush = own;
    st.Window.DrawBackground = [](HDC DC, const TRect& R) { dxBarPaint::FillSolid(DC, R, clYellow); };
    look->PaintStaticItem(st, TRect{0, 50, 40, 70});
    EXPECT_EQ(at(20, 60), look == &Painter ? clYellow : clRed);
  }
  DeleteObject(own);
}

// The skin draws a menu's hot expand button as part 3 in state 2 and its chevron as part 442; the
// scroll arrows are a seventh of the text size.
TEST_F(BarSkinnedPainterTest, MenuExpandButtonFromTheSkin) {
  EXPECT_EQ(Painter.ScrollArrowSize(22), 3);
  TdxBarWindowMetrics w;
  Painter.DrawSubMenuExpandButton(Bitmap->Canvas()->Handle(), TRect{0, 0, 60, 20}, true, w);
  ASSERT_EQ(Skin.Parts(), (std::vector<Integer>{3, 442}));
  EXPECT_EQ(Skin.Calls[0].State, 2);
  EXPECT_EQ(Skin.Calls[1].R, (TRect{21, 1, 39, 19}));
}

// Combo buttons: the unnamed skin frames a hot, pressed or dropped-down button in colour 12 and
// lays part 11 inside, then the arrow (part 340) or a colour combo's three cells (part 360); a named
// skin fills the area with the edit field colour and draws part 13 or 14.
TEST_F(BarSkinnedPainterTest, ComboButtonsByKindStateAndSkinName) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  const TRect r{10, 10, 27, 30};
  struct Case {
    const char* Name;
    Integer Kind, Hot;
    bool DroppedDown;
    std::vector<Integer> Parts;
    Integer State;
  } cases[] = {
      {"", 3, -1, false, {11, 340}, 0},
      {"", 3, 3, false, {11, 340}, 2},  // the hot button
      {"", 3, -1, true, {11, 340}, 5},
      {"", 4, -1, false, {11, 360, 360, 360}, 0},
      {"", 4, -1, true, {11, 360, 360, 360}, 2},
      {"Blue", 3, -1, true, {13}, 5},
      {"Blue", 4, -1, false, {14}, 0},
  };
  for (const Case& c : cases) {
    Skin.Name = c.Name;
    Skin.Calls.clear();
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    TdxBarItemControlDrawParams p;
    p.DC = dc;
    p.HotPartIndex = c.Hot;
    p.DroppedDown = c.DroppedDown;
    Painter.PaintComboDropDownButton(p, r, c.Kind);
    const String label = String(c.Name) + "/" + std::to_string(c.Kind) + "/" + std::to_string(&c - cases);
    EXPECT_EQ(Skin.Parts(), c.Parts) << label;
    EXPECT_EQ(Skin.Calls[0].State, c.State) << label;
    bool framed = c.State >= 2 && c.State <= 7 && !*c.Name;
    EXPECT_EQ(Skin.Calls[0].R, (framed ? TRect{11, 11, 26, 29} : r)) << label;
    if (framed) {
      EXPECT_EQ(at(10, 20), TColor(12 * 16 + c.State)) << label;
    }
  }
  // A colour combo's cells lie in a row two cells apart, inside the button near its bottom.
  TdxBarItemControlDrawParams p;
  p.DC = dc;
  Skin.Name.clear();
  Skin.Calls.clear();
  Painter.PaintComboDropDownButton(p, TRect{0, 40, 21, 60}, 4);
  ASSERT_EQ(Skin.Calls.size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    const TRect& cell = Skin.Calls[i].R;
    EXPECT_EQ(cell.right - cell.left, 19 / 7);
    EXPECT_EQ(cell.bottom - cell.top, 19 / 7);
    if (i > 1) {
      EXPECT_EQ(cell.left - Skin.Calls[i - 1].R.left, 2 * (19 / 7));
    }
    EXPECT_GE(cell.left, 1);
    EXPECT_LE(cell.bottom, 59);
  }
}

// Spin buttons: a named skin draws part 16 for the upper button and 15 for the lower one over the
// field colour; the unnamed skin shows part 11 and its glyph part through a small triangle that
// points the button's way; the spin part is framed in colour 9 unless the edit itself is hot.
TEST_F(BarSkinnedPainterTest, SpinButtonsArrowsAndFrame) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  TdxBarItemControlDrawParams p;
  p.DC = dc;
  Skin.Name = "Blue";
  for (Integer button : {1, 2}) {
    Skin.Calls.clear();
    Painter.PaintSpinButton(p, TRect{0, 0, 17, 10}, button);
    EXPECT_EQ(Skin.Parts(), std::vector<Integer>{button == 1 ? 16 : 15});
  }
  Skin.Name.clear();
  for (Integer button : {1, 2}) {
    Skin.Calls.clear();
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    const TRect r{20, 20, 37, 30};
    Painter.PaintSpinButton(p, r, button);
    ASSERT_EQ(Skin.Parts(), (std::vector<Integer>{11, 360})) << button;
    const TRect g = Skin.Calls[1].R;
    EXPECT_EQ(g.right - g.left, 5);
    EXPECT_EQ(g.bottom - g.top, 3);
    TColor glyph = RGB(360 % 251, 0, 200), area = RGB(11, 0, 200);
    // The tip row holds one glyph pixel, the base row five.
    Integer tip = button == 1 ? g.top : g.bottom - 1, base = button == 1 ? g.bottom - 1 : g.top;
    EXPECT_EQ(at(g.left + 2, tip), glyph) << button;
    EXPECT_EQ(at(g.left, tip), area) << button;
    EXPECT_EQ(at(g.left, base), glyph) << button;
    EXPECT_EQ(at(g.right - 1, base), glyph) << button;
  }
  struct FrameCase {
    const char* Name;
    Integer Hot;
    TColor Want;
  } frames[] = {{"", -1, TColor(9 * 16)}, {"", 1, TColor(9 * 16)}, {"", 0, TColor(12 * 16 + 3)}, {"Blue", -1, clWhite}};
  for (const FrameCase& f : frames) {
    Skin.Name = f.Name;
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    p.HotPartIndex = f.Hot;
    Painter.PaintSpinButtonsBackground(p, TRect{40, 0, 58, 20});
    EXPECT_EQ(at(40, 10), f.Want) << f.Name << f.Hot;
  }
}

// Menus in the skin: the group separator keeps the bands under it and lays part 400 along its
// bottom past the icon column; the plain separator line is part 400; captions start 7 pixels past
// the icon column (4 with large items); the scroll button lies on the body.
TEST_F(BarSkinnedPainterTest, MenuSeparatorsCaptionsAndScrollButtons) {
  HDC dc = Bitmap->Canvas()->Handle();
  for (bool large : {false, true}) {
    Skin.Calls.clear();
    TdxBarItemControlDrawParams p;
    p.DC = dc;
    p.Window.IconAreaSize = 24;
    p.Window.LargeItems = large;
    Painter.PaintMenuGroupSeparator(p, TRect{0, 30, 120, 39});
    std::vector<Integer> bands = large ? std::vector<Integer>{390, 390, 390, 400} : std::vector<Integer>{380, 410, 390, 400};
    EXPECT_EQ(Skin.Parts(), bands) << large;
    EXPECT_EQ(Skin.Calls.back().R, (TRect{31, 37, 120, 39})) << large;
    EXPECT_EQ(Painter.MenuCaptionLeftOffset(p), large ? 28 : 31);
  }
  Skin.Calls.clear();
  Painter.PaintMenuSeparatorLine(dc, TRect{0, 0, 50, 2});
  EXPECT_EQ(Skin.Parts(), std::vector<Integer>{400});
  EXPECT_EQ(Painter.MenuArrowIndent(), 2);
  EXPECT_EQ(Painter.SubMenuInnerMargin(), 0);
  // A scroll button lies on the menu's bands, icon column included.
  Skin.Calls.clear();
  Skin.Outlined = {446};
  TdxBarWindowMetrics menu;
  menu.IconAreaSize = 24;
  Painter.PaintScrollButtonBackground(dc, TRect{0, 0, 50, 10}, true, menu);
  EXPECT_EQ(Skin.Parts(), (std::vector<Integer>{380, 410, 390, 446}));
  EXPECT_EQ(Bitmap->Canvas()->Pixels(10, 5), TColor(RGB(380 % 251, 0, 200)));
  EXPECT_EQ(Bitmap->Canvas()->Pixels(40, 5), TColor(RGB(390 % 251, 0, 200)));
  EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 0), TColor(RGB(446 % 251, 40, 200)));
  // A menu that draws its own background lends it to the button.
  Skin.Calls.clear();
  menu.DrawBackground = [](HDC DC, const TRect& R) {
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(DC, &R, b);
    DeleteObject(b);
  };
  Painter.PaintScrollButtonBackground(dc, TRect{0, 0, 50, 10}, true, menu);
  EXPECT_EQ(Skin.Parts(), (std::vector<Integer>{446}));
  EXPECT_EQ(Bitmap->Canvas()->Pixels(10, 5), TColor(RGB(1, 2, 3)));
  // The button hides no entry, so the row next to it is left as the menu drew it.
  menu.DrawBackground = [](HDC DC, const TRect& R) {
    HBRUSH b = CreateSolidBrush(RGB(9, 9, 9));
    FillRect(DC, &R, b);
    DeleteObject(b);
  };
  Painter.DrawScrollNeighbourItem(dc, TRect{0, 0, 50, 20}, TRect{0, 0, 50, 10}, true, 10, menu);
  EXPECT_EQ(Bitmap->Canvas()->Pixels(10, 5), TColor(RGB(1, 2, 3)));
  EXPECT_EQ(Skin.Parts(), (std::vector<Integer>{446}));
  Skin.Outlined.clear();
  // Without a skin the Office 11 metrics hold.
  TObject plain;
  TdxBarSkinnedPainter office{&plain};
  TdxBarOffice11Painter o11;
  TdxBarItemControlDrawParams p;
  p.Window.IconAreaSize = 24;
  EXPECT_EQ(office.MenuCaptionLeftOffset(p), o11.MenuCaptionLeftOffset(p));
  EXPECT_EQ(office.MenuArrowIndent(), o11.MenuArrowIndent());
  EXPECT_EQ(office.SubMenuInnerMargin(), o11.SubMenuInnerMargin());
}

// The application menu's extra pane: part 410 as a strip along its left edge and colour 395 over
// the rest, kept inside the pane's rectangle.
TEST_F(BarSkinnedPainterTest, ExtraPaneFromTheSkin) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
  Painter.PaintExtraPaneBackground(dc, TRect{40, 10, 100, 60}, nullptr, nullptr);
  ASSERT_EQ(Skin.Parts(), std::vector<Integer>{410});
  EXPECT_EQ(Skin.Calls[0].R, (TRect{40, 10, 42, 60}));
  EXPECT_EQ(at(70, 30), TColor(395 * 16));
  EXPECT_EQ(at(99, 59), TColor(395 * 16));
  EXPECT_EQ(at(100, 30), clWhite);
  EXPECT_EQ(at(70, 60), clWhite);
}

// Progress bars in the skin: part 32 under the bar, the fill two pixels inside it, one part 30
// when smooth, else part 31 blocks two thirds of the thickness long with 2-pixel gaps, cut at the
// filled length; nothing is filled for an empty range or at the minimum; a vertical bar fills
// from its top.
TEST_F(BarSkinnedPainterTest, ProgressBarsFromTheSkin) {
  struct Case {
    bool Smooth, Vertical;
    Integer Min, Max, Position;
    Integer Fills;         // parts after the background
    TRect First, Last;     // the first and last filled pieces
  } cases[] = {
      {true, false, 0, 100, 50, 1, {2, 6, 50, 14}, {2, 6, 50, 14}},
      {false, false, 0, 100, 50, 7, {2, 6, 7, 14}, {44, 6, 49, 14}},
      {true, true, 0, 100, 50, 1, {6, 2, 14, 50}, {6, 2, 14, 50}},
      {true, false, 0, 100, 0, 0, {}, {}},
      {true, false, 5, 5, 5, 0, {}, {}},
      {false, false, 10, 0, 5, 0, {}, {}},
  };
  for (const Case& c : cases) {
    Skin.Calls.clear();
    TdxBarProgressControlDrawParams p;
    p.DC = Bitmap->Canvas()->Handle();
    p.Smooth = c.Smooth;
    p.PaintType = c.Vertical ? 2 : 0;
    p.Min = c.Min, p.Max = c.Max, p.Position = c.Position;
    Painter.PaintProgressBar(p, c.Vertical ? TRect{0, 0, 20, 100} : TRect{0, 0, 100, 20});
    const String label = std::to_string(&c - cases);
    ASSERT_EQ(Skin.Calls.size(), size_t(1 + c.Fills)) << label;
    EXPECT_EQ(Skin.Calls[0].Part, 32) << label;
    EXPECT_EQ(Skin.Calls[0].R, (c.Vertical ? TRect{4, 0, 16, 100} : TRect{0, 4, 100, 16})) << label;
    if (!c.Fills) continue;
    for (size_t i = 1; i < Skin.Calls.size(); ++i) EXPECT_EQ(Skin.Calls[i].Part, c.Smooth ? 30 : 31) << label;
    EXPECT_EQ(Skin.Calls[1].R, c.First) << label;
    EXPECT_EQ(Skin.Calls.back().R, c.Last) << label;
  }
}

// A dock whose bars draw through the skinned painter of a skin.
class TSkinnedDock : public TdxBarDockControl {
public:
  TSkinnedDock(TComponent* AOwner, TObject* ASkin) : TdxBarDockControl(AOwner), FPainter(ASkin) {}
  TdxBarPainter* Painter() const override { return const_cast<TdxBarSkinnedPainter*>(&FPainter); }

private:
  TdxBarSkinnedPainter FPainter;
};

// A menu entry makes room for its look's gap before the caption: the skin puts the caption 7
// pixels past the icon column where the Office 11 look puts it 9, so its entries are 4 pixels
// wider than the column and the caption part; its rows are 6 pixels taller than a toolbar's text.
TEST_F(BarSkinnedPainterTest, MenuEntriesMakeRoomForTheSkinsCaptionGapAndRowPadding) {
  for (bool skinned : {false, true}) {
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* manager = new TdxBarManager(form);
    manager->SetStyle(bmsOffice11);
    TdxBarDockControl* dock = nullptr;
    if (skinned) {
      dock = new TSkinnedDock(form, &Skin);
      dock->SetParent(form);
      dock->SetBarManager(manager);
      dock->SetDockAlign(dalTop);
    }
    auto* open = manager->AddItem(TdxBarButton::StaticClass());
    open->SetCaption("Open");
    TdxBar* bar = manager->Bars()->Add();
    bar->ItemLinks()->AddItemLink(open);
    if (dock) bar->SetDockControl(dock);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    form->Show();
    auto* menu = new TdxBarSubMenuControl(manager);
    bar->GetBarControl()->SetChildBar(menu);
    menu->AssignItemLinks(bar->ItemLinks());
    menu->ShowWithAnimation(TPoint{20, 60});
    TdxBarItemControl* entry = bar->ItemLinks()->GetLink(0)->Control();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->Parent(), menu);
    EXPECT_EQ(entry->Painter()->IsSkinPainter(), skinned);
    // The Office 11 look starts its captions 9 pixels past the column, as the flat look does.
    EXPECT_EQ(entry->MenuItemWidth() - entry->TextPartWidth(), entry->WindowMetrics().IconAreaSize + (skinned ? 4 : 6));
    // Both widen their menu rows as the flat look does.
    EXPECT_EQ(entry->ControlWidth(), entry->MenuItemWidth() + 9);
    // The skin pads a menu's rows by its column and row paddings above and below; the flat looks
    // add a pixel.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(manager->Font());
    EXPECT_EQ(entry->RowTextHeight() - entry->Painter()->BarRowTextHeight(measure.Canvas()->Handle()), skinned ? 6 : 1);
    menu->CloseBar();
    // The menu shows the bar's own links, so it goes before the bar that owns them.
    delete menu;
    delete form;
  }
}

// Edit boxes in the skin take the whole control: the combo's button runs to the control's edges
// with no gap before it, a colour combo's two buttons share one frame, spin buttons lie inside the
// box's frame with the lower one starting where the upper ends, and the box reaches over them.
TEST_F(BarSkinnedPainterTest, EditBoxesTakeTheWholeControl) {
  TdxBarOffice11Painter office;
  struct Case {
    TdxBarPainter* P;
    TRect Button, Value;
    bool Joins;
  } cases[] = {
      {&Painter, TRect{89, 0, 100, 20}, TRect{1, 1, 89, 19}, true},
      {&office, TRect{88, 1, 99, 19}, TRect{1, 1, 87, 19}, false},
  };
  for (const Case& c : cases) {
    TdxBarEditLikeControlDrawParams combo;
    const TRect r{0, 0, 100, 20};
    c.P->CalculateEditControlParts(combo, r);
    c.P->CalculateComboParts(combo, r);
    EXPECT_EQ(combo.Parts[3], c.Button) << c.Joins;
    EXPECT_EQ(combo.Parts[0], c.Value) << c.Joins;
    EXPECT_EQ(c.P->EditAreaRect(combo), (TRect{0, 0, c.Button.right + (c.Joins ? 0 : 1), 20})) << c.Joins;
    // A colour combo: the custom colour button right of the arrow, the frame over both.
    TdxBarColorComboControlDrawParams color;
    c.P->CalculateEditControlParts(color, r);
    c.P->CalculateColorComboParts(color, r);
    ASSERT_GT(color.Parts[4].right, color.Parts[4].left) << c.Joins;
    EXPECT_EQ(color.Parts[3].right == color.Parts[4].left, c.Joins) << c.Joins;
    TRect frame = r;
    c.P->ExtendOverCustomColorButton(color, frame);
    EXPECT_EQ(frame.right == color.Parts[4].right, c.Joins) << c.Joins;
    EXPECT_EQ(c.P->EditShowsIcon(combo), c.Joins) << c.Joins;
    EXPECT_TRUE(c.P->PaintsMenuEditIconColumn());
  }
  TdxBarEditLikeControlDrawParams spin;
  const TRect r{0, 0, 100, 20};
  Painter.CalculateEditControlParts(spin, r);
  Painter.LayoutSpinButtons(spin, r);
  Integer w = Painter.SpinButtonsWidth(0, TRect{1, 1, 99, 19});
  EXPECT_EQ(spin.Parts[3], (TRect{99 - w, 1, 99, 11}));
  EXPECT_EQ(spin.Parts[4], (TRect{99 - w, 11, 99, 19}));
  EXPECT_EQ(spin.Parts[0].right, 99 - w - 1);
  TRect box{0, 0, 100, 20};
  Painter.SpinEditAreaRight(spin, box);
  EXPECT_EQ(box.right, 100);
}

// A selected edit entry in a menu: the skin's face (part 3, state 3, 8 when disabled) over the row
// but not into the box, a line in colour 425 along the box's top and bottom one pixel in; the parts
// round the box take the menu's own background and the box is left to the control.
TEST_F(BarSkinnedPainterTest, SelectedMenuEditsAndTheirBackgrounds) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  for (bool enabled : {true, false}) {
    Bitmap->Canvas()->Brush()->SetColor(clWhite);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
    Skin.Calls.clear();
    TdxBarEditLikeControlDrawParams p;
    p.DC = dc;
    p.PaintType = 1;
    p.ViewStructure = 0;
    p.DrawSelected = true;
    p.Enabled = enabled;
    p.IconPartWidth = 24;
    p.TextPartWidth = 40;
    std::vector<TRect> backgrounds;
    p.Window.DrawBackground = [&](HDC DC, const TRect& R) {
      backgrounds.push_back(R);
      dxBarPaint::FillSolid(DC, R, clYellow);
    };
    const TRect r{0, 0, 150, 22};
    Painter.CalculateEditControlParts(p, r);
    Painter.CalculateComboParts(p, r);
    const TRect area = Painter.EditAreaRect(p);
    ASSERT_EQ(area, (TRect{64, 0, 150, 22}));
    Painter.PaintEditItem(p, r);
    Integer state = enabled ? 3 : 8;
    ASSERT_EQ(Skin.Parts(), std::vector<Integer>{3}) << enabled;
    EXPECT_EQ(Skin.Calls[0].R, r);
    EXPECT_EQ(Skin.Calls[0].State, state);
    EXPECT_EQ(backgrounds, std::vector<TRect>{r}) << enabled;
    TColor face = RGB(3, state * 20, 200), line = TColor(425 * 16 + state);
    EXPECT_EQ(at(10, 10), face) << enabled;          // over the icon column
    EXPECT_EQ(at(area.left, 0), face) << enabled;    // the box's outer ring
    EXPECT_EQ(at(area.left, 10), line) << enabled;
    EXPECT_EQ(at(100, 10), clWhite) << enabled;      // the value area stays the control's
    // The control's own box keeps off the lines along its top and bottom.
    dxBarPaint::FillSolid(dc, TRect{0, 0, 160, 80}, clBlue);
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(at(100, area.top + 1), line) << enabled;
    EXPECT_EQ(at(100, area.bottom - 2), line) << enabled;
    EXPECT_EQ(at(100, 10), clBlue) << enabled;
  }
  // Not selected: only the parts round the box get the background.
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
  TdxBarEditLikeControlDrawParams p;
  p.DC = dc;
  p.ViewStructure = 2;
  p.Caption = "Size";
  p.TextPartWidth = 40;
  p.Window.DrawBackground = [](HDC DC, const TRect& R) { dxBarPaint::FillSolid(DC, R, clYellow); };
  const TRect r{0, 30, 150, 52};
  Painter.CalculateEditControlParts(p, r);
  Painter.CalculateComboParts(p, r);
  Skin.Calls.clear();
  Painter.PaintEditPartBackgrounds(p, r);
  EXPECT_TRUE(Skin.Calls.empty());
  EXPECT_EQ(at(20, 40), clYellow);
  EXPECT_EQ(at(100, 40), clWhite);
  EXPECT_FALSE(Painter.IsEditCaptionOpaque(p));
  EXPECT_FALSE(Painter.IsEditCaptionBandOpaque(p));
}

// A hot combo button's frame (colour 12) stays inside the edit box: where the button reaches past
// the box (a box lower than the control) the frame is cut off.
TEST_F(BarSkinnedPainterTest, ComboButtonFrameStaysInsideTheBox) {
  HDC dc = Bitmap->Canvas()->Handle();
  auto at = [&](Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); };
  Bitmap->Canvas()->Brush()->SetColor(clWhite);
  Bitmap->Canvas()->FillRect(TRect{0, 0, 160, 80});
  TdxBarEditLikeControlDrawParams p;
  p.DC = dc;
  p.HotPartIndex = 3;
  p.Parts[0] = TRect{1, 5, 80, 25};  // the box: 4..26
  p.Parts[3] = TRect{80, 0, 100, 30};
  Painter.PaintComboDropDownButton(p, p.Parts[3], 3);
  TColor frame = TColor(12 * 16 + 2);
  EXPECT_EQ(at(99, 15), frame);
  EXPECT_EQ(at(80, 15), frame);
  EXPECT_EQ(at(99, 1), clWhite);   // above the box
  EXPECT_EQ(at(90, 29), clWhite);  // below the box
  // Inside the frame the area part is drawn on the button as a whole (less the frame).
  ASSERT_FALSE(Skin.Calls.empty());
  EXPECT_EQ(Skin.Calls[0].Part, 11);
  EXPECT_EQ(Skin.Calls[0].R, (TRect{81, 1, 99, 29}));
}

// The date navigator's header and a control's look and feel under the manager: the skin gives
// colour 19; a named skin names the look and feel's skin, the unnamed one follows the manager's
// style; the other looks keep their own header colour and the manager's rule.
TEST_F(BarSkinnedPainterTest, NavigatorHeaderAndLookAndFeelFollowTheSkin) {
  TdxBarOffice11Painter office;
  TdxBarFlatPainter flat;
  EXPECT_EQ(Painter.NavigatorHeaderBackColor(), TColor(19 * 16));
  EXPECT_EQ(office.NavigatorHeaderBackColor(), Office11Color(dxOffice11Entry::NavigatorHeader));
  EXPECT_EQ(flat.NavigatorHeaderBackColor(), clBtnFace);
  auto* form = new TForm(nullptr);
  auto* manager = new TdxBarManager(form);
  auto prepare = [](TcxLookAndFeel& L) {
    L.SetKind(lfOffice11);
    L.SetNativeStyle(true);
    L.SetSkinName("Old");
  };
  struct Case {
    const char* Name;
    TdxBarPainter* P;
    TdxBarManagerStyle Style;
    bool Named;
  } cases[] = {
      {"Blue", &Painter, bmsFlat, true},
      {"", &Painter, bmsFlat, false},
      {"", &Painter, bmsStandard, false},
      {"Blue", &flat, bmsStandard, false},  // only a skinned painter reads the skin
  };
  for (const Case& c : cases) {
    Skin.Name = c.Name;
    manager->SetStyle(c.Style);
    TcxLookAndFeel lf(nullptr), want(nullptr);
    prepare(lf);
    prepare(want);
    c.P->AdoptManagerLookAndFeel(manager, &lf);
    const String label = String(c.Name) + "/" + std::to_string(&c - cases);
    if (c.Named) {
      EXPECT_FALSE(lf.NativeStyle()) << label;
      EXPECT_EQ(lf.SkinName(), "Blue") << label;
      EXPECT_EQ(lf.Kind(), lfOffice11) << label;
      continue;
    }
    manager->ApplyStyleToLookAndFeel(&want);
    EXPECT_EQ(lf.SkinName(), "") << label;
    EXPECT_EQ(lf.Kind(), want.Kind()) << label;
    EXPECT_EQ(lf.NativeStyle(), want.NativeStyle()) << label;
  }
  delete form;
}

// Widths of combo buttons by skin: a named skin's arrow and custom colour buttons are 19 wide; the
// unnamed skin's arrow button is a digit and 8 wide, its colour button the plain rule's; without a
// skin the Office 11 answers hold. A detachable menu's drag bar is part 370, hot in state 2.
TEST_F(BarSkinnedPainterTest, ComboButtonWidthsAndTheDragBarFromTheSkin) {
  TObject noSkin;
  TdxBarSkinnedPainter skinless(&noSkin);
  TdxBarOffice11Painter office;
  TdxBarFlatPainter flat;
  const TRect r{0, 0, 100, 25};  // (25 - 4) div 7 x 7 + 4 - 2 = 23 by the plain rule
  struct Case {
    const char* Name;
    TdxBarPainter* P;
    const char* SkinName;
    Integer Arrow, Custom;
  } cases[] = {
      {"named", &Painter, "Blue", 19, 19},
      {"unnamed", &Painter, "", 14, 25},  // no part offsets in the skin
      {"owner without skin", &skinless, "", 13, 23},
      {"Office 11", &office, "", 13, 23},
      {"flat", &flat, "", 11, 23},
  };
  for (const Case& c : cases) {
    Skin.Name = c.SkinName;
    EXPECT_EQ(c.P->ComboDropDownButtonWidth(6), c.Arrow) << c.Name;
    EXPECT_EQ(c.P->CustomColorButtonWidth(0, r), c.Custom) << c.Name;
  }
  Skin.Name.clear();
  HDC dc = Bitmap->Canvas()->Handle();
  for (bool hot : {false, true}) {
    Skin.Calls.clear();
    Painter.FillDragBarCaption(dc, TRect{2, 2, 60, 8}, true, hot, TdxBarWindowMetrics{});
    ASSERT_EQ(Skin.Parts(), std::vector<Integer>{370});
    EXPECT_EQ(Skin.Calls[0].State, hot ? 2 : 0);
    EXPECT_EQ(Skin.Calls[0].R, (TRect{2, 2, 60, 8}));
  }
}

// What the skinned painter reads and draws of the skin beyond its parts: the bar part's metric,
// a large item's icon column, colour fills and spin triangles from the small glyph area, and
// in-place arrows at the window's scale; without a skin the Office 11 answers.
TEST_F(BarSkinnedPainterTest, MetricsFillsAndSmallGlyphsFromTheSkin) {
  TdxBarSkinnedPainter skinless;
  EXPECT_EQ(Painter.SkinMetric9(), 2);
  EXPECT_EQ(skinless.SkinMetric9(), 0);
  TdxBarItemControlDrawParams item;
  item.Window.TextSize = 25;
  item.Window.IconAreaSize = 31;
  for (Byte size : {0, 1, 2}) {
    item.ViewSize = size;
    EXPECT_EQ(Painter.ItemIconColumnWidth(item), size == 2 ? 25 : 31) << int(size);
    EXPECT_EQ(skinless.ItemIconColumnWidth(item), 31) << int(size);
  }
  HDC dc = Bitmap->Canvas()->Handle();
  // A colour fill: the skin's part 360 in the rectangle; the plain painters fill the colour.
  Painter.FillRectWithColor(dc, TRect{2, 2, 12, 8}, clRed);
  ASSERT_EQ(Skin.Calls.size(), 1u);
  EXPECT_EQ(Skin.Calls[0].Part, 360);
  EXPECT_EQ(Skin.Calls[0].R.right, 12);
  skinless.FillRectWithColor(dc, TRect{20, 2, 30, 8}, clRed);
  EXPECT_EQ(GetPixel(dc, 25, 5) & 0xFFFFFF, 0x0000FFu);
  // A spin triangle: the glyph area in the button's state, clipped to the triangle's rows.
  Skin.Calls.clear();
  TdxBarItemControlDrawParams spin;
  spin.DC = dc;
  spin.HotPartIndex = 1;
  RECT all{0, 0, 160, 80};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Painter.DrawEngravedGlyph(spin, TPoint{40, 40}, 5, true);
  ASSERT_EQ(Skin.Calls.size(), 1u);
  EXPECT_EQ(Skin.Calls[0].Part, 360);
  EXPECT_EQ(Skin.Calls[0].State, Painter.SpinButtonState(spin, 1));
  Integer inked = 0;
  for (Integer y = 38; y < 46; ++y)
    for (Integer x = 38; x < 48; ++x) inked += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(inked, 1 + 3 + 5);
  // In-place arrows: 7 x 4 at the window's scale, the short side rounded, the long side cut.
  struct TCase {
    double Scale;
    Integer Direction, Width, Height;
  } cases[] = {{1.0, 2, 7, 4}, {1.0, 3, 4, 7}, {1.25, 2, 8, 5}, {1.5, 3, 6, 10}, {2.0, 2, 14, 8}};
  for (const TCase& c : cases) {
    Skin.Calls.clear();
    TdxBarButtonLikeControlDrawParams p;
    p.DC = dc;
    p.Window.ScaleFactor = c.Scale;
    p.DropDownArrowSize = TSize{20, 5};
    Painter.PaintInPlaceSubItemArrow(p, c.Direction, TRect{0, 0, 60, 24});
    ASSERT_EQ(Skin.Calls.size(), 1u) << c.Scale;
    const TRect& r = Skin.Calls[0].R;
    EXPECT_EQ(Skin.Calls[0].Part, c.Direction == 3 ? 366 : 365) << c.Scale;
    EXPECT_EQ(r.right - r.left, c.Width) << c.Scale << " " << c.Direction;
    EXPECT_EQ(r.bottom - r.top, c.Height) << c.Scale << " " << c.Direction;
  }
}

// The answers nothing in the bars asks yet, per look; with a skin the skinned painter's own.
TEST_F(BarSkinnedPainterTest, TheSpareAnswersOfEachLook) {
  TdxBarStandardPainter standard;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  TdxBarSkinnedPainter skinless;
  struct TCase {
    const TdxBarPainter* P;
    const char* Name;
    bool Standard, FlatMenu, EditTrue, Skinless, EditState0, EditState1;
    Integer MenuOffset, SizeAdjusted;
  } cases[] = {{&standard, "standard", true, false, true, false, false, false, 2, 10},
               {&flat, "flat", false, true, true, false, false, false, 1, 10},
               {&office11, "office11", false, true, true, false, true, false, 1, 10},
               {&skinless, "skinless", false, true, true, false, true, false, 1, 10},
               {&Painter, "skinned", false, true, false, true, true, true, 1, 9}};
  TdxBarItemControlDrawParams p;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.P->SpareStandardFlag(), c.Standard);
    EXPECT_EQ(c.P->SpareFlatMenuFlag(1, true), c.FlatMenu);
    EXPECT_FALSE(c.P->SpareFlatMenuFlag(0, true));
    EXPECT_EQ(c.P->SpareMenuOffset(), c.MenuOffset);
    EXPECT_EQ(c.P->SpareEditTrueFlag(), c.EditTrue);
    EXPECT_EQ(c.P->SpareEditSkinlessFlag(), c.Skinless);
    EXPECT_EQ(c.P->SpareEditSkinlessOption(), c.Skinless);
    EXPECT_EQ(c.P->SpareEditStateFlag(0), c.EditState0);
    EXPECT_EQ(c.P->SpareEditStateFlag(1), c.EditState1);
    p.DrawSelected = false;
    EXPECT_EQ(c.P->SpareEditSelectedFlag(p), c.P == &Painter);
    Integer v = 10;
    c.P->SpareEditSizeAdjust(v);
    EXPECT_EQ(v, c.SizeAdjusted);
  }
  // A named skin is no longer skinless.
  Skin.Name = "Sample";
  EXPECT_FALSE(Painter.SpareEditSkinlessFlag());
}

// A detachable menu with a skin: the skin's colour 375 inside the frame and the drag bar (part
// 370, hot in state 2) along its top.
TEST_F(BarSkinnedPainterTest, ADetachableMenuFillsInsideItsFrameAndDrawsItsDragBar) {
  HDC dc = Bitmap->Canvas()->Handle();
  RECT all{0, 0, 160, 80};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TdxBarWindowMetrics window;
  for (bool hot : {false, true}) {
    Skin.Calls.clear();
    Painter.PaintSubMenuDragBarFrame(dc, TRect{0, 0, 100, 60}, 8, true, hot, window);
    const Integer f = Painter.SubMenuFrameWidth();
    const TRecordingSkin::TCall* bar = Skin.Find(370);
    ASSERT_NE(bar, nullptr) << hot;
    EXPECT_EQ(bar->State, hot ? 2 : 0);
    EXPECT_EQ(bar->R.left, f);
    EXPECT_EQ(bar->R.top, f);
    EXPECT_EQ(bar->R.right, 100 - f);
    EXPECT_EQ(bar->R.bottom, f + 8);
    EXPECT_EQ(GetPixel(dc, 50, 40) & 0xFFFFFF, ColorToRGB(Skin.PartColor(375, 0)) & 0xFFFFFF) << hot;
    EXPECT_EQ(GetPixel(dc, 100 - f, 40) & 0xFFFFFF, 0xFFFFFFu) << hot;
  }
}

class BarSkinnedPainterOnBarTest : public TBarFormTest {
public:
  // The bar docked where it draws through the skinned painter of Skin.
  void DockInSkin() {
    auto* dock = new TSkinnedDock(Form, &Skin);
    dock->SetParent(Form);
    dock->SetBarManager(Manager);
    dock->SetDockAlign(dalTop);
    Bar->SetDockControl(dock);
  }
  TRecordingSkin Skin;
};

// A bar in a skin shows the skin's bar part, also when the bar has a colour of its own.
TEST_F(BarSkinnedPainterOnBarTest, ABarsOwnColourGivesWayToTheSkinsBarPart) {
  DockInSkin();
  auto* button = Add<TdxBarButton>("Go");
  ShowBar({button});
  Bar->SetColor(clRed);
  Pump();
  ASSERT_TRUE(Window()->Painter()->IsSkinPainter());
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(Window()->Width(), Window()->Height());
  Skin.Calls.clear();
  const TRect r{0, 0, Window()->Width(), Window()->Height()};
  Window()->Painter()->PaintBarControlBackground(Window(), bitmap.Canvas()->Handle(), r);
  ASSERT_NE(Skin.Find(1), nullptr);
  EXPECT_NE(GetPixel(bitmap.Canvas()->Handle(), r.right / 2, r.bottom / 2), ColorToRGB(clRed));
}

// A caption without icon starts after the control's own gap, which grows with the bar's font.
TEST_F(BarSkinnedPainterOnBarTest, ACaptionWithoutIconKeepsTheControlsGap) {
  auto* button = Add<TdxBarButton>("Go");
  button->SetCaption("Go");
  ShowBar({button});
  TRecordingSkin skin;
  TdxBarSkinnedPainter painter{&skin};
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(120, 40);
  for (Integer size : {8, 14}) {
    SCOPED_TRACE(size);
    Bar->Font()->SetSize(size);
    Bar->SetUseOwnFont(true);
    Pump();
    TdxBarItemControl* control = ControlOf(button);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->TextSpacing(), size / 2);
    TdxBarButtonLikeControlDrawParams p;
    p.DC = bitmap->Canvas()->Handle();
    p.ItemControl = control;
    p.Caption = "Go";
    p.ViewSize = 0;
    p.ViewStructure = 2;
    TRect text{10, 0, 100, 22};
    EXPECT_EQ(painter.LargeButtonGlyphLayout(p, TRect{}, text), 0);
    EXPECT_EQ(text.left, 10 + size / 2);
  }
}


// The link menu opened while the manager customizes is the library's own menu: its entries run as
// at any time, so the name box under the pointer shows the skin's hot state.
TEST_F(BarSkinnedPainterOnBarTest, TheLinkMenusNameBoxLightsUnderThePointerWhileCustomizing) {
  DockInSkin();
  auto* button = Add<TdxBarButton>("Go");
  button->SetCaption("Go");
  ShowBar({button});
  Manager->SwitchCustomizing(true);
  Pump();
  const TRect item = Window()->GetItemRect(ControlOf(button));
  const TPoint at = Window()->ClientToScreen(TPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  FDisplay.MoveMouse(at.x, at.y);
  FDisplay.Click(at.x, at.y, VK_RBUTTON);
  Pump();
  TdxBarCustomPopupMenu* menu = GetBarDesignController()->OpenPopup();
  ASSERT_TRUE(menu && menu->IsShown());
  TdxBarItemControl* name = nullptr;
  for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
    if (dynamic_cast<TdxBarEdit*>(menu->ItemLinks()->GetLink(i)->Item())) name = menu->ItemLinks()->GetLink(i)->Control();
  ASSERT_NE(name, nullptr);
  TCustomdxBarControl* w = menu->SubMenuControl();
  ASSERT_TRUE(w->Painter()->IsSkinPainter());
  const TRect r = w->GetItemRect(name);
  MoveTo(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_EQ(w->SelectedControl(), name);
  // The frame colour of the box (skin part 10) by state: 2 hot, 0 normal.
  auto pixels = [&](Integer State) {
    Integer n = 0;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) n += ScreenAt(w, x, y) == COLORREF(Skin.PartColor(10, State));
    return n;
  };
  EXPECT_GT(pixels(2), 0);
  EXPECT_EQ(pixels(0), 0);
  GetBarDesignController()->ClosePopups();
  Manager->SwitchCustomizing(false);
}


// A button that disables itself from its click, with the pointer still on it, draws as any
// disabled button: it is no longer under the pointer as far as its look goes.
TEST_F(BarSkinnedPainterOnBarTest, AButtonDisabledByItsClickDrawsWithoutItsHotState) {
  DockInSkin();
  auto* button = Add<TdxBarButton>("Go");
  button->SetCaption("Go");
  button->SetOnClick([button](TObject*) { button->SetEnabled(false); });
  ShowBar({button});
  const TRect item = Window()->GetItemRect(ControlOf(button));
  MoveTo(Window(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  ClickAt(Window(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  ASSERT_FALSE(button->Enabled());
  Skin.Calls.clear();
  Window()->Repaint();
  Pump();
  // The button's face (skin part 3) in the disabled state, not the hot one.
  const TRecordingSkin::TCall* face = Skin.Find(3);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->State, 1);
}

}  // namespace
