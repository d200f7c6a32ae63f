// The skin painter: colours, metrics and drawing taken from the skin, and the Office 11 drawing
// where the skin has no binding.
#include "SkinDrawingUtil.h"

namespace {

TdxSkinColor* AddSkinColor(TdxSkin* ASkin, const char* AName, TColor AValue) { return ASkin->AddColor(AName, AValue); }

// An element of one colour per image (ImageCount images of AFrame, horizontal, normal state only).
void PaintImages(TdxSkinElement* AElement, int AImageCount, TSize AFrame, std::vector<COLORREF> AColors) {
  // The picture is one strip of AImageCount frames, and X / AFrame.cx is the index of the frame a
  // column falls in: with frames 13 wide, columns 26 to 38 take colour 2. AColors therefore needs
  // at least AImageCount entries.
  AElement->SetImageCount(AImageCount);
  AElement->Image()->SetStates(TdxSkinElementStates{esNormal});
  AElement->Image()->SetPictureData(MakePng(AFrame.cx * AImageCount, AFrame.cy, [=](int X, int) {
    return Opaque(AColors[X / AFrame.cx]);
  }));
}

// A white clock face with red hands and a glass that draws nothing.
TdxSkin* ClockSkin() {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinControlGroup* Editors = Skin->AddGroup("Editors");
  TdxSkinElement* Face = Editors->AddElement("ClockFace");
  Face->SetColor(clWhite);
  Face->SetTextColor(clRed);
  // The glass is present but blank, so binding has no missing element to replace with a red-cross
  // placeholder over the clock.
  Editors->AddElement("ClockGlass");
  return Skin;
}

}  // namespace

TEST_F(TSkinTest, ColoursAndMetricsFromTheSkin) {
  auto* Skin = new TdxSkin("Hand");
  AddSkinColor(Skin, "ContentColor", TColor(RGB(10, 20, 30)));
  // clDefault counts as no colour at all. The even colour then falls back to the skin's
  // ContentColor, while FormContent's clDefault further down falls back to the Office 11 painter.
  AddSkinColor(Skin, "ContentEvenColor", clDefault);
  AddSkinColor(Skin, "SelectionColor", TColor(RGB(1, 1, 1)));
  TdxSkinElement* Button = Skin->AddGroup("Common")->AddElement("Button");
  Button->SetTextColor(TColor(RGB(5, 5, 5)));
  static_cast<TdxSkinColor*>(Button->AddProperty("DisabledText", TdxSkinColor::ClassInfo()))->SetValue(TColor(RGB(7, 7, 7)));
  Skin->AddGroup("Form")->AddElement("FormContent")->SetColor(clDefault);
  TdxSkinElement* Check = Skin->AddGroup("Editors")->AddElement("Checkbox");
  PaintImages(Check, 3, TSize{13, 14}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  RegisterSkin(Skin);
  TdxSkinLookAndFeelPainter* P = TTestSkinPainter::Instance();
  TcxOffice11LookAndFeelPainter* Office = TcxOffice11LookAndFeelPainter::Instance();

  // The Got values are read from the painter while the array is initialised, so the skin has to be
  // complete and registered before this point.
  struct Case {
    const char* What;
    TColor Got, Want;
  } Cases[] = {
      {"ContentColor", P->ContentColor(), TColor(RGB(10, 20, 30))},
      // The inherited even and odd colours are the content colour, here the skin's.
      {"ContentEvenColor clDefault", P->ContentEvenColor(), TColor(RGB(10, 20, 30))},
      {"ContentOddColor missing", P->ContentOddColor(), TColor(RGB(10, 20, 30))},
      {"SelectionColor", P->SelectionColor(), TColor(RGB(1, 1, 1))},
      {"FormContentColor clDefault", P->FormContentColor(), Office->FormContentColor()},
      {"ButtonGlyphColor normal", P->ButtonGlyphColor(cxbsNormal, clRed), TColor(RGB(5, 5, 5))},
      {"ButtonGlyphColor disabled", P->ButtonGlyphColor(cxbsDisabled, clRed), TColor(RGB(7, 7, 7))},
      {"FooterSeparatorColor", P->FooterSeparatorColor(), P->GridLineColor()},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Want) << C.What;
  EXPECT_EQ(P->ButtonFrameSize(cxbsNormal), 0);
  TSize Glyph;
  P->CheckboxGlyphSize(Glyph);
  // The picture is 39 by 14, and three images side by side leave 13 by 14 for one glyph.
  EXPECT_EQ(Glyph.cx, 13);
  EXPECT_EQ(Glyph.cy, 14);
  EXPECT_EQ(P->EditButtonCaptionIndent(), 1);
  EXPECT_FALSE(P->HeaderOptionFlag());
  EXPECT_EQ(P->SourceUnitName(), "dxSkinsLookAndFeelPainter");

  struct CheckCase {
    TcxCheckBoxState State;
    COLORREF Want;
  } Checks[] = {{cbsUnchecked, RGB(255, 0, 0)}, {cbsChecked, RGB(0, 255, 0)}, {cbsGrayed, RGB(0, 0, 255)}};
  for (const CheckCase& C : Checks) {
    TSheet Sheet(20, 20);
    // The rectangle is exactly one glyph in size, 13 by 14, so no scaling blends the colours. The
    // check state alone picks the image here: unchecked 0, checked 1, grayed 2.
    P->PaintCheckbox(Sheet.Canvas(), TRect{2, 2, 15, 16}, cxbsNormal, C.State);
    EXPECT_EQ(Sheet.At(8, 8), C.Want) << C.State;
  }
}

TEST_F(TSkinTest, WithoutASkinTheButtonFaceIsOffice11s) {
  RegisterSkin(nullptr);
  TSheet Skinned(60, 24), Office(60, 24);
  for (TcxButtonState State : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
    // The button leaves a margin of one pixel on the sheet, so the comparison also catches
    // anything drawn outside its rectangle.
    TTestSkinPainter::Instance()->PaintButtonFace(Skinned.Canvas(), TRect{1, 1, 59, 23}, "Go", State, true, clDefault,
                                                  clDefault, false);
    TcxOffice11LookAndFeelPainter::Instance()->PaintButtonFace(Office.Canvas(), TRect{1, 1, 59, 23}, "Go", State, true,
                                                               clDefault, clDefault, false);
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 0; X < 60; ++X) ASSERT_EQ(Skinned.At(X, Y), Office.At(X, Y)) << State << " " << X << "," << Y;
  }
}

