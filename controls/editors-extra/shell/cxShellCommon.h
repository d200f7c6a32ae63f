// The model under the shell views: item identifier lists, the root of a view, folders and items,
// view options, the private messages to the views, change registration, the details columns, and
// the item producer with its background worker.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "StdCtrls.h"
#include "ShlObj.h"
#include "Threads.h"
#include "cxControls.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using PItemIDList = ITEMIDLIST*;
using PCItemIDList = const ITEMIDLIST*;

// ---- item identifier lists (every list is the shell allocator's; a new list is the caller's) ----
void IdListFree(PItemIDList AList);
PItemIDList IdListClone(PCItemIDList AList);
PItemIDList IdListCloneFirst(PCItemIDList AList);
PItemIDList IdListParent(PCItemIDList AList);
PItemIDList IdListConcat(PCItemIDList A, PCItemIDList B);
// The last item inside the list (no copy); the list itself when empty.
PCItemIDList IdListLast(PCItemIDList AList);
PCItemIDList IdListNext(PCItemIDList AItem);
Integer IdListSize(PCItemIDList AList);
// -1 beyond 260 items.
Integer IdListCount(PCItemIDList AList);
bool IdListEqual(PCItemIDList A, PCItemIDList B);
bool IdListIsPrefix(PCItemIDList A, PCItemIDList B);
PItemIDList IdListEmpty();
// A shell-allocated array of the lists a TList holds; nil for nil.
PCItemIDList* IdListArray(TList* AList);

// A reference the caller already holds (an out parameter's) made counted.
template <class I>
TIntfPtr<I> AdoptIntf(I* p) {
  TIntfPtr<I> r(p);
  if (p) p->_Release();
  return r;
}

class EOleError : public Exception {
public:
  using Exception::Exception;
};
// Raises EOleError with the result's message when it failed.
void OleCheck(HRESULT AResult);
TIntfPtr<IShellFolder> DesktopFolder();
TIntfPtr<IShellFolder> BindFolder(IShellFolder* AParent, PCItemIDList ARelList);

String StrRetToText(STRRET& AStrRet, PCItemIDList AList);
String InFolderDisplayName(IShellFolder* AFolder, PCItemIDList ARelList);
String IdListToPath(PCItemIDList AList);
Integer DefaultFileIconIndex();
Integer DefaultFolderIconIndex();
Integer DefaultOpenFolderIconIndex();

// ---- messages to the views --------------------------------------------------------------------
constexpr UINT CM_SHELLITEMSCOUNT = 0xB13B, CM_SHELLITEMFETCHED = 0xB13C, CM_SHELLITEMREMOVED = 0xB13E,
               CM_SHELLITEMADDED = 0xB13F, CM_SHELLOPTIONSCHANGED = 0xB140, CM_SHELLUPDATEFOLDER = 0xB141,
               CM_SHELLNAVIGATE = 0xB142, CM_SHELLROOTCHANGED = 0xB143, CM_SHELLCHANGENOTIFY = 0xB144,
               CM_SHELLRESTORESELECTION = 0xB145;

// ---- the root of a view -------------------------------------------------------------------------
enum TcxBrowseFolder {
  bfCustomPath, bfAltStartup, bfBitBucket, bfCommonDesktopDirectory, bfCommonDocuments, bfCommonFavorites,
  bfCommonPrograms, bfCommonStartMenu, bfCommonStartup, bfCommonTemplates, bfControls, bfDesktop,
  bfDesktopDirectory, bfDrives, bfPrinters, bfFavorites, bfFonts, bfHistory, bfMyMusic, bfMyPictures,
  bfNetHood, bfProfile, bfProgramFiles, bfPrograms, bfRecent, bfStartMenu, bfStartUp, bfTemplates
};
VC_ENUM_NAMES(TcxBrowseFolder, "bfCustomPath", "bfAltStartup", "bfBitBucket", "bfCommonDesktopDirectory",
              "bfCommonDocuments", "bfCommonFavorites", "bfCommonPrograms", "bfCommonStartMenu", "bfCommonStartup",
              "bfCommonTemplates", "bfControls", "bfDesktop", "bfDesktopDirectory", "bfDrives", "bfPrinters",
              "bfFavorites", "bfFonts", "bfHistory", "bfMyMusic", "bfMyPictures", "bfNetHood", "bfProfile",
              "bfProgramFiles", "bfPrograms", "bfRecent", "bfStartMenu", "bfStartUp", "bfTemplates")
