// The item producer and its worker, over a folder of our own making: enumeration failures, the
// order of requests, pauses that hold the worker outside its queue, and a destroy that waits.
#include "cxShellCommon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Builds a one-item list: a two-byte size, the marker 'F', the name without a terminator, then two
// zero bytes that end the list and are not counted in the size. "i7" gives size 5 in a block of 7
// bytes. The caller frees the result with IdListFree.
PItemIDList ItemList(const std::string& name) {
  size_t cb = 3 + name.size();
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(cb + 2));
  USHORT c = static_cast<USHORT>(cb);
  std::memcpy(p, &c, 2);
  p[2] = 'F';
  std::memcpy(p + 3, name.data(), name.size());
  p[cb] = p[cb + 1] = 0;
  return reinterpret_cast<PItemIDList>(p);
}
// Reads just the first item and takes 3 off its size for the prefix and marker, so the list must
// come from ItemList and must not be empty.
std::string NameOf(PCItemIDList l) {
  USHORT cb;
  std::memcpy(&cb, l, 2);
  return std::string(reinterpret_cast<const char*>(l) + 3, cb - 3);
}

// A folder of n files; attribute reads can be held at a gate and watched.
class TFakeFolder : public TInterfacedObject, public IShellFolder {
public:
  // With refuse set, EnumObjects still succeeds; the failure comes later, from the enumerator's
  // Next.
  explicit TFakeFolder(int n, bool refuse = false) : FCount(n), FRefuse(refuse) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }

  std::atomic<int> AttributeCalls{0};
  std::atomic<bool> Paused{false};
  std::atomic<int> CallsWhilePaused{0};
  std::atomic<bool> Entered{false};
  void CloseGate() { FGateOpen = false; }
  // The flag changes under the lock, so a waiter that has just found the gate closed cannot miss
  // the wake-up before it sleeps.
  void OpenGate() {
    std::lock_guard<std::mutex> g(FLock);
    FGateOpen = true;
    FGate.notify_all();
  }

  class TEnum : public TInterfacedObject, public IEnumIDList {
  public:
    TEnum(int n, bool refuse) : FN(n), FRefuse(refuse) {}
    Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
    Integer _Release() override { return TInterfacedObject::_Release(); }
    // Hands out names in creation order and returns S_FALSE once it cannot fill the request. With
    // 25 files and requests of 10, the calls yield 10, 10 and 5, the last with S_FALSE. Each list
    // handed out belongs to the caller.
    HRESULT Next(ULONG celt, PITEMID_CHILD* out, ULONG* fetched) override {
      if (FRefuse) return E_INVALIDARG;
      ULONG k = 0;
      while (k < celt && FPos < FN) out[k++] = ItemList("i" + std::to_string(FPos++));
      *fetched = k;
      return k == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }

  private:
    int FN, FPos = 0;
    bool FRefuse;
  };

  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT ParseDisplayName(HWND, void*, const char*, ULONG*, PITEMID_CHILD*, ULONG*) override { return E_NOTIMPL; }
  // The enumerator is handed over with one reference, which the caller must release.
  HRESULT EnumObjects(HWND, DWORD, IEnumIDList** out) override {
    *out = new TEnum(FCount, FRefuse);
    (*out)->_AddRef();
    return S_OK;
  }
  HRESULT BindToObject(PCUIDLIST_RELATIVE, void*, REFIID, void**) override { return E_NOTIMPL; }
  // Compares names as text, not by number, so i10 sorts before i2.
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override {
    return MakeCompareResult(NameOf(a).compare(NameOf(b)) < 0 ? -1 : NameOf(a) == NameOf(b) ? 0 : 1);
  }
  HRESULT CreateViewObject(HWND, REFIID, void**) override { return E_NOINTERFACE; }
  // The order matters here: a call during a pause is counted before it can block, Entered tells
  // the test that a thread has arrived, and AttributeCalls rises only after the gate lets the call
  // through.
  HRESULT GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, ULONG* inout) override {
    if (Paused) ++CallsWhilePaused;
    Entered = true;
    {
      std::unique_lock<std::mutex> l(FLock);
      FGate.wait(l, [&] { return FGateOpen; });
    }
    ++AttributeCalls;
    *inout &= SFGAO_CANRENAME;
    return S_OK;
  }
  HRESULT GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override { return E_NOINTERFACE; }
  // The text is allocated with CoTaskMemAlloc because the receiver of a STRRET_WSTR result has to
  // free it.
  HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE pidl, DWORD, STRRET* s) override {
    std::string n = NameOf(pidl);
    s->uType = STRRET_WSTR;
    s->pOleStr = static_cast<char*>(CoTaskMemAlloc(n.size() + 1));
    std::memcpy(s->pOleStr, n.c_str(), n.size() + 1);
    return S_OK;
  }
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD, const char*, DWORD, PITEMID_CHILD*) override { return E_NOTIMPL; }