TEST_F(TSkinTest, ImagesChosenByKindAndFlags) {
  auto* Skin = new TdxSkin("Hand");
  const std::vector<COLORREF> Four = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  TdxSkinElement* Indicator = Skin->AddGroup("Grid")->AddElement("IndicatorImages");
  PaintImages(Indicator, 3, TSize{6, 6}, {Four[0], Four[1], Four[2]});
  TdxSkinControlGroup* Common = Skin->AddGroup("Common");
  PaintImages(Common->AddElement("Splitter"), 2, TSize{4, 4}, {Four[0], Four[1]});
  TdxSkinControlGroup* Editors = Skin->AddGroup("Editors");
  PaintImages(Editors->AddElement("TrackBarTrack"), 4, TSize{4, 4}, Four);
  RegisterSkin(Skin);
  TdxSkinLookAndFeelPainter* P = TTestSkinPainter::Instance();

  // Kinds 1 to 3 show image kind - 1. Kinds 4 and 5 have no image of their own in a picture of
  // three and show the first, and kind 0 draws nothing, leaving the sheet white.
  struct IndicatorCase {
    int Kind;
    COLORREF Want;
  } Indicators[] = {{1, Four[0]}, {2, Four[1]}, {3, Four[2]}, {4, Four[0]}, {5, Four[0]}, {0, RGB(255, 255, 255)}};
  for (const IndicatorCase& C : Indicators) {
    TSheet Sheet(20, 20);
    P->PaintIndicatorGlyph(Sheet.Canvas(), TRect{0, 0, 20, 20}, C.Kind);
    EXPECT_EQ(Sheet.At(10, 10), C.Want) << C.Kind;
    EXPECT_EQ(Sheet.At(7, 7), C.Want) << C.Kind;  // centred: 6 x 6 at (7, 7)
    EXPECT_EQ(Sheet.At(6, 6), RGB(255, 255, 255)) << C.Kind;
  }

  // Only the hot flag chooses the image: a clicked splitter that is not hot still shows image 0.
  struct SplitterCase {
    bool Hot, Clicked;
    COLORREF Want;
  } Splitters[] = {{false, true, Four[0]}, {true, false, Four[1]}, {true, true, Four[1]}, {false, false, Four[0]}};
  for (const SplitterCase& C : Splitters) {
    TSheet Sheet(8, 8);
    P->PaintSplitterBar(Sheet.Canvas(), TRect{0, 0, 8, 8}, C.Hot, C.Clicked, false);
    EXPECT_EQ(Sheet.At(4, 4), C.Want) << C.Hot << C.Clicked;
  }

  TSheet Track(20, 8);
  P->PaintTrackBarTrack(Track.Canvas(), TRect{0, 0, 20, 8}, TRect{5, 0, 10, 8}, true, false, true);
  // Columns 2 and 15 lie outside the inner rectangle, which spans 5 to 10, and take image 2;
  // column 7 lies inside and takes image 3. Painting the inner part over the wrong range would
  // show up in one of the three.
  EXPECT_EQ(Track.At(2, 4), Four[2]);
  EXPECT_EQ(Track.At(7, 4), Four[3]);
  EXPECT_EQ(Track.At(15, 4), Four[2]);
}

