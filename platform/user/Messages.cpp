// Message queues, sending and posting, the message loop calls, hooks, timers and the clock.
#include "UserInternal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

// Gives each thread a message queue and moves window messages through it. Senders and posters
// append to the owning thread's queue and call WakeQueue; that thread's loop goes through
// PeekInternal, which first runs sent messages and then returns one posted, quit, input, paint or
// timer message, in that order. Messages reach a window procedure through CallProcWithHooks, with
// this thread's hooks around the call. Destroyed windows and removed hooks are parked and freed
// when the call depth is back at zero, so code still on the stack can keep using them. WakeSerial
// ties it together: a loop reads it before looking for work and sleeps only while it is unchanged.
struct THook {
  int Id;
  std::function<LRESULT(int, WPARAM, LPARAM)> Proc;
  // Weak, so an installed hook does not keep its queue alive; CallNextHookEx and
  // UnhookWindowsHookEx must cope with a lock() that yields null.
  std::weak_ptr<TQueue> Queue;
  // Set on removal while the object may still be running; it makes a second unhook before the
  // object is freed return FALSE.
  bool Dead = false;
};

namespace user_messages {

std::mutex QueuesLock;
// Allocated once and never destroyed, so threads that are still running at process exit can use
// the list. It holds weak pointers: listing a queue does not prolong its life. Take QueuesLock
// before touching it.
std::vector<std::weak_ptr<TQueue>>& Queues() {
  static auto* v = new std::vector<std::weak_ptr<TQueue>>;
  return *v;
}

// A thread gets a queue on its first CurrentQueue call, so a thread that has made none is not
// found here and the result is null.
std::shared_ptr<TQueue> QueueOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> g(QueuesLock);
  for (auto& wq : Queues())
    if (auto q = wq.lock())
      if (q->ThreadId == threadId) return q;
  return nullptr;
}

// While this is set, TickNow returns DrivenNow, which moves only through AdvanceClock.
std::atomic<bool> Driven{false};
std::atomic<DWORD> DrivenNow{1000};

struct TProcEntry {
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> Fn;
};
std::mutex ProcLock;
std::unordered_map<uintptr_t, std::shared_ptr<TProcEntry>>& Procs() {
  static auto* m = new std::unordered_map<uintptr_t, std::shared_ptr<TProcEntry>>;
  return *m;
}

std::vector<THook*> DeadHooks;

// Hook ids run from -1 to 14 and become slots 0 to 15. SetWindowsHookEx checks the range; other
// callers must pass a valid id.
int HookIndex(int id) { return id + 1; }

// A null filter accepts everything, and -1 accepts only messages without a window. Otherwise the
// message must be for the filter window or for a window that IsChild reports as its child.
bool MatchWnd(HWND filter, HWND msgWnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgWnd == nullptr;
  if (msgWnd == filter) return true;
  return msgWnd && IsChild(filter, msgWnd);
}

// Both bounds 0 mean no filter. With lo above hi the range wraps: lo 0x200 and hi 0x100 accept
// 0x250 and 0x50 but refuse 0x180.
bool MatchRange(UINT lo, UINT hi, UINT msg) {
  if (lo == 0 && hi == 0) return true;
  if (lo <= hi) return msg >= lo && msg <= hi;
  return msg >= lo || msg <= hi;
}

// Guards nest, and only the outermost one frees the parked windows and hooks. Hold one around any
// call into a procedure that could destroy a window or remove a hook still in use further up the
// stack.
struct TDepthGuard {
  TDepthGuard() { ++UserState().CallDepth; }
  ~TDepthGuard() {
    if (--UserState().CallDepth == 0) FreeZombies();
  }
};