// The shell folder identifier of each value (bfCustomPath: -1).
int BrowseFolderCsidl(TcxBrowseFolder AValue);

class TcxShellFolder;

class TcxCustomShellRoot : public TPersistent {
  VC_DECLARE_CLASS(TcxCustomShellRoot, TPersistent)
public:
  TcxCustomShellRoot(TPersistent* AOwner, HWND AParentWindow);
  ~TcxCustomShellRoot() override;

  TcxBrowseFolder BrowseFolder() const { return FBrowseFolder; }
  void SetBrowseFolder(TcxBrowseFolder Value);
  const String& CustomPath() const { return FCustomPath; }
  void SetCustomPath(const String& Value);

  void Assign(TPersistent* Source) override;
  void AssignQuietly(TcxCustomShellRoot* Source);
  virtual void CheckRoot();
  void BindRootIdList(PCItemIDList AList);
  String RootParsingPath();

  PItemIDList IdList() const { return FRootIdList; }
  IShellFolder* ShellFolder() const { return FRootFolder.Get(); }
  ULONG Attributes() const { return FRootAttributes; }
  bool IsValid() const { return FRootValid; }
  TcxShellFolder* Folder() const { return FRootWrapper.get(); }
  TNotifyEvent OnSettingsChanged;

protected:
  virtual void RootUpdated();
  void DoRootSettingsChanged();
  TPersistent* FOwner;

private:
  template <class F>
  void ChangeWithRollback(F change);

  TcxBrowseFolder FBrowseFolder = bfDesktop;
  String FCustomPath;
  ULONG FRootAttributes = 0;
  std::unique_ptr<TcxShellFolder> FRootWrapper;
  bool FRootChecking = false;
  HWND FParentWindow;
  PItemIDList FRootIdList = nullptr;
  Integer FRootChangeDepth = 0;
  TIntfPtr<IShellFolder> FRootFolder;
  bool FRootQuiet = false;
  bool FRootValid = false;
};

// The wrapper of one absolute list, which it shares with its creator.
class TcxShellFolder : public TObject {
public:
  explicit TcxShellFolder(PCItemIDList AAbsList);
  // An item of a folder already bound: the folder is shared, not bound again for every item.
  TcxShellFolder(PCItemIDList AAbsList, IShellFolder* AParentFolder, PCItemIDList ARelList);
  ~TcxShellFolder() override;
  PCItemIDList AbsoluteIdList() const { return FAbsIdList; }
  PItemIDList RelativeIdList() const { return FRelIdList; }
  IShellFolder* ParentFolder() const { return FParentFolder.Get(); }
  String PathName() const { return IdListToPath(FAbsIdList); }
  String DisplayName() const { return InFolderDisplayName(FParentFolder.Get(), FRelIdList); }

private:
  PCItemIDList FAbsIdList;
  TIntfPtr<IShellFolder> FParentFolder;
  PItemIDList FRelIdList = nullptr;
};
using TcxShellAddFolderEvent = Event<void(TObject*, TcxShellFolder*, bool&)>;
using TcxShellChangeEvent = Event<void(TObject*, LONG, PCItemIDList, PCItemIDList)>;

class TcxCustomItemProducer;

class TcxShellItemInfo : public TObject {
public:
  TcxShellItemInfo(TcxCustomItemProducer* AProducer, PCItemIDList ARelList, PCItemIDList AParentList,
                   IShellFolder* AParentFolder);
  ~TcxShellItemInfo() override;
  void LoadBasics(IShellFolder* AParentFolder, PCItemIDList ARelList);
  void LoadFull(IShellFolder* AParentFolder, PCItemIDList AParentList);
  // After a rename: the new list, and the absolute list and wrapper rebuilt for it.
  void ReplaceRelIdList(IShellFolder* AParentFolder, PCItemIDList AParentList, PCItemIDList ANewList);
  void CheckSubfolders(IShellFolder* AFolder, DWORD AEnumFlags);

