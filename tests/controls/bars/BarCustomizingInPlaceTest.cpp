// Customizing menus in place on the headless display, by real pointer input: a click on a toolbar's
// sub-item opens its menu and a second one closes it, a command dragged over the sub-item opens the
// menu to take the drop, and a drop on another toolbar makes that toolbar the active one.
#include "BarsTestUtil.h"
#include "ExtCtrls.h"
#include "dxBarCustForm.h"
#include "dxBarDesignController.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BarCustomizingInPlaceTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 560, 320);
    Manager = new TdxBarManager(Form);
    File = Add<TdxBarSubItem>("File", "&File");
    for (const char* name : {"Open", "Save", "Close"}) File->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
    Menus = AddBar("Menus", 0, {File, Add<TdxBarButton>("Help", "Help")});
    Tools = AddBar("Tools", 1, {Add<TdxBarButton>("Cut", "Cut"), Add<TdxBarButton>("Paste", "Paste")});
    Form->Show();
    Pump();
    Manager->SwitchCustomizing(true);
    Pump();
  }
  void TearDown() override {
    Manager->SwitchCustomizing(false);
    delete Form;
    TBarsTest::TearDown();
  }
  template <class T>
  T* Add(const char* Name, const char* Caption) {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    i->SetName(Name);
    i->SetCaption(Caption);
    return i;
  }
  TdxBar* AddBar(const char* Name, Integer Row, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = Manager->Bars()->Add();
    b->SetName(Name);
    b->SetDockingStyle(dsTop);
    b->SetRow(Row);
    for (TdxBarItem* i : Items) b->ItemLinks()->AddItemLink(i);
    b->SetVisible(true);
    return b;
  }
  // The sub-menu window of File, when it shows.
  TCustomdxBarControl* FileMenu() const {
    TCustomdxBarControl* w = File->ItemLinks()->BarControl();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle()) ? w : nullptr;
  }
  // A screen point DX pixels right of the left edge of a link's control, halfway down.
  static TPoint At(TdxBarItemLink* Link, Integer DX) {
    TRect r = Link->BarControl()->GetItemScreenRect(Link->Control());
    return TPoint{r.left + DX, (r.top + r.bottom) / 2};
  }
  static TPoint Below(TdxBarItemLink* Link, Integer DY) {
    TRect r = Link->BarControl()->GetItemScreenRect(Link->Control());
    return TPoint{(r.left + r.right) / 2, r.top + DY};
  }
  void Click(TPoint P) {
    FDisplay.Click(P.x, P.y);
    Pump();
  }
  // Press at From, pass through the points and release at the last one. The drag follows the
  // pointer's position as each move is read, so each next point is given as the previous move is
  // taken from the queue.
  void DragThrough(TPoint From, std::vector<TPoint> Path, const std::function<void()>& BeforeRelease = {}) {
    size_t next = 1;
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [&](int Code, WPARAM W, LPARAM L) -> LRESULT {
          UINT message = W == PM_REMOVE ? reinterpret_cast<MSG*>(L)->message : 0;
          // The press itself may never leave the queue (the bars take it over a disabled form);
          // the button's state shows it was read.
          if (message == WM_MOUSEMOVE && GetKeyState(VK_LBUTTON) < 0 && next <= Path.size()) {
            if (next < Path.size())
              FDisplay.MoveMouse(Path[next].x, Path[next].y);
            else {
              if (BeforeRelease) BeforeRelease();
              FDisplay.Release();
            }
            ++next;
          }
          return CallNextHookEx(nullptr, Code, W, L);
        },
        0);
    FDisplay.MoveMouse(From.x, From.y);
    FDisplay.Press();
    FDisplay.MoveMouse(Path[0].x, Path[0].y);
    Pump();
    UnhookWindowsHookEx(hook);
    EXPECT_GT(next, Path.size());
  }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  std::vector<String> Names(TdxBarItemLinks* Links) const {
    std::vector<String> r;
    for (Integer i = 0; i < Links->Count(); ++i) r.push_back(Links->GetLink(i)->Item()->Name());
    return r;
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBar *Menus = nullptr, *Tools = nullptr;
};

