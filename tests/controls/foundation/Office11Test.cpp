/*
 * Checks the Office 11 palette and the drawing helpers built on it by reading back palette
 * entries, brushes and single pixels. The fixture starts the theme function wrappers, the theme
 * manager and the palette unit in that order and takes them down in reverse. Tests that need
 * entries, brushes or bitmaps acquire the palette, which is use-counted, and release it when done;
 * those that change a system colour and then look at entries reload it first. The painting tests
 * draw on small pixel sheets and compare them with text maps or with colours worked out by hand.
 */
#include "DrawingTestUtil.h"

#include "dxOffice11.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <functional>
#include <set>

class Office11Test : public TDrawingTest {
public:
  void SetUp() override {
    TDrawingTest::SetUp();
    InitializedxUxTheme();
    InitializedxThemeManager();
    InitializedxOffice11();
  }
  void TearDown() override {
    // Takes off any scheme a test has forced. It is done here and not in the test because TearDown
    // also runs after a failed ASSERT, so the choice cannot leak into the next test.
    SetOffice11SchemeForTesting(-1);
    FinalizedxOffice11();
    // ThemedSchemeDerivesItsEntries has already finalized the manager once by the time it gets
    // here, so a second call must be harmless.
    FinalizedxThemeManager();
    FinalizedxUxTheme();
    TDrawingTest::TearDown();
  }
  // Casts the entry to the unsigned type that RGB() yields, so both sides of a comparison have the
  // same type.
  static COLORREF Entry(Integer i) { return static_cast<COLORREF>(Office11Color(i)); }
};

TEST_F(Office11Test, FallbackPaletteFollowsTheSystemColours) {
  AcquireOffice11Palette();
  EXPECT_FALSE(UsesThemedOffice11Colors());
  EXPECT_EQ(Office11SchemeIndex(), 0);
  EXPECT_EQ(Office11GradientPercent(), 75);
  EXPECT_EQ(Entry(2), ColorToRGB(clBtnFace));
  EXPECT_EQ(Entry(21), ColorToRGB(clHighlight));
  // The three channels differ, so an entry with red and blue swapped would not pass.
  SetSysColor(COLOR_BTNFACE, RGB(10, 20, 30));
  SetSysColor(COLOR_HIGHLIGHT, RGB(40, 50, 60));
  SetSysColor(COLOR_WINDOW, RGB(200, 200, 200));
  ReloadOffice11Palette();
  EXPECT_EQ(Entry(2), RGB(10, 20, 30));
  EXPECT_EQ(Entry(21), RGB(40, 50, 60));
  EXPECT_EQ(Entry(11), RGB(10, 20, 30));
  // Mix(face, window, 22): 200 x 78% + 10 x 22% = 156 + 2.
  EXPECT_EQ(GetRValue(Entry(0)), 158);
  // The pressed faces repeat entry 28 even though it comes later in the table.
  EXPECT_EQ(Entry(24), Entry(28));
  EXPECT_EQ(Entry(25), Entry(28));
  // Entries 24, 25 and 28 would also be equal if all of them had been left at zero, so one must be
  // shown to be set.
  EXPECT_NE(Entry(28), 0u);
  EXPECT_EQ(Entry(o11X4), Entry(37));
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, ThemedSchemeDerivesItsEntries) {
  // Forced before the acquisition so that the palette acquired next is built from scheme 1.
  SetOffice11SchemeForTesting(1);
  AcquireOffice11Palette();
  EXPECT_TRUE(UsesThemedOffice11Colors());
  EXPECT_EQ(Office11SchemeIndex(), 1);
  EXPECT_EQ(Office11GradientPercent(), 41);
  // Mix(entry 5, entry 0, 90), Mix(entry 4, entry 11, 50), Mix(entry 0, black, 92), worked by hand.
  EXPECT_EQ(Entry(o11D1), 0xF2AD7Fu);
  // The literals are COLORREFs, laid out as 0x00BBGGRR: 0xB96D3E is red 0x3E, green 0x6D and blue
  // 0xB9.
  EXPECT_EQ(Entry(o11D2), 0xB96D3Eu);
  EXPECT_EQ(Entry(o11E0), 0xEAD9CBu);
  EXPECT_EQ(Entry(o11X2), Entry(11));
  EXPECT_EQ(Entry(o11X3), Entry(46));
  EXPECT_EQ(Entry(o11W), 0xFFFFFFu);
  ReleaseOffice11Palette();
  // Without visual styles the scheme is never used.
  FinalizedxThemeManager();
  // Scheme 1 is still forced here and only the theme manager has gone, yet the reload must go back
  // to the fallback with index 0.
  ReloadOffice11Palette();
  EXPECT_FALSE(UsesThemedOffice11Colors());
  EXPECT_EQ(Office11SchemeIndex(), 0);
}

