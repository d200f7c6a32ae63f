// The check box editor: states from values, clicks, Space, accelerators, loading, layout and the
// box in its looks; a sheet of boxes is written as $VC_REVIEW_DIR/check_boxes.png for review.
#include "EditTestUtil.h"

#include "Golden.h"
#include "Streaming.h"
#include "DrawingTestUtil.h"
#include "cxCheckBox.h"
#include "dxSkinsUnits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <cmath>

namespace {

// Each test starts with a shown form and two unchecked boxes on it. Both boxes report to the same
// two counters, so a count alone does not tell which box fired; tests that care also look at the
// state of each box. A box made outside NewBox is not counted unless the test hooks it up itself.
class CheckBoxTest : public TEditUnitTest {
public:
  void SetUp() override {
    TEditUnitTest::SetUp();
    // This has to run before a box is made: it registers the editor kind and creates the check
    // mark mask, as RegisteredAsAnEditorKind shows by taking both away and bringing them back.
    InitializecxCheckBox();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(20, 20, 300, 200);
    form->SetColor(clBtnFace);
    box = NewBox(10, 10, "&Show Preview");
    other = NewBox(10, 60, "Other");
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The form owns the boxes, so deleting it frees them while the registration and the mark mask
    // still exist. Finalizing first would leave living boxes without either.
    delete form;
    FinalizecxCheckBox();
    TEditUnitTest::TearDown();
  }
  TcxCheckBox* NewBox(Integer x, Integer y, const char* caption) {
    auto* b = new TcxCheckBox(form);
    b->AfterConstruction();
    b->SetParent(form);
    b->SetLeft(x);
    b->SetTop(y);
    b->SetCaption(caption);
    // The handlers hold the fixture's address. They stay valid because TearDown deletes the form,
    // and the boxes with it, before the fixture itself goes.
    b->SetOnClick([this](TObject*) { ++clicks; });
    b->Properties()->OnChange = [this](TObject*) { ++changes; };
    return b;
  }
  // The middle of the box is worked out from the current layout at each call, so the click still
  // lands on the box after a test has changed its alignment, size or look.
  void ClickBox(TcxCheckBox* b) {
    const TRect r = b->CheckViewInfo()->BoxRect;
    ClickAt(b, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Checks what has fired since the last reset and then starts again from zero, so calls in a row
  // each cover only the steps between them. The expectations do not stop the test, so the reset
  // happens even after a mismatch and one wrong count does not spoil the next.
  void Counted(int expectedClicks, int expectedChanges) {
    EXPECT_EQ(clicks, expectedClicks);
    EXPECT_EQ(changes, expectedChanges);
    clicks = changes = 0;
  }
  TForm* form = nullptr;
  TcxCheckBox* box = nullptr;
  TcxCheckBox* other = nullptr;
  int clicks = 0, changes = 0;
};

TEST_F(CheckBoxTest, StatesFollowTheValue) {
  EXPECT_EQ(box->State(), cbsUnchecked) << "a new box holds the unchecked value";
  EXPECT_EQ(box->Width(), 121);
  struct Case {
    Variant value;
    TcxCheckBoxState state;
  };
  // Only the two Boolean values have a meaning to a box with default properties. Null, the number
  // 5 and a text match neither, so they all end as grayed, and their display text is empty rather
  // than the value written out.
  const Case cases[] = {{Variant(true), cbsChecked},        {Variant(false), cbsUnchecked},
                        {Null(), cbsGrayed},                {Variant(int32_t(5)), cbsGrayed},
                        {Variant("text"), cbsGrayed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VarToStr(c.value));
    box->SetEditValue(c.value);
    EXPECT_EQ(box->State(), c.state);
    EXPECT_EQ(box->Checked(), c.state == cbsChecked);
    EXPECT_EQ(box->Properties()->DisplayTextOfValue(c.value, true),
              c.state == cbsChecked ? "True" : c.state == cbsUnchecked ? "False" : "");
  }
  // Validity looks at the type as well as the value: the number 1 is refused where true is
  // accepted, while Null passes.
  EXPECT_TRUE(box->Properties()->IsValidEditValue(Variant(true), false));
  EXPECT_FALSE(box->Properties()->IsValidEditValue(Variant(int32_t(1)), false)) << "the same value of another type";
  EXPECT_TRUE(box->Properties()->IsValidEditValue(Null(), false));
}

TEST_F(CheckBoxTest, ClicksCycleThroughTheStates) {
  struct Case {
    bool allowGrayed;
    TcxCheckBoxState start;
    std::vector<TcxCheckBoxState> after;
  };
  // Without grayed in the cycle a grayed box can leave that state but not come back to it: grayed,
  // checked, unchecked, checked. With it, grayed comes between unchecked and checked: unchecked,
  // grayed, checked, unchecked.
  const Case cases[] = {{false, cbsGrayed, {cbsChecked, cbsUnchecked, cbsChecked}},
                        {true, cbsUnchecked, {cbsGrayed, cbsChecked, cbsUnchecked}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowGrayed);
    box->Properties()->SetAllowGrayed(c.allowGrayed);
    box->SetState(c.start);
    // Setting the start state may itself fire both events, so the counters are cleared after it
    // and before the first click.
    clicks = changes = 0;
    for (TcxCheckBoxState s : c.after) {
      ClickBox(box);
      EXPECT_EQ(box->State(), s);
      Counted(1, 1);
    }
  }
  // A click on the caption toggles as well: the whole editor is one button.
  box->Properties()->SetAllowGrayed(false);
  box->SetState(cbsUnchecked);
  clicks = changes = 0;
  // The point lies 4 pixels inside the caption and so outside the box rectangle, which is what
  // separates this click from the ones above.
  const TRect t = box->CheckViewInfo()->TextBounds;
  ClickAt(box, t.left + 4, (t.top + t.bottom) / 2);
  EXPECT_EQ(box->State(), cbsChecked);
  Counted(1, 1);
}

// A look with nothing before it, or a box whose state changed, repaints the box and reports it.
TEST_F(CheckBoxTest, TheBoxIsRepaintedWhenItsLookIsNewOrChanged) {
  TcxCustomCheckBoxViewInfo* info = box->CheckViewInfo();
  struct Case {
    const char* name;
    bool hasOld;
    // The change is made to the earlier look, not to the live one. A difference between the two is
    // all that matters, and the editor itself stays untouched from case to case.
    void (*change)(TcxCustomCheckBoxViewInfo&);
    bool repainted;
  } cases[] = {
      {"no earlier look", false, [](TcxCustomCheckBoxViewInfo&) {}, true},
      {"the same look", true, [](TcxCustomCheckBoxViewInfo&) {}, false},
      {"another check state", true, [](TcxCustomCheckBoxViewInfo& o) { o.DisplayState = cbsChecked; }, true},
      {"another mouse state", true, [](TcxCustomCheckBoxViewInfo& o) { o.BoxMouseState = cmsHot; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier look is worked out the way the box works out its own.
    std::unique_ptr<TcxCustomEditViewInfo> old(box->CreateViewInfo());
    std::unique_ptr<TcxCustomEditViewData> data(box->CreateViewData());
    // The mouse point of -1, -1 with no button and no shift state describes a box at rest with the
    // pointer elsewhere. That matches the live box here, so the unchanged case really compares two
    // equal looks.
    data->Calculate(box->Canvas(), TRect{0, 0, box->Width(), box->Height()}, TPoint{-1, -1}, 0, TShiftState{},
                    old.get(), false);
    c.change(static_cast<TcxCustomCheckBoxViewInfo&>(*old));
    // Clears whatever was already waiting to be painted, so that the update rectangle read below
    // can come only from RepaintControlPart.
    ValidateRect(box->Handle(), nullptr);
    EXPECT_EQ(info->RepaintControlPart(box, TRect{0, 0, 0, 0}, c.hasOld ? old.get() : nullptr), c.repainted);
    RECT dirty{};
    GetUpdateRect(box->Handle(), &dirty, FALSE);
    TRect covered;
    IntersectRect(&covered, &dirty, &info->BoxRect);
    // The overlap equals the box rectangle only if the whole box was marked for painting. When
    // nothing was marked the overlap is empty, which differs from the box rectangle and gives the
    // false the quiet cases expect.
    EXPECT_EQ(covered == info->BoxRect, c.repainted);
  }
}

TEST_F(CheckBoxTest, SettingTheStateFiresOnlyOnAChange) {
  box->SetChecked(true);
  Counted(1, 1);
  // Setting the state the box already has must stay silent; otherwise code that mirrors a value
  // into the box would be told of changes that did not happen.
  box->SetChecked(true);
  Counted(0, 0);
  box->SetEditValue(Null());
  EXPECT_EQ(box->State(), cbsGrayed);
  clicks = changes = 0;
  // Checked() was already false for the grayed box, yet going from grayed to unchecked is a change
  // of state, so both events fire. The comparison has to be made on the state and not on the
  // Boolean.
  box->SetChecked(false);
  EXPECT_EQ(box->State(), cbsUnchecked);
  Counted(1, 1);
  box->SetChecked(true);
  box->ClearValue();
  EXPECT_FALSE(box->Checked()) << "clearing unchecks";
}

TEST_F(CheckBoxTest, ReleasingOutsideTheEditorCancelsTheClick) {
  const TRect r = box->CheckViewInfo()->BoxRect;
  const TPoint in = box->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const TPoint out = box->ClientToScreen(TPoint{box->Width() + 20, 5});
  clicks = changes = 0;
  // The first round lets the button go outside, the second brings the pointer back before letting
  // go. Leaving drops the press for good, so both must end unchecked and without events; the
  // second round also relies on the first having left the box unchecked.
  for (bool comeBack : {false, true}) {
    SCOPED_TRACE(comeBack);
    FDisplay.MoveMouse(in.x, in.y);
    Pump();
    FDisplay.Press();
    Pump();
    EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsPressed);
    FDisplay.MoveMouse(out.x, out.y);
    Pump();
    EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsNormal);
    if (comeBack) {
      FDisplay.MoveMouse(in.x, in.y);
      Pump();
      EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsNormal) << "coming back does not press again";
    }
    FDisplay.Release();
    Pump();
    EXPECT_FALSE(box->Checked());
    Counted(0, 0);
  }
}

TEST_F(CheckBoxTest, SpaceTogglesOnceOnRelease) {
  MoveTo(form, 250, 150);  // the pointer away from the box
  box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_SPACE, " ");
  Pump();
  EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsPressed);
  EXPECT_FALSE(box->Checked()) << "nothing changes while Space is held";
  // A second key-down without a key-up between them is what a held key sends. It must neither
  // toggle the box nor count as another press, which the single click and change at the end
  // confirm.
  FDisplay.KeyDown(VK_SPACE, " ");  // the key repeats
  Pump();
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  EXPECT_TRUE(box->Checked());
  // The state is normal and not hot because the pointer was parked away from the box at the start;
  // only the key held it pressed.
  EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsNormal);
  Counted(1, 1);
}

