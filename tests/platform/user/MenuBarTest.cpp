// The menu bar of a top-level window: its band in the frame, its drawing and hit code, and the
// mouse and keys that open its sub-menus and choose their items.
#include "UserTestUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UINT kOpen = 101, kSave = 102, kExit = 103, kUndo = 201, kCut = 202, kHelp = 301;

class MenuBar : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    FBar = CreateMenu();
    FFile = CreatePopupMenu();
    AppendMenu(FFile, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenu(FFile, MF_STRING, kSave, "&Save");
    AppendMenu(FFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(FFile, MF_STRING, kExit, "E&xit");
    FEdit = CreatePopupMenu();
    AppendMenu(FEdit, MF_STRING, kUndo, "&Undo");
    AppendMenu(FEdit, MF_STRING, kCut, "Cu&t");
    AppendMenu(FBar, MF_POPUP, reinterpret_cast<UINT_PTR>(FFile), "&File");
    AppendMenu(FBar, MF_POPUP, reinterpret_cast<UINT_PTR>(FEdit), "&Edit");
    AppendMenu(FBar, MF_STRING, kHelp, "&Help");
    FWindow = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 320, 200, nullptr, 0,
                     [this](HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
                       if (msg == WM_INITMENU || msg == WM_INITMENUPOPUP || msg == WM_MENUSELECT || msg == WM_COMMAND)
                         FSeen.push_back({h, msg, wp, lp});
                       // the bar as it looks while a sub-menu opens: its item is lit
                       if (msg == WM_INITMENUPOPUP) FLitWhenOpened.push_back(Lit(HIWORD(lp) ? 0 : LOWORD(lp)));
                       return false;
                     },
                     "Menu bar");
    SetActiveWindow(FWindow);
    SetFocus(FWindow);
  }

  // The bar item's screen rectangle.
  RECT Item(int i) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(FWindow, FBar, static_cast<UINT>(i), &r));
    return r;
  }
  // Whether the bar item shows lit (the highlight colour in its padding).
  bool Lit(int i) const {
    RECT r{};
    if (!GetMenuItemRect(FWindow, FBar, static_cast<UINT>(i), &r)) return false;
    return FDisplay.ScreenPixel(r.left + 2, r.top + 3) == (GetSysColorRGB(COLOR_HIGHLIGHT));
  }
  static uint32_t GetSysColorRGB(int index) {
    COLORREF c = GetSysColor(index);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  // A point on the n-th item of the sub-menu that opens under bar item `i`.
  POINT PopupItem(int i, int n) const {
    RECT r = Item(i);
    return POINT{r.left + 30, r.bottom + 3 + 20 * n + 10};
  }
  std::vector<UINT> Msgs(UINT msg) const {
    std::vector<UINT> out;
    for (auto& r : FSeen)
      if (r.Msg == msg) out.push_back(msg);
    return out;
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> out;
    for (auto& r : FSeen)
      if (r.Msg == WM_COMMAND) out.push_back(r.WParam);
    return out;
  }
  std::vector<HMENU> Opened() const {
    std::vector<HMENU> out;
    for (auto& r : FSeen)
      if (r.Msg == WM_INITMENUPOPUP) out.push_back(reinterpret_cast<HMENU>(r.WParam));
    return out;
  }
  // The menu was left: the last WM_MENUSELECT says so and nothing keeps the pointer.
  void ExpectLeft() const {
    auto last = std::find_if(FSeen.rbegin(), FSeen.rend(), [](const TRecord& r) { return r.Msg == WM_MENUSELECT; });
    ASSERT_NE(last, FSeen.rend());
    EXPECT_EQ(HIWORD(last->WParam), 0xFFFF);
    EXPECT_EQ(last->LParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Lit(0));
    EXPECT_FALSE(Lit(1));
  }
  void Start() {
    Pump();
    FSeen.clear();
    FLitWhenOpened.clear();
  }

  HMENU FBar = nullptr, FFile = nullptr, FEdit = nullptr;
  HWND FWindow = nullptr;
  std::vector<TRecord> FSeen;
  std::vector<bool> FLitWhenOpened;
};

