// The customizing dialog of a manager in design mode, with a designer standing in for the form
// designer: moving selected commands as one block, clearing and deleting categories, the
// all-commands list and new groups.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ActnList.h"
#include "ComCtrlsPages.h"
#include "StdCtrls.h"
#include "dxBarEditItems.h"

#include <algorithm>

namespace {

// The form designer's selection as a list; names made unique by a number.
class TListDesigner : public IdxBarDesigner {
public:
  bool AllowsDeletion(TPersistent* AObject) override { return AObject != Locked; }
  void CollectSelection(std::vector<TPersistent*>& AList) override { AList = Selection; }
  Integer SelectionStateOf(TPersistent* AObject) override {
    return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end() ? 1 : 0;
  }
  void ChangeSelection(TPersistent* AObject, Integer Operation) override {
    auto it = std::find(Selection.begin(), Selection.end(), AObject);
    if (Operation == 2) Selection = {AObject};
    if (Operation == 0 && it == Selection.end()) Selection.push_back(AObject);
    if (Operation == 1 && it != Selection.end()) Selection.erase(it);
  }
  String MakeUniqueName(const String& ABase) override { return ABase + "1"; }
  void OpenDefaultHandler(TPersistent* AItem) override { Opened.push_back(AItem); }
  std::vector<TPersistent*> Selection, Opened;
  TPersistent* Locked = nullptr;
};

class TDesignedManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  using TComponent::SetDesigning;
};

class TPlacedFrame : public TFrame {
public:
  using TFrame::TFrame;
  using TComponent::SetInline;
};

class CustomizingDesignTest : public TCustomizingTest {
public:
  void SetUp() override {
    TCustomizingTest::SetUp();
    delete Manager;
    auto* m = new TDesignedManager(Form);
    m->SetDesigner(&Designer);
    m->SetDesigning(true, false);
    Manager = m;
  }
  void TearDown() override {
    TCustomizingTest::TearDown();
  }
  std::vector<String> ItemNames(TdxBarCustomizingForm* F) {
    std::vector<String> r;
    for (Integer i = 0; i < F->lbItems->Count(); ++i)
      r.push_back(static_cast<TComponent*>(F->lbItems->Items()->Objects(i))->Name());
    return r;
  }
  // The dialog on its commands page, painted.
  TdxBarCustomizingForm* OpenOnCommands() {
    TdxBarCustomizingForm* f = Open();
    f->PageControl->SetActivePage(f->tsItems);
    Pump();
    return f;
  }
  static TPoint Centre(TControl* C) { return C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2}); }
  static TRect ScreenRectOf(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  // The centre of a shown menu's entry, on the screen.
  static TPoint EntryCentre(TdxBarCustomPopupMenu* M, Integer Index) {
    TRect r = M->ItemLinks()->GetLink(Index)->ItemRect();
    return M->SubMenuControl()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void QueueClick(TPoint P, UINT Button = VK_LBUTTON) {
    FDisplay.MoveMouse(P.x, P.y);
    FDisplay.Press(Button);
    FDisplay.Release(Button);
  }
  // Should the menu show once the input queued now is served (open again, or never closed), it is
  // noted and closed, so a fault ends the test instead of leaving it in the menu's loop.
  static void CloseIfShownAfterwards(TdxBarCustomPopupMenu* M) {
    Watched = M;
    ShownAfterwards = false;
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      if (!Watched || !Watched->IsShown()) return;
      ShownAfterwards = true;
      Watched->ClosePopup();
    });
    AdvanceClock(20);
  }
  static inline TdxBarCustomPopupMenu* Watched = nullptr;
  static inline bool ShownAfterwards = false;
  static std::vector<String> Entries(TdxBarCustomPopupMenu* M) {
    std::vector<String> r;
    for (Integer i = 0; i < M->ItemLinks()->Count(); ++i) {
      TdxBarItemLink* l = M->ItemLinks()->GetLink(i);
      r.push_back((l->BeginGroup() ? "| " : "") + l->Item()->Caption());
    }
    return r;
  }
  void Select(TListBox* L, std::initializer_list<Integer> Indexes) {
    L->ClearSelection();
    for (Integer i : Indexes) L->SetSelected(i, true);
  }
  TListDesigner Designer;
};

