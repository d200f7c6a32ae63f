/*
 * Checks the look and feel painters through the pixels they leave on small off-screen sheets and
 * through the metrics and colours they answer. Most drawing tests follow one path: fill a TSheet
 * with a colour the painter should cover or spare, paint one element, then read single pixels or
 * count a colour. Others compare two painters, or two states of one, pixel by pixel. The later
 * tests cover the registry of named painters with its listeners, and the shared radio image list,
 * including its life across shutdown and restart. The fixture starts the units before each test
 * and restores the system colours afterwards.
 */
#include "PainterTestUtil.h"

#include "ImageCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class PaintersTest : public TPainterTest {};

// Short names for the five shared instances, so that the tables below can list painters in one
// line.
TcxCustomLookAndFeelPainter* Standard() { return TcxStandardLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Flat() { return TcxFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* UltraFlat() { return TcxUltraFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Office11() { return TcxOffice11LookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Native() { return TcxWinXPLookAndFeelPainter::Instance(); }

// The default operations, as a painter that overrides nothing answers them.
class TDefaultPainter : public TcxCustomLookAndFeelPainter {};

// An Office 11 descendant with its own button face, as a skin painter overrides it.
class TTintedPainter : public TcxOffice11LookAndFeelPainter {
public:
  TColor ButtonFaceColor(TcxButtonState AState) override {
    // A TColor keeps red in its low byte, so this is red 0x99, green 0x66, blue 0x33. The other
    // states go to the inherited method, which the test relies on for the hot face.
    return AState == cxbsNormal ? TColor(0x00336699) : TcxOffice11LookAndFeelPainter::ButtonFaceColor(AState);
  }
};

// A painter whose header frame is one pixel wide, for the header metrics.
class TFramedHeaderPainter : public TcxCustomLookAndFeelPainter {
public:
  Integer HeaderFrameSize() override { return 1; }
};

// ---- painter interface and default drawing ----

TEST_F(PaintersTest, FocusRectInButtonKeepsNarrowRectsWhole) {
  TDefaultPainter painter;
  struct TCase {
    TRect Bounds, Focus;
  };
  // The focus rect is inset by 4 on each side, but only if both dimensions exceed 8. A width of 9
  // leaves one pixel, 4 to 5; a width of 8 would leave nothing, so the bounds come back whole. The
  // third case does the same for a height of 8.
  const TCase cases[] = {
      {{0, 0, 8, 30}, {0, 0, 8, 30}},
      {{0, 0, 9, 30}, {4, 4, 5, 26}},
      {{10, 10, 40, 18}, {10, 10, 40, 18}},
      {{10, 10, 40, 30}, {14, 14, 36, 26}},
  };
  for (const TCase& c : cases) {
    TRect focus;
    painter.FocusRectInButton(nullptr, c.Bounds, focus);
    EXPECT_EQ(focus, c.Focus) << c.Bounds.right;
  }
  TRect focus;
  // The ultra-flat inset is 3, so its limit is 6: a width of 6 stays whole, while 20 by 20 becomes
  // 3 to 17 both ways.
  UltraFlat()->FocusRectInButton(nullptr, TRect{0, 0, 6, 20}, focus);
  EXPECT_EQ(focus, (TRect{0, 0, 6, 20}));
  UltraFlat()->FocusRectInButton(nullptr, TRect{0, 0, 20, 20}, focus);
  EXPECT_EQ(focus, (TRect{3, 3, 17, 17}));
}

TEST_F(PaintersTest, HeaderMetricsOfAOnePixelFrame) {
  TFramedHeaderPainter painter;
  // A text height of 13 gains 6 pixels in total with this one-pixel frame.
  EXPECT_EQ(painter.HeaderHeightForText(13), 19);
  TSheet sheet(10, 10);
  Integer text = sheet.Canvas()->WidthOfText("Name");
  struct TCase {
    TcxBorders Sides;
    Integer Added;
  };
  // The added width is not one pixel per framed side: no sides and both sides give 4, the left
  // side alone gives 5 and the right side alone 3. The text is measured on the same canvas, so the
  // check does not depend on the font.
  const TCase cases[] = {
      {{bLeft, bRight}, 4}, {{bLeft}, 5}, {{bRight}, 3}, {{}, 4}, {cxBordersAll, 4},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(painter.HeaderWidthForText(sheet.Canvas(), c.Sides, "Name", nullptr), text + c.Added);
  TRect outer;
  // Neighbours on the left and top push those two edges out by one pixel, 10 to 9, so that
  // adjoining headers share a border line. The right and bottom edges have no neighbour and stay
  // at 50 and 30.
  UltraFlat()->HeaderOuterBounds(TRect{10, 10, 50, 30}, {nLeft, nTop}, cxBordersAll, outer);
  EXPECT_EQ(outer, (TRect{9, 9, 50, 30}));
}

TEST_F(PaintersTest, ButtonGlyphColors) {
  TDefaultPainter painter;
  struct TCase {
    TcxCustomLookAndFeelPainter* Painter;
    TcxButtonState State;
    TColor Default, Expected;
  };
  // The third column is the colour the caller asks for. The default painter honours it except when
  // disabled, and clDefault falls back to the state's colour. Ultra-flat overrides it when
  // pressed, and Office 11 replaces it even in the normal state, where clRed gives palette entry
  // 30.
  const TCase cases[] = {
      {&painter, cxbsDisabled, clRed, clBtnShadow},   {&painter, cxbsDisabled, clDefault, clBtnShadow},
      {&painter, cxbsNormal, clDefault, clBtnText},   {&painter, cxbsHot, clRed, clRed},
      {UltraFlat(), cxbsPressed, clRed, clHighlightText}, {UltraFlat(), cxbsHot, clDefault, clBtnText},
      {Office11(), cxbsDisabled, clRed, Office11Color(31)}, {Office11(), cxbsNormal, clRed, Office11Color(30)},
      {Office11(), cxbsPressed, clDefault, clHighlightText},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Painter->ButtonGlyphColor(c.State, c.Default), c.Expected) << int(c.State);
}

TEST_F(PaintersTest, AGrayedCheckboxHasNoTick) {
  const TcxCheckBoxState states[] = {cbsUnchecked, cbsChecked, cbsGrayed};
  for (TcxCustomLookAndFeelPainter* painter : {Standard(), UltraFlat()}) {
    Integer ticks[3];
    for (Integer i = 0; i < 3; ++i) {
      // Red occurs in none of the expected colours, so a red pixel left over means a spot the
      // painter did not cover.
      TSheet sheet(13, 13, clRed);
      painter->PaintCheckbox(sheet.Canvas(), TRect{0, 0, 13, 13}, cxbsNormal, states[i]);
      // The inner 9 by 9 pixels are counted, which keeps the box's border out of the number of
      // tick pixels.
      ticks[i] = sheet.Count(clBtnText, TRect{2, 2, 11, 11});
      EXPECT_EQ(sheet.Count(clRed), 0) << "the face fills the box";
    }
    EXPECT_EQ(ticks[0], 0);
    EXPECT_GT(ticks[1], 10);
    EXPECT_EQ(ticks[2], 0) << "grayed";
  }
}

TEST_F(PaintersTest, ScrollBarArrowDirections) {
  struct TCase {
    bool Horizontal;
    TcxScrollBarPart Part;
    TcxArrowDirection Direction;
  };
  // Only the line parts are real arrows. The last two cases fix the fallback: a part other than
  // sbpLineUp is treated like sbpLineDown, so a vertical page-up answers adDown and a horizontal
  // thumb adRight.
  const TCase cases[] = {
      {false, sbpLineUp, adUp}, {false, sbpLineDown, adDown}, {true, sbpLineUp, adLeft}, {true, sbpLineDown, adRight},
      {false, sbpPageUp, adDown}, {true, sbpThumbnail, adRight},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TcxCustomLookAndFeelPainter::ScrollBarArrowDirection(c.Horizontal, c.Part), c.Direction);
}

TEST_F(PaintersTest, AnOverriddenFaceColourReachesTheFaceAndCanAskTheInheritedOne) {
  TTintedPainter painter;
  TSheet sheet(40, 20);
  painter.PaintButtonFace(sheet.Canvas(), TRect{0, 0, 40, 20}, String(), cxbsNormal, true, clDefault, clDefault,
                          false);
  // The middle of the 40 by 20 button is clear of the frame, and with an empty caption no text can
  // cover it.
  EXPECT_EQ(sheet.At(20, 10), RGBOf(0x00336699));
  EXPECT_EQ(painter.ButtonFaceColor(cxbsHot), Office11()->ButtonFaceColor(cxbsHot));
  // The sheet is cleared so that the hot face has to be painted afresh; the tinted face from the
  // first call cannot be mistaken for it.
  sheet.Fill(clWhite);
  painter.PaintButtonFace(sheet.Canvas(), TRect{0, 0, 40, 20}, String(), cxbsHot, true, clDefault, clDefault, false);
  EXPECT_EQ(sheet.At(20, 10), RGBOf(Office11Color(22)));
}

TEST_F(PaintersTest, ArrowTriangles) {
  struct TCase {
    TRect R;
    TcxArrowDirection Direction;
    bool Proportional;
    TcxArrowPoints Points;
  };
  // The order of the points is part of the contract, since they are compared index by index. For
  // adDown the list goes from the right end to the tip to the left end: in a 9 by 9 rect the tip
  // is at (4, 5) and the ends lie 2 pixels to either side. The last case has the same rect as the
  // one before but is not narrowed, so its ends lie 4 pixels from the tip instead of 2.
  const TCase cases[] = {
      {{0, 0, 9, 9}, adDown, false, {TPoint{6, 3}, TPoint{4, 5}, TPoint{2, 3}}},
      {{0, 0, 9, 9}, adUp, false, {TPoint{2, 5}, TPoint{4, 3}, TPoint{6, 5}}},
      {{0, 0, 9, 9}, adRight, false, {TPoint{3, 2}, TPoint{5, 4}, TPoint{3, 6}}},
      // Proportional on 20 x 10: the rect narrows to (5, 0, 15, 10) first, so s = 3.
      {{0, 0, 20, 10}, adDown, true, {TPoint{11, 4}, TPoint{9, 6}, TPoint{7, 4}}},
      {{0, 0, 20, 10}, adDown, false, {TPoint{13, 3}, TPoint{9, 7}, TPoint{5, 3}}},
  };
  for (const TCase& c : cases) {
    TcxArrowPoints p{};
    TcxCustomLookAndFeelPainter::ComputeArrowTriangle(c.R, p, c.Direction, c.Proportional);
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(p[i], c.Points[i]) << int(c.Direction) << " point " << i;
  }
}

// Where the caption lands: the first and last rows of the area that hold a pixel other than the
// face colour.
std::pair<Integer, Integer> InkRows(const TSheet& ASheet, const TRect& AArea, COLORREF AFace) {
  // An area without ink answers {-1, -1}, which a caller has to rule out before it takes two equal
  // results as proof.
  Integer first = -1, last = -1;
  for (Integer y = AArea.top; y < AArea.bottom; ++y)
    for (Integer x = AArea.left; x < AArea.right; ++x)
      if (ASheet.At(x, y) != AFace) {
        // The first row is recorded once, while the last one moves on with each row that has ink.
        // One such pixel settles a row, so the scan leaves it at once.
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

std::pair<Integer, Integer> TextRows(const TSheet& ASheet, COLORREF AFace) {
  return InkRows(ASheet, TRect{0, 0, ASheet.Width(), ASheet.Height()}, AFace);
}

TEST_F(PaintersTest, ButtonFaceCaptionRectByHeight) {
  TDefaultPainter painter;
  struct TCase {
    Integer Height;
    TRect TextRect;  // the caption rect the face must use
  };
  // 17: the bottom moves up to make 16, then the top up by one; 20 keeps its top.
  const TCase cases[] = {{17, {0, -1, 60, 16}}, {20, {0, 0, 60, 20}}, {12, {0, -1, 60, 12}}};
  for (const TCase& c : cases) {
    // The expected sheet gets the same text drawn directly into the rect from the table. Comparing
    // the ink rows then shows which rect the face used, without fixed numbers that would change
    // with the font.
    TSheet face(60, c.Height), expected(60, c.Height);
    painter.PaintButtonFace(face.Canvas(), TRect{0, 0, 60, c.Height}, "Hg", cxbsNormal, false, clWhite, clBlack,
                            false);
    expected.Canvas()->Font()->SetColor(clBlack);
    // With a clear brush the text leaves the white sheet around its letters untouched, so the rows
    // found are those of the caption.
    expected.Canvas()->Brush()->SetStyle(bsClear);
    expected.Canvas()->PaintText("Hg", c.TextRect, ctfCenter | ctfVCenter | ctfSingleLine | ctfShowPrefix);
    EXPECT_EQ(TextRows(face, RGBOf(clWhite)), TextRows(expected, RGBOf(clWhite))) << c.Height;
    // Two blank sheets would also compare equal, so this makes sure that a caption was drawn.
    EXPECT_NE(TextRows(face, RGBOf(clWhite)).first, -1);
  }
}

TEST_F(PaintersTest, CrossMarkAndSchedulerArrowGeometry) {
  TDefaultPainter painter;
  // The close button is 16 wide: the cross is 7 pixels (8 made odd), two pixels thick.
  TSheet cross(20, 20);
  painter.PaintCrossMark(cross.Canvas(), TRect{0, 0, 20, 20}, clBlack, cxbsNormal);
  // The box starts inside out, so the first black pixel sets all four edges. Right and bottom are
  // kept one past the last pixel, as in a TRect.
  TRect box{20, 20, 0, 0};
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 20; ++x)
      if (cross.At(x, y) == 0) box = TRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                           std::max(box.bottom, y + 1)};
  EXPECT_EQ(box, (TRect{6, 6, 14, 13})) << "7 rows, 7 + 1 columns for the second stroke";
  TSheet pressed(20, 20);
  painter.PaintCrossMark(pressed.Canvas(), TRect{0, 0, 20, 20}, clBlack, cxbsPressed);
  // Pressing moves the mark one pixel right and down. The strokes are thick enough to cover (7, 7)
  // in either state, so the white pixel at (6, 6) is what shows the shift.
  EXPECT_EQ(pressed.At(7, 7), RGBOf(clBlack));
  EXPECT_EQ(pressed.At(6, 6), RGBOf(clWhite));

  // 7 rows high: 4 steps move the bars from the edges to the middle row.
  TSheet arrow(10, 7);
  painter.PaintSchedulerNavArrow(arrow.Canvas(), TRect{0, 0, 10, 7}, true, clBlack);
  // The upper bar runs down from (0, 0) and the lower one up from (1, 6). At step 3 they are side
  // by side in the middle row, at (3, 3) and (4, 3), which is why (5, 3) must still be white.
  for (Integer step = 0; step < 4; ++step) {
    EXPECT_EQ(arrow.At(step, step), 0u) << step;
    EXPECT_EQ(arrow.At(step + 1, 6 - step), 0u) << step;
  }
  EXPECT_EQ(arrow.Count(clBlack, TRect{9, 0, 10, 7}), 7) << "the closing column";
  EXPECT_EQ(arrow.At(5, 3), RGBOf(clWhite));
}

// Two chevrons of paired lines, two pixels thick; the second line of the first pair starts a
// pixel further right and that of the second pair ends a pixel further right.
TEST_F(PaintersTest, ExpandChevronsPairTheirLinesWithTheAlternateShift) {
  TDefaultPainter painter;
  struct {
    bool expanded;
    std::vector<std::string> art;  // from (x0, y0), X for the glyph colour
  } cases[] = {
      {false, {"X.....X.", ".X...XX.", ".XX.XX..", "..XXX...", "X..X..XX", "XX...XX.", ".XX.XX..", "..XXX...",
               "...X....", "........"}},
      {true, {"...X....", "..XXX...", ".XX.XX..", "XX...XX.", "...X..X.", "..XXX...", ".XX.XX..", "XX...XX.",
              "X.....X.", ".......X"}},
  };
  for (auto& c : cases) {
    TSheet sheet(11, 12);
    painter.PaintExpandChevrons(sheet.Canvas(), TRect{0, 0, 11, 12}, c.expanded, cxbsNormal);
    // The compared window covers columns 2 to 9 and rows 2 to 11 of the 11 by 12 sheet. Pixels
    // outside it are caught by the count at the end of the loop.
    const Integer x0 = 2, y0 = 2;
    std::vector<std::string> art;
    for (Integer y = y0; y < y0 + 10; ++y) {
      std::string row;
      for (Integer x = x0; x < x0 + 8; ++x) row += sheet.At(x, y) == RGBOf(clBtnText) ? 'X' : '.';
      art.push_back(row);
    }
    EXPECT_EQ(art, c.art) << c.expanded;
    // With the environment variable set, the glyph is also written as an 88 by 96 PNG into that
    // directory. This has no part in the result: a picture that cannot be encoded or written does
    // not fail the test.
    if (const char* dir = std::getenv("VC_REVIEW_DIR")) {  // eight times as large, for looking at
      TRasterImage image;
      image.Width = 11 * 8;
      image.Height = 12 * 8;
      for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
          // Integer division repeats each sheet pixel in an 8 by 8 block. The image wants opaque
          // 0xFFRRGGBB values, so red moves to the high colour byte and alpha is set to 0xFF.
          const COLORREF p = sheet.At(x / 8, y / 8);
          image.Pixels.push_back(0xFF000000u | (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p));
        }
      std::vector<uint8_t> png;
      if (EncodePNG(image, png))
        std::ofstream(std::string(dir) + (c.expanded ? "/chevrons-expanded.png" : "/chevrons-collapsed.png"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The art above also holds 28 glyph pixels, so the same number on the whole sheet proves that
    // nothing of that colour was drawn outside the window.
    EXPECT_EQ(sheet.Count(clBtnText), 28) << "four lines of 7 pixels, one a pixel shorter, one longer";
  }
}

TEST_F(PaintersTest, ClockHandsPointByTheTime) {
  TDefaultPainter painter;
  const TColor hand = 0x00808000;
  struct TCase {
    double Time;
    bool Right, Left, Down;
  };
  // Times are fractions of a day, so 3.0 / 24 is 03:00. The last value is -1.125: its whole part
  // is the day, and the 0.125 after it is still read as 03:00.
  const TCase cases[] = {
      {3.0 / 24, true, false, false},   // 03:00: the hour hand points right
      {12.0 / 24, false, false, false}, // 12:00: both hands point up
      {6.0 / 24, false, false, true},   // 06:00: the hour hand points down
      {9.0 / 24, false, true, false},
      {-1 - 3.0 / 24, true, false, false},  // 03:00 on a day before the first: the time of day still counts forward
  };
  for (const TCase& c : cases) {
    // An odd size gives the dial an exact centre pixel, (30, 30). The three probes below lie 15
    // pixels to the right, left and bottom of it, where the hour hand must reach at 3, 9 and 6
    // o'clock.
    TSheet sheet(61, 61);
    painter.PaintClockFace(sheet.Canvas(), TRect{0, 0, 61, 61}, c.Time, clWhite);
    EXPECT_EQ(sheet.At(45, 30) == RGBOf(hand), c.Right) << c.Time;
    EXPECT_EQ(sheet.At(15, 30) == RGBOf(hand), c.Left) << c.Time;
    EXPECT_EQ(sheet.At(30, 45) == RGBOf(hand), c.Down) << c.Time;
    EXPECT_EQ(sheet.At(30, 10), RGBOf(clRed)) << "the second hand at 00 points up";
    EXPECT_EQ(sheet.At(59, 30), RGBOf(hand)) << "the centre of the dial dot at three o'clock";
    EXPECT_EQ(sheet.At(58, 30), RGBOf(0x00FFFF00)) << "its raised edge";
  }
}

TEST_F(PaintersTest, NavigationArrowsFollowTheArrowsValue) {
  TDefaultPainter painter;
  struct TCase {
    Integer Arrows;
    bool Left, Right;
  };
  // The value works as two bits, 1 for the left arrow and 2 for the right one, so 3 shows both.
  const TCase cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const TCase& c : cases) {
    TSheet sheet(60, 20);
    painter.PaintHeaderNavigationArrows(sheet.Canvas(), TRect{0, 0, 60, 20}, c.Arrows, 4, clBlack);
    // The sheet is split at its middle, x = 30. Black in a half means that the arrow of that side
    // was drawn; its exact shape is not checked.
    EXPECT_EQ(sheet.Count(clBlack, TRect{0, 0, 30, 20}) > 0, c.Left) << c.Arrows;
    EXPECT_EQ(sheet.Count(clBlack, TRect{30, 0, 60, 20}) > 0, c.Right) << c.Arrows;
  }
}

TEST_F(PaintersTest, IndicatorGlyphsByKind) {
  TDefaultPainter painter;
  // Each call paints on a fresh red sheet, so red afterwards means a pixel the glyph left alone.
  // The sheets are kept so that kinds can be compared with each other.
  auto glyph = [&](Integer AKind) {
    auto sheet = std::make_unique<TSheet>(16, 20, clRed);
    painter.PaintIndicatorGlyph(sheet->Canvas(), TRect{0, 0, 16, 20}, AKind);
    return sheet;
  };
  // 129 is 128 + 1, that is kind 1 with the high bit set, and must give the same picture as kind
  // 1.
  auto none = glyph(0), arrow = glyph(1), highBit = glyph(129), filter = glyph(6);
  EXPECT_EQ(none->Count(clRed), 16 * 20);
  EXPECT_LT(arrow->Count(clRed), 16 * 20) << "the arrow picture is drawn";
  EXPECT_GT(arrow->Count(clRed, TRect{4, 5, 12, 14}), 0) << "its white pixels stay transparent";
  Integer differing = 0, highBitDiffering = 0;
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 16; ++x) {
      highBitDiffering += highBit->At(x, y) != arrow->At(x, y);
      differing += filter->At(x, y) != arrow->At(x, y);
      // An 8 by 9 picture centred on 16 by 20 starts at (16 - 8) / 2 = 4 and (20 - 9) / 2 = 5 and
      // ends before 12 and 14. Outside that area the sheet must still be red.
      if (x < 4 || x >= 12 || y < 5 || y >= 14) {
        EXPECT_EQ(arrow->At(x, y), RGBOf(clRed)) << "centred 8 x 9";
      }
    }
  EXPECT_EQ(highBitDiffering, 0) << "the high bit is ignored";
  EXPECT_GT(differing, 0);
}

TEST_F(PaintersTest, TransparentBackgroundsTileOnlyAPicture) {
  TDefaultPainter painter;
  // The picture stays without a size, to stand for a bitmap object that holds no image. It must be
  // handled like a null pointer.
  TBitmap empty, tile;
  tile.SetPixelFormat(pf32bit);
  tile.SetSize(2, 2);
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(TRect{0, 0, 2, 2});
  // One yellow pixel in a 2 by 2 tile makes the tiling countable: 10 by 10 pixels take 25 tiles
  // and so show 25 yellow pixels. Drawing the picture once without repeating it would show just
  // one.
  tile.Canvas()->SetPixels(0, 0, clYellow);
  using TFill = void (TcxCustomLookAndFeelPainter::*)(TcxCanvas*, const TRect&, bool, TColor, TBitmap*);
  // The three operations share a signature and the same rule, so one table serves them. Calling
  // through the member pointer still reaches an override in a derived painter.
  const TFill fills[] = {&TcxCustomLookAndFeelPainter::FillBackground, &TcxCustomLookAndFeelPainter::PaintGridGroupPanel,
                         &TcxCustomLookAndFeelPainter::PaintGridFilterPanel};
  struct TCase {
    bool Transparent;
    TBitmap* Bitmap;
    Integer Red, Yellow, White;
  };
  const TCase cases[] = {
      {false, &tile, 100, 0, 0},  // opaque: the colour, the picture ignored
      {true, nullptr, 0, 0, 100}, {true, &empty, 0, 0, 100}, {true, &tile, 0, 25, 0},
  };
  for (TFill fill : fills)
    for (const TCase& c : cases) {
      TSheet sheet(10, 10, clWhite);
      // A method that filled with whatever brush is selected would leave green here and break the
      // count of 100 white pixels in the cases without a picture.
      sheet.Canvas()->SetBrushColor(clGreen);  // a brush left over from earlier drawing
      (painter.*fill)(sheet.Canvas(), TRect{0, 0, 10, 10}, c.Transparent, clRed, c.Bitmap);
      EXPECT_EQ(sheet.Count(clRed), c.Red) << c.Transparent << (c.Bitmap == &empty);
      EXPECT_EQ(sheet.Count(clYellow), c.Yellow);
      EXPECT_EQ(sheet.Count(clWhite), c.White) << "nothing drawn without a picture";
    }
}

// ---- concrete painters ----

TEST_F(PaintersTest, MetricsOfTheBuiltInPainters) {
  struct TCase {
    TcxCustomLookAndFeelPainter* Painter;
    TcxLookAndFeelStyle Style;
    Integer ContainerFrame;
    Integer ButtonFrames[5];
    Integer ExpandBox, HeaderFrame;
    TPoint SortArrow;
    Integer FooterSpacing;
    TRect GroupSizes;
    TPoint CloseButton;
    bool HotTracked;
  };
  // ButtonFrames is indexed by the state, from default to disabled. The native row differs from
  // the standard one in three columns: the default button's frame is 2 instead of 3, the sort
  // arrow is 7 by 8, and buttons are hot-tracked.
  const TCase cases[] = {
      {Standard(), lfsStandard, 2, {3, 2, 2, 2, 2}, 12, 1, {8, 7}, 1, {2, 2, 2, 2}, {16, 14}, false},
      {Flat(), lfsFlat, 1, {2, 1, 1, 1, 1}, 11, 1, {8, 7}, 1, {1, 1, 1, 1}, {16, 14}, false},
      {UltraFlat(), lfsUltraFlat, 1, {2, 1, 1, 1, 1}, 11, 1, {7, 8}, 2, {2, 2, 1, 2}, {16, 15}, true},
      {Office11(), lfsOffice11, 1, {2, 1, 1, 1, 1}, 11, 1, {7, 8}, 2, {2, 2, 1, 2}, {16, 15}, true},
      // Without a theme: the standard answers, except the rows that read none.
      {Native(), lfsNative, 2, {2, 2, 2, 2, 2}, 12, 1, {7, 8}, 1, {2, 2, 2, 2}, {16, 14}, true},
  };
  for (const TCase& c : cases) {
    // The tables hold no painter names, so the style number is added to each failure message of
    // this round.
    SCOPED_TRACE(int(c.Style));
    EXPECT_EQ(c.Painter->PainterStyle(), c.Style);
    EXPECT_EQ(c.Painter->ContainerFrameSize(), c.ContainerFrame);
    for (Integer s = cxbsDefault; s <= cxbsDisabled; ++s)
      EXPECT_EQ(c.Painter->ButtonFrameSize(TcxButtonState(s)), c.ButtonFrames[s]) << "state " << s;
    EXPECT_EQ(c.Painter->ExpandBoxSize(), c.ExpandBox);
    EXPECT_EQ(c.Painter->HeaderFrameSize(), c.HeaderFrame);
    TPoint size;
    c.Painter->SortArrowSize(size);
    EXPECT_EQ(size, c.SortArrow);
    EXPECT_EQ(c.Painter->FooterCellSpacing(), c.FooterSpacing);
    TRect sizes;
    // A group of one button, index 0. The rect is not a position but four frame widths: left, top,
    // right and bottom.
    c.Painter->GroupButtonFrameSizes(1, 0, sizes);
    EXPECT_EQ(sizes, c.GroupSizes);
    c.Painter->CloseButtonSize(size);
    EXPECT_EQ(size, c.CloseButton);
    EXPECT_EQ(c.Painter->HotTrackedButtons(), c.HotTracked);
  }
}

TEST_F(PaintersTest, UltraFlatGroupButtonSizesByPosition) {
  struct TCase {
    Integer Count, Index;
    TRect Sizes;
  };
  // An inner edge between two buttons is 1 wide and an outer edge 2, so the middle button of three
  // has 1 on both sides and the last has 1 on the left and 2 on the right. A single button is
  // answered like the first of a group, with 1 on its right.
  const TCase cases[] = {{1, 0, {2, 2, 1, 2}}, {3, 0, {2, 2, 1, 2}}, {3, 1, {1, 2, 1, 2}}, {3, 2, {1, 2, 2, 2}}};
  for (const TCase& c : cases) {
    TRect sizes;
    UltraFlat()->GroupButtonFrameSizes(c.Count, c.Index, sizes);
    EXPECT_EQ(sizes, c.Sizes) << c.Count << " " << c.Index;
  }
}

TEST_F(PaintersTest, DisabledThumbIsLeftOutAndDisabledArrowIsInactive) {
  for (TcxCustomLookAndFeelPainter* painter : {Standard(), Flat(), UltraFlat(), Office11(), Native()}) {
    TSheet thumb(17, 40, clRed);
    painter->PaintScrollBarElement(thumb.Canvas(), false, TRect{0, 0, 17, 40}, sbpThumbnail, cxbsDisabled);
    // A disabled thumb must leave the whole 17 by 40 area as it was, so the red fill has to
    // survive complete.
    EXPECT_EQ(thumb.Count(clRed), 17 * 40) << int(painter->PainterStyle());

    TSheet normal(17, 17), disabled(17, 17);
    painter->PaintScrollBarElement(normal.Canvas(), false, TRect{0, 0, 17, 17}, sbpLineUp, cxbsNormal);
    painter->PaintScrollBarElement(disabled.Canvas(), false, TRect{0, 0, 17, 17}, sbpLineUp, cxbsDisabled);
    // Three pixels are cut off on each side, so that frame lines in the button colours are not
    // counted as part of the arrow.
    TRect inside{3, 3, 14, 14};
    EXPECT_GT(normal.Count(clBtnText, inside), 0) << int(painter->PainterStyle());
    EXPECT_EQ(disabled.Count(clBtnText, inside), 0) << int(painter->PainterStyle());
    EXPECT_GT(disabled.Count(clBtnShadow, inside), 0) << "the arrow is grayed, not left out";
  }
}

// The standard box's face ends one pixel before its inner bevel on the right and bottom; the
// cross sits in the middle of that face, as wide from both sides.
TEST_F(PaintersTest, StandardExpandCrossIsCentredOnTheFace) {
  struct TCase {
    Integer Size;
    bool Expanded;
  };
  // The sizes are even, which makes the face odd, so it has a true middle row and column: a box of
  // 12 has a 9 by 9 face, and its centre is at 5. The other two sizes show that the cross follows
  // the rect and not the default size.
  const TCase cases[] = {{Standard()->ExpandBoxSize(), false}, {Standard()->ExpandBoxSize(), true}, {14, false},
                         {16, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Size << (c.Expanded ? " expanded" : " collapsed"));
    TSheet sheet(c.Size, c.Size, clRed);
    Standard()->PaintExpandBox(sheet.Canvas(), TRect{0, 0, c.Size, c.Size}, c.Expanded, clWindow);
    // The face: inside the one-pixel bevel at left and top and the two-pixel one at right and bottom.
    const TRect face{1, 1, c.Size - 2, c.Size - 2};
    // The face must consist of the window colour and the cross alone. An ASSERT is used because
    // the search below makes sense only if that holds.
    ASSERT_EQ(sheet.Count(clWindow, face) + sheet.Count(clBtnText, face), (face.right - face.left) * (face.bottom - face.top));
    EXPECT_EQ(sheet.Count(clBtnText), sheet.Count(clBtnText, face)) << "the cross stays on the face";
    // The limits start inside out, so the first cross pixel replaces all four. If there is none,
    // right stays at -1 and the ASSERT after the loop stops the test.
    Integer left = c.Size, right = -1, top = c.Size, bottom = -1;
    for (Integer y = face.top; y < face.bottom; ++y)
      for (Integer x = face.left; x < face.right; ++x)
        if (sheet.At(x, y) == RGBOf(clBtnText)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left);
    // Both margins must be equal. On a box of 12 the face ends at column 9, so a cross that starts
    // at 3 has to end at 7.
    EXPECT_EQ(left - face.left, face.right - 1 - right);
    if (c.Expanded)
      EXPECT_EQ(top, bottom) << "a single bar";
    else
      EXPECT_EQ(top - face.top, face.bottom - 1 - bottom);
    // This also pins the single bar, which the check above tests only for being one row high. For
    // a box of 12 both sides give 5.
    EXPECT_EQ((top + bottom) / 2, (face.top + face.bottom - 1) / 2);
  }
}

TEST_F(PaintersTest, UltraFlatHotFaceIsThePaleHighlight) {
  // With a white button face the pale highlight comes out as the plain highlight colour, which
  // gives the test a known value to look for. TearDown puts the system colour back.
  SetSysColor(COLOR_BTNFACE, RGB(255, 255, 255));
  // This compares the TColor values themselves, the next line the RGB colours they stand for.
  EXPECT_EQ(UltraFlat()->ButtonFaceColor(cxbsHot), PaleHighlightColor());
  EXPECT_EQ(RGBOf(UltraFlat()->ButtonFaceColor(cxbsHot)), RGBOf(clHighlight));
  TSheet sheet(30, 20);
  UltraFlat()->PaintButtonFace(sheet.Canvas(), TRect{0, 0, 30, 20}, String(), cxbsHot, true, clDefault, clDefault,
                               false);
  // The centre shows the face, while x = 0 on the next line lies in the frame.
  EXPECT_EQ(sheet.At(15, 10), RGBOf(clHighlight));
  EXPECT_EQ(sheet.At(0, 10), RGBOf(clHighlight)) << "the hot frame";
}

TEST_F(PaintersTest, PressedUltraFlatCaptionStaysAndTakesTheHighlightText) {
  TSheet normal(60, 22), pressed(60, 22);
  UltraFlat()->PaintButtonFace(normal.Canvas(), TRect{0, 0, 60, 22}, "Go", cxbsNormal, true, clDefault, clDefault,
                               false);
  UltraFlat()->PaintButtonFace(pressed.Canvas(), TRect{0, 0, 60, 22}, "Go", cxbsPressed, true, clDefault, clDefault,
                               false);
  // The frame is cut off, since its pixels differ from the face colour and would be taken for ink.
  const TRect inside{3, 3, 57, 19};
  // The two faces have different colours, so each sheet is searched with its own. Equal rows mean
  // that pressing did not move the caption up or down.
  EXPECT_EQ(InkRows(pressed, inside, RGBOf(LightHighlightColor())), InkRows(normal, inside, RGBOf(clBtnFace)));
  EXPECT_GT(pressed.Count(clHighlightText, inside), 0);
  EXPECT_EQ(normal.Count(clHighlightText, inside), 0);
  // The standard painter moves its pressed caption one pixel.
  TSheet standard(60, 22), standardPressed(60, 22);
  Standard()->PaintButtonFace(standard.Canvas(), TRect{0, 0, 60, 22}, "Go", cxbsNormal, true, clDefault, clDefault,
                              false);
  Standard()->PaintButtonFace(standardPressed.Canvas(), TRect{0, 0, 60, 22}, "Go", cxbsPressed, true, clDefault,
                              clDefault, false);
  // The standard face keeps its colour when pressed, so one face colour serves both sheets; the
  // first ink row is exactly one lower.
  EXPECT_EQ(InkRows(standardPressed, inside, RGBOf(clBtnFace)).first, InkRows(standard, inside, RGBOf(clBtnFace)).first + 1);
}

TEST_F(PaintersTest, NativePainterWithoutAThemeAnswersTheInheritedValues) {
  EXPECT_EQ(Native()->SchedulerFrameColor(), Standard()->SchedulerFrameColor());
  // Agreement alone would also hold if both painters answered the same wrong colour, so the value
  // itself is fixed too.
  EXPECT_EQ(Native()->SchedulerFrameColor(), TColor(0x009D9DA1));
  for (Integer index = 0; index < 3; ++index) {
    TRect native, standard;
    // The three indexes cover the first, middle and last button of a group, where a painter with
    // rules by position would answer differently.
    Native()->GroupButtonFrameSizes(3, index, native);
    Standard()->GroupButtonFrameSizes(3, index, standard);
    EXPECT_EQ(native, standard) << index;
  }
  TSize native, standard;
  Native()->RadioButtonGlyphSize(native);
  Standard()->RadioButtonGlyphSize(standard);
  EXPECT_EQ(native, standard);
  for (bool checked : {false, true}) {
    TSheet nativeGlyph(13, 13, clRed), standardGlyph(13, 13, clRed);
    Native()->PaintRadioButtonGlyph(nativeGlyph.Canvas(), 0, 0, cxbsHot, checked, false, clDefault, false);
    Standard()->PaintRadioButtonGlyph(standardGlyph.Canvas(), 0, 0, cxbsHot, checked, false, clDefault, false);
    // Two untouched sheets would be equal as well, so this shows that a glyph was drawn before the
    // pixels are compared.
    EXPECT_LT(nativeGlyph.Count(clRed), 13 * 13) << "drawn";
    for (Integer y = 0; y < 13; ++y)
      for (Integer x = 0; x < 13; ++x) ASSERT_EQ(nativeGlyph.At(x, y), standardGlyph.At(x, y));
  }
}

// ---- Office 11 ----

TEST_F(PaintersTest, Office11HotTextCellHasAnUnderlineAndNoGradient) {
  TSheet normal(40, 20), hot(40, 20);
  // The cell starts at x = 10 and ends before row 16. That leaves sheet on all sides but the top,
  // so drawing that goes beyond the cell can be seen.
  const TRect cell{10, 0, 30, 16};
  Office11()->PaintTextCell(normal.Canvas(), cell, cell, cxbsNormal, taLeftJustify, vaTop, false, false, String(),
                            nullptr, clBlack, clWhite, nullptr, false);
  Office11()->PaintTextCell(hot.Canvas(), cell, cell, cxbsHot, taLeftJustify, vaTop, false, false, String(), nullptr,
                            clBlack, clWhite, nullptr, false);
  // The hot underline starts one pixel left of the cell and reaches one row below it.
  EXPECT_EQ(hot.At(9, 15), RGBOf(Office11Color(22)));
  EXPECT_EQ(hot.At(9, 16), RGBOf(Office11Color(22)));
  EXPECT_EQ(normal.At(9, 15), RGBOf(clWhite));
  // Above the underline the hot cell is one flat colour: no gradient band.
  for (Integer y = 0; y < 14; ++y) EXPECT_EQ(hot.At(20, y), RGBOf(Office11Color(0))) << y;
  EXPECT_EQ(normal.At(20, 0), RGBOf(TcxOffice11LookAndFeelPainter::Instance()->SchemeHeaderColor()));
}

TEST_F(PaintersTest, Office11FooterCellsAreSolidAndHeadersIgnoreTheCustomDraw) {
  TSheet footer(40, 20);
  Office11()->PaintFooterCell(footer.Canvas(), TRect{0, 0, 40, 20}, taLeftJustify, vaTop, false, String(), nullptr,
                              clBlack, clWhite, nullptr);
  // The pixel just below the top edge is the reference for the column. Rows 0 and 19 are left out
  // because they can belong to the border.
  TColor inside = RGBOf(footer.At(20, 1));
  for (Integer y = 1; y < 19; ++y) EXPECT_EQ(footer.At(20, y), COLORREF(inside)) << y;

  Integer calls = 0;
  // The handler binds an object and a method of it. The counter holds a pointer to calls, so the
  // total is read from the local variable whatever happens to the counter object.
  struct TCounter {
    Integer* Calls;
    bool Draw(TcxCanvas*, const TRect&) {
      ++*Calls;
      return true;
    }
  } counter{&calls};
  TcxDrawBackgroundEvent handler(&counter, &TCounter::Draw);
  TSheet header(40, 20);
  Office11()->PaintHeaderCell(header.Canvas(), TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, TcxNeighbors(),
                              cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "A", nullptr, clBlack,
                              clWhite, handler, false, false);
  EXPECT_EQ(calls, 0);
  // The same handler on the standard painter is the counter-check: it is called once there, so the
  // zero above comes from Office 11 ignoring it and not from a handler that does not work.
  Standard()->PaintHeaderCell(header.Canvas(), TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, TcxNeighbors(),
                              cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "A", nullptr, clBlack,
                              clWhite, handler, false, false);
  EXPECT_EQ(calls, 1);
}

TEST_F(PaintersTest, Office11ScrollBarsEqualTheStandardOnes) {
  const TcxScrollBarPart parts[] = {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown};
  for (TcxScrollBarPart part : parts)
    for (Integer state = cxbsNormal; state <= cxbsDisabled; ++state) {
      // Both sheets start white, so a part that is left out, such as the disabled thumb, matches
      // only if both painters leave it out.
      TSheet office(17, 30), standard(17, 30);
      Office11()->PaintScrollBarElement(office.Canvas(), false, TRect{0, 0, 17, 30}, part, TcxButtonState(state));
      Standard()->PaintScrollBarElement(standard.Canvas(), false, TRect{0, 0, 17, 30}, part, TcxButtonState(state));
      for (Integer y = 0; y < 30; ++y)
        for (Integer x = 0; x < 17; ++x)
          ASSERT_EQ(office.At(x, y), standard.At(x, y)) << int(part) << " " << state << " at " << x << "," << y;
    }
}

TEST_F(PaintersTest, Office11ExpandBoxCornersBlendWithTheBackground) {
  // Two backgrounds show that the corner is mixed with what already lies under it; a fixed corner
  // colour could match one of them at best.
  for (TColor background : {clWhite, clBlack}) {
    TSheet sheet(11, 11, background);
    Office11()->PaintExpandBox(sheet.Canvas(), TRect{0, 0, 11, 11}, false, clDefault);
    // The top left corner has a colour of its own, while the other three share one. Each takes 25
    // percent of its colour and the rest from the background.
    EXPECT_EQ(sheet.At(0, 0), RGBOf(MixTwoColorsPercent(Office11ExpandBoxTopLeftColor, background, 25)));
    for (TPoint corner : {TPoint{10, 10}, TPoint{0, 10}, TPoint{10, 0}})
      EXPECT_EQ(sheet.At(corner.x, corner.y), RGBOf(MixTwoColorsPercent(Office11ExpandBoxCornerColor, background, 25)));
    // This check does not use the mixing function: with a quarter of some colour on white, each
    // channel keeps at least 255 * 3 / 4 = 191. It would fail if the percentage were applied to
    // the wrong one of the two colours.
    if (background == clWhite) {
      COLORREF c = sheet.At(0, 0);
      for (Integer channel : {GetRValue(c), GetGValue(c), GetBValue(c)}) EXPECT_GE(channel, 255 * 3 / 4);
    }
  }
}

// ---- registry ----

class TNamedPainter : public TcxUltraFlatLookAndFeelPainter {};

// Counts its frees, as a skin's painter info is freed with its entry.
class TCountedInfo : public TObject {
public:
  // The counter belongs to the test and has to outlive the object, because the destructor writes
  // to it.
  explicit TCountedInfo(Integer* AFreed) : FFreed(AFreed) {}
  ~TCountedInfo() override { ++*FFreed; }

private:
  Integer* FFreed;
};

class TOrderListener : public IcxPainterChangeListener {
public:
  TOrderListener(std::vector<Integer>* ALog, Integer AId) : FLog(ALog), FId(AId) {}
  // The class passed in is ignored. Listeners share one log, so the order of the ids in it is the
  // order in which they were called.
  void PainterChanged(TcxCustomLookAndFeelPainterClass) override { FLog->push_back(FId); }

private:
  std::vector<Integer>* FLog;
  Integer FId;
};

TEST_F(PaintersTest, RegistryNamesAreUniqueIgnoringCaseAndSorted) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TNamedPainter blue, silver, black;
  Integer freed = 0;
  EXPECT_TRUE(registry->RegisterPainter("Blue", &blue, std::make_unique<TCountedInfo>(&freed)));
  std::unique_ptr<TObject> spare = std::make_unique<TCountedInfo>(&freed);
  // std::move by itself moves nothing. A refused registration must leave the pointer alone, so the
  // info still belongs to the caller and can be used again. The name is refused although both its
  // case and its painter differ from the first entry.
  EXPECT_FALSE(registry->RegisterPainter("blue", &silver, std::move(spare)));
  EXPECT_NE(spare, nullptr) << "the caller keeps its painter info";
  EXPECT_EQ(registry->Count(), 1);
  registry->RegisterPainter("Silver", &silver, nullptr);
  registry->RegisterPainter("Black", &black, nullptr);
  ASSERT_EQ(registry->Count(), 3);
  // The names were registered as Blue, Silver, Black, so this order can come only from sorting.
  EXPECT_EQ(registry->Names(0), "Black");
  EXPECT_EQ(registry->Names(1), "Blue");
  EXPECT_EQ(registry->Names(2), "Silver");

  TcxCustomLookAndFeelPainterClass found = nullptr;
  EXPECT_TRUE(registry->PainterByName("black", found));
  EXPECT_EQ(found, &black);
  EXPECT_FALSE(registry->PainterByName("Green", found));
  // A failed lookup by name does not touch the output, so the painter found before is still there.
  EXPECT_EQ(found, &black) << "left as it was";

  EXPECT_TRUE(registry->UnregisterPainter("BLUE"));
  // The spare info from the refused call is still alive at this point, so the one counted is the
  // one that the entry owned.
  EXPECT_EQ(freed, 1) << "the entry's painter info goes with it";
  EXPECT_FALSE(registry->UnregisterPainter("Blue"));
}

TEST_F(PaintersTest, RegistryLooksUpThePainterInfoOfTheFirstNameInOrder) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TNamedPainter shared;
  Integer freed = 0;
  auto zulu = std::make_unique<TCountedInfo>(&freed);
  auto alpha = std::make_unique<TCountedInfo>(&freed);
  // The raw pointer is taken before the info is handed over, since alpha is empty after the move.
  // It serves to recognise the object later and owns nothing.
  TObject* alphaInfo = alpha.get();
  // Zulu goes in first on purpose: a lookup in order of registration would find it, while one in
  // order of names finds Alpha.
  registry->RegisterPainter("Zulu", &shared, std::move(zulu));
  registry->RegisterPainter("Alpha", &shared, std::move(alpha));
  TObject* info = nullptr;
  EXPECT_TRUE(registry->LookupPainterInfo(&shared, info));
  EXPECT_EQ(info, alphaInfo);
  String name;
  EXPECT_TRUE(registry->NameOfPainter(&shared, name));
  EXPECT_EQ(name, "Alpha");
  TNamedPainter other;
  // Unlike PainterByName, these two lookups clear their output when they fail: the info becomes
  // null and the name empty.
  EXPECT_FALSE(registry->LookupPainterInfo(&other, info));
  EXPECT_EQ(info, nullptr);
  EXPECT_FALSE(registry->NameOfPainter(&other, name));
  EXPECT_EQ(name, "");
}

TEST_F(PaintersTest, RegistryListenersHearOnceFromLastToFirst) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  std::vector<Integer> log;
  TOrderListener first(&log, 1), second(&log, 2);
  registry->AttachListener(&first);
  registry->AttachListener(&second);
  // The second attachment of the same listener must have no effect. If it were added twice the log
  // would read 1, 2, 1, and if it moved to the end it would read 1, 2.
  registry->AttachListener(&first);
  TNamedPainter painter;
  registry->RegisterPainter("One", &painter, nullptr);
  EXPECT_EQ(log, (std::vector<Integer>{2, 1}));
  log.clear();
  registry->UnregisterPainter("One");
  EXPECT_EQ(log, (std::vector<Integer>{2, 1}));
  // The listeners are locals and the registry knows them by pointer, so they are detached before
  // they go out of scope.
  registry->DetachListener(&first);
  registry->DetachListener(&second);
}

TEST_F(PaintersTest, PageAreaPatternsAndCheckboxGlyph) {
  for (bool pressed : {false, true}) {
    TBitmap* bitmap = ScrollBarPageAreaBitmap(pressed);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 8);
    // The pattern is a checkerboard: the pixel at (0, 0) has the even colour and its direct
    // neighbours the odd one. Pressed, the pair changes from button face and highlight to black
    // and dark shadow.
    TColor odd = pressed ? cl3DDkShadow : clBtnHighlight, even = pressed ? clBlack : clBtnFace;
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 8; ++x)
        EXPECT_EQ(bitmap->Canvas()->Pixels(x, y) & 0xFFFFFF, RGBOf((x + y) % 2 ? odd : even)) << x << "," << y;
  }
  TSize size;
  Standard()->CheckboxGlyphSize(size);
  EXPECT_EQ(size, (TSize{13, 13}));
}

