// The page control of the common controls: pages behind tabs, some tabs hidden. Apart from the
// rest of the common controls so that units whose names clash with theirs can use it.
#pragma once

#include "Controls.h"

#include <vector>

// ---- page control -------------------------------------------------------------------------------

class TPageControl;

// One page of a page control: a plain area shown while it is the active page. A page whose tab
// is hidden keeps its place among the pages and can still be made active from code.
class TTabSheet : public TWinControl {
  VC_DECLARE_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  Integer PageIndex() const;
  // The place of its tab among the shown tabs; -1 while hidden.
  Integer TabIndex() const;

protected:
  void Dispatch(TMessage& Message) override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

// Pages behind a row of tabs along the top; a click on a tab shows its page.
class TPageControl : public TCustomControl {
  VC_DECLARE_CLASS(TPageControl, TCustomControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Value);
  Integer ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(Integer Value) { SetActivePage(Pages(Value)); }
  // The rectangle of a shown tab (by its place among the shown tabs); empty when there is none.
  TRect TabRect(Integer TabIndex);
  // The page whose tab lies under a client point; null when none.
  TTabSheet* PageAt(Integer X, Integer Y);
  Integer TabHeight();
  void AdjustClientRect(TRect& Rect) override;
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The active tab's focus rectangle comes and goes with the focus.
  void Dispatch(TMessage& Message) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void TabsChanged();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TNotifyEvent FOnChange;
};
