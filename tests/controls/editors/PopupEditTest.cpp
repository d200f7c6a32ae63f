#include <memory>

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

// A control that leaves the popup's hands while it is open, freed or replaced by another, does
// not hand its place on to the next control the popup shows.
TEST_F(PopupEditTest, AControlGoneWhileOpenLeavesTheNextOneItsOwnPlace) {
  for (bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "replaced");
    auto* next = new TPanel(form);
    next->SetParent(form);
    next->SetBounds(freed ? 160 : 170, 70, 120, 90);
    const TRect place = panel->BoundsRect();
    Open();
    ASSERT_EQ(panel->Parent(), edit->PopupWindow());
    if (freed) {
      delete panel;
      panel = nullptr;
    }
    edit->Properties()->SetPopupControl(next);
    edit->CloseUp(ccrNone);
    Pump();
    EXPECT_EQ(next->Parent(), form);
    EXPECT_EQ(next->Align(), alNone);
    const TRect nextPlace{freed ? 160 : 170, 70, freed ? 280 : 290, 160};
    EXPECT_EQ(next->BoundsRect(), nextPlace);
    EXPECT_TRUE(next->Visible());
    if (panel) {
      EXPECT_EQ(panel->Parent(), form);
      EXPECT_EQ(panel->BoundsRect(), place);
      EXPECT_TRUE(panel->Visible());
    }
    Open();
    ASSERT_TRUE(edit->IsPopupOpen());
    EXPECT_EQ(next->Parent(), edit->PopupWindow());
    EXPECT_EQ(next->Align(), alClient);
    edit->CloseUp(ccrNone);
    Pump();
    EXPECT_EQ(next->Parent(), form);
    EXPECT_EQ(next->BoundsRect(), nextPlace);
    delete panel;
    panel = next;
    edit->Properties()->SetPopupControl(panel);
  }
}

// The general popup edit comes with the general settings; only the published one drops its popup
// at the first character.
TEST_F(PopupEditTest, EachKindOfPopupEditMakesItsOwnSettings) {
  struct Case {
    TcxCustomPopupEdit* edit;
    TClass properties;
    bool immediatePopup;
  };
  const Case cases[] = {
      {Add<TcxCustomPopupEdit>(10, 40), TcxCustomPopupEditProperties::StaticClass(), false},
      {Add<TcxPopupEdit>(10, 70), TcxPopupEditProperties::StaticClass(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties->ClassName);
    EXPECT_EQ(c.edit->ActiveProperties()->ClassType(), c.properties);
    EXPECT_EQ(c.edit->PopupProperties()->ImmediatePopup(), c.immediatePopup);
    EXPECT_EQ(c.edit->PopupProperties()->PopupWidth(), 250);
    delete c.edit;
  }
}

// A popup edit that counts the closings it hears.
class TClosingCountingPopupEdit : public TcxPopupEdit {
public:
  using TcxPopupEdit::TcxPopupEdit;
  int* Closings = nullptr;

protected:
  void PopupClosed(TObject* Sender) override {
    ++*Closings;
    TcxPopupEdit::PopupClosed(Sender);
  }
};

TEST_F(PopupEditTest, AShowStillOnItsWayWhenTheEditorGoesClosesThroughItsOwnClass) {
  int closings = 0;
  auto* e = Add<TClosingCountingPopupEdit>(10, 40);
  e->PopupWindow()->SetRunsOwnLoop(false);
  e->Properties()->SetPopupControl(panel);
  e->Closings = &closings;
  e->SetPopupOpened(true);
  ASSERT_FALSE(e->IsPopupOpen());
  delete e;
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(panel->Parent(), form);
}

// A modal result set inside the popup asks the editor's close query first: consent closes with the
// result's reason, a refusal clears the result and keeps the popup open until something else closes it.
TEST_F(PopupEditTest, AModalResultAsksTheEditorsCloseQuery) {
  struct Case {
    bool allow;
    int reason;
  } cases[] = {{true, ccrAccept}, {false, ccrCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allow);
    edit->PopupWindow()->SetRunsOwnLoop(true);
    int asked = 0;
    std::vector<int> reasons;
    TModalResult resultAtClose = mrNone;
    edit->Properties()->OnCloseQuery = [&](TObject*, bool& CanClose) {
      ++asked;
      CanClose = c.allow;
      if (!CanClose) edit->PostCloseUp(ccrCancel);  // what closes the popup after the refusal
    };
    edit->Properties()->OnPopup = [&](TObject*) { edit->PopupWindow()->SetModalResult(mrOk); };
    edit->Properties()->OnCloseUp = [&](TObject*) {
      reasons.push_back(edit->LastCloseReason());
      if (!c.allow) resultAtClose = edit->PopupWindow()->ModalResult();
    };
    edit->SetFocus();
    Pump();
    Open();
    EXPECT_FALSE(edit->IsPopupOpen());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reasons, std::vector<int>{c.reason});
    EXPECT_EQ(resultAtClose, mrNone);
    EXPECT_EQ(panel->Parent(), form);
  }
}

