/*
 * Drives a combo box editor on a simulated display and checks how its popup list opens and closes
 * and how its item, text and highlight stay in step. The base fixture builds one combo box and
 * records the reason of its closings; a derived fixture adds a second box, made for hosting in
 * place, with edit data that carries state between activations. A test usually sets the items and
 * properties, gives the box the focus, sends keys or mouse messages, pumps the message queue and
 * then compares state. Small subclasses of the box, its lookup and its list replace factory or
 * notification methods to log what happens inside. The fixtures' teardown runs in the reverse
 * order of their setup.
 */
#include "Golden.h"
#include "TextEditTestUtil.h"
#include "cxDropDownEdit.h"

namespace {

// Fixture with one stand-alone combo box. It starts without items and with item index -1, so a
// test that needs a list calls Fill or adds its own strings first.
class ComboBoxTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    // The mask edit unit is set up before the drop-down unit, and both before any combo box is
    // made. TearDown undoes this in the opposite order.
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    combo = Add<TcxComboBox>(10, 10, 150);
    // The handler reads the reason at the moment of closing and appends it. Tests compare the
    // whole vector, so a missing close fails as surely as a second, unexpected one.
    combo->Properties()->OnCloseUp = [this](TObject*) { reasons.push_back(combo->LastCloseReason()); };
    Pump();
  }
  void TearDown() override {
    // The box goes first, while both units are still initialized and before the base fixture takes
    // down what it set up.
    delete combo;
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  // Appends and does not clear. Names count from zero, so the text of item i is "Profile i":
  // Fill(5) on an empty box gives "Profile 0" to "Profile 4".
  void Fill(int n) {
    for (int i = 0; i < n; ++i) combo->Properties()->Items()->Add("Profile " + std::to_string(i));
  }
  TcxCustomEditPopupWindow* Popup() { return combo->PopupWindow(); }
  // The list is made with the editor's window or later, not with the editor object, so tests check
  // that the popup is open or that this is not null before they use it.
  TcxComboBoxListBox* List() { return combo->ComboLookup()->ComboList(); }
  TcxComboBox* combo = nullptr;
  // Grows by one entry per closing. Tests that close the list in several rounds clear it at the
  // start of each, or the comparison would see the earlier reasons too.
  std::vector<int> reasons;
};

TEST_F(ComboBoxTest, FilledWithProfilesItsItemIndexIsReadAndSet) {
  Fill(24);
  int changes = 0;
  // Counts changes made from code as well as by the user: going from -1 to 5 makes 1, setting 5
  // again leaves 1, and going back to -1 makes 2.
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
  // Three different ways to open are tried in a row: the key, typing, and the button's own handler
  // called directly. With no items none of them may leave a popup behind.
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
  // With no current item the first Down highlights row 0 and the second row 1. The editor's own
  // index stays -1 until the list closes, and the closing F4 then takes row 1.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), -1) << "while the list is shown only its highlight moves";
  Key(VK_F4);
  EXPECT_FALSE(combo->IsPopupOpen());
  // One entry only: the opening F4 records nothing, since the handler runs on closing.
  EXPECT_EQ(reasons, std::vector<int>{ccrToggle});
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, EscCancelsAndNeverReachesTheEdit) {
  Fill(5);
  combo->SetItemIndex(0);
  std::vector<char> reached;
  // Listens on the inner edit, where the character of the Esc key would arrive if the popup did
  // not use it up.
  Inner(combo)->SetOnKeyPress([&](TObject*, char& key) { reached.push_back(key); });
  Focus(combo);
  Key(VK_F4);
  // Moves the highlight from row 0 to row 1, so that index 0 after Esc proves the highlight was
  // dropped and not merely that nothing had moved.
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
  // A read-only editor still opens its list, but Enter then closes it as a cancel, because there
  // is nothing it may accept.
  for (const Case c : {Case{false, ccrAccept}, Case{true, ccrCancel}}) {
    reasons.clear();
    combo->Properties()->SetReadOnly(c.readOnly);
    // Leaving and coming back makes the box start each round with a fresh entry under the
    // read-only setting just made.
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
  // No messages are pumped between the two requests, so the second one comes before the first has
  // been carried out to the end. OnPopup must still fire only once.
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
  // Both rounds start at -1 and highlight row 1 with two Downs. With the option on, Tab takes that
  // row, giving index 1 and ccrTab; with it off, the list just closes, the index stays -1 and the
  // reason is ccrNone.
  for (const Case c : {Case{true, 1, ccrTab}, Case{false, -1, ccrNone}}) {
    combo->SetItemIndex(-1);
    reasons.clear();
    combo->Properties()->SetPostPopupValueOnTab(c.post);
    // Tab is also the key that moves on to the next control, so the focus is set again for the
    // second round.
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
  // The row height is asked from the list and not written as a number, which keeps the test
  // independent of font and display settings.
  const Integer row = List()->ItemHeightAt(0);
  EXPECT_EQ(List()->Height(), 6 * row);
  // The preferred width depends on the longest text, so the widest of the 20 rows is found first.
  // As 20 rows do not fit into 6, the width of a vertical scroll bar is part of the sum as well.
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
  // The two checks together say that row 10 is among the four visible ones: the top row may be 7,
  // 8, 9 or 10. A top row of 6 would show rows 6 to 9 and fail the second check.
  EXPECT_LE(List()->TopIndex(), 10);
  EXPECT_GT(List()->TopIndex() + 4, 10);
}

TEST_F(ComboBoxTest, ReleasingOverARowTakesItAndBetweenRowsDoesNothing) {
  Fill(3);
  // More rows are allowed than there are items, so the list shrinks to its three rows and the area
  // below them is the list's lower edge.
  combo->Properties()->SetDropDownRows(8);
  combo->Properties()->SetDropDownWidth(200);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  const Integer row = List()->ItemHeightAt(0);
  // Below the last row (the list is as high as its three rows: release on its lower edge).
  SendMessage(List()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 3 * row + 1));
  EXPECT_TRUE(combo->IsPopupOpen());
  // A vertical position of row + 2 lies two pixels into the second row, which is index 1. Press
  // and release on it accept that item and close the list.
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
  // The point lies on the text and away from the drop-down button, so it is the list style and not
  // the button that opens the popup.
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
  // Starting at item 0, each double click moves to the other item: 1, back to 0, then 1 again. The
  // second step is the one that shows the box returning instead of stopping at the last item.
  for (int expected : {1, 0, 1}) {
    // Sent to the inner edit because that window covers the text and gets the mouse there.
    SendMessage(Inner(combo)->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(combo->ItemIndex(), expected);
  }
}

// An editor that may not start editing keeps its item: the item and the shown text stay one.
TEST_F(ComboBoxTest, StepsThatMayNotEditLeaveTheItemAndTheText) {
  // Three items, with the middle one current, give every step somewhere to go: Up could reach 0,
  // Down and Ctrl+End could reach 2. With a current item at either end some steps would pass
  // without proving anything.
  combo->Properties()->Items()->Add("MP4");
  combo->Properties()->Items()->Add("AVI");
  combo->Properties()->Items()->Add("MKV");
  combo->Properties()->SetRevertable(true);
  int changes = 0;
  combo->Properties()->OnChange = [&](TObject*) { ++changes; };
  struct Step {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"double click", [&] {
         SendMessage(Inner(combo)->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
         Pump();
       }},
      {"Down", [&] { Key(VK_DOWN); }},
      {"Up", [&] { Key(VK_UP); }},
      {"Page Down", [&] { Key(VK_NEXT); }},
      {"Ctrl+End", [&] { Key(VK_END, true); }},
  };
  for (const bool readOnly : {true, false}) {
    combo->Properties()->SetReadOnly(readOnly);
    // Without read-only the editing handler refuses.
    combo->OnEditing = [&](TObject*, bool& canEdit) { canEdit = readOnly; };
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.name) + (readOnly ? ", read-only" : ", editing refused"));
      // Setting the item from code works even where the user may not edit, as the first step goes
      // from -1 to 1 in a read-only box.
      combo->SetItemIndex(1);
      Focus(other);
      Focus(combo);
      // Reset after the item is set and the focus has moved, so that only changes caused by the
      // step itself are counted.
      changes = 0;
      s.act();
      EXPECT_FALSE(combo->IsPopupOpen());
      EXPECT_EQ(combo->ItemIndex(), 1);
      EXPECT_EQ(combo->Text(), "AVI");
      EXPECT_EQ(changes, 0);
    }
  }
}

