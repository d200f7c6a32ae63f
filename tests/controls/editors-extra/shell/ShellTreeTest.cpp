// The shell tree view on a scratch home: the desktop's folders, buttons, navigation by path and by
// list, rebuilds after changes, stale messages, renaming and the change registration.
#include "cxShellTreeView.h"
#include "ActnList.h"
#include "ShellViewTest.h"
#include "StdCtrls.h"
#include "Streaming.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

class ShellTreeTest : public TShellViewTest {
public:
  TcxShellTreeView* Tree(bool files = false) {
    TForm* f = NewForm(300, 420);
    auto* t = Add<TcxShellTreeView>(f, 8, 8, 270, 380);
    t->Options()->SetShowNonFolders(files);
    Pump();
    return t;
  }
  static std::vector<std::string> Texts(TTreeNode* n) {
    std::vector<std::string> out;
    for (TTreeNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling()) out.push_back(c->Text());
    return out;
  }
  static TTreeNode* Child(TTreeNode* n, const std::string& text) {
    for (TTreeNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling())
      if (c->Text() == text) return c;
    return nullptr;
  }
  PItemIDList Parse(const std::string& path) {
    PITEMID_CHILD p = nullptr;
    DesktopFolder()->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &p, nullptr);
    return p;
  }
};

TEST_F(ShellTreeTest, TheDesktopShowsItsFoldersWithButtonsThatTellTheTruth) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/Desktop/Projects");
  TShellHome::Write(FHome.Home + "/Desktop/notes.txt", "");
  fs::create_directories(FHome.Home + "/Empty");
  TShellHome::Write(FHome.Home + "/Empty/only-a-file.txt", "");
  TcxShellTreeView* t = Tree();
  TTreeNode* root = t->InnerTree()->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Desktop");
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"Home", "Computer", "Projects"}));  // folders only
  TTreeNode* home = Child(root, "Home");
  EXPECT_TRUE(home->HasChildren());
  EXPECT_EQ(home->ImageIndex(), sikHome);
  home->Expand(false);
  TTreeNode* empty = Child(home, "Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->HasChildren());  // only a file, and files are not shown
  TTreeNode* computer = Child(root, "Computer");
  computer->Expand(false);
  EXPECT_EQ(Texts(computer), (std::vector<std::string>{"File System", "USBSTICK"}));
  // the empty volume keeps its button: its medium is not read for it
  EXPECT_TRUE(Child(computer, "USBSTICK")->HasChildren());
  EXPECT_EQ(Child(computer, "USBSTICK")->ImageIndex(), sikRemovable);
  // a folder whose only child goes loses its button once filled
  TTreeNode* projects = Child(root, "Projects");
  EXPECT_FALSE(projects->HasChildren());
}

TEST_F(ShellTreeTest, FolderPathOpensTheWayAndNamesOnlyFileSystemFolders) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/Videos/Trip/Day1");
  TcxShellTreeView* t = Tree();
  t->SetFolderPath(FHome.Home + "/Videos/Trip/");
  ASSERT_NE(t->InnerTree()->Selected(), nullptr);
  EXPECT_EQ(t->InnerTree()->Selected()->Text(), "Trip");
  EXPECT_EQ(t->FolderPath(), FHome.Home + "/Videos/Trip");  // no trailing "/"
  EXPECT_TRUE(t->InnerTree()->Selected()->Parent()->Expanded());
  EXPECT_TRUE(t->InnerTree()->Selected()->IsVisible());
  t->SetFolderPath("/");
  EXPECT_EQ(t->FolderPath(), "/");
  // a virtual folder has no path
  TTreeNode* root = t->InnerTree()->Items()->GetFirstNode();
  t->InnerTree()->SetSelected(Child(root, "Computer"));
  EXPECT_EQ(t->FolderPath(), "");
  // a path that is no folder of the tree changes nothing
  t->SetFolderPath(FHome.Home + "/missing");
  EXPECT_EQ(t->FolderPath(), "");
}

