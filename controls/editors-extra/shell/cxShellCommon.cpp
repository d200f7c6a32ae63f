// The shell model: lists, roots, items, options, registration, details and the item producer.
#include "cxShellCommon.h"

#include "DateUtils.h"
#include "Forms.h"
#include "SysUtils.h"
#include "StdCtl.h"
#include "cxEdit.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>
#include <cstring>
#include <ctime>
#include <mutex>

// Models the shell's namespace for the controls: item ID lists as raw memory, roots that resolve a
// folder, items with names, icons and attributes, and a producer that enumerates a folder into a
// sorted list. ProcessItems builds the columns, fills the list, then may queue the items not fully
// loaded; a gatherer's worker thread completes them one by one and reports back through the
// producer. The item list is shared under the producer's read-write lock, and the queue is edited
// while PauseWorker keeps the worker parked. ClearItems cancels queued fetches before it deletes
// the items.
const TResStringRec cxSShellNameColumn{"cxSShellNameColumn", "Name"};
const TResStringRec cxSShellSizeColumn{"cxSShellSizeColumn", "Size"};
const TResStringRec cxSShellTypeColumn{"cxSShellTypeColumn", "Type"};
const TResStringRec cxSShellModifiedColumn{"cxSShellModifiedColumn", "Modified"};

// ---- lists --------------------------------------------------------------------------------------

namespace {

// An ID list is a run of items, each starting with its own size in two bytes; a zero size ends the
// list. An item can start at an odd address, so the size is copied out rather than read through a
// pointer.
USHORT ItemSize(PCItemIDList p) {
  USHORT cb;
  std::memcpy(&cb, p, 2);
  return cb;
}

// Copies size bytes of items and adds four zero bytes, the first two of which are the terminator.
// data may be null when size is 0, which gives the empty list. The memory comes from
// CoTaskMemAlloc, so the result is released with IdListFree.
PItemIDList NewList(const BYTE* data, Integer size) {
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(size) + 4));
  if (size) std::memcpy(p, data, static_cast<size_t>(size));
  std::memset(p + size, 0, 4);
  return reinterpret_cast<PItemIDList>(p);
}

}  // namespace

void IdListFree(PItemIDList AList) {
  if (AList) CoTaskMemFree(AList);
}

// Counts the bytes of the items without the terminator: items of 20 and 30 bytes give 50, for
// which NewList allocates 54. Null and the empty list both give 0, so a caller that must tell them
// apart has to test the pointer.
Integer IdListSize(PCItemIDList AList) {
  if (!AList) return 0;
  Integer n = 0;
  auto* p = reinterpret_cast<const BYTE*>(AList);
  for (USHORT cb; (cb = ItemSize(reinterpret_cast<PCItemIDList>(p + n))) != 0;) n += cb;
  return n;
}

PItemIDList IdListClone(PCItemIDList AList) {
  if (!AList) return nullptr;
  return NewList(reinterpret_cast<const BYTE*>(AList), IdListSize(AList));
}

// The first item is copied by its own size and NewList puts a terminator behind it, so the result
// is a complete list of one item. An empty list gives an empty list.
PItemIDList IdListCloneFirst(PCItemIDList AList) {
  if (!AList) return nullptr;
  return NewList(reinterpret_cast<const BYTE*>(AList), ItemSize(AList));
}

// From the last item this returns the address of the terminator, not null; null comes back for the
// terminator itself or a null argument. Loops therefore test ItemSize of the result before they
// use it as an item.
PCItemIDList IdListNext(PCItemIDList AItem) {
  if (!AItem) return nullptr;
  USHORT cb = ItemSize(AItem);
  if (!cb) return nullptr;
  return reinterpret_cast<PCItemIDList>(reinterpret_cast<const BYTE*>(AItem) + cb);
}

// The result points into AList: it must not be freed and lives no longer than that list. For an
// empty list it is AList itself, that is, the terminator.
PCItemIDList IdListLast(PCItemIDList AList) {
  if (!AList) return nullptr;
  PCItemIDList last = AList;
  for (PCItemIDList p = AList; ItemSize(p); p = IdListNext(p)) last = p;
  return last;
}

// Copies the bytes in front of the last item: of items of 20 and 30 bytes, the first 20. A list of
// one item, or an empty one, gives the empty list, which names the desktop. The caller frees the
// result.
PItemIDList IdListParent(PCItemIDList AList) {
  if (!AList) return nullptr;
  PCItemIDList last = IdListLast(AList);
  Integer size = static_cast<Integer>(reinterpret_cast<const BYTE*>(last) - reinterpret_cast<const BYTE*>(AList));
  return NewList(reinterpret_cast<const BYTE*>(AList), size);
}

// B's items take the place of A's terminator, and one new terminator closes the result. With one
// side null the result is still a fresh copy, so the caller frees it in that case too.
PItemIDList IdListConcat(PCItemIDList A, PCItemIDList B) {
  if (!A && !B) return nullptr;
  if (!A) return IdListClone(B);
  if (!B) return IdListClone(A);
  Integer sa = IdListSize(A), sb = IdListSize(B);
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(sa + sb) + 4));
  std::memcpy(p, A, static_cast<size_t>(sa));
  std::memcpy(p + sa, B, static_cast<size_t>(sb));
  std::memset(p + sa + sb, 0, 4);
  return reinterpret_cast<PItemIDList>(p);
}

// Gives -1 past 260 items, so that a damaged list cannot keep the loop running; callers must not
// take the result for a plain length.
Integer IdListCount(PCItemIDList AList) {
  if (!AList) return 0;
  Integer n = 0;
  for (PCItemIDList p = AList; ItemSize(p); p = IdListNext(p))
    if (++n > 260) return -1;
  return n;
}

// Compares bytes, not meaning: a folder may describe one object by lists that differ. Where that
// matters, the folder's CompareIDs decides, as in IndexOfIdList.
bool IdListEqual(PCItemIDList A, PCItemIDList B) {
  if (A == B) return true;
  if (!A || !B) return false;
  Integer sa = IdListSize(A);
  return sa == IdListSize(B) && std::memcmp(A, B, static_cast<size_t>(sa)) == 0;
}

// A null or empty A is a prefix of any list. The compared bytes include the item sizes, so a match
// also ends on an item border of B and not inside one of its items.
bool IdListIsPrefix(PCItemIDList A, PCItemIDList B) {
  Integer sa = IdListSize(A);
  if (sa == 0) return true;
  return IdListSize(B) >= sa && std::memcmp(A, B, static_cast<size_t>(sa)) == 0;
}

PItemIDList IdListEmpty() { return NewList(nullptr, 0); }

// Builds the plain array that shell calls expect. The entries still belong to AList's owner; the
// array is freed with CoTaskMemFree. An empty list still gets room for one entry, so null is not
// the sign of an empty list.
PCItemIDList* IdListArray(TList* AList) {
  if (!AList) return nullptr;
  auto* a = static_cast<PCItemIDList*>(CoTaskMemAlloc(sizeof(PCItemIDList) * static_cast<size_t>(std::max(1, AList->Count()))));
  for (Integer i = 0; i < AList->Count(); ++i) a[i] = static_cast<PCItemIDList>(AList->Items(i));
  return a;
}

// ---- shell helpers ------------------------------------------------------------------------------

void OleCheck(HRESULT AResult) {
  // Failure codes throw; S_FALSE and other success codes pass through unnoticed.
  if (FAILED(AResult)) throw EOleError(Format("The shell call failed (%.8x)", {static_cast<uint32_t>(AResult)}));
}

TIntfPtr<IShellFolder> DesktopFolder() {
  IShellFolder* d = nullptr;
  OleCheck(SHGetDesktopFolder(&d));
  return AdoptIntf(d);
}

// A failed bind answers null instead of throwing, since a list that is no folder is an ordinary
// case here; callers test the result.
TIntfPtr<IShellFolder> BindFolder(IShellFolder* AParent, PCItemIDList ARelList) {
  IShellFolder* f = nullptr;
  if (!AParent || FAILED(AParent->BindToObject(ARelList, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&f))))
    return nullptr;
  return AdoptIntf(f);
}

