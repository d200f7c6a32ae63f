/*
 * Pins down who holds, names and frees a shared editor item. An item joins a repository through
 * CreateItem, SetRepository or SetParentComponent, and while it is there the repository supplies
 * the start of its BaseName and frees it on destruction. Listeners and default-value providers are
 * linked to items by pointer, so the tests destroy one side and check what the other is told or
 * left with.
 */
#include "cxEdit.h"

#include <gtest/gtest.h>

namespace {

// The class name is the test data: BaseName swaps the leading TcxEditRepository for the
// repository's name, so in Repo this gives RepoTestItem.
class TcxEditRepositoryTestItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
};

// Its name lacks that prefix, and BaseName then gives the repository's name alone.
class TPlainItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
};

struct Observer : IcxRepositoryItemObserver {
  explicit Observer(std::vector<String>& log, const char* name) : FLog(log), FName(name) {}
  void ObservedItemChanged(TcxEditRepositoryItem*) override { FLog.push_back(String("changed ") + FName); }
  void ObservedItemFreed(TcxEditRepositoryItem*) override { FLog.push_back(String("freed ") + FName); }
  std::vector<String>& FLog;
  const char* FName;
};

TEST(EditRepositoryTest, BaseNameWithAndWithoutThePrefix) {
  TcxEditRepository repository(nullptr);
  repository.SetName("Repo");
  auto* base = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
  EXPECT_EQ(base->BaseName(), "RepoItem");
  TPlainItem plain(nullptr);
  plain.SetRepository(&repository);
  EXPECT_EQ(plain.BaseName(), "Repo");
  plain.SetRepository(nullptr);
  TcxEditRepositoryTestItem suffixed(nullptr);
  suffixed.SetRepository(&repository);
  EXPECT_EQ(suffixed.BaseName(), "RepoTestItem");
  suffixed.SetRepository(nullptr);
  EXPECT_EQ(suffixed.BaseName(), "");
}

TEST(EditRepositoryTest, ObserversAreToldNewestFirstAndListedOnce) {
  std::vector<String> log;
  Observer a(log, "a"), b(log, "b");
  {
    TcxEditRepositoryItem item(nullptr);
    item.AddListener(&a);
    item.AddListener(&b);
    // A second add of a changes neither the count nor its place: a stays older than b and is told
    // last.
    item.AddListener(&a);
    EXPECT_EQ(item.ListenerCount(), 2);
    item.Properties()->SetTransparent(true);
    EXPECT_EQ(log, (std::vector<String>{"changed b", "changed a"}));
    log.clear();
  }
  // The item sends these from its destructor at the end of the block, so log and both observers
  // are declared outside it.
  EXPECT_EQ(log, (std::vector<String>{"freed b", "freed a"}));
}

TEST(EditRepositoryTest, RepositoryFreesItemsOwnedElsewhere) {
  TComponent elsewhere(nullptr);
  auto* repository = new TcxEditRepository(nullptr);
  TcxEditRepositoryItem* own = repository->CreateItem(TcxEditRepositoryItem::StaticClass());
  TcxEditRepositoryItem* foreign = repository->CreateItemEx(TcxEditRepositoryItem::StaticClass(), &elsewhere);
  EXPECT_EQ(repository->Count(), 2);
  EXPECT_EQ(elsewhere.ComponentCount(), 1);
  std::vector<TComponent*> children;
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, repository);
  EXPECT_EQ(children, (std::vector<TComponent*>{own})) << "items owned by another component are its to stream";
  (void)foreign;
  // Frees foreign as well, although elsewhere owns it; the item leaves its owner's list as it
  // dies, so elsewhere does not free it again.
  delete repository;
  EXPECT_EQ(elsewhere.ComponentCount(), 0);
}

TEST(EditRepositoryTest, ParentComponentMustBeARepository) {
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem item(nullptr);
  item.SetParentComponent(&repository);
  EXPECT_EQ(item.Repository(), &repository);
  EXPECT_TRUE(item.HasParent());
  TComponent other(nullptr);
  // The cast fails before anything is changed, so the item stays in its old repository.
  EXPECT_THROW(item.SetParentComponent(&other), EInvalidCast);
  EXPECT_EQ(item.Repository(), &repository);
  item.SetRepository(nullptr);
  EXPECT_EQ(repository.Count(), 0);
}

}  // namespace

namespace {

TEST(EditDefaultValuesTest, AFreedProviderLeavesTheItemsProperties) {
  TcxEditRepositoryItem item(nullptr);
  auto* provider = new TcxCustomEditDefaultValuesProvider(nullptr);
  item.Properties()->SetDefaultValuesProvider(provider);
  TcxCustomEditProperties other(nullptr);
  TcxCustomEditDefaultValuesProvider keep(nullptr);
  other.SetDefaultValuesProvider(&keep);
  delete provider;
  EXPECT_EQ(item.Properties()->DefaultValuesProvider(), nullptr);
  EXPECT_EQ(other.DefaultValuesProvider(), &keep) << "users of other providers keep theirs";
  // keep is declared after other and dies first, so the link is cut while both exist.
  other.SetDefaultValuesProvider(nullptr);
}

TEST(EditDefaultValuesTest, NeutralAnswers) {
  TcxCustomEditDefaultValuesProvider provider(nullptr);
  EXPECT_TRUE(provider.DataReady());
  EXPECT_FALSE(provider.HoldsDataStorage());
  EXPECT_EQ(provider.AlignmentDefault(), taLeftJustify);
  EXPECT_EQ(provider.PrecisionDefault(), 15);
  EXPECT_EQ(provider.ProviderObject(), &provider);
  TcxCustomEditProperties properties(nullptr);
  properties.SetDefaultValuesProvider(&provider);
  EXPECT_FALSE(properties.ReadOnly());
  EXPECT_EQ(properties.Alignment()->Horz(), taLeftJustify);
}

}  // namespace
