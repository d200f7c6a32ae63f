/*
 * Places the items of one ribbon group and then narrows the result one step at a time.
 * PrepareItems comes first: it collects the items and gives them their starting view levels.
 * PlaceItems walks them left to right with a running x (FX) and column index, writing bounds,
 * rows, separators and the content size. PrepareReduction groups the large items into sequences,
 * which ReduceRows later uses up from the last one back. A reduction step that succeeds changes
 * the items and runs PlaceItems again, so the caller can measure the group after each call.
 */
#include "dxRibbonGroupLayoutCalculator.h"

#include <algorithm>
#include <climits>

namespace {

bool IsRunPosition(Byte P) { return P == 1 || P == 2 || P == 3; }
// Positions that may begin a new row or column: no group, first of a group, alone.
bool IsHeadPosition(Byte P) { return P == 0 || P == 1 || P == 4; }

// Tries the levels in enum order from the large one on and takes the first that the item offers.
// An empty set answers the large level.
TdxBarItemViewLevel LowestLevel(const TdxBarItemViewLevels& Levels) {
  for (Integer L = ivlLargeIconWithText; L <= ivlControlOnly; ++L)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(L))) return static_cast<TdxBarItemViewLevel>(L);
  return ivlLargeIconWithText;
}

// Wide and always-large items stand outside any button group.
TdxBarButtonGroupPosition GroupKindOf(IdxBarItemControlViewInfo* VI) {
  // The whole set is compared: an item that offers large among other levels keeps its button
  // group.
  if (VI->GetMaxColumnCount() > 0 || VI->GetPossibleViewLevels() == TdxBarItemViewLevels{ivlLargeIconWithText})
    return bgpNone;
  return VI->GetButtonGroup();
}

} // namespace

// Runs left to right because a member reads the position just written for the item before it.
// Start, member, member gives 1, 2, 3; a start with no member behind it gives 4; a member that
// follows no open group gives 0.
void PrepareButtonGroupPositions(const std::vector<IdxBarItemControlViewInfo*>& Items) {
  const Integer N = static_cast<Integer>(Items.size());
  auto IsGroupMember = [&](Integer A) {
    // A member that begins a group of its own does not extend the run before it, so the item ahead
    // of it becomes last (3) or alone (4).
    return A < N && GroupKindOf(Items[A]) == bgpMember && !Items[A]->GetBeginGroup();
  };
  for (Integer A = 0; A < N; ++A) {
    Byte P = 0;
    switch (GroupKindOf(Items[A])) {
    case bgpStart: P = IsGroupMember(A + 1) ? 1 : 4; break;
    case bgpMember:
      if (!Items[A]->GetBeginGroup() && A > 0) {
        const Byte Prev = Items[A - 1]->GetButtonGroupPosition();
        if (Prev == 1 || Prev == 2) P = IsGroupMember(A + 1) ? 2 : 3;
      }
      break;
    default: break;
    }
    Items[A]->SetButtonGroupPosition(P);
  }
}

// At least one row is kept, because RecordFits divides by the row count.
TdxRibbonGroupLayoutCalculator::TdxRibbonGroupLayoutCalculator(Integer ARowHeight, Integer ARowCount)
    : FRowHeight(ARowHeight), FRowCount(std::max(ARowCount, 1)) {}

// Gallery-like items offer a column count; plain items answer none.
bool TdxRibbonGroupLayoutCalculator::IsMultiColumn(Integer I) const { return Item(I)->GetMaxColumnCount() > 0; }

// Depends on the current view level, so the answer changes while the group is being reduced.
// IsAlwaysLarge asks for the possible levels instead and stays the same.
bool TdxRibbonGroupLayoutCalculator::IsFullHeight(Integer I) const {
  return IsMultiColumn(I) || Item(I)->GetViewLevel() == ivlLargeIconWithText;
}

bool TdxRibbonGroupLayoutCalculator::IsAlwaysLarge(Integer I) const {
  return IsMultiColumn(I) || Item(I)->GetPossibleViewLevels() == TdxBarItemViewLevels{ivlLargeIconWithText};
}

