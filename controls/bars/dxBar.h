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
#include "Graphics.h"
#include "IniFiles.h"

#include <functional>
#include <memory>

class TdxBarManager;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarComponentList;
class TdxBarItemLinks;
class TdxBar;
class TdxBars;
class TcxLookAndFeel;
class TdxBarDesignController;
class TdxBarNavigationController;
class TCustomdxBarControl;
class TdxBarSubMenuControl;
class TdxBarPainter;
struct TdxBarPainterClassRec;
using TdxBarPainterClass = const TdxBarPainterClassRec*;
class TdxBarControl;
class TdxDockControl;
class TdxBarDockControl;
class TdxDockRow;
class TdxBarCaptionButtons;
class TdxBarDragInfo;
class TChangeLink;
class TcxObjectLink;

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

enum TdxBarButtonGroupPosition { bgpNone, bgpStart, bgpMember };
VC_ENUM_NAMES(TdxBarButtonGroupPosition, "bgpNone", "bgpStart", "bgpMember")
enum TdxBarItemPosition { ipBeginsNewRow, ipBeginsNewColumn, ipContinuesRow };
VC_ENUM_NAMES(TdxBarItemPosition, "ipBeginsNewRow", "ipBeginsNewColumn", "ipContinuesRow")
enum TdxBarUserDefine { udCaption, udGlyph, udPaintStyle, udWidth };
VC_ENUM_NAMES(TdxBarUserDefine, "udCaption", "udGlyph", "udPaintStyle", "udWidth")
using TdxBarUserDefines = Set<TdxBarUserDefine>;
enum TdxBarPaintStyle { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };
VC_ENUM_NAMES(TdxBarPaintStyle, "psStandard", "psCaption", "psCaptionInMenu", "psCaptionGlyph")
enum TdxBarItemViewLevel { ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly };
VC_ENUM_NAMES(TdxBarItemViewLevel, "ivlLargeIconWithText", "ivlSmallIconWithText", "ivlSmallIcon", "ivlControlOnly")
using TdxBarItemViewLevels = Set<TdxBarItemViewLevel>;
enum TdxBarBorderStyle { bbsNone, bbsSingle };
VC_ENUM_NAMES(TdxBarBorderStyle, "bbsNone", "bbsSingle")

using TdxBarClickItemEvent = Event<void(TdxBarManager* Sender, TdxBarItem* ClickedItem)>;
using TdxBarEvent = Event<void(TdxBarManager* Sender, TdxBar* ABar)>;
using TdxBarItemLinkEvent = Event<void(TdxBarManager* Sender, TdxBarItemLink* AItemLink)>;
using TdxBarCanDockingEvent =
    Event<void(TdxBar* Sender, TdxBarDockingStyle Style, TdxDockControl* DockControl, bool& CanDocking)>;
using TdxBarMergeEvent = Event<void(TObject* Sender, TdxBarManager* ChildBarManager, bool AddItems)>;
using TdxBarShowPopupEvent = Event<void(TObject* Sender, TdxBarItemLinks* PopupItemLinks)>;

// What the MDI-state handlers receive: the change (0 activated, 1 deactivated, 2 maximized state
// changed) and the MDI child window.
struct TdxBarMDIStateChangeEventData {
  Integer Change = 0;
  HWND Wnd = nullptr;
};

// What the layout-read and layout-written handlers receive (as their event arguments).
struct TdxBarIniFileEventData {
  TCustomIniFile* IniFile;
  String BaseName;
  String Delimiter;
};

// A registry path with a leading and a trailing backslash.
String NormalizedRegistryPath(const String& Path);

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
  virtual void ComponentNotify(TComponent*, TListNotification) {}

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
// Selection while customizing

// What every object that can be selected while the bars are customized (or designed) answers:
// bars, links, items. Selection operations: 0 adds to the selection, 1 removes from it, 2 makes
// it the only selected object. Destruction 0 deletes links only, 1 the items too.
class IdxBarSelectableItem {
public:
  virtual ~IdxBarSelectableItem() = default;
  virtual bool MayDelete(Integer Destruction) = 0;
  // Frees the object; the caller's reference is gone afterwards.
  virtual void DeleteSelectableObject(Integer Destruction) = 0;
  virtual void ExecuteCustomizationAction(Integer Action) = 0;
  virtual TdxBarManager* SelectableBarManager() = 0;
  virtual TPersistent* InstanceObject() = 0;
  // The objects whose deletion takes this one along (added once each).
  virtual void GetMasterObjects(std::vector<TPersistent*>& List) = 0;
  virtual IdxBarSelectableItem* NextSelectable() = 0;
  virtual TPersistent* SelectableParent() = 0;
  virtual Integer SelectionStatus() = 0;
  virtual Word SupportedActions() const = 0;
  virtual void InvalidateObject() = 0;
  virtual bool IsComplex() = 0;
  virtual bool IsInSelection() = 0;
  virtual void ApplySelection(Integer Operation) = 0;
  virtual bool SelectParentComponent() = 0;
  virtual void SelectionChanged() = 0;
};

// The object's selectable side; null when it has none.
IdxBarSelectableItem* QuerySelectableItem(TObject* AObject);
inline bool IsSelectableItem(TObject* AObject) { return QuerySelectableItem(AObject) != nullptr; }

// The form designer's side of a manager's selection; there is none at run time.
class IdxBarDesigner {
public:
  virtual ~IdxBarDesigner() = default;
  virtual bool AllowsDeletion(TPersistent* AObject) = 0;
  virtual void CollectSelection(std::vector<TPersistent*>& AList) = 0;
  // 0 not selected, 1 selected.
  virtual Integer SelectionStateOf(TPersistent* AObject) = 0;
  virtual bool HoldsInSelection(TPersistent* AObject) { return SelectionStateOf(AObject) != 0; }
  virtual void ChangeSelection(TPersistent* AObject, Integer Operation) = 0;
  // The listed objects become the selection, in order.
  virtual void ReplaceSelection(const std::vector<TPersistent*>& AList) {
    for (size_t i = 0; i < AList.size(); ++i) ChangeSelection(AList[i], i == 0 ? 2 : 0);
  }
  virtual void OpenDefaultHandler(TPersistent* AItem) { (void)AItem; }
  // A component name from the base no other component of the form uses; empty when there is none.
  virtual String MakeUniqueName(const String& ABase) {
    (void)ABase;
    return String();
  }
};

// ---------------------------------------------------------------------------------------------
// Bar components and groups

class TdxBarComponent : public TComponent, public IdxBarSelectableItem {
  VC_DECLARE_CLASS(TdxBarComponent, TComponent)
public:
  // Selection while customizing: the component as the manager's designer sees it.
  bool MayDelete(Integer Destruction) override;
  void DeleteSelectableObject(Integer Destruction) override;
  void ExecuteCustomizationAction(Integer Action) override { (void)Action; }
  TdxBarManager* SelectableBarManager() override { return GetBarManager(); }
  TPersistent* InstanceObject() override { return this; }
  void GetMasterObjects(std::vector<TPersistent*>& List) override { (void)List; }
  IdxBarSelectableItem* NextSelectable() override { return nullptr; }
  TPersistent* SelectableParent() override { return nullptr; }
  Integer SelectionStatus() override;
  Word SupportedActions() const override { return 1 << 1; }
  void InvalidateObject() override {}
  bool IsComplex() override { return false; }
  bool IsInSelection() override { return SelectionStatus() != 0; }
  void ApplySelection(Integer Operation) override;
  bool SelectParentComponent() override { return false; }
  void SelectionChanged() override {}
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
  TdxBarComponentList& ItemList() { return FItems; }
  bool Contains(const TdxBarGroup* AGroup) const;
  // The group's place in its manager's group list (-1 without a manager); setting it moves it there.
  Integer Index() const;
  void SetIndex(Integer Value);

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

#include "dxBarItem.h"

// ---------------------------------------------------------------------------------------------
// Item links and link lists

// The owner of a link list: a bar, a sub-item, a popup menu.
class IdxBarLinksOwner {
public:
  virtual ~IdxBarLinksOwner() = default;
  virtual TComponent* LinksOwnerComponent() = 0;
  // False, with the text to raise, when the list may not hold the item.
  virtual bool CanContainItem(TdxBarItem* AItem, String& ErrorText) {
    (void)AItem;
    (void)ErrorText;
    return true;
  }
  // The link list the owner holds; null when it holds none.
  virtual TdxBarItemLinks* OwnedItemLinks() { return nullptr; }
  // A new window to show the owner's links; null for an owner that makes its windows itself.
  virtual TCustomdxBarControl* CreateBarControl() { return nullptr; }
};

enum TdxBarItemOptionValue { ioShowDescriptions, ioShowShortCuts, ioSize };
VC_ENUM_NAMES(TdxBarItemOptionValue, "ioShowDescriptions", "ioShowShortCuts", "ioSize")
using TdxBarItemOptionValues = Set<TdxBarItemOptionValue>;
enum TdxBarMenuItemSize { misNormal, misLarge };
VC_ENUM_NAMES(TdxBarMenuItemSize, "misNormal", "misLarge")

// How a link list shows its links in menus; an option not assigned answers its list's default.
class TdxBarItemOptions : public TPersistent {
  VC_DECLARE_CLASS(TdxBarItemOptions, TPersistent)
public:
  explicit TdxBarItemOptions(TdxBarItemLinks* ALinks = nullptr);
  TdxBarItemOptionValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TdxBarItemOptionValues Value) { FAssignedValues = Value; }
  bool ShowDescriptions() const;
  void SetShowDescriptions(bool Value);
  bool ShowShortCuts() const;
  void SetShowShortCuts(bool Value);
  TdxBarMenuItemSize Size() const;
  void SetSize(TdxBarMenuItemSize Value);
  void Assign(TPersistent* Source) override;

private:
  Integer DefaultValue(TdxBarItemOptionValue Option) const;
  TdxBarItemLinks* FLinks;
  TdxBarItemOptionValues FAssignedValues;
  bool FShowDescriptions = false;
  bool FShowShortCuts = true;
  TdxBarMenuItemSize FSize = misNormal;
};

// One item at one place of one link list, with what may differ per place.
class TdxBarItemLink : public TCollectionItem, public IdxBarSelectableItem {
  VC_DECLARE_CLASS(TdxBarItemLink, TCollectionItem)
public:
  // Selection while customizing.
  bool MayDelete(Integer Destruction) override {
    (void)Destruction;
    return true;
  }
  void DeleteSelectableObject(Integer Destruction) override;
  void ExecuteCustomizationAction(Integer Action) override;
  TdxBarManager* SelectableBarManager() override;
  TPersistent* InstanceObject() override { return this; }
  void GetMasterObjects(std::vector<TPersistent*>& List) override;
  IdxBarSelectableItem* NextSelectable() override;
  TPersistent* SelectableParent() override;
  Integer SelectionStatus() override;
  Word SupportedActions() const override;
  void InvalidateObject() override;
  bool IsComplex() override { return false; }
  bool IsInSelection() override;
  void ApplySelection(Integer Operation) override;
  bool SelectParentComponent() override;
  void SelectionChanged() override {}
  explicit TdxBarItemLink(TCollection* Collection);
  ~TdxBarItemLink() override;

