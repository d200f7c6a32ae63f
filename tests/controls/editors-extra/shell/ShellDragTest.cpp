// Dragging between the shell views on a scratch home: a file dragged from the list onto a folder
// of the tree moves, Ctrl copies, a name that exists asks first and Escape cancels; the folder
// under the drag is highlighted, rests open it, and the list's background takes drops.
#include "cxShellControls.h"
#include "cxShellTreeView.h"
#include "ShellViewTest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ShellDragTest : public TShellViewTest {
public:
  void SetUp() override {
    TShellViewTest::SetUp();
    FClips = FHome.Home + "/Clips";
    fs::create_directories(FClips + "/Trip");
    fs::create_directories(FHome.Home + "/Videos/Old");
    TShellHome::Write(FClips + "/clip.mp4", "clip");
    TShellHome::Write(FClips + "/notes.txt", "notes");
    FForm = NewForm(660, 330);
    FTree = Add<TcxShellTreeView>(FForm, 8, 8, 260, 300);
    FList = Add<TcxCustomInnerShellListView>(FForm, 280, 8, 360, 300);
    FList->SetViewStyle(vsReport);
    FList->Root()->SetCustomPath(FClips);
    FList->Root()->SetBrowseFolder(bfCustomPath);
    Pump();
    FTree->SetFolderPath(FHome.Home);
    FTree->InnerTree()->Selected()->Expand(false);
    FForm->Update();
    Pump();
  }
  TTreeNode* Node(const std::string& text) {
    for (TTreeNode* n = FTree->InnerTree()->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) return n;
    return nullptr;
  }
  POINT NodePoint(TTreeNode* n) {
    TRect r = n->DisplayRect(true);
    TPoint p = FTree->InnerTree()->ClientToScreen(TPoint{r.left + 6, (r.top + r.bottom) / 2});
    return POINT{p.x, p.y};
  }
  Integer ItemIndex(const std::string& caption) {
    for (Integer i = 0; i < FList->Items()->Count(); ++i)
      if (FList->Items()->Item(i)->Caption() == caption) return i;
    return -1;
  }
  POINT ItemPoint(const std::string& caption) {
    RECT r{LVIR_LABEL, 0, 0, 0};
    SendMessage(FList->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(ItemIndex(caption)), reinterpret_cast<LPARAM>(&r));
    TPoint p = FList->ClientToScreen(TPoint{r.left + 6, (r.top + r.bottom) / 2});
    return POINT{p.x, p.y};
  }
  // Presses on a list item and moves onto a point; what the drag loop reads next is injected by
  // `then` before the press is read.
  void DragItem(const std::string& caption, POINT to, const std::function<void()>& then) {
    POINT from = ItemPoint(caption);
    AdvanceClock(1000);  // no double click with the last drag's press
    FDisplay.MoveMouse(from.x, from.y);
    Pump();
    FDisplay.Press();
    FDisplay.MoveMouse(to.x, to.y);
    then();
    Pump();
  }
  // A data object for the list's item, as a drag out of the list carries it.
  TIntfPtr<IDataObject> ItemData(const std::string& caption) {
    Integer i = ItemIndex(caption);
    PCItemIDList items[] = {FList->ListProducer()->Item(i)->RelIdList};
    void* out = nullptr;
    FList->ListProducer()->FolderIntf()->GetUIObjectOf(FList->Handle(), 1, items, IID_IDataObject, nullptr, &out);
    return AdoptIntf(static_cast<IDataObject*>(out));
  }
  std::string FClips;
  TForm* FForm = nullptr;
  TcxShellTreeView* FTree = nullptr;
  TcxCustomInnerShellListView* FList = nullptr;
};

