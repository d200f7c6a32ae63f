// Customizing drags of bar items and links on the headless display: the pointer takes a link off
// its toolbar, copies or moves it to another one, regroups it in place, or drops an item on an
// empty bar, with the drag cursors and the insertion mark on the way.
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarSubItems.h"
#include "ImageCodecs.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

String DragButton(const String& Name, const String& Caption) {
  return "    object " + Name + ": TdxBarButton\n      Caption = '" + Caption + "'\n      Category = 0\n    end\n";
}

String DragBar(const String& Name, const String& Caption, int Row, int Left, std::initializer_list<const char*> Items) {
  String s = "    object " + Name + ": TdxBar\n      Caption = '" + Caption +
             "'\n      DockingStyle = dsTop\n      DockedDockingStyle = dsTop\n      Row = " + std::to_string(Row) +
             "\n      DockedLeft = " + std::to_string(Left) + "\n      DockedTop = 0\n      Visible = True\n" +
             "      ItemLinks = <";
  for (const char* i : Items) s += "\n        item\n          ItemName = '" + String(i) + "'\n        end";
  return s + ">\n    end\n";
}

String DragFormText() {
  return "object DragForm: TForm\n  Left = 20\n  Top = 20\n  Width = 520\n  Height = 260\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n" +
         DragButton("Open", "Open") + DragButton("Save", "Save") + DragButton("Cut", "Cut") + DragButton("Paste", "Paste") +
         DragButton("About", "About") + DragBar("FileBar", "File", 0, 0, {"Open", "Save", "Cut"}) +
         DragBar("EditBar", "Edit", 0, 260, {"Paste", "About"}) + DragBar("EmptyBar", "Empty", 1, 0, {}) + "  end\nend\n";
}

class BarDragTest : public TStreamedBarsTest<TForm> {
public:
  void SetUp() override {
    TStreamedBarsTest::SetUp();
    OpenForm(DragFormText());
  }
  // The item names of a bar's links, in order.
  std::vector<String> Names(const String& Bar) const {
    std::vector<String> r;
    TdxBarItemLinks* l = BarOf(Bar)->ItemLinks();
    for (Integer i = 0; i < l->Count(); ++i) r.push_back(l->GetLink(i)->Item()->Name());
    return r;
  }
  TdxBarItemLink* LinkOf(const String& Bar, Integer Index) const { return BarOf(Bar)->ItemLinks()->GetLink(Index); }
  // A screen point inside a link's control, DX pixels right of its left edge.
  TPoint At(const String& Bar, Integer Index, Integer DX) const {
    TdxBarItemLink* l = LinkOf(Bar, Index);
    TRect r = Window(Bar)->GetItemScreenRect(l->Control());
    return TPoint{r.left + DX, (r.top + r.bottom) / 2};
  }
  // Press at From, leave the drag rectangle, go through the points and release there.
  void DragThrough(TPoint From, std::initializer_list<TPoint> Path, const std::function<void()>& BeforeRelease = {}) {
    AdvanceClock(GetDoubleClickTime() + 1);  // a press of its own, not the second of a double click
    FDisplay.MoveMouse(From.x, From.y);
    FDisplay.Press();
    for (TPoint p : Path) FDisplay.MoveMouse(p.x, p.y);
    if (BeforeRelease) BeforeRelease();
    FDisplay.Release();
    Pump();
  }

  // Writes the form's screen area to $VC_PICTURES/NAME.png for looking at.
  void SaveForm(const std::string& Name) {
    TPoint o = Form->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{o.x, o.y, o.x + Form->ClientWidth(), o.y + 80}, Name);
  }
};

TEST_F(BarDragTest, OutsideCustomizingAPressAndMoveDragsNothing) {
  TPoint from = At("FileBar", 0, 8);
  DragThrough(from, {{from.x + 20, from.y + 120}, {from.x + 21, from.y + 121}});
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut"}));
  EXPECT_FALSE(Manager->IsDragging());
}

