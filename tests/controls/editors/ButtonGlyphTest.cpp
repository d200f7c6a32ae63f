#include "cxButtons.h"

#include "EditorsTestUtil.h"

namespace {

class ButtonGlyphTest : public TEditorsTest {
public:
  // A strip of N square images of side H, image i filled with Colors[i] and a transparent corner.
  static std::unique_ptr<TBitmap> Strip(int W, int H, std::vector<TColor> Colors = {clRed, clGreen, clBlue, clYellow}) {
    auto B = std::make_unique<TBitmap>();
    B->SetPixelFormat(pf24bit);
    B->SetSize(W, H);
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y) B->Canvas()->SetPixels(X, Y, Colors[(X / std::max(H, 1)) % Colors.size()]);
    // The bottom-left pixel is the key colour: white.
    B->Canvas()->SetPixels(0, H - 1, clWhite);
    B->SetTransparentColor(clWhite);
    return B;
  }
};

TEST_F(ButtonGlyphTest, TheNumberOfGlyphsComesFromTheStripShape) {
  struct Case {
    int W, H, Glyphs;
  } Cases[] = {{64, 16, 4}, {48, 16, 3}, {32, 16, 2}, {16, 16, 1}, {80, 16, 1}, {50, 16, 1}};
  for (const Case& C : Cases) {
    TcxButtonGlyph G;
    G.SetGlyph(Strip(C.W, C.H).get());
    EXPECT_EQ(G.NumGlyphs(), C.Glyphs) << C.W << "x" << C.H;
    EXPECT_EQ(G.GlyphSize().cx, C.W / C.Glyphs);
  }
  TcxButtonGlyph G;
  G.SetNumGlyphs(9);
  EXPECT_EQ(G.NumGlyphs(), 4);
  G.SetNumGlyphs(0);
  EXPECT_EQ(G.NumGlyphs(), 1);
}

TEST_F(ButtonGlyphTest, EachStateShowsItsImage) {
  struct Case {
    TcxButtonState State;
    int Glyphs, Image;
  } Cases[] = {{cxbsNormal, 4, 0}, {cxbsDefault, 4, 0}, {cxbsHot, 4, 0}, {cxbsDisabled, 4, 1},
               {cxbsPressed, 2, 0}, {cxbsPressed, 3, 2}, {cxbsPressed, 4, 2}, {cxbsDisabled, 1, 1}};
  for (const Case& C : Cases)
    EXPECT_EQ(TcxButtonGlyph::GlyphImageOf(C.State, C.Glyphs), C.Image) << C.State << " " << C.Glyphs;
  // The pictures themselves: a three-image strip pressed shows the blue third; two images show red.
  for (int N : {2, 3}) {
    TcxButtonGlyph G;
    G.SetGlyph(Strip(16 * N, 16).get());
    const Integer I = G.ImageIndexFor(cxbsPressed);
    TBitmap Image, Mask;
    G.GlyphList()->GetImage(I, &Image, &Mask);
    EXPECT_EQ(ColorToRGB(Image.Canvas()->Pixels(8, 8)), ColorToRGB(N == 3 ? clBlue : clRed)) << N;
  }
}