private:
  int FCount;
  bool FRefuse;
  std::mutex FLock;
  std::condition_variable FGate;
  // Open from the start, so tests that do not use the gate are not held up.
  bool FGateOpen = true;
};

class TTestProducer : public TcxCustomItemProducer {
public:
  explicit TTestProducer(TcxShellItemsInfoGatherer* g) : TcxCustomItemProducer(nullptr), FGatherer(g) {}
  // Clears the items while this class's overrides still apply; during the base destructor a call
  // to ItemsGatherer would no longer reach this one.
  ~TTestProducer() override { ClearItems(); }
  bool AllowBackgroundFetch() override { return Background; }
  // Set to false before ProcessItems by tests that want to control what is loaded and when.
  bool Background = true;
  DWORD EnumFlags() override { return SHCONTF_FOLDERS | SHCONTF_NONFOLDERS; }
  TcxShellItemsInfoGatherer* ItemsGatherer() override { return FGatherer; }
  bool InfoTipsEnabled() override { return false; }
  void SetItemsCount(Integer ACount) override { Counts.push_back(ACount); }
  void NotifyItemFetched(Integer) override { ++Fetched; }
  // The worker has gone: nothing is left to cancel.
  void ForgetGatherer() { FGatherer = nullptr; }
  std::vector<Integer> Counts;
  // Atomic because the test thread polls it while items are still being fetched.
  std::atomic<int> Fetched{0};

private:
  // Not owned. Tests declare the gatherer before the producer so that the producer is destroyed
  // first, or call ForgetGatherer once the gatherer is gone.
  TcxShellItemsInfoGatherer* FGatherer;
};

// Polls for at least ten seconds (200000 sleeps of 50 microseconds) and then returns without
// reporting a failure, so callers must check the condition again afterwards.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// An empty folder and one whose enumeration fails, though it has five files, must look the same: a
// single announced count of zero.
TEST(ShellWorkerTest, FoldersThatGiveNothingCountZero) {
  for (bool refuse : {false, true}) {
    auto g = std::make_unique<TcxShellItemsInfoGatherer>(nullptr);
    TTestProducer p(g.get());
    TIntfPtr<IShellFolder> folder(new TFakeFolder(refuse ? 5 : 0, refuse));
    PItemIDList list = IdListEmpty();
    p.ProcessItems(folder.Get(), list, 0);
    EXPECT_EQ(p.Counts, std::vector<Integer>{0}) << refuse;
    EXPECT_EQ(p.Count(), 0);
    IdListFree(list);
  }
}

TEST(ShellWorkerTest, PreloadedItemsAreFullAndTheRestIsFetchedInOrder) {
  auto g = std::make_unique<TcxShellItemsInfoGatherer>(nullptr);
  TTestProducer p(g.get());
  TIntfPtr<IShellFolder> folder(new TFakeFolder(25));
  PItemIDList list = IdListEmpty();
  // Ten of the 25 items are loaded within this call, which leaves 15 to arrive through
  // NotifyItemFetched.
  p.ProcessItems(folder.Get(), list, 10);
  ASSERT_EQ(p.Count(), 25);
  EXPECT_EQ(p.Counts, std::vector<Integer>{25});
  WaitFor([&] { return p.Fetched == 15; });
  EXPECT_EQ(p.Fetched, 15);  // the ten preloaded ones are not asked for
  for (int i = 0; i < 25; ++i) EXPECT_TRUE(p.Item(i)->FullyLoaded) << i;
  EXPECT_EQ(p.Item(0)->DisplayName, "i0");
  EXPECT_EQ(p.Item(1)->DisplayName, "i1");  // sorted by the folder's comparison
  EXPECT_EQ(p.Item(2)->DisplayName, "i10");
  PItemIDList one = ItemList("i7");
  EXPECT_EQ(p.IndexOfIdList(one), p.IndexOfIdList(one));
  EXPECT_EQ(p.Item(p.IndexOfIdList(one))->DisplayName, "i7");
  IdListFree(one);
  IdListFree(list);
}

