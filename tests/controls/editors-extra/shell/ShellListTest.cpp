// The inner shell list on a scratch home: a folder's items with names, icons and detail columns,
// navigation by double click, Enter and Backspace, re-reading on a change and on F5.
#include "cxShellControls.h"
#include "cxShellTreeView.h"
#include "ShellViewTest.h"

#include <filesystem>

namespace {

// The tests write their files under FHome.Home first and then have List() build a form with an
// inner list on that folder. Captions() and IndexOf() read the rows back as text. Input goes
// through FDisplay, and Pump() runs between an action and the check on it.
class ShellListTest : public TShellViewTest {
public:
  // The path is set before the root is switched to bfCustomPath, so the switch already finds the
  // folder to show. The Pump at the end lets callers read the rows straight away, which means the
  // files must exist before the call.
  TcxCustomInnerShellListView* List(const std::string& folder, TViewStyle style = vsReport) {
    TForm* f = NewForm(420, 260);
    auto* l = Add<TcxCustomInnerShellListView>(f, 8, 8, 400, 220);
    l->SetViewStyle(style);
    l->Root()->SetCustomPath(folder);
    l->Root()->SetBrowseFolder(bfCustomPath);
    Pump();
    return l;
  }
  static std::vector<std::string> Captions(TcxCustomInnerShellListView* l) {
    std::vector<std::string> out;
    for (Integer i = 0; i < l->Items()->Count(); ++i) out.push_back(l->Items()->Item(i)->Caption());
    return out;
  }
  // The match is exact, and -1 means no such row. Callers that index with the result check it
  // first with ASSERT_GE.
  static Integer IndexOf(TcxCustomInnerShellListView* l, const std::string& caption) {
    for (Integer i = 0; i < l->Items()->Count(); ++i)
      if (l->Items()->Item(i)->Caption() == caption) return i;
    return -1;
  }
};

TEST_F(ShellListTest, ReportViewShowsFoldersFirstWithIconsAndDetailColumns) {
  namespace fs = std::filesystem;
  const std::string dir = FHome.Home + "/Videos";
  fs::create_directories(dir + "/Trip");
  TShellHome::Write(dir + "/clip.mp4", std::string(3000, 'x'));
  TShellHome::Write(dir + "/notes.txt", "abc");
  TShellHome::Write(dir + "/.hidden", "");
  TcxCustomInnerShellListView* l = List(dir);
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"Trip", "clip.mp4", "notes.txt"}));  // hidden left out
  std::vector<std::string> cols;
  for (Integer i = 0; i < l->Columns()->Count(); ++i) cols.push_back(l->Column(i)->Caption());
  EXPECT_EQ(cols, (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  // Row 1 is the clip because the folder "Trip" takes row 0.
  TListItem* clip = l->Items()->Item(1);
  ASSERT_GE(clip->SubItems()->Count(), 2);
  // SubItems leaves out the Name column, so string 0 belongs to column 1, Size. The 3000 bytes are
  // 2.93 KB and must not be cut down to 2.
  EXPECT_EQ(clip->SubItems()->Strings(0), "3 KB");
  EXPECT_EQ(clip->SubItems()->Strings(1), "MPEG-4 video");
  const Integer clipIcon = clip->ImageIndex();  // the owner-data item is refilled by the next look-up
  EXPECT_NE(clipIcon, DefaultFolderIconIndex());
  EXPECT_EQ(l->Items()->Item(0)->ImageIndex(), DefaultFolderIconIndex());
  Review(l, "shell-list-report");
  // the hidden option shows it, re-reading the folder
  l->Options()->SetShowHidden(true);
  Pump();
  EXPECT_NE(IndexOf(l, ".hidden"), -1);
}

TEST_F(ShellListTest, DoubleClickEnterAndBackspaceNavigate) {
  namespace fs = std::filesystem;
  const std::string dir = FHome.Home + "/Documents";
  fs::create_directories(dir + "/Inner/Deeper");
  TShellHome::Write(dir + "/Inner/inside.txt", "");
  TShellHome::Write(dir + "/top.txt", "");
  TcxCustomInnerShellListView* l = List(dir, vsList);
  std::vector<std::string> visited;
  l->OnBeforeNavigation = [&](TObject*, PCItemIDList, const String& name) { visited.push_back(name); };
  Integer inner = IndexOf(l, "Inner");
  ASSERT_GE(inner, 0);
  // The label's rectangle is read before the clicks, because the first double click replaces the
  // rows. Two clicks at the same point, 3 pixels inside the label, make that double click.
  TRect r = l->Items()->Item(inner)->DisplayRect(drLabel);
  l->SetFocus();
  ClickAt(l, r.left + 3, r.top + 3);
  ClickAt(l, r.left + 3, r.top + 3);
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"Deeper", "inside.txt"}));
  // The event passes the full path as the name, and one double click raises it once.
  EXPECT_EQ(visited, std::vector<std::string>{dir + "/Inner"});
  // the new folder starts with no item selected or focused
  EXPECT_EQ(l->SelCount(), 0);
  EXPECT_EQ(l->ItemFocused(), nullptr);
  FDisplay.Key(VK_DOWN);  // the first item, not the one after the old folder's focus
  Pump();
  EXPECT_EQ(l->ItemIndex(), 0);
  // "Deeper" holds nothing, so an empty list after Enter shows that it was opened.
  l->SetItemIndex(IndexOf(l, "Deeper"));
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(Captions(l).empty());
  FDisplay.Key(VK_BACK);
  Pump();
  // The first Backspace leads from Deeper to Inner, the second from Inner to Documents.
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"Inner", "top.txt"}));
  // without AutoNavigate the keys stay put
  l->Options()->AutoNavigate = false;
  // Documents still has the home folder above it, so a Backspace that worked would change the
  // captions.
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"Inner", "top.txt"}));
}

