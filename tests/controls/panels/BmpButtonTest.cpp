// The bitmap button: faces by state, sizing, the press gesture, groups and keys.
#include "PanelsFixture.h"
#include "RzBmpBtn.h"

namespace {

class BmpButtonTest : public TPanelsTest {
public:
  // A 56 x 24 face: olive (transparent) border of 2, a colour inside, a black bar in the middle.
  static void Face(TBitmap* b, TColor inside) {
    b->SetSize(56, 24);
    b->Canvas()->Brush()->SetColor(clOlive);
    b->Canvas()->FillRect(TRect{0, 0, 56, 24});
    b->Canvas()->Brush()->SetColor(inside);
    b->Canvas()->FillRect(TRect{2, 2, 54, 22});
    b->Canvas()->Brush()->SetColor(clBlack);
    b->Canvas()->FillRect(TRect{10, 10, 46, 14});
  }
  TRzBmpButton* NewButton(TForm* f, int x = 10) {
    auto* b = Add<TRzBmpButton>(f, x, 10, 80, 30);
    Face(b->Bitmaps()->Up(), clLime);
    return b;
  }
};

TEST_F(BmpButtonTest, SizesItselfToTheUpBitmap) {
  struct Case {
    TButtonBorder Border;
    TButtonStyle Style;
    int W, H;
  } cases[] = {{bbNone, bsAutoDetect, 56, 24}, {bbSingle, bsAutoDetect, 58, 26}, {bbButton, bsAutoDetect, 60, 28},
               {bbButton, bsWin31, 62, 30}};
  TForm* f = NewForm();
  ShowAndPaint(f);
  for (auto& c : cases) {
    auto* b = Add<TRzBmpButton>(f, 0, 0, 80, 30);
    b->HandleNeeded();
    b->SetButtonBorder(c.Border);
    b->SetButtonStyle(c.Style);
    Face(b->Bitmaps()->Up(), clLime);
    EXPECT_EQ(b->Width(), c.W);
    EXPECT_EQ(b->Height(), c.H);
    b->SetBounds(0, 0, 100, 100);  // any resize comes back to the bitmap
    EXPECT_EQ(b->Width(), c.W);
    delete b;
  }
}

// Setting the whole set copies every face and the transparent colour, empty faces included.
TEST_F(BmpButtonTest, SettingTheBitmapsCopiesEveryFace) {
  TForm* f = NewForm();
  auto* b = NewButton(f);
  Face(b->Bitmaps()->Hot(), clBlue);
  TRzButtonBitmaps set;
  set.Up()->SetSize(40, 20);
  set.Down()->SetSize(41, 21);
  set.StayDown()->SetSize(42, 22);
  set.UpAndFocused()->SetSize(43, 23);
  set.Disabled()->SetSize(44, 24);
  set.SetTransparentColor(clRed);
  b->SetBitmaps(&set);
  struct Case {
    const char* Name;
    TBitmap* Face;
    int W, H;
  } cases[] = {{"Up", b->Bitmaps()->Up(), 40, 20},        {"Down", b->Bitmaps()->Down(), 41, 21},
               {"StayDown", b->Bitmaps()->StayDown(), 42, 22}, {"UpAndFocused", b->Bitmaps()->UpAndFocused(), 43, 23},
               {"Disabled", b->Bitmaps()->Disabled(), 44, 24}, {"Hot", b->Bitmaps()->Hot(), 0, 0}};
  for (auto& c : cases) {
    EXPECT_EQ(c.Face->Width(), c.W) << c.Name;
    EXPECT_EQ(c.Face->Height(), c.H) << c.Name;
  }
  EXPECT_EQ(b->Bitmaps()->TransparentColor(), clRed);
  EXPECT_EQ(b->Width(), 40);  // the button follows its new Up face
  EXPECT_EQ(b->Height(), 20);
}

TEST_F(BmpButtonTest, FacesFollowTheStateAndFallBackToUp) {
  TForm* f = NewForm();
  f->SetColor(clRed);
  auto* b = NewButton(f);
  ShowAndPaint(f);
  EXPECT_EQ(ScreenAt(b, 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(ScreenAt(b, 0, 0), RGB(255, 0, 0));  // olive shows the form
  MoveTo(b, 5, 5);
  FDisplay.Press();
  Pump();
  b->Update();
  EXPECT_EQ(ScreenAt(b, 5, 5), RGB(0, 255, 0));  // no Down bitmap: Up
  FDisplay.Release();
  Pump();
  Face(b->Bitmaps()->Down(), clBlue);
  MoveTo(b, 5, 5);
  FDisplay.Press();
  Pump();
  b->Update();
  EXPECT_EQ(ScreenAt(b, 5, 5), RGB(0, 0, 255));
  FDisplay.Release();
  Pump();
  // disabled with only Up: the embossed grey picture of Up
  b->SetEnabled(false);
  b->Update();
  SaveSnap(b, "bmpbutton-disabled");
  EXPECT_EQ(ScreenAt(b, 20, 12), Rgb(clBtnShadow));  // the black bar
  EXPECT_EQ(ScreenAt(b, 5, 5), Rgb(clBtnFace));      // the light inside
  EXPECT_EQ(ScreenAt(b, 21, 14), RGB(255, 255, 255));  // its highlight one pixel down
}

TEST_F(BmpButtonTest, TheDisabledFaceEmbossesTheBlackPixelsOfUpOnly) {
  // A colour face with a black bar and a dark grey bar below it, and a monochrome face with the
  // black bar alone: only black makes the embossed shape.
  TBitmap colour;
  Face(&colour, clLime);
  colour.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(64, 64, 64)));
  colour.Canvas()->FillRect(TRect{10, 17, 46, 19});
  TBitmap mono;
  mono.SetMonochrome(true);
  mono.SetSize(56, 24);
  mono.Canvas()->Brush()->SetColor(clWhite);
  mono.Canvas()->FillRect(TRect{0, 0, 56, 24});
  mono.Canvas()->Brush()->SetColor(clBlack);
  mono.Canvas()->FillRect(TRect{10, 10, 46, 14});
  ASSERT_TRUE(mono.Monochrome());
  struct Case {
    const char* name;
    TBitmap* up;
  };
  TForm* f = NewForm();
  ShowAndPaint(f);
  for (const Case& c : {Case{"colour", &colour}, Case{"mono", &mono}}) {
    auto* b = Add<TRzBmpButton>(f, 10, 10, 80, 30);
    b->Bitmaps()->SetUp(c.up);
    b->SetEnabled(false);
    b->Update();
    SaveSnap(b, std::string("bmpbutton-disabled-") + c.name);
    EXPECT_EQ(ScreenAt(b, 20, 12), Rgb(clBtnShadow)) << c.name << ": the black bar";
    EXPECT_EQ(ScreenAt(b, 21, 14), RGB(255, 255, 255)) << c.name << ": its highlight one pixel down";
    EXPECT_EQ(ScreenAt(b, 46, 12), RGB(255, 255, 255)) << c.name << ": and one pixel right";
    EXPECT_EQ(ScreenAt(b, 20, 17), Rgb(clBtnFace)) << c.name << ": dark grey is not black";
    EXPECT_EQ(ScreenAt(b, 5, 5), Rgb(clBtnFace)) << c.name;
    delete b;
  }
}

TEST_F(BmpButtonTest, PressLeaveReleaseGivesNoClick) {
  TForm* f = NewForm();
  auto* b = NewButton(f);
  Face(b->Bitmaps()->Down(), clBlue);
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  ShowAndPaint(f);
  MoveTo(b, 5, 5);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(b->State(), TRzBmpButton::stDown);
  MoveTo(b, b->Width(), 5);  // the right edge counts as outside
  EXPECT_EQ(b->State(), TRzBmpButton::stUp);
  MoveTo(b, 5, b->Height());  // the bottom edge row counts as inside
  EXPECT_EQ(b->State(), TRzBmpButton::stDown);
  MoveTo(b, 5, 200);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(clicks, 0);
  ClickAt(b, 5, 5);
  EXPECT_EQ(clicks, 1);
}

TEST_F(BmpButtonTest, TwoButtonsOfAGroupHoldOneDown) {
  TForm* f = NewForm();
  auto* a = NewButton(f, 10);
  auto* b = NewButton(f, 100);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  ShowAndPaint(f);
  ClickAt(a, 5, 5);
  EXPECT_TRUE(a->Down());
  ClickAt(b, 5, 5);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  ClickAt(b, 5, 5);  // a held button stays down
  EXPECT_TRUE(b->Down());
  a->SetAllowAllUp(true);  // announced to the group
  ClickAt(b, 5, 5);
  EXPECT_FALSE(b->Down());
  a->SetGroupIndex(0);
  a->SetDown(true);
  EXPECT_FALSE(a->Down());  // no group, no holding
}

TEST_F(BmpButtonTest, SpaceClicksOnReleaseEnterOnPress) {
  TForm* f = NewForm();
  auto* b = NewButton(f);
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  b->SetModalResult(mrOk);
  ShowAndPaint(f);
  b->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->State(), TRzBmpButton::stDown);
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f->ModalResult(), mrOk);
  FDisplay.KeyDown(VK_RETURN);
  Pump();
  EXPECT_EQ(clicks, 2);
  FDisplay.KeyUp(VK_RETURN);
}

