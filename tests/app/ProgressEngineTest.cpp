// The converter window with the real engines on the headless display: small clips made by the
// ffmpeg tool, batches run through the window's own timers, and ffprobe and the bytes on disk as
// the judges of what was written, replaced or kept.
#include "ConverterFixture.h"
#include "MediaTestKit.h"
#include "Progress.h"

#include <chrono>
#include <set>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace mediatest;

namespace {

class ProgressEngineTest : public TConverterTest {
public:
  void SetUp() override {
    TConverterTest::SetUp();
    // real time: the engine converts while the window's timers poll it
    Display().UseDrivenClock(false);
    StartCore();
    FLog.Owner = this;
    SetLogView(&FLog);
    FForm = CreateForm<TFormProgress>(Application);
    TimersOn = [this] { return FForm->UpdateProgress->Enabled() || FForm->UpdatePreview->Enabled(); };
    FOut = FScratch / "out/";
    ForceDirectories(FOut);
    VideoList->SetOutDir(FOut);
    SelectProfile("AVI");
  }
  void TearDown() override {
    TimersOn = nullptr;
    delete FForm;
    TConverterTest::TearDown();
  }
  // A clip made by the ffmpeg tool in the test's folder: seconds of a moving pattern with a tone.
  String MakeClip(const String& name, int seconds, const char* size = "160x120", int rate = 25) {
    String path = FScratch / name;
    int status = 0;
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::string(size) + ":rate=" + std::to_string(rate) +
              " -f lavfi -i sine=frequency=440 -t " +
              std::to_string(seconds) + " -c:v mpeg4 -c:a aac -shortest " + Quote(path),
          &status);
    EXPECT_EQ(status, 0) << name;
    return path;
  }
  // Adds the file to the task list as the main window does; its task.
  TTaskInfo* AddToList(const String& path) {
    VideoList->AddFile(MediaInfo, path);
    return VideoList->GetVideoInfo(VideoList->GetCount() - 1)->TaskInfo.get();
  }
  // The main window's Convert: the folder and every entry handed over, then the window shown
  // modally while the steps run; the steps end by closing it.
  void Convert() {
    FForm->ClearTasks();
    FForm->SetOutDir(VideoList->OutDir());
    for (Integer i = 0; i < VideoList->GetCount(); ++i)
      FForm->AddTask(VideoList->GetFileName(i), VideoList->GetVideoInfo(i)->TaskInfo.get());
    EXPECT_TRUE(Display().Run([&] { FForm->ShowModal(); }));
  }
  // Steps: wait for the batch to end, then press Close.
  void UntilDoneThenClose() {
    TScenario& s = Display();
    s.WaitFor("the batch ends", [&] { return FForm->btnCancel->Caption() == "Close"; }, 30000);
    s.Do("press Close", [&] { Click(FForm->btnCancel); });
    s.WaitFor("the window closes", [&] { return !FForm->Visible(); });
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& b : BoxTexts()) n += b.find(text) != std::string::npos;
    return n;
  }
  // Everything in the output folder, hidden partial files included.
  std::vector<std::string> OutFiles() const { return ListDir(FOut); }

  struct TLog : ILogView {
    void LoadFromFile(const String&) override {}
    void ShowModal() override { Owner->Boxes.push_back(TBox{"Log", "", false}); }
    ProgressEngineTest* Owner = nullptr;
  } FLog;
  TFormProgress* FForm = nullptr;
  String FOut;
};

