// Items whose content is a list of further links: the sub-item opening a sub-menu of its own
// links, and the containers listing links or strings (one button per string) into a sub-menu;
// and their item controls.
#pragma once

#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarItemControl.h"

using TdxBarPaintSubMenuBarEvent = Event<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;

class TCustomdxBarSubItem : public TdxBarItem, public IdxBarLinksOwner {
  VC_DECLARE_CLASS(TCustomdxBarSubItem, TdxBarItem)
public:
  explicit TCustomdxBarSubItem(TComponent* AOwner);
  ~TCustomdxBarSubItem() override;
  void Loaded() override;

  TComponent* LinksOwnerComponent() override { return this; }
  TdxBarItemLinks* OwnedItemLinks() override { return FItemLinks.get(); }
  bool CanContainItem(TdxBarItem* AItem, String& ErrorText) override { return CanAddItem(AItem, ErrorText); }
  // A place in a sub-menu is needed; an item whose links lead back here is refused with "You
  // cannot create recursive menus".
  bool CanAddItem(TdxBarItem* AItem, String& ErrorText);

  bool IsClickable() const override { return false; }
  TdxBarItemLinks* ItemLinks() const override { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* Value);
  void BarManagerAssigned() override;

  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = std::max<Integer>(Value, 0); }
  bool Detachable() const { return FDetachable; }
  void SetDetachable(bool Value) { FDetachable = Value; }
  // The index of the bar the sub-menu detaches into; an index out of the manager's bars is -1.
  // The bar itself is kept, so it stays the same when bars before it go, and is forgotten when
  // it goes.
  Integer DetachingBar() const;
  void SetDetachingBar(Integer Value);
  TdxBar* DetachingBarInstance() const { return FDetachingBar; }
  void BarNotification(TOperation Operation, TdxBar* ABar) override;
  bool LinksSilent() const { return FLinksSilent; }
  // The links of a menu the library makes for itself mark nothing changed.
  void SetLinksSilent(bool Value);

  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& V) { FOnCloseUp = V; }
  const TNotifyEvent& OnDetaching() const { return FOnDetaching; }
  void SetOnDetaching(const TNotifyEvent& V) { FOnDetaching = V; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return FOnPaintBar; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& V) { FOnPaintBar = V; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& V) { FOnPopup = V; }

  // A new sub-menu window for the links, owned by the manager of the item's active link.
  virtual TdxBarSubMenuControl* CreateSubMenuBarControl();
  TCustomdxBarControl* CreateBarControl() override { return CreateSubMenuBarControl(); }
  virtual void DoPaintBar(TCanvas* ACanvas, const TRect& R);
  virtual void CloseUp();
  virtual void Detaching();
  virtual void Popup();
  // Opens the sub-menu from the first link shown on a bar window.
  void ShowSubMenu(bool ByMouse);

  // The links in a layout section of their own, named after the item: what the user changed in
  // the menu while customizing comes back with the layout. An item without a name stores nothing.
  String LayoutSectionName(const String& Base) const { return Base + "SubItem_" + Name(); }
  void WriteLayout(TCustomIniFile* Ini, const String& Base, Integer StoringKind) override;
  void ReadLayout(TCustomIniFile* Ini, const String& Base) override;
  void ReadLayoutLinks(TCustomIniFile* Ini, const String& Base, Integer StoringKind) override;
  void ReadLayoutLinkValues(TCustomIniFile* Ini, const String& Base, Integer StoringKind) override;

protected:
  void ItemLinksChanged(TObject* Sender);

private:
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  Integer FBarSize = 0;
  bool FDetachable = false;
  TdxBar* FDetachingBar = nullptr;
  // Read before the manager's bars are: applied when loading ends.
  Integer FLoadedDetachingBar = -1;
  bool FLinksSilent = false;
  bool FReadingLayout = false;
  TNotifyEvent FOnCloseUp, FOnDetaching, FOnPopup;
  TdxBarPaintSubMenuBarEvent FOnPaintBar;
};

class TdxBarSubItem : public TCustomdxBarSubItem {
  VC_DECLARE_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
  explicit TdxBarSubItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  String DefaultCaption() const override;
  bool CanMergeWith(TdxBarItem* AItem) const override { return dynamic_cast<TdxBarSubItem*>(AItem) != nullptr; }

private:
  bool FAllowCustomizing = true;
};

// A sub-item whose links are listed where the container stands.
class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
  VC_DECLARE_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
  explicit TCustomdxBarContainerItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  ~TCustomdxBarContainerItem() override;
  bool HasContent() const override { return FOnGetData.Assigned(); }
  const TNotifyEvent& OnGetData() const { return FOnGetData; }
  void SetOnGetData(const TNotifyEvent& V) { FOnGetData = V; }

  // Lists the container's links into Links from Index on, for the link Link; with Fill the data
  // is asked for first (OnGetData).
  virtual void AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill);
  // Frees the links AddListedLinks put at Index.
  virtual void RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) { (void)Links, (void)Index; }
  virtual void ClearItemList() { FClearPending = false; }
  virtual bool ReplacesOwnLink() const { return true; }
  void ContentChanged(TObject* Sender = nullptr);
  void MarkItemListForClear() { FClearPending = true; }
  bool ClearPending() const { return FClearPending; }

private:
  bool FInGetData = false;
  bool FClearPending = false;
  TNotifyEvent FOnGetData;
};