TEST_F(BarCustomizingInPlaceTest, ClicksOnASubItemOpenAndCloseItsMenu) {
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  for (bool shown : {true, false, true}) {
    Click(At(file, 10));
    EXPECT_EQ(FileMenu() != nullptr, shown);
    EXPECT_EQ(Manager->GetDesignSelectedLink(), file);
    EXPECT_TRUE(file->IsInSelection());
  }
  // A click on another link of the toolbar closes the open menu and chooses that link.
  TdxBarItemLink* help = Menus->ItemLinks()->GetLink(1);
  Click(At(help, 6));
  EXPECT_EQ(FileMenu(), nullptr);
  EXPECT_EQ(Manager->GetDesignSelectedLink(), help);
  EXPECT_EQ(Menus->GetBarControl()->SelectedControl(), help->Control());
  EXPECT_FALSE(file->IsInSelection());
}

TEST_F(BarCustomizingInPlaceTest, ACommandDraggedOverASubItemDropsIntoItsMenu) {
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  // Where the menu's second entry shows: opened and closed once by clicks to measure it.
  Click(At(file, 10));
  ASSERT_NE(FileMenu(), nullptr);
  TPoint save = Below(File->ItemLinks()->GetLink(1), 3);
  Click(At(file, 10));
  ASSERT_EQ(FileMenu(), nullptr);
  // Cut carried over File (its menu opens), down into the menu and dropped on Save's upper half.
  TPoint cut = At(Tools->ItemLinks()->GetLink(0), 8);
  TPoint over = At(file, 10);
  DragThrough(cut, {{cut.x + 10, cut.y}, over, {over.x + 1, over.y}, {save.x, save.y - 1}, save});
  EXPECT_EQ(Names(File->ItemLinks()), (std::vector<String>{"Open", "Cut", "Save", "Close"}));
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Paste"}));
  EXPECT_FALSE(Manager->IsDragging());
}

TEST_F(BarCustomizingInPlaceTest, DraggingOverASubItemAndOnClosesItsMenuAgain) {
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  TdxBarItemLink* help = Menus->ItemLinks()->GetLink(1);
  TPoint cut = At(Tools->ItemLinks()->GetLink(0), 8);
  TPoint over = At(file, 10), past = At(help, 4);
  // Released over Help's first half: the menu that opened on the way closed when the pointer left File.
  DragThrough(cut, {{cut.x + 10, cut.y}, over, {over.x + 1, over.y}, past, {past.x + 1, past.y}});
  EXPECT_EQ(FileMenu(), nullptr);
  EXPECT_EQ(Names(Menus->ItemLinks()), (std::vector<String>{"File", "Cut", "Help"}));
}

TEST_F(BarCustomizingInPlaceTest, ADropOnAnotherToolbarActivatesItWithTheNewControl) {
  TPoint paste = At(Tools->ItemLinks()->GetLink(1), 8);
  TPoint help = At(Menus->ItemLinks()->GetLink(1), 4);
  DragThrough(paste, {{paste.x + 10, paste.y}, help, {help.x + 1, help.y}});
  ASSERT_EQ(Names(Menus->ItemLinks()), (std::vector<String>{"File", "Paste", "Help"}));
  TdxBarItemLink* added = Menus->ItemLinks()->GetLink(1);
  TdxBarControl* target = Menus->GetBarControl();
  EXPECT_EQ(GetActiveBarControl(), target);
  EXPECT_EQ(target->SelectedControl(), added->Control());
  EXPECT_EQ(Manager->SelectedItem(), added->Control());
  EXPECT_FALSE(Tools->GetBarControl()->Active());
  EXPECT_EQ(Manager->GetDesignSelectedLink(), added);
  EXPECT_TRUE(added->IsInSelection());
}

