// Colour arithmetic, gradients, masked blits and the frame painters, on off-screen bitmaps.
#include "PanelsTestUtil.h"
#include "RzGrafx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Checks colour arithmetic by value, and painting by drawing on small off-screen bitmaps and
// reading pixels back. The painting tests start from a field of one known colour, so a pixel the
// painter left alone can be told from a painted one. GradientRows, FrameMap and FirstFilledRow
// turn a bitmap into numbers or letters that a test can compare. System colours pass through Rgb
// before they are compared with pixels, as their constants are not RGB values. The tests share no
// state and can run in any order.
TEST(RzColors, HslRoundTripsWithinOneStep) {
  // composing and decomposing again lands within one step of each value
  for (int h = 0; h < 240; h += 7)
    for (int sat : {150, 240})
      for (int l : {80, 120, 160}) {
        Byte h2, s2, l2;
        DecomposeColorHsl(ComposeColorHsl(Byte(h), Byte(sat), Byte(l)), h2, s2, l2);
        // Hue is a circle of 240 steps, so the shorter way round counts: 0 coming back as 239 is a
        // difference of 240 - 239 = 1, not 239.
        EXPECT_LE(std::min(std::abs(h2 - h), 240 - std::abs(h2 - h)), 1) << h << " " << sat << " " << l;
        EXPECT_LE(std::abs(s2 - sat), 1) << h << " " << sat << " " << l;
        EXPECT_LE(std::abs(l2 - l), 1) << h << " " << sat << " " << l;
      }
}

TEST(RzColors, GreyHasNoSaturationAndComesBackWithinAStep) {
  for (int v : {0, 1, 77, 128, 200, 255}) {
    Byte h, s, l;
    DecomposeColorHsl(RGB(v, v, v), h, s, l);
    // A grey has no hue of its own; 0 is the fixed answer callers can rely on.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    COLORREF back = ComposeColorHsl(h, s, l);
    EXPECT_EQ(GetRValue(back), GetGValue(back));
    // The scale has 241 lightness steps for 256 grey levels, so an exact return is impossible for
    // some: 77 is about 72.5 on the scale, and step 72 stands for 76.5.
    EXPECT_NEAR(GetRValue(back), v, 1);
  }
}

TEST(RzColors, LighteningDarkeningAndMixing) {
  // lightness 230 (of 240) plus 20 passes the top: white
  TColor c = ComposeColorHsl(100, 120, 230);
  EXPECT_EQ(Rgb(LightenColor(c, 20)), RGB(255, 255, 255));
  // The lightness here is about 56 of 240, so taking off 200 must stop at black and not wrap round
  // to a light colour.
  EXPECT_EQ(Rgb(DarkenColor(RGB(50, 60, 70), 200)), RGB(0, 0, 0));
  EXPECT_EQ(ShiftColorLightness(clBtnFace, 0), clBtnFace);  // not even resolved
  EXPECT_EQ(Rgb(MixColors(clWhite, clBlack, 255)), RGB(255, 255, 255));
  EXPECT_EQ(Rgb(MixColors(clWhite, clBlack, 0)), RGB(0, 0, 0));
  // The last argument is the weight of the first colour out of 255: white at 190 over black gives
  // 255 * 190 / 255 = 190.
  EXPECT_EQ(Rgb(MixColors(clWhite, clBlack, 190)), RGB(190, 190, 190));
  // The opposite hue lies half the circle away: 0 becomes 120, and 120 + 120 = 240 wraps back to
  // 0.
  EXPECT_EQ(HueOfColor(OppositeHueColor(ComposeColorHsl(0, 240, 120), 120)), 120);
  EXPECT_EQ(HueOfColor(OppositeHueColor(ComposeColorHsl(120, 240, 120), 120)), 0);
}

TEST(RzColors, OverSaturationNeverBrightensTheDarkestChannel) {
  // saturation bytes past the 240 scale push the shade further from grey than full saturation
  auto lo = [](COLORREF c) { return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}); };
  auto hi = [](COLORREF c) { return std::max({GetRValue(c), GetGValue(c), GetBValue(c)}); };
  for (int h : {0, 40, 80, 160, 239})
    for (int l : {30, 60, 119, 120, 180})
      for (int sat : {241, 250, 255}) {
        // Both colours share hue and lightness, so only the extra saturation can move the
        // channels. Equality is allowed because full saturation may already reach the ends: hue 0
        // at lightness 120 is pure red, with nothing left to push.
        COLORREF full = ComposeColorHsl(Byte(h), 240, Byte(l)), over = ComposeColorHsl(Byte(h), Byte(sat), Byte(l));
        EXPECT_LE(lo(over), lo(full)) << h << " " << sat << " " << l;
        EXPECT_GE(hi(over), hi(full)) << h << " " << sat << " " << l;
      }
}