  // While an inherited form streams the list's owner, the item the stream names.
  TdxBarItem* Item() const { return LoadedItemName.empty() ? FItem : ItemWhileInheriting(); }
  // Null frees the link; an item the list refuses raises with the owner's text.
  void SetItem(TdxBarItem* Value);
  // The group start windows use: never on the first shown link, handed on by hidden links.
  bool BeginGroup() const;
  bool BeginGroupField() const { return FBeginGroup; }
  void SetBeginGroup(bool Value);
  TdxBarButtonGroupPosition ButtonGroup() const { return FButtonGroup; }
  void SetButtonGroup(TdxBarButtonGroupPosition Value);
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool Value);
  TdxBarItemPosition Position() const { return FPosition; }
  void SetPosition(TdxBarItemPosition Value);
  const String& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const String& Value);
  TdxBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TdxBarUserDefines Value);
  TdxBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TdxBarPaintStyle Value);
  Integer UserWidth() const { return FUserWidth; }
  void SetUserWidth(Integer Value);
  // The link's own picture; assigning one sets udGlyph, dropping udGlyph empties it.
  TBitmap* UserGlyph() const { return FUserGlyph.get(); }
  void SetUserGlyph(TBitmap* Value);
  // The control drops its cached picture and sizes and shows the new one.
  virtual void LinkGlyphChanged();
  TdxBarItemViewLevels ViewLevels() const { return FViewLevels; }
  void SetViewLevels(TdxBarItemViewLevels Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The link of a container whose contents an open menu lists in its place: not shown meanwhile.
  bool ReplacedByContents() const { return FReplacedByContents; }
  void SetReplacedByContents(bool Value) { FReplacedByContents = Value; }
  Integer Data() const { return FData; }
  void SetData(Integer Value) { FData = Value; }

  // The control that shows the link in its list's window; null while the list shows in none.
  TdxBarItemControl* Control() const { return FControl; }
  // Makes the control of the item's kind when the list has a window and the link has none.
  void CreateItemControl();
  void FreeItemControl();
  // Lets the item's action bring the item up to date (enabled, checked, caption...).
  void UpdateItemAction();
  // Frees and makes the control again, not while the manager's update lock is held.
  void RecreateItemControl();

  String GetEffectiveCaption() const;
  // The link's own value where it sets one (or has no item), else the item's.
  TBitmap* GetEffectiveGlyph() const;
  TdxBarPaintStyle GetEffectivePaintStyle() const;
  // The link's own width where set, else an edit item's width, else 0.
  Integer GetEffectiveWidth() const;
  // Whether the key with the shift state is the accelerator of the effective caption.
  bool MatchesAccel(Word Key, TShiftState Shift) const;
  // Before the link disappears: its group start goes to the next showable link (or, for the
  // first link, the next one's start is dropped).
  void PassGroupToNext();
  bool IsShowable() const;
  Integer GetShowableIndex() const;
  Integer GetShownIndex() const;
  TdxBarItemLinks* GetItemLinks() const;
  TdxBarManager* GetBarManager() const;
  // The next of the fitting shown links of its list, cyclic; null when that is the link itself.
  TdxBarItemLink* GetNextLink() const;
  // The link's item owns links that are AOwner's, or lead to them (recursive menus).
  bool LeadsToOwner(IdxBarLinksOwner* AOwner) const;
  void Assign(TPersistent* Source) override;

  // Recent use
  Integer UseCount() const { return FUseCount; }
  void SetUseCount(Integer Value) { FUseCount = Value; }
  Integer GetRecentIndex() const;
  void SetRecentIndex(Integer Value);
  void MoveToRecentFront(bool CountUse);
  void MoveToRecentEnd();
  void SaveRecentIndex() { FSavedRecentIndex = GetRecentIndex(); }
  void RestoreRecentIndex() { SetRecentIndex(FSavedRecentIndex); }
  // Takes the use count and recent place of the link it copies.
  void AssignUsageData(TdxBarItemLink* Source);
  void ResetUsage();
  void UpdateRecentUsage(bool CountUse);

  // Moves the link into another list (its window's control goes); a list that refuses the
  // item raises with its owner's text and the link stays.
  virtual void ChangeCollection(TdxBarItemLinks* Links);
  void SetCollection(TCollection* Value) override;
  // The link this one copies in a window showing copies of links; the link itself otherwise,
  // also once the copied link is gone.
  TdxBarItemLink* GetSourceLink() const;
  void SetSourceLink(TdxBarItemLink* Value);

  // A screen point relative to the top-left of the link's place in its window.
  TPoint ScreenToLinkPoint(TPoint P) const;
  // The window of the link's list; null when none.
  TCustomdxBarControl* BarControl() const;
  // Where the window placed the link (client coordinates, empty when not placed) and the
  // thickness of its row.
  const TRect& ItemRect() const { return FItemRect; }
  void SetItemRect(const TRect& Value) { FItemRect = Value; }
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value) { FRowHeight = Value; }

  // The bar whose links this one copies while that bar is merged into the list's bar; null for
  // a link of the list's own.
  TdxBar* MergedWithBar() const { return FMergedWithBar; }
  void SetMergedWithBar(TdxBar* Value) { FMergedWithBar = Value; }

  // Values a layout or a stream read, applied later.
  String LoadedItemName;
  bool LoadedVisible = true;
  Integer LoadedRecentIndex = -1;
  Integer LoadedUseCount = 0;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  friend class TdxBarItemLinks;
  friend class TdxBarItemControl;
  TdxBarItem* ItemWhileInheriting() const;
  TdxBarItemControl* FControl = nullptr;
  TdxBarItem* FItem = nullptr;
  TcxObjectLink* FSourceLink = nullptr;
  bool FBeginGroup = false;
  TdxBarButtonGroupPosition FButtonGroup = bgpNone;
  bool FMostRecentlyUsed = true;
  TdxBarItemPosition FPosition = ipBeginsNewRow;
  String FUserCaption;
  TdxBarUserDefines FUserDefine;
  TdxBarPaintStyle FUserPaintStyle = psStandard;
  Integer FUserWidth = 0;
  std::unique_ptr<TBitmap> FUserGlyph;
  TdxBar* FMergedWithBar = nullptr;
  TdxBarItemViewLevels FViewLevels;
  bool FVisible = true;
  bool FReplacedByContents = false;
  Integer FData = 0;
  Integer FUseCount = 0;
  Integer FSavedRecentIndex = -1;
  TRect FItemRect{};
  Integer FRowHeight = 0;
};

// The ordered links of a bar or menu, with the links available, showable and shown now and the
// order of recent use behind personalized menus.
class TdxBarItemLinks : public TCollection {
  VC_DECLARE_CLASS(TdxBarItemLinks, TCollection)
public:
  TdxBarItemLinks(TdxBarManager* ABarManager = nullptr, IdxBarLinksOwner* AOwner = nullptr);
  ~TdxBarItemLinks() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  // A list without a window moves to another manager with its links (a popup menu's).
  void SetBarManager(TdxBarManager* Value) { FBarManager = Value; }
  IdxBarLinksOwner* LinksOwner() const { return FOwner; }
  TComponent* GetOwnerComponent() const { return FOwner ? FOwner->LinksOwnerComponent() : nullptr; }
  // The window that shows the list; null when none does.
  TCustomdxBarControl* BarControl() const { return FBarControl; }
  void SetBarControl(TCustomdxBarControl* Value) { FBarControl = Value; }
  // The owner makes the window, which then shows this list; freeing it leaves the list without one.
  TCustomdxBarControl* CreateBarControl();
  void FreeBarControl();

  TdxBarItemLink* GetLink(Integer Index) const;
  // Every linked item takes the state of its action now (the idle update of the links' window).
  void UpdateItemActions();
  Integer GetAvailableLinkCount() const { return static_cast<Integer>(FAvailable.size()); }
  TdxBarItemLink* GetAvailableLink(Integer Index) const { return At(FAvailable, Index); }
  Integer GetShowableLinkCount() const { return static_cast<Integer>(FShowable.size()); }
  TdxBarItemLink* GetShowableLink(Integer Index) const { return At(FShowable, Index); }
  Integer GetShownLinkCount() const { return static_cast<Integer>(FShown.size()); }
  TdxBarItemLink* GetShownLink(Integer Index) const { return At(FShown, Index); }
  Integer GetShowableIndex(const TdxBarItemLink* ALink) const;
  Integer GetShownIndex(const TdxBarItemLink* ALink) const;
  Integer IndexOfLink(const TdxBarItemLink* ALink) const;
  Integer IndexOfItemName(const String& AName) const;

  TdxBarItemLink* AddLink();
  TdxBarItemLink* AddItemLink(TdxBarItem* AItem);
  // A maximized MDI child's window-menu item leading the list stays first through an assignment.
  void Assign(TPersistent* Source) override;
  // A link to a new item of the class in the category "Default" (else the first).
  TdxBarItemLink* AddLinkToNewItem(TClass AItemClass);
  // A link to a new item of the class owned by AManager (the list's when null); when making
  // or placing it raises, item and link go and the error passes on.
  TdxBarItemLink* AddLinkToCreatedItem(TClass AItemClass, TdxBarManager* AManager = nullptr);
  bool OwnsItemControl(const TdxBarItemControl* AControl) const;
  // Copies of the source's links, placed by their items' merge kind and order, each marked as
  // coming from ABar; RemoveMergedLinks takes those of ABar (of any bar for null) out again.
  void MergeFrom(TdxBarItemLinks* Source, TdxBar* ABar);
  void RemoveMergedLinks(TdxBar* ABar);
  void ClearItemRects();
  // Whether the owner's links are this list or lie below one of its links (recursive menus).
  bool LeadsToOwner(IdxBarLinksOwner* AOwner) const;
  // A change a user could store: the manager's layout is marked modified.
  void NotifyModified();
  // Each link's item reads its own part of a layout.
  void ReadItemsLayout(TCustomIniFile* Ini, const String& BaseName);

