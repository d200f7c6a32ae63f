// Bars and their item links: shown links, group starts, recent use and streaming by item name.
#include "dxBar.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

class TLinkTestButton : public TdxBarItem {
  VC_DECLARE_CLASS(TLinkTestButton, TdxBarItem)
public:
  explicit TLinkTestButton(TComponent* AOwner) : TdxBarItem(AOwner) {}
};
VC_IMPLEMENT_CLASS(TLinkTestButton) {}

// An item that lets customizing reset it and change its caption only, and that keeps itself
// unless only its links go.
class TFlaggedButton : public TdxBarItem {
  VC_DECLARE_CLASS(TFlaggedButton, TdxBarItem)
public:
  explicit TFlaggedButton(TComponent* AOwner) : TdxBarItem(AOwner) {}
  Word DesignerFlags() const override { return Word(1 << 0 | 1 << 4); }
  bool CanDeleteInDesigner(bool Force) override {
    Asked.push_back(Force);
    return !Force;
  }
  std::vector<bool> Asked;
};
VC_IMPLEMENT_CLASS(TFlaggedButton) {}

// A list owner that refuses separators, as some bars do.
class TPickyOwner : public IdxBarLinksOwner {
public:
  TComponent* LinksOwnerComponent() override { return nullptr; }
  bool CanContainItem(TdxBarItem* AItem, String& ErrorText) override {
    if (!dynamic_cast<TdxBarSeparator*>(AItem)) return true;
    ErrorText = "A separator item cannot be placed on the specified toolbar";
    return false;
  }
};

// A list owner whose component a test can put in the state of an inherited form being streamed.
class TStreamedOwner : public IdxBarLinksOwner {
public:
  class TOwnerComponent : public TComponent {
  public:
    using TComponent::TComponent;
    using TComponent::SetComponentStateItem;
  } Component{nullptr};
  TComponent* LinksOwnerComponent() override { return &Component; }
  bool CanContainItem(TdxBarItem*, String&) override { return true; }
};

// Writes a list's links against another list given as their ancestor (an inherited layout).
class TLinksWriter : public TComponent {
  VC_DECLARE_CLASS(TLinksWriter, TComponent)
public:
  explicit TLinksWriter(TComponent* AOwner) : TComponent(AOwner) {}
  TdxBarItemLinks* Links = nullptr;
  TdxBarItemLinks* Ancestor = nullptr;

protected:
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Links", nullptr,
        [this](TWriter& w) {
          w.SetAncestor(Ancestor);
          w.WriteCollection(Links);
          w.SetAncestor(nullptr);
        },
        true);
  }
};
VC_IMPLEMENT_CLASS(TLinksWriter) {}

class BarLinksTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    RegisterBarItemClass(TLinkTestButton::StaticClass(), nullptr, true);
    RegisterBarItemClass(TdxBarSeparator::StaticClass(), nullptr, true);
    Form = CreateForm<TForm>(Application);
    Form->SetName("FormMain");
    Manager = new TdxBarManager(Form);
    Manager->SetName("Main");
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TdxBarItem* Button(const String& Name) {
    TdxBarItem* i = Manager->AddItem(TLinkTestButton::StaticClass());
    i->SetName(Name);
    i->SetCaption(Name);
    return i;
  }
  TdxBarItem* Separator() { return Manager->AddItem(TdxBarSeparator::StaticClass()); }
  // The shown links by item caption ("-" for a separator), to compare whole states at once.
  static String Shown(TdxBarItemLinks* L) {
    String s;
    for (Integer i = 0; i < L->GetShownLinkCount(); ++i) {
      TdxBarItem* it = L->GetShownLink(i)->Item();
      s += (i ? " " : "") + (dynamic_cast<TdxBarSeparator*>(it) ? String("-") : it->Caption());
    }
    return s;
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

TEST_F(BarLinksTest, RedundantSeparatorsAreNotShownOutsideCustomizing) {
  // A menu's list: toolbars refuse separators.
  TdxBarItemLinks menu(Manager);
  TdxBarItemLinks* l = &menu;
  TdxBarItem* sep = Separator();
  struct Case {
    std::vector<const char*> Links;
    const char* Want;
  } cases[] = {
      {{"A", "-", "-", "B"}, "A - B"},
      {{"A", "B", "-"}, "A B"},
      {{"-", "A"}, "- A"},
      {{"A", "-", "-"}, "A"},
      {{"A", "-", "B", "-", "C"}, "A - B - C"},
  };
  for (const Case& c : cases) {
    l->Clear();
    for (const char* n : c.Links) {
      TdxBarItem* item = String(n) == "-" ? sep : Manager->GetItemByName(n);
      if (!item) item = Button(n);
      l->AddItemLink(item);
    }
    EXPECT_EQ(Shown(l), c.Want) << c.Want;
  }
  l->Clear();
  for (TdxBarItem* i : {Manager->GetItemByName("A"), sep, sep, Manager->GetItemByName("B")}) l->AddItemLink(i);
  // The manager refreshes its bars' lists; this menu list refreshes itself.
  Manager->SwitchCustomizing(true);
  l->RefreshLinks();
  EXPECT_EQ(Shown(l), "A - - B");
  Manager->SwitchCustomizing(false);
  l->RefreshLinks();
  EXPECT_EQ(Shown(l), "A - B");
}

TEST_F(BarLinksTest, BeginGroupIsHandedOnByHiddenLinksAndNeverStartsTheBar) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* a = l->AddItemLink(Button("A"));
  TdxBarItemLink* b = l->AddItemLink(Button("B"));
  TdxBarItemLink* c = l->AddItemLink(Button("C"));
  a->SetBeginGroup(true);
  EXPECT_FALSE(a->BeginGroup());  // the first shown link
  b->SetBeginGroup(true);
  EXPECT_TRUE(b->BeginGroup());
  EXPECT_FALSE(c->BeginGroup());
  b->SetVisible(false);
  EXPECT_TRUE(b->BeginGroup());  // not shown: its own field
  EXPECT_TRUE(c->BeginGroup());  // takes the hidden link's group start
  a->SetVisible(false);
  EXPECT_FALSE(c->BeginGroup());  // now the first shown link
}

TEST_F(BarLinksTest, RecentModeShowsTheLinksAboveTheThreshold) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* links[4];
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) links[i] = l->AddItemLink(Button(names[i]));
  EXPECT_EQ(links[0]->UseCount(), 20);  // the start count of the default 95 percent
  // Counts 20, 20, 25, 40 in list order; recent order D, C, A, B.
  const int counts[] = {20, 20, 25, 40};
  for (int i = 0; i < 4; ++i) links[i]->SetUseCount(counts[i]);
  links[1]->SetRecentIndex(0);
  links[0]->SetRecentIndex(0);
  links[2]->SetRecentIndex(0);
  links[3]->SetRecentIndex(0);
  EXPECT_EQ(l->RecentLink(0), links[3]);
  EXPECT_EQ(l->ComputeRecentLimit(), 2);  // threshold 20 + 20 * 5 / 100 = 21
  l->SetShownLimit(l->ComputeRecentLimit());
  EXPECT_EQ(Shown(l), "C D");  // in list order
  l->RestoreShownLimit();
  EXPECT_EQ(Shown(l), "A B C D");

  for (int i = 0; i < 4; ++i) links[i]->SetUseCount(20);
  EXPECT_EQ(l->ComputeRecentLimit(), -1);  // every link qualifies
  Manager->SetStyle(bmsStandard);
  EXPECT_EQ(l->ComputeRecentLimit(), -1);  // no recent mode
  EXPECT_FALSE(l->IsRecentModeActive());

  Manager->SetMostRecentItemsPercents(100);
  EXPECT_EQ(l->AddItemLink(Button("E"))->UseCount(), 0);
}