// Leaving the box while Space is down lets the press go: the box is drawn up again, and neither
// the release elsewhere nor one after coming back toggles it.
TEST_F(CheckBoxTest, LeavingWithSpaceDownLetsThePressGo) {
  MoveTo(form, 250, 150);  // the pointer away from the boxes
  box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_SPACE, " ");
  Pump();
  ASSERT_EQ(box->CheckViewInfo()->BoxMouseState, cmsPressed);
  other->SetFocus();
  Pump();
  EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsNormal) << "the box stays pressed after the focus left";
  // This release arrives at the other box, which did not see the key go down. It must not take the
  // release alone as a toggle.
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  box->SetFocus();
  Pump();
  EXPECT_EQ(box->CheckViewInfo()->BoxMouseState, cmsNormal);
  // A release without a press of its own, now that the box has the focus again. If the earlier
  // press were still remembered, this is where it would toggle the box.
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(other->Checked());
  Counted(0, 0);
}

TEST_F(CheckBoxTest, AcceleratorFocusesAndToggles) {
  other->SetFocus();
  Pump();
  // The message goes straight to the box, so this covers the box's own answer and not the way the
  // form passes keys on. The result is 1 when the letter matches the underlined S of the caption
  // and the box took it, and 0 for a letter that is not its own.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'S', 0), 1);
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(box->Checked());
  Counted(1, 1);
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'Q', 0), 0);
  Counted(0, 0);
}