TEST(ShellWorkerTest, PriorityRequestsGoFirstAndKeepTheirOwnFlag) {
  TcxShellItemsInfoGatherer g(nullptr);
  TTestProducer p(&g);
  g.PauseWorker();  // the queue stays as it is built
  for (int i : {0, 1, 2}) g.EnqueueRequest(&p, i, false);
  // Item 2 is already queued, so it moves to the front and stays non-priority: 0, 1, 2 becomes 2,
  // 0, 1. Items 5 and 6 are new and each goes to the very front, giving 6, 5, 2, 0, 1.
  g.EnqueueRequest(&p, 2, true);
  g.EnqueueRequest(&p, 5, true);
  g.EnqueueRequest(&p, 6, true);
  std::vector<std::pair<int, bool>> queue;
  for (auto& r : g.Requests()) queue.push_back({r.ItemIndex, r.Priority});
  EXPECT_EQ(queue, (std::vector<std::pair<int, bool>>{{6, true}, {5, true}, {2, false}, {0, false}, {1, false}}));
  // Purged before the worker resumes, because this producer was never filled and has no items
  // behind the queued indices.
  g.PurgeRequests(&p);
  EXPECT_TRUE(g.Requests().empty());
  g.ResumeWorker();
}

TEST(ShellWorkerTest, APauseHoldsTheWorkerOutsideItsQueue) {
  auto g = std::make_unique<TcxShellItemsInfoGatherer>(nullptr);
  TTestProducer p(g.get());
  auto* fake = new TFakeFolder(300);
  // This reference keeps the folder alive while the test uses the raw pointer.
  TIntfPtr<IShellFolder> folder(fake);
  PItemIDList list = IdListEmpty();
  p.ProcessItems(folder.Get(), list, 0);
  for (int round = 0; round < 400; ++round) {
    g->PauseWorker();
    // Raised only after PauseWorker has returned and lowered before ResumeWorker, so any attribute
    // call seen in between means the worker was still busy during a pause.
    fake->Paused = true;
    if (round % 3 == 0) {
      g->PauseWorker();  // nested: only the outer one waits
      g->ResumeWorker();
    }
    fake->Paused = false;
    g->ResumeWorker();
    // Eight rounds ask again for items already requested by the fill, which may add notifications;
    // the check below therefore accepts more than 300.
    if (round % 50 == 0) p.RequestItemFetch(round % 300, true);
  }
  WaitFor([&] { return p.Fetched >= 300; });
  EXPECT_GE(p.Fetched, 300);
  EXPECT_EQ(fake->CallsWhilePaused, 0);
  IdListFree(list);
}

