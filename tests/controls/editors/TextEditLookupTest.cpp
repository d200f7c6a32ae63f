/*
 * Checks how a text editor finds typed text in its item list, steps through the items by keys and
 * wheel, and paints and validates accordingly. A test sets the entry mode or the switches of the
 * editor subclass, drives the editor by direct lookup calls or simulated input, and reads back
 * text, selection and item index. The fixture fills the list with Apple, apricot and banana, so
 * indexes 0, 1 and 2 mean these unless a test changes the list. Tests that type focus the editor
 * first. The registration test alters registries shared by the whole process and restores them at
 * its end.
 */
#include "TextEditTestUtil.h"

namespace {

class TLookupProperties : public TcxTextEditProperties {
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxTextEntryMode mode = temFreeText;
  // A hidden cursor overrides the chosen mode, so setting mode has no effect while HideCursor is
  // on.
  TcxTextEntryMode TextEntryMode() override { return HideCursor() ? temNoTyping : mode; }
};

// An editor that steps through its items by keys and the wheel, as the drop-down editors do.
class TLookupEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  // Creating this type here is what makes the unchecked cast in Props valid.
  TcxCustomEditProperties* CreateProperties() override { return new TLookupProperties(this); }
  TLookupProperties* Props() { return static_cast<TLookupProperties*>(Properties()); }
  // The argument is ignored; the flag alone decides, and it starts as false so that the editor
  // behaves like a plain one until a test turns it on.
  bool CanNavigateItems(bool) override { return navigates; }
  bool IsPopupOpen() override { return popupOpen; }
  bool navigates = false;
  bool popupOpen = false;
};

class TextEditLookupTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    edit = Add<TLookupEdit>(10, 10);
    // Two items share the prefix "ap" but differ in case, so the tests can tell a search that
    // ignores case from an exact one, and the first match from a later one.
    for (const char* s : {"Apple", "apricot", "banana"}) edit->Properties()->LookupItems()->Add(s);
    Pump();
  }
  TcxCustomTextEditLookupData* Lookup() { return edit->LookupData(); }
  TLookupEdit* edit = nullptr;
};

TEST_F(TextEditLookupTest, LocatingPrefixes) {
  struct Case {
    TcxTextEntryMode mode;
    int keyBefore;
    const char* text;
    bool found;
    const char* textAfter;
    const char* tail;
    int keyAfter;
  };
  // A match gives the text the item's own case and puts the rest in tail: "AP" becomes "Ap" with
  // "ple". On a miss, free text and no typing drop the current key to -1, while the list modes
  // keep it; an empty text clears it in list text mode.
  const Case cases[] = {
      {temFreeText, -1, "ap", true, "Ap", "ple", 0},
      {temFreeText, -1, "AP", true, "Ap", "ple", 0},
      {temFreeText, -1, "apr", true, "apr", "icot", 1},
      {temFreeText, 2, "x", false, "x", "", -1},
      {temListText, 2, "x", false, "x", "", 2},
      {temListText, 2, "", false, "", "", -1},
      {temListOnly, 2, "x", false, "x", "", 2},
      {temNoTyping, 2, "x", false, "x", "", -1},
  };
  for (const Case& c : cases) {
    edit->Props()->mode = c.mode;
    // The key is set before each search because a miss may keep it, so the result depends on where
    // the case starts.
    Lookup()->SetCurrentKeyIndex(c.keyBefore);
    String text = c.text, tail;
    EXPECT_EQ(Lookup()->LocatePrefix(text, tail, false), c.found) << c.text;
    EXPECT_EQ(text, c.textAfter) << c.text;
    EXPECT_EQ(tail, c.tail) << c.text;
    EXPECT_EQ(Lookup()->CurrentKey(), c.keyAfter) << c.text << " mode " << c.mode;
  }
}

TEST_F(TextEditLookupTest, LocatingFromTheLastItemDoesNotWrap) {
  Lookup()->SelectListIndex(2);
  String text = "a", tail;
  edit->Props()->mode = temListOnly;
  // Two items begin with "a", but both lie before the current one, and the search ends at the end
  // of the list.
  EXPECT_FALSE(Lookup()->LocatePrefix(text, tail, true));
  Lookup()->SelectListIndex(0);
  EXPECT_TRUE(Lookup()->LocatePrefix(text, tail, true));
  // Apple at index 0 also begins with "a"; getting 1 shows that the search starts behind the
  // current item.
  EXPECT_EQ(Lookup()->CurrentKey(), 1) << "from the current item onwards";
}

