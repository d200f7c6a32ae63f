// The bar library's manager side: the bar manager a form carries, the components it holds by
// reference (items, groups), the item categories, the registry of item kinds and the list of
// live managers.
#pragma once

#include "Classes.h"
#include "Contnrs.h"
#include "Controls.h"
#include "Forms.h"
#include "Streaming.h"
#include "cxClasses.h"

#include <functional>
#include <memory>

class TdxBarManager;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarComponentList;

enum TdxBarItemVisible { ivNever, ivInCustomizing, ivAlways };
VC_ENUM_NAMES(TdxBarItemVisible, "ivNever", "ivInCustomizing", "ivAlways")

enum TdxBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
VC_ENUM_NAMES(TdxBarManagerStyle, "bmsStandard", "bmsEnhanced", "bmsFlat", "bmsXP", "bmsOffice11",
              "bmsUseLookAndFeel")

enum TdxBarDockingStyle { dsNone, dsLeft, dsTop, dsRight, dsBottom };
VC_ENUM_NAMES(TdxBarDockingStyle, "dsNone", "dsLeft", "dsTop", "dsRight", "dsBottom")
using TdxBarDockingStyles = Set<TdxBarDockingStyle>;

enum TdxBarMenuAnimations { maNone, maRandom, maUnfold, maSlide, maFade };
VC_ENUM_NAMES(TdxBarMenuAnimations, "maNone", "maRandom", "maUnfold", "maSlide", "maFade")

using TdxBarClickItemEvent = Event<void(TdxBarManager* Sender, TdxBarItem* ClickedItem)>;

// ---------------------------------------------------------------------------------------------
// Item class registry

// A class reference of an item-control kind: its name and how to make one for a link.
struct TdxBarItemControlClassRec {
  const char* ClassName;
  TdxBarItemControl* (*Create)(TdxBarItemLink* ALink);
};
using TdxBarItemControlClass = const TdxBarItemControlClassRec*;

class TRegItemRecord : public TObject {
public:
  TClass ItemClass = nullptr;
  TdxBarItemControlClass ItemControlClass = nullptr;
  bool Visible = false;
};

// Item kinds with their control kinds, in registration order; owns the records.
class TdxBarItemList : public TObject {
public:
  ~TdxBarItemList() override;
  void Add(TClass AItemClass, TdxBarItemControlClass AItemControlClass, bool AVisible);
  // Removes the first record of the class; nothing when it has none.
  void Unregister(TClass AItemClass);
  void UnregisterAt(Integer Index);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TRegItemRecord* Items(Integer Index) const;
  TClass ItemClasses(Integer Index) const;
  // The first record of exactly this class, null when none.
  TRegItemRecord* Find(TClass AItemClass) const;
  Integer VisibleItemCount() const;
  // The item class of the Index-th record offered to users; null outside.
  TClass VisibleItemClasses(Integer Index) const;

private:
  std::vector<std::unique_ptr<TRegItemRecord>> FItems;
};

// The global list, made on first use; null once shut-down has begun.
TdxBarItemList* GetBarItemList();
void RegisterBarItemClass(TClass AItemClass, TdxBarItemControlClass AItemControlClass, bool AVisible);
void UnregisterBarItemClass(TClass AItemClass);

// ---------------------------------------------------------------------------------------------
// Lists of components

// A list that never owns its objects.
class TdxObjectList : public TObjectList {
public:
  TdxObjectList() : TObjectList(false) {}
  // Adds a non-null object when absent; its index (-1 for null).
  Integer AddObjectOnce(TObject* AObject);
  TObject* Items(Integer Index) const;
  // Copies another list; into a TdxObjectList each object arrives once.
  void CopyFrom(const TList& Source);
};

enum TdxComponentListAction { claAdded = 0, claChanged = 1, claExtracted = 3, claDeleted = 4 };
using TdxComponentListChangeEvent =
    Event<void(TObject* Sender, TComponent* AComponent, TdxComponentListAction Action)>;