// ---- radio images ----

TEST_F(PaintersTest, RadioImagesHaveOneIndexPerCombination) {
  TcxRadioButtonImageList* images = SharedRadioButtonImageList();
  std::vector<Integer> seen;
  for (Integer kind = 0; kind < 4; ++kind)
    for (Integer state = cxbsNormal; state <= cxbsDisabled; ++state)
      for (Integer flags = 0; flags < 8; ++flags) {
        // The three low bits of flags become the three switches, so the loops visit 4 * 4 * 8 =
        // 128 combinations.
        Integer index = images->ImageIndexFor(kind, TcxButtonState(state), flags & 1, flags & 2, flags & 4);
        ASSERT_GE(index, 0);
        seen.push_back(index);
      }
  std::sort(seen.begin(), seen.end());
  // std::unique drops only neighbouring duplicates, hence the sort. If it finds none it returns
  // the end and changes nothing, so the size checked next is still the full number of
  // combinations.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), 128u);
  EXPECT_EQ(images->ImageList()->Count(), 128);
}

// The glyph drawn on a red sheet, to read its pixel classes.
TSheet Glyph(Integer AKind, TcxButtonState AState, bool AChecked, bool AFocused = false, bool ADesigning = false) {
  // Red shows through wherever the glyph is transparent. The sheet is returned by value and takes
  // its bitmap and canvas along.
  TSheet sheet(13, 13, clRed);
  SharedRadioButtonImageList()->PaintGlyph(sheet.Canvas(), 0, 0, clDefault, AKind, AState, AChecked, AFocused,
                                           ADesigning);
  return sheet;
}