TEST_F(ShellTreeTest, NavigatingAboveTheRootMakesItTheRoot) {
  std::filesystem::create_directories(FHome.Home + "/Videos/Trip");
  TcxShellTreeView* t = Tree();
  t->Root()->SetBrowseFolder(bfCustomPath);
  t->Root()->SetCustomPath(FHome.Home + "/Videos");
  Pump();
  EXPECT_EQ(t->InnerTree()->Items()->GetFirstNode()->Text(), "Videos");
  EXPECT_EQ(Texts(t->InnerTree()->Items()->GetFirstNode()), std::vector<std::string>{"Trip"});
  PItemIDList home = Parse(FHome.Home);
  SendMessage(t->InnerTree()->Handle(), CM_SHELLNAVIGATE, reinterpret_cast<WPARAM>(home), 0);
  EXPECT_EQ(IdListToPath(t->Root()->IdList()), FHome.Home);
  EXPECT_EQ(t->InnerTree()->Items()->GetFirstNode()->Text(), "Home");
  EXPECT_EQ(t->FolderPath(), FHome.Home);
  IdListFree(home);
}

TEST_F(ShellTreeTest, AChangeRebuildsTheTreeAndReselectsTheNearestAncestor) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/A/B/C");
  TShellHome::Write(FHome.Home + "/file.txt", "");
  TcxShellTreeView* t = Tree();
  t->SetFolderPath(FHome.Home + "/A/B/C");
  ASSERT_EQ(t->FolderPath(), FHome.Home + "/A/B/C");
  ASSERT_NE(t->InnerTree()->NotifyRegistration().Handle, 0u);
  std::vector<LONG> events;
  t->OnShellChange = [&](TObject*, LONG e, PCItemIDList, PCItemIDList) { events.push_back(e); };
  ULONG seen = ShellChangeEventsSeen();
  fs::remove(FHome.Home + "/A/B/C");
  Settle(seen);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(t->FolderPath(), FHome.Home + "/A/B");
  EXPECT_EQ(Texts(Child(Child(t->InnerTree()->Items()->GetFirstNode(), "Home"), "A")), std::vector<std::string>{"B"});
  // an update of an item the tree does not show changes nothing
  TTreeNode* before = t->InnerTree()->Items()->GetFirstNode();
  PItemIDList other = Parse(FHome.Home + "/file.txt");  // files are not shown
  PCItemIDList lists[2] = {other, nullptr};
  size_t n = events.size();
  SendMessage(t->InnerTree()->Handle(), CM_SHELLCHANGENOTIFY, reinterpret_cast<WPARAM>(lists), SHCNE_UPDATEITEM);
  EXPECT_EQ(t->InnerTree()->Items()->GetFirstNode(), before);
  EXPECT_EQ(events.size(), n);
  IdListFree(other);
}

// A change in the folder shown rebuilds the tree with the rows where the user had them: the
// selection is found again without scrolling the tree away (the open folder's new rows stay in
// view).
TEST_F(ShellTreeTest, AChangeKeepsTheRowsWhereTheyWere) {
  namespace fs = std::filesystem;
  for (int i = 0; i < 40; ++i) fs::create_directories(FHome.Home + "/F" + std::to_string(10 + i) + "/x");
  TcxShellTreeView* t = Tree();
  t->SetFolderPath(FHome.Home + "/F20");
  ASSERT_EQ(t->FolderPath(), FHome.Home + "/F20");
  HWND tree = t->InnerTree()->Handle();
  for (int i = 0; i < 8; ++i) SendMessage(tree, WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  TTreeNode* top = t->InnerTree()->TopItem();
  ASSERT_NE(top, nullptr);
  const std::string topText = top->Text();
  ASSERT_NE(topText, t->InnerTree()->Items()->GetFirstNode()->Text());
  ULONG seen = ShellChangeEventsSeen();
  fs::create_directories(FHome.Home + "/F20/new");
  Settle(seen);
  Pump();
  EXPECT_EQ(t->FolderPath(), FHome.Home + "/F20");
  ASSERT_NE(t->InnerTree()->TopItem(), nullptr);
  EXPECT_EQ(t->InnerTree()->TopItem()->Text(), topText);
}

// A handler of OnExpanding hears each node that opens once, and no node that the tree only reads
// for itself (a rebuilt root, a folder walked through or selected by a navigation).
TEST_F(ShellTreeTest, ExpandingIsAnnouncedOncePerNodeThatOpens) {
  std::filesystem::create_directories(FHome.Home + "/A/B/C");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  std::vector<std::string> expanding, expanded;
  t->OnExpanding = [&](TObject*, TTreeNode* Node, bool&) { expanding.push_back(Node->Text()); };
  t->OnExpanded = [&](TObject*, TTreeNode* Node) { expanded.push_back(Node->Text()); };
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"a path below the root", [&] { t->SetFolderPath(FHome.Home + "/A/B"); }},
      {"a rebuild", [&] { inner->RefreshFromRoot(); }},
      {"another root", [&] {
         t->Root()->SetBrowseFolder(bfCustomPath);
         t->Root()->SetCustomPath(FHome.Home);
       }},
  };
  for (const auto& c : cases) {
    expanding.clear();
    expanded.clear();
    c.run();
    Pump();
    EXPECT_FALSE(expanded.empty()) << c.what;
    EXPECT_EQ(expanding, expanded) << c.what;
  }
}

