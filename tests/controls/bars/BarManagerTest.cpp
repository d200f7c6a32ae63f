// The bar manager's model: item kinds, categories, groups, clicks, streaming and lifetime.
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "dxBarSystemMenu.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Two item kinds for the tests: one registered, one derived from it and left unregistered. The
// first is a button, so a layout may give it a click handler.
class TTestBarButton : public TdxBarButton {
  VC_DECLARE_CLASS(TTestBarButton, TdxBarButton)
public:
  explicit TTestBarButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
// The body between the braces is where a class publishes its methods by name, as TBarForm does
// below. These item kinds add none of their own, so it stays empty.
VC_IMPLEMENT_CLASS(TTestBarButton) {}

// SetUp leaves this kind without a control record, so a lookup that walked up to the parent class
// would wrongly find ButtonControlRec for it.
class TTestBarButtonChild : public TTestBarButton {
  VC_DECLARE_CLASS(TTestBarButtonChild, TTestBarButton)
public:
  explicit TTestBarButtonChild(TComponent* AOwner) : TTestBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TTestBarButtonChild) {}

// Registered with a control record but with the visible flag off, so it is found by class and by
// name yet never appears in the offered kinds. It also serves as the kind one test takes away.
class TTestHiddenItem : public TdxBarItem {
  VC_DECLARE_CLASS(TTestHiddenItem, TdxBarItem)
public:
  explicit TTestHiddenItem(TComponent* AOwner) : TdxBarItem(AOwner) {}
};
VC_IMPLEMENT_CLASS(TTestHiddenItem) {}

// A group whose loading state a test can set, as the layout reader does.
class TLoadingGroup : public TdxBarGroup {
public:
  using TdxBarGroup::TdxBarGroup;
  // Raises or drops csLoading by hand, so one test can change a group in the middle of loading
  // without running a real layout through the reader.
  void SetLoading(bool Value) { SetComponentStateItem(csLoading, Value); }
};

// Tests compare these records by address, not by content, so they have to be single objects that
// outlive every registration. Copying one into a local would make the comparisons fail.
const TdxBarItemControlClassRec ButtonControlRec{"TTestBarButtonControl", nullptr};
const TdxBarItemControlClassRec HiddenControlRec{"TTestHiddenControl", nullptr};

// The form that owns the manager in most tests. Its handlers only append to Log, so a test can
// check in one comparison which events fired, with which component and in what order.
class TBarForm : public TForm {
  VC_DECLARE_CLASS(TBarForm, TForm)
public:
  explicit TBarForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  // The cast is unchecked: Sender must be a component, which holds here because only bar items are
  // given this handler.
  void ButtonClick(TObject* Sender) { Log.push_back("OnClick " + static_cast<TComponent*>(Sender)->Name()); }
  void ManagerClickItem(TdxBarManager*, TdxBarItem* Item) { Log.push_back("OnClickItem " + Item->Name()); }
  void BarClose(TdxBarManager*, TdxBar* Bar) { Log.push_back("OnBarClose " + Bar->Caption()); }
  // Overwrites Can whatever it held on entry: dsLeft gives false and every other style gives true.
  // That lets a test show the handler's answer replacing the one the manager had worked out.
  void Docking(TdxBar*, TdxBarDockingStyle Style, TdxDockControl*, bool& Can) { Can = Style != dsLeft; }
  void HelpClick(TObject*) { Log.push_back("OnHelpButtonClick"); }
};
// Layout text binds events by these strings, for example "OnClickItem = ManagerClickItem". Rename
// a handler here and the layouts in the tests must change with it.
VC_IMPLEMENT_CLASS(TBarForm) {
  c.Method("ButtonClick", &TBarForm::ButtonClick);
  c.Method("ManagerClickItem", &TBarForm::ManagerClickItem);
  c.Method("BarClose", &TBarForm::BarClose);
  c.Method("Docking", &TBarForm::Docking);
  c.Method("HelpClick", &TBarForm::HelpClick);
}

// Gives each test a fresh bar library, the test's item kinds and an empty form without a manager.
// Tests create the manager themselves or read it from layout text. A test that deletes Form must
// put a new form in the same field, because TearDown deletes whatever the field holds.
class BarManagerTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    // Must run before the test kinds are registered: the library's kinds then take the first
    // places in the registry, and several tests check kinds by their position.
    InitializeDxBar();
    // The last argument says whether the kind is offered to users. Exactly one test kind is
    // offered, and the registry test counts on that when it takes the last visible place to be
    // this one.
    RegisterBarItemClass(TTestBarButton::StaticClass(), &ButtonControlRec, true);
    RegisterBarItemClass(TTestHiddenItem::StaticClass(), &HiddenControlRec, false);
    // Reading a form from text creates it by its class name, so TBarForm must be in the class
    // registry. The item kinds need no such call, since RegisterBarItemClass makes them findable
    // by name too.
    RegisterClass(TBarForm::StaticClass());
    Form = CreateForm<TBarForm>(Application);
  }
  void TearDown() override {
    // The form goes first because it takes its manager, bars and items with it, and these should
    // end while the bar library is still initialized.
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  // Creates the button through the manager, which therefore owns it, then names it and puts it in
  // a category. Each of the last two steps makes the item list report a change, so a test that
  // watches the list sees more than the single "added" entry.
  TTestBarButton* NewButton(TdxBarManager* M, Integer Category, const String& Name) {
    auto* b = static_cast<TTestBarButton*>(M->AddItem(TTestBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCategory(Category);
    return b;
  }
  // Item names per category, "0:A B|1:C" style, to compare whole states at once.
  static String CategoryPicture(TdxBarManager* M) {
    String s;
    // Walks the categories rather than the items, so an empty category still shows, as in "N:",
    // while an item whose category is -1 does not appear at all. With a and b in A and nothing in
    // B the result is "A:a b|B:".
    for (Integer c = 0; c < M->Categories()->Count(); ++c) {
      std::vector<TdxBarItem*> items;
      M->GetCategoryItems(c, items);
      if (c) s += "|";
      s += M->Categories()->Strings(c) + ":";
      // The separator goes before each name but the first, so there is no trailing space to allow
      // for in the expected strings.
      for (size_t i = 0; i < items.size(); ++i) s += (i ? " " : "") + items[i]->Name();
    }
    return s;
  }
  TBarForm* Form = nullptr;
};

TEST_F(BarManagerTest, RegistryAnswersExactClassesAndOfferedKinds) {
  TdxBarItemList* l = GetBarItemList();
  // The built-in kinds come first, then the test's own.
  Integer builtIn = l->VisibleItemCount() - 1;
  // SetUp added one visible kind after the built-in ones. If there were 25 visible kinds, builtIn
  // would be 24, which is both the number of built-in kinds and the index of the test's own.
  EXPECT_EQ(l->VisibleItemClasses(builtIn), TTestBarButton::StaticClass());
  EXPECT_EQ(l->VisibleItemClasses(builtIn + 1), nullptr);
  EXPECT_EQ(l->VisibleItemClasses(-1), nullptr);

  // The manager must exist before the two items: they are created straight on the form, not
  // through AddItem, and the count of 2 at the end shows that they joined the manager of their
  // owner.
  auto* m = new TdxBarManager(Form);
  auto* registered = new TTestBarButton(Form);
  auto* child = new TTestBarButtonChild(Form);
  EXPECT_EQ(registered->ItemControlClass(), &ButtonControlRec);
  EXPECT_EQ(child->ItemControlClass(), nullptr);  // no match through inheritance

  // The child class was never registered, so taking it away must neither shrink the list nor
  // remove its parent's record by mistake.
  Integer before = l->Count();
  UnregisterBarItemClass(TTestBarButtonChild::StaticClass());
  EXPECT_EQ(l->Count(), before);
  // A second record of one class: lookups find the first; unregistering takes the first away.
  RegisterBarItemClass(TTestBarButton::StaticClass(), &HiddenControlRec, false);
  EXPECT_EQ(registered->ItemControlClass(), &ButtonControlRec);
  UnregisterBarItemClass(TTestBarButton::StaticClass());
  EXPECT_EQ(registered->ItemControlClass(), &HiddenControlRec);
  // The record left for the class is the one registered with the visible flag off, so the visible
  // count falls from builtIn + 1 to builtIn although the class is still registered.
  EXPECT_EQ(l->VisibleItemCount(), builtIn);
  EXPECT_EQ(m->GetItemCount(), 2);
}

// A stored layout names these; each must be found through the class registry.
TEST_F(BarManagerTest, PopupMenusAndCaptionButtonsPublishTheirNames) {
  struct Case {
    const char* Class;
    std::vector<const char*> Names;
  };
  const Case cases[] = {
      {"TdxBarPopupMenu",
       {"BarManager", "ItemLinks", "ItemOptions", "UseRecentItems", "BackgroundBitmap", "BarSize", "Font", "UseOwnFont",
        "OnPopup", "OnCloseUp", "OnPaintBar"}},
      {"TdxBarItemOptions", {"AssignedValues", "ShowDescriptions", "ShowShortCuts", "Size"}},
      {"TdxBarItemLink",
       {"BeginGroup", "ButtonGroup", "Item", "MostRecentlyUsed", "Position", "UserCaption", "UserDefine", "UserGlyph",
        "UserPaintStyle", "UserWidth", "ViewLevels", "Visible"}},
      {"TdxBarCaptionButton", {"Enabled", "Hint", "KeyTip", "ScreenTip", "OnClick"}},
      {"TdxBar", {"CaptionButtons"}},
      {"TdxBarGroup", {"Enabled", "Visible"}},
      {"TdxBarPopupMenuLink", {"Control", "PopupMenu", "ProcessChildren", "OnAction"}},
      {"TdxBarBackgrounds", {"Bar", "SubMenu"}},
      {"TdxBarManager",
       {"Backgrounds", "PopupMenuLinks", "AlwaysMerge", "OnMenuMerge", "OnMerge", "OnMergeItemLink", "UseF10ForMenu",
        "HideFloatingBarsWhenInactive", "OnCloseButtonClick"}},
      {"TdxBarDateCombo",
       {"DateOnStart", "MaxDate", "MinDate", "ShowClearButton", "ShowDayText", "ShowTodayButton", "Text"}},
      {"TdxBarSpinEdit",
       {"Increment", "MaxValue", "MinValue", "Prefix", "PrefixPlace", "Text", "Value", "ValueType", "OnButtonClick"}},
      {"TdxBarProgressItem", {"BorderStyle", "Color", "Max", "Min", "Position", "Smooth", "Step"}},
      {"TdxBarSubItem",
       {"AllowCustomizing", "BarSize", "Detachable", "DetachingBar", "ItemLinks", "OnCloseUp", "OnDetaching", "OnPaintBar",
        "OnPopup"}},
  };
  // These classes are parts of other components and are taken straight from their StaticClass. Any
  // class missing from this map is looked up by name, so a new case for a persistent part needs an
  // entry here as well.
  const std::map<String, TClass> known{{"TdxBarItemOptions", TdxBarItemOptions::StaticClass()},
                                       {"TdxBarItemLink", TdxBarItemLink::StaticClass()},
                                       {"TdxBarCaptionButton", TdxBarCaptionButton::StaticClass()},
                                       {"TdxBarPopupMenuLink", TdxBarPopupMenuLink::StaticClass()},
                                       {"TdxBarBackgrounds", TdxBarBackgrounds::StaticClass()}};
  for (const Case& c : cases) {
    // Components are found by name; persistent parts through their owners' classes.
    TClass cls = known.count(c.Class) ? known.at(c.Class) : GetClass(c.Class);
    // A missing class ends the test here, since the next line would call through a null pointer.
    // The property checks are not fatal, so one run reports every missing name.
    ASSERT_NE(cls, nullptr) << c.Class;
    for (const char* name : c.Names) EXPECT_NE(cls->FindProp(name), nullptr) << c.Class << "." << name;
  }
}

TEST_F(BarManagerTest, TheLibraryRegistersItsOwnKindsFirstInItsOrderAndOffersThemSo) {
  TdxBarItemList* l = GetBarItemList();
  // The bar library's own kinds in their order; the extended kinds come after them.
  const char* const own[] = {"TdxBarButton", "TdxBarEdit", "TCustomdxBarCombo", "TdxBarCombo", "TdxBarSubItem",
                             "TdxBarListItem", "TdxBarContainerItem", "TdxBarExtraPaneListItem", "TdxBarLabel",
                             "TdxBarSeparator", "TdxBarApplicationMenuButtonItem", "TdxBarQuickCustExtButton",
                             "TdxBarQuickCustItem", "TdxBarQuickAccessItem", "TSystemMenuSubItem"};
  // Guards the loop below, which reads places 0 to 14, and also requires at least one further kind
  // after the library's own fifteen.
  ASSERT_GT(l->Count(), 15);
  for (Integer i = 0; i < 15; ++i) EXPECT_EQ(l->ItemClasses(i)->ClassName, own[i]) << i;
  // The same order as above with the kinds not offered left out, so places shift: TdxBarSeparator
  // is ninth in the zero-based list above but seventh here, because TdxBarExtraPaneListItem and
  // TdxBarLabel drop out before it. The last two names are not in the list above and come from the
  // extended kinds.
  const char* const offered[] = {"TdxBarButton",  "TdxBarEdit",     "TCustomdxBarCombo",   "TdxBarCombo",
                                 "TdxBarSubItem", "TdxBarListItem", "TdxBarContainerItem", "TdxBarSeparator",
                                 "TdxBarStatic",  "TdxBarLargeButton"};
  ASSERT_GE(l->VisibleItemCount(), 10);
  for (Integer i = 0; i < 10; ++i) EXPECT_EQ(l->VisibleItemClasses(i)->ClassName, offered[i]) << i;
  ASSERT_NE(l->Find(TdxBarLabel::StaticClass()), nullptr);  // labels still get their controls
  // Not being offered is only a flag on the record. The record itself stays, so existing labels
  // can still be looked up.
  EXPECT_FALSE(l->Find(TdxBarLabel::StaticClass())->Visible);
}

// A stored layout names its items by class; every registered kind must be found that way, and a
// kind taken away no longer is.
TEST_F(BarManagerTest, EveryRegisteredKindIsFoundByNameUntilUnregistered) {
  TdxBarItemList* l = GetBarItemList();
  ASSERT_GT(l->Count(), 15);
  // Covers the test's own kinds too. They were passed only to RegisterBarItemClass, so finding
  // them here shows that this call also enters a kind in the class registry.
  for (Integer i = 0; i < l->Count(); ++i) {
    TClass kind = l->ItemClasses(i);
    EXPECT_EQ(GetClass(kind->ClassName), kind) << kind->ClassName;
  }
  // One call has to undo both registrations: the name lookup and the record lookup must each come
  // back empty afterwards.
  UnregisterBarItemClass(TTestHiddenItem::StaticClass());
  EXPECT_EQ(GetClass("TTestHiddenItem"), nullptr);
  EXPECT_EQ(l->Find(TTestHiddenItem::StaticClass()), nullptr);
}

// The add-item lists offer the kinds a user may add, the base combo among them, and none of the
// kinds the library keeps for itself.
TEST_F(BarManagerTest, TheAddItemListsOfferTheUsersKindsOnly) {
  TdxBarItemList* l = GetBarItemList();
  // Compares class pointers along the visible list only, so a kind that is registered but not
  // offered gives false, the same as one that was never registered.
  auto offered = [l](TClass Kind) {
    for (Integer i = 0; i < l->VisibleItemCount(); ++i)
      if (l->VisibleItemClasses(i) == Kind) return true;
    return false;
  };
  for (TClass kind : {TdxBarButton::StaticClass(), TdxBarEdit::StaticClass(), TCustomdxBarCombo::StaticClass(),
                      TdxBarCombo::StaticClass(), TdxBarSubItem::StaticClass(), TdxBarListItem::StaticClass(),
                      TdxBarContainerItem::StaticClass(), TdxBarSeparator::StaticClass()})
    EXPECT_TRUE(offered(kind)) << kind->ClassName;
  // Both kinds are registered, so it is the visible flag that keeps them out of the list and not a
  // missing record.
  for (TClass kind : {TdxBarLabel::StaticClass(), TSystemMenuSubItem::StaticClass()})
    EXPECT_FALSE(offered(kind)) << kind->ClassName;
}

TEST_F(BarManagerTest, OwnerChecksRefuseBeforeAnythingIsRegistered) {
  // The fixture's form was not made through Application->CreateForm. Making it again that way
  // turns it into the application's main form, which the next construction without an owner
  // depends on.
  delete Form;
  Application->CreateForm(Form);
  ASSERT_EQ(Application->MainForm(), Form);
  // With no owner given, the manager takes the main form as its owner, and from then on it is
  // found as that form's manager.
  auto* m = new TdxBarManager(nullptr);
  EXPECT_EQ(m->Owner(), Form);
  EXPECT_EQ(FindOwnedBarManager(Form), m);
  EXPECT_EQ(BarManagerList()->Count(), 1);

  // The constructor is expected to throw, in which case C++ releases the storage itself, so there
  // is nothing to delete here.
  auto second = [&] { new TdxBarManager(Form); };
  EXPECT_THROW(
      {
        try {
          second();
        } catch (const Exception& e) {
          // The inner try checks the message and then throws again, because EXPECT_THROW sees only
          // the type. Without the rethrow the outer check would report that nothing was thrown.
          EXPECT_EQ(e.Message(), "A control should contain only a single TdxBarManager");
          throw;
        }
      },
      Exception);
  // A component that is not a window control, so it serves as an unsuitable owner. It stays on the
  // form and accounts for the second component counted below.
  auto* plain = new TComponent(Form);
  EXPECT_THROW(
      {
        try {
          new TdxBarManager(plain);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "TdxBarManager should have TWinControl as its Owner");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(BarManagerList()->Count(), 1);
  // A refused manager must not stay behind in its owner's component list or in the global manager
  // list, so both counts are the same as before the attempts.
  EXPECT_EQ(Form->ComponentCount(), 2);  // the manager and the plain component only
}

TEST_F(BarManagerTest, MostRecentUseCountFollowsPercents) {
  auto* m = new TdxBarManager(Form);
  // The expected counts fit 100 / (100 - percents): 95 gives 100 / 5 = 20 and 50 gives 100 / 50 =
  // 2. At 100 the divisor would be zero, and the count is 0 instead. The value 200 still fits in a
  // Byte and is brought down to 100.
  struct Case {
    int Percents, Clamped, Count;
  } cases[] = {{95, 95, 20}, {100, 100, 0}, {0, 0, 1}, {50, 50, 2}, {99, 99, 100}, {200, 100, 0}, {90, 90, 10}};
  for (const Case& c : cases) {
    m->SetMostRecentItemsPercents(static_cast<Byte>(c.Percents));
    EXPECT_EQ(m->MostRecentItemsPercents(), c.Clamped) << c.Percents;
    EXPECT_EQ(m->MostRecentUseCount(), c.Count) << c.Percents;
  }
}

TEST_F(BarManagerTest, RangeSettersIgnoreOutOfRangeValues) {
  auto* m = new TdxBarManager(Form);
  // Each value lies one below the lowest accepted one: 2 for the arrow widths and 0 for the
  // waiting time. The setters ignore such a value instead of raising it to the limit, so a new
  // manager's 11, 13 and 21 remain.
  m->SetButtonArrowWidth(1);
  m->SetLargeButtonArrowWidth(1);
  m->SetWaitForDockingTime(-1);
  EXPECT_EQ(m->ButtonArrowWidth(), 11);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 13);
  EXPECT_EQ(m->WaitForDockingTime(), 21);
  m->SetButtonArrowWidth(2);
  m->SetLargeButtonArrowWidth(2);
  m->SetWaitForDockingTime(0);
  EXPECT_EQ(m->ButtonArrowWidth(), 2);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 2);
  EXPECT_EQ(m->WaitForDockingTime(), 0);
  // The path is stored with a backslash at both ends, whether or not the caller gave them.
  m->SetRegistryPath("Software\\App");
  EXPECT_EQ(m->RegistryPath(), "\\Software\\App\\");
}

TEST_F(BarManagerTest, ItemsByNameAndUniqueNames) {
  auto* m = new TdxBarManager(Form);
  NewButton(m, 0, "TestBarButton1");
  auto* b = NewButton(m, 0, "Open");
  // The item is named "Open", so this shows that the lookup ignores case.
  EXPECT_EQ(m->GetItemByName("OPEN"), b);
  EXPECT_EQ(m->GetItem(5), nullptr);
  EXPECT_EQ(m->GetItem(-1), nullptr);
  // The name is built from the class name without its leading T plus the first free number.
  // TestBarButton1 is taken by the first button, so the answer is 2.
  EXPECT_EQ(m->MakeUniqueItemName(TTestBarButton::StaticClass()), "TestBarButton2");
  EXPECT_EQ(b->Category(), 0);
}

TEST_F(BarManagerTest, CategoryEditsKeepItemsInStep) {
  auto* m = new TdxBarManager(Form);
  TdxBarManagerCategories* c = m->Categories();
  // Clear removes the "Default" category a new manager starts with, so A becomes category 0.
  // Deleting the last category with Delete behaves differently and leaves a new "Default".
  c->Clear();
  for (const char* n : {"A", "B", "C", "D"}) c->Add(n);
  NewButton(m, 0, "a");
  NewButton(m, 1, "b");
  NewButton(m, 2, "c");
  NewButton(m, 3, "d");
  // Items refer to their category by number, so each edit must renumber them as well as move the
  // names. Here A goes from 0 to 2, B from 1 to 0 and C from 2 to 1; a, b and c must take the same
  // new numbers, while d keeps 3.
  c->Move(0, 2);
  EXPECT_EQ(CategoryPicture(m), "B:b|C:c|A:a|D:d");
  c->Move(2, 0);
  EXPECT_EQ(CategoryPicture(m), "A:a|B:b|C:c|D:d");
  // Only the two categories named change places. C lies between them and keeps its number, and so
  // does its item.
  c->Exchange(1, 3);
  EXPECT_EQ(CategoryPicture(m), "A:a|D:d|C:c|B:b");
  // Items in categories 1 to 3 move one up to make room, so the new category starts empty instead
  // of inheriting the item of D.
  c->Insert(1, "N");
  EXPECT_EQ(CategoryPicture(m), "A:a|N:|D:d|C:c|B:b");
  // An index equal to the count is valid for Insert and appends. One past that is out of range, as
  // the next test shows.
  c->Insert(c->Count(), "End");
  EXPECT_EQ(CategoryPicture(m), "A:a|N:|D:d|C:c|B:b|End:");
  c->Delete(0);  // frees a, the rest move one down
  EXPECT_EQ(CategoryPicture(m), "N:|D:d|C:c|B:b|End:");
  EXPECT_EQ(m->GetItemByName("a"), nullptr);
  EXPECT_EQ(m->GetItemCount(), 3);
  c->Delete(17);  // ignored
  EXPECT_EQ(c->Count(), 5);
}

// Edits naming a category that is not there change nothing and raise nothing.
TEST_F(BarManagerTest, CategoryEditsWithBadIndexesChangeNothing) {
  auto* m = new TdxBarManager(Form);
  TdxBarManagerCategories* c = m->Categories();
  c->Clear();
  for (const char* n : {"A", "B", "C"}) c->Add(n);
  NewButton(m, 0, "a");
  NewButton(m, 1, "b");
  NewButton(m, 2, "c");
  // The picture holds category names, their order and the items in each, so one comparison shows
  // whether an edit touched any of them.
  const String before = CategoryPicture(m);
  // With three categories, 3 is out of range for Move, Exchange and the visibility setters, but
  // Insert would accept it as an append, so its bad index is 4. The cases share one manager, and
  // an edit that did take effect would also fail the cases after it.
  const struct {
    const char* Name;
    std::function<void()> Edit;
  } cases[] = {
      {"Exchange(0, 3)", [c] { c->Exchange(0, 3); }},
      {"Exchange(-1, 1)", [c] { c->Exchange(-1, 1); }},
      {"Insert(4)", [c] { c->Insert(4, "X"); }},
      {"Insert(-1)", [c] { c->Insert(-1, "X"); }},
      {"Move(0, 3)", [c] { c->Move(0, 3); }},
      {"Delete(-1)", [c] { c->Delete(-1); }},
      {"SetItemsCategory(5, 0)", [c] { c->SetItemsCategory(5, 0); }},
      {"SetCategoryItemsVisible(3)", [m] { m->SetCategoryItemsVisible(3, ivNever); }},
      {"SetCategoryVisible(-1)", [m] { m->SetCategoryVisible(-1, false); }},
  };
  for (const auto& e : cases) {
    EXPECT_NO_THROW(e.Edit()) << e.Name;
    EXPECT_EQ(CategoryPicture(m), before) << e.Name;
  }
}

TEST_F(BarManagerTest, DeletingTheOnlyCategoryLeavesDefault) {
  auto* m = new TdxBarManager(Form);
  NewButton(m, 0, "a");
  NewButton(m, 0, "b");
  // The category's items are freed with it and not moved to the new "Default", which is why the
  // item count drops to 0.
  m->Categories()->Delete(0);
  EXPECT_EQ(CategoryPicture(m), "Default:");
  EXPECT_EQ(m->GetItemCount(), 0);
  EXPECT_EQ(Form->ComponentCount(), 1);
}

TEST_F(BarManagerTest, CategoryItemsVisibleChangesOnlyItemsThatFollowedIt) {
  auto* m = new TdxBarManager(Form);
  auto* a = NewButton(m, 0, "a");
  auto* b = NewButton(m, 0, "b");
  auto* other = NewButton(m, 0, "other");
  other->SetVisible(ivInCustomizing);
  // Creating and changing the buttons may have marked the manager already. Clearing the mark here
  // ties the later check to SetCategoryItemsVisible alone.
  m->SetModified(false);
  // An item follows its category when its own value equals the category's current one. a and b
  // still have ivAlways and change with it, while other was set to ivInCustomizing and is passed
  // over, both now and on the way back.
  m->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(a->Visible(), ivNever);
  EXPECT_EQ(b->Visible(), ivNever);
  EXPECT_EQ(other->Visible(), ivInCustomizing);
  EXPECT_TRUE(m->Modified());
  m->SetCategoryItemsVisible(0, ivAlways);
  EXPECT_EQ(a->Visible(), ivAlways);
  EXPECT_EQ(other->Visible(), ivInCustomizing);
  // An index with no category gives the hidden answers, ivNever and false, and does not raise.
  EXPECT_EQ(m->GetCategoryItemsVisible(7), ivNever);
  EXPECT_FALSE(m->IsCategoryVisible(7));
}

// An object that counts its own destruction.
class TCountedObject : public TObject {
public:
  // Keeps a reference to the caller's counter, so that counter must outlive the object.
  explicit TCountedObject(int& AFreed) : FFreed(AFreed) {}
  ~TCountedObject() override { ++FFreed; }

private:
  int& FFreed;
};

// Categories given from another list take its names only: the settings of each category stay
// with the list that made them, and an object of a plain list is never taken (or freed) as one.
TEST_F(BarManagerTest, AssignedCategoriesTakeOnlyTheNames) {
  // Created without an owner, so the test has to delete this form itself. Doing so part way
  // through is what shows that the assigned categories do not depend on the source manager.
  auto* other = new TForm(nullptr);
  auto* source = new TdxBarManager(other);
  source->Categories()->Add("Tools");
  source->SetCategoryVisible(1, false);
  source->SetCategoryItemsVisible(1, ivNever);
  int freed = 0;
  // Stored as the object of a category name in a plain list. A manager that took list objects for
  // its own category settings would misread this one or free it.
  auto* probe = new TCountedObject(freed);
  TStringList plain;
  plain.Add("Default");
  plain.AddObject("Tools", probe);
  // The same manager takes both sources in turn. The first brings real category settings and the
  // second a foreign object, and neither may reach the manager.
  const struct {
    const char* Name;
    TStrings* Source;
  } cases[] = {{"another manager's categories", source->Categories()}, {"a list with objects", &plain}};
  auto* m = new TdxBarManager(Form);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    m->SetCategories(c.Source);
    ASSERT_EQ(m->Categories()->Count(), 2);
    EXPECT_EQ(m->Categories()->Strings(1), "Tools");
    EXPECT_EQ(m->Categories()->Objects(1), nullptr);
    EXPECT_TRUE(m->IsCategoryVisible(1));
    EXPECT_EQ(m->GetCategoryItemsVisible(1), ivAlways);
    // Hides the category so the next pass starts from a changed state: the second assignment must
    // bring it back to visible. After the last pass the flag stays set and is checked again once
    // the source manager is gone.
    m->SetCategoryVisible(1, false);
  }
  // The source keeps its own settings, so neither the assignment nor the later changes to m were
  // written through to it.
  EXPECT_FALSE(source->IsCategoryVisible(1));
  EXPECT_EQ(source->GetCategoryItemsVisible(1), ivNever);
  delete other;
  EXPECT_FALSE(m->IsCategoryVisible(1));
  delete m;
  EXPECT_EQ(freed, 0);
  // The list does not free the probe, so the test does. The condition avoids deleting it twice if
  // the check above has just failed.
  if (freed == 0) delete probe;
}

TEST_F(BarManagerTest, VisibleCategoryIndexSkipsHiddenOnes) {
  auto* m = new TdxBarManager(Form);
  m->Categories()->Add("B");
  m->Categories()->Add("C");
  // Leaves Default at 0 and C at 2 visible. Visible index 1 therefore maps to 2, and 2 maps to -1
  // because only two categories can be counted.
  m->SetCategoryVisible(1, false);
  EXPECT_EQ(m->VisibleCategoryIndexToIndex(0), 0);
  EXPECT_EQ(m->VisibleCategoryIndexToIndex(1), 2);
  EXPECT_EQ(m->VisibleCategoryIndexToIndex(2), -1);
}

TEST_F(BarManagerTest, GroupsRefuseRecursionAndPassStatesOn) {
  auto* m = new TdxBarManager(Form);
  TdxBarGroup* a = m->AddGroup();
  TdxBarGroup* b = m->AddGroup();
  auto* i1 = NewButton(m, 0, "i1");
  auto* i2 = NewButton(m, 0, "i2");
  // Builds a group inside a group: a holds i1 and b, and b holds i2. Changes made to a have to
  // pass through b to reach i2.
  a->Add(i1);
  a->Add(b);
  b->Add(i2);
  a->Add(i1);  // already there
  EXPECT_EQ(a->Count(), 2);
  EXPECT_THROW(a->Add(a), Exception);
  // b is already a member of a, so this would close a loop, and passing a state on would never
  // end. The refused call leaves b with its single member.
  EXPECT_THROW(b->Add(a), Exception);
  EXPECT_EQ(b->Count(), 1);

  a->SetEnabled(false);
  EXPECT_FALSE(i1->Enabled());
  EXPECT_FALSE(i2->Enabled());
  EXPECT_FALSE(b->Enabled());
  a->SetVisible(ivNever);
  EXPECT_EQ(i2->Visible(), ivNever);
  // No update lock may remain once the states have been passed down, even through the nested
  // group.
  EXPECT_FALSE(m->IsUpdateLocked());

  delete i2;  // a freed member leaves its group
  EXPECT_EQ(b->Count(), 0);
}

// Written against its counterpart in an inherited layout, a group lists its members only when
// their names differ there; an emptied group lists none, so the counterpart's do not come back.
TEST_F(BarManagerTest, AGroupWritesItsMembersWhereTheyDifferFromItsAncestor) {
  auto* m = new TdxBarManager(Form);
  auto* i1 = NewButton(m, 0, "i1");
  auto* i2 = NewButton(m, 0, "i2");
  TdxBarGroup* own = m->AddGroup();
  TdxBarGroup* ancestor = m->AddGroup();
  // Empties the group from the front before adding, so no case sees members of the one before. The
  // same item may sit in both groups at once: if adding i1 to the ancestor took it out of own, the
  // second case would find a difference and write the list.
  auto fill = [](TdxBarGroup* G, std::vector<TdxBarComponent*> Members) {
    while (G->Count() > 0) G->Remove(G->Items(0));
    for (TdxBarComponent* c : Members) G->Add(c);
  };
  struct Case {
    std::vector<TdxBarComponent*> Own, Ancestor;
    bool HasAncestor;
    std::vector<String> Written;  // empty when "Items" is not written
    // Needed beside Written because an empty list can mean two things: in the third case an empty
    // list is written, in the second nothing is.
    bool IsWritten;
  } cases[] = {
      {{i1}, {}, false, {"i1"}, true},
      {{i1}, {i1}, true, {}, false},
      {{}, {i1}, true, {}, true},
      {{i2, i1}, {i1, i2}, true, {"i2", "i1"}, true},
      {{i1, i2}, {i1}, true, {"i1", "i2"}, true},
      {{}, {}, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Own.size() << " against " << c.Ancestor.size() << c.HasAncestor);
    fill(own, c.Own);
    fill(ancestor, c.Ancestor);
    TWriter w;
    w.SetRoot(Form);
    // Without an ancestor there is nothing to compare with, so the members are written as they
    // are. With one, order counts too: i2, i1 against i1, i2 is a difference and is written.
    w.SetAncestor(c.HasAncestor ? ancestor : nullptr);
    std::vector<TLayoutProperty> props;
    w.WriteProperties(own, props);
    auto items = std::find_if(props.begin(), props.end(), [](const TLayoutProperty& p) { return p.Name == "Items"; });
    // Checks presence before the values are read. A case that rightly writes nothing is finished
    // at this point.
    ASSERT_EQ(items != props.end(), c.IsWritten);
    if (items == props.end()) continue;
    std::vector<String> names;
    for (const TLayoutValue& v : items->Value.List) names.push_back(v.Str);
    EXPECT_EQ(names, c.Written);
  }
}

// A group's index is its place in its manager's group list; setting it moves the group there.
TEST_F(BarManagerTest, AGroupsIndexIsItsPlaceInTheManagersGroups) {
  auto* m = new TdxBarManager(Form);
  TdxBarGroup* a = m->AddGroup();
  TdxBarGroup* b = m->AddGroup();
  TdxBarGroup* c = m->AddGroup();
  auto order = [m] {
    String s;
    for (Integer i = 0; i < m->GetGroupCount(); ++i) s += m->GetGroup(i)->Name();
    return s;
  };
  a->SetName("A");
  b->SetName("B");
  c->SetName("C");
  // Each case starts from the order the last one left, so the rows cannot be rearranged. From ABC,
  // moving C to 0 gives CAB, moving it to 2 gives ABC, moving A to 1 gives BAC and moving B to 1
  // gives ABC again.
  struct Case {
    TdxBarGroup* Group;
    Integer NewIndex;
    const char* Order;
  } cases[] = {{c, 0, "CAB"}, {c, 2, "ABC"}, {a, 1, "BAC"}, {b, 1, "ABC"}};
  for (const Case& k : cases) {
    k.Group->SetIndex(k.NewIndex);
    EXPECT_EQ(order(), k.Order) << k.Group->Name() << k.NewIndex;
    EXPECT_EQ(k.Group->Index(), k.NewIndex);
  }
  // Created on the form but never put in a manager's group list, so it has no place to report and
  // gives -1. Being a local, it ends before TearDown deletes the form.
  TdxBarGroup loose(Form);
  EXPECT_EQ(loose.Index(), -1);
}

TEST_F(BarManagerTest, LoadingGroupLeavesAnotherHoldersLockAlone) {
  auto* m = new TdxBarManager(Form);
  auto* g = new TLoadingGroup(Form);
  // AddGroup would make a plain TdxBarGroup, so the test creates its own kind and attaches it to
  // the manager by hand.
  g->SetParentComponent(m);
  g->Add(NewButton(m, 0, "i"));
  // This lock belongs to the test. A loading group that ended an update it had not begun would
  // release it, and the check after loading would then find the manager unlocked.
  m->BeginUpdate();
  g->SetLoading(true);
  g->SetEnabled(false);
  g->SetVisible(ivNever);
  g->SetLoading(false);
  EXPECT_TRUE(m->IsUpdateLocked());
  m->EndUpdate();
  EXPECT_FALSE(m->IsUpdateLocked());
}

TEST_F(BarManagerTest, ListsReportChangesOfTheirComponents) {
  auto* m = new TdxBarManager(Form);
  std::vector<std::pair<TComponent*, int>> log;
  // The handler captures the local log by reference while the manager lives on until TearDown, so
  // it must be taken off before the test returns.
  m->ItemList().OnChange = [&](TObject*, TComponent* c, TdxComponentListAction a) { log.push_back({c, a}); };
  auto* b = NewButton(m, 0, "b");
  // Naming and placing the new item report changes of their own.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], (std::pair<TComponent*, int>{b, claAdded}));
  // Keeps the "added" entry and drops those caused by naming and placing the button, so the
  // entries after it come only from the steps below.
  log.resize(1);
  b->NotifyLists();
  // A change reported while the list is locked is held back. The unlock then sends a single
  // claChanged with a null component, meaning the list as a whole and not one item.
  m->ItemList().BeginUpdate();
  b->NotifyLists();
  m->ItemList().EndUpdate();
  // Deleting the item takes it out of the list, which gives the fourth entry. Only the action is
  // checked for that one.
  delete b;
  m->ItemList().OnChange = nullptr;
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], (std::pair<TComponent*, int>{b, claAdded}));
  EXPECT_EQ(log[1], (std::pair<TComponent*, int>{b, claChanged}));
  EXPECT_EQ(log[2], (std::pair<TComponent*, int>{nullptr, claChanged}));
  EXPECT_EQ(log[3].second, claExtracted);
}

