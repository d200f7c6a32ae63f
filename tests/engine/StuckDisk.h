// A disk that does not answer other threads: reads made off the thread that put it in place wait
// until released, so a test sees what goes on meanwhile. The engine's own reads go through it.
#pragma once

#include "MediaInput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace mediatest {

struct TStuckDisk {
  static inline std::thread::id Free;
  static inline std::mutex Lock;
  static inline std::condition_variable Changed;
  static inline bool Released = false;
  static inline int Held = 0;
  // By files instead of threads: after TrackFiles every read goes on and its file is noted; after
  // StickFilesReadSoFar the files noted wait, whichever thread reads them, and files opened later
  // read on (they lie on another disk).
  static inline bool ByFiles = false, Sticking = false;
  static inline std::set<int> Noted;

  static long Read(int fd, void* buffer, unsigned long size) {
    {
      std::unique_lock<std::mutex> hold(Lock);
      bool waits = std::this_thread::get_id() != Free;
      if (ByFiles) {
        waits = Sticking && Noted.count(fd);
        if (!Sticking) Noted.insert(fd);
      }
      if (waits) {
        ++Held;
        Changed.notify_all();
        Changed.wait(hold, [] { return Released; });
      }
    }
    return long(read(fd, buffer, size));
  }
  static void TrackFiles() {
    std::lock_guard<std::mutex> g(Lock);
    ByFiles = true, Sticking = false;
    Noted.clear();
  }
  static void StickFilesReadSoFar() {
    std::lock_guard<std::mutex> g(Lock);
    Sticking = true;
  }
  static int HeldReads() {
    std::lock_guard<std::mutex> g(Lock);
    return Held;
  }
  // Whether a read came to wait within 20 s.
  static bool WaitHeld() {
    std::unique_lock<std::mutex> hold(Lock);
    return Changed.wait_for(hold, std::chrono::seconds(20), [] { return Held > 0; });
  }
  static void Release() {
    std::lock_guard<std::mutex> g(Lock);
    Released = true;
    Changed.notify_all();
  }
  // In place for one scope; whatever happens the reads go on afterwards.
  struct Scope {
    Scope() {
      Free = std::this_thread::get_id(), Released = false, Held = 0, ByFiles = false, Sticking = false;
      Noted.clear();
      engine::SetInputRead(&TStuckDisk::Read);
    }
    ~Scope() {
      Release();
      engine::SetInputRead(nullptr);
    }
  };
};

}  // namespace mediatest
