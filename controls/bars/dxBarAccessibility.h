// The accessibility objects of bar parts (dock sites, toolbars, their marks and caption buttons,
// menus and item controls) and the keyboard navigation that walks them: Alt and F10 select a
// part, Tab and the arrows move the selection, and key tips show letters over the parts that the
// user types to run them.
#pragma once

#include "cxAccessibility.h"
#include "dxBar.h"

#include <functional>
#include <memory>
#include <vector>

class TdxBarAccessibilityHelper;
class TdxBarCaptionButton;
class TdxBarCaptionButtons;
class TcxTimer;

// Directions of keyboard navigation between parts.
constexpr Integer navLeft = 0, navUp = 1, navRight = 2, navDown = 3;

// What keyboard navigation asks of a bar part.
class IdxBarAccessibilityHelper : public virtual IInterface {
public:
  virtual TcxAccessibilityHelper* AsHelper() = 0;
  virtual void OwnerObjectGone() = 0;
  virtual bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) = 0;
  virtual bool AllowsChildNavigation(Word Key) = 0;
  virtual TdxBarAccessibilityHelper* AsBarHelper() = 0;
  virtual TdxBarManager* OwnerBarManager() = 0;
  virtual TdxBarAccessibilityHelper* DefaultNavigationObject() = 0;
  virtual TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) = 0;
  virtual TdxBarAccessibilityHelper* NavigationRoot() = 0;
  virtual bool ProcessNavigationKey(Word& Key) = 0;
  virtual bool WantsNavigationKey(Word Key) = 0;
  virtual bool IsNavigationSelected() = 0;
  virtual TdxBarAccessibilityHelper* NextInOrder(bool AForward) = 0;
  virtual void MakeSelected(bool AFocus) = 0;
  virtual void DropSelection(TdxBarAccessibilityHelper* ANewObject) = 0;
};

using TdxBarAccessibilityHelperRef = TIntfPtr<IdxBarAccessibilityHelper>;
using TdxBarKeyTipDataList = std::vector<std::unique_ptr<TdxBarKeyTipData>>;

// The common base: the navigation tree over the accessibility tree, and the key tips.
class TdxBarAccessibilityHelper : public TcxAccessibilityHelper, public IdxBarAccessibilityHelper {
public:
  using TcxAccessibilityHelper::TcxAccessibilityHelper;

  // IdxBarAccessibilityHelper
  TcxAccessibilityHelper* AsHelper() override { return this; }
  void OwnerObjectGone() override;
  bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) override;
  bool AllowsChildNavigation(Word Key) override {
    (void)Key;
    return true;
  }
  TdxBarAccessibilityHelper* AsBarHelper() override { return this; }
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* DefaultNavigationObject() override;
  TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) override;
  TdxBarAccessibilityHelper* NavigationRoot() override;
  bool ProcessNavigationKey(Word& Key) override {
    (void)Key;
    return false;
  }
  bool WantsNavigationKey(Word Key) override {
    (void)Key;
    return false;
  }
  bool IsNavigationSelected() override;
  TdxBarAccessibilityHelper* NextInOrder(bool AForward) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;

  virtual String OwnKeyTip();
  virtual String DefaultKeyTip();
  // Its own key tip when it has one, else the default; at most 3 characters.
  virtual String KeyTipText();
  virtual std::unique_ptr<TdxBarKeyTipData> CreateKeyTipData();
  virtual void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo);
  virtual void AddOwnKeyTip(TdxBarKeyTipDataList& AList);
  virtual void CollectChildKeyTips(TdxBarKeyTipDataList& AList);
  virtual TdxBarAccessibilityHelper* KeyTipParentHelper();
  virtual bool ShowsKeyTip() { return IsSelectableChild(); }
  virtual void KeyTipAction() {}
  // One key-tip level up: the container above that shows key tips, else navigation ends.
  virtual void EscapeKeyTipLevel();
  virtual TdxBarAccessibilityHelper* NavChild(Integer AIndex) { return GetBarChild(AIndex); }
  virtual Integer NavChildCount() { return ChildObjectCount(); }
  virtual Integer NavIndexOf(TdxBarAccessibilityHelper* AHelper) { return IndexOfChild(AHelper); }

  TdxBarAccessibilityHelper* FindFirstSelectable();
  TdxBarAccessibilityHelper* GetBarChild(Integer AIndex);
  TdxBarAccessibilityHelper* GetBarParent();
  // Adds to AList every visible selectable part under ANode (ANode included) that lies in the
  // direction from AReference; ACurrent and its subtree are left out.
  void CollectDirectionCandidates(TdxBarAccessibilityHelper* ACurrent, TdxBarAccessibilityHelper* ANode,
                                  std::vector<TdxBarAccessibilityHelper*>& AList, bool ARequireOverlap,
                                  Integer ADirection, const TRect& AReference);
  // The key tips of the selectable parts below, made unique.
  void GatherKeyTips(TdxBarKeyTipDataList& AList);
  TRect Bounds() {
    TRect r{};
    ScreenBounds(0, r);
    return r;
  }
};

