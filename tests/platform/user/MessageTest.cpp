// Sending, posting, reading the queue, hooks, timers and nested modal loops.
#include "UserTestUtil.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Exercises the window message API from one window thread, with helper threads that post or send
// to it. The tests create windows whose handler lambda answers a message by setting r and
// returning true, then read the queue with GetMessage, PeekMessage or Pump and compare what
// arrived, in which order and on which thread. The lambdas record into locals captured by
// reference, so hooks come off before those locals go. Timer tests move a driven clock by hand;
// the test of real waiting switches it off and back on.
class Messages : public TUserTest {};

TEST_F(Messages, SendWithinSendNestsAndReturnsEachAnswer) {
  // Declared before a because a's handler captures it by reference; it is filled in further down,
  // before the first send reads it.
  HWND b = nullptr;
  HWND a = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND self, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m == WM_USER) {
      r = SendMessage(b, WM_USER + 1, wp + 1, 0) * 10;
      return true;
    }
    if (m == WM_USER + 2) {
      // The 1000 makes a wrong InSendMessage visible in the result: the outer answer would be
      // (1003 + 1) * 10 = 10040 instead of 40.
      r = static_cast<LRESULT>(wp) + (InSendMessage() ? 1000 : 0);  // same thread: not an inter-thread send
      (void)self;
      return true;
    }
    return false;
  });
  b = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_USER + 1) return false;
    r = SendMessage(a, WM_USER + 2, wp + 1, 0) + 1;
    return true;
  });
  std::vector<std::pair<UINT, WPARAM>> hooked;
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM sent, LPARAM lp) -> LRESULT {
        auto* c = reinterpret_cast<CWPSTRUCT*>(lp);
        if (c->message >= WM_USER && c->message <= WM_USER + 2) hooked.emplace_back(c->message, sent);
        return CallNextHookEx(nullptr, code, sent, lp);
      },
      0);
  EXPECT_EQ(SendMessage(a, WM_USER, 1, 0), 40);  // ((1 + 1 + 1) + 1) * 10
  UnhookWindowsHookEx(hook);
  // The second value is the hook's own WPARAM, which marks a send from the current thread, so it
  // is 1 each time. The messages' own parameters would read 1, 2, 3.
  EXPECT_EQ(hooked, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER, 1}, {WM_USER + 1, 1}, {WM_USER + 2, 1}}));
}

TEST_F(Messages, PostingFromAnotherThreadWakesTheLoopAndKeepsOrder) {
  HWND h = Create(WS_POPUP, 0, 0, 10, 10);
  // A const int with a constant initializer can be read inside the poster's lambda without being
  // captured.
  const int count = 200;
  std::thread poster([h] {
    for (int i = 0; i < count; ++i) PostMessage(h, WM_APP, static_cast<WPARAM>(i), 0);
    PostMessage(h, WM_APP + 1, 0, 0);
  });
  std::vector<WPARAM> got;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_APP) got.push_back(m.wParam);
    // The marker is posted last, so with order kept all 200 values are in got by now. Leaving here
    // matters because another GetMessage on the empty queue would block.
    if (m.message == WM_APP + 1) break;
    DispatchMessage(&m);
  }
  // Joined before the assertions, since a failing ASSERT returns from the test and destroying a
  // joinable std::thread terminates the process.
  poster.join();
  ASSERT_EQ(got.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], static_cast<WPARAM>(i));
}

TEST_F(Messages, SendFromAnotherThreadRunsOnTheWindowThreadWhileItWaits) {
  std::thread::id windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  HWND h = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    ranOn = std::this_thread::get_id();
    // The extra 1 shows that the handler knows it serves another thread: 21 * 2 + 1 = 43, against
    // 42 if InSendMessage said no.
    r = static_cast<LRESULT>(wp * 2) + (InSendMessage() ? 1 : 0);
    return true;
  });
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    answer = SendMessage(h, WM_USER, 21, 0);
    // Runs only after the send has returned. The window thread must therefore serve the send from
    // inside its waiting GetMessage, which does not hand sent messages to the loop; if it did not,
    // this post would never come to end it.
    PostMessage(h, WM_APP, 0, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != WM_APP) DispatchMessage(&m);
  sender.join();
  EXPECT_EQ(answer.load(), 43);
  EXPECT_EQ(ranOn, windowThread);
}

