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

// Opens the clip editor from the main window and checks what passes between the two: the page
// shown, the state of the preview, the trim range stored and the row's text. The fixture replaces
// the engines with recording fakes that report a fixed 20 s clip, and creates the editor form
// beside the main one. Steps queued on the scenario work the editor while the opener, called
// through Run, has not yet returned. What they note in local variables is checked after that.
class MainEditTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    FEngines = &UseRecordingEngines();
    // In 100 ns units. This is where the untouched end time 00:00:20.000 in a later test comes
    // from.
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
  // The temporary stream closes at the end of the statement, so the file is on disk before
  // AddFile. Its one byte is no media; the clip's properties come from the fakes.
  std::ofstream(Folder() / "a.avi") << "x";
  VideoList->AddFile(MediaInfo, Folder() / "a.avi");
  // Brings up the preview panel, without which the later check that it was put idle would prove
  // nothing.
  FormMain->FrameFileListFileListDblClick(nullptr);
  ASSERT_TRUE(FormMain->PanelPlay->Visible());
  TScenario& s = Display();
  bool idle = false;
  Integer page = -1;
  s.WaitFor("the editor", [] { return FindForm("Edit") != nullptr; });
  s.Do("type the range and press OK", [&] {
    // Noted while the editor is open, as the state after it closes would not show what the opener
    // did first.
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
  // 5 s is 50000000 units and 10 s is 100000000, and the row shows the difference, 5 s.
  EXPECT_EQ(task->TrimStart, 50000000);
  EXPECT_EQ(task->TrimEnd, 100000000);
  EXPECT_EQ(FormMain->FrameFileList->CellText(0, 2), "00:00:05.000");
}

// Escape from a crop spin edit closes the editor with its focus on the hidden Crop page; every
// later opening still comes up on its own page.
TEST_F(MainEditTest, EscapeFromACropSpinEditLeavesTheEditorToOpenAgain) {
  std::ofstream(Folder() / "a.avi") << "x";
  VideoList->AddFile(MediaInfo, Folder() / "a.avi");
  // Sends uncaught exceptions to the services' handler, so that a failure while the editor opens
  // shows as an Error box the steps can find.
  Application->SetOnException([this](TObject* sender, Exception& e) { FServices->HandleException(sender, &e); });
  TScenario& s = Display();
  s.WaitFor("the editor on Crop", [] { return FindForm("Edit") != nullptr; });
  s.Do("click a spin edit and press Escape", [&] {
    Click(FormVideoEdit->speTop);
    Pump();
    Key(VK_ESCAPE);
  });
  s.WaitFor("the editor closed", [] { return !FormVideoEdit->Visible(); });
  EXPECT_TRUE(s.Run([&] { FormMain->ShowCropEdit(nullptr); }));
  ASSERT_EQ(FormVideoEdit->ModalResult(), mrCancel);
  // The editor was last on Crop, page 2, so the order 0, 1, 2 makes every opening change the page.
  struct Opening {
    const char* name;
    void (TFormMain::*open)(TObject*);
    Integer page;
  } openings[] = {{"Effect", &TFormMain::ShowEffectEdit, 0}, {"Trim", &TFormMain::ShowTrimEdit, 1},
                  {"Crop", &TFormMain::ShowCropEdit, 2}};
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    Integer page = -1;
    // Waits for either window, so an opening that fails is reported by the next step rather than
    // by a wait for an editor that does not come.
    s.WaitFor("the editor", [] { return FindForm("Edit") != nullptr || FindBox("Error"); });
    s.Do("look and cancel", [&] {
      EXPECT_EQ(FindBox("Error"), nullptr) << BoxText("Error");
      AnswerBox("Error", "OK");
      page = FormVideoEdit->pgcClip->ActivePageIndex();
      // After an error the editor may not be showing, and then there is no Cancel to click.
      if (FormVideoEdit->Visible()) Click(FormVideoEdit->ButtonCancel);
    });
    EXPECT_TRUE(s.Run([&] { (FormMain->*o.open)(nullptr); }));
    EXPECT_EQ(page, o.page);
  }
  // The handler uses FServices, which TearDown deletes, so it is taken off first.
  Application->SetOnException(TExceptionEvent());
}

// An end time left unfinished and Apply: the time field's own message once, the focus back in the
// field, and the editor still answers: Escape abandons the typing and Cancel closes it.
TEST_F(MainEditTest, AnUnfinishedEndTimeAndApplyShowOneBoxAndTheEditorStillAnswers) {
  std::ofstream(Folder() / "a.avi") << "x";
  VideoList->AddFile(MediaInfo, Folder() / "a.avi");
  Application->SetOnException([this](TObject* sender, Exception& e) { FServices->HandleException(sender, &e); });
  TScenario& s = Display();
  int boxes = 0, quiet = 0;
  String text;
  s.WaitFor("the editor", [] { return FindForm("Edit") != nullptr; });
  s.Do("type part of the end and press Apply", [&] {
    Click(FormVideoEdit->edtEnd);
    Pump();
    // Selecting the whole text makes the typing start over: six digits against the nine of a full
    // time such as 00:00:20.000.
    FormVideoEdit->edtEnd->SelectAll();
    Type("000099");
    Pump();
    // The click takes the focus from the unfinished field, which is what brings up its message.
    Click(FormVideoEdit->btnEndApply);
  });
  s.WaitFor("the box", [] { return FindBox("Error") != nullptr; });
  s.Do("answer it", [&] {
    text = BoxText("Error");
    ++boxes;
    AnswerBox("Error", "OK");
  });
  // Polled until no box has been seen for 31 polls in a row; a box starts the count again. Should
  // boxes keep coming, the wait ends at the sixth, and the count checked below fails instead of
  // the test going on answering.
  s.WaitFor("no box comes back", [&] {
    if (FindBox("Error")) {
      ++boxes;
      AnswerBox("Error", "OK");
      quiet = 0;
      return boxes > 5;
    }
    return ++quiet > 30;
  });
  s.Do("Escape in the field, then Cancel", [&] {
    EXPECT_EQ(GetFocus(), FormVideoEdit->edtEnd->Handle());
    Key(VK_ESCAPE);
    Pump();
    // Escape brings back the value from before the typing, the clip's full 20 s, so Cancel can
    // then close the editor.
    EXPECT_EQ(FormVideoEdit->edtEnd->Text(), "00:00:20.000");
    Click(FormVideoEdit->ButtonCancel);
  });
  s.WaitFor("the editor closed", [] { return !FormVideoEdit->Visible(); });
  EXPECT_TRUE(s.Run([&] { FormMain->ShowTrimEdit(nullptr); }));
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, "Invalid input value.  Use escape key to abandon changes");
  EXPECT_EQ(FindBox("Error"), nullptr);
  Application->SetOnException(TExceptionEvent());
}

// No file is added here, so the list is empty. The openers are called directly, without a
// scenario, since no editor is expected that steps would have to close.
TEST_F(MainEditTest, WithoutASelectedRowNothingOpens) {
  FormMain->ShowEffectEdit(nullptr);
  FormMain->ShowCropEdit(nullptr);
  EXPECT_FALSE(FormVideoEdit->Visible());
}

}  // namespace