// The list style alone chooses how text is entered; a hidden cursor does not stop typing.
TEST_F(ComboBoxTest, TheListStyleChoosesTheEntryModeWhateverTheCursor) {
  combo->Properties()->Items()->Add("MP4");
  combo->Properties()->Items()->Add("AVI");
  combo->Properties()->SetHideCursor(true);
  struct Case {
    TcxEditDropDownListStyle style;
    TcxTextEntryMode mode;
  } cases[] = {{lsEditList, temFreeText}, {lsEditFixedList, temListText}, {lsFixedList, temListOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    combo->Properties()->SetDropDownListStyle(c.style);
    EXPECT_EQ(combo->Properties()->TextEntryMode(), c.mode);
    // Each round starts on "MP4", so the typed "a" has to move the box to item 1. The match
    // ignores case, since the item is "AVI".
    combo->SetItemIndex(0);
    Focus(other);
    Focus(combo);
    Type("a");
    // Only the list-only mode hides the inner edit's text; in the other two modes the text is
    // still shown and edited there, even with the cursor hidden.
    EXPECT_EQ(combo->InnerEditShowsText(), c.mode != temListOnly);
    EXPECT_EQ(combo->ItemIndex(), 1) << "the typed letter finds its item";
    EXPECT_EQ(combo->Text(), "AVI");
  }
}

// The published combo box carries the published properties; the base combo box only the base ones.
TEST_F(ComboBoxTest, EachComboBoxClassCarriesItsOwnPropertiesClass) {
  auto* base = Add<TcxCustomComboBox>(10, 40);
  struct Case {
    // Both boxes are reached through the base class pointer, so the check shows that the
    // properties object depends on the real class of the editor and not on the type of the
    // pointer.
    TcxCustomComboBox* edit;
    TClass properties;
  } cases[] = {{base, TcxCustomComboBoxProperties::StaticClass()}, {combo, TcxComboBoxProperties::StaticClass()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ClassTypeOf(c.edit)->ClassName);
    EXPECT_EQ(ClassTypeOf(c.edit->Properties())->ClassName, c.properties->ClassName);
    // ComboProperties gives the properties by their combo box type, which is enough to reach the
    // items from a base class pointer.
    c.edit->ComboProperties()->Items()->Add("MP4");
    c.edit->SetItemIndex(0);
    EXPECT_EQ(c.edit->Text(), "MP4");
  }
  delete base;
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
  // Half a row in either direction falls back to the present height, and anything beyond whole
  // rows is cut off. With rows of 16 pixels, h + 8 and h - 8 both give h, h + 16 stays as it is,
  // and h + 49 becomes h + 48.
  for (const Case c : {Case{h + row / 2, h}, Case{h + row, h + row}, Case{h - row / 2, h}, Case{h + 3 * row + 1, h + 3 * row}}) {
    // The size is both input and output: CanResizeListTo answers whether resizing is possible and
    // writes the snapped height back into it. It has to be built anew for each case.
    TSize size{List()->Width(), c.wanted};
    EXPECT_TRUE(lookup->CanResizeListTo(size, 2000, 2000));
    EXPECT_EQ(size.cy, c.snapped) << c.wanted;
  }
  // A popup resized by the user keeps its size at the next opening.
  EXPECT_TRUE(Popup()->SysPanelVisible);
  Popup()->SetBounds(Popup()->Left(), Popup()->Top(), Popup()->Width() + 20, Popup()->Height() + row);
  // The bounds were changed from code, which is no user action by itself, so the marks that a
  // mouse drag would leave are set by hand. They make the closing store the size.
  combo->PopupSizeChangedByMouse = true;
  combo->PopupSizeChanged = true;
  // Read back after the change, so the later checks compare with the size the popup really took.
  const Integer width = Popup()->Width(), height = Popup()->Height();
  // This F4 closes the list and writes its size into the properties. The next one opens it again
  // and must read the size from there.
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
  // A bitmap without a size counts as no glyph, so the button's kind goes back from bkGlyph to
  // bkDown.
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
  // The last pixel of the list, at width - 1 and height - 1, still belongs to it, while a point at
  // the full width is already outside. The right and lower bounds are exclusive.
  EXPECT_TRUE(lookup->IsPointInList(List()->ClientToScreen(TPoint{List()->Width() - 1, List()->Height() - 1})));
  EXPECT_FALSE(lookup->IsPointInList(List()->ClientToScreen(TPoint{List()->Width(), 3})));
  // The list's own position within the popup must not make a point of the editor count.
  EXPECT_FALSE(lookup->IsPointInList(combo->ClientToScreen(TPoint{List()->Left() + 3, List()->Top() + 3})));
}

TEST_F(ComboBoxTest, WheelStepsItemsWithoutWrapping) {
  Fill(3);
  Focus(combo);
  // With no current item the first notch down selects item 0. The fourth notch finds item 2
  // already the last and leaves it there, and the notch up that follows must give 1.
  for (int expected : {0, 1, 2, 2}) {
    FDisplay.Wheel(-120);
    Pump();
    EXPECT_EQ(combo->ItemIndex(), expected);
  }
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
}

// An editor hosted in place, as a grid or inspector cell uses it.
class InplaceComboBoxTest : public ComboBoxTest {
public:
  // The cell is made after the base fixture's own box, so both live on the same form and a test
  // can compare in-place with stand-alone behaviour.
  void SetUp() override {
    ComboBoxTest::SetUp();
    cell = new TcxComboBox(form, true);
    // The object is made with a plain new, which runs just the constructors, so the step that
    // follows construction is called by hand.
    cell->AfterConstruction();
    cell->SetParent(form);
    cell->SetBounds(10, 60, 150, 21);
    // The tests go on with their own pumping and checks while the popup is open, so the popup must
    // not hold them in a message loop of its own.
    cell->PopupWindow()->SetRunsOwnLoop(false);
    for (int i = 0; i < 20; ++i) cell->Properties()->Items()->Add("Row " + std::to_string(i));
    cell->Properties()->SetDropDownSizeable(true);
    Pump();
  }
  void TearDown() override {
    // The cell goes before the base fixture takes down its box and finalizes the units.
    delete cell;
    ComboBoxTest::TearDown();
  }
  TcxComboBox* cell = nullptr;
};

TEST_F(InplaceComboBoxTest, TheUserSizedPopupIsKeptInTheEditDataNotInTheProperties) {
  cell->Properties()->SetImmediatePopup(true);
  const Integer propertiesWidth = cell->Properties()->PopupWidth();
  // Starts as null and is passed by reference: the first Activate fills it in, and a later one
  // gets the same object back to restore its state. The test owns it and deletes it.
  TcxCustomEditData* data = nullptr;
  cell->Activate(data);
  Pump();
  auto* kept = dynamic_cast<TcxCustomDropDownEditData*>(data);
  ASSERT_NE(kept, nullptr) << "a drop-down editor keeps its own edit data";
  EXPECT_FALSE(kept->PopupSizeChanged);
  EXPECT_EQ(kept->PopupWidth, propertiesWidth);
  ASSERT_TRUE(cell->IsPopupOpen()) << "ImmediatePopup opens the popup on activation";
  // The user drags the grip 40 pixels to the right.
  TcxCustomEditPopupWindow* popup = cell->PopupWindow();
  const Integer width = popup->Width() + 40;
  // The grip's position comes from the popup's own layout. The press is 2 pixels inside it and the
  // release 42 pixels from its left edge, so the width grows by 40.
  const TRect g = popup->PopupViewInfo()->GripRect;
  SendMessage(popup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(g.left + 2, g.top + 2));
  SendMessage(popup->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(g.left + 42, g.top + 2));
  SendMessage(popup->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(g.left + 42, g.top + 2));
  Pump();
  ASSERT_EQ(popup->Width(), width);
  // Deactivation closes the popup and stores the dragged size in the edit data. The properties
  // keep their old width, since several cells may share them.
  cell->Deactivate();
  Pump();
  EXPECT_FALSE(cell->IsPopupOpen()) << "deactivating closes the popup";
  EXPECT_TRUE(kept->PopupSizeChanged);
  EXPECT_EQ(kept->PopupWidth, width);
  EXPECT_EQ(cell->Properties()->PopupWidth(), propertiesWidth) << "the shared properties are not touched";

  // The edit data from the first activation goes in again, and the popup size comes from it, not
  // from the properties.
  cell->Activate(data);
  Pump();
  ASSERT_TRUE(cell->IsPopupOpen());
  EXPECT_TRUE(cell->PopupSizeChanged);
  EXPECT_EQ(cell->PopupWindow()->Width(), width) << "the next activation opens at the kept size";
  cell->Deactivate();
  Pump();
  delete data;
}

TEST_F(InplaceComboBoxTest, AnOpenPopupClaimsTheHostsKeys) {
  struct Case {
    Word key;
    TShiftState shift;
    bool claimed;
  };
  // An open popup claims Enter, Tab and letters with Ctrl or Alt, so the host does not act on
  // them. A plain letter is not claimed.
  const Case cases[] = {
      {VK_RETURN, {}, true}, {VK_TAB, {}, true}, {'A', {}, false}, {'A', {ssCtrl}, true}, {'B', {ssAlt}, true},
  };
  TcxCustomEditData* data = nullptr;
  cell->Activate(data);
  Pump();
  for (const Case& c : cases) EXPECT_FALSE(cell->IsClickKey(c.key, c.shift)) << c.key << " with the popup closed";
  cell->SetPopupOpened(true);
  Pump();
  ASSERT_TRUE(cell->IsPopupOpen());
  for (const Case& c : cases) EXPECT_EQ(cell->IsClickKey(c.key, c.shift), c.claimed) << c.key;
  // Fills the stand-alone box, as the cell got its rows in SetUp. The same key with an open list
  // is then tested on an editor that has no host.
  Fill(3);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  EXPECT_FALSE(combo->IsClickKey(VK_RETURN, {})) << "an editor on a form leaves the keys alone";
  cell->Deactivate();
  Pump();
  delete data;
}

TEST_F(ComboBoxTest, APressBesideTheButtonsClosesTheOpenList) {
  Fill(5);
  for (bool staysPressed : {false, true}) {
    SCOPED_TRACE(staysPressed ? "button stays pressed" : "plain button");
    combo->Properties()->SetDownButtonStaysPressed(staysPressed);
    reasons.clear();
    Focus(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->IsPopupOpen());
    // The drop-down button is drawn held down for the open list only when asked to.
    combo->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(combo->ViewInfo()->Button(0)->Data.State == ebsPressed, staysPressed);
    // The frame around the text belongs to the editor itself.
    combo->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    combo->Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    Pump();
    EXPECT_FALSE(combo->IsPopupOpen());
    // Closing by a press beside the buttons neither accepts nor cancels, hence ccrNone.
    EXPECT_EQ(reasons, std::vector<int>{ccrNone});
  }
}

// The popup looks like the form it drops over and reads in the editor's direction; it goes with the
// editor's window and when the editor starts docking.
TEST_F(ComboBoxTest, ThePopupFollowsTheFormAndTheEditorsWindow) {
  Fill(5);
  // The form's blending and transparency are set before the opening, for the popup to take over
  // when it is shown. The reading direction is also changed while the list is open, and the popup
  // must follow at once.
  form->SetAlphaBlend(true);
  form->SetAlphaBlendValue(200);
  form->SetTransparentColor(true);
  form->SetTransparentColorValue(clLime);
  combo->SetBiDiMode(bdRightToLeft);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  TcxCustomEditPopupWindow* popup = combo->PopupWindow();
  EXPECT_TRUE(popup->AlphaBlend());
  EXPECT_EQ(popup->AlphaBlendValue(), 200);
  EXPECT_TRUE(popup->TransparentColor());
  EXPECT_EQ(popup->TransparentColorValue(), clLime);
  EXPECT_EQ(popup->BiDiMode(), bdRightToLeft);
  combo->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(popup->BiDiMode(), bdLeftToRight);
  // Losing its window closes the popup and takes the popup's window too.
  ASSERT_TRUE(popup->HandleAllocated());
  // Destroys the editor's window and makes a new one. The popup must close and lose its own window
  // with it, while the list control has to be back in the popup without another opening.
  combo->RecreateWnd();
  Pump();
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_FALSE(popup->HandleAllocated());
  EXPECT_EQ(reasons, std::vector<int>{ccrNone});
  // A new window gets the list into the popup at once.
  ASSERT_NE(combo->ItemLookup()->ListControl(), nullptr);
  EXPECT_EQ(combo->ItemLookup()->ListControl()->Parent(), popup);
  // Docking starts by closing the popup.
  reasons.clear();
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  combo->SetDragKind(dkDock);
  // Posted before the drag begins, so that the key is already waiting when BeginDrag starts to
  // handle messages. Otherwise the drag would wait for input that the test could no longer send.
  PostMessage(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);  // gives the drag up at once
  combo->BeginDrag(true);
  Pump();
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(reasons, std::vector<int>{ccrNone});
}

// A combo box made with its window has its list ready in the popup before the first opening.
TEST_F(ComboBoxTest, ANewWindowPutsTheListIntoThePopup) {
  auto* another = new TcxComboBox(form);
  another->AfterConstruction();
  another->Properties()->Items()->Add("one");
  // Adding items does not make the list control; only the editor's window does.
  EXPECT_EQ(another->ItemLookup()->ListControl(), nullptr);
  another->SetParent(form);
  another->SetBounds(10, 60, 150, 21);
  // Forces the window into being without focus or opening, so the list found afterwards owes
  // nothing to a popup having been shown.
  another->HandleNeeded();
  ASSERT_NE(another->ItemLookup()->ListControl(), nullptr);
  EXPECT_EQ(another->ItemLookup()->ListControl()->Parent(), another->PopupWindow());
  EXPECT_FALSE(another->IsPopupOpen());
  delete another;
}

TEST_F(ComboBoxTest, NoHintWhileTheListIsOpen) {
  Fill(5);
  combo->SetHint("profile");
  combo->SetShowHint(true);
  Focus(combo);
  // Asks a control whether its hint may show. For CM_HINTSHOW a result of 0 lets the hint appear
  // and any other result suppresses it. Both the box and its inner edit are asked, since the
  // pointer over the text is over the inner edit.
  auto hint = [](TControl* c) {
    THintInfo info;
    info.HintControl = c;
    info.HintStr = "profile";
    info.CursorPos = TPoint{20, 10};
    return c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  };
  EXPECT_EQ(hint(combo), 0);
  EXPECT_EQ(hint(Inner(combo)), 0);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  EXPECT_NE(hint(combo), 0);
  EXPECT_NE(hint(Inner(combo)), 0);
}

// Records what the popup's look and feel reports.
class TLookAndFeelComboBox : public TcxComboBox {
public:
  using TcxComboBox::TcxComboBox;
  // Only records and does not call the inherited method, so the changes are seen here but the base
  // class does nothing with them.
  void PopupLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChanged) override { changes.push_back(AChanged); }
  std::vector<TcxLookAndFeelValues> changes;
};

