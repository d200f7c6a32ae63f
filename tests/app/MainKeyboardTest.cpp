// The main window by keyboard alone: Tab walks its controls.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Startup.h"

#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "ShellAPI.h"
#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxListView.h"
#include "cxTextEdit.h"

#include <fstream>

namespace {

class MainKeyboardTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    UseRecordingEngines();
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    FOldLauncher = SetShellLauncher([](const std::string&, const std::vector<std::string>&) { return true; });
    Application->Initialize();
    FServices = new TInitGlobal();
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
    std::ofstream(Folder() / "a.avi") << "x";
    VideoList->AddFile(MediaInfo, Folder() / "a.avi");
    Pump();
  }
  void TearDown() override {
    delete FServices;
    FServices = nullptr;
    SetShellLauncher(FOldLauncher);
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  // The control of the main window that holds the keyboard (a container for its inner window).
  TWinControl* Focused() {
    for (TWinControl* c : {static_cast<TWinControl*>(FormMain->FrameFileList->FileList),
                           static_cast<TWinControl*>(FormMain->edtOutDir), static_cast<TWinControl*>(FormMain->Browse),
                           static_cast<TWinControl*>(FormMain->cbProfile), static_cast<TWinControl*>(FormMain->Advance),
                           static_cast<TWinControl*>(FormMain->Convert)})
      if (HWND f = GetFocus(); c->HandleAllocated() && (f == c->Handle() || IsChild(c->Handle(), f))) return c;
    return nullptr;
  }
  TInitGlobal* FServices = nullptr;
  TShellLauncher FOldLauncher;
};

// Tab goes row by row through the controls below the ribbon and comes back to the list; Shift+Tab
// walks the same way back.
TEST_F(MainKeyboardTest, TabWalksTheControlsRowByRowAndBack) {
  TFormMain* f = FormMain;
  Click(f->FrameFileList->FileList, 40, 30);
  Pump();
  ASSERT_EQ(Focused(), f->FrameFileList->FileList);
  const std::vector<TWinControl*> order = {f->edtOutDir, f->Browse, f->cbProfile, f->Advance, f->Convert,
                                           f->FrameFileList->FileList};
  for (TWinControl* c : order) {
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(Focused(), c) << c->Name();
  }
  for (size_t i = order.size() - 1; i-- > 0;) {
    Display().KeyDown(VK_SHIFT);
    Key(VK_TAB);
    Display().KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(Focused(), order[i]) << order[i]->Name();
  }
}

}  // namespace