TEST_F(PaintersTest, RadioDotsAndRings) {
  // The centre of the glyph holds the dot.
  EXPECT_EQ(Glyph(1, cxbsDisabled, true).At(6, 6), RGBOf(clBtnShadow));
  EXPECT_EQ(Glyph(3, cxbsDisabled, true).At(6, 6), RGBOf(Office11Color(31)));
  EXPECT_EQ(Glyph(1, cxbsNormal, true).At(6, 6), RGBOf(clWindowText));
  for (Integer kind = 0; kind < 4; ++kind) {
    TSheet unchecked = Glyph(kind, cxbsNormal, false);
    // (6, 3) lies inside the ring but away from the dot, so it serves as the background colour. An
    // unchecked centre must look the same, whatever that colour is for the kind.
    EXPECT_EQ(unchecked.At(6, 6), unchecked.At(6, 3)) << "no dot, kind " << kind;
    EXPECT_EQ(unchecked.At(0, 0), RGBOf(clRed)) << "the corners stay transparent";
  }
  // Ultra-flat rings: designing keeps a disabled ring shadowed; focus lights it up.
  EXPECT_EQ(Glyph(2, cxbsDisabled, false, false, true).At(6, 0), RGBOf(clBtnShadow));
  // The pixel (6, 0) is the top of the ring. These lines cover a disabled glyph with designing
  // set, a disabled one with focus, and a normal one with designing set; only the first keeps the
  // shadow colour.
  EXPECT_EQ(Glyph(2, cxbsDisabled, false, true, false).At(6, 0), RGBOf(clHighlight));
  EXPECT_EQ(Glyph(2, cxbsNormal, false, false, true).At(6, 0), RGBOf(clHighlight));
  // Standard rings: the outer ring is split along the anti-diagonal.
  TSheet standard = Glyph(1, cxbsNormal, false);
  // The top of the ring lies on the shadowed side of the split and the bottom, (6, 12), on the
  // highlighted side, which gives the sunken look.
  EXPECT_EQ(standard.At(6, 0), RGBOf(clBtnShadow));
  EXPECT_EQ(standard.At(6, 12), RGBOf(clBtnHighlight));
}

