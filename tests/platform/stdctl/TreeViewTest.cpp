// The tree view by messages, mouse and keyboard: items, children filled on expansion, selection,
// keys, label editing, drags, deletion, scrolling and painting.
#include "StdCtl.h"
#include "TreeView.h"
#include "platform/user/UserTestUtil.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a tree view through messages, mouse and keys, and checks it by its answers, by what it
// tells its parent and by the pixels it draws. The parent's handler logs each WM_NOTIFY code in
// FCodes and then lets FOnNotify choose the answer, so a test changes the parent's behaviour by
// replacing that function. Tree must run before the helpers that send to FTree; Sample calls it
// and installs an FOnNotify of its own, which a test may replace afterwards. Queued input needs
// Pump before its effect is checked.
class TreeViewTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    RegisterTreeViewClass();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
                       // Only counted: the handler still returns false for it, so the message gets
                       // its normal handling.
                       if (msg == WM_CONTEXTMENU) FContextMenus++;
                       if (msg != WM_NOTIFY) return false;
                       auto* hdr = reinterpret_cast<NMHDR*>(lp);
                       // Logged before FOnNotify runs, so a notification caused by the answer
                       // itself comes later in FCodes.
                       FCodes.push_back(hdr->code);
                       // Without a function the answer is 0, which lets an expansion or a change
                       // of selection go ahead.
                       r = FOnNotify ? FOnNotify(hdr) : 0;
                       return true;
                     });
  }
  // FTree holds the latest tree only. A test that makes several destroys each one before the next
  // call.
  HWND Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, int h = 200) {
    // For a child window the menu argument carries the control's id, here 7.
    FTree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, h, FParent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
    return FTree;
  }
  // Numbers the items in the order they are added: after a reset of FNextParam the first gets
  // lParam 1, the next 2. A children value of 1 only promises children, which gives the node a
  // button before any child exists.
  HTREEITEM Add(HTREEITEM parent, const char* text, int children = 0, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCT is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(text);
    is.item.cChildren = children;
    is.item.lParam = static_cast<LPARAM>(++FNextParam);
    return reinterpret_cast<HTREEITEM>(SendMessage(FTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  }
  // The relation goes in wParam and the item in lParam. For TVGN_ROOT, TVGN_CARET and
  // TVGN_FIRSTVISIBLE the tests pass a null item, since those start from the tree itself.
  HTREEITEM Next(HTREEITEM h, WPARAM code) {
    return reinterpret_cast<HTREEITEM>(SendMessage(FTree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(h)));
  }
  std::string Text(HTREEITEM h) {
    // A null item gets a name of its own, so "nothing selected" can be compared like any other
    // text.
    if (!h) return "<none>";
    char buf[64] = "";
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    // The size includes the terminating zero, so at most 63 characters come back.
    it.cchTextMax = sizeof buf;
    SendMessage(FTree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  // Here the item goes in wParam and the mask in lParam, and just the state bits within the mask
  // come back.
  UINT State(HTREEITEM h, UINT mask) { return static_cast<UINT>(SendMessage(FTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), mask)); }
  std::string Selected() { return Text(Next(nullptr, TVGN_CARET)); }
  int Count(UINT code) const { return static_cast<int>(std::count(FCodes.begin(), FCodes.end(), code)); }
  // Gives a point dx pixels in from the left edge of the label, or of the whole row when label is
  // false, at half the row's height. The item must be in an open branch to have a rectangle.
  POINT ScreenPointOf(HTREEITEM h, bool label, int dx = 3) {
    RECT r{};
    // TVM_GETITEMRECT reads the item handle from the start of the rectangle it then fills. Copying
    // the bytes avoids writing a handle through a pointer to a LONG; with 8-byte handles it covers
    // both left and top.
    std::memcpy(&r, &h, sizeof h);
    SendMessage(FTree, TVM_GETITEMRECT, label ? 1 : 0, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + dx, (r.top + r.bottom) / 2};
    ClientToScreen(FTree, &p);
    return p;
  }
  // A tree of "a" (with a1, a2), "b" (children filled on expansion) and "c".
  void Sample() {
    // The items added below get lParam 1 to 5 in the order a, a1, a2, b, c, and the deletion test
    // counts on these numbers.
    Tree();
    FA = Add(TVI_ROOT, "a");
    Add(FA, "a1");
    Add(FA, "a2");
    FB = Add(TVI_ROOT, "b", 1);
    FC = Add(TVI_ROOT, "c");
    FOnNotify = [this](NMHDR* h) -> LRESULT {
      auto* tv = reinterpret_cast<NMTREEVIEW*>(h);
      // The check for an existing child fills "b" once: a second expansion finds b1 and adds
      // nothing. The code is tested first, so the fields of NMTREEVIEW are read only for a
      // notification that has them.
      if (h->code == TVN_ITEMEXPANDING && tv->itemNew.hItem == FB && !Next(FB, TVGN_CHILD)) {
        Add(FB, "b1");
        // b2 promises children, but this function fills FB alone, so b2 stays a node that cannot
        // open.
        Add(FB, "b2", 1);
      }
      return 0;
    };
  }

  static HBITMAP Square(int size, COLORREF c) {
    BITMAPINFO bi{};
    // The negative height makes the rows run from the top down, and 32 bits a pixel leave no
    // padding between rows, so the pixels can be filled as one array.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size, -size, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    // A COLORREF keeps red in its low byte, a 32-bit DIB pixel keeps blue there, so the channels
    // are put together anew with an opaque alpha: RGB(255, 0, 0) becomes 0xFFFF0000.
    for (int i = 0; i < size * size; ++i)
      px[i] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    return b;
  }
  // Lists the direct children of the parent in display order; a null parent lists the top level.
  // Nothing deeper is entered.
  std::vector<std::string> Order(HTREEITEM parent) {
    std::vector<std::string> order;
    for (HTREEITEM h = Next(parent, parent ? TVGN_CHILD : TVGN_ROOT); h; h = Next(h, TVGN_NEXT)) order.push_back(Text(h));
    return order;
  }

  HWND FParent = nullptr, FTree = nullptr;
  HTREEITEM FA = nullptr, FB = nullptr, FC = nullptr;
  std::vector<UINT> FCodes;
  // May be empty. Tests store lambdas here that refer to their own local variables.
  std::function<LRESULT(NMHDR*)> FOnNotify;
  // Add increases it before use. A test that expects fixed lParam values from a new tree sets it
  // back to 0.
  int FNextParam = 0;
  int FContextMenus = 0;
};

TEST_F(TreeViewTest, ItemsKeepTheirPlacesAndFields) {
  Tree();
  HTREEITEM m = Add(TVI_ROOT, "m");
  HTREEITEM z = Add(TVI_ROOT, "z");
  // TVI_FIRST puts it ahead of m and z although it was added after them.
  HTREEITEM a = Add(TVI_ROOT, "a", 0, TVI_FIRST);
  HTREEITEM k = Add(TVI_ROOT, "K", 0, TVI_SORT);  // before the first greater name, case ignored
  HTREEITEM child = Add(m, "child");
  std::vector<std::string> order;
  for (HTREEITEM h = Next(nullptr, TVGN_ROOT); h; h = Next(h, TVGN_NEXT)) order.push_back(Text(h));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "K", "m", "z"}));
  EXPECT_EQ(Next(child, TVGN_PARENT), m);
  EXPECT_EQ(Next(m, TVGN_CHILD), child);
  EXPECT_EQ(Next(k, TVGN_PREVIOUS), a);
  EXPECT_EQ(Next(z, TVGN_NEXT), nullptr);
  // Four items at the top level and one child: the count covers all levels.
  EXPECT_EQ(SendMessage(FTree, TVM_GETCOUNT, 0, 0), 5);

  TVITEM it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
  it.hItem = z;
  it.iImage = 3;
  it.iSelectedImage = 4;
  it.state = TVIS_CUT | INDEXTOOVERLAYMASK(2);
  // Only the bits in stateMask change. The overlay index sits in bits 8 to 11, so index 2 is
  // stored as 0x200.
  it.stateMask = TVIS_CUT | TVIS_OVERLAYMASK;
  it.cChildren = 1;
  SendMessage(FTree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  TVITEM got{};
  got.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN | TVIF_PARAM;
  got.hItem = z;
  got.stateMask = 0xFFFF;
  ASSERT_TRUE(SendMessage(FTree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.iImage, 3);
  EXPECT_EQ(got.iSelectedImage, 4);
  EXPECT_EQ(got.state & (TVIS_CUT | TVIS_OVERLAYMASK), TVIS_CUT | INDEXTOOVERLAYMASK(2));
  EXPECT_EQ(got.cChildren, 1);
  // z was the second item added. The TVM_SETITEM above did not name TVIF_PARAM, so the value is
  // still the one from the insertion.
  EXPECT_EQ(got.lParam, 2);
  // Getting a child does not open m by itself.
  EXPECT_EQ(State(m, TVIS_EXPANDED), 0u);
}

TEST_F(TreeViewTest, ExpandingAsksTheParentWhichMayFillOrRefuse) {
  Sample();
  // TVN_ITEMEXPANDING reaches the parent before the tree looks for children, so the b1 and b2
  // added during that call are there when the branch opens.
  EXPECT_TRUE(SendMessage(FTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FB)));
  EXPECT_EQ(Text(Next(FB, TVGN_CHILD)), "b1");
  EXPECT_EQ(State(FB, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  EXPECT_EQ(Count(TVN_ITEMEXPANDING), 1);
  EXPECT_EQ(Count(TVN_ITEMEXPANDED), 1);
  // a node that promised children but got none cannot open
  HTREEITEM b2 = Next(Next(FB, TVGN_CHILD), TVGN_NEXT);
  // The parent is asked here too but adds nothing, and the expansion reports failure.
  EXPECT_FALSE(SendMessage(FTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b2)));
  EXPECT_EQ(State(b2, TVIS_EXPANDED), 0u);
  // a refusal keeps the node closed
  FOnNotify = [](NMHDR* h) -> LRESULT { return h->code == TVN_ITEMEXPANDING ? 1 : 0; };
  // FA has children, so only the answer 1 to TVN_ITEMEXPANDING keeps it closed.
  EXPECT_FALSE(SendMessage(FTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FA)));
  EXPECT_EQ(State(FA, TVIS_EXPANDED), 0u);
  // collapsing a branch that holds the selection moves it to the branch
  FOnNotify = nullptr;
  // b1 is selected inside the open branch; closing "b" would hide it, so the selection has to move
  // to a row that stays visible.
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Next(FB, TVGN_CHILD)));
  SendMessage(FTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FB));
  EXPECT_EQ(Selected(), "b");
}