// A non-owning list of components of one class that reports what happens to it.
class TdxComponentList : public TComponentList {
public:
  explicit TdxComponentList(TClass AItemClass = TComponent::StaticClass());
  ~TdxComponentList() override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate(bool Notify = true);
  Integer UpdateCount() const { return FUpdateCount; }
  TClass ItemClass() const { return FItemClass; }
  TdxComponentListChangeEvent OnChange;
  TdxComponentListChangeEvent OnNotify;

protected:
  void Notify(void* Ptr, TListNotification Action) override;
  // Hook for derived lists, run before the events.
  virtual void ComponentNotify(TComponent* AComponent, TListNotification Action) {}

private:
  TClass FItemClass;
  Integer FUpdateCount = 0;
};

class TdxBarComponent;

// A list of bar components that enters itself in each component's change recipients.
class TdxBarComponentList : public TdxComponentList {
public:
  TdxBarComponentList();
  TdxBarComponent* Component(Integer Index) const;

protected:
  void ComponentNotify(TComponent* AComponent, TListNotification Action) override;
};

// ---------------------------------------------------------------------------------------------
// Bar components and groups

class TdxBarComponent : public TComponent {
  VC_DECLARE_CLASS(TdxBarComponent, TComponent)
public:
  explicit TdxBarComponent(TComponent* AOwner);
  ~TdxBarComponent() override;
  TdxBarManager* BarManager() const { return FBarManager; }
  virtual TdxBarManager* GetBarManager() const { return FBarManager; }
  // Tells every list holding the component that it changed.
  virtual void NotifyLists(bool Destroying = false);
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual void SetVisible(TdxBarItemVisible Value) = 0;
  Integer RecipientCount() const { return FRecipients.Count(); }

protected:
  friend class TdxBarComponentList;
  TdxBarManager* FBarManager = nullptr;
  TObjectList FRecipients{false};
};

// A named set of items and groups whose Enabled and Visible are set together.
class TdxBarGroup : public TdxBarComponent {
  VC_DECLARE_CLASS(TdxBarGroup, TdxBarComponent)
public:
  explicit TdxBarGroup(TComponent* AOwner);
  ~TdxBarGroup() override;

  // Raises when the component is a group holding this one at any depth (or this group).
  void Add(TdxBarComponent* AComponent);
  Integer IndexOf(TdxBarComponent* AComponent) const;
  void Remove(TdxBarComponent* AComponent);
  Integer Count() const;
  TdxBarComponent* Items(Integer Index) const;
  bool Contains(const TdxBarGroup* AGroup) const;

  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool Value) override;
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value) override;
  bool Enabled() const { return FEnabled; }

  // A group read from a layout joins the manager of its owner as its parent.
  bool HasParent() const override;
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void Loaded() override;

protected:
  void DefineProperties(TFiler& Filer) override;
  void ChangeName(const String& NewName) override;

private:
  void ReadItems(TReader& Reader);
  void WriteItems(TWriter& Writer);

  TdxBarComponentList FItems;
  std::unique_ptr<TStringList> FLoadedNames;
  bool FEnabled = true;
  TdxBarItemVisible FVisible = ivAlways;
};

// The base of every bar item: here what the manager and its categories need of an item.
class TdxBarItem : public TdxBarComponent {
  VC_DECLARE_CLASS(TdxBarItem, TdxBarComponent)
public:
  explicit TdxBarItem(TComponent* AOwner);
  ~TdxBarItem() override;

  Integer Category() const { return FCategory; }
  void SetCategory(Integer Value);
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value) override;
  bool Enabled() const { return FEnabled; }
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool Value) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }

  // The control kind registered for exactly this item class; null when none.
  virtual TdxBarItemControlClass ItemControlClass() const;
  // Fires the manager's OnClickItem, then OnClick; nothing for a disabled item. Exceptions of the
  // handlers go to the application's handler.
  void DirectClick();
  virtual void DoClick();

  bool HasParent() const override { return FBarManager != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

private:
  friend class TdxBarManagerCategories;
  friend class TdxBarManager;
  Integer FCategory = 0;
  TdxBarItemVisible FVisible = ivAlways;
  bool FEnabled = true;
  String FCaption;
  TNotifyEvent FOnClick;
};

