#include "TextEditTestUtil.h"
#include "cxDropDownEdit.h"

namespace {

class ComboBoxTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    combo = Add<TcxComboBox>(10, 10, 150);
    combo->Properties()->OnCloseUp = [this](TObject*) { reasons.push_back(combo->LastCloseReason()); };
    Pump();
  }
  void TearDown() override {
    delete combo;
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) combo->Properties()->Items()->Add("Profile " + std::to_string(i));
  }
  TcxCustomEditPopupWindow* Popup() { return combo->PopupWindow(); }
  TcxComboBoxListBox* List() { return combo->ComboLookup()->ComboList(); }
  TcxComboBox* combo = nullptr;
  std::vector<int> reasons;
};

TEST_F(ComboBoxTest, FilledWithProfilesItsItemIndexIsReadAndSet) {
  Fill(24);
  int changes = 0;
  combo->Properties()->OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(5);
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(combo->Text(), "Profile 5");
  EXPECT_EQ(changes, 1);
  combo->SetItemIndex(5);
  EXPECT_EQ(changes, 1) << "the same index changes nothing";
  combo->SetItemIndex(-1);
  EXPECT_EQ(changes, 2) << "clearing the item fires OnChange once";
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(ComboBoxTest, EmptyItemsNeverOpen) {
  Focus(combo);
  Key(VK_F4);
  Type("x");
  combo->DoButtonDown(0);
  Pump();
  EXPECT_FALSE(combo->IsPopupOpen());
}

TEST_F(ComboBoxTest, F4TwiceOpensAndClosesWithTheToggleReasonAndTakesTheSelection) {
  Fill(5);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  EXPECT_EQ(GetWindowDesktopType(combo->PopupWindow()->Handle()), WDT_COMBO);
  ASSERT_NE(List(), nullptr);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), -1) << "while the list is shown only its highlight moves";
  Key(VK_F4);
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(reasons, std::vector<int>{ccrToggle});
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, EscCancelsAndNeverReachesTheEdit) {
  Fill(5);
  combo->SetItemIndex(0);
  std::vector<char> reached;
  Inner(combo)->SetOnKeyPress([&](TObject*, char& key) { reached.push_back(key); });
  Focus(combo);
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(reasons, std::vector<int>{ccrCancel});
  EXPECT_EQ(combo->ItemIndex(), 0) << "the highlight in the list was not taken";
  EXPECT_TRUE(reached.empty());
}

TEST_F(ComboBoxTest, EnterAcceptsUnlessTheEditorIsReadOnly) {
  Fill(5);
  struct Case {
    bool readOnly;
    int reason;
  };
  for (const Case c : {Case{false, ccrAccept}, Case{true, ccrCancel}}) {
    reasons.clear();
    combo->Properties()->SetReadOnly(c.readOnly);
    Focus(other);
    Focus(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->IsPopupOpen());
    Key(VK_RETURN);
    EXPECT_EQ(reasons, std::vector<int>{c.reason}) << c.readOnly;
  }
}

TEST_F(ComboBoxTest, TwoRequestsBeforeTheShowOpenOnce) {
  Fill(5);
  int popups = 0;
  combo->Properties()->OnPopup = [&](TObject*) { ++popups; };
  Focus(combo);
  combo->SetPopupOpened(true);
  combo->SetPopupOpened(true);
  Pump();
  EXPECT_TRUE(combo->IsPopupOpen());
  EXPECT_EQ(popups, 1);
}

TEST_F(ComboBoxTest, TabPostsTheSelectionOnlyWithPostPopupValueOnTab) {
  Fill(5);
  struct Case {
    bool post;
    int index;
    int reason;
  };
  for (const Case c : {Case{true, 1, ccrTab}, Case{false, -1, ccrNone}}) {
    combo->SetItemIndex(-1);
    reasons.clear();
    combo->Properties()->SetPostPopupValueOnTab(c.post);
    Focus(combo);
    Key(VK_F4);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_TAB);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ItemIndex(), c.index) << c.post;
    EXPECT_EQ(reasons, std::vector<int>{c.reason}) << c.post;
  }
}

