/*
 * Draws with the editors' painting helpers on small pixel sheets and compares the result pixel by
 * pixel as text maps, and checks the helpers that calculate sizes, flags, colours and code points
 * by tables. In a map # is a black pixel and . is an untouched white one. The drawing tests use
 * the brush cache, so the fixture starts it after the display and stops it before. The UTF-8 tests
 * at the end need neither and run without the fixture.
 */
#include "cxEditUtils.h"

#include "controls/foundation/DrawingTestUtil.h"
#include "cxEditPaintUtils.h"

#include "SysUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class EditUtilsTest : public TDrawingTest {
public:
  void SetUp() override {
    TDrawingTest::SetUp();
    InitializecxEditPaintUtils();
  }
  void TearDown() override {
    FinalizecxEditPaintUtils();
    TDrawingTest::TearDown();
  }
};

TEST_F(EditUtilsTest, ArrowSizes) {
  struct Case {
    TSize box;
    TcxEditArrowDirection direction;
    TSize size;
  };
  // The base is odd and the depth is half of it rounded up (7 and 4, 5 and 3, 1 and 1), so the
  // arrow ends in a single pixel. Left and right arrows swap the two: a 16x20 box gives 7x4 for
  // down and 4x7 for left. Even a box 3 wide still gets one pixel.
  const Case cases[] = {
      {{16, 20}, eadDown, {7, 4}}, {{16, 20}, eadLeft, {4, 7}}, {{20, 16}, eadUp, {7, 4}},
      {{9, 9}, eadRight, {3, 5}},  {{12, 12}, eadDown, {5, 3}}, {{3, 30}, eadDown, {1, 1}},
  };
  for (const Case& c : cases) {
    TSize s = ArrowSizeFor(c.box, c.direction);
    EXPECT_EQ(s.cx, c.size.cx) << c.box.cx << "x" << c.box.cy << " " << int(c.direction);
    EXPECT_EQ(s.cy, c.size.cy) << c.box.cx << "x" << c.box.cy << " " << int(c.direction);
  }
}

TEST_F(EditUtilsTest, SolidArrowsByDirection) {
  struct Case {
    TcxEditArrowDirection direction;
    Integer extra;
    bool pressed;
    std::string map;
  };
  // Pressed moves the arrow one pixel right and down: the base goes from row 1, columns 1 to 7, to
  // row 2, columns 2 to 8.
  const Case cases[] = {
      {eadDown, 0, false, Rows({"..........", ".#######..", "..#####...", "...###....", "....#.....", ".........."})},
      {eadDown, 0, true, Rows({"..........", "..........", "..#######.", "...#####..", "....###...", ".....#...."})},
      {eadUp, 0, false, Rows({"..........", "....#.....", "...###....", "..#####...", ".#######..", ".........."})},
      {eadRight, 0, false, Rows({"...#......", "...##.....", "...###....", "...####...", "...###....", "...##.....",
                                 "...#......"})},
      {eadLeft, 0, false, Rows({"......#...", ".....##...", "....###...", "...####...", "....###...", ".....##...",
                                "......#..."})},
  };
  for (const Case& c : cases) {
    const bool vertical = c.direction == eadUp || c.direction == eadDown;
    TPixelSheet sheet(10, vertical ? 6 : 7);
    DrawSolidArrows(sheet.Canvas(), 4, TRect{0, 0, sheet.Width(), sheet.Height()}, c.direction, c.extra, c.pressed,
                    clBlack);
    EXPECT_EQ(sheet.Map(), c.map) << int(c.direction) << (c.pressed ? " pressed" : "");
  }
  // Two arrows one under the other: the second starts four rows lower.
  TPixelSheet two(7, 8);
  // The extra count of 1 adds a second arrow, and two of 4 rows fill the 8 rows exactly.
  DrawSolidArrows(two.Canvas(), 4, TRect{0, 0, 7, 8}, eadDown, 1, false, clBlack);
  EXPECT_EQ(two.Map(), Rows({"#######", ".#####.", "..###..", "...#...", "#######", ".#####.", "..###..", "...#..."}));
}

