/*
 * Supplies string, byte and UTF-8 helpers, class registries, component naming, component
 * collections and weak object links to the controls built above it. A collection and its items
 * keep two-way pointers: an item enters or leaves through MoveToCollection, which calls InsertItem
 * and RemoveItem, and these report through ChangeStep unless changes are held. Object links share
 * one controller that lives while links are in use, and a dying TcxComponent clears the links to
 * itself. Replacement resource texts sit in one map behind a lock. InitializecxClasses sets up the
 * class group, and FinalizecxClasses drops the shared state.
 */
#include "cxClasses.h"

#include "Controls.h"
#include "Streaming.h"
#include "SysUtils.h"

#include <algorithm>
#include <cctype>

#include <cstring>
#include <map>
#include <mutex>

namespace cxClassesDetail {
std::mutex ResStringLock;
// Keyed by the address of the record, so two records with the same text are replaced separately.
// The map is built on first use; callers must hold ResStringLock.
std::map<const TResStringRec*, String>& ResStringReplacements() {
  static std::map<const TResStringRec*, String> map;
  return map;
}
}  // namespace cxClassesDetail

String ResolveResString(const TResStringRec& rec) {
  std::lock_guard<std::mutex> lock(cxClassesDetail::ResStringLock);
  auto& map = cxClassesDetail::ResStringReplacements();
  auto it = map.find(&rec);
  // The result is a copy made while the lock is still held, so a later replacement cannot change
  // it. A record with a null text gives an empty string.
  return it != map.end() ? it->second : String(rec.Text ? rec.Text : "");
}

void ReplaceResString(const TResStringRec& rec, const String& text) {
  std::lock_guard<std::mutex> lock(cxClassesDetail::ResStringLock);
  if (text.empty())
    cxClassesDetail::ResStringReplacements().erase(&rec);
  else
    cxClassesDetail::ResStringReplacements()[&rec] = text;
}

String DisplayPartOf(const String& text) {
  size_t bar = text.find('|');
  return bar == String::npos ? text : text.substr(0, bar);
}

String GetLocaleText(LCID locale, LCTYPE infoType, const String& defaultValue) {
  // The first call passes no buffer and only asks for the size, which counts the terminating zero.
  Integer size = GetLocaleInfoA(locale, infoType, nullptr, 0);
  if (size <= 0) return defaultValue;
  String buffer(static_cast<size_t>(size), '\0');
  size = GetLocaleInfoA(locale, infoType, buffer.data(), size);
  if (size <= 0) return defaultValue;
  // Drops the terminating zero that the platform counts: a reported size of 4 leaves 3 characters.
  buffer.resize(static_cast<size_t>(size - 1));
  return buffer;
}

namespace cxClassesDetail {

// Judges by the lead byte alone and does not look at the bytes that follow. For 0xE2, masking with
// 0xF0 gives 0xE0, so the length is 3.
Integer Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte steps alone
}

}  // namespace cxClassesDetail

// The position is not checked. It must lie between 1 and the length plus 1, where the last value
// points at the terminating zero.
const char* CharPtrAt(const String& text, Integer position) { return text.c_str() + (position - 1); }

Integer CharByteCountAt(const String& text, Integer position) {
  if (position < 1 || position > static_cast<Integer>(text.size())) return 0;
  Integer n = cxClassesDetail::Utf8SequenceLength(static_cast<unsigned char>(text[position - 1]));
  // Bytes from the position to the end, itself included. A sequence cut off by the end of the text
  // is clamped to this: a two-byte lead at position 2 of a 2-byte text has 1 byte left, so 1 is
  // returned.
  Integer left = static_cast<Integer>(text.size()) - position + 1;
  return n < left ? n : left;
}

// Moves on by at least 1 even outside the text, so a loop that steps with it cannot stall.
Integer NextCharPos(const String& text, Integer position) {
  Integer n = CharByteCountAt(text, position);
  return position + (n > 0 ? n : 1);
}

