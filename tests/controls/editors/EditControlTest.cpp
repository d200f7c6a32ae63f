#include "EditTestUtil.h"

#include "StdCtrls.h"
#include "cxFoundationUnits.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Settings of the test editor kind, chosen per test.
class TTestEditProperties : public TcxCustomEditProperties {
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool tracks = true, signals = false, validates = true, reverts = true;
  bool TracksEditValueChanges() override { return tracks; }
  bool InnerEditSignalsChange() override { return signals; }
  bool CanValidate() override { return validates; }
  bool CanRevertValue() override { return reverts; }
};

// The platform edit as an inner edit.
class TTestInnerEdit : public TCustomEdit, public IcxCustomInnerEdit, public IcxInnerEditHelperAccess {
public:
  explicit TTestInnerEdit(TcxContainer* AOwner) : TCustomEdit(AOwner), FOwnerEdit(AOwner) {
    SetBorderStyle(bsNone);
  }
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override { return FOwnerEdit; }
  LRESULT CallDefaultWndProc(UINT, WPARAM, LPARAM) override { return 0; }
  Variant ReadInnerValue() override { return Variant(Text()); }
  TNotifyEvent ReadChangeHandler() override { return OnChange(); }
  bool ReadReadOnly() override { return ReadOnly(); }
  void LockBoundsChanges(bool) override {}
  void FocusKeepingSelection() override {
    const bool autoSelect = AutoSelect();
    SetAutoSelect(false);
    SetFocus();
    SetAutoSelect(autoSelect);
  }
  void WriteInnerValue(const Variant& Value) override { SetText(VarToStr(Value)); }
  void WriteParent(TWinControl* AParent) override { SetParent(AParent); }
  void WriteChangeHandler(const TNotifyEvent& AHandler) override { SetOnChange(AHandler); }
  void WriteReadOnly(bool Value) override { SetReadOnly(Value); }
  void EraseSelection() override { SetSelText(String()); }
  IcxCustomInnerEdit* InnerEditHelper() override { return this; }

protected:
  // Keys go to the editor first, as the text editors' inner edit hands them on.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  TcxContainer* FOwnerEdit;
};

class TTestEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  IcxCustomInnerEdit* CreateInnerEdit() override {
    inner = new TTestInnerEdit(this);
    return inner;
  }
  TTestEditProperties* Props() { return static_cast<TTestEditProperties*>(Properties()); }
  String GetDisplayText() override { return inner->Text(); }
  void SynchronizeDisplayValue() override {
    LockChangeEvents(true);
    inner->SetText(VarToStr(EditValue()));
    LockChangeEvents(false, false);
  }
  void PassValueToInnerEdit(const Variant& Value) override { inner->SetText(VarToStr(Value)); }
  void ApplyDisplayValue(const Variant& Value) override { InternalAssignEditValue(Value); }
  void CopyToClipboard() override { log.push_back("copy"); }
  void CutToClipboard() override { log.push_back("cut"); }
  void DoButtonDown(Integer i) override { log.push_back("down " + std::to_string(i)); }
  void DoButtonUp(Integer i) override { log.push_back("up " + std::to_string(i)); }
  void DoButtonClick(Integer i) override {
    log.push_back("click " + std::to_string(i));
    TcxCustomEdit::DoButtonClick(i);
  }
  void SetLoading(bool Value) { SetComponentStateItem(csLoading, Value); }
  TTestInnerEdit* inner = nullptr;
  std::vector<std::string> log;
};

void TTestInnerEdit::KeyDown(Word& Key, TShiftState Shift) {
  static_cast<TcxCustomEdit*>(FOwnerEdit)->HandleKeyDown(Key, Shift);
  if (Key) TCustomEdit::KeyDown(Key, Shift);
}

void TTestInnerEdit::KeyPress(char& Key) {
  static_cast<TcxCustomEdit*>(FOwnerEdit)->HandleKeyPress(Key);
  if (Key) TCustomEdit::KeyPress(Key);
}

