/*
 * Hands work from other threads to the main thread and runs the life of a thread from Start to its
 * end. Workers post entries to one shared queue, and the main thread takes them out in
 * CheckSynchronize. The queue's condition variable also wakes callers blocked in Synchronize and a
 * main thread waiting for another thread to finish. The events, thread lists and reader/writer
 * lock further down each use a mutex of their own and do not touch the queue.
 */
#include "Threads.h"

#include <chrono>
#include <deque>
#include <memory>

namespace threads_detail {

// Static initialisation runs on the thread that starts the program.
const std::thread::id MainThreadValue = std::this_thread::get_id();

// Held by shared_ptr because a caller blocked in Synchronize still reads Done and Error after the
// main thread has taken the entry off the queue.
struct SyncEntry {
  // Only compared, to find the entries of a thread that goes away; it is not dereferenced here.
  TThread* Thread = nullptr;
  TThreadMethod Method;
  bool Synchronous = false;
  bool Done = false;
  std::exception_ptr Error;
};

struct SyncQueue {
  std::mutex Lock;
  std::condition_variable Cond;  // an entry arrived, an entry ran, or a thread finished
  std::deque<std::shared_ptr<SyncEntry>> Entries;
  std::function<void()> Wake;
};

SyncQueue& Sync() {
  static SyncQueue queue;
  return queue;
}

// The hook is copied under the lock but called after it is released, so it may use the queue
// itself without blocking on this non-recursive mutex. All waiters are notified because they share
// Cond while waiting for different things.
void Post(const std::shared_ptr<SyncEntry>& entry) {
  auto& q = Sync();
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Entries.push_back(entry);
    wake = q.Wake;
  }
  q.Cond.notify_all();
  if (wake) wake();
}

}  // namespace threads_detail

std::thread::id MainThreadID() { return threads_detail::MainThreadValue; }
bool InMainThread() { return std::this_thread::get_id() == threads_detail::MainThreadValue; }

// An empty function removes the hook. A Post that has already copied the old hook may still call
// it after this returns.
void SetWakeMainThread(std::function<void()> Wake) {
  auto& q = threads_detail::Sync();
  std::lock_guard<std::mutex> lock(q.Lock);
  q.Wake = std::move(Wake);
}

// A Timeout of zero or less skips the wait. The loop goes on until the queue is empty, so it also
// runs entries that arrive while it works.
bool CheckSynchronize(Integer Timeout) {
  if (!InMainThread()) throw EThread("CheckSynchronize called from a thread which is not the main thread");
  auto& q = threads_detail::Sync();
  bool ran = false;
  {
    std::unique_lock<std::mutex> lock(q.Lock);
    if (q.Entries.empty() && Timeout > 0)
      q.Cond.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return !q.Entries.empty(); });
  }
  for (;;) {
    std::shared_ptr<threads_detail::SyncEntry> entry;
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      if (q.Entries.empty()) break;
      // Taken off the queue before it runs, and run without the lock, so other threads can post
      // meanwhile and a nested CheckSynchronize goes on with the next entry.
      entry = q.Entries.front();
      q.Entries.pop_front();
    }
    ran = true;
    if (entry->Synchronous) {
      try {
        entry->Method();
      } catch (...) {
        entry->Error = std::current_exception();
      }
      {
        // Done changes under the lock that the waiting caller holds while testing it; otherwise
        // the notification could fall between its test and its sleep and be lost.
        std::lock_guard<std::mutex> lock(q.Lock);
        entry->Done = true;
      }
      q.Cond.notify_all();
    } else {
      entry->Method();  // an exception leaves the rest queued for the next call
    }
  }
  return ran;
}

// ---------------------------------------------------------------------------------------------
// TThread

TThread::TThread(bool) {}

// With a destroying delete the language leaves the destructor call to this function, so the wait
// comes before any part is torn down. The start of the complete object must be taken first, as the
// cast needs a live object.
void TThread::operator delete(TThread* p, std::destroying_delete_t) {
  void* whole = dynamic_cast<void*>(p);
  // Stop and wait while the whole object (with what Execute uses) is alive.
  if (p->FStarted && !p->FFinished && std::this_thread::get_id() != p->FThreadID) {
    p->Terminate();
    p->WaitUntilFinished();
  }
  p->~TThread();
  ::operator delete(whole);
}

