// Setting the machine's clock reaches every top-level window of every program, so this binary runs
// alone (RUN_SERIAL) and sets the clock only to the time it already shows.
#include "Forms.h"
#include "WinUser.h"
#include "cxFormats.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct TimeListener : IcxFormatChangeListener, IcxSystemTimeListener {
  int Times = 0;
  void FormatChanged() override {}
  void TimeChanged() override { ++Times; }
};

TEST(ClockChangeTest, SettingTheClockReachesTheFormatListeners) {
  TcxFormatController c;
  TimeListener timed;
  c.AddListener(&timed);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (clock_settime(CLOCK_REALTIME, &now) != 0) {
    c.RemoveListener(&timed);
    GTEST_SKIP() << "this machine's clock may not be set here";
  }
  MSG m;
  for (int i = 0; i < 200 && timed.Times == 0; ++i) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    if (timed.Times == 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, 0);
  }
  EXPECT_EQ(1, timed.Times);
  c.RemoveListener(&timed);
}

}  // namespace