TEST_F(PaintersTest, RadioImagesFollowTheSystemColours) {
  // The shared list is asked for before the colours change, so the glyphs drawn below have to
  // follow the change instead of merely starting out with the new colours.
  SharedRadioButtonImageList();
  SetSysColor(COLOR_WINDOWTEXT, RGB(0, 128, 0));
  SetSysColor(COLOR_BTNSHADOW, RGB(0, 0, 200));
  // The centre of the checked glyph follows the window text colour, and the top of the unchecked
  // ring on the next line follows the button shadow.
  EXPECT_EQ(Glyph(1, cxbsNormal, true).At(6, 6), RGB(0, 128, 0));
  EXPECT_EQ(Glyph(1, cxbsNormal, false).At(6, 0), RGB(0, 0, 200));
  EXPECT_EQ(Glyph(1, cxbsNormal, false).At(0, 0), RGBOf(clRed)) << "the shape stays";
}

TEST_F(PaintersTest, DefaultStateRadioDrawsAsNormal) {
  for (Integer kind = 0; kind < 4; ++kind)
    for (bool checked : {false, true}) {
      // The image list holds pictures for the states from normal to disabled only, so the default
      // state has to borrow those of the normal one.
      TSheet normal = Glyph(kind, cxbsNormal, checked), byDefault = Glyph(kind, cxbsDefault, checked);
      for (Integer y = 0; y < 13; ++y)
        for (Integer x = 0; x < 13; ++x) ASSERT_EQ(byDefault.At(x, y), normal.At(x, y)) << kind << " " << x << "," << y;
    }
}

