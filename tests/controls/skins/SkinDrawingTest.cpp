// Element drawing and the element cache, on off-screen bitmaps.
#include "SkinDrawingUtil.h"

namespace {

// Builds skin elements in memory, paints them onto small off-screen sheets and checks the
// resulting pixels. Pictures come from pixel functions through MakePng, so an expected colour can
// be worked out from a source coordinate. The cache tests call CheckCacheState first, which
// renders when needed, then Draw, and compare that sheet with one painted directly by
// PaintElement. The last test does a similar comparison on one-bit bitmaps with plain GDI
// contexts. The TSkinTest fixture has to start the skin units before an element is painted.
const COLORREF kStateColors[6] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200),
                                  RGB(200, 200, 0), RGB(0, 200, 200), RGB(200, 0, 200)};

// An element whose picture holds ImageCount sets of six vertical frames of 36 x 23, each one colour;
// the second set is darker.
std::unique_ptr<TdxSkinElement> SixStateElement(int AImageCount) {
  auto Element = std::make_unique<TdxSkinElement>(nullptr, "Button");
  Element->SetImageCount(AImageCount);
  TdxSkinImage* Image = Element->Image();
  Image->SetImageLayout(ilVertical);
  // The order matches kStateColors, from the top frame down. esFocused is left out on purpose, so
  // that a state without a frame can be tested.
  Image->SetStates(TdxSkinElementStates{esNormal, esHot, esPressed, esDisabled, esActive, esChecked});
  Image->SetPictureData(MakePng(36, 138 * AImageCount, [](int, int Y) {
    // Y % 138 finds the row within its set and / 23 the frame. Row 161 gives 23, then frame 1, the
    // hot one; as it lies in the second set, its green of 200 is halved to 100.
    COLORREF C = kStateColors[(Y % 138) / 23];
    return Y >= 138 ? Opaque(RGB(GetRValue(C) / 2, GetGValue(C) / 2, GetBValue(C) / 2)) : Opaque(C);
  }));
  return Element;
}

}  // namespace

TEST_F(TSkinTest, FrameOfStateAndImageSet) {
  struct Case {
    int ImageCount, ImageIndex;
    TdxSkinElementState State;
    COLORREF Want;
  } Cases[] = {
      {1, 0, esNormal, kStateColors[0]},   {1, 0, esChecked, kStateColors[5]},
      {1, 0, esFocused, kStateColors[0]},  {1, 0, esDisabled, kStateColors[3]},
      {2, 1, esHot, RGB(0, 100, 0)},       {2, 0, esHot, kStateColors[1]},
  };
  // esFocused has no frame in the picture and is expected to fall back to frame 0, the normal one.
  for (const Case& C : Cases) {
    auto Element = SixStateElement(C.ImageCount);
    // The frame size must not depend on the number of sets: two sets make the picture 276 high,
    // and 276 / (2 * 6) is still 23.
    EXPECT_EQ(Element->ImageFrameSize().cx, 36);
    EXPECT_EQ(Element->ImageFrameSize().cy, 23);
    TSheet Sheet(40, 30);
    // The target is 36 x 23, the size of one frame, so nothing is scaled. Right and bottom are
    // exclusive: (37, 25) is the last painted pixel, while column 1 and row 26 must stay white.
    Element->PaintElement(Sheet.Canvas()->Handle(), TRect{2, 3, 38, 26}, C.ImageIndex, C.State);
    EXPECT_EQ(Sheet.At(2, 3), C.Want) << C.State;
    EXPECT_EQ(Sheet.At(37, 25), C.Want) << C.State;
    EXPECT_EQ(Sheet.At(20, 14), C.Want) << C.State;
    EXPECT_EQ(Sheet.At(1, 14), RGBOf(clWhite));
    EXPECT_EQ(Sheet.At(20, 26), RGBOf(clWhite));
  }
}

