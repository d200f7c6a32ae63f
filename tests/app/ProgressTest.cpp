// The converter window driven through the recording engine table: the engine set-up of each
// task, the bars and buttons as the engine reports, and the batch going on past every task that
// cannot be converted.
#include "ConverterFixture.h"
#include "FakeEngines.h"
#include "Progress.h"

#include <chrono>
#include <cstring>

namespace {

// The engine's current frame, handed out by the converter's snapshot call.
std::vector<uint32_t>& SnapPixels() {
  static std::vector<uint32_t> pixels;
  return pixels;
}
int gSnapW = 0, gSnapH = 0;
TFormProgress* gForm = nullptr;
// What the engine saw of the window's timers when a task's set-up began.
std::vector<bool>& TimersAtSetUp() {
  static std::vector<bool> seen;
  return seen;
}

class ProgressTest : public TConverterTest {
public:
  void SetUp() override {
    TConverterTest::SetUp();
    Fake() = FakeEngines{};
    Fake().Install();
    StartCore();
    Fake().Calls.clear();  // what the start-up called is not the window's doing
    // The recording table with a few entries that answer like the engine does.
    TEngineLibrary lib = EngineLibrary();
    lib.MediaConv_GetSnap = [](void** buffer, int32_t* size, int32_t* w, int32_t* h) -> uint8_t {
      Fake().Answer("MediaConv_GetSnap", "");
      *buffer = SnapPixels().empty() ? nullptr : SnapPixels().data();
      *size = int32_t(SnapPixels().size() * 4), *w = gSnapW, *h = gSnapH;
      return 0;
    };
    // An output name with "unwritable" in it cannot be created.
    lib.MediaConv_CreateOutput = [](const char* path, const char* format) -> uint8_t {
      Fake().Answer("MediaConv_CreateOutput", std::string(path) + "," + format);
      return std::strstr(path, "unwritable") ? 2 : 0;
    };
    lib.MediaConv_AddInputFile = [](const char* path) -> uint8_t {
      TimersAtSetUp().push_back(gForm && (gForm->UpdateProgress->Enabled() || gForm->UpdatePreview->Enabled()));
      return uint8_t(Fake().Answer("MediaConv_AddInputFile", path));
    };
    SetEngineLibrary(lib);
    SnapPixels().clear();
    TimersAtSetUp().clear();
    FLog.Owner = this;
    SetLogView(&FLog);
    FForm = CreateForm<TFormProgress>(Application);
    gForm = FForm;
    TimersOn = [this] { return FForm->UpdateProgress->Enabled() || FForm->UpdatePreview->Enabled(); };
    FForm->SetOutDir(FOut.Path());
    SelectProfile("AVI");
  }
  void TearDown() override {
    TimersOn = nullptr;
    gForm = nullptr;
    delete FForm;
    for (auto* t : FTasks) delete t;
    TConverterTest::TearDown();
  }
  // A task for input `name` (not created) with the default options of a 10 s clip.
  TTaskInfo* Task(const String& dest) {
    auto* t = new TTaskInfo;
    t->DestName = dest;
    t->TrimEnd = 100000000;
    FTasks.push_back(t);
    return t;
  }
  void Add(const String& input, TTaskInfo* task) { FForm->AddTask(input, task); }
  // Shows the window, which starts the first task.
  void Start() {
    FForm->Show();
    Pump();
  }
  void Tick(int ms = 300) {
    AdvanceClock(ms);
    Pump();
  }
  int Count(const std::string& caption) const {
    int n = 0;
    for (auto& b : Boxes) n += b.Caption == caption;
    return n;
  }
  std::vector<std::string> Conv() const {
    std::vector<std::string> out;
    for (auto& c : Fake().CallsOf("MediaConv_"))
      if (c.rfind("MediaConv_GetCurrentPosition", 0) && c.rfind("MediaConv_WaitFor", 0) && c.rfind("MediaConv_GetSnap", 0))
        out.push_back(c);
    return out;
  }
  struct TLog : ILogView {
    void LoadFromFile(const String&) override {}
    void ShowModal() override { Owner->Boxes.push_back(TBox{"Log", "", Owner->TimersOn ? Owner->TimersOn() : false}); }
    ProgressTest* Owner = nullptr;
  } FLog;
  TFormProgress* FForm = nullptr;
  TempDir FOut;
  std::vector<TTaskInfo*> FTasks;
};

TEST_F(ProgressTest, SetsUpTheEngineInItsOrderForEachProfileAndAspect) {
  struct Case {
    const char* Profile;
    Integer Aspect;
    std::vector<std::string> Want;
  } cases[] = {
      // AVI at 320x240, 29.97 fps: 30000/1001 gives 333666 units per frame
      {"AVI", 0, {"SetAspect(320,240)"}},
      {"AVI", 1, {"SetAspect(600,400)"}},
      {"AVI", 2, {"SetAspect(16,9)"}},
      {"AVI", 3, {"SetAspect(4,3)"}},
      {"MP3", 0, {}},
  };
  for (auto& c : cases) {
    Fake().Calls.clear();
    SelectProfile(c.Profile, [](FormatSelection& s) {
      if (s.Format == 0) s.Size = 5, s.Fps = 9;
    });
    FormatDetail d = Formats->GetCurrentDetail();
    TTaskInfo* t = Task("clip_mov");
    t->AspectChoice = c.Aspect;
    t->CropRect = TRect{10, 20, 610, 420};
    t->Volume = 150, t->Brightness = -20, t->Contrast = 30;
    t->TrimStart = 20000000, t->TrimEnd = 70000000;
    String out = FOut / ("clip_mov." + d.FileExt);
    String a = std::to_string(d.ACodecID) + "," + std::to_string(d.Channels) + "," + std::to_string(d.SampleRate) +
               "," + std::to_string(d.ABitRate);
    std::vector<std::string> want = {"MediaConv_AddInputFile(/in/clip.mov)",
                                     "MediaConv_CreateOutput(" + out + "," + d.OutFormat + ")"};
    if (d.VCodecID > 0) {
      ASSERT_EQ(d.FpsDen, 30000);
      ASSERT_EQ(d.FpsNum, 1001);
      want.push_back("MediaConv_" + c.Want[0]);
      for (const char* s : {"SetVolume(150)", "SetBrightness(-20)", "SetContrast(30)", "SetCrop(10,20,610,420)"})
        want.push_back(std::string("MediaConv_") + s);
      want.push_back("MediaConv_SetVideo(" + std::to_string(d.VCodecID) + ",320,240,333666," +
                     std::to_string(d.VBitRate) + ")");
    }
    want.push_back("MediaConv_SetAudio(" + a + ")");
    want.push_back("MediaConv_SetRange(20000000,50000000)");
    want.push_back("MediaConv_Run()");
    FForm->StartTask("/in/clip.mov", out, d, t);
    EXPECT_EQ(Conv(), want) << c.Profile << " aspect " << c.Aspect;
  }
  // A disc title goes in with its three numbers.
  Fake().Calls.clear();
  TTaskInfo* dvd = Task("disc");
  dvd->DvdNumber1 = 1, dvd->DvdNumber2 = 2, dvd->DvdNumber3 = 3;
  FForm->StartTask("/media/dvd", FOut / "disc.mp3", Formats->GetCurrentDetail(), dvd);
  EXPECT_EQ(Conv().front(), "MediaConv_AddInputDVD(/media/dvd,1,2,3)");
}

// The disc and tape standards show at the aspect chosen for the profile at "Full screen"; other
// profiles and the other choices stay as they were.
TEST_F(ProgressTest, StandardFramesTakeTheProfilesAspectAtFullScreen) {
  struct Case {
    const char* Profile;
    Integer Size, Aspect, Choice;
    const char* Want;
  } cases[] = {
      {"DVD", 0, 0, 0, "MediaConv_SetAspect(4,3)"},   {"DVD", 1, 1, 0, "MediaConv_SetAspect(16,9)"},
      {"VCD", 0, 1, 0, "MediaConv_SetAspect(16,9)"},  {"SVCD", 0, 0, 0, "MediaConv_SetAspect(4,3)"},
      {"DV", 1, 1, 0, "MediaConv_SetAspect(16,9)"},   {"DVD", 0, 1, 3, "MediaConv_SetAspect(4,3)"},
      {"DVD", 0, 0, 1, "MediaConv_SetAspect(600,400)"}, {"AVI", 5, 1, 0, "MediaConv_SetAspect(320,240)"},
      {"IPOD", 8, 1, 0, "MediaConv_SetAspect(640,480)"},
  };
  for (auto& c : cases) {
    SelectProfile(c.Profile, [&](FormatSelection& s) { s.Size = c.Size, s.Aspect = c.Aspect; });
    TTaskInfo* t = Task("clip_mov");
    t->AspectChoice = c.Choice;
    t->CropRect = TRect{10, 20, 610, 420};
    t->TrimStart = 0, t->TrimEnd = 10000000;
    Fake().Calls.clear();
    const FormatDetail d = Formats->GetCurrentDetail();
    FForm->StartTask("/in/clip.mov", FOut / ("clip_mov." + d.FileExt), d, t);
    EXPECT_EQ(Fake().CallsOf("MediaConv_SetAspect"), std::vector<std::string>{c.Want})
        << c.Profile << " size " << c.Size << " aspect " << c.Aspect << " choice " << c.Choice;
  }
}

TEST_F(ProgressTest, OneTaskRunsToCloseWithOneFinalBox) {
  TTaskInfo* t = Task("a_avi");
  t->TrimStart = 10000000, t->TrimEnd = 50000000;
  Add("/in/a.avi", t);
  Start();
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 1u);
  EXPECT_TRUE(FForm->UpdateProgress->Enabled()) << "on after Run";
  EXPECT_TRUE(FForm->UpdatePreview->Enabled());
  EXPECT_EQ(FForm->btnPause->Caption(), "Pause");
  EXPECT_EQ(FForm->btnCancel->Caption(), "Cancel");
  // a quarter of the trimmed range
  Fake().Position = 20000000;
  Tick();
  EXPECT_EQ(FForm->lblTotal->Caption(), "[1/1]");
  EXPECT_EQ(FForm->lblFile->Caption(), "a.avi");
  EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 25);
  EXPECT_DOUBLE_EQ(FForm->pbTatal->Position(), 25);
  Fake().Finished = 1;
  Tick();
  EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 100);
  EXPECT_DOUBLE_EQ(FForm->pbTatal->Position(), 100);
  EXPECT_FALSE(FForm->btnPause->Enabled());
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
  EXPECT_FALSE(FForm->UpdateProgress->Enabled());
  for (int i = 0; i < 5; ++i) Tick(1500);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Information: All conversion tasks have been finished!"});
  // Close needs no question and empties the batch
  FForm->btnCancel->Click();
  Pump();
  EXPECT_FALSE(FForm->Visible());
  EXPECT_EQ(FForm->TaskCount(), 0);
  EXPECT_EQ(Boxes.size(), 1u);
}

