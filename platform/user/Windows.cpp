// Window classes, creation and destruction, the window tree, styles, geometry and positioning.
#include "UserInternal.h"

#include "Nls.h"
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <strings.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <thread>

namespace {

// Freed window blocks wait here before the allocator may hand them out again.
constexpr size_t kHandleQuarantine = 4096;

// Blocks is first in, first out: with 4096 blocks waiting, the next delete releases the one that
// has waited longest. A window's handle is its address, so the delay keeps a new window from soon
// getting the address of a dead one, which would make Wnd() accept a stale handle again. Lock
// guards the deque.
struct THandleQuarantine {
  std::mutex Lock;
  std::deque<void*> Blocks;
};

THandleQuarantine& Quarantine() {
  static auto* q = new THandleQuarantine;  // outlives windows freed at exit
  return *q;
}

}  // namespace

// Plain allocation; it is here to pair with the delete below, which holds blocks back.
void* HWND__::operator new(size_t Size) { return ::operator new(Size); }

// The destructor has run by now, so what is queued is raw memory. Nothing may read a window
// through a block in the quarantine.
void HWND__::operator delete(void* Block) noexcept {
  if (!Block) return;
  void* oldest = nullptr;
  {
    THandleQuarantine& q = Quarantine();
    std::lock_guard<std::mutex> g(q.Lock);
    q.Blocks.push_back(Block);
    if (q.Blocks.size() > kHandleQuarantine) {
      // The block leaves the queue under the lock but goes back to the allocator after it. As long
      // as the quarantine is not over its limit, oldest stays null and the final delete does
      // nothing.
      oldest = q.Blocks.front();
      q.Blocks.pop_front();
    }
  }
  ::operator delete(oldest);
}

namespace user_windows {

// Gives a name the form in which classes are compared: "Button" and "BUTTON" both become "BUTTON",
// and an integer atom becomes "#" with its number. The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string ClassKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string s = name ? name : "";
  for (auto& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// Atoms are matched by number, names by ClassKey. The returned shared_ptr keeps the class usable
// after ClassLock is let go, even if UnregisterClass takes it off the list meanwhile.
std::shared_ptr<TWndClass> FindClass(LPCSTR name) {
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.ClassLock);
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : u.Classes)
      if (c->Atom == atom) return c;
    return nullptr;
  }
  std::string key = ClassKey(name);
  for (auto& c : u.Classes)
    if (ClassKey(c->Name.c_str()) == key) return c;
  return nullptr;
}

// The classes the window manager has of its own, registered on first use.
std::shared_ptr<TWndClass> FindOrMakeClass(LPCSTR name) {
  // FindClass has released ClassLock when it returns, so a registration that needs the lock can
  // run between the two lookups. An atom does not trigger the registration, as it can only name a
  // class that already has one.
  auto c = FindClass(name);
  if (!c && !IS_INTRESOURCE(name) && ClassKey(name) == "MDICLIENT" && RegisterMdiClientClass()) c = FindClass(name);
  return c;
}

// Copies the set under the lock so that callers can destroy windows while they walk the result.
// The desktop is in the list, the message root is not. An entry may die during the walk: check it
// with Wnd() before reading it once any message has been sent.
std::vector<TWnd*> LiveSnapshot() {
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.HandleLock);
  std::vector<TWnd*> out;
  for (auto* w : u.Live) out.push_back(const_cast<TWnd*>(w));
  return out;
}

// The desktop's list is read by other threads (broadcast posts): changed under the handle lock.
struct TTreeGuard {
  // Takes HandleLock for the desktop's list and nothing for other parents. The mutex is not
  // recursive, so Wnd() and LiveSnapshot(), which lock it too, must not be called while a guard on
  // the desktop is alive.
  explicit TTreeGuard(TWnd* parent) : FLock(parent && parent->IsDesktop ? &UserState().HandleLock : nullptr) {
    if (FLock) FLock->lock();
  }
  ~TTreeGuard() {
    if (FLock) FLock->unlock();
  }
  std::mutex* FLock;
};

// Takes w out of its parent's list but leaves w->Parent as it was, so IsTopLevel still gives the
// old answer afterwards. SetParent sets the new parent itself. A window that is not in the list is
// no error.
void Unlink(TWnd* w) {
  if (!w->Parent) return;
  TTreeGuard g(w->Parent);
  auto& v = w->Parent->Children;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

bool IsTopmost(const TWnd* w) { return (w->ExStyle & WS_EX_TOPMOST) != 0; }

// Places w among its siblings: after `after` (a sibling), at the top or at the bottom, keeping the
// top-most band of top-level windows above the others.
void LinkZ(TWnd* w, HWND after) {
  // Children is the z-order: index 0 is the top, the end is the bottom. Parent must already be
  // set.
  TWnd* p = w->Parent;
  TTreeGuard g(p);
  auto& v = p->Children;
  // w comes out first, so that the band limits and the position of the sibling are counted without
  // it.
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
  bool desktop = p->IsDesktop;
  // For a list T1 T2 A B with T1 and T2 top-most, an ordinary window may go from 2 to 4 and a
  // top-most one from 0 to 2. Children of other parents have no bands and may go anywhere.
  auto bandBegin = [&]() -> size_t {
    if (!desktop || IsTopmost(w)) return 0;
    size_t i = 0;
    while (i < v.size() && IsTopmost(v[i])) ++i;
    return i;
  };
  auto bandEnd = [&]() -> size_t {
    if (!desktop || !IsTopmost(w)) return v.size();
    size_t i = 0;
    while (i < v.size() && IsTopmost(v[i])) ++i;
    return i;
  };
  size_t pos;
  // The top-most values choose no band here. The band comes from WS_EX_TOPMOST in w, so a caller
  // must change that bit before calling, as SetWindowPosInternal does.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = bandBegin();
  } else if (after == HWND_BOTTOM) {
    pos = bandEnd();
  } else {
    // The place is directly below the sibling, held inside w's band: an ordinary window put after
    // T1 in T1 T2 A B gets 1, which is clamped to 2. A sibling that is not in the list counts as
    // the top of the band.
    auto it = std::find(v.begin(), v.end(), static_cast<TWnd*>(after));
    pos = it == v.end() ? bandBegin() : static_cast<size_t>(it - v.begin()) + 1;
    pos = std::clamp(pos, bandBegin(), bandEnd());
  }
  v.insert(v.begin() + static_cast<ptrdiff_t>(pos), w);
}

// Owned windows stay above their owner.
void RaiseOwned(TWnd* owner) {
  if (!owner->Parent || !owner->Parent->IsDesktop) return;
  std::vector<TWnd*> owned;
  for (auto* c : owner->Parent->Children)
    if (c->Owner == owner) owned.push_back(c);
  // keep their relative order: insert bottom-most first
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    TWnd* c = *it;
    auto& v = owner->Parent->Children;
    // Both positions are looked up again on each round, since the insertion and the recursion of
    // the round before may have shifted them.
    size_t ownerPos = static_cast<size_t>(std::find(v.begin(), v.end(), owner) - v.begin());
    size_t cPos = static_cast<size_t>(std::find(v.begin(), v.end(), c) - v.begin());
    // A smaller index is higher up, so a window already above its owner is left alone. The lock is
    // taken just around the change and released before the recursion, which takes it again.
    if (cPos > ownerPos) {
      TTreeGuard g(owner->Parent);
      v.erase(v.begin() + static_cast<ptrdiff_t>(cPos));
      v.insert(v.begin() + static_cast<ptrdiff_t>(ownerPos), c);
    }
    // An owned window can own others, and those must come along above it.
    RaiseOwned(c);
  }
}

// Fills in the system's defaults and lets the window's procedure change them. The procedure may
// also destroy the window, so callers check Wnd() before they go on with w.
void GetMinMax(TWnd* w, MINMAXINFO* mmi) {
  std::memset(mmi, 0, sizeof(*mmi));
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  mmi->ptMaxSize = {work.right - work.left, work.bottom - work.top};
  mmi->ptMaxPosition = {work.left, work.top};
  mmi->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
}

// Climbs from parent to parent, so a grandparent hears of the event too. It ends at the desktop,
// the message root, a dead window, or an ancestor that is no child or has WS_EX_NOPARENTNOTIFY.
// The id and handle sent are those of w at each level, the id cut to 16 bits.
void ParentNotify(TWnd* w, WORD event) {
  if (!(w->Style & WS_CHILD) || (w->ExStyle & WS_EX_NOPARENTNOTIFY)) return;
  TWnd* c = w;
  while ((c->Style & WS_CHILD) && !(c->ExStyle & WS_EX_NOPARENTNOTIFY)) {
    TWnd* p = c->Parent;
    if (!p || p->IsDesktop || p->IsMessageRoot || !Wnd(p)) break;
    SendMessage(p, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(w->Id)), reinterpret_cast<LPARAM>(H(w)));
    c = p;
  }
}

