#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "Mask.h"
#include "core/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FakeLogView : ILogView {
  void LoadFromFile(const String& fileName) override {
    Fake().Calls.push_back("LoadFromFile(" + fileName + ")");
    if (FailLoad) throw EFOpenError("Cannot open file " + fileName);
  }
  void ShowModal() override { Fake().Calls.push_back("ShowModal()"); }
  bool FailLoad = false;
};

class GlobalTest : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Fake() = FakeEngines{};
    Fake().Install();
    FOldHook = SetMessageBoxHook([](const String& text, const String& caption, Cardinal) -> Integer {
      Fake().Calls.push_back("Box(" + caption + ": " + text + ")");
      return 1;
    });
    SetLogView(&FLogView);
  }
  void TearDown() override {
    SetLogView(nullptr);
    SetMessageBoxHook(FOldHook);
    CoreFixture::TearDown();
  }
  FakeLogView FLogView;
  TMessageBoxHook FOldHook;
};

TEST_F(GlobalTest, StartUpBindsTheLogAndCodecsThenCreatesTheObjects) {
  {
    TInitGlobal global;
    EXPECT_NE(global.LogFileName().find("/log"), std::string::npos);
    std::string logCall = "LogSetFileByName(" + global.LogFileName() + ")";
    std::string codecCall = "CodecMgrInit(" + ExtractFilePath(ParamStr(0)) + "Codec)";
    ASSERT_TRUE(Formats && VideoList && MediaInfo && MediaPlayer && MediaConverter);
    // Partial files of killed runs go from the output folder, once everything is up.
    std::string partialsCall = "MediaConv_RemoveEndedPartials(" + VideoList->OutDir() + ")";
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{logCall, "LogSetLevel(2)", codecCall, partialsCall}));
    Fake().Calls.clear();
  }
  EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  EXPECT_EQ(Fake().Calls,
            (std::vector<std::string>{"MediaInfo_Close()", "MediaPlayer_Stop()", "MediaConv_Cancel()", "LogClose()"}));
  String ini = ReadFileText(IniName());
  EXPECT_LT(ini.find("[Formats]"), ini.find("[Files]")) << "the catalog is freed before the task list";
}

// A start that fails leaves no log behind, as a run that ends does.
TEST_F(GlobalTest, EngineSetUpFaultsEndStartUp) {
  const String dir = tmp / "temp/";
  ForceDirectories(dir);
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old ? old : "";
  setenv("TMPDIR", dir.c_str(), 1);
  auto leftInTemp = [&] {
    String names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names += e.path().filename().string() + " ";
    return names;
  };
  for (const char* failing : {"LogSetFileByName", "LogSetLevel", "CodecMgrInit"}) {
    Fake().Throws = failing;
    try {
      TInitGlobal global;
      FAIL() << failing;
    } catch (FinalException& e) {
      EXPECT_EQ(e.Message(), "Failed to initialize convert library!");
    }
    EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
    EXPECT_EQ(leftInTemp(), "") << failing;
  }
  // the catalog keeps no profile
  Fake().Throws.clear();
  FormatFilter = "no such profile";
  EXPECT_THROW(TInitGlobal(), EListError);
  FormatFilter.clear();
  EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  EXPECT_EQ(leftInTemp(), "");
  EXPECT_EQ(ReadFileText(RunLogsFileName()), "");
  if (old) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
}

// A $TMPDIR that cannot be used (no such folder, a file) leaves the log to the system's
// temporary folder and the program starts; when no folder serves, start-up ends naming it.
TEST_F(GlobalTest, StartUpTakesTheSystemsTemporaryFolderWhenTMPDIRCannotBeUsed) {
  // TMPDIR and the system's folder as they were, however the test ends
  const char* old = std::getenv("TMPDIR");
  const std::shared_ptr<void> restore(nullptr, [kept = std::string(old ? old : ""), had = old != nullptr](void*) {
    SetSystemTempDir(String());
    if (had) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
  });
  const String system = tmp / "system/";
  ForceDirectories(system);
  std::ofstream(tmp / "file") << "not a folder";
  SetSystemTempDir(system);
  for (const String& bad : {tmp / "missing", tmp / "file"}) {
    SCOPED_TRACE(bad);
    setenv("TMPDIR", bad.c_str(), 1);
    TInitGlobal global;
    EXPECT_EQ(ExtractFilePath(global.LogFileName()), system);
    EXPECT_TRUE(FileExists(global.LogFileName()));
    EXPECT_TRUE(Formats && VideoList && MediaInfo && MediaPlayer && MediaConverter);
  }
  SetSystemTempDir(tmp / "gone");
  const std::pair<String, String> none[] = {{"missing", "there is no such folder"}, {"file", "it is not a folder"}};
  for (const auto& [bad, why] : none) {
    setenv("TMPDIR", (tmp / bad).c_str(), 1);
    try {
      TInitGlobal global;
      ADD_FAILURE() << "started with " << bad;
    } catch (FinalException& e) {
      EXPECT_EQ(e.Message(), "Failed to initialize convert library!\r\nNo temporary file can be made in '" + tmp / bad +
                                 "/': " + why + ".");
    }
    EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  }
}

