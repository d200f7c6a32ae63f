// Bounded hand-over queue between the engine's threads, and the gate that holds them while paused.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

namespace engine {

// Items are owned pointers released with Free when the queue drops them.
template <class T, void (*Free)(T**)>
class WorkQueue {
public:
  explicit WorkQueue(size_t capacity) : FCapacity(capacity) {}
  ~WorkQueue() { Drop(); }

  // Blocks while full; false (and the item freed) once aborted. Once the taker has gone the
  // item is freed at once.
  bool Push(T* item) {
    std::unique_lock<std::mutex> lock(FLock);
    FNotFull.wait(lock, [&] { return FAborted || FGone || FItems.size() < FCapacity; });
    if (FAborted) {
      Free(&item);
      return false;
    }
    if (FGone) {
      Free(&item);
      return true;
    }
    FItems.push_back(item);
    FNotEmpty.notify_one();
    return true;
  }
  // Blocks while empty; false at the end (closed and drained) or once aborted.
  bool Pop(T** item) {
    std::unique_lock<std::mutex> lock(FLock);
    FNotEmpty.wait(lock, [&] { return FAborted || FClosed || FGone || !FItems.empty(); });
    if (FAborted || FItems.empty()) return false;
    *item = FItems.front();
    FItems.pop_front();
    FNotFull.notify_one();
    return true;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(FLock);
    FClosed = true;
    FNotEmpty.notify_all();
  }
  void Abort() {
    std::lock_guard<std::mutex> lock(FLock);
    FAborted = true;
    FNotEmpty.notify_all();
    FNotFull.notify_all();
  }
  // The taker needs no more items (it reached the end of its range): the giver may still have
  // items for other queues, and must not wait for this one.
  void Leave() {
    std::lock_guard<std::mutex> lock(FLock);
    FGone = true;
    for (T* item : FItems) Free(&item);
    FItems.clear();
    FNotFull.notify_all();
    FNotEmpty.notify_all();
  }
  void Drop() {
    std::lock_guard<std::mutex> lock(FLock);
    for (T* item : FItems) Free(&item);
    FItems.clear();
    FNotFull.notify_all();
  }

private:
  std::mutex FLock;
  std::condition_variable FNotEmpty, FNotFull;
  std::deque<T*> FItems;
  size_t FCapacity;
  bool FClosed = false;
  bool FAborted = false;
  bool FGone = false;
};

class PauseGate {
public:
  void SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(FLock);
    FPaused = paused;
    FChanged.notify_all();
  }
  bool Paused() {
    std::lock_guard<std::mutex> lock(FLock);
    return FPaused;
  }
  void Abort() {
    std::lock_guard<std::mutex> lock(FLock);
    FAborted = true;
    FChanged.notify_all();
  }
  // Waits while paused; false once aborted.
  bool Pass() {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FAborted || !FPaused; });
    return !FAborted;
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FPaused = false;
  bool FAborted = false;
};

}  // namespace engine
