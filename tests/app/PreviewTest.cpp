// The main window's preview with the real player on a small generated clip: frames reach the
// preview panel, the marker follows, and the end of the clip stops it once and leaves it idle.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Startup.h"

#include "EngineLibrary.h"
#include "Convert.h"
#include "Global.h"
#include "GlobalFun.h"
#include "VideoList.h"
#include "WindowFrameSink.h"

#include "StuckDisk.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "cxListView.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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
  // Makes a clip in the test's folder with the ffmpeg tool.
  std::string MakeClip(const std::string& Name, const std::string& Args) {
    const std::string path = Folder() / Name;
    const std::string command = "ffmpeg -nostdin -v error -y " + Args + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  // Average brightness (0-255) of the preview panel as the user sees it.
  double PanelLight() {
    FormMain->PanelPlay->Repaint();
    auto shot = Snap(FormMain->PanelPlay);
    // Rows rather than pixel by pixel: the clip lasts two seconds, and a slow look (as under the
    // sanitizers) would only ever see the panel after it.
    shot->SetPixelFormat(pf32bit);
    double sum = 0;
    for (int y = 0; y < shot->Height(); ++y) {
      const auto* row = static_cast<const uint32_t*>(shot->ScanLine(y));
      for (int x = 0; x < shot->Width(); ++x)
        sum += ((row[x] & 0xFF) + ((row[x] >> 8) & 0xFF) + ((row[x] >> 16) & 0xFF)) / 3.0;
    }
    return sum / (shot->Width() * shot->Height());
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

namespace {

// Paused, a press on the position bar shows the picture of the new place and stays paused there.
TEST_F(PreviewTest, APausedPreviewShowsThePictureWhereTheBarIsPressed) {
  // Black for two seconds, then white.
  const std::string halves = MakeClip("halves.avi",
                                      "-f lavfi -i color=c=black:size=320x240:rate=25:duration=4,"
                                      "drawbox=x=0:y=0:w=320:h=240:color=white:t=fill:enable='gte(t\\,2)' "
                                      "-pix_fmt yuv420p -c:v mpeg4 -q:v 2 -g 10");
  VideoList->AddFile(MediaInfo, halves);
  TFormMain* f = FormMain;
  TScenario& s = Display();
  s.WaitFor("a frame in the panel", [&] {
    SIZE size{};
    return GetWindowFrameSize(f->PanelPlay->Handle(), &size);
  });
  s.Do("pause", [&] { Click(f->ImagePause); });
  s.WaitFor("paused", [&] { return f->ImagePlay->Visible(); });
  double before = -1, after = -1;
  Int64 at = -1;
  s.Do("press the bar at three seconds", [&] {
    before = PanelLight();
    Click(f->ImageBar, 3 + 156, 4);
  });
  s.WaitFor("the white picture", [&] { return PanelLight() > 200; });
  s.Do("look again later", [&] {
    at = MediaPlayer->GetCurrentPosition();
    after = PanelLight();
    SaveSnap(f, "main_preview_paused_seek");
  });
  EXPECT_TRUE(s.Run([&] { f->FrameFileListFileListDblClick(nullptr); }));
  EXPECT_LT(before, 30) << "paused in the black half";
  EXPECT_GT(after, 200);
  EXPECT_EQ(at, 30000000) << "still paused where the bar was pressed";
  EXPECT_TRUE(f->ImagePlay->Visible());
}

// A file without pictures shows no picture of the file previewed before it. Its length shows, and
// its resolution reads "0 x 0" as the main window's preview gives it.
TEST_F(PreviewTest, ASoundFileShowsNoPictureOfTheFileBefore) {
  const std::string tone = MakeClip("tone.mp3", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:a libmp3lame");
  // Long enough that a slow run (as under the sanitizers) still finds its picture in the panel.
  const std::string pattern = MakeClip("long.avi", "-f lavfi -i testsrc=size=320x240:rate=25 -t 10 -pix_fmt yuv420p -c:v mpeg4");
  VideoList->AddFile(MediaInfo, pattern);
  VideoList->AddFile(MediaInfo, tone);
  TFormMain* f = FormMain;
  TScenario& s = Display();
  double light = -1;
  s.WaitFor("a frame in the panel", [&] { return PanelLight() > 40; });
  s.Do("preview the sound file", [&] {
    f->FrameFileList->FileList->Items()->Item(1)->SetSelected(true);
    f->FrameFileListFileListDblClick(nullptr);
  });
  s.WaitFor("the sound playing", [&] { return MediaPlayer->GetCurrentPosition() > 3000000; });
  s.Do("look at the panel", [&] {
    light = PanelLight();
    SaveSnap(f, "main_preview_sound");
  });
  EXPECT_TRUE(s.Run([&] {
    f->FrameFileList->FileList->Items()->Item(0)->SetSelected(true);
    f->FrameFileListFileListDblClick(nullptr);
  }));
  EXPECT_EQ(light, 0) << "the panel is black";
  EXPECT_EQ(f->lblName->Caption(), "tone.mp3");
  EXPECT_EQ(f->lblLength->Caption(), RefTimeToText(VideoList->GetVideoInfo(1)->Duration, true));
  EXPECT_EQ(f->lblSize->Caption(), "0 x 0");
}

}  // namespace

namespace {

using mediatest::TStuckDisk;

// A file on a disk that does not answer holds the window neither while the preview opens it nor
// after: the window goes on meanwhile, the user is told once the player gives up on the file, and
// the next preview plays once the disk answers.
TEST_F(PreviewTest, AFileWhoseDiskDoesNotAnswerDoesNotHoldTheWindow) {
  VideoList->AddFile(MediaInfo, Clip);
  TFormMain* f = FormMain;
  Application->SetOnException([this](TObject* sender, Exception& e) { FServices->HandleException(sender, &e); });
  const String told = "Playback occured exception\r\nThe file does not answer: its disk may be slow or out of reach";
  std::mutex lock;
  std::condition_variable changed;
  bool answered = false;
  std::thread watchdog;
  {
    TStuckDisk::Scope disk;
    TStuckDisk::Free = std::thread::id();  // the window's own reads wait too
    // A window held by the read would never let the disk go: the test would not end.
    watchdog = std::thread([&] {
      std::unique_lock<std::mutex> hold(lock);
      if (!changed.wait_for(hold, std::chrono::seconds(30), [&] { return answered; })) TStuckDisk::Release();
    });
    TScenario& s = Display();
    s.WaitFor("the window going on while the file is read", [&] {
      if (TStuckDisk::HeldReads() == 0) return false;
      std::lock_guard<std::mutex> guard(lock);
      answered = true;
      changed.notify_all();
      return true;
    });
    s.WaitFor("the box telling the file does not answer", [&] { return FindBox("Error", told) != nullptr; }, 60000);
    s.Do("answer it", [&] { EXPECT_TRUE(AnswerBox("Error", "OK")); });
    EXPECT_TRUE(s.Run([&] {
      try {
        f->FrameFileListFileListDblClick(nullptr);
      } catch (...) {
        Application->HandleException(f);
      }
    }));
    EXPECT_FALSE(f->PanelPlay->Visible()) << "nothing plays";
  }
  watchdog.join();
  TScenario& s = Display();
  s.WaitFor("a frame of the next preview", [&] {
    SIZE size{};
    return GetWindowFrameSize(f->PanelPlay->Handle(), &size) && size.cx == 320;
  });
  EXPECT_TRUE(s.Run([&] { f->FrameFileListFileListDblClick(nullptr); }));
  Application->SetOnException(TExceptionEvent());
}

}  // namespace
