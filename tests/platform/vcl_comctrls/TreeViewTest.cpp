// The class library's tree view: nodes over the platform's items, children filled on expansion,
// events, deletion that frees the nodes, and nodes kept or dropped across a new window.
#include "ComCtrls.h"
#include "FormFixture.h"
#include "ImgList.h"
#include "Streaming.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A tree whose nodes get two children when they first open, and that records what it is told.
class TLazyTree : public TTreeView {
public:
  explicit TLazyTree(TComponent* AOwner) : TTreeView(AOwner) {}
  std::vector<std::string> Log;

protected:
  // Children are added only while the node has none, so a second expansion adds no duplicates. The
  // log entry is written before the base class is asked, so an expansion that is refused
  // afterwards still leaves its children and its "expand" line behind.
  bool CanExpand(TTreeNode* Node) override {
    if (!Node->getFirstChild()) {
      Items()->AddChild(Node, Node->Text() + ".1");
      // The second child claims children it does not have yet, so that expanding it comes back
      // through CanExpand and fills it in turn.
      Items()->AddChild(Node, Node->Text() + ".2")->SetHasChildren(true);
    }
    Log.push_back("expand " + Node->Text());
    return TTreeView::CanExpand(Node);
  }
  void Change(TTreeNode* Node) override {
    // A change may come without a node; it is logged as "-" so that the text is not read through a
    // null pointer.
    Log.push_back("change " + (Node ? Node->Text() : std::string("-")));
    TTreeView::Change(Node);
  }
  // The text is read before the base class handles the deletion, while the node is still whole.
  void Delete(TTreeNode* Node) override {
    Log.push_back("delete " + Node->Text());
    TTreeView::Delete(Node);
  }
};

class ComCtrlsTreeTest : public TFormTest {
public:
  // Makes the window at once, so the nodes a test adds go to a tree that already has its platform
  // control.
  TLazyTree* Tree(TForm* f) {
    auto* t = Add<TLazyTree>(f, 8, 8, 200, 150);
    t->HandleNeeded();
    return t;
  }
};

TEST_F(ComCtrlsTreeTest, NodesFillOnExpansionAndWalkInTreeOrder) {
  TForm* f = NewForm();
  TLazyTree* t = Tree(f);
  TTreeNode* a = t->Items()->Add(nullptr, "a");
  a->SetHasChildren(true);
  // The first argument is a sibling, not a parent: b lands beside a at the top level, which is why
  // it later counts as item 3, after a's two children.
  TTreeNode* b = t->Items()->AddObject(a, "b", reinterpret_cast<void*>(42));
  EXPECT_EQ(b->Data(), reinterpret_cast<void*>(42));
  a->Expand(false);
  EXPECT_TRUE(a->Expanded());
  ASSERT_EQ(a->Count(), 2);
  TTreeNode* a2 = a->Item(1);
  EXPECT_EQ(a2->Text(), "a.2");
  EXPECT_EQ(a2->Parent(), a);
  EXPECT_EQ(a2->Level(), 1);
  EXPECT_EQ(a2->Index(), 1);
  EXPECT_TRUE(a2->HasChildren());
  // The absolute index counts through the whole tree from 0: a is 0, a.1 is 1, a.2 is 2 and b is
  // 3.
  EXPECT_EQ(a2->AbsoluteIndex(), 2);
  // Counted before a.2 is asked to open, since even a refused attempt adds a.2.1 and a.2.2 to the
  // tree.
  EXPECT_EQ(t->Items()->Count(), 4);
  std::vector<std::string> order;
  for (TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNext()) order.push_back(n->Text());
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a.1", "a.2", "b"}));
  EXPECT_EQ(t->Items()->Item(3), b);
  // a veto keeps a node closed
  t->OnExpanding = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
  a2->Expand(false);
  EXPECT_FALSE(a2->Expanded());
  t->SetSelected(b);
  EXPECT_TRUE(b->Selected());
  // The refused node is in the log because CanExpand records before the event can veto. Adding
  // nodes and expanding them must not report a selection change.
  EXPECT_EQ(t->Log, (std::vector<std::string>{"expand a", "expand a.2", "change b"}));
}