TEST_F(Messages, PeekFiltersByWindowRangeAndRemoval) {
  HWND a = Create(WS_POPUP, 0, 0, 10, 10);
  HWND child = Create(WS_CHILD, 0, 0, 5, 5, a);
  HWND b = Create(WS_POPUP, 0, 0, 10, 10);
  Pump();
  PostMessage(b, WM_USER + 1, 0, 0);
  PostMessage(child, WM_USER + 2, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  PostMessage(a, WM_USER + 4, 0, 0);
  PostMessage(a, WM_APP, 0, 0);
  MSG m;
  // a window filter takes that window and its children, in posting order
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  // The range filter reaches past WM_USER + 4, which was posted earlier to the same window and
  // stays queued.
  ASSERT_TRUE(PeekMessage(&m, a, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(m.message, WM_APP);
  // -1 takes only messages of the thread itself
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
  EXPECT_EQ(m.hwnd, nullptr);
  // WM_USER + 1 is still queued, but for b, so the filter on a must not find it.
  EXPECT_FALSE(PeekMessage(&m, a, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  // The quit is held back while posted messages remain: the two left over, for b and for a, come
  // out first and only then does GetMessage return 0.
  PostQuitMessage(7);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);  // posted messages first
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 4u);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  // A bad window handle gives -1, which counts as true in a plain while condition; that is why the
  // loops here test for > 0.
  EXPECT_EQ(GetMessage(&m, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
  // messages of a destroyed window are dropped
  PostMessage(b, WM_USER, 0, 0);
  DestroyWindow(b);
  // The filter is narrowed to WM_USER so that other messages the destruction may cause cannot
  // affect the answer.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_FALSE(PostMessage(b, WM_USER, 0, 0));
}

TEST_F(Messages, RegisteredMessagesAreUniquePerName) {
  UINT a = RegisterWindowMessage("{B2CE3777-44D8-4998-9701-47BBBC10B656}");
  // Shares its first two groups with the other name, so telling the names apart needs more than a
  // comparison of their beginnings.
  UINT b = RegisterWindowMessage("{B2CE3777-44D8-1321-4656-12C54AA613BB}");
  EXPECT_GE(a, 0xC000u);
  EXPECT_GE(b, 0xC000u);
  EXPECT_NE(a, b);
  // The same name as the first in lower case: lookup ignores case and gives back the existing
  // number.
  EXPECT_EQ(RegisterWindowMessage("{b2ce3777-44d8-4998-9701-47bbbc10b656}"), a);
}

TEST_F(Messages, GetMessageHooksChainAndRewrite) {
  HWND h = Create(WS_POPUP, 0, 0, 10, 10);
  std::vector<std::string> order;
  // The hooks capture these by reference because each handle is known only once SetWindowsHookEx
  // has returned, while the hook runs later.
  HHOOK first = nullptr, second = nullptr;
  first = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        order.push_back("first");
        return CallNextHookEx(first, code, wp, lp);
      },
      0);
  second = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        order.push_back(wp == PM_REMOVE ? "second/remove" : "second/peek");
        auto* m = reinterpret_cast<MSG*>(lp);
        // The rewrite reaches the caller's MSG: the read still succeeds but yields WM_NULL, so the
        // key press is swallowed.
        if (m->message == WM_SYSKEYDOWN) m->message = WM_NULL;
        return CallNextHookEx(second, code, wp, lp);
      },
      0);
  PostMessage(h, WM_SYSKEYDOWN, VK_MENU, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_NULL);
  // The hook set last runs first and passes on to the older one, and a read that leaves the
  // message queued runs the chain as well, hence two rounds for one message.
  EXPECT_EQ(order, (std::vector<std::string>{"second/peek", "first", "second/remove", "first"}));
  UnhookWindowsHookEx(second);
  order.clear();
  PostMessage(h, WM_SYSKEYDOWN, VK_MENU, 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_SYSKEYDOWN);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  UnhookWindowsHookEx(first);
}

TEST_F(Messages, TimersFireOnTheDrivenClockWhenTheQueueIsEmpty) {
  std::vector<UINT_PTR> fired;
  HWND h = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND w, UINT m, WPARAM id, LPARAM, LRESULT&) {
    if (m == WM_TIMER) {
      fired.push_back(id);
      if (id == 1) SetTimer(w, 1, 100, nullptr);  // the interval changes inside the handler
    }
    return false;
  });
  // Static because a lambda passed as a plain timer callback cannot capture; cleared because the
  // vector outlives a single run of the test.
  static std::vector<UINT_PTR> callbacks;
  callbacks.clear();
  SetTimer(h, 1, 400, nullptr);
  UINT_PTR free = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR id, DWORD) { callbacks.push_back(id); });
  EXPECT_NE(free, 0u);
  AdvanceClock(249);
  Pump();
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(callbacks.empty());
  AdvanceClock(1);
  Pump();
  EXPECT_EQ(callbacks, std::vector<UINT_PTR>{free});
  // Brings the clock to 249 + 1 + 150 = 400, when timer 1 falls due. The message posted next
  // competes with a timer that is already waiting.
  AdvanceClock(150);
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);  // posted work goes before a due timer
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  DispatchMessage(&m);
  EXPECT_EQ(fired, std::vector<UINT_PTR>{1});
  // At 500 both are due: timer 1, restarted at 400 with its new interval of 100, and the 250 timer
  // for the second time. With the old interval timer 1 would wait until 800.
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{1, 1}));
  EXPECT_TRUE(KillTimer(h, 1));
  EXPECT_TRUE(KillTimer(nullptr, free));
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(callbacks.size(), 2u);  // fired at 250 and 500
}

