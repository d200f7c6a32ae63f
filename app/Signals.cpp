#include "Signals.h"

#include "WinUser.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int gWake[2] = {-1, -1};

// Only what a signal handler may do: one byte into the pipe. A second signal finds the default
// action back and ends the program at once.
void OnSignal(int) {
  const int saved = errno;
  const char byte = 's';
  (void)!write(gWake[1], &byte, 1);
  errno = saved;
}

void Install(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

TTerminationSignals::TTerminationSignals() {
  if (pipe2(gWake, O_CLOEXEC) != 0) return;
  const DWORD windows = GetCurrentThreadId();
  FWatcher = std::thread([this, windows] {
    for (;;) {
      char byte = 0;
      const ssize_t n = read(gWake[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte != 's') return;
      FReceived = true;
      // The loops of the windows, modal ones too, end on the quit message.
      PostThreadMessage(windows, WM_QUIT, 0, 0);
    }
  });
  Install(&OnSignal, SA_RESTART | SA_RESETHAND);
}

TTerminationSignals::~TTerminationSignals() {
  Install(SIG_DFL, 0);
  if (gWake[1] >= 0) {
    const char stop = 'x';
    (void)!write(gWake[1], &stop, 1);
  }
  if (FWatcher.joinable()) FWatcher.join();
  for (int& fd : gWake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