TEST(ShellWorkerTest, DestroyWaitsForTheItemBeingLoaded) {
  auto g = std::make_unique<TcxShellItemsInfoGatherer>(nullptr);
  TTestProducer p(g.get());
  p.Background = false;
  auto* fake = new TFakeFolder(3);
  TIntfPtr<IShellFolder> folder(fake);
  PItemIDList list = IdListEmpty();
  fake->CloseGate();
  fake->Entered = false;
  // Filling runs on its own thread because it blocks at the closed gate, and the test thread has
  // to stay free to open it.
  std::thread filler([&] { p.ProcessItems(folder.Get(), list, 0); });
  WaitFor([&] { return fake->Entered.load(); });  // enumeration reads the basics first
  fake->OpenGate();
  filler.join();
  fake->CloseGate();
  // The fill left this flag set; without the reset the next wait would end before the worker had
  // reached the folder.
  fake->Entered = false;
  g->EnqueueRequest(&p, 0, true);
  WaitFor([&] { return fake->Entered.load(); });
  ASSERT_TRUE(fake->Entered);
  std::atomic<bool> gone{false};
  // Destroying the gatherer should block while the worker is held at the gate, so it also needs a
  // separate thread.
  std::thread destroyer([&] {
    g.reset();
    gone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(gone);  // still inside the item
  fake->OpenGate();
  destroyer.join();
  // The producer outlives the gatherer here and must drop its pointer before its destructor clears
  // the items.
  p.ForgetGatherer();
  EXPECT_TRUE(p.Item(0)->FullyLoaded);
  IdListFree(list);
}

// A folder that says when the last reference to it went: every item holds one.
class TFolderThatGoes : public TFakeFolder {
public:
  TFolderThatGoes(int n, bool* gone) : TFakeFolder(n), FGone(gone) {}
  ~TFolderThatGoes() override { *FGone = true; }

private:
  // Points to a flag of the test, which has to outlive the folder.
  bool* FGone;
};

// Throws when it meets one named item, in the add-folder question or while setting the item up.
class TThrowingProducer : public TTestProducer {
public:
  TThrowingProducer(TcxShellItemsInfoGatherer* g, std::string name, bool inInit)
      : TTestProducer(g), FName(std::move(name)), FInInit(inInit) {}
  bool AllowAddFolder(TcxShellFolder* f) override {
    if (!FInInit && f->DisplayName() == FName) throw Exception("refused");
    return true;
  }
  void InitializeItem(TcxShellItemInfo* item) override {
    if (FInInit && item->DisplayName == FName) throw Exception("refused");
  }

private:
  std::string FName;
  bool FInInit;
};

// Names follow enumeration order, so a throw at i2 leaves i0 and i1, a count of 2. The count is
// not announced, because the fill did not finish.
TEST(ShellWorkerTest, AnExceptionWhileFillingLeavesNoItemBehind) {
  struct Case {
    int thrower;  // the enumerated position that throws
    bool inInit;
  };
  for (Case c : {Case{0, false}, Case{2, false}, Case{4, false}, Case{3, true}}) {
    SCOPED_TRACE(testing::Message() << c.thrower << " " << c.inInit);
    auto g = std::make_unique<TcxShellItemsInfoGatherer>(nullptr);
    bool gone = false;
    {
      TIntfPtr<IShellFolder> folder(new TFolderThatGoes(5, &gone));
      PItemIDList list = IdListEmpty();
      // Declared after the folder pointer, so the producer and its items go first and the
      // pointer's own reference last. An item left behind by the exception would still hold the
      // folder, and gone would stay false.
      TThrowingProducer p(g.get(), "i" + std::to_string(c.thrower), c.inInit);
      p.Background = false;
      EXPECT_THROW(p.ProcessItems(folder.Get(), list, 0), Exception);
      EXPECT_EQ(p.Count(), c.thrower);  // those before it were taken
      EXPECT_TRUE(p.Counts.empty());
      IdListFree(list);
    }
    EXPECT_TRUE(gone);  // the items left over let go of their folder
  }
}

TEST(ShellWorkerTest, TwoLoadsOfOneItemExclude) {
  auto* fake = new TFakeFolder(1);
  TIntfPtr<IShellFolder> folder(fake);
  PItemIDList rel = ItemList("i0"), parent = IdListEmpty();
  TcxShellItemInfo item(nullptr, rel, parent, folder.Get());
  // Taken after construction, so attribute calls made while setting up the item do not count.
  int before = fake->AttributeCalls;
  fake->CloseGate();
  fake->Entered = false;
  std::thread first([&] { item.LoadFull(folder.Get(), parent); });
  WaitFor([&] { return fake->Entered.load(); });
  // If this call went on to load, it would block at the gate that only this thread opens, and the
  // test would hang.
  item.LoadFull(folder.Get(), parent);  // returns at once: the first one is loading
  EXPECT_FALSE(item.FullyLoaded);
  fake->OpenGate();
  first.join();
  EXPECT_TRUE(item.FullyLoaded);
  // Three attribute calls are what a single full load makes; a second load would raise the number.
  EXPECT_EQ(fake->AttributeCalls - before, 3);
  IdListFree(rel);
  IdListFree(parent);
}

}  // namespace
