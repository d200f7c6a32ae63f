// The inner shell tree.
#include "cxShellControls.h"

#include "ShellAPI.h"

#include <algorithm>

namespace {

// Hands a drag on to the folder under the pointer, entering it first when it is a new one.
HRESULT PassDragOver(IDropTarget* ATarget, bool AChanged, IDataObject* AData, TcxDragDropSettings* ASettings,
                     DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  // With no target under the pointer the drag itself goes on: the answer is S_OK with no effect,
  // not an error, so the source just shows that nothing can be dropped here.
  if (!ATarget) {
    *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
  }
  // A target must see DragEnter before its first DragOver. The effect goes in through the copy
  // `offered`, because the target writes its choice into it; *pdwEffect keeps the source's full
  // mask for the DragOver that follows in the same call.
  if (AChanged) {
    DWORD offered = ASettings->OfferedDropEffect(*pdwEffect);
    HRESULT hr = ATarget->DragEnter(AData, grfKeyState, pt, &offered);
    // A target that refused to be entered is not asked for DragOver, and its error goes back to
    // OLE.
    if (FAILED(hr)) return hr;
  }
  return ATarget->DragOver(grfKeyState, pt, pdwEffect);
}

}  // namespace

// ---- root and producer --------------------------------------------------------------------------

TcxShellTreeRoot::TcxShellTreeRoot(TcxCustomInnerShellTreeView* ATree, HWND AParentWindow)
    : TcxCustomShellRoot(ATree, AParentWindow), FTree(ATree) {}

// Used by SetRoot for a root that was built elsewhere. Both pointers must change together, since
// RootUpdated reaches the tree through FTree while the base class has its own FOwner.
void TcxShellTreeRoot::AttachTo(TcxCustomInnerShellTreeView* ATree) {
  FTree = ATree;
  FOwner = ATree;
}

// A changed root makes each node wrong, so the tree is emptied and PrepareNode(nullptr, false)
// builds a new first node. Without a window only the event is raised; CreateWnd builds the nodes
// later.
void TcxShellTreeRoot::RootUpdated() {
  TcxCustomShellRoot::RootUpdated();
  if (FTree->HandleAllocated()) {
    FTree->Items()->Clear();
    FTree->PrepareNode(nullptr, false);
  }
  if (FTree->OnRootChangedNotify.Assigned()) FTree->OnRootChangedNotify(FTree);
}

TcxShellTreeItemProducer::TcxShellTreeItemProducer(TcxCustomInnerShellTreeView* ATree)
    : TcxCustomItemProducer(ATree), FTree(ATree) {
  // From here on ProducerBySerial and HasProducer can find this producer. Messages that outlive a
  // rebuild rely on that lookup to tell whether the producer still exists.
  FTree->FProducerRegistry->Add(this);
}

TcxShellTreeItemProducer::~TcxShellTreeItemProducer() {
  // The order matters. The handler runs first, while the object is still whole, because an open
  // context menu ends its read lock in it. Then the producer leaves the registry, so a late
  // message no longer finds it by number, and last its outstanding fetches are cancelled.
  if (OnProducerDestroy.Assigned()) OnProducerDestroy(this);
  FTree->FProducerRegistry->Remove(this);
  CancelItemFetches();
}

bool TcxShellTreeItemProducer::AllowBackgroundFetch() { return !FTree->Navigating(); }

// A folder is let in unless a handler clears `can`, which it gets by reference. RefreshItems asks
// the same question for folders that appear later, so a filter set here also holds after a
// refresh.
bool TcxShellTreeItemProducer::AllowAddFolder(TcxShellFolder* AFolder) {
  bool can = true;
  if (FTree->OnAddFolder.Assigned()) FTree->OnAddFolder(FTree, AFolder, can);
  return can;
}

DWORD TcxShellTreeItemProducer::EnumFlags() { return FTree->Options()->EnumFlagsFromOptions(); }
TcxShellItemsInfoGatherer* TcxShellTreeItemProducer::ItemsGatherer() { return FTree->TreeGatherer(); }
bool TcxShellTreeItemProducer::InfoTipsEnabled() { return FTree->ShowInfoTips(); }

void TcxShellTreeItemProducer::InitializeItem(TcxShellItemInfo* AItem) {
  AItem->LoadFull(FolderIntf(), FolderIdList());
  CheckItemSubfolders(AItem);
}

void TcxShellTreeItemProducer::CheckItemSubfolders(TcxShellItemInfo* AItem) {
  // a removable volume keeps its button without its medium being read
  if (!AItem->AttrRemovable) AItem->CheckSubfolders(FolderIntf(), EnumFlags());
}

// Sent, not posted: ItemsCount has built the child nodes by the time this returns, and the node
// pointer in LParam cannot go stale on the way. Until ProcessNode has set OwnerNode nothing is
// sent.
void TcxShellTreeItemProducer::SetItemsCount(Integer ACount) {
  if (FTree->HandleAllocated() && OwnerNode)
    SendMessage(FTree->Handle(), CM_SHELLITEMSCOUNT, static_cast<WPARAM>(ACount), reinterpret_cast<LPARAM>(OwnerNode));
}

// Posted, so the caller does not wait for the window's thread. The price is that the message can
// arrive after the nodes were rebuilt, which ItemFetched has to allow for.
void TcxShellTreeItemProducer::NotifyItemFetched(Integer AIndex) {
  // the producer's number, not its address: a rebuild may free it before the message is read
  if (FTree->HandleAllocated() && OwnerNode)
    PostMessage(FTree->Handle(), CM_SHELLITEMFETCHED, static_cast<WPARAM>(AIndex), static_cast<LPARAM>(Serial()));
}

// The index is the position among the child nodes at the moment of the call. Since the message is
// handled at once, a caller removing several must go from the highest index down, as RefreshItems
// does.
void TcxShellTreeItemProducer::NotifyItemRemoved(Integer AIndex) {
  if (FTree->HandleAllocated() && OwnerNode)
    SendMessage(FTree->Handle(), CM_SHELLITEMREMOVED, static_cast<WPARAM>(AIndex), reinterpret_cast<LPARAM>(OwnerNode));
}

// The item must already be in the producer's list, because the handler reads it from there by this
// index. The node is appended after the last child, so the item has to be the last one too.
void TcxShellTreeItemProducer::NotifyItemAdded(Integer AIndex) {
  if (FTree->HandleAllocated() && OwnerNode)
    SendMessage(FTree->Handle(), CM_SHELLITEMADDED, static_cast<WPARAM>(AIndex), reinterpret_cast<LPARAM>(OwnerNode));
}

// ---- the tree -----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxShellTreeViewOptions) {}

VC_IMPLEMENT_CLASS(TcxCustomInnerShellTreeView) {}

TcxCustomInnerShellTreeView::TcxCustomInnerShellTreeView(TComponent* AOwner)
    : TTreeView(AOwner), FProducerRegistry(std::make_unique<TThreadList>()) {
  FGatherer = std::make_unique<TcxShellItemsInfoGatherer>(this);
  FRoot = std::make_unique<TcxShellTreeRoot>(this, nullptr);
  // The handlers are set only after the object they belong to has been built, so building the
  // root, the options and the drag settings calls nothing back into a half-built tree.
  FRoot->OnSettingsChanged = TNotifyEvent(this, &TcxCustomInnerShellTreeView::NotifyRootSettingsChanged);
  FOptions = std::make_unique<TcxShellTreeViewOptions>(this);
  FOptions->OnShowToolTipChanged = TNotifyEvent(this, &TcxCustomInnerShellTreeView::ToolTipOptionChanged);
  FDragDropSettings = std::make_unique<TcxDragDropSettings>();
  FDragDropSettings->OnDragSettingsChanged =
      TNotifyEvent(this, &TcxCustomInnerShellTreeView::DragDropSettingsChanged);
  SetDragMode(dmAutomatic);
  SetDoubleBuffered(true);
  SetRightClickSelect(true);
  // the tree is built from the root whenever its window comes
  SetCreateWndRestores(false);
}

TcxCustomInnerShellTreeView::~TcxCustomInnerShellTreeView() {
  // the list outlives its tree on a form that made it first: it must not keep naming this one
  LinkListView(nullptr);
  UnregisterShellChangeNotify(FNotifyRegistration);
  // the window outlives this part of the tree: it must no longer name the tree as its target
  if (HandleAllocated()) RevokeDragDrop(Handle());
  // The target and the data object are let go of before the nodes are cleared, so Delete finds no
  // held target that it would have to send a DragLeave.
  FDropTargetIntf.Reset();
  FDragDataObject.Reset();
  // All fetches are stopped before a single node goes. The registry is unlocked again before
  // Items()->Clear(), because clearing deletes the producers and each producer's destructor takes
  // itself out of this same registry.
  TList* list = FProducerRegistry->LockList();
  for (Integer i = 0; i < list->Count(); ++i) static_cast<TcxShellTreeItemProducer*>(list->Items(i))->CancelItemFetches();
  FProducerRegistry->UnlockList();
  if (HandleAllocated()) Items()->Clear();
  // The tree owns these copies: a selection saved for a rebuild, one kept back while a menu was
  // open, and the expanded folders. Entries in FSavedExpanded may be null, which stands for the
  // root.
  IdListFree(FSavedSelection);
  IdListFree(FPendingSelection);
  for (PItemIDList l : FSavedExpanded) IdListFree(l);
}

// A node's item is held by the producer of its parent, at the node's own index: the third child
// has Index() 2 and gets Item(2). This works only while child nodes and items have the same order.
// The first node has no parent and so no item. No lock is taken here; callers that must keep the
// item from changing hold the parent's read lock around the call.
TcxShellItemInfo* TcxCustomInnerShellTreeView::ItemOf(TTreeNode* ANode) const {
  TTreeNode* parent = ANode ? ANode->Parent() : nullptr;
  TcxShellTreeItemProducer* pp = ProducerOf(parent);
  if (!pp) return nullptr;
  Integer i = ANode->Index();
  // Nodes and items are briefly out of step during a refresh, since the list is merged first and
  // the nodes follow. An index past the end then gives null.
  return i < pp->Count() ? pp->Item(i) : nullptr;
}

// Only the address is compared and nothing is read through it, so the caller may ask about a
// pointer whose producer has been deleted.
bool TcxCustomInnerShellTreeView::HasProducer(TcxShellTreeItemProducer* AProducer) {
  TList* list = FProducerRegistry->LockList();
  bool found = list->IndexOf(AProducer) >= 0;
  FProducerRegistry->UnlockList();
  return found;
}

// Used for posted messages. A number whose producer is gone gives null, and the message is then
// dropped, whereas an address could by then belong to something else.
TcxShellTreeItemProducer* TcxCustomInnerShellTreeView::ProducerBySerial(uint64_t ASerial) {
  TList* list = FProducerRegistry->LockList();
  TcxShellTreeItemProducer* found = nullptr;
  for (Integer i = 0; i < list->Count() && !found; ++i) {
    auto* p = static_cast<TcxShellTreeItemProducer*>(list->Items(i));
    if (p->Serial() == ASerial) found = p;
  }
  FProducerRegistry->UnlockList();
  return found;
}

