// The customizing menus on the headless display: a link's menu while customizing, the toolbars
// popup of a right press outside customizing, and the quick customization popup of the mark.
#include "controls/bars/BarsTestUtil.h"
#include "StdCtl.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarDesignController.h"
#include "dxBarEditItems.h"
#include "dxBarPainters.h"
#include "dxBarExtItems.h"
#include "dxBarQuickControl.h"
#include "dxBarStrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class TMenuDesigner : public IdxBarDesigner {
public:
  bool AllowsDeletion(TPersistent*) override { return true; }
  void CollectSelection(std::vector<TPersistent*>& AList) override { AList = Selection; }
  Integer SelectionStateOf(TPersistent* AObject) override {
    return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end() ? 1 : 0;
  }
  void ChangeSelection(TPersistent*, Integer) override {}
  std::vector<TPersistent*> Selection;
};

// Puts a manager in design mode, as the form designer would.
struct TDesignSwitch : TdxBarManager {
  static void Set(TdxBarManager* M, bool Value) { (M->*&TDesignSwitch::SetDesigning)(Value, false); }
};

struct TMenuBoxAnswer {
  static inline THeadlessDisplay* Display = nullptr;
  static inline String Text;
  static void Arm(THeadlessDisplay& ADisplay) {
    Display = &ADisplay;
    Text = "(no box)";
    SetTimer(nullptr, 0, 10, &Fire);
    AdvanceClock(20);
  }
  static void Fire(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    Text = MessageBoxText(FindWindow("StdCtl.MessageBox", nullptr));
    Display->Key(VK_RETURN);
  }
};

// A group member that notes whether its manager was locked each time the group set it.
class TLockNotingMember : public TdxBarComponent {
public:
  explicit TLockNotingMember(TComponent* AOwner, TdxBarManager* AManager) : TdxBarComponent(AOwner) {
    FBarManager = AManager;
  }
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override { EnabledLocked.push_back(FBarManager->IsUpdateLocked()); }
  void SetVisible(TdxBarItemVisible) override { VisibleLocked.push_back(FBarManager->IsUpdateLocked()); }
  std::vector<bool> EnabledLocked, VisibleLocked;
};

class BarCustomizingMenusTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 600, 300);
    Manager = new TdxBarManager(Form);
    Bar = AddBar("Standard");
    for (const char* name : {"New", "Open", "Save", "Print"}) Bar->ItemLinks()->AddItemLink(Add(name));
    Form->Show();
    Pump();
    Controller = GetBarDesignController();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBar* AddBar(const char* Caption) {
    TdxBar* b = Manager->Bars()->Add();
    b->SetCaption(Caption);
    b->SetDockingStyle(dsTop);
    b->SetVisible(true);
    return b;
  }
  TdxBarButton* Add(const char* Name) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Name);
    return b;
  }
  void PressAt(TCustomdxBarControl* W, TdxBarItemLink* L, bool Right) {
    TRect r = L->ItemRect();
    TPoint p = W->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    FDisplay.MoveMouse(p.x, p.y);
    FDisplay.Click(p.x, p.y, Right ? VK_RBUTTON : VK_LBUTTON);
    Pump();
  }
  std::vector<String> Captions(TdxBarItemLinks* L) const {
    std::vector<String> r;
    for (Integer i = 0; L && i < L->Count(); ++i) r.push_back(L->GetLink(i)->Item()->Caption());
    return r;
  }
  TdxBarItemLinks* OpenLinks() const {
    TdxBarCustomPopupMenu* p = Controller->OpenPopup();
    return p && p->IsShown() ? p->ItemLinks() : nullptr;
  }
  // A command with the tag of a link-menu entry, as its click would pass it.
  void RunCommand(Integer Action, Integer Value) {
    TComponent sender(nullptr);
    sender.SetTag((Action << 16) | Value);
    Controller->ExecuteLinkMenuCommand(&sender);
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarDesignController* Controller = nullptr;
};

