/*
 * Exercises edit properties without a window: when a change reaches OnPropertiesChanged, where an
 * unset value comes from, what Assign carries over, and how a displayed value is validated. Most
 * tests build properties with a null owner, change them through setters or the button collection,
 * then read back values, assigned flags or a change count. Small subclasses override one virtual
 * each to stand for a kind with its own validation, buttons or alignment default. The resource
 * string translation and the list of live properties are reached through free functions, so those
 * tests restore the text or compare against a starting count.
 */
#include "cxDropDownEdit.h"
#include "cxEdit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A provider whose defaults the tests choose.
class TestProvider : public IcxEditDefaultValuesProvider {
public:
  // Deliberately the opposite of the false that properties report without a provider, so a test
  // can tell which source answered.
  bool readOnly = true;
  double maxValue = 50;
  bool AllowsEditMode() override { return true; }
  void ReleaseUsers() override {}
  TAlignment AlignmentDefault() override { return taRightJustify; }
  Integer BlobKindDefault() override { return 3; }
  bool ModifiableDefault() override { return true; }
  String DisplayFormatDefault() override { return String(); }
  String EditFormatDefault() override { return String(); }
  String EditMaskDefault() override { return String(); }
  bool FloatValueDefault() override { return false; }
  Integer MaxLengthDefault() override { return 0; }
  double MaxValueDefault() override { return maxValue; }
  double MinValueDefault() override { return 0; }
  Integer PrecisionDefault() override { return 15; }
  bool ReadOnlyDefault() override { return readOnly; }
  bool RequiredDefault() override { return false; }
  TObject* ProviderObject() override { return nullptr; }
  bool HoldsDataStorage() override { return false; }
  bool HoldsBlobData() override { return false; }
  bool HoldsCurrencyData() override { return false; }
  bool DataReady() override { return true; }
  bool HasDisplayFormat(bool) override { return false; }
  bool HasTextHandler() override { return false; }
  bool AcceptsAnyChar() override { return false; }
  bool AcceptsChar(char) override { return true; }
};

// Properties paired with a count of their change signals. The handler captures this, so an
// instance has to stay where it was built; a copied handler would still count into the original.
struct Counted {
  TcxCustomEditProperties properties{nullptr};
  int changes = 0;
  Counted() {
    properties.OnPropertiesChanged = [this](TObject*) { ++changes; };
  }
};

// Updates nest by count: three begins need three ends, and only the outermost end may signal. Two
// setters inside the block therefore give one signal, not two.
TEST(EditPropertiesTest, NestedUpdatesSignalOnce) {
  Counted c;
  c.properties.BeginUpdate();
  c.properties.BeginUpdate();
  c.properties.BeginUpdate();
  c.properties.SetAutoSelect(false);
  c.properties.SetTransparent(true);
  c.properties.EndUpdate();
  c.properties.EndUpdate();
  // Two of the three levels are closed here, so both changes are still held back.
  EXPECT_EQ(c.changes, 0);
  c.properties.EndUpdate(true);
  EXPECT_EQ(c.changes, 1);

  c.properties.BeginUpdate();
  c.properties.SetAutoSelect(true);
  // Ending with false suppresses the signal but leaves the change on record, which ChangeOccurred
  // then reports.
  c.properties.EndUpdate(false);
  EXPECT_EQ(c.changes, 1);
  EXPECT_TRUE(c.properties.ChangeOccurred());
  c.properties.BeginUpdate();  // the recorded change is dropped here
  c.properties.EndUpdate(true);
  EXPECT_EQ(c.changes, 1);

  // A change made under the lock is not delivered later: releasing the lock leaves the count at 1.
  c.properties.LockChanges(true);
  c.properties.SetTransparent(false);
  c.properties.LockChanges(false);
  EXPECT_EQ(c.changes, 1);
}

// Read-only is resolved in order: an explicitly set value wins, then the provider's default, then
// false.
TEST(EditPropertiesTest, ReadOnlyWithAndWithoutProvider) {
  TcxCustomEditProperties properties(nullptr);
  TestProvider provider;
  EXPECT_FALSE(properties.ReadOnly());
  properties.SetDefaultValuesProvider(&provider);
  EXPECT_TRUE(properties.ReadOnly());
  // Setting false still marks the value as assigned, which is why it overrides the provider's
  // true. ResetToDefaults clears that mark and the provider answers again.
  properties.SetReadOnly(false);
  EXPECT_FALSE(properties.ReadOnly());
  EXPECT_TRUE(properties.AssignedValues()->ReadOnly());
  properties.ResetToDefaults();
  EXPECT_TRUE(properties.ReadOnly());
  EXPECT_DOUBLE_EQ(properties.MaxValue(), 50);
  EXPECT_EQ(properties.Alignment()->Horz(), taRightJustify);
  // The provider is declared after the properties and so is destroyed first; detaching it keeps
  // them from holding a pointer to a dead object.
  properties.SetDefaultValuesProvider(nullptr);
}

