// The popups that show ribbon groups away from their place: the groups of a minimized ribbon's tab
// under (or above) the tab row.
#pragma once

#include "cxContainer.h"
#include "dxRibbon.h"

class TdxBarShadow;

// While the ribbon is minimized a click on a tab header shows that tab's groups here. The window
// borrows the ribbon's groups site while it is open and gives it back when it closes.
class TdxRibbonTabGroupsPopupWindow : public TcxCustomPopupWindow {
  VC_DECLARE_CLASS(TdxRibbonTabGroupsPopupWindow, TcxCustomPopupWindow)
public:
  explicit TdxRibbonTabGroupsPopupWindow(TdxCustomRibbon* ARibbon);
  ~TdxRibbonTabGroupsPopupWindow() override;

  void ComputePopupPosition(TPoint& P) override;
  void FitToChildControls() override;
  void DoShowing() override;
  void DoClosed() override;
  // A left press on the active tab's header is the ribbon's: it closes the popup without the
  // ribbon opening it again. Any other press in the ribbon or its form closes it; a press in
  // another window asks the ribbon's OnHideMinimizedByClick.
  bool SwallowsClosingClick(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) override;

  // Screen coordinates: under the tab row, or above it when the work area ends too soon.
  void GetPopupBounds(TRect& R);
  void ShowGroups();
  void RouteNavigationKey(Word Key);
  TcxControl* Site() const;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  TdxBarShadow* Shadow() const { return FShadow.get(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Paint() override {}

private:
  void WMNCPaint(TMessage& Message);
  TdxCustomRibbon* FRibbon;
  std::unique_ptr<TdxBarShadow> FShadow;
  bool FShown = false;
};
