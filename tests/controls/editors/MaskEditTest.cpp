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

// The clip editor's time fields: digits fill the placeholders, the literals are stepped over.
class TimeMaskEditTest : public MaskEditTest {
public:
  void SetUp() override {
    MaskEditTest::SetUp();
    edit->Properties()->SetEditMask("!00:00:00.000;1;_");
    edit->SetEditValue(Variant(""));
    Focus(edit);
    Key(VK_HOME);
  }
  String Shown() { return Inner(edit)->Text(); }
};

TEST_F(TimeMaskEditTest, DigitsFillThePlaceholdersAndSkipTheLiterals) {
  EXPECT_EQ(Shown(), "__:__:__.___") << "focused, the blanks and literals show";
  EXPECT_EQ(edit->SelLength(), 1) << "the caret is a one-character selection";
  struct Step {
    const char* typed;
    const char* shown;
    Integer caret;
  };
  const Step steps[] = {
      {"0", "0_:__:__.___", 1},
      {"1", "01:__:__.___", 3},  // the colon is stepped over
      {"x", "01:__:__.___", 3},  // a letter is refused by a digit place
      {"23", "01:23:__.___", 6},
      {":", "01:23:__.___", 6},  // a typed literal does not count as a digit
      {"4", "01:23:4_.___", 7},
      {"5678", "01:23:45.678", 12},
      {"9", "01:23:45.678", 12},  // nothing to type over at the end
  };
  for (const Step& s : steps) {
    Type(s.typed);
    EXPECT_EQ(Shown(), s.shown) << s.typed;
    EXPECT_EQ(edit->SelStart(), s.caret) << s.typed;
  }
}

TEST_F(TimeMaskEditTest, CursorKeysAndErasingKeepTheLiterals) {
  Type("0123");
  EXPECT_EQ(edit->SelStart(), 6);
  Key(VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 4) << "left crosses the colon onto the digit before it";
  Key(VK_BACK);
  EXPECT_EQ(Shown(), "01:_3:__.___");
  EXPECT_EQ(edit->SelStart(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 1);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "0_:_3:__.___");
  Key(VK_RIGHT);
  EXPECT_EQ(edit->SelStart(), 3);
  Key(VK_END);
  EXPECT_EQ(edit->SelStart(), 12);
  Key(VK_HOME);
  EXPECT_EQ(edit->SelStart(), 0);
  // A selection over literals blanks only the placeholders.
  edit->SelectRange(1, 4);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "0_:__:__.___");
}

TEST_F(TimeMaskEditTest, ValidationRefusesAnIncompleteTimeAndTakesACompleteOne) {
  Type("0123");
  EXPECT_FALSE(edit->ValidateEdit(false)) << "a partly typed time is invalid";
  String error;
  try {
    edit->ValidateEdit(true);
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "The edit value is invalid");
  EXPECT_EQ(Shown(), "01:23:__.___") << "the refused text stays for mending";
  // A validation handler sees the mask's verdict and may settle it.
  bool seen = false;
  edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool& Error) {
    seen = Error;
    Error = false;
  };
  EXPECT_TRUE(edit->ValidateEdit(false));
  EXPECT_TRUE(seen);
  edit->Properties()->OnValidate = nullptr;
  Key(VK_HOME);
  Type("0123");
  Type("45678");
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(edit->EditValue()), "01:23:45.678") << "the mask keeps its literals in the value";
  edit->Properties()->SetIgnoreMaskBlank(true);
  Key(VK_HOME);
  edit->SelectRange(0, 12);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "__:__:__.___");
  EXPECT_TRUE(edit->ValidateEdit(false)) << "an entirely blank time passes when blanks are ignored";
}

TEST_F(TimeMaskEditTest, UnfocusedTheBlanksShowOnlyWhenAsked) {
  Type("0123");
  edit->Properties()->SetIgnoreMaskBlank(true);
  edit->Properties()->OnValidate = [](TObject*, Variant&, String&, bool& Error) { Error = false; };
  Focus(other);
  EXPECT_EQ(Shown(), "01:23:  .   ") << "the value, blanks as spaces";
  edit->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  EXPECT_EQ(Shown(), "01:23:__.___");
  Focus(edit);
  EXPECT_EQ(Shown(), "01:23:__.___");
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
