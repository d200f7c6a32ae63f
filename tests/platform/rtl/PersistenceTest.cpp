#include "Persistence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Component classes of these tests live at global scope: class names are what layouts and the
// registry see.
class TLoggingComponent : public TComponent {
  VC_DECLARE_CLASS(TLoggingComponent, TComponent)
public:
  explicit TLoggingComponent(TComponent* AOwner, std::vector<std::string>* Log = nullptr)
      : TComponent(AOwner), FLog(Log) {}
  ~TLoggingComponent() override {
    if (FLog) FLog->push_back("destroy " + Name());
    if (OnDestroy) OnDestroy();
  }
  std::function<void()> OnDestroy;
  TLoggingComponent* Link = nullptr;
  void SetLink(TLoggingComponent* Value) {
    if (Link) Link->RemoveFreeNotification(this);
    Link = Value;
    if (Link) Link->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (FLog) {
      // The departing component is still whole: its class and state can be asked.
      auto* whole = dynamic_cast<TLoggingComponent*>(AComponent);
      FLog->push_back(Name() + " sees " + AComponent->Name() + " go" + (whole ? " whole" : "") +
                      (AComponent->ComponentState().Contains(csDestroying) ? " destroying" : ""));
    }
    if (AComponent == Link) Link = nullptr;
  }

private:
  std::vector<std::string>* FLog;
};
VC_IMPLEMENT_CLASS(TLoggingComponent) {}

// A component whose constructor fails after acquiring something its destructor releases.
class TFailingComponent : public TComponent {
  VC_DECLARE_CLASS(TFailingComponent, TComponent)
public:
  static inline int Released = 0;
  TFailingComponent(TComponent* AOwner, bool Fail) : TFailingComponent(AOwner, TDelegated{}) {
    FResource = std::make_unique<int>(1).release();
    if (Fail) throw EComponentError("creation failed");
  }
  ~TFailingComponent() override {
    if (FResource) ++Released;
    delete FResource;
  }

private:
  TFailingComponent(TComponent* AOwner, TDelegated) : TComponent(AOwner) {}
  int* FResource = nullptr;
};
VC_IMPLEMENT_CLASS(TFailingComponent) {}

// Records the class its constructor is told is being made.
class TMadeSeer : public TComponent {
  VC_DECLARE_CLASS(TMadeSeer, TComponent)
public:
  explicit TMadeSeer(TComponent* AOwner) : TComponent(AOwner), Seen(ClassBeingMade()) {}
  TClass Seen;
};
VC_IMPLEMENT_CLASS(TMadeSeer) {}

class TMadeSeerDescendant : public TMadeSeer {
  VC_DECLARE_CLASS(TMadeSeerDescendant, TMadeSeer)
public:
  using TMadeSeer::TMadeSeer;
};
VC_IMPLEMENT_CLASS(TMadeSeerDescendant) {}

// A class that withdraws one of the properties its ancestor publishes, and a descendant that
// publishes it again.
class TTwoProps : public TComponent {
  VC_DECLARE_CLASS(TTwoProps, TComponent)
public:
  using TComponent::TComponent;
  Integer Alpha = 0, Beta = 0;
};
VC_IMPLEMENT_CLASS(TTwoProps) {
  c.Property("Alpha", &TTwoProps::Alpha, &TTwoProps::Alpha);
  c.Property("Beta", &TTwoProps::Beta, &TTwoProps::Beta);
}

class TWithoutAlpha : public TTwoProps {
  VC_DECLARE_CLASS(TWithoutAlpha, TTwoProps)
public:
  using TTwoProps::TTwoProps;
};
VC_IMPLEMENT_CLASS(TWithoutAlpha) { c.Unpublish("alpha"); }

class TAlphaAgain : public TWithoutAlpha {
  VC_DECLARE_CLASS(TAlphaAgain, TWithoutAlpha)
public:
  using TWithoutAlpha::TWithoutAlpha;
};
VC_IMPLEMENT_CLASS(TAlphaAgain) { c.Property("Alpha", &TAlphaAgain::Alpha, &TAlphaAgain::Alpha); }

class TNamedItem : public TCollectionItem {
  VC_DECLARE_CLASS(TNamedItem, TCollectionItem)
public:
  explicit TNamedItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String Text;
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TNamedItem*>(Source)) {
      Text = s->Text;
      Changed(false);
    } else {
      TCollectionItem::Assign(Source);
    }
  }

protected:
  String GetDisplayName() const override { return Text.empty() ? TCollectionItem::GetDisplayName() : Text; }
};
VC_IMPLEMENT_CLASS(TNamedItem) { c.Property("Text", &TNamedItem::Text, &TNamedItem::Text); }