// A begin-group item opens a column in any case. A requested new column is ignored inside a button
// group (positions 2 and 3), which would otherwise be torn apart.
bool TdxRibbonGroupLayoutCalculator::StartsColumn(Integer I) const {
  return Item(I)->GetBeginGroup() ||
         (Item(I)->GetPosition() == ipBeginsNewColumn && IsHeadPosition(Item(I)->GetButtonGroupPosition()));
}

// True when the item shares its row with a neighbour: inside a button group of several items,
// followed by an item that continues the row, or itself continuing one. Such items count as one
// unit during reduction.
bool TdxRibbonGroupLayoutCalculator::InRowRun(Integer I) const {
  if (IsRunPosition(Item(I)->GetButtonGroupPosition())) return true;
  const Integer N = ItemCount();
  if (I + 1 < N && !StartsColumn(I + 1) && Item(I + 1)->GetPosition() == ipContinuesRow) return true;
  return Item(I)->GetPosition() == ipContinuesRow && I > 0 && !StartsColumn(I);
}

// The last item of the row run that item I begins: the following items that continue its row.
Integer TdxRibbonGroupLayoutCalculator::RowRunEnd(Integer I) const {
  Integer Last = I;
  while (Last + 1 < ItemCount() && !StartsColumn(Last + 1) &&
         (Item(Last + 1)->GetPosition() == ipContinuesRow || Item(Last + 1)->GetButtonGroupPosition() == 2 ||
          Item(Last + 1)->GetButtonGroupPosition() == 3))
    ++Last;
  return Last;
}

Integer TdxRibbonGroupLayoutCalculator::ItemWidth(Integer I) const {
  return Item(I)->GetWidth(Item(I)->GetViewLevel());
}


// This width serves as the gap between button groups. The begin-group separators take a fixed 8
// pixels in AddSeparatorBefore.
Integer TdxRibbonGroupLayoutCalculator::SeparatorWidth() const {
  Integer W = 0, L = 0, R = 0;
  FGroup->GetSeparatorMetrics(W, L, R);
  return W;
}

void TdxRibbonGroupLayoutCalculator::PrepareItems(IdxRibbonGroupViewInfo* Group) {
  FGroup = Group;
  FItems.clear();
  // Indexes without a view info are dropped here, so an index into FItems can differ from the
  // group's own index.
  for (Integer I = 0, N = Group->ItemViewInfoCount(); I < N; ++I)
    if (IdxBarItemControlViewInfo* VI = Group->ItemViewInfoAt(I)) FItems.push_back(VI);
  // The positions must be known before the levels are set: an item inside a button group takes its
  // level from GetViewLevelForButtonGroup.
  PrepareButtonGroupPositions(FItems);
  const Integer N = ItemCount();
  for (Integer A = 0; A < N; ++A) {
    IdxBarItemControlViewInfo* VI = Item(A);
    VI->SetBounds(TRect{});
    VI->SetViewLevel(VI->GetButtonGroupPosition() != 0 ? VI->GetViewLevelForButtonGroup()
                                                       : LowestLevel(VI->GetPossibleViewLevels()));
    if (IsMultiColumn(A)) {
      VI->SetCollapsed(false);
      VI->SetColumnCount(VI->GetMaxColumnCount());
    }
  }
}