TEST_F(BarManagerTest, ClickFiresManagerThenItemAndSurvivesExceptions) {
  auto* m = new TdxBarManager(Form);
  auto* b = NewButton(m, 0, "b");
  std::vector<String> log;
  m->SetOnClickItem([&](TdxBarManager*, TdxBarItem* i) { log.push_back("manager " + i->Name()); });
  b->SetOnClick([&](TObject*) { log.push_back("item"); });
  // One click runs the manager's handler first and then the item's own, so a manager-wide handler
  // sees the click before the item acts on it.
  b->DirectClick();
  EXPECT_EQ(log, (std::vector<String>{"manager b", "item"}));

  log.clear();
  // A disabled item fires neither handler, so the log stays empty.
  b->SetEnabled(false);
  b->DirectClick();
  EXPECT_TRUE(log.empty());

  b->SetEnabled(true);
  int handled = 0;
  // An exception from a click handler must end here, in the application's handler, and not reach
  // the caller of DirectClick. It is counted so that a swallowed exception would show up too.
  Application->SetOnException([&](TObject*, Exception& e) {
    ++handled;
    EXPECT_EQ(e.Message(), "boom");
  });
  b->SetOnClick([&](TObject*) { throw Exception("boom"); });
  EXPECT_NO_THROW(b->DirectClick());
  EXPECT_EQ(handled, 1);
  // The handler captures locals of this test, and it belongs to the application, not to the form,
  // so it is removed before those locals go.
  Application->SetOnException(nullptr);
}