// Space and the caption's accelerator, typed on the keyboard, reach the box before the form's
// default button or a text editor's typing takes them.
TEST_F(CheckBoxTest, KeysReachTheBoxPastTheFormsOwnHandling) {
  InitializecxTextEdit();
  auto* text = new TcxTextEdit(form);
  text->AfterConstruction();
  text->SetParent(form);
  text->SetBounds(150, 10, 100, 21);
  auto* button = new TButton(form);
  button->AfterConstruction();
  button->SetParent(form);
  button->SetBounds(150, 100, 75, 25);
  // The default button stands by as a rival for the keys: its click count must stay at zero in
  // every case, whichever control had the focus.
  button->SetDefault(true);
  int buttonClicks = 0;
  button->SetOnClick([&](TObject*) { ++buttonClicks; });
  MoveTo(form, 280, 180);  // the pointer away from the box
  struct Case {
    const char* name;
    TWinControl* start;
    std::function<void()> keys;
    bool toggles;
    const char* typed;  // what the text editor holds afterwards
  };
  // A control that takes typing changes the meaning of a bare letter. From another check box the
  // plain S is enough to reach the accelerator, while in the text editor it becomes text and Alt
  // is needed to reach the box.
  const Case cases[] = {
      {"Space on the box", box, [&] { FDisplay.Key(VK_SPACE, " "); }, true, ""},
      {"Alt and the accelerator from another box", other,
       [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key('S', "s");
         FDisplay.KeyUp(VK_MENU);
       },
       true, ""},
      {"Alt and the accelerator from a text editor", text,
       [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key('S', "s");
         FDisplay.KeyUp(VK_MENU);
       },
       true, ""},
      {"the accelerator alone from another box", other, [&] { FDisplay.Key('S', "s"); }, true, ""},
      {"the accelerator alone in a text editor is text", text, [&] { FDisplay.Key('S', "s"); }, false, "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the box and the text back to the same start, since the cases share both controls. The
    // counters are cleared only after the focus has moved and the messages have run, so nothing of
    // this preparation is counted.
    box->SetChecked(false);
    text->SetText("");
    c.start->SetFocus();
    Pump();
    clicks = changes = buttonClicks = 0;
    c.keys();
    Pump();
    EXPECT_EQ(box->Checked(), c.toggles);
    EXPECT_EQ(clicks, c.toggles ? 1 : 0);
    // An accelerator that toggles the box also brings the focus to it. Without a toggle the focus
    // stays where the case put it, as with the letter typed into the text editor.
    EXPECT_EQ(box->Focused(), c.toggles || c.start == box);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(text->Text(), c.typed);
  }
  FinalizecxTextEdit();
}

TEST_F(CheckBoxTest, ReadOnlyOrRefusedEditingKeepsTheValue) {
  // Tries the three ways a user can toggle the box, one after the other: the mouse, Space and the
  // accelerator. The focus is set explicitly before Space, so that key is tested even if the
  // refused click did not bring the focus.
  auto attempt = [&] {
    ClickBox(box);
    box->SetFocus();
    Pump();
    FDisplay.Key(VK_SPACE, " ");
    Pump();
    box->Perform(CM_DIALOGCHAR, 'S', 0);
    Pump();
  };
  box->Properties()->SetReadOnly(true);
  attempt();
  EXPECT_FALSE(box->Checked());
  Counted(0, 0);
  // Read-only is lifted before the handler is set, so that the second attempt is stopped by the
  // handler's refusal alone.
  box->Properties()->SetReadOnly(false);
  box->OnEditing = [](TObject*, bool& canEdit) { canEdit = false; };
  attempt();
  EXPECT_FALSE(box->Checked());
  Counted(0, 0);
}

TEST_F(CheckBoxTest, CheckValuesStayDistinct) {
  TcxCheckBoxProperties* p = box->Properties();
  // The checked and unchecked values must differ, or a value would mean two states at once. A
  // setter given a clashing value keeps the old one, here true, instead of moving the other value
  // away.
  p->SetValueChecked(Variant(false));  // the unchecked value
  EXPECT_TRUE(SameVariantTypeAndValue(p->ValueChecked(), Variant(true)));
  p->SetValueChecked(Null());
  EXPECT_TRUE(SameVariantTypeAndValue(p->ValueChecked(), Variant(true))) << "a Null checked value is refused";
  box->SetEditValue(Variant("yes"));
  EXPECT_EQ(box->State(), cbsGrayed);
  clicks = changes = 0;
  // The edit value stays "yes" throughout; only its meaning changes. The box works out its state
  // again and goes from grayed to checked, and it reports that as one click and one change
  // although nobody touched it.
  p->SetValueChecked(Variant("yes"));
  EXPECT_EQ(box->State(), cbsChecked) << "the value now means checked";
  Counted(1, 1);
  p->SetValueGrayed(Variant("maybe"));
  EXPECT_EQ(VarToStr(p->ValueGrayed()), "maybe");

  TcxCheckBoxProperties copy(nullptr);
  copy.SetValueGrayed(Variant(int32_t(2)));
  TcxCheckBoxProperties clash(nullptr);
  // The values are handed over together so that they are checked against each other as a set.
  // Assigned one at a time, a new value could clash with an old one that is about to be replaced.
  clash.AssignCheckValues(Variant("a"), Variant("b"), Variant("c"));
  clash.SetAllowGrayed(true);
  copy.Assign(&clash);
  EXPECT_EQ(VarToStr(copy.ValueChecked()), "a");
  EXPECT_TRUE(copy.AllowGrayed());
  // Two equal values spoil the whole set: the valid third one is not taken either, and the checked
  // value is still "a" from the call before.
  clash.AssignCheckValues(Variant("x"), Variant("x"), Variant("y"));
  EXPECT_EQ(VarToStr(clash.ValueChecked()), "a") << "equal values are refused together";
}

// The box takes its style from its properties: a check box has no border, whatever border style
// it is given.
TEST_F(CheckBoxTest, TheStyleIsTheCheckBoxesOwnAndHasNoBorder) {
  ASSERT_NE(dynamic_cast<TcxCheckBoxStyle*>(box->Style()), nullptr);
  box->Style()->SetBorderStyle(ebsSingle);
  box->Style()->SetBorderColor(clRed);
  Pump();
  box->Repaint();
  Pump();
  // A single border would run along the outer edge, so the top row and the left column are
  // searched for its red colour, which has no other source in this box.
  for (int x = 0; x < box->Width(); ++x) EXPECT_NE(ScreenAt(box, x, 0), RGB(255, 0, 0)) << x;
  for (int y = 0; y < box->Height(); ++y) EXPECT_NE(ScreenAt(box, 0, y), RGB(255, 0, 0)) << y;
}

TEST_F(CheckBoxTest, StreamedStateIsAppliedSilently) {
  // The reader finds the class of an object by its name in the text, so the class must be
  // registered before anything is read.
  RegisterClass(TcxCheckBox::StaticClass());
  auto* loaded = new TcxCheckBox(form);
  loaded->AfterConstruction();
  loaded->SetParent(form);
  int loadedClicks = 0, loadedChanges = 0;
  // The handlers are in place before the text is read, so an event fired while the state is being
  // loaded would be counted. They use counters of their own because this box does not come from
  // NewBox.
  loaded->SetOnClick([&](TObject*) { ++loadedClicks; });
  loaded->Properties()->OnChange = [&](TObject*) { ++loadedChanges; };
  ReadComponentFromText("object chkPreview: TcxCheckBox\n  Caption = 'Show Preview'\n  State = cbsChecked\n"
                        "  Transparent = True\n  Width = 89\nend\n",
                        loaded);
  EXPECT_TRUE(loaded->Checked());
  EXPECT_TRUE(loaded->Transparent());
  EXPECT_EQ(loaded->Width(), 89);
  EXPECT_EQ(loadedClicks, 0);
  EXPECT_EQ(loadedChanges, 0);

  String text = WriteComponentToText(loaded);
  EXPECT_NE(text.find("State = cbsChecked"), String::npos) << text;
  EXPECT_EQ(text.find("Checked ="), String::npos) << "Checked is never written";
  // Unchecked is the default state, so after this the property disappears from the written text
  // instead of appearing with its default value.
  loaded->SetChecked(false);
  text = WriteComponentToText(loaded);
  EXPECT_EQ(text.find("State ="), String::npos) << "the default state is not written";
}

// A box tied to an action keeps its state through a layout: the state is left out only where the
// action's check gives it back.
TEST_F(CheckBoxTest, ABoxWithAnActionReadsBackTheStateItWasWrittenWith) {
  RegisterClass(TcxCheckBox::StaticClass());
  struct Case {
    bool actionChecked, boxChecked;
  };
  // The telling case is a checked action with an unchecked box. Unchecked is the default and would
  // normally be left out, but then the box read back would take the action's check and come up
  // checked, so here the state has to be written.
  const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.actionChecked << ", box " << c.boxChecked);
    auto* target = new TForm(nullptr);
    target->AfterConstruction();
    target->SetName("Target");
    // Both forms get an action of the same name, because the text refers to it by name only.
    // Reading into the target then links the new box to the target's own action.
    for (TForm* f : {form, target}) {
      auto* action = new TAction(f);
      action->SetName("actPreview");
      action->SetChecked(c.actionChecked);
    }
    auto* written = new TcxCheckBox(form);
    written->AfterConstruction();
    written->SetParent(form);
    written->SetName("cbLinked");
    written->SetAction(dynamic_cast<TAction*>(form->FindComponent("actPreview")));
    // Must come after the action is set: a box takes the check of its new action, which would
    // overwrite a state set earlier.
    written->SetChecked(c.boxChecked);
    ASSERT_EQ(written->Checked(), c.boxChecked);
    // The box's text is wrapped in an object for the target form, so that the reader creates the
    // box as a new component inside that form.
    const String text = "object Target: TForm\n" + WriteComponentToText(written) + "end\n";
    ReadComponentFromText(text, target);
    auto* read = dynamic_cast<TcxCheckBox*>(target->FindComponent("cbLinked"));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(read->Action(), target->FindComponent("actPreview"));
    EXPECT_EQ(read->Checked(), c.boxChecked) << text;
    delete target;
    // The written box and its action are removed by hand, since the next round makes new ones with
    // the same names on the same form. The target takes its own pair along when it is deleted.
    delete written;
    delete form->FindComponent("actPreview");
  }
}

