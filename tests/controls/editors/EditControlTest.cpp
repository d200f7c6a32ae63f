/*
 * Runs the base editor control through small test kinds, stand-alone and in place, and checks its
 * values, events, focus, sizes, buttons, repository items, styles and painting. The fixture builds
 * a form with two editors; the platform edit inside each hands its keys to the editor first, and
 * its change notifications are wired back to the editor. The kinds override the editor's virtual
 * hooks to log calls, to raise, or to supply parts of their own, and the tests then compare logs
 * and state. Input sent through FDisplay is queued, so tests pump messages before they look at its
 * effects. Editors are owned by their form, so one that a test does not delete goes with the form.
 */
#include "EditTestUtil.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "cxCheckBox.h"
#include "cxDropDownEdit.h"
#include "cxFoundationUnits.h"
#include "cxMemo.h"
#include "cxTextEdit.h"
#include "platform/vcl/VclTestUtil.h"
#include "controls/foundation/DrawingTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Settings of the test editor kind, chosen per test.
// Sized as a one-line text: content offsets and a line of the style's font.
class TTestEditViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // A width of 0 asks for no width of the kind's own. The style's font goes onto the canvas first
  // because HeightOfText measures with the canvas's current font; without that the height would
  // follow whatever was selected before.
  TSize DefaultContentSize(TcxCanvas* ACanvas, const Variant&, const TcxEditSizeParams&) override {
    ACanvas->Font()->Assign(Style->ActualFont());
    return TSize{0, ContentOffsetSize().cy + ACanvas->HeightOfText("Zg")};
  }
};

// Properties whose answers to the editor's questions are plain switches, so a test can turn one
// behaviour off without a new class.
class TTestEditProperties : public TcxCustomEditProperties {
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  // Hands the new view data to the caller, who frees it, as TOwnAnswersEdit does. CreationFlag is
  // set before InitFromProperties so that the initialisation already finds it.
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag) override {
    auto* data = new TTestEditViewData(this, AStyle, AIsInplace);
    data->CreationFlag = AFlag;
    data->InitFromProperties();
    return data;
  }
  // Written directly by the tests. A change here notifies nobody; it takes effect when the editor
  // next asks.
  bool tracks = true, signals = false, validates = true, reverts = true;
  bool TracksEditValueChanges() override { return tracks; }
  bool InnerEditSignalsChange() override { return signals; }
  bool CanValidate() override { return validates; }
  bool CanRevertValue() override { return reverts; }
};

// The platform edit as an inner edit.
class TTestInnerEdit : public TCustomEdit, public IcxCustomInnerEdit, public IcxInnerEditHelperAccess {
public:
  // The editor is both the component owner, which frees this control, and the container kept for
  // passing keys on. The platform border is taken off so that the only frame is the editor's.
  explicit TTestInnerEdit(TcxContainer* AOwner) : TCustomEdit(AOwner), FOwnerEdit(AOwner) {
    SetBorderStyle(bsNone);
  }
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override { return FOwnerEdit; }
  // Drops the message and reports 0.
  LRESULT CallDefaultWndProc(UINT, WPARAM, LPARAM) override { return 0; }
  Variant ReadInnerValue() override { return Variant(Text()); }
  TNotifyEvent ReadChangeHandler() override { return OnChange(); }
  bool ReadReadOnly() override { return ReadOnly(); }
  void LockBoundsChanges(bool) override {}
  // A platform edit with AutoSelect on selects its whole text when it gets the focus. Switching
  // that off around SetFocus keeps the selection, and the former setting is put back afterwards.
  void FocusKeepingSelection() override {
    const bool autoSelect = AutoSelect();
    SetAutoSelect(false);
    SetFocus();
    SetAutoSelect(autoSelect);
  }
  // VarToStr turns Null into an empty string, so a cleared value empties the text.
  void WriteInnerValue(const Variant& Value) override { SetText(VarToStr(Value)); }
  void WriteParent(TWinControl* AParent) override { SetParent(AParent); }
  void WriteChangeHandler(const TNotifyEvent& AHandler) override { SetOnChange(AHandler); }
  void WriteReadOnly(bool Value) override { SetReadOnly(Value); }
  // Replacing the selection with an empty string deletes it; with nothing selected the text stays
  // as it is.
  void EraseSelection() override { SetSelText(String()); }
  IcxCustomInnerEdit* InnerEditHelper() override { return this; }

protected:
  // Keys go to the editor first, as the text editors' inner edit hands them on.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  // Must be a TcxCustomEdit: the key handlers cast it to that type without a check.
  TcxContainer* FOwnerEdit;
};

// The stand-alone or in-place editor most tests use. It shows its value as plain text and notes
// clipboard and button calls in log, in the order they come.
class TTestEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  // Keeps a typed pointer for the tests beside the interface the editor receives. The change
  // handler is not connected here; whoever makes the editor sets it when typed text has to be
  // reported.
  IcxCustomInnerEdit* CreateInnerEdit() override {
    inner = new TTestInnerEdit(this);
    return inner;
  }
  // The cast holds because CreateProperties above makes this type. It reaches the editor's own
  // properties, not those of a repository item in use.
  TTestEditProperties* Props() { return static_cast<TTestEditProperties*>(Properties()); }
  String GetDisplayText() override { return inner->Text(); }
  // Copying the value to the screen is no change by the user, so the change events are locked
  // around it. The second argument of the release drops what was collected meanwhile instead of
  // firing it.
  void SynchronizeDisplayValue() override {
    LockChangeEvents(true);
    inner->SetText(VarToStr(EditValue()));
    LockChangeEvents(false, false);
  }
  // Sets the text without the lock that SynchronizeDisplayValue takes, so the inner edit's change
  // handler may run.
  void PassValueToInnerEdit(const Variant& Value) override { inner->SetText(VarToStr(Value)); }
  // Takes the shown text as the value with no conversion: a typed "abc" is stored as "abc".
  void ApplyDisplayValue(const Variant& Value) override { InternalAssignEditValue(Value); }
  void CopyToClipboard() override { Clipboard("copy"); }
  void CutToClipboard() override { Clipboard("cut"); }
  void PasteFromClipboard() override { Clipboard("paste"); }
  // Stands in for the three clipboard operations without touching the clipboard. The name and the
  // typing flag are noted before the raise, so a test can read them after a failed operation too.
  void Clipboard(const char* what) {
    log.push_back(what);
    typedAtClipboard = KeyboardAction();
    if (clipboardRaises) throw Exception("the clipboard is busy");
  }
  // The first is set by a test to make the next operation fail; the second holds the
  // KeyboardAction flag as the latest operation saw it.
  bool clipboardRaises = false, typedAtClipboard = false;
  // Down and up are only logged. The click below also calls the base, because OnButtonClick of the
  // properties is fired from there.
  void DoButtonDown(Integer i) override { log.push_back("down " + std::to_string(i)); }
  void DoButtonUp(Integer i) override { log.push_back("up " + std::to_string(i)); }
  void DoButtonClick(Integer i) override {
    log.push_back("click " + std::to_string(i));
    TcxCustomEdit::DoButtonClick(i);
  }
  // Puts the editor into or out of the loading state by hand, as a layout reader would. A test
  // that clears it calls Loaded itself.
  void SetLoading(bool Value) { SetComponentStateItem(csLoading, Value); }
  // A null context never counts as the editor's own, so with own left at null no canvas is
  // refused.
  bool IsOwnPaintDC(HDC DC) override { return DC && DC == own; }
  HDC own = nullptr;  // a device context of the editor's own parts
  // Null until CreateInnerEdit has run; TOwnInnerEdit relies on that to tell what is made first.
  TTestInnerEdit* inner = nullptr;
  std::vector<std::string> log;
};

// The editor marks a key as used up by setting it to 0. The platform edit then must not see it, or
// the key would act twice.
void TTestInnerEdit::KeyDown(Word& Key, TShiftState Shift) {
  static_cast<TcxCustomEdit*>(FOwnerEdit)->HandleKeyDown(Key, Shift);
  if (Key) TCustomEdit::KeyDown(Key, Shift);
}

// Same order for characters: one the editor sets to 0 is not typed into the text.
void TTestInnerEdit::KeyPress(char& Key) {
  static_cast<TcxCustomEdit*>(FOwnerEdit)->HandleKeyPress(Key);
  if (Key) TCustomEdit::KeyPress(Key);
}