class TCountingCollection : public TOwnedCollection {
public:
  using TOwnedCollection::TOwnedCollection;
  std::vector<TCollectionItem*> Updates;  // null: all items
  std::vector<std::pair<TCollectionItem*, TCollectionNotification>> Notes;

protected:
  void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    Notes.push_back({Item, Action});
    TOwnedCollection::Notify(Item, Action);
  }
};

class TCollectionHolder : public TComponent {
  VC_DECLARE_CLASS(TCollectionHolder, TComponent)
public:
  explicit TCollectionHolder(TComponent* AOwner)
      : TComponent(AOwner), FItems(std::make_unique<TCountingCollection>(this, TNamedItem::StaticClass())) {}
  TCountingCollection* Items() const { return FItems.get(); }

private:
  std::unique_ptr<TCountingCollection> FItems;
};
VC_IMPLEMENT_CLASS(TCollectionHolder) { c.Property("Items", &TCollectionHolder::Items); }

namespace {

TEST(ComponentTest, OwnerFreesOwnedComponentsAndAFreedComponentLeavesItsOwner) {
  std::vector<std::string> log;
  auto* owner = new TLoggingComponent(nullptr, &log);
  owner->SetName("Owner");
  auto* a = new TLoggingComponent(owner, &log);
  a->SetName("A");
  auto* b = new TLoggingComponent(owner, &log);
  b->SetName("B");
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent("a"), a);  // names compare without case
  EXPECT_EQ(b->ComponentIndex(), 1);

  delete a;  // alone: it leaves its owner, whose family hears of it while it is whole
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->FindComponent("A"), nullptr);
  // The owner passes the news to all it owns, the departing one included, before it hears itself.
  EXPECT_EQ(log, (std::vector<std::string>{"B sees A go whole destroying", "A sees A go whole destroying",
                                           "Owner sees A go whole destroying", "destroy A"}));
  log.clear();
  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"destroy Owner", "destroy B"}));
}

// Siblings freed by their owner, the linked one first (the last made goes first): the one
// holding the link hears it go before it is freed itself, and never reads a freed sibling, even
// after another sibling went alone.
TEST(ComponentTest, ASiblingFreedByTheOwnerFirstIsForgottenByTheSiblingLinkedToIt) {
  std::vector<std::string> log;
  auto* form = new TLoggingComponent(nullptr);
  auto* user = new TLoggingComponent(form, &log);
  user->SetName("User");
  auto* images = new TLoggingComponent(form, &log);
  images->SetName("Images");
  user->SetLink(images);
  // Another sibling going first, alone, leaves the link as it was.
  delete new TLoggingComponent(form);
  bool linkedWhenFreed = true;
  user->OnDestroy = [&] { linkedWhenFreed = user->Link != nullptr; };
  delete form;
  EXPECT_FALSE(linkedWhenFreed);
  EXPECT_NE(std::find(log.begin(), log.end(), "User sees Images go whole destroying"), log.end());
}

TEST(ComponentTest, FreeNotificationReachesLinkedComponentsWhetherFreedByOwnerOrAlone) {
  std::vector<std::string> log;
  auto* formA = new TLoggingComponent(nullptr);
  auto* formB = new TLoggingComponent(nullptr);
  auto* images = new TLoggingComponent(formA, &log);
  images->SetName("Images");
  auto* user1 = new TLoggingComponent(formB, &log);
  user1->SetName("User1");
  auto* user2 = new TLoggingComponent(nullptr, &log);
  user2->SetName("User2");
  user1->SetLink(images);
  user2->SetLink(images);

  delete formA;  // frees Images through its owner
  EXPECT_EQ(user1->Link, nullptr);
  EXPECT_EQ(user2->Link, nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "User1 sees Images go whole destroying"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "User2 sees Images go whole destroying"), log.end());

  // Freed alone, with the link removed first from one user: only the other hears.
  log.clear();
  auto* images2 = new TLoggingComponent(nullptr, &log);
  images2->SetName("Images2");
  user1->SetLink(images2);
  user2->SetLink(images2);
  user2->SetLink(nullptr);
  delete images2;
  EXPECT_EQ(user1->Link, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"User1 sees Images2 go whole destroying", "destroy Images2"}));

  // A linked component that goes first unlinks itself: freeing the other later notifies nobody.
  log.clear();
  auto* images3 = new TLoggingComponent(nullptr, &log);
  images3->SetName("Images3");
  user2->SetLink(images3);
  delete user2;
  log.clear();
  delete images3;
  EXPECT_EQ(log, (std::vector<std::string>{"destroy Images3"}));
  delete formB;
}