TEST_F(CheckBoxTest, AFilterRowPicksTheValueFromAListOfTheTwoTexts) {
  InitializecxDropDownEdit();
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxCheckBoxProperties::StaticClass());
  ASSERT_NE(dynamic_cast<TcxFilterCheckBoxHelper*>(helper), nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxComboBox::StaticClass());
  EXPECT_TRUE(helper->FiltersOnDisplayText());
  TcxFilterOperators operators;
  helper->FilterOperators(nullptr, nullptr, operators, true);
  EXPECT_EQ(operators.to_ulong(), 0x0606u);

  TcxCheckBoxProperties* source = box->Properties();
  source->SetDisplayChecked("Yes");
  source->SetDisplayUnchecked("No");
  // The stored values differ from both the shown texts and the default Booleans, so a helper that
  // mixed up text and value would be caught.
  source->SetValueChecked(Variant(String("on")));
  source->SetValueUnchecked(Variant(String("off")));
  auto* filter = new TcxComboBox(form);
  filter->AfterConstruction();
  filter->SetParent(form);
  helper->PrepareFilterEdit(filter, source);
  EXPECT_EQ(filter->Properties()->Items()->Count(), 2);
  EXPECT_EQ(filter->Properties()->Items()->Strings(0), "Yes");
  EXPECT_EQ(filter->Properties()->Items()->Strings(1), "No");
  EXPECT_EQ(filter->Properties()->DropDownListStyle(), lsFixedList);

  struct Case {
    Variant written;
    Integer index;
    const char* text;
  };
  // Each value is written into the filter and read back. "on" selects item 0, which shows "Yes",
  // and comes back as "on" and not as the text. Null selects nothing: the index is -1, the text is
  // empty and the value is Null again.
  const Case cases[] = {
      {Variant(String("on")), 0, "Yes"}, {Variant(String("off")), 1, "No"}, {Null(), -1, ""},
  };
  for (const Case& c : cases) {
    helper->WriteFilterValue(filter, source, c.written);
    EXPECT_EQ(filter->ItemIndex(), c.index) << c.text;
    String text;
    Variant value;
    helper->ReadFilterValue(filter, source, text, value);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(SameVariantValue(value, c.written)) << c.text;
  }
  // The form would free the combo box only in TearDown, which is too late: it has to be gone
  // before its unit is finalized on the next line.
  delete filter;
  FinalizecxDropDownEdit();
}

TEST_F(CheckBoxTest, LayoutByAlignment) {
  // With automatic sizing on, the editor could change the bounds set below, and the margins
  // measured here depend on them.
  box->SetAutoSize(false);
  box->SetBounds(10, 10, 150, 21);
  Pump();
  TcxCustomCheckBoxViewInfo* v = box->CheckViewInfo();
  const TRect client = v->ClientRect;
  const Integer w = v->BoxRect.right - v->BoxRect.left;
  EXPECT_EQ(v->BoxRect.left, client.left + 2);
  EXPECT_EQ(v->TextBounds.left, v->BoxRect.right + 3);

  box->Properties()->SetCheckAlignment(taRightJustify);
  Pump();
  EXPECT_EQ(v->BoxRect.right, client.right - 2) << "the box at the right edge less 2";
  EXPECT_EQ(v->TextBounds.right, v->BoxRect.left - 3) << "the caption ends 3 pixels before it";
  EXPECT_EQ(v->BoxRect.right - v->BoxRect.left, w);

  // The focus frame exists only while the box has the focus, so it is set first. Otherwise the
  // empty frame of the centred box would prove nothing.
  box->SetFocus();
  Pump();
  EXPECT_FALSE(IsRectEmpty(&v->FocusFrameRect));
  box->Properties()->SetCheckAlignment(taCenter);
  Pump();
  EXPECT_TRUE(IsRectEmpty(&v->FocusFrameRect)) << "no focus frame around a centred box";
  // One pixel of difference is allowed because an odd number of spare pixels cannot be split
  // evenly between the two sides.
  EXPECT_LE(std::abs((v->BoxRect.left - client.left) - (client.right - v->BoxRect.right)), 1) << "centred";

  box->Properties()->SetCheckAlignment(taLeftJustify);
  box->SetBounds(10, 10, 12, 21);
  Pump();
  EXPECT_EQ(v->TextBounds.right, v->TextBounds.left) << "no room for the caption";
  // A box that does not fit shrinks and keeps its margin of 2 pixels on both sides: a client area
  // 12 pixels wide would leave 8 for the box. The caption gets a width of zero and not a negative
  // one.
  EXPECT_EQ(v->BoxRect.right - v->BoxRect.left, v->ClientRect.right - v->ClientRect.left - 4);
}

// The caption labels the box: even cut short it offers no hint text.
TEST_F(CheckBoxTest, ACutCaptionOffersNoHint) {
  box->SetAutoSize(false);
  box->SetCaption("A caption that is far too long for a box of this width");
  box->SetBounds(10, 10, 90, 21);
  Pump();
  TcxCustomCheckBoxViewInfo* v = box->CheckViewInfo();
  const TPoint inCaption{(v->TextBounds.left + v->TextBounds.right) / 2, (v->TextBounds.top + v->TextBounds.bottom) / 2};
  // The text starts filled so that the test can tell a cleared result from one that was left
  // alone.
  String text = "stale";
  EXPECT_FALSE(v->QueryHintText(inCaption, text));
  EXPECT_EQ(text, "");
}

TEST_F(CheckBoxTest, AutoSizeGrowsForAWrappedCaption) {
  box->SetCaption("A caption that is far too long for a box of this width");
  box->SetWidth(120);
  Pump();
  const Integer single = box->Height();
  EXPECT_GE(single, 17);
  box->Properties()->SetMultiLine(true);
  Pump();
  EXPECT_GT(box->Height(), 2 * single - 8) << "the wrapped caption takes several lines";
  EXPECT_EQ(box->Width(), 120) << "the width is kept";
}