TEST_F(CustomizingDesignTest, SelectedCommandsMoveAsOneBlock) {
  for (const char* n : {"A", "B", "C", "D", "E"}) AddButton(n, 0);
  TdxBarCustomizingForm* f = Open();
  ASSERT_TRUE(f->lbItems->MultiSelect());
  Select(f->lbItems, {2, 4});
  f->PushListSelection(f->lbItems);
  EXPECT_TRUE(f->aMoveUpItem->Enabled());
  f->aMoveUpItem->Execute();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"A", "C", "E", "B", "D"}));
  EXPECT_TRUE(f->lbItems->Selected(1));
  EXPECT_TRUE(f->lbItems->Selected(2));
  // Already the top block after one more step: moving up is off.
  f->aMoveUpItem->Execute();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"C", "E", "A", "B", "D"}));
  EXPECT_FALSE(f->aMoveUpItem->Enabled());
  EXPECT_TRUE(f->aMoveDownItem->Enabled());
  f->aMoveDownItem->Execute();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"A", "C", "E", "B", "D"}));
}

TEST_F(CustomizingDesignTest, ClearingACategoryAsksOnceAndDeletesEveryListedCommand) {
  Manager->Categories()->Add("Edit");
  for (const char* n : {"Cut", "Copy", "Paste"}) AddButton(n, 1);
  AddButton("Open", 0);
  TdxBarCustomizingForm* f = Open();
  f->lbCategories->SetItemIndex(1);
  f->RefreshList(f->lbItems, nullptr, 0);
  Select(f->lbItems, {1});
  f->PushListSelection(f->lbItems);
  EXPECT_TRUE(f->aClearItemList->Enabled());
  // Cancelled: nothing goes.
  Answer(VK_ESCAPE);
  f->aClearItemList->Execute();
  EXPECT_EQ(BoxText, "Are you sure you want to delete all commands in the 'Edit' category?");
  EXPECT_EQ(Manager->GetItemCount(), 4);
  AdvanceClock(20);
  Pump();
  int boxes = 0;
  AtNextModal([&] {
    ++boxes;
    FDisplay.Key(VK_RETURN);
  });
  f->aClearItemList->Execute();
  AdvanceClock(20);
  Pump();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Manager->GetItemCount(), 1);
  EXPECT_EQ(f->lbItems->Count(), 0);
  EXPECT_NE(Manager->GetItemByName("Open"), nullptr);
}

TEST_F(CustomizingDesignTest, ACategoryCanBeDeletedOnlyWhileAnotherExists) {
  TdxBarCustomizingForm* f = Open();
  ASSERT_EQ(Manager->Categories()->Count(), 1);
  f->lbCategories->SetItemIndex(0);
  EXPECT_FALSE(f->CategoryDeletable());
  Manager->Categories()->Add("Edit");
  f->RefreshList(f->lbCategories, nullptr, 0);
  f->lbCategories->SetItemIndex(1);
  EXPECT_TRUE(f->CategoryDeletable());
  // A listed command the designer may not delete keeps its category.
  Designer.Locked = AddButton("Cut", 1);
  f->RefreshList(f->lbItems, nullptr, 0);
  EXPECT_FALSE(f->CategoryDeletable());
  Designer.Locked = nullptr;
  Answer(VK_RETURN);
  f->CategoriesDeleteClick();
  EXPECT_EQ(BoxText, "Are you sure you want to delete the 'Edit' category?");
  EXPECT_EQ(Manager->Categories()->Count(), 1);
  EXPECT_EQ(f->lbCategories->Count(), 1);
  EXPECT_EQ(f->lbCategories->ItemIndex(), 0);
}

