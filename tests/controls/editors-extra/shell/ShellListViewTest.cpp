// The shell list view that forms place: its own scroll bars and size grip over the inner list, the
// header painted through the look and feel, the shell's menu of the selected items, info tips, and
// the events raised on the container.
#include "cxShellListView.h"
#include "cxShellTreeView.h"
#include "ShellViewTest.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "ShellAPI.h"
#include "dxSkinsUnits.h"

#include <filesystem>
#include <functional>

namespace shell_list_view_test {

// Folder() writes a known set of files, and View() places a container on a form of its own and
// points it at them. The container holds the scroll bars, style, options and events, while
// InnerListView() is the real list window that gets the messages and holds the rows. Many tests
// act on one of the two and check the effect on the other.
class ShellListViewTest : public TShellViewTest {
public:
  void SetUp() override {
    TShellViewTest::SetUp();
    InitializeSkinUnits();
  }
  // This undoes SetUp in reverse. The forms go first, so no control is left that could still paint
  // with a skin when the skin units are finalized.
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizeSkinUnits();
    TShellViewTest::TearDown();
  }
  // A folder of n files "f000.mp4" ... and one folder "Album".
  std::string Folder(int n) {
    const std::string dir = FHome.Home + "/Videos";
    std::filesystem::create_directories(dir + "/Album");
    for (int i = 0; i < n; ++i) {
      char name[32];
      // The number is padded to three digits, so text order equals number order: f002 comes before
      // f010.
      std::snprintf(name, sizeof name, "/f%03d.mp4", i);
      // Sizes grow by 700 bytes a file: f000 is empty, f001 has 700 bytes and f003 has 2100.
      TShellHome::Write(dir + name, std::string(static_cast<size_t>(i) * 700, 'x'));
    }
    return dir;
  }
  // The form owns the view and frees it. It is 40 pixels wider and 60 higher than the view, so 360
  // by 220 needs a form of 400 by 280. Update() paints at once for the tests that read pixels.
  TcxCustomShellListView* View(const std::string& folder, TViewStyle style, int w = 360, int h = 220) {
    TForm* f = NewForm(w + 40, h + 60);
    auto* v = new TcxCustomShellListView(f);
    v->SetParent(f);
    v->SetBounds(8, 8, w, h);
    v->SetViewStyle(style);
    v->Root()->SetCustomPath(folder);
    v->Root()->SetBrowseFolder(bfCustomPath);
    Pump();
    f->Update();
    return v;
  }
  // The result is the row of the first exact match, or -1. Row numbers change with the sort order,
  // so tests look items up by name.
  static Integer IndexOf(TcxCustomInnerShellListView* l, const std::string& caption) {
    for (Integer i = 0; i < l->Items()->Count(); ++i)
      if (l->Items()->Item(i)->Caption() == caption) return i;
    return -1;
  }
  // The colour at the middle of the first header section's left half.
  COLORREF HeaderColour(TcxCustomShellListView* v) {
    TcxInnerShellListView* l = v->InnerListView();
    RECT r{};
    SendMessage(l->HeaderHandle(), HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The section's rectangle is relative to the header, so the list's Left and Top are added to
    // get a point in the container. A section of 0 to 200 by 0 to 20 is read at x 150 and y 7,
    // plus that offset.
    return ScreenAt(v, l->Left() + r.left + 3 * (r.right - r.left) / 4, l->Top() + (r.top + r.bottom) / 2 - 3);
  }
};

TEST_F(ShellListViewTest, OwnBarsScrollTheListAndTheGripFillsTheirCorner) {
  TcxCustomShellListView* v = View(Folder(60), vsReport, 300, 200);
  TcxInnerShellListView* l = v->InnerListView();
  // The 60 files and the folder "Album" make 61 rows, far more than a view 200 pixels high can
  // show.
  ASSERT_EQ(l->Items()->Count(), 61);
  EXPECT_TRUE(v->IsVScrollBarShown());
  EXPECT_TRUE(v->IsHScrollBarShown());  // four columns are wider than the list
  EXPECT_TRUE(v->SizeGripShown());
  // the container's bar drives the list, and follows it
  Integer pos = 0;
  v->HandleScrollBarScroll(sbVertical, scLineDown, pos);
  v->HandleScrollBarScroll(sbVertical, scLineDown, pos);
  // LVM_GETTOPINDEX asks the list window itself, so the check does not rely on what the
  // container's bar reports.
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETTOPINDEX, 0, 0), 2);
  EXPECT_EQ(v->VScrollBar()->Position(), 2);
  pos = 20;
  // For scTrack the position passed in is the target: row 20 comes to the top wherever the list
  // stood before.
  v->HandleScrollBarScroll(sbVertical, scTrack, pos);
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETTOPINDEX, 0, 0), 20);
  // The position goes in as 0 while the list stands at row 20. Ending beyond 20 proves that a page
  // is counted from the list's own top row.
  pos = 0;
  v->HandleScrollBarScroll(sbVertical, scPageDown, pos);
  EXPECT_GT(SendMessage(l->Handle(), LVM_GETTOPINDEX, 0, 0), 20);
  // opening a folder starts at its top
  Integer album = IndexOf(l, "Album");
  ASSERT_GE(album, 0);
  // A row index is also the index into the list producer. The folder's absolute ID list joined
  // with the item's relative one gives a new absolute list, which the test has to free.
  PItemIDList target = IdListConcat(l->ListProducer()->FolderIdList(), l->ListProducer()->Item(album)->RelIdList);
  v->NavigateTo(target);
  IdListFree(target);
  Pump();
  EXPECT_EQ(l->Items()->Count(), 0);
  v->NavigateToParent();
  Pump();
  // The list was scrolled beyond row 20 before it left this folder, and that old position must not
  // come back.
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(v->VScrollBar()->Position(), 0);
  // a disabled list does not scroll by its bars
  v->SetEnabled(false);
  pos = 0;
  // The same call moved the enabled list by a row, so a top index of 0 shows that it was ignored.
  v->HandleScrollBarScroll(sbVertical, scLineDown, pos);
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ShellListViewTest, TheHeaderIsPaintedThroughTheLookAndFeel) {
  const std::string dir = Folder(8);
  TcxCustomShellListView* flat = View(dir, vsReport);
  TcxInnerShellListView* l = flat->InnerListView();
  ASSERT_NE(l->HeaderHandle(), nullptr);
  // Without this style the header does not track the mouse, and the hot state checked further down
  // could not arise.
  EXPECT_TRUE(GetWindowLongPtr(l->HeaderHandle(), GWL_STYLE) & HDS_HOTTRACK);
  flat->Style()->LookAndFeel()->SetKind(lfFlat);
  Pump();
  flat->Update();
  Review(flat, "shell-listview-report-flat");
  // This pixel of the flat header is the reference for both comparisons with the second view.
  const COLORREF flatColour = HeaderColour(flat);

  TcxCustomShellListView* skinned = View(dir, vsReport);
  skinned->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
  Pump();
  skinned->Update();
  Review(skinned, "shell-listview-report-skin");
  EXPECT_NE(HeaderColour(skinned), flatColour);
  // a change of look reaches the header at once
  skinned->Style()->LookAndFeel()->SetSkinName("");
  skinned->Style()->LookAndFeel()->SetKind(lfFlat);
  Pump();
  skinned->Update();
  // An exact match with the reference means that nothing of the skin's painting is left at that
  // point.
  EXPECT_EQ(HeaderColour(skinned), flatColour);

  // the sections' states, and the area right of the last column
  THeaderItemInfo info;
  TcxInnerShellListView* s = skinned->InnerListView();
  s->HeaderItemInfo(1, info);
  EXPECT_EQ(info.Text, "Size");
  EXPECT_EQ(info.Alignment, taRightJustify);
  EXPECT_EQ(info.State, cxbsNormal);
  // An index equal to the column count stands for the area right of the last section, here index
  // 4. The same info still holds "Size" from the call above, so the call has to clear the text and
  // not just leave it alone.
  s->HeaderItemInfo(s->Columns()->Count(), info);
  EXPECT_EQ(info.ImageIndex, -1);
  EXPECT_TRUE(info.Text.empty());
  RECT first{};
  SendMessage(s->HeaderHandle(), HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  POINT p{first.left + 10, (first.top + first.bottom) / 2};
  // MoveMouse takes screen coordinates, while the section's rectangle is in the header's own.
  ClientToScreen(s->HeaderHandle(), &p);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  s->HeaderItemInfo(0, info);
  EXPECT_EQ(info.State, cxbsHot);
  // The button stays down until Release(), which leaves time to read the pressed state in between.
  FDisplay.Press();
  Pump();
  EXPECT_EQ(s->PressedSection(), 0);
  s->HeaderItemInfo(0, info);
  EXPECT_EQ(info.State, cxbsPressed);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(s->PressedSection(), -1);
  // The mouse still rests on section 0, so the disabled state has to win over the hot one.
  skinned->SetEnabled(false);
  s->HeaderItemInfo(0, info);
  EXPECT_EQ(info.State, cxbsDisabled);
}

TEST_F(ShellListViewTest, IconViewShowsTheFolderWithLargeIcons) {
  const std::string dir = Folder(5);
  std::filesystem::create_symlink(dir + "/f001.mp4", dir + "/shortcut.mp4");
  TcxCustomShellListView* v = View(dir, vsIcon, 360, 220);
  TcxInnerShellListView* l = v->InnerListView();
  // Five files, "Album" and the link make seven items.
  EXPECT_EQ(l->Items()->Count(), 7);
  // a link carries the link mark over its icon, a plain file none
  for (auto [name, mask] : {std::pair{"shortcut.mp4", INDEXTOOVERLAYMASK(2)}, {"f001.mp4", 0u}})
    EXPECT_EQ(SendMessage(l->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(IndexOf(l, name)), LVIS_OVERLAYMASK),
              static_cast<LRESULT>(mask)) << name;
  // The icon's rectangle must be at least 32 pixels high, which the small 16 pixel icons would not
  // reach.
  TRect icon = l->Items()->Item(0)->DisplayRect(drIcon);
  EXPECT_GE(icon.bottom - icon.top, 32);
  EXPECT_FALSE(v->IsVScrollBarShown());
  Pump();
  v->Update();
  Review(v, "shell-listview-icons");
}

TEST_F(ShellListViewTest, TheMenuWorksOnEverySelectedItem) {
  const std::string dir = Folder(3);
  TcxCustomShellListView* v = View(dir, vsReport);
  TcxInnerShellListView* l = v->InnerListView();
  // The first case selects two files at once, which a single-select list would not keep.
  v->SetMultiSelect(true);
  Pump();
  // without the menu the keys reach the list, whose Enter opens the item: nothing really opens
  std::vector<std::string> opened;
  // The launcher is replaced by one that notes its arguments and reports success, so no program is
  // started.
  SetShellLauncher([&](const std::string&, const std::vector<std::string>& args) {
    opened.insert(opened.end(), args.begin(), args.end());
    return true;
  });
  // A case names the files to select and the clipboard text expected after the keys. The text
  // "unchanged" is the marker set before the keys, so finding it again means that nothing was
  // copied.
  struct Case {
    bool menus;
    std::vector<const char*> selected;
    std::string clipboard;
  };
  const Case cases[] = {
      {true, {"f000.mp4", "f002.mp4"}, dir + "/f000.mp4\n" + dir + "/f002.mp4"},
      {true, {"Album"}, dir + "/Album"},
      {false, {"f001.mp4"}, "unchanged"},
  };
  for (const Case& c : cases) {
    // The marker is set anew on each pass, or a copy from the pass before could be mistaken for
    // this one's.
    SetClipboardText("unchanged");
    v->Options()->ContextMenus = c.menus;
    l->ClearSelection();
    for (const char* name : c.selected) l->Items()->Item(IndexOf(l, name))->SetSelected(true);
    // The right click lands on one of the selected items, because a click on an unselected one
    // would change the selection under test.
    TRect r = l->Items()->Item(IndexOf(l, c.selected.back()))->DisplayRect(drLabel);
    TPoint at = l->ClientToScreen(TPoint{r.left + 4, (r.top + r.bottom) / 2});
    // "Copy" is the menu's second command; the keys wait for the menu
    FDisplay.Click(at.x, at.y, VK_RBUTTON);
    FDisplay.Key(VK_DOWN);
    // The first Down highlights the menu's first command and the second Down moves to "Copy",
    // which Enter then runs.
    FDisplay.Key(VK_DOWN);
    FDisplay.Key(VK_RETURN);
    Pump();
    std::string copied = GetClipboardText();
    // Two paths in falling order are swapped, so "b\na" is compared as "a\nb". A single path has
    // no line break and stays as it is. Three or more would need a real sort.
    if (size_t nl = copied.find('\n'); nl != std::string::npos && copied.substr(nl + 1) < copied.substr(0, nl))
      copied = copied.substr(nl + 1) + "\n" + copied.substr(0, nl);  // the order of the paths is not ours
    EXPECT_EQ(copied, c.clipboard) << c.selected.back();
  }
  // The replacement refers to the local "opened", so it must be removed before the test returns.
  SetShellLauncher(nullptr);
  // the one case without the menu: its Enter opened the item the keys moved to
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ShellListViewTest, InfoTipsComeFromTheItemsWhenShown) {
  const std::string dir = Folder(2);
  TcxCustomShellListView* v = View(dir, vsReport);
  TcxInnerShellListView* l = v->InnerListView();
  TRect r = l->Items()->Item(IndexOf(l, "f001.mp4"))->DisplayRect(drLabel);
  TPoint at = l->ClientToScreen(TPoint{r.left + 4, (r.top + r.bottom) / 2});
  // The tip is a top-level window of its own and not a child of the list, so it is searched for by
  // class. No such window counts as not shown.
  auto tipShown = [] {
    HWND tip = FindWindow("tooltips_class32", nullptr);
    return tip && IsWindowVisible(tip);
  };
  // the item's tip text is asked for when the mouse rests on it
  char text[256] = "";
  // The request is built by hand and sent as CN_NOTIFY, the form in which a control receives its
  // own notifications back from its parent. This checks the text alone, without mouse or timer.
  NMLVGETINFOTIP tip{};
  tip.hdr = {l->Handle(), 0, LVN_GETINFOTIP};
  tip.pszText = text;
  tip.cchTextMax = sizeof text;
  tip.iItem = IndexOf(l, "f001.mp4");
  SendMessage(l->Handle(), CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  EXPECT_EQ(std::string(text), dir + "/f001.mp4");
  FDisplay.MoveMouse(at.x, at.y);
  Pump();
  // Moving the clock on by a second gets past the tip's delay without waiting. The Pump before it
  // delivers the mouse move that starts the delay, and the one after it lets the tip appear.
  AdvanceClock(1000);
  Pump();
  EXPECT_TRUE(tipShown());
  if (const char* d = std::getenv("VC_REVIEW_DIR")) {
    // the tip with the list under it, as the user sees it
    TPoint o = v->ClientToScreen(TPoint{0, 0});
    TRasterImage image;
    image.Width = v->Width();
    image.Height = v->Height();
    // Pixels are read from the screen, row by row from the top, because the tip lies in a window
    // above the list. The top byte is set to make each pixel opaque.
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) image.Pixels.push_back(0xFF000000u | FDisplay.ScreenPixel(o.x + x, o.y + y));
    std::vector<uint8_t> png;
    if (EncodePNG(image, png))
      std::ofstream(std::string(d) + "/shell-listview-infotip.png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  FDisplay.Click(at.x, at.y);
  Pump();
  EXPECT_FALSE(tipShown());
  // with the option off the items answer nothing, and nothing shows
  v->Options()->SetShowToolTip(false);
  // The buffer still holds the path from the first request, so it is emptied to show that this one
  // writes nothing.
  text[0] = 0;
  SendMessage(l->Handle(), CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(text, "");
  FDisplay.MoveMouse(at.x, at.y + 18);
  Pump();
  AdvanceClock(1000);
  Pump();
  EXPECT_FALSE(tipShown());
}

TEST_F(ShellListViewTest, EventsReachTheContainer) {
  const std::string dir = Folder(3);
  TcxCustomShellListView* v = View(dir, vsList);
  TcxInnerShellListView* l = v->InnerListView();
  std::vector<std::string> seen;
  // A handler notes "?" when the sender is not the container, so an event passed on with the inner
  // list as its sender fails the final comparison.
  v->OnBeforeNavigation = [&](TObject* s, PCItemIDList a) { seen.push_back((s == v ? "nav " : "?") + IdListToPath(a)); };
  v->OnRootChanged = [&](TObject* s) { seen.push_back(s == v ? "root" : "?"); };
  // Deselections are skipped, so leaving the folder adds no entry of its own.
  v->OnSelectItem = [&](TObject* s, TListItem* item, bool on) {
    if (on) seen.push_back((s == v ? "select " : "?") + item->Caption());
  };
  // the compare event orders the items: here by name backwards, folders among files
  v->OnCompare = [&](TObject*, TcxShellFolder* a, TcxShellFolder* b, Integer& r) {
    // The sign turns the order round: "f002.mp4" against "f001.mp4" compares as positive, becomes
    // negative and so comes first. "Album" sorts lowest by name and ends up last.
    r = -a->DisplayName().compare(b->DisplayName());
  };
  // The list was filled before the compare handler was set, so it has to be filled again to take
  // the new order.
  l->FillList();
  Pump();
  std::vector<std::string> captions;
  for (Integer k = 0; k < l->Items()->Count(); ++k) captions.push_back(l->Items()->Item(k)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"f002.mp4", "f001.mp4", "f000.mp4", "Album"}));
  l->Items()->Item(3)->SetSelected(true);
  PItemIDList album = nullptr;
  // The desktop folder parses a full path into an absolute ID list, which the caller frees.
  DesktopFolder()->ParseDisplayName(nullptr, nullptr, (dir + "/Album").c_str(), nullptr, &album, nullptr);
  v->NavigateTo(album);
  IdListFree(album);
  Pump();
  // The order counts as well: the navigation event comes before the change of folder and the root
  // event after it.
  EXPECT_EQ(seen, (std::vector<std::string>{"select Album", "nav " + dir + "/Album", "root"}));
}

TEST_F(ShellListViewTest, TheTreesOwnBarsScrollItAndTheListFollowsItsSelection) {
  namespace fs = std::filesystem;
  const std::string dir = Folder(4);
  // Forty folders, "Folder 100" to "Folder 139", make the expanded tree much taller than its 240
  // pixels.
  for (int i = 0; i < 40; ++i) fs::create_directories(FHome.Home + "/Folder " + std::to_string(100 + i));
  TForm* f = NewForm(600, 300);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
  auto* v = new TcxCustomShellListView(f);
  v->SetParent(f);
  v->SetBounds(216, 8, 360, 240);
  v->SetViewStyle(vsReport);
  t->SetShellListView(v);
  EXPECT_EQ(t->ShellListView(), v);
  Pump();
  t->SetFolderPath(FHome.Home);
  Pump();
  TcxInnerShellTreeView* inner = t->InnerTree();
  ASSERT_NE(inner->Selected(), nullptr);
  // The false means not recursive: just the home folder's direct children are opened.
  inner->Selected()->Expand(false);
  Pump();
  f->Update();
  // the container's bars stand for the tree's
  EXPECT_TRUE(t->IsVScrollBarShown());
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  // The range is read from the tree window's own scroll bar, and the container's bar has to agree
  // with it.
  GetScrollInfo(inner->Handle(), SB_VERT, &si);
  EXPECT_EQ(t->VScrollBar()->Max(), si.nMax);
  // The position is the absolute index of the first visible node, counted over the whole tree, or
  // -1 when there is none.
  auto top = [&] { return inner->TopItem() ? inner->TopItem()->AbsoluteIndex() : -1; };
  const Integer before = top();
  Integer pos = 0;
  t->HandleScrollBarScroll(sbVertical, scLineDown, pos);
  EXPECT_EQ(top(), before + 1);
  // The position is passed by reference: it went in as 0 and comes back as the place actually
  // reached.
  EXPECT_EQ(pos, before + 1);
  EXPECT_EQ(t->VScrollBar()->Position(), before + 1);
  pos = 12;
  t->HandleScrollBarScroll(sbVertical, scTrack, pos);
  EXPECT_EQ(top(), 12);
  // collapsing makes the tree short: the bar goes
  inner->Selected()->Collapse(false);
  Pump();
  inner->Items()->GetFirstNode()->Collapse(false);
  Pump();
  EXPECT_FALSE(t->IsVScrollBarShown());
  // the list shows the folder chosen in the tree
  t->SetFolderPath(dir);
  Pump();
  // The path comes from the list's producer, so it is the folder really being listed and not a
  // setting.
  EXPECT_EQ(IdListToPath(v->InnerListView()->ListProducer()->FolderIdList()), dir);
  f->Update();
  Review(f, "shell-tree-and-list-flat");
  for (TcxContainer* c : {static_cast<TcxContainer*>(t), static_cast<TcxContainer*>(v)})
    c->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
  Pump();
  f->Update();
  Review(f, "shell-tree-and-list-skin");
  t->SetShellListView(nullptr);
  EXPECT_EQ(t->ShellListView(), nullptr);
}

TEST_F(ShellListViewTest, TheTreeShowsInfoTipsOnlyWhenAskedTo) {
  TForm* f = NewForm(300, 300);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 260, 240);
  Pump();
  TcxInnerShellTreeView* inner = t->InnerTree();
  TTreeNode* home = inner->Items()->GetFirstNode()->getFirstChild();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->Text(), "Home");
  TRect r = home->DisplayRect(true);
  TPoint at = inner->ClientToScreen(TPoint{r.left + 4, (r.top + r.bottom) / 2});
  // The mouse first goes to the corner, so that coming back to the same point counts as a new
  // move. Without that, a later call would find the mouse already there and no new rest would
  // begin.
  auto restAndLook = [&] {
    FDisplay.MoveMouse(0, 0);
    Pump();
    FDisplay.MoveMouse(at.x, at.y);
    Pump();
    AdvanceClock(1000);
    Pump();
    HWND tip = FindWindow("tooltips_class32", nullptr);
    return tip && IsWindowVisible(tip);
  };
  EXPECT_FALSE(GetWindowLongPtr(inner->Handle(), GWL_STYLE) & TVS_INFOTIP);
  EXPECT_FALSE(restAndLook());
  t->SetShowInfoTips(true);
  // The style is checked without a Pump, so the setter has to change the existing window at once.
  EXPECT_TRUE(GetWindowLongPtr(inner->Handle(), GWL_STYLE) & TVS_INFOTIP);
  EXPECT_TRUE(restAndLook());
  t->SetShowInfoTips(false);
  EXPECT_FALSE(restAndLook());
}