TEST_F(TSkinTest, EllipsisDotsAndFallbacks) {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinElement* EditorButton = Skin->AddGroup("Editors")->AddElement("EditorButton");
  EditorButton->SetColor(clWhite);
  EditorButton->SetTextColor(clBlack);
  RegisterSkin(Skin);
  TdxSkinLookAndFeelPainter* P = TTestSkinPainter::Instance();
  // The dots grow from 1 to 2 pixels between widths 11 and 12, with gaps of 2 in both cases: 3 * 1
  // + 2 * 2 = 7 and 3 * 2 + 2 * 2 = 10.
  struct Case {
    int Width, DotSize, DotSpan;
  } Cases[] = {{11, 1, 7}, {12, 2, 10}};
  for (const Case& C : Cases) {
    TSheet Sheet(C.Width, 9, clWhite);
    P->PaintEditButtonFace(Sheet.Canvas(), TRect{0, 0, C.Width, 9}, cxbkEllipsisBtn, cxbsNormal);
    EXPECT_EQ(Sheet.Count(clBlack), 3 * C.DotSize * C.DotSize) << C.Width;
    // These start values lie past both ends, so the first black pixel sets both. With no dots at
    // all the span comes out negative and the check fails.
    int Left = C.Width, Right = -1;
    for (int X = 0; X < C.Width; ++X)
      for (int Y = 0; Y < 9; ++Y)
        if (Sheet.At(X, Y) == RGBOf(clBlack)) Left = std::min(Left, X), Right = std::max(Right, X);
    EXPECT_EQ(Right - Left + 1, C.DotSpan) << C.Width;
  }
  // A group box heading with no caption element (position 4) is the Office 11 painter's.
  TSheet Skinned(30, 20), Office(30, 20);
  P->PaintGroupBoxHeading(Skinned.Canvas(), TRect{2, 2, 28, 18}, cxgpCenter);
  TcxOffice11LookAndFeelPainter::Instance()->PaintGroupBoxHeading(Office.Canvas(), TRect{2, 2, 28, 18}, cxgpCenter);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) ASSERT_EQ(Skinned.At(X, Y), Office.At(X, Y));
}

TEST_F(TSkinTest, HeaderFramedOnRightAndBottomDrawsBeyondTheCellClipped) {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinElement* Header = Skin->AddGroup("Common")->AddElement("Header");
  Header->SetColor(clBlue);
  Header->Borders()->Left()->SetColor(clRed);
  Header->Borders()->Top()->SetColor(clRed);
  Header->Borders()->Right()->SetColor(clRed);
  Header->Borders()->Bottom()->SetColor(clRed);
  RegisterSkin(Skin);
  TSheet Sheet(20, 20);
  TTestSkinPainter::Instance()->PaintHeaderCell(Sheet.Canvas(), TRect{5, 5, 15, 15}, TRect{5, 5, 15, 15},
                                                TcxNeighbors{}, TcxBorders{bRight, bBottom}, cxbsNormal, taLeftJustify,
                                                vaTop, false, false, String(), nullptr, clDefault, clDefault, {}, false,
                                                false);
  EXPECT_EQ(Sheet.At(5, 10), RGBOf(clBlue));   // the left border lies outside, clipped away
  EXPECT_EQ(Sheet.At(10, 5), RGBOf(clBlue));
  // The cell stops short of 15, so column 14 holds the right border and row 14 the bottom one.
  EXPECT_EQ(Sheet.At(14, 10), RGBOf(clRed));
  EXPECT_EQ(Sheet.At(10, 14), RGBOf(clRed));
  // One pixel left of the cell the sheet is still white, which shows that the clipping holds for
  // the part drawn beyond it.
  EXPECT_EQ(Sheet.At(4, 10), RGBOf(clWhite));
}

