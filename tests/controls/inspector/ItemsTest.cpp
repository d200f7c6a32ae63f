// The item tree without a window: change notices, expanding, sorting, geometry, streaming, the
// combo and toolbar kinds and properties of another component by name.
#include "InspectorFixture.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "NxPropertyItemDisplay.h"
#include "Streaming.h"

#include <iostream>

// Builds small item trees in an inspector and checks what each change does to the lists, the
// hidden state, the row positions and the notices. The fixture's handler stores notices in one
// shared list, so a test clears that list just before the step it counts; tests that install their
// own handler stop feeding it. Toolbar tests work on an item's display object directly, giving it
// a rectangle and, for drawing, a bitmap canvas. The tests for removal, streaming and name order
// use inspectors placed on forms, and the mapping tests let rows read and write a small component
// through its published names.
struct TNotice {
  TNxPropertyItem* Item;
  int Kind;
  Integer Index;
};

class InspectorItems : public TInspectorTest {
public:
  // The library is initialized before the first inspector is constructed. The handler captures
  // this, so it must not outlive the fixture; TearDown deletes the inspector that holds it.
  void SetUp() override {
    TInspectorTest::SetUp();
    InitializeNxInspector();
    Insp = new TNxInspector(Application);
    Insp->SetBounds(0, 0, 245, 200);
    // record every notice, then let the inspector handle it as usual
    Insp->Items()->SetOnItemChange(
        TItemChangeEvent([this](TObject*, TNxPropertyItem* i, int k, Integer x) { Notices.push_back({i, k, x}); }));
  }
  // Insp goes before the base class tears down. One test replaces it with an inspector owned by a
  // form, and a component is freed with its owner, so deleting it after that form had gone would
  // free it twice.
  void TearDown() override {
    delete Insp;
    TInspectorTest::TearDown();
  }
  // Application owns the row, while the parent argument only places it in the tree. The parent is
  // set before the caption, so the row joins without a caption and is named while already in its
  // place.
  template <class T = TNxTextItem>
  T* Item(TComponent* parent, const char* caption) {
    auto* i = new T(Application);
    i->SetParentComponent(parent);
    i->SetCaption(caption);
    return i;
  }
  // A notice counts only when both the item and the kind match; its Index is ignored. Each
  // comparison adds 0 or 1 to the sum.
  int Count(TNxPropertyItem* item, int kind) const {
    int n = 0;
    for (auto& x : Notices) n += x.Item == item && x.Kind == kind;
    return n;
  }
  // Turns a list of rows into plain strings, so that one comparison checks both membership and
  // order.
  std::vector<String> Captions(const std::vector<TNxPropertyItem*>& l) const {
    std::vector<String> r;
    for (auto* i : l) r.push_back(i->Caption());
    return r;
  }
  TNxInspector* Insp = nullptr;
  std::vector<TNotice> Notices;
};

TEST_F(InspectorItems, ChildrenGoLastAndTheParentHearsOnce) {
  auto* cat = Item(Insp, "Video");
  // Drops the notices from adding the category itself, so the counts below cover only what its
  // children cause.
  Notices.clear();
  auto* a = Item(cat, "a");
  auto* b = Item(cat, "b");
  auto* c = Item(cat, "c");
  EXPECT_EQ(Captions(Insp->Items()->AbsoluteList()), (std::vector<String>{"Video", "a", "b", "c"}));
  EXPECT_EQ(cat->ChildCount(), 3);
  // Three children were added, but the parent gets a row notice for just one of them.
  EXPECT_EQ(Count(cat, ickRow), 1);
  EXPECT_EQ(Count(a, ickAdded), 1);
  EXPECT_EQ(c->Level(), 1);
  EXPECT_EQ(b->ParentItem(), cat);
  // Created last, yet listed directly behind its parent: the absolute list is the tree read depth
  // first, not the order of creation. Its level is 2, and the indent of 14 starts there, since the
  // level 1 row above it has 0.
  auto* grand = Item(a, "a1");
  EXPECT_EQ(Captions(Insp->Items()->AbsoluteList()), (std::vector<String>{"Video", "a", "a1", "b", "c"}));
  EXPECT_EQ(grand->Indent(), 14);
  EXPECT_EQ(a->Indent(), 0);
}

TEST_F(InspectorItems, CollapseThenExpand) {
  auto* cat = Item(Insp, "cat");
  auto* a = Item(cat, "a");
  auto* a1 = Item(a, "a1");
  auto* b = Item(cat, "b");
  // The inner row is closed before the outer one, so that reopening the outer row has a closed
  // state to respect: a and b come back, a1 does not.
  a->SetExpanded(false);
  EXPECT_TRUE(a1->Hidden());
  cat->SetExpanded(false);
  for (auto* i : {a, a1, b}) EXPECT_TRUE(i->Hidden()) << i->Caption();
  cat->SetExpanded(true);
  EXPECT_FALSE(a->Hidden());
  EXPECT_TRUE(a1->Hidden());  // still under its collapsed parent
  EXPECT_FALSE(b->Hidden());
  // From here the list must stay empty: opening an open row, setting the lock and closing a locked
  // row all pass without a notice.
  Notices.clear();
  cat->SetExpanded(true);  // unchanged
  cat->SetExpandLock(true);
  cat->SetExpanded(false);  // locked
  EXPECT_TRUE(Notices.empty());
  EXPECT_TRUE(cat->Expanded());
  // a new child under a collapsed parent starts hidden and is not announced
  auto* a2 = Item(a, "a2");
  // The category is open again at this point, but a has been closed since the start of the test,
  // and it is the direct parent that hides the new row.
  EXPECT_TRUE(a2->Hidden());
  EXPECT_EQ(Count(a2, ickAdded), 0);
}

