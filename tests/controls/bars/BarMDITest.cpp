// The bars of an MDI frame: the frame's manager follows its active child and whether that child is
// maximized; the main menu bar then shows the child's minimize, restore and close buttons at its
// end and the child's window menu at its start, each acting on the child; the children's main
// menus merge into the frame's; the frame's activation shows and hides the active child's
// floating bars.
#include "BarsTestUtil.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarRoutines.h"
#include "dxBarSubItems.h"
#include "dxBarSystemMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class TBarFrame : public TForm {
public:
  explicit TBarFrame(TComponent* AOwner) : TForm(AOwner) {
    SetFormStyle(fsMDIForm);
    SetPosition(poDesigned);
    SetBounds(20, 20, 560, 400);
    SetCaption("Frame");
  }
};

class BarMDITest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Application->CreateForm(Frame);
    Manager = new TdxBarManager(Frame);
    Manager->MDIStateHandlers().AddHandler(TcxEventHandler(this, &BarMDITest::StateChanged));
    Menu = Manager->Bars()->Add();
    Menu->SetCaption("Menu");
    Menu->SetDockingStyle(dsTop);
    for (const char* n : {"&File", "&Window"}) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(n);
      Menu->ItemLinks()->AddItemLink(b);
    }
    Menu->SetIsMainMenu(true);
    Menu->SetVisible(true);
    Pump();
    for (const char* n : {"One", "Two", "Three"}) {
      auto* k = CreateForm<TForm>(Application);
      k->SetFormStyle(fsMDIChild);
      k->SetCaption(n);
      k->SetBounds(0, 0, 220, 150);
      // closed, a child goes (rather than going down to an icon)
      const size_t at = Kids.size();
      k->SetOnClose([this, at](TObject*, TCloseAction& Action) {
        Action = caFree;
        Kids[at] = nullptr;
      });
      k->Show();
      Kids.push_back(k);
    }
    SetActiveWindow(Frame->Handle());
    Pump();
  }
  void TearDown() override {
    Manager->MDIStateHandlers().RemoveHandler(TcxEventHandler(this, &BarMDITest::StateChanged));
    for (TForm* k : Kids) delete k;
    Pump();
    delete Frame;
    Pump();
    TBarsTest::TearDown();
  }
  void StateChanged(TObject*, void* Args) {
    auto* d = static_cast<TdxBarMDIStateChangeEventData*>(Args);
    String who = "?";
    for (TForm* k : Kids)
      if (k && k->HandleAllocated() && k->Handle() == d->Wnd) who = k->Caption();
    if (!d->Wnd) who = "-";
    Changes.push_back(std::to_string(d->Change) + " " + who);
  }
  TdxBarControl* MenuWindow() const { return Menu->GetBarControl(); }
  TPoint ScreenCentre(Integer Index) const {
    TRect r = MenuWindow()->CaptionButtonRect(Index);
    return MenuWindow()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  TBarFrame* Frame = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Menu = nullptr;
  std::vector<TForm*> Kids;
  std::vector<String> Changes;
};

