// A named pipe in place of a file: opening it waits for the other end, as some files wait for
// another program. So that code that waits there fails its test rather than hanging it, the guard,
// once its deadline has passed, keeps opening and closing the other end until it is destroyed:
// every waiting open goes through and then reads an empty file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoGuard {
public:
  explicit FifoGuard(std::string path, std::chrono::milliseconds deadline = std::chrono::seconds(10))
      : FPath(std::move(path)) {
    FMade = mkfifo(FPath.c_str(), 0644) == 0;
    // a writer let through finds the pipe closed again: that must not end the test program
    FOldPipe = signal(SIGPIPE, SIG_IGN);
    FWatch = std::thread([this, deadline] {
      std::unique_lock<std::mutex> lock(FLock);
      if (FWake.wait_for(lock, deadline, [this] { return FStop; })) return;
      while (!FStop) {
        const int other = open(FPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (other >= 0) {
          FReleased = true;
          close(other);
        }
        FWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return FStop; });
      }
    });
  }
  ~FifoGuard() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FWatch.join();
    signal(SIGPIPE, FOldPipe);
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool Made() const { return FMade; }
  // Something waited on the pipe past the deadline and had to be let through.
  bool Released() const { return FReleased; }
  // The path is still a named pipe (not replaced by a file).
  bool StillAPipe() const {
    struct stat st {};
    return lstat(FPath.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }

private:
  std::string FPath;
  bool FMade = false;
  std::atomic<bool> FReleased{false};
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStop = false;
  void (*FOldPipe)(int) = nullptr;
  std::thread FWatch;
};