// Opening a row that is out of view (under a closed row, or not visible itself) leaves its subtree
// out of view too, until the row itself shows again.
TEST_F(InspectorItems, OpeningARowOutOfViewShowsNoneOfItsSubtree) {
  enum { ParentClosed, ItselfInvisible };
  // Both reasons for being out of view go through the same steps, and why is printed with each
  // failure to tell the rounds apart.
  for (int why : {ParentClosed, ItselfInvisible}) {
    auto* cat = Item(Insp, "cat");
    auto* a = Item(cat, "a");
    auto* a1 = Item(a, "a1");
    auto* a11 = Item(a1, "a11");
    if (why == ParentClosed)
      cat->SetExpanded(false);
    else
      a->SetVisible(false);
    // Rows start open, and opening an open row does nothing. Closing it first makes the next call
    // a real opening, the step that could wrongly reveal a1 and a11.
    a->SetExpanded(false);
    a->SetExpanded(true);
    for (auto* i : {a1, a11}) {
      EXPECT_TRUE(i->Hidden()) << why << " " << i->Caption();
      // A row out of view has no position, which is reported as -1 and not as the place it last
      // had.
      EXPECT_EQ(i->RowTop(), -1) << why << " " << i->Caption();
    }
    if (why == ParentClosed)
      cat->SetExpanded(true);
    else
      a->SetVisible(true);
    // Neither a1 nor a11 is touched here: restoring the one row that blocked the view brings back
    // the whole open subtree.
    for (auto* i : {a, a1, a11}) EXPECT_FALSE(i->Hidden()) << why << " " << i->Caption();
    // Takes the subtree along, so the second round builds the same captions in an empty tree.
    delete cat;
  }
}

TEST_F(InspectorItems, EnabledAlwaysAndVisibleShowsUnderCollapsed) {
  auto* cat = Item(Insp, "cat");
  auto* a = Item(cat, "a");
  Notices.clear();
  a->SetEnabled(true);
  a->SetEnabled(true);
  // Two calls with the same value give two notices, so the setter does not compare with the old
  // state, unlike the one for expanding.
  EXPECT_EQ(Count(a, ickEnabled), 2);
  cat->SetExpanded(false);
  // Setting visible acts on the row directly: it shows although the category above it remains
  // closed, and a notice is sent.
  a->SetVisible(true);
  EXPECT_FALSE(a->Hidden());
  EXPECT_EQ(Count(a, ickVisible), 1);
}

TEST_F(InspectorItems, LevelOneCaptionsSortWithTheirSubtree) {
  auto* cat = Item(Insp, "cat");
  Item(cat, "A");
  auto* mid = Item(cat, "C");
  Item(mid, "child");
  Item(cat, "D");
  mid->SetCaption("B");
  // The category is missing from this list, which starts at level 1. The renamed row keeps its
  // child directly behind it, so a subtree moves as a block.
  EXPECT_EQ(Captions(Insp->Items()->SortedList()), (std::vector<String>{"A", "B", "child", "D"}));
  EXPECT_EQ(Captions(Insp->Items()->AbsoluteList()), (std::vector<String>{"cat", "A", "B", "child", "D"}));
  // a deeper caption never re-sorts
  Insp->Items()->SortedItems(2)->SetCaption("ZZZ");
  // Index 2 was the child, after A at 0 and B at 1. By name alone ZZZ would come after D, but it
  // stays under its parent.
  EXPECT_EQ(Captions(Insp->Items()->SortedList()), (std::vector<String>{"A", "B", "ZZZ", "D"}));
  Insp->SetItemsArrange(taName);
  // Arranged by name, the view follows the sorted list, so the first visible row is A and not the
  // category.
  EXPECT_EQ(Insp->Items()->ViewItems(0)->Caption(), "A");
  EXPECT_EQ(mid->SortedIndex(), 1);
  // A top level row has no place in the sorted list and answers -1.
  EXPECT_EQ(cat->SortedIndex(), -1);
}

TEST_F(InspectorItems, PositionsAndFullTextAreFoundByName) {
  auto* cat = Item(Insp, "cat");
  auto* b = Item(cat, "B");
  auto* a = Item(cat, "A");
  auto* a1 = Item(a, "a1");
  a->SetValue("25");
  a->SetSuffixValue(" fps");
  Insp->SetItemsArrange(taName);
  // The tree in creation order is cat 0, B 1, A 2, a1 3. Sorted by name it is A 0, a1 1, B 2,
  // without the category. The expected node indexes of 0 for A and 2 for B agree with that sorted
  // order, as the rows are arranged by name.
  struct {
    TNxPropertyItem* Item;
    const char* Name;
    Int64 Expected;
  } cases[] = {
      {b, "AbsoluteIndex", 1}, {a1, "AbsoluteIndex", 3}, {b, "SortedIndex", 2}, {cat, "SortedIndex", -1},
      {a, "NodeIndex", 0},     {b, "NodeIndex", 2},      {cat, "Level", 0},    {a1, "Level", 2},
  };
  for (auto& c : cases) {
    // Checked with an assert, so a name that is not published ends the test here and the read
    // below is never tried with it.
    ASSERT_TRUE(IsPublishedProp(c.Item, c.Name)) << c.Name;
    EXPECT_EQ(GetOrdProp(c.Item, c.Name), c.Expected) << c.Item->Caption() << "." << c.Name;
  }
  ASSERT_TRUE(IsPublishedProp(a, "FullText"));
  EXPECT_EQ(GetStrProp(a, "FullText"), "25 fps");
}