// A held-down button with a single border fills its face with the checkerboard, or with its own
// colour when the pattern is off; a button that is up shows its colour.
TEST_F(BmpButtonTest, AHeldButtonWithASingleBorderShowsItsColourOrThePattern) {
  struct Case {
    bool Held, Pattern;
    COLORREF Even, Odd;  // at (40, 16) and (41, 16)
  } cases[] = {{false, true, RGB(255, 0, 0), RGB(255, 0, 0)},
               {true, false, RGB(255, 0, 0), RGB(255, 0, 0)},
               {true, true, RGB(255, 255, 255), Rgb(clBtnFace)}};
  TForm* f = NewForm();
  ShowAndPaint(f);
  for (auto& c : cases) {
    auto* b = Add<TRzBmpButton>(f, 10, 10, 80, 30);
    b->SetButtonBorder(bbSingle);
    b->SetColor(clRed);
    b->SetShowDownPattern(c.Pattern);
    b->SetGroupIndex(1);
    b->SetDown(c.Held);
    b->Update();
    EXPECT_EQ(ScreenAt(b, 40, 16), c.Even) << c.Held << c.Pattern;
    EXPECT_EQ(ScreenAt(b, 41, 16), c.Odd) << c.Held << c.Pattern;
    EXPECT_EQ(ScreenAt(b, 79, 29), RGB(0, 0, 0)) << "the frame";
    delete b;
  }
}

TEST_F(BmpButtonTest, MarginBelowMinusOneIsRefused) {
  TForm* f = NewForm();
  auto* b = NewButton(f);
  b->SetMargin(3);
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), 3);
  b->SetMargin(-1);
  EXPECT_EQ(b->Margin(), -1);
}

}  // namespace