// The name of the file converting stays inside the window, however long: a name too long for its
// place ends in "...".
TEST_F(ProgressTest, TheFileNameKeepsInsideTheWindow) {
  const String longName = "a clip with a rather long name that will not fit beside its label at all.avi";
  for (const String& name : {String("a.avi"), longName}) {
    SCOPED_TRACE(name);
    Add("/in/" + name, Task("out"));
    Start();
    Tick();
    EXPECT_EQ(FForm->lblFile->Caption(), name);
    EXPECT_LE(FForm->lblFile->Left() + FForm->lblFile->Width(), FForm->ClientWidth() - 8);
    EXPECT_TRUE(FForm->lblFile->Properties()->ShowEndEllipsis());
    Fake().Finished = 1;
    Tick();
    Fake().Finished = 0;
    FForm->btnCancel->Click();
    Pump();
    Boxes.clear();
  }
}

// Every batch starts clean: the counter and the file name stay empty until the first look at the
// engine, never showing what the batch before left.
TEST_F(ProgressTest, EveryBatchStartsWithEmptyCounters) {
  const char* inputs[] = {"/in/a.avi", "/in/b.avi"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    Add(input, Task(ExtractFileName(input) + "_out"));
    Start();
    EXPECT_EQ(FForm->lblTotal->Caption(), "");
    EXPECT_EQ(FForm->lblFile->Caption(), "");
    EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 0);
    EXPECT_DOUBLE_EQ(FForm->pbTatal->Position(), 0);
    Fake().Position = 50000000;
    Tick();
    EXPECT_EQ(FForm->lblTotal->Caption(), "[1/1]");
    EXPECT_EQ(FForm->lblFile->Caption(), ExtractFileName(input));
    Fake().Finished = 1;
    Tick();
    ASSERT_EQ(FForm->btnCancel->Caption(), "Close");
    Fake().Finished = 0;
    Fake().Position = 0;
    FForm->Close();
    Pump();
  }
}

