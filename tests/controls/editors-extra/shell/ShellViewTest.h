// The editors' test base on a scratch home, with a way to let file-system events reach a view.
#pragma once

#include "EditorsTestUtil.h"
#include "platform/shell/ShellFixture.h"

#include <unistd.h>

class TShellViewTest : public TEditorsTest {
public:
  // Lets the file-system events reach the view: the reader takes them in, the merge time passes.
  void Settle(ULONG seenBefore) {
    for (int i = 0; i < 20000 && ShellChangeEventsSeen() == seenBefore; ++i) usleep(100);
    for (int i = 0; i < 3; ++i) {
      Pump();
      AdvanceClock(250);
      Pump();
    }
  }
  TShellHome FHome;
};