// Starts from nothing on each call, since a reduced item can change the columns of the items after
// it. Stretches of one-row items go to PlaceRows and full-height items get a column each, until
// the items run out.
void TdxRibbonGroupLayoutCalculator::PlaceItems(IdxRibbonGroupViewInfo* Group) {
  FGroup = Group;
  Group->ClearSeparators();
  FColumnIndex = -1;
  FX = 0;
  const Integer N = ItemCount();
  FItemColumns.assign(N, 0);
  FItemSeparators.assign(N, -1);
  Integer I = 0;
  while (I < N) {
    Integer J = I;
    while (J < N && !IsFullHeight(J) && !(J > I && StartsColumn(J))) ++J;
    if (I < J) {
      StartColumnAfter(I - 1);
      PlaceRows(I, J - 1);
    }
    while (J < N && IsFullHeight(J)) {
      StartColumnAfter(J - 1);
      PlaceFullHeightItem(J);
      ++J;
    }
    I = J;
  }
  // Other columns are closed when the next one starts; nothing starts after the last, so it is
  // closed here.
  if (N > 0) FinishColumnOf(N - 1);

  Integer SepWidth = 0, Left = 0, Right = 0;
  Group->GetSeparatorMetrics(SepWidth, Left, Right);
  for (Integer K = 0; K < N; ++K) ShiftItem(K, Left);
  FX += Left + Right;
  // A group is at least as wide as its caption and at least 30. With a width of 20 and a minimum
  // of 30 the items move right by 5, which centres them.
  const Integer MinWidth = std::max(Group->GetGroupCaptionWidth(), 30);
  if (FX < MinWidth && FX > 0)
    for (Integer K = 0; K < N; ++K) ShiftItem(K, (MinWidth - FX) / 2);
  FX = std::max(FX, MinWidth);
  Group->SetContentSize(TSize{FX, ContentHeight()});
  for (Integer K = 0; K < N; ++K) Item(K)->LayoutFinished();
}

void TdxRibbonGroupLayoutCalculator::PlaceRows(Integer First, Integer Last) {
  if (Item(First)->GetBeginGroup()) AddSeparatorBefore(First);
  Integer Row = 0, ColumnStart = First, RowX = FX, ColumnRight = FX;
  const Integer Gap = SeparatorWidth();
  for (Integer I = First; I <= Last; ++I) {
    IdxBarItemControlViewInfo* VI = Item(I);
    const Byte P = VI->GetButtonGroupPosition();
    // Without a new-row request the item stays on the current row. When the last row is taken, the
    // request opens a new column instead.
    if (I > First && VI->GetPosition() == ipBeginsNewRow && IsHeadPosition(P)) {
      if (Row + 1 < FRowCount) {
        ++Row;
        RowX = FX;
      } else {
        // The order matters: the alignment needs the old FX as the column's left edge, and
        // StartColumnAfter may add a shift to the new FX, which the next column then starts from.
        AlignColumn(ColumnStart, I - 1, ColumnRight - FX);
        FX = ColumnRight;
        StartColumnAfter(I - 1);
        Row = 0;
        ColumnStart = I;
        RowX = ColumnRight = FX;
      }
    }
    FItemColumns[I] = FColumnIndex;
    VI->SetRowIndex(Row);
    // Within one row a gap goes before the start of a button group and before a plain item that
    // follows the end of one. Two plain items touch, and so do the members of one group.
    if (P != 2 && P != 3 && I > First && FItemColumns[I - 1] == FColumnIndex && Item(I - 1)->GetRowIndex() == Row) {
      const Byte PrevP = Item(I - 1)->GetButtonGroupPosition();
      if (P == 1 || P == 4 || (P == 0 && (PrevP == 3 || PrevP == 4))) RowX += Gap;
    }
    const Integer W = ItemWidth(I);
    VI->SetBounds(TRect{RowX, FRowHeight * Row, RowX + W, FRowHeight * (Row + 1)});
    RowX += W;
    ColumnRight = std::max(ColumnRight, RowX);
  }
  AlignColumn(ColumnStart, Last, ColumnRight - FX);
  FX = ColumnRight;
  DistributeRows(First, Last);
}