TEST_F(ShellListTest, AChangeAndF5ReReadTheFolderKeepingTheSelection) {
  namespace fs = std::filesystem;
  const std::string dir = FHome.Home + "/Desktop";
  TShellHome::Write(dir + "/b.txt", "");
  TcxCustomInnerShellListView* l = List(dir);
  ASSERT_NE(l->NotifyRegistration().Handle, 0u);
  std::vector<LONG> events;
  l->OnShellChange = [&](TObject*, LONG e, PCItemIDList, PCItemIDList) { events.push_back(e); };
  // The count is read before the file is written, so the write's own event is new to Settle().
  ULONG seen = ShellChangeEventsSeen();
  TShellHome::Write(dir + "/a.txt", "");
  Settle(seen);
  EXPECT_FALSE(events.empty());
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"a.txt", "b.txt"}));
  // F5 re-reads and keeps the selected item, now at a new place
  l->SetItemIndex(IndexOf(l, "b.txt"));
  l->Options()->TrackShellChanges = false;
  // With tracking off, this file can reach the list through F5 alone.
  TShellHome::Write(dir + "/0.txt", "");
  l->SetFocus();
  // Function key codes are consecutive, so VK_F1 + 4 is F5.
  FDisplay.Key(VK_F1 + 4);
  Pump();
  EXPECT_EQ(Captions(l), (std::vector<std::string>{"0.txt", "a.txt", "b.txt"}));
  // "0.txt" sorts to the front and pushes "b.txt" from index 1 to 2. The selection has to follow
  // the item, not its old index.
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(l->NotifyRegistration().Handle, 0u);
}

TEST_F(ShellListTest, RenamingMovesTheFileAndATakenNameLeavesItAsItWas) {
  namespace fs = std::filesystem;
  const std::string dir = FHome.Home + "/Documents";
  TShellHome::Write(dir + "/old.txt", "");
  TShellHome::Write(dir + "/taken.txt", "");
  TcxCustomInnerShellListView* l = List(dir);
  l->SetReadOnly(false);
  // Without tracking, the caption checked below comes from the edit itself and not from a re-read
  // set off by the file system.
  l->Options()->TrackShellChanges = false;
  l->SetFocus();
  // The order of the cases matters: the refused name leaves old.txt in place, and the second case
  // then renames that same file.
  const struct {
    const char* Typed;
    const char* Shown;
    bool OldStays;
  } cases[] = {{"taken.txt", "old.txt", true}, {"new.txt", "new.txt", false}};
  for (const auto& c : cases) {
    Integer i = IndexOf(l, "old.txt") >= 0 ? IndexOf(l, "old.txt") : IndexOf(l, "new.txt");
    ASSERT_GE(i, 0);
    ASSERT_TRUE(l->Items()->Item(i)->EditCaption()) << c.Typed;
    // The list has an edit control only while a caption is being edited, so its handle is fetched
    // between EditCaption and Enter.
    HWND edit = reinterpret_cast<HWND>(SendMessage(l->Handle(), LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, c.Typed);
    FDisplay.Key(VK_RETURN);
    Pump();
    // The index still holds after the rename, since "new.txt" sorts before "taken.txt" just as
    // "old.txt" does.
    EXPECT_EQ(l->Items()->Item(i)->Caption(), c.Shown) << c.Typed;
    EXPECT_EQ(fs::exists(dir + "/old.txt"), c.OldStays) << c.Typed;
    EXPECT_TRUE(fs::exists(dir + "/taken.txt"));
  }
  EXPECT_TRUE(fs::exists(dir + "/new.txt"));
}

TEST_F(ShellListTest, ALinkedListFollowsTheTreeAndMovesItBack) {
  namespace fs = std::filesystem;
  const std::string dir = FHome.Home + "/Videos";
  fs::create_directories(dir + "/Trip/Day1");
  TShellHome::Write(dir + "/Trip/map.txt", "");
  TForm* f = NewForm(620, 300);
  auto* tree = Add<TcxShellTreeView>(f, 8, 8, 200, 260);
  auto* list = Add<TcxCustomInnerShellListView>(f, 216, 8, 390, 260);
  list->SetViewStyle(vsList);
  Pump();
  // Linking alone moves the list to the folder selected in the tree, before any path is set.
  tree->InnerTree()->LinkListView(list);
  EXPECT_EQ(list->LinkedTreeView(), tree->InnerTree());
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"Home", "Computer"}));  // the desktop, as the tree's first node
  tree->SetFolderPath(dir + "/Trip");
  Pump();
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"Day1", "map.txt"}));
  // opening a folder in the list selects it in the tree, without the tree moving the list again
  list->SetItemIndex(IndexOf(list, "Day1"));
  list->SetFocus();
  FDisplay.Key(VK_RETURN);
  Pump();
  // This is the opposite direction: the list navigated, and the tree's path has to follow.
  EXPECT_EQ(tree->FolderPath(), dir + "/Trip/Day1");
  EXPECT_TRUE(Captions(list).empty());
  Review(f, "shell-list-linked");
  // a freed list leaves the tree unlinked
  delete list;
  // The list is deleted ahead of its form, so its destructor must clear the tree's pointer. Moving
  // the tree afterwards would otherwise reach a freed list.
  EXPECT_EQ(tree->InnerTree()->LinkedListView(), nullptr);
  tree->SetFolderPath(dir);
  Pump();
}

}  // namespace
