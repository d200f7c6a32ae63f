// The spin edit: stepping within, past and around its bounds, saturation at the 64-bit limits,
// the keys with and without Ctrl, a held button repeating, the button count and layout, what a
// form stores, and the unit's registration with its filter helper and the progress bar's.
#include "cxSpinEdit.h"

#include "Clipbrd.h"
#include "Streaming.h"
#include "TypInfo.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"
#include "cxProgressBar.h"
#include "cxTextEdit.h"
#include "cxEditUtils.h"
#include "dxSkinsUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

class CxSpinEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxSpinEdit();
    Form = NewForm(400, 200);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxSpinEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TcxSpinEdit* Spin(int y = 10) {
    auto* e = new TcxSpinEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 120, 21);
    Pump();
    return e;
  }
  void Focus(TcxSpinEdit* e) {
    e->SetFocus();
    Pump();
  }
  TForm* Form = nullptr;
};

TEST_F(CxSpinEditTest, StepsWithinPastAndAroundTheBounds) {
  struct Case {
    const char* name;
    bool bounds;
    bool circular;
    double increment, large;
    int64_t value;
    TcxSpinStepKind kind;
    int64_t expected;
    bool changed;
  } cases[] = {
      {"a rounded-away increment does not step", false, false, 0.4, 10, 5, sskForward, 5, false},
      {"9 forward wraps to 0", true, true, 1, 10, 9, sskForward, 0, true},
      {"0 backward wraps to 9", true, true, 1, 10, 0, sskBackward, 9, true},
      {"8 by a large step of 3 wraps to 1", true, true, 1, 3, 8, sskFastForward, 1, true},
      {"9 forward stays at the upper bound", true, false, 1, 10, 9, sskForward, 9, false},
      {"8 by 3 is clamped to 9", true, false, 1, 3, 8, sskFastForward, 9, true},
      {"1 back by 3 is clamped to 0", true, false, 1, 3, 1, sskFastBackward, 0, true},
      {"an inner step adds the increment", true, false, 2, 10, 3, sskForward, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEdit* e = Spin();
    TcxSpinEditProperties* p = e->Properties();
    p->SetValueType(vtInt);
    p->SetCircular(c.circular);
    p->SetIncrement(c.increment);
    p->SetLargeIncrement(c.large);
    if (c.bounds) {
      p->SetMinValue(0);
      p->SetMaxValue(9);
    }
    e->SetValue(Variant(c.value));
    Focus(e);
    EXPECT_EQ(e->StepValue(c.kind), c.changed);
    EXPECT_EQ(e->Value().AsInt64(), c.expected);
    EXPECT_EQ(e->Text(), std::to_string(c.expected));
    delete e;
  }
}

// A typed value below MinValue: forward goes to the lower bound, backward wraps only when circular.
TEST_F(CxSpinEditTest, TypedValueBelowTheMinimumThenStepped) {
  struct Case {
    bool circular;
    TcxSpinStepKind kind;
    const char* text;
  } cases[] = {{false, sskForward, "10"}, {true, sskBackward, "20"}, {false, sskBackward, "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(vtInt);
    e->Properties()->SetMinValue(10);
    e->Properties()->SetMaxValue(20);
    e->Properties()->SetCircular(c.circular);
    Focus(e);
    e->SelectAll();
    FDisplay.Type("5");
    Pump();
    EXPECT_EQ(e->Text(), "5");
    e->StepValue(c.kind);
    EXPECT_EQ(e->Text(), c.text);
    delete e;
  }
}

// A spin edit noting the texts its value was taken from.
class TNotedSpinEdit : public TcxSpinEdit {
public:
  using TcxSpinEdit::TcxSpinEdit;
  void TakeEditValueFromText() override {
    Taken.push_back(GetDisplayText());
    TcxSpinEdit::TakeEditValueFromText();
  }
  std::vector<String> Taken;
};

// Typed text becomes the value through the editor's slot when the editor is left, and the editor
// base's step that takes the shown text reaches the same slot.
TEST_F(CxSpinEditTest, TypedTextBecomesTheValueThroughTheEditorsSlot) {
  auto* e = new TNotedSpinEdit(Form);
  e->AfterConstruction();
  e->SetParent(Form);
  e->SetBounds(10, 10, 120, 21);
  e->Properties()->SetValueType(vtInt);
  TcxSpinEdit* other = Spin(40);
  Focus(e);
  e->SelectAll();
  FDisplay.Type("42");
  Pump();
  Focus(other);
  ASSERT_FALSE(e->Taken.empty());
  EXPECT_EQ(e->Taken.back(), "42");
  EXPECT_EQ(VarToStr(e->EditValue()), "42");
  EXPECT_EQ(VarToStr(e->Value()), "42");

  e->Taken.clear();
  e->PassValueToInnerEdit(Variant(String("17")));
  static_cast<TcxCustomEdit*>(e)->SynchronizeEditValue();
  EXPECT_EQ(e->Taken, std::vector<String>{"17"});
  EXPECT_EQ(VarToStr(e->EditValue()), "17");
  EXPECT_EQ(VarToStr(e->Value()), "17");
}

// Without bounds in force the value type's limits hold, and a step near them saturates.
TEST_F(CxSpinEditTest, StepsSaturateAtTheIntegerLimits) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t value;
    TcxSpinStepKind kind;
    int64_t expected;
  } cases[] = {
      {kMax - 3, sskFastForward, kMax},
      {kMax, sskForward, kMax},
      {kMin + 3, sskFastBackward, kMin},
      {kMin, sskBackward, kMin},
      {-5, sskFastForward, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(vtInt);
    e->SetValue(Variant(c.value));
    Focus(e);
    e->StepValue(c.kind);
    EXPECT_EQ(e->Value().AsInt64(), c.expected);
    delete e;
  }
  // Circular without bounds wraps from one limit to the other.
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  e->Properties()->SetCircular(true);
  e->SetValue(Variant(kMax));
  Focus(e);
  e->StepValue(sskForward);
  EXPECT_EQ(e->Value().AsInt64(), kMin);
}

// An integer bound beyond the 64-bit range stands for the range's own limit: steps near it saturate.
TEST_F(CxSpinEditTest, IntegerBoundsBeyondTheIntegerRangeStandForItsLimits) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    double minValue, maxValue;
    int64_t value;
    TcxSpinStepKind kind;
    int64_t expected;
  } cases[] = {
      {0, 1e30, 0, sskForward, 1},
      {0, 1e30, kMax - 3, sskFastForward, kMax},
      {-1e30, 0, kMin + 3, sskFastBackward, kMin},
      {-1e30, 1e30, 7, sskBackward, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(vtInt);
    e->Properties()->SetMinValue(c.minValue);
    e->Properties()->SetMaxValue(c.maxValue);
    e->SetValue(Variant(c.value));
    Focus(e);
    EXPECT_NO_THROW(e->StepValue(c.kind));
    EXPECT_EQ(e->Value().AsInt64(), c.expected);
    delete e;
  }
  // A float edit value past the range reads as the nearer limit.
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  e->SetEditValue(Variant(-1e30));
  EXPECT_EQ(e->Value().AsInt64(), kMin);
}

