// The MRU editor: confirmed texts move to the top, the list is cut to MaxItemCount with a
// notification per dropped item, the ellipsis button, Enter on a highlighted row, and registration.
#include "cxMRUEdit.h"

#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"

namespace {

// Fixture with one form, a factory for editors on it and two logs, Deleted and NewTexts, that the
// editors' events fill. The logs are per fixture, not per editor, so a test that creates several
// editors in a loop clears them at the start of each round.
class CxMRUEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    // Cleared right after the delete so that the global does not dangle while the Initialize calls
    // run.
    DefaultStyleController = nullptr;
    // TearDown finalizes these five in exactly the reverse order; keep both lists in step when
    // adding one.
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxMRUEdit();
    Form = NewForm(400, 300);
  }
  void TearDown() override {
    // The forms go first, so editors still sitting on them are destroyed before the finalizers
    // run.
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxMRUEdit();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TcxMRUEdit* Edit(std::initializer_list<const char*> AItems, int y = 10) {
    auto* e = new TcxMRUEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 160, 21);
    // The items are added before the events are attached, so filling the list leaves nothing in
    // the logs.
    for (const char* item : AItems) e->Properties()->LookupItems()->Add(item);
    // Both handlers capture the fixture, so an editor must not outlive it.
    e->Properties()->OnDeleteLookupItem = TcxMRUEditDeleteLookupItemEvent(
        [this](TcxCustomMRUEditProperties*, Integer AIndex) { Deleted.push_back(AIndex); });
    e->Properties()->OnNewLookupDisplayText =
        TcxNewLookupDisplayTextEvent([this](TObject*, const String& AText) { NewTexts.push_back(AText); });
    Pump();
    return e;
  }
  // Types a text into the focused editor from scratch and confirms it with Enter.
  void Enter(TcxMRUEdit* e, const char* AText) {
    e->SetFocus();
    Pump();
    e->SelectAll();
    // Clears the selected text even when AText is empty, so Enter then confirms an empty text.
    FDisplay.Key(VK_DELETE);
    FDisplay.Type(AText);
    FDisplay.Key(VK_RETURN);
    Pump();
  }
  static String Items(TcxMRUEdit* e) { return e->Properties()->LookupItems()->CommaText(); }
  std::vector<Integer> Deleted;
  std::vector<String> NewTexts;
  TForm* Form = nullptr;
};

// With "D" and a maximum of 3 the list grows to D,A,B,C, then the last row is dropped and reported
// as index 3. The index therefore counts the new row. A known text such as "b" is found regardless
// of case and only moves, giving B,A,C with no event.
TEST_F(CxMRUEditTest, ConfirmedTextsMoveToTheTop) {
  struct Case {
    const char* typed;
    const char* items;
    std::vector<Integer> deleted;
    std::vector<String> created;
  } cases[] = {
      {"D", "D,A,B", {3}, {"D"}},
      {"b", "B,A,C", {}, {}},  // the stored letter case stays
      {"A", "A,B,C", {}, {}},
      {"", "A,B,C", {}, {}},  // an empty text is never added
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Deleted.clear();
    NewTexts.clear();
    TcxMRUEdit* e = Edit({"A", "B", "C"});
    e->Properties()->SetMaxItemCount(3);
    Enter(e, c.typed);
    EXPECT_EQ(Items(e), c.items);
    EXPECT_EQ(Deleted, c.deleted);
    // For the empty text only the list and the deletions are checked.
    if (*c.typed) {
      EXPECT_EQ(NewTexts, c.created);
    }
    delete e;
  }
}