class EditControlTest : public TEditUnitTest {
public:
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
    for (TTestEdit* e : {edit, other}) e->inner->SetOnChange(TNotifyEvent(e, &TcxCustomEdit::InnerEditChanged));
    form->Show();
    Pump();
  }
  void TearDown() override {
    delete form;
    TEditUnitTest::TearDown();
  }
  void Type(const char* text) {
    FDisplay.Type(text);
    Pump();
  }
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

TEST_F(EditControlTest, StoringEqualValuesAndTracking) {
  int changed = 0, changes = 0;
  edit->Properties()->OnEditValueChanged = [&](TObject*) { ++changed; };
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  edit->SetEditValue(Variant(int32_t(5)));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(changes, 1);
  edit->SetEditValue(Variant(int32_t(5)));
  edit->SetEditValue(Variant(5.0));  // numeric and equal
  EXPECT_EQ(changed, 1);
  edit->SetEditValue(Variant("5"));  // another type
  EXPECT_EQ(changed, 2);
  edit->Props()->tracks = false;
  edit->SetEditValue(Variant("6"));
  EXPECT_EQ(changed, 2) << "storing fires nothing without tracking";
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit->inner->Text(), "6");
}

TEST_F(EditControlTest, LocksOnTheValueAndTheChangeEvents) {
  edit->SetEditValue(Variant("a"));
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
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    changes = 0;
    edit->LockChangeEvents(true);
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
  edit->SetFocus();
  Pump();
  Type("abc");
  EXPECT_TRUE(edit->ChangedSinceEnterFlag());
  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "nope";
  };
  try {
    edit->ValidateEdit(true);
    ADD_FAILURE() << "no validation error";
  } catch (EcxEditValidationError& e) {
    EXPECT_EQ(e.Message(), "nope");
  }
  EXPECT_EQ(edit->inner->Text(), "abc") << "an unchanged display value leaves the text";

  edit->Properties()->OnValidate = [](TObject*, Variant& value, String&, bool& error) {
    value = Variant("fixed");
    error = true;
  };
  EXPECT_THROW(edit->ValidateEdit(true), EcxEditValidationError);
  EXPECT_EQ(edit->inner->Text(), "fixed");

  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    text.clear();
    error = true;
  };
  try {
    edit->ValidateEdit(true);
  } catch (EcxEditValidationError&) {
    ADD_FAILURE() << "an empty text must abort silently";
  } catch (EAbort&) {
  }
  edit->Properties()->OnValidate = nullptr;
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(edit->EditValue()), "fixed");
}

TEST_F(EditControlTest, FailingExitKeepsTheFocusAndSkipsOnExit) {
  int exits = 0;
  edit->SetOnExit([&](TObject*) { ++exits; });
  edit->SetFocus();
  Pump();
  Type("x");
  edit->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "bad";
  };
  try {
    other->SetFocus();
  } catch (EcxEditValidationError&) {
  }
  Pump();
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(GetFocus(), edit->inner->Handle()) << "the focus stays in the editor";
  edit->Properties()->OnValidate = nullptr;
}

TEST_F(EditControlTest, ClearValueIsNotStreamed) {
  edit->SetEditValue(Variant("x"));
  EXPECT_TRUE(edit->IsEditValueStored());
  edit->ClearValue();
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_FALSE(edit->IsEditValueStored());
}

TEST_F(EditControlTest, KeysEnterEscapeAndArrows) {
  std::vector<Word> followUps;
  edit->OnKeyFollowUp = [&](TObject*, Word& key, TShiftState) { followUps.push_back(key); };
  edit->Properties()->SetValidateOnEnter(true);
  int validations = 0;
  edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++validations; };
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
  EXPECT_NE(edit->inner->Text().find("ab"), String::npos);
  Key(VK_ESCAPE, "\x1b");
  EXPECT_EQ(edit->inner->Text(), "start") << "Escape reverts";
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), char(27)), 0) << "its character is swallowed";

  Key(VK_DOWN);
  Key(VK_PRIOR);
  EXPECT_EQ(followUps, (std::vector<Word>{VK_DOWN, VK_PRIOR}));
  HWND before = GetFocus();
  Key(VK_TAB, "\t", true);
  EXPECT_EQ(GetFocus(), before) << "Ctrl+Tab is not the editor's";
}