// Repeats the wait for objects that end without delete, such as locals. A thread destroying itself
// is exempt, as it would wait for its own end.
TThread::~TThread() {
  if (FStarted && !FFinished && std::this_thread::get_id() != FThreadID) {
    Terminate();
    WaitUntilFinished();
  }
  // Entries still queued may refer to this object, so they go before it does.
  RemoveQueuedEvents(this);
  // Destroying a std::thread that is still joinable ends the program, and a thread cannot join
  // itself, hence the two cases.
  if (FThread.joinable()) {
    if (std::this_thread::get_id() == FThreadID)
      FThread.detach();
    else
      FThread.join();
  }
}

// The lock is held until FThread and FThreadID are set, and Run takes it first, so Execute sees
// both. Later calls do nothing: a thread starts once.
void TThread::Start() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FStarted) return;
  FStarted = true;
  FThread = std::thread(&TThread::Run, this);
  FThreadID = FThread.get_id();
}

void TThread::Run(TThread* Self) {
  {
    // Start has finished setting up the handle once this lock is free.
    std::lock_guard<std::mutex> lock(Self->FLock);
  }
  try {
    // A thread terminated before it gets here skips Execute but still goes through DoTerminate and
    // finishes.
    if (!Self->FTerminated) Self->Execute();
  } catch (...) {
    Self->FFatalException = std::current_exception();
  }
  // Read before OnTerminate runs, so a change made in that handler has no effect.
  bool freeOnTerminate = Self->FFreeOnTerminate;
  try {
    Self->DoTerminate();
  } catch (...) {
    // An exception from Execute takes precedence over one from DoTerminate.
    if (!Self->FFatalException) Self->FFatalException = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> lock(Self->FLock);
    Self->FFinished = true;
  }
  Self->FFinishedCond.notify_all();
  {
    // Taking and dropping the queue's lock after setting FFinished closes a gap: a main thread in
    // WaitUntilFinished has either seen the flag or is already asleep and gets the notification.
    auto& q = threads_detail::Sync();
    std::lock_guard<std::mutex> lock(q.Lock);
  }
  threads_detail::Sync().Cond.notify_all();
  if (freeOnTerminate) delete Self;  // the destructor detaches this very thread
}

// Blocks until the main thread has run the handler, so Finished() is still false inside it.
void TThread::DoTerminate() {
  if (OnTerminate.Assigned()) Synchronize([this] { OnTerminate(this); });
}

void TThread::WaitUntilFinished() {
  if (InMainThread()) {
    // Keep serving the thread's Synchronize calls, or it could never finish.
    auto& q = threads_detail::Sync();
    for (;;) {
      CheckSynchronize();
      std::unique_lock<std::mutex> lock(q.Lock);
      if (FFinished) break;
      // The sleep ends early for any new entry, which the next round runs, and lasts at most 100
      // ms.
      q.Cond.wait_for(lock, std::chrono::milliseconds(100), [&] { return FFinished || !q.Entries.empty(); });
      if (FFinished) break;
    }
    // Runs what the thread queued between the last round and its end.
    CheckSynchronize();
  } else {
    std::unique_lock<std::mutex> lock(FLock);
    FFinishedCond.wait(lock, [&] { return FFinished.load(); });
  }
}

Integer TThread::WaitFor() {
  if (!FStarted) throw EThread("Cannot wait for a thread that was not started");
  if (std::this_thread::get_id() == FThreadID) throw EThread("A thread cannot wait for itself");
  if (FFreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  WaitUntilFinished();
  {
    // Under the lock only one of several waiters joins; the others find the handle no longer
    // joinable. Run needs this lock no more once FFinished is set.
    std::lock_guard<std::mutex> lock(FLock);
    if (FThread.joinable()) FThread.join();
  }
  return FReturnValue;
}

void TThread::Synchronize(TThread* AThread, const TThreadMethod& Method) {
  // Posting from the main thread would make it wait for itself.
  if (InMainThread()) {
    Method();
    return;
  }
  auto entry = std::make_shared<threads_detail::SyncEntry>();
  entry->Thread = AThread;
  entry->Method = Method;
  entry->Synchronous = true;
  threads_detail::Post(entry);
  auto& q = threads_detail::Sync();
  {
    std::unique_lock<std::mutex> lock(q.Lock);
    q.Cond.wait(lock, [&] { return entry->Done; });
  }
  if (entry->Error) std::rethrow_exception(entry->Error);
}

// On the main thread Method runs ahead of entries already queued. Elsewhere it is copied, so
// whatever it captures by reference must live until it runs.
void TThread::Queue(TThread* AThread, const TThreadMethod& Method) {
  if (InMainThread()) {
    Method();
    return;
  }
  auto entry = std::make_shared<threads_detail::SyncEntry>();
  entry->Thread = AThread;
  entry->Method = Method;
  threads_detail::Post(entry);
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
  auto& q = threads_detail::Sync();
  std::lock_guard<std::mutex> lock(q.Lock);
  // Synchronous entries stay, since their callers sleep until Done is set.
  std::erase_if(q.Entries, [&](const auto& e) { return !e->Synchronous && e->Thread == AThread; });
}

// ---------------------------------------------------------------------------------------------

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FSignaled = true;
  }
  if (FManualReset)
    FCond.notify_all();
  else
    FCond.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(FLock);
  FSignaled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
  std::unique_lock<std::mutex> lock(FLock);
  if (Timeout == 0xFFFFFFFF)
    FCond.wait(lock, [&] { return FSignaled; });
  else if (!FCond.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return FSignaled; }))
    return wrTimeout;
  // Still under the lock, so one signal of an automatic event lets just one waiter through.
  if (!FManualReset) FSignaled = false;
  return wrSignaled;
}

