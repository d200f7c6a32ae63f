/*
 * Draws a rectangle with handles over a bitmap in a child window and lets the mouse move or resize
 * it. The C entry points and the window procedure share the one TState that State returns. A
 * button press stores the edges taken and the starting rectangle; each move computes a new
 * rectangle from those, and a changed one is stored, repainted and sent to the listener. Listener,
 * message and background can be set before the window exists.
 */
#include "SelRect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace selrect {

constexpr const char* kClass = "SelRect.Window";
constexpr int kHandle = 6;  // side of a handle square
constexpr int kGrip = 4;    // distance from an edge that still takes it

// Which edges a drag moves; all four: the whole rectangle.
enum TEdge : unsigned { eNone = 0, eLeft = 1, eTop = 2, eRight = 4, eBottom = 8, eAll = 15 };

// Rect is in client pixels. DragFrom and DragStart have meaning only while Drag is not eNone.
// Background is owned here and released by DropBackground.
struct TState {
  HWND Window = nullptr;
  HWND Listener = nullptr;
  UINT Message = 0;
  RECT Rect{0, 0, 0, 0};
  HBITMAP Background = nullptr;
  unsigned Drag = eNone;
  POINT DragFrom{0, 0};
  RECT DragStart{0, 0, 0, 0};
};

TState& State() {
  static TState state;
  return state;
}