// Holds the awkward cases on purpose: ItemsVisibles has two values for three categories, the
// second category is hidden, and the group names an item that does not exist. In ItemsVisibles 2
// reads as ivAlways and 0 as ivNever.
const char* const LayoutText =
    "object BarForm: TBarForm\n"
    "  object Manager: TdxBarManager\n"
    "    Categories.Strings = ('Default' 'Tools' 'Hidden')\n"
    "    Categories.ItemsVisibles = (2 0)\n"
    "    Categories.Visibles = (True False True)\n"
    "    MostRecentItemsPercents = 50\n"
    "    OnClickItem = ManagerClickItem\n"
    "    object Open: TTestBarButton\n"
    "      Caption = 'Open'\n"
    "      Category = 0\n"
    "      OnClick = ButtonClick\n"
    "    end\n"
    "    object Cut: TTestBarButton\n"
    "      Category = 1\n"
    "    end\n"
    "    object Paste: TTestBarButton\n"
    "      Category = 2\n"
    "    end\n"
    "    object Group1: TdxBarGroup\n"
    "      Items = ('Open' 'Cut' 'Nowhere')\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(BarManagerTest, FormLayoutStreamsTheManagerWithItemsAndGroups) {
  delete Form;
  // Passing no root makes the reader create the form from the class named in the text. The result
  // goes into the fixture's field so TearDown frees it.
  Form = static_cast<TBarForm*>(ReadComponentFromText(LayoutText, nullptr));
  TdxBarManager* m = FindOwnedBarManager(Form);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CategoryPicture(m), "Default:Open|Tools:Cut|Hidden:Paste");
  EXPECT_EQ(m->MostRecentUseCount(), 2);
  EXPECT_TRUE(m->CanReset());
  // Loaded applies the recorded items-visible values; a shorter list leaves the rest.
  EXPECT_EQ(m->GetCategoryItemsVisible(1), ivNever);
  EXPECT_EQ(m->GetItemByName("Cut")->Visible(), ivNever);
  EXPECT_EQ(m->GetCategoryItemsVisible(2), ivAlways);
  EXPECT_FALSE(m->IsCategoryVisible(1));
  ASSERT_EQ(m->GetGroupCount(), 1);
  EXPECT_EQ(m->GetGroup(0)->Count(), 2);  // the unknown name is dropped
  // The text nests the item in the manager's object, but a streamed item belongs to the form. An
  // item made by AddItem belongs to the manager instead.
  EXPECT_EQ(m->GetItemByName("Open")->Owner(), Form);

  m->GetItemByName("Open")->DirectClick();
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Open", "OnClick Open"}));

  // Written again and read into a fresh form, the layout comes back the same.
  String text = WriteComponentToText(Form);
  // The writer gives one value for each category, so the list read with two values comes back with
  // three, the last being the default 2.
  EXPECT_NE(text.find("ItemsVisibles = (\n      2\n      0\n      2)"), String::npos) << text;
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(text, nullptr));
  // The comparison is with the first written text and not with LayoutText, since writing fills in
  // values the original left out. From then on reading and writing must be stable.
  EXPECT_EQ(WriteComponentToText(Form), text);
}