TEST_F(ButtonGlyphTest, AOneImageGlyphGetsAGeneratedDisabledLookKeepingItsMask) {
  TcxButtonGlyph G;
  G.SetGlyph(Strip(16, 16, {clRed}).get());
  TBitmap Normal, NormalMask, Disabled, DisabledMask;
  const Integer NormalIndex = G.ImageIndexFor(cxbsNormal), DisabledIndex = G.ImageIndexFor(cxbsDisabled);
  G.GlyphList()->GetImage(NormalIndex, &Normal, &NormalMask);
  G.GlyphList()->GetImage(DisabledIndex, &Disabled, &DisabledMask);
  EXPECT_NE(G.CachedIndex(0), G.CachedIndex(1));
  EXPECT_EQ(ColorToRGB(Normal.Canvas()->Pixels(8, 8)), ColorToRGB(clRed));
  const COLORREF D = ColorToRGB(Disabled.Canvas()->Pixels(8, 8));
  EXPECT_NE(D, ColorToRGB(clRed));
  // The key pixel stays transparent in both.
  EXPECT_EQ(ColorToRGB(NormalMask.Canvas()->Pixels(0, 15)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(DisabledMask.Canvas()->Pixels(0, 15)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(NormalMask.Canvas()->Pixels(8, 8)), ColorToRGB(clBlack));
}

TEST_F(ButtonGlyphTest, ListsAreSharedBySizeAndReleasedSlotsReused) {
  auto A = std::make_unique<TcxButtonGlyph>();
  auto B = std::make_unique<TcxButtonGlyph>();
  auto C = std::make_unique<TcxButtonGlyph>();
  A->SetGlyph(Strip(16, 16).get());
  B->SetGlyph(Strip(16, 16, {clGreen}).get());
  C->SetGlyph(Strip(24, 24).get());
  const Integer IA = A->ImageIndexFor(cxbsNormal), IB = B->ImageIndexFor(cxbsNormal);
  C->ImageIndexFor(cxbsNormal);
  ASSERT_NE(GlyphCache(), nullptr);
  EXPECT_EQ(A->GlyphList(), B->GlyphList());
  EXPECT_NE(A->GlyphList(), C->GlyphList());
  EXPECT_EQ(GlyphCache()->ListCount(), 2);
  EXPECT_NE(IA, IB);
  TcxGlyphList* Shared = A->GlyphList();
  const Integer Count = Shared->Count();
  // A changed glyph gives its slot back; the next image takes it instead of growing the list.
  A->SetGlyph(Strip(16, 16, {clBlue}).get());
  EXPECT_FALSE(Shared->SlotUsed(IA));
  EXPECT_EQ(A->ImageIndexFor(cxbsNormal), IA);
  EXPECT_EQ(Shared->Count(), Count);
  // Lists go when their last image goes, the cache with the last glyph.
  C.reset();
  EXPECT_EQ(GlyphCache()->ListCount(), 1);
  A.reset();
  B.reset();
  EXPECT_EQ(GlyphCache(), nullptr);
}

// A list image holding a strip is cut by the number of glyphs like a strip bitmap: the layout makes
// room for one glyph and the button shows the first one.
TEST_F(ButtonGlyphTest, AListImageIsCutByTheNumberOfGlyphs) {
  TImageList Images(nullptr);
  Images.SetWidth(32);
  Images.SetHeight(16);
  // Red and green halves; the bottom-left pixel is left out by the mask.
  TBitmap Mask;
  Mask.SetPixelFormat(pf24bit);
  Mask.SetSize(32, 16);
  Mask.Canvas()->Brush()->SetColor(clBlack);
  Mask.Canvas()->FillRect(TRect{0, 0, 32, 16});
  Mask.Canvas()->SetPixels(0, 15, clWhite);
  Images.Add(Strip(32, 16, {clRed, clGreen}).get(), &Mask);
  TBitmap Sheet;
  Sheet.SetSize(10, 10);
  Sheet.Canvas()->Font()->SetName("Tahoma");
  Sheet.Canvas()->Font()->SetSize(8);
  struct Case {
    int Glyphs, Width;
    TColor Right;  // the rendered image's last column
  } Cases[] = {{1, 32, clGreen}, {2, 16, clRed}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Glyphs);
    TcxButtonGlyph G;
    G.SetImages(&Images);
    G.SetImageIndex(0);
    G.SetNumGlyphs(C.Glyphs);
    EXPECT_EQ(G.GlyphSize().cx, C.Width);
    EXPECT_EQ(G.GlyphSize().cy, 16);
    const Integer Index = G.ImageIndexFor(cxbsNormal);
    ASSERT_NE(G.GlyphList(), nullptr);
    EXPECT_EQ(G.GlyphList()->Width(), C.Width);
    // One rendered image takes one slot.
    EXPECT_EQ(G.GlyphList()->Count(), 1);
    TBitmap Image, ImageMask;
    G.GlyphList()->GetImage(Index, &Image, &ImageMask);
    EXPECT_EQ(ColorToRGB(Image.Canvas()->Pixels(C.Width - 1, 8)), ColorToRGB(C.Right));
    EXPECT_EQ(ColorToRGB(ImageMask.Canvas()->Pixels(0, 15)), ColorToRGB(clWhite));
    EXPECT_EQ(ColorToRGB(ImageMask.Canvas()->Pixels(C.Width - 1, 8)), ColorToRGB(clBlack));
    TPoint GlyphPos;
    TRect Text;
    G.CalcLayout(Sheet.Canvas(), TRect{0, 0, 200, 40}, TPoint{0, 0}, "Go", blGlyphLeft, 5, 4, GlyphPos, Text, 0,
                 false);
    EXPECT_EQ(Text.left, 5 + C.Width + 4);
  }
}

TEST_F(ButtonGlyphTest, LayoutPlacesGlyphAndCaption) {
  TBitmap Sheet;
  Sheet.SetSize(10, 10);
  TCanvas* Canvas = Sheet.Canvas();
  Canvas->Font()->SetName("Tahoma");
  Canvas->Font()->SetSize(8);
  const String Caption = "Convert";
  TRect Measured{0, 0, 1000, 0};
  DrawText(Canvas->Handle(), Caption.c_str(), -1, &Measured, DT_CALCRECT);
  const int TW = Measured.right, TH = Measured.bottom;
  const TRect Client{10, 20, 210, 60};
  struct Case {
    const char* Name;
    bool WithGlyph;
    TButtonLayout Layout;
    Integer Margin, Spacing;
    int GlyphX, GlyphY, TextX, TextY;
  };
  const int Third = (200 - 16 - TW) / 3;
  const Case Cases[] = {
      {"margin and spacing spread", true, blGlyphLeft, -1, -1, 10 + Third, 20 + 12, 10 + 2 * Third + 16,
       20 + (40 - TH - 1) / 2},
      {"glyph right", true, blGlyphRight, 5, 4, 210 - 5 - 16, 20 + 12, 210 - 5 - 16 - 4 - TW, 20 + (40 - TH - 1) / 2},
      {"glyph top centred", true, blGlyphTop, 2, 3, 10 + (200 - 16) / 2, 22, 10 + (200 - TW) / 2, 22 + 16 + 3},
      // No glyph: the text is measured 3 pixels narrower and the spacing is dropped.
      {"caption only", false, blGlyphLeft, -1, 4, 0, 0, 10 + (200 - (TW + 3)) / 2 + 1, 20 + (40 - TH - 1) / 2},
  };
  for (const Case& C : Cases) {
    TcxButtonGlyph G;
    if (C.WithGlyph) G.SetGlyph(Strip(16, 16).get());
    TPoint GlyphPos;
    TRect Text;
    G.CalcLayout(Canvas, Client, TPoint{0, 0}, Caption, C.Layout, C.Margin, C.Spacing, GlyphPos, Text, 0, false);
    if (C.WithGlyph) {
      EXPECT_EQ(GlyphPos.x, C.GlyphX) << C.Name;
      EXPECT_EQ(GlyphPos.y, C.GlyphY) << C.Name;
    }
    EXPECT_EQ(Text.left, C.TextX) << C.Name;
    EXPECT_EQ(Text.top, C.TextY) << C.Name;
    EXPECT_EQ(Text.right - Text.left, TW) << C.Name;
  }
  // Right-to-left reading swaps the sides; the offset moves both.
  TcxButtonGlyph G;
  G.SetGlyph(Strip(16, 16).get());
  TPoint GlyphPos;
  TRect Text;
  G.CalcLayout(Canvas, Client, TPoint{1, 1}, Caption, blGlyphLeft, 5, 4, GlyphPos, Text, DT_RIGHT, false);
  EXPECT_EQ(GlyphPos.x, 210 - 5 - 16 + 1);
  EXPECT_EQ(GlyphPos.y, 20 + 12 + 1);
}

TEST_F(ButtonGlyphTest, ColoursFallBackAndKeepTheirMask) {
  TcxButtonColors C;
  C.SetColor(cxbcHot, clRed);
  C.SetColor(cxbcDefault, clBlue);
  C.SetColor(cxbcPressedText, clYellow);
  struct Case {
    TcxButtonState State;
    TColor Back, Text;
  } Cases[] = {{cxbsHot, clRed, clDefault},
               {cxbsNormal, clBlue, clDefault},       // Normal unset: the Default colour
               {cxbsPressed, clDefault, clYellow},    // the Normal colour, here unset
               {cxbsDisabled, clDefault, clDefault},
               {cxbsDefault, clBlue, clDefault}};
  for (const Case& K : Cases) {
    EXPECT_EQ(C.ColorFor(K.State), K.Back) << K.State;
    EXPECT_EQ(C.TextColorFor(K.State), K.Text) << K.State;
  }
  C.SetColor(cxbcNormal, clGreen);
  EXPECT_EQ(C.ColorFor(cxbsPressed), clGreen);
  // clNone clears a colour and its bit; the mask cannot be set at run time.
  C.SetColor(cxbcHot, clNone);
  EXPECT_FALSE(C.AssignedColors().Contains(cxbcHot));
  EXPECT_EQ(C.Color(cxbcHot), clDefault);
  const TcxButtonAssignedColors Before = C.AssignedColors();
  C.SetAssignedColors(TcxButtonAssignedColors{});
  EXPECT_EQ(C.AssignedColors(), Before);
  TcxButtonColors Copy;
  Copy.Assign(&C);
  EXPECT_EQ(Copy.AssignedColors(), Before);
  EXPECT_EQ(Copy.Color(cxbcNormal), clGreen);
}

}  // namespace