// Runs on the queue's own thread. Each message is popped under the lock but handled outside it,
// since the procedure may send, post or pump messages itself.
void ProcessSent(TQueue& q) {
  for (;;) {
    std::shared_ptr<TSentMessage> m;
    {
      std::lock_guard<std::mutex> g(q.Lock);
      if (q.Sent.empty()) return;
      m = q.Sent.front();
      q.Sent.pop_front();
    }
    LRESULT r = 0;
    // Publishes the result from a destructor, so the sender is released even if the procedure
    // throws. It must be declared after m and r, because it refers to both and has to be destroyed
    // before them.
    struct TDone {
      TQueue& Q;
      std::shared_ptr<TSentMessage>& M;
      LRESULT& R;
      ~TDone() {
        --Q.InSend;
        std::lock_guard<std::mutex> g(Q.Lock);
        M->Result = R;
        M->Done = true;
        Q.Cond.notify_all();
      }
    };
    ++q.InSend;
    TDone done{q, m, r};
    // If the window is already gone the result stays 0, and the message is still marked done so
    // that its sender stops waiting.
    if (TWnd* w = Wnd(m->Hwnd)) r = CallProcWithHooks(w, m->Msg, m->WParam, m->LParam, false);
  }
}

// Turns the requests left by SetWindowFrame into invalidations on the window's own thread. The
// list is swapped out first so that q.Lock is not held during InvalidateRect.
void ProcessRepaints(TQueue& q) {
  std::vector<HWND> todo;
  {
    std::lock_guard<std::mutex> g(q.Lock);
    todo.swap(q.Repaints);
  }
  for (HWND h : todo)
    if (Wnd(h)) InvalidateRect(h, nullptr, FALSE);
}

// Next due time among the thread's timers, or INFINITE.
DWORD NextTimerWait(TQueue& q) {
  if (Driven) return INFINITE;  // a driven clock wakes the loop itself
  DWORD now = TickNow();
  DWORD best = INFINITE;
  TUserState& u = UserState();
  if (&q == u.InputQueue.get()) best = CaretBlink(now, false);
  if (&q == u.InputQueue.get() && u.Track.hwndTrack && (u.Track.dwFlags & TME_HOVER)) {
    DWORD hover = u.Track.dwHoverTime == HOVER_DEFAULT ? 400 : u.Track.dwHoverTime;
    // The signed difference stays right when the tick count wraps. With TrackSince 5000, hover 400
    // and now 5150, 250 ms are left; a time already past gives a negative value and becomes a wait
    // of 0.
    int32_t left = static_cast<int32_t>(u.TrackSince + hover - now);
    best = std::min(best, left <= 0 ? 0 : static_cast<DWORD>(left));
  }
  for (auto& t : q.Timers) {
    int32_t left = static_cast<int32_t>(t.Due - now);
    DWORD wait = left <= 0 ? 0 : static_cast<DWORD>(left);
    best = std::min(best, wait);
  }
  return best;
}

// Sleeps until WakeSerial differs from seen or the timeout ends. The caller must read seen before
// it looks for messages: if seen is 7 and a post then raises the serial to 8, this returns at once
// instead of sleeping over the new message.
void Wait(TQueue& q, uint64_t seen, DWORD timeoutMs) {
  TUserState& u = UserState();
  if (u.Display && u.InputQueue.get() == &q) {
    {
      std::lock_guard<std::mutex> g(q.Lock);
      if (q.WakeSerial != seen) return;
    }
    // The input queue's thread waits inside the display's event processing, which is why WakeQueue
    // also calls Display->Wake. The condition variable is used when there is no display or
    // ProcessEvents returns false.
    if (u.Display->ProcessEvents(timeoutMs)) return;
  }
  std::unique_lock<std::mutex> lk(q.Lock);
  auto pred = [&] { return q.WakeSerial != seen; };
  if (timeoutMs == INFINITE)
    q.Cond.wait(lk, pred);
  else
    q.Cond.wait_for(lk, std::chrono::milliseconds(timeoutMs), pred);
}

bool TakeTimer(TQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  if (!MatchRange(lo, hi, WM_TIMER)) return false;
  DWORD now = TickNow();
  TTimer* best = nullptr;
  for (auto& t : q.Timers) {
    // Compared as a signed difference so that it survives wrap-around: with now 0xFFFFFFF0 and Due
    // 5 the difference is -21, so the timer is not due yet. Among due timers the one that has been
    // due longest wins.
    if (static_cast<int32_t>(now - t.Due) < 0) continue;
    if (!MatchWnd(filter, t.Hwnd)) continue;
    if (!best || static_cast<int32_t>(t.Due - best->Due) < 0) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->Hwnd, WM_TIMER, best->Id, reinterpret_cast<LPARAM>(best->Proc), now, UserState().CursorPos};
  // The next period counts from now, not from the old due time, so missed periods merge into one
  // message. A 100 ms timer due at 1100 but taken at 1350 is next due at 1450. A peek without
  // removal leaves it due.
  if (remove) best->Due = now + best->Elapse;
  return true;
}