// The list's and the tree's state and look follow their inner control's focus however it comes
// and goes: by code, by Tab or by a click, each shows its focused style while it has the focus and
// its normal style once the focus has left.
TEST_F(ShellListViewTest, TheFocusedLookFollowsTheInnerControlsFocus) {
  const std::string dir = Folder(1);
  // A view is held as its container and its inner control, which lets one loop run the same steps
  // on tree and list.
  struct TView {
    TcxContainer* View;
    TWinControl* Inner;
    bool ShowsItsColour;  // the list shows its colour below its rows; the tree's rows fill it
  };
  const struct {
    const char* Name;
    std::function<TView(TForm*)> Make;
  } kinds[] = {
      {"tree",
       [&](TForm* f) {
         auto* tree = Add<TcxShellTreeView>(f, 8, 8, 300, 300);
         return TView{tree, tree->InnerTree(), false};
       }},
      {"list",
       [&](TForm* f) {
         auto* list = new TcxCustomShellListView(f);
         list->SetParent(f);
         list->SetBounds(8, 8, 300, 300);
         list->SetViewStyle(vsList);
         list->Root()->SetCustomPath(dir);
         list->Root()->SetBrowseFolder(bfCustomPath);
         return TView{list, list->InnerListView(), true};
       }},
  };
  for (const auto& kind : kinds) {
    TForm* f = NewForm(400, 400);
    auto* box = Add<TEdit>(f, 8, 340, 60, 20);
    // The box comes first in the tab order with the view after it. One Tab therefore enters the
    // view, and the next one wraps round to the box.
    box->SetTabOrder(0);
    const TView view = kind.Make(f);
    view.View->Style()->SetColor(clWhite);
    view.View->StyleFocused()->SetColor(clYellow);
    Pump();
    TWinControl* inner = view.Inner;
    // The point lies 6 pixels inside the lower right corner. The list has just two short rows,
    // "Album" and "f000.mp4", so its background shows there.
    const TPoint empty{inner->ClientWidth() - 6, inner->ClientHeight() - 6};
    // Both colours go through ColorToRGB, so they are compared as plain RGB values. The mask drops
    // the top byte, which a screen pixel does not carry.
    const auto looks = [&](TColor c) {
      EXPECT_EQ(ColorToRGB(inner->Color()), ColorToRGB(c));
      if (view.ShowsItsColour) EXPECT_EQ(ScreenAt(inner, empty.x, empty.y), ColorToRGB(c) & 0xFFFFFF);
    };
    const struct {
      const char* Name;
      std::function<void()> In, Out;
    } ways[] = {
        {"by code", [&] { inner->SetFocus(); }, [&] { box->SetFocus(); }},
        {"by Tab", [&] { FDisplay.Key(VK_TAB, "\t"); }, [&] { FDisplay.Key(VK_TAB, "\t"); }},
        {"by a click", [&] { ClickAt(inner, empty.x, empty.y); }, [&] { ClickAt(box, 5, 5); }},
    };
    for (const auto& w : ways) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + w.Name);
      // Each way in starts from the same state, with the focus in the box, so the result of the
      // way before cannot pass for this one's.
      box->SetFocus();
      MoveTo(f, 390, 390);  // the mouse away from the view
      Pump();
      ASSERT_FALSE(view.View->ViewInfo()->ContainerState & csActive);
      w.In();
      Pump();
      ASSERT_TRUE(inner->Focused());
      EXPECT_TRUE(view.View->ViewInfo()->ContainerState & csActive);
      looks(clYellow);
      // After the click the mouse stands over the view. It is moved off so that hovering cannot
      // affect the look checked once the focus has left.
      MoveTo(f, 390, 390);
      w.Out();
      Pump();
      ASSERT_TRUE(box->Focused());
      EXPECT_FALSE(view.View->ViewInfo()->ContainerState & csActive);
      looks(clWhite);
    }
  }
}