  // Keyboard walks inside the list's window: menus fit every shown link, toolbars the leading
  // ones lying wholly inside the window.
  virtual bool IsNotToolbarLinks() const;
  Integer GetFittingLinkCount() const;
  TdxBarItemLink* GetFirstSelectableLink() const;
  TdxBarItemLink* GetLastSelectableLink() const;
  // Cyclic from the link (the first or last selectable for null); with Any false only links
  // whose control can be selected; null after a full round without one.
  TdxBarItemLink* GetNextLink(TdxBarItemLink* ALink, bool Any) const;
  TdxBarItemLink* GetPrevLink(TdxBarItemLink* ALink, bool Any) const;
  // The next link after StartLink whose enabled item has the key as accelerator.
  TdxBarItemLink* FindLinkByAccel(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const;
  TdxBarItemLink* FindLinkByAccelIgnoringAlt(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const {
    return FindLinkByAccel(Key, Shift - TShiftState{ssAlt}, StartLink);
  }
  TdxBarItemLink* InsertLink(Integer Index);
  void MoveLink(Integer From, Integer To);
  bool CanContainItem(TdxBarItem* AItem, String& ErrorText) const;

  // Menu options: the list's own, falling back to its parent links' and then to the defaults
  // (no descriptions, shortcuts shown, normal size).
  // Made on first use: its fields start from DefaultItemOptionValue, which a list of a derived
  // kind answers only once its own construction is over.
  TdxBarItemOptions* ItemOptions() const;
  void AssignItemOptions(TdxBarItemOptions* Value) { ItemOptions()->Assign(Value); }
  virtual Integer DefaultItemOptionValue(TdxBarItemOptionValue Option) const;
  // The option's value for the list ALinks, asked here or passed up from the lists below.
  virtual Integer ItemOptionValue(TdxBarItemOptionValue Option, const TdxBarItemLinks* ALinks) const;
  // The links of the bar that the window showing this list was opened from (the parent menu or
  // bar); the links set here stand in for them.
  virtual TdxBarItemLinks* GetParentLinks() const;
  void SetParentLinks(TdxBarItemLinks* Value) { FParentLinks = Value; }
  bool GetEffectiveShowDescriptions() const { return ItemOptionValue(ioShowDescriptions, this) != 0; }
  bool GetEffectiveShowShortCuts() const { return ItemOptionValue(ioShowShortCuts, this) != 0; }
  TdxBarMenuItemSize GetEffectiveItemSize() const {
    return static_cast<TdxBarMenuItemSize>(ItemOptionValue(ioSize, this));
  }

  void RefreshLinks();
  // Offers a shortcut to the items of the available links in order, after their actions
  // updated them; an item is never asked through its own list.
  bool HandleShortCut(TShortCut ShortCut);
  // Links named by a stream or a layout take their items; a name matching none frees its link.
  // A list whose links all have their items already is left as it is.
  void ResolveLoadedItems();
  void RestoreUsage(bool RestoreVisible);

  // Recent use
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value) { FUseRecentItems = Value; }
  bool IsRecentModeActive() const;
  Integer ComputeRecentLimit() const;
  Integer ShownLimit() const { return FShownLimit; }
  void SetShownLimit(Integer Value);
  void RestoreShownLimit();
  void PackRecentOrder();
  Integer RecentCount() const { return static_cast<Integer>(FRecentOrder.size()); }
  TdxBarItemLink* RecentLink(Integer Index) const { return At(FRecentOrder, Index); }

  // The links as sections S.ItemLink0 ... (S\ItemLink0 ... in the registry) and their count.
  void WriteLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind);
  // Stored links replace the list; links of items new since the layout was stored stay.
  void ReadLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind);
  // The stored "most recently used" marks of the links of a dotted section, by index.
  void ReadLinkValues(TCustomIniFile* Ini, const String& Section);

  bool IsLayoutReading() const { return FLayoutReading; }
  void SetLayoutReading(bool Value) { FLayoutReading = Value; }
  bool IsInternal() const { return FInternal; }
  void SetInternal(bool Value) { FInternal = Value; }
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override { return GetOwnerComponent(); }

private:
  friend class TdxBarItemLink;
  static TdxBarItemLink* At(const std::vector<TdxBarItemLink*>& L, Integer Index) {
    return Index >= 0 && Index < static_cast<Integer>(L.size()) ? L[Index] : nullptr;
  }
  void MoveInRecentOrder(TdxBarItemLink* ALink, Integer Index);
  bool IsDesigning() const;

  TdxBarManager* FBarManager;
  IdxBarLinksOwner* FOwner;
  TCustomdxBarControl* FBarControl = nullptr;
  std::vector<TdxBarItemLink*> FAvailable, FShowable, FShown, FRecentOrder;
  mutable std::unique_ptr<TdxBarItemOptions> FItemOptions;
  TdxBarItemLinks* FParentLinks = nullptr;
  Integer FShownLimit = -1;
  Integer FSavedShownLimit = -1;
  bool FUseRecentItems = true;
  bool FLayoutReading = false;
  bool FInternal = false;
};

// ---------------------------------------------------------------------------------------------
// Bars

// One toolbar or menu bar of a manager: its links and where and how it is shown.
// The bars merged into a bar, saved while customizing undoes the merges; a saved bar that goes
// meanwhile leaves the list.
class TdxBarMergeData : public TObject {
public:
  TdxBarMergeData();
  ~TdxBarMergeData() override;
  TdxBarMergeData(const TdxBarMergeData&) = delete;
  TdxBarMergeData& operator=(const TdxBarMergeData&) = delete;
  // Appends the merged bars to List; null means the saved list, whose bars are then watched.
  void SaveMergedBars(const std::vector<TdxBar*>& Merged, std::vector<TdxBar*>* List = nullptr);
  void ClearSavedMergedBars();
  void WatchSavedMergedBars();
  Integer GetSavedMergedBarCount() const { return static_cast<Integer>(FSaved.size()); }
  TdxBar* GetSavedMergedBar(Integer Index) const { return FSaved.at(static_cast<size_t>(Index)); }

private:
  std::unique_ptr<TcxFreeNotificator> FNotificator;
  std::vector<TdxBar*> FSaved;
};

class TdxBar : public TcxComponentCollectionItem, public IdxBarLinksOwner, public IdxBarSelectableItem {
  VC_DECLARE_CLASS(TdxBar, TcxComponentCollectionItem)
public:
  // Items that hear of the bar's going (a sub-item detaching into it) through BarNotification.
  void WatchSubItem(TdxBarItem* AItem);
  void UnwatchSubItem(TdxBarItem* AItem);
  // Selection while customizing.
  bool MayDelete(Integer Destruction) override;
  void DeleteSelectableObject(Integer Destruction) override;
  void ExecuteCustomizationAction(Integer Action) override { (void)Action; }
  TdxBarManager* SelectableBarManager() override { return GetBarManager(); }
  TPersistent* InstanceObject() override { return this; }
  void GetMasterObjects(std::vector<TPersistent*>& List) override;
  IdxBarSelectableItem* NextSelectable() override;
  TPersistent* SelectableParent() override;
  Integer SelectionStatus() override;
  Word SupportedActions() const override { return 1 << 1; }
  void InvalidateObject() override;
  bool IsComplex() override { return false; }
  bool IsInSelection() override { return SelectionStatus() != 0; }
  void ApplySelection(Integer Operation) override;
  bool SelectParentComponent() override;
  void SelectionChanged() override;
  explicit TdxBar(TComponent* AOwner);
  ~TdxBar() override;
  void BeforeDestruction() override;
  // While the bar is being updated its window keeps its place; the update's end moves it.
  void Updating() override;
  void Updated() override;

  TdxBarManager* GetBarManager() const;
  TdxBars* GetBars() const;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* Value);
  TComponent* LinksOwnerComponent() override { return this; }
  TdxBarItemLinks* OwnedItemLinks() override { return FItemLinks.get(); }
  // The item decides whether a toolbar may hold it.
  bool CanContainItem(TdxBarItem* AItem, String& ErrorText) override {
    return AItem->CanPlaceOn(false, this, ErrorText);
  }
  bool CanReset() const { return FPredefined && FAllowReset; }
  bool CanMove() const;
  // Shows the other bar's links in this one and hides it; raises for a bar merged itself, the
  // bar itself, a bar merged here already or one holding merged bars.
  void Merge(TdxBar* ABar) { MergeBar(ABar, true); }
  void MergeBar(TdxBar* ABar, bool Restore);
  // Takes the bar's links out again (every merged bar's for null) and, with Restore, gives it
  // back its visibility.
  void CancelMerge(TdxBar* ABar) { CancelMergeOf(ABar, true); }
  void CancelMergeOf(TdxBar* ABar, bool Restore);
  TdxBar* MergedWith() const { return FMergedWith; }
  Integer MergedBarCount() const { return static_cast<Integer>(FMergedBars.size()); }
  TdxBar* MergedBar(Integer Index) const { return FMergedBars.at(Index); }
  bool VisibleBeforeMerging() const { return FVisibleBeforeMerging; }
  // Customizing: the merged bars are saved and unmerged (SaveMerges, CancelMergeAll), then merged
  // again from the saved list (RestoreMerges, with visibility only for bars of the same manager).
  TdxBarMergeData* MergeData() const { return FMergeData.get(); }
  void SaveMerges() { FMergeData->SaveMergedBars(FMergedBars); }
  void RestoreMerges();
  // Unmerges, from the last to the first, every merged bar of the manager (any for null).
  void CancelMergeAll(TdxBarManager* AManager, bool Restore);
  // Showing or hiding docked bars leaves the owner form's bounds as they were.
  void SetVisibleKeepingFormBounds(bool Value);
  // Hidden by the manager because a category change left it without shown links.
  bool HiddenAsEmpty() const { return FHiddenAsEmpty; }
  void SetHiddenAsEmpty(bool Value) { FHiddenAsEmpty = Value; }
  bool IsPredefined() const { return FPredefined; }
  void SetPredefined(bool Value) { FPredefined = Value; }
  // Its window was to rebuild while the manager's update lock was held; the lock's end does it.
  bool RepaintPending() const { return FRepaintPending; }
  void SetRepaintPending(bool Value) { FRepaintPending = Value; }
  // The next bar of the collection, cyclic; null for the only bar.
  TdxBar* GetNextBar() const;
  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;
  void SetParentComponent(TComponent* Value) override;
  // A bar always lies in a manager, also while a layout reads it before it joined one.
  bool HasParent() const override { return true; }
  bool IsNameLocked() const { return FNameLocked; }
  void SetNameLocked(bool Value) { FNameLocked = Value; }
  // The bar's links (with UseFullReset also its place and visibility) as the form gave them;
  // nothing for a bar the saved initial state does not know by its caption.
  void Reset();
  // True while a bar's saved section is read back by Reset: a copied link then takes the item
  // of its source item's name in the manager's form.
  static bool IsResetting();
  // Asks first (OK/Cancel) naming the bar; resets on OK. Answers whether it reset.
  bool ResetWithConfirmation();
  // The links' recent-use flags of a saved bar section, link by link.
  void ReadLinksFromLayout(TCustomIniFile* Ini, const String& Section);
  static String LayoutSectionName(const String& Base, Integer Index);
  void WriteLayout(TCustomIniFile* Ini, const String& Base, Integer StoringKind, Integer Index);
  // The links, and with WithValues the bar's place; a failure leaves the bar visible.
  void ReadLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind, bool WithValues);
  // The "DockControl" key of a bar section: a site found by its path takes the bar; otherwise a
  // site that lets a layout take bars out loses it.
  void ReadDockControlFromLayout(TCustomIniFile* Ini, const String& Section);
  // The bar's links take the shortcut; whether one did.
  bool HandleShortCut(TShortCut ShortCut);
  // The painter of the bar's effective site, else the manager's.
  TdxBarPainter* EffectivePainter() const;
  // Left plus right, and top plus bottom, of the frame the bar's window takes in a docking style,
  // as its painter gives it, with or without a window.
  Integer GetBorderWidth(TdxBarDockingStyle Style) const;
  Integer GetBorderHeight(TdxBarDockingStyle Style) const;

  // The values a stream gave while the manager was loading, applied by the manager after it.
  void ApplyLoadedState();

  // Extra buttons in the bar's caption; the window showing the caption places and draws them.
  TdxBarCaptionButtons* CaptionButtons() const { return FCaptionButtons.get(); }
  void SetCaptionButtons(TdxBarCaptionButtons* Value);
  // A caption button changed (null: all): the bar's window hears it.
  virtual void CaptionButtonsChanged(TCollectionItem* AButton);

  // The window showing the bar: made when the bar shows, freed when it hides; of the kind its
  // dock site names (a toolbar window without one).
  TdxBarControl* GetBarControl() const;
  virtual TdxBarControl* CreateBarControlOfClass();
  // The window of the bar's kind for its links.
  TCustomdxBarControl* CreateBarControl() override;
  TdxDockControl* DockControl() const { return FDockControl; }
  // A site of another manager is ignored; a visible bar moves to the new site at once.
  void SetDockControl(TdxDockControl* Value);
  // The own site, else the manager's edge site of the docking style; null when floating.
  TdxDockControl* GetEffectiveDockControl() const;
  // An edge site counts as none; the style alone changes only when it differs and no other
  // dock control is given.
  void SetDockingStyleAndControl(TdxBarDockingStyle Style, TdxDockControl* ADockControl);
  // The user may close it: AllowClose, no main menu, and a window (when it has one) with a frame.
  bool IsClosable() const;
  TdxDockRow* DockRow() const { return FDockRow; }
  // Leaves the old row (freed when that leaves it empty) and joins the new one at its end.
  void SetDockRow(TdxDockRow* ARow);
  void LeaveDockRow(bool FreeEmptyRow = true);
  // Docked: into the rows of its site at (DockedLeft, DockedTop); floating: at its float place.
  void PlaceBarControl();
  void UpdateBarControlPosition();
  // Sizes a floating window for its float client width and puts it at the float position.
  void PlaceFloatingWindow(TdxBarControl* W);
  bool IsFloatingWithWindow() const;

  bool AllowClose() const { return FAllowClose; }
  void SetAllowClose(bool Value);
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool Value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  // A floating window shows through by the value (255: opaque).
  void SetAlphaBlendValue(Byte Value);
  TdxBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TdxBarBorderStyle Value);
  const String& Caption() const { return FCaption; }
  // A caption another bar of the manager has already is refused silently.
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The dock site a docked bar last lay in (a site of the same manager only); its style wins.
  TdxBarDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TdxBarDockControl* Value);
  TdxBarDockingStyle DockedDockingStyle() const;
  void SetDockedDockingStyle(TdxBarDockingStyle Value) { FDockedDockingStyle = Value; }
  Integer DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer Value);
  Integer DockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer Value);
  // In a site of the form the bar lies at the edge the site is aligned to.
  TdxBarDockingStyle DockingStyle() const;
  void SetDockingStyle(TdxBarDockingStyle Value);
  // The bar's window was moved to another style or site: the bar records it, its window stays.
  void WindowDocked(TdxBarDockingStyle Style, TdxDockControl* Site);
  Integer FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer Value) { SetPositionValue(FFloatLeft, Value); }
  Integer FloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer Value) { SetPositionValue(FFloatTop, Value); }
  Integer FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer Value) { SetPositionValue(FFloatClientWidth, Value); }
  Integer FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer Value) { SetPositionValue(FFloatClientHeight, Value); }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value);
  bool IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(bool Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value);
  const String& OldName() const { return FOldName; }
  void SetOldName(const String& Value) { FOldName = Value; }
  bool OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(bool Value) { FOneOnRow = Value; }
  bool RotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(bool Value);
  Integer Row() const;
  void SetRow(Integer Value);
  bool ShowMark() const { return FShowMark; }
  void SetShowMark(bool Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // The bar's own font: a copy of the manager's until assigned (which sets UseOwnFont); switching
  // UseOwnFont off takes the manager's again. The window shows the bar in it.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  // The font of the bar's edits, made from Font while the bar has a font of its own.
  TFont* EditFont() const { return FEditFont.get(); }
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  // The manager's font changed: a bar without a font of its own follows it.
  void ManagerFontChanged();
  // A picture tiled behind the bar's links instead of the manager's or the painter's background.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  // The bar's picture (a ribbon group's window shows it); the window hears of each change.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  bool UseRecentItems() const;
  void SetUseRecentItems(bool Value);
  bool UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool WholeRow() const { return FWholeRow; }
  // A borderless bar over the whole bottom row: it looks like a status bar.
  bool IsStatusBarLike() const { return FBorderStyle == bbsNone && DockingStyle() == dsBottom && FWholeRow; }
  // Such a bar shows its size grip while the form can be sized from there: the form is not
  // maximized and the bar's window lies on the bottom edge of every parent up to the form.
  bool HasSizeGrip() const;
  void SetWholeRow(bool Value);

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* AParent) override;