// The float type's own limits are values like any other: parsed, set, held and stepped from.
TEST_F(CxSpinEditTest, TheFloatLimitsAreValues) {
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtFloat);
  struct {
    const char* text;
    bool parses;
  } texts[] = {{"1.7E308", true}, {"-1.7E308", true}, {"1.8E308", false}, {"-1.8E308", false}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    Variant v;
    EXPECT_EQ(e->Properties()->ParseValueText(t.text, v), t.parses);
    if (t.parses) EXPECT_EQ(std::abs(v.AsDouble()), 1.7e308);
  }
  for (double limit : {1.7e308, -1.7e308}) {
    e->SetValue(Variant(limit));
    EXPECT_EQ(e->Value().AsDouble(), limit);
  }
  // Entering the editor keeps a value at the limit as the one to step from.
  e->Properties()->SetIncrement(1e308);
  e->SetEditValue(Variant(1.7e308));
  Focus(e);
  e->StepValue(sskBackward);
  EXPECT_DOUBLE_EQ(e->Value().AsDouble(), 0.7e308);
}

// The value set is kept as the value type holds it.
TEST_F(CxSpinEditTest, SetValueStoresTheValueOfTheValueType) {
  struct Case {
    TcxSpinEditValueType type;
    Variant value;
    TVarType stored;
    const char* text;
  } cases[] = {
      {vtInt, Variant(6.0), varInt64, "6"},
      {vtInt, Variant(12), varInt64, "12"},
      {vtFloat, Variant(int64_t{3}), varDouble, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(c.type);
    e->SetValue(c.value);
    EXPECT_EQ(VarType(e->EditValue()), c.stored);
    EXPECT_EQ(VarToStr(e->EditValue()), c.text);
    delete e;
  }
}

TEST_F(CxSpinEditTest, FloatValuesStepAndTypedTextIsCorrectedOnExit) {
  TcxSpinEdit* e = Spin();
  TcxSpinEdit* other = Spin(40);
  e->Properties()->SetValueType(vtFloat);
  e->Properties()->SetIncrement(0.5);
  e->Properties()->SetMinValue(-1);
  e->Properties()->SetMaxValue(2);
  e->SetValue(Variant(1.25));
  Focus(e);
  e->StepValue(sskForward);
  EXPECT_DOUBLE_EQ(e->Value().AsDouble(), 1.75);
  e->StepValue(sskForward);
  EXPECT_DOUBLE_EQ(e->Value().AsDouble(), 2.0);  // clamped
  // Out-of-range text is brought to the bound; unparsable text keeps the last value.
  struct {
    const char* typed;
    double value;
  } cases[] = {{"7", 2.0}, {"-3", -1.0}, {"1,5", 1.5}, {"1e", 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Focus(e);
    e->SelectAll();
    FDisplay.Type(c.typed);
    Pump();
    Focus(other);  // leaving validates the text

    EXPECT_DOUBLE_EQ(e->Value().AsDouble(), c.value);
  }
}

TEST_F(CxSpinEditTest, ArrowKeysStepOnlyWithCtrlWhenAskedTo) {
  struct Case {
    bool useCtrl;
    bool ctrl;
    UINT key;
    int64_t expected;
  } cases[] = {
      {false, false, VK_UP, 11}, {false, false, VK_DOWN, 9},  {false, false, VK_PRIOR, 20},
      {false, false, VK_NEXT, 0}, {true, false, VK_UP, 10},   {true, true, VK_UP, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(vtInt);
    e->Properties()->SetUseCtrlIncrement(c.useCtrl);
    e->SetValue(Variant(int64_t{10}));
    Focus(e);
    if (c.ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyDown(c.key);
    Pump();
    EXPECT_EQ(e->Value().AsInt64(), c.expected);
    // The button of the key is shown held until the key goes up.
    if (c.expected != 10) {
      EXPECT_NE(e->KeyPressedButton(), 0);
    }
    FDisplay.KeyUp(c.key);
    if (c.ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(e->KeyPressedButton(), 0);
    delete e;
  }
}

// Holding a button: one step at once, the next after 400 ms, then one every 100 ms.
TEST_F(CxSpinEditTest, AHeldButtonRepeats) {
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  Focus(e);
  ASSERT_EQ(e->ViewInfo()->ButtonCount(), 2);
  const TRect up = e->ViewInfo()->Button(1)->Bounds;
  MoveTo(e, (up.left + up.right) / 2, (up.top + up.bottom) / 2);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);
  struct {
    DWORD advance;
    int64_t value;
  } steps[] = {{399, 1}, {1, 2}, {99, 2}, {1, 3}, {100, 4}, {100, 5}};
  for (const auto& s : steps) {
    AdvanceClock(s.advance);
    Pump();
    EXPECT_EQ(e->Value().AsInt64(), s.value);
  }
  FDisplay.Release();
  Pump();
  AdvanceClock(500);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 5);
  EXPECT_FALSE(e->Spinning());
}

// A spin held with the mouse ends when the focus moves away, though the mouse button is still down:
// the button is let go on the screen too, and nothing steps or clicks afterwards.
TEST_F(CxSpinEditTest, LeavingTheEditorLetsTheHeldButtonGo) {
  TcxSpinEdit* e = Spin();
  TcxSpinEdit* other = Spin(40);
  e->Properties()->SetValueType(vtInt);
  e->Style()->SetButtonStyle(btsHotFlat);  // a pressed face is clBtnText, a resting one clBtnFace
  Focus(e);
  const TRect up = e->ViewInfo()->Button(1)->Bounds;
  MoveTo(e, (up.left + up.right) / 2, (up.top + up.bottom) / 2);
  FDisplay.Press();
  Pump();
  ASSERT_EQ(e->Value().AsInt64(), 1);
  ASSERT_EQ(ScreenAt(e, up.left + 2, up.top + 2), ColorToRGB(clBtnText) & 0xFFFFFF);
  Focus(other);
  EXPECT_FALSE(e->Spinning());
  EXPECT_EQ(e->CaptureButtonIndex(), -1);
  EXPECT_NE(GetCapture(), e->Handle());
  EXPECT_EQ(e->ViewInfo()->PressedButton, -1);
  EXPECT_EQ(e->ViewInfo()->Button(1)->Data.State, ebsNormal);
  EXPECT_EQ(ScreenAt(e, up.left + 2, up.top + 2), ColorToRGB(clBtnFace) & 0xFFFFFF);
  AdvanceClock(500);
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);
  EXPECT_EQ(e->ViewInfo()->Button(1)->Data.State, ebsSelected);
}

// While a step key holds a button down the mouse neither steps nor makes another button hot; a
// mouse release ends the key's spin.
TEST_F(CxSpinEditTest, AKeyHeldSpinAndTheMouse) {
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  Focus(e);
  const TRect down = e->ViewInfo()->Button(0)->Bounds;
  FDisplay.KeyDown(VK_UP);
  Pump();
  ASSERT_EQ(e->KeyPressedButton(), 2);
  MoveTo(e, (down.left + down.right) / 2, (down.top + down.bottom) / 2);
  EXPECT_EQ(e->ViewInfo()->Button(0)->Data.State, ebsNormal);
  EXPECT_EQ(e->ViewInfo()->Button(1)->Data.State, ebsPressed);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(e->KeyPressedButton(), 0);
  EXPECT_FALSE(e->Spinning());
  EXPECT_NE(e->ViewInfo()->Button(1)->Data.State, ebsPressed);
  FDisplay.KeyUp(VK_UP);
  Pump();
  // With no key held the button under the pointer is hot again.
  MoveTo(e, (down.left + down.right) / 2 + 1, (down.top + down.bottom) / 2);
  EXPECT_EQ(e->ViewInfo()->Button(0)->Data.State, ebsSelected);
  EXPECT_EQ(e->Value().AsInt64(), 1);
}

// Pasted text takes the form the editor accepts it in: a number past the bounds comes in as the
// plain number, and leaving the editor brings it to the bound.
TEST_F(CxSpinEditTest, PastedTextIsShownAsAccepted) {
  struct Case {
    const char* pasted;
    const char* shown;
    int64_t afterLeaving;
  } cases[] = {{" 50 ", "50", 10}, {"050", "50", 10}, {"-7", "-7", 0}, {"7", "7", 7}, {"abc", "3", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    TcxSpinEdit* e = Spin();
    TcxSpinEdit* other = Spin(40);
    e->Properties()->SetValueType(vtInt);
    e->Properties()->SetMinValue(0);
    e->Properties()->SetMaxValue(10);
    e->SetValue(Variant(int64_t{3}));
    Focus(e);
    e->SelectAll();
    Clipboard()->SetAsText(c.pasted);
    e->PasteFromClipboard();
    Pump();
    EXPECT_EQ(e->Text(), c.shown);
    Focus(other);
    EXPECT_EQ(e->Value().AsInt64(), c.afterLeaving);
    delete e;
    delete other;
  }
}

TEST_F(CxSpinEditTest, WheelSteps) {
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  Focus(e);
  MoveTo(e, 20, 10);
  FDisplay.Wheel(120);
  Pump();
  FDisplay.Wheel(120);
  Pump();
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);
}

TEST_F(CxSpinEditTest, ButtonCountAndPlaces) {
  struct Case {
    bool visible, fast;
    TcxSpinEditButtonsPosition position;
    Integer count;
  } cases[] = {
      {true, false, sbpVert, 2},         {false, false, sbpVert, 0},       {true, true, sbpVert, 4},
      {true, false, sbpHorzRight, 2},    {true, true, sbpHorzLeftRight, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position) * 10 + c.count);
    TcxSpinEdit* e = Spin();
    e->Properties()->SpinButtons()->SetVisible(c.visible);
    e->Properties()->SpinButtons()->SetShowFastButtons(c.fast);
    e->Properties()->SpinButtons()->SetPosition(c.position);
    Pump();
    EXPECT_EQ(e->Properties()->Buttons()->Count(), c.count);
    ASSERT_EQ(e->ViewInfo()->ButtonCount(), c.count);
    if (c.count == 0) {
      delete e;
      continue;
    }
    const TRect back = e->ViewInfo()->Button(0)->Bounds, fwd = e->ViewInfo()->Button(1)->Bounds;
    EXPECT_LT(back.left, back.right);
    EXPECT_LT(fwd.left, fwd.right);
    if (c.position == sbpVert) {
      EXPECT_EQ(fwd.bottom, back.top);  // forward on top
      EXPECT_EQ(fwd.left, back.left);
    } else {
      EXPECT_LT(back.right, fwd.right);  // forward at the right
    }
    if (c.position == sbpHorzLeftRight) {
      EXPECT_LT(back.right, e->Width() / 2);
    }
    if (c.count == 4) {
      // Fast forward outermost on the right, fast backward outside the backward button.
      const TRect fastBack = e->ViewInfo()->Button(2)->Bounds, fastFwd = e->ViewInfo()->Button(3)->Bounds;
      EXPECT_GT(fastFwd.left, fwd.left);
      EXPECT_LT(fastBack.left, back.left);
    }
    Review(e, ("spin-" + std::to_string(c.position) + "-" + std::to_string(c.count)).c_str());
    delete e;
  }
}

// A double of 0 is not written by the form streaming: Increment 0 travels as "ZeroIncrement".
TEST_F(CxSpinEditTest, ZeroIncrementSurvivesALayoutRoundTrip) {
  TcxSpinEdit* e = Spin();
  e->SetName("Count");
  e->Properties()->SetIncrement(0);
  e->Properties()->SetLargeIncrement(0);
  const String text = WriteComponentToText(e);
  EXPECT_NE(text.find("ZeroIncrement = True"), String::npos) << text;
  EXPECT_NE(text.find("ZeroLargeIncrement = True"), String::npos) << text;
  // The entries read back into a fresh editor.
  String entries;
  for (size_t at = 0; (at = text.find("Properties.", at)) != String::npos;) {
    const size_t end = text.find('\n', at);
    entries += "  " + text.substr(at, end - at) + "\n";
    at = end;
  }
  TcxSpinEdit* copy = Spin(40);
  ReadComponentFromText("object Copy\n" + entries + "end\n", copy);
  EXPECT_EQ(copy->Properties()->Increment(), 0.0);
  EXPECT_EQ(copy->Properties()->LargeIncrement(), 0.0);
  // The defaults are not written at all.
  TcxSpinEdit* plain = Spin(70);
  plain->SetName("Plain");
  const String plainText = WriteComponentToText(plain);
  EXPECT_EQ(plainText.find("Increment"), String::npos) << plainText;
}

// Value is a published name: reached by name, written once when not 0 and read back.
TEST_F(CxSpinEditTest, ValueIsPublishedAndTravelsInLayouts) {
  PPropInfo prop = TcxSpinEdit::StaticClass()->FindProp("Value");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->Kind, tkVariant);
  struct Case {
    TcxSpinEditValueType type;
    Variant value;
    const char* written;  // nullptr: not written
  } cases[] = {
      {vtInt, Variant(int64_t{7}), "Value = 7"},
      {vtFloat, Variant(2.5), "Value = 2.5"},
      {vtInt, Variant(int64_t{0}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VarToStr(c.value));
    TcxSpinEdit* e = Spin();
    e->SetName("Count");
    e->Properties()->SetValueType(c.type);
    SetVariantProp(e, "Value", c.value);
    EXPECT_EQ(VarToStr(GetVariantProp(e, "Value")), VarToStr(c.value));
    const String text = WriteComponentToText(e);
    const size_t at = text.find("\n  Value = ");
    if (!c.written) {
      EXPECT_EQ(at, String::npos) << text;
    } else {
      ASSERT_NE(at, String::npos) << text;
      EXPECT_EQ(text.substr(at + 3, text.find('\n', at + 1) - at - 3), c.written);
      EXPECT_EQ(text.find("\n  Value = ", at + 1), String::npos) << text;
      TcxSpinEdit* copy = Spin(40);
      copy->Properties()->SetValueType(c.type);
      ReadComponentFromText(String("object Copy\n  ") + c.written + "\nend\n", copy);
      EXPECT_EQ(VarToStr(copy->Value()), VarToStr(c.value));
      delete copy;
    }
    delete e;
  }
}

// A bound's assigned flag is written only for an assigned 0, which the stream leaves out, and only by
// a kind that streams the bound: a spin edit's 5 travels alone, a text edit writes neither.
TEST_F(CxSpinEditTest, BoundFlagsAreWrittenOnlyForAnAssignedZero) {
  struct Case {
    const char* name;
    bool spin;
    double bound;
    bool flagWritten;
  };
  for (const Case c : {Case{"spin edit, 0", true, 0, true}, Case{"spin edit, 5", true, 5, false},
                       Case{"text edit, 0", false, 0, false}, Case{"text edit, 5", false, 5, false}}) {
    auto make = [&](const char* name) -> TcxCustomEdit* {
      TcxCustomEdit* e = c.spin ? static_cast<TcxCustomEdit*>(Spin()) : new TcxTextEdit(Form);
      if (!c.spin) {
        e->AfterConstruction();
        e->SetParent(Form);
      }
      e->SetName(name);
      return e;
    };
    TcxCustomEdit* e = make("Source");
    e->Properties()->SetMaxValue(c.bound);
    e->Properties()->SetMinValue(-c.bound);
    const String text = WriteComponentToText(e);
    for (const char* flag : {"AssignedValues.MaxValue", "AssignedValues.MinValue"})
      EXPECT_EQ(text.find(flag) != String::npos, c.flagWritten) << c.name << " " << flag << "\n" << text;
    String entries;
    for (size_t at = 0; (at = text.find("Properties.", at)) != String::npos;) {
      const size_t end = text.find('\n', at);
      entries += "  " + text.substr(at, end - at) + "\n";
      at = end;
    }
    TcxCustomEdit* copy = make("Copy");
    ReadComponentFromText("object Copy\n" + entries + "end\n", copy);
    TcxCustomEditPropertiesValues* assigned = copy->Properties()->AssignedValues();
    EXPECT_EQ(assigned->MaxValue(), c.spin) << c.name;
    EXPECT_EQ(assigned->MinValue(), c.spin) << c.name;
    if (c.spin) {
      EXPECT_EQ(copy->Properties()->MaxValue(), c.bound) << c.name;
      EXPECT_EQ(copy->Properties()->MinValue(), -c.bound) << c.name;
    }
    delete e;
    delete copy;
  }
}

// Without CanEdit the focused text takes no typing, backspace or delete; the keys still step.
TEST_F(CxSpinEditTest, WithoutCanEditOnlyStepsChangeTheValue) {
  TcxSpinEdit* e = Spin();
  e->Properties()->SetValueType(vtInt);
  e->Properties()->SetCanEdit(false);
  e->SetValue(Variant(int64_t{10}));
  std::vector<Word> heard;
  e->SetOnKeyDown([&](TObject*, Word& key, TShiftState) { heard.push_back(key); });
  Focus(e);
  e->SelectAll();
  FDisplay.Type("57");
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_HOME);
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(e->Text(), "10");
  // The refused keys still reach the key-down event, each once.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Word(VK_BACK)), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Word(VK_DELETE)), 1);
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(e->Text(), "11");
  EXPECT_EQ(e->Value().AsInt64(), 11);
  // With CanEdit the same typing replaces the text.
  e->Properties()->SetCanEdit(true);
  e->SelectAll();
  FDisplay.Type("57");
  Pump();
  EXPECT_EQ(e->Text(), "57");
}

