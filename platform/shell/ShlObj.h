// The shell namespace over the Linux file system: item identifier lists, folders that enumerate,
// parse and name their items, the shell allocator, special folders, file information with icons of
// our own, and change notification over inotify.
//
// The namespace: the empty list is the Desktop. It holds "Home" (the home folder), "Computer" and
// the items of the desktop folder of the user's folders. "Computer" holds "File System" (/) and each
// volume mounted under /media, /run/media or /mnt. An item of a list holds a tag byte and the
// bytes its name is made of, so parsing a path and enumerating its folder give identical lists.
#pragma once

#include "CommCtrl.h"
#include "Ole2.h"
#include "Persistence.h"
#include "WinUser.h"

#include <functional>
#include <string>
#include <vector>

// ---- item identifier lists ----------------------------------------------------------------------
#pragma pack(push, 1)
struct SHITEMID {
  USHORT cb;  // bytes of the item, this count included
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const LPCITEMIDLIST*;

// Interfaces the shell objects may answer; QueryInterface and GetUIObjectOf take one of these.
enum TShellIID {
  IID_IShellFolder, IID_IShellFolder2, IID_IShellDetails, IID_IEnumIDList, IID_IContextMenu,
  IID_IContextMenu2, IID_IDataObject, IID_IDropTarget, IID_IQueryInfo
};
using REFIID = TShellIID;

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT HRESULT_ALREADY_EXISTS = static_cast<HRESULT>(0x800700B7u);
// A success code carrying a signed 16-bit comparison result, as CompareIDs answers.
inline HRESULT MakeCompareResult(int result) { return static_cast<HRESULT>(static_cast<USHORT>(static_cast<short>(result))); }
inline short HRESULT_CODE_SHORT(HRESULT hr) { return static_cast<short>(hr & 0xFFFF); }

// ---- the shell allocator ------------------------------------------------------------------------
class IMalloc : public virtual IInterface {
public:
  virtual void* Alloc(size_t cb) = 0;
  virtual void* Realloc(void* pv, size_t cb) = 0;
  virtual void Free(void* pv) = 0;
  virtual size_t GetSize(void* pv) = 0;
};
HRESULT SHGetMalloc(IMalloc** ppMalloc);
void CoTaskMemFree(void* pv);
void* CoTaskMemAlloc(size_t cb);

// ---- names --------------------------------------------------------------------------------------
constexpr UINT STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2;
// A name answered by a folder. Text is UTF-8: pOleStr is allocated by the shell allocator.
struct STRRET {
  UINT uType;
  union {
    char* pOleStr;
    UINT uOffset;
    char cStr[260];
  };
};
constexpr DWORD SHGDN_NORMAL = 0x0, SHGDN_INFOLDER = 0x1, SHGDN_FOREDITING = 0x1000,
                SHGDN_FORADDRESSBAR = 0x4000, SHGDN_FORPARSING = 0x8000;

// ---- attributes and enumeration flags -----------------------------------------------------------
constexpr ULONG SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_CANRENAME = 0x10,
                SFGAO_CANDELETE = 0x20, SFGAO_DROPTARGET = 0x100, SFGAO_CAPABILITYMASK = 0x177,
                SFGAO_LINK = 0x10000, SFGAO_SHARE = 0x20000, SFGAO_READONLY = 0x40000, SFGAO_HIDDEN = 0x80000,
                SFGAO_STREAM = 0x400000, SFGAO_REMOVABLE = 0x2000000, SFGAO_BROWSABLE = 0x8000000,
                SFGAO_FILESYSANCESTOR = 0x10000000, SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000,
                SFGAO_HASSUBFOLDER = 0x80000000;
constexpr DWORD SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80;

class IEnumIDList : public virtual IInterface {
public:
  // Hands out up to celt new relative lists (the caller frees them); S_FALSE when fewer came.
  virtual HRESULT Next(ULONG celt, PITEMID_CHILD* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
};

class IShellFolder : public virtual IInterface {
public:
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  // A path (or relative name) to a new list relative to this folder; pdwAttributes asks for
  // attributes and receives them.
  virtual HRESULT ParseDisplayName(HWND hwnd, void* pbc, const char* pszDisplayName, ULONG* pchEaten,
                                   PITEMID_CHILD* ppidl, ULONG* pdwAttributes) = 0;
  virtual HRESULT EnumObjects(HWND hwnd, DWORD grfFlags, IEnumIDList** ppenumIDList) = 0;
  // Only IID_IShellFolder is bound.
  virtual HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, void* pbc, REFIID riid, void** ppv) = 0;
  // Success with the signed 16-bit result in the code (MakeCompareResult).
  virtual HRESULT CompareIDs(LPARAM lParam, PCUIDLIST_RELATIVE pidl1, PCUIDLIST_RELATIVE pidl2) = 0;
  virtual HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) = 0;
  virtual HRESULT GetAttributesOf(UINT cidl, PCUITEMID_CHILD_ARRAY apidl, ULONG* rgfInOut) = 0;
  virtual HRESULT GetUIObjectOf(HWND hwndOwner, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid,
                                UINT* rgfReserved, void** ppv) = 0;
  virtual HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE pidl, DWORD uFlags, STRRET* pName) = 0;
  // Renames an item; never replaces an existing one. ppidlOut receives the item's new list.
  virtual HRESULT SetNameOf(HWND hwnd, PCUITEMID_CHILD pidl, const char* pszName, DWORD uFlags,
                            PITEMID_CHILD* ppidlOut) = 0;
};

