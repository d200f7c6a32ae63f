// The class library's tree view: nodes over the platform's items, children filled on expansion,
// events, deletion that frees the nodes, and nodes kept or dropped across a new window.
#include "ComCtrls.h"
#include "FormFixture.h"

#include <string>
#include <vector>

namespace {

// A tree whose nodes get two children when they first open, and that records what it is told.
class TLazyTree : public TTreeView {
public:
  explicit TLazyTree(TComponent* AOwner) : TTreeView(AOwner) {}
  std::vector<std::string> Log;

protected:
  bool CanExpand(TTreeNode* Node) override {
    if (!Node->getFirstChild()) {
      Items()->AddChild(Node, Node->Text() + ".1");
      Items()->AddChild(Node, Node->Text() + ".2")->SetHasChildren(true);
    }
    Log.push_back("expand " + Node->Text());
    return TTreeView::CanExpand(Node);
  }
  void Change(TTreeNode* Node) override {
    Log.push_back("change " + (Node ? Node->Text() : std::string("-")));
    TTreeView::Change(Node);
  }
  void Delete(TTreeNode* Node) override {
    Log.push_back("delete " + Node->Text());
    TTreeView::Delete(Node);
  }
};

class ComCtrlsTreeTest : public TFormTest {
public:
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
  EXPECT_EQ(a2->AbsoluteIndex(), 2);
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
  EXPECT_EQ(t->Log, (std::vector<std::string>{"delete a.x", "delete a"}));
  EXPECT_EQ(t->Items()->Count(), 1);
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
    a->Expand(false);
    a->SetImageIndex(3);
    a->SetOverlayIndex(1);
    a->SetStateIndex(2);
    t->SetSelected(a->Item(0));
    t->Log.clear();
    t->RecreateWnd();
    t->HandleNeeded();
    if (restore) {
      EXPECT_TRUE(t->Log.empty() || t->Log.back().rfind("change", 0) == 0);  // nobody hears of deletions
      ASSERT_EQ(t->Items()->Count(), 3);
      TTreeNode* back = t->Items()->GetFirstNode();
      EXPECT_EQ(back->Text(), "a");
      EXPECT_EQ(back->Data(), reinterpret_cast<void*>(7));
      EXPECT_EQ(back->ImageIndex(), 3);
      EXPECT_EQ(back->OverlayIndex(), 1);
      EXPECT_EQ(back->StateIndex(), 2);
      EXPECT_EQ(SendMessage(t->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(back->ItemId()), TVIS_STATEIMAGEMASK),
                static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
      EXPECT_TRUE(back->Expanded());
      ASSERT_NE(t->Selected(), nullptr);
      EXPECT_EQ(t->Selected()->Text(), "a.1");
    } else {
      EXPECT_EQ(t->Items()->Count(), 0);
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
  t->OnEditing = [&](TObject*, TTreeNode*, bool& allow) { allow = allowEdit; };
  t->OnEdited = [](TObject*, TTreeNode*, String& s) { s += "!"; };
  ASSERT_TRUE(a->EditText());
  ASSERT_TRUE(t->IsEditing());
  FDisplay.Type("gamma");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(t->IsEditing());
  EXPECT_EQ(a->Text(), "gamma!");
  allowEdit = false;
  EXPECT_FALSE(b->EditText());
  // a right click selects the node under it only when asked to
  for (bool select : {false, true}) {
    t->SetRightClickSelect(select);
    t->SetSelected(a);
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
  auto at = [&](TTreeNode* n, int dx) {
    TRect r = n->DisplayRect(true);
    return t->ClientToScreen(TPoint{r.left + 3 + dx, (r.top + r.bottom) / 2});
  };
  for (TDragMode mode : {dmManual, dmAutomatic}) {
    SCOPED_TRACE(mode == dmManual ? "manual" : "automatic");
    t->SetDragMode(mode);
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
    TPoint q = at(a, 0), r = at(a, 20);
    FDisplay.MoveMouse(q.x, q.y);
    FDisplay.Press();
    Pump();
    FDisplay.MoveMouse(r.x, r.y);
    Pump();
    FDisplay.Release();
    Pump();
    AdvanceClock(1000);
    EXPECT_EQ(started, mode == dmAutomatic ? 1 : 0);
    if (mode == dmAutomatic) {
      EXPECT_EQ(t->Selected(), a);
    }
    EXPECT_FALSE(t->Dragging());
  }
}

}  // namespace
