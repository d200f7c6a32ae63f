// The main window's openers of the clip editor: the selected entry handed over, the preview put
// idle, the page chosen, and after OK the row's trimmed length.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Startup.h"
#include "StartupForms.h"
#include "VideoEdit.h"

#include "FakeEngines.h"
#include "Global.h"

#include <fstream>

namespace {

class MainEditTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    FEngines = &UseRecordingEngines();
    FEngines->Duration = 200000000;  // 20 s
    FEngines->Types = {1, 2};
    FEngines->Blocks = {{0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0}, {0, 0, 44100, 2, 0, 0, 0, 0, 0, 0, 0}};
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    Application->Initialize();
    FServices = new TInitGlobal();
    Application->CreateForm(FormMain);
    CreateVideoEditForm();
    FormMain->Show();
    Pump();
  }
  void TearDown() override {
    delete FServices;
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  FakeEngines* FEngines = nullptr;
  TInitGlobal* FServices = nullptr;
};

TEST_F(MainEditTest, TrimOkStoresTheRangeAndTheRowShowsItsLength) {
  std::ofstream(Folder() / "a.avi") << "x";
  VideoList->AddFile(MediaInfo, Folder() / "a.avi");
  FormMain->FrameFileListFileListDblClick(nullptr);
  ASSERT_TRUE(FormMain->PanelPlay->Visible());
  TScenario& s = Display();
  bool idle = false;
  Integer page = -1;
  s.WaitFor("the editor", [] { return FindForm("Edit") != nullptr; });
  s.Do("type the range and press OK", [&] {
    idle = !FormMain->PanelPlay->Visible() && FormMain->ImagePlayerBG->Visible();
    page = FormVideoEdit->pgcClip->ActivePageIndex();
    FormVideoEdit->edtStart->SetText("00:00:05.000");
    FormVideoEdit->edtEnd->SetText("00:00:10.000");
    Click(FormVideoEdit->ButtonOK);
  });
  EXPECT_TRUE(s.Run([&] { FormMain->ShowTrimEdit(nullptr); }));
  EXPECT_TRUE(idle) << "the preview was put idle before the editor took the player";
  EXPECT_EQ(page, 1);
  TTaskInfo* task = VideoList->GetVideoInfo(0)->TaskInfo.get();
  EXPECT_EQ(task->TrimStart, 50000000);
  EXPECT_EQ(task->TrimEnd, 100000000);
  EXPECT_EQ(FormMain->FrameFileList->CellText(0, 2), "00:00:05.000");
}

TEST_F(MainEditTest, WithoutASelectedRowNothingOpens) {
  FormMain->ShowEffectEdit(nullptr);
  FormMain->ShowCropEdit(nullptr);
  EXPECT_FALSE(FormVideoEdit->Visible());
}

}  // namespace