TEST_F(CustomizingDesignTest, AllCommandsLeaveOutItemsWithoutCategoryAndGroupsGetDesignerNames) {
  AddButton("Open", 0);
  // An item joins without category only before it has a manager.
  auto* loose = new TdxBarButton(Form);
  loose->SetCategory(-1);
  loose->SetParentComponent(Manager);
  ASSERT_EQ(loose->Category(), -1);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f->LAllCommands, nullptr);
  ASSERT_EQ(f->LAllCommands->Count(), 1);
  EXPECT_EQ(f->LAllCommands->Items()->Objects(0), Manager->GetItemByName("Open"));
  EXPECT_GT(f->CommandColumns()[0], 0);
  // A longer caption widens its column at once.
  const Integer caption = f->CommandColumns()[1];
  Manager->GetItemByName("Open")->SetCaption("Open a file from the disk");
  EXPECT_GT(f->CommandColumns()[1], caption);
  f->aAddGroup->Execute();
  ASSERT_EQ(Manager->GetGroupCount(), 1);
  TdxBarGroup* g = Manager->GetGroup(0);
  EXPECT_EQ(g->Name(), "dxBarGroup1");
  EXPECT_EQ(Designer.Selection, std::vector<TPersistent*>{g});
  ASSERT_EQ(f->lbGroups->Count(), 1);
  EXPECT_EQ(f->lbGroups->Items()->Strings(0), "dxBarGroup1");
}

// A frame placed inline on a designed form gets no new commands nor groups: they belong to the frame's
// own design.
TEST_F(CustomizingDesignTest, NothingIsAddedToAFrameInlineOnADesignedForm) {
  auto* frame = new TPlacedFrame(Form);
  frame->SetParent(Form);
  delete Manager;
  auto* m = new TDesignedManager(frame);
  m->SetDesigner(&Designer);
  m->SetDesigning(true, false);
  Manager = m;
  AddButton("Open", 0);
  m->AddGroup()->SetName("Files");
  for (bool placedInline : {false, true}) {
    SCOPED_TRACE(placedInline);
    frame->SetInline(placedInline);
    TdxBarCustomizingForm* f = Open();
    ASSERT_NE(f, nullptr);
    f->PushListSelection(f->lbItems);
    f->PushListSelection(f->lbGroups);
    EXPECT_EQ(f->aAddItem->Enabled(), !placedInline);
    EXPECT_EQ(f->aAddGroup->Enabled(), !placedInline);
    Close();
  }
}

// The category list takes a command dragged onto one of its entries; over no entry nothing changes.
TEST_F(CustomizingDesignTest, ACommandDroppedOnAnotherCategoryMovesThere) {
  Manager->Categories()->Add("Edit");
  TdxBarButton* cut = AddButton("Cut", 0);
  TdxBarCustomizingForm* f = Open();
  f->PageControl->SetActivePage(f->tsItems);
  Pump();
  auto drag = [&](TPoint To) {
    TPoint from = f->lbItems->ClientToScreen(TPoint{40, f->lbItems->ItemRect(0).top + 10});
    FDisplay.MoveMouse(from.x, from.y);
    FDisplay.Press();
    FDisplay.MoveMouse(from.x - 10, from.y + 10);
    FDisplay.MoveMouse(To.x + 1, To.y);
    FDisplay.MoveMouse(To.x, To.y);
    FDisplay.Release();
    Pump();
  };
  TRect below = f->lbCategories->ClientRect();
  drag(f->lbCategories->ClientToScreen(TPoint{20, below.bottom - 5}));
  EXPECT_EQ(cut->Category(), 0);
  EXPECT_EQ(f->lbCategories->ItemIndex(), 0);
  drag(f->lbCategories->ClientToScreen(TPoint{20, f->lbCategories->ItemRect(1).top + 3}));
  EXPECT_EQ(cut->Category(), 1);
  EXPECT_FALSE(Manager->IsDragging());
}

}  // namespace

