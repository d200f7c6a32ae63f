// The main window's preview with the real player on a small generated clip: frames reach the
// preview panel, the marker follows, and the end of the clip stops it once and leaves it idle.
#include "AppTest.h"

#include "Main.h"
#include "Startup.h"

#include "EngineLibrary.h"
#include "Global.h"
#include "WindowFrameSink.h"

#include "ExtCtrls.h"

#include <cstdlib>
#include <string>

namespace {

class PreviewTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Clip = Folder() / "pattern.avi";
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 2 "
                          "-pix_fmt yuv420p -c:v mpeg4 '" + Clip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(LoadEngineLibrary());
    InstallWindowFrameSinks();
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
  std::string Clip;
  TInitGlobal* FServices = nullptr;
};

TEST_F(PreviewTest, FramesPlayInThePanelUntilTheEndThenThePreviewIsIdle) {
  VideoList->AddFile(MediaInfo, Clip);
  TFormMain* f = FormMain;
  TScenario& s = Display();
  int lit = 0;
  s.WaitFor("a frame in the panel", [&] {
    SIZE size{};
    return GetWindowFrameSize(f->PanelPlay->Handle(), &size) && size.cx == 320 && size.cy == 240;
  });
  s.WaitFor("the marker moving", [&] { return f->ImagePos->Left() > f->ImageBar->Left(); });
  s.Do("look at the panel", [&] {
    f->PanelPlay->Repaint();
    auto shot = Snap(f->PanelPlay);
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x)
        if ((ColorToRGB(shot->Canvas()->Pixels(x, y)) & 0xFFFFFF) != 0) ++lit;
    SaveSnap(f, "main_preview");
  });
  s.WaitFor("the end of the clip", [&] { return f->ImagePlayerBG->Visible(); });
  EXPECT_TRUE(s.Run([&] { f->FrameFileListFileListDblClick(nullptr); }));
  EXPECT_GT(lit, 240 * 180 / 2) << "the picture fills the panel";
  EXPECT_FALSE(f->PanelPlay->Visible());
  EXPECT_FALSE(f->TimerUpdatePos->Enabled());
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left());
}

}  // namespace
