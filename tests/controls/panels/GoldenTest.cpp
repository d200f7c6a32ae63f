// A few reviewed pictures, compared pixel for pixel: the frame styles, the flat check glyphs and
// the track bar thumbs, in golden/.
#include "PanelsFixture.h"
#include "Golden.h"
#include "Resources.h"
#include "RzTrkBar.h"

namespace {

TEST(RzGolden, FrameStyles) {
  // One cell of 16 pixels per style, with the enum's value as the cell's index, so a style
  // inserted in the middle moves the later ones. Value 2 fills x 33 to 46, a pixel clear of the
  // cell's edges.
  auto b = NewBitmap(12 * 16, 14);
  for (int s = fsNone; s <= fsFlatBold; ++s)
    PaintStyleFrame(b->Canvas(), TRect{s * 16 + 1, 1, s * 16 + 15, 13}, TFrameStyleEx(s));
  PaintRoundedOutline(b->Canvas(), TRect{11 * 16 + 1, 1, 11 * 16 + 15, 13}, clNavy, sdAllSides);
  ExpectGolden(b.get(), "frames");
}

TEST(RzGolden, FlatCheckGlyphs) {
  // Columns are display values and rows are check states: state 2 with display 3 is drawn from
  // (46, 31) to (59, 44).
  auto b = NewBitmap(4 * 15, 3 * 15);
  TCheckGlyphColors c;
  c.Frame = RGB(140, 169, 212);
  c.HotFrame = RGB(240, 155, 20);
  // Mixed from HotFrame, which therefore has to be set first.
  c.HotFill = MixColors(clWhite, c.HotFrame, 190);
  for (int state = 0; state < 3; ++state)
    for (int display = 0; display < 4; ++display)
      PaintCheckGlyph(b->Canvas(), TRect{display * 15 + 1, state * 15 + 1, display * 15 + 14, state * 15 + 14},
                      TCheckBoxState(state), c, display);
  ExpectGolden(b.get(), "checkglyphs");
}

// googletest doesn't let TEST and TEST_F share a suite name, so the test that needs the fixture
// gets its own.
class RzGoldenThumbs : public TPanelsTest {};

TEST_F(RzGoldenThumbs, ClassicThumbsInTheirStates) {
  ASSERT_NE(FindResource("RZTRKBAR_H_PTR", "BITMAP"), nullptr);
  TForm* f = NewForm(420, 300);
  f->SetColor(clWhite);
  TThumbStyle styles[] = {tsPointer, tsBox, tsMixer, tsFlat};
  std::vector<TRzTrackBar*> bars;
  for (int i = 0; i < 4; ++i) {
    for (int enabled = 0; enabled < 2; ++enabled) {
      auto* t = Add<TRzTrackBar>(f, enabled * 130, i * 36, 120, 35);
      t->SetThumbStyle(styles[i]);
      t->SetShowFocusRect(false);
      t->SetShowTicks(false);
      t->SetPosition(5);
      t->SetEnabled(enabled == 1);
      bars.push_back(t);
    }
    // Each style adds three bars, disabled, enabled and vertical, and that order fixes the cells:
    // tsMixer, at index 2, takes cells 6 to 8.
    auto* v = Add<TRzTrackBar>(f, 270 + i * 36, 0, 35, 140);
    v->SetThumbStyle(styles[i]);
    v->SetShowFocusRect(false);
    v->SetShowTicks(false);
    v->SetPosition(5);
    bars.push_back(v);
  }
  ShowAndPaint(f);
  // each thumb with a pixel around it, side by side in cells of 24 x 24
  auto pic = NewBitmap(24 * int(bars.size()), 24);
  for (size_t k = 0; k < bars.size(); ++k) {
    bars[k]->UpdateGeometry();
    TRect r = bars[k]->ThumbRect();
    // r.bottom and r.right lie just outside the thumb, so including them gives the surrounding
    // pixel. The limit of 24 keeps a large thumb out of the next cell.
    for (int y = r.top - 1; y <= r.bottom && y - r.top + 1 < 24; ++y)
      for (int x = r.left - 1; x <= r.right && x - r.left + 1 < 24; ++x)
        pic->Canvas()->SetPixels(int(k) * 24 + x - r.left + 1, y - r.top + 1, TColor(ScreenAt(bars[k], x, y)));
  }
  ExpectGolden(pic.get(), "thumbs");
}

}  // namespace