// Takes over what AStrRet holds: a string allocated by the shell is freed and its pointer cleared,
// so a result must be converted once even when its text is not wanted. AList must be the list the
// text was asked for, because STRRET_OFFSET counts from the start of its first item.
String StrRetToText(STRRET& AStrRet, PCItemIDList AList) {
  switch (AStrRet.uType) {
    case STRRET_WSTR: {
      String s = AStrRet.pOleStr ? AStrRet.pOleStr : "";
      CoTaskMemFree(AStrRet.pOleStr);
      AStrRet.pOleStr = nullptr;
      return s;
    }
    case STRRET_OFFSET: {
      if (!AList) return "";
      Integer cb = ItemSize(AList);
      // An offset at or past the item's size would read outside the item, and the length below
      // would wrap round.
      if (static_cast<Integer>(AStrRet.uOffset) >= cb) return "";
      return String(reinterpret_cast<const char*>(AList) + AStrRet.uOffset, static_cast<size_t>(cb) - AStrRet.uOffset);
    }
    case STRRET_CSTR: return String(AStrRet.cStr, strnlen(AStrRet.cStr, sizeof AStrRet.cStr));
    default: return "";
  }
}

String InFolderDisplayName(IShellFolder* AFolder, PCItemIDList ARelList) {
  STRRET s{};
  if (!AFolder || FAILED(AFolder->GetDisplayNameOf(ARelList, SHGDN_INFOLDER, &s))) return "";
  return StrRetToText(s, ARelList);
}

// Empty for a null list and for an object without a file-system path, such as a virtual folder.
// Callers use the empty text as the test for that.
String IdListToPath(PCItemIDList AList) {
  if (!AList) return "";
  char buf[261] = "";
  return SHGetPathFromIDListW(AList, buf) ? String(buf) : String();
}

namespace {

// SHGFI_USEFILEATTRIBUTES makes the shell judge by name and attributes, so the path need not
// exist. fi starts zeroed, so a failed call gives index 0.
Integer IconIndexOf(const char* APath, DWORD AAttrs, UINT AExtra) {
  SHFILEINFO fi{};
  SHGetFileInfo(APath, AAttrs, &fi, sizeof fi, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | AExtra);
  return fi.iIcon;
}

}  // namespace

// Asked for once and then kept for the life of the process; LoadBasics uses these three defaults
// until LoadFull finds an item's own icon.
Integer DefaultFileIconIndex() {
  static Integer index = IconIndexOf("/cxdummyfile.txt", FILE_ATTRIBUTE_NORMAL, 0);
  return index;
}
Integer DefaultFolderIconIndex() {
  static Integer index = IconIndexOf("/cxdummyfolder", FILE_ATTRIBUTE_DIRECTORY, 0);
  return index;
}
Integer DefaultOpenFolderIconIndex() {
  static Integer index = IconIndexOf("/cxdummyfolder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_OPENICON);
  return index;
}

// The table is indexed by the enum's ordinal, so its order must follow the declaration of
// TcxBrowseFolder, and a new enum value needs an entry at the same place. CheckRoot resolves a
// custom path by itself and does not come here for it.
int BrowseFolderCsidl(TcxBrowseFolder AValue) {
  static const int table[] = {-1, 7, 10, 25, 46, 31, 23, 22, 24, 45, 3, 0, 16, 17, 4, 6, 20, 34, 13, 39, 18, 40, 38, 2, 8, 11, 7, 21};
  return table[AValue];
}

// ---- roots --------------------------------------------------------------------------------------

// A stored view names its root's folder: the tree's and the list's roots are read and written
// through these two.
VC_IMPLEMENT_CLASS(TcxCustomShellRoot) {
  using T = TcxCustomShellRoot;
  c.Property("BrowseFolder", &T::BrowseFolder, &T::SetBrowseFolder).Default(bfDesktop);
  c.Property("CustomPath", &T::CustomPath, &T::SetCustomPath);
}

TcxCustomShellRoot::TcxCustomShellRoot(TPersistent* AOwner, HWND AParentWindow)
    : FOwner(AOwner), FParentWindow(AParentWindow) {}

TcxCustomShellRoot::~TcxCustomShellRoot() {
  // The wrapper keeps a pointer to FRootIdList without a copy of its own, so it goes before the
  // list is freed.
  FRootWrapper.reset();
  IdListFree(FRootIdList);
}

// Resolves the chosen folder again from FBrowseFolder and FCustomPath and replaces the list,
// interface, attributes and wrapper. A call made while one is already running returns at once.
// What happens on failure depends on the caller: inside ChangeWithRollback it throws, elsewhere
// the root is left invalid.
void TcxCustomShellRoot::CheckRoot() {
  if (FRootChecking) return;
  TIntfPtr<IShellFolder> desktop = DesktopFolder();
  FRootValid = false;
  FRootFolder.Reset();
  IdListFree(FRootIdList);
  FRootIdList = nullptr;
  TcxBrowseFolder folder = FBrowseFolder;
  // A custom root whose path has not been given yet shows the desktop; FBrowseFolder itself keeps
  // its value.
  if (folder == bfCustomPath && FCustomPath.empty()) folder = bfDesktop;
  FRootChecking = true;
  PItemIDList list = nullptr;
  try {
    if (folder == bfCustomPath) {
      OleCheck(desktop->ParseDisplayName(FParentWindow, nullptr, FCustomPath.c_str(), nullptr, &list, nullptr));
    } else {
      // the platform reports version 6.1: the folder location call
      OleCheck(SHGetFolderLocation(FParentWindow, BrowseFolderCsidl(folder), nullptr, 0, &list));
    }
  } catch (Exception& e) {
    FRootChecking = false;
    IdListFree(list);
    // Within a property change the error must reach ChangeWithRollback, which restores the old
    // values. Its own repeated CheckRoot runs after the depth has been lowered, so that one does
    // not throw from here.
    if (FRootChangeDepth > 0) throw EcxEditError(e.Message());
    RootUpdated();
    return;
  }
  // The desktop has no parent to bind it from, so its interface and attributes are set directly.
  if (folder == bfDesktop) {
    FRootFolder = desktop;
    FRootIdList = IdListClone(list);
    FRootValid = true;
    FRootAttributes = SFGAO_FILESYSTEM;
    RootUpdated();
  } else {
    BindRootIdList(list);
  }
  FRootChecking = false;
  IdListFree(list);
}

// Makes the object named by an absolute list the root without touching FBrowseFolder or
// FCustomPath. A null list changes nothing. If the desktop cannot be had, the root ends up invalid
// and without a list.
void TcxCustomShellRoot::BindRootIdList(PCItemIDList AList) {
  if (!AList) return;
  // Copied before the old list is freed, because AList may be FRootIdList itself.
  PItemIDList copy = IdListClone(AList);
  IdListFree(FRootIdList);
  FRootIdList = nullptr;
  FRootValid = false;
  FRootAttributes = 0;
  IShellFolder* d = nullptr;
  if (FAILED(SHGetDesktopFolder(&d))) {
    IdListFree(copy);
    return;
  }
  TIntfPtr<IShellFolder> desktop = AdoptIntf(d);
  TIntfPtr<IShellFolder> folder = BindFolder(desktop.Get(), copy);
  FRootIdList = copy;
  FRootValid = true;
  if (folder) {
    FRootFolder = folder;
    ULONG attrs = 0;
    PCItemIDList one = copy;
    FRootAttributes = SUCCEEDED(desktop->GetAttributesOf(1, &one, &attrs)) ? attrs : 0;
  } else {
    // the desktop itself
    FRootFolder = desktop;
    FRootAttributes = SFGAO_FILESYSTEM;
  }
  RootUpdated();
}

// Has to follow any change of FRootIdList, since the wrapper refers to that very memory. Without a
// list there is no wrapper.
void TcxCustomShellRoot::RootUpdated() {
  FRootWrapper.reset();
  if (FRootIdList) FRootWrapper = std::make_unique<TcxShellFolder>(FRootIdList);
}

// Runs a change of the root settings so that it either holds or leaves no trace. While change
// runs, the raised depth makes CheckRoot throw on failure; the old folder and path are then put
// back and resolved again, and the exception goes on to the caller. The settings event comes after
// success alone, and also when the new value equals the old one.
template <class F>
void TcxCustomShellRoot::ChangeWithRollback(F change) {
  TcxBrowseFolder oldFolder = FBrowseFolder;
  String oldPath = FCustomPath;
  ++FRootChangeDepth;
  try {
    change();
  } catch (...) {
    --FRootChangeDepth;
    FBrowseFolder = oldFolder;
    FCustomPath = oldPath;
    CheckRoot();
    throw;
  }
  --FRootChangeDepth;
  DoRootSettingsChanged();
}

void TcxCustomShellRoot::SetBrowseFolder(TcxBrowseFolder Value) {
  ChangeWithRollback([&] {
    if (Value != FBrowseFolder) {
      FBrowseFolder = Value;
      CheckRoot();
    } else if (!FRootIdList) {
      // The value is the same but has never been resolved, as on a new root set to its initial
      // folder.
      CheckRoot();
    }
  });
}

// With another kind of folder chosen, the path is just stored and not checked; it is resolved once
// bfCustomPath is selected.
void TcxCustomShellRoot::SetCustomPath(const String& Value) {
  ChangeWithRollback([&] {
    FCustomPath = Value;
    if (FBrowseFolder == bfCustomPath) CheckRoot();
  });
}

void TcxCustomShellRoot::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomShellRoot*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Both values are copied before the single CheckRoot, so a mix of the old folder and the new
  // path is never resolved.
  ChangeWithRollback([&] {
    FBrowseFolder = s->FBrowseFolder;
    FCustomPath = s->FCustomPath;
    CheckRoot();
  });
}