// Window-backed parts answer their window, bounds and visibility alike.
class TdxBarWindowAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
  HWND OwnerWindowHandle() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;

protected:
  virtual TWinControl* OwnerWinControl() = 0;
};

class TdxDockControlAccessibilityHelper : public TdxBarWindowAccessibilityHelper {
public:
  explicit TdxDockControlAccessibilityHelper(TdxDockControl* AOwner);
  TdxDockControl* DockControl();
  TdxBarManager* OwnerBarManager() override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;

protected:
  TWinControl* OwnerWinControl() override;
};

class TdxBarItemControlAccessibilityHelper;

class TCustomdxBarControlAccessibilityHelper : public TdxBarWindowAccessibilityHelper {
public:
  explicit TCustomdxBarControlAccessibilityHelper(TCustomdxBarControl* AOwner);
  bool AllowsChildNavigation(Word Key) override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;

  // Hidden parts delegate their key tips to the bar that shows them (the ribbon's groups).
  virtual TCustomdxBarControlAccessibilityHelper* KeyTipActionHelper();
  virtual TCustomdxBarControl* BarControl();
  virtual void ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint, Byte& AVertAlign,
                                  Byte& AHorzAlign);
  virtual TdxBarAccessibilityHelper* ItemNeighbour(TdxBarItemControl* AControl, Integer ADirection);
  virtual bool ChildrenHidden() { return false; }
  virtual void ReleaseItemSelection();

protected:
  TWinControl* OwnerWinControl() override;
  // The helpers of the laid-out item controls, in view-info order.
  Integer ItemCount();
  TdxBarItemControlAccessibilityHelper* ItemHelper(Integer AIndex);
};

class TdxBarControlAccessibilityHelper : public TCustomdxBarControlAccessibilityHelper {
public:
  explicit TdxBarControlAccessibilityHelper(TdxBarControl* AOwner);
  TdxBarControl* Toolbar();
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* DefaultNavigationObject() override { return this; }
  bool ProcessNavigationKey(Word& Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  TdxBarAccessibilityHelper* ItemNeighbour(TdxBarItemControl* AControl, Integer ADirection) override;
  // Where the key tip of a caption button lies across the caption; the ribbon's groups answer.
  virtual void CaptionButtonKeyTipPosition(TdxBarCaptionButton* AButton, Integer& Y, Byte& AVertAlign);
};

class TdxBarControlMarkAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxBarControlMarkAccessibilityHelper(TdxBarControl* AOwner);
  TdxBarControl* Toolbar();
  TdxBarManager* OwnerBarManager() override;
  bool ProcessNavigationKey(Word& Key) override;
  bool WantsNavigationKey(Word Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  HWND OwnerWindowHandle() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  bool IsSelectableChild() override { return IsVisibleByState(); }
  Integer StateFlags(Integer AIndex) override;
  String OwnKeyTip() override { return String(); }
  String DefaultKeyTip() override { return String(); }
};

class TdxBarCaptionButtonsAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxBarCaptionButtonsAccessibilityHelper(TdxBarCaptionButtons* AOwner);
  TdxBarCaptionButtons* Buttons();
  TdxBarManager* OwnerBarManager() override;
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  HWND OwnerWindowHandle() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  Integer StateFlags(Integer AIndex) override;
  void RefreshButtonStates();
};

class TdxBarCaptionButtonAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxBarCaptionButtonAccessibilityHelper(TdxBarCaptionButton* AOwner);
  TdxBarCaptionButton* Button();
  TdxBarManager* OwnerBarManager() override;
  bool ProcessNavigationKey(Word& Key) override;
  bool WantsNavigationKey(Word Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  HWND OwnerWindowHandle() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  bool IsSelectableChild() override { return IsVisibleByState(); }
  Integer StateFlags(Integer AIndex) override;
  String OwnKeyTip() override;
  String DefaultKeyTip() override { return "Y"; }
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  void KeyTipAction() override;
};