// Amounts outside -255..255 must act like the nearest end. Cutting 256 to a byte would give 0 and
// no shift at all, and the smallest Integer has no positive counterpart, so it has to be limited
// before its sign is turned.
TEST(RzColors, ShiftBeyondTheScaleReachesBlackOrWhite) {
  const TColor c = RGB(10, 100, 200);
  struct Case {
    Integer Amount;
    COLORREF Want;
  } cases[] = {{std::numeric_limits<Integer>::min(), Rgb(DarkenColor(c, 255))},
               {-1000, Rgb(DarkenColor(c, 255))},
               {-256, Rgb(DarkenColor(c, 255))},
               {256, Rgb(LightenColor(c, 255))},
               {std::numeric_limits<Integer>::max(), Rgb(LightenColor(c, 255))}};
  for (auto& k : cases) EXPECT_EQ(Rgb(ShiftColorLightness(c, k.Amount)), k.Want) << k.Amount;
}

// The limit is strict and works in both directions from 100: 159 and 41 are 59 away and still
// alike, 160 and 40 are 60 away and are not. Saturation 0 makes the colours greys, which leaves
// lightness as the only difference.
TEST(RzColors, LookAlikeNeedsLightnessCloserThanSixty) {
  struct Case {
    Byte L2;
    bool Alike;
  } cases[] = {{159, true}, {160, false}, {41, true}, {40, false}};
  for (auto& c : cases) {
    // the same hue, lightness 100 against L2 (on the 0..240 scale)
    EXPECT_EQ(ColorsLookAlike(ComposeColorHsl(80, 0, 100), ComposeColorHsl(80, 0, c.L2)), c.Alike) << int(c.L2);
  }
}

// In these cases at most one ampersand is dropped: "&&&x" keeps two of its three. An ampersand
// with no character after it marks nothing and stays, whether it stands alone or ends the text.
TEST(RzText, StripAccelerators) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"", ""}, {"&", "&"}, {"&File", "File"}, {"a&&b", "a&b"}, {"&&&x", "&&x"}, {"Save&", "Save&"}};
  for (auto& c : cases) EXPECT_EQ(StripAccelerators(c.In), c.Out) << c.In;
}

// The size is kept and the odd pixel goes to the right and bottom: (11 - 4) / 2 and (10 - 3) / 2
// are both 3.5, cut to 3, and the far edges are 3 + 4 = 7 and 3 + 3 = 6.
TEST(RzText, RectCenteredInTruncates) {
  TRect r = RectCenteredIn(TRect{0, 0, 11, 10}, 4, 3);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 7);
  EXPECT_EQ(r.bottom, 6);
}

// Rows of an end gradient, top to bottom, as grey levels.
std::vector<int> GradientRows(Byte steps) {
  // The height matches the 256 grey levels, so with a step of 1 the ramp has room to change by a
  // single level from row to row.
  auto b = NewBitmap(4, 256);
  PaintGradientArea(b->Canvas(), TRect{0, 0, 4, 256}, gdHorizontalEnd, clWhite, clBlack, steps);
  std::vector<int> rows;
  for (int y = 0; y < 256; ++y) {
    COLORREF p = PixelAt(b.get(), 2, y);
    EXPECT_EQ(GetRValue(p), GetBValue(p));
    rows.push_back(GetRValue(p));
  }
  return rows;
}

TEST(RzGradient, EndGradientRunsFromStartToOneShortOfIt) {
  std::vector<int> rows = GradientRows(1);
  EXPECT_EQ(rows.front(), 254);  // one level short of white
  EXPECT_EQ(rows.back(), 0);
  // Neighbouring rows may be equal, so the test is "not lighter" and not "darker": levels 254 down
  // to 0 are 255 values for 256 rows, and at least one has to repeat.
  for (int y = 1; y < 256; ++y) EXPECT_LE(rows[y], rows[y - 1]);
}