TEST_F(ComboBoxTest, ThePopupsControlsFollowTheWayTheButtonsPaint) {
  auto* e = Add<TLookAndFeelComboBox>(10, 60);
  for (int i = 0; i < 3; ++i) e->Properties()->Items()->Add("Row " + std::to_string(i));
  Pump();
  // Making the box and its window may already have reported changes; the loop clears the list as
  // well, so each case sees only its own.
  e->changes.clear();
  struct Case {
    TcxEditButtonStyle style;
    TcxLookAndFeelKind kind;
  };
  // Each button style maps to one kind of look: btsOffice11 to lfOffice11, btsFlat to lfFlat and
  // bts3D to lfStandard. The last case stays in force after the loop, which is why the opened list
  // is expected to be lfStandard.
  for (const Case c : {Case{btsOffice11, lfOffice11}, Case{btsFlat, lfFlat}, Case{bts3D, lfStandard}}) {
    e->changes.clear();
    e->Style()->SetButtonStyle(c.style);
    Pump();
    EXPECT_EQ(e->PopupLookAndFeel()->Kind(), c.kind) << c.style;
    ASSERT_FALSE(e->changes.empty()) << c.style;
    EXPECT_TRUE(e->changes.front().Contains(lfvKind)) << c.style;
  }
  e->SetFocus();
  Pump();
  e->SetPopupOpened(true);
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  EXPECT_EQ(e->ComboLookup()->ComboList()->LookAndFeel()->Kind(), lfStandard) << "the list follows the popup's look";
  e->CloseUp(ccrNone);
  Pump();
  delete e;
}