// The manager writes only the items of its categories; the form writes the others itself.
// An item the manager makes is its own: named beside the form's components, freed with it.
TEST_F(BarManagerTest, AddItemMakesAnItemOfTheManagersOwn) {
  auto* m = new TdxBarManager(Form);
  auto* other = new TComponent(Form);
  // Takes the name on the form that the manager's own item will get. MakeUniqueItemName still
  // offers it and SetName accepts it, because the item is owned by the manager and the two names
  // live under different owners.
  other->SetName("TestBarButton1");
  TdxBarItem* item = m->AddItem(TTestBarButton::StaticClass());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Owner(), m);
  EXPECT_EQ(item->BarManager(), m);
  EXPECT_EQ(item->Category(), 0);
  const String name = m->MakeUniqueItemName(TTestBarButton::StaticClass());
  EXPECT_EQ(name, "TestBarButton1");
  EXPECT_NO_THROW(item->SetName(name));
  EXPECT_EQ(m->GetItemByName(name), item);
  // Frees the item along with its owner. The one component left on the form is the plain one.
  delete m;
  EXPECT_EQ(Form->ComponentCount(), 1);
}

TEST_F(BarManagerTest, ItemsWithoutCategoryAreWrittenByTheFormNotTheManager) {
  auto* m = new TdxBarManager(Form);
  m->SetName("M");
  // An item the form designer makes is the form's, in a category.
  auto* designed = new TTestBarButton(Form);
  designed->SetName("Kept");
  // A category is what makes an item the manager's to write, even though the form owns it. Loose
  // keeps -1 and so is left out of the manager's children.
  designed->SetCategory(0);
  // Made without the manager's help, the item stays outside every category.
  auto* loose = new TTestBarButton(Form);
  loose->SetName("Loose");
  ASSERT_EQ(loose->Category(), -1);
  std::vector<TComponent*> listed;
  // Collects what the manager would hand to the writer, so the exclusion is checked at its source
  // as well as in the finished text.
  m->GetChildren([&](TComponent* c) { listed.push_back(c); }, Form);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), loose), 0);
  String text = WriteComponentToText(Form);
  const size_t manager = text.find("object M: TdxBarManager"), kept = text.find("object Kept:"),
               looseAt = text.find("object Loose:");
  // These checks must come before the substr calls, which subtract from the positions found. A
  // missing object would give npos and a meaningless offset.
  ASSERT_NE(manager, String::npos) << text;
  ASSERT_NE(kept, String::npos) << text;
  ASSERT_NE(looseAt, String::npos) << text;
  // Kept is written inside the manager's object, Loose at the form's level (two spaces in).
  EXPECT_EQ(text.substr(kept - 4, 4), "    ") << text;
  EXPECT_EQ(text.substr(looseAt - 3, 3), "\n  ") << text;
}