// Does one of three things. With a null node it builds the first node from the root, fills it and
// opens it. With ARecompute and a node below the root it only renews the node's folder list and
// its button, reading no children into the tree. Otherwise it fills the node through CanExpand. In
// the last two cases, as in the first, the change registration is renewed at the end.
void TcxCustomInnerShellTreeView::PrepareNode(TTreeNode* ANode, bool ARecompute) {
  if (IsLoading() || !HandleAllocated() || !FRoot->IsValid()) return;
  bool fresh = false;
  if (!ANode) {
    // A first node that already has a producer means the tree was built before, so everything is
    // thrown away. A first node without data is used as it stands, and an empty tree gets a new
    // one whose text ProcessNode fills in.
    TTreeNode* first = Items()->GetFirstNode();
    if (first && first->Data()) {
      Items()->Clear();
      first = nullptr;
    }
    ANode = first ? first : Items()->Add(nullptr, "");
    if (!ANode) return;
    ANode->SetData(new TcxShellTreeItemProducer(this));
    fresh = true;
  }
  TTreeNode* parent = ANode->Parent();
  // The root has no parent whose item could be asked, so even with ARecompute it takes the other
  // branch and is filled.
  if (ARecompute && parent) {
    TcxShellTreeItemProducer* pp = ProducerOf(parent);
    TcxShellItemInfo* item = ItemOf(ANode);
    if (pp && item) {
      // An item stores its list relative to its folder. The absolute list the node's producer
      // needs is the parent's folder list followed by that relative one.
      PItemIDList list = IdListConcat(pp->FolderIdList(), item->RelIdList);
      ProducerOf(ANode)->SetFolderIdList(list);
      ANode->SetHasChildren(FolderHasSubfolders(pp->FolderIntf(), list, pp->EnumFlags()));
      IdListFree(list);
    }
  } else {
    // The button is set before anything is known. CanExpand takes it away if the item is no
    // folder, and ItemsCount does so if the folder turns out to be empty.
    ANode->SetHasChildren(true);
  }
  if (!ARecompute || !parent) {
    // reading a node for the tree's own use opens nothing: OnExpanding waits until it opens
    TTreeNode* outer = FFillingNode;
    // Selecting or filling one node can lead to filling another, so the previous value is kept and
    // put back on both ways out. If it stayed set after an exception, a later opening of that node
    // would skip TTreeView::CanExpand.
    FFillingNode = ANode;
    try {
      CanExpand(ANode);
    } catch (...) {
      FFillingNode = outer;
      throw;
    }
    FFillingNode = outer;
  }
  // the root opens at once, so its folders show
  if (fresh && ANode->getFirstChild()) ANode->Expand(false);
  // With null the registration goes to the selected node, or to the first one when nothing is
  // selected.
  UpdateChangeRegistration(nullptr);
}

// The place where folders are read. A node without children gets them here the first time it is
// opened or filled; a node that has some is not read again. For a node below the root the parent's
// item decides whether it is a folder at all, and its folder is bound relative to the parent's.
bool TcxCustomInnerShellTreeView::CanExpand(TTreeNode* Node) {
  bool result = true;
  if (!Node->getFirstChild()) {
    TTreeNode* parent = Node->Parent();
    TIntfPtr<IShellFolder> folder;
    PItemIDList list = nullptr;
    if (parent) {
      TcxShellTreeItemProducer* pp = ProducerOf(parent);
      if (!pp) return false;
      // The item may be replaced by a refresh, so it is used only under the parent's read lock.
      // What is needed afterwards, the bound folder and the absolute list, is made inside the
      // lock, and the children are read after it. Each early return in between must end the read
      // first.
      pp->BeginListRead();
      TcxShellItemInfo* item = ItemOf(Node);
      if (!item) {
        pp->EndListRead();
        return false;
      }
      result = item->AttrFolder;
      if (result) {
        folder = BindFolder(pp->FolderIntf(), item->RelIdList);
        list = IdListConcat(pp->FolderIdList(), item->RelIdList);
      }
      pp->EndListRead();
      Node->SetHasChildren(result);
      if (!result) return false;
      // The item is a folder but could not be bound. The node stays closed and keeps its button,
      // so the user can try again.
      if (!folder) {
        IdListFree(list);
        return false;
      }
    } else {
      // The first node stands for the root itself, so its folder and list come from FRoot and not
      // from an item.
      folder = FRoot->ShellFolder();
      list = IdListClone(FRoot->IdList());
    }
    ProcessNode(ProducerOf(Node), folder.Get(), list, 0, Node);
    IdListFree(list);
  }
  // For the tree's own filling the base call is left out. A node the user opens goes on to
  // TTreeView::CanExpand, which can still refuse it.
  return result && (Node == FFillingNode || TTreeView::CanExpand(Node));
}

void TcxCustomInnerShellTreeView::ProcessNode(TcxShellTreeItemProducer* AProducer, IShellFolder* AFolder, PCItemIDList AList,
                                              Integer APreload, TTreeNode* ANode) {
  if (!AProducer) return;
  // Must come before ProcessItems: the producer's notifications send nothing while OwnerNode is
  // null, and the child nodes would never be made.
  AProducer->OwnerNode = ANode;
  SHFILEINFO fi{};
  // With SHGFI_PIDL the first argument is read as an absolute item list, not as a path, which is
  // why the pointer is cast. The system image list needs no release; only the icon's index in it
  // is taken.
  SHGetFileInfo(reinterpret_cast<const char*>(AList), 0, &fi, sizeof fi, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME);
  if (TTreeNode* parent = ANode->Parent()) {
    if (TcxShellTreeItemProducer* pp = ProducerOf(parent)) ANode->SetText(InFolderDisplayName(pp->FolderIntf(), IdListLast(AList)));
  } else {
    ANode->SetText(fi.szDisplayName);
  }
  ANode->SetImageIndex(fi.iIcon);
  // The second call asks for the open icon, which the tree shows while the node is selected. Flags
  // without the display name leave the text set above alone.
  SHGetFileInfo(reinterpret_cast<const char*>(AList), 0, &fi, sizeof fi, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_OPENICON);
  ANode->SetSelectedIndex(fi.iIcon);
  AProducer->ProcessItems(AFolder, AList, APreload);
}

// Shared by new nodes and by ItemFetched, so a node made from a half-loaded item gets all its
// marks again when the rest arrives.
void TcxCustomInnerShellTreeView::ApplyItem(TTreeNode* ANode, TcxShellItemInfo* AItem) {
  ANode->SetText(AItem->DisplayName);
  ANode->SetImageIndex(AItem->SysIconIndex);
  ANode->SetSelectedIndex(AItem->SysOpenIconIndex);
  ANode->SetHasChildren(AItem->AttrHasSubfolders);
  ANode->SetCut(AItem->AttrHidden);
  ANode->SetOverlayIndex(AItem->OverlayIndex());
}

// Each node gets a producer of its own, which stays empty until the node is filled. The node's
// data owns it, and Delete frees it. The node goes after the last child, so items must be added in
// list order or ItemOf would pair nodes with the wrong items.
TTreeNode* TcxCustomInnerShellTreeView::AddItemNode(TTreeNode* AParent, TcxShellItemInfo* AItem) {
  TTreeNode* node = Items()->AddChildObject(AParent, AItem->DisplayName, new TcxShellTreeItemProducer(this));
  if (node) ApplyItem(node, AItem);
  return node;
}

// Walks from the first child, so index 2 takes two steps and gives the third child. Past the end
// the result is null. An index below zero would give the first child, so FindNodeByIdList and
// Navigate test for "not found" before they call this.
TTreeNode* TcxCustomInnerShellTreeView::ChildAt(TTreeNode* AParent, Integer AIndex) {
  TTreeNode* c = AParent ? AParent->getFirstChild() : nullptr;
  while (c && AIndex-- > 0) c = c->getNextSibling();
  return c;
}

// Builds the children of a node that has just been read. The count in the message serves only to
// spot the empty folder; the loop goes by the producer's own count under the read lock. Nodes are
// appended without removing old ones, which is right because CanExpand reads a folder only for a
// node without children.
void TcxCustomInnerShellTreeView::ItemsCount(Integer ACount, TTreeNode* AParent) {
  if (!AParent) return;
  TcxShellTreeItemProducer* p = ProducerOf(AParent);
  if (ACount == 0 || !p) {
    AParent->DeleteChildren();
    AParent->SetHasChildren(false);
    return;
  }
  Items()->BeginUpdate();
  p->BeginListRead();
  for (Integer i = 0; i < p->Count(); ++i) {
    TcxShellItemInfo* item = p->Item(i);
    // The node is shown at once with what is known so far. The fetch asked for here comes back as
    // CM_SHELLITEMFETCHED and completes it.
    if (!item->FullyLoaded) p->RequestItemFetch(i, false);
    AddItemNode(AParent, item);
  }
  p->EndListRead();
  Items()->EndUpdate();
  if (!AParent->getFirstChild()) AParent->SetHasChildren(false);
}

void TcxCustomInnerShellTreeView::ItemFetched(Integer AIndex, uint64_t ASerial) {
  TcxShellTreeItemProducer* p = ProducerBySerial(ASerial);
  if (!p || !p->OwnerNode) return;  // a stale message of a rebuilt tree
  // The index was taken when the fetch was asked for. The node and the list are both checked
  // against it, because either may be shorter by now.
  TTreeNode* child = ChildAt(p->OwnerNode, AIndex);
  if (!child) return;
  p->BeginListRead();
  if (AIndex < p->Count()) ApplyItem(child, p->Item(AIndex));
  p->EndListRead();
}

// While Navigate is walking, each selected node must be filled so the next folder can be found
// among its children. On a user's selection only the folder list and the button are renewed, which
// costs no full read, and the linked list follows. During a walk the list is left alone, or it
// would show each folder on the way.
void TcxCustomInnerShellTreeView::Change(TTreeNode* Node) {
  TTreeView::Change(Node);
  PrepareNode(Selected(), !FNavigating);
  if (!FNavigating) SyncLinkedListView();
}

// Sets both ends of the link. The old list is told first, and each side's free notification keeps
// the pointer from outliving the list. Null undoes the link, as both destructors do.
void TcxCustomInnerShellTreeView::LinkListView(TcxCustomInnerShellListView* AList) {
  if (AList == FLinkedListView) return;
  if (FLinkedListView) {
    FLinkedListView->SetLinkedTreeView(nullptr);
    FLinkedListView->RemoveFreeNotification(this);
  }
  FLinkedListView = AList;
  if (AList) {
    AList->FreeNotification(this);
    AList->SetLinkedTreeView(this);
  }
  SyncLinkedListView();
}

// A folder that was never opened can be shown as well: Change has PrepareNode give its producer a
// folder list before it comes here. With nothing selected the first node counts.
void TcxCustomInnerShellTreeView::SyncLinkedListView() {
  TTreeNode* node = Selected() ? Selected() : Items()->GetFirstNode();
  TcxShellTreeItemProducer* p = ProducerOf(node);
  if (FLinkedListView && p && p->FolderIdList()) FLinkedListView->FollowTree(p->FolderIdList());
}

void TcxCustomInnerShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TTreeView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkedListView) FLinkedListView = nullptr;
}