TEST_F(ProgressTest, ThreeTasksMoveTheWholeBarByThirds) {
  for (const char* n : {"a", "b", "c"}) Add(String("/in/") + n + ".avi", Task(n));
  Start();
  Fake().Finished = 1;
  Tick();
  EXPECT_NEAR(FForm->pbTatal->Position(), 33.33, 0.01);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 2u);
  EXPECT_EQ(FForm->Current(), 1);
  // the second at half way: a third and half of a third
  Fake().Finished = 0;
  Fake().Position = 50000000;
  Tick();
  EXPECT_EQ(FForm->lblTotal->Caption(), "[2/3]");
  EXPECT_NEAR(FForm->pbTatal->Position(), 50, 0.01);
  Fake().Finished = 1;
  Tick();
  Tick();
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 3u);
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(ProgressTest, PreviewShowsFramesUntilUnticked) {
  Add("/in/a.avi", Task("a"));
  gSnapW = 4, gSnapH = 2;
  SnapPixels().assign(8, 0xFFFF0000);  // red, 32 bits per pixel
  Start();
  Tick(1500);
  TBitmap* pic = FForm->ImageReview->Picture()->Bitmap();
  ASSERT_EQ(pic->Width(), 320);
  EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(160, 120)), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(319, 239)), RGB(255, 0, 0));
  // unticked: the engine is not asked and the last picture stays
  FForm->cbPreview->SetChecked(false);
  SnapPixels().assign(8, 0xFF0000FF);
  size_t asked = Fake().CallsOf("MediaConv_GetSnap").size();
  Tick(1500);
  EXPECT_EQ(Fake().CallsOf("MediaConv_GetSnap").size(), asked);
  EXPECT_EQ(ColorToRGB(FForm->ImageReview->Picture()->Bitmap()->Canvas()->Pixels(160, 120)), RGB(255, 0, 0));
  // no frame: nothing changes
  FForm->cbPreview->SetChecked(true);
  SnapPixels().clear();
  Tick(1500);
  EXPECT_EQ(ColorToRGB(FForm->ImageReview->Picture()->Bitmap()->Canvas()->Pixels(160, 120)), RGB(255, 0, 0));
}

TEST_F(ProgressTest, PauseAndResumeFollowTheEngine) {
  Add("/in/a.avi", Task("a"));
  Start();
  FForm->btnPause->Click();
  EXPECT_EQ(Fake().CallsOf("MediaConv_Pause").size(), 1u);
  EXPECT_EQ(FForm->btnPause->Caption(), "Resume");
  EXPECT_FALSE(FForm->UpdateProgress->Enabled());
  Fake().Position = 50000000;
  Tick();
  EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 0) << "a paused batch does not poll";
  FForm->btnPause->Click();
  EXPECT_EQ(Fake().CallsOf("MediaConv_Continue").size(), 1u);
  EXPECT_EQ(FForm->btnPause->Caption(), "Pause");
  Tick();
  EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 50);
}