// A recent place past the last is the last, one below 0 the first; a saved place comes back.
TEST_F(BarLinksTest, ARecentPlaceIsClippedToTheListAndASavedOneComesBack) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* links[4];
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) links[i] = l->AddItemLink(Button(names[i]));
  struct TCase {
    Integer Link, Set, Want;
  } cases[] = {{0, 9, 3}, {1, 4, 3}, {2, 3, 3}, {3, -5, 0}, {2, 0, 0}, {0, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << names[c.Link] << " to " << c.Set);
    links[c.Link]->SetRecentIndex(c.Set);
    EXPECT_EQ(links[c.Link]->GetRecentIndex(), c.Want);
    EXPECT_EQ(l->RecentLink(c.Want), links[c.Link]);
    for (TdxBarItemLink* k : links) EXPECT_GE(k->GetRecentIndex(), 0);
  }
  links[1]->SaveRecentIndex();
  const Integer saved = links[1]->GetRecentIndex();
  links[1]->SetRecentIndex(saved == 0 ? 3 : 0);
  links[1]->RestoreRecentIndex();
  EXPECT_EQ(links[1]->GetRecentIndex(), saved);
}

TEST_F(BarLinksTest, NilItemFreesTheLinkAndClosesTheListUpdate) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  l->AddItemLink(Button("A"));
  TdxBarItemLink* b = l->AddItemLink(Button("B"));
  int changes = 0;
  l->OnChange = [&](TObject*) { ++changes; };
  b->SetItem(nullptr);
  EXPECT_EQ(l->Count(), 1);
  EXPECT_EQ(l->UpdateCount(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Manager->GetItemByName("B")->LinkCount(), 0);
  EXPECT_EQ(Shown(l), "A");
}

TEST_F(BarLinksTest, RefusedItemRaisesAndLeavesTheLinkEmpty) {
  TPickyOwner owner;
  TdxBarItemLinks l(Manager, &owner);
  TdxBarItemLink* link = l.AddLink();
  TdxBarItem* sep = Separator();
  EXPECT_THROW(link->SetItem(sep), Exception);
  EXPECT_EQ(link->Item(), nullptr);
  EXPECT_EQ(l.UpdateCount(), 0);
  EXPECT_EQ(sep->LinkCount(), 0);
  EXPECT_THROW(l.AddItemLink(sep), Exception);
  EXPECT_EQ(l.Count(), 1);  // the refused link went again
}

TEST_F(BarLinksTest, UserOverridesOfALink) {
  TdxBarItemLink* link = Manager->Bars()->Add()->ItemLinks()->AddItemLink(Button("Open"));
  EXPECT_EQ(link->GetEffectiveCaption(), "Open");
  link->SetUserCaption("Load");
  EXPECT_TRUE(link->UserDefine().Contains(udCaption));
  EXPECT_EQ(link->GetEffectiveCaption(), "Load");
  link->SetUserDefine(TdxBarUserDefines());
  EXPECT_EQ(link->UserCaption(), "");
  EXPECT_EQ(link->GetEffectiveCaption(), "Open");
  link->SetUserWidth(0);  // equal to the width in effect
  EXPECT_FALSE(link->UserDefine().Contains(udWidth));
  link->SetUserWidth(40);
  EXPECT_TRUE(link->UserDefine().Contains(udWidth));
}