TEST_F(ShellTreeTest, StaleMessagesAreDropped) {
  std::filesystem::create_directories(FHome.Home + "/Videos");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  TTreeNode* home = Child(inner->Items()->GetFirstNode(), "Home");
  home->Expand(false);
  uint64_t serial = inner->ProducerOf(home)->Serial();
  inner->RefreshFromRoot();  // frees every producer
  Pump();
  EXPECT_EQ(inner->ProducerBySerial(serial), nullptr);
  PostMessage(inner->Handle(), CM_SHELLITEMFETCHED, 0, static_cast<LPARAM>(serial));
  PostMessage(inner->Handle(), CM_SHELLUPDATEFOLDER, static_cast<WPARAM>(serial), 0);
  TTreeNode* root = inner->Items()->GetFirstNode();
  std::vector<std::string> shown = Texts(root);
  Pump();
  EXPECT_EQ(inner->Items()->GetFirstNode(), root);
  EXPECT_EQ(Texts(root), shown);
}

TEST_F(ShellTreeTest, RenamingFollowsTheNewNameAndWatchesAgain) {
  std::filesystem::create_directories(FHome.Home + "/Old/Inner");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  TTreeNode* home = Child(inner->Items()->GetFirstNode(), "Home");
  home->Expand(false);
  TTreeNode* node = Child(home, "Old");
  ASSERT_NE(node, nullptr);
  inner->SetSelected(node);
  ASSERT_TRUE(node->EditText());
  FDisplay.Type("New");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(std::filesystem::is_directory(FHome.Home + "/New/Inner"));
  EXPECT_EQ(node->Text(), "New");
  EXPECT_EQ(IdListToPath(inner->ItemOf(node)->AbsIdList), FHome.Home + "/New");
  EXPECT_EQ(inner->ItemOf(node)->ItemWrapper->PathName(), FHome.Home + "/New");
  EXPECT_EQ(t->FolderPath(), FHome.Home + "/New");
  EXPECT_NE(inner->NotifyRegistration().Handle, 0u);
  node->Expand(false);
  EXPECT_EQ(Texts(node), std::vector<std::string>{"Inner"});
  // a name that is taken is refused and the old text comes back
  std::filesystem::create_directories(FHome.Home + "/Taken");
  ASSERT_TRUE(node->EditText());
  FDisplay.Type("Taken");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(node->Text(), "New");
  EXPECT_TRUE(std::filesystem::is_directory(FHome.Home + "/New"));
}

TEST_F(ShellTreeTest, AnOpenContextMenuHoldsTheRegistration) {
  std::filesystem::create_directories(FHome.Home + "/Videos");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  t->SetFolderPath(FHome.Home);
  std::string watched = IdListToPath(inner->NotifyRegistration().List);
  EXPECT_EQ(watched, FHome.Home);
  inner->SetContextMenuActive(true);
  t->SetFolderPath(FHome.Home + "/Videos");
  EXPECT_EQ(IdListToPath(inner->NotifyRegistration().List), watched);
  inner->SetContextMenuActive(false);
  inner->UpdateChangeRegistration(nullptr);
  EXPECT_EQ(IdListToPath(inner->NotifyRegistration().List), FHome.Home + "/Videos");
}