// The recursive lock lets a thread that holds LockList call this too. Only dupAccept skips the
// search.
void TThreadList::Add(void* Item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (FDuplicates != dupAccept && FList.IndexOf(Item) >= 0) {
    if (FDuplicates == dupError) throw EListError("List does not allow duplicates");
    return;
  }
  FList.Add(Item);
}

void TThreadList::Remove(void* Item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FList.Remove(Item);
}

void TThreadList::Clear() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FList.Clear();
}

// ---------------------------------------------------------------------------------------------

Integer TMultiReadExclusiveWriteSynchronizer::OtherReaders(std::thread::id Me) const {
  Integer n = 0;
  for (const auto& [id, depth] : FReaders)
    if (id != Me && !FPromoting.count(id)) n += depth;
  return n;
}

void TMultiReadExclusiveWriteSynchronizer::BeginRead() {
  std::unique_lock<std::mutex> lock(FLock);
  auto me = std::this_thread::get_id();
  auto it = FReaders.find(me);
  // The writer reads what it writes; a reader may nest without waiting behind writers.
  if (FWriter == me || it != FReaders.end()) {
    ++FReaders[me];
    return;
  }
  // New readers also stand back for waiting writers, so a stream of readers cannot hold a writer
  // off. A nested reader must not wait here, as that writer waits for it to leave.
  FCond.wait(lock, [&] { return FWriteDepth == 0 && FWaitingWriters == 0; });
  ++FReaders[me];
}

void TMultiReadExclusiveWriteSynchronizer::EndRead() {
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FReaders.find(std::this_thread::get_id());
  if (it == FReaders.end()) return;
  if (--it->second == 0) FReaders.erase(it);
  FCond.notify_all();
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite() {
  std::unique_lock<std::mutex> lock(FLock);
  auto me = std::this_thread::get_id();
  if (FWriter == me) {
    ++FWriteDepth;
    return true;
  }
  // Suppose readers A and B both ask to write at revision 5. A gets in, makes it 6 and answers
  // true. B follows once A has ended both its write and its read, makes it 7 and answers false, as
  // 7 is not 5 + 1.
  Cardinal revision = FRevisionLevel;
  // A reader asking to write stops counting as a reader while it waits, so that two of them
  // cannot wait for each other.
  bool promoting = FReaders.count(me) > 0;
  if (promoting) FPromoting.insert(me);
  ++FWaitingWriters;
  // Joining FPromoting can be just what another waiting writer needs to go ahead.
  FCond.notify_all();
  FCond.wait(lock, [&] { return FWriteDepth == 0 && OtherReaders(me) == 0; });
  --FWaitingWriters;
  if (promoting) FPromoting.erase(me);
  FWriter = me;
  FWriteDepth = 1;
  ++FRevisionLevel;
  return FRevisionLevel == revision + 1;
}

// Calls from a thread that is not the writer are ignored. Only the outermost call clears FWriter
// and wakes the others.
void TMultiReadExclusiveWriteSynchronizer::EndWrite() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FWriter != std::this_thread::get_id() || FWriteDepth == 0) return;
  if (--FWriteDepth == 0) {
    FWriter = std::thread::id();
    FCond.notify_all();
  }
}
