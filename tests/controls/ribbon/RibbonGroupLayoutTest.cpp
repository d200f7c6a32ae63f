// The layout of one ribbon group on fake items: large buttons side by side, small items spread over
// three rows, begin-group separators, the caption's minimum width, and the reduction steps.
#include "dxRibbonGroupLayoutCalculator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Test double for one item: the calculator reads the public fields through the interface and
// writes its results back into them. A test sets up Align, Position, BeginGroup or ButtonGroup
// before the layout and afterwards reads Bounds, Level, Row, Rows and GroupPos directly.
class TFakeItem : public IdxBarItemControlViewInfo {
public:
  // The list is copied without a bounds check, so it may hold at most the four values Widths has
  // room for. A shorter list leaves the remaining widths at 0.
  TFakeItem(std::initializer_list<Integer> AWidths, TdxBarItemViewLevels ALevels) : Levels(ALevels) {
    Integer K = 0;
    for (Integer W : AWidths) Widths[K++] = W;
  }
  TRect GetBounds() const override { return Bounds; }
  void SetBounds(const TRect& Value) override { Bounds = Value; }
  TdxBarItemAlign GetAlign() const override { return Align; }
  TdxBarItemPosition GetPosition() const override { return Position; }
  bool GetBeginGroup() const override { return BeginGroup; }
  TdxBarButtonGroupPosition GetButtonGroup() const override { return ButtonGroup; }
  TdxBarItemViewLevels GetPossibleViewLevels() const override { return Levels; }
  TdxBarItemViewLevel GetViewLevel() const override { return Level; }
  void SetViewLevel(TdxBarItemViewLevel Value) override { Level = Value; }
  TdxBarItemViewLevel GetViewLevelForButtonGroup() const override { return ivlSmallIcon; }
  // The level itself is the array index, so the order of the widths passed to the constructor must
  // follow the numeric order of the view levels.
  Integer GetWidth(TdxBarItemViewLevel L) override { return Widths[L]; }
  Integer GetRowIndex() const override { return Row; }
  void SetRowIndex(Integer Value) override { Row = Value; }
  Integer GetRowCount() const override { return Rows; }
  void SetRowCount(Integer Value) override { Rows = Value; }
  Byte GetButtonGroupPosition() const override { return GroupPos; }
  void SetButtonGroupPosition(Byte Value) override { GroupPos = Value; }
  // Counted rather than flagged, so that a test can tell one notification per layout from several.
  void LayoutFinished() override { ++Finished; }
  // From here on the answers are fixed: the item refuses to collapse, and its column counts stay 0
  // whatever is passed to SetColumnCount.
  bool CanCollapse() const override { return false; }
  void SetCollapsed(bool) override {}
  Integer GetColumnCount() const override { return 0; }
  void SetColumnCount(Integer) override {}
  Integer GetMinColumnCount() const override { return 0; }
  Integer GetMaxColumnCount() const override { return 0; }

  Integer Widths[4] = {0, 0, 0, 0};
  TdxBarItemViewLevels Levels;
  // Large items start at this small level too. When a test finds them at ivlLargeIconWithText, the
  // layout must have raised them.
  TdxBarItemViewLevel Level = ivlSmallIconWithText;
  // No expected rectangle has these values, so an item the calculator never placed fails the
  // comparison.
  TRect Bounds{-1, -1, -1, -1};
  TdxBarItemAlign Align = iaLeft;
  // By default each item asks for a row of its own. Tests that need a shared row or a fresh column
  // override this.
  TdxBarItemPosition Position = ipBeginsNewRow;
  bool BeginGroup = false;
  TdxBarButtonGroupPosition ButtonGroup = bgpNone;
  Integer Row = -1, Rows = 0, Finished = 0;
  Byte GroupPos = 0;
};