TEST_F(BarMDITest, TheManagerFollowsTheActiveChildAndItsMaximizedState) {
  EXPECT_EQ(GetActiveMDIChildWindow(), Kids[2]->Handle());
  EXPECT_FALSE(Manager->IsMDIMaximized());
  EXPECT_EQ(GetActiveFormControl(), Kids[2]);  // the frame stands for its active child
  Changes.clear();
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(Manager->IsMDIMaximized());
  EXPECT_EQ(Changes, (std::vector<String>{"2 Three"}));
  // another child activated: the old one deactivated, the new one activated and maximized in turn
  Changes.clear();
  Frame->Next();
  Pump();
  ASSERT_EQ(GetActiveMDIChildWindow(), Kids[1]->Handle());
  EXPECT_TRUE(Manager->IsMDIMaximized());
  // the activation passes first, then the maximized state is carried over to the new child
  EXPECT_EQ(Changes, (std::vector<String>{"1 Three", "0 Two", "2 Two"}));
  // restored, then the last children closed
  Changes.clear();
  SendMessage(Kids[1]->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(Manager->IsMDIMaximized());
  EXPECT_EQ(Changes, (std::vector<String>{"2 Two"}));
  for (TForm*& k : Kids) {
    TForm* gone = k;
    k = nullptr;
    delete gone;
    Pump();
  }
  Kids.clear();
  EXPECT_EQ(GetActiveMDIChildWindow(), nullptr);
  EXPECT_FALSE(Manager->IsMDIMaximized());
}

TEST_F(BarMDITest, AMaximizedChildsButtonsEndTheMainMenuBarAndActOnIt) {
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
  RECT none = MenuWindow()->CaptionButtonRect(0);
  EXPECT_TRUE(IsRectEmpty(&none));
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  TdxBarControl* w = MenuWindow();
  ASSERT_TRUE(w->ShowsMDIButtons());
  // three buttons at the end of the row, the close button 2 pixels apart
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  EXPECT_EQ(w->CaptionButtonsWidth(), 3 * bw + 2);
  Integer end = w->ClientWidth() - w->MarkAreaSize();
  Integer top = (w->ClientHeight() - bh) / 2;
  EXPECT_EQ(w->CaptionButtonRect(0), (TRect{end - 3 * bw - 2, top, end - 2 * bw - 2, top + bh}));
  EXPECT_EQ(w->CaptionButtonRect(1), (TRect{end - 2 * bw - 2, top, end - bw - 2, top + bh}));
  EXPECT_EQ(w->CaptionButtonRect(2), (TRect{end - bw, top, end, top + bh}));
  for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
    EXPECT_LE(Menu->ItemLinks()->GetLink(i)->ItemRect().right, w->CaptionButtonRect(0).left);
  RECT frame{};
  GetWindowRect(Frame->Handle(), &frame);
  SaveScreen(TRect{frame.left, frame.top, frame.right, frame.bottom}, "mdi-main-menu-buttons");
  // a grayed Close in the child's window menu: its button shows disabled and takes no press
  HMENU sys = GetSystemMenu(Kids[2]->Handle(), FALSE);
  ASSERT_NE(sys, nullptr);
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(w->CaptionButtonState(2), 1);
  EXPECT_EQ(w->CaptionButtonState(0), 0);
  FDisplay.Click(ScreenCentre(2).x, ScreenCentre(2).y);
  Pump();
  EXPECT_TRUE(IsWindowVisible(Kids[2]->Handle()));
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  // restore: the buttons go with the child's maximized state
  FDisplay.Click(ScreenCentre(1).x, ScreenCentre(1).y);
  Pump();
  EXPECT_FALSE(IsZoomed(Kids[2]->Handle()));
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
  // maximized again, then closed by its close button: the next child becomes the active one
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(MenuWindow()->ShowsMDIButtons());
  TPoint close = ScreenCentre(2);
  HWND three = Kids[2]->Handle();
  FDisplay.MoveMouse(close.x, close.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(MenuWindow()->CaptionButtonState(2), 4);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Kids[2], nullptr);
  EXPECT_FALSE(IsWindow(three));
  ASSERT_NE(GetActiveMDIChildWindow(), nullptr);
  // the maximized state carried over to the child now active
  EXPECT_TRUE(IsZoomed(GetActiveMDIChildWindow()));
  EXPECT_TRUE(MenuWindow()->ShowsMDIButtons());
  // minimize acts too
  FDisplay.Click(ScreenCentre(0).x, ScreenCentre(0).y);
  Pump();
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
}

TEST_F(BarMDITest, TheFramesActivationShowsAndHidesTheActiveChildsFloatingBars) {
  auto* childManager = new TdxBarManager(Kids[2]);
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetCaption("Tools");
  auto* b = static_cast<TdxBarButton*>(childManager->AddItem(TdxBarButton::StaticClass()));
  b->SetCaption("Zoom");
  tools->ItemLinks()->AddItemLink(b);
  tools->SetDockingStyle(dsNone);
  tools->SetFloatLeft(620);
  tools->SetFloatTop(100);
  tools->SetVisible(true);
  Pump();
  ASSERT_NE(tools->GetBarControl(), nullptr);
  HWND floating = tools->GetBarControl()->Handle();
  EXPECT_TRUE(IsWindowVisible(floating));
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(600, 300, 200, 120);
  other->Show();
  SetActiveWindow(other->Handle());
  Pump();
  EXPECT_FALSE(IsWindowVisible(floating));
  SetActiveWindow(Frame->Handle());
  Pump();
  EXPECT_TRUE(IsWindowVisible(floating));
  delete other;
}

// The floating bars of a child show while it is the active child; once another child is active the
// frame's activation leaves them hidden.
TEST_F(BarMDITest, TheFramesActivationLeavesTheBarsOfAChildBehindHidden) {
  auto* childManager = new TdxBarManager(Kids[1]);
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetCaption("Tools");
  auto* b = static_cast<TdxBarButton*>(childManager->AddItem(TdxBarButton::StaticClass()));
  b->SetCaption("Zoom");
  tools->ItemLinks()->AddItemLink(b);
  tools->SetDockingStyle(dsNone);
  tools->SetFloatLeft(620);
  tools->SetFloatTop(100);
  tools->SetVisible(true);
  SendMessage(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Kids[1]->Handle()), 0);
  Pump();
  ASSERT_NE(tools->GetBarControl(), nullptr);
  HWND floating = tools->GetBarControl()->Handle();
  EXPECT_TRUE(IsWindowVisible(floating));
  SendMessage(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Kids[2]->Handle()), 0);
  Pump();
  ASSERT_NE(GetActiveMDIChildWindow(), Kids[1]->Handle());
  EXPECT_FALSE(IsWindowVisible(floating));
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(600, 300, 200, 120);
  other->Show();
  SetActiveWindow(other->Handle());
  Pump();
  EXPECT_FALSE(IsWindowVisible(floating));
  SetActiveWindow(Frame->Handle());
  Pump();
  EXPECT_FALSE(IsWindowVisible(floating));
  delete other;
}

