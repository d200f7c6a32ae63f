// The shell context menu in the views: a self-drawing menu gets its messages through the message
// window, a chosen command runs with its offset, and the tree's right click opens the menu of the
// node under the mouse.
#include "EditorsTestUtil.h"
#include "StdCtl.h"
#include "cxShellTreeView.h"
#include "platform/shell/ShellFixture.h"

#include <filesystem>

namespace {

// A menu with an owner-drawn command and a plain one, recording what it is handed.
class TFakeMenu : public TInterfacedObject, public IContextMenu2 {
public:
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  // Adds two items from the ids the caller offers: the owner-drawn one takes first, so its offset
  // is 0, and "Plain" takes first + 1, offset 1. The expected values in Invoked are these offsets.
  HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT) override {
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID;
    mi.fType = MFT_OWNERDRAW;
    mi.wID = first;
    InsertMenuItem(menu, index, TRUE, &mi);
    // The same struct is reused for the second item, so the mask must gain MIIM_STRING, or the
    // text in dwTypeData would be ignored.
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    mi.fType = MFT_STRING;
    mi.wID = first + 1;
    mi.dwTypeData = const_cast<char*>("Plain");
    InsertMenuItem(menu, index + 1, TRUE, &mi);
    // By the rule for context menus this is the highest offset used plus one: offsets 0 and 1 give
    // 2.
    return 2;
  }
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* ci) override {
    // lpVerb carries a small number here, not a string pointer, so it is cast back to the
    // command's offset and not read as text.
    Invoked.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(ci->lpVerb)));
    return S_OK;
  }
  HRESULT GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }
  // Notes each message in order of arrival and answers only the measuring one, since an
  // owner-drawn item has no text from which the menu could work out a size.
  HRESULT HandleMenuMsg(UINT msg, WPARAM, LPARAM lp) override {
    Messages.push_back(msg);
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 24;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemWidth = 90;
    }
    return S_OK;
  }
  std::vector<UINT> Messages;
  std::vector<int> Invoked;
};

// A folder whose items all answer the fake menu.
class TMenuFolder : public TInterfacedObject, public IShellFolder {
public:
  explicit TMenuFolder(TFakeMenu* menu) : FMenu(menu) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT ParseDisplayName(HWND, void*, const char*, ULONG*, PITEMID_CHILD*, ULONG*) override { return E_NOTIMPL; }
  HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
  HRESULT BindToObject(PCUIDLIST_RELATIVE, void*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override { return E_NOTIMPL; }
  HRESULT CreateViewObject(HWND, REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, ULONG*) override { return E_NOTIMPL; }
  HRESULT GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID riid, UINT*, void** ppv) override {
    if (riid != IID_IContextMenu) return E_NOINTERFACE;
    // The caller receives a reference of its own and releases it, so one is added before the
    // pointer is handed out.
    FMenu.Get()->_AddRef();
    *ppv = static_cast<IContextMenu*>(FMenu.Get());
    return S_OK;
  }
  HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE, DWORD, STRRET*) override { return E_NOTIMPL; }
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD, const char*, DWORD, PITEMID_CHILD*) override { return E_NOTIMPL; }

private:
  TIntfPtr<TFakeMenu> FMenu;
};

class ShellMenuTest : public TEditorsTest {
public:
  TShellHome FHome;
};

TEST_F(ShellMenuTest, ASelfDrawingMenuGetsItsMessagesAndTheChosenCommandRuns) {
  TForm* f = NewForm();
  auto* menu = new TFakeMenu;
  // Holds the menu for the whole test, because its records are read after the shown menus have
  // released theirs.
  TIntfPtr<TFakeMenu> keep(menu);
  TIntfPtr<IShellFolder> folder(new TMenuFolder(menu));
  PItemIDList item = IdListEmpty();
  TList items;
  items.Add(item);
  struct Case {
    std::vector<UINT> keys;
    std::vector<int> invoked;
  };
  // The fake menu is not cleared between rows, so each row expects the total so far. Escape runs
  // nothing, two steps down reach "Plain" (offset 1), and one step down reaches the owner-drawn
  // item (offset 0), which makes {1, 0}.
  const Case cases[] = {{{VK_ESCAPE}, {}}, {{VK_DOWN, VK_DOWN, VK_RETURN}, {1}}, {{VK_DOWN, VK_RETURN}, {1, 0}}};
  for (auto& c : cases) {
    // The keys are queued first, because the call below returns only when the menu has closed and
    // the menu itself reads them.
    for (UINT k : c.keys) FDisplay.Key(k);
    ShowShellContextMenu(f->Handle(), folder.Get(), &items, TPoint{100, 100});
    EXPECT_EQ(menu->Invoked, c.invoked);
  }
  // Guards the indexing below: without three messages the reads of entries 0 and 1 could run past
  // the end.
  ASSERT_GE(menu->Messages.size(), 3u);
  EXPECT_EQ(menu->Messages[0], static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(menu->Messages[1], static_cast<UINT>(WM_MEASUREITEM));
  EXPECT_NE(std::find(menu->Messages.begin(), menu->Messages.end(), static_cast<UINT>(WM_DRAWITEM)), menu->Messages.end());
  // no items, no folder: nothing shows
  TList none;
  ShowShellContextMenu(f->Handle(), folder.Get(), &none, TPoint{100, 100});
  ShowShellContextMenu(f->Handle(), nullptr, &items, TPoint{100, 100});
  // Still the two commands from the table, so neither call above ran anything.
  EXPECT_EQ(menu->Invoked.size(), 2u);
  IdListFree(item);
}

TEST_F(ShellMenuTest, TheTreesRightClickOpensTheMenuOfTheClickedFolder) {
  std::filesystem::create_directories(FHome.Home + "/Videos");
  TForm* f = NewForm(300, 420);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 270, 380);
  Pump();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  t->SetFolderPath(FHome.Home);
  // The children are searched just below, so the home node has to be opened first.
  inner->Selected()->Expand(false);
  TTreeNode* videos = nullptr;
  for (TTreeNode* c = inner->Selected()->getFirstChild(); c; c = c->getNextSibling())
    if (c->Text() == "Videos") videos = c;
  ASSERT_NE(videos, nullptr);
  f->Update();
  TRect r = videos->DisplayRect(true);
  // Four pixels inside the left edge of the label and halfway down: a row from 40 to 56 is hit at
  // 48. The rectangle is in client coordinates, while the mouse works in those of the screen.
  TPoint p = inner->ClientToScreen(TPoint{r.left + 4, (r.top + r.bottom) / 2});
  FDisplay.Click(p.x, p.y, VK_RBUTTON);
  FDisplay.Key(VK_ESCAPE);  // read by the menu
  Pump();
  EXPECT_FALSE(inner->ContextMenuActive());
  // The registered list follows the clicked node, although the selected folder, checked next, is
  // still the home.
  EXPECT_EQ(IdListToPath(inner->NotifyRegistration().List), FHome.Home + "/Videos");
  EXPECT_EQ(t->FolderPath(), FHome.Home);  // the container does not select by the right button
  // A capture left behind by the menu would keep later mouse input from the window under the
  // pointer.
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