// Test double for the group: it owns the items and records the separators and content size the
// calculator reports. CaptionWidth is the one input a test sets directly.
class TFakeGroup : public IdxRibbonGroupViewInfo {
public:
  void AddSeparator(const TdxRibbonGroupSeparatorInfo& Info) override { Separators.push_back(Info); }
  void ClearSeparators() override { Separators.clear(); }
  TSize GetContentSize() const override { return Content; }
  Integer ItemViewInfoCount() const override { return static_cast<Integer>(Items.size()); }
  // The index is not checked and must lie below ItemViewInfoCount. The caller gets a plain
  // pointer, while the group keeps ownership.
  IdxBarItemControlViewInfo* ItemViewInfoAt(Integer Index) const override { return Items[Index].get(); }
  Integer GetGroupCaptionWidth() const override { return CaptionWidth; }
  // Fixed metrics, so that expected coordinates can be written as plain numbers. The width of 3
  // equals the gap the button group test expects before a group's first button.
  void GetSeparatorMetrics(Integer& W, Integer& L, Integer& R) const override { W = 3; L = 2; R = 2; }
  Integer CountSeparators() const override { return static_cast<Integer>(Separators.size()); }
  // An index out of range returns false and leaves Info untouched, whereas SetSeparatorInfo
  // requires a valid index.
  bool GetSeparatorInfo(Integer Index, TdxRibbonGroupSeparatorInfo& Info) const override {
    if (Index < 0 || Index >= CountSeparators()) return false;
    Info = Separators[Index];
    return true;
  }
  void SetContentSize(const TSize& Size) override { Content = Size; }
  void SetSeparatorInfo(Integer Index, const TdxRibbonGroupSeparatorInfo& Info) override { Separators[Index] = Info; }

  // A large button that can also show small (levels 0 to 2).
  TFakeItem* Large(Integer Width) {
    // Half the width applies at the small level with text, so Large(60) takes 60 pixels when
    // large, 30 when small with text and 22 as an icon.
    return Add(std::make_unique<TFakeItem>(std::initializer_list<Integer>{Width, Width / 2, 22, 22},
                                           TdxBarItemViewLevels{ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon}));
  }
  // A small button: text and icon, icon only.
  TFakeItem* Small(Integer Width, Integer IconWidth = 22) {
    // The first width is only a filler, because the large level is not among the levels offered.
    // An IconWidth equal to Width makes an item that gains nothing from losing its text.
    return Add(std::make_unique<TFakeItem>(std::initializer_list<Integer>{Width, Width, IconWidth, IconWidth},
                                           TdxBarItemViewLevels{ivlSmallIconWithText, ivlSmallIcon}));
  }
  // The returned pointer stays valid when later items make the vector grow, because only the
  // owning pointers move and not the items. It is valid as long as the group lives.
  TFakeItem* Add(std::unique_ptr<TFakeItem> Item) {
    Items.push_back(std::move(Item));
    return Items.back().get();
  }

  std::vector<std::unique_ptr<TFakeItem>> Items;
  std::vector<TdxRibbonGroupSeparatorInfo> Separators;
  TSize Content{-1, -1};
  Integer CaptionWidth = 0;
};

// Each test gets a fresh calculator and group. Rows of 22 pixels times three rows give the content
// height of 66 found throughout the expectations.
class RibbonGroupLayoutTest : public ::testing::Test {
protected:
  TdxRibbonGroupLayoutCalculator Calc{22, 3};
  TFakeGroup Group;
  // The order matters: items are prepared before they are placed, and reduction steps are tried
  // only after both, following a call to PrepareReduction.
  void Layout() {
    Calc.PrepareItems(&Group);
    Calc.PlaceItems(&Group);
  }
};

// With a caption of 200 the content is 154 wide, so 46 pixels are spare. Half of them, 23, is
// added to the usual left offset of 2, and the first button starts at 25.
TEST_F(RibbonGroupLayoutTest, LargeButtonsStandSideBySideOrCentredUnderAWideCaption) {
  struct Case {
    Integer CaptionWidth;
    Integer FirstLeft, ContentWidth;
  } Cases[] = {
      {0, 2, 40 + 50 + 60 + 4},   // the items' width plus the offsets
      {100, 2, 154},              // a narrower caption changes nothing
      {200, 2 + (200 - 154) / 2, 200},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.CaptionWidth);
    TFakeGroup G;
    G.CaptionWidth = C.CaptionWidth;
    TFakeItem* A = G.Large(40);
    TFakeItem* B = G.Large(50);
    TFakeItem* D = G.Large(60);
    // A new calculator and group for each case, so that no layout state carries over from the
    // previous caption width.
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    EXPECT_EQ((TRect{C.FirstLeft, 0, C.FirstLeft + 40, 66}), A->Bounds);
    EXPECT_EQ((TRect{C.FirstLeft + 40, 0, C.FirstLeft + 90, 66}), B->Bounds);
    EXPECT_EQ((TRect{C.FirstLeft + 90, 0, C.FirstLeft + 150, 66}), D->Bounds);
    EXPECT_EQ((TSize{C.ContentWidth, 66}), G.Content);
    EXPECT_EQ(3, Calculator.ItemCount());
    EXPECT_EQ(2, Calculator.ItemColumn(2));
    EXPECT_TRUE(G.Separators.empty());
    EXPECT_EQ(1, D->Finished);
  }
}