TEST_F(TSkinTest, NineGridMarginsShrinkAndTilesRepeat) {
  // Margins 6 + 6 of a 12-wide picture (red left half, blue right half) into 8: 4 + 4, scaled.
  TdxSkinElement Split(nullptr, "Split");
  Split.Image()->SetStates(TdxSkinElementStates{esNormal});
  Split.Image()->SetPictureData(MakePng(12, 4, [](int X, int) { return Opaque(X < 6 ? RGB(255, 0, 0) : RGB(0, 0, 255)); }));
  // The two margins together take the whole picture width, so no middle column is left to absorb
  // the shrinking.
  Split.Image()->Margins()->SetLeft(6);
  Split.Image()->Margins()->SetRight(6);
  TSheet Sheet(10, 4);
  Split.PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 8, 4});
  for (int X = 0; X < 4; ++X) EXPECT_EQ(Sheet.At(X, 2), RGB(255, 0, 0)) << X;
  for (int X = 4; X < 8; ++X) EXPECT_EQ(Sheet.At(X, 2), RGB(0, 0, 255)) << X;
  EXPECT_EQ(Sheet.At(8, 2), RGBOf(clWhite));

  // A height of 0 draws nothing.
  TSheet Empty(10, 4);
  // Top equals bottom here, so all 10 x 4 = 40 pixels must keep the white background.
  Split.PaintElement(Empty.Canvas()->Handle(), TRect{0, 2, 8, 2});
  EXPECT_EQ(Empty.Count(clWhite), 40);

  // Tile: a 10-pixel picture into 25 gives copies of 10, 10 and 5.
  TdxSkinElement Tile(nullptr, "Tile");
  Tile.Image()->SetStates(TdxSkinElementStates{esNormal});
  Tile.Image()->SetStretch(smTile);
  // Red grows by 20 per column, so a painted pixel tells which source column it came from.
  Tile.Image()->SetPictureData(MakePng(10, 2, [](int X, int) { return Opaque(RGB(20 * X, 0, 0)); }));
  TSheet Tiles(30, 2);
  Tile.PaintElement(Tiles.Canvas()->Handle(), TRect{0, 0, 25, 2});
  // The first and last columns of the three copies. X = 24 must show source column 4, red 80,
  // which proves that the last copy is cut off and not squeezed into 5 pixels.
  const int Xs[] = {0, 9, 10, 19, 20, 24};
  for (int X : Xs) EXPECT_EQ(Tiles.At(X, 1), RGB(20 * (X % 10), 0, 0)) << X;
  EXPECT_EQ(Tiles.At(25, 1), RGBOf(clWhite));
}

TEST_F(TSkinTest, ColourBordersAndGlyph) {
  TdxSkinElement Element(nullptr, "Plain");
  Element.SetColor(clBlue);
  // No thickness is set for the left border, and the fill expected at X = 1 relies on its being
  // one pixel wide by default.
  Element.Borders()->Left()->SetColor(clRed);
  Element.Borders()->Top()->SetColor(clLime);
  Element.Borders()->Top()->SetThin(2);
  Element.Glyph()->SetStates(TdxSkinElementStates{esNormal});
  Element.Glyph()->SetPictureData(MakePng(2, 2, [](int, int) { return Opaque(RGB(255, 255, 0)); }));
  // Offsets of 3 on a 20 x 20 target leave a content rect from 3 to 17, exclusive. The 2 x 2 glyph
  // is stretched over it, so (16, 16) is its last pixel and (17, 17) shows the fill again.
  Element.ContentOffset()->AssignRect(TRect{3, 3, 3, 3});
  TSheet Sheet(20, 20);
  Element.PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 20, 20});
  EXPECT_EQ(Sheet.At(0, 10), RGBOf(clRed));
  EXPECT_EQ(Sheet.At(10, 1), RGBOf(clLime));
  EXPECT_EQ(Sheet.At(1, 2), RGBOf(clBlue));  // the fill starts at (Left + 1, Top + 2)
  EXPECT_EQ(Sheet.At(2, 2), RGBOf(clBlue));
  EXPECT_EQ(Sheet.At(3, 3), RGB(255, 255, 0));   // the glyph fills the content rect
  EXPECT_EQ(Sheet.At(16, 16), RGB(255, 255, 0));
  EXPECT_EQ(Sheet.At(17, 17), RGBOf(clBlue));
}

