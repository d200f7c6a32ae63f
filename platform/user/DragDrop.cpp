// Drag and drop within the program: the registered drop targets, memory blocks of data objects and
// the modal drag loop.
#include "Ole2.h"
#include "UserInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The targets by window; only the window thread touches them.
std::map<HWND, IDropTarget*>& Targets() {
  // Allocated on first use and not destroyed at exit, so a revoke that runs that late still finds
  // a valid map. An entry owns one reference on its target, taken by RegisterDragDrop and given
  // back by ForgetDropTarget.
  static auto* m = new std::map<HWND, IDropTarget*>;
  return *m;
}

// Cleared before the drop is delivered, so a Drop handler may start a drag of its own.
bool gDragging = false;

constexpr const char* kTrackerClass = "OleDragTracker";
constexpr UINT_PTR kTickTimer = 1;
// Ticks make the loop ask source and target again while the mouse rests, so a target can keep
// scrolling under a still cursor.
constexpr UINT kTickMs = 50;

void RegisterTrackerClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = kTrackerClass;
  done = RegisterClass(&wc) != 0;
}

// The window under the point that takes drops, with its target: the nearest registered one from
// the window under the cursor up to its top-level window.
HWND TargetWindowAt(POINT pt, IDropTarget** target) {
  *target = nullptr;
  auto& targets = Targets();
  for (HWND w = WindowFromPoint(pt); w; w = GetParent(w)) {
    auto it = targets.find(w);
    if (it != targets.end()) {
      *target = it->second;
      return w;
    }
    // Stops after a window without WS_CHILD, because GetParent answers the owner of a popup and a
    // drop on a dialog would reach the window behind it.
    if (!(GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

// The drag's cursors, drawn here (X black, o white): the arrow with a box for a move, a box with a
// plus for a copy and a box with a bent arrow for a link, and a barred circle where nothing takes
// the drop.
enum TDragCursor { dcNone, dcMove, dcCopy, dcLink, dcCount };

HCURSOR MakeDragCursor(TDragCursor kind) {
  constexpr int size = 32;
  std::vector<std::string> art(size, std::string(size, ' '));
  auto put = [&](int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < size && y < size) art[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
  };
  int hot = 0;
  if (kind == dcNone) {
    // a black ring with a bar across, outlined in white, centred on the hot spot
    hot = 11;
    for (int y = 0; y <= 22; ++y)
      for (int x = 0; x <= 22; ++x) {
        int dx = x - hot, dy = y - hot;
        double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        // 0 or 1 is the black bar, 2 its white edge. At x 14, y 13: dx 3, dy 2, r about 3.6, bar
        // 1, so the pixel is black.
        int bar = std::abs(dx - dy);
        if (r > 10.5 && r <= 11.5) put(x, y, 'o');
        else if (r > 7.0 && r <= 10.5) put(x, y, 'X');
        else if (r > 6.0 && r <= 7.0) put(x, y, bar <= 1 ? 'X' : 'o');
        else if (r <= 6.0 && bar <= 1) put(x, y, 'X');
        else if (r <= 6.0 && bar == 2) put(x, y, 'o');
      }
  } else {
    static const char* const arrow[] = {"X",          "XX",          "XoX",        "XooX",      "XoooX",
                                        "XooooX",     "XoooooX",     "XooooooX",   "XoooooooX", "XooooooooX",
                                        "XoooooooooX", "XooooooXXXXX", "XoooXooX", "XooX XooX", "XoX  XooX",
                                        "XX    XooX", "X     XooX",  "       XooX", "       XX"};
    for (int y = 0; y < 19; ++y)
      for (int x = 0; arrow[y][x]; ++x)
        if (arrow[y][x] != ' ') put(x, y, arrow[y][x]);
    // the box below the arrow
    const int bx = 10, by = 19, bw = 13, bh = 11;
    for (int y = by; y < by + bh; ++y)
      for (int x = bx; x < bx + bw; ++x)
        put(x, y, y == by || y == by + bh - 1 || x == bx || x == bx + bw - 1 ? 'X' : 'o');
    const int cx = bx + bw / 2, cy = by + bh / 2;
    if (kind == dcCopy)
      for (int k = -3; k <= 3; ++k) {
        put(cx + k, cy, 'X');
        put(cx, cy + k, 'X');
      }
    if (kind == dcLink) {
      // an arrow bending up and to the right
      for (int k = 0; k < 4; ++k) put(cx - 3, cy + 2 - k, 'X');
      for (int k = 0; k < 6; ++k) put(cx - 3 + k, cy - 2, 'X');
      for (int k = 1; k <= 2; ++k) {
        put(cx + 2 - k, cy - 2 - k, 'X');
        put(cx + 2 - k, cy - 2 + k, 'X');
      }
    }
  }
  // A set mask bit keeps the screen, a cleared one shows the colour. Rows take 4 bytes, leftmost
  // pixel in the top bit: x 10 of row 1 clears bit 0x20 of byte 4 + 1.
  std::vector<BYTE> mask(size / 8 * size, 0xFF);
  std::vector<uint32_t> color(size * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      char c = art[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (c == ' ') continue;
      mask[static_cast<size_t>(y * size / 8 + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
      color[static_cast<size_t>(y * size + x)] = c == 'o' ? 0xFFFFFFFFu : 0xFF000000u;
    }
  HBITMAP m = CreateBitmap(size, size, 1, 1, mask.data());
  HBITMAP c = CreateBitmap(size, size, 1, 32, color.data());
  ICONINFO ii{FALSE, static_cast<DWORD>(hot), static_cast<DWORD>(hot), m, c};
  HCURSOR h = CreateIconIndirect(&ii);
  DeleteObject(m);
  DeleteObject(c);
  return h;
}

// Each cursor is made on first use and kept; a failed one is tried again. Of several effects move
// wins over copy and copy over link, and scroll bits alone give the barred circle.
HCURSOR DragCursor(DWORD effect) {
  static HCURSOR* cursors = new HCURSOR[dcCount]{};
  TDragCursor kind = (effect & DROPEFFECT_MOVE)   ? dcMove
                     : (effect & DROPEFFECT_COPY) ? dcCopy
                     : (effect & DROPEFFECT_LINK) ? dcLink
                                                  : dcNone;
  if (!cursors[kind]) cursors[kind] = MakeDragCursor(kind);
  return cursors[kind];
}

DWORD KeyState() {
  DWORD keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
  return keys;
}

struct TDrag {
  // Data and Source are borrowed: DoDragDrop holds a reference on both for longer than this struct
  // lives.
  IDataObject* Data = nullptr;
  IDropSource* Source = nullptr;
  DWORD Ok = 0;
  HWND TargetWnd = nullptr;   // the registered window the cursor is over
  TIntfPtr<IDropTarget> Target;  // its target, while it takes part (its DragEnter succeeded)
  DWORD Effect = DROPEFFECT_NONE;
  POINT Pt{};
  DWORD Keys = 0;
};

void Leave(TDrag& d) {
  // Only a target whose DragEnter succeeded is here, so a DragLeave pairs with a successful enter.
  if (d.Target) d.Target->DragLeave();
  d.Target.Reset();
  d.TargetWnd = nullptr;
}

// Asks the target under the point what it would take, entering and leaving targets on the way.
void Over(TDrag& d, POINT pt, DWORD keys) {
  d.Pt = pt;
  d.Keys = keys;
  IDropTarget* found = nullptr;
  HWND w = TargetWindowAt(pt, &found);
  DWORD effect = d.Ok;
  POINTL p{pt.x, pt.y};
  if (w != d.TargetWnd) {
    Leave(d);
    // Recorded even when DragEnter fails, so a refusing target is not asked again until the cursor
    // has left its window.
    d.TargetWnd = w;
    if (found) {
      // Holds the target through its own DragEnter, where it may revoke its registration and drop
      // the map's reference.
      TIntfPtr<IDropTarget> keep(found);
      if (SUCCEEDED(found->DragEnter(d.Data, keys, p, &effect))) d.Target = keep;
    }
    if (!d.Target) effect = DROPEFFECT_NONE;
  } else if (d.Target) {
    if (FAILED(d.Target->DragOver(keys, p, &effect))) effect = DROPEFFECT_NONE;
  } else {
    effect = DROPEFFECT_NONE;
  }
  // A target cannot widen what the source allows: with Ok at copy alone, an answer of move becomes
  // none. The scroll bit passes through.
  d.Effect = effect & (d.Ok | DROPEFFECT_SCROLL);
  if (d.Source->GiveFeedback(d.Effect) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(DragCursor(d.Effect));
}

}  // namespace

void ForgetDropTarget(HWND w) {
  auto& targets = Targets();
  auto it = targets.find(w);
  if (it == targets.end()) return;
  IDropTarget* t = it->second;
  // Erased before the release, since _Release may run code that comes back to the map.
  targets.erase(it);
  t->_Release();
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto& targets = Targets();
  if (targets.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  pDropTarget->_AddRef();
  targets[hwnd] = pDropTarget;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  if (!Targets().count(hwnd)) return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  ForgetDropTarget(hwnd);
  return S_OK;
}

bool DragInProgress() { return gDragging; }

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  if (gDragging) return static_cast<HRESULT>(0x8000FFFFu);  // one drag at a time
  RegisterTrackerClass();
  // This zero-size window is not shown; it holds the capture, so mouse messages reach the loop
  // wherever the cursor is, and owns the timer.
  HWND tracker = CreateWindowEx(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!tracker) return E_OUTOFMEMORY;
  TIntfPtr<IDataObject> keepData(pDataObj);
  TIntfPtr<IDropSource> keepSource(pDropSource);
  gDragging = true;
  SetCapture(tracker);
  SetTimer(tracker, kTickTimer, kTickMs, nullptr);
  TDrag d;
  d.Data = pDataObj;
  d.Source = pDropSource;
  d.Ok = dwOKEffects;
  POINT start{};
  GetCursorPos(&start);
  Over(d, start, KeyState());
  bool escape = false;
  HRESULT result = S_OK;
  while (result == S_OK) {
    MSG m;
    if (!GetModalMessage(&m)) {
      result = DRAGDROP_S_CANCEL;
      break;
    }
    bool mouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    bool tick = m.message == WM_TIMER && m.hwnd == tracker && m.wParam == kTickTimer;
    if (!mouse && !key && !tick) {
      // Other messages are dispatched so that windows go on painting. Mouse and key messages end
      // in this loop, and no window gets them during the drag.
      DispatchMessage(&m);
      continue;
    }
    if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE) escape = true;
    DWORD keys = KeyState();
    // Losing the capture to another window cancels the drag without asking the source.
    HRESULT go = GetCapture() == tracker ? pDropSource->QueryContinueDrag(escape, keys) : DRAGDROP_S_CANCEL;
    if (go == DRAGDROP_S_DROP) {
      // the target sees the modifiers of the moment it is dropped on
      POINT pt = mouse ? m.pt : d.Pt;
      constexpr DWORD kModifiers = MK_SHIFT | MK_CONTROL | MK_ALT;
      // Buttons are left out of the comparison, because the released button differs on an ordinary
      // drop and would cause a needless DragOver.
      if (pt.x != d.Pt.x || pt.y != d.Pt.y || (keys & kModifiers) != (d.Keys & kModifiers)) Over(d, pt, keys);
      d.Keys = keys;
      result = DRAGDROP_S_DROP;
      break;
    }
    if (go != S_OK) {
      result = DRAGDROP_S_CANCEL;
      break;
    }
    Over(d, mouse ? m.pt : d.Pt, keys);
  }
  KillTimer(tracker, kTickTimer);
  if (GetCapture() == tracker) ReleaseCapture();
  // the target may ask questions in its own loops, so the drag's window is gone first
  DestroyWindow(tracker);
  gDragging = false;
  if (result == DRAGDROP_S_DROP && d.Target && (d.Effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK))) {
    TIntfPtr<IDropTarget> target = d.Target;
    d.Target.Reset();
    // The allowed effects go in and the chosen one comes out; a failure counts as none. No
    // DragLeave follows a Drop.
    DWORD effect = dwOKEffects;
    if (FAILED(target->Drop(pDataObj, d.Keys, POINTL{d.Pt.x, d.Pt.y}, &effect))) effect = DROPEFFECT_NONE;
    *pdwEffect = effect & dwOKEffects;
  } else {
    // A drop on nothing, or on a target that offered no effect, ends as a cancel, and a target
    // that had entered still hears DragLeave.
    Leave(d);
    result = DRAGDROP_S_CANCEL;
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return result;
}

// ---- memory blocks and formats ------------------------------------------------------------------

namespace {
struct TBlockHead {
  // The header sits just before the pointer handed out. With an 8-byte size_t the Pad makes it 16
  // bytes, so the data keeps malloc's alignment.
  size_t Size;
  size_t Pad;
};
}  // namespace

void* GlobalAlloc(UINT flags, size_t bytes) {
  auto* head = static_cast<TBlockHead*>((flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(TBlockHead) + bytes)
                                                                 : std::malloc(sizeof(TBlockHead) + bytes));
  if (!head) return nullptr;
  head->Size = bytes;
  return head + 1;
}

void* GlobalFree(void* mem) {
  if (mem) std::free(static_cast<TBlockHead*>(mem) - 1);
  return nullptr;
}

// A handle is the data pointer itself, so locking moves nothing and keeps no count.
void* GlobalLock(void* mem) { return mem; }
BOOL GlobalUnlock(void*) { return TRUE; }
size_t GlobalSize(void* mem) { return mem ? (static_cast<TBlockHead*>(mem) - 1)->Size : 0; }

void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
  if (pmedium->pUnkForRelease) {
    // With an owner object given, the block is the owner's to free; freeing it here too would free
    // it twice.
    pmedium->pUnkForRelease->_Release();
  } else if (pmedium->tymed == TYMED_HGLOBAL) {
    GlobalFree(pmedium->hGlobal);
  }
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
  pmedium->tymed = TYMED_NULL;
}

UINT RegisterClipboardFormat(LPCSTR name) { return RegisterWindowMessage(name); }

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  if (!hDrop) return 0;
  size_t size = GlobalSize(hDrop);
  auto* base = static_cast<const char*>(hDrop);
  auto* head = static_cast<const DROPFILES*>(hDrop);
  // The list has to start after the header and inside the block; anything else, a block too short
  // included, counts as no files.
  if (size < sizeof(DROPFILES) || head->pFiles < sizeof(DROPFILES) || head->pFiles >= size) return 0;
  const char* p = base + head->pFiles;
  const char* end = base + size;
  UINT index = 0;
  while (p < end && *p) {
    size_t len = strnlen(p, static_cast<size_t>(end - p));
    if (p + len >= end) break;  // no ending zero: not a path
    if (index == iFile) {
      if (lpszFile && cch > 0) {
        // A short buffer gets a cut, still terminated path, while the return is the full length:
        // "C:\a.txt" with cch 4 copies "C:\" and answers 8.
        size_t n = std::min<size_t>(len, cch - 1);
        std::memcpy(lpszFile, p, n);
        lpszFile[n] = 0;
      }
      return static_cast<UINT>(len);
    }
    ++index;
    p += len + 1;
  }
  // 0xFFFFFFFF matches no path, so the loop runs through and index is the count; another index
  // past the end answers 0.
  return iFile == 0xFFFFFFFFu ? index : 0;
}