// The caption width is taken as it is, without the two side offsets: 75 gives 75 and not 79, while
// 0 and 29 are raised to 30.
TEST_F(RibbonGroupLayoutTest, EmptyGroupTakesTheCaptionWidthAndAtLeastThirty) {
  for (Integer Caption : {0, 29, 30, 75}) {
    TFakeGroup G;
    G.CaptionWidth = Caption;
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    EXPECT_EQ((TSize{std::max(Caption, 30), 66}), G.Content) << Caption;
  }
}

TEST_F(RibbonGroupLayoutTest, SmallItemsSpreadOverTheRowsOfTheirColumn) {
  TFakeItem* A = Group.Small(60);
  TFakeItem* B = Group.Small(40);
  Layout();
  // Two items of 22 leave 22 of the 66 pixels free. These are shared among the gaps above, between
  // and below as 8, 7 and 7, which gives the tops 8 and 37.
  EXPECT_EQ((TRect{2, 8, 62, 30}), A->Bounds);
  EXPECT_EQ((TRect{2, 37, 42, 59}), B->Bounds);
  EXPECT_EQ(2, A->Rows);
  EXPECT_EQ((TSize{64, 66}), Group.Content);

  // A fourth small item opens a second column; the first one keeps full rows.
  TFakeGroup G;
  for (Integer K = 0; K < 4; ++K) G.Small(30);
  TdxRibbonGroupLayoutCalculator Calculator(22, 3);
  Calculator.PrepareItems(&G);
  Calculator.PlaceItems(&G);
  EXPECT_EQ((TRect{2, 0, 32, 22}), G.Items[0]->Bounds);
  EXPECT_EQ((TRect{2, 44, 32, 66}), G.Items[2]->Bounds);
  EXPECT_EQ((TRect{32, 22, 62, 44}), G.Items[3]->Bounds); // alone: centred in height
  EXPECT_EQ(1, Calculator.ItemColumn(3));
}

// The first item makes the column 80 wide. The centred item has 60 pixels to spare and moves right
// by 30, and the client item is stretched from 2 to 82. Right alignment has no effect on two items
// that share a row.
TEST_F(RibbonGroupLayoutTest, SingleItemInItsRowFollowsItsAlignButRowRunsStay) {
  Group.Small(80);
  TFakeItem* Centred = Group.Small(20);
  Centred->Align = iaCenter;
  TFakeItem* Client = Group.Small(20);
  Client->Align = iaClient;
  TFakeItem* RunA = Group.Small(10);
  RunA->Position = ipBeginsNewColumn;
  RunA->Align = iaRight;
  TFakeItem* RunB = Group.Small(10);
  RunB->Position = ipContinuesRow;
  RunB->Align = iaRight;
  Layout();
  EXPECT_EQ(2 + 30, Centred->Bounds.left);
  EXPECT_EQ((TRect{2, 44, 82, 66}), Client->Bounds);
  // The run of two shares a row and keeps its place.
  EXPECT_EQ(82, RunA->Bounds.left);
  EXPECT_EQ(92, RunB->Bounds.left);
  EXPECT_EQ(RunA->Bounds.top, RunB->Bounds.top);
}

TEST_F(RibbonGroupLayoutTest, BeginGroupPutsAnEightPixelSeparatorBeforeTheItem) {
  Group.Large(40);
  TFakeItem* B = Group.Large(50);
  B->BeginGroup = true;
  Layout();
  // An assertion that stops the test, since the following lines index the first separator and
  // would read past an empty vector.
  ASSERT_EQ(1u, Group.Separators.size());
  // Moved by the content's left offset like its item.
  EXPECT_EQ((TRect{42, 5, 50, 66 - 6}), Group.Separators[0].Bounds);
  EXPECT_EQ(1, Group.Separators[0].Kind);
  EXPECT_EQ((TRect{50, 0, 100, 66}), B->Bounds);
  // The width adds up as 2 for the left offset, 40, 8 for the separator, 50, and 2 for the right
  // offset.
  EXPECT_EQ((TSize{102, 66}), Group.Content);
}

// The two small items share a column as wide as the wider one, 40, so it ends at 42. The separator
// fills 42 to 50 and the large item follows. The narrower width of 30 has no influence.
TEST_F(RibbonGroupLayoutTest, LayoutEndingWithAFullHeightBeginGroupItemStartsAColumnForIt) {
  Group.Small(30);
  Group.Small(40);
  TFakeItem* Last = Group.Large(50);
  Last->BeginGroup = true;
  Layout();
  EXPECT_EQ(0, Calc.ItemColumn(1));
  EXPECT_EQ(1, Calc.ItemColumn(2));
  ASSERT_EQ(1u, Group.Separators.size());
  EXPECT_EQ((TRect{42, 5, 50, 60}), Group.Separators[0].Bounds);
  EXPECT_EQ((TRect{50, 0, 100, 66}), Last->Bounds);
  EXPECT_EQ((TSize{102, 66}), Group.Content);
}

