// The drop-down list combo box: lines, selection by keys and by the open list, messages.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <string>

namespace {

class ComboBoxTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
                       if (msg == WM_COMMAND) FCodes.push_back(HIWORD(wp));
                       if (msg == WM_MOUSEWHEEL) ++FWheels;
                       return false;
                     });
    FCombo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 20, 150,
                            21, FParent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
    for (const char* s : {"Full screen", "Keep original", "16:9", "4:3"})
      SendMessage(FCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(FCombo, CB_SETCURSEL, 0, 0);
    SetFocus(FCombo);
    Pump();
    FCodes.clear();
  }
  int Count(WORD code) const { return static_cast<int>(std::count(FCodes.begin(), FCodes.end(), code)); }
  static std::string Text(HWND h) {
    char buf[64] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  HWND FParent = nullptr, FCombo = nullptr;
  std::vector<WORD> FCodes;
  int FWheels = 0;
};

TEST_F(ComboBoxTest, KeysAndMessagesChooseLines) {
  EXPECT_EQ(SendMessage(FCombo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Text(FCombo), "Full screen");
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(FCombo), "16:9");
  EXPECT_EQ(Count(CBN_SELCHANGE), 2);
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_DOWN);  // stays on the last line, no change
  Pump();
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Count(CBN_SELCHANGE), 3);
  SendMessage(FCombo, CB_SETCURSEL, 1, 0);  // in code: no notification
  EXPECT_EQ(Count(CBN_SELCHANGE), 3);
  EXPECT_EQ(SendMessage(FCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("4:3")), 3);
  EXPECT_EQ(SendMessage(FCombo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboBoxTest, TheOpenListChoosesByMouseAndClosesOutside) {
  POINT face{10, 10};
  ClientToScreen(FCombo, &face);
  FDisplay.Click(face.x, face.y);
  Pump();
  ASSERT_TRUE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Count(CBN_DROPDOWN), 1);
  // the third line of the list below the face
  RECT wr{};
  GetWindowRect(FCombo, &wr);
  HWND list = nullptr;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h) && h != FParent) list = h;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetWindowDesktopType(list), WDT_COMBO);
  RECT r2{};
  SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
  POINT p{r2.left + 5, (r2.top + r2.bottom) / 2};
  ClientToScreen(list, &p);
  AdvanceClock(1000);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Count(CBN_SELCHANGE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // opened by keys, left by a press elsewhere: nothing changes
  FDisplay.Key(VK_F1 + 3);
  FDisplay.Key(VK_DOWN);
  Pump();
  AdvanceClock(1000);
  FDisplay.Click(wr.left + 300, wr.top + 150);
  Pump();
  EXPECT_FALSE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), 2);
  // Enter in the open list takes the line
  FDisplay.Key(VK_F1 + 3);
  FDisplay.Key(VK_UP);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), 1);
}

// The open list shows eight lines before it scrolls, or as many as it was told; never more lines
// than there are.
TEST_F(ComboBoxTest, TheOpenListShowsAsManyLinesAsItIsAllowed) {
  for (int i = 0; i < 16; ++i)
    SendMessage(FCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Line " + std::to_string(i)).c_str()));
  EXPECT_EQ(SendMessage(FCombo, CB_GETMINVISIBLE, 0, 0), 8);
  EXPECT_FALSE(SendMessage(FCombo, CB_SETMINVISIBLE, 0, 0));
  struct Case {
    int allowed, shown;
  } cases[] = {{8, 8}, {100, 20}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    EXPECT_TRUE(SendMessage(FCombo, CB_SETMINVISIBLE, static_cast<WPARAM>(c.allowed), 0));
    EXPECT_EQ(SendMessage(FCombo, CB_GETMINVISIBLE, 0, 0), c.allowed);
    SendMessage(FCombo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = nullptr;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (IsWindowVisible(h) && h != FParent) list = h;
    ASSERT_NE(list, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    const int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    EXPECT_EQ((client.bottom - client.top) / row, c.shown);
    SendMessage(FCombo, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
  }
}

// The open list lies below the face, or above it where the work area of the face's monitor ends
// first: a second, shorter monitor keeps it above where the first would have room below.
TEST_F(ComboBoxTest, TheOpenListStaysOnTheWorkAreaOfTheFacesMonitor) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 600}, RECT{1024, 0, 2048, 560});
  struct TCase {
    const char* Name;
    POINT Face;  // where the face's top-left corner goes on the screen
    bool Above;
  } cases[] = {
      {"room below on the second", {1300, 300}, false},
      {"at the foot of the second", {1300, 520}, true},
      {"as high on the first", {300, 520}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RECT face{};
    GetWindowRect(FCombo, &face);
    RECT parent{};
    GetWindowRect(FParent, &parent);
    SetWindowPos(FParent, nullptr, parent.left + c.Face.x - face.left, parent.top + c.Face.y - face.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(FCombo, &face);
    ASSERT_EQ(face.left, c.Face.x);
    SendMessage(FCombo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = nullptr;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (IsWindowVisible(h) && h != FParent) list = h;
    ASSERT_NE(list, nullptr);
    RECT r{};
    GetWindowRect(list, &r);
    EXPECT_EQ(r.left, face.left);
    if (c.Above)
      EXPECT_EQ(r.bottom, face.top);
    else
      EXPECT_EQ(r.top, face.bottom);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(&face, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_LE(r.bottom, mi.rcWork.bottom);
    SendMessage(FCombo, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
  }
}

// The wheel turned over the open list scrolls it, three lines a notch, and chooses nothing; the
// list stays open. A closed box leaves the wheel to its parent.
TEST_F(ComboBoxTest, TheWheelScrollsTheOpenList) {
  for (int i = 0; i < 16; ++i)
    SendMessage(FCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Line " + std::to_string(i)).c_str()));
  FDisplay.Key(VK_F1 + 3);
  Pump();
  ASSERT_TRUE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = nullptr;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h) && h != FParent) list = h;
  ASSERT_NE(list, nullptr);
  RECT lr{};
  GetWindowRect(list, &lr);
  FDisplay.MoveMouse(lr.left + 10, lr.top + 10);
  Pump();
  const LRESULT chosen = SendMessage(FCombo, CB_GETCURSEL, 0, 0);
  struct Step {
    int Delta, Top;
  } steps[] = {{-120, 3}, {-240, 9}, {-120, 12}, {-120, 12}, {120, 9}, {360, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Delta);
    FDisplay.Wheel(s.Delta);
    Pump();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.Top);
    EXPECT_TRUE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), chosen);
  }
  EXPECT_EQ(FWheels, 0);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(SendMessage(FCombo, CB_GETDROPPEDSTATE, 0, 0));
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(FWheels, 1);
  EXPECT_EQ(SendMessage(FCombo, CB_GETCURSEL, 0, 0), chosen);
}

}  // namespace