// A system lacking an encoder (the codec manager answers a failure) or a log that cannot be
// opened still starts: only the conversions needing the encoder fail.
TEST_F(GlobalTest, EngineSetUpAnswersDoNotStopStartUp) {
  for (const char* failing : {"LogSetFileByName", "LogSetLevel", "CodecMgrInit"}) {
    Fake().Results.clear();
    Fake().Results[failing] = 1;
    Fake().Calls.clear();
    {
      TInitGlobal global;
      EXPECT_TRUE(Formats && VideoList && MediaInfo && MediaPlayer && MediaConverter) << failing;
      EXPECT_EQ(Fake().CallsOf("CodecMgrInit").size(), 1u) << failing;
    }
    EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  }
}

TEST_F(GlobalTest, ShutdownGoesOnWhenTheEnginesFailToStop) {
  auto* global = new TInitGlobal;
  Fake().Results["MediaInfo_Close"] = 3;
  Fake().Throws = "MediaPlayer_Stop";
  Fake().Calls.clear();
  EXPECT_NO_THROW(delete global);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u) << "the converter is still cancelled";
  EXPECT_FALSE(MediaConverter);
}

TEST_F(GlobalTest, HandlerShowsTheErrorThenTheLogAndReopensIt) {
  TInitGlobal global;
  String log = global.LogFileName();
  struct Case {
    std::function<void()> raise;
    String shown;
  } cases[] = {
      {[] { throw EConvertException("Cannot create output file"); },
       "Converting occured exception\r\nCannot create output file"},
      {[] { throw EExternalException("access violation"); }, "Unknown external exception!"},
      {[] { throw MediaFailure<EConvertException>(4); }, "Converting occured exception\r\nCannot find/open decoder"},
  };
  for (const Case& c : cases) {
    Fake().Calls.clear();
    try {
      c.raise();
    } catch (Exception& e) {
      global.HandleException(nullptr, &e);
    }
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"Box(Error: " + c.shown + ")", "LogClose()", "LoadFromFile(" + log + ")",
                                                      "ShowModal()", "LogSetFileByName(" + log + ")"}));
  }
  Fake().Calls.clear();
  global.HandleUnknownException(nullptr);
  EXPECT_EQ(Fake().Calls.front(), "Box(Error: Unknow exception)");
}

// Mistakes the user mends where they were made show their message without the log: a typing
// mistake, an input file moved or deleted; so do failures of a file that the message explains.
TEST_F(GlobalTest, MistakesOfTheUserShowTheirMessageWithoutTheLog) {
  TInitGlobal global;
  EConvertException converting("gone.avi: Cannot find input file");
  converting.InputMissing = true;
  EPlayException playing("gone.avi: Cannot find input file");
  playing.InputMissing = true;
  EDBEditError typing("Invalid input time, xx:xx:xx.xxx");
  EConvertException silent = MediaFailure<EConvertException>(10);
  EConvertException cut = MediaFailure<EConvertException>(9);
  EPlayException soundless = MediaFailure<EPlayException>(8);
  const std::pair<Exception*, String> cases[] = {
      {&typing, "Invalid input time, xx:xx:xx.xxx"},
      {&converting, "Converting occured exception\r\ngone.avi: Cannot find input file"},
      {&playing, "Playback occured exception\r\ngone.avi: Cannot find input file"},
      {&silent, "Converting occured exception\r\nThe file's sound track holds no sound"},
      {&cut, "Converting occured exception\r\nThe file ended before the end of its range"},
      {&soundless, "Playback occured exception\r\nThe file has no audio stream to convert"},
  };
  for (const auto& [e, shown] : cases) {
    Fake().Calls.clear();
    global.HandleException(nullptr, e);
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"Box(Error: " + shown + ")"}));
  }
}