// One form with two editors, so that the focus has somewhere to go when it leaves the editor under
// test.
class EditControlTest : public TEditUnitTest {
public:
  // The base set-up comes first because the windows made here need its display. AfterConstruction
  // is called by hand, since a plain new does not run it.
  void SetUp() override {
    TEditUnitTest::SetUp();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(20, 20, 300, 200);
    edit = new TTestEdit(form);
    edit->AfterConstruction();
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    other = new TTestEdit(form);
    other->AfterConstruction();
    other->SetParent(form);
    other->SetBounds(10, 50, 150, 21);
    // Without this handler the editor would not hear of text typed into its inner edit.
    for (TTestEdit* e : {edit, other}) e->inner->SetOnChange(TNotifyEvent(e, &TcxCustomEdit::InnerEditChanged));
    // Showing the form makes the windows; the pump lets the resulting messages settle before a
    // test starts.
    form->Show();
    Pump();
  }
  // Freeing the form frees the editors it owns, while the base's display still exists. An editor
  // deleted earlier by a test has left the form's list and is not freed twice.
  void TearDown() override {
    delete form;
    TEditUnitTest::TearDown();
  }
  // The keys go to the window with the focus, so a test focuses an editor first.
  void Type(const char* text) {
    FDisplay.Type(text);
    Pump();
  }
  // The text is the character the key produces; left empty, only the key itself is sent. Ctrl is
  // held around the whole stroke and released last, so Key(VK_RETURN, "\n", true) is Ctrl+Enter.
  void Key(Word key, const std::string& text = std::string(), bool ctrl = false) {
    if (ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyDown(key, text);
    Pump();
    FDisplay.KeyUp(key);
    if (ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
  TForm* form = nullptr;
  TTestEdit* edit = nullptr;
  TTestEdit* other = nullptr;
};

// An editor kind that shows scroll bars of its own.
class TScrollingEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  bool HasOwnScrollBars() override { return true; }
};

// The bars an editor shows take room from its client rect, so the inner edit does not lie under them.
TEST_F(EditControlTest, ShownScrollBarsNarrowTheClientRect) {
  auto* e = new TScrollingEdit(form);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 90, 150, 60);
  Pump();
  // The bars are asked for explicitly, so that both exist before their bounds are set below.
  e->EnsureScrollBars();
  ASSERT_TRUE(e->HScrollBar() && e->VScrollBar());
  e->RefreshAtCursor(false);
  // The rect without any bar taking room. The first pass, with both bars hidden, has to give it
  // again.
  const TRect plain = e->ViewInfo()->ClientRect;
  e->HScrollBar()->SetBounds(0, 40, 100, 16);
  e->VScrollBar()->SetBounds(130, 0, 14, 40);
  // Goes through the four combinations. With both bars shown the bottom moves up by the horizontal
  // bar's 16 and the right edge moves in by the vertical bar's 14.
  for (bool h : {false, true})
    for (bool v : {false, true}) {
      e->HScrollBar()->SetVisible(h);
      e->VScrollBar()->SetVisible(v);
      // The client rect is computed on a refresh, so the changed visibility is applied before it
      // is read.
      e->RefreshAtCursor(false);
      const TRect client = e->ViewInfo()->ClientRect;
      EXPECT_EQ(client.bottom, plain.bottom - (h ? 16 : 0)) << h << v;
      EXPECT_EQ(client.right, plain.right - (v ? 14 : 0)) << h << v;
      // The inner edit has to end exactly where the narrowed rect does; a larger width would put
      // its text under the vertical bar.
      EXPECT_EQ(e->inner->Left() + e->inner->Width(), client.right) << h << v;
    }
}

TEST_F(EditControlTest, StoringEqualValuesAndTracking) {
  int changed = 0, changes = 0;
  edit->Properties()->OnEditValueChanged = [&](TObject*) { ++changed; };
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  // Goes from no value to 5, which counts as a change and fires both events once.
  edit->SetEditValue(Variant(int32_t(5)));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(changes, 1);
  edit->SetEditValue(Variant(int32_t(5)));
  edit->SetEditValue(Variant(5.0));  // numeric and equal
  EXPECT_EQ(changed, 1);
  // The string "5" reads like the number but differs in type, so it is stored and reported as a
  // second change.
  edit->SetEditValue(Variant("5"));  // another type
  EXPECT_EQ(changed, 2);
  // The value 6 is still stored and shown, but both counts stay at 2.
  edit->Props()->tracks = false;
  edit->SetEditValue(Variant("6"));
  EXPECT_EQ(changed, 2) << "storing fires nothing without tracking";
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit->inner->Text(), "6");
}

TEST_F(EditControlTest, LocksOnTheValueAndTheChangeEvents) {
  edit->SetEditValue(Variant("a"));
  // A value set under this lock is dropped, not kept for later: after the release the editor still
  // holds "a".
  edit->LockEditValueChanging(true);
  edit->SetEditValue(Variant("b"));
  edit->LockEditValueChanging(false);
  EXPECT_EQ(VarToStr(edit->EditValue()), "a");

  int changes = 0;
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  struct Case {
    bool fire;
    int expected;
  };
  // Two notifications under the lock collapse. Released with fire they give one event, released
  // without it none.
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    changes = 0;
    edit->LockChangeEvents(true);
    // Called twice to tell one combined event from one event per notification.
    edit->NotifyChanged();
    edit->NotifyChanged();
    EXPECT_EQ(changes, 0);
    edit->LockChangeEvents(false, c.fire);
    EXPECT_EQ(changes, c.expected);
  }
  edit->LockChangeEvents(false);  // never below zero
  EXPECT_FALSE(edit->ChangeEventsLocked());
}

TEST_F(EditControlTest, ValidationKeepsOrReplacesTheText) {
  // Typing needs the focus, and the typed text is what makes the value count as changed since
  // entering.
  edit->SetFocus();
  Pump();
  Type("abc");
  EXPECT_TRUE(edit->ChangedSinceEnterFlag());
  // The string the handler fills is the message of the error, not the editor's text. The value is
  // left alone here.
  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "nope";
  };
  // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
  try {
    edit->ValidateEdit(true);
    ADD_FAILURE() << "no validation error";
  } catch (EcxEditValidationError& e) {
    EXPECT_EQ(e.Message(), "nope");
  }
  EXPECT_EQ(edit->inner->Text(), "abc") << "an unchanged display value leaves the text";

  // The handler replaces the value and still reports an error. The replacement is shown although
  // the call raises, so "abc" becomes "fixed".
  edit->Properties()->OnValidate = [](TObject*, Variant& value, String&, bool& error) {
    value = Variant("fixed");
    error = true;
  };
  EXPECT_THROW(edit->ValidateEdit(true), EcxEditValidationError);
  EXPECT_EQ(edit->inner->Text(), "fixed");

  // An emptied message turns the error into EAbort, the exception the VCL ends an operation with
  // without showing anything.
  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    text.clear();
    error = true;
  };
  try {
    // The validation error is the first catch and fails the test; EAbort is accepted.
    edit->ValidateEdit(true);
  } catch (EcxEditValidationError&) {
    ADD_FAILURE() << "an empty text must abort silently";
  } catch (EAbort&) {
  }
  edit->Properties()->OnValidate = nullptr;
  // With no handler left the validation passes and stores what is shown, the "fixed" of the step
  // before.
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(edit->EditValue()), "fixed");
}

TEST_F(EditControlTest, FailingExitKeepsTheFocusAndSkipsOnExit) {
  int exits = 0;
  // Counts OnExit, which must not run when the validation refuses to let the focus go.
  edit->SetOnExit([&](TObject*) { ++exits; });
  edit->SetFocus();
  Pump();
  // Without a typed change there would be nothing for the exit to validate.
  Type("x");
  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "bad";
  };
  std::vector<String> reported;
  // Takes the place of the application's own report, so the refusal lands in the list and not in a
  // dialog.
  Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
  // The refusal may leave SetFocus directly or be reported on the way; the list below decides how
  // often it was seen.
  try {
    other->SetFocus();
  } catch (EcxEditValidationError&) {
  }
  Pump();
  // The handler refers to a local list, so it is removed before that list goes out of scope.
  Application->SetOnException(nullptr);
  EXPECT_EQ(reported, std::vector<String>{"bad"}) << "the refusal reaches the application's handler once";
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(GetFocus(), edit->inner->Handle()) << "the focus stays in the editor";
  // Takes the refusal away before the form is freed with this editor still focused.
  edit->Properties()->OnValidate = nullptr;
}

// A binding whose edit mode cannot be entered.
class TRefusingBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  bool EnterEditMode() override { throw Exception("the record is locked"); }
};

class TRefusingEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  // Passes the editor the binding above, so its first typed change meets the exception.
  TcxEditDataBinding* CreateDataBinding() override { return new TRefusingBinding(this); }
};

// Starting an edit that raises (the editing handler in place, the binding's edit mode stand-alone)
// leaves the editor taking values afterwards.
TEST_F(EditControlTest, AnEditStartThatRaisesLeavesTheValueFree) {
  struct Case {
    const char* name;
    bool inplace;
    bool refusingBinding;
  };
  // The in-place case raises from OnEditing, the stand-alone one from the binding. Both come up in
  // the middle of SetEditValue.
  for (const Case c : {Case{"in place, OnEditing raises", true, false}, Case{"stand-alone, edit mode raises", false, true}}) {
    TTestEdit* e = c.refusingBinding ? new TRefusingEdit(form, c.inplace) : new TTestEdit(form, c.inplace);
    e->AfterConstruction();
    e->SetParent(form);
    if (!c.refusingBinding) e->OnEditing = [](TObject*, bool&) { throw Exception("not now"); };
    // With this flag set the value counts as typed, and a typed value has to start an edit first.
    // That is the step that raises.
    e->SetKeyboardAction(true);
    EXPECT_THROW(e->SetEditValue(Variant("typed")), Exception) << c.name;
    e->SetKeyboardAction(false);
    // Removed so that the second SetEditValue tests only what the first one left behind. A lock
    // not given back would swallow "set".
    e->OnEditing = nullptr;
    e->SetEditValue(Variant("set"));
    EXPECT_EQ(VarToStr(e->EditValue()), "set") << c.name;
    delete e;
  }
}

// A failed validation of an editor that cannot take the focus back is let pass: no error, no beep,
// the value counts as validated and the result tells that it failed.
TEST_F(EditControlTest, AnEditorThatCannotTakeTheFocusLetsAFailedValidationPass) {
  struct Case {
    const char* name;
    bool disabled;
  };
  for (const Case c : {Case{"disabled", true}, Case{"hidden", false}}) {
    // The focus sits elsewhere before the editor is disabled or hidden, so the change itself moves
    // no focus.
    other->SetFocus();
    Pump();
    if (c.disabled) edit->SetEnabled(false);
    else edit->SetVisible(false);
    Pump();
    // Beeping is switched on so that silence means the failure was let pass, not that the setting
    // was off.
    edit->Properties()->SetBeepOnError(true);
    edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
      error = true;
      text = "bad";
    };
    // Marks the value as changed by hand, since nothing can be typed into a disabled or hidden
    // editor.
    edit->MarkChangedSinceEnter(true);
    // Only the difference counts; beeps from earlier steps do not matter.
    const int beeps = FDisplay.Beeps();
    // Starts as true, so a false afterwards can only come from ValidateEdit.
    bool result = true;
    EXPECT_NO_THROW(result = edit->ValidateEdit(true)) << c.name;
    EXPECT_FALSE(result) << c.name;
    EXPECT_TRUE(edit->Validated()) << c.name;
    EXPECT_EQ(FDisplay.Beeps(), beeps) << c.name;
    edit->Properties()->OnValidate = nullptr;
    // Both states are put back whichever case ran, so the next one starts from an enabled and
    // visible editor.
    edit->SetEnabled(true);
    edit->SetVisible(true);
    Pump();
  }
}

// A binding that keeps its record in edit mode and whose write fails.
class TFailingWriteBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  // Answers that there is a changed record in edit mode, so the post goes through to the write,
  // which raises.
  bool IsChangedSinceEnter() override { return true; }
  bool IsEditing() override { return true; }
  void WriteStoredValue(const Variant&) override { throw Exception("the write fails"); }
};

class TFailingWriteEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  TcxEditDataBinding* CreateDataBinding() override { return new TFailingWriteBinding(this); }
};

