// The popups that show ribbon groups away from their place: the groups of a minimized ribbon's tab
// under (or above) the tab row.
#pragma once

#include "cxContainer.h"
#include "dxRibbon.h"
#include "dxRibbonGroups.h"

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
  // ribbon opening it again.
  bool SwallowsClosingClick(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) override;
  // Any press in the ribbon or its form closes it; a press in another window asks the ribbon's
  // OnHideMinimizedByClick, and the popup stays open when that disallows it.
  bool KeepsOpenOnMouseAt(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) override;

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

// A group's items at full size in a popup of their own: a collapsed group's drop-down, and the
// drop-down of a group button on the quick access toolbar. The popup shows copies of the group's
// links and lives only while it is open.
class TdxRibbonCollapsedGroupPopupBarControl : public TdxRibbonGroupBarControl {
  VC_DECLARE_CLASS(TdxRibbonCollapsedGroupPopupBarControl, TdxRibbonGroupBarControl)
public:
  // AOpener is the bar control it opens from, ASourceBar the group's toolbar.
  TdxRibbonCollapsedGroupPopupBarControl(TCustomdxBarControl* AOpener, TdxBar* ASourceBar);
  ~TdxRibbonCollapsedGroupPopupBarControl() override;

  TdxCustomRibbon* Ribbon() const override;
  TCustomdxBarControl* Opener() const { return FOpener; }
  bool IsTemporaryBar() const override { return true; }
  bool IsPopupLike() const override { return true; }
  bool CanBeActive() const override { return true; }
  bool CanDragBar() const override { return false; }
  bool IsOwnerWindow(HWND Wnd) const override;
  // A press on the collapsed group it drops from closes it, without opening it again.
  void HookedMessage(UINT Msg, HWND Wnd, TPoint ScreenPoint) override;
  // Laid out on its own, never collapsed.
  void LayoutChanged() override;
  // The group laid out at full size; the window is made first.
  TSize PopupSize() override;
  // The opener's window rectangle on the screen.
  TRect PopupOwnerRect() const;
  using TdxRibbonGroupBarControl::ShowAsPopup;
  // Shows the popup with its top-left at the point and takes the keyboard's part.
  virtual void ShowAsPopup(TPoint APoint, bool AByMouse);
  // Shows the popup with its top-left at the point, on its first item when asked.
  void ShowAt(TPoint APoint, bool ASelectFirst);

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoCloseBar() override;

private:
  // The base takes the source bar's links for a moment: under the manager's lock, and given back
  // to the window that showed them.
  struct TSourceState {
    TdxBarManager* Manager;
    TCustomdxBarControl* LinksWindow;
  };
  static TSourceState LockSource(TCustomdxBarControl* AOpener, TdxBar* ASourceBar);
  TdxRibbonCollapsedGroupPopupBarControl(TCustomdxBarControl* AOpener, TdxBar* ASourceBar, TSourceState ASource);
  TCustomdxBarControl* FOpener;
  std::unique_ptr<TdxBarItemLinks> FPopupLinks;
};