TEST_F(Messages, ModalLoopInModalLoopEndsOnCaptureLossAndRepostsQuit) {
  std::vector<std::string> trace;
  HWND inner = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // a loop in the manner of a drag: runs while its window holds the capture
  auto modalLoop = [&](HWND owner, const char* name) {
    SetCapture(owner);
    MSG m;
    // Checked again after each dispatch, because a handler may start another loop that takes the
    // capture; this one then ends without reading another message.
    while (GetCapture() == owner) {
      BOOL r = GetMessage(&m, nullptr, 0, 0);
      if (r == 0) {
        trace.push_back(std::string(name) + " quit");
        // GetMessage has consumed the quit, so it is posted again with its code; otherwise the
        // loops outside would wait for a quit that never comes.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    trace.push_back(std::string(name) + " done");
  };
  HWND outer = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0, [&](HWND self, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_APP) {
      modalLoop(self, "outer");
      return true;
    }
    if (m == WM_APP + 1) {
      modalLoop(inner, "inner");  // takes the capture away from the outer loop
      return true;
    }
    if (m == WM_APP + 2) PostQuitMessage(3);
    return false;
  });
  PostMessage(outer, WM_APP, 0, 0);
  // Read by the outer modal loop, whose dispatch starts the inner one inside it. The inner loop
  // then reads WM_APP + 2, whose handler posts the quit that it meets next.
  PostMessage(outer, WM_APP + 1, 0, 0);
  PostMessage(outer, WM_APP + 2, 0, 0);
  MSG m;
  BOOL r;
  while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) DispatchMessage(&m);
  EXPECT_EQ(r, FALSE);
  EXPECT_EQ(m.wParam, 3u);
  // the inner loop saw the quit and passed it on; the outer one had lost the capture by then
  EXPECT_EQ(trace, (std::vector<std::string>{"inner quit", "inner done", "outer done"}));
  auto lost = Only({WM_CAPTURECHANGED}, outer);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(lost[0].LParam), inner);
}

