// The design controller: command items of customizing menus, the selection rules and deleting
// the selection, at run time and with a recording designer standing in for the form designer.
#include "controls/bars/BarsTestUtil.h"
#include "StdCtl.h"
#include "dxBarDesignController.h"
#include "dxBarItem.h"
#include "dxBarStrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The form designer's selection as a list, with every change recorded.
class TRecordingDesigner : public IdxBarDesigner {
public:
  bool AllowsDeletion(TPersistent* AObject) override {
    return std::find(Kept.begin(), Kept.end(), AObject) == Kept.end();
  }
  void CollectSelection(std::vector<TPersistent*>& AList) override { AList = Selection; }
  Integer SelectionStateOf(TPersistent* AObject) override {
    return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end() ? 1 : 0;
  }
  void ChangeSelection(TPersistent* AObject, Integer Operation) override {
    Changes.emplace_back(AObject, Operation);
    auto it = std::find(Selection.begin(), Selection.end(), AObject);
    if (Operation == 2) Selection = {AObject};
    if (Operation == 0 && it == Selection.end()) Selection.push_back(AObject);
    if (Operation == 1 && it != Selection.end()) Selection.erase(it);
  }
  std::vector<TPersistent*> Selection;
  std::vector<std::pair<TPersistent*, Integer>> Changes;
  void OpenDefaultHandler(TPersistent* AItem) override { Opened.push_back(AItem); }
  String MakeUniqueName(const String& ABase) override { return ABase + "1"; }
  // Objects the designer does not let go.
  std::vector<TPersistent*> Kept, Opened;
};

// A manager that can be put in design mode, as the form designer would.
class TDesignedManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  using TComponent::SetDesigning;
};

// Answers the next message box with a key once it shows, and keeps its text.
struct TBoxAnswer {
  static inline THeadlessDisplay* Display = nullptr;
  static inline UINT Key = 0;
  static inline String Text;
  static void Arm(THeadlessDisplay& ADisplay, UINT AKey) {
    Display = &ADisplay;
    Key = AKey;
    Text = "(no box)";
    SetTimer(nullptr, 0, 10, &Fire);
    AdvanceClock(20);
  }
  static void Fire(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    Text = MessageBoxText(FindWindow("StdCtl.MessageBox", nullptr));
    Display->Key(Key);
  }
};

class BarDesignControllerTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 500, 300);
    Manager = new TDesignedManager(Form);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    for (const char* name : {"Cut", "Copy", "Paste"}) Bar->ItemLinks()->AddItemLink(Add(name));
    Bar->SetVisible(true);
    Form->Show();
    Pump();
    Controller = GetBarDesignController();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBarButton* Add(const char* Name) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Name);
    return b;
  }
  TdxBarItemLink* Link(Integer I) const { return Bar->ItemLinks()->GetLink(I); }
  void Designing(TRecordingDesigner& D) {
    Manager->SetDesigner(&D);
    Manager->SetDesigning(true, false);
  }

  TForm* Form = nullptr;
  TDesignedManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarDesignController* Controller = nullptr;
};

// Command items run their handler with their tag, never show among the manager's items, and go
// with their links when the internal items are cleared.
TEST_F(BarDesignControllerTest, CommandItemsAreInternalAndFreedTogether) {
  ASSERT_TRUE(Controller);
  TdxBarItemLinks links(Manager);
  Integer items = Manager->GetItemCount();
  std::vector<Integer> clicked;
  TNotifyEvent click = [&](TObject* S) { clicked.push_back(static_cast<TComponent*>(S)->Tag()); };
  TdxBarItemLink* reset = Controller->AddCommandLink(&links, TdxBarButton::StaticClass(), false, 7, click, "&Reset");
  TdxBarItemLink* del = Controller->AddCommandLink(&links, TdxBarButton::StaticClass(), true, 8, click, "&Delete");
  ASSERT_TRUE(reset && del);
  EXPECT_EQ(Manager->GetItemCount(), items);
  EXPECT_EQ(reset->Item()->Caption(), "&Reset");
  EXPECT_FALSE(reset->BeginGroup());
  EXPECT_TRUE(del->BeginGroup());
  del->Item()->DirectClick();
  EXPECT_EQ(clicked, std::vector<Integer>{8});
  EXPECT_EQ(Controller->InternalItemCount(), 2);
  Controller->ClearInternalItems();
  EXPECT_EQ(Controller->InternalItemCount(), 0);
  EXPECT_EQ(links.Count(), 0);
  // "&Customize..." only where the manager may be customized, and off while it is.
  TdxBarItemLink* customize = Controller->AddCustomizeCommand(&links, TdxBarButton::StaticClass(), true);
  ASSERT_TRUE(customize);
  EXPECT_EQ(customize->Item()->Caption(), "&Customize...");
  EXPECT_TRUE(customize->Item()->Enabled());
  Controller->FreeLinkItems(&links);
  EXPECT_EQ(links.Count(), 0);
  Manager->SetCanCustomize(false);
  EXPECT_EQ(Controller->AddCustomizeCommand(&links, TdxBarButton::StaticClass(), true), nullptr);
}