TEST(ComponentTest, ComponentsOnTheStackReleaseTheirLinksToo) {
  std::vector<std::string> log;
  TLoggingComponent user(nullptr, &log);
  user.SetName("User");
  {
    TLoggingComponent images(nullptr);
    images.SetName("Images");
    user.SetLink(&images);
  }
  EXPECT_EQ(user.Link, nullptr);
}

TEST(ComponentTest, NamesAreValidatedAndUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Button1");
  auto* b = new TComponent(&owner);

  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"1Button", "''1Button'' is not a valid component name"},
      {"Button 2", "''Button 2'' is not a valid component name"},
      {"button1", "A component named button1 already exists"},
      {"Button1", "A component named Button1 already exists"},
  };
  for (const Case& c : cases) {
    try {
      b->SetName(c.name);
      ADD_FAILURE() << c.name << " accepted";
    } catch (EComponentError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_EQ(b->Name(), "");
  }
  b->SetName("_Button2");
  EXPECT_EQ(owner.FindComponent("_button2"), b);
  a->SetName("BUTTON1");  // renaming itself with another case is allowed
  EXPECT_EQ(a->Name(), "BUTTON1");
  b->SetName("");  // unnamed components never clash
  auto* c = new TComponent(&owner);
  (void)c;
  EXPECT_EQ(owner.ComponentCount(), 3);

  // Inserting a component whose name is taken fails and leaves it where it was.
  TComponent other(nullptr);
  auto* d = new TComponent(&other);
  d->SetName("BUTTON1");
  EXPECT_THROW(owner.InsertComponent(d), EComponentError);
  EXPECT_EQ(d->Owner(), &other);
  d->SetName("Moved");
  owner.InsertComponent(d);  // moving takes it from the previous owner
  EXPECT_EQ(d->Owner(), &owner);
  EXPECT_EQ(other.ComponentCount(), 0);
}

TEST(ComponentTest, AThrowingConstructorRunsTheDestructorAndLeavesTheOwner) {
  TComponent owner(nullptr);
  TFailingComponent::Released = 0;
  EXPECT_THROW(new TFailingComponent(&owner, true), EComponentError);
  EXPECT_EQ(TFailingComponent::Released, 1);
  EXPECT_EQ(owner.ComponentCount(), 0);
  auto* ok = new TFailingComponent(&owner, false);
  EXPECT_EQ(owner.ComponentCount(), 1);
  delete ok;
  EXPECT_EQ(TFailingComponent::Released, 2);
}

TEST(ComponentTest, TheConstructorsOfAClassMadeThroughItsTableKnowTheClassAPlainNewDoesNot) {
  TComponent owner(nullptr);
  for (TClass c : {TMadeSeer::StaticClass(), TMadeSeerDescendant::StaticClass()}) {
    auto* made = static_cast<TMadeSeer*>(c->NewComponent(&owner));
    EXPECT_EQ(c, made->Seen) << c->ClassName;
    EXPECT_EQ(nullptr, ClassBeingMade()) << "once it is made";
  }
  EXPECT_EQ(nullptr, (new TMadeSeerDescendant(&owner))->Seen);
}

TEST(ClassTableTest, AWithdrawnPropertyIsPublishedNoMoreUntilADescendantPublishesItAgain) {
  const struct {
    TClass Class;
    const char* Names;  // of the whole chain, in order
    bool HasAlpha;
  } cases[] = {
      {TTwoProps::StaticClass(), "Alpha Beta", true},
      {TWithoutAlpha::StaticClass(), "Beta", false},
      {TAlphaAgain::StaticClass(), "Beta Alpha", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class->ClassName);
    String names;
    for (PPropInfo p : c.Class->AllProps())
      if (p->Name == "Alpha" || p->Name == "Beta") names += (names.empty() ? "" : " ") + p->Name;
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(IsPublishedProp(c.Class, "ALPHA"), c.HasAlpha);
    EXPECT_TRUE(IsPublishedProp(c.Class, "Beta"));
    EXPECT_TRUE(IsPublishedProp(c.Class, "Name")) << "the rest of the chain is still there";
  }
}

TEST(PersistentTest, AssignWithoutAConversionRaisesTheAssignError) {
  TNamedItem* item;
  TCollection items(TNamedItem::StaticClass());
  item = static_cast<TNamedItem*>(items.Add());
  TComponent comp(nullptr);
  try {
    item->Assign(&comp);
    FAIL();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TNamedItem");
  }
  try {
    comp.Assign(nullptr);
    FAIL();
  } catch (EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TComponent");
  }
}