TEST(RzGradient, EightColourStepsMakeBandsOfAtLeastEightRows) {
  std::vector<int> rows = GradientRows(8);
  int run = 1, bands = 0;
  // Runs one past the last row so that the final band is closed and counted too; the y < 256
  // checks keep rows[256] from being read.
  for (int y = 1; y <= 256; ++y) {
    if (y < 256 && rows[y] == rows[y - 1]) {
      ++run;
      continue;
    }
    ++bands;
    // y - run is the row where the band began, so 0 means the first band. The last band, closed at
    // 256, is exempt from the minimum as well, since the rectangle's end may cut it.
    if (y < 256 && y - run > 0) {
      EXPECT_GE(run, 8) << "band ending at row " << y;  // the first band may be cut
    }
    run = 1;
  }
  // Bands of eight rows allow about 256 / 8 = 32 of them. Asking for more than 20 stops a nearly
  // flat fill from passing.
  EXPECT_GT(bands, 20);
}

TEST(RzGradient, EveryShapePaintsBothColoursInsideItsRectangleOnly) {
  // Walks the enum by number, so it depends on the shapes lying without gaps between these two
  // names.
  for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
    auto b = NewBitmap(60, 40, clRed);
    PaintGradientArea(b->Canvas(), TRect{5, 5, 55, 35}, TGradientDirection(d), clWhite, clBlue, 1);
    EXPECT_EQ(PixelAt(b.get(), 4, 4), RGB(255, 0, 0)) << d;
    // Right and bottom are exclusive: (55, 35) is the first pixel diagonally past the painted
    // area.
    EXPECT_EQ(PixelAt(b.get(), 55, 35), RGB(255, 0, 0)) << d;
    // Blends of white and blue keep blue at 255, so a pure red pixel can only be background that
    // the shape missed.
    int reds = 0;
    for (int y = 5; y < 35; ++y)
      for (int x = 5; x < 55; ++x) reds += PixelAt(b.get(), x, y) == RGB(255, 0, 0);
    EXPECT_EQ(reds, 0) << d;
    SavePicture(b.get(), "gradient" + std::to_string(d));
  }
}

TEST(RzBlit, TilesAreCutNotScaled) {
  // a 16 x 16 tile: black with a green top-left pixel; over 40 x 20 the green dots mark the tiles
  TBitmap tile;
  tile.SetSize(16, 16);
  tile.Canvas()->Brush()->SetColor(clNavy);
  tile.Canvas()->FillRect(TRect{0, 0, 16, 16});
  // The marker goes on after the fill, which would otherwise cover it. The body of the tile is
  // navy, the (0, 0, 128) expected below.
  tile.Canvas()->SetPixels(0, 0, clLime);
  auto b = NewBitmap(50, 30, clRed);
  // Olive is the transparent key and does not occur in the tile, so the whole tile must be copied.
  // Scaling instead of cutting would move the green dots off the multiples of 16.
  TileMaskedBitmap(b->Canvas(), &tile, TRect{0, 0, 40, 20}, clOlive);
  for (int y : {0, 16})
    for (int x : {0, 16, 32}) EXPECT_EQ(PixelAt(b.get(), x, y), RGB(0, 255, 0)) << x << "," << y;
  EXPECT_EQ(PixelAt(b.get(), 39, 19), RGB(0, 0, 128));  // last column 8 wide, last row 4 high
  EXPECT_EQ(PixelAt(b.get(), 40, 19), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(b.get(), 39, 20), RGB(255, 0, 0));
}

TEST(RzBlit, TransparentColourLeavesTheCanvas) {
  for (TColor key : {clBlack, clOlive}) {
    TBitmap src;
    src.SetSize(4, 1);
    TColor px[4] = {key, clBlue, key, clWhite};
    for (int x = 0; x < 4; ++x) src.Canvas()->SetPixels(x, 0, px[x]);
    for (int way = 0; way < 2; ++way) {
      auto b = NewBitmap(8, 2, clRed);
      if (way == 0) BlitMaskedBitmap(b->Canvas(), &src, TRect{0, 0, 4, 1}, key, TRect{0, 0, 4, 1});
      else StretchTransparentBitmap(b->Canvas(), &src, TRect{0, 0, 8, 2}, key, TRect{0, 0, 4, 1});
      // The stretch doubles 4 x 1 to 8 x 2, so source pixel k is found at k * s: the white pixel 3
      // is at x = 3 in the plain blit and at x = 6 in the stretched one.
      int s = way == 0 ? 1 : 2;
      EXPECT_EQ(PixelAt(b.get(), 0, 0), RGB(255, 0, 0)) << key;
      EXPECT_EQ(PixelAt(b.get(), 1 * s, 0), RGB(0, 0, 255)) << key;
      EXPECT_EQ(PixelAt(b.get(), 2 * s, 0), RGB(255, 0, 0)) << key;
      EXPECT_EQ(PixelAt(b.get(), 3 * s, 0), RGB(255, 255, 255)) << key;
    }
  }
}