TEST_F(CheckBoxTest, GlyphImageIndexes) {
  struct Case {
    TcxCheckBoxState state;
    TcxCheckBoxMouseState mouse;
    Integer count, index;
  };
  // The images run unchecked, checked, grayed and then the same three pressed, so a pressed
  // checked box takes 3 + 1 = 4 from a full strip. A hot box uses the normal image. If the pressed
  // image is past the end the normal one is used, as with index 5 in a strip of 4 becoming 2; if
  // that is missing too, the last image is taken, as with index 2 in a strip of 2 becoming 1.
  const Case cases[] = {
      {cbsUnchecked, cmsNormal, 6, 0}, {cbsChecked, cmsHot, 6, 1},      {cbsGrayed, cmsNormal, 6, 2},
      {cbsChecked, cmsPressed, 6, 4},  {cbsGrayed, cmsPressed, 6, 5},   {cbsChecked, cmsPressed, 3, 1},
      {cbsGrayed, cmsPressed, 4, 2},   {cbsChecked, cmsNormal, 1, 0},   {cbsGrayed, cmsNormal, 2, 1},
      {cbsChecked, cmsPressed, 2, 1},  {cbsUnchecked, cmsPressed, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.mouse << " " << c.count);
    EXPECT_EQ(GlyphImageIndex(c.state, c.mouse, c.count), c.index);
  }
}

// One box of the system size painted on its own sheet.
struct TBoxPicture {
  // The sheet is exactly as large as the box and starts in magenta, a colour that the box is not
  // given. Magenta left after painting therefore marks a pixel the painter skipped. The last
  // argument, 2 less the width of the border, makes border and offset add up to 2 for every border
  // style.
  TBoxPicture(TcxCheckBoxState state, TcxCheckBoxNullValueShowingStyle nullStyle, TcxEditBorderStyle border,
              TcxCheckBoxMouseState mouse = cmsNormal, TColor background = clBtnFace)
      : sheet(13, 13, RGB(255, 0, 255)) {
    PaintCheckBoxImage(sheet.Canvas(), TRect{0, 0, 13, 13}, state, nullStyle, nullptr, false, false, background,
                       clBtnShadow, false, border, nullptr, 0, mouse,
                       2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(border)));
  }
  bool SameAs(const TBoxPicture& o) const {
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        if (sheet.Raw(x, y) != o.sheet.Raw(x, y)) return false;
    return true;
  }
  // Every pixel painted: nothing of the sheet's own colour is left.
  bool Covered() const { return sheet.Count(RGB(255, 0, 255)) == 0; }
  TPixelSheet sheet;
};

TEST_F(CheckBoxTest, NullValuesByShowingStyle) {
  for (TcxEditBorderStyle border : {ebsSingle, ebsUltraFlat}) {
    SCOPED_TRACE(static_cast<int>(border));
    const TBoxPicture unchecked(cbsUnchecked, nssGrayedChecked, border);
    const TBoxPicture checked(cbsChecked, nssGrayedChecked, border);
    const TBoxPicture dimmed(cbsGrayed, nssGrayedChecked, border);
    // The showing style only matters for a grayed box. One style draws it exactly like an
    // unchecked box, another with a dimmed mark and a third as inactive, and the last two must be
    // told apart from a real unchecked box.
    EXPECT_TRUE(TBoxPicture(cbsGrayed, nssUnchecked, border).SameAs(unchecked));
    EXPECT_FALSE(dimmed.SameAs(unchecked));
    EXPECT_FALSE(dimmed.SameAs(checked)) << "a dimmed mark is not the checked one";
    const TBoxPicture inactive(cbsGrayed, nssInactive, border);
    EXPECT_FALSE(inactive.SameAs(unchecked));
    for (const TBoxPicture* p : {&unchecked, &checked, &dimmed, &inactive}) EXPECT_TRUE(p->Covered());
    if (border == ebsUltraFlat) {
      EXPECT_EQ(inactive.sheet.At(6, 6), ColorToRGB(clBtnFace)) << "an inactive flat box shows the button face";
      EXPECT_EQ(unchecked.sheet.At(6, 6), ColorToRGB(clWindow));
      // An unchecked box may contain the shadow colour as well, so the dimmed box has to show more
      // of it, not merely some.
      EXPECT_EQ(dimmed.sheet.Count(ColorToRGB(clBtnShadow)) > unchecked.sheet.Count(ColorToRGB(clBtnShadow)), true)
          << "the dimmed tick is drawn in the shadow colour";
    }
  }
}

TEST_F(CheckBoxTest, ShortGlyphStripsShowTheirLastImage) {
  // Two images of 13 pixels: red, then blue; a grayed or pressed box asks for images past them.
  TBitmap strip(26, 13);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(TRect{0, 0, 13, 13});
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(TRect{13, 0, 26, 13});
  strip.SetTransparentColor(clFuchsia);
  struct Case {
    TcxCheckBoxState state;
    TcxCheckBoxMouseState mouse;
    COLORREF colour;
  };
  // With two images a grayed box asks for index 2 and a pressed checked box for index 4. Both are
  // past the end and fall back to index 1, the blue image.
  const Case cases[] = {{cbsUnchecked, cmsNormal, RGB(255, 0, 0)},
                        {cbsChecked, cmsNormal, RGB(0, 0, 255)},
                        {cbsGrayed, cmsNormal, RGB(0, 0, 255)},
                        {cbsChecked, cmsPressed, RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.mouse);
    // The green ground differs from both images, and all 169 pixels must have the expected colour,
    // so an image drawn too small or shifted would fail as well.
    TPixelSheet sheet(13, 13, RGB(0, 255, 0));
    PaintCheckBoxImage(sheet.Canvas(), TRect{0, 0, 13, 13}, c.state, nssGrayedChecked, nullptr, false, false,
                       clBtnFace, clBtnShadow, false, ebsSingle, &strip, 2, c.mouse, 0);
    EXPECT_EQ(sheet.Count(c.colour), 13 * 13);
  }
}

// Taking the glyph away inside an update: the editors are told only when the update ends, and a
// paint before that must not read the glyph that was let go.
TEST_F(CheckBoxTest, AGlyphTakenAwayDuringAnUpdateIsNotPaintedFromFreedMemory) {
  TBitmap strip(26, 13);
  strip.Canvas()->Brush()->SetColor(clRed);
  // Both images of the strip are red, so the middle of the box is red whichever of them is chosen.
  strip.Canvas()->FillRect(TRect{0, 0, 26, 13});
  strip.SetTransparentColor(clFuchsia);
  TcxCheckBoxProperties* p = box->Properties();
  p->SetGlyph(&strip);
  p->SetGlyphCount(2);
  Pump();
  TcxCustomCheckBoxViewInfo* v = box->CheckViewInfo();
  ASSERT_TRUE(v->UsesGlyph);
  const TPoint centre{(v->BoxRect.left + v->BoxRect.right) / 2, (v->BoxRect.top + v->BoxRect.bottom) / 2};
  EXPECT_EQ(ScreenAt(box, centre.x, centre.y), RGB(255, 0, 0));
  p->BeginUpdate();
  p->SetGlyph(nullptr);
  EXPECT_FALSE(p->HasGlyph());
  // Forces a paint between the removal and the end of the update. The box then has to draw itself
  // without a glyph although it has not yet been told of the change.
  box->Repaint();
  Pump();
  EXPECT_NE(ScreenAt(box, centre.x, centre.y), RGB(255, 0, 0)) << "no glyph is left to paint";
  p->EndUpdate(true);
  Pump();
  EXPECT_FALSE(v->UsesGlyph);
  EXPECT_NE(ScreenAt(box, centre.x, centre.y), RGB(255, 0, 0));
  EXPECT_TRUE(p->Glyph()->Empty()) << "a glyph wanted again starts empty";
}

