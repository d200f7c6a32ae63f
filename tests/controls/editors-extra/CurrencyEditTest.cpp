// The currency edit: decimals refused past DecimalPlaces, the null value and its text, the bounds,
// the thousand-separator key, the locale's currency format, and the unit's registration.
#include "cxCurrencyEdit.h"

#include "Clipbrd.h"
#include "controls/editors/EditorsTestUtil.h"
#include "controls/foundation/TestLocale.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"

namespace {

// Drives the currency editor through typed keys, focus changes and direct calls, and compares its
// text and value with tables of cases. The fixture registers the editor units anew for each test
// and builds one form. Tests of the editor queue input through FDisplay and call Pump before
// reading results, while tests of the rules alone use a properties object with no window. While
// focused the editor shows plain typed text; moving the focus to a second editor commits that text
// and brings up the currency format.
class CxCurrencyEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    // Nulling the pointer right after the delete keeps the global from dangling while the units
    // below initialize.
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxCurrencyEdit();
    Form = NewForm(400, 200);
  }
  void TearDown() override {
    // The forms own the editors, so they go first, while the editor units are still registered;
    // the units are then finalized in the reverse of their setup order.
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxCurrencyEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  // The form owns the result, so tests don't delete it. At a height of 21, an editor at y 40 stays
  // clear of one at y 10.
  TcxCurrencyEdit* Edit(int y = 10) {
    auto* e = new TcxCurrencyEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 150, 21);
    Pump();
    return e;
  }
  // Types into the editor from an empty text, then leaves it.
  void TypeAndLeave(TcxCurrencyEdit* e, TcxCurrencyEdit* other, const char* text) {
    // The other editor is needed because losing the focus is what makes this one commit its text.
    e->SetFocus();
    Pump();
    e->SelectAll();
    FDisplay.Key(VK_DELETE);
    FDisplay.Type(text);
    Pump();
    other->SetFocus();
    Pump();
  }
  // Must stay declared before Scope: members initialize in declaration order, so a later nullptr
  // initializer would wipe the provider that Scope stores here.
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
  TForm* Form = nullptr;
};