// Every child with a manager and a main menu of one entry named after it.
class BarMDIMergeTest : public BarMDITest {
public:
  void SetUp() override {
    BarMDITest::SetUp();
    Manager->OnMerge = [this](TObject* Sender, TdxBarManager* Child, bool Add) {
      EXPECT_EQ(Sender, Manager);
      Merges.push_back(String(Add ? "+" : "-") + Child->Owner()->Name());
    };
    for (TForm* k : Kids) {
      k->SetName(k->Caption());
      auto* m = new TdxBarManager(k);
      TdxBar* menu = m->Bars()->Add();
      menu->SetCaption(k->Caption() + " menu");
      menu->SetDockingStyle(dsTop);
      auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption("&" + k->Caption());
      menu->ItemLinks()->AddItemLink(b);
      menu->SetIsMainMenu(true);
      menu->SetVisible(true);
      ChildMenus.push_back(menu);
    }
    Pump();
  }
  void Activate(Integer Index) {
    SendMessage(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Kids[Index]->Handle()), 0);
    Pump();
  }
  // The captions of the frame's main menu; the window-menu item shows as "[window]".
  String MenuCaptions() const {
    String out;
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i) {
      TdxBarItem* item = Menu->ItemLinks()->GetLink(i)->Item();
      out += (out.empty() ? "" : " ") + (dynamic_cast<TSystemMenuSubItem*>(item) ? String("[window]") : item->Caption());
    }
    return out;
  }
  TSystemMenuSubItem* WindowMenuItem() const {
    return Menu->ItemLinks()->Count() ? dynamic_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->GetLink(0)->Item()) : nullptr;
  }
  std::vector<TdxBar*> ChildMenus;
  std::vector<String> Merges;
};

TEST_F(BarMDIMergeTest, ChildMenusMergeByTheDecisionTableWithAndWithoutAlwaysMerge) {
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    std::vector<String> Merges[2];  // without, with AlwaysMerge
    String Menu[2];
  };
  const std::vector<TStep> steps = {
      {"activate Two", [this] { Activate(1); },
       {{"-Three"}, {"-Three", "+Two"}}, {"&File &Window", "&File &Window &Two"}},
      {"maximize Two", [this] { Kids[1]->SetWindowState(wsMaximized); },
       {{"+Two"}, {}}, {"[window] &File &Window &Two", "[window] &File &Window &Two"}},
      {"restore Two", [this] { SendMessage(Kids[1]->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0); },
       {{"-Two"}, {}}, {"&File &Window", "&File &Window &Two"}},
      {"activate One", [this] { Activate(0); },
       {{"-Two"}, {"-Two", "+One"}}, {"&File &Window", "&File &Window &One"}},
  };
  for (int always = 0; always < 2; ++always) {
    SCOPED_TRACE(always ? "AlwaysMerge" : "without AlwaysMerge");
    Activate(2);
    Manager->SetAlwaysMerge(always == 1);
    Merges.clear();
    for (const TStep& k : steps) {
      k.Do();
      Pump();
      EXPECT_EQ(Merges, k.Merges[always]) << k.Name;
      EXPECT_EQ(MenuCaptions(), k.Menu[always]) << k.Name;
      // a merged child's menu is hidden; unmerged, it shows again as it was
      for (TdxBar* m : ChildMenus) EXPECT_EQ(m->Visible(), m->MergedWith() == nullptr) << k.Name << " " << m->Caption();
      Merges.clear();
    }
  }
}