// Both messages speak of the client area: its size, then its position in the parent's client area.
// WS_MINIMIZE is tested first and wins should both state bits be set.
void SendSizeMove(TWnd* w) {
  WPARAM type = (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessage(w, WM_SIZE, type,
              MAKELPARAM(w->Client.right - w->Client.left, w->Client.bottom - w->Client.top));
  SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->Client.left, w->Client.top));
}

void DestroyTree(TWnd* w);
// WM_DESTROY goes to a parent before its children, while FreeWindow sends WM_NCDESTROY to the
// children first. Destroying is set before the message, so a handler that calls DestroyWindow on
// the same window gets TRUE at once instead of starting over.
void SendDestroy(TWnd* w) {
  w->Destroying = true;
  SendMessage(w, WM_DESTROY, 0, 0);
  // A copy, because a handler may destroy siblings and so change Children during the loop; the
  // ones already gone are passed over by the Wnd() test.
  std::vector<TWnd*> kids = w->Children;
  for (auto* c : kids)
    if (Wnd(c)) SendDestroy(c);
}

// Ends a window for good, children first. After WM_NCDESTROY nothing may reach its procedure any
// more, so the pointers, timers, messages and drawing state that refer to it are cleared before
// the handle goes invalid.
void FreeWindow(TWnd* w) {
  std::vector<TWnd*> kids = w->Children;
  for (auto* c : kids)
    if (Wnd(c)) FreeWindow(c);
  SendMessage(w, WM_NCDESTROY, 0, 0);
  TUserState& u = UserState();
  // These come after WM_NCDESTROY so that whatever its handler did to them is covered as well.
  if (u.Capture == w) u.Capture = nullptr;
  if (u.Focus == w) u.Focus = nullptr;
  if (u.Active == w) u.Active = nullptr;
  if (u.MouseWindow == w) u.MouseWindow = nullptr;
  if (u.Track.hwndTrack == w) u.Track = {};
  KillWindowTimers(w);
  ForgetDropTarget(w);
  PurgeWindowMessages(w);
  ReleaseWindowDCs(w);
  FreePaintState(w);
  FreeSystemMenu(w);
  // The window owns the menu attached to it and destroys it here. A program that wants to keep a
  // menu must detach it with SetMenu beforehand.
  DestroyMenu(w->Menu);
  w->Menu = nullptr;
  bool top = IsTopLevel(w);
  Unlink(w);
  // DestroyWindow destroys owned windows itself; this covers those still alive when FreeWindow is
  // reached another way, as after a refused WM_NCCREATE. Without it they would keep a pointer to a
  // dead owner.
  for (auto* o : LiveSnapshot())
    if (o->Owner == w) o->Owner = nullptr;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    // From here on Wnd() gives null for the handle. The block is not deleted but moved to Zombies,
    // so the lines below can still use w.
    u.Live.erase(w);
    u.Zombies.push_back(w);
  }
  w->Dead = true;
  if (top && u.Display) u.Display->WindowDestroyed(w);
}

}  // namespace user_windows

using namespace user_windows;

// ---- state --------------------------------------------------------------------------------------

void NotifyTopLevelWindows(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The handles are collected first, because a handler may reorder, create or destroy windows, and
  // a walk with GW_HWNDNEXT would then skip or repeat some.
  std::vector<HWND> tops;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
  for (HWND h : tops) SendNotifyMessage(h, msg, wParam, lParam);
}

namespace user_windows {

// Every top-level window hears of a change of the system colours.
void NotifySysColorChange() { NotifyTopLevelWindows(WM_SYSCOLORCHANGE, 0, 0); }

// ... and of a change of the locale, as the "intl" section of the settings.
void NotifyLocaleChange() {
  // Static, since a window of another thread may handle the message after this function has
  // returned.
  static char intl[] = "intl";
  NotifyTopLevelWindows(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
}

// The desktop's clock can be set while the program runs; dates and times shown go by it, so every
// top-level window is posted WM_TIMECHANGE when that happens. A real-time timer far ahead that is
// cancelled by any setting of the clock tells it; the thread only blocks in read().
bool ArmClockWatch(int fd) {
  // The expiry is ten years of 365 days ahead, 315,360,000 seconds; it is the cancelling that
  // matters. The kernel cancels on a change of the clock only for an absolute timer on the
  // real-time clock, hence both flags and the present time as base.
  itimerspec far{};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  far.it_value.tv_sec = now.tv_sec + 10 * 365 * 86400;
  return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

// If the timer cannot be made or armed, the program runs on without WM_TIMECHANGE. Otherwise the
// detached thread owns fd and closes it when it ends.
void WatchClock() {
  int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
  if (fd < 0) return;
  // Armed before the window layer is used, so no setting of the clock from then on is missed.
  if (!ArmClockWatch(fd)) {
    close(fd);
    return;
  }
  std::thread([fd] {
    for (;;) {
      // A set clock makes read() fail with ECANCELED, which is the case that posts. An expiry or
      // EINTR just arms the timer again, and any other error ends the thread.
      uint64_t expirations = 0;
      ssize_t r = read(fd, &expirations, sizeof expirations);
      if (r < 0 && errno == ECANCELED)
        PostMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
      else if (r < 0 && errno != EINTR)
        break;
      // Armed again on each round so that the expiry is once more far ahead, counted from the
      // clock as it now stands.
      if (!ArmClockWatch(fd)) break;
    }
    close(fd);
  }).detach();
}

}  // namespace user_windows

// Built once, by the first caller, and never deleted, so it is still there for code that runs
// while the program exits, the clock thread included. Nothing called inside the initialiser may
// call UserState() on the same thread, since entering a static's initialiser again is undefined.
TUserState& UserState() {
  static TUserState* state = [] {
    auto* s = new TUserState;
    s->Desktop.IsDesktop = true;
    s->Desktop.Style = WS_VISIBLE | WS_CLIPCHILDREN;
    // A provisional size that holds until NotifyDisplayChange puts the first monitor's bounds in
    // its place.
    s->Desktop.Window = s->Desktop.Client = {0, 0, 1280, 1024};
    s->MessageRoot.IsMessageRoot = true;
    // The desktop is in Live, so Wnd() accepts its handle. The message root is not, which is why
    // walks up the tree test IsMessageRoot separately.
    s->Live.insert(&s->Desktop);
    SetSysColorChangeNotice(&NotifySysColorChange);
    SetLocaleChangeNotice(&NotifyLocaleChange);
    WatchClock();
    return s;
  }();
  return *state;
}

// Turns a handle into a window, or null if it is not alive. The address is only compared, not
// read, so a stale handle does no harm. The answer holds until the next call that can run a window
// procedure; after one, ask again before using the window. Must not be called with HandleLock
// held.
TWnd* Wnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.HandleLock);
  return u.Live.count(hwnd) ? hwnd : nullptr;
}

bool IsTopLevel(const TWnd* w) { return w && w->Parent && w->Parent->IsDesktop; }

// Stops below the desktop or the message root, so a message-only window gives the highest window
// under that root. The desktop itself and null come back unchanged.
TWnd* TopLevelOf(TWnd* w) {
  while (w && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot) w = w->Parent;
  return w;
}

// Numbers threads 1, 2, 3 in the order of their first call. These are not the system's thread ids
// and mean something only within this layer.
DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> next{1};
  thread_local DWORD id = next++;
  return id;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  static char program;  // its address is the handle: non-null and the same for every call
  HMODULE self = reinterpret_cast<HMODULE>(&program);
  if (!moduleName) return self;
  const String path = GetModuleName();
  const String name = moduleName;
  // The program is the one module known here. It answers to its full path or its file name,
  // without regard to case.
  return SameText(name, path) || SameText(name, ExtractFileName(path)) ? self : nullptr;
}

// ---- classes ------------------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  // Names are compared without case, so "EDIT" is refused once "Edit" exists. The lookup has to
  // stand before the lock below, as FindClass takes ClassLock itself.
  if (FindClass(wc->lpszClassName)) return 0;
  auto c = std::make_shared<TWndClass>();
  c->Name = wc->lpszClassName;
  c->Style = wc->style;
  c->Proc = wc->lpfnWndProc;
  c->ClsExtra = wc->cbClsExtra;
  c->WndExtra = wc->cbWndExtra;
  c->Instance = wc->hInstance;
  c->Icon = wc->hIcon;
  c->IconSm = wc->hIconSm;
  c->Cursor = wc->hCursor;
  c->Background = wc->hbrBackground;
  // A negative count is taken as none; the bytes start as zeros.
  c->Extra.assign(static_cast<size_t>(std::max(0, wc->cbClsExtra)), 0);
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.ClassLock);
  c->Atom = u.NextAtom++;
  u.Classes.push_back(c);
  return c->Atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  // Values follow the member order of WNDCLASSEX; the null at the end is the small icon, which the
  // older structure does not have.
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassEx(&ex);
}

// Fails while a live window belongs to the class. The class is compared by identity, so the name's
// spelling no longer matters once it is found.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c) return FALSE;
  for (auto* w : LiveSnapshot())
    if (w->Class == c) return FALSE;  // still in use
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.ClassLock);
  u.Classes.erase(std::remove(u.Classes.begin(), u.Classes.end(), c), u.Classes.end());
  return TRUE;
}

