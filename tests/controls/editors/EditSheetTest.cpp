// Editors of the test kind with buttons of each kind in each button style, focused, hot, disabled
// and with transparent buttons, in the four built-in looks and a skin: written to
// $VC_REVIEW_DIR/editors-<look>.png for review, and checked for what differs by state.
#include "cxEdit.h"

#include "EditorsTestUtil.h"
#include "dxSkinsUnits.h"

namespace {

class TSheetEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
};

class EditSheetTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;  // the editor unit brings its own
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
};

TEST_F(EditSheetTest, ButtonsInEveryLookAndState) {
  TBitmap glyph(12, 12);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->FillRect(TRect{3, 3, 9, 9});
  glyph.SetTransparentColor(clFuchsia);
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } Looks[] = {{"flat", lfFlat, ""},
               {"standard", lfStandard, ""},
               {"ultraflat", lfUltraFlat, ""},
               {"office11", lfOffice11, ""},
               {"office2007blue", lfOffice11, "Office2007Blue"}};
  const TcxEditButtonStyle Styles[] = {btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11};
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(640, 360);
    F->SetColor(clBtnFace);
    auto Make = [&](int X, int Y, TcxEditButtonStyle S) {
      auto* E = new TSheetEdit(F);
      E->AfterConstruction();
      E->SetParent(F);
      E->SetAutoSize(false);  // the base kind has no text to size by
      E->SetBounds(X, Y, 200, 21);
      E->Style()->LookAndFeel()->SetKind(L.Kind);
      if (*L.Skin) E->Style()->LookAndFeel()->SetSkinName(L.Skin);
      E->Style()->SetButtonStyle(S);
      TcxEditButtons* B = E->Properties()->Buttons();
      B->Add()->SetKind(bkEllipsis);
      B->Add()->SetKind(bkDown);
      TcxEditButton* G = B->Add();
      G->SetKind(bkGlyph);
      G->SetGlyph(&glyph);
      TcxEditButton* T = B->Add();
      T->SetKind(bkText);
      T->SetCaption("&Open");
      return E;
    };
    // One column per button style; rows: normal, focused, hot, disabled, transparent buttons.
    std::vector<TSheetEdit*> Focused, Hot, Disabled;
    for (int I = 0; I < 7; ++I) {
      const int X = 8 + (I % 3) * 210, Y = 8 + (I / 3) * 106;
      Make(X, Y, Styles[I]);
      Hot.push_back(Make(X, Y + 26, Styles[I]));
      TSheetEdit* D = Make(X, Y + 52, Styles[I]);
      D->SetEnabled(false);
      Disabled.push_back(D);
      TSheetEdit* T = Make(X, Y + 78, Styles[I]);
      T->Style()->SetButtonTransparency(ebtAlways);
    }
    Pump();
    Hot[6]->SetFocus();
    Pump();
    MoveTo(Hot[4], 100, 10);
    Pump();
    Review(F, (String("editors-") + L.Name).c_str());
    EXPECT_TRUE(Hot[6]->ViewInfo()->ContainerState & csActive);
    EXPECT_TRUE(Hot[4]->ViewInfo()->ContainerState & csHotTrack);
    for (TSheetEdit* D : Disabled) {
      ASSERT_EQ(D->ViewInfo()->ButtonCount(), 4);
      EXPECT_EQ(D->ViewInfo()->Button(0)->Data.State, ebsDisabled);
    }
  }
}

}  // namespace