// At run time the link menu of a button offers reset, delete, the name and the group start, in
// this order (a small button its paint styles too, before the group start); the name edit renames
// the link, and an empty name is refused with its message.
TEST_F(BarCustomizingMenusTest, RunTimeLinkMenuOfAButton) {
  auto* large = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  large->SetCaption("Convert");
  Bar->ItemLinks()->AddItemLink(large);
  Manager->SwitchCustomizing(true);
  Pump();
  PressAt(Bar->GetBarControl(), Bar->ItemLinks()->GetLink(4), true);
  ASSERT_TRUE(OpenLinks());
  std::vector<String> want{"&Reset", "&Delete", "&Name:", "Begin a &Group"};
  EXPECT_EQ(Captions(OpenLinks()), want);
  // "&Delete" stands in the group of "&Reset"; the name starts the next.
  std::vector<bool> groups;
  for (Integer i = 1; i < OpenLinks()->Count(); ++i) groups.push_back(OpenLinks()->GetLink(i)->BeginGroup());
  EXPECT_EQ(groups, (std::vector<bool>{false, true, true}));
  TdxBarItemLink* open = Bar->ItemLinks()->GetLink(1);
  PressAt(Bar->GetBarControl(), open, true);
  ASSERT_TRUE(OpenLinks());
  std::vector<String> small{"&Reset", "&Delete", "&Name:", "Defa&ult style", "&Text Only (Always)",
                            "Text &Only (in Menus)", "Image &and Text", "Begin a &Group"};
  EXPECT_EQ(Captions(OpenLinks()), small);
  SaveScreen(TRect{0, 0, 560, 400}, "link-menu");
  EXPECT_EQ(Controller->CustomizingLink(), open);
  EXPECT_EQ(Manager->GetDesignSelectedLink(), open);
  auto* name = dynamic_cast<TdxBarEdit*>(OpenLinks()->GetLink(2)->Item());
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Text(), "Open");
  name->SetText("Open a clip");
  EXPECT_EQ(open->UserCaption(), "Open a clip");
  TMenuBoxAnswer::Arm(FDisplay);
  name->SetText("");
  EXPECT_EQ(TMenuBoxAnswer::Text, "A command name cannot be blank. Please enter a name.");
  EXPECT_EQ(open->UserCaption(), "Open a clip");
  // "Begin a &Group" toggles the group start; "&Delete" takes the link.
  RunCommand(dxBarAction::baBeginGroup, 0);
  EXPECT_TRUE(open->BeginGroup());
  RunCommand(dxBarAction::baDeleteLink, 0);
  EXPECT_EQ(Captions(Bar->ItemLinks()), (std::vector<String>{"New", "Save", "Print", "Convert"}));
  Controller->ClosePopups();
  Manager->SwitchCustomizing(false);
}