// Spreads the rows of columns that use fewer rows than there are. With three rows of 22 and two in
// use, the gap is (66 - 44) / 3 = 7 and the rows start at 8 and 37: counting up from the bottom
// leaves the rounding rest at the top.
void TdxRibbonGroupLayoutCalculator::DistributeRows(Integer First, Integer Last) {
  Integer A = First;
  while (A <= Last) {
    Integer B = A;
    while (B + 1 <= Last && FItemColumns[B + 1] == FItemColumns[A]) ++B;
    Integer R = 0;
    for (Integer K = A; K <= B; ++K) R = std::max(R, Item(K)->GetRowIndex());
    const Integer Rows = R + 1;
    if (Rows < FRowCount) {
      const Integer Gap = (ContentHeight() - FRowHeight * Rows) / (Rows + 1);
      for (Integer K = A; K <= B; ++K) {
        TRect Bounds = Item(K)->GetBounds();
        Bounds.top = ContentHeight() - (Rows - Item(K)->GetRowIndex()) * (Gap + FRowHeight);
        Bounds.bottom = Bounds.top + FRowHeight;
        Item(K)->SetBounds(Bounds);
      }
    }
    for (Integer K = A; K <= B; ++K) Item(K)->SetRowCount(Rows);
    A = B + 1;
  }
}

void TdxRibbonGroupLayoutCalculator::PlaceFullHeightItem(Integer I) {
  if (Item(I)->GetBeginGroup()) AddSeparatorBefore(I);
  const Integer W = ItemWidth(I);
  Item(I)->SetBounds(TRect{FX, 0, FX + W, ContentHeight()});
  FItemColumns[I] = FColumnIndex;
  // Its column is one row high, whatever rows it had in a layout before.
  Item(I)->SetRowIndex(0);
  Item(I)->SetRowCount(1);
  FX += W;
}

// Takes 8 pixels at FX, so the caller has to place the item after this call. The separator's index
// is kept with the item so that ShiftItem can move both together.
void TdxRibbonGroupLayoutCalculator::AddSeparatorBefore(Integer I) {
  TdxRibbonGroupSeparatorInfo Info;
  Info.Bounds = TRect{FX, 5, FX + 8, ContentHeight() - 6};
  Info.Kind = 1;
  FGroup->AddSeparator(Info);
  FX += 8;
  FItemSeparators[I] = FGroup->CountSeparators() - 1;
}

// The old column is closed first, while FColumnIndex still names it and FX can still take its
// shift.
void TdxRibbonGroupLayoutCalculator::StartColumnAfter(Integer K) {
  FinishColumnOf(K);
  ++FColumnIndex;
}

// Keeps a separator's width between a button group at the end of one column and the items of the
// next one.
void TdxRibbonGroupLayoutCalculator::FinishColumnOf(Integer K) {
  if (FColumnIndex <= 0 || K < 0) return;
  const Integer Column = FItemColumns[K];
  Integer A = K;
  while (A > 0 && FItemColumns[A - 1] == Column) --A;
  // A separator already stands before this column and keeps the distance.
  if (Item(A)->GetBeginGroup()) return;
  // R is the right edge of the previous column, E the furthest end of a button group in it, and S
  // the leftmost start of a button group in this column.
  Integer R = INT_MIN, E = -1;
  bool HasPrevious = false;
  for (Integer I = A - 1; I >= 0 && FItemColumns[I] == Column - 1; --I) {
    HasPrevious = true;
    const TRect B = Item(I)->GetBounds();
    R = std::max(R, static_cast<Integer>(B.right));
    const Byte P = Item(I)->GetButtonGroupPosition();
    if (P == 3 || P == 4) E = std::max(E, static_cast<Integer>(B.right));
  }
  if (!HasPrevious) return;
  const Integer L = Item(A)->GetBounds().left;
  Integer S = INT_MAX;
  for (Integer I = A; I <= K; ++I) {
    const Byte P = Item(I)->GetButtonGroupPosition();
    if (P == 1 || P == 4) S = std::min(S, static_cast<Integer>(Item(I)->GetBounds().left));
  }
  const Integer Gap = SeparatorWidth();
  // If a group ends at 50 in the previous column, this column starts at 50 and the gap is 3, the
  // whole column moves right by 3. The larger of the two shortages decides.
  const Integer C = (E >= 0 && L - E < Gap) ? Gap - (L - E) : 0;
  const Integer B = (S != INT_MAX && S - R < Gap) ? Gap - (S - R) : 0;
  const Integer Shift = std::max(C, B);
  if (Shift <= 0) return;
  for (Integer I = A; I <= K; ++I) ShiftItem(I, Shift);
  FX += Shift;
}