TEST_F(ProgressEngineTest, ASecondBatchAsksAndReplacesOnlyAfterSuccess) {
  String clip = MakeClip("clip.mp4", 2);
  TTaskInfo* task = AddToList(clip);
  const String out = FOut + "clip_mp4.avi";
  UntilDoneThenClose();
  Convert();
  ASSERT_TRUE(fs::exists(out));
  Probe first = ProbeFile(out);
  EXPECT_EQ(first.Format["format_name"], "avi");
  ASSERT_NE(first.Stream("video"), nullptr);
  EXPECT_NEAR(first.Duration(), 2.0, 0.1);
  const std::string original = ReadFile(out);

  // declined: the file stays as it was and the batch ends at once
  Boxes.clear();
  Answers = {IDCANCEL};
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(BoxTexts().front(), "Information: Are you sure you want to replace the exiting file 'clip_mp4.avi'?");
  EXPECT_EQ(ReadFile(out), original);

  // accepted, but the conversion fails (nothing to decode in the range): the old file stays
  Boxes.clear();
  Answers = {IDOK};
  task->TrimStart = task->TrimEnd + 10000000;
  task->TrimEnd = task->TrimStart + 10000000;
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(Count("Converting occured exception"), 1) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(Count("Log"), 1);
  EXPECT_EQ(ReadFile(out), original);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"clip_mp4.avi"}) << "no partial file left";

  // accepted and converted: replaced by the new, shorter output, and only at the end
  Boxes.clear();
  Answers = {IDOK};
  task->TrimStart = 5000000, task->TrimEnd = 15000000;
  bool oldWhileRunning = true;
  TScenario& s = Display();
  s.WaitFor("the task runs", [&] { return FForm->btnCancel->Caption() == "Cancel" && FForm->UpdateProgress->Enabled(); });
  s.Do("look at the old file", [&] { oldWhileRunning = ReadFile(out) == original; });
  UntilDoneThenClose();
  Convert();
  EXPECT_TRUE(oldWhileRunning);
  EXPECT_NE(ReadFile(out), original);
  EXPECT_NEAR(ProbeFile(out).Duration(), 1.0, 0.1);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"clip_mp4.avi"});
}

TEST_F(ProgressEngineTest, AnInputDeletedAfterAddingFailsAndTheBatchGoesOn) {
  String gone = MakeClip("gone.mp4", 1);
  String kept = MakeClip("kept.mp4", 1);
  AddToList(gone);
  AddToList(kept);
  fs::remove(gone);
  UntilDoneThenClose();
  Convert();
  ASSERT_GE(Boxes.size(), 3u);
  EXPECT_EQ(BoxTexts()[0], "Error: Converting occured exception\r\nCannot find input file");
  EXPECT_EQ(Boxes[1].Caption, "Log");
  EXPECT_EQ(BoxTexts().back(), "Information: All conversion tasks have been finished!");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"kept_mp4.avi"});
  EXPECT_NEAR(ProbeFile(FOut + "kept_mp4.avi").Duration(), 1.0, 0.1);
}