TEST_F(ShellListViewTest, AssignedOptionsTakeTheNavigationSwitchAndReadTheFolderAgain) {
  const std::string dir = Folder(2);
  TShellHome::Write(dir + "/.secret", "");
  TcxCustomShellListView* v = View(dir, vsList);
  EXPECT_EQ(IndexOf(v->InnerListView(), ".secret"), -1);
  TcxShellListViewOptions other(nullptr);
  other.AutoNavigate = false;
  other.SetShowHidden(true);
  // AutoNavigate is a plain field while ShowHidden goes through a setter. The assignment has to
  // carry both, and ".secret" must appear without the test asking for a refill.
  v->SetOptions(&other);
  Pump();
  EXPECT_FALSE(v->Options()->AutoNavigate);
  EXPECT_NE(IndexOf(v->InnerListView(), ".secret"), -1);
  // Backspace no longer goes up
  v->InnerListView()->SetFocus();
  FDisplay.Key(VK_BACK);
  Pump();
  // The folder is compared and not the rows, so a step up to the home folder would show at once.
  EXPECT_EQ(IdListToPath(v->InnerListView()->ListProducer()->FolderIdList()), dir);
}

TEST_F(ShellListViewTest, LinkedViewsShareTheirRootSettings) {
  const std::string dir = Folder(2);
  TForm* f = NewForm(600, 300);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
  auto* v = new TcxCustomShellListView(f);
  v->SetParent(f);
  v->SetBounds(216, 8, 360, 240);
  t->SetShellListView(v);
  Pump();
  auto rootPath = [](TcxCustomShellRoot* r) { return r->IdList() ? IdListToPath(r->IdList()) : "<none>"; };
  // the list's root reaches the tree, and the tree's comes back to the list
  v->Root()->SetCustomPath(dir);
  v->Root()->SetBrowseFolder(bfCustomPath);
  Pump();
  EXPECT_EQ(t->Root()->BrowseFolder(), bfCustomPath);
  EXPECT_EQ(rootPath(t->Root()), dir);
  EXPECT_EQ(t->InnerTree()->Items()->GetFirstNode()->Text(), "Videos");
  // Setting the path is enough here, because the tree took over bfCustomPath from the list just
  // before.
  t->Root()->SetCustomPath(FHome.Home);
  Pump();
  EXPECT_EQ(rootPath(v->Root()), FHome.Home);
  EXPECT_EQ(v->Root()->CustomPath(), FHome.Home);
  // unlinked, each keeps its own
  t->SetShellListView(nullptr);
  t->Root()->SetCustomPath(dir);
  Pump();
  // The tree has moved on to the Videos folder, so a link still in force would have taken the list
  // there too.
  EXPECT_EQ(rootPath(v->Root()), FHome.Home);
}