namespace {

// A glyph kind of a user's button, and the button answering it.
class TMarkedGlyph : public TcxButtonGlyph {};
class TMarkedGlyphButton : public TcxButton {
public:
  using TcxButton::TcxButton;
  TcxButtonGlyphClass GlyphClass() const override {
    return [] { return new TMarkedGlyph; };
  }
};

TEST_F(ButtonGlyphTest, AButtonOfAUsersKindGetsItsOwnGlyphKindKeepingThePictureSetBefore) {
  TForm* form = NewForm(200, 100);
  for (bool throughParent : {false, true}) {
    auto* b = new TMarkedGlyphButton(form);
    b->SetGlyph(Strip(32, 16).get());
    if (throughParent)
      b->SetParent(form);
    else
      b->AfterConstruction();
    EXPECT_NE(dynamic_cast<TMarkedGlyph*>(b->ButtonGlyph()), nullptr) << throughParent;
    EXPECT_EQ(b->NumGlyphs(), 2) << throughParent;
    EXPECT_EQ(b->Glyph()->Width(), 32) << throughParent;
  }
}

// The glyph is of the user's kind from the start and stays the same object whatever happens to the
// button afterwards: a pointer taken before the button gets its parent or its layout still holds.
TEST_F(ButtonGlyphTest, AButtonOfAUsersKindMakesOneGlyphOfThatKind) {
  TForm* form = NewForm(200, 100);
  auto* b = new TMarkedGlyphButton(form);
  TcxButtonGlyph* first = b->ButtonGlyph();
  EXPECT_NE(dynamic_cast<TMarkedGlyph*>(first), nullptr);
  b->SetParent(form);
  b->AfterConstruction();
  b->SetBounds(10, 10, 60, 30);
  ASSERT_EQ(b->ButtonGlyph(), first);
  first->SetGlyph(Strip(32, 16).get());
  first->SetNumGlyphs(2);
  EXPECT_EQ(b->Glyph()->Width(), 32);
  EXPECT_EQ(b->NumGlyphs(), 2);
  b->Update();
  EXPECT_EQ(b->ButtonGlyph(), first);
}

}  // namespace