bool TakePosted(TQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  std::lock_guard<std::mutex> g(q.Lock);
  for (auto it = q.Posted.begin(); it != q.Posted.end();) {
    // Messages for dead windows are dropped even when the caller only peeks.
    if (it->hwnd && !Wnd(it->hwnd)) {  // its window is gone
      it = q.Posted.erase(it);
      continue;
    }
    if (MatchWnd(filter, it->hwnd) && MatchRange(lo, hi, it->message)) {
      *out = *it;
      if (remove) q.Posted.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// Quit is a flag rather than a queued entry, so posted messages that match the filter come out
// first and repeated PostQuitMessage calls merge, with the last exit code kept. The window filter
// is not applied, but the message range is.
bool TakeQuit(TQueue& q, MSG* out, UINT lo, UINT hi, bool remove) {
  std::lock_guard<std::mutex> g(q.Lock);
  if (!q.Quit || !MatchRange(lo, hi, WM_QUIT)) return false;
  *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.QuitCode), 0, TickNow(), UserState().CursorPos};
  if (remove) q.Quit = false;
  return true;
}

}  // namespace user_messages

bool TakeInputMessage(TQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove);
void CheckInputTimers(TQueue& q);
bool TakePaintMessage(MSG* out, HWND filter, UINT lo, UINT hi);

using namespace user_messages;

// ---- clock --------------------------------------------------------------------------------------

DWORD TickNow() {
  if (Driven) return DrivenNow;
  // Real time counts from the first call and starts at 1000, the same value DrivenNow begins with.
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<DWORD>(
             std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()) +
         1000;
}

DWORD GetTickCount() { return TickNow(); }

void UseDrivenClock(bool driven) {
  // The driven clock takes over at the current tick, so the due times of existing timers keep
  // their meaning. Calling this again while already driven does not reset the time.
  if (driven && !Driven) DrivenNow = TickNow();
  Driven = driven;
}

void AdvanceClock(DWORD ms) {
  DrivenNow += ms;
  // The queues are collected first and woken after QueuesLock is released, so the two locks are
  // not nested here. The shared pointers keep each queue alive until it has been woken.
  std::vector<std::shared_ptr<TQueue>> qs;
  {
    std::lock_guard<std::mutex> g(QueuesLock);
    for (auto& wq : Queues())
      if (auto q = wq.lock()) qs.push_back(q);
  }
  for (auto& q : qs) WakeQueue(*q);
}

// ---- queues -------------------------------------------------------------------------------------

std::shared_ptr<TQueue> CurrentQueue() {
  thread_local std::shared_ptr<TQueue> q;
  if (!q) {
    q = std::make_shared<TQueue>();
    q->ThreadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> g(QueuesLock);
    auto& v = Queues();
    // Entries of queues that have died are swept out whenever a new thread registers.
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& w) { return w.expired(); }), v.end());
    v.push_back(q);
  }
  return q;
}

// The caller must not hold q.Lock, which is taken here and is not recursive. Change the queue
// first and call this afterwards, so that a loop that sees the new serial also finds the change.
void WakeQueue(TQueue& q) {
  {
    std::lock_guard<std::mutex> g(q.Lock);
    ++q.WakeSerial;
    q.Cond.notify_all();
  }
  TUserState& u = UserState();
  if (u.Display && u.InputQueue.get() == &q) u.Display->Wake();
}

void PurgeWindowMessages(TWnd* w) {
  if (!w->Queue) return;
  std::lock_guard<std::mutex> g(w->Queue->Lock);
  auto& p = w->Queue->Posted;
  p.erase(std::remove_if(p.begin(), p.end(), [w](const MSG& m) { return m.hwnd == w; }), p.end());
}