TEST_F(BarManagerTest, LoadedWhileLockedLeavesTheStreamedState) {
  auto* m = new TdxBarManager(Form);
  auto* b = NewButton(m, 0, "b");
  TdxBarCategoryData* d = m->Categories()->NeedData(0);
  // Sets by hand what reading ItemsVisibles would have recorded for the category. The value only
  // waits here until Loaded applies it to the items.
  d->LoadedItemsVisible = ivNever;
  d->HasLoadedItemsVisible = true;
  m->BeginUpdate();
  // Under an update lock Loaded leaves the items as they are and keeps the recorded value, so the
  // second call, after the unlock, can still apply it.
  m->Loaded();
  EXPECT_EQ(b->Visible(), ivAlways);
  m->EndUpdate();
  m->Loaded();
  EXPECT_EQ(b->Visible(), ivNever);
}

// A category read as never shown empties the bars that hold only its items; with
// AutoHideEmptyBars they are hidden once the form is read, and come back with the category.
TEST_F(BarManagerTest, ABarEmptiedByAStreamedCategoryHidesWithAutoHideEmptyBars) {
  // The second pass is the counterpart: with the option off, the same emptied bar stays visible
  // and is not marked as hidden for being empty.
  for (bool autoHide : {true, false}) {
    delete Form;
    // The links name items that come later in the text, so they can be tied to those items only
    // once the items have been read. Starting with String lets the option's value be joined in
    // with +.
    Form = static_cast<TBarForm*>(ReadComponentFromText(
        String("object BarForm: TBarForm\n"
               "  object Manager: TdxBarManager\n"
               "    AutoHideEmptyBars = ") +
            (autoHide ? "True" : "False") +
            "\n"
            "    Categories.Strings = ('Default' 'Hidden')\n"
            "    Categories.ItemsVisibles = (2 0)\n"
            "    object Tools: TdxBar\n      Caption = 'Tools'\n      ItemLinks = <\n"
            "        item\n          Visible = True\n          ItemName = 'Secret'\n        end>\n"
            "      Visible = True\n    end\n"
            "    object Edit: TdxBar\n      Caption = 'Edit'\n      ItemLinks = <\n"
            "        item\n          Visible = True\n          ItemName = 'Open'\n        end\n"
            "        item\n          Visible = True\n          ItemName = 'Secret'\n        end>\n"
            "      Visible = True\n    end\n"
            "    object Open: TdxBarButton\n      Category = 0\n    end\n"
            "    object Secret: TdxBarButton\n      Category = 1\n    end\n"
            "  end\n"
            "end\n",
        nullptr));
    TdxBarManager* m = FindOwnedBarManager(Form);
    ASSERT_NE(m, nullptr);
    TdxBar* tools = m->GetBarByName("Tools");
    TdxBar* edit = m->GetBarByName("Edit");
    EXPECT_EQ(m->GetItemByName("Secret")->Visible(), ivNever);
    // The link to Secret still exists, but its item is in the category read as 0, ivNever, so none
    // of the bar's links can be shown. Edit also links to Open and so keeps one.
    EXPECT_EQ(tools->ItemLinks()->GetShowableLinkCount(), 0);
    EXPECT_EQ(tools->Visible(), !autoHide) << autoHide;
    EXPECT_EQ(tools->HiddenAsEmpty(), autoHide) << autoHide;
    EXPECT_TRUE(edit->Visible()) << "a bar with a link left stays";
    // Showing the category's items again makes the link showable, and a bar that was hidden only
    // for being empty must come back by itself.
    m->SetCategoryItemsVisible(1, ivAlways);
    EXPECT_TRUE(tools->Visible()) << autoHide;
    EXPECT_FALSE(tools->HiddenAsEmpty());
  }
}