// Aligns items that stand alone in their row; a row with several items stays packed to the left.
// In a column 60 wide, a centred item of 40 moves right by 10, and a client-aligned one grows to
// 60.
void TdxRibbonGroupLayoutCalculator::AlignColumn(Integer First, Integer Last, Integer Width) {
  Integer I = First;
  while (I <= Last) {
    Integer J = I;
    while (J + 1 <= Last && Item(J + 1)->GetRowIndex() == Item(I)->GetRowIndex()) ++J;
    if (J == I) {
      TRect B = Item(I)->GetBounds();
      const Integer W = B.right - B.left;
      switch (Item(I)->GetAlign()) {
      case iaCenter: B.left += (Width - W) / 2; B.right = B.left + W; break;
      case iaRight: B.left += Width - W; B.right = B.left + W; break;
      case iaClient: B.right = B.left + Width; break;
      default: break;
      }
      Item(I)->SetBounds(B);
    }
    I = J + 1;
  }
}

void TdxRibbonGroupLayoutCalculator::ShiftItem(Integer I, Integer Delta) {
  if (Delta == 0) return;
  TRect B = Item(I)->GetBounds();
  B.left += Delta;
  B.right += Delta;
  Item(I)->SetBounds(B);
  // The separator before the item moves along, or the line would stay behind when a column or the
  // whole group is shifted.
  if (FItemSeparators[I] >= 0) {
    TdxRibbonGroupSeparatorInfo Info;
    if (FGroup->GetSeparatorInfo(FItemSeparators[I], Info)) {
      Info.Bounds.left += Delta;
      Info.Bounds.right += Delta;
      FGroup->SetSeparatorInfo(FItemSeparators[I], Info);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Reduction

void TdxRibbonGroupLayoutCalculator::PrepareReduction(IdxRibbonGroupViewInfo* Group) {
  // Needs the levels set by PrepareItems, because the sequences record which items are large at
  // this moment.
  FGroup = Group;
  FSequences.clear();
  // BuildSequence moves P on, so each sequence starts where the last one stopped.
  Integer P = 0;
  for (;;) {
    TReductionSequence S = BuildSequence(P);
    if (S.empty()) break;
    FSequences.push_back(std::move(S));
  }
  FLastSequence = static_cast<Integer>(FSequences.size()) - 1;
  FOneRowReduceIndex = ItemCount() - 1;
}

// Collects neighbouring large items that can shrink, with the number of one-row units between
// them. A whole row run counts as one unit. An empty result means that no such item is left from P
// on.
TdxRibbonGroupLayoutCalculator::TReductionSequence TdxRibbonGroupLayoutCalculator::BuildSequence(Integer& P) const {
  const Integer N = ItemCount();
  auto RunHasFullHeight = [&](Integer First, Integer Last) {
    for (Integer K = First; K <= Last; ++K)
      if (IsFullHeight(K)) return true;
    return false;
  };
  while (P < N) {
    TReductionSequence Result;
    Integer Units = 0;
    // Skip up to the first full-height item that can shrink, counting one small unit at most.
    while (P < N) {
      if (IsAlwaysLarge(P)) {
        ++P;
        continue;
      }
      if (InRowRun(P)) {
        const Integer Last = RowRunEnd(P);
        const bool Full = RunHasFullHeight(P, Last);
        P = Last + 1;
        if (Full) continue;
        ++Units;
        break;
      }
      if (!IsFullHeight(P)) {
        ++Units;
        ++P;
      }
      break;
    }
    if (P < N && IsFullHeight(P) && !IsAlwaysLarge(P)) {
      Result.push_back(TReductionRecord{P, Units, 0});
      Units = 0;
      ++P;
    }
    // A sequence ends at an item that stays large, at a column start or at a row run holding a
    // full-height item, since units on the two sides of these cannot share a column.
    while (P < N && !IsAlwaysLarge(P) && !StartsColumn(P)) {
      if (InRowRun(P)) {
        const Integer Last = RowRunEnd(P);
        if (RunHasFullHeight(P, Last)) break;
        ++Units;
        P = Last + 1;
      } else if (!IsFullHeight(P)) {
        ++Units;
        ++P;
      } else {
        // The units between two records count twice: as the units after the first and as those
        // before the second.
        if (!Result.empty()) Result.back().SmallAfter = Units;
        Result.push_back(TReductionRecord{P, Units, 0});
        Units = 0;
        ++P;
      }
    }
    if (!Result.empty()) {
      Result.back().SmallAfter = Units;
      return Result;
    }
  }
  return {};
}

// The one-row units around the record leave enough empty rows to take its item as one more unit.
bool TdxRibbonGroupLayoutCalculator::RecordFits(const TReductionRecord& R) const {
  // Pad is the number of empty rows in the last column of N units. With three rows, one unit on
  // each side gives 2 + 2 >= 0, so the item fits; with no unit on either side 0 >= 2 fails and a
  // lone large item stays large.
  auto Pad = [this](Integer N) { return (FRowCount - N % FRowCount) % FRowCount; };
  return Pad(R.SmallBefore) + Pad(R.SmallAfter) >= Pad(R.SmallBefore + R.SmallAfter + 1);
}

bool TdxRibbonGroupLayoutCalculator::ReduceToNextLevel(Integer I) {
  const TdxBarItemViewLevels Levels = Item(I)->GetPossibleViewLevels();
  // Goes at least to the small icon with text and skips levels the item does not offer.
  for (Integer L = std::max<Integer>(Item(I)->GetViewLevel() + 1, ivlSmallIconWithText); L <= ivlControlOnly; ++L)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(L))) {
      Item(I)->SetViewLevel(static_cast<TdxBarItemViewLevel>(L));
      return true;
    }
  return false;
}

bool TdxRibbonGroupLayoutCalculator::TryReduceSequence(TReductionSequence& Sequence) {
  if (Sequence.empty()) return false;
  // A single record is used up once it fits, even if its item had no smaller level. One that does
  // not fit is left, and ReduceRows moves on to the sequence before it.
  if (Sequence.size() == 1) {
    if (!RecordFits(Sequence[0])) return false;
    const bool Changed = ReduceToNextLevel(Sequence[0].ItemIndex);
    Sequence.clear();
    return Changed;
  }
  bool Changed = false, Go = true;
  while (Go && Sequence.size() > 1) {
    // The item taken from the end becomes one more one-row unit after the record before it. Going
    // on requires that the two were adjacent and that the earlier one still fits. With three rows
    // and four adjacent large items, the last three shrink in one call and the first stays large.
    const TReductionRecord Removed = Sequence.back();
    Changed = ReduceToNextLevel(Removed.ItemIndex) || Changed;
    Sequence.pop_back();
    const bool PreviousHadNoneAfter = Sequence.back().SmallAfter == 0;
    Sequence.back().SmallAfter += Removed.SmallAfter + 1;
    Go = PreviousHadNoneAfter && RecordFits(Sequence.back());
  }
  // The first record is reached only through an unbroken chain of fitting neighbours.
  if (Go && Sequence.size() == 1) {
    Changed = ReduceToNextLevel(Sequence[0].ItemIndex) || Changed;
    Sequence.clear();
  }
  return Changed;
}

// Goes through the columns from right to left and stops after the first one it narrows.
// FOneRowReduceIndex remembers where to go on; when no column is left it returns to the last item,
// ready for the next stage.
bool TdxRibbonGroupLayoutCalculator::ReduceOneRow(TdxBarItemViewLevel Target) {
  for (;;) {
    Integer Index = FOneRowReduceIndex;
    while (Index >= 0 && IsFullHeight(Index)) --Index;
    if (Index < 0) {
      FOneRowReduceIndex = ItemCount() - 1;
      return false;
    }
    const Integer Column = FItemColumns[Index];
    Integer A = Index, B = Index;
    while (A > 0 && FItemColumns[A - 1] == Column) --A;
    while (B + 1 < ItemCount() && FItemColumns[B + 1] == Column) ++B;
    Integer MaxCurrent = 0, MaxReduced = 0;
    std::vector<Integer> Candidates;
    for (Integer I = B; I >= A; --I) {
      // Items in a row run keep their level here. The width of their row still counts in both
      // maxima, so it limits how far the column can shrink.
      if (InRowRun(I)) {
        Integer Sum = 0;
        for (Integer K = A; K <= B; ++K)
          if (Item(K)->GetRowIndex() == Item(I)->GetRowIndex()) Sum += ItemWidth(K);
        MaxCurrent = std::max(MaxCurrent, Sum);
        MaxReduced = std::max(MaxReduced, Sum);
        continue;
      }
      const Integer Current = ItemWidth(I);
      Integer Reduced = Current;
      if (Item(I)->GetViewLevel() < Target && Item(I)->GetPossibleViewLevels().Contains(Target)) {
        Reduced = Item(I)->GetWidth(Target);
        Candidates.push_back(I);
      }
      MaxCurrent = std::max(MaxCurrent, Current);
      MaxReduced = std::max(MaxReduced, Reduced);
    }
    bool Changed = false;
    // Only items wider than the column's reachable width are changed. With widths 80, 60 and 40,
    // where 80 and 40 could become 22 and 60 is fixed, the column can reach 60, so just the first
    // item changes.
    for (Integer I : Candidates)
      if (Item(I)->GetWidth(Target) < MaxCurrent && ItemWidth(I) > MaxReduced) {
        Item(I)->SetViewLevel(Target);
        Changed = true;
      }
    // The column is done for this stage, whether or not it changed.
    FOneRowReduceIndex = A - 1;
    if (Changed) {
      PlaceItems(FGroup);
      return true;
    }
  }
}

// Stages 2 and 3 are used directly as the target view level, so they depend on the enum's values.
// Stage 1 stays on a sequence as long as it yields a change, then goes to the one before it.
bool TdxRibbonGroupLayoutCalculator::ReduceRows(IdxRibbonGroupViewInfo* Group, Integer Stage) {
  FGroup = Group;
  if (Stage == 2 || Stage == 3) return ReduceOneRow(static_cast<TdxBarItemViewLevel>(Stage));
  if (Stage != 1) return false;
  while (FLastSequence >= 0) {
    if (TryReduceSequence(FSequences[FLastSequence])) {
      PlaceItems(Group);
      return true;
    }
    --FLastSequence;
  }
  return false;
}

// Collapses one item per call, the last in the group first.
bool TdxRibbonGroupLayoutCalculator::CollapseMultiColumnItem(IdxRibbonGroupViewInfo* Group) {
  FGroup = Group;
  for (Integer I = ItemCount() - 1; I >= 0; --I)
    if (IsMultiColumn(I) && Item(I)->CanCollapse()) {
      Item(I)->SetCollapsed(true);
      PlaceItems(Group);
      return true;
    }
  return false;
}

// Takes one column from the last item that is still above its minimum, so a later item reaches its
// minimum before an earlier one loses a column.
bool TdxRibbonGroupLayoutCalculator::ReduceMultiColumnItem(IdxRibbonGroupViewInfo* Group) {
  FGroup = Group;
  for (Integer I = ItemCount() - 1; I >= 0; --I)
    if (IsMultiColumn(I) && Item(I)->GetColumnCount() > Item(I)->GetMinColumnCount()) {
      Item(I)->SetColumnCount(Item(I)->GetColumnCount() - 1);
      PlaceItems(Group);
      return true;
    }
  return false;
}