TEST_F(TSkinTest, FillUnderPictureAndTranslucentColour) {
  struct Case {
    TdxSkinStretchMode Stretch;
    int YellowPixels;
  } Cases[] = {{smStretch, 0}, {smNoResize, 100 - 16}};
  for (const Case& C : Cases) {
    TdxSkinElement Element(nullptr, "Pictured");
    Element.SetColor(clYellow);
    Element.Image()->SetStates(TdxSkinElementStates{esNormal});
    Element.Image()->SetStretch(C.Stretch);
    Element.Image()->SetPictureData(MakePng(4, 4, [](int, int) { return Opaque(RGB(0, 128, 0)); }));
    TSheet Sheet(10, 10);
    Element.PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 10, 10});
    // A stretched opaque picture hides the fill completely; an unscaled one covers 4 x 4 = 16 of
    // the 100 pixels and leaves 84 yellow.
    EXPECT_EQ(Sheet.Count(clYellow), C.YellowPixels) << C.Stretch;
    // These are opposite corners of the unscaled picture when centred: (10 - 4) / 2 = 3, so it
    // spans 3 to 6 both ways.
    EXPECT_EQ(Sheet.At(3, 3), RGB(0, 128, 0));
    EXPECT_EQ(Sheet.At(6, 6), RGB(0, 128, 0));
  }
  TdxSkinElement Glass(nullptr, "Glass");
  Glass.SetColor(clRed);
  Glass.SetAlpha(128);
  EXPECT_TRUE(Glass.IsAlphaUsed());
  TSheet Sheet(4, 4);
  Glass.PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 4, 4});
  COLORREF P = Sheet.At(1, 1);
  EXPECT_EQ(GetRValue(P), 255);
  // Red at alpha 128 over white keeps 255 * (255 - 128) / 255 = 127 of the green; the tolerance
  // allows for rounding in the blend.
  EXPECT_NEAR(GetGValue(P), 127, 2);
}

TEST_F(TSkinTest, GradientCentre) {
  struct Case {
    TdxSkinGradientMode Mode;
    TPoint BeginAt, EndAt;
  } Cases[] = {{gmVertical, {10, 0}, {10, 19}}, {gmForwardDiagonal, {0, 0}, {19, 19}},
               {gmHorizontal, {0, 10}, {19, 10}}};
  for (const Case& C : Cases) {
    TdxSkinElement Element(nullptr, "Gradient");
    Element.Image()->SetStates(TdxSkinElementStates{esNormal});
    // The picture is plain green so that any pixel the gradient failed to replace shows up in the
    // count below.
    Element.Image()->SetPictureData(MakePng(4, 4, [](int, int) { return Opaque(RGB(0, 255, 0)); }));
    Element.Image()->SetGradientBeginColor(clRed);
    Element.Image()->SetGradientEndColor(clBlue);
    Element.Image()->SetGradient(C.Mode);
    TSheet Sheet(20, 20);
    Element.PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 20, 20});
    COLORREF Begin = Sheet.At(C.BeginAt.x, C.BeginAt.y), End = Sheet.At(C.EndAt.x, C.EndAt.y);
    // Over 20 pixels a channel changes by about 13 per step, so these limits accept ends that are
    // a few steps away from the pure colours.
    EXPECT_GT(GetRValue(Begin), 200) << C.Mode;
    EXPECT_LT(GetBValue(Begin), 55) << C.Mode;
    EXPECT_GT(GetBValue(End), 200) << C.Mode;
    EXPECT_EQ(Sheet.Count(TColor(RGB(0, 255, 0))), 0) << C.Mode;
  }
}