namespace {

class CustomizingAtRunTimeTest : public TCustomizingTest {};

// Only design mode has the "... modify" buttons, their menus and the dialog's own manager.
TEST_F(CustomizingAtRunTimeTest, TheDialogHasNoModifyButtonsNorMenus) {
  Manager->Categories()->Add("Edit");
  AddButton("Open", 0);
  TdxBarCustomizingForm* f = Open();
  EXPECT_EQ(f->CategoriesPopupButton, nullptr);
  EXPECT_EQ(f->CommandsPopupButton, nullptr);
  EXPECT_EQ(f->BarManager1, nullptr);
  EXPECT_EQ(f->CategoriesPopupMenu, nullptr);
  f->PageControl->SetActivePage(f->tsItems);
  Pump();
  // A right press on a category and a double click on a command open nothing.
  TPoint cat = f->lbCategories->ClientToScreen(TPoint{20, f->lbCategories->ItemRect(1).top + 3});
  FDisplay.Click(cat.x, cat.y, VK_RBUTTON);
  Pump();
  EXPECT_EQ(f->lbCategories->ItemIndex(), 1);
  EXPECT_EQ(CurrentCustomizingForm(), f);
}

TEST_F(CustomizingDesignTest, TheModifyButtonsStandRightOfTheirLabelsWithTheirMenus) {
  TdxBarCustomizingForm* f = OpenOnCommands();
  ASSERT_NE(f->BarManager1, nullptr);
  EXPECT_EQ(f->BarManager1->Owner(), f);
  EXPECT_EQ(f->BarManager1->Font()->Name(), Manager->Font()->Name());
  struct TCase {
    TCheckableButton* Button;
    TLabel* Label;
    TdxBarCustomPopupMenu* Menu;
    std::vector<String> Entries;
  } cases[] = {
      {f->CategoriesPopupButton, f->LabelCategories, f->CategoriesPopupMenu,
       {"Add...", "Insert...", "Rename...", "| Visible", "Items Visible:", "| Delete"}},
      {f->CommandsPopupButton, f->LabelCommands, f->CommandsPopupMenu,
       {"Add...", "Delete", "Clear", "| Move Up", "Move Down", "| SubMenu Editor..."}},
  };
  for (const TCase& c : cases) {
    ASSERT_NE(c.Button, nullptr);
    EXPECT_EQ(c.Button->Caption(), "... modify");
    EXPECT_EQ(c.Button->Parent(), f->tsItems);
    EXPECT_EQ(c.Button->Left(), c.Label->Left() + c.Label->Width() + 5);
    EXPECT_EQ(c.Button->PopupMenu(), c.Menu);
    EXPECT_EQ(c.Menu->BarManager(), f->BarManager1);
    EXPECT_EQ(Entries(c.Menu), c.Entries);
  }
  EXPECT_EQ(f->CategoriesInsert->ShortCut(), VK_INSERT);
  EXPECT_EQ(f->CommandsMoveDown->ShortCut(), scCtrl | VK_DOWN);
  EXPECT_EQ(f->CategoriesItemsVisible->Items()->CommaText(), "Never,InCustomizing,Always");
  // The dialog's manager follows the customized one's look.
  Manager->SetStyle(bmsFlat);
  EXPECT_EQ(f->BarManager1->Style(), bmsFlat);
}

// The categories menu shows the current category's state; its entries change that category.
TEST_F(CustomizingDesignTest, TheCategoriesMenuShowsAndChangesTheCurrentCategory) {
  Manager->Categories()->Add("Edit");
  Manager->SetCategoryVisible(1, false);
  Manager->SetCategoryItemsVisible(1, ivInCustomizing);
  TdxBarCustomizingForm* f = OpenOnCommands();
  struct TCase {
    Integer Current;
    Integer Categories;
    bool Enabled, Down, Deletable;
    Integer ItemsVisible;
  } cases[] = {
      {-1, 2, false, false, false, -1},
      {0, 2, true, true, true, ivAlways},
      {1, 2, true, false, true, ivInCustomizing},
      {0, 1, true, true, false, ivAlways},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Current * 10 + c.Categories);
    if (Manager->Categories()->Count() != c.Categories) {
      Manager->Categories()->Delete(1);
      f->RefreshList(f->lbCategories, nullptr, 0);
    }
    f->lbCategories->SetItemIndex(c.Current);
    f->CategoriesPopupMenuPopup();
    for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{f->CategoriesInsert, f->CategoriesRename,
                                                            f->CategoriesVisible, f->CategoriesItemsVisible})
      EXPECT_EQ(i->Enabled(), c.Enabled) << i->Name();
    EXPECT_TRUE(f->CategoriesAdd->Enabled());
    EXPECT_EQ(f->CategoriesVisible->Down(), c.Down);
    EXPECT_EQ(f->CategoriesItemsVisible->ItemIndex(), c.ItemsVisible);
    EXPECT_EQ(f->CategoriesDelete->Enabled(), c.Deletable);
  }
  // Showing the value changed nothing; choosing one does.
  Manager->Categories()->Add("Edit");
  Manager->SetCategoryVisible(1, false);
  f->RefreshList(f->lbCategories, nullptr, 0);
  f->lbCategories->SetItemIndex(1);
  f->CategoriesPopupMenuPopup();
  EXPECT_EQ(Manager->GetCategoryItemsVisible(1), ivAlways);
  f->CategoriesItemsVisible->SetItemIndex(ivNever);
  EXPECT_EQ(Manager->GetCategoryItemsVisible(1), ivNever);
  f->CategoriesVisible->Click();
  EXPECT_TRUE(Manager->IsCategoryVisible(1));
  f->CategoriesVisible->Click();
  EXPECT_FALSE(Manager->IsCategoryVisible(1));
  EXPECT_TRUE(Manager->IsCategoryVisible(0));
}