// Call this only at call depth zero, since frames further up may still use these objects. The
// window list is swapped out under HandleLock and deleted after the lock is released.
void FreeZombies() {
  TUserState& u = UserState();
  std::vector<TWnd*> z;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    z.swap(u.Zombies);
  }
  for (auto* w : z) delete w;
  for (auto* h : DeadHooks) delete h;
  DeadHooks.clear();
}

// ---- window procedures --------------------------------------------------------------------------

WNDPROC MakeWndProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> proc) {
  auto e = std::make_shared<TProcEntry>();
  e->Fn = std::move(proc);
  // The returned WNDPROC is not a callable address but the address of the entry, used as a key.
  // Call it only through CallWindowProc, and release it with FreeWndProc.
  uintptr_t key = reinterpret_cast<uintptr_t>(e.get());
  std::lock_guard<std::mutex> g(ProcLock);
  Procs()[key] = e;
  return reinterpret_cast<WNDPROC>(key);
}

void FreeWndProc(WNDPROC proc) {
  std::lock_guard<std::mutex> g(ProcLock);
  Procs().erase(reinterpret_cast<uintptr_t>(proc));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
  // This copy keeps the function alive if the procedure frees its own entry during the call.
  // ProcLock is released before the call so that nested calls can look up theirs.
  std::shared_ptr<TProcEntry> e;
  {
    std::lock_guard<std::mutex> g(ProcLock);
    auto it = Procs().find(reinterpret_cast<uintptr_t>(proc));
    if (it != Procs().end()) e = it->second;
  }
  if (e) return e->Fn(hwnd, msg, wParam, lParam);
  // Not in the table, so it is a plain function pointer.
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT CallProcWithHooks(TWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool sentByThisThread) {
  TDepthGuard depth;
  HWND h = H(w);
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, h};
    CallHookChain(WH_CALLWNDPROC, HC_ACTION, sentByThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
    // A hook may have destroyed the window. The depth guard keeps w readable, but its procedure
    // must no longer run.
    if (!Wnd(h)) return 0;
  }
  LRESULT r = CallWindowProc(w->Proc, h, msg, wParam, lParam);
  if (HasHooks(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{r, lParam, wParam, msg, h};
    CallHookChain(WH_CALLWNDPROCRET, HC_ACTION, sentByThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&ret));
  }
  return r;
}

// ---- sending and posting ------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Works on a copy because handlers may create or destroy top-level windows, and tests each one
    // again just before sending.
    std::vector<TWnd*> tops = UserState().Desktop.Children;
    for (auto* t : tops)
      if (Wnd(t)) SendMessage(t, msg, wParam, lParam);
    return 0;
  }
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return 0;
  if (w->ThreadId == GetCurrentThreadId()) return CallProcWithHooks(w, msg, wParam, lParam, true);
  // another thread's window: queue it there and wait, serving messages sent to us meanwhile
  auto m = std::make_shared<TSentMessage>(TSentMessage{hwnd, msg, wParam, lParam});
  std::shared_ptr<TQueue> target = w->Queue;
  {
    std::lock_guard<std::mutex> g(target->Lock);
    target->Sent.push_back(m);
  }
  WakeQueue(*target);
  auto self = CurrentQueue();
  for (;;) {
    {
      std::unique_lock<std::mutex> lk(target->Lock);
      // Done and Result are guarded by the target queue's lock, not by ours. The wait ends after 5
      // ms so that this thread can serve messages sent to itself; otherwise two threads sending to
      // each other would both block for good.
      if (target->Cond.wait_for(lk, std::chrono::milliseconds(5), [&] { return m->Done; })) return m->Result;
    }
    ProcessSent(*self);
    // The window died before an answer came: withdraw the message and return 0. If the receiver
    // has already taken it, the shared pointer keeps it valid for the receiver to finish with.
    if (!Wnd(hwnd)) {
      std::lock_guard<std::mutex> g(target->Lock);
      if (!m->Done) {
        auto& s = target->Sent;
        s.erase(std::remove(s.begin(), s.end(), m), s.end());
        return 0;
      }
    }
  }
}