// A rebuild while a context menu is open restores the selection once the menu closes; meanwhile
// nothing keeps coming back to the menu's message loop.
TEST_F(ShellTreeTest, ASelectionRebuiltUnderAnOpenMenuWaitsQuietlyForItToClose) {
  std::filesystem::create_directories(FHome.Home + "/A/B/C");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  t->SetFolderPath(FHome.Home + "/A/B/C");
  inner->SetContextMenuActive(true);
  inner->RefreshFromRoot();
  MSG m;
  for (int i = 0; i < 100 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
  EXPECT_FALSE(PeekMessage(&m, inner->Handle(), CM_SHELLRESTORESELECTION, CM_SHELLRESTORESELECTION, PM_NOREMOVE));
  EXPECT_EQ(inner->Selected(), nullptr);
  inner->SetContextMenuActive(false);
  Pump();
  EXPECT_EQ(t->FolderPath(), FHome.Home + "/A/B/C");
}

}  // namespace

namespace {

// A form names the container's settings and events: they reach the inner tree, and the tree's events
// come back with the container as their sender.
TEST_F(ShellTreeTest, TheContainerCarriesTheTreesSettingsAndEvents) {
  std::filesystem::create_directories(FHome.Home + "/Old/Inner");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  auto* list = new TcxCustomShellListView(t->Owner());
  list->SetParent(t->Parent());
  auto* images = new TImageList(t->Owner());
  SetOrdProp(t, "ChangeDelay", 40);
  SetOrdProp(t, "TreeHotTrack", 1);
  SetObjectProp(t, "StateImages", images);
  SetObjectProp(t, "ShellListView", list);
  EXPECT_EQ(inner->ChangeDelay(), 40);
  EXPECT_TRUE(inner->HotTrack());
  EXPECT_EQ(inner->StateImages(), images);
  EXPECT_EQ(inner->LinkedListView(), list->InnerListView());
  EXPECT_EQ(GetObjectProp(t, "ShellListView"), list);
  EXPECT_EQ(GetObjectProp(t, "Root"), t->Root());
  for (const char* event : {"OnAddFolder", "OnShellChange", "OnExpanded", "OnExpanding", "OnCollapsed",
                            "OnCollapsing", "OnChanging", "OnEditing", "OnEdited"})
    EXPECT_TRUE(IsPublishedProp(t, event)) << event;
  SetObjectProp(t, "ShellListView", nullptr);
  EXPECT_EQ(inner->LinkedListView(), nullptr);
  // the events, each able to say no
  TTreeNode* home = Child(inner->Items()->GetFirstNode(), "Home");
  home->Expand(false);
  TTreeNode* old = Child(home, "Old");
  ASSERT_NE(old, nullptr);
  std::vector<std::string> seen;
  bool allow = false;
  auto ask = [&](const char* what) {
    return [&, what](TObject* Sender, TTreeNode* Node, bool& Allow) {
      EXPECT_EQ(Sender, t) << what;
      seen.push_back(std::string(what) + " " + Node->Text());
      Allow = allow;
    };
  };
  t->OnExpanding = ask("expanding");
  t->OnCollapsing = ask("collapsing");
  t->OnChanging = ask("changing");
  t->OnEditing = ask("editing");
  t->OnEdited = [&](TObject* Sender, TTreeNode*, String& S) {
    EXPECT_EQ(Sender, t);
    seen.push_back("edited " + S);
  };
  auto saw = [&](const std::string& what) { return std::find(seen.begin(), seen.end(), what) != seen.end(); };
  old->Expand(false);
  EXPECT_TRUE(saw("expanding Old"));
  EXPECT_FALSE(old->Expanded());
  inner->SetSelected(old);
  EXPECT_TRUE(saw("changing Old"));
  EXPECT_NE(inner->Selected(), old);
  EXPECT_FALSE(old->EditText());
  EXPECT_TRUE(saw("editing Old"));
  allow = true;
  seen.clear();
  old->Expand(false);
  EXPECT_TRUE(old->Expanded());
  old->Collapse(false);
  EXPECT_TRUE(saw("collapsing Old"));
  EXPECT_FALSE(old->Expanded());
  inner->SetSelected(old);
  EXPECT_EQ(inner->Selected(), old);
  ASSERT_TRUE(old->EditText());
  FDisplay.Type("New");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(saw("edited New"));
}

// Inside the container the tree takes Tab (Ctrl+Tab leaves it to the dialog), and a press on it
// starts the container's automatic drag.
// A root or drag settings handed to the tree become the tree's own: it shows that root, hears its
// later changes and frees what it held (a leak or a double free shows under the sanitizers).
TEST_F(ShellTreeTest, AssignedRootAndDragSettingsBecomeTheTreesOwn) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/Videos/Trip");
  fs::create_directories(FHome.Home + "/Music/Live");
  TcxShellTreeView* t = Tree();
  auto* root = new TcxShellTreeRoot(t->InnerTree(), nullptr);
  root->SetCustomPath(FHome.Home + "/Videos");
  root->SetBrowseFolder(bfCustomPath);
  t->SetRoot(root);
  EXPECT_EQ(t->Root(), root);
  TTreeNode* first = t->InnerTree()->Items()->GetFirstNode();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Text(), "Videos");
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"Trip"}));
  root->SetCustomPath(FHome.Home + "/Music");
  first = t->InnerTree()->Items()->GetFirstNode();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Text(), "Music") << "the tree follows the root it was given";
  t->SetRoot(nullptr);
  EXPECT_EQ(t->Root(), root);

  auto* drag = new TcxDragDropSettings;
  drag->SetAllowDragObjects(false);
  t->SetDragDropSettings(drag);
  EXPECT_EQ(t->DragDropSettings(), drag);
  EXPECT_EQ(t->InnerTree()->DragMode(), dmManual);
  drag->SetAllowDragObjects(true);
  EXPECT_EQ(t->InnerTree()->DragMode(), dmAutomatic) << "the tree hears the settings it was given";
}