// A show still queued when the editor, or the form it is on, goes out of sight is dropped and runs
// the closed handling: the borrowed panel is back on its form and the close-up is heard once.
TEST_F(PopupEditTest, AShowDroppedBecauseTheEditorWentOutOfSightGivesThePanelBack) {
  for (bool hideForm : {false, true}) {
    SCOPED_TRACE(hideForm ? "form hidden" : "editor hidden");
    auto* other = new TForm(nullptr);
    other->AfterConstruction();
    other->SetBounds(400, 300, 300, 200);
    auto* e = new TcxPopupEdit(other);
    e->AfterConstruction();
    e->SetParent(other);
    e->SetBounds(10, 10, 150, 21);
    e->PopupWindow()->SetRunsOwnLoop(false);
    e->Properties()->SetPopupControl(panel);
    other->Show();
    Pump();
    int finalized = 0;
    std::vector<int> reasons;
    e->Properties()->OnPopupFinalized = [&](TObject*) { ++finalized; };
    e->Properties()->OnCloseUp = [&](TObject*) { reasons.push_back(e->LastCloseReason()); };
    e->SetPopupOpened(true);  // the show is queued
    if (hideForm)
      other->Hide();
    else
      e->SetVisible(false);
    Pump();
    EXPECT_FALSE(e->IsPopupOpen());
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(reasons, std::vector<int>{ccrNone});
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->BoundsRect(), (TRect{150, 60, 300, 180}));
    // In sight again, the editor borrows the panel and gives it back as usual.
    other->Show();
    e->SetVisible(true);
    Pump();
    e->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    EXPECT_EQ(panel->Parent(), e->PopupWindow());
    e->CloseUp(ccrNone);
    Pump();
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(finalized, 2);
    delete other;
  }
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

// A form whose methods the layouts bind the editors' events to.
class TPopupLayoutForm : public TForm {
  VC_DECLARE_CLASS(TPopupLayoutForm, TForm)
public:
  explicit TPopupLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void Noted(TObject*) {}
  void Asked(TObject*, bool&) {}
  void Checked(TObject*, Variant&, String&, bool&) {}
};
VC_IMPLEMENT_CLASS(TPopupLayoutForm) {
  c.Method("Noted", &TPopupLayoutForm::Noted);
  c.Method("Asked", &TPopupLayoutForm::Asked);
  c.Method("Checked", &TPopupLayoutForm::Checked);
}