// Steps back one byte, then over continuation bytes (10xxxxxx) to the lead byte. In a text of
// bytes 61 C3 A9, position 4 first gives 3, which is a continuation byte, and then 2.
Integer PrevCharPos(const String& text, Integer position) {
  if (position <= 1) return 1;
  Integer p = position - 1;
  // Beyond the text there is no byte to inspect, so the step is a plain one.
  if (p > static_cast<Integer>(text.size())) return p;
  while (p > 1 && (static_cast<unsigned char>(text[p - 1]) & 0xC0) == 0x80) --p;
  return p;
}

Integer RangeMiddle(Integer a, Integer b) {
  // Added in 64 bits because two large Integers would overflow their own type.
  Int64 sum = static_cast<Int64>(a) + b;
  // Division truncates toward zero, so sums that are not positive are lowered by 1 first: for -3
  // and 0, (-3 - 1) / 2 gives -2, while -4 still gives -5 / 2 = -2.
  return static_cast<Integer>(sum > 0 ? sum / 2 : (sum - 1) / 2);
}

// Zero counts as positive. A NaN fails the comparison and gives -1.
Integer SignOfValue(double value) { return value >= 0 ? 1 : -1; }

void ZeroFill(void* dest, size_t count) {
  // With a count of 0 the pointer is not touched, so it may be null.
  if (count) std::memset(dest, 0, count);
}

// Takes the source first, the reverse of memmove's order. The two ranges may overlap.
void CopyBytes(const void* source, void* dest, size_t count) {
  if (count) std::memmove(dest, source, count);
}

void CopyBytesAt(const void* source, void* dest, Integer sourceOffset, Integer count, Integer destOffset) {
  // Must come before the copy: a negative count converted to size_t would become a huge length.
  if (count <= 0) return;
  if (sourceOffset < 0) sourceOffset = 0;
  if (destOffset < 0) destOffset = 0;
  std::memmove(static_cast<char*>(dest) + destOffset, static_cast<const char*>(source) + sourceOffset, count);
}

Byte ReadByteAt(const void* address, Integer offset) {
  return static_cast<const Byte*>(address)[offset > 0 ? offset : 0];
}

void WriteByteAt(void* address, Integer offset, Byte value) { static_cast<Byte*>(address)[offset > 0 ? offset : 0] = value; }

// ---- component bases ----

VC_IMPLEMENT_CLASS(TcxInterfacedPersistent) {}

VC_IMPLEMENT_CLASS(TcxComponent) {
  c.Property("FakeComponentLink1", &TcxComponent::FakeComponentLink1, &TcxComponent::SetFakeComponentLink1);
  c.Property("FakeComponentLink2", &TcxComponent::FakeComponentLink2, &TcxComponent::SetFakeComponentLink2);
  c.Property("FakeComponentLink3", &TcxComponent::FakeComponentLink3, &TcxComponent::SetFakeComponentLink3);
}

// Clears the links while the address still belongs to this object; otherwise their holders would
// keep a dangling pointer.
TcxComponent::~TcxComponent() { InvalidateObjectLinks(this); }

void TcxComponent::Loaded() {
  TComponent::Loaded();
  UpdateDesignLinks();
}

// Does nothing outside a designer, so links that were streamed in stay as they are. The fields are
// written directly, not through the setters.
void TcxComponent::UpdateDesignLinks() {
  if (!ComponentState().Contains(csDesigning)) return;
  TList links;
  CollectDesignLinks(&links);
  TComponent* found[3] = {};
  // Only the first three collected components are kept. Slots without one stay null, so links from
  // an earlier refresh do not linger.
  for (Integer i = 0; i < links.Count() && i < 3; ++i) found[i] = static_cast<TComponent*>(links.Items(i));
  FFakeComponentLink1 = found[0];
  FFakeComponentLink2 = found[1];
  FFakeComponentLink3 = found[2];
}

// Has to be called here, since a base destructor no longer reaches this class's override and the
// objects would leak.
TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
  // The list holds untyped pointers, so each entry must have been stored as a TObject pointer for
  // this cast and the delete to be right.
  for (Integer i = 0; i < Count(); ++i) delete static_cast<TObject*>(Items(i));
  TList::Clear();
}

