// The tree-view combo and the image combo on a docked toolbar of the headless display: the chosen
// node and its text, the drop-down tree chosen from by key and mouse, the edit area's images, and
// both "Select item" dialogs answered from the application's idle time.
#include "BarFormTest.h"
#include "ImgList.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarExtItems.h"
#include "dxBarQuickControl.h"
#include "StdCtl.h"
#include "Streaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class BarTreeComboTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    Form->SetWidth(700);
  }
  // "Video" (with "MP4" and "WebM"), "Audio" (with "FLAC").
  TdxBarTreeViewCombo* Formats() {
    auto* combo = Add<TdxBarTreeViewCombo>("Formats");
    combo->SetWidth(150);
    TTreeNodes* n = combo->Items();
    TTreeNode* video = n->Add(nullptr, "Video");
    n->AddChild(video, "MP4");
    n->AddChild(video, "WebM");
    TTreeNode* audio = n->Add(nullptr, "Audio");
    n->AddChild(audio, "FLAC");
    return combo;
  }
  TTreeNode* Node(TdxBarTreeViewCombo* C, const char* Text) {
    for (TTreeNode* n = C->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  }
  TPoint PartPoint(TdxBarItem* Item, Integer Part) {
    auto* c = static_cast<TdxBarCustomEditControl*>(ControlOf(Item));
    c->CalcDrawParams(true);
    c->CalcPartRects(c->Bounds());
    TRect b = c->EditParams().Parts[Part];
    return Window()->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  }
  // How many of the first Width pixels of the combo's edit area, along its middle row, are Want.
  Integer RunInEditArea(TdxBarItem* Item, COLORREF Want, Integer Width) {
    TPoint value = PartPoint(Item, 0);
    TRect area = static_cast<TdxBarCustomEditControl*>(ControlOf(Item))->EditParams().Parts[0];
    Integer left = Window()->ClientToScreen(TPoint{area.left, 0}).x;
    Integer n = 0;
    for (Integer x = left; x < left + Width; ++x) n += ScreenAt(x, value.y) == Want;
    return n;
  }
  // Clicks after the double-click time, so that two in a row make a double click.
  void FreshClick(TPoint P) {
    AdvanceClock(GetDoubleClickTime() + 1);
    FDisplay.Click(P.x, P.y);
    Pump();
  }
  void DoubleClick(TPoint P) {
    FreshClick(P);
    FDisplay.Click(P.x, P.y);
    Pump();
  }
  bool TreeShown(TdxBarTreeViewCombo* C) {
    return C->TreeView()->HandleAllocated() && IsWindowVisible(C->TreeView()->Handle());
  }
  // A screen point on a node's label in the drop-down tree.
  TPoint LabelPoint(TdxBarTreeView* T, TTreeNode* N) {
    TRect r = N->DisplayRect(true);
    return T->ClientToScreen(TPoint{r.left + 3, (r.top + r.bottom) / 2});
  }
  // A list of solid 16 x Height pictures, one per colour.
  TImageList* Squares(std::initializer_list<TColor> Colors, Integer Height = 16) {
    auto* list = new TImageList(Form);
    list->SetWidth(16);
    list->SetHeight(Height);
    for (TColor c : Colors) {
      TBitmap b;
      b.SetSize(16, Height);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect{0, 0, 16, Height});
      list->Add(&b, nullptr);
    }
    return list;
  }
};

TEST_F(BarTreeComboTest, SizesBelowAHundredAreRaisedToAHundred) {
  auto* combo = Formats();
  EXPECT_EQ(combo->DropDownWidth(), 150);
  EXPECT_EQ(combo->DropDownHeight(), 200);
  EXPECT_FALSE(combo->ShowEditor());
  combo->SetDropDownWidth(50);
  combo->SetDropDownHeight(99);
  EXPECT_EQ(combo->DropDownWidth(), 100);
  EXPECT_EQ(combo->DropDownHeight(), 100);
  combo->SetDropDownWidth(220);
  EXPECT_EQ(combo->DropDownWidth(), 220);
}