// Unparsable and out-of-range text: corrected silently, or errors with ExceptionOnInvalidInput.
TEST_F(CxSpinEditTest, ExceptionOnInvalidInputTurnsCorrectionsIntoErrors) {
  struct Case {
    bool Exception;
    const char* Typed;
    bool Error;
    const char* ErrorText;
    const char* Shown;
  } cases[] = {
      {false, "1e", false, "", "40"},  {false, "500", false, "", "100"}, {false, "-7", false, "", "0"},
      {true, "1e", true, "Invalid numeric value", nullptr},
      {true, "500", true, "Value out of bounds", nullptr},
      {true, "60", false, "", "60"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Exception << " " << k.Typed);
    TcxSpinEdit* e = Spin();
    e->Properties()->SetValueType(vtInt);
    e->Properties()->SetMinValue(0);
    e->Properties()->SetMaxValue(100);
    e->Properties()->SetExceptionOnInvalidInput(k.Exception);
    e->SetValue(Variant(int64_t{40}));
    Focus(e);
    e->SelectAll();
    FDisplay.Type(k.Typed);
    Pump();
    Variant display(e->GetDisplayText());
    String error;
    bool failed = false;
    e->ActiveProperties()->ValidateDisplayValue(e, nullptr, e->GetDisplayText(), display, error, failed);
    EXPECT_EQ(failed, k.Error);
    if (k.Error) {
      EXPECT_EQ(error, k.ErrorText);
    }
    if (k.Shown) {
      EXPECT_EQ(VarToStr(display), k.Shown);
    }
    delete e;
  }
}

