// The push button with a picture on the headless display: its glyph centred without its ground,
// moved by a press, embossed while disabled, and placed beside its caption.
#include "VclTestUtil.h"

#include "Buttons.h"

namespace {

class ButtonsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(40, 40, 200, 120);
    Button = new TBitBtn(Form);
    Button->SetParent(Form);
    Button->SetBounds(10, 10, 40, 30);
    // A 6 x 6 red block on a fuchsia ground, which the bottom-left pixel makes transparent.
    TBitmap glyph;
    glyph.SetSize(10, 10);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(TRect{0, 0, 10, 10});
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect{2, 2, 8, 8});
    Button->SetGlyph(&glyph);
    Form->Show();
    Pump();
  }
  // The rectangle of the red pixels in the button, empty when none.
  TRect RedBlock() const {
    TRect r{1000, 1000, -1, -1};
    const COLORREF red = ColorToRGB(clRed);
    for (int y = 0; y < Button->Height(); ++y)
      for (int x = 0; x < Button->Width(); ++x)
        if (ScreenAt(Button, x, y) == red) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r.right < 0 ? TRect{0, 0, 0, 0} : r;
  }
  TForm* Form = nullptr;
  TBitBtn* Button = nullptr;
};

TEST_F(ButtonsTest, TheGlyphIsCentredWithoutItsGroundAndFollowsThePress) {
  // The 10 x 10 glyph centred in 40 x 30 starts at (15, 10); its block two pixels further in.
  EXPECT_EQ(RedBlock(), (TRect{17, 12, 23, 18}));
  EXPECT_EQ(CountIn(Button, clFuchsia), 0);
  TPoint p = Button->ClientToScreen(TPoint{20, 15});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(RedBlock(), (TRect{18, 13, 24, 19}));
  FDisplay.Release();
  Pump();
  EXPECT_EQ(RedBlock(), (TRect{17, 12, 23, 18}));
  // Two quick clicks are two clicks.
  int clicks = 0;
  Button->SetOnClick([&](TObject*) { ++clicks; });
  ClickAt(Button, 20, 15);
  ClickAt(Button, 20, 15);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonsTest, ADisabledGlyphShowsEmbossedAndTheCaptionStandsBesideIt) {
  Button->SetEnabled(false);
  Pump();
  EXPECT_EQ(RedBlock(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(ScreenAt(Button, 17, 14), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(Button, 23, 18), ColorToRGB(clBtnHighlight)) << "the raised edge of the shape";
  Button->SetEnabled(true);

  struct TCase {
    TButtonLayout Layout;
    bool GlyphFirst;  // before the caption along the layout's direction
    bool Across;
  } cases[] = {{blGlyphLeft, true, true}, {blGlyphRight, false, true}, {blGlyphTop, true, false},
               {blGlyphBottom, false, false}};
  Button->SetBounds(10, 10, 120, 60);
  Button->SetCaption("Wide");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Layout);
    Button->SetLayout(c.Layout);
    Pump();
    TRect g = RedBlock();
    ASSERT_EQ(g.right - g.left, 6);
    // The caption's dark pixels lie on the other side of the glyph.
    int before = 0, after = 0;
    // Inside the focus rectangle.
    for (int y = 5; y < Button->Height() - 5; ++y)
      for (int x = 5; x < Button->Width() - 5; ++x) {
        COLORREF px = ScreenAt(Button, x, y);
        if (GetRValue(px) + GetGValue(px) + GetBValue(px) > 300) continue;  // text is smoothed
        int along = c.Across ? x : y, start = c.Across ? g.left : g.top, end = c.Across ? g.right : g.bottom;
        if (along < start) ++before;
        if (along >= end) ++after;
      }
    EXPECT_GT(c.GlyphFirst ? after : before, 10);
    EXPECT_EQ(c.GlyphFirst ? before : after, 0);
    TPoint o = Button->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{o.x, o.y, o.x + Button->Width(), o.y + Button->Height()},
               "bitbtn-layout-" + std::to_string(c.Layout));
  }
}

}  // namespace