TEST_F(ComboBoxTest, LeavingCollapsesAHiddenSelectionToTheStart) {
  Fill(3);
  combo->SetItemIndex(1);
  struct Case {
    bool hideSelection;
    Integer selLength;
  };
  // "Profile 1" has 9 characters. With a hidden selection, leaving the box collapses the 9
  // selected characters to 0 at the start; with a visible one they stay selected.
  for (const Case c : {Case{true, 0}, Case{false, 9}}) {
    combo->Properties()->SetHideSelection(c.hideSelection);
    Focus(combo);
    combo->SelectAll();
    ASSERT_EQ(combo->SelLength(), 9);
    Focus(other);
    EXPECT_EQ(combo->SelStart(), 0) << c.hideSelection;
    EXPECT_EQ(combo->SelLength(), c.selLength) << c.hideSelection;
  }
}

// Entering an editor again, from code or by Tab, selects its whole text again: the combo box
// collapsed its hidden selection when it was left.
TEST_F(ComboBoxTest, EveryEntrySelectsTheWholeText) {
  Fill(3);
  combo->SetItemIndex(1);
  other->SetText("Output folder");
  for (int round = 0; round < 2; ++round) {
    for (bool byTab : {false, true}) {
      // The order matters for Tab. The pass from code ends on the other editor, so the first Tab
      // must lead to the combo box and the second back again. The second round shows that entering
      // anew works after both kinds of leaving.
      for (TcxCustomTextEdit* e : {static_cast<TcxCustomTextEdit*>(combo), static_cast<TcxCustomTextEdit*>(other)}) {
        SCOPED_TRACE(testing::Message() << round << (byTab ? " by Tab " : " from code ") << e->Text());
        if (byTab)
          Key(VK_TAB);
        else
          Focus(e);
        ASSERT_TRUE(e->Focused());
        EXPECT_EQ(e->SelStart(), 0);
        EXPECT_EQ(e->SelLength(), Integer(e->Text().size()));
      }
    }
  }
}

