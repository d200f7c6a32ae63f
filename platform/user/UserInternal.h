// Internal records of the window manager, shared by its source files only.
#pragma once

#include "Gdi.h"
#include "UserDisplay.h"
#include "WinUser.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

struct TWndClass {
  std::string Name;
  ATOM Atom = 0;
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  int ClsExtra = 0, WndExtra = 0;
  HINSTANCE Instance = nullptr;
  HICON Icon = nullptr, IconSm = nullptr;
  HCURSOR Cursor = nullptr;
  HBRUSH Background = nullptr;
  std::vector<BYTE> Extra;
};

struct TScrollState {
  int Min = 0, Max = 100;
  UINT Page = 0;
  int Pos = 0, TrackPos = 0;
  bool Shown = false;  // the bar is part of the frame (WS_HSCROLL/WS_VSCROLL)
  bool Tracking = false;
  UINT DisabledArrows = 0;
  bool DisabledForNoScroll = false;  // shown disabled for want of a range, not by EnableScrollBar
};

struct TQueue;

// A window fading in or out (AnimateWindow with AW_BLEND). The window shows the blend's alpha while
// it runs; its own layered state is kept here and given back at the end.
struct TWindowBlend {
  DWORD Start = 0, Time = 0;
  bool Hide = false;
  bool OwnLayered = false;
  BYTE OwnAlpha = 255;
  DWORD OwnFlags = 0;
  COLORREF OwnKey = 0;
};

// The latest video frame of a window; set from any thread.
struct TWindowFrame {
  std::mutex Lock;
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint64_t Serial = 0;
};

// The window object behind an HWND.
struct HWND__ {
  // A handle stays unused for a long while after its window is freed, as the system's handles do:
  // code that keeps a handle and asks IsWindow must not find another window behind it.
  static void* operator new(size_t Size);
  static void operator delete(void* Block) noexcept;
  std::shared_ptr<TWndClass> Class;
  std::shared_ptr<TQueue> Queue;
  DWORD ThreadId = 0;
  DWORD Style = 0, ExStyle = 0;
  WNDPROC Proc = nullptr;
  HINSTANCE Instance = nullptr;
  LONG_PTR Id = 0, UserData = 0;
  DWORD HelpId = 0;
  UINT DesktopType = 0;  // WDT_*
  std::vector<BYTE> Extra;
  std::string Text;
  HWND__* Parent = nullptr;  // the desktop for top-level windows
  HWND__* Owner = nullptr;
  std::vector<HWND__*> Children;  // z-order, topmost first
  RECT Window{};  // in the parent's client coordinates (screen for top-level windows)
  RECT Client{};  // same coordinates
  RECT Normal{};  // restored placement while minimized or maximized
  std::map<std::string, void*> Props;
  HICON IconSmall = nullptr, IconBig = nullptr;
  HFONT Font = nullptr;
  // life
  bool Created = false, Destroying = false, Dead = false;
  bool IsDesktop = false, IsMessageRoot = false;
  // painting
  HRGN Update = nullptr;  // client coordinates; null: nothing to paint in the client area
  bool UpdateFrame = false, Erase = false, InternalPaint = false, Painting = false, RedrawOff = false;
  uint32_t PaintsBegun = 0;  // BeginPaint calls: a WM_PAINT that made one has taken its update region
  HRGN WindowRgn = nullptr;  // window coordinates, owned
  BYTE Alpha = 255;
  DWORD LayeredFlags = 0;
  COLORREF ColorKey = 0;
  std::unique_ptr<TSurface> Surface;  // top-level windows: the composed pixels
  bool SurfaceDrawn = false;  // the surface was reachable by drawing (else it is blank)
  bool NcActive = false;
  RECT Dirty{};  // top-level: surface pixels changed since the last hand-over (empty: none)
  bool LayeredContent = false;  // pixels given by UpdateLayeredWindow, not painted
  bool PixelAlpha = false;  // that content carries its own alpha, premultiplied
  std::unique_ptr<TWindowBlend> Blend;  // while it fades in or out
  TScrollState HScroll, VScroll;
  std::shared_ptr<TWindowFrame> Frame;  // guarded by the handle lock
  HMENU SysMenu = nullptr;  // the window menu, made on first ask; owned
  HMENU Menu = nullptr;  // the menu bar of a top-level window; freed with it
  int MenuHot = -1;  // the bar's highlighted item while it is in use
};
using TWnd = HWND__;