// A repository item whose properties are a spin editor's.
class TSpinItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new TcxSpinEditProperties(this); }
};

// With a repository item its bounds check the typed text, and the own handler fires before the item's.
TEST_F(CxSpinEditTest, ValidationWithARepositoryItemUsesTheItemsBounds) {
  struct Case {
    bool Exception;
    const char* Typed;
    bool Valid;
    int64_t Value;
  } cases[] = {{true, "500", false, 40}, {false, "500", true, 100}, {true, "60", true, 60}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Exception << " " << k.Typed);
    auto* item = new TSpinItem(Form);
    auto* props = static_cast<TcxSpinEditProperties*>(item->Properties());
    props->SetValueType(vtInt);
    props->SetMinValue(0);
    props->SetMaxValue(100);
    props->SetExceptionOnInvalidInput(k.Exception);
    std::string order;
    props->OnValidate = [&](TObject*, Variant&, String&, bool&) { order += "item "; };
    TcxSpinEdit* e = Spin();
    e->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { order += "own "; };
    e->SetRepositoryItem(item);
    e->SetValue(Variant(int64_t{40}));
    Focus(e);
    e->SelectAll();
    FDisplay.Type(k.Typed);
    Pump();
    EXPECT_EQ(e->ValidateEdit(false), k.Valid);
    EXPECT_EQ(order, "own item ");
    EXPECT_EQ(VarToStr(e->EditValue()), std::to_string(k.Value));
    delete e;
    delete item;
  }
}

