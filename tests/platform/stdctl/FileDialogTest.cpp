// The file dialog answered by the keyboard in a scratch folder.
#include "CommCtrl.h"
#include "StdCtl.h"
#include "TempDir.h"
#include "platform/user/UserTestUtil.h"

#include <filesystem>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope and puts back what it was.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const std::string& value) : FName(name) {
    const char* old = std::getenv(name);
    FHad = old != nullptr;
    if (old) FOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv() {
    if (FHad)
      setenv(FName, FOld.c_str(), 1);
    else
      unsetenv(FName);
  }

private:
  const char* FName;
  bool FHad = false;
  std::string FOld;
};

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
    HWND dlg = FindWindow("StdCtl.FileDialog", nullptr);
    Listed() = Rows(dlg, 0);
    PostMessage(dlg, WM_CLOSE, 0, 0);
  }
  // The list's rows: the text of one column, each.
  static std::vector<std::string> Rows(HWND dlg, int column) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dlg, 102);
    int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = {};
      LVITEM it{};
      it.iSubItem = column;
      it.pszText = buf;
      it.cchTextMax = sizeof buf;
      SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
      rows.push_back(buf);
    }
    return rows;
  }
  // Steps run one after another inside the dialog's loop, each once what the one before it did
  // (injected input included) has been handled.
  static std::vector<std::function<void(HWND)>>& Steps() {
    static std::vector<std::function<void(HWND)>> s;
    return s;
  }
  static void RunStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (Steps().empty()) return;
    auto step = Steps().front();
    Steps().erase(Steps().begin());
    if (!Steps().empty()) {
      // past the double-click time, so clicks of two steps stay single ones
      SetTimer(nullptr, 0, 10, &FileDialogTest::RunStep);
      AdvanceClock(1000);
    }
    step(FindWindow("StdCtl.FileDialog", nullptr));
  }
  void During(std::vector<std::function<void(HWND)>> steps) {
    Steps() = std::move(steps);
    SetTimer(nullptr, 0, 10, &FileDialogTest::RunStep);
    AdvanceClock(20);
  }
  // A click in a child of the dialog, at a point of its client area.
  void ClickIn(HWND child, POINT p, bool twice = false) {
    ClientToScreen(child, &p);
    FDisplay.Click(p.x, p.y);
    if (twice) FDisplay.Click(p.x, p.y);
  }
  void ClickRow(HWND dlg, int row, bool twice = false) {
    HWND list = GetDlgItem(dlg, 102);
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    ClickIn(list, {r.left + 4, (r.top + r.bottom) / 2}, twice);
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
  EXPECT_EQ(Listed(), (std::vector<std::string>{"sub", "a.txt"}));
  EXPECT_TRUE(MatchesFilePattern("Clip.MP4", "*.avi; *.mp4"));
  EXPECT_FALSE(MatchesFilePattern("clip.mp4.part", "*.mp4"));
  EXPECT_TRUE(MatchesFilePattern("a", "*.*"));
}

// Runs the program's file checks as another user, so that a file it may not open is one even
// where the tests run with every right (as root).
class TAsOtherUser {
public:
  explicit TAsOtherUser(const fs::path& folder) {
    if (geteuid() != 0) return;
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    FSwitched = seteuid(65534) == 0;
  }
  ~TAsOtherUser() {
    if (FSwitched) (void)!seteuid(0);
  }

private:
  bool FSwitched = false;
};