// "Group" over three selected links starts the group at the first and joins the others;
// "Ungroup" clears them. "All" sets every view level, an " ONLY" entry leaves exactly its own.
TEST_F(BarCustomizingMenusTest, ButtonGroupsAndViewLevels) {
  TMenuDesigner designer;
  Manager->SetDesigner(&designer);
  TdxBarItemLinks* links = Bar->ItemLinks();
  for (Integer i = 0; i < 3; ++i) designer.Selection.push_back(links->GetLink(i)->Item());
  Controller->SetCustomizingContext(Manager, Bar->GetBarControl(), links->GetLink(2), links);
  RunCommand(dxBarAction::baButtonGroup, 3);
  std::vector<TdxBarButtonGroupPosition> groups;
  for (Integer i = 0; i < links->Count(); ++i) groups.push_back(links->GetLink(i)->ButtonGroup());
  EXPECT_EQ(groups, (std::vector<TdxBarButtonGroupPosition>{bgpStart, bgpMember, bgpMember, bgpNone}));
  RunCommand(dxBarAction::baButtonGroup, 4);
  for (Integer i = 0; i < links->Count(); ++i) EXPECT_EQ(links->GetLink(i)->ButtonGroup(), bgpNone);

  TdxBarItemLink* l = links->GetLink(2);
  struct TCase {
    Integer Value;
    TdxBarItemViewLevels Want;
  } cases[] = {
      {4, TdxBarItemViewLevels() << ivlLargeIconWithText << ivlSmallIconWithText << ivlSmallIcon << ivlControlOnly},
      {5 + ivlSmallIcon, TdxBarItemViewLevels() << ivlSmallIcon},
      {ivlControlOnly, TdxBarItemViewLevels() << ivlSmallIcon << ivlControlOnly},
      {ivlSmallIcon, TdxBarItemViewLevels() << ivlControlOnly},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    RunCommand(dxBarAction::baViewLevels, c.Value);
    EXPECT_TRUE(l->ViewLevels() == c.Want);
  }
  // Entries of the open view-levels menu follow the link's levels after each command.
  auto* levelsMenu = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  std::vector<TdxBarButton*> entries;
  for (Integer v : {0, 1, 2, 3, 4, 5 + ivlLargeIconWithText}) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetButtonStyle(bsChecked);
    b->SetTag((dxBarAction::baViewLevels << 16) | v);
    b->SetOnClick(TNotifyEvent(Controller, &TdxBarDesignController::ExecuteLinkMenuCommand));
    levelsMenu->ItemLinks()->AddItemLink(b);
    entries.push_back(b);
  }
  entries[5]->Click();
  EXPECT_TRUE(l->ViewLevels() == TdxBarItemViewLevels() << ivlLargeIconWithText);
  std::vector<bool> down;
  for (Integer i = 0; i < 4; ++i) down.push_back(entries[i]->Down());
  EXPECT_EQ(down, (std::vector<bool>{true, false, false, false}));
  entries[4]->Click();
  for (Integer i = 0; i < 4; ++i) EXPECT_TRUE(entries[i]->Down()) << i;
  EXPECT_EQ(ResolveResString(dxSBAR_ALLVIEWLEVELS), "All");
  EXPECT_EQ(ResolveResString(dxSBAR_ONLY), " ONLY");
  Controller->ClearCustomizingContext();
  Manager->SetDesigner(nullptr);
}

// In design mode, with one object selected, the link menu starts with the editors' entries: a
// toolbar's registered editors, a sub-menu's also the separator's; an entry adds a link to a new
// item of its kind just after the customizing link. With two objects selected there are none.
TEST_F(BarCustomizingMenusTest, DesignModeLinkMenusStartWithTheEditorsThatAddItems) {
  TMenuDesigner designer;
  Manager->SetDesigner(&designer);
  TDesignSwitch::Set(Manager, true);
  TdxBarItemLinks* links = Bar->ItemLinks();
  designer.Selection = {links->GetLink(1)->Item()};
  Controller->SetCustomizingContext(Manager, Bar->GetBarControl(), links->GetLink(1), links);
  auto* popup = new TdxBarPopupMenu(Form);
  popup->SetBarManager(Manager);
  Controller->FillLinkMenu(popup->ItemLinks());
  std::vector<String> got = Captions(popup->ItemLinks());
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(std::vector<String>(got.begin(), got.begin() + 3),
            (std::vector<String>{"Add &SubItem", "Add &Button", "Add &Item"}));
  // "Add &Item" lists the kinds users may add, by class name
  auto* kinds = dynamic_cast<TdxBarSubItem*>(popup->ItemLinks()->GetLink(2)->Item());
  ASSERT_NE(kinds, nullptr);
  std::vector<String> names = Captions(kinds->ItemLinks());
  EXPECT_NE(std::find(names.begin(), names.end(), "TdxBarLargeButton"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "TSystemMenuSubItem"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "TdxBarLabel"), names.end());
  // the entries add after the customizing link
  popup->ItemLinks()->GetLink(1)->Item()->Click();
  ASSERT_EQ(links->Count(), 5);
  TdxBarItem* added = links->GetLink(2)->Item();
  ASSERT_NE(dynamic_cast<TdxBarButton*>(added), nullptr);
  EXPECT_EQ(added->Caption(), added->DefaultCaption());
  EXPECT_EQ(added->Name(), "dxBarButton1");
  EXPECT_EQ(Manager->ItemList().IndexOf(added) >= 0, true);
  for (Integer i = 0; i < kinds->ItemLinks()->Count(); ++i)
    if (kinds->ItemLinks()->GetLink(i)->Item()->Caption() == "TdxBarLargeButton") kinds->ItemLinks()->GetLink(i)->Item()->Click();
  ASSERT_EQ(links->Count(), 6);
  EXPECT_NE(dynamic_cast<TdxBarLargeButton*>(links->GetLink(2)->Item()), nullptr);
  // a sub-menu window offers the separator too
  std::unique_ptr<TdxBarSubMenuControl> menuWindow(new TdxBarSubMenuControl(Manager));
  std::vector<String> editors = Controller->EditorsOf(menuWindow.get());
  EXPECT_EQ(editors, (std::vector<String>{"TdxAddSubItemEditor", "TdxAddButtonEditor", "TdxItemsEditorEx",
                                          "TdxAddSeparatorEditor"}));
  // two objects selected: no editors
  designer.Selection = {links->GetLink(0)->Item(), links->GetLink(1)->Item()};
  Controller->FreeLinkItems(popup->ItemLinks());
  Controller->FillLinkMenu(popup->ItemLinks());
  got = Captions(popup->ItemLinks());
  EXPECT_EQ(std::find(got.begin(), got.end(), "Add &Button"), got.end());
  delete popup;
  Controller->ClearCustomizingContext();
  TDesignSwitch::Set(Manager, false);
  Manager->SetDesigner(nullptr);
}