// On the window's own thread this is a direct call. For another thread the message is queued and
// TRUE comes back without waiting, so success says nothing about how it was handled.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (w->ThreadId == GetCurrentThreadId()) {
    SendMessage(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  auto m = std::make_shared<TSentMessage>(TSentMessage{hwnd, msg, wParam, lParam});
  m->Notify = true;
  std::shared_ptr<TQueue> target = w->Queue;
  {
    std::lock_guard<std::mutex> g(target->Lock);
    target->Sent.push_back(m);
  }
  WakeQueue(*target);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), msg, wParam, lParam);
  TUserState& u = UserState();
  if (hwnd == HWND_BROADCAST) {
    std::vector<TWnd*> tops;
    {
      std::lock_guard<std::mutex> g(u.HandleLock);
      tops = u.Desktop.Children;
    }
    for (auto* t : tops) PostMessage(t, msg, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<TQueue> q;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    // The handle is itself the TWnd pointer, so it must be found in Live before it is
    // dereferenced, all under HandleLock. The queue pointer is copied out so that the later steps
    // need no access to the window.
    if (!u.Live.count(hwnd) || hwnd->IsDesktop) return FALSE;
    q = hwnd->Queue;
  }
  POINT pt;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    pt = u.CursorPos;
  }
  {
    std::lock_guard<std::mutex> g(q->Lock);
    q->Posted.push_back(MSG{hwnd, msg, wParam, lParam, TickNow(), pt});
  }
  WakeQueue(*q);
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOfThread(threadId);
  if (!q) return FALSE;
  {
    std::lock_guard<std::mutex> g(q->Lock);
    q->Posted.push_back(MSG{nullptr, msg, wParam, lParam, TickNow(), UserState().CursorPos});
  }
  WakeQueue(*q);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  {
    std::lock_guard<std::mutex> g(q->Lock);
    q->Quit = true;
    q->QuitCode = exitCode;
  }
  WakeQueue(*q);
}

// ---- reading the queue --------------------------------------------------------------------------

namespace user_messages {

// Returns one matching message, or false when there is none and block is not set. Even a peek
// without removal, or one whose filter matches nothing, runs the sent messages and pending
// repaints.
bool PeekInternal(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool block) {
  auto qp = CurrentQueue();
  TQueue& q = *qp;
  bool remove = flags & PM_REMOVE;
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> g(q.Lock);
      seen = q.WakeSerial;
    }
    ProcessSent(q);
    ProcessRepaints(q);
    CheckInputTimers(q);
    MSG m{};
    bool found = TakePosted(q, &m, filter, lo, hi, remove) || TakeQuit(q, &m, lo, hi, remove) ||
                 TakeInputMessage(q, &m, filter, lo, hi, remove);
    if (!found) {
      // Serves sends that arrived during the search before turning to paint and timer messages,
      // which come last so that posted messages and input go ahead of them.
      ProcessSent(q);
      found = TakePaintMessage(&m, filter, lo, hi) || TakeTimer(q, &m, filter, lo, hi, remove);
    }
    if (found) {
      q.LastTime = m.time;
      q.LastPos = m.pt;
      // The hook receives the local message by address and may change it; the caller gets the
      // changed copy.
      if (HasHooks(WH_GETMESSAGE)) CallHookChain(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
                                                 reinterpret_cast<LPARAM>(&m));
      *out = m;
      if (UserState().CallDepth == 0) FreeZombies();
      return true;
    }
    if (!block) return false;
    Wait(q, seen, NextTimerWait(q));
  }
}

}  // namespace user_messages

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // BOOL has three outcomes here: -1 for a null pointer or a dead window, FALSE for WM_QUIT, TRUE
  // otherwise. A loop that only tests for nonzero would run on after an error.
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Wnd(hwnd)) return -1;
  PeekInternal(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// For nested loops. Taking WM_QUIT clears the flag, so it is posted again with the same exit code
// and the outer loop ends too. Errors also return FALSE, but without posting quit.
BOOL GetModalMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  BOOL r = GetMessage(msg, hwnd, filterMin, filterMax);
  if (r == FALSE) PostQuitMessage(static_cast<int>(msg->wParam));
  return r > 0 ? TRUE : FALSE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Wnd(hwnd)) return FALSE;
  return PeekInternal(msg, hwnd, filterMin, filterMax, removeMsg, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  auto q = CurrentQueue();
  MSG m;
  uint64_t seen;
  {
    std::lock_guard<std::mutex> g(q->Lock);
    seen = q->WakeSerial;
  }
  if (PeekInternal(&m, nullptr, 0, 0, PM_NOREMOVE, false)) return TRUE;
  Wait(*q, seen, NextTimerWait(*q));
  return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void*, BOOL, DWORD milliseconds, DWORD) {
  auto q = CurrentQueue();
  MSG m;
  DWORD start = TickNow();
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> g(q->Lock);
      seen = q->WakeSerial;
    }
    // The index just past the count handles is how the caller learns that a message is waiting;
    // the message stays in the queue.
    if (PeekInternal(&m, nullptr, 0, 0, PM_NOREMOVE, false)) return WAIT_OBJECT_0 + count;
    DWORD wait = NextTimerWait(*q);
    if (milliseconds != INFINITE) {
      // Unsigned subtraction gives the right span across a tick wrap. With a limit of 500, 320
      // already spent and a timer due in 300, the wait is 180. A limit of 0 looks once and then
      // times out.
      DWORD spent = TickNow() - start;
      if (spent >= milliseconds) return WAIT_TIMEOUT;
      wait = std::min(wait, milliseconds - spent);
    }
    Wait(*q, seen, wait);
  }
}

DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  DWORD s = 0;
  {
    std::lock_guard<std::mutex> g(q->Lock);
    if (!q->Posted.empty() || q->Quit) s |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q->Sent.empty()) s |= QS_SENDMESSAGE;
    for (auto& i : q->Input) s |= i.Type == TRawInput::Mouse ? (i.Message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON) : QS_KEY;
  }
  MSG m;
  if (TakePaintMessage(&m, nullptr, 0, 0)) s |= QS_PAINT;
  if (TakeTimer(*q, &m, nullptr, 0, 0, false)) s |= QS_TIMER;
  // The high and low words carry the same bits, so a status of 0x0008 comes back as 0x00080008.
  return (s & flags) << 16 | (s & flags);
}

BOOL InSendMessage() { return CurrentQueue()->InSend > 0; }
DWORD GetMessageTime() { return CurrentQueue()->LastTime; }
DWORD GetMessagePos() {
  POINT p = CurrentQueue()->LastPos;
  // x goes in the low word and y in the high word, each cut to 16 bits. Negative coordinates, as
  // for -1 stored as 0xFFFF, must be read back as signed.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto q = CurrentQueue();
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The timer may have been killed or given another procedure after its message was taken, so
    // the callback runs only if this thread still has a timer with the same procedure, id and
    // window.
    bool known = std::any_of(q->Timers.begin(), q->Timers.end(),
                             [&](const TTimer& t) { return t.Proc == proc && t.Id == msg->wParam && t.Hwnd == msg->hwnd; });
    if (known) {
      TDepthGuard depth;
      proc(msg->hwnd, WM_TIMER, msg->wParam, TickNow());
    }
    return 0;
  }
  TWnd* w = Wnd(msg->hwnd);
  if (!w) return 0;
  // Noted before the call, because an unchanged count afterwards shows that the procedure began no
  // paint. Wnd must be asked again before w is read, since the window may have been freed when the
  // call returned.
  const uint32_t begun = w->PaintsBegun;
  LRESULT r = CallProcWithHooks(w, msg->message, msg->wParam, msg->lParam, false);
  if (msg->message == WM_PAINT && Wnd(msg->hwnd) && w->PaintsBegun == begun && WindowNeedsPaint(w)) {
    // the procedure did not validate: stop it from coming back forever (what it invalidated after
    // BeginPaint is painted next)
    w->InternalPaint = false;
    w->UpdateFrame = false;
    RedrawWindow(msg->hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | RDW_NOFRAME);
  }
  return r;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key = name;
  // Names differing only in case share one id; the same name gives the same id to all callers in
  // the process.
  for (auto& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.MsgNameLock);
  auto it = u.MessageNames.find(key);
  if (it != u.MessageNames.end()) return it->second;
  UINT id = u.NextMessage++;
  u.MessageNames[key] = id;
  return id;
}