TEST_F(EditControlTest, ClickKeyClicksTheDefaultButtonAndTypesNothing) {
  TcxEditButton* b = edit->Properties()->Buttons()->Add();
  b->SetDefault(true);
  int clicks = 0;
  edit->Properties()->OnButtonClick = [&](TObject*, Integer index) { clicks += index == 0; };
  edit->SetFocus();
  Pump();
  const String before = edit->inner->Text();
  Key(VK_RETURN, "\n", true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(edit->inner->Text(), before);
}

TEST_F(EditControlTest, ButtonDownUpAndClickByMouse) {
  edit->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  Pump();
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  const TRect b = edit->ViewInfo()->Button(0)->Bounds;
  const Integer x = origin.x + (b.left + b.right) / 2, y = origin.y + 10;
  FDisplay.MoveMouse(x, y);
  Pump();
  FDisplay.Press();
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(edit->log, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
  edit->log.clear();
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(origin.x + 5, y);
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(edit->log.front(), "down 0");
  EXPECT_EQ(std::count(edit->log.begin(), edit->log.end(), "click 0"), 0);
}

TEST_F(EditControlTest, CutOnAReadOnlyEditorCopies) {
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  edit->Properties()->SetReadOnly(true);
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->log, (std::vector<std::string>{"cut", "copy"}));
  EXPECT_TRUE(edit->inner->ReadOnly()) << "the inner edit follows the properties";
}

TEST_F(EditControlTest, RepositoryItemsShareTheirProperties) {
  TcxEditRepository repository(nullptr);
  struct TTestItem : TcxEditRepositoryItem {
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditProperties* CreateProperties() override { return new TTestEditProperties(this); }
  };
  TTestItem item(nullptr);
  item.SetRepository(&repository);
  edit->SetRepositoryItem(&item);
  other->SetRepositoryItem(&item);
  EXPECT_EQ(edit->ActiveProperties(), item.Properties());
  item.Properties()->Buttons()->Add();
  Pump();
  EXPECT_EQ(edit->ViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(other->ViewInfo()->ButtonCount(), 1);

  TcxEditRepositoryItem plain(nullptr);
  try {
    edit->SetRepositoryItem(&plain);
    ADD_FAILURE() << "an unsuitable item was taken";
  } catch (EcxEditError& e) {
    EXPECT_EQ(e.Message(), "The repository item is not acceptable");
  }
  EXPECT_EQ(edit->RepositoryItem(), &item);
  edit->SetRepositoryItem(nullptr);
  other->SetRepositoryItem(nullptr);
  EXPECT_EQ(edit->ActiveProperties(), edit->Properties());

  // A freed editor's binding takes its provider out of the item's properties.
  other->SetRepositoryItem(&item);
  other->ActiveProperties();
  EXPECT_NE(item.Properties()->DefaultValuesProvider(), nullptr);
  delete other;
  other = nullptr;
  EXPECT_EQ(item.Properties()->DefaultValuesProvider(), nullptr);
  EXPECT_EQ(item.ListenerCount(), 0);
}

TEST_F(EditControlTest, NotificationsWhileLoadingAreDropped) {
  int changes = 0;
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  edit->SetLoading(true);
  edit->SetEditValue(Variant("loaded"));
  edit->NotifyChanged();
  edit->SetLoading(false);
  edit->Loaded();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(VarToStr(edit->EditValue()), "loaded");
  edit->SetEditValue(Variant("after"));
  EXPECT_EQ(changes, 1);
}

TEST_F(EditControlTest, InnerEditBehaviour) {
  edit->SetFocus();
  Pump();
  EXPECT_EQ(edit->inner->SelLength(), 0) << "focusing keeps the selection";
  edit->Props()->signals = true;
  int changes = 0;
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  edit->inner->SetOnChange(TNotifyEvent(edit, &TcxCustomEdit::InnerEditChanged));
  Type("q");
  EXPECT_GE(changes, 1);
  const int typed = changes;
  edit->inner->SetText("set");
  EXPECT_GT(changes, typed) << "a set text reaches the change handler too";
  edit->Properties()->SetReadOnly(true);
  Type("z");
  EXPECT_EQ(edit->inner->Text(), "set");
}

TEST_F(EditControlTest, BindingWritesNothingAndNotifiesOnlyFocused) {
  ASSERT_FALSE(other->Focused());
  other->DataBinding()->NotifyModified();
  EXPECT_FALSE(other->ChangedSinceEnterFlag()) << "an editor without the focus is left alone";
  edit->DataBinding()->NotifyModified();
  EXPECT_TRUE(edit->ChangedSinceEnterFlag());
  edit->SetEditValue(Variant("kept"));
  edit->DataBinding()->WriteStoredValue(Variant("elsewhere"));
  EXPECT_EQ(VarToStr(edit->EditValue()), "kept");
  EXPECT_TRUE(edit->DataBinding()->DataAvailable());
}


// A small container that runs an editor in place, as grids do.
TEST_F(EditControlTest, InplaceActivationByKeyAndMouse) {
  auto* inplace = new TTestEdit(form, true);
  inplace->AfterConstruction();
  inplace->SetParent(form);
  inplace->SetBounds(10, 100, 150, 21);
  inplace->SetVisible(false);
  inplace->inner->SetOnChange(TNotifyEvent(inplace, &TcxCustomEdit::InnerEditChanged));
  EXPECT_TRUE(inplace->IsInplaceEditor());
  EXPECT_FALSE(inplace->AutoSize());
  Pump();

  inplace->ActivateByKey('k');
  Pump();
  EXPECT_TRUE(inplace->Visible());
  EXPECT_EQ(inplace->inner->Text(), "k") << "the activation key is typed";
  EXPECT_TRUE(inplace->Deactivate());
  EXPECT_EQ(VarToStr(inplace->EditValue()), "k");

  // A click that activates, then a second click in the double-click time: a double click.
  int doubles = 0;
  inplace->SetOnDblClick([&](TObject*) { ++doubles; });
  inplace->ActivateByMouse(TShiftState{ssLeft}, 10 + 20, 100 + 10);
  Pump();
  const TPoint at = inplace->ClientToScreen(TPoint{20, 10});
  FDisplay.MoveMouse(at.x, at.y);
  PostMessage(inplace->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  Pump();
  PostMessage(inplace->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  Pump();
  EXPECT_EQ(doubles, 1);

  // A failing validation keeps the editor active.
  inplace->SetFocus();
  Pump();
  FDisplay.Type("x");
  Pump();
  inplace->Properties()->OnValidate = [](TObject*, Variant&, String& text, bool& error) {
    error = true;
    text = "no";
  };
  EXPECT_THROW(inplace->Deactivate(), EcxEditValidationError);
  inplace->Properties()->OnValidate = nullptr;
  EXPECT_TRUE(inplace->Deactivate());
}

TEST_F(EditControlTest, ActivationKeyReplayRestoresTheInnerWindowProcedure) {
  struct TRaisingEdit : TTestEdit {
    using TTestEdit::TTestEdit;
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
  const TWndMethod before = e->inner->WindowProc();
  try {
    e->ActivateByKey('r');
  } catch (Exception&) {
  }
  EXPECT_TRUE(e->inner->WindowProc() == before);
  SendMessage(e->inner->Handle(), WM_CHAR, 's', 0);
  EXPECT_NE(e->inner->Text().find('s'), String::npos) << "typing works again after the replay";
}

}  // namespace