// A frame placed inline on a designed form keeps its items to its own design: its links' menus
// show the entries that add items, disabled, and "Add &Item" lists no kinds.
TEST_F(BarCustomizingMenusTest, EditorEntriesAreOffOnAFrameInlineOnADesignedForm) {
  struct TPlacedFrame : TFrame {
    using TFrame::TFrame;
    using TComponent::SetDesigning;
    using TComponent::SetInline;
  };
  for (bool placedInline : {false, true}) {
    SCOPED_TRACE(placedInline);
    auto* frame = new TPlacedFrame(Form);
    frame->SetParent(Form);
    frame->SetDesigning(true, false);
    frame->SetInline(placedInline);
    auto* m = new TdxBarManager(frame);
    TMenuDesigner designer;
    m->SetDesigner(&designer);
    TDesignSwitch::Set(m, true);
    TdxBar* bar = m->Bars()->Add();
    auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
    bar->ItemLinks()->AddItemLink(b);
    TdxBarItemLinks* links = bar->ItemLinks();
    designer.Selection = {b};
    Controller->SetCustomizingContext(m, nullptr, links->GetLink(0), links);
    TdxBarItemLinks menu(m);
    Controller->FillLinkMenu(&menu);
    ASSERT_GE(menu.Count(), 3);
    for (Integer i = 0; i < 3; ++i) {
      TdxBarItem* entry = menu.GetLink(i)->Item();
      SCOPED_TRACE(entry->Caption());
      EXPECT_EQ(entry->Enabled(), !placedInline);
    }
    auto* kinds = dynamic_cast<TdxBarSubItem*>(menu.GetLink(2)->Item());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->ItemLinks()->Count() > 0, !placedInline);
    Controller->FreeLinkItems(&menu);
    Controller->ClearCustomizingContext();
    TDesignSwitch::Set(m, false);
    m->SetDesigner(nullptr);
    delete frame;
  }
}