// Copies without raising OnSettingsChanged. The flag also stops a nested call, so change events
// that lead back to this root end here. It is cleared on an exception as well, or the root would
// stay silent for good.
void TcxCustomShellRoot::AssignQuietly(TcxCustomShellRoot* Source) {
  if (FRootQuiet) return;
  FRootQuiet = true;
  try {
    Assign(Source);
  } catch (...) {
    FRootQuiet = false;
    throw;
  }
  FRootQuiet = false;
}

void TcxCustomShellRoot::DoRootSettingsChanged() {
  if (!FRootQuiet && OnSettingsChanged.Assigned()) OnSettingsChanged(this);
}

// The name the shell can parse back into the same object; unlike IdListToPath it can also name
// objects outside the file system.
String TcxCustomShellRoot::RootParsingPath() {
  if (!FRootIdList) return "";
  STRRET s{};
  if (FAILED(DesktopFolder()->GetDisplayNameOf(FRootIdList, SHGDN_FORPARSING, &s))) return "";
  return StrRetToText(s, FRootIdList);
}

// ---- folders and items --------------------------------------------------------------------------

TcxShellFolder::TcxShellFolder(PCItemIDList AAbsList) : FAbsIdList(AAbsList) {
  TIntfPtr<IShellFolder> desktop = DesktopFolder();
  // With two or more items the parent is bound from the desktop and the last item becomes the
  // relative list: for A, B, C the parent is A, B. A single item, or the empty list, is relative
  // to the desktop. FAbsIdList stays the caller's memory and must outlive this object.
  if (IdListCount(AAbsList) > 1) {
    PItemIDList parent = IdListParent(AAbsList);
    FParentFolder = BindFolder(desktop.Get(), parent);
    IdListFree(parent);
    FRelIdList = IdListClone(IdListLast(AAbsList));
  } else {
    FParentFolder = desktop;
    FRelIdList = IdListClone(AAbsList);
  }
}

// Saves the bind when the parent folder is already known. The relative list is copied; the
// absolute one is borrowed, as in the other constructor.
TcxShellFolder::TcxShellFolder(PCItemIDList AAbsList, IShellFolder* AParentFolder, PCItemIDList ARelList)
    : FAbsIdList(AAbsList), FParentFolder(AParentFolder), FRelIdList(IdListClone(ARelList)) {}

TcxShellFolder::~TcxShellFolder() { IdListFree(FRelIdList); }

// Reads just the name, folder flag and default icons, so that a large folder lists quickly;
// LoadFull fetches the rest. The wrapper is built last because it borrows AbsIdList. Without a
// parent folder the wrapper binds one itself, while the name stays empty.
TcxShellItemInfo::TcxShellItemInfo(TcxCustomItemProducer* AProducer, PCItemIDList ARelList, PCItemIDList AParentList,
                                   IShellFolder* AParentFolder)
    : DetailTexts(std::make_unique<TStringList>()), OwnerProducer(AProducer) {
  RelIdList = IdListClone(ARelList);
  LoadBasics(AParentFolder, ARelList);
  AbsIdList = IdListConcat(AParentList, ARelList);
  ItemWrapper = AParentFolder ? std::make_unique<TcxShellFolder>(AbsIdList, AParentFolder, ARelList)
                              : std::make_unique<TcxShellFolder>(AbsIdList);
}

TcxShellItemInfo::~TcxShellItemInfo() {
  // The wrapper points at AbsIdList, so it is destroyed before that list is freed.
  ItemWrapper.reset();
  IdListFree(AbsIdList);
  IdListFree(RelIdList);
}

// Runs once until ReplaceRelIdList clears BasicsLoaded. If the folder cannot be asked, the item
// counts as a plain file that may be renamed and dropped on. A folder is assumed to have
// subfolders until CheckSubfolders finds out.
void TcxShellItemInfo::LoadBasics(IShellFolder* AParentFolder, PCItemIDList ARelList) {
  if (BasicsLoaded) return;
  ULONG attrs = SFGAO_FOLDER;
  if (AParentFolder && SUCCEEDED(AParentFolder->GetAttributesOf(1, &ARelList, &attrs))) {
    AttrFolder = attrs & SFGAO_FOLDER;
  } else {
    AttrFolder = AttrFileSystem = false;
    AttrDropTarget = AttrCanRename = true;
  }
  AttrHasSubfolders = AttrFolder;
  DisplayName = InFolderDisplayName(AParentFolder, ARelList);
  SysIconIndex = SysOpenIconIndex = AttrFolder ? DefaultFolderIconIndex() : DefaultFileIconIndex();
  if (AttrFolder) SysOpenIconIndex = DefaultOpenFolderIconIndex();
  BasicsLoaded = true;
}

void TcxShellItemInfo::LoadFull(IShellFolder* AParentFolder, PCItemIDList AParentList) {
  // The exchange lets one thread in: a second caller returns at once, without waiting and possibly
  // before the item is complete. The guard below resets the flag and frees the temporary list when
  // an exception leaves as well.
  if (FullyLoaded || Loading.exchange(true)) return;
  struct TClear {
    std::atomic<bool>& flag;
    PItemIDList list = nullptr;
    ~TClear() {
      IdListFree(list);
      flag = false;
    }
  } clear{Loading};
  if (!RelIdList) throw EAssertionFailed("Item object not initialized");
  clear.list = IdListConcat(AParentList, RelIdList);
  LoadBasics(AParentFolder, RelIdList);
  PCItemIDList one = RelIdList;
  ULONG attrs = 0;
  if (SUCCEEDED(AParentFolder->GetAttributesOf(1, &one, &attrs))) AttrFileSystem = attrs & SFGAO_FILESYSTEM;
  // For this call attrs is both question and answer: the bits set here are the ones asked for, and
  // the folder clears those that do not apply.
  attrs = SFGAO_REMOVABLE | SFGAO_HIDDEN | SFGAO_SHARE | SFGAO_LINK;
  if (SUCCEEDED(AParentFolder->GetAttributesOf(1, &one, &attrs))) {
    AttrHidden = attrs & SFGAO_HIDDEN;
    AttrShare = attrs & SFGAO_SHARE;
    AttrLink = attrs & SFGAO_LINK;
    AttrRemovable = attrs & SFGAO_REMOVABLE;
  }
  attrs = SFGAO_CAPABILITYMASK;
  if (SUCCEEDED(AParentFolder->GetAttributesOf(1, &one, &attrs))) {
    AttrDropTarget = attrs & SFGAO_DROPTARGET;
    AttrCanRename = attrs & SFGAO_CANRENAME;
  }
  SHFILEINFO fi{};
  // SHGFI_PIDL makes the first argument an ID list instead of a path, hence the cast. It has to be
  // the absolute list, since no parent folder goes with it. If the call fails, the default icon
  // stays.
  if (SHGetFileInfo(reinterpret_cast<const char*>(clear.list), 0, &fi, sizeof fi, SHGFI_PIDL | SHGFI_SYSICONINDEX))
    SysIconIndex = fi.iIcon;
  if (AttrFolder) {
    if (SHGetFileInfo(reinterpret_cast<const char*>(clear.list), 0, &fi, sizeof fi, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_OPENICON))
      SysOpenIconIndex = fi.iIcon;
  } else {
    SysOpenIconIndex = SysIconIndex;
  }
  FullyLoaded = true;
}