TEST_F(MenuBar, TakesABandOfTheFrameThatHitTestsAsMenuAndDrawsItsItems) {
  RECT withBar{};
  GetClientRect(FWindow, &withBar);
  POINT origin{0, 0};
  ClientToScreen(FWindow, &origin);
  EXPECT_EQ(GetMenu(FWindow), nullptr);
  ASSERT_TRUE(SetMenu(FWindow, FBar));
  EXPECT_EQ(GetMenu(FWindow), FBar);
  Pump();
  RECT client{};
  GetClientRect(FWindow, &client);
  POINT now{0, 0};
  ClientToScreen(FWindow, &now);
  // the band sits between the caption and the client area, the menu's height
  EXPECT_EQ(now.y - origin.y, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(withBar.bottom - client.bottom, GetSystemMetrics(SM_CYMENU));
  RECT file = Item(0), edit = Item(1);
  EXPECT_EQ(file.bottom, now.y);
  EXPECT_EQ(file.bottom - file.top, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(edit.left, file.right);
  EXPECT_GT(file.right - file.left, 20);
  for (int x : {file.left + 1, edit.right - 2, static_cast<int>(now.x + client.right - 2)})
    EXPECT_EQ(SendMessage(FWindow, WM_NCHITTEST, 0, MAKELPARAM(x, file.top + 5)), HTMENU) << x;
  EXPECT_EQ(SendMessage(FWindow, WM_NCHITTEST, 0, MAKELPARAM(edit.right + 20, file.top - 3)), HTCAPTION);
  // the window's border widths are its frame's, the caption and the bar aside
  WINDOWINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetWindowInfo(FWindow, &info));
  EXPECT_EQ(info.cxWindowBorders, static_cast<UINT>(GetSystemMetrics(SM_CXFRAME)));
  EXPECT_EQ(info.cyWindowBorders, static_cast<UINT>(GetSystemMetrics(SM_CYFRAME)));
  // the band is the menu colour with the items' text on it, not lit
  int text = 0;
  for (int y = file.top; y < file.bottom; ++y)
    for (int x = file.left; x < file.right; ++x)
      if (FDisplay.ScreenPixel(x, y) == GetSysColorRGB(COLOR_MENUTEXT)) ++text;
  EXPECT_GT(text, 10);
  EXPECT_EQ(FDisplay.ScreenPixel(file.left + 2, file.top + 3), GetSysColorRGB(COLOR_MENU));
  EXPECT_EQ(FDisplay.ScreenPixel(now.x + client.right - 3, file.top + 3), GetSysColorRGB(COLOR_MENU));

  // child windows have no bar: their menu argument is their id
  HWND child = CreateWindowEx(0, "TestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, FWindow,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
  EXPECT_EQ(GetMenu(child), nullptr);
  EXPECT_FALSE(SetMenu(child, FBar));
  EXPECT_EQ(GetDlgCtrlID(child), 7);

  // taken off, the client area gets the band back
  ASSERT_TRUE(SetMenu(FWindow, nullptr));
  GetClientRect(FWindow, &client);
  EXPECT_EQ(client.bottom, withBar.bottom);
  EXPECT_EQ(SendMessage(FWindow, WM_NCHITTEST, 0, MAKELPARAM(file.left + 5, file.top + 5)), HTCLIENT);
  DestroyMenu(FBar);
}

TEST_F(MenuBar, TheMouseOpensEachItemMovesBetweenThemAndChooses) {
  SetMenu(FWindow, FBar);
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400, 200, 100);
  SetActiveWindow(other);
  Start();
  RECT file = Item(0), edit = Item(1);
  POINT cut = PopupItem(1, 1);
  // press on File, slide to Edit, click Cut (a key between the moves keeps them apart: moves in a
  // row are read as the last one)
  FDisplay.MoveMouse(file.left + 5, file.top + 5);
  FDisplay.Click(file.left + 5, file.top + 5);
  FDisplay.MoveMouse(file.left + 8, file.top + 6);
  FDisplay.Key(VK_SHIFT);
  FDisplay.MoveMouse(edit.left + 5, edit.top + 5);
  FDisplay.Key(VK_SHIFT);
  FDisplay.MoveMouse(cut.x, cut.y);
  FDisplay.Click(cut.x, cut.y);
  Pump();
  ASSERT_FALSE(FSeen.empty());
  EXPECT_EQ(FSeen.front().Msg, static_cast<UINT>(WM_INITMENU));
  EXPECT_EQ(FSeen.front().WParam, reinterpret_cast<WPARAM>(FBar));
  EXPECT_EQ(Opened(), (std::vector<HMENU>{FFile, FEdit}));
  EXPECT_EQ(FLitWhenOpened, (std::vector<bool>{true, true}));
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{kCut}));
  // the pointer's selections say the mouse made them; Cut was selected before it was chosen
  bool mouseSelect = false, cutSelected = false;
  for (auto& r : FSeen)
    if (r.Msg == WM_MENUSELECT && HIWORD(r.WParam) != 0xFFFF) {
      mouseSelect |= (HIWORD(r.WParam) & MF_MOUSESELECT) != 0;
      cutSelected |= LOWORD(r.WParam) == kCut && reinterpret_cast<HMENU>(r.LParam) == FEdit;
    }
  EXPECT_TRUE(mouseSelect);
  EXPECT_TRUE(cutSelected);
  EXPECT_EQ(GetActiveWindow(), FWindow);  // a click on its bar brings the window forward
  ExpectLeft();

  struct Case {
    const char* name;
    std::vector<WPARAM> commands;
    size_t opened;
  };
  const Case cases[] = {{"a second click on the open item closes it", {}, 1},
                        {"a click outside closes all", {}, 1},
                        {"an item without a sub-menu is a command", {kHelp}, 0},
                        {"Escape closes the sub-menu, the next one the bar", {}, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    std::string n = c.name;
    RECT help = Item(2);
    if (n.rfind("an item", 0) == 0) {
      FDisplay.Click(help.left + 4, help.top + 4);
    } else {
      FDisplay.Click(file.left + 5, file.top + 5);
      if (n.rfind("a second", 0) == 0) FDisplay.Click(file.left + 6, file.top + 5);
      if (n.rfind("a click outside", 0) == 0) FDisplay.Click(file.left + 200, file.top + 100);
      if (n.rfind("Escape", 0) == 0) {
        FDisplay.Key(VK_ESCAPE);
        FDisplay.Key(VK_ESCAPE);
      }
    }
    Pump();
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(Opened().size(), c.opened);
    ExpectLeft();
  }
}