TEST_F(CheckBoxTest, TheRingAroundTheBoxTakesTheBackground) {
  // A transparent editor in the classic look still fills the ring with the background colour.
  const TBoxPicture picture(cbsChecked, nssGrayedChecked, ebsSingle, cmsNormal, clRed);
  // In a box of 13 pixels the ring is one pixel wide, in rows and columns 0 and 12. The samples
  // are a corner and the middle of the right side, and the frame starts one pixel further in.
  EXPECT_EQ(picture.sheet.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(picture.sheet.At(12, 6), RGB(255, 0, 0));
  EXPECT_EQ(picture.sheet.At(1, 1), ColorToRGB(clBtnShadow)) << "the frame inside the ring";
  EXPECT_TRUE(picture.Covered());
}

// An ultra-flat or Office 11 box fills its mark with the face of its own look while hot or
// pressed, the button face when disabled or grayed inactive, and the window colour otherwise.
TEST_F(CheckBoxTest, UltraFlatAndOffice11MarksTakeTheirLooksFace) {
  for (const TcxEditBorderStyle border : {ebsUltraFlat, ebsOffice11}) {
    TcxCustomLookAndFeelPainter* painter = border == ebsOffice11
                                               ? static_cast<TcxCustomLookAndFeelPainter*>(TcxOffice11LookAndFeelPainter::Instance())
                                               : TcxUltraFlatLookAndFeelPainter::Instance();
    const struct {
      TcxCheckBoxMouseState Mouse;
      TcxCheckBoxState State;
      TcxCheckBoxNullValueShowingStyle Null;
      TColor Face;
    } cases[] = {{cmsNormal, cbsUnchecked, nssGrayedChecked, clWindow},
                 {cmsNormal, cbsGrayed, nssInactive, clBtnFace},
                 {cmsDisabled, cbsUnchecked, nssGrayedChecked, clBtnFace},
                 {cmsHot, cbsUnchecked, nssGrayedChecked, painter->ButtonFaceColor(cxbsHot)},
                 {cmsPressed, cbsUnchecked, nssGrayedChecked, painter->ButtonFaceColor(cxbsPressed)}};
    // Guards the hot case: if the hot face had the window's colour, a painter that ignored the
    // mouse would pass too.
    ASSERT_NE(ColorToRGB(painter->ButtonFaceColor(cxbsHot)), ColorToRGB(clWindow));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(border) + ", mouse " + std::to_string(c.Mouse) + ", state " + std::to_string(c.State));
      // The box covers 2 to 14 in both directions on a larger sheet. The loop below looks at 5 to
      // 11, three pixels in from each side, so the frame is left out. None of the cases draws a
      // mark, so that whole area must be the plain face.
      TPixelSheet sheet(17, 17, RGB(1, 2, 3));
      PaintCheckBoxImage(sheet.Canvas(), TRect{2, 2, 15, 15}, c.State, c.Null, nullptr, false, false, clBtnFace,
                         clBtnShadow, false, border, nullptr, 0, c.Mouse, 1);
      for (Integer y = 5; y < 12; ++y)
        for (Integer x = 5; x < 12; ++x) ASSERT_EQ(sheet.At(x, y), ColorToRGB(c.Face) & 0xFFFFFF) << x << "," << y;
    }
  }
}

TEST_F(CheckBoxTest, StatesSheet) {
  const TcxEditBorderStyle borders[] = {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11};
  const TcxCheckBoxMouseState mice[] = {cmsNormal, cmsHot, cmsPressed, cmsDisabled};
  const TcxCheckBoxState states[] = {cbsUnchecked, cbsChecked, cbsGrayed};
  // One column of 54 pixels for each border style, holding three boxes 16 pixels apart, and one
  // row of 18 for each mouse state. The pressed, checked box of the single border, for example,
  // starts at x = 4 + 54 + 16 = 74 and y = 4 + 2 * 18 = 40. A new entry in one of the lists needs
  // its loop limit and the sheet size changed too.
  TPixelSheet sheet(7 * 54 + 4, 4 * 18 + 4, ColorToRGB(clBtnFace));
  for (int b = 0; b < 7; ++b)
    for (int m = 0; m < 4; ++m)
      for (int s = 0; s < 3; ++s) {
        const Integer x = 4 + b * 54 + s * 16, y = 4 + m * 18;
        const Integer offset = 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(borders[b]));
        PaintCheckBoxImage(sheet.Canvas(), TRect{x, y, x + 13, y + 13}, states[s], nssGrayedChecked, nullptr, false,
                           false, clBtnFace, clBtnShadow, false, borders[b], nullptr, 0, mice[m], offset);
      }
  ExpectGolden(sheet.Bitmap(), "check_boxes");
  WriteReviewPicture(sheet.Bitmap(), "check_boxes");
}

// The editors themselves on a form: written as $VC_REVIEW_DIR/check_box_form.png for review.
TEST_F(CheckBoxTest, EditorsOnAForm) {
  other->SetChecked(true);
  auto* grayed = NewBox(10, 90, "&Grayed");
  grayed->SetEditValue(Null());
  auto* disabled = NewBox(10, 120, "Disabled");
  disabled->SetChecked(true);
  disabled->SetEnabled(false);
  auto* right = NewBox(150, 10, "Right");
  right->Properties()->SetCheckAlignment(taRightJustify);
  auto* flat = NewBox(150, 60, "Office 11");
  flat->Style()->SetBorderStyle(ebsOffice11);
  flat->SetChecked(true);
  box->SetFocus();
  Pump();
  EXPECT_FALSE(IsRectEmpty(&box->CheckViewInfo()->FocusFrameRect));
  // The focus frame around the caption, the caption after the box.
  const TRect frame = box->CheckViewInfo()->FocusFrameRect;
  EXPECT_GT(frame.left, box->CheckViewInfo()->BoxRect.right);
  EXPECT_NE(ScreenAt(box, frame.left, (frame.top + frame.bottom) / 2), ColorToRGB(clBtnFace));
  EXPECT_EQ(ScreenAt(other, 8, 10), RGB(0, 0, 0)) << "the tick of the checked box";
  TRasterImage image;
  image.Width = form->ClientWidth();
  image.Height = form->ClientHeight();
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const COLORREF c = ScreenAt(form, x, y);
      // A COLORREF keeps red in its lowest byte while the picture wants it in the highest, so the
      // parts are put together again: pure red turns from 0x0000FF into 0xFF0000.
      image.Pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  WriteReviewPicture(image, "check_box_form");
}