// Used when the shell gives an item a new ID list. ANewList must not be the item's own RelIdList,
// which is freed before the new one is copied. A null list leaves the item as it is.
void TcxShellItemInfo::ReplaceRelIdList(IShellFolder* AParentFolder, PCItemIDList AParentList, PCItemIDList ANewList) {
  if (!ANewList) return;
  IdListFree(RelIdList);
  RelIdList = IdListClone(ANewList);
  // the absolute list and the wrapper name the item by its new name
  ItemWrapper.reset();
  // Freed after the wrapper that borrowed it is gone.
  IdListFree(AbsIdList);
  AbsIdList = IdListConcat(AParentList, RelIdList);
  ItemWrapper = std::make_unique<TcxShellFolder>(AbsIdList);
  // the name, icon and details all follow the new name
  BasicsLoaded = false;
  DetailTexts->Clear();
  FullyLoaded = false;
  LoadFull(AParentFolder, AParentList);
}

void TcxShellItemInfo::CheckSubfolders(IShellFolder* AFolder, DWORD AEnumFlags) {
  AttrHasSubfolders = FolderHasSubfolders(AFolder, AbsIdList, AEnumFlags);
}

// AFolder must be the parent of AList's last item, since attributes are asked for that item alone.
// With non-folders in the flags the question becomes whether the folder holds anything at all,
// because files then appear below it too.
bool FolderHasSubfolders(IShellFolder* AFolder, PCItemIDList AList, DWORD AEnumFlags) {
  if (!AFolder || !AList) return false;
  PCItemIDList item = IdListLast(AList);
  ULONG attrs = SFGAO_FOLDER;
  if (FAILED(AFolder->GetAttributesOf(1, &item, &attrs)) || !(attrs & SFGAO_FOLDER)) return false;
  // With only folders on show, the shell's own attribute answers without opening the folder.
  if (!(AEnumFlags & SHCONTF_NONFOLDERS)) {
    attrs = SFGAO_HASSUBFOLDER;
    return SUCCEEDED(AFolder->GetAttributesOf(1, &item, &attrs)) && (attrs & SFGAO_HASSUBFOLDER);
  }
  String path = IdListToPath(AList);
  // For a real directory a file search is enough, and it stops at the first entry other than "."
  // and "..". An empty directory therefore yields false.
  if (!path.empty()) {
    TSearchRec sr;
    Integer mask = faReadOnly | faSysFile | faArchive;
    if (AEnumFlags & SHCONTF_FOLDERS) mask |= faDirectory;
    if (AEnumFlags & SHCONTF_INCLUDEHIDDEN) mask |= faHidden;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    bool found = false;
    if (FindFirst(IncludeTrailingPathDelimiter(path) + "*", mask, sr) == 0) {
      do {
        if (sr.Name != "." && sr.Name != "..") found = true;
      } while (!found && FindNext(sr) == 0);
      FindClose(sr);
    }
    return found;
  }
  // A virtual folder has no path to search, so it is opened and one child is fetched as proof.
  TIntfPtr<IShellFolder> folder = BindFolder(AFolder, item);
  if (!folder) return false;
  IEnumIDList* e = nullptr;
  if (FAILED(folder->EnumObjects(nullptr, AEnumFlags, &e)) || !e) return false;
  TIntfPtr<IEnumIDList> en = AdoptIntf(e);
  PITEMID_CHILD child = nullptr;
  ULONG fetched = 0;
  bool one = en->Next(1, &child, &fetched) == S_OK && fetched == 1;
  IdListFree(child);
  return one;
}

// ---- options ------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxShellOptions) {
  using T = TcxShellOptions;
  c.Property("ShowFolders", &T::ShowFolders, &T::SetShowFolders).Default(true);
  c.Property("ShowNonFolders", &T::ShowNonFolders, &T::SetShowNonFolders).Default(true);
  c.Property("ShowHidden", &T::ShowHidden, &T::SetShowHidden).Default(false);
  c.Property("ShowToolTip", &T::ShowToolTip, &T::SetShowToolTip).Default(true);
  c.Property("ContextMenus", &T::ContextMenusValue, &T::SetContextMenus).Default(true);
  c.Property("TrackShellChanges", &T::TrackShellChangesValue, &T::SetTrackShellChanges).Default(true);
}

// This and the next two setters notify even when the value is unchanged, so setting several
// options one after another makes the host handle the message several times.
void TcxShellOptions::SetShowFolders(bool Value) {
  FShowFolders = Value;
  NotifyOptionsChanged();
}
void TcxShellOptions::SetShowNonFolders(bool Value) {
  FShowNonFolders = Value;
  NotifyOptionsChanged();
}
void TcxShellOptions::SetShowHidden(bool Value) {
  FShowHidden = Value;
  NotifyOptionsChanged();
}
// Tooltips do not affect which items are listed, so this raises an event of its own, and only on a
// real change, instead of the options message.
void TcxShellOptions::SetShowToolTip(bool Value) {
  if (FShowToolTip == Value) return;
  FShowToolTip = Value;
  if (OnShowToolTipChanged.Assigned()) OnShowToolTipChanged(this);
}

void TcxShellOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxShellOptions*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are written directly, not through their setters, so the host gets one message at
  // the end, when the options are all in place.
  FShowFolders = s->FShowFolders;
  FShowNonFolders = s->FShowNonFolders;
  FShowHidden = s->FShowHidden;
  ContextMenus = s->ContextMenus;
  TrackShellChanges = s->TrackShellChanges;
  SetShowToolTip(s->FShowToolTip);
  NotifyOptionsChanged();
}

DWORD TcxShellOptions::EnumFlagsFromOptions() const {
  return (FShowFolders ? SHCONTF_FOLDERS : 0) | (FShowNonFolders ? SHCONTF_NONFOLDERS : 0) |
         (FShowHidden ? SHCONTF_INCLUDEHIDDEN : 0);
}

// SendMessage waits until the host has handled the change. A host without a window is told nothing
// and has to read the options when its window is made.
void TcxShellOptions::NotifyOptionsChanged() {
  if (FHost && FHost->HandleAllocated()) SendMessage(FHost->Handle(), CM_SHELLOPTIONSCHANGED, 0, 0);
}

// ---- change registration ------------------------------------------------------------------------

void RegisterShellChangeNotify(PCItemIDList AList, HWND AWindow, UINT AMessage, TcxShellChangeRegistration& ARegistration,
                               bool ARecursive) {
  // Just the list is compared: for another window, message or recursion setting, call
  // UnregisterShellChangeNotify first.
  if (ARegistration.Handle && IdListEqual(ARegistration.List, AList)) return;
  UnregisterShellChangeNotify(ARegistration);
  ARegistration.List = IdListClone(AList);
  // The entry points at the registration's own copy, so the caller may free AList afterwards; the
  // copy is kept until the registration ends.
  SHChangeNotifyEntry entry{ARegistration.List, ARecursive};
  ARegistration.Handle = SHChangeNotifyRegister(AWindow, SHCNRF_InterruptLevel | SHCNRF_ShellLevel, 0x0002B81F,
                                                AMessage, 1, &entry);
}

// May be called on an empty or already cleared registration. The shell is told first, then the
// list it was given is freed.
void UnregisterShellChangeNotify(TcxShellChangeRegistration& ARegistration) {
  if (ARegistration.Handle) SHChangeNotifyDeregister(ARegistration.Handle);
  ARegistration.Handle = 0;
  IdListFree(ARegistration.List);
  ARegistration.List = nullptr;
}

// ---- details ------------------------------------------------------------------------------------