// An item made through an editor's entry becomes the only thing selected in the designer, as a
// right click on its control would make it; nothing is taken out of the selection.
TEST_F(BarCustomizingMenusTest, AnItemMadeFromAnEditorEntryIsTheOnlyOneSelected) {
  struct TRecordingDesigner : TMenuDesigner {
    void ChangeSelection(TPersistent* AObject, Integer Operation) override {
      Calls.emplace_back(AObject, Operation);
      if (Operation == 2) Selection = {AObject};
    }
    std::vector<std::pair<TPersistent*, Integer>> Calls;
  } designer;
  Manager->SetDesigner(&designer);
  TDesignSwitch::Set(Manager, true);
  TdxBarItemLinks* links = Bar->ItemLinks();
  designer.Selection = {links->GetLink(1)->Item()};
  Controller->SetCustomizingContext(Manager, Bar->GetBarControl(), links->GetLink(1), links);
  auto* popup = new TdxBarPopupMenu(Form);
  popup->SetBarManager(Manager);
  Controller->FillLinkMenu(popup->ItemLinks());
  designer.Calls.clear();
  popup->ItemLinks()->GetLink(1)->Item()->Click();  // "Add &Button"
  Pump();
  ASSERT_EQ(links->Count(), 5);
  TdxBarItem* added = links->GetLink(2)->Item();
  ASSERT_FALSE(designer.Calls.empty());
  for (const auto& [object, operation] : designer.Calls) EXPECT_NE(operation, 1);
  EXPECT_EQ(designer.Calls.back(), std::make_pair(static_cast<TPersistent*>(added), 2));
  EXPECT_EQ(designer.Selection, std::vector<TPersistent*>{added});
  EXPECT_EQ(Manager->GetDesignSelectedLink(), links->GetLink(2));
  delete popup;
  Controller->ClearCustomizingContext();
  TDesignSwitch::Set(Manager, false);
  Manager->SetDesigner(nullptr);
}

