// The message box answered by the keyboard: typed ahead, read by the box's own modal loop.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

namespace {

class MessageBoxTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    FOwner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    SetActiveWindow(FOwner);
  }
  // Keys typed before the box opens reach it once it has the focus.
  void TypeAhead(std::initializer_list<UINT> keys) {
    for (UINT k : keys) FDisplay.Key(k);
  }
  HWND FOwner = nullptr;
};

TEST_F(MessageBoxTest, KeysAnswerTheBox) {
  struct Case {
    UINT Type;
    std::vector<UINT> Keys;
    int Want;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, {VK_RETURN}, IDOK},
      {MB_OK | MB_ICONERROR, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {VK_ESCAPE, 'N'}, IDNO},  // no cancel button: Escape does nothing
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING, {VK_RIGHT, VK_RIGHT, VK_SPACE}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {'R'}, IDRETRY},
  };
  for (auto& c : cases) {
    for (UINT k : c.Keys) FDisplay.Key(k);
    int beeps = FDisplay.Beeps();
    int r = MessageBox(FOwner, "The file could not be written.", "Error", c.Type);
    EXPECT_EQ(r, c.Want) << std::hex << c.Type;
    EXPECT_GT(FDisplay.Beeps(), beeps);
    // the owner is back and usable, and the box is gone
    EXPECT_TRUE(IsWindowEnabled(FOwner));
    EXPECT_EQ(FindWindow("StdCtl.MessageBox", nullptr), nullptr);
  }
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxRuns) {
  bool ownerEnabled = true;
  HWND seenBox = nullptr;
  std::string seenText, ownerText = "unread";
  // a timer looks while the box waits, then answers it with a click on its button
  SetTimer(FOwner, 1, 10, nullptr);
  Handlers()[FOwner] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg != WM_TIMER) return false;
    KillTimer(FOwner, 1);
    ownerEnabled = IsWindowEnabled(FOwner);
    seenBox = FindWindow("StdCtl.MessageBox", "Question");
    seenText = MessageBoxText(seenBox);
    ownerText = MessageBoxText(FOwner);
    HWND yes = GetDlgItem(seenBox, IDYES);
    RECT r{};
    GetWindowRect(yes, &r);
    FDisplay.Click(r.left + 5, r.top + 5);
    return true;
  };
  AdvanceClock(20);
  int r = MessageBox(FOwner, "Overwrite?", "Question", MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(r, IDYES);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_NE(seenBox, nullptr);
  EXPECT_EQ(seenText, "Overwrite?");
  EXPECT_EQ(ownerText, "") << "only a message box answers its text";
  EXPECT_TRUE(IsWindowEnabled(FOwner));
}

// The box is shown only after its owner is disabled, so the desktop sees it modal from the first
// moment it maps the window.
TEST_F(MessageBoxTest, TheBoxShowsOnlyOnceItsOwnerIsDisabled) {
  std::vector<bool> ownerEnabledAtShow;
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        char cls[64] = {};
        if (code >= 0 && m->message == WM_SHOWWINDOW && m->wParam && GetClassName(m->hwnd, cls, sizeof cls) &&
            std::string(cls) == "StdCtl.MessageBox")
          ownerEnabledAtShow.push_back(IsWindowEnabled(FOwner) != FALSE);
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      0);
  FDisplay.Key(VK_RETURN);
  EXPECT_EQ(MessageBox(FOwner, "Saved.", "Information", MB_OK), IDOK);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(ownerEnabledAtShow, std::vector<bool>{false});
  EXPECT_TRUE(IsWindowEnabled(FOwner));
}

// The box losing the activation to the desktop and getting it back: the button that had the focus
// has it again, so Enter presses that button and not the default one.
TEST_F(MessageBoxTest, TheFocusedButtonKeepsTheFocusWhenTheBoxIsActivatedAgain) {
  HWND focused = nullptr, no = nullptr;
  SetTimer(FOwner, 1, 10, nullptr);
  Handlers()[FOwner] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg != WM_TIMER) return false;
    KillTimer(FOwner, 1);
    HWND box = FindWindow("StdCtl.MessageBox", "Question");
    no = GetDlgItem(box, IDNO);
    NotifyNativeActivate(nullptr, false);
    NotifyNativeActivate(box, true);
    focused = GetFocus();
    FDisplay.Key(VK_RETURN);
    return true;
  };
  TypeAhead({VK_TAB});
  AdvanceClock(20);
  int r = MessageBox(FOwner, "Overwrite?", "Question", MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(focused, no);
  EXPECT_EQ(r, IDNO);
}