TEST_F(InspectorItems, Geometry) {
  Insp->SetRowHeight(16);
  auto* cat = Item(Insp, "cat");
  auto* a = Item(cat, "a");
  auto* b = Item(cat, "b");
  // Each row takes its height of 16 plus 1 more pixel, so the third row starts at 2 x 17 = 34.
  EXPECT_EQ(b->RowTop(), 2 * 17);
  TRect none{0, 0, 0, 0};
  // While the suffix is not shown, its rectangle is empty rather than a strip of no use to the
  // caller.
  EXPECT_TRUE(EqualRect(&none, &static_cast<const RECT&>(a->ItemRect(ipSuffix))));
  a->SetShowSuffix(true);
  TRect suffix = a->ItemRect(ipSuffix);
  EXPECT_EQ(suffix.left, Insp->ClientWidth() - 60);
  TRect value = a->ItemRect(ipValueText);
  EXPECT_EQ(value.left, 101);
  // The value text ends exactly where the 60 pixel suffix strip begins, so the two never overlap.
  EXPECT_EQ(value.right, Insp->ClientWidth() - 60);
  TRect col = cat->ItemRect(ipValueColumn);
  EXPECT_TRUE(EqualRect(&none, &static_cast<const RECT&>(col)));  // none at the top level
  cat->SetExpanded(false);
  EXPECT_EQ(a->RowTop(), -1);
  cat->SetExpanded(true);
  Insp->SetHideTopLevel(true);
  // With the category row gone from view, its first child moves up to the top, from 17 to 0.
  EXPECT_EQ(a->RowTop(), 0);
}

TEST_F(InspectorItems, ComboIndexFiresEveryTimeAndKeepsTheValueOutOfRange) {
  Integer changes = 0;
  // Replaces the fixture's handler, so Notices gets nothing in this test. Only value notices are
  // counted, and adding rows or lines does not disturb the number.
  Insp->Items()->SetOnItemChange(TItemChangeEvent([&](TObject*, TNxPropertyItem*, int k, Integer) {
    changes += k == ickValue;
  }));
  auto* cat = Item(Insp, "cat");
  auto* c = Item<TNxComboBoxItem>(cat, "codec");
  for (const char* l : {"a", "b", "c"}) c->Lines()->Add(l);
  c->SetItemIndex(1);
  EXPECT_EQ(c->Value(), "b");
  EXPECT_EQ(changes, 1);
  // Setting the index it already has still assigns the value and reports it, hence the second
  // change.
  c->SetItemIndex(1);
  EXPECT_EQ(changes, 2);
  // Only 0 to 2 exist. The index is stored as given, but there is no line to take a value from, so
  // the value stays "b" and no notice follows.
  c->SetItemIndex(5);
  EXPECT_EQ(c->Value(), "b");
  EXPECT_EQ(c->ItemIndex(), 5);
  EXPECT_EQ(changes, 2);
  // refilled lines leave the value until the index is set again
  c->Lines()->Clear();
  c->Lines()->Add("x");
  EXPECT_EQ(c->Value(), "b");
}

TEST_F(InspectorItems, DisplayModes) {
  auto* cat = Item(Insp, "cat");
  auto* c = Item<TNxComboBoxItem>(cat, "pairs");
  for (const char* l : {"x=1", "y=2", "abc"}) c->Lines()->Add(l);
  // A name list gives the part before the equals sign and a value list the part after it: "y=2"
  // yields "y" or "2". A line without the sign loses its first character in a value list, so "abc"
  // yields "bc". The default mode takes the line whole.
  struct Case {
    TItemsDisplayMode mode;
    Integer index;
    const char* value;
  } cases[] = {{dmNameList, 1, "y"}, {dmValueList, 1, "2"}, {dmValueList, 2, "bc"}, {dmIndentList, 0, "1"},
               {dmDefault, 0, "x=1"}};
  // Two rounds in a row use index 1 with different modes, so the value has to be worked out anew
  // although the index is the same.
  for (const auto& k : cases) {
    c->SetDisplayMode(k.mode);
    c->SetItemIndex(k.index);
    EXPECT_EQ(c->Value(), k.value) << k.mode << " " << k.index;
  }
}

TEST_F(InspectorItems, ToolbarGroupRulesAndTextMatching) {
  auto* cat = Item(Insp, "cat");
  auto* t = Item<TNxToolbarItem>(cat, "style");
  for (const char* s : {"B", "I", "U"}) t->Buttons()->Add()->SetText(s);
  t->SetGrouped(true);
  t->SetButtonChecked(0, true);
  // In a group, checking one button lifts the other, so B comes up without a call of its own.
  t->SetButtonChecked(1, true);
  EXPECT_FALSE(t->Buttons()->Buttons(0)->Checked());
  EXPECT_TRUE(t->Buttons()->Buttons(1)->Checked());
  t->SetButtonChecked(1, false);  // the last one down stays down
  EXPECT_TRUE(t->Buttons()->Buttons(1)->Checked());
  EXPECT_EQ(t->Value(), "I");

  // Both rules are relaxed for the text tests: "B,U" needs two buttons down at once, and the empty
  // text needs all of them up.
  t->SetGrouped(false);
  t->SetAllowAllUp(true);
  t->SetValue("B,U");
  // The value is built from the texts of the buttons that are down, in strip order and joined by
  // commas.
  EXPECT_EQ(t->Value(), "B,U");
  t->SetValue("BU");  // a substring test: "B" and "U" both occur
  EXPECT_EQ(t->Value(), "B,U");
  t->SetValue("");
  EXPECT_EQ(t->Value(), "");
}