TEST_F(Office11Test, ColourArithmetic) {
  // The percentage is the share of the first colour: 255 x 25% = 63.75, which is rounded to 64 and
  // not cut to 63.
  EXPECT_EQ(static_cast<COLORREF>(MixTwoColorsPercent(clWhite, clBlack, 25)), RGB(64, 64, 64));
  // Both colours are the same, so this pins only that a share above 100 does not spill out of a
  // channel, not how it is limited.
  EXPECT_EQ(static_cast<COLORREF>(MixTwoColorsPercent(clWhite, clWhite, 150)), RGB(255, 255, 255));
  // The percentage is the share of the original colour that is kept: 100 leaves it alone, while 0
  // gives pure black when darkening and pure white when lightening.
  struct Case {
    TColor color;
    Integer percent;
    COLORREF darker, lighter;
  } cases[] = {
      {TColor(RGB(100, 200, 50)), 100, RGB(100, 200, 50), RGB(100, 200, 50)},
      {TColor(RGB(100, 200, 50)), 0, RGB(0, 0, 0), RGB(255, 255, 255)},
      // 100 x 0.3 = 30; 255 - 0.3 x 155 = 208.5 -> 208
      {TColor(RGB(100, 200, 50)), 30, RGB(30, 60, 15), RGB(208, 238, 193)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<COLORREF>(DarkenColorPercent(c.color, c.percent)), c.darker) << c.percent;
    EXPECT_EQ(static_cast<COLORREF>(LightenColorPercent(c.color, c.percent)), c.lighter) << c.percent;
  }
  SetSysColor(COLOR_BTNFACE, RGB(0, 0, 0));
  SetSysColor(COLOR_BTNTEXT, RGB(255, 255, 255));
  EXPECT_TRUE(IsButtonFaceBlack());
  EXPECT_FALSE(IsButtonFaceBlackTextNotWhite());
  // Yellow differs from white in the blue channel alone, so text that is merely bright does not
  // pass for white.
  SetSysColor(COLOR_BTNTEXT, RGB(255, 255, 0));
  EXPECT_TRUE(IsButtonFaceBlackTextNotWhite());
  SetSysColor(COLOR_BTNFACE, RGB(255, 255, 255));
  EXPECT_TRUE(IsButtonFaceWhite());
  // light: 255 x 127 / 255 + 128; dark: v - v x 4 / 255 + 4
  SetSysColor(COLOR_BTNFACE, RGB(255, 100, 0));
  // For the green channel 100 x 127 / 255 = 49, and 49 + 128 = 177; a channel of 0 rises to 128
  // and one of 255 stays.
  EXPECT_EQ(static_cast<COLORREF>(ButtonFaceTint(TdxFaceTint::Light)), RGB(255, 177, 128));
  // Green loses 100 x 4 / 255 = 1 and gains 4, giving 103; the empty blue channel becomes 4.
  EXPECT_EQ(static_cast<COLORREF>(ButtonFaceTint(TdxFaceTint::Dark)), RGB(255, 103, 4));
}