TEST_F(EditUtilsTest, PixelPolylines) {
  const std::vector<TPoint> points = {{0, 0}, {5, 0}, {5, 3}};
  const std::string expected = Rows({"######..", ".....#..", ".....#..", ".....#..", "........"});
  for (bool brush : {false, true}) {
    TPixelSheet sheet(8, 5);
    // The 2 counts segments, not points. The end point (5, 3) is painted as well, which a plain
    // GDI LineTo would leave out, and the brush and the pen must agree on that.
    DrawPixelPolyline(sheet.Canvas(), points, 2, clBlack, brush);
    EXPECT_EQ(sheet.Map(), expected) << (brush ? "brush" : "pen");
  }
  TPixelSheet part(8, 5);
  DrawPixelPolyline(part.Canvas(), points, 1, clBlack, true);
  EXPECT_EQ(part.Map(), Rows({"######..", "........", "........", "........", "........"}));
}

TEST_F(EditUtilsTest, EdgeLinesShrinkTheRect) {
  TPixelSheet sheet(6, 5);
  TRect r{0, 0, 6, 5};
  // Bit 1 is the left edge and bit 8 the bottom one. The rect loses a pixel on just those sides,
  // from {0,0,6,5} to {1,0,6,4}, so the caller can go on drawing inside the lines.
  DrawEdgeLines(sheet.Canvas(), r, 1 | 8, clBlack);
  EXPECT_EQ(sheet.Map(), Rows({"#.....", "#.....", "#.....", "#.....", "######"}));
  EXPECT_EQ(r, (TRect{1, 0, 6, 4}));
  TPixelSheet all(4, 4);
  TRect box{0, 0, 4, 4};
  DrawEdgeLines(all.Canvas(), box, 15, clBlack);
  EXPECT_EQ(all.Map(), Rows({"####", "#..#", "#..#", "####"}));
  EXPECT_EQ(box, (TRect{1, 1, 3, 3}));
}

TEST_F(EditUtilsTest, FillAroundRect) {
  TPixelSheet sheet(6, 5);
  FillRectAroundRect(sheet.Canvas(), TRect{0, 0, 6, 5}, TRect{2, 1, 4, 3}, SolidBrushForColor(clBlack));
  EXPECT_EQ(sheet.Map(), Rows({"######", "##..##", "##..##", "######", "######"}));
  TPixelSheet same(4, 4);
  FillRectAroundRect(same.Canvas(), TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}, SolidBrushForColor(clBlack));
  EXPECT_EQ(same.Count(RGB(0, 0, 0)), 0);
  TPixelSheet whole(4, 4);
  // An empty inner rect leaves no hole, so all 4 x 4 = 16 pixels are filled.
  FillRectAroundRect(whole.Canvas(), TRect{0, 0, 4, 4}, TRect{}, SolidBrushForColor(clBlack));
  EXPECT_EQ(whole.Count(RGB(0, 0, 0)), 16);
}

TEST_F(EditUtilsTest, FlagConversionTable) {
  struct Case {
    Integer canvas;
    TcxTextOutFlags engine;
  };
  const Case cases[] = {
      {ctfCenter, tofCenter},     {ctfRight, tofRight},         {ctfVCenter, tofVCenter},
      {ctfBottom, tofBottom},     {ctfSingleLine, tofSingleLine}, {ctfWordBreak, tofWordBreak},
      {ctfLeft | ctfTop, 0},      {ctfCenter | ctfVCenter | ctfWordBreak, tofCenter | tofVCenter | tofWordBreak},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFlagsToEngineFlags(c.canvas), c.engine) << c.canvas;
    // Left and top turn into 0 on the way to the engine flags, so they cannot come back and are
    // masked out of the expected value.
    EXPECT_EQ(EngineFlagsToTextFlags(c.engine), c.canvas & ~(ctfLeft | ctfTop)) << c.canvas;
  }
  // bits without a counterpart are not carried
  EXPECT_EQ(TextFlagsToEngineFlags(ctfEndEllipsis | ctfShowPrefix), 0u);
  EXPECT_EQ(EngineFlagsToTextFlags(tofEndEllipsis | tofExpandTabs), 0);
}

TEST_F(EditUtilsTest, ColoursAndMargins) {
  DetectHotLightSupport();
  EXPECT_EQ(HotLightColor(), TColor(0xFF0000));  // 6.1 has no hot-light colour of its own here
  EXPECT_EQ(HighlightBorderColor(false), clHighlight);
  struct Margin {
    TcxEditButtonStyle style;
    Integer margin;
  };
  const Margin margins[] = {{btsDefault, 0}, {bts3D, 4}, {btsFlat, 2}, {btsSimple, 2},
                            {btsHotFlat, 2}, {btsUltraFlat, 2}, {btsOffice11, 2}};
  for (const Margin& m : margins) EXPECT_EQ(EditButtonVerticalMargins(nullptr, m.style, false), m.margin);
  EXPECT_EQ(EditPainterClass(true, lfFlat), TcxFlatLookAndFeelPainter::Instance());  // no theme opens
  EXPECT_EQ(EditPainterClass(false, lfOffice11), TcxOffice11LookAndFeelPainter::Instance());
  EXPECT_EQ(UltraFlatButtonFaceColor(true, false), TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(cxbsPressed));
  EXPECT_NE(UltraFlatButtonFaceColor(true, false), UltraFlatButtonFaceColor(false, false));
}