TEST_F(BarManagerTest, FreeingEndsCleanInBothOrders) {
  // Uses a form of its own for each order, leaving the fixture's form without a manager, so the
  // global manager list must be empty after each pass.
  for (bool managerFirst : {false, true}) {
    auto* f = CreateForm<TBarForm>(Application);
    auto* m = new TdxBarManager(f);
    TdxBarGroup* g = m->AddGroup();
    g->Add(NewButton(m, 0, "a"));
    NewButton(m, 0, "b");
    if (managerFirst) {
      // With the manager freed first, the form must be left with no component at all. In the other
      // order the form takes the manager and everything under it.
      delete m;
      EXPECT_EQ(f->ComponentCount(), 0);
    }
    delete f;
    EXPECT_EQ(BarManagerList()->Count(), 0);
  }
}

// A manager that notes its edge sites' sizes once its layout is read, before it lays its bars out.
class TSiteSizesManager : public TdxBarManager {
  VC_DECLARE_CLASS(TSiteSizesManager, TdxBarManager)
public:
  explicit TSiteSizesManager(TComponent* AOwner) : TdxBarManager(AOwner) {}
  void Loaded() override {
    // Must run before the inherited Loaded, which lays out the bars and may resize the sites.
    // Afterwards the sizes read from the layout could no longer be told from computed ones. The
    // order left, right, top, bottom matches DockControlHeights.
    for (TdxBarDockingStyle s : {dsLeft, dsRight, dsTop, dsBottom}) ReadSizes.push_back(DockControlHeight(s));
    TdxBarManager::Loaded();
  }
  std::vector<Integer> ReadSizes;
};
VC_IMPLEMENT_CLASS(TSiteSizesManager) {}