TEST_F(InspectorItems, ToolbarHitTestAndKeys) {
  auto* cat = Item(Insp, "cat");
  auto* t = Item<TNxToolbarItem>(cat, "style");
  for (const char* s : {"B", "I", "U"}) t->Buttons()->Add()->SetText(s);
  t->SetAlignment(baRightJustify);
  auto* d = static_cast<TNxToolbarItemDisplay*>(t->Display());
  // The rectangle is set by hand because nothing is painted here, and the hit test measures from
  // it.
  d->Rect = TRect{0, 0, 200, 16};
  EXPECT_EQ(d->ButtonAt(150), 0);  // D = 200 - 3 x 17 = 149
  EXPECT_EQ(d->ButtonAt(148), -1);
  EXPECT_EQ(d->ButtonAt(199), 2);
  t->SetAlignment(baLeftJustify);
  // Left aligned, the strip covers 0 to 50: 20 / 17 gives button 1, and 60 lies past the last
  // button.
  EXPECT_EQ(d->ButtonAt(20), 1);
  EXPECT_EQ(d->ButtonAt(60), -1);
  t->SetAllowAllUp(true);
  // Digit keys count from 1, so '2' checks the button at index 1.
  Word key = '2';
  d->KeyDown(key, TShiftState());
  EXPECT_TRUE(t->Buttons()->Buttons(1)->Checked());
  // a strip without buttons takes its keys without failing
  auto* empty = Item<TNxToolbarItem>(cat, "none");
  key = '1';
  EXPECT_NO_THROW(empty->Display()->KeyDown(key, TShiftState()));
}

// A press lights a button only while the pointer is on it: pressed and dragged off, a button is
// drawn as its checked state alone draws it, in every look.
TEST_F(InspectorItems, AToolbarButtonPressedAndLeftDrawsAsItsCheckedStateAlone) {
  auto* cat = Item(Insp, "cat");
  auto* t = Item<TNxToolbarItem>(cat, "style");
  t->Buttons()->Add()->SetText("B");
  t->SetAllowAllUp(true);
  t->SetColor(clLime);
  auto* d = static_cast<TNxToolbarItemDisplay*>(t->Display());
  TBitmap row;
  row.SetPixelFormat(pf24bit);
  row.SetSize(40, 16);
  // The display draws on a canvas it does not own, so the bitmap has to live through every paint
  // below.
  d->Canvas = row.Canvas();
  d->Rect = TRect{0, 0, 40, 16};
  // Paints one combination of states and returns the pixels of the first button, 17 wide and 16
  // high. The ground is wiped to white first, or the remains of the previous paint could hide or
  // fake a difference.
  auto paint = [&](bool Checked, bool Hot, bool Pressed) {
    t->Buttons()->Buttons(0)->SetChecked(Checked);
    d->HotButton = Hot ? 0 : -1;
    d->PressedButton = Pressed ? 0 : -1;
    row.Canvas()->Brush()->SetColor(clWhite);
    row.Canvas()->FillRect(TRect{0, 0, 40, 16});
    d->PaintValue();
    std::vector<TColor> button;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 17; ++x) button.push_back(ColorToRGB(row.Canvas()->Pixels(x, y)));
    return button;
  };
  // Counts the pixels that differ. It indexes both lists by the size of the first, which holds as
  // each paint returns 17 x 16 of them.
  auto differing = [](const std::vector<TColor>& A, const std::vector<TColor>& B) {
    int n = 0;
    for (size_t i = 0; i < A.size(); ++i) n += A[i] != B[i];
    return n;
  };
  struct {
    const char* Name;
    TPropertiesStyle Style;
  } looks[] = {{"default", psDefault}, {"Office 2003", psOffice2003}, {"Whidbey", psWhidbey}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.Name);
    d->Style = look.Style;
    // These two comparisons would also pass if the pressed state were never drawn at all. The last
    // one, with the pointer on the button, rules that out by demanding a difference.
    EXPECT_EQ(differing(paint(false, false, true), paint(false, false, false)), 0) << "pressed only";
    EXPECT_EQ(differing(paint(true, false, true), paint(true, false, false)), 0) << "checked and pressed";
    // The pointer back on it lights it as pressed.
    EXPECT_GT(differing(paint(false, true, true), paint(false, true, false)), 0) << "hot and pressed";
  }
}