TEST_F(ComCtrlsTreeTest, DeletingFreesNodesAndTellsTheTree) {
  TForm* f = NewForm();
  TLazyTree* t = Tree(f);
  TTreeNode* a = t->Items()->Add(nullptr, "a");
  t->Items()->AddChild(a, "a.x");
  t->Items()->Add(nullptr, "b");
  t->Log.clear();
  a->Delete();
  // Deleting a takes its child along, and the child is reported first, while its parent still
  // exists.
  EXPECT_EQ(t->Log, (std::vector<std::string>{"delete a.x", "delete a"}));
  EXPECT_EQ(t->Items()->Count(), 1);
  // Only b is left and it has no children, so this call has nothing to delete and must leave b for
  // Clear to remove.
  t->Items()->GetFirstNode()->DeleteChildren();
  t->Items()->Clear();
  EXPECT_EQ(t->Items()->GetFirstNode(), nullptr);
  EXPECT_EQ(t->Log.back(), "delete b");
}

TEST_F(ComCtrlsTreeTest, ANewWindowGetsTheNodesBackOnlyWhenAsked) {
  for (bool restore : {true, false}) {
    TForm* f = NewForm();
    TLazyTree* t = Tree(f);
    t->SetCreateWndRestores(restore);
    TTreeNode* a = t->Items()->AddObject(nullptr, "a", reinterpret_cast<void*>(7));
    a->SetHasChildren(true);
    // Expanding fills the node, so the tree holds a, a.1 and a.2: the count of 3 expected after a
    // restore.
    a->Expand(false);
    a->SetImageIndex(3);
    a->SetOverlayIndex(1);
    a->SetStateIndex(2);
    t->SetSelected(a->Item(0));
    // From here on the log holds only what the window's recreation causes.
    t->Log.clear();
    t->RecreateWnd();
    t->HandleNeeded();
    if (restore) {
      // Either nothing was logged or the last entry is a selection change, which restoring the
      // selected node may cause.
      EXPECT_TRUE(t->Log.empty() || t->Log.back().rfind("change", 0) == 0);  // nobody hears of deletions
      ASSERT_EQ(t->Items()->Count(), 3);
      // The node is fetched from the tree again; the pointer from before the recreation is not
      // relied on.
      TTreeNode* back = t->Items()->GetFirstNode();
      EXPECT_EQ(back->Text(), "a");
      EXPECT_EQ(back->Data(), reinterpret_cast<void*>(7));
      EXPECT_EQ(back->ImageIndex(), 3);
      EXPECT_EQ(back->OverlayIndex(), 1);
      EXPECT_EQ(back->StateIndex(), 2);
      // Asks the platform control itself, not the node's own record: state image 2 sits in bits 12
      // to 15 of the item state, so the answer must be 0x2000.
      EXPECT_EQ(SendMessage(t->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(back->ItemId()), TVIS_STATEIMAGEMASK),
                static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
      EXPECT_TRUE(back->Expanded());
      ASSERT_NE(t->Selected(), nullptr);
      EXPECT_EQ(t->Selected()->Text(), "a.1");
    } else {
      EXPECT_EQ(t->Items()->Count(), 0);
      // Losing the nodes with the window must report each one as deleted, and a exactly once.
      EXPECT_EQ(std::count(t->Log.begin(), t->Log.end(), "delete a"), 1);
    }
    delete f;
  }
}

TEST_F(ComCtrlsTreeTest, EditingAndRightClickSelection) {
  TForm* f = NewForm();
  TLazyTree* t = Tree(f);
  ShowAndPaint(f);
  TTreeNode* a = t->Items()->Add(nullptr, "alpha");
  TTreeNode* b = t->Items()->Add(nullptr, "beta");
  bool allowEdit = true;
  // The flag is captured by reference, so changing it later turns the veto on without a new
  // handler.
  t->OnEditing = [&](TObject*, TTreeNode*, bool& allow) { allow = allowEdit; };
  t->OnEdited = [](TObject*, TTreeNode*, String& s) { s += "!"; };
  ASSERT_TRUE(a->EditText());
  ASSERT_TRUE(t->IsEditing());
  FDisplay.Type("gamma");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(t->IsEditing());
  // The typed text replaces the whole old label, and what OnEdited makes of the string is what the
  // node keeps.
  EXPECT_EQ(a->Text(), "gamma!");
  allowEdit = false;
  EXPECT_FALSE(b->EditText());
  // a right click selects the node under it only when asked to
  for (bool select : {false, true}) {
    t->SetRightClickSelect(select);
    // Both passes start from a, so a selection that ends on b can only come from the right click.
    t->SetSelected(a);
    // True asks for the rectangle of the label alone; a point 3 pixels inside its left edge at
    // mid-height hits the text.
    TRect r = b->DisplayRect(true);
    TPoint p = t->ClientToScreen(TPoint{r.left + 3, (r.top + r.bottom) / 2});
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    Pump();
    AdvanceClock(1000);
    EXPECT_EQ(t->Selected(), select ? b : a);
  }
}

}  // namespace