// The context menu of items.
constexpr UINT CMF_NORMAL = 0x0;
struct CMINVOKECOMMANDINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  LPCSTR lpVerb;  // a verb name, or a command offset as a small number
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  DWORD dwHotKey;
  HANDLE hIcon;
};
class IContextMenu : public virtual IInterface {
public:
  // Adds the commands at `indexMenu` with ids from idCmdFirst; success carries how many ids it used.
  virtual HRESULT QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) = 0;
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* pici) = 0;
  virtual HRESULT GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, LPSTR pszName, UINT cchMax) = 0;
};
// A menu that draws items itself: the owner hands it the menu messages.
class IContextMenu2 : public virtual IContextMenu {
public:
  virtual HRESULT HandleMenuMsg(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};

// Opens a path through the desktop's opener (xdg-open); the target is never run as a program.
bool ShellOpenPath(const std::string& path);
// Replaces the opener (tests record what would open); an empty one restores the desktop's.
void SetShellOpener(std::function<bool(const std::string&)> opener);

// The info tip of an item.
class IQueryInfo : public virtual IInterface {
public:
  // ppwszTip is allocated by the shell allocator.
  virtual HRESULT GetInfoTip(DWORD dwFlags, char** ppwszTip) = 0;
};

// ---- column details ------------------------------------------------------------------------------
// One column's caption (no item) or one item's text in it: fmt is an LVCFMT_ alignment, cxChar the
// width in characters.
struct SHELLDETAILS {
  int fmt;
  int cxChar;
  STRRET str;
};
using SHCOLSTATEF = DWORD;
constexpr SHCOLSTATEF SHCOLSTATE_TYPE_STR = 0x1, SHCOLSTATE_ONBYDEFAULT = 0x10, SHCOLSTATE_HIDDEN = 0x100;
// A folder that describes its own columns. Our file-system folders do not: they have the fixed ones.
class IShellFolder2 : public virtual IShellFolder {
public:
  virtual HRESULT GetDefaultColumnState(UINT iColumn, SHCOLSTATEF* pcsFlags) = 0;
  // pidl nil asks for the column's caption; a failure past the last column.
  virtual HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT iColumn, SHELLDETAILS* psd) = 0;
};
class IShellDetails : public virtual IInterface {
public:
  virtual HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT iColumn, SHELLDETAILS* pDetails) = 0;
  virtual HRESULT ColumnClick(UINT iColumn) = 0;
};

HRESULT SHGetDesktopFolder(IShellFolder** ppshf);

// ---- special folders ----------------------------------------------------------------------------
constexpr int CSIDL_DESKTOP = 0x0, CSIDL_PERSONAL = 0x5, CSIDL_BITBUCKET = 0xA, CSIDL_MYMUSIC = 0xD,
              CSIDL_MYVIDEO = 0xE, CSIDL_DESKTOPDIRECTORY = 0x10, CSIDL_DRIVES = 0x11, CSIDL_FONTS = 0x14,
              CSIDL_TEMPLATES = 0x15, CSIDL_APPDATA = 0x1A, CSIDL_LOCAL_APPDATA = 0x1C,
              CSIDL_INTERNET_CACHE = 0x20, CSIDL_MYPICTURES = 0x27, CSIDL_PROFILE = 0x28;
// The folder of a CSIDL as a new absolute list; E_FAIL for a folder this system has not.
HRESULT SHGetFolderLocation(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, PIDLIST_ABSOLUTE* ppidl);
HRESULT SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl);
// The file-system path of an absolute list into a buffer of 261 bytes; FALSE for a virtual item.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, char* pszPath);
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, char* pszPath);
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, char* pszPath);
// The folders of the namespace, as paths ("" when missing).
std::string ShellHomePath();
std::string ShellDesktopPath();

// Reads the volumes from this mount table instead of /proc/self/mountinfo, taking those mounted
// below the given folders instead of /media, /run/media and /mnt (empty: the real ones).
void SetShellMountTable(const std::string& path, const std::vector<std::string>& volumeRoots = {});