TEST_F(BarLinksTest, BarsKeepUniqueCaptionsAndOneMainMenu) {
  TdxBar* a = Manager->Bars()->Add();
  TdxBar* b = Manager->Bars()->Add();
  EXPECT_EQ(a->Name(), "MainBar1");
  EXPECT_EQ(b->Name(), "MainBar2");
  a->SetCaption("File");
  b->SetCaption("File");
  EXPECT_EQ(b->Caption(), "");
  a->SetIsMainMenu(true);
  EXPECT_TRUE(a->WholeRow());
  EXPECT_TRUE(a->MultiLine());
  a->SetMultiLine(false);  // refused on the main menu
  EXPECT_TRUE(a->MultiLine());
  b->SetIsMainMenu(true);
  EXPECT_FALSE(a->IsMainMenu());
  EXPECT_FALSE(a->WholeRow());
  EXPECT_EQ(Manager->GetMainMenuBar(), b);
  b->SetRow(-3);
  EXPECT_EQ(b->Row(), 0);
  EXPECT_EQ(a->GetNextBar(), b);
  EXPECT_EQ(b->GetNextBar(), a);
  delete b;
  EXPECT_EQ(Manager->GetMainMenuBar(), nullptr);
  EXPECT_EQ(a->GetNextBar(), nullptr);
}

const char* const MainLayout =
    "object FormMain: TForm\n"
    "  object Main: TdxBarManager\n"
    "    Categories.Strings = ('Default')\n"
    "    Categories.ItemsVisibles = (2)\n"
    "    Categories.Visibles = (True)\n"
    "    object MainBar1: TdxBar\n"
    "      Caption = 'File'\n"
    "      DockingStyle = dsTop\n"
    "      ItemLinks = <\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'Open'\n"
    "        end\n"
    "        item\n"
    "          Visible = False\n"
    "          ItemName = 'Save'\n"
    "        end\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'Gone'\n"
    "        end\n"
    "        item\n"
    "          Visible = True\n"
    "        end>\n"
    "      Visible = True\n"
    "    end\n"
    "    object MainBar2: TdxBar\n"
    "      Caption = 'Help'\n"
    "      ItemLinks = <\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'About'\n"
    "        end>\n"
    "    end\n"
    "    object Open: TLinkTestButton\n"
    "      Caption = 'Open'\n"
    "      Category = 0\n"
    "    end\n"
    "    object Save: TLinkTestButton\n"
    "      Caption = 'Save'\n"
    "      Category = 0\n"
    "    end\n"
    "    object About: TLinkTestButton\n"
    "      Caption = 'About'\n"
    "      Category = 0\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(BarLinksTest, FormLayoutLinksItemsByNameAfterLoading) {
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(MainLayout, nullptr));
  Manager = FindOwnedBarManager(Form);
  ASSERT_NE(Manager, nullptr);
  ASSERT_EQ(Manager->Bars()->Count(), 2);
  TdxBar* file = Manager->Bars()->GetBar(0);
  // Unknown names and links without a name are dropped; the rest hold their items.
  ASSERT_EQ(file->ItemLinks()->Count(), 2);
  EXPECT_EQ(file->ItemLinks()->GetLink(1)->Item(), Manager->GetItemByName("Save"));
  EXPECT_FALSE(file->ItemLinks()->GetLink(1)->Visible());
  EXPECT_EQ(Shown(file->ItemLinks()), "Open");
  EXPECT_TRUE(file->Visible());
  EXPECT_EQ(file->DockingStyle(), dsTop);
  EXPECT_TRUE(file->IsPredefined());
  EXPECT_FALSE(Manager->Bars()->GetBar(1)->Visible());
  EXPECT_EQ(Shown(Manager->Bars()->GetBar(1)->ItemLinks()), "About");

  String text = WriteComponentToText(Form);
  EXPECT_NE(text.find("ItemName = 'Save'"), String::npos) << text;
  EXPECT_EQ(text.find("Gone"), String::npos);
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
  EXPECT_EQ(WriteComponentToText(Form), text);
}

TEST_F(BarLinksTest, FreeingAnItemFreesItsLinks) {
  TdxBar* bar = Manager->Bars()->Add();
  TdxBarItem* a = Button("A");
  bar->ItemLinks()->AddItemLink(a);
  bar->ItemLinks()->AddItemLink(Button("B"));
  bar->ItemLinks()->AddItemLink(a);
  delete a;
  EXPECT_EQ(Shown(bar->ItemLinks()), "B");
  EXPECT_EQ(bar->ItemLinks()->RecentCount(), 1);
}