namespace {

TEST_F(ComCtrlsTreeTest, AnAutomaticDragStartsWhenThePlatformTreeReportsOneAndStylesKeepTheTreeShown) {
  TForm* f = NewForm();
  TLazyTree* t = Tree(f);
  ShowAndPaint(f);
  TTreeNode* a = t->Items()->Add(nullptr, "alpha");
  TTreeNode* b = t->Items()->Add(nullptr, "beta");
  int started = 0;
  t->SetOnStartDrag([&](TObject*, TDragObject*&) { ++started; });
  // Gives a screen point on a node's label, moved right by dx; the drag below presses at 0 and
  // moves to 20.
  auto at = [&](TTreeNode* n, int dx) {
    TRect r = n->DisplayRect(true);
    return t->ClientToScreen(TPoint{r.left + 3 + dx, (r.top + r.bottom) / 2});
  };
  for (TDragMode mode : {dmManual, dmAutomatic}) {
    SCOPED_TRACE(mode == dmManual ? "manual" : "automatic");
    t->SetDragMode(mode);
    // The platform tree reports drags only without this style, so manual mode must set it and
    // automatic mode must clear it.
    EXPECT_EQ((GetWindowLongPtr(t->Handle(), GWL_STYLE) & TVS_DISABLEDRAGDROP) != 0, mode == dmManual);
    // a style change leaves the tree shown
    t->SetShowLines(mode == dmManual);
    EXPECT_TRUE(IsWindowVisible(t->Handle()));
    started = 0;
    // a click still selects
    t->SetSelected(a);
    TPoint p = at(b, 0);
    FDisplay.Click(p.x, p.y);
    Pump();
    AdvanceClock(1000);
    EXPECT_EQ(t->Selected(), b);
    EXPECT_EQ(started, 0);
    // pressing and moving drags only an automatic tree, from the pressed node
    t->SetSelected(b);
    // The press lands on a while b is selected, so the selection shows which node the drag began
    // from.
    TPoint q = at(a, 0), r = at(a, 20);
    FDisplay.MoveMouse(q.x, q.y);
    FDisplay.Press();
    Pump();
    FDisplay.MoveMouse(r.x, r.y);
    Pump();
    FDisplay.Release();
    Pump();
    AdvanceClock(1000);
    // One gesture must start exactly one drag in automatic mode, and none in manual mode.
    EXPECT_EQ(started, mode == dmAutomatic ? 1 : 0);
    if (mode == dmAutomatic) {
      EXPECT_EQ(t->Selected(), a);
    }
    EXPECT_FALSE(t->Dragging());
  }
}

// Lists one level only, as it follows siblings: the top level for a null parent, otherwise that
// node's direct children.
std::vector<std::string> Order(TCustomTreeView* t, TTreeNode* parent) {
  std::vector<std::string> order;
  for (TTreeNode* n = parent ? parent->getFirstChild() : t->Items()->GetFirstNode(); n; n = n->getNextSibling())
    order.push_back(n->Text());
  return order;
}
// Searches the whole tree in tree order and returns the first match, or null when no node has the
// text.
TTreeNode* Find(TCustomTreeView* t, const std::string& text) {
  for (TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == text) return n;
  return nullptr;
}
void* D(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST_F(ComCtrlsTreeTest, TheSortTypeKeepsNodesInOrderAsTheyAreAddedRenamedAndGivenData) {
  using V = std::vector<std::string>;
  // The four lists are the orders expected after each step: top level and b's children once added,
  // then the top level after "a" becomes "d", and after C's data becomes 9. By data, b=3, C=1 and
  // a=2 give C, a, b; with C=9 and d still 2 the order is d, b, C. Text order ignores case.
  struct Case {
    const char* Name;
    TSortType Sort;
    bool ByData;  // an OnCompare handler ordering by data
    V Added, UnderB, Renamed, NewData;
  } cases[] = {
      {"none", stNone, true, {"b", "C", "a"}, {"z", "x"}, {"b", "C", "d"}, {"b", "C", "d"}},
      {"text", stText, false, {"a", "b", "C"}, {"x", "z"}, {"b", "C", "d"}, {"b", "C", "d"}},
      {"data without a handler", stData, false, {"b", "C", "a"}, {"z", "x"}, {"b", "C", "d"}, {"b", "C", "d"}},
      {"data", stData, true, {"C", "a", "b"}, {"x", "z"}, {"C", "d", "b"}, {"d", "b", "C"}},
      {"both", stBoth, true, {"C", "a", "b"}, {"x", "z"}, {"C", "d", "b"}, {"d", "b", "C"}},
  };
  TForm* f = NewForm();
  for (const Case& c : cases) {
    // Setting the sort type first sorts each node as it arrives; setting it last must sort what is
    // already there. Both must reach the same orders.
    for (bool before : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (before ? ", set before adding" : ", set after adding"));
      TLazyTree* t = Tree(f);
      if (c.ByData)
        t->OnCompare = [](TObject*, TTreeNode* a, TTreeNode* b, Integer, Integer& r) {
          // The sign of the difference gives the order; the data here are small numbers, so it
          // fits an Integer.
          r = static_cast<Integer>(reinterpret_cast<intptr_t>(a->Data()) - reinterpret_cast<intptr_t>(b->Data()));
        };
      if (before) t->SetSortType(c.Sort);
      TTreeNode* b = t->Items()->AddObject(nullptr, "b", D(3));
      t->Items()->AddObject(nullptr, "C", D(1));
      t->Items()->AddObject(nullptr, "a", D(2));
      t->Items()->AddChildObject(b, "z", D(2));
      t->Items()->AddChildObject(b, "x", D(1));
      if (!before) t->SetSortType(c.Sort);
      EXPECT_EQ(Order(t, nullptr), c.Added);
      EXPECT_EQ(Order(t, b), c.UnderB);
      Find(t, "a")->SetText("d");
      EXPECT_EQ(Order(t, nullptr), c.Renamed);
      Find(t, "C")->SetData(D(9));
      EXPECT_EQ(Order(t, nullptr), c.NewData);
      delete t;
    }
  }
}

// A sort callback: the nodes' texts from the last letter.
int ByTextReversed(LPARAM a, LPARAM b, LPARAM) {
  // The arguments are the nodes themselves, passed as LPARAM. Negating the comparison turns the
  // order round, so q comes before k and b.
  return -AnsiCompareText(reinterpret_cast<TTreeNode*>(a)->Text(), reinterpret_cast<TTreeNode*>(b)->Text());
}

TEST_F(ComCtrlsTreeTest, SortingOneBranchOrTheWholeTreeByACallbackOrTheCompareEvent) {
  TForm* f = NewForm();
  TLazyTree* t = Tree(f);
  TTreeNode* m = t->Items()->Add(nullptr, "m");
  t->Items()->Add(nullptr, "a");
  t->Items()->Add(nullptr, "z");
  for (const char* s : {"k", "b", "q"}) t->Items()->AddChild(m, s);
  using V = std::vector<std::string>;
  // Sorting through a node orders its children only, so the top level must stay m, a, z.
  ASSERT_TRUE(m->CustomSort(ByTextReversed, 0));
  EXPECT_EQ(Order(t, m), (V{"q", "k", "b"}));
  EXPECT_EQ(Order(t, nullptr), (V{"m", "a", "z"}));
  m->AlphaSort();
  EXPECT_EQ(Order(t, m), (V{"b", "k", "q"}));
  // With false as the last argument only the top level is sorted, and m's children keep the order
  // AlphaSort gave them.
  ASSERT_TRUE(t->CustomSort(ByTextReversed, 0, false));
  EXPECT_EQ(Order(t, nullptr), (V{"z", "m", "a"}));
  EXPECT_EQ(Order(t, m), (V{"b", "k", "q"}));
  // the compare event orders AlphaSort and is handed CustomSort's data
  std::vector<Integer> data;
  t->OnCompare = [&](TObject* sender, TTreeNode* a, TTreeNode* b, Integer d, Integer& r) {
    EXPECT_EQ(sender, t);
    data.push_back(d);
    r = -AnsiCompareText(a->Text(), b->Text());
  };
  // Without a callback the compare event decides and receives the 7. The last argument is left out
  // here, and m's children are sorted too.
  t->CustomSort(nullptr, 7);
  EXPECT_EQ(Order(t, m), (V{"q", "k", "b"}));
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.front(), 7);
  t->OnCompare = nullptr;
  EXPECT_TRUE(t->AlphaSort());
  EXPECT_EQ(Order(t, nullptr), (V{"a", "m", "z"}));
  EXPECT_EQ(Order(t, m), (V{"b", "k", "q"}));
}