TEST_F(TreeViewTest, SelectionAsksFirstAndTellsAfter) {
  Sample();
  std::vector<std::pair<std::string, std::string>> changes;  // old, new
  bool refuse = false;
  // Replaces the function from Sample, so "b" is no longer filled here. It sees refuse by
  // reference, which is why setting the variable later changes the answer.
  FOnNotify = [&](NMHDR* h) -> LRESULT {
    auto* tv = reinterpret_cast<NMTREEVIEW*>(h);
    // True becomes 1, and a nonzero answer to TVN_SELCHANGING stops the change.
    if (h->code == TVN_SELCHANGING) return refuse;
    if (h->code == TVN_SELCHANGED) changes.push_back({Text(tv->itemOld.hItem), Text(tv->itemNew.hItem)});
    return 0;
  };
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FA));
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FC));
  refuse = true;
  EXPECT_FALSE(SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FA)));
  EXPECT_EQ(Selected(), "c");
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"<none>", "a"}, {"a", "c"}}));
  EXPECT_EQ(State(FC, TVIS_SELECTED), TVIS_SELECTED);
  EXPECT_EQ(State(FA, TVIS_SELECTED), 0u);
}

TEST_F(TreeViewTest, KeysMoveOpenAndClose) {
  Sample();
  SetFocus(FTree);
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FA));
  struct Case {
    UINT key;
    const char* selected;
    bool aOpen;
  };
  // Each row starts from the state the row before left, so the order matters. Right opens a closed
  // node and on an open one steps to the first child; Left closes an open node; Backspace goes to
  // the parent. With "a" open the rows are a, a1, a2, b, c, all within one page, so Page Down
  // lands on c and Page Up on a.
  const Case cases[] = {
      {VK_DOWN, "b", false}, {VK_UP, "a", false},   {VK_RIGHT, "a", true},  {VK_RIGHT, "a1", true},
      {VK_DOWN, "a2", true}, {VK_BACK, "a", true},  {VK_LEFT, "a", false},  {VK_END, "c", false},
      {VK_HOME, "a", false}, {VK_ADD, "a", true},   {VK_NEXT, "c", true},   {VK_PRIOR, "a", true},
      {VK_SUBTRACT, "a", false},
  };
  for (auto& c : cases) {
    FDisplay.Key(c.key);
    Pump();
    EXPECT_EQ(Selected(), c.selected) << c.key;
    EXPECT_EQ(State(FA, TVIS_EXPANDED) != 0, c.aOpen) << c.key;
  }
  FDisplay.Type("c");
  Pump();
  EXPECT_EQ(Selected(), "c");  // a letter finds the next item starting with it
  // One for each of the 13 keys in the table; the typed letter may add another.
  EXPECT_GE(Count(TVN_KEYDOWN), 13);
}