private:
  bool FTornDown = false;
  bool FPositionUpdatePending = false;
  // What the bar undoes while it still belongs to its manager's bars.
  void TearDown();
  friend class TdxBarManager;  // records a merge whose links a handler moves
  void SetPositionValue(Integer& Field, Integer Value);
  void FontChanged(TObject* Sender);
  void BackgroundChanged(TObject* Sender);
  void GlyphChanged(TObject* Sender);
  // Showing: the links get their window, which is then placed.
  void ShowBarControl();
  void DestroyBarControl();
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  std::unique_ptr<TdxBarCaptionButtons> FCaptionButtons;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FEditFont;
  std::unique_ptr<TBitmap> FBackgroundBitmap, FGlyph;
  bool FInternalFontChange = false;
  TdxDockControl* FDockControl = nullptr;
  TdxDockRow* FDockRow = nullptr;
  bool FChangingDockingStyle = false;
  bool FAllowClose = true;
  bool FAllowCustomizing = true;
  bool FAllowQuickCustomizing = true;
  bool FAllowReset = true;
  Byte FAlphaBlendValue = 255;
  TdxBarBorderStyle FBorderStyle = bbsSingle;
  String FCaption;
  TColor FColor = clDefault;
  TdxBarDockingStyle FDockedDockingStyle = dsTop;
  Integer FDockedLeft = 0;
  Integer FDockedTop = 0;
  TdxBarDockingStyle FDockingStyle = dsNone;
  Integer FFloatLeft = 0;
  Integer FFloatTop = 0;
  Integer FFloatClientWidth = 0;
  Integer FFloatClientHeight = 0;
  bool FHidden = false;
  bool FIsMainMenu = false;
  String FKeyTip;
  bool FMultiLine = false;
  TdxBarDockingStyles FNotDocking;
  String FOldName;
  bool FOneOnRow = false;
  bool FRotateWhenVertical = true;
  Integer FRow = 0;
  bool FShowMark = true;
  bool FSizeGrip = true;
  bool FUseOwnFont = false;
  bool FUseRestSpace = false;
  bool FVisible = false;
  bool FWholeRow = false;
  bool FPredefined = false;
  bool FRepaintPending = false;
  bool FHiddenAsEmpty = false;
  TdxBar* FMergedWith = nullptr;
  std::vector<TdxBar*> FMergedBars;
  std::vector<TdxBarItem*> FFreeNotificationItems;
  std::unique_ptr<TdxBarMergeData> FMergeData;
  TdxBarDockControl* FDockedDockControl = nullptr;
  void WindowRebuild(bool DockedOnly);
  void WindowRecalc();
  bool FVisibleBeforeMerging = false;
  bool FNameLocked = false;
  bool FLoadedVisible = false;
  TdxBarDockingStyle FLoadedDockingStyle = dsNone;
};

// The bars of a manager.
class TdxBars : public TcxComponentCollection {
  VC_DECLARE_CLASS(TdxBars, TcxComponentCollection)
public:
  explicit TdxBars(TdxBarManager* ABarManager);
  TdxBar* Add();
  TdxBar* GetBar(Integer Index) const { return static_cast<TdxBar*>(ItemAt(Index)); }
  Integer Count() const { return ItemCount(); }
  TdxBarManager* BarManager() const { return FBarManager; }
  ~TdxBars() override;
  // Depth of the strip along a dock site inside which a moved bar docks.
  Integer DockingZoneSize() const { return 23; }
  // The manager's site along an edge of its form, made with the collection; null for dsNone.
  TdxDockControl* GetDockControl(TdxBarDockingStyle Style) const;
  // Forgets an edge site its form freed first.
  void DockControlDestroyed(TdxDockControl* ADockControl);
  // Every bar window lays its links out again and takes the size they need.
  void RebuildAllBars();
  // The bar being moved with the pointer and its offsets while the move loop runs.
  TdxBar* MovingBar() const { return FMovingBar; }
  void SetMovingBar(TdxBar* Value) { FMovingBar = Value; }
  TPoint MoveOffset{};
  // Moving bars with the pointer: the modal move of a bar window from the cursor's place, one
  // step of it, the site a point docks a bar into (dsNone: it floats there), and docking into or
  // out of a site (the edge site of the style when none is given).
  void MoveBar(TdxBarControl* ABarControl);
  void MoveBarTo(TdxBarControl* ABarControl, TPoint ScreenPoint);
  TdxBarDockingStyle FindDockTarget(TdxBar* ABar, TPoint ScreenPoint, TdxDockControl*& ADockControl) const;
  void DockBarAt(TdxBarDockingStyle Style, TdxDockControl* ADockControl, TPoint ScreenPoint, TdxBarControl* ABarControl);
  void UndockBar(TdxBarDockingStyle Style, TdxDockControl* ADockControl, TdxBarControl* ABarControl);
  // The manager's rule for a bar name not taken yet: the base and the first free number.
  String MakeUniqueName(const String& ABase) const;

protected:
  void NameNewItem(TcxComponentCollectionItem* AItem) override;
  void ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;

private:
  TdxBarManager* FBarManager;
  TdxDockControl* FDockControls[4] = {};
  TdxBar* FMovingBar = nullptr;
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
  // Takes the names only (Assign comes here too): a category's settings belong to this list alone.
  void AddStrings(const TStrings* Strings) override;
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
// Sub-objects of the manager

// A sub-object whose owner (for name paths) is its manager.
class TdxBarPersistent : public TPersistent {
  VC_DECLARE_CLASS(TdxBarPersistent, TPersistent)
public:
  explicit TdxBarPersistent(TdxBarManager* ABarManager = nullptr) : FBarManager(ABarManager) {}
  TdxBarManager* BarManager() const { return FBarManager; }

protected:
  TPersistent* GetOwner() const override;

private:
  TdxBarManager* FBarManager;
};

// The background pictures of bars and of sub-menus.
class TdxBarBackgrounds : public TdxBarPersistent {
  VC_DECLARE_CLASS(TdxBarBackgrounds, TdxBarPersistent)
public:
  explicit TdxBarBackgrounds(TdxBarManager* ABarManager = nullptr);
  ~TdxBarBackgrounds() override;
  TBitmap* Bar() const { return FBar.get(); }
  // A new picture, or clearing one that was there, re-applies the manager's style.
  void SetBar(TBitmap* Value);
  TBitmap* SubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* Value);
  void Assign(TPersistent* Source) override;

private:
  std::unique_ptr<TBitmap> FBar, FSubMenu;
};

// The image lists and glyph options every item and painter of a manager draws with. Each list
// has its own change link (the manager handles them); the other options fire the change event,
// LargeIcons (and LargeImages while they serve as large icons) the large-icons event.
class TdxBarImageOptions : public TdxBarPersistent {
  VC_DECLARE_CLASS(TdxBarImageOptions, TdxBarPersistent)
public:
  // The lists in the order of ImageList and ChangeLink.
  enum { ilImages, ilLargeImages, ilHotImages, ilDisabledImages, ilDisabledLargeImages, ilCount };

  explicit TdxBarImageOptions(TdxBarManager* ABarManager = nullptr);
  ~TdxBarImageOptions() override;
  // Lists and options through their setters; SmoothGlyphs and StretchGlyphs copied; not CacheGlyphs.
  void Assign(TPersistent* Source) override;