void TcxCustomInnerShellTreeView::Delete(TTreeNode* Node) {
  // a folder read again under a drag may take the node the drag is over with it
  if (Node == FHoverNode) FHoverNode = nullptr;
  // The drop target belongs to this node's folder, so it is left before the node goes. The member
  // is emptied first and the local pointer keeps the target alive for the DragLeave, so a call
  // that comes back into the tree meanwhile finds no target.
  if (Node == FDropNode) {
    FDropNode = nullptr;
    TIntfPtr<IDropTarget> t = FDropTargetIntf;
    FDropTargetIntf.Reset();
    if (t) t->DragLeave();
  }
  TTreeView::Delete(Node);
  // The producer is freed after the base class has dealt with the node, and the data pointer is
  // cleared before the delete, so code reached from the producer's destructor cannot pick it up
  // again through the node.
  auto* p = ProducerOf(Node);
  Node->SetData(nullptr);
  delete p;
}

// Finds the node of an absolute list among the nodes that exist; it opens and reads nothing. So
// null can mean that the folder is gone or just that a folder above it has not been read yet.
TTreeNode* TcxCustomInnerShellTreeView::FindNodeByIdList(PCItemIDList AList) {
  if (!AList) return nullptr;
  if (!FRoot->ShellFolder()) FRoot->CheckRoot();
  TTreeNode* node = Items()->GetFirstNode();
  if (!node || !FRoot->IdList()) return nullptr;
  if (IdListEqual(FRoot->IdList(), AList)) return node;
  if (!IdListIsPrefix(FRoot->IdList(), AList)) return nullptr;
  PCItemIDList item = AList;
  // Skips the part the root already covers. With a root of two ids and a list of four, the walk
  // starts at the third id and goes down two levels.
  for (Integer i = IdListCount(FRoot->IdList()); i > 0; --i) item = IdListNext(item);
  for (; item && IdListSize(item) > 0; item = IdListNext(item)) {
    TcxShellTreeItemProducer* p = ProducerOf(node);
    if (!p) return nullptr;
    // IndexOfIdList looks for one id within one folder, so the current id is cut out of the longer
    // list and freed right after the search.
    PItemIDList one = IdListCloneFirst(item);
    Integer index = p->IndexOfIdList(one);
    IdListFree(one);
    // The list may already hold an item whose node has not been added yet. Such an item counts as
    // not found.
    if (index < 0 || index >= node->Count()) return nullptr;
    node = ChildAt(node, index);
  }
  return node;
}

// Selects the folder of an absolute list, filling the nodes on the way down. If a folder on the
// way is missing, the selection stays on the deepest one that was found. The list is only read
// here and stays the caller's.
void TcxCustomInnerShellTreeView::Navigate(PCItemIDList AList) {
  if (!AList) return;
  // Makes Change fill each node as it is selected and keeps it from moving the linked list. It has
  // to be cleared on every way out, or the two would stay unlinked from then on.
  FNavigating = true;
  Items()->BeginUpdate();
  try {
    if (!FRoot->IdList()) FRoot->CheckRoot();
    Integer rootCount = IdListCount(FRoot->IdList());
    // A list with fewer ids than the root cannot lie below it. With a root of three ids and a list
    // of two, the root itself is moved to the new folder instead.
    if (FRoot->IdList() && IdListCount(AList) >= rootCount) {
      PCItemIDList item = AList;
      for (Integer i = rootCount; i > 0; --i) item = IdListNext(item);
      // the walk selects each folder on the way; the rows stay where they were, scrolled only as
      // far as the folder found needs
      TTreeNode* top = TopItem();
      TTreeNode* node = Items()->GetFirstNode();
      if (node) SetSelected(node);
      for (; node && item && IdListSize(item) > 0; item = IdListNext(item)) {
        TcxShellTreeItemProducer* p = ProducerOf(node);
        PItemIDList one = IdListCloneFirst(item);
        Integer index = p ? p->IndexOfIdList(one) : -1;
        IdListFree(one);
        if (index < 0) break;
        TTreeNode* child = ChildAt(node, index);
        if (!child) break;
        SetSelected(child);  // fills the node on the way
        node = child;
      }
      if (top) SetTopItem(top);
      if (TTreeNode* sel = Selected()) SendMessage(Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(sel->ItemId()));
    } else {
      FRoot->BindRootIdList(AList);
      if (TTreeNode* first = Items()->GetFirstNode()) SetSelected(first);
    }
  } catch (...) {
    Items()->EndUpdate();
    FNavigating = false;
    throw;
  }
  Items()->EndUpdate();
  FNavigating = false;
}

// The list returned belongs to the root or to the item. The caller must not free it, and must copy
// it if it is needed beyond a rebuild of the nodes.
PCItemIDList TcxCustomInnerShellTreeView::NodeAbsIdList(TTreeNode* ANode) {
  if (!FRoot->ShellFolder()) FRoot->CheckRoot();
  if (!ANode) ANode = Selected() ? Selected() : Items()->GetFirstNode();
  if (!ANode) return nullptr;
  if (!ANode->Parent()) return FRoot->IdList();
  TcxShellItemInfo* item = ItemOf(ANode);
  return item ? item->AbsIdList : nullptr;
}

void TcxCustomInnerShellTreeView::UpdateChangeRegistration(TTreeNode* ANode) {
  // While a menu is open the registration stays on the node the menu was opened for.
  // DoContextPopup therefore calls this method before it sets the flag.
  if (FContextMenuActive) return;
  // ChangeNotify does nothing while this is set, so a notification delivered during the change of
  // registration cannot rebuild the nodes whose list is being registered.
  FRegistering = true;
  PCItemIDList list = Items()->GetFirstNode() ? NodeAbsIdList(ANode) : nullptr;
  if (FOptions->TrackShellChanges && list && HandleAllocated())
    RegisterShellChangeNotify(list, Handle(), CM_SHELLCHANGENOTIFY, FNotifyRegistration, true);
  else
    UnregisterShellChangeNotify(FNotifyRegistration);
  FRegistering = false;
}

// Notes what a rebuild would lose: the top row, the open folders and the selection. Folders are
// kept as copies of their absolute lists, because the nodes and items are about to be freed.
// GetNext visits a parent before its children, and RestoreTreeState needs them in that order.
void TcxCustomInnerShellTreeView::SaveTreeState() {
  TTreeNode* top = TopItem();
  FSavedTopIndex = top ? top->AbsoluteIndex() : -1;
  for (PItemIDList l : FSavedExpanded) IdListFree(l);
  FSavedExpanded.clear();
  for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext()) {
    if (!n->Expanded()) continue;
    TcxShellItemInfo* item = ItemOf(n);
    // Null stands for the root, whose list is taken from FRoot when the state is restored.
    FSavedExpanded.push_back(n->Parent() && item ? IdListClone(item->AbsIdList) : nullptr);
  }
  IdListFree(FSavedSelection);
  FSavedSelection = nullptr;
  if (TTreeNode* sel = Selected()) {
    TcxShellItemInfo* item = ItemOf(sel);
    FSavedSelection = IdListClone(sel->Parent() && item ? item->AbsIdList : FRoot->IdList());
  }
}

void TcxCustomInnerShellTreeView::RestoreTreeState() {
  for (PItemIDList l : FSavedExpanded) {
    if (!FRoot->ShellFolder()) FRoot->CheckRoot();
    // Opening a folder reads its children, so the deeper entries that follow can be found. A
    // folder that no longer exists is passed over, and so are the ones below it.
    if (TTreeNode* n = FindNodeByIdList(l ? l : FRoot->IdList())) n->Expand(false);
    IdListFree(l);
  }
  FSavedExpanded.clear();
  // Comes after the folders are open, since the saved index counts rows in the full order of
  // nodes. It is a position and not a folder: if the tree became shorter than that, the scroll
  // position is left as it is.
  if (FSavedTopIndex >= 0 && FSavedTopIndex < Items()->Count()) SetTopItem(Items()->Item(FSavedTopIndex));
  if (FSavedSelection) {
    // the same folder, or its nearest ancestor that is still there
    PItemIDList l = FSavedSelection;
    FSavedSelection = nullptr;
    // Cuts one id off the end each round. If C was selected in A, B, C and is gone, the next try
    // is A, B and then A. The loop ends at a node that was found or at the empty list.
    while (!FindNodeByIdList(l) && IdListSize(l) > 0) {
      PItemIDList parent = IdListParent(l);
      IdListFree(l);
      l = parent;
    }
    // The message takes the list over, and RestoreSelection frees or keeps it. If nothing was
    // found, it is freed here.
    if (FindNodeByIdList(l)) PostMessage(Handle(), CM_SHELLRESTORESELECTION, reinterpret_cast<WPARAM>(l), 0);
    else IdListFree(l);
  }
}