namespace {

TAlignment AlignmentOfFormat(int AFormat) {
  switch (AFormat & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return taRightJustify;
    case LVCFMT_CENTER: return taCenter;
    default: return taLeftJustify;
  }
}

// Takes the column's caption out of ADetails, so ADetails must not be converted again. The shell
// gives widths in characters: 20 characters at 7 pixels become 140.
TcxDetailItem DetailItemOf(SHELLDETAILS& ADetails, Integer ACharWidth, Integer AColumn) {
  TcxDetailItem d;
  d.ColumnText = StrRetToText(ADetails.str, nullptr);
  d.ColumnWidth = ADetails.cxChar * ACharWidth;
  d.ColumnAlignment = AlignmentOfFormat(ADetails.fmt);
  d.ColumnID = AColumn;
  return d;
}

// The text of one item in one column; empty when the folder cannot tell.
template <class I>
String DetailText(I* ASource, PCItemIDList AItem, Integer AColumn) {
  SHELLDETAILS sd{};
  if (FAILED(ASource->GetDetailsOf(AItem, static_cast<UINT>(AColumn), &sd))) return "";
  return StrRetToText(sd.str, AItem);
}

}  // namespace

// Folders offer their details in different ways, so four are tried in turn: the folder itself, a
// UI object for no item, a view object, and a UI object for the given item. ADetails is set by the
// first that works and is null otherwise. p is cleared between tries so that a leftover pointer is
// not adopted.
HRESULT QueryShellDetails(IShellFolder* AFolder, PCItemIDList AList, TIntfPtr<IShellDetails>& ADetails) {
  ADetails = nullptr;
  if (!AFolder) return E_NOINTERFACE;
  PCItemIDList one = AList;
  void* p = nullptr;
  auto take = [&](HRESULT hr) {
    if (FAILED(hr) || !p) return false;
    ADetails = AdoptIntf(static_cast<IShellDetails*>(p));
    return true;
  };
  if (take(AFolder->QueryInterface(IID_IShellDetails, &p))) return S_OK;
  p = nullptr;
  if (take(AFolder->GetUIObjectOf(nullptr, 0, &one, IID_IShellDetails, nullptr, &p))) return S_OK;
  p = nullptr;
  if (take(AFolder->CreateViewObject(nullptr, IID_IShellDetails, &p))) return S_OK;
  p = nullptr;
  if (take(AFolder->GetUIObjectOf(nullptr, AList ? 1 : 0, &one, IID_IShellDetails, nullptr, &p))) return S_OK;
  return E_NOINTERFACE;
}

void TcxShellDetails::BuildColumns(Integer ACharWidth, IShellFolder* AFolder, bool AFileSystem) {
  ClearColumns();
  if (auto* folder2 = dynamic_cast<IShellFolder2*>(AFolder)) {
    // the platform is past the systems whose column list ended at the first one off by default
    for (Integer i = 0;; ++i) {
      SHELLDETAILS sd{};
      if (FAILED(folder2->GetDetailsOf(nullptr, static_cast<UINT>(i), &sd))) break;
      SHCOLSTATEF state = 0;
      if (SUCCEEDED(folder2->GetDefaultColumnState(static_cast<UINT>(i), &state)) &&
          (!(state & SHCOLSTATE_ONBYDEFAULT) || (state & SHCOLSTATE_HIDDEN))) {
        StrRetToText(sd.str, nullptr);  // frees an allocated caption
        continue;
      }
      // ColumnID is the folder's own column number, not the position on show: with column 2
      // skipped, the IDs run 0, 1, 3. Later detail queries use this ID, so it must not be
      // renumbered.
      AddColumn(DetailItemOf(sd, ACharWidth, i));
    }
    return;
  }
  TIntfPtr<IShellDetails> details;
  if (FAILED(QueryShellDetails(AFolder, nullptr, details)) || !details) {
    // The folder describes no columns, so fixed ones are used. Their IDs 1 to 3 match the order in
    // which FetchItemDetails adds size, type and time by hand; the two have to change together.
    AddColumn({ResolveResString(cxSShellNameColumn), 25 * ACharWidth, taLeftJustify, 0});
    if (!AFileSystem) return;
    AddColumn({ResolveResString(cxSShellSizeColumn), 10 * ACharWidth, taRightJustify, 1});
    AddColumn({ResolveResString(cxSShellTypeColumn), 10 * ACharWidth, taLeftJustify, 2});
    AddColumn({ResolveResString(cxSShellModifiedColumn), 14 * ACharWidth, taLeftJustify, 3});
    return;
  }
  // The number of columns cannot be asked for; the first index the folder refuses marks the end.
  for (Integer i = 0;; ++i) {
    SHELLDETAILS sd{};
    if (FAILED(details->GetDetailsOf(nullptr, static_cast<UINT>(i), &sd))) break;
    AddColumn(DetailItemOf(sd, ACharWidth, i));
  }
}

// Keeps the digits and puts a space in front of each group of three counted from the right:
// "1234567" becomes "1 234 567 KB" and "512" becomes "512 KB". Text without digits gives "0 KB".
String FormatSizeKB(const String& ADecimal) {
  String digits;
  for (char c : ADecimal)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) digits = "0";
  String out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + " KB";
}

String FileTypeName(const String& AFileName) { return ShellMimeComment(ShellMimeTypeOfFileName(AFileName)); }

// Turns Unix seconds into local time, with -1.0 as the sign of failure, which DetailDateTimeText
// shows as empty text. DOS time counts in steps of two seconds, so 12:30:45 becomes 12:30:44.
TDateTime FileTimeToLocalDateTime(Int64 AUnixSeconds) {
  time_t t = static_cast<time_t>(AUnixSeconds);
  struct tm local{};
  if (!localtime_r(&t, &local)) return -1.0;
  TDateTime d = 0, tm = 0;
  // the designed conversion goes through DOS date and time, which hold 1980 to 2107 only
  if (local.tm_year + 1900 < 1980 || local.tm_year + 1900 > 2107) return -1.0;
  if (!TryEncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1), static_cast<Word>(local.tm_mday), d) ||
      !TryEncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min), static_cast<Word>(local.tm_sec / 2 * 2), 0, tm))
    return -1.0;
  return d + tm;
}

String DetailDateTimeText(TDateTime AValue) { return AValue == -1.0 ? String() : DateTimeToStr(AValue); }

// Fills DetailTexts with one text per column except the one with ID 0, so a text's index is not
// its column's index: columns 0, 1, 3 give texts 0 and 1 for IDs 1 and 3. The folder is asked
// first; a file-system item falls back to a file search. On failure the list stays empty.
void FetchItemDetails(TcxShellItemInfo* AItem, HWND, IShellFolder* AFolder, TcxShellDetails* AColumns) {
  AItem->DetailTexts->Clear();
  if (!AFolder) return;
  if (auto* folder2 = dynamic_cast<IShellFolder2*>(AFolder)) {
    if (AColumns)
      for (Integer i = 0; i < AColumns->ColumnCount(); ++i)
        if (Integer id = AColumns->ColumnAt(i).ColumnID)
          AItem->DetailTexts->Add(DetailText(folder2, AItem->RelIdList, id));
    return;
  }
  TIntfPtr<IShellDetails> details;
  if (SUCCEEDED(QueryShellDetails(AFolder, AItem->RelIdList, details)) && details) {
    if (AColumns)
      for (Integer i = 0; i < AColumns->ColumnCount(); ++i)
        if (Integer id = AColumns->ColumnAt(i).ColumnID)
          AItem->DetailTexts->Add(DetailText(details.Get(), AItem->RelIdList, id));
    return;
  }
  if (!AItem->AttrFileSystem) return;
  STRRET s{};
  if (FAILED(AFolder->GetDisplayNameOf(AItem->RelIdList, SHGDN_FORPARSING, &s))) return;
  String path = StrRetToText(s, AItem->RelIdList);
  size_t slash = path.rfind('/');
  // Only a path with a directory part, and within the platform's path length, can be searched.
  if (path.empty() || path.size() > 260 || slash == String::npos) return;
  String name = path.substr(slash + 1);
  // the search takes a pattern; only the entry of exactly this name counts
  TSearchRec sr;
  Integer r = FindFirst(path, faAnyFile, sr);
  while (r == 0 && sr.Name != name) r = FindNext(sr);
  if (r != 0) {
    FindClose(sr);
    return;
  }
  // a folder's own size says nothing of what it holds
  String size;
  // Started kilobytes count as whole ones: 1025 bytes give "2 KB", 1024 give "1 KB" and an empty
  // file "0 KB". A directory still adds an empty text, so that type and time keep their places.
  if (!(sr.Attr & faDirectory)) size = FormatSizeKB(IntToStr(sr.Size / 1024 + (sr.Size % 1024 ? 1 : 0)));
  AItem->DetailTexts->Add(size);
  AItem->DetailTexts->Add(FileTypeName(name));
  AItem->DetailTexts->Add(DetailDateTimeText(FileTimeToLocalDateTime(sr.Time)));
  FindClose(sr);
}