// A stored layout names the folder the tree starts at: it comes back from the layout and is written
// out again, and a tree at the desktop writes nothing of it.
TEST_F(ShellTreeTest, TheRootsFolderComesBackFromALayout) {
  for (const char* name : {"BrowseFolder", "CustomPath"})
    EXPECT_NE(TcxCustomShellRoot::StaticClass()->FindProp(name), nullptr) << name;
  TcxShellTreeView* fresh = Tree();
  fresh->SetName("Fresh");
  EXPECT_EQ(WriteComponentToText(fresh).find("Root."), String::npos) << "defaults are not written";
  TcxShellTreeView* t = Tree();
  const String videos = FHome.Home + "/Videos";
  ReadComponentFromText("object Stv: TcxShellTreeView\n"
                        "  Root.BrowseFolder = bfCustomPath\n"
                        "  Root.CustomPath = '" + videos + "'\n"
                        "end\n",
                        t);
  Pump();
  EXPECT_EQ(t->Root()->BrowseFolder(), bfCustomPath);
  EXPECT_EQ(t->Root()->CustomPath(), videos);
  EXPECT_EQ(IdListToPath(t->Root()->IdList()), videos);
  const String written = WriteComponentToText(t);
  for (const String& line : {String("Root.BrowseFolder = bfCustomPath"), "Root.CustomPath = '" + videos + "'"})
    EXPECT_NE(written.find(line), String::npos) << line;
}

// A stored layout names the tree's drag-and-drop settings; each is in the class's table, comes back
// from a layout and is written out only when it differs from its default.
TEST_F(ShellTreeTest, TheDragSettingsArePublishedAndComeBackFromALayout) {
  struct Case {
    TClass Cls;
    const char* Names;
  } cases[] = {
      {TcxDragDropSettings::StaticClass(), "AllowDragObjects DefaultDropEffect DropEffect Scroll"},
      {TcxShellTreeView::StaticClass(), "DragDropSettings"},
      // the container's own names
      {TcxShellTreeView::StaticClass(), "Style StyleDisabled StyleFocused StyleHot DragKind TabStop"},
  };
  for (const Case& c : cases) {
    std::istringstream names(c.Names);
    for (String name; names >> name;) EXPECT_NE(c.Cls->FindProp(name), nullptr) << c.Cls->ClassName << "." << name;
  }

  auto settings = [](TcxShellTreeView* t) {
    TcxDragDropSettings* d = t->DragDropSettings();
    return std::to_string(d->AllowDragObjects()) + "|" + std::to_string(int(d->DefaultDropEffect())) + "|" +
           std::to_string(d->AllowedDropEffects()) + "|" + std::to_string(d->Scroll()) + "|" +
           std::to_string(int(t->InnerTree()->DragMode()));
  };
  TcxShellTreeView* fresh = Tree();
  fresh->SetName("Fresh");
  EXPECT_EQ(WriteComponentToText(fresh).find("DragDropSettings"), String::npos) << "defaults are not written";
  TcxShellTreeView* t = Tree();
  ReadComponentFromText(
      "object Stv: TcxShellTreeView\n"
      "  DragDropSettings.AllowDragObjects = False\n"
      "  DragDropSettings.DefaultDropEffect = deCopy\n"
      "  DragDropSettings.DropEffect = [deCopy, deLink]\n"
      "  DragDropSettings.Scroll = True\n"
      "end\n",
      t);
  const std::string expected = "0|" + std::to_string(int(deCopy)) + "|" +
                               std::to_string(DROPEFFECT_COPY | DROPEFFECT_LINK) + "|1|" + std::to_string(int(dmManual));
  EXPECT_EQ(settings(t), expected);
  // written out, the same four lines come back
  const String written = WriteComponentToText(t);
  for (const char* line : {"DragDropSettings.AllowDragObjects = False", "DragDropSettings.DefaultDropEffect = deCopy",
                           "DragDropSettings.DropEffect = [deCopy, deLink]", "DragDropSettings.Scroll = True"})
    EXPECT_NE(written.find(line), String::npos) << line;
}