// Zero is a real maximum, not a sign for "unset": the first call sets the assigned flag and
// signals, the second changes nothing and stays silent.
TEST(EditPropertiesTest, MaxValueZeroIsAssignedOnce) {
  Counted c;
  c.properties.SetMaxValue(0);
  EXPECT_TRUE(c.properties.AssignedValues()->MaxValue());
  EXPECT_EQ(c.changes, 1);
  c.properties.SetMaxValue(0);
  EXPECT_EQ(c.changes, 1);
}

// Assign copies the absence of a value too. The target's own read-only and minimum were set, the
// source's were not, so both lose their assigned flag, while maximum, click key and buttons arrive
// from the source.
TEST(EditPropertiesTest, AssignOfUnassignedFlags) {
  TcxCustomEditProperties source(nullptr), target(nullptr);
  target.SetReadOnly(true);
  target.SetMinValue(3);
  source.SetMaxValue(9);
  source.SetClickKey(0);
  source.Buttons()->Add()->SetKind(bkEllipsis);
  target.Assign(&source);
  EXPECT_FALSE(target.AssignedValues()->ReadOnly());
  EXPECT_FALSE(target.ReadOnly());
  EXPECT_FALSE(target.AssignedValues()->MinValue());
  EXPECT_TRUE(target.AssignedValues()->MaxValue());
  EXPECT_DOUBLE_EQ(target.MaxValue(), 9);
  EXPECT_EQ(target.ClickKey(), 0);
  ASSERT_EQ(target.Buttons()->Count(), 1);
  EXPECT_EQ(target.Buttons()->Items(0)->Kind(), bkEllipsis);
}

// The handler of the properties themselves runs first, then that of the item properties, both
// working on the same value, text and error flag.
TEST(EditPropertiesTest, SecondValidateSeesTheFirstsValues) {
  struct Validating : TcxCustomEditProperties {
    using TcxCustomEditProperties::TcxCustomEditProperties;
    // Forced to true so the test does not depend on the base kind's answer.
    bool CanValidate() override { return true; }
  };
  Validating own(nullptr), item(nullptr);
  own.OnValidate = [](TObject*, Variant& value, String& text, bool& error) {
    value = Variant("first");
    // The default error text is already filled in when the handler runs: its first seven
    // characters are "Invalid", which gives the "bad Invalid" expected below.
    text = "bad " + text.substr(0, 7);
    error = true;
  };
  Variant seenValue;
  String seenText;
  bool seenError = false;
  item.OnValidate = [&](TObject*, Variant& value, String& text, bool& error) {
    seenValue = value;
    seenText = text;
    seenError = error;
  };
  Variant display("typed");
  String errorText;
  bool error = false;
  own.ValidateDisplayValue(nullptr, &item, "shown", display, errorText, error);
  EXPECT_EQ(VarToStr(seenValue), "first");
  EXPECT_EQ(seenText, "bad Invalid");
  EXPECT_TRUE(seenError);
  EXPECT_TRUE(error);
  EXPECT_EQ(VarToStr(display), "first") << "a changed display value is kept";

  // An error that leaves the value alone falls back to the displayed text.
  item.OnValidate = nullptr;
  own.OnValidate = [](TObject*, Variant&, String&, bool& error) { error = true; };
  Variant same("typed");
  String text2;
  own.ValidateDisplayValue(nullptr, nullptr, "shown", same, text2, error);
  EXPECT_EQ(VarToStr(same), "shown");
  EXPECT_EQ(text2, "Invalid input value. Use escape key to abandon changes");
}

// The default error text is a resource string: a translation registered for it is what validation reports.
TEST(EditPropertiesTest, TheDefaultErrorTextFollowsItsTranslation) {
  struct Validating : TcxCustomEditProperties {
    using TcxCustomEditProperties::TcxCustomEditProperties;
    bool CanValidate() override { return true; }
  };
  Validating properties(nullptr);
  ReplaceResString(cxSEditValidateErrorText, "Eingabe ungueltig");
  Variant display("typed");
  String errorText;
  bool error = false;
  properties.ValidateDisplayValue(nullptr, nullptr, "typed", display, errorText, error);
  // Read while the translation is still registered, since the next line takes it away for the
  // tests that follow.
  const String message = properties.ValidationErrorMessage();
  ReplaceResString(cxSEditValidateErrorText, String());
  EXPECT_EQ(errorText, "Eingabe ungueltig");
  EXPECT_EQ(message, "Eingabe ungueltig");
  EXPECT_EQ(properties.ValidationErrorMessage(), "Invalid input value. Use escape key to abandon changes");
}

