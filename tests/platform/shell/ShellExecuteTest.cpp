// Opening documents and addresses: what reaches the desktop's opener, the answers for missing
// targets and other verbs, and the real launcher handing the target over as one argument; programs
// started themselves with their parameters.
#include "ShellAPI.h"
#include "ShlObj.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class ShellExecuteTest : public ::testing::Test {
public:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    FPath = path ? path : "";
    SetShellLauncher([this](const std::string& program, const std::vector<std::string>& args) {
      FCalls.push_back({program, args});
      return FStarts;
    });
  }
  void TearDown() override {
    SetShellLauncher(nullptr);
    setenv("PATH", FPath.c_str(), 1);  // a test that points the search elsewhere leaves it as it was
  }
  static intptr_t Open(const char* verb, const char* file, const char* dir = nullptr) {
    return reinterpret_cast<intptr_t>(ShellExecute(nullptr, verb, file, "--ignored", dir, 1));
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> FCalls;
  bool FStarts = true;
  TempDir FDir;
  std::string FPath;
};

TEST_F(ShellExecuteTest, TargetsReachTheOpenerAsOneArgument) {
  std::ofstream(FDir / "clip one.avi") << "x";
  struct {
    const char* verb;
    std::string file;
    const char* dir;
    std::string passed;
  } cases[] = {
      {"open", "http://example.invalid/a b?c=1&d=2", nullptr, "http://example.invalid/a b?c=1&d=2"},
      {"OPEN", "mailto:someone@example.invalid", nullptr, "mailto:someone@example.invalid"},
      {nullptr, FDir / "clip one.avi", nullptr, FDir / "clip one.avi"},
      {"Open", "clip one.avi", FDir.Path().c_str(), FDir / "clip one.avi"},
  };
  for (auto& c : cases) {
    FCalls.clear();
    EXPECT_GT(Open(c.verb, c.file.c_str(), c.dir), 32) << c.file;
    ASSERT_EQ(FCalls.size(), 1u);
    EXPECT_EQ(FCalls[0].first, "xdg-open");
    EXPECT_EQ(FCalls[0].second, std::vector<std::string>{c.passed});
  }
}

TEST_F(ShellExecuteTest, FailuresAnswerTheirCodesAndStartNothing) {
  struct {
    const char* verb;
    std::string file;
    intptr_t code;
  } cases[] = {
      {"open", FDir / "missing.avi", SE_ERR_FNF},
      {"open", FDir / "no folder/missing.avi", SE_ERR_PNF},
      {"open", "", SE_ERR_FNF},
      {"print", "http://example.invalid", SE_ERR_NOASSOC},
      {"edit", FDir.Path(), SE_ERR_NOASSOC},
  };
  for (auto& c : cases) EXPECT_EQ(Open(c.verb, c.file.c_str()), c.code) << c.file;
  EXPECT_TRUE(FCalls.empty());
  FStarts = false;  // an opener that cannot be started
  EXPECT_EQ(Open("open", "http://example.invalid"), SE_ERR_NOASSOC);
}

TEST_F(ShellExecuteTest, TheExtendedFormOpensAnItemListsPath) {
  std::ofstream(FDir / "clip.avi") << "x";
  IShellFolder* desktop = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
  PITEMID_CHILD clip = nullptr, computer = nullptr;
  ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, (FDir / "clip.avi").c_str(), nullptr, &clip, nullptr), S_OK);
  ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &computer), S_OK);
  desktop->_Release();
  const std::string file = FDir / "clip.avi";
  struct Case {
    ULONG mask;
    void* list;
    const char* file;
    DWORD size;
    BOOL result;
    std::string opened;
  };
  const Case cases[] = {
      {SEE_MASK_INVOKEIDLIST, clip, nullptr, sizeof(SHELLEXECUTEINFO), TRUE, FDir / "clip.avi"},
      {0, clip, file.c_str(), sizeof(SHELLEXECUTEINFO), TRUE, file},  // the list unused
      {SEE_MASK_INVOKEIDLIST, computer, nullptr, sizeof(SHELLEXECUTEINFO), FALSE, ""},  // virtual: nothing opens
      {SEE_MASK_INVOKEIDLIST, clip, nullptr, 60, FALSE, ""},                             // a size not ours
  };
  for (const Case& c : cases) {
    FCalls.clear();
    SHELLEXECUTEINFO info{};
    info.cbSize = c.size;
    info.fMask = c.mask;
    info.lpIDList = c.list;
    info.lpFile = c.file;
    info.nShow = SW_SHOW;
    EXPECT_EQ(ShellExecuteEx(&info), c.result) << c.opened;
    if (c.opened.empty()) {
      EXPECT_TRUE(FCalls.empty());
    } else {
      ASSERT_EQ(FCalls.size(), 1u);
      EXPECT_EQ(FCalls[0].second, std::vector<std::string>{c.opened});
      EXPECT_GT(reinterpret_cast<intptr_t>(info.hInstApp), 32);
    }
  }
  CoTaskMemFree(clip);
  CoTaskMemFree(computer);
}