// An item can hold the focus without being selected: it is framed, no selection is reported, and
// the keys start from it; selecting an item gives it the focus. With no item focused, the first
// row is framed while the tree has the keyboard.
TEST_F(TreeViewTest, AnItemFocusedWithoutSelectionIsFramedAndTheKeysStartFromIt) {
  Sample();
  SetFocus(FTree);
  // Sets or clears the focus mark through the item's state, then paints at once so that framed can
  // read the result from the screen.
  auto focus = [&](HTREEITEM h, bool on) {
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.stateMask = TVIS_FOCUSED;
    it.state = on ? TVIS_FOCUSED : 0;
    SendMessage(FTree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    UpdateWindow(FTree);
    Pump();
  };
  // Pixels of the label's top row that are not the window colour: the focus frame's dots.
  auto framed = [&](HTREEITEM h) {
    RECT r{};
    std::memcpy(&r, &h, sizeof h);
    // The 1 asks for the label alone; with 0 the rectangle would span the whole row.
    SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    COLORREF w = GetSysColor(COLOR_WINDOW);
    // ScreenPixel has red in the higher bits and a COLORREF has it in the lowest, so the system
    // colour is turned round before comparing.
    uint32_t window = static_cast<uint32_t>(GetRValue(w) << 16 | GetGValue(w) << 8 | GetBValue(w));
    int n = 0;
    for (LONG x = r.left; x < r.right; ++x) {
      POINT p{x, r.top};
      ClientToScreen(FTree, &p);
      // The mask drops the top byte, which is not part of the colour.
      n += (FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF) != window;
    }
    return n;
  };
  // Clears what was logged while the tree was built, so the counts below belong to the focus
  // change alone.
  FCodes.clear();
  focus(FB, true);
  EXPECT_EQ(State(FB, TVIS_FOCUSED | TVIS_SELECTED), TVIS_FOCUSED);
  EXPECT_EQ(Selected(), "<none>");
  // Moving the focus mark does not even ask the parent about a selection.
  EXPECT_EQ(Count(TVN_SELCHANGING) + Count(TVN_SELCHANGED), 0);
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = FB;
  it.stateMask = 0xFF;
  SendMessage(FTree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.state & TVIS_FOCUSED, TVIS_FOCUSED);
  EXPECT_GT(framed(FB), 0);
  // With "b" focused, the first row loses the frame it would show as the fallback.
  EXPECT_EQ(framed(FA), 0);
  // cleared again: the item is not framed; the first row, where the arrows start, is, while the
  // tree has the keyboard
  focus(FB, false);
  EXPECT_EQ(State(FB, TVIS_FOCUSED), 0u);
  EXPECT_EQ(framed(FB), 0);
  EXPECT_GT(framed(FA), 0);
  // Takes the keyboard from the tree; the fallback frame on the first row depends on it.
  SetFocus(nullptr);
  UpdateWindow(FTree);
  Pump();
  EXPECT_EQ(framed(FA), 0);
  SetFocus(FTree);
  UpdateWindow(FTree);
  Pump();
  // Down moves on from the focused item and selects; the focus goes with the selection
  focus(FB, true);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Selected(), "c");
  EXPECT_EQ(State(FC, TVIS_FOCUSED | TVIS_SELECTED), TVIS_FOCUSED | TVIS_SELECTED);
  EXPECT_EQ(State(FB, TVIS_FOCUSED), 0u);
  // while an item is selected, focusing another leaves the focus with the selection
  focus(FA, true);
  // The request is ignored without an error: "c" is selected and keeps the focus.
  EXPECT_EQ(State(FA, TVIS_FOCUSED), 0u);
  EXPECT_EQ(State(FC, TVIS_FOCUSED), TVIS_FOCUSED);
  // a deleted focused item leaves no focus behind
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, 0);
  // The selection was cleared just before, which is what lets "a" take the focus again.
  focus(FA, true);
  SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FA));
  // The walk covers b and c, the items left at the top level, so the focus was not handed to a
  // neighbour.
  for (HTREEITEM h = Next(nullptr, TVGN_ROOT); h; h = Next(h, TVGN_NEXT)) EXPECT_EQ(State(h, TVIS_FOCUSED), 0u) << Text(h);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Selected(), "b");  // from no item the first row is next
}

