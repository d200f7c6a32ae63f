// The context menu of file-system items: its commands, "Open" through a recording opener, "Copy"
// to the clipboard, and "Move to Trash" into a scratch trash, asked first.
#include "ShellFixture.h"
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <cstring>
#include <filesystem>

namespace {

class ShellContextMenuTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FWnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
    // The lambda records the path and answers true, so opening counts as done without a real
    // program. It captures this, so TearDown has to unset it before the fixture goes away.
    SetShellOpener([this](const std::string& p) {
      FOpened.push_back(p);
      return true;
    });
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    TUserTest::TearDown();
  }
  // The menu of items of one folder, or null.
  IContextMenu* MenuOf(const std::string& folder, const std::vector<std::string>& names) {
    // Each folder parses names of its own children: the desktop turns the full path into an id to
    // bind to, then the bound folder parses the bare file names. The menu comes back with a
    // reference the caller must release.
    IShellFolder* d = nullptr;
    SHGetDesktopFolder(&d);
    PITEMID_CHILD f = nullptr;
    d->ParseDisplayName(nullptr, nullptr, folder.c_str(), nullptr, &f, nullptr);
    IShellFolder* sf = nullptr;
    d->BindToObject(f, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&sf));
    CoTaskMemFree(f);
    d->_Release();
    std::vector<PITEMID_CHILD> items;
    for (auto& n : names) {
      PITEMID_CHILD c = nullptr;
      sf->ParseDisplayName(nullptr, nullptr, n.c_str(), nullptr, &c, nullptr);
      items.push_back(c);
    }
    IContextMenu* m = nullptr;
    sf->GetUIObjectOf(FWnd, static_cast<UINT>(items.size()), const_cast<PCUITEMID_CHILD_ARRAY>(items.data()),
                      IID_IContextMenu, nullptr, reinterpret_cast<void**>(&m));
    // The ids are freed before the menu is used, so the menu may not lean on the caller's lists.
    for (auto c : items) CoTaskMemFree(c);
    sf->_Release();
    return m;
  }
  HRESULT Invoke(IContextMenu* m, UINT verb) {
    CMINVOKECOMMANDINFO ci{};
    ci.cbSize = sizeof ci;
    ci.hwnd = FWnd;
    // A command is named by its offset from the first menu id, passed as a number in the pointer
    // field. With ids starting at 1, Open#1 is verb 0, Copy#2 verb 1 and Move to Trash#3 verb 2.
    ci.lpVerb = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(verb));
    return m->InvokeCommand(&ci);
  }
  HWND FWnd = nullptr;
  std::vector<std::string> FOpened;
  TShellHome FHome;
};

TEST_F(ShellContextMenuTest, CommandsOfFileSystemItemsOnly) {
  TShellHome::Write(FHome.Home + "/a.txt", "");
  IContextMenu* m = MenuOf(FHome.Home, {"a.txt"});
  ASSERT_NE(m, nullptr);
  HMENU menu = CreatePopupMenu();
  // The HRESULT carries a count rather than plain S_OK: the menu has four entries, but the
  // separator uses up no id.
  HRESULT hr = m->QueryContextMenu(menu, 0, 1, 0x7FFF, CMF_NORMAL);
  EXPECT_EQ(hr, 3);  // three commands used
  std::vector<std::string> captions;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[32] = "";
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mi);
    captions.push_back((mi.fType & MFT_SEPARATOR) ? "-" : std::string(text) + "#" + std::to_string(mi.wID));
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Open#1", "Copy#2", "-", "Move to Trash#3"}));
  DestroyMenu(menu);
  m->_Release();
  // Computer is no file-system item: no menu
  IShellFolder* d = nullptr;
  SHGetDesktopFolder(&d);
  PITEMID_CHILD computer = nullptr;
  SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &computer);
  LPCITEMIDLIST one = computer;
  IContextMenu* none = nullptr;
  EXPECT_EQ(d->GetUIObjectOf(FWnd, 1, &one, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  CoTaskMemFree(computer);
  d->_Release();
}

TEST_F(ShellContextMenuTest, OpenAndCopy) {
  TShellHome::Write(FHome.Home + "/a.txt", "");
  TShellHome::Write(FHome.Home + "/b b.mp4", "");
  IContextMenu* m = MenuOf(FHome.Home, {"a.txt", "b b.mp4"});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Invoke(m, 0), S_OK);
  EXPECT_EQ(FOpened, (std::vector<std::string>{FHome.Home + "/a.txt", FHome.Home + "/b b.mp4"}));
  // Paths are joined by a newline, with none after the last, and the space in the second name
  // stays unquoted.
  EXPECT_EQ(Invoke(m, 1), S_OK);
  EXPECT_EQ(GetClipboardText(), FHome.Home + "/a.txt\n" + FHome.Home + "/b b.mp4");
  EXPECT_EQ(Invoke(m, 9), E_INVALIDARG);
  m->_Release();
}