// A carried item opens a sub-item's menu on the way only when that menu may hold it: File takes
// neither another link of itself nor a sub-item whose menu holds File.
TEST_F(BarCustomizingInPlaceTest, ACarriedItemOpensOnlyASubItemMenuThatMayHoldIt) {
  auto* recent = Add<TdxBarSubItem>("Recent", "Recent");
  recent->ItemLinks()->AddItemLink(File);
  Tools->ItemLinks()->AddItemLink(recent);
  Tools->ItemLinks()->AddItemLink(File);
  Pump();
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  struct TCase {
    Integer Carried;  // the index of the carried link on Tools
    bool Opens;
  } cases[] = {{2, false}, {3, false}, {0, true}};
  for (const TCase& c : cases) {
    TdxBarItemLink* carried = Tools->ItemLinks()->GetLink(c.Carried);
    SCOPED_TRACE(carried->Item()->Name());
    ASSERT_FALSE(file->Control()->IsDroppedDown());
    bool opened = false;
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [&](int Code, WPARAM W, LPARAM L) -> LRESULT {
          if (W == PM_REMOVE && file->Control() && file->Control()->IsDroppedDown()) opened = true;
          return CallNextHookEx(nullptr, Code, W, L);
        },
        0);
    // Carried over File and given up there with Escape: nothing moves.
    TPoint from = At(carried, 8), over = At(file, 10);
    DragThrough(from, {{from.x + 10, from.y}, over, {over.x + 1, over.y}}, [this] { FDisplay.Key(VK_ESCAPE); });
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(opened, c.Opens);
    // Another click closes what the press or the drag left open.
    Click(At(Menus->ItemLinks()->GetLink(1), 6));
    EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste", "Recent", "File"}));
    EXPECT_EQ(Names(Menus->ItemLinks()), (std::vector<String>{"File", "Help"}));
  }
}