// OnGetValue reads text that is not a number; with it any character may be typed.
TEST_F(CxSpinEditTest, OnGetValueReadsWords) {
  TcxSpinEdit* e = Spin();
  TcxSpinEdit* other = Spin(40);
  e->Properties()->SetValueType(vtInt);
  int calls = 0;
  e->Properties()->OnGetValue = [&](TObject*, const TCaption& AText, Variant& AValue, TCaption& ErrorText,
                                    bool& Error) {
    ++calls;
    if (AText == "ten") {
      AValue = Variant(int64_t{10});
      Error = false;
    } else {
      ErrorText = "not a number word";
    }
  };
  e->SetValue(Variant(int64_t{3}));
  Focus(e);
  e->SelectAll();
  FDisplay.Type("ten");
  Pump();
  EXPECT_EQ(e->Text(), "ten");
  Focus(other);
  EXPECT_EQ(e->Value().AsInt64(), 10);
  EXPECT_EQ(e->Text(), "10");
  EXPECT_GE(calls, 1);
  // A number never reaches the handler; a word it does not know keeps the last value.
  calls = 0;
  Focus(e);
  e->SelectAll();
  FDisplay.Type("12");
  Pump();
  Focus(other);
  EXPECT_EQ(e->Value().AsInt64(), 12);
  EXPECT_EQ(calls, 0);
  Focus(e);
  e->SelectAll();
  FDisplay.Type("dozen");
  Pump();
  Focus(other);
  EXPECT_GE(calls, 1);
  EXPECT_EQ(e->Value().AsInt64(), 12);
  // Without the handler only the letter a number may hold is taken.
  e->Properties()->OnGetValue = nullptr;
  Focus(e);
  e->SelectAll();
  FDisplay.Type("ten");
  Pump();
  EXPECT_EQ(e->Text(), "e");
}