TEST(CollectionTest, IdsIndexesAndUpdateCounting) {
  TCollectionHolder holder(nullptr);
  holder.SetName("Holder");
  TCountingCollection& items = *holder.Items();
  auto* a = static_cast<TNamedItem*>(items.Add());
  auto* b = static_cast<TNamedItem*>(items.Add());
  auto* c = static_cast<TNamedItem*>(items.Insert(0));
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(items.FindItemID(1), b);
  EXPECT_EQ(items.GetNamePath(), "Holder.Items");
  EXPECT_EQ(b->GetNamePath(), "Holder.Items[2]");
  EXPECT_EQ(b->DisplayName(), "TNamedItem");
  b->Text = "Second";
  EXPECT_EQ(b->DisplayName(), "Second");

  // Deleting never reuses an ID.
  items.Delete(0);
  EXPECT_EQ(items.Add()->ID(), 3);

  // Changes inside an update are reported once, as a change of all items, at the outermost end.
  items.Updates.clear();
  items.BeginUpdate();
  items.BeginUpdate();
  items.Add();
  a->Text = "x";
  TNamedItem copy(nullptr);
  copy.Text = "y";
  a->Assign(&copy);
  items.EndUpdate();
  EXPECT_TRUE(items.Updates.empty());
  EXPECT_EQ(items.UpdateCount(), 1);
  items.EndUpdate();
  EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{nullptr}));
  EXPECT_EQ(items.UpdateCount(), 0);

  // Outside an update, an item's own change names the item.
  items.Updates.clear();
  a->Assign(&copy);
  EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{a}));

  items.Notes.clear();
  TCollectionItem* last = items.Items(items.Count() - 1);
  items.Delete(items.Count() - 1);
  ASSERT_EQ(items.Notes.size(), 2u);
  EXPECT_EQ(items.Notes[0], std::make_pair(last, cnDeleting));
  EXPECT_EQ(items.Notes[1], std::make_pair(last, cnExtracting));

  EXPECT_THROW(items.Items(items.Count()), EListError);
  try {
    items.Items(-1);
  } catch (EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
}

// An item derived from another joins its collection from the base's constructor; the collection's
// change must come once the item is whole, or an owner reading its items sees a half-made one.
class TTaggedItem : public TNamedItem {
  VC_DECLARE_CLASS(TTaggedItem, TNamedItem)
public:
  explicit TTaggedItem(TCollection* Collection) : TNamedItem(Collection) {}
};
VC_IMPLEMENT_CLASS(TTaggedItem) {}

class TReadingCollection : public TOwnedCollection {
public:
  using TOwnedCollection::TOwnedCollection;
  std::vector<bool> WholeAtUpdate;

protected:
  void Update(TCollectionItem*) override {
    for (Integer i = 0; i < Count(); ++i) WholeAtUpdate.push_back(dynamic_cast<TTaggedItem*>(Items(i)) != nullptr);
  }
};

TEST(CollectionTest, AnAddedItemIsWholeWhenTheCollectionHearsOfIt) {
  TComponent owner(nullptr);
  TReadingCollection items(&owner, TTaggedItem::StaticClass());
  items.Add();
  items.Add();
  EXPECT_EQ(items.WholeAtUpdate, (std::vector<bool>{true, true, true}));
}

TEST(CollectionTest, AssignCopiesItemsAndAnItemMayMoveBetweenCollections) {
  TCollection src(TNamedItem::StaticClass()), dst(TNamedItem::StaticClass());
  static_cast<TNamedItem*>(src.Add())->Text = "one";
  static_cast<TNamedItem*>(src.Add())->Text = "two";
  dst.Add();
  dst.Assign(&src);
  ASSERT_EQ(dst.Count(), 2);
  EXPECT_EQ(static_cast<TNamedItem*>(dst.Items(1))->Text, "two");
  TCollectionItem* moved = src.Items(0);
  moved->SetCollection(&dst);
  EXPECT_EQ(src.Count(), 1);
  EXPECT_EQ(dst.Count(), 3);
  EXPECT_EQ(moved->Collection(), &dst);
  delete moved;
  EXPECT_EQ(dst.Count(), 2);
}

