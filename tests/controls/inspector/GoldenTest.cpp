// A few reviewed pictures, compared pixel for pixel: the expand buttons (the plus/minus box and the
// Office pictures over a coloured margin) and a drawn scroll bar, in golden/.
#include "DrawingUtil.h"
#include "NxInspectorCommon.h"
#include "NxScrollControl.h"
#include "NxSharedDraw.h"
#include "Golden.h"
#include "Resources.h"

#include <gtest/gtest.h>

TEST(InspectorGolden, ExpandButtons) {
  // Six cells of 14 pixels, one picture in each: four drawn boxes at x = 2, 16, 30 and 44, then
  // two bitmaps at 58 and 72.
  auto b = Filled(6 * 14, 14, TColor(0xFCFCFA));
  DrawExpandingButton(b->Canvas(), TPoint{2, 2}, true, clBtnFace, false);
  DrawExpandingButton(b->Canvas(), TPoint{16, 2}, false, clBtnFace, false);
  DrawExpandingButton(b->Canvas(), TPoint{30, 2}, false, clBtnFace, true);
  // A black margin turns the box's colours around, so it gets a cell of its own.
  DrawExpandingButton(b->Canvas(), TPoint{44, 2}, true, clBlack, false);
  // Stops here with a clear failure if the pictures are not linked into the test program.
  ASSERT_NE(FindResource("OFFICE2003COLLAPSE", "BITMAP"), nullptr);
  for (int i = 0; i < 2; ++i) {
    TBitmap pic;
    pic.LoadFromResourceName(i ? "OFFICE2003EXPAND" : "OFFICE2003COLLAPSE");
    ASSERT_EQ(pic.Width(), 9);
    ASSERT_TRUE(HasAlphaChannel(&pic));
    DrawGraphicAlpha(b->Canvas(), 58 + i * 14, 2, &pic);
  }
  ExpectGolden(b.get(), "expand_buttons");
}

TEST(InspectorGolden, DrawnScrollBar) {
  auto b = Filled(3 * 20, 100, clWhite);
  // No range at all, then the start of a range with the forward button pressed, then its end.
  struct Case {
    Integer max, position, pressed;
  } cases[] = {{0, 0, 0}, {12, 0, TNxVertScrollBar::stPressed}, {12, 12, 0}};
  for (int i = 0; i < 3; ++i) {
    TNxVertScrollBar bar(nullptr, b->Canvas());
    // 96 is the bar's length, which leaves 2 of the 100 rows free at either end.
    bar.SetBounds(i * 20 + 2, 2, 96, GetSystemMetrics(SM_CXVSCROLL));
    bar.SetMax(cases[i].max);
    bar.SetPageSize(20);
    // Set after the maximum, so that 12 is already within the range.
    bar.SetPosition(cases[i].position);
    bar.SetForwardButtonState(cases[i].pressed);
    bar.Paint();
  }
  ExpectGolden(b.get(), "scroll_bars");
}