  TCustomImageList* ImageList(Integer Index) const { return FImageLists[Index]; }
  void SetImageList(Integer Index, TCustomImageList* Value);
  TChangeLink* ChangeLink(Integer Index) const { return FChangeLinks[Index].get(); }
  TCustomImageList* Images() const { return FImageLists[ilImages]; }
  void SetImages(TCustomImageList* Value) { SetImageList(ilImages, Value); }
  TCustomImageList* LargeImages() const { return FImageLists[ilLargeImages]; }
  void SetLargeImages(TCustomImageList* Value) { SetImageList(ilLargeImages, Value); }
  TCustomImageList* HotImages() const { return FImageLists[ilHotImages]; }
  void SetHotImages(TCustomImageList* Value) { SetImageList(ilHotImages, Value); }
  TCustomImageList* DisabledImages() const { return FImageLists[ilDisabledImages]; }
  void SetDisabledImages(TCustomImageList* Value) { SetImageList(ilDisabledImages, Value); }
  TCustomImageList* DisabledLargeImages() const { return FImageLists[ilDisabledLargeImages]; }
  void SetDisabledLargeImages(TCustomImageList* Value) { SetImageList(ilDisabledLargeImages, Value); }

  bool CacheGlyphs() const { return FCacheGlyphs; }
  void SetCacheGlyphs(bool Value) { FCacheGlyphs = Value; }
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor Value);
  bool LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(bool Value);
  bool MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(bool Value);
  bool SmoothGlyphs() const { return FSmoothGlyphs; }
  void SetSmoothGlyphs(bool Value) { FSmoothGlyphs = Value; }
  bool StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(bool Value) { FStretchGlyphs = Value; }
  bool UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(bool Value);
  bool UseLeftBottomPixelAsTransparent() const { return FUseLeftBottomPixelAsTransparent; }
  void SetUseLeftBottomPixelAsTransparent(bool Value);

  // While any of the lists is being read.
  bool IsLoading() const;
  bool IsLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons && FImageLists[ilLargeImages]; }
  // 16; with LargeIcons 32, or the width of LargeImages when they serve as large icons.
  Integer GlyphExtent() const { return FGlyphExtent; }
  void UpdateGlyphExtent();

  TNotifyEvent OnChange;
  TNotifyEvent OnLargeIconsChange;

private:
  void Changed();
  void LargeIconsChanged();
  void ImageListFreed(TComponent* AComponent);

  TCustomImageList* FImageLists[ilCount] = {};
  std::unique_ptr<TChangeLink> FChangeLinks[ilCount];
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
  bool FCacheGlyphs = true;
  TColor FImageListBkColor = clFuchsia;
  bool FLargeIcons = false;
  bool FMakeDisabledImagesFaded = false;
  bool FSmoothGlyphs = false;
  bool FStretchGlyphs = true;
  bool FUseLargeImagesForLargeIcons = false;
  bool FUseLeftBottomPixelAsTransparent = true;
  Integer FGlyphExtent = 16;
};

// Screen cursors of the bar library, loaded at start-up.
enum : Integer { crdxBarDrag = 1041, crdxBarDragCopy = 1042, crdxBarDragNoDrop = 1043, crdxBarEditSizing = 1044 };

// A customizing drag of an item or of one of its links: its own message loop, the cursors, the
// insertion mark in the bar under the pointer and what the release does there.
class TdxBarDragInfo : public TObject {
public:
  // 0 none, 1 no drop possible, 2 regroup in place, 3 over the category list, 4 copy, 5 move.
  enum { dsNone, dsNoDrop, dsRegroup, dsCategory, dsCopy, dsMove };

  explicit TdxBarDragInfo(TdxBarManager* ABarManager) : FBarManager(ABarManager) {}
  ~TdxBarDragInfo() override;

  // Remembers what is dragged and where the pointer took the link; the capture window takes the mouse.
  // PressedAt (screen) is where a press began a drag the pointer has since carried further.
  void Start(TdxBarItem* AItem, TdxBarItemLink* ALink, const TPoint* PressedAt = nullptr);
  // Until the release, Escape or a lost capture.
  void Run();
  void Finish();
  void Drop();

  Integer State() const { return FState; }
  void SetState(Integer Value);
  TdxBarItem* Item() const { return FItem; }
  void SetItem(TdxBarItem* Value) { FItem = Value; }
  TdxBarItemLink* Link() const { return FLink; }
  void SetLink(TdxBarItemLink* Value) { FLink = Value; }
  HWND CaptureWindow() const { return FCaptureWnd; }
  // The bar window under the pointer that would take the drop, and the link there; null when none.
  TCustomdxBarControl* TargetBar() const;
  TdxBarItemLink* TargetLink() const { return FTargetLink; }
  bool TargetBeforeLink() const { return FBeforeLink; }
  bool TargetAtSeparator() const { return FAtSeparator; }
  // The insertion mark while it is drawn: its bar window and the rectangle it marks an edge of.
  bool MarkDrawn() const { return FMarkDrawn; }
  TRect MarkRect() const { return FMarkRect; }
  bool MarkFirstPart() const { return FMarkFirstPart; }
  bool MarkVertical() const { return FMarkVertical; }
  // The six segments of the mark at the leading (FirstPart) or trailing edge of R.
  static void MarkSegments(const TRect& R, bool FirstPart, bool Vertical, TPoint (&Segments)[6][2]);

  // Cursor and mark updates held back while locked; the last held change applies at the end.
  void BeginLock() { ++FLockCount; }
  void EndLock();
  // Follows the pointer at a screen point over the window Wnd.
  void MoveTo(TPoint ScreenPoint, HWND Wnd);
  // A drop target exists: a target link with a control, or an empty target bar.
  bool HasDropTarget() const;
  // A move of the dragged link to the target leaves it where it is.
  bool MoveKeepsPlace() const;
  // A link that goes is forgotten as the dragged or the target link.
  void LinkDestroying(TdxBarItemLink* ALink);

private:
  void UpdateDropTarget(TPoint ScreenPoint, HWND Wnd);
  void FollowTargetLink(TCustomdxBarControl* ABar, TdxBarItemControl* AControl);
  void SetTargetBar(TCustomdxBarControl* Value);
  void Refresh();
  void ShowMark();
  void HideMark();
  void DrawMark();
  void ForgetMarkBar();
  void CopyOrMove();

  TdxBarManager* FBarManager;
  Integer FLockCount = 0;
  bool FChangedWhileLocked = false;
  HWND FCaptureWnd = nullptr;
  TCursor FStartCursor = 0;
  TdxBarItem* FItem = nullptr;
  TdxBarItemLink* FLink = nullptr;
  TPoint FStartPoint{};
  Integer FState = dsNone;
  TcxObjectLink* FTargetBar = nullptr;
  TdxBarItemLink* FTargetLink = nullptr;
  bool FVertical = false, FBeforeLink = false, FAtSeparator = false;
  TcxObjectLink* FMarkBar = nullptr;
  TRect FMarkRect{};
  bool FMarkFirstPart = false, FMarkVertical = false, FMarkDrawn = false;
};

class TdxBarCustomPopupMenu;
class TdxBarPopupMenuLink;
using TdxBarPopupMenuLinkActionEvent =
    Event<void(TdxBarPopupMenuLink* Sender, Integer& X, Integer& Y, bool ClickedByMouse, bool& AllowPopup)>;

// A control whose context menu is a bar popup menu: the link takes over the control's window
// procedure for WM_CONTEXTMENU and shows the menu where the click (or the key) asked for it.
class TdxBarPopupMenuLink : public TCollectionItem {
  VC_DECLARE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* Collection);
  ~TdxBarPopupMenuLink() override;
  TdxBarManager* BarManager() const;
  TControl* Control() const { return FControl; }
  // A control outside the manager's form is taken as none.
  void SetControl(TControl* Value);
  TdxBarCustomPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarCustomPopupMenu* Value);
  // Child controls without a link of their own use this one too.
  bool ProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(bool Value) { FProcessChildren = Value; }
  TdxBarPopupMenuLinkActionEvent OnAction;
  // Shows the menu at a point of the control ((-1, -1): asked by keyboard); whether it was allowed.
  bool ShowPopup(TPoint P);
  // OnAction as for a key, then the menu's links run the shortcut; whether they did.
  bool ProcessShortCut(TShortCut ShortCut);
  // The control and the menu by the source's names on this manager's form; ProcessChildren.
  void Assign(TPersistent* Source) override;
  // A component that goes is forgotten.
  void ComponentRemoved(TComponent* AComponent);

private:
  void LinkWndProc(TMessage& Message);
  void UnhookControl();
  void ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
  TControl* FControl = nullptr;
  TdxBarCustomPopupMenu* FPopupMenu = nullptr;
  bool FProcessChildren = true;
  TWndMethod FSavedWndProc;
  TContextPopupEvent FSavedContextPopup;
};

class TdxBarPopupMenuLinks : public TCollection {
  VC_DECLARE_CLASS(TdxBarPopupMenuLinks, TCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* ABarManager);
  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBarPopupMenuLink* Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }
  TdxBarPopupMenuLink* Items(Integer Index) const { return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(Index)); }
  // The menu of the control's link (else of a link with ProcessChildren around it, else of the
  // enclosing form's manager) runs the shortcut; whether one did.
  bool ProcessShortCut(TControl* Control, TShortCut ShortCut);

protected:
  TPersistent* GetOwner() const override;

private:
  TdxBarManager* FBarManager;
};

// ---------------------------------------------------------------------------------------------
// The bar manager

using TdxBarMergeItemLinkEvent =
    Event<void(TObject* Sender, TdxBarItemLinks* ADstItemLinks, TdxBarItemLinks* ASrcItemLinks,
               TdxBarItemLink* ASrcItemLink, TdxBarItemMergeKind& AMergeKind, Integer& AMergeIndex)>;

class TdxBarCustomHintViewInfo;

// A key tip as the accessibility objects of bars fill it: its text (at most 3 characters), its
// base point on the screen, how its window lies against that point (0 ends there, 1 starts
// there, 2 centred on it), whether it shows and is enabled, and what choosing it does.
struct TdxBarKeyTipInfo {
  String KeyTip;
  TPoint BasePoint{};
  Byte HorzAlign = 0;
  Byte VertAlign = 0;
  bool Visible = false;
  bool Enabled = false;
  Event<void()> Action;
};

// Makes, frees and shows the key-tip windows of a container; the ribbon offers one.
class IdxBarKeyTipWindowsManager {
public:
  virtual ~IdxBarKeyTipWindowsManager() = default;
  virtual void AddKeyTipWindow(const String& AText, TPoint ABasePoint, TObject*& AWindow, bool AEnabled,
                               Byte AVertAlign, Byte AHorzAlign) = 0;
  // Raises for a window it does not hold.
  virtual void RemoveKeyTipWindow(TObject* AWindow) = 0;
  virtual void ShowKeyTipWindows() = 0;
};

