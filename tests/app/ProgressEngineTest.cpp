// The converter window with the real engines on the headless display: small clips made by the
// ffmpeg tool, batches run through the window's own timers, and ffprobe and the bytes on disk as
// the judges of what was written, replaced or kept.
#include "ConverterFixture.h"
#include "MediaTestKit.h"
#include "Progress.h"
#include "UnreadableFile.h"

#include <algorithm>
#include <chrono>
#include <map>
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
  // told by name, without the log that is there for faults of the program
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Converting occured exception\r\ngone.mp4: Cannot find input file",
                                                  "Warning: 1 of 2 conversion tasks failed:\r\ngone.mp4"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"kept_mp4.avi"});
  EXPECT_NEAR(ProbeFile(FOut + "kept_mp4.avi").Duration(), 1.0, 0.1);
}

// An input whose permissions were taken away after it was added is told as one that cannot be
// read, in the open dialog's words and without the log; the batch goes on.
TEST_F(ProgressEngineTest, AnInputMadeUnreadableAfterAddingIsToldAsSuch) {
  String locked = MakeClip("locked.mp4", 1);
  String kept = MakeClip("kept.mp4", 1);
  AddToList(locked);
  AddToList(kept);
  TUnreadableFile unreadable(locked);
  if (unreadable.Readable()) GTEST_SKIP() << "this process reads files whatever their permissions";
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Converting occured exception\r\nlocked.mp4: The file cannot be "
                                                  "read.\r\nCheck that you may open it and try again.",
                                                  "Warning: 1 of 2 conversion tasks failed:\r\nlocked.mp4"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"kept_mp4.avi"});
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
  s.WaitFor("the window closes", [&] { return !FForm->Visible(); });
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

namespace {

// No row writes over a file another row reads, nor over what an earlier row wrote in the same
// batch; only files that were there before the batch are asked about.
TEST_F(ProgressEngineTest, ABatchWritesOverNoneOfItsInputsNorItsOwnOutputs) {
  struct Case {
    const char* name;
    // rows as paths relative to the case's folder, and the name typed for the first row
    std::vector<std::string> rows;
    const char* typed;
    std::vector<std::string> files;  // the folder afterwards (with a link to itself)
    std::string lastBox;
  } cases[] = {
      {"a default name", {"x.mp4", "x_mp4.avi"}, nullptr, {"alias", "x.mp4", "x_mp4.avi", "x_mp4_avi.avi"},
       "Warning: 1 of 2 conversion tasks failed:\r\nx.mp4"},
      {"a typed name", {"a.mp4", "b.avi"}, "b", {"a.mp4", "alias", "b.avi", "b_avi.avi"},
       "Warning: 1 of 2 conversion tasks failed:\r\na.mp4"},
      {"through a link and a detour", {"x.mp4", "alias/../{dir}/x_mp4.avi"}, nullptr,
       {"alias", "x.mp4", "x_mp4.avi", "x_mp4_avi.avi"},
       "Warning: 1 of 2 conversion tasks failed:\r\nx.mp4"},
      {"one input twice", {"x.mp4", "x.mp4"}, nullptr, {"alias", "x.mp4", "x_mp4 (2).avi", "x_mp4.avi"},
       "Information: All conversion tasks have been finished!"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String dir = FScratch / ("case" + std::to_string(++n) + "/");
    ForceDirectories(dir);
    fs::create_directory_symlink(".", dir + "alias");
    // every source a clip of its own length, so that none can pass for another
    std::map<std::string, std::string> sources;
    int seconds = 1;
    for (const std::string& row : c.rows) {
      const std::string name = fs::path(row).filename();
      if (sources.count(name)) continue;
      const String made = MakeClip("clip" + std::to_string(seconds) + ".mp4", seconds);
      fs::copy_file(made, dir + name);
      sources[name] = ReadFile(dir + name);
      ++seconds;
    }
    std::vector<std::string> rows;
    for (std::string row : c.rows) {
      if (size_t at = row.find("{dir}"); at != std::string::npos) row.replace(at, 5, "case" + std::to_string(n));
      rows.push_back(dir + row);
    }
    VideoList->Clear();
    VideoList->SetOutDir(dir);
    for (const std::string& row : rows) AddToList(row);
    if (c.typed) VideoList->GetVideoInfo(0)->TaskInfo->DestName = c.typed;
    Boxes.clear();
    Answers.clear();
    UntilDoneThenClose();
    Convert();
    for (auto& [name, bytes] : sources) EXPECT_TRUE(ReadFile(dir + name) == bytes) << name << " changed";
    std::vector<std::string> files = ListDir(dir);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(Count("exiting file"), 0) << "asked about a file of this batch";
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(BoxTexts().back(), c.lastBox);
    if (c.lastBox.rfind("Warning", 0) == 0) {
      // the refusal names the row and the file it would have replaced
      const std::string refused = fs::path(c.rows[0]).filename();
      const std::string& other = rows[1];
      EXPECT_EQ(BoxTexts().front(), "Error: The output file of '" + refused + "' would replace '" + other +
                                        "', a file of this batch: choose another name or folder.");
      EXPECT_NEAR(FForm->pbTatal->Position(), 50, 0.01);
    }
  }
}

// A batch in which a task failed ends with a warning naming it; a source without sound taken to
// a sound-only profile says it has none.
TEST_F(ProgressEngineTest, FailedTasksEndTheBatchWithAWarningNamingThem) {
  String silent = FScratch / "silent.avi";
  Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 " + Quote(silent));
  String first = MakeClip("first.mp4", 1);
  String last = MakeClip("last.mp4", 1);
  SelectProfile("MP3");
  AddToList(first);
  AddToList(silent);
  AddToList(last);
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(Count("The file has no audio stream to convert"), 1) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(Count("Log: "), 0) << "the message explains it";
  EXPECT_EQ(BoxTexts().back(), "Warning: 1 of 3 conversion tasks failed:\r\nsilent.avi");
  EXPECT_EQ(Count("All conversion tasks have been finished!"), 0);
  EXPECT_NEAR(FForm->pbTatal->Position(), 200.0 / 3, 0.01);
  std::vector<std::string> files = OutFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"first_mp4.mp3", "last_mp4.mp3"}));
}