TEST_F(BarLinksTest, EmptiedBarsHideAndComeBackWithTheirCategory) {
  Manager->SetAutoHideEmptyBars(true);
  Manager->Categories()->Add("Tools");
  TdxBar* tools = Manager->Bars()->Add();
  TdxBar* mixed = Manager->Bars()->Add();
  TdxBarItem* cut = Button("Cut");
  cut->SetCategory(1);
  TdxBarItem* open = Button("Open");
  tools->ItemLinks()->AddItemLink(cut);
  mixed->ItemLinks()->AddItemLink(cut);
  mixed->ItemLinks()->AddItemLink(open);
  tools->SetVisible(true);
  mixed->SetVisible(true);
  Manager->SetCategoryItemsVisible(1, ivNever);
  EXPECT_FALSE(tools->Visible());
  EXPECT_TRUE(tools->HiddenAsEmpty());
  EXPECT_TRUE(mixed->Visible());  // still shows Open
  Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_TRUE(tools->Visible());
  EXPECT_FALSE(tools->HiddenAsEmpty());
  Manager->SetCategoryItemsVisible(1, ivNever);
  Manager->SetAutoHideEmptyBars(false);
  EXPECT_FALSE(tools->HiddenAsEmpty());
  Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_FALSE(tools->Visible());  // no longer the manager's to show
}

TEST_F(BarLinksTest, ABarTheUserHidesStaysHiddenWhenItsLinksComeBack) {
  Manager->SetAutoHideEmptyBars(true);
  Manager->Categories()->Add("Tools");
  TdxBar* tools = Manager->Bars()->Add();
  TdxBarItem* cut = Button("Cut");
  cut->SetCategory(1);
  tools->ItemLinks()->AddItemLink(cut);
  tools->SetVisible(true);
  Manager->SetCategoryItemsVisible(1, ivNever);
  ASSERT_TRUE(tools->HiddenAsEmpty());
  // The user shows the emptied bar and hides it again.
  tools->SetVisible(true);
  EXPECT_FALSE(tools->HiddenAsEmpty());
  tools->SetVisible(false);
  Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_FALSE(tools->Visible());
}

TEST_F(BarLinksTest, AShownBarFreedTellsTheManagerItHides) {
  std::vector<String> heard;
  Manager->SetOnBarDelete([&](TdxBarManager*, TdxBar* B) { heard.push_back("deleted " + B->Caption()); });
  Manager->SetOnBarVisibleChange([&](TdxBarManager*, TdxBar* B) {
    heard.push_back(String(B->Visible() ? "shown " : "hidden ") + B->Caption());
  });
  TdxBar* shown = Manager->Bars()->Add();
  shown->SetCaption("Shown");
  shown->SetVisible(true);
  TdxBar* hidden = Manager->Bars()->Add();
  hidden->SetCaption("Hidden");
  heard.clear();
  delete shown;
  delete hidden;
  EXPECT_EQ(heard, (std::vector<String>{"deleted Shown", "hidden Shown", "deleted Hidden"}));
  Manager->SetOnBarDelete(nullptr);
  Manager->SetOnBarVisibleChange(nullptr);
}

TEST_F(BarLinksTest, AcceleratorsOfCaptions) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* open = l->AddItemLink(Button("Open"));
  struct Case {
    const char* Caption;
    Word Key;
    TShiftState Shift;
    bool Matches;
  } cases[] = {
      {"&Open", 'O', {}, true},
      {"&Open", 'O', {ssShift}, true},  // an upper-case accelerator, with or without Shift
      {"&open", 'O', {ssShift}, false},
      {"&open", 'O', {}, true},
      {"Save &2", '2', {}, true},
      {"Save &2", '2', {ssShift}, false},  // a digit only without Shift
      {"&Open", 'O', {ssAlt}, false},
      {"&Open", 'P', {}, false},
      {"Open", 'O', {}, false},
      {"Save && Exit", 'E', {}, false},
  };
  for (const Case& c : cases) {
    open->SetUserCaption(c.Caption);
    EXPECT_EQ(open->MatchesAccel(c.Key, c.Shift), c.Matches) << c.Caption << " " << c.Key;
  }
}

