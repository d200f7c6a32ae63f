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
  size_t tipsAfterChord = 99;
  // The chord's key the program cannot see reaches it as an unassigned key once icewm took the
  // keyboard; whether the window then takes the screen or refuses it is no matter here.
  static bool standInLetGo;
  standInLetGo = false;
  constexpr WPARAM kStandIn = 0xE8;
  HHOOK hook = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM key, LPARAM info) -> LRESULT {
        if (code >= 0 && key == kStandIn && (info & (LPARAM(1) << 31))) standInLetGo = true;
        return CallNextHookEx(nullptr, code, key, info);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  TSteps steps;
  // Alt held, F11 and Alt let go, each read by the program before the next
  steps.Add("the list with the keyboard", [] { return true; }, [&] {
    FormMain->FrameFileList->FileList->SetFocus();
    steps.Drive({"keydown", "alt"});
  });
  steps.Add("Alt held", [] { return GetKeyState(VK_MENU) < 0; }, [&] { steps.Drive({"key", "F11"}); });
  steps.Add("the window manager's chord", [] { return standInLetGo; }, [&] { steps.Drive({"keyup", "alt"}); });
  steps.Add("Alt let go", [] { return GetKeyState(VK_MENU) >= 0; }, [&] {
    tipsAfterChord = KeyTipsShown();
    steps.Drive({"key", "alt"});
  });
  steps.Add("the key tips of Alt alone", [&] { return KeyTipsShown() > 0; }, [&] { steps.Drive({"key", "Escape"}); });
  steps.Add("the key tips gone", [&] { return KeyTipsShown() == 0; }, [] {});
  EXPECT_TRUE(steps.Run()) << steps.Trouble();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(tipsAfterChord, 0u);
}

}  // namespace