class TdxBarSubMenuControlAccessibilityHelper : public TCustomdxBarControlAccessibilityHelper {
public:
  explicit TdxBarSubMenuControlAccessibilityHelper(TdxBarSubMenuControl* AOwner);
  TdxBarSubMenuControl* SubMenu();
  TdxBarManager* OwnerBarManager() override;
  bool ProcessNavigationKey(Word& Key) override;
  TdxBarAccessibilityHelper* KeyTipParentHelper() override;
  bool ShowsKeyTip() override { return true; }
  void EscapeKeyTipLevel() override;
  void ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint, Byte& AVertAlign,
                          Byte& AHorzAlign) override;
  void ReleaseItemSelection() override;
  virtual TdxBarItemLink* AdjacentLink(TdxBarItemLink* ALink, bool AForward);
  virtual void MoveHorizontally(bool ALeft);
  virtual void MoveVertically(bool AUp, bool AFocus);
};

class TdxBarItemControlAccessibilityHelper : public TdxBarAccessibilityHelper {
public:
  explicit TdxBarItemControlAccessibilityHelper(TdxBarItemControl* AOwner);
  TdxBarItemControl* ItemControl();
  TdxBarManager* OwnerBarManager() override;
  TdxBarAccessibilityHelper* GetNeighbourInDirection(Integer ADirection) override;
  bool ProcessNavigationKey(Word& Key) override;
  void MakeSelected(bool AFocus) override;
  void DropSelection(TdxBarAccessibilityHelper* ANewObject) override;
  HWND OwnerWindowHandle() override;
  TcxAccessibilityHelper* ParentAccessibility() override;
  void ScreenBounds(Integer AIndex, TRect& R) override;
  bool IsSelectableChild() override;
  Integer StateFlags(Integer AIndex) override;
  String OwnKeyTip() override;
  String DefaultKeyTip() override;
  void GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) override;
  virtual bool DelegatesKeyTipAction() { return false; }

protected:
  TCustomdxBarControlAccessibilityHelper* ParentBarHelper();
};

class TdxBarButtonLikeControlAccessibilityHelper : public TdxBarItemControlAccessibilityHelper {
public:
  using TdxBarItemControlAccessibilityHelper::TdxBarItemControlAccessibilityHelper;
  void KeyTipAction() override;
  bool DelegatesKeyTipAction() override { return OpensDropDownFromKeyTip(); }
  virtual void ExecuteFromKeyTip();
  virtual bool OpensDropDownFromKeyTip() { return false; }
  // Opens the part's menu; whether it dropped down.
  virtual bool DropDownFromKeyTip() { throw Exception(""); }
};

class TdxBarButtonControlAccessibilityHelper : public TdxBarButtonLikeControlAccessibilityHelper {
public:
  using TdxBarButtonLikeControlAccessibilityHelper::TdxBarButtonLikeControlAccessibilityHelper;
  bool OpensDropDownFromKeyTip() override;
  bool DropDownFromKeyTip() override;
};

// A part that opens its menu from its key tip (a sub-item).
class TdxBarSubItemControlAccessibilityHelper : public TdxBarButtonLikeControlAccessibilityHelper {
public:
  using TdxBarButtonLikeControlAccessibilityHelper::TdxBarButtonLikeControlAccessibilityHelper;
  bool OpensDropDownFromKeyTip() override { return true; }
  bool DropDownFromKeyTip() override;
};

// A part that edits in place: its key tip gives it the focus.
class TdxBarWinControlAccessibilityHelper : public TdxBarItemControlAccessibilityHelper {
public:
  using TdxBarItemControlAccessibilityHelper::TdxBarItemControlAccessibilityHelper;
  void KeyTipAction() override;
  bool DelegatesKeyTipAction() override { return true; }
};

// ---------------------------------------------------------------------------------------------
// Keyboard navigation

class TdxBarNavigationController : public TObject {
public:
  TdxBarNavigationController();
  ~TdxBarNavigationController() override;

  // The key entry point (a virtual-key code); null objects mean the current ones.
  void HandleKey(Word Key, TdxBarAccessibilityHelper* AParentObject = nullptr,
                 TdxBarAccessibilityHelper* ASelectedObject = nullptr);
  bool WantsKey(Word Key);
  bool IsMenuKey(Word Key);
  static bool IsArrowOrTab(Word Key);
  static bool IsKeyTipChar(Word Key);