void TcxEventHandlerCollection::AddHandler(const TcxEventHandler& Handler) {
  if (IndexOfHandler(Handler) < 0) FHandlers.push_back(Handler);
}

// An unknown handler gives index -1, which DeleteAt ignores.
void TcxEventHandlerCollection::RemoveHandler(const TcxEventHandler& Handler) { DeleteAt(IndexOfHandler(Handler)); }

Integer TcxEventHandlerCollection::IndexOfHandler(const TcxEventHandler& Handler) const {
  for (size_t i = 0; i < FHandlers.size(); ++i)
    if (FHandlers[i] == Handler) return static_cast<Integer>(i);
  return -1;
}

void TcxEventHandlerCollection::DeleteAt(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  FHandlers.erase(FHandlers.begin() + Index);
}

void TcxEventHandlerCollection::InvokeHandlers(TObject* Sender, void* EventArgs) {
  // The count is fixed before the walk, so a handler that adds others does not lengthen it.
  Integer count = Count();
  for (Integer i = 0; i < count; ++i) {
    // A handler that removed entries while running must not make the walk leave the array.
    if (i >= Count()) break;
    // Works on a copy, because the handler may add or remove entries while it runs, which can move
    // or destroy the stored one.
    TcxEventHandler h = FHandlers[static_cast<size_t>(i)];
    h(Sender, EventArgs);
  }
}

// ---- class registries ----

bool TcxRegisteredClassList::FindIndex(TClass AClass, Integer& Index) const {
  Index = -1;
  // Walks from the back, where descendants stand, so the first ancestor met is the nearest one.
  // With TObject, TControl registered in that order, a TControl descendant stops at index 1 and
  // never reaches TObject.
  for (Integer i = AssociationCount() - 1; i >= 0; --i) {
    TClass itemClass = FItems[static_cast<size_t>(i)].ItemClass;
    if (AClass->InheritsFrom(itemClass)) {
      Index = i;
      return true;
    }
    // Keeps overwriting the index during the backward walk, so it ends at the first registered
    // descendant. The walk goes on because an ancestor may still stand further forward.
    if (itemClass->InheritsFrom(AClass)) Index = i;
  }
  return false;
}

TClass TcxRegisteredClassList::FindAssociatedClass(TClass AClass) const {
  Integer index;
  // The null test comes first because FindIndex calls a method on the class.
  return AClass && FindIndex(AClass, index) ? FItems[static_cast<size_t>(index)].AssociatedClass : nullptr;
}

// Keeps ancestors before descendants, which FindIndex relies on: the new entry goes right after
// its nearest ancestor, else right before its first descendant, else to the end. With A and its
// descendant C listed, a class B between them finds A at 0 and is inserted at 1. A class added
// again lands after its earlier entry, so lookups find the newer association.
void TcxRegisteredClassList::AddAssociation(TClass ItemClass, TClass AssociatedClass) {
  TcxRegisteredClassEntry entry{ItemClass, AssociatedClass};
  Integer index;
  if (FindIndex(ItemClass, index))
    FItems.insert(FItems.begin() + index + 1, entry);
  else if (index >= 0)
    FItems.insert(FItems.begin() + index, entry);
  else
    FItems.push_back(entry);
}

void TcxRegisteredClassList::RemoveAssociation(TClass ItemClass, TClass AssociatedClass) {
  // Goes backward so that erasing an entry does not shift those still to be tested.
  for (Integer i = AssociationCount() - 1; i >= 0; --i) {
    const TcxRegisteredClassEntry& e = FItems[static_cast<size_t>(i)];
    if (e.ItemClass == ItemClass && e.AssociatedClass == AssociatedClass) FItems.erase(FItems.begin() + i);
  }
}

const TcxRegisteredClassEntry& TcxRegisteredClassList::ItemAt(Integer Index) const {
  if (Index < 0 || Index >= AssociationCount()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)];
}