TEST_F(ProgressTest, ADeclinedReplacementGoesOnAtOnceWithTheTimersOffWhileAsking) {
  WriteFileText(FOut / "a.avi", "old");
  Add("/in/a.mov", Task("a"));
  Add("/in/b.mov", Task("b"));
  Answers = {IDCANCEL};
  Start();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Information: Are you sure you want to replace the exiting file 'a.avi'?");
  EXPECT_FALSE(Boxes[0].TimersOn) << "nothing ticks while the question is open";
  // the second task started without waiting for the engine
  EXPECT_EQ(Fake().CallsOf("MediaConv_CreateOutput"),
            std::vector<std::string>{"MediaConv_CreateOutput(" + FOut / "b.avi" + ",avi)"});
  EXPECT_EQ(FForm->Current(), 1);
  EXPECT_NEAR(FForm->pbTatal->Position(), 50, 0.01);
  EXPECT_EQ(ReadFileText(FOut / "a.avi"), "old");
  EXPECT_EQ(TimersAtSetUp(), std::vector<bool>{false}) << "the engine is set up with the timers off";
  EXPECT_TRUE(FForm->UpdateProgress->Enabled());

  // The last task declined: the batch ends with the final box.
  Fake().Calls.clear();
  FForm->Hide();
  FForm->ClearTasks();
  Boxes.clear();
  Add("/in/a.mov", Task("a"));
  Answers = {IDCANCEL};
  Start();
  EXPECT_TRUE(Fake().CallsOf("MediaConv_Run").empty());
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
  EXPECT_EQ(BoxTexts().back(), "Information: Nothing was converted: the files that existed were kept.");
  // an accepted replacement starts the task
  FForm->Hide();
  FForm->ClearTasks();
  Add("/in/a.mov", Task("a"));
  Answers = {IDOK};
  Start();
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 1u);
}

// The final box says all were converted only when something was; the bar counts what was.
TEST_F(ProgressTest, TheFinalBoxSaysWhenNothingWasConverted) {
  const std::string nothing = "Nothing was converted: the files that existed were kept.";
  struct Case {
    const char* name;
    std::vector<int> answers;  // to the replace questions of a.avi and b.avi, both there
    int status;                // of the tasks that run
    std::string box;
    double bar;
  } cases[] = {
      {"every replacement declined", {IDCANCEL, IDCANCEL}, 0, "Information: " + nothing, 0},
      {"one declined, one converted", {IDCANCEL, IDOK}, 0,
       "Information: 1 of 2 conversion tasks have been finished.\r\n\r\nSkipped at your answer:\r\na.mov ('a.avi' was kept)",
       50},
      {"one declined, one failed", {IDCANCEL, IDOK}, 3,
       "Warning: 1 of 2 conversion tasks failed:\r\nb.mov\r\n\r\n" + nothing, 0},
      {"both converted", {IDOK, IDOK}, 0, "Information: All conversion tasks have been finished!", 100},
  };
  WriteFileText(FOut / "a.avi", "old a");
  WriteFileText(FOut / "b.avi", "old b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FForm->Hide();
    FForm->ClearTasks();
    Boxes.clear();
    Fake().Finished = 0;
    Add("/in/a.mov", Task("a"));
    Add("/in/b.mov", Task("b"));
    Answers.assign(c.answers.begin(), c.answers.end());
    Start();
    Fake().Finished = 1;
    Fake().Status = uint8_t(c.status);
    for (int i = 0; i < 3 && FForm->btnCancel->Caption() != "Close"; ++i) Tick();
    ASSERT_EQ(FForm->btnCancel->Caption(), "Close");
    EXPECT_EQ(BoxTexts().back(), c.box);
    EXPECT_NEAR(FForm->pbTatal->Position(), c.bar, 0.01);
  }
}

// A batch in which the user declined some replacements and others converted says which were
// skipped, whether or not others failed; with nothing skipped it says all were finished.
TEST_F(ProgressTest, TheFinalBoxNamesTheTasksSkippedAtTheUsersAnswer) {
  struct Case {
    const char* name;
    std::vector<int> answers;   // to the replace questions of a.avi, b.avi and c.avi, all there
    std::vector<int> statuses;  // of the tasks that run, in turn
    std::string box;
  } cases[] = {
      {"the middle one declined", {IDOK, IDCANCEL, IDOK}, {0, 0},
       "Information: 2 of 3 conversion tasks have been finished.\r\n\r\nSkipped at your answer:\r\n"
       "b.mov ('b.avi' was kept)"},
      {"two declined", {IDCANCEL, IDCANCEL, IDOK}, {0},
       "Information: 1 of 3 conversion tasks have been finished.\r\n\r\nSkipped at your answer:\r\n"
       "a.mov ('a.avi' was kept)\r\nb.mov ('b.avi' was kept)"},
      {"one failed, one declined, one converted", {IDOK, IDCANCEL, IDOK}, {3, 0},
       "Warning: 1 of 3 conversion tasks failed:\r\na.mov\r\n\r\nSkipped at your answer:\r\nb.mov ('b.avi' was kept)"},
      {"none declined", {IDOK, IDOK, IDOK}, {0, 0, 0}, "Information: All conversion tasks have been finished!"},
  };
  for (const char* n : {"a", "b", "c"}) WriteFileText(FOut / (std::string(n) + ".avi"), "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FForm->Hide();
    FForm->ClearTasks();
    Boxes.clear();
    Fake().Finished = 0;
    for (const char* n : {"a", "b", "c"}) Add(String("/in/") + n + ".mov", Task(n));
    Answers.assign(c.answers.begin(), c.answers.end());
    Start();
    Fake().Finished = 1;
    for (int status : c.statuses) {
      ASSERT_NE(FForm->btnCancel->Caption(), "Close");
      Fake().Status = uint8_t(status);
      Tick();
    }
    ASSERT_EQ(FForm->btnCancel->Caption(), "Close");
    EXPECT_EQ(BoxTexts().back(), c.box);
  }
}