// ---- the producer -------------------------------------------------------------------------------

namespace {
// Incremented before use, so producers are numbered from 1 and a number is not handed to a second
// producer in the same run, even at the same address.
std::atomic<uint64_t> gProducerSerial{0};
std::mutex gGatherersLock;
// The live gatherers, created with the first and deleted with the last, so that
// FinalizecxShellCommon can stop workers that are still running. Guarded by gGatherersLock.
std::vector<TcxShellItemsInfoGatherer*>* gGatherers = nullptr;
}  // namespace

TcxCustomItemProducer::TcxCustomItemProducer(TWinControl* AOwner)
    : FColumnSet(std::make_unique<TcxShellDetails>()), FItemList(std::make_unique<TList>()), FHost(AOwner),
      FSerial(++gProducerSerial) {}

// The derived producer cancels its queued fetches first: its worker is no longer known here.
TcxCustomItemProducer::~TcxCustomItemProducer() {
  for (Integer i = 0; i < FItemList->Count(); ++i) delete Item(i);
  IdListFree(FFolderIdList);
}

HWND TcxCustomItemProducer::HostWindow() const {
  return FHost && FHost->HandleAllocated() ? FHost->Handle() : nullptr;
}

// The folder and its list are stored first, because the columns, the enumeration and the worker
// read them from the producer. Items of an earlier folder are not removed here, so ClearItems has
// to come before a change of folder. AFolderList is copied, but must not be the producer's own
// list, which is freed first.
void TcxCustomItemProducer::ProcessItems(IShellFolder* AFolder, PCItemIDList AFolderList, Integer APreloadCount) {
  IdListFree(FFolderIdList);
  FFolderIntf = AFolder;
  FFolderIdList = IdListClone(AFolderList);
  ProcessDetails(AFolder, APreloadCount);
  PopulateItems(APreloadCount);
  if (AllowBackgroundFetch()) QueueUnfetchedItems();
}

void TcxCustomItemProducer::ProcessDetails(IShellFolder* AFolder, Integer ACharWidth) {
  ULONG attrs = 0;
  PCItemIDList list = FFolderIdList;
  if (!list || FAILED(DesktopFolder()->GetAttributesOf(IdListSize(list) ? 1 : 0, &list, &attrs))) attrs = 0;
  FColumnSet->BuildColumns(ACharWidth, AFolder, attrs & SFGAO_FILESYSTEM);
}

// Order for sorting: the hook decides if it wants to, then folders come before files, then the
// folder's CompareIDs. That call returns its answer as a signed 16-bit number in the low part of
// the HRESULT, so a plain test of the HRESULT would miss negative results.
Integer TcxCustomItemProducer::CompareItems(TcxCustomItemProducer* AProducer, TcxShellItemInfo* A, TcxShellItemInfo* B,
                                            bool AHook) {
  Integer result = 0;
  if (AHook && AProducer->CompareItemsHook(A->ItemWrapper.get(), B->ItemWrapper.get(), result)) return result;
  if (A->AttrFolder != B->AttrFolder) return A->AttrFolder ? -1 : 1;
  return HRESULT_CODE_SHORT(AProducer->FFolderIntf->CompareIDs(0, A->RelIdList, B->RelIdList));
}

// Appends new items that the caller then owns, including those added before an exception. The
// shell allocates each child list and the item copies it, so it is freed right after. False means
// that the enumeration could not start; an empty folder gives true.
bool TcxCustomItemProducer::EnumerateInto(std::vector<TcxShellItemInfo*>& AItems, HWND AWindow) {
  IEnumIDList* e = nullptr;
  if (!FFolderIntf || FAILED(FFolderIntf->EnumObjects(AWindow, EnumFlags(), &e)) || !e) return false;
  TIntfPtr<IEnumIDList> en = AdoptIntf(e);
  ULONG request = 1;
  for (;;) {
    std::vector<PITEMID_CHILD> got(request, nullptr);
    ULONG fetched = 0;
    HRESULT hr = en->Next(request, got.data(), &fetched);
    // Some enumerators refuse to hand out more than one item at a time, so the call is repeated
    // for a single one.
    if (hr == E_INVALIDARG) {
      request = 1;
      got.assign(1, nullptr);
      hr = en->Next(request, got.data(), &fetched);
    }
    if (FAILED(hr) || fetched == 0 || !got[0]) break;
    for (ULONG i = 0; i < fetched; ++i) {
      AItems.push_back(new TcxShellItemInfo(this, got[i], FFolderIdList, FFolderIntf.Get()));
      IdListFree(got[i]);
    }
    // S_FALSE says that fewer items came than were asked for, so this was the last batch; it is
    // tested after the items received have been kept.
    if (hr == S_FALSE) break;
    request = fetched;
  }
  return true;
}

// Fills and sorts the list under the write lock, so the worker cannot read it half built. Items
// without a name, or refused by AllowAddFolder, are deleted. next marks the border of ownership:
// items before it are in the list or gone, the rest still belong to this function.
void TcxCustomItemProducer::PopulateItems(Integer APreloadCount) {
  std::vector<TcxShellItemInfo*> items;
  TCursor saved = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  size_t next = 0;  // items from here on are not in the list yet
  FListLock.BeginWrite();
  try {
    EnumerateInto(items, nullptr);
    for (; next < items.size(); ++next) {
      TcxShellItemInfo* item = items[next];
      if (item->DisplayName.empty() || !AllowAddFolder(item->ItemWrapper.get())) {
        delete item;
        continue;
      }
      // The first APreloadCount accepted items are loaded at once and the others left for later.
      // This happens before sorting, so they are the first in enumeration order, not necessarily
      // the first on show.
      if (APreloadCount > 0) {
        item->LoadFull(FFolderIntf.Get(), FFolderIdList);
        --APreloadCount;
      } else {
        InitializeItem(item);
      }
      FItemList->Add(item);
    }
    // Sorts the list's pointer array in place. Being stable, the sort keeps the enumeration order
    // of items that compare equal.
    void** data = FItemList->List();
    std::stable_sort(data, data + FItemList->Count(), [this](void* a, void* b) {
      return CompareItems(this, static_cast<TcxShellItemInfo*>(a), static_cast<TcxShellItemInfo*>(b), true) < 0;
    });
  } catch (...) {
    // an add-folder handler that throws must not strand the items enumerated after it
    for (; next < items.size(); ++next) delete items[next];
    FListLock.EndWrite();
    if (Screen) Screen->SetCursor(saved);
    throw;
  }
  FListLock.EndWrite();
  if (Screen) Screen->SetCursor(saved);
  // Sent after the lock is released, because SendMessage runs the host's handler before it returns
  // and that handler may want the list.
  SetItemsCount(FItemList->Count());
}

void TcxCustomItemProducer::QueueUnfetchedItems() {
  TcxShellItemsInfoGatherer* g = ItemsGatherer();
  if (!g) return;
  std::vector<Integer> unfetched;
  for (Integer i = 0; i < Count(); ++i)
    if (!Item(i)->FullyLoaded) unfetched.push_back(i);
  // a folder of ten thousand items is queued in one pass, not one search of the queue per item
  g->EnqueueRequests(this, unfetched);
}

void TcxCustomItemProducer::RequestItemFetch(Integer AIndex, bool APriority) {
  if (TcxShellItemsInfoGatherer* g = ItemsGatherer()) g->EnqueueRequest(this, AIndex, APriority);
}

void TcxCustomItemProducer::CancelItemFetches() {
  if (TcxShellItemsInfoGatherer* g = ItemsGatherer()) g->PurgeRequests(this);
}

// The fetches are cancelled before the lock is taken: cancelling waits for the worker, which may
// itself be waiting for the read lock, so the other order could hang both. The folder and its list
// go last, since queued fetches use them.
void TcxCustomItemProducer::ClearItems() {
  CancelItemFetches();
  FListLock.BeginWrite();
  for (Integer i = 0; i < FItemList->Count(); ++i) delete Item(i);
  FItemList->Clear();
  FListLock.EndWrite();
  FFolderIntf.Reset();
  IdListFree(FFolderIdList);
  FFolderIdList = nullptr;
}