TcxRegisteredClasses::~TcxRegisteredClasses() { Clear(); }

void TcxRegisteredClasses::AddClass(TClass AClass, const String& Description) {
  // A class already listed is left alone, and its old description stays.
  if (!AClass || IndexOfClass(AClass) >= 0) return;
  FItems.emplace_back(Description, AClass);
  if (FSorted) Sort();
  if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::RemoveClass(TClass AClass) {
  Integer i = IndexOfClass(AClass);
  // Takes the class off this list only; nothing is undone in the streaming registration made by
  // AddClass.
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

Integer TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].second == AClass) return static_cast<Integer>(i);
  return -1;
}

void TcxRegisteredClasses::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
}

String TcxRegisteredClasses::DisplayNameOf(Integer Index) const {
  CheckIndex(Index);
  return DisplayPartOf(FItems[static_cast<size_t>(Index)].first);
}

TClass TcxRegisteredClasses::ClassAt(Integer Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].second;
}

String TcxRegisteredClasses::DescriptionOf(Integer Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].first;
}

void TcxRegisteredClasses::SetSorted(bool Value) {
  // Switching sorting off leaves the entries in their present order.
  FSorted = Value;
  if (FSorted) Sort();
}

// Compares the display parts only, ignoring case; the text after the bar has no effect. The
// arguments are positions in the list, not classes.
Integer TcxRegisteredClasses::CompareItems(Integer A, Integer B) const {
  return AnsiCompareText(DisplayNameOf(A), DisplayNameOf(B));
}

void TcxRegisteredClasses::Sort() {
  // Sort positions through CompareItems, then put the entries in that order.
  std::vector<Integer> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  // CompareItems reads the live list by position, so the entries must not move until this sort is
  // done. It is stable: entries with equal names keep their order.
  std::stable_sort(order.begin(), order.end(), [this](Integer a, Integer b) { return CompareItems(a, b) < 0; });
  std::vector<std::pair<String, TClass>> sorted;
  sorted.reserve(FItems.size());
  for (Integer i : order) sorted.push_back(FItems[static_cast<size_t>(i)]);
  FItems = std::move(sorted);
}

void TcxRegisteredClasses::Clear() { FItems.clear(); }

// ---- free notification relay ----

VC_IMPLEMENT_CLASS(TcxFreeNotificator) {}

void TcxFreeNotificator::WatchComponent(TComponent* AComponent) {
  if (AComponent) AComponent->FreeNotification(this);
}

void TcxFreeNotificator::UnwatchComponent(TComponent* AComponent) {
  if (AComponent) AComponent->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Fires for every removal this component is told of, without checking that WatchComponent was
  // called for it, so a handler should compare the component it gets.
  if (Operation == opRemove && FOnFreeNotification.Assigned()) FOnFreeNotification(AComponent);
}

// ---- routines ----