// While "Cancel conversion?" waits, nothing is converted; Cancel goes on, OK leaves nothing.
TEST_F(ProgressEngineTest, TheCancelQuestionHoldsTheConversion) {
  String clip = MakeClip("held.mp4", 30, "320x240");
  SelectProfile("AVI", [](FormatSelection& s) { s.Size = 10; });
  AddToList(clip);
  TScenario& s = Display();
  Int64 asked = -1, later = -2, before = 0;
  std::string whileAsked;
  auto since = std::make_shared<std::chrono::steady_clock::time_point>();
  s.WaitFor("the task has begun", [&] { return FForm->UpdateProgress->Enabled() && FForm->pbCurr->Position() > 0; });
  s.Do("press Cancel", [&] { Click(FForm->btnCancel); });
  s.WaitFor("asked", [&] { return FindBox("Information", "Cancel conversion?") != nullptr; });
  // Frames already inside the engine when it was asked to hold still reach the output; the
  // position holds once they are through.
  auto seen = std::make_shared<std::pair<Int64, std::chrono::steady_clock::time_point>>(-1, std::chrono::steady_clock::now());
  s.WaitFor("the position holds", [seen] {
    Int64 now = MediaConverter->GetCurrentPosition();
    auto at = std::chrono::steady_clock::now();
    if (now != seen->first) *seen = {now, at};
    return at - seen->second > std::chrono::milliseconds(500);
  });
  s.Do("note the position", [&, since] {
    asked = MediaConverter->GetCurrentPosition();
    whileAsked = FForm->btnPause->Caption();
    *since = std::chrono::steady_clock::now();
  });
  s.WaitFor("a second and more", [since] { return std::chrono::steady_clock::now() - *since > std::chrono::milliseconds(1100); });
  s.Do("look again, then answer Cancel", [&] {
    later = MediaConverter->GetCurrentPosition();
    EXPECT_TRUE(AnswerBox("Information", "Cancel"));
  });
  s.WaitFor("running again", [&] { return FForm->btnPause->Caption() == "Pause" && FForm->UpdateProgress->Enabled(); });
  s.Do("note the position", [&] { before = MediaConverter->GetCurrentPosition(); });
  s.WaitFor("it moves on", [&] { return MediaConverter->GetCurrentPosition() > before; });
  s.Do("press Cancel again", [&] { Click(FForm->btnCancel); });
  s.WaitFor("asked again", [&] { return FindBox("Information", "Cancel conversion?") != nullptr; });
  s.Do("answer OK", [&] { EXPECT_TRUE(AnswerBox("Information", "OK")); });
  s.WaitFor("the window closes", [&] { return !FForm->Visible(); });
  Convert();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(later, asked) << "converted on while asked";
  EXPECT_EQ(whileAsked, "Resume");
  EXPECT_EQ(Count("Cancel conversion?"), 2);
  EXPECT_TRUE(OutFiles().empty()) << ::testing::PrintToString(OutFiles());
}

}  // namespace

