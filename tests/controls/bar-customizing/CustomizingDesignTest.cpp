// The customizing dialog of a manager in design mode, with a designer standing in for the form
// designer: moving selected commands as one block, clearing and deleting categories, the
// all-commands list and new groups.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ActnList.h"
#include "StdCtrls.h"

#include <algorithm>

namespace {

// The form designer's selection as a list; names made unique by a number.
class TListDesigner : public IdxBarDesigner {
public:
  bool AllowsComponentDeletion(TPersistent* AObject) override { return AObject != Locked; }
  void CollectDesignSelection(std::vector<TPersistent*>& AList) override { AList = Selection; }
  Integer DesignSelectionStateOf(TPersistent* AObject) override {
    return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end() ? 1 : 0;
  }
  void ChangeDesignSelection(TPersistent* AObject, Integer Operation) override {
    auto it = std::find(Selection.begin(), Selection.end(), AObject);
    if (Operation == 2) Selection = {AObject};
    if (Operation == 0 && it == Selection.end()) Selection.push_back(AObject);
    if (Operation == 1 && it != Selection.end()) Selection.erase(it);
  }
  String MakeUniqueName(const String& ABase) override { return ABase + "1"; }
  std::vector<TPersistent*> Selection;
  TPersistent* Locked = nullptr;
};

class TDesignedManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  using TComponent::SetDesigning;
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
  f->aAddGroup->Execute();
  ASSERT_EQ(Manager->GetGroupCount(), 1);
  TdxBarGroup* g = Manager->GetGroup(0);
  EXPECT_EQ(g->Name(), "dxBarGroup1");
  EXPECT_EQ(Designer.Selection, std::vector<TPersistent*>{g});
  ASSERT_EQ(f->lbGroups->Count(), 1);
  EXPECT_EQ(f->lbGroups->Items()->Strings(0), "dxBarGroup1");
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