TEST(EditPropertiesTest, SupportedOperationsFollowTheButtons) {
  TcxCustomEditProperties properties(nullptr);
  EXPECT_EQ(properties.SupportedOperations(), 0);
  properties.Buttons()->Add();
  EXPECT_EQ(properties.SupportedOperations(), 32);
}

// How many signals an Add sends is left open, at least one; a later change of the button's kind
// must add exactly one.
TEST(EditPropertiesTest, ButtonChangesReachTheHandler) {
  Counted c;
  TcxEditButton* button = c.properties.Buttons()->Add();
  const int afterAdd = c.changes;
  EXPECT_GE(afterAdd, 1);
  button->SetKind(bkGlyph);
  EXPECT_EQ(c.changes, afterAdd + 1);
}

TEST(EditPropertiesTest, TheListHoldsLiveProperties) {
  // Other properties may be alive already, so only the difference counts. The inner scope ends the
  // object's life before the second look.
  const size_t before = EditPropertiesList().size();
  {
    TcxCustomEditProperties properties(nullptr);
    EXPECT_EQ(EditPropertiesList().size(), before + 1);
  }
  EXPECT_EQ(EditPropertiesList().size(), before);
}

// A kind that keeps its buttons in a collection of its own.
class TOwnButtons : public TcxEditButtons {
public:
  using TcxEditButtons::TcxEditButtons;
};

template <class TBase>
class TOwnButtonsProperties : public TBase {
public:
  using TBase::TBase;
  // A virtual call made inside a base constructor does not reach this override, so the collection
  // made here cannot simply come from such a call.
  TcxEditButtons* CreateButtons() override { return new TOwnButtons(this, TcxEditButton::StaticClass()); }
};

// The kind's own collection holds the buttons, also those its base kinds made while it was built.
TEST(EditPropertiesTest, AKindsOwnButtonsCollectionHoldsItsButtons) {
  std::unique_ptr<TcxCustomEditProperties> kinds[] = {
      std::make_unique<TOwnButtonsProperties<TcxCustomEditProperties>>(nullptr),
      std::make_unique<TOwnButtonsProperties<TcxComboBoxProperties>>(nullptr)};
  // Matched by index to the kinds above: the plain kind starts without buttons, the combo box with
  // one, its bkDown button.
  const Integer madeWhileBuilt[] = {0, 1};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(i);
    TcxCustomEditProperties& p = *kinds[i];
    EXPECT_NE(dynamic_cast<TOwnButtons*>(p.Buttons()), nullptr) << "the base collection was kept";
    // Stops the test on a wrong count, because Items(0) is read next.
    ASSERT_EQ(p.Buttons()->Count(), madeWhileBuilt[i]);
    if (madeWhileBuilt[i]) {
      EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkDown);
    }
    int changes = 0;
    p.OnPropertiesChanged = [&](TObject*) { ++changes; };
    p.Buttons()->Add();
    EXPECT_GE(changes, 1) << "the kind's buttons do not tell their changes";
  }
}

// Properties of a kind that edits in its own alignment.
class TAlignedEditingProperties : public TcxCustomEditProperties {
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool DefaultUseLeftAlignmentOnEditing() override { return false; }
};

// A kind's own default counts from the start, is kept once set, and travels with Assign.
TEST(EditPropertiesTest, TheKindsDefaultForLeftAlignmentWhileEditing) {
  TAlignedEditingProperties aligned(nullptr);
  EXPECT_FALSE(aligned.UseLeftAlignmentOnEditing());
  TcxCustomEditProperties plain(nullptr);
  EXPECT_TRUE(plain.UseLeftAlignmentOnEditing());
  // The source never set this value explicitly, yet the target takes over its false in place of
  // its own default of true.
  plain.Assign(&aligned);
  EXPECT_FALSE(plain.UseLeftAlignmentOnEditing());

  int changes = 0;
  aligned.OnPropertiesChanged = [&](TObject*) { ++changes; };
  // Equal to the kind's default already in force, so no signal is sent; the switch to true below
  // is the one change counted.
  aligned.SetUseLeftAlignmentOnEditing(false);
  EXPECT_EQ(changes, 0);
  aligned.SetUseLeftAlignmentOnEditing(true);
  EXPECT_TRUE(aligned.UseLeftAlignmentOnEditing());
  EXPECT_EQ(changes, 1);
}

}  // namespace