class TdxBarContainerItem : public TCustomdxBarContainerItem {
  VC_DECLARE_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarContainerItem(TComponent* AOwner);
  bool HasContent() const override;
  bool CanMergeWith(TdxBarItem* AItem) const override {
    return dynamic_cast<TdxBarContainerItem*>(AItem) != nullptr;
  }
  void AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) override;
  void RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) override;
};

// One button per string of Items ("-" begins a group), numbered 1 to 9, then A, B, ...
class TdxBarListItem : public TCustomdxBarContainerItem {
  VC_DECLARE_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarListItem(TComponent* AOwner);
  ~TdxBarListItem() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value) { FItemIndex = Value; }
  bool ShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool Value) { FShowCheck = Value; }
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value) { FShowNumbers = Value; }
  // ItemIndex counted over the strings that are not "-"; setting past them gives the strings'
  // count, setting -1 (or with no strings) -1.
  Integer DataIndex() const;
  void SetDataIndex(Integer Value);
  bool HasContent() const override;
  void DirectClick() override;

  virtual String GetItemHint(const String& Text) const {
    (void)Text;
    return String();
  }
  virtual String GetDisplayText(const String& Text) const { return Text; }
  virtual String DisplayTextOf(Integer Index) const { return GetDisplayText(FItems->Strings(Index)); }

  void AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) override;
  void RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) override;
  void ClearItemList() override;
  // The buttons made for the strings, in order.
  Integer GeneratedCount() const { return static_cast<Integer>(FItemList.size()); }
  TdxBarButton* Generated(Integer Index) const { return FItemList[static_cast<size_t>(Index)]; }

protected:
  // A generated button freed by its owner leaves the list.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void EntryClick(TObject* Sender);
  // The strings the buttons were made from: other strings make them anew.
  std::vector<String> FGeneratedFrom;
  std::vector<TdxBarButton*> FItemList;
  TComponent* FGeneratedOwner = nullptr;

private:
  void FreeGenerated();
  Integer FItemIndex = -1;
  std::unique_ptr<TStringList> FItems;
  bool FShowCheck = false;
  bool FShowNumbers = true;
  // The links the last listing inserted, per list of links.
  std::vector<std::pair<TdxBarItemLinks*, Integer>> FInserted;
};

// ---------------------------------------------------------------------------------------------
// Controls

class TdxBarSubItemControl : public TdxBarButtonLikeControl {
public:
  using TdxBarButtonLikeControl::TdxBarButtonLikeControl;
  ~TdxBarSubItemControl() override;
  TCustomdxBarSubItem* SubItem() const;
  // Its key tip opens its menu and moves the key tips there.
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;

  bool ClickFiresItem() const override { return false; }
  bool ClickClosesBar() const override { return false; }
  bool IsDropDown() const override { return true; }
  bool OpensSubMenu() const override { return true; }
  bool IsDroppedDown() const override;
  bool CanOpenDropDown() const override;
  void ControlActivate(bool AtOnce) override;
  void ControlInactivate(bool AtOnce) override;
  void ControlEnter(bool ByMouse, Word Key) override;
  void OpenDropDown(bool ByMouse) override;
  bool IsDropDownKey(Word Key) const override;
  void CalcDrawParams(bool Full = true) override;
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  Byte CustomLevelViewStructure() override;
  // Room for the caption and, outside the main menu, for the drop arrow after it.
  Integer TextSpacing() const override;
  Integer TextPartWidth() override;
  void DoDropDown(bool ByMouse) override;
  void DropDownClosed(bool Flag) override;

  // The sub-menu window of the item's links (null when none).
  TdxBarSubMenuControl* SubMenuControl() const;
  // Its window is its manager's main menu bar.
  bool IsOnMainMenu() const override;
  TCustomdxBarControl* DropDownMenuControl() const override;
  TCustomdxBarControl* DropDownBarControl() const override { return DropDownMenuControl(); }
  // Only while selected: on a white button face in the flat looks while the menu is closed, else
  // where the painter says so.
  bool UsesSelectedTextColors() override;
  // The flat looks, except on a white button face.
  bool UsesFlatTextColors() override;
  virtual void CreateSubMenuControl();
  virtual void SubMenuPosition(TPoint& Point, Integer& OwnerWidth, Integer& OwnerHeight);
  virtual bool ActivationTogglesSubMenu() const { return true; }

protected:
  TdxBarSubMenuControl* FSubMenu = nullptr;
  void FreeSubMenu();
};

class TdxBarContainerItemControl : public TdxBarSubItemControl {
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  TCustomdxBarContainerItem* Container() const;
  void CreateSubMenuControl() override;
  bool OpensSubMenu() const override;
  bool IsSelected() const override;
  String CaptionText() const override;
  bool CanOpenDropDown() const override;
  void DrawContent(const TRect& R) override;
};

// A sub-menu that fills itself from a container and empties again as it closes.
class TContainerItemSubMenuControl : public TdxBarSubMenuControl {
public:
  TContainerItemSubMenuControl(TdxBarManager* AManager, TCustomdxBarContainerItem* AContainer);
  ~TContainerItemSubMenuControl() override;
  TCustomdxBarContainerItem* Container() const { return FContainer; }

private:
  TCustomdxBarContainerItem* FContainer;
};

extern const TdxBarItemControlClassRec TdxBarSubItemControlClass;
extern const TdxBarItemControlClassRec TdxBarContainerItemControlClass;

void InitializeDxBarSubItems();