TEST_F(ShellDragTest, AFileDraggedFromTheListOntoATreeFolderMovesCtrlCopiesAndEscapeCancels) {
  TTreeNode* videos = Node("Videos");
  ASSERT_NE(videos, nullptr);
  struct Case {
    const char* name;
    std::vector<UINT> keysBefore;  // read by the drag loop before the release
    bool escape;
    bool atSource, atTarget;
  };
  const Case cases[] = {
      {"escape cancels", {}, true, true, false},
      {"ctrl copies", {VK_CONTROL}, false, true, true},
      {"a plain drop moves", {}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(FHome.Home + "/Videos/clip.mp4");
    TShellHome::Write(FClips + "/clip.mp4", "clip");
    FList->FillList();
    Pump();
    DragItem("clip.mp4", NodePoint(videos), [&] {
      for (UINT k : c.keysBefore) FDisplay.KeyDown(k);
      if (c.escape) FDisplay.Key(VK_ESCAPE);
      FDisplay.Release();
      for (UINT k : c.keysBefore) FDisplay.KeyUp(k);
    });
    EXPECT_EQ(fs::exists(FClips + "/clip.mp4"), c.atSource);
    EXPECT_EQ(fs::exists(FHome.Home + "/Videos/clip.mp4"), c.atTarget);
    if (c.atTarget) {
      EXPECT_EQ(ReadFileText(FHome.Home + "/Videos/clip.mp4"), "clip");
    }
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FTree->InnerTree()->DropNode(), nullptr);  // the highlight goes with the drag
    EXPECT_EQ(FTree->InnerTree()->DragDataObject(), nullptr);
  }
  // the folder dropped on is read again: opened, it shows the clip
  Pump();
  videos = Node("Videos");
  ASSERT_NE(videos, nullptr);
  videos->Expand(false);
  bool shown = false;
  for (TTreeNode* c = videos->getFirstChild(); c; c = c->getNextSibling()) shown = shown || c->Text() == "clip.mp4";
  EXPECT_TRUE(shown);
  // the list hears of the move (the reader thread takes the events in at its own pace, which on a
  // busy machine may be seconds)
  for (int k = 0; k < 2500 && ItemIndex("clip.mp4") != -1; ++k) {
    usleep(2000);
    Pump();
    AdvanceClock(250);
    Pump();
  }
  EXPECT_EQ(ItemIndex("clip.mp4"), -1);
}

TEST_F(ShellDragTest, ANameThatExistsAsksBeforeItIsReplaced) {
  TTreeNode* videos = Node("Videos");
  ASSERT_NE(videos, nullptr);
  TShellHome::Write(FHome.Home + "/Videos/notes.txt", "older notes");
  // "No": both stay as they were
  DragItem("notes.txt", NodePoint(videos), [&] {
    FDisplay.Release();
    FDisplay.Key(VK_RIGHT);
    FDisplay.Key(VK_RETURN);
  });
  EXPECT_EQ(ReadFileText(FHome.Home + "/Videos/notes.txt"), "older notes");
  EXPECT_EQ(ReadFileText(FClips + "/notes.txt"), "notes");
  // "Yes": replaced, and moved
  DragItem("notes.txt", NodePoint(videos), [&] {
    FDisplay.Release();
    FDisplay.Key(VK_RETURN);
  });
  EXPECT_EQ(ReadFileText(FHome.Home + "/Videos/notes.txt"), "notes");
  EXPECT_FALSE(fs::exists(FClips + "/notes.txt"));
}