namespace {

// Whole UTF-8 characters only.
bool WholeCharacters(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Inputs whose names are near the longest a file name may be convert; the default output name is
// cut short keeping its suffix and whole characters.
TEST_F(ProgressEngineTest, NamesNearTheLongestAFileNameMayBeConvert) {
  const String made = MakeClip("short.mp4", 1);
  std::string accented;
  for (int i = 0; i < 123; ++i) accented += "\xC3\xA9";  // é
  struct Case {
    const char* name;
    std::string input;  // file name in the output folder
    std::string typed;  // empty: the default name
  } cases[] = {
      {"a long default name", "x" + accented + ".mp4", ""},
      {"a typed name of the longest length", "y.mp4", std::string(251, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.input.size(), 255u);
    fs::remove_all(FOut);
    ForceDirectories(FOut);
    fs::copy_file(made, FOut + c.input);
    VideoList->Clear();
    TTaskInfo* task = AddToList(FOut + c.input);
    if (!c.typed.empty()) task->DestName = c.typed;
    const std::string dest = task->DestName;
    EXPECT_EQ(dest.substr(dest.size() - 4), c.typed.empty() ? "_mp4" : "nnnn");
    EXPECT_TRUE(WholeCharacters(dest));
    Boxes.clear();
    UntilDoneThenClose();
    Convert();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Information: All conversion tasks have been finished!"});
    const std::string out = dest + ".avi";
    EXPECT_LE(out.size(), 255u);
    ASSERT_TRUE(fs::exists(FOut + out)) << ::testing::PrintToString(OutFiles());
    EXPECT_NEAR(ProbeFile(FOut + out).Duration(), 1.0, 0.1);
    EXPECT_EQ(OutFiles().size(), 2u) << "no partial file";
  }
}

}  // namespace

namespace {

// Another program writes a file of the output's name while the task converts: neither output is
// lost, and the final box says where this one went.
TEST_F(ProgressEngineTest, AFileThatTakesTheOutputsNameWhileConvertingIsKept) {
  String clip = MakeClip("race.mp4", 30, "320x240");
  SelectProfile("AVI", [](FormatSelection& s) { s.Size = 10; });
  AddToList(clip);
  const String out = FOut + "race_mp4.avi";
  TScenario& s = Display();
  s.WaitFor("the task has begun", [&] { return FForm->UpdateProgress->Enabled() && FForm->pbCurr->Position() > 0; });
  s.Do("press Pause", [&] { Click(FForm->btnPause); });
  s.WaitFor("paused", [&] { return FForm->btnPause->Caption() == "Resume"; });
  s.Do("another program writes its output", [&] { WriteFileText(out, "another program's output"); });
  s.Do("resume", [&] { Click(FForm->btnPause); });
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(ReadFile(out), "another program's output");
  EXPECT_NEAR(ProbeFile(FOut + "race_mp4 (2).avi").Duration(), 30.0, 0.2);
  std::vector<std::string> files = OutFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"race_mp4 (2).avi", "race_mp4.avi"}));
  EXPECT_EQ(BoxTexts().back(), "Information: All conversion tasks have been finished!\r\n\r\nrace.mp4 was saved as "
                               "'race_mp4 (2).avi': a file 'race_mp4.avi' appeared in the output folder meanwhile "
                               "and was kept.");
}

// A file cut short after it was added (a copy broken off half way): its task fails saying so,
// without the log, which is there for faults of the program.
TEST_F(ProgressEngineTest, AFileCutShortFailsSayingSoWithoutTheLog) {
  String cut = MakeClip("cut.avi", 4);
  AddToList(cut);
  ASSERT_NEAR(VideoList->GetVideoInfo(0)->Duration / 1e7, 4.0, 0.2);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Converting occured exception\r\ncut.avi: The file ended before "
                                                  "the end of its range",
                                                  "Warning: 1 of 1 conversion tasks failed:\r\ncut.avi"}));
  EXPECT_TRUE(OutFiles().empty()) << ::testing::PrintToString(OutFiles());
}

// A video whose sound track was declared but holds no sound: a video profile converts its picture,
// a sound-only profile fails the task naming the cause.
TEST_F(ProgressEngineTest, AVideoWhoseSoundTrackHoldsNoSound) {
  String input = FScratch / "mute.mkv";
  int status = 0;
  Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i sine=duration=2 "
        "-filter_complex [1:a]atrim=end=0[a] -map 0:v -map [a] -c:v mpeg4 -c:a aac " + Quote(input),
        &status);
  ASSERT_EQ(status, 0);
  AddToList(input);
  UntilDoneThenClose();
  Convert();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Information: All conversion tasks have been finished!"});
  Probe probe = ProbeFile(FOut + "mute_mkv.avi");
  ASSERT_NE(probe.Stream("video"), nullptr);
  EXPECT_NEAR(probe.Duration(), 2.0, 0.1);

  SelectProfile("MP3");
  Boxes.clear();
  UntilDoneThenClose();
  Convert();
  // explained by its message: no log
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Converting occured exception\r\nmute.mkv: The file's sound "
                                                  "track holds no sound",
                                                  "Warning: 1 of 1 conversion tasks failed:\r\nmute.mkv"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"mute_mkv.avi"});
}

}  // namespace