// Asking for MDICLIENT by name registers it if need be. The name in the result is the caller's own
// pointer, so it lives only as long as the caller's string.
BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
  auto c = FindOrMakeClass(className);
  if (!c || !wc) return FALSE;
  *wc = WNDCLASSEX{sizeof(WNDCLASSEX), c->Style,      c->Proc,       c->ClsExtra,   c->WndExtra, c->Instance,
                   c->Icon,            c->Cursor,     c->Background, nullptr,       className,   c->IconSm};
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
  TWnd* w = Wnd(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  std::string name = w->IsDesktop ? "#32769" : w->Class ? w->Class->Name : "";
  // One byte is kept for the terminator: "TForm1" into a buffer of 4 gives "TFo" and the result 3.
  int n = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
  std::memcpy(buffer, name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  TWnd* w = Wnd(hwnd);
  if (!w || !w->Class) return 0;
  TWndClass& c = *w->Class;
  switch (index) {
    case GCL_STYLE: return c.Style;
    case GCLP_WNDPROC: return reinterpret_cast<LONG_PTR>(c.Proc);
    case GCLP_HCURSOR: return reinterpret_cast<LONG_PTR>(c.Cursor);
    case GCLP_HICON: return reinterpret_cast<LONG_PTR>(c.Icon);
    case GCLP_HICONSM: return reinterpret_cast<LONG_PTR>(c.IconSm);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.Background);
    case GCL_CBWNDEXTRA: return c.WndExtra;
    case GCL_CBCLSEXTRA: return c.ClsExtra;
  }
  // Indexes from 0 up are byte offsets into the extra bytes, and the whole value has to fit: with
  // 16 bytes and an 8-byte LONG_PTR the last offset is 8. The sign is tested first because a
  // negative index would turn huge in the cast. memcpy allows offsets that are not aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.Extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, c.Extra.data() + index, sizeof(v));
    return v;
  }
  return 0;
}

// Changes the class shared by its windows. A window copies the procedure when it is created, so a
// new GCLP_WNDPROC reaches later windows only, while a changed style is seen by existing ones at
// their next resize. The two extra-byte counts cannot be set and give 0.
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  TWnd* w = Wnd(hwnd);
  if (!w || !w->Class) return 0;
  LONG_PTR old = GetClassLongPtr(hwnd, index);
  TWndClass& c = *w->Class;
  switch (index) {
    case GCL_STYLE: c.Style = static_cast<UINT>(value); break;
    case GCLP_WNDPROC: c.Proc = reinterpret_cast<WNDPROC>(value); break;
    case GCLP_HCURSOR: c.Cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.Icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.IconSm = reinterpret_cast<HICON>(value); break;
    case GCLP_HBRBACKGROUND: c.Background = reinterpret_cast<HBRUSH>(value); break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.Extra.size())
        std::memcpy(c.Extra.data() + index, &value, sizeof(value));
      else
        return 0;
  }
  return old;
}