TEST_F(Office11Test, SoftwareGradientBandsMatchGradientColorAt) {
  // With no system function bound, PaintGradientRect has to draw the bands itself, which is the
  // path under test.
  GradientFillProc = nullptr;
  const TColor from = TColor(RGB(0, 0, 0)), to = TColor(RGB(255, 128, 64));
  TPixelSheet sheet(300, 2);
  const TRect r{0, 0, 300, 2};
  PaintGradientRect(sheet.DC(), r, from, to, TcxGradientDirection::Horizontal);
  std::set<COLORREF> bands;
  // Counts stretches of equal colour from left to right. Column 0 has no neighbour to differ from,
  // so its stretch is counted in advance.
  int runs = 1;
  for (int x = 0; x < 300; ++x) {
    COLORREF c = sheet.At(x, 0);
    bands.insert(c);
    if (x > 0 && c != sheet.At(x - 1, 0)) ++runs;
    ASSERT_EQ(c, static_cast<COLORREF>(GradientColorAt(r, x, from, to, TcxGradientDirection::Horizontal))) << x;
    ASSERT_EQ(sheet.At(x, 1), c);
  }
  // Red runs from 0 to 255, so 256 bands share 300 columns: none may be lost, and some must be
  // wider than one pixel.
  EXPECT_EQ(runs, 256);
  EXPECT_EQ(sheet.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(sheet.At(299, 0), RGB(255, 128, 64));

  TPixelSheet one(3, 3);
  // A single column leaves no room for a gradient and takes the starting colour. Three black
  // pixels are one column of three rows, so the columns on either side stay untouched.
  PaintGradientRect(one.DC(), TRect{1, 0, 2, 3}, from, to, TcxGradientDirection::Horizontal);
  EXPECT_EQ(one.Count(RGB(0, 0, 0)), 3);

  // Vertical, with an offset rect.
  TPixelSheet tall(2, 40);
  PaintGradientRect(tall.DC(), TRect{0, 10, 2, 30}, clWhite, clBlack, TcxGradientDirection::Vertical);
  for (int y = 10; y < 30; ++y)
    EXPECT_EQ(tall.At(0, y), static_cast<COLORREF>(GradientColorAt(TRect{0, 10, 2, 30}, y, clWhite, clBlack,
                                                                   TcxGradientDirection::Vertical)));
  EXPECT_EQ(tall.At(0, 9), RGB(255, 255, 255));
  EXPECT_EQ(tall.At(0, 29), RGB(0, 0, 0));
  // The bottom of the rect is exclusive: row 29 is the last one drawn, and row 30 keeps the white
  // of the sheet.
  EXPECT_EQ(tall.At(0, 30), RGB(255, 255, 255));
}

TEST_F(Office11Test, BoundGradientFillDrawsTheSameEnds) {
  // Without a bound function the test would only repeat the software path.
  ASSERT_NE(GradientFillProc, nullptr);
  TPixelSheet sheet(100, 1);
  PaintGradientRect(sheet.DC(), TRect{0, 0, 100, 1}, clBlack, clWhite, TcxGradientDirection::Horizontal);
  EXPECT_EQ(sheet.At(0, 0), RGB(0, 0, 0));
  // A fill that reaches white at the right edge of the rect is at about 255 x 99 / 100 = 252 in
  // the last column, so the exact end colour is not asked for as it is with the software bands.
  EXPECT_GT(GetRValue(sheet.At(99, 0)), 245);
  EXPECT_GT(GetRValue(sheet.At(60, 0)), GetRValue(sheet.At(40, 0)));
}

TEST_F(Office11Test, TwoBandGradientMeetsInTheMiddleColour) {
  // The middle colour depends on the palette's gradient percentage, so the palette is needed
  // although no entry is read.
  AcquireOffice11Palette();  // percentage 75
  const TColor a = TColor(RGB(200, 100, 0)), b = TColor(RGB(0, 100, 200));
  TPixelSheet sheet(3, 20);
  PaintTwoBandGradient(sheet.DC(), TRect{0, 0, 3, 20}, a, b, TcxGradientDirection::Vertical);
  // M = A - (A - B) x 75 / 200: 200 - 75 = 125, 100, 0 + 75 = 75.
  EXPECT_EQ(sheet.At(1, 10), RGB(125, 100, 75));
  EXPECT_EQ(sheet.At(1, 19), RGB(0, 100, 200));
  EXPECT_EQ(sheet.At(1, 0), RGB(200, 100, 0));
  // With equal ends the middle colour is the same too, and both halves together must still cover
  // all 4 x 4 = 16 pixels.
  TPixelSheet same(4, 4);
  PaintTwoBandGradient(same.DC(), TRect{0, 0, 4, 4}, clRed, clRed, TcxGradientDirection::Horizontal);
  EXPECT_EQ(same.Count(RGB(255, 0, 0)), 16);
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, ItemArrows) {
  AcquireOffice11Palette();
  TPixelSheet sheet(10, 12);
  // Pointing right on a 12-pixel-high rect: E = 6 gives size 2, raised to 3.
  Office11PaintItemArrow(sheet.DC(), TRect{0, 0, 10, 12}, TdxArrowDirection::Right, TdxArrowState::Normal);
  // An arrow of size 3 is 3 pixels deep and 2 x 3 - 1 = 5 wide at its base, with its tip at column
  // 5, row 5.
  EXPECT_EQ(sheet.Map(), Rows({"..........", "..........", "..........", "...#......",
                               "...##.....", "...###....", "...##.....", "...#......",
                               "..........", "..........", "..........", ".........."}));
  EXPECT_EQ(sheet.At(5, 5), Entry(30));
  TPixelSheet down(12, 6);
  Office11PaintArrowOfSize(down.DC(), TRect{0, 0, 12, 6}, TdxArrowDirection::Down, 3, TdxArrowState::Disabled);
  EXPECT_EQ(down.Map(), Rows({"............", "...#####....", "....###.....", ".....#......", "............",
                              "............"}));
  EXPECT_EQ(down.At(5, 3), Entry(31));
  SetSysColor(COLOR_BTNFACE, RGB(255, 255, 255));
  ReloadOffice11Palette();
  // On a white button face the hot arrow is drawn in white, so the sheet is black to let it show.
  TPixelSheet hot(12, 6, RGB(0, 0, 0));
  Office11PaintArrowOfSize(hot.DC(), TRect{0, 0, 12, 6}, TdxArrowDirection::Down, 3, TdxArrowState::Hot);
  EXPECT_EQ(hot.At(5, 3), RGB(255, 255, 255));
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, GripDotsAndTheSizeGrip) {
  AcquireOffice11Palette();
  const COLORREF dark = Entry(12), light = Entry(13);
  // If the two were equal, the map below would show every dot pixel as D and hide the light half.
  ASSERT_NE(dark, light);
  // Turns a sheet into text: D for the dark colour, L for the light one and a point for anything
  // else.
  auto dots = [&](const TPixelSheet& s) {
    std::string m;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) m += s.At(x, y) == dark ? 'D' : s.At(x, y) == light ? 'L' : '.';
      m += '\n';
    }
    return m;
  };
  const COLORREF bg = RGB(1, 2, 3);
  // A rect narrower than a cell still gets one dot, moved along by 3 div 2.
  TPixelSheet narrow(5, 4, bg);
  // A dot is a dark 2 x 2 square over a light one that lies one pixel further right and down;
  // where they overlap, the dark one wins. The light square reaches column 3, which is why the
  // sheet is wider than the rect.
  Office11PaintGripDots(narrow.DC(), TRect{0, 0, 3, 4}, TdxGripStep::Right);
  EXPECT_EQ(dots(narrow), Rows({".DD..", ".DDL.", "..LL.", "....."}));
  // Stepping down over 9 pixels: moved down by 1, two cells fit.
  TPixelSheet column(4, 10, bg);
  Office11PaintGripDots(column.DC(), TRect{0, 0, 4, 9}, TdxGripStep::Down);
  EXPECT_EQ(dots(column), Rows({"....", "DD..", "DDL.", ".LL.", "....", "DD..", "DDL.", ".LL.", "....", "...."}));
  // The size grip: rows of 3, 2 and 1 dots, each higher and further right.
  TPixelSheet grip(16, 16, bg);
  Office11PaintSizeGrip(grip.DC(), TRect{0, 0, 16, 16});
  EXPECT_EQ(dots(grip), Rows({"................", "................", "................", "................",
                              "................", "............DD..", "............DDL.", ".............LL.",
                              "................", "........DD..DD..", "........DDL.DDL.", ".........LL..LL.",
                              "................", "....DD..DD..DD..", "....DDL.DDL.DDL.", ".....LL..LL..LL."}));
  // Colours of their own take temporary brushes.
  TPixelSheet own(16, 16, bg);
  Office11PaintSizeGrip(own.DC(), TRect{0, 0, 16, 16}, clRed, clBlue);
  // Six dots with four dark pixels each make 24; the dark squares are drawn on top, so none of
  // their pixels are covered.
  EXPECT_EQ(own.Count(RGB(255, 0, 0)), 24);
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, RecolouringGradesByRedAndTakesOneRedValue) {
  auto make = [](std::initializer_list<COLORREF> row) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(int(row.size()), 1);
    int x = 0;
    for (COLORREF c : row) b->Canvas()->SetPixels(x++, 0, TColor(c));
    return b;
  };
  const COLORREF light = RGB(250, 240, 230), dark = RGB(10, 20, 30), bg = RGB(0, 128, 128);
  // Keeps the three colour bytes, so whatever the fourth byte of a 32-bit pixel holds does not
  // matter.
  auto at = [](TBitmap* b, int x) { return ColorToRGB(b->Canvas()->Pixels(x, 0)) & 0xFFFFFF; };
  // The first pixel sets the background. Background and black are kept as they are and stay out of
  // the red range: if their red of 0 counted, red 100 would grade at 50% and not at 0%.
  auto graded = make({bg, RGB(0, 0, 0), RGB(100, 5, 5), RGB(200, 5, 5), RGB(150, 7, 7)});
  RecolorSubMenuExpandBitmap(graded.get(), TColor(light), TColor(dark));
  EXPECT_EQ(at(graded.get(), 0), bg);
  EXPECT_EQ(at(graded.get(), 1), RGB(0, 0, 0));
  EXPECT_EQ(at(graded.get(), 2), dark);   // smallest red: 0 %
  EXPECT_EQ(at(graded.get(), 3), light);  // largest red: 100 %
  // (150 - 100) / (200 - 100) = 50%, whatever the green and blue of the pixel are.
  EXPECT_EQ(at(graded.get(), 4), static_cast<COLORREF>(MixTwoColorsPercent(TColor(light), TColor(dark), 50)));
  // One red value: no range to grade over, every pixel takes the dark end.
  auto flat = make({bg, RGB(90, 1, 1), RGB(90, 2, 2)});
  RecolorSubMenuExpandBitmap(flat.get(), TColor(light), TColor(dark));
  EXPECT_EQ(at(flat.get(), 1), dark);
  EXPECT_EQ(at(flat.get(), 2), dark);
  // Equal ends: the dark end becomes black.
  auto same = make({bg, RGB(10, 1, 1), RGB(20, 1, 1)});
  RecolorSubMenuExpandBitmap(same.get(), TColor(light), TColor(light));
  EXPECT_EQ(at(same.get(), 1), RGB(0, 0, 0));
}