TEST_F(TreeViewTest, MouseTogglesSelectsDragsAndAsksForAMenu) {
  Sample();
  // the button opens without selecting
  RECT r{};
  std::memcpy(&r, &FA, sizeof FA);
  SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The button is centred in the indent column just left of the label, so half the indent leads
  // from the label's edge to it. That holds while the tree has no images.
  int indent = static_cast<int>(SendMessage(FTree, TVM_GETINDENT, 0, 0));
  POINT button{r.left - indent / 2 - 1, (r.top + r.bottom) / 2};
  ClientToScreen(FTree, &button);
  FDisplay.Click(button.x, button.y);
  Pump();
  // Time passes after each click so that the next one counts as single. The two clicks on "b"
  // below follow each other with no pause and make a double click.
  AdvanceClock(1000);
  EXPECT_EQ(State(FA, TVIS_EXPANDED), TVIS_EXPANDED);
  EXPECT_EQ(Selected(), "<none>");
  // a label click selects and tells
  POINT c = ScreenPointOf(FC, true);
  FDisplay.Click(c.x, c.y);
  Pump();
  AdvanceClock(1000);
  EXPECT_EQ(Selected(), "c");
  // The click on the button and the one on the label are both reported.
  EXPECT_EQ(Count(NM_CLICK), 2);
  // a double click toggles a node with children
  POINT b = ScreenPointOf(FB, true);
  FDisplay.Click(b.x, b.y);
  FDisplay.Click(b.x, b.y);
  Pump();
  AdvanceClock(1000);
  EXPECT_EQ(Count(NM_DBLCLK), 1);
  // The branch was empty until now: the double click asks the parent, which fills it as with
  // TVM_EXPAND.
  EXPECT_EQ(State(FB, TVIS_EXPANDED), TVIS_EXPANDED);
  // a right click tells, and an unanswered one asks for the context menu
  FDisplay.Click(c.x, c.y, VK_RBUTTON);
  Pump();
  AdvanceClock(1000);
  EXPECT_EQ(Count(NM_RCLICK), 1);
  // FOnNotify answered NM_RCLICK with 0. That is what "unanswered" means here, and the tree goes
  // on to WM_CONTEXTMENU.
  EXPECT_EQ(FContextMenus, 1);
  // moving beyond the drag distance with the button down starts one drag of the pressed item
  HTREEITEM dragged = nullptr;
  FOnNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_BEGINDRAG) dragged = reinterpret_cast<NMTREEVIEW*>(h)->itemNew.hItem;
    return 0;
  };
  POINT a = ScreenPointOf(FA, true);
  FCodes.clear();
  // The 30 and 40 pixels are well beyond the few that a press may wander and still be a click.
  FDisplay.Drag(a, POINT{a.x + 30, a.y + 40});
  Pump();
  EXPECT_EQ(dragged, FA);
  // The drag is announced once, however many mouse moves follow.
  EXPECT_EQ(Count(TVN_BEGINDRAG), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeViewTest, LabelEditingEndsByEnterOrEscape) {
  Tree(TVS_HASBUTTONS | TVS_EDITLABELS);
  HTREEITEM item = Add(TVI_ROOT, "old");
  std::vector<std::string> ends;
  bool accept = true, allowBegin = true;
  FOnNotify = [&](NMHDR* h) -> LRESULT {
    auto* di = reinterpret_cast<NMTVDISPINFO*>(h);
    // A nonzero answer forbids the editing before an edit control is made.
    if (h->code == TVN_BEGINLABELEDIT) return allowBegin ? 0 : 1;
    if (h->code == TVN_ENDLABELEDIT) {
      // A null text is how the tree reports a cancelled edit, as opposed to one ended with an
      // empty label.
      ends.push_back(di->item.pszText ? di->item.pszText : "<cancelled>");
      // Nonzero lets the tree take over the new text, 0 keeps the old one.
      return accept;
    }
    return 0;
  };
  struct Case {
    UINT key;
    bool accept;
    const char* text;
  };
  // Escape keeps "old" although the parent would accept, and Enter keeps it when the parent
  // refuses. The accepted change comes last because it alters the label for good.
  const Case cases[] = {{VK_ESCAPE, true, "old"}, {VK_RETURN, false, "old"}, {VK_RETURN, true, "new name"}};
  for (auto& c : cases) {
    accept = c.accept;
    HWND edit = reinterpret_cast<HWND>(SendMessage(FTree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(FTree, TVM_GETEDITCONTROL, 0, 0)), edit);
    EXPECT_EQ(GetFocus(), edit);
    // Selects the whole text, so the typing replaces "old" instead of being added to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    FDisplay.Type("new name");
    FDisplay.Key(c.key);
    Pump();
    // The edit control lives for one edit, so each case has to fetch its handle anew.
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(Text(item), c.text);
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"<cancelled>", "new name", "new name"}));
  allowBegin = false;
  // With the parent refusing, no edit control comes back.
  EXPECT_EQ(SendMessage(FTree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)), 0);
}