TEST_F(BarLinksTest, GroupStartsPassToTheNextLink) {
  TdxBarItemLinks* l = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* a = l->AddItemLink(Button("A"));
  TdxBarItemLink* b = l->AddItemLink(Button("B"));
  TdxBarItemLink* c = l->AddItemLink(Button("C"));
  b->SetBeginGroup(true);
  b->PassGroupToNext();
  EXPECT_TRUE(c->BeginGroupField());
  b->SetBeginGroup(true);
  a->PassGroupToNext();  // the first link: the next one loses its start
  EXPECT_FALSE(b->BeginGroupField());
  c->SetBeginGroup(false);
  c->PassGroupToNext();  // the last link: nothing
  EXPECT_FALSE(c->BeginGroupField());
}

TEST_F(BarLinksTest, MenuOptionsFallBackToTheParentMenu) {
  TdxBarItemLinks top(Manager), sub(Manager);
  sub.SetParentLinks(&top);
  EXPECT_TRUE(sub.GetEffectiveShowShortCuts());
  EXPECT_FALSE(sub.GetEffectiveShowDescriptions());
  top.ItemOptions()->SetShowShortCuts(false);
  top.ItemOptions()->SetSize(misLarge);
  EXPECT_FALSE(sub.GetEffectiveShowShortCuts());  // follows its parent
  EXPECT_EQ(sub.GetEffectiveItemSize(), misLarge);
  sub.ItemOptions()->SetShowShortCuts(true);
  EXPECT_TRUE(sub.GetEffectiveShowShortCuts());
  EXPECT_EQ(sub.ItemOptions()->AssignedValues(), TdxBarItemOptionValues{ioShowShortCuts});
  TdxBarItemOptions copy;
  copy.Assign(top.ItemOptions());
  EXPECT_FALSE(copy.ShowShortCuts());
  EXPECT_EQ(copy.AssignedValues(), (TdxBarItemOptionValues{ioShowShortCuts, ioSize}));
}

TEST_F(BarLinksTest, MovingAndCopyingLinksAndBars) {
  TdxBar* a = Manager->Bars()->Add();
  a->SetCaption("A");
  TdxBarItemLinks* l = a->ItemLinks();
  for (const char* n : {"One", "Two", "Three"}) l->AddItemLink(Button(n));
  // every move ends with one change of the list, so its window rebuilds even when nothing moved
  Integer changes = 0;
  l->OnChange = [&](TObject*) { ++changes; };
  l->MoveLink(0, 2);
  EXPECT_EQ(Shown(l), "Two Three One");
  EXPECT_EQ(changes, 1);
  l->MoveLink(0, 3);  // out of range
  EXPECT_EQ(changes, 2);
  l->MoveLink(1, 1);
  EXPECT_EQ(changes, 3);
  l->OnChange = nullptr;
  EXPECT_EQ(Shown(l), "Two Three One");
  EXPECT_EQ(l->IndexOfItemName("One"), 2);
  EXPECT_EQ(l->IndexOfItemName("one"), -1);  // exact names

  TdxBarItemLink* two = l->GetLink(0);
  two->SetUserCaption("2");
  two->SetPosition(ipBeginsNewColumn);
  l->GetLink(1)->SetBeginGroup(true);
  l->GetLink(2)->SetVisible(false);
  a->SetRow(4);
  a->SetDockingStyle(dsBottom);
  a->SetIsMainMenu(true);
  TdxBar* b = Manager->Bars()->Add();
  b->Assign(a);
  EXPECT_EQ(b->Caption(), "");  // A's caption is taken
  EXPECT_EQ(b->Row(), 4);
  EXPECT_EQ(b->DockingStyle(), dsBottom);
  EXPECT_TRUE(b->IsMainMenu());
  EXPECT_FALSE(a->IsMainMenu());
  ASSERT_EQ(b->ItemLinks()->Count(), 3);
  EXPECT_EQ(b->ItemLinks()->GetLink(0)->GetEffectiveCaption(), "2");
  EXPECT_EQ(b->ItemLinks()->GetLink(0)->Position(), ipBeginsNewColumn);
  EXPECT_TRUE(b->ItemLinks()->GetLink(1)->BeginGroupField());
  EXPECT_EQ(Shown(b->ItemLinks()), "Two Three");
  EXPECT_EQ(Manager->GetItemByName("Two")->LinkCount(), 2);
}

