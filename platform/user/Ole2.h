// Drag and drop within the program: data objects, drop sources, drop targets registered on windows,
// and the modal loop that carries a drag from the source to the target under the mouse.
//
// The loop holds the capture while it runs: moving the mouse or pressing a modifier asks the
// target under the cursor for the effect it would take, Escape cancels and releasing the mouse
// buttons drops. Drags to or from other programs of the desktop are not carried.
#pragma once

#include "Persistence.h"
#include "WinUser.h"

struct POINTL {
  LONG x, y;
};

// ---- data objects -------------------------------------------------------------------------------
using CLIPFORMAT = WORD;
constexpr CLIPFORMAT CF_HDROP = 15;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0, TYMED_HGLOBAL = 1;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
// A block of data handed over by GetData; the receiver frees it with ReleaseStgMedium.
struct STGMEDIUM {
  DWORD tymed;
  void* hGlobal;  // allocated with GlobalAlloc
  IInterface* pUnkForRelease;
};

// What CF_HDROP carries: this header, then the paths, each ended by a zero, and one more zero.
struct DROPFILES {
  DWORD pFiles;  // offset of the first path from the start of the header
  POINT pt;
  BOOL fNC;
  BOOL fWide;  // always false: the paths are UTF-8 bytes
};

class IDataObject : public virtual IInterface {
public:
  virtual HRESULT GetData(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  // S_OK when GetData would answer the format.
  virtual HRESULT QueryGetData(const FORMATETC* pformatetc) = 0;
};

// A movable block of memory as the clipboard and data objects use it (fixed here: the handle is the
// address).
constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GHND = 0x42;
void* GlobalAlloc(UINT flags, size_t bytes);
void* GlobalFree(void* mem);
void* GlobalLock(void* mem);
BOOL GlobalUnlock(void* mem);
size_t GlobalSize(void* mem);
void ReleaseStgMedium(STGMEDIUM* pmedium);

// A format known by name: the same name gives the same number in the whole process.
UINT RegisterClipboardFormat(LPCSTR name);

// The paths a CF_HDROP block carries. iFile 0xFFFFFFFF answers the count; otherwise the length of
// path iFile, copied into lpszFile (cch bytes with the ending zero) when it is given.
using HDROP = void*;
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);

// ---- drop sources and targets -------------------------------------------------------------------
using DROPEFFECT = DWORD;
constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
                DROPEFFECT_SCROLL = 0x80000000u;
constexpr DWORD MK_ALT = 0x20;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100, DRAGDROP_S_CANCEL = 0x00040101,
                  DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u),
                  DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u),
                  DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

// The side that started the drag: it says whether the drag goes on and which cursor shows.
class IDropSource : public virtual IInterface {
public:
  // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to give up.
  virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS lets the loop show its cursor for the effect.
  virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;
};

// A window's side: the point is in screen coordinates, the effect holds the effects the source
// allows on the way in and the one the target would take on the way out.
class IDropTarget : public virtual IInterface {
public:
  virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

// The window (or, for a child without one, its nearest ancestor with one) takes drops through the
// target, which is kept referenced until RevokeDragDrop or the window's end.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
// Runs the drag: DRAGDROP_S_DROP with the effect the target took, or DRAGDROP_S_CANCEL with none.
// While it runs the targets are asked again every 50 ms of the clock, so they may scroll or open
// what the cursor rests on.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);
// The point of the drag in progress (for tests and feedback); false when no drag runs.
bool DragInProgress();