// Only a replacement the user agreed to lets the engine replace; an output the engine had to put
// under another name, or one numbered because a file took its name since the batch began, is
// named in the final box.
TEST_F(ProgressTest, OutputsUnderAnotherNameAreNamedInTheFinalBox) {
  const std::string done = "Information: All conversion tasks have been finished!";
  // agreed: the engine may replace, and the output is where it was meant to go
  WriteFileText(FOut / "a.avi", "old a");
  Add("/in/a.mov", Task("a"));
  Answers = {IDOK};
  Start();
  EXPECT_EQ(Conv()[1], "MediaConv_CreateOutput(" + FOut / "a.avi" + ",avi)");
  EXPECT_EQ(Conv()[2], "MediaConv_SetReplace(1)");
  Fake().OutputName = FOut / "a.avi";
  Fake().Finished = 1;
  Tick();
  EXPECT_EQ(BoxTexts().back(), done);

  // not asked: the engine is not let replace; it reports the free name it took
  FForm->Hide();
  FForm->ClearTasks();
  Boxes.clear();
  Fake().Calls.clear();
  Fake().Finished = 0;
  Add("/in/b.mov", Task("b"));
  Start();
  EXPECT_TRUE(Fake().CallsOf("MediaConv_SetReplace").empty());
  Fake().OutputName = FOut / "b (2).avi";
  Fake().Finished = 1;
  Tick();
  EXPECT_EQ(BoxTexts().back(), done + "\r\n\r\nb.mov was saved as 'b (2).avi': a file 'b.avi' appeared in the "
                                      "output folder meanwhile and was kept.");

  // c.avi made by someone else while the first task runs: the second task writes "c (2).avi"
  FForm->Hide();
  FForm->ClearTasks();
  Boxes.clear();
  Fake().Calls.clear();
  Fake().Finished = 0;
  Add("/in/first.mov", Task("first"));
  Add("/in/c.mov", Task("c"));
  Start();
  WriteFileText(FOut / "c.avi", "another program's");
  Fake().OutputName = FOut / "first.avi";
  Fake().Finished = 1;
  Tick();
  EXPECT_EQ(Fake().CallsOf("MediaConv_CreateOutput").back(), "MediaConv_CreateOutput(" + FOut / "c (2).avi" + ",avi)");
  EXPECT_TRUE(Fake().CallsOf("MediaConv_SetReplace").empty()) << "nothing asked, nothing agreed";
  Fake().OutputName = FOut / "c (2).avi";
  Tick();
  EXPECT_EQ(BoxTexts().back(), done + "\r\n\r\nc.mov was saved as 'c (2).avi': a file 'c.avi' appeared in the "
                                      "output folder meanwhile and was kept.");
  EXPECT_EQ(Count("Information"), 1) << "no question about a file the user never had";
}

TEST_F(ProgressTest, RefusedDestinationsAreNamedAndTheBatchGoesOn) {
  WriteFileText(FOut / "self.avi", "source");
  struct Case {
    String Input, Dest, Named;
  } cases[] = {
      {"/in/empty.mov", "", "empty.mov"},
      {"/in/slash.mov", "../up", "slash.mov"},
      {"/in/sub.mov", "sub/x", "sub.mov"},
      {"/in/dots.mov", "..", "dots.mov"},
      {FOut / "self.avi", "self", "self.avi"},
      {"/in/long.mov", String(10000, 'n'), "long.mov"},
      {"/in/longest.mov", String(252, 'n'), "longest.mov"},  // 256 bytes with ".avi"
  };
  for (auto& c : cases) {
    Fake().Calls.clear();
    Boxes.clear();
    FForm->Hide();
    FForm->ClearTasks();
    Add(c.Input, Task(c.Dest));
    Add("/in/good.mov", Task("good"));
    Start();
    ASSERT_FALSE(Boxes.empty()) << c.Dest;
    EXPECT_EQ(Boxes[0].Caption, "Error");
    EXPECT_NE(Boxes[0].Text.find(c.Named), std::string::npos) << Boxes[0].Text;
    EXPECT_EQ(Fake().CallsOf("MediaConv_CreateOutput"),
              std::vector<std::string>{"MediaConv_CreateOutput(" + FOut / "good.avi" + ",avi)"})
        << c.Dest;
  }
  EXPECT_EQ(ReadFileText(FOut / "self.avi"), "source");
  EXPECT_FALSE(std::filesystem::exists(FOut.Path() + ".avi"));
}