// Escape reverts and posts at once; a post that fails still gives the change events back.
TEST_F(EditControlTest, AFailedPostAfterEscapeLeavesTheChangeEventsFree) {
  auto* e = new TFailingWriteEdit(form);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 90, 150, 21);
  // The fixture connects this handler only for its own two editors.
  e->inner->SetOnChange(TNotifyEvent(e, &TcxCustomEdit::InnerEditChanged));
  e->Properties()->SetImmediatePost(true);
  Pump();
  e->SetFocus();
  Pump();
  // Gives Escape a change to take back.
  Type("x");
  std::vector<String> reported;
  Application->SetOnException([&](TObject*, Exception& x) { reported.push_back(x.Message()); });
  Key(VK_ESCAPE);
  Application->SetOnException(nullptr);
  // Compares the whole list: the failure is reported, and exactly once.
  EXPECT_EQ(reported, std::vector<String>{"the write fails"});
  EXPECT_FALSE(e->ChangeEventsLocked());
  int changes = 0;
  e->Properties()->OnChange = [&](TObject*) { ++changes; };
  // Checks the release by its effect as well: a change event that was still locked would not
  // arrive here.
  e->NotifyChanged();
  EXPECT_EQ(changes, 1);
}

TEST_F(EditControlTest, ClearValueIsNotStreamed) {
  edit->SetEditValue(Variant("x"));
  EXPECT_TRUE(edit->IsEditValueStored());
  // Clearing stores Null, and a Null value is left out of a written layout, while "x" before it
  // was written.
  edit->ClearValue();
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_FALSE(edit->IsEditValueStored());
}

TEST_F(EditControlTest, KeysEnterEscapeAndArrows) {
  std::vector<Word> followUps;
  // Collects the keys the editor hands on after its own handling.
  edit->OnKeyFollowUp = [&](TObject*, Word& key, TShiftState) { followUps.push_back(key); };
  edit->Properties()->SetValidateOnEnter(true);
  int validations = 0;
  edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++validations; };
  // The value is set, then the editor is left and entered again, so "start" is the value held on
  // entry and the one Escape goes back to.
  edit->SetEditValue(Variant("start"));
  other->SetFocus();
  Pump();
  edit->SetFocus();
  Pump();
  Key(VK_RETURN, "\r");
  EXPECT_EQ(validations, 0) << "an unchanged value is neither validated nor posted";

  std::vector<char> pressed;
  edit->SetOnKeyPress([&](TObject*, char& c) { pressed.push_back(c); });
  Type("ab");
  // Searched for rather than compared, so the check does not depend on where the caret stood in
  // "start".
  EXPECT_NE(edit->inner->Text().find("ab"), String::npos);
  Key(VK_ESCAPE, "\x1b");
  EXPECT_EQ(edit->inner->Text(), "start") << "Escape reverts";
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), char(27)), 0) << "its character is swallowed";

  // The list is compared whole: of the keys sent so far only these two reach the follow-up event,
  // not Enter, the letters or Escape.
  Key(VK_DOWN);
  Key(VK_PRIOR);
  EXPECT_EQ(followUps, (std::vector<Word>{VK_DOWN, VK_PRIOR}));
  HWND before = GetFocus();
  Key(VK_TAB, "\t", true);
  EXPECT_EQ(GetFocus(), before) << "Ctrl+Tab is not the editor's";
}

TEST_F(EditControlTest, ClickKeyClicksTheDefaultButtonAndTypesNothing) {
  TcxEditButton* b = edit->Properties()->Buttons()->Add();
  // The default button is the one the click key presses when no button is under the mouse.
  b->SetDefault(true);
  int clicks = 0;
  // Counts only clicks on the first button, so a click reported with another index fails the test.
  edit->Properties()->OnButtonClick = [&](TObject*, Integer index) { clicks += index == 0; };
  edit->SetFocus();
  Pump();
  const String before = edit->inner->Text();
  // Sends Ctrl+Enter together with its line feed; the editor has to use up both the key and the
  // character.
  Key(VK_RETURN, "\n", true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(edit->inner->Text(), before);
}

TEST_F(EditControlTest, ButtonDownUpAndClickByMouse) {
  edit->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  Pump();
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  const TRect b = edit->ViewInfo()->Button(0)->Bounds;
  // The middle of the button across, and 10 pixels down, inside an editor about 21 pixels high.
  const Integer x = origin.x + (b.left + b.right) / 2, y = origin.y + 10;
  FDisplay.MoveMouse(x, y);
  Pump();
  FDisplay.Press();
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(edit->log, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
  // Second round: pressed on the button, then dragged to x = 5 over the text and released there.
  edit->log.clear();
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(origin.x + 5, y);
  Pump();
  FDisplay.Release();
  Pump();
  // Only the first entry and the missing click are checked, so it is left open when the button is
  // let up on the way out.
  EXPECT_EQ(edit->log.front(), "down 0");
  EXPECT_EQ(std::count(edit->log.begin(), edit->log.end(), "click 0"), 0);
}

TEST_F(EditControlTest, CutOnAReadOnlyEditorCopies) {
  // SendMessage returns after the message is handled, so no pump is needed between the two cuts.
  // The first runs while the editor is writable, the second after it turned read-only.
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  edit->Properties()->SetReadOnly(true);
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->log, (std::vector<std::string>{"cut", "copy"}));
  EXPECT_TRUE(edit->inner->ReadOnly()) << "the inner edit follows the properties";
}

// A clipboard message counts as typing only while it runs, also when its handler raises: a value
// set afterwards by the program is then no typed change.
TEST_F(EditControlTest, ClipboardMessagesCountAsTypingOnlyWhileTheyRun) {
  // Here runs names the operation expected in the log, and typedBefore is the typing flag that has
  // to be there again afterwards.
  struct Case {
    UINT msg;
    bool readOnly;
    const char* runs;
    bool raises;
    bool typedBefore;
  };
  // A cut on a read-only editor is expected as "copy". The rows with typedBefore true catch a
  // handler that resets the flag to false instead of to its former value.
  const Case cases[] = {
      {WM_CUT, false, "cut", false, false},   {WM_CUT, false, "cut", true, false},
      {WM_CUT, true, "copy", true, false},    {WM_PASTE, false, "paste", false, false},
      {WM_PASTE, false, "paste", true, false}, {WM_PASTE, false, "paste", true, true},
      {WM_CUT, false, "cut", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.runs << " raises " << c.raises << " typed before " << c.typedBefore);
    // The passes share one editor, so what an earlier one left is cleared or set anew first.
    edit->log.clear();
    edit->Properties()->SetReadOnly(c.readOnly);
    edit->clipboardRaises = c.raises;
    edit->typedAtClipboard = false;
    edit->SetKeyboardAction(c.typedBefore);
    if (c.raises)
      EXPECT_THROW(edit->Perform(c.msg, 0, 0), Exception);
    else
      edit->Perform(c.msg, 0, 0);
    EXPECT_EQ(edit->log, std::vector<std::string>{c.runs});
    EXPECT_TRUE(edit->typedAtClipboard) << "the operation runs as typing";
    EXPECT_EQ(edit->KeyboardAction(), c.typedBefore) << "and gives the flag back";
  }
  edit->clipboardRaises = false;
  edit->Properties()->SetReadOnly(false);
  edit->SetKeyboardAction(false);
  // Cleared so that the last check shows only what the failed paste and the program's value did.
  edit->SetChangedSinceEnterFlag(false);
  edit->clipboardRaises = true;
  EXPECT_THROW(edit->Perform(WM_PASTE, 0, 0), Exception);
  edit->clipboardRaises = false;
  // If the paste had left the typing flag on, this value would be marked as a change by the user.
  edit->SetEditValue(Variant("set by the program"));
  EXPECT_FALSE(edit->ChangedSinceEnterFlag()) << "a value the program sets is no typed change";
}

TEST_F(EditControlTest, RepositoryItemsShareTheirProperties) {
  // Declared before the item, so the item is destroyed first and does not outlive its repository.
  TcxEditRepository repository(nullptr);
  // An item whose properties are of the kind the test editors accept.
  struct TTestItem : TcxEditRepositoryItem {
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  };
  TTestItem item(nullptr);
  item.SetRepository(&repository);
  edit->SetRepositoryItem(&item);
  other->SetRepositoryItem(&item);
  EXPECT_EQ(edit->ActiveProperties(), item.Properties());
  // One button added to the shared properties shows up in both editors, since each listens to the
  // item.
  item.Properties()->Buttons()->Add();
  Pump();
  EXPECT_EQ(edit->ViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(other->ViewInfo()->ButtonCount(), 1);

  // The plain item makes no properties fit for this editor. The editor refuses it by raising and
  // keeps the item it had.
  TcxEditRepositoryItem plain(nullptr);
  try {
    edit->SetRepositoryItem(&plain);
    ADD_FAILURE() << "an unsuitable item was taken";
  } catch (EcxEditError& e) {
    EXPECT_EQ(e.Message(), "The repository item is not acceptable");
  }
  EXPECT_EQ(edit->RepositoryItem(), &item);
  // Without an item the editor falls back to its own properties.
  edit->SetRepositoryItem(nullptr);
  other->SetRepositoryItem(nullptr);
  EXPECT_EQ(edit->ActiveProperties(), edit->Properties());

  // A freed editor's binding takes its provider out of the item's properties.
  other->SetRepositoryItem(&item);
  other->ActiveProperties();
  EXPECT_NE(item.Properties()->DefaultValuesProvider(), nullptr);
  delete other;
  // The fixture's pointer would dangle otherwise. The form no longer lists the freed editor, so
  // TearDown is not affected.
  other = nullptr;
  EXPECT_EQ(item.Properties()->DefaultValuesProvider(), nullptr);
  // No editor may stay registered: the item goes out of scope right after this.
  EXPECT_EQ(item.ListenerCount(), 0);
}

// An editor kind that answers its own view data and in-place data; each answers while it is being made.
class TIndentingViewData : public TTestEditViewData {
public:
  using TTestEditViewData::TTestEditViewData;
  // The base fills the metrics first; the indent written before it could be overwritten. The 7 is
  // only a mark that the test looks for.
  void InitEditContentParams(TcxEditContentMetrics& AMetrics) override {
    TTestEditViewData::InitEditContentParams(AMetrics);
    AMetrics.TextIndent = 7;
  }
};

class TMarkingEditData : public TcxCustomEditData {
public:
  using TcxCustomEditData::TcxCustomEditData;
  // Differs from the initial 0 on purpose. Reading -1 proves that this override ran, which a Clear
  // called from the base constructor could not achieve.
  void Clear() override {
    TcxCustomEditData::Clear();
    PopupWidth = -1;  // no width chosen yet
  }
  Integer PopupWidth = 0;
};

class TOwnAnswersEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  // Lets the parent kind make its view data, carries the fields over to an object of its own type
  // and frees the first one. A further field filled by the parent has to be copied here as well.
  TcxCustomEditViewData* CreateViewData() override {
    TcxCustomEditViewData* base = TTestEdit::CreateViewData();
    auto* data = new TIndentingViewData(base->Properties(), base->Style, base->IsInplace);
    data->InitFromProperties();
    data->ContentMetrics = base->ContentMetrics;
    data->Edit = base->Edit;
    data->WindowHandle = base->WindowHandle;
    data->CaptureButtonIndex = base->CaptureButtonIndex;
    // Runs last, on the final object, after the copied fields are in place.
    CompleteViewData(data);
    delete base;
    return data;
  }
  TcxCustomEditData* CreateEditData() override { return new TMarkingEditData(this); }
};

TEST_F(EditControlTest, AKindsOwnAnswersTakePartWhileItsPartsAreMade) {
  for (const bool inplace : {false, true}) {
    SCOPED_TRACE(inplace ? "in place" : "stand-alone");
    auto* e = new TOwnAnswersEdit(form, inplace);
    e->AfterConstruction();
    // Read before the editor has a parent: the 7 must be there as soon as construction is done.
    EXPECT_EQ(e->ContentParams().TextIndent, 7) << "the content parameters skipped the kind's view data";
    e->SetParent(form);
    e->SetBounds(10, 90, 150, 21);
    TcxCustomEditData* data = nullptr;
    // Activate takes the pointer by reference. Given null, an editor that keeps data puts a new
    // object there, which the caller then owns.
    e->Activate(data);
    ASSERT_NE(dynamic_cast<TMarkingEditData*>(data), nullptr);
    EXPECT_EQ(static_cast<TMarkingEditData*>(data)->PopupWidth, -1) << "the new data was not cleared by its own kind";
    delete data;
    delete e;
  }
}

// The data an in-place editor keeps between activations and its editor may go in either order:
// data freed first is forgotten by the editor, and an editor freed first is forgotten by its data.
TEST_F(EditControlTest, EditDataAndItsEditorForgetWhicheverGoesFirst) {
  for (const bool editorFirst : {false, true}) {
    SCOPED_TRACE(editorFirst ? "editor first" : "data first");
    auto* e = new TOwnAnswersEdit(form, true);
    e->AfterConstruction();
    e->SetParent(form);
    e->SetBounds(10, 90, 150, 21);
    TcxCustomEditData* data = nullptr;
    e->Activate(data);
    ASSERT_NE(data, nullptr);
    // The link runs both ways, so whichever side is freed has to clear the pointer of the other.
    ASSERT_EQ(data->Edit(), e);
    ASSERT_EQ(e->EditData(), data);
    if (editorFirst) {
      delete e;
      // The data outlives its editor here and stays the caller's to free.
      EXPECT_EQ(data->Edit(), nullptr);
      delete data;
    } else {
      delete data;
      EXPECT_EQ(e->EditData(), nullptr);
      // Uses the editor after its data is gone; a pointer it still held would be followed in these
      // steps.
      e->SetEditValue(Variant("after"));
      e->Repaint();
      Pump();
      delete e;
    }
  }
}

// The names every editor kind takes from the base are in its class's table, and the value and the
// size, stored through defined properties, read back from a layout.
TEST_F(EditControlTest, EveryEditorKindOffersTheBaseNamesToLayouts) {
  // Names looked up as published properties and events. A kind that lacks one could not have it
  // read from a layout.
  const char* const names[] = {"AutoSize",   "Properties",    "PropertiesEvents", "RepositoryItem",
                               "Style",      "StyleDisabled", "StyleFocused",     "StyleHot",
                               "Transparent", "OnEditing",    "OnFocusChanged"};
  for (TClass kind : {TcxTextEdit::StaticClass(), TcxComboBox::StaticClass(), TcxMemo::StaticClass(),
                      TcxCheckBox::StaticClass()}) {
    SCOPED_TRACE(kind->ClassName);
    for (const char* name : names) EXPECT_TRUE(IsPublishedProp(kind, name)) << name;
    // Made from the class reference, so one loop serves the four kinds without knowing their
    // constructors.
    auto* e = static_cast<TcxCustomEdit*>(kind->NewComponent(form));
    e->SetParent(form);
    // Builds a small layout with the kind's own class name, as in "object Stored: X", and the two
    // values to be read back.
    const String layout = "object Stored: " + kind->ClassName + "\n  EditValue = 'Y'\n  Width = 123\nend\n";
    EXPECT_NO_THROW(ReadComponentFromText(layout, e)) << layout;
    EXPECT_FALSE(VarIsNull(e->EditValue()));
    EXPECT_EQ(e->Width(), 123);
    delete e;
  }
}

// When the item an editor uses goes, the editor hears its own properties again and reads its settings there.
TEST_F(EditControlTest, AnEditorWhoseItemIsFreedGoesBackToItsOwnProperties) {
  // Makes properties the test editor accepts; its one button below is the visible sign that the
  // item is in use.
  struct TTestItem : TcxEditRepositoryItem {
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  };
  // Freed through delete (the links are told first) and as a member going out of scope (told last).
  for (const bool onHeap : {true, false}) {
    SCOPED_TRACE(onHeap ? "deleted" : "out of scope");
    // Back to writable in each pass, so the later SetReadOnly(true) is a real change both times
    // and causes a notification.
    edit->Props()->SetReadOnly(false);
    if (onHeap) {
      auto* item = new TTestItem(nullptr);
      item->Properties()->Buttons()->Add();
      edit->SetRepositoryItem(item);
      Pump();
      ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 1);
      delete item;
    } else {
      // Lives only in this branch, so it is destroyed at the closing brace, while the editor still
      // refers to it.
      TTestItem item(nullptr);
      item.Properties()->Buttons()->Add();
      edit->SetRepositoryItem(&item);
      Pump();
      ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 1);
    }
    EXPECT_EQ(edit->RepositoryItem(), nullptr);
    // Both halves are checked: the editor reads its own properties again, and those have a
    // provider of default values again.
    EXPECT_EQ(edit->ActiveProperties(), edit->Properties());
    EXPECT_NE(edit->Properties()->DefaultValuesProvider(), nullptr);
    Pump();
    EXPECT_EQ(edit->ViewInfo()->ButtonCount(), 0) << "the freed item's buttons are still shown";
    edit->Props()->SetReadOnly(true);
    EXPECT_TRUE(edit->inner->ReadOnly()) << "the editor no longer hears its own properties";
  }
}