TEST_F(GlobalTest, HandlerReopensTheLogWhenItCannotBeLoaded) {
  TInitGlobal global;
  FLogView.FailLoad = true;
  Fake().Calls.clear();
  Exception e("boom");
  EXPECT_NO_THROW(global.HandleException(nullptr, &e));
  EXPECT_EQ(Fake().CallsOf("ShowModal").size(), 0u);
  EXPECT_EQ(Fake().CallsOf("LogSetFileByName"), (std::vector<std::string>{"LogSetFileByName(" + global.LogFileName() + ")"}));
}

// Runs started in child processes; a run is killed as a crash would end it, without a word.
class ChildRuns {
public:
  ~ChildRuns() {
    for (pid_t child : FRunning) Kill(child);
  }
  // Starts a run and answers its pid and its log.
  std::pair<pid_t, String> Start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {-1, String()};
    pid_t child = fork();
    if (child == 0) {
      String log;
      try {
        log = (new TInitGlobal)->LogFileName();
      } catch (...) {
      }
      log += "\n";
      (void)!write(pipeFds[1], log.data(), log.size());
      for (;;) pause();
    }
    close(pipeFds[1]);
    String log;
    char c;
    while (child > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') log += c;
    close(pipeFds[0]);
    if (child > 0) FRunning.push_back(child);
    return {child, log};
  }
  void Kill(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FRunning.erase(std::remove(FRunning.begin(), FRunning.end(), child), FRunning.end());
  }

private:
  std::vector<pid_t> FRunning;
};

// A run's log goes when the run ends normally; the logs of runs that ended otherwise go at the
// next start and those of runs still going stay. Only files the program's runs made go: other
// programs' files named like the logs stay, even one put where a killed run's log was.
TEST_F(GlobalTest, LogsOfEndedRunsAreRemovedAndARunRemovesItsOwn) {
  const String dir = tmp / "temp/";
  ForceDirectories(dir);
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old ? old : "";
  setenv("TMPDIR", dir.c_str(), 1);
  const std::vector<String> foreign = {dir + "log1A2B.tmp", dir + "logF.tmp", dir + "log77.tmp"};
  for (const String& f : foreign) std::ofstream(f) << "another program's data";
  struct Run {
    bool killed;
    bool replaced;  // by another program's file after the run was killed
  } const runs[] = {{true, false}, {false, false}, {true, true}, {true, false}};
  ChildRuns children;
  std::vector<pid_t> pids;
  std::vector<String> logs;
  for (size_t i = 0; i < std::size(runs); ++i) {
    auto [pid, log] = children.Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(FileExists(log)) << log;
    pids.push_back(pid);
    logs.push_back(log);
  }
  for (size_t i = 0; i < std::size(runs); ++i) {
    if (runs[i].killed) children.Kill(pids[i]);
    if (!runs[i].replaced) continue;
    std::ofstream(dir + "other") << "another program's data";
    ASSERT_EQ(rename((dir + "other").c_str(), logs[i].c_str()), 0);
  }
  String own;
  {
    TInitGlobal global;
    own = global.LogFileName();
    for (size_t i = 0; i < std::size(runs); ++i) EXPECT_EQ(FileExists(logs[i]), !runs[i].killed || runs[i].replaced) << logs[i];
    for (const String& f : foreign) EXPECT_TRUE(FileExists(f)) << f;
    EXPECT_TRUE(FileExists(own));
    EXPECT_EQ(ExtractFilePath(own), dir);
    // a second run at the same time leaves the first one's log alone
    RemoveEndedRunLogs();
    EXPECT_TRUE(FileExists(own));
  }
  EXPECT_FALSE(FileExists(own)) << "the log of a run that ended normally";
  for (size_t i = 0; i < std::size(runs); ++i)
    if (!runs[i].killed) children.Kill(pids[i]);
  RemoveEndedRunLogs();
  for (size_t i = 0; i < std::size(runs); ++i) EXPECT_EQ(FileExists(logs[i]), runs[i].replaced) << logs[i] << ": its run has ended";
  for (const String& f : foreign) EXPECT_TRUE(FileExists(f)) << f;
  EXPECT_EQ(ReadFileText(RunLogsFileName()), "") << "every recorded run has ended";
  if (old) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace
