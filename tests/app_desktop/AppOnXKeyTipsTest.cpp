// The ribbon's key tips of the converter on the desktop.
#include "AppOnX.h"

#include "FileList.h"
#include "Global.h"

#include "cxListView.h"
#include "dxBar.h"
#include "dxBarItem.h"

#include <map>

namespace {

HWND FileDialog() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    if (IsWindowVisible(h) && std::string(cls) == "StdCtl.FileDialog") return h;
  }
  return nullptr;
}

String NameTyped() {
  char text[256] = {};
  GetWindowText(GetDlgItem(FileDialog(), 103), text, sizeof text);
  return text;
}

// Alt or F10, and Enter at once: Add's open-file dialog comes up with no key tip over it, the
// name typed there through the window manager reaches its field, and a tip's letters delete no
// row of the list behind it.
TEST_F(AppOnX, EnterRightAfterTheMenuKeyGivesAddsDialogTheKeyboard) {
  std::map<std::string, int> runs;
  for (const char* name : {"Delete", "About"}) {
    auto* item = dynamic_cast<TdxBarItem*>(FormMain->FindComponent(name));
    ASSERT_NE(item, nullptr) << name;
    item->SetOnClick(TNotifyEvent([&runs, n = std::string(name)](TObject*) { ++runs[n]; }));
  }
  for (const char* menuKey : {"alt", "F10"}) {
    SCOPED_TRACE(menuKey);
    size_t tipsOverDialog = 99;
    String typed;
    TSteps steps;
    steps.Add("the list with the keyboard", [] { return true; }, [&] {
      FormMain->FrameFileList->FileList->SetFocus();
      steps.Drive({"key", menuKey});
    });
    steps.Add("the key tips", [&] { return KeyTipsShown() > 0; }, [&] { steps.Drive({"key", "Return"}); });
    steps.Add("the open-file dialog with the keyboard", [&] { return HasKeyboard(FileDialog()); }, [&] {
      tipsOverDialog = KeyTipsShown();
      steps.Drive({"type", "--delay", "30", "y2"});
    });
    steps.Add("back in the name", [] { return true; }, [&] { steps.Drive({"key", "Left"}); });
    steps.Add("more of the name", [] { return true; }, [&] { steps.Drive({"type", "--delay", "30", "y8"}); });
    steps.Add("the name in its field", [&] { return (typed = NameTyped()) == "yy82"; },
              [&] { steps.Drive({"key", "Escape"}); });
    steps.Add("the dialog closed", [] { return !FileDialog(); }, [] {});
    EXPECT_TRUE(steps.Run()) << steps.Trouble() << " (typed: " << typed << ")";
    EXPECT_EQ(tipsOverDialog, 0u);
    EXPECT_EQ(typed, "yy82");
    EXPECT_EQ(runs["Delete"], 0);
    EXPECT_EQ(runs["About"], 0);
    EXPECT_EQ(VideoList->GetCount(), 1);
    EXPECT_EQ(KeyTipsShown(), 0u);
  }
}

}  // namespace
