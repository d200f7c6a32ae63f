// The inner shell tree: the namespace as a tree view that fills folders on demand, follows change
// notifications, renames items and navigates to item lists.
#pragma once

#include "ComCtrls.h"
#include "cxShellCommon.h"

class TcxCustomInnerShellTreeView;
class TcxCustomInnerShellListView;

class TcxShellTreeRoot : public TcxCustomShellRoot {
public:
  TcxShellTreeRoot(TcxCustomInnerShellTreeView* ATree, HWND AParentWindow);
  // A root handed to another tree serves that tree from then on.
  void AttachTo(TcxCustomInnerShellTreeView* ATree);

protected:
  void RootUpdated() override;

private:
  TcxCustomInnerShellTreeView* FTree;
};

class TcxShellTreeItemProducer : public TcxCustomItemProducer {
public:
  explicit TcxShellTreeItemProducer(TcxCustomInnerShellTreeView* ATree);
  ~TcxShellTreeItemProducer() override;

  bool AllowBackgroundFetch() override;
  bool AllowAddFolder(TcxShellFolder* AFolder) override;
  DWORD EnumFlags() override;
  TcxShellItemsInfoGatherer* ItemsGatherer() override;
  bool InfoTipsEnabled() override;
  void InitializeItem(TcxShellItemInfo* AItem) override;
  void CheckItemSubfolders(TcxShellItemInfo* AItem) override;
  void SetItemsCount(Integer ACount) override;
  void NotifyItemFetched(Integer AIndex) override;
  void NotifyItemRemoved(Integer AIndex) override;
  void NotifyItemAdded(Integer AIndex) override;

  TTreeNode* OwnerNode = nullptr;
  TNotifyEvent OnProducerDestroy;
  TcxCustomInnerShellTreeView* Tree() const { return FTree; }

private:
  TcxCustomInnerShellTreeView* FTree;
};

class TcxShellTreeViewOptions : public TcxShellOptions {
  VC_DECLARE_CLASS(TcxShellTreeViewOptions, TcxShellOptions)
public:
  explicit TcxShellTreeViewOptions(TWinControl* AHost) : TcxShellOptions(AHost) {}
};

class TcxCustomInnerShellTreeView : public TTreeView, public IDropTarget {
  VC_DECLARE_CLASS(TcxCustomInnerShellTreeView, TTreeView)
public:
  explicit TcxCustomInnerShellTreeView(TComponent* AOwner);
  ~TcxCustomInnerShellTreeView() override;

  TcxShellTreeRoot* Root() const { return FRoot.get(); }
  // Takes the root (nil is ignored) and frees the one it held; the tree then shows the new root.
  void SetRoot(TcxShellTreeRoot* Value);
  TcxShellTreeViewOptions* Options() const { return FOptions.get(); }
  TcxShellItemsInfoGatherer* TreeGatherer() const { return FGatherer.get(); }
  bool Navigating() const { return FNavigating; }
  bool ShowInfoTips() const { return FShowInfoTips; }
  void SetShowInfoTips(bool Value);
  void NotifyRootSettingsChanged(TObject* Sender);
  // The window asks for the tips of its items only while they are to be shown.
  void ApplyToolTipStyles();
  // The options' ShowToolTip changed.
  void ToolTipOptionChanged(TObject* Sender);
  bool ContextMenuActive() const { return FContextMenuActive; }
  // The registration of the change notification (0 when none) and the list it watches.
  const TcxShellChangeRegistration& NotifyRegistration() const { return FNotifyRegistration; }

  void PrepareNode(TTreeNode* ANode, bool ARecompute);
  TTreeNode* FindNodeByIdList(PCItemIDList AList);
  void UpdateChangeRegistration(TTreeNode* ANode);
  bool RefreshItems(TcxShellTreeItemProducer* AProducer);
  void RefreshFromRoot();
  PCItemIDList NodeAbsIdList(TTreeNode* ANode);
  TcxShellTreeItemProducer* ProducerOf(TTreeNode* ANode) const {
    return ANode ? static_cast<TcxShellTreeItemProducer*>(ANode->Data()) : nullptr;
  }
  // The item a node shows (in its parent's producer); nil for the root node.
  TcxShellItemInfo* ItemOf(TTreeNode* ANode) const;
  // Whether a producer still belongs to this tree.
  bool HasProducer(TcxShellTreeItemProducer* AProducer);
  TcxShellTreeItemProducer* ProducerBySerial(uint64_t ASerial);
  // Marks a context menu open (the registration then stays where it is, and reselection waits).
  // A selection to restore that came while the menu was open is restored once it closes.
  void SetContextMenuActive(bool Value);
  // The list that shows the selected folder (nil for none); it is told whenever the selection moves.
  TcxCustomInnerShellListView* LinkedListView() const { return FLinkedListView; }
  void LinkListView(TcxCustomInnerShellListView* AList);
  void SyncLinkedListView();