// ---- creation and destruction -------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE inst, void* param) {
  auto cls = FindOrMakeClass(className);
  if (!cls) return nullptr;
  TUserState& u = UserState();
  // Three cases follow: under the message root, under a parent for WS_CHILD, or under the desktop
  // with the given parent as owner. A dead handle fails in the last two.
  TWnd* parentW = &u.Desktop;
  TWnd* owner = nullptr;
  if (parent == HWND_MESSAGE) {
    parentW = &u.MessageRoot;
  } else if (style & WS_CHILD) {
    parentW = Wnd(parent);
    if (!parentW) return nullptr;
  } else if (parent) {
    owner = Wnd(parent);
    if (!owner) return nullptr;
    // Only top-level windows serve as owners: a button given as parent makes its form the owner.
    // The desktop as owner means none.
    owner = TopLevelOf(owner);
    if (owner && owner->IsDesktop) owner = nullptr;
  }
  bool topLevel = parentW->IsDesktop;
  if (topLevel) {
    style |= WS_CLIPSIBLINGS;
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // x alone decides for the position and width alone for the size; y and height are then
    // replaced too. With a work area of 1920 by 1040 at 0,0 the window gets position 26,26 and
    // size 1440 by 780.
    if (x == CW_USEDEFAULT) {
      x = work.left + 26;
      y = work.top + 26;
    }
    if (width == CW_USEDEFAULT) {
      width = (work.right - work.left) * 3 / 4;
      height = (work.bottom - work.top) * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  if (!u.InputQueue) u.InputQueue = CurrentQueue();  // input goes to the first window thread
  auto* w = new TWnd;
  w->Class = cls;
  // The window belongs to the thread that creates it. HitWindow and KeepOnWorkArea compare
  // ThreadId before they send it a message or move it.
  w->Queue = CurrentQueue();
  w->ThreadId = GetCurrentThreadId();
  // The visible, minimized and maximized bits are held back and applied through ShowWindow at the
  // end. Were they set now, ShowWindow would see no change and leave out the messages and the
  // placement that go with it.
  bool wantVisible = style & WS_VISIBLE;
  DWORD wantState = style & (WS_MINIMIZE | WS_MAXIMIZE);
  w->Style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->ExStyle = exStyle;
  w->Proc = cls->Proc;
  w->Instance = inst;
  // The menu argument does double duty: for a child it is the control's id, for others a menu
  // handle that the window then owns.
  w->Id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  if (!(style & WS_CHILD) && parent != HWND_MESSAGE) w->Menu = menu;
  w->Extra.assign(static_cast<size_t>(std::max(0, cls->WndExtra)), 0);
  w->Text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
  w->Parent = parentW;
  w->Owner = owner;
  // Coordinates are relative to the parent's client area. Client equals Window until
  // SendNcCalcSize takes the frame off.
  w->Window = w->Client = {x, y, x + width, y + height};
  w->Normal = w->Window;
  {
    // The window has to be in Live before the first message, or the Wnd() checks from here on
    // would take it for dead.
    std::lock_guard<std::mutex> g(u.HandleLock);
    u.Live.insert(w);
  }
  if (topLevel) {
    LinkZ(w, HWND_TOP);
  } else {
    // Children go to the bottom, so that those made first stay above later ones. Top-level windows
    // start at the top of their band, chosen by WS_EX_TOPMOST in exStyle.
    LinkZ(w, HWND_BOTTOM);
  }
  HWND h = H(w);

  // The structure runs nearly backwards: height before width and y before x. It carries the style
  // with the bits held back above, so handlers see what was asked for.
  CREATESTRUCT cs{param, inst, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName, className,
                  exStyle};
  // a procedure that throws while the window is being made leaves no half-made window behind
  struct TCreating {
    HWND H;
    // Early returns leave Done false too; uncaught_exceptions() tells a throw from those. The
    // inner catch is needed because an exception that leaves a destructor during unwinding ends
    // the program.
    bool Done = false;
    ~TCreating() {
      if (!Done && std::uncaught_exceptions() && Wnd(H)) {
        try {
          DestroyWindow(H);
        } catch (...) {  // the first error is the one that travels
        }
      }
    }
  } creating{h};
  // Sizable and overlapped windows are held to the tracking limits. A popup or child without a
  // sizing frame keeps the exact size it asked for.
  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi;
    GetMinMax(w, &mmi);
    if (!Wnd(h)) return nullptr;
    // The upper limit is raised to the lower one if a handler set it below, since clamp is
    // undefined for crossed limits. With limits of 112 and 1920 a width of 50 becomes 112; a
    // handler's maximum of 100 would count as 112.
    int cx = std::clamp<int>(width, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int cy = std::clamp<int>(height, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    if (cx != width || cy != height) {
      // cs was filled before the limits were known, and WM_NCCREATE and WM_CREATE have to see the
      // size the window really has.
      cs.cx = cx, cs.cy = cy;
      w->Window = w->Client = {x, y, x + cx, y + cy};
      w->Normal = w->Window;
    }
  }
  // A zero answer refuses the window. It is freed directly, so it gets WM_NCDESTROY but no
  // WM_DESTROY, having never reached WM_CREATE.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Wnd(h)) {
      w->Destroying = true;
      FreeWindow(w);
    }
    return nullptr;
  }
  if (!Wnd(h)) return nullptr;
  if (w->Style & WS_HSCROLL) w->HScroll.Shown = true;
  if (w->Style & WS_VSCROLL) w->VScroll.Shown = true;
  // The client area is worked out before WM_CREATE, so that its handler can already lay out
  // children in it.
  SendNcCalcSize(w, w->Window, nullptr, false);
  // Here -1 is the refusal, and the window goes the full way through DestroyWindow, WM_DESTROY
  // included.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!Wnd(h)) return nullptr;
  w->Created = true;
  SendSizeMove(w);
  if (!Wnd(h)) return nullptr;
  ParentNotify(w, static_cast<WORD>(WM_CREATE));
  if (!Wnd(h)) return nullptr;
  // The display hears of the window only once its procedure has accepted it, and before ShowWindow
  // can make it visible.
  if (topLevel && u.Display) u.Display->WindowCreated(h);
  if (wantState & WS_MINIMIZE)
    ShowWindow(h, wantVisible ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  else if (wantState & WS_MAXIMIZE)
    ShowWindow(h, SW_SHOWMAXIMIZED);
  if (!Wnd(h)) return nullptr;
  if (wantVisible) ShowWindow(h, SW_SHOW);
  creating.Done = true;
  return Wnd(h);
}

// The order is: hide, WindowGoingAway, tell the parent, owned windows, WM_DESTROY from the top
// down, then WM_NCDESTROY and freeing from the bottom up. Procedures run between the steps and may
// destroy the window themselves, hence the repeated checks; a window already gone counts as
// success.
BOOL DestroyWindow(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return FALSE;
  // A call from inside the window's own teardown ends here; the outer call finishes the work.
  if (w->Destroying) return TRUE;
  // A child goes through ShowWindow, which hands a focus inside it to the parent. A top-level
  // window is hidden by SetWindowPos directly, so it gets no WM_SHOWWINDOW.
  if (w->Style & WS_VISIBLE) {
    if (w->Style & WS_CHILD)
      ShowWindow(hwnd, SW_HIDE);
    else
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Wnd(hwnd)) return TRUE;
  }
  WindowGoingAway(w);
  // The calls above can run handlers, and one of them may have started or finished the
  // destruction.
  if (!Wnd(hwnd) || w->Destroying) return TRUE;
  w->Destroying = true;
  ParentNotify(w, static_cast<WORD>(WM_DESTROY));
  // owned windows go first; one may take another with it, so each is looked up before it is read
  for (auto* o : LiveSnapshot())
    if (Wnd(o) && o->Owner == w) DestroyWindow(o);
  if (!Wnd(hwnd)) return TRUE;
  SendDestroy(w);
  if (Wnd(hwnd)) FreeWindow(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Wnd(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  TWnd* p = Wnd(parent);
  if (!w || !p) return FALSE;
  // Climbs only through WS_CHILD links, so owned windows do not count, and stops below the
  // desktop, which therefore has no children in this sense. A window is not its own child.
  while ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop) {
    w = w->Parent;
    if (w == p) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  // A visible button on a hidden panel is not visible: the whole chain of parents must have the
  // bit. The desktop and the message root are not tested.
  for (; w && !w->IsDesktop && !w->IsMessageRoot; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w && !(w->Style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call worked. Asking for the
// state it already has sends nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->Style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->Style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end a capture or a modal state of its
    // own before it stops getting input.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (!Wnd(hwnd)) return FALSE;
    w->Style |= WS_DISABLED;
    TUserState& u = UserState();
    // A disabled window may not keep the keyboard, and neither may anything inside it.
    if (u.Focus && (u.Focus == w || IsChild(hwnd, u.Focus))) SetFocus(nullptr);
    if (Wnd(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w && (w->Style & WS_MINIMIZE);
}
BOOL IsZoomed(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w && (w->Style & WS_MAXIMIZE);
}

HMENU GetMenu(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w && !(w->Style & WS_CHILD) ? w->Menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  TWnd* w = Wnd(hwnd);
  if (!w || (w->Style & WS_CHILD)) return FALSE;
  // The menu replaced is not destroyed and belongs to the caller again; the new one is destroyed
  // with the window. MenuHot refers to an item of the old bar, so it is reset.
  w->Menu = menu;
  w->MenuHot = -1;
  // the band comes or goes: the client area moves
  if (!w->Destroying) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w || !GetMenu(hwnd)) return FALSE;
  // a bar of another height (none) needs the frame measured again
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// The style decides what counts as parent: the real parent for a child, the owner for a popup, and
// null for an overlapped window even if it has an owner.
HWND GetParent(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w) return nullptr;
  if (w->Style & WS_CHILD) return w->Parent && !w->Parent->IsMessageRoot ? H(w->Parent) : nullptr;
  if (w->Style & WS_POPUP) return w->Owner;
  return nullptr;
}

HWND GetDesktopWindow() { return H(&UserState().Desktop); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->Parent && !w->Parent->IsMessageRoot ? H(w->Parent) : nullptr;
    case GA_ROOT: return TopLevelOf(w);
    // For a button in a dialog owned by the main form, GA_PARENT and GA_ROOT give the dialog, and
    // GA_ROOTOWNER follows the owner on to the main form.
    case GA_ROOTOWNER: {
      TWnd* r = TopLevelOf(w);
      while (r->Owner) r = r->Owner;
      return r;
    }
  }
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  TWnd* w = Wnd(child);
  TUserState& u = UserState();
  // Null means the desktop. HWND_MESSAGE is no live window, so it has to be tested before Wnd().
  TWnd* np = newParent == HWND_MESSAGE ? &u.MessageRoot : newParent ? Wnd(newParent) : &u.Desktop;
  if (!w || !np || w->IsDesktop) return nullptr;
  for (TWnd* a = np; a; a = a->Parent)
    if (a == w) return nullptr;  // would make a cycle
  TWnd* old = w->Parent;
  if (old == np) return H(old);
  // The window is hidden under the old parent, so that the area it leaves is repainted, and shown
  // again under the new one by the last SetWindowPos. The style bits for child and popup are left
  // to the caller.
  bool visible = w->Style & WS_VISIBLE;
  if (visible) ShowWindow(child, SW_HIDE);
  if (!Wnd(child)) return nullptr;
  bool wasTop = IsTopLevel(w);
  Unlink(w);
  w->Parent = np;
  if (np->IsDesktop) w->Owner = nullptr;
  LinkZ(w, HWND_TOP);
  // Only a top-level window has a window on the display. One that becomes a child gives up its
  // surface as well, and one that comes up to the desktop is announced as new.
  if (wasTop && !IsTopLevel(w)) {
    w->Surface.reset();
    w->SurfaceDrawn = false;
    if (u.Display) u.Display->WindowDestroyed(child);
  }
  if (!wasTop && IsTopLevel(w) && u.Display) u.Display->WindowCreated(child);
  // The numbers stay the same but now count from the new parent's client area.
  SetWindowPos(child, HWND_TOP, w->Window.left, w->Window.top, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : 0));
  if (old->IsDesktop) return GetDesktopWindow();
  return old->IsMessageRoot ? nullptr : H(old);
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  TWnd* w = Wnd(hwnd);
  if (!w) return nullptr;
  // The first child is the top one in the z-order, and GW_HWNDNEXT below goes downwards from
  // there.
  if (cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front();
  if (cmd == GW_OWNER) return w->Owner;
  if (cmd == GW_ENABLEDPOPUP) {
    // Finds the highest window owned directly by w that can take input; windows owned by those are
    // not searched.
    for (auto* c : UserState().Desktop.Children)
      if (c->Owner == w && (c->Style & WS_VISIBLE) && !(c->Style & WS_DISABLED)) return c;
    return nullptr;
  }
  if (!w->Parent) return nullptr;
  auto& v = w->Parent->Children;
  auto it = std::find(v.begin(), v.end(), w);
  if (it == v.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return it + 1 == v.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == v.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  TWnd* w = hwnd ? Wnd(hwnd) : &UserState().Desktop;
  return w && !w->Children.empty() ? w->Children.front() : nullptr;
}

namespace user_windows {
// A parent comes before its own children, and siblings from top to bottom.
void CollectDescendants(TWnd* w, std::vector<TWnd*>& out) {
  for (auto* c : w->Children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace user_windows

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  TWnd* p = parent ? Wnd(parent) : &UserState().Desktop;
  if (!p || !proc) return FALSE;
  std::vector<TWnd*> all;
  CollectDescendants(p, all);
  // The list was taken beforehand, so the callback may create or destroy windows; dead ones are
  // passed over. A callback that returns FALSE stops the walk, but the result is still TRUE.
  for (auto* c : all)
    if (Wnd(c) && !proc(c, param)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<TWnd*> tops = UserState().Desktop.Children;
  for (auto* c : tops)
    if (Wnd(c) && !proc(c, param)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  std::vector<TWnd*> tops = UserState().Desktop.Children;
  for (auto* c : tops)
    if (Wnd(c) && c->ThreadId == threadId && !proc(c, param)) break;
  return TRUE;
}

// Gives the highest match in the z-order. A null argument matches anything. Class names are
// compared without case, titles exactly, and the stored text is read without sending WM_GETTEXT.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (auto* c : UserState().Desktop.Children) {
    if (className && (!c->Class || ClassKey(c->Class->Name.c_str()) != ClassKey(className))) continue;
    if (windowName && c->Text != windowName) continue;
    return c;
  }
  return nullptr;
}

// ---- long values, properties, text --------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  TWnd* w = Wnd(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->Style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ExStyle);
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_USERDATA: return w->UserData;
    case GWL_ID: return w->Id;
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
  }
  // A full LONG_PTR is read where one fits, otherwise a LONG. With 12 extra bytes, LONG of 4 and
  // LONG_PTR of 8, offsets 0 and 4 give eight bytes and offset 8 gives four. SetWindowLongPtr
  // splits the cases the same way.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->Extra.size()) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->Extra.size()) {
      LONG_PTR v;
      std::memcpy(&v, w->Extra.data() + index, sizeof(v));
      return v;
    }
    LONG v;
    std::memcpy(&v, w->Extra.data() + index, sizeof(v));
    return v;
  }
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  TWnd* w = Wnd(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // A WM_STYLECHANGING handler may edit styleNew, so the code below takes the style from ss
      // and not from value. The frame is not measured again here; a caller that changes border
      // bits needs SetWindowPos with SWP_FRAMECHANGED.
      STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!Wnd(hwnd)) return 0;
      if (index == GWL_STYLE) {
        w->Style = ss.styleNew;
        w->HScroll.Shown = w->Style & WS_HSCROLL;
        w->VScroll.Shown = w->Style & WS_VSCROLL;
      } else {
        // the top-most bit changes through SetWindowPos only
        w->ExStyle = (ss.styleNew & ~WS_EX_TOPMOST) | (w->ExStyle & WS_EX_TOPMOST);
        if (w->Blend) {
          // a fading window stays layered; what it asks for comes at the end of the fade
          w->Blend->OwnLayered = ss.styleNew & WS_EX_LAYERED;
          w->ExStyle |= WS_EX_LAYERED;
        }
        if (!(w->ExStyle & WS_EX_LAYERED) && w->LayeredContent) {
          // no longer given its pixels: it paints them again
          w->LayeredContent = w->PixelAlpha = false;
          RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
      }
      SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      // The display knows top-level windows only, so a change in a child is reported for the
      // window it sits in. A window under the message root reports nothing.
      if (TopLevelOf(w) && IsTopLevel(TopLevelOf(w)) && UserState().Display)
        UserState().Display->WindowChanged(TopLevelOf(w));
      return old;
    }
    case GWL_WNDPROC: w->Proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWL_USERDATA: w->UserData = value; return old;
    case GWL_ID: w->Id = value; return old;
    case GWL_HINSTANCE: w->Instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWL_HWNDPARENT: {
      // This index changes the owner, not the parent, and works for top-level windows only. The
      // new owner is raised to its own top-level window; null or a dead handle clears it, as does
      // naming the window itself.
      if (!IsTopLevel(w)) return 0;
      TWnd* o = Wnd(reinterpret_cast<HWND>(value));
      w->Owner = o ? TopLevelOf(o) : nullptr;
      if (w->Owner == w) w->Owner = nullptr;
      if (UserState().Display) UserState().Display->WindowChanged(w);
      return old;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->Extra.size()) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->Extra.size())
      std::memcpy(w->Extra.data() + index, &value, sizeof(value));
    else {
      LONG v = static_cast<LONG>(value);
      std::memcpy(w->Extra.data() + index, &v, sizeof(v));
    }
    return old;
  }
  return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  // Styles pass through DWORD so that a set top bit is not spread over the upper half: 0x90000000
  // stays that. Other values keep their sign, so -1 arrives as -1.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

int GetDlgCtrlID(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w ? static_cast<int>(w->Id) : 0;
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  w->HelpId = id;
  return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w ? w->HelpId : 0;
}

BOOL SetWindowDesktopType(HWND hwnd, UINT type) {
  TWnd* w = Wnd(hwnd);
  // The types are ordered numbers and WDT_DND is the last one accepted. The value is kept for a
  // child too, but the display is told only for a top-level window and only on a real change.
  if (!w || type > WDT_DND) return FALSE;
  if (w->DesktopType == type) return TRUE;
  w->DesktopType = type;
  if (UserState().Display && IsTopLevel(w)) UserState().Display->WindowChanged(hwnd);
  return TRUE;
}

UINT GetWindowDesktopType(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w) return WDT_AUTO;
  // A type set explicitly wins. Otherwise the first rule that fits decides: with a shown owner and
  // a full caption, a window that is no tool window is a dialog; tool windows and other owned
  // popups are utilities.
  if (w->DesktopType != WDT_AUTO) return w->DesktopType;
  // A hidden owner (the application's own window) is no window the desktop could tie this one to.
  const bool ownerShown = w->Owner && IsWindowVisible(w->Owner);
  // WS_CAPTION consists of two bits, one of which is also the plain border, so it has to be
  // compared whole. A captioned popup whose owner is hidden falls through to utility, an
  // overlapped one to normal.
  if (ownerShown && (w->Style & WS_CAPTION) == WS_CAPTION && !(w->ExStyle & WS_EX_TOOLWINDOW)) return WDT_DIALOG;
  if ((w->ExStyle & WS_EX_TOOLWINDOW) || ((w->Style & WS_POPUP) && w->Owner)) return WDT_UTILITY;
  return WDT_NORMAL;
}

HWND GetDlgItem(HWND parent, int id) {
  TWnd* p = Wnd(parent);
  if (!p) return nullptr;
  // Searches direct children only; of two with the same id the higher in the z-order is found.
  for (auto* c : p->Children)
    if (c->Id == id) return c;
  return nullptr;
}

namespace user_windows {
// Unlike ClassKey this keeps the case, so "Data" and "DATA" are two properties.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name ? name : "";
}
}  // namespace user_windows