TEST_F(CxSpinEditTest, RegistrationOfTheSpinEditAndTheProgressBarHelpers) {
  InitializecxProgressBar();
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxSpinEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  TcxCustomFilterEditHelper* spin = FilterEditsController()->FindHelper(TcxSpinEditProperties::StaticClass());
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->FilterEditClass(), TcxSpinEdit::StaticClass());
  EXPECT_TRUE(spin->KeepsEditButtons());
  TcxFilterOperators ops;
  spin->FilterOperators(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops.to_ulong(), 0x67Eu);
  spin->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops.to_ulong(), 0x7E7Eu);
  TcxCustomFilterEditHelper* bar = FilterEditsController()->FindHelper(TcxProgressBarProperties::StaticClass());
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(dynamic_cast<TcxFilterSpinEditHelper*>(bar), nullptr);
  // The bar's helper hands its range to the filter editor.
  TcxProgressBarProperties source(nullptr);
  source.SetMin(5);
  source.SetMax(50);
  TcxSpinEditProperties target(nullptr);
  bar->InitializeFilterProperties(&target, &source, true);
  EXPECT_EQ(target.MinValue(), 5);
  EXPECT_EQ(target.MaxValue(), 50);
  EXPECT_TRUE(target.CanEdit());
  FinalizecxProgressBar();
  EXPECT_EQ(FilterEditsController()->FindHelper(TcxProgressBarProperties::StaticClass()), nullptr);
  FinalizecxSpinEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxSpinEditProperties::StaticClass()), 0);
  EXPECT_EQ(dynamic_cast<TcxFilterSpinEditHelper*>(
                FilterEditsController()->FindHelper(TcxSpinEditProperties::StaticClass())),
            nullptr);
}