// A divider is a line between buttons: a click on it checks nothing and reports no button.
TEST_F(InspectorItems, AToolbarDividerTakesNoClicks) {
  auto* cat = Item(Insp, "cat");
  auto* t = Item<TNxToolbarItem>(cat, "style");
  for (const char* s : {"B", "", "U"}) t->Buttons()->Add()->SetText(s);
  t->Buttons()->Buttons(1)->SetDivider(true);
  t->SetAllowAllUp(true);
  // Checked before the click handler is set, so that nothing this call may report ends up in the
  // list of clicks.
  t->SetButtonChecked(0, true);
  std::vector<Integer> clicked;
  t->SetOnToolButtonClick([&](TObject*, Integer i) { clicked.push_back(i); });
  auto* d = static_cast<TNxToolbarItemDisplay*>(t->Display());
  d->Rect = TRect{0, 0, 200, 16};
  // Press and release happen at the same point, which makes a complete click without a window or
  // real mouse messages.
  auto click = [&](Integer x) {
    d->MouseDown(mbLeft, TShiftState(), x, 5);
    d->MouseUp(mbLeft, TShiftState(), x, 5);
  };
  click(25);  // the divider
  // The press itself must already be refused: a divider held as the pressed button would be acted
  // on at the release.
  EXPECT_EQ(d->PressedButton, -1);
  EXPECT_TRUE(t->Buttons()->Buttons(0)->Checked());
  EXPECT_FALSE(t->Buttons()->Buttons(1)->Checked());
  EXPECT_TRUE(clicked.empty());
  click(40);  // the button after it
  EXPECT_TRUE(t->Buttons()->Buttons(2)->Checked());
  EXPECT_FALSE(t->Buttons()->Buttons(1)->Checked());
}

// The count of buttons down follows copies and removals, so the last one down stays down whatever
// way the strip was filled.
TEST_F(InspectorItems, TheLastButtonDownStaysDownAfterCopiesAndRemovals) {
  auto* cat = Item(Insp, "cat");
  auto* source = Item<TNxToolbarItem>(cat, "source");
  for (const char* s : {"B", "I"}) source->Buttons()->Add()->SetText(s);
  source->SetAllowAllUp(true);
  source->SetButtonChecked(0, true);

  auto* copy = Item<TNxToolbarItem>(cat, "copy");
  // The checks arrive with the copied buttons and not through SetButtonChecked, so the copy has to
  // count them itself. With a count of 0 the next call would not see that it lifts the last
  // button.
  copy->SetButtons(source->Buttons());
  EXPECT_EQ(copy->Buttons()->CheckedCount(), 1);
  copy->SetButtonChecked(0, false);
  EXPECT_TRUE(copy->Buttons()->Buttons(0)->Checked());

  // a checked button that goes away is no longer counted
  auto* refilled = Item<TNxToolbarItem>(cat, "refilled");
  for (const char* s : {"B", "I"}) refilled->Buttons()->Add()->SetText(s);
  // All up is allowed only while the strip is being filled; the rule is back in force before the
  // removal.
  refilled->SetAllowAllUp(true);
  refilled->SetButtonChecked(1, true);
  refilled->SetAllowAllUp(false);
  refilled->Buttons()->Delete(1);
  EXPECT_EQ(refilled->Buttons()->CheckedCount(), 0);
  // After the removal the count goes 0, 1, and the uncheck is refused. Had the removed button
  // still been counted, this check would make 2, and the uncheck would leave the strip with none
  // down.
  refilled->SetButtonChecked(0, true);
  refilled->SetButtonChecked(0, false);
  EXPECT_TRUE(refilled->Buttons()->Buttons(0)->Checked());

  // Clearing removes a button that is down, so the count must fall to 0 here as well before the
  // new one is checked.
  refilled->Buttons()->Clear();
  refilled->Buttons()->Add()->SetText("U");
  refilled->SetButtonChecked(0, true);
  refilled->SetButtonChecked(0, false);
  EXPECT_TRUE(refilled->Buttons()->Buttons(0)->Checked());
  EXPECT_EQ(refilled->Buttons()->CheckedCount(), 1);
}

namespace {
// A strip that brings its own buttons, as a program's item kinds do.
class TAlignStrip : public TNxToolbarItem {
  VC_DECLARE_CLASS(TAlignStrip, TNxToolbarItem)
public:
  using TNxToolbarItem::TNxToolbarItem;
  // Fills the strip through Buttons(), the same access other code uses, so the fill must not start
  // again from inside itself. The counter shows whether it did.
  void InitializeButtons() override {
    ++Initialized;
    for (const char* s : {"L", "C", "R"}) Buttons()->Add()->SetText(s);
  }
  int Initialized = 0;
};
}  // namespace

VC_IMPLEMENT_CLASS(TAlignStrip) {}

// The strip's own first buttons come from the descendant, once, however the item was made.
TEST_F(InspectorItems, AToolbarDescendantFillsItsOwnButtonsOnce) {
  // A base constructor cannot reach an override in a descendant, so a strip made with plain new
  // needs its fill to come later. Asking for the count must already find it done.
  auto* direct = new TAlignStrip(Application);
  EXPECT_EQ(direct->ButtonCount(), 3);
  auto* made = static_cast<TAlignStrip*>(TAlignStrip::StaticClass()->NewComponent(Application));
  // Read before anything touches the buttons: a strip made through its class is filled by the time
  // it is returned.
  EXPECT_EQ(made->Initialized, 1);
  EXPECT_EQ(made->ButtonCount(), 3);
  made->SetValue("C");
  EXPECT_EQ(made->Value(), "C");
  EXPECT_EQ(made->Initialized, 1);
  EXPECT_EQ(direct->Initialized, 1);
  delete made;
  delete direct;
}

namespace {
// A strip whose first buttons come down and show their texts, as a program's kind may start.
class TStyleStrip : public TNxToolbarItem {
  VC_DECLARE_CLASS(TStyleStrip, TNxToolbarItem)
public:
  using TNxToolbarItem::TNxToolbarItem;
  // Sets exactly the things a program may set too: checks and the text flag. If this ran after the
  // program's own calls, it would overwrite them.
  void InitializeButtons() override {
    for (const char* s : {"B", "I", "U"}) Buttons()->Add()->SetText(s);
    Buttons()->Buttons(0)->SetChecked(true);
    Buttons()->Buttons(1)->SetChecked(true);
    SetShowText(true);
  }
};
}  // namespace