// The open dialog as the converter asks for it, with no flags about existence: a name it cannot
// open keeps it open with a box that says what is wrong, and nothing is given back.
TEST_F(FileDialogTest, AnOpenDialogStaysOpenOnANameThatCannotBeOpened) {
  std::ofstream(FDir / "locked.txt") << "x";
  fs::permissions(FDir / "locked.txt", fs::perms::none);
  struct Case {
    std::string Typed;
    std::string Says;
  } cases[] = {
      {"missing.txt", "missing.txt\nFile not found.\nCheck the file name and try again."},
      {"gone/", (FDir / "gone/").string() + "\nPath does not exist.\nCheck the path and try again."},
      {"gone/a.txt", (FDir / "gone/a.txt").string() + "\nPath does not exist.\nCheck the path and try again."},
      {"locked.txt", "locked.txt\nThe file cannot be read.\nCheck that you may open it and try again."},
      {"\"a.txt\" \"missing.txt\"", "missing.txt\nFile not found.\nCheck the file name and try again."},
  };
  std::vector<std::string> said;
  std::vector<bool> open;
  std::vector<std::function<void(HWND)>> steps;
  for (auto& c : cases) {
    steps.push_back([this, t = c.Typed](HWND dlg) {
      HWND name = GetDlgItem(dlg, 103);
      SetFocus(name);
      SendMessage(name, EM_SETSEL, 0, -1);
      FDisplay.Type(t);
      FDisplay.Key(VK_RETURN);
    });
    steps.push_back([&](HWND) {
      HWND box = FindWindow("StdCtl.MessageBox", nullptr);
      said.push_back(box ? MessageBoxText(box) : std::string("(no box)"));
      FDisplay.Key(VK_RETURN);
    });
    steps.push_back([&](HWND dlg) { open.push_back(dlg && IsWindowVisible(dlg)); });
  }
  steps.push_back([this](HWND) { FDisplay.Key(VK_ESCAPE); });
  TFileDialogParams p = Params(false);
  p.MultiSelect = true;
  p.FileMustExist = false;
  p.PathMustExist = false;
  {
    TAsOtherUser other(FDir);
    During(steps);
    EXPECT_FALSE(RunFileDialog(p));
    Steps().clear();  // a dialog that closed early leaves them
  }
  ASSERT_EQ(said.size(), std::size(cases));
  ASSERT_EQ(open.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(said[i], cases[i].Says) << cases[i].Typed;
    EXPECT_TRUE(open[i]) << cases[i].Typed;
  }
  EXPECT_TRUE(p.Files.empty());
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

// Folders show as folders, files with their size, type and date; a click on a column's header sorts
// by it, folders first, and a second click turns the order round.
TEST_F(FileDialogTest, DetailsShowFoldersAsFoldersAndSortByTheColumnClicked) {
  std::ofstream(FDir / "c.txt") << std::string(3000, 'c');
  const int64_t day = 86400, base = 1600000000;
  const std::pair<const char*, int64_t> ages[] = {{"a.txt", base}, {"b.log", base + 2 * day}, {"c.txt", base + day}};
  for (auto& [n, t] : ages)
    fs::last_write_time(FDir / n, fs::file_time_type::clock::now() -
                                      std::chrono::seconds(std::time(nullptr) - t));
  auto images = [](HWND dlg) {
    std::vector<int> out;
    HWND list = GetDlgItem(dlg, 102);
    for (int i = 0; i < static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      LVITEM it{};
      it.mask = LVIF_IMAGE;
      it.iItem = i;
      SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
      out.push_back(it.iImage);
    }
    return out;
  };
  std::vector<std::vector<std::string>> seen;
  std::vector<int> icons;
  auto read = [&](HWND dlg) {
    for (int c = 0; c < 4; ++c) seen.push_back(Rows(dlg, c));
  };
  auto clickHeader = [this](HWND dlg, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessage(GetDlgItem(dlg, 102), LVM_GETHEADER, 0, 0));
    RECT r{};
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    ClickIn(header, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  During({[&](HWND dlg) {
            read(dlg);
            icons = images(dlg);
            clickHeader(dlg, 3);
          },
          [&](HWND dlg) {
            read(dlg);
            clickHeader(dlg, 3);
          },
          [&](HWND dlg) {
            read(dlg);
            clickHeader(dlg, 1);
          },
          [&](HWND dlg) {
            read(dlg);
            PostMessage(dlg, WM_CLOSE, 0, 0);
          }});
  TFileDialogParams p = Params(false);
  p.FilterIndex = 2;
  EXPECT_FALSE(RunFileDialog(p));
  ASSERT_EQ(seen.size(), 16u);
  auto date = [](int64_t t) {
    time_t tt = static_cast<time_t>(t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", std::localtime(&tt));
    return std::string(buf);
  };
  // by name: the folder first, with the folder icon and no size
  EXPECT_EQ(seen[0], (std::vector<std::string>{"sub", "a.txt", "b.log", "c.txt"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"", "1 byte", "1 byte", "2.9 KB"}));
  EXPECT_EQ(seen[2], (std::vector<std::string>{"Folder", "TXT file", "LOG file", "TXT file"}));
  EXPECT_EQ(seen[3][1], date(base));
  EXPECT_EQ(icons[0], 0);
  EXPECT_TRUE(icons[1] == icons[3] && icons[1] != icons[0]) << icons[1];
  // by date, newest first; then oldest first; by size, largest first, equal ones by name
  EXPECT_EQ(seen[4], (std::vector<std::string>{"sub", "b.log", "c.txt", "a.txt"}));
  EXPECT_EQ(seen[8], (std::vector<std::string>{"sub", "a.txt", "c.txt", "b.log"}));
  EXPECT_EQ(seen[12], (std::vector<std::string>{"sub", "c.txt", "a.txt", "b.log"}));
}

// The places column goes to the home folder, the user's folders that exist and the file system.
TEST_F(FileDialogTest, PlacesGoToTheirFolders) {
  TScopedEnv home("HOME", FDir.string()), config("XDG_CONFIG_HOME", (FDir / "config").string());
  fs::create_directories(FDir / "Videos");
  std::vector<std::string> places, folders;
  auto clickPlace = [this](HWND dlg, int i) {
    HWND box = GetDlgItem(dlg, 105);
    RECT r{};
    SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    ClickIn(box, {r.left + 4, (r.top + r.bottom) / 2});
  };
  auto folder = [&](HWND dlg) {
    char buf[512] = {};
    GetWindowText(GetDlgItem(dlg, 100), buf, sizeof buf);
    folders.push_back(buf);
  };
  During({[&](HWND dlg) {
            HWND box = GetDlgItem(dlg, 105);
            for (int i = 0; i < static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0)); ++i) {
              char buf[256] = {};
              SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
              places.push_back(buf);
            }
            clickPlace(dlg, 1);
          },
          [&](HWND dlg) {
            folder(dlg);
            clickPlace(dlg, 2);
          },
          [&](HWND dlg) {
            folder(dlg);
            clickPlace(dlg, 0);
          },
          [&](HWND dlg) {
            folder(dlg);
            PostMessage(dlg, WM_CLOSE, 0, 0);
          }});
  TFileDialogParams p = Params(false);
  p.InitialDir = (FDir / "sub").string();
  EXPECT_FALSE(RunFileDialog(p));
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(places.begin(), places.begin() + 3),
            (std::vector<std::string>{"Home", "Videos", "File system"}));
  EXPECT_EQ(folders, (std::vector<std::string>{(FDir / "Videos").string(), "/", FDir.string()}));
}