// ---- file information ---------------------------------------------------------------------------
constexpr UINT SHGFI_ICON = 0x100, SHGFI_DISPLAYNAME = 0x200, SHGFI_TYPENAME = 0x400, SHGFI_ATTRIBUTES = 0x800,
               SHGFI_SYSICONINDEX = 0x4000, SHGFI_LINKOVERLAY = 0x8000, SHGFI_SELECTED = 0x10000,
               SHGFI_LARGEICON = 0x0, SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2, SHGFI_SHELLICONSIZE = 0x4,
               SHGFI_PIDL = 0x8, SHGFI_USEFILEATTRIBUTES = 0x10;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_HIDDEN = 0x2, FILE_ATTRIBUTE_SYSTEM = 0x4,
                FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_ARCHIVE = 0x20, FILE_ATTRIBUTE_NORMAL = 0x80;
struct SHFILEINFO {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  char szDisplayName[260];
  char szTypeName[80];
};
// pszPath is a path, or an absolute list with SHGFI_PIDL. With SHGFI_SYSICONINDEX it answers the
// image list (small or large) as a number and iIcon indexes it; otherwise nonzero on success.
DWORD_PTR SHGetFileInfo(const char* pszPath, DWORD dwFileAttributes, SHFILEINFO* psfi, UINT cbFileInfo, UINT uFlags);

// The kinds of the process-wide image lists: their image index is the kind.
enum TShellIconKind {
  sikFile, sikText, sikImage, sikAudio, sikVideo, sikArchive, sikProgram, sikDocument,
  sikFolder, sikOpenFolder, sikHome, sikDesktop, sikComputer, sikFileSystem, sikRemovable, sikTrash,
  sikLinkOverlay, sikShareOverlay, sikCount
};
// The process-wide lists of 16 and 32 pixel icons (made on first use, kept until exit); overlay 1
// is the share mark, overlay 2 the link mark.
HIMAGELIST ShellImageList(bool small);
// The icon kind of a file name by its MIME type, from the shared MIME database's globs.
TShellIconKind ShellKindOfFileName(const std::string& name);
// The MIME type of a file name by extension ("" when unknown) and the type's English comment.
std::string ShellMimeTypeOfFileName(const std::string& name);
std::string ShellMimeComment(const std::string& mimeType);
// Forgets what was read of the MIME database, so a changed XDG_DATA_DIRS is read again.
void ShellResetMimeDatabase();

// ---- change notification ------------------------------------------------------------------------
constexpr LONG SHCNE_RENAMEITEM = 0x1, SHCNE_CREATE = 0x2, SHCNE_DELETE = 0x4, SHCNE_MKDIR = 0x8,
               SHCNE_RMDIR = 0x10, SHCNE_MEDIAINSERTED = 0x20, SHCNE_MEDIAREMOVED = 0x40,
               SHCNE_DRIVEREMOVED = 0x80, SHCNE_DRIVEADD = 0x100, SHCNE_ATTRIBUTES = 0x800,
               SHCNE_UPDATEDIR = 0x1000, SHCNE_UPDATEITEM = 0x2000, SHCNE_RENAMEFOLDER = 0x20000,
               SHCNE_UPDATEIMAGE = 0x8000, SHCNE_ALLEVENTS = 0x7FFFFFFF;
constexpr int SHCNRF_InterruptLevel = 0x1, SHCNRF_ShellLevel = 0x2;
struct SHChangeNotifyEntry {
  PCIDLIST_ABSOLUTE pidl;
  BOOL fRecursive;
};
// Watches the folders of the entries: after a change the window gets wMsg with wParam pointing to
// two absolute lists (valid during the call) and lParam the event. Changes of one registration that
// come within 200 ms (the window layer's timer clock) reach the window as one message. A recursive
// entry also watches its subfolders one level down, at most 512 folders. Answers 0 on failure.
ULONG SHChangeNotifyRegister(HWND hwnd, int fSources, LONG fEvents, UINT wMsg, int cEntries,
                             const SHChangeNotifyEntry* pshcne);
BOOL SHChangeNotifyDeregister(ULONG ulID);
// How many file-system events the reader has taken in so far (lets tests wait for a burst).
ULONG ShellChangeEventsSeen();

// ---- dragged items -----------------------------------------------------------------------------
// GetUIObjectOf answers IID_IDataObject for items of a folder: CF_HDROP carries their paths (only
// when every item is in the file system) and the format of this name their lists as a CIDA.
// IID_IDropTarget (GetUIObjectOf of one folder item, or CreateViewObject of a folder) answers the
// target of a file-system folder that takes dropped paths: no modifier takes the effect offered on
// entering, Ctrl copies, Shift moves, Ctrl+Shift or Alt links. A name that exists is replaced only
// when the user agrees, and a folder never; nothing is taken onto the folder it is in, onto itself
// or into its own subfolders, or into a folder that cannot be written.
constexpr const char* CFSTR_SHELLIDLIST = "Shell IDList Array";
struct CIDA {
  UINT cidl;        // the items; aoffset[0] is the folder's absolute list, aoffset[1..cidl] the items'
  UINT aoffset[1];  // offsets of the lists from the start of the block
};
CLIPFORMAT ShellIdListFormat();

// ---- OLE set-up: nothing to do here, every call answers success ---------------------------------
HRESULT OleInitialize(void* pvReserved);
void OleUninitialize();
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
void CoUninitialize();