TEST_F(CxCurrencyEditTest, DecimalPlacesLimitTheTypedDecimals) {
  TcxCurrencyEdit* e = Edit();
  TcxCurrencyEdit* other = Edit(40);
  e->Properties()->SetDecimalPlaces(2);
  struct Case {
    const char* typed;
    const char* text;
    // Beeps expected for refused keys. With two places, "1.234" loses its 4 with one beep, while
    // the comma of "12,5" turns into a point silently and a lone minus may stand as the start of a
    // number.
    int beeps;
  } cases[] = {{"1.234", "1.23", 1}, {"12,5", "12.5", 0}, {"-", "-", 0}, {"1x2", "12", 1}, {"1.2.", "1.2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    e->SetFocus();
    Pump();
    e->SelectAll();
    FDisplay.Key(VK_DELETE);
    // The beep count is cumulative, so the baseline is taken after the Delete key and only the
    // typing is measured.
    const int beeps = FDisplay.Beeps();
    FDisplay.Type(c.typed);
    Pump();
    EXPECT_EQ(e->Text(), c.text);
    EXPECT_EQ(FDisplay.Beeps() - beeps, c.beeps);
  }
  other->SetFocus();
  Pump();
  // An exponent ends the decimals that count.
  TcxCurrencyEditProperties p(nullptr);
  p.SetDecimalPlaces(1);
  EXPECT_TRUE(p.IsDecimalText("1.5E3"));
  EXPECT_TRUE(p.IsDecimalText("1.5e-3"));
  EXPECT_FALSE(p.IsDecimalText("1.55"));
  EXPECT_TRUE(p.IsDecimalText(""));
  EXPECT_FALSE(p.IsDecimalText("abc"));
  // Unassigned, the locale's currency decimals apply.
  TcxCurrencyEditProperties q(nullptr);
  // Reading the fallback doesn't count as assigning it, so the assigned flag stays false.
  EXPECT_EQ(q.DecimalPlaces(), CurrencyDecimals);
  EXPECT_FALSE(q.AssignedCurrencyValues()->DecimalPlaces());
}

TEST_F(CxCurrencyEditTest, EmptyAndNullTexts) {
  struct Case {
    bool nullable;
    const char* typed;
    bool isNull;
    const char* shown;  // unfocused
  } cases[] = {
      {true, "", true, "(none)"},
      {false, "", false, "$0.00"},
      {true, "none", true, "(none)"},
      {true, "12.5", false, "$12.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TcxCurrencyEdit* e = Edit();
    TcxCurrencyEdit* other = Edit(40);
    e->Properties()->SetNullable(c.nullable);
    e->Properties()->SetNullString("(none)");
    // Starts from a value that is neither null nor zero, so an expected null or $0.00 can only
    // come from the emptied text.
    e->SetValue(3);
    if (std::string(c.typed) == "none") {
      // The null text itself converts to null.
      Variant v;
      e->DisplayToEditValue(Variant("(none)"), v, true);
      EXPECT_TRUE(VarIsNull(v));
      continue;
    }
    TypeAndLeave(e, other, c.typed);
    EXPECT_EQ(VarIsNull(e->EditValue()), c.isNull);
    EXPECT_EQ(e->Text(), c.shown);
  }
}

TEST_F(CxCurrencyEditTest, ValueKeepsWithinTheBounds) {
  TcxCurrencyEdit* e = Edit();
  e->Properties()->SetMinValue(-10);
  e->Properties()->SetMaxValue(100);
  struct Case {
    // Values past a bound are moved to it, as 150 to 100 and -20 to -10; a value equal to the
    // bound stays.
    double set, stored;
  } cases[] = {{150, 100}, {50, 50}, {-20, -10}, {100, 100}};
  for (const auto& c : cases) {
    e->SetValue(c.set);
    EXPECT_EQ(e->Value(), c.stored);
  }
}

// A stored text gives its number only when it reads as a nonzero money amount.
TEST_F(CxCurrencyEditTest, ValueOfAStoredText) {
  TcxCurrencyEdit* e = Edit();
  struct Case {
    // Money holds four decimals, so "0.00001" rounds to zero and gives 0. "1.23456" rounds to a
    // nonzero amount and is returned with all its decimals. "1e20" exceeds the money range and
    // "1e400" even that of a double.
    const char* stored;
    double value;
  } cases[] = {{"12.5", 12.5},   {"-3.25", -3.25}, {"1.23456", 1.23456}, {"0.00001", 0},
               {"1e20", 0},      {"1e400", 0},     {"abc", 0},           {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    e->SetEditValue(Variant(String(c.stored)));
    EXPECT_EQ(e->Value(), c.value);
  }
}

// A typed value outside the range is refused with its own message before it is taken.
TEST_F(CxCurrencyEditTest, ATypedValueOutsideTheRangeIsRefused) {
  TcxCurrencyEdit* e = Edit();
  e->Properties()->SetMinValue(0);
  e->Properties()->SetMaxValue(10);
  e->SetValue(5);
  String told;
  // Error is already true on entry when the range check has failed, so told stays empty for an
  // accepted value.
  e->Properties()->OnValidate = [&](TObject*, Variant&, String& ErrorText, bool& Error) {
    if (Error) told = ErrorText;
  };
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"50", false}, {"-1", false}, {"7", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    told.clear();
    e->SetFocus();
    Pump();
    e->SelectAll();
    FDisplay.Key(VK_DELETE);
    FDisplay.Type(c.typed);
    Pump();
    EXPECT_EQ(e->ValidateEdit(false), c.accepted);
    EXPECT_EQ(told, c.accepted ? "" : "Value out of bounds");
  }
  // The accepted "7" comes last in the table and replaces the starting 5.
  EXPECT_EQ(e->Value(), 7);
}

// A focused paste shows the trimmed text the editor accepted.
TEST_F(CxCurrencyEditTest, PastedTextIsTrimmed) {
  TcxCurrencyEdit* e = Edit();
  e->SetValue(3);
  e->SetFocus();
  Pump();
  e->SelectAll();
  // With everything selected, the paste replaces the 3 instead of joining it.
  Clipboard()->SetAsText(" 12 ");
  e->PasteFromClipboard();
  Pump();
  EXPECT_EQ(e->Text(), "12");
  EXPECT_EQ(e->Value(), 12);
}

TEST_F(CxCurrencyEditTest, ThousandSeparatorKey) {
  TcxCurrencyEdit* e = Edit();
  TcxCurrencyEdit* other = Edit(40);
  e->Properties()->SetUseThousandSeparator(true);
  e->SetFocus();
  Pump();
  e->SelectAll();
  FDisplay.Key(VK_DELETE);
  FDisplay.Type("1,234.5");
  Pump();
  EXPECT_EQ(e->Text(), "1,234.5");
  other->SetFocus();
  Pump();
  // The comma groups digits here, so the value is 1234.5; the dollar sign and second decimal
  // appear only after the focus has left.
  EXPECT_EQ(e->Value(), 1234.5);
  EXPECT_EQ(e->Text(), "$1,234.50");
  // Without the option "," is the decimal separator.
  e->Properties()->SetUseThousandSeparator(false);
  TypeAndLeave(e, other, "7,25");
  EXPECT_EQ(e->Value(), 7.25);
}

TEST_F(CxCurrencyEditTest, DisplayFollowsTheCurrencyFormat) {
  TcxCurrencyEditProperties p(nullptr);
  struct Case {
    double value;
    bool focused;
    const char* shown;
  } cases[] = {{1234.5, false, "$1,234.50"}, {-1234.5, false, "($1,234.50)"}, {0, false, "$0.00"},
               {1234.5, true, "1234.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Variant shown;
    p.PrepareDisplayValue(Variant(c.value), shown, c.focused);
    EXPECT_EQ(VarToStr(shown), c.shown);
  }
  // One decimal is shown, and the half in 2.25 rounds away from zero to 2.3.
  p.SetDisplayFormat("0.0 'EUR'");
  Variant shown;
  p.PrepareDisplayValue(Variant(2.25), shown, false);
  EXPECT_EQ(VarToStr(shown), "2.3 EUR");
  // A text that is no number shows as it is.
  p.PrepareDisplayValue(Variant("abc"), shown, false);
  EXPECT_EQ(VarToStr(shown), "abc");
}

// An amount is no caption: naming the editor leaves its text alone.
TEST_F(CxCurrencyEditTest, ItsNameIsNotTakenAsItsText) {
  TcxCurrencyEdit* e = Edit();
  // Under the VCL, a control with csSetCaption takes a new name as its text while the two still
  // match.
  EXPECT_FALSE(e->ControlStyle().Contains(csSetCaption));
  e->SetName("Price");
  EXPECT_NE(e->Text(), "Price");
}

TEST_F(CxCurrencyEditTest, RegistrationAndFilterHelper) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxCurrencyEditProperties::StaticClass());
  // Stops the test on a negative index, which means not registered, before it is used for the
  // description.
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index),
            "CurrencyEdit|Represents an editor enabling editing currency data");
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxCurrencyEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxCurrencyEdit::StaticClass());
  EXPECT_FALSE(helper->KeepsEditButtons());
  TcxFilterOperators ops;
  helper->FilterOperators(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops.to_ulong(), 0x67Eu);
  // Passing true adds bits 11 to 14 to the set and drops none.
  helper->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops.to_ulong(), 0x7E7Eu);
  TcxCurrencyEditProperties source(nullptr), target(nullptr);
  // These settings differ from the results expected of the target, so copying them across would
  // fail the checks.
  source.SetMaxValue(5);
  source.SetNullable(false);
  source.SetNullString("x");
  helper->InitializeFilterProperties(&target, &source, false);
  EXPECT_EQ(target.MaxValue(), 0);
  EXPECT_TRUE(target.Nullable());
  EXPECT_EQ(target.NullString(), "");
  // TearDown finalizes the unit again, so the call has to tolerate being repeated.
  FinalizecxCurrencyEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxCurrencyEditProperties::StaticClass()), 0);
}

}  // namespace