TEST_F(BarTreeComboTest, TheTextFindsItsNodeIgnoringCaseAndADeletedNodeLeavesTheText) {
  auto* combo = Formats();
  Integer changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  combo->SetText("webm");
  EXPECT_EQ(combo->SelectedNode(), Node(combo, "WebM"));
  EXPECT_EQ(combo->Text(), "webm");
  combo->SetText("Nothing");
  EXPECT_EQ(combo->SelectedNode(), nullptr);
  // choosing a node writes its text; the same text again still tells of the change
  combo->SetSelectedNode(Node(combo, "FLAC"));
  EXPECT_EQ(combo->Text(), "FLAC");
  changes = 0;
  combo->SetSelectedNode(Node(combo, "FLAC"));
  EXPECT_EQ(changes, 1);
  // the chosen node deleted (with its parent): the choice goes, the text stays
  Node(combo, "Audio")->Delete();
  EXPECT_EQ(combo->SelectedNode(), nullptr);
  EXPECT_EQ(combo->Text(), "FLAC");
  combo->SetSelectedNode(nullptr);
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(BarTreeComboTest, TheDropDownTreeChoosesByEnterAndByDoubleClickUnlessRefused) {
  auto* combo = Formats();
  combo->SetFullExpand(true);
  TTreeNode* refused = nullptr;
  combo->SetOnCanSelectNode([&](TdxBarTreeViewCombo*, TTreeNode* N, bool& Can) {
    Can = N->Text() != "Audio";
    if (!Can) refused = N;
  });
  combo->SetText("MP4");
  ShowBar({combo});
  TPoint arrow = PartPoint(combo, 3);
  FreshClick(arrow);
  ASSERT_TRUE(TreeShown(combo));
  TdxBarTreeView* tree = combo->TreeView();
  RECT shown{};
  GetWindowRect(tree->Handle(), &shown);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 400, shown.bottom + 4}, "tree_combo_dropped");
  // it opens on the chosen node, all branches open, and stays off the focus
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "MP4");
  EXPECT_TRUE(Node(combo, "Audio")->Expanded());
  EXPECT_NE(GetFocus(), tree->Handle());
  // a double click on a label chooses; on a refused node nothing happens
  TPoint audio = LabelPoint(tree, Node(combo, "Audio"));
  DoubleClick(audio);
  EXPECT_EQ(refused, Node(combo, "Audio"));
  EXPECT_TRUE(TreeShown(combo));
  EXPECT_EQ(combo->Text(), "MP4");
  TPoint webm = LabelPoint(tree, Node(combo, "WebM"));
  DoubleClick(webm);
  EXPECT_FALSE(TreeShown(combo));
  EXPECT_EQ(combo->Text(), "WebM");
  EXPECT_EQ(combo->SelectedNode(), Node(combo, "WebM"));
  // Enter on the node highlighted by the arrow keys
  FreshClick(arrow);
  ASSERT_TRUE(TreeShown(combo));
  Integer treeChanges = 0;
  combo->SetOnTreeViewChange([&](TObject*, TTreeNode*) { ++treeChanges; });
  tree->SetSelected(Node(combo, "FLAC"));
  EXPECT_EQ(treeChanges, 1);
  // the edit follows the node highlighted while the control edits; without editor its window
  // stays out of sight and the control draws the value
  auto* edit = static_cast<TdxBarWinControl*>(ControlOf(combo));
  ASSERT_TRUE(edit->Editing());
  EXPECT_EQ(edit->GetEditText(), "FLAC");
  RECT er{};
  GetWindowRect(edit->EditWindowHandle(), &er);
  EXPECT_TRUE(IsRectEmpty(&er));
  SendMessage(tree->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_FALSE(TreeShown(combo));
  EXPECT_EQ(combo->Text(), "FLAC");
  // with single clicks a release on a label chooses, one beside the nodes does not
  combo->SetChooseByDblClick(false);
  FreshClick(arrow);
  ASSERT_TRUE(TreeShown(combo));
  RECT client{};
  ::GetClientRect(tree->Handle(), &client);
  TPoint below = tree->ClientToScreen(TPoint{client.right / 2, client.bottom - 3});
  FreshClick(below);
  EXPECT_TRUE(TreeShown(combo));
  TPoint mp4 = LabelPoint(tree, Node(combo, "MP4"));
  FreshClick(mp4);
  EXPECT_FALSE(TreeShown(combo));
  EXPECT_EQ(combo->Text(), "MP4");
}

