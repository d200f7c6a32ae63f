// Popup menus: built item by item, tracked by keys and the mouse, owner-drawn items measured and
// drawn by the owner, which hears of the menu before it shows.
#include "StdCtl.h"

#include <functional>
#include "platform/user/UserTestUtil.h"

namespace {

class PopupMenuTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    FOwner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, 0,
                    [this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
                      if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND) FSeen.push_back(msg);
                      if (msg == WM_MEASUREITEM) {
                        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
                        FSeen.push_back(msg);
                        m->itemWidth = 80;
                        m->itemHeight = 30;
                        r = TRUE;
                        return true;
                      }
                      if (msg == WM_DRAWITEM) {
                        FSeen.push_back(msg);
                        FDrawnData = reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemData;
                        r = TRUE;
                        return true;
                      }
                      return false;
                    });
    FMenu = CreatePopupMenu();
    Add(MFT_STRING, 10, "First");
    Add(MFT_STRING, 11, "Grayed", MFS_GRAYED);
    Add(MFT_SEPARATOR, 0, nullptr);
    Add(MFT_OWNERDRAW, 12, nullptr, 0, 77);
    Add(MFT_STRING, 13, "Last");
  }
  void TearDown() override {
    DestroyMenu(FMenu);
    TUserTest::TearDown();
  }
  void Add(UINT type, UINT id, const char* text, UINT state = 0, ULONG_PTR data = 0) {
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_DATA | (text ? MIIM_STRING : 0);
    mi.fType = type;
    mi.fState = state;
    mi.wID = id;
    mi.dwItemData = data;
    mi.dwTypeData = const_cast<char*>(text);
    InsertMenuItem(FMenu, static_cast<UINT>(GetMenuItemCount(FMenu)), TRUE, &mi);
  }
  int Track(UINT flags = TPM_RETURNCMD) { return TrackPopupMenu(FMenu, flags, 50, 50, 0, FOwner, nullptr); }
  HWND FOwner = nullptr;
  HMENU FMenu = nullptr;
  std::vector<UINT> FSeen;
  ULONG_PTR FDrawnData = 0;
};

TEST_F(PopupMenuTest, KeysChooseAndSkipWhatCannotBeChosen) {
  struct Case {
    std::vector<UINT> keys;
    int chosen;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, 10},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 12},  // past the grayed item and the separator
      {{VK_UP, VK_RETURN}, 13},
      {{VK_DOWN, VK_ESCAPE}, 0},
  };
  for (auto& c : cases) {
    for (UINT k : c.keys) FDisplay.Key(k);
    EXPECT_EQ(Track(), c.chosen);
    Pump();
  }
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetMenuItemCount(FMenu), 5);
  char text[16] = "";
  MENUITEMINFO mi{};
  mi.cbSize = sizeof mi;
  mi.dwTypeData = text;
  mi.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfo(FMenu, 13, FALSE, &mi));
  EXPECT_STREQ(text, "Last");
}

TEST_F(PopupMenuTest, TheOwnerPreparesMeasuresAndDrawsAndHearsTheCommand) {
  // a click outside leaves the menu
  FDisplay.Click(5, 600);
  EXPECT_EQ(Track(), 0);
  ASSERT_GE(FSeen.size(), 2u);
  EXPECT_EQ(FSeen[0], static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(FSeen[1], static_cast<UINT>(WM_MEASUREITEM));
  EXPECT_NE(std::find(FSeen.begin(), FSeen.end(), static_cast<UINT>(WM_DRAWITEM)), FSeen.end());
  EXPECT_EQ(FDrawnData, 77u);
  // without TPM_RETURNCMD the choice comes as a command; a click on the first item chooses it
  FSeen.clear();
  FDisplay.MoveMouse(60, 56);
  FDisplay.Click(60, 56);
  EXPECT_TRUE(Track(0));
  Pump();
  EXPECT_EQ(FSeen.back(), static_cast<UINT>(WM_COMMAND));
}

TEST_F(PopupMenuTest, TheDefaultItemIsDrawnInBold) {
  DestroyMenu(FMenu);
  FMenu = CreatePopupMenu();
  Add(MFT_STRING, 10, "Move Here", MFS_DEFAULT);
  Add(MFT_STRING, 11, "Move Here");
  // counts the text pixels of each item while the menu is up, once it reads its first key
  std::vector<int> ink(2, 0);
  bool counted = false;
  UINT menuType = WDT_AUTO;
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, std::function<LRESULT(int, WPARAM, LPARAM)>([&](int, WPARAM, LPARAM lp) -> LRESULT {
    if (counted || reinterpret_cast<MSG*>(lp)->message != WM_KEYDOWN) return 0;
    counted = true;
    HWND menu = FindWindow("StdCtlPopupMenu", nullptr);
    menuType = GetWindowDesktopType(menu);
    RECT r{};
    GetWindowRect(menu, &r);
    // dark pixels inside the frame (the text is smoothed, so darkness rather than one colour)
    for (int item = 0; item < 2; ++item)
      for (int y = 0; y < 20; ++y)
        for (int x = r.left + 4; x < r.right - 4; ++x) {
          uint32_t p = FDisplay.ScreenPixel(x, r.top + 3 + item * 20 + y);
          ink[static_cast<size_t>(item)] += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
        }
    return 0;
  }), GetCurrentThreadId());
  FDisplay.Key(VK_ESCAPE);
  EXPECT_EQ(Track(), 0);
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(counted);
  EXPECT_EQ(menuType, WDT_POPUPMENU);
  EXPECT_GT(ink[1], 20);
  EXPECT_GT(ink[0], ink[1] + ink[1] / 5);  // the same words, heavier
}

}  // namespace