// A form frees its controls last made first: whichever of two linked views goes first, the other
// forgets it and the form closes cleanly (the sanitized build watches the second view's destructor).
TEST_F(ShellListViewTest, LinkedViewsForgetEachOtherWhicheverGoesFirst) {
  // The order of creation decides which view the form would free first, so both orders are run.
  for (bool listFirst : {true, false}) {
    SCOPED_TRACE(listFirst ? "list made first" : "tree made first");
    TForm* f = NewForm(600, 300);
    TcxCustomShellListView* v = nullptr;
    TcxShellTreeView* t = nullptr;
    auto makeList = [&] {
      v = new TcxCustomShellListView(f);
      v->SetParent(f);
      v->SetBounds(216, 8, 360, 240);
    };
    if (listFirst) makeList();
    t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
    if (!listFirst) makeList();
    t->SetShellListView(v);
    Pump();
    // Linking the containers also links their inner views, and it is these inner pointers that
    // must be cleared when one side goes.
    ASSERT_EQ(v->InnerListView()->LinkedTreeView(), t->InnerTree());
    if (listFirst) {
      delete t;
      EXPECT_EQ(v->InnerListView()->LinkedTreeView(), nullptr);
    } else {
      delete v;
      EXPECT_EQ(t->InnerTree()->LinkedListView(), nullptr);
      EXPECT_EQ(t->ShellListView(), nullptr);
    }
    // and the form closes with both links made again the other way round
    if (listFirst) t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
    else makeList();
    t->SetShellListView(v);
    Pump();
    // TearDown deletes what is still in FForms, so the form is taken out before it is deleted
    // here, or it would be freed twice.
    FForms.erase(std::find(FForms.begin(), FForms.end(), f));
    delete f;
  }
}

