// The main window by keyboard alone: Tab walks its controls, and Alt or F10 open the ribbon's key
// tips and arrow navigation, so every command of the ribbon is reached without the mouse.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Startup.h"

#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "ShellAPI.h"
#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxListView.h"
#include "cxTextEdit.h"
#include "dxBar.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarItem.h"

#include <cctype>
#include <functional>
#include <fstream>
#include <map>

namespace {

class MainKeyboardTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    UseRecordingEngines();
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    FOldLauncher = SetShellLauncher([](const std::string&, const std::vector<std::string>&) { return true; });
    Application->Initialize();
    FServices = new TInitGlobal();
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
    std::ofstream(Folder() / "a.avi") << "x";
    VideoList->AddFile(MediaInfo, Folder() / "a.avi");
    Pump();
  }
  void TearDown() override {
    delete FServices;
    FServices = nullptr;
    SetShellLauncher(FOldLauncher);
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  // The control of the main window that holds the keyboard (a container for its inner window).
  TWinControl* Focused() {
    for (TWinControl* c : {static_cast<TWinControl*>(FormMain->FrameFileList->FileList),
                           static_cast<TWinControl*>(FormMain->edtOutDir), static_cast<TWinControl*>(FormMain->Browse),
                           static_cast<TWinControl*>(FormMain->cbProfile), static_cast<TWinControl*>(FormMain->Advance),
                           static_cast<TWinControl*>(FormMain->Convert)})
      if (HWND f = GetFocus(); c->HandleAllocated() && (f == c->Handle() || IsChild(c->Handle(), f))) return c;
    return nullptr;
  }
  // The key tips on the screen: their texts, each with the window showing it.
  static std::map<std::string, HWND> ShownKeyTips() {
    std::map<std::string, HWND> tips;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char cls[64] = {}, text[16] = {};
      GetClassName(h, cls, sizeof cls);
      if (std::string(cls) != "TdxRibbonKeyTipWindow" || !IsWindowVisible(h)) continue;
      GetWindowText(h, text, sizeof text);
      tips[text] = h;
    }
    return tips;
  }
  // Types Text key by key, each a key going down and up as on a keyboard (letters and digits).
  void Press(const std::string& Text) {
    for (char c : Text) Key(UINT(std::toupper(static_cast<unsigned char>(c))), std::string(1, c));
  }
  // The ribbon's commands, each counting its runs in place of its work.
  std::map<std::string, int> CountRuns() {
    std::map<std::string, int> runs;
    for (const char* name : {"Add", "Delete", "Clear", "Effect", "Trim", "Crop", "Help", "About"}) {
      auto* item = Find<TdxBarItem>(FormMain, name);
      EXPECT_NE(item, nullptr) << name;
      if (!item) continue;
      runs[name] = 0;
      item->SetOnClick(TNotifyEvent([this, n = std::string(name)](TObject*) { ++FRuns[n]; }));
    }
    return runs;
  }

  TInitGlobal* FServices = nullptr;
  TShellLauncher FOldLauncher;
  std::map<std::string, int> FRuns;
};

// Tab goes row by row through the controls below the ribbon and comes back to the list; Shift+Tab
// walks the same way back.
TEST_F(MainKeyboardTest, TabWalksTheControlsRowByRowAndBack) {
  TFormMain* f = FormMain;
  Click(f->FrameFileList->FileList, 40, 30);
  Pump();
  ASSERT_EQ(Focused(), f->FrameFileList->FileList);
  const std::vector<TWinControl*> order = {f->edtOutDir, f->Browse, f->cbProfile, f->Advance, f->Convert,
                                           f->FrameFileList->FileList};
  for (TWinControl* c : order) {
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(Focused(), c) << c->Name();
  }
  for (size_t i = order.size() - 1; i-- > 0;) {
    Display().KeyDown(VK_SHIFT);
    Key(VK_TAB);
    Display().KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(Focused(), order[i]) << order[i]->Name();
  }
}