TEST_F(TextEditLookupTest, NavigationTargets) {
  for (int i = 0; i < 9; ++i) edit->Properties()->LookupItems()->Add("item" + std::to_string(i));  // 12 items
  struct Case {
    int from;
    TcxLookupDirection direction;
    bool cycle;
    int to;
  };
  // A page is 8 items here: from -1 it leads to 7, and from 5 to 13, which is cut to the last
  // index 11. With cycling, a step past an end goes to the other end, but only from the end
  // itself.
  const Case cases[] = {
      {11, ldNext, false, 11}, {11, ldNext, true, 0},      {0, ldPrevious, false, 0},  {0, ldPrevious, true, 11},
      {-1, ldPageDown, false, 7}, {5, ldPageDown, false, 11}, {11, ldPageDown, true, 0}, {5, ldPageUp, false, 0},
      {0, ldPageUp, true, 11},  {-1, ldPageUp, false, -1},   {4, ldFirst, false, 0},     {4, ldLast, false, 11},
  };
  for (const Case& c : cases) {
    Lookup()->SetCurrentKeyIndex(c.from);
    // Clears the list's own selection, so that the one left by the previous case plays no part and
    // the step starts from the key set above.
    Lookup()->SelectListIndex(-1);
    Lookup()->Navigate(c.direction, c.cycle);
    EXPECT_EQ(Lookup()->CurrentKey(), c.to) << c.from << " dir " << int(c.direction) << " cycle " << c.cycle;
  }
  edit->Properties()->LookupItems()->Clear();
  edit->Properties()->LookupItems()->Add("only");
  Lookup()->SetCurrentKeyIndex(-1);
  Lookup()->Navigate(ldPageDown, false);
  // A full page from -1 would be index 7, which is cut to the one item there is.
  EXPECT_EQ(Lookup()->CurrentKey(), 0) << "page down from none stops at the last of fewer items";
}

TEST_F(TextEditLookupTest, WritingTheSameKeyNotifiesWhenTheTextDiffersInCase) {
  edit->SetItemIndex(0);
  int notified = 0;
  // The handler installed next captures a local variable by reference, so the original has to be
  // back before the test returns.
  const TNotifyEvent original = Lookup()->ReadKeyChangedHandler();
  Lookup()->WriteKeyChangedHandler([&](TObject*) { ++notified; });
  Lookup()->WriteCurrentKey(Variant(0));
  EXPECT_EQ(notified, 0);
  // The key stays 0 but the text no longer equals the item exactly, so writing the same key again
  // has something to correct and must notify.
  Inner(edit)->SetText("APPLE");
  Lookup()->WriteCurrentKey(Variant(0));
  EXPECT_EQ(notified, 1);
  Lookup()->WriteKeyChangedHandler(original);
}

TEST_F(TextEditLookupTest, TypingCompletesAndBackspaceSearchesAgain) {
  Focus(edit);
  Type("a");
  // The completion is selected behind the typed letters, so the next letter replaces it and
  // extends the prefix: "a", then "ap", then "apr".
  EXPECT_EQ(edit->Text(), "Apple");
  Type("p");
  EXPECT_EQ(edit->Text(), "Apple");
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_TRUE(edit->AutoCompleteSelected());
  Type("r");
  EXPECT_EQ(edit->Text(), "apricot");
  EXPECT_EQ(edit->SelStart(), 3);
  // The selection covers what was not typed: "apricot" has 7 letters, 3 of them typed, which
  // leaves 4.
  EXPECT_EQ(edit->SelLength(), 4);
  // Deleting just the selection would leave "apr", which completes to apricot again, so Backspace
  // also takes the last typed letter and searches for "ap".
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "Apple") << "the typed prefix less its last letter completes again";
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 3);
  Key(VK_RIGHT);
  EXPECT_EQ(edit->SelStart(), 5) << "Right collapses the completion to its end";
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_FALSE(edit->AutoCompleteSelected());
}

TEST_F(TextEditLookupTest, TypingInTheMiddleDoesNotSearch) {
  edit->SetEditValue(Variant("bn"));
  Focus(edit);
  // Puts the caret between b and n. The result "ban" is a prefix of banana, so it would be
  // completed if typing away from the end of the text searched.
  edit->SelectRange(1, 0);
  Type("a");
  EXPECT_EQ(edit->Text(), "ban");
  EXPECT_FALSE(edit->AutoCompleteSelected());
}