TEST_F(CustomizingDesignTest, TheCommandsMenuFollowsTheCommandActions) {
  for (const char* n : {"A", "B", "C"}) AddButton(n, 0);
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetName("Sub");
  TdxBarCustomizingForm* f = OpenOnCommands();
  std::pair<TdxBarButton*, TAction*> pairs[] = {{f->CommandsAdd, f->aAddItem},         {f->CommandsDelete, f->aDeleteItem},
                                                {f->CommandsClear, f->aClearItemList}, {f->CommandsMoveUp, f->aMoveUpItem},
                                                {f->CommandsMoveDown, f->aMoveDownItem},
                                                {f->CommandsSubMenuEditor, f->aSubMenuEditor}};
  for (std::initializer_list<Integer> sel : {std::initializer_list<Integer>{0}, {3}, {2, 3}}) {
    Select(f->lbItems, sel);
    f->PushListSelection(f->lbItems);
    f->CommandsPopupMenuPopup();
    for (auto [button, action] : pairs) EXPECT_EQ(button->Enabled(), action->Enabled()) << button->Name();
  }
  EXPECT_FALSE(f->CommandsMoveDown->Enabled());
  EXPECT_TRUE(f->CommandsMoveUp->Enabled());
  f->CommandsMoveUp->Click();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"A", "C", "Sub", "B"}));
  Select(f->lbItems, {0});
  f->PushListSelection(f->lbItems);
  f->CommandsDelete->Click();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"C", "Sub", "B"}));
  // The entries' shortcuts are the list's own keys: the dialog's manager leaves them to the list.
  f->lbItems->SetFocus();
  Select(f->lbItems, {2});
  f->PushListSelection(f->lbItems);
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(ItemNames(f), (std::vector<String>{"C", "Sub"}));
}

// A press on a modify button drops its menu at the button's bottom-left; a press on the button while
// the menu shows closes it without opening it again; the next press opens it.
TEST_F(CustomizingDesignTest, AModifyButtonDropsItsMenuAndASecondPressOnlyClosesIt) {
  Manager->Categories()->Add("Edit");
  TdxBarCustomizingForm* f = OpenOnCommands();
  f->lbCategories->SetItemIndex(1);
  TCheckableButton* b = f->CategoriesPopupButton;
  TdxBarCustomPopupMenu* m = f->CategoriesPopupMenu;
  const TPoint at = b->ClientToScreen(TPoint{0, b->Height()});
  const TPoint centre = Centre(b);
  bool shown = false, down = false;
  TRect menu{};
  AtNextModal([&] {
    shown = m->IsShown();
    down = b->Down();
    if (shown) menu = ScreenRectOf(m->SubMenuControl());
    QueueClick(centre);
    CloseIfShownAfterwards(m);
  });
  AdvanceClock(1000);
  FDisplay.Click(centre.x, centre.y);
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(down);
  EXPECT_EQ(menu.left, at.x);
  EXPECT_EQ(menu.top, at.y);
  EXPECT_FALSE(ShownAfterwards) << "the second press closed the menu and did not open it again";
  EXPECT_FALSE(m->IsShown());
  EXPECT_FALSE(b->Down());
  // The next press opens it again; its Visible entry hides the current category.
  AdvanceClock(1000);
  AtNextModal([&] {
    shown = m->IsShown();
    if (shown) QueueClick(EntryCentre(m, 3));
    CloseIfShownAfterwards(m);
  });
  FDisplay.Click(centre.x, centre.y);
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(ShownAfterwards) << "a click on an entry closes the menu";
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(Manager->IsCategoryVisible(1));
  EXPECT_TRUE(Manager->IsCategoryVisible(0));
}

