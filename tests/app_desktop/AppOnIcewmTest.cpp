// The converter under icewm, whose chords differ from openbox's.
#include "AppOnX.h"

#include "FileList.h"
#include "Global.h"

#include "cxListView.h"

#include <cstdlib>
#include <string>

namespace {

class AppOnIcewm : public AppOnX {
protected:
  void SetUp() override {
    const char* manager = getenv("VC_QT_ON_X");
    if (!manager || std::string(manager) != "icewm") GTEST_SKIP() << "runs under icewm (on_x.sh ... icewm)";
    AppOnX::SetUp();
  }
};

// icewm's Alt+F11 (its full-screen chord) takes the F11 for itself: the Alt let go after it was no
// Alt alone, and no key tips come up. Alt alone still brings them.
TEST_F(AppOnIcewm, TheWindowManagersAltF11LeavesNoKeyTips) {
  int width = 0, height = 0;
  size_t tipsAfterChord = 99;
  TSteps steps;
  // Alt held, F11 and Alt let go, each read by the program before the next
  steps.Add("the list with the keyboard", [] { return true; }, [&] {
    FormMain->FrameFileList->FileList->SetFocus();
    width = FormMain->Width();
    height = FormMain->Height();
    steps.Drive({"keydown", "alt"});
  });
  steps.Add("Alt held", [] { return GetKeyState(VK_MENU) < 0; }, [&] { steps.Drive({"key", "F11"}); });
  steps.Add("the window manager's answer", [&] { return FormMain->Width() != width || FormMain->Height() != height; },
            [&] { steps.Drive({"keyup", "alt"}); });
  steps.Add("Alt let go", [] { return GetKeyState(VK_MENU) >= 0; }, [&] {
    tipsAfterChord = KeyTipsShown();
    steps.Drive({"key", "alt"});
  });
  steps.Add("the key tips of Alt alone", [&] { return KeyTipsShown() > 0; }, [&] { steps.Drive({"key", "Escape"}); });
  steps.Add("the key tips gone", [&] { return KeyTipsShown() == 0; }, [] {});
  EXPECT_TRUE(steps.Run()) << steps.Trouble();
  EXPECT_EQ(tipsAfterChord, 0u);
}

}  // namespace