TEST_F(Office11Test, BrushesAndBitmapsExistOnlyWhileThePaletteIsAcquired) {
  EXPECT_EQ(Office11Brush(12), nullptr);
  EXPECT_EQ(Office11SubMenuExpandBitmap(), nullptr);
  AcquireOffice11Palette();
  AcquireOffice11Palette();
  EXPECT_EQ(Office11PaletteUseCount(), 2);
  // These entries have brushes of their own; others, such as 16 below, have a colour but no brush.
  for (Integer e : {12, 13, 14, 15, 18, 19, 20, 21, 26, 27, 28, 29, Integer(o11D2)}) {
    LOGBRUSH lb{};
    ASSERT_NE(Office11Brush(e), nullptr) << e;
    ASSERT_TRUE(ReadLogBrush(Office11Brush(e), lb));
    EXPECT_EQ(lb.lbColor, Entry(e)) << e;
  }
  EXPECT_EQ(Office11Brush(16), nullptr);
  EXPECT_NE(Office11SubMenuExpandBitmap(), nullptr);
  EXPECT_NE(Office11ExpandButtonMinusBitmap(), nullptr);
  EXPECT_NE(Office11ExpandButtonPlusBitmap(), nullptr);
  ReleaseOffice11Palette();
  // One of two acquisitions is still open, so the objects must outlive the first release.
  EXPECT_NE(Office11Brush(21), nullptr);
  ReleaseOffice11Palette();
  EXPECT_EQ(Office11Brush(21), nullptr);
  EXPECT_EQ(Office11ExpandButtonPlusBitmap(), nullptr);
  ReleaseOffice11Palette();  // one too many: nothing
  EXPECT_EQ(Office11PaletteUseCount(), 0);
}