// In the hot-flat look the button farther from the text draws its side toward the other one in its
// face colour, the lower one of a vertical pair its top side; in the ultra-flat looks a hot button
// of a bordered editor draws only the lines where it meets the other button or the text.
TEST_F(CxSpinEditTest, FlatLooksShareTheEdgesWhereTheButtonsMeet) {
  struct Probe {
    int button;       // 0 backward, 1 forward
    TcxBorder side;   // the row or column of the button's bounds probed at its middle
    TColor expected;  // clNone: the hot face colour of the look
    int inset = 0;    // pixels inward from that side
  };
  struct Case {
    const char* name;
    TcxEditButtonStyle style;
    TcxSpinEditButtonsPosition position;
    int hot;  // the button under the pointer, -1 for none
    std::vector<Probe> probes;
  };
  const TColor line = HighlightBorderColor(false), line11 = HighlightBorderColor(true);
  const Case cases[] = {
      {"hotflat-vert", btsHotFlat, sbpVert, -1,
       {{0, bTop, clBtnFace}, {0, bBottom, clBtnShadow}, {0, bLeft, clBtnShadow}, {1, bBottom, clBtnShadow},
        {1, bTop, clBtnShadow}}},
      {"hotflat-horz", btsHotFlat, sbpHorzRight, -1,
       {{1, bLeft, clBtnFace}, {1, bRight, clBtnShadow}, {0, bRight, clBtnShadow}, {0, bLeft, clBtnShadow}}},
      {"ultraflat-vert-lower", btsUltraFlat, sbpVert, 0,
       {{0, bTop, line}, {0, bLeft, line}, {0, bRight, clNone}, {0, bBottom, clNone}}},
      {"ultraflat-vert-upper", btsUltraFlat, sbpVert, 1,
       {{1, bBottom, line}, {1, bLeft, line}, {1, bTop, clNone}, {1, bRight, clNone}}},
      {"ultraflat-horz-backward", btsUltraFlat, sbpHorzRight, 0,
       {{0, bLeft, line}, {0, bRight, line}, {0, bTop, clNone}}},
      {"ultraflat-horz-forward", btsUltraFlat, sbpHorzRight, 1, {{1, bLeft, line}, {1, bRight, clNone}}},
      {"office11-vert-lower", btsOffice11, sbpVert, 0, {{0, bTop, line11}, {0, bBottom, clNone}}},
      // At rest a button is ringed in the editor's colour around its face.
      {"ultraflat-horz-resting", btsUltraFlat, sbpHorzRight, -1,
       {{1, bLeft, clWindow}, {1, bTop, clWindow}, {0, bRight, clWindow}, {1, bLeft, clBtnFace, 1},
        {0, bBottom, clBtnFace, 1}}},
      {"office11-vert-resting", btsOffice11, sbpVert, -1,
       {{1, bBottom, clWindow}, {0, bTop, clWindow}, {0, bLeft, clWindow}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDisplay.MoveMouse(0, 0);
    Pump();
    TcxSpinEdit* e = Spin();
    e->Style()->SetButtonStyle(c.style);
    e->Properties()->SpinButtons()->SetPosition(c.position);
    Pump();
    ASSERT_EQ(e->ViewInfo()->ButtonCount(), 2);
    if (c.hot >= 0) {
      const TRect b = e->ViewInfo()->Button(c.hot)->Bounds;
      MoveTo(e, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
      ASSERT_EQ(e->ViewInfo()->Button(c.hot)->Data.State, ebsSelected);
    }
    Review(e, (std::string("spin-edges-") + c.name).c_str());
    const bool office11 = c.style == btsOffice11;
    for (const Probe& p : c.probes) {
      const TRect b = e->ViewInfo()->Button(p.button)->Bounds;
      const int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
      const TPoint at = p.side == bTop      ? TPoint{mx, b.top + p.inset}
                        : p.side == bBottom ? TPoint{mx, b.bottom - 1 - p.inset}
                        : p.side == bLeft   ? TPoint{b.left + p.inset, my}
                                            : TPoint{b.right - 1 - p.inset, my};
      const TColor expected = p.expected == clNone ? UltraFlatButtonFaceColor(false, office11) : p.expected;
      EXPECT_EQ(ScreenAt(e, at.x, at.y), ColorToRGB(expected) & 0xFFFFFF)
          << "button " << p.button << " side " << int(p.side) << " at " << at.x << "," << at.y;
    }
    delete e;
  }
}

// Under a skin each spin button is the skin's editor button with the skin's glyph for its
// direction, not the plain editor button with an arrow drawn over it.
TEST_F(CxSpinEditTest, UnderASkinTheButtonsShowTheSkinsSpinGlyphs) {
  InitializeSkinUnits();
  struct TUnits {
    ~TUnits() { FinalizeSkinUnits(); }
  } units;
  struct {
    TcxSpinEditButtonsPosition position;
    int button;
    TcxEditBtnKind kind;
  } cases[] = {{sbpVert, 1, cxbkSpinUpBtn},
               {sbpVert, 0, cxbkSpinDownBtn},
               {sbpHorzRight, 0, cxbkSpinLeftBtn},
               {sbpHorzRight, 1, cxbkSpinRightBtn}};
  std::vector<std::vector<COLORREF>> seen;
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TcxSpinEdit* e = Spin();
    e->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
    e->Properties()->SpinButtons()->SetPosition(c.position);
    Pump();
    Review(e, ("spin-skin-" + std::to_string(int(c.kind))).c_str());
    TcxSpinEditViewInfo* info = static_cast<TcxSpinEditViewInfo*>(e->ViewInfo());
    ASSERT_NE(info->SkinPainter, nullptr);
    const TRect b = info->Button(c.button)->Bounds;
    const TRect r{0, 0, b.right - b.left, b.bottom - b.top};
    auto picture = [&](auto draw) {
      TBitmap bitmap;
      bitmap.SetPixelFormat(pf32bit);
      bitmap.SetSize(r.right, r.bottom);
      bitmap.Canvas()->Brush()->SetColor(clWhite);
      bitmap.Canvas()->FillRect(r);
      TcxCanvas canvas(bitmap.Canvas());
      draw(&canvas);
      std::vector<COLORREF> pixels;
      for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(bitmap.Canvas()->Handle(), x, y));
      return pixels;
    };
    const auto drawn = picture([&](TcxCanvas* cv) { info->DrawButtonContent(cv, c.button, false, clWhite, clBtnText, r); });
    const auto skin = picture([&](TcxCanvas* cv) { info->SkinPainter->PaintEditButtonFace(cv, r, c.kind, cxbsNormal); });
    EXPECT_EQ(drawn, skin);
    seen.push_back(skin);
    delete e;
  }
  EXPECT_NE(seen[0], seen[1]) << "up and down differ";
  EXPECT_NE(seen[2], seen[3]) << "left and right differ";
}

}  // namespace
