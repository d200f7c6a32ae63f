// Threads and their synchronisation: TThread with Synchronize and Queue served by the main loop,
// critical sections, events, thread lists and the multi-read exclusive-write synchroniser.
#pragma once

#include "Classes.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <thread>

VC_DECLARE_EXCEPTION(EThread, Exception)

using TThreadMethod = std::function<void()>;
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The thread that runs the main loop: the one that initialised the program.
std::thread::id MainThreadID();
bool InMainThread();

// Runs the methods other threads handed to the main thread with Synchronize or Queue, in the
// order they came; waits up to Timeout milliseconds for one when there is none. Answers whether
// any ran. Only the main thread may call it (EThread otherwise). An exception of a queued method
// propagates to the caller after the method; the rest stay queued.
bool CheckSynchronize(Integer Timeout = 0);

// Called (from any thread) when a method is handed to the main thread, so that a main loop
// blocked waiting for messages wakes up and calls CheckSynchronize. The window layer sets it.
void SetWakeMainThread(std::function<void()> Wake);

// A thread of the program. Execute runs in the new thread; Terminate only asks it to stop.
//
// Construction never starts the thread, whatever CreateSuspended says: in C++ the derived part that
// Execute needs exists only after every constructor has run. Start (or Resume) starts it.
// Freeing a running thread terminates it and waits for it first, while it is still whole. A thread
// with FreeOnTerminate frees itself after OnTerminate; nobody else may free it. Methods it queued
// but that have not run yet are dropped when it goes (they may refer to it).
class TThread : public TObject {
public:
  explicit TThread(bool CreateSuspended = true);
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  void operator delete(TThread* p, std::destroying_delete_t);

  void Start();
  void Resume() { Start(); }
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // Waits until Execute has finished and answers ReturnValue. On the main thread it keeps running
  // the methods the thread synchronises meanwhile.
  Integer WaitFor();
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  bool Finished() const { return FFinished; }
  bool Started() const { return FStarted; }
  bool Suspended() const { return !FStarted; }
  Integer ReturnValue() const { return FReturnValue; }
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority Value) { FPriority = Value; }
  std::thread::id ThreadID() const { return FThreadID; }
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const { return FFatalException; }

  // Runs OnTerminate in the main thread when Execute has ended.
  TNotifyEvent OnTerminate;

  // Runs Method in the main thread and waits for it; its exception is raised in the caller.
  // Called from the main thread, it runs Method at once.
  static void Synchronize(TThread* AThread, const TThreadMethod& Method);
  // Hands Method to the main thread without waiting (at once on the main thread).
  static void Queue(TThread* AThread, const TThreadMethod& Method);
  // Drops the queued methods of AThread that have not run yet.
  static void RemoveQueuedEvents(TThread* AThread);

protected:
  virtual void Execute() = 0;
  virtual void DoTerminate();
  void Synchronize(const TThreadMethod& Method) { Synchronize(this, Method); }
  void Queue(const TThreadMethod& Method) { Queue(this, Method); }
  void SetReturnValue(Integer Value) { FReturnValue = Value; }

private:
  static void Run(TThread* Self);
  void WaitUntilFinished();

  std::mutex FLock;
  std::condition_variable FFinishedCond;
  std::thread FThread;
  std::thread::id FThreadID;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<Integer> FReturnValue{0};
  TThreadPriority FPriority = tpNormal;
  std::exception_ptr FFatalException;
};

class TSynchroObject : public TObject {
public:
  virtual void Acquire() = 0;
  virtual void Release() = 0;
};

// A lock the owning thread may take again (as the platform's critical sections are).
class TCriticalSection : public TSynchroObject {
public:
  void Acquire() override { FLock.lock(); }
  void Release() override { FLock.unlock(); }
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter() { return FLock.try_lock(); }

private:
  std::recursive_mutex FLock;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TEvent : public TSynchroObject {
public:
  explicit TEvent(bool ManualReset = true, bool InitialState = false)
      : FManualReset(ManualReset), FSignaled(InitialState) {}
  void SetEvent();
  void ResetEvent();
  // Timeout in milliseconds; 0xFFFFFFFF waits without end.
  TWaitResult WaitFor(Cardinal Timeout = 0xFFFFFFFF);
  void Acquire() override { WaitFor(); }
  void Release() override { SetEvent(); }

private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FManualReset;
  bool FSignaled;
};

class TSimpleEvent : public TEvent {
public:
  TSimpleEvent() : TEvent(true, false) {}
};

// A list behind a lock. Add ignores duplicates by default.
class TThreadList : public TObject {
public:
  TList* LockList() {
    FLock.lock();
    return &FList;
  }
  void UnlockList() { FLock.unlock(); }
  void Add(void* Item);
  void Remove(void* Item);
  void Clear();
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

private:
  std::recursive_mutex FLock;
  TList FList;
  TDuplicates FDuplicates = dupIgnore;
};

// Many readers or one writer. A thread may nest its locks; the writer may also take read locks,
// and a reader may ask to write: BeginWrite then answers false when another writer came first
// (what the reader read may have changed).
class TMultiReadExclusiveWriteSynchronizer : public TObject {
public:
  void BeginRead();
  void EndRead();
  bool BeginWrite();
  void EndWrite();
  Cardinal RevisionLevel() const { return FRevisionLevel; }

private:
  Integer OtherReaders(std::thread::id Me) const;

  std::mutex FLock;
  std::condition_variable FCond;
  std::thread::id FWriter;
  Integer FWriteDepth = 0;
  Integer FWaitingWriters = 0;
  std::map<std::thread::id, Integer> FReaders;
  std::set<std::thread::id> FPromoting;
  std::atomic<Cardinal> FRevisionLevel{0};
};