  // Drag and drop: the settings, the folder node under a drag (shown highlighted) with the target
  // of its folder, and the data of the drag over the tree.
  TcxDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  // Takes the settings (nil is ignored) and frees the ones it held.
  void SetDragDropSettings(TcxDragDropSettings* Value);
  TTreeNode* DropNode() const { return FDropNode; }
  IDropTarget* DropTargetIntf() const { return FDropTargetIntf.Get(); }
  IDataObject* DragDataObject() const { return FDragDataObject.Get(); }
  // Drags the node's item out of the tree; its folder is read again afterwards.
  void StartNodeDrag(TTreeNode* ANode);
  HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  using TTreeView::DragOver;
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

  TcxShellAddFolderEvent OnAddFolder;
  TcxShellChangeEvent OnShellChange;
  TNotifyEvent OnRootChangedNotify;

protected:
  friend class TcxShellTreeItemProducer;
  virtual void DragDropSettingsChanged(TObject* Sender);
  friend class TcxShellTreeRoot;
  virtual bool IsLoading() { return ComponentState().Contains(csLoading); }
  bool CanExpand(TTreeNode* Node) override;
  bool CanEdit(TTreeNode* Node) override;
  void Edit(const TVITEM& Item) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void Dispatch(TMessage& Message) override;
  void CNNotify(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ProcessNode(TcxShellTreeItemProducer* AProducer, IShellFolder* AFolder, PCItemIDList AList, Integer APreload,
                   TTreeNode* ANode);
  void ApplyItem(TTreeNode* ANode, TcxShellItemInfo* AItem);
  TTreeNode* AddItemNode(TTreeNode* AParent, TcxShellItemInfo* AItem);
  TTreeNode* ChildAt(TTreeNode* AParent, Integer AIndex);
  void ItemsCount(Integer ACount, TTreeNode* AParent);
  void ItemFetched(Integer AIndex, uint64_t ASerial);
  void Navigate(PCItemIDList AList);
  void ChangeNotify(PCItemIDList* ALists, LONG AEvent);
  void SaveTreeState();
  void RestoreTreeState();
  void RestoreSelection(PItemIDList AList);
  // The target of the node under a screen point; AChanged when it is another one than before.
  void FindDropTarget(POINTL APoint, bool& AChanged);
  HRESULT ReleaseDropTarget();
  // Scrolls near the edges and opens a folder the drag rests on.
  void DragHover(POINTL APoint);

  std::unique_ptr<TcxShellItemsInfoGatherer> FGatherer;
  std::unique_ptr<TcxShellTreeRoot> FRoot;
  std::unique_ptr<TcxDragDropSettings> FDragDropSettings;
  TIntfPtr<IDropTarget> FDropTargetIntf;
  TIntfPtr<IDataObject> FDragDataObject;
  TTreeNode* FDropNode = nullptr;
  TTreeNode* FHoverNode = nullptr;
  // the node PrepareNode reads without opening it
  TTreeNode* FFillingNode = nullptr;
  DWORD FHoverSince = 0, FLastDragScroll = 0;
  std::unique_ptr<TcxShellTreeViewOptions> FOptions;
  std::unique_ptr<TThreadList> FProducerRegistry;
  bool FContextMenuActive = false;
  bool FInRefresh = false;
  bool FNavigating = false;
  bool FRegistering = false;
  bool FShowInfoTips = false;
  TcxShellChangeRegistration FNotifyRegistration;
  std::vector<PItemIDList> FSavedExpanded;
  PItemIDList FSavedSelection = nullptr;
  // the selection a rebuild under an open menu restores when the menu closes
  PItemIDList FPendingSelection = nullptr;
  Integer FSavedTopIndex = -1;
  String FEditOldText;
  TcxCustomInnerShellListView* FLinkedListView = nullptr;
};

// ---- the inner shell list ---------------------------------------------------------------------

class TcxCustomInnerShellListView;

class TcxShellListRoot : public TcxCustomShellRoot {
public:
  TcxShellListRoot(TcxCustomInnerShellListView* AList, HWND AParentWindow);

protected:
  void RootUpdated() override;

private:
  TcxCustomInnerShellListView* FList;
};

using TcxShellCompareEvent = Event<void(TObject*, TcxShellFolder*, TcxShellFolder*, Integer&)>;

class TcxShellListViewOptions : public TcxShellOptions {
  VC_DECLARE_CLASS(TcxShellListViewOptions, TcxShellOptions)
public:
  explicit TcxShellListViewOptions(TWinControl* AHost) : TcxShellOptions(AHost) {}
  void Assign(TPersistent* Source) override;
  bool AutoNavigateValue() const { return AutoNavigate; }
  void SetAutoNavigate(bool Value) { AutoNavigate = Value; }
  // Double click, Enter and Backspace navigate.
  bool AutoNavigate = true;
};

class TcxShellListViewProducer : public TcxCustomItemProducer {
public:
  explicit TcxShellListViewProducer(TcxCustomInnerShellListView* AList);
  ~TcxShellListViewProducer() override;
  bool AllowBackgroundFetch() override { return true; }
  bool AllowAddFolder(TcxShellFolder* AFolder) override;
  bool CompareItemsHook(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult) override;
  DWORD EnumFlags() override;
  TcxShellItemsInfoGatherer* ItemsGatherer() override;
  bool InfoTipsEnabled() override;
  void ProcessDetails(IShellFolder* AFolder, Integer ACharWidth) override;
  void NotifyItemFetched(Integer AIndex) override;

private:
  TcxCustomInnerShellListView* FList;
};

// A folder's items as an owner-data list: names, icons and, in report view, the detail columns.
class TcxCustomInnerShellListView : public TListView, public IDropTarget {
  VC_DECLARE_CLASS(TcxCustomInnerShellListView, TListView)
public:
  explicit TcxCustomInnerShellListView(TComponent* AOwner);
  ~TcxCustomInnerShellListView() override;

