/*
 * Exercises the foundation classes: handler and class registries, unique component names, small
 * byte and text helpers, owning lists, free notification, object links and component collections.
 * The fixtures at the top supply a class tree for the registry lookups and a collection whose
 * parent records what it hears. Each item reaches its collection through its parent, and the
 * collection reports to the log twice, by its virtual notice and by its change handler. Class
 * registration and the object link controller outlive a single test, so tests that touch them put
 * them back before they end.
 */
#include "cxClasses.h"

#include "Streaming.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

// Classes for the registries and collections; they need tables of their own.
class TRegA : public TPersistent {
  VC_DECLARE_CLASS(TRegA, TPersistent)
};
// The registry lookups rely on the shape of this tree: TRegA over TRegB over TRegC, TRegD as a
// second branch under TRegA, and TRegOther outside it. Moving a class changes which association is
// its nearest.
class TRegB : public TRegA {
  VC_DECLARE_CLASS(TRegB, TRegA)
};
class TRegC : public TRegB {
  VC_DECLARE_CLASS(TRegC, TRegB)
};
class TRegD : public TRegA {
  VC_DECLARE_CLASS(TRegD, TRegA)
};
class TRegOther : public TPersistent {
  VC_DECLARE_CLASS(TRegOther, TPersistent)
};
VC_IMPLEMENT_CLASS(TRegA) {}
VC_IMPLEMENT_CLASS(TRegB) {}
VC_IMPLEMENT_CLASS(TRegC) {}
VC_IMPLEMENT_CLASS(TRegD) {}
VC_IMPLEMENT_CLASS(TRegOther) {}

class TTestParent;

class TTestItem : public TcxComponentCollectionItem {
  VC_DECLARE_CLASS(TTestItem, TcxComponentCollectionItem)
public:
  explicit TTestItem(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}
  // Copies Value from another TTestItem. A source of another class, or null, fails the cast and is
  // left to the base class.
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TTestItem*>(Source)) {
      Value = s->Value;
      return;
    }
    TcxComponentCollectionItem::Assign(Source);
  }
  Integer Value = 0;
  Integer GetValue() const { return Value; }
  void SetValue(Integer AValue) { Value = AValue; }

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* AParent) override;
};

// Names the same collection for a parent as TTestItem does, but is not a TTestItem, the class
// TTestCollection is built with. That makes it the item which InsertItem must refuse.
class TOtherItem : public TcxComponentCollectionItem {
  VC_DECLARE_CLASS(TOtherItem, TcxComponentCollectionItem)
public:
  explicit TOtherItem(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* AParent) override;
};

// Two records of the same happenings: ItemActions is filled by the collection's own virtual,
// Changes by the parent's change handler. The item pointers may dangle once an item is deleted, so
// tests compare them by address; the class name is taken as text while the notice runs.
struct TActionLog {
  std::vector<std::pair<TcxComponentCollectionItem*, Integer>> ItemActions;
  std::vector<std::pair<TcxComponentCollectionItem*, Integer>> Changes;
  // the kind each notice and each change handler saw the item as
  std::vector<String> ActionKinds, ChangeKinds;
};

class TTestCollection : public TcxComponentCollection {
public:
  // ALog must outlive the collection, which keeps the bare pointer and writes through it at each
  // item notice.
  TTestCollection(TComponent* AParent, TActionLog* ALog)
      : TcxComponentCollection(AParent, TTestItem::StaticClass()), Log(ALog) {}
  TActionLog* Log;

protected:
  void NotifyItemAction(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override {
    Log->ItemActions.emplace_back(AItem, AAction);
    Log->ActionKinds.push_back(AItem ? AItem->ClassName() : "");
  }
  // Builds the name from the parent's name and the item's class name without "TTest": for a parent
  // called "Bar", the first TTestItem becomes "BarItem1". The parent therefore needs its name
  // before items are added.
  void NameNewItem(TcxComponentCollectionItem* AItem) override {
    String name;
    MakeUniqueComponentName(AItem->Owner(), ParentComponent(), AItem, name, "", "TTest");
    AItem->SetName(name);
  }
};

class TTestParent : public TComponent {
  VC_DECLARE_CLASS(TTestParent, TComponent)
public:
  explicit TTestParent(TComponent* AOwner) : TComponent(AOwner), Items(this, &Log) {
    Items.SetOnChange([this](TObject*, TcxComponentCollectionItem* item, TcxComponentCollectionNotification action) {
      Log.Changes.emplace_back(item, action);
      Log.ChangeKinds.push_back(item ? item->ClassName() : "");
    });
  }
  // The items belong to the parent's owner, not to the collection, so they are freed here, in the
  // destructor body, while Items and Log still exist to take their notices.
  ~TTestParent() override { Items.FreeAllItems(); }
  // A layout holds the items under their parent.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // An item with another owner than Root is left out of the layout being written.
    for (Integer i = 0; i < Items.ItemCount(); ++i)
      if (Items.ItemAt(i)->Owner() == Root) Proc(Items.ItemAt(i));
  }
  // Declared before Items, which is given its address: members are built in this order and
  // destroyed in reverse, so the log exists for the collection's whole life.
  TActionLog Log;
  TTestCollection Items;
};