// Rebuilds the tree after a change: save the state, clear, build from the root, restore. Nothing
// is done while a registration is changing or another rebuild runs, because both can bring new
// notifications.
void TcxCustomInnerShellTreeView::ChangeNotify(PCItemIDList* ALists, LONG AEvent) {
  if (FRegistering || FInRefresh) return;
  // A changed item that has no node in the tree needs no rebuild. Other events are not filtered
  // this way, as a new folder has no node yet.
  if (AEvent == SHCNE_UPDATEITEM && !FindNodeByIdList(ALists[0])) return;
  // the nodes stay while a drag is over them; the drop reads the folder again
  if (FDragDataObject) {
    if (OnShellChange.Assigned()) OnShellChange(this, AEvent, ALists[0], ALists[1]);
    return;
  }
  Items()->BeginUpdate();
  FInRefresh = true;
  // the container (scroll bars, size grip) stays still while the nodes are built again
  HWND container = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
  if (container) SendMessage(container, WM_SETREDRAW, FALSE, 0);
  // Both ways out run this. The tree's own updating ends first and the container is drawn again
  // after it, so the user sees one repaint. The container is tested with IsWindow because it may
  // have gone during the rebuild.
  auto finish = [&] {
    FInRefresh = false;
    Items()->EndUpdate();
    if (container && IsWindow(container)) {
      SendMessage(container, WM_SETREDRAW, TRUE, 0);
      RedrawWindow(container, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
  };
  try {
    SaveTreeState();
    Items()->Clear();
    PrepareNode(nullptr, false);
    RestoreTreeState();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Raised after drawing is on again, so a handler meets a complete tree.
  if (OnShellChange.Assigned()) OnShellChange(this, AEvent, ALists[0], ALists[1]);
}

// Owns AList: it is kept for later, replacing an older one, or freed at the end.
void TcxCustomInnerShellTreeView::RestoreSelection(PItemIDList AList) {
  if (FContextMenuActive) {
    // kept, not posted again: a message that comes back at once would keep the menu's loop busy
    IdListFree(FPendingSelection);
    FPendingSelection = AList;
    return;
  }
  bool autoExpand = AutoExpand();
  // With automatic expansion on, selecting the folders on the way would open them and undo the
  // state just restored. The user's setting comes back afterwards.
  SetAutoExpand(false);
  SendMessage(Handle(), CM_SHELLNAVIGATE, reinterpret_cast<WPARAM>(AList), 0);
  SetAutoExpand(autoExpand);
  // Navigate keeps the linked list still, so it is brought into line here, once the final node is
  // selected.
  SyncLinkedListView();
  IdListFree(AList);
}

// When the menu closes, the selection kept back by RestoreSelection is posted. The pending pointer
// is cleared first because the message then owns the list; without a window nobody would receive
// it and it is freed.
void TcxCustomInnerShellTreeView::SetContextMenuActive(bool Value) {
  FContextMenuActive = Value;
  if (Value || !FPendingSelection) return;
  PItemIDList list = FPendingSelection;
  FPendingSelection = nullptr;
  if (HandleAllocated()) PostMessage(Handle(), CM_SHELLRESTORESELECTION, reinterpret_cast<WPARAM>(list), 0);
  else IdListFree(list);
}

// Goes the same way as a notification from the shell. The event is 0, so the test for
// SHCNE_UPDATEITEM does not stop it. The local array is good enough because SendMessage returns
// only after the rebuild.
void TcxCustomInnerShellTreeView::RefreshFromRoot() {
  if (!HandleAllocated()) return;
  if (!FRoot->ShellFolder()) FRoot->CheckRoot();
  PCItemIDList lists[2] = {FRoot->IdList(), nullptr};
  SendMessage(Handle(), CM_SHELLCHANGENOTIFY, reinterpret_cast<WPARAM>(lists), 0);
}

// Reads a folder again and merges the result into the producer, so that nodes whose items are
// still there keep their place and their open children. It returns false if the folder was never
// read or cannot be listed, and the callers then fall back on PrepareNode. The phases are: read,
// sort, merge under the write lock, and only then change the nodes.
bool TcxCustomInnerShellTreeView::RefreshItems(TcxShellTreeItemProducer* AProducer) {
  if (!AProducer || !AProducer->FolderIntf()) return false;
  std::vector<TcxShellItemInfo*> fresh;
  bool enumerated;
  {
    // a slow folder is read while the user looks at the tree
    const TCursor saved = Cursor();
    SetCursor(crHourGlass);
    try {
      enumerated = AProducer->EnumerateInto(fresh, Handle());
    } catch (...) {
      // Until the merge these items belong to this method alone, so an exception has to free them.
      for (TcxShellItemInfo* i : fresh) delete i;
      SetCursor(saved);
      throw;
    }
    SetCursor(saved);
  }
  if (!enumerated) return false;
  fresh.erase(std::remove_if(fresh.begin(), fresh.end(),
                             [](TcxShellItemInfo* i) {
                               // An item without a name would give an empty row, so it is freed
                               // and leaves the list of candidates.
                               bool drop = i->DisplayName.empty();
                               if (drop) delete i;
                               return drop;
                             }),
              fresh.end());
  // Sorting puts the new folders in order among themselves. They are still appended behind the
  // existing ones, because known items keep their positions.
  std::stable_sort(fresh.begin(), fresh.end(), [&](TcxShellItemInfo* a, TcxShellItemInfo* b) {
    return TcxCustomItemProducer::CompareItems(AProducer, a, b, false) < 0;
  });
  std::vector<Integer> removed;
  std::vector<TcxShellItemInfo*> dropped;
  std::vector<Integer> added;
  IShellFolder* folder = AProducer->FolderIntf();
  // the merge holds the write lock; nodes change only after it, so no one waits for the worker here
  AProducer->BeginListWrite();
  TList* list = AProducer->ItemList();
  for (Integer i = 0; i < list->Count(); ++i) {
    auto* old = static_cast<TcxShellItemInfo*>(list->Items(i));
    auto same = std::find_if(fresh.begin(), fresh.end(), [&](TcxShellItemInfo* n) {
      // CompareIDs returns its result in the low 16 bits of the HRESULT, as a signed number; zero
      // means both lists name the same item.
      return HRESULT_CODE_SHORT(folder->CompareIDs(0, old->RelIdList, n->RelIdList)) == 0;
    });
    if (same != fresh.end()) {
      // A known folder takes the fresh data at its old index, so its node needs no change. Taking
      // it out of `fresh` means that what is left there after the loop is new.
      list->SetItems(i, *same);
      fresh.erase(same);
      dropped.push_back(old);
    } else {
      removed.push_back(i);
    }
  }
  // From the back, so the indexes still to come stay right. With 1 and 3 removed, deleting 3 first
  // leaves 1 where it was; the other way round, the old 3 would have moved to 2.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    dropped.push_back(static_cast<TcxShellItemInfo*>(list->Items(*it)));
    list->Delete(*it);
  }
  for (TcxShellItemInfo* n : fresh) {
    // The application's filter applies to new folders only. A refused one is freed with the
    // replaced items.
    if (!AProducer->AllowAddFolder(n->ItemWrapper.get())) {
      dropped.push_back(n);
      continue;
    }
    n->LoadFull(folder, AProducer->FolderIdList());
    AProducer->CheckItemSubfolders(n);
    // Add returns the index at the end of the list, and this is where the node is appended below.
    // With five items, two removed and one new, the new one gets index 3, behind the three that
    // stay.
    added.push_back(list->Add(n));
  }
  AProducer->EndListWrite();
  // Outstanding fetches name indexes of the list before the merge, so they are cancelled before
  // the nodes change and before the dropped items are freed. The nodes then repeat the merge:
  // removals from the highest index down, then additions in rising order.
  AProducer->CancelItemFetches();
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) AProducer->NotifyItemRemoved(*it);
  for (TcxShellItemInfo* d : dropped) delete d;
  for (Integer i : added) AProducer->NotifyItemAdded(i);
  return true;
}

// The first node has no parent producer and cannot be renamed. The lock ends before the base class
// is asked, so an event handler does not run under it.
bool TcxCustomInnerShellTreeView::CanEdit(TTreeNode* Node) {
  TTreeNode* parent = Node ? Node->Parent() : nullptr;
  TcxShellTreeItemProducer* pp = ProducerOf(parent);
  if (!pp) return false;
  pp->BeginListRead();
  TcxShellItemInfo* item = ItemOf(Node);
  bool can = item && item->AttrCanRename;
  pp->EndListRead();
  return can && TTreeView::CanEdit(Node);
}

void TcxCustomInnerShellTreeView::Edit(const TVITEM& Item) {
  TTreeNode* node = Items()->GetNode(Item.hItem);
  if (!node) return;
  // Taken before the base class puts the new text into the node; it is what a failed rename goes
  // back to.
  String old = node->Text();
  TTreeView::Edit(Item);
  TTreeNode* parent = node->Parent();
  // A null text means that the user broke off editing, so the shell is not asked.
  if (!Item.pszText || !parent) return;
  TcxShellTreeItemProducer* pp = ProducerOf(parent);
  TcxShellItemInfo* item = ItemOf(node);
  if (!pp || !item) return;
  // The tree's own rename would otherwise come back as a change and rebuild the nodes while this
  // method still uses them.
  UnregisterShellChangeNotify(FNotifyRegistration);
  PITEMID_CHILD renamed = nullptr;
  HRESULT hr = pp->FolderIntf()->SetNameOf(Handle(), item->RelIdList, node->Text().c_str(),
                                             SHGDN_INFOLDER | SHGDN_FORPARSING, &renamed);
  if (FAILED(hr) || !renamed) {
    node->SetText(old);
  } else {
    // The item is shared with readers, so its list is replaced under the write lock. `renamed`
    // came from the shell and is freed here afterwards.
    pp->BeginListWrite();
    item->ReplaceRelIdList(pp->FolderIntf(), pp->FolderIdList(), renamed);
    pp->EndListWrite();
    IdListFree(renamed);
    // what the node read of its folder named the old path
    if (TcxShellTreeItemProducer* own = ProducerOf(node)) {
      // The children and the items go together, leaving the node as if it had never been opened.
      // With its button back, the next opening reads the folder through CanExpand under the new
      // name.
      node->DeleteChildren();
      own->ClearItems();
      node->SetHasChildren(item->AttrHasSubfolders);
    }
  }
  // the registration ended for the rename starts again
  UpdateChangeRegistration(nullptr);
}

// The nodes are made anew for each window. While the form is loading this waits for Loaded, since
// the root's settings may not have been read yet. RegisterDragDrop needs OLE to be initialized on
// this thread.
void TcxCustomInnerShellTreeView::CreateWnd() {
  TTreeView::CreateWnd();
  SendMessage(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ShellImageList(true)));
  ApplyToolTipStyles();
  if (!IsLoading()) {
    if (!FRoot->IdList()) FRoot->CheckRoot();
    PrepareNode(nullptr, false);
  }
  RegisterDragDrop(Handle(), this);
}

// The registration and the drop target name the window, so they end while the handle still exists.
void TcxCustomInnerShellTreeView::DestroyWnd() {
  UnregisterShellChangeNotify(FNotifyRegistration);
  RevokeDragDrop(Handle());
  ReleaseDropTarget();
  FDragDataObject.Reset();
  SetCreateWndRestores(false);
  TTreeView::DestroyWnd();
}

void TcxCustomInnerShellTreeView::Loaded() {
  TTreeView::Loaded();
  if (!FRoot->IdList()) FRoot->CheckRoot();
  PrepareNode(nullptr, false);
}

// A linked list takes the tree's root settings, quietly, so they do not come back.
void TcxCustomInnerShellTreeView::NotifyRootSettingsChanged(TObject*) {
  if (IsLoading() || !FLinkedListView || !FLinkedListView->HandleAllocated()) return;
  // The root travels as a plain pointer, which works because the message is sent: the list has
  // taken the settings over before this returns.
  SendMessage(FLinkedListView->Handle(), CM_SHELLROOTCHANGED, reinterpret_cast<WPARAM>(FRoot.get()), 0);
}

// The counterpart of the tree's handler, from the list to the tree. Both receivers use
// AssignQuietly, so a change does not run back and forth between them.
void TcxCustomInnerShellListView::NotifyListRootSettingsChanged(TObject*) {
  if (IsLoading() || !FLinkedTreeView || !FLinkedTreeView->HandleAllocated()) return;
  SendMessage(FLinkedTreeView->Handle(), CM_SHELLROOTCHANGED, reinterpret_cast<WPARAM>(FRoot.get()), 0);
}

void TcxCustomInnerShellTreeView::SetShowInfoTips(bool Value) {
  if (FShowInfoTips == Value) return;
  FShowInfoTips = Value;
  ApplyToolTipStyles();
}

// Works the two tip bits out afresh from both options. Info tips give TVS_INFOTIP alone, plain
// tool tips alone give neither bit, and with both off TVS_NOTOOLTIPS is set. The style is written
// only if it differs.
void TcxCustomInnerShellTreeView::ApplyToolTipStyles() {
  if (!HandleAllocated()) return;
  LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE);
  LONG_PTR wanted = (style & ~static_cast<LONG_PTR>(TVS_INFOTIP)) | TVS_NOTOOLTIPS;
  if (FShowInfoTips || FOptions->ShowToolTip()) wanted &= ~static_cast<LONG_PTR>(TVS_INFOTIP | TVS_NOTOOLTIPS);
  if (FShowInfoTips) wanted |= TVS_INFOTIP;
  if (wanted != style) SetWindowLongPtr(Handle(), GWL_STYLE, wanted);
}

void TcxCustomInnerShellTreeView::ToolTipOptionChanged(TObject*) {
  // The base property may touch the same style bits, so ApplyToolTipStyles runs after it and has
  // the last word.
  SetToolTips(FOptions->ShowToolTip());
  ApplyToolTipStyles();
}

void TcxCustomInnerShellTreeView::KeyDown(Word& Key, TShiftState Shift) {
  // The base class goes first so that an OnKeyDown handler can set Key to 0 and stop the refresh.
  TTreeView::KeyDown(Key, Shift);
  if (Key == 0x74) RefreshFromRoot();  // F5
}