  void EnterKeyboardNavigation(TdxBarAccessibilityHelper* ARoot);
  void LeaveKeyboardNavigation();
  void ChangeSelectedObject(bool AFocus, TdxBarAccessibilityHelper* ANewObject,
                            TdxBarAccessibilityHelper* AOldObject = nullptr);
  void SetKeyTipContainer(TdxBarAccessibilityHelper* AContainer, const String& AFilter);
  void BeginKeyTipDelay(TdxBarAccessibilityHelper* ARoot);
  void EndKeyTipDelay(bool AShowKeyTips);
  void CancelKeyTips();
  // A root waits for its key tips (the menu key is down, or went down and its 500 ms passed).
  bool KeyTipDelayRunning() const { return static_cast<bool>(FPendingKeyTipRoot); }
  bool KeyTipsShown() const { return static_cast<bool>(FShownKeyTipsOwner); }
  void ForgetObject(TdxBarAccessibilityHelper* AObject);
  void EscapeKeyTips();

  TdxBarAccessibilityHelper* CurrentObject();
  TdxBarAccessibilityHelper* CurrentParent();
  TCustomdxBarControl* NavigationBar();
  bool IsKeyboardNavigationBar(TCustomdxBarControl* ABarControl);
  void ClearNavigationFlag() { FKeyboardNavigating = false; }
  // A mouse press ends navigation and any key tips.
  void MousePressed();
  // Whether the window navigation works in takes keys: not while a modal window has it disabled.
  bool WindowTakesKeys();

  bool KeyboardNavigating() const { return FKeyboardNavigating; }
  TdxBarAccessibilityHelper* NavObject() const;
  TdxBarAccessibilityHelper* NavObjectParent() const;
  void SetNavObject(TdxBarAccessibilityHelper* AObject, TdxBarAccessibilityHelper* AParent);
  TdxBarAccessibilityHelper* ShownKeyTipsOwner() const;
  const String& KeyTipFilter() const { return FKeyTipFilter; }
  const TdxBarKeyTipDataList& ShownKeyTips() const { return FShownKeyTips; }
  bool InKeyHandling() const { return FInKeyHandling; }

private:
  void FilterShownKeyTips();
  void HideShownKeyTips();
  bool MatchKeyTips(Word Key, bool& AAnyMatch, TdxBarKeyTipData*& AExactTip);
  void TypeKeyTipChar(Word Key);
  void DeselectCurrentObject();
  void KeyTipDelayTimerFired(TObject* Sender);
  void StopKeyTipDelayTimer();
  // The typed character of a key, upper-cased; empty when it types none.
  static String KeyTipChar(Word Key);

  TdxBarAccessibilityHelperRef FNavObject, FNavObjectParent, FPendingKeyTipRoot, FShownKeyTipsOwner;
  IdxBarKeyTipWindowsManager* FShownKeyTipsManager = nullptr;
  std::unique_ptr<TcxTimer> FKeyTipDelayTimer;
  String FKeyTipFilter;
  TdxBarKeyTipDataList FShownKeyTips;
  // Key tips gathered from a pending root for one match.
  TdxBarKeyTipDataList FMatchKeyTips;
  bool FKeyboardNavigating = false;
  bool FInKeyHandling = false;
};

// ---------------------------------------------------------------------------------------------
// Routines

IdxBarAccessibilityHelper* QueryBarAccessibilityHelper(TObject* AObject);
// Tells the helper its owner is gone and lets go of it.
void DetachBarAccessibilityHelper(TdxBarAccessibilityHelper*& AHelper);
// The navigation root of a window: the provider's answer (the ribbon's), else the main menu
// bar window's helper of the window's bar manager.
using TdxBarRootAccessibilityProvider = std::function<TdxBarAccessibilityHelper*(HWND)>;
void SetBarRootAccessibilityProvider(TdxBarRootAccessibilityProvider AProvider);
TdxBarAccessibilityHelper* GetRootBarAccessibilityHelper(HWND Wnd);
// The nearest helper above AHelper (through the key-tip parents) that shows key tips.
TdxBarAccessibilityHelper* FindKeyTipContainerParent(TdxBarAccessibilityHelper* AHelper);
void EscapeKeyTipContainer(TdxBarAccessibilityHelper* AHelper);
// At most Count characters of a UTF-8 text (key tips are cut with it).
String dxBarFirstChars(const String& S, size_t Count);
// The candidate nearest to ACurrent in the direction (never one lying partly behind it); left
// and right wrap to the far side of the row with AWrap.
TdxBarAccessibilityHelper* FindNearestHelperInDirection(TdxBarAccessibilityHelper* ACurrent,
                                                        const std::vector<TdxBarAccessibilityHelper*>& ACandidates,
                                                        Integer ADirection, bool AWrap);
// Key tips equal to each other get numbers; one that begins another gets a 1.
void MakeKeyTipsUnique(TdxBarKeyTipDataList& AList);
void CreateBarNavigationController();
void DestroyBarNavigationController();