TEST_F(EditControlTest, NotificationsWhileLoadingAreDropped) {
  int changes = 0;
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  edit->SetLoading(true);
  // Stored without an event. The notification after it is dropped too, not held back until Loaded.
  edit->SetEditValue(Variant("loaded"));
  edit->NotifyChanged();
  edit->SetLoading(false);
  edit->Loaded();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(VarToStr(edit->EditValue()), "loaded");
  // After loading a value is reported again, and the count of 1 shows that nothing from the
  // loading phase came late.
  edit->SetEditValue(Variant("after"));
  EXPECT_EQ(changes, 1);
}

// An editor that records the steps its life runs through.
class TLoggingEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  bool UsesDataBindingOnEnter() override { return usesBinding; }
  // Counts the call and then does the normal work, so the text is still updated.
  void SynchronizeDisplayValue() override {
    ++synchronized;
    TTestEdit::SynchronizeDisplayValue();
  }
  void RepositoryItemChanging() override { log.push_back(Observed("changing")); }
  void RepositoryItemChanged() override { log.push_back(Observed("changed")); }
  TcxCustomEditViewData* CreateViewData() override {
    // Logs only while the window is being destroyed. View data made at other times leaves no
    // trace, which keeps the log clean for the hook test.
    if (ControlState().Contains(csDestroyingHandle)) log.push_back("laid out while the window goes");
    return TTestEdit::CreateViewData();
  }
  // Which item the editor holds and whether the item knows it.
  std::string Observed(const char* step) {
    // Builds entries such as "changing without item listeners 0". The listener part appears only
    // once a test has set item.
    std::string r = step;
    r += RepositoryItem() ? " with item" : " without item";
    if (item) r += " listeners " + std::to_string(item->ListenerCount());
    return r;
  }
  bool usesBinding = true;
  int synchronized = 0;
  // Set by the test to the item it watches; it is not the editor's own link, which RepositoryItem
  // gives.
  TcxEditRepositoryItem* item = nullptr;
};

// Makes a logging editor wired like those of the fixture. The form owns it, but the tests delete
// it themselves when done.
TLoggingEdit* NewLoggingEdit(TForm* form) {
  auto* e = new TLoggingEdit(form);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 90, 150, 21);
  e->inner->SetOnChange(TNotifyEvent(e, &TcxCustomEdit::InnerEditChanged));
  return e;
}

// An editor kind that keeps its display apart from the binding is not synchronised on entering and leaving.
TEST_F(EditControlTest, EnteringAndLeavingSynchroniseOnlyEditorsThatUseTheBinding) {
  for (bool uses : {true, false}) {
    SCOPED_TRACE(uses);
    TLoggingEdit* e = NewLoggingEdit(form);
    e->usesBinding = uses;
    e->SetEditValue(Variant("kept"));
    Pump();
    // Written past the editor, so the shown text and the value "kept" differ and a synchronisation
    // becomes visible.
    e->inner->SetText("shown");
    // Reset after the preparations, which synchronise as well; from here only the focus change
    // counts.
    e->synchronized = 0;
    e->SetFocus();
    Pump();
    const int onEnter = e->synchronized;
    // Entering a bound editor puts the value back over "shown"; the other kind keeps what it
    // displays.
    EXPECT_EQ(e->inner->Text(), uses ? "kept" : "shown");
    // Counted anew for leaving, which is why the number for entering was saved before.
    e->synchronized = 0;
    other->SetFocus();
    Pump();
    EXPECT_EQ(onEnter > 0, uses);
    EXPECT_EQ(e->synchronized > 0, uses);
    delete e;
  }
}