// What the popup edit publishes is written into a form layout and read back from it.
TEST_F(PopupEditTest, ItsPublishedSettingsGoThroughAFormLayout) {
  RegisterClasses({TPopupLayoutForm::StaticClass(), TcxPopupEdit::StaticClass()});
  auto* source = new TPopupLayoutForm(nullptr);
  source->AfterConstruction();
  source->SetName("Layout");
  auto* plain = new TcxPopupEdit(source);
  plain->AfterConstruction();
  plain->SetName("Plain");
  plain->SetParent(source);
  plain->SetBeepOnEnter(false);
  TcxPopupEditProperties* p = plain->Properties();
  p->Alignment()->SetHorz(taRightJustify);
  p->SetAutoSelect(false);
  p->SetBeepOnError(true);
  TBitmap glyph;
  glyph.SetSize(5, 4);
  p->SetButtonGlyph(&glyph);
  p->SetCaseInsensitive(false);
  p->SetClearKey(VK_F9);
  p->SetEchoMode(eemPassword);
  p->SetHideSelection(false);
  p->SetImeMode(imClose);
  p->SetImeName("Pinyin");
  p->SetImmediateDropDown(false);
  p->SetImmediatePopup(false);
  p->SetIncrementalSearch(false);
  p->LookupItems()->Add("one");
  p->SetLookupItemsSorted(true);
  p->SetMaxLength(7);
  p->SetOEMConvert(true);
  p->SetPasswordChar('*');
  p->SetPopupAlignment(taCenter);
  p->SetPopupClientEdge(true);
  p->SetPopupSysPanelStyle(true);
  p->SetUseLeftAlignmentOnEditing(false);
  p->SetValidateOnEnter(false);
  p->OnEditValueChanged = TNotifyEvent(source, &TPopupLayoutForm::Noted);
  p->OnInitPopup = TNotifyEvent(source, &TPopupLayoutForm::Noted);
  p->OnValidate = TcxEditValidateEvent(source, &TPopupLayoutForm::Checked);
  // The mask settings on an editor of their own: a mask drops the maximum length.
  auto* masked = new TcxPopupEdit(source);
  masked->AfterConstruction();
  masked->SetName("Masked");
  masked->SetParent(source);
  TcxPopupEditProperties* m = masked->Properties();
  m->SetCharCase(ecUpperCase);
  m->SetIgnoreMaskBlank(true);
  m->SetMaskKind(emkRegExpr);
  m->SetEditMask("[A-Z]+");
  const String text = WriteComponentToText(source);
  delete source;

  auto* read = new TPopupLayoutForm(nullptr);
  read->AfterConstruction();
  ReadComponentFromText(text, read);
  auto* e = dynamic_cast<TcxPopupEdit*>(read->FindComponent("Plain"));
  ASSERT_NE(e, nullptr) << text;
  EXPECT_FALSE(e->BeepOnEnter());
  TcxPopupEditProperties* q = e->Properties();
  EXPECT_EQ(q->Alignment()->Horz(), taRightJustify);
  EXPECT_TRUE(q->AssignedTextValues()->MaxLength());
  EXPECT_FALSE(q->AutoSelect());
  EXPECT_TRUE(q->BeepOnError());
  ASSERT_NE(q->ButtonGlyph(), nullptr);
  EXPECT_EQ(q->ButtonGlyph()->Width(), 5);
  EXPECT_FALSE(q->CaseInsensitive());
  EXPECT_EQ(q->ClearKey(), VK_F9);
  EXPECT_EQ(q->EchoMode(), eemPassword);
  EXPECT_FALSE(q->HideSelection());
  EXPECT_EQ(q->ImeMode(), imClose);
  EXPECT_EQ(q->ImeName(), "Pinyin");
  EXPECT_FALSE(q->ImmediateDropDown());
  EXPECT_FALSE(q->ImmediatePopup());
  EXPECT_FALSE(q->IncrementalSearch());
  ASSERT_EQ(q->LookupItems()->Count(), 1);
  EXPECT_EQ((*q->LookupItems())[0], "one");
  EXPECT_TRUE(q->LookupItemsSorted());
  EXPECT_EQ(q->MaxLength(), 7);
  EXPECT_TRUE(q->OEMConvert());
  EXPECT_EQ(q->PasswordChar(), '*');
  EXPECT_EQ(q->PopupAlignment(), taCenter);
  EXPECT_TRUE(q->PopupClientEdge());
  EXPECT_TRUE(q->PopupSysPanelStyle());
  EXPECT_FALSE(q->UseLeftAlignmentOnEditing());
  EXPECT_FALSE(q->ValidateOnEnter());
  EXPECT_TRUE(q->OnEditValueChanged.Assigned());
  EXPECT_TRUE(q->OnInitPopup.Assigned());
  EXPECT_TRUE(q->OnValidate.Assigned());
  auto* f = dynamic_cast<TcxPopupEdit*>(read->FindComponent("Masked"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Properties()->CharCase(), ecUpperCase);
  EXPECT_TRUE(f->Properties()->IgnoreMaskBlank());
  EXPECT_EQ(f->Properties()->MaskKind(), emkRegExpr);
  EXPECT_EQ(f->Properties()->EditMask(), "[A-Z]+");
  delete read;
}

}  // namespace