// The types are a drop-down list whose choice filters the list; "All" shows every file.
TEST_F(FileDialogTest, TheTypeDropDownFiltersTheList) {
  std::vector<std::vector<std::string>> seen;
  std::string cls;
  During({[&](HWND dlg) {
            char buf[64] = {};
            GetClassName(GetDlgItem(dlg, 104), buf, sizeof buf);
            cls = buf;
            seen.push_back(Rows(dlg, 0));
            SetFocus(GetDlgItem(dlg, 104));
            FDisplay.Key(VK_DOWN);
          },
          [&](HWND dlg) {
            seen.push_back(Rows(dlg, 0));
            PostMessage(dlg, WM_CLOSE, 0, 0);
          }});
  TFileDialogParams p = Params(false);
  EXPECT_FALSE(RunFileDialog(p));
  EXPECT_EQ(cls, "ComboBox");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"sub", "a.txt"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"sub", "a.txt", "b.log"}));
  EXPECT_EQ(p.FilterIndex, 2);
}

// Paths typed into the name field go there: "~", absolute and relative ones. A save dialog keeps the
// file name typed through every change of folder: typed, by the list, and by Up.
TEST_F(FileDialogTest, TypedPathsGoThereAndASaveDialogKeepsItsName) {
  TScopedEnv home("HOME", (FDir / "sub").string());
  fs::create_directories(FDir / "sub" / "deep");
  struct Case {
    std::string Typed;     // a path, Enter
    std::string Folder;    // where the dialog is then
  } cases[] = {
      {"~", (FDir / "sub").string()},
      {FDir.string(), FDir.string()},
      {"~/deep", (FDir / "sub" / "deep").string()},
      {"../../sub/./", (FDir / "sub").string()},
  };
  std::vector<std::pair<std::string, std::string>> seen;  // folder, name field
  auto state = [&](HWND dlg) {
    char f[512] = {}, n[512] = {};
    GetWindowText(GetDlgItem(dlg, 100), f, sizeof f);
    GetWindowText(GetDlgItem(dlg, 103), n, sizeof n);
    seen.push_back({f, n});
  };
  auto type = [this](HWND dlg, const std::string& text) {
    HWND name = GetDlgItem(dlg, 103);
    SetFocus(name);
    SendMessage(name, EM_SETSEL, 0, -1);
    FDisplay.Type(text);
    FDisplay.Key(VK_RETURN);
  };
  std::vector<std::function<void(HWND)>> steps;
  for (auto& c : cases) {
    steps.push_back([&, t = c.Typed](HWND dlg) { type(dlg, t); });
    steps.push_back(state);
  }
  // now in sub: a double click on "deep" and Up keep the name too
  steps.push_back([&](HWND dlg) { ClickRow(dlg, 0, true); });
  steps.push_back(state);
  steps.push_back([&](HWND dlg) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0); });
  steps.push_back(state);
  steps.push_back([&](HWND dlg) {
    SetFocus(GetDlgItem(dlg, 103));
    FDisplay.Key(VK_RETURN);
  });
  During(steps);
  TFileDialogParams p = Params(true);
  p.FileName = "clip";
  ASSERT_TRUE(RunFileDialog(p));
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].first, cases[i].Folder) << cases[i].Typed;
    EXPECT_EQ(seen[i].second, "clip") << cases[i].Typed;
  }
  EXPECT_EQ(seen[4], std::make_pair((FDir / "sub" / "deep").string(), std::string("clip")));
  EXPECT_EQ(seen[5], std::make_pair((FDir / "sub").string(), std::string("clip")));
  EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / "sub" / "clip.txt").string()});
}