// Whether a bar or an item may be deleted is the designer's to say, whatever kind of object asks.
TEST_F(BarDesignControllerTest, TheDesignerDecidesWhetherBarsAndItemsMayGo) {
  TRecordingDesigner designer;
  Designing(designer);
  TdxBarItem* cut = Link(0)->Item();
  struct TCase {
    const char* Name;
    TPersistent* Object;
    IdxBarSelectableItem* Selectable;
  } cases[] = {{"bar", Bar, Bar}, {"item", cut, cut}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    designer.Kept = {};
    EXPECT_TRUE(c.Selectable->MayDelete(1));
    designer.Kept = {c.Object};
    EXPECT_FALSE(c.Selectable->MayDelete(1));
  }
}

// Each designer call of the manager reaches the installed designer; without one the manager gives
// its own answers: deletion allowed, nothing selected, no name.
TEST_F(BarDesignControllerTest, TheManagerPassesDesignerCallsOn) {
  TdxBarItem* cut = Link(0)->Item();
  TRecordingDesigner designer;
  auto yes = [](bool Value) { return String(Value ? "yes" : "no"); };
  struct TCase {
    const char* Name;
    std::function<String()> Call;
    String WithDesigner, Without;
  } cases[] = {
      {"deletion", [&] { return yes(Manager->AllowsComponentDeletion(Bar)); }, "no", "yes"},
      {"collect", [&] {
         std::vector<TPersistent*> list;
         Manager->CollectDesignSelection(list);
         return std::to_string(list.size());
       }, "1", "0"},
      {"state", [&] { return std::to_string(Manager->DesignSelectionStateOf(Bar)); }, "1", "0"},
      {"holds", [&] { return yes(Manager->HoldsComponentInSelection(Bar)); }, "yes", "no"},
      {"change", [&] {
         Manager->ChangeDesignSelection(cut, 2);
         return yes(designer.Selection == std::vector<TPersistent*>{cut});
       }, "yes", "no"},
      {"replace", [&] {
         Manager->ReplaceDesignSelection({cut});
         return yes(designer.Selection == std::vector<TPersistent*>{cut});
       }, "yes", "no"},
      {"open", [&] {
         Manager->OpenDefaultEventHandler(cut);
         return std::to_string(designer.Opened.size());
       }, "1", "0"},
      {"name", [&] { return Manager->UniqueComponentName("dxBarGroup"); }, "dxBarGroup1", ""},
  };
  for (bool installed : {true, false}) {
    Manager->SetDesigner(installed ? &designer : nullptr);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (installed ? " with a designer" : " without"));
      designer.Selection = {Bar};
      designer.Kept = {Bar};
      designer.Opened.clear();
      EXPECT_EQ(c.Call(), installed ? c.WithDesigner : c.Without);
    }
  }
  Manager->SetDesigner(nullptr);
}

// Selecting adds or replaces the last selected object; removing never makes an object the last
// selected one, and forgets it when it is no longer selected. A freed object is forgotten.
TEST_F(BarDesignControllerTest, OnlyAddingOrReplacingRemembersTheLastSelected) {
  TRecordingDesigner designer;
  Designing(designer);
  ASSERT_TRUE(Application->Active());
  struct TCase {
    Integer Operation;
    bool Remembered;
  } cases[] = {{1, false}, {0, true}, {2, true}, {5, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Operation);
    Controller->RememberLastSelected(nullptr);
    Controller->SelectSelectableItem(Link(1), c.Operation);
    EXPECT_EQ(Controller->IsLastSelectedObject(Link(1)), c.Remembered);
  }
  // Selected and then removed from the selection: forgotten.
  Controller->SelectSelectableItem(Link(1), 2);
  ASSERT_TRUE(Controller->IsLastSelectedObject(Link(1)));
  Controller->SelectSelectableItem(Link(1), 1);
  EXPECT_EQ(Controller->LastSelected(), nullptr);
  // The link itself selects its item, removing also the link.
  EXPECT_EQ(designer.Changes.back().first, Link(1)->Item());
  Controller->SelectSelectableItem(Link(2), 2);
  EXPECT_EQ(Controller->FindCustomizingManager(), Manager);
  delete Link(2);
  EXPECT_EQ(Controller->LastSelected(), nullptr);
  Manager->SetDesigner(nullptr);
}

