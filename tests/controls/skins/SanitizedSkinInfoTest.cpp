// Built with the address sanitizer over the skin engine's own sources: binding a skin that lacks
// many elements, and a skinned form closed by its close button, touch no freed memory and leak nothing.
#include "SkinDrawingUtil.h"
#include "dxSkinsForm.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

using TSanitizedSkinTest = TSkinTest;

TEST_F(TSanitizedSkinTest, BareSkinBindsOnceWithoutNesting) {
  auto* Skin = new TdxSkin("Bare");
  Skin->AddGroup("Common")->AddElement("Header");
  TdxSkinInfo Info(Skin);
  EXPECT_EQ(Info.MaxBindDepth(), 1);
  for (int O = 0; O < 2; ++O)
    for (int P = 1; P < 6; ++P) {
      ASSERT_NE(Info.ScrollBarElements(O, P), nullptr);
      EXPECT_NE(Info.ScrollBarElements(O, P)->Element, nullptr);
    }
  // A change of the skin rebinds; the part infos are replaced whole and still point into the skin.
  Skin->GetGroupByName("Common")->GetElementByName("Header")->SetColor(clRed);
  EXPECT_EQ(Info.ScrollBarElements(1, 3)->Element, Info.Element(sbeScrollThumbHorz));
  TSheet Sheet(20, 20);
  Info.ScrollBarElements(1, 3)->Element->PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 20, 20});
  EXPECT_EQ(Sheet.At(10, 10), RGB(255, 0, 0));
}

// Releasing the pressed close button closes the form; a form whose window goes while the close is
// handled takes its controller with it in the middle of that handling.
TEST_F(TSanitizedSkinTest, CloseThatDestroysTheWindowFreesTheControllerSafely) {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinControlGroup* Form = Skin->AddGroup("Form");
  Form->AddElement("FormCaption")->SetColor(clNavy);
  Form->AddElement("FormContent")->SetColor(clWhite);
  RegisterSkin(Skin);
  InitializedxSkinsForm();
  {
    TdxSkinController Controller(nullptr);
    Controller.SetSkinName("TestSkin");
    TForm* F = CreateForm<TForm>(nullptr);
    F->SetPosition(poDesigned);
    F->SetBounds(20, 20, 300, 200);
    F->SetOnClose([F](TObject*, TCloseAction&) { F->DestroyHandle(); });
    F->Show();
    for (int I = 0; I < 3; ++I) Application->ProcessMessages();
    auto* Controller0 = dynamic_cast<TdxSkinFormController*>(FindWinController(F->Handle()));
    ASSERT_NE(Controller0, nullptr);
    ASSERT_TRUE(Controller0->IsSkinActive());
    TRect Close = Controller0->NonClientInfo()->ButtonRects[sfbClose];
    RECT W;
    GetWindowRect(F->Handle(), &W);
    int X = W.left + (Close.left + Close.right) / 2, Y = W.top + (Close.top + Close.bottom) / 2;
    FDisplay.MoveMouse(X, Y);
    FDisplay.Press();
    for (int I = 0; I < 3; ++I) Application->ProcessMessages();
    FDisplay.Release();
    for (int I = 0; I < 3; ++I) Application->ProcessMessages();
    EXPECT_FALSE(F->HandleAllocated());
    EXPECT_EQ(FindWinControllerByControl(F), nullptr);
    delete F;
  }
  FinalizedxSkinsForm();
}