TEST_F(BarTreeComboTest, TheDropDownsPanelSizesFromItsGripAndClosesFromItsButton) {
  auto* combo = Formats();
  ShowBar({combo});
  FreshClick(PartPoint(combo, 3));
  ASSERT_TRUE(TreeShown(combo));
  TdxBarTreeView* tree = combo->TreeView();
  RECT w{};
  GetWindowRect(tree->Handle(), &w);
  EXPECT_EQ(w.right - w.left, 150);
  EXPECT_EQ(w.bottom - w.top, 200);
  // the panel lies below the tree (it opened below the combo): the grip in its bottom-right corner
  EXPECT_EQ(tree->GripCorner(), 3);
  TRect grip = tree->GripRect(), close = tree->CloseRect();
  ASSERT_FALSE(IsRectEmpty(&grip));
  ASSERT_FALSE(IsRectEmpty(&close));
  TPoint g = tree->ClientToScreen(TPoint{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2});
  EXPECT_EQ(SendMessage(tree->Handle(), WM_NCHITTEST, 0, MAKELPARAM(g.x, g.y)), HTBOTTOMRIGHT);
  // dragging the grip sizes the drop-down, down to 100 x 100, and the next opening keeps the size
  AdvanceClock(GetDoubleClickTime() + 1);
  FDisplay.Drag(POINT{g.x, g.y}, POINT{g.x + 40, g.y + 30});
  Pump();
  GetWindowRect(tree->Handle(), &w);
  EXPECT_EQ(w.right - w.left, 190);
  EXPECT_EQ(w.bottom - w.top, 230);
  EXPECT_EQ(combo->DropDownWidth(), 190);
  AdvanceClock(GetDoubleClickTime() + 1);
  FDisplay.Drag(POINT{g.x + 40, g.y + 30}, POINT{g.x - 200, g.y - 200});
  Pump();
  GetWindowRect(tree->Handle(), &w);
  EXPECT_EQ(w.right - w.left, 100);
  EXPECT_EQ(w.bottom - w.top, 100);
  grip = tree->GripRect();
  close = tree->CloseRect();
  // the close button lights under the mouse and closes the drop-down on release
  TPoint c = tree->ClientToScreen(TPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
  FDisplay.MoveMouse(c.x, c.y);
  Pump();
  EXPECT_TRUE(tree->CloseHot());
  FreshClick(c);
  EXPECT_FALSE(TreeShown(combo));
  EXPECT_EQ(combo->Text(), "");
  // without resizing no panel
  combo->SetAllowResizing(false);
  FreshClick(PartPoint(combo, 3));
  ASSERT_TRUE(TreeShown(combo));
  GetWindowRect(tree->Handle(), &w);
  EXPECT_EQ(w.right - w.left, 100);
  grip = tree->GripRect();
  EXPECT_TRUE(IsRectEmpty(&grip));
}

TEST_F(BarTreeComboTest, TheEditAreaShowsTheChosenNodesStateImageAndImage) {
  auto* combo = Formats();
  TImageList* images = Squares({TColor(0xFF0000), TColor(0x00FF00)}, 24);  // taller than a row: the control grows
  TImageList* states = Squares({TColor(0x000000), TColor(0x0000FF)});
  combo->SetImages(images);
  combo->SetStateImages(states);
  TTreeNode* mp4 = Node(combo, "MP4");
  mp4->SetImageIndex(0);
  mp4->SetSelectedIndex(1);
  mp4->SetStateIndex(1);
  combo->SetSelectedNode(mp4);
  ShowBar({combo});
  TdxBarItemControl* c = ControlOf(combo);
  EXPECT_GE(c->Bounds().bottom - c->Bounds().top, 24 + 6);
  // from the left: the red state square, then the green selected image, then the text
  EXPECT_EQ(RunInEditArea(combo, RGB(255, 0, 0), 60), 16);
  EXPECT_EQ(RunInEditArea(combo, RGB(0, 255, 0), 60), 16);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 300, Form->Top() + 80}, "tree_combo_edit_images");
  // without the option the base drawing shows the text only
  combo->SetShowImageInEdit(false);
  Pump();
  EXPECT_EQ(RunInEditArea(combo, RGB(255, 0, 0), 60), 0);
}