TEST(ClassRegistryTest, RegisterFindAndGroups) {
  FinalizeClassRegistry();
  EXPECT_EQ(GetClass("TLoggingComponent"), nullptr);
  try {
    FindClass("TLoggingComponent");
    FAIL();
  } catch (EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TLoggingComponent not found");
  }
  RegisterClass(TLoggingComponent::StaticClass());
  EXPECT_EQ(FindClass("tloggingcomponent"), TLoggingComponent::StaticClass());
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());  // ancestors come along
  RegisterClass(TLoggingComponent::StaticClass());                 // again: no error
  RegisterClassAlias(TFailingComponent::StaticClass(), "TOldName");
  EXPECT_EQ(GetClass("TOldName"), TFailingComponent::StaticClass());
  try {
    RegisterClassAlias(TCollectionHolder::StaticClass(), "TLoggingComponent");
    FAIL();
  } catch (EFilerError& e) {
    EXPECT_EQ(e.Message(), "A class named TLoggingComponent already exists");
  }

  // A group of component classes: while another group is active its classes are hidden.
  RegisterClasses({TCollectionHolder::StaticClass(), TNamedItem::StaticClass()});
  StartClassGroup(TComponent::StaticClass());
  EXPECT_EQ(ClassGroupOf(TLoggingComponent::StaticClass()), TComponent::StaticClass());
  EXPECT_EQ(ClassGroupOf(TNamedItem::StaticClass()), TPersistent::StaticClass());
  ActivateClassGroup(TComponent::StaticClass());
  EXPECT_EQ(GetClass("TCollectionHolder"), TCollectionHolder::StaticClass());
  EXPECT_EQ(GetClass("TNamedItem"), TNamedItem::StaticClass());  // the common group stays visible
  ActivateClassGroup(TPersistent::StaticClass());
  EXPECT_EQ(GetClass("TCollectionHolder"), nullptr);
  EXPECT_EQ(GetClass("TNamedItem"), TNamedItem::StaticClass());

  UnRegisterClass(TNamedItem::StaticClass());
  EXPECT_EQ(GetClass("TNamedItem"), nullptr);
  FinalizeClassRegistry();
  EXPECT_EQ(GetClass("TCollectionHolder"), nullptr);
}

class TCounted : public TInterfacedObject {
public:
  explicit TCounted(int* freed) : FFreed(freed) {}
  ~TCounted() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(InterfaceTest, CountedObjectsGoWithTheirLastReferenceAndListsHoldReferences) {
  int freed = 0;
  {
    TIntfPtr<IInterface> keep(new TCounted(&freed));
    TInterfaceList list;
    list.Add(keep.Get());
    list.Add(new TCounted(&freed));
    EXPECT_EQ(list.Count(), 2);
    list.Delete(1);
    EXPECT_EQ(freed, 1);
    keep.Reset();
    EXPECT_EQ(freed, 1);  // the list still holds it
    EXPECT_EQ(list.IndexOf(list.First()), 0);
  }
  EXPECT_EQ(freed, 2);

  // Components do not count: the owner decides when they go.
  TComponent comp(nullptr);
  IInterface* intf = nullptr;
  ASSERT_TRUE(Supports(&comp, intf));
  EXPECT_EQ(intf->_AddRef(), -1);
  EXPECT_EQ(intf->_Release(), -1);
}

TEST(PropertyRegistryTest, PropertiesByNameAlongTheClassChain) {
  TCollectionHolder holder(nullptr);
  EXPECT_TRUE(IsPublishedProp(&holder, "items"));
  EXPECT_TRUE(IsPublishedProp(&holder, "Tag"));  // inherited from TComponent
  EXPECT_FALSE(IsPublishedProp(&holder, "Caption"));
  SetOrdProp(&holder, "Tag", 42);
  EXPECT_EQ(holder.Tag(), 42);
  SetStrProp(&holder, "Name", "Holder1");
  EXPECT_EQ(holder.Name(), "Holder1");
  EXPECT_EQ(GetObjectProp(&holder, "Items"), holder.Items());
  EXPECT_THROW(GetOrdProp(&holder, "Missing"), EPropertyError);
  EXPECT_THROW(SetObjectProp(&holder, "Items", nullptr), EPropertyError);  // read-only
  PPropInfo name = GetPropInfo(&holder, "Name");
  EXPECT_FALSE(IsStoredProp(&holder, name));
}

}  // namespace

// An owner that watches one of its own components (a form and its hint window, say) must hear of
// it while freeing its components, or it keeps a pointer to a freed object.
TEST(ComponentTest, AnOwnerWatchingItsOwnComponentHearsItGoWhileFreeingItsComponents) {
  std::vector<std::string> log;
  auto* owner = new TLoggingComponent(nullptr, &log);
  owner->SetName("Owner");
  auto* hint = new TLoggingComponent(owner, &log);
  hint->SetName("Hint");
  owner->SetLink(hint);
  owner->DestroyComponents();
  EXPECT_EQ(owner->Link, nullptr);
  EXPECT_EQ(owner->ComponentCount(), 0);
  delete owner;
}