// The root of a layout: writes the components it owns that no parent writes.
class TTestRoot : public TComponent {
  VC_DECLARE_CLASS(TTestRoot, TComponent)
public:
  explicit TTestRoot(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    // A component with a parent is skipped here because that parent hands it over in its own
    // GetChildren; without the test it would be written twice.
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};

// Value is published so that it travels through the layout text; the round trip test looks for 5
// and 7 on the other side.
VC_IMPLEMENT_CLASS(TTestItem) { c.Property("Value", &TTestItem::GetValue, &TTestItem::SetValue).Default(0); }
VC_IMPLEMENT_CLASS(TOtherItem) {}
VC_IMPLEMENT_CLASS(TTestParent) {}
VC_IMPLEMENT_CLASS(TTestRoot) {}

// Links an item to its collection when it is told its parent. A parent that is not a TTestParent,
// or null, gives no collection.
TcxComponentCollection* TTestItem::CollectionOfParent(TComponent* AParent) {
  auto* p = dynamic_cast<TTestParent*>(AParent);
  return p ? &p->Items : nullptr;
}
TcxComponentCollection* TOtherItem::CollectionOfParent(TComponent* AParent) {
  auto* p = dynamic_cast<TTestParent*>(AParent);
  return p ? &p->Items : nullptr;
}

namespace {

struct Recorder : TObject {
  std::vector<String>* Calls;
  String Tag;
  Recorder(std::vector<String>* c, String t) : Calls(c), Tag(std::move(t)) {}
  // The "+" shows that the argument pointer came through: tag "a" gives "a+" with an argument and
  // "a" with null.
  void Handle(TObject*, void* args) { Calls->push_back(Tag + (args ? "+" : "")); }
};

TEST(ClassesTest, EventHandlerCollection) {
  std::vector<String> calls;
  Recorder a(&calls, "a"), b(&calls, "b");
  TcxEventHandlerCollection c;
  TcxEventHandler ha(&a, &Recorder::Handle), hb(&b, &Recorder::Handle);
  c.AddHandler(ha);
  c.AddHandler(hb);
  c.AddHandler(TcxEventHandler(&a, &Recorder::Handle));  // equal: code and object
  EXPECT_EQ(2, c.Count());
  int arg = 0;
  c.InvokeHandlers(nullptr, &arg);
  EXPECT_EQ((std::vector<String>{"a+", "b+"}), calls);
  // Handlers keep the order they were added in, so hb is at 1 behind ha.
  EXPECT_EQ(1, c.IndexOfHandler(hb));
  c.RemoveHandler(ha);
  c.RemoveHandler(ha);  // absent: nothing
  // With one handler left, both 5 and -1 are out of range, and deleting there does nothing instead
  // of throwing.
  c.DeleteAt(5);
  c.DeleteAt(-1);
  EXPECT_EQ(1, c.Count());
  EXPECT_EQ(-1, c.IndexOfHandler(ha));
  // A handler that empties the collection while it runs ends the walk safely.
  c.AddHandler([&c](TObject*, void*) { c.DeleteAt(0); c.DeleteAt(0); });
  calls.clear();
  // The handler of b runs first and records "b", without "+" as the argument is null. The lambda
  // then deletes index 0 twice, first b and then itself, which leaves the collection empty.
  c.InvokeHandlers(nullptr, nullptr);
  EXPECT_EQ((std::vector<String>{"b"}), calls);
  EXPECT_EQ(0, c.Count());
}

// The walk covers the handlers there were when it began: one added meanwhile waits for the next.
TEST(ClassesTest, AHandlerAddedWhileTheHandlersRunWaitsForTheNextCall) {
  std::vector<String> calls;
  Recorder late(&calls, "late");
  TcxEventHandlerCollection c;
  c.AddHandler([&](TObject*, void*) {
    calls.push_back("first");
    c.AddHandler(TcxEventHandler(&late, &Recorder::Handle));
  });
  c.InvokeHandlers(nullptr, nullptr);
  EXPECT_EQ((std::vector<String>{"first"}), calls);
  calls.clear();
  // The first handler adds the late one again during this call, but an equal handler is not taken
  // twice, so "late" is recorded once.
  c.InvokeHandlers(nullptr, nullptr);
  EXPECT_EQ((std::vector<String>{"first", "late"}), calls);
}

TEST(ClassesTest, RegisteredClassListKeepsAncestorsFirst) {
  // Both orders of adding must give the same list, with TRegA before its descendant TRegB.
  for (bool ancestorFirst : {true, false}) {
    TcxRegisteredClassList list;
    if (ancestorFirst) {
      list.AddAssociation(TRegA::StaticClass(), TRegOther::StaticClass());
      list.AddAssociation(TRegB::StaticClass(), TRegC::StaticClass());
    } else {
      list.AddAssociation(TRegB::StaticClass(), TRegC::StaticClass());
      list.AddAssociation(TRegA::StaticClass(), TRegOther::StaticClass());
    }
    ASSERT_EQ(2, list.AssociationCount());
    EXPECT_EQ(TRegA::StaticClass(), list.ItemAt(0).ItemClass) << ancestorFirst;
    EXPECT_EQ(TRegB::StaticClass(), list.ItemAt(1).ItemClass) << ancestorFirst;
    // TRegC has no association of its own. Both TRegA and TRegB are its ancestors, and the nearer
    // one, TRegB, must win.
    EXPECT_EQ(TRegC::StaticClass(), list.FindAssociatedClass(TRegC::StaticClass()));
    EXPECT_EQ(TRegC::StaticClass(), list.FindAssociatedClass(TRegB::StaticClass()));
    // TRegD descends from TRegA but not from TRegB, so it gets TRegA's partner; TRegOther has no
    // registered ancestor and gets null.
    EXPECT_EQ(TRegOther::StaticClass(), list.FindAssociatedClass(TRegD::StaticClass()));
    EXPECT_EQ(nullptr, list.FindAssociatedClass(TRegOther::StaticClass()));
    // Both halves of the pair have to match. TRegB is registered, but with TRegC, so nothing is
    // removed.
    list.RemoveAssociation(TRegB::StaticClass(), TRegOther::StaticClass());  // no such pair
    EXPECT_EQ(2, list.AssociationCount());
    list.RemoveAssociation(TRegB::StaticClass(), TRegC::StaticClass());
    // With TRegB's entry gone, the lookup for TRegC falls back to TRegA and its partner TRegOther.
    EXPECT_EQ(TRegOther::StaticClass(), list.FindAssociatedClass(TRegC::StaticClass()));
    EXPECT_THROW(list.ItemAt(1), EListError);
  }
}

TEST(ClassesTest, RegisteredClasses) {
  TcxRegisteredClasses r(true);
  r.AddClass(TRegC::StaticClass(), "zeta|the last");
  r.AddClass(TRegB::StaticClass(), "Alpha");
  r.AddClass(TRegC::StaticClass(), "other");  // present: the first description stays
  EXPECT_EQ(2, r.Count());
  // The display name is the part of the description before the bar.
  EXPECT_EQ("zeta", r.DisplayNameOf(0));
  EXPECT_EQ("zeta|the last", r.DescriptionOf(0));
  r.SetSorted(true);
  EXPECT_EQ("Alpha", r.DisplayNameOf(0));
  // Once sorted, the list takes a new class in its place: "beta" goes between "Alpha" and "zeta",
  // which moves TRegC from 1 to 2.
  r.AddClass(TRegD::StaticClass(), "beta");
  EXPECT_EQ("beta", r.DisplayNameOf(1));
  EXPECT_EQ(TRegC::StaticClass(), GetClass("TRegC"));  // registered for streaming
  EXPECT_EQ(2, r.IndexOfClass(TRegC::StaticClass()));
  r.RemoveClass(TRegB::StaticClass());
  EXPECT_EQ(-1, r.IndexOfClass(TRegB::StaticClass()));
  EXPECT_THROW(r.DisplayNameOf(5), EListError);
  // GetClass looks in a registry shared by the whole program, so the names are taken out again for
  // the tests that follow.
  UnRegisterClasses({TRegC::StaticClass(), TRegB::StaticClass(), TRegD::StaticClass()});
}

namespace plugin {
class TPluginPart : public TComponent {
public:
  explicit TPluginPart(TComponent* AOwner) : TComponent(AOwner) {}
};
}  // namespace plugin

TEST(ClassesTest, UniqueComponentNamesOfClassesInANamespace) {
  TComponent form(nullptr);
  auto* repo = new TComponent(&form);
  repo->SetName("Repository");
  struct Case {
    const char* Suggested;
    const char* Prefix;
    // With no prefix given, the namespace and the leading T go and "PluginPart" stays; the prefix
    // "TPlugin" leaves "Part". A suggested "3" takes the place of the running number.
    const char* Want;
  } cases[] = {{"", "", "RepositoryPluginPart1"}, {"", "TPlugin", "RepositoryPart1"}, {"3", "", "RepositoryPluginPart3"}};
  for (const Case& c : cases) {
    auto* part = new plugin::TPluginPart(&form);
    String name;
    MakeUniqueComponentName(&form, repo, part, name, c.Suggested, c.Prefix);
    EXPECT_EQ(c.Want, name) << c.Prefix;
    // A namespace qualifier left in the text would not make a valid component name, so setting it
    // proves the result usable.
    EXPECT_NO_THROW(part->SetName(name));
  }
}

TEST(ClassesTest, UniqueComponentNames) {
  TComponent form(nullptr);
  auto* repo = new TComponent(&form);
  repo->SetName("Repository");
  auto* item = new TTestItem(&form);
  String name;
  MakeUniqueComponentName(&form, repo, item, name, "", "TTest");
  EXPECT_EQ("RepositoryItem1", name);
  (new TComponent(&form))->SetName("RepositoryItem1");
  // The name found before now belongs to another component of the form, so the number goes up to
  // 2.
  MakeUniqueComponentName(&form, repo, item, name, "", "TTest");
  EXPECT_EQ("RepositoryItem2", name);
  // The space and the exclamation mark cannot stand in a name and are dropped.
  MakeUniqueComponentName(&form, nullptr, item, name, "Save file!", "");
  EXPECT_EQ("Savefile", name);  // a suggested text is used alone, first without a number
  (new TComponent(&form))->SetName("savefile");
  // Names are compared without regard to case: "savefile" blocks "Savefile", and the number 1 is
  // added.
  MakeUniqueComponentName(&form, nullptr, item, name, "Save file", "");
  EXPECT_EQ("Savefile1", name);
  MakeUniqueComponentName(&form, nullptr, item, name, "2nd", "");
  EXPECT_EQ("TestItem2nd", name);  // a digit first: the class name part goes in front
  // The accented letters are two UTF-8 bytes each and are dropped whole, which leaves the plain
  // "t".
  MakeUniqueComponentName(&form, nullptr, item, name, "\xC3\xA9t\xC3\xA9", "");
  EXPECT_EQ("t", name);
  item->SetName("TestItem1");
  MakeUniqueComponentName(&form, nullptr, item, name, "", "");
  EXPECT_EQ("TestItem1", name);  // the item's own name does not count
}

TEST(ClassesTest, SmallRoutines) {
  // The middle is rounded down, not towards zero: -1 and -2 give -2, and -3 and 0 give -2. The
  // order of the bounds does not matter, and the largest pair must not overflow when summed.
  const std::tuple<Integer, Integer, Integer> middles[] = {{1, 2, 1}, {-1, -2, -2}, {-1, 0, -1}, {0, 0, 0},
                                                           {-3, 0, -2}, {2147483647, 2147483647, 2147483647}};
  for (auto [a, b, m] : middles) EXPECT_EQ(m, RangeMiddle(a, b)) << a << " " << b;
  // Zero counts as positive.
  EXPECT_EQ(1, SignOfValue(0.0));
  EXPECT_EQ(-1, SignOfValue(-0.5));
  EXPECT_EQ("TextEdit", DisplayPartOf("TextEdit|Represents a single line text editor"));
  EXPECT_EQ("Plain", DisplayPartOf("Plain"));
  // One character each of one, two and three bytes, starting at positions 1, 2 and 4. Positions
  // count from 1, so 7 is just past the end and has a byte count of 0.
  String s = "a\xC3\xA9\xE2\x82\xAC";
  EXPECT_EQ(1, CharByteCountAt(s, 1));
  EXPECT_EQ(2, CharByteCountAt(s, 2));
  EXPECT_EQ(3, CharByteCountAt(s, 4));
  EXPECT_EQ(0, CharByteCountAt(s, 7));
  EXPECT_EQ(4, NextCharPos(s, 2));
  EXPECT_EQ(4, PrevCharPos(s, 7));
  EXPECT_EQ(2, PrevCharPos(s, 4));
  // Stepping back from the first character stays at 1.
  EXPECT_EQ(1, PrevCharPos(s, 1));
  Byte buffer[6] = {1, 2, 3, 4, 5, 6};
  Byte target[6] = {};
  // Three bytes are taken from offset 2, that is 3, 4 and 5. The negative target offset counts as
  // 0, so they land at the start of target.
  CopyBytesAt(buffer, target, 2, 3, -4);
  EXPECT_EQ(3, target[0]);
  EXPECT_EQ(5, target[2]);
  EXPECT_EQ(1, ReadByteAt(buffer, -1));
  WriteByteAt(buffer, 5, 9);
  EXPECT_EQ(9, buffer[5]);
  ZeroFill(buffer, sizeof buffer);
  EXPECT_EQ(0, buffer[5]);
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  EXPECT_EQ(&owner, OwnerOfPersistent(child));
  EXPECT_EQ(nullptr, OwnerOfPersistent(nullptr));
  int fired = 0;
  FireNotifyEvent(TNotifyEvent([&](TObject*) { ++fired; }), nullptr);
  // An empty event is passed over, which is why the count stays at 1.
  FireNotifyEvent(TNotifyEvent(), nullptr);
  EXPECT_EQ(1, fired);
}

struct Counted : TObject {
  // Counts the living objects, so a test can tell when a list has really destroyed them.
  static int Alive;
  Counted() { ++Alive; }
  ~Counted() override { --Alive; }
};
int Counted::Alive = 0;

TEST(ClassesTest, ObjectListOwnsItsObjects) {
  {
    TcxObjectList list;
    list.Add(new Counted);
    list.Add(new Counted);
    EXPECT_EQ(2, Counted::Alive);
    EXPECT_NE(nullptr, dynamic_cast<Counted*>(list.ItemAt(1)));
    EXPECT_THROW(list.ItemAt(2), EListError);
    list.Clear();
    EXPECT_EQ(0, Counted::Alive);
    // Left in the list on purpose: the end of the block shows that the destructor frees objects as
    // Clear does.
    list.Add(new Counted);
  }
  EXPECT_EQ(0, Counted::Alive);
}

TEST(ClassesTest, FreeNotificatorRelaysRemovals) {
  TComponent owner(nullptr);
  auto* watcher = new TcxFreeNotificator(&owner);
  std::vector<TComponent*> gone;
  watcher->SetOnFreeNotification([&](TComponent* c) { gone.push_back(c); });
  TComponent* a = new TComponent(nullptr);
  TComponent* b = new TComponent(nullptr);
  watcher->WatchComponent(a);
  watcher->WatchComponent(b);
  watcher->WatchComponent(nullptr);
  // b is no longer watched when it is deleted, so a alone is reported; the null watched before it
  // is ignored.
  watcher->UnwatchComponent(b);
  delete a;
  delete b;
  EXPECT_EQ((std::vector<TComponent*>{a}), gone);
}

TEST(ClassesTest, ObjectLinks) {
  // The controller exists just as long as there are links, so this holds only if earlier tests
  // released theirs.
  EXPECT_FALSE(ObjectLinkControllerExists());
  EXPECT_EQ(nullptr, CreateObjectLink(nullptr));
  auto* target = new TcxComponent(nullptr);
  TcxObjectLink* l1 = CreateObjectLink(target);
  TcxObjectLink* l2 = CreateObjectLink(target);
  EXPECT_TRUE(ObjectLinkControllerExists());
  EXPECT_EQ(target, l1->Ref);
  delete target;  // the component clears the links to it
  EXPECT_EQ(nullptr, l1->Ref);
  EXPECT_EQ(nullptr, l2->Ref);
  // A link whose target is gone still has to be released. The controller stays while l2 is held.
  ReleaseObjectLink(l1);
  EXPECT_TRUE(ObjectLinkControllerExists());
  ReleaseObjectLink(l2);
  EXPECT_FALSE(ObjectLinkControllerExists());
  ReleaseObjectLink(nullptr);
  Counted plain;
  TcxObjectLink* l3 = CreateObjectLink(&plain);
  EXPECT_TRUE(ObjectLinkControllerExists());
  // Counted is a plain TObject whose destructor does not clear links, so its links are cleared by
  // an explicit call.
  InvalidateObjectLinks(&plain);
  EXPECT_EQ(nullptr, l3->Ref);
  ReleaseObjectLink(l3);
  EXPECT_FALSE(ObjectLinkControllerExists());
}

// The program's windows are freed after the library's units have shut down: a link held over the
// shutdown, and one made after it, still hear of their component going.
TEST(ClassesTest, LinksHeldOverTheUnitShutdownAreStillCleared) {
  auto* early = new TcxComponent(nullptr);
  auto* late = new TcxComponent(nullptr);
  TcxObjectLink* held = CreateObjectLink(early);
  FinalizecxClasses();
  // Made while the older link is still held, so links from before and after the shutdown exist
  // side by side.
  TcxObjectLink* made = CreateObjectLink(late);
  delete early;
  EXPECT_EQ(nullptr, held->Ref) << "held over the shutdown";
  ReleaseObjectLink(held);
  delete late;
  EXPECT_EQ(nullptr, made->Ref) << "made after the shutdown, outliving an older link";
  ReleaseObjectLink(made);
  EXPECT_FALSE(ObjectLinkControllerExists());
}

TEST(ClassesTest, ComponentCollectionIdsAndChanges) {
  TComponent form(nullptr);
  auto* parent = new TTestParent(&form);
  parent->SetName("Bar");
  TTestCollection& c = parent->Items;
  auto* a = c.AddNewItem();
  auto* b = c.AddNewItem();
  auto* d = c.AddNewItem();
  EXPECT_EQ(0, a->ID());
  EXPECT_EQ(2, d->ID());
  EXPECT_EQ("BarItem1", a->Name());
  EXPECT_EQ("BarItem3", d->Name());
  EXPECT_EQ(&form, a->Owner());
  EXPECT_EQ(parent, a->GetParentComponent());
  EXPECT_TRUE(a->HasParent());
  parent->Log = {};
  // Deleting an item gives the collection two notices, extracting and extracted, but the change
  // handler hears just the second.
  delete b;
  EXPECT_EQ((std::vector<std::pair<TcxComponentCollectionItem*, Integer>>{{b, caItemExtracting}, {b, caItemExtracted}}),
            parent->Log.ItemActions);
  EXPECT_EQ((std::vector<std::pair<TcxComponentCollectionItem*, Integer>>{{b, caItemExtracted}}), parent->Log.Changes);
  // an item freed is still its own kind when the collection and its handler hear of it
  EXPECT_EQ((std::vector<String>{"TTestItem", "TTestItem"}), parent->Log.ActionKinds);
  EXPECT_EQ((std::vector<String>{"TTestItem"}), parent->Log.ChangeKinds);
  auto* e = c.AddNewItem();
  EXPECT_EQ(3, e->ID());  // numbers are never reused
  // The ID and the index part here: a, d and e have the IDs 0, 2 and 3 but the indexes 0, 1 and 2.
  EXPECT_EQ(2, e->IndexInCollection());
  // Held changes fire nothing; the forced release reports one global change.
  parent->Log = {};
  // The hold silences the change handler only; the collection's own notices keep coming.
  c.HoldChanges();
  auto* f = c.AddNewItem();
  delete f;
  EXPECT_TRUE(parent->Log.Changes.empty());
  EXPECT_EQ(3u, parent->Log.ItemActions.size());  // added, extracting, extracted
  c.ReleaseChanges(true);
  EXPECT_EQ((std::vector<std::pair<TcxComponentCollectionItem*, Integer>>{{nullptr, caItemChanged}}),
            parent->Log.Changes);
  // Moving reports a change of the whole collection.
  parent->Log = {};
  // The order becomes d, a, e. The report carries a null item because more than one index has
  // changed.
  d->MoveToIndex(0);
  EXPECT_EQ(0, d->IndexInCollection());
  EXPECT_EQ((std::vector<std::pair<TcxComponentCollectionItem*, Integer>>{{nullptr, caItemChanged}}),
            parent->Log.Changes);
  a->NotifyChanged();
  EXPECT_EQ(a, parent->Log.Changes.back().first);
  EXPECT_THROW(c.ItemAt(3), EListError);
  // An item of another class is not taken.
  auto* stranger = new TOtherItem(&form);
  c.InsertItem(stranger);
  EXPECT_EQ(nullptr, stranger->Collection());
  EXPECT_EQ(3, c.ItemCount());
}

TEST(ClassesTest, ComponentCollectionAssignAndFree) {
  TComponent form(nullptr);
  auto* one = new TTestParent(&form);
  auto* two = new TTestParent(&form);
  one->SetName("One");
  two->SetName("Two");
  for (int v : {5, 7}) static_cast<TTestItem*>(one->Items.AddNewItem())->Value = v;
  // An item already in the target, which Assign must replace: the count afterwards is 2, not 3.
  two->Items.AddNewItem();
  two->Log = {};
  two->Items.Assign(&one->Items);
  ASSERT_EQ(2, two->Items.ItemCount());
  EXPECT_EQ(7, static_cast<TTestItem*>(two->Items.ItemAt(1))->Value);
  EXPECT_EQ((std::vector<std::pair<TcxComponentCollectionItem*, Integer>>{{nullptr, caItemChanged}}),
            two->Log.Changes);
  TRegA other;
  EXPECT_THROW(two->Items.Assign(&other), EConvertError);
  Integer before = form.ComponentCount();
  two->Items.FreeAllItems();
  EXPECT_EQ(0, two->Items.ItemCount());
  // Freeing the items also takes them out of the form that owns them, so its component count falls
  // by two.
  EXPECT_EQ(before - 2, form.ComponentCount());
  // Reading a layout: the item is told its parent and finds its collection.
  auto* loose = new TTestItem(&form);
  loose->SetParentComponent(two);
  EXPECT_EQ(&two->Items, loose->Collection());
  // Moving takes the item out of one collection and into the other: one goes from 2 to 3 items,
  // two from 1 to 0.
  loose->MoveToCollection(&one->Items);
  EXPECT_EQ(3, one->Items.ItemCount());
  EXPECT_EQ(0, two->Items.ItemCount());
}

TEST(ClassesTest, ComponentCollectionItemsReadFromALayoutJoinTheirCollection) {
  // The reader creates components from the class names in the text, so the classes have to be
  // registered first.
  for (TClass cls : {TTestRoot::StaticClass(), TTestParent::StaticClass(), TTestItem::StaticClass()}) RegisterClass(cls);
  TTestRoot form(nullptr);
  form.SetName("Form");
  auto* parent = new TTestParent(&form);
  parent->SetName("Bar");
  for (int v : {5, 7}) static_cast<TTestItem*>(parent->Items.AddNewItem())->Value = v;
  // The root hands over "Bar", which has no parent, and "Bar" hands over its two items, since the
  // form owns them.
  const String text = WriteComponentToText(&form);

  TTestRoot read(nullptr);
  ReadComponentFromText(text, &read);
  auto* back = dynamic_cast<TTestParent*>(read.FindComponent("Bar"));
  ASSERT_NE(nullptr, back) << text;
  ASSERT_EQ(2, back->Items.ItemCount()) << text;
  for (Integer i = 0; i < 2; ++i) {
    auto* item = static_cast<TTestItem*>(back->Items.ItemAt(i));
    EXPECT_EQ(parent->Items.ItemAt(i)->Name(), item->Name());
    EXPECT_EQ(i == 0 ? 5 : 7, item->Value);
    // In the new collection the IDs start from 0 again, in the order the items are read.
    EXPECT_EQ(i, item->ID());
    EXPECT_EQ(back, item->GetParentComponent());
  }
  // Written again, the read form gives the same layout.
  EXPECT_EQ(text, WriteComponentToText(&read));
  for (TClass cls : {TTestRoot::StaticClass(), TTestParent::StaticClass(), TTestItem::StaticClass()}) UnRegisterClass(cls);
}

}  // namespace