TEST_F(ShellContextMenuTest, MoveToTrashAsksAndFollowsTheTrashLayout) {
  namespace fs = std::filesystem;
  std::string trash = FHome.Home + "/.local/share/Trash";
  // The blank in the names tests the escaping in the information file: "gone 0.txt" has to appear
  // there as gone%200.txt.
  for (int round = 0; round < 2; ++round) TShellHome::Write(FHome.Home + "/gone " + std::to_string(round) + ".txt", "x");
  TShellHome::Write(FHome.Home + "/kept.txt", "k");
  // "No" keeps the file
  IContextMenu* m = MenuOf(FHome.Home, {"kept.txt"});
  // The question is answered inside Invoke, so the keys have to be queued before the call. Yes is
  // selected at first, which is why Return alone confirms further down.
  FDisplay.Key(VK_RIGHT);  // to "No"
  FDisplay.Key(VK_RETURN);
  EXPECT_EQ(Invoke(m, 2), S_FALSE);
  EXPECT_TRUE(fs::exists(FHome.Home + "/kept.txt"));
  m->_Release();
  // "Yes" moves both, each with its information file
  m = MenuOf(FHome.Home, {"gone 0.txt", "gone 1.txt"});
  FDisplay.Key(VK_RETURN);
  EXPECT_EQ(Invoke(m, 2), S_OK);
  m->_Release();
  for (int round = 0; round < 2; ++round) {
    std::string name = "gone " + std::to_string(round) + ".txt";
    EXPECT_FALSE(fs::exists(FHome.Home + "/" + name));
    EXPECT_EQ(ReadFileText(trash + "/files/" + name), "x");
    std::string info = ReadFileText(trash + "/info/" + name + ".trashinfo");
    // rfind with start 0 matches at the very beginning or not at all, so this is a prefix test.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(info.find("gone%20" + std::to_string(round) + ".txt\n"), std::string::npos);
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
  }
  // a name already in the trash gets a number
  TShellHome::Write(FHome.Home + "/gone 0.txt", "y");
  m = MenuOf(FHome.Home, {"gone 0.txt"});
  FDisplay.Key(VK_RETURN);
  EXPECT_EQ(Invoke(m, 2), S_OK);
  m->_Release();
  // The first "gone 0.txt" is still in the trash, so the new one is stored with the number after
  // the whole name, extension included.
  EXPECT_EQ(ReadFileText(trash + "/files/gone 0.txt.2"), "y");
  // no usable trash: refused with a message, nothing moved
  fs::remove_all(trash + "/files");
  // A plain file in place of the files folder keeps anything from being stored there, even for
  // root, unlike a permission change.
  TShellHome::Write(trash + "/files", "not a folder");
  m = MenuOf(FHome.Home, {"kept.txt"});
  FDisplay.Key(VK_RETURN);  // yes
  FDisplay.Key(VK_RETURN);  // the refusal's OK
  EXPECT_EQ(Invoke(m, 2), E_FAIL);
  m->_Release();
  EXPECT_EQ(ReadFileText(FHome.Home + "/kept.txt"), "k");
}

}  // namespace