void TcxCustomInnerShellTreeView::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The position (-1, -1) means the menu was asked for from the keyboard; it then belongs to the
  // selected node and opens at the client area's corner, not at the pointer.
  TTreeNode* node = MousePos.x == -1 && MousePos.y == -1 ? Selected() : GetNodeAt(MousePos.x, MousePos.y);
  if (!FOptions->ContextMenus || !node) {
    TTreeView::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  TTreeNode* parent = node->Parent();
  if (!parent) return;  // the root has no menu
  TcxShellTreeItemProducer* pp = ProducerOf(parent);
  if (!pp) return;
  // the producer stays readable while the menu is up; a rebuild meanwhile lets go of it first
  bool locked = true;
  // The handler refers to the local `locked`, so it has to be taken off again before this method
  // returns. If the producer is deleted while the menu runs, the handler ends the read and clears
  // `locked`, and the code after the menu then leaves pp alone.
  pp->OnProducerDestroy = [&locked](TObject* p) {
    if (locked) static_cast<TcxShellTreeItemProducer*>(p)->EndListRead();
    locked = false;
  };
  pp->BeginListRead();
  // Before the flag is set, because the method does nothing once a menu counts as active.
  UpdateChangeRegistration(node);
  SetContextMenuActive(true);
  try {
    TcxShellItemInfo* item = ItemOf(node);
    if (item && item->RelIdList) {
      TList items;
      items.Add(item->RelIdList);
      TPoint at = MousePos.x == -1 && MousePos.y == -1 ? TPoint{0, 0} : MousePos;
      ShowShellContextMenu(Handle(), pp->FolderIntf(), &items, ClientToScreen(at));
    }
  } catch (...) {
    if (locked && HasProducer(pp)) {
      pp->EndListRead();
      pp->OnProducerDestroy = nullptr;
    }
    SetContextMenuActive(false);
    throw;
  }
  // Both tests are needed: `locked` tells whether the read is still open, and HasProducer whether
  // pp still exists. The catch branch does the same.
  if (locked && HasProducer(pp)) {
    pp->EndListRead();
    pp->OnProducerDestroy = nullptr;
  }
  // Comes last, as it may post the selection that was held back while the menu was open.
  SetContextMenuActive(false);
}

// ---- drag and drop in the tree ------------------------------------------------------------------

void TcxCustomInnerShellTreeView::SetRoot(TcxShellTreeRoot* Value) {
  // The tree takes the new root over and frees the old one. Handing in the present root must do
  // nothing, since resetting the pointer to itself would free it.
  if (!Value || Value == FRoot.get()) return;
  FRoot.reset(Value);
  FRoot->AttachTo(this);
  FRoot->OnSettingsChanged = TNotifyEvent(this, &TcxCustomInnerShellTreeView::NotifyRootSettingsChanged);
  // During loading the properties are still coming in; Loaded checks the root and builds the
  // nodes.
  if (IsLoading()) return;
  FRoot->CheckRoot();
  NotifyRootSettingsChanged(FRoot.get());
}

void TcxCustomInnerShellTreeView::SetDragDropSettings(TcxDragDropSettings* Value) {
  if (!Value || Value == FDragDropSettings.get()) return;
  FDragDropSettings.reset(Value);
  FDragDropSettings->OnDragSettingsChanged =
      TNotifyEvent(this, &TcxCustomInnerShellTreeView::DragDropSettingsChanged);
  // The new settings may allow or forbid dragging differently from the old ones, so the drag mode
  // is worked out again.
  DragDropSettingsChanged(FDragDropSettings.get());
}

void TcxCustomInnerShellTreeView::DragDropSettingsChanged(TObject*) {
  SetDragMode(FDragDropSettings->AllowDragObjects() ? dmAutomatic : dmManual);
}

void TcxCustomInnerShellTreeView::StartNodeDrag(TTreeNode* ANode) {
  TTreeNode* parent = ANode ? ANode->Parent() : nullptr;
  TcxShellTreeItemProducer* pp = ProducerOf(parent);
  if (!pp) return;  // the root node is no item of a folder
  // the list is copied: the drop may read the folder again while the drag runs
  pp->BeginListRead();
  TcxShellItemInfo* item = ItemOf(ANode);
  PItemIDList rel = item ? IdListClone(item->RelIdList) : nullptr;
  // A counted reference of its own keeps the folder usable after the read lock, even if the
  // producer is deleted while the drag runs.
  TIntfPtr<IShellFolder> folder(pp->FolderIntf());
  pp->EndListRead();
  if (!rel || !folder) {
    IdListFree(rel);
    return;
  }
  PCItemIDList items[] = {rel};
  void* out = nullptr;
  HRESULT hr = folder->GetUIObjectOf(Handle(), 1, items, IID_IDataObject, nullptr, &out);
  IdListFree(rel);
  if (FAILED(hr) || !out) return;
  // GetUIObjectOf already returned a counted reference, and AdoptIntf takes that one over.
  // Counting it again would keep the data object alive for good.
  TIntfPtr<IDataObject> data = AdoptIntf(static_cast<IDataObject*>(out));
  TIntfPtr<IDropSource> source(new TcxDropSource(this));
  DWORD effect = DROPEFFECT_NONE;
  // Returns only when the drag is over. Messages are handled meanwhile, so nodes and producers
  // found before this call must not be used after it.
  DoDragDrop(data.Get(), source.Get(), FDragDropSettings->AllowedDropEffects(), &effect);
  // the folder the item came from is read again (the node may be gone by now)
  if (!HandleAllocated()) return;
  // CNNotify selected the dragged node before the drag, so the parent of the present selection is
  // the folder to look at. It is found afresh and not remembered.
  TTreeNode* sel = Selected();
  TTreeNode* selParent = sel ? sel->Parent() : nullptr;
  if (TcxShellTreeItemProducer* p = ProducerOf(selParent)) {
    if (!RefreshItems(p)) PrepareNode(selParent, false);
    // a node that moved away leaves the selection on the folder it left
    if (!Selected()) SetSelected(selParent);
  }
}

// Keeps FDropNode and FDropTargetIntf in step with the pointer. AChanged tells the caller that the
// target is not the one of the last call and must get a DragEnter first.
void TcxCustomInnerShellTreeView::FindDropTarget(POINTL APoint, bool& AChanged) {
  AChanged = false;
  TPoint pt = ScreenToClient(TPoint{APoint.x, APoint.y});
  TTreeNode* node = GetNodeAt(pt.x, pt.y);
  if (!node) {
    // Moving onto empty space is a change only if there was something to leave.
    AChanged = FDropTargetIntf || FDropNode;
    ReleaseDropTarget();
    return;
  }
  if (node == FDropNode && FDropTargetIntf) return;
  ReleaseDropTarget();
  AChanged = true;
  void* out = nullptr;
  if (TTreeNode* parent = node->Parent()) {
    TcxShellTreeItemProducer* pp = ProducerOf(parent);
    if (!pp) return;
    pp->BeginListRead();
    TcxShellItemInfo* item = ItemOf(node);
    // A folder is bound and asked for the target of its own view. For an item that is no folder
    // the parent supplies the target. The first node has no item, so its own producer's folder is
    // asked.
    if (item && item->AttrFolder) {
      if (TIntfPtr<IShellFolder> f = BindFolder(pp->FolderIntf(), item->RelIdList))
        f->CreateViewObject(Handle(), IID_IDropTarget, &out);
    } else if (item && pp->FolderIntf()) {
      PCItemIDList items[] = {item->RelIdList};
      pp->FolderIntf()->GetUIObjectOf(Handle(), 1, items, IID_IDropTarget, nullptr, &out);
    }
    pp->EndListRead();
  } else if (TcxShellTreeItemProducer* own = ProducerOf(node)) {
    if (own->FolderIntf()) own->FolderIntf()->CreateViewObject(Handle(), IID_IDropTarget, &out);
  }
  // A node that takes no drops is not remembered, so the next move over it asks again.
  if (!out) return;
  FDropTargetIntf = AdoptIntf(static_cast<IDropTarget*>(out));
  FDropNode = node;
  SetDropTarget(node);
}

// The member is emptied before DragLeave, with a local reference keeping the target alive, so a
// nested call cannot leave the same target twice. The same holds for FDropNode and the highlight.
HRESULT TcxCustomInnerShellTreeView::ReleaseDropTarget() {
  HRESULT r = S_OK;
  if (FDropTargetIntf) {
    TIntfPtr<IDropTarget> t = FDropTargetIntf;
    FDropTargetIntf.Reset();
    r = t->DragLeave();
  }
  if (FDropNode) {
    FDropNode = nullptr;
    if (HandleAllocated()) SetDropTarget(nullptr);
  }
  return r;
}

void TcxCustomInnerShellTreeView::DragHover(POINTL APoint) {
  TPoint pt = ScreenToClient(TPoint{APoint.x, APoint.y});
  // The differences below are unsigned, so they stay right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
  DWORD now = GetTickCount();
  Integer line = std::max<Integer>(1, static_cast<Integer>(SendMessage(Handle(), TVM_GETITEMHEIGHT, 0, 0)));
  // near the top or bottom edge the tree scrolls a line at a time
  if ((pt.y < line || pt.y >= ClientHeight() - line) && now - FLastDragScroll >= 100) {
    // The time of the last step is kept so that a stream of DragOver calls scrolls no faster than
    // one line in 100 ms.
    FLastDragScroll = now;
    SendMessage(Handle(), WM_VSCROLL, pt.y < line ? SB_LINEUP : SB_LINEDOWN, 0);
  }
  // a folder the drag rests on opens
  TTreeNode* node = GetNodeAt(pt.x, pt.y);
  // A different node starts the clock again; after a full second on the same closed node it opens.
  // Once it is open the test for Expanded() keeps it from being opened again.
  if (node != FHoverNode) {
    FHoverNode = node;
    FHoverSince = now;
  } else if (node && !node->Expanded() && node->HasChildren() && now - FHoverSince >= 1000) {
    node->Expand(false);
  }
}

HRESULT TcxCustomInnerShellTreeView::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  // Held for the whole drag. PassDragOver needs it to enter further targets, and while it is set
  // ChangeNotify does not rebuild the nodes.
  FDragDataObject = pDataObj;
  FHoverNode = nullptr;
  bool changed = false;
  FindDropTarget(pt, changed);
  *pdwEffect = FDragDropSettings->OfferedDropEffect(*pdwEffect);
  // The first target is always entered here, whatever `changed` says, and it chooses from the
  // effects the settings let through.
  if (FDropTargetIntf) return FDropTargetIntf->DragEnter(pDataObj, grfKeyState, pt, pdwEffect);
  *pdwEffect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TcxCustomInnerShellTreeView::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  // Hovering may scroll or open nodes, so it comes before the search: the target has to fit what
  // lies under the pointer afterwards.
  DragHover(pt);
  bool changed = false;
  FindDropTarget(pt, changed);
  return PassDragOver(FDropTargetIntf.Get(), changed, FDragDataObject.Get(), FDragDropSettings.get(), grfKeyState, pt,
                      pdwEffect);
}

HRESULT TcxCustomInnerShellTreeView::DragLeave() {
  // From here on shell changes rebuild the nodes again.
  FDragDataObject.Reset();
  FHoverNode = nullptr;
  return ReleaseDropTarget();
}

