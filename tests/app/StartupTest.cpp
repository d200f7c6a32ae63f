// The start-up block: the windows in their order over the services, the loop until the main
// window closes and the settings saved after it; a start-up failure shown and nothing saved.
#include "AppTest.h"

#include "About.h"
#include "Main.h"
#include "ProgramIcon.h"
#include "Startup.h"
#include "VideoEdit.h"

#include "EngineLibrary.h"
#include "FifoGuard.h"
#include "FakeEngines.h"
#include "Global.h"
#include "TaskConf.h"
#include "MediaTestKit.h"
#include "PartFile.h"
#include "StdCtl.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StartupTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    FEngines = &UseRecordingEngines();
    SetAppFolder(Folder().Path());
    SetApplicationTexts();
  }
  void TearDown() override {
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  FakeEngines* FEngines = nullptr;
};

TEST_F(StartupTest, RunsTheWindowsUntilTheMainWindowClosesThenSaves) {
  TScenario& s = Display();
  bool editorMade = false, mainIsMain = false;
  String title;
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("close it", [&] {
    editorMade = FormVideoEdit != nullptr;
    mainIsMain = Application->MainForm() == FormMain;
    title = Application->Title();
    PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0);
  });
  int result = -1;
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(editorMade);
  EXPECT_TRUE(mainIsMain);
  EXPECT_EQ(title, "Orvane Video Converter TRIUM");
  // Freeing the services after the loop wrote the settings and stopped the engines.
  const String ini = ReadFileText(SettingsFile());
  EXPECT_NE(ini.find("[Formats]"), String::npos) << ini;
  EXPECT_FALSE(FEngines->CallsOf("MediaPlayer_Stop").empty());
  EXPECT_EQ(VideoList, nullptr);
}

// The program's icon is drawn at each size the desktop asks for, and from start-up on every window
// of the program carries it through its owner.
TEST_F(StartupTest, EveryWindowCarriesTheProgramsIcon) {
  for (int size : {16, 32, 48}) {
    const TRasterImage img = ProgramIconPicture(size);
    ASSERT_EQ(img.Width, size);
    auto at = [&](double x, double y) { return img.At(int(x * size), int(y * size)); };
    auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    EXPECT_EQ(at(0, 0) >> 24, 0u) << size << ": the corner is clear";
    const uint32_t arrow = at(0.82, 0.53), sky = at(0.2, 0.36);
    EXPECT_EQ(arrow >> 24, 0xFFu) << size;
    EXPECT_GT(channel(arrow, 16), 200) << size << ": the arrow is orange";
    EXPECT_LT(channel(arrow, 0), 100) << size;
    EXPECT_GT(channel(sky, 0), channel(sky, 16) + 60) << size << ": the frame shows a blue sky";
    if (size >= 32) {
      const uint32_t film = at(0.08, 0.5);
      EXPECT_EQ(film >> 24, 0xFFu) << size;
      EXPECT_LT(std::max({channel(film, 16), channel(film, 8), channel(film, 0)}), 80) << size << ": dark film";
    }
  }
  const std::vector<uint8_t> file = ProgramIconFile();
  for (int size : {16, 32, 48}) {
    HICON icon = CreateIconFromFile(file.data(), file.size(), size, size);
    ICONINFO ii{};
    ASSERT_TRUE(icon && GetIconInfo(icon, &ii)) << size;
    BITMAP bm{};
    GetObject(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
  }

  TScenario& s = Display();
  std::vector<std::pair<String, int>> found;
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("read the icons of the windows, then close", [&] {
    for (TCustomForm* f : {static_cast<TCustomForm*>(FormMain), static_cast<TCustomForm*>(FormAbout)}) {
      HICON big = nullptr, small = nullptr;
      for (HWND h = f->Handle(); h && !big; h = GetWindow(h, GW_OWNER)) {
        big = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_BIG, 0));
        small = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL, 0));
      }
      for (HICON i : {big, small}) {
        ICONINFO ii{};
        BITMAP bm{};
        if (i && GetIconInfo(i, &ii)) {
          GetObject(ii.hbmColor, sizeof bm, &bm);
          DeleteObject(ii.hbmColor);
          DeleteObject(ii.hbmMask);
        }
        found.emplace_back(f->Name(), bm.bmWidth);
      }
    }
    PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(s.Run([&] { RunApplication(); }));
  EXPECT_EQ(found, (std::vector<std::pair<String, int>>{
                       {"FormMain", 32}, {"FormMain", 16}, {"FormAbout", 32}, {"FormAbout", 16}}));
}