// Up the button shows its caption alone; under the mouse of the active dialog a raised edge; down a
// sunken one with the caption one pixel lower and to the right.
TEST_F(CustomizingDesignTest, AModifyButtonPaintsItsStates) {
  TdxBarCustomizingForm* f = OpenOnCommands();
  TCheckableButton* b = f->CommandsPopupButton;
  const COLORREF face = ScreenAt(f->tsItems, 2, 2);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const Integer r = b->Width() - 1, btm = b->Height() - 1;
  struct TCorners {
    COLORREF TopLeft, BottomRight;
  };
  auto corners = [&] { return TCorners{ScreenAt(b, 0, 0), ScreenAt(b, r, btm)}; };
  // The leftmost text column, as the caption sits.
  auto firstInk = [&] {
    for (Integer x = 1; x < r; ++x)
      for (Integer y = 1; y < btm; ++y)
        if (ScreenAt(b, x, y) == ColorToRGB(clBtnText)) return x;
    return -1;
  };
  FDisplay.MoveMouse(600, 600);
  Pump();
  TCorners up = corners();
  EXPECT_EQ(up.TopLeft, face);
  EXPECT_EQ(up.BottomRight, face);
  Integer upInk = firstInk();
  ASSERT_GT(upInk, 0);
  MoveTo(b, 5, 5);
  ASSERT_TRUE(f->Active());
  TCorners hot = corners();
  EXPECT_EQ(hot.TopLeft, light);
  EXPECT_EQ(hot.BottomRight, shadow);
  SaveScreen(ScreenRectOf(f), "customize-design-modify-hot");
  TCorners pressed{};
  Integer downInk = -1;
  AtNextModal([&] {
    if (!f->CommandsPopupMenu->IsShown()) return;
    UpdateWindow(f->tsItems->Handle());
    pressed = corners();
    downInk = firstInk();
    TRect menu = ScreenRectOf(f->CommandsPopupMenu->SubMenuControl());
    TRect form = ScreenRectOf(f);
    SaveScreen(TRect{form.left, form.top, std::max(form.right, menu.right), std::max(form.bottom, menu.bottom)},
               "customize-design-commands-menu");
    FDisplay.Key(VK_ESCAPE);
    CloseIfShownAfterwards(f->CommandsPopupMenu);
  });
  AdvanceClock(1000);
  ClickAt(b, 5, 5);
  EXPECT_EQ(pressed.TopLeft, shadow);
  EXPECT_EQ(pressed.BottomRight, light);
  EXPECT_EQ(downInk, upInk + 1);
  EXPECT_FALSE(b->Down());
  // Escape closed the menu away from the button: the next press opens it again.
  bool reopened = false;
  AtNextModal([&] {
    reopened = f->CommandsPopupMenu->IsShown();
    if (reopened) FDisplay.Key(VK_ESCAPE);
  });
  AdvanceClock(1000);
  ClickAt(b, 5, 5);
  EXPECT_TRUE(reopened);
}