TEST_F(TSkinTest, PlainHeaderAndIndicatorCellsAreTheSkinsHeaderCells) {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinElement* Header = Skin->AddGroup("Common")->AddElement("Header");
  Header->SetColor(clBlue);
  for (TdxSkinBorder* B : {Header->Borders()->Left(), Header->Borders()->Top(), Header->Borders()->Right(),
                           Header->Borders()->Bottom()})
    B->SetColor(clRed);
  RegisterSkin(Skin);
  TdxSkinLookAndFeelPainter* P = TTestSkinPainter::Instance();
  const TRect Cell{4, 6, 24, 22};
  // ASSERT_EQ needs a function returning void and leaves only that function. A mismatch therefore
  // ends this comparison at its first pixel, and the test goes on with the next case.
  auto Same = [](const TSheet& A, const TSheet& B, const char* What) {
    for (int Y = 0; Y < A.Height(); ++Y)
      for (int X = 0; X < A.Width(); ++X) ASSERT_EQ(A.At(X, Y), B.At(X, Y)) << What << " " << X << "," << Y;
  };
  for (TcxBorders Sides : {cxBordersAll, TcxBorders{bRight, bBottom}}) {
    TSheet Simple(28, 28), Full(28, 28);
    P->PaintHeaderCellSimple(Simple.Canvas(), Cell, Cell, TcxNeighbors{}, Sides, cxbsNormal, taLeftJustify, vaTop,
                             false, false, String(), nullptr, clDefault, clDefault, {});
    P->PaintHeaderCell(Full.Canvas(), Cell, Cell, TcxNeighbors{}, Sides, cxbsNormal, taLeftJustify, vaTop, false,
                       false, String(), nullptr, clDefault, clDefault, {}, false, false);
    // Two blank sheets would also be equal, so this makes sure that something was drawn before
    // they are compared.
    EXPECT_EQ(Simple.At(14, 14), RGBOf(clBlue));
    Same(Simple, Full, "header");
  }
  TSheet Simple(28, 28), Full(28, 28);
  P->PaintIndicatorCellSimple(Simple.Canvas(), Cell, 0, clDefault, {});
  P->PaintIndicatorCell(Full.Canvas(), Cell, 0, clDefault, {});
  EXPECT_EQ(Simple.At(14, 14), RGBOf(clBlue));
  Same(Simple, Full, "indicator");
}

TEST_F(TSkinTest, ClockHandsPointAtTheTime) {
  RegisterSkin(ClockSkin());
  // Times are fractions of a day, and the centre of the 41 by 41 face is (20, 20). Rounding 30.6
  // seconds up to 31 would turn the second hand to 186 degrees, leaning left towards x 18, which
  // is why (18, 34) must stay white. For -1.125 the fraction counts as 0.125, or 03:00; taking it
  // as 1 - 0.125 = 0.875 would give 21:00.
  struct Case {
    double Time;
    std::vector<TPoint> Hands, Empty;
  } Cases[] = {
      // 03:00: the hour hand points right, the minute hand up; nothing on the left.
      {3.0 / 24, {{34, 20}, {20, 5}}, {{6, 20}, {20, 35}}},
      // 09:30: the hour hand a little above left, the minute hand down.
      {9.5 / 24, {{7, 16}, {20, 35}}, {{33, 24}, {34, 20}}},
      // 10:00:30.6 is 30 seconds, the second hand straight down, not a second on.
      {(10 * 3600 + 30.6) / 86400, {{20, 34}}, {{18, 34}}},
      // Before the first day the time of day still counts forward: 03:00, not 21:00.
      {-1 - 3.0 / 24, {{34, 20}, {20, 5}}, {{6, 20}, {20, 35}}},
  };
  for (const Case& C : Cases) {
    TSheet Sheet(41, 41, clBlue);
    TTestSkinPainter::Instance()->PaintClockFace(Sheet.Canvas(), TRect{0, 0, 41, 41}, C.Time, clBlue);
    // A hand's point only has to differ from the white face, since a tip carries a mark in another
    // colour than the red fill.
    for (TPoint P : C.Hands) EXPECT_NE(Sheet.At(P.x, P.y), RGBOf(clWhite)) << C.Time << " " << P.x << "," << P.y;
    for (TPoint P : C.Empty) EXPECT_EQ(Sheet.At(P.x, P.y), RGBOf(clWhite)) << C.Time << " " << P.x << "," << P.y;
  }
}

TEST_F(TSkinTest, ClockHandsAreFilledShapesWithTheirTipMarked) {
  RegisterSkin(ClockSkin());
  TSheet Sheet(41, 41, clBlue);
  // 03:00: the hour hand's tip at (34, 20), its lower side at (20, 25); the minute hand ends above.
  TTestSkinPainter::Instance()->PaintClockFace(Sheet.Canvas(), TRect{0, 0, 41, 41}, 3.0 / 24, clBlue);
  EXPECT_EQ(Sheet.At(30, 20), RGBOf(clRed));
  // The fill leaves the shape's right and bottom edges, so no outline covers the tip's mark.
  EXPECT_EQ(Sheet.At(34, 20), RGBOf(static_cast<TColor>(0x808000)));
  // This point is on the lower edge that the fill leaves out; a fill that included its bottom edge
  // would turn it red.
  EXPECT_EQ(Sheet.At(20, 25), RGBOf(clWhite));
}
