// The ribbon's parts in keyboard navigation and key tips: the ribbon with its quick access
// toolbar, tabs and application button; each tab with its groups; the groups with their items.
#pragma once

#include "dxBarAccessibility.h"
#include "dxRibbon.h"

class TdxRibbonGroupBarControl;
class TdxRibbonGroupsDockControl;
class TdxRibbonKeyTipWindows;
class TdxRibbonQuickAccessBarControl;

// The root: children the quick access toolbar, the tabs and (when it is shown) the application
// button; navigation walks the tabs first. It offers the ribbon's key-tip windows manager.
class TdxRibbonAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxRibbonAccessibilityHelper(TdxCustomRibbon* ARibbon);
  ~TdxRibbonAccessibilityHelper() override;
  TdxCustomRibbon* Ribbon();

  bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) override;
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* DefaultNavigationObject() override;
  bool ShowsKeyTip() override { return true; }
  TdxBarAccessibilityHelper* NavChild(Integer AIndex) override;
  Integer NavChildCount() override { return ChildObjectCount(); }
  Integer NavIndexOf(TdxBarAccessibilityHelper* AHelper) override;

  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  HWND OwnerWindowHandle() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;

  // The manager made on the first request and kept.
  TdxRibbonKeyTipWindows* KeyTipWindows();

private:
  TdxBarAccessibilityHelper* QuickAccessHelper();
  std::unique_ptr<TdxRibbonKeyTipWindows> FKeyTipWindows;
};

// The tab row: every tab a child; navigation goes to the active tab while the groups show,
// else to the first selectable tab.
class TdxRibbonTabCollectionAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxRibbonTabCollectionAccessibilityHelper(TdxRibbonTabCollection* ATabs);
  TdxRibbonTabCollection* Tabs();
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* NavChild(Integer AIndex) override;
  Integer NavChildCount() override;
  Integer NavIndexOf(TdxBarAccessibilityHelper* AHelper) override;
  void CollectChildKeyTips(TdxBarKeyTipDataList& AList) override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  HWND OwnerWindowHandle() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;
  // The selectable tab after (or before) the tab; none past either end.
  TdxBarAccessibilityHelper* AdjacentTab(TdxRibbonTab* ATab, bool AForward);
};

class TdxRibbonTabAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxRibbonTabAccessibilityHelper(TdxRibbonTab* ATab);
  TdxRibbonTab* Tab();
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) override;
  // Enter and Space on a tab of a minimized ribbon open its groups; Escape is always the tab's.
  bool WantsNavigationKey(Word Key) override;
  bool ProcessNavigationKey(Word& Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  String OwnKeyTip() override;
  String DefaultKeyTip() override { return "Y"; }
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  void KeyTipAction() override;
  void EscapeKeyTipLevel() override;
  // The groups it dropped down closed; Escape from them brings the keyboard back to the tab.
  void GroupsPopupClosed(bool AByEscape);
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  HWND OwnerWindowHandle() override;
  bool IsSelectableChild() override { return IsVisibleByState(); }
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;

private:
  // While the groups are hidden: the tab becomes active and shows its groups in the popup.
  void OpenGroups();
  TdxBarAccessibilityHelper* GroupsHelper();
};

class TdxRibbonApplicationButtonAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxRibbonApplicationButtonAccessibilityHelper(TdxRibbonApplicationButton* AButton);
  TdxRibbonApplicationButton* Button();
  TdxCustomRibbon* Ribbon();
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) override;
  // Space and Down open the menu when the button has one.
  bool WantsNavigationKey(Word Key) override;
  bool ProcessNavigationKey(Word& Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  String OwnKeyTip() override;
  String DefaultKeyTip() override { return "F"; }
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  void KeyTipAction() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  HWND OwnerWindowHandle() override;
  bool IsSelectableChild() override { return IsVisibleByState(); }
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;
};

class TdxRibbonGroupsDockControlAccessibilityHelper : public TdxDockControlAccessibilityHelper {
public:
  explicit TdxRibbonGroupsDockControlAccessibilityHelper(TdxRibbonGroupsDockControl* AOwner);
  TdxRibbonGroupsDockControl* GroupsDockControl();
  bool ShowsKeyTip() override { return true; }
  TdxBarAccessibilityHelper* KeyTipParentHelper() override;
  bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) override;
  void EscapeKeyTipLevel() override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  Integer StateFlags(Integer AIndex) override;
};

// A group: its own key tip ("Z" and its caption's first character unless its toolbar names one),
// its items' key tips on its row base lines; a collapsed group is selectable as a whole.
class TdxRibbonGroupBarControlAccessibilityHelper : public TdxBarControlAccessibilityHelper {
public:
  explicit TdxRibbonGroupBarControlAccessibilityHelper(TdxRibbonGroupBarControl* AOwner);
  TdxRibbonGroupBarControl* Group();
  // A group shown as a popup closes on Escape, leaving its key tips for those of the bar it
  // opened from.
  bool AllowsChildNavigation(Word Key) override;
  void EscapeKeyTipLevel() override;
  bool IsSelectableChild() override;
  // The arrows walk the whole tab, not one group: the nearest part of any of its groups in the
  // direction (left and right come round at the ends); up past the groups is the tab.
  TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) override;
  TdxBarAccessibilityHelper* ItemNeighbour(TdxBarItemControl* AControl, Integer ADirection) override;
  bool WantsNavigationKey(Word Key) override;
  bool ProcessNavigationKey(Word& Key) override;
  void MakeSelected(bool AFocus) override;
  String OwnKeyTip() override;
  String DefaultKeyTip() override;
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  void KeyTipAction() override;
  void CollectChildKeyTips(TdxBarKeyTipDataList& AList) override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  TCustomdxBarControlAccessibilityHelper* KeyTipActionHelper() override { return this; }
  void ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint, Byte& AVertAlign,
                          Byte& AHorzAlign) override;
  void CaptionButtonKeyTipPosition(TdxBarCaptionButton* AButton, Integer& Y, Byte& AVertAlign) override;

private:
  // The neighbour of ACurrent (this group or one of its parts) among the tab's groups; null when
  // the group is a popup's, which keeps the keyboard among its own parts.
  TdxBarAccessibilityHelper* NeighbourInGroups(TdxBarAccessibilityHelper* ACurrent, Integer ADirection, bool& AFound);
};

// The quick access toolbar's mark: key tip "00" (none in the overflow popup) at its centre; its
// key tip opens the popup, whose key tips come next.
class TdxRibbonQuickAccessBarControlMarkAccessibilityHelper : public TdxBarControlMarkAccessibilityHelper {
public:
  using TdxBarControlMarkAccessibilityHelper::TdxBarControlMarkAccessibilityHelper;
  String OwnKeyTip() override;
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  void KeyTipAction() override;
  // Enter and Space open the popup (or, when everything fits, the customize menu) from the mark.
  bool ProcessNavigationKey(Word& Key) override;
};

// The quick access toolbar: its items numbered by position, the mark last.
class TdxRibbonQuickAccessBarControlAccessibilityHelper : public TdxBarControlAccessibilityHelper {
public:
  explicit TdxRibbonQuickAccessBarControlAccessibilityHelper(TdxRibbonQuickAccessBarControl* AOwner);
  TdxRibbonQuickAccessBarControl* QuickAccessBar();
  // The item controls, then the mark while the bar shows one.
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  void CollectChildKeyTips(TdxBarKeyTipDataList& AList) override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  // Leaving the overflow popup's key tips closes the popup and shows the toolbar's again.
  void EscapeKeyTipLevel() override;
};