TEST_F(TSkinTest, EmptyElementIsWhiteBoxWithRedFrame) {
  // A black background tells the white box apart from untouched pixels.
  TSheet Sheet(12, 12, clBlack);
  SkinElementOrEmpty(nullptr)->PaintElement(Sheet.Canvas()->Handle(), TRect{1, 1, 11, 11});
  EXPECT_EQ(Sheet.At(1, 5), RGB(255, 0, 0));
  EXPECT_EQ(Sheet.At(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(Sheet.At(5, 5), RGBOf(clWhite));
  EXPECT_EQ(Sheet.At(0, 0), RGBOf(clBlack));
}

TEST_F(TSkinTest, CacheRendersOncePerKeyAndCopiesTheSamePixels) {
  auto Element = SixStateElement(1);
  Element->Image()->Margins()->AssignRect(TRect{3, 3, 3, 3});
  TdxSkinElementCache Cache;
  Cache.CheckCacheState(Element.get(), TRect{0, 0, 50, 23}, esHot);
  // Same 50 x 23 size at another position: the position is not part of the key, so the first
  // rendering is reused.
  Cache.CheckCacheState(Element.get(), TRect{10, 5, 60, 28}, esHot);
  EXPECT_EQ(Cache.RenderCount(), 1);
  // One pixel wider, which needs a new rendering.
  Cache.CheckCacheState(Element.get(), TRect{10, 5, 61, 28}, esHot);
  EXPECT_EQ(Cache.RenderCount(), 2);
  Cache.CheckCacheState(Element.get(), TRect{10, 5, 61, 28}, esPressed);
  EXPECT_EQ(Cache.RenderCount(), 3);
  // A change of the element's data renders again (a rebound skin changes its pictures).
  Element->Image()->Margins()->SetLeft(4);
  // Size and state equal those of the previous call, so only the changed margin can raise the
  // count.
  Cache.CheckCacheState(Element.get(), TRect{10, 5, 61, 28}, esPressed);
  EXPECT_EQ(Cache.RenderCount(), 4);

  TSheet Cached(70, 40), Direct(70, 40);
  // Draw is given neither element nor state; it paints what the last CheckCacheState left, so the
  // rect here keeps that call's 51 x 23 size.
  Cache.Draw(Cached.Canvas()->Handle(), TRect{10, 5, 61, 28});
  Element->PaintElement(Direct.Canvas()->Handle(), TRect{10, 5, 61, 28}, 0, esPressed);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 70; ++X) ASSERT_EQ(Cached.At(X, Y), Direct.At(X, Y)) << X << "," << Y;
}

namespace {

// Elements drawn partly with GDI fills: borders and colour, a colour under a translucent
// picture, and gradient centres.
std::unique_ptr<TdxSkinElement> GdiDrawnElement(int ACase) {
  auto Element = std::make_unique<TdxSkinElement>(nullptr, "Gdi");
  Element->SetColor(TColor(RGB(0, 160, 0)));
  if (ACase == 0) {
    Element->Borders()->Top()->SetColor(TColor(RGB(200, 0, 0)));
    Element->Borders()->Top()->SetThin(2);
    Element->Borders()->Right()->SetColor(TColor(RGB(0, 0, 200)));
    return Element;
  }
  TdxSkinImage* Image = Element->Image();
  Image->SetStates(TdxSkinElementStates{esNormal});
  if (ACase == 1) {
    // The left four columns are fully transparent, so the element's own colour has to show through
    // there.
    Image->SetPictureData(MakePng(8, 8, [](int X, int) { return X < 4 ? 0u : Opaque(RGB(0, 0, 255)); }));
    return Element;
  }
  Image->SetPictureData(MakePng(6, 6, [](int, int) { return Opaque(RGB(255, 255, 0)); }));
  // Margins of 2 in a 6 x 6 picture leave a 2 x 2 centre for the gradient, with the yellow edges
  // around it.
  Image->Margins()->AssignRect(TRect{2, 2, 2, 2});
  Image->SetGradientBeginColor(clRed);
  Image->SetGradientEndColor(clBlue);
  Image->SetGradient(ACase == 2 ? gmHorizontal : gmVertical);
  return Element;
}

}  // namespace

TEST_F(TSkinTest, CacheDrawsTheColourAndGradientFillsOfTheElement) {
  const char* Names[] = {"borders and colour", "colour under a translucent picture", "horizontal gradient",
                         "vertical gradient"};
  for (int Case = 0; Case < 4; ++Case) {
    auto Element = GdiDrawnElement(Case);
    TdxSkinElementCache Cache;
    const TRect R{3, 2, 27, 20};
    Cache.CheckCacheState(Element.get(), R);
    TSheet Cached(30, 24, clWhite), Direct(30, 24, clWhite);
    Cache.Draw(Cached.Canvas()->Handle(), R);
    Element->PaintElement(Direct.Canvas()->Handle(), R);
    // None of the four elements uses white, so a white pixel inside the rect was never painted.
    // Without this check, two equally blank sheets would pass the comparison.
    EXPECT_EQ(Direct.Count(clWhite, R), 0) << Names[Case];
    int Differing = 0;
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 0; X < 30; ++X) Differing += Cached.At(X, Y) != Direct.At(X, Y);
    EXPECT_EQ(Differing, 0) << Names[Case];
  }
}