TEST_F(RibbonGroupLayoutTest, ButtonGroupsGetPositionsAndKeepASeparatorWidthFromTheirNeighbours) {
  TFakeItem* Plain = Group.Small(30);
  TFakeItem* First = Group.Small(20);
  First->ButtonGroup = bgpStart;
  First->Position = ipBeginsNewColumn;
  TFakeItem* Middle = Group.Small(20);
  // Position keeps its default, ipBeginsNewRow, yet the button is expected directly to the right
  // of the previous one: membership in a button group keeps it in the row.
  Middle->ButtonGroup = bgpMember;
  TFakeItem* Last = Group.Small(20);
  Last->ButtonGroup = bgpMember;
  TFakeItem* Alone = Group.Small(20);
  // A second bgpStart ends the previous group, which makes the button before it the last one (3).
  // A group of one button gets its own value, 4.
  Alone->ButtonGroup = bgpStart;
  Layout();
  EXPECT_EQ(0, Plain->GroupPos);
  EXPECT_EQ(1, First->GroupPos);
  EXPECT_EQ(2, Middle->GroupPos);
  EXPECT_EQ(3, Last->GroupPos);
  EXPECT_EQ(4, Alone->GroupPos);
  // Members take the level for button groups.
  EXPECT_EQ(ivlSmallIcon, Middle->Level);
  EXPECT_EQ(ivlSmallIconWithText, Plain->Level);
  // The group's first button keeps 3 pixels from the plain column before it.
  EXPECT_EQ(Plain->Bounds.right + 3, First->Bounds.left);
  EXPECT_EQ(First->Bounds.right, Middle->Bounds.left);
  EXPECT_EQ(Middle->Bounds.right, Last->Bounds.left);
  EXPECT_EQ(First->Bounds.left, Alone->Bounds.left); // next row of the same column
}

// The second argument of ReduceRows is the target level: 1 turns a full-height item into a small
// one with text. The result tells whether anything changed, so a caller can stop at the first
// false.
TEST_F(RibbonGroupLayoutTest, WholeHeightReductionTurnsALargeItemSmallOnlyWhereRowsAreFree) {
  // A lone large button stays large: pad(0) + pad(0) < pad(1).
  {
    TFakeGroup G;
    TFakeItem* A = G.Large(60);
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    Calculator.PrepareReduction(&G);
    ASSERT_EQ(1u, Calculator.Sequences().size());
    EXPECT_FALSE(Calculator.ReduceRows(&G, 1));
    EXPECT_EQ(ivlLargeIconWithText, A->Level);
  }
  // Beside one small item there is room: the large one joins its column.
  {
    TFakeGroup G;
    TFakeItem* S = G.Small(40);
    TFakeItem* A = G.Large(60);
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    const Integer Before = G.Content.cx;
    Calculator.PrepareReduction(&G);
    ASSERT_EQ(1u, Calculator.Sequences().size());
    // One small item already stands in front of the large one, which leaves two of the three rows
    // free for it.
    EXPECT_EQ(1, Calculator.Sequences()[0][0].SmallBefore);
    EXPECT_TRUE(Calculator.ReduceRows(&G, 1));
    EXPECT_EQ(ivlSmallIconWithText, A->Level);
    EXPECT_EQ(S->Bounds.left, A->Bounds.left);
    EXPECT_EQ(2, A->Rows);
    // The content shrinks from 2 + 40 + 60 + 2 = 104 to 44, because the reduced item is 30 wide
    // and fits within the column of 40.
    EXPECT_LT(G.Content.cx, Before);
    // The only large item is already small, so a repeated call finds nothing to do and must report
    // that.
    EXPECT_FALSE(Calculator.ReduceRows(&G, 1));
    // Laid out afresh (room again), it is large in a column of one row of its own.
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    EXPECT_EQ(ivlLargeIconWithText, A->Level);
    EXPECT_EQ(0, A->Row);
    EXPECT_EQ(1, A->Rows);
  }
  // Three full columns of small items leave no free row.
  {
    TFakeGroup G;
    // Three small items fill the three rows of one column, so the large button could only move to
    // another column and must keep its size.
    for (Integer K = 0; K < 3; ++K) G.Small(40);
    TFakeItem* A = G.Large(60);
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    Calculator.PrepareReduction(&G);
    EXPECT_FALSE(Calculator.ReduceRows(&G, 1));
    EXPECT_EQ(ivlLargeIconWithText, A->Level);
  }
}