// SIGTERM (log-out, shutdown) and SIGINT end the run as closing the main window does, also from
// within a modal window: the settings are saved and the engines stopped.
class StartupSignalTest : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartupSignalTest, EndsTheRunAsAClose) {
  const int sig = GetParam();
  TScenario& s = Display();
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  int result = -1;
  bool aboutOpen = false;
  // the signal comes while the About box is modal: its loop ends, and the program's with it
  s.Do("signal, then open the About box", [&, sig] {
    kill(getpid(), sig);
    FormAbout->ShowModal();
    aboutOpen = true;
  });
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(aboutOpen);
  const String ini = ReadFileText(SettingsFile());
  EXPECT_NE(ini.find("[Formats]"), String::npos) << ini;
  EXPECT_FALSE(FEngines->CallsOf("MediaConv_Cancel").empty());
  EXPECT_EQ(VideoList, nullptr);
  struct sigaction now {};
  ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "given back after the run";
}

INSTANTIATE_TEST_SUITE_P(Signals, StartupSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(sigabbrev_np(i.param)); });

// Settings that cannot be saved are lost: the user hears it once, when the program ends, if a
// change is lost. A pipe in place of the file is neither waited for (the program starts with the
// defaults) nor replaced. A run ended by a signal has nobody to answer a box: it says so in the
// session's log (the standard error) and ends.
struct TUnsavedCase {
  const char* Name;
  bool Pipe;   // a pipe in place of the file, else a folder
  bool Change;  // the output folder is changed in the session
  int Signal;  // what ends the run: a signal, or 0 for closing the main window
  bool Told;
  bool Measuring = false;  // a length is being measured as the run ends
};

class StartupUnsavedTest : public StartupTest, public ::testing::WithParamInterface<TUnsavedCase> {};

TEST_P(StartupUnsavedTest, SettingsThatCannotBeSavedAreToldOnceAtTheEndWhenChangesAreLost) {
  const TUnsavedCase c = GetParam();
  std::unique_ptr<FifoGuard> guard;
  if (c.Pipe) {
    guard = std::make_unique<FifoGuard>(SettingsFile());
    ASSERT_TRUE(guard->Made());
  } else {
    ForceDirectories(SettingsFile());  // a folder where the file should be
  }
  static int errorBoxes = 0;
  errorBoxes = 0;
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (code >= 0 && m->message == WM_SHOWWINDOW && m->wParam) {
          char caption[64] = {};
          GetWindowText(m->hwnd, caption, sizeof caption);
          if (std::string(caption) == "Error") ++errorBoxes;
        }
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      0);
  TScenario& s = Display();
  String outDir;
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("end the run", [&] {
    outDir = VideoList->OutDir();
    if (c.Change) VideoList->SetOutDir(Folder() / "elsewhere");
    if (c.Measuring) {
      FEngines->Scan = 5;
      VideoList->AddFile(MediaInfo, Folder() / "joined.ts");
    }
    if (c.Signal)
      kill(getpid(), c.Signal);
    else
      PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0);
  });
  const String first = "The settings could not be saved: Unable to write to " + SettingsFile();
  const String second = "The changes made in this session are lost.";
  if (c.Told && !c.Signal) {
    s.WaitFor("the box", [&] { return FindBox("Error", first + "\r\n" + second) != nullptr; });
    // the window's look at the lengths being measured ticks in the box's loop, the task list gone
    if (c.Measuring) s.WaitFor("the look stops", [] { return !FormMain->ScanTimer()->Enabled(); });
    s.Do("answer it", [&] { EXPECT_TRUE(AnswerBox("Error", "OK")); });
  } else {
    s.WaitFor("the end, without a box", [] { return VideoList == nullptr && !FindBox("Error"); });
  }
  int result = -1;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(errorBoxes, c.Told && !c.Signal ? 1 : 0);
  EXPECT_EQ(said.find(first) != std::string::npos, c.Told && c.Signal) << said;
  EXPECT_EQ(VideoList, nullptr);
  EXPECT_EQ(outDir, TConfIni().GetDefaultDir());
  if (c.Pipe) {
    EXPECT_FALSE(guard->Released()) << "the program waited on the pipe";
    EXPECT_TRUE(guard->StillAPipe());
  }
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfTheFile, StartupUnsavedTest,
                         ::testing::Values(TUnsavedCase{"AFolder", false, true, 0, true},
                                           TUnsavedCase{"APipe", true, true, 0, true},
                                           TUnsavedCase{"AMeasureRunning", false, true, 0, true, true},
                                           TUnsavedCase{"NoChange", true, false, 0, false},
                                           TUnsavedCase{"SIGTERM", true, true, SIGTERM, true},
                                           TUnsavedCase{"SIGTERMNoChange", false, false, SIGTERM, false}),
                         [](const ::testing::TestParamInfo<TUnsavedCase>& i) { return std::string(i.param.Name); });

