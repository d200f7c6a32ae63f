// Recordings joined end to end are read whole for their length: the main window lists them at
// once and fills the length in when the engine has read them, without waiting for the disk.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Startup.h"

#include "EngineLibrary.h"
#include "Global.h"
#include "GlobalFun.h"
#include "MediaInput.h"
#include "MediaTestKit.h"
#include "StuckDisk.h"
#include "VideoList.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "cxListView.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using mediatest::TStuckDisk;

// Checks that adding a joined recording never makes the window wait for the read that measures it.
// The fixture starts the application with the real engine library and shows the main window. Each
// test queues steps on the display's scenario, then starts them with one AddVideo call at its end,
// so the steps act while that call is running. TStuckDisk holds the engine's reads meanwhile,
// which keeps a row in its measuring state for as long as the test needs.
class LengthScanTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    ASSERT_TRUE(LoadEngineLibrary());
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    Application->Initialize();
    FServices = new TInitGlobal();
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
  }
  void TearDown() override {
    delete FServices;
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  // Two 4 s parts whose clocks differ by 30 s: 34 s by the header, 8 s converted.
  String Joined(const String& Name) {
    const String path = Folder() / Name;
    // The bytes are simply put one after the other. The second part's clock starts at 30 s and
    // runs 4 s, hence 34 s by the clocks, while the content is 4 + 4 = 8 s.
    mediatest::WriteFile(path, mediatest::ReadFile(mediatest::JoinablePart("scan-a.ts", "white", 0)) +
                                   mediatest::ReadFile(mediatest::JoinablePart("scan-b.ts", "black", 30)));
    return path;
  }
  static String Cell(Integer Row, Integer Column) { return FormMain->FrameFileList->CellText(Row, Column); }
  TInitGlobal* FServices = nullptr;
};

TEST_F(LengthScanTest, ARecordingIsListedAtOnceAndItsLengthFilledInOnceRead) {
  const String path = Joined("joined.ts");
  // Begins only after Joined has read the parts and written the file, and ends with the test body,
  // before TearDown deletes the services.
  TStuckDisk::Scope disk;
  TFormMain* f = FormMain;
  TScenario& s = Display();
  const String wait = "The length of joined.ts is still being measured. Please wait until it is shown in the list.";
  s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
  s.Do("choose the recording", [&] { EXPECT_TRUE(AnswerFileDialog(*this, "\"" + path + "\"")); });
  // the window goes on while the engine's read waits for the disk
  s.WaitFor("the row, measuring", [&] {
    // A held read together with a listed row shows that the listing did not wait for the disk.
    return VideoList->GetCount() == 1 && Cell(0, 1) == "Measuring 0%" && Cell(0, 2).empty() &&
           TStuckDisk::HeldReads() > 0;
  });
  s.Do("press Convert", [&] { f->ConvertVideo(nullptr); });
  s.WaitFor("the box asking to wait", [&] { return FindBox("Information", wait) != nullptr; });
  s.Do("answer it", [&] { EXPECT_TRUE(AnswerBox("Information", "OK")); });
  s.Do("open the trim editor", [&] { f->ShowTrimEdit(nullptr); });
  s.WaitFor("the same box", [&] { return FindBox("Information", wait) != nullptr; });
  s.Do("answer it", [&] { EXPECT_TRUE(AnswerBox("Information", "OK")); });
  // Comes after both boxes were answered, so Convert and the trim editor were each refused while
  // the length was still unknown.
  s.Do("let the disk answer", [] { TStuckDisk::Release(); });
  s.WaitFor("the length filled in", [&] { return !VideoList->Measuring() && !f->ScanTimer()->Enabled(); });
  EXPECT_TRUE(s.Run([&] { f->AddVideo(nullptr); }));
  ASSERT_EQ(VideoList->GetCount(), 1);
  const TVideoInfo* info = VideoList->GetVideoInfo(0);
  // Duration counts 100 ns units, so 8 s is about 80000000. The tolerance of 0.2 s rules out the
  // 34 s of the clocks.
  EXPECT_NEAR(info->Duration / 1e7, 8.0, 0.2);
  EXPECT_EQ(info->TaskInfo->TrimEnd, info->Duration);
  EXPECT_EQ(Cell(0, 1), RefTimeToText(info->Duration, true));
  EXPECT_EQ(Cell(0, 2), RefTimeToText(info->Duration, true));
}

// Rows whose lengths are being read go, one or all, while the reads wait: nothing waits for them.
TEST_F(LengthScanTest, RowsBeingMeasuredGoWithoutWaitingForTheDisk) {
  const String first = Joined("first.ts"), second = Joined("second.ts"), third = Joined("third.ts");
  TStuckDisk::Scope disk;
  TFormMain* f = FormMain;
  TScenario& s = Display();
  s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
  s.Do("choose three recordings", [&] {
    // Each path has its own quotes, so one answer chooses all three files.
    EXPECT_TRUE(AnswerFileDialog(*this, "\"" + first + "\" \"" + second + "\" \"" + third + "\""));
  });
  s.WaitFor("three rows, measuring", [&] {
    return VideoList->GetCount() == 3 && Cell(2, 1) == "Measuring 0%" && TStuckDisk::HeldReads() > 0;
  });
  s.Do("delete the last", [&] { f->DeleteVideo(nullptr); });
  // The name tells which row went: had it been the first or the second, row 1 would read third.ts.
  s.WaitFor("two rows", [&] { return VideoList->GetCount() == 2 && Cell(1, 0) == "second.ts"; });
  s.Do("clear the list", [&] { f->ClearVideo(nullptr); });
  s.WaitFor("none, and nothing to look at", [&] { return VideoList->GetCount() == 0 && !f->ScanTimer()->Enabled(); });
  EXPECT_TRUE(s.Run([&] { f->AddVideo(nullptr); }));
  // Release is not called in this test, so reads still held here show that both removals finished
  // without them.
  EXPECT_TRUE(TStuckDisk::HeldReads() > 0) << "the reads still wait";
}

}  // namespace