void MakeUniqueComponentName(TComponent* AOwner, TComponent* APrefixComponent, TComponent* AItem, String& AName,
                             const String& ASuggestedText, const String& AClassNamePrefix) {
  // A suggested text is first tried without a number; without one, numbering starts at 1.
  Integer i = ASuggestedText.empty() ? 1 : 0;
  for (;;) {
    String t;
    for (size_t k = 0; k < ASuggestedText.size();) {
      unsigned char c = static_cast<unsigned char>(ASuggestedText[k]);
      if (c >= 0x80) {
        // Skips the whole UTF-8 sequence, so no part of it reaches the name. The index k counts
        // from 0 and the helper from 1. The step is at least 1 here, so the loop ends.
        k += static_cast<size_t>(CharByteCountAt(ASuggestedText, static_cast<Integer>(k + 1)));
        continue;
      }
      if (std::isalnum(c) || c == '_') t += static_cast<char>(c);
      ++k;
    }
    // A name may not be empty or start with a digit, so the class name is put in front.
    if (t.empty() || (t[0] >= '0' && t[0] <= '9')) {
      String n = AItem ? AItem->ClassName() : String();
      // A class inside a namespace: its own name only, or the result is no valid name.
      if (const size_t colons = n.rfind("::"); colons != String::npos) n.erase(0, colons + 2);
      // Strips the prefix, ignoring case. With prefix "TcxGrid", class "TcxGridColumn" and
      // suggestion "2nd", the result is "Column2nd"; without a matching prefix only the leading T
      // goes, giving "cxGridColumn2nd".
      if (!AClassNamePrefix.empty() && n.size() >= AClassNamePrefix.size() &&
          AnsiSameText(n.substr(0, AClassNamePrefix.size()), AClassNamePrefix)) {
        t = n.substr(AClassNamePrefix.size()) + t;
      } else {
        t = n + t;
        if (!t.empty() && t[0] == 'T') t.erase(0, 1);
      }
    }
    String name = (APrefixComponent ? APrefixComponent->Name() : String()) + t;
    if (i > 0) name += std::to_string(i);
    bool taken = false;
    // Without an owner there is nothing to clash with, so the first candidate is accepted.
    if (AOwner)
      for (Integer k = 0; k < AOwner->ComponentCount(); ++k) {
        TComponent* c = AOwner->Components(k);
        // The item itself is passed over, so it may keep a name it already has. Case is ignored
        // because component names are case-insensitive.
        if (c != AItem && AnsiSameText(c->Name(), name)) {
          taken = true;
          break;
        }
      }
    if (!taken) {
      AName = name;
      return;
    }
    ++i;
  }
}

void FireNotifyEvent(const TNotifyEvent& Event, TObject* Sender) {
  if (Event.Assigned()) Event(Sender);
}

namespace cxClassesDetail {
// Reaches the owner query, which the platform keeps protected.
struct TOwnerQuery : TPersistent {
  using TPersistent::GetOwner;
};
}  // namespace cxClassesDetail

TPersistent* OwnerOfPersistent(TPersistent* APersistent) {
  if (!APersistent) return nullptr;
  // The using declaration makes the name reachable, but the pointer still has the type of a
  // TPersistent member. It can therefore be applied to any persistent, and the call is still
  // virtual and reaches the object's own override.
  auto query = &cxClassesDetail::TOwnerQuery::GetOwner;
  return (APersistent->*query)();
}

SIZE SizeFromPair(Integer cx, Integer cy) { return {cx, cy}; }

// ---- component collections ----

VC_IMPLEMENT_CLASS(TcxComponentCollectionItem) {}

// Once BeforeDestruction has run, there is no collection left and this returns at once. Otherwise
// it keeps the collection from holding a pointer to a freed item.
TcxComponentCollectionItem::~TcxComponentCollectionItem() { MoveToCollection(nullptr); }

void TcxComponentCollectionItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  MoveToCollection(nullptr);
}

Integer TcxComponentCollectionItem::IndexInCollection() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