TEST_F(TreeViewTest, DeletionTellsChildrenFirstAndDropsTheSelection) {
  Sample();
  // Selects a1, so the deletion of its parent has to deal with a selection further down.
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Next(FA, TVGN_CHILD)));
  // Drops the TVN_SELCHANGED of the selection just made, which would spoil the count of 0 below.
  FCodes.clear();
  std::vector<LPARAM> deleted;
  FOnNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_DELETEITEM) deleted.push_back(reinterpret_cast<NMTREEVIEW*>(h)->itemOld.lParam);
    return 0;
  };
  SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FA));
  // a1 has 2, a2 has 3 and "a" has 1: the children are reported in order, then their parent.
  EXPECT_EQ(deleted, (std::vector<LPARAM>{2, 3, 1}));
  EXPECT_EQ(Selected(), "<none>");
  EXPECT_EQ(Count(TVN_SELCHANGED), 0);
  // TVI_ROOT empties the tree. "b" was never opened and has no children, so b and c bring the
  // total from 3 to 5.
  SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(SendMessage(FTree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(deleted.size(), 5u);
}

// Typed quickly, characters make a prefix ("tmp" lands on "tmp", not on a later "t" item); the
// same letter again steps on; after a pause a new prefix starts.
TEST_F(TreeViewTest, TypeAheadMatchesThePrefixTypedWithinTheDelay) {
  Tree();
  for (const char* name : {"bin", "proc", "srv", "sys", "tmp", "tmpfs", "usr"}) Add(TVI_ROOT, name);
  SetFocus(FTree);
  // The steps build on each other. "f" without a pause extends "tmp" to "tmpf" and finds tmpfs.
  // After 2000 ms "s" starts anew, and the search wraps past usr to srv; repeated, it goes to sys
  // and then round to srv again. "x" matches nothing and leaves usr selected.
  const struct {
    const char* Typed;
    DWORD PauseBefore;
    const char* Selected;
  } steps[] = {
      {"tmp", 0, "tmp"}, {"f", 0, "tmpfs"}, {"s", 2000, "srv"}, {"s", 0, "sys"},
      {"s", 0, "srv"},  {"p", 2000, "proc"}, {"usr", 2000, "usr"}, {"x", 2000, "usr"},
  };
  for (const auto& step : steps) {
    AdvanceClock(step.PauseBefore);
    for (const char* c = step.Typed; *c; ++c) {
      // One character at a time with 50 ms between them, so the letters of a word fall within the
      // delay.
      FDisplay.Type(std::string(1, *c));
      AdvanceClock(50);
    }
    Pump();
    EXPECT_EQ(Selected(), step.Selected) << step.Typed;
  }
}

// Opening a branch by the user's hand scrolls as many of its rows into view as fit, keeping the
// branch itself in view.
TEST_F(TreeViewTest, OpeningABranchScrollsItsRowsIntoView) {
  Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 100);
  // Counts the rows that fit as a page; the expected places below are worked out from it.
  const int page = static_cast<int>(SendMessage(FTree, TVM_GETVISIBLECOUNT, 0, 0));
  ASSERT_GE(page, 3);
  std::vector<HTREEITEM> roots;
  for (int i = 0; i < 20; ++i) roots.push_back(Add(TVI_ROOT, ("folder " + std::to_string(i)).c_str()));
  // The branch is the last row on the first page. With a page of 5 it is folder 4, and two kids
  // take rows 5 and 6; to show row 6 at the bottom, the top row is 6 - 5 + 1 = 2, whatever the
  // page. With 15 kids they cannot all fit, so folder 4 itself becomes the top row.
  const struct {
    int Branch, Kids;
    std::string FirstVisible;
  } cases[] = {
      // a few kids: the last one comes just into view at the bottom
      {page - 1, 2, "folder 2"},
      // more kids than fit: the branch goes to the top
      {page - 1, 3 * page, "folder " + std::to_string(page - 1)},
  };
  for (const auto& c : cases) {
    // Both cases start from folder 0 at the top; the first one leaves the tree scrolled.
    SendMessage(FTree, WM_VSCROLL, SB_TOP, 0);
    HTREEITEM branch = roots[static_cast<size_t>(c.Branch)];
    // Removes the kids of the case before. The first child is asked for again each time, because
    // the deleted handle can no longer lead to the next one.
    for (HTREEITEM k = Next(branch, TVGN_CHILD); k; k = Next(branch, TVGN_CHILD))
      SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(k));
    // The branch must be closed, or Right would step to its first kid instead of opening it.
    SendMessage(FTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(branch));
    for (int i = 0; i < c.Kids; ++i) Add(branch, ("kid " + std::to_string(i)).c_str());
    SetFocus(FTree);
    // The key acts on the selected item, so the branch is selected first.
    SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(branch));
    FDisplay.Key(VK_RIGHT);
    Pump();
    ASSERT_NE(State(branch, TVIS_EXPANDED), 0u);
    EXPECT_EQ(Text(Next(nullptr, TVGN_FIRSTVISIBLE)), c.FirstVisible) << c.Kids;
  }
}

TEST_F(TreeViewTest, ScrollInformationFollowsTheRows) {
  Tree(TVS_HASLINES, 100);
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 40; ++i) items.push_back(Add(TVI_ROOT, ("item " + std::to_string(i)).c_str()));
  int h = static_cast<int>(SendMessage(FTree, TVM_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(FTree, &client);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(FTree, SB_VERT, &si));
  // The scroll range counts rows, not pixels: 40 items give the positions 0 to 39.
  EXPECT_EQ(si.nMax, 39);
  // Whole rows only; a row cut off at the bottom is not counted.
  EXPECT_EQ(static_cast<int>(si.nPage), client.bottom / h);
  SendMessage(FTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[30]));
  HTREEITEM top = Next(nullptr, TVGN_FIRSTVISIBLE);
  // The tree scrolls no further than needed, so item 30 becomes the last whole row. With a page of
  // 5 the top one is 30 - 5 + 1 = 26.
  EXPECT_EQ(top, items[30 - static_cast<int>(si.nPage) + 1]);
  SendMessage(FTree, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[0]);
  // The high word carries the position, and the tree follows while the thumb is still being
  // dragged.
  SendMessage(FTree, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
  EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[5]);
  // The point is 2 pixels into the second visible row, which is item 6 while item 5 is at the top.
  // The test finds the item by its row, even this far left of the label.
  TVHITTESTINFO hi{{5, h + 2}, 0, nullptr};
  SendMessage(FTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(hi.hItem, items[6]);
}