TEST_F(Office11Test, AfterShutdownTheFirstAcquisitionMakesNothingUntilTheNextStart) {
  // Each function asks anew when called, so the same table serves for the check after the shutdown
  // and for the one after the restart.
  const struct {
    const char* name;
    std::function<bool()> exists;
  } objects[] = {
      {"grip brush", [] { return Office11Brush(12) != nullptr; }},
      {"selection brush", [] { return Office11Brush(21) != nullptr; }},
      {"D2 brush", [] { return Office11Brush(o11D2) != nullptr; }},
      {"sub-menu arrow", [] { return Office11SubMenuExpandBitmap() != nullptr; }},
      {"expand minus", [] { return Office11ExpandButtonMinusBitmap() != nullptr; }},
      {"expand plus", [] { return Office11ExpandButtonPlusBitmap() != nullptr; }},
  };
  FinalizedxOffice11();
  AcquireOffice11Palette();
  EXPECT_EQ(Office11PaletteUseCount(), 0);
  for (const auto& o : objects) EXPECT_FALSE(o.exists()) << o.name;
  ReleaseOffice11Palette();
  EXPECT_EQ(Office11PaletteUseCount(), 0);
  // Started again, the palette is made as at the first start.
  InitializedxOffice11();
  // The restart also gives the FinalizedxOffice11 in TearDown a running unit to take down.
  AcquireOffice11Palette();
  EXPECT_EQ(Office11PaletteUseCount(), 1);
  for (const auto& o : objects) EXPECT_TRUE(o.exists()) << o.name;
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, SelectionFrame) {
  AcquireOffice11Palette();
  TPixelSheet sheet(4, 4);
  Office11FrameSelection(sheet.DC(), TRect{0, 0, 4, 4});
  EXPECT_EQ(sheet.At(0, 0), Entry(21));
  EXPECT_EQ(sheet.At(1, 1), RGB(255, 255, 255));
  // With a black button face the frame takes the highlight text colour in place of entry 21. The
  // test does not reload the palette, so the change must be noticed without it.
  SetSysColor(COLOR_BTNFACE, RGB(0, 0, 0));
  SetSysColor(COLOR_HIGHLIGHTTEXT, RGB(1, 2, 3));
  Office11FrameSelection(sheet.DC(), TRect{0, 0, 4, 4});
  EXPECT_EQ(sheet.At(3, 3), RGB(1, 2, 3));
  ReleaseOffice11Palette();
}