TEST_F(BarMDIMergeTest, AMenuMergeHandlerMovesTheLinksItselfAndTheBarsOnlyNoteIt) {
  std::vector<String> calls;
  Manager->OnMenuMerge = [&](TObject* Sender, TdxBarManager* Child, bool Add) {
    EXPECT_EQ(Sender, Manager);
    calls.push_back(String(Add ? "+" : "-") + Child->Owner()->Name());
  };
  ChildMenus[1]->SetVisible(false);  // hidden before the merge: stays hidden after it
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  EXPECT_EQ(calls, (std::vector<String>{"+Three"}));
  EXPECT_EQ(ChildMenus[2]->MergedWith(), Menu);
  EXPECT_FALSE(ChildMenus[2]->Visible());
  EXPECT_EQ(MenuCaptions(), "[window] &File &Window");  // no links came
  calls.clear();
  Activate(1);  // the maximized state goes along to Two
  EXPECT_EQ(calls, (std::vector<String>{"-Three", "+Two"}));
  EXPECT_EQ(ChildMenus[2]->MergedWith(), nullptr);
  EXPECT_TRUE(ChildMenus[2]->Visible());
  EXPECT_EQ(ChildMenus[1]->MergedWith(), Menu);
  calls.clear();
  SendMessage(Kids[1]->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_EQ(calls, (std::vector<String>{"-Two"}));
  EXPECT_EQ(Menu->MergedBarCount(), 0);
  EXPECT_FALSE(ChildMenus[1]->Visible());
  Manager->OnMenuMerge = TdxBarMergeEvent();
}

TEST_F(BarMDIMergeTest, CustomizingUndoesEveryMergeAndMakesThemAgainAfter) {
  auto toolbar = [this](const char* Caption, const char* Button) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(Caption);
    bar->SetDockingStyle(dsTop);
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(Button);
    bar->ItemLinks()->AddItemLink(b);
    bar->SetVisible(true);
    return bar;
  };
  TdxBar* tools = toolbar("Tools", "Cut");
  TdxBar* more = toolbar("More", "Paste");
  tools->Merge(more);
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_EQ(MenuCaptions(), "[window] &File &Window &Three");
  auto links = [](TdxBar* Bar) { return Bar->ItemLinks()->Count(); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Manager->SwitchCustomizing(true);
    // the manager's own merged bar shows again as before; the child's menu stays hidden
    EXPECT_EQ(links(tools), 1);
    EXPECT_EQ(more->MergedWith(), nullptr);
    EXPECT_TRUE(more->Visible());
    EXPECT_EQ(MenuCaptions(), "[window] &File &Window");
    EXPECT_EQ(ChildMenus[2]->MergedWith(), nullptr);
    EXPECT_FALSE(ChildMenus[2]->Visible());
    EXPECT_EQ(tools->MergeData()->GetSavedMergedBarCount(), 1);
    if (round == 1) delete more;  // a saved bar that goes is not merged again
    Manager->SwitchCustomizing(false);
    EXPECT_EQ(Menu->MergedWith(), nullptr);
    EXPECT_EQ(MenuCaptions(), "[window] &File &Window &Three");
    EXPECT_EQ(ChildMenus[2]->MergedWith(), Menu);
    EXPECT_FALSE(ChildMenus[2]->Visible());
    EXPECT_EQ(tools->MergeData()->GetSavedMergedBarCount(), 0);
    if (round == 0) {
      EXPECT_EQ(links(tools), 2);
      EXPECT_EQ(more->MergedWith(), tools);
      EXPECT_FALSE(more->Visible());
    } else {
      EXPECT_EQ(links(tools), 1);
      EXPECT_EQ(tools->MergedBarCount(), 0);
    }
  }
  // unmerging the bars of one manager gives them back their visibility
  Manager->UnmergeBars(ChildMenus[2]->GetBarManager(), false);
  EXPECT_EQ(ChildMenus[2]->MergedWith(), nullptr);
  EXPECT_TRUE(ChildMenus[2]->Visible());
}