  bool AttrCanRename = false, AttrDropTarget = false, AttrFileSystem = false, AttrFolder = false,
       AttrHidden = false, AttrLink = false, AttrRemovable = false, AttrShare = false;
  std::atomic<bool> AttrHasSubfolders{false};
  std::unique_ptr<TStringList> DetailTexts;
  std::unique_ptr<TcxShellFolder> ItemWrapper;
  PItemIDList AbsIdList = nullptr;
  PItemIDList RelIdList = nullptr;
  Integer SysIconIndex = 0, SysOpenIconIndex = 0;
  String InfoTipText;
  bool BasicsLoaded = false;
  TcxCustomItemProducer* OwnerProducer;
  String DisplayName;
  std::atomic<bool> FullyLoaded{false};
  std::atomic<bool> Loading{false};
  // The overlay of a tree node: 1 a link, 0 a share, -1 none.
  Integer OverlayIndex() const { return AttrLink ? 1 : AttrShare ? 0 : -1; }
};

bool FolderHasSubfolders(IShellFolder* AFolder, PCItemIDList AList, DWORD AEnumFlags);

class TcxShellOptions : public TPersistent {
  VC_DECLARE_CLASS(TcxShellOptions, TPersistent)
public:
  explicit TcxShellOptions(TWinControl* AHost) : FHost(AHost) {}
  bool ContextMenusValue() const { return ContextMenus; }
  void SetContextMenus(bool Value) { ContextMenus = Value; }
  bool TrackShellChangesValue() const { return TrackShellChanges; }
  void SetTrackShellChanges(bool Value) { TrackShellChanges = Value; }
  bool ShowFolders() const { return FShowFolders; }
  void SetShowFolders(bool Value);
  bool ShowNonFolders() const { return FShowNonFolders; }
  void SetShowNonFolders(bool Value);
  bool ShowHidden() const { return FShowHidden; }
  void SetShowHidden(bool Value);
  bool ShowToolTip() const { return FShowToolTip; }
  void SetShowToolTip(bool Value);
  bool ContextMenus = true;
  bool TrackShellChanges = true;
  void Assign(TPersistent* Source) override;
  DWORD EnumFlagsFromOptions() const;
  void NotifyOptionsChanged();
  TNotifyEvent OnShowToolTipChanged;

private:
  TWinControl* FHost;
  bool FShowFolders = true, FShowNonFolders = true, FShowHidden = false, FShowToolTip = true;
};

// ---- change registration ----------------------------------------------------------------------
struct TcxShellChangeRegistration {
  ULONG Handle = 0;
  PItemIDList List = nullptr;
};
void RegisterShellChangeNotify(PCItemIDList AList, HWND AWindow, UINT AMessage,
                               TcxShellChangeRegistration& ARegistration, bool ARecursive);
void UnregisterShellChangeNotify(TcxShellChangeRegistration& ARegistration);

// ---- details columns --------------------------------------------------------------------------
// Captions of the fixed columns, translatable as every text the user reads.
extern const TResStringRec cxSShellNameColumn;
extern const TResStringRec cxSShellSizeColumn;
extern const TResStringRec cxSShellTypeColumn;
extern const TResStringRec cxSShellModifiedColumn;
struct TcxDetailItem {
  String ColumnText;
  Integer ColumnWidth = 0;
  TAlignment ColumnAlignment = taLeftJustify;
  Integer ColumnID = 0;
};
class TcxShellDetails : public TObject {
public:
  void AddColumn(const TcxDetailItem& AItem) { FItems.push_back(AItem); }
  void ClearColumns() { FItems.clear(); }
  Integer ColumnCount() const { return static_cast<Integer>(FItems.size()); }
  const TcxDetailItem& ColumnAt(Integer AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  // The folder's columns as it describes them (IShellFolder2, else IShellDetails), or the fixed set:
  // "Name", and "Size", "Type", "Modified" for a file-system folder.
  void BuildColumns(Integer ACharWidth, IShellFolder* AFolder, bool AFileSystem);

private:
  std::vector<TcxDetailItem> FItems;
};
// The IShellDetails of a folder, from the folder itself or one of its view objects.
HRESULT QueryShellDetails(IShellFolder* AFolder, PCItemIDList AList, TIntfPtr<IShellDetails>& ADetails);
// The item's texts for the columns after the name: from the folder when it describes its columns,
// else size, type and modification time of a file-system item (no size for a folder).
void FetchItemDetails(TcxShellItemInfo* AItem, HWND AWindow, IShellFolder* AFolder, TcxShellDetails* AColumns);
// "12345" -> "12 345 KB": digits grouped in threes, every digit kept.
String FormatSizeKB(const String& ADecimal);
// The type's name by the file's extension; empty when unknown.
String FileTypeName(const String& AFileName);
// Seconds since 1970 (UTC) to a local date-time; an impossible time gives -1.0.
TDateTime FileTimeToLocalDateTime(Int64 AUnixSeconds);
// A date-time as the columns show it; -1.0 (a failed conversion) gives an empty text.
String DetailDateTimeText(TDateTime AValue);

// ---- the producer and its worker -------------------------------------------------------------
class TcxShellItemsInfoGatherer;

class TcxCustomItemProducer : public TObject {
public:
  explicit TcxCustomItemProducer(TWinControl* AOwner);
  // A derived producer cancels its fetches in its own destructor.
  ~TcxCustomItemProducer() override;