// Reads the window settings a list would be made with.
struct TListParams : TcxComboBoxListBox {
  using TcxComboBoxListBox::CreateParams;
};

// An owner-drawn list is drawn again whole when it gets wider; a plain one keeps its class style.
TEST_F(ComboBoxTest, AnOwnerDrawnListIsRedrawnWholeWhenItsWidthChanges) {
  Fill(3);
  Focus(combo);
  Key(VK_F4);
  ASSERT_NE(List(), nullptr);
  // The plain list comes twice, the second time after a drawing handler was set and removed, so
  // the style must follow the present handler and not stick.
  for (bool owner : {false, true, false}) {
    SCOPED_TRACE(owner);
    combo->Properties()->OnDrawItem = nullptr;
    if (owner) combo->Properties()->OnDrawItem = [](TcxCustomComboBox*, TcxCanvas*, Integer, const TRect&, TOwnerDrawState) {};
    TCreateParams params;
    static_cast<TListParams*>(List())->CreateParams(params);
    // CS_HREDRAW makes Windows redraw the whole window when its width changes. It is expected
    // exactly when a drawing handler is set.
    EXPECT_EQ((params.WindowClass.style & CS_HREDRAW) != 0, owner);
  }
}

TEST_F(ComboBoxTest, AFixedListWithAnItemPainterDrawsItsEditAreaThroughIt) {
  Fill(3);
  struct Drawn {
    Integer index;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;
  combo->Properties()->OnDrawItem = [&](TcxCustomComboBox*, TcxCanvas* c, Integer index, const TRect& r,
                                        TOwnerDrawState state) {
    // Notes each call and fills the rectangle with a colour that tells the two uses apart: red for
    // the edit area, lime for a row of the list.
    drawn.push_back({index, state});
    c->FillRectWithColor(r, state.Contains(odComboBoxEdit) ? clRed : clLime);
  };
  combo->SetItemIndex(2);
  // Clears the notes before forcing a repaint, so that the entries afterwards belong to this one
  // painting.
  auto paint = [&] {
    drawn.clear();
    combo->Invalidate();
    Pump();
  };
  paint();
  EXPECT_TRUE(drawn.empty()) << "a box the user types into shows its text itself";
  // The view keeps -1 as its index when the text is not drawn by the painter, although the box
  // itself is on item 2.
  EXPECT_EQ(static_cast<TcxCustomComboBoxViewInfo*>(combo->ViewInfo())->ItemIndex, -1);

  combo->Properties()->SetDropDownListStyle(lsFixedList);
  paint();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].index, 2);
  EXPECT_EQ(drawn[0].state, TOwnerDrawState{odComboBoxEdit});
  const TRect client = combo->ViewInfo()->ClientRect;
  const TPoint middle = combo->ClientToScreen(TPoint{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
  // Screen pixels hold red in the high byte, so pure red reads as 0xFF0000, while the painter's
  // clRed has it in the low byte. The middle of the client area lies well inside the text area.
  EXPECT_EQ(FDisplay.ScreenPixel(middle.x, middle.y) & 0xFFFFFF, 0xFF0000u) << "the painter filled the text area";

  Focus(combo);
  paint();
  ASSERT_FALSE(drawn.empty());
  // With the focus the same edit area is also reported as selected and focused. The last entry is
  // taken because gaining the focus may paint more than once.
  EXPECT_EQ(drawn.back().state, (TOwnerDrawState{odComboBoxEdit, odSelected, odFocused}));
  WriteReviewPicture(ScreenImageOf(FDisplay, combo, 4), "combo_owner_drawn_edit");
}

TEST_F(InplaceComboBoxTest, ActivationFindsTheItemForTheText) {
  // The value is set while the cell is not active, so the text changes and the index stays -1.
  // Activate then looks the text up and finds "Row 3" at index 3.
  cell->SetEditValue(Variant(String("Row 3")));
  Pump();
  EXPECT_EQ(cell->ItemIndex(), -1) << "an editor without the focus does not follow its text";
  TcxCustomEditData* data = nullptr;
  cell->Activate(data);
  Pump();
  EXPECT_EQ(cell->ItemIndex(), 3);
  cell->Deactivate();
  Pump();
  delete data;
}


namespace {

// Pixels of a list row's top edge that are not the selection colour: the dotted focus frame.
int FramePixelsOnRow(THeadlessDisplay& display, TcxComboBoxListBox* list, Integer index) {
  const TRect r = list->ItemRect(index);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const TPoint origin = list->ClientToScreen(TPoint{r.left, r.top});
  int count = 0;
  for (int x = 0; x < r.right - r.left; ++x) {
    const uint32_t p = display.ScreenPixel(origin.x + x, origin.y) & 0xFFFFFFu;
    const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    if (c != highlight) ++count;
  }
  return count;
}

// The profile box is a fixed list: its open list marks the current row with a focus frame; a list
// that can be typed into shows none.
TEST_F(ComboBoxTest, AFixedListFramesItsCurrentRowAndAnEditListDoesNot) {
  Fill(5);
  struct Case {
    TcxEditDropDownListStyle style;
    bool framed;
  } cases[] = {{lsFixedList, true}, {lsEditList, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framed ? "fixed list" : "edit list");
    combo->Properties()->SetDropDownListStyle(c.style);
    combo->SetItemIndex(2);
    Focus(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->IsPopupOpen());
    List()->Repaint();
    Pump();
    WriteReviewPicture(ScreenImageOf(FDisplay, List(), 2), c.framed ? "combo_fixed_list_frame" : "combo_edit_list_frame");
    const int dots = FramePixelsOnRow(FDisplay, List(), 2);
    if (c.framed)
      EXPECT_GT(dots, List()->Width() / 4) << "every other pixel of the row's edge is the frame's";
    else
      EXPECT_EQ(dots, 0);
    Key(VK_ESCAPE);
    ASSERT_FALSE(combo->IsPopupOpen());
  }
}

// A key in the open list moves the highlight away from the pointer; the next mouse move over the
// list must not take it back, the one after that may.
// The list's own selection setter moves the highlight that Enter takes, as keys and the mouse do.
TEST_F(ComboBoxTest, AnItemSelectedInTheOpenListByItsSetterIsTheOneEnterTakes) {
  Fill(5);
  combo->SetItemIndex(1);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  int notified = 0;
  // The handler already in place is kept and called from the new one. Without that call the lookup
  // would not hear of the selection and Enter would take the old row.
  const TNotifyEvent lookup = List()->OnSelectionChanged;
  List()->OnSelectionChanged = [&](TObject* sender) {
    ++notified;
    lookup(sender);
  };
  List()->SetItemIndex(3);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(combo->ComboLookup()->ListIndex(), 3);
  Key(VK_RETURN);
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(combo->Text(), "Profile 3");
}

TEST_F(ComboBoxTest, AKeyInTheOpenListOutlivesTheNextMouseMove) {
  Fill(8);
  combo->Properties()->SetDropDownListStyle(lsFixedList);
  combo->SetItemIndex(0);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  const TRect first = List()->ItemRect(0);
  const TPoint over = List()->ClientToScreen(TPoint{first.left + 5, first.top + 3});
  FDisplay.MoveMouse(over.x, over.y);
  Pump();
  // A second move within the same row leaves the pointer resting on row 0 with the list already
  // following it. Each move goes one pixel further, so the display reports it as a real move.
  FDisplay.MoveMouse(over.x + 1, over.y);
  Pump();
  ASSERT_EQ(List()->ItemIndex(), 0);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(List()->ItemIndex(), 2);
  // The pointer is still over row 0 while the keys have reached row 2. The first move after a key
  // leaves the highlight alone; the next one brings it back to row 0.
  FDisplay.MoveMouse(over.x + 2, over.y);
  Pump();
  EXPECT_EQ(List()->ItemIndex(), 2) << "one move after the key is ignored";
  FDisplay.MoveMouse(over.x + 3, over.y);
  Pump();
  EXPECT_EQ(List()->ItemIndex(), 0) << "the pointer takes the row again";
}

// The wheel steps a stand-alone box always, one in place only with its option on or Ctrl held.
TEST_F(InplaceComboBoxTest, TheWheelStepsWhereTheEditorAcceptsIt) {
  Fill(3);
  struct Case {
    const char* name;
    bool inplace, option, ctrl, steps;
  } cases[] = {{"stand-alone, option off", false, false, false, true},
               {"in place, option on", true, true, false, true},
               {"in place, option off", true, false, false, false},
               {"in place, option off, Ctrl", true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxComboBox* e = c.inplace ? cell : combo;
    e->Properties()->SetUseMouseWheel(c.option);
    e->SetItemIndex(0);
    if (c.inplace) {
      TcxCustomEditData* data = nullptr;
      e->Activate(data);
      delete data;
    }
    Focus(e);
    // Ctrl stays down until the wheel message has been handled, because the editor has to find it
    // pressed at that time. It is released before the check, so it cannot leak into the next case.
    if (c.ctrl) FDisplay.KeyDown(VK_CONTROL);
    Pump();
    FDisplay.Wheel(-120);
    Pump();
    if (c.ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(e->ItemIndex(), c.steps ? 1 : 0);
    e->Properties()->SetUseMouseWheel(true);
  }
}

// A host's cell may be larger than the editor: the popup drops from the cell's content rectangle.
TEST_F(InplaceComboBoxTest, ThePopupDropsFromTheCellsContentRectangle) {
  TcxEditContentMetrics cellContent = cell->ContentParams();
  cellContent.ExternalRect = TRect{-6, -4, 170, 30};
  cell->SetContentParams(cellContent);
  TcxCustomEditData* data = nullptr;
  cell->Activate(data);
  cell->SetPopupOpened(true);
  Pump();
  ASSERT_TRUE(cell->IsPopupOpen());
  // The rectangle is relative to the cell, which sits at 10, 60. Its left edge is 10 - 6 = 4 and
  // its bottom 60 + 30 = 90 on the form, where the cell's own bounds would give 10 and 81.
  const TPoint below = form->ClientToScreen(TPoint{10 - 6, 60 + 30});
  EXPECT_EQ(cell->PopupWindow()->Left(), below.x);
  EXPECT_EQ(cell->PopupWindow()->Top(), below.y);
  cell->Deactivate();
  Pump();
  delete data;
}

// In a host whose rows hold several lines, Up and Down belong to the host while the list is
// closed; the wheel and an open list still step the items.
TEST_F(InplaceComboBoxTest, InAMultiRowHostTheKeysLeaveTheItemsAloneWhileTheListIsClosed) {
  cell->Properties()->SetUseMouseWheel(true);
  for (bool multiRow : {false, true}) {
    SCOPED_TRACE(multiRow ? "rows of several lines" : "rows of one line");
    cell->SetInMultiRowHost(multiRow);
    // With single-line rows the index goes 0, Down 1, wheel 2, then 3 through the open list. With
    // several lines Down leaves it at 0, so the wheel gives 1 and the open list 2. Both end at
    // before + 2.
    cell->SetItemIndex(0);
    TcxCustomEditData* data = nullptr;
    cell->Activate(data);
    Focus(cell);
    Key(VK_DOWN);
    EXPECT_EQ(cell->ItemIndex(), multiRow ? 0 : 1);
    // The host learns from IsEditingKey whether Down is the editor's, so this answer has to agree
    // with what the key really did.
    EXPECT_EQ(cell->IsEditingKey(VK_DOWN, {}), !multiRow);
    const Integer before = cell->ItemIndex();
    FDisplay.Wheel(-120);
    Pump();
    EXPECT_EQ(cell->ItemIndex(), before + 1) << "the wheel steps the items";
    Key(VK_F4);
    ASSERT_TRUE(cell->IsPopupOpen());
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(cell->IsPopupOpen());
    EXPECT_EQ(cell->ItemIndex(), before + 2) << "the open list takes the keys";
    cell->Deactivate();
    Pump();
    delete data;
  }
}

// Clicks on the box's text and on the box itself are no clicks of the box; a new item is one.
TEST_F(ComboBoxTest, AMouseClickIsNoClickAndANewItemIs) {
  Fill(3);
  int clicks = 0;
  combo->SetOnClick([&](TObject*) { ++clicks; });
  TWinControl* inner = Inner(combo);
  const TPoint text = inner->ClientToScreen(TPoint{5, inner->Height() / 2});
  FDisplay.Click(text.x, text.y);
  Pump();
  // The first click must have brought the focus into the inner edit, so that the second one is a
  // click into an editor already in use. Neither may count as a click of the box.
  ASSERT_EQ(GetFocus(), inner->Handle());
  FDisplay.Click(text.x + 3, text.y);
  Pump();
  EXPECT_EQ(clicks, 0) << "a click on the text";
  // The point 1, 1 lies on the frame around the text, which belongs to the box's own window and
  // not to the inner edit.
  SendMessage(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessage(combo->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  Pump();
  EXPECT_EQ(clicks, 0) << "a click on the box's border";
  combo->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
}

// Rows of a right-to-left list are drawn against its right edge.
TEST_F(ComboBoxTest, ARightToLeftListDrawsItsRowsFromTheRight) {
  Fill(3);
  struct Case {
    TBiDiMode mode;
    bool right;
  } cases[] = {{bdLeftToRight, false}, {bdRightToLeft, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right ? "right to left" : "left to right");
    Focus(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->IsPopupOpen());
    List()->SetBiDiMode(c.mode);
    List()->Repaint();
    Pump();
    WriteReviewPicture(ScreenImageOf(FDisplay, List(), 2), c.right ? "combo_list_rtl" : "combo_list_ltr");
    // On the selected row the highlight would make every pixel differ from the list's colour, so
    // row 2 is used if row 1 is the current one.
    const TRect r = List()->ItemRect(List()->ItemIndex() == 1 ? 2 : 1);  // a row drawn unselected
    const TPoint origin = List()->ClientToScreen(TPoint{r.left, r.top});
    const COLORREF back = ColorToRGB(List()->Color());
    // They become the leftmost and rightmost columns in which anything but the background is
    // drawn, over all lines of the row; -1 means that nothing was found yet.
    int first = -1, last = -1;
    for (int y = 0; y < r.bottom - r.top; ++y)
      for (int x = 0; x < r.right - r.left; ++x) {
        const uint32_t p = FDisplay.ScreenPixel(origin.x + x, origin.y + y) & 0xFFFFFFu;
        if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == back) continue;
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
    ASSERT_GE(first, 0) << "the row shows its text";
    const int width = r.right - r.left;
    if (c.right) {
      // The texts are much shorter than the row. In a row 150 pixels wide, text at the right has
      // to start after column 75 and end at 144 or later, and text at the left has to start by
      // column 6 and end before 75.
      EXPECT_GT(first, width / 2);
      EXPECT_GE(last, width - 6);
    } else {
      EXPECT_LE(first, 6);
      EXPECT_LT(last, width / 2);
    }
    Key(VK_ESCAPE);
  }
}

// The click on the text that takes an open list away does not open it again; the next one does.
TEST_F(ComboBoxTest, AClickOnTheTextOfTheOpenListClosesItForGood) {
  Fill(3);
  combo->Properties()->SetDropDownListStyle(lsFixedList);
  combo->SetItemIndex(0);
  int popups = 0;
  combo->Properties()->OnPopup = [&](TObject*) { ++popups; };
  Pump();
  ClickAt(combo, 20, 8);
  ASSERT_TRUE(combo->IsPopupOpen());
  // If this click closed the list and opened it again, the popup count would be 2. It must still
  // be 1, and the next click brings it to 2.
  ClickAt(combo, 20, 8);
  EXPECT_FALSE(combo->IsPopupOpen());
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(reasons, std::vector<int>{ccrNone});
  ClickAt(combo, 22, 8);
  EXPECT_TRUE(combo->IsPopupOpen()) << "a click on the text of the closed list opens it";
  EXPECT_EQ(popups, 2);
  combo->CloseUp(ccrNone);
}

// The open list's window belongs to the editor as its own windows do; another editor's does not.
TEST_F(ComboBoxTest, TheOpenListIsOneOfTheEditorsWindows) {
  Fill(3);
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  EXPECT_TRUE(combo->OwnsWindow(combo->Handle()));
  EXPECT_TRUE(combo->OwnsWindow(Inner(combo)->Handle()));
  // Both windows outside the editor's own are asked for: the popup and the list inside it. The
  // checks on the other editor show that the answer depends on who owns the popup.
  EXPECT_TRUE(combo->OwnsWindow(Popup()->Handle()));
  EXPECT_TRUE(combo->OwnsWindow(List()->Handle()));
  EXPECT_FALSE(other->OwnsWindow(Popup()->Handle()));
  EXPECT_FALSE(combo->OwnsWindow(other->Handle()));
  combo->CloseUp(ccrNone);
}

}  // namespace

// A list closed by a key leaves the pointer where it was: the next press there, with no move in
// between, opens the list again.
TEST_F(ComboBoxTest, AClickOnTheTextAfterAKeyClosedTheListOpensIt) {
  Fill(3);
  combo->Properties()->SetDropDownListStyle(lsFixedList);
  for (const Word key : {Word(VK_RETURN), Word(VK_ESCAPE), Word(VK_F4)}) {
    SCOPED_TRACE(key);
    combo->SetItemIndex(0);
    ClickAt(combo, 20, 8);
    ASSERT_TRUE(combo->IsPopupOpen());
    Key(key);
    ASSERT_FALSE(combo->IsPopupOpen());
    // Pressed where the earlier click left the pointer, with no move sent. A box that still held
    // back the click that closes an open list would stay shut here.
    FDisplay.Press(VK_LBUTTON);
    FDisplay.Release(VK_LBUTTON);
    Pump();
    EXPECT_TRUE(combo->IsPopupOpen());
    // Closes the list again so that the next key starts from a closed one.
    Key(VK_ESCAPE);
  }
}

}  // namespace

namespace {

// A combo box whose lookup notes what the editor has already done when it is asked to follow the text.
struct TNotingLookup : TcxComboBoxLookupData {
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // Writes its line before calling the inherited method, so the flag is noted as the editor left
  // it, before the item starts to follow the text.
  void SyncWithEditText() override {
    if (log) {
      auto* e = static_cast<TcxCustomEdit*>(Edit());
      log->push_back(std::string("sync changed=") + (e->ChangedSinceEnterFlag() ? "yes" : "no"));
    }
    TcxComboBoxLookupData::SyncWithEditText();
  }
  // Null means no logging, which is the state during setup and entry. The test points it to its
  // own vector just for the step it watches.
  std::vector<std::string>* log = nullptr;
};

struct TNotingCombo : TcxComboBox {
  using TcxComboBox::TcxComboBox;
  // The editor gets its lookup from this factory method, so the test can cast ComboLookup() to the
  // noting class.
  TcxCustomTextEditLookupData* CreateLookupData() override { return new TNotingLookup(this); }
};

// A changed edit box is the editor's change first (it counts as changed), then the item follows the
// text, and only then do the change handler and the click hear of it.
TEST_F(ComboBoxTest, ANewTextIsTheEditorsChangeFirstThenTheItemFollowsIt) {
  auto* noting = Add<TNotingCombo>(10, 60, 150);
  Pump();
  for (int i = 0; i < 3; ++i) noting->Properties()->Items()->Add("Profile " + std::to_string(i));
  noting->Properties()->SetImmediateDropDown(false);
  noting->SetItemIndex(1);
  std::vector<std::string> log;
  noting->Properties()->OnChange = [&](TObject*) { log.push_back("change index=" + std::to_string(noting->ItemIndex())); };
  noting->SetOnClick([&](TObject*) { log.push_back("click index=" + std::to_string(noting->ItemIndex())); });
  Focus(noting);
  ASSERT_FALSE(noting->ChangedSinceEnterFlag());
  // Set after the box has the focus, as entering it also brings text and item together and would
  // add lines of its own.
  static_cast<TNotingLookup*>(noting->ComboLookup())->log = &log;
  // A text put into the edit box from outside, not typed (typing finds its item on its own way).
  SetWindowText(Inner(noting)->Handle(), "x");
  Pump();
  // Taken away before the checks, so that nothing done afterwards by the lookup adds to the log.
  static_cast<TNotingLookup*>(noting->ComboLookup())->log = nullptr;
  EXPECT_EQ(noting->Text(), "x");
  EXPECT_EQ(noting->ItemIndex(), -1) << "no item begins with the text";
  // The full order of one change: the editor is already marked as changed when the lookup is
  // asked, and both handlers then see index -1, because no item fits "x".
  EXPECT_EQ(log, (std::vector<std::string>{"sync changed=yes", "change index=-1", "click index=-1"}));
  delete noting;
}

}  // namespace

namespace {

// A measurer sizes its rows by the text on the canvas it is given, at the opening and later.
TEST_F(ComboBoxTest, TheItemMeasurerMeasuresOnACanvasWithTheListsFont) {
  Fill(5);
  combo->Properties()->SetDropDownRows(3);
  // A font size set for this box makes the list's font matter: measuring on a canvas with some
  // other font would give other row heights.
  combo->Style()->Font()->SetSize(14);
  int calls = 0, withoutCanvas = 0;
  // The height goes back through the last parameter. A call without a canvas is counted and leaves
  // the height alone, so the test fails on the count and does not crash in the handler.
  combo->Properties()->OnMeasureItem = [&](TcxCustomComboBox*, Integer, TcxCanvas* canvas, Integer& h) {
    ++calls;
    if (!canvas) {
      ++withoutCanvas;
      return;
    }
    h = 2 * canvas->Canvas()->TextHeight("Ag");
  };
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  Pump();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(withoutCanvas, 0);
  // A separate canvas with the same actual font gives the expected height independently of the
  // list. Every row is twice the text height, and three of the five rows show, so the list is 3 *
  // row high.
  TcxScreenCanvas reference;
  reference.Font()->Assign(combo->Style()->ActualFont());
  const Integer row = 2 * reference.Canvas()->TextHeight("Ag");
  EXPECT_EQ(List()->ItemHeightAt(1), row);
  EXPECT_EQ(List()->Height(), 3 * row);
}

}  // namespace

namespace {

// A list of the combo box's own kind that counts its preparations.
class TCountedList : public TcxComboBoxListBox {
public:
  using TcxComboBoxListBox::TcxComboBoxListBox;
  // Counts and then lets the inherited method do its work, so the list behaves as an ordinary one.
  void ListPrepared() override {
    ++prepared;
    TcxComboBoxListBox::ListPrepared();
  }
  int prepared = 0;
};

class TCountedLookup : public TcxComboBoxLookupData {
public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // The box makes the counted lookup and the lookup makes the counted list, so the test can put
  // its own list into the popup without touching the opening itself.
  TcxCustomEditListBox* CreateList(TComponent* AOwner) override { return new TCountedList(AOwner); }
};

class TCountedCombo : public TcxComboBox {
public:
  using TcxComboBox::TcxComboBox;
  TcxCustomTextEditLookupData* CreateLookupData() override { return new TCountedLookup(this); }
};

// The popup list hears of every preparation at an opening, and its items keep no objects.
TEST_F(ComboBoxTest, ThePopupListIsToldOfEachPreparationAndItsItemsCarryNoData) {
  auto* counted = Add<TCountedCombo>(10, 60, 150);
  for (const char* s : {"one", "two", "three"}) counted->Properties()->Items()->Add(s);
  Pump();
  Focus(counted);
  int before = 0;
  for (int opening = 1; opening <= 2; ++opening) {
    Key(VK_F4);
    ASSERT_TRUE(counted->IsPopupOpen());
    auto* list = dynamic_cast<TCountedList*>(counted->ComboLookup()->ComboList());
    ASSERT_NE(list, nullptr);
    // Compared with the count of the opening before, so the second opening has to prepare the list
    // again and cannot pass on the first one's count.
    EXPECT_GT(list->prepared, before) << "opening " << opening;
    before = list->prepared;
    Key(VK_ESCAPE);
  }
  TcxComboBoxListBox* list = counted->ComboLookup()->ComboList();
  TObject tag;
  // The list's items take these calls but drop the object: reading it back gives null for the
  // changed row and for the added one. The text "four" itself is kept, as the fourth item at index
  // 3.
  list->Items()->SetObjects(1, &tag);
  list->Items()->AddObject("four", &tag);
  EXPECT_EQ(list->Items()->Objects(1), nullptr);
  EXPECT_EQ(list->Items()->Objects(3), nullptr);
  EXPECT_EQ(list->Items()->Strings(3), "four");
  delete counted;
}

}  // namespace
