#include "Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// A thread running a test-supplied body.
class TLambdaThread : public TThread {
public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> Body, TEvent* Freed = nullptr)
      : TThread(true), FBody(std::move(Body)), FFreed(Freed) {}
  ~TLambdaThread() override {
    if (FFreed) FFreed->SetEvent();
  }
  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TLambdaThread&)> FBody;
  TEvent* FFreed;
};

// Runs the main loop's part until the thread has finished.
void PumpUntilFinished(TThread& t) {
  while (!t.Finished()) CheckSynchronize(10);
  CheckSynchronize();
}

TEST(ThreadTest, SynchronizeRunsInTheMainThreadAndWaits) {
  std::vector<std::string> log;
  std::vector<bool> onMain;
  std::string workerSaw;
  TLambdaThread t([&](TLambdaThread& self) {
    for (int i = 0; i < 3; ++i)
      self.Synchronize([&, i] {
        log.push_back("step " + std::to_string(i));
        onMain.push_back(InMainThread());
      });
    workerSaw = log.back();  // Synchronize returned after the method ran
    try {
      self.Synchronize([] { throw EConvertError("bad value"); });
    } catch (EConvertError& e) {
      workerSaw += ", caught " + e.Message();
    }
    self.SetReturnValue(7);
  });
  t.Start();
  PumpUntilFinished(t);
  EXPECT_EQ(log, (std::vector<std::string>{"step 0", "step 1", "step 2"}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(t.WaitFor(), 7);
  EXPECT_EQ(workerSaw, "step 2, caught bad value");
  EXPECT_FALSE(t.FatalException());
}

TEST(ThreadTest, WaitForOnTheMainThreadServesSynchronizeAndOnTerminate) {
  std::vector<std::string> log;
  struct Receiver : TObject {
    std::vector<std::string>* Log;
    void Done(TObject*) { Log->push_back(InMainThread() ? "terminated on main" : "terminated elsewhere"); }
  } receiver;
  receiver.Log = &log;
  TLambdaThread t([&](TLambdaThread& self) { self.Synchronize([&] { log.push_back("synchronized"); }); });
  t.OnTerminate = TNotifyEvent(&receiver, &Receiver::Done);
  t.Start();
  t.WaitFor();  // would never end if it did not serve the thread's calls
  EXPECT_EQ(log, (std::vector<std::string>{"synchronized", "terminated on main"}));
  EXPECT_THROW(TLambdaThread([](TLambdaThread&) {}).WaitFor(), EThread);  // never started
}

TEST(ThreadTest, QueuedMethodsRunInOrderAndCanBeDropped) {
  std::vector<int> ran;
  int wakes = 0;
  SetWakeMainThread([&] { ++wakes; });
  TEvent queued;
  TLambdaThread t([&](TLambdaThread& self) {
    for (int i = 0; i < 3; ++i) self.Queue([&ran, i] { ran.push_back(i); });
    queued.SetEvent();
  });
  t.Start();
  queued.WaitFor();
  EXPECT_TRUE(ran.empty());  // queued, not run: the main loop has not come round yet
  EXPECT_EQ(wakes, 3);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(CheckSynchronize());
  t.WaitFor();

  queued.ResetEvent();
  TLambdaThread dropped([&](TLambdaThread& self) {
    self.Queue([&ran] { ran.push_back(99); });
    queued.SetEvent();
  });
  dropped.Start();
  queued.WaitFor();
  TThread::RemoveQueuedEvents(&dropped);
  dropped.WaitFor();
  CheckSynchronize();
  EXPECT_EQ(ran.size(), 3u);
  SetWakeMainThread(nullptr);

  // An exception of a queued method reaches the main loop; the methods after it stay queued.
  queued.ResetEvent();
  TLambdaThread failing([&](TLambdaThread& self) {
    self.Queue([] { throw EAbort("queued failure"); });
    self.Queue([&ran] { ran.push_back(3); });
    queued.SetEvent();
  });
  failing.Start();
  queued.WaitFor();
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(ran.back(), 3);
  failing.WaitFor();
}

TEST(ThreadTest, TerminateFreeOnTerminateAndFatalExceptions) {
  // Freeing a running thread asks it to stop and waits while it is whole.
  std::atomic<int> loops{0};
  auto* looping = new TLambdaThread([&](TLambdaThread& self) {
    while (!self.Terminated()) {
      ++loops;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  looping->Start();
  while (loops == 0) std::this_thread::yield();
  delete looping;

  TEvent freed;
  auto* selfFreeing = new TLambdaThread([](TLambdaThread&) {}, &freed);
  selfFreeing->SetFreeOnTerminate(true);
  selfFreeing->Start();
  EXPECT_EQ(freed.WaitFor(5000), wrSignaled);

  TLambdaThread failing([](TLambdaThread&) { throw EConvertError("lost"); });
  failing.Start();
  failing.WaitFor();
  ASSERT_TRUE(failing.FatalException());
  EXPECT_THROW(std::rethrow_exception(failing.FatalException()), EConvertError);

  // Only the main thread serves the queue.
  std::string error;
  TLambdaThread asking([&](TLambdaThread&) {
    try {
      CheckSynchronize();
    } catch (EThread& e) {
      error = e.Message();
    }
  });
  asking.Start();
  asking.WaitFor();
  EXPECT_EQ(error, "CheckSynchronize called from a thread which is not the main thread");
}

TEST(SyncObjectsTest, EventsAndCriticalSections) {
  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);  // consumed by the first wait
  TSimpleEvent manual;
  EXPECT_EQ(manual.WaitFor(1), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);

  TCriticalSection cs;
  cs.Enter();
  cs.Enter();  // the owner may enter again
  bool otherGot = true;
  std::thread other([&] { otherGot = cs.TryEnter(); });
  other.join();
  EXPECT_FALSE(otherGot);
  cs.Leave();
  cs.Leave();

  TThreadList list;
  int a, b;
  list.Add(&a);
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.LockList()->Count(), 2);
  list.UnlockList();
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add(&b), EListError);
}

TEST(SyncObjectsTest, WritersExcludeReadersAndMayReadThemselves) {
  TMultiReadExclusiveWriteSynchronizer sync;
  // The writer takes read locks inside its write lock, and nests writes.
  EXPECT_TRUE(sync.BeginWrite());
  sync.BeginRead();
  EXPECT_TRUE(sync.BeginWrite());
  sync.EndWrite();
  sync.EndRead();
  sync.EndWrite();

  // A writer waits for the readers of other threads.
  TEvent readerIn, readerRelease;
  std::thread reader([&] {
    sync.BeginRead();
    sync.BeginRead();  // nested reads never wait
    readerIn.SetEvent();
    readerRelease.WaitFor();
    sync.EndRead();
    sync.EndRead();
  });
  readerIn.WaitFor();
  std::atomic<bool> wrote{false};
  std::thread writer([&] {
    sync.BeginWrite();
    wrote = true;
    sync.EndWrite();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(wrote);
  readerRelease.SetEvent();
  reader.join();
  writer.join();
  EXPECT_TRUE(wrote);

  // Two readers asking to write at once: both get it in turn; the second learns it came late.
  TEvent bothReading;
  std::atomic<int> reading{0}, trueResults{0}, falseResults{0};
  auto promoter = [&] {
    sync.BeginRead();
    if (++reading == 2) bothReading.SetEvent();
    bothReading.WaitFor();
    if (sync.BeginWrite())
      ++trueResults;
    else
      ++falseResults;
    sync.EndWrite();
    sync.EndRead();
  };
  std::thread p1(promoter), p2(promoter);
  p1.join();
  p2.join();
  EXPECT_EQ(trueResults + falseResults, 2);
  EXPECT_GE(falseResults, 1);
}

}  // namespace