// A customizing press on a sub-item opens its menu; carried away, the sub-item closes the menu, so
// a drag given up with Escape leaves it closed.
TEST_F(BarDragTest, ASubItemCarriedOffClosesTheMenuItsPressOpened) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetName("Sub");
  sub->SetCaption("Sub");
  sub->ItemLinks()->AddItemLink(Manager->GetItemByName("About"));
  BarOf("FileBar")->ItemLinks()->AddItemLink(sub);
  Manager->SwitchCustomizing(true);
  Pump();
  TPoint from = At("FileBar", 3, 8);
  DragThrough(from, {{from.x + 20, from.y + 120}, {from.x + 21, from.y + 121}}, [this] { FDisplay.Key(VK_ESCAPE); });
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut", "Sub"}));
  auto* c = dynamic_cast<TdxBarSubItemControl*>(LinkOf("FileBar", 3)->Control());
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->Active());
  EXPECT_FALSE(c->SubMenuControl() && c->SubMenuControl()->Visible());
}

TEST_F(BarDragTest, ALinkDraggedOffItsToolbarOntoTheFormIsDeleted) {
  Manager->SwitchCustomizing(true);
  TPoint from = At("FileBar", 0, 8);
  DragThrough(from, {{from.x + 20, from.y + 120}, {from.x + 21, from.y + 121}});
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Save", "Cut"}));
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Escape on the way leaves the link where it was.
  from = At("FileBar", 0, 8);
  DragThrough(from, {{from.x + 20, from.y + 120}, {from.x + 21, from.y + 121}},
              [this] { FDisplay.Key(VK_ESCAPE); });
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Save", "Cut"}));
}

// A link whose item another manager owns (merged in from a child form) is not this manager's to
// carry off: a customizing press and move on it starts no drag.
TEST_F(BarDragTest, ALinkOfAnotherManagersItemIsNotCarriedOff) {
  auto* other = CreateForm<TForm>(Application);
  auto* foreign = new TdxBarManager(other);
  TdxBarItem* print = foreign->AddItem(TdxBarButton::StaticClass());
  print->SetName("Print");
  print->SetCaption("Print");
  BarOf("FileBar")->ItemLinks()->AddItemLink(print);
  Manager->SwitchCustomizing(true);
  Pump();
  TPoint from = At("FileBar", 3, 8);
  DragThrough(from, {{from.x + 20, from.y + 120}, {from.x + 21, from.y + 121}});
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut", "Print"}));
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  Manager->SwitchCustomizing(false);
  delete other;
}

// A press that another window takes the mouse from (no cancelled mode) starts no drag when the
// mouse then moves on with the button still down.
TEST_F(BarDragTest, APressWhoseMouseIsTakenStartsNoDrag) {
  Manager->SwitchCustomizing(true);
  TPoint from = At("FileBar", 0, 8);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  ASSERT_EQ(GetCapture(), Window("FileBar")->Handle());
  SetCapture(Form->Handle());
  ReleaseCapture();
  // Out of the drag rectangle; as that move is read, on onto the form and released there: a drag
  // started by the move would delete the link. The move is watched as it is read, not as it
  // leaves the queue: over the form, which waits while customizing, the bars take it on the way.
  bool onward = true;
  HHOOK hook = SetWindowsHookEx(
      WH_MOUSE,
      [&](int Code, WPARAM W, LPARAM L) -> LRESULT {
        if (onward && Code == HC_ACTION && (W == WM_MOUSEMOVE || W == WM_NCMOUSEMOVE)) {
          onward = false;
          FDisplay.MoveMouse(from.x + 20, from.y + 120);
          FDisplay.Release();
        }
        return CallNextHookEx(nullptr, Code, W, L);
      },
      0);
  FDisplay.MoveMouse(from.x + 10, from.y);
  Pump();
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(onward);
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut"}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(Manager->IsDragging());
}