TEST_F(TreeViewTest, PaintsButtonsLinesAndTheFocusedSelection) {
  Sample();
  SetFocus(FTree);
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FC));
  UpdateWindow(FTree);
  Pump();
  auto px = [&](POINT p) { return FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF; };
  auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  // the selected label is on the highlight colour, the others on the window colour
  POINT sel = ScreenPointOf(FC, true, 4);
  // Samples the label near its left edge and above its middle, where the background colour is
  // expected to show.
  sel.y -= 4;
  POINT other = ScreenPointOf(FB, true, 4);
  other.y -= 4;
  EXPECT_EQ(px(sel), rgb(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(px(other), rgb(GetSysColor(COLOR_WINDOW)));
  // a closed node with children shows a plus: the vertical stroke in the button's middle
  RECT r{};
  std::memcpy(&r, &FA, sizeof FA);
  SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The centre of the button as in the mouse test, here with 19 for the indent: 19 / 2 + 1 = 10
  // pixels left of the label.
  POINT mid{r.left - 19 / 2 - 1, (r.top + r.bottom) / 2};
  ClientToScreen(FTree, &mid);
  EXPECT_EQ(px(POINT{mid.x, mid.y - 2}), rgb(GetSysColor(COLOR_WINDOWTEXT)));
  SendMessage(FTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FA));
  UpdateWindow(FTree);
  Pump();
  EXPECT_EQ(px(POINT{mid.x, mid.y - 2}), rgb(GetSysColor(COLOR_WINDOW)));  // now a minus
  // The horizontal stroke belongs to the plus and the minus alike, so this pixel shows that the
  // button is still drawn.
  EXPECT_EQ(px(POINT{mid.x - 2, mid.y}), rgb(GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(TreeViewTest, StateImagesTakeAColumnBeforeTheImageAndAHitKindOfTheirOwn) {
  Tree();
  // solid squares: 12 x 12 state images (green, red) and 16 x 16 images (blue)
  auto square = &TreeViewTest::Square;
  HIMAGELIST states = ImageList_Create(12, 12, ILC_COLOR32, 2, 0);
  // Green goes in first as image 0, so drawing the wrong index would show up as green instead of
  // red.
  ImageList_Add(states, square(12, RGB(0, 255, 0)), nullptr);
  ImageList_Add(states, square(12, RGB(255, 0, 0)), nullptr);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
  ImageList_Add(images, square(16, RGB(0, 0, 255)), nullptr);
  HTREEITEM a = Add(TVI_ROOT, "a"), b = Add(TVI_ROOT, "b");
  RECT before{};
  std::memcpy(&before, &a, sizeof a);
  // Measured before any image list is set, so the shift of the label shows just what the two lists
  // add.
  SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&before));
  SendMessage(FTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  SendMessage(FTree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
  TVITEM it{};
  it.mask = TVIF_STATE | TVIF_IMAGE;
  it.hItem = a;
  it.stateMask = TVIS_STATEIMAGEMASK;
  // The state image index sits in bits 12 to 15 of the state, so index 1 is 0x1000.
  it.state = INDEXTOSTATEIMAGEMASK(1);
  SendMessage(FTree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  RECT label{};
  std::memcpy(&label, &a, sizeof a);
  SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
  EXPECT_EQ(label.left - before.left, 12 + 16 + 3);  // the state column, the image and its gap
  // Goes back from the label over the 3-pixel gap, the 16-pixel image and the 12-pixel state
  // column to the left edge of that column.
  int stateX = label.left - 16 - 3 - 12;
  int mid = (label.top + label.bottom) / 2;
  // The points lie on both sides of each border. The state column ends at stateX + 11, the image
  // begins at stateX + 12, and the gap before the label still counts as the image.
  struct Case {
    int X;
    UINT Flags;
  } cases[] = {{stateX, TVHT_ONITEMSTATEICON}, {stateX + 11, TVHT_ONITEMSTATEICON}, {stateX + 12, TVHT_ONITEMICON},
               {label.left - 1, TVHT_ONITEMICON}, {label.left, TVHT_ONITEMLABEL}, {stateX - 1, TVHT_ONITEMINDENT}};
  for (const Case& c : cases) {
    TVHITTESTINFO hi{{c.X, mid}, 0, nullptr};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(FTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi))), a)
        << c.X;
    EXPECT_EQ(hi.flags, c.Flags) << c.X;
    // TVHT_ONITEM combines the state image, the image and the label; the indent is not part of it.
    EXPECT_TRUE(hi.flags & TVHT_ONITEM || c.Flags == TVHT_ONITEMINDENT);
  }
  UpdateWindow(FTree);
  Pump();
  auto px = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(FTree, &p);
    return FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF;
  };
  // the state image index picks the image (red is image 1); an item without one leaves the column empty
  EXPECT_EQ(px(stateX + 6, mid), 0xFF0000u);
  EXPECT_EQ(px(stateX + 12 + 8, mid), 0x0000FFu);
  RECT rb{};
  std::memcpy(&rb, &b, sizeof b);
  SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rb));
  COLORREF w = GetSysColor(COLOR_WINDOW);
  // "b" has no state image, yet its column is kept, so the images of both rows stand at the same
  // x.
  EXPECT_EQ(px(stateX + 6, (rb.top + rb.bottom) / 2),
            static_cast<uint32_t>(GetRValue(w) << 16 | GetGValue(w) << 8 | GetBValue(w)));
  EXPECT_EQ(px(stateX + 12 + 8, (rb.top + rb.bottom) / 2), 0x0000FFu);  // image 0 by default
  // The tree goes before the lists, since it would otherwise still hold them when they are
  // destroyed.
  DestroyWindow(FTree);
  ImageList_Destroy(states);
  ImageList_Destroy(images);
}