namespace {

// Inside its raised edges the popup edit's 3D frame has an inactive-border ring and a face ring,
// with or without the client edge; the other popups show a sunken edge there without one.
TEST_F(PopupEditTest, TheThreeDimensionalFrameHasTwoFlatRingsInside) {
  auto* info = edit->PopupWindow()->PopupViewInfo();
  ASSERT_NE(dynamic_cast<TcxPopupEditPopupWindowViewInfo*>(info), nullptr);
  for (bool clientEdge : {false, true}) {
    SCOPED_TRACE(clientEdge);
    info->PopupBorderStyle = epbsFrame3D;
    info->HasClientEdge = clientEdge;
    info->Bounds = TRect{0, 0, 40, 30};
    info->Calculate();
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TcxCanvas canvas(bitmap.Canvas());
    info->PaintOn(&canvas);
    const TColor inactive = ColorToRGB(clInactiveBorder), face = ColorToRGB(clBtnFace);
    for (const TPoint p : {TPoint{2, 15}, TPoint{20, 2}, TPoint{37, 15}, TPoint{20, 27}})
      EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(p.x, p.y)), inactive) << p.x << "," << p.y;
    for (const TPoint p : {TPoint{3, 15}, TPoint{20, 3}, TPoint{36, 15}, TPoint{20, 26}})
      EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(p.x, p.y)), face) << p.x << "," << p.y;
  }
}

// The press on the drop-down button that takes the open popup away leaves it closed, whether the
// popup holds the mouse (the list) or not (a borrowed panel); the next press opens it again.
TEST_F(PopupEditTest, APressOnTheButtonOfTheOpenPopupClosesItForGood) {
  auto* combo = Add<TcxComboBox>(10, 40);
  combo->Properties()->Items()->Add("one");
  combo->Properties()->Items()->Add("two");
  Pump();
  for (TcxCustomDropDownEdit* e : {static_cast<TcxCustomDropDownEdit*>(edit), static_cast<TcxCustomDropDownEdit*>(combo)}) {
    SCOPED_TRACE(e->ClassName());
    int popups = 0;
    e->DropDownProperties()->OnPopup = [&](TObject*) { ++popups; };
    const int x = e->Width() - 8;
    ClickAt(e, x, 10);
    ASSERT_TRUE(e->IsPopupOpen());
    ClickAt(e, x, 10);
    EXPECT_FALSE(e->IsPopupOpen());
    EXPECT_EQ(popups, 1);
    ClickAt(e, x - 1, 10);
    EXPECT_TRUE(e->IsPopupOpen()) << "the next press opens it";
    EXPECT_EQ(popups, 2);
    e->CloseUp(ccrNone);
    Pump();
  }
  delete combo;
}