VC_IMPLEMENT_CLASS(TStyleStrip) {}

// A strip made with new is the strip its class makes before the program touches it: what the
// program sets afterwards (the check rule, the text flag, the click handler) comes after the
// kind's own start, never before it.
TEST_F(InspectorItems, AToolbarDescendantMadeWithNewStartsAsOneMadeThroughItsClass) {
  // What can be observed of a strip after one step, gathered so that strips made in the two ways
  // can be compared field by field.
  struct TResult {
    String Value;
    bool ShowText = false;
    int Clicks = 0;
    Integer Count = 0;
    bool operator==(const TResult&) const = default;
  };
  using TStep = std::function<void(TNxToolbarItem*, int&)>;
  // Each step is the first thing done to a fresh strip. Clearing the text flag, for example, must
  // win over the start that sets it, and a handler must not hear the checks made by the start. The
  // step that reads the flag stores 100 or -100 in the click count, which carries the answer into
  // the comparison.
  const struct {
    const char* Name;
    TStep Step;
  } cases[] = {
      {"a handler given", [](TNxToolbarItem* t, int& n) { t->SetOnToolButtonClick([&n](TObject*, Integer) { ++n; }); }},
      {"grouped", [](TNxToolbarItem* t, int&) { t->SetGrouped(true); }},
      {"text flag cleared", [](TNxToolbarItem* t, int&) { t->SetShowText(false); }},
      {"text flag read", [](TNxToolbarItem* t, int& n) { n = t->ShowText() ? 100 : -100; }},
      // the inspector hears no clicks of the strip's start, which came before it joined
      {"joined an inspector",
       [this](TNxToolbarItem* t, int& n) {
         Notices.clear();
         Insp->Items()->AddItem(nullptr, t);
         // Forces the start if it has not happened yet, so that a late one would send its click
         // notices now and be counted.
         t->ButtonCount();
         n = static_cast<int>(std::count_if(Notices.begin(), Notices.end(),
                                            [](const auto& x) { return x.Kind == ickButtonClick; }));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto run = [&](TNxToolbarItem* t) {
      TResult r;
      // The step runs before any getter, because reading the count or value could itself bring on
      // the start and hide a wrong order.
      c.Step(t, r.Clicks);
      r.Count = t->ButtonCount();
      r.Value = t->GetAsString();
      r.ShowText = t->ShowText();
      delete t;
      return r;
    };
    const TResult made = run(static_cast<TNxToolbarItem*>(TStyleStrip::StaticClass()->NewComponent(Application)));
    const TResult direct = run(new TStyleStrip(Application));
    EXPECT_EQ(made.Count, 3);
    // Only the button count is checked against a fixed number; the other results are measured
    // against the strip made through its class.
    EXPECT_EQ(direct.Value, made.Value);
    EXPECT_EQ(direct.ShowText, made.ShowText);
    EXPECT_EQ(direct.Clicks, made.Clicks);
    EXPECT_EQ(direct.Count, made.Count);
  }
}

TEST_F(InspectorItems, RemovingASubtreeLeavesNoReferenceBehind) {
  auto* f = NewForm(300, 300);
  Insp->SetParent(f);
  Insp->Items()->SetOnItemChange(TItemChangeEvent());  // keep the inspector's own handling below
  delete Insp;
  // Owned by the form this time, and without the recording handler. TearDown deletes it through
  // the same pointer.
  Insp = new TNxInspector(f);
  Insp->SetParent(f);
  Insp->SetBounds(0, 0, 245, 200);
  auto* cat = Item(Insp, "cat");
  auto* a = Item<TNxComboBoxItem>(cat, "a");
  a->Lines()->Add("one");
  Item(a, "a1");
  ShowAndPaint(f);
  Insp->SelectItem(a);
  // The asserts here and for the hot row make sure all three references are really set, since the
  // null checks below would otherwise prove nothing.
  ASSERT_EQ(Insp->EditingItem(), a);
  MoveTo(Insp, 50, 20);
  ASSERT_EQ(Insp->HotItem(), a);
  // The references point to a child of the deleted row, not to the row itself, so clearing them
  // has to reach down the subtree.
  delete cat;
  EXPECT_EQ(Insp->SelectedItem(), nullptr);
  EXPECT_EQ(Insp->EditingItem(), nullptr);
  EXPECT_EQ(Insp->HotItem(), nullptr);
  EXPECT_EQ(Insp->Items()->Count(), 0);
  Pump();  // painting and moving find nothing stale
  MoveTo(Insp, 60, 30);
}

TEST_F(InspectorItems, StreamingRoundTripsANestedTree) {
  auto* f = new TForm(Application);
  auto* insp = new TNxInspector(f);
  insp->SetName("OFormat");
  insp->SetParent(f);
  insp->Font()->SetName("Tahoma");
  // Unlike Item, this gives each row a name and the form as owner: the rows are looked up by name
  // on the form after reading.
  auto add = [&](TComponent* parent, TNxPropertyItem* i, const char* name, const char* caption) {
    i->SetName(name);
    i->SetParentComponent(parent);
    i->SetCaption(caption);
    return i;
  };
  auto* video = add(insp, new TNxTextItem(f), "Video", "Video");
  auto* codec = static_cast<TNxComboBoxItem*>(add(video, new TNxComboBoxItem(f), "Codec", "Codec"));
  codec->Lines()->Add("H.264");
  codec->Lines()->Add("MPEG-4");
  codec->SetItemIndex(1);
  add(video, new TNxComboBoxItem(f), "Size", "Frame size");
  auto* audio = add(insp, new TNxTextItem(f), "Audio", "Audio");
  add(audio, new TNxComboBoxItem(f), "Rate", "Sample rate");
  String text = WriteComponentToText(f);
  if (std::getenv("VC_SHOW_LAYOUT")) std::cout << text;
  // Codec and Size point to Video at index 0, while the two top level rows have no parent and
  // write -1.
  EXPECT_NE(text.find("ParentIndex = 0"), String::npos) << text;
  EXPECT_NE(text.find("ParentIndex = -1"), String::npos);
  for (const char* computed : {"AbsoluteIndex", "SortedIndex", "NodeIndex", "FullText", "Level ="})
    EXPECT_EQ(text.find(computed), String::npos) << computed;  // computed, never stored
  // The search starts at the first row's object, which skips the inspector's own font that is
  // written before it.
  EXPECT_EQ(text.find("Font.", text.find("object Video")), String::npos);  // fonts like the inspector's: not stored
  delete f;

  auto* g = new TForm(Application);
  ReadComponentFromText(text, g);
  auto* back = static_cast<TNxInspector*>(g->FindComponent("OFormat"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Captions(back->Items()->AbsoluteList()),
            (std::vector<String>{"Video", "Codec", "Frame size", "Audio", "Sample rate"}));
  auto* rate = static_cast<TNxPropertyItem*>(g->FindComponent("Rate"));
  EXPECT_EQ(rate->ParentItem()->Caption(), "Audio");
  // Indexes count all rows depth first: Video 0, Codec 1, Size 2, Audio 3. The sample rate
  // therefore stores 3 as its parent.
  EXPECT_EQ(rate->StreamedParentIndex(), 3);
  auto* codecBack = static_cast<TNxComboBoxItem*>(g->FindComponent("Codec"));
  EXPECT_EQ(codecBack->ItemIndex(), 1);
  EXPECT_EQ(codecBack->Lines()->Count(), 2);
  // the fonts come from the inspector after loading
  EXPECT_EQ(rate->Font()->Name(), "Tahoma");
  EXPECT_EQ(rate->ValueFont()->Name(), "Tahoma");
  delete g;
}

namespace {
enum TProbeMode { pmOff, pmFast, pmBest };
// The names stand in the order of the enum values, and a mapped row shows and accepts these texts.
VC_ENUM_NAMES(TProbeMode, "pmOff", "pmFast", "pmBest")

class TProbeTarget : public TComponent {
  VC_DECLARE_CLASS(TProbeTarget, TComponent)
public:
  using TComponent::TComponent;
  Integer Rate() const { return FRate; }
  void SetRate(Integer V) { FRate = V; }
  TProbeMode Mode() const { return FMode; }
  void SetMode(TProbeMode V) { FMode = V; }
  String Title() const { return FTitle; }
  void SetTitle(const String& V) { FTitle = V; }
  TFont* Font() const { return FFont.get(); }
  // Copies the content into the font the target owns, so the caller keeps its own object and the
  // pointer from Font() stays the same.
  void SetFont(TFont* V) { FFont->Assign(V); }

private:
  Integer FRate = 44100;
  TProbeMode FMode = pmFast;
  String FTitle = "clip";
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};
}  // namespace

// Publishes the names that a row's path is looked up by. "Nothing" and "Depth" are left out, and
// the tests use them as paths that are not found.
VC_IMPLEMENT_CLASS(TProbeTarget) {
  using T = TProbeTarget;
  c.Property("Rate", &T::Rate, &T::SetRate);
  c.Property("Mode", &T::Mode, &T::SetMode);
  c.Property("Title", &T::Title, &T::SetTitle);
  c.Property("Font", &T::Font, &T::SetFont);
}

TEST_F(InspectorItems, PropertiesByName) {
  // Lives on the stack without an owner, so the inspector must let go of it before the test ends,
  // which the last line does.
  TProbeTarget target(nullptr);
  target.Font()->SetName("Verdana");
  auto* cat = Item(Insp, "cat");
  auto* rate = new TNxTextItem(Application);
  rate->SetParentComponent(cat);
  rate->SetMapProperty("Rate");
  auto* mode = Item(cat, "Mode");
  mode->SetMapProperty("Mode");
  auto* face = new TNxTextItem(Application);
  face->SetParentComponent(cat);
  face->SetMapProperty("Font.Name");
  auto* none = new TNxTextItem(Application);
  none->SetParentComponent(cat);
  none->SetMapProperty("Nothing");
  // The paths were set while there was nothing to read from; associating the target is what fills
  // the values.
  Insp->SetAssociate(&target);
  EXPECT_EQ(rate->Value(), "44100");
  EXPECT_EQ(rate->Caption(), "Rate");
  EXPECT_EQ(mode->Value(), "pmFast");
  EXPECT_EQ(face->Value(), "Verdana");
  EXPECT_EQ(face->Caption(), "Name");
  EXPECT_EQ(none->Value(), "");
  EXPECT_EQ(none->Caption(), "Nothing");

  // From here the direction turns: a row's text is converted to the type of the property and
  // written to the target.
  rate->SetValue("48000");
  EXPECT_EQ(target.Rate(), 48000);
  mode->SetValue("pmBest");
  EXPECT_EQ(target.Mode(), pmBest);
  face->SetValue("Tahoma");
  EXPECT_EQ(target.Font()->Name(), "Tahoma");
  // A text that names no enum value raises an exception instead of being dropped silently.
  EXPECT_THROW(mode->SetValue("pmNope"), Exception);
  Insp->SetAssociate(nullptr);
}

// A row without a caption takes the last name of its path, found or not, and shows it at once, in
// its place among the rows ordered by name.
TEST_F(InspectorItems, AMappedRowNamedByItsPathShowsInNameOrder) {
  struct {
    const char* Path;
    const char* Caption;
  } cases[] = {{"Title", "Title"}, {"Font.Name", "Name"}, {"Depth", "Depth"}};
  for (auto& c : cases) {
    auto* f = NewForm(300, 300);
    auto* insp = new TNxInspector(f);
    insp->SetParent(f);
    insp->SetBounds(0, 0, 245, 200);
    insp->SetItemsArrange(taName);
    TProbeTarget target(nullptr);
    insp->SetAssociate(&target);
    auto* cat = Item(insp, "cat");
    Item(cat, "Volume");
    Item(cat, "Width");
    auto* mapped = new TNxTextItem(f);
    mapped->SetParentComponent(cat);
    // Shown before the path is set, so the row is already on screen without a caption and the new
    // name has to cause its own repaint.
    ShowAndPaint(f);
    mapped->SetMapProperty(c.Path);
    Pump();
    EXPECT_EQ(mapped->Caption(), c.Caption);
    // All three names sort before "Volume", so the mapped row is expected first. The category is
    // absent, as the view is arranged by name.
    EXPECT_EQ(Captions(insp->Items()->ViewList()), (std::vector<String>{c.Caption, "Volume", "Width"})) << c.Path;
    // Compares what the normal repaint left on screen with a picture taken after a forced full
    // one. A pixel that differs is one the change failed to repaint.
    auto shown = Snap(insp);
    insp->Invalidate();
    f->Update();
    auto fresh = Snap(insp);
    int stale = 0;
    for (int y = 0; y < insp->Height(); ++y)
      for (int x = 0; x < insp->Width(); ++x) stale += shown->Canvas()->Pixels(x, y) != fresh->Canvas()->Pixels(x, y);
    EXPECT_EQ(stale, 0) << c.Path;
    // The target ends with this round of the loop, so the inspector is detached first.
    insp->SetAssociate(nullptr);
    delete f;
  }
}

// A glyph's ground (its bottom-left colour) lets the button face show through, whatever the
// picture's depth; a picture with alpha is blended instead.
TEST_F(InspectorItems, ToolbarGlyphGroundShowsTheFace) {
  auto* cat = Item(Insp, "cat");
  auto* t = Item<TNxToolbarItem>(cat, "style");
  t->Buttons()->Add()->SetText("B");
  t->SetColor(clLime);
  auto* d = static_cast<TNxToolbarItemDisplay*>(t->Display());
  TBitmap row;
  row.SetPixelFormat(pf24bit);
  row.SetSize(40, 16);
  for (TPixelFormat depth : {pf24bit, pf32bit}) {
    SCOPED_TRACE(depth == pf24bit ? "24-bit" : "32-bit");
    TBitmap g;
    g.SetPixelFormat(depth);
    g.SetSize(9, 9);
    g.Canvas()->Brush()->SetColor(clFuchsia);
    g.Canvas()->FillRect(TRect{0, 0, 9, 9});
    // One red pixel in the centre marks the picture itself; the rest has the colour of the
    // bottom-left pixel and counts as ground.
    g.Canvas()->SetPixels(4, 4, clRed);
    t->Buttons()->Buttons(0)->SetGlyph(&g);
    d->Canvas = row.Canvas();
    d->Rect = TRect{0, 0, 40, 16};
    d->PaintValue();
    // the glyph sits at (4, 4) in the 17-pixel button
    EXPECT_EQ(ColorToRGB(row.Canvas()->Pixels(5, 5)), RGB(0, 255, 0));
    // With the glyph at (4, 4), button pixel (8, 8) is glyph pixel (4, 4), the red centre, while
    // (5, 5) is glyph pixel (1, 1), which is ground and must show the lime face.
    EXPECT_EQ(ColorToRGB(row.Canvas()->Pixels(8, 8)), RGB(255, 0, 0));
  }
  // with alpha: an opaque red centre over a fully clear ground
  TBitmap a;
  a.SetPixelFormat(pf32bit);
  a.SetSize(9, 9);
  for (int y = 0; y < 9; ++y) {
    // A 32-bit pixel is stored as blue, green, red, alpha, four bytes each, so the pointer moves
    // on by 4.
    auto* p = static_cast<Byte*>(a.ScanLine(y));
    for (int x = 0; x < 9; ++x, p += 4)
      if (x == 4 && y == 4) {
        p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
      } else {
        // The clear pixels still carry fuchsia. If their alpha were ignored, that colour would
        // show instead of the face.
        p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 0;
      }
  }
  t->Buttons()->Buttons(0)->SetGlyph(&a);
  d->PaintValue();
  EXPECT_EQ(ColorToRGB(row.Canvas()->Pixels(5, 5)), RGB(0, 255, 0));
  EXPECT_EQ(ColorToRGB(row.Canvas()->Pixels(8, 8)), RGB(255, 0, 0));
}