  void ProcessItems(IShellFolder* AFolder, PCItemIDList AFolderList, Integer APreloadCount);
  virtual void ProcessDetails(IShellFolder* AFolder, Integer ACharWidth);
  void ClearItems();
  void PopulateItems(Integer APreloadCount);
  void QueueUnfetchedItems();
  void RequestItemFetch(Integer AIndex, bool APriority);
  void CancelItemFetches();
  bool GetItemInfoTip(HWND AWindow, Integer AIndex, Integer AMaxLength, char* ABuffer);
  Integer IndexOfIdList(PCItemIDList ARelList);
  void BeginListRead() { FListLock.BeginRead(); }
  void EndListRead() { FListLock.EndRead(); }
  void BeginListWrite() { FListLock.BeginWrite(); }
  void EndListWrite() { FListLock.EndWrite(); }

  virtual bool AllowBackgroundFetch() = 0;
  virtual bool AllowAddFolder(TcxShellFolder*) { return true; }
  virtual bool CompareItemsHook(TcxShellFolder*, TcxShellFolder*, Integer&) { return false; }
  virtual DWORD EnumFlags() = 0;
  virtual TcxShellItemsInfoGatherer* ItemsGatherer() = 0;
  virtual bool InfoTipsEnabled() = 0;
  virtual void InitializeItem(TcxShellItemInfo*) {}
  virtual void CheckItemSubfolders(TcxShellItemInfo*) {}
  virtual void SetItemsCount(Integer ACount);
  // Called by the worker: posts, never touches a window.
  virtual void NotifyItemFetched(Integer AIndex) = 0;
  virtual void NotifyItemRemoved(Integer AIndex);
  virtual void NotifyItemAdded(Integer AIndex);

  TcxShellDetails* ColumnSet() const { return FColumnSet.get(); }
  PItemIDList FolderIdList() const { return FFolderIdList; }
  IShellFolder* FolderIntf() const { return FFolderIntf.Get(); }
  TList* ItemList() const { return FItemList.get(); }
  TcxShellItemInfo* Item(Integer AIndex) const { return static_cast<TcxShellItemInfo*>(FItemList->Items(AIndex)); }
  Integer Count() const { return FItemList->Count(); }
  TWinControl* ProducerHost() const { return FHost; }
  // Each producer is told apart by a number of its own, so posted messages can name it safely.
  uint64_t Serial() const { return FSerial; }
  // Names the folder without reading it (a node that was selected but never opened).
  void SetFolderIdList(PCItemIDList AList) {
    IdListFree(FFolderIdList);
    FFolderIdList = IdListClone(AList);
  }

  // Enumerates the folder into new items (the basics loaded); false when it cannot start.
  bool EnumerateInto(std::vector<TcxShellItemInfo*>& AItems, HWND AWindow);
  // Folders first, then the folder's order (the hook's order first when it answers).
  static Integer CompareItems(TcxCustomItemProducer* AProducer, TcxShellItemInfo* A, TcxShellItemInfo* B, bool AHook);

protected:
  HWND HostWindow() const;

  std::unique_ptr<TcxShellDetails> FColumnSet;
  PItemIDList FFolderIdList = nullptr;
  std::unique_ptr<TList> FItemList;
  TMultiReadExclusiveWriteSynchronizer FListLock;
  TWinControl* FHost;
  TIntfPtr<IShellFolder> FFolderIntf;
  uint64_t FSerial;
};

// One worker per view: loads queued items one at a time and tells the producer.
class TcxShellItemsInfoGatherer : public TObject {
public:
  explicit TcxShellItemsInfoGatherer(TWinControl* AOwner);
  ~TcxShellItemsInfoGatherer() override;
  void EnqueueRequest(TcxCustomItemProducer* AProducer, Integer AIndex, bool APriority);
  // Queues, without priority, those of the items not queued yet: one pass however many.
  void EnqueueRequests(TcxCustomItemProducer* AProducer, const std::vector<Integer>& AIndexes);
  void PurgeRequests(TcxCustomItemProducer* AProducer);
  // Returns once the worker stands outside its queue; pauses nest.
  void PauseWorker();
  void ResumeWorker();
  void StopWorker();