// Leaving the program forgets the last selected object, however the designer still selects it;
// coming back selects nothing again by itself.
TEST_F(BarDesignControllerTest, LeavingTheProgramForgetsTheLastSelected) {
  TRecordingDesigner designer;
  Designing(designer);
  Controller->SelectSelectableItem(Link(1), 2);
  ASSERT_TRUE(Controller->IsLastSelectedObject(Link(1)));
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(Controller->LastSelected(), nullptr);
  EXPECT_EQ(designer.Selection, std::vector<TPersistent*>{Link(1)->Item()});
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(Controller->LastSelected(), nullptr);
  // back in the program the selection is remembered again
  Controller->SelectSelectableItem(Link(2), 2);
  EXPECT_TRUE(Controller->IsLastSelectedObject(Link(2)));
  Manager->SetDesigner(nullptr);
}

// At run time the manager's chosen link is deleted; in design mode the selection is, and what
// follows takes the selection: the next link, and after the last link of a bar the bar itself.
TEST_F(BarDesignControllerTest, DeletingMovesTheSelectionOn) {
  Manager->SwitchCustomizing(true);
  Manager->SetDesignSelectedLink(Link(0));
  Controller->SelectSelectableItem(Link(0), 2);
  EXPECT_TRUE(Controller->ShouldSelectOnClick(Link(0)));
  EXPECT_FALSE(Controller->ShouldSelectOnClick(Link(1)));
  EXPECT_TRUE(Controller->DeleteSelectedObjects(0, false));
  EXPECT_EQ(Bar->ItemLinks()->Count(), 2);
  Manager->SwitchCustomizing(false);

  TRecordingDesigner designer;
  Designing(designer);
  designer.Selection = {Link(0)};
  EXPECT_TRUE(Controller->CanDeleteSelection());
  EXPECT_TRUE(Controller->DeleteSelectedObjects(0, false));
  ASSERT_EQ(Bar->ItemLinks()->Count(), 1);
  EXPECT_EQ(designer.Selection, std::vector<TPersistent*>{Link(0)->Item()});
  designer.Selection = {Link(0)};
  EXPECT_TRUE(Controller->DeleteSelectedObjects(0, false));
  EXPECT_EQ(Bar->ItemLinks()->Count(), 0);
  EXPECT_EQ(designer.Selection, std::vector<TPersistent*>{Bar});
  EXPECT_TRUE(Manager->Modified());
  Manager->SetDesigner(nullptr);
}

// Deleting the links of a selected item that has several asks first, in design mode only when
// links (not items) go; No keeps them, Yes takes every link of the item and keeps the item.
TEST_F(BarDesignControllerTest, LinksOfAnItemWithSeveralLinksNeedAYes) {
  TdxBar* other = Manager->Bars()->Add();
  other->ItemLinks()->AddItemLink(Link(1)->Item());
  TRecordingDesigner designer;
  Designing(designer);
  TdxBarItem* copy = Link(1)->Item();
  struct TCase {
    UINT Key;
    Integer Links, OtherLinks;
  } cases[] = {{'N', 3, 1}, {'Y', 2, 0}};
  for (const TCase& c : cases) {
    designer.Selection = {copy};
    TBoxAnswer::Arm(FDisplay, c.Key);
    EXPECT_TRUE(Controller->DeleteSelectedObjects(0, false));
    EXPECT_EQ(TBoxAnswer::Text, ResolveResString(dxSBAR_DELETEITEMWITHLINKS));
    EXPECT_EQ(Bar->ItemLinks()->Count(), c.Links);
    EXPECT_EQ(other->ItemLinks()->Count(), c.OtherLinks);
  }
  EXPECT_EQ(Manager->GetItemByName("Copy"), copy);
  // Deleting the item itself asks nothing.
  designer.Selection = {copy};
  TBoxAnswer::Arm(FDisplay, VK_ESCAPE);
  EXPECT_TRUE(Controller->DeleteSelectedObjects(1, false));
  EXPECT_EQ(TBoxAnswer::Text, "(no box)");
  EXPECT_EQ(Manager->GetItemByName("Copy"), nullptr);
  designer.Selection.clear();  // as a designer drops what was freed
  AdvanceClock(20);
  Pump();
  Manager->SetDesigner(nullptr);
}

// A toolbar added by the manager becomes the only selected object.
TEST_F(BarDesignControllerTest, AddedToolbarIsSelected) {
  TRecordingDesigner designer;
  Manager->SetDesigner(&designer);
  designer.Selection = {Link(0)};
  TdxBar* added = Manager->AddToolbar();
  EXPECT_EQ(designer.Selection, std::vector<TPersistent*>{added});
  EXPECT_TRUE(Controller->IsLastSelectedObject(added));
  Manager->SetDesigner(nullptr);
}

}  // namespace