// One key tip of keyboard navigation and the window made for it while it shows.
class TdxBarKeyTipData : public TObject {
public:
  explicit TdxBarKeyTipData(const TdxBarKeyTipInfo& AInfo) : FInfo(AInfo) {}
  // A window for the upper-cased text, unless one is there already.
  void ShowKeyTipWindow(IdxBarKeyTipWindowsManager* AManager);
  // The window goes back to the manager that made it.
  void HideKeyTipWindow(IdxBarKeyTipWindowsManager* AManager);
  const String& KeyTipText() const { return FInfo.KeyTip; }
  // Made unique against the other key tips shown with it.
  void SetKeyTipText(const String& Value) { FInfo.KeyTip = Value; }
  const TdxBarKeyTipInfo& Info() const { return FInfo; }
  TObject* Window() const { return FWindow; }

private:
  TdxBarKeyTipInfo FInfo;
  TObject* FWindow = nullptr;
};

// An object that gives its own hint (a caption button): its texts while it has one, whether it
// counts as enabled, the view info of its hint and where the hint window goes.
class IdxBarHintableObject {
public:
  virtual ~IdxBarHintableObject() = default;
  virtual bool GetHintInfo(String& AHint, String& AShortCut) const = 0;
  virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& AHint,
                                                       const String& AShortCut) const = 0;
  virtual bool IsHintEnabled() const = 0;
  virtual TPoint GetHintPosition(TPoint ACursor, Integer AHeight) const = 0;
};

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
  // The outermost menu that asked to rebuild under the update lock; it rebuilds when the lock
  // ends. A menu replaces the remembered one when none is remembered or it opened that one.
  TdxBarSubMenuControl* LockedSubMenu() const { return FLockedSubMenu; }
  void RememberLockedSubMenu(TdxBarSubMenuControl* AMenu);
  void ForgetLockedSubMenu(TdxBarSubMenuControl* AMenu) {
    if (FLockedSubMenu == AMenu) FLockedSubMenu = nullptr;
  }

  // State tests
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsComponentLoading() const { return ComponentState().Contains(csLoading); }
  bool IsLoading() const { return IsComponentLoading() || FAfterLoading; }
  bool IsBarsLoading() const { return FBarsLoading; }
  bool IsCustomizing() const { return FIsCustomizing; }
  // Switches the mode: the bar windows close and show their links anew, and the customizing
  // form opens or closes.
  void SwitchCustomizing(bool On);
  // The customizing drag of an item or a link: Start, Run and, whatever happens, Finish.
  void DragItem(TdxBarItem* AItem, TdxBarItemLink* ALink, const TPoint* PressedAt = nullptr);
  TdxBarDragInfo* DragInfo() const { return FDragInfo.get(); }
  bool IsDragging() const { return FDragInfo && FDragInfo->Item(); }
  TdxBarItem* GetDraggingItem() const { return FDragInfo ? FDragInfo->Item() : nullptr; }
  TdxBarItemLink* GetDraggingItemLink() const { return FDragInfo ? FDragInfo->Link() : nullptr; }
  void SetDraggingItem(TdxBarItem* Value) { FDragInfo->SetItem(Value); }
  void SetDraggingItemLink(TdxBarItemLink* Value) { FDragInfo->SetLink(Value); }
  // The link a customizing click chose last (the design selection); null when none or freed.
  TdxBarItemLink* GetDesignSelectedLink() const { return FDesignSelectedLink; }
  // The old and the new selected link's controls repaint (a selected one shows a frame).
  void SetDesignSelectedLink(TdxBarItemLink* Value);
  bool IsCustomizingOrDesigning() const { return FIsCustomizing || IsDesigning(); }
  // The designer the selection goes through (none at run time: deletion allowed, nothing
  // selected).
  IdxBarDesigner* Designer() const { return FDesigner; }
  void SetDesigner(IdxBarDesigner* Value) { FDesigner = Value; }
  bool AllowsComponentDeletion(TPersistent* AObject) const { return !FDesigner || FDesigner->AllowsDeletion(AObject); }
  void CollectDesignSelection(std::vector<TPersistent*>& AList) const {
    if (FDesigner) FDesigner->CollectSelection(AList);
  }
  Integer DesignSelectionStateOf(TPersistent* AObject) const {
    return FDesigner ? FDesigner->SelectionStateOf(AObject) : 0;
  }
  bool HoldsComponentInSelection(TPersistent* AObject) const {
    return FDesigner && FDesigner->HoldsInSelection(AObject);
  }
  void ChangeDesignSelection(TPersistent* AObject, Integer Operation) const {
    if (FDesigner) FDesigner->ChangeSelection(AObject, Operation);
  }
  void ReplaceDesignSelection(const std::vector<TPersistent*>& AList) const {
    if (FDesigner) FDesigner->ReplaceSelection(AList);
  }
  void OpenDefaultEventHandler(TPersistent* AItem) const {
    if (FDesigner) FDesigner->OpenDefaultHandler(AItem);
  }
  String UniqueComponentName(const String& ABase) const {
    return FDesigner ? FDesigner->MakeUniqueName(ABase) : String();
  }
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
  // The category's items a user may pick from now: those shown and not hidden from customizing.
  Integer GetCategoryItemsForCustomizing(Integer ACategory, std::vector<TdxBarItem*>& AList) const;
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

  // Bars
  TdxBars* Bars() const { return FBars.get(); }
  TdxBar* GetBarByName(const String& AName) const;
  TdxBar* FindBarByCaption(const String& ACaption) const;
  String MakeUniqueBarName(const String& ABase) const;
  String MakeUniqueBarCaption(const String& ABase) const;
  // The bar marked as main menu; null when its window says it does not act as one.
  TdxBar* GetMainMenuBar() const;
  // The main menu bar's window; null without one.
  TdxBarControl* GetMainMenuControl() const;
  TdxBar* FindBarByName(const String& AName) const { return GetBarByName(AName); }
  // Another live manager is customizing.
  bool IsCustomizingByOther() const;
  // The dock sites that use the manager, in the order they joined.
  void AddDockControl(TdxDockControl* ADockControl);
  // Its bars lose it (those shown in it hide) and an edge site leaves its slot.
  void RemoveDockControl(TdxDockControl* ADockControl);
  Integer GetDockControlCount() const { return static_cast<Integer>(FDockControls.size()); }
  TdxDockControl* GetDockControl(Integer Index) const;
  // Bars whose windows went down with a dock site's window wait here until windows exist again:
  // the list starts when a site's window is destroyed and goes once the owner's window is back.
  void BeginBarRestoring();
  bool IsBarRestoring() const { return FRestoringBars != nullptr; }
  void AddRestoringBar(TdxBar* ABar);
  void RemoveRestoringBar(TdxBar* ABar);
  Integer IndexOfRestoringBar(TdxBar* ABar) const;
  TdxBar* GetRestoringBar(Integer Index) const;
  Integer GetRestoringBarCount() const { return FRestoringBars ? static_cast<Integer>(FRestoringBars->size()) : 0; }
  // Shows the waiting bars of that site (with null: those whose site has a window, or floating ones).
  void ShowRestoringBars(TdxDockControl* ADockControl);
  // A bar whose window was destroyed from outside, with nothing to bring it back, hides once the
  // window's own messages are over (its window object cannot go while it handles them).
  void QueueLostBarWindow(TdxBar* ABar);
  // The owner's window was created (again): sites get their windows and waiting bars come back.
  void OwnerHandleCreated();
  bool IsHandleCreating() const { return FHandleCreating; }
  // The window customizing works from: the customizing dialog's while it is open, else the
  // application window when shown, else the owner's.
  HWND GetCustomizingOwnerWindow() const;
  // False for a frame placed inline on a form being designed: its items belong to the frame's own design.
  bool IsOwnerEditable() const;
  // While the customizing dialog runs, floating bars take no input; each one disabled here comes back.
  void DisableFloatingBars();
  void EnableFloatingBars();
  // A new toolbar "Custom N" floating beside the owner (or the main menu, docked on row 0); with
  // AskName the user names it first and may cancel (null then).
  TdxBar* AddToolbar(bool AsMainMenu = false, bool AskName = false);
  // The user renames the bar in the name dialog; true when confirmed.
  bool RenameToolbar(TdxBar* ABar);
  // The bar goes back to the form's layout when the user confirms; true then.
  bool ResetToolbar(TdxBar* ABar);
  const TdxBarEvent& OnBarAdd() const { return FOnBarAdd; }
  void SetOnBarAdd(const TdxBarEvent& Value) { FOnBarAdd = Value; }
  const TdxBarEvent& OnBarBeforeReset() const { return FOnBarBeforeReset; }
  void SetOnBarBeforeReset(const TdxBarEvent& Value) { FOnBarBeforeReset = Value; }
  const TdxBarEvent& OnBarAfterReset() const { return FOnBarAfterReset; }
  void SetOnBarAfterReset(const TdxBarEvent& Value) { FOnBarAfterReset = Value; }
  const TdxBarEvent& OnBarDelete() const { return FOnBarDelete; }
  void SetOnBarDelete(const TdxBarEvent& Value) { FOnBarDelete = Value; }
  const TdxBarEvent& OnBarVisibleChange() const { return FOnBarVisibleChange; }
  void SetOnBarVisibleChange(const TdxBarEvent& Value) { FOnBarVisibleChange = Value; }
  const TdxBarItemLinkEvent& OnItemLinkAdd() const { return FOnItemLinkAdd; }
  void SetOnItemLinkAdd(const TdxBarItemLinkEvent& Value) { FOnItemLinkAdd = Value; }
  const TdxBarItemLinkEvent& OnItemLinkChange() const { return FOnItemLinkChange; }
  void SetOnItemLinkChange(const TdxBarItemLinkEvent& Value) { FOnItemLinkChange = Value; }
  const TdxBarItemLinkEvent& OnItemLinkDelete() const { return FOnItemLinkDelete; }
  void SetOnItemLinkDelete(const TdxBarItemLinkEvent& Value) { FOnItemLinkDelete = Value; }
  void DoItemLinkChange(TdxBarItemLink* ALink);

  TdxBarBackgrounds* Backgrounds() const { return FBackgrounds.get(); }
  // Controls whose context menus are this manager's popup menus.
  TdxBarPopupMenuLinks* PopupMenuLinks() const { return FPopupMenuLinks.get(); }
  void SetPopupMenuLinks(TdxBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }
  void SetBackgrounds(TdxBarBackgrounds* Value);
  // The width of the left or right edge dock site, the height of the top or bottom one; a layout
  // keeps them, so the sites hold their sizes while the bars load.
  Integer DockControlHeight(TdxBarDockingStyle Style) const;
  void SetDockControlHeight(TdxBarDockingStyle Style, Integer Value);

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
  // Whether the bar may dock with that style (in that dock site); OnDocking has the last word.
  virtual bool CanDock(TdxBar* ABar, TdxBarDockingStyle Style, TdxDockControl* ADockControl);
  virtual void DoBarAfterReset(TdxBar* ABar);
  virtual void DoBarBeforeReset(TdxBar* ABar);
  virtual void DoBarClose(TdxBar* ABar);
  virtual void DoBarDockingStyleChange(TdxBar* ABar);
  virtual void DoCloseButtonClick();
  virtual void DoHelpButtonClick();
  virtual void DoShowCustomizingPopup(TdxBarItemLinks* PopupItemLinks);
  virtual void DoShowToolbarsPopup(TdxBarItemLinks* PopupItemLinks);

  // Popup menus that use the manager; those still registered go with it.
  void AddPopupMenu(TdxBarComponent* AMenu);
  void RemovePopupMenu(TdxBarComponent* AMenu);
  Integer GetPopupMenuCount() const { return FPopupMenus.Count(); }
  TdxBarComponent* GetPopupMenu(Integer Index) const { return FPopupMenus.Component(Index); }

  // The selected item control (hot or pressed in some bar window) and the one bar window that
  // hears of the pointer leaving it.
  // Both are weak: a control or window that goes reads as null.
  TdxBarItemControl* SelectedItem() const;
  void SetSelectedItem(TdxBarItemControl* AControl);
  void StoreSelectedItem(TdxBarItemControl* AControl);
  bool HasFocusedBarControl() const;
  // The toolbar window the keyboard activated (Alt with an accelerator, F10, Ctrl+Tab); weak.
  TCustomdxBarControl* FocusedBarControl() const;
  void SetFocusedBarControl(TCustomdxBarControl* ABarControl);
  void BeginMouseTrackingFor(TCustomdxBarControl* ABarControl);
  void EndMouseTrackingFor(TCustomdxBarControl* ABarControl);
  bool IsMouseTrackingBar(const TCustomdxBarControl* ABarControl) const;

  // Hints: one process-wide hint, shown after its pause for the selected item control (the
  // hint object, or Text when given; a hintable object gives its own), hidden after its time; a
  // new request within 400 ms of a hide shows at once.
  void ActivateHint(bool Show, const String& Text = String(), TObject* HintObject = nullptr);
  void HideHint();

  // Forms and windows
  TComponent* GetOwnerComponent() const { return Owner(); }
  TCustomForm* GetTopForm() const;
  TCustomForm* GetFormUpToMDIChild() const;
  TCustomForm* GetNearestForm() const;
  // The manager of the control that holds the owner's window; null while the owner has none.
  TdxBarManager* GetParentBarManager() const;

  // Layout storage
  String GetDefaultBaseName() const;
  static String GetMainSectionName(const String& Base, Integer StoringKind);
  void SaveToIniFileObject(TCustomIniFile* Ini, const String& Base, Integer StoringKind);
  void LoadFromIniFileObject(TCustomIniFile* Ini, const String& Base, Integer StoringKind);
  void SaveToIniFile(const String& FileName);
  void LoadFromIniFile(const String& FileName);
  void SaveToRegistry(const String& RegistryPath);
  void LoadFromRegistry(const String& RegistryPath);
  void SaveInitialState();
  TCustomIniFile* SavedState() const { return FSavedState.get(); }
  Integer FindSavedBarByCaption(const String& ACaption) const;
  void ResetUsageData();
  // Asks first (Yes/No, warning); resets on Yes. Answers whether it reset.
  bool ResetUsageDataWithConfirmation();
  bool IsStateSaving() const { return FStateSaving; }
  // Names of the items a layout being read did not know; null outside reading.
  const std::vector<String>* NewItemNames() const { return FNewItemNames.get(); }
  TcxEventHandlerCollection& LayoutReadHandlers() { return FLayoutReadHandlers; }
  TcxEventHandlerCollection& LayoutWrittenHandlers() { return FLayoutWrittenHandlers; }
  // Style, painter and fonts
  // 0 standard, 1 enhanced, 2 flat, 3 themed, 4 Office 11, 5 skinned.
  Integer GetPainterStyle() const;
  // The class of the default painter for the painter style; a descendant may answer another.
  virtual TdxBarPainterClass PainterClass() const;
  // The class the current default painter was made of.
  TdxBarPainterClass GetDefaultPainterClass() const;
  TdxBarManagerStyle GetEffectiveStyle() const;
  bool IsEffectiveStyleEnhanced() const { return GetEffectiveStyle() != bmsStandard; }
  bool IsFlatStyle() const { return FStyle == bmsFlat; }
  bool AreThemesAvailable() const { return FThemesAvailable; }
  // The image lists and glyph options; the list and option properties below forward to them.
  TdxBarImageOptions* ImageOptions() const { return FImageOptions.get(); }
  void SetImageOptions(TdxBarImageOptions* Value) { FImageOptions->Assign(Value); }
  TCustomImageList* Images() const { return FImageOptions->Images(); }
  void SetImages(TCustomImageList* Value) { FImageOptions->SetImages(Value); }
  TCustomImageList* LargeImages() const { return FImageOptions->LargeImages(); }
  void SetLargeImages(TCustomImageList* Value) { FImageOptions->SetLargeImages(Value); }
  TCustomImageList* HotImages() const { return FImageOptions->HotImages(); }
  void SetHotImages(TCustomImageList* Value) { FImageOptions->SetHotImages(Value); }
  TCustomImageList* DisabledImages() const { return FImageOptions->DisabledImages(); }
  void SetDisabledImages(TCustomImageList* Value) { FImageOptions->SetDisabledImages(Value); }
  TCustomImageList* DisabledLargeImages() const { return FImageOptions->DisabledLargeImages(); }
  void SetDisabledLargeImages(TCustomImageList* Value) { FImageOptions->SetDisabledLargeImages(Value); }
  TColor ImageListBkColor() const { return FImageOptions->ImageListBkColor(); }
  void SetImageListBkColor(TColor Value) { FImageOptions->SetImageListBkColor(Value); }
  bool MakeDisabledImagesFaded() const { return FImageOptions->MakeDisabledImagesFaded(); }
  void SetMakeDisabledImagesFaded(bool Value) { FImageOptions->SetMakeDisabledImagesFaded(Value); }
  bool StretchGlyphs() const { return FImageOptions->StretchGlyphs(); }
  void SetStretchGlyphs(bool Value) { FImageOptions->SetStretchGlyphs(Value); }
  bool UseLargeImagesForLargeIcons() const { return FImageOptions->UseLargeImagesForLargeIcons(); }
  void SetUseLargeImagesForLargeIcons(bool Value) { FImageOptions->SetUseLargeImagesForLargeIcons(Value); }
  Integer GetGlyphExtent() const { return FImageOptions->GlyphExtent(); }
  bool IsLargeImagesForLargeIcons() const { return FImageOptions->IsLargeImagesForLargeIcons(); }
  // What the manager does when a list or an option changes: items refresh their glyphs, bars rebuild.
  void ImagesChanged(TObject* Sender);
  void LargeImagesChanged(TObject* Sender);
  void HotImagesChanged(TObject* Sender);
  void DisabledImagesChanged(TObject* Sender);
  void DisabledLargeImagesChanged(TObject* Sender);
  void ImageOptionsChanged(TObject* Sender);
  void LargeIconsChanged(TObject* Sender);
  // The default painter, made anew each time the style is applied (on first use, so that a
  // descendant's PainterClass makes it).
  TdxBarPainter* Painter() const;
  bool IsChangingStyle() const { return FChangingStyle; }
  void ApplyStyle();
  // Dock sites and bar windows take the current painter and background: lay out, frame, repaint.
  void UpdateDockAndBarControls();
  void ApplyStyleToLookAndFeel(TcxLookAndFeel* ALookAndFeel);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  static TColor GetFlatBorderColor();
  static TColor GetFlatBarColor();
  static TColor GetFlatDownedColor();
  static TColor GetFlatDownedSelColor();
  static TColor GetFlatSelectionColor();
  // Border, bar, downed, downed-selected and selected; borrowed by the flat painter.
  HBRUSH FlatBrush(Integer Index) const { return Index >= 0 && Index < 5 ? FFlatBrushes[Index] : nullptr; }
  void CreateColors();
  void RefreshColors();
  void ReleaseColors();
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* EditFont() const { return FEditFont.get(); }
  TFont* BarCaptionFont() const { return FBarCaptionFont.get(); }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value);
  void UpdateSystemFont();
  TcxEventHandlerCollection& SystemFontHandlers() { return FSystemFontHandlers; }
  // MDI: whether the main form's active MDI child is maximized, as UpdateMDIState last found it.
  bool IsMDIMaximized() const { return FMDIMaximized; }
  // Run on the main form's manager when an MDI child comes, goes or is activated: notes the active
  // child and its maximized state and tells of each change (MDIStateChanged).
  void UpdateMDIState();
  // Kind 0 activated, 1 deactivated, 2 maximized state changed; the MDI-state handlers hear of it
  // with a TdxBarMDIStateChangeEventData.
  void MDIStateChanged(Integer Kind, HWND ChildWindow);
  TcxEventHandlerCollection& MDIStateHandlers() { return FMDIStateHandlers; }
  // Merging around customizing: UnmergeBars(nullptr, true) saves and undoes every merge into this
  // manager's bars; RestoreMergedBars merges the saved bars again. UnmergeBars(Manager, false)
  // takes out the bars of Manager (any for null), giving them back their visibility.
  void UnmergeBars(TdxBarManager* AManager, bool ForCustomizing);
  void RestoreMergedBars();
  // The maximized MDI child's window menu as the first link of the main menu bar; the item is the
  // manager's own (neither listed for customizing nor stored) and goes with ClearInternalItems.
  void AddSystemMenuSubItem(HWND ChildWindow);
  void ClearInternalItems();
  bool HasInternalItems() const { return FInternalItems.Count() > 0; }
  TdxComponentList& InternalItems() { return FInternalItems; }
  bool LargeIcons() const { return FImageOptions->LargeIcons(); }
  void SetLargeIcons(bool Value) { FImageOptions->SetLargeIcons(Value); }

  // Most-recent use count a new link starts with.
  Integer MostRecentUseCount() const { return FMostRecentUseCount; }

  // Published properties
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  // Switching it off clears every bar's hidden-because-empty flag.
  void SetAutoHideEmptyBars(bool Value);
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
  void SetNotDocking(TdxBarDockingStyles Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool Value);
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool Value);
  TdxBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle Value);
  bool UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
  // Floating bars hide while their form (or the application) is inactive and show on its return.
  bool HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(bool Value);
  // The owner form's activation, as the thread hook hears of it.
  void FormActivated(bool Active, bool Minimized, HWND OtherWindow, HWND Window);
  void AppActivated(bool Active);
  void SetMainFormActive(bool Active, bool HidingByWindowPos, HWND OtherWindow);
  bool MainFormActive() const { return FMainFormActive; }
  // A message of the owner window (or of a window holding it) as the call-window hook hears it.
  void HandleOwnerMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  void CancelModeReceived();
  void KeepFloatingBarsInWorkArea();
  void HandleHelp(const HELPINFO* Info);
  bool UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool Value) { FUseFullReset = Value; }
  // The border of dock sites that set none of their own.
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool Value);
  // Dock sites show the owner control's colour while AutoDockColor, else DockColor.
  bool AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool Value);
  TColor DockColor() const;
  void SetDockColor(TColor Value);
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
  bool AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  void SetAllowCallFromAnotherForm(bool Value) { FAllowCallFromAnotherForm = Value; }
  bool AlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(bool Value) { FAlwaysMerge = Value; }
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  // The manager is showing or hiding its floating bars (an edit ending then leaves the focus).
  bool IsChangingFloatingBars() const { return FChangingFloatingBars; }
  // While the manager handles its form's activation (and may pass it to the customizing dialog).
  bool IsFormActivating() const { return FFormActivating; }
  void SetAlwaysSaveText(bool Value) { FAlwaysSaveText = Value; }
  // Docked toolbars stretch over the rest of their row as with a bar's UseRestSpace.
  bool AutoAlignBars() const { return FAutoAlignBars; }
  void SetAutoAlignBars(bool Value);
  // The main menu bar's close button (flat when FlatCloseButton).
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value);
  bool FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool Value);
  // The customizing form's help button.
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool Value);
  // Events
  TdxBarEvent OnBarClose, OnBarDockingStyleChange;
  TdxBarCanDockingEvent OnDocking;
  TNotifyEvent OnCloseButtonClick, OnHelpButtonClick, OnHideCustomizingForm, OnShowCustomizingForm;
  TdxBarMergeEvent OnMenuMerge, OnMerge;
  TdxBarMergeItemLinkEvent OnMergeItemLink;
  TdxBarShowPopupEvent OnShowCustomizingPopup, OnShowToolbarsPopup;

  // Streaming
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return Owner(); }
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void ReadState(TReader& Reader) override;
  void Loaded() override;