TEST_F(TextEditLookupTest, WithoutItemsTypingIsPlain) {
  edit->Properties()->LookupItems()->Clear();
  Focus(edit);
  Type("ab");
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(edit->ItemIndex(), -1);
}

TEST_F(TextEditLookupTest, ListTextDropsCharactersThatMatchNoItem) {
  edit->Props()->mode = temListText;
  Focus(edit);
  Type("b");
  // The remaining "anana" is selected, so the x typed next makes the prefix "bx", which no item
  // has; the letter is dropped and the earlier match stays.
  EXPECT_EQ(edit->Text(), "banana");
  Type("x");
  EXPECT_EQ(edit->Text(), "banana");
  EXPECT_EQ(edit->ItemIndex(), 2);
}

TEST_F(TextEditLookupTest, ListOnlyWithoutFixedPrefixSearchesEachCharacter) {
  edit->Props()->mode = temListOnly;
  // With the fixed prefix off, a letter that does not extend the current prefix starts a search of
  // its own instead of being dropped.
  edit->Properties()->SetFixedListPrefixSearch(false);
  Focus(edit);
  Type("a");
  EXPECT_EQ(edit->Text(), "Apple");
  Type("b");
  EXPECT_EQ(edit->Text(), "banana") << "Ab matches nothing: a new one-letter search";
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "banana");
}

// A character of several bytes, typed one byte at a time, is searched for and dropped whole:
// it completes to an item that begins with it, and in the list styles one that matches no item
// leaves the text and the item as they were.
TEST_F(TextEditLookupTest, CharactersOfSeveralBytesSearchAndDropWhole) {
  edit->Properties()->LookupItems()->Add("\xC3\x84pfel");  // Äpfel
  struct Case {
    TcxTextEntryMode mode;
    const char* typed;
    const char* text;
    Integer item;
  } cases[] = {
      {temFreeText, "\xC3\x84", "\xC3\x84pfel", 3},      // Ä
      {temFreeText, "z\xC3\xA4", "z\xC3\xA4", -1},       // zä: no item, typed as it is
      {temListText, "\xC3\x84", "\xC3\x84pfel", 3},
      {temListText, "b\xC3\xA4", "banana", 2},            // bä matches nothing
      {temListOnly, "b\xC3\xA4", "banana", 2},
      {temListText, "b\xE2\x82\xAC", "banana", 2},        // b€: three bytes, no item
  };
  for (const Case& c : cases) {
    edit->Props()->mode = c.mode;
    // Clears the text of the previous case, as otherwise the typed characters would meet an
    // existing completion.
    edit->SetEditValue(Variant(""));
    Focus(edit);
    Type(c.typed);
    EXPECT_EQ(edit->Text(), c.text) << c.mode << " " << c.typed;
    EXPECT_EQ(edit->ItemIndex(), c.item) << c.mode << " " << c.typed;
    // No lead byte may be left waiting, or it would be joined to the next key typed.
    EXPECT_TRUE(edit->InnerTextEdit()->ReadPendingImeChar().empty()) << c.mode << " " << c.typed;
  }
}

TEST_F(TextEditLookupTest, KeysAndWheelStepThroughItems) {
  Focus(edit);
  // A plain editor: neither keys nor the wheel step.
  Key(VK_DOWN);
  // A wheel delta of 120 is one notch, and negative values turn towards the user, which steps down
  // the list.
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(edit->ItemIndex(), -1);

  edit->navigates = true;
  struct Case {
    Word key;
    bool ctrl;
    int index;
  };
  // The steps build on each other: each case starts at the item the previous one reached. Down
  // goes from none to 0 and on to 1, Ctrl with Page Down goes to the last item and Ctrl with Page
  // Up to the first, and a step past either end stays there.
  for (const Case c : {Case{VK_DOWN, false, 0}, Case{VK_DOWN, false, 1}, Case{VK_NEXT, true, 2}, Case{VK_DOWN, false, 2},
                       Case{VK_PRIOR, true, 0}, Case{VK_UP, false, 0}}) {
    Key(c.key, c.ctrl);
    EXPECT_EQ(edit->ItemIndex(), c.index) << c.key;
  }
  struct Wheel {
    int delta;
    int index;
  };
  // Continues from item 0. Four notches at once from item 1 would lead to 5 and stop at the last
  // item, 2.
  for (const Wheel w : {Wheel{-120, 1}, Wheel{-480, 2}, Wheel{-120, 2}, Wheel{120, 1}}) {
    FDisplay.Wheel(w.delta);
    Pump();
    EXPECT_EQ(edit->ItemIndex(), w.index) << w.delta;
  }
  EXPECT_EQ(edit->Text(), "apricot");
  // Home and End move the caret in a free-text editor; in a list-only editor they pick items.
  Key(VK_END);
  EXPECT_EQ(edit->ItemIndex(), 1);
  edit->Props()->mode = temListOnly;
  Key(VK_END);
  EXPECT_EQ(edit->ItemIndex(), 2);
  Key(VK_HOME);
  EXPECT_EQ(edit->ItemIndex(), 0);
}

