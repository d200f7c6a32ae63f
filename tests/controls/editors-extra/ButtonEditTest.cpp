// The button edit: one default ellipsis button when made in code, exactly the streamed buttons when
// read from a layout, its click reported, the style values it offers, and its registration.
#include "cxButtonEdit.h"

#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "cxTextEdit.h"

namespace {

class CxButtonEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxButtonEdit();
    Form = NewForm(400, 200);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxButtonEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TcxButtonEdit* Edit(int y = 10) {
    auto* e = new TcxButtonEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 200, 21);
    Pump();
    return e;
  }
  TForm* Form = nullptr;
};

TEST_F(CxButtonEditTest, ANewEditorHasOneDefaultEllipsisButton) {
  TcxButtonEdit* e = Edit();
  ASSERT_EQ(e->Properties()->Buttons()->Count(), 1);
  TcxEditButton* b = e->Properties()->Buttons()->Items(0);
  EXPECT_EQ(b->Kind(), bkEllipsis);
  EXPECT_TRUE(b->Default());
  ASSERT_EQ(e->ViewInfo()->ButtonCount(), 1);
  // Ctrl+Enter clicks the default button.
  Integer clicked = -1;
  e->Properties()->OnButtonClick = TcxEditButtonClickEvent([&](TObject*, Integer AIndex) { clicked = AIndex; });
  e->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_RETURN);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(clicked, 0);
  // The three button style values are the button edit's to set.
  EXPECT_FALSE(e->HiddenStyleValues() & (1 << svButtonStyle));
  EXPECT_FALSE(e->HiddenStyleValues() & (1 << svButtonTransparency));
  EXPECT_FALSE(e->HiddenStyleValues() & (1 << svGradientButtons));
  EXPECT_TRUE(e->HiddenStyleValues() & (1 << svGradient));
  Review(e, "button-edit");
}

// The streamed buttons replace the constructor's button instead of joining it.
TEST_F(CxButtonEditTest, TheFirstButtonsStyleGivesTheLookAndFeelKind) {
  TcxButtonEdit* e = Edit();
  const struct {
    TcxEditButtonStyle Style;
    TcxLookAndFeelKind Kind;
  } cases[] = {{btsOffice11, lfOffice11}, {btsSimple, lfFlat}, {btsHotFlat, lfFlat},
               {btsUltraFlat, lfUltraFlat}, {bts3D, lfStandard}};
  for (const auto& c : cases) {
    e->Style()->SetButtonStyle(c.Style);
    Pump();
    EXPECT_EQ(FirstButtonLookAndFeelKind(e), c.Kind) << c.Style;
  }
  e->Properties()->Buttons()->Items(0)->SetVisible(false);
  Pump();
  EXPECT_EQ(FirstButtonLookAndFeelKind(e), lfStandard);  // no button shows
}

TEST_F(CxButtonEditTest, ALayoutWithTwoButtonsKeepsExactlyThose) {
  TcxButtonEdit* e = Edit();
  ReadComponentFromText("object Browse: TcxButtonEdit\n"
                        "  Properties.Buttons = <\n"
                        "    item\n      Kind = bkDown\n    end\n"
                        "    item\n      Kind = bkText\n      Caption = 'Go'\n    end>\n"
                        "end\n",
                        e);
  Pump();
  ASSERT_EQ(e->Properties()->Buttons()->Count(), 2);
  EXPECT_EQ(e->Properties()->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(e->Properties()->Buttons()->Items(1)->Kind(), bkText);
  EXPECT_TRUE(e->ButtonsCleared());
  // A layout without buttons leaves none; a later read leaves the buttons alone.
  TcxButtonEdit* plain = Edit(40);
  ReadComponentFromText("object Plain: TcxButtonEdit\n  Text = 'a'\nend\n", plain);
  EXPECT_EQ(plain->Properties()->Buttons()->Count(), 0);
  plain->Properties()->Buttons()->Add();
  ReadComponentFromText("object Plain: TcxButtonEdit\n  Text = 'b'\nend\n", plain);
  EXPECT_EQ(plain->Properties()->Buttons()->Count(), 1);
}

// An in-place editor activated by a press that was let go before it came keeps no button pressed
// and no hold on the mouse.
TEST_F(CxButtonEditTest, AnActivationByAPressAlreadyLetGoLeavesTheButtonUp) {
  auto* e = new TcxButtonEdit(Form, true);
  e->AfterConstruction();
  e->SetParent(Form);
  e->SetBounds(10, 40, 200, 21);
  Pump();
  const TRect b = e->ViewInfo()->Button(0)->Bounds;
  TcxCustomEditData* data = nullptr;
  e->ActivateByMouse(TShiftState{ssLeft}, 10 + (b.left + b.right) / 2, 40 + (b.top + b.bottom) / 2, data);
  Pump();
  delete data;
  EXPECT_NE(GetCapture(), e->Handle());
  EXPECT_NE(e->ViewInfo()->Button(0)->Data.State, ebsPressed);
  EXPECT_EQ(e->ViewInfo()->PressedButton, -1);
}

TEST_F(CxButtonEditTest, Registration) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxButtonEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  FinalizecxButtonEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxButtonEditProperties::StaticClass()), 0);
  InitializecxButtonEdit();
  InitializecxButtonEdit();  // once however often
  EXPECT_GE(EditPropertiesRegistry()->IndexOfClass(TcxButtonEditProperties::StaticClass()), 0);
}

}  // namespace