// Copies at most AMaxLength - 1 bytes and a closing zero, so a buffer of 80 holds 79 bytes of
// text. With tips switched off it succeeds with an empty text; false means that there is no tip to
// give, and the buffer is then left alone.
bool TcxCustomItemProducer::GetItemInfoTip(HWND AWindow, Integer AIndex, Integer AMaxLength, char* ABuffer) {
  if (!ABuffer || AMaxLength <= 0) return false;
  if (!InfoTipsEnabled()) {
    ABuffer[0] = 0;
    return true;
  }
  if (AIndex < 0 || AIndex >= Count() || !FFolderIntf) return false;
  PCItemIDList one = Item(AIndex)->RelIdList;
  IQueryInfo* qi = nullptr;
  if (FAILED(FFolderIntf->GetUIObjectOf(AWindow, 1, &one, IID_IQueryInfo, nullptr, reinterpret_cast<void**>(&qi))) || !qi)
    return false;
  TIntfPtr<IQueryInfo> info = AdoptIntf(qi);
  char* tip = nullptr;
  if (FAILED(info->GetInfoTip(0, &tip)) || !tip) return false;
  String s = tip;
  CoTaskMemFree(tip);
  size_t n = std::min(s.size(), static_cast<size_t>(AMaxLength - 1));
  std::memcpy(ABuffer, s.data(), n);
  ABuffer[n] = 0;
  return true;
}

// Lets the folder compare the lists, since two lists of different bytes can mean the same object.
// Gives -1 when nothing matches or no folder is loaded. The index holds as long as the list does
// not change.
Integer TcxCustomItemProducer::IndexOfIdList(PCItemIDList ARelList) {
  if (!FFolderIntf) return -1;
  FListLock.BeginRead();
  Integer found = -1;
  for (Integer i = 0; i < Count() && found < 0; ++i)
    if (HRESULT_CODE_SHORT(FFolderIntf->CompareIDs(0, Item(i)->RelIdList, ARelList)) == 0) found = i;
  FListLock.EndRead();
  return found;
}

// This and the two notifications below are sent synchronously to the host's window and dropped
// when it has none.
void TcxCustomItemProducer::SetItemsCount(Integer ACount) {
  if (HWND h = HostWindow()) SendMessage(h, CM_SHELLITEMSCOUNT, static_cast<WPARAM>(ACount), 0);
}
void TcxCustomItemProducer::NotifyItemRemoved(Integer AIndex) {
  if (HWND h = HostWindow()) SendMessage(h, CM_SHELLITEMREMOVED, static_cast<WPARAM>(AIndex), 0);
}
void TcxCustomItemProducer::NotifyItemAdded(Integer AIndex) {
  if (HWND h = HostWindow()) SendMessage(h, CM_SHELLITEMADDED, static_cast<WPARAM>(AIndex), 0);
}

// ---- the worker ---------------------------------------------------------------------------------

TcxShellItemsInfoGatherer::TcxShellItemsInfoGatherer(TWinControl* AOwner) : FHost(AOwner) {
  // The worker starts last among the members, inside the body, so it finds the lock, the queue and
  // the flags already constructed.
  FWorker = std::thread([this] { Run(); });
  std::lock_guard<std::mutex> g(gGatherersLock);
  if (!gGatherers) gGatherers = new std::vector<TcxShellItemsInfoGatherer*>;
  gGatherers->push_back(this);
}

TcxShellItemsInfoGatherer::~TcxShellItemsInfoGatherer() {
  {
    // Taken off the shared list before the worker is stopped, so FinalizecxShellCommon does not
    // pick up a gatherer on its way out. The block releases the shared lock before the wait for
    // the thread.
    std::lock_guard<std::mutex> g(gGatherersLock);
    if (gGatherers) {
      gGatherers->erase(std::remove(gGatherers->begin(), gGatherers->end(), this), gGatherers->end());
      if (gGatherers->empty()) {
        delete gGatherers;
        gGatherers = nullptr;
      }
    }
  }
  StopWorker();
}

// May be called twice, as by FinalizecxShellCommon and then the destructor: the second call finds
// nothing to join. An item being fetched is finished first. It must not run on the worker itself,
// which would wait for its own end.
void TcxShellItemsInfoGatherer::StopWorker() {
  {
    std::lock_guard<std::mutex> g(FLock);
    FQuit = true;
  }
  FWake.notify_all();
  if (FWorker.joinable()) FWorker.join();
}

// Returns once the worker stands still between two items, after which the caller may edit FQueue.
// Nested calls just raise the depth. Each real pause gets a new number: after pause 5 has ended,
// its acknowledgement does not satisfy pause 6. FPauseDepth is not under FLock, so pausing and
// resuming belong to one thread.
void TcxShellItemsInfoGatherer::PauseWorker() {
  if (FPauseDepth++ > 0) return;
  std::unique_lock<std::mutex> l(FLock);
  uint64_t gen = ++FPauseGeneration;
  FPauseRequest = gen;
  FWake.notify_all();
  // only the acknowledgement of this very pause counts
  FWake.wait(l, [&] { return FPauseAck == gen || !FWorker.joinable() || FQuit; });
}

// Just the outermost call wakes the worker; a call without a matching pause does nothing.
void TcxShellItemsInfoGatherer::ResumeWorker() {
  if (FPauseDepth <= 0) return;
  if (--FPauseDepth > 0) return;
  {
    std::lock_guard<std::mutex> g(FLock);
    FPauseRequest = 0;
  }
  FWake.notify_all();
}

// The worker's loop: it sleeps until there is a request, a pause or the order to quit. Quitting is
// tested first, so requests left in the queue do not delay the end. COM is set up per thread, so
// the worker needs its own initialization for the shell calls.
void TcxShellItemsInfoGatherer::Run() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::unique_lock<std::mutex> l(FLock);
  for (;;) {
    FWake.wait(l, [&] { return FQuit || FPauseRequest != 0 || !FQueue.empty(); });
    if (FQuit) break;
    // Reports this pause as reached, then waits until the request changes. That may be 0 for
    // resumed or already a newer number, which the next turn of the loop acknowledges.
    if (uint64_t gen = FPauseRequest) {
      FPauseAck = gen;
      FWake.notify_all();
      FWake.wait(l, [&] { return FQuit || FPauseRequest != gen; });
      continue;
    }
    // The lock is released while items are fetched, so that PauseWorker and StopWorker can post
    // their requests meanwhile.
    l.unlock();
    ProcessRequestQueue();
    l.lock();
  }
  l.unlock();
  CoUninitialize();
}

// Takes requests from the front and looks for a pause or quit between items. A request stays in
// the queue until its fetch has ended and is then removed even if loading failed, so a failing
// item does not block those behind it.
void TcxShellItemsInfoGatherer::ProcessRequestQueue() {
  while (!FQueue.empty() && !FQuit && FPauseRequest == 0) {
    TFetchRequest r = FQueue.front();
    FetchOneItem(r);
    FQueue.erase(FQueue.begin());
  }
}

// Holds the producer's read lock while the item is loaded, so the item cannot be deleted
// meanwhile. The list may have shrunk since the request was made, hence the test against Count. A
// loading error ends the fetch quietly, without a notification.
void TcxShellItemsInfoGatherer::FetchOneItem(const TFetchRequest& ARequest) {
  TcxCustomItemProducer* p = ARequest.Producer;
  p->BeginListRead();
  bool ok = ARequest.ItemIndex < p->Count();
  if (ok) {
    try {
      TcxShellItemInfo* item = p->Item(ARequest.ItemIndex);
      item->LoadFull(p->FolderIntf(), p->FolderIdList());
      p->CheckItemSubfolders(item);
      item->FullyLoaded = true;
    } catch (...) {
      ok = false;
    }
  }
  p->EndListRead();
  // Told after the read lock is released, so a receiver that changes the list does not meet the
  // lock held here.
  if (ok) p->NotifyItemFetched(ARequest.ItemIndex);
}