// The hooks around a new repository item see the old item still held and the new one in place.
TEST_F(EditControlTest, RepositoryItemHooksRunBeforeAndAfterTheChange) {
  struct TTestItem : TcxEditRepositoryItem {
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  };
  TTestItem item(nullptr);
  TLoggingEdit* e = NewLoggingEdit(form);
  // Lets the log show the item's listener count beside the editor's own view.
  e->item = &item;
  e->SetRepositoryItem(&item);
  e->SetRepositoryItem(&item);  // unchanged: no hooks
  e->SetRepositoryItem(nullptr);
  // Setting the item logs 0 listeners before and 1 after; taking it away logs 1 before and 0
  // after. The repeated call adds no entries.
  EXPECT_EQ(e->log, (std::vector<std::string>{"changing without item listeners 0", "changed with item listeners 1",
                                              "changing with item listeners 1", "changed without item listeners 0"}));
  // The item is still in scope here, so the editor goes before the item it was using.
  delete e;
}

// Losing the window lays nothing out, even when the focus leaves the editor with it.
TEST_F(EditControlTest, NothingIsLaidOutWhileTheWindowIsDestroyed) {
  TLoggingEdit* e = NewLoggingEdit(form);
  e->SetFocus();
  Pump();
  // Destroys and makes the window again while the editor has the focus, so the focus is lost in
  // the middle of it.
  e->RecreateWnd();
  Pump();
  // An entry would mean that view data was made while the window was being destroyed.
  EXPECT_EQ(e->log, std::vector<std::string>{});
  EXPECT_TRUE(e->HandleAllocated());
  delete e;
}

TEST_F(EditControlTest, InnerEditBehaviour) {
  edit->SetFocus();
  Pump();
  EXPECT_EQ(edit->inner->SelLength(), 0) << "focusing keeps the selection";
  // Tells the editor that its inner edit reports changes itself.
  edit->Props()->signals = true;
  int changes = 0;
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  edit->inner->SetOnChange(TNotifyEvent(edit, &TcxCustomEdit::InnerEditChanged));
  Type("q");
  // At least one, because a single keystroke may be reported more than once.
  EXPECT_GE(changes, 1);
  const int typed = changes;
  edit->inner->SetText("set");
  EXPECT_GT(changes, typed) << "a set text reaches the change handler too";
  edit->Properties()->SetReadOnly(true);
  // The typed letter is refused and the text stays "set".
  Type("z");
  EXPECT_EQ(edit->inner->Text(), "set");
}

TEST_F(EditControlTest, BindingWritesNothingAndNotifiesOnlyFocused) {
  ASSERT_FALSE(other->Focused());
  other->DataBinding()->NotifyModified();
  EXPECT_FALSE(other->ChangedSinceEnterFlag()) << "an editor without the focus is left alone";
  // No focus is set in this test: edit is the form's first control and got the focus when the form
  // was shown.
  edit->DataBinding()->NotifyModified();
  EXPECT_TRUE(edit->ChangedSinceEnterFlag());
  edit->SetEditValue(Variant("kept"));
  // The base binding has no store behind it, so the write goes nowhere and the value stays "kept".
  edit->DataBinding()->WriteStoredValue(Variant("elsewhere"));
  EXPECT_EQ(VarToStr(edit->EditValue()), "kept");
  EXPECT_TRUE(edit->DataBinding()->DataAvailable());
}


// Takes only the targets it is given and records what it ran or updated on which.
class TTargetAction : public TAction {
public:
  using TAction::TAction;
  // With takes at null no real target matches, so the action is refused by the platform.
  bool HandlesTarget(TObject* Target) override { return Target == takes; }
  void ExecuteTarget(TObject* Target) override { ran.push_back(Target); }
  void UpdateTarget(TObject* Target) override { updated.push_back(Target); }
  TObject* takes = nullptr;
  std::vector<TObject*> ran, updated;
};

// A binding that claims the actions aimed at its data.
class TClaimingBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  // Claims by comparing pointers; with claims at null the binding takes no action.
  bool ExecutesAction(TBasicAction* Action) override { return Action == claims; }
  bool UpdatesAction(TBasicAction* Action) override { return Action == claims; }
  TBasicAction* claims = nullptr;
};

class TClaimingEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  TcxEditDataBinding* CreateDataBinding() override { return new TClaimingBinding(this); }
  // The cast holds because CreateDataBinding above makes this type.
  TClaimingBinding* Binding() { return static_cast<TClaimingBinding*>(DataBinding()); }
};

TEST_F(EditControlTest, ActionsAreAnsweredByThePlatformOrTheBinding) {
  auto* claiming = new TClaimingEdit(form);
  claiming->AfterConstruction();
  claiming->SetParent(form);
  claiming->SetBounds(10, 90, 150, 21);
  Pump();
  struct Case {
    const char* name;
    bool targetsEditor, bindingClaims, answered;
  };
  const Case cases[] = {
      {"the editor as the action's target", true, false, true},
      {"claimed by the binding", false, true, true},
      {"neither", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new action for each case, so its two lists start out empty.
    TTargetAction action(nullptr);
    action.takes = c.targetsEditor ? claiming : nullptr;
    claiming->Binding()->claims = c.bindingClaims ? &action : nullptr;
    // The answer tells whether anyone took the action, be it the action's own target check or the
    // binding.
    EXPECT_EQ(claiming->ExecuteAction(&action), c.answered);
    EXPECT_EQ(claiming->UpdateAction(&action), c.answered);
    // The action runs on the editor only when the editor is its target. When the binding claims it
    // the answer is true, yet the lists stay empty.
    const auto ranOnEditor = c.targetsEditor ? std::vector<TObject*>{claiming} : std::vector<TObject*>{};
    EXPECT_EQ(action.ran, ranOnEditor);
    EXPECT_EQ(action.updated, ranOnEditor);
  }
  // Run by the user: the focused editor is offered the action first, before the form.
  claiming->SetFocus();
  Pump();
  TTargetAction action(nullptr);
  claiming->Binding()->claims = &action;
  // Nothing is named as the target here; the focused editor has to find its way to the binding by
  // itself.
  EXPECT_TRUE(action.Execute());
  EXPECT_TRUE(action.ran.empty()) << "the binding took it";
  // The binding would otherwise keep a pointer to an action that ends with this test, while the
  // editor lives on until the form is freed.
  claiming->Binding()->claims = nullptr;
}

TEST_F(EditControlTest, ALoadedEditorShowsTheShadowAndColourOfItsStreamedStyle) {
  auto* loaded = new TTestEdit(form);
  loaded->AfterConstruction();
  loaded->SetParent(form);
  loaded->SetBounds(10, 90, 150, 24);
  Pump();
  // Makes sure the shadow seen later comes from the layout and was not there before.
  ASSERT_FALSE(loaded->ViewInfo()->Shadow);
  int changes = 0;
  loaded->Properties()->OnChange = [&](TObject*) { ++changes; };
  ReadComponentFromText("object Shadowed\n  Style.Color = clYellow\n  Style.Shadow = True\nend\n", loaded);
  Pump();
  EXPECT_TRUE(loaded->ViewInfo()->Shadow);
  EXPECT_EQ(loaded->Color(), clYellow);
  // Reading a style is no change of the value.
  EXPECT_EQ(changes, 0);
  // The window takes in the shadow strips, which are painted.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that exists already, hence the empty one made before it.
  ASSERT_NE(GetWindowRgn(loaded->Handle(), R), ERROR);
  // At a width of 150, x = 148 lies in the strip on the right. Low down it belongs to the window's
  // shape; at the top corner it is cut out, because the shadow starts further down.
  EXPECT_TRUE(PtInRegion(R, 148, 22));
  EXPECT_FALSE(PtInRegion(R, 148, 1));
  DeleteObject(R);
  // ColorToRGB resolves the system colour, and the mask drops the high byte, so both sides are
  // plain colour values.
  EXPECT_EQ(ScreenAt(loaded, 148, 12), static_cast<COLORREF>(ColorToRGB(clBtnShadow) & 0xFFFFFF));
}

// An editor kind that records the frame requests its own handling hears.
class TFrameEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  // Counts the requests that get as far as the editor's own dispatch, and then handles them
  // normally.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_NCCALCSIZE) ++heard;
    TTestEdit::Dispatch(Message);
  }
  int heard = 0;
};

// Giving the editor its shape back asks the window for its frame again; the editor answers that
// itself while it sets the shape and keeps its whole client area. A frame change of another kind
// reaches its handling.
TEST_F(EditControlTest, SettingTheShapeIsNoFrameChangeForTheEditor) {
  auto* e = new TFrameEdit(form);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 90, 150, 24);
  Pump();
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // Keeps a copy of the shape to compare with the one the editor sets later.
  ASSERT_NE(GetWindowRgn(e->Handle(), shape), ERROR);
  SetWindowRgn(e->Handle(), nullptr, FALSE);  // the shape is lost
  Pump();
  int asked = 0;
  // Wraps the window procedure to count requests as they arrive. Together with heard this tells a
  // request answered early from one that was never sent.
  TWndMethod old = e->WindowProc();
  e->SetWindowProc([&](TMessage& M) {
    if (M.Msg == WM_NCCALCSIZE) ++asked;
    old(M);
  });
  e->heard = 0;
  // The refresh notices the lost shape and sets it again, which brings the frame request.
  e->RefreshAtCursor(false);
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(e->Handle(), now), ERROR) << "the shape is back";
  EXPECT_TRUE(EqualRgn(now, shape));
  DeleteObject(now);
  DeleteObject(shape);
  // The window did ask once, but the editor answered before its dispatch.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(e->heard, 0);
  RECT client;
  GetClientRect(e->Handle(), &client);
  // The client area still starts at 0, 0 and has the editor's full size, so no frame was taken
  // off.
  EXPECT_EQ(client, (RECT{0, 0, e->Width(), e->Height()}));
  MSG m;
  // Looks for a posted message without removing it: setting the shape must not announce changed
  // system metrics either.
  EXPECT_FALSE(PeekMessage(&m, e->Handle(), CM_SYSTEMMETRICSCHANGED, CM_SYSTEMMETRICSCHANGED, PM_NOREMOVE));
  // Moves, sizes and reorders nothing; the flags leave just the frame change, which has to reach
  // the dispatch.
  SetWindowPos(e->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_EQ(e->heard, 1);
  // The wrapper refers to locals of this test, so the former procedure goes back before they end.
  e->SetWindowProc(old);
}