BOOL SetProp(HWND hwnd, LPCSTR name, void* data) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  // Replaces an earlier value of the same name. Just the pointer is stored: what it points to
  // stays the caller's and has to be freed by the caller, who gets it back from RemoveProp.
  w->Props[PropKey(name)] = data;
  return TRUE;
}
void* GetProp(HWND hwnd, LPCSTR name) {
  TWnd* w = Wnd(hwnd);
  if (!w) return nullptr;
  auto it = w->Props.find(PropKey(name));
  return it == w->Props.end() ? nullptr : it->second;
}
void* RemoveProp(HWND hwnd, LPCSTR name) {
  TWnd* w = Wnd(hwnd);
  if (!w) return nullptr;
  auto it = w->Props.find(PropKey(name));
  if (it == w->Props.end()) return nullptr;
  void* v = it->second;
  w->Props.erase(it);
  return v;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!Wnd(hwnd)) return FALSE;
  // Sent as a message and not written to Text directly, so that a control's own procedure can
  // react to it.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!Wnd(hwnd) || !buffer || maxCount <= 0) return 0;
  // Leaves an empty string in the buffer should the window's procedure not answer WM_GETTEXT.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!Wnd(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetCurrentProcessId() { return 1; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  TWnd* w = Wnd(hwnd);
  // Filled in even for a dead handle, since there is one process here; the thread id is what
  // tells, being 0 then.
  if (processId) *processId = GetCurrentProcessId();
  return w ? w->ThreadId : 0;
}

// ---- geometry -----------------------------------------------------------------------------------

POINT ClientOrigin(const TWnd* w) {
  // Adds up the client offsets along the parents: a panel with its client area at 10,5 inside a
  // form with its own at 100,120 gives 110,125. Null gives 0,0, which MapWindowPoints uses for the
  // screen.
  if (!w || w->IsDesktop || w->IsMessageRoot || !w->Parent) return {0, 0};
  POINT p = ClientOrigin(w->Parent);
  return {p.x + w->Client.left, p.y + w->Client.top};
}

POINT WindowOrigin(const TWnd* w) {
  if (!w || w->IsDesktop || w->IsMessageRoot || !w->Parent) return {0, 0};
  // The outer corner counts from the parent's client area, not from the window's own, so the
  // recursion goes through ClientOrigin.
  POINT p = ClientOrigin(w->Parent);
  return {p.x + w->Window.left, p.y + w->Window.top};
}

RECT ScreenWindowRect(const TWnd* w) {
  POINT o = WindowOrigin(w);
  return {o.x, o.y, o.x + (w->Window.right - w->Window.left), o.y + (w->Window.bottom - w->Window.top)};
}

RECT ScreenClientRect(const TWnd* w) {
  POINT o = ClientOrigin(w);
  return {o.x, o.y, o.x + (w->Client.right - w->Client.left), o.y + (w->Client.bottom - w->Client.top)};
}

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT RectOffset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that miss or merely touch each other give all zeros, never a negative width.
  if (RectEmpty(r)) r = {0, 0, 0, 0};
  return r;
}
// Right and bottom are outside: from 0 to 10, 9 is in and 10 is not. So neighbouring windows never
// share a point.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  TWnd* w = Wnd(hwnd);
  if (!w || !rect) return FALSE;
  *rect = w->IsDesktop ? w->Window : ScreenWindowRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  TWnd* w = Wnd(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
  return TRUE;
}

BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info) {
  TWnd* w = Wnd(hwnd);
  if (!w || !info) return FALSE;
  info->rcWindow = ScreenWindowRect(w);
  info->rcClient = ScreenClientRect(w);
  info->dwStyle = w->Style;
  info->dwExStyle = w->ExStyle;
  info->dwWindowStatus = UserState().Active == w ? 1 : 0;
  info->cxWindowBorders = static_cast<UINT>(info->rcClient.left - info->rcWindow.left);
  // the border under the client area: the caption and a menu bar lie above it, not in it
  int hbar = (w->HScroll.Shown && (w->Style & WS_HSCROLL)) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  // A window bottom at 600, a client bottom at 579 and a scroll bar of 17 leave a border of 4.
  info->cyWindowBorders = static_cast<UINT>(std::max<LONG>(0, info->rcWindow.bottom - info->rcClient.bottom - hbar));
  info->atomWindowType = w->Class ? w->Class->Atom : 0;
  info->wCreatorVersion = 0x0601;
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  TWnd* w = Wnd(hwnd);
  if (!w || !wp) return FALSE;
  wp->flags = 0;
  // Hidden windows are not told apart here; IsWindowVisible answers that.
  wp->showCmd = (w->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  wp->ptMinPosition = {-1, -1};
  wp->ptMaxPosition = {-1, -1};
  // While minimized or maximized, Window is the present place and Normal the one to restore to;
  // otherwise Window is itself the normal place.
  wp->rcNormalPosition = (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->Normal : w->Window;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  TWnd* w = Wnd(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  TWnd* w = Wnd(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// Null stands for the screen; a dead handle gives 0 and leaves the points alone. From an origin of
// 110,125 to one of 100,120 the shift is 10,5, so point 1,1 becomes 11,6. The result packs the
// shift, 16 bits each; without points only that is worked out.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  TWnd* f = from ? Wnd(from) : nullptr;
  TWnd* t = to ? Wnd(to) : nullptr;
  if ((from && !f) || (to && !t)) return 0;
  POINT a = ClientOrigin(f), b = ClientOrigin(t);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Whether a screen point lies in the window and its region.
namespace user_windows {
bool Contains(const TWnd* w, POINT screen) {
  RECT r = ScreenWindowRect(w);
  if (!PtIn(r, screen)) return false;
  // A region is kept relative to the window's top-left corner, so the screen point is shifted
  // first.
  if (w->WindowRgn) return PtInRegion(w->WindowRgn, screen.x - r.left, screen.y - r.top);
  return true;
}

// Goes from the top down and into the first window that fits. Windows in skip are treated as
// absent. Null means that nothing below parent took the point, and the level above then answers
// with parent itself.
TWnd* FindAt(TWnd* parent, POINT pt, const std::vector<TWnd*>& skip, bool& blocked) {
  for (auto* c : parent->Children) {
    if (!(c->Style & WS_VISIBLE) || !Contains(c, pt)) continue;
    // A layered window that is also transparent lets the mouse through to what lies below it.
    if ((c->ExStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
    if (c->Style & WS_DISABLED) {
      // A disabled child ends the search, so a sibling beneath it does not get the point: with a
      // disabled button on a panel, the panel is the result. A disabled top-level window is
      // returned itself.
      if (c->Style & WS_CHILD) {
        blocked = true;
        return nullptr;  // the parent takes it
      }
      return c;
    }
    // Children lie in the client area, so a point on the frame goes to the window without a look
    // at them.
    if (PtIn(ScreenClientRect(c), pt)) {
      bool childBlocked = false;
      TWnd* d = FindAt(c, pt, skip, childBlocked);
      if (d) return d;
    }
    return c;
  }
  return nullptr;
}
}  // namespace user_windows

// The deepest window at a screen point, asking windows of this thread for their hit code and going
// on below those that answer HTTRANSPARENT.
TWnd* HitWindow(POINT screen, LRESULT* hit, TWnd*) {
  TUserState& u = UserState();
  std::vector<TWnd*> skip;
  // Each round either returns or adds one window to skip, so the search moves one window further.
  // After 64 transparent answers it gives up with null.
  for (int guard = 0; guard < 64; ++guard) {
    bool blocked = false;
    TWnd* w = FindAt(&u.Desktop, screen, skip, blocked);
    if (!w) return nullptr;
    // A window of another thread is not asked, which avoids waiting on that thread; its hit code
    // is given as HTCLIENT.
    if (w->ThreadId != GetCurrentThreadId()) {
      if (hit) *hit = HTCLIENT;
      return w;
    }
    // A disabled window that gets this far is a top-level one, and it is not asked either.
    LRESULT h = (w->Style & WS_DISABLED) ? HTERROR
                                         : SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    if (!Wnd(w)) return nullptr;
    if (h == HTTRANSPARENT) {
      skip.push_back(w);
      continue;
    }
    if (hit) *hit = h;
    return w;
  }
  return nullptr;
}

HWND WindowFromPoint(POINT pt) { return HitWindow(pt, nullptr); }

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  TWnd* p = Wnd(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->Client.right - p->Client.left, p->Client.bottom - p->Client.top};
  // pt is in the parent's client coordinates. Outside gives null, inside without a matching child
  // gives the parent. Grandchildren are not searched.
  if (!p->IsDesktop && !PtIn(client, pt)) return nullptr;
  POINT o = ClientOrigin(p);
  POINT screen{pt.x + o.x, pt.y + o.y};
  for (auto* c : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->Style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->Style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (!Contains(c, screen)) continue;
    // Transparency has two forms: the style bit tested above, and the answer HTTRANSPARENT, for
    // which only windows of this thread are asked.
    if ((flags & CWP_SKIPTRANSPARENT) && c->ThreadId == GetCurrentThreadId() &&
        SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) == HTTRANSPARENT)
      continue;
    return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  TWnd probe;
  probe.Style = style;
  probe.ExStyle = exStyle;
  // The frame is measured on a sample: if 1000 by 1000 shrinks to 4,23 - 996,996, the borders are
  // 4, 23, 4 and 4, and the caller's rectangle grows by these. The insets are assumed not to
  // depend on the size.
  RECT r{0, 0, 1000, 1000};
  DefaultNcCalcSize(&probe, &r);
  rect->left -= r.left;
  rect->top -= r.top;
  rect->right += 1000 - r.right;
  rect->bottom += 1000 - r.bottom;
  return TRUE;
}

// ---- positioning --------------------------------------------------------------------------------

namespace user_windows {

void InvalidateParentArea(TWnd* w, const RECT& rectInParent) {
  TWnd* p = w->Parent;
  if (!p || p->IsDesktop || p->IsMessageRoot) return;
  RECT r = RectOffset(rectInParent, 0, 0);
  RedrawWindow(p, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void NotifyDisplay(TWnd* w) {
  TUserState& u = UserState();
  if (u.Display && IsTopLevel(w)) u.Display->WindowChanged(w);
}

// The single path by which a window moves, resizes, shows, hides or changes its z-order;
// ShowWindow and the deferred calls end here too. Order matters: ask the window, measure the
// frame, then store, restack, repaint, activate and report. FALSE means the window died on the
// way.
BOOL SetWindowPosInternal(TWnd* w, WINDOWPOS wp) {
  HWND h = H(w);
  // f refers into the local copy of wp, so the flags as corrected below are also what the handlers
  // see.
  UINT& f = wp.flags;
  bool visible = w->Style & WS_VISIBLE;
  // showing a window that fades out keeps it shown
  if (w->Blend && w->Blend->Hide && (f & SWP_SHOWWINDOW)) EndWindowBlend(w, false);
  // A show or hide flag survives only if it changes something, so further down each of them stands
  // for a real transition.
  if (visible) f &= ~SWP_SHOWWINDOW;
  if (!visible) f &= ~SWP_HIDEWINDOW;
  if ((f & SWP_SHOWWINDOW) && (f & SWP_HIDEWINDOW)) f &= ~SWP_HIDEWINDOW;
  if (!IsTopLevel(w)) f |= SWP_NOACTIVATE;
  // The fields are filled with the present place, so that the WM_WINDOWPOSCHANGING handler gets
  // real numbers. After that the numbers decide, and sized and moved come from comparing
  // rectangles.
  if (f & SWP_NOMOVE) wp.x = w->Window.left, wp.y = w->Window.top;
  if (f & SWP_NOSIZE) wp.cx = w->Window.right - w->Window.left, wp.cy = w->Window.bottom - w->Window.top;
  if (wp.hwndInsertAfter == h) f |= SWP_NOZORDER;
  if (!(f & SWP_NOSENDCHANGING)) {
    SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!Wnd(h)) return FALSE;
  }
  // Corrected after the message, so that a negative size from a handler is caught as well.
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  RECT oldWindow = w->Window, oldClient = w->Client;
  RECT newWindow{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool sized = (newWindow.right - newWindow.left) != (oldWindow.right - oldWindow.left) ||
               (newWindow.bottom - newWindow.top) != (oldWindow.bottom - oldWindow.top);
  bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
  if (sized || moved || (f & SWP_FRAMECHANGED)) {
    // Sets Client for the new rectangle while w->Window still holds the old one. Storing Window
    // first would take the old place from the handler.
    SendNcCalcSize(w, newWindow, &wp, true);
    if (!Wnd(h)) return FALSE;
  }
  w->Window = newWindow;
  bool clientSized = (w->Client.right - w->Client.left) != (oldClient.right - oldClient.left) ||
                     (w->Client.bottom - w->Client.top) != (oldClient.bottom - oldClient.top);
  bool clientMoved = w->Client.left != oldClient.left || w->Client.top != oldClient.top;
  if (!clientSized) f |= SWP_NOCLIENTSIZE;
  if (!clientMoved) f |= SWP_NOCLIENTMOVE;
  if (!(f & SWP_NOZORDER)) {
    // The bit has to change before LinkZ, which reads it to choose the band.
    if (wp.hwndInsertAfter == HWND_TOPMOST) w->ExStyle |= WS_EX_TOPMOST;
    if (wp.hwndInsertAfter == HWND_NOTOPMOST) w->ExStyle &= ~WS_EX_TOPMOST;
    // Special values such as HWND_TOPMOST are no live windows, so Wnd() keeps them from being read
    // through.
    if (Wnd(wp.hwndInsertAfter) && wp.hwndInsertAfter->Parent == w->Parent && IsTopLevel(w)) {
      // placed after a window of the other band: join that band
      if (IsTopmost(wp.hwndInsertAfter) != IsTopmost(w) && IsTopmost(wp.hwndInsertAfter))
        w->ExStyle |= WS_EX_TOPMOST;
    }
    LinkZ(w, wp.hwndInsertAfter);
    if (!(f & SWP_NOOWNERZORDER)) RaiseOwned(w);
  }
  if (f & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (f & SWP_HIDEWINDOW) {
    w->Style &= ~WS_VISIBLE;
    EndWindowBlend(w, false);  // a window hidden while it fades is hidden for good
  }
  bool nowVisible = w->Style & WS_VISIBLE;
  if (!(f & SWP_NOREDRAW)) {
    if (f & SWP_HIDEWINDOW) {
      InvalidateParentArea(w, oldWindow);
    } else if (nowVisible) {
      if (f & SWP_SHOWWINDOW) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      } else if (sized || moved || (f & SWP_FRAMECHANGED)) {
        // A moved child uncovers part of its parent, which has to paint the old place again. For a
        // top-level window that is the desktop's affair.
        if (!IsTopLevel(w) && (moved || sized)) InvalidateParentArea(w, oldWindow);
        UINT cs = w->Class ? w->Class->Style : 0;
        // Everything is repainted if the frame changed, the content moved, or the class asks for
        // it on a change of width or height. Growing at the right or bottom with a fixed origin
        // does not count.
        bool whole = (f & SWP_FRAMECHANGED) || clientMoved || (!IsTopLevel(w) && moved) ||
                     ((cs & CS_HREDRAW) && (w->Client.right - w->Client.left) != (oldClient.right - oldClient.left)) ||
                     ((cs & CS_VREDRAW) && (w->Client.bottom - w->Client.top) != (oldClient.bottom - oldClient.top));
        if (whole || sized) {
          if (whole) {
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
          } else {
            // only what the new size uncovered, and the frame
            InvalidateFrame(w);
            // Growing from 200 by 100 to 250 by 130 invalidates 200,0 - 250,130 and 0,100 -
            // 250,130. Shrinking invalidates no client area.
            int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
            int nw = w->Client.right - w->Client.left, nh = w->Client.bottom - w->Client.top;
            if (nw > ow) {
              RECT r{ow, 0, nw, nh};
              RedrawWindow(h, &r, nullptr, RDW_INVALIDATE | RDW_ERASE);
            }
            if (nh > oh) {
              RECT r{0, oh, nw, nh};
              RedrawWindow(h, &r, nullptr, RDW_INVALIDATE | RDW_ERASE);
            }
          }
        }
      }
    }
  }
  TUserState& u = UserState();
  // The active window must not stay hidden, so activation moves on before the change is reported.
  if ((f & SWP_HIDEWINDOW) && u.Active == w) ActivateOtherWindow(w);
  if (!Wnd(h)) return FALSE;
  if (!(f & SWP_NOACTIVATE) && nowVisible && IsTopLevel(w) && !(w->Style & WS_CHILD) && u.Active != w)
    ActivateWindow(w, WA_ACTIVE);
  if (!Wnd(h)) return FALSE;
  // Reports the place actually stored, which may differ from the one asked for.
  WINDOWPOS done = wp;
  done.x = w->Window.left;
  done.y = w->Window.top;
  done.cx = w->Window.right - w->Window.left;
  done.cy = w->Window.bottom - w->Window.top;
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  // The change has been made by now, so a window that dies in this last message still counts as
  // success.
  if (!Wnd(h)) return TRUE;
  NotifyDisplay(w);
  return TRUE;
}

}  // namespace user_windows

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return FALSE;
  return SetWindowPosInternal(w, WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// A batch of positions, at most one entry per window. BeginDeferWindowPos allocates it;
// EndDeferWindowPos frees it, or DeferWindowPos does when it fails.
struct TDeferPos {
  std::vector<WINDOWPOS> Items;
};

HDWP BeginDeferWindowPos(int) { return new TDeferPos; }

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!dwp) return nullptr;
  if (!Wnd(hwnd)) {
    // One dead window ends the whole batch. Callers must go on with the returned handle, as the
    // one passed in is gone.
    delete dwp;
    return nullptr;
  }
  for (auto& i : dwp->Items)
    if (i.hwnd == hwnd) {
      // a later call for the same window adds to the earlier one
      if (!(flags & SWP_NOMOVE)) i.x = x, i.y = y, i.flags &= ~SWP_NOMOVE;
      if (!(flags & SWP_NOSIZE)) i.cx = cx, i.cy = cy, i.flags &= ~SWP_NOSIZE;
      if (!(flags & SWP_NOZORDER)) i.hwndInsertAfter = insertAfter, i.flags &= ~SWP_NOZORDER;
      // A call that only moves and a later one that only resizes become one entry with both. The
      // other flags add up, so SWP_NOREDRAW, once given, holds for the combined change.
      i.flags |= flags & ~(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      return dwp;
    }
  dwp->Items.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  if (!dwp) return FALSE;
  std::unique_ptr<TDeferPos> d(dwp);
  BOOL ok = TRUE;
  // Applied one after another in the order they were added. A failure is remembered but does not
  // stop the rest. Windows may have died since they were added, hence the lookup.
  for (auto& i : d->Items) {
    TWnd* w = Wnd(i.hwnd);
    if (!w || !SetWindowPosInternal(w, i)) ok = FALSE;
  }
  return ok;
}

namespace user_windows {
void Minimize(TWnd* w) {
  // Saved only when coming from the normal state: a maximized window that is minimized must still
  // be restored to the place it had before both.
  if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) w->Normal = w->Window;
  w->Style = (w->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
}
// Where a minimized window goes: a top-level one becomes a caption bar in the first free place
// along the bottom of the work area, so that a desktop without a task bar still offers it back
// (a desktop with one iconifies it there instead); a child one leaves its parent's sight.
RECT MinimizedPlace(TWnd* w) {
  int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  // Far off to the upper left, so the child keeps its visible bit but shows nowhere.
  if (!IsTopLevel(w)) return {-32000, -32000, -32000 + cx, -32000 + cy};
  // along the foot of the monitor the window stood on
  RECT work{};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfo(MonitorFromRect(&w->Normal, MONITOR_DEFAULTTOPRIMARY), &mi))
    work = mi.rcWork;
  else
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // With bars 160 wide on a work area from 0 to 1920, slots 0 to 11 fit; slot 12 would end at
  // 2080, so the bar goes over slot 0. The test for slot > 0 lets even a very narrow area try its
  // first place.
  for (int slot = 0;; ++slot) {
    RECT r{work.left + slot * cx, work.bottom - cy, work.left + (slot + 1) * cx, work.bottom};
    if (r.right > work.right && slot > 0) {
      r = RECT{work.left, work.bottom - cy, work.left + cx, work.bottom};
      return r;
    }
    bool taken = false;
    for (auto* t : UserState().Desktop.Children)
      if (t != w && (t->Style & WS_MINIMIZE) && (t->Style & WS_VISIBLE) && t->Window.left == r.left && t->Window.top == r.top)
        taken = true;
    if (!taken) return r;
  }
}
// Owned windows a minimized owner took out of sight, to be shown again when it comes back.
std::vector<HWND>& HiddenWithOwner() {
  // One list for all owners, holding handles and not pointers to keep: an entry may have died and
  // is looked up again before use.
  static std::vector<HWND> hidden;
  return hidden;
}
void HideOwnedWindows(TWnd* owner) {
  // The loop works on a copy because ShowWindow runs handlers that may change the desktop's list.
  // Only windows visible now are noted, so one the program had hidden itself stays hidden on
  // return.
  std::vector<TWnd*> tops = UserState().Desktop.Children;
  for (auto* c : tops)
    if (Wnd(c) && c->Owner == owner && (c->Style & WS_VISIBLE)) {
      HiddenWithOwner().push_back(c);
      ShowWindow(c, SW_HIDE);
    }
}
void ShowOwnedWindows(TWnd* owner) {
  std::vector<HWND> again;
  auto& hidden = HiddenWithOwner();
  // Entries are taken out first and shown afterwards. ShowWindow runs handlers that may change
  // this same list, which would break the iterator. Dead entries of other owners are dropped along
  // the way.
  for (auto it = hidden.begin(); it != hidden.end();) {
    TWnd* c = Wnd(*it);
    if (!c || c->Owner == owner) {
      if (c) again.push_back(*it);
      it = hidden.erase(it);
    } else {
      ++it;
    }
  }
  for (HWND c : again)
    if (Wnd(c)) ShowWindow(c, SW_SHOWNA);
}
RECT MaximizedRect(TWnd* w) {
  MINMAXINFO mmi;
  GetMinMax(w, &mmi);
  // The window's procedure answers for the primary monitor; a window on another monitor is
  // maximized there, the place moved and a size that fills the primary work area filling its own.
  RECT primary{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &primary, 0);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  const RECT own = Wnd(H(w)) && GetMonitorInfo(MonitorFromWindow(H(w), MONITOR_DEFAULTTOPRIMARY), &mi) ? mi.rcWork : primary;
  // With a primary work area of 1920 by 1040 at 0,0 and one of 2560 by 1400 at 1920,0, the default
  // 0,0 and 1920 by 1040 become 1920,0 and 2560 by 1400. A size the procedure limited to 800 by
  // 600 stays so.
  POINT pos = mmi.ptMaxPosition, size = mmi.ptMaxSize;
  pos.x += own.left - primary.left;
  pos.y += own.top - primary.top;
  if (size.x >= primary.right - primary.left) size.x += (own.right - own.left) - (primary.right - primary.left);
  if (size.y >= primary.bottom - primary.top) size.y += (own.bottom - own.top) - (primary.bottom - primary.top);
  return {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
}
}  // namespace user_windows

// Translates the command into style bits, a target rectangle and SetWindowPos flags, and lets
// SetWindowPos do the rest. The result is whether the window was visible before, not whether the
// call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return FALSE;
  bool wasVisible = w->Style & WS_VISIBLE;
  bool child = w->Style & WS_CHILD;
  UINT swp = 0;
  RECT target = w->Window;
  bool place = false;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
    case SW_SHOWMINIMIZED: {
      // Already minimized: it is only shown, since going through Minimize again would look for a
      // new place.
      if (w->Style & WS_MINIMIZE) {
        swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
      }
      Minimize(w);
      target = MinimizedPlace(w);
      place = true;
      swp = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED |
            (cmd == SW_SHOWMINIMIZED ? 0 : SWP_NOACTIVATE);
      break;
    }
    case SW_SHOWMAXIMIZED: {
      // Saved before MaximizedRect, which sends a message. The style changes after it, so a window
      // destroyed there is not touched.
      if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) w->Normal = w->Window;
      RECT r = MaximizedRect(w);
      if (!Wnd(hwnd)) return FALSE;
      w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      target = r;
      place = true;
      swp = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED;
      break;
    }
    case SW_SHOWNA:
      swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOW:
      // A top-level window comes to the front and is activated, while a child keeps its place
      // among its siblings.
      swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (child ? SWP_NOACTIVATE | SWP_NOZORDER : 0);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    default: {
      // Unknown commands are treated as a restore as well. Without a minimized or maximized state
      // this just shows the window where it is.
      swp = SWP_SHOWWINDOW | (child || cmd == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE | SWP_NOZORDER : 0);
      if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->Normal;
        place = true;
        swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
      } else {
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    }
  }
  bool showing = cmd != SW_HIDE;
  // Sent before the change and only if visibility really changes.
  if (showing != wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, showing, 0);
    if (!Wnd(hwnd)) return wasVisible;
  }
  TUserState& u = UserState();
  // The focus must not stay in a hidden child, so the parent gets it.
  if (cmd == SW_HIDE && child && u.Focus && (u.Focus == w || IsChild(hwnd, u.Focus))) SetFocus(H(w->Parent));
  if (!Wnd(hwnd)) return wasVisible;
  (void)place;
  // True for any state change that ends other than minimized, so also for maximizing a normal
  // window. That does no harm, as ShowOwnedWindows then finds nothing noted for it.
  const bool wasMinimized = IsTopLevel(w) && (swp & SWP_STATECHANGED) && !(w->Style & WS_MINIMIZE);
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, swp);
  if (!Wnd(hwnd)) return wasVisible;
  // owned windows go out of sight with their owner and come back with it
  if (IsTopLevel(w) && (w->Style & WS_MINIMIZE) && (swp & SWP_STATECHANGED)) HideOwnedWindows(w);
  if (wasMinimized) ShowOwnedWindows(w);
  if (!Wnd(hwnd)) return wasVisible;
  // These commands minimize without keeping the window active; SW_SHOWMINIMIZED is left out and
  // may keep it so.
  if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE) && u.Active == w)
    ActivateOtherWindow(w);
  return wasVisible;
}

BOOL ShowOwnedPopups(HWND owner, BOOL show) {
  TWnd* o = Wnd(owner);
  if (!o) return FALSE;
  // A copy, since showing a window runs handlers that may change the list. Only direct ownership
  // counts.
  std::vector<TWnd*> tops = UserState().Desktop.Children;
  for (auto* c : tops)
    if (Wnd(c) && c->Owner == o) ShowWindow(c, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // SWP_NOACTIVATE is not given, so a visible top-level window is activated as well.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace user_windows {
// Whether the work areas show less than half of a rectangle.
bool MostlyOffWorkArea(const RECT& r) {
  // A window of 400 by 300 has 120,000 pixels; with a strip of 100 by 300 on the work area, twice
  // 30,000 is less, so it counts as off. Exactly half is enough to stay. Parts on several monitors
  // add up, and an empty rectangle is never off.
  const long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
  if (area <= 0) return false;
  long shown = 0;
  for (const TDisplayMonitor& m : user_system::Monitors()) {
    RECT i = RectIntersect(r, m.WorkArea);
    if (!RectEmpty(i)) shown += static_cast<long>(i.right - i.left) * (i.bottom - i.top);
  }
  return 2 * shown < area;
}

// The rectangle moved, at its size, onto the work area of the screen nearest to it; one larger
// than the work area keeps its top-left corner on it.
RECT OntoWorkArea(const RECT& r) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  // The inner min pulls the right edge in, the outer max then guards the left. On 0 to 1920, a 400
  // wide window at 1800 goes to 1520; one 2000 wide gets -80 from the min and 0 from the max.
  // Swapped, a large window would lose its caption corner.
  const int x = std::max<int>(work.left, std::min<int>(r.left, work.right - cx));
  const int y = std::max<int>(work.top, std::min<int>(r.top, work.bottom - cy));
  return RECT{x, y, x + cx, y + cy};
}

void KeepOnWorkArea(TWnd* w) {
  HWND h = H(w);
  // Leaves alone hidden windows, children and windows of other threads.
  if (!(w->Style & WS_VISIBLE) || (w->Style & WS_CHILD) || w->ThreadId != GetCurrentThreadId()) return;
  // the place a minimized or maximized window is restored to
  if ((w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) && MostlyOffWorkArea(w->Normal)) w->Normal = OntoWorkArea(w->Normal);
  // A maximized window is fitted anew each time, since its size follows the work area; the others
  // move only when mostly out of sight.
  RECT now = w->Window, want = now;
  if (w->Style & WS_MAXIMIZE)
    want = MaximizedRect(w);
  else if (!MostlyOffWorkArea(now))
    return;
  else if (w->Style & WS_MINIMIZE)
    want = MinimizedPlace(w);
  else
    want = OntoWorkArea(now);
  // MaximizedRect asks the procedure, which may have destroyed the window. An unchanged place
  // causes no messages.
  if (!Wnd(h) || EqualRect(&want, &now)) return;
  SetWindowPos(h, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace user_windows

void NotifyDisplayChange() {
  TUserState& u = UserState();
  // Needs at least one monitor, since front() is read; the first one gives the desktop its size.
  // The new state is stored before any window is told, so handlers that ask get the new values.
  const std::vector<TDisplayMonitor> was = u.KnownMonitors, now = user_system::Monitors();
  u.KnownMonitors = now;
  u.Desktop.Window = u.Desktop.Client = now.front().Bounds;
  // Another number of monitors counts as a change of both. Otherwise they are compared pair by
  // pair, so a panel that merely narrows a work area sends WM_SETTINGCHANGE without
  // WM_DISPLAYCHANGE.
  bool screens = was.size() != now.size(), work = screens;
  for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
    screens = screens || !EqualRect(&was[i].Bounds, &now[i].Bounds);
    work = work || !EqualRect(&was[i].WorkArea, &now[i].WorkArea);
  }
  if (!screens && !work) return;
  if (screens) {
    const RECT& b = now.front().Bounds;
    NotifyTopLevelWindows(WM_DISPLAYCHANGE, 32,
                          MAKELPARAM(static_cast<WORD>(b.right - b.left), static_cast<WORD>(b.bottom - b.top)));
  }
  if (work) NotifyTopLevelWindows(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  // Comes after the messages, so that windows which moved themselves in answer are judged by their
  // new place. The list is gathered anew, as handlers may have changed it.
  std::vector<HWND> tops;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
  for (HWND h : tops)
    if (TWnd* w = Wnd(h)) KeepOnWorkArea(w);
}