TEST_F(ComCtrlsTreeTest, ImageIndexesAreAskedForEachTimeANodeIsDrawn) {
  TForm* f = NewForm();
  auto* images = new TImageList(f);
  images->SetWidth(16);
  images->SetHeight(16);
  // The position of each colour is its image index: 0 is blue, 1 red and 2 lime, so a pixel on the
  // screen tells which image was drawn.
  const TColor colours[] = {clBlue, clRed, clLime};
  for (TColor c : colours) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&b, nullptr);
  }
  TLazyTree* t = Tree(f);
  t->SetImages(images);
  TTreeNode* a = t->Items()->Add(nullptr, "a");
  TTreeNode* b = t->Items()->Add(nullptr, "b");
  b->SetImageIndex(1);
  // a asks for image 0 and, selected, for image 2; b keeps its own index
  std::vector<std::string> asked;
  t->OnGetImageIndex = [&](TObject*, TTreeNode* n) {
    asked.push_back("image " + n->Text());
    if (n == a) n->SetImageIndex(0);
  };
  t->OnGetSelectedIndex = [&](TObject*, TTreeNode* n) {
    asked.push_back("selected " + n->Text());
    if (n == a) n->SetSelectedIndex(2);
  };
  ShowAndPaint(f);
  auto imageColour = [&](TTreeNode* n) {
    TRect r = n->DisplayRect(true);
    // Eleven pixels left of the label falls inside the 16-pixel image drawn beside it.
    return ScreenAt(t, r.left - 3 - 8, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(imageColour(a), static_cast<COLORREF>(ColorToRGB(clBlue)));
  EXPECT_EQ(imageColour(b), static_cast<COLORREF>(ColorToRGB(clRed)));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "image a"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "image b"), asked.end());
  // answering inside the question draws no more
  asked.clear();
  Pump();
  Pump();
  // If setting the index from inside the handler redrew the node, each drawing would ask again and
  // cause the next one, and the list would not stay empty.
  EXPECT_TRUE(asked.empty());
  t->SetSelected(a);
  f->Update();
  Pump();
  EXPECT_EQ(imageColour(a), static_cast<COLORREF>(ColorToRGB(clLime)));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "selected a"), asked.end());
  // a new index outside the question redraws the node
  t->OnGetImageIndex = nullptr;
  b->SetImageIndex(2);
  f->Update();
  Pump();
  EXPECT_EQ(imageColour(b), static_cast<COLORREF>(ColorToRGB(clLime)));
}