// Each button is 30 wide at the reduced level. Stacked in one column they need 30 plus the offsets
// of 4, where side by side they took 184, and a single call does all three.
TEST_F(RibbonGroupLayoutTest, SeveralLargeItemsReduceFromTheLastAndMergeTheirRows) {
  TFakeItem* A = Group.Large(60);
  TFakeItem* B = Group.Large(60);
  TFakeItem* C = Group.Large(60);
  Layout();
  Calc.PrepareReduction(&Group);
  ASSERT_EQ(1u, Calc.Sequences().size());
  ASSERT_EQ(3u, Calc.Sequences()[0].size());
  EXPECT_TRUE(Calc.ReduceRows(&Group, 1));
  // C goes unconditionally; B had nothing after it and now holds one unit with room for two:
  // it goes too, and so does A.
  EXPECT_EQ(ivlSmallIconWithText, C->Level);
  EXPECT_EQ(ivlSmallIconWithText, B->Level);
  EXPECT_EQ(ivlSmallIconWithText, A->Level);
  EXPECT_EQ(A->Bounds.left, C->Bounds.left);
  EXPECT_EQ((TSize{30 + 4, 66}), (TSize{Group.Content.cx, Group.Content.cy}));
}

// A column is as wide as its widest item, so dropping a text only pays if the widest item can
// shrink. With B fixed at 80 the column stays at 80 whatever A does, and the call must then leave
// A's level alone as well.
TEST_F(RibbonGroupLayoutTest, OneRowReductionOnlyWhenTheColumnNarrows) {
  struct Case {
    const char* Name;
    Integer WidthA, IconA, WidthB, IconB;
    bool BLocked; // B has no icon-only level
    bool Reduced;
  } Cases[] = {
      {"both narrow", 80, 22, 80, 22, false, true},
      {"the wider alone narrows the column", 80, 22, 50, 22, false, true},
      {"a wide item that cannot shrink keeps the column", 60, 22, 80, 80, true, false},
      {"as wide as the fixed one: no gain", 80, 22, 80, 80, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeGroup G;
    TFakeItem* A = G.Small(C.WidthA, C.IconA);
    TFakeItem* B = G.Small(C.WidthB, C.IconB);
    // Changed before PrepareItems, so that the whole layout and reduction see an item with a
    // single level.
    if (C.BLocked) B->Levels = TdxBarItemViewLevels{ivlSmallIconWithText};
    TdxRibbonGroupLayoutCalculator Calculator(22, 3);
    Calculator.PrepareItems(&G);
    Calculator.PlaceItems(&G);
    const Integer Before = G.Content.cx;
    Calculator.PrepareReduction(&G);
    EXPECT_EQ(C.Reduced, Calculator.ReduceRows(&G, 2));
    EXPECT_EQ(C.Reduced ? ivlSmallIcon : ivlSmallIconWithText, A->Level);
    if (C.Reduced) EXPECT_LT(G.Content.cx, Before);
    else EXPECT_EQ(Before, G.Content.cx);
  }
}

// Six items make two columns, items 0 to 2 and 3 to 5. Each successful call reduces one column,
// the right one first.
TEST_F(RibbonGroupLayoutTest, OneRowReductionWalksColumnsRightToLeftThenStartsOver) {
  for (Integer K = 0; K < 6; ++K) Group.Small(60);
  Layout();
  Calc.PrepareReduction(&Group);
  EXPECT_TRUE(Calc.ReduceRows(&Group, 2));
  EXPECT_EQ(ivlSmallIcon, Group.Items[5]->Level);
  EXPECT_EQ(ivlSmallIconWithText, Group.Items[2]->Level);
  // The index points at the last item of the column to try next, here the left one.
  EXPECT_EQ(2, Calc.OneRowReduceIndex());
  EXPECT_TRUE(Calc.ReduceRows(&Group, 2));
  EXPECT_EQ(ivlSmallIcon, Group.Items[0]->Level);
  EXPECT_FALSE(Calc.ReduceRows(&Group, 2));
  // After a call without a result the index is back at the last item, so the next level starts
  // again from the right.
  EXPECT_EQ(5, Calc.OneRowReduceIndex());
  // Level 3 is not offered by these items.
  EXPECT_FALSE(Calc.ReduceRows(&Group, 3));
}

} // namespace