HRESULT TcxCustomInnerShellTreeView::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  bool changed = false;
  FindDropTarget(pt, changed);
  HRESULT result = S_OK;
  if (!FDropTargetIntf) {
    *pdwEffect = DROPEFFECT_NONE;
  } else {
    // The pointer may have reached a new node since the last DragOver. OLE's order is DragEnter
    // before Drop, so a new target is entered first, again with a copy so that Drop sees the
    // original effects.
    if (changed) {
      DWORD offered = FDragDropSettings->OfferedDropEffect(*pdwEffect);
      result = FDropTargetIntf->DragEnter(pDataObj, grfKeyState, pt, &offered);
    }
    if (SUCCEEDED(result)) result = FDropTargetIntf->Drop(pDataObj, grfKeyState, pt, pdwEffect);
  }
  // the folder dropped on is read again once the drop is over
  if (FDropNode)
    if (TcxShellTreeItemProducer* p = ProducerOf(FDropNode))
      PostMessage(Handle(), CM_SHELLUPDATEFOLDER, static_cast<WPARAM>(p->Serial()), 0);
  // The members are cleared only after the producer's number has been posted, since
  // ReleaseDropTarget forgets the node it came from.
  FDragDataObject.Reset();
  FHoverNode = nullptr;
  ReleaseDropTarget();
  return result;
}

void TcxCustomInnerShellTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // Both mouse buttons start a shell drag here, and the base class does not see the notification.
  // The node is selected first because StartNodeDrag finds the folder to re-read through the
  // selection.
  if (hdr->code == TVN_BEGINDRAG || hdr->code == TVN_BEGINRDRAG) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(Message.LParam);
    if (TTreeNode* node = Items()->GetNode(nm->itemNew.hItem)) {
      SetSelected(node);
      StartNodeDrag(node);
    }
    return;
  }
  // The parent's producer writes the tip straight into the control's buffer, which holds
  // cchTextMax characters. The first node is no item of a folder and leaves the text as it was.
  if (hdr->code == TVN_GETINFOTIP) {
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(Message.LParam);
    TTreeNode* node = Items()->GetNode(tip->hItem);
    if (node && node->Parent())
      if (TcxShellTreeItemProducer* pp = ProducerOf(node->Parent()))
        pp->GetItemInfoTip(Handle(), node->Index(), tip->cchTextMax, tip->pszText);
    return;
  }
  TTreeView::CNNotify(Message);
}

void TcxCustomInnerShellTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHELLITEMSCOUNT:
      ItemsCount(static_cast<Integer>(Message.WParam), reinterpret_cast<TTreeNode*>(Message.LParam));
      return;
    case CM_SHELLITEMFETCHED:
      ItemFetched(static_cast<Integer>(Message.WParam), static_cast<uint64_t>(Message.LParam));
      return;
    case CM_SHELLITEMREMOVED: {
      // Deleting the node also frees its producer, through Delete. If there is no child at that
      // index, nothing happens.
      if (TTreeNode* child = ChildAt(reinterpret_cast<TTreeNode*>(Message.LParam), static_cast<Integer>(Message.WParam)))
        child->Delete();
      return;
    }
    case CM_SHELLITEMADDED: {
      auto* parent = reinterpret_cast<TTreeNode*>(Message.LParam);
      TcxShellTreeItemProducer* p = ProducerOf(parent);
      if (!p) return;
      p->BeginListRead();
      if (static_cast<Integer>(Message.WParam) < p->Count()) AddItemNode(parent, p->Item(static_cast<Integer>(Message.WParam)));
      p->EndListRead();
      return;
    }
    case CM_SHELLOPTIONSCHANGED:
      if (!IsLoading()) PrepareNode(nullptr, false);
      return;
    case CM_SHELLUPDATEFOLDER: {
      // names the producer by its number: one that a rebuild freed meanwhile is not touched
      TcxShellTreeItemProducer* p = ProducerBySerial(static_cast<uint64_t>(Message.WParam));
      if (!p) return;
      if (!p->FolderIntf()) {
        // a folder never opened is read when it opens; it may have children now
        for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext())
          if (ProducerOf(n) == p) n->SetHasChildren(true);
        return;
      }
      // A merge keeps the open nodes below the folder; only if it cannot be done is the node
      // prepared again.
      if (!RefreshItems(p)) PrepareNode(p->OwnerNode, false);
      return;
    }
    // This message only borrows the list, so it has to be sent and the sender frees it.
    // CM_SHELLRESTORESELECTION takes its list over, which is why that one can be posted.
    case CM_SHELLNAVIGATE: Navigate(reinterpret_cast<PCItemIDList>(Message.WParam)); return;
    case CM_SHELLROOTCHANGED:
      if (!IsLoading()) FRoot->AssignQuietly(reinterpret_cast<TcxCustomShellRoot*>(Message.WParam));
      return;
    case CM_SHELLCHANGENOTIFY:
      ChangeNotify(reinterpret_cast<PCItemIDList*>(Message.WParam), static_cast<LONG>(Message.LParam));
      return;
    case CM_SHELLRESTORESELECTION: RestoreSelection(reinterpret_cast<PItemIDList>(Message.WParam)); return;
    default: TTreeView::Dispatch(Message);
  }
}

// ---- the inner shell list -----------------------------------------------------------------------

TcxShellListRoot::TcxShellListRoot(TcxCustomInnerShellListView* AList, HWND AParentWindow)
    : TcxCustomShellRoot(AList, AParentWindow), FList(AList) {}

// The list has no nodes to keep, so a new root means a complete new reading. The event comes
// afterwards, when the new folder is in place.
void TcxShellListRoot::RootUpdated() {
  TcxCustomShellRoot::RootUpdated();
  FList->FillList();
  if (FList->OnRootChangedNotify.Assigned()) FList->OnRootChangedNotify(FList);
}

VC_IMPLEMENT_CLASS(TcxShellListViewOptions) {
  using T = TcxShellListViewOptions;
  c.Property("AutoNavigate", &T::AutoNavigateValue, &T::SetAutoNavigate).Default(true);
}

void TcxShellListViewOptions::Assign(TPersistent* Source) {
  // the navigation switch is taken before the shared options announce their change
  if (auto* s = dynamic_cast<TcxShellListViewOptions*>(Source)) AutoNavigate = s->AutoNavigate;
  TcxShellOptions::Assign(Source);
}

TcxShellListViewProducer::TcxShellListViewProducer(TcxCustomInnerShellListView* AList)
    : TcxCustomItemProducer(AList), FList(AList) {}

// Cancelled here and not left to the base class, because by then the overrides of this class, such
// as NotifyItemFetched, would no longer be reached.
TcxShellListViewProducer::~TcxShellListViewProducer() { CancelItemFetches(); }

bool TcxShellListViewProducer::AllowAddFolder(TcxShellFolder* AFolder) {
  bool can = true;
  if (FList->OnAddFolder.Assigned()) FList->OnAddFolder(FList, AFolder, can);
  return can;
}

bool TcxShellListViewProducer::CompareItemsHook(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult) {
  return FList->CompareItemsEvent(A, B, AResult);
}

DWORD TcxShellListViewProducer::EnumFlags() { return FList->Options()->EnumFlagsFromOptions(); }
TcxShellItemsInfoGatherer* TcxShellListViewProducer::ItemsGatherer() { return FList->ListGatherer(); }
bool TcxShellListViewProducer::InfoTipsEnabled() { return FList->Options()->ShowToolTip(); }

// The passed width is ignored and measured instead: the width of an "X" in the list's font, or 8
// if there is no window or the measuring fails. The columns are rebuilt after the base class has
// worked out their details.
void TcxShellListViewProducer::ProcessDetails(IShellFolder* AFolder, Integer) {
  Integer charWidth = 8;
  if (FList->HandleAllocated()) {
    HDC dc = GetDC(FList->Handle());
    HGDIOBJ old = SelectObject(dc, FList->Font()->Handle());
    SIZE size{};
    if (GetTextExtentPoint32(dc, "X", 1, &size)) charWidth = size.cx;
    // The old font goes back into the device context before it is released, since a selected font
    // must not be left in a shared context.
    SelectObject(dc, old);
    ReleaseDC(FList->Handle(), dc);
  }
  TcxCustomItemProducer::ProcessDetails(AFolder, charWidth);
  FList->RebuildColumns();
}

// The list has a single producer, so the index is enough. A late message does no harm: it only
// redraws a row, which then reads the current item.
void TcxShellListViewProducer::NotifyItemFetched(Integer AIndex) {
  if (HWND h = HostWindow()) PostMessage(h, CM_SHELLITEMFETCHED, static_cast<WPARAM>(AIndex), 0);
}

VC_IMPLEMENT_CLASS(TcxCustomInnerShellListView) {}

TcxCustomInnerShellListView::TcxCustomInnerShellListView(TComponent* AOwner) : TListView(AOwner) {
  FGatherer = std::make_unique<TcxShellItemsInfoGatherer>(this);
  FRoot = std::make_unique<TcxShellListRoot>(this, nullptr);
  FRoot->OnSettingsChanged = TNotifyEvent(this, &TcxCustomInnerShellListView::NotifyListRootSettingsChanged);
  FOptions = std::make_unique<TcxShellListViewOptions>(this);
  FProducer = std::make_unique<TcxShellListViewProducer>(this);
  FDragDropSettings = std::make_unique<TcxDragDropSettings>();
  SetDragMode(dmManual);
  SetDoubleBuffered(true);
  SetHideSelection(false);
  // The control stores no items of its own. It knows only a count and asks OwnerDataFetch for each
  // row it needs, so an index in the control is an index in the producer.
  SetOwnerData(true);
}

TcxCustomInnerShellListView::~TcxCustomInnerShellListView() {
  // the window outlives this part of the list: it must no longer name the list as its target
  if (HandleAllocated()) RevokeDragDrop(Handle());
  FDropTargetIntf.Reset();
  FDragDataObject.Reset();
  // The tree undoes both ends of the link, so neither keeps a pointer to the other.
  if (FLinkedTreeView) FLinkedTreeView->LinkListView(nullptr);
  UnregisterShellChangeNotify(FNotifyRegistration);
  FProducer->ClearItems();
}

void TcxCustomInnerShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  TListView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkedTreeView) FLinkedTreeView = nullptr;
}

// Reads the shown folder from the start. Without a window the items are only cleared. The
// registration is renewed at the end in each case, so it follows the folder now shown, or ends if
// there is none.
void TcxCustomInnerShellListView::FillList() {
  FProducer->ClearItems();
  if (HandleAllocated()) {
    if (!FRoot->IdList()) FRoot->CheckRoot();
    if (FRoot->IsValid() && FRoot->ShellFolder())
      FProducer->ProcessItems(FRoot->ShellFolder(), FRoot->IdList(), 10);
    else
      Items()->SetCount(0);
  }
  UpdateListRegistration();
  Invalidate();
}

// The shell answers with CM_SHELLUPDATEFOLDER, which Dispatch turns into ChangeNotify. The
// registration names one folder, so it has to be renewed whenever that changes.
void TcxCustomInnerShellListView::UpdateListRegistration() {
  if (FOptions->TrackShellChanges && HandleAllocated() && FProducer->FolderIdList())
    RegisterShellChangeNotify(FProducer->FolderIdList(), Handle(), CM_SHELLUPDATEFOLDER, FNotifyRegistration, false);
  else
    UnregisterShellChangeNotify(FNotifyRegistration);
}

