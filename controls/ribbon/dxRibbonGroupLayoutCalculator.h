// The layout of one ribbon group: its item controls in up to three rows per column, full-height
// (large) items in columns of their own, begin-group separators, and the steps that narrow a group
// when its tab is too narrow. The calculator knows the group only through IdxRibbonGroupViewInfo.
#pragma once

#include "dxBar.h"
#include "dxBarItemControl.h"

#include <memory>
#include <vector>

// A separator of a group: its rectangle and kind (1 a vertical line between columns).
struct TdxRibbonGroupSeparatorInfo {
  TRect Bounds{};
  Byte Kind = 0;
};

// Where each item stands in its button group (0 none, 1 first, 2 inside, 3 last, 4 alone); the
// items are given in their order in the bar.
void PrepareButtonGroupPositions(const std::vector<IdxBarItemControlViewInfo*>& Items);

// What the layout needs of a group.
class IdxRibbonGroupViewInfo {
public:
  virtual ~IdxRibbonGroupViewInfo() = default;
  virtual void AddSeparator(const TdxRibbonGroupSeparatorInfo& Info) = 0;
  virtual void ClearSeparators() = 0;
  virtual TSize GetContentSize() const = 0;
  virtual Integer ItemViewInfoCount() const = 0;
  // Nil for an index without a view info.
  virtual IdxBarItemControlViewInfo* ItemViewInfoAt(Integer Index) const = 0;
  virtual Integer GetGroupCaptionWidth() const = 0;
  // The separator width and the content's left and right offsets.
  virtual void GetSeparatorMetrics(Integer& Width, Integer& LeftOffset, Integer& RightOffset) const = 0;
  virtual Integer CountSeparators() const = 0;
  virtual bool GetSeparatorInfo(Integer Index, TdxRibbonGroupSeparatorInfo& Info) const = 0;
  virtual void SetContentSize(const TSize& Size) = 0;
  virtual void SetSeparatorInfo(Integer Index, const TdxRibbonGroupSeparatorInfo& Info) = 0;
};

class IdxRibbonGroupLayoutCalculator {
public:
  virtual ~IdxRibbonGroupLayoutCalculator() = default;
  virtual void PrepareItems(IdxRibbonGroupViewInfo* Group) = 0;
  virtual void PlaceItems(IdxRibbonGroupViewInfo* Group) = 0;
  virtual bool CollapseMultiColumnItem(IdxRibbonGroupViewInfo* Group) = 0;
  virtual bool ReduceMultiColumnItem(IdxRibbonGroupViewInfo* Group) = 0;
  // Stage 1 turns large items small where the small ones' columns have room; stages 2 and 3 take
  // items of one column to view level 2 or 3 where that narrows the column.
  virtual bool ReduceRows(IdxRibbonGroupViewInfo* Group, Integer Stage) = 0;
  virtual void PrepareReduction(IdxRibbonGroupViewInfo* Group) = 0;
};

class TdxRibbonGroupLayoutCalculator : public TObject, public IdxRibbonGroupLayoutCalculator {
public:
  // One full-height item and the one-row units beside it up to the neighbouring records.
  struct TReductionRecord {
    Integer ItemIndex = 0;
    Integer SmallBefore = 0;
    Integer SmallAfter = 0;
  };
  using TReductionSequence = std::vector<TReductionRecord>;

  TdxRibbonGroupLayoutCalculator(Integer ARowHeight, Integer ARowCount);

  void PrepareItems(IdxRibbonGroupViewInfo* Group) override;
  void PlaceItems(IdxRibbonGroupViewInfo* Group) override;
  bool CollapseMultiColumnItem(IdxRibbonGroupViewInfo* Group) override;
  bool ReduceMultiColumnItem(IdxRibbonGroupViewInfo* Group) override;
  bool ReduceRows(IdxRibbonGroupViewInfo* Group, Integer Stage) override;
  void PrepareReduction(IdxRibbonGroupViewInfo* Group) override;

  Integer RowHeight() const { return FRowHeight; }
  Integer RowCount() const { return FRowCount; }
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  Integer ItemColumn(Integer Index) const { return FItemColumns[Index]; }
  const std::vector<TReductionSequence>& Sequences() const { return FSequences; }
  Integer LastSequence() const { return FLastSequence; }
  Integer OneRowReduceIndex() const { return FOneRowReduceIndex; }

private:
  IdxBarItemControlViewInfo* Item(Integer I) const { return FItems[I]; }
  bool IsMultiColumn(Integer I) const;
  bool IsFullHeight(Integer I) const;
  bool IsAlwaysLarge(Integer I) const;
  bool StartsColumn(Integer I) const;
  bool InRowRun(Integer I) const;
  Integer RowRunEnd(Integer I) const;
  Integer ItemWidth(Integer I) const;
  Integer ContentHeight() const { return FRowCount * FRowHeight; }
  Integer SeparatorWidth() const;

  void PlaceRows(Integer First, Integer Last);
  void PlaceFullHeightItem(Integer I);
  void AddSeparatorBefore(Integer I);
  void StartColumnAfter(Integer K);
  void FinishColumnOf(Integer K);
  void AlignColumn(Integer First, Integer Last, Integer Width);
  void DistributeRows(Integer First, Integer Last);
  void ShiftItem(Integer I, Integer Delta);

  TReductionSequence BuildSequence(Integer& P) const;
  bool RecordFits(const TReductionRecord& R) const;
  bool ReduceToNextLevel(Integer I);
  bool TryReduceSequence(TReductionSequence& Sequence);
  bool ReduceOneRow(TdxBarItemViewLevel Target);

  Integer FRowHeight, FRowCount;
  IdxRibbonGroupViewInfo* FGroup = nullptr;
  std::vector<IdxBarItemControlViewInfo*> FItems;
  std::vector<Integer> FItemColumns, FItemSeparators;
  Integer FColumnIndex = -1, FX = 0;
  std::vector<TReductionSequence> FSequences;
  Integer FLastSequence = -1, FOneRowReduceIndex = -1;
};
