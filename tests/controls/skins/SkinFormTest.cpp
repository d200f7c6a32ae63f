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
  EXPECT_NE(FormController(F), nullptr);
  RECT W;
  GetWindowRect(F->Handle(), &W);
  SaveScreen(TRect{W.left - 5, W.top - 5, W.right + 5, W.bottom + 5}, "skin-form");
}