// Alt and F10, pressed and released alone, show a key tip on every command of the ribbon; its
// letters run the command. The arrows walk the commands, Enter runs the one chosen, and Escape
// leaves the ribbon to the list that had the keyboard.
TEST_F(MainKeyboardTest, AltAndF10ReachEveryCommandOfTheRibbon) {
  TFormMain* f = FormMain;
  FRuns = CountRuns();
  const std::vector<std::string> commands = {"Add", "Delete", "Clear", "Effect", "Trim", "Crop", "Help", "About"};
  for (UINT menuKey : {UINT(VK_MENU), UINT(VK_F10)}) {
    SCOPED_TRACE(menuKey == VK_MENU ? "Alt" : "F10");
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      Click(f->FrameFileList->FileList, 40, 30);
      Pump();
      Key(menuKey);
      Pump();
      std::map<std::string, HWND> tips = ShownKeyTips();
      // the command's own tip, centred under its button (the groups' own tips begin with Z)
      auto* item = Find<TdxBarItem>(f, command);
      ASSERT_NE(item, nullptr);
      TdxBarItemLink* link = item->LinkByIndex(0);
      ASSERT_TRUE(link && link->Control() && link->BarControl());
      const TRect button = link->BarControl()->GetItemScreenRect(link->Control());
      std::string typed;
      for (const auto& [text, window] : tips) {
        RECT r{};
        GetWindowRect(window, &r);
        const int x = (r.left + r.right) / 2;
        if (x >= button.left && x < button.right && r.top >= button.top && text[0] != 'Z') typed = text;
      }
      ASSERT_FALSE(typed.empty()) << tips.size() << " key tips shown";
      const int before = FRuns[command];
      for (char c : typed) Key(UINT(c), std::string(1, char(std::tolower(c))));
      Pump();
      EXPECT_EQ(FRuns[command], before + 1);
      EXPECT_TRUE(ShownKeyTips().empty());
    }
  }
  // by the arrows: the first command is chosen, Right steps on, Enter runs it
  Click(f->FrameFileList->FileList, 40, 30);
  Pump();
  Key(VK_MENU);
  Pump();
  Key(VK_RIGHT);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(FRuns["Delete"], 3);
  Key(VK_MENU);
  Pump();
  Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(ShownKeyTips().empty());
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Focused(), f->FrameFileList->FileList);
}

// The arrows walk every command of the ribbon, group after group and round again (Up and Down
// have no other row to go to), and Enter runs the command reached, not one of the first group.
TEST_F(MainKeyboardTest, TheArrowsWalkEveryCommandOfTheRibbon) {
  FRuns = CountRuns();
  const std::vector<std::string> commands = {"Add", "Delete", "Clear", "Effect", "Trim", "Crop", "Help", "About"};
  const size_t n = commands.size();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nav, nullptr);
  const auto chosen = [&]() -> std::string {
    auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(nav->CurrentObject());
    return item && item->ItemControl() ? std::string(item->ItemControl()->Item()->Name()) : "none";
  };
  const auto press = [&](UINT AKey) {
    Key(AKey);
    Pump();
  };
  Click(FormMain->FrameFileList->FileList, 40, 30);
  Pump();
  press(VK_MENU);
  ASSERT_EQ(chosen(), "Add");
  for (size_t k = 1; k <= n; ++k) {
    press(VK_RIGHT);
    EXPECT_EQ(chosen(), commands[k % n]) << "Right " << k;
  }
  for (size_t k = 1; k <= n; ++k) {
    press(VK_LEFT);
    EXPECT_EQ(chosen(), commands[(n - k) % n]) << "Left " << k;
  }
  for (UINT key : {UINT(VK_DOWN), UINT(VK_UP)}) {
    press(key);
    EXPECT_EQ(chosen(), "Add") << key;
  }
  press(VK_LEFT);
  ASSERT_EQ(chosen(), "About");
  press(VK_RETURN);
  EXPECT_EQ(FRuns["About"], 1);
  EXPECT_EQ(FRuns["Delete"], 0);
  EXPECT_EQ(chosen(), "none");
}

// The open-file dialog's name field: its text, empty when no dialog is open.
String FileDialogName() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[64] = {}, text[256] = {};
    GetClassName(h, cls, sizeof cls);
    if (!IsWindowVisible(h) || std::string(cls) != "StdCtl.FileDialog") continue;
    GetWindowText(GetDlgItem(h, 103), text, sizeof text);
    return text;
  }
  return String();
}

// The key tips Alt shows lie apart, each command's over its own button and each group's below its
// buttons, however the window is sized.
TEST_F(MainKeyboardTest, TheRibbonsKeyTipsLieApart) {
  TFormMain* f = FormMain;
  for (int width : {f->Width(), 640, 1200}) {
    SCOPED_TRACE(width);
    f->SetWidth(width);
    Click(f->FrameFileList->FileList, 40, 30);
    Pump();
    Key(VK_MENU);
    Pump();
    const std::map<std::string, HWND> tips = ShownKeyTips();
    ASSERT_EQ(tips.size(), 8u + 3u);
    SaveSnap(f, "main_key_tips_" + std::to_string(width));
    std::vector<std::pair<std::string, RECT>> rects;
    for (const auto& [text, window] : tips) {
      RECT r{};
      GetWindowRect(window, &r);
      rects.emplace_back(text, r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        RECT both{};
        EXPECT_FALSE(IntersectRect(&both, &rects[i].second, &rects[j].second))
            << rects[i].first << " and " << rects[j].first;
      }
    const std::vector<std::string> commands = {"Add", "Delete", "Clear", "Effect", "Trim", "Crop", "Help", "About"};
    for (size_t i = 0; i < commands.size(); ++i) {
      TdxBarItemLink* link = Find<TdxBarItem>(f, commands[i])->LinkByIndex(0);
      const TRect button = link->BarControl()->GetItemScreenRect(link->Control());
      RECT r{};
      GetWindowRect(tips.at("Y" + std::to_string(i + 1)), &r);
      EXPECT_TRUE(r.left >= button.left && r.right <= button.right && r.top >= button.top && r.bottom <= button.bottom)
          << commands[i];
    }
    for (const char* group : {"ZF", "ZE", "ZH"}) {
      RECT r{};
      GetWindowRect(tips.at(group), &r);
      for (const std::string& command : commands) {
        TdxBarItemLink* link = Find<TdxBarItem>(f, command)->LinkByIndex(0);
        EXPECT_GE(r.top, link->BarControl()->GetItemScreenRect(link->Control()).bottom) << group << " " << command;
      }
    }
    Key(VK_ESCAPE);
    Pump();
    ASSERT_TRUE(ShownKeyTips().empty());
  }
}

// Alt or F10 and at once Enter run the command chosen, Add: its open-file dialog comes up with no
// key tip over it, takes the name typed into it with the arrows moving in the name, and the tips'
// letters run nothing of the ribbon behind it.
TEST_F(MainKeyboardTest, EnterRightAfterTheMenuKeyOpensAddsDialogWithoutTheKeyTips) {
  TFormMain* f = FormMain;
  std::map<std::string, int> runs;
  for (const char* name : {"Delete", "About"})
    Find<TdxBarItem>(f, name)->SetOnClick(TNotifyEvent([&runs, n = std::string(name)](TObject*) { ++runs[n]; }));
  for (UINT menuKey : {UINT(VK_MENU), UINT(VK_F10)}) {
    SCOPED_TRACE(menuKey == VK_MENU ? "Alt" : "F10");
    Click(f->FrameFileList->FileList, 40, 30);
    Pump();
    Key(menuKey);
    Pump();
    ASSERT_EQ(ShownKeyTips().count("Y2"), 1u);
    size_t tipsOverDialog = 0;
    String typed;
    TScenario& s = Display();
    s.WaitFor("the open-file dialog", [] { return FileDialogOpen(); });
    s.Do("type a name, going back in it", [&] {
      tipsOverDialog = ShownKeyTips().size();
      Press("y2");
      Key(VK_LEFT);
      Press("y8");
    });
    s.WaitFor("the name in its field", [&] { return (typed = FileDialogName()) == "yy82"; });
    s.Do("close the dialog", [&] { Key(VK_ESCAPE); });
    EXPECT_TRUE(s.Run([&] { Key(VK_RETURN); }));
    EXPECT_EQ(tipsOverDialog, 0u);
    EXPECT_EQ(typed, "yy82");
    EXPECT_EQ(runs["Delete"], 0);
    EXPECT_EQ(runs["About"], 0);
    EXPECT_TRUE(ShownKeyTips().empty());
  }
}

// The key tips are gone when a command runs, however it was started: Enter on the command chosen
// right after the menu key, its tip's letters, a click on it, or the program itself. The command
// finds none on the screen, and letters typed after it run nothing more.
TEST_F(MainKeyboardTest, TheKeyTipsAreGoneWhenTheirCommandRuns) {
  TFormMain* f = FormMain;
  FRuns = CountRuns();
  size_t tipsWhileRunning = 0;
  auto* add = Find<TdxBarItem>(f, "Add");
  add->SetOnClick(TNotifyEvent([&](TObject*) {
    ++FRuns["Add"];
    tipsWhileRunning = ShownKeyTips().size();
  }));
  struct Case {
    const char* Name;
    std::function<void()> Start;
  } cases[] = {
      {"Enter", [&] { Key(VK_RETURN); }},
      {"its tip", [&] { Press("y1"); }},
      {"a click", [&] { ClickBarButton(*this, f, "Add"); }},
      {"the program", [&] { add->Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Click(f->FrameFileList->FileList, 40, 30);
    Pump();
    Key(VK_MENU);
    Pump();
    ASSERT_EQ(ShownKeyTips().count("Y1"), 1u);
    tipsWhileRunning = 99;
    const int before = FRuns["Add"];
    c.Start();
    Pump();
    EXPECT_EQ(FRuns["Add"], before + 1);
    EXPECT_EQ(tipsWhileRunning, 0u);
    EXPECT_TRUE(ShownKeyTips().empty());
    Press("y2");
    Pump();
    EXPECT_EQ(FRuns["Delete"], 0);
  }
}

// While a message box holds the main window, the keys are the box's: the key tips shown before it
// came run nothing of the ribbon behind it, and Escape closes the box, not the tips.
TEST_F(MainKeyboardTest, WhileAMessageBoxIsUpTheKeyTipsTakeNoKeys) {
  TFormMain* f = FormMain;
  FRuns = CountRuns();
  Click(f->FrameFileList->FileList, 40, 30);
  Pump();
  Key(VK_MENU);
  Pump();
  ASSERT_EQ(ShownKeyTips().count("Y2"), 1u);
  TScenario& s = Display();
  s.WaitFor("the box", [&] { return FindBox("Note"); });
  s.Do("type a tip's letters and walk with the arrows", [&] {
    Press("y2");
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
  });
  s.WaitFor("the box gone by its Escape", [&] { return !FindBox("Note"); });
  EXPECT_TRUE(s.Run([&] { Application->MessageBox("Something happened.", "Note", MB_OK); }));
  for (const auto& [command, runs] : FRuns) EXPECT_EQ(runs, 0) << command;
}

// The profile box keeps its own keys: F4 and Alt with an arrow open and close its list, Enter takes
// the highlighted profile and Escape drops it; neither the ribbon nor the form takes them first.
TEST_F(MainKeyboardTest, TheProfileBoxOpensAndClosesItsListByItsOwnKeys) {
  TFormMain* f = FormMain;
  TcxComboBox* box = f->cbProfile;
  ASSERT_GT(box->Properties()->Items()->Count(), 2);
  struct Chord {
    UINT Key;
    bool Alt;
  };
  const auto press = [&](Chord c) {
    if (c.Alt) Display().KeyDown(VK_MENU);
    Key(c.Key);
    if (c.Alt) Display().KeyUp(VK_MENU);
    Pump();
  };
  const Chord f4{VK_F4, false}, altDown{VK_DOWN, true}, altUp{VK_UP, true};
  struct Case {
    Chord Open, Close;
    Byte Reason;
    int Step;  // how far the profile moves: the highlight taken or dropped
  };
  const Case cases[] = {
      {f4, f4, ccrToggle, 1},           {altDown, altUp, ccrToggle, 1}, {altUp, altDown, ccrToggle, 1},
      {f4, {VK_RETURN, false}, ccrAccept, 1}, {altDown, {VK_ESCAPE, false}, ccrCancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Open.Key << "/" << c.Close.Key);
    box->SetItemIndex(0);
    box->SetFocus();
    Pump();
    ASSERT_EQ(Focused(), box);
    press(c.Open);
    ASSERT_TRUE(box->IsPopupOpen());
    EXPECT_TRUE(ShownKeyTips().empty());
    Key(VK_DOWN);
    Pump();
    press(c.Close);
    EXPECT_FALSE(box->IsPopupOpen());
    EXPECT_EQ(box->LastCloseReason(), c.Reason);
    EXPECT_EQ(box->ItemIndex(), c.Step);
    EXPECT_EQ(Focused(), box);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(ShownKeyTips().empty());
  }
}

}  // namespace
