#include "TextEditTestUtil.h"
#include "cxDropDownEdit.h"
#include "cxMaskEdit.h"
#include "cxMemo.h"

namespace {

class MaskEditTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    edit = Add<TcxMaskEdit>(10, 10);
    Pump();
  }
  void TearDown() override {
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  TcxMaskEdit* edit = nullptr;
};

TEST_F(MaskEditTest, BlankMaskBehavesAsTheTextEditor) {
  for (const char* mask : {"", "   ", "\t"}) {
    edit->Properties()->SetEditMask(mask);
    EXPECT_FALSE(edit->Properties()->IsMasked()) << "[" << mask << "]";
    edit->Properties()->SetMaxLength(4);
    EXPECT_EQ(edit->Properties()->MaxLength(), 4);
    edit->SetEditValue(Variant(""));
    Focus(edit);
    Type("abcdef");
    EXPECT_EQ(edit->Text(), "abcd") << "typing keeps to MaxLength as in the text editor";
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), "abcd");
    edit->Properties()->SetMaxLength(0);
  }
}

TEST_F(MaskEditTest, AMaskMakesMaxLengthReadZero) {
  edit->Properties()->SetMaxLength(6);
  edit->Properties()->SetEditMask("!99/99/00;1;_");
  EXPECT_TRUE(edit->Properties()->IsMasked());
  EXPECT_EQ(edit->Properties()->MaxLength(), 0);
  edit->Properties()->SetMaxLength(9);
  EXPECT_EQ(edit->Properties()->MaxLength(), 0);
}

TEST_F(MaskEditTest, KindSwitchesClearTheMaskOnlyAcrossSyntaxes) {
  auto* p = edit->Properties();
  struct Case {
    TcxEditMaskKind from;
    const char* fromMask;
    TcxEditMaskKind to;
    const char* newMask;  // set in the same update, or null
    const char* expected;
  };
  const Case cases[] = {
      {emkStandard, "000", emkRegExpr, nullptr, ""},
      {emkStandard, "000", emkRegExpr, "\\d+", "\\d+"},
      {emkRegExpr, "\\d+", emkRegExprEx, nullptr, "\\d+"},
      {emkRegExprEx, "\\d+", emkStandard, nullptr, ""},
  };
  for (const Case& c : cases) {
    p->SetMaskKind(c.from);
    p->SetEditMask(c.fromMask);
    p->BeginUpdate();
    p->SetMaskKind(c.to);
    if (c.newMask) p->SetEditMask(c.newMask);
    p->EndUpdate();
    EXPECT_EQ(p->EditMask(), c.expected) << c.from << " to " << c.to;
    EXPECT_EQ(edit->ModeKind(), c.to);
  }
}

TEST_F(MaskEditTest, UpperCaseForcesCaseInsensitive) {
  auto* p = edit->Properties();
  p->SetCaseInsensitive(false);
  EXPECT_FALSE(p->CaseInsensitive());
  p->SetCharCase(ecUpperCase);
  EXPECT_TRUE(p->CaseInsensitive());
  p->SetCaseInsensitive(false);
  EXPECT_TRUE(p->CaseInsensitive()) << "stays while the case is forced";
  p->SetCharCase(ecNormal);
  p->SetCaseInsensitive(false);
  EXPECT_FALSE(p->CaseInsensitive());
}

TEST_F(MaskEditTest, FilterEditorOfARegularExpressionMaskUsesTheExtendedKind) {
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxMaskEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxMaskEdit::StaticClass());
  TcxMaskEditProperties source(nullptr), target(nullptr);
  source.SetMaskKind(emkRegExpr);
  source.SetEditMask("[a-z]+");
  helper->InitializeFilterProperties(&target, &source, false);
  EXPECT_EQ(target.MaskKind(), emkRegExprEx);
  EXPECT_FALSE(target.AutoSelect()) << "a masked filter editor does not select all";
  struct Case {
    TcxValueTypeClass type;
    bool extended;
    unsigned long long bits;
  };
  for (const Case c : {Case{nullptr, false, 0x67E}, Case{TcxStringValueType::Class(), false, 0x7FE},
                       Case{nullptr, true, 0x7E7E}}) {
    TcxFilterOperators ops;
    helper->FilterOperators(c.type, ops, c.extended);
    EXPECT_EQ(ops.to_ullong(), c.bits);
  }
}

// Every editor unit registers its kind with its text at start-up and takes it back at shutdown.
TEST(EditorUnitsTest, RegistryHoldsTheTextsWhileTheUnitsRun) {
  struct Unit {
    void (*init)();
    void (*fini)();
    TClass properties;
    const char* text;
  };
  const Unit units[] = {
      {InitializecxTextEdit, FinalizecxTextEdit, TcxTextEditProperties::StaticClass(),
       "TextEdit|Represents a single line text editor"},
      {InitializecxMaskEdit, FinalizecxMaskEdit, TcxMaskEditProperties::StaticClass(),
       "MaskEdit|Represents a generic masked edit control."},
      {InitializecxMemo, FinalizecxMemo, TcxMemoProperties::StaticClass(),
       "Memo|Represents an edit control that allows editing memo data"},
      {InitializecxDropDownEdit, FinalizecxDropDownEdit, TcxComboBoxProperties::StaticClass(),
       "ComboBox|Represents the combo box editor"},
  };
  for (const Unit& u : units) u.init();
  for (const Unit& u : units) {
    const Integer index = EditPropertiesRegistry()->IndexOfClass(u.properties);
    ASSERT_GE(index, 0) << u.text;
    EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index), u.text);
    EXPECT_NE(FilterEditsController()->FindHelper(u.properties), nullptr) << u.text;
  }
  for (const Unit& u : units) u.fini();
  for (const Unit& u : units) EXPECT_EQ(EditPropertiesRegistry()->IndexOfClass(u.properties), -1) << u.text;
  EXPECT_FALSE(FilterEditsControllerExists());
}

}  // namespace