TEST_F(ShellDragTest, TheFolderUnderTheDragIsHighlightedAndOpensWhenTheDragRests) {
  TcxCustomInnerShellTreeView* tree = FTree->InnerTree();
  TTreeNode* videos = Node("Videos");
  TTreeNode* computer = Node("Computer");
  ASSERT_TRUE(videos && computer);
  ASSERT_FALSE(videos->Expanded());
  TIntfPtr<IDataObject> data = ItemData("clip.mp4");
  POINT p = NodePoint(videos);
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ASSERT_EQ(tree->DragEnter(data.Get(), MK_LBUTTON, POINTL{p.x, p.y}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);  // the tree's default
  EXPECT_EQ(tree->DropNode(), videos);
  EXPECT_TRUE(videos->DropTarget());
  IDropTarget* held = tree->DropTargetIntf();
  ASSERT_NE(held, nullptr);
  // moving within the node keeps its target; Ctrl asks for a copy
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(tree->DragOver(MK_LBUTTON | MK_CONTROL, POINTL{p.x + 3, p.y}, &effect), S_OK);
  EXPECT_EQ(tree->DropTargetIntf(), held);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  tree->Update();
  Review(FForm, "shell-drag-highlight");
  // the highlighted label is drawn in the highlight colour
  TRect r = videos->DisplayRect(true);
  EXPECT_EQ(ScreenAt(tree, r.left + 1, (r.top + r.bottom) / 2), ColorToRGB(clHighlight) & 0xFFFFFF);
  // resting on the folder opens it
  AdvanceClock(1100);
  effect = DROPEFFECT_MOVE;
  tree->DragOver(MK_LBUTTON, POINTL{p.x + 3, p.y}, &effect);
  EXPECT_TRUE(videos->Expanded());
  // "Computer" takes no drops: no target and no highlight
  POINT q = NodePoint(computer);
  effect = DROPEFFECT_MOVE;
  tree->DragOver(MK_LBUTTON, POINTL{q.x, q.y}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(tree->DropNode(), nullptr);
  EXPECT_EQ(tree->DropTarget(), nullptr);
  // the empty space below the nodes takes nothing either
  TPoint empty = tree->ClientToScreen(TPoint{60, tree->ClientHeight() - 4});
  effect = DROPEFFECT_MOVE;
  tree->DragOver(MK_LBUTTON, POINTL{empty.x, empty.y}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(tree->DropTargetIntf(), nullptr);
  tree->DragLeave();
  EXPECT_EQ(tree->DragDataObject(), nullptr);
  EXPECT_TRUE(fs::exists(FClips + "/clip.mp4"));
}

TEST_F(ShellDragTest, TheListsBackgroundAndFolderItemsTakeDropsButItsFilesDoNot) {
  // a file of another folder, dragged over the list
  TShellHome::Write(FHome.Home + "/Documents/letter.txt", "dear");
  IShellFolder* desk = nullptr;
  SHGetDesktopFolder(&desk);
  PITEMID_CHILD docs = nullptr;
  desk->ParseDisplayName(nullptr, nullptr, (FHome.Home + "/Documents").c_str(), nullptr, &docs, nullptr);
  TIntfPtr<IShellFolder> folder = BindFolder(desk, docs);
  CoTaskMemFree(docs);
  desk->_Release();
  PITEMID_CHILD letter = nullptr;
  folder->ParseDisplayName(nullptr, nullptr, "letter.txt", nullptr, &letter, nullptr);
  PCItemIDList items[] = {letter};
  void* out = nullptr;
  folder->GetUIObjectOf(nullptr, 1, items, IID_IDataObject, nullptr, &out);
  CoTaskMemFree(letter);
  TIntfPtr<IDataObject> data = AdoptIntf(static_cast<IDataObject*>(out));
  auto effectAt = [&](POINT p) {
    DWORD e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    FList->DragOver(MK_LBUTTON, POINTL{p.x, p.y}, &e);
    return e;
  };
  TPoint empty = FList->ClientToScreen(TPoint{200, 250});
  DWORD effect = DROPEFFECT_MOVE;
  ASSERT_EQ(FList->DragEnter(data.Get(), MK_LBUTTON, POINTL{empty.x, empty.y}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(FList->DropItemIndex(), -1);
  EXPECT_NE(FList->DropTargetIntf(), nullptr);
  EXPECT_EQ(effectAt(ItemPoint("clip.mp4")), DROPEFFECT_NONE);
  EXPECT_EQ(effectAt(ItemPoint("Trip")), DROPEFFECT_MOVE);
  Integer trip = ItemIndex("Trip");
  EXPECT_EQ(FList->DropItemIndex(), trip);
  EXPECT_TRUE(SendMessage(FList->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(trip), LVIS_DROPHILITED) & LVIS_DROPHILITED);
  FList->Update();
  Review(FList, "shell-list-drag-highlight");
  // dropped on the background: the letter moves into the shown folder
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(FList->Drop(data.Get(), 0, POINTL{empty.x, empty.y}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(ReadFileText(FClips + "/letter.txt"), "dear");
  EXPECT_FALSE(fs::exists(FHome.Home + "/Documents/letter.txt"));
  EXPECT_EQ(FList->DropItemIndex(), -1);
  EXPECT_FALSE(SendMessage(FList->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(trip), LVIS_DROPHILITED) & LVIS_DROPHILITED);
}

TEST_F(ShellDragTest, AFolderDraggedOutOfTheTreeMovesAndTheTreeReadsItsFolderAgain) {
  TcxCustomInnerShellTreeView* tree = FTree->InnerTree();
  TShellHome::Write(FHome.Home + "/Documents/letter.txt", "dear");
  auto dragNode = [&](const std::string& text, POINT to) {
    TTreeNode* n = Node(text);
    ASSERT_NE(n, nullptr);
    POINT from = NodePoint(n);
    AdvanceClock(1000);
    FDisplay.MoveMouse(from.x, from.y);
    Pump();
    FDisplay.Press();
    FDisplay.MoveMouse(to.x, to.y);
    FDisplay.Release();
    Pump();
  };
  // onto the list's "Trip": moved there, with what it holds
  dragNode("Documents", ItemPoint("Trip"));
  EXPECT_EQ(ReadFileText(FClips + "/Trip/Documents/letter.txt"), "dear");
  EXPECT_FALSE(fs::exists(FHome.Home + "/Documents"));
  EXPECT_EQ(Node("Documents"), nullptr);  // the tree read Home again
  EXPECT_EQ(tree->Selected(), Node("Home"));
  // a folder is not taken into itself, and Home as a whole never moves
  dragNode("Videos", NodePoint(Node("Videos")));
  EXPECT_TRUE(fs::exists(FHome.Home + "/Videos/Old"));
  dragNode("Home", ItemPoint("Trip"));
  EXPECT_TRUE(fs::exists(FHome.Home + "/Videos"));
  EXPECT_FALSE(fs::exists(FClips + "/Trip/user"));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ShellDragTest, TheSettingsTurnDragsOffChooseTheDefaultEffectAndLimitWhatADragAllows) {
  TcxCustomInnerShellTreeView* tree = FTree->InnerTree();
  TTreeNode* videos = Node("Videos");
  ASSERT_NE(videos, nullptr);
  auto dragClip = [&] {
    DragItem("clip.mp4", NodePoint(videos), [&] { FDisplay.Release(); });
    FList->FillList();
    Pump();
  };
  // without drags out of the list nothing leaves it
  FList->DragDropSettings()->SetAllowDragObjects(false);
  dragClip();
  EXPECT_TRUE(fs::exists(FClips + "/clip.mp4"));
  EXPECT_FALSE(fs::exists(FHome.Home + "/Videos/clip.mp4"));
  FList->DragDropSettings()->SetAllowDragObjects(true);
  // the tree's default effect is a copy now (the tree takes the settings it is given)
  auto* copying = new TcxDragDropSettings;
  copying->SetDefaultDropEffect(deCopy);
  FTree->SetDragDropSettings(copying);
  EXPECT_EQ(tree->DragDropSettings()->DefaultDropEffectValue(), DROPEFFECT_COPY);
  dragClip();
  EXPECT_TRUE(fs::exists(FClips + "/clip.mp4"));
  EXPECT_EQ(ReadFileText(FHome.Home + "/Videos/clip.mp4"), "clip");
  // a list that allows only links out of it: the drop makes a link
  fs::remove(FHome.Home + "/Videos/clip.mp4");
  FList->DragDropSettings()->SetDropEffect(TcxDropEffectSet{deLink});
  dragClip();
  EXPECT_TRUE(fs::is_symlink(FHome.Home + "/Videos/clip.mp4"));
  EXPECT_TRUE(fs::exists(FClips + "/clip.mp4"));
  // a tree that does not drag automatically reports no drags
  copying->SetAllowDragObjects(false);
  EXPECT_EQ(tree->DragMode(), dmManual);
  TTreeNode* docs = Node("Documents");
  POINT from = NodePoint(docs), to = ItemPoint("Trip");
  AdvanceClock(1000);
  FDisplay.MoveMouse(from.x, from.y);
  Pump();
  FDisplay.Press();
  FDisplay.MoveMouse(to.x, to.y);
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(fs::exists(FHome.Home + "/Documents"));
}

TEST_F(ShellDragTest, AFolderReadAgainUnderADragLetsGoOfTheNodeItTakesAway) {
  TcxCustomInnerShellTreeView* tree = FTree->InnerTree();
  TTreeNode* videos = Node("Videos");
  TTreeNode* home = Node("Home");
  ASSERT_TRUE(videos && home);
  TIntfPtr<IDataObject> data = ItemData("clip.mp4");
  POINT p = NodePoint(videos);
  DWORD effect = DROPEFFECT_MOVE;
  ASSERT_EQ(tree->DragEnter(data.Get(), MK_LBUTTON, POINTL{p.x, p.y}, &effect), S_OK);
  ASSERT_EQ(tree->DropNode(), videos);
  // the folder goes away and Home is read again while the drag is still over the tree
  fs::remove_all(FHome.Home + "/Videos");
  SendMessage(tree->Handle(), CM_SHELLUPDATEFOLDER, static_cast<WPARAM>(tree->ProducerOf(home)->Serial()), 0);
  EXPECT_EQ(Node("Videos"), nullptr);
  EXPECT_EQ(tree->DropNode(), nullptr);
  EXPECT_EQ(tree->DropTargetIntf(), nullptr);
  // the drag goes on over what is there now, and a drop on Home's row moves the clip home
  POINT h = NodePoint(home);
  effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  tree->DragOver(MK_LBUTTON, POINTL{h.x, h.y}, &effect);
  EXPECT_EQ(tree->DropNode(), home);
  effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  ASSERT_EQ(tree->Drop(data.Get(), 0, POINTL{h.x, h.y}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(ReadFileText(FHome.Home + "/clip.mp4"), "clip");
  // the list under a drag that is read again forgets the item it highlighted
  TIntfPtr<IDataObject> notes = ItemData("notes.txt");
  POINT trip = ItemPoint("Trip");
  effect = DROPEFFECT_MOVE;
  FList->DragEnter(notes.Get(), MK_LBUTTON, POINTL{trip.x, trip.y}, &effect);
  EXPECT_EQ(FList->DropItemIndex(), ItemIndex("Trip"));
  FList->FillList();
  EXPECT_EQ(FList->DropItemIndex(), -1);
  EXPECT_EQ(FList->DropTargetIntf(), nullptr);
  FList->DragLeave();
}

TEST_F(ShellDragTest, ADragNearTheTreesEdgesScrollsIt) {
  TcxCustomInnerShellTreeView* tree = FTree->InnerTree();
  for (int i = 0; i < 40; ++i) std::filesystem::create_directories(FHome.Home + "/Many/f" + std::to_string(100 + i));
  tree->RefreshFromRoot();
  Pump();
  FTree->SetFolderPath(FHome.Home + "/Many");
  ASSERT_EQ(FTree->FolderPath(), FHome.Home + "/Many");
  tree->Selected()->Expand(false);
  tree->Update();
  for (int i = 0; i < 5; ++i) SendMessage(tree->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  TIntfPtr<IDataObject> data = ItemData("clip.mp4");
  auto topIndex = [&] { return tree->TopItem() ? tree->TopItem()->AbsoluteIndex() : -1; };
  const Integer start = topIndex();
  ASSERT_GT(start, 0);
  TPoint bottom = tree->ClientToScreen(TPoint{60, tree->ClientHeight() - 3});
  TPoint top = tree->ClientToScreen(TPoint{60, 2});
  TPoint middle = tree->ClientToScreen(TPoint{60, tree->ClientHeight() / 2});
  DWORD effect = DROPEFFECT_MOVE;
  tree->DragEnter(data.Get(), MK_LBUTTON, POINTL{middle.x, middle.y}, &effect);
  auto over = [&](TPoint p, int times) {
    for (int i = 0; i < times; ++i) {
      AdvanceClock(110);
      DWORD e = DROPEFFECT_MOVE;
      tree->DragOver(MK_LBUTTON, POINTL{p.x, p.y}, &e);
    }
  };
  over(middle, 3);
  EXPECT_EQ(topIndex(), start);  // the middle does not scroll
  over(bottom, 3);
  EXPECT_EQ(topIndex(), start + 3);  // a line for each tenth of a second at the bottom
  over(top, 5);
  EXPECT_EQ(topIndex(), start - 2);
  tree->DragLeave();
}

}  // namespace