// Leaves the old collection before entering the new one. If the new one refuses the item's class,
// the item ends up in no collection.
void TcxComponentCollectionItem::MoveToCollection(TcxComponentCollection* ACollection) {
  if (ACollection == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (ACollection) ACollection->InsertItem(this);
}

void TcxComponentCollectionItem::MoveToIndex(Integer Index) {
  if (!FCollection || IndexInCollection() == Index) return;
  FCollection->MoveItem(this, Index);
  NotifyChanged(true);
}

void TcxComponentCollectionItem::NotifyChanged(bool AllItems) {
  // An item being destroyed stays silent; its departure is reported by RemoveItem instead.
  if (ComponentState().Contains(csDestroying) || !FCollection) return;
  FCollection->ChangeStep(AllItems ? nullptr : this, caItemChanged);
}

TComponent* TcxComponentCollectionItem::GetParentComponent() const {
  return FCollection ? FCollection->ParentComponent() : TComponent::GetParentComponent();
}

bool TcxComponentCollectionItem::HasParent() const { return GetParentComponent() != nullptr; }

void TcxComponentCollectionItem::SetParentComponent(TComponent* Value) {
  MoveToCollection(Value ? CollectionOfParent(Value) : nullptr);
}

void TcxComponentCollectionItem::ReadState(TReader& Reader) {
  // The reader names the parent only to components that already have one; a new item has none yet.
  if (!FCollection && Reader.Parent()) SetParentComponent(Reader.Parent());
  // Runs after joining, so the item already has its collection while its own state is read.
  TComponent::ReadState(Reader);
}

VC_IMPLEMENT_CLASS(TcxComponentCollection) {}

TcxComponentCollection::TcxComponentCollection(TComponent* AParentComponent, TClass AItemClass)
    : FParentComponent(AParentComponent), FItemClass(AItemClass) {}

TcxComponentCollection::~TcxComponentCollection() {
  // Mutes ChangeStep for good, so OnChange does not fire during teardown. Each deleted item takes
  // itself out of the list through RemoveItem, which is what ends the loop.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

TcxComponentCollectionItem* TcxComponentCollection::AddNewItem() {
  const TClass cls = NewItemClass();
  if (!cls || !cls->NewComponent) throw EInvalidOperation("Cannot create items of this collection");
  // Only items of the collection's own class can join it.
  if (FItemClass && !cls->InheritsFrom(FItemClass)) throw EInvalidCast("Invalid class typecast");
  // The new item belongs to the parent's owner, as a sibling of the parent, and not to the
  // collection.
  TComponent* owner = FParentComponent ? FParentComponent->Owner() : nullptr;
  TComponent* made = cls->NewComponent(owner);
  auto* item = dynamic_cast<TcxComponentCollectionItem*>(made);
  if (!item) {
    delete made;
    throw EInvalidCast("Invalid class typecast");
  }
  // The item joins through its CollectionOfParent, so that method must return this collection for
  // the item to land here. Naming comes afterwards, when the item can already see its collection.
  item->SetParentComponent(FParentComponent);
  NameNewItem(item);
  return item;
}

void TcxComponentCollection::FreeAllItems() {
  // An empty collection returns without reporting a change.
  if (FItems.empty()) return;
  HoldChanges();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    // The hold must be undone on failure too, or the collection would stay silent from then on.
    ReleaseChanges(true);
    throw;
  }
  ReleaseChanges(true);
}

void TcxComponentCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxComponentCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  HoldChanges();
  try {
    // Holds nest: this call raises the count from 1 to 2 and back to 1, so its own forced report
    // is swallowed and only the release at the end of Assign reports, once.
    FreeAllItems();
    for (Integer i = 0; i < source->ItemCount(); ++i) AddNewItem()->Assign(source->ItemAt(i));
  } catch (...) {
    ReleaseChanges(true);
    throw;
  }
  ReleaseChanges(true);
}

TcxComponentCollectionItem* TcxComponentCollection::ItemAt(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)];
}

Integer TcxComponentCollection::IndexOf(const TcxComponentCollectionItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AItem) return static_cast<Integer>(i);
  return -1;
}

void TcxComponentCollection::HoldChanges() { ++FUpdateCount; }

// Changes made during the hold are not stored. Only Force sends a single report for the whole
// collection, with a null item, and only when no outer hold remains. Each call must pair with a
// HoldChanges.
void TcxComponentCollection::ReleaseChanges(bool Force) {
  --FUpdateCount;
  if (Force) ChangeStep(nullptr, caItemChanged);
}

void TcxComponentCollection::InsertItem(TcxComponentCollectionItem* AItem) {
  // An item of the wrong class is ignored without an error. The item's former collection is not
  // told here; MoveToCollection sees to that first.
  if (!AItem || !FItemClass || !AItem->ClassType()->InheritsFrom(FItemClass)) return;
  FItems.push_back(AItem);
  AItem->FCollection = this;
  // IDs only count up and are not reused after a removal; an item that leaves and returns gets a
  // new one.
  AItem->FID = FNextID++;
  NotifyItemAction(AItem, caItemAdded);
  ChangeStep(AItem, caItemAdded);
}