TEST_F(ShellTreeTest, TheInnerTreeTakesTabAndStartsTheContainersDrag) {
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  LRESULT code = SendMessage(inner->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_NE(code & DLGC_WANTTAB, 0);
  EXPECT_NE(code & DLGC_WANTCHARS, 0);
  FDisplay.KeyDown(VK_CONTROL);
  Pump();
  EXPECT_EQ(SendMessage(inner->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  t->SetDragMode(dmAutomatic);
  TPoint p = inner->ClientToScreen(TPoint{30, 8});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(p.x + 20, p.y + 20);
  Pump();
  EXPECT_TRUE(t->Dragging());
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(t->Dragging());
}


// Whether the tree inside takes focus is for its container to say.
TEST_F(ShellTreeTest, TheContainerDecidesWhetherTheInnerTreeTakesFocus) {
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  inner->SetEnabled(false);
  EXPECT_TRUE(inner->CanFocus()) << "the container can take focus";
  inner->SetEnabled(true);
  t->SetVisible(false);
  EXPECT_FALSE(inner->CanFocus());
}

// The options' tool tip setting reaches the tree's window; info tips keep the tips on.
TEST_F(ShellTreeTest, TheToolTipOptionSwitchesTheTreesTips) {
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  auto style = [&] { return static_cast<DWORD>(GetWindowLongPtr(inner->Handle(), GWL_STYLE)); };
  struct Case {
    bool ToolTip, InfoTips;
    bool NoTips, InfoTip;
  } cases[] = {
      {false, false, true, false},
      {true, false, false, false},
      {false, true, false, true},
      {true, true, false, true},
      {false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool tip " << c.ToolTip << ", info tips " << c.InfoTips);
    inner->SetShowInfoTips(c.InfoTips);
    t->Options()->SetShowToolTip(c.ToolTip);
    EXPECT_EQ(inner->ToolTips(), c.ToolTip);
    EXPECT_EQ((style() & TVS_NOTOOLTIPS) != 0, c.NoTips);
    EXPECT_EQ((style() & TVS_INFOTIP) != 0, c.InfoTip);
  }
}

// The tree's options are of the tree's own kind; options handed to it are copied in and the tree
// reads its folders again with them.
TEST_F(ShellTreeTest, TheTreeTakesOptionsOfItsOwnKind) {
  TShellHome::Write(FHome.Home + "/note.txt", "x");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  EXPECT_EQ(t->Options()->ClassType(), TcxShellTreeViewOptions::StaticClass());
  EXPECT_EQ(GetObjectProp(t, "Options"), t->Options());
  TcxShellTreeViewOptions given(nullptr);
  given.SetShowNonFolders(true);
  given.SetShowToolTip(false);
  SetObjectProp(t, "Options", &given);
  EXPECT_NE(t->Options(), &given);
  EXPECT_FALSE(inner->ToolTips());
  TTreeNode* home = Child(inner->Items()->GetFirstNode(), "Home");
  ASSERT_NE(home, nullptr);
  home->Expand(false);
  EXPECT_NE(Child(home, "note.txt"), nullptr);
}

// A rebuild after a change keeps the whole container from drawing until the nodes are back, then
// draws it again.
TEST_F(ShellTreeTest, ARebuildHoldsTheContainersDrawing) {
  std::filesystem::create_directories(FHome.Home + "/Kept");
  TcxShellTreeView* t = Tree();
  TcxCustomInnerShellTreeView* inner = t->InnerTree();
  std::vector<std::pair<WPARAM, int>> redraws;  // the switch and the nodes there at that moment
  int paints = 0;
  TWndMethod old = t->WindowProc();
  t->SetWindowProc([&](TMessage& M) {
    if (M.Msg == WM_SETREDRAW) redraws.emplace_back(M.WParam, inner->Items()->Count());
    if (M.Msg == WM_PAINT && !redraws.empty() && redraws.back().first) ++paints;
    old(M);
  });
  int nodes = inner->Items()->Count();
  ASSERT_GT(nodes, 0);
  std::vector<LONG> events;
  int paintsBeforeTheReport = -1;
  t->OnShellChange = [&](TObject*, LONG e, PCItemIDList, PCItemIDList) {
    events.push_back(e);
    paintsBeforeTheReport = paints;
  };
  inner->RefreshFromRoot();
  t->SetWindowProc(old);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(redraws.size(), 2u);
  EXPECT_EQ(redraws[0], std::make_pair(WPARAM(FALSE), nodes));
  EXPECT_EQ(redraws[1], std::make_pair(WPARAM(TRUE), nodes));
  EXPECT_TRUE(IsWindowVisible(t->Handle()));
  EXPECT_GE(paintsBeforeTheReport, 1) << "the container is drawn again before the change is reported";
}

// A binding that writes its data back when asked, which may fail or move the focus, and that
// claims the actions aimed at its data.
class TWritingBinding : public TcxDataBinding {
public:
  using TcxDataBinding::TcxDataBinding;
  void UpdateDataSource() override {
    ++writes;
    if (onWrite) onWrite();
  }
  bool ExecuteAction(TBasicAction* Action) override { return Action == claims; }
  bool UpdateAction(TBasicAction* Action) override { return Action == claims; }
  // what the data side reports
  void DataChanged() { NotifyDataChanged(); }
  void UpdateRequested() { RequestUpdate(); }
  std::function<void()> onWrite;
  int writes = 0;
  TBasicAction* claims = nullptr;
};

class TBoundTree : public TcxShellTreeView {
public:
  using TcxShellTreeView::TcxShellTreeView;
  TcxDataBinding* CreateDataBinding() override { return new TWritingBinding(this, this); }
  TWritingBinding* Binding() { return static_cast<TWritingBinding*>(DataBinding()); }
  void BoundDataChanged() override { heard.push_back("data changed"); }
  void RefreshContainerState() override {
    heard.push_back("state changed");
    TcxShellTreeView::RefreshContainerState();
  }
  void UpdateBoundData() override { heard.push_back("update"); }
  std::vector<std::string> heard;
};

// What the data binding reports reaches the tree: a change of the data, of its state (read-only)
// and a request to write the data back.
TEST_F(ShellTreeTest, TheTreeHearsItsDataBinding) {
  TForm* f = NewForm(300, 300);
  auto* t = Add<TBoundTree>(f, 8, 8, 200, 200);
  Pump();
  t->Binding()->DataChanged();
  t->Binding()->SetReadOnly(true);
  t->Binding()->SetReadOnly(true);
  t->Binding()->UpdateRequested();
  EXPECT_EQ(t->heard, (std::vector<std::string>{"data changed", "state changed", "update"}));
}

// Leaving the tree writes its bound data back once; when writing fails the focus comes back to
// the tree, the failure reaches the application and the tree's OnExit is not fired.
TEST_F(ShellTreeTest, LeavingTheTreeWritesItsBoundDataBack) {
  TForm* f = NewForm(400, 300);
  auto* t = Add<TBoundTree>(f, 8, 8, 200, 200);
  auto* next = Add<TEdit>(f, 220, 8, 100, 21);
  auto* other = Add<TEdit>(f, 220, 40, 100, 21);
  Pump();
  int exits = 0;
  t->SetOnExit([&](TObject*) { ++exits; });
  std::vector<std::string> failures;
  Application->SetOnException([&](TObject*, Exception& e) { failures.push_back(e.Message()); });
  struct Case {
    const char* name;
    std::function<void()> onWrite;
    int writes, exits;
    TWinControl* focused;
    std::vector<std::string> failures;
  } cases[] = {
      {"written", nullptr, 1, 1, next, {}},
      {"failing", [] { throw Exception("no place to write"); }, 1, 0, t->InnerTree(), {"no place to write"}},
      {"moving the focus while writing", [&] { other->SetFocus(); }, 1, 1, other, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetFocus();
    Pump();
    ASSERT_TRUE(t->IsContainerFocused());
    t->Binding()->writes = 0;
    t->Binding()->onWrite = c.onWrite;
    exits = 0;
    failures.clear();
    next->SetFocus();
    Pump();
    t->Binding()->onWrite = nullptr;
    EXPECT_EQ(t->Binding()->writes, c.writes);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(GetFocus(), c.focused->Handle());
  }
  Application->SetOnException(nullptr);
}

// Takes only the target it is given and records what it ran or updated.
class TTargetAction : public TAction {
public:
  using TAction::TAction;
  bool HandlesTarget(TObject* Target) override { return Target == takes; }
  void ExecuteTarget(TObject* Target) override { ran.push_back(Target); }
  void UpdateTarget(TObject* Target) override { updated.push_back(Target); }
  TObject* takes = nullptr;
  std::vector<TObject*> ran, updated;
};

// An action neither the container nor the tree inside takes is offered to the data binding.
TEST_F(ShellTreeTest, ActionsTheTreeDoesNotTakeGoToItsDataBinding) {
  TForm* f = NewForm(300, 300);
  auto* t = Add<TBoundTree>(f, 8, 8, 200, 200);
  Pump();
  struct Case {
    const char* name;
    bool targetsTree, bindingClaims, answered;
  } cases[] = {
      {"aimed at the tree", true, false, true},
      {"claimed by the binding", false, true, true},
      {"neither", false, false, false},
  };
  for (TWinControl* asked : {static_cast<TWinControl*>(t), static_cast<TWinControl*>(t->InnerTree())})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (asked == t ? ", the container" : ", the inner tree"));
      TTargetAction action(nullptr);
      action.takes = c.targetsTree ? asked : nullptr;
      t->Binding()->claims = c.bindingClaims ? &action : nullptr;
      EXPECT_EQ(asked->ExecuteAction(&action), c.answered);
      EXPECT_EQ(asked->UpdateAction(&action), c.answered);
      const auto ranOnTree = c.targetsTree ? std::vector<TObject*>{asked} : std::vector<TObject*>{};
      EXPECT_EQ(action.ran, ranOnTree);
      EXPECT_EQ(action.updated, ranOnTree);
    }
  // run by the user: the focused tree is offered the action before the form
  t->SetFocus();
  Pump();
  TTargetAction action(nullptr);
  t->Binding()->claims = &action;
  EXPECT_TRUE(action.Execute());
  EXPECT_TRUE(action.ran.empty()) << "the binding took it";
  t->Binding()->claims = nullptr;
}

// A tree read from a layout shows its own bars for its rows as soon as it is loaded.
TEST_F(ShellTreeTest, ALoadedTreeShowsItsBarsAtOnce) {
  RegisterClasses({TcxShellTreeView::StaticClass()});
  TForm* f = NewForm(300, 300);
  f->SetName("Host");
  ReadComponentFromText("object Host: TForm\n  object Folders: TcxShellTreeView\n    Left = 8\n    Top = 8\n"
                        "    Width = 60\n    Height = 50\n  end\nend\n",
                        f);
  auto* t = dynamic_cast<TcxShellTreeView*>(f->FindComponent("Folders"));
  ASSERT_NE(t, nullptr);
  ASSERT_GT(t->InnerTree()->Items()->Count(), 2);
  EXPECT_TRUE(t->IsVScrollBarShown());
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(t->InnerTree()->Handle(), SB_VERT, &si);
  EXPECT_GT(si.nMax, 0);
  EXPECT_EQ(t->VScrollBar()->Max(), si.nMax);
  EXPECT_TRUE(t->IsHScrollBarShown());
  SCROLLINFO sh{sizeof sh, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(t->InnerTree()->Handle(), SB_HORZ, &sh);
  EXPECT_EQ(t->HScrollBar()->Max(), sh.nMax);
  EXPECT_EQ(t->HScrollBar()->PageSize(), (int)sh.nPage);
  EXPECT_EQ(t->VScrollBar()->PageSize(), (int)si.nPage);
}

}  // namespace