// A customizing press released where it was moves nothing and leaves the manager out of any drag,
// so a press outside an open menu closes it again.
TEST_F(BarDragTest, APressReleasedInPlaceLeavesNoDrag) {
  Manager->SwitchCustomizing(true);
  TPoint from = At("FileBar", 0, 8);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  ASSERT_TRUE(Manager->IsDragging());
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BarDragTest, CtrlCopiesToAnotherToolbarAndReleasingCtrlMovesAgain) {
  Manager->SwitchCustomizing(true);
  // Dropped on the first half of Paste with Ctrl held: a copy lands before Paste.
  TPoint from = At("FileBar", 0, 8);
  TPoint paste = At("EditBar", 0, 3);
  DragThrough(from, {{from.x + 10, from.y}, paste, {paste.x + 1, paste.y}}, [this] { FDisplay.KeyDown(VK_CONTROL); });
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut"}));
  EXPECT_EQ(Names("EditBar"), (std::vector<String>{"Open", "Paste", "About"}));
  EXPECT_EQ(Manager->GetDesignSelectedLink(), LinkOf("EditBar", 0));
  ASSERT_NE(LinkOf("EditBar", 0)->Control(), nullptr);
  // Ctrl pressed and let go again before the release: the link moves, here after About.
  from = At("FileBar", 1, 8);
  TRect about = Window("EditBar")->GetItemScreenRect(LinkOf("EditBar", 2)->Control());
  TPoint end{about.right - 3, (about.top + about.bottom) / 2};
  DragThrough(from, {{from.x + 10, from.y}, end, {end.x + 1, end.y}}, [this] {
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyUp(VK_CONTROL);
  });
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Cut"}));
  EXPECT_EQ(Names("EditBar"), (std::vector<String>{"Open", "Paste", "About", "Save"}));
}

TEST_F(BarDragTest, DraggingALinkInPlaceRegroupsItBeyondThreePixels) {
  Manager->SwitchCustomizing(true);
  struct TCase {
    Integer Distance;
    bool BeginGroup;
  } cases[] = {{2, false}, {10, true}, {2, true}, {-10, false}};
  for (const TCase& c : cases) {
    TPoint from = At("FileBar", 1, 12);
    Integer step = c.Distance > 0 ? 1 : -1;
    DragThrough(from, {{from.x + c.Distance - step, from.y}, {from.x + c.Distance, from.y}});
    EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Open", "Save", "Cut"})) << c.Distance;
    EXPECT_EQ(LinkOf("FileBar", 1)->BeginGroup(), c.BeginGroup) << c.Distance;
  }
}