// ---- hooks --------------------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, std::function<LRESULT(int, WPARAM, LPARAM)> proc, DWORD threadId) {
  if (idHook < -1 || idHook > 14 || !proc) return nullptr;
  auto q = (threadId == 0 || threadId == GetCurrentThreadId()) ? CurrentQueue() : QueueOfThread(threadId);
  if (!q) return nullptr;
  auto* h = new THook{idHook, std::move(proc), q};
  auto& chain = q->Hooks[HookIndex(idHook)];
  chain.insert(chain.begin(), h);  // the last installed runs first
  return h;
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc) return nullptr;
  return SetWindowsHookEx(idHook, std::function<LRESULT(int, WPARAM, LPARAM)>(proc), threadId);
}

// Takes the hook out of its chain at once but only parks the object, because it may be the hook
// now running. Deletion waits until the call depth is zero.
BOOL UnhookWindowsHookEx(HHOOK hook) {
  if (!hook || hook->Dead) return FALSE;
  auto q = hook->Queue.lock();
  hook->Dead = true;
  if (q) {
    auto& chain = q->Hooks[HookIndex(hook->Id)];
    chain.erase(std::remove(chain.begin(), chain.end(), hook), chain.end());
  }
  DeadHooks.push_back(hook);
  if (UserState().CallDepth == 0) FreeZombies();
  return TRUE;
}

bool HasHooks(int idHook) { return !CurrentQueue()->Hooks[HookIndex(idHook)].empty(); }

namespace user_messages {
thread_local THook* RunningHook = nullptr;

LRESULT RunHook(THook* h, int code, WPARAM wParam, LPARAM lParam) {
  TDepthGuard depth;
  THook* saved = RunningHook;
  RunningHook = h;
  // Puts the previous hook back even if the procedure throws. Being declared after depth, it runs
  // first, so RunningHook no longer points to this hook when the guard may delete it.
  struct TRestore {
    THook* S;
    ~TRestore() { RunningHook = S; }
  } restore{saved};
  return h->Proc(code, wParam, lParam);
}
}  // namespace user_messages

LRESULT CallHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  auto q = CurrentQueue();
  auto& chain = q->Hooks[HookIndex(idHook)];
  if (chain.empty()) return 0;
  return RunHook(chain.front(), code, wParam, lParam);
}

// The hook handle is not needed to find the next one: the running hook is known.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // The running hook takes precedence over the handle passed in. If it removed itself while
  // running, it is no longer in the chain and the result is 0.
  THook* cur = RunningHook ? RunningHook : hook;
  if (!cur) return 0;
  auto q = cur->Queue.lock();
  if (!q) return 0;
  auto& chain = q->Hooks[HookIndex(cur->Id)];
  auto it = std::find(chain.begin(), chain.end(), cur);
  if (it == chain.end() || ++it == chain.end()) return 0;
  return RunHook(*it, code, wParam, lParam);
}

// ---- timers -------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !Wnd(hwnd)) return 0;
  if (hwnd && hwnd->ThreadId != GetCurrentThreadId()) return 0;
  auto q = CurrentQueue();
  // At least 10 ms, and at most 0x7FFFFFFF so that the signed comparisons of due times hold.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  DWORD due = TickNow() + elapse;
  if (!hwnd) {
    // Without a window, the given id only serves to find an existing timer to restart. If there is
    // none, a fresh id from 1 to 0x7FFF is chosen, skipping those in use, so the caller must keep
    // the returned one.
    auto it = std::find_if(q->Timers.begin(), q->Timers.end(),
                           [&](const TTimer& t) { return !t.Hwnd && id && t.Id == id; });
    if (it == q->Timers.end()) {
      TUserState& u = UserState();
      do {
        id = u.NextTimerId++;
        if (u.NextTimerId > 0x7FFF) u.NextTimerId = 1;
      } while (std::any_of(q->Timers.begin(), q->Timers.end(), [&](const TTimer& t) { return !t.Hwnd && t.Id == id; }));
      q->Timers.push_back(TTimer{nullptr, id, elapse, proc, due});
    } else {
      it->Elapse = elapse, it->Proc = proc, it->Due = due;
    }
    return id;
  }
  for (auto& t : q->Timers)
    if (t.Hwnd == hwnd && t.Id == id) {
      t.Elapse = elapse, t.Proc = proc, t.Due = due;
      // 0 means failure, so a window timer with id 0 reports 1 while it is stored, and must be
      // killed, under 0.
      return id ? id : 1;
    }
  q->Timers.push_back(TTimer{hwnd, id, elapse, proc, due});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto q = CurrentQueue();
  auto it = std::find_if(q->Timers.begin(), q->Timers.end(), [&](const TTimer& t) { return t.Hwnd == hwnd && t.Id == id; });
  if (it == q->Timers.end()) return FALSE;
  q->Timers.erase(it);
  return TRUE;
}

