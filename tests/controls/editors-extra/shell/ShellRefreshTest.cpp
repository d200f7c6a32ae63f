// Re-reading one folder of the tree: nodes of items that stay are kept, gone ones removed, new
// ones added; and the worker busy on that folder does not hold the re-read up.
#include "EditorsTestUtil.h"
#include "cxShellTreeView.h"
#include "platform/shell/ShellFixture.h"

#include <filesystem>

namespace {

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

}  // namespace