TEST_F(BarManagerTest, DockSiteSizesComeFromTheLayoutAndGoBack) {
  // The layout text names this manager class, so the reader has to find it in the class registry.
  RegisterClass(TSiteSizesManager::StaticClass());
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(
      "object BarForm: TBarForm\n  object M: TSiteSizesManager\n    DockControlHeights = (\n      0\n      4\n      26\n      0)\n  end\nend\n",
      nullptr));
  auto* m = dynamic_cast<TSiteSizesManager*>(FindOwnedBarManager(Form));
  ASSERT_NE(m, nullptr);
  // While the bars load the sites hold the sizes read: widths of the left and right ones,
  // heights of the top and bottom ones.
  EXPECT_EQ(m->ReadSizes, (std::vector<Integer>{0, 4, 26, 0}));
  // One number stands for each site, and the edge decides which side it measures: width for the
  // right site, height for the top one.
  EXPECT_EQ(m->DockControlHeight(dsRight), m->Bars()->GetDockControl(dsRight)->Width());
  EXPECT_EQ(m->DockControlHeight(dsTop), m->Bars()->GetDockControl(dsTop)->Height());
  // Floating has no edge site, so there is no size to give.
  EXPECT_EQ(m->DockControlHeight(dsNone), 0);
  // Written, the sites' sizes as they are now (the bars of a shown form size them).
  String now = "DockControlHeights = (";
  // Rebuilds the list as the writer lays it out, one number to a line with six spaces before it,
  // from the present sizes and not from the numbers in the text.
  for (TdxBarDockingStyle s : {dsLeft, dsRight, dsTop, dsBottom})
    now += "\n      " + std::to_string(m->DockControlHeight(s));
  EXPECT_NE(WriteComponentToText(Form).find(now + ")"), String::npos);
}

// Older layouts list the bars' properties under "Bars": each entry goes to the bar of its place,
// a new one past the bars there are; the name it gives is only remembered.
TEST_F(BarManagerTest, OlderLayoutsListTheBarsAsProperties) {
  RegisterClass(TSiteSizesManager::StaticClass());
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(
      "object BarForm: TBarForm\n"
      "  object Manager: TSiteSizesManager\n"
      "    Bars = <\n"
      "      item\n        Caption = 'File'\n        Name = 'FileBar'\n        AllowClose = False\n      end\n"
      "      item [1]\n        Caption = 'Edit'\n      end>\n"
      "    DockControlHeights = (\n      0\n      0\n      26\n      0)\n"
      "  end\n"
      "end\n",
      nullptr));
  TdxBarManager* m = FindOwnedBarManager(Form);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->Bars()->Count(), 2);
  TdxBar* file = m->Bars()->GetBar(0);
  EXPECT_EQ(file->Caption(), "File");
  EXPECT_FALSE(file->AllowClose());
  EXPECT_EQ(file->OldName(), "FileBar");
  // The old name is kept in OldName and does not become the component's name, which stays free for
  // the bar to have one of its own.
  EXPECT_NE(file->Name(), "FileBar");
  EXPECT_FALSE(file->IsNameLocked());
  EXPECT_EQ(m->Bars()->GetBar(1)->Caption(), "Edit");
  EXPECT_FALSE(m->Bars()->GetBar(1)->IsNameLocked());
  // DockControlHeights comes after the list, so reading it correctly shows that the reader stopped
  // at the end of the list and did not lose its place.
  EXPECT_EQ(dynamic_cast<TSiteSizesManager*>(m)->ReadSizes, (std::vector<Integer>{0, 0, 26, 0}))
      << "what follows the list is read too";
  // Written again, the bars go as children; the list is never written.
  EXPECT_EQ(WriteComponentToText(Form).find("Bars = "), String::npos);
}

TEST_F(BarManagerTest, ItemsOfferedForCustomizingAreThoseShownNow) {
  auto* m = new TdxBarManager(Form);
  NewButton(m, 0, "Always");
  NewButton(m, 0, "Never")->SetVisible(ivNever);
  NewButton(m, 0, "Customizing")->SetVisible(ivInCustomizing);
  // Uses a new vector for each call, so names from an earlier state cannot remain in the result.
  auto names = [&] {
    std::vector<TdxBarItem*> l;
    m->GetCategoryItemsForCustomizing(0, l);
    String s;
    for (TdxBarItem* i : l) s += i->Name() + " ";
    return s;
  };
  EXPECT_EQ(names(), "Always ");
  // Customizing adds the ivInCustomizing item but not the ivNever one, and switching it off takes
  // the item out again.
  m->SwitchCustomizing(true);
  EXPECT_EQ(names(), "Always Customizing ");
  m->SwitchCustomizing(false);
  std::vector<TdxBarItem*> l;
  // A category that does not exist gives a count of 0 and does not raise.
  EXPECT_EQ(m->GetCategoryItemsForCustomizing(5, l), 0);
}

TEST_F(BarManagerTest, BackgroundsCopyBothPictures) {
  auto* m = new TdxBarManager(Form);
  TdxBarBackgrounds other(nullptr);
  // The two sizes differ, so a mix-up of the pictures would show in the checks.
  TBitmap bar(8, 4), menu(3, 3);
  other.SetBar(&bar);
  other.SetSubMenu(&menu);
  m->SetBackgrounds(&other);
  EXPECT_EQ(m->Backgrounds()->Bar()->Width(), 8);
  EXPECT_EQ(m->Backgrounds()->SubMenu()->Height(), 3);
  // Setting null empties the picture, but the accessor still returns an object, so callers can ask
  // for Empty without a null check.
  m->Backgrounds()->SetBar(nullptr);
  EXPECT_TRUE(m->Backgrounds()->Bar()->Empty());
}

TEST_F(BarManagerTest, ModifiedMarksWaitForTheDesignerLock) {
  auto* m = new TdxBarManager(Form);
  m->SetModified(false);
  // The lock counts, so two locks need two unlocks. A change made in between is remembered but
  // does not mark the manager until the last lock is released.
  m->LockDesignerNotification(true);
  m->LockDesignerNotification(true);
  m->SetShowHint(false);  // a change a user could store
  EXPECT_FALSE(m->Modified());
  m->LockDesignerNotification(false);
  EXPECT_FALSE(m->Modified());  // still locked once
  // The last unlock, with notice, delivers the change held since SetShowHint and sets the mark.
  m->LockDesignerNotification(false, true);
  EXPECT_TRUE(m->Modified());

  m->SetModified(false);
  m->LockDesignerNotification(true);
  m->SetShowHint(true);
  // Without notice the held change is dropped, not kept for later: the extra unlock after it asks
  // for notice and must still find nothing to deliver.
  m->LockDesignerNotification(false, false);  // unlocked without notice
  EXPECT_FALSE(m->Modified());
  m->LockDesignerNotification(false, true);  // an extra unlock is ignored
  EXPECT_FALSE(m->Modified());
}

TEST_F(BarManagerTest, OptionsAndEventsStreamWithTheForm) {
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(
      "object BarForm: TBarForm\n"
      "  object Manager: TdxBarManager\n"
      "    AllowCallFromAnotherForm = True\n"
      "    AlwaysMerge = True\n"
      "    AlwaysSaveText = True\n"
      "    AutoAlignBars = True\n"
      "    FlatCloseButton = True\n"
      "    HelpContext = 7\n"
      "    ShowCloseButton = True\n"
      "    ShowHelpButton = True\n"
      "    OnBarClose = BarClose\n"
      "    OnDocking = Docking\n"
      "    OnHelpButtonClick = HelpClick\n"
      "  end\n"
      "end\n",
      nullptr));
  TdxBarManager* m = FindOwnedBarManager(Form);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->AllowCallFromAnotherForm() && m->AlwaysMerge() && m->AlwaysSaveText() && m->AutoAlignBars());
  EXPECT_TRUE(m->FlatCloseButton() && m->ShowCloseButton() && m->ShowHelpButton());
  EXPECT_EQ(m->HelpContext(), 7);
  // Calls the method that fires the event directly, which checks that the handler named in the
  // text was bound to the new form.
  m->DoHelpButtonClick();
  TdxBar* bar = m->Bars()->Add();
  bar->SetCaption("Tools");
  m->DoBarClose(bar);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnHelpButtonClick", "OnBarClose Tools"}));
  // The handler has the last word, also against a style the bar allows.
  EXPECT_FALSE(m->CanDock(bar, dsLeft, nullptr));
  EXPECT_TRUE(m->CanDock(bar, dsTop, nullptr));
  // The bar was made only for the two event checks. Removing it keeps it out of the text written
  // below.
  delete bar;

  TBitmap glyph(6, 5);
  // Adds binary picture data to the round trip. Its width of 6 is checked after reading, and the
  // full text is compared as well.
  m->SetHelpButtonGlyph(&glyph);
  String text = WriteComponentToText(Form);
  EXPECT_NE(text.find("OnDocking = Docking"), String::npos) << text;
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(text, nullptr));
  m = FindOwnedBarManager(Form);
  EXPECT_EQ(m->HelpButtonGlyph()->Width(), 6);
  EXPECT_EQ(WriteComponentToText(Form), text);

  // A manager with its defaults writes none of these.
  delete Form;
  Form = CreateForm<TBarForm>(Application);
  (new TdxBarManager(Form))->SetName("Plain");
  text = WriteComponentToText(Form);
  // Plain substring searches, so one word covers several properties: "CloseButton" covers both
  // ShowCloseButton and FlatCloseButton, and "Help" covers the context, the button, its glyph and
  // its event.
  for (const char* name : {"AllowCallFromAnotherForm", "AlwaysMerge", "AutoAlignBars", "CloseButton", "Help"})
    EXPECT_EQ(text.find(name), String::npos) << name << "\n" << text;
}