// An output folder that is gone (removed while the batch ran) or is no folder fails each task
// at once, naming the file and the folder; the engine is never asked to convert.
TEST_F(ProgressTest, AnOutputFolderThatIsNotThereFailsEachTaskBeforeItsConversion) {
  WriteFileText(FOut / "plain", "a file, not a folder");
  for (const String& folder : {FOut / "gone", FOut / "plain"}) {
    Fake().Calls.clear();
    Boxes.clear();
    FForm->Hide();
    FForm->ClearTasks();
    FForm->SetOutDir(folder + "/");
    Add("/in/first.mov", Task("first"));
    Add("/in/second.mov", Task("second"));
    Start();
    ASSERT_GE(Boxes.size(), 2u) << folder;
    EXPECT_EQ(Boxes[0].Caption, "Error");
    EXPECT_NE(Boxes[0].Text.find("first.mov"), std::string::npos) << Boxes[0].Text;
    EXPECT_NE(Boxes[0].Text.find(folder), std::string::npos) << Boxes[0].Text;
    EXPECT_NE(Boxes[1].Text.find("second.mov"), std::string::npos) << Boxes[1].Text;
    EXPECT_TRUE(Fake().CallsOf("MediaConv_CreateOutput").empty()) << folder;
    EXPECT_TRUE(Fake().CallsOf("MediaConv_Run").empty()) << folder;
  }
}

TEST_F(ProgressTest, AFailedStartIsReportedWithTimersOffAndTheBatchGoesOnOrEnds) {
  Add("/in/a.mov", Task("unwritable"));
  Add("/in/b.mov", Task("b"));
  Start();
  ASSERT_GE(Boxes.size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Error: Converting occured exception\r\na.mov: Cannot create output file");
  EXPECT_FALSE(Boxes[0].TimersOn);
  EXPECT_EQ(Boxes[1].Caption, "Log");
  EXPECT_FALSE(Boxes[1].TimersOn);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 1u) << "the second task runs";
  EXPECT_EQ(FForm->Current(), 1);
  EXPECT_TRUE(FForm->UpdateProgress->Enabled());

  // alone, it ends the batch
  FForm->Hide();
  FForm->ClearTasks();
  Boxes.clear();
  Add("/in/a.mov", Task("unwritable"));
  Start();
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
  EXPECT_FALSE(FForm->UpdateProgress->Enabled());
  EXPECT_FALSE(FForm->UpdatePreview->Enabled());
  EXPECT_EQ(BoxTexts().back(), "Warning: 1 of 1 conversion tasks failed:\r\na.mov");
}

TEST_F(ProgressTest, AFailedConversionIsReportedNamingTheFileAndTheBatchGoesOn) {
  Add("/in/broken.mov", Task("a"));
  Add("/in/b.mov", Task("b"));
  Start();
  Fake().Finished = 1;
  Fake().Status = 3;
  Tick();
  ASSERT_GE(Boxes.size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Error: Converting occured exception\r\nbroken.mov: Cannot support file format");
  EXPECT_EQ(Boxes[1].Caption, "Log");
  EXPECT_LT(FForm->pbCurr->Position(), 100) << "a failed task is not shown as done";
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 2u);
  Fake().Finished = 0;
  Tick();
  EXPECT_EQ(FForm->lblFile->Caption(), "b.mov");
}

TEST_F(ProgressTest, CancellingAsksAndWaitsBoundedForTheEngine) {
  Add("/in/a.mov", Task("a"));
  Start();
  // Cancel at the question: the conversion goes on
  Answers = {IDCANCEL};
  FForm->btnCancel->Click();
  Pump();
  EXPECT_TRUE(FForm->Visible());
  EXPECT_TRUE(Fake().CallsOf("MediaConv_Cancel").empty());
  EXPECT_TRUE(FForm->UpdateProgress->Enabled());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Information: Cancel conversion?"});
  EXPECT_FALSE(Boxes[0].TimersOn);

  // OK with an engine that has stopped already: one poll, closed
  Answers = {IDOK};
  Fake().Finished = 1;
  size_t polls = Fake().CallsOf("MediaConv_WaitFor").size();
  FForm->btnCancel->Click();
  Pump();
  EXPECT_FALSE(FForm->Visible());
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u);
  EXPECT_EQ(Fake().CallsOf("MediaConv_WaitFor").size(), polls + 1);
  EXPECT_EQ(FForm->TaskCount(), 0);

  // An engine that never stops: the wait ends at its bound, polling at a calm pace.
  Add("/in/a.mov", Task("a"));
  Fake().Finished = 0;
  Start();
  FForm->SetCancelWaitLimit(300);
  Answers = {IDOK};
  polls = Fake().CallsOf("MediaConv_WaitFor").size();
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(FForm->ConfirmStop());
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(3));
  size_t made = Fake().CallsOf("MediaConv_WaitFor").size() - polls;
  EXPECT_GE(made, 2u);
  EXPECT_LE(made, 60u) << "sleeps between polls";
  EXPECT_FALSE(FForm->UpdateProgress->Enabled());
}

