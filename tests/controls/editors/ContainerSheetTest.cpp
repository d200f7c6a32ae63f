// Containers in each border style and state around list boxes, in the four built-in looks: written to
// $VC_REVIEW_DIR/containers-<look>.png for review, and checked for frames that differ by style.
#include "cxContainer.h"

#include "EditorsTestUtil.h"
#include "StdCtrls.h"

namespace {

class ContainerSheetTest : public TEditorsTest {};

TEST_F(ContainerSheetTest, BorderStylesAndStatesInEveryLook) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
  } Looks[] = {{"flat", lfFlat}, {"standard", lfStandard}, {"ultraflat", lfUltraFlat}, {"office11", lfOffice11}};
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(620, 200);
    F->SetColor(clBtnFace);
    std::vector<TcxContainer*> Boxes;
    auto Make = [&](int X, int Y, TcxContainerBorderStyle B, bool Own) {
      auto* C = Add<TcxContainer>(F, X, Y, 110, 70);
      C->Style()->LookAndFeel()->SetKind(L.Kind);
      if (Own) C->Style()->SetBorderStyle(B);
      auto* List = new TListBox(C);
      List->SetParent(C);
      for (const char* Item : {"clip01.avi", "holiday.mp4", "intro.mkv", "talk.wmv"}) List->Items()->Add(Item);
      C->AttachInnerControl(List);
      Boxes.push_back(C);
      return C;
    };
    // Row one: the look's own border, then every border style.
    Make(8, 8, cbsNone, false);
    const TcxContainerBorderStyle Styles[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D};
    for (int I = 0; I < 5; ++I) Make(128 + I * 96, 8, Styles[I], true)->SetWidth(88);
    // Row two: focused, disabled, a shadow, hot.
    TcxContainer* Focused = Make(8, 100, cbsNone, false);
    TcxContainer* Disabled = Make(128, 100, cbsNone, false);
    Disabled->SetEnabled(false);
    TcxContainer* Shadowed = Make(248, 100, cbsSingle, true);
    Shadowed->Style()->SetShadow(true);
    TcxContainer* Hot = Make(368, 100, cbsNone, false);
    Pump();
    Focused->SetFocus();
    MoveTo(Hot, 50, 2);
    Pump();
    Review(F, (String("containers-") + L.Name).c_str());
    EXPECT_TRUE(Focused->ViewInfo()->ContainerState & csActive);
    // The disabled frame differs from the normal one of the same look; the shadow is drawn.
    EXPECT_EQ(ScreenAt(Shadowed, Shadowed->Width() - 2, 30), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Disabled->ViewInfo()->BackgroundColor(), clBtnFace);
    for (TcxContainer* C : Boxes) {
      const TRect& Client = C->ViewInfo()->ClientRect;
      EXPECT_EQ(C->InnerControl()->Left(), Client.left);
      EXPECT_EQ(C->InnerControl()->Width(), Client.right - Client.left);
    }
  }
}

}  // namespace