TEST_F(BarLinksTest, ALinkMovesToAnotherListThatTakesItsItem) {
  TdxBarItemLinks* from = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLinks* to = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* a = from->AddItemLink(Button("A"));
  from->AddItemLink(Button("B"));
  to->AddItemLink(Button("C"));
  a->SetUseCount(33);
  Integer toChanges = 0;
  to->OnChange = [&](TObject*) { ++toChanges; };
  a->ChangeCollection(to);
  EXPECT_EQ(a->GetItemLinks(), to);
  EXPECT_EQ(Shown(from), "B");
  EXPECT_EQ(Shown(to), "C A");
  EXPECT_GT(toChanges, 0);
  // The old list forgets it in its recent order; the new one keeps it at its end with its count.
  EXPECT_EQ(from->RecentCount(), 1);
  ASSERT_EQ(to->RecentCount(), 2);
  EXPECT_EQ(to->RecentLink(1), a);
  EXPECT_EQ(a->UseCount(), 33);
  EXPECT_EQ(Manager->GetItemByName("A")->LinkCount(), 1);
  // A list that refuses the item (a toolbar takes no separator) raises with its owner's text
  // and the link stays where it was.
  TdxBarItemLinks menu(Manager);
  TdxBarItemLink* sep = menu.AddItemLink(Separator());
  try {
    sep->ChangeCollection(to);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "A separator item cannot be placed on the specified toolbar");
  }
  EXPECT_EQ(sep->GetItemLinks(), &menu);
  EXPECT_EQ(menu.RecentCount(), 1);
  EXPECT_EQ(to->Count(), 2);
  EXPECT_EQ(to->RecentCount(), 2);
  // Freed in its new list, the link leaves no trace in the old one.
  delete a;
  EXPECT_EQ(Shown(to), "C");
  EXPECT_EQ(from->RecentCount(), 1);
}

TEST_F(BarLinksTest, ACopiedLinkAnswersItsSourceUntilTheSourceGoes) {
  TdxBarItemLinks* bar = Manager->Bars()->Add()->ItemLinks();
  TdxBarItemLink* source = bar->AddItemLink(Button("A"));
  TdxBarItemLinks copies(Manager);
  TdxBarItemLink* copy = copies.AddItemLink(source->Item());
  EXPECT_EQ(copy->GetSourceLink(), copy);
  copy->SetSourceLink(source);
  EXPECT_EQ(copy->GetSourceLink(), source);
  EXPECT_EQ(source->GetSourceLink(), source);
  copy->SetSourceLink(copy);  // a link is no copy of itself
  EXPECT_EQ(copy->GetSourceLink(), copy);
  copy->SetSourceLink(source);
  delete source;
  EXPECT_EQ(copy->GetSourceLink(), copy);
  copy->SetSourceLink(nullptr);
  EXPECT_EQ(copy->GetSourceLink(), copy);
}

