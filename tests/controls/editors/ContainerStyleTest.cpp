/*
 * These tests pin down where a container's style values come from. A focused, disabled or hot
 * style answers with its own assigned value or falls back on the normal style, a style controller
 * or the look. They set a value at one level, read it back at another, and check the
 * assigned-value bits to tell a value given from one merely inherited. The later tests carry fonts
 * through form text and back, scale them, and free a controller still in use.
 */
#include "cxContainer.h"
#include "cxTextEdit.h"
#include "cxCheckBox.h"

#include "EditorsTestUtil.h"
#include "Streaming.h"

namespace {

class ContainerStyleTest : public TEditorsTest {
public:
  // Without a parent the container gets a form of its own; tests that compare several containers
  // pass one form in.
  TcxContainer* NewContainer(TWinControl* Parent = nullptr) {
    if (!Parent) Parent = NewForm();
    auto* C = Add<TcxContainer>(Parent, 10, 10, 120, 60);
    return C;
  }
  // Counts change signals through Count. The test framework builds a new fixture for each test, so
  // it starts at zero every time.
  int Signals = 0;
  void Count(TObject*) { ++Signals; }
};

// Walks every normal border with hot tracking on and then off. With cbsNone and hot tracking on,
// the focused and hot styles must answer cbsFlat and the disabled one cbsNone; with it off, all
// three answer cbsNone.
TEST_F(ContainerStyleTest, StateStylesTakeTheirDefaultBorderFromTheNormalStyle) {
  // Rows: focused, disabled, hot; columns: the normal style's border; with and without HotTrack.
  const TcxContainerBorderStyle HotTracked[3][7] = {
      {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
      {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
      {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11}};
  // One container serves all the combinations and its state styles are never given a border, so
  // each answer has to be derived again from the normal style's present values.
  TcxContainer* C = NewContainer();
  for (bool Hot : {true, false})
    for (int B = cbsNone; B <= cbsOffice11; ++B) {
      C->Style()->SetHotTrack(Hot);
      C->Style()->SetBorderStyle(static_cast<TcxContainerBorderStyle>(B));
      // State - 1 picks the table row, so the rows must stay in the order of these indices, with
      // the normal style's index just before them.
      for (Byte State : {csFocusedIndex, csDisabledIndex, csHotIndex}) {
        // Without hot tracking the focused and hot styles keep the normal border; the disabled one
        // follows its row either way.
        const TcxContainerBorderStyle Want =
            Hot || State == csDisabledIndex ? HotTracked[State - 1][B] : static_cast<TcxContainerBorderStyle>(B);
        EXPECT_EQ(C->Styles()->StyleOf(State)->BorderStyle(), Want)
            << "hot " << Hot << " border " << B << " state " << int(State);
      }
    }
}

TEST_F(ContainerStyleTest, AFreshContainersBorderFollowsItsLookAndFeel) {
  struct Case {
    TcxLookAndFeelKind Kind;
    TcxContainerBorderStyle Border;
  } Cases[] = {{lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
  TForm* F = NewForm();
  for (const Case& K : Cases) {
    TcxContainer* C = NewContainer(F);
    C->Style()->LookAndFeel()->SetKind(K.Kind);
    EXPECT_EQ(C->Style()->BorderStyle(), K.Border) << K.Kind;
    // The border is worked out from the look, so neither changing the kind nor reading the border
    // may mark it as assigned.
    EXPECT_EQ(C->Style()->AssignedValues() & StyleValueBit(csvBorderStyle), 0u);
  }
}

// Text and border colour are the exceptions to following the normal style: red and blue set there
// do not show through the disabled style, while the focused style does turn red.
TEST_F(ContainerStyleTest, TheDisabledStyleReadsButtonShadowUntilAssigned) {
  TcxContainer* C = NewContainer();
  C->Style()->SetTextColor(clRed);
  C->Style()->SetBorderColor(clBlue);
  EXPECT_EQ(C->StyleDisabled()->TextColor(), clBtnShadow);
  EXPECT_EQ(C->StyleDisabled()->BorderColor(), clBtnShadow);
  EXPECT_EQ(C->StyleFocused()->TextColor(), clRed);  // other states follow the normal style
  C->StyleDisabled()->SetTextColor(clGreen);
  EXPECT_EQ(C->StyleDisabled()->TextColor(), clGreen);
}

// Edges, font and shadow exist once per container. Setting one through the focused style stores it
// in the normal style, from where the other states read it too.
TEST_F(ContainerStyleTest, NormalOnlyValuesSetOnAStateStyleLandInTheNormalStyle) {
  TcxContainer* C = NewContainer();
  TFont Big;
  Big.SetSize(20);
  C->StyleFocused()->SetEdges(TcxBorders{bLeft});
  C->StyleFocused()->SetFont(&Big);
  C->StyleFocused()->SetShadow(true);
  const TcxContainerStyleValues Moved = StyleValueBit(csvEdges) | StyleValueBit(csvFont) | StyleValueBit(csvShadow);
  // Comparing with the whole mask demands all three bits; a plain truth test would pass with just
  // one of them moved.
  EXPECT_EQ(C->Style()->AssignedValues() & Moved, Moved);
  EXPECT_EQ(C->StyleFocused()->AssignedValues() & Moved, 0u);
  EXPECT_EQ(C->Style()->Edges(), TcxBorders{bLeft});
  EXPECT_EQ(C->Style()->Font()->Size(), 20);
  // Set through the focused style and read through the hot one, which shows that the value is
  // shared.
  EXPECT_TRUE(C->StyleHot()->Shadow());
}

TEST_F(ContainerStyleTest, ContainersSharingAControllerTakeItsValuesUnlessTheirOwn) {
  TForm* F = NewForm();
  auto* Ctl = new TcxStyleController(F);
  TcxContainer* A = NewContainer(F);
  TcxContainer* B = NewContainer(F);
  A->Style()->SetStyleController(Ctl);
  B->Style()->SetStyleController(Ctl);
  // Given before the controller's colour changes, so the later change must pass B by and reach
  // only A.
  B->Style()->SetColor(clYellow);
  Ctl->NormalStyle()->SetColor(clAqua);
  EXPECT_EQ(A->Style()->Color(), clAqua);
  EXPECT_EQ(A->Color(), clAqua);
  EXPECT_EQ(B->Style()->Color(), clYellow);
  EXPECT_EQ(B->Color(), clYellow);
  // The controller's disabled style answers for the containers' disabled styles.
  Ctl->StyleOf(csDisabledIndex)->SetBorderColor(clMaroon);
  // Without the controller's value this would read clBtnShadow, the disabled style's default.
  EXPECT_EQ(A->StyleDisabled()->BorderColor(), clMaroon);
  // Two containers make two listeners; their state styles add none of their own.
  EXPECT_EQ(Ctl->ListenerCount(), 2);
}

TEST_F(ContainerStyleTest, AControllerCycleIsRefused) {
  auto A = std::make_unique<TcxStyleController>(nullptr);
  auto B = std::make_unique<TcxStyleController>(nullptr);
  auto C = std::make_unique<TcxStyleController>(nullptr);
  auto Other = std::make_unique<TcxStyleController>(nullptr);
  // A starts with a controller so that a refused change, which keeps Other, can be told from one
  // that clears it. The chain is then C to B to A to Other.
  A->NormalStyle()->SetStyleController(Other.get());
  B->NormalStyle()->SetStyleController(A.get());
  C->NormalStyle()->SetStyleController(B.get());
  // A directly to B (which uses A), and through C; the previous controller stays.
  A->NormalStyle()->SetStyleController(B.get());
  EXPECT_EQ(A->NormalStyle()->StyleController(), Other.get());
  A->NormalStyle()->SetStyleController(C.get());
  EXPECT_EQ(A->NormalStyle()->StyleController(), Other.get());
  // A controller using itself is the shortest cycle.
  A->NormalStyle()->SetStyleController(A.get());
  EXPECT_EQ(A->NormalStyle()->StyleController(), Other.get());
}

TEST_F(ContainerStyleTest, ChangesSignalOncePerLockAndNotForEqualValues) {
  // A set of styles can stand without an owner; the handler alone reports its changes.
  TcxContainerStyles Styles(nullptr, ContainerStyleClass());
  Styles.SetChangeHandler(TNotifyEvent(this, &ContainerStyleTest::Count));
  TcxContainerStyle* S = Styles.NormalStyle();
  S->SetColor(clRed);
  EXPECT_EQ(Signals, 1);
  // An equal value is dropped without a signal, as is the second cbsSingle below, so four calls
  // bring the count only to two.
  S->SetColor(clRed);
  S->SetBorderStyle(cbsSingle);
  S->SetBorderStyle(cbsSingle);
  EXPECT_EQ(Signals, 2);
  S->LockChanges();
  // Ten different colours, so none is dropped as equal to the one before. The lock holds them back
  // and the unlock sends a single signal for them all.
  for (int I = 0; I < 10; ++I) S->SetBorderColor(static_cast<TColor>(I + 1));
  EXPECT_EQ(Signals, 2);
  S->UnlockChanges();
  EXPECT_EQ(Signals, 3);
  S->UnlockChanges();  // never below zero
  S->SetTextColor(clBlue);
  EXPECT_EQ(Signals, 4);
}

TEST_F(ContainerStyleTest, ValueNames) {
  TcxContainerStyles Styles(nullptr, ContainerStyleClass());
  TcxContainerStyle* S = Styles.NormalStyle();
  // Starts at a value no name has, so a successful search must have written the index.
  TcxContainerStyleValue Index = -1;
  EXPECT_TRUE(S->FindStyleValue("bordercolor", Index));
  EXPECT_EQ(Index, csvBorderColor);
  EXPECT_TRUE(S->FindStyleValue("TRANSPARENTBORDER", Index));
  EXPECT_EQ(Index, csvTransparentBorder);
  EXPECT_FALSE(S->FindStyleValue("Caption", Index));
  // Starts filled, to show that a failed lookup empties the string and doesn't leave it alone.
  // Index 9 is the last with a name, 10 the first without.
  String Name = "x";
  EXPECT_FALSE(S->StyleValueName(10, Name));
  EXPECT_EQ(Name, "");
  EXPECT_TRUE(S->StyleValueName(9, Name));
  EXPECT_EQ(Name, "TransparentBorder");
  EXPECT_FALSE(S->IsOfferedInStateStyle("Edges"));
  EXPECT_TRUE(S->IsOfferedInStateStyle("BorderColor"));
  EXPECT_FALSE(S->IsOfferedInStateStyle("LookAndFeel"));
}

TEST_F(ContainerStyleTest, ALayoutWithAnAssignedFontKeepsIt) {
  // The reader makes components from the class names in the text, so the classes have to be
  // registered first.
  RegisterClasses({TcxContainer::StaticClass(), TcxStyleController::StaticClass()});
  TForm* F = NewForm();
  F->SetName("Host");
  ReadComponentFromText(R"(object Host: TForm
  object Ctl: TcxStyleController
  end
  object Box: TcxContainer
    Left = 8
    Top = 8
    Width = 100
    Height = 40
    Style.Font.Name = 'Verdana'
    Style.Font.Size = 14
    Style.StyleController = Ctl
    Style.IsFontAssigned = True
  end
end
)",
                        F);
  auto* Box = dynamic_cast<TcxContainer*>(F->FindComponent("Box"));
  auto* Ctl = dynamic_cast<TcxStyleController*>(F->FindComponent("Ctl"));
  ASSERT_TRUE(Box && Ctl);
  TFont Other;
  Other.SetName("Tahoma");
  Other.SetSize(9);
  // Changed only after loading: the box must keep its stored 14 points against the controller's 9.
  Ctl->NormalStyle()->SetFont(&Other);
  EXPECT_TRUE(Box->Style()->AssignedValues() & StyleValueBit(csvFont));
  EXPECT_EQ(Box->Style()->Font()->Size(), 14);
  EXPECT_EQ(Box->Style()->Font()->Name(), "Verdana");
  // Without the stored font, the controller's font comes through.
  TcxContainer* Plain = NewContainer(F);
  Plain->Style()->SetStyleController(Ctl);
  EXPECT_EQ(Plain->Style()->Font()->Size(), 9);
}

// A font a layout gives the control, or its form's font, is the one it shows after loading, and
// its style shows the same.
TEST_F(ContainerStyleTest, ALayoutsFontOfTheControlOrItsFormSurvivesLoading) {
  RegisterClasses({TcxContainer::StaticClass(), TcxTextEdit::StaticClass(), TcxCheckBox::StaticClass()});
  const struct {
    const char* Name;
    const char* FormFont;
    const char* ControlFont;
    bool ParentFont;
  } cases[] = {
      {"the control's own font", "", "    Font.Name = 'Verdana'\n    Font.Height = -19\n    ParentFont = False\n", false},
      {"the form's font", "  Font.Name = 'Verdana'\n  Font.Height = -19\n", "", true},
  };
  // Each class is loaded both ways, as an editor may treat its font differently from a plain
  // container.
  for (const char* Class : {"TcxContainer", "TcxTextEdit", "TcxCheckBox"})
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(Class) + ", " + k.Name);
      TForm* F = NewForm();
      F->SetName("Host");
      ReadComponentFromText(std::string("object Host: TForm\n") + k.FormFont + "  object Box: " + Class +
                                "\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 24\n" + k.ControlFont +
                                "  end\nend\n",
                            F);
      auto* Box = dynamic_cast<TcxContainer*>(F->FindComponent("Box"));
      ASSERT_NE(Box, nullptr);
      Pump();
      EXPECT_EQ(Box->Font()->Name(), "Verdana");
      EXPECT_EQ(Box->Font()->Height(), -19);
      EXPECT_EQ(Box->ParentFont(), k.ParentFont);
      EXPECT_EQ(Box->Style()->Font()->Name(), "Verdana");
      EXPECT_EQ(Box->Style()->Font()->Height(), -19);
      // The style shows the font but doesn't own it: it came from the control or the form, so the
      // bit stays clear.
      EXPECT_FALSE(Box->Style()->AssignedValues() & StyleValueBit(csvFont));
    }
}

// A font the program gave an editor comes back from the layout it is written to.
TEST_F(ContainerStyleTest, AFontGivenToAnEditorComesBackFromItsLayout) {
  RegisterClasses({TcxTextEdit::StaticClass()});
  TForm* Form = NewForm();
  auto* Written = new TcxTextEdit(Form);
  Written->SetParent(Form);
  Written->SetName("Edit");
  Written->Font()->SetName("Verdana");
  Written->Font()->SetHeight(-17);
  // The written text holds the edit alone, so it is wrapped in a form object for the reader to
  // place it in Target.
  const String Text = "object Target: TForm\n" + WriteComponentToText(Written) + "end\n";
  TForm* Target = NewForm();
  ReadComponentFromText(Text, Target);
  auto* Read = dynamic_cast<TcxTextEdit*>(Target->FindComponent("Edit"));
  ASSERT_NE(Read, nullptr) << Text;
  Pump();
  EXPECT_EQ(Read->Font()->Name(), "Verdana") << Text;
  EXPECT_EQ(Read->Font()->Height(), -17) << Text;
  EXPECT_EQ(Read->Style()->Font()->Height(), -17) << Text;
}

TEST_F(ContainerStyleTest, AControllerScalesItsFontOnce) {
  auto Ctl = std::make_unique<TcxStyleController>(nullptr);
  TFont F;
  F.SetSize(10);
  Ctl->NormalStyle()->SetFont(&F);
  Ctl->ScaleFontOnce(3, 2);
  // The second call must do nothing: 10 points times 3/2 gives 15, and scaling again would go past
  // it.
  Ctl->ScaleFontOnce(3, 2);
  EXPECT_EQ(Ctl->NormalStyle()->Font()->Size(), 15);
  // A controller without its own font passes the call to its controller.
  auto User = std::make_unique<TcxStyleController>(nullptr);
  // User has no font and hands both calls to Base, which scales once: 10 times 2 gives 20, not 40.
  // User itself stays unmarked.
  auto Base = std::make_unique<TcxStyleController>(nullptr);
  Base->NormalStyle()->SetFont(&F);
  User->NormalStyle()->SetStyleController(Base.get());
  User->ScaleFontOnce(2, 1);
  User->ScaleFontOnce(2, 1);
  EXPECT_EQ(Base->NormalStyle()->Font()->Size(), 20);
  EXPECT_FALSE(User->ScaledOnce());
}

TEST_F(ContainerStyleTest, AFreedControllerSendsItsStylesToTheFallback) {
  TForm* F = NewForm();
  // Made without an owner, because the test deletes it itself while the container still uses it.
  auto* Ctl = new TcxStyleController(nullptr);
  TcxContainer* C = NewContainer(F);
  C->Style()->SetStyleController(Ctl);
  EXPECT_EQ(C->Style()->StyleController(), Ctl);
  // The fallback gets a colour different from the controller's, so the last check can tell which
  // of them answers after the delete.
  DefaultStyleController->NormalStyle()->SetColor(clTeal);
  Ctl->NormalStyle()->SetColor(clNavy);
  EXPECT_EQ(C->Style()->Color(), clNavy);
  delete Ctl;
  EXPECT_EQ(C->Style()->StyleController(), nullptr);  // the fallback reads as none
  EXPECT_EQ(C->Style()->EffectiveStyleController(), DefaultStyleController);
  EXPECT_EQ(C->Style()->Color(), clTeal);
}

}  // namespace