// Double-clicking through the items of a revertable box shows them without reordering the list.
TEST_F(CxMRUEditTest, RevertableDoubleClickLeavesTheListInOrder) {
  TcxMRUEdit* e = Edit({"A", "B", "C"});
  e->Properties()->SetRevertable(true);
  e->SetFocus();
  Pump();
  for (const char* shown : {"A", "B", "C"}) {
    // Sent to the inner control, which is the window that takes the mouse. The first double-click
    // goes from the empty text to "A", and each further one steps to the next row.
    SendMessage(e->InnerControl()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(e->Text(), shown);
    EXPECT_EQ(Items(e), "A,B,C");
  }
  delete e;
}

// Rows are dropped one at a time from the end, so five items cut to 2 report 4, 3, 2. Zero means
// no limit, a negative maximum is stored as 0, and a maximum equal to the item count drops
// nothing.
TEST_F(CxMRUEditTest, LoweringMaxItemCountCutsFromTheBottom) {
  struct Case {
    Integer max;
    const char* items;
    std::vector<Integer> deleted;
  } cases[] = {{2, "A,B", {4, 3, 2}}, {0, "A,B,C,D,E", {}}, {-1, "A,B,C,D,E", {}}, {5, "A,B,C,D,E", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    Deleted.clear();
    TcxMRUEdit* e = Edit({"A", "B", "C", "D", "E"});
    e->Properties()->SetMaxItemCount(c.max);
    EXPECT_EQ(Items(e), c.items);
    EXPECT_EQ(Deleted, c.deleted);
    EXPECT_EQ(e->Properties()->MaxItemCount(), std::max<Integer>(c.max, 0));
    delete e;
  }
}

TEST_F(CxMRUEditTest, EllipsisButton) {
  TcxMRUEdit* e = Edit({"A"});
  TcxMRUEditProperties* p = e->Properties();
  ASSERT_EQ(p->Buttons()->Count(), 2);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(p->Buttons()->Items(1)->Default());
  EXPECT_EQ(p->GlyphButton(), 1);
  int clicks = 0;
  // Captures locals by reference while the editor lives on until TearDown, so no click may reach
  // it after the test body ends.
  p->OnButtonClick = TNotifyEvent([&](TObject* Sender) {
    EXPECT_EQ(Sender, e);
    ++clicks;
  });
  // Button 0 is the drop-down button, which does not raise OnButtonClick.
  e->DoButtonClick(0);
  EXPECT_EQ(clicks, 0);
  e->DoButtonClick(1);
  EXPECT_EQ(clicks, 1);
  // A glyph on the ellipsis button makes it a glyph button; without the ellipsis the glyph goes to
  // the drop-down button.
  TBitmap glyph;
  glyph.SetWidth(8);
  glyph.SetHeight(8);
  p->SetButtonGlyph(&glyph);
  Pump();
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkGlyph);
  // The hidden ellipsis button stays in the collection at index 1; only its Visible flag changes,
  // so the indexes remain valid.
  p->SetShowEllipsis(false);
  Pump();
  EXPECT_FALSE(p->Buttons()->Items(1)->Visible());
  EXPECT_EQ(p->GlyphButton(), 0);
  EXPECT_FALSE(p->ButtonGlyph()->Empty());
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkGlyph);
  Review(e, "mruedit-glyph");
}

// Enter on a highlighted row of the open list takes that row, not the typed text.
TEST_F(CxMRUEditTest, EnterOnAHighlightedRow) {
  TcxMRUEdit* e = Edit({"Alpha", "Beta", "Gamma"});
  e->SetFocus();
  Pump();
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  TcxComboBoxListBox* list = e->ComboLookup()->ComboList();
  ASSERT_NE(list, nullptr);
  // Nothing is highlighted when the list opens: the first Down lands on row 0, the second on row
  // 1, "Beta".
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  Pump();
  // Captured before Enter, because Enter closes the popup.
  Review(e->PopupWindow(), "mruedit-list");
  EXPECT_EQ(list->ItemIndex(), 1);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->Text(), "Beta");
  EXPECT_EQ(Items(e), "Beta,Alpha,Gamma");
  // Picking an existing row only moves it to the top, so no new text is reported.
  EXPECT_TRUE(NewTexts.empty());
}

TEST_F(CxMRUEditTest, Registration) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxMRUEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index),
            "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a "
            "dropdown window");
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxMRUEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  // Compares the exact class, so a helper derived from TcxFilterTextEditHelper would fail here.
  EXPECT_EQ(helper->ClassType(), TcxFilterTextEditHelper::StaticClass());
  // TearDown calls this again, so the finalizer has to tolerate a second run. A negative index
  // afterwards means the class is no longer registered.
  FinalizecxMRUEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxMRUEditProperties::StaticClass()), 0);
}

}  // namespace