TEST_F(BarLinksTest, ItemNameIsWrittenAgainstAnInheritedLinkOnlyWhereItDiffers) {
  RegisterClass(TLinksWriter::StaticClass());
  TdxBarItem* a = Button("Alpha");
  TdxBarItem* b = Button("Beta");
  TdxBarItemLinks mine(Manager), inherited(Manager);
  // Ancestor links: Alpha, Beta, none, none, Alpha; this list: Alpha, Alpha, Beta, none, none, Beta.
  for (TdxBarItem* i : {a, b, static_cast<TdxBarItem*>(nullptr), static_cast<TdxBarItem*>(nullptr), a})
    i ? inherited.AddItemLink(i) : inherited.AddLink();
  for (TdxBarItem* i : {a, a, b, static_cast<TdxBarItem*>(nullptr), static_cast<TdxBarItem*>(nullptr), b})
    i ? mine.AddItemLink(i) : mine.AddLink();
  TLinksWriter writer(nullptr);
  writer.SetName("W");
  writer.Links = &mine;
  auto names = [&] {
    String r;
    TLayoutObject o = ParseLayoutText(WriteComponentToText(&writer));
    for (const TLayoutItem& item : o.Props.at(0).Value.Items) {
      String n = "-";
      for (const TLayoutProperty& p : item.Props)
        if (p.Name == "ItemName") n = p.Value.Str.empty() ? String("''") : p.Value.Str;
      r += (r.empty() ? "" : " ") + n;
    }
    return r;
  };
  EXPECT_EQ(names(), "Alpha Alpha Beta - - Beta");  // no ancestor: every link with an item
  writer.Ancestor = &inherited;
  // The same name or no item on both sides: left out; another name, an item on one side only
  // (an empty name for a link without one), or no counterpart: written.
  EXPECT_EQ(names(), "- Alpha Beta - '' Beta");
}

TEST_F(BarLinksTest, AnInheritedFormBeingStreamedAnswersTheItemItNames) {
  TStreamedOwner owner;
  TdxBarItemLinks l(Manager, &owner);
  TdxBarItem* a = Button("Alpha");
  TdxBarItemLink* link = l.AddLink();
  link->LoadedItemName = "alpha";
  EXPECT_EQ(link->Item(), nullptr);  // an ordinary stream resolves the name after loading
  owner.Component.SetComponentStateItem(csLoading, true);
  owner.Component.SetComponentStateItem(csAncestor, true);
  EXPECT_EQ(link->Item(), a);  // the inherited part names it by name, in any case
  owner.Component.SetComponentStateItem(csReading, true);
  EXPECT_EQ(link->Item(), nullptr);  // not while its own part is read
  owner.Component.SetComponentStateItem(csReading, false);
  owner.Component.SetComponentStateItem(csLoading, false);
  EXPECT_EQ(link->Item(), nullptr);
}

// What customizing may do to a link and whether it may delete an item are the item's answers.
TEST_F(BarLinksTest, CustomizingAsksTheItemWhatItAllowsAndWhetherItGoes) {
  RegisterBarItemClass(TFlaggedButton::StaticClass(), nullptr, true);
  auto* flagged = static_cast<TFlaggedButton*>(Manager->AddItem(TFlaggedButton::StaticClass()));
  TdxBar* bar = Manager->Bars()->Add();
  IdxBarSelectableItem* link = bar->ItemLinks()->AddItemLink(flagged);
  EXPECT_EQ(link->SupportedActions(), Word(1 << 0 | 1 << 4));
  IdxBarSelectableItem* item = flagged;
  EXPECT_TRUE(item->MayDelete(0));
  EXPECT_FALSE(item->MayDelete(1));
  EXPECT_EQ(flagged->Asked, (std::vector<bool>{false, true}));
  // A plain item with a link: only its links may go without asking the manager.
  TdxBarItem* plain = Button("Plain");
  bar->ItemLinks()->AddItemLink(plain);
  EXPECT_TRUE(plain->CanDeleteInDesigner(false));
  EXPECT_EQ(plain->DesignerFlags() & (1 << 1), 0);  // deleting the item is for design mode
}

}  // namespace