struct TRawInput {
  enum Kind { Mouse, Key, Char, Toggle, Held } Type = Mouse;
  bool Alt = false, Ctrl = false, Shift = false;
  UINT Message = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN, ... for mouse input
  POINT Pt{};
  int Wheel = 0;
  UINT Vk = 0;
  bool Down = false;
  bool Repeat = false;
  std::string Text;
  DWORD Time = 0;
  WPARAM Keys = 0;  // MK_ flags at the time
};

struct TSentMessage {
  HWND Hwnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
  bool Done = false;
  bool Notify = false;  // nobody waits for it
};

struct TTimer {
  HWND Hwnd;
  UINT_PTR Id;
  UINT Elapse;
  TIMERPROC Proc;
  DWORD Due;
};



// Input turned into a message, waiting to be read.
struct TCookedInput {
  MSG Msg{};
  LRESULT Hit = HTCLIENT;
  UINT RawMessage = 0;  // the client mouse message it came from
  bool Mouse = false, Key = false;
  DWORD MouseData = 0;
  std::string Text;
};

// A thread's message queue. Posting and sending from other threads lock `Lock`; everything else is
// touched by the owning thread only.
struct TQueue {
  std::mutex Lock;
  std::condition_variable Cond;
  DWORD ThreadId = 0;
  std::deque<MSG> Posted;
  std::deque<std::shared_ptr<TSentMessage>> Sent;
  std::deque<TRawInput> Input;
  std::vector<HWND> Repaints;  // asked for from other threads
  bool Quit = false;
  int QuitCode = 0;
  uint64_t WakeSerial = 0;
  // owner thread only
  std::deque<TCookedInput> Cooked;
  std::vector<TTimer> Timers;
  std::vector<THook*> Hooks[16];
  DWORD LastTime = 0;
  POINT LastPos{};
  int InSend = 0;
};

struct TUserState {
  std::mutex HandleLock;
  std::unordered_set<const TWnd*> Live;
  std::vector<TWnd*> Zombies;
  int CallDepth = 0;
  std::mutex ClassLock;
  std::vector<std::shared_ptr<TWndClass>> Classes;
  ATOM NextAtom = 0xC000;
  std::mutex MsgNameLock;
  std::map<std::string, UINT> MessageNames;
  UINT NextMessage = 0xC000;
  TWnd Desktop, MessageRoot;
  HWND Active = nullptr, Focus = nullptr, Capture = nullptr, LastActive = nullptr;
  bool AppActive = false;
  // Set while the active window hears that the program itself is being left.
  bool Leaving = false;
  TDisplay* Display = nullptr;
  // The screens as the layer last read them, to tell what a change of the desktop changed.
  std::vector<TDisplayMonitor> KnownMonitors;
  std::shared_ptr<TQueue> InputQueue;  // the window thread's queue, fed by the display
  // input state
  std::mutex InputLock;
  POINT CursorPos{};
  BYTE AsyncKeys[256] = {};
  BYTE Keys[256] = {};
  UINT DoubleClickTime = 500;
  struct {
    HWND Hwnd = nullptr;
    UINT Msg = 0;
    DWORD Time = 0;
    POINT Pt{};
    bool Valid = false;
  } LastClick;
  TRACKMOUSEEVENT Track{};
  bool TrackHoverPending = false;
  DWORD TrackSince = 0;
  POINT TrackPt{};
  HWND MouseWindow = nullptr;  // window under the mouse at the last move
  HCURSOR Cursor = nullptr;
  int CursorShow = 0;
  std::string PendingKeyText;
  MSG PendingKeyMsg{};
  UINT MenuKeyAlone = 0;  // VK_MENU or VK_F10 while it is down with no other key or button since
  int LockUpdate = 0;
  HWND LockedWindow = nullptr;
  UINT_PTR NextTimerId = 1;
};