// The keyboard taken by the desktop (a window manager's menu) or by another window of ours and
// given back to the dialog: the control that had it has it again, with its caret where it was, so
// typing goes on in the name field without a click.
TEST_F(FileDialogTest, TheControlWithTheFocusGetsItBackWhenTheDialogIsActivatedAgain) {
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 150);
  SetActiveWindow(FOwner);
  struct Case {
    const char* Name;
    bool ToOther;      // else to the desktop
    bool OnList;       // the focus on the list (Shift+Tab from the name field) instead of the name
  } cases[] = {
      {"name field, desktop", false, false},
      {"name field, another window", true, false},
      {"list, desktop", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND focused = nullptr, wanted = nullptr;
    During({
        [&](HWND) { Keys(c.OnList ? "" : "ab", {}); },
        [&](HWND dlg) {
          if (c.OnList) {
            FDisplay.KeyDown(VK_SHIFT);
            FDisplay.Key(VK_TAB);
            FDisplay.KeyUp(VK_SHIFT);
          }
          wanted = GetDlgItem(dlg, c.OnList ? 102 : 103);
        },
        [&](HWND) {
          if (c.ToOther)
            NotifyNativeActivate(other, true);
          else
            NotifyNativeActivate(nullptr, false);
        },
        [&](HWND dlg) { NotifyNativeActivate(dlg, true); },
        [&](HWND) {
          focused = GetFocus();
          Keys(c.OnList ? "" : "cd", {UINT(c.OnList ? VK_ESCAPE : VK_RETURN)});
        },
    });
    TFileDialogParams p = Params(true);
    p.FileName = "";
    bool ok = RunFileDialog(p);
    EXPECT_EQ(focused, wanted);
    if (c.OnList) {
      EXPECT_FALSE(ok);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(p.Files, std::vector<std::string>{(FDir / "abcd.txt").string()});
    }
    SetActiveWindow(FOwner);
  }
}

}  // namespace