// While customizing, the edges of the chosen edit size it: the pointer shows the sizing cursor
// there, a press on an edge moved on changes the edit's width by as much at the release, and a
// press inside it still carries it away. An edit not chosen yet is only chosen by such a press.
TEST_F(BarCustomizingInPlaceTest, TheChosenEditIsSizedByItsEdgesAndCarriedFromInside) {
  Tools->ItemLinks()->AddItemLink(Add<TdxBarEdit>("Find", "Find"));
  Pump();
  TdxBarItemLink* find = Tools->ItemLinks()->GetLink(2);
  TdxBarControl* bar = Tools->GetBarControl();
  auto width = [&] {
    TRect r = bar->GetItemScreenRect(find->Control());
    return r.right - r.left;
  };
  const HCURSOR sizing = CursorToHandle(crdxBarEditSizing);
  ASSERT_NE(sizing, nullptr);
  ASSERT_NE(sizing, CursorToHandle(crDefault));
  auto cursorAt = [&](TPoint P) {
    FDisplay.MoveMouse(P.x, P.y + 100);
    Pump();
    FDisplay.MoveMouse(P.x, P.y);
    Pump();
    return GetCursor();
  };
  // Pressed at From, moved DX in two steps, each taken in turn; Halfway sees the second step.
  auto press = [&](TPoint From, Integer DX, const std::function<void()>& Halfway = {}) {
    AdvanceClock(GetDoubleClickTime() + 1);  // a press of its own, not the second of a double click
    FDisplay.MoveMouse(From.x, From.y);
    FDisplay.Press();
    Pump();
    FDisplay.MoveMouse(From.x + DX / 2, From.y);
    Pump();
    FDisplay.MoveMouse(From.x + DX, From.y);
    Pump();
    if (Halfway) Halfway();
    FDisplay.Release();
    Pump();
  };
  auto right = [&] { return At(find, width() - 2); };
  auto left = [&] { return At(find, 2); };
  // Not chosen: no sizing, and a press on the edge without a move only chooses it.
  EXPECT_NE(cursorAt(right()), sizing);
  const Integer before = width();
  press(right(), 0);
  ASSERT_EQ(Manager->GetDesignSelectedLink(), find);
  EXPECT_EQ(width(), before);
  struct TCursorCase {
    const char* Where;
    TPoint At;
    bool Sizing;
  } cursors[] = {{"right edge", right(), true}, {"left edge", left(), true}, {"middle", At(find, before / 2), false}};
  for (const TCursorCase& c : cursors) EXPECT_EQ(cursorAt(c.At) == sizing, c.Sizing) << c.Where;
  // Pressed 2 pixels in from the edge: the edge comes to where the pointer is let go. On the way
  // an inverted frame of the new width shows over the edit as it was painted, so its edge that
  // stays is the inverse of the edit's own.
  struct TSizeCase {
    const char* Edge;
    bool Right;
    Integer Move, Change;
  } sizes[] = {{"right, wider", true, 30, 28}, {"right, narrower", true, -12, -14}, {"left, wider", false, -20, 18}};
  for (const TSizeCase& c : sizes) {
    const Integer was = width();
    TRect r = bar->GetItemScreenRect(find->Control());
    TPoint kept{c.Right ? r.left : r.right - 1, (r.top + r.bottom) / 2};
    const uint32_t painted = FDisplay.ScreenPixel(kept.x, kept.y) & 0xFFFFFF;
    uint32_t framed = painted;
    press(c.Right ? right() : left(), c.Move, [&] { framed = FDisplay.ScreenPixel(kept.x, kept.y) & 0xFFFFFF; });
    EXPECT_EQ(framed, ~painted & 0xFFFFFF) << c.Edge;
    EXPECT_EQ(width(), was + c.Change) << c.Edge;
    EXPECT_EQ(GetCapture(), nullptr) << c.Edge;
    ASSERT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste", "Find"})) << c.Edge;
  }
  // Pressed inside and carried onto Cut's first half: the link moves before Cut, its width kept.
  const Integer sized = width();
  TPoint inside = At(find, sized / 2), cut = At(Tools->ItemLinks()->GetLink(0), 3);
  DragThrough(inside, {{inside.x - 10, inside.y}, cut, {cut.x + 1, cut.y}});
  ASSERT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Find", "Cut", "Paste"}));
  find = Tools->ItemLinks()->GetLink(0);  // the moved link is a new one
  EXPECT_EQ(width(), sized);
}

// While customizing, Escape takes the choice from a link up to its toolbar and Delete removes the
// chosen link; neither does anything while a drag runs.
TEST_F(BarCustomizingInPlaceTest, EscapeAndDeleteWorkOnTheChosenLinkOutsideDrags) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  Click(At(cut, 6));
  ASSERT_EQ(Manager->GetDesignSelectedLink(), cut);
  for (UINT key : {VK_ESCAPE, VK_DELETE}) {
    d->SetDragging(true);
    FDisplay.Key(key);
    // A drag reads the keys in its own loop: none reaches a window.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    Pump();
    d->SetDragging(false);
    EXPECT_EQ(Manager->GetDesignSelectedLink(), cut) << key;
  }
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste"}));
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Manager->IsCustomizing());
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_EQ(Tools->GetBarControl()->SelectedControl(), nullptr);
  EXPECT_EQ(Manager->DesignSelectionStateOf(Tools), 1);
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste"}));
  TdxBarItemLink* paste = Tools->ItemLinks()->GetLink(1);
  Click(At(paste, 6));
  ASSERT_EQ(Manager->GetDesignSelectedLink(), paste);
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut"}));
  EXPECT_NE(Manager->GetItemByName("Paste"), nullptr);  // only the link went
  EXPECT_TRUE(Manager->IsCustomizing());
}