TEST_F(Office11Test, PicturesComeWithThePaletteAndTheArrowIsRecoloured) {
  AcquireOffice11Palette();
  TBitmap* arrow = Office11SubMenuExpandBitmap();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->Width(), 16);
  EXPECT_EQ(arrow->Height(), 16);
  EXPECT_EQ(Office11ExpandButtonMinusBitmap()->Width(), 11);
  EXPECT_EQ(Office11ExpandButtonPlusBitmap()->Height(), 11);
  // A fresh copy of the resource shows which pixels were background, black or graded before the
  // recolouring.
  TBitmap original;
  original.LoadFromResourceName("DXSUBMENUEXPAND");
  auto at = [](TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)) & 0xFFFFFF; };
  EXPECT_EQ(at(arrow, 0, 0), at(&original, 0, 0));  // background
  int black = 0, lightest = 0, darkest = 0;
  // Start at the opposite extremes so that the first graded pixel replaces both.
  COLORREF minRed = 255, maxRed = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF p = at(&original, x, y);
      if (p != at(&original, 0, 0) && p != 0) {
        minRed = std::min<COLORREF>(minRed, GetRValue(p));
        maxRed = std::max<COLORREF>(maxRed, GetRValue(p));
      }
    }
  ASSERT_LT(minRed, maxRed);  // graded by at least two red values
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF p = at(&original, x, y);
      // The three sums grow only for pixels that came out as expected, so the checks after the
      // loop ask for at least one of each kind.
      if (p == 0) black += at(arrow, x, y) == 0;
      // Black needs no test here: its red is 0, and maxRed is above minRed and so above 0. On the
      // next line minRed may itself be 0, so black is ruled out there.
      if (p != at(&original, 0, 0) && GetRValue(p) == maxRed) lightest += at(arrow, x, y) == Entry(0);
      if (p != at(&original, 0, 0) && p != 0 && GetRValue(p) == minRed) darkest += at(arrow, x, y) == Entry(1);
    }
  EXPECT_GT(black, 0);
  EXPECT_GT(lightest, 0);
  EXPECT_GT(darkest, 0);
  ReleaseOffice11Palette();
}