TEST_F(BarManagerTest, DockingFollowsTheStylesBarsAndManagerRefuse) {
  auto* m = new TdxBarManager(Form);
  TdxBar* bar = m->Bars()->Add();
  // Either side can refuse a style by itself, and a refusal covers only that style: a manager that
  // refuses dsTop still lets the bar dock at dsBottom.
  struct TCase {
    TdxBarDockingStyles BarRefuses, ManagerRefuses;
    TdxBarDockingStyle Style;
    bool Want;
  } cases[] = {
      {{}, {}, dsTop, true},
      {TdxBarDockingStyles() << dsTop, {}, dsTop, false},
      {{}, TdxBarDockingStyles() << dsTop, dsTop, false},
      {{}, TdxBarDockingStyles() << dsTop, dsBottom, true},
      {TdxBarDockingStyles() << dsNone, {}, dsNone, true},  // floating is never the bar's to refuse
  };
  for (const TCase& c : cases) {
    // Both sets are assigned in every case, empty ones included, so no refusal carries over from
    // the case before.
    bar->SetNotDocking(c.BarRefuses);
    m->SetNotDocking(c.ManagerRefuses);
    EXPECT_EQ(m->CanDock(bar, c.Style, m->Bars()->GetDockControl(c.Style)), c.Want) << c.Style;
  }
}

TEST_F(BarManagerTest, PopupMenusGoWithTheirManager) {
  for (bool freeOneFirst : {false, true}) {
    auto* f = CreateForm<TBarForm>(Application);
    auto* m = new TdxBarManager(f);
    auto* a = new TdxBarPopupMenu(f);
    auto* b = new TdxBarPopupMenu(f);
    a->ItemLinks()->AddItemLink(NewButton(m, 0, "Open"));
    // The menus were only created on the form, yet both are counted, so a menu registers itself
    // with the manager of its owner's form.
    EXPECT_EQ(m->GetPopupMenuCount(), 2);
    if (freeOneFirst) {
      delete a;
      // A menu freed by itself must leave the manager's list. Otherwise the manager would reach
      // the freed menu again when it goes.
      EXPECT_EQ(m->GetPopupMenuCount(), 1);
      EXPECT_EQ(m->GetPopupMenu(0), b);
    }
    // The menus' links could not outlive the manager: the menus go with it.
    delete m;
    EXPECT_EQ(f->ComponentCount(), 0);
    delete f;
  }
  // A menu handed to another manager moves its registration along.
  auto* m1 = new TdxBarManager(Form);
  auto* other = CreateForm<TBarForm>(Application);
  auto* m2 = new TdxBarManager(other);
  auto* menu = new TdxBarPopupMenu(Form);
  // The linked item belongs to m1, so the menu still refers to the first manager's item after it
  // has been handed to m2.
  menu->ItemLinks()->AddItemLink(NewButton(m1, 0, "Open"));
  menu->SetBarManager(m2);
  EXPECT_EQ(m1->GetPopupMenuCount(), 0);
  EXPECT_EQ(m2->GetPopupMenuCount(), 1);
  // Its links go along; no manager at all is refused.
  EXPECT_EQ(menu->ItemLinks()->Count(), 1);
  EXPECT_EQ(menu->ItemLinks()->BarManager(), m2);
  menu->SetBarManager(nullptr);
  // After the refused null the menu is still registered with m2, so there is no moment at which it
  // belongs to no manager.
  EXPECT_EQ(menu->BarManager(), m2);
  EXPECT_EQ(m2->GetPopupMenuCount(), 1);
  // m2 goes with its form and takes the menu along, although the menu is owned by the other form.
  // A menu's lifetime follows its manager as well as its owner.
  delete other;
  EXPECT_EQ(Form->ComponentCount(), 1);  // the menu went with m2; m1 stays, its item with it
  EXPECT_EQ(m1->GetItemCount(), 1);
}

TEST_F(BarManagerTest, PopupMenusFollowTheManagersFontUntilTheyHaveTheirOwn) {
  auto* m = new TdxBarManager(Form);
  auto* plain = new TdxBarPopupMenu(Form);
  auto* own = new TdxBarPopupMenu(Form);
  TFont big;
  big.SetName("Serif");
  big.SetSize(14);
  // Giving a menu a font turns UseOwnFont on by itself. This comes before the manager's font
  // changes, so that change has the chance to overwrite it and must not.
  own->SetFont(&big);
  ASSERT_TRUE(own->UseOwnFont());
  TFont other;
  other.SetName("Mono");
  other.SetSize(11);
  // Reaches the existing menu that has no font of its own at once, so a menu made earlier does not
  // keep the old font.
  m->SetFont(&other);
  EXPECT_EQ(plain->Font()->Name(), "Mono");
  EXPECT_FALSE(plain->UseOwnFont());
  EXPECT_EQ(own->Font()->Name(), "Serif");
  EXPECT_EQ(own->Font()->Size(), 14);
}

// A streamed form with a menu on a bar: the layout kept for resetting holds the menu's links,
// so resetting the bar gives the menu back what the form had.
TEST_F(BarManagerTest, ResettingABarKeepsTheLinksItsMenusWereStreamedWith) {
  delete Form;
  Form = static_cast<TBarForm*>(ReadComponentFromText(
      "object BarForm: TBarForm\n"
      "  object M: TdxBarManager\n"
      "    object Menu: TdxBar\n"
      "      Caption = 'Menu'\n"
      "      ItemLinks = <\n"
      "        item\n          ItemName = 'FileMenu'\n        end>\n"
      "    end\n"
      "    object FileMenu: TdxBarSubItem\n      Caption = 'File'\n      Category = 0\n"
      "      ItemLinks = <\n"
      "        item\n          ItemName = 'Open'\n        end\n"
      "        item\n          ItemName = 'Save'\n        end>\n"
      "    end\n"
      "    object Open: TTestBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
      "    object Save: TTestBarButton\n      Caption = 'Save'\n      Category = 0\n    end\n"
      "  end\n"
      "end\n",
      nullptr));
  TdxBarManager* m = FindOwnedBarManager(Form);
  ASSERT_NE(m, nullptr);
  auto* menu = static_cast<TdxBarSubItem*>(m->GetItemByName("FileMenu"));
  auto names = [menu] {
    String s;
    // A link that has lost its item shows as "?" and does not cause a null access, so a reset that
    // restored links without their items would fail with a readable difference.
    for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
      s += (i ? " " : "") + (menu->ItemLinks()->GetLink(i)->Item() ? menu->ItemLinks()->GetLink(i)->Item()->Name() : "?");
    return s;
  };
  ASSERT_EQ(names(), "Open Save");
  // Removes the link to Save from the submenu, leaving only Open. The bar's own link to FileMenu
  // is not touched.
  delete menu->ItemLinks()->GetLink(1);
  // The reset is asked of the bar, not of the menu whose links changed. It has to reach through
  // the bar's link into the submenu and put its streamed links back.
  m->GetBarByName("Menu")->Reset();
  EXPECT_EQ(names(), "Open Save");
}

// Switching customizing on and off shows and hides in menus the commands kept for customizing.
TEST_F(BarManagerTest, MenusShowTheirCustomizingOnlyCommandsWhileCustomizing) {
  auto* m = new TdxBarManager(Form);
  auto* menu = static_cast<TdxBarSubItem*>(m->AddItem(TdxBarSubItem::StaticClass()));
  TTestBarButton* open = NewButton(m, 0, "Open");
  TTestBarButton* secret = NewButton(m, 0, "Secret");
  // Only the item's visibility is set. The link stays in the menu the whole time, so what changes
  // below is the number of showable links and not the number of links.
  secret->SetVisible(ivInCustomizing);
  menu->ItemLinks()->AddItemLink(open);
  menu->ItemLinks()->AddItemLink(secret);
  // Switching on a second time shows that the first round left nothing behind: the count goes 2,
  // 1, 2.
  for (bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    m->SwitchCustomizing(on);
    EXPECT_EQ(menu->ItemLinks()->GetShowableLinkCount(), on ? 2 : 1);
  }
  // The loop ends with customizing on, so it is switched off before TearDown frees the form and
  // its manager.
  m->SwitchCustomizing(false);
}

}  // namespace