TEST_F(CheckBoxTest, RegisteredAsAnEditorKind) {
  TcxRegisteredClasses* r = EditPropertiesRegistry();
  const Integer i = r->IndexOfClass(TcxCheckBoxProperties::StaticClass());
  ASSERT_GE(i, 0);
  EXPECT_EQ(r->DescriptionOf(i), "CheckBox|Represents a check box control that allows selecting an option");
  EXPECT_NE(CheckMarkMask(), nullptr);
  // The unit is taken down while the fixture's boxes are still alive, so no messages are pumped
  // until it is back. Initializing again also gives TearDown's own finalizing its counterpart.
  FinalizecxCheckBox();
  EXPECT_LT(r->IndexOfClass(TcxCheckBoxProperties::StaticClass()), 0);
  EXPECT_EQ(CheckMarkMask(), nullptr);
  InitializecxCheckBox();
}

TEST_F(CheckBoxTest, InplaceBoxesAreCentredAndToggleBySpaceCharacter) {
  auto* inplace = new TcxCheckBox(form, true);
  inplace->AfterConstruction();
  inplace->SetParent(form);
  inplace->SetBounds(150, 120, 60, 20);
  inplace->SetOnClick([this](TObject*) { ++clicks; });
  Pump();
  TcxCustomCheckBoxViewInfo* v = inplace->CheckViewInfo();
  EXPECT_EQ(v->EffectiveAlignment, taCenter) << "in place without a caption the box is centred";
  EXPECT_LE(std::abs((v->BoxRect.left - v->ClientRect.left) - (v->ClientRect.right - v->BoxRect.right)), 1);
  inplace->Properties()->SetUseAlignmentWhenInplace(true);
  Pump();
  EXPECT_EQ(v->EffectiveAlignment, taLeftJustify);
  EXPECT_EQ(v->BoxRect.left, v->ClientRect.left + 2);
  clicks = 0;
  // Only the character is sent, without a key going down or up. The in-place box has to act on it
  // alone, whereas the stand-alone box below ignores it and so does not toggle twice for one press
  // of Space.
  SendMessage(inplace->Handle(), WM_CHAR, ' ', 0);
  EXPECT_TRUE(inplace->Checked()) << "a space typed into an in-place box toggles it";
  EXPECT_EQ(clicks, 1);
  SendMessage(box->Handle(), WM_CHAR, ' ', 0);
  EXPECT_FALSE(box->Checked()) << "a stand-alone box toggles on Space's release only";
}

// A glyph box lets the background through only where someone else paints it: a transparent
// in-place editor, or a container that says it draws the background, not one that merely listens.
TEST_F(CheckBoxTest, AGlyphBoxShowsAnOutsideBackgroundThrough) {
  struct Case {
    const char* name;
    bool transparent;
    int handler;  // 0 none, 1 paints only when given a canvas, 2 paints
    bool seeThrough;
  } cases[] = {
      {"plain", false, 0, false},
      {"listening container", false, 1, false},
      {"painting container", false, 2, true},
      {"transparent", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* inplace = new TcxCheckBox(form, true);
    inplace->AfterConstruction();
    inplace->SetParent(form);
    inplace->SetBounds(150, 120, 60, 20);
    inplace->SetTransparent(c.transparent);
    Pump();
    TcxCustomCheckBoxViewInfo* v = inplace->CheckViewInfo();
    // Set by hand, without a real glyph behind it, because only the answer of BoxSeeThrough is
    // wanted. The flag is cleared again below and no messages are pumped in between.
    v->UsesGlyph = true;
    // The box asks the container by calling the handler without a canvas. The listening handler
    // says it handled the background only when it gets a canvas, so its answer to the question is
    // no; the painting one says yes either way.
    if (c.handler)
      v->OnBackgroundDraw = [&c](TcxCustomEditViewInfo*, TcxCanvas* canvas, bool& handled) {
        handled = c.handler == 2 || canvas;
      };
    EXPECT_EQ(v->BoxSeeThrough(), c.seeThrough);
    v->UsesGlyph = false;
    EXPECT_FALSE(v->BoxSeeThrough()) << "a drawn box covers what is behind it";
    delete inplace;
  }
}

TEST_F(CheckBoxTest, ActionsCheckTheirBoxSilently) {
  auto* action = new TAction(form);
  action->SetCaption("&Preview");
  box->SetAction(action);
  // Drops anything that linking the action may have reported, so that only the action's own
  // changes are counted below.
  clicks = changes = 0;
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  action->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  Counted(0, 0);
  auto* checked = new TAction(form);
  checked->SetChecked(true);
  other->SetAction(checked);
  EXPECT_TRUE(other->Checked()) << "a box takes its new action's check";
  // Linking to a checked action changes the state of the other box, and this too must happen
  // without an event.
  Counted(0, 0);
}

TEST_F(CheckBoxTest, SkinsDrawTheBoxAtTheirOwnSize) {
  InitializeSkinUnits();
  box->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
  Pump();
  TcxCustomCheckBoxViewInfo* v = box->CheckViewInfo();
  ASSERT_NE(v->SkinPainter, nullptr);
  // The size is asked from the skin and not written down here, so the test holds whatever glyph
  // size the skin brings.
  TSize size{0, 0};
  v->SkinPainter->CheckboxGlyphSize(size);
  EXPECT_EQ(v->BoxRect.right - v->BoxRect.left, size.cx);
  EXPECT_EQ(v->BoxBorderOffset, 0) << "the skin draws the whole box";
  std::vector<COLORREF> pictures[2];
  for (int checked = 0; checked < 2; ++checked) {
    TPixelSheet sheet(size.cx, size.cy, RGB(255, 0, 255));
    PaintCheckBoxImage(sheet.Canvas(), TRect{0, 0, size.cx, size.cy}, checked ? cbsChecked : cbsUnchecked,
                       nssGrayedChecked, v->SkinPainter, false, false, clBtnFace, clBtnShadow, false, ebsSingle,
                       nullptr, 0, cmsNormal, 0);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) pictures[checked].push_back(sheet.At(x, y));
  }
  EXPECT_NE(pictures[0], pictures[1]) << "the skin's checked box differs from its unchecked one";
  // The box lives on until TearDown, so it has to let go of the skin before the skin units are
  // finalized.
  box->Style()->LookAndFeel()->SetSkinName("");
  FinalizeSkinUnits();
}

// A disabled classic box gives its caption one more pixel right and down for the embossed text; a
// skinned box draws its disabled caption flat and keeps the rectangle.
TEST_F(CheckBoxTest, ADisabledClassicCaptionGetsRoomForItsEmbossingAndASkinnedOneDoesNot) {
  InitializeSkinUnits();
  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skinned" : "classic");
    box->Style()->LookAndFeel()->SetSkinName(skinned ? "Office2007Blue" : "");
    // The round before left the box disabled, so it is enabled again before the reference
    // rectangle is taken.
    box->SetEnabled(true);
    Pump();
    ASSERT_EQ(box->CheckViewInfo()->SkinPainter != nullptr, skinned);
    const TRect enabled = box->CheckViewInfo()->TextBounds;
    ASSERT_GT(enabled.right, enabled.left);
    box->SetEnabled(false);
    Pump();
    const TRect disabled = box->CheckViewInfo()->TextBounds;
    const Integer grow = skinned ? 0 : 1;
    // Only the right and bottom edges move. A classic caption ending at x = 100 ends at 101 when
    // disabled, while its left and top stay in place so the text does not jump.
    EXPECT_EQ(disabled, (TRect{enabled.left, enabled.top, enabled.right + grow, enabled.bottom + grow}));
  }
  box->SetEnabled(true);
  box->Style()->LookAndFeel()->SetSkinName("");
  FinalizeSkinUnits();
}