// A press beside a toolbar's buttons chooses the toolbar: the link chosen before is no longer
// the one Delete removes, so Delete then removes nothing.
TEST_F(BarCustomizingInPlaceTest, ChoosingTheToolbarBesideItsButtonsLeavesNoLinkForDelete) {
  Tools->SetUseRestSpace(true);
  Pump();
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  Click(At(cut, 6));
  ASSERT_EQ(Manager->GetDesignSelectedLink(), cut);
  TdxBarItemLink* paste = Tools->ItemLinks()->GetLink(1);
  TRect last = Tools->GetBarControl()->GetItemScreenRect(paste->Control());
  TRect window = WindowRect(Tools->GetBarControl());
  ASSERT_GT(window.right - last.right, 40) << "room beside the buttons";
  Click(TPoint{last.right + 20, (last.top + last.bottom) / 2});
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_EQ(Manager->DesignSelectionStateOf(Tools), 1);
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste"}));
  EXPECT_TRUE(Manager->IsCustomizing());
}

// While bars are customized a press on a toolbar reaches it also where the window under the
// pointer takes no input (the bars' form waits, disabled) and where the bars sit on a control
// inside their form: the press chooses its link, and the customizing dialog stays in front.
TEST_F(BarCustomizingInPlaceTest, APressReachesTheCustomizedBarsWhereverTheySit) {
  for (bool onPanel : {false, true}) {
    SCOPED_TRACE(onPanel ? "bars on a panel" : "form taking no input");
    TdxBarManager* m = Manager;
    TdxBar* bar = Tools;
    TForm* other = nullptr;
    if (onPanel) {
      Manager->SwitchCustomizing(false);
      other = CreateForm<TForm>(Application);
      other->SetBounds(60, 380, 400, 200);
      auto* panel = new TPanel(other);
      panel->SetParent(other);
      panel->SetAlign(alClient);
      m = new TdxBarManager(panel);
      bar = m->Bars()->Add();
      bar->SetDockingStyle(dsTop);
      for (const char* name : {"Undo", "Redo"}) {
        auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
        b->SetCaption(name);
        bar->ItemLinks()->AddItemLink(b);
      }
      bar->SetVisible(true);
      other->Show();
      Pump();
      m->SwitchCustomizing(true);
    } else {
      EnableWindow(Form->Handle(), FALSE);
    }
    Pump();
    TdxBarCustomizingForm* dialog = CurrentCustomizingForm();
    ASSERT_NE(dialog, nullptr);
    SetActiveWindow(dialog->Handle());
    Pump();
    TdxBarItemLink* link = bar->ItemLinks()->GetLink(1);
    ASSERT_NE(m->GetDesignSelectedLink(), link);
    Click(At(link, 6));
    EXPECT_EQ(m->GetDesignSelectedLink(), link);
    EXPECT_EQ(bar->GetBarControl()->SelectedControl(), link->Control());
    EXPECT_EQ(GetActiveWindow(), dialog->Handle());
    EnableWindow(Form->Handle(), TRUE);
    if (other) {
      m->SwitchCustomizing(false);
      delete other;
    }
  }
}

// While a link is carried the design controller is in its dragging state, which keeps the
// manager's keys away; it is lowered again after the drop.
TEST_F(BarCustomizingInPlaceTest, TheDesignControllerIsDraggingOnlyWhileALinkIsCarried) {
  TdxBarDesignController* d = GetBarDesignController();
  bool seen = false;
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int Code, WPARAM W, LPARAM L) -> LRESULT {
        if (W == PM_REMOVE && reinterpret_cast<MSG*>(L)->message == WM_LBUTTONUP) seen = d->IsDragging();
        return CallNextHookEx(nullptr, Code, W, L);
      },
      0);
  TPoint paste = At(Tools->ItemLinks()->GetLink(1), 8);
  TPoint cut = At(Tools->ItemLinks()->GetLink(0), 4);
  DragThrough(paste, {{paste.x - 10, paste.y}, cut, {cut.x + 1, cut.y}});
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(d->IsDragging());
  EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Paste", "Cut"}));
}

}  // namespace