// ---------------------------------------------------------------------------------------------
// Categories

class TdxBarCategoryData : public TObject {
public:
  TdxBarItemVisible ItemsVisible = ivAlways;
  TdxBarItemVisible LoadedItemsVisible = ivAlways;
  bool HasLoadedItemsVisible = false;
  bool Visible = true;
};

// The manager's category names; keeps the items' category indexes in step with every edit.
class TdxBarManagerCategories : public TStringList {
  VC_DECLARE_CLASS(TdxBarManagerCategories, TStringList)
public:
  explicit TdxBarManagerCategories(TdxBarManager* ABarManager = nullptr);
  ~TdxBarManagerCategories() override;

  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  bool IsIndexValid(Integer Index) const { return Index >= 0 && Index < Count(); }
  void ClearObject(Integer Index);
  void ClearObjects();
  // Every item of category OldIndex takes NewIndex, without notification.
  void SetItemsCategory(Integer OldIndex, Integer NewIndex);
  TdxBarCategoryData* Data(Integer Index) const;
  TdxBarCategoryData* NeedData(Integer Index);

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  void ReadItemsVisibles(TReader& Reader);
  void WriteItemsVisibles(TWriter& Writer);
  void ReadVisibles(TReader& Reader);
  void WriteVisibles(TWriter& Writer);
  std::vector<TdxBarItem*> ItemsOf(Integer Index) const;
  void SetCategoryOf(const std::vector<TdxBarItem*>& AItems, Integer Index);

  TdxBarManager* FBarManager;
  bool FMoving = false;
};

// ---------------------------------------------------------------------------------------------
// The bar manager

class TdxBarManager : public TComponent {
  VC_DECLARE_CLASS(TdxBarManager, TComponent)
public:
  // Raises when the owner (the main form for null) is not a windowed control or has a manager.
  explicit TdxBarManager(TComponent* AOwner);
  ~TdxBarManager() override;

  // Update lock
  void BeginUpdate();
  void EndUpdate(bool KeepLayout = false);
  bool IsUpdateLocked() const { return FLockUpdate > 0; }

  // State tests
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsComponentLoading() const { return ComponentState().Contains(csLoading); }
  bool IsLoading() const { return IsComponentLoading() || FAfterLoading; }
  bool IsBarsLoading() const { return FBarsLoading; }
  bool IsCustomizing() const { return FIsCustomizing; }
  bool IsCustomizingOrDesigning() const { return FIsCustomizing || IsDesigning(); }
  bool CanReset() const { return FAllowReset && FReadStateCount > 0; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Items
  Integer GetItemCount() const { return FItems.Count(); }
  TdxBarItem* GetItem(Integer Index) const;
  TdxBarItem* GetItemByName(const String& AName) const;
  TdxBarItem* AddItem(TClass AItemClass);
  void MoveItem(Integer CurIndex, Integer NewIndex);
  String MakeUniqueItemName(TClass AItemClass) const;
  Integer GetCategoryItems(Integer ACategory, std::vector<TdxBarItem*>& AList) const;
  void ForEachItem(const std::function<void(TdxBarItem*)>& Proc) const;
  TdxBarComponentList& ItemList() { return FItems; }

  // Categories
  TdxBarManagerCategories* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* Value);
  TdxBarItemVisible GetCategoryItemsVisible(Integer Index) const;
  void SetCategoryItemsVisible(Integer Index, TdxBarItemVisible Value);
  bool IsCategoryVisible(Integer Index) const;
  void SetCategoryVisible(Integer Index, bool Value);
  Integer VisibleCategoryIndexToIndex(Integer N) const;

  // Groups
  Integer GetGroupCount() const { return FGroups.Count(); }
  TdxBarGroup* GetGroup(Integer Index) const;
  TdxBarGroup* AddGroup();
  TdxBarComponentList& GroupList() { return FGroups; }

  // Modification
  void MarkModified();
  void LockDesignerNotification(bool ALock, bool ANotify = true);
  bool IsDesignerNotificationUnlocked() const { return FDesignerLockCount == 0; }

