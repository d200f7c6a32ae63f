// The file dialog answered by the keyboard in a scratch folder.
#include "StdCtl.h"
#include "TempDir.h"
#include "platform/user/UserTestUtil.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileDialogTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    // Each test gets its own folder: runs started in the same millisecond share a random seed.
    FDir = fs::path(FScratch.Path());
    fs::create_directories(FDir / "sub");
    std::ofstream(FDir / "a.txt") << "a";
    std::ofstream(FDir / "b.log") << "b";
    FDir = fs::canonical(FDir);
    FOwner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    SetActiveWindow(FOwner);
  }
  TFileDialogParams Params(bool save) {
    TFileDialogParams p;
    p.Owner = FOwner;
    p.Save = save;
    p.InitialDir = FDir.string();
    p.Filters = {{"Text (*.txt)", "*.txt"}, {"All", "*.*"}};
    p.DefaultExt = "txt";
    p.OverwritePrompt = save;
    p.FileMustExist = !save;
    return p;
  }
  void Keys(const std::string& text, std::initializer_list<UINT> keys) {
    FDisplay.Type(text);
    for (UINT k : keys) FDisplay.Key(k);
  }
  static std::vector<std::string>& Listed() {
    static std::vector<std::string> l;
    return l;
  }
  static void ReadList(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    Listed().clear();
    HWND dlg = FindWindow("StdCtl.FileDialog", nullptr);
    HWND list = GetDlgItem(dlg, 102);
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      Listed().push_back(buf);
    }
    PostMessage(dlg, WM_CLOSE, 0, 0);
  }
  TempDir FScratch;
  fs::path FDir;
  HWND FOwner = nullptr;
};

TEST_F(FileDialogTest, SaveByKeyboardWithDefaultExtensionAndOverwritePrompt) {
  struct Case {
    std::string Typed;
    std::vector<UINT> Keys;
    bool Ok;
    std::string Want;
  } cases[] = {
      {"report", {VK_RETURN}, true, "report.txt"},
      {"a", {VK_RETURN, 'Y'}, true, "a.txt"},              // replaces after the question
      {"a", {VK_RETURN, 'N', VK_ESCAPE}, false, ""},       // declined, then cancelled
      {"sub", {VK_RETURN}, false, ""},                     // opens the folder ...
  };
  for (auto& c : cases) {
    TFileDialogParams p = Params(true);
    Keys(c.Typed, {});
    for (UINT k : c.Keys) FDisplay.Key(k);
    if (c.Typed == "sub") {
      // ... where the next name lands
      Keys("x", {VK_RETURN});
      ASSERT_TRUE(RunFileDialog(p));
      EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / "sub" / "x.txt").string()});
      continue;
    }
    EXPECT_EQ(RunFileDialog(p), c.Ok) << c.Typed;
    if (c.Ok) {
      EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / c.Want).string()}) << c.Typed;
    }
    EXPECT_TRUE(IsWindowEnabled(FOwner));
  }
}

TEST_F(FileDialogTest, OpenInsistsOnExistingFilesAndListsByFilter) {
  TFileDialogParams p = Params(false);
  Keys("missing", {VK_RETURN, VK_RETURN, VK_ESCAPE});  // the warning is answered, then cancelled
  EXPECT_FALSE(RunFileDialog(p));
  Keys("b.log", {VK_RETURN});
  ASSERT_TRUE(RunFileDialog(p));
  EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / "b.log").string()});
  SetTimer(nullptr, 0, 10, &FileDialogTest::ReadList);
  AdvanceClock(20);
  EXPECT_FALSE(RunFileDialog(p));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"[sub]", "a.txt"}));
  EXPECT_TRUE(MatchesFilePattern("Clip.MP4", "*.avi; *.mp4"));
  EXPECT_FALSE(MatchesFilePattern("clip.mp4.part", "*.mp4"));
  EXPECT_TRUE(MatchesFilePattern("a", "*.*"));
}

TEST_F(FileDialogTest, MultiSelectPicksSeveralFilesFromTheList) {
  TFileDialogParams p = Params(false);
  p.MultiSelect = true;
  p.FilterIndex = 2;
  // back to the list: [sub], a.txt, b.log; select a.txt and extend to b.log
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(RunFileDialog(p));
  EXPECT_EQ(p.Files, (std::vector<std::string>{(FDir / "a.txt").string(), (FDir / "b.log").string()}));
}

// Any name the file system allows is picked from the list as it is: a double quote, a newline, a
// leading space, bytes that are not UTF-8 (shown replaced); alone, and with its neighbours.
TEST_F(FileDialogTest, NamesOfAnyBytesArePickedFromTheListAsTheyAre) {
  const std::string names[] = {"say \"hi\".avi", "two\nlines.avi", " leading.avi", "bad\xFF\xFEname.avi"};
  fs::remove(FDir / "a.txt");
  fs::remove(FDir / "b.log");
  fs::remove(FDir / "sub");
  for (const auto& n : names) std::ofstream(FDir / n) << "x";
  // the list, sorted without case: " leading", "bad..", "say..", "two.."
  const std::vector<std::string> sorted = {" leading.avi", "bad\xFF\xFEname.avi", "say \"hi\".avi", "two\nlines.avi"};
  SetTimer(nullptr, 0, 10, &FileDialogTest::ReadList);
  AdvanceClock(20);
  TFileDialogParams p = Params(false);
  p.MultiSelect = true;
  p.FilterIndex = 2;
  EXPECT_FALSE(RunFileDialog(p));
  EXPECT_EQ(Listed(), (std::vector<std::string>{" leading.avi", "bad\xEF\xBF\xBD\xEF\xBF\xBDname.avi",
                                                "say \"hi\".avi", "two\xEF\xBF\xBDlines.avi"}));
  for (size_t i = 0; i < sorted.size(); ++i) {
    // each alone: back to the list, down to it, Enter
    FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(VK_TAB);
    FDisplay.KeyUp(VK_SHIFT);
    FDisplay.Key(VK_HOME);
    for (size_t k = 0; k < i; ++k) FDisplay.Key(VK_DOWN);
    FDisplay.Key(VK_RETURN);
    ASSERT_TRUE(RunFileDialog(p)) << i;
    EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / sorted[i]).string()}) << i;
  }
  // all of them at once
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.Key(VK_HOME);
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_END);
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(RunFileDialog(p));
  std::vector<std::string> all;
  for (const auto& n : sorted) all.push_back((FDir / n).string());
  EXPECT_EQ(p.Files, all);
}

}  // namespace