TEST_F(TreeViewTest, ATreeMadeTopLevelKeepsTellingTheWindowItWasMadeUnder) {
  Sample();
  SetParent(FTree, nullptr);
  // Makes sure that the tree really has left its parent; otherwise the counts below would prove
  // nothing.
  ASSERT_NE(GetParent(FTree), FParent);
  FCodes.clear();
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FC));
  // FCodes is filled by FParent's handler, so a count here means that the old parent was still
  // told.
  EXPECT_EQ(Count(TVN_SELCHANGING), 1);
  EXPECT_EQ(Count(TVN_SELCHANGED), 1);
  SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FA));
  EXPECT_EQ(Count(TVN_DELETEITEM), 3);  // a1, a2 and a
  // No longer a child, the tree would not go down with FParent, so the test destroys it.
  DestroyWindow(FTree);
}

TEST_F(TreeViewTest, AnInfoTipShowsForTheNodeTheMouseRestsOnWhenTheStyleAsks) {
  std::vector<std::string> asked;
  FOnNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TVN_GETINFOTIP) return 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(hdr);
    asked.push_back(Text(tip->hItem));
    // For "quiet" the buffer is left as it came, which makes the tip empty. The other texts are
    // cut to the size the tree offers.
    if (Text(tip->hItem) != "quiet") snprintf(tip->pszText, static_cast<size_t>(tip->cchTextMax), "about %s", Text(tip->hItem).c_str());
    return 0;
  };
  Tree();
  HTREEITEM a = Add(TVI_ROOT, "alpha"), q = Add(TVI_ROOT, "quiet");
  Pump();
  // The first Pump lets the tree notice the mouse, the clock then runs past the tip's delay, and
  // the second Pump delivers what has come due.
  auto rest = [&](POINT p) {
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    AdvanceClock(1000);
    Pump();
  };
  auto shown = [] {
    HWND tip = FindWindow("tooltips_class32", nullptr);
    // The window may exist while hidden, so finding it is not enough.
    return tip && IsWindowVisible(tip);
  };
  rest(ScreenPointOf(a, true));
  EXPECT_TRUE(asked.empty());  // not without the style
  SetWindowLongPtr(FTree, GWL_STYLE, GetWindowLongPtr(FTree, GWL_STYLE) | TVS_INFOTIP);
  SetFocus(FTree);
  // Moves the mouse off the node first, so that coming back counts as a fresh arrival now that the
  // style is set.
  FDisplay.MoveMouse(0, 0);
  Pump();
  rest(ScreenPointOf(a, true));
  EXPECT_EQ(asked, std::vector<std::string>{"alpha"});
  EXPECT_TRUE(shown());
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_FALSE(shown());
  rest(ScreenPointOf(q, true));
  EXPECT_EQ(asked.back(), "quiet");
  EXPECT_FALSE(shown());  // an empty tip shows nothing
  // a node deleted while the mouse rests on it is not asked for
  rest(ScreenPointOf(a, true, 8));
  // Taken after the rest on "alpha", which may itself have asked for a tip.
  size_t before = asked.size();
  // The mouse reaches "quiet", but the clock stands still until the node is deleted, so the delay
  // ends with no node to ask about.
  FDisplay.MoveMouse(ScreenPointOf(q, true, 6).x, ScreenPointOf(q, true, 6).y);
  Pump();
  SendMessage(FTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(q));
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(asked.size(), before);
}

// A sort callback: items in the order of their lParam, from the highest (lParamSort 1) or the lowest.
int ByParam(LPARAM a, LPARAM b, LPARAM descending) {
  // Compares instead of subtracting, as a difference of two LPARAM values could overflow or be cut
  // when returned as an int.
  int c = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -c : c;
}
// Calls every pair equal, so a sort that keeps equal items in place leaves the order of insertion.
int AllEqual(LPARAM, LPARAM, LPARAM) { return 0; }