// While a link menu is open an item control opening its own drop-down puts the menu on top, and
// takes it off the top again.
TEST_F(BarCustomizingMenusTest, APopupGoesOnTopAndBackForADropDownOfItsOwn) {
  Manager->SwitchCustomizing(true);
  Pump();
  PressAt(Bar->GetBarControl(), Bar->ItemLinks()->GetLink(1), true);
  ASSERT_TRUE(OpenLinks());
  HWND popup = Controller->OpenPopup()->SubMenuControl()->Handle();
  Controller->SetPopupZOrder(true);
  EXPECT_TRUE(GetWindowLong(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Controller->SetPopupZOrder(false);
  EXPECT_FALSE(GetWindowLong(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Controller->ClosePopups();
  Manager->SwitchCustomizing(false);
}

// A right press on a toolbar outside customizing lists the toolbars but hidden, unclosable and
// merged ones, each checked while visible, then "&Customize..."; an entry switches its bar.
TEST_F(BarCustomizingMenusTest, ToolbarsPopupListsTheBarsAUserMaySwitch) {
  TdxBar* format = AddBar("Format");
  format->ItemLinks()->AddItemLink(Add("Bold"));
  TdxBar* hidden = AddBar("Hidden");
  hidden->SetHidden(true);
  TdxBar* fixed = AddBar("Fixed");
  fixed->SetAllowClose(false);
  TdxBar* merged = AddBar("Merged");
  merged->ItemLinks()->AddItemLink(Add("Extra"));
  Bar->Merge(merged);
  TdxBar* off = AddBar("Off");
  off->SetVisible(false);
  Pump();
  PressAt(Bar->GetBarControl(), Bar->ItemLinks()->GetLink(0), true);
  ASSERT_TRUE(OpenLinks());
  std::vector<String> want{"Standard", "Format", "Off", "&Customize..."};
  EXPECT_EQ(Captions(OpenLinks()), want);
  auto* offEntry = dynamic_cast<TdxBarButton*>(OpenLinks()->GetLink(2)->Item());
  ASSERT_TRUE(offEntry);
  EXPECT_FALSE(offEntry->Down());
  EXPECT_TRUE(dynamic_cast<TdxBarButton*>(OpenLinks()->GetLink(0)->Item())->Down());
  EXPECT_TRUE(OpenLinks()->GetLink(3)->BeginGroup());
  SaveScreen(TRect{0, 0, 560, 300}, "toolbars-popup");
  PressAt(Controller->OpenPopup()->SubMenuControl(), OpenLinks()->GetLink(2), false);
  EXPECT_TRUE(off->Visible());
  // Without customizing there is no last entry.
  Manager->SetCanCustomize(false);
  Controller->ShowToolbarsPopup(Manager);
  ASSERT_TRUE(OpenLinks());
  EXPECT_EQ(Captions(OpenLinks()).back(), "Off");
  Controller->ClosePopups();
}

// With the manager's menus unfolding, the link menu (also a window's own context menu outside
// customizing) opens at once; the toolbars popup unfolds as menus do.
TEST_F(BarCustomizingMenusTest, TheLinkMenuOpensWithoutTheMenuAnimationTheToolbarsPopupWithIt) {
  Manager->SetMenuAnimations(maUnfold);
  struct Case {
    const char* Name;
    std::function<void()> Open;
    bool Animates;
  } cases[] = {{"link menu",
                [&] {
                  Controller->ShowCustomizationPopup(Manager, nullptr, nullptr, nullptr, [&](TdxBarItemLinks* Links) {
                    for (const char* n : {"New", "Open", "Save"}) Links->AddItemLink(Manager->GetItemByName(n));
                  });
                },
                false},
               {"toolbars popup", [&] { Controller->ShowToolbarsPopup(Manager); }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Open();
    TdxBarCustomPopupMenu* popup = Controller->OpenPopup();
    ASSERT_TRUE(popup && popup->IsShown());
    TdxBarSubMenuControl* w = popup->SubMenuControl();
    EXPECT_EQ(w->IsAnimating(), c.Animates);
    EXPECT_EQ(w->AnimateOnShow(), c.Animates);
    Controller->ClosePopups();
    Pump();
  }
}

// A site drawing in a look of its own opens its toolbars popup in that look.
class TOwnLookSite : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return Look; }
  TdxBarPainter* Look = nullptr;
};

TEST_F(BarCustomizingMenusTest, AToolbarsPopupDrawsInTheLookOfTheSiteItOpensFrom) {
  std::unique_ptr<TdxBarPainter> look(CreateBarPainter(4));
  auto* site = new TOwnLookSite(Form);
  site->Look = look.get();
  site->SetParent(Form);
  site->SetBarManager(Manager);
  Bar->SetDockControl(site);
  Pump();
  ASSERT_GT(site->Height(), 0);
  // Past the bar's end, on the site itself.
  TPoint p = site->ClientToScreen(TPoint{site->ClientWidth() - 4, site->ClientHeight() / 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Click(p.x, p.y, VK_RBUTTON);
  Pump();
  ASSERT_TRUE(OpenLinks());
  EXPECT_EQ(Controller->OpenPopup()->SubMenuControl()->Painter(), look.get());
  Controller->ClosePopups();
  // The manager's own sites draw it in the manager's look.
  Controller->ShowToolbarsPopup(Manager);
  ASSERT_TRUE(OpenLinks());
  EXPECT_EQ(Controller->OpenPopup()->SubMenuControl()->Painter(), Manager->Painter());
  Controller->ClosePopups();
  Pump();
  delete site;
}

// The paint style entries check the style the link draws in: its own, else its item's.
TEST_F(BarCustomizingMenusTest, PaintStyleEntriesCheckTheStyleInEffect) {
  struct Case {
    TdxBarPaintStyle Item;
    bool Own;
    TdxBarPaintStyle Link;
    const char* Checked;
  };
  const Case cases[] = {{psCaptionGlyph, false, psStandard, "Image &and Text"},
                        {psCaptionInMenu, false, psStandard, "Text &Only (in Menus)"},
                        {psCaptionGlyph, true, psCaption, "&Text Only (Always)"},
                        {psStandard, false, psStandard, "Defa&ult style"}};
  Manager->SwitchCustomizing(true);
  Pump();
  TdxBarItemLink* open = Bar->ItemLinks()->GetLink(1);
  for (const Case& c : cases) {
    open->SetUserDefine(TdxBarUserDefines());
    open->Item()->SetPaintStyle(c.Item);
    if (c.Own) open->SetUserPaintStyle(c.Link);
    Pump();
    PressAt(Bar->GetBarControl(), open, true);
    ASSERT_TRUE(OpenLinks());
    std::vector<String> checked;
    for (Integer i = 0; i < OpenLinks()->Count(); ++i)
      if (auto* b = dynamic_cast<TdxBarButton*>(OpenLinks()->GetLink(i)->Item());
          b && (b->Tag() >> 16) == dxBarAction::baPaintStyle && b->Down())
        checked.push_back(b->Caption());
    EXPECT_EQ(checked, std::vector<String>{c.Checked}) << c.Checked;
    Controller->ClosePopups();
    Pump();
  }
  Manager->SwitchCustomizing(false);
}

// A selected link given the caption of the link whose menu is open takes the caption it shows.
TEST_F(BarCustomizingMenusTest, ACaptionAppliedToASelectedLinkIsTheOneTheMenusLinkShows) {
  TdxBarItemLinks* links = Bar->ItemLinks();
  TdxBarItemLink* from = links->GetLink(0);
  TdxBarItemLink* to = links->GetLink(2);
  from->SetUserCaption("Start over");
  Controller->SetCustomizingContext(Manager, Bar->GetBarControl(), from, links);
  to->ExecuteCustomizationAction(dxBarAction::baCaption);
  EXPECT_EQ(to->Item()->Caption(), "Start over");
  Controller->ClearCustomizingContext();
}

// The mark opens the links the toolbar could not show and "&Add or Remove Buttons"; its menu has
// an entry per link and, without reset, "&Customize..." beginning the group; unchecking an entry
// hides its link and keeps the menu open.
TEST_F(BarCustomizingMenusTest, MarkOpensHiddenLinksAndAddOrRemoveButtons) {
  for (const char* name : {"Cut", "Copy", "Paste", "Undo", "Redo", "Find", "Replace", "GoTo"})
    Bar->ItemLinks()->AddItemLink(Add(name));
  Bar->SetAllowReset(false);
  Form->SetWidth(220);
  Pump();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_TRUE(w->ShowsMark());
  RECT mark = w->MarkRect();
  ClickAt(w, (mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
  TdxBarQuickControl* quick = Controller->QuickControl();
  ASSERT_TRUE(quick);
  TdxBarItemLinks* links = quick->ItemLinks();
  EXPECT_EQ(w->CurrentMarkState(), 2);
  TdxBarItemLinks* own = Bar->ItemLinks();
  std::vector<String> hidden;
  for (Integer i = 0; i < own->Count(); ++i) {
    TRect r = own->GetLink(i)->ItemRect();
    if (own->GetShownIndex(own->GetLink(i)) < 0 || IsRectEmpty(&r)) hidden.push_back(own->GetLink(i)->Item()->Caption());
  }
  ASSERT_FALSE(hidden.empty());
  hidden.push_back("&Add or Remove Buttons");
  EXPECT_EQ(Captions(links), hidden);
  EXPECT_TRUE(links->GetLink(links->Count() - 1)->BeginGroup());

  PressAt(quick, links->GetLink(links->Count() - 1), false);
  auto* access = dynamic_cast<TdxBarQuickAccessItem*>(links->GetLink(links->Count() - 1)->Item());
  ASSERT_TRUE(access);
  TdxBarItemLinks* entries = access->ItemLinks();
  ASSERT_EQ(entries->Count(), own->Count() + 1);
  EXPECT_EQ(entries->GetLink(entries->Count() - 1)->Item()->Caption(), "&Customize...");
  EXPECT_TRUE(entries->GetLink(entries->Count() - 1)->BeginGroup());
  TCustomdxBarControl* menu = entries->BarControl();
  ASSERT_TRUE(menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  EXPECT_EQ(entries->GetLink(0)->Control()->CaptionText(), "New");
  EXPECT_TRUE(static_cast<TdxBarButtonLikeControl*>(entries->GetLink(0)->Control())->IsDownNow());
  PressAt(menu, entries->GetLink(0), false);
  EXPECT_FALSE(own->GetLink(0)->Visible());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  auto* first = static_cast<TdxBarButtonLikeControl*>(entries->GetLink(0)->Control());
  auto* second = static_cast<TdxBarButtonLikeControl*>(entries->GetLink(1)->Control());
  first->CalcDrawParams();
  second->CalcDrawParams();
  EXPECT_FALSE(first->ButtonParams().Down);
  EXPECT_TRUE(second->ButtonParams().Down);
  SaveScreen(TRect{0, 0, 700, 500}, "quick-customization");
  Controller->ClosePopups();
  EXPECT_EQ(w->CurrentMarkState(), 0);
}

// While the mark's menu is open a group's Enabled reaches its members outside the manager's lock,
// so that menu is not rebuilt under the pointer; Visible always goes through the lock.
TEST_F(BarCustomizingMenusTest, AGroupsEnabledSkipsTheLockWhileTheMarksMenuIsOpen) {
  for (const char* name : {"Cut", "Copy", "Paste", "Undo", "Redo", "Find", "Replace", "GoTo"})
    Bar->ItemLinks()->AddItemLink(Add(name));
  Form->SetWidth(220);
  Pump();
  TdxBarGroup* group = Manager->AddGroup();
  auto* member = new TLockNotingMember(Form, Manager);
  group->Add(member);
  group->SetEnabled(false);
  group->SetVisible(ivNever);
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_TRUE(w->ShowsMark());
  RECT mark = w->MarkRect();
  ClickAt(w, (mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
  ASSERT_TRUE(Controller->QuickControl());
  group->SetEnabled(true);
  group->SetVisible(ivAlways);
  EXPECT_TRUE(Controller->QuickControl());
  Controller->ClosePopups();
  EXPECT_EQ(member->EnabledLocked, (std::vector<bool>{true, false}));
  EXPECT_EQ(member->VisibleLocked, (std::vector<bool>{true, true}));
}
// The link menu is the user's own menu, not a customized one: the pointer lights its entries
// and a click runs them, while the manager customizes.
TEST_F(BarCustomizingMenusTest, TheLinkMenusEntriesLightAndRunUnderThePointer) {
  Manager->SwitchCustomizing(true);
  Pump();
  TdxBarItemLink* open = Bar->ItemLinks()->GetLink(1);
  ASSERT_FALSE(open->BeginGroup());
  PressAt(Bar->GetBarControl(), open, true);
  TdxBarItemLinks* links = OpenLinks();
  ASSERT_TRUE(links);
  TCustomdxBarControl* w = links->BarControl();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->IsCustomizing());
  TdxBarItemLink* group = links->GetLink(links->Count() - 1);
  ASSERT_EQ(group->Item()->Caption(), "Begin a &Group");
  TRect r = group->ItemRect();
  TPoint p = w->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  FDisplay.MoveMouse(p.x - 2, p.y);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  EXPECT_EQ(w->SelectedControl(), group->Control());
  EXPECT_TRUE(group->Control()->IsSelected());
  FDisplay.Click(p.x, p.y, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(open->BeginGroup());
  EXPECT_FALSE(OpenLinks());
  EXPECT_TRUE(Manager->IsCustomizing());
  Manager->SwitchCustomizing(false);
}

// While the bars are customized the link menu is driven by keys as any menu: the arrows move
// through its entries, Enter runs one, and Escape closes it without leaving the chosen link.
TEST_F(BarCustomizingMenusTest, TheLinkMenuTakesItsKeysWhileCustomizing) {
  Manager->SwitchCustomizing(true);
  Pump();
  TdxBarItemLink* open = Bar->ItemLinks()->GetLink(1);
  PressAt(Bar->GetBarControl(), open, true);
  ASSERT_TRUE(OpenLinks());
  TCustomdxBarControl* w = OpenLinks()->BarControl();
  FDisplay.Key(VK_DOWN);
  Pump();
  ASSERT_TRUE(w->SelectedControl());
  EXPECT_EQ(w->SelectedControl()->Item()->Caption(), "&Reset");
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(OpenLinks());
  EXPECT_EQ(Manager->GetDesignSelectedLink(), open);
  PressAt(Bar->GetBarControl(), open, true);
  ASSERT_TRUE(OpenLinks());
  w = OpenLinks()->BarControl();
  FDisplay.Key(VK_UP);  // nothing selected: Up too starts at the first entry
  Pump();
  ASSERT_TRUE(w->SelectedControl());
  EXPECT_EQ(w->SelectedControl()->Item()->Caption(), "&Reset");
  FDisplay.Key(VK_UP);  // and from there goes round to the last
  Pump();
  ASSERT_EQ(w->SelectedControl()->Item()->Caption(), "Begin a &Group");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(open->BeginGroup());
  EXPECT_FALSE(OpenLinks());
  Manager->SwitchCustomizing(false);
}

}  // namespace