TUserState& UserState();
namespace user_system {
// The display's screens, the primary one first (a screen of its own without a display).
std::vector<TDisplayMonitor> Monitors();
// The system's small icon of a window that has none of its own: a little window, made once.
HICON DefaultSmallIcon();
}  // namespace user_system
std::shared_ptr<TQueue> CurrentQueue();
// The live window of a handle, or null.
TWnd* Wnd(HWND hwnd);
inline HWND H(TWnd* w) { return w; }
bool IsTopLevel(const TWnd* w);
TWnd* TopLevelOf(TWnd* w);
void WakeQueue(TQueue& q);
DWORD TickNow();
// Calls a window procedure with the call-window-procedure hooks around it.
LRESULT CallProcWithHooks(TWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool sentByThisThread);
LRESULT CallHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int idHook);
void PurgeWindowMessages(TWnd* w);
// Sends a message to every top-level window (hidden ones too); those of other threads get it through
// their queues without the caller waiting.
void NotifyTopLevelWindows(UINT msg, WPARAM wParam, LPARAM lParam);
void KillWindowTimers(TWnd* w);
// Lets go of the drop target registered on a window that ends.
void ForgetDropTarget(HWND w);
// Geometry helpers
POINT ClientOrigin(const TWnd* w);       // screen position of the client area's (0, 0)
POINT WindowOrigin(const TWnd* w);       // screen position of the window's (0, 0)
RECT ScreenWindowRect(const TWnd* w);
RECT ScreenClientRect(const TWnd* w);
LRESULT HitTestDefault(TWnd* w, POINT screen);
TWnd* HitWindow(POINT screen, LRESULT* hit, TWnd* after = nullptr);
// Focus and activation
void ActivateWindow(TWnd* w, WORD how);
void ActivateOtherWindow(TWnd* leaving);
// The shown, enabled window a disabled top-level window hands its activation to (the modal window
// it waits on), or null.
HWND ModalPopupOf(HWND top);
void WindowGoingAway(TWnd* w);
// Painting
void InvalidateWindowInternal(TWnd* w, HRGN clientRgn, const RECT* clientRect, UINT flags);
bool WindowNeedsPaint(const TWnd* w);
void SendNcCalcSize(TWnd* w, const RECT& newWindow, WINDOWPOS* pos, bool changed);
void FreePaintState(TWnd* w);
void InvalidateFrame(TWnd* w);
void FreeZombies();
void ComposeTopLevel(TWnd* top);
void PaintPendingInternal(TWnd* w, bool eraseOnly);
bool RectEmpty(const RECT& r);
RECT RectOffset(RECT r, int dx, int dy);
RECT RectIntersect(const RECT& a, const RECT& b);
bool PtIn(const RECT& r, POINT p);
// `keyboard`: the loop was started from the window menu; the arrows move (or pick the edge and size)
// and Enter ends it.
void DefaultMoveSizeLoop(TWnd* w, LRESULT hit, POINT start, bool keyboard = false);
// The window menu: its items follow the window's styles, their states its state (Menus.cpp).
void RefreshSystemMenu(TWnd* w);
void FreeSystemMenu(TWnd* w);
// Multiple-document windows (Mdi.cpp): the client class, and the caption a frame shows (its own
// text, joined by the maximized active child's).
bool RegisterMdiClientClass();
std::string MdiFrameCaption(TWnd* frame);
bool InInactiveMdiChild(TWnd* w);
// Opens the window menu at a screen point and posts the chosen command as WM_SYSCOMMAND.
void TrackSystemMenu(TWnd* w, POINT screen);
// The menu bar's band in window coordinates (empty when the window shows no bar).
RECT MenuBarRect(TWnd* w);
void PaintMenuBar(TWnd* w, HDC dc, const RECT& band);
// The bar item under a screen point, or -1.
int MenuBarItemAt(TWnd* w, POINT screen);
// Runs the menu bar: from the mouse on `item` (its sub-menu opens), from Alt or F10 alone (key 0:
// the first item is highlighted), or from Alt with a letter (`key`, its item opens).
void TrackMenuBar(TWnd* w, int item, bool mouse, UINT key);
void ScrollBarTrack(TWnd* w, int bar, POINT start);
void DefaultNcPaint(TWnd* w, HRGN rgn);
void DefaultNcCalcSize(TWnd* w, RECT* rect);
void ReleaseWindowDCs(TWnd* w);
void FlushPresents();
// Ends a fade at once and gives the window its own layered state back; `complete`: a fade-out hides
// the window as it would have at its end.
void EndWindowBlend(TWnd* w, bool complete);
// The alpha a running fade shows now, after the window's own layered state changed.
void ApplyWindowBlend(TWnd* w);
// Blinks the caret when due (run) and answers the time to its next blink.
DWORD CaretBlink(DWORD now, bool run);