RECT Normalised(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

RECT ClientOf(HWND w) {
  RECT r{0, 0, 0, 0};
  GetClientRect(w, &r);
  return r;
}

// The edges under a point: a corner takes two, an edge one, the inside all four.
unsigned EdgesAt(const RECT& r, POINT p) {
  auto near = [](int a, int b) { return std::abs(a - b) <= kGrip; };
  bool inX = p.x >= r.left - kGrip && p.x <= r.right + kGrip;
  bool inY = p.y >= r.top - kGrip && p.y <= r.bottom + kGrip;
  if (!inX || !inY) return eNone;
  unsigned e = eNone;
  // Left is tried before right, so on a narrow rectangle left wins: with edges at 10 and 13, x =
  // 12 is near both and gives eLeft. Opposite edges are never set together by these tests.
  if (near(p.x, r.left)) e |= eLeft;
  else if (near(p.x, r.right)) e |= eRight;
  if (near(p.y, r.top)) e |= eTop;
  else if (near(p.y, r.bottom)) e |= eBottom;
  if (e != eNone) return e;
  return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom ? eAll : eNone;
}

LPCSTR CursorFor(unsigned edges) {
  switch (edges) {
    case eLeft | eTop:
    case eRight | eBottom: return IDC_SIZENWSE;
    case eRight | eTop:
    case eLeft | eBottom: return IDC_SIZENESW;
    case eLeft:
    case eRight: return IDC_SIZEWE;
    case eTop:
    case eBottom: return IDC_SIZENS;
    case eAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}

// The dragged rectangle for the mouse at `p`, kept inside the window; a resized edge stops one
// pixel before the opposite one.
RECT Dragged(const TState& s, POINT p, const RECT& bounds) {
  // The offset runs from the press, not from the last move, so after the mouse overshoots a limit
  // the rectangle stays put until the mouse comes back within it.
  int dx = p.x - s.DragFrom.x, dy = p.y - s.DragFrom.y;
  RECT r = s.DragStart;
  if (s.Drag == eAll) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // std::clamp needs an upper limit no lower than its lower one; std::max ensures that when the
    // rectangle is wider than the window. In a window 200 wide, a rectangle from 50 to 150 moved
    // by 80 gets left = 100, not 130, and keeps its width.
    int left = std::clamp(static_cast<int>(r.left) + dx, static_cast<int>(bounds.left),
                          std::max(static_cast<int>(bounds.left), static_cast<int>(bounds.right) - w));
    int top = std::clamp(static_cast<int>(r.top) + dy, static_cast<int>(bounds.top),
                         std::max(static_cast<int>(bounds.top), static_cast<int>(bounds.bottom) - h));
    return RECT{left, top, left + w, top + h};
  }
  if (s.Drag & eLeft) r.left = std::clamp(static_cast<int>(r.left) + dx, static_cast<int>(bounds.left), static_cast<int>(r.right) - 1);
  if (s.Drag & eRight) r.right = std::clamp(static_cast<int>(r.right) + dx, static_cast<int>(r.left) + 1, static_cast<int>(bounds.right));
  if (s.Drag & eTop) r.top = std::clamp(static_cast<int>(r.top) + dy, static_cast<int>(bounds.top), static_cast<int>(r.bottom) - 1);
  if (s.Drag & eBottom) r.bottom = std::clamp(static_cast<int>(r.bottom) + dy, static_cast<int>(r.top) + 1, static_cast<int>(bounds.bottom));
  return r;
}

// SendMessage returns only after the listener has handled the message, so the array can live on
// the stack. A null listener or message 0 turns reporting off.
void Report(const TState& s) {
  if (!s.Listener || !s.Message) return;
  int32_t edges[4] = {s.Rect.left, s.Rect.top, s.Rect.right, s.Rect.bottom};
  SendMessage(s.Listener, s.Message, reinterpret_cast<WPARAM>(edges), 0);
}

void Paint(HWND w, const TState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT client = ClientOf(w);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(dc, &client, black);
  if (s.Background) {
    BITMAP bm{};
    GetObject(s.Background, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s.Background);
    BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the device context, because DropBackground could not delete it while
    // it is selected.
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  // The frame in white with a dark line inside, so it shows on light and dark pictures alike.
  const RECT& r = s.Rect;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH dark = CreateSolidBrush(RGB(32, 32, 32));
  RECT outer = r, inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FrameRect(dc, &outer, white);
  if (inner.right > inner.left && inner.bottom > inner.top) FrameRect(dc, &inner, dark);
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  // Each handle is centred on its point: for a rectangle from 0 to 100 across, the top middle box
  // spans 47 to 53.
  const POINT handles[8] = {{r.left, r.top},  {midX, r.top},     {r.right, r.top},  {r.right, midY},
                            {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
  for (POINT h : handles) {
    RECT box{h.x - kHandle / 2, h.y - kHandle / 2, h.x + kHandle / 2, h.y + kHandle / 2};
    FillRect(dc, &box, white);
    FrameRect(dc, &box, dark);
  }
  DeleteObject(white);
  DeleteObject(dark);
  EndPaint(w, &ps);
}

LRESULT WindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  TState& s = State();
  switch (msg) {
    case WM_PAINT: Paint(w, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: {
      if (LOWORD(lParam) != HTCLIENT) break;
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(w, &p);
      SetCursor(LoadCursor(nullptr, CursorFor(s.Drag != eNone ? s.Drag : EdgesAt(s.Rect, p))));
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      s.Drag = EdgesAt(s.Rect, p);
      if (s.Drag == eNone) return 0;
      s.DragFrom = p;
      s.DragStart = s.Rect;
      // Capture keeps the moves coming when the pointer leaves the window; positions can then be
      // negative, and Dragged limits the result.
      SetCapture(w);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (s.Drag == eNone) return 0;
      RECT next = Dragged(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, ClientOf(w));
      // A drag held against a limit gives the same rectangle again, which needs neither a repaint
      // nor a message.
      if (std::memcmp(&next, &s.Rect, sizeof next) == 0) return 0;
      s.Rect = next;
      InvalidateRect(w, nullptr, FALSE);
      Report(s);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s.Drag != eNone) {
        // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED back into this procedure
        // before it returns.
        s.Drag = eNone;
        ReleaseCapture();
      }
      return 0;
    // Losing the capture to another window ends the drag, with the rectangle left where it is.
    case WM_CAPTURECHANGED: s.Drag = eNone; return 0;
    case WM_DESTROY:
      // Covers a window destroyed along with its parent; SCDestroySelrectWnd has already cleared
      // the field.
      if (s.Window == w) s.Window = nullptr;
      s.Drag = eNone;
      return 0;
    default: break;
  }
  return DefWindowProc(w, msg, wParam, lParam);
}

void RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEX existing{};
  if (GetClassInfoEx(instance, kClass, &existing)) return;
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassEx(&wc);
}

void DropBackground(TState& s) {
  if (s.Background) DeleteObject(s.Background);
  s.Background = nullptr;
}

}  // namespace selrect

using namespace selrect;

int SCCreateSelrectWnd(HWND parent, HINSTANCE instance, int x, int y, int width, int height) {
  // The old window goes before the arguments are checked, so a refused call still leaves none.
  SCDestroySelrectWnd();
  if (!parent || !IsWindow(parent) || width <= 0 || height <= 0) return 0;
  RegisterWindowClass(instance);
  TState& s = State();
  s.Window = CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width, height, parent,
                            nullptr, instance, nullptr);
  s.Rect = RECT{0, 0, width, height};
  return s.Window ? 1 : 0;
}

int SCSetMSGWnd(HWND window) {
  State().Listener = window;
  return 1;
}

int SCSetMSGRectID(UINT message) {
  State().Message = message;
  return 1;
}

int SCSetRect(int left, int top, int right, int bottom) {
  TState& s = State();
  s.Rect = Normalised(left, top, right, bottom);
  if (s.Window) InvalidateRect(s.Window, nullptr, FALSE);
  return 1;
}

// The old bitmap is dropped before the path is looked at, so a null or empty path clears the
// background and returns 0.
int SCDrawBackGround(const char* path) {
  TState& s = State();
  DropBackground(s);
  if (path && *path)
    s.Background = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (s.Window) InvalidateRect(s.Window, nullptr, FALSE);
  return s.Background ? 1 : 0;
}

int SCDestroySelrectWnd() {
  TState& s = State();
  if (!s.Window) return 0;
  HWND w = s.Window;
  // Cleared before DestroyWindow, so the WM_DESTROY handler finds nothing to reset. The bitmap
  // goes last, once no paint can need it.
  s.Window = nullptr;
  DestroyWindow(w);
  DropBackground(s);
  return 1;
}

void* SelRectProcAddress(const char* name) {
  struct TExport {
    const char* Name;
    void* Address;
  };
// Takes name and address from the same token, so an entry cannot pair a name with another
// function's address.
#define VC_SELRECT_EXPORT(name) {#name, reinterpret_cast<void*>(&name)}
  static const TExport exports[] = {
      VC_SELRECT_EXPORT(SCCreateSelrectWnd), VC_SELRECT_EXPORT(SCSetMSGWnd),       VC_SELRECT_EXPORT(SCSetMSGRectID),
      VC_SELRECT_EXPORT(SCSetRect),          VC_SELRECT_EXPORT(SCDrawBackGround), VC_SELRECT_EXPORT(SCDestroySelrectWnd),
  };
#undef VC_SELRECT_EXPORT
  if (!name) return nullptr;
  for (const TExport& e : exports)
    if (std::strcmp(e.Name, name) == 0) return e.Address;
  return nullptr;
}

HWND SelRectWindow() { return State().Window; }
RECT SelRectRect() { return State().Rect; }
