#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "TextEditTestUtil.h"
#include "cxDropDownEdit.h"

namespace {

class PopupEditTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(150, 60, 150, 120);
    panel->SetAlign(alNone);
    edit = NewEdit();
    Pump();
  }
  void TearDown() override {
    delete edit;
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  TcxPopupEdit* NewEdit() {
    auto* e = Add<TcxPopupEdit>(10, 10);
    // The tests drive the messages themselves.
    e->PopupWindow()->SetRunsOwnLoop(false);
    e->Properties()->SetPopupControl(panel);
    return e;
  }
  void Open() {
    edit->SetPopupOpened(true);
    Pump();
  }
  TPanel* panel = nullptr;
  TcxPopupEdit* edit = nullptr;
};

TEST_F(PopupEditTest, ThePanelIsBorrowedAndGivenBackExactly) {
  for (bool visible : {true, false}) {
    panel->SetVisible(visible);
    Open();
    ASSERT_TRUE(edit->IsPopupOpen()) << visible;
    EXPECT_EQ(panel->Parent(), edit->PopupWindow());
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Align(), alClient);
    EXPECT_EQ(edit->PopupWindow()->FocusedControl(), panel);
    edit->CloseUp(ccrNone);
    Pump();
    // The popup no longer names the control it gave back.
    EXPECT_EQ(edit->PopupWindow()->FocusedControl(), edit->PopupWindow());
    EXPECT_EQ(edit->PopupWindow()->PendingFocusedControl, edit->PopupWindow());
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(panel->Align(), alNone);
    EXPECT_EQ(panel->BoundsRect(), (TRect{150, 60, 300, 180}));
    EXPECT_EQ(panel->Visible(), visible);
  }
}

TEST_F(PopupEditTest, AutoSizedPopupTakesThePanelSizeAndTheFixedOneKeepsItsMinimum) {
  Open();
  const TRect client = edit->PopupWindow()->PopupViewInfo()->ClientRect;
  EXPECT_EQ(client.right - client.left, 150);
  EXPECT_EQ(client.bottom - client.top, 120);
  edit->CloseUp(ccrNone);
  edit->Properties()->SetPopupAutoSize(false);
  Open();
  EXPECT_EQ(edit->PopupWindow()->Width(), 250);
  EXPECT_EQ(edit->PopupWindow()->Height(), 200);
  edit->CloseUp(ccrNone);
}

TEST_F(PopupEditTest, AContainerOfTheEditorIsACircularReference) {
  auto* host = new TPanel(form);
  host->SetParent(form);
  host->SetBounds(10, 150, 200, 50);
  auto* inner = Add<TcxPopupEdit>(0, 0);
  inner->SetParent(host);
  inner->PopupWindow()->SetRunsOwnLoop(false);
  inner->Properties()->SetPopupControl(host);
  try {
    inner->SetPopupOpened(true);
    ADD_FAILURE() << "no error";
  } catch (const EcxEditError& e) {
    EXPECT_EQ(e.Message(), "Circular referencing is not allowed");
  }
  Pump();
  EXPECT_FALSE(inner->IsPopupOpen());
  EXPECT_EQ(host->Parent(), form);
}

TEST_F(PopupEditTest, AFreedPopupControlDisablesDroppingDown) {
  EXPECT_TRUE(edit->CanDropDown());
  delete panel;
  panel = nullptr;
  EXPECT_EQ(edit->Properties()->PopupControl(), nullptr);
  EXPECT_FALSE(edit->CanDropDown());
  Open();
  EXPECT_FALSE(edit->IsPopupOpen());
}

TEST_F(PopupEditTest, DestroyingTheOpenEditorGivesTheControlBackFirst) {
  Open();
  ASSERT_EQ(panel->Parent(), edit->PopupWindow());
  delete edit;
  edit = nullptr;
  EXPECT_EQ(panel->Parent(), form);
  EXPECT_EQ(panel->BoundsRect(), (TRect{150, 60, 300, 180}));
}

TEST_F(PopupEditTest, TheEditorCountsAsFocusedWhileItsPopupHasTheFocus) {
  Focus(edit);
  ASSERT_TRUE(edit->Focused());
  Open();
  ASSERT_TRUE(edit->IsPopupOpen());
  ASSERT_NE(GetFocus(), Inner(edit)->Handle()) << "the popup took the focus";
  EXPECT_TRUE(edit->Focused());
  edit->CloseUp(ccrNone);
  Focus(other);
  EXPECT_FALSE(edit->Focused());
}

TEST_F(PopupEditTest, ActivatedByACharacterThePopupOpensAndTakesIt) {
  auto* field = new TEdit(panel);
  field->SetParent(panel);
  field->SetBounds(5, 5, 100, 21);
  edit->Properties()->SetImmediatePopup(false);
  edit->ActivateByKey('k');
  Pump();
  ASSERT_TRUE(edit->IsPopupOpen());
  EXPECT_EQ(Inner(edit)->Text(), "") << "the key went to the popup, not to the text";
  edit->CloseUp(ccrNone);
  Pump();
}

// Lookup data that records the text it is told about when the popup shows.
class TShownLookup : public TcxCustomTextEditLookupData {
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  void PopupShown(const String& AText) override { shown.push_back(AText); }
  std::vector<String> shown;
};

class TShownPopupEdit : public TcxPopupEdit {
public:
  using TcxPopupEdit::TcxPopupEdit;
  TcxCustomTextEditLookupData* CreateLookupData() override { return new TShownLookup(this); }
  TShownLookup* Shown() { return static_cast<TShownLookup*>(LookupData()); }
};

TEST_F(PopupEditTest, AFocusTakingPopupTellsTheLookupTheTextBeforeTheCaret) {
  auto* e = Add<TShownPopupEdit>(10, 40);
  e->PopupWindow()->SetRunsOwnLoop(false);
  e->Properties()->SetPopupControl(panel);
  e->Properties()->LookupItems()->Add("Apple");
  Focus(e);
  e->SetText("Apple");
  e->SelectRange(2, 3);
  for (bool completed : {false, true}) {
    e->SetAutoCompleteSelected(completed);
    e->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    e->CloseUp(ccrNone);
    Pump();
  }
  EXPECT_EQ(e->Shown()->shown, std::vector<String>{"Ap"}) << "only a completed text is handed on";
  delete e;
}

}  // namespace