TEST_F(ComboBoxTest, ListIsDropDownRowsHighWithTheScrollBarWidthAdded) {
  Fill(20);
  combo->Properties()->SetDropDownRows(6);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  const Integer row = List()->ItemHeightAt(0);
  EXPECT_EQ(List()->Height(), 6 * row);
  Integer widest = 0;
  for (int i = 0; i < 20; ++i) widest = std::max(widest, List()->ItemWidthOf(i));
  const TSize content = combo->ComboLookup()->ListPreferredSizeFor(0, 0);
  EXPECT_EQ(content.cx, widest + 4 + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(content.cy, 6 * row);
}

TEST_F(ComboBoxTest, TheOpenListShowsTheCurrentItem) {
  Fill(20);
  combo->Properties()->SetDropDownRows(4);
  combo->SetItemIndex(10);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  EXPECT_EQ(List()->ItemIndex(), 10);
  EXPECT_LE(List()->TopIndex(), 10);
  EXPECT_GT(List()->TopIndex() + 4, 10);
}

TEST_F(ComboBoxTest, ReleasingOverARowTakesItAndBetweenRowsDoesNothing) {
  Fill(3);
  combo->Properties()->SetDropDownRows(8);
  combo->Properties()->SetDropDownWidth(200);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  const Integer row = List()->ItemHeightAt(0);
  // Below the last row (the list is as high as its three rows: release on its lower edge).
  SendMessage(List()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 3 * row + 1));
  EXPECT_TRUE(combo->IsPopupOpen());
  SendMessage(List()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row + 2));
  SendMessage(List()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, row + 2));
  Pump();
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(reasons, std::vector<int>{ccrAccept});
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, FixedListOpensOnATextClick) {
  Fill(3);
  combo->Properties()->SetDropDownListStyle(lsFixedList);
  combo->SetItemIndex(0);
  Pump();
  ClickAt(combo, 20, 8);
  Pump();
  EXPECT_TRUE(combo->IsPopupOpen());
  EXPECT_TRUE(combo->ViewInfo()->FullSelectionBar) << "the focused list-only text is drawn highlighted";
}

TEST_F(ComboBoxTest, RevertableDoubleClickTogglesBetweenTwoItems) {
  combo->Properties()->Items()->Add("MP4");
  combo->Properties()->Items()->Add("AVI");
  combo->Properties()->SetRevertable(true);
  combo->SetItemIndex(0);
  Focus(combo);
  for (int expected : {1, 0, 1}) {
    SendMessage(Inner(combo)->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(combo->ItemIndex(), expected);
  }
}

TEST_F(ComboBoxTest, SizeableListResizesByWholeRowsAndKeepsItsSize) {
  Fill(30);
  combo->Properties()->SetDropDownSizeable(true);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  const Integer row = List()->ItemHeightAt(0);
  TcxComboBoxLookupData* lookup = combo->ComboLookup();
  struct Case {
    Integer wanted;
    Integer snapped;
  };
  const Integer h = List()->Height();
  for (const Case c : {Case{h + row / 2, h}, Case{h + row, h + row}, Case{h - row / 2, h}, Case{h + 3 * row + 1, h + 3 * row}}) {
    TSize size{List()->Width(), c.wanted};
    EXPECT_TRUE(lookup->CanResizeListTo(size, 2000, 2000));
    EXPECT_EQ(size.cy, c.snapped) << c.wanted;
  }
  // A popup resized by the user keeps its size at the next opening.
  EXPECT_TRUE(Popup()->SysPanelVisible);
  Popup()->SetBounds(Popup()->Left(), Popup()->Top(), Popup()->Width() + 20, Popup()->Height() + row);
  combo->PopupSizeChangedByMouse = true;
  combo->PopupSizeChanged = true;
  const Integer width = Popup()->Width(), height = Popup()->Height();
  Key(VK_F4);
  EXPECT_EQ(combo->Properties()->DropDownWidth(), width);
  EXPECT_EQ(combo->Properties()->PopupHeight(), height);
  Key(VK_F4);
  EXPECT_EQ(Popup()->Width(), width);
  EXPECT_EQ(Popup()->Height(), height);
  combo->Properties()->SetDropDownSizeable(false);
  EXPECT_FALSE(combo->PopupSizeChanged) << "turning sizing off forgets the size";
}

TEST_F(ComboBoxTest, EmptyButtonGlyphBringsTheArrowBack) {
  TBitmap glyph;
  glyph.SetSize(8, 8);
  combo->Properties()->SetButtonGlyph(&glyph);
  EXPECT_EQ(combo->Properties()->Buttons()->Items(0)->Kind(), bkGlyph);
  TBitmap empty;
  combo->Properties()->SetButtonGlyph(&empty);
  EXPECT_EQ(combo->Properties()->Buttons()->Items(0)->Kind(), bkDown);
}

// The list's bounds and the point are both taken on the screen.
TEST_F(ComboBoxTest, PointInListIsTestedOnTheScreen) {
  Fill(4);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  TcxComboBoxLookupData* lookup = combo->ComboLookup();
  const TPoint inside = List()->ClientToScreen(TPoint{3, 3});
  EXPECT_TRUE(lookup->IsPointInList(inside));
  EXPECT_TRUE(lookup->IsPointInList(List()->ClientToScreen(TPoint{List()->Width() - 1, List()->Height() - 1})));
  EXPECT_FALSE(lookup->IsPointInList(List()->ClientToScreen(TPoint{List()->Width(), 3})));
  // The list's own position within the popup must not make a point of the editor count.
  EXPECT_FALSE(lookup->IsPointInList(combo->ClientToScreen(TPoint{List()->Left() + 3, List()->Top() + 3})));
}

TEST_F(ComboBoxTest, WheelStepsItemsWithoutWrapping) {
  Fill(3);
  Focus(combo);
  for (int expected : {0, 1, 2, 2}) {
    FDisplay.Wheel(-120);
    Pump();
    EXPECT_EQ(combo->ItemIndex(), expected);
  }
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
}

}  // namespace