TEST_F(BarTreeComboTest, TheSelectItemDialogsSetTheTextAndTheIndex) {
  auto* tree = Formats();
  tree->SetText("webm");
  auto* images = Add<TdxBarImageCombo>("Kind");
  for (const char* s : {"Video", "Audio", "Still"}) images->Items()->Add(s);
  images->SetItemIndex(0);
  struct Seen {
    String Caption;
    String Selected;
    Integer Index = -2;
    bool Resizable = false;
  } seen;
  Application->SetOnIdle([&](TObject*, bool& Done) {
    Done = false;
    if (TForm* f = tree->DialogForm()) {
      seen.Caption = f->Caption();
      seen.Selected = tree->DialogTree()->Selected() ? tree->DialogTree()->Selected()->Text() : "<none>";
      seen.Resizable = f->BorderStyle() == bsSizeable;
      SaveScreen(f->BoundsRect(), "select_item_tree");
      // a double click on "FLAC" chooses it and closes the dialog
      TdxBarTreeView* t = tree->DialogTree();
      for (TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == "FLAC") t->SetSelected(n);
      TRect r = t->Selected()->DisplayRect(true);
      SendMessage(t->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
    } else if (TForm* g = images->DialogForm()) {
      seen.Caption = g->Caption();
      seen.Index = images->DialogList()->ItemIndex();
      SaveScreen(g->BoundsRect(), "select_item_image");
      images->DialogList()->SetItemIndex(2);
      g->SetModalResult(mrOk);
    }
  });
  tree->DirectClick();
  EXPECT_EQ(seen.Caption, "Select item");
  EXPECT_EQ(seen.Selected, "WebM");  // the node matching the text, ignoring case
  EXPECT_TRUE(seen.Resizable);
  EXPECT_EQ(tree->Text(), "FLAC");
  EXPECT_EQ(tree->SelectedNode(), Node(tree, "FLAC"));
  EXPECT_EQ(tree->DialogForm(), nullptr);
  seen = Seen{};
  images->DirectClick();
  EXPECT_EQ(seen.Caption, "Select item");
  EXPECT_EQ(seen.Index, 0);
  EXPECT_EQ(images->ItemIndex(), 2);
  EXPECT_EQ(images->Text(), "Still");
  // with an OnClick handler no dialog opens
  bool clicked = false;
  images->SetOnClick([&](TObject*) { clicked = true; });
  images->DirectClick();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(seen.Index, 0);
  Application->SetOnIdle(nullptr);
}

// However the dialog's choice is made, the combo asks about the node once and takes its text.
TEST_F(BarTreeComboTest, TheSelectItemDialogAsksAboutTheChosenNodeOnce) {
  auto* tree = Formats();
  struct TCase {
    const char* Way;
    std::function<void(TForm*, TdxBarTreeView*)> Close;
  } cases[] = {
      {"double click",
       [](TForm*, TdxBarTreeView* t) {
         TRect r = t->Selected()->DisplayRect(true);
         SendMessage(t->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
       }},
      {"Enter", [](TForm*, TdxBarTreeView* t) { SendMessage(t->Handle(), WM_KEYDOWN, VK_RETURN, 0); }},
      {"OK button", [](TForm* f, TdxBarTreeView*) { f->SetModalResult(mrOk); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    tree->SetText("MP4");
    std::vector<String> asked;
    tree->SetOnCanSelectNode([&](TdxBarTreeViewCombo*, TTreeNode* N, bool&) { asked.push_back(N->Text()); });
    bool closing = false;
    Application->SetOnIdle([&](TObject*, bool& Done) {
      Done = false;
      TForm* f = tree->DialogForm();
      if (closing || !f || !f->Visible()) return;
      closing = true;
      TdxBarTreeView* t = tree->DialogTree();
      for (TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == "FLAC") t->SetSelected(n);
      c.Close(f, t);
    });
    tree->DirectClick();
    Application->SetOnIdle(nullptr);
    EXPECT_EQ(asked, std::vector<String>{"FLAC"});
    EXPECT_EQ(tree->Text(), "FLAC");
  }
}

TSize ClientSizeOf(HWND Window) {
  RECT r{};
  ::GetClientRect(Window, &r);
  return TSize{r.right, r.bottom};
}

// Runs the combo's dialog, which the user makes Grow pixels wider and taller and cancels; answers
// the client size its list had when it showed.
TSize CancelledDialogList(TdxBarTreeViewCombo* Combo, Integer Grow) {
  TSize listed{-1, -1};
  bool done = false;
  Application->SetOnIdle([&](TObject*, bool& Done) {
    Done = false;
    TForm* f = Combo->DialogForm();
    if (done || !f || !f->Visible()) return;
    done = true;
    listed = ClientSizeOf(Combo->DialogTree()->Handle());
    if (Grow) f->SetBounds(f->Left(), f->Top(), f->Width() + Grow, f->Height() + Grow);
    f->SetModalResult(mrCancel);
  });
  Combo->DirectClick();
  Application->SetOnIdle(nullptr);
  return listed;
}

// The tree dialog's list shows as much as the drop-down does, and the drop-down afterwards shows as
// much as the list did: cancelled dialogs leave every size as it was, a dialog made larger makes the
// drop-down larger by as much.
TEST_F(BarTreeComboTest, TheTreeDialogsListAndTheDropDownShowTheSameArea) {
  auto* combo = Formats();
  HWND drop = combo->TreeView()->Handle();
  const TSize start = ClientSizeOf(drop);
  const Integer width = combo->DropDownWidth(), height = combo->DropDownHeight();
  struct TCase {
    const char* Way;
    Integer Grow;
  } cases[] = {{"cancelled", 0}, {"cancelled again", 0}, {"cancelled a third time", 0}, {"made larger", 20}};
  Integer grown = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    const TSize listed = CancelledDialogList(combo, c.Grow);
    EXPECT_EQ(listed.cx, start.cx + grown);
    EXPECT_EQ(listed.cy, start.cy + grown);
    grown += c.Grow;
    TSize after = ClientSizeOf(drop);
    EXPECT_EQ(after.cx, start.cx + grown);
    EXPECT_EQ(after.cy, start.cy + grown);
    EXPECT_EQ(combo->DropDownWidth(), width + grown);
    EXPECT_EQ(combo->DropDownHeight(), height + grown);
  }
}

// A drop-down size set in code takes effect when the drop-down opens: a dialog run before that
// shows as much as the drop-down will, and a cancelled one keeps the size that was set.
TEST_F(BarTreeComboTest, TheTreeDialogKeepsADropDownSizeSetBeforeTheDropDownOpens) {
  auto* combo = Formats();
  ShowBar({combo});
  HWND drop = combo->TreeView()->Handle();
  struct TCase {
    const char* Way;
    Integer Width, Height;
  } cases[] = {{"larger before any opening", 300, 250}, {"smaller after an opening", 120, 110}, {"taller", 160, 320}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    combo->SetDropDownWidth(c.Width);
    combo->SetDropDownHeight(c.Height);
    const TSize listed = CancelledDialogList(combo, 0);
    EXPECT_EQ(combo->DropDownWidth(), c.Width);
    EXPECT_EQ(combo->DropDownHeight(), c.Height);
    FreshClick(PartPoint(combo, 3));
    ASSERT_TRUE(TreeShown(combo));
    RECT w{};
    GetWindowRect(drop, &w);
    EXPECT_EQ(w.right - w.left, c.Width);
    EXPECT_EQ(w.bottom - w.top, c.Height);
    const TSize shown = ClientSizeOf(drop);
    EXPECT_EQ(listed.cx, shown.cx);
    EXPECT_EQ(listed.cy, shown.cy);
    combo->CloseDropDown();
    Pump();
    ASSERT_FALSE(TreeShown(combo));
  }
}

// The image dialog's list is as high as its entries up to the drop-down count (at least as high as
// the two buttons with their gap) and as wide inside as the drop-down's list.
TEST_F(BarTreeComboTest, TheImageDialogsListTakesItsClientSizeFromTheEntries) {
  auto* images = Add<TdxBarImageCombo>("Kind");
  images->SetDropDownWidth(120);
  struct TCase {
    Integer Entries;
  } cases[] = {{2}, {12}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entries);
    images->Items()->Clear();
    for (Integer i = 0; i < c.Entries; ++i) images->Items()->Add("Entry " + std::to_string(i));
    TSize client{-1, -1};
    Integer expected = -1;
    bool done = false;
    Application->SetOnIdle([&](TObject*, bool& Done) {
      Done = false;
      TForm* f = images->DialogForm();
      if (done || !f || !f->Visible()) return;
      done = true;
      TListBox* list = images->DialogList();
      client = ClientSizeOf(list->Handle());
      // the buttons stand beside the list: OK at the margin, Cancel a margin below it
      std::vector<TButton*> buttons;
      for (Integer i = 0; i < f->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(f->Controls(i))) buttons.push_back(b);
      if (buttons.size() == 2) {
        TButton* ok = buttons[0]->Top() < buttons[1]->Top() ? buttons[0] : buttons[1];
        const Integer m = ok->Top(), h = ok->Height();
        const Integer rows = std::min(c.Entries, images->DropDownCount());
        expected = std::max<Integer>(rows * static_cast<Integer>(SendMessage(list->Handle(), LB_GETITEMHEIGHT, 0, 0)), m + 2 * h);
      }
      f->SetModalResult(mrCancel);
    });
    images->DirectClick();
    Application->SetOnIdle(nullptr);
    EXPECT_EQ(client.cx, 120);
    EXPECT_EQ(client.cy, expected);
  }
}

// With no node matching the text the first node only takes the keys: it is focused but not
// selected, so the text stays until a node is selected and chosen, in the drop-down and the dialog.
TEST_F(BarTreeComboTest, WithNoMatchingNodeNothingIsChosenUntilANodeIsSelected) {
  auto* combo = Formats();
  combo->SetText("Opus");
  ShowBar({combo});
  FreshClick(PartPoint(combo, 3));
  ASSERT_TRUE(TreeShown(combo));
  TdxBarTreeView* tree = combo->TreeView();
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_TRUE(Node(combo, "Video")->Focused());
  auto* edit = static_cast<TdxBarWinControl*>(ControlOf(combo));
  ASSERT_TRUE(edit->Editing());
  EXPECT_EQ(edit->GetEditText(), "Opus");
  RECT shown{};
  GetWindowRect(tree->Handle(), &shown);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 400, shown.bottom + 4}, "tree_combo_no_match");
  SendMessage(tree->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(combo->Text(), "Opus");
  EXPECT_EQ(combo->SelectedNode(), nullptr);
  // the arrow keys go on from the focused node
  SendMessage(tree->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  Pump();
  EXPECT_EQ(tree->Selected(), Node(combo, "Audio"));
  SendMessage(tree->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(combo->Text(), "Audio");
  // the dialog: Enter and OK with nothing selected leave the text
  combo->SetText("Opus");
  struct {
    bool Focused = false;
    TTreeNode* Selected = nullptr;
    bool OpenAfterEnter = false;
  } seen;
  Integer step = 0;
  Application->SetOnIdle([&](TObject*, bool& Done) {
    Done = false;
    TForm* f = combo->DialogForm();
    if (step > 0 || !f || !f->Visible()) return;
    step = 1;
    TdxBarTreeView* t = combo->DialogTree();
    seen.Selected = t->Selected();
    seen.Focused = t->Items()->GetFirstNode()->Focused();
    SaveScreen(f->BoundsRect(), "select_item_tree_no_match");
    SendMessage(t->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    seen.OpenAfterEnter = f->ModalResult() == mrNone;
    f->SetModalResult(mrOk);
  });
  combo->DirectClick();
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(seen.Selected, nullptr);
  EXPECT_TRUE(seen.Focused);
  EXPECT_TRUE(seen.OpenAfterEnter);
  EXPECT_EQ(combo->Text(), "Opus");
  EXPECT_EQ(combo->SelectedNode(), nullptr);
}

std::vector<std::string> TreeOrder(TdxBarTreeViewCombo* C) {
  std::vector<std::string> order;
  for (TTreeNode* n = C->Items()->GetFirstNode(); n; n = n->GetNext()) order.push_back(n->Text());
  return order;
}

TEST_F(BarTreeComboTest, TheDropDownKeepsTheSortOrderAndDrawsTheImagesItIsAskedFor) {
  auto* combo = Formats();
  using V = std::vector<std::string>;
  combo->SetSortType(stText);
  EXPECT_EQ(TreeOrder(combo), (V{"Audio", "FLAC", "Video", "MP4", "WebM"}));
  combo->Items()->Add(nullptr, "Stills");
  EXPECT_EQ(TreeOrder(combo), (V{"Audio", "FLAC", "Stills", "Video", "MP4", "WebM"}));
  // the compare event, reversing the texts, takes over
  combo->SetOnCompare([](TObject*, TTreeNode* a, TTreeNode* b, Integer, Integer& r) {
    r = -AnsiCompareText(a->Text(), b->Text());
  });
  combo->TreeView()->AlphaSort();
  EXPECT_EQ(TreeOrder(combo), (V{"Video", "WebM", "MP4", "Stills", "Audio", "FLAC"}));
  combo->SetOnCompare(nullptr);
  combo->TreeView()->AlphaSort();
  // images by level, asked for as the drop-down draws; the highlighted node shows the third
  combo->SetImages(Squares({TColor(0xFF0000), TColor(0x00FF00), TColor(0x0000FF)}));
  Integer asked = 0;
  combo->SetOnGetImageIndex([&](TObject*, TTreeNode* n) {
    ++asked;
    n->SetImageIndex(n->Level());
  });
  combo->SetOnGetSelectedIndex([](TObject*, TTreeNode* n) { n->SetSelectedIndex(2); });
  combo->SetFullExpand(true);
  combo->SetText("MP4");
  ShowBar({combo});
  // the edit area asks too: the chosen node's selected image before the tree was ever drawn
  EXPECT_EQ(RunInEditArea(combo, RGB(255, 0, 0), 40), 16);
  FreshClick(PartPoint(combo, 3));
  ASSERT_TRUE(TreeShown(combo));
  TdxBarTreeView* tree = combo->TreeView();
  UpdateWindow(tree->Handle());
  Pump();
  EXPECT_GT(asked, 0);
  auto imageAt = [&](const char* text) {
    TRect r = Node(combo, text)->DisplayRect(true);
    TPoint p = tree->ClientToScreen(TPoint{r.left - 3 - 8, (r.top + r.bottom) / 2});
    return ScreenAt(p.x, p.y);
  };
  EXPECT_EQ(imageAt("Audio"), RGB(0, 0, 255));  // TColor 0xFF0000 is blue
  EXPECT_EQ(imageAt("FLAC"), RGB(0, 255, 0));
  EXPECT_EQ(imageAt("MP4"), RGB(255, 0, 0));  // chosen: the selected image
  RECT shown{};
  GetWindowRect(tree->Handle(), &shown);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 400, shown.bottom + 4}, "tree_combo_sorted_images");
}

TEST_F(BarTreeComboTest, PicturesGivenToTheDropDownTreeItselfShowInTheEditArea) {
  auto* combo = Formats();
  TTreeNode* mp4 = Node(combo, "MP4");
  mp4->SetImageIndex(0);
  combo->SetSelectedNode(mp4);
  ShowBar({combo});
  auto height = [&] { return ControlOf(combo)->Bounds().bottom - ControlOf(combo)->Bounds().top; };
  ASSERT_LT(height(), 24 + 6);
  combo->TreeView()->SetImages(Squares({TColor(0x0000FF)}, 24));
  Pump();
  EXPECT_EQ(combo->Images(), combo->TreeView()->Images());
  EXPECT_GE(height(), 24 + 6);
  EXPECT_EQ(RunInEditArea(combo, RGB(255, 0, 0), 40), 16);
}

TEST_F(BarTreeComboTest, TheStoredNodesAndTextSurviveWritingAndReadingTheItem) {
  auto* combo = Formats();
  combo->SetSortType(stText);
  Node(combo, "WebM")->SetImageIndex(1);
  combo->SetText("webm");
  String text = WriteComponentToText(combo);
  EXPECT_NE(text.find("Items.Data = ("), String::npos) << text;
  auto* copy = Add<TdxBarTreeViewCombo>("Copy");
  ReadComponentFromText("object Copy: TdxBarTreeViewCombo\n" + text.substr(text.find('\n') + 1), copy);
  EXPECT_EQ(TreeOrder(copy), (std::vector<std::string>{"Audio", "FLAC", "Video", "MP4", "WebM"}));
  EXPECT_EQ(copy->SortType(), stText);
  EXPECT_EQ(copy->Text(), "webm");
  // the text read is matched once the nodes are there
  ASSERT_NE(copy->SelectedNode(), nullptr);
  EXPECT_EQ(copy->SelectedNode()->Text(), "WebM");
  EXPECT_EQ(copy->SelectedNode()->ImageIndex(), 1);
}

TEST_F(BarTreeComboTest, TheTextFollowsTheChosenNodeAlsoAcrossANewDropDownWindow) {
  auto* combo = Formats();
  combo->SetSelectedNode(Node(combo, "MP4"));
  Integer changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  struct Step {
    const char* Name;
    std::function<void()> Do;
    const char* Text;
    Integer Changes;
  } steps[] = {
      {"the chosen node renamed", [&] { Node(combo, "MP4")->SetText("MP4 (H.264)"); }, "MP4 (H.264)", 1},
      {"its image changed", [&] { Node(combo, "MP4 (H.264)")->SetImageIndex(1); }, "MP4 (H.264)", 1},
      {"another node renamed", [&] { Node(combo, "WebM")->SetText("VP9"); }, "MP4 (H.264)", 0},
      {"the window made anew", [&] { SendMessage(combo->TreeView()->Handle(), WM_SYSCOLORCHANGE, 0, 0); },
       "MP4 (H.264)", 0},
      {"renamed in the new window", [&] { Node(combo, "MP4 (H.264)")->SetText("AVC"); }, "AVC", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    changes = 0;
    s.Do();
    EXPECT_EQ(combo->Text(), s.Text);
    EXPECT_EQ(changes, s.Changes);
    ASSERT_NE(combo->SelectedNode(), nullptr);
    EXPECT_EQ(combo->SelectedNode(), Node(combo, s.Text));
  }
}

// A node chosen from the copy the toolbar's mark popup shows counts a use of the toolbar's own
// link: the copy goes with the popup, so a use counted on it would be lost.
TEST_F(BarTreeComboTest, ANodeChosenInTheMarksPopupCountsAUseOfTheToolbarsLink) {
  auto* button = Add<TdxBarButton>("Play");
  button->SetCaption("Play");
  button->SetPaintStyle(psCaption);
  auto* combo = Formats();
  combo->SetCaption("Format");
  combo->SetFullExpand(true);
  ShowBar({button, combo});
  // Narrowed, the bar keeps the button and leaves the combo to its mark.
  Bar->ItemLinks()->GetLink(0)->UpdateRecentUsage(true);
  Form->SetClientWidth(110);
  Pump();
  TdxBarItemLink* source = Bar->ItemLinks()->GetLink(1);
  TRect shown = source->ItemRect();
  ASSERT_TRUE(Bar->ItemLinks()->GetShownIndex(source) < 0 || IsRectEmpty(&shown));
  const Integer uses = source->UseCount();
  AdvanceClock(GetDoubleClickTime() + 1);
  TdxBarItemLink* copy = CopyInMarkPopup(Window(), source);
  ASSERT_NE(copy, nullptr);
  TdxBarQuickControl* quick = GetBarDesignController()->QuickControl();
  ASSERT_EQ(copy->Item(), combo);
  auto* c = dynamic_cast<TdxBarCustomEditControl*>(copy->Control());
  ASSERT_NE(c, nullptr);
  c->CalcDrawParams(true);
  c->CalcPartRects(c->Bounds());
  TRect b = c->EditParams().Parts[3];
  FreshClick(quick->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2}));
  ASSERT_TRUE(TreeShown(combo));
  DoubleClick(LabelPoint(combo->TreeView(), Node(combo, "FLAC")));
  EXPECT_EQ(combo->Text(), "FLAC");
  EXPECT_EQ(source->UseCount(), uses + 1);
  if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  Pump();
}

}  // namespace