// One read of a modal loop: messages come as from GetMessage; a quit or a failed read stops the
// loop, and the quit is posted again for the loop outside with its code.
TEST_F(Messages, AModalReadStopsOnQuitAndLeavesTheQuitToTheLoopOutside) {
  HWND w = Create(WS_POPUP, 0, 0, 10, 10);
  struct Case {
    const char* What;
    std::function<void()> Queue;
    HWND Filter;
    std::vector<UINT> Read;  // the messages the modal loop handles before it stops
    bool QuitLeft;
  } cases[] = {
      {"messages, then the quit", [&] {
         PostMessage(w, WM_APP, 0, 0);
         PostMessage(w, WM_APP + 1, 0, 0);
         PostQuitMessage(5);
       }, nullptr, {WM_APP, WM_APP + 1}, true},
      {"the quit at once", [] { PostQuitMessage(5); }, nullptr, {}, true},
      {"a window that is gone", [&] { PostMessage(w, WM_APP, 0, 0); }, reinterpret_cast<HWND>(0x1234), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Queue();
    std::vector<UINT> read;
    MSG m{};
    while (GetModalMessage(&m, c.Filter, 0, 0)) read.push_back(m.message);
    EXPECT_EQ(read, c.Read);
    // The loop outside sees what is left: the quit with its code, or the message never read.
    MSG outer{};
    ASSERT_TRUE(PeekMessage(&outer, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(outer.message, c.QuitLeft ? UINT(WM_QUIT) : UINT(WM_APP));
    if (c.QuitLeft) {
      EXPECT_EQ(outer.wParam, 5u);
    }
    // The cases share one thread queue, so each must leave it empty for the next.
    EXPECT_FALSE(PeekMessage(&outer, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_F(Messages, SendNotifyRunsAtOnceOnTheSameThread) {
  int seen = 0;
  HWND h = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == 0x8065) ++seen;
    return false;
  });
  SendNotifyMessage(h, 0x8065, 0, 0);
  EXPECT_EQ(seen, 1);
  // The test thread sits in join without reading messages, so this works only because the call
  // returns without waiting for the handler; a plain SendMessage would leave both threads waiting
  // on each other.
  std::thread other([h] { SendNotifyMessage(h, 0x8065, 0, 0); });
  other.join();
  EXPECT_EQ(seen, 1);  // queued for the window's thread
  Pump();
  EXPECT_EQ(seen, 2);
}

}  // namespace

namespace {

class MessageExtras : public TUserTest {};

TEST_F(MessageExtras, BroadcastsReachHiddenTopLevelWindowsButNotChildren) {
  HWND hidden = Create(WS_POPUP, 0, 0, 0, 0);  // the kind of window AllocateHWnd makes
  HWND shown = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, shown);
  Log().clear();
  // Sent, so it is delivered during the call, while the posted broadcast below needs the Pump.
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  PostMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  Pump();
  EXPECT_EQ(Only({WM_SETTINGCHANGE}, hidden).size(), 1u);
  EXPECT_EQ(Only({WM_SETTINGCHANGE}, shown).size(), 1u);
  EXPECT_EQ(Only({WM_SYSCOLORCHANGE}, hidden).size(), 1u);
  EXPECT_TRUE(Only({WM_SETTINGCHANGE, WM_SYSCOLORCHANGE}, child).empty());
}

TEST_F(MessageExtras, WaitingEndsOnInputOrTimeout) {
  HWND h = Create(WS_POPUP, 0, 0, 10, 10);
  // Empties the queue, as a message left from creating the window could end the first wait before
  // its timeout.
  Pump();
  UseDrivenClock(false);  // a real wait with a timeout
  // With no handles to wait for, WAIT_OBJECT_0 plus the count of 0 means that a message arrived,
  // as the second wait expects.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
  std::thread later([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(h, WM_USER, 0, 0);
  });
  // Bounded, so a lost wake-up fails here instead of hanging the run.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
  later.join();
  UseDrivenClock(true);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(GetMessageTime(), m.time);
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) & QS_POSTMESSAGE, 0u);
  PostMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) & QS_POSTMESSAGE, QS_POSTMESSAGE);
}

}  // namespace
