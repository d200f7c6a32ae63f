/*
 * Checks who frees the objects held by object lists and component lists. Tracked objects add to a
 * counter when destroyed, so the tests can tell a freed object from one merely dropped. Component
 * lists must also let go of components that are destroyed elsewhere, which a logging subclass
 * makes visible.
 */
#include "Contnrs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Tracked : TObject {
  explicit Tracked(int* freed) : Freed(freed) {}
  ~Tracked() override { ++*Freed; }
  int* Freed;
};
struct TrackedChild : Tracked {
  using Tracked::Tracked;
};

TEST(ObjectListTest, OwningListsFreeWhatTheyDeleteButNotWhatTheyExtract) {
  int freed = 0;
  {
    TObjectList list;
    auto* a = new Tracked(&freed);
    auto* b = new TrackedChild(&freed);
    auto* c = new Tracked(&freed);
    list.Add(a);
    list.Add(b);
    list.Insert(0, c);
    EXPECT_EQ(list.IndexOf(a), 1);
    // The order is c, a, b. The exact search for Tracked from index 1 finds a, and TrackedChild is
    // found only at b, with or without exact matching.
    EXPECT_EQ(list.FindInstanceOf<TrackedChild>(), 2);
    EXPECT_EQ(list.FindInstanceOf<Tracked>(), 0);
    EXPECT_EQ(list.FindInstanceOf<Tracked>(true, 1), 1);
    EXPECT_EQ(list.FindInstanceOf<TrackedChild>(false, 0), 2);
    list.Delete(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(list.Extract(a), a);
    EXPECT_EQ(freed, 1);
    // Extract handed a back to the caller, so it is freed by hand. This makes the count 2, and
    // removing b makes it 3.
    delete a;
    list.Remove(b);
    EXPECT_EQ(freed, 3);
    list.Add(new Tracked(&freed));
  }
  EXPECT_EQ(freed, 4);  // the list frees what it still holds

  // Lives on the stack, so a list that freed it would be destroying memory it does not own.
  Tracked kept(&freed);
  {
    TObjectList notOwning(false);
    notOwning.Add(&kept);
    notOwning.Clear();
  }
  EXPECT_EQ(freed, 4);
}

class TRecordingList : public TComponentList {
public:
  using TComponentList::TComponentList;
  std::vector<std::string> Log;

protected:
  void Notify(void* Ptr, TListNotification Action) override {
    static const char* names[] = {"added", "extracted", "deleted"};
    // The names are indexed by the action's numeric value, so their order must follow the
    // enumeration. The pointer goes back through TObject before the downcast.
    Log.push_back(std::string(names[Action]) + " " + static_cast<TComponent*>(static_cast<TObject*>(Ptr))->Name());
    TComponentList::Notify(Ptr, Action);
  }
};

TEST(ComponentListTest, FreedComponentsLeaveTheListWhichReportsEveryAction) {
  auto* form = new TComponent(nullptr);
  auto* a = new TComponent(form);
  a->SetName("A");
  auto* b = new TComponent(form);
  b->SetName("B");
  auto* c = new TComponent(nullptr);
  c->SetName("C");
  {
    TRecordingList list(false);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // A component that dies is reported as extracted, while Remove reports deleted. As the list
    // does not own its items, c survives its removal.
    delete a;  // freed alone
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.First(), b);
    list.Remove(c);
    delete form;  // frees B through its owner
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Log, (std::vector<std::string>{"added A", "added B", "added C", "extracted A", "deleted C",
                                                  "extracted B"}));
  }
  delete c;  // the list is gone and unlinked: nobody is told

  // An owning list frees its components; one freed elsewhere is not freed twice.
  auto* d = new TComponent(nullptr);
  auto* e = new TComponent(nullptr);
  {
    TComponentList owning;
    owning.Add(d);
    owning.Add(e);
    delete d;
    EXPECT_EQ(owning.Count(), 1);
  }
}

}  // namespace