protected:
  void DefineProperties(TFiler& Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Work of Loaded after the inherited part; the bars' loaded state follows it in Loaded.
  void ResolveLoadedItemNames();
  void SortItemsByCategory();

private:
  friend class TdxBarItem;
  friend class TdxBarGroup;
  friend class TdxBarManagerCategories;
  friend class TdxBar;
  friend class TdxBarItemLink;
  static TComponent* CheckedOwner(TComponent* AOwner);
  void SetUpdateState(bool Lock, bool KeepLayout);
  void UpdateMostRecentUseCount();

  TdxBarComponentList FItems;
  TdxBarComponentList FGroups;
  std::unique_ptr<TdxBarManagerCategories> FCategories;
  Integer FLockUpdate = 0;
  TdxBarSubMenuControl* FLockedSubMenu = nullptr;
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
  bool FHideFloatingBarsWhenInactive = true;
  bool FMainFormActive = true;
  bool FWasActiveBeforeAppSwitch = false;
  bool FChangingFloatingBars = false;
  bool FModalActivating = false;
  bool FFormActivating = false;
  void ShowHideFloatingBars(bool Show, bool HidingByWindowPos, HWND OtherWindow);
  bool FUseFullReset = false;
  Integer FWaitForDockingTime = 21;
  bool FSunkenBorder = false;
  bool FAutoDockColor = true;
  TColor FDockColor = clBtnFace;
  String FIniFileName;
  String FRegistryPath;
  bool FStoreInIniFile = false;
  bool FStoreInRegistry = false;
  TdxBarClickItemEvent FOnClickItem;
  bool FAllowCallFromAnotherForm = false, FAlwaysMerge = false, FAlwaysSaveText = false;
  bool FAutoAlignBars = false, FShowCloseButton = false, FFlatCloseButton = false, FShowHelpButton = false;
  Integer FHelpContext = 0;
  std::unique_ptr<TBitmap> FHelpButtonGlyph;
  // Rebuilds the main menu bar's window (after dropping a selection that lies on it).
  void RebuildMainMenuBar();
  TdxBarComponentList FPopupMenus;
  std::vector<HWND> FDisabledFloatingBars;
  std::vector<TdxBar*> FLostWindowBars;
  HWND FQueueWnd = nullptr;
  void QueueWndProc(TMessage& Message);
  TcxObjectLink* FSelectedItem = nullptr;
  TcxObjectLink* FMouseTrackingBar = nullptr;
  TcxObjectLink* FFocusedBarControl = nullptr;
  std::unique_ptr<TdxBars> FBars;
  std::unique_ptr<TdxBarBackgrounds> FBackgrounds;
  void UpdatePainter();
  void FontChanged(TObject* Sender);
  void MakeFlatBrushes();
  void DeleteFlatBrushes();
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FThemesAvailable = false;
  mutable std::unique_ptr<TdxBarPainter> FPainter;
  mutable TdxBarPainterClass FPainterClass = nullptr;
  std::unique_ptr<TdxBarImageOptions> FImageOptions;
  std::unique_ptr<TdxBarPopupMenuLinks> FPopupMenuLinks;
  std::unique_ptr<TdxBarDragInfo> FDragInfo;
  TdxBarItemLink* FDesignSelectedLink = nullptr;
  IdxBarDesigner* FDesigner = nullptr;
  bool FChangingStyle = false;
  HBRUSH FFlatBrushes[5] = {};
  bool FPaletteTaken = false;
  std::unique_ptr<TFont> FFont, FEditFont, FBarCaptionFont;
  bool FUseSystemFont = false;
  bool FScaled = true;
  bool FInternalFontChange = false;
  TcxEventHandlerCollection FSystemFontHandlers;
  TcxEventHandlerCollection FMDIStateHandlers;
  bool FMDIMaximized = false;
  HWND FPrevActiveMDIChild = nullptr;
  TdxComponentList FInternalItems;
  std::unique_ptr<TMemIniFile> FSavedState;
  bool FStateSaving = false;
  std::unique_ptr<std::vector<String>> FNewItemNames;
  TcxEventHandlerCollection FLayoutReadHandlers, FLayoutWrittenHandlers;
  TdxBar* FMainMenuBar = nullptr;
  std::vector<TdxDockControl*> FDockControls;
  std::unique_ptr<std::vector<TdxBar*>> FRestoringBars;
  bool FHandleCreating = false;
  TdxBarEvent FOnBarAdd, FOnBarDelete, FOnBarVisibleChange, FOnBarBeforeReset, FOnBarAfterReset;
  TdxBarItemLinkEvent FOnItemLinkAdd, FOnItemLinkChange, FOnItemLinkDelete;
};