void TcxCustomInnerShellListView::RebuildColumns() {
  // Columns exist only in the report view; in the other views the producer's column set just stays
  // ready.
  if (ViewStyle() != vsReport) return;
  Columns()->BeginUpdate();
  Columns()->Clear();
  TcxShellDetails* set = FProducer->ColumnSet();
  for (Integer i = 0; i < set->ColumnCount(); ++i) {
    const TcxDetailItem& d = set->ColumnAt(i);
    TListColumn* c = Columns()->Add();
    c->SetCaption(d.ColumnText);
    c->SetAlignment(d.ColumnAlignment);
    c->SetWidth(d.ColumnWidth);
  }
  Columns()->EndUpdate();
}

void TcxCustomInnerShellListView::ItemsCount(Integer ACount) {
  // the items under a drag are new: the next move finds its target again
  if (FDropTargetIntf || FDropItemIndex >= 0) {
    ReleaseDropTarget();
    FDropItemIndex = -1;
  }
  Items()->SetCount(ACount);
  // Focus and selection are kept by index, and the indexes now stand for other items.
  SetItemFocused(nullptr);
  ClearSelection();
}

// Fills one row on demand from the producer. It loads the item if needed, fetches the column texts
// the first time they are shown, and asks for the rest in the background; that answer redraws the
// row and leads here again.
bool TcxCustomInnerShellListView::OwnerDataFetch(TListItem* Item) {
  FProducer->BeginListRead();
  Integer i = Item->Index();
  // The control may still ask for a row of the former, longer list, so the index is checked under
  // the lock.
  if (i < 0 || i >= FProducer->Count()) {
    FProducer->EndListRead();
    return false;
  }
  TcxShellItemInfo* item = FProducer->Item(i);
  item->LoadFull(FProducer->FolderIntf(), FProducer->FolderIdList());
  Item->SetCaption(item->DisplayName);
  Item->SetImageIndex(item->SysIconIndex);
  if (ViewStyle() == vsReport) {
    // The texts stay with the item, so the shell is asked only once for each item and not at every
    // repaint.
    if (item->DetailTexts->Count() == 0)
      FetchItemDetails(item, Handle(), FProducer->FolderIntf(), FProducer->ColumnSet());
    Item->SubItems()->Clear();
    for (Integer k = 0; k < item->DetailTexts->Count(); ++k) Item->SubItems()->Add(item->DetailTexts->Strings(k));
  }
  // Written only when it differs, because changing a row's state makes the control draw it again,
  // and drawing is what called this method.
  if (Item->Cut() != item->AttrHidden) Item->SetCut(item->AttrHidden);
  // links and shares show their mark over the icon
  const Integer overlay = item->OverlayIndex();
  // Overlay numbers in an image list start at 1 and 0 means none, while the item counts from 0
  // with a negative number for none. So -1 gives 0, and 1 gives INDEXTOOVERLAYMASK(2), or 0x200.
  const UINT mask = overlay < 0 ? 0 : INDEXTOOVERLAYMASK(overlay + 1);
  if (static_cast<UINT>(SendMessage(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_OVERLAYMASK)) != mask)
    Item->SetOverlayIndex(overlay);
  if (!item->FullyLoaded) FProducer->RequestItemFetch(i, true);
  FProducer->EndListRead();
  // Called after the read lock has ended, so an event handler may use the list freely.
  TListView::OwnerDataFetch(Item);
  return true;
}

bool TcxCustomInnerShellListView::CanEdit(TListItem* Item) {
  if (!Item) return true;
  FProducer->BeginListRead();
  Integer i = Item->Index();
  bool result = i >= 0 && i < FProducer->Count() && FProducer->Item(i)->AttrCanRename;
  FProducer->EndListRead();
  return result;
}

void TcxCustomInnerShellListView::Edit(const LVITEM& Item) {
  TListView::Edit(Item);
  // A null text means that editing was broken off. The index is checked because the folder may
  // have been read again while the editor was open.
  if (!Item.pszText || Item.iItem < 0 || Item.iItem >= FProducer->Count() || !FProducer->FolderIntf()) return;
  TcxShellItemInfo* item = FProducer->Item(Item.iItem);
  PITEMID_CHILD renamed = nullptr;
  HRESULT hr = FProducer->FolderIntf()->SetNameOf(Handle(), item->RelIdList, Item.pszText,
                                                  SHGDN_INFOLDER | SHGDN_FORPARSING, &renamed);
  if (FAILED(hr) || !renamed) return;  // a failed rename leaves the item as it was
  FProducer->BeginListWrite();
  item->ReplaceRelIdList(FProducer->FolderIntf(), FProducer->FolderIdList(), renamed);
  FProducer->EndListWrite();
  IdListFree(renamed);
  // Only this row is drawn again; the control fetches its new name through OwnerDataFetch.
  SendMessage(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(Item.iItem), static_cast<LPARAM>(Item.iItem));
}