// A 16 x 16 icon of one colour.
HICON SolidIcon(uint32_t Colour) {
  std::vector<uint32_t> pixels(16 * 16, Colour);
  ICONINFO ii{TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, nullptr), CreateBitmap(16, 16, 1, 32, pixels.data())};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return icon;
}

// Taken by the keyboard without a given control, the main menu starts at its first command, not
// at the maximized child's window-menu icon before it.
TEST_F(BarMDIMergeTest, TheKeyboardStartsTheMainMenuPastTheWindowMenuIcon) {
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_NE(WindowMenuItem(), nullptr);
  ASSERT_NE(Menu->ItemLinks()->GetLink(0)->Control(), nullptr);
  TdxBarControl* bar = MenuWindow();
  bar->ActivateWithControl(nullptr);
  Pump();
  EXPECT_TRUE(bar->Active());
  EXPECT_EQ(bar->SelectedControl(), Menu->ItemLinks()->GetLink(1)->Control());
  bar->DeactivateBar();
  Pump();
}

TEST_F(BarMDIMergeTest, AMaximizedChildsWindowMenuOpensFromItsIconAndActsOnIt) {
  HICON icon = SolidIcon(0xFF20C040u);
  SendMessage(Kids[2]->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  TSystemMenuSubItem* item = WindowMenuItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ChildWindow(), Kids[2]->Handle());
  EXPECT_TRUE(Manager->HasInternalItems());
  EXPECT_EQ(Manager->ItemList().IndexOf(item), -1);  // neither listed for customizing nor stored
  // the child's small icon at the start of the main menu
  TdxBarItemLink* link = Menu->ItemLinks()->GetLink(0);
  TRect r = link->ItemRect();
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(ScreenAt(MenuWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0x20, 0xC0, 0x40));
  RECT frame{};
  GetWindowRect(Frame->Handle(), &frame);
  SaveScreen(TRect{frame.left, frame.top, frame.right, frame.bottom}, "mdi-merged-main-menu");

  // opened, it lists the window menu: texts, groups, states, shortcuts and the bars' pictures
  HMENU sys = GetSystemMenu(Kids[2]->Handle(), FALSE);
  CheckMenuItem(sys, SC_SIZE, MF_BYCOMMAND | MF_CHECKED);
  ClickAt(MenuWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  auto* control = dynamic_cast<TSystemMenuSubItemControl*>(link->Control());
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->IsDroppedDown());
  TdxBarItemLinks* entries = item->ItemLinks();
  struct TEntry {
    const char* Caption;
    bool Enabled, Group, Checked;
    const char* Picture;
  } want[] = {{"&Restore", true, false, false, "DXBARRESTORE"}, {"&Move", false, false, false, nullptr},
              {"&Size", false, false, true, nullptr},           {"Mi&nimize", true, false, false, "DXBARMINIMIZE"},
              {"Ma&ximize", false, false, false, "DXBARMAXIMIZE"}, {"&Close", true, true, false, "DXBARCLOSE"}};
  ASSERT_EQ(entries->Count(), 6);
  for (Integer i = 0; i < 6; ++i) {
    const TEntry& k = want[i];
    TdxBarItemLink* l = entries->GetLink(i);
    auto* b = dynamic_cast<TdxBarButton*>(l->Item());
    ASSERT_NE(b, nullptr) << k.Caption;
    EXPECT_EQ(b->Caption(), k.Caption);
    EXPECT_EQ(b->Enabled(), k.Enabled) << k.Caption;
    EXPECT_EQ(l->BeginGroup(), k.Group) << k.Caption;
    EXPECT_EQ(b->ButtonStyle() == bsChecked && b->Down(), k.Checked) << k.Caption;
    EXPECT_EQ(b->Glyph()->Empty(), k.Picture == nullptr) << k.Caption;
    if (k.Picture) {
      TBitmap picture;
      picture.LoadFromResourceName(k.Picture);
      int differ = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) differ += b->Glyph()->Canvas()->Pixels(x, y) != picture.Canvas()->Pixels(x, y);
      EXPECT_EQ(differ, 0) << k.Caption;
    }
  }
  EXPECT_EQ(entries->GetLink(5)->Item()->ShortCut(), TextToShortCut("Alt+F4"));
  TdxBarSubMenuControl* menu = control->SubMenuControl();
  ASSERT_NE(menu, nullptr);
  RECT shown{};
  GetWindowRect(menu->Handle(), &shown);
  SaveScreen(TRect{frame.left, frame.top, std::max(frame.right, shown.right), std::max(frame.bottom, shown.bottom)},
             "mdi-window-menu-open");
  // opened again, the entries are made anew
  TComponentList before(false);  // loses the entries that go
  before.Add(entries->GetLink(0)->Item());
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  AdvanceClock(1000);  // not a double click
  ClickAt(MenuWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(before.Count(), 0);
  ASSERT_EQ(entries->Count(), 6);
  // choosing Minimize sends the child its command
  TdxBarItemLink* minimize = entries->GetLink(3);
  ASSERT_NE(minimize->Control(), nullptr);
  TRect mr = minimize->ItemRect();
  ClickAt(minimize->Control()->Parent(), (mr.left + mr.right) / 2, (mr.top + mr.bottom) / 2);
  EXPECT_TRUE(IsIconic(Kids[2]->Handle()));
  EXPECT_EQ(WindowMenuItem(), nullptr);  // not maximized any more: the item went
  EXPECT_FALSE(Manager->HasInternalItems());
  DestroyIcon(icon);
}