// While a cancel waits for an engine that does not stop, a second Cancel asks nothing more, and
// when the wait ends with the task still going the user is told.
TEST_F(ProgressTest, ACancelWaitingForAStuckTaskIsAskedOnceAndTold) {
  Add("/in/a.mov", Task("a"));
  Fake().Finished = 0;
  Start();
  FForm->SetCancelWaitLimit(300);
  // the question answered, and the window closed again at once, while the first cancel waits
  static HWND form;
  form = FForm->Handle();
  HHOOK again = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        char cls[64] = {};
        if (code >= 0 && m->message == WM_SHOWWINDOW && m->wParam && GetClassName(m->hwnd, cls, sizeof cls) &&
            std::string(cls) == "StdCtl.MessageBox" && form) {
          PostMessage(m->hwnd, WM_COMMAND, MAKEWPARAM(WORD(IDOK), BN_CLICKED), 0);
          PostMessage(form, WM_CLOSE, 0, 0);
          form = nullptr;
        }
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      0);
  Answers = {IDOK, IDOK};  // a second question, were it asked, would not hold the test
  EXPECT_TRUE(FForm->ConfirmStop());
  Pump();
  UnhookWindowsHookEx(again);
  EXPECT_EQ(Count("Information"), 1) << "asked once";
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u);
  ASSERT_EQ(Count("Warning"), 1);
  EXPECT_NE(BoxTexts().back().find("has not stopped"), std::string::npos) << BoxTexts().back();
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
}

// An engine that cannot hold the conversion while the question is open must not keep the window
// from closing, nor leave it running with its bars stopped.
TEST_F(ProgressTest, AnEngineThatCannotPauseStillLetsTheWindowAskAndClose) {
  Add("/in/a.mov", Task("a"));
  Start();
  Fake().Results["MediaConv_Pause"] = 2;
  // declined: reported, the conversion and the bars go on
  Answers = {IDCANCEL};
  EXPECT_FALSE(FForm->ConfirmStop());
  EXPECT_EQ(Count("Error"), 1) << "the engine's failure is told";
  EXPECT_EQ(Count("Information"), 1);
  EXPECT_TRUE(FForm->UpdateProgress->Enabled());
  EXPECT_EQ(FForm->btnPause->Caption(), "Pause");
  EXPECT_TRUE(Fake().CallsOf("MediaConv_Continue").empty()) << "nothing was held";
  // confirmed: stopped and closed
  Boxes.clear();
  Answers = {IDOK};
  Fake().Finished = 1;
  EXPECT_TRUE(FForm->ConfirmStop());
  EXPECT_EQ(Count("Information"), 1);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u);
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
}

// An engine that cannot cancel leaves the batch as it was before the question: a held conversion
// goes on, the bars move as they did, and the failure is told; the window stays.
TEST_F(ProgressTest, AFailedCancelLeavesTheBatchAsItWas) {
  struct {
    const char* name;
    bool pausedByUser, pauseFails;
    size_t continues;
    bool timersOn;
    const char* pauseCaption;
    int errors;
  } cases[] = {
      {"running, held for the question", false, false, 1, true, "Pause", 1},
      {"running, the engine cannot hold", false, true, 0, true, "Pause", 2},
      {"paused by the user", true, false, 0, false, "Resume", 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fake().Results.clear();
    Fake().Calls.clear();
    Boxes.clear();
    FForm->ClearTasks();
    Add("/in/a.mov", Task("a"));
    Start();
    if (c.pausedByUser) FForm->btnPause->Click();
    if (c.pauseFails) Fake().Results["MediaConv_Pause"] = 2;
    Fake().Results["MediaConv_Cancel"] = 2;
    Answers = {IDOK};
    SendMessage(FForm->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_TRUE(FForm->Visible());
    EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u);
    EXPECT_EQ(Fake().CallsOf("MediaConv_Continue").size(), c.continues);
    EXPECT_EQ(FForm->UpdateProgress->Enabled(), c.timersOn);
    EXPECT_EQ(FForm->btnPause->Caption(), c.pauseCaption);
    EXPECT_EQ(FForm->btnCancel->Caption(), "Cancel");
    // a batch that would not stop was not stopped by the user: a close asked meanwhile waits on
    EXPECT_FALSE(FForm->Stopped());
    EXPECT_EQ(Count("Error"), c.errors) << ::testing::PrintToString(BoxTexts());
    // the batch still ends as any other
    Fake().Results.clear();
    if (c.pausedByUser) FForm->btnPause->Click();
    Fake().Finished = 1;
    Tick();
    ASSERT_EQ(FForm->btnCancel->Caption(), "Close");
    Fake().Finished = 0;
    FForm->Close();
    Pump();
  }
}

}  // namespace