TEST_F(PaintersTest, RadioGlyphsAfterShutdownDrawNothingUntilTheUnitsStartAgain) {
  auto draw = [](TSize& ASize) {
    Standard()->RadioButtonGlyphSize(ASize);
    TSheet sheet(13, 13, clRed);
    Standard()->PaintRadioButtonGlyph(sheet.Canvas(), 0, 0, cxbsNormal, true, false, clRed, false);
    // The result is the number of pixels that are no longer red, so 0 means that nothing was
    // drawn. The size comes back through ASize from the same round.
    return 13 * 13 - sheet.Count(clRed);
  };
  TSize size{};
  EXPECT_GT(draw(size), 0);
  EXPECT_EQ(size, (TSize{13, 13}));
  FinalizeFoundationUnits();
  // A late call makes no image list that nothing would free.
  EXPECT_EQ(draw(size), 0);
  EXPECT_EQ(size, (TSize{0, 0}));
  EXPECT_EQ(SharedRadioButtonImageList(), nullptr);
  // The units are started again within the test, which shows that the glyphs come back and also
  // leaves them running for the shutdown in TearDown.
  InitializeFoundationUnits();
  EXPECT_GT(draw(size), 0);
  EXPECT_EQ(size, (TSize{13, 13}));
}

}  // namespace