TEST_F(ShellExecuteTest, ARelativeNameIsNeverReadAsAnOption) {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(FDir.Path());
  std::ofstream("-v") << "x";
  EXPECT_GT(Open("open", "-v"), 32);
  std::filesystem::current_path(old);
  ASSERT_EQ(FCalls.size(), 1u);
  EXPECT_EQ(FCalls[0].second, std::vector<std::string>{"./-v"});
}

// The real launcher with a recording opener first on the path: the target arrives whole, and a
// shell's special characters in it are only characters.
TEST_F(ShellExecuteTest, TheDefaultLauncherStartsTheOpenerDetached) {
  SetShellLauncher(nullptr);
  std::string opener = FDir / "xdg-open";
  std::string record = FDir / "record.txt";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record << ".part\"\nmv \"" << record
                        << ".part\" \"" << record << "\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  std::string path = FDir.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  const char* url = "http://example.invalid/x;touch pwned&y=$(id)";
  EXPECT_GT(Open("open", url), 32);
  for (int i = 0; i < 2000 && !std::filesystem::exists(record); ++i)  // the opener runs on its own
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFileText(record), std::string("1|") + url);
  EXPECT_FALSE(std::filesystem::exists(FDir / "pwned"));
  setenv("PATH", FDir.Path().c_str(), 1);  // no opener there (only the script, which we remove)
  std::filesystem::remove(opener);
  EXPECT_EQ(Open("open", url), SE_ERR_NOASSOC);
}

// A script that writes its working folder and then each argument on a line of its own, renamed
// into place at the end so a reader never sees half of it.
std::string RecordingProgram(const TempDir& dir, const std::string& name, const std::string& record) {
  const std::string program = dir / name;
  std::ofstream(program) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"" << record
                         << ".part\"\nmv \"" << record << ".part\" \"" << record << "\"\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

std::string WaitForRecord(const std::string& record) {
  for (int i = 0; i < 2000 && !std::filesystem::exists(record); ++i)  // the program runs on its own
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadFileText(record);
}

// A program is started itself and gets the parameters cut as a command line; a document that is
// not executable still goes to the opener alone.
TEST_F(ShellExecuteTest, AProgramGetsItsParametersAsArguments) {
  const std::string program = RecordingProgram(FDir, "update.exe", FDir / "unused");
  std::ofstream(FDir / "notes.txt") << "x";
  struct {
    const char* parameters;
    std::vector<std::string> args;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"-a  b\tc", {"-a", "b", "c"}},
      {"-url \"http://h/srv/update.php\" -msg \"Two Words\"", {"-url", "http://h/srv/update.php", "-msg", "Two Words"}},
      {"\"/x/unins000.exe/SILENT /VERYSILENT\"", {"/x/unins000.exe/SILENT /VERYSILENT"}},
      {"\"say \\\"hi\\\"\" a\\b \"\"", {"say \"hi\"", "a\\b", ""}},
      {"\"in \"\"quotes\"\"\" c:\\dir\\\\\"x y\"", {"in \"quotes\"", "c:\\dir\\x y"}},
  };
  for (auto& c : cases) {
    FCalls.clear();
    EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", program.c_str(), c.parameters, nullptr, 1)), 32);
    ASSERT_EQ(FCalls.size(), 1u);
    EXPECT_EQ(FCalls[0].first, program);
    EXPECT_EQ(FCalls[0].second, c.args) << (c.parameters ? c.parameters : "(none)");
  }
  FCalls.clear();
  EXPECT_GT(Open("open", "update.exe", FDir.Path().c_str()), 32);  // relative to the folder
  ASSERT_EQ(FCalls.size(), 1u);
  EXPECT_EQ(FCalls[0].first, program);
  EXPECT_EQ(FCalls[0].second, std::vector<std::string>{"--ignored"});
  FCalls.clear();
  EXPECT_GT(Open("open", (FDir / "notes.txt").c_str()), 32);
  ASSERT_EQ(FCalls.size(), 1u);
  EXPECT_EQ(FCalls[0].first, "xdg-open");
  EXPECT_EQ(FCalls[0].second, std::vector<std::string>{FDir / "notes.txt"});
}

// The real launcher runs the program in the given folder with the arguments whole; a shell's special
// characters in them are only characters.
TEST_F(ShellExecuteTest, TheDefaultLauncherRunsAProgramWithItsArguments) {
  SetShellLauncher(nullptr);
  const std::string record = FDir / "argv.txt";
  const std::string program = RecordingProgram(FDir, "update.exe", record);
  std::filesystem::create_directory(FDir / "work");
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", program.c_str(),
                                                    "-msg \"a b;touch pwned\" $(id) -x", (FDir / "work").c_str(), 1)),
            32);
  EXPECT_EQ(WaitForRecord(record), FDir / "work" + "\n[-msg]\n[a b;touch pwned]\n[$(id)]\n[-x]\n");
  EXPECT_FALSE(std::filesystem::exists(FDir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(FDir / "work/pwned"));
}

}  // namespace