// The box comes up where the user looks: over its owner, or, while the owner is minimized and
// shows no place of its own, in the middle of the work area of the screen the owner stands on.
// A long word (a file name of 250 bytes) wraps like a sentence: the box keeps the width it has
// for a sentence that fills its lines, and grows in height instead.
TEST_F(MessageBoxTest, ALongWordWrapsInsteadOfWideningTheBox) {
  const std::string name(250, 'x');
  std::string words;
  while (words.size() < name.size()) words += "x ";
  struct Case {
    const char* Name;
    std::string Text;
    RECT Box;
  } cases[] = {
      {"a sentence", "Are you sure you want to replace the exiting file '" + words + ".avi'?", {}},
      {"a long name", "Are you sure you want to replace the exiting file '" + name + ".avi'?", {}},
  };
  for (Case& c : cases) {
    SetTimer(FOwner, 1, 10, nullptr);
    Handlers()[FOwner] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg != WM_TIMER) return false;
      KillTimer(FOwner, 1);
      GetWindowRect(FindWindow("StdCtl.MessageBox", "Information"), &c.Box);
      FDisplay.Key(VK_RETURN);
      return true;
    };
    AdvanceClock(20);
    EXPECT_EQ(MessageBox(FOwner, c.Text.c_str(), "Information", MB_OKCANCEL | MB_ICONINFORMATION), IDOK) << c.Name;
  }
  const int sentence = cases[0].Box.right - cases[0].Box.left, wide = cases[1].Box.right - cases[1].Box.left;
  EXPECT_GT(sentence, 200);
  // lines of short words fill the line to within a word
  EXPECT_NEAR(wide, sentence, 12);
  EXPECT_GE(cases[1].Box.bottom - cases[1].Box.top, cases[0].Box.bottom - cases[0].Box.top)
      << "the name on as many lines";
}

TEST_F(MessageBoxTest, TheBoxIsCentredOverItsOwnerOrItsScreenWhileTheOwnerIsMinimized) {
  const RECT first{0, 0, 1024, 768}, firstWork{0, 0, 1024, 740};
  const RECT second{1024, 0, 2304, 1024}, secondWork{1024, 30, 2304, 1024};
  FDisplay.SetScreen(first, firstWork);
  FDisplay.AddScreen(second, secondWork);
  struct Case {
    const char* Name;
    int Left, Top;  // the owner's place
    bool Minimized;
    RECT Over;      // what the box is centred on
  } cases[] = {
      {"shown on the first screen", 100, 100, false, RECT{100, 100, 500, 400}},
      {"minimized on the first screen", 100, 100, true, firstWork},
      {"minimized on the second screen", 1300, 200, true, secondWork},
  };
  for (const Case& c : cases) {
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.Left, c.Top, 400, 300);
    if (c.Minimized) ShowWindow(owner, SW_MINIMIZE);
    ASSERT_EQ(IsIconic(owner) != FALSE, c.Minimized) << c.Name;
    RECT box{};
    bool seen = false;
    // the box's place when it is shown, and Enter answers it
    SetTimer(owner, 1, 10, nullptr);
    Handlers()[owner] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg != WM_TIMER) return false;
      KillTimer(owner, 1);
      HWND b = FindWindow("StdCtl.MessageBox", "Information");
      seen = b && GetWindowRect(b, &box);
      FDisplay.Key(VK_RETURN);
      return true;
    };
    AdvanceClock(20);
    EXPECT_EQ(MessageBox(owner, "Are you sure you want to replace the file?", "Information",
                         MB_OKCANCEL | MB_ICONINFORMATION),
              IDOK)
        << c.Name;
    ASSERT_TRUE(seen) << c.Name;
    EXPECT_NEAR(box.left + box.right, c.Over.left + c.Over.right, 1) << c.Name;
    EXPECT_NEAR(box.top + box.bottom, c.Over.top + c.Over.bottom, 1) << c.Name;
    DestroyWindow(owner);
  }
  FDisplay.RemoveMoreScreens();
}

}  // namespace