TEST_F(TreeViewTest, SortingOrdersChildrenByTextOrByTheCallbackAndGoesDeepOnlyWhenAsked) {
  // The items go in as C 1, b 2, z 3, Y 4, x 5, a 6. Highest first therefore gives a, b, C at the
  // top level and x, Y, z under "b", the same as sorting by text with case ignored. A list that
  // was not to be sorted keeps its order of insertion: C, b, a or z, Y, x.
  struct Case {
    const char* Name;
    UINT Msg;
    PFNTVCOMPARE Compare;
    LPARAM Data;
    bool Deep;
    bool OfB;  // the children of "b" instead of the top level
    std::vector<std::string> Top, UnderB;
  } cases[] = {
      {"text", TVM_SORTCHILDREN, nullptr, 0, false, false, {"a", "b", "C"}, {"z", "Y", "x"}},
      {"text, deep", TVM_SORTCHILDREN, nullptr, 0, true, false, {"a", "b", "C"}, {"x", "Y", "z"}},
      {"text of one branch", TVM_SORTCHILDREN, nullptr, 0, false, true, {"C", "b", "a"}, {"x", "Y", "z"}},
      {"callback, highest first", TVM_SORTCHILDRENCB, ByParam, 1, false, false, {"a", "b", "C"}, {"z", "Y", "x"}},
      {"callback, highest first, deep", TVM_SORTCHILDRENCB, ByParam, 1, true, false, {"a", "b", "C"}, {"x", "Y", "z"}},
      {"callback, highest first, one branch", TVM_SORTCHILDRENCB, ByParam, 1, false, true, {"C", "b", "a"}, {"x", "Y", "z"}},
      {"callback, all equal", TVM_SORTCHILDRENCB, AllEqual, 0, true, false, {"C", "b", "a"}, {"z", "Y", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Tree();
    // Each case builds a new tree, and ByParam needs the numbers to start from 1 again.
    FNextParam = 0;
    Add(TVI_ROOT, "C");  // lParam 1
    HTREEITEM b = Add(TVI_ROOT, "b");
    Add(b, "z");
    Add(b, "Y");
    Add(b, "x");
    Add(TVI_ROOT, "a");  // lParam 6
    if (c.Msg == TVM_SORTCHILDREN) {
      SendMessage(FTree, TVM_SORTCHILDREN, c.Deep, reinterpret_cast<LPARAM>(c.OfB ? b : TVI_ROOT));
    } else {
      // The structure can live on the stack because SendMessage returns only after the sort is
      // done.
      TVSORTCB cb{c.OfB ? b : TVI_ROOT, c.Compare, c.Data};
      SendMessage(FTree, TVM_SORTCHILDRENCB, c.Deep, reinterpret_cast<LPARAM>(&cb));
    }
    EXPECT_EQ(Order(nullptr), c.Top);
    EXPECT_EQ(Order(b), c.UnderB);
    // Sorting relinks the siblings; the link from a child to its parent has to survive that.
    EXPECT_EQ(Next(Next(b, TVGN_CHILD), TVGN_PARENT), b);
    DestroyWindow(FTree);
  }
}

TEST_F(TreeViewTest, ImagesLeftToTheParentAreAskedEachTimeTheItemIsDrawn) {
  Tree();
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  ImageList_Add(images, Square(16, RGB(0, 0, 255)), nullptr);
  ImageList_Add(images, Square(16, RGB(255, 0, 0)), nullptr);
  SendMessage(FTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  // a: image 0, selected image 1, both asked; b: asked, unanswered; c: image 1 of its own
  auto add = [&](const char* text, int image, int selected) {
    // Fills the structure itself because Add does not set the image fields.
    TVINSERTSTRUCT is{};
    is.hParent = TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    is.item.pszText = const_cast<char*>(text);
    is.item.iImage = image;
    is.item.iSelectedImage = selected;
    is.item.lParam = static_cast<LPARAM>(++FNextParam);
    return reinterpret_cast<HTREEITEM>(SendMessage(FTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  };
  FNextParam = 0;
  HTREEITEM a = add("a", I_IMAGECALLBACK, I_IMAGECALLBACK);
  HTREEITEM b = add("b", I_IMAGECALLBACK, I_IMAGECALLBACK);
  HTREEITEM c = add("c", 1, 1);
  std::vector<std::pair<LPARAM, UINT>> asked;
  FOnNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TVN_GETDISPINFO) return 0;
    auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
    asked.emplace_back(di->item.lParam, di->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE));
    // The request has to name the same item by handle and by lParam; "c" has images of its own and
    // must not turn up here.
    EXPECT_EQ(reinterpret_cast<LPARAM>(di->item.hItem), reinterpret_cast<LPARAM>(di->item.lParam == 1 ? a : b));
    // Returns for "b" with the fields untouched, which the tree takes as having no image.
    if (di->item.lParam != 1) return 0;
    if (di->item.mask & TVIF_IMAGE) di->item.iImage = 0;
    if (di->item.mask & TVIF_SELECTEDIMAGE) di->item.iSelectedImage = 1;
    return 0;
  };
  auto imagePixel = [&](HTREEITEM h) {
    RECT r{};
    std::memcpy(&r, &h, sizeof h);
    SendMessage(FTree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // From the label's edge back over the gap of 3 and half of the 16-pixel image, to its middle.
    POINT p{r.left - 3 - 8, (r.top + r.bottom) / 2};
    ClientToScreen(FTree, &p);
    return FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF;
  };
  COLORREF w = GetSysColor(COLOR_WINDOW);
  uint32_t window = static_cast<uint32_t>(GetRValue(w) << 16 | GetGValue(w) << 8 | GetBValue(w));
  InvalidateRect(FTree, nullptr, TRUE);
  UpdateWindow(FTree);
  Pump();
  EXPECT_EQ(imagePixel(a), 0x0000FFu);
  EXPECT_EQ(imagePixel(b), window);  // no answer: no image
  EXPECT_EQ(imagePixel(c), 0xFF0000u);
  // One drawing asks once for each item that leaves its image open. Nothing is selected yet, so
  // only the normal image is wanted, and "c" is not asked about.
  EXPECT_EQ(asked, (std::vector<std::pair<LPARAM, UINT>>{{1, TVIF_IMAGE}, {2, TVIF_IMAGE}}));
  // the selected item is asked for its selected image, at every drawing
  asked.clear();
  SendMessage(FTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  InvalidateRect(FTree, nullptr, TRUE);
  UpdateWindow(FTree);
  Pump();
  EXPECT_EQ(imagePixel(a), 0xFF0000u);
  // Looks for the pair anywhere in the list, since "b" is asked about as well and the selection
  // may cause a drawing of its own.
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair<LPARAM, UINT>{1, TVIF_SELECTEDIMAGE}), asked.end());
  // the item keeps leaving it to the parent
  TVITEM got{};
  got.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  got.hItem = a;
  SendMessage(FTree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
  // The parent's answer served the drawing only and was not stored in the item.
  EXPECT_EQ(got.iImage, I_IMAGECALLBACK);
  EXPECT_EQ(got.iSelectedImage, I_IMAGECALLBACK);
  DestroyWindow(FTree);
  ImageList_Destroy(images);
}

}  // namespace