void TcxComponentCollection::RemoveItem(TcxComponentCollectionItem* AItem) {
  // Sent while the item is still listed and still points here, so a descendant can read its index.
  // NotifyItemAction is called even while changes are held; only ChangeStep respects the hold.
  NotifyItemAction(AItem, caItemExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
  AItem->FCollection = nullptr;
  NotifyItemAction(AItem, caItemExtracted);
  ChangeStep(AItem, caItemExtracted);
}

void TcxComponentCollection::MoveItem(TcxComponentCollectionItem* AItem, Integer NewIndex) {
  Integer current = IndexOf(AItem);
  if (current < 0) return;
  if (NewIndex < 0 || NewIndex >= ItemCount()) TList::Error("List index out of bounds (%d)", NewIndex);
  // NewIndex is the final position, counted after the removal: moving a to 2 in a, b, c leaves b,
  // c and then gives b, c, a. The range is checked before this, while the list is still complete.
  FItems.erase(FItems.begin() + current);
  FItems.insert(FItems.begin() + NewIndex, AItem);
}

void TcxComponentCollection::ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  if (FOnChange.Assigned()) FOnChange(this, AItem, AAction);
}

void TcxComponentCollection::ChangeStep(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  // The one gate for reports: while the hold count is not 0, the change is dropped.
  if (FUpdateCount == 0) ApplyChange(AItem, AAction);
}

// ---- object links ----

namespace cxClassesDetail {

class TcxObjectLinkController {
public:
  std::vector<TcxObjectLink*> Links;
};

TcxObjectLinkController* LinkController = nullptr;
// Counts links not yet released, including those whose object has gone and which are no longer in
// the controller's list.
Integer LinkUseCount = 0;

}  // namespace cxClassesDetail

TcxObjectLink* CreateObjectLink(TObject* AObject) {
  using namespace cxClassesDetail;
  if (!AObject) return nullptr;
  if (LinkUseCount++ == 0 || !LinkController) LinkController = new TcxObjectLinkController;
  auto* link = new TcxObjectLink;
  link->Ref = AObject;
  LinkController->Links.push_back(link);
  return link;
}

void ReleaseObjectLink(TcxObjectLink* ALink) {
  using namespace cxClassesDetail;
  if (!ALink) return;
  // A cleared link was already taken off the list by InvalidateObjectLinks, so there is nothing to
  // search for.
  if (ALink->Ref && LinkController) {
    auto& links = LinkController->Links;
    auto it = std::find(links.begin(), links.end(), ALink);
    if (it != links.end()) links.erase(it);
  }
  delete ALink;
  // A cleared link counts as well, so each created link must be released once for the controller
  // to go.
  if (--LinkUseCount <= 0) {
    LinkUseCount = 0;
    delete LinkController;
    LinkController = nullptr;
  }
}

void InvalidateObjectLinks(TObject* AObject) {
  using namespace cxClassesDetail;
  if (!LinkController || !AObject) return;
  auto& links = LinkController->Links;
  for (size_t i = links.size(); i-- > 0;) {
    if (links[i]->Ref == AObject) {
      // Only the reference is cleared. The link itself stays allocated, since its holder still has
      // to pass it to ReleaseObjectLink.
      links[i]->Ref = nullptr;
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool ObjectLinkControllerExists() { return cxClassesDetail::LinkController != nullptr; }

void InitializecxClasses() {
  // The group is started first so that it exists when the component base and its descendants are
  // attached to it.
  StartClassGroup(TControl::StaticClass());
  GroupDescendentsWith(TcxComponent::StaticClass(), TControl::StaticClass());
}

void FinalizecxClasses() {
  using namespace cxClassesDetail;
  // Links still held (the program's windows outlive the library's shutdown) keep the controller
  // until the last goes, so a component freed meanwhile still clears them.
  if (LinkUseCount == 0) {
    delete LinkController;
    LinkController = nullptr;
  }
  std::lock_guard<std::mutex> lock(ResStringLock);
  // From here on, ResolveResString gives the shipped texts again.
  ResStringReplacements().clear();
}