TEST_F(TextEditLookupTest, StandardListIsNotAPointTargetWhenHidden) {
  EXPECT_FALSE(Lookup()->IsPointInList(TPoint{0, 0}));
}

// ---- view info ----

TEST_F(TextEditLookupTest, ListOnlyTextMovesOnePixelFromTheAlignedSide) {
  // The caller owns the view data, hence the unique_ptr; the cast below gives access to the
  // text-specific part.
  std::unique_ptr<TcxCustomEditViewData> data(edit->CreateViewData());
  auto* text = static_cast<TcxCustomTextEditViewData*>(data.get());
  struct Case {
    TcxTextEntryMode mode;
    TAlignment horz;
    TcxEditVertAlignment vert;
    TRect offsets;
  };
  // Offsets are left, top, right, bottom. Free text is not shifted. In the other modes
  // right-aligned text has its one pixel at the right and the other alignments at the left, while
  // top alignment adds 1 at the top and -1 at the bottom.
  const Case cases[] = {
      {temFreeText, taRightJustify, taTopJustify, {0, 0, 0, 0}},
      {temListOnly, taRightJustify, taTopJustify, {0, 1, 1, -1}},
      {temListOnly, taLeftJustify, taVCenter, {1, 0, 0, 0}},
      {temNoTyping, taCenter, taBottomJustify, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    edit->Props()->mode = c.mode;
    edit->Properties()->Alignment()->SetHorz(c.horz);
    edit->Properties()->Alignment()->SetVert(c.vert);
    EXPECT_EQ(text->TextAreaOffsets(), c.offsets) << c.mode;
  }
}

TEST_F(TextEditLookupTest, RowLimitEndsTheLastRowWithAnEllipsis) {
  TcxCustomTextEditViewInfo info;
  TBitmap bitmap;
  bitmap.SetSize(60, 100);
  TcxCanvas canvas(bitmap.Canvas());
  info.DisplayedText = "one two three four five six seven eight nine ten";
  info.TextBounds = TRect{0, 0, 60, 100};
  info.TextFlags = tofWordBreak | tofWholeRows | tofEndEllipsis;
  // The limit holds with and without the ellipsis flag; the flag decides only whether the last row
  // is marked as cut. The layout does not follow changed fields by itself, so PrepareLayout is
  // called after each change.
  info.RowLimit = 2;
  info.PrepareLayout(&canvas);
  EXPECT_EQ(info.RowCount, 2);
  EXPECT_TRUE(info.LastRowCut);
  info.TextFlags = tofWordBreak | tofWholeRows;
  info.PrepareLayout(&canvas);
  EXPECT_EQ(info.RowCount, 2);
  EXPECT_FALSE(info.LastRowCut) << "no ellipsis unless asked for";
  // The text has 48 characters, so a selection at 100 lies wholly outside it and its laid-out
  // length must be 0.
  info.SelectionStart = 100;
  info.SelectionLength = 3;
  info.PrepareLayout(&canvas);
  EXPECT_EQ(info.LayoutSelLength, 0) << "a selection beyond the text draws no highlight";
}

TEST_F(TextEditLookupTest, FocusRectangleOnlyWhileThePopupIsClosed) {
  edit->Props()->mode = temListOnly;
  edit->SetItemIndex(2);
  Focus(edit);
  // Counts the pixels that differ from the background in the row just inside the top edge, where a
  // focus rectangle would show. It repaints first, so each call sees the current state, including
  // a changed popupOpen.
  auto framePixels = [&] {
    edit->RefreshAtCursor(false);
    edit->Invalidate();
    Pump();
    const TRect r = edit->ViewInfo()->ClientRect;
    int marks = 0;
    // The mask keeps the three colour bytes, which are what the screen pixels are compared with.
    const COLORREF background = ColorToRGB(edit->ViewInfo()->BackgroundColor()) & 0xFFFFFF;
    for (int x = r.left + 1; x < r.right - 1; ++x) marks += ScreenAt(edit, x, r.top + 1) != background;
    return marks;
  };
  EXPECT_TRUE(edit->ViewInfo()->Focused);
  // In list-only mode the editor paints its text itself, so the focus rectangle is its own to draw
  // as well.
  EXPECT_FALSE(edit->ViewInfo()->InnerEditPaints);
  EXPECT_GT(framePixels(), 10);
  edit->popupOpen = true;
  EXPECT_EQ(framePixels(), 0);
}

// ---- registration ----

TEST_F(TextEditLookupTest, RegistrationAndFilterHelpers) {
  TcxRegisteredClasses* registry = EditPropertiesRegistry();
  const Integer index = registry->IndexOfClass(TcxTextEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(registry->DescriptionOf(index), "TextEdit|Represents a single line text editor");
  // The custom base class and the final class both lead to the same helper.
  for (TClass c : {TcxTextEditProperties::StaticClass(), TcxCustomTextEditProperties::StaticClass()})
    EXPECT_EQ(FilterEditsController()->FindAssociatedClass(c), TcxFilterTextEditHelper::StaticClass());

  TcxCustomFilterEditHelper* helper = FilterHelperOfClass(TcxFilterTextEditHelper::StaticClass());
  struct Case {
    TcxValueTypeClass type;
    bool extended;
    const char* bits;  // operators 0 .. 14
  };
  // The character at position n tells whether operator n is offered. A string type adds operators
  // 7 and 8 to the basic set, and the extended form adds 11 to 14.
  const Case cases[] = {
      {nullptr, false, "011111100110000"},
      {TcxStringValueType::Class(), false, "011111111110000"},
      {nullptr, true, "011111100111111"},
  };
  for (const Case& c : cases) {
    TcxFilterOperators ops;
    helper->FilterOperators(nullptr, c.type, ops, c.extended);
    std::string bits;
    for (size_t i = 0; i < 15; ++i) bits += ops.test(i) ? '1' : '0';
    EXPECT_EQ(bits, c.bits);
  }

  // A filter editor copied from a column editor is tamed.
  TcxTextEditProperties source(nullptr), target(nullptr);
  source.SetReadOnly(true);
  source.SetHideCursor(true);
  source.OnChange = [](TObject*) {};
  source.Alignment()->SetHorz(taRightJustify);
  // The source is read-only, right-aligned and has a change handler, so the checks below show that
  // these are reset rather than copied to the filter editor.
  helper->InitializeFilterProperties(&target, &source, false);
  EXPECT_FALSE(target.ReadOnly());
  EXPECT_FALSE(target.HideCursor());
  EXPECT_FALSE(target.OnChange.Assigned());
  EXPECT_TRUE(target.ValidateOnEnter());
  EXPECT_EQ(target.Alignment()->Horz(), taLeftJustify);

  FinalizecxTextEdit();
  EXPECT_EQ(registry->IndexOfClass(TcxTextEditProperties::StaticClass()), -1);
  EXPECT_FALSE(FilterEditsControllerExists()) << "the last association took the controller with it";
  // Registers the editor again, because the registries are shared with tests that run later in the
  // same process. The checks above do not end the test when they fail, so this line is still
  // reached.
  InitializecxTextEdit();
}

// A validation handler that corrects the text of a list-only editor, which paints its text
// itself, shows the corrected text selected at once.
TEST_F(TextEditLookupTest, ACorrectedTextPaintedByTheEditorShowsSelected) {
  edit->Props()->mode = temListOnly;
  // Replaces the value and reports an error as well, so validation fails and yet the corrected
  // text has to appear.
  edit->Properties()->OnValidate = [](TObject*, Variant& value, String&, bool& error) {
    value = Variant("banana");
    error = true;
  };
  Focus(edit);
  Type("a");
  ASSERT_EQ(edit->Text(), "Apple");
  // Before validation the selection covers the completion behind the typed "a"; the check below
  // would mean little if the whole text were selected already.
  ASSERT_TRUE(edit->AutoCompleteSelected());
  EXPECT_FALSE(edit->ValidateEdit(false));
  EXPECT_EQ(edit->Text(), "banana");
  // Read without pumping messages first, so the view info must have been brought up to date by
  // ValidateEdit itself. The selection spans all 6 letters of "banana" and not the old completion
  // range.
  TcxCustomTextEditViewInfo* info = edit->ViewInfo();
  EXPECT_EQ(info->DisplayedText, "banana");
  EXPECT_EQ(info->SelectionStart, 0);
  EXPECT_EQ(info->SelectionLength, 6);
}

}  // namespace