void TcxCustomInnerShellListView::NavigateTo(PCItemIDList AList) {
  // Navigating to the folder already shown does nothing, which also ends a round trip between the
  // list and a linked tree.
  if (!AList || (FProducer->FolderIdList() && IdListEqual(AList, FProducer->FolderIdList()))) return;
  Items()->BeginUpdate();
  try {
    // Raised before anything changes. An exception from the handler stops the navigation with the
    // old folder still shown, and the catch branch ends the update.
    if (OnBeforeNavigation.Assigned()) OnBeforeNavigation(this, AList, IdListToPath(AList));
    FRoot->BindRootIdList(AList);
    SyncLinkedTreeView();
  } catch (...) {
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

namespace {
// Set while the list follows the tree, so the list does not move the tree back.
bool gFollowingTree = false;
}  // namespace

void TcxCustomInnerShellListView::FollowTree(PCItemIDList AList) {
  gFollowingTree = true;
  try {
    SHFILEINFO fi{};
    fi.dwAttributes = SFGAO_FOLDER;
    bool folder = AList && SHGetFileInfo(reinterpret_cast<const char*>(AList), 0, &fi, sizeof fi,
                                         SHGFI_PIDL | SHGFI_ATTRIBUTES) &&
                  (fi.dwAttributes & SFGAO_FOLDER);
    // An item that is no folder is ignored and the list keeps what it shows. The same folder is
    // not bound again, which would read it a second time.
    if (folder && !(FRoot->IdList() && IdListEqual(AList, FRoot->IdList()))) FRoot->BindRootIdList(AList);
  } catch (...) {
    gFollowingTree = false;
    throw;
  }
  gFollowingTree = false;
}

void TcxCustomInnerShellListView::SyncLinkedTreeView() {
  if (gFollowingTree || !FLinkedTreeView || !FRoot->IdList()) return;
  // The tree gets a copy, so its walk has a steady list whatever happens to this root meanwhile.
  // The message is sent, so the copy can be freed right after it.
  PItemIDList copy = IdListClone(FRoot->IdList());
  // A child window can be made only under a parent. Without one the tree is left as it is.
  if (FLinkedTreeView->Parent()) FLinkedTreeView->HandleNeeded();
  if (FLinkedTreeView->HandleAllocated())
    SendMessage(FLinkedTreeView->Handle(), CM_SHELLNAVIGATE, reinterpret_cast<WPARAM>(copy), 0);
  IdListFree(copy);
}

void TcxCustomInnerShellListView::NavigateToParent() {
  PCItemIDList shown = FProducer->FolderIdList();
  if (!shown || IdListSize(shown) == 0) return;  // the desktop has no parent
  PItemIDList parent = IdListParent(shown);
  NavigateTo(parent);
  IdListFree(parent);
}

void TcxCustomInnerShellListView::OpenSelected() {
  TListItem* sel = Selected();
  // The switch covers both actions: with AutoNavigate off, double click and Enter neither open
  // folders nor start files.
  if (!FOptions->AutoNavigate || !sel) return;
  Integer i = sel->Index();
  PItemIDList target = nullptr;
  TcxShellItemInfo* run = nullptr;
  FProducer->BeginListRead();
  if (i >= 0 && i < FProducer->Count()) {
    TcxShellItemInfo* item = FProducer->Item(i);
    // A folder's absolute list is built under the lock for use after it. Any other item is run
    // while the lock is still held, since ExecuteItem reads from the item itself.
    if (item->AttrFolder) target = IdListConcat(FProducer->FolderIdList(), item->RelIdList);
    else run = item;
  }
  if (run) ExecuteItem(run);
  FProducer->EndListRead();
  // navigation rewrites the list, so it runs outside the read lock
  if (target) {
    NavigateTo(target);
    IdListFree(target);
  }
}

void TcxCustomInnerShellListView::ExecuteItem(TcxShellItemInfo* AItem) {
  if (!AItem || !AItem->AbsIdList) return;
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  // This mask makes the shell work from the item list instead of a file name, so items without a
  // path can be opened too. No verb is given, so the default one runs.
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.hwnd = Handle();
  info.lpIDList = AItem->AbsIdList;
  info.nShow = SW_SHOW;
  ShellExecuteEx(&info);  // an item that cannot be opened does nothing
}

// False means that no handler is set and AResult was not touched, so the caller has to order the
// items itself.
bool TcxCustomInnerShellListView::CompareItemsEvent(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult) {
  if (!OnCompare.Assigned()) return false;
  OnCompare(this, A, B, AResult);
  return true;
}

void TcxCustomInnerShellListView::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (!FOptions->ContextMenus || SelCount() == 0) {
    TListView::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // the menu works on copies: a re-read while it is up frees the items themselves
  TList items;
  FProducer->BeginListRead();
  try {
    // Starts at -1, which asks for the first selected row, and goes on from each row found until
    // the control answers -1.
    for (Integer i = -1; (i = static_cast<Integer>(SendMessage(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      if (i < FProducer->Count()) items.Add(IdListClone(FProducer->Item(i)->RelIdList));
  } catch (...) {
    FProducer->EndListRead();
    for (Integer i = 0; i < items.Count(); ++i) IdListFree(static_cast<PItemIDList>(items.Items(i)));
    throw;
  }
  // The counted reference keeps the folder alive while the menu is open, after the lock has ended.
  TIntfPtr<IShellFolder> folder = FProducer->FolderIntf();
  FProducer->EndListRead();
  // Frees the copies however the method ends, also when the menu throws. It is declared after the
  // lock has been released, so the catch branch above has to free them itself.
  struct TFreeCopies {
    TList& Items;
    ~TFreeCopies() {
      for (Integer i = 0; i < Items.Count(); ++i) IdListFree(static_cast<PItemIDList>(Items.Items(i)));
    }
  } freeCopies{items};
  TPoint at = MousePos;
  // From the keyboard the menu opens below the icon of the focused row, or of the selected one if
  // none has the focus.
  if (at.x == -1 && at.y == -1) {
    TListItem* focus = ItemFocused() ? ItemFocused() : Selected();
    TRect r = focus ? focus->DisplayRect(drIcon) : TRect{0, 0, 0, 0};
    at = TPoint{r.left, r.bottom};
  }
  ShowShellContextMenu(Handle(), folder.Get(), &items, ClientToScreen(at));
}

void TcxCustomInnerShellListView::DblClick() {
  TListView::DblClick();
  OpenSelected();
}

void TcxCustomInnerShellListView::KeyDown(Word& Key, TShiftState Shift) {
  TListView::KeyDown(Key, Shift);
  // While a name is being edited, Backspace and Enter belong to the editor and must not navigate.
  if (IsEditing()) return;
  switch (Key) {
    case VK_BACK:
      if (FOptions->AutoNavigate) NavigateToParent();
      break;
    case VK_RETURN: OpenSelected(); break;
    // VK_F1 is 0x70, so this is 0x74, the code of F5 that the tree tests for as well.
    case VK_F1 + 4: RefreshKeepSelection(); break;
    default: break;
  }
}

// Remembers the selected item by its list and not by its index, which may change with the new
// reading. An item that has gone leaves nothing selected. With multiple selection nothing is
// remembered.
void TcxCustomInnerShellListView::RefreshKeepSelection() {
  PItemIDList keep = nullptr;
  if (!MultiSelect() && Selected()) {
    Integer i = Selected()->Index();
    FProducer->BeginListRead();
    if (i >= 0 && i < FProducer->Count()) keep = IdListClone(FProducer->Item(i)->RelIdList);
    FProducer->EndListRead();
  }
  FillList();
  if (keep) {
    Integer i = FProducer->IndexOfIdList(keep);
    if (i >= 0 && i < Items()->Count()) SetItemIndex(i);
    IdListFree(keep);
  }
}

void TcxCustomInnerShellListView::ChangeNotify(PCItemIDList* ALists, LONG AEvent) {
  // Reading the folder or the event handler can cause another notification. It is dropped here, so
  // the method never runs inside itself.
  if (FInChange) return;
  FInChange = true;
  try {
    FillList();
    if (OnShellChange.Assigned()) OnShellChange(this, AEvent, ALists ? ALists[0] : nullptr, ALists ? ALists[1] : nullptr);
  } catch (...) {
    FInChange = false;
    throw;
  }
  FInChange = false;
}

void TcxCustomInnerShellListView::CreateWnd() {
  TListView::CreateWnd();
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ShellImageList(true)));
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(ShellImageList(false)));
  // the items answer the tips; with the option off they answer none
  SendMessage(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  if (FRoot->IdList()) FillList();
  else FRoot->CheckRoot();
  RegisterDragDrop(Handle(), this);
}

void TcxCustomInnerShellListView::DestroyWnd() {
  // The registration and the drop target are given up while the handle they name still exists.
  UnregisterShellChangeNotify(FNotifyRegistration);
  RevokeDragDrop(Handle());
  ReleaseDropTarget();
  FDragDataObject.Reset();
  Columns()->Clear();
  TListView::DestroyWnd();
}

void TcxCustomInnerShellListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHELLITEMSCOUNT: ItemsCount(static_cast<Integer>(Message.WParam)); return;
    case CM_SHELLITEMFETCHED: {
      Integer i = static_cast<Integer>(Message.WParam);
      // Redrawing makes the control ask OwnerDataFetch for the row, which now finds the complete
      // item. An index beyond the present count comes from an earlier, longer list and is ignored.
      if (i < Items()->Count()) SendMessage(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(i), static_cast<LPARAM>(i));
      return;
    }
    case CM_SHELLOPTIONSCHANGED:
      if (!IsLoading()) FillList();
      return;
    // Here the message comes from the shell registration and has item lists in WParam and the
    // event in LParam. The tree uses the same message with a producer's number in WParam, so the
    // two must not be mixed up.
    case CM_SHELLUPDATEFOLDER:
      ChangeNotify(reinterpret_cast<PCItemIDList*>(Message.WParam), static_cast<LONG>(Message.LParam));
      return;
    case CM_SHELLROOTCHANGED:
      if (!IsLoading()) FRoot->AssignQuietly(reinterpret_cast<TcxCustomShellRoot*>(Message.WParam));
      return;
    case CN_NOTIFY:
      // Without permission to drag, or with nothing selected, the notification goes on to the base
      // class.
      if (UINT code = reinterpret_cast<NMHDR*>(Message.LParam)->code;
          (code == LVN_BEGINDRAG || code == LVN_BEGINRDRAG) && FDragDropSettings->AllowDragObjects() && SelCount() > 0) {
        StartItemsDrag();
        return;
      }
      if (reinterpret_cast<NMHDR*>(Message.LParam)->code == LVN_GETINFOTIP) {
        auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(Message.LParam);
        FProducer->GetItemInfoTip(Handle(), tip->iItem, tip->cchTextMax, tip->pszText);
        return;
      }
      TListView::Dispatch(Message);
      return;
    default: TListView::Dispatch(Message);
  }
}

// ---- drag and drop in the list ------------------------------------------------------------------

void TcxCustomInnerShellListView::StartItemsDrag() {
  // copies of the selected items' lists: the list may be read again while the drag runs
  TList lists;
  FProducer->BeginListRead();
  for (LRESULT i = SendMessage(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
       i = SendMessage(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
    if (i < FProducer->Count()) lists.Add(IdListClone(FProducer->Item(static_cast<Integer>(i))->RelIdList));
  TIntfPtr<IShellFolder> folder(FProducer->FolderIntf());
  FProducer->EndListRead();
  struct TFree {
    TList& L;
    ~TFree() {
      for (Integer i = 0; i < L.Count(); ++i) IdListFree(static_cast<PItemIDList>(L.Items(i)));
    }
  } freeLists{lists};
  // Nothing can be dragged without a folder or items. The guard declared just above already frees
  // the copies on this early return.
  if (!folder || lists.Count() == 0) return;
  PCItemIDList* array = IdListArray(&lists);
  void* out = nullptr;
  HRESULT hr = folder->GetUIObjectOf(Handle(), static_cast<UINT>(lists.Count()), array, IID_IDataObject, nullptr, &out);
  // Only the array of pointers is freed here. The lists it points to stay owned by `lists` and are
  // freed when the method ends.
  CoTaskMemFree(array);
  if (FAILED(hr) || !out) return;
  TIntfPtr<IDataObject> data = AdoptIntf(static_cast<IDataObject*>(out));
  TIntfPtr<IDropSource> source(new TcxDropSource(this));
  DWORD effect = DROPEFFECT_NONE;
  // what moved away shows through the change notification
  DoDragDrop(data.Get(), source.Get(), FDragDropSettings->AllowedDropEffects(), &effect);
}

// Keeps at most one row highlighted: the old one is switched off and then the new one on. An index
// of -1 means no row, and both are checked against the count because the list may have become
// shorter since.
void TcxCustomInnerShellListView::SetDropItem(Integer AIndex) {
  if (AIndex == FDropItemIndex) return;
  Integer old = FDropItemIndex;
  FDropItemIndex = AIndex;
  if (!HandleAllocated()) return;
  LVITEM it{};
  it.stateMask = LVIS_DROPHILITED;
  if (old >= 0 && old < Items()->Count()) {
    it.state = 0;
    SendMessage(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(old), reinterpret_cast<LPARAM>(&it));
  }
  if (AIndex >= 0 && AIndex < Items()->Count()) {
    it.state = LVIS_DROPHILITED;
    SendMessage(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(AIndex), reinterpret_cast<LPARAM>(&it));
  }
  UpdateWindow(Handle());
}

// Finds the target under the pointer. An index of -1 stands for the background, where a drop goes
// to the shown folder itself; otherwise the folder is asked for the target of that one item.
void TcxCustomInnerShellListView::FindDropTarget(POINTL APoint, bool& AChanged) {
  AChanged = false;
  TPoint pt = ScreenToClient(TPoint{APoint.x, APoint.y});
  LVHITTESTINFO hit{{pt.x, pt.y}, 0, -1, 0};
  Integer index = static_cast<Integer>(SendMessage(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (index < 0 || !(hit.flags & LVHT_ONITEM)) index = -1;
  void* out = nullptr;
  if (index < 0) {
    // Already on the background with its target in hand, so nothing changes. Without a target the
    // folder is asked again at each move.
    if (FDropItemIndex == -1 && FDropTargetIntf) return;
    ReleaseDropTarget();
    AChanged = true;
    // the shown folder's background
    if (FProducer->FolderIntf()) FProducer->FolderIntf()->CreateViewObject(Handle(), IID_IDropTarget, &out);
    if (out) FDropTargetIntf = AdoptIntf(static_cast<IDropTarget*>(out));
    return;
  }
  if (index == FDropItemIndex) return;
  ReleaseDropTarget();
  AChanged = true;
  FProducer->BeginListRead();
  if (index < FProducer->Count() && FProducer->FolderIntf()) {
    PCItemIDList items[] = {FProducer->Item(index)->RelIdList};
    FProducer->FolderIntf()->GetUIObjectOf(Handle(), 1, items, IID_IDropTarget, nullptr, &out);
  }
  FProducer->EndListRead();
  // A row that takes no drops is neither remembered nor highlighted; since ReleaseDropTarget set
  // the index back to -1, the next move asks again.
  if (!out) return;
  FDropTargetIntf = AdoptIntf(static_cast<IDropTarget*>(out));
  SetDropItem(index);
}

HRESULT TcxCustomInnerShellListView::ReleaseDropTarget() {
  HRESULT r = S_OK;
  if (FDropTargetIntf) {
    TIntfPtr<IDropTarget> t = FDropTargetIntf;
    FDropTargetIntf.Reset();
    r = t->DragLeave();
  }
  SetDropItem(-1);
  return r;
}

HRESULT TcxCustomInnerShellListView::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  FDragDataObject = pDataObj;
  bool changed = false;
  FindDropTarget(pt, changed);
  *pdwEffect = FDragDropSettings->OfferedDropEffect(*pdwEffect);
  if (FDropTargetIntf) return FDropTargetIntf->DragEnter(pDataObj, grfKeyState, pt, pdwEffect);
  *pdwEffect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TcxCustomInnerShellListView::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  // near the top or bottom edge the list scrolls a line at a time
  TPoint at = ScreenToClient(TPoint{pt.x, pt.y});
  DWORD now = GetTickCount();
  // A band of 12 pixels at each edge. In a client area 200 high, rows 0 to 11 scroll up and 188 to
  // 199 scroll down, at most one line in 100 ms. This is done before the search, so the target
  // fits the scrolled list.
  const Integer edge = 12;
  if ((at.y < edge || at.y >= ClientHeight() - edge) && now - FLastDragScroll >= 100) {
    FLastDragScroll = now;
    SendMessage(Handle(), WM_VSCROLL, at.y < edge ? SB_LINEUP : SB_LINEDOWN, 0);
  }
  bool changed = false;
  FindDropTarget(pt, changed);
  return PassDragOver(FDropTargetIntf.Get(), changed, FDragDataObject.Get(), FDragDropSettings.get(), grfKeyState, pt,
                      pdwEffect);
}

HRESULT TcxCustomInnerShellListView::DragLeave() {
  FDragDataObject.Reset();
  return ReleaseDropTarget();
}

HRESULT TcxCustomInnerShellListView::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  bool changed = false;
  FindDropTarget(pt, changed);
  HRESULT result = S_OK;
  if (!FDropTargetIntf) {
    *pdwEffect = DROPEFFECT_NONE;
  } else {
    // As in the tree, a target found only at the moment of the drop is entered first, with a copy
    // of the effect. If it refuses, Drop is not called and its error is returned.
    if (changed) {
      DWORD offered = FDragDropSettings->OfferedDropEffect(*pdwEffect);
      result = FDropTargetIntf->DragEnter(pDataObj, grfKeyState, pt, &offered);
    }
    if (SUCCEEDED(result)) result = FDropTargetIntf->Drop(pDataObj, grfKeyState, pt, pdwEffect);
  }
  // Nothing is posted to read the folder again, unlike in the tree; new items come in through the
  // change notification.
  FDragDataObject.Reset();
  ReleaseDropTarget();
  return result;
}