// A value source that stores the value apart from the editor.
class TStorageProvider : public TcxCustomEditDefaultValuesProvider {
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool HoldsDataStorage() override { return true; }
};

// The stored value starts as true while the editor's own value is unchecked. Because the two
// disagree, a picture of the box shows which of them was painted.
class TStorageBinding : public TcxEditDataBinding {
public:
  explicit TStorageBinding(TcxCustomEdit* AEdit)
      : TcxEditDataBinding(AEdit, std::make_unique<TStorageProvider>(nullptr)) {}
  Variant StoredValue() override { return stored; }
  Variant stored = Variant(true);
};

class TStoredCheckBox : public TcxCheckBox {
public:
  using TcxCheckBox::TcxCheckBox;
  // Gives the box the binding above in place of the usual one; this is all that makes it report
  // separate storage.
  TcxEditDataBinding* CreateDataBinding() override { return new TStorageBinding(this); }
};

// Black pixels inside the frame of a box drawn at the box rectangle.
template <class Pixel>
int TickPixels(const TRect& b, Pixel at) {
  // Three pixels are skipped on every side to keep the frame out of the count. A box of 13 pixels
  // leaves an area of 7 by 7, and each black pixel in it adds one. The pixel source is passed in
  // so that the screen and a sheet are measured alike.
  int black = 0;
  for (int y = b.top + 3; y < b.bottom - 3; ++y)
    for (int x = b.left + 3; x < b.right - 3; ++x) black += at(x, y) == RGB(0, 0, 0);
  return black;
}

TEST_F(CheckBoxTest, CopiesPaintTheStoredValue) {
  auto* stored = new TStoredCheckBox(form);
  stored->AfterConstruction();
  stored->SetParent(form);
  stored->SetBounds(150, 150, 100, 21);
  Pump();
  EXPECT_TRUE(stored->HasDataStorage());
  EXPECT_FALSE(stored->Checked()) << "the editor's own value is unchecked";
  const TRect b = stored->CheckViewInfo()->BoxRect;
  EXPECT_EQ(TickPixels(b, [&](int x, int y) { return ScreenAt(stored, x, y); }), 0);
  // Painting into another DC paints a copy: the stored value, checked.
  TPixelSheet sheet(100, 21, ColorToRGB(clBtnFace));
  // The copy is painted at the sheet's origin and the sheet has the size of the editor, so the box
  // rectangle of the editor fits the sheet without shifting.
  stored->PaintTo(sheet.DC(), 0, 0);
  EXPECT_GT(TickPixels(b, [&](int x, int y) { return sheet.At(x, y); }), 5);
}

}  // namespace

namespace {

// Properties of a user's kind that keep their glyph strip elsewhere: two green images.
class TGreenGlyphProperties : public TcxCheckBoxProperties {
public:
  using TcxCheckBoxProperties::TcxCheckBoxProperties;
  // Builds the strip when it is first asked for and hands out the same bitmap afterwards. The
  // properties own it, so callers must not free it or keep it longer than the properties.
  TBitmap* GlyphBitmap() override {
    if (FStrip.Empty()) {
      FStrip.SetSize(26, 13);
      FStrip.Canvas()->Brush()->SetColor(clLime);
      FStrip.Canvas()->FillRect(TRect{0, 0, 26, 13});
      FStrip.SetTransparentColor(clFuchsia);
    }
    return &FStrip;
  }

private:
  TBitmap FStrip;
};

class TGreenGlyphCheckBox : public TcxCheckBox {
public:
  using TcxCheckBox::TcxCheckBox;
  // The properties kind is chosen here, so the box itself needs no other change to draw the green
  // glyph.
  TcxCustomEditProperties* CreateProperties() override { return new TGreenGlyphProperties(this); }
};

// The box is drawn from the glyph the properties answer, and copying properties copies that glyph.
TEST_F(CheckBoxTest, AGlyphOfTheUsersPropertiesKindIsDrawnAndCopied) {
  auto* green = new TGreenGlyphCheckBox(form);
  green->AfterConstruction();
  green->SetParent(form);
  green->SetBounds(150, 10, 100, 20);
  green->Properties()->SetGlyphCount(2);
  Pump();
  TcxCustomCheckBoxViewInfo* v = green->CheckViewInfo();
  ASSERT_TRUE(v->UsesGlyph);
  const TRect r = v->BoxRect;
  // The strip is 26 pixels wide and holds two images, so each image, and with it the box, is 13
  // wide.
  EXPECT_EQ(r.right - r.left, 13);
  EXPECT_EQ(ScreenAt(green, (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0, 255, 0));

  // The target has properties of the plain kind. It can get the strip only if copying asks the
  // source through GlyphBitmap, since the strip is kept in a field the base class knows nothing
  // of.
  box->Properties()->Assign(green->Properties());
  Pump();
  ASSERT_TRUE(box->Properties()->HasGlyph());
  EXPECT_EQ(box->Properties()->Glyph()->Width(), 26);
  const TRect b = box->CheckViewInfo()->BoxRect;
  EXPECT_EQ(ScreenAt(box, (b.left + b.right) / 2, (b.top + b.bottom) / 2), RGB(0, 255, 0));
}

}  // namespace

namespace {

// The box's border is the style's own mapped once by the hot state: an in-place single border under
// the pointer stays single and turns the highlight colour; a focused box without a border is flat.
TEST_F(CheckBoxTest, TheBoxBorderIsTheStylesOwnMappedOnceByTheHotState) {
  auto* inplace = new TcxCheckBox(form, true);
  inplace->AfterConstruction();
  inplace->SetParent(form);
  inplace->SetBounds(150, 120, 60, 20);
  struct Case {
    const char* Name;
    TcxCheckBox* Box;
    TcxEditBorderStyle Given, Drawn;
    bool Focus;
  };
  // Under the hot state of a focused box, no border becomes flat and a single border becomes
  // thick. Applying the step to its own result would take the style further than the expected one,
  // and the in-place box keeps its single border and shows the state by colour.
  const Case cases[] = {
      {"in place under the pointer", inplace, ebsSingle, ebsSingle, false},
      {"focused", box, ebsNone, ebsFlat, true},
      {"focused, single", box, ebsSingle, ebsThick, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Box->Style()->SetHotTrack(true);
    c.Box->Style()->SetBorderStyle(c.Given);
    // For the in-place case the focus is sent to another box, so that the pointer alone makes it
    // hot.
    if (c.Focus) c.Box->SetFocus();
    else other->SetFocus();
    Pump();
    MoveTo(c.Box, c.Box->Width() / 2, c.Box->Height() / 2);
    Pump();
    EXPECT_EQ(c.Box->CheckViewInfo()->BoxBorderStyle, c.Drawn);
    if (c.Box == inplace) EXPECT_EQ(c.Box->CheckViewInfo()->BorderColor, clHighlight);
    // Takes the pointer off the box so that the next case does not start with a box that is still
    // hot.
    MoveTo(form, 5, 5);
    Pump();
  }
}

}  // namespace
