// The scenario driver of the window tests: a headless display that runs a list of steps on the
// window thread whenever a message loop has nothing to do, the modal loops of forms, message
// boxes and dialogs included. A step either acts once (injects input, reads state) or waits for
// a condition with a deadline; a step that is still waiting at its deadline fails the test with
// its name, and the driver then closes the open windows so the test can end.
//
//   TScenario& s = Display();
//   s.WaitFor("the Information box", [&] { return FindBox("Information"); });
//   s.Do("answer it", [&] { AnswerBox("Information", "OK"); });
//   EXPECT_TRUE(s.Run([&] { FormMain->AddVideo(nullptr); }));
#pragma once

#include "HeadlessDisplay.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

class TScenario : public THeadlessDisplay {
public:
  using TAction = std::function<void()>;
  using TCheck = std::function<bool()>;

  explicit TScenario(RECT screen = {0, 0, 1280, 1024}, RECT workArea = {0, 0, 1280, 984});

  // A step that runs once.
  TScenario& Do(const std::string& Name, TAction Action);
  // A step that waits until Check answers true, for at most DeadlineMs (0: the default deadline).
  TScenario& WaitFor(const std::string& Name, TCheck Check, int DeadlineMs = 0);
  // The deadline of waiting steps, in real milliseconds (30 s at first: far above what a loaded
  // machine or the sanitizers take, so only a fault reaches it).
  void SetDeadline(int Ms) { FDeadlineMs = Ms; }
  // With the layer's driven clock, how far each idle pass of a waiting step moves it (10 ms at
  // first), so that timers fire while the step waits.
  void SetClockStep(DWORD Ms) { FClockStep = Ms; }
  // Switches the layer's driven clock on or off (off at first: the real clock runs).
  void UseDrivenClock(bool Driven);

  // Runs Body (which may open modal windows) while the steps run between messages, then goes
  // on reading messages until every step has run. False when a step got stuck (the test has
  // failed with its name) or Body left steps that never ran.
  bool Run(const TAction& Body = TAction());
  // Steps still to run.
  size_t Pending() const { return FSteps.size(); }
  // The name of the step that got stuck, empty when none did.
  const std::string& Stuck() const { return FStuck; }

  bool ProcessEvents(DWORD timeoutMs) override;

private:
  struct TStep {
    std::string Name;
    TAction Action;
    TCheck Check;
    int DeadlineMs = 0;
    bool Started = false;
    std::chrono::steady_clock::time_point Due;
  };
  // Runs or checks the current step; true when it made progress.
  bool Advance();
  void Idle(DWORD timeoutMs);
  void Unwind();

  std::deque<TStep> FSteps;
  int FDeadlineMs = 30000;
  DWORD FClockStep = 10;
  bool FDriven = false;
  bool FRunning = false;
  bool FInStep = false;
  std::string FStuck;
  std::chrono::steady_clock::time_point FGiveUp;
};