TEST_F(TSkinTest, MonochromeTargetGetsWhatA32BitDrawingCopiedThereGives) {
  // A white left half and a dark right half, and a light colour shown through a transparent band:
  // a monochrome copy keeps only the white.
  TdxSkinElement Element(nullptr, "Halves");
  Element.SetColor(TColor(RGB(230, 230, 230)));
  Element.Image()->SetStates(TdxSkinElementStates{esNormal});
  Element.Image()->SetPictureData(MakePng(8, 8, [](int X, int Y) {
    return Y >= 6 ? 0u : Opaque(X < 4 ? RGB(255, 255, 255) : RGB(20, 20, 20));
  }));
  const int W = 16, H = 16;
  auto MonoDC = [&](HBITMAP& ABitmap) {
    HDC DC = CreateCompatibleDC(nullptr);
    ABitmap = CreateBitmap(W, H, 1, 1, nullptr);
    SelectObject(DC, ABitmap);
    // CreateBitmap without bits leaves the contents undefined, so both targets get the same known
    // background. White rows 0 to 2 overlap the element's first row, at Y = 2.
    PatBlt(DC, 0, 0, W, H, BLACKNESS);
    PatBlt(DC, 0, 0, W, 3, WHITENESS);
    return DC;
  };
  HBITMAP DirectBitmap, CopiedBitmap;
  HDC Direct = MonoDC(DirectBitmap), Copied = MonoDC(CopiedBitmap);
  ASSERT_EQ(GetDeviceCaps(Direct, BITSPIXEL), 1);
  const TRect R{2, 2, 14, 14};
  Element.PaintElement(Direct, R);

  HDC Colour = CreateCompatibleDC(nullptr);
  HBITMAP ColourBitmap = CreateBitmap(W, H, 1, 32, nullptr);
  SelectObject(Colour, ColourBitmap);
  // The background goes into the 32-bit bitmap first; otherwise copying the whole bitmap back
  // would overwrite the pixels around the element with undefined ones.
  BitBlt(Colour, 0, 0, W, H, Copied, 0, 0, SRCCOPY);
  Element.PaintElement(Colour, R);
  // In a colour to monochrome copy, GDI turns pixels of the source's background colour, white by
  // default, into white and all others into black. The light 230 grey therefore becomes black.
  BitBlt(Copied, 0, 0, W, H, Colour, 0, 0, SRCCOPY);

  int WhiteInside = 0, Differing = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      // Rows above 3 were white beforehand and are skipped, so the white counted here can only
      // come from the element.
      WhiteInside += Y >= 3 && PtInRect(&R, POINT{X, Y}) && GetPixel(Copied, X, Y) == RGB(255, 255, 255);
      Differing += GetPixel(Direct, X, Y) != GetPixel(Copied, X, Y);
    }
  EXPECT_GT(WhiteInside, 0);
  // X = 12 maps to source column (12 - 2) * 8 / 12 = 6, in the dark half, and Y = 8 to row 4,
  // above the transparent band.
  EXPECT_EQ(GetPixel(Copied, 12, 8), RGB(0, 0, 0));
  EXPECT_EQ(Differing, 0);
  // The contexts go first, because a bitmap cannot be deleted while it is selected into one.
  for (HDC DC : {Direct, Copied, Colour}) DeleteDC(DC);
  for (HBITMAP B : {DirectBitmap, CopiedBitmap, ColourBitmap}) DeleteObject(B);
}