TEST_F(BarDragTest, AnItemDroppedOnAnEmptyBarBecomesItsFirstLinkWithTheMarkAtItsLeadingEdge) {
  TdxBarControl* empty = Window("EmptyBar");
  ASSERT_NE(empty, nullptr);
  ASSERT_TRUE(IsWindowVisible(empty->Handle()));
  TdxBarDragInfo* d = Manager->DragInfo();
  TdxBarItem* about = Manager->GetItemByName("About");
  TRect client = empty->ClientRect();
  COLORREF before = ScreenAt(empty, client.left + 3, client.top + 4);
  d->Start(about, nullptr);
  EXPECT_TRUE(Manager->IsDragging());
  // Over the form first: no drop possible.
  TPoint form = Form->ClientToScreen(TPoint{300, 200});
  d->MoveTo(form, WindowFromPoint(form));
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsNoDrop);
  EXPECT_EQ(Screen->Cursor(), crdxBarDragNoDrop);
  EXPECT_FALSE(d->MarkDrawn());
  // An item without link always copies; the mark stands at the bar's leading edge, inverted.
  TPoint p = empty->ClientToScreen(TPoint{client.right / 2, client.bottom / 2});
  d->MoveTo(p, WindowFromPoint(p));
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsCopy);
  EXPECT_EQ(Screen->Cursor(), crdxBarDragCopy);
  ASSERT_TRUE(d->MarkDrawn());
  EXPECT_EQ(d->MarkRect(), client);
  EXPECT_TRUE(d->MarkFirstPart());
  EXPECT_EQ(ScreenAt(empty, client.left + 3, client.top + 4), ~before & 0xFFFFFF);
  SaveForm("bar-drag-empty");
  d->Drop();
  d->Finish();
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_FALSE(d->MarkDrawn());
  EXPECT_EQ(Names("EmptyBar"), (std::vector<String>{"About"}));
  EXPECT_NE(LinkOf("EmptyBar", 0)->Control(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(BarDragTest, TheMarkStandsBetweenTheLinksTheDropWouldGoBetween) {
  TdxBarDragInfo* d = Manager->DragInfo();
  TdxBarControl* edit = Window("EditBar");
  d->Start(Manager->GetItemByName("Cut"), nullptr);
  // The second half of Paste: the mark stands at the leading edge of About, the next link.
  TPoint p = At("EditBar", 0, 0);
  TRect paste = edit->GetItemScreenRect(LinkOf("EditBar", 0)->Control());
  p.x = paste.right - 2;
  d->MoveTo(p, WindowFromPoint(p));
  ASSERT_TRUE(d->MarkDrawn());
  EXPECT_EQ(d->MarkRect(), edit->GetItemRect(LinkOf("EditBar", 1)->Control()));
  EXPECT_TRUE(d->MarkFirstPart());
  SaveForm("bar-drag-between");
  d->Drop();
  d->Finish();
  EXPECT_EQ(Names("EditBar"), (std::vector<String>{"Paste", "Cut", "About"}));
}

TEST_F(BarDragTest, TheLinkACustomizingClickChoseIsFramed) {
  TdxBarControl* file = Window("FileBar");
  TRect save = LinkOf("FileBar", 1)->ItemRect();
  const COLORREF text = ColorToRGB(clWindowText) & 0xFFFFFF;
  EXPECT_NE(ScreenAt(file, save.left, save.top + 3), text);
  Manager->SwitchCustomizing(true);
  TPoint p = At("FileBar", 1, 6);
  FDisplay.Click(p.x, p.y);
  Pump();
  file->Update();
  EXPECT_EQ(Manager->GetDesignSelectedLink(), LinkOf("FileBar", 1));
  for (TPoint at : {TPoint{save.left, save.top + 3}, TPoint{save.left + 1, save.top + 3}, TPoint{save.right - 1, save.top + 3}})
    EXPECT_EQ(ScreenAt(file, at.x, at.y), text) << at.x;
  SaveForm("bar-design-selection");
  // Leaving customizing drops the choice and the frame.
  Manager->SwitchCustomizing(false);
  Pump();
  file->Update();
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_NE(ScreenAt(file, save.left, save.top + 3), text);
}

TEST(BarDragMarkTest, TheMarkIsAnIBeamAcrossTheBar) {
  TPoint s[6][2];
  TdxBarDragInfo::MarkSegments(TRect{10, 2, 40, 24}, true, false, s);
  TPoint want[6][2] = {{{10, 2}, {16, 2}},  {{11, 3}, {15, 3}},   {{12, 4}, {12, 22}},
                       {{13, 4}, {13, 22}}, {{11, 22}, {15, 22}}, {{10, 23}, {16, 23}}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(s[i][j], want[i][j]) << i << "," << j;
  // The trailing edge of a vertical bar's link: the same shape turned.
  TdxBarDragInfo::MarkSegments(TRect{2, 10, 24, 40}, false, true, s);
  EXPECT_EQ(s[0][0], (TPoint{2, 34}));
  EXPECT_EQ(s[0][1], (TPoint{2, 40}));
  EXPECT_EQ(s[2][0], (TPoint{4, 36}));
  EXPECT_EQ(s[2][1], (TPoint{22, 36}));
  EXPECT_EQ(s[5][1], (TPoint{23, 40}));
}

TEST_F(BarDragTest, AControlTakesDropsAcrossItsWholeRowAndOnItsSeparator) {
  // A static 40 pixels high leads Edit: its row is taller than About, which sits in its middle
  // after a group line.
  auto* tall = new TdxBarStatic(Form);
  tall->SetName("Tall");
  tall->SetCaption("Tall");
  tall->SetHeight(40);
  BarOf("EditBar")->ItemLinks()->AddItemLink(tall);
  BarOf("EditBar")->ItemLinks()->MoveLink(2, 0);
  LinkOf("EditBar", 2)->SetBeginGroup(true);
  Pump();
  TdxBarControl* w = Window("EditBar");
  TdxBarItemControl* paste = LinkOf("EditBar", 1)->Control();
  TdxBarItemControl* about = LinkOf("EditBar", 2)->Control();
  TRect p = w->GetItemRect(paste), a = w->GetItemRect(about);
  const Integer row = LinkOf("EditBar", 2)->RowHeight();
  ASSERT_GT(row, a.bottom - a.top);
  TRect wide = w->ItemControlRect(about);
  EXPECT_EQ(wide.top, a.top - (row - (a.bottom - a.top)) / 2);
  EXPECT_EQ(wide.bottom - wide.top, row);
  EXPECT_EQ(wide.left, a.left);
  EXPECT_EQ(wide.right, a.right);
  Integer sepIndex = -1;
  ASSERT_TRUE(w->ViewInfo()->FindSeparatorOfControl(about, sepIndex));
  TRect sep;
  w->ViewInfo()->GetSeparatorInfo(sepIndex, sep);
  struct Case {
    const char* Name;
    TPoint At;
    TdxBarItemLink* Link;
    bool Before, AtSeparator;
  };
  TdxBarItemLink* aboutLink = LinkOf("EditBar", 2);
  for (const Case& c : {Case{"above About, its left half", {a.left + 2, wide.top + 1}, aboutLink, true, false},
                        Case{"below About, its right half", {a.right - 2, wide.bottom - 1}, aboutLink, false, false},
                        Case{"on the group line, its near side", {sep.left, (p.top + p.bottom) / 2}, aboutLink, true,
                             true},
                        Case{"past the last control", {a.right + 6, wide.top + 1}, aboutLink, false, false}}) {
    SCOPED_TRACE(c.Name);
    TdxBarItemLink* link = nullptr;
    bool vertical = true, before = false, atSep = false;
    w->DropTargetAt(c.At, link, vertical, before, atSep);
    EXPECT_EQ(link, c.Link);
    EXPECT_FALSE(vertical);
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(atSep, c.AtSeparator);
  }
  // A link dragged above About lands before it.
  Manager->SwitchCustomizing(true);
  TPoint from = At("FileBar", 0, 8);
  TPoint above = w->ClientToScreen(TPoint{a.left + 2, wide.top + 1});
  DragThrough(from, {{from.x + 10, from.y + 10}, above, {above.x + 1, above.y}});
  EXPECT_EQ(Names("EditBar"), (std::vector<String>{"Tall", "Paste", "Open", "About"}));
  EXPECT_EQ(Names("FileBar"), (std::vector<String>{"Save", "Cut"}));
  // In the room before a last control pushed to the end of its row the drop goes before that
  // control.
  Manager->SwitchCustomizing(false);
  Manager->GetItemByName("About")->SetAlign(iaRight);
  BarOf("EditBar")->SetUseRestSpace(true);
  Pump();
  w = Window("EditBar");
  TRect end = w->ItemControlRect(LinkOf("EditBar", 3)->Control());
  TRect open = w->GetItemRect(LinkOf("EditBar", 2)->Control());
  ASSERT_GT(end.left - open.right, 12);
  TdxBarItemLink* link = nullptr;
  bool vertical = true, before = false, atSep = false;
  w->DropTargetAt(TPoint{open.right + 2, end.top + 1}, link, vertical, before, atSep);
  EXPECT_EQ(link, LinkOf("EditBar", 3));
  EXPECT_TRUE(before);
  EXPECT_FALSE(atSep);
  // Outside the client area nothing takes it.
  w->DropTargetAt(TPoint{-1, end.top + 1}, link, vertical, before, atSep);
  EXPECT_EQ(link, nullptr);
  w->Update();
  SaveForm("bar-drop-row-with-tall-static");
}

}  // namespace