namespace {

// A right press between a toolbar's controls chooses the toolbar itself: no link is the chosen one.
TEST_F(BarCustomizingInPlaceTest, ARightPressOffTheControlsChoosesTheToolbar) {
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  TdxBarItemLink* paste = Tools->ItemLinks()->GetLink(1);
  paste->SetBeginGroup(true);
  Pump();
  Click(At(cut, 6));
  ASSERT_TRUE(cut->IsInSelection());
  TRect a = Tools->GetBarControl()->GetItemScreenRect(cut->Control());
  TRect b = Tools->GetBarControl()->GetItemScreenRect(paste->Control());
  ASSERT_LT(a.right + 1, b.left);
  FDisplay.Click((a.right + b.left) / 2, (a.top + a.bottom) / 2, VK_RBUTTON);
  Pump();
  EXPECT_EQ(Manager->DesignSelectionStateOf(Tools), 1);
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_EQ(Tools->GetBarControl()->SelectedControl(), nullptr);
}

// Only windows that allow customizing take a carried link: a toolbar whose bar allows it and the
// menu of a sub-item that allows it. Released over any other, the link goes as off a toolbar.
TEST_F(BarCustomizingInPlaceTest, OnlyWindowsThatAllowCustomizingTakeACarriedLink) {
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  Click(At(file, 10));
  ASSERT_NE(FileMenu(), nullptr);
  TPoint save = Below(File->ItemLinks()->GetLink(1), 3);
  Click(At(file, 10));
  ASSERT_EQ(FileMenu(), nullptr);
  struct TCase {
    const char* What;
    bool MenuAllows, BarAllows, IntoMenu;
    std::vector<String> File, Menus;
  } cases[] = {
      {"into a menu that allows it", true, true, true, {"Open", "Cut", "Save", "Close"}, {"File", "Help"}},
      {"into a menu that does not", false, true, true, {"Open", "Save", "Close"}, {"File", "Help"}},
      {"onto a toolbar that allows it", true, true, false, {"Open", "Save", "Close"}, {"File", "Cut", "Help"}},
      {"onto a toolbar that does not", true, false, false, {"Open", "Save", "Close"}, {"File", "Help"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    File->SetAllowCustomizing(c.MenuAllows);
    Menus->SetAllowCustomizing(c.BarAllows);
    // The links as they were before each drag.
    auto relink = [this](TdxBarItemLinks* L, std::initializer_list<const char*> Items) {
      L->Clear();
      for (const char* n : Items) L->AddItemLink(Manager->GetItemByName(n));
    };
    relink(Tools->ItemLinks(), {"Cut", "Paste"});
    relink(File->ItemLinks(), {"Open", "Save", "Close"});
    relink(Menus->ItemLinks(), {"File", "Help"});
    file = Menus->ItemLinks()->GetLink(0);
    Pump();
    ASSERT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Cut", "Paste"}));
    TPoint cut = At(Tools->ItemLinks()->GetLink(0), 8);
    if (c.IntoMenu) {
      TPoint over = At(file, 10);
      DragThrough(cut, {{cut.x + 10, cut.y}, over, {over.x + 1, over.y}, {save.x, save.y - 1}, save});
    } else {
      TPoint help = At(Menus->ItemLinks()->GetLink(1), 4);
      DragThrough(cut, {{cut.x + 10, cut.y}, help, {help.x + 1, help.y}});
    }
    EXPECT_EQ(Names(File->ItemLinks()), c.File);
    EXPECT_EQ(Names(Menus->ItemLinks()), c.Menus);
    EXPECT_EQ(Names(Tools->ItemLinks()), (std::vector<String>{"Paste"}));
    EXPECT_FALSE(Manager->IsDragging());
    Click(At(Menus->ItemLinks()->GetLink(Menus->ItemLinks()->Count() - 1), 4));
  }
}

// The menu of a sub-item whose links are the program's own (silent) is a tool, not a place being
// customized: a click on its entry runs it. Any other menu chooses the entry instead.
TEST_F(BarCustomizingInPlaceTest, AMenuOfSilentLinksRunsThemWhileCustomizing) {
  Integer runs = 0;
  Manager->GetItemByName("Save")->SetOnClick([&](TObject*) { ++runs; });
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent links" : "links of the user's");
    File->SetLinksSilent(silent);
    runs = 0;
    Click(At(file, 10));
    ASSERT_NE(FileMenu(), nullptr);
    TdxBarItemLink* save = File->ItemLinks()->GetLink(1);
    TPoint p = At(save, 12);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    Click(p);
    EXPECT_EQ(runs, silent ? 1 : 0);
    EXPECT_EQ(Manager->GetDesignSelectedLink() == save, !silent);
    EXPECT_EQ(FileMenu() == nullptr, silent);  // running an entry closes its menu
    if (FileMenu()) Click(At(file, 10));
    ASSERT_EQ(FileMenu(), nullptr);
  }
  EXPECT_TRUE(Manager->IsCustomizing());
}

// A toolbar rebuilt while one of its links is chosen keeps that link chosen on its new control,
// and choosing another toolbar's link afterwards leaves only that one chosen.
TEST_F(BarCustomizingInPlaceTest, ARebuiltToolbarKeepsItsChosenLinkForTheManager) {
  TCustomdxBarControl* tools = Tools->GetBarControl();
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  Click(At(cut, 6));
  ASSERT_EQ(tools->SelectedControl(), cut->Control());
  tools->RebuildBar();
  Pump();
  ASSERT_NE(cut->Control(), nullptr);
  EXPECT_EQ(Manager->SelectedItem(), cut->Control());
  EXPECT_EQ(tools->SelectedControl(), cut->Control());
  TdxBarItemLink* help = Menus->ItemLinks()->GetLink(1);
  Click(At(help, 6));
  EXPECT_EQ(Menus->GetBarControl()->SelectedControl(), help->Control());
  EXPECT_EQ(tools->SelectedControl(), nullptr);
}

// A toolbar that gives up the keyboard while customizing lets go of its own selection only: the
// customizer's choice stays with the manager, whether the bar was active or not.
TEST_F(BarCustomizingInPlaceTest, ADeactivatedToolbarLeavesTheCustomizersChoiceAlone) {
  TdxBarControl* tools = Tools->GetBarControl();
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    if (active) {
      Click(At(cut, 6));
      tools->SetActiveState(true);
    } else {
      tools->SelectItemControl(cut->Control());
    }
    ASSERT_EQ(tools->Active(), active);
    ASSERT_EQ(tools->SelectedControl(), cut->Control());
    ASSERT_EQ(Manager->SelectedItem(), cut->Control());
    tools->SetActiveState(false);
    EXPECT_FALSE(tools->Active());
    EXPECT_EQ(tools->SelectedLink(), nullptr);
    EXPECT_EQ(Manager->SelectedItem(), cut->Control());
  }
}

// A menu freed while it is open gives the customizer's choice back to the sub-item it dropped
// from, which no longer counts as open.
TEST_F(BarCustomizingInPlaceTest, AMenuFreedWhileOpenGivesTheChoiceBackToItsSubItem) {
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  Click(At(file, 10));
  ASSERT_NE(FileMenu(), nullptr);
  TdxBarItemLink* open = File->ItemLinks()->GetLink(0);
  Click(At(open, 10));
  ASSERT_EQ(Manager->SelectedItem(), open->Control());
  ASSERT_TRUE(file->Control()->Active());
  delete FileMenu();
  Pump();
  ASSERT_NE(file->Control(), nullptr);
  EXPECT_EQ(Manager->SelectedItem(), file->Control());
  EXPECT_FALSE(file->Control()->Active());
  EXPECT_EQ(Menus->GetBarControl()->SelectedControl(), file->Control());
  // The sub-item opens its menu again with the next click.
  Click(At(file, 10));
  EXPECT_NE(FileMenu(), nullptr);
}

// The chosen link is framed twice in solid window text; once the program is left the frame turns
// to dots, and coming back and choosing the link again makes it solid.
TEST_F(BarCustomizingInPlaceTest, TheChosenLinksFrameTurnsToDotsWhenTheProgramIsLeft) {
  TdxBarItemLink* cut = Tools->ItemLinks()->GetLink(0);
  // Of the top row of the link's frame, the pixels in the window text colour and their number.
  auto framed = [&] {
    TRect r = Tools->GetBarControl()->GetItemScreenRect(cut->Control());
    const COLORREF text = ColorToRGB(clWindowText);
    Integer n = 0;
    for (Integer x = r.left + 2; x < r.right - 2; ++x)
      n += FDisplay.ScreenPixel(x, r.top) == uint32_t(GetRValue(text) << 16 | GetGValue(text) << 8 | GetBValue(text));
    return std::pair<Integer, Integer>{n, r.right - r.left - 4};
  };
  Click(At(cut, 6));
  ASSERT_EQ(Manager->GetDesignSelectedLink(), cut);
  auto [solid, width] = framed();
  EXPECT_EQ(solid, width);
  SaveScreen(WindowRect(Tools->GetBarControl()), "chosen-link-solid");
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  Pump();
  EXPECT_EQ(Manager->GetDesignSelectedLink(), cut);
  auto [dotted, width2] = framed();
  EXPECT_NEAR(dotted, width2 / 2, 1);
  SaveScreen(WindowRect(Tools->GetBarControl()), "chosen-link-dotted");
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  Click(At(cut, 6));
  EXPECT_EQ(framed().first, width);
}

// While customizing, the second press of a double click on the chosen control is the control's: an
// in-place sub-item in a menu unfolds (or folds) its links as a click at run time does, firing its
// OnClick once; a plain command only stays chosen; an opener of a menu opens or closes it, so a
// double click on File (whose first press toggles the menu as a click does) leaves it as it was.
TEST_F(BarCustomizingInPlaceTest, ADoubleClickOnTheChosenControlIsTheControls) {
  auto* more = Add<TdxBarInPlaceSubItem>("More", "More");
  more->ItemLinks()->AddItemLink(Add<TdxBarButton>("Tail", "Tail"));
  File->ItemLinks()->AddItemLink(more);
  Integer clicks = 0;
  more->SetOnClick([&](TObject*) { ++clicks; });
  Pump();
  TdxBarItemLink* file = Menus->ItemLinks()->GetLink(0);
  auto doubleClick = [this](TPoint P) {
    AdvanceClock(GetDoubleClickTime() + 1);
    Click(P);
    Click(P);
    AdvanceClock(GetDoubleClickTime() + 1);
  };
  auto openFile = [&] {
    if (!FileMenu()) Click(At(file, 10));
    ASSERT_NE(FileMenu(), nullptr);
  };
  struct TCase {
    const char* Name;
    bool Expanded;  // More's state after the double click
    Integer Clicks;
  } cases[] = {{"More", true, 1}, {"More", false, 2}, {"Open", false, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    openFile();
    TdxBarItemLink* link = File->ItemLinks()->GetLink(c.Name == std::string("More") ? 3 : 0);
    ASSERT_EQ(link->Item()->Name(), c.Name);
    doubleClick(At(link, 10));
    EXPECT_EQ(more->Expanded(), c.Expanded);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_NE(FileMenu(), nullptr);
    EXPECT_EQ(Manager->GetDesignSelectedLink(), File->ItemLinks()->GetLink(c.Name == std::string("More") ? 3 : 0));
  }
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "opened" : "closed");
    if (!shown) {
      Click(At(file, 10));
      AdvanceClock(GetDoubleClickTime() + 1);
    }
    ASSERT_EQ(FileMenu() != nullptr, shown);
    doubleClick(At(file, 10));
    EXPECT_EQ(FileMenu() != nullptr, shown);
    EXPECT_EQ(Manager->GetDesignSelectedLink(), file);
  }
}

}  // namespace