TEST_F(ShellListViewTest, AClassLibraryDragOverTheInnerViewsIsOneOverTheirContainers) {
  TForm* f = NewForm(600, 300);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
  auto* v = new TcxCustomShellListView(f);
  v->SetParent(f);
  v->SetBounds(216, 8, 360, 240);
  Pump();
  std::vector<std::string> seen;
  // The handlers keep their own copy of c, since the loop variable changes with each pass, but
  // they share "seen". An entry starts with "?" if the sender is not that container.
  for (TcxContainer* c : {static_cast<TcxContainer*>(t), static_cast<TcxContainer*>(v)}) {
    c->SetOnDragOver([&seen, c](TObject* sender, TObject*, Integer x, Integer y, TDragState, bool& accept) {
      seen.push_back((sender == c ? "over " : "? ") + std::to_string(x) + "," + std::to_string(y));
      accept = true;
    });
    c->SetOnDragDrop([&seen, c](TObject* sender, TObject*, Integer x, Integer y) {
      seen.push_back((sender == c ? "drop " : "? ") + std::to_string(x) + "," + std::to_string(y));
    });
  }
  for (TWinControl* inner : {static_cast<TWinControl*>(t->InnerTree()), static_cast<TWinControl*>(v->InnerListView())}) {
    bool accept = false;
    // The inner view is called directly with its own coordinates. "accept" starts as false, so
    // true can only come back from the container's handler.
    static_cast<TControl*>(inner)->DragOver(f, 5, 6, dsDragMove, accept);
    EXPECT_TRUE(accept);
    static_cast<TControl*>(inner)->DragDrop(f, 7, 8);
  }
  // The container should report the point in its own coordinates, so the inner view's offset is
  // added: with an inner view at 2,2 the point 5,6 becomes "7,8".
  auto at = [](TWinControl* c, int x, int y) { return std::to_string(x + c->Left()) + "," + std::to_string(y + c->Top()); };
  EXPECT_EQ(seen, (std::vector<std::string>{"over " + at(t->InnerTree(), 5, 6), "drop " + at(t->InnerTree(), 7, 8),
                                            "over " + at(v->InnerListView(), 5, 6),
                                            "drop " + at(v->InnerListView(), 7, 8)}));
}