TEST(RzBlit, TextDrawnAfterAMaskedBlitKeepsTheCanvasColours) {
  // a word written before and after the blit, 40 pixels apart, must look the same
  auto b = NewBitmap(120, 40);
  TCanvas* c = b->Canvas();
  c->Font()->SetColor(clRed);
  c->Brush()->SetColor(clYellow);
  c->TextOut(0, 0, "Wg");
  TBitmap src;
  src.SetSize(4, 4);
  src.Canvas()->Brush()->SetColor(clBlue);
  src.Canvas()->FillRect(TRect{0, 0, 4, 4});
  // GDI takes the text and background colours of a device context into account when it blits a
  // monochrome mask, so a masked blit may have to change them. The target lies clear of both
  // words, leaving the second word to show whether they were put back.
  BlitMaskedBitmap(c, &src, TRect{100, 30, 104, 34}, clOlive, TRect{0, 0, 4, 4});
  c->SetCopyMode(cmSrcCopy);
  c->TextOut(40, 0, "Wg");
  // Counting yellow proves that the second word has its background painted; two blank areas would
  // also show no differing pixels.
  int differing = 0, yellow = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 40; ++x) {
      differing += PixelAt(b.get(), x, y) != PixelAt(b.get(), x + 40, y);
      yellow += PixelAt(b.get(), x + 40, y) == RGB(255, 255, 0);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(PixelAt(b.get(), 101, 31), RGB(0, 0, 255));
}

