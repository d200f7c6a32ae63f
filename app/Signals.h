// The end of a session from outside (log-out, shutdown, Ctrl+C in a terminal): SIGTERM and SIGINT
// end the program's loop as closing the main window does, so that a running conversion is
// cancelled and the settings are saved.
#pragma once

#include <atomic>
#include <thread>

class TTerminationSignals {
public:
  // Takes both signals over for the thread that runs the windows.
  TTerminationSignals();
  // Gives them back to their default action.
  ~TTerminationSignals();
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // A signal ended the loops: the run is ending without anyone at the screen.
  bool Received() const { return FReceived; }

private:
  std::thread FWatcher;
  std::atomic<bool> FReceived{false};
};