// A right press on a category and a right release on a command open their menus at the mouse; a
// double click on a command opens its default handler.
TEST_F(CustomizingDesignTest, TheListsOpenTheirMenusAtTheMouseAndTheDesignersHandler) {
  Manager->Categories()->Add("Edit");
  TdxBarButton* cut = AddButton("Cut", 1);
  AddButton("Copy", 1);
  TdxBarCustomizingForm* f = OpenOnCommands();
  struct TCase {
    TListBox* List;
    TdxBarCustomPopupMenu* Menu;
    const char* Picture;
  } cases[] = {{f->lbCategories, f->CategoriesPopupMenu, "customize-design-categories-menu"},
               {f->lbItems, f->CommandsPopupMenu, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.List->Name());
    TPoint p = c.List->ClientToScreen(TPoint{30, c.List->ItemRect(1).top + 5});
    TPoint seen{-1, -1};
    AtNextModal([&] {
      if (!c.Menu->IsShown()) return;
      TRect r = ScreenRectOf(c.Menu->SubMenuControl());
      seen = TPoint{r.left, r.top};
      if (c.Picture) {
        TRect form = ScreenRectOf(f);
        SaveScreen(TRect{form.left, form.top, std::max(form.right, r.right), std::max(form.bottom, r.bottom)},
                   c.Picture);
      }
      FDisplay.Key(VK_ESCAPE);
    });
    AdvanceClock(1000);
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    Pump();
    EXPECT_EQ(seen.x, p.x);
    EXPECT_EQ(seen.y, p.y);
    EXPECT_FALSE(c.Menu->IsShown());
    EXPECT_EQ(c.List->ItemIndex(), 1);
  }
  EXPECT_EQ(f->SelectedObjects(f->lbItems), std::vector<TObject*>{Manager->GetItemByName("Copy")});
  AdvanceClock(1000);
  TPoint first = f->lbItems->ClientToScreen(TPoint{30, f->lbItems->ItemRect(0).top + 5});
  FDisplay.Click(first.x, first.y);
  FDisplay.Click(first.x, first.y);
  Pump();
  EXPECT_EQ(Designer.Opened, std::vector<TPersistent*>{cut});
}

}  // namespace

namespace {

// The all-commands page draws its columns with lines that run on below the last command; the groups
// page lists the groups in bold and, for the chosen group, its members.
TEST_F(CustomizingDesignTest, TheDesignPagesAsTheUserSeesThem) {
  Manager->Categories()->Add("Edit");
  TdxBarButton* open = AddButton("Open", 0);
  open->SetShortCut(scCtrl | 'O');
  AddButton("Cut", 1)->SetShortCut(scCtrl | 'X');
  AddButton("Paste", 1);
  TdxBarGroup* files = Manager->AddGroup();
  files->SetName("Files");
  files->Add(open);
  Manager->AddGroup()->SetName("Clipboard");
  TdxBarCustomizingForm* f = Open();
  f->PageControl->SetActivePage(f->tsCommands);
  Pump();
  TListBox* l = f->LAllCommands;
  ASSERT_EQ(l->Count(), 3);
  const Integer* cols = f->CommandColumns();
  const Integer below = l->ItemRect(2).bottom + 20;
  ASSERT_LT(below, l->ClientHeight());
  const COLORREF ink = ColorToRGB(clWindowText);
  EXPECT_EQ(ScreenAt(l, cols[0] + 10, below), ink);
  EXPECT_EQ(ScreenAt(l, cols[0] + cols[1] + 20, below), ink);
  EXPECT_NE(ScreenAt(l, cols[0] + 5, below), ink);
  RECT r{};
  GetWindowRect(f->Handle(), &r);
  SaveScreen(TRect{r.left, r.top, r.right, r.bottom}, "customize-design-allcommands");
  f->PageControl->SetActivePage(f->tsGroups);
  f->lbGroups->SetSelected(0, true);
  f->PushListSelection(f->lbGroups);
  Pump();
  ASSERT_EQ(f->lbGroupItems->Count(), 1);
  EXPECT_EQ(f->lbGroupItems->Items()->Strings(0), "Open");
  SaveScreen(TRect{r.left, r.top, r.right, r.bottom}, "customize-design-groups");
}

}  // namespace