// An item is queued once per producer. A priority request goes to the front, and one already
// waiting is moved there; an ordinary request for a waiting item changes nothing.
void TcxShellItemsInfoGatherer::EnqueueRequest(TcxCustomItemProducer* AProducer, Integer AIndex, bool APriority) {
  PauseWorker();
  auto it = std::find_if(FQueue.begin(), FQueue.end(),
                         [&](const TFetchRequest& r) { return r.ItemIndex == AIndex && r.Producer == AProducer; });
  if (it == FQueue.end()) {
    TFetchRequest r{AIndex, AProducer, APriority};
    if (APriority) FQueue.insert(FQueue.begin(), r);
    else FQueue.push_back(r);
  } else if (APriority) {
    TFetchRequest r = *it;  // keeps its own flag
    FQueue.erase(it);
    FQueue.insert(FQueue.begin(), r);
  }
  ResumeWorker();
}

// Adds many indexes under one pause. The set holds what this producer has queued and also catches
// repeats in AIndexes: with 3 queued, the indexes 2, 3, 4, 4 add 2 and 4. An exception still
// resumes the worker, which would otherwise stay parked.
void TcxShellItemsInfoGatherer::EnqueueRequests(TcxCustomItemProducer* AProducer, const std::vector<Integer>& AIndexes) {
  if (AIndexes.empty()) return;
  PauseWorker();
  try {
    std::unordered_set<Integer> queued;
    for (const TFetchRequest& r : FQueue)
      if (r.Producer == AProducer) queued.insert(r.ItemIndex);
    FQueue.reserve(FQueue.size() + AIndexes.size());
    for (Integer i : AIndexes)
      if (queued.insert(i).second) FQueue.push_back(TFetchRequest{i, AProducer, false});
  } catch (...) {
    ResumeWorker();
    throw;
  }
  ResumeWorker();
}

// Drops the producer's waiting requests, or the whole queue for a null producer. As the pause
// waits for the fetch in progress, no request of that producer is being worked on afterwards, so
// its items can be deleted. A nested call returns at once.
void TcxShellItemsInfoGatherer::PurgeRequests(TcxCustomItemProducer* AProducer) {
  if (FPurgeActive) return;
  FPurgeActive = true;
  PauseWorker();
  FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(),
                              [&](const TFetchRequest& r) { return !AProducer || r.Producer == AProducer; }),
               FQueue.end());
  ResumeWorker();
  FPurgeActive = false;
}

// ---- the context menu ---------------------------------------------------------------------------

void TcxContextMenuMessageWindow::DispatchWindowMessage(TMessage& Message) {
  // Owner-drawn entries and submenus filled on opening need these messages passed to the shell's
  // menu handler, or they would stay blank. The results tell Windows that the message was handled:
  // 1 for drawing and measuring, 0 for the popup.
  switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      FMenuHandler->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
      Message.Result = 1;
      return;
    case WM_INITMENUPOPUP:
      FMenuHandler->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    default: TcxMessageWindow::DispatchWindowMessage(Message);
  }
}

// ---- drag and drop ------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxDragDropSettings) {
  using T = TcxDragDropSettings;
  c.Property("AllowDragObjects", &T::AllowDragObjects, &T::SetAllowDragObjects).Default(true);
  c.Property("DefaultDropEffect", &T::DefaultDropEffect, &T::SetDefaultDropEffect).Default(deMove);
  c.Property("DropEffect", &T::DropEffect, &T::SetDropEffect).Default(TcxDropEffectSet{deCopy, deMove, deLink});
  c.Property("Scroll", &T::Scroll, &T::SetScroll).Default(false);
}

void TcxDragDropSettings::SetAllowDragObjects(bool Value) {
  if (Value == FAllowDragObjects) return;
  FAllowDragObjects = Value;
  if (OnDragSettingsChanged.Assigned()) OnDragSettingsChanged(this);
}

void TcxDragDropSettings::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxDragDropSettings*>(Source)) {
    FDefaultDropEffect = s->FDefaultDropEffect;
    FDropEffect = s->FDropEffect;
    FScroll = s->FScroll;
    // Set last and through its setter, so a handler of the event already finds the other three
    // values copied. The event comes only if this flag changes.
    SetAllowDragObjects(s->FAllowDragObjects);
    return;
  }
  TPersistent::Assign(Source);
}

// A single effect, where AllowedDropEffects combines the permitted ones. The two are not checked
// against each other.
DWORD TcxDragDropSettings::DefaultDropEffectValue() const {
  switch (FDefaultDropEffect) {
    case deCopy: return DROPEFFECT_COPY;
    case deMove: return DROPEFFECT_MOVE;
    default: return DROPEFFECT_LINK;
  }
}

DWORD TcxDragDropSettings::AllowedDropEffects() const {
  DWORD r = DROPEFFECT_NONE;
  if (FDropEffect.Contains(deCopy)) r |= DROPEFFECT_COPY;
  if (FDropEffect.Contains(deMove)) r |= DROPEFFECT_MOVE;
  if (FDropEffect.Contains(deLink)) r |= DROPEFFECT_LINK;
  return r;
}

// Escape cancels, even with a button still down. The drop comes when neither the left nor the
// right button is held, so a drag works with both.
HRESULT TcxDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
  if (fEscapePressed) return DRAGDROP_S_CANCEL;
  if (!(grfKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT TcxDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// AItems holds relative lists of children of AFolder, which the shell treats as one selection. The
// call returns when the menu is closed and the chosen command, if there is one, has been invoked.
void ShowShellContextMenu(HWND AWindow, IShellFolder* AFolder, TList* AItems, const TPoint& APoint) {
  if (!AFolder || !AItems || AItems->Count() == 0) return;
  PCItemIDList* array = IdListArray(AItems);
  struct TCleanup {
    PCItemIDList* Array;
    HMENU Menu = nullptr;
    std::unique_ptr<TcxContextMenuMessageWindow> Window;
    ~TCleanup() {
      // The menu is destroyed before the window that received its messages, and the array of lists
      // is freed last.
      if (Menu) DestroyMenu(Menu);
      Window.reset();
      CoTaskMemFree(Array);
    }
  } cleanup{array, nullptr, nullptr};
  IContextMenu* raw = nullptr;
  if (FAILED(AFolder->GetUIObjectOf(AWindow, static_cast<UINT>(AItems->Count()), array, IID_IContextMenu, nullptr,
                                    reinterpret_cast<void**>(&raw))) ||
      !raw)
    return;
  TIntfPtr<IContextMenu> menu = AdoptIntf(raw);
  cleanup.Menu = CreatePopupMenu();
  if (!cleanup.Menu) return;
  // Command IDs start at 1, because TrackPopupMenu returns 0 when nothing was chosen.
  if (FAILED(menu->QueryContextMenu(cleanup.Menu, 0, 1, 0x7FFF, CMF_NORMAL))) return;
  HWND owner = AWindow;
  // A handler with IContextMenu2 draws or fills parts of the menu itself, so a window that
  // forwards its messages becomes the menu's owner. Otherwise the caller's window will do.
  if (auto* handler = dynamic_cast<IContextMenu2*>(menu.Get())) {
    cleanup.Window = std::make_unique<TcxContextMenuMessageWindow>(handler);
    owner = cleanup.Window->Handle();
  }
  UINT command = static_cast<UINT>(TrackPopupMenu(cleanup.Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, APoint.x, APoint.y, 0, owner, nullptr));
  if (command == 0) return;
  CMINVOKECOMMANDINFO ci{};
  ci.cbSize = sizeof ci;
  ci.hwnd = AWindow;
  // A verb given as a number is the offset from the first command ID, which was 1: the entry with
  // ID 5 is verb 4. The number travels in the pointer itself.
  ci.lpVerb = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(command - 1));
  ci.nShow = SW_SHOWNORMAL;
  menu->InvokeCommand(&ci);
}

void InitializecxShellCommon() { OleInitialize(nullptr); }

void FinalizecxShellCommon() {
  // Copied under the lock and stopped outside it, so the shared lock is not held while waiting for
  // threads. The gatherers themselves stay alive and leave the list in their destructors.
  std::vector<TcxShellItemsInfoGatherer*> all;
  {
    std::lock_guard<std::mutex> g(gGatherersLock);
    if (gGatherers) all = *gGatherers;
  }
  // The workers end before OLE is closed, since they may still be in the middle of shell calls.
  for (auto* g : all) g->StopWorker();
  OleUninitialize();
}