TEST_F(EditControlTest, AligningUnderTheCursorMakesTheEditorHot) {
  edit->Style()->SetHotTrack(true);
  // Inside the form near its top edge, but to the right of the editor, which spans 10 to 160.
  const TPoint away = form->ClientToScreen(TPoint{250, 5});
  FDisplay.MoveMouse(away.x, away.y);
  Pump();
  ASSERT_FALSE(edit->ViewInfo()->ContainerState & csHotTrack);
  edit->SetAlign(alTop);  // the editor now spans the top, under the resting cursor
  // Read without a pump and without a mouse move: the new bounds alone have to update the hot
  // state.
  EXPECT_TRUE(edit->ViewInfo()->ContainerState & csHotTrack);
  // Takes the editor away from under the cursor again, which itself has not moved.
  edit->SetAlign(alBottom);
  EXPECT_FALSE(edit->ViewInfo()->ContainerState & csHotTrack);
}

// A small container that runs an editor in place, as grids do.
TEST_F(EditControlTest, InplaceActivationByKeyAndMouse) {
  // The second argument makes the editor an in-place one. It stays hidden until it is activated,
  // as a host would keep it.
  auto* inplace = new TTestEdit(form, true);
  inplace->AfterConstruction();
  inplace->SetParent(form);
  inplace->SetBounds(10, 100, 150, 21);
  inplace->SetVisible(false);
  inplace->inner->SetOnChange(TNotifyEvent(inplace, &TcxCustomEdit::InnerEditChanged));
  EXPECT_TRUE(inplace->IsInplaceEditor());
  // In place the host decides the size, so the editor does not size itself.
  EXPECT_FALSE(inplace->AutoSize());
  Pump();

  // Shows the editor, gives it the focus and replays the key, so the first letter is not lost.
  inplace->ActivateByKey('k');
  Pump();
  EXPECT_TRUE(inplace->Visible());
  EXPECT_EQ(inplace->inner->Text(), "k") << "the activation key is typed";
  // Ends the activation and stores the typed text as the value.
  EXPECT_TRUE(inplace->Deactivate());
  EXPECT_EQ(VarToStr(inplace->EditValue()), "k");

  // A click that activates, then a second click in the double-click time: a double click.
  int doubles = 0;
  inplace->SetOnDblClick([&](TObject*) { ++doubles; });
  // The point is in the form's coordinates: the editor's corner at 10, 100 plus 20, 10 inside it.
  inplace->ActivateByMouse(TShiftState{ssLeft}, 10 + 20, 100 + 10);
  Pump();
  const TPoint at = inplace->ClientToScreen(TPoint{20, 10});
  FDisplay.MoveMouse(at.x, at.y);
  // An ordinary button press is posted, not a double-click message. The editor has to link it with
  // the click that activated it.
  PostMessage(inplace->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  Pump();
  PostMessage(inplace->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  Pump();
  EXPECT_EQ(doubles, 1);

  // A failing validation keeps the editor active.
  inplace->SetFocus();
  Pump();
  // Typed so that there is a change for the validation to refuse.
  FDisplay.Type("x");
  Pump();
  inplace->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "no";
  };
  EXPECT_THROW(inplace->Deactivate(), EcxEditValidationError);
  inplace->Properties()->OnValidate = nullptr;
  // Succeeds only because the failed attempt before left the editor active.
  EXPECT_TRUE(inplace->Deactivate());
}

TEST_F(EditControlTest, ActivationKeyReplayRestoresTheInnerWindowProcedure) {
  struct TRaisingEdit : TTestEdit {
    using TTestEdit::TTestEdit;
    // Raises for characters only, and only while this hook is installed on the inner edit, which
    // is the case during the replay.
    void HookedInnerEditWndProc(TMessage& Message) override {
      if (Message.Msg == WM_CHAR) throw Exception("refused while replayed");
      TTestEdit::HookedInnerEditWndProc(Message);
    }
  };
  auto* e = new TRaisingEdit(form, true);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 130, 150, 21);
  Pump();
  // A copy to compare with afterwards; the replay exchanges the inner edit's procedure for a time.
  const TWndMethod before = e->inner->WindowProc();
  std::vector<String> reported;
  Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
  try {
    e->ActivateByKey('r');
  } catch (Exception&) {
  }
  Application->SetOnException(nullptr);
  EXPECT_EQ(reported, std::vector<String>{"refused while replayed"});
  EXPECT_TRUE(e->inner->WindowProc() == before);
  // Sent straight to the inner window. With the hook still installed this character would raise
  // again instead of being typed.
  SendMessage(e->inner->Handle(), WM_CHAR, 's', 0);
  EXPECT_NE(e->inner->Text().find('s'), String::npos) << "typing works again after the replay";
}


// An editor kind without an inner edit, that keeps the focus itself.
class TPlainEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  // Without an inner edit there is no control to read from, so a test assigns shown to act as the
  // typed text.
  String GetDisplayText() override { return shown; }
  void ApplyDisplayValue(const Variant& Value) override { InternalAssignEditValue(Value); }
  String shown;
};

// The height a one-line editor needs: its border, the content offsets and a line of its font.
Integer OneLineHeight(TTestEdit* e) {
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(e->Style()->ActualFont());
  const TcxCustomEditViewInfo* v = e->ViewInfo();
  // The border is the outer height less the height inside it. With a border of 4 and a text line
  // of 13 the result is 4 + 1 + 3 + 13 = 21.
  const Integer border = (v->Bounds.bottom - v->Bounds.top) - (v->BorderRect.bottom - v->BorderRect.top);
  return border + 1 + 3 + canvas.HeightOfText("Zg");
}