TEST_F(ComCtrlsTreeTest, TheNodesSurviveWritingAndReadingTheForm) {
  TForm* f = NewForm();
  auto* t = Add<TTreeView>(f, 8, 8, 200, 150);
  t->SetName("Tree");
  t->HandleNeeded();
  TTreeNode* video = t->Items()->Add(nullptr, "Video");
  TTreeNode* mp4 = t->Items()->AddChild(video, "MP4");
  mp4->SetImageIndex(3);
  mp4->SetSelectedIndex(4);
  mp4->SetStateIndex(1);
  mp4->SetOverlayIndex(0);
  t->Items()->AddChild(mp4, "H.264 'main'");
  t->Items()->AddChild(video, "WebM");
  t->Items()->Add(nullptr, "Audio");
  String text = WriteComponentToText(t);
  EXPECT_NE(text.find("Items.Data = ("), String::npos) << text;
  // read back into a tree that already holds a node: the stored ones replace it
  auto* copy = Add<TTreeView>(f, 8, 8, 200, 150);
  copy->SetName("Copy");
  copy->HandleNeeded();
  copy->Items()->Add(nullptr, "old");
  // The first line of the written text names the original object, so it is cut off and replaced by
  // a header for the tree that reads it.
  ReadComponentFromText("object Copy: TTreeView\n" + text.substr(text.find('\n') + 1), copy);
  std::vector<std::string> got;
  for (TTreeNode* n = copy->Items()->GetFirstNode(); n; n = n->GetNext())
    got.push_back(std::to_string(n->Level()) + " " + n->Text());
  // The number before each text is the node's level, so wrong nesting shows even when the order is
  // right.
  EXPECT_EQ(got, (std::vector<std::string>{"0 Video", "1 MP4", "2 H.264 'main'", "1 WebM", "0 Audio"}));
  TTreeNode* m = Find(copy, "MP4");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ImageIndex(), 3);
  EXPECT_EQ(m->SelectedIndex(), 4);
  EXPECT_EQ(m->StateIndex(), 1);
  EXPECT_EQ(m->OverlayIndex(), 0);
  // A node whose image index was never set must come back with -1, not with the index of a
  // neighbour.
  EXPECT_EQ(Find(copy, "WebM")->ImageIndex(), -1);
  // an empty tree writes no nodes
  copy->Items()->Clear();
  EXPECT_EQ(WriteComponentToText(copy).find("Items.Data"), String::npos);
  // a tree without a window keeps what it reads for its window, and writes it the same
  auto* later = new TTreeView(f);
  ReadComponentFromText("object Later: TTreeView\n" + text.substr(text.find('\n') + 1), later);
  EXPECT_FALSE(later->HandleAllocated()) << "reading the nodes made the window";
  // Compares from the node data to the end, so the differing header lines do not matter.
  auto nodesOf = [](const String& t) { return t.substr(t.find("Items.Data")); };
  EXPECT_EQ(nodesOf(WriteComponentToText(later)), nodesOf(text));
  // A control needs a parent before its window can be made; making it then turns the kept data
  // into nodes.
  later->SetParent(f);
  later->HandleNeeded();
  got.clear();
  for (TTreeNode* n = later->Items()->GetFirstNode(); n; n = n->GetNext())
    got.push_back(std::to_string(n->Level()) + " " + n->Text());
  EXPECT_EQ(got, (std::vector<std::string>{"0 Video", "1 MP4", "2 H.264 'main'", "1 WebM", "0 Audio"}));
  EXPECT_EQ(Find(later, "MP4")->SelectedIndex(), 4);
}

}  // namespace