// A frame painted on a 6 x 5 field of white: the rows as letters, one per pixel.
std::vector<std::string> FrameMap(const std::function<TRect(TCanvas*, TRect)>& paint, TRect* inner = nullptr) {
  auto b = NewBitmap(6, 5);
  TRect r = paint(b->Canvas(), TRect{0, 0, 6, 5});
  if (inner) *inner = r;
  std::map<COLORREF, char> names = {{Rgb(clWhite), '.'},       {Rgb(clBtnShadow), 's'}, {Rgb(cl3DDkShadow), 'd'},
                                    {Rgb(cl3DLight), 'l'},     {RGB(0, 0, 255), 'B'},   {RGB(0, 255, 0), 'G'}};
  // The order of these two lines matters: where the highlight colour is white, the second
  // overwrites the first and such pixels read as '.'; on another colour scheme they read as 'h'.
  names[Rgb(clBtnHighlight)] = 'h';
  names[Rgb(clWhite)] = '.';
  std::vector<std::string> rows;
  for (int y = 0; y < 5; ++y) {
    std::string row;
    for (int x = 0; x < 6; ++x) {
      auto it = names.find(PixelAt(b.get(), x, y));
      // A colour outside the table becomes '?', which is how the dots of the focus frame appear in
      // the expected maps.
      row += it == names.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(RzFrames, StylesPixelByPixel) {
  // clBtnHighlight is white here, so highlight pixels read as '.'
  ASSERT_EQ(Rgb(clBtnHighlight), Rgb(clWhite));
  // Want is the picture and Inner the rectangle the painter returns for its contents. Row 2 of
  // "raised" reads "l...sd": light edge, highlight shown as '.', two untouched pixels, shadow,
  // dark shadow. Those two pixels, columns 2 and 3, are Inner {2, 2, 4, 3}.
  struct Case {
    const char* Name;
    std::function<TRect(TCanvas*, TRect)> Paint;
    std::vector<std::string> Want;
    TRect Inner;
  } cases[] = {
      {"edge lines leave out their end points",
       [](TCanvas* c, TRect r) { return PaintEdgeLines(c, r, clBlue, clLime, sdAllSides); },
       {"BBBBBG", "B....G", "B....G", "B....G", "GGGGGG"}, {1, 1, 5, 4}},
      {"both colours clNone draw nothing but still shrink",
       [](TCanvas* c, TRect r) { return PaintEdgeLines(c, r, clNone, clNone, TSides{sdLeft, sdBottom}); },
       {"......", "......", "......", "......", "......"}, {1, 0, 6, 4}},
      {"no sides change nothing",
       [](TCanvas* c, TRect r) { return PaintStyleFrameSides(c, r, fsRaised, TSides{}); },
       {"......", "......", "......", "......", "......"}, {0, 0, 6, 5}},
      {"flat", [](TCanvas* c, TRect r) { return PaintStyleFrame(c, r, fsFlat); },
       {"dddddd", "d....d", "d....d", "d....d", "dddddd"}, {1, 1, 5, 4}},
      {"raised", [](TCanvas* c, TRect r) { return PaintStyleFrame(c, r, fsRaised); },
       {"llllld", "l...sd", "l...sd", "lssssd", "dddddd"}, {2, 2, 4, 3}},
      {"lowered", [](TCanvas* c, TRect r) { return PaintStyleFrame(c, r, fsLowered); },
       {"sssss.", "sdddl.", "sd..l.", "sllll.", "......"}, {2, 2, 4, 3}},
      {"groove", [](TCanvas* c, TRect r) { return PaintStyleFrame(c, r, fsGroove); },
       {"sssss.", "s...s.", "s...s.", "sssss.", "......"}, {2, 2, 4, 3}},
      {"etched top only patches its corners",
       [](TCanvas* c, TRect r) { return PaintStyleFrameSides(c, r, fsGroove, TSides{sdTop}); },
       {"ssssss", "......", "......", "......", "......"}, {0, 2, 6, 5}},
      {"flat bold", [](TCanvas* c, TRect r) { return PaintStyleFrame(c, r, fsFlatBold); },
       {"ssssss", "ssssss", "ss..ss", "ssssss", "ssssss"}, {2, 2, 4, 3}},
      {"rounded outline", [](TCanvas* c, TRect r) { return PaintRoundedOutline(c, r, clBlue, sdAllSides); },
       {"..BB..", ".B..B.", "B....B", ".B..B.", "..BB.."}, {2, 2, 4, 3}},
      {"dotted focus frame", [](TCanvas* c, TRect r) { return PaintDottedFocusFrame(c, r); },
       {".?.?.?", "?....?", "......", "?....?", ".?.?.?"}, {1, 1, 5, 4}},
  };
  for (auto& c : cases) {
    TRect inner;
    EXPECT_EQ(FrameMap(c.Paint, &inner), c.Want) << c.Name;
    EXPECT_TRUE(inner.left == c.Inner.left && inner.top == c.Inner.top && inner.right == c.Inner.right &&
                inner.bottom == c.Inner.bottom)
        << c.Name << ": " << inner.left << "," << inner.top << "," << inner.right << "," << inner.bottom;
  }
}

TEST(RzFrames, EtchedTopOnlyUsesBothColoursAtItsEnds) {
  // Red is used here because the letter maps start from white, where a highlight pixel cannot be
  // told from an untouched one.
  auto b = NewBitmap(6, 5, clRed);
  PaintStyleFrameSides(b->Canvas(), TRect{0, 0, 6, 5}, fsBump, TSides{sdTop});
  // bump: highlight outside, shadow inside; (R-1, T) patched in UL, (L, T+1) in LR
  EXPECT_EQ(PixelAt(b.get(), 5, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(b.get(), 0, 1), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(b.get(), 1, 1), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(b.get(), 2, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(b.get(), 2, 2), RGB(255, 0, 0));
}

TEST(RzFrames, EditFrameUsesSystemColoursOnlyOnTheWindowColour) {
  for (TColor face : {clWindow, clInfoBk}) {
    auto b = NewBitmap(20, 10, clRed);
    PaintEditFrame(b->Canvas(), 20, 10, fsGroove, face, clBtnShadow, sdAllSides, false);
    // Rows 0 and 1 are the two rings of the groove, read at x = 5 to stay away from the corners.
    // On another face colour both rings are derived from that face and not from the system
    // colours.
    COLORREF outer = PixelAt(b.get(), 5, 0), inner = PixelAt(b.get(), 5, 1);
    if (face == clWindow) {
      EXPECT_EQ(outer, Rgb(clBtnShadow));
      EXPECT_EQ(inner, Rgb(clBtnHighlight));
    } else {
      EXPECT_EQ(outer, Rgb(DarkenColor(clInfoBk, 50)));
      EXPECT_EQ(inner, Rgb(LightenColor(clInfoBk, 100)));
    }
    EXPECT_EQ(PixelAt(b.get(), 5, 5), RGB(255, 0, 0));  // the inside is left alone
  }
  // flat: the 3-D ring is erased in the control colour, then one ring of the frame colour
  auto b = NewBitmap(20, 10, clRed);
  PaintEditFrame(b->Canvas(), 20, 10, fsFlat, clInfoBk, clBlue, sdAllSides, false);
  EXPECT_EQ(PixelAt(b.get(), 5, 0), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(b.get(), 5, 1), Rgb(clInfoBk));
}

// Gives the topmost row with a pixel that is not white, or -1 for an all-white bitmap, so it needs
// a bitmap that starts out white.
int FirstFilledRow(TBitmap* b) {
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x)
      if (PixelAt(b, x, y) != RGB(255, 255, 255)) return y;
  return -1;
}

TEST(RzGlyphs, ArrowOnAnEvenRectangleCentresOnRowThree) {
  // a classic down arrow's flat top lies at the centre row - 1 (+2 for the classic shift)
  struct Case {
    int Height, Top;
    bool Enabled;
    COLORREF Color;
  } cases[] = {{8, 2, true, RGB(0, 0, 0)}, {9, 3, true, RGB(0, 0, 0)}, {8, 2, false, Rgb(clBtnShadow)}};
  // The centre rounds down: rows 0 to 7 have centre 3 and the top at 2, rows 0 to 8 have centre 4
  // and the top at 3. Disabling changes the colour but not the position.
  for (auto& c : cases) {
    auto b = NewBitmap(8, c.Height);
    PaintDirectionArrow(b->Canvas(), TRect{0, 0, 8, c.Height}, false, c.Enabled, false, 1);
    int top = FirstFilledRow(b.get());
    EXPECT_EQ(top, c.Top) << c.Height;
    EXPECT_EQ(PixelAt(b.get(), 4, top), c.Color);
  }
}

TEST(RzGlyphs, GradientRingKeepsTheCallersClip) {
  auto b = NewBitmap(30, 30, clRed);
  HDC dc = b->Canvas()->Handle();
  // The caller's clip is smaller than the ring, so the painter has to combine its own clipping
  // with it and then restore it.
  IntersectClipRect(dc, 0, 0, 20, 20);
  PaintGradientRing(b->Canvas(), TRect{0, 0, 30, 30}, gdDiagonalDown, clBlue, clWhite);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 20);  // the caller's clip is back, not removed
  EXPECT_EQ(box.bottom, 20);
  // The clip is dropped before the pixels are read, because GDI does not read a pixel outside the
  // clip region and (25, 0) lies there.
  SelectClipRgn(dc, nullptr);
  EXPECT_NE(PixelAt(b.get(), 0, 5), RGB(255, 0, 0));   // the ring
  EXPECT_EQ(PixelAt(b.get(), 10, 10), RGB(255, 0, 0));  // not its inside
  EXPECT_EQ(PixelAt(b.get(), 25, 0), RGB(255, 0, 0));   // nor outside the caller's clip
}

// The three sampled points are the frame's corner, the fill just inside it and a spot on the mark.
// An unchecked glyph has no mark, so its Mark is the same as its Fill. The frame stays the shadow
// colour in all the cases, while Display changes the other two: 3 gives a face-coloured fill with
// a shadow tick, 1 a fill darkened by 20.
TEST(RzGlyphs, CheckGlyphStates) {
  struct Case {
    TCheckBoxState State;
    int Display;
    COLORREF Fill, Mark;
  } cases[] = {{cbUnchecked, 0, Rgb(clWindow), Rgb(clWindow)},
               {cbChecked, 0, Rgb(clWindow), Rgb(clHighlight)},
               {cbChecked, 3, Rgb(clBtnFace), Rgb(clBtnShadow)},
               {cbGrayed, 0, Rgb(clWindow), Rgb(clHighlight)},
               {cbUnchecked, 1, Rgb(DarkenColor(clWindow, 20)), Rgb(DarkenColor(clWindow, 20))}};
  for (auto& c : cases) {
    auto b = NewBitmap(13, 13, clRed);
    PaintCheckGlyph(b->Canvas(), TRect{0, 0, 13, 13}, c.State, TCheckGlyphColors{}, c.Display);
    EXPECT_EQ(PixelAt(b.get(), 0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(b.get(), 1, 1), c.Fill) << c.State << c.Display;
    EXPECT_EQ(PixelAt(b.get(), 5, 8), c.Mark) << c.State << c.Display;  // on the tick and the grey square
  }
}

}  // namespace