TEST_F(BarMDIMergeTest, DoubleClickingTheIconClosesTheMenusAndRunsTheDefaultCommand) {
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_NE(WindowMenuItem(), nullptr);
  // the menu's links assigned from another list: the window menu stays first
  TdxBar* other = Manager->Bars()->Add();
  auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  b->SetCaption("Other");
  other->ItemLinks()->AddItemLink(b);
  Menu->ItemLinks()->Assign(other->ItemLinks());
  Pump();
  EXPECT_EQ(MenuCaptions(), "[window] Other");
  TRect r = Menu->ItemLinks()->GetLink(0)->ItemRect();
  TPoint p = MenuWindow()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  HWND three = Kids[2]->Handle();
  FDisplay.Click(p.x, p.y);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(IsWindow(three));  // Close is the window menu's default
  EXPECT_EQ(Kids[2], nullptr);
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i)
    if (TdxBarControl* w = Manager->Bars()->GetBar(i)->GetBarControl()) {
      EXPECT_FALSE(w->Active());
    }
}

// The window-menu icon is the child's, not the manager's: the main menu's add-or-remove list has no
// entry for it, and in a flat look its menu opens apart from it, not joined to it as a sub-item's.
TEST_F(BarMDIMergeTest, TheWindowMenuIconIsNeitherCustomizedNorJoinedByItsMenu) {
  Manager->SetStyle(bmsOffice11);
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_NE(WindowMenuItem(), nullptr);
  ASSERT_EQ(MenuCaptions(), "[window] &File &Window &Three");
  TdxBarItemLinks entries(Manager);
  MenuWindow()->FillQuickCustomizeLinks(&entries);
  std::vector<Integer> listed;
  for (Integer i = 0; i < entries.Count(); ++i)
    if (dynamic_cast<TdxBarQuickCustItem*>(entries.GetLink(i)->Item())) listed.push_back(entries.GetLink(i)->Data());
  EXPECT_EQ(listed, (std::vector<Integer>{1, 2}));  // the merged "&Three" is the child manager's
  ASSERT_TRUE(MenuWindow()->UsesFlatSeparators());
  TRect r = Menu->ItemLinks()->GetLink(0)->ItemRect();
  ClickAt(MenuWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  auto* control = dynamic_cast<TSystemMenuSubItemControl*>(Menu->ItemLinks()->GetLink(0)->Control());
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->IsDroppedDown());
  ASSERT_NE(control->SubMenuControl(), nullptr);
  EXPECT_TRUE(IsRectEmpty(&control->SubMenuControl()->OwnerBounds()));
  EXPECT_EQ(control->SubMenuControl()->OwnerControl(), nullptr);
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

TEST_F(BarMDIMergeTest, AChildWithoutWindowMenuGetsNoWindowMenuItem) {
  SetWindowLong(Kids[2]->Handle(), GWL_STYLE, GetWindowLong(Kids[2]->Handle(), GWL_STYLE) & ~WS_SYSMENU);
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(Manager->IsMDIMaximized());
  EXPECT_EQ(WindowMenuItem(), nullptr);
  EXPECT_EQ(MenuCaptions(), "&File &Window &Three");
}

}  // namespace