namespace {

// The groups page's tool buttons show drawn pictures rather than their actions' captions, keep their
// own hints while their actions change, and run their actions when clicked.
TEST_F(CustomizingDesignTest, TheGroupToolButtonsShowPicturesAndRunTheirActions) {
  TdxBarCustomizingForm* f = Open();
  f->PageControl->SetActivePage(f->tsGroups);
  Pump();
  struct TCase {
    TGraphicControl* Button;
    TAction* Action;
    const char* Hint;
  } cases[] = {{f->btnAddGroup, f->aAddGroup, "Add Group (Ins)"},
               {f->btnDeleteGroup, f->aDeleteGroup, "Delete Group (Del)"},
               {f->btnMoveUpGroup, f->aMoveUpGroup, "Move Up Group"},
               {f->btnMoveDownGroup, f->aMoveDownGroup, "Move Down Group"},
               {f->btnAddGroupItem, f->aAddGroupItem, "Add Item... (Ins)"},
               {f->btnDeleteGroupItem, f->aDeleteGroupItem, "Delete Item (Del)"},
               {f->btnMoveUpGroupItem, f->aMoveUpGroupItem, "Move Up Item"},
               {f->btnMoveDownGroupItem, f->aMoveDownGroupItem, "Move Down Item"}};
  auto count = [&](TControl* C, COLORREF Color) {
    int n = 0;
    for (int y = 0; y < C->Height(); ++y)
      for (int x = 0; x < C->Width(); ++x) n += ScreenAt(C, x, y) == Color;
    return n;
  };
  const COLORREF green = RGB(0, 128, 0), red = RGB(192, 0, 0), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(ScreenAt(f->btnAddGroup, 11, 11), green);
  ASSERT_FALSE(f->aDeleteGroup->Enabled());
  EXPECT_EQ(count(f->btnDeleteGroup, red), 0);
  EXPECT_GT(count(f->btnDeleteGroup, shadow), 10) << "a disabled picture is drawn in the shadow colour";
  AdvanceClock(1000);
  ClickAt(f->btnAddGroup, 11, 11);
  ASSERT_EQ(Manager->GetGroupCount(), 1);
  f->lbGroups->SetSelected(0, true);
  f->PushListSelection(f->lbGroups);
  Pump();
  ASSERT_TRUE(f->aDeleteGroup->Enabled());
  EXPECT_GT(count(f->btnDeleteGroup, red), 10);
  // The only group can move nowhere: its arrows stay disabled.
  EXPECT_EQ(count(f->btnMoveUpGroup, ColorToRGB(clBtnText)), 0);
  EXPECT_GT(count(f->btnMoveUpGroup, shadow), 10);
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Button->Action(), c.Action) << c.Hint;
    EXPECT_EQ(c.Button->Hint(), c.Hint);
  }
  RECT r{};
  GetWindowRect(f->Handle(), &r);
  SaveScreen(TRect{r.left, r.top, r.right, r.bottom}, "customize-design-groups-tools");
}

}  // namespace

namespace {

// A category dragged in its list moves in the manager's categories while the mouse moves, its
// commands going with it; once the button is up, moving the mouse moves nothing.
TEST_F(CustomizingDesignTest, ADraggedCategoryMovesWhileTheMouseMoves) {
  Manager->Categories()->Add("Edit");
  Manager->Categories()->Add("View");
  TdxBarButton* cut = AddButton("Cut", 1);
  TdxBarCustomizingForm* f = OpenOnCommands();
  TListBox* l = f->lbCategories;
  auto at = [&](Integer Index) { return l->ClientToScreen(TPoint{20, l->ItemRect(Index).top + 4}); };
  auto names = [&] {
    std::vector<String> r;
    for (Integer i = 0; i < Manager->Categories()->Count(); ++i) r.push_back(Manager->Categories()->Strings(i));
    return r;
  };
  TPoint from = at(0), over = at(2);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(over.x, over.y);
  Pump();
  EXPECT_EQ(names(), (std::vector<String>{"Edit", "View", "Default"})) << "moved before the release";
  EXPECT_EQ(l->Items()->Strings(2), "Default");
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(cut->Category(), 0) << "the command stays in Edit";
  FDisplay.Release();
  Pump();
  TPoint top = at(0);
  FDisplay.MoveMouse(top.x, top.y);
  Pump();
  EXPECT_EQ(names(), (std::vector<String>{"Edit", "View", "Default"}));
}

}  // namespace