// Popup just counts, so no menu opens and the test needs no keys to close one.
class TCountingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(Integer, Integer) override { ++Shown; }
  int Shown = 0;
};

TEST_F(ShellListViewTest, WithoutTheShellsMenuTheContainersOwnShowsAndFocusReachesTheContainer) {
  const std::string dir = Folder(2);
  TForm* f = NewForm(600, 300);
  auto* t = Add<TcxShellTreeView>(f, 8, 8, 200, 240);
  auto* v = new TcxCustomShellListView(f);
  v->SetParent(f);
  v->SetBounds(216, 8, 360, 240);
  v->Root()->SetCustomPath(dir);
  v->Root()->SetBrowseFolder(bfCustomPath);
  Pump();
  struct Case {
    TcxContainer* container;
    TWinControl* inner;
    // Both containers' options share this base type, so one loop can switch the shell's menu off
    // for either.
    TcxShellOptions* options;
  };
  const Case cases[] = {{t, t->InnerTree(), t->Options()}, {v, v->InnerListView(), v->Options()}};
  for (const Case& c : cases) {
    auto* menu = new TCountingMenu(f);
    // The menu is given to the container, while the message below goes to the inner window, so
    // showing it proves that the request was passed up.
    c.container->AssignPopupMenu(menu);
    c.options->ContextMenus = false;
    TPoint at = c.inner->ClientToScreen(TPoint{30, 30});
    // WM_CONTEXTMENU carries screen coordinates packed into two 16-bit halves, hence the
    // conversion before and the casts to WORD.
    SendMessage(c.inner->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c.inner->Handle()),
                MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    EXPECT_EQ(menu->Shown, 1);
    // the container counts as focused while its inner view has the focus
    c.inner->SetFocus();
    Pump();
    EXPECT_TRUE(c.container->IsContainerFocused());
  }
  v->InnerListView()->SetFocus();
  Pump();
  // The tree had the focus in the first pass and must have given it up once the list's inner view
  // took it.
  EXPECT_FALSE(t->IsContainerFocused());
}

}  // namespace shell_list_view_test