TEST_F(EditControlTest, AutoSizeFollowsTheFontAndTheAlignment) {
  // Measured on a canvas of its own, so the editor's height is checked against a separate
  // computation.
  const Integer height = OneLineHeight(edit);
  EXPECT_EQ(edit->Height(), height);
  EXPECT_EQ(edit->Width(), 150) << "the base kind sizes no width";
  edit->Style()->Font()->SetSize(20);
  Pump();
  EXPECT_GT(edit->Height(), height) << "a larger font makes the editor taller";
  EXPECT_EQ(edit->Height(), OneLineHeight(edit));
  // Goes back to the size that gives the height taken at the start, which the alignment cases
  // compare with.
  edit->Style()->Font()->SetSize(8);
  Pump();

  struct Case {
    TAlign align;
    bool keepsHeight;
  };
  // Top and bottom alignment fix only the width, so the height stays automatic. The other three
  // take the height from the form, which is larger.
  const Case cases[] = {{alTop, false}, {alBottom, false}, {alClient, true}, {alLeft, true}, {alRight, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    edit->SetAlign(c.align);
    Pump();
    if (c.keepsHeight) {
      EXPECT_GT(edit->Height(), height);
    } else {
      EXPECT_EQ(edit->Height(), height);
    }
    if (c.align == alTop || c.align == alBottom || c.align == alClient) {
      EXPECT_EQ(edit->Width(), form->ClientWidth()) << "the alignment keeps its width";
    }
    // Undoes the alignment and the stretched bounds, so the cases do not influence each other.
    edit->SetAlign(alNone);
    edit->SetBounds(10, 10, 150, 21);
    Pump();
  }

  // With the automatic size off a height of 40 is kept.
  edit->SetAutoSize(false);
  edit->SetBounds(10, 10, 150, 40);
  EXPECT_EQ(edit->Height(), 40);
  edit->SetAutoSize(true);
  EXPECT_EQ(edit->Height(), height) << "switching it on applies the size at once";
}

// Reading the height of an editor whose form has no window yet makes the window and gives the
// height the editor settles at, not the one it had before its font changed.
TEST_F(EditControlTest, TheHeightReadBeforeTheFormIsShownIsTheAutomaticOne) {
  // Owns the form and, through it, the editor; both are freed when the test ends.
  std::unique_ptr<TForm> unshown(new TForm(nullptr));
  unshown->AfterConstruction();
  unshown->SetBounds(40, 40, 300, 200);
  auto* e = new TTestEdit(unshown.get());
  e->AfterConstruction();
  e->SetParent(unshown.get());
  e->SetBounds(10, 10, 150, 21);
  e->Style()->Font()->SetSize(24);
  // The point of the test: no window exists yet, and reading the height below has to make one.
  ASSERT_FALSE(e->HandleAllocated());
  const Integer read = e->Height();
  EXPECT_TRUE(e->HandleAllocated());
  unshown->Show();
  Pump();
  EXPECT_GT(read, 21) << "the larger font";
  EXPECT_EQ(read, e->Height());
}

TEST_F(EditControlTest, SizeIsStreamedOnlyWhereItIsNotAutomatic) {
  struct Case {
    bool autoSize;
    Byte buttonsViewStyle;
    bool height, width;
  };
  // An automatic height is not written, a fixed one is. In the last row the view style makes the
  // width automatic too, so neither size appears.
  const Case cases[] = {{true, 0, false, true}, {false, 0, true, true}, {true, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSize << " " << int(c.buttonsViewStyle));
    edit->SetAutoSize(c.autoSize);
    edit->Properties()->SetButtonsViewStyle(c.buttonsViewStyle);
    String text = WriteComponentToText(edit);
    // When there is no nested object, find gives npos and the whole text is kept.
    text = text.substr(0, text.find("  object "));  // the editor's own lines, not its inner edit's
    EXPECT_EQ(text.find("Height = ") != String::npos, c.height) << text;
    EXPECT_EQ(text.find("Width = ") != String::npos, c.width) << text;
  }
  auto* copy = new TPlainEdit(form);
  copy->AfterConstruction();
  copy->SetParent(form);
  // A height of 33 would not survive an automatic size, so the layout also switches that off.
  ReadComponentFromText("object Copy\n  AutoSize = False\n  Height = 33\n  Width = 120\nend\n", copy);
  EXPECT_FALSE(copy->AutoSize());
  EXPECT_EQ(copy->Height(), 33);
  EXPECT_EQ(copy->Width(), 120);
}

TEST_F(EditControlTest, HintsComeFromTheButtonUnderTheCursor) {
  TcxEditButton* plain = edit->Properties()->Buttons()->Add();
  plain->SetKind(bkEllipsis);
  TcxEditButton* hinted = edit->Properties()->Buttons()->Add();
  hinted->SetKind(bkDown);
  // The part before the bar is the short hint shown at the cursor, the part after it the long one.
  hinted->SetHint("Open|Opens the list");
  edit->SetHint("Value|The value");
  Pump();
  // Moves the mouse to the given point, or to the middle of the button when there is none, and
  // asks for the hint there. The index is not used when a point is given.
  auto hintAt = [&](Integer index, const TPoint* point) {
    TPoint p = point ? *point : TPoint{0, 0};
    if (!point) {
      const TRect b = edit->ViewInfo()->Button(index)->Bounds;
      p = TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    }
    const TPoint screen = edit->ClientToScreen(p);
    FDisplay.MoveMouse(screen.x, screen.y);
    Pump();
    THintInfo info;
    info.CursorPos = p;
    // A text of its own shows whether the editor replaced the hint or left it alone.
    info.HintStr = "application";
    // A result of 0 lets the hint be shown; any other value suppresses it.
    const LRESULT r = edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return std::make_tuple(r, info.HintStr, info.CursorRect);
  };
  // The order on screen may differ from that of the collection, so the button with the hint is
  // found by its Index.
  for (Integer i = 0; i < 2; ++i)
    if (edit->ViewInfo()->Button(i)->Index == 1) {
      auto [r, hint, rect] = hintAt(i, nullptr);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(hint, "Open") << "the short part of the button's hint";
      EXPECT_EQ(rect, edit->ViewInfo()->Button(i)->Bounds);
    } else {
      // With ShowHint off the editor's own hint is not lent to a button that has none.
      edit->SetShowHint(false);
      EXPECT_EQ(std::get<1>(hintAt(i, nullptr)), "");
      edit->SetShowHint(true);
      EXPECT_EQ(std::get<1>(hintAt(i, nullptr)), "Value") << "the editor's hint stands in for the button's";
    }
  const TPoint text{3, 5};
  auto [r, hint, rect] = hintAt(0, &text);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(hint, "application") << "over the text the editor's own hint stays";
  // The rect ends before the button, so moving onto the button leaves it and the hint is asked for
  // again.
  EXPECT_LE(rect.right, edit->ViewInfo()->Button(0)->Bounds.left);
  const TPoint outside{-5, -5};
  EXPECT_NE(std::get<0>(hintAt(0, &outside)), 0) << "no hint outside the editor";
}

TEST_F(EditControlTest, AcceleratorsClickTheirButton) {
  // The ampersand marks the letter that clicks the button.
  const char* captions[] = {"&Alpha", "&Beta", "&Gamma", "&Delta"};
  for (const char* c : captions) {
    TcxEditButton* b = edit->Properties()->Buttons()->Add();
    b->SetKind(bkText);
    b->SetCaption(c);
  }
  // One button is disabled and one hidden: neither may answer to its letter.
  edit->Properties()->Buttons()->Items(1)->SetEnabled(false);
  edit->Properties()->Buttons()->Items(0)->SetVisible(false);
  Pump();
  struct Case {
    char key;
    const char* clicked;  // by visible index
    bool handled;
  };
  // The hidden Alpha is not counted, so Beta is 0, Gamma 1 and Delta 2, and the letter G logs
  // "click 1".
  const Case cases[] = {{'G', "click 1", true}, {'D', "click 2", true}, {'B', nullptr, false}, {'A', nullptr, false},
                        {'Z', nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    edit->log.clear();
    // A result other than 0 tells the form that the letter is used up; 0 lets it go on looking.
    const LRESULT r = edit->Perform(CM_DIALOGCHAR, c.key, 0);
    EXPECT_EQ(r != 0, c.handled);
    if (c.clicked)
      EXPECT_EQ(edit->log, std::vector<std::string>{c.clicked});
    else
      EXPECT_TRUE(edit->log.empty());
  }
}

TEST_F(EditControlTest, DoubleClickOverAButtonPressesItAgain) {
  edit->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  Pump();
  int doubles = 0;
  edit->SetOnDblClick([&](TObject*) { ++doubles; });
  const TRect b = edit->ViewInfo()->Button(0)->Bounds;
  const TPoint over = edit->ClientToScreen(TPoint{(b.left + b.right) / 2, 8});
  FDisplay.MoveMouse(over.x, over.y);
  // The four events are sent without a pump in between, so the second press falls within the
  // double-click time.
  FDisplay.Press();
  FDisplay.Release();
  FDisplay.Press();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(doubles, 0) << "no double click over a button";
  EXPECT_EQ(std::count(edit->log.begin(), edit->log.end(), "click 0"), 2) << "each click presses the button";
  const TPoint text = edit->ClientToScreen(TPoint{1, 8});  // the border: the inner edit covers the text
  FDisplay.MoveMouse(text.x, text.y);
  FDisplay.Press();
  FDisplay.Release();
  FDisplay.Press();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(doubles, 1);
}

TEST_F(EditControlTest, TheOnlyEditorOfAFormValidatesWhenAnotherWindowTakesTheFocus) {
  auto* lone = new TForm(nullptr);
  lone->AfterConstruction();
  lone->SetBounds(40, 40, 200, 100);
  auto* e = new TPlainEdit(lone);
  e->AfterConstruction();
  e->SetParent(lone);
  e->SetBounds(5, 5, 100, 21);
  lone->Show();
  Pump();
  // A bare platform window, unknown to the form as a control. Focusing it therefore brings no exit
  // handling that could validate.
  HWND plain = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 40, 50, 20, lone->Handle(), nullptr,
                              nullptr, nullptr);
  int validations = 0;
  e->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++validations; };
  e->SetFocus();
  Pump();
  // Shown text and the change mark together stand for typing, as this kind has no inner edit to
  // type into.
  e->shown = "typed";
  e->MarkChangedSinceEnter(true);
  SetFocus(plain);
  Pump();
  EXPECT_EQ(validations, 1);
  // The focus change not only ran the handler, it also stored the text.
  EXPECT_EQ(VarToStr(e->EditValue()), "typed");
  EXPECT_TRUE(e->ShouldValidateOnFocusChange());
  // Destroyed before the form, since it is a child of the form's window.
  DestroyWindow(plain);
  delete lone;

  // With two controls on the form the exit handling validates instead.
  EXPECT_FALSE(edit->ShouldValidateOnFocusChange());
}

TEST_F(EditControlTest, AButtonRepaintErasesAsTheEditorDoes) {
  // An editor that erases its background, or not, counting the erase messages its repaints bring.
  struct TErasingEdit : TPlainEdit {
    using TPlainEdit::TPlainEdit;
    bool ErasesBackground() override { return erases; }
    void Dispatch(TMessage& Message) override {
      // Counts each erase message that arrives, whether or not the editor then erases.
      if (Message.Msg == WM_ERASEBKGND) ++erased;
      TPlainEdit::Dispatch(Message);
    }
    bool erases = false;
    int erased = 0;
  };
  for (const bool erases : {false, true}) {
    SCOPED_TRACE(erases);
    auto* e = new TErasingEdit(form);
    // Set before the editor gets a parent, so it holds from the first painting on.
    e->erases = erases;
    e->AfterConstruction();
    e->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
    e->SetParent(form);
    e->SetBounds(10, 100, 150, 21);
    Pump();
    ASSERT_EQ(e->ViewInfo()->ButtonCount(), 1);
    const TRect b = e->ViewInfo()->Button(0)->Bounds;
    const TPoint text = e->ClientToScreen(TPoint{5, 10});
    const TPoint over = e->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    // Starts over the text, so the button is in its normal state and the later move really changes
    // it.
    FDisplay.MoveMouse(text.x, text.y);
    Pump();
    ASSERT_EQ(e->ViewInfo()->Button(0)->Data.State, ebsNormal);
    // The first paintings may erase too; from here only the repaint of the button counts.
    e->erased = 0;
    FDisplay.MoveMouse(over.x, over.y);
    Pump();
    ASSERT_EQ(e->ViewInfo()->Button(0)->Data.State, ebsSelected) << "the button turned hot";
    EXPECT_EQ(e->erased > 0, erases);
    delete e;
  }
}

TEST_F(EditControlTest, KeyUpReachesTheEditorAfterOnKeyUp) {
  struct TKeyUpEdit : TPlainEdit {
    using TPlainEdit::TPlainEdit;
    // Sees a key only if OnKeyUp has left it standing.
    void DoEditKeyUp(Word& Key, TShiftState) override { keys.push_back(Key); }
    std::vector<Word> keys;
  };
  auto* e = new TKeyUpEdit(form);
  e->AfterConstruction();
  e->SetParent(form);
  e->SetBounds(10, 130, 100, 21);
  // Lets A through and sets B to 0, so only A may reach the list.
  e->SetOnKeyUp([](TObject*, Word& key, TShiftState) {
    if (key == 'B') key = 0;
  });
  e->SetFocus();
  Pump();
  Key('A');
  Key('B');
  EXPECT_EQ(e->keys, std::vector<Word>{'A'}) << "a key taken by OnKeyUp does not reach the editor";
}

// An editor whose style controller is freed stops showing the controller's colour and font, also
// in place, where no shared controller stands behind it.
TEST_F(EditControlTest, AFreedStyleControllerTakesItsLookAwayFromTheEditors) {
  for (bool inplace : {false, true}) {
    SCOPED_TRACE(inplace ? "in place" : "standalone");
    auto* e = new TTestEdit(form, inplace);
    e->AfterConstruction();
    e->SetParent(form);
    e->SetBounds(10, 100, 150, 21);
    Pump();
    // The look without a controller, which has to come back after the controller is freed.
    const TColor plainColor = e->Color();
    const Integer plainSize = e->Style()->Font()->Size();
    auto* controller = new TcxEditStyleController(nullptr);
    controller->Style()->SetColor(clNavy);
    TFont big;
    // Larger than the plain size whatever that is, so the change can be seen.
    big.SetSize(plainSize + 9);
    controller->Style()->SetFont(&big);
    e->Style()->SetStyleController(controller);
    ASSERT_EQ(e->Color(), clNavy);
    ASSERT_EQ(e->Style()->Font()->Size(), plainSize + 9);
    // Freed while the style still uses it; the style has to drop its link and tell the editor.
    delete controller;
    EXPECT_EQ(e->Style()->StyleController(), nullptr);
    EXPECT_EQ(e->Color(), plainColor);
    EXPECT_EQ(e->Style()->Font()->Size(), plainSize);
    // The control's own font has to follow the style, not just the style's copy.
    EXPECT_EQ(e->Font()->Size(), plainSize);
    delete e;
  }
}

// The fallback controller a program's kind chooses for its edit styles: none, refusing the shared
// one, or a controller of the program's.
struct TChoosesFallback {
  virtual ~TChoosesFallback() = default;
  // Null is an answer too: no fallback at all, as opposed to the shared controller.
  TcxStyleController* fallback = nullptr;
};

