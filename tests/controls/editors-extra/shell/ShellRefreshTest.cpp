// Re-reading one folder of the tree: nodes of items that stay are kept, gone ones removed, new
// ones added; the worker busy on that folder does not hold the re-read up; and the tree shows the
// hourglass while the folder is read.
#include "EditorsTestUtil.h"
#include "cxShellTreeView.h"
#include "platform/shell/ShellFixture.h"

#include <filesystem>

namespace {

// A folder that answers as the one it wraps and notes the tree's cursor, and the one on the screen,
// when it is asked for its items.
class TWatchedFolder : public TInterfacedObject, public IShellFolder {
public:
  TWatchedFolder(IShellFolder* AReal, TControl* ATree) : FReal(AReal), FTree(ATree) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return FReal->QueryInterface(riid, ppv); }
  HRESULT ParseDisplayName(HWND h, void* bc, const char* n, ULONG* e, PITEMID_CHILD* p, ULONG* a) override {
    return FReal->ParseDisplayName(h, bc, n, e, p, a);
  }
  HRESULT EnumObjects(HWND h, DWORD f, IEnumIDList** out) override {
    TreeCursors.push_back(FTree->Cursor());
    ScreenCursors.push_back(GetCursor());
    return FReal->EnumObjects(h, f, out);
  }
  HRESULT BindToObject(PCUIDLIST_RELATIVE p, void* bc, REFIID riid, void** ppv) override {
    return FReal->BindToObject(p, bc, riid, ppv);
  }
  HRESULT CompareIDs(LPARAM l, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override { return FReal->CompareIDs(l, a, b); }
  HRESULT CreateViewObject(HWND h, REFIID riid, void** ppv) override { return FReal->CreateViewObject(h, riid, ppv); }
  HRESULT GetAttributesOf(UINT n, PCUITEMID_CHILD_ARRAY a, ULONG* f) override { return FReal->GetAttributesOf(n, a, f); }
  HRESULT GetUIObjectOf(HWND h, UINT n, PCUITEMID_CHILD_ARRAY a, REFIID riid, UINT* r, void** ppv) override {
    return FReal->GetUIObjectOf(h, n, a, riid, r, ppv);
  }
  HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE p, DWORD f, STRRET* s) override { return FReal->GetDisplayNameOf(p, f, s); }
  HRESULT SetNameOf(HWND h, PCUITEMID_CHILD p, const char* n, DWORD f, PITEMID_CHILD* o) override {
    return FReal->SetNameOf(h, p, n, f, o);
  }
  std::vector<TCursor> TreeCursors;
  std::vector<HCURSOR> ScreenCursors;

private:
  TIntfPtr<IShellFolder> FReal;
  TControl* FTree;
};

class ShellRefreshTest : public TEditorsTest {
public:
  TShellHome FHome;
};

TTreeNode* Child(TTreeNode* n, const std::string& text) {
  for (TTreeNode* c = n->getFirstChild(); c; c = c->getNextSibling())
    if (c->Text() == text) return c;
  return nullptr;
}

TEST_F(ShellRefreshTest, AReReadMergesTheFolderWhileTheWorkerIsBusyOnIt) {
  namespace fs = std::filesystem;
  for (auto d : {"Alpha", "Beta/Inner", "Gamma"}) fs::create_directories(FHome.Home + "/" + d);
  TForm* f = NewForm(300, 400);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 270, 360);
  t->Options()->SetTrackShellChanges(false);
  t->Options()->SetShowNonFolders(false);
  Pump();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  TTreeNode* root = inner->Items()->GetFirstNode();
  TTreeNode* home = Child(root, "Home");
  home->Expand(false);
  TTreeNode* beta = Child(home, "Beta");
  beta->Expand(false);  // its own producer holds its items
  TTreeNode* alpha = Child(home, "Alpha");
  TcxShellTreeItemProducer* homeProducer = inner->ProducerOf(home);
  // the worker gets every item of the folder to load again
  inner->TreeGatherer()->PauseWorker();
  for (Integer i = 0; i < homeProducer->Count(); ++i) {
    homeProducer->Item(i)->FullyLoaded = false;
    homeProducer->RequestItemFetch(i, false);
  }
  inner->TreeGatherer()->ResumeWorker();
  fs::remove_all(FHome.Home + "/Beta");
  fs::create_directories(FHome.Home + "/Delta");
  SendMessage(inner->Handle(), CM_SHELLUPDATEFOLDER, static_cast<WPARAM>(homeProducer->Serial()), 0);
  Pump();
  std::vector<std::string> names;
  for (TTreeNode* c = home->getFirstChild(); c; c = c->getNextSibling()) names.push_back(c->Text());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Desktop", "Documents", "Gamma", "Videos", "Delta"}));
  EXPECT_EQ(Child(home, "Alpha"), alpha);  // a node of an item that stays is kept
  EXPECT_EQ(inner->Items()->GetFirstNode(), root);  // no rebuild of the whole tree
  EXPECT_EQ(inner->ItemOf(Child(home, "Delta"))->DisplayName, "Delta");
  EXPECT_EQ(IdListToPath(inner->ItemOf(alpha)->AbsIdList), FHome.Home + "/Alpha");
}

// A folder read again shows the hourglass on the tree (and so on the screen under the mouse) while
// it is enumerated, and the tree's own cursor comes back afterwards.
TEST_F(ShellRefreshTest, TheTreeShowsTheHourglassWhileAFolderIsReadAgain) {
  std::filesystem::create_directories(FHome.Home + "/Alpha");
  TForm* f = NewForm(300, 400);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 270, 360);
  t->Options()->SetTrackShellChanges(false);
  Pump();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  TTreeNode* home = Child(inner->Items()->GetFirstNode(), "Home");
  home->Expand(false);
  TcxShellTreeItemProducer* shown = inner->ProducerOf(home);
  // a producer of its own over the same folder, tied to no node, reading through the watch
  auto* watch = new TWatchedFolder(shown->FolderIntf(), inner);
  TIntfPtr<IShellFolder> hold(watch);
  TcxShellTreeItemProducer producer(inner);
  PItemIDList list = IdListClone(shown->FolderIdList());
  producer.ProcessItems(watch, list, 0);
  IdListFree(list);
  inner->SetCursor(crHandPoint);
  const TPoint over = inner->ClientToScreen(TPoint{20, 20});
  FDisplay.MoveMouse(over.x, over.y);
  Pump();
  ASSERT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  watch->TreeCursors.clear();
  watch->ScreenCursors.clear();
  std::filesystem::create_directories(FHome.Home + "/Beta");
  ASSERT_TRUE(inner->RefreshItems(&producer));
  EXPECT_EQ(watch->TreeCursors, std::vector<TCursor>{crHourGlass});
  EXPECT_EQ(watch->ScreenCursors, std::vector<HCURSOR>{Screen->Cursors(crHourGlass)});
  EXPECT_EQ(inner->Cursor(), crHandPoint);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  bool beta = false;
  for (Integer i = 0; i < producer.Count(); ++i) beta = beta || producer.Item(i)->DisplayName == "Beta";
  EXPECT_TRUE(beta);
}

}  // namespace