void KillWindowTimers(TWnd* w) {
  if (!w->Queue) return;
  auto& t = w->Queue->Timers;
  t.erase(std::remove_if(t.begin(), t.end(), [w](const TTimer& x) { return x.Hwnd == w; }), t.end());
}

// ---- video frames -------------------------------------------------------------------------------

BOOL SetWindowFrame(HWND hwnd, const void* bgra, int width, int height, int stride) {
  TUserState& u = UserState();
  std::shared_ptr<TWindowFrame> frame;
  std::shared_ptr<TQueue> q;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    if (!u.Live.count(hwnd) || hwnd->IsDesktop) return FALSE;
    if (!hwnd->Frame) hwnd->Frame = std::make_shared<TWindowFrame>();
    frame = hwnd->Frame;
    q = hwnd->Queue;
  }
  {
    std::lock_guard<std::mutex> g(frame->Lock);
    if (!bgra || width <= 0 || height <= 0) {
      frame->Pixels.clear();
      frame->Width = frame->Height = 0;
    } else {
      frame->Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      // Rows are stored without padding, whatever the source stride. With width 3 and stride 16,
      // row 1 is read from byte 16 and stored from pixel 3, which is byte 12.
      for (int y = 0; y < height; ++y)
        std::memcpy(frame->Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<const uint8_t*>(bgra) + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width) * 4);
      frame->Width = width;
      frame->Height = height;
    }
    ++frame->Serial;
  }
  {
    std::lock_guard<std::mutex> g(q->Lock);
    // One pending request per window is enough: several frames set before the loop runs lead to
    // one invalidation, and the newest picture is drawn.
    if (std::find(q->Repaints.begin(), q->Repaints.end(), hwnd) == q->Repaints.end()) q->Repaints.push_back(hwnd);
  }
  WakeQueue(*q);
  return TRUE;
}

BOOL DrawWindowFrame(HWND hwnd, HDC dc, const RECT* dest) {
  TUserState& u = UserState();
  std::shared_ptr<TWindowFrame> frame;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    if (!u.Live.count(hwnd)) return FALSE;
    frame = hwnd->Frame;
  }
  if (!frame || !dc) return FALSE;
  RECT r;
  if (dest) {
    r = *dest;
  } else {
    r = {0, 0, hwnd->Client.right - hwnd->Client.left, hwnd->Client.bottom - hwnd->Client.top};
  }
  // Held through the drawing so that SetWindowFrame cannot resize or overwrite the pixels while
  // they are being read.
  std::lock_guard<std::mutex> g(frame->Lock);
  if (frame->Pixels.empty()) return FALSE;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = frame->Width;
  bi.bmiHeader.biHeight = -frame->Height;  // rows top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, frame->Width, frame->Height,
                frame->Pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  return TRUE;
}

BOOL GetWindowFrameSize(HWND hwnd, SIZE* size) {
  TUserState& u = UserState();
  std::shared_ptr<TWindowFrame> frame;
  {
    std::lock_guard<std::mutex> g(u.HandleLock);
    if (!u.Live.count(hwnd)) return FALSE;
    frame = hwnd->Frame;
  }
  if (!frame || !size) return FALSE;
  std::lock_guard<std::mutex> g(frame->Lock);
  *size = SIZE{frame->Width, frame->Height};
  // After a clear the size is written as 0 by 0 and the result is FALSE; if no frame was ever set,
  // size is left untouched.
  return frame->Width > 0;
}