  // Clicks
  virtual void DoClickItem(TdxBarItem* AItem);
  bool AllowsComponentDeletion(TComponent*) const { return true; }

  // Most-recent use count a new link starts with.
  Integer MostRecentUseCount() const { return FMostRecentUseCount; }

  // Published properties
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool Value) { FAutoHideEmptyBars = Value; }
  Integer ButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(Integer Value);
  Integer LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(Integer Value);
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool Value) { FCanCustomize = Value; }
  TdxBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TdxBarMenuAnimations Value);
  bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool Value);
  Byte MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  void SetMostRecentItemsPercents(Byte Value);
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value) { FNotDocking = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool Value);
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool Value);
  TdxBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle Value) { FStyle = Value; }
  bool UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
  bool UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool Value) { FUseFullReset = Value; }
  Integer WaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(Integer Value);
  const String& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const String& Value) { FIniFileName = Value; }
  const String& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const String& Value);
  bool StoreInIniFile() const { return FStoreInIniFile; }
  void SetStoreInIniFile(bool Value) { FStoreInIniFile = Value; }
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
  const TdxBarClickItemEvent& OnClickItem() const { return FOnClickItem; }
  void SetOnClickItem(const TdxBarClickItemEvent& Value) { FOnClickItem = Value; }

  // Streaming
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return Owner(); }
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void ReadState(TReader& Reader) override;
  void Loaded() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Work of Loaded after the inherited part; a later stage adds the bars' part.
  virtual void ResolveLoadedItemNames() {}
  void SortItemsByCategory();

private:
  friend class TdxBarItem;
  friend class TdxBarGroup;
  friend class TdxBarManagerCategories;
  static TComponent* CheckedOwner(TComponent* AOwner);
  void SetUpdateState(bool Lock, bool KeepLayout);
  void UpdateMostRecentUseCount();

  TdxBarComponentList FItems;
  TdxBarComponentList FGroups;
  std::unique_ptr<TdxBarManagerCategories> FCategories;
  Integer FLockUpdate = 0;
  Integer FReadStateCount = 0;
  Integer FDesignerLockCount = 0;
  bool FDesignerNotifyPending = false;
  bool FModified = false;
  bool FAfterLoading = false;
  bool FBarsLoading = false;
  bool FIsCustomizing = false;
  bool FAllowReset = true;
  bool FAutoHideEmptyBars = false;
  Integer FButtonArrowWidth = 11;
  Integer FLargeButtonArrowWidth = 13;
  bool FCanCustomize = true;
  TdxBarMenuAnimations FMenuAnimations = maNone;
  bool FMenusShowRecentItemsFirst = true;
  Byte FMostRecentItemsPercents = 95;
  Integer FMostRecentUseCount = 0;
  TdxBarDockingStyles FNotDocking;
  bool FShowHint = true;
  bool FShowHintForDisabledItems = true;
  bool FShowFullMenusAfterDelay = true;
  bool FShowShortCutInHint = false;
  TdxBarManagerStyle FStyle = bmsEnhanced;
  bool FUseF10ForMenu = true;
  bool FUseFullReset = false;
  Integer FWaitForDockingTime = 21;
  String FIniFileName;
  String FRegistryPath;
  bool FStoreInIniFile = false;
  bool FStoreInRegistry = false;
  TdxBarClickItemEvent FOnClickItem;
};

// ---------------------------------------------------------------------------------------------
// Manager list

class TdxBarManagerList : public TdxObjectList {
public:
  TdxBarManager* GetBarManager(Integer Index) const;
  TdxBarManager* FindCustomizingManager() const;
};

// The live managers in registration order (made on first use).
TdxBarManagerList* BarManagerList();
void RegisterBarManager(TdxBarManager* AManager);
void UnregisterBarManager(TdxBarManager* AManager);
// The manager owned by the control, null when none.
TdxBarManager* FindOwnedBarManager(TComponent* AControl);
// The manager's part of the library's start-up and shut-down.
void InitializeDxBar();
void FinalizeDxBar();