// ---------------------------------------------------------------------------------------------
// Manager list

class TdxBarManagerList : public TdxObjectList {
public:
  TdxBarManager* GetBarManager(Integer Index) const;
  TdxBarManager* FindCustomizingManager() const;
  // From the manager, the next (or previous) one, cycling, that passes IsActiveChildManager for
  // its top form; the manager itself when none does.
  TdxBarManager* NextManager(TdxBarManager* AManager, bool Forward) const;
};
// The manager's owner window is the form's window or lies inside it (on an MDI child: the active one).
bool IsActiveChildManager(TdxBarManager* AManager, TCustomForm* AForm);

// The live managers in registration order (made on first use).
TdxBarManagerList* BarManagerList();
void RegisterBarManager(TdxBarManager* AManager);
void UnregisterBarManager(TdxBarManager* AManager);
// The component itself when it is a manager, else the manager it owns; null when none.
TdxBarManager* FindOwnedBarManager(TComponent* AControl);
// The keyboard, mouse and call-window hooks of the thread: installed with the first manager,
// removed with the last. Each procedure hands what it raises to the application's handler and
// always calls the next hook.
void InstallBarHooks();
void RemoveBarHooks();
HHOOK BarKeyboardHook();
HHOOK BarMouseHook();
HHOOK BarCallWndProcHook();
// Set when a window of the thread was deactivated for another process or none; cleared by
// WM_ACTIVATEAPP, whose flag the second one records.
bool IsBarSwitchingAway();
bool IsBarApplicationActive();
// A caption button of a main menu bar is held down by the mouse (every key is swallowed then).
bool IsBarCaptionButtonHeld();

// Drop-down windows: the size-grip panel height, the corner (0 top-left, 1 top-right, 2
// bottom-left, 3 bottom-right) that carries the grip, and the hit-test code of a corner.
Integer GetSizeGripPanelHeight();
Integer CornerForDropDown(const TRect& EditRect, const TRect& DropDownRect);
Integer HitTestForCorner(Integer Corner);
// Paints a drop-down's size grip in that corner of R (R becomes the grip's rectangle).
void PaintSizeGrip(HDC DC, TRect& R, Integer Corner);

// ---------------------------------------------------------------------------------------------
// Shared routines

TdxBarItemVisible BoolToBarItemVisible(bool Value);
// "\\" for layouts in the registry, "." otherwise.
String LayoutNameDelimiter(bool InRegistry);
// The key with the Shift and Ctrl states now and Alt from bit 29 of the key data; 0 for key 0.
Word KeyToShortCut(Word Key, LPARAM KeyData);
// " (Ctrl+O)" for a shortcut that has a text, else empty.
String ShortCutHintText(Word ShortCut);
// The 1-based position of the accelerator character (after the last single "&"; "&&" is a
// literal one); with Remove the marks leave the caption and the position is in the shortened
// one. 0 when none.
Integer AccelCharPosition(String& Caption, bool Remove);
String StripAccelPrefixes(const String& Caption);
// The lowest level of the set (4 when empty), the highest (255 when empty), the next after Level (4).
Integer FirstViewLevelIn(TdxBarItemViewLevels Levels);
Integer LastViewLevelIn(TdxBarItemViewLevels Levels);
Integer NextViewLevelIn(TdxBarItemViewLevels Levels, Integer Level);
Integer ScaleToScreenDPI(Integer Value, Integer BaseDPI);
bool IsMouseButtonDownMessage(UINT Msg);
bool IsLoadingAsAncestor(TComponent* AComponent);
TWinControl* FindWinControlOwner(TComponent* AComponent);
bool IsWinControlShowing(TWinControl* AControl);
// The window and all its child-window parents are enabled / one of them has the focus.
bool IsWindowEnabledInChain(HWND Wnd);
bool HasFocusInChain(HWND Wnd);
// ParentWnd is met walking up the parents from Wnd (Wnd itself not counted).
bool IsWindowOwnedBy(HWND Wnd, HWND ParentWnd);
// Kills the timer when its id is not 0; the id becomes 0 when that succeeded.
bool KillTimerAndClear(HWND Wnd, UINT_PTR& Id);
void ClearWindowHandle(HWND& Wnd, bool Destroy);
void SetWindowZOrder(HWND Wnd, HWND InsertAfter, bool Activate, UINT ExtraFlags = 0);
// 0 "MenuPopup", 1 "MenuCommand", 2 stops playing; never the default sound.
void PlayBarSound(Integer Kind);
void SetBarSoundsOn(bool Value);
// Stops any sound once, so the sound system is loaded before the first menu opens.
void PrimeSoundSystem();
// The platform's sound function, set at start-up; none: the library plays nothing.
extern BOOL (*BarPlaySound)(const char* Sound, HINSTANCE Module, DWORD Flags);
// The application's message box under the application's title; the button pressed.
Integer ShowBarMessageBox(const String& Text, UINT Flags);
// The system's small caption font; unless UseSystemFace, in AFont's face and at least 11 pixels.
void CreateSmallCaptionFont(TFont* AFont, bool UseSystemFace, TFont* Target);
// Target becomes a copy of AFont, with UseSystemHeight at the icon-title font's height (at least 11).
void AssignSystemFontHeight(TFont* AFont, TFont* Target, bool UseSystemHeight);
// The process's design controller (dxBarDesignController.h), made on first use; none once the
// bar library shut down.
TdxBarDesignController* GetBarDesignController();
// Climbing from the control's window through child-window parents, the last form met; the climb
// stops at a form of Kind (2 any form, 1 an MDI child, 0 none: the top-level form). Null
// without a window.
TCustomForm* GetControlForm(TControl* AControl, Integer Kind);
TCustomForm* BarManagerForm(TdxBarManager* AManager, Integer Kind);
TdxBarNavigationController* GetBarNavigationController();

// The manager's part of the library's start-up and shut-down.
void InitializeDxBar();
void FinalizeDxBar();

// The shared lookups, tests and drawing routines.
#include "dxBarRoutines.h"