namespace {

// The window as the user sees it half way through a task, with a frame in the preview, and the
// replace question over it.
TEST_F(ProgressTest, TheWindowWithAFrameAndTheReplaceQuestion) {
  gSnapW = 64, gSnapH = 48;
  SnapPixels().resize(size_t(gSnapW) * gSnapH);
  for (int y = 0; y < gSnapH; ++y)
    for (int x = 0; x < gSnapW; ++x)  // a sky over a green field
      SnapPixels()[size_t(y) * gSnapW + x] = y < 30 ? 0xFF000000u | (110 + x) << 16 | (160 + y) << 8 | 230 : 0xFF2E8B2Eu;
  Add("/videos/holiday.mp4", Task("holiday_mp4"));
  Start();
  Fake().Position = 40000000;
  Tick(1500);
  Pump();
  auto shot = SnapWindow(FForm->Handle(), "progress_window");
  TPoint preview = FForm->ImageReview->ClientToScreen(TPoint{160, 200});
  RECT w{};
  GetWindowRect(FForm->Handle(), &w);
  EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixels(preview.x - w.left, preview.y - w.top)), RGB(0x2E, 0x8B, 0x2E));
  EXPECT_EQ(FForm->Caption(), "Converter");
  EXPECT_EQ(FForm->ClientWidth(), 336);
  EXPECT_EQ(FForm->ClientHeight(), 363);

  // the question of a second batch, looked at while it waits
  WriteFileText(FOut / "holiday_mp4.avi", "old");
  FForm->Hide();
  FForm->ClearTasks();
  Add("/videos/holiday.mp4", Task("holiday_mp4"));
  TScenario& s = Display();
  std::unique_ptr<TBitmap> question;
  s.WaitFor("the question", [&] { return FindBox("Information") != nullptr; });
  s.Do("look at it", [&] {
    Pump();
    question = SnapWindow(FindBox("Information"), "progress_replace_question");
    EXPECT_EQ(BoxText("Information"), "Are you sure you want to replace the exiting file 'holiday_mp4.avi'?");
    AnswerBox("Information", "Cancel");
  });
  EXPECT_TRUE(s.Run([&] { Start(); }));
  ASSERT_TRUE(question);
  EXPECT_GT(question->Width(), 200);
}

}  // namespace

namespace {

// The bars move every 300 ms; once a task should be over before the next tick, the window looks
// again then, and the next task starts on the interval again.
TEST_F(ProgressTest, NearTheEndTheNextLookComesWhenTheTaskShouldBeOver) {
  Add("/in/a.avi", Task("a"));  // 10 s long
  Add("/in/b.avi", Task("b"));
  Start();
  EXPECT_EQ(FForm->UpdateProgress->Interval(), 300u);
  struct Step {
    Int64 Position;
    Cardinal Want;
  } steps[] = {
      {10000000, 300},  // the first look knows no pace yet
      {40000000, 300},  // 3 s of the clip in 300 ms: 6 s to go, 600 ms
      {85000000, 110},  // 1.5 s to go at 1.5 s per 300 ms: 100 ms, and a little
  };
  for (auto& st : steps) {
    Fake().Position = st.Position;
    Tick(FForm->UpdateProgress->Interval());
    EXPECT_EQ(FForm->UpdateProgress->Interval(), st.Want) << st.Position;
  }
  Fake().Finished = 1;
  Tick(FForm->UpdateProgress->Interval());
  EXPECT_EQ(FForm->Current(), 1);
  EXPECT_EQ(FForm->UpdateProgress->Interval(), 300u);
}

}  // namespace

namespace {

// The engine failing while it is polled: a failing frame is reported once and the preview stays
// off while the conversion goes on; a failing poll is reported and the batch goes on. A task of
// no length shows no progress rather than dividing by nothing.
TEST_F(ProgressTest, FailuresWhilePollingAreReportedAndTheBatchGoesOn) {
  TTaskInfo* empty = Task("a");
  empty->TrimStart = empty->TrimEnd = 50000000;
  Add("/in/a.avi", empty);
  Add("/in/b.avi", Task("b"));
  Start();
  Fake().Position = 60000000;
  Tick();
  EXPECT_DOUBLE_EQ(FForm->pbCurr->Position(), 0);

  TEngineLibrary lib = EngineLibrary();
  lib.MediaConv_GetSnap = [](void**, int32_t*, int32_t*, int32_t*) -> uint8_t { return 6; };
  SetEngineLibrary(lib);
  Tick(1500);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Error: Converting occured exception\r\na.avi: Cannot support output parameters in this format");
  EXPECT_FALSE(Boxes[0].TimersOn);
  EXPECT_EQ(Boxes[1].Caption, "Log");
  EXPECT_TRUE(FForm->UpdateProgress->Enabled()) << "the conversion goes on";
  EXPECT_FALSE(FForm->UpdatePreview->Enabled());
  for (int i = 0; i < 4; ++i) Tick(1500);
  EXPECT_EQ(Boxes.size(), 2u) << "reported once";

  lib.MediaConv_WaitFor = [](uint8_t*, uint8_t*) -> uint8_t { return 4; };
  SetEngineLibrary(lib);
  Tick();
  ASSERT_GE(Boxes.size(), 4u);
  EXPECT_EQ(BoxTexts()[2], "Error: Converting occured exception\r\na.avi: Cannot find/open decoder");
  EXPECT_EQ(FForm->Current(), 1) << "the next task started";
  EXPECT_EQ(Fake().CallsOf("MediaConv_Run").size(), 2u);
}

}  // namespace

namespace {

// A stored choice the catalog cannot resolve fails each task like an engine failure: reported,
// and the batch ends rather than stopping with its timers off.
TEST_F(ProgressTest, AnUnresolvableProfileFailsEachTaskAndTheBatchEnds) {
  SelectProfile("AVI", [](FormatSelection& s) { s.VCodec = 99; });
  Add("/in/a.avi", Task("a"));
  Add("/in/b.avi", Task("b"));
  Start();
  EXPECT_TRUE(Fake().CallsOf("MediaConv_").empty());
  EXPECT_EQ(Count("Error"), 2);
  EXPECT_EQ(Count("Log"), 2);
  EXPECT_EQ(FForm->btnCancel->Caption(), "Close");
  EXPECT_EQ(BoxTexts().back(), "Warning: 2 of 2 conversion tasks failed:\r\na.avi\r\nb.avi");
}

}  // namespace