TEST_F(MenuBar, AltF10AndTheLettersWorkItFromTheKeyboard) {
  SetMenu(FWindow, FBar);
  auto altAlone = [this] {
    FDisplay.KeyDown(VK_MENU);
    FDisplay.KeyUp(VK_MENU);
  };
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::vector<WPARAM> commands;
    std::vector<HMENU> opened;
  };
  const Case cases[] = {
      {"Alt alone, Down opens the first, Enter its first item",
       [&] {
         altAlone();
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_RETURN);
       },
       {kOpen}, {FFile}},
      {"F10, Right, Down, Down, Enter",
       [&] {
         FDisplay.Key(VK_F10);
         FDisplay.Key(VK_RIGHT);
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_RETURN);
       },
       {kCut}, {FEdit}},
      {"Alt+E then T", [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key('E', "e");
         FDisplay.KeyUp(VK_MENU);
         FDisplay.Key('T', "t");
       },
       {kCut}, {FEdit}},
      {"an open sub-menu's arrows move across the bar, wrapping", [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key('F', "f");
         FDisplay.KeyUp(VK_MENU);
         FDisplay.Key(VK_LEFT);  // to Help, a command: nothing opens
         FDisplay.Key(VK_RIGHT);  // to File again
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_RETURN);
       },
       {kSave}, {FFile, FFile}},
      {"bar letters while it is lit", [&] {
         altAlone();
         FDisplay.Key('H', "h");
       },
       {kHelp}, {}},
      {"Escape twice leaves with nothing done", [&] {
         altAlone();
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_ESCAPE);
         FDisplay.Key(VK_ESCAPE);
         FDisplay.Key(VK_RETURN);  // the window's own key again
       },
       {}, {FFile}},
      {"Alt again leaves the bar", [&] {
         altAlone();
         altAlone();
         FDisplay.Key(VK_DOWN);
       },
       {}, {}},
      {"Alt with another key is no menu key", [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key(VK_SHIFT);
         FDisplay.KeyUp(VK_MENU);
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_RETURN);
       },
       {}, {}},
      {"Alt and a letter no item has", [&] {
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key('Q', "q");
         FDisplay.KeyUp(VK_MENU);
         FDisplay.Key(VK_DOWN);
         FDisplay.Key(VK_RETURN);
       },
       {}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    c.keys();
    Pump();
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(Opened(), c.opened);
    bool entered = !Msgs(WM_INITMENU).empty();
    EXPECT_EQ(entered, !c.commands.empty() || !c.opened.empty() || std::string(c.name).rfind("Alt again", 0) == 0);
    if (entered) {
      ExpectLeft();
    }
    for (bool lit : FLitWhenOpened) EXPECT_TRUE(lit);
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  }
}

TEST_F(MenuBar, IsFreedWithItsWindowButNotOnceTakenOff) {
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  HMENU kept = CreateMenu();
  AppendMenu(kept, MF_STRING, 1, "&One");
  SetMenu(other, kept);
  SetMenu(other, nullptr);
  DestroyWindow(other);
  // still a menu: it can be given to another window
  EXPECT_EQ(GetMenuItemCount(kept), 1);
  EXPECT_TRUE(SetMenu(FWindow, kept));
  EXPECT_EQ(GetMenu(FWindow), kept);
  DestroyMenu(FBar);
  // a window made with a menu shows it
  HMENU given = CreateMenu();
  AppendMenu(given, MF_STRING, 1, "&Go");
  HWND made = CreateWindowEx(0, "TestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr, given,
                             nullptr, nullptr);
  EXPECT_EQ(GetMenu(made), given);
  RECT r{};
  EXPECT_TRUE(GetMenuItemRect(made, given, 0, &r));
  EXPECT_EQ(SendMessage(made, WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.top + 3)), HTMENU);
}

}  // namespace