  TcxShellListRoot* Root() const { return FRoot.get(); }
  TcxShellListViewOptions* Options() const { return FOptions.get(); }
  TcxShellListViewProducer* ListProducer() const { return FProducer.get(); }
  TcxShellItemsInfoGatherer* ListGatherer() const { return FGatherer.get(); }
  const TcxShellChangeRegistration& NotifyRegistration() const { return FNotifyRegistration; }

  // Re-reads the shown folder from scratch.
  void FillList();
  virtual void NavigateTo(PCItemIDList AList);
  void NavigateToParent();
  void RebuildColumns();
  void RefreshKeepSelection();
  // Shows the folder the linked tree selected (a non-folder is ignored).
  void FollowTree(PCItemIDList AList);
  TcxCustomInnerShellTreeView* LinkedTreeView() const { return FLinkedTreeView; }
  void SetLinkedTreeView(TcxCustomInnerShellTreeView* Value) { FLinkedTreeView = Value; }
  // Runs a non-folder item through the shell.
  virtual void ExecuteItem(TcxShellItemInfo* AItem);
  void NotifyListRootSettingsChanged(TObject* Sender);
  // Answers whether the compare event ordered the two items (then AResult holds the order).
  virtual bool CompareItemsEvent(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult);

  // Drag and drop: the settings, the item under a drag (-1: the folder's background) with its
  // target, and the data of the drag over the list.
  TcxDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  Integer DropItemIndex() const { return FDropItemIndex; }
  IDropTarget* DropTargetIntf() const { return FDropTargetIntf.Get(); }
  IDataObject* DragDataObject() const { return FDragDataObject.Get(); }
  // Drags the selected items out, in list order.
  void StartItemsDrag();
  HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  using TListView::DragOver;
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

  TcxShellAddFolderEvent OnAddFolder;
  TcxShellChangeEvent OnShellChange;
  TNotifyEvent OnRootChangedNotify;
  Event<void(TObject*, PCItemIDList, const String&)> OnBeforeNavigation;
  TcxShellCompareEvent OnCompare;

protected:
  friend class TcxShellListRoot;
  virtual bool IsLoading() { return ComponentState().Contains(csLoading); }
  bool OwnerDataFetch(TListItem* Item) override;
  bool CanEdit(TListItem* Item) override;
  void Edit(const LVITEM& Item) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void UpdateListRegistration();
  void ItemsCount(Integer ACount);
  void OpenSelected();
  void ChangeNotify(PCItemIDList* ALists, LONG AEvent);

  std::unique_ptr<TcxShellItemsInfoGatherer> FGatherer;
  std::unique_ptr<TcxShellListRoot> FRoot;
  std::unique_ptr<TcxShellListViewOptions> FOptions;
  std::unique_ptr<TcxShellListViewProducer> FProducer;
  TcxShellChangeRegistration FNotifyRegistration;
  bool FInChange = false;
  TcxCustomInnerShellTreeView* FLinkedTreeView = nullptr;
  void SyncLinkedTreeView();

  void FindDropTarget(POINTL APoint, bool& AChanged);
  HRESULT ReleaseDropTarget();
  void SetDropItem(Integer AIndex);
  std::unique_ptr<TcxDragDropSettings> FDragDropSettings;
  TIntfPtr<IDropTarget> FDropTargetIntf;
  TIntfPtr<IDataObject> FDragDataObject;
  Integer FDropItemIndex = -1;
  DWORD FLastDragScroll = 0;
};