// An editor whose drop-down button stays pressed draws it held down for as long as its popup is
// open, whatever kind of popup it opens.
TEST_F(PopupEditTest, TheDropDownButtonStaysPressedWhileThePopupIsOpen) {
  auto* combo = Add<TcxComboBox>(10, 40);
  combo->Properties()->Items()->Add("one");
  Pump();
  for (TcxCustomDropDownEdit* e : {static_cast<TcxCustomDropDownEdit*>(edit), static_cast<TcxCustomDropDownEdit*>(combo)}) {
    SCOPED_TRACE(e->ClassName());
    e->DropDownProperties()->SetDownButtonStaysPressed(true);
    const Integer drop = e->DropDownProperties()->DropDownButtonIndex();
    e->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    EXPECT_EQ(e->ViewInfo()->Button(drop)->Data.State, ebsPressed);
    e->CloseUp(ccrNone);
    Pump();
    EXPECT_EQ(e->ViewInfo()->Button(drop)->Data.State, ebsNormal);
  }
  delete combo;
}

// A hosted editor activated by a character hands the character to the control its popup focuses,
// also when activation has already opened the popup.
TEST_F(PopupEditTest, ActivatedByACharacterTheFocusedPopupControlGetsIt) {
  auto* field = new TEdit(form);
  field->SetParent(form);
  field->SetBounds(150, 150, 100, 21);
  edit->Properties()->SetPopupControl(field);
  for (bool immediatePopup : {false, true}) {
    SCOPED_TRACE(immediatePopup);
    field->SetText("");
    edit->Properties()->SetImmediatePopup(immediatePopup);
    edit->ActivateByKey('k');
    Pump();
    ASSERT_TRUE(edit->IsPopupOpen());
    EXPECT_EQ(field->Text(), "k");
    EXPECT_EQ(Inner(edit)->Text(), "");
    edit->CloseUp(ccrNone);
    Pump();
  }
}

// A properties kind of a program's own with its drop-down button second, after an ellipsis.
class TSecondDownProperties : public TcxPopupEditProperties {
public:
  explicit TSecondDownProperties(TPersistent* AOwner) : TcxPopupEditProperties(AOwner) {
    Buttons()->Items(0)->SetKind(bkEllipsis);
    Buttons()->Add()->SetKind(bkDown);
  }
  int Asked = 0;
  Integer DropDownButtonIndex() override {
    ++Asked;
    return 1;
  }
};

class TSecondDownEdit : public TcxPopupEdit {
public:
  using TcxPopupEdit::TcxPopupEdit;

protected:
  TcxCustomEditProperties* CreateProperties() override { return new TSecondDownProperties(this); }
};

// The button glyph goes on the descendant's own drop-down button however its properties are made.
TEST_F(PopupEditTest, AGlyphGoesOnTheDropDownButtonAProgramsPropertiesKindNames) {
  TBitmap glyph;
  glyph.SetSize(5, 4);
  auto check = [&](TSecondDownProperties* p) {
    ASSERT_EQ(p->Buttons()->Count(), 2);
    p->SetButtonGlyph(&glyph);
    EXPECT_GE(p->Asked, 1);
    EXPECT_EQ(p->GlyphButton(), 1);
    EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkEllipsis);
    EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkGlyph);
    ASSERT_NE(p->ButtonGlyph(), nullptr);
    EXPECT_EQ(p->ButtonGlyph()->Width(), 5);
  };
  {
    SCOPED_TRACE("made alone");
    std::unique_ptr<TSecondDownProperties> p(new TSecondDownProperties(nullptr));
    check(p.get());
  }
  for (bool withNew : {false, true}) {
    SCOPED_TRACE(withNew ? "an editor's, made with new and a parent" : "an editor's, made through its class");
    auto* e = new TSecondDownEdit(form);
    if (!withNew) e->AfterConstruction();
    e->SetParent(form);
    check(static_cast<TSecondDownProperties*>(e->Properties()));
    delete e;
  }
}

}  // namespace