class TFallbackStyle : public TcxEditStyle {
public:
  using TcxEditStyle::TcxEditStyle;
  // Asks the owner by a cross cast. While the owner's base classes are still being built the cast
  // gives null and the shared controller is answered, so the style has to ask again once its owner
  // is complete.
  TcxStyleController* FallbackStyleController() override {
    auto* kind = dynamic_cast<TChoosesFallback*>(Owner());
    return kind ? kind->fallback : TcxEditStyle::FallbackStyleController();
  }
};

TcxContainerStyleFactory FallbackStyleClass() {
  // Captures nothing and passes its arguments on; the caller receives a new style of this kind.
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TFallbackStyle(O, D, P, S); };
}

class TFallbackEdit : public TTestEdit, public TChoosesFallback {
public:
  using TTestEdit::TTestEdit;
  TcxContainerStyleFactory StyleClass() override { return FallbackStyleClass(); }
};

class TFallbackController : public TcxEditStyleController, public TChoosesFallback {
public:
  using TcxEditStyleController::TcxEditStyleController;
  TcxContainerStyleFactory StyleClass() override { return FallbackStyleClass(); }
};

TEST_F(EditControlTest, AStyleKindsOwnFallbackControllerIsTakenOnceTheStyleIsWhole) {
  TcxEditStyleController programs(nullptr);
  // Two different button styles, on the program's controller and on the shared one, so the value a
  // style shows tells where it came from.
  programs.Style()->SetButtonStyle(btsUltraFlat);
  DefaultEditStyleController()->Style()->SetButtonStyle(btsHotFlat);
  const struct {
    const char* Name;
    TcxEditStyleController* Answer;
  } answers[] = {{"refuses the shared controller", nullptr}, {"answers the program's controller", &programs}};
  using TMade = std::pair<TComponent*, TcxEditStyle*>;
  // The ways differ in the moment the style is first used. Each assigns the fallback after
  // construction, so an answer taken in the constructor would be wrong.
  const struct {
    const char* Name;
    TMade (*Make)(TForm* F, TcxStyleController* A);
  } makers[] = {
      {"an editor made through its class",
       [](TForm* F, TcxStyleController* A) -> TMade {
         auto* e = new TFallbackEdit(F);
         e->fallback = A;
         e->AfterConstruction();
         return {e, e->Style()};
       }},
      {"an editor made with new, then parented",
       [](TForm* F, TcxStyleController* A) -> TMade {
         auto* e = new TFallbackEdit(F);
         e->fallback = A;
         e->SetParent(F);
         return {e, e->Style()};
       }},
      {"an editor made with new, then used",
       [](TForm* F, TcxStyleController* A) -> TMade {
         auto* e = new TFallbackEdit(F);
         e->fallback = A;
         (void)e->Properties();
         return {e, e->Style()};
       }},
      {"a style controller, its styles made on first use",
       [](TForm* F, TcxStyleController* A) -> TMade {
         auto* c = new TFallbackController(F);
         c->fallback = A;
         return {c, c->Style()};
       }},
  };
  for (const auto& a : answers) {
    for (const auto& m : makers) {
      SCOPED_TRACE(std::string(m.Name) + " " + a.Name);
      const auto [maker, style] = m.Make(form, a.Answer);
      ASSERT_NE(dynamic_cast<TFallbackStyle*>(style), nullptr);
      // For the refusing case this is null, which also rules out a quiet return to the shared
      // controller.
      EXPECT_EQ(style->EffectiveStyleController(), a.Answer);
      // Expected is the program's ultra-flat style, or the default when refused; a hot-flat one
      // would have come from the shared controller.
      EXPECT_EQ(style->ButtonStyle(), a.Answer ? a.Answer->Style()->ButtonStyle() : btsDefault)
          << "the values come from the answered controller only";
      // Frees the editor or the controller, whichever was made, before the program's controller
      // goes.
      delete maker;
    }
  }
  // The library's own edit style keeps the shared controller.
  EXPECT_EQ(edit->Style()->EffectiveStyleController(), DefaultEditStyleController());
  EXPECT_EQ(edit->Style()->ButtonStyle(), btsHotFlat);
  // The shared controller outlives this test, so its assigned style is cleared or later tests
  // would inherit it.
  DefaultEditStyleController()->Style()->SetAssignedValues(0);
}

TEST_F(EditControlTest, InplaceEditorsLeaveMenusAndTabOrderToTheirContainer) {
  auto* panel = new TPanel(form);
  panel->AfterConstruction();
  panel->SetParent(form);
  panel->SetBounds(10, 100, 200, 40);
  // Owned by the panel and placed on it, as a grid would host its editor.
  auto* inplace = new TTestEdit(panel, true);
  inplace->AfterConstruction();
  inplace->SetParent(panel);
  inplace->SetBounds(0, 0, 150, 21);
  inplace->Properties()->SetTransparent(true);
  Pump();
  EXPECT_TRUE(inplace->Transparent());
  EXPECT_FALSE(inplace->IsTransparentBackground()) << "in place the container paints the background";
  // The same setting on a stand-alone editor does make it show its parent's background.
  edit->SetTransparent(true);
  EXPECT_TRUE(edit->IsTransparentBackground());
  EXPECT_TRUE(edit->DependsOnParentBackground());

  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  EXPECT_EQ(std::count(order.begin(), order.end(), panel), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), inplace), 1);

  // Each editor's own handler hears the request; what a hosted editor leaves unhandled stops
  // there and does not reach the host, which shows its own menu.
  int menus = 0, hostMenus = 0;
  bool handles = true;
  // Would claim the request if it arrived, so a count above 0 means that the editor passed it on.
  panel->SetOnContextPopup([&](TObject*, TPoint, bool& handled) {
    ++hostMenus;
    handled = true;
  });
  // Both handlers read the same switch by reference, so changing handles later affects them
  // without setting them again.
  for (TTestEdit* e : {edit, inplace}) {
    e->SetOnContextPopup([&](TObject*, TPoint, bool& handled) {
      ++menus;
      handled = handles;
    });
    // The message carries screen coordinates.
    const TPoint at = e->ClientToScreen(TPoint{20, 8});
    SendMessage(e->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e->Handle()), MAKELPARAM(at.x, at.y));
  }
  EXPECT_EQ(menus, 2) << "a hosted editor runs its own handler too";
  handles = false;
  const TPoint at = inplace->ClientToScreen(TPoint{20, 8});
  SendMessage(inplace->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(inplace->Handle()), MAKELPARAM(at.x, at.y));
  EXPECT_EQ(menus, 3);
  EXPECT_EQ(hostMenus, 0) << "the hosted editor's default handling drops the request";

  TcxCustomEditData* data = nullptr;
  // The pointer goes in as null and stays null, since this kind makes no data to hand over.
  inplace->Activate(data);
  EXPECT_EQ(data, nullptr) << "the base kind keeps no data between activations";
  EXPECT_TRUE(inplace->InplaceActivated());
}

// A kind that makes its own inner edit and says nothing else about it; it notes a view data made
// before the inner edit that points at the editor.
class TOwnInnerEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  // Notes view data that already points at the editor while the inner edit is still missing;
  // through it code could reach an unfinished editor.
  TcxCustomEditViewData* CreateViewData() override {
    TcxCustomEditViewData* data = TTestEdit::CreateViewData();
    if (!inner && data->Edit) editorBeforeInner = true;
    return data;
  }
  bool editorBeforeInner = false;
};

// In place an editor keeps Tab only when no inner edit takes the keys; making the inner edit is
// enough to say there is one.
TEST_F(EditControlTest, InplaceEditorsKeepTabOnlyWithoutAnInnerEdit) {
  struct Case {
    const char* kind;
    // Lambdas without captures fit this plain function pointer, so each row can name its own
    // class.
    TcxCustomEdit* (*make)(TComponent*, bool);
    bool hasInner;
  };
  const Case cases[] = {
      {"own inner edit", [](TComponent* o, bool i) -> TcxCustomEdit* { return new TOwnInnerEdit(o, i); }, true},
      {"text editor", [](TComponent* o, bool i) -> TcxCustomEdit* { return new TcxTextEdit(o, i); }, true},
      {"no inner edit", [](TComponent* o, bool i) -> TcxCustomEdit* { return new TPlainEdit(o, i); }, false},
  };
  for (const Case& c : cases) {
    for (const bool inplace : {false, true}) {
      SCOPED_TRACE(std::string(c.kind) + (inplace ? ", in place" : ", stand-alone"));
      TcxCustomEdit* e = c.make(form, inplace);
      e->AfterConstruction();
      e->SetParent(form);
      e->SetBounds(10, 100, 150, 21);
      EXPECT_EQ(e->HasInnerEdit(), c.hasInner);
      EXPECT_FALSE(e->InnerEditUnavailable());
      // The platform asks this way which keys a control wants for itself instead of leaving them
      // to the dialog's navigation.
      const LRESULT code = SendMessage(e->Handle(), WM_GETDLGCODE, 0, 0);
      // Only the in-place kind without an inner edit asks for Tab; the wish for the other keys
      // depends on being in place alone.
      EXPECT_EQ((code & DLGC_WANTTAB) != 0, inplace && !c.hasInner);
      EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, inplace);
      // Only the first kind keeps this note, so the check is skipped for the others.
      if (auto* own = dynamic_cast<TOwnInnerEdit*>(e)) {
        EXPECT_FALSE(own->editorBeforeInner) << "a view data pointed at the editor before its inner edit was made";
      }
      delete e;
    }
  }
}

}  // namespace

namespace {

// Edit buttons are painted onto any canvas but one of the editor's own parts.
TEST_F(EditControlTest, ButtonsAreNotPaintedOntoTheEditorsOwnPartsCanvas) {
  edit->Props()->Buttons()->Add();
  Pump();
  ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 1);
  const TRect b = edit->ViewInfo()->Button(0)->Bounds;
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "own part" : "other canvas");
    // Filled with one known colour, so a pixel that differs afterwards was painted.
    TPixelSheet sheet(edit->Width(), edit->Height(), RGB(1, 2, 3));
    // Makes IsOwnPaintDC answer true for the sheet in the second pass and false in the first.
    edit->own = own ? sheet.DC() : nullptr;
    edit->ViewInfo()->PaintButtons(sheet.Canvas());
    int painted = 0;
    // Counts changed pixels inside the button's bounds only.
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) painted += sheet.At(x, y) != RGB(1, 2, 3);
    if (own)
      EXPECT_EQ(painted, 0);
    else
      EXPECT_GT(painted, 0);
  }
  // The last sheet is out of scope, so its device context must not stay behind in the editor.
  edit->own = nullptr;
}

}  // namespace
