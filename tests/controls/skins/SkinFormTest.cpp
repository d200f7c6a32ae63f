// Skinned forms and controls on the headless display.
#include "SkinFormFixture.h"

TEST_F(TSkinFormTest, SampleFormPicture) {
  MakeController();
  TForm* F = NewForm(20, 20, 400, 300);
  auto* B1 = Add<TButton>(F, 20, 20, 90, 25, "&Convert");
  auto* B2 = Add<TButton>(F, 120, 20, 90, 25, "Disabled");
  B2->SetEnabled(false);
  auto* P1 = Add<TPanel>(F, 20, 60, 160, 80, "Panel");
  auto* P2 = Add<TPanel>(F, 200, 60, 160, 80, "Black");
  P2->SetParentBackground(false);
  P2->SetColor(clBlack);
  (void)B1;
  (void)P1;
  ShowAndPaint(F);
  // With a range of 0 to 100 and a page of 30, the furthest position is 100 - 30 + 1 = 71, so
  // position 20 leaves room on both sides of the thumb.
  SCROLLINFO SI{sizeof(SI), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 30, 20, 0};
  SetScrollInfo(F->Handle(), SB_VERT, &SI, TRUE);
  SetScrollInfo(F->Handle(), SB_HORZ, &SI, TRUE);
  ShowScrollBar(F->Handle(), SB_BOTH, TRUE);
  TForm* Tool = NewForm(440, 20, 200, 120, "Tool window");
  Tool->SetBorderStyle(bsToolWindow);
  ShowAndPaint(Tool);
  // WM_NCACTIVATE with FALSE asks the frame for its inactive look without moving the activation.
  SendMessage(Tool->Handle(), WM_NCACTIVATE, FALSE, 0);
  Pump();
  EXPECT_NE(FormController(F), nullptr);
  SaveScreen(TRect{10, 10, 650, 330}, "skin-form");
}