TEST_F(ProgressEngineTest, PauseHoldsAndCancelStopsKeepingTheOldFile) {
  // long enough to be paused and asked about while it runs: a small source made large
  String clip = MakeClip("long.mp4", 30, "320x240");
  SelectProfile("AVI", [](FormatSelection& s) { s.Size = 10; });
  AddToList(clip);
  const String out = FOut + "long_mp4.avi";
  WriteFileText(out, "an older file of that name");
  Answers = {IDOK};  // replace it
  TScenario& s = Display();
  Int64 held = -1, after = -2;
  double barHeld = -1;
  std::string caption;
  s.WaitFor("the task has begun", [&] { return FForm->UpdateProgress->Enabled() && FForm->pbCurr->Position() > 0; });
  s.Do("press Pause", [&] { Click(FForm->btnPause); });
  s.WaitFor("paused", [&] { return FForm->btnPause->Caption() == "Resume"; });
  s.Do("note the position", [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held = MediaConverter->GetCurrentPosition();
    barHeld = FForm->pbCurr->Position();
  });
  auto since = std::make_shared<std::chrono::steady_clock::time_point>();
  s.Do("start the clock", [since] { *since = std::chrono::steady_clock::now(); });
  s.WaitFor("a second and more", [since] { return std::chrono::steady_clock::now() - *since > std::chrono::milliseconds(1100); });
  s.Do("look again", [&] {
    after = MediaConverter->GetCurrentPosition();
    caption = FForm->btnPause->Caption();
    EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), barHeld);
  });
  s.Do("resume", [&] { Click(FForm->btnPause); });
  s.WaitFor("running again", [&] { return FForm->btnPause->Caption() == "Pause"; });
  // Cancel, then Cancel at the question: it goes on converting
  s.Do("press Cancel, keep converting", [&] {
    Answers = {IDCANCEL};
    Click(FForm->btnCancel);
  });
  Int64 before = 0;
  s.WaitFor("asked once", [&] { return Count("Cancel conversion?") == 1; });
  s.Do("note the position", [&] { before = MediaConverter->GetCurrentPosition(); });
  s.WaitFor("it moves on", [&] { return MediaConverter->GetCurrentPosition() > before; });
  // Cancel, OK: the engine stops and the window closes
  s.Do("press Cancel, stop", [&] {
    Answers = {IDOK};
    Click(FForm->btnCancel);
  });
  s.WaitFor("the window closes", [&] { return !FForm->Visible(); });
  FForm->ClearTasks();
  FForm->SetOutDir(VideoList->OutDir());
  FForm->AddTask(clip, VideoList->GetVideoInfo(0)->TaskInfo.get());
  EXPECT_TRUE(s.Run([&] { FForm->ShowModal(); }));
  EXPECT_EQ(caption, "Resume");
  EXPECT_GT(held, 0);
  EXPECT_EQ(after, held) << "the position held while paused";
  EXPECT_EQ(Count("Cancel conversion?"), 2);
  EXPECT_EQ(ReadFile(out), "an older file of that name");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"long_mp4.avi"}) << "no partial output";
  Byte status = 0;
  EXPECT_TRUE(MediaConverter->WaitFor(status));
  EXPECT_EQ(Count("All conversion tasks have been finished!"), 0);
  EXPECT_LT(FForm->pbCurr->Position(), 100);
}

}  // namespace

namespace {

TEST_F(ProgressEngineTest, CancelWhilePausedStopsAtOnceWithoutOutput) {
  // long enough for the preview's first looks, 1.5 s apart: few frames to make, many to convert
  String clip = MakeClip("paused.mp4", 240, "320x240", 2);
  SelectProfile("AVI", [](FormatSelection& s) { s.Size = 10; });
  AddToList(clip);
  TScenario& s = Display();
  auto asked = std::make_shared<std::chrono::steady_clock::time_point>();
  // the engine's frame in the preview: the pattern's colours, not black
  std::unique_ptr<TBitmap> shot;
  s.WaitFor("a frame in the preview", [&] { return FForm->ImageReview->Picture()->Width() > 0; });
  s.Do("press Pause", [&] { Click(FForm->btnPause); });
  s.WaitFor("paused", [&] { return FForm->btnPause->Caption() == "Resume"; });
  s.Do("look at the window", [&] {
    Pump();
    shot = SnapWindow(FForm->Handle(), "progress_engine_frame");
  });
  s.Do("press Cancel, stop", [&, asked] {
    Answers = {IDOK};
    *asked = std::chrono::steady_clock::now();
    Click(FForm->btnCancel);
  });
  s.WaitFor("the window closes", [&] { return !FForm->Visible(); }, 5000);
  Convert();
  EXPECT_LT(std::chrono::steady_clock::now() - *asked, std::chrono::seconds(3)) << "not the wait's bound";
  EXPECT_TRUE(OutFiles().empty());
  EXPECT_EQ(Count("Cancel conversion?"), 1) << ::testing::PrintToString(BoxTexts());
  ASSERT_TRUE(shot);
  TBitmap* frame = FForm->ImageReview->Picture()->Bitmap();
  std::set<TColor> colours;
  for (int y = 10; y < 240; y += 20)
    for (int x = 10; x < 320; x += 20) colours.insert(ColorToRGB(frame->Canvas()->Pixels(x, y)));
  EXPECT_GT(colours.size(), 20u) << "a picture, not a blank";
}

}  // namespace