// Only the 98/ME and the 5.x systems have a hot-light colour; the editors' start-up settles which.
TEST_F(EditUtilsTest, HotLightColourBySystemVersionAtStartUp) {
  struct Case {
    Integer major, minor;
    bool own;
  };
  const Case cases[] = {{5, 0, true}, {5, 1, true}, {6, 1, false}, {4, 0, false}, {10, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    SetReportedVersion(c.major, c.minor);
    // The version is read when the unit starts, so the unit has to be restarted for the new number
    // to count.
    FinalizecxEditPaintUtils();
    InitializecxEditPaintUtils();
    EXPECT_EQ(HotLightColor(), c.own ? static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT)) : TColor(0xFF0000));
  }
  // The loop ends on 10.0. The version is put back to 6.1 and the detection repeated, so that
  // nothing after the loop works with the last case's answer.
  SetReportedVersion(6, 1);
  DetectHotLightSupport();
}

TEST_F(EditUtilsTest, GlyphsKeepTheirTransparentColour) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->Brush()->SetColor(clBlack);
  // A 2x2 black core in a 4x4 fuchsia square: 4 black pixels and a ring of 16 - 4 = 12.
  glyph.Canvas()->FillRect(TRect{1, 1, 3, 3});
  glyph.SetTransparentColor(clFuchsia);
  EXPECT_TRUE(GlyphIsUsable(&glyph));
  TBitmap empty;
  EXPECT_FALSE(GlyphIsUsable(&empty));
  EXPECT_FALSE(GlyphIsUsable(nullptr));

  TPixelSheet sheet(6, 6);
  DrawGlyphAt(sheet.Canvas(), 1, 1, &glyph, true, clNone);
  // Drawn at (1, 1), the core lands on columns and rows 2 and 3; with clNone the ring leaves the
  // sheet as it was.
  EXPECT_EQ(sheet.Map(), Rows({"......", "......", "..##..", "..##..", "......", "......"}));
  TPixelSheet filled(6, 6);
  DrawGlyphAt(filled.Canvas(), 1, 1, &glyph, true, clRed);
  EXPECT_EQ(filled.Count(RGB(255, 0, 0)), 12);  // the transparent ring takes the background
  EXPECT_EQ(filled.Count(RGB(0, 0, 0)), 4);
  TPixelSheet disabled(6, 6);
  DrawGlyphAt(disabled.Canvas(), 1, 1, &glyph, false, clNone);
  EXPECT_EQ(disabled.Count(RGB(0, 0, 0)), 0);  // the platform's disabled look has no black
  EXPECT_EQ(disabled.At(0, 0), RGB(255, 255, 255));
  EXPECT_NE(disabled.Map(), Rows({"......", "......", "......", "......", "......", "......"}));
}

}  // namespace

namespace {

TEST(EditUtilsCodePoints, Utf8ToCodePointsAndBack) {
  struct Case {
    const char* text;
    std::u32string points;
  };
  // A two-byte example: C3 A9 carries the bits 3 and 29 hex, and 3 * 64 + 41 = 233, which is E9.
  const Case cases[] = {{"", U""},
                        {"ab", U"ab"},
                        {"\xC3\xA9", U"\u00E9"},
                        {"\xE2\x82\xAC", U"\u20AC"},
                        {"\xF0\x9F\x98\x80x", U"\U0001F600x"},
                        {"a\xC3", U"a\u00C3"},         // a lead byte at the end stands for itself
                        {"\x80z", U"\u0080z"}};       // so does a stray continuation byte
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8ToCodePoints(c.text), c.points);
  }
  // Broken input is left out because it does not come back: the lone byte C3 becomes U+00C3, whose
  // UTF-8 form takes two bytes.
  for (const char* text : {"ab", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80x"})
    EXPECT_EQ(CodePointsToUtf8(Utf8ToCodePoints(text)), text);
  EXPECT_EQ(CodePointToUtf8(U'\u20AC'), "\xE2\x82\xAC");
}

}  // namespace