  struct TFetchRequest {
    Integer ItemIndex;
    TcxCustomItemProducer* Producer;
    bool Priority;
  };
  // Read only while the worker is paused.
  const std::vector<TFetchRequest>& Requests() const { return FQueue; }

private:
  void Run();
  void ProcessRequestQueue();
  void FetchOneItem(const TFetchRequest& ARequest);

  TWinControl* FHost;
  std::vector<TFetchRequest> FQueue;
  std::mutex FLock;
  std::condition_variable FWake;
  std::atomic<uint64_t> FPauseRequest{0};  // the generation asked to pause, 0 for none
  uint64_t FPauseAck = 0;
  uint64_t FPauseGeneration = 0;
  std::atomic<bool> FQuit{false};
  Integer FPauseDepth = 0;
  bool FPurgeActive = false;
  std::thread FWorker;
};

// ---- the context menu ---------------------------------------------------------------------------
// A hidden window that owns the menu while it is tracked and hands a self-drawing menu its messages.
class TcxContextMenuMessageWindow : public TcxMessageWindow {
public:
  explicit TcxContextMenuMessageWindow(IContextMenu2* AMenuHandler) : FMenuHandler(AMenuHandler) {}

protected:
  void DispatchWindowMessage(TMessage& Message) override;

private:
  TIntfPtr<IContextMenu2> FMenuHandler;
};
// The shell's menu of the items (relative lists in AFolder) at a screen point; the chosen command
// runs. Nothing shows without a folder or items, or when the folder offers no menu.
void ShowShellContextMenu(HWND AWindow, IShellFolder* AFolder, TList* AItems, const TPoint& APoint);

// ---- drag and drop ------------------------------------------------------------------------------
enum TcxDropEffect { deCopy, deMove, deLink };
VC_ENUM_NAMES(TcxDropEffect, "deCopy", "deMove", "deLink")
using TcxDropEffectSet = Set<TcxDropEffect>;

// How a view drags and takes drops.
class TcxDragDropSettings : public TPersistent {
  VC_DECLARE_CLASS(TcxDragDropSettings, TPersistent)
public:
  TcxDragDropSettings() = default;
  // The list drags items out; the tree drags automatically (its platform tree reports drags).
  bool AllowDragObjects() const { return FAllowDragObjects; }
  void SetAllowDragObjects(bool Value);
  // Proposed when a drag enters the view, unless modifiers ask for another.
  TcxDropEffect DefaultDropEffect() const { return FDefaultDropEffect; }
  void SetDefaultDropEffect(TcxDropEffect Value) { FDefaultDropEffect = Value; }
  // What a drag out of the view allows.
  TcxDropEffectSet DropEffect() const { return FDropEffect; }
  void SetDropEffect(TcxDropEffectSet Value) { FDropEffect = Value; }
  bool Scroll() const { return FScroll; }
  void SetScroll(bool Value) { FScroll = Value; }
  void Assign(TPersistent* Source) override;

  DWORD DefaultDropEffectValue() const;
  // What a view offers a folder on entering: its default when the drag allows it, else what the
  // drag allows (so a drag without the default effect is not refused at once).
  DWORD OfferedDropEffect(DWORD AAllowed) const {
    DWORD d = DefaultDropEffectValue();
    return (AAllowed & d) ? d : AAllowed;
  }
  DWORD AllowedDropEffects() const;
  TNotifyEvent OnDragSettingsChanged;

private:
  bool FAllowDragObjects = true;
  TcxDropEffect FDefaultDropEffect = deMove;
  TcxDropEffectSet FDropEffect = TcxDropEffectSet{deCopy, deMove, deLink};
  bool FScroll = false;
};

// The side of a drag that leaves a view: Escape cancels, letting go of both buttons drops.
class TcxDropSource : public TInterfacedObject, public IDropSource {
public:
  explicit TcxDropSource(TWinControl* AOwner) : FOwner(AOwner) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
  HRESULT GiveFeedback(DWORD dwEffect) override;
  TWinControl* Owner() const { return FOwner; }

private:
  TWinControl* FOwner;
};

// Starts the OLE side once; stops every gatherer's worker at shutdown.
void InitializecxShellCommon();
void FinalizecxShellCommon();