TEST_F(StartupTest, AFailureAtStartUpIsShownAndNothingIsSaved) {
  FEngines->Throws = "CodecMgrInit";
  TScenario& s = Display();
  s.WaitFor("the failure's box", [] {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (IsWindowVisible(h) && MessageBoxText(h) == "Failed to initialize convert library!") return true;
    return false;
  });
  s.Do("answer it", [&] { Key(VK_RETURN); });
  int result = -1;
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_EQ(FormMain, nullptr);
}

// A $TMPDIR naming a folder that is not there does not stop the program: the log goes to the
// system's temporary folder, as other programs' files do.
TEST_F(StartupTest, ATMPDIRThatNamesNoFolderGivesWayToTheSystemsFolder) {
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old ? old : "";
  const String system = Folder() / "system/";
  ForceDirectories(system);
  SetSystemTempDir(system);
  setenv("TMPDIR", (Folder() / "missing").c_str(), 1);
  TScenario& s = Display();
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("close it", [&] { PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0); });
  int result = -1;
  const bool ran = s.Run([&] { result = RunApplication(); });
  SetSystemTempDir(String());
  if (old) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, 0);
  const std::vector<std::string> logs = FEngines->CallsOf("LogSetFileByName");
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.front().rfind("LogSetFileByName(" + system + "log", 0), 0u) << logs.front();
}

// The hidden partial files of a run that was killed go from the output folder when the program
// starts again, as the logs of ended runs do; those of a run still going stay, and so do other
// programs' hidden files.
class StartupCleanupTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    ASSERT_TRUE(BindEngineLibrary());  // the real engines, whatever table a test before left
    SetAppFolder(Folder().Path());
    SetApplicationTexts();
  }
  void TearDown() override {
    SetAppFolder(String());
    TAppTest::TearDown();
  }
};

TEST_F(StartupCleanupTest, PartialFilesOfKilledRunsGoAtStartUp) {
  const String out = Folder() / "out";
  ASSERT_TRUE(std::filesystem::create_directory(out));
  pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    pause();
    _exit(0);
  }
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  // Until it is reaped the ended child can still be named.
  const String deadPart = engine::PartialName(out + "/clip.mp4", dead);
  const String livePart = engine::PartialName(out + "/other.avi", live);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const String foreign = out + "/.notes.txt.part";
  for (const String& f : {deadPart, livePart, foreign}) std::ofstream(f) << "partial";
  std::ofstream(SettingsFile()) << "[Files]\r\nOutDir=" << out << "\r\n";

  TScenario& s = Display();
  bool deadGone = false, liveKept = false, foreignKept = false;
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("look into the output folder, then close", [&] {
    deadGone = !std::filesystem::exists(deadPart);
    liveKept = std::filesystem::exists(livePart);
    foreignKept = std::filesystem::exists(foreign);
    PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0);
  });
  int result = -1;
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  kill(live, SIGKILL);
  waitpid(live, nullptr, 0);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(deadGone) << "the killed run's partial file";
  EXPECT_TRUE(liveKept) << "the running one's";
  EXPECT_TRUE(foreignKept);
}

// A run killed while it converted into a folder it never saved as its output folder (it was
// killed before its settings were ever written): the next start still finds its partial file.
TEST_F(StartupCleanupTest, PartialFilesOfARunKilledBeforeItSavedItsSettingsGoAtStartUp) {
  const String unsaved = Folder() / "unsaved";
  ASSERT_TRUE(std::filesystem::create_directory(unsaved));
  {
    // A run converts into the folder...
    TMediaConverter conv;
    conv.AddInputFile(mediatest::AvClip());
    conv.CreateOutput(unsaved + "/clip.mp4", "mp4");
    conv.SetVideo(13, 0, 0, 400000, 800000);
    conv.SetAudio(86018, 2, 44100, 128000);
    conv.Run(TMediaStateEvent());
    conv.Cancel();
    Byte status = 0;
    while (!conv.WaitFor(status)) usleep(1000);
  }
  // ...and is killed there: its partial file stays, named after its ended process.
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  const String deadPart = engine::PartialName(unsaved + "/clip.mp4", dead);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  std::ofstream(deadPart) << "partial";
  auto partials = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(unsaved)) n += e.path().extension() == ".part";
    return n;
  };
  ASSERT_EQ(partials(), 1);
  ASSERT_FALSE(std::filesystem::exists(SettingsFile())) << "no settings were saved";

  TScenario& s = Display();
  int left = -1;
  s.WaitFor("the main window", [] { return FindForm("Video Converter") != nullptr; });
  s.Do("look into the folder, then close", [&] {
    left = partials();
    PostMessage(FormMain->Handle(), WM_CLOSE, 0, 0);
  });
  int result = -1;
  EXPECT_TRUE(s.Run([&] { result = RunApplication(); }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(left, 0) << "the killed run's partial file is gone";
}

}  // namespace
